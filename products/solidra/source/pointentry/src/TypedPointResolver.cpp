#include "solidra/TypedPointResolver.h"

#include <algorithm>
#include <cmath>

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/IGeometryManager.h"
#include "halvane/Ids.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr double kTypedParameterTolerance = 1e-6;

bool NearParameter(double a, double b)
{
    return std::abs(a - b) <= kTypedParameterTolerance;
}
} // namespace

CTypedPointResolver::CTypedPointResolver(CSolidraManager* hub, ITypedPointContext& context)
    : m_hub(hub), m_context(context)
{
    m_typedPosition.SetManager(hub);
    m_constraintBase.SetManager(hub);
    m_statusPosition.SetManager(hub);
}

void CTypedPointResolver::SetFrom(C3DPosition& position, const Value& x, const Value& y, const Value& z,
                                  bool relative)
{
    if (relative)
        position.SetRelativeCartesian(x, y, z);
    else
        position.SetCartesian(x, y, z);
}

void CTypedPointResolver::SetTypedInput(int x, int y, const Value& X, const Value& Y, const Value& Z, bool relative)
{
    m_cursorX = x;
    m_cursorY = y;
    SetFrom(m_typedPosition, X, Y, Z, relative);
    SetFrom(m_constraintBase, X, Y, Z, relative);
}

int CTypedPointResolver::SnapTypedPoint(const Value& x, const Value& y, const Value& z, bool relative)
{
    SetTypedInput(0, 0, x, y, z, relative);
    SetFrom(m_statusPosition, x, y, z, relative);
    m_statusKind = kNone;
    const int bits = m_context.GetSnapFlags();
    const CPos3D p = m_statusPosition.GetGlobalPoint();

    CGeometryPosition resolved;
    bool attached = false;
    if (bits & (kSnapVertex | kSnapEdgeCenter | kSnapFaceCenter | kSnapQuadrant)) {
        attached = ResolvePoint(resolved, p);
        if (attached) {
            if ((bits & kSnapVertex) && IsAtVertex(resolved))
                m_statusKind = kVertex;
            else if ((bits & kSnapEdgeCenter) && IsAtEdgeCenter(resolved))
                m_statusKind = kEdgeCenter;
            else if ((bits & kSnapFaceCenter) && IsAtFaceCenter(resolved))
                m_statusKind = kFaceCenter;
            else if ((bits & kSnapQuadrant) && IsAtQuadrant(resolved))
                m_statusKind = kQuadrant;
        }
    }
    if (m_statusKind == kNone) {
        if (!attached)
            resolved.SetAbsolute(m_hub->LengthToValue(p.x()), m_hub->LengthToValue(p.y()),
                                 m_hub->LengthToValue(p.z()));
        if ((bits & kSnapArcCenter) && IsAtArcCenter(resolved))
            m_statusKind = kArcCenter;
        else if ((bits & kSnapGrid) && IsOnGridPoint())
            m_statusKind = kGrid;
    }
    return m_statusKind;
}

bool CTypedPointResolver::IsListed(int partID) const
{
    return std::find(m_shownPartIDs.begin(), m_shownPartIDs.end(), partID) != m_shownPartIDs.end();
}

bool CTypedPointResolver::ResolvePoint(CGeometryPosition& position, const CPos3D& p)
{
    IGeometryManagerInstance* main = m_context.GetMainInstance();
    GfxProbe* probe = m_context.GetProbe();
    if (main && probe) {
        const double tolerance = main->GetModelingTolerance();
        std::vector<ProbeInfo> vertices, edges, faces;
        probe->Interrogate(kProbeVertices, p, tolerance, vertices);
        probe->Interrogate(kProbeEdges, p, tolerance, edges);
        probe->Interrogate(kProbeFaces, p, tolerance, faces);
        // A hit names its part first, then its entity.
        const auto usable = [this](const ProbeInfo& hit) {
            return hit.entityIDs.size() >= 2 && IsListed(hit.entityIDs[0]);
        };
        for (const ProbeInfo& hit : vertices)
            if (usable(hit)) {
                position.SetAttached(hit.entityIDs[1], CGeometryPosition::kOnVertex, 0, 0);
                return true;
            }
        for (const ProbeInfo& hit : edges) {
            if (!usable(hit))
                continue;
            EdgeHandle edge(main->FindEdge(hit.entityIDs[1]));
            if (!edge)
                continue;
            double t = 0;
            if (edge->IsMidPoint(p))
                position.SetAttached(hit.entityIDs[1], CGeometryPosition::kEdgeCenter, 0, 0);
            else if (edge->GetParameterAtPoint(p, t))
                position.SetAttached(hit.entityIDs[1], CGeometryPosition::kOnEdge, t, 0);
            else
                continue;
            return true;
        }
        for (const ProbeInfo& hit : faces) {
            if (!usable(hit))
                continue;
            FaceHandle face(main->FindFace(hit.entityIDs[1]));
            // Points on a face away from its centre stay absolute.
            if (face && face->IsCenterPoint(p)) {
                position.SetAttached(hit.entityIDs[1], CGeometryPosition::kFaceCenter, 0, 0);
                return true;
            }
        }
    }
    position.SetAbsolute(m_hub->LengthToValue(p.x()), m_hub->LengthToValue(p.y()), m_hub->LengthToValue(p.z()));
    return false;
}

