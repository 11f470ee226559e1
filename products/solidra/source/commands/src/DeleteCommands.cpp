/*
 * Deletes whole objects, chosen history operations, or the last operation of named parts. Each
 * command works on a data record that says what is to go, and runs the deletion through
 * RunInGeometryOperation. The records of objects and operations hold IDs but are exchanged with a
 * script block in terms of names and history positions. Since a script line must still describe
 * what the run has removed, the object command has its record keep the names, and the operation
 * command stores its script arguments, before anything is deleted.
 */
#include "solidra/DeleteCommands.h"

#include <algorithm>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/CommandInfo.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraCommand.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/PartOperationsBlock.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
// A message number has its meaning only within its group. The messages for an unknown name and for
// an empty selection are posted with kDeleteSelectionGroup, the others with kDeleteGroup.
constexpr int kDeleteGroup = 120053;
constexpr int kDeleteMsgAllObjectsList = 60;
constexpr int kDeleteMsgNoPart = 29;
constexpr int kDeleteMsgNoCoordinateSystem = 32;
constexpr int kDeleteMsgNoPlane = 52;
constexpr int kDeleteMsgNoPoint = 53;
constexpr int kDeleteMsgNoEntityList = 58;
constexpr int kDeleteMsgNoObjectOfName = 30;
constexpr int kDeleteMsgNothingSelected = 81;
constexpr int kDeleteSelectionGroup = 120068;
constexpr int kDeleteCommandInfoKey = 10;
// The entity list with this ID never enters a record: SetEntityListIDs turns it away with an info
// message.
const int kDeleteAllObjectsListID = id::initialID + 2;
const wchar_t* const kDeleteSelectionsKey = L"Selections";
} // namespace

// ---- Delete ----

CDeleteData::CDeleteData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : m_pManager(hub), m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, instance)))
{
}

// Written out because the record owns its command context, which a plain copy of the members could
// not duplicate. The copy gets its own context but shares the hub pointer. A new member must be
// added here by hand, or it is lost in copies.
CDeleteData::CDeleteData(const CDeleteData& other)
    : io::CStreamio_block_object(other), m_coordinateSystemIDs(other.m_coordinateSystemIDs),
      m_pointIDs(other.m_pointIDs), m_planeIDs(other.m_planeIDs), m_partIDs(other.m_partIDs),
      m_entityListIDs(other.m_entityListIDs), m_keptNames(other.m_keptNames), m_namesKept(other.m_namesKept),
      m_unknownNames(other.m_unknownNames), m_pManager(other.m_pManager),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

// Adds to the IDs already held, in spite of its name, as do the other setters below. An ID given
// twice is kept twice.
void CDeleteData::SetPartIDs(const std::vector<int>& ids)
{
    m_partIDs.insert(m_partIDs.end(), ids.begin(), ids.end());
}

void CDeleteData::SetCoordinateSystemIDs(const std::vector<int>& ids)
{
    m_coordinateSystemIDs.insert(m_coordinateSystemIDs.end(), ids.begin(), ids.end());
}

void CDeleteData::SetPointIDs(const std::vector<int>& ids)
{
    m_pointIDs.insert(m_pointIDs.end(), ids.begin(), ids.end());
}

void CDeleteData::SetPlaneIDs(const std::vector<int>& ids)
{
    m_planeIDs.insert(m_planeIDs.end(), ids.begin(), ids.end());
}

void CDeleteData::SetEntityListIDs(const std::vector<int>& ids)
{
    for (int id : ids) {
        if (id == kDeleteAllObjectsListID) {
            PostCommandMessage(kDeleteMsgAllObjectsList, kMessageInfo, kDeleteGroup, {GetCommandName()});
            // Turning this list away does not stop the ones after it.
            continue;
        }
        m_entityListIDs.push_back(id);
    }
}

// Unknown names do not count: a record that read nothing but those is still empty.
bool CDeleteData::IsEmpty() const
{
    return m_partIDs.empty() && m_coordinateSystemIDs.empty() && m_pointIDs.empty() && m_planeIDs.empty() &&
           m_entityListIDs.empty();
}

