/*
 * Compares numbers, face areas and edge lengths within tolerances, and moves a body by a vector
 * given in a coordinate system's own axes. The two entity overloads share one strict test and
 * answer false for a null entity, while AreNearlyEqual uses inclusive limits.
 */
#include "geometrycore/ToleranceComparisons.h"

#include <cmath>

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"

bool AreNearlyEqual(double a, double b, double reference, double relativeTolerance, double absoluteTolerance)
{
    // Equal infinities match here and NaN matches nothing; further down, infinity minus infinity
    // would give NaN and fail.
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b;
    if (std::fabs(a) <= absoluteTolerance && std::fabs(b) <= absoluteTolerance)
        return true;
    const double d = std::fabs(a - b);
    if (d <= absoluteTolerance)
        return true;
    if (relativeTolerance == 0)
        return false;
    return d <= relativeTolerance * reference;
}

namespace {
bool MeasuresEqual(double m1, double m2, double absoluteTolerance, double relativeTolerance)
{
    const double d = std::fabs(m1 - m2);
    // The relative limit scales with the sum of both measures: 100 and 101 at 0.01 differ by 1
    // against a limit of 2.01.
    return d < absoluteTolerance || d < (m1 + m2) * relativeTolerance;
}
} // namespace

bool AreEntityMeasuresEqual(const IFace* first, const IFace* second, double absoluteTolerance,
                            double relativeTolerance)
{
    return first && second && MeasuresEqual(first->GetArea(), second->GetArea(), absoluteTolerance, relativeTolerance);
}

bool AreEntityMeasuresEqual(const IEdge* first, const IEdge* second, double absoluteTolerance,
                            double relativeTolerance)
{
    return first && second &&
           MeasuresEqual(first->GetLength(), second->GetLength(), absoluteTolerance, relativeTolerance);
}

void TranslateBodyInCoordinateSystem(IBody* body, INativeKernel* kernel, const CVec3D& vector, const CTransf3D& cs,
                                     int flag)
{
    if (!body || !kernel)
        return;
    const CTransf3D t = CTransf3D::translate_transf(vector);
    // Applied in turn: into the system's coordinates, the move, back out.
    const CTransf3D m = cs * t * cs.Inverse();
    kernel->TransformBody(body, m, flag);
}
