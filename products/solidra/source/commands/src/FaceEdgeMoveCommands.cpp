/*
 * Supplies the data records and commands that move faces, move edges and offset faces of parts. A
 * data object holds one parameter record per part; its setters write the same value into the
 * matching records, and the command then handles one part's record at a time and passes it to the
 * geometry operations. The two moves differ in their types, their table row and the name of the
 * call, so macros generate both from one text. A move of zero size is refused with a message on
 * its part before the kernel sees it.
 */
#include "solidra/FaceEdgeMoveCommands.h"

#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/OperationCommandTable.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "solidra/HubModelUnits.h"
#include "solidra/SolidraManager.h"

namespace {
// These are row indices into the operation command table, from which the undo text and the script
// name are taken. The two move rows are also what GetOperationType returns, so changing one
// changes both uses.
constexpr int kMoveFacesCommandRow = 41;
constexpr int kMoveEdgesCommandRow = 42;
constexpr int kOffsetFacesCommandRow = 52;

// A move of no size: along the normal by a zero distance, or by the zero
// vector. It would append an operation that changes nothing.
bool IsMoveOfNoSize(const CMoveEntitiesParameters& record)
{
    // Without a geometry manager there is no zero test to ask, so the move counts as having a size
    // and goes on to the operation.
    IBasicGeometryManager* manager = record.GetBasicGeometryManager();
    if (!manager)
        return false;
    // The flag decides which values count. A move along the normal by distance 0 has no size even
    // when its vector is (1, 0, 0), because the vector is not looked at in that mode.
    if (record.GetMoveAlongNormalFlag())
        return manager->IsDimensionZero(record.GetOffsetDistance());
    // A single component that is not zero is enough for a move: (0, 0, 5) passes, while (0, 0, 0)
    // is held back.
    return manager->IsDimensionZero(record.GetMoveVectorX()) && manager->IsDimensionZero(record.GetMoveVectorY()) &&
           manager->IsDimensionZero(record.GetMoveVectorZ());
}

// Every per-part record of the class, in list order.
template <class P, class F>
void ForEachMoveRecord(const std::vector<std::unique_ptr<COperationParameter>>& records, F&& apply)
{
    // The cast filters by class: a null entry or a record of another class gives a null pointer
    // and is left untouched, so a list of mixed records can be walked without a check by the
    // caller.
    for (const auto& record : records)
        if (auto* p = dynamic_cast<P*>(record.get()))
            apply(*p);
}
} // namespace

#define SOLIDRA_MOVE_ENTITIES_MEMBERS(Data, Base, Parameters, row, AddEntity)                                      \
    Data::Data(CSolidraManager* hub, IDesignEditorInstance* instance) : Base(hub, instance, false, false, true) {}  \
    int Data::GetOperationType() const                                                                              \
    {                                                                                                               \
        return row;                                                                                                 \
    }                                                                                                               \
    std::unique_ptr<CGeometryData> Data::NewInstance() const                                                        \
    {                                                                                                               \
        return std::make_unique<Data>(m_pManager, GetDesignEditorInstance());                                      \
    }                                                                                                               \
    std::unique_ptr<COperationParameter> Data::NewOperationParameters(int partID) const                             \
    {                                                                                                               \
        return std::make_unique<Parameters>(m_pManager ? m_pManager->GetGeometryManager() : nullptr, partID, HubModelLengthUnits(m_pManager),     \
                                            false);                                                                 \
    }                                                                                                               \
    void Data::AddSelectedEntity(int entityID, int partID)                                                          \
    {                                                                                                               \
        ForEachMoveRecord<Parameters>(m_parameters, [&](Parameters& p) {                                            \
            if (p.GetPartID() == partID)                                                                            \
                p.AddEntity(entityID);                                                                              \
        });                                                                                                         \
    }                                                                                                               \
    void Data::SetMoveAlongNormalFlag(bool flag)                                                                    \
    {                                                                                                               \
        ForEachMoveRecord<Parameters>(m_parameters, [&](Parameters& p) { p.SetMoveAlongNormalFlag(flag); });        \
    }                                                                                                               \
    void Data::SetOffsetDistance(const Value& distance)                                                             \
    {                                                                                                               \
        ForEachMoveRecord<Parameters>(m_parameters, [&](Parameters& p) { p.SetOffsetDistance(distance); });         \
    }                                                                                                               \
    void Data::SetMoveVector(const Value& x, const Value& y, const Value& z)                                        \
    {                                                                                                               \
        ForEachMoveRecord<Parameters>(m_parameters, [&](Parameters& p) { p.SetMoveVector(x, y, z); });              \
    }
