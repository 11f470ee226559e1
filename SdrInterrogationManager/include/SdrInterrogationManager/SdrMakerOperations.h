#pragma once
// SdrMakerOperations: the model maker's operations above its entity and link
// primitives (SdrModelMaker derives from it, so every operation is called as
// SdrModelMaker::Name). They build and edit a stitched model:
// - facets chosen by their face sets, triangles attached to faces, body meshes
//   emptied and whole models cleared;
// - body-mesh vertices and edges linked to model vertices and edges, with the
//   snapping rule, relinking and the edge and triangle listeners;
// - tolerances derived from the model's size, the model length target and the
//   resolution-length report on standard error.
//
// Every operation given a null model works on the current model (the model
// constructed last). Soft failures record an error on the model and answer
// null or false; hard failures throw a cmu_text_error (see cmu_text_error.h).
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrStitcherState.h"
#include "bsmmesh/bsm_point.h"
#include "containers/simple_hash.h"
#include "halvane/Geometry3D.h"

class SdrFace;
class SdrTriangle;
// The face of the first cofacet of the triangle's facet; null when none.
SdrFace* SdrFirstFaceOf(SdrTriangle* t);

class SdrModel;
class SdrBody;
class SdrFace;
class SdrFacet;
class SdrLoop;
class SdrCoedge;
class SdrMesh;
class SdrVertex;
class SdrEdge;
class SdrTriangle;

// An entry of an edge hash from which face loops are collected: a point with
// the edges that come into it and those that leave it.
struct SdrLoopPoint {
    bsm_point* point = nullptr;
    std::vector<SdrEdge*> incoming;
    std::vector<SdrEdge*> outgoing;
};
struct SdrLoopPointHashTraits {
    static int32_t Key(const SdrLoopPoint* e) { return e->point ? e->point->id : -1; }
    static bool Equal(const SdrLoopPoint* a, const SdrLoopPoint* b) { return a->point == b->point; }
};
using SdrLoopPointHash = simple_hash<SdrLoopPoint, SdrLoopPointHashTraits>;

// The switches of model simplification read once per process, back to unread.
void SdrResetSimplificationState();

class SdrMakerOperations {
public:
    // ---- Errors ----
    // Appends an error record (severity error) with the text and the code.
    static void ReportError(const char* text, int code, SdrModel* model);

    // ---- Facets and faces ----
    // A body-mesh facet with the requested id (an existing one, or a new one
    // named "Unnamed"); the invalid id, or a refused id, takes the next free id.
    static SdrFacet* IssueGlobalFacet(SdrBody* body, int32_t requestedId);
    // The model facet used by exactly these faces (face i with sense i), found
    // by the facet map or issued with the id (invalid: the next free id).
    static SdrFacet* GetOrCreateGlobalFacet(SdrModel* model, SdrFace* const* faces, const int* senses, int count,
                                           int32_t facetId);
    // The first body facet whose cofacets are exactly the set, or a new one.
    static SdrFacet* GetOrCreateBodyFacet(SdrBody* body, const std::vector<SdrFace*>& faceSet);
    // One cofacet of sense 0 per face of the set, in order.
    static bool RegisterFacetFaces(SdrFacet* facet, const std::vector<SdrFace*>& faceSet);
    // A new body facet with a cofacet per cofacet of the facet.
    static SdrFacet* CloneFacetIntoBody(SdrBody* body, SdrFacet* facet);
    static void CollectFacesOfFacet(const SdrFacet* facet, std::vector<SdrFace*>& faces);
    static bool FacetHasFaceSet(const SdrFacet* facet, const std::vector<SdrFace*>& faces);
    // Logs the differences between the facet's faces and the given faces.
    static void VerifyFacetFaces(const SdrFacet* facet, SdrFace* const* faces, int count);
    // Puts the body triangle on a facet that the face uses with the sense.
    static bool AttachTriangleToFaceFacet(SdrTriangle* t, SdrFace* face, int sense, SdrBody* body);
    // Logs "%s: Facet %d is on %d faces {...}" (at most 12 faces listed).
    static void PrintFacetFaces(const char* label, const SdrFacet* facet);

