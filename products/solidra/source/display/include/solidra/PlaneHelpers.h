#pragma once
// Plane and transform arithmetic shared by the clip planes, the rubber band
// and the current position: a point through a transform, the coefficients
// of a plane, the projection of a point onto it and the meeting of a line
// with it.
#include "halvane/Geometry3D.h"

// The point through the transform's 3x3 part and translation (no
// perspective division): coordinate j is the sum over i of M(j, i) p[i]
// plus t[j], M acting on column vectors as CTransf3D keeps it.
CPos3D TransformPoint(const CTransf3D& transform, const CPos3D& point);
// a, b, c are the normal's components and d = -(a x + b y + c z) of the
// root: the plane is a X + b Y + c Z + d = 0 (not normalised).
void GetPlaneCoefficients(const CPos3D& root, const CVec3D& normal, double& a, double& b, double& c, double& d);
// The orthogonal projection of the point onto the plane through `root` (the
// normal must have unit length).
CPos3D ProjectPointOnPlane(const CPos3D& point, const CVec3D& normal, const CPos3D& root);
// Where the infinite line through p0 and p1 meets the plane; false (and
// `out` untouched) when the line runs within the tolerance of parallel.
bool IntersectLineWithPlane(const CPos3D& root, const CVec3D& normal, const CPos3D& p0, const CPos3D& p1,
                            double tolerance, CPos3D& out);
