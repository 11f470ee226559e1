#pragma once
// CPrimitiveOperation: the first element of a part's history, which makes one
// body from its parameters alone and places it in its reference coordinate
// system. Primitives are graph nodes of kind 9 and never suppressed.
// CPrimitiveOperationIdentity: the identity of a primitive, which also keeps
// an ID for the body itself.
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/OperationIdentity.h"

class CPrimitiveOperation : public CGeometryOperation {
public:
    CPrimitiveOperation(long id, int operationType, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    // The primitive's body, placed with the reference coordinate system's
    // transform of the context's instance.
    IBody* MakeBody(COperationEvaluationContext& context) override;
    // The kind's body in the frame of its reference coordinate system.
    virtual IBody* MakePrimitiveBody(COperationEvaluationContext& context) = 0;
};

class CPrimitiveOperationIdentity : public COperationIdentity {
public:
    using COperationIdentity::COperationIdentity;
    CPrimitiveOperationIdentity* Clone() const override { return new CPrimitiveOperationIdentity(*this); }
    bool IsPrimitiveIdentity() const override { return true; }
};