    // ---- Removal ----
    // Unissues a body triangle (advancing the model mesh's change counter).
    static bool UnIssueBodyTriangle(SdrTriangle* t, SdrBody* body, int unused = 0);
    // Unissues a body vertex (leaving its link; a global vertex left without
    // body vertices stays until UnIssueIsolatedGlobalVertices).
    static bool UnIssueBodyVertex(SdrVertex* v, SdrBody* body);
    // Empties a body mesh: triangles, vertices, facets. Answers the number of
    // entities unissued.
    static int UnIssueBodyMesh(SdrBody* body);
    // Unissues pending orphans of every body mesh, then every model vertex
    // without body vertices.
    static bool UnIssueIsolatedGlobalVertices(SdrModel* model, bool all);
    // As above, and in the same walk over the model vertices calls kept with
    // each one not found without body vertices, in the mesh's order (every
    // vertex left in the mesh but one that would not go).
    static bool UnIssueIsolatedGlobalVertices(SdrModel* model, bool all, const std::function<void(SdrVertex*)>& kept);
    // Unissues every model edge whose link holds no body edge.
    static bool UnIssueOrphanedGlobalEdges(SdrModel* model);
    // Removes every entity of the model and empties its lists and maps.
    static bool ClearModel(SdrModel* model);
    // ClearModel on the current model, with the memory released logged.
    static bool ClearAllMemoryUsed();

    // ---- Global (model-mesh) entities ----
    // A triangle of the mesh (model or body mesh) on the facet; an existing
    // triangle on the three points is returned as it is. With midpoints (of
    // the edges q-r, r-p, p-q) the triangle keeps them as curved mid-points.
    static SdrTriangle* IssueGlobalTriangle(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet, SdrMesh* mesh,
                                            const CPos3D* midpoints);
    // The same for a triangle the caller knows the mesh does not hold: the
    // mesh is not searched for it.
    static SdrTriangle* IssueAbsentTriangle(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet, SdrMesh* mesh,
                                            const CPos3D* midpoints);
    // The bodies in front of and behind a model triangle (cached); false when neither.
    static bool GetBodiesOfGlobalTriangle(SdrTriangle* t, SdrBody*& front, SdrBody*& back);

    // ---- Body-mesh entities ----
    static SdrVertex* GetBodyVertexOnBody(SdrVertex* globalVertex, const SdrBody* body);
    static int CountLinkedBodyEdges(SdrVertex* globalVertex);
    // The body edge between two body vertices, issued (and linked) when absent.
    static SdrEdge* GetOrIssueBodyEdge(SdrVertex* bv1, SdrVertex* bv2, SdrBody* body);
    // Moves a body vertex and its edges to another global vertex.
    static bool RelinkBodyVertex(SdrVertex* bodyVertex, SdrVertex* newGlobalVertex, SdrBody* body);
    // The edge-issued hook's work: links a body edge to its global edge.
    static bool LinkBodyEdgeToGlobalEdge(SdrEdge* edge);
    // Whether any mid-point lies more than 1e-6 from its straight mid-point.
    static bool MidpointsAreCurved(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r, const CPos3D* midpoints);
    // The sum of the hash values of the vertices opposite the body edges of
    // both global edges, over their triangles.
    static int GetEdgeStitchChecksum(SdrEdge* edge1, SdrEdge* edge2, bool verbose);
    static int BodyEdgeChecksumTerm(SdrEdge* bodyEdge, bool verbose);

