/*
 * Answers the geometry side's questions about the open design, the preferences and the running
 * operation. The queries go through the hub pointer or the preferences singleton; where the hub or
 * its design is missing they give a fixed fallback instead of failing. Progress works differently:
 * the Create and Begin calls all end in MakeMonitor, which reopens one shared monitor, and
 * EndOperation closes it. A caller therefore holds a pointer into this object, never a monitor of
 * its own.
 */
#include "solidra/GeometryUIManager.h"

#include <utility>

#include "desktop/IDesign.h"
#include "desktop/IDesktop.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kDefaultTranslatorVersion = 8;
} // namespace

CGeometryUIManager::CGeometryUIManager(CSolidraManager* hub) : m_pManager(hub)
{
    // A null hub is asserted here, yet each method that uses m_pManager still tests it and has an
    // answer for null.
    TAV_ASSERT_TEXT(m_pManager, "m_pManager");
}

CGeometryUIManager::~CGeometryUIManager() = default;

// Returns 0 and leaves winner untouched when there is no hub, no design, or a design that is not
// an IEMDesign.
int CGeometryUIManager::GetOverlapOwner(int& winner, int partID1, int partID2)
{
    auto* design = m_pManager ? dynamic_cast<IEMDesign*>(m_pManager->GetDesign()) : nullptr;
    return design ? design->QueryOverlapOwner(winner, partID1, partID2) : 0;
}

// The values come from the single instance if there is exactly one, or from the design's own
// variables if there is none. With two or more instances no one set of values is right, so the
// call asserts and returns false.
bool CGeometryUIManager::GetVariableValues(VariableValues& values)
{
    IDesign* design = m_pManager ? m_pManager->GetDesign() : nullptr;
    if (!design)
        return false;
    const std::vector<IDesignInstance*> instances = design->GetDesignInstances();
    if (instances.size() == 1) {
        instances.front()->GetVariableValues(values);
        return true;
    }
    if (instances.empty()) {
        values.CopyVarValuesFrom(design->GetVariables());
        return true;
    }
    TAV_ASSERT_TEXT(false, "0");
    return false;
}

int CGeometryUIManager::GetServiceValue()
{
    IDesign* design = m_pManager ? m_pManager->GetDesign() : nullptr;
    IServiceObject* service = design ? design->GetService(kKernelTranslatorService) : nullptr;
    return service ? service->GetNumber() : kDefaultTranslatorVersion;
}

bool CGeometryUIManager::GetValidationCheckLevel(ValidationOptions& options)
{
    // Existence is tested before GetInstance is called; without preferences the caller's options
    // stay as they were.
    const bool exists = CSolidraPreferences::HasInstance();
    TAV_ASSERT_TEXT(exists, "pDefault");
    if (!exists)
        return false;
    options = CSolidraPreferences::GetInstance().GetValidationOptions();
    return true;
}

bool CGeometryUIManager::GetDesignSetting()
{
    IEMDesign* design = m_pManager ? m_pManager->GetEMDesign() : nullptr;
    return design && design->GetDesignSetting() != 0;
}

bool CGeometryUIManager::GetDisplayUVIsoline()
{
    return CSolidraPreferences::GetInstance().GetDisplayUVIsoline() == 1;
}

int CGeometryUIManager::GetVisualizeHistoryOperations()
{
    return CSolidraPreferences::GetInstance().GetVisualizeHistoryOperations();
}

bool CGeometryUIManager::GetNewPartsModelFlag()
{
    return m_pManager && m_pManager->GetNewPartsModelFlag();
}

bool CGeometryUIManager::GetProjectAndDesignNames(AString& project, AString& design)
{
    IDesign* d = m_pManager ? m_pManager->GetDesign() : nullptr;
    if (!d)
        return false;
    // The design name alone is enough for success. A design outside a project returns true and
    // leaves the project text as the caller passed it.
    design = d->GetName();
    if (IProject* p = d->GetProject())
        project = p->GetName();
    return true;
}

bool CGeometryUIManager::IsMode1() const
{
    return m_pManager && m_pManager->GetMode() == 1;
}

int CGeometryUIManager::GetModelLengthUnits() const
{
    return m_pManager ? m_pManager->GetModelLengthUnits() : Units::kMillimeter;
}

// Opens the shared monitor under the given title. The returned pointer stays the same from call to
// call, so a second call before EndOperation retitles the monitor an earlier caller still holds.
CProgressMonitor* CGeometryUIManager::MakeMonitor(std::wstring_view title, bool refreshEventsFilter)
{
    if (m_monitorOpen) {
        TAV_ASSERT_TEXT(false, "m_pProgressMonitor == NULL");
        // Monitors do not nest: the earlier one is closed.
        m_monitor.Close();
    }
    ISolidra* editor = m_pManager ? m_pManager->GetDesignContext() : nullptr;
    m_monitor.Open(editor ? editor->GetDesktop() : nullptr, title);
    m_monitor.SetRefreshEventsFilter(refreshEventsFilter);
    m_monitorOpen = true;
    return &m_monitor;
}

CProgressMonitor* CGeometryUIManager::CreateProgressMonitor()
{
    return CreateProgressMonitor2(false);
}

CProgressMonitor* CGeometryUIManager::CreateProgressMonitor2(bool refreshEventsFilter)
{
    return MakeMonitor(L"Solidra", refreshEventsFilter);
}

CProgressMonitor* CGeometryUIManager::BeginOperation(const AString& name, bool refreshEventsFilter)
{
    return MakeMonitor(name, refreshEventsFilter);
}

CProgressMonitor* CGeometryUIManager::BeginOperation(std::wstring_view name, bool refreshEventsFilter)
{
    return MakeMonitor(name, refreshEventsFilter);
}

void CGeometryUIManager::EndOperation()
{
    m_monitor.Close();
    // Clearing the flag lets the next MakeMonitor open without the nesting assertion.
    m_monitorOpen = false;
}
