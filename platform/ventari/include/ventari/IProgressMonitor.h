#pragma once
// IProgressMonitor: the host's progress reporting and abort request for a
// long operation (the geometry manager's operation brackets, the mesh's
// refinement and generation). Every operation has a default that does
// nothing, so a monitor overrides only what it shows.
#include "halvane/AString.h"

class IProgressMonitor {
public:
    virtual ~IProgressMonitor() = default;
    virtual void SetMajorMessage(const AString& text) {}
    virtual void SetMinorMessage(const AString& text) {}
    virtual void SetProgress(int percent) {}
    virtual bool IsAbortRequested() { return false; }
    // True when the user asked to stop; the mesh operations ask between steps.
    virtual bool CheckForAbort() { return IsAbortRequested(); }
};
