/*
 * Runs the repairs of a model: healing whole parts, removing bad faces, edges or vertices, and
 * aligning faces. Healing of parts works through one parameter record per part, while the other
 * repairs share one record of entity IDs that can be read from a block, written to it and
 * validated. An entity command keeps its own clone of that record, and its DoIt wraps the repair
 * of the derived class in a bracket and then brings the selection up to date. The repairs
 * themselves are made by RepairCalls.
 */
#include "solidra/HealingCommands.h"

#include "desktop/IDesign.h"
#include "geomkernel/HealingParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/RepairCalls.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kMsgEntityOfNoPart = 33;
constexpr int kGroupEntityRepair = 120082;
const wchar_t* const kBaseFacesKey = L"BaseFaces";
const wchar_t* const kSnapFacesKey = L"SnapFaces";

// The IDs under the key: a function of them (the stored form) or a list
// (the form a script passes). False when the key is absent. An entry that
// is no valid ID is skipped and makes the read an error.
bool ReadHealIDs(const io::CBlock& block, const wchar_t* key, std::vector<int>& ids, io::CReadError& status)
{
    // The IDs are gathered apart and appended at the end, so what the caller already has in the
    // list stays. A caller that wants just the stored IDs must clear its list first.
    std::vector<int> read;
    bool found = false;
    // The function form has precedence: when it is there, a list under the same key is not read.
    if (const io::CBlock_func* func = block.FindNextFunction(key)) {
        found = true;
        // The ID starts as invalid for each entry, so nothing is left over from the entry before.
        // From 12, -3, 15 the result is 12 and 15, and the status holds kBadValue for the middle
        // one.
        for (size_t i = 0; i < func->UnnamedCount(); ++i)
            if (int id = id::invalidID; func->QueryUnamedValue(i, id) && id != id::invalidID && id >= 0)
                read.push_back(id);
            else
                status += io::kBadValue;
    } else if (const io::CBlock_vec* vec = block.FindNextVector(key)) {
        found = true;
        for (size_t i = 0; i < vec->size(); ++i)
            if (int id = id::invalidID; vec->GetInt(i, id) && id != id::invalidID && id >= 0)
                read.push_back(id);
            else
                status += io::kBadValue;
    }
    ids.insert(ids.end(), read.begin(), read.end());
    return found;
}

void WriteHealIDs(io::CBlock& block, const wchar_t* key, const std::vector<int>& ids)
{
    // An empty list leaves no key at all. Reading then finds none, adds no ID and sets no error,
    // so an empty list comes back empty.
    if (ids.empty())
        return;
    io::CBlock_func& func = block.AddFunction(key);
    for (int id : ids)
        func.AddUnnamed(id);
}
} // namespace

// ---- heal object ----

CHealObjectData::CHealObjectData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, true, false)
{
    InitPartAttributes();
}

CHealObjectData::~CHealObjectData() = default;

std::unique_ptr<CGeometryData> CHealObjectData::NewInstance() const
{
    return std::make_unique<CHealObjectData>(m_pManager, GetDesignEditorInstance());
}

std::unique_ptr<COperationParameter> CHealObjectData::NewOperationParameters(int partID) const
{
    return std::make_unique<MendParameters>(GeometryManager(), partID);
}

void CHealObjectData::SetMendOptions(const MendOptions& options)
{
    // The options are stored in the records and not in this object, so the parts must have their
    // records before this is called.
    ForEachRecord<MendParameters>([&](MendParameters& p) { p.SetMendOptions(options); });
}

CHealObjectCmdEd::~CHealObjectCmdEd() = default;

bool CHealObjectCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                     std::vector<IPart*>& newParts)
{
    newParts.clear();
    // A record of another class gives a null pointer, and the command then reports failure for the
    // part without calling the repair.
    const auto* mend = dynamic_cast<const MendParameters*>(&record);
    // A part the kernel did not heal is no success of the command.
    return mend && RepairCalls::HealObject(*m_pManager, operations, *mend);
}

// ---- the entity record ----

CHealEntityData::CHealEntityData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : m_pManager(hub), m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, instance)))
{
}

CHealEntityData::~CHealEntityData() = default;

