#include "geometrycore/CloneEditOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/CloneEditOperationIdentity.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Releases the copies of the list (all but the first body); a copy still
// alive (the join did not take it) is detached first.
void ReleaseCopies(std::vector<IBody*>& bodies)
{
    for (size_t i = 1; i < bodies.size(); ++i) {
        auto* editable = dynamic_cast<IEditableBody*>(bodies[i]);
        if (editable && editable->IsAlive())
            bodies[i]->DetachBody();
        bodies[i]->ReleaseBody();
    }
    bodies.resize(bodies.empty() ? 0 : 1);
}
} // namespace

CCloneEditOperation::CCloneEditOperation(long id, IOperationsManager* oprnsMgr, int operationType,
                                         CCoordinateSystem* referenceCS)
    : CGeometryOperation(kOperationKind, id, operationType, oprnsMgr, referenceCS)
{
}

COperationParameter* CCloneEditOperation::CreateParameters()
{
    return new CCloneToParameters(GetGeometryManager(), id::invalidID);
}

CCloneToParameters* CCloneEditOperation::GetCloneToParameters() const
{
    auto* params = dynamic_cast<CCloneToParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "clPrms");
    return params;
}

IBody* CCloneEditOperation::EvaluateOnEditedPart(const COperationParameter* parameters)
{
    TAV_ASSERT_TEXT(m_parentOperationID == id::invalidID, "m_parentOperationID == id::invalidID");
    TAV_ASSERT_TEXT(m_oprnsMgr, "mgr");
    const auto* record = dynamic_cast<const CCloneToParameters*>(parameters);
    IHistoryPart* part = record && m_oprnsMgr ? m_oprnsMgr->FindPart(record->GetClonedPartID(), false) : nullptr;
    TAV_ASSERT_TEXT(part, "editedPart");
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(!part || last, "editedPartLastOper");
    if (!last)
        return nullptr;
    m_parentOperationID = last->GetID();
    return CGeometryOperation::EvaluateWithParameters(parameters);
}

IBody* CCloneEditOperation::MakeBody(COperationEvaluationContext&)
{
    TAV_ASSERT_TEXT(false, "No implementation");
    return nullptr;
}

COperationIdentity* CCloneEditOperation::MakeIdentity(IBody* body)
{
    TAV_ASSERT_TEXT(!body, "!body");
    return new CCloneEditOperationIdentity(m_oprnsMgr);
}

IBody* CCloneEditOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                                COperationEvaluationContext& context)
{
    auto* edit = static_cast<CCloneEditOperationIdentity*>(MakeIdentity(nullptr));
    identity.reset(edit);
    IModelInstance* instance = context.GetInstance();
    TAV_ASSERT_TEXT(instance, "mgrInst");
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!instance || !kernel)
        return nullptr;
    const ICoordinateSystem* cs = GetReferenceCoordinateSystemConst();
    TAV_ASSERT_TEXT(cs, "refCS");
    CTransf3D transform;
    const bool found = cs && instance->GetCoordinateSystemTransformCopy(cs->GetID(), transform);
    TAV_ASSERT_TEXT(!cs || found, "found");
    if (!found)
        return nullptr;
    const int n = NumClones();
    TAV_ASSERT_TEXT(n <= kMaxDuplicateCopies, "numClones <= kMaxDuplicateCopies");
    if (n > kMaxDuplicateCopies)
        return nullptr;
    IBody* b0 = instance->GetBodyChecked(static_cast<int>(m_parentOperationID));
    if (!b0)
        return nullptr;
    edit->RecordSerialNumbers(b0);
    if (m_oprnParams)
        m_oprnParams->Validate();
    VariableValuesContext values(context.EvaluationValues());
    std::vector<IBody*> bodies{b0};
    const int version = m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
    for (int k = 1; k < n; ++k) {
        IBody* copy = kernel->CloneBody(b0, 0, version);
        if (copy)
            bodies.push_back(copy);
        if (!copy || !PlaceCopy(kernel, copy, k, transform)) {
            ReleaseCopies(bodies);
            DropBody(b0);
            return nullptr;
        }
        edit->ApplyToBody(copy);
    }
    if (bodies.size() > 1 && !kernel->CombineBodies(bodies, -1)) {
        ReleaseCopies(bodies);
        DropBody(b0);
        return nullptr;
    }
    ReleaseCopies(bodies);
    identity->ApplyAfterEvaluation(b0);
    return b0;
}

IBody* CCloneEditOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(static_cast<int>(m_parentOperationID)) : nullptr;
}

IBody* CCloneEditOperation::EvaluateSuppressed(std::unique_ptr<COperationIdentity>& identity,
                                              COperationEvaluationContext& context)
{
    auto* edit = static_cast<CCloneEditOperationIdentity*>(MakeIdentity(nullptr));
    identity.reset(edit);
    IBody* body = CreateSuppressedBody(context);
    if (body) {
        edit->RecordSerialNumbers(body);
        edit->ApplyAfterEvaluation(body);
    }
    return body;
}

void CCloneEditOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_parentOperationID = map.MapOperationID(static_cast<int>(m_parentOperationID));
}

io::ReadError CCloneEditOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"ParentOperationID", m_parentOperationID);
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- kinds ----

#define SOLIDRA_DUPLICATE_EDIT_PARAMETERS(ClassName, Params)                                                       \
    COperationParameter* ClassName::CreateParameters()                                                             \
    {                                                                                                               \
        IGeometryCoreManager* mgr = GetGeometryManager();                                                           \
        return new Params(mgr, id::invalidID, mgr ? mgr->GetModelUnits() : Units::kNoUnits);                        \
    }                                                                                                               \
    Params* ClassName::GetParameterValues() const                                                                   \
    {                                                                                                               \
        auto* params = dynamic_cast<Params*>(m_oprnParams.get());                                                   \
        TAV_ASSERT_TEXT(params, "dupPrms");                                                                         \
        return params;                                                                                              \
    }                                                                                                               \
    int ClassName::NumClones() const                                                                                \
    {                                                                                                               \
        Params* params = GetParameterValues();                                                                      \
        return params ? params->GetNumClones() : 0;                                                                 \
    }                                                                                                               \
    bool ClassName::PlaceCopy(INativeKernel* kernel, IBody* copy, int k, const CTransf3D& cs)                       \
    {                                                                                                               \
        Params* params = GetParameterValues();                                                                      \
        return params && PlaceDuplicateCopy(GetGeometryManager(), kernel, copy, *params, k, cs);                    \
    }

SOLIDRA_DUPLICATE_EDIT_PARAMETERS(CDuplicateAlongLineEditOperation, CDuplicateAlongLineParameters)
SOLIDRA_DUPLICATE_EDIT_PARAMETERS(CDuplicateAroundAxisEditOperation, CDuplicateAroundAxisParameters)

#undef SOLIDRA_DUPLICATE_EDIT_PARAMETERS
