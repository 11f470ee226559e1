/*
 * Implements a body as an object around one BodyState: making and copying it, editing its
 * attributes, replacing or restoring its shape, and measuring and listing what it holds. IDs and
 * names are kept by position in the topology's order, so shape, topology and attributes have to
 * change together. Attribute setters call TouchHome while the old value still stands and write
 * afterwards. SetShape, SetShapeSameOrder and Kill record nothing in a journal themselves, so that
 * has to happen before they are called, as DetachBody does. They close the current lineage link,
 * open the next one and then notify BodyChangeLog.
 */
#include "BrixelBody.h"

#include <algorithm>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>

#include "BodyChangeLog.h"
#include "BodyFaceter.h"
#include "BrixelEntity.h"
#include "Guard.h"

namespace brixel {

namespace {
// Stands in when a state has no topology, so that Topology() can return a reference in every case.
// Built from a null shape, it counts 0 of each kind and its Kind() is 0, which makes loops over a
// killed body's entities end at once.
const BodyTopology& EmptyTopology()
{
    static const BodyTopology empty{TopoDS_Shape()};
    return empty;
}
} // namespace

// Maps the faces, edges and vertices right away, a walk over the whole shape; hand on an existing
// topology of the same shape where there is one.
TopologyPtr MakeTopology(const TopoDS_Shape& shape)
{
    return std::make_shared<const BodyTopology>(shape);
}

CBrixelBody* CBrixelBody::Create(const JournalPtr& home, const TopoDS_Shape& shape)
{
    BodyState state;
    state.shape = shape;
    state.topology = MakeTopology(shape);
    // The ID lists must be as long as the topology's counts: SetEntityID and SetEntityName ignore
    // positions beyond them, so without this step a new body could not be given any.
    for (int k = 0; k < kNumEntityKinds; ++k)
        state.entities[k].Reset(state.topology->Count(k));
    return Create(home, std::move(state));
}

CBrixelBody* CBrixelBody::Create(const JournalPtr& home, const BodyState& state)
{
    // The explicit copy is a temporary, so this call picks the moving overload and not this one
    // again.
    return Create(home, BodyState(state));
}

// The other overloads end here. The body is complete before the journal hears of it, and without a
// home nothing is recorded. ID lists are taken as they come in the state, not resized to the
// topology.
CBrixelBody* CBrixelBody::Create(const JournalPtr& home, BodyState&& state)
{
    CBrixelBody* body = new CBrixelBody();
    body->m_state = std::move(state);
    body->m_state.alive = true;
    // A state copied from another body still carries that body's link. Sharing it would let the
    // changes of both bodies overwrite each other's successors, so each body starts a lineage of
    // its own.
    body->m_state.lineage = std::make_shared<EntityLineage>();
    if (!body->m_state.topology)
        body->m_state.topology = MakeTopology(body->m_state.shape);
    body->m_home = home;
    if (home)
        home->RecordCreated(body);
    return body;
}

void CBrixelBody::ReleaseRef()
{
    if (--m_refs == 0)
        delete this;
}

const BodyTopology& CBrixelBody::Topology() const
{
    return m_state.topology ? *m_state.topology : EmptyTopology();
}

// The state brings back the lineage link it was saved with, so the body stands again where it
// stood then. A topology made anew from the same shape has the same order, so the saved IDs and
// names still fit their positions.
void CBrixelBody::RestoreState(const BodyState& state)
{
    m_state = state;
    if (!m_state.lineage) // the state before the body was made
        m_state.lineage = std::make_shared<EntityLineage>();
    if (!m_state.topology && !m_state.shape.IsNull()) // the journal keeps states without their tables
        m_state.topology = MakeTopology(m_state.shape);
    BodyChangeLog::Note(this);
}

// Records with the caller's journal and with the home journal, but once only when they are the
// same. The home is held weakly: when it is gone, just the caller's record is made.
void CBrixelBody::Touch(KernelJournal* caller)
{
    if (caller)
        caller->Record(this);
    JournalPtr home = m_home.lock();
    if (home && home.get() != caller)
        home->Record(this);
}

void CBrixelBody::TouchHome()
{
    if (JournalPtr home = m_home.lock())
        home->Record(this);
}

// Describes the step on the old link before moving to the new one, since holders of the old link,
// such as an anchor made earlier, can reach the new one only through it. With sameOrder positions
// carry over and any successors are ignored; with neither, the step is marked unknown. The current
// link must not be null, which Create and RestoreState ensure.
void CBrixelBody::NextLineage(EntitySuccessors* successors, bool sameOrder)
{
    LineagePtr next = std::make_shared<EntityLineage>();
    m_state.lineage->sameOrder = sameOrder;
    if (sameOrder) {
        m_state.lineage->successors = {};
        m_state.lineage->known = true;
    } else if (successors) {
        m_state.lineage->SetSuccessors(*successors);
        m_state.lineage->known = true;
    } else {
        m_state.lineage->successors = {};
        m_state.lineage->known = false;
    }
    m_state.lineage->next = next;
    m_state.lineage = std::move(next);
}

void CBrixelBody::SetShape(const TopoDS_Shape& shape, TopologyPtr topology,
                           const EntityAttributes attributes[kNumEntityKinds], EntitySuccessors* successors)
{
    NextLineage(successors);
    m_state.shape = shape;
    m_state.topology = topology ? std::move(topology) : MakeTopology(shape);
    for (int k = 0; k < kNumEntityKinds; ++k) {
        m_state.entities[k] = attributes[k];
        // Fits the list to the new shape: with 4 IDs for 6 faces the last two become invalidID,
        // with 8 the last two are dropped. Names are not trimmed, which is why readers check their
        // positions against the count.
        m_state.entities[k].ids.resize(static_cast<size_t>(m_state.topology->Count(k)), id::invalidID);
    }
    m_state.alive = true;
    BodyChangeLog::Note(this);
}

// IDs and names stay untouched, so the new shape must have the same entities at the same
// positions. Unlike SetShape, this makes no topology when given null; the caller has to supply it.
void CBrixelBody::SetShapeSameOrder(const TopoDS_Shape& shape, TopologyPtr topology)
{
    NextLineage(nullptr, true);
    m_state.shape = shape;
    m_state.topology = std::move(topology);
    m_state.alive = true;
    BodyChangeLog::Note(this);
}

// Clears what depends on the shape, while the body's own ID, name, colour and flags remain. The
// object itself lives on until its last reference is released.
void CBrixelBody::Kill()
{
    NextLineage(nullptr);
    m_state.alive = false;
    m_state.shape.Nullify();
    m_state.topology.reset();
    for (EntityAttributes& a : m_state.entities)
        a.Reset(0);
    BodyChangeLog::Note(this);
}

id::ID CBrixelBody::EntityID(int kind, int index) const
{
    const auto& ids = m_state.entities[kind].ids;
    if (index < 0 || static_cast<size_t>(index) >= ids.size())
        return id::invalidID;
    return ids[static_cast<size_t>(index)];
}

void CBrixelBody::SetEntityID(int kind, int index, id::ID id)
{
    auto& ids = m_state.entities[kind].ids;
    // An unchanged ID returns before TouchHome, so setting it again leaves no journal record.
    if (index < 0 || static_cast<size_t>(index) >= ids.size() || ids[static_cast<size_t>(index)] == id)
        return;
    TouchHome();
    m_state.entities[kind].ids.Set(static_cast<size_t>(index), id);
}

bool CBrixelBody::EntityName(int kind, int index, AString& name) const
{
    const auto& names = m_state.entities[kind].names;
    auto it = names.find(index);
    if (index < 0 || it == names.end())
        return false;
    name = it->second;
    return true;
}

void CBrixelBody::SetEntityName(int kind, int index, const AString& name)
{
    if (index < 0 || static_cast<size_t>(index) >= m_state.entities[kind].ids.size())
        return;
    auto& names = m_state.entities[kind].names;
    auto it = names.find(index);
    if (it != names.end() && it->second == name)
        return;
    TouchHome();
    m_state.entities[kind].names[index] = name;
}

void CBrixelBody::ClearEntityName(int kind, int index)
{
    if (m_state.entities[kind].names.count(index) == 0)
        return;
    TouchHome();
    m_state.entities[kind].names.erase(index);
}

// The topology's number, 0 to 3, is passed on as it is, so the interface's kind constants must
// agree with it.
int CBrixelBody::GetKind() const
{
    return m_state.alive ? Topology().Kind() : kUnclassified;
}

void CBrixelBody::SetID(id::ID id)
{
    if (m_state.id == id)
        return;
    TouchHome();
    m_state.id = id;
}

void CBrixelBody::SetName(const AString& name)
{
    if (m_state.name == name)
        return;
    TouchHome();
    m_state.name = name;
}

void CBrixelBody::GetColor(int& red, int& green, int& blue) const
{
    red = m_state.red;
    green = m_state.green;
    blue = m_state.blue;
}

void CBrixelBody::SetColor(int red, int green, int blue)
{
    if (m_state.red == red && m_state.green == green && m_state.blue == blue)
        return;
    TouchHome();
    m_state.red = red;
    m_state.green = green;
    m_state.blue = blue;
}

void CBrixelBody::SetDisplayFlags(int flags)
{
    if (m_state.displayFlags == flags)
        return;
    TouchHome();
    m_state.displayFlags = flags;
}

// 0 for a valid or null shape, 1 for an invalid one. The result is not kept, so each call checks
// the whole shape again.
int CBrixelBody::GetErrorKind() const
{
    if (m_state.shape.IsNull())
        return 0;
    return Guarded(L"GetErrorKind", 1, [&] {
        BRepCheck_Analyzer analyzer(m_state.shape);
        return analyzer.IsValid() ? 0 : 1;
    });
}

// For a plain box: 1 lump, 0 wires, 1 shell, 6 faces, 6 loops, 12 edges, 8 vertices, and 24
// coedges, as each of the 6 loops has 4 edges and each edge is met from two faces.
void CBrixelBody::GetTopologyCounts(int& lumps, int& wires, int& shells, int& faces, int& loops, int& edges,
                                    int& coedges, int& vertices) const
{
    const BodyTopology& t = Topology();
    lumps = t.Lumps();
    wires = t.Wires();
    shells = t.Shells();
    faces = t.Count(kFaceKind);
    loops = t.Loops();
    edges = t.Count(kEdgeKind);
    coedges = t.Coedges();
    vertices = t.Count(kVertexKind);
}

namespace {
// Names kept for positions the current topology has (a handle finds no other).
int NamesInRange(const EntityAttributes& attributes, int count)
{
    int n = 0;
    for (const auto& entry : attributes.names)
        if (entry.first >= 0 && entry.first < count)
            ++n;
    return n;
}
} // namespace

bool CBrixelBody::HasEntityNames() const
{
    const BodyTopology& t = Topology();
    for (int k = 0; k < kNumEntityKinds; ++k)
        if (NamesInRange(m_state.entities[k], t.Count(k)) > 0)
            return true;
    return false;
}

// Bare means neither ID nor name. Of 6 faces, with IDs on four and a name on a fifth, one is bare.
void CBrixelBody::CountBareEntities(int& faces, int& edges, int& vertices) const
{
    const BodyTopology& t = Topology();
    int bare[kNumEntityKinds] = {};
    for (int k = 0; k < kNumEntityKinds; ++k) {
        const EntityAttributes& a = m_state.entities[k];
        for (int i = 0; i < t.Count(k); ++i)
            if (EntityID(k, i) == id::invalidID && a.names.count(i) == 0)
                ++bare[k];
    }
    faces = bare[kFaceKind];
    edges = bare[kEdgeKind];
    vertices = bare[kVertexKind];
}

// Both lists are emptied even for a kind out of range. Otherwise ids gets one entry per entity,
// invalidID where none is set, and names come in ascending position. The interface's kind is used
// directly as an index, so its numbering must match the kernel's.
void CBrixelBody::GetEntityIDs(IBody::EntityKind kind, std::vector<id::ID>& ids,
                               std::vector<std::pair<int, AString>>& names) const
{
    ids.clear();
    names.clear();
    if (kind < kFaces || kind > kVertices)
        return;
    const int count = Topology().Count(kind);
    ids.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ids.push_back(EntityID(kind, i));
    for (const auto& [index, name] : m_state.entities[kind].names)
        if (index >= 0 && index < count)
            names.emplace_back(index, name);
}

void CBrixelBody::SetEntityIDs(IBody::EntityKind kind, const std::vector<id::ID>& ids)
{
    if (kind < kFaces || kind > kVertices)
        return;
    EntityIDList& mine = m_state.entities[kind].ids;
    // Surplus IDs are ignored and a short list changes only the front: 3 IDs given to 5 entities
    // replace the first three and keep the last two.
    const size_t count = std::min(mine.size(), ids.size());
    size_t same = 0;
    while (same < count && ids[same] == mine[same])
        ++same;
    if (same == count)
        return;
    TouchHome();
    // Given whole, the IDs become one block of the list.
    std::vector<id::ID> all(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count));
    // Assign replaces the whole list, so the untouched tail has to be carried over or the list
    // would become shorter than the entity count.
    for (size_t i = count; i < mine.size(); ++i)
        all.push_back(mine[i]);
    mine.Assign(std::move(all));
}

