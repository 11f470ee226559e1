#pragma once
// CConstructionObjectsOperation: the base of the operations that build their
// body from other objects (booleans, sweeps, blends, ...). Every subclass
// supplies its own body and identity; the guards here make an incomplete
// subclass fail visibly instead of producing a body. Unlike a primitive,
// such an operation can always be suppressed.
#include "geometrycore/GeometryOperation.h"

class CConstructionObjectsOperation : public CGeometryOperation {
public:
    CConstructionObjectsOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                  CCoordinateSystem* referenceCS, int dependencyKind);

    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    bool CanSuppress(int inputID) const override { return true; }
};
