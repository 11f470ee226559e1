#include "geometrycore/FaceCSOperation.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

namespace {
// A separate handle of the entity of that ID among the body's entities; the
// other handles of the list are released.
template <class Handle, class Getter>
Handle* FindEntity(int id, const IBody* body, Getter get)
{
    if (!body)
        return nullptr;
    std::vector<Handle*> list;
    get(list);
    Handle* found = nullptr;
    for (Handle* h : list) {
        if (!found && h && h->GetID() == id)
            found = h;
        else if (h)
            h->Release();
    }
    return found;
}

CVec3D FaceUnit(const CVec3D& v)
{
    const double len = v.Length();
    return len > 0 ? v * (1.0 / len) : v;
}
} // namespace

// ---- holder ----

CFaceCSHolderOperation::CFaceCSHolderOperation(long id, IOperationsManager* oprnsMgr)
    : CPlaceHolderPartOperation(kOperationKind, id, kFaceCSPlaceHolder, oprnsMgr, nullptr)
{
}

COperationParameter* CFaceCSHolderOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CFaceCSParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
}

CFaceCSParameters* CFaceCSHolderOperation::GetParameters() const
{
    auto* params = dynamic_cast<CFaceCSParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "fcsParams");
    return params;
}

// ---- face coordinate system ----

CFaceCSOperation::CFaceCSOperation(long id, IOperationsManager* oprnsMgr, long placeHolderID)
    : CCoordinateSystem(id, kCreateFaceCoordinateSystem, oprnsMgr, nullptr), m_placeHolderID(placeHolderID)
{
}

COperationParameter* CFaceCSOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CFaceCSFromParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
}

CFaceCSHolderOperation* CFaceCSOperation::GetHolder() const
{
    TAV_ASSERT_TEXT(m_placeHolderID != id::invalidID, "m_placeHolderID != id::invalidID");
    CGeometryDependencyObject* object =
        m_oprnsMgr ? m_oprnsMgr->FindDependencyObject(static_cast<int>(m_placeHolderID)) : nullptr;
    TAV_ASSERT_TEXT(object, "depObj");
    auto* holder = dynamic_cast<CFaceCSHolderOperation*>(object);
    TAV_ASSERT_TEXT(!object || holder, "pFCSHolder");
    return holder;
}

CFaceCSParameters* CFaceCSOperation::GetParameters() const
{
    CFaceCSHolderOperation* holder = GetHolder();
    return holder ? holder->GetParameters() : nullptr;
}

bool CFaceCSOperation::ReplaceCSParameters(const COperationParameter& parameters)
{
    CFaceCSHolderOperation* holder = GetHolder();
    return holder && holder->ReplaceCSParameters(parameters);
}

void CFaceCSOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CCoordinateSystem::ApplyIDMap(map);
    m_placeHolderID = map.MapOperationID(static_cast<int>(m_placeHolderID));
}

IEditableFace* CFaceCSOperation::FindFace(int id, const IBody* body)
{
    return FindEntity<IEditableFace>(id, body, [&](auto& list) { body->GetFaces(list); });
}

IEditableEdge* CFaceCSOperation::FindEdge(int id, const IBody* body)
{
    return FindEntity<IEditableEdge>(id, body, [&](auto& list) { body->GetEdges(list); });
}

IEditableVertex* CFaceCSOperation::FindVertex(int id, const IBody* body)
{
    return FindEntity<IEditableVertex>(id, body, [&](auto& list) { body->GetVertices(list); });
}

