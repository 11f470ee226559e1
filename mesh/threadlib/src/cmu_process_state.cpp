/*
 * Keeps the process-wide state in one function-local static, built on first use, and can return it
 * to its starting values.
 */
#include "threadlib/cmu_process_state.h"

#include "cmu_state.h"
#include "threadlib/cmu_error_reporter.h"

CmuProcessState::~CmuProcessState() { FreePending(); }

void CmuProcessState::FreePending()
{
    for (cmu_error_reporter* r : pending)
        delete r;
    // Dropping the deleted pointers lets the destructor run after a reset without deleting them
    // again.
    pending.clear();
}

CmuProcessState& CmuState()
{
    static CmuProcessState state;
    return state;
}

void ResetMeshUtilityState()
{
    CmuProcessState& s = CmuState();
    s.FreePending();
    s.moduleId = kCmuDefaultModuleId;
    s.lastPercent = -1;
    s.markerCount = 0;
    s.lastMarkerCpu = 0.0;
    s.messageStream = nullptr;
}
