#include "solidra/RepairCommandBuilder.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/DetachCommands.h"
#include "solidra/HealingCommands.h"
#include "solidra/SelectionCommandBuilder.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/ThickenDefeatureCommands.h"
#include "solidra/WrapSheetCommand.h"
#include "solidrautils/EntityID.h"

namespace {
constexpr int kGroupThicken = 120089;

// One message of catalog 7 naming the parts, which are also its actions.
void PostNamingParts(int id, int severity, const AString& names, const std::vector<int>& parts)
{
    TarvexMessage message(severity, kGeometryMessageCatalog, id, kGroupThicken);
    message.AddArg(names);
    SetMessageActionEntityIDs(message, parts);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}
} // namespace

template <class Command, class Data>
void CRepairCommandBuilder::Run(Data& data, bool validate)
{
    if (validate && !data.ValidatePartAttributes(true, true))
        return; // the record has said why
    IDesign* design = m_hub.GetDesign();
    // Made immediately before it is handed over: it points the undo manager at itself.
    if (!design || !design->ExecuteCommand(new Command(data, &m_hub)))
        m_hub.ReportCommandFailure();
}

void CRepairCommandBuilder::ExecuteThickenSheet(const Value& thickness, bool bothSides)
{
    std::vector<AString> sheets;
    AString others;
    std::vector<int> otherIDs;
    for (int id : m_hub.GetDataManager()->m_SelectedParts) {
        IHistoryPart* part = m_hub.GetPart(id);
        IBody* body = part ? part->GetCurrentBody() : nullptr;
        if (!body || id == m_hub.GetRegionPartID())
            continue;
        if (body->GetKind() == IBody::kSheet) {
            sheets.push_back(part->GetName());
            continue;
        }
        others += (others.empty() ? L"" : L" ") + part->GetName();
        otherIDs.push_back(id);
    }
    if (!otherIDs.empty())
        PostNamingParts(kMsgPartsNotSheets, kMessageInfo, others, otherIDs);
    if (sheets.empty()) {
        PostNamingParts(kMsgNoSheetSelected, kMessageError, others, otherIDs);
        return;
    }
    CSheetThickenData data(&m_hub);
    data.SetSelections(sheets);
    data.SetThickness(thickness);
    data.SetBothSides(bothSides);
    Run<CSheetThickenCmdEd>(data, true);
}

template <class Data, class Command>
void CRepairCommandBuilder::FromSelectedEntities(bool faces)
{
    CGeometryManager* geometry = m_hub.GetGeometryManager();
    CGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (!main)
        return;
    std::vector<int> entities;
    if (faces)
        m_hub.GetDataManager()->GetSelectedFaces(entities, false);
    else
        m_hub.GetDataManager()->GetSelectedEdges(entities, false);
    std::vector<int> owners;
    std::vector<AString> names;
    for (int id : entities) {
        const int owner = faces ? main->GetBodyIDOfFace(id) : main->GetBodyIDOfEdge(id);
        owners.push_back(owner);
        IHistoryPart* part = m_hub.GetPart(owner);
        if (part && std::find(names.begin(), names.end(), part->GetName()) == names.end())
            names.push_back(part->GetName());
    }
    Data data(&m_hub, false);
    data.SetSelections(names);
    for (size_t i = 0; i < entities.size(); ++i)
        data.AddSelectedEntity(entities[i], owners[i]);
    Run<Command>(data, true);
}

void CRepairCommandBuilder::ExecuteSweepFacesAlongNormal(const Value& length)
{
    CGeometryManager* geometry = m_hub.GetGeometryManager();
    CGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (!main)
        return;
    std::vector<int> faces;
    m_hub.GetDataManager()->GetSelectedFaces(faces, false);
    std::vector<AString> names;
    for (int face : faces)
        if (IHistoryPart* part = m_hub.GetPart(main->GetBodyIDOfFace(face));
            part && std::find(names.begin(), names.end(), part->GetName()) == names.end())
            names.push_back(part->GetName());
    CSweepFacesAlongNormalData data(&m_hub, false);
    data.SetSelections(names);
    for (int face : faces)
        data.AddSelectedEntity(face, main->GetBodyIDOfFace(face));
    data.SetLengthOfSweep(length);
    Run<CSweepFacesAlongNormalCmdEd>(data, true);
}

void CRepairCommandBuilder::ExecuteDetachFaces()
{
    FromSelectedEntities<CDetachFacesData, CDetachFacesCmdEd>(true);
}

