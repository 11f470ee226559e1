#include "geometrycore/PrimitiveOperation.h"

#include "brixel/INativeKernel.h"
#include "geomkernel/OperationParameter.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"

CPrimitiveOperation::CPrimitiveOperation(long id, int operationType, CGeomOperationsManager* oprnsMgr,
                                         CCoordinateSystem* referenceCS)
    : CGeometryOperation(kPrimitiveKind, id, operationType, oprnsMgr, referenceCS)
{
}

IBody* CPrimitiveOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* body = MakePrimitiveBody(context);
    if (!body)
        return nullptr;
    CGeometryManagerInstance* instance = context.GetInstance();
    if (m_referenceCS && instance) {
        CTransf3D transform;
        // The reference system's transform of this instance, evaluated on demand.
        if (instance->GetCoordinateSystemTransformCopy(m_referenceCS->GetID(), transform) &&
            !transform.IsIdentity()) {
            const int version = m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
            instance->GetNativeKernel()->TransformBody(body, transform, version);
        }
    }
    return body;
}
