/*
 * Covers wires and sheets, uncovers faces and connects bodies, each as a data record with its
 * command. A record takes its parts by name in SetSelections and holds the operation parameters,
 * which the command hands to the geometry operations manager. Cover and uncover work part by part
 * through PerformOnPart, with parameters made for one part ID, while connect keeps a single
 * parameter object that lists its parts and runs it from its own DoIt. Undo texts and script names
 * are read by row from a shared command table.
 */
#include "solidra/CoverConnectCommands.h"

#include "brixel/IBody.h"
#include "geomkernel/ConnectParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/OperationCommandTable.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
// Rows of these commands in the operation command table. The undo text and the script name of a
// command are read from the same row, so a row moved in the table must be changed here too, or the
// command shows and records itself as another one.
constexpr int kCoverLinesCommandRow = 34;
constexpr int kCoverSurfacesCommandRow = 35;
constexpr int kUncoverFacesCommandRow = 36;
constexpr int kConnectCommandRow = 47;
} // namespace

// ---- cover ----

CCoverData::CCoverData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, false, false)
{
}

bool CCoverData::SetSelections(const std::vector<AString>& names)
{
    return SelectAndMakeRecords(names, nullptr);
}

std::unique_ptr<CGeometryData> CCoverData::NewInstance() const
{
    return std::make_unique<CCoverData>(m_pManager, GetDesignEditorInstance());
}

// Cover needs nothing beyond the part, so a plain local operation record is enough. Both cover
// commands cast to this type in PerformOnPart and return false for any other.
std::unique_ptr<COperationParameter> CCoverData::NewOperationParameters(int partID) const
{
    return std::make_unique<CLocalOperationParameters>(GeometryManager(), partID);
}

void CCoverData::ResetParameters(int partID)
{
    ResetTo(partID, nullptr);
}

AString CCoverLinesCmdEd::GetUndoString() const
{
    return OperationCommandCell(kCoverLinesCommandRow, kCommandColumnUndoText);
}

AString CCoverLinesCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kCoverLinesCommandRow, kCommandColumnScriptName);
}

namespace {
// The record's part when its body is not of the kind the cover works on.
const IPart* PartOfAnotherKind(IGeomOperationsManager& operations, const CLocalOperationParameters& record, int kind)
{
    // Null means go on. It is the answer for a matching body, but also for a part that is missing
    // or has no body, which is then left to the cover call itself. Asked for kWire, a sheet body
    // gives its part back and a wire body gives null.
    const IPart* part = operations.GetPart(record.GetPartID(), false);
    const IBody* body = part ? part->GetCurrentBody() : nullptr;
    return body && body->GetKind() != kind ? part : nullptr;
}
} // namespace

// Only the closed wires of a wire body are covered: any other part is refused.
bool CCoverLinesCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                     std::vector<IPart*>&)
{
    // A record of another type fails without a message, while a body of the wrong kind goes
    // through RefusePart with a message and the part concerned.
    const auto* cover = dynamic_cast<const CLocalOperationParameters*>(&record);
    if (!cover)
        return false;
    if (const IPart* other = PartOfAnotherKind(operations, *cover, IBody::kWire))
        return RefusePart(kMsgNotAWire, *other);
    return operations.CoverLines(*cover);
}

AString CCoverFacesCmdEd::GetUndoString() const
{
    return OperationCommandCell(kCoverSurfacesCommandRow, kCommandColumnUndoText);
}

AString CCoverFacesCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kCoverSurfacesCommandRow, kCommandColumnScriptName);
}

bool CCoverFacesCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                     std::vector<IPart*>&)
{
    const auto* cover = dynamic_cast<const CLocalOperationParameters*>(&record);
    if (!cover)
        return false;
    // The surfaces of a sheet are covered; a wire or solid has none to cover.
    if (const IPart* other = PartOfAnotherKind(operations, *cover, IBody::kSheet))
        return RefusePart(kMsgPartsNotSheets, *other);
    return operations.CoverSurfaces(*cover);
}

// ---- uncover ----

CUncoverFacesData::CUncoverFacesData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CFaceSelectionsData(hub, instance, false, false, true)
{
}

std::unique_ptr<CGeometryData> CUncoverFacesData::NewInstance() const
{
    return std::make_unique<CUncoverFacesData>(m_pManager, GetDesignEditorInstance());
}