// The anchor gets the link and topology of this moment, which later shape changes replace in the
// body but do not alter in its hands, apart from filling in the link's successors.
IEntityAnchor* CBrixelBody::AnchorEntities() const
{
    return new CBrixelEntityAnchor(const_cast<CBrixelBody*>(this), m_state.lineage, m_state.topology);
}

namespace {
// New entity objects for every entity of the kind, appended in topology order.
// An empty list is sized once (a list that gathers several bodies keeps
// growing geometrically).
template <class Entity, class Interface>
int ListEntities(CBrixelBody* body, const BodyTopology& t, EntityKind kind, std::vector<Interface*>& out)
{
    const int count = t.Count(kind);
    if (out.empty())
        out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(new Entity(body, t.Entity(kind, i), i));
    // The number added by this call, not the length of the list, which may hold entities of other
    // bodies already.
    return count;
}

// The same for the entities of the kind that carry no ID: the IDs are read
// by position, and only those entities get an object.
template <class Entity, class Interface>
int ListEntitiesWithoutID(CBrixelBody* body, const BodyTopology& t, EntityKind kind, std::vector<Interface*>& out)
{
    const int count = t.Count(kind);
    int listed = 0;
    for (int i = 0; i < count; ++i)
        if (body->EntityID(kind, i) == id::invalidID) {
            out.push_back(new Entity(body, t.Entity(kind, i), i));
            ++listed;
        }
    return listed;
}
} // namespace