bool CFaceCSOperation::EvaluatePositionOnBody(IBody* body, const CGeometryPosition& position, CPos3D& point)
{
    TAV_ASSERT_TEXT(body, "0");
    if (!body)
        return false;
    TAV_ASSERT_TEXT(position.IsAttachedToEntity(), "0");
    if (!position.IsAttachedToEntity())
        return false;
    const int entityID = position.GetEntityID();
    TAV_ASSERT_TEXT(entityID != id::invalidID, "entityID != id::invalidID");
    switch (position.GetPositionType()) {
    case CGeometryPosition::kFaceCenter:
    case CGeometryPosition::kOnFace: {
        IEditableFace* face = FindFace(entityID, body);
        if (!face)
            return false;
        bool ok = face->IsPlanar();
        if (ok)
            ok = position.GetPositionType() == CGeometryPosition::kFaceCenter
                     ? face->GetCenter(point)
                     : face->GetPointAtParameters(position.GetU(), position.GetV(), point);
        face->Release();
        return ok;
    }
    case CGeometryPosition::kEdgeCenter:
    case CGeometryPosition::kOnEdge:
    case CGeometryPosition::kArcCenter: {
        IEditableEdge* edge = FindEdge(entityID, body);
        if (!edge)
            return false;
        bool ok = false;
        if (position.GetPositionType() == CGeometryPosition::kArcCenter)
            ok = edge->GetArcCenter(point);
        else
            ok = edge->GetPointAtParameter(
                position.GetPositionType() == CGeometryPosition::kEdgeCenter ? 0.5 : position.GetU(), point);
        edge->Release();
        return ok;
    }
    case CGeometryPosition::kOnVertex: {
        IEditableVertex* vertex = FindVertex(entityID, body);
        if (!vertex)
            return false;
        point = vertex->GetPosition();
        vertex->Release();
        return true;
    }
    default:
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
}

void CFaceCSOperation::PostFaceMessage(int faceID) const
{
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(1, kGeometryMessageCatalog, kMsgFaceCoordinateSystemFace, 120060);
        message.AddArg(AString::Format(L"%d", faceID));
        message.AddArg(GetName());
        mm->AddMessage(message);
    }
}

CTransf3D* CFaceCSOperation::ComputeFaceTransform(IBody* body, COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    VariableValues empty;
    VariableValuesContext values(context.UsesInstanceValues() && instance ? instance->GetVariableValues() : empty);
    CFaceCSParameters* params = GetParameters();
    if (!params)
        return new CTransf3D();
    const int faceID = params->GetFaceID();
    TAV_ASSERT_TEXT(faceID != id::invalidID, "faceID != id::invalidID");
    if (!body && instance) {
        const int bodyID = instance->GetBodyIDOfFace(faceID);
        body = bodyID != id::invalidID ? instance->GetPartBody(bodyID) : nullptr;
    }
    TAV_ASSERT_TEXT(body, "0");
    if (!body)
        return new CTransf3D();
    CPos3D origin;
    if (!EvaluatePositionOnBody(body, params->GetOriginPosition(), origin)) {
        PostFaceMessage(faceID);
        return new CTransf3D();
    }
    IEditableFace* face = FindFace(faceID, body);
    CPos3D root;
    CVec3D normal;
    const bool planar = face && face->IsPlanar() && face->GetPlane(root, normal);
    if (face)
        face->Release();
    if (!planar) {
        PostFaceMessage(faceID);
        return new CTransf3D();
    }
    normal = FaceUnit(normal);
    CPos3D axisPoint;
    // An edit of the part can take the axis entity away as well as the face.
    if (!EvaluatePositionOnBody(body, params->GetAxisPosition(), axisPoint)) {
        PostFaceMessage(faceID);
        return new CTransf3D();
    }
    const CVec3D direction = FaceUnit(axisPoint - origin);
    CVec3D x, y;
    if (params->GetWhichAxis() == 0) {
        x = direction;
        y = FaceUnit(normal.Cross(direction));
    } else {
        x = FaceUnit(direction.Cross(normal));
        y = direction;
    }
    // The body's coordinates are the model's: no further transform applies.
    return new CTransf3D(CTransf3D::coordinate_transf(origin, x, y));
}

CTransf3D* CFaceCSOperation::ComputeTransform(COperationEvaluationContext& context)
{
    CTransf3D* transform = ComputeFaceTransform(nullptr, context);
    TAV_ASSERT_TEXT(transform, "newCoordinateSystem");
    return transform;
}

void CFaceCSOperation::OnParentChanged(CGeometryDependencyObject* parent, IBody* body,
                                       COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    if (!instance)
        return;
    CTransf3D* transform = ComputeFaceTransform(body, context);
    TAV_ASSERT_TEXT(transform, "newCoordinateSystem");
    instance->RemoveCSTransform(GetID(), transform);
}

io::ReadError CFaceCSOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CCoordinateSystem::DoDataExchange(block, reading, context);
    err += io::DoDataExchange(block, reading, L"PlaceHolderOperationID", m_placeHolderID);
    ClearReadStatus();
    RecordError(err);
    return err;
}
