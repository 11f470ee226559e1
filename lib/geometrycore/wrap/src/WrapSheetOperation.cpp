/*
 * Lays the body of a sheet part onto the body of a target part and returns the changed sheet.
 * Evaluation turns each part into the ID of its last body operation, and the body step later
 * fetches both bodies by these IDs. Both bodies belong to the body step once fetched, so each exit
 * drops what it does not return. The two IDs are stored and remapped with the operation, since
 * suppression and later evaluations need them too.
 */
#include "geometrycore/WrapSheetOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/BodyEntities.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/StitchOperation.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "solidrautils/ISolidraIDMap.h"

CWrapSheetOperation::CWrapSheetOperation(long id, IOperationsManager* oprnsMgr)
    : CGeometryOperation(kOperationKind, id, kWrapSheet, oprnsMgr, nullptr)
{
}

void CWrapSheetOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // Both inputs must follow the renumbering, or the body step would look for them under IDs that
    // no longer apply.
    m_sheetBodyOperID = map.MapOperationID(static_cast<int>(m_sheetBodyOperID));
    m_targetBodyOperID = map.MapOperationID(static_cast<int>(m_targetBodyOperID));
}

COperationParameter* CWrapSheetOperation::CreateParameters()
{
    TAV_ASSERT_TEXT(m_oprnsMgr, "mgr");
    return new CWrapSheetParameters(GetGeometryManager());
}

CWrapSheetParameters* CWrapSheetOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CWrapSheetParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "WrapSheetPrms");
    return params;
}

COperationIdentity* CWrapSheetOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CWrapSheetOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CWrapSheetOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    // Only the sheet is fetched, so the target's body is left alone while the wrap is suppressed.
    return instance ? instance->GetBodyChecked(static_cast<int>(m_sheetBodyOperID)) : nullptr;
}

IBody* CWrapSheetOperation::EvaluateWithParameters(const COperationParameter* parameters,
                                                   COperationEvaluationContext* context)
{
    TAV_ASSERT_TEXT(m_oprnsMgr, "mgr");
    const auto* wrap = dynamic_cast<const CWrapSheetParameters*>(parameters);
    if (!m_oprnsMgr || !wrap)
        return nullptr;
    std::vector<int> ids;
    // The sheet is looked up first, which fixes the order of ids: last operations 12 and 15 give
    // ids[0] = 12 for the sheet and ids[1] = 15 for the target. The members change only when both
    // lookups succeed.
    if (!AddLastBodyOperationID(m_oprnsMgr, wrap->GetSheetPart(), ids, "sheetLastOper", "sheetLastOper") ||
        !AddLastBodyOperationID(m_oprnsMgr, wrap->GetTargetPart(), ids, "targetLastOper", "targetLastOper"))
        return nullptr;
    m_sheetBodyOperID = ids[0];
    m_targetBodyOperID = ids[1];
    // The IDs have to be in place before this call, because MakeBody finds its inputs through
    // them.
    return CGeometryOperation::EvaluateWithParameters(parameters, context);
}

IBody* CWrapSheetOperation::MakeBody(COperationEvaluationContext& context)
{
    INativeKernel* kernel = context.GetNativeKernel();
    IModelInstance* instance = context.GetInstance();
    TAV_ASSERT_TEXT(kernel && instance, "nativeKernel && mgrInst");
    CWrapSheetParameters* params = GetParameterValues();
    if (!kernel || !instance || !params)
        return nullptr;
    IBody* sheet = instance->GetBodyChecked(static_cast<int>(m_sheetBodyOperID));
    TAV_ASSERT_TEXT(sheet, "sheetBody");
    // The target is fetched only once the sheet is there, so a missing sheet leaves no target body
    // to drop.
    IBody* target = sheet ? instance->GetBodyChecked(static_cast<int>(m_targetBodyOperID)) : nullptr;
    TAV_ASSERT_TEXT(!sheet || target, "targetBody");
    if (!sheet || !target) {
        DropOperationBody(sheet);
        return nullptr;
    }
    const int targetKind = target->GetKind();
    // A sheet on a solid and a sheet on a sheet pass; a solid given as the sheet is refused
    // whatever the target is. Both bodies are dropped before the warning, which finds the part
    // through the sheet's operation ID.
    if (sheet->GetKind() != IBody::kSheet || (targetKind != IBody::kSolid && targetKind != IBody::kSheet)) {
        DropOperationBody(sheet);
        DropOperationBody(target);
        PostPartWarning(kMsgWrapBodyKinds, m_sheetBodyOperID);
        return nullptr;
    }
    // The kernel reshapes the sheet in place, which is why the same pointer is returned below.
    const bool wrapped = kernel->WrapSheet(sheet, target, params->GetKernelVersion());
    // The target is consumed either way; a sheet that was not wrapped goes too.
    DropOperationBody(target);
    if (!wrapped) {
        DropOperationBody(sheet);
        return nullptr;
    }
    // Shared IDs are cleared before the identity is applied, so that it does not take two entities
    // for one.
    ClearDuplicateEntityIDs(*sheet);
    return sheet;
}

io::ReadError CWrapSheetOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"SheetBodyOperID", m_sheetBodyOperID);
    err += io::DoDataExchange(block, reading, L"TargetBodyOperID", m_targetBodyOperID);
    // The status is cleared before the error is recorded; the other way round, the result of this
    // exchange could be wiped.
    ClearReadStatus();
    RecordError(err);
    return err;
}
