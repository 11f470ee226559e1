/*
 * Implements two commands and the records they carry: one sets the model's validation options, the
 * other updates the kernel version of chosen history operations. A record can be read from or
 * written to a script block by DoDataExchange, and each command holds its own clone of the record
 * it is given. DoIt checks that clone with IsValid(false) before it opens a geometry operation, so
 * a refused record leaves the model alone. GetScriptArguments replaces the caller's list with one
 * argument, the whole record as an object.
 */
#include "solidra/ValidationUpgradeCommands.h"

#include <algorithm>

#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/KeyWords.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraCommand.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraManager.h"

// ---- SetModelValidationSettings ----

CValidationOptionsData::CValidationOptionsData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

// The context is held by a unique_ptr, so the copy builds its own from the other's, while the hub
// pointer is shared. The validity flag is copied too, so a copy of a refused record is refused as
// well.
CValidationOptionsData::CValidationOptionsData(const CValidationOptionsData& other)
    : io::CStreamio_block_object(other), m_isValid(other.m_isValid), m_options(other.m_options), m_pManager(other.m_pManager),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

AString CValidationOptionsData::GetBlockName() const
{
    return kCmdValidationOptions;
}

io::ReadError CValidationOptionsData::DoDataExchange(io::CBlock& block, bool reading)
{
    const io::ReadError error = m_options.DoDataExchange(block, reading);
    // A level that is none of the four leaves a record that must not run.
    if (reading && error != io::kNoError)
        m_isValid = false;
    return error;
}

// With notify set and a hub present, this also prepares the script command; the answer is
// m_isValid either way. DoIt passes false and so only asks.
bool CValidationOptionsData::IsValid(bool notify) const
{
    if (notify && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return m_isValid;
}

CValidationOptionsCmdEd::CValidationOptionsCmdEd(const CValidationOptionsData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CValidationOptionsCmdEd::DoIt()
{
    if (!m_pData->IsValid(false))
        return false;
    CSolidraManager& hub = *m_pManager;
    RunInGeometryOperation(hub, *this, GetScriptCommand(), [&](CGeomOperationsManager&) {
        hub.GetGeometryManager()->SetValidationOptions(m_pData->GetOptions());
        return true;
    });
    return true;
}

void CValidationOptionsCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    arguments.push_back(ScriptArgInfo::FromObject(*m_pData));
}

// ---- UpgradeVersion ----

CUpgradeVersionData::CUpgradeVersionData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : m_pManager(hub), m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, instance)))
{
}

std::unique_ptr<CUpgradeVersionData> CUpgradeVersionData::NewInstance() const
{
    return std::make_unique<CUpgradeVersionData>(m_pManager, m_pCommandContext->GetDesignEditorInstance());
}

// NewInstance makes a fresh context for the same hub and editor instance but does not carry the
// part operations over, so they are copied separately.
std::unique_ptr<CUpgradeVersionData> CUpgradeVersionData::Clone() const
{
    std::unique_ptr<CUpgradeVersionData> clone = NewInstance();
    clone->m_partOperations = m_partOperations;
    return clone;
}

void CUpgradeVersionData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments)
{
    arguments.clear();
    arguments.push_back(ScriptArgInfo::FromObject(*this));
}

// Only an empty map is refused. A part listed without operations passes, and DoIt then finds
// nothing to update in it.
bool CUpgradeVersionData::IsValid(bool) const
{
    return !m_partOperations.empty();
}

io::ReadError CUpgradeVersionData::DoDataExchange(io::CBlock& block, bool reading)
{
    if (!reading) {
        WritePartOperations(m_pManager, m_partOperations, block);
        return io::kNoError;
    }
    // A part whose indices all name nothing still counts.
    return ReadPartOperations(
        m_pManager, block, true, [&](IHistoryPart& part) { AddPart(part.GetID()); },
        [&](IHistoryPart& part, int operationID) { AddOperation(part.GetID(), operationID); });
}

CUpgradeVersionCmdEd::CUpgradeVersionCmdEd(const CUpgradeVersionData& data)
    : CSolidraCommandBase(data.GetManager(), data.GetContext()), m_pData(data.Clone())
{
}

bool CUpgradeVersionCmdEd::DoIt()
{
    CSolidraManager& hub = *m_pManager;
    CGeometryManager* manager = hub.GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    if (!m_pData->IsValid(false) || !operations)
        return false;
    hub.SetUndoCommand(this);
    // The UI operation starts first because it supplies the monitor for the geometry operation,
    // and the two end in reverse order. There is no return between here and their ends; keep it
    // so, or they would stay open.
    CProgressMonitor* monitor = hub.GetUIManager()->BeginOperation(GetScriptCommand(), false);
    manager->StartOperation(monitor, true);
    bool changed = false;
    for (const auto& [partID, operationIDs] : m_pData->GetPartOperations()) {
        // A part that is not found is passed over, and the others are still handled.
        IHistoryPart* part = FindTopLevelOrOperandPart(&hub, partID);
        if (!part)
            continue;
        // Walks the part's history rather than the listed IDs, so an ID that is not in it is
        // ignored. UpdateKernelVersion stands left of the || so that it runs for each listed
        // operation: with 3 and 5 listed, a true from 3 would otherwise keep 5 from being updated.
        for (CGeometryDependencyObject* operation : part->GetOperationList())
            if (std::find(operationIDs.begin(), operationIDs.end(), int(operation->GetID())) != operationIDs.end())
                changed = operation->UpdateKernelVersion(false) || changed;
    }
    // Done once after all parts, while the geometry operation is still open, and left out when no
    // operation reported a change.
    if (changed)
        operations->UpdateAllDerivedData(manager->GetMainInstance(), true);
    manager->EndOperation();
    hub.GetUIManager()->EndOperation();
    return true;
}

void CUpgradeVersionCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    m_pData->GetScriptArguments(arguments);
}
