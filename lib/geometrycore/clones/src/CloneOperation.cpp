#include "geometrycore/CloneOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/CloneFromOperationIdentity.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/PrimitiveOperation.h"
#include "geometrycore/ToleranceComparisons.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
int CloneModelUnits(IGeometryCoreManager* mgr)
{
    return mgr ? mgr->GetModelUnits() : Units::kNoUnits;
}
} // namespace

// ---- placement ----

bool PlaceDuplicateCopy(IGeometryCoreManager* mgr, INativeKernel* kernel, IBody* copy,
                        const CDuplicateAlongLineParameters& parameters, int k, const CTransf3D& cs)
{
    if (!mgr || !kernel || !copy)
        return false;
    const CVec3D step(mgr->ConvertToModelUnits(parameters.GetXComponent()),
                      mgr->ConvertToModelUnits(parameters.GetYComponent()),
                      mgr->ConvertToModelUnits(parameters.GetZComponent()));
    TranslateBodyInCoordinateSystem(copy, kernel, step * static_cast<double>(k), cs, -1);
    return true;
}

bool PlaceDuplicateCopy(IGeometryCoreManager* mgr, INativeKernel* kernel, IBody* copy,
                        const CDuplicateAroundAxisParameters& parameters, int k, const CTransf3D& cs)
{
    if (!mgr || !kernel || !copy)
        return false;
    return Geom3dAlgorithms::TransformBodyForSymmetry(copy, kernel, k * parameters.GetAngle().GetValue(),
                                                      parameters.GetAxis(), cs, -1);
}

bool PlaceDuplicateCopy(IGeometryCoreManager* mgr, INativeKernel* kernel, IBody* copy,
                        const CDuplicateMirrorParameters& parameters, int, const CTransf3D& cs)
{
    if (!mgr || !kernel || !copy)
        return false;
    const CVec3D base(mgr->ConvertToModelUnits(parameters.GetDuplicateMirrorBaseX()),
                      mgr->ConvertToModelUnits(parameters.GetDuplicateMirrorBaseY()),
                      mgr->ConvertToModelUnits(parameters.GetDuplicateMirrorBaseZ()));
    const CVec3D normal(mgr->ConvertToModelUnits(parameters.GetDuplicateMirrorNormalX()),
                        mgr->ConvertToModelUnits(parameters.GetDuplicateMirrorNormalY()),
                        mgr->ConvertToModelUnits(parameters.GetDuplicateMirrorNormalZ()));
    return Geom3dAlgorithms::ApplyInverseTransformToBody(copy, kernel, CPos3D(base.x(), base.y(), base.z()), normal,
                                                         cs, -1);
}

// ---- clone-to ----

CCloneToOperation::CCloneToOperation(long id, IOperationsManager* oprnsMgr, int operationType,
                                     CCoordinateSystem* referenceCS)
    : CPlaceHolderPartOperation(kOperationKind, id, operationType, oprnsMgr, referenceCS)
{
}

COperationParameter* CCloneToOperation::CreateParameters()
{
    return new CCloneToParameters(GetGeometryManager(), id::invalidID);
}

CCloneToParameters* CCloneToOperation::GetCloneToParameters() const
{
    auto* params = dynamic_cast<CCloneToParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "clPrms");
    return params;
}

#define SOLIDRA_DUPLICATE_TO_PARAMETERS(ClassName, Params)                                                         \
    COperationParameter* ClassName::CreateParameters()                                                             \
    {                                                                                                               \
        return new Params(GetGeometryManager(), id::invalidID, CloneModelUnits(GetGeometryManager()));                \
    }                                                                                                               \
    Params* ClassName::GetParameterValues() const                                                                   \
    {                                                                                                               \
        auto* params = dynamic_cast<Params*>(m_oprnParams.get());                                                   \
        TAV_ASSERT_TEXT(params, "dupPrms");                                                                         \
        return params;                                                                                              \
    }

SOLIDRA_DUPLICATE_TO_PARAMETERS(CDuplicateMirrorOperation, CDuplicateMirrorParameters)
SOLIDRA_DUPLICATE_TO_PARAMETERS(CDuplicateAlongLineOperation, CDuplicateAlongLineParameters)
SOLIDRA_DUPLICATE_TO_PARAMETERS(CDuplicateAroundAxisOperation, CDuplicateAroundAxisParameters)

#undef SOLIDRA_DUPLICATE_TO_PARAMETERS

// ---- clone-from ----

CCloneFromOperation::CCloneFromOperation(long id, IOperationsManager* oprnsMgr, int operationType,
                                         long placeHolderOpnId)
    : CGeometryOperation(kOperationKind, id, operationType, oprnsMgr, nullptr), m_placeHolderOpnId(placeHolderOpnId)
{
}

COperationParameter* CCloneFromOperation::CreateParameters()
{
    return new CCloneFromParameters(GetGeometryManager(), id::invalidID);
}

CCloneFromParameters* CCloneFromOperation::GetCloneFromParameters() const
{
    auto* params = dynamic_cast<CCloneFromParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "myPrms");
    return params;
}

