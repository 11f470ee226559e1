#pragma once
// The process-wide state of the surface-mesh library and its reset.
//
// A surface mesh is used by one thread at a time and the library keeps a few
// items for the whole process without locks:
// - the tolerances of bsm_tolerance.h (MinD, the zero tolerance, the model
//   size, the MinD-fixed flag, the manufacturing tolerance);
// - the id counters of bsm_ids.h;
// - the switches read from the environment (below), read once: on first use
//   after the start of the process or after a reset;
// - a few diagnostic counters (octree insertions and removals that failed,
//   swap tests, triangle-segment intersections);
// - the state of the mesh utilities (cmu_process_state.h).
//
// bsm::ResetProcessState returns all of them to their start values. A host
// that runs several independent meshing jobs in one process calls it between
// jobs; tests call it before each test. No mesh may be alive across a reset
// whose ids or tolerances it still relies on.

namespace bsm {

// Environment switches of the mesh core: set when the variable is defined,
// whatever its value.
struct EnvironmentSwitches {
    bool protectTrueMidPtMapEdgeFromSwap = false; // ProtectTrueMidPtMapEdgeFromSwap
    bool dieOnTrueMidPtMapEdgeSwap = false;       // DieOnTrueMidPtMapEdgeSwap
    bool printVizavuMeshStats = false;            // PrintVizavuMeshStats
};

// The switches, read from the environment on first use.
const EnvironmentSwitches& Switches();

// Diagnostic counters of the mesh core.
struct ProcessCounters {
    long treeInsertFailures = 0; // points the octree refused on issue
    long treeRemovals = 0;       // points taken out of the octree
    long treeRebuildFailures = 0; // points the octree refused on a rebuild
    long swapTests = 0;
    long triangleSegmentCalls = 0;
};
ProcessCounters& Counters();

// Start values of the tolerances and of the id counters.
void ResetTolerances();
void ResetIdCounters();

// Everything above, and the mesh utilities' state.
void ResetProcessState();

} // namespace bsm
