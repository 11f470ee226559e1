// The hub's runners of commands for callers with plain arguments, and its
// checks after host commands.
#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/CommandInfo.h"
#include "halvane/Message.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/ValidationUpgradeCommands.h"

namespace {
constexpr int kSolveInsideRunnerGroup = 120002;
// By the kind of the host command's info: the messages of a flag turned on and off.
struct SolveInsideMessages {
    int infoKind;
    int turnedOn;
    int turnedOff;
};
constexpr SolveInsideMessages kSolveInsideByInfo[] = {{1, 198, 250}, {25, 248, 252}, {22, 249, 253}};
} // namespace

bool CSolidraManager::SetValidationOptions(const ValidationOptions& options)
{
    CValidationOptionsData data(this);
    data.SetOptions(options);
    if (!data.IsValid(true))
        return false;
    return RunCommand(new CValidationOptionsCmdEd(data, this));
}

bool CSolidraManager::DeletePartsAndCoordinateSystems(const std::vector<int>& partIDs, const std::vector<int>& csIDs,
                                                      TarvexCommand& command)
{
    CGeometryManager* manager = GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    if (!operations)
        return false;
    SetUndoCommand(&command);
    GetDataManager()->RecordOldSelection(&command);
    manager->StartOperation(GetUIManager()->CreateProgressMonitor2(false), true);
    bool all = true;
    for (int id : partIDs)
        if (operations->GetPart(id, false))
            all = operations->DeletePart(id) && all;
    for (int id : csIDs)
        if (operations->GetCoordinateSystem(id))
            all = operations->DeleteCoordinateSystem(id) && all;
    manager->EndOperation();
    GetUIManager()->EndOperation();
    command.AddNewSelection(GetEditor(), nullptr);
    return all;
}

bool CSolidraManager::OnDesignUpdate(TarvexCommand& command)
{
    UpdateSolveInside(command);
    return true;
}

void CSolidraManager::UpdateSolveInside(TarvexCommand& command)
{
    const SolveInsideMessages* messages = nullptr;
    for (const SolveInsideMessages& kind : kSolveInsideByInfo)
        if (command.GetInfo(kind.infoKind)) {
            messages = &kind;
            break;
        }
    CGeometryManager* manager = GetGeometryManager();
    ISolveInsideAdvisor* advisor = GetSolveInsideRule();
    IProject* project = m_pDesign ? m_pDesign->GetProject() : nullptr;
    IMaterialDatabase* materials = project ? project->GetMaterialDatabase() : nullptr;
    if (!messages || !manager || !advisor || !materials)
        return;
    SetUndoCommand(&command);
    manager->StartOperation(nullptr, true);
    std::vector<IPart*> parts;
    manager->GetGeomOperationsManager()->GetParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        if (!part || !part->IsModel() || part->GetMaterialName().empty())
            continue;
        const AString material = part->GetMaterialName();
        if (!materials->FindMaterial(material) || advisor->CheckSolveInside(material, part->GetSolveInside(), m_pDesign))
            continue;
        const bool solveInside = advisor->GetDefaultSolveInside(material);
        part->SetSolveInside(solveInside);
        TarvexMessage message(kMessageInfo, kGeometryMessageCatalog,
                              solveInside ? messages->turnedOn : messages->turnedOff, kSolveInsideRunnerGroup);
        message.AddArg(part->GetName());
        SetMessageActionEntityID(message, part->GetID());
        if (IMessageManager* desktop = GetDesktopMessageManager())
            desktop->AddMessage(message);
    }
    manager->EndOperation();
    SetUndoCommand(nullptr);
}
