#pragma once
// SdrError: one problem found in a stitched mesh model, and its sixteen kinds.
//
// A record lives in the model's error list (SdrModel), is written to and read
// back from the error file and is made by the model analysis, the consistency
// and manifold checks and the stitcher. Severity 1 is an error, 2 a warning (a
// defect the repair code has dealt with). The level (3 or 1) is set and kept but
// read by nothing. Entity pointers are not owned: the model owns the entities.
// Each kind's kKind is the number that marks its records in the error file.
#include <string>
#include <vector>

#include "SdrMesh/SdrBase.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class SdrFace;
class SdrBody;

class SdrError : public SdrListed {
public:
    // A plain record (kind -1) with its own message and level; severity 1.
    SdrError(const AString& message, int level);
    ~SdrError() override;

    static constexpr int kErrorSeverity = 1;
    static constexpr int kWarningSeverity = 2;

    virtual int GetErrorKind() const { return -1; }
    virtual bool IsKeptOnClear() const { return false; }

    AString GetMessage() const { return mMessage; }
    int GetSeverity() const { return mSeverity; }
    int GetLevel() const { return mLevel; }
    bool IsWarning() const { return mSeverity == kWarningSeverity; }
    void MarkAsWarning() { mSeverity = kWarningSeverity; }
    void SetSeverity(int severity) { mSeverity = severity; }

    int32_t mLevel;
    int32_t mSeverity = kErrorSeverity;
    AString mMessage;
    // The edge stitcher's mark: 2 when the error's intersections are gone, 1 when they came back.
    int32_t mState = 0;
};

class SdrSelfIntersectingFace : public SdrError {
public:
    SdrSelfIntersectingFace();
    static constexpr int kKind = 1;
    int GetErrorKind() const override { return kKind; }
    SdrFace* GetFace() const { return mFace; }
    void SetFace(SdrFace* f) { mFace = f; }
    SdrFace* mFace = nullptr;
};

class SdrSelfIntersectingBody : public SdrError {
public:
    SdrSelfIntersectingBody();
    static constexpr int kKind = 2;
    int GetErrorKind() const override { return kKind; }
    SdrBody* GetBody() const { return mBody; }
    void SetBody(SdrBody* b) { mBody = b; }
    SdrFace* GetFace1() const { return mFace1; }
    SdrFace* GetFace2() const { return mFace2; }
    void SetFaces(SdrFace* f1, SdrFace* f2)
    {
        mFace1 = f1;
        mFace2 = f2;
    }
    SdrBody* mBody = nullptr;
    SdrFace* mFace1 = nullptr;
    SdrFace* mFace2 = nullptr;
};

class SdrIncompatibleFaceting : public SdrError {
public:
    SdrIncompatibleFaceting();
    static constexpr int kKind = 3;
    int GetErrorKind() const override { return kKind; }
    bool IsKeptOnClear() const override { return true; }
    SdrFace* GetFace1() const { return mFace1; }
    SdrFace* GetFace2() const { return mFace2; }
    void SetFaces(SdrFace* f1, SdrFace* f2)
    {
        mFace1 = f1;
        mFace2 = f2;
    }
    SdrFace* mFace1 = nullptr;
    SdrFace* mFace2 = nullptr;
};

class SdrMisalignedEntity : public SdrError {
public:
    // The entity type of a face; the reader takes back face pairs only.
    static constexpr int kFaceType = 1;

    SdrMisalignedEntity();
    static constexpr int kKind = 4;
    int GetErrorKind() const override { return kKind; }
    void Set(SdrBase* e1, SdrBase* e2, int type1, int type2)
    {
        mEntity1 = e1;
        mEntity2 = e2;
        mType1 = type1;
        mType2 = type2;
    }
    SdrBase* GetEntity1() const { return mEntity1; }
    SdrBase* GetEntity2() const { return mEntity2; }
    int GetType1() const { return mType1; }
    int GetType2() const { return mType2; }
    SdrBase* mEntity1 = nullptr;
    SdrBase* mEntity2 = nullptr;
    int32_t mType1 = 0;
    int32_t mType2 = 0;
};

class SdrNonManifoldEdge : public SdrError {
public:
    SdrNonManifoldEdge();
    static constexpr int kKind = 5;
    int GetErrorKind() const override { return kKind; }
    SdrFace* GetFace() const { return mFace; }
    void SetFace(SdrFace* f) { mFace = f; }
    void AddEdge(int triangleCount, const CPos3D& start, const CPos3D& end);
    int GetEdgeCount() const { return static_cast<int>(mTriangleCounts.size()); }
    int GetTriangleCount(int i) const { return mTriangleCounts[static_cast<size_t>(i)]; }
    const CPos3D& GetStart(int i) const { return mStarts[static_cast<size_t>(i)]; }
    const CPos3D& GetEnd(int i) const { return mEnds[static_cast<size_t>(i)]; }
    SdrFace* mFace = nullptr;
    std::vector<CPos3D> mStarts;
    std::vector<CPos3D> mEnds;
    std::vector<int> mTriangleCounts;
};

class SdrModelMeshIntersection : public SdrError {
public:
    // The eight points, in this order: the point, edge 1 start and end, edge 2
    // start and end, triangle vertices 1 to 3.
    enum PointIndex { kPoint, kEdge1Start, kEdge1End, kEdge2Start, kEdge2End, kTri1, kTri2, kTri3, kNumPoints };
    // The four face lists.
    enum FaceList { kPointFaces, kEdge1Faces, kEdge2Faces, kTriangleFaces, kNumLists };

