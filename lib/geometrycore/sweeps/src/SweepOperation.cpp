/*
 * Runs every sweep through one frame, MakeBodyAndIdentity: it takes the profile body out of the
 * instance, lets the virtual SweepProfile call the kernel, then either numbers the new body and
 * drops the profile or registers the profile again. The SweepProfile of each kind mainly turns
 * parameters into kernel arguments, while the path kind also manages a second body by the same
 * rule. Part IDs are resolved to operation IDs once, in EvaluateWithParameters, and later
 * evaluations rely on the stored IDs. The identity must exist before the kernel call, because the
 * kernel writes into its annotation.
 */
#include "geometrycore/SweepOperation.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/SweepParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/SweepOperationIdentity.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

namespace {
// The ID of the last body operation of the top-level part, stored in `id`;
// false (with the assertions of a missing part or operation) when none.
bool ResolveLastBodyOperation(IOperationsManager* oprnsMgr, int partID, long& id)
{
    IHistoryPart* part = oprnsMgr ? oprnsMgr->FindPart(partID, false) : nullptr;
    TAV_ASSERT_TEXT(part, "editedPart");
    if (!part)
        return false;
    CGeometryDependencyObject* last = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(last, "editedPartLastOper");
    if (!last)
        return false;
    // Written only on success, so after a failed lookup the caller's ID is still what it was
    // before.
    id = last->GetID();
    return true;
}

// Takes the operation's body out of the instance (null when it has none).
IBody* TakeBody(COperationEvaluationContext& context, long operationID)
{
    IModelInstance* instance = context.GetInstance();
    const int id = static_cast<int>(operationID);
    // The lookup comes first so that an operation without a body yields null. A body returned here
    // is out of the instance, and the caller must either give it back or drop it.
    return instance && instance->LookupBody(id) ? instance->GetBodyChecked(id) : nullptr;
}

// The body goes back to the operation it was taken from, unchanged.
void GiveBack(COperationEvaluationContext& context, long operationID, IBody* body)
{
    // A null body is ignored, so the result of TakeBody can be passed on without a check.
    if (body && context.GetInstance())
        context.GetInstance()->RegisterBody(static_cast<int>(operationID), body, false);
}

// The evaluation's variable values: the instance's when the context asks
// for them, otherwise the defaults.
class SweepValues {
public:
    // Create one as a local before reading parameter values with GetValue, and keep it in scope
    // until the last of them has been read.
    explicit SweepValues(COperationEvaluationContext& context)
        : m_values(context.UsesInstanceValues() && context.GetInstance() ? context.GetInstance()->GetVariableValues()
                                                                         : VariableValues()),
          m_context(m_values)
    {
    }

private:
    // Must stay declared before m_context: members are constructed in declaration order, and the
    // context is built from these values.
    VariableValues m_values;
    VariableValuesContext m_context;
};
} // namespace

CSweepOperation::CSweepOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                 CCoordinateSystem* referenceCS)
    : CConstructionObjectsOperation(id, operationType, oprnsMgr, referenceCS, kOperationKind),
      m_profileOperationID(id::invalidID)
{
}

void CSweepOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // The profile body is looked up by this ID at each evaluation, so the ID has to follow when
    // operations are renumbered.
    m_profileOperationID = map.MapOperationID(static_cast<int>(m_profileOperationID));
}

COperationIdentity* CSweepOperation::MakeIdentity(IBody* body)
{
    // No body can exist yet: the identity is made first so that its annotation can be filled
    // during the sweep.
    TAV_ASSERT_TEXT(!body, "body == 0");
    return m_oprnsMgr ? new CSweepOperationIdentity(m_oprnsMgr) : nullptr;
}

IBody* CSweepOperation::EvaluateWithParameters(const CSweepParameters& parameters)
{
    // The profile is resolved only once. An ID that is already set means the first evaluation has
    // taken place.
    TAV_ASSERT_TEXT(m_profileOperationID == id::invalidID, "m_profileOperationID == id::invalidID");
    if (!ResolveLastBodyOperation(m_oprnsMgr, parameters.GetProfileID(), m_profileOperationID))
        return nullptr;
    // The profile ID must be set by now, because the evaluation started here takes the profile
    // body by it.
    return CGeometryOperation::EvaluateWithParameters(&parameters);
}

