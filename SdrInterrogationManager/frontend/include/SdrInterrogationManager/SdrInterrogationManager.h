#pragma once
// SdrInterrogationManager: the mesher front end. It owns one stitched model
// (SdrModel) from construction to destruction and fills it from the host's
// kernel bodies.
//
// A mesh host sets the kernel, the faceting settings and the flags, then calls
// DefineBodies: bodies of unknown type and non-model bodies are dropped, the
// model is sized (MinD from the bodies' box) and gets one body per kernel body
// and one face per kernel face; the bodies are meshed all at once through the
// kernel's conforming triangulation or faceted one by one, every body-mesh
// vertex, edge and triangle linked to the model mesh; then the model is
// verified, the edges of deviating faces are protected, fan meshes repaired,
// and on request the model is analysed and its errors repaired. The edge
// stitcher (SdrModel::MergeBodyMeshesAndCreateTheGlobalMesh) then builds the
// model mesh.
//
// DefineAbstractModel gives the model the bodies and faces of kernel bodies
// without any mesh (the analyser link reads error files into it).
//
// Failures: DefineBodies answers false after a thrown text or any other
// exception (logged under "SdrIM"); the mesh library's error reporters
// (cmu_error_reporter pointers) pass through. The kernel, the bodies and the
// settings table are borrowed; the model is owned.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SdrInterrogationManager/FaceterSettings.h"
#include "SdrInterrogationManager/KernelTriangles.h"
#include "SdrInterrogationManager/SdrModel.h"

class IBody;
class IEdge;
class IEditableEdge;
class INativeKernel;
class SdrGeometryAnalyzerHelper;

// A ready-made facet for SdrIssueFace: triangles by their corners and the
// faces on each side.
struct SdrFacetDescription {
    std::vector<std::array<CPos3D, 3>> triangles;
    std::vector<int> positiveFaces;
    std::vector<int> negativeFaces;
};

// The kernel body's name in UTF-8; empty for no body.
std::string SdrKernelBodyName(const IBody* body);

class SdrInterrogationManager {
public:
    SdrInterrogationManager();
    ~SdrInterrogationManager();
    SdrInterrogationManager(const SdrInterrogationManager&) = delete;
    SdrInterrogationManager& operator=(const SdrInterrogationManager&) = delete;

    SdrModel* GetModel() const { return model; }

    // ---- Pipeline ----
    bool DefineBodies(std::vector<IBody*> bodies, bool analyseModel);
    bool DefineBodiesInternal(std::vector<IBody*> bodies, bool analyseModel);
    bool RemoveUnknownBodies(std::vector<IBody*>& bodies);
    bool RemoveBackground3DBodies(std::vector<IBody*>& bodies);
    // Facet-then-stitch mode; also copied into the model.
    void SetFTSIdA(bool on);

    // ---- Model size ----
    bool SetModelSize(std::vector<IBody*> bodies, SdrModel* target);

    // ---- Body meshes from the kernel's faceting ----
    bool SdrIssueFaces(SdrModel* target, const std::vector<IBody*>& bodies);
    bool CreateTrianglesForBody(IBody* body, bool mustBeTrue, void* extra);
    bool CreateEdgesForWireBody(IBody* body, SdrBody* modelBody, bool flag, void* extra);
    bool CollectBodyTriangles(SdrBody* modelBody, IBody* body, const TriangleList& triangles);
    bool CollectTriangle(const CTriangle& t, int faceId);
    bool IssueFaceTriangle(SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrFace* face, SdrBody* modelBody,
                           const CPos3D* midpoints);
    bool SdrIssueFace(SdrModel* target, const std::vector<SdrFacetDescription>& descriptions);
    bool VerifyBodyMeshes(const std::vector<IBody*>& bodies);
    bool BuildFaceList(const std::vector<IBody*>& bodies, OwnedKernelFaces& faces);
    bool LogHighIds(const std::vector<IBody*>& bodies, int& highBodyId, int& highFaceId);

