/*
 * Creates the kernels and the basic curves, and samples equation curves into points. Most curve
 * makers follow one path: refuse unusable input with null, build the geometry inside Guarded with
 * null as the fallback, then wrap the result and its parameter range in a CBrixelCurve. Equation
 * curves differ in giving back points, which the caller can pass on to the spline maker. A single
 * instance serves the whole process and is reached from outside through the exported C function at
 * the end.
 */
#include "BrixelKernelFactory.h"

#include <cmath>

#include <GC_MakeArcOfCircle.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include "BrixelCurve.h"
#include "BrixelEntity.h"
#include "BrixelKernel.h"
#include "EquationExpression.h"
#include "Guard.h"
#include "OccConvert.h"

namespace brixel {

namespace {
bool FinitePos(const CPos3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
// Unwraps the trimmed curve: the new object gets the underlying line or circle, with the trim kept
// as its parameter range. A null handle gives null.
ICurve* Trimmed(const Handle(Geom_TrimmedCurve)& c)
{
    if (c.IsNull())
        return nullptr;
    return new CBrixelCurve(c->BasisCurve(), c->FirstParameter(), c->LastParameter());
}
} // namespace

CBrixelKernelFactory& CBrixelKernelFactory::Instance()
{
    // The initialiser runs once, on the first call, so the printer is gone before any caller holds
    // the factory. The object is on the heap and isn't deleted here, so no destructor runs for it
    // at process exit.
    static CBrixelKernelFactory* factory = [] {
        // The geometry library reports to standard output by default; the
        // kernel is a library of the host and keeps quiet.
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        return new CBrixelKernelFactory();
    }();
    return *factory;
}

void CBrixelKernelFactory::InitializeKernelFactory(IMessageManager* messageManager, ISolidraUtilityFunctions* utilities)
{
    m_messageManager = messageManager;
    m_utilities = utilities;
}

INativeKernel* CBrixelKernelFactory::CreateKernel(int kind)
{
    // Only kinds 0 and 1 are accepted; the kind is passed on to the kernel together with a pointer
    // to this factory.
    if (kind != 0 && kind != 1)
        return nullptr;
    return new CBrixelKernel(this, kind);
}

ICurve* CBrixelKernelFactory::MakeLineCurve(const CPos3D& start, const CPos3D& end)
{
    // Finiteness is tested first, because a NaN distance would compare false against the limit and
    // pass as usable.
    if (!FinitePos(start) || !FinitePos(end) || start.DistanceTo(end) <= 1e-12)
        return nullptr;
    return Guarded(L"MakeLineCurve", static_cast<ICurve*>(nullptr), [&]() -> ICurve* {
        // The segment is parametrised by length: from (0, 0, 0) to (3, 4, 0) the range is 0 to 5.
        GC_MakeSegment segment(ToPnt(start), ToPnt(end));
        return segment.IsDone() ? Trimmed(segment.Value()) : nullptr;
    });
}

ICurve* CBrixelKernelFactory::MakeCircleCurve(const CPos3D& centre, double radius)
{
    if (!FinitePos(centre) || !std::isfinite(radius) || std::fabs(radius) <= 1e-12)
        return nullptr;
    return Guarded(L"MakeCircleCurve", static_cast<ICurve*>(nullptr), [&]() -> ICurve* {
        // The circle lies parallel to the xy plane at the centre's height, starts on the +x side
        // and runs anticlockwise seen from +z. The sign of the radius is dropped, so -5 gives the
        // same circle as 5.
        Handle(Geom_Circle) circle =
            new Geom_Circle(gp_Circ(gp_Ax2(ToPnt(centre), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), std::fabs(radius)));
        return new CBrixelCurve(circle, circle->FirstParameter(), circle->LastParameter());
    });
}

ICurve* CBrixelKernelFactory::MakeEllipseCurve(const CPos3D& centre, const CVec3D& majorAxis, double ratio)
{
    const double major = majorAxis.Length();
    // The major axis must lie in the xy plane, apart from a tiny z share relative to its length.
    // The ratio is minor to major, above 0 and at most 1 with a little room for rounding.
    if (!FinitePos(centre) || !std::isfinite(major) || major <= 1e-12 || !std::isfinite(ratio) || ratio <= 0 ||
        ratio > 1 + 1e-12 || std::fabs(majorAxis.z()) > 1e-9 * major)
        return nullptr;
    return Guarded(L"MakeEllipseCurve", static_cast<ICurve*>(nullptr), [&]() -> ICurve* {
        gp_Ax2 axes(ToPnt(centre), gp_Dir(0, 0, 1), gp_Dir(majorAxis.x(), majorAxis.y(), 0));
        // The library requires the minor radius not to exceed the major, so a ratio just above 1
        // is clamped. An axis of (3, 4, 0) with ratio 0.5 gives radii 5 and 2.5.
        const double minor = major * std::min(ratio, 1.0);
        Handle(Geom_Curve) curve;
        // Equal radii make a true circle, so the curve's type tells what it is.
        if (std::fabs(minor - major) <= 1e-12 * major)
            curve = new Geom_Circle(gp_Circ(axes, major));
        else
            curve = new Geom_Ellipse(gp_Elips(axes, major, minor));
        return new CBrixelCurve(curve, curve->FirstParameter(), curve->LastParameter());
    });
}

ICurve* CBrixelKernelFactory::MakeArcCurveThroughPoints(const CPos3D& start, const CPos3D& onArc, const CPos3D& end)
{
    if (!FinitePos(start) || !FinitePos(onArc) || !FinitePos(end))
        return nullptr;
    return Guarded(L"MakeArcCurveThroughPoints", static_cast<ICurve*>(nullptr), [&]() -> ICurve* {
        GC_MakeArcOfCircle arc(ToPnt(start), ToPnt(onArc), ToPnt(end));
        // Points that allow no arc, such as three on one line, leave the builder not done and give
        // null.
        return arc.IsDone() ? Trimmed(arc.Value()) : nullptr;
    });
}

ICurve* CBrixelKernelFactory::MakeTangentArcCurve(const CPos3D& start, const CVec3D& startDirection, const CPos3D& end)
{
    if (!FinitePos(start) || !FinitePos(end) || startDirection.Length() <= 1e-12)
        return nullptr;
    return Guarded(L"MakeTangentArcCurve", static_cast<ICurve*>(nullptr), [&]() -> ICurve* {
        GC_MakeArcOfCircle arc(ToPnt(start), ToVec(startDirection), ToPnt(end));
        return arc.IsDone() ? Trimmed(arc.Value()) : nullptr;
    });
}

ICurve* CBrixelKernelFactory::MakeSplineCurve(const std::vector<CPos3D>& points)
{
    std::vector<gp_Pnt> pts;
    for (const CPos3D& p : points) {
        if (!FinitePos(p))
            return nullptr;
        // Drops a point that coincides with the one kept before it, since interpolation can't take
        // repeated neighbours. A, A, B becomes A, B and ends up as a line; a last point equal to
        // the first stays when others lie between.
        if (pts.empty() || pts.back().Distance(ToPnt(p)) > 1e-12)
            pts.push_back(ToPnt(p));
    }
    if (pts.size() < 2)
        return nullptr;
    if (pts.size() == 2)
        return MakeLineCurve(ToPos(pts[0]), ToPos(pts[1]));
    return Guarded(L"MakeSplineCurve", static_cast<ICurve*>(nullptr), [&]() -> ICurve* {
        // The library's array counts from 1, hence the shift by one when filling it.
        Handle(TColgp_HArray1OfPnt) array = new TColgp_HArray1OfPnt(1, static_cast<int>(pts.size()));
        for (size_t i = 0; i < pts.size(); ++i)
            array->SetValue(static_cast<int>(i) + 1, pts[i]);
        // Not periodic: even if the last point repeats the first, the curve closes in position
        // without being made smooth there.
        GeomAPI_Interpolate interpolate(array, Standard_False, 1e-9);
        interpolate.Perform();
        if (!interpolate.IsDone())
            return nullptr;
        Handle(Geom_BSplineCurve) curve = interpolate.Curve();
        return new CBrixelCurve(curve, curve->FirstParameter(), curve->LastParameter());
    });
}

void CBrixelKernelFactory::ReleaseCurve(ICurve* curve)
{
    if (curve)
        curve->Release();
}

bool CBrixelKernelFactory::SplitIntoSegments(const ICurve* curve, std::vector<ICurve*>& pieces, int n)
{
    return curve && curve->SplitIntoSegments(pieces, n);
}

bool CBrixelKernelFactory::EvaluateEquationCurve(std::vector<CPos3D>& points, const AString& xOfT,
                                                 const AString& yOfT, const AString& zOfT, double tStart,
                                                 double tEnd, int numPoints)
{
    // At least two points are needed because the step divides by numPoints - 1.
    if (!std::isfinite(tStart) || !std::isfinite(tEnd) || numPoints < 2 || numPoints > 1000000)
        return false;
    AString error;
    auto x = EquationExpression::Parse(xOfT, error);
    auto y = EquationExpression::Parse(yOfT, error);
    auto z = EquationExpression::Parse(zOfT, error);
    if (!x || !y || !z)
        return false;
    // Samples gather here first, so a value that isn't finite partway through leaves the caller's
    // list untouched. On success they are appended to what it already holds.
    std::vector<CPos3D> out;
    out.reserve(static_cast<size_t>(numPoints));
    for (int i = 0; i < numPoints; ++i) {
        // Both ends are included: 0 to 1 with 5 points gives 0, 0.25, 0.5, 0.75 and 1. An end
        // below the start runs backwards.
        const double t = tStart + (tEnd - tStart) * i / (numPoints - 1);
        CPos3D p(x->Evaluate(t, 0, 0), y->Evaluate(t, 0, 0), z->Evaluate(t, 0, 0));
        if (!FinitePos(p))
            return false;
        out.push_back(p);
    }
    points.insert(points.end(), out.begin(), out.end());
    return true;
}

} // namespace brixel

// The library's one export: the process-wide kernel factory.
extern "C" __attribute__((visibility("default"))) void* GetBrixelKernelFactory()
{
    // The cast to the interface comes before the conversion to void*, so the caller must cast the
    // pointer back to INativeKernelFactory* and to no other type.
    return static_cast<INativeKernelFactory*>(&brixel::CBrixelKernelFactory::Instance());
}
