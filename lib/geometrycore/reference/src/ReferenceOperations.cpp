/*
 * Evaluates reference planes and points, whose parameters are given relative to a coordinate
 * system. MakePlane and MakePoint read the parameters, convert them to model units and apply the
 * system's transform, all with a ReferenceFrame in place. Evaluate does this in a given context
 * once CheckParents agrees, whereas EvaluateNow first takes over new parameters and then works on
 * the main instance. Both pass the resulting object to the instance under the operation's ID.
 */
#include "geometrycore/ReferenceOperations.h"

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

namespace {
// The instance's values current while the Values are read (an empty set
// when the context does not ask for them), and the reference system's
// transform in the instance.
struct ReferenceFrame {
    ReferenceFrame(COperationEvaluationContext& context, const ICoordinateSystem* cs)
        : values(context.UsesInstanceValues() && context.GetInstance() ? context.GetInstance()->GetVariableValues()
                                                                      : VariableValues())
    {
        // The assertion only reports; a missing system also leaves ok false, which makes the
        // callers return null.
        TAV_ASSERT_TEXT(cs, "iRefCS");
        // The tests run left to right, so the instance and the system are known to exist before
        // the transform is requested. The transform may be used only when ok is true.
        ok = cs && context.GetInstance() && context.GetInstance()->GetCoordinateSystemTransformCopy(cs->GetID(), transform);
    }
    VariableValuesContext values;
    CTransf3D transform;
    bool ok = false;
};
} // namespace

// ---- planes ----

CPlaneOperation::CPlaneOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS,
                                 int dependencyKind)
    : CGeometryDependencyObject(dependencyKind, id, kPlane, oprnsMgr, referenceCS)
{
}

void CPlaneOperation::AddToCommandInfo(CGeometryTarvexCommandInfo* info)
{
    // With no command info there is nothing to record the change in.
    if (!info)
        return;
    info->AddChangedPlaneID(GetID());
    info->AddInfoType(2);
}

COperationParameter* CPlaneOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    // Without a manager the model units are unknown, so the parameters are created with kNoUnits.
    return new CPlaneParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
}

CPlaneParameters* CPlaneOperation::GetParameters() const
{
    auto* params = dynamic_cast<CPlaneParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "planeParameters");
    return params;
}

bool CPlaneOperation::ReplaceParameters(const COperationParameter* parameters)
{
    // This overload takes a pointer, so null is refused here before it is dereferenced for the
    // base method.
    return parameters && CGeometryDependencyObject::ReplaceParameters(*parameters);
}

CPlane3D* CPlaneOperation::MakePlane(COperationEvaluationContext& context)
{
    CPlaneParameters* params = GetParameters();
    IGeometryCoreManager* mgr = GetGeometryManager();
    if (!params || !mgr)
        return nullptr;
    // Must be constructed before the parameter getters below and outlive them, because it makes
    // the instance's variable values current while they are read.
    ReferenceFrame frame(context, GetReferenceCoordinateSystemConst());
    const CPos3D base(mgr->ConvertToModelUnits(params->GetPlaneBaseX()), mgr->ConvertToModelUnits(params->GetPlaneBaseY()),
                      mgr->ConvertToModelUnits(params->GetPlaneBaseZ()));
    const CVec3D normal(mgr->ConvertToModelUnits(params->GetPlaneNormalX()),
                        mgr->ConvertToModelUnits(params->GetPlaneNormalY()),
                        mgr->ConvertToModelUnits(params->GetPlaneNormalZ()));
    if (!frame.ok)
        return nullptr;
    const CPos3D root = frame.transform.Transform(base);
    // The normal is transformed as the difference of two points, so that the translation cancels
    // out. With base (0,0,5), normal (0,0,1) and a shift by (10,0,0), root is (10,0,5), tip is
    // (10,0,6) and the difference is again (0,0,1).
    const CPos3D tip = frame.transform.Transform(base + normal);
    return new CPlane3D(root, tip - root);
}

