/*
 * Plain plane and point arithmetic on a root and a normal, without any state.
 */
#include "solidra/PlaneHelpers.h"

#include <cmath>

CPos3D TransformPoint(const CTransf3D& transform, const CPos3D& point)
{
    CPos3D result;
    for (int j = 0; j < 3; ++j)
        result[j] = transform(j, 0) * point.x() + transform(j, 1) * point.y() + transform(j, 2) * point.z() +
                    transform(j, 3);
    return result;
}

// The plane is a*x + b*y + c*z + d = 0. Root (0, 0, 5) with normal (0, 0, 1) gives d = -5. The
// normal is not scaled to unit length.
void GetPlaneCoefficients(const CPos3D& root, const CVec3D& normal, double& a, double& b, double& c, double& d)
{
    a = normal.x();
    b = normal.y();
    c = normal.z();
    d = -(a * root.x() + b * root.y() + c * root.z());
}

// Needs a unit normal, because 1 - nx*nx is written as ny*ny + nz*nz. With normal (0, 0, 1) and
// root (0, 0, 5), k is 5 and the point (3, 4, 9) goes to (3, 4, 5).
CPos3D ProjectPointOnPlane(const CPos3D& point, const CVec3D& normal, const CPos3D& root)
{
    const double nx = normal.x(), ny = normal.y(), nz = normal.z();
    const double px = point.x(), py = point.y(), pz = point.z();
    const double k = nx * root.x() + ny * root.y() + nz * root.z();
    return {px * (ny * ny + nz * nz) - py * nx * ny - pz * nx * nz + nx * k,
            -px * nx * ny + py * (nz * nz + nx * nx) - pz * ny * nz + ny * k,
            -px * nx * nz - py * ny * nz + pz * (nx * nx + ny * ny) + nz * k};
}

bool IntersectLineWithPlane(const CPos3D& root, const CVec3D& normal, const CPos3D& p0, const CPos3D& p1,
                            double tolerance, CPos3D& out)
{
    double a, b, c, d;
    GetPlaneCoefficients(root, normal, a, b, c, d);
    const CVec3D dir = p1 - p0;
    const double den = a * dir.x() + b * dir.y() + c * dir.z();
    // Written as a negation so that a NaN is refused too. The value grows with the distance from
    // p0 to p1, and the tolerance must be above zero to keep out a line parallel to the plane. On
    // failure out is untouched.
    if (!(std::fabs(den) >= tolerance))
        return false;
    // Not limited to 0..1, so the whole line counts: from (0, 0, 0) to (0, 0, 2) with the plane z
    // = 5, s is 5 / 2 = 2.5 and the hit is (0, 0, 5).
    const double s = (-d - a * p0.x() - b * p0.y() - c * p0.z()) / den;
    out = p0 + dir * s;
    return true;
}
