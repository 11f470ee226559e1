/*
 * Sweeps a sheet or wire profile along a helix or spiral and puts the result in the profile's
 * place. EvaluateWithParameters stores the ID of the last operation on the profile's part in
 * m_helixProfileOpID; MakeBodyAndIdentity fetches the profile by it, has BuildSweptBody make the
 * path and the sweep, and hands the profile's body ID on. The stored ID is also remapped and saved
 * with the operation. The spiral shares all of this and differs by a flag in its parameters that
 * selects the path.
 */
#include "geometrycore/HelixOperation.h"

#include <cmath>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/StitchOperation.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
void PostHelixError(int code)
{
    if (IMessageManager* mm = GetDesktopMessageManager())
        mm->AddMessage(TarvexMessage(1, kGeometryMessageCatalog, code, 120067));
}

// A zero vector comes back unchanged instead of being divided by zero, so callers can still detect
// it by its length.
CVec3D UnitOf(const CVec3D& v)
{
    const double length = v.Length();
    return length > 0 ? CVec3D(v.x() / length, v.y() / length, v.z() / length) : v;
}
} // namespace

CHelixOperation::CHelixOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs, int type)
    : CConstructionObjectsOperation(id, type, oprnsMgr, cs, kOperationKind)
{
}

void CHelixOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    m_helixProfileOpID = map.MapOperationID(static_cast<int>(m_helixProfileOpID));
}

COperationParameter* CHelixOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CHelixParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
}

CHelixParameters* CHelixOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CHelixParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "helixParams");
    return params;
}

COperationIdentity* CHelixOperation::MakeIdentity(IBody* body)
{
    TAV_ASSERT_TEXT(!body, "body == 0");
    return new CHelixOperationIdentity(m_oprnsMgr);
}

// While suppressed, the operation answers the profile body itself, without a sweep.
IBody* CHelixOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(static_cast<int>(m_helixProfileOpID)) : nullptr;
}

IBody* CHelixOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    const auto* helix = dynamic_cast<const CHelixParameters*>(parameters);
    std::vector<int> ids;
    if (!helix || !AddLastBodyOperationID(m_oprnsMgr, helix->GetPartID(), ids, "editedPart", "editedPartLastOper"))
        return nullptr;
    // Must be set before the base class evaluates, because the profile body is looked up by this
    // ID.
    m_helixProfileOpID = ids.front();
    return CGeometryOperation::EvaluateWithParameters(parameters);
}

IBody* CHelixOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                            COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    IModelInstance* instance = context.GetInstance();
    IBody* profile = instance ? instance->GetBodyChecked(static_cast<int>(m_helixProfileOpID)) : nullptr;
    TAV_ASSERT_TEXT(profile, "body");
    if (!profile)
        return nullptr;
    IBody* swept = BuildSweptBody(context, profile);
    if (swept) {
        // The ID is handed over before the identity is applied to the sweep, and while the profile
        // still exists; it is dropped below.
        swept->SetID(profile->GetID());
        identity->ApplyAfterEvaluation(swept);
    }
    DropOperationBody(profile);
    return swept;
}

// Finds the point that fixes the path's start radius: the centre of a sheet's face or the middle
// of a wire's first edge. A sheet with two faces, a wire without edges and other body kinds answer
// false.
bool CHelixOperation::GetProfilePoint(IBody* profile, CPos3D& point)
{
    if (!profile)
        return false;
    if (profile->GetKind() == IBody::kSheet) {
        std::vector<FaceHandle> faces;
        profile->GetFaceHandles(faces);
        return faces.size() == 1 && faces.front()->GetCenter(point);
    }
    if (profile->GetKind() == IBody::kWire) {
        std::vector<EdgeHandle> edges;
        profile->GetEdgeHandles(edges);
        return !edges.empty() && edges.front()->GetPointAtParameter(0.5, point);
    }
    return false;
}

