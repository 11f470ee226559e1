#pragma once
// The kernel factory: the one object the kernel library exports. It makes
// kernel objects (one per model instance) and the curves the geometry core
// builds wires from.
#include <vector>

#include "brixel/BrixelApi.h"
#include "brixel/ICurve.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class INativeKernel;

class BRIXEL_INTERFACE INativeKernelFactory {
public:
    // Gives the factory the host's message manager and the module's utility
    // functions (either may be null). The factory keeps both and owns neither.
    virtual void InitializeKernelFactory(IMessageManager* messageManager, ISolidraUtilityFunctions* utilities) = 0;
    // A new kernel object: kind 0 for a model instance, 1 for an auxiliary
    // kernel. The caller gives it back with INativeKernel::ReleaseKernel.
    virtual INativeKernel* CreateKernel(int kind) = 0;
    // Version of the kernel's geometry and files.
    virtual int GetNativeKernelVersionID() const = 0;

    // ---- curves (new objects the caller owns; null when they cannot be made) ----
    virtual ICurve* MakeLineCurve(const CPos3D& start, const CPos3D& end) = 0;
    // A full circle about `centre` in the plane normal to +Z.
    virtual ICurve* MakeCircleCurve(const CPos3D& centre, double radius) = 0;
    // A full ellipse about `centre` in the plane normal to +Z, with the
    // major half axis `majorAxis` and the minor half axis |majorAxis| * ratio.
    virtual ICurve* MakeEllipseCurve(const CPos3D& centre, const CVec3D& majorAxis, double ratio) = 0;
    // The circular arc from `start` through `onArc` to `end`.
    virtual ICurve* MakeArcCurveThroughPoints(const CPos3D& start, const CPos3D& onArc, const CPos3D& end) = 0;
    // The circular arc from `start`, leaving it along `startDirection`, to `end`.
    virtual ICurve* MakeTangentArcCurve(const CPos3D& start, const CVec3D& startDirection, const CPos3D& end) = 0;
    // A smooth spline through the points in order (two points give a line).
    virtual ICurve* MakeSplineCurve(const std::vector<CPos3D>& points) = 0;
    virtual void ReleaseCurve(ICurve* curve) = 0;
    // ICurve::SplitIntoSegments on the curve.
    virtual bool SplitIntoSegments(const ICurve* curve, std::vector<ICurve*>& pieces, int n) = 0;

    // Points of an equation curve: x(t), y(t), z(t) in the kernel's equation
    // syntax, evaluated at `numPoints` (at least 2) evenly spaced values of t
    // from tStart to tEnd and appended to `points`. False (nothing appended)
    // when an equation cannot be evaluated.
    virtual bool EvaluateEquationCurve(std::vector<CPos3D>& points, const AString& xOfT, const AString& yOfT,
                                       const AString& zOfT, double tStart, double tEnd, int numPoints) = 0;

protected:
    INativeKernelFactory() = default;
    ~INativeKernelFactory() = default;
};
