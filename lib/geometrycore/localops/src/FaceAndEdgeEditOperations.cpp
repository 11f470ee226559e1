/*
 * Edits a solid or sheet by covering it, uncovering chosen faces, or moving chosen faces or edges.
 * The body is taken from the parent operation, changed in place by the kernel and returned; a
 * failure that ends the operation drops it and gives null. Entities are stored as IDs, so they are
 * looked up on the current body at each evaluation and held through handles. Those handles must be
 * gone before the body is released or handed on, which fixes the order of the closing steps.
 */
#include "geometrycore/FaceAndEdgeEditOperations.h"

#include <algorithm>
#include <cmath>

#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

namespace {
// Releases the body the operation took (it is dropped).
void DropTakenBody(IBody* body)
{
    // Null is accepted, so failure paths can call this without knowing whether a body was ever
    // taken.
    if (body) {
        body->DetachBody();
        body->ReleaseBody();
    }
}

// All or nothing: handles come back in the order of the requested IDs, or the list is emptied and
// the result is false. An empty request succeeds with an empty list.
template <class Handle, class Getter>
bool PickByID(const IBody& body, const std::vector<int>& ids, std::vector<Handle>& picked, Getter get)
{
    std::vector<Handle> all;
    (body.*get)(all);
    picked.clear();
    for (int id : ids) {
        auto found = std::find_if(all.begin(), all.end(), [&](const Handle& h) { return h->GetID() == id; });
        if (found == all.end()) {
            picked.clear();
            return false;
        }
        picked.push_back(std::move(*found));
        // A matched handle leaves the pool, so each one is used once. With entities 5, 7 and 9 on
        // the body, the request 7, 7 finds the first and fails on the second.
        all.erase(found);
    }
    return true;
}

// The raw pointers are borrowed: the handles passed in must stay alive for as long as the result
// is used. Raw is named by the caller, Handle is deduced.
template <class Raw, class Handle>
std::vector<Raw*> RawOf(const std::vector<Handle>& handles)
{
    std::vector<Raw*> raw;
    for (const Handle& h : handles)
        raw.push_back(h.get());
    return raw;
}

int UnitsOf(IGeometryCoreManager* mgr)
{
    return mgr ? mgr->GetModelUnits() : Units::kNoUnits;
}
} // namespace

bool PickFacesByID(const IBody& body, const std::vector<int>& ids, std::vector<FaceHandle>& picked)
{
    return PickByID(body, ids, picked, &IBody::GetFaceHandles);
}

bool PickEdgesByID(const IBody& body, const std::vector<int>& ids, std::vector<EdgeHandle>& picked)
{
    return PickByID(body, ids, picked, &IBody::GetEdgeHandles);
}

// Without a desktop message manager nothing is posted, so callers report failure through their
// null result as well.
void PostLocalOperationError(int code)
{
    if (IMessageManager* mm = GetDesktopMessageManager())
        mm->AddMessage(TarvexMessage(1, kGeometryMessageCatalog, code));
}

// ---- cover surfaces ----

CCoverSurfaceOperation::CCoverSurfaceOperation(long id, IOperationsManager* oprnsMgr)
    : CLocalOperation(id, kCoverSurfaces, oprnsMgr, nullptr)
{
}

CLocalOperationParameters* CCoverSurfaceOperation::GetParameterValues() const
{
    // The cast gives null both for absent parameters and for parameters of another type.
    auto* params = dynamic_cast<CLocalOperationParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "localOpPrms");
    return params;
}

IBody* CCoverSurfaceOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* body = TakeParentBody(context);
    INativeKernel* kernel = context.GetNativeKernel();
    // Without a parameter object the kernel is given version -1. A missing kernel leaves the body
    // as it was taken.
    if (body && kernel)
        kernel->CoverSurfaces({body}, m_oprnParams ? m_oprnParams->GetKernelVersion() : -1);
    return body;
}

// ---- uncover faces ----

CUncoverFacesOperation::CUncoverFacesOperation(long id, IOperationsManager* oprnsMgr)
    : CLocalOperation(id, kUncoverFaces, oprnsMgr, nullptr)
{
}

COperationParameter* CUncoverFacesOperation::CreateParameters()
{
    return new CUncoverFacesParameters(GetGeometryManager(), id::invalidID);
}

CUncoverFacesParameters* CUncoverFacesOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CUncoverFacesParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "uncoverFacesPrms");
    return params;
}

IBody* CUncoverFacesOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* body = TakeParentBody(context);
    TAV_ASSERT_TEXT(body, "body");
    CUncoverFacesParameters* params = GetParameterValues();
    INativeKernel* kernel = context.GetNativeKernel();
    // The body has already been taken here, so a missing parameter object or kernel must still
    // release it.
    if (!body || !params || !kernel) {
        DropTakenBody(body);
        return nullptr;
    }
    std::vector<FaceHandle> faces;
    // A failed pick has already emptied the handle list, so the body can be dropped at once.
    if (!PickFacesByID(*body, params->GetFacesToUncover(), faces)) {
        DropTakenBody(body);
        PostLocalOperationError(kMsgFaceNotOnBody);
        return nullptr;
    }
    kernel->UncoverFaces(RawOf<IFace>(faces), params->GetKernelVersion());
    // The handles go before the body leaves this operation.
    faces.clear();
    return body;
}

// ---- moves ----

CMoveEntitiesOperation::CMoveEntitiesOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                                               CCoordinateSystem* cs)
    : CLocalOperation(id, operationType, oprnsMgr, cs)
{
}

