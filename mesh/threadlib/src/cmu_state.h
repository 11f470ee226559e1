#pragma once
// The record behind cmu_process_state.h, shared by the units of the mesh
// utilities that keep process-wide state.
#include <atomic>
#include <cstdio>
#include <vector>

#include "threadlib/cmu_error_reporter.h"

struct CmuProcessState {
    int moduleId = kCmuDefaultModuleId;
    // The pending-error list owns its reporters.
    std::vector<cmu_error_reporter*> pending;
    int lastPercent = -1;
    int markerCount = 0;
    double lastMarkerCpu = 0.0;
    // Where the protocol lines go instead of the standard streams (null: there).
    std::atomic<FILE*> messageStream{nullptr};

    CmuProcessState() = default;
    CmuProcessState(const CmuProcessState&) = delete;
    CmuProcessState& operator=(const CmuProcessState&) = delete;
    ~CmuProcessState();
    void FreePending();
};

// The one record of the process.
CmuProcessState& CmuState();