    // ---- Excused locations (recorded only while special points are not allowed) ----
    // Each record answers true when the location was new; each test whether it is recorded.
    static bool ExcusePointInElement(SdrModel* model, SdrVertex* v, SdrVertex* a, SdrVertex* b, SdrVertex* c);
    static bool ExcuseTriangleEdge(SdrModel* model, SdrVertex* from, SdrVertex* to, SdrVertex* a, SdrVertex* b,
                                   SdrVertex* c);
    static bool ExcuseEdgeEdge(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d);
    static bool ExcuseSwappedOutConfiguration(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d,
                                              int checksum);
    static bool ExcuseEdgeBreakPoint(SdrModel* model, int32_t vertexId, int32_t fromId, int32_t toId);
    static bool IsExcusedPointInElement(SdrModel* model, SdrVertex* v, SdrVertex* a, SdrVertex* b, SdrVertex* c);
    static bool IsExcusedTriangleEdge(SdrModel* model, SdrVertex* from, SdrVertex* to, SdrVertex* a, SdrVertex* b,
                                      SdrVertex* c);
    static bool IsExcusedEdgeEdge(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d);
    static bool IsExcusedSwappedOutConfiguration(SdrModel* model, SdrEdge* edge2, SdrEdge* edge1);
    static bool IsExcusedEdgeBreakPoint(SdrModel* model, SdrVertex* v, SdrVertex* from, SdrVertex* to);

    // ---- Insertion tests (all answer false while special points are allowed) ----
    // Snaps the point onto a global vertex within the stitch distance; true
    // when a body vertex lies between MinD and the stitch distance of it.
    static bool SnapInsertionPoint(SdrModel* model, const bsm_pos& position, bsm_pos& point, SdrBody* body,
                                   SdrVertex*& nearBodyVertex);
    static bool IsEdgeInsertionBlocked(SdrModel* model, SdrEdge* globalEdge, const bsm_pos& position);
    static bool IsTriangleInsertionBlocked(SdrModel* model, SdrTriangle* bodyTriangle, const bsm_pos& position);
    static bool IsTriangleInsertionBlockedAt(SdrModel* model, SdrBody* body, SdrVertex* p, SdrVertex* q, SdrVertex* r,
                                             const bsm_pos& position);
    static bool IsBodyEdgeInsertionBlocked(SdrModel* model, SdrVertex* p, SdrVertex* q, const bsm_pos& position);
    static bool IsTriangleEdgeInsertionBlocked(SdrEdge* edge, SdrTriangle* t, const bsm_pos& position,
                                               SdrModel* model);
    // Whether splitting the body edge (or triangle) at the vertex makes a triangle the body already has.
    static bool EdgeSplitTrianglePreexists(SdrBody* body, SdrEdge* edge, SdrVertex* v);
    static bool TriangleSplitTrianglePreexists(SdrBody* body, SdrTriangle* t, SdrVertex* v);