// Looks the names up at the time of the call, so an ID whose object is gone adds nothing to the
// text. Parts are found through the hub, the other kinds through the operations manager.
AString CDeleteData::GetSelectionsText() const
{
    CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
    std::vector<AString> names;
    if (m_pManager)
        for (int id : m_partIDs)
            if (IHistoryPart* part = m_pManager->GetPart(id))
                names.push_back(part->GetName());
    if (operations) {
        for (int id : m_coordinateSystemIDs)
            if (ICoordinateSystem* cs = operations->GetCoordinateSystem(id))
                names.push_back(cs->GetName());
        for (int id : m_pointIDs)
            if (IPoint3DDefinition* point = operations->GetPoint(id))
                names.push_back(point->GetName());
        for (int id : m_planeIDs)
            if (IPlane3DDefinition* plane = operations->GetPlane(id))
                names.push_back(plane->GetName());
        for (int id : m_entityListIDs)
            if (CGeometryEntityListOperation* list = operations->GetEntityList(id))
                names.push_back(list->GetName());
    }
    return JoinSelectionNames(names);
}

void CDeleteData::ParseSelectionsText(const AString& text)
{
    CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
    // Only the unknown names are reset. The IDs found below are added to those the record already
    // holds.
    m_unknownNames.clear();
    if (!m_pManager || !operations)
        return;
    std::vector<ICoordinateSystem*> systems;
    operations->GetCoordinateSystems(systems);
    std::vector<IPlane3DDefinition*> planes;
    operations->GetPlanes(planes);
    std::vector<IPoint3DDefinition*> points;
    operations->GetPoints(points);
    std::vector<IGeometryEntityListOperation*> lists;
    operations->GetEntityLists(lists, 4);
    for (const AString& name : SplitSelectionNames(text)) {
        // The first kind that has the name wins, in the order part, coordinate system, plane,
        // point, entity list. If a plane and a point are both called P1, only the plane is taken.
        if (IHistoryPart* part = m_pManager->FindPartByName(name, false)) {
            m_partIDs.push_back(part->GetID());
            continue;
        }
        // Takes the first object of that name and tells whether there was one, so that the ||
        // chain below stops at the first hit and a name lands in one list only.
        const auto take = [&](const auto& objects, std::vector<int>& into) {
            for (const auto* object : objects)
                if (object && object->GetName() == name) {
                    into.push_back(int(object->GetID()));
                    return true;
                }
            return false;
        };
        if (take(systems, m_coordinateSystemIDs) || take(planes, m_planeIDs) || take(points, m_pointIDs))
            continue;
        const auto list = std::find_if(lists.begin(), lists.end(), [&](auto* l) { return l && l->GetName() == name; });
        // Goes through the setter, so the list that must not be deleted is turned away here too.
        // Its name then counts neither as found nor as unknown.
        if (list != lists.end())
            SetEntityListIDs({int((*list)->GetID())});
        else
            m_unknownNames.push_back(name);
    }
}

io::ReadError CDeleteData::DoDataExchange(io::CBlock& block, bool reading)
{
    // On writing, kept names win over a fresh lookup, which would no longer find the objects once
    // they are deleted.
    AString text = reading ? AString() : m_namesKept ? m_keptNames : GetSelectionsText();
    const io::ReadError status = io::DoDataExchange(block, reading, kDeleteSelectionsKey, text);
    // After a failed read the text is not parsed and the IDs stay as they were.
    if (reading && status == io::kNoError)
        ParseSelectionsText(text);
    return status;
}

