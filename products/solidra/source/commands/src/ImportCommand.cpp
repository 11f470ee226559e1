/*
 * Imports native geometry files as an undoable, scriptable command. CNativeBodyData holds the
 * import record and its command context: it fills gaps in a script argument, checks the record and
 * writes it back out as script arguments. CImportCmdEd takes its own clone of that data, so later
 * changes to the caller's record do not reach the command. DoIt then runs the kernel import
 * between paired begin and end calls, and styles and selects the new parts.
 */
#include "solidra/ImportCommand.h"

#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidrautils/EntityID.h"

// ---- CNativeBodyData ----

CNativeBodyData::CNativeBodyData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance)))),
      m_pParameters(std::make_unique<CNativeBodyParameters>(hub ? hub->GetGeometryManager() : nullptr, AString()))
{
}

CNativeBodyData::~CNativeBodyData() = default;

// With handMessages set, the script command is prepared whether or not the record is valid; the
// result depends on the parameters alone. DoIt passes false and skips that step.
bool CNativeBodyData::Validate(bool handMessages) const
{
    const bool valid = m_pParameters->Validate();
    if (handMessages && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return valid;
}

bool CNativeBodyData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    // A script may leave the file type, the stitch tolerance and the free
    // surfaces out: they keep the record's values.
    ScriptArgInfo completed = argument;
    if (completed.IsBlock()) {
        // The block is held by reference, so the defaults added below land in the completed copy
        // that GetData reads. The caller's argument stays as it was.
        io::CBlock& block = completed.GetBlock();
        if (!block.Find(L"FileType"))
            block.Add(L"FileType", CNativeBodyParameters::FileTypeToWord(m_pParameters->fileType));
        if (!block.Find(L"MaxStitchTol"))
            block.Add(L"MaxStitchTol", m_pParameters->maxStitchTol);
        if (!block.Find(L"ImportFreeSurfaces"))
            block.Add(L"ImportFreeSurfaces", m_pParameters->importFreeSurfaces);
    }
    AString problem;
    return ReportScriptArgumentProblem(completed.GetData(*m_pParameters, &problem), problem);
}

void CNativeBodyData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    arguments.push_back(ScriptArgInfo::FromObject(*m_pParameters));
}

// The new object first gets a context and parameters of its own, then both are overwritten by
// value, so the two records share only the manager pointer.
std::unique_ptr<CNativeBodyData> CNativeBodyData::Clone() const
{
    auto clone = std::make_unique<CNativeBodyData>(m_pManager);
    *clone->m_pCommandContext = *m_pCommandContext;
    clone->m_pParameters->AssignFrom(*m_pParameters);
    return clone;
}

// ---- CImportCmdEd ----

CImportCmdEd::CImportCmdEd(const CNativeBodyData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone())
{
}

CImportCmdEd::~CImportCmdEd() = default;

bool CImportCmdEd::DoIt()
{
    if (!m_pManager || !m_pData->Validate(false))
        return false;
    CSolidraManager& hub = *m_pManager;
    CGeometryManager* geometry = hub.GetGeometryManager();
    CGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    if (!operations)
        return false;
    // The undo command and the old selection are registered before the import changes the model
    // and before the new parts are added to the selection.
    hub.SetUndoCommand(this);
    hub.GetDataManager()->RecordOldSelection(this);
    CProgressMonitor* monitor = hub.GetUIManager()->BeginOperation(GetScriptCommand(), false);
    geometry->StartOperation(monitor, true);
    std::vector<IPart*> parts;
    std::vector<int> systems;
    CSolidraIDMap idMap;
    const bool done = operations->ImportNativeBodies(m_pData->GetParameters(), parts, systems, &idMap, false);
    const double transparency = CSolidraPreferences::GetInstance().GetTransparency();
    // The loop runs over whatever parts came back, even when the import reported failure. Both
    // operations are still closed afterwards, the geometry one first, since it was started last
    // with the UI's monitor.
    for (IPart* made : parts) {
        if (auto* part = dynamic_cast<CPart*>(made))
            part->SetTransparency(transparency);
        // The ID object lives for one pass of the loop only, so a clone is handed to the
        // selection.
        CBodyEntityID selected(made->GetID());
        AddNewSelection(GetEditor(), selected.Clone());
    }
    geometry->EndOperation();
    hub.GetUIManager()->EndOperation();
    return done;
}

void CImportCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    m_pData->GetScriptArguments(arguments);
}
