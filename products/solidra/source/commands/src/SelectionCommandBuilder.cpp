#include "solidra/SelectionCommandBuilder.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "desktop/IDesign.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "solidra/BooleanCommands.h"
#include "solidra/CoverConnectCommands.h"
#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/ProjectCommand.h"
#include "solidra/SectionSplitCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/StitchCommand.h"
#include "solidra/SweepCommands.h"

namespace {
constexpr int kWire = 1;
constexpr int kSheet = 2;
constexpr int kSolid = 3;
} // namespace

template <class Command, class Data>
void CSelectionCommandBuilder::Run(Data& data)
{
    if (!data.ValidatePartAttributes(true, true))
        return; // the record has said why
    IDesign* design = m_hub.GetDesign();
    // Made immediately before it is handed over: it points the undo manager at itself.
    if (!design || !design->ExecuteCommand(new Command(data, &m_hub)))
        m_hub.ReportCommandFailure();
}

bool CSelectionCommandBuilder::HasBody(int partID) const
{
    IHistoryPart* part = m_hub.GetPart(partID);
    return part && part->GetCurrentBody();
}

void CSelectionCommandBuilder::SetSelectionsFromSelectedParts(CGeometryData& data) const
{
    std::vector<AString> names;
    for (int id : m_hub.GetDataManager()->m_SelectedParts)
        if (HasBody(id))
            names.push_back(m_hub.GetPart(id)->GetName());
    data.SetSelections(names);
}

std::vector<AString> CSelectionCommandBuilder::NamesOf(const std::vector<int>& partIDs) const
{
    std::vector<AString> names;
    for (int id : partIDs)
        if (IHistoryPart* part = m_hub.GetPart(id))
            names.push_back(part->GetName());
    return names;
}

// ---- builders ----