    // ---- Inserting global vertices into body meshes ----
    // The body's vertex on the global vertex: an existing one, or a new one at the position.
    static SdrVertex* BodyVertexAt(SdrVertex* globalVertex, const bsm_pos& position, SdrBody* body);
    // The body vertex for a global vertex on the body edge (an end when the
    // foot is within MinD of it), or in the triangle (null when too far).
    static SdrVertex* BodyVertexForGlobalVertexOnEdge(SdrEdge* bodyEdge, SdrBody* body, SdrVertex* globalVertex);
    static SdrVertex* BodyVertexForGlobalVertexInTriangle(SdrTriangle* t, SdrBody* body, SdrVertex* globalVertex);
    // Splits every triangle of the body edge (or the edge of a wire) at the vertex.
    static bool SplitBodyEdgeAt(SdrBody* body, SdrEdge* edge, SdrVertex* v);
    static SdrTriangle* IssueBodyTriangleOn(SdrBody* body, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrFacet* facet);
    // The global vertex onto the body edge by cavity insertion (the body
    // vertex found or made when null); true when it is an end already.
    static bool InsertGlobalVertexOnBodyEdge(SdrEdge* bodyEdge, SdrBody* body, SdrVertex* globalVertex,
                                             SdrVertex* bodyVertex, double tolSqr, bool verbose);
    // The vertex into the body mesh by cavity insertion from the triangle;
    // flag non-zero logs the insertion. The fourth argument is not used.
    static bool InsertPointIntoBodyMesh(SdrTriangle* t, SdrBody* body, SdrVertex* vertex, int ignored, int flag);
    // Breaks the body edge p-q (or, for a swappable one, the edge chosen
    // around it) at its midpoint; true when the body mesh changed.
    static bool BreakBodyEdgeAtMidpoint(SdrBody* body, SdrVertex* p, SdrVertex* q);
    // Breaks the body triangle (v, p, q) along its longest-edge path, up to 25
    // breaks, until it no longer exists (true at once when it does not); with
    // UseBsmBreakTri the surface mesh breaks it.
    static bool BreakTriangle(SdrBody* body, SdrVertex* v, SdrVertex* p, SdrVertex* q);
    static bool InsertGlobalVertexOnBodyEdgeAt(SdrEdge* bodyEdge, SdrBody* body, SdrVertex* globalVertex,
                                               SdrVertex* bodyVertex, double tolSqr, bool verbose);
    static bool InsertBodyVertexOnEdgeByHull(SdrEdge* bodyEdge, SdrVertex* bodyVertex, SdrBody* body, double tolSqr,
                                             bool verbose);
    // The body vertex (found or made for the global vertex when null) into
    // the triangle: the special treatment where it applies, else the
    // surface mesh's split of the triangle at it, which ignores a triangle
    // too small to split unless DontIgnoreTriTooSmall is set.
    static bool InsertBodyVertex(SdrTriangle* t, SdrBody* body, SdrVertex* globalVertex, SdrVertex* bodyVertex);
    // The insertion of the vertex where an ordinary split would not do: on an
    // edge of the triangle it goes onto that edge; where a triangle of the
    // split already exists on another facet, one in the opposite sense is
    // cancelled with it (true), one in the same sense refuses the split.
    // False also when nothing special was needed.
    static bool SpecialTreatmentDone(SdrVertex* bodyVertex, SdrBody* body, SdrTriangle* t);
    enum class SpecialInsertion { NotNeeded, Done, Refused };
    static SpecialInsertion SpecialTreatment(SdrVertex* bodyVertex, SdrBody* body, SdrTriangle* t);

    // ---- Mesh-wide edits ----
    static bool SwapEdgesOfBody(SdrBody* body);
    static bool SwapEdgesOfModel(SdrModel* model);
    static bool RefineBodyMeshesForQuality(SdrModel* model);
    // ---- Simplification of the stitched model mesh and its checks ----
    // Verifies, simplifies (unless skipDefeaturing), checks the change of
    // every body and every body pair, announces the outcome on standard error
    // and saves the error file when errors were found. False on a major
    // change unless the model ignores resolution-length errors.
    static bool ProcessModelMesh(SdrModel* model);
    // Feature removal of the model mesh between the two defeature lengths,
    // with the contact state recorded before and compared after; major and
    // minor are only ever set to true.
    static bool DefeatureModelMesh(SdrModel* model, bool& major, bool& minor, double minDFL, double maxDFL);
    // Per body: volume and area against those stored before; a change above
    // 10 % records an SdrMRLTooLarge (above 25 %: major, false). With
    // asMeasured, the caller vouches that the model mesh is as it was when the
    // stored volumes and areas and the facets' areas and perimeters were
    // measured (nothing issued or unissued since): they are taken as they are
    // instead of being measured again, which would give the same values.
    static bool VerifyModelCorrection(SdrModel* model, bool& major, bool& minor, bool asMeasured = false);
    // The shared vertices and triangles of every body pair and each body's
    // exclusive area: phase 1 before, phase 0 after.
    static int CollectContactAreas(SdrModel* model, int phase);
    // Per body pair: contact lost, gained or changed; findings record an
    // SdrContactAreaChangeTooLarge (major ones make the result false).
    static bool ComputeContactAreaChange(SdrModel* model, bool& major, bool& minor);
    // Refines every model facet to the model length target (at most three
    // times the triangles).
    static bool RefineModelForEdgeSize(SdrModel* model);
    // Feature removal of one body mesh, unless the body skips defeaturing.
    static bool DefeatureBodyMesh(SdrBody* body, double a, double b);
    static void SetErrorModuleId();
    // Stores every body's volume and surface area; answers the smallest
    // effective thickness 2 x volume / area over bodies with a volume (-1: none).
    static double StoreBodyAreaSums(SdrModel* model);

