/*
 * Moves, rotates, scales or mirrors the current body of a part and hands the same body back as the
 * result. Evaluation first records the ID of the part's last body operation; the body step later
 * fetches that operation's body by the ID, finds the reference system's transform in the instance
 * and calls the ApplyTransform of the concrete class. The base class owns the fetching, the
 * failure clean-up and the identity, so a derived class just reads its parameters and drives the
 * kernel. The recorded ID is stored with the operation and follows ID remapping, because later
 * evaluations depend on it.
 */
#include "geometrycore/TransformationOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/EntityIDRepair.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/TransformationOperationIdentity.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
int TransformModelUnits(CGeometryManager* mgr)
{
    // A null manager still yields a value, so CreateParameters can build its record before the
    // operation has a manager.
    return mgr ? mgr->GetModelUnits() : 90;
}
} // namespace

CTransformationOperation::CTransformationOperation(long id, int operationType, CGeomOperationsManager* oprnsMgr,
                                                   CCoordinateSystem* referenceCS)
    : CGeometryOperation(kOperationKind, id, operationType, oprnsMgr, referenceCS), m_baseOperationID(id::invalidID)
{
}

// Without a parameter record the result is -1, so callers can pass it on without checking for
// parameters first.
int CTransformationOperation::KernelVersion() const
{
    return m_oprnParams ? m_oprnParams->GetKernelVersion() : -1;
}

IBody* CTransformationOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    // The base is expected to be unset here: the ID is chosen on the first evaluation, from the
    // state of the part at that moment.
    TAV_ASSERT_TEXT(m_baseOperationID == id::invalidID, "m_baseOperationID == id::invalidID");
    const auto* params = dynamic_cast<const CTransformationParameters*>(parameters);
    if (!params || !m_oprnsMgr)
        return nullptr;
    CPart* part = m_oprnsMgr->FindPart(params->GetPartID(), false);
    TAV_ASSERT_TEXT(part, "editedPart");
    if (!part)
        return nullptr;
    CGeometryDependencyObject* last = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(last, "editedPartLastOper");
    if (!last)
        return nullptr;
    // This must come before the base-class call, since the body step looks up its input by this
    // ID. If the part's last body operation has ID 12, this transform works on the body of
    // operation 12.
    m_baseOperationID = last->GetID();
    return CGeometryOperation::EvaluateWithParameters(parameters);
}

void CTransformationOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    // The base operation may be renumbered by the same map; with the old ID, the lookup of the
    // input body would go to the wrong operation or to none.
    CGeometryOperation::ApplyIDMap(map);
    m_baseOperationID = map.MapOperationID(m_baseOperationID);
}

// MakeBodyAndIdentity is overridden and makes both results itself, so this road is not meant to be
// taken and asserts.
IBody* CTransformationOperation::MakeBody(COperationEvaluationContext&)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

COperationIdentity* CTransformationOperation::MakeIdentity(IBody* body)
{
    // No body is accepted because the identity is applied later, after the transform, by
    // MakeBodyAndIdentity.
    TAV_ASSERT_TEXT(body == nullptr, "body == 0");
    return new CTransformationOperationIdentity(m_oprnsMgr);
}

IBody* CTransformationOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    CGeometryManagerInstance* instance = context.GetInstance();
    // A suppressed transform passes its input through: the body of the base operation is returned
    // as it was before the move, rotation, scaling or mirroring.
    return instance ? instance->GetBodyChecked(m_baseOperationID) : nullptr;
}

