#include "solidra/DetachCommands.h"

#include "brixel/IBody.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/SeparateParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Diagnostics.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kDetachFacesRow = 37;
constexpr int kDetachEdgesRow = 39;
constexpr int kObjectFromFacesRow = 72;
constexpr int kObjectFromEdgesRow = 74;

// Appends the entity to every record of the part. A single-entity record
// takes one entity only; a second one is refused.
template <class P, class Count, class Add>
void AddToRecordsOfPart(const std::vector<std::unique_ptr<COperationParameter>>& records, int partID, bool single,
                        Count count, Add add)
{
    for (const auto& record : records) {
        auto* parameters = dynamic_cast<P*>(record.get());
        if (!parameters || parameters->GetPartID() != partID)
            continue;
        if (single && count(*parameters) > 0) {
            TAV_ASSERT_TEXT(false, "one entity only");
            continue;
        }
        add(*parameters);
    }
}

int LocalPartOf(const COperationParameter& parameters)
{
    const auto* local = dynamic_cast<const CLocalOperationParameters*>(&parameters);
    return local ? local->GetPartID() : id::invalidID;
}
} // namespace

// ---- the face and edge records ----

#define SOLIDRA_PIECES_DATA(Data, Base, Parameters, row, count, add)                                                \
    Data::Data(CSolidraManager* hub, bool singleEntity) : Data(hub, nullptr, singleEntity) {}                        \
    Data::Data(CSolidraManager* hub, IDesignEditorInstance* instance, bool singleEntity)                           \
        : Base(hub, instance, singleEntity, false, true)                                                            \
    {                                                                                                               \
        InitPartAttributes();                                                                                       \
    }                                                                                                               \
    bool Data::SetSelections(const std::vector<AString>& names)                                                     \
    {                                                                                                               \
        if (IsSingleEntity() && names.size() != 1) {                                                                \
            m_isValid = false;                                                                                      \
            return false;                                                                                           \
        }                                                                                                           \
        return Base::SetSelections(names);                                                                          \
    }                                                                                                               \
    bool Data::AreParametersValid() const                                                                           \
    {                                                                                                               \
        const auto* first = m_parameters.size() == 1 ? dynamic_cast<const Parameters*>(m_parameters[0].get())     \
                                                      : nullptr;                                                    \
        if (IsSingleEntity() && !(first && first->count().size() == 1))                                            \
            return false;                                                                                           \
        return Base::AreParametersValid();                                                                          \
    }                                                                                                               \
    int Data::GetOperationType() const { return row; }                                                              \
    std::unique_ptr<CGeometryData> Data::NewInstance() const                                                        \
    {                                                                                                               \
        return std::make_unique<Data>(m_pManager, GetDesignEditorInstance(), IsSingleEntity());                    \
    }                                                                                                               \
    std::unique_ptr<COperationParameter> Data::NewOperationParameters(int partID) const                             \
    {                                                                                                               \
        return std::make_unique<Parameters>(m_pManager ? m_pManager->GetGeometryManager() : nullptr, partID);      \
    }                                                                                                               \
    void Data::AddSelectedEntity(int entityID, int partID)                                                          \
    {                                                                                                               \
        AddToRecordsOfPart<Parameters>(                                                                             \
            m_parameters, partID, IsSingleEntity(), [](const Parameters& p) { return p.count().size(); },           \
            [&](Parameters& p) { p.add(entityID); });                                                               \
    }
SOLIDRA_PIECES_DATA(CDetachFacesData, CFaceSelectionsData, CDetachFacesToParameters, kDetachFacesRow,
                    GetFacesToDetach, AddFace)
SOLIDRA_PIECES_DATA(CDetachEdgesData, CEdgeSelectionsData, CDetachEdgesToParameters, kDetachEdgesRow,
                    GetEdgesToDetach, AddEdge)
SOLIDRA_PIECES_DATA(CCreateObjectFromFacesData, CFaceSelectionsData, CBodyFromFaceToParameters,
                    kObjectFromFacesRow, GetFacesToDetach, AddFace)
SOLIDRA_PIECES_DATA(CCreateObjectFromEdgesData, CEdgeSelectionsData, CBodyFromEdgeToParameters,
                    kObjectFromEdgesRow, GetEdges, AddEdge)
#undef SOLIDRA_PIECES_DATA

// ---- the face and edge commands ----

#define SOLIDRA_PIECES_COMMAND(Command, Parameters, row, single, call)                                              \
    AString Command::GetUndoString() const { return OperationCommandCell(row, kCommandColumnUndoText); }            \
    AString Command::GetScriptCommand() const                                                                       \
    {                                                                                                               \
        return m_pData->HasPartAttributes() ? AString(single) : OperationCommandCell(row, kCommandColumnScriptName); \
    }                                                                                                               \
    int Command::GetSourcePartID(const COperationParameter& parameters) const { return LocalPartOf(parameters); }   \
    bool Command::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,          \
                                std::vector<IPart*>& newParts)                                                      \
    {                                                                                                               \
        const auto* record = dynamic_cast<const Parameters*>(&parameters);                                                      \
        return record && call;                                                                                      \
    }
SOLIDRA_PIECES_COMMAND(CDetachFacesCmdEd, CDetachFacesToParameters, kDetachFacesRow, L"DetachFace",
                       operations.DetachFaces(*record, newParts))
SOLIDRA_PIECES_COMMAND(CDetachEdgesCmdEd, CDetachEdgesToParameters, kDetachEdgesRow, L"DetachEdge",
                       operations.DetachEdges(*record, newParts))
SOLIDRA_PIECES_COMMAND(CCreateObjectFromFaceCmdEd, CBodyFromFaceToParameters, kObjectFromFacesRow,
                       L"CreateObjectFromFace", operations.CreateObjectFromFaces(*record, newParts))
SOLIDRA_PIECES_COMMAND(CCreateObjectFromEdgeCmdEd, CBodyFromEdgeToParameters, kObjectFromEdgesRow,
                       L"CreateObjectFromEdge", operations.CreateObjectFromEdges(newParts, *record))
#undef SOLIDRA_PIECES_COMMAND

// ---- separate body ----

CSeparateBodyData::CSeparateBodyData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, false, false)
{
    InitPartAttributes();
}

std::unique_ptr<CGeometryData> CSeparateBodyData::NewInstance() const
{
    return std::make_unique<CSeparateBodyData>(m_pManager, GetDesignEditorInstance());
}

std::unique_ptr<COperationParameter> CSeparateBodyData::NewOperationParameters(int partID) const
{
    return std::make_unique<CSeparateToParameters>(GeometryManager(), partID);
}

int CSeparateBodyCmdEd::GetSourcePartID(const COperationParameter& record) const
{
    const auto* separate = dynamic_cast<const CSeparateToParameters*>(&record);
    return separate ? separate->GetSeparatedPartID() : id::invalidID;
}

bool CSeparateBodyCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                       std::vector<IPart*>& newParts)
{
    const auto* separate = dynamic_cast<const CSeparateToParameters*>(&record);
    if (!separate)
        return false;
    // A body of one piece would gain an operation that changes nothing.
    const IPart* part = operations.GetPart(separate->GetSeparatedPartID(), false);
    const IBody* body = part ? part->GetCurrentBody() : nullptr;
    if (body && body->GetNumLumps() < 2)
        return RefusePart(kMsgNothingToSeparate, *part);
    return operations.SeparateBody(*separate, newParts);
}
