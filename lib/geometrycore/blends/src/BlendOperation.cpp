/*
 * Applies a fillet or chamfer to the body of the part's last body operation and returns that same
 * body as the result. EvaluateWithParameters stores the base operation's ID in m_baseOperationID,
 * and the later steps find the body through it. MakeBodyAndIdentity takes the body from the
 * context's instance and calls the subclass's ApplyBlend, which hands its size and a
 * record-building function to BlendWith. BlendWith puts the variable values in force, then
 * BlendEntities picks the vertices or edges and calls the kernel. A false result anywhere on this
 * path makes MakeBodyAndIdentity register the body under the base operation again.
 */
#include "geometrycore/BlendOperation.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/BlendOperationIdentity.h"
#include "geometrycore/BodyEntities.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

namespace {
// The entities of `all` (in the body's order) whose IDs the list names, each
// once; `found` tells whether every ID of the list was found.
template <class Handle, class Raw>
std::vector<Raw *> PickInBodyOrder(const std::vector<Handle> &all,
                                   const std::vector<int> &ids, bool &found) {
  // The raw pointers are borrowed from the handles in `all`, so the caller has to keep that vector
  // for as long as it uses the result. For a body with IDs 3, 7, 9 and the list {9, 3} the result
  // is 3, 9.
  std::vector<Raw *> picked;
  for (const auto &e : all)
    if (std::find(ids.begin(), ids.end(), e->GetID()) != ids.end())
      picked.push_back(e.get());
  // Only counts are compared, which relies on the list naming each ID once. On a body with IDs 3,
  // 7, 9 the list {9, 4} picks one entity for two IDs and gives false; an empty list gives true
  // with nothing picked.
  found = picked.size() == ids.size();
  return picked;
}
} // namespace

CBlendOperation::CBlendOperation(long id, int operationType,
                                 IOperationsManager *oprnsMgr,
                                 CCoordinateSystem *referenceCS)
    : CConstructionObjectsOperation(id, operationType, oprnsMgr, referenceCS,
                                    kOperationKind),
      m_baseOperationID(id::invalidID) {}

// The base ID refers to another operation, so it has to go through the same map as the inherited
// data; left unmapped it would still hold the number from before the mapping.
void CBlendOperation::ApplyIDMap(const ISolidraIDMap &map) {
  CGeometryOperation::ApplyIDMap(map);
  m_baseOperationID = map.MapOperationID(static_cast<int>(m_baseOperationID));
}

// Only creates the identity, which the caller then owns. The body must be null here, because
// MakeBodyAndIdentity applies the identity itself once the blend is done.
COperationIdentity *CBlendOperation::MakeIdentity(IBody *body) {
  TAV_ASSERT_TEXT(!body, "body == 0");
  return new CBlendOperationIdentity(m_oprnsMgr);
}

// A suppressed blend shows the base operation's body with no blend applied; without an instance
// there is no body to show.
IBody *
CBlendOperation::CreateSuppressedBody(COperationEvaluationContext &context) {
  IModelInstance *instance = context.GetInstance();
  return instance
             ? instance->GetBodyChecked(static_cast<int>(m_baseOperationID))
             : nullptr;
}

// Meant for the first evaluation, while no base operation is remembered yet. A missing part or a
// part without a body operation gives null and leaves m_baseOperationID unset.
IBody *
CBlendOperation::EvaluateWithParameters(const CBlendParameters &parameters) {
  TAV_ASSERT_TEXT(m_baseOperationID == id::invalidID,
                  "m_baseOperationID == id::invalidID");
  IHistoryPart *part = m_oprnsMgr->FindPart(parameters.GetPartID(), false);
  TAV_ASSERT_TEXT(part, "editedPart");
  if (!part)
    return nullptr;
  CGeometryDependencyObject *base = part->GetLastBodyOperation();
  TAV_ASSERT_TEXT(base, "editedPartLastOper");
  if (!base)
    return nullptr;
  // Stored before the inherited evaluation starts, because MakeBodyAndIdentity and
  // CreateSuppressedBody look the body up by this ID.
  m_baseOperationID = base->GetID();
  return CGeometryOperation::EvaluateWithParameters(&parameters);
}

