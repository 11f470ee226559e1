#include "BodyTopology.h"

#include <atomic>
#include <cmath>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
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
}

BodyTopology::BodyTopology(const TopoDS_Shape& shape) : m_serial(g_nextSerial++), m_shape(shape)
{
    if (shape.IsNull())
        return;
    TopExp::MapShapes(shape, TopAbs_FACE, m_entities[kFaceKind]);
    // Degenerated edges are rare: the edges are mapped in place and mapped
    // again without them only when there are some.
    TopExp::MapShapes(shape, TopAbs_EDGE, m_entities[kEdgeKind]);
    bool degenerated = false;
    for (int i = 1; i <= m_entities[kEdgeKind].Extent() && !degenerated; ++i)
        degenerated = BRep_Tool::Degenerated(TopoDS::Edge(m_entities[kEdgeKind](i)));
    if (degenerated) {
        TopTools_IndexedMapOfShape allEdges;
        allEdges.Exchange(m_entities[kEdgeKind]);
        for (int i = 1; i <= allEdges.Extent(); ++i) {
            const TopoDS_Edge& e = TopoDS::Edge(allEdges(i));
            if (!BRep_Tool::Degenerated(e))
                m_entities[kEdgeKind].Add(e);
        }
    }
    TopExp::MapShapes(shape, TopAbs_VERTEX, m_entities[kVertexKind]);

    const bool solid = shape.ShapeType() == TopAbs_SOLID || TopExp_Explorer(shape, TopAbs_SOLID).More();
    if (solid)
        m_kind = 3;
    else if (m_entities[kFaceKind].Extent() > 0)
        m_kind = 2;
    else if (m_entities[kEdgeKind].Extent() > 0)
        m_kind = 1;
    else
        m_kind = 0;
}

const BodyTopology::TopologyCounts& BodyTopology::Counts() const
{
    std::call_once(m_countsTaken, [this] {
        if (m_shape.IsNull())
            return;
        const TopoDS_Shape& shape = m_shape;
        int solids = 0;
        for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
            ++solids;
        int freeShells = 0, allShells = 0, freeFaces = 0;
        for (TopExp_Explorer ex(shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next())
            ++freeShells;
        for (TopExp_Explorer ex(shape, TopAbs_SHELL); ex.More(); ex.Next())
            ++allShells;
        for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next())
            ++freeFaces;
        int freeWires = 0, freeEdges = 0, freeCoedges = 0;
        for (TopExp_Explorer ex(shape, TopAbs_WIRE, TopAbs_FACE); ex.More(); ex.Next())
            ++freeWires;
        for (TopExp_Explorer ex(shape, TopAbs_EDGE, TopAbs_WIRE); ex.More(); ex.Next())
            ++freeEdges;
        for (TopExp_Explorer ex(shape, TopAbs_EDGE, TopAbs_FACE); ex.More(); ex.Next())
            if (!BRep_Tool::Degenerated(TopoDS::Edge(ex.Current())))
                ++freeCoedges;

        int loops = 0, faceCoedges = 0;
        for (int i = 1; i <= m_entities[kFaceKind].Extent(); ++i) {
            const TopoDS_Shape& f = m_entities[kFaceKind](i);
            for (TopExp_Explorer w(f, TopAbs_WIRE); w.More(); w.Next()) {
                ++loops;
                for (TopExp_Explorer e(w.Current(), TopAbs_EDGE); e.More(); e.Next())
                    if (!BRep_Tool::Degenerated(TopoDS::Edge(e.Current())))
                        ++faceCoedges;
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

} // namespace brixel
