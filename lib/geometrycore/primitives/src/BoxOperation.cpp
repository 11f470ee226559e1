/*
 * Builds a box parallel to the axes from one corner and three sizes. CreateParameters supplies the
 * parameter set that evaluation later reads, and MakePrimitiveBody turns it into a kernel block
 * and moves that into place. MakeIdentity ties an identity to a finished body. Edits go through
 * SetValuesWithUndo instead of touching the parameters directly.
 */
#include "geometrycore/BoxOperation.h"

#include "brixel/INativeKernel.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

CBoxOperation::CBoxOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CPrimitiveOperation(id, kBox, oprnsMgr, referenceCS)
{
}

COperationParameter* CBoxOperation::CreateParameters()
{
    // Without a geometry manager the set is still created, but with no units. The caller owns the
    // result.
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CBoxParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
}

COperationIdentity* CBoxOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CBoxOperationIdentity(m_oprnsMgr);
    // A null body is allowed and gives an identity that has not been applied to anything.
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

CBoxParameters* CBoxOperation::GetParameters() const
{
    return ParametersAs<CBoxParameters>("boxParams");
}

IBody* CBoxOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CBoxParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    const CPos3D corner = scope.Point(params->GetXPosition(), params->GetYPosition(), params->GetZPosition());
    const CVec3D size(scope.Length(params->GetXSize()), scope.Length(params->GetYSize()),
                      scope.Length(params->GetZSize()));
    IBody* body = scope.Kernel()->MakeBlock(size.x(), size.y(), size.z(), scope.Version());
    // The kernel centres its block on the origin, so the shift goes to the box's centre. Corner
    // (1,0,0) with size (4,2,2) moves it by (3,1,1).
    return scope.Place(body, CTransf3D::translate_transf((corner + size * 0.5) - CPos3D()));
}

void CBoxOperation::GetParameterValues(Value& xPosition, Value& yPosition, Value& zPosition, Value& xSize,
                                       Value& ySize, Value& zSize) const
{
    // When there are no parameters the output arguments keep what the caller put in them.
    if (CBoxParameters* params = GetParameters())
        params->GetValues(xPosition, yPosition, zPosition, xSize, ySize, zSize);
}

bool CBoxOperation::SetParameterValues(const Value& xPosition, const Value& yPosition, const Value& zPosition,
                                       const Value& xSize, const Value& ySize, const Value& zSize)
{
    return SetValuesWithUndo<CBoxParameters>(
        [&](CBoxParameters& p) { p.SetValues(xPosition, yPosition, zPosition, xSize, ySize, zSize); }, "boxParams");
}