    // ---- All bodies at once from the kernel's conforming triangulation ----
    // The kernel triangulates all bodies together; each triangle enters the
    // mesh of every body whose face it lies on (reversed for a face on its
    // far side), bodies the kernel left out or whose mesh fails its check
    // join bodiesToFacet. False when the kernel fails, or when bodies were
    // left out and the model does not ignore irregular-union errors.
    bool DefineBodiesByIrregularUnion(const std::vector<IBody*>& bodies);
    bool MeshIrregularBodies(const TriangleList& triangles);
    // The union's triangles improved before they reach the body meshes: all
    // of them go into one temporary mesh (one facet per key, so that a facet
    // is a piece of surface bounded by face edges and body contacts); its
    // free edges are swapped for quality, slivers below 1 degree are broken
    // (leaving the background body's facet alone), then each facet is refined
    // until its triangles meet the smallest aspect-ratio limit of its faces;
    // the result is distributed to the body meshes as MeshIrregularBodies
    // does. Refinement only splits triangles and swaps the diagonals of
    // planar pairs, so the surface stays the same and every shared triangle
    // stays shared. False when a triangle cannot be issued into the mesh or
    // distributed; a triangle repeated in the kernel's list throws the text
    // "tri cannot preexist".
    bool RefineTempIrregularBodyMesh(const TriangleList& triangles);
    // One kernel triangle into the temporary mesh on the facet of its key.
    // False (nothing issued) for a triangle with two corners on one point or
    // one the mesh refuses; a triangle of the other faceting mode is skipped.
    bool IssueTriangleIntoTempMesh(const CTriangle& triangle, int key, SdrMesh* tempMesh);
    // Every triangle of the temporary mesh into the body mesh of each face of
    // its facet's key (reversed for a face stored negated), then the bodies
    // turned outward; false at the first triangle that fails.
    bool SetBodyTriangleNodeOrder(SdrMesh* tempMesh);
    // The mesh triangle (its stored edge midpoints in second-order mode) into
    // the body mesh of the face; a negated face id takes it reversed. A
    // triangle with an edge shorter than MinD is left out (true).
    bool CollectMeshTriangle(SdrTriangle* triangle, int faceId);
    // Refines every facet whose target aspect ratio is positive. Answers 1.
    int RefineFacetsForAspectRatio(SdrMesh* tempMesh, const FaceterSettingsTable* table, SdrModel* target);
    // The smallest aspect ratio >= 0 set for a face of the key; -1 when none.
    double TargetAspectRatio(int key, const FaceterSettingsTable* table, SdrModel* target) const;
    // Breaks the bad triangles of the facet (CollectBadAspectRatioTriangles
    // with the smallest angle atan(1 / (2 x target)), at most 15 degrees) in
    // passes until none is left, a pass changes nothing, 5000 passes ran or
    // the mesh holds more triangles than the size limit (0 or less: the
    // AspectRatioSizeLimit of the mesh as it is).
    bool RefineFacetForAspectRatio(SdrMesh* tempMesh, SdrFacet* facet, double targetAR, bool verbose,
                                   int sizeLimit = -1);
    // Appends a copy of each triangle of the facet whose smallest angle is
    // below the limit (cos2Limit its squared cosine) and that refinement may
    // break: not framed by fixed edges (preserved, not shared by exactly two
    // triangles, or between facets) on its longest and middle edge or on its
    // longest and shortest edge, and with an altitude on its longest edge
    // above altitudeFactor x the surface-mesh MinD (taken at the first call).
    bool CollectBadAspectRatioTriangles(SdrFacet* facet, std::vector<std::unique_ptr<bsm_triangle>>& out,
                                        double cos2Limit, double altitudeFactor, bool verbose);
    // Turns every body not in bodiesToFacet outward by its volume sign (sheets
    // stay); answers how many bodies that were, when asked to count.
    int OrientIrregularBodies(bool count);

    // ---- Model edges on body meshes ----
    // For each body, each kernel edge: straight edges keep their kernel
    // segments; curved ones are followed through the body mesh as a chain of
    // mesh vertices within the edge's deviation, stored as the body's
    // model-edge record and checked (each link a preserved mesh edge). False
    // when a body has no edges or no model body; every body is attempted.
    bool DefineEdgesAndVerts(const std::vector<IBody*>& bodies);
    bool FollowModelEdgesOfBody(const std::vector<IEditableEdge*>& edges, SdrBody* modelBody,
                                std::vector<SdrVertex*>& chain, const FaceterSettingsTable* table);
    // The kernel's points of the edge; the largest squared deviation of a
    // chord midpoint from the edge (at least 1e-12), 0 for a straight edge.
    double FacetModelEdge(IEdge* edge, SdrBody* modelBody, std::vector<CPos3D>& points,
                          const FaceterSettingsTable* table, int edgeId);
    bool CollectChainOfEdge(const std::vector<CPos3D>& points, double maxDev, std::vector<SdrVertex*>& chain,
                            SdrBody* modelBody);
    // The mesh vertices on preserved edges near the segment, in order along it.
    bool CollectMeshVerticesAlongSegment(const CPos3D& from, const CPos3D& to, double maxDev, SdrBody* modelBody,
                                         std::vector<SdrVertex*>& out);
    // Appends the segment's vertices to the chain, dropping the overlap with
    // the chain's end (which must match).
    static bool JoinSegmentVertices(std::vector<SdrVertex*> segment, std::vector<SdrVertex*>& chain);
    // Removes runs the chain repeats right after themselves and cuts a closed
    // chain that runs on past its start; false when a repeat does not match.
    static bool RemoveChainLoops(std::vector<SdrVertex*>& chain);
    // Each link of the chain must be a preserved (or facet-boundary) edge of the body mesh.
    bool LimitedManifoldCheck(double maxDevSqr, const std::vector<SdrVertex*>& chain, SdrBody* modelBody);