IBody* CSweepOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                            COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    auto* sweepIdentity = dynamic_cast<CSweepOperationIdentity*>(identity.get());
    IBody* profile = TakeBody(context, m_profileOperationID);
    TAV_ASSERT_TEXT(profile, "0");
    if (!profile || !sweepIdentity)
        return nullptr;
    IBody* body = SweepProfile(context, profile, sweepIdentity->GetAnnotationInfo());
    if (!body) {
        // SweepProfile deals only with bodies it took itself, so returning the profile is left to
        // this method for all kinds of sweep.
        GiveBack(context, m_profileOperationID, profile);
        return nullptr;
    }
    // The swept body is the profile part's body.
    body->SetID(profile->GetID());
    // Uses up the annotation the kernel has just filled, so it has to follow the sweep directly.
    identity->ApplyAfterEvaluation(body);
    // The profile goes only now, after its ID has been read and a swept body is certain.
    DropBody(profile);
    return body;
}

IBody* CSweepOperation::EvaluateSuppressed(std::unique_ptr<COperationIdentity>& identity,
                                           COperationEvaluationContext& context)
{
    identity.reset(MakeIdentity(nullptr));
    // Called for its effect: it creates the empty annotation. Recording a body needs one, even
    // though no kernel call fills it here.
    if (auto* sweepIdentity = dynamic_cast<CSweepOperationIdentity*>(identity.get()))
        sweepIdentity->GetAnnotationInfo();
    IBody* body = CreateSuppressedBody(context);
    if (body && identity)
        identity->ApplyAfterEvaluation(body);
    return body;
}

IBody* CSweepOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    // The profile body itself is handed on, not a copy, so its operation no longer has one in the
    // instance.
    IBody* profile = TakeBody(context, m_profileOperationID);
    TAV_ASSERT_TEXT(profile, "body");
    return profile;
}

bool CSweepOperation::TranslateLegacyIdentity(COperationIdentity* stored, COperationIdentity* fresh, IBody*& body)
{
    // Only a stored identity that numbered every face of its body as new and
    // differs from the new one in the number of new faces alone.
    if (!stored || !fresh || !body)
        return false;
    // Topology and the counts of new edges and vertices must agree, and the counts of new faces
    // must differ; identities that agree in everything need no translation.
    const bool onlyFaces = stored->GetTopology() == fresh->GetTopology() &&
                           stored->GetNumOfUnnamedEdges() == fresh->GetNumOfUnnamedEdges() &&
                           stored->GetNumOfUnnamedVertices() == fresh->GetNumOfUnnamedVertices() &&
                           stored->GetNumOfUnnamedFaces() != fresh->GetNumOfUnnamedFaces();
    // Example: for a body with 6 faces, a stored count of 6 new faces against a fresh count of 2
    // is translated, while a stored count of 5 is refused.
    if (!onlyFaces || stored->GetNumOfUnnamedFaces() != stored->GetTopology().GetNumFaces())
        return false;
    // Stored with the operation, so the choice is still known after the design is read again.
    m_treatAllFacesAsNew = true;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // Faces that came with an ID from the profile lose it, so that the body agrees with the stored
    // record, in which every face is new.
    for (auto& face : faces)
        face->SetID(id::invalidID);
    fresh->CopyFrom(*stored);
    return true;
}

const CTransf3D* CSweepOperation::ReferenceTransform(COperationEvaluationContext& context) const
{
    IModelInstance* instance = context.GetInstance();
    // Null also when the operation has no reference coordinate system. The vector and axis sweeps
    // then make no body, and the profile is given back.
    return instance && m_referenceCS ? instance->FindCSTransform(m_referenceCS->GetID()) : nullptr;
}

void CSweepOperation::DropBody(IBody* body)
{
    if (!body)
        return;
    body->DetachBody();
    body->ReleaseBody();
}

io::ReadError CSweepOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CConstructionObjectsOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"SweepProfileOperationID", m_profileOperationID);
    // Designs written before the flag existed read it as false, without error.
    if (io::DoDataExchange(block, reading, L"TreatAllFacesAsNew", m_treatAllFacesAsNew) != io::kNoError)
        m_treatAllFacesAsNew = false;
    ClearReadStatus();
    // The result of reading the flag was not added to the sum, so the recorded status covers only
    // the base fields and the profile ID.
    RecordError(err);
    return err;
}

