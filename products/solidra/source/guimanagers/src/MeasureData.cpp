/*
 * Turns picked positions or the current selection into text lines of measurements. AddPosition
 * keeps up to two positions, and GetResults chooses by them: none measures the selection, one is
 * compared with a reference point, two with each other. Positions are resolved in global
 * coordinates through the main geometry instance and converted to the working coordinate system
 * for display. A quantity that cannot be evaluated mostly just leaves out its line, so callers
 * should not count on a fixed number of lines.
 */
#include "solidra/MeasureData.h"

#include <cmath>
#include <numbers>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "desktop/IDesign.h"
#include "geomkernel/IGeometryManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Units.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"

namespace {


double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// The angle between two lines (or a line and a plane's normal), 0 to 90 degrees.
double LineLineAngle(const CVec3D& a, const CVec3D& b)
{
    // The absolute value folds the angle into 0 to 90 degrees: (1,0,0) and (-1,1,0) have the dot
    // product -1, which gives acos(1/1.414), 45 degrees and not 135. The fmin keeps rounding from
    // pushing the argument above 1, where acos returns NaN. A zero-length vector gives 0.
    const double la = a.Length(), lb = b.Length();
    if (la == 0 || lb == 0)
        return 0;
    return std::acos(std::fmin(1.0, std::fabs(a.Dot(b)) / (la * lb)));
}

// The straight edge's two end points; false for any other edge.
bool StraightEdgeEnds(IEditableEdge* edge, CPos3D& a, CPos3D& b)
{
    if (!edge || edge->GetKind() != IEdge::kStraight)
        return false;
    std::vector<IEditableVertex*> vertices;
    edge->GetVertices(vertices);
    // The outputs are written only when there are exactly two vertices, so a and b keep their old
    // values on failure.
    const bool two = vertices.size() == 2;
    if (two) {
        a = vertices[0]->GetPosition();
        b = vertices[1]->GetPosition();
    }
    // The references are released on both outcomes, after the positions have been copied out.
    for (IEditableVertex* v : vertices)
        v->Release();
    return two;
}

// The root and normal may be used only when this returns true; a null or curved face gives false.
bool PlaneOf(IEditableFace* face, CPos3D& root, CVec3D& normal)
{
    return face && face->IsPlanar() && face->GetPlane(root, normal);
}

} // namespace

// A final position is a click, any other one the moving cursor. Once both slots are filled, a
// further click goes into the first slot while cursor moves keep updating the second, so the
// results compare the last click with the current place. Before that, cursor moves overwrite the
// first slot, and a click fills the first empty one.
void CMeasureData::AddPosition(const CGeometryPosition& position, bool final)
{
    if (final) {
        if (!m_hasFirst) {
            m_hasFirst = true;
            m_firstPosition = position;
        } else if (!m_hasSecond) {
            m_hasSecond = true;
            m_secondPosition = position;
        } else {
            m_firstPosition = position;
        }
        return;
    }
    if (m_hasSecond) {
        m_secondPosition = position;
    } else {
        m_hasFirst = true;
        m_hasSecond = false;
        m_firstPosition = position;
    }
}

AString CMeasureData::Unit() const
{
    return m_pManager ? Units::GetUnitString(m_pManager->GetModelLengthUnits()) : AString();
}

// Without a geometry manager the tolerance is 0, and the strict comparisons against it in
// AddPositionLine then never match.
double CMeasureData::Tolerance() const
{
    CGeometryManager* geometry = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    return geometry ? geometry->GetModelingTolerance() : 0;
}

// Gives the point in global coordinates; callers convert it themselves for display. The point may
// be used only when this returns true.
bool CMeasureData::Resolve(const CGeometryPosition& position, CPos3D& point) const
{
    CGeometryManager* geometry = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    return main && main->ResolvePositionEntity(point, position, false);
}