// Goes through all the lists and reports each missing object, rather than stopping at the first,
// so one call shows everything that refuses the record.
bool CDeleteData::CheckParts(bool notify) const
{
    CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
    bool ok = operations != nullptr;
    const auto check = [&](const std::vector<int>& ids, int message, auto&& exists) {
        // The manager is tested before the lookup is called. Without one, each ID is reported as
        // missing and the functions below never use the null pointer.
        for (int id : ids)
            if (!operations || !exists(id)) {
                PostCommandMessage(message, kMessageError, kDeleteGroup, {GetCommandName(), AString::Format(L"%d", id)});
                ok = false;
            }
    };
    check(m_partIDs, kDeleteMsgNoPart, [&](int id) { return operations->GetPart(id, false) != nullptr; });
    check(m_coordinateSystemIDs, kDeleteMsgNoCoordinateSystem,
          [&](int id) { return operations->GetCoordinateSystem(id) != nullptr; });
    check(m_planeIDs, kDeleteMsgNoPlane, [&](int id) { return operations->GetPlane(id) != nullptr; });
    check(m_pointIDs, kDeleteMsgNoPoint, [&](int id) { return operations->GetPoint(id) != nullptr; });
    check(m_entityListIDs, kDeleteMsgNoEntityList, [&](int id) { return operations->GetEntityList(id) != nullptr; });
    // Unknown names are reported only when the record holds no ID at all, just ahead of the error
    // that refuses it.
    if (IsEmpty()) {
        for (const AString& name : m_unknownNames)
            PostCommandMessage(kDeleteMsgNoObjectOfName, kMessageInfo, kDeleteSelectionGroup,
                               {kDeleteSelectionsKey, name});
        PostCommandMessage(kDeleteMsgNothingSelected, kMessageError, kDeleteSelectionGroup, {kDeleteSelectionsKey});
        ok = false;
    }
    // Done after a failed check as well, so callers must go by the return value.
    if (notify && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return ok;
}

CDeleteCmdEd::CDeleteCmdEd(const CDeleteData& data, CSolidraManager* hub)
    : CWorkingCSCommand(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CDeleteCmdEd::DoIt()
{
    // Checked again at run time, since an object may have gone after the command was made. The
    // argument false leaves out the PrepareScriptCommand call.
    if (!m_pData->CheckParts(false))
        return false;
    // The script line is written after the objects are gone.
    m_pData->KeepNames();
    // Switched off for the deletion and on again at the end. A return added in between would leave
    // it off.
    KeepWorkingCS(false);
    // Progress is titled "Solidra"; the selection after is empty.
    const bool ok = RunInGeometryOperation(
        *m_pManager, *this, L"Solidra",
        [&](CGeomOperationsManager& operations) {
            bool all = true;
            // Every delete runs, also after one was refused.
            for (int id : std::vector<int>(m_pData->GetEntityListIDs()))
                all = operations.DeleteEntityList(id) && all;
            // The call stands left of the && so that it is made even when all is already false;
            // the other way round, one refusal would skip the rest. Results of true, false, true
            // leave all false.
            for (int id : std::vector<int>(m_pData->GetPartIDs()))
                all = operations.DeletePart(id) && all;
            // The loops run over copies of the ID lists, so a change to the record during a
            // deletion cannot upset them.
            for (int id : std::vector<int>(m_pData->GetCoordinateSystemIDs()))
                all = operations.DeleteCoordinateSystem(id) && all;
            for (int id : std::vector<int>(m_pData->GetPointIDs()))
                all = operations.DeletePoint(id) && all;
            for (int id : std::vector<int>(m_pData->GetPlaneIDs()))
                all = operations.DeletePlane(id) && all;
            return all;
        },
        false);
    // The selection is emptied after a partly refused deletion too, as some of the objects may be
    // gone.
    AddNewSelection(GetEditor(), nullptr);
    KeepWorkingCS(true);
    return ok;
}

void CDeleteCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    arguments.push_back(ScriptArgInfo::FromObject(*m_pData));
}

// ---- DeleteOperation ----

CDeleteOperationData::CDeleteOperationData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : m_pParameters(std::make_unique<CDeleteOperationParameters>(hub ? hub->GetGeometryManager() : nullptr)),
      m_pManager(hub), m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, instance)))
{
}

CDeleteOperationData::~CDeleteOperationData() = default;

std::unique_ptr<CDeleteOperationData> CDeleteOperationData::NewInstance() const
{
    return std::make_unique<CDeleteOperationData>(m_pManager, m_pCommandContext->GetDesignEditorInstance());
}

// Copies the parameters, so the command keeps its operations when the caller's record goes out of
// scope, as it does in DeleteSelectedOperations. The parameters made by the constructor are
// replaced, and the unique_ptr takes over the new copy.
std::unique_ptr<CDeleteOperationData> CDeleteOperationData::Clone() const
{
    std::unique_ptr<CDeleteOperationData> clone = NewInstance();
    clone->m_pParameters.reset(m_pParameters->CreateCopy());
    return clone;
}

