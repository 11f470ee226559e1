#pragma once
// SdrFacet: a facet of the model mesh library: a bsm_facet and an SdrBase. It
// keeps its boundary loops and its cofacets (its uses by faces), a cached plane
// (unit normal, two in-plane axes and the plane offset), its area and perimeter
// with three shape values, its largest deviation from its curved surface, the
// defeature length set by the repair code, a curvature kind, a sheet-body flag
// and a planarity code (2 = not known, 0 planar, 1 not planar).
#include <string>
#include <vector>

#include "SdrMesh/SdrBase.h"
#include "bsmmesh/bsm_facet.h"
#include "halvane/Geometry3D.h"

class SdrTriangle;
class SdrEdge;
class SdrFace;
class SdrLoop;
class SdrCofacet;

class SdrFacet : public bsm_facet, public SdrBase {
public:
    // Entity id and facet id both facetId; type -1, object2did 2, no name.
    explicit SdrFacet(int32_t facetId);
    // Empties the loop and cofacet lists without deleting their members.
    ~SdrFacet() override;

    const char* GetClassName() const override { return "SdrFacet"; }

    SdrTriangle* FirstTriangle() const;
    SdrTriangle* NextTriangle(const SdrTriangle* current) const;
    SdrCofacet* FirstCofacet() const;
    SdrCofacet* NextCofacet(const SdrCofacet* current) const;
    SdrLoop* FirstLoop() const;
    SdrLoop* NextLoop(const SdrLoop* current) const;
    int CofacetCount() const { return mCofacets.Count(); }

    int CountEdgeTriangles(const SdrEdge* edge) const;
    void ComputeAreaAndEdgeLength();
    void RecomputeAreaAndEdgeLength();
    // The unit normal, computed once and cached.
    bsm_vec ComputeNormal();
    bool IsCoplanarWith(SdrFacet* other, double angleTol, double distanceTol);
    bool IsPointOnPlane(const bsm_vec& v, double tol);
    // The sense of this facet's cofacet on the face; 2 when it has none.
    int GetSenseOnFace(const SdrFace* face) const;
    bool HasCofacet(const SdrFace* face, int sense) const;
    bool CofacetsMatch(const SdrFacet* other, const SdrFace* skipped) const;
    bool MatchesFaceSet(const std::vector<SdrFace*>& faces) const;
    bool IsPlanar(double tol);
    // " %d " per cofacet face id.
    std::string FaceIdsText() const;
    void CollectCofacets(std::vector<SdrCofacet*>& list) const;
    void AddUniqueId(int value);
    double GetMaxDeviation() const { return mMaxDeviation; }
    void SetMaxDeviation(double d) { mMaxDeviation = d; }
    double GetDefeatureLengthSqr() const { return mDefeatureLengthSqr; }
    double GetDefeatureLength() const { return mDefeatureLength; }
    // Stores the length with its square (-1 for both when the length is negative).
    void SetDefeatureLength(double d)
    {
        mDefeatureLength = d;
        mDefeatureLengthSqr = d < 0.0 ? -1.0 : d * d;
    }
    double GetPlaneOffset() const { return mPlaneOffset; }
    // The box of the facet's six box values.
    CBox3D GetBox() const;
    // The cached area, computed when not cached or when asked.
    double GetArea(bool recompute);

    bsm_vec mNormal{-10, -10, -10};
    bsm_vec mAxis1{-10, -10, -10};
    bsm_vec mAxis2{-10, -10, -10};
    double mPlaneOffset = 0.0;
    int32_t mInt1 = 0;
    int32_t mInt2 = 0;
    SdrEntityList mLoops{0};
    SdrEntityList mCofacets{0};
    std::vector<int> mIds;
    std::vector<int> mList2;
    int32_t mInt3 = 0;
    int32_t mCurvatureKind = 2;
    std::vector<int> mList3;
    double mPerimeter = 0.0;
    double mAreaSum = 0.0;
    double mMaxDeviation = 0.0;
    double mShape[3] = {0.0, 0.0, 0.0};
    double mDefeatureLength = -1.0;
    double mDefeatureLengthSqr = -1.0;
    double mDouble3 = -1.0;
    bool mSheetBody = false;
    bool mFlag2 = false;
    int32_t mPlanarity = 2;
    // Importance for defeaturing (2, 1, 0, -1; -10 when it could not be
    // taken); written by the model maker's facet importance pass.
    int32_t mImportance = 0;
};

inline SdrFacet* SdrAsFacet(bsm_facet* f) { return SdrDownCast<SdrFacet>(f); }
