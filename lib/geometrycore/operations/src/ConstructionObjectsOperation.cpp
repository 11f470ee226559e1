#include "geometrycore/ConstructionObjectsOperation.h"

#include "halvane/Diagnostics.h"

CConstructionObjectsOperation::CConstructionObjectsOperation(long id, int operationType,
                                                             IOperationsManager* oprnsMgr,
                                                             CCoordinateSystem* referenceCS, int dependencyKind)
    : CGeometryOperation(dependencyKind, id, operationType, oprnsMgr, referenceCS)
{
}

IBody* CConstructionObjectsOperation::MakeBody(COperationEvaluationContext&)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

COperationIdentity* CConstructionObjectsOperation::MakeIdentity(IBody*)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}