IBody* CCloneFromOperation::MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                                     COperationEvaluationContext& context)
{
    CCloneFromParameters* params = GetCloneFromParameters();
    IHistoryPart* source = params && m_oprnsMgr ? m_oprnsMgr->FindPart(params->GetSourcePartID(), false) : nullptr;
    TAV_ASSERT_TEXT(source, "editedPart");
    CGeometryDependencyObject* last = source ? source->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(!source || last, "editedPartLastOper");
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    IBody* body = last && main ? main->GetCachedBody(last->GetID()) : nullptr;
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!body || !kernel) {
        identity.reset(MakeIdentity(nullptr));
        return nullptr;
    }
    IBody* copy = kernel->CloneBody(body, 0, params->GetKernelVersion());
    TAV_ASSERT_TEXT(copy, "clonedBody");
    if (copy)
        context.CacheBody(GetID(), copy, id::invalidID);
    return MakeBodyAndIdentity(identity, context);
}

IBody* CCloneFromOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* body = context.GetCachedBody(GetID(), id::invalidID);
    TAV_ASSERT_TEXT(body, "bd");
    return body;
}

COperationIdentity* CCloneFromOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CCloneFromOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

void CCloneFromOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_placeHolderOpnId = map.MapOperationID(static_cast<int>(m_placeHolderOpnId));
}

io::ReadError CCloneFromOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    TAV_ASSERT_TEXT(reading || m_placeHolderOpnId != id::invalidID, "m_placeHolderOpnId != id::invalidID");
    err += io::DoDataExchange(block, reading, L"PlaceHolderOpnId", m_placeHolderOpnId);
    TAV_ASSERT_TEXT(!reading || m_placeHolderOpnId != id::invalidID, "m_placeHolderOpnId != id::invalidID");
    ClearReadStatus();
    RecordError(err);
    return err;
}

template <class T>
T* CCloneFromOperation::FindToOperation(int& copyNumber) const
{
    CCloneFromParameters* params = GetCloneFromParameters();
    if (!params)
        return nullptr;
    TAV_ASSERT_TEXT(params->GetWhichClone() >= 0, "m_whichClone >= 0");
    copyNumber = params->GetWhichClone() + 1;
    TAV_ASSERT_TEXT(m_placeHolderOpnId != id::invalidID, "origDupOperId != id::invalidID");
    if (m_placeHolderOpnId == id::invalidID || !m_oprnsMgr)
        return nullptr;
    auto* to = dynamic_cast<T*>(m_oprnsMgr->FindDependencyObject(static_cast<int>(m_placeHolderOpnId)));
    TAV_ASSERT_TEXT(to, "origDupOper");
    return to;
}

template <class Place>
IBody* CCloneFromOperation::PlaceCopy(COperationEvaluationContext& context, const CGeometryDependencyObject* to,
                                      Place place)
{
    IModelInstance* instance = context.GetInstance();
    const ICoordinateSystem* cs = to->GetReferenceCoordinateSystemConst();
    TAV_ASSERT_TEXT(cs, "refCS");
    const CTransf3D* transform = cs && instance ? instance->FindCSTransform(cs->GetID()) : nullptr;
    if (!transform)
        return nullptr;
    IBody* copy = CCloneFromOperation::MakeBody(context);
    if (!copy)
        return nullptr;
    VariableValuesContext values(context.EvaluationValues());
    if (!place(context.GetNativeKernel(), copy, *transform)) {
        DropBody(copy);
        return nullptr;
    }
    return copy;
}

IBody* CDupBodyMirrorOperation::MakeBody(COperationEvaluationContext& context)
{
    int k = 0;
    auto* to = FindToOperation<CDuplicateMirrorOperation>(k);
    CDuplicateMirrorParameters* params = to ? to->GetParameterValues() : nullptr;
    if (!params)
        return nullptr;
    return PlaceCopy(context, to, [&](INativeKernel* kernel, IBody* copy, const CTransf3D& cs) {
        return PlaceDuplicateCopy(GetGeometryManager(), kernel, copy, *params, k, cs);
    });
}

IBody* CDupBodyAlongLineOperation::MakeBody(COperationEvaluationContext& context)
{
    int k = 0;
    auto* to = FindToOperation<CDuplicateAlongLineOperation>(k);
    CDuplicateAlongLineParameters* params = to ? to->GetParameterValues() : nullptr;
    if (!params)
        return nullptr;
    // A copy number beyond the count is still placed by its own number.
    TAV_ASSERT_TEXT(k <= params->GetNumClones(), "whichClone <= dupPrms.GetNumClones()");
    return PlaceCopy(context, to, [&](INativeKernel* kernel, IBody* copy, const CTransf3D& cs) {
        return PlaceDuplicateCopy(GetGeometryManager(), kernel, copy, *params, k, cs);
    });
}

IBody* CDupBodyAroundAxisOperation::MakeBody(COperationEvaluationContext& context)
{
    int k = 0;
    auto* to = FindToOperation<CDuplicateAroundAxisOperation>(k);
    CDuplicateAroundAxisParameters* params = to ? to->GetParameterValues() : nullptr;
    if (!params)
        return nullptr;
    TAV_ASSERT_TEXT(k <= params->GetNumClones(), "whichClone <= dupPrms.GetNumClones()");
    return PlaceCopy(context, to, [&](INativeKernel* kernel, IBody* copy, const CTransf3D& cs) {
        return PlaceDuplicateCopy(GetGeometryManager(), kernel, copy, *params, k, cs);
    });
}