bool CPlaneOperation::Evaluate(COperationEvaluationContext& context)
{
    if (!CheckParents(context))
        return false;
    CPlane3D* plane = MakePlane(context);
    if (!plane)
        return false;
    // The instance needs no test: MakePlane gives null unless the frame is ok, and that requires
    // an instance.
    context.GetInstance()->RemoveCachedPlane(GetID(), plane);
    return true;
}

const CPlane3D* CPlaneOperation::EvaluateNow(const COperationParameter* parameters, bool evaluate)
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    // TakeParametersFrom stands first on purpose of order: the new parameters are taken over even
    // when evaluate is false or no main instance exists, and null then means merely that nothing
    // was evaluated.
    if (!TakeParametersFrom(parameters) || !evaluate || !main)
        return nullptr;
    COperationEvaluationContext context(main, false, false, true, true);
    CPlane3D* plane = MakePlane(context);
    TAV_ASSERT_TEXT(plane, "plane");
    if (plane)
        main->RemoveCachedPlane(GetID(), plane);
    // The caller gets a const pointer to the very object just passed to the main instance, not a
    // copy of its own.
    return plane;
}

void CCSPlaneOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    // IDs below invalidID are left out of the mapping and stay as they are.
    if (GetID() < id::invalidID)
        return;
    const auto* cmap = dynamic_cast<const CSolidraIDMap*>(&map);
    if (!cmap)
        return;
    const int newID = cmap->MapOperationID(GetID());
    TAV_ASSERT_TEXT(newID != id::invalidID, "newID != id::invalidID");
    // An operation the map does not know keeps its old ID after the assertion, rather than
    // becoming invalid.
    if (newID != id::invalidID)
        SetObjectID(newID);
}

// ---- points ----

CPointOperation::CPointOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS,
                                 int dependencyKind)
    : CGeometryDependencyObject(dependencyKind, id, kPoint, oprnsMgr, referenceCS)
{
}

void CPointOperation::AddToCommandInfo(CGeometryTarvexCommandInfo* info)
{
    if (!info)
        return;
    info->AddChangedPointID(GetID());
    info->AddInfoType(2);
}

COperationParameter* CPointOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CPointParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
}

CPointParameters* CPointOperation::GetParameters() const
{
    auto* params = dynamic_cast<CPointParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "pointParameters");
    return params;
}

bool CPointOperation::ReplaceParameters(const COperationParameter* parameters)
{
    // Null is refused here, since the base method takes a reference.
    return parameters && CGeometryDependencyObject::ReplaceParameters(*parameters);
}

CPos3D* CPointOperation::MakePoint(COperationEvaluationContext& context)
{
    CPointParameters* params = GetParameters();
    IGeometryCoreManager* mgr = GetGeometryManager();
    if (!params || !mgr)
        return nullptr;
    // As in MakePlane, the frame has to exist before the coordinates are read.
    ReferenceFrame frame(context, GetReferenceCoordinateSystemConst());
    // Conversion comes before the transform, so it scales the local coordinates alone and not the
    // origin of the coordinate system.
    const CPos3D local(mgr->ConvertToModelUnits(params->GetPointX()), mgr->ConvertToModelUnits(params->GetPointY()),
                       mgr->ConvertToModelUnits(params->GetPointZ()));
    // A point is a position, so one transform that includes the translation is enough.
    return frame.ok ? new CPos3D(frame.transform.Transform(local)) : nullptr;
}

bool CPointOperation::Evaluate(COperationEvaluationContext& context)
{
    if (!CheckParents(context))
        return false;
    context.GetInstance()->RemoveCachedPoint(GetID(), MakePoint(context));
    return true;
}

const CPos3D* CPointOperation::EvaluateNow(const COperationParameter* parameters)
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    // The parameters are taken over before the main instance is tested, so they change even if
    // null is returned for lack of an instance.
    if (!TakeParametersFrom(parameters) || !main)
        return nullptr;
    COperationEvaluationContext context(main, false, false, true, true);
    CPos3D* point = MakePoint(context);
    TAV_ASSERT_TEXT(point, "point");
    main->RemoveCachedPoint(GetID(), point);
    return point;
}
