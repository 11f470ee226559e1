/*
 * Builds primitive bodies and puts them in place. MakeBody gets the shape from MakePrimitiveBody
 * and moves it by the transform of the reference coordinate system, while CPrimitiveBodyScope
 * gathers the kernel, its version and the variable values and converts parameters to model units.
 * The free functions supply axis directions and frames and dispose of bodies. Making or placing
 * can fail, so callers must expect null.
 */
#include "geometrycore/PrimitiveOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/OperationParameter.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/Value.h"

CPrimitiveOperation::CPrimitiveOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                         CCoordinateSystem* referenceCS)
    : CGeometryOperation(kPrimitiveKind, id, operationType, oprnsMgr, referenceCS)
{
}

IBody* CPrimitiveOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* body = MakePrimitiveBody(context);
    if (!body)
        return nullptr;
    IModelInstance* instance = context.GetInstance();
    if (m_referenceCS && instance) {
        CTransf3D transform;
        // The reference system's transform of this instance, evaluated on demand.
        if (instance->GetCoordinateSystemTransformCopy(m_referenceCS->GetID(), transform)) {
            if (!transform.IsIdentity()) {
                // Without a parameter record there is no kernel version to pass on, and -1 is
                // used, as in CPrimitiveBodyScope.
                const int version = m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
                instance->GetNativeKernel()->TransformBody(body, transform, version);
            }
        } else if (!m_referenceCS->IsGlobal()) {
            // A system that does not evaluate (its face is gone) places
            // nothing: the body would stand in the global frame, where a
            // regeneration, which needs the system first, makes none.
            body->DetachBody();
            body->ReleaseBody();
            return nullptr;
        }
    }
    return body;
}

// ---- body scope ----

namespace {
const VariableValues& ValuesOf(COperationEvaluationContext& context)
{
    // Static because a reference to it is returned and has to outlive this call.
    static const VariableValues empty;
    IModelInstance* instance = context.GetInstance();
    return context.UsesInstanceValues() && instance ? instance->GetVariableValues() : empty;
}
} // namespace

CPrimitiveBodyScope::CPrimitiveBodyScope(const CGeometryOperation& operation, COperationEvaluationContext& context)
    : m_values(ValuesOf(context)), m_manager(operation.GetGeometryManager()),
      m_kernel(context.GetInstance() ? context.GetInstance()->GetNativeKernel() : nullptr),
      m_version(operation.GetParameterRecord() ? operation.GetParameterRecord()->GetKernelVersion() : -1)
{
    TAV_ASSERT_TEXT(m_kernel, "nativeKernel");
}

double CPrimitiveBodyScope::Length(const Value& value) const
{
    // Without a manager the value is used as it stands, with no unit conversion.
    return m_manager ? m_manager->ConvertToModelUnits(value) : value.GetValue();
}

CPos3D CPrimitiveBodyScope::Point(const Value& x, const Value& y, const Value& z) const
{
    return CPos3D(Length(x), Length(y), Length(z));
}

INativeKernelFactory* CPrimitiveBodyScope::Factory() const
{
    INativeKernelFactory* factory = m_manager ? m_manager->GetNativeKernelFactory() : nullptr;
    TAV_ASSERT_TEXT(factory, "pFactory");
    return factory;
}

// Moves the body itself and returns the same pointer, so a call that makes a body can be wrapped
// directly, with null passed through.
IBody* CPrimitiveBodyScope::Place(IBody* body, const CTransf3D& frame) const
{
    if (!body)
        return nullptr;
    if (!frame.IsIdentity())
        m_kernel->TransformBody(body, frame, m_version);
    return body;
}

CVec3D AxisDirection(int whichAxis)
{
    switch (whichAxis) {
    case 0:
        return CVec3D(1, 0, 0);
    case 1:
        return CVec3D(0, 1, 0);
    default:
        return CVec3D(0, 0, 1);
    }
}

// The two vectors follow the chosen axis in cyclic order, so their cross product is that axis: for
// 0, Y x Z = X. Values other than 0 and 1 mean Z.
CTransf3D AxisFrame(const CPos3D& origin, int whichAxis)
{
    switch (whichAxis) {
    case 0:
        return CTransf3D::coordinate_transf(origin, CVec3D(0, 1, 0), CVec3D(0, 0, 1));
    case 1:
        return CTransf3D::coordinate_transf(origin, CVec3D(0, 0, 1), CVec3D(1, 0, 0));
    default:
        return CTransf3D::coordinate_transf(origin, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    }
}

void DropBody(IBody* body)
{
    if (body) {
        body->DetachBody();
        body->ReleaseBody();
    }
}

// Unlike DropBody, detaches just an editable body that is still alive, but releases a non-null
// body either way.
void DropLeftoverBody(IBody* body)
{
    if (!body)
        return;
    auto* editable = dynamic_cast<IEditableBody*>(body);
    if (editable && editable->IsAlive())
        body->DetachBody();
    body->ReleaseBody();
}
