#pragma once
// CGeometryUIManager: the object through which the geometry core and the
// kernel call back into the user interface of one design (the owner that the
// hub gives the geometry manager): which part takes the overlap of two
// parts, the current variable values, the model's length unit, display
// preferences, the default validation options, the project and design names
// and whether new parts are non-model parts. It also owns the progress
// monitor of the running geometry operation: BeginOperation makes it (in
// the desktop's progress window, titled with the operation), the geometry
// manager's brackets take it, EndOperation deletes it. Monitors do not nest:
// beginning while one is open is an internal error (assertion
// "m_pProgressMonitor == NULL"); the earlier monitor is closed then, so it
// neither leaks nor stays in the progress window. One monitor object serves
// every operation in turn (opened, closed, opened again), so a command's
// monitors cost no allocation.

#include <string_view>

#include "geometrycore/GeometryManagerOwner.h"
#include "solidra/EditorServices.h"
#include "ventari/ProgressMonitor.h"

class CSolidraManager;

class CGeometryUIManager : public IGeometryUIManager, public IGeometryUIOperations {
public:
    explicit CGeometryUIManager(CSolidraManager* hub);
    ~CGeometryUIManager() override;
    CGeometryUIManager(const CGeometryUIManager&) = delete;
    CGeometryUIManager& operator=(const CGeometryUIManager&) = delete;

    // ---- what the geometry core asks ----
    int GetOverlapOwner(int& winner, int partID1, int partID2) override;
    bool GetVariableValues(VariableValues& values) override;
    int GetServiceValue() override;
    bool GetValidationCheckLevel(ValidationOptions& options) override;
    bool GetDesignSetting() override;
    bool GetDisplayUVIsoline() override;
    int GetVisualizeHistoryOperations() override;
    bool GetNewPartsModelFlag() override;
    bool GetProjectAndDesignNames(AString& project, AString& design) override;
    bool IsMode1() const;
    int GetModelLengthUnits() const;

    // ---- progress of the running operation ----
    // A monitor titled "Solidra" (no refresh filter set).
    CProgressMonitor* CreateProgressMonitor();
    // The same with the refresh-events filter.
    CProgressMonitor* CreateProgressMonitor2(bool refreshEventsFilter);
    // A monitor titled with the operation's name (also the editor hooks' bracket).
    CProgressMonitor* BeginOperation(const AString& name, bool refreshEventsFilter) override;
    // The same for a name held as a view (a command's fixed script name) or a literal.
    CProgressMonitor* BeginOperation(std::wstring_view name, bool refreshEventsFilter);
    CProgressMonitor* BeginOperation(const wchar_t* name, bool refreshEventsFilter)
    {
        return BeginOperation(std::wstring_view(name), refreshEventsFilter);
    }
    // Deletes the monitor (nothing when none is open).
    void EndOperation();
    CProgressMonitor* GetProgressMonitor() { return m_monitorOpen ? &m_monitor : nullptr; }

    // The editor hooks' end of the bracket.
    void EndOperation(IProgressMonitor*) override { EndOperation(); }

private:
    CProgressMonitor* MakeMonitor(std::wstring_view title, bool refreshEventsFilter);

    CSolidraManager* m_pManager;
    CProgressMonitor m_monitor;
    bool m_monitorOpen = false;
};
