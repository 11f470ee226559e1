#pragma once
// The user interface's one question to the geometry core: the command name
// of an operation type. One adapter exists per process, shared by every
// geometry manager and counted by them.
#include "halvane/AString.h"

class CGeometryManager;

class IGeometryManagerForUI {
public:
    virtual ~IGeometryManagerForUI() = default;
    // The command name of the operation type (for example "CreateBox" for 0).
    virtual AString GetCommandName(int operationType) const = 0;
};

class CGeometryManagerForUI : public IGeometryManagerForUI {
public:
    AString GetCommandName(int operationType) const override;
    CGeometryManager* GetCreator() const { return m_manager; }

    // The process-wide adapter, created for `manager` on first use.
    static CGeometryManagerForUI* Acquire(CGeometryManager* manager);
    // Drops one use; the last one destroys the adapter.
    static void Release();
    static int GetUseCount();

private:
    explicit CGeometryManagerForUI(CGeometryManager* manager) : m_manager(manager) {}
    CGeometryManager* m_manager;
};
