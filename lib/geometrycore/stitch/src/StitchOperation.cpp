/*
 * Sews the bodies of several parts into one in two stages. The first evaluation turns the input
 * part IDs into operation IDs, once, and keeps them in m_parentPartOperIDs; from then on that list
 * alone says which bodies are taken, so it is remapped and stored with the operation. MakeBody
 * takes those bodies out of the instance, hands them to the kernel and puts the first input's
 * attributes on the result. Order in the list matters throughout, because its front entry supplies
 * those attributes and the body used while suppressed.
 */
#include "geometrycore/StitchOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/SweepAnnotationInfo.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "solidrautils/ISolidraIDMap.h"

void DropOperationBody(IBody* body)
{
    // Null is accepted, so callers need no check. The pointer must not be used after the release.
    if (body) {
        body->DetachBody();
        body->ReleaseBody();
    }
}

bool AddLastBodyOperationID(IOperationsManager* ops, int partID, std::vector<int>& operationIDs,
                            const char* partAssert, const char* operAssert)
{
    IHistoryPart* part = ops ? ops->FindPart(partID, false) : nullptr;
    TAV_ASSERT_TEXT(part, partAssert);
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    // Fires only for a part that was found but has no body operation; a missing part raises the
    // first assertion alone.
    TAV_ASSERT_TEXT(!part || last, operAssert);
    if (!last)
        return false;
    operationIDs.push_back(static_cast<int>(last->GetID()));
    return true;
}

bool AddLastBodyOperationIDs(IOperationsManager* ops, const std::vector<int>& partIDs,
                             std::vector<int>& operationIDs, const char* partAssert, const char* operAssert)
{
    // With parts 4, 7 and 9 where 7 has no body operation, the list gains the ID for 4 and part 9
    // is not looked up.
    for (int partID : partIDs)
        if (!AddLastBodyOperationID(ops, partID, operationIDs, partAssert, operAssert))
            return false;
    return true;
}

bool TakeOperationBodies(IModelInstance& instance, const std::vector<int>& operationIDs,
                         std::vector<IBody*>& bodies)
{
    for (int operationID : operationIDs) {
        IBody* body = instance.GetBodyChecked(operationID);
        TAV_ASSERT_TEXT(body, "body");
        if (!body) {
            // The bodies already taken are no longer in the instance, so they have to be released
            // here. The loop drops everything in the vector, which must therefore be empty when
            // passed in.
            for (IBody* taken : bodies)
                DropOperationBody(taken);
            bodies.clear();
            return false;
        }
        bodies.push_back(body);
    }
    return true;
}

IBody* TakeFirstOperationBody(COperationEvaluationContext& context, const std::vector<int>& operationIDs)
{
    IModelInstance* instance = context.GetInstance();
    // The condition covers both tests: without an instance, or with an empty list, front() is not
    // reached.
    return instance && !operationIDs.empty() ? instance->GetBodyChecked(operationIDs.front()) : nullptr;
}

CStitchOperation::CStitchOperation(long id, IOperationsManager* oprnsMgr)
    : CGeometryOperation(kOperationKind, id, kStitch, oprnsMgr, nullptr)
{
}

void CStitchOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // IDs are replaced in place, so the order holds and the first input stays first.
    for (int& id : m_parentPartOperIDs)
        id = map.MapOperationID(id);
}

bool CStitchOperation::ReevaluateFromPartBody(COperationEvaluationContext& context)
{
    // The inputs' bodies are consumed every time: a registered body is dropped.
    IModelInstance* instance = context.GetInstance();
    if (instance && instance->LookupBody(static_cast<int>(GetID()))) {
        IBody* body = instance->GetBodyChecked(static_cast<int>(GetID()));
        TAV_ASSERT_TEXT(body, "body");
        DropOperationBody(body);
    }
    // False in every case: no registered body is ever offered for reuse.
    return false;
}