void CMeasureData::GetResults(std::vector<AString>& lines) const
{
    lines.clear();
    if (!m_pManager)
        return;
    if (!m_hasFirst) {
        AddSelectionResults(lines);
    } else if (m_hasSecond) {
        AddPositionLine(lines, m_firstPosition, L"Last", 1);
        AddPositionLine(lines, m_secondPosition, L"Current", 2);
        AddDistances(lines, m_secondPosition, m_firstPosition);
    } else {
        // Without a reference callback the single position is measured from the origin. The
        // coordinates are taken in model units and pass through ConvertToSI before Value pairs
        // them with that unit.
        const CPos3D r = m_reference ? m_reference() : CPos3D(0, 0, 0);
        const int units = m_pManager->GetModelLengthUnits();
        CGeometryPosition reference;
        reference.SetAbsolute(Value(Units::ConvertToSI(r.x(), units), units),
                              Value(Units::ConvertToSI(r.y(), units), units),
                              Value(Units::ConvertToSI(r.z(), units), units));
        AddPositionLine(lines, reference, L"Reference", 1);
        AddPositionLine(lines, m_firstPosition, L"Current", 2);
        AddDistances(lines, m_firstPosition, reference);
    }
}

void CMeasureData::AddPositionLine(std::vector<AString>& lines, const CGeometryPosition& position,
                                   const wchar_t* label, int index) const
{
    AString line;
    const double t = Tolerance();
    const int id = position.GetEntityID();
    // An unattached position gets -1, matches none of the named types and falls through to the
    // plain label, such as Position1(Reference).
    const int type = position.IsAttachedToEntity() ? position.GetPositionType() : -1;
    if (type == CGeometryPosition::kOnVertex)
        line = AString::Format(L"Position%d(Vertex_%d) = ", index, id);
    else if (type == CGeometryPosition::kFaceCenter)
        line = AString::Format(L"Position%d(FaceCenter_%d) = ", index, id);
    else if (type == CGeometryPosition::kEdgeCenter)
        line = AString::Format(L"Position%d(EdgeCenter_%d) = ", index, id);
    else if (type == CGeometryPosition::kOnEdge && std::fabs(position.GetU() - 0.25) < t)
        line = AString::Format(L"Position%d(OneQuadrant_%d) = ", index, id);
    else if (type == CGeometryPosition::kOnEdge && std::fabs(position.GetU() - 0.75) < t)
        line = AString::Format(L"Position%d(ThreeQuadrant_%d) = ", index, id);
    else
        line = AString::Format(L"Position%d(", index) + label + L") = ";
    // A position that cannot be resolved adds no line, although its label is already built.
    CPos3D point;
    if (!Resolve(position, point))
        return;
    const CPos3D w = m_pManager->GlobalToWorkingCS(point);
    lines.push_back(line + AString::Format(L"[%.12g, %.12g, %.12g]", w.x(), w.y(), w.z()) + Unit());
}

void CMeasureData::AddDistances(std::vector<AString>& lines, const CGeometryPosition& P,
                                const CGeometryPosition& Q) const
{
    // A position that no longer evaluates measures nothing.
    CPos3D p, q;
    if (!Resolve(P, p) || !Resolve(Q, q))
        return;
    // Distances are taken between working-system points so that the X, Y and Z parts follow the
    // axes the user works in. The order of P and Q does not matter, because the differences are
    // absolute and the angle is folded.
    const CPos3D pw = m_pManager->GlobalToWorkingCS(p);
    const CPos3D qw = m_pManager->GlobalToWorkingCS(q);
    const AString unit = Unit();
    const auto add = [&](const wchar_t* format, double value) {
        lines.push_back(AString::Format(format, m_pManager->SnapToZero(value)) + unit);
    };
    add(L"Distance = %.12g", pw.DistanceTo(qw));
    add(L"X Distance = %.12g", std::fabs(qw.x() - pw.x()));
    add(L"Y Distance = %.12g", std::fabs(qw.y() - pw.y()));
    add(L"Z Distance = %.12g", std::fabs(qw.z() - pw.z()));
    // The angle is seen from the working origin and uses the global points, as the origin is
    // global too. A point within tolerance of the origin has no usable direction, so the line is
    // left out.
    const CPos3D o = m_pManager->GetWorkingCSOrigin();
    const double t = Tolerance();
    if (p.DistanceTo(o) > t && q.DistanceTo(o) > t)
        lines.push_back(AString::Format(L"Angle(P2O - P1O) = %.12gdeg", Degrees(LineLineAngle(p - o, q - o))));
}

