#pragma once
// The process-wide state of the model maker, the stitcher, repair, feature
// removal, the front end and the importers, kept in one place with a reset.
//
// These run one at a time per process, on the caller's thread and without
// locks. What they keep for the whole process: the model maker's pending
// global vertex and its two listeners, a few call counters shown in log lines,
// the pseudo-id counter of the face list, the environment switches that are
// read once per process, and the fixed thresholds computed at first use.
//
// SdrResetStitcherState returns all of it to the values of a fresh process (it
// also resets the mesh libraries below: tolerances, id counters, utilities).
// A host that runs several independent jobs in one process calls it between
// jobs; tests call it before each test.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_refptr.h"

class SdrVertex;
class SdrEdge;
class SdrTriangle;
class SdrBody;
class SdrMesh;
class SdrModel;

using SdrEdgeListener = void (*)(SdrEdge* globalEdge);
using SdrTriangleListener = void (*)(SdrTriangle* triangle, SdrBody* body);
using SdrVertexListener = void (*)(SdrVertex* vertex);

// A body triangle recorded by the stitcher's triangle listener: its three
// vertices (held, so that they stay readable after they leave their mesh) and
// its body.
struct SdrChangedTriangle {
    bsm::refptr<bsm_point> v[3];
    SdrBody* body = nullptr;
};

struct SdrStitcherState {
    // The global vertex that the next issued body vertex is linked to (set only
    // while SdrModelMaker::GetBodyVertex issues a body point).
    SdrVertex* pendingGlobalVertex = nullptr;
    SdrEdgeListener edgeListener = nullptr;
    SdrTriangleListener triangleListener = nullptr;
    // Held, reported and cleared with the other two; no step installs one.
    SdrVertexListener vertexListener = nullptr;
    // Calls of the insertions of global vertices on body edges ("CC" in their log lines).
    int edgeInsertionCalls = 0;
    // Body triangles unissued through the model maker.
    long bodyTrianglesUnissued = 0;
    // Body vertices taken off a model vertex's link, and vertex links untied
    // from their entities: a model vertex can lose its last body vertex only
    // through one of these (or be issued, which moves its mesh's change count).
    unsigned long vertexLinksCut = 0;
    // The model mesh, its change count and the count above when a sweep for
    // isolated model vertices last left none: while all three stay, a sweep
    // would find none again.
    const SdrMesh* noIsolatedVerticesIn = nullptr;
    int noIsolatedVerticesAtChange = 0;
    unsigned long noIsolatedVerticesAtCut = 0;
    // The model mesh and its counts when the making of its triangles let go
    // of the links of all its vertices and edges: while they stay, the next
    // clearing of its links need not walk them (it takes this once).
    const SdrMesh* modelLinksGoneIn = nullptr;
    int modelLinksGoneAtChange = 0;
    int modelLinksGoneAtOrder = 0;
    std::size_t modelLinksGoneAtPoints = 0, modelLinksGoneAtEdges = 0;
    // Calls of the imprint of a body's model edges ("cc" in its log line).
    int imprintCalls = 0;
    // Pseudo ids of bodies and faces that come without one.
    int nextPseudoId = 1;
    bool pseudoIdMessageShown = false;
    // Mark counter of the irregular union's distribution of triangles.
    int irregularUnionMark = 0;
    // Calls of the body-mesh listing ("CC" in its log line).
    int printBodyMeshesCalls = 0;
    // Altitude threshold of the aspect-ratio refinement, fixed at first use,
    // and the calls of its bad-triangle collection ("CBART" log lines).
    double aspectRatioAltitudeThreshold = -1.0;
    int badAspectRatioCollections = 0;
    // The global edges (their ends, held) and the body triangles that the
    // stitcher's listeners recorded since a step last emptied the lists.
    std::vector<std::pair<bsm::refptr<bsm_point>, bsm::refptr<bsm_point>>> changedEdges;
    // Set (to the model mesh) when the edge list stands for every edge of the
    // mesh, in the mesh's order: the list itself is then empty.
    SdrMesh* changedEdgesAreAllOf = nullptr;
    std::vector<SdrChangedTriangle> changedTriangles;
    // Set (to the model) when the triangle list stands for every triangle of
    // its bodies, in their order: the list itself is then empty.
    SdrModel* changedTrianglesAreAllOf = nullptr;
    // The stitcher's collections (crossing edges, edges through triangles,
    // vertices on edges and in triangles) screen their searches, passing over
    // those that can find nothing (off: every search goes through the octrees;
    // the results are the same, only slower).
    bool screenedSearches = true;
    // Switches read once per process (empty until read).
    std::optional<bool> remove3DBackground;
    std::optional<bool> skipMergeModelLevelSettings;
    std::optional<double> minMaxRatio;
    std::optional<bool> refineBodyMeshForQualitySet;
    std::optional<int> maxRipPasses;
    // The text of NmaxRipPasses when it was set (read with maxRipPasses).
    std::optional<std::string> maxRipPassesText;
    std::optional<bool> keepBodyMeshes;
    std::optional<bool> setMaxSurfDevForModel;
    std::optional<bool> skipBodyMeshRepair;
    std::optional<bool> doFixFanMesh;
    std::optional<bool> useBsmBreakTri;
    std::optional<bool> dontIgnoreTriTooSmall;
    // Switches of the repair of analysis errors and of refaceting.
    std::optional<bool> skipIncompatibleFaceting;
    std::optional<bool> doSelfIntersectingBody;
    std::optional<bool> skipSelfIntersectingFace;
    std::optional<bool> useTASRepair;
    std::optional<bool> skipRefaceting;
    // The face-pair stitcher's alignment ratio (AcpTolRatio, default 0.1)
    // squared, fixed at first use.
    std::optional<double> acpTolRatioSqr;
    double acpTolRatio = 0.1;
    // Switches of feature removal: SkipDefeaturing (at the first call),
    // DefeatureThicknessRatio (its text, at the first model-mesh run; empty
    // when unset), ExportBodyToStl (at the end of the first body-mesh run).
    std::optional<bool> skipDefeaturing;
    std::optional<std::string> defeatureThicknessRatio;
    std::optional<bool> exportBodyToStl;
    // The pinching's angle threshold in degrees and its squared cosine;
    // NarrowTriangleAngleThreshold is read at the first classification.
    double pinchAngleThreshold = 5.0;
    double pinchAngleCosSqr = -1.0;
    bool pinchThresholdRead = false;
    // Swaps refused by the refaceting's point-on-line test.
    int refacetSwapRejections = 0;
    // DefeatureLength: the value when positive, else -1.
    std::optional<double> defeatureLength;
    double refineMinAngle = 0.1;
    double refineAltitudeRatio = 100.0;
};

// The state; fresh values until SdrResetStitcherState is called again.
SdrStitcherState& SdrStitcher();
// Fresh values for everything above and for the mesh libraries' state.
void SdrResetStitcherState();

// Environment switches: present (any value), or read as a number.
bool SdrEnvPresent(const char* name);
// A presence switch read once per process: the cached answer, read on first use.
bool SdrEnvPresentOnce(std::optional<bool>& cached, const char* name);
// The variable read with "%lf"; nullopt when absent or not a number.
std::optional<double> SdrEnvDouble(const char* name);
std::optional<int> SdrEnvInt(const char* name);
