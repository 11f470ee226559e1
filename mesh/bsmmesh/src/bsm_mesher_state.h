#pragma once
// Process-wide state of the initial mesher and of point insertion, returned
// to its start values by bsm::ResetProcessState.
#include <cstdint>
#include <optional>

namespace bsm {

struct MesherState {
    int32_t randomState = 18;     // the generator of deferred input points
    int32_t recoveryEdgeId = 0;   // ids of recovery edges
    bool toughEdgesNoted = false; // the tough-edge message was written once
    bool mapperMissingNoted = false;
    int multipleEdgeCalls = 0; // calls of the insertion of several points on an edge
    bool backgroundSkipNoted = false;
    std::optional<bool> useOldEdgeMeshing; // the environment switch, read once
    int edgeMeshConversions = 0;           // calls of the rectangle conversion
};

MesherState& Mesher();
// The interpreter of loops files back to its start state.
void ResetMacroState();

} // namespace bsm