    // ---- Small mesh operations and lookups ----
    // Inserts the model vertex on the model edge (the mesh keeps its
    // master/slave pairs); true when the point inserted is the vertex itself.
    static bool InsertVertexOnGlobalEdge(SdrEdge* edge, SdrVertex* v, SdrModel* model);
    // The model-mesh vertex nearest to the position, or null.
    static SdrVertex* FindGlobalVertexAt(SdrModel* model, double x, double y, double z);
    // The vertex its link points to; the vertex itself when it has no link.
    static SdrVertex* GetLinkedGlobalVertex(SdrVertex* v);
    // The id of the vertex's global vertex; the invalid id when the vertex is
    // null or has no link.
    static int32_t GetGlobalVertexId(SdrVertex* v);
    // The body edge of the body in the model edge's link list (first in link
    // order), or null.
    static SdrEdge* GetBodyEdgeOnBody(SdrEdge* globalEdge, const SdrBody* body);
    // The sum of the hash values of the nodes opposite the edge in its triangles.
    static int EdgeOppositeHashSum(SdrEdge* edge, bool verbose);
    // Whether inserting v on the body edge would make a triangle the body mesh
    // already has: for each triangle (a, b, o) of the edge, (v, o, a) or (v, b, o).
    static bool IsToughInsertionOnEdge(SdrBody* body, SdrEdge* edge, SdrVertex* v);
    // Whether the body mesh already has a triangle (p, q, v), in the same
    // cyclic order, for an edge p-q of the triangle.
    static bool IsToughInsertionOnTriangle(SdrBody* body, SdrTriangle* t, SdrVertex* v);
    // Writes each facet's id as "%6d " (7 characters per facet, the invalid id
    // for a null facet); answers the number of facets.
    static int FormatFacetIds(std::string& text, const std::vector<SdrFacet*>& facets);
    // Logs "  VMF fft %d has the same list of faces!" for each model facet whose
    // n faces are all among the given n faces.
    static void ReportDuplicateGlobalFacets(SdrModel* model, SdrFace* const* faces, int n);
    // The first facet of the body mesh whose faces are exactly the set, or null.
    static SdrFacet* FindBodyFacetWithFaces(SdrBody* body, const std::vector<SdrFace*>& faces);
    // Whether the stitcher has tried the configuration (always false while the
    // memo sets are off, which is while special points are allowed):
    // 1 a vertex in a triangle, 2 a triangle and an edge, 3 two crossing edges,
    // 4 two edges swapped out (with their stitch checksum), 5 a break point on
    // an edge given by ids.
    static bool WasTried1(SdrModel* model, SdrVertex* v, SdrVertex* a, SdrVertex* b, SdrVertex* c);
    static bool WasTried2(SdrModel* model, SdrVertex* from, SdrVertex* to, SdrVertex* a, SdrVertex* b, SdrVertex* c);
    static bool WasTried3(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d);
    static bool WasTried4(SdrModel* model, SdrEdge* edge2, SdrEdge* edge1);
    static bool WasTried5(SdrModel* model, int32_t vertexId, int32_t fromId, int32_t toId);

