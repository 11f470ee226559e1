/*
 * Moves, rotates, scales or mirrors the last body of a part in place. EvaluateWithParameters
 * stores the ID of the operation that made the body; MakeBodyAndIdentity fetches it, finds the
 * reference coordinate system's transform in the instance and passes both to the concrete kind's
 * ApplyTransform. The parameters are meant in that coordinate system, so each kind either works
 * through the transform itself or hands it to a helper. When ApplyTransform returns false the body
 * is dropped and there is no result.
 */
#include "geometrycore/TransformOperation.h"

#include <map>

#include "brixel/IBody.h"
#include "geomkernel/GeometryMessageIds.h"
#include "solidrautils/ISolidraIDMap.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

namespace {
const VariableValues& ValuesOf(COperationEvaluationContext& context)
{
    // Static because the function returns a reference, which must outlive the call when the
    // instance's values are not used.
    static const VariableValues empty;
    return context.UsesInstanceValues() && context.GetInstance() ? context.GetInstance()->GetVariableValues() : empty;
}

} // namespace

CTransformationOperation::CTransformationOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                                   CCoordinateSystem* referenceCS)
    : CGeometryOperation(kOperationKind, id, operationType, oprnsMgr, referenceCS)
{
}

int CTransformationOperation::KernelVersion() const
{
    return m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
}

// Expects an operation that has no base yet. The base ID is stored before the base class
// evaluates, because the body is later fetched by it; if the part or its last body operation is
// not found, nothing is stored and null is returned.
IBody* CTransformationOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    TAV_ASSERT_TEXT(m_baseOperationID == id::invalidID, "m_baseOperationID == id::invalidID");
    const auto* record = dynamic_cast<const CTransformationParameters*>(parameters);
    IHistoryPart* part = record && m_oprnsMgr ? m_oprnsMgr->FindPart(record->GetPartID(), false) : nullptr;
    TAV_ASSERT_TEXT(part, "editedPart");
    CGeometryDependencyObject* base = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(!part || base, "editedPartLastOper");
    if (!base)
        return nullptr;
    m_baseOperationID = base->GetID();
    return CGeometryOperation::EvaluateWithParameters(parameters);
}

// Evaluation is meant to go through MakeBodyAndIdentity, which needs the coordinate system's
// transform as well as the body.
IBody* CTransformationOperation::MakeBody(COperationEvaluationContext&)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

COperationIdentity* CTransformationOperation::MakeIdentity(IBody* body)
{
    TAV_ASSERT_TEXT(!body, "body == 0");
    return new CTransformationOperationIdentity(m_oprnsMgr);
}

// Suppressed, the operation passes on the body in its untransformed place.
IBody* CTransformationOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(static_cast<int>(m_baseOperationID)) : nullptr;
}

IBody* CTransformationOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                                     COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    IModelInstance* instance = context.GetInstance();
    IBody* body = instance ? instance->GetBodyChecked(static_cast<int>(m_baseOperationID)) : nullptr;
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return nullptr;
    // Must stay alive across ApplyTransform, which is where the parameter values are read and
    // converted.
    VariableValuesContext values(ValuesOf(context));
    const ICoordinateSystem* cs = GetReferenceCoordinateSystemConst();
    const CTransf3D* transform = cs ? instance->FindCSTransform(cs->GetID()) : nullptr;
    // The order of the tests is a precondition for the kinds: ApplyTransform runs only with a
    // transform and a kernel at hand, and the kinds use the kernel without testing it. Unlike a
    // projection, a transformation without its coordinate system's transform fails.
    if (!transform || !context.GetNativeKernel() || !ApplyTransform(context, body, *transform)) {
        // A failed kind can leave the body partly changed, for example a refused scaling leaves it
        // in the reference coordinate system, so it is dropped and not handed on.
        DropBody(body);
        return nullptr;
    }
    identity->ApplyAfterEvaluation(body);
    return body;
}

void CTransformationOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_baseOperationID = map.MapOperationID(static_cast<int>(m_baseOperationID));
}

io::ReadError CTransformationOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    // The key has to stay spelled exactly as it is, since stored blocks are read by this name.
    err += io::DoDataExchange(block, reading, L"TranformBaseOperationID", m_baseOperationID);
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- kinds ----

#define SOLIDRA_TRANSFORM_PARAMETERS(ClassName, Params, AssertText)                                                \
    COperationParameter* ClassName::CreateParameters()                                                             \
    {                                                                                                               \
        IGeometryCoreManager* mgr = GetGeometryManager();                                                               \
        return new Params(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, id::invalidID);                        \
    }                                                                                                               \
    Params* ClassName::GetParameterValues() const                                                                   \
    {                                                                                                               \
        auto* params = dynamic_cast<Params*>(m_oprnParams.get());                                                   \
        TAV_ASSERT_TEXT(params, AssertText);                                                                        \
        return params;                                                                                              \
    }