int CBrixelBody::GetFaces(std::vector<IEditableFace*>& faces) const
{
    return ListEntities<CBrixelFace>(const_cast<CBrixelBody*>(this), Topology(), kFaceKind, faces);
}

int CBrixelBody::GetEdges(std::vector<IEditableEdge*>& edges) const
{
    return ListEntities<CBrixelEdge>(const_cast<CBrixelBody*>(this), Topology(), kEdgeKind, edges);
}

int CBrixelBody::GetVertices(std::vector<IEditableVertex*>& vertices) const
{
    return ListEntities<CBrixelVertex>(const_cast<CBrixelBody*>(this), Topology(), kVertexKind, vertices);
}

int CBrixelBody::GetFacesWithoutID(std::vector<IEditableFace*>& faces) const
{
    return ListEntitiesWithoutID<CBrixelFace>(const_cast<CBrixelBody*>(this), Topology(), kFaceKind, faces);
}

int CBrixelBody::GetEdgesWithoutID(std::vector<IEditableEdge*>& edges) const
{
    return ListEntitiesWithoutID<CBrixelEdge>(const_cast<CBrixelBody*>(this), Topology(), kEdgeKind, edges);
}

int CBrixelBody::GetVerticesWithoutID(std::vector<IEditableVertex*>& vertices) const
{
    return ListEntitiesWithoutID<CBrixelVertex>(const_cast<CBrixelBody*>(this), Topology(), kVertexKind, vertices);
}