    // ---- Whole-model passes and reports ----
    // Stores each body's four area sums; *out = the smallest 2 x s3 / s4 over
    // the bodies with a positive s3, -1 when none. Answers 1.
    static int ComputeMinEffectiveThickness(SdrModel* model, double* out);
    // The importance (2, 1, 0, -1; -10 when no area share could be taken) of
    // every model facet from its share of its faces' areas and its width
    // against its bodies' effective thickness.
    static bool ComputeFacetImportance(SdrModel* model);
    // Whether every body vertex linked to g can move to the position; the two
    // tolerances are squared distances as SdrMesh::InsertVertexAt takes them
    // (negative: the model's squared MinD and stitch distance).
    static bool GlobalVertexIsMovable(SdrVertex* g, const bsm_pos& position, double tol1, double tol2, bool verbose);
    // Checks a hash of loop points: more than two entries, and as many
    // incoming as outgoing edges at each.
    static bool CheckEdgeHashLoops(const SdrLoopPointHash& hash);
    // Logs the change of each body's exclusive surface area (report only).
    static bool ComputeExclusiveAreaChange(SdrModel* model);
    static void PrintBodyMeshes(SdrModel* model);
    static void PrintBodyMesh(const char* label, SdrBody* body);

    // ---- Boundary loops of facets and faces ----
    // A new loop of the facet, appended to its loop list.
    static SdrLoop* CreateLoop(SdrFacet* facet);
    // Takes the coedge out of its loop's and its edge's lists and deletes it.
    static bool DeleteCoedge(SdrCoedge* coedge);
    // Deletes the loop's coedges and the loop; false when a coedge is missing
    // from the loop's list.
    static bool DeleteLoop(SdrLoop* loop);
    // Replaces the loops of a model-mesh facet by its boundary loops, one
    // coedge per model edge; false when the boundary cannot be collected or
    // two consecutive loop points have no model edge (loops made so far stay).
    static bool CreateLoopsOfFacet(SdrFacet* facet, bool verbose, SdrModel* model);
    // The (triangle, cofacet) pairs over the edge's triangles whose cofacet
    // refers to the face.
    static int CountFaceTrianglesOnEdge(SdrEdge* edge, const SdrFace* face);
    // Appends the face's raw loops (closed point sequences, the first point
    // repeated at the end) walked from the boundary edges of its triangles;
    // false when the boundary does not close into loops.
    static bool CollectLoopsForFace(SdrFace* face, bool verbose, SdrModel* model);

    // ---- Listeners (the edge stitcher installs them; setting one answers the previous) ----
    static SdrEdgeListener SetEdgeListener(SdrEdgeListener listener);
    static SdrTriangleListener SetTriangleListener(SdrTriangleListener listener);

    // ---- Tolerances and model size ----
    static void SetStitchTolerances(double stitchDistance, double stitchNdtol, SdrModel* model);
    // Sets the extents without the log line, building the new point tree
    // without deleting the old one.
    static bool SetModelExtentsKeepTree(double xmin, double ymin, double zmin, double xmax, double ymax,
                                        double zmax, SdrModel* model);
    // The smallest extent of the bodies' box when it is below a tenth of the
    // largest, else a tenth of the largest.
    static double GetModelLengthTarget(SdrModel* model);
    // Writes the resolution-length status line on standard error (or on the
    // stream of cmu_message_stream.h).
    static bool ReportModelResolutionLength(bool warning, bool info);
    // The distance within which a coordinate is clamped onto the model box.
    static double BoxClampDistance(const SdrModel* model);
    // Clamps the position into the model box.
    static void ClampToModelBox(const SdrModel* model, double& x, double& y, double& z);