// ---- along a vector ----

CVectorSweepOperation::CVectorSweepOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CSweepOperation(id, kSweepAlongVector, oprnsMgr, referenceCS)
{
}

COperationParameter* CVectorSweepOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    // Works without a manager too; the parameters then start with no units.
    return new CVectorSweepParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, id::invalidID);
}

CVectorSweepParameters* CVectorSweepOperation::GetParameterValues() const
{
    // Null when the parameters are missing or belong to another kind of sweep; SweepProfile then
    // makes no body.
    auto* parameters = dynamic_cast<CVectorSweepParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(parameters, "vectorSweepParameters");
    return parameters;
}

bool CVectorSweepOperation::SetParameterValues(const CVectorSweepParameters& parameters)
{
    return ReplaceParameters(parameters);
}

IBody* CVectorSweepOperation::SweepProfile(COperationEvaluationContext& context, IBody* profile,
                                           SweepAnnotationInfo* annotation)
{
    CVectorSweepParameters* p = GetParameterValues();
    IGeometryCoreManager* mgr = GetGeometryManager();
    INativeKernel* kernel = context.GetNativeKernel();
    const CTransf3D* cs = ReferenceTransform(context);
    if (!p || !mgr || !kernel || !cs)
        return nullptr;
    // Must come before the vector and draft angle are read below, as it sets the variable values
    // they are evaluated with.
    SweepValues values(context);
    // The components are lengths in the parameters' units, so each is converted before the kernel
    // sees it.
    const CVec3D local(mgr->ConvertToModelUnits(p->GetSweepVectorX()), mgr->ConvertToModelUnits(p->GetSweepVectorY()),
                       mgr->ConvertToModelUnits(p->GetSweepVectorZ()));
    // The vector is transformed as a direction, not a position. With a reference system turned 90
    // degrees about z and shifted by (5, 0, 0), a local (10, 0, 0) becomes (0, 10, 0): the shift
    // does not enter.
    return kernel->SweepAlongVector(profile, cs->TransformVector(local), p->GetDraftAngle().GetValue(), p->GetDraftType(), annotation,
                                    p->GetCheckFaceFaceIntersection(), p->GetKernelVersion());
}

// ---- around an axis ----

CAxisSweepOperation::CAxisSweepOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CSweepOperation(id, kSweepAroundAxis, oprnsMgr, referenceCS)
{
}

COperationParameter* CAxisSweepOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CAxisSweepParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, id::invalidID);
}

CAxisSweepParameters* CAxisSweepOperation::GetParameterValues() const
{
    auto* parameters = dynamic_cast<CAxisSweepParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(parameters, "axisSweepParameters");
    return parameters;
}

bool CAxisSweepOperation::SetParameterValues(const CAxisSweepParameters& parameters)
{
    return ReplaceParameters(parameters);
}

IBody* CAxisSweepOperation::SweepProfile(COperationEvaluationContext& context, IBody* profile,
                                         SweepAnnotationInfo* annotation)
{
    CAxisSweepParameters* p = GetParameterValues();
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(m_referenceCS, "refCS");
    const CTransf3D* cs = ReferenceTransform(context);
    if (!p || !kernel || !cs)
        return nullptr;
    SweepValues values(context);
    const int axis = p->GetSweepAxis();
    // 0 selects x and 1 selects y; any other value falls through to z.
    const CVec3D unit = axis == 0 ? CVec3D(1, 0, 0) : axis == 1 ? CVec3D(0, 1, 0) : CVec3D(0, 0, 1);
    CVec3D direction = cs->TransformVector(unit);
    // The transform may scale, so the direction is brought back to unit length. With a scale of 2
    // the z axis becomes (0, 0, 2), its length is 2, and multiplying by 0.5 gives (0, 0, 1).
    const double length = direction.Length();
    // A transform that collapses the axis leaves no direction, and the division below would be by
    // zero.
    if (length <= 0)
        return nullptr;
    direction = direction * (1 / length);
    // Transformed as a position, so the axis runs through the origin of the reference system.
    const CPos3D origin = *cs * CPos3D(0, 0, 0);
    // The fraction is cut off towards zero, so 12.7 gives 12 segments. A value that does not fit
    // an int is passed as -1.
    const int segments = io::CheckedInteger<int>(std::trunc(p->GetNumOfSegments().GetValue())).value_or(-1);
    return kernel->SweepAroundAxis(profile, origin, direction, p->GetSweepAngle().GetValue(),
                                   p->GetDraftAngle().GetValue(), p->GetDraftType(), segments, annotation,
                                   p->GetCheckFaceFaceIntersection(), p->GetKernelVersion());
}

