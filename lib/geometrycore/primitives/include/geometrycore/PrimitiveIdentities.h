#pragma once
// The identities of the primitive kinds. Each is a primitive identity (it
// keeps an ID for the body itself) of its own class, so that a clone, a copy
// or a stored identity keeps the kind it was made for; none numbers the body
// differently from CPrimitiveOperationIdentity. The box's identity lives with
// the box; the polyline's, which can number covered polylines by topology,
// and the user-defined primitive's, which takes names from its plug-in, have
// their own classes.
#include "geometrycore/PrimitiveOperation.h"

#define SOLIDRA_PRIMITIVE_IDENTITY(ClassName)                                                                       \
    class ClassName : public CPrimitiveOperationIdentity {                                                          \
    public:                                                                                                         \
        using CPrimitiveOperationIdentity::CPrimitiveOperationIdentity;                                             \
        ClassName* Clone() const override { return new ClassName(*this); }                                         \
    }

SOLIDRA_PRIMITIVE_IDENTITY(CRectangleOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CCircleOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CEllipseOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CArcOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CRegularPolygonOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CEquationBasedCurveOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CEquationBasedSurfaceOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CRegionOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CCylinderOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CConeOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CSphereOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CTorusOperationIdentity);
SOLIDRA_PRIMITIVE_IDENTITY(CPolyhedronOperationIdentity);

#undef SOLIDRA_PRIMITIVE_IDENTITY