// Shared course of face and edge moves. The callers supply three callbacks working on one handle
// list: pick fills it, move passes it to the kernel, releaseHandles empties it. Pick runs before
// the size is known, so an ID missing from the body fails even a move of zero length.
IBody* CMoveEntitiesOperation::MoveEntities(
    COperationEvaluationContext& context, const CMoveEntitiesParameters* params, int missingMessage,
    const std::function<bool(IBody&)>& pick,
    const std::function<bool(INativeKernel&, bool, double, const CVec3D&, int)>& move,
    const std::function<void()>& releaseHandles)
{
    // The handles on the body's entities always go before the body.
    auto drop = [&](IBody* body) {
        releaseHandles();
        DropTakenBody(body);
        return nullptr;
    };
    IBody* body = TakeParentBody(context);
    TAV_ASSERT_TEXT(body, "body");
    IGeometryCoreManager* mgr = GetGeometryManager();
    INativeKernel* kernel = context.GetNativeKernel();
    IModelInstance* instance = context.GetInstance();
    if (!body || !params || !mgr || !kernel || !instance)
        return drop(body);
    if (!pick(*body)) {
        drop(body);
        PostLocalOperationError(missingMessage);
        return nullptr;
    }
    // Must be in place before the conversions below, which evaluate the parameters under this
    // evaluation's variable values.
    VariableValuesContext values(context.EvaluationValues());
    const CVec3D vector(mgr->ConvertToModelUnits(params->GetMoveVectorX()),
                        mgr->ConvertToModelUnits(params->GetMoveVectorY()),
                        mgr->ConvertToModelUnits(params->GetMoveVectorZ()));
    const double distance = mgr->ConvertToModelUnits(params->GetOffsetDistance());
    const bool alongNormal = params->GetMoveAlongNormalFlag();
    // Only the active mode decides whether there is anything to do. The vector (3, 4, 0) has size
    // 5, but with the normal flag set and a distance of 0 the size is 0 and the body passes
    // through unchanged.
    const double size = alongNormal ? distance : vector.Length();
    // This exit comes before the coordinate system is looked up, so a zero move succeeds even
    // without a usable reference system.
    if (size == 0) {
        releaseHandles();
        return body;
    }
    // No reference system, one unknown to this instance, or a transform that cannot be inverted
    // all end in a dropped body.
    const CTransf3D* transform = m_referenceCS ? instance->FindCSTransform(m_referenceCS->GetID()) : nullptr;
    bool invertible = false;
    const CTransf3D inverse = transform ? transform->Inverse(&invertible) : CTransf3D();
    if (!transform || !invertible)
        return drop(body);
    // The vector is given in the axes of the reference system. The body is brought into that
    // system, edited there and carried back, so the vector itself needs no transformation.
    kernel->TransformBody(body, inverse, -1);
    const bool moved = move(*kernel, alongNormal, distance, vector, params->GetKernelVersion());
    // Runs before the result is tested; after a successful move the body must be back in its
    // original position.
    kernel->TransformBody(body, *transform, -1);
    if (!moved)
        return drop(body);
    releaseHandles();
    return body;
}

CMoveFacesOperation::CMoveFacesOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs)
    : CMoveEntitiesOperation(id, kMoveFaces, oprnsMgr, cs)
{
}

COperationParameter* CMoveFacesOperation::CreateParameters()
{
    return new CMoveFacesParameters(GetGeometryManager(), id::invalidID, UnitsOf(GetGeometryManager()), false);
}

CMoveFacesParameters* CMoveFacesOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CMoveFacesParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "moveFacesPrms");
    return params;
}

// The handle list lives here because all three callbacks capture it by reference; it has to
// outlast the MoveEntities call. Message 91 is posted when a face ID is not on the body.
IBody* CMoveFacesOperation::MakeBody(COperationEvaluationContext& context)
{
    CMoveFacesParameters* params = GetParameterValues();
    std::vector<FaceHandle> faces;
    IBody* body = MoveEntities(
        context, params, 91, [&](IBody& b) { return params && PickFacesByID(b, params->GetFacesToMove(), faces); },
        [&](INativeKernel& kernel, bool alongNormal, double distance, const CVec3D& vector, int version) {
            std::vector<IBody*> extra;
            return kernel.MoveFaces(RawOf<IFace>(faces), alongNormal, distance, vector, extra, version);
        },
        [&] { faces.clear(); });
    return body;
}

CMoveEdgesOperation::CMoveEdgesOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs)
    : CMoveEntitiesOperation(id, kMoveEdges, oprnsMgr, cs)
{
}

COperationParameter* CMoveEdgesOperation::CreateParameters()
{
    return new CMoveEdgesParameters(GetGeometryManager(), id::invalidID, UnitsOf(GetGeometryManager()), false);
}

CMoveEdgesParameters* CMoveEdgesOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CMoveEdgesParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "moveEdgesPrms");
    return params;
}

// Same scheme as the face move, with edge handles and message 255 for an edge ID that is not on
// the body.
IBody* CMoveEdgesOperation::MakeBody(COperationEvaluationContext& context)
{
    CMoveEdgesParameters* params = GetParameterValues();
    // Declared ahead of the call so that picking, moving and releasing all see the same edges.
    std::vector<EdgeHandle> edges;
    IBody* body = MoveEntities(
        context, params, 255, [&](IBody& b) { return params && PickEdgesByID(b, params->GetEdgesToMove(), edges); },
        [&](INativeKernel& kernel, bool alongNormal, double distance, const CVec3D& vector, int version) {
            std::vector<IBody*> extra;
            return kernel.MoveEdges(RawOf<IEdge>(edges), alongNormal, distance, vector, extra, version);
        },
        [&] { edges.clear(); });
    return body;
}
