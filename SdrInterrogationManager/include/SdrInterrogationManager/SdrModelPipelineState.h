#pragma once
// SdrModelPipelineState: what the meshing pipeline, the stitcher, repair and
// feature removal keep in a model (SdrModel derives from it): the pipeline's
// flags with their defaults, the body counts of the meshing paths, the RIP
// pass limits, the defeature length, and the five sets of excused locations
// that record intersections which could not be resolved without a special
// point (and must not be tried again).
//
// The flags are plain members: the host sets them on a model before a run.
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

class SdrBody;
class SdrVertex;
class SdrModel;

// The key of an excused location: the ids of the global vertices it is made
// of, in a fixed order per kind, and for a swapped-out configuration the
// checksum of the two edges' neighbourhood.
struct SdrExcusedKey {
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    bool operator<(const SdrExcusedKey& o) const
    {
        return std::tie(a, b, c, d, e) < std::tie(o.a, o.b, o.c, o.d, o.e);
    }
};

// The five kinds of excused locations.
enum SdrExcusedKind {
    kExcusedPointInElement = 0,
    kExcusedTriangleEdge = 1,
    kExcusedEdgeEdge = 2,
    kExcusedSwappedOut = 3,
    kExcusedEdgeBreakPoint = 4,
    kExcusedKindCount = 5
};

class SdrModelPipelineState {
public:
    // ---- Flags of the pipeline (defaults as a new model has them) ----
    bool MergeBodyMesh = true;
    bool verifyInputModel = true;
    bool skipDefeaturing = false;
    bool validateFaceting = false;
    bool dumpFacetPoints = false;
    bool detectLayerFacets = false;
    bool refacetBodies = true;
    bool fatalError = false;
    bool facetThenStitch = false;
    // 0: the irregular union meshed the bodies; 1: faceted one by one; 2: not decided.
    int stitchMode = 2;
    bool SplPtsAllowed = true;
    bool ignoreIrregUnionErrors = true;
    bool useClassicStitching = false;
    bool ignoreContactErrors = false;
    bool ignoreMRLTooLarge = true;
    bool pinchNarrowTriangles = false;
    bool defeatureBodyMeshes = false;
    bool keepBodyMeshes = false;
    bool preservedEdgesOnly = false;

    // ---- Counters ----
    int unionBodyCount = 0;
    int facetedBodyCount = 0;
    int repairedFacePairCount = 0;
    int maxRipPasses = 8;
    int currentRipPass = 10;
    // The point-tree mode copied into new body meshes.
    int pointTreeMode = 0;

    // ---- Lengths ----
    // The model's defeature length; -1 when none is set.
    double defeatureLength = -1.0;

    // ---- Excused locations ----
    std::set<SdrExcusedKey> excused[kExcusedKindCount];
    void ClearExcusedLocations()
    {
        for (auto& s : excused)
            s.clear();
    }
    int CountExcusedLocations() const
    {
        int n = 0;
        for (const auto& s : excused)
            n += static_cast<int>(s.size());
        return n;
    }

    // ---- Model-mesh look-ups (the model this state belongs to) ----
    // The model vertex nearest to the position (no distance limit), or null
    // when the model mesh has no vertex.
    SdrVertex* FindGlobalVertexAt(double x, double y, double z) const;

    // ---- Model stages of the pipeline ----
    // Fan-mesh repair along protected edges (only with DoFixFanMesh present).
    bool FixFanMesh();
    // Detection of stacks of parallel layered facets.
    bool DetectLayerFacets();

    // ---- The edge stitcher (one conforming model mesh from the body meshes) ----
    // The entry: SdrFixEdges with its failures contained (texts and other
    // exceptions give false; error reporters pass through).
    bool MergeBodyMeshesAndCreateTheGlobalMesh();
    bool SdrFixEdges();
    // Repair of the body meshes before stitching. With eachBody, it is
    // called on every body in turn, right after the body's repair (or in
    // its place where the repair is skipped), while its mesh is at hand.
    bool RepairBodyMeshes(void (*eachBody)(SdrBody*) = nullptr);
    void SetKeepBodyMeshes(bool on) { keepBodyMeshes = on; }
    bool GetKeepBodyMeshes() const { return keepBodyMeshes; }

protected:
    SdrModelPipelineState() = default;
    ~SdrModelPipelineState() = default;
    SdrModelPipelineState(const SdrModelPipelineState&) = delete;
    SdrModelPipelineState& operator=(const SdrModelPipelineState&) = delete;
};