std::unique_ptr<COperationParameter> CUncoverFacesData::NewOperationParameters(int partID) const
{
    return std::make_unique<CUncoverFacesParameters>(m_pManager ? m_pManager->GetGeometryManager() : nullptr, partID);
}

// Files the face under the record of its part. The records must exist already: a face whose part
// has no record is dropped without a message. With records for parts 3 and 5, face 40 of part 5
// goes into the second record alone.
void CUncoverFacesData::AddSelectedEntity(int faceID, int partID)
{
    for (const auto& record : m_parameters) {
        auto* uncover = dynamic_cast<CUncoverFacesParameters*>(record.get());
        if (uncover && uncover->GetPartID() == partID)
            uncover->AddFace(faceID);
    }
}

AString CUncoverFacesCmdEd::GetUndoString() const
{
    return OperationCommandCell(kUncoverFacesCommandRow, kCommandColumnUndoText);
}

AString CUncoverFacesCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kUncoverFacesCommandRow, kCommandColumnScriptName);
}

bool CUncoverFacesCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,
                                       std::vector<IPart*>& newParts)
{
    // Uncover reports no new parts, so a list still filled from an earlier call is emptied first,
    // even if the cast below then fails.
    newParts.clear();
    const auto* uncover = dynamic_cast<const CUncoverFacesParameters*>(&parameters);
    return uncover && operations.UncoverFaces(*uncover);
}

// ---- connect ----

CConnectData::CConnectData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CGeometryData(hub, instance, false, false, false),
      m_pConnectParameters(std::make_unique<CConnectParameters>(hub ? hub->GetGeometryManager() : nullptr))
{
}

// Defined here, where CConnectParameters is a complete type, as the unique_ptr needs it to delete
// the object.
CConnectData::~CConnectData() = default;

const COperationParameter* CConnectData::GetParameters() const
{
    return m_pConnectParameters.get();
}

COperationParameter* CConnectData::GetParameters()
{
    return m_pConnectParameters.get();
}

bool CConnectData::SetSelections(const std::vector<AString>& names)
{
    const bool counted = CGeometryData::SetSelections(names);
    // Cleared first, so that a second selection replaces the first instead of adding to it. A name
    // with no part is passed over, so the list can be shorter than the names. Their order is kept,
    // which matters because DoIt looks for the result under the first part.
    m_pConnectParameters->ClearParts();
    for (const AString& name : names)
        if (IHistoryPart* part = m_pManager ? m_pManager->FindPartByName(name) : nullptr)
            m_pConnectParameters->AddPart(part->GetID());
    // The answer is that of the base class and does not depend on how many parts were added above;
    // too few of them are refused in DoIt.
    return counted;
}

std::unique_ptr<CGeometryData> CConnectData::NewInstance() const
{
    return std::make_unique<CConnectData>(m_pManager, GetDesignEditorInstance());
}

AString CConnectCmdEd::GetUndoString() const
{
    return OperationCommandCell(kConnectCommandRow, kCommandColumnUndoText);
}

AString CConnectCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kConnectCommandRow, kCommandColumnScriptName);
}

bool CConnectCmdEd::DoIt()
{
    // The cast is not checked at run time: this command must be made with a CConnectData record.
    auto& data = static_cast<CConnectData&>(*m_pData);
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    const std::vector<int>& parts = data.Connect().GetParts();
    CCommandBracket bracket(*this, hub);
    // The core asks for two parts at least; fewer is a refusal, not a fault.
    const bool ok = parts.size() > 1 && bracket.Operations().Connect(data.Connect());
    // Closed by hand rather than at the end of the method, so that the bracket is finished before
    // the result is looked up and selected.
    bracket.Close();
    // For parts 7, 9 and 12 the result is looked for under 7. With no parts the ID is invalid, but
    // it is then not looked up, as ok is false.
    const int kept = parts.empty() ? id::invalidID : parts.front();
    // A selection is set either way: the body if the connect succeeded and the part still has one
    // in this design instance, otherwise an empty one. The return value tells only whether the
    // connect worked.
    if (ok && hub.GetPart(kept) && hub.GetBody(data.GetDesignInstance(), kept)) {
        CBodyEntityID selected(kept);
        AddNewSelection(GetEditor(), selected.Clone());
    } else {
        AddNewSelection(GetEditor(), nullptr);
    }
    return ok;
}
