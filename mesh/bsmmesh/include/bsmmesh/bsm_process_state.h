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
// - the state of mesh verification (its counters and error macro file);
// - the state of the mesh utilities (cmu_process_state.h);
// - the calling thread's spare facet-loop nodes (bsm_facet_loops.h).
//
// bsm::ResetProcessState returns all of them to their start values. A host
// that runs several independent meshing jobs in one process calls it between
// jobs; tests call it before each test. No mesh may be alive across a reset
// whose ids or tolerances it still relies on.

#include <cstdio>

namespace bsm {

// Environment switches of the mesh core: set when the variable is defined,
// whatever its value.
struct EnvironmentSwitches {
    bool protectTrueMidPtMapEdgeFromSwap = false; // ProtectTrueMidPtMapEdgeFromSwap
    bool dieOnTrueMidPtMapEdgeSwap = false;       // DieOnTrueMidPtMapEdgeSwap
    bool printVizavuMeshStats = false;            // PrintVizavuMeshStats
    bool generateErrorMacro = false;              // GenerateErrorMacro
    bool noMinDInPtsFile = false;                 // NO_MIND_IN_PTS_FILE
    bool noScaleFactorInPtsFile = false;          // NO_SCALE_FACTOR_IN_PTS_FILE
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

// State of mesh verification: the last verbosity asked for, the number of
// verifications, the message counters that limit the log, and the error
// macro file with its polyline counter (opened on first use, closed by the
// reset).
struct VerifyState {
    int verbosity = 2;
    long calls = 0;
    int containsMessages = 0;
    int crossingMessages = 0;
    FILE* macro = nullptr;
    int polylines = 0;
};
VerifyState& Verification();

// Start values of the tolerances and of the id counters.
void ResetTolerances();
void ResetIdCounters();

// Everything above, and the mesh utilities' state.
void ResetProcessState();

} // namespace bsm