void CSelectionCommandBuilder::ExecuteUnite()
{
    CUniteData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetKeepOriginals(CSolidraPreferences::GetInstance().GetCloneBeforeUnite() == 1);
    Run<CUniteCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteIntersect()
{
    CIntersectData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetKeepOriginals(CSolidraPreferences::GetInstance().GetCloneBeforeIntersect() == 1);
    Run<CIntersectCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteSubtract(const std::vector<int>& blankIDs, const std::vector<int>& toolIDs,
                                               bool keepOriginals)
{
    CSubtractData data(&m_hub);
    data.SetKeepOriginals(keepOriginals);
    data.SetBlankAndToolParts(NamesOf(blankIDs), NamesOf(toolIDs));
    Run<CSubtractCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteImprint(const std::vector<int>& blankIDs, const std::vector<int>& toolIDs,
                                              bool keepOriginals)
{
    CImprintData data(&m_hub);
    data.SetKeepOriginals(keepOriginals);
    data.SetBlankAndToolParts(NamesOf(blankIDs), NamesOf(toolIDs));
    Run<CImprintCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteSplit(int plane, int side, bool crossingOnly)
{
    CSplitData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetSplitPlane(plane);
    data.SetKeepSide(side);
    data.SetSplitCrossingObjectsOnly(crossingOnly);
    Run<CSplitCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteSection(int plane)
{
    CSectionData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetSectionPlane(plane);
    Run<CSectionCmdEd>(data);
}

void CSelectionCommandBuilder::SweepAroundAxis(int axis, const Value& angle, const Value& draftAngle, int draftType,
                                               const Value& segments)
{
    CSweepAxisData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetSweepAxis(axis);
    data.SetSweepAngle(angle);
    data.SetDraftAngle(draftAngle);
    data.SetDraftType(draftType);
    data.SetNumOfSegments(segments);
    Run<CSweepAxisCmdEd>(data);
}

void CSelectionCommandBuilder::SweepAlongPath(const Value& twistAngle, const Value& draftAngle, int draftType)
{
    CSweepPathData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetTwistAngle(twistAngle);
    data.SetDraftAngle(draftAngle);
    data.SetDraftType(draftType);
    Run<CSweepPathCmdEd>(data);
}

// ---- local edits, joins and stitch ----
template <class Data>
bool CSelectionCommandBuilder::SelectEntities(Data& data, const std::vector<int>& entities, bool edges) const
{
    CGeometryManager* manager = m_hub.GetGeometryManager();
    CGeometryManagerInstance* main = manager ? manager->GetMainInstance() : nullptr;
    if (!main || entities.empty())
        return false;
    std::vector<int> owners;
    std::vector<AString> names;
    for (int entity : entities) {
        const int partID = edges ? main->GetBodyIDOfEdge(entity) : main->GetBodyIDOfFace(entity);
        owners.push_back(partID);
        IHistoryPart* part = m_hub.GetPart(partID);
        if (part && std::find(names.begin(), names.end(), part->GetName()) == names.end())
            names.push_back(part->GetName());
    }
    data.SetSelections(names);
    for (size_t i = 0; i < entities.size(); ++i)
        data.AddSelectedEntity(entities[i], owners[i]);
    return true;
}

void CSelectionCommandBuilder::ExecuteCoverLines()
{
    CCoverData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    Run<CCoverLinesCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteCoverSurfaces()
{
    CCoverData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    Run<CCoverFacesCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteConnect()
{
    CConnectData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    Run<CConnectCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteImprintProjectionAlongNormal()
{
    CProjectData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetNormalProjection(true);
    data.SetKeepOriginals(CSolidraPreferences::GetInstance().GetCloneBeforeProject() != 0);
    CGeometryManager* geometry = m_hub.GetGeometryManager();
    IInterrogationManager* interrogation = geometry ? geometry->GetInterrogationManager(nullptr) : nullptr;
    const int blank = data.GetBlankPart();
    const std::vector<int> tools = data.GetToolParts();
    CVec3D direction(0, 0, 1);
    double distance = 1.0;
    if (interrogation && blank != id::invalidID && !tools.empty()) {
        CPos3D toolLow, toolHigh;
        for (size_t i = 0; i < tools.size(); ++i) {
            CPos3D low, high;
            interrogation->GetBodyBoundingBox(tools[i], low, high, false);
            for (int k = 0; k < 3; ++k) {
                toolLow[k] = i == 0 ? low[k] : std::min(toolLow[k], low[k]);
                toolHigh[k] = i == 0 ? high[k] : std::max(toolHigh[k], high[k]);
            }
        }
        CPos3D blankLow, blankHigh;
        interrogation->GetBodyBoundingBox(blank, blankLow, blankHigh, false);
        const CVec3D d((blankLow[0] + blankHigh[0] - toolLow[0] - toolHigh[0]) / 2,
                       (blankLow[1] + blankHigh[1] - toolLow[1] - toolHigh[1]) / 2,
                       (blankLow[2] + blankHigh[2] - toolLow[2] - toolHigh[2]) / 2);
        distance = d.Length();
        direction = distance != 0 ? d * (1 / distance) : d;
        if (const CTransf3D* working = m_hub.GetWorkingCSTransform())
            direction = working->Inverse().TransformVector(direction);
    }
    data.SetDistance(m_hub.LengthToValue(distance));
    data.SetDirection(Value(direction.x(), Units::kNoUnits), Value(direction.y(), Units::kNoUnits),
                      Value(direction.z(), Units::kNoUnits));
    Run<CProjectCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteStitch(double maxTolerance)
{
    CStitchData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetMaxTolerance(maxTolerance);
    Run<CStitchCmdEd>(data);
}

void CSelectionCommandBuilder::ExecuteOffset(const Value& distance)
{
    COffsetData data(&m_hub);
    SetSelectionsFromSelectedParts(data);
    data.SetOffsetDistance(distance);
    Run<COffsetCmdEd>(data);
}

bool CSelectionCommandBuilder::ExecuteUncoverFaces()
{
    std::vector<int> faces;
    m_hub.GetDataManager()->GetSelectedFaces(faces, false);
    CUncoverFacesData data(&m_hub);
    if (!SelectEntities(data, faces, false))
        return false;
    Run<CUncoverFacesCmdEd>(data);
    return true;
}

template <class Command, class Data>
bool CSelectionCommandBuilder::MoveAlongNormal(bool edges, const Value& distance)
{
    std::vector<int> entities;
    if (edges)
        m_hub.GetDataManager()->GetSelectedEdges(entities, false);
    else
        m_hub.GetDataManager()->GetSelectedFaces(entities, false);
    Data data(&m_hub);
    if (!SelectEntities(data, entities, edges))
        return false;
    data.SetMoveAlongNormalFlag(true);
    data.SetOffsetDistance(distance);
    Run<Command>(data);
    return true;
}

bool CSelectionCommandBuilder::ExecuteMoveFacesAlongNormal(const Value& distance)
{
    return MoveAlongNormal<CMoveFacesCmdEd, CMoveFacesData>(false, distance);
}

bool CSelectionCommandBuilder::ExecuteMoveEdgesAlongNormal(const Value& distance)
{
    return MoveAlongNormal<CMoveEdgesCmdEd, CMoveEdgesData>(true, distance);
}

// ---- enable states ----

int CSelectionCommandBuilder::CountWithBody() const
{
    return m_hub.GetDataManager()->CountSelectedParts(false, false);
}

bool CSelectionCommandBuilder::AreAllSelectedPartsOfKind(int kind, IDesignInstance* instance) const
{
    if (CountWithBody() == 0)
        return false;
    for (int id : m_hub.GetDataManager()->m_SelectedParts) {
        IBody* body = m_hub.GetBody(instance, id);
        if (!body || body->GetKind() != kind)
            return false;
    }
    return true;
}

bool CSelectionCommandBuilder::HasNoSelectedSolids(IDesignInstance* instance) const
{
    if (CountWithBody() == 0)
        return false;
    for (int id : m_hub.GetDataManager()->m_SelectedParts) {
        IBody* body = m_hub.GetBody(instance, id);
        if (!body || body->GetKind() == kSolid)
            return false;
    }
    return true;
}

bool CSelectionCommandBuilder::CanSweepAlongPath(IDesignInstance* instance) const
{
    if (CountWithBody() <= 1)
        return false;
    int wires = 0;
    int sheets = 0;
    for (int id : m_hub.GetDataManager()->m_SelectedParts) {
        IBody* body = m_hub.GetBody(instance, id);
        if (!body || body->GetKind() == kSolid)
            return false;
        wires += body->GetKind() == kWire;
        sheets += body->GetKind() == kSheet;
    }
    return wires > 0 && wires + sheets > 1;
}

bool CSelectionCommandBuilder::IsEnabled(int commandID) const
{
    switch (commandID) {
    case kUnite:
    case kIntersect:
        return CountWithBody() > 1 && (AreAllSelectedPartsOfKind(kSheet, nullptr) ||
                                       AreAllSelectedPartsOfKind(kSolid, nullptr) ||
                                       AreAllSelectedPartsOfKind(kWire, nullptr));
    case kSection:
        return AreAllSelectedPartsOfKind(kSolid, nullptr);
    case kSplit:
        return CountWithBody() > 0;
    case kSweepAroundAxis:
    case kSweepAlongVector:
        return HasNoSelectedSolids(nullptr);
    case kSweepAlongPath:
        return CanSweepAlongPath(nullptr);
    case kCoverLines:
        return AreAllSelectedPartsOfKind(kWire, nullptr);
    case kCoverSurfaces:
        return AreAllSelectedPartsOfKind(kSheet, nullptr);
    case kConnect:
        return (CountWithBody() > 1 && AreAllSelectedPartsOfKind(kWire, nullptr)) ||
               (CountWithBody() == 2 && AreAllSelectedPartsOfKind(kSheet, nullptr));
    case kSubtract:
    case kImprint:
        return m_hub.GetPartCount() > 1; // their dialog picks blank and tool parts from the model
    default:
        return false;
    }
}
