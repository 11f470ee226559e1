/*
 * Makes helix and spiral sweeps from the selected profile parts, with one parameter record per
 * profile. Both shapes share the same classes, and a spiral flag chooses the table row and is
 * passed into the records. Selecting rebuilds the records, the setters then fill them, and the
 * command creates the curve for one record at a time. A solid profile is reported by a message and
 * makes the whole data object invalid.
 */
#include "solidra/HelixCommands.h"

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Message.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kHelixCommandRow = 5;
constexpr int kSpiralCommandRow = 14;
constexpr int kMsgSolidHelixProfile = 82;
constexpr int kGroupHelixSelection = 120067;

void PostSolidProfileMessage(const AString& blockName, const IHistoryPart& part)
{
    TarvexMessage message(kMessageError, kGeometryMessageCatalog, kMsgSolidHelixProfile, kGroupHelixSelection);
    // The order of the arguments matters, as the message text takes them by position: first the
    // block's name, then the part's. The part's ID is attached separately, and without a message
    // manager the message is dropped.
    message.AddArg(blockName);
    message.AddArg(part.GetName());
    SetMessageActionEntityID(message, part.GetID());
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}

void BindHelixProfile(COperationParameter& record, int partID)
{
    // The cast is unchecked, so the record must be a CHelixParameters; the ones from
    // NewOperationParameters are.
    static_cast<CHelixParameters&>(record).SetPartID(partID);
}
} // namespace

CHelixData::CHelixData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, true, false)
{
}

bool CHelixData::SetSelections(const std::vector<AString>& names)
{
    // The result of the base class is what the caller gets back, even when a solid is refused
    // below. The refusal shows in m_isValid.
    const bool counted = CGeometryData::SetSelections(names);
    // The records of the former selection go first; otherwise a second call would add to them.
    // Values set earlier go with them, except the spiral flag, which the object keeps itself.
    ClearParameters();
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    for (IPart* part : parts) {
        auto* profile = dynamic_cast<IHistoryPart*>(part);
        if (!profile)
            continue;
        // A solid cannot be swept along a curve: the record is refused, the others still made.
        IBody* body = m_pManager ? m_pManager->GetBody(GetDesignInstance(), profile->GetID()) : nullptr;
        // The solid still gets its record after this, so the number of records matches the number
        // of profiles; the invalid mark is for the object as a whole. When no body is found, the
        // profile passes without this test.
        if (body && body->GetKind() == IBody::kSolid) {
            PostSolidProfileMessage(GetBlockName(), *profile);
            m_isValid = false;
        }
        std::unique_ptr<COperationParameter> record = NewOperationParameters(profile->GetID());
        BindHelixProfile(*record, profile->GetID());
        AddParameters(std::move(record));
    }
    return counted;
}

int CHelixData::GetOperationType() const
{
    return IsSpiral() ? kSpiralCommandRow : kHelixCommandRow;
}

std::unique_ptr<CGeometryData> CHelixData::NewInstance() const
{
    auto made = std::make_unique<CHelixData>(m_pManager, GetDesignEditorInstance());
    // The flag must be handed over here, or a copy of a spiral would make helix records and take
    // row 5 instead of 14.
    made->m_spiral = m_spiral;
    return made;
}

std::unique_ptr<COperationParameter> CHelixData::NewOperationParameters(int) const
{
    // The part ID is not used, because this record's constructor takes none. Whoever makes a
    // record must bind it afterwards, as SetSelections and ResetParameters do with
    // BindHelixProfile.
    auto record = std::make_unique<CHelixParameters>(GeometryManager(), ModelLengthUnits());
    record->SetSpiral(m_spiral);
    return record;
}

void CHelixData::ResetParameters(int partID)
{
    ResetTo(partID, &BindHelixProfile);
}

SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetXCenter, const Value&, p.SetXCenter(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetYCenter, const Value&, p.SetYCenter(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetZCenter, const Value&, p.SetZCenter(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetXStartDir, const Value&, p.SetXStartDir(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetYStartDir, const Value&, p.SetYStartDir(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetZStartDir, const Value&, p.SetZStartDir(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetThread, const Value&, p.SetThread(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetNumThread, const Value&, p.SetNumThread(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetRadiusIncrement, const Value&, p.SetRadiusIncrement(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetNumSegmentsPerTurn, const Value&, p.SetNumSegmentsPerTurn(v))
SOLIDRA_SET_EACH(CHelixData, CHelixParameters, SetRightHand, bool, p.SetRightHand(v))
void CHelixData::SetSpiral(bool spiral)
{
    // The flag is stored for the records still to be made, and the loop brings the existing ones
    // into line. Both steps are needed for the call to work before and after the selection.
    m_spiral = spiral;
    ForEachRecord<CHelixParameters>([&](CHelixParameters& p) { p.SetSpiral(spiral); });
}
SOLIDRA_GET_FIRST(CHelixData, CHelixParameters, GetThread, Value, GetThread, Value())
SOLIDRA_GET_FIRST(CHelixData, CHelixParameters, GetNumThread, Value, GetNumThread, Value())
SOLIDRA_GET_FIRST(CHelixData, CHelixParameters, GetRadiusIncrement, Value, GetRadiusIncrement, Value())
SOLIDRA_GET_FIRST(CHelixData, CHelixParameters, GetNumSegmentsPerTurn, Value, GetNumSegmentsPerTurn, Value())
SOLIDRA_GET_FIRST(CHelixData, CHelixParameters, GetRightHand, bool, GetRightHand, true)
SOLIDRA_GET_FIRST(CHelixData, CHelixParameters, IsSpiral, bool, IsSpiral, m_spiral)

AString CHelixCmdEd::GetUndoString() const
{
    return GetScriptCommand();
}

AString CHelixCmdEd::GetScriptCommand() const
{
    // The cast relies on the command having been made with a CHelixData. The flag is read at each
    // call, so the name follows a later change of the data, and so does the undo text, which is
    // taken from here.
    const bool spiral = static_cast<const CHelixData&>(*m_pData).IsSpiral();
    return OperationCommandCell(spiral ? kSpiralCommandRow : kHelixCommandRow, kCommandColumnScriptName);
}

bool CHelixCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                std::vector<IPart*>& newParts)
{
    newParts.clear();
    const auto* helix = dynamic_cast<const CHelixParameters*>(&record);
    return helix && operations.CreateHelix(*helix);
}
