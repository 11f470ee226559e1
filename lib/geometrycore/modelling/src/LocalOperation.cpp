/*
 * Changes a single body in place, starting from the last body operation of one part.
 * EvaluateWithParameters stores that operation's ID, and TakeParentBody later uses it to fetch the
 * body, for a normal evaluation and for a suppressed one. Covering lines is the concrete kind
 * here: it asks the kernel to cover a wire and hands the body on whether or not that worked.
 */
#include "geometrycore/LocalOperation.h"

#include "brixel/IBody.h"
#include "geomkernel/GeometryMessageIds.h"
#include "solidrautils/ISolidraIDMap.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

CLocalOperation::CLocalOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                 CCoordinateSystem* referenceCS)
    : CGeometryOperation(kOperationKind, id, operationType, oprnsMgr, referenceCS)
{
}

void CLocalOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_parentOperationID = map.MapOperationID(static_cast<int>(m_parentOperationID));
}

COperationParameter* CLocalOperation::CreateParameters()
{
    return new CLocalOperationParameters(GetGeometryManager(), id::invalidID);
}

// Takes both cases: given a body, the identity is filled at once; given null, it is returned
// empty.
COperationIdentity* CLocalOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CLocalOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

// Null means that there is no instance or that it has no body for the parent's ID. Callers pass
// this null on as their own result.
IBody* CLocalOperation::TakeParentBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(static_cast<int>(m_parentOperationID)) : nullptr;
}

IBody* CLocalOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    return TakeParentBody(context);
}

// The parent's ID must be stored before the base class evaluates, since TakeParentBody has nothing
// else to go by. Parameters of another type leave the part null and end in the same early return
// as an unknown part, with no ID stored.
IBody* CLocalOperation::EvaluateWithParameters(const COperationParameter* parameters,
                                               COperationEvaluationContext* context)
{
    TAV_ASSERT_TEXT(m_parentOperationID == id::invalidID, "m_parentOperationID == id::invalidID");
    const auto* local = dynamic_cast<const CLocalOperationParameters*>(parameters);
    IHistoryPart* part = local && m_oprnsMgr ? m_oprnsMgr->FindPart(local->GetPartID(), false) : nullptr;
    TAV_ASSERT_TEXT(part, "editedPart");
    if (!part)
        return nullptr;
    CGeometryDependencyObject* last = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(last, "editedPartLastOper");
    if (!last)
        return nullptr;
    m_parentOperationID = last->GetID();
    return CGeometryOperation::EvaluateWithParameters(parameters, context);
}

io::ReadError CLocalOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"ParentOperationID", m_parentOperationID);
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- cover lines ----

CCoverLineOperation::CCoverLineOperation(long id, IOperationsManager* oprnsMgr)
    : CLocalOperation(id, kCoverLines, oprnsMgr, nullptr)
{
}

CLocalOperationParameters* CCoverLineOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CLocalOperationParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "localOpPrms");
    return params;
}

// The result is null only when the parent's body is missing. Without a kernel the body passes
// through uncovered, so later operations of the part still have one to work on.
IBody* CCoverLineOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* body = TakeParentBody(context);
    INativeKernel* kernel = context.GetNativeKernel();
    if (!body || !kernel)
        return body;
    const int version = m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
    if (kernel->CoverWire(body, version))
        return body;
    // A wire that cannot be covered stays: a warning, not a failure.
    PostPartWarning(kMsgWireNotCovered, m_parentOperationID);
    return body;
}
