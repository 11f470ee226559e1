/*
 * Turns parametric expressions for x, y and z into kernel bodies: a curve over a range of t, or a
 * surface over ranges of u and v. The parameters first map their expressions for the model units,
 * and a failed mapping ends the evaluation with no body. Neither method applies a frame
 * afterwards, so the expressions alone set the position.
 */
#include "geometrycore/EquationPrimitives.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/CheckedInteger.h"
#include "halvane/Value.h"

IBody* CEquationBasedCurveOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CEquationBasedCurveParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    AString x, y, z;
    if (!params->MapExpressions(x, y, z, scope.Manager()->GetModelUnits(), true))
        return nullptr;
    // The point count is cut to a whole number, 10.7 to 10, and one too large for an int is passed
    // on as -1.
    const int points = io::CheckedInteger<int>(std::trunc(params->GetNumOfPointsOnCurve().GetValue())).value_or(-1);
    IBody* body = scope.Kernel()->MakeEquationCurve(x, y, z, params->GetTStart().GetValue(),
                                                    params->GetTEnd().GetValue(), points, scope.Version());
    return body;
}

IBody* CEquationBasedSurfaceOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CEquationBasedSurfaceParameters* params = GetParameters();
    CPrimitiveBodyScope scope(*this, context);
    if (!params || !scope.IsValid())
        return nullptr;
    AString x, y, z;
    if (!params->MapExpressions(x, y, z, scope.Manager()->GetModelUnits(), true))
        return nullptr;
    IBody* body = scope.Kernel()->MakeEquationSurface(x, y, z, params->GetUStart().GetValue(),
                                                      params->GetUEnd().GetValue(), params->GetVStart().GetValue(),
                                                      params->GetVEnd().GetValue(), 0, 0, scope.Version());
    return body;
}
