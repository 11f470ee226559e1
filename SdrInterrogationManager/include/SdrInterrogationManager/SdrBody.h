#pragma once
// SdrBody: a body of the stitched mesh model. It owns its body mesh (an SdrMesh
// named "body mesh" whose owner is the body) and its faces (SdrFace, each tied
// to facets through cofacets), and keeps the measures of its closed or sheet
// surface (volume, surface area, effective thickness, shape ratio), the records
// of its model edges and its box.
#include <map>
#include <string>
#include <vector>

#include "SdrMesh/SdrMesh.h"
#include "containers/simple_hash.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class SdrModel;

// A model edge of a body: a polyline of straight segments and the largest
// deviation of that polyline from the true curve (0 or less: none given).
struct SdrBodyModelEdge {
    double maxDeviation = 0.0;
    std::vector<std::pair<CPos3D, CPos3D>> segments;
};

struct SdrFaceHashTraits {
    static int32_t Key(const SdrFace* f) { return f->GetId(); }
    static bool Equal(const SdrFace* a, const SdrFace* b) { return a->GetId() == b->GetId(); }
};
using SdrFaceHash = simple_hash<SdrFace, SdrFaceHashTraits>;

class SdrBody : public SdrMeshOwner, public SdrListed {
public:
    SdrBody(int32_t bodyId, bool sheet, SdrModel* model);
    // Deletes the faces; releases the body mesh.
    ~SdrBody() override;

    const char* GetClassName() const override { return "SdrBody"; }

    // ---- Names ----
    std::string GetName() const { return mName; }
    // Sets the name and the 8-bit name (at most 1023 characters).
    void SetName(const std::string& name);
    const char* GetCName() const { return mCName.c_str(); }

    // ---- Access ----
    SdrModel* GetModel() const { return mModel; }
    SdrMesh* GetMesh() const { return mMesh.get(); }
    bool IsSheet() const { return mSheet; }
    bool HasNoSurface() const { return mNoSurface; }
    void SetNoSurface(bool v) { mNoSurface = v; }
    double GetMRL() const { return mDefeatureLength; }
    void SetMRL(double v) { mDefeatureLength = v; }
    int GetThicknessMode() const { return mThicknessMode; }
    void SetThicknessMode(int mode) { mThicknessMode = mode; }
    double GetEffectiveThickness() const { return mThickness; }
    int NumTriangles() const { return mMesh ? mMesh->num_triangles : 0; }
    SdrFace* FindFace(int32_t faceId) const;
    SdrFace* FirstFace() const { return mFaces.FirstAs<SdrFace>(); }
    SdrFace* NextFace(const SdrFace* f) const { return mFaces.NextAs<SdrFace>(f); }
    int NumFaces() const { return mFaces.Count(); }
    SdrTriangle* FindTriangle(bsm_point* p, bsm_point* q, bsm_point* r) const;
    SdrEdge* FindEdge(const bsm_point* p, const bsm_point* q) const;
    SdrTriangle* FirstTriangle() const { return mMesh->FirstTriangle(); }
    SdrTriangle* NextTriangle(const SdrTriangle* t) const { return mMesh->NextTriangle(t); }
    SdrEdge* FirstEdge() const { return mMesh->FirstEdge(); }
    SdrEdge* NextEdge(const SdrEdge* e) const { return mMesh->NextEdge(e); }
    SdrVertex* FirstVertex() const { return mMesh->FirstVertex(); }
    SdrVertex* NextVertex(const SdrVertex* v) const { return mMesh->NextVertex(v); }
    SdrFacet* FirstFacet() const { return mMesh->FirstFacet(); }
    SdrFacet* NextFacet(const SdrFacet* f) const { return mMesh->NextFacet(f); }
    int CountCurvedFaces() const;
    void SetBox(const CBox3D& b) { mBox = b; }
    const CBox3D& GetBox() const { return mBox; }

    // ---- Measures and checks of the body mesh ----
    // Volume of a solid (negative when its triangles point inward); a sheet's
    // volume is 0 and its thickness 2 x area / total boundary length.
    double GetVolume();
    void GetAreaSums(double& ownedVolume, double& ownedArea, double& unownedVolume, double& unownedArea);
    bool FlipNodeOrder();
    bool AllSwappableQuadsPlanar(int verbosity);
    bool CheckTriangleNodeOrder();
    bool BodyMeshIsOK(bool level2, bool countCracks, int verbosity, bool skipOrderCheck);
    // Writes the body mesh as "<name>.msh" in the model's working folder.
    bool SaveBodyMesh();
    // Writes the body mesh as ASCII STL "<name>.stl" in the model's working
    // folder; the file name is made safe from the body's name.
    bool ExportToStl();

    int32_t mInts[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::string mCName = "Cname Not Set";
    std::string mName = "Name not set";
    SdrModel* mModel;
    bsm::refptr<SdrMesh> mMesh;
    SdrEntityList mFaces{0};
    SdrFaceHash mFaceTable;
    double mVolume = -1.0;
    double mSurfaceArea = -1.0;
    double mThickness = -1.0;
    double mShapeRatio = -1.0;
    double mTotalEdgeLength = 0.0;
    double mExclusiveArea[2] = {0.0, 0.0};
    int32_t mInt9 = -1;
    int32_t mExclusiveTriangles[2] = {0, 0};
    int32_t mInt10 = 0;
    // The model resolution length: a length, or a ratio of the body's
    // thickness in thickness mode (1).
    double mDefeatureLength = -1.0;
    int mThicknessMode = 0;
    // Volume and surface area stored before the model mesh is simplified.
    double mStoredVolume = -1.0;
    double mStoredSurfaceArea = -1.0;
    bool mSheet;
    bool mNoSurface = false;
    bool mSkipDefeaturing = false;
    std::map<int32_t, SdrBodyModelEdge> mModelEdges;
    CBox3D mBox;
    int32_t mInt11 = 1;
    // The four area sums of GetAreaSums as the model maker last stored them.
    double mAreaSums[4] = {0.0, 0.0, 0.0, 0.0};
    // A length the model maker sets per body; a vertex that cannot move this
    // far is reported in the movability test.
    double mMoveLength = -1.0;
    // Left out of the report of exclusive surface areas.
    bool mExcludeFromAreaReport = false;
    bool mFlag = false;
};

// The owner as a body, null for any other owner. Every body-mesh entity is
// asked for its body as it is issued: the cast answers a body at once.
inline SdrBody* SdrOwnerAsBody(SdrMeshOwner* owner) { return SdrDownCast<SdrBody>(owner); }
inline SdrBody* SdrGetOwnerBody(const SdrBase* e) { return e ? SdrOwnerAsBody(e->GetOwner()) : nullptr; }
// Whether the edge's two triangles run along it in different directions.
bool SdrEdgeOrderIsConsistent(SdrEdge* edge);
// A name made safe for a file name: letters, digits, '-', '_' and '.' kept,
// every other character replaced by '_'; empty or dot-only names give the fallback.
std::string SdrSafeFileName(const std::string& name, const std::string& fallback);
