/*
 * Keeps the evaluated geometry of one model instance: the body each operation made, an ID index of
 * faces, edges and vertices, and caches of transforms, planes and points. RegisterBody stores a
 * body with its state stamp and indexes it when its operation is the last of its part; FindFace
 * and its siblings answer from that index. A body that leaves a living instance passes through
 * UnindexBody and LetGoOfBody or ForgetHolder, so that the index, the holder map and the list of
 * lost operations stay in step with the store. DropChangedBodies later removes entries whose stamp
 * no longer matches their body.
 */
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/GeomInterrogationManagerRecorder.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string_view>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/PolylineList.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/GeometryManagerInstanceForPrivateObjects.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"

namespace {
unsigned long long NextSerial()
{
    // Starts at 1, so 0 is never handed out first. Relaxed order is enough, because callers need
    // distinct numbers and nothing else is published through this counter.
    static std::atomic<unsigned long long> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

// The order of the steps matters. The kernel comes first because the interrogation manager is
// built on its raw pointer, and the private objects come after the ID ranges are set up, since
// they draw their IDs from m_idServer. Without a manager or factory the instance still gets built,
// with a null kernel.
CGeometryManagerInstance::CGeometryManagerInstance(IGeometryCoreManager* manager, const VariableValues& values,
                                                   bool isMain)
    : m_serial(NextSerial()), m_isMain(isMain), m_mainMgr(manager), m_values(values)
{
    TAV_ASSERT_TEXT(m_mainMgr, "m_mainMgr");
    INativeKernelFactory* factory = m_mainMgr ? m_mainMgr->GetNativeKernelFactory() : nullptr;
    TAV_ASSERT_TEXT(factory, "nativeFactory");
    if (factory)
        m_nativeKernel = MakeSharedKernel(factory->CreateKernel(0));
    TAV_ASSERT_TEXT(m_nativeKernel, "m_nativeKernel");
    // A kernel can exist only if the manager supplied a factory, so m_mainMgr is not null inside
    // this branch.
    if (m_nativeKernel)
        m_nativeKernel->SetGeometryUIManager(m_mainMgr->GetUIManager());
    ISolidraUtilityFunctions* utilities = manager ? manager->GetUtilityFunctions() : nullptr;
    // Level 2 swaps in the recording variant; every other level gets the plain manager. Both take
    // the same arguments, and the rest of the class does not see which one it holds.
    if (GetReplayRecordingLevel() == 2)
        m_interrogationManager =
            std::make_unique<CGeomInterrogationManagerRecorder>(m_nativeKernel.get(), this, utilities);
    else
        m_interrogationManager = std::make_unique<CGeomInterrogationManager>(m_nativeKernel.get(), this, utilities);
    // With a transform given, this call stores it and takes ownership of the new object. The
    // global system thus has an entry in m_csTransforms before the default planes are requested.
    RemoveCSTransform(IOperationsManager::kGlobalCSID, new CTransf3D());
    IOperationsManager* ops = m_mainMgr ? m_mainMgr->GetGeomOperationsManagerImpl() : nullptr;
    TAV_ASSERT_TEXT(ops, "pGeomOpMgr");
    if (ops)
        ops->CreateDefaultPlanes(ops->FindCoordinateSystem(IOperationsManager::kGlobalCSID));
    m_modelingTolerance = m_nativeKernel ? m_nativeKernel->GetModelingTolerance() : 1e-6;
    TarvexRangedIDServerManager::RangeMap ranges;
    SetReservedIDRanges(ranges);
    m_idServer.InitializeIDRanges(ranges);
    m_privateObjects = std::make_unique<CGeometryManagerInstanceForPrivateObjects>(this);
    // The starting mark for DropChangedBodies, which asks the kernel for the bodies changed since
    // then.
    if (m_nativeKernel)
        m_bodyChangeMark = m_nativeKernel->GetBodyChangeMark();
}

// Fills the map afresh with two ranges, number 0 for the instance's own IDs and number 1 for
// background work. Whatever the caller had in the map is lost.
void CGeometryManagerInstance::SetReservedIDRanges(TarvexRangedIDServerManager::RangeMap& ranges)
{
    ranges.clear();
    ranges[0] = {kInstanceRangeFirst, kInstanceRangeLast};
    ranges[1] = {kBackgroundRangeFirst, kBackgroundRangeLast};
}

// Compares the text of the key, not its address; a null or unknown key gives null. The pointer is
// cast to the interface before it becomes void*, so a caller must cast it back to exactly that
// interface. The object stays owned by the instance.
void* CGeometryManagerInstance::QueryInterface(const char* key)
{
    if (key && std::string_view(key) == kPrivateObjectsInterfaceKey)
        return static_cast<IGeometryManagerInstanceForPrivateObjects*>(m_privateObjects.get());
    return nullptr;
}

// Everything that refers to bodies or the kernel goes before the kernel itself. The private
// objects go first, because their destructor detaches and releases bodies of its own.
CGeometryManagerInstance::~CGeometryManagerInstance()
{
    m_privateObjects.reset();
    for (const BodyStore::Entry& entry : m_bodies) {
        if (entry.body) {
            UnindexBody(entry.body);
            DropBody(entry.body);
        }
    }
    m_bodies.Clear();
    m_holders.clear();
    m_polylines.clear();
    m_faceIndex.Clear();
    m_edgeIndex.Clear();
    m_vertexIndex.Clear();
    // UnindexBody has already released the anchors of the stored bodies. What is left here belongs
    // to indexed bodies that are no longer in the store.
    for (auto& [body, indexed] : m_indexedIDs)
        for (IEntityAnchor* anchor : indexed.anchors)
            anchor->Release();
    m_indexedIDs.clear();
    m_csTransforms.clear();
    m_planes.clear();
    m_points.clear();
    // Built on the raw kernel pointer, so it must be gone before this instance gives up its share
    // of the kernel.
    m_interrogationManager.reset();
    // The kernel goes when its last holder (this instance or an undo record) lets it go.
    m_nativeKernel.reset();
}

// Ends this instance's ownership of a body. Detaching needs a live body, so it comes before the
// release; the pointer must not be dereferenced afterwards.
void CGeometryManagerInstance::DropBody(IBody* body)
{
    body->DetachBody();
    body->ReleaseBody();
}

// Puts a body into an entry and records the stamp that DropChangedBodies will compare later.
// Registering the same body again only refreshes the stamp, so m_holders gets no second pair for
// it. For another body the old one is let go first, but not released: that is left to the caller.
void CGeometryManagerInstance::HoldBody(BodyStore::Entry& entry, IBody* body)
{
    if (entry.body != body) {
        LetGoOfBody(entry);
        m_holders.emplace(body, entry.operationID);
    }
    entry.body = body;
    entry.stamped = true;
    entry.stamp = body->GetStateStamp();
}

// Removes one pair of body and operation from m_holders and leaves the pairs of other operations
// that share the body. The pointer serves only as a key and is not dereferenced, so this also
// works after the body was released, as happens when RegisterBody replaces one.
void CGeometryManagerInstance::ForgetHolder(const IBody* body, int operationID)
{
    auto [first, last] = m_holders.equal_range(body);
    for (auto it = first; it != last; ++it)
        if (it->second == operationID) {
            m_holders.erase(it);
            return;
        }
}

// Records that an operation no longer has its body, for TakeLostBodies to hand out. An operation
// that loses its body twice is listed twice.
void CGeometryManagerInstance::NoteLostBody(int operationID)
{
    // Beyond this many the list would cost more than a walk over the parts.
    constexpr size_t kMostListed = 4096;
    if (m_lostOverflow)
        return;
    // The list holds up to 4096 operations. The next loss empties it and sets the overflow flag,
    // and further losses are ignored until TakeLostBodies resets the flag.
    if (m_lostBodies.size() >= kMostListed) {
        m_lostOverflow = true;
        m_lostBodies.clear();
        return;
    }
    m_lostBodies.push_back(operationID);
}

// Appends the lost operations to the caller's list and starts a new, empty record. False means
// that the record had overflowed: nothing was appended, and the caller has to look at all parts
// itself.
bool CGeometryManagerInstance::TakeLostBodies(std::vector<int>& operationIDs)
{
    const bool listed = !m_lostOverflow;
    operationIDs.insert(operationIDs.end(), m_lostBodies.begin(), m_lostBodies.end());
    m_lostBodies.clear();
    m_lostOverflow = false;
    return listed;
}

// Empties an entry and updates the holder map and the lost list, but does not release the body. An
// entry that is already empty notes no loss. The entry itself stays in the store, so the operation
// remains known.
void CGeometryManagerInstance::LetGoOfBody(BodyStore::Entry& entry)
{
    if (entry.body) {
        ForgetHolder(entry.body, entry.operationID);
        NoteLostBody(entry.operationID);
    }
    entry.body = nullptr;
    entry.stamped = false;
}

// ---- body store ----

void CGeometryManagerInstance::RegisterBody(int operationID, IBody* body, bool forceIndex)
{
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    bool index = forceIndex;
    if (!index) {
        // A body carries the ID of its part. Its entities are indexed only if this operation is
        // the part's last body operation: of operations 5, 6 and 7 in one part, only the body of 7
        // goes in. The index has room for one entry per entity ID, so bodies of earlier steps
        // would compete for the same places.
        const int partID = body->GetID();
        TAV_ASSERT_TEXT(partID != id::invalidID, "partID != id::invalidID");
        IOperationsManager* ops = m_mainMgr->GetGeomOperationsManagerImpl();
        IHistoryPart* part = ops ? ops->FindPart(partID, false) : nullptr;
        CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
        index = last && last->GetID() == operationID;
    }
    if (index)
        IndexBody(body);
    // An entry without a body is the normal case here: GetBodyChecked and RemoveCachedObject with
    // keepEntry leave one behind for the operation to fill again.
    if (BodyStore::Entry* entry = m_bodies.Find(operationID)) {
        TAV_ASSERT_TEXT(entry->body == nullptr, "(*iter).second.first == NULL");
        if (entry->body && entry->body != body) {
            // Unindexing comes before the drop because it releases the anchors taken from the old
            // body. HoldBody then still finds the old pointer in the entry and uses it only as a
            // key.
            UnindexBody(entry->body);
            DropBody(entry->body);
        }
        HoldBody(*entry, body);
    } else {
        HoldBody(m_bodies.Insert(operationID), body);
        // Display lines are built only when the operation gets a new entry; filling an existing
        // entry keeps the lines it has.
        IGeometryUIManager* ui = m_mainMgr ? m_mainMgr->GetUIManager() : nullptr;
        if (ui && ui->GetVisualizeHistoryOperations() == 1)
            m_polylines[operationID] = BuildHistoryPolylines(body);
    }
    // Sent on each registration, also when the same body comes back, since its state may differ
    // from the one queried before.
    if (m_interrogationManager)
        m_interrogationManager->BodyHasBeenEdited(body->GetID());
}

// Null means either that the operation is unknown or that its entry is empty at the moment. The
// body stays owned by the store.
IBody* CGeometryManagerInstance::LookupBody(int operationID) const
{
    const BodyStore::Entry* entry = m_bodies.Find(operationID);
    return entry ? entry->body : nullptr;
}

// A part has no body of its own in the store: the answer is the body of its last body operation.
// It is null if the part is unknown or that operation holds no body.
IBody* CGeometryManagerInstance::GetPartBody(int partID) const
{
    IOperationsManager* ops = m_mainMgr ? m_mainMgr->GetGeomOperationsManagerImpl() : nullptr;
    IHistoryPart* part = ops ? ops->FindPart(partID, false) : nullptr;
    if (!part)
        return nullptr;
    CGeometryDependencyObject* last = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(last, "oprn");
    return last ? LookupBody(last->GetID()) : nullptr;
}

IBasicGeometryManager* CGeometryManagerInstance::GetBasicGeometryManager() const { return m_mainMgr; }

// Hands the body over to the caller, who owns it from here on: it is neither detached nor
// released. The entry stays behind empty and the operation is noted as lost, so a later
// RegisterBody for the same operation finds its place again.
IBody* CGeometryManagerInstance::GetBodyChecked(int operationID)
{
    BodyStore::Entry* entry = m_bodies.Find(operationID);
    TAV_ASSERT_TEXT(entry, "0");
    if (!entry)
        return nullptr;
    TAV_ASSERT_TEXT(entry->body, "foundBody");
    IBody* body = entry->body;
    if (body) {
        UnindexBody(body);
        body->OnTakenFromInstance();
    }
    LetGoOfBody(*entry);
    return body;
}

// Looks for the ID among bodies, planes, points and coordinate systems, in that order, and stops
// at the first match; an unknown ID does nothing. keepEntry matters only for bodies: it keeps the
// empty entry and the display lines of the operation.
void CGeometryManagerInstance::RemoveCachedObject(int id, bool keepEntry)
{
    if (BodyStore::Entry* entry = m_bodies.Find(id)) {
        entry->stamped = false;
        if (IBody* body = entry->body) {
            UnindexBody(body);
            // The entry is emptied before the body is released, so no lookup can return a body
            // that is on its way out.
            LetGoOfBody(*entry);
            DropBody(body);
        }
        if (!keepEntry) {
            m_bodies.Erase(id);
            m_polylines.erase(id);
        }
        return;
    }
    if (auto pit = m_planes.find(id); pit != m_planes.end()) {
        TAV_ASSERT_TEXT(pit->second, "foundPlane");
        m_planes.erase(pit);
        return;
    }
    if (auto pit = m_points.find(id); pit != m_points.end()) {
        m_points.erase(pit);
        return;
    }
    auto cit = m_csTransforms.find(id);
    if (cit == m_csTransforms.end())
        return;
    TAV_ASSERT_TEXT(cit->second, "foundCoordinateSystem");
    m_csTransforms.erase(cit);
    // A coordinate system's three principal planes go with it.
    IOperationsManager* ops = m_mainMgr ? m_mainMgr->GetGeomOperationsManagerImpl() : nullptr;
    // The plane IDs are consecutive: with a first plane ID of 10, the calls remove 10, 11 and 12.
    if (CCoordinateSystem* cs = ops ? ops->FindCoordinateSystem(id) : nullptr)
        for (int i = 0; i < 3; ++i)
            RemoveCachedObject(cs->GetFirstPlaneID() + i, false);
}

// Takes away the bodies of operations that this evaluation made but that are not active. Their
// entries stay, empty.
void CGeometryManagerInstance::RegenerateAllParts(COperationEvaluationContext& context)
{
    IOperationsManager* ops = m_mainMgr->GetGeomOperationsManagerImpl();
    TAV_ASSERT_TEXT(ops, "oprnsMgr");
    if (!ops)
        return;
    // Only operations this evaluation made are looked at: with none made
    // (a pass that found every body in place), the walk over every
    // operation of the model would find nothing.
    if (context.GetEvaluatedCount() == 0)
        return;
    std::vector<CGeometryDependencyObject*> objects;
    ops->CollectReferenceObjects(objects);
    std::map<int, CGeometryDependencyObject*> kept;
    for (CGeometryDependencyObject* object : objects)
        if (object && context.GetEvaluatedFlag(object->GetID()))
            kept[object->GetID()] = object;
    if (kept.empty())
        return;
    bool restart = true;
    // The scan starts over after each removal. It comes to an end because a removed body leaves
    // its entry empty, and empty entries are skipped on the next round.
    while (restart) {
        restart = false;
        for (const BodyStore::Entry& entry : m_bodies) {
            const int id = entry.operationID;
            auto k = kept.find(id);
            if (!entry.body || k == kept.end() || ops->IsOperationActive(k->second))
                continue;
            TavDebug(L"GeometryManagerInstance", 1, L"Clearing the extra body operation with the ID %ld", long(id));
            RemoveCachedObject(id, true);
            restart = true;
            break;
        }
    }
}

void CGeometryManagerInstance::NotifyBodyEdited(int bodyID)
{
    if (m_interrogationManager)
        m_interrogationManager->BodyHasBeenEdited(bodyID);
}

// The caller removes the entry itself, so the entry is only read here and the bookkeeping of
// LetGoOfBody is done by direct calls. It has to finish before the body is released.
void CGeometryManagerInstance::DropChangedBody(const BodyStore::Entry& entry)
{
    IBody* body = entry.body;
    UnindexBody(body);
    ForgetHolder(body, entry.operationID);
    NoteLostBody(entry.operationID);
    // A body whose state is gone is only released; one that holds an
    // earlier operation's state is taken out of the kernel too.
    auto* editable = dynamic_cast<IEditableBody*>(body);
    if (editable && editable->IsAlive())
        body->DetachBody();
    body->ReleaseBody();
    m_polylines.erase(entry.operationID);
}

// Brings the store back in line with the kernel after bodies changed behind its back. Each body
// whose current stamp differs from the registered one is let go together with its entry and
// display lines, and its operation is noted as lost.
void CGeometryManagerInstance::DropChangedBodies()
{
    // In operation order; a changed entry's body is let go before the next
    // entry is checked (two entries may share a body object).
    auto changed = [](const BodyStore::Entry& entry) {
        // An entry without a body never counts as changed and so survives. One with a body but no
        // valid stamp always counts as changed.
        return entry.body && !(entry.stamped && entry.stamp == entry.body->GetStateStamp());
    };
    std::vector<const IBody*> bodies;
    // If the kernel is absent or cannot list the changes, every entry is compared.
    if (!m_nativeKernel || !m_nativeKernel->CollectBodyChanges(m_bodyChangeMark, bodies)) {
        // One pass over every entry; the letting go reads neither the store
        // nor its entries.
        m_lastBodyChecks = m_bodies.Size();
        m_bodies.Filter([&](const BodyStore::Entry& entry) {
            if (!changed(entry))
                return true;
            DropChangedBody(entry);
            return false;
        });
        return;
    }
    // Only the entries of bodies whose stamp changed since the last check can
    // differ from their registration.
    std::vector<int> ids;
    // The operation IDs are copied out first, because DropChangedBody erases from m_holders while
    // the bodies are let go. A body held by operations 3 and 7 contributes both.
    for (const IBody* body : bodies) {
        auto [first, last] = m_holders.equal_range(body);
        for (auto it = first; it != last; ++it)
            ids.push_back(it->second);
    }
    // Gives each operation once and in ascending order: 7, 3, 7 becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    m_lastBodyChecks = ids.size();
    for (int id : ids) {
        const BodyStore::Entry* entry = m_bodies.Find(id);
        // An entry listed by the kernel may still match, for instance if its body was registered
        // again after the change; it then stays.
        if (!entry || !changed(*entry))
            continue;
        DropChangedBody(*entry);
        m_bodies.Erase(id);
    }
}

const CPolylinelist* CGeometryManagerInstance::GetPolylines(int operationID) const
{
    auto it = m_polylines.find(operationID);
    return it == m_polylines.end() ? nullptr : it->second.get();
}

// Puts the isolines of curved faces first, if the display wants them, and then one polyline per
// edge. A body with 6 isolines and 3 edges gives 9 polylines.
std::unique_ptr<CPolylinelist> CGeometryManagerInstance::BuildHistoryPolylines(const IBody* body) const
{
    auto polylines = std::make_unique<CPolylinelist>();
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    IGeometryUIManager* ui = m_mainMgr ? m_mainMgr->GetUIManager() : nullptr;
    if (ui && ui->GetDisplayUVIsoline()) {
        for (auto& face : faces) {
            if (!face || face->IsPlanar())
                continue;
            std::vector<std::vector<CPos3D>> isolines;
            face->GetIsolines(2, 4, 0, isolines, true);
            for (const auto& line : isolines) {
                auto* copy = new CPolyline;
                copy->assign(line.begin(), line.end());
                polylines->push_back(copy);
            }
        }
    }
    for (auto& edge : edges) {
        // A null edge still adds an empty polyline, so the number of edge lines equals the number
        // of edge handles.
        auto* points = new CPolyline;
        if (edge)
            edge->Tessellate(2, *points, 15.0);
        polylines->push_back(points);
    }
    return polylines;
}

// Builds a new instance through the normal constructor and then fills it with deep copies, so
// neither instance refers to the other's bodies or cached objects. Lost-body records and private
// bodies are not carried over.
std::unique_ptr<CGeometryManagerInstance> CGeometryManagerInstance::Clone(bool isMain) const
{
    auto copy = std::make_unique<CGeometryManagerInstance>(m_mainMgr, m_values, isMain);
    // The bodies whose entities the index refers to.
    std::set<const IBody*> indexed;
    // Goes by the owners found in the index rather than by part history, so the copy indexes the
    // counterparts of just those bodies that are reachable by ID here.
    auto collect = [&indexed](int, const auto& entry) { indexed.insert(entry.owner); };
    m_faceIndex.ForEach(collect);
    m_edgeIndex.ForEach(collect);
    m_vertexIndex.ForEach(collect);
    for (const BodyStore::Entry& entry : m_bodies) {
        const IBody* body = entry.body;
        IEditableBody* newBody = body ? body->Copy() : nullptr;
        TAV_ASSERT_TEXT(!body || newBody, "newBody");
        // The entry is made even if there is no body or the copying failed, so the copy knows the
        // same operations.
        BodyStore::Entry& copied = copy->m_bodies.Insert(entry.operationID);
        if (newBody)
            copy->HoldBody(copied, newBody);
        // The copy's index holds the copied body's own entities, never the
        // handles of this instance's bodies.
        if (newBody && indexed.count(body))
            copy->IndexBody(newBody);
    }
    for (const auto& [operationID, lines] : m_polylines) {
        if (!lines) {
            copy->m_polylines[operationID] = nullptr;
            continue;
        }
        auto linesCopy = std::make_unique<CPolylinelist>();
        linesCopy->CopyFrom(*lines);
        copy->m_polylines[operationID] = std::move(linesCopy);
    }
    // Replaces the entries the constructor made, such as the global system's, where the IDs are
    // equal.
    for (const auto& [id, transform] : m_csTransforms)
        copy->m_csTransforms[id] = transform ? std::make_unique<CTransf3D>(*transform) : nullptr;
    for (const auto& [id, plane] : m_planes)
        copy->m_planes[id] = plane ? std::make_unique<CPlane3D>(*plane) : nullptr;
    for (const auto& [id, point] : m_points)
        copy->m_points[id] = point ? std::make_unique<CPos3D>(*point) : nullptr;
    copy->m_modelBox = m_modelBox;
    copy->m_modelBoxValid = m_modelBoxValid;
    return copy;
}

// ---- index ----

void CGeometryManagerInstance::IndexBody(IBody* body)
{
    // One anchor serves all entries of this call, and they hold it as a plain pointer.
    // m_indexedIDs keeps it until UnindexBody releases it. Without an anchor the body stays out of
    // the index.
    IEntityAnchor* anchor = body->AnchorEntities();
    if (!anchor)
        return;
    IndexedIDs& indexed = m_indexedIDs[body];
    indexed.anchors.push_back(anchor);
    std::vector<id::ID> ids;
    std::vector<std::pair<int, AString>> names;
    auto index = [&](IBody::EntityKind kind, auto& map, std::vector<id::ID>& list) {
        body->GetEntityIDs(kind, ids, names);
        for (size_t position = 0; position < ids.size(); ++position) {
            const id::ID id = ids[position];
            TAV_ASSERT_TEXT(id != id::invalidID, "entityID != id::invalidID");
            // The position is the place in the body's ID list: with faces 12, 15 and 19, face 15
            // gets position 1, and FindFace later passes that 1 to the anchor.
            const IndexEntry entry{anchor, body, static_cast<int>(position)};
            auto [found, added] = map.Insert(id, entry);
            TAV_ASSERT_TEXT(added, "iter == entityMap.end()");
            // The latest body wins an ID that is already taken. The earlier owner still lists the
            // ID, which is why UnindexBody compares owners before it erases.
            if (!added)
                *found = entry;
        }
        // The list already has IDs if the body is indexed again without being unindexed. Both sets
        // are kept, so that one UnindexBody clears them all.
        if (list.empty())
            list.swap(ids);
        else
            list.insert(list.end(), ids.begin(), ids.end());
    };
    index(IBody::kFaces, m_faceIndex, indexed.faces);
    index(IBody::kEdges, m_edgeIndex, indexed.edges);
    index(IBody::kVertices, m_vertexIndex, indexed.vertices);
}

void CGeometryManagerInstance::UnindexBody(IBody* body)
{
    // Every entry made for this body goes, whatever the body lists now; an
    // entry that another body took over since stays.
    auto found = m_indexedIDs.find(body);
    if (found == m_indexedIDs.end())
        return;
    auto unindex = [body](auto& map, const std::vector<id::ID>& ids) {
        for (id::ID id : ids) {
            const IndexEntry* entry = map.Find(id);
            if (entry && entry->owner == body)
                map.Erase(id);
        }
    };
    unindex(m_faceIndex, found->second.faces);
    unindex(m_edgeIndex, found->second.edges);
    unindex(m_vertexIndex, found->second.vertices);
    // The anchors are released only after the entries are gone, since those point to them.
    for (IEntityAnchor* anchor : found->second.anchors)
        anchor->Release();
    m_indexedIDs.erase(found);
}

// Walks the faces of the given body, which need not be in the index. The result is a clone that
// the caller owns, as the handles read here end with the function; null means no such face.
IEditableFace* CGeometryManagerInstance::FindFaceInBody(int faceID, const IBody* body) const
{
    if (!body)
        return nullptr;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        if (f->GetID() == faceID)
            return f->Clone();
    return nullptr;
}

IEditableEdge* CGeometryManagerInstance::FindEdgeInBody(int edgeID, const IBody* body) const
{
    if (!body)
        return nullptr;
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges)
        if (e->GetID() == edgeID)
            return e->Clone();
    return nullptr;
}

IEditableVertex* CGeometryManagerInstance::FindVertexInBody(int vertexID, const IBody* body) const
{
    if (!body)
        return nullptr;
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (auto& v : vertices)
        if (v->GetID() == vertexID)
            return v->Clone();
    return nullptr;
}

// Makes a new face object from the anchor and position stored for the ID, and the caller owns it.
// Only faces of indexed bodies are found.
IEditableFace* CGeometryManagerInstance::FindFace(int faceID) const
{
    const IndexEntry* entry = m_faceIndex.Find(faceID);
    return entry ? entry->anchor->MakeFace(entry->position) : nullptr;
}

IEditableEdge* CGeometryManagerInstance::FindEdge(int edgeID) const
{
    const IndexEntry* entry = m_edgeIndex.Find(edgeID);
    return entry ? entry->anchor->MakeEdge(entry->position) : nullptr;
}

IEditableVertex* CGeometryManagerInstance::FindVertex(int vertexID) const
{
    const IndexEntry* entry = m_vertexIndex.Find(vertexID);
    return entry ? entry->anchor->MakeVertex(entry->position) : nullptr;
}

// The ID comes from the anchor and gives the part that GetPartBody expects. An ID outside the
// index gives id::invalidID.
int CGeometryManagerInstance::GetBodyIDOfFace(int faceID) const
{
    const IndexEntry* entry = m_faceIndex.Find(faceID);
    return entry ? entry->anchor->GetBodyID() : id::invalidID;
}

int CGeometryManagerInstance::GetBodyIDOfEdge(int edgeID) const
{
    const IndexEntry* entry = m_edgeIndex.Find(edgeID);
    return entry ? entry->anchor->GetBodyID() : id::invalidID;
}

int CGeometryManagerInstance::GetBodyIDOfVertex(int vertexID) const
{
    const IndexEntry* entry = m_vertexIndex.Find(vertexID);
    return entry ? entry->anchor->GetBodyID() : id::invalidID;
}

// ---- transforms ----

void CGeometryManagerInstance::RemoveCSTransform(int csID, CTransf3D* transform)
{
    if (!transform) {
        m_csTransforms.erase(csID);
        return;
    }
    m_csTransforms[csID].reset(transform);
}

const CTransf3D* CGeometryManagerInstance::FindCSTransform(int csID) const
{
    auto it = m_csTransforms.find(csID);
    return it == m_csTransforms.end() ? nullptr : it->second.get();
}

// Copies the transform out, so the caller does not depend on the cache. On false the output is
// left as it was.
bool CGeometryManagerInstance::GetCoordinateSystemTransformCopy(int csID, CTransf3D& transform) const
{
    const CTransf3D* t = FindCSTransform(csID);
    if (!t) {
        // The transform is evaluated on demand by the operations manager.
        IOperationsManager* ops = m_mainMgr->GetGeomOperationsManagerImpl();
        if (ops && ops->FindCoordinateSystem(csID))
            ops->UpdateCoordinateSystems({csID}, const_cast<CGeometryManagerInstance*>(this), false);
        // The update is given this instance to work on, so a transform it stored is found by this
        // second lookup.
        t = FindCSTransform(csID);
    }
    if (!t)
        return false;
    transform = *t;
    return true;
}

// ---- plane and point caches ----

void CGeometryManagerInstance::RemoveCachedPlane(int planeID, CPlane3D* plane)
{
    // Stores the plane under its ID and takes ownership. It must be a new object, since reset
    // deletes the one held before. A null plane leaves an entry that holds null, which Clone
    // copies as such.
    auto it = m_planes.find(planeID);
    if (it != m_planes.end())
        TAV_ASSERT_TEXT(it->second, "foundPlane");
    m_planes[planeID].reset(plane);
}

void CGeometryManagerInstance::RemoveCachedPoint(int pointID, CPos3D* point)
{
    m_points[pointID].reset(point);
}

// ---- model box ----

void CGeometryManagerInstance::ResetModelBoundingBox()
{
    m_modelBox.Clear();
    m_modelBoxValid = false;
}
