#include "bsmmesh/bsm_process_state.h"

#include <cstdlib>
#include <optional>

#include "threadlib/cmu_process_state.h"

namespace bsm {

namespace {

struct CoreState {
    std::optional<EnvironmentSwitches> switches;
    ProcessCounters counters;
};

CoreState& State()
{
    static CoreState state;
    return state;
}

bool Defined(const char* name) { return std::getenv(name) != nullptr; }

} // namespace

const EnvironmentSwitches& Switches()
{
    std::optional<EnvironmentSwitches>& s = State().switches;
    if (!s) {
        EnvironmentSwitches read;
        read.protectTrueMidPtMapEdgeFromSwap = Defined("ProtectTrueMidPtMapEdgeFromSwap");
        read.dieOnTrueMidPtMapEdgeSwap = Defined("DieOnTrueMidPtMapEdgeSwap");
        read.printVizavuMeshStats = Defined("PrintVizavuMeshStats");
        s = read;
    }
    return *s;
}

ProcessCounters& Counters() { return State().counters; }

void ResetProcessState()
{
    ResetTolerances();
    ResetIdCounters();
    State().switches.reset();
    State().counters = ProcessCounters();
    ResetMeshUtilityState();
}

} // namespace bsm