// ---- along a path ----

CPathSweepOperation::CPathSweepOperation(long id, IOperationsManager* oprnsMgr)
    : CSweepOperation(id, kSweepAlongPath, oprnsMgr, nullptr), m_pathOperationID(id::invalidID)
{
}

COperationParameter* CPathSweepOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CPathSweepParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits, id::invalidID);
}

CPathSweepParameters* CPathSweepOperation::GetParameterValues() const
{
    auto* parameters = dynamic_cast<CPathSweepParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(parameters, "pathSweepParameters");
    return parameters;
}

bool CPathSweepOperation::SetParameterValues(const CPathSweepParameters& parameters)
{
    return ReplaceParameters(parameters);
}

void CPathSweepOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CSweepOperation::ApplyIDMap(map);
    // The path is a second input found by operation ID, so it needs the same remapping as the
    // profile.
    m_pathOperationID = map.MapOperationID(static_cast<int>(m_pathOperationID));
}

// Takes its own parameter type and so hides the base method instead of overriding it. It must be
// called on the path sweep itself; a call through CSweepOperation would leave the path unresolved.
IBody* CPathSweepOperation::EvaluateWithParameters(const CPathSweepParameters& parameters)
{
    TAV_ASSERT_TEXT(m_pathOperationID == id::invalidID, "m_pathOperationID == id::invalidID");
    if (!ResolveLastBodyOperation(m_oprnsMgr, parameters.GetPathID(), m_pathOperationID))
        return nullptr;
    return CSweepOperation::EvaluateWithParameters(parameters);
}

IBody* CPathSweepOperation::SweepProfile(COperationEvaluationContext& context, IBody* profile,
                                         SweepAnnotationInfo* annotation)
{
    CPathSweepParameters* p = GetParameterValues();
    INativeKernel* kernel = context.GetNativeKernel();
    // Taken before the checks below, so from here on every way out must either give the path back
    // or drop it.
    IBody* path = TakeBody(context, m_pathOperationID);
    TAV_ASSERT_TEXT(path, "path");
    // The path may itself be the missing item; GiveBack ignores null, so one exit serves all three
    // cases.
    if (!p || !kernel || !path) {
        GiveBack(context, m_pathOperationID, path);
        return nullptr;
    }
    SweepValues values(context);
    const double twist = p->GetTwistAngle().GetValue();
    // The twist is compared with exactly zero. Any other value selects the twisted sweep, which
    // receives no draft: with a twist of 0.5, the draft angle and type in the parameters have no
    // effect.
    IBody* body = twist != 0 ? kernel->SweepAlongPathWithTwist(profile, path, twist, annotation,
                                                               p->GetCheckFaceFaceIntersection(), p->GetKernelVersion())
                             : kernel->SweepAlongPath(profile, path, p->GetDraftAngle().GetValue(), p->GetDraftType(),
                                                      annotation, p->GetCheckFaceFaceIntersection(),
                                                      p->GetKernelVersion());
    // The path shares the fate of the profile: both are used up when there is a body, and both
    // return to their operations when there is none. The caller does the same for the profile,
    // going by the result returned here.
    if (body)
        DropBody(path);
    else
        GiveBack(context, m_pathOperationID, path);
    return body;
}

io::ReadError CPathSweepOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CSweepOperation::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"SweepPathOperationID", m_pathOperationID);
    ClearReadStatus();
    // Recorded again at this level so that the status includes the path ID as well as what the
    // base read or wrote.
    RecordError(err);
    return err;
}
