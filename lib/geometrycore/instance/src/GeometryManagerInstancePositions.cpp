// Positions of the instance: from a position to a point and from a point to
// a position attached to a vertex, edge or face of the evaluated bodies.
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "brixel/IVertex.h"
#include "geomkernel/GeometryPosition.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
// Flags of the point-to-position search.
constexpr int kFaceVertices = 0x02;
// Each flag is one bit, so searches can be combined: 0x04 | 0x08 = 0x0C asks for edges and faces.
// The order of the search is fixed by the code, not by the size of the bits.
constexpr int kFaceEdges = 0x04;
constexpr int kFaces = 0x08;
constexpr int kWireVertices = 0x10;
constexpr int kArcCenters = 0x80;

CPos3D ScalePoint(const CPos3D& p, double factor)
{
    return CPos3D(p.x() * factor, p.y() * factor, p.z() * factor);
}
} // namespace

// Turns a stored position into coordinates. Absolute positions are held in SI and entity geometry
// in model units, so the two branches convert in opposite directions. On false the output point is
// left untouched.
bool CGeometryManagerInstance::ResolvePositionEntity(CPos3D& point, const CGeometryPosition& position,
                                                     bool inSI) const
{
    const int type = position.GetPositionType();
    TAV_ASSERT_TEXT(type < CGeometryPosition::kDummyPosition, "m_posType < kDummyPosition");
    const double unitInSI = Units::ConvertToSI(1.0, m_mainMgr->GetModelUnits());
    if (!position.IsAttachedToEntity()) {
        if (type != CGeometryPosition::kAbsolutePosition)
            return false;
        const CPos3D si(position.GetX().GetValue(), position.GetY().GetValue(), position.GetZ().GetValue());
        // With millimetres as the model unit, unitInSI is 0.001, so a stored 0.05 becomes 50.
        point = inSI ? si : ScalePoint(si, 1.0 / unitInSI);
        return true;
    }
    const int entityID = position.GetEntityID();
    TAV_ASSERT_TEXT(entityID != id::invalidID, "entityID != id::invalidID");
    // The ID does not tell its kind, so all three indexes are asked. The position type then picks
    // the handle to use, and a null one makes the case fail. The handles own the objects that the
    // finders make.
    FaceHandle face(FindFace(entityID));
    EdgeHandle edge(FindEdge(entityID));
    VertexHandle vertex(FindVertex(entityID));
    CPos3D found;
    bool ok = false;
    switch (type) {
    case CGeometryPosition::kFaceCenter:
        // Only a planar face yields a centre; for a curved one the position cannot be resolved.
        ok = face && face->IsPlanar() && face->GetCenter(found);
        break;
    case CGeometryPosition::kEdgeCenter:
        ok = edge && edge->GetPointAtParameter(0.5, found);
        break;
    case CGeometryPosition::kOnVertex:
        if (vertex) {
            found = vertex->GetPosition();
            ok = true;
        }
        break;
    case CGeometryPosition::kOnEdge:
        ok = edge && edge->GetPointAtParameter(position.GetU(), found);
        break;
    case CGeometryPosition::kOnFace:
        ok = face && face->GetPointAtParameters(position.GetU(), position.GetV(), found);
        break;
    case CGeometryPosition::kArcCenter:
        ok = edge && edge->GetArcCenter(found);
        break;
    default:
        break;
    }
    if (!ok)
        return false;
    // The reverse of the absolute case: a model coordinate of 50 in millimetres becomes 0.05 in
    // SI.
    point = inSI ? ScalePoint(found, unitInSI) : found;
    return true;
}