IBody* CHelixOperation::BuildSweptBody(COperationEvaluationContext& context, IBody* profile)
{
    TAV_ASSERT_TEXT(profile, "body");
    CHelixParameters* params = GetParameterValues();
    IGeometryCoreManager* mgr = GetGeometryManager();
    // The body is made with the kernel of the instance it belongs to.
    INativeKernel* kernel = context.GetNativeKernel();
    IModelInstance* instance = context.GetInstance();
    if (!profile || !params || !mgr || !kernel || !instance)
        return nullptr;
    VariableValuesContext values(context.EvaluationValues());
    const CPos3D centre(mgr->ConvertToModelUnits(params->GetXCenter()), mgr->ConvertToModelUnits(params->GetYCenter()),
                        mgr->ConvertToModelUnits(params->GetZCenter()));
    const CVec3D axis =
        UnitOf(CVec3D(mgr->ConvertToModelUnits(params->GetXStartDir()), mgr->ConvertToModelUnits(params->GetYStartDir()),
                      mgr->ConvertToModelUnits(params->GetZStartDir())));
    const double pitch = mgr->ConvertToModelUnits(params->GetThread());
    const double increment = mgr->ConvertToModelUnits(params->GetRadiusIncrement());
    const double turns = params->GetNumThread().GetValue();
    const double segmentsValue = params->GetNumSegmentsPerTurn().GetValue();
    // The fraction is cut off: 0.7 becomes 0, which means unsegmented, and 2.9 becomes 2, which is
    // refused below. Values of a million or more, and NaN, fail the comparison and become -1, so
    // they are refused too.
    const int segments =
        std::fabs(segmentsValue) < 1e6 ? io::CheckedInteger<int>(std::trunc(segmentsValue)).value_or(-1) : -1;
    if (segments != 0 && segments < 3) {
        PostHelixError(kMsgHelixBadSegmentCount);
        return nullptr;
    }
    if (profile->GetKind() == IBody::kWire && segments > 0) {
        PostHelixError(kMsgHelixWireProfileWithSegments);
        return nullptr;
    }
    CPos3D point;
    if (!GetProfilePoint(profile, point)) {
        PostHelixError(kMsgHelixProfileWithoutPoint);
        return nullptr;
    }
    const CTransf3D* transform = m_referenceCS ? instance->FindCSTransform(m_referenceCS->GetID()) : nullptr;
    // UnitOf leaves a zero direction at zero length, which the axis test catches here.
    if (!transform || axis.Length() == 0)
        return nullptr;
    const CPos3D q = transform->Transform(centre);
    // Normalised again because a transform may scale, and the projection onto the axis below needs
    // a unit vector.
    const CVec3D a = UnitOf(transform->TransformVector(axis));
    const int version = params->GetKernelVersion();
    const bool rightHand = params->GetRightHand();
    constexpr double kTwoPi = 6.283185307179586;
    IBody* path = nullptr;
    CPos3D s1, s2, s3, s4, foot = q;
    if (params->IsSpiral()) {
        // The spiral takes its extent as an angle, so 2.5 turns are passed as about 15.708; the
        // helix takes the turns themselves and a pitch.
        path = kernel->MakeSpiralPath(q, a, point, increment, turns * kTwoPi, rightHand, version);
    } else {
        const CVec3D toPoint = point - q;
        // Projects the profile point onto the axis, so that the helix starts level with the
        // profile. With q at the origin, a along z and the point at (5, 0, 3), the foot is (0, 0,
        // 3) and the start radius 5.
        foot = q + a * (a.Dot(toPoint));
        // A start radius is a length: it is compared with the length tolerance.
        if ((point - foot).Length() < mgr->GetModelingTolerance())
            return nullptr;
        path = kernel->MakeHelicalPath(foot, a, point, increment, turns, pitch, rightHand, segments, s1, s2, s3, s4,
                                       version);
    }
    if (!path)
        return nullptr;
    const bool oriented = segments > 0 && kernel->HelixProfileCheck(profile, s1, s2, version);
    IBody* swept = kernel->SweepAlongPath(profile, path, 0.0, 2, nullptr, 0, version);
    // The path only serves the sweep, so it is dropped before the result is tested and goes on
    // failure too.
    DropOperationBody(path);
    if (!swept || segments <= 0 || !oriented)
        return swept;
    // Both ends of a segmented helix lie in the axial planes through the path's ends.
    CVec3D n1 = UnitOf(UnitOf(s1 - foot).Cross(a));
    // The factors are in reverse order compared with n1, so the normals of the two ends oppose
    // each other: with a along z and both ends along x, n1 is -y and n2 is +y. A left-handed path
    // turns the other way, so both are flipped.
    CVec3D n2 = UnitOf(a.Cross(UnitOf(s4 - foot)));
    if (!rightHand) {
        n1 = n1 * -1.0;
        n2 = n2 * -1.0;
    }
    kernel->HelixProfileAlign(swept, foot, n1, s2, s1, version);
    kernel->HelixProfileAlign(swept, foot, n2, s3, s4, version);
    return swept;
}

io::ReadError CHelixOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CConstructionObjectsOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"HelixProfileOpID", m_helixProfileOpID);
    // The status is recorded anew from the combined error, which covers the base class's fields
    // and the profile ID.
    ClearReadStatus();
    RecordError(err);
    return err;
}

CSpiralOperation::CSpiralOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs)
    : CHelixOperation(id, oprnsMgr, cs, kSpiral)
{
}

COperationParameter* CSpiralOperation::CreateParameters()
{
    auto* params = static_cast<CHelixParameters*>(CHelixOperation::CreateParameters());
    // This flag makes BuildSweptBody ask the kernel for a spiral path.
    params->SetSpiral(true);
    return params;
}