void CMeasureData::AddSelectionResults(std::vector<AString>& lines) const
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    CSolidraDataManager* data = m_pManager->GetDataManager();
    IGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (!geometry || !data || !main)
        return;
    const AString unit = Unit();
    IInterrogationManager* interrogation = geometry->GetInterrogationManager(nullptr);
    for (int partID : data->m_SelectedParts) {
        const AString name = geometry->GetPartName(partID);
        IBody* body = main->GetBody(partID);
        // A part without a body in the main variation measures nothing.
        if (!body)
            continue;
        // Bodies of kind 1 are measured by the summed length of their edges, the others by volume
        // and area.
        if (body->GetKind() == 1) {
            std::vector<EdgeHandle> edges;
            double length = 0;
            body->GetEdgeHandles(edges);
            for (const EdgeHandle& edge : edges)
                length += edge->GetLength();
            lines.push_back(L"Length(" + name + L") = " + AString::Format(L"%.12g", length) + unit);
        } else {
            double volume = -1, area = -1;
            if (interrogation)
                interrogation->BodyProperties(partID, volume, area);
            lines.push_back(L"Volume(" + name + L") = " + AString::Format(L"%.12g", volume) + unit + L"^3");
            lines.push_back(L"Area(" + name + L") = " + AString::Format(L"%.12g", area) + unit + L"^2");
        }
    }
    // A face's area comes from the drawing of the design instance shown, else
    // from the main instance's face.
    IDesignEditorInstance* active = m_pManager->GetActiveDesignEditorInstance();
    IDesignInstance* shown = active ? active->GetDesignInstance() : nullptr;
    for (int faceID : data->m_SelectedFaces) {
        // A face ID that no longer belongs to a body is passed over.
        if (geometry->GetFaceBodyID(faceID) == id::invalidID)
            continue;
        // A negative area means none is known yet, which is the case when no design instance is
        // shown; the main instance's face is then asked.
        double area = shown ? data->GetPartFaceArea(faceID, shown) : -1;
        if (area < 0)
            if (const FaceHandle face(main->FindFace(faceID)); face)
                area = face->GetArea();
        lines.push_back(AString::Format(L"Area(Face_%d) = %.12g", faceID, area) + unit + L"^2");
    }
    for (int edgeID : data->m_SelectedEdges)
        if (EdgeHandle edge(main->FindEdge(edgeID)); edge)
            lines.push_back(AString::Format(L"Length(Edge_%d) = %.12g", edgeID, edge->GetLength()) + unit);
    // Counts just the vertices that are found, so the numbering has no gaps: if the first of three
    // is missing, the other two become Position1 and Position2.
    int index = 1;
    for (int vertexID : data->m_SelectedVertices)
        if (VertexHandle vertex(main->FindVertex(vertexID)); vertex) {
            const CPos3D w = m_pManager->GlobalToWorkingCS(vertex->GetPosition());
            lines.push_back(AString::Format(L"Position%d(Vertex_%d) = [%.12g, %.12g, %.12g]", index++, vertexID,
                                            w.x(), w.y(), w.z()) +
                            unit);
        }
    // Comes last, so the pair's lines follow those of the single entities, and it relies on the
    // null checks made at the top of this method.
    AddPairResults(lines);
}

