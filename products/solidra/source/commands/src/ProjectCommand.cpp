/*
 * Projects sheets and wires onto a blank part. CProjectData sorts the selected parts into one
 * blank and its tools when the selection is set, and CProjectCmdEd runs the projection from that
 * record and then selects the blank's body. The setters write to the same parameter object, so a
 * later SetSelections with two or more parts replaces a blank and tools that were set by hand.
 */
#include "solidra/ProjectCommand.h"

#include "brixel/IBody.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Message.h"
#include "solidra/SelectionsData.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
constexpr int kProjectNoBlankMessage = 284;
constexpr int kProjectPartsLeftOutMessage = 285;

void PostProjectMessage(int id, int severity, const AString& argument, const std::vector<int>& actions)
{
    TarvexMessage message(severity, kGeometryMessageCatalog, id, -1);
    if (!argument.empty())
        message.AddArg(argument);
    SetMessageActionEntityIDs(message, actions);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}
} // namespace

CProjectData::CProjectData(CSolidraManager* hub, IDesignEditorInstance* instance) : CBooleanData(hub, instance)
{
    m_pBooleanParameters = std::make_unique<CProjectParameters>(
        hub ? hub->GetGeometryManager() : nullptr, hub ? hub->GetModelLengthUnits() : 0, false, id::invalidID, true);
    InitPartAttributes();
}

std::unique_ptr<CGeometryData> CProjectData::NewInstance() const
{
    return std::make_unique<CProjectData>(m_pManager, GetDesignEditorInstance());
}

// The cast holds because the constructor puts a CProjectParameters into m_pBooleanParameters.
CProjectParameters& CProjectData::Project() const
{
    return static_cast<CProjectParameters&>(*m_pBooleanParameters);
}

// The return value is the base class's alone; a missing blank or a part left out is reported by
// message only. With fewer than two parts the former blank and tools stay.
bool CProjectData::SetSelections(const std::vector<AString>& names)
{
    const bool counted = CGeometryData::SetSelections(names);
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    if (parts.size() < 2)
        return counted;
    CProjectParameters& record = Project();
    record.SetBlankPartID(id::invalidID);
    record.ClearToolParts();
    // A part without a body gets -1, which matches neither wanted kind and is skipped below
    // without a message.
    const auto kindOf = [this](IPart* part) {
        IBody* body = m_pManager ? m_pManager->GetBody(GetDesignInstance(), part->GetID()) : nullptr;
        return body ? body->GetKind() : -1;
    };
    IPart* blank = nullptr;
    // Solids are searched through before sheets, so selection order counts only within a kind.
    // From a wire, a sheet and solids A and B, in that order, A becomes the blank, the wire and
    // the sheet become tools, and B is named in the message. Two sheets give the first as blank
    // and the second as tool.
    for (int wanted : {int(IBody::kSolid), int(IBody::kSheet)}) {
        for (IPart* part : parts)
            if (kindOf(part) == wanted) {
                blank = part;
                break;
            }
        if (blank)
            break;
    }
    if (!blank) {
        PostProjectMessage(kProjectNoBlankMessage, kMessageError, AString(), {parts.front()->GetID()});
        return counted;
    }
    record.SetBlankPartID(blank->GetID());
    AString leftOut;
    std::vector<int> leftOutIDs;
    for (IPart* part : parts) {
        const int kind = kindOf(part);
        if (part == blank || kind < 0)
            continue;
        if (kind == IBody::kSheet || kind == IBody::kWire) {
            record.AddToolPart(part->GetID());
            continue;
        }
        leftOut += (leftOut.empty() ? L"" : L", ") + part->GetName();
        leftOutIDs.push_back(part->GetID());
    }
    if (!leftOutIDs.empty())
        PostProjectMessage(kProjectPartsLeftOutMessage, kMessageInfo, leftOut, leftOutIDs);
    return counted;
}

void CProjectData::SetBlankPart(int partID)
{
    Project().SetBlankPartID(partID);
}

void CProjectData::AddToolPart(int partID)
{
    Project().AddToolPart(partID);
}

void CProjectData::SetNormalProjection(bool normal)
{
    Project().SetNormalProjection(normal);
}

void CProjectData::SetDistance(const Value& distance)
{
    Project().SetDistance(distance);
}

void CProjectData::SetDirection(const Value& x, const Value& y, const Value& z)
{
    Project().SetDirection(x, y, z);
}

int CProjectData::GetBlankPart() const
{
    return Project().GetBlankPartID();
}

std::vector<int> CProjectData::GetToolParts() const
{
    return Project().GetToolParts();
}

bool CProjectData::GetNormalProjection() const
{
    return Project().GetNormalProjection();
}

Value CProjectData::GetDistance() const
{
    return Project().GetDistance();
}

// The result tells whether the direction applies: it is false for a normal projection, although x,
// y and z are filled in all the same.
bool CProjectData::GetDirection(Value& x, Value& y, Value& z) const
{
    Project().GetDirection(x, y, z);
    return !Project().GetNormalProjection();
}

bool CProjectCmdEd::DoIt()
{
    auto* data = dynamic_cast<CProjectData*>(m_pData.get());
    if (!data || !data->ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    const bool result = bracket.Operations().ImprintProjection(data->Project());
    // Closed before the blank is looked up, so the selection is chosen from the model as the
    // finished operation leaves it.
    bracket.Close();
    const int blank = data->GetBlankPart();
    // The blank may have no part or body any more even after a success, and then no body is
    // selected. The selection gets a clone because the local ID ends with this block.
    if (result && hub.GetPart(blank) && hub.GetBody(data->GetDesignInstance(), blank)) {
        CBodyEntityID body(blank);
        AddNewSelection(GetEditor(), body.Clone());
    } else {
        AddNewSelection(GetEditor(), nullptr);
    }
    return result;
}