// False leaves low and high as they were.
bool CBrixelBody::GetBoundingBox(CPos3D& low, CPos3D& high, bool exact) const
{
    if (m_state.shape.IsNull())
        return false;
    return Guarded(L"GetBoundingBox", false, [&] {
        Bnd_Box box;
        if (exact)
            BRepBndLib::AddOptimal(m_state.shape, box, false, false);
        else
            BRepBndLib::Add(m_state.shape, box, false);
        // Must precede Get, which raises an exception on a void box.
        if (box.IsVoid())
            return false;
        // Get widens the box by its gap on every side: 0 to 10 with a gap of 0.1 would read as
        // -0.1 to 10.1.
        if (exact)
            box.SetGap(0.0);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        low = CPos3D(x0, y0, z0);
        high = CPos3D(x1, y1, z1);
        return true;
    });
}

double CBrixelBody::GetVolume() const
{
    // The volume integral has a meaning only for closed boundaries; an open sheet would yield a
    // number that depends on where it lies.
    if (GetKind() != kSolid)
        return 0.0;
    return Guarded(L"GetVolume", 0.0, [&] {
        GProp_GProps props;
        BRepGProp::VolumeProperties(m_state.shape, props);
        // With the default density of 1 the mass is the volume, and in GetArea the area.
        return props.Mass();
    });
}

double CBrixelBody::GetArea() const
{
    if (m_state.shape.IsNull())
        return 0.0;
    return Guarded(L"GetArea", 0.0, [&] {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(m_state.shape, props);
        return props.Mass();
    });
}

bool CBrixelBody::Facet(CBasicBodyMeshFactory* factory, CBasicBodyMesh* mesh, double surfaceTolerance,
                        double normalTolerance) const
{
    if (!factory || !mesh || m_state.shape.IsNull())
        return false;
    return Guarded(L"Facet", false,
                   [&] { return FacetBody(*this, *factory, *mesh, surfaceTolerance, normalTolerance); });
}

// The copy shares shape and topology, keeps all IDs and names, and is recorded as created in the
// same home, if that still exists.
IEditableBody* CBrixelBody::Copy() const
{
    JournalPtr home = m_home.lock();
    return Create(home, m_state);
}

void CBrixelBody::DetachBody()
{
    if (!m_state.alive)
        return;
    // Recorded before Kill, which drops the shape and the entity attributes a restore needs. The
    // check above makes a second detach do nothing.
    TouchHome();
    Kill();
}

} // namespace brixel
