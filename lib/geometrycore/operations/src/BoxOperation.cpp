#include "geometrycore/BoxOperation.h"

#include "brixel/INativeKernel.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

CBoxOperation::CBoxOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CPrimitiveOperation(id, kBox, oprnsMgr, referenceCS)
{
}

COperationParameter* CBoxOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CBoxParameters(mgr, mgr ? mgr->GetModelUnits() : 90);
}

COperationIdentity* CBoxOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CBoxOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

CBoxParameters* CBoxOperation::GetParameters() const
{
    auto* params = dynamic_cast<CBoxParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "boxParams");
    return params;
}

IBody* CBoxOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CBoxParameters* params = GetParameters();
    CGeometryManager* mgr = GetGeometryManager();
    CGeometryManagerInstance* instance = context.GetInstance();
    if (!params || !mgr || !instance)
        return nullptr;
    // Every expression is evaluated with the variation of the context's instance.
    VariableValues empty;
    VariableValuesContext values(context.UsesInstanceValues() ? instance->GetVariableValues() : empty);
    const double x0 = mgr->ConvertToModelUnits(params->GetXPosition());
    const double y0 = mgr->ConvertToModelUnits(params->GetYPosition());
    const double z0 = mgr->ConvertToModelUnits(params->GetZPosition());
    const double sx = mgr->ConvertToModelUnits(params->GetXSize());
    const double sy = mgr->ConvertToModelUnits(params->GetYSize());
    const double sz = mgr->ConvertToModelUnits(params->GetZSize());
    INativeKernel* kernel = instance->GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!kernel)
        return nullptr;
    const int version = params->GetKernelVersion();
    IBody* body = kernel->MakeBlock(sx, sy, sz, version);
    if (!body)
        return nullptr;
    kernel->TransformBody(body, CTransf3D::translate_transf(CVec3D(x0 + 0.5 * sx, y0 + 0.5 * sy, z0 + 0.5 * sz)),
                          version);
    return body;
}

void CBoxOperation::GetParameterValues(Value& xPosition, Value& yPosition, Value& zPosition, Value& xSize,
                                       Value& ySize, Value& zSize) const
{
    if (CBoxParameters* params = GetParameters())
        params->GetValues(xPosition, yPosition, zPosition, xSize, ySize, zSize);
}

bool CBoxOperation::SetParameterValues(const Value& xPosition, const Value& yPosition, const Value& zPosition,
                                       const Value& xSize, const Value& ySize, const Value& zSize)
{
    CGeometryManager* mgr = GetGeometryManager();
    CBoxParameters check(mgr, 90);
    check.SetValues(xPosition, yPosition, zPosition, xSize, ySize, zSize);
    if (!check.Validate())
        return false;
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    CBoxParameters* params = GetParameters();
    if (!params)
        return false;
    if (undo)
        undo->AddObjectToUndo(params);
    params->SetValues(xPosition, yPosition, zPosition, xSize, ySize, zSize);
    m_oprnsMgr->OperationEdit(this, true);
    return true;
}