// The row given here must be the one given to the command macro below: with 41 for faces, the
// data's operation type and the command's undo and script texts all come from the same table row.
SOLIDRA_MOVE_ENTITIES_MEMBERS(CMoveFacesData, CFaceSelectionsData, CMoveFacesParameters, kMoveFacesCommandRow, AddFace)
SOLIDRA_MOVE_ENTITIES_MEMBERS(CMoveEdgesData, CEdgeSelectionsData, CMoveEdgesParameters, kMoveEdgesCommandRow, AddEdge)
#undef SOLIDRA_MOVE_ENTITIES_MEMBERS

#define SOLIDRA_MOVE_ENTITIES_COMMAND_MEMBERS(Command, Parameters, row, Method)                                    \
    AString Command::GetUndoString() const                                                                          \
    {                                                                                                               \
        return OperationCommandCell(row, kCommandColumnUndoText);                                                   \
    }                                                                                                               \
    AString Command::GetScriptCommand() const                                                                       \
    {                                                                                                               \
        return OperationCommandCell(row, kCommandColumnScriptName);                                                 \
    }                                                                                                               \
    bool Command::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,               \
                                std::vector<IPart*>& newParts)                                                      \
    {                                                                                                               \
        newParts.clear();                                                                                           \
        const auto* record = dynamic_cast<const Parameters*>(&parameters);                                         \
        if (!record)                                                                                                \
            return false;                                                                                           \
        if (const IPart* part = IsMoveOfNoSize(*record) ? operations.GetPart(record->GetPartID(), false) : nullptr) \
            return RefusePart(kMsgSizeMustNotBeZero, *part);                                                        \
        return operations.Method(*record);                                                                          \
    }
SOLIDRA_MOVE_ENTITIES_COMMAND_MEMBERS(CMoveFacesCmdEd, CMoveFacesParameters, kMoveFacesCommandRow, MoveFaces)
SOLIDRA_MOVE_ENTITIES_COMMAND_MEMBERS(CMoveEdgesCmdEd, CMoveEdgesParameters, kMoveEdgesCommandRow, MoveEdges)
#undef SOLIDRA_MOVE_ENTITIES_COMMAND_MEMBERS

// ---- offset ----

COffsetData::COffsetData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, true, false)
{
}

// The selection and the records are made in one call, and SetOffsetDistance must come after it,
// because the distance is stored in the records and not in this object.
bool COffsetData::SetSelections(const std::vector<AString>& names)
{
    return SelectAndMakeRecords(names, nullptr);
}

std::unique_ptr<CGeometryData> COffsetData::NewInstance() const
{
    // The new object shares the hub and the editor instance but starts without this object's
    // selection or distances; a caller that wants those has to carry them over.
    return std::make_unique<COffsetData>(m_pManager, GetDesignEditorInstance());
}

std::unique_ptr<COperationParameter> COffsetData::NewOperationParameters(int partID) const
{
    // The part ID and the model's length units are fixed when the record is made, so a record
    // belongs to its part from the start.
    return std::make_unique<COffsetParameters>(GeometryManager(), partID, ModelLengthUnits());
}

void COffsetData::ResetParameters(int partID)
{
    // No binding function is needed here, since NewOperationParameters has already given the
    // record its part ID. The helix data, whose record is made without one, passes a function for
    // this.
    ResetTo(partID, nullptr);
}

void COffsetData::SetOffsetDistance(const Value& distance)
{
    // One distance serves all the parts: with records for three parts, the three get the same
    // value.
    ForEachRecord<COffsetParameters>([&](COffsetParameters& p) { p.SetOffsetDistance(distance); });
}

AString COffsetCmdEd::GetUndoString() const
{
    // The undo text and the script name come from one row and differ in the column alone, so both
    // change together if the row does.
    return OperationCommandCell(kOffsetFacesCommandRow, kCommandColumnUndoText);
}

AString COffsetCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kOffsetFacesCommandRow, kCommandColumnScriptName);
}

bool COffsetCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                 std::vector<IPart*>& newParts)
{
    // The list is emptied and stays empty, because OffsetFaces is not given it; a caller that
    // reuses one list for several parts does not see the parts of an earlier call.
    newParts.clear();
    const auto* offset = dynamic_cast<const COffsetParameters*>(&record);
    // A record of another class makes the cast null, and the result is then false without a call
    // of the kernel. There is no zero test as for the moves: the distance goes to OffsetFaces as
    // it is.
    return offset && operations.OffsetFaces(*offset);
}