io::ReadError CHealEntityData::DoDataExchange(io::CBlock& block, bool reading)
{
    IGeometryManager* geometry = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    io::CReadError status;
    if (!reading) {
        m_entities.WriteBlock(block, false, geometry);
        WriteHealIDs(block, kBaseFacesKey, m_baseFaces);
        WriteHealIDs(block, kSnapFacesKey, m_snapFaces);
        return io::kNoError;
    }
    // The lists are emptied first because ReadHealIDs appends; without this a second read into the
    // same object would add to the IDs of the first.
    m_entities.Clear();
    m_baseFaces.clear();
    m_snapFaces.clear();
    // Each key is paired with the member function that takes its IDs, so one loop serves the three
    // kinds. A further kind needs a row here and a case in GetEntityIDs.
    const struct {
        const wchar_t* key;
        bool (CEntityIDList::*add)(int);
    } kinds[] = {{L"Faces", &CEntityIDList::AddFace},
                 {L"Edges", &CEntityIDList::AddEdge},
                 {L"Vertices", &CEntityIDList::AddVertex}};
    for (const auto& kind : kinds) {
        std::vector<int> ids;
        ReadHealIDs(block, kind.key, ids, status);
        for (int id : ids)
            (m_entities.*kind.add)(id);
    }
    ReadHealIDs(block, kBaseFacesKey, m_baseFaces, status);
    ReadHealIDs(block, kSnapFacesKey, m_snapFaces, status);
    // The error is both kept in the object and returned. The valid IDs stay in the lists even
    // then, so a caller must look at the result before it uses them.
    RecordError(status.GetError());
    return status.GetError();
}

std::unique_ptr<CHealEntityData> CHealEntityData::NewInstance() const
{
    return std::make_unique<CHealEntityData>(m_pManager, m_pCommandContext->GetDesignEditorInstance());
}

std::unique_ptr<CHealEntityData> CHealEntityData::Clone() const
{
    // NewInstance gives the clone a command context of its own, and the four lists are copied by
    // hand. A new data member must be added here too, or the commands, which work on a clone, will
    // not get it.
    std::unique_ptr<CHealEntityData> clone = NewInstance();
    clone->m_entities = m_entities;
    clone->m_parts = m_parts;
    clone->m_baseFaces = m_baseFaces;
    clone->m_snapFaces = m_snapFaces;
    return clone;
}

void CHealEntityData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments)
{
    arguments.clear();
    arguments.push_back(ScriptArgInfo::FromObject(*this));
}

void CHealEntityData::AddEntity(const CEntityID& entity, int partID)
{
    // The entity and its part go into separate lists; GetEntityIDs reads the first alone.
    m_entities.Add(entity);
    m_parts.AddBody(partID);
}

void CHealEntityData::GetEntityIDs(std::vector<int>& ids) const
{
    ids.clear();
    for (const CEntityID* entity : m_entities) {
        // The type tag decides the cast, so each case must name the class that belongs to its tag.
        // Entities of other types are left out, and the result can be shorter than the list.
        switch (entity->GetType()) {
        case kEntityIDFace: ids.push_back(static_cast<const CFaceEntityID*>(entity)->GetID()); break;
        case kEntityIDEdge: ids.push_back(static_cast<const CEdgeEntityID*>(entity)->GetID()); break;
        case kEntityIDVertex: ids.push_back(static_cast<const CVertexEntityID*>(entity)->GetID()); break;
        default: break;
        }
    }
}

bool CHealEntityData::Validate(bool post, bool handOn, bool clear)
{
    bool valid = true;
    CGeometryManager* geometry = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    CGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    // The type of the list as a whole picks both the lookup and the command name in the message. A
    // list of another type skips the part check and counts as valid.
    const int type = GetListType();
    const wchar_t* command = type == kEntityIDFace   ? L"RemoveBadFaces"
                             : type == kEntityIDEdge ? L"RemoveBadEdges"
                                                     : L"RemoveBadVertices";
    if (type == kEntityIDFace || type == kEntityIDEdge || type == kEntityIDVertex) {
        std::vector<int> ids;
        GetEntityIDs(ids);
        for (int id : ids) {
            // With no main geometry instance no part can be found, so each ID is treated as having
            // none and the result is false if there are any.
            const int part = !main                   ? id::invalidID
                             : type == kEntityIDFace ? main->GetBodyIDOfFace(id)
                             : type == kEntityIDEdge ? main->GetBodyIDOfEdge(id)
                                                     : main->GetBodyIDOfVertex(id);
            if (part != id::invalidID)
                continue;
            // The flag governs the message and not the result. The loop goes on after a bad ID, so
            // two entities without a part give two messages.
            if (post)
                PostCommandMessage(kMsgEntityOfNoPart, kMessageError, kGroupEntityRepair,
                                   {command, AString::Format(L"%d", id)});
            valid = false;
        }
    }
    // Handing on goes before clearing: with both flags set, the script service is not reset here.
    // Either step is taken even when the check above has failed.
    if (handOn && m_pManager)
        m_pManager->PrepareScriptCommand(post, m_pCommandContext.get());
    else if (clear && m_pManager && m_pManager->GetDesign())
        if (ICommandScriptService* service = m_pManager->GetDesign()->GetScriptService())
            service->Reset(false);
    return valid;
}