CGeometryPosition CTypedPointResolver::ToGeometryPosition(const CPos3D& point)
{
    CGeometryPosition position;
    ResolvePoint(position, point);
    return position;
}

bool CTypedPointResolver::IsEntityShown(const CGeometryPosition& position) const
{
    IGeometryManagerInstance* main = m_context.GetMainInstance();
    if (!main)
        return false;
    int part = id::invalidID;
    switch (position.GetPositionType()) {
    case CGeometryPosition::kOnVertex: part = main->GetBodyIDOfVertex(position.GetEntityID()); break;
    case CGeometryPosition::kFaceCenter:
    case CGeometryPosition::kOnFace: part = main->GetBodyIDOfFace(position.GetEntityID()); break;
    case CGeometryPosition::kEdgeCenter:
    case CGeometryPosition::kOnEdge: part = main->GetBodyIDOfEdge(position.GetEntityID()); break;
    default: return false;
    }
    return part != id::invalidID && m_context.IsPartShown(part);
}

bool CTypedPointResolver::IsAtVertex(const CGeometryPosition& position) const
{
    const int type = position.GetPositionType();
    const bool at = type == CGeometryPosition::kOnVertex ||
                    (type == CGeometryPosition::kOnEdge && (NearParameter(position.GetU(), 0) || NearParameter(position.GetU(), 1)));
    return at && IsEntityShown(position);
}

bool CTypedPointResolver::IsAtEdgeCenter(const CGeometryPosition& position) const
{
    const int type = position.GetPositionType();
    const bool at = type == CGeometryPosition::kEdgeCenter ||
                    (type == CGeometryPosition::kOnEdge && NearParameter(position.GetU(), 0.5));
    return at && IsEntityShown(position);
}

bool CTypedPointResolver::IsAtFaceCenter(const CGeometryPosition& position) const
{
    return position.GetPositionType() == CGeometryPosition::kFaceCenter && IsEntityShown(position);
}

bool CTypedPointResolver::IsAtQuadrant(const CGeometryPosition& position) const
{
    if (!IsEntityShown(position))
        return false;
    const int type = position.GetPositionType();
    // Exact parameters: the quadrants are where the snap engine put them.
    return type == CGeometryPosition::kEdgeCenter || type == CGeometryPosition::kOnVertex ||
           (type == CGeometryPosition::kOnEdge && (position.GetU() == 0.25 || position.GetU() == 0.75));
}

bool CTypedPointResolver::IsAtArcCenter(const CGeometryPosition& position) const
{
    IGeometryManagerInstance* main = m_context.GetMainInstance();
    CPos3D p;
    if (!main || !main->ResolvePositionEntity(p, position, false))
        return false;
    const double r = main->GetModelingTolerance();
    for (int part : m_shownPartIDs) {
        std::map<int, CPos3D> centres;
        m_context.GetArcCentres(part, centres);
        for (const auto& [edge, c] : centres)
            if (std::abs(c.x() - p.x()) < r && std::abs(c.y() - p.y()) < r && std::abs(c.z() - p.z()) < r) {
                const int owner = main->GetBodyIDOfEdge(edge);
                return owner != id::invalidID && m_context.IsPartShown(owner);
            }
    }
    return false;
}

bool CTypedPointResolver::IsOnGridPoint()
{
    C3DPosition snapped = m_statusPosition;
    // A polar grid answers a cylindrical form, never equal to a typed cartesian one.
    return m_context.SnapToGrid(snapped) && snapped == m_typedPosition;
}

void CTypedPointResolver::Reset()
{
    m_shownPartIDs.clear();
    std::vector<int> all;
    m_context.GetAllPartIDs(all);
    for (int id : all)
        if (m_context.IsPartShown(id))
            m_shownPartIDs.push_back(id);
}