IBody *CBlendOperation::MakeBodyAndIdentity(
    std::unique_ptr<COperationIdentity> &identity,
    COperationEvaluationContext &context) {
  TAV_ASSERT_TEXT(!identity, "operID == 0");
  // Made before anything can fail, so the caller holds an identity even when the returned body is
  // null.
  identity.reset(MakeIdentity(nullptr));
  IModelInstance *instance = context.GetInstance();
  const int baseID = static_cast<int>(m_baseOperationID);
  IBody *body = instance && instance->LookupBody(baseID)
                    ? instance->GetBodyChecked(baseID)
                    : nullptr;
  TAV_ASSERT_TEXT(body, "body");
  if (!body)
    return nullptr;
  // A body can only have come from the instance, so `instance` is not null in the failure branch.
  if (!ApplyBlend(context, body)) {
    // The kernel leaves a body it failed to change as it was: it goes
    // back to the base operation, so the part keeps the body it had.
    instance->RegisterBody(baseID, body, false);
    return nullptr;
  }
  // The order matters: duplicate IDs are cleared first, then the identity numbers what it finds.
  // Both steps also run when a zero size left the body unblended.
  ClearDuplicateEntityIDs(*body);
  identity->ApplyAfterEvaluation(body);
  return body;
}

// The record arrives as a function, not as a value, because its sizes have to be converted while
// the variable values set up below are in force.
bool CBlendOperation::BlendWith(
    COperationEvaluationContext &context, IBody *body,
    const CBlendParameters &parameters, const Value &size, bool fillet,
    const std::function<BlendRecord(IGeometryCoreManager &)> &record) {
  IGeometryCoreManager *mgr = GetGeometryManager();
  IModelInstance *instance = context.GetInstance();
  if (!mgr || !instance)
    return false;
  // Every value is evaluated with the variation of the context's instance.
  VariableValues empty;
  // `empty` is declared first so that it outlives this object. The values stay in force until the
  // method returns, which covers the zero test and the conversions made inside `record`.
  VariableValuesContext values(
      context.UsesInstanceValues() ? instance->GetVariableValues() : empty);
  // A zero radius or distance is no failure: the body stays as it is.
  if (mgr->IsDimensionZero(size))
    return true;
  // A zero size has returned by now, so for it no entity is looked up and no message about a
  // missing one is posted.
  return fillet ? BlendEntities(context, body, parameters, record(*mgr), true,
                                kMsgFilletVertexMissing, kMsgFilletEdgeMissing)
                : BlendEntities(context, body, parameters, record(*mgr), false,
                                kMsgChamferVertexMissing, kMsgChamferEdgeMissing);
}

bool CBlendOperation::BlendEntities(COperationEvaluationContext &context,
                                    IBody *body,
                                    const CBlendParameters &parameters,
                                    const BlendRecord &record, bool fillet,
                                    int vertexMessage, int edgeMessage) {
  INativeKernel *kernel = context.GetNativeKernel();
  if (!kernel)
    return false;
  const int version = parameters.GetKernelVersion();
  const int kind = body->GetKind();
  // Two flags, because the failures differ: a missing entity posts the message at the end, while a
  // failed kernel call returns false without one from here.
  bool found = false;
  bool done = false;
  // The handles stay alive until the kernel call has returned.
  if (kind == IBody::kWire || kind == IBody::kSheet) {
    std::vector<VertexHandle> all;
    body->GetVertexHandles(all);
    auto vertices = PickInBodyOrder<VertexHandle, IVertex>(
        all, parameters.GetVertices(), found);
    // One missing vertex cancels the whole blend; the kernel is never called with just the ones
    // that were found. The edges below follow the same rule.
    if (found)
      done = fillet ? kernel->FilletVertices(vertices, record, version)
                    : kernel->ChamferVertices(vertices, record, version);
  } else if (kind == IBody::kSolid) {
    std::vector<EdgeHandle> all;
    body->GetEdgeHandles(all);
    auto edges =
        PickInBodyOrder<EdgeHandle, IEdge>(all, parameters.GetEdges(), found);
    if (found)
      done = fillet ? kernel->FilletEdges(edges, record, version)
                    : kernel->ChamferEdges(edges, record, version);
  } else {
    TAV_ASSERT_TEXT(false, "0");
    return false;
  }
  if (found)
    return done;
  IMessageManager *mm = GetDesktopMessageManager();
  if (!mm)
    return false;
  TarvexMessage message(
      1, kGeometryMessageCatalog, kind == IBody::kSolid ? edgeMessage : vertexMessage, -1, 6);
  // The part is reached through the base operation, whose ID this operation keeps. When no part is
  // found the message still goes out, with an empty name and no action entity.
  CGeometryDependencyObject *base =
      m_oprnsMgr->FindDependencyObject(static_cast<int>(m_baseOperationID));
  IPart *part = base ? base->GetReferencePart() : nullptr;
  message.AddArg(part ? part->GetName() : AString());
  if (part)
    SetMessageActionEntityID(message, part->GetID());
  mm->AddMessage(message);
  return false;
}