    // ---- Vertex moves, body-edge splits, swaps, facet groups ----
    // Moves a body vertex, keeping its mesh's point tree and edge octree in
    // step; false when the point tree refuses (after a refused reinsertion the
    // vertex has its new place but is not in the tree).
    static bool MoveBodyVertex(SdrVertex* vertex, const bsm_pos& position);
    // The same for a vertex of the model mesh (no edge octree there).
    static bool MoveModelVertex(SdrVertex* vertex, const bsm_pos& position, SdrModel* model);
    // Replaces every body vertex of the global vertex by the body's vertex at
    // the position (tol1, tol2: the squared tolerances of the replacement);
    // newGlobalVertex receives the global vertex there. Throws when a body
    // vertex cannot be made or the replacement fails.
    static bool MoveGlobalVertex(SdrVertex* globalVertex, double x, double y, double z,
                                 SdrVertex*& newGlobalVertex, double tol1, double tol2);
    // Unissues body vertices without edges and gives every other vertex
    // without a triangle the first triangle of its first edge.
    static bool ReconnectOrphanBodyVertices(SdrBody* body);
    // The triangles that replace those of the body edge when the vertex splits
    // it: per triangle, the half at the edge's start and the half at its end
    // (each in the triangle's own node order), with the triangle's facet.
    // False when a new edge would pass an end of the edge, or when the start
    // or the end never gets a half that passes the altitude check.
    static bool DecideNewTriangleToBeCreated(SdrEdge* bodyEdge, SdrVertex* vertex,
                                             std::vector<std::array<SdrVertex*, 3>>& triangles,
                                             std::vector<SdrFacet*>& facets, bool& fromReconnected,
                                             bool& toReconnected, double tolSqr, bool verbose);
    // Issues the decided triangles (a triangle the body has already is kept
    // as it is), unissues the edge's old triangles and swaps the new edges.
    static bool CreateNewTriangle(SdrBody* body, SdrEdge* bodyEdge,
                                  const std::vector<std::array<SdrVertex*, 3>>& triangles,
                                  const std::vector<SdrFacet*>& facets, bool verbose);
    // Whether the squared altitude on the triangle's longest side reaches tolSqr.
    static bool AltitudeCheck(SdrVertex* a, SdrVertex* b, SdrVertex* c, double tolSqr);
    // Whether an end of the body edge lies within the squared tolerance of the line q-v.
    static bool NewEdgePassesEdgeEnd(SdrVertex* q, SdrVertex* v, SdrEdge* bodyEdge, double tolSqr);
    // Makes the three edges of p, q, r swap candidates and runs the swap pass.
    static bool SwapTriangleEdges(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrBody* body);
    static bool RunSwapPass(SdrBody* body);
    static bool AddSwapCandidate(SdrBody* body, SdrVertex* p, SdrVertex* q);
    // Puts two model facets in one group (with only A: A in a group of its
    // own); a facet joining a group brings every facet of the faces it is on.
    static bool JoinFacetGroups(SdrFacet* facetA, SdrFacet* facetB, SdrModel* model);
    // Body id -> volume for every body (the cached volumes dropped first with resetCache).
    static int CollectBodyVolumes(std::map<int, double>& volumes, bool resetCache, SdrModel* model);

    // ---- ASCII STL bodies ----
    // Reads every "solid" block of an ASCII STL file into a new body of the
    // model (ids from nextBodyId on, named after the solid or "MissingName_<line>"
    // for an unnamed one, one face and one
    // facet per STL facet, coplanar neighbours merged afterwards); coordinates
    // are multiplied by scale and each body gets mrl as its resolution length.
    // False when the file cannot be opened or a solid has no "endsolid" (the
    // bodies read so far stay). Malformed lines are logged and skipped.
    static bool ImportStlFileBodies(const std::string& path, double scale, double mrl, int& nextBodyId,
                                    int& faceCounter, SdrModel* model, bool verbose);
    // Reads the facets of one solid, up to its "endsolid", into the body.
    static bool ImportStlBody(SdrBody* body, FILE* file, double scale, int& faceCounter, int& lineCounter,
                              bool verbose);
    // Widens the box by the scaled vertex coordinates of an ASCII STL file.
    static bool GetStlFileBox(const std::string& path, double scale, bool ignored, double& xmin, double& ymin,
                              double& zmin, double& xmax, double& ymax, double& zmax);
    // Merges facets of the body that meet at an edge and lie in one plane
    // (either orientation); empty facets and faces left without facets are
    // removed.
    static bool MergeCoplanarFacets(SdrBody* body);

protected:
    SdrMakerOperations() = default;
};
