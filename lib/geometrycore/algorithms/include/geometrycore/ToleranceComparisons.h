#pragma once
// Tolerant comparisons of reals and of kernel entity measures, and the
// translation of a body by a vector given in a coordinate system. No state.
#include "halvane/Geometry3D.h"

class IBody;
class IEdge;
class IFace;
class INativeKernel;

// Whether a and b are equal within the absolute tolerance, or within the
// relative tolerance times `reference`. Values that are not finite are
// equal only when exactly equal (NaN never).
bool AreNearlyEqual(double a, double b, double reference, double relativeTolerance, double absoluteTolerance);
// Whether the measures (face areas, edge lengths) differ by less than the
// absolute tolerance or less than their sum times the relative tolerance
// (both comparisons strict). Entities that are not there never compare equal.
bool AreEntityMeasuresEqual(const IFace* first, const IFace* second, double absoluteTolerance,
                            double relativeTolerance);
bool AreEntityMeasuresEqual(const IEdge* first, const IEdge* second, double absoluteTolerance,
                            double relativeTolerance);
// Moves the body by the vector given in the coordinate system `cs` (the
// transform from the system's coordinates to global ones): the kernel
// transforms it by cs^-1, then T, then cs (the vector turned into global
// coordinates); `flag` goes to the kernel.
void TranslateBodyInCoordinateSystem(IBody* body, INativeKernel* kernel, const CVec3D& vector, const CTransf3D& cs,
                                     int flag);
