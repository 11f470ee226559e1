#pragma once
// SdrModel: the stitched surface-mesh model. One model mesh (an SdrMesh shared
// by all bodies), the bodies with their own body meshes, their faces, the
// facets of the model mesh and the cofacets that tie faces to facets, the list
// of error records, the tolerances and units of the model and the switches the
// meshing pipeline reads and writes.
//
// Files: every file the model writes or reads (the error file, the model file,
// the statistics file, body meshes and STL exports, the internal body-mesh
// files) lives in the model's working folder, which the caller chooses
// (SetWorkingFolder); by default it is the current folder.
//
// Module state (one model operation at a time): the current model (the most
// recently constructed one), the last successful verification, the pending
// user-message reporters and the drop-background-body switch.
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrLayerSet.h"
#include "SdrInterrogationManager/SdrLinkRegistry.h"
#include "SdrInterrogationManager/SdrModelPipelineState.h"
#include "SdrMesh/SdrMesh.h"
#include "containers/simple_hash.h"

class cmu_error_reporter;
class SdrKnownClear;
class bsm_abstract_model;
struct bsm_abm_body;


// A model edge as a chain of mesh segments: the edge id and, per mesh edge,
// its (from point id, to point id).
struct SdrModelEdgeChain {
    int32_t edgeId = 0;
    std::vector<std::pair<int32_t, int32_t>> segments;
};

// What two bodies share, before and after a stitching step.
struct SdrBodyPairContact {
    SdrBody* body1 = nullptr;
    SdrBody* body2 = nullptr;
    double values[6] = {0, 0, 0, 0, 0, 0};
    int counts[4] = {0, 0, 0, 0};
    std::set<int32_t> trianglesBefore;
    std::set<int32_t> trianglesAfter;
};
struct SdrBodyPairContactTraits {
    static int32_t Key(const SdrBodyPairContact* c)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(SdrIdOf(c->body1)) + static_cast<uint32_t>(SdrIdOf(c->body2)));
    }
    static bool Equal(const SdrBodyPairContact* a, const SdrBodyPairContact* b)
    {
        return (a->body1 == b->body1 && a->body2 == b->body2) || (a->body1 == b->body2 && a->body2 == b->body1);
    }
};

// A progress record: message (at most 511 characters) and a percent range.
struct SdrModelProgress {
    std::string text;
    int lower = 0;
    int upper = 0;
    void Set(const std::string& message, short lo, short hi);
    void Post() const;
    void PostPercent(int value) const;
};

class SdrModel : public SdrModelPipelineState {
public:
    SdrModel();
    ~SdrModel();
    SdrModel(const SdrModel&) = delete;
    SdrModel& operator=(const SdrModel&) = delete;