COperationParameter* CStitchOperation::CreateParameters()
{
    TAV_ASSERT_TEXT(m_oprnsMgr, "mgr");
    return new CStitchParameters(GetGeometryManager());
}

CStitchParameters* CStitchOperation::GetParameterValues() const
{
    // The operation keeps ownership of the parameters. Null comes back when none are set or they
    // are of another kind.
    auto* params = dynamic_cast<CStitchParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "stitchPrms");
    return params;
}

COperationIdentity* CStitchOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CStitchOperationIdentity(m_oprnsMgr);
    // With a body the identity is applied to it at once; without one it is returned blank.
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CStitchOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    return TakeFirstOperationBody(context, m_parentPartOperIDs);
}

IBody* CStitchOperation::EvaluateWithParameters(const COperationParameter* parameters,
                                                COperationEvaluationContext* context)
{
    TAV_ASSERT_TEXT(m_parentPartOperIDs.empty(), "m_parentPartOperIDs.empty() == true");
    TAV_ASSERT_TEXT(m_oprnsMgr, "mgr");
    const auto* stitch = dynamic_cast<const CStitchParameters*>(parameters);
    if (!m_oprnsMgr || !stitch)
        return nullptr;
    // The list has to be filled before the base evaluation starts, since MakeBody gives up on an
    // empty one.
    if (!AddLastBodyOperationIDs(m_oprnsMgr, stitch->GetInputParts(), m_parentPartOperIDs, "part", "partOper"))
        return nullptr;
    return CGeometryOperation::EvaluateWithParameters(parameters, context);
}

IBody* CStitchOperation::MakeBody(COperationEvaluationContext& context)
{
    INativeKernel* kernel = context.GetNativeKernel();
    IModelInstance* instance = context.GetInstance();
    TAV_ASSERT_TEXT(kernel && instance, "nativeKernel && mgrInst");
    CStitchParameters* params = GetParameterValues();
    // Everything is checked before a body is taken, so a return here leaves the inputs in the
    // instance.
    if (!kernel || !instance || !params || m_parentPartOperIDs.empty())
        return nullptr;
    std::vector<IBody*> inputs;
    if (!TakeOperationBodies(*instance, m_parentPartOperIDs, inputs))
        return nullptr;
    // The list of IDs is not empty, so there is a front body. Its attributes are copied now
    // because it belongs to the kernel after the stitch call and may not be read again.
    IBody* first = inputs.front();
    const id::ID bodyID = first->GetID();
    const int flags = first->GetDisplayFlags();
    int red = 0, green = 0, blue = 0;
    first->GetColor(red, green, blue);
    const AString name = first->GetName();
    // The kernel takes the inputs over, whatever it answers.
    StitchResult result;
    if (!kernel->StitchBodies(inputs, params->GetMaxTolerance(), result))
        return nullptr;
    std::vector<IBody*> outputs;
    result.GetAllBodies(outputs);
    // The bodies are the operation's now, not the record's.
    result.firstBodies.clear();
    result.secondBodies.clear();
    TAV_ASSERT_TEXT(!outputs.empty(), "!outputBodies.empty()");
    if (outputs.empty())
        return nullptr;
    // The pieces are merged into the first output, and the others are then released. With three
    // outputs, entries 1 and 2 go and entry 0 is returned.
    if (outputs.size() > 1) {
        kernel->CombineBodies(outputs, -1);
        for (size_t i = 1; i < outputs.size(); ++i)
            outputs[i]->ReleaseBody();
    }
    IBody* stitched = outputs.front();
    stitched->SetID(bodyID);
    stitched->SetDisplayFlags(flags);
    stitched->SetColor(red, green, blue);
    stitched->SetName(name);
    return stitched;
}

io::ReadError CStitchOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"ParentPartOperations", m_parentPartOperIDs);
    ClearReadStatus();
    // Recorded last, so that the status covers the base fields and the ID list together.
    RecordError(err);
    return err;
}