IBody* CTransformationOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                                     COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    CGeometryManagerInstance* instance = context.GetInstance();
    IBody* body = instance ? instance->GetBodyChecked(m_baseOperationID) : nullptr;
    TAV_ASSERT_TEXT(body, "body");
    // A non-null body also proves that instance is not null, which the lines below rely on when
    // they use it without a check.
    if (!body)
        return nullptr;
    // No reference system or no transform of it in the instance: the step
    // fails without a message.
    const CTransf3D* toGlobal = m_referenceCS ? instance->FindCSTransform(m_referenceCS->GetID()) : nullptr;
    bool ok = false;
    if (toGlobal) {
        // The values context spans the ApplyTransform call, where the parameter values are read.
        // The defaults are declared first so that they outlive the context that may refer to them.
        VariableValues defaults;
        VariableValuesContext values(context.UsesInstanceValues() ? instance->GetVariableValues() : defaults);
        ok = ApplyTransform(context, body, *toGlobal);
    }
    // The fetched body belongs to this step, and the caller gets null on failure, so it has to be
    // detached and released here. ApplyTransform may therefore leave it half transformed when it
    // returns false.
    if (!ok) {
        body->DetachBody();
        body->ReleaseBody();
        return nullptr;
    }
    // The identity is applied last, so it works on the body in its final place and after
    // ApplyTransform has cleared any duplicate IDs.
    if (identity)
        identity->ApplyAfterEvaluation(body);
    return body;
}

bool CTransformationOperation::TransformInReferenceSystem(COperationEvaluationContext& context, IBody* body,
                                                          const CTransf3D& toGlobal, const CTransf3D& local)
{
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!kernel)
        return false;
    // The factors act from right to left: into the reference system, the local transform, then
    // back. With the system's origin at x = 10 and a half turn about its Z axis, the global point
    // x = 12 becomes 2, then -2, then 8. Using the local transform alone would turn about the
    // global origin and give -12.
    kernel->TransformBody(body, toGlobal * local * toGlobal.Inverse(), KernelVersion());
    return true;
}

io::ReadError CTransformationOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    // The exchange works on a long, so the ID travels through a local; when writing, the member is
    // left untouched.
    long base = m_baseOperationID;
    // The key is used for both writing and reading, so its spelling must stay as it is, or blocks
    // already written would no longer match.
    err += io::DoDataExchange(block, reading, L"TranformBaseOperationID", base);
    if (reading)
        m_baseOperationID = static_cast<int>(base);
    RecordError(err);
    return err;
}

// ---- move ----

CTranslateOperation::CTranslateOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CTransformationOperation(id, kMove, oprnsMgr, referenceCS)
{
}

COperationParameter* CTranslateOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CTranslateParameters(mgr, TransformModelUnits(mgr), id::invalidID);
}

CTranslateParameters* CTranslateOperation::GetParameterValues() const
{
    return GetParametersAs<CTranslateParameters>("translateParameters");
}

bool CTranslateOperation::SetParameterValues(const CTranslateParameters& parameters)
{
    return ReplaceParameters(parameters);
}

bool CTranslateOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal)
{
    CTranslateParameters* params = GetParameterValues();
    CGeometryManager* mgr = GetGeometryManager();
    if (!params || !mgr)
        return false;
    // Lengths are converted to model units before the vector is built. The vector is read along
    // the reference axes: in a system turned by half a turn about Z, a move of 5 in X shifts the
    // body by -5 in global X.
    const CVec3D v(mgr->ConvertToModelUnits(params->GetTranslateVectorX()),
                   mgr->ConvertToModelUnits(params->GetTranslateVectorY()),
                   mgr->ConvertToModelUnits(params->GetTranslateVectorZ()));
    return TransformInReferenceSystem(context, body, toGlobal, CTransf3D::translate_transf(v));
}

// ---- rotate ----

CRotateOperation::CRotateOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CTransformationOperation(id, kRotate, oprnsMgr, referenceCS)
{
}

COperationParameter* CRotateOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CRotateParameters(mgr, TransformModelUnits(mgr), id::invalidID);
}

CRotateParameters* CRotateOperation::GetParameterValues() const
{
    return GetParametersAs<CRotateParameters>("rotateParameters");
}

bool CRotateOperation::SetParameterValues(const CRotateParameters& parameters)
{
    return ReplaceParameters(parameters);
}

bool CRotateOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal)
{
    CRotateParameters* params = GetParameterValues();
    if (!params)
        return false;
    // Axis 0 is X and 1 is Y; every other value falls through to Z. The axis passes through the
    // origin of the reference system, not through the body.
    const int axis = params->GetRotateAxis();
    const CVec3D direction = axis == 0 ? CVec3D(1, 0, 0) : axis == 1 ? CVec3D(0, 1, 0) : CVec3D(0, 0, 1);
    return TransformInReferenceSystem(context, body, toGlobal,
                                      CTransf3D::rotate_transf(params->GetRotateAngle().GetValue(), direction));
}