    // ---- Diagnostics (no change to the model) ----
    // Logs each chord midpoint of every face's triangles with its closest
    // point on the true face.
    bool DumpFacetPointsOfModel(const std::vector<IBody*>& bodies);
    bool DumpBodyFacetPoints(IBody* body, int index);
    // Logs the settings of every body and face and the statistics of its facets.
    void DumpFacetingStatistics(const std::vector<IBody*>& bodies);
    // Logs each face's kernel area against its triangles' areas, then stops
    // with the text "Stopping here for debugging" (a debugging aid).
    void CheckFaceAreas(const std::vector<IBody*>& bodies);
    // Applies the identity transform to every body; false when one refuses.
    bool RemoveBodyTransforms(const std::vector<IBody*>& bodies);

    // ---- Abstract model (bodies and faces, no mesh) ----
    bool DefineAbstractModel(const SdrGeometryAnalyzerHelper& source);
    bool DefineAbstractModel(const std::vector<IBody*>& bodies);

    // ---- Faceting settings and edge protection ----
    void GetFacetingSettings(int faceId, double& AR, double& ND, double& SD) const;
    void SetFacetingSettings(const FaceterSettings& record);
    FaceterSettings GetBodyFacetingSettings(const SdrBody* body, const FaceterSettingsTable* table) const;
    void MergeModelLevelSettingsIntoFaceLevelSettings(const std::vector<IBody*>& bodies, FaceterSettingsTable* table);
    int ProtectEdgesOfDeviatingFaces();

    // ---- Repair of the analysis errors (no repair when fixAnalysisErrors is off) ----
    bool FixModelAnalysisErrors(const std::vector<IBody*>& bodies);

    // ---- Members (set by the host after construction) ----
    SdrModel* model;
    INativeKernel* geom_kernel = nullptr;
    std::map<int, IBody*> bodiesById;
    std::vector<IBody*> bodiesToFacet;
    std::map<int, int> faceBodyIds;
    FaceterSettingsTable* fcc = nullptr;
    bool fixAnalysisErrors = true;
    bool bodiesPreExist = false;
    bool use_irreg_union_in_ftm = true;
    bool ignoreWireBodies = true;
    bool secondOrderFaceting = true;
    bool FTSIdA = false;
    bool refineIrregularBodyMesh = false;
    bool resetPreExistingBodies = true;
    double protectAR = -1.0;
    double protectND = -1.0;

private:
    // A triangle by its corners (with the midpoints of the edges opposite
    // each corner, or none) into the body mesh of the face.
    bool CollectCorners(const CPos3D (&corners)[3], const CPos3D* midpoints, int faceId);
    int FacetingMode() const { return secondOrderFaceting ? kSecondOrderFaceting : kFlatFaceting; }
};

// ---- Model size (free functions) ----
// The box of the regular bodies (id not 0), extended by the background body's (id 0).
bool SdrComputeBodyBoxes(const std::vector<IBody*>& bodies, double& xmin, double& ymin, double& zmin, double& xmax,
                         double& ymax, double& zmax);
// MinD from the box's size: MM_MinMaxRatio (default 1e-9) x size, raised to
// 1e-6 with LimitMinDToResAbs, or 1e-6 with UseAcisResAbsForMinD.
double SdrComputeModelMinD(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);

// ---- Progress stages shared by the mesher's stages ----
enum SdrProgressStage {
    kStageMeshBegins = 0,
    kStageFaceting,
    kStageAnalyzing,
    kStageRefaceting,
    kStageRepair,
    kStageGlobalStitch,
    kStageApplyingMRLs,
    kStageContactMap,
    kStageFinalVerification,
    kStageVerifyingModel,
};
void SdrPostProgressStage(SdrProgressStage stage);
// ---- Faceting diagnostics (debug log only) ----
class IFace;
// Triangle areas, chord-midpoint deviations from the true face (of the
// triangles farther than tolSqr from it) and vertex-to-edge distances of a facet.
void SdrFacetStatistics(IFace* face, SdrFacet* facet, double tolSqr);
// The leaves of the mesh's point octree that hold edges of its edge octree.
void SdrDumpEdgeOctree(SdrMesh* mesh);
void SdrPrintModelMeshEdgeOctree(SdrModel* model);
void SdrPrintBodyMeshEdgeOctree(SdrBody* body);
// The model mesh's dump, then every body mesh's; answers 1.
int SdrPrintEdgeOctreeStatistics(SdrModel* model);

// The most triangles the aspect-ratio refinement lets a mesh of that many
// triangles grow to: 50 times as many, at least 20000.
int AspectRatioSizeLimit(int triangles);
// The absolute value of a signed face id of the model's id map; the id that
// has none (the lowest int) throws the text "regfid < 0".
int SdrUnsignedFaceId(int faceId);

// The edge-id counter and the cached switch of the model-edge following.
void SdrResetEdgeFollowingState();
// Logs an error reporter caught by an entry, before the entry throws it on.
void SdrLogReporterThrownAgain(const void* reporter, int errorNumber, int line);