// ---- the entity commands ----

CHealEntityCmdEd::CHealEntityCmdEd(const CHealEntityData& data)
    : CSolidraCommandBase(data.GetManager(), data.GetContext()), m_pHealData(data.Clone())
{
}

CHealEntityCmdEd::~CHealEntityCmdEd() = default;

void CHealEntityCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    // The arguments come from the command's own clone, so changes the caller makes to its record
    // later do not reach them.
    m_pHealData->GetScriptArguments(arguments);
}

bool CHealEntityCmdEd::DoIt()
{
    if (!m_pManager)
        return false;
    CSolidraManager& hub = *m_pManager;
    bool changed = false;
    {
        // The inner braces end the bracket before the selection is touched, so the repair is
        // closed when DropGoneFromSelection runs.
        CCommandBracket bracket(*this, hub);
        changed = HealEntities(bracket.Monitor());
    }
    // What the repair removed leaves the selection before it is recorded.
    RepairCalls::DropGoneFromSelection(hub);
    // The selection is recorded even when the repair changed nothing; the result tells the caller
    // about the repair alone.
    hub.GetDataManager()->RecordNewSelection(this);
    return changed;
}

namespace {
// The list's IDs when it is of the command's kind, else none.
std::vector<int> IDsOfKind(const CHealEntityData& data, int kind)
{
    // A list of the wrong kind gives no IDs, so a face command that is handed edges returns false
    // and leaves the model as it is.
    std::vector<int> ids;
    if (data.GetListType() == kind)
        data.GetEntityIDs(ids);
    return ids;
}

IGeomOperationsManager& HealOperationsOf(CSolidraManager& hub)
{
    return *hub.GetGeometryManager()->GetGeomOperationsManager();
}
} // namespace

bool CRemoveBadFacesCmdEd::HealEntities(CProgressMonitor*)
{
    const std::vector<int> faces = IDsOfKind(*m_pHealData, kEntityIDFace);
    // The empty test comes first, so the operations manager is not fetched when there is nothing
    // to remove.
    return !faces.empty() && RepairCalls::RemoveBadFaces(*m_pManager, HealOperationsOf(*m_pManager), faces);
}

bool CRemoveBadEdgesCmdEd::HealEntities(CProgressMonitor*)
{
    const std::vector<int> edges = IDsOfKind(*m_pHealData, kEntityIDEdge);
    return !edges.empty() && RepairCalls::RemoveBadEdges(*m_pManager, HealOperationsOf(*m_pManager), edges);
}

bool CRemoveBadVerticesCmdEd::HealEntities(CProgressMonitor*)
{
    const std::vector<int> vertices = IDsOfKind(*m_pHealData, kEntityIDVertex);
    return !vertices.empty() && RepairCalls::RemoveBadVertices(*m_pManager, vertices);
}

bool CAlignFacesCmdEd::HealEntities(CProgressMonitor*)
{
    const std::vector<int> base = m_pHealData->GetBaseFaces();
    if (base.empty())
        return false;
    // The call takes one orientation per base face, so the two lists must have the same length:
    // three base faces give 0, 0, 0. An empty list of snap faces is passed on as it is.
    const std::vector<int> orientations(base.size(), 0);
    return RepairCalls::AlignFaces(*m_pManager, HealOperationsOf(*m_pManager), base, m_pHealData->GetSnapFaces(),
                                   orientations);
}
