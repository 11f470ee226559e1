#include "BodyTopology.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS.hxx>

namespace brixel {

double ShapeDiagonal(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

TopAbs_ShapeEnum ShapeTypeOf(int entityKind)
{
    switch (entityKind) {
    case kFaceKind:
        return TopAbs_FACE;
    case kEdgeKind:
        return TopAbs_EDGE;
    default:
        return TopAbs_VERTEX;
    }
}

namespace {
std::atomic<unsigned long long> g_nextSerial{1};

// Pairs (owner, member) grouped by owner into lists, members in the order given.
void FillLists(int owners, const std::vector<std::pair<int, int>>& pairs, std::vector<int>& start,
               std::vector<int>& positions)
{
    start.assign(static_cast<size_t>(owners) + 1, 0);
    for (const auto& [owner, member] : pairs)
        ++start[static_cast<size_t>(owner) + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    positions.resize(pairs.size());
    std::vector<int> next(start.begin(), start.end() - 1);
    for (const auto& [owner, member] : pairs)
        positions[static_cast<size_t>(next[static_cast<size_t>(owner)]++)] = member;
}
} // namespace

BodyTopology::BodyTopology(const TopoDS_Shape& shape) : m_serial(g_nextSerial++), m_shape(shape)
{
    MapEntities();
    m_kind = KindOfMapped();
}

BodyTopology::BodyTopology(const TopoDS_Shape& placed, std::shared_ptr<const BodyTopology> source)
    : m_serial(g_nextSerial++), m_shape(placed),
      m_source(source && source->m_source ? source->m_source : std::move(source))
{
    if (m_source) {
        m_kind = m_source->m_kind;
    } else {
        MapEntities();
        m_kind = KindOfMapped();
    }
}

size_t ShapeIndex::Hash(const TopoDS_Shape& shape)
{
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(shape.TShape().get())) >> 4;
    if (!shape.Location().IsIdentity())
        h ^= static_cast<uint64_t>(shape.Location().HashCode(IntegerLast())) << 20;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

int ShapeIndex::FindIndex(const TopoDS_Shape& shape) const
{
    if (m_slots.empty() || shape.IsNull())
        return 0;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Hash(shape) & mask; m_slots[i] != 0; i = (i + 1) & mask)
        if (m_shapes[static_cast<size_t>(m_slots[i] - 1)].IsSame(shape))
            return m_slots[i];
    return 0;
}

bool ShapeIndex::Add(const TopoDS_Shape& shape)
{
    if ((m_shapes.size() + 1) * 2 > m_slots.size())
        Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = Hash(shape) & mask;
    for (; m_slots[i] != 0; i = (i + 1) & mask)
        if (m_shapes[static_cast<size_t>(m_slots[i] - 1)].IsSame(shape))
            return false;
    m_shapes.push_back(shape);
    m_slots[i] = static_cast<int>(m_shapes.size());
    return true;
}

void ShapeIndex::Grow()
{
    m_slots.assign(std::max<size_t>(16, m_slots.size() * 2), 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t k = 0; k < m_shapes.size(); ++k) {
        size_t i = Hash(m_shapes[k]) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = static_cast<int>(k + 1);
    }
}

void ShapeIndex::Clear()
{
    m_shapes.clear();
    m_slots.clear();
}

namespace {
// The faces, edges and vertices under `shape` in the order in which
// TopExp::MapShapes meets each kind (one walk of the shape for all three,
// as TopExp_Explorer walks it: orientations and locations composed). What
// is under a face or an edge met before is not walked again: it was met
// with it.
void MapUnder(const TopoDS_Shape& shape, ShapeIndex& faces, ShapeIndex& edges, ShapeIndex& vertices)
{
    switch (shape.ShapeType()) {
    case TopAbs_FACE:
        if (!faces.Add(shape))
            return;
        break;
    case TopAbs_EDGE:
        if (!edges.Add(shape))
            return;
        break;
    case TopAbs_VERTEX:
        vertices.Add(shape);
        return;
    default:
        break;
    }
    for (TopoDS_Iterator it(shape); it.More(); it.Next())
        MapUnder(it.Value(), faces, edges, vertices);
}
} // namespace

void BodyTopology::MapEntities() const
{
    const TopoDS_Shape& shape = m_shape;
    if (shape.IsNull())
        return;
    MapUnder(shape, m_entities[kFaceKind], m_entities[kEdgeKind], m_entities[kVertexKind]);
    // Degenerated edges are rare: the edges are mapped in place and mapped
    // again without them only when there are some.
    bool degenerated = false;
    for (int i = 1; i <= m_entities[kEdgeKind].Extent() && !degenerated; ++i)
        degenerated = BRep_Tool::Degenerated(TopoDS::Edge(m_entities[kEdgeKind](i)));
    if (degenerated) {
        ShapeIndex allEdges;
        std::swap(allEdges, m_entities[kEdgeKind]);
        for (int i = 1; i <= allEdges.Extent(); ++i) {
            const TopoDS_Edge& e = TopoDS::Edge(allEdges(i));
            if (!BRep_Tool::Degenerated(e))
                m_entities[kEdgeKind].Add(e);
        }
    }
}

int BodyTopology::KindOfMapped() const
{
    if (m_shape.IsNull())
        return 0;
    if (m_shape.ShapeType() == TopAbs_SOLID || TopExp_Explorer(m_shape, TopAbs_SOLID).More())
        return 3;
    if (m_entities[kFaceKind].Extent() > 0)
        return 2;
    return m_entities[kEdgeKind].Extent() > 0 ? 1 : 0;
}

namespace {
// The occurrences of `find` under `shape`, as TopExp_Explorer(shape, find,
// avoid) meets them, walking the shape's tree without composing locations
// (a count needs none) and without the explorer's heap stack. `accept`
// decides for each occurrence found whether it counts.
template <class Accept>
int CountOccurrences(const TopoDS_Shape& shape, TopAbs_ShapeEnum find, TopAbs_ShapeEnum avoid, Accept&& accept)
{
    const TopAbs_ShapeEnum type = shape.ShapeType();
    if (type == find)
        return accept(shape) ? 1 : 0;
    if (type > find || type == avoid)
        return 0;
    // A shell holds nothing but faces (the modelling kernel refuses anything
    // else in one): when faces are avoided, nothing under it counts, and its
    // faces, as many as the body has, need no visit.
    if (type == TopAbs_SHELL && avoid == TopAbs_FACE)
        return 0;
    int count = 0;
    for (TopoDS_Iterator it(shape, false, false); it.More(); it.Next())
        count += CountOccurrences(it.Value(), find, avoid, accept);
    return count;
}

int CountOccurrences(const TopoDS_Shape& shape, TopAbs_ShapeEnum find, TopAbs_ShapeEnum avoid = TopAbs_SHAPE)
{
    return CountOccurrences(shape, find, avoid, [](const TopoDS_Shape&) { return true; });
}

bool IsRealEdge(const TopoDS_Shape& edge)
{
    return !BRep_Tool::Degenerated(TopoDS::Edge(edge));
}
} // namespace

const BodyTopology::TopologyCounts& BodyTopology::Counts() const
{
    if (m_source)
        return m_source->Counts();
    m_countsTaken([this] {
        if (m_shape.IsNull())
            return;
        const TopoDS_Shape& shape = m_shape;
        const int solids = CountOccurrences(shape, TopAbs_SOLID);
        const int freeShells = CountOccurrences(shape, TopAbs_SHELL, TopAbs_SOLID);
        const int allShells = CountOccurrences(shape, TopAbs_SHELL);
        const int freeFaces = CountOccurrences(shape, TopAbs_FACE, TopAbs_SHELL);
        const int freeWires = CountOccurrences(shape, TopAbs_WIRE, TopAbs_FACE);
        const int freeEdges = CountOccurrences(shape, TopAbs_EDGE, TopAbs_WIRE);
        const int freeCoedges = CountOccurrences(shape, TopAbs_EDGE, TopAbs_FACE, IsRealEdge);

        int loops = 0, faceCoedges = 0;
        for (int i = 1; i <= m_entities[kFaceKind].Extent(); ++i) {
            const TopoDS_Shape& f = m_entities[kFaceKind](i);
            // The face's wires are its loops; their real edges its coedges.
            for (TopoDS_Iterator w(f, false, false); w.More(); w.Next()) {
                if (w.Value().ShapeType() != TopAbs_WIRE)
                    continue;
                ++loops;
                faceCoedges += CountOccurrences(w.Value(), TopAbs_EDGE, TopAbs_SHAPE, IsRealEdge);
            }
        }
        m_counts.lumps = solids + freeShells + freeFaces;
        m_counts.shells = allShells + freeFaces;
        m_counts.wires = freeWires + freeEdges;
        m_counts.loops = loops;
        m_counts.coedges = faceCoedges + freeCoedges;
    });
    return m_counts;
}

namespace {
// Calls `take` for each edge under `shape` (a face), in the order in which
// TopExp_Explorer(shape, TopAbs_EDGE) meets them, with the same orientation
// and location, but without the explorer's heap stack.
template <class Take>
void ForEachEdgeUnder(const TopoDS_Shape& shape, Take&& take)
{
    for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        const TopoDS_Shape& child = it.Value();
        const TopAbs_ShapeEnum type = child.ShapeType();
        if (type == TopAbs_EDGE)
            take(child);
        else if (type < TopAbs_EDGE)
            ForEachEdgeUnder(child, take);
    }
}
} // namespace

const BodyTopology::PositionLists& BodyTopology::FacesOfEdges() const
{
    if (m_source)
        return m_source->FacesOfEdges();
    m_facesOfEdgesTaken([this] {
        // (edge, face) for each face in order, each edge of a face once (a
        // seam is met twice): the face that last took an edge is kept per
        // edge, so a face with many edges (a plate with many holes) costs no
        // search of its own list.
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(static_cast<size_t>(2 * Count(kEdgeKind)));
        std::vector<int> lastFace(static_cast<size_t>(Count(kEdgeKind)), -1);
        for (int f = 0; f < Count(kFaceKind); ++f) {
            ForEachEdgeUnder(Entity(kFaceKind, f), [&](const TopoDS_Shape& e) {
                const int edge = IndexOf(kEdgeKind, e);
                if (edge >= 0 && lastFace[static_cast<size_t>(edge)] != f) {
                    lastFace[static_cast<size_t>(edge)] = f;
                    pairs.emplace_back(edge, f);
                }
            });
        }
        FillLists(Count(kEdgeKind), pairs, m_facesOfEdges.start, m_facesOfEdges.positions);
    });
    return m_facesOfEdges;
}

const BodyTopology::PositionLists& BodyTopology::EdgesOfVertices() const
{
    if (m_source)
        return m_source->EdgesOfVertices();
    m_edgesOfVerticesTaken([this] {
        // (vertex, edge) for the ends of each edge in order.
        std::vector<std::pair<int, int>> pairs;
        pairs.reserve(static_cast<size_t>(2 * Count(kEdgeKind)));
        for (int e = 0; e < Count(kEdgeKind); ++e) {
            TopoDS_Vertex v1, v2;
            TopExp::Vertices(TopoDS::Edge(Entity(kEdgeKind, e)), v1, v2);
            const int first = IndexOf(kVertexKind, v1);
            const int last = IndexOf(kVertexKind, v2);
            if (first >= 0)
                pairs.emplace_back(first, e);
            if (last >= 0 && last != first)
                pairs.emplace_back(last, e);
        }
        FillLists(Count(kVertexKind), pairs, m_edgesOfVertices.start, m_edgesOfVertices.positions);
    });
    return m_edgesOfVertices;
}

} // namespace brixel