// ---- scale ----

CScaleOperation::CScaleOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CTransformationOperation(id, kScale, oprnsMgr, referenceCS)
{
}

COperationParameter* CScaleOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CScaleParameters(mgr, TransformModelUnits(mgr), id::invalidID);
}

CScaleParameters* CScaleOperation::GetParameterValues() const
{
    return GetParametersAs<CScaleParameters>("scaleParameters");
}

bool CScaleOperation::SetParameterValues(const CScaleParameters& parameters)
{
    return ReplaceParameters(parameters);
}

bool CScaleOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal)
{
    CScaleParameters* params = GetParameterValues();
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!params || !kernel)
        return false;
    const CVec3D factors(params->GetScaleX().GetValue(), params->GetScaleY().GetValue(),
                         params->GetScaleZ().GetValue());
    // ScaleBody takes one factor for each axis, so the body is brought into the reference system
    // first. With the origin at x = 10 and a factor of 2, the point x = 13 becomes 3, then 6, and
    // returns as 16.
    kernel->TransformBody(body, toGlobal.Inverse(), -1);
    const bool ok = kernel->ScaleBody(body, factors, KernelVersion());
    // After a failed scaling the body is not moved back, because MakeBodyAndIdentity discards it
    // when this method returns false.
    if (ok) {
        kernel->TransformBody(body, toGlobal, -1);
    } else if (IMessageManager* mm = GetDesktopMessageManager()) {
        mm->AddMessage(TarvexMessage(1, 7, 151));
    }
    // Entity IDs held by several entities are cleared before the caller applies the identity,
    // which needs an ID to stand for one entity.
    ClearDuplicateEntityIDs(body);
    return ok;
}

// ---- mirror ----

CMirrorOperation::CMirrorOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CTransformationOperation(id, kMirror, oprnsMgr, referenceCS)
{
}

COperationParameter* CMirrorOperation::CreateParameters()
{
    CGeometryManager* mgr = GetGeometryManager();
    return new CMirrorParameters(mgr, TransformModelUnits(mgr), id::invalidID);
}

CMirrorParameters* CMirrorOperation::GetParameterValues() const
{
    return GetParametersAs<CMirrorParameters>("mirrorParameters");
}

bool CMirrorOperation::SetParameterValues(const CMirrorParameters& parameters)
{
    return ReplaceParameters(parameters);
}

bool CMirrorOperation::ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal)
{
    CMirrorParameters* params = GetParameterValues();
    CGeometryManager* mgr = GetGeometryManager();
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!params || !mgr || !kernel)
        return false;
    const CPos3D base(mgr->ConvertToModelUnits(params->GetMirrorBaseX()),
                      mgr->ConvertToModelUnits(params->GetMirrorBaseY()),
                      mgr->ConvertToModelUnits(params->GetMirrorBaseZ()));
    const CVec3D normal(mgr->ConvertToModelUnits(params->GetMirrorNormalX()),
                        mgr->ConvertToModelUnits(params->GetMirrorNormalY()),
                        mgr->ConvertToModelUnits(params->GetMirrorNormalZ()));
    // Into the reference system with the base point at the origin, the
    // reflection in the plane through the origin, and back.
    const CVec3D toBase(base.x(), base.y(), base.z());
    const int version = KernelVersion();
    // The base point is given in the reference system, so its shift comes after the inverse
    // transform, and the way back undoes the two in reverse order. With the reference system equal
    // to the global one, a base at z = 5 and a normal along Z, the point z = 7 becomes 2, is
    // reflected to -2 and ends at 3.
    kernel->TransformBody(body, CTransf3D::translate_transf(-toBase) * toGlobal.Inverse(), version);
    kernel->TransformBodyGeometry(body, normal, version);
    kernel->TransformBody(body, toGlobal * CTransf3D::translate_transf(toBase), version);
    return true;
}