    SdrModelMeshIntersection();
    static constexpr int kKind = 6;
    int GetErrorKind() const override { return kKind; }
    int GetType() const { return mType; }
    void SetType(int t) { mType = t; }
    const CPos3D& GetPoint(int which) const { return mPoints[which]; }
    void SetPoint(int which, const CPos3D& p) { mPoints[which] = p; }
    void AddFace(int list, SdrFace* f) { mFaces[list].push_back(f); }
    int GetFaceCount(int list) const { return static_cast<int>(mFaces[list].size()); }
    SdrFace* GetFace(int list, int i) const { return mFaces[list][static_cast<size_t>(i)]; }

    int32_t mType = 0;
    CPos3D mPoints[kNumPoints];
    std::vector<SdrFace*> mFaces[kNumLists];
};

class SdrTooManyIntersections : public SdrError {
public:
    SdrTooManyIntersections();
    static constexpr int kKind = 7;
    int GetErrorKind() const override { return kKind; }
    int GetCount() const { return mCount; }
    void SetCount(int n) { mCount = n; }
    int32_t mCount = 0;
};

class SdrMRLTooLarge : public SdrError {
public:
    SdrMRLTooLarge();
    static constexpr int kKind = 8;
    int GetErrorKind() const override { return kKind; }
    void Set(SdrBody* body, double volBefore, double areaBefore, double thickBefore, double volAfter,
             double areaAfter, double thickAfter, double mrl);
    void SetUnits(const std::string& u) { mUnits = u; }
    SdrBody* GetBody() const { return mBody; }
    const std::string& GetUnits() const { return mUnits; }
    double GetMRL() const { return mMRL; }
    SdrBody* mBody = nullptr;
    std::string mUnits;
    double mMRL = 0.0;
    // volume before, after; area before, after; thickness before, after.
    double mValues[6] = {0, 0, 0, 0, 0, 0};
};

class SdrContactAreaChangeTooLarge : public SdrError {
public:
    SdrContactAreaChangeTooLarge();
    static constexpr int kKind = 9;
    int GetErrorKind() const override { return kKind; }
    void Set(SdrBody* b1, SdrBody* b2, double areaBefore, double areaAfter, int trisBefore, int trisAfter,
             double effectiveMRL);
    void SetUnits(const std::string& u) { mUnits = u; }
    SdrBody* mBody1 = nullptr;
    SdrBody* mBody2 = nullptr;
    double mAreaBefore = 0.0;
    double mAreaAfter = 0.0;
    double mEffectiveMRL = 0.0;
    std::string mUnits;
    int32_t mTrisBefore = 0;
    int32_t mTrisAfter = 0;
};

class SdrVolumeMeshingFailure : public SdrError {
public:
    SdrVolumeMeshingFailure();
    static constexpr int kKind = 10;
    int GetErrorKind() const override { return kKind; }
    void Set(bool stitching, int mode)
    {
        mStitching = stitching;
        mMode = mode;
    }
    bool mStitching = false;
    int32_t mMode = 0;
};

class SdrEmptyTriangulation : public SdrError {
public:
    SdrEmptyTriangulation();
    static constexpr int kKind = 11;
    int GetErrorKind() const override { return kKind; }
    int32_t mBodyId = id::invalidID;
    bool mSheetBody = false;
};

class SdrFaceRecoveryWasIncomplete : public SdrError {
public:
    SdrFaceRecoveryWasIncomplete();
    static constexpr int kKind = 12;
    int GetErrorKind() const override { return kKind; }
    int32_t mBodyId = id::invalidID;
    int32_t mFaceId = id::invalidID;
    double mDefinedArea = 0.0;
    double mRecoveredArea = 0.0;
};

class SdrBodyHasTransparentTriangles : public SdrError {
public:
    SdrBodyHasTransparentTriangles();
    static constexpr int kKind = 13;
    int GetErrorKind() const override { return kKind; }
    int32_t mBodyId = id::invalidID;
    double mDefinedArea = 0.0;
    double mTransparentArea = 0.0;
};

class SdrNonManifoldVerticesOn2DBody : public SdrError {
public:
    SdrNonManifoldVerticesOn2DBody();
    static constexpr int kKind = 14;
    int GetErrorKind() const override { return kKind; }
    SdrBody* GetBody() const { return mBody; }
    void SetBody(SdrBody* b) { mBody = b; }
    void AddVertex(int modelEdgeCount, const CPos3D& position);
    int GetVertexCount() const { return static_cast<int>(mEdgeCounts.size()); }
    SdrBody* mBody = nullptr;
    std::vector<CPos3D> mPositions;
    std::vector<int> mEdgeCounts;
};

class SdrIncompleteBodyRecovery : public SdrError {
public:
    SdrIncompleteBodyRecovery();
    static constexpr int kKind = 15;
    int GetErrorKind() const override { return kKind; }
    int32_t mBodyId = -1;
    // planar flag, number of faces, geometric area, meshed area, error percent
    // of the planar faces, error percent of the curved faces.
    double mValues[6] = {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
};

class SdrFacetSharedByTooManyBodies : public SdrError {
public:
    SdrFacetSharedByTooManyBodies();
    static constexpr int kKind = 16;
    int GetErrorKind() const override { return kKind; }
    void AddBodyId(int bodyId) { mBodyIds.push_back(bodyId); }
    int GetBodyIdCount() const { return static_cast<int>(mBodyIds.size()); }
    int GetBodyId(int i) const { return mBodyIds[static_cast<size_t>(i)]; }
    std::vector<int> mBodyIds;
    int32_t mFacetId = -1;
};
