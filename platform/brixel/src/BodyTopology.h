#pragma once
// The entities of one shape in the body's fixed order, and its topology
// counts. Built once per shape and shared (it never changes).
//
// Order: the order in which TopExp::MapShapes meets the faces, edges and
// vertices of the shape. Degenerated edges (the poles of a sphere) are left
// out: they have no extent and nothing to name.
#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

namespace brixel {

enum EntityKind { kFaceKind = 0, kEdgeKind = 1, kVertexKind = 2 };
inline constexpr int kNumEntityKinds = 3;
TopAbs_ShapeEnum ShapeTypeOf(int entityKind);
// The length of the diagonal of the shape's bounding box; 0 for an empty shape.
double ShapeDiagonal(const TopoDS_Shape& shape);

// Runs a computation once for several threads, as std::call_once does, but
// without a system call once it has run (the C library's once flag wakes
// possible waiters through the operating system each time one is set, and
// every new shape sets its own).
class RunOnce {
public:
    template <class F>
    void operator()(F&& f)
    {
        if (m_done.load(std::memory_order_acquire))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_done.load(std::memory_order_relaxed))
            return;
        std::forward<F>(f)();
        m_done.store(true, std::memory_order_release);
    }

private:
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
};

// Distinct shapes (same TShape and location: TopoDS_Shape::IsSame) in the
// order added, numbered from 1 as in an OpenCASCADE indexed map, kept in
// two flat arrays: a body's thousands of entities cost two blocks, not a
// heap node each, to build and to let go of.
class ShapeIndex {
public:
    int Extent() const { return static_cast<int>(m_shapes.size()); }
    // 1-based; 0 when the shape is not in the index.
    int FindIndex(const TopoDS_Shape& shape) const;
    const TopoDS_Shape& FindKey(int index) const { return m_shapes[static_cast<size_t>(index - 1)]; }
    const TopoDS_Shape& operator()(int index) const { return FindKey(index); }
    // Adds the shape unless it is in already; true when added.
    bool Add(const TopoDS_Shape& shape);
    void Clear();

private:
    static size_t Hash(const TopoDS_Shape& shape);
    void Grow();

    std::vector<TopoDS_Shape> m_shapes;
    std::vector<int> m_slots; // 0 empty, else a 1-based index; a power of two in size, or empty
};

class BodyTopology {
public:
    explicit BodyTopology(const TopoDS_Shape& shape);
    // The topology of `placed`: the shape of `source` in another placement
    // (the same entities, in the same order). Nothing is mapped now: counts
    // and adjacency are the source's, and the entities of `placed` are mapped
    // on the first question about one of them, so that a body moved again
    // and again costs no walk over its entities per move.
    BodyTopology(const TopoDS_Shape& placed, std::shared_ptr<const BodyTopology> source);

    const TopoDS_Shape& Shape() const { return m_shape; }
    // Entities of one kind; indices run from 1 as in OpenCASCADE maps.
    const ShapeIndex& Entities(int kind) const { return Mapped()[kind]; }
    int Count(int kind) const { return m_source ? m_source->Count(kind) : m_entities[kind].Extent(); }
    // 0-based position of the entity, or -1.
    int IndexOf(int kind, const TopoDS_Shape& entity) const
    {
        return entity.IsNull() ? -1 : Mapped()[kind].FindIndex(entity) - 1;
    }
    const TopoDS_Shape& Entity(int kind, int index) const { return Mapped()[kind].FindKey(index + 1); }

    // 0 empty, 1 wire, 2 sheet, 3 solid.
    int Kind() const { return m_kind; }
    // The counts below are taken on the first question (most bodies are
    // never asked); safe from several threads at once.
    int Lumps() const { return Counts().lumps; }
    int Wires() const { return Counts().wires; }
    int Shells() const { return Counts().shells; }
    int Loops() const { return Counts().loops; }
    int Coedges() const { return Counts().coedges; }
    // Positions of the faces that bound the edge, and of the edges that end
    // at the vertex, ascending, each once; empty for a position out of range.
    // Each kind of list is made for all entities on its first question (a
    // body's naming asks for many), so a question costs no walk over the
    // body; the two are made apart, as most bodies are asked only one of them.
    std::span<const int> FacesOfEdge(int edgeIndex) const { return FacesOfEdges().Of(edgeIndex); }
    std::span<const int> EdgesOfVertex(int vertexIndex) const { return EdgesOfVertices().Of(vertexIndex); }
    // A number no other topology of the process had: a new shape gets a new
    // one, so it tells states of a body apart.
    unsigned long long Serial() const { return m_serial; }

private:
    // Maps the entities of m_shape.
    void MapEntities() const;
    // 0 to 3 as Kind() answers, from the mapped entities.
    int KindOfMapped() const;
    // The entity maps, made now when this topology was placed from a source.
    const ShapeIndex* Mapped() const
    {
        if (m_source)
            m_entitiesMapped([this] { MapEntities(); });
        return m_entities;
    }

    unsigned long long m_serial;
    TopoDS_Shape m_shape;
    // The topology this one is a placement of (never itself placed); null
    // when the entities were mapped at construction.
    std::shared_ptr<const BodyTopology> m_source;
    mutable RunOnce m_entitiesMapped;
    mutable ShapeIndex m_entities[kNumEntityKinds];
    struct TopologyCounts {
        int lumps = 0;
        int wires = 0;
        int shells = 0;
        int loops = 0;
        int coedges = 0;
    };
    const TopologyCounts& Counts() const;

    // Lists of positions for every entity of one kind, one after the other.
    struct PositionLists {
        std::vector<int> start; // count + 1 entries
        std::vector<int> positions;
        std::span<const int> Of(int index) const
        {
            if (index < 0 || index + 1 >= static_cast<int>(start.size()))
                return {};
            return std::span<const int>(positions).subspan(static_cast<size_t>(start[static_cast<size_t>(index)]),
                                                           static_cast<size_t>(start[static_cast<size_t>(index) + 1] -
                                                                               start[static_cast<size_t>(index)]));
        }
    };
    const PositionLists& FacesOfEdges() const;
    const PositionLists& EdgesOfVertices() const;

    int m_kind = 0;
    mutable RunOnce m_countsTaken;
    mutable TopologyCounts m_counts;
    mutable RunOnce m_facesOfEdgesTaken;
    mutable PositionLists m_facesOfEdges;
    mutable RunOnce m_edgesOfVerticesTaken;
    mutable PositionLists m_edgesOfVertices;
};

using TopologyPtr = std::shared_ptr<const BodyTopology>;

} // namespace brixel