    // ---- Access ----
    SdrMesh* GetMesh() const { return mMesh.get(); }
    AString GetName() const { return mMesh->name; }
    SdrBody* FirstBody() const { return mBodies.FirstAs<SdrBody>(); }
    SdrBody* NextBody(const SdrBody* b) const { return mBodies.NextAs<SdrBody>(b); }
    int NumBodies() const { return mBodies.Count(); }
    SdrError* FirstError() const { return mErrors.FirstAs<SdrError>(); }
    SdrError* NextError(const SdrError* e) const { return mErrors.NextAs<SdrError>(e); }
    int GetErrorCount() const { return mErrors.Count(); }
    SdrBody* FindBody(int32_t bodyId) const;
    SdrFace* FindFace(int32_t faceId) const;
    SdrBody* FindBodyByName(const std::string& name) const;
    SdrFacet* FindFacet(int32_t facetId) const;
    // The first facet of the facet map under the faces' id sum that
    // FacetStandsOnFaces accepts, or null.
    SdrFacet* FindFacetForFaces(SdrFace* const* faces, int count) const;
    // Whether the facet has as many cofacets as faces are given, each on one
    // of them: the test by which FindFacetForFaces takes a facet.
    static bool FacetStandsOnFaces(const SdrFacet* facet, SdrFace* const* faces, int count);
    SdrFacet* FindFacetOfFaces(const std::vector<SdrFace*>& faces) const;
    SdrEdge* FindGlobalEdge(const bsm_point* p, const bsm_point* q) const { return mMesh->FindEdge(p, q); }
    CBox3D ComputeBodyBoxes();
    AString GetUnitName() const { return mUnitName; }
    void SetUnitName(const AString& u) { mUnitName = u; }
    double GetUnitConversion() const { return mUnitConversion; }
    void SetUnitConversion(double f) { mUnitConversion = f; }
    double GetMinD() const { return mMinD; }
    double GetMinDSqr() const { return mMinDSqr; }
    double GetZeroTolerance() const { return mZeroTol; }
    double GetStitchMinD() const { return mStitchMinD; }
    double GetStitchMinDSqr() const { return mStitchMinDSqr; }
    double GetStitchZeroTolerance() const { return mStitchZeroTol; }
    SdrBody* GetExemptBody() const { return mExemptBody; }
    void SetExemptBody(SdrBody* b) { mExemptBody = b; }
    int GetChangeCount() const { return mMesh->change_count; }
    bool HasChangedSince(int count) const { return mMesh->change_count != count; }
    void SetChangeCount(int count) { mMesh->change_count = count; }
    bool RebuildPointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax, double minD);
    void SetReadMarker(bool v) { mReadMarker = v; }
    bool GetReportMalformedBodies() const { return mReportMalformedBodies; }
    void SetReportMalformedBodies(bool v) { mReportMalformedBodies = v; }
    // How many positions from outside the model box the clamp has moved onto
    // it (farther out than the clamp distance): data that the box does not hold.
    long long PointsMovedOntoBox() const { return mPointsMovedOntoBox; }
    void CountPointMovedOntoBox() const { ++mPointsMovedOntoBox; }
    // The facet counter when it equals the facet list's length, else -1.
    int GetFacetCount() const;
    bool GetBodyIdMap(int32_t facetId, std::vector<int>& out) const;
    // 1 when the squared distance is r within the zero tolerance, 0 closer, 2 farther.
    int ClassifyDistance(const bsm_pos& p, const bsm_pos& q, double r) const;
    SdrNonManifoldVerticesOn2DBody* FindNonManifoldVerticesError(const SdrBody* body) const;
    void AddSharedVertex(SdrBody* a, SdrBody* b, SdrVertex* v, bool before);
    void AddSharedTriangle(SdrBody* a, SdrBody* b, SdrTriangle* t, bool before);
    double GetContactValue(SdrBody* a, SdrBody* b, bool first) const;
    SdrBodyPairContact* FindContact(SdrBody* a, SdrBody* b) const;

    // ---- Links: the model owns every link between its meshes ----
    template <class T>
    void RegisterLink(SdrLink<T>* link)
    {
        mLinks.Add(link);
    }
    // Deletes the link when it is registered here.
    template <class T>
    void DeleteLink(SdrLink<T>* link)
    {
        if (mLinks.Remove(link))
            delete link;
    }

    // ---- Files: folder and names ----
    void SetWorkingFolder(const std::string& folder) { mFolder = folder; }
    const std::string& GetWorkingFolder() const { return mFolder; }
    // The path of a file name in the working folder.
    std::string PathOf(const std::string& fileName) const;
    double GetDefeatureLength() const { return defeatureLength; }
    void SetDefeatureLength(double d) { defeatureLength = d; }
    const std::string& GetErrorFileName() const { return mErrorFileName; }
    // Names the error file in the working folder (by default
    // "no_name_yet.sdrerr"), e.g. after the model: "<model>.sdrerr". False,
    // the name unchanged, for an empty name, "." or "..", or one with a "/".
    bool SetErrorFileName(const std::string& fileName);

    // ---- Error list and error file ----
    bool AppendError(SdrError* record);
    bool SaveErrorsToFile(FILE* file, bool verbose);
    bool SaveErrorFile(bool verbose);
    bool ReadErrorFile(FILE* file);
    bool OpenAndReadErrorFile();
    bool RemoveErrorFile();
    void RemoveWarnings();
    bool DropFixedErrors();
    void ClearErrors(bool all);

    // ---- Model file ----
    bool SaveModelFile(const std::string& name);
    bool SaveModelData(FILE* file);
    bool LoadModelFile(const std::string& name);
    bool ReadModelFile(FILE* file);
    // The reading itself (the maker may throw on what a damaged file holds).
    bool ReadModelFileContent(FILE* file);
    bool WriteVersionHeader(FILE* file, double version);
    bool WriteBodyData(FILE* file);
    bool WriteFacetData(FILE* file);
    bool WriteMeshData(FILE* file);
    static bool SkipToHeader(const char* section, bool begin, FILE* file);
    static bool SkipRestOfLine(FILE* file);
    bool ReadVersionHeader(FILE* file, double& version);
    bool ReadBodyData(FILE* file);
    bool ReadFacetData(FILE* file);
    bool ReadMeshData(FILE* file);

    // ---- Analysis ----
    bool SdrModelAnalysis();
    bool SetMaxDevOfAllFacets();

    // ---- Verification ----
    bool VerifyModel(bool level2, int verbosity, bool strict, bool skipVertexDistances, bool skipVertexConnections);
    // What the stitcher's searches found nothing for on the model mesh: the
    // intersection count of the verification passes over it while it
    // describes the mesh (null: nothing known). The caller keeps it alive
    // while it is set.
    void SetKnownClear(SdrKnownClear* known) { mKnownClear = known; }
    bool AllBodyMeshesAreOK(bool level2, bool strict, int verbosity);
    void SetIllegalBodyMeshesErrorMessageAndCode(const std::vector<SdrBody*>& bodies);
    bool CheckPlanarFacetCoplanarity();
    bool CheckPlanarFaceCoplanarity();
    bool CheckSwappableQuads();
    bool CheckFaceFacetSymmetry();
    bool CheckVertexLinks(bool skipDistances, bool skipConnections);
    bool CheckEdgeLinks(int verbosity);
    static void ReportIntersectionDetails(const SdrStack<SdrPieRecord>& pie, const SdrStack<SdrEeiRecord>& eei,
                                          const SdrStack<SdrTeiRecord>& tei, SdrModel* model);

    // ---- Statistics and comparison ----
    bool WriteStatistics(const std::string& name, bool oneFacePerFacet, bool longForm);
    int WriteStatisticsRow(FILE* file, SdrBody* body, const std::map<int32_t, int32_t>* facetToFace, bool longForm);
    static bool CompareAbstractModels(const bsm_abstract_model& a, const bsm_abstract_model& b);

    // ---- Model edges on the mesh ----
    // The collection pass appends one chain per model edge to `chains` (may
    // be null in the imprint pass): the edge id and its mesh segments as
    // (from point id, to point id) in each mesh edge's own direction.
    bool DefineEdgesAndVertices(SdrBody* body, std::vector<SdrModelEdgeChain>* chains, bool imprint);
    bool DefineModelEdge(SdrBody* body, std::vector<SdrModelEdgeChain>* chains, const SdrBodyModelEdge& edge,
                         std::vector<SdrEdge*>& meshEdges, bool imprint, int ordinal, int32_t edgeId);
    bool CollectModelEdgeMeshEdges(SdrBody* body, const SdrBodyModelEdge& edge, std::vector<SdrEdge*>& meshEdges,
                                   double& meshLength, const std::vector<bsm_point*>& points, int& nMiss,
                                   int& nUnpreserved, int& nExplicit);
    bool CheckModelEdgeLength(double meshLength, double modelLength, SdrBody* body, const SdrBodyModelEdge& edge,
                              int nFail, int nMiss, const std::vector<SdrEdge*>& meshEdges, int ordinal,
                              int32_t edgeId);

    // ---- Body-mesh files and manifold checks ----
    bool SaveInternalBodyMeshFile(const std::string& name);
    bool ReadBodyMeshesFromMshFile(const std::string& name);
    // The bodies, faces, cofacets and model edges of an abstract model read
    // beside the model mesh; false at the first one the model maker refuses.
    bool AddBodiesOfAbstractModel(const bsm_abstract_model& abstract);
    bool BuildAbstractModel(bsm_abstract_model& model, bool dropBackground);
    bool CheckManifoldBodies(SdrBody* body, const bsm_abm_body& record, const std::map<int, SdrVertex*>& points);
    // The manifold check on a body's model edges, each a chain of segments
    // between point numbers (`points` maps a number to its vertex): together
    // they must form one chain, closed, or open with its two free ends at the
    // first segment of the first edge and the last segment of the last edge.
    // A failure records the offending vertices in the body's non-manifold
    // vertex record (error kind 14).
    bool CheckManifoldChains(SdrBody* body, const std::vector<SdrModelEdgeChain>& edges,
                             const std::map<int, SdrVertex*>& points);
    void AddNonManifoldVertices(SdrBody* body, SdrVertex* v1, int hits1, SdrVertex* v2, int hits2, SdrVertex* v3,
                                int hits3);
    void ReportNonManifoldVertices();
    static bool RenumberMeshEntities(bsm_mesh* mesh);
    static bool FixElementOrientation(bsm_mesh* mesh);

    // ---- Facet maintenance ----
    bool UnIssueEmptyFacets();
    bool RemoveEmptyFacets(SdrMesh* mesh);
    bool SeparateFacetsIntoJointSets(bool stopAtPreserved);
    bool CollectConnectedTriangles(std::vector<SdrTriangle*>& list, SdrFacet* facet, bool stopAtPreserved);
    bool MakeOneFacePerFacet();
    bool CheckPlanarFacets();
    bool PropagatePreservedFlags(bool onlyPreserved);
    bool ProtectNonPlanarEdges(int& swappable, int& resets, bool reset);
    bool MarkCreaseEdges(int& creases, int& smooth, double angleDegrees, bool reset);

    // ---- Consistency checks ----
    bool VerifyCrackedEdges();
    bool CheckFaceFaceIntersections();
    bool ReportModelMeshIntersections();
    // Records where a body vertex could not be put onto the body edge
    // from-to it lies on, as a model mesh intersection of type 0 (a point in
    // an element that could not take it): the point, the edge, the corners
    // of the edge's triangle (none: zero) and the faces of the given facets
    // (the facets of the edge's triangles). Once per point and edge.
    void RecordFailedInsertion(const CPos3D& point, const CPos3D& from, const CPos3D& to, const CPos3D* corners,
                               const std::vector<SdrFacet*>& facets);
    bool CheckFacetLoops();
    bool CheckPreservedEdgeCoedges();

    // ---- Members ----
    bsm::refptr<SdrMesh> mMesh;
    SdrBody* mExemptBody = nullptr;
    std::map<int32_t, std::vector<int>> mBodyIdMap;
    SdrEntityList mErrors{0};
    SdrEntityList mBodies{0};
    std::unordered_map<int32_t, SdrBody*> mBodyTable;
    SdrFaceHash mFaceHash;
    std::multimap<int32_t, SdrFacet*> mFacetMap;
    AString mUnitName;
    double mUnitConversion = 1.0;
    double mMinD = -1.0;
    double mZeroTol = 1e-12;
    double mMinDSqr = 1.0;
    double mStitchMinD = -1.0;
    double mStitchZeroTol = 1e-12;
    double mStitchMinDSqr = 1.0;
    double mFurther = -1.0;
    SdrKnownClear* mKnownClear = nullptr;
    bool stitching_is_done = false;
    bool mReadMarker = false;
    bool mSetupMarker = true;
    bool mReportMalformedBodies = false;
    mutable long long mPointsMovedOntoBox = 0;
    bool mMarkPointsAndEdges = false;
    std::string mErrorFileName = "no_name_yet.sdrerr";
    std::string mFolder;
    simple_hash<SdrBodyPairContact, SdrBodyPairContactTraits> mContacts;
    std::vector<SdrFace*> mMarkedFaces;
    int mMarkedFaceCount = 0;
    std::set<int32_t> mIncompatibleFaces;
    SdrLinkRegistry mLinks;
    // Groups of model facets that share faces (the model maker joins them);
    // each facet of a group maps to its group.
    std::list<std::vector<SdrFacet*>> mFacetGroups;
    std::unordered_map<const SdrFacet*, std::vector<SdrFacet*>*> mFacetGroupOf;
    // The groups of parallel planar facets the layered-facet detection found.
    std::vector<std::unique_ptr<SdrLayerSet>> layerSets;
};

