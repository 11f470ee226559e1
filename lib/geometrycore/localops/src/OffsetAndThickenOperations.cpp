/*
 * Offsets all faces of a body or thickens a sheet into a solid. Both operations hand their one
 * size value and a kernel call to ChangeParentBody, which takes the parent's body, evaluates the
 * size and decides whether the body is kept or dropped. The kernel calls therefore run only with a
 * body, parameters and a non-zero size.
 */
#include "geometrycore/OffsetAndThickenOperations.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

namespace {
int LocalOperationUnits(IGeometryCoreManager* mgr)
{
    return mgr ? mgr->GetModelUnits() : Units::kNoUnits;
}
} // namespace

// The change callback receives the kernel, the body and the size in model units, and returns false
// on failure. It must not release the body itself, since that is done here.
template <class Change>
IBody* CLocalOperation::ChangeParentBody(COperationEvaluationContext& context, const COperationParameter* params,
                                         const Value& size, Change change)
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    INativeKernel* kernel = context.GetNativeKernel();
    IBody* body = TakeParentBody(context);
    TAV_ASSERT_TEXT(body, "body");
    // Checked after the body is taken, so each failing exit has to drop it.
    if (!body || !params || !mgr || !kernel) {
        DropBody(body);
        return nullptr;
    }
    // The size may depend on variables, so their values for this evaluation are set up before it
    // is converted.
    VariableValuesContext values(context.EvaluationValues());
    const double value = mgr->ConvertToModelUnits(size);
    // An exact comparison without tolerance: 0 returns the body before the callback runs, while
    // 1e-12 or a negative size still goes to the kernel.
    if (value == 0)
        return body;
    if (!change(kernel, body, value)) {
        DropBody(body);
        return nullptr;
    }
    return body;
}

// ---- offset ----

COffsetOperation::COffsetOperation(long id, IOperationsManager* oprnsMgr)
    : CLocalOperation(id, IGeometryOperationKinds::kOffsetFaces, oprnsMgr, nullptr)
{
}

COperationParameter* COffsetOperation::CreateParameters()
{
    return new COffsetParameters(GetGeometryManager(), id::invalidID, LocalOperationUnits(GetGeometryManager()));
}

COffsetParameters* COffsetOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<COffsetParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "offsetPrms");
    return params;
}

IBody* COffsetOperation::MakeBody(COperationEvaluationContext& context)
{
    COffsetParameters* params = GetParameterValues();
    // The size argument is evaluated before ChangeParentBody can test the parameters, hence the
    // empty Value for null. The callback may use params freely because it is reached only after
    // that test.
    return ChangeParentBody(context, params, params ? params->GetOffsetDistance() : Value(),
                            [&](INativeKernel* kernel, IBody* body, double distance) {
                                return kernel->OffsetBodies({body}, distance, {}, params->GetKernelVersion());
                            });
}

// ---- sheet thicken ----

CSheetThickenOperation::CSheetThickenOperation(long id, IOperationsManager* oprnsMgr)
    : CLocalOperation(id, IGeometryOperationKinds::kSheetThicken, oprnsMgr, nullptr)
{
}

COperationParameter* CSheetThickenOperation::CreateParameters()
{
    return new CSheetThickenParameters(GetGeometryManager(), id::invalidID, LocalOperationUnits(GetGeometryManager()));
}

CSheetThickenParameters* CSheetThickenOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CSheetThickenParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "stPrms");
    return params;
}

IBody* CSheetThickenOperation::MakeBody(COperationEvaluationContext& context)
{
    CSheetThickenParameters* params = GetParameterValues();
    // With a thickness of 0 the callback is skipped, so the sheet also keeps its entity IDs.
    return ChangeParentBody(context, params, params ? params->GetThickness() : Value(),
                            [&](INativeKernel* kernel, IBody* body, double thickness) {
                                // Every entity of the solid is new to the identity.
                                geomfuncs::ResetEntityIDs(body, false);
                                // If this fails, the body with its reset IDs is dropped by
                                // ChangeParentBody and never reaches the caller.
                                return kernel->ThickenSheet(body, thickness, params->GetBothSides(),
                                                            params->GetKernelVersion());
                            });
}
