/*
 * Keeps the library's process-wide switches, counters and verification state in one function-local
 * static object. The accessors return references into it, and the environment is read on the first
 * call to Switches. ResetProcessState puts all of it back to its starting values, together with
 * state held by other modules.
 */
#include "bsmmesh/bsm_process_state.h"

#include <cstdlib>
#include <optional>

#include "bsmmesh/bsm_facet_loops.h"
#include "threadlib/cmu_process_state.h"

namespace bsm {

namespace {

struct CoreState {
    std::optional<EnvironmentSwitches> switches;
    ProcessCounters counters;
    VerifyState verify;
    ~CoreState()
    {
        if (verify.macro)
            std::fclose(verify.macro);
    }
};

CoreState& State()
{
    static CoreState state;
    return state;
}

// Only the presence of the variable matters, so a value of 0 also turns the switch on.
bool Defined(const char* name) { return std::getenv(name) != nullptr; }

} // namespace

const EnvironmentSwitches& Switches()
{
    // The values are cached until ResetProcessState empties the optional; a reference obtained
    // earlier must not be used after that.
    std::optional<EnvironmentSwitches>& s = State().switches;
    if (!s) {
        EnvironmentSwitches read;
        read.protectTrueMidPtMapEdgeFromSwap = Defined("ProtectTrueMidPtMapEdgeFromSwap");
        read.dieOnTrueMidPtMapEdgeSwap = Defined("DieOnTrueMidPtMapEdgeSwap");
        read.printVizavuMeshStats = Defined("PrintVizavuMeshStats");
        read.generateErrorMacro = Defined("GenerateErrorMacro");
        read.noMinDInPtsFile = Defined("NO_MIND_IN_PTS_FILE");
        read.noScaleFactorInPtsFile = Defined("NO_SCALE_FACTOR_IN_PTS_FILE");
        s = read;
    }
    return *s;
}

ProcessCounters& Counters() { return State().counters; }

VerifyState& Verification() { return State().verify; }

void ResetProcessState()
{
    ResetTolerances();
    ResetIdCounters();
    State().switches.reset();
    State().counters = ProcessCounters();
    // The file has to be closed before the assignment below overwrites its only handle here.
    if (State().verify.macro)
        std::fclose(State().verify.macro);
    State().verify = VerifyState();
    ResetMeshUtilityState();
    FreeLoopCollectionStack(); // the calling thread's spare loop nodes
}

} // namespace bsm