// Each of these lines defines CreateParameters and GetParameterValues for one kind.
// GetParameterValues gives null when the stored parameters are of another type, which is why each
// ApplyTransform tests it first.
SOLIDRA_TRANSFORM_PARAMETERS(CTranslateOperation, CTranslateParameters, "translateParameters")
SOLIDRA_TRANSFORM_PARAMETERS(CRotateOperation, CRotateParameters, "rotateParameters")
SOLIDRA_TRANSFORM_PARAMETERS(CScaleOperation, CScaleParameters, "scaleParameters")
SOLIDRA_TRANSFORM_PARAMETERS(CMirrorOperation, CMirrorParameters, "mirrorParameters")

#undef SOLIDRA_TRANSFORM_PARAMETERS

bool CTranslateOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& cs)
{
    CTranslateParameters* p = GetParameterValues();
    IGeometryCoreManager* mgr = GetGeometryManager();
    if (!p || !mgr)
        return false;
    const CVec3D v(mgr->ConvertToModelUnits(p->GetTranslateVectorX()), mgr->ConvertToModelUnits(p->GetTranslateVectorY()),
                   mgr->ConvertToModelUnits(p->GetTranslateVectorZ()));
    // Read from right to left: into the reference coordinate system, the shift, and back out. If
    // that system is turned 90 degrees about z, a vector of (10, 0, 0) moves the body 10 along the
    // model's y; the system's origin has no influence on a pure shift.
    context.GetNativeKernel()->TransformBody(body, cs * CTransf3D::translate_transf(v) * cs.Inverse(), KernelVersion());
    return true;
}

bool CRotateOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& cs)
{
    CRotateParameters* p = GetParameterValues();
    if (!p)
        return false;
    // The angle is passed as its plain value, without the conversion to model units that lengths
    // get, and the transform goes along so that the helper can place the axis.
    Geom3dAlgorithms::TransformBodyForSymmetry(body, context.GetNativeKernel(), p->GetRotateAngle().GetValue(),
                                               p->GetRotateAxis(), cs, KernelVersion());
    return true;
}

bool CScaleOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& cs)
{
    CScaleParameters* p = GetParameterValues();
    if (!p)
        return false;
    INativeKernel* kernel = context.GetNativeKernel();
    // The factors apply along the reference system's axes and from its origin, so the body is
    // moved there before scaling. With factors (2, 1, 1), a point at 3 on that system's x goes to
    // 6 before it is moved back. The factors are ratios and need no unit conversion.
    kernel->TransformBody(body, cs.Inverse(), -1);
    const bool ok = kernel->ScaleBody(
        body, CVec3D(p->GetScaleX().GetValue(), p->GetScaleY().GetValue(), p->GetScaleZ().GetValue()), KernelVersion());
    // The move back is made only after a successful scaling; after a refusal the false result
    // makes the caller drop the body, so its place no longer matters.
    if (ok) {
        kernel->TransformBody(body, cs, -1);
    } else if (IMessageManager* mm = GetDesktopMessageManager()) {
        mm->AddMessage(TarvexMessage(1, kGeometryMessageCatalog, kMsgScaleRefused, -1, 6));
    }
    Geom3dAlgorithms::ClearDuplicateEntityIDs(body);
    return ok;
}

bool CMirrorOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& cs)
{
    CMirrorParameters* p = GetParameterValues();
    IGeometryCoreManager* mgr = GetGeometryManager();
    if (!p || !mgr)
        return false;
    const CVec3D base(mgr->ConvertToModelUnits(p->GetMirrorBaseX()), mgr->ConvertToModelUnits(p->GetMirrorBaseY()),
                      mgr->ConvertToModelUnits(p->GetMirrorBaseZ()));
    const CVec3D normal(mgr->ConvertToModelUnits(p->GetMirrorNormalX()), mgr->ConvertToModelUnits(p->GetMirrorNormalY()),
                        mgr->ConvertToModelUnits(p->GetMirrorNormalZ()));
    // The base point and the normal are still in the reference coordinate system here; they are
    // handed over together with its transform and nothing in this method converts them.
    Geom3dAlgorithms::ApplyInverseTransformToBody(body, context.GetNativeKernel(), CPos3D(base.x(), base.y(), base.z()),
                                                  normal, cs, KernelVersion());
    return true;
}