void CMeasureData::AddPairResults(std::vector<AString>& lines) const
{
    CSolidraDataManager* data = m_pManager->GetDataManager();
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    IGeometryManagerInstance* main = geometry->GetMainInstance();
    const size_t parts = data->m_SelectedParts.size(), faces = data->m_SelectedFaces.size(),
                 edges = data->m_SelectedEdges.size(), vertices = data->m_SelectedVertices.size();
    // Goes on only for exactly two entities that are not parts: an edge and a face pass, while
    // three faces or a part with a face do not.
    if (parts + faces + edges + vertices != 2 || parts > 0)
        return;
    const AString unit = Unit();
    IInterrogationManager* interrogation = geometry->GetInterrogationManager(nullptr);
    // A negative clearance counts as no result and adds no line.
    const auto clearance = [&](const wchar_t* format, double value) {
        if (value >= 0)
            lines.push_back(AString::Format(format, value) + unit);
    };
    const auto angle = [&](double radians) { lines.push_back(AString::Format(L"Angle = %.12gdeg", Degrees(radians))); };
    const auto vertexPoint = [&](int id, CPos3D& point) {
        // The point is left untouched when the vertex is not found, so the return value must be
        // tested before using it.
        VertexHandle vertex(main->FindVertex(id));
        if (vertex)
            point = vertex->GetPosition();
        return bool(vertex);
    };
    if (vertices == 2) {
        // The two vertices are wrapped as attached positions so that they give the same distance
        // and angle lines as two picked positions.
        CGeometryPosition p, q;
        p.SetAttached(data->m_SelectedVertices[0], CGeometryPosition::kOnVertex, 0, 0);
        q.SetAttached(data->m_SelectedVertices[1], CGeometryPosition::kOnVertex, 0, 0);
        AddDistances(lines, p, q);
    } else if (vertices == 1 && edges == 1) {
        EdgeHandle edge(main->FindEdge(data->m_SelectedEdges[0]));
        CPos3D point, a, b;
        if (edge && vertexPoint(data->m_SelectedVertices[0], point) && StraightEdgeEnds(edge.get(), a, b)) {
            const CVec3D d = b - a;
            const double length = d.Length();
            // The cross product's length over the edge's length is the perpendicular distance to
            // the line through the edge. For an edge from (0,0,0) to (10,0,0) and the point
            // (3,4,0) that is 40 / 10 = 4. An edge of zero length would divide by zero, so the
            // distance to its end point is taken.
            const double distance = length > 0 ? d.Cross(point - a).Length() / length : point.DistanceTo(a);
            lines.push_back(AString::Format(L"Minimum Distance = %.12g", m_pManager->SnapToZero(distance)) + unit);
        }
    } else if (vertices == 1 && faces == 1) {
        FaceHandle face(main->FindFace(data->m_SelectedFaces[0]));
        CPos3D point, root;
        CVec3D normal;
        if (face && vertexPoint(data->m_SelectedVertices[0], point) && PlaneOf(face.get(), root, normal) &&
            normal.Length() > 0) {
            // Projects the vector from the plane's root onto the normal. With normal (0,0,2), root
            // (0,0,1) and point (5,5,4) the dot product is 6, and dividing by the length 2 gives
            // 3. The length is tested above to keep the division valid.
            const double distance = std::fabs(normal.Dot(point - root)) / normal.Length();
            lines.push_back(AString::Format(L"Distance = %.12g", m_pManager->SnapToZero(distance)) + unit);
        }
    } else if (edges == 2) {
        EdgeHandle e1(main->FindEdge(data->m_SelectedEdges[0])), e2(main->FindEdge(data->m_SelectedEdges[1]));
        if (!e1 || !e2)
            return;
        if (interrogation)
            clearance(L"Minimum distance = %.12g", interrogation->GetEdgeClearance(data->m_SelectedEdges[0],
                                                                                   data->m_SelectedEdges[1]));
        CPos3D a1, b1, a2, b2;
        // The clearance applies to edges of other kinds too, but an angle needs two straight ones.
        if (StraightEdgeEnds(e1.get(), a1, b1) && StraightEdgeEnds(e2.get(), a2, b2))
            angle(LineLineAngle(b1 - a1, b2 - a2));
    } else if (edges == 1 && faces == 1) {
        EdgeHandle edge(main->FindEdge(data->m_SelectedEdges[0]));
        FaceHandle face(main->FindFace(data->m_SelectedFaces[0]));
        if (!edge || !face)
            return;
        if (interrogation)
            clearance(L"Minimum distance = %.12g", interrogation->GetEdgeFaceClearance(data->m_SelectedEdges[0],
                                                                                       data->m_SelectedFaces[0]));
        CPos3D a, b, root;
        CVec3D normal;
        // LineLineAngle measures against the normal, so the angle to the plane is its complement:
        // an edge lying in the plane is at 90 degrees to the normal and gives 0.
        if (StraightEdgeEnds(edge.get(), a, b) && PlaneOf(face.get(), root, normal))
            angle(std::numbers::pi / 2 - LineLineAngle(b - a, normal));
    } else if (faces == 2) {
        FaceHandle f1(main->FindFace(data->m_SelectedFaces[0])), f2(main->FindFace(data->m_SelectedFaces[1]));
        if (!f1 || !f2)
            return;
        if (interrogation)
            clearance(L"Minimum Distance = %.12g", interrogation->GetFaceClearance(data->m_SelectedFaces[0],
                                                                                   data->m_SelectedFaces[1]));
        CPos3D r1, r2;
        CVec3D n1, n2;
        if (PlaneOf(f1.get(), r1, n1) && PlaneOf(f2.get(), r2, n2))
            angle(LineLineAngle(n1, n2));
    }
}
