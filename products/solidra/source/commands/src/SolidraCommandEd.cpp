/*
 * Couples a command with the geometry data it works from, and creates primitive parts from that
 * data. The data supplies the context for the base class and the script arguments, and
 * CPrimitiveCommandEd::DoIt turns it into one part, applies the attributes and selects the result.
 */
#include "solidra/SolidraCommandEd.h"

#include <memory>
#include <utility>

#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

// Works on a clone, so later changes to the caller's data do not reach the command.
CSolidraCommandEd::CSolidraCommandEd(CSolidraManager* hub, const CGeometryData& data)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone())
{
}

// Takes over the data, which must not be null. The base is initialised before the member, so the
// context is read before the pointer is moved away.
CSolidraCommandEd::CSolidraCommandEd(CSolidraManager* hub, std::unique_ptr<CGeometryData> data)
    : CSolidraCommandBase(hub, data->GetContext()), m_pData(std::move(data))
{
}

CSolidraCommandEd::~CSolidraCommandEd() = default;

void CSolidraCommandEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    m_pData->GetScriptArguments(arguments);
}

bool CPrimitiveCommandEd::DoIt()
{
    CGeometryData& data = *m_pData;
    // The mark is used up by one run: a caller's earlier validation spares this run the check, and
    // the next run validates again.
    const bool validated = std::exchange(m_recordValidated, false);
    if (!validated && !data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    hub.SetUndoCommand(this);
    hub.GetDataManager()->RecordOldSelection(this);
    // A fixed script name titles the monitor without a copy.
    const std::wstring_view fixedName = GetFixedScriptCommand();
    CProgressMonitor* monitor = fixedName.empty() ? hub.GetUIManager()->BeginOperation(GetScriptCommand(), false)
                                                  : hub.GetUIManager()->BeginOperation(fixedName, false);
    CGeometryManager* manager = hub.GetGeometryManager();
    manager->StartOperation(monitor, true);
    const bool savedFlag = hub.GetNewPartsModelFlag();
    // The hub's flag is only ever raised here. Data for a model part leaves it as it stands, and
    // the saved value is put back after CreatePart.
    if (data.HasPartAttributes() && (data.GetPartFlags() & CPartAttributes::kNonModel))
        hub.SetNewPartsModelFlag(true);
    CGeomOperationsManager& operations = *manager->GetGeomOperationsManager();
    if (data.HasPartAttributes())
        operations.SetNameForNextPart(data.GetPartName());
    // Whatever way CreatePart leaves, no later part takes the name.
    const std::unique_ptr<CGeomOperationsManager, void (*)(CGeomOperationsManager*)> nameTaken(
        &operations, [](CGeomOperationsManager* o) { o->TakeNameForNextPart(); });
    IPart* made = CreatePart(operations);
    hub.SetNewPartsModelFlag(savedFlag);
    auto* part = dynamic_cast<CPart*>(made);
    if (part && data.HasPartAttributes()) {
        const CPart::NotificationBatch once(*part);
        part->SetName(data.GetPartName());
        // Colour parts outside the range are cut to it: 300 becomes 255 and -5 becomes 0.
        part->SetColor(std::clamp(data.GetRed(), 0, 255), std::clamp(data.GetGreen(), 0, 255),
                       std::clamp(data.GetBlue(), 0, 255));
        part->SetFlags(data.GetPartFlags());
        part->SetMaterialValue(data.GetMaterialValue());
        part->SetTransparency(data.GetTransparency());
        part->SetPartCoordinateSystemID(data.GetCoordinateSystemID());
        part->SetSolveInside(data.GetSolveInside());
    }
    manager->EndOperation();
    hub.GetUIManager()->EndOperation();
    if (made && made->GetCurrentBody()) {
        CBodyEntityID selected(made->GetID());
        AddNewSelection(GetEditor(), selected.Clone());
    } else {
        AddNewSelection(GetEditor(), nullptr);
    }
    // A part without a body still counts as success, although the selection step above then passes
    // null.
    return made != nullptr;
}
