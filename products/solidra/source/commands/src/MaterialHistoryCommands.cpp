/*
 * Implements three commands on the selected parts: one sets material and solve-inside, one
 * generates a history, one purges it. Each DoIt validates its data object first and returns false
 * before touching geometry if that fails. The work then runs as a lambda inside
 * RunInGeometryOperation, which hands it the operations manager. The purge command also carries
 * the working coordinate system across undo and redo, since its steps pair up with what DoIt kept.
 */
#include "solidra/MaterialHistoryCommands.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraCommand.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
constexpr int kSolveInsideOnMessage = 247;
constexpr int kSolveInsideOffMessage = 251;
constexpr int kPartAttributesGroup = 120002;
const wchar_t* const kUseCurrentCSKey = L"UseCurrentCS";

// The selected parts that still exist, in selection order.
std::vector<IPart*> ExistingSelectedParts(const CGeometryData& data)
{
    // Null entries are removed here, so the loops below can dereference each pointer unchecked.
    std::vector<IPart*> parts;
    data.GetSelectedParts(parts);
    std::erase(parts, nullptr);
    return parts;
}
} // namespace

// ---- AssignMaterial ----

CMaterialAssignmentData::CMaterialAssignmentData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CGeometryData(hub, instance, true, true, true)
{
}

std::unique_ptr<CGeometryData> CMaterialAssignmentData::NewInstance() const
{
    return std::make_unique<CMaterialAssignmentData>(m_pManager, GetDesignEditorInstance());
}

bool CAssignMaterialCommand::DoIt()
{
    if (!m_pData->ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    RunInGeometryOperation(hub, *this, GetScriptCommand(), [&](CGeomOperationsManager&) {
        // Both values are read once before the loop, so all parts get the same pair.
        const Value material = m_pData->GetMaterialValue();
        const bool solveInside = m_pData->GetSolveInside();
        for (IPart* selected : ExistingSelectedParts(*m_pData)) {
            // The setters belong to CPart, so a selected part of another type is passed over
            // without a message.
            auto* part = dynamic_cast<CPart*>(selected);
            if (!part)
                continue;
            part->SetMaterialValue(material);
            // The material has already been set at this point; only the flag change and its
            // message are skipped. With solveInside true and three parts whose flags are on, off
            // and on, one message is posted, for the second part.
            if (part->GetSolveInside() == solveInside)
                continue;
            part->SetSolveInside(solveInside);
            TarvexMessage message(kMessageInfo, kGeometryMessageCatalog,
                                  solveInside ? kSolveInsideOnMessage : kSolveInsideOffMessage, kPartAttributesGroup);
            message.AddArg(part->GetName());
            SetMessageActionEntityID(message, part->GetID());
            if (IMessageManager* messages = GetDesktopMessageManager())
                messages->AddMessage(message);
        }
        return true;
    });
    return true;
}

// ---- GenerateHistory ----

CGenerateHistoryData::CGenerateHistoryData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, false, false)
{
    InitPartAttributes();
}

io::ReadError CGenerateHistoryData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    error += CSelectionsData::DoDataExchange(block, reading);
    // A missing key adds no error on reading, and the flag is set outright rather than left at the
    // value the object held. Writing takes the other branch and exchanges the key.
    if (reading && !block.Has(kUseCurrentCSKey))
        m_useCurrentCS = false; // recorded before the key existed: the global system
    else
        error += io::DoDataExchange(block, reading, kUseCurrentCSKey, m_useCurrentCS);
    return error;
}

std::unique_ptr<CGeometryData> CGenerateHistoryData::NewInstance() const
{
    auto copy = std::make_unique<CGenerateHistoryData>(m_pManager, GetDesignEditorInstance());
    // The two options are copied by hand because the constructor takes only the manager and the
    // instance; a new option field needs a line here too.
    copy->m_deleteSourcePart = m_deleteSourcePart;
    copy->m_useCurrentCS = m_useCurrentCS;
    return copy;
}

bool CGenerateHistoryCmdEd::DoIt()
{
    if (!m_pData->ValidatePartAttributes(false, true))
        return false;
    const auto& data = static_cast<const CGenerateHistoryData&>(*m_pData);
    CSolidraManager& hub = *m_pManager;
    // Declared outside the lambda because the return value of DoIt depends on it after the
    // operation has ended.
    int rebuilt = 0;
    RunInGeometryOperation(
        hub, *this, GetScriptCommand(),
        [&](CGeomOperationsManager& operations) {
            for (IPart* part : ExistingSelectedParts(data)) {
                // The face, edge and vertex IDs of the source part mapped to the new part's.
                CSolidraIDMap map;
                IPart* made =
                    operations.GenerateHistory(part->GetID(), data.GetDeleteSourcePart(), data.GetUseCurrentCS(), &map);
                // A part counts as rebuilt only if the new part has a current body, so a result
                // without one is neither selected nor counted.
                if (!made || !made->GetCurrentBody())
                    continue;
                CBodyEntityID entity(made->GetID());
                // The entity is a local of this iteration, so the selection is given a clone of
                // it.
                AddNewSelection(GetEditor(), entity.Clone());
                ++rebuilt;
            }
            if (rebuilt == 0)
                AddNewSelection(GetEditor(), nullptr);
            return rebuilt > 0;
        },
        false);
    return rebuilt > 0;
}

// ---- PurgeHistory ----

bool CPurgeHistoryCmdEd::DoIt()
{
    if (!m_pData->ValidatePartAttributes(false, true))
        return false;
    // The flag tells the two kept states apart: false before the purge, true after it. This call
    // must stay ahead of the operation, or undo would restore the later state.
    m_workingCS.Keep(m_pManager, false);
    RunInGeometryOperation(*m_pManager, *this, GetScriptCommand(), [&](CGeomOperationsManager& operations) {
        std::vector<int> ids;
        for (IPart* part : ExistingSelectedParts(*m_pData))
            ids.push_back(part->GetID());
        // The IDs are gathered first so that all parts are purged in a single call.
        operations.PurgeHistory(ids);
        return true;
    });
    m_workingCS.Keep(m_pManager, true);
    return true;
}

void CPurgeHistoryCmdEd::UndoIt()
{
    // The base class undoes its part first, then the coordinate system kept before the purge is
    // put back. RedoIt mirrors this with the state kept afterwards.
    CSolidraCommandEd::UndoIt();
    m_workingCS.Restore(m_pManager, false);
}

void CPurgeHistoryCmdEd::RedoIt()
{
    CSolidraCommandEd::RedoIt();
    m_workingCS.Restore(m_pManager, true);
}