void CDeleteOperationData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments)
{
    arguments.clear();
    arguments.push_back(ScriptArgInfo::FromObject(*this));
}

void CDeleteOperationData::AddOperation(int partID, int operationID)
{
    m_pParameters->AddOperation(partID, operationID);
}

// The flag has no effect: the parameters judge themselves, and the answer is the same for true and
// false.
bool CDeleteOperationData::IsValid(bool) const
{
    return m_pParameters->Validate();
}

io::ReadError CDeleteOperationData::DoDataExchange(io::CBlock& block, bool reading)
{
    // Writing always reports success. Reading adds the operations it finds to those already held
    // and returns the status of the read.
    if (!reading) {
        WritePartOperations(m_pManager, m_pParameters->GetPartOperations(), block);
        return io::kNoError;
    }
    // The creating operation stays.
    return ReadPartOperations(m_pManager, block, false, nullptr, [&](IHistoryPart& part, int operationID) {
        m_pParameters->AddOperation(part.GetID(), operationID);
    });
}

CDeleteOperationCmdEd::CDeleteOperationCmdEd(const CDeleteOperationData& data)
    : CSolidraCommandBase(data.GetManager(), data.GetContext()), m_pData(data.Clone())
{
}

bool CDeleteOperationCmdEd::DoIt()
{
    CSolidraManager& hub = *m_pManager;
    // The block "Parameters" names each operation by its position in its
    // part's history. Written after the deletion (as the block is written for
    // other records), a deleted operation would be given the length of the
    // shortened history, which on replay names another operation (the
    // second of two moves for the first): the positions are taken while the
    // operations are still there. Scripts recorded either way read alike.
    m_pData->GetScriptArguments(m_arguments);
    const bool result = RunInGeometryOperation(
        hub, *this, GetScriptCommand(),
        [&](CGeomOperationsManager& operations) {
            CDeleteOperationParameters* parameters = m_pData->GetParameters();
            return parameters && operations.DeleteOperations(*parameters);
        },
        false);
    // Stays false if the run failed, if there is no command info or if it lists no new elements.
    // The data manager then records the selection instead.
    bool selected = false;
    if (result)
        if (TarvexCommandInfo* info = GetInfo(kDeleteCommandInfoKey))
            for (int id : info->GetNewElements()) {
                // The entity lives only for this pass of the loop, so a clone is handed on.
                CBodyEntityID entity(id);
                AddNewSelection(GetEditor(), entity.Clone());
                selected = true;
            }
    if (!selected)
        hub.GetDataManager()->RecordNewSelection(this);
    return result;
}

void CDeleteOperationCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    // Once DoIt has run, the arguments it stored are given, with the positions from before the
    // deletion. Until then they are built from the record as it stands.
    if (!m_arguments.empty()) {
        arguments = m_arguments;
        return;
    }
    m_pData->GetScriptArguments(arguments);
}

// ---- DeleteLastOperation ----

CNamedPartsData::CNamedPartsData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CGeometryData(hub, instance, false, false, false)
{
}

// Parts with or without a body; a name no part has is reported and left
// out, and nothing left refuses the record, as for any selection.
bool CNamedPartsData::SetSelections(const std::vector<AString>& names)
{
    SetSelectionsUnchecked(names);
    // The count supplies the answer, as the line above stores the names without checking them.
    return CountNamedParts(names);
}

std::unique_ptr<CGeometryData> CNamedPartsData::NewInstance() const
{
    return std::make_unique<CNamedPartsData>(m_pManager, GetDesignEditorInstance());
}

bool CDeleteLastOperationCmdEd::DoIt()
{
    if (!m_pData->ValidatePartAttributes(false, true))
        return false;
    return RunInGeometryOperation(*m_pManager, *this, GetScriptCommand(), [&](CGeomOperationsManager& operations) {
        // The parts are looked up from their names inside the operation, at run time, so what goes
        // is the operation that is last at that moment and not one fixed when the command was
        // made.
        std::vector<IPart*> parts;
        m_pData->GetSelectedParts(parts);
        std::vector<int> ids;
        for (IPart* part : parts)
            if (part)
                ids.push_back(part->GetID());
        // The IDs go to the core in one call, so there is a single answer for all the parts
        // together.
        return operations.DeleteLastOperation(ids);
    });
}