// Attaches the position to the first matching entity and returns true. False has two meanings:
// without a kernel the position is untouched, otherwise it was set to an absolute one. The
// searches run from the specific to the general: wire vertices, vertices and edges of the faces,
// arc centres, and at last the faces themselves.
bool CGeometryManagerInstance::EvaluatePositionWithValues(CGeometryPosition& position, const CPos3D& point,
                                                          const std::vector<int>& candidates, int probe, int flags,
                                                          bool pointInSI) const
{
    INativeKernel* kernel = GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "0");
    if (!kernel)
        return false;
    const int units = m_mainMgr->GetModelUnits();
    // All comparisons below use model units: an SI value of 0.05 becomes 50 in a millimetre model.
    const CPos3D at = pointInSI ? ScalePoint(point, 1.0 / Units::ConvertToSI(1.0, units)) : point;

    // The first of the vertices at the point holds the position.
    auto attachToVertex = [&](const auto& owner) {
        std::vector<VertexHandle> vertices;
        owner.GetVertexHandles(vertices);
        for (const VertexHandle& v : vertices)
            if (v->IsAtPoint(at)) {
                position.SetAttached(v->GetID(), CGeometryPosition::kOnVertex, 0, 0);
                return true;
            }
        return false;
    };
    // Vertices of wire bodies.
    if (flags & kWireVertices) {
        // Looks at all stored bodies and ignores the candidate list, which names only faces.
        for (const BodyStore::Entry& entry : m_bodies) {
            const IBody* body = entry.body;
            if (!body || body->GetKind() != IBody::kWire)
                continue;
            TAV_ASSERT_TEXT(body->GetID() != id::invalidID, "wireID != id::invalidID");
            if (attachToVertex(*body))
                return true;
        }
    }
    // The candidate faces that exist in their part's body.
    std::vector<FaceHandle> faces;
    for (int faceID : candidates) {
        if (faceID == id::invalidID)
            continue;
        const int partID = GetBodyIDOfFace(faceID);
        if (partID == id::invalidID)
            continue;
        // The index only names the part. The face itself is taken from the part's current body, so
        // a candidate missing there is left out, and the clone is kept in a handle for the
        // searches below.
        FaceHandle face(FindFaceInBody(faceID, GetPartBody(partID)));
        if (face)
            faces.push_back(std::move(face));
    }
    // The midpoint gets its own type, which ResolvePositionEntity later evaluates at parameter
    // 0.5. Any other point is stored with its parameter on the edge.
    auto attachToEdge = [&](const IEdge& edge) {
        if (edge.IsMidPoint(at)) {
            position.SetAttached(edge.GetID(), CGeometryPosition::kEdgeCenter, 0, 0);
        } else {
            double t = 0;
            edge.GetParameterAtPoint(at, t);
            position.SetAttached(edge.GetID(), CGeometryPosition::kOnEdge, t, 0);
        }
    };
    // Works face by face, in candidate order, so an edge of the first face wins over a vertex of
    // the second. Within one face vertices come first, because a corner also lies on its edges and
    // would otherwise be attached to one of them.
    for (const FaceHandle& face : faces) {
        if ((flags & kFaceVertices) && attachToVertex(*face))
            return true;
        if (flags & kFaceEdges) {
            std::vector<EdgeHandle> edges;
            face->GetEdgeHandles(edges);
            for (const EdgeHandle& e : edges)
                if (kernel->IsPointOnEdge(at, e.get())) {
                    attachToEdge(*e);
                    return true;
                }
        }
    }
    // The probe of the view (edges near the point) is the display's; without
    // a display there is nothing to ask.
    (void)probe;
    if (flags & kArcCenters) {
        const double tolerance = kernel->GetModelingTolerance();
        for (const FaceHandle& face : faces) {
            // The loops deliver plain edge pointers. All of them are put into handles before the
            // first test, so that an early return still releases every edge.
            std::vector<std::vector<IEditableEdge*>> outer, inner;
            face->GetLoops(outer, inner);
            std::vector<EdgeHandle> edges;
            for (auto* loops : {&outer, &inner})
                for (auto& loop : *loops)
                    for (IEditableEdge* e : loop) {
                        TAV_ASSERT_TEXT(e, "edge");
                        if (e)
                            edges.emplace_back(e);
                    }
            for (const EdgeHandle& e : edges) {
                CPos3D centre;
                if (!e->GetArcCenter(centre))
                    continue;
                const CVec3D d = centre - at;
                // Compares squares and so needs no root. With a tolerance of 0.001 the limit is
                // 1e-6: an offset of (0.0006, 0.0006, 0) gives 7.2e-7 and matches, while (0.0008,
                // 0.0008, 0) gives 1.28e-6 and does not.
                if (d.x() * d.x() + d.y() * d.y() + d.z() * d.z() > tolerance * tolerance)
                    continue;
                TAV_ASSERT_TEXT(e->GetID() != id::invalidID, "edgeID != id::invalidID");
                position.SetAttached(e->GetID(), CGeometryPosition::kArcCenter, 0, 0);
                return true;
            }
        }
    }
    // Comes last because a point on an edge or corner also lies on the face; searched earlier, the
    // face would hide the closer match.
    if (flags & kFaces) {
        for (const FaceHandle& face : faces) {
            if (!kernel->IsPointOnFace(at, face.get()))
                continue;
            if (face->IsCenterPoint(at)) {
                position.SetAttached(face->GetID(), CGeometryPosition::kFaceCenter, 0, 0);
            } else {
                // The surface parameters are stored with the position, and ResolvePositionEntity
                // uses them to compute the point again.
                double u = 0, v = 0;
                face->GetParametersAtPoint(at, u, v);
                position.SetAttached(face->GetID(), CGeometryPosition::kOnFace, u, v);
            }
            return true;
        }
    }
    // Nothing found: an absolute position at the point, in SI, shown in the
    // model's length unit.
    const double unitInSI = Units::ConvertToSI(1.0, units);
    // The point goes back from model units to SI, the form in which ResolvePositionEntity reads
    // absolute positions: 25 in a millimetre model is stored as 0.025. The result is still false,
    // which tells the caller that no entity holds the position.
    position.SetAbsolute(Value(at.x() * unitInSI, units), Value(at.y() * unitInSI, units),
                         Value(at.z() * unitInSI, units));
    return false;
}