// ---- Module state ----
SdrModel* SdrCurrentModel();
double SdrGetBsmMinDSqr();
// The pending user-message reporters (kSdrMsgMalformedBodies,
// kSdrMsgNonManifoldVertices): the error reporter's pending list.
const std::vector<cmu_error_reporter*>& SdrPendingReporters();
// Flips every element whose unit normal points away from the reference.
bool SdrAlignElementNormals(bsm_mesh* mesh, const bsm_vec& reference);
void SdrClearPendingReporters();
// How many pending reporters carry the number.
int SdrCountPendingReporters(int number);
void SdrSetDropBackgroundBody(bool on);
bool SdrGetDropBackgroundBody();
// Forgets the last successful verification (tests and a fresh run start clean).
void SdrResetVerificationState();
// The intersection lists that verification fills and the consistency checks read.
SdrStack<SdrPieRecord>& SdrModelPieList();
SdrStack<SdrEeiRecord>& SdrModelEeiList();
SdrStack<SdrTeiRecord>& SdrModelTeiList();
// Two faces of different bodies conflict when they share a non-empty facet
// and each has a non-empty facet of its own; true when they do not.
bool SdrFacesConflict(SdrFace* a, SdrFace* b, SdrModel* model, bool verbose);
// The debugging aids of intersection clearing.
void SdrClearModelIntersection(bsm_mesh* mesh, int kind, bsm_element* element, bsm_lineseg* edge1,
                               bsm_lineseg* edge2, bsm_point* point);