io::ReadError CBlendOperation::DoDataExchange(io::CBlock &block, bool reading,
                                              CDataExchangeContext &context) {
  io::CReadError err =
      CConstructionObjectsOperation::DoDataExchange(block, reading, context);
  // The base ID is stored because later evaluations find the body by it. Errors add up in `err`,
  // so the one recorded below covers the inherited data and this ID together.
  err += io::DoDataExchange(block, reading, L"BlendBaseOperationID",
                            m_baseOperationID);
  ClearReadStatus();
  RecordError(err);
  return err;
}

// ---- fillet ----

CFilletOperation::CFilletOperation(long id, IOperationsManager *oprnsMgr,
                                   CCoordinateSystem *referenceCS)
    : CBlendOperation(id, kFillet, oprnsMgr, referenceCS) {}

COperationParameter *CFilletOperation::CreateParameters() {
  // Without a manager the parameters are still made, but without units.
  IGeometryCoreManager *mgr = GetGeometryManager();
  return new CFilletParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits,
                               id::invalidID);
}

CFilletParameters *CFilletOperation::GetParameterValues() const {
  // Gives null, after the assertion, when the parameters are missing or of another class;
  // ApplyBlend turns that into a failed blend.
  auto *parameters = dynamic_cast<CFilletParameters *>(m_oprnParams.get());
  TAV_ASSERT_TEXT(parameters, "filletParameters");
  return parameters;
}

bool CFilletOperation::SetParameterValues(const CFilletParameters &parameters) {
  return ReplaceParameters(parameters);
}

bool CFilletOperation::ApplyBlend(COperationEvaluationContext &context,
                                  IBody *body) {
  CFilletParameters *parameters = GetParameterValues();
  // The radius alone decides whether there is anything to do: a zero radius skips the blend
  // whatever the setback is. The lambda may capture by reference because BlendWith calls it before
  // returning.
  return parameters &&
         BlendWith(context, body, *parameters, parameters->GetRadius(), true,
                   [&](IGeometryCoreManager &mgr) {
                     return BlendRecord::Fillet(
                         mgr.ConvertToModelUnits(parameters->GetRadius()),
                         mgr.ConvertToModelUnits(parameters->GetSetback()));
                   });
}

// ---- chamfer ----

CChamferOperation::CChamferOperation(long id, IOperationsManager *oprnsMgr,
                                     CCoordinateSystem *referenceCS)
    : CBlendOperation(id, kChamfer, oprnsMgr, referenceCS) {}

COperationParameter *CChamferOperation::CreateParameters() {
  IGeometryCoreManager *mgr = GetGeometryManager();
  return new CChamferParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits,
                                id::invalidID);
}

CChamferParameters *CChamferOperation::GetParameterValues() const {
  auto *parameters = dynamic_cast<CChamferParameters *>(m_oprnParams.get());
  TAV_ASSERT_TEXT(parameters, "chamferParameters");
  return parameters;
}

bool CChamferOperation::SetParameterValues(
    const CChamferParameters &parameters) {
  return ReplaceParameters(parameters);
}

bool CChamferOperation::ApplyBlend(COperationEvaluationContext &context,
                                   IBody *body) {
  CChamferParameters *parameters = GetParameterValues();
  return parameters &&
         BlendWith(context, body, *parameters, parameters->GetLeftRange(),
                   false, [&](IGeometryCoreManager &mgr) {
                     // The left range serves as both distances, so the chamfer is symmetric: a
                     // range that converts to 2 gives Chamfer(2, 2).
                     const double d =
                         mgr.ConvertToModelUnits(parameters->GetLeftRange());
                     return BlendRecord::Chamfer(d, d);
                   });
}
