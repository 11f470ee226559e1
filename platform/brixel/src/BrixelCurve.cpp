/*
 * Evaluates a curve between two stored parameters. Ends, middle and tangents come straight from
 * evaluation at one parameter, closure is judged from the two end points, and length is integrated
 * over the range. Nothing here changes the curve or its range, so the calls can come in any order.
 */
#include "BrixelCurve.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <gp_Vec.hxx>

#include "Guard.h"
#include "OccConvert.h"

namespace brixel {

CPos3D CBrixelCurve::GetStartPoint() const
{
    return Guarded(L"ICurve::GetStartPoint", CPos3D(), [&] { return ToPos(m_curve->Value(m_first)); });
}

CPos3D CBrixelCurve::GetEndPoint() const
{
    return Guarded(L"ICurve::GetEndPoint", CPos3D(), [&] { return ToPos(m_curve->Value(m_last)); });
}

CPos3D CBrixelCurve::GetMiddlePoint() const
{
    // Halfway in parameter, not in arc length; the two agree on lines and circles, but not on
    // curves of uneven speed.
    return Guarded(L"ICurve::GetMiddlePoint", CPos3D(),
                   [&] { return ToPos(m_curve->Value(0.5 * (m_first + m_last))); });
}

CVec3D CBrixelCurve::TangentAt(double u) const
{
    return Guarded(L"ICurve::Tangent", CVec3D(), [&] {
        gp_Pnt p;
        gp_Vec d;
        m_curve->D1(u, p, d);
        // A vanishing derivative has no direction, and Normalize would throw on it.
        if (d.Magnitude() <= 1e-300)
            return CVec3D();
        d.Normalize();
        return ToVec3D(d);
    });
}

CVec3D CBrixelCurve::GetStartTangent() const
{
    return TangentAt(m_first);
}

CVec3D CBrixelCurve::GetEndTangent() const
{
    return TangentAt(m_last);
}

bool CBrixelCurve::IsClosed() const
{
    // The gap allows for rounding: a full circle evaluated at 0 and at 2 pi need not give
    // identical coordinates.
    return GetStartPoint().DistanceTo(GetEndPoint()) <= 1e-9;
}

double CBrixelCurve::GetLength() const
{
    return Guarded(L"ICurve::GetLength", 0.0, [&] {
        GeomAdaptor_Curve c(m_curve, m_first, m_last);
        return GCPnts_AbscissaPoint::Length(c);
    });
}

bool CBrixelCurve::SplitIntoSegments(std::vector<ICurve*>& pieces, int n) const
{
    if (n < 1)
        return false;
    return Guarded(L"ICurve::SplitIntoSegments", false, [&] { return Split(pieces, n); });
}

bool CBrixelCurve::Split(std::vector<ICurve*>& pieces, int n) const
{
    const double step = (m_last - m_first) / n;
    for (int i = 0; i < n; ++i) {
        const double a = m_first + i * step;
        // The last piece ends at m_last itself, so rounding in the steps cannot miss the end.
        const double b = (i == n - 1) ? m_last : m_first + (i + 1) * step;
        gp_Pnt pa = m_curve->Value(a);
        gp_Pnt pb = m_curve->Value(b);
        // No segment can be built between coinciding points, so fewer than n pieces may be added.
        if (pa.Distance(pb) <= 1e-12)
            continue;
        Handle(Geom_Curve) chord(GC_MakeSegment(pa, pb).Value());
        pieces.push_back(new CBrixelCurve(chord, chord->FirstParameter(), chord->LastParameter()));
    }
    return true;
}

} // namespace brixel