bool SdrClearPieRecord(bsm_point* point, bsm_element* triangle);
bool SdrClearEeiRecord(bsm_lineseg* edge1, bsm_lineseg* edge2);
void SdrReportUnclearedIntersections();
void SdrResetClearedIntersectionCounts();
// The process-wide state of the model core and of the mesh libraries below it
// back to its start values (no model may be alive); SdrResetModelProcessState
// (SdrModelRepair.h) resets that of the folders above too.
void SdrResetModelCoreState();

// ---- User messages: the error numbers of the mesh host's texts ----
// Two faces' faceting intersects (reported and thrown).
inline constexpr int kSdrMsgFacetingIntersection = 103;
// The orientation of the elements could not be made consistent (reported and thrown).
inline constexpr int kSdrMsgEdgeOrderFailure = 104;
// An edge of a body could not be imprinted (reported and thrown).
inline constexpr int kSdrMsgEdgeImprintFailure = 105;
// Bodies whose meshes fail verification may be malformed (pending).
inline constexpr int kSdrMsgMalformedBodies = 107;
// A sheet body has non-manifold vertices (pending).
inline constexpr int kSdrMsgNonManifoldVertices = 108;

[[noreturn]] void SdrReportFacetingIntersection(SdrFace* a, SdrFace* b);
[[noreturn]] void SdrReportEdgeOrderFailure();
[[noreturn]] void SdrReportEdgeImprintFailure(SdrBody* body, const bsm_pos& from, const bsm_pos& to);