void CRepairCommandBuilder::ExecuteDetachEdges()
{
    FromSelectedEntities<CDetachEdgesData, CDetachEdgesCmdEd>(false);
}

void CRepairCommandBuilder::ExecuteCreateObjectFromFaces()
{
    FromSelectedEntities<CCreateObjectFromFacesData, CCreateObjectFromFaceCmdEd>(true);
}

void CRepairCommandBuilder::ExecuteCreateObjectFromEdges()
{
    FromSelectedEntities<CCreateObjectFromEdgesData, CCreateObjectFromEdgeCmdEd>(false);
}

void CRepairCommandBuilder::ExecuteSeparateBody()
{
    CSeparateBodyData data(&m_hub);
    CSelectionCommandBuilder(m_hub).SetSelectionsFromSelectedParts(data);
    Run<CSeparateBodyCmdEd>(data, true);
}

void CRepairCommandBuilder::ExecuteWrapSheet()
{
    CWrapSheetData data(&m_hub);
    CSelectionCommandBuilder(m_hub).SetSelectionsFromSelectedParts(data);
    data.SetImprinted(CSolidraPreferences::GetInstance().GetImprintWrappedSheet() == 1);
    Run<CWrapSheetCmdEd>(data, true);
}

void CRepairCommandBuilder::HealObjects(const std::vector<int>& partIDs, const MendOptions& options)
{
    std::vector<AString> names;
    for (int id : partIDs)
        if (IHistoryPart* part = m_hub.GetPart(id))
            names.push_back(part->GetName());
    CHealObjectData data(&m_hub);
    data.SetSelections(names);
    data.SetMendOptions(options);
    Run<CHealObjectCmdEd>(data, false);
}

namespace {
// The entity commands take the record alone.
template <class Command>
void RunHealEntity(CSolidraManager& hub, const CHealEntityData& data)
{
    IDesign* design = hub.GetDesign();
    if (!design || !design->ExecuteCommand(new Command(data)))
        hub.ReportCommandFailure();
}

template <class Entity>
void FillWithOwners(CSolidraManager& hub, CHealEntityData& data, const std::vector<int>& ids,
                    int (CGeometryManagerInstance::*owner)(int) const)
{
    CGeometryManager* geometry = hub.GetGeometryManager();
    CGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    for (int id : ids)
        data.AddEntity(Entity(id), main ? (main->*owner)(id) : id::invalidID);
}
} // namespace

void CRepairCommandBuilder::RemoveBadFaces(const std::vector<int>& faceIDs)
{
    CHealEntityData data(&m_hub);
    FillWithOwners<CFaceEntityID>(m_hub, data, faceIDs, &CGeometryManagerInstance::GetBodyIDOfFace);
    RunHealEntity<CRemoveBadFacesCmdEd>(m_hub, data);
}

void CRepairCommandBuilder::RemoveBadEdges(const std::vector<int>& edgeIDs)
{
    CHealEntityData data(&m_hub);
    FillWithOwners<CEdgeEntityID>(m_hub, data, edgeIDs, &CGeometryManagerInstance::GetBodyIDOfEdge);
    RunHealEntity<CRemoveBadEdgesCmdEd>(m_hub, data);
}

void CRepairCommandBuilder::RemoveBadVertices(const std::vector<int>& vertexIDs)
{
    CHealEntityData data(&m_hub);
    FillWithOwners<CVertexEntityID>(m_hub, data, vertexIDs, &CGeometryManagerInstance::GetBodyIDOfVertex);
    RunHealEntity<CRemoveBadVerticesCmdEd>(m_hub, data);
}

void CRepairCommandBuilder::AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs)
{
    CHealEntityData data(&m_hub);
    data.SetBaseFaces(baseFaceIDs);
    data.SetSnapFaces(snapFaceIDs);
    RunHealEntity<CAlignFacesCmdEd>(m_hub, data);
}

void CRepairCommandBuilder::Defeature(const DefeatureParameters& record)
{
    IHistoryPart* part = m_hub.GetPart(record.GetPartID());
    TAV_ASSERT_TEXT(part, "part");
    if (!part)
        return;
    CDefeatureData data(&m_hub);
    data.SetSelections({part->GetName()});
    data.SetDefeatureOptions(record.GetFeatureTolerances(), record.GetFeatureRemovalOptions());
    Run<CDefeatureCmdEd>(data, false);
}
