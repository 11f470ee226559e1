/*
 * Builds a body through a primitive plug-in and gives its faces, edges and vertices the names the
 * plug-in asked for. The plug-in run returns the body together with lists of named positions;
 * these are filtered against the registered names and then matched to entities by geometry. The
 * identity is made next, from the named body, and the move into the reference system comes last.
 * Faces, edges and vertices use the indices 0, 1 and 2 in all the arrays that pass between these
 * steps.
 */
#include "geometrycore/UserDefinedPrimitiveOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

namespace {
// The order must match the indices of the named, registered and filtered lists in NameEntities, or
// messages would call an edge a face.
const wchar_t* const kKindWords[3] = {L"face", L"edge", L"vertex"};

void PostNamingMessage(const AString& text)
{
    // Without a desktop message manager the text is dropped and naming carries on.
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(0, kGeometryMessageCatalog, kMsgUserDefinedPrimitiveText, -1, 6);
        message.AddArg(text);
        mm->AddMessage(message);
    }
}

AString Quoted(const wchar_t* kind, const AString& name)
{
    return AString(kind) + L" \"" + name + L"\"";
}

// Rounds to two decimals and closes with a full stop, so callers add none: (1, 2.5, 0) gives
// "(1.00, 2.50, 0.00).".
AString Coordinates(const CPos3D& p)
{
    return AString::Format(L"(%.2f, %.2f, %.2f).", p.x(), p.y(), p.z());
}

// Entries whose names the plug-in registers, each name once, in order.
std::vector<NamedPosition> Filter(const std::vector<NamedPosition>& list, const std::set<AString>& registered,
                                  const wchar_t* kind)
{
    std::vector<NamedPosition> kept;
    std::set<AString> used;
    for (const NamedPosition& entry : list) {
        // The registration test comes first, so an unregistered name is reported as such each time
        // it appears. With A and B registered, the list A, C, A, B keeps A and B, reports C as
        // unregistered and the second A as a duplicate. The first position given for a name wins.
        if (!registered.count(entry.name)) {
            PostNamingMessage(L"Ignoring unregistered named " + Quoted(kind, entry.name));
        } else if (!used.insert(entry.name).second) {
            PostNamingMessage(L"Ignoring duplicate named " + Quoted(kind, entry.name));
        } else {
            kept.push_back(entry);
        }
    }
    return kept;
}

// Names every entity of the list that holds the entry's position and has
// no name yet; reports positions that hold none or an entity already named.
template <class Handle, class Holds>
void NameList(std::vector<Handle>& entities, const std::vector<NamedPosition>& list, const wchar_t* kind,
              Holds holds, const char* countText)
{
    size_t named = 0;
    for (const NamedPosition& entry : list) {
        // Both the status and the existing name are overwritten by each entity that holds the
        // position, so the last one found decides which message is posted. If the first face there
        // is unnamed and the second is already called "Top", the first gets the name and a
        // duplicate is still reported.
        enum { kNotFound, kNamed, kDuplicate } status = kNotFound;
        AString existing;
        for (auto& entity : entities) {
            if (!holds(entity, entry.position))
                continue;
            AString current;
            // Names set for earlier entries count here as well, so the order of the list decides
            // which of two entries gets an entity they share.
            if (!entity->GetName(current)) {
                entity->SetName(entry.name);
                ++named;
                status = kNamed;
            } else {
                existing = current;
                status = kDuplicate;
            }
        }
        if (status == kNotFound)
            PostNamingMessage(L"Could not locate " + Quoted(kind, entry.name) + L" at coordinate " +
                              Coordinates(entry.position));
        else if (status == kDuplicate)
            PostNamingMessage(L"Duplicate " + Quoted(kind, entry.name) + L" found at coordinate " +
                              Coordinates(entry.position) + L" " + Quoted(kind, existing) +
                              L" already exists at the same location.");
    }
    // The counts agree when each kept entry has named exactly one entity; an entry that found
    // nothing leaves the total one short. The count is of entities, so a position held by two
    // unnamed ones adds two.
    TAV_ASSERT_TEXT(named == list.size(), countText);
}
} // namespace

// ---- the dummy user-interface manager ----

bool CDummyGeometryUIManager::GetVariableValues(VariableValues&)
{
    // Nobody can be asked for values without a user interface, so a call is asserted; false goes
    // with an argument left unfilled.
    TAV_ASSERT_TEXT(false, "0");
    return false;
}

int CDummyGeometryUIManager::GetServiceValue()
{
    TAV_ASSERT_TEXT(false, "0");
    return -1;
}

// ---- identity ----

void CUserDefinedPrimitiveOperationIdentity::Assign(const MUndoableObject& other)
{
    CPrimitiveOperationIdentity::Assign(other);
    // The operation pointer is taken over only from an identity of the same class; otherwise the
    // present one stays. It is a plain reference back to the operation and is not owned.
    if (const auto* o = dynamic_cast<const CUserDefinedPrimitiveOperationIdentity*>(&other))
        m_pOperation = o->m_pOperation;
}

namespace {
// Serves the three name getters through a pointer to the matching parameter method. The names are
// read from the operation's current parameters on each call, so the identity holds no copy that
// could go stale.
void RegisteredNames(CUserDefinedPrimitiveOperation* operation, std::set<AString>& names,
                     int (CUserDefinedPrimitiveParameters::*get)(std::set<AString>&) const)
{
    // Clearing first means a missing operation or record gives an empty set and not the caller's
    // old contents.
    names.clear();
    TAV_ASSERT_TEXT(operation, "m_pOperation");
    CUserDefinedPrimitiveParameters* params = operation ? operation->GetParameters() : nullptr;
    if (params)
        (params->*get)(names);
}
} // namespace

void CUserDefinedPrimitiveOperationIdentity::GetFaceNames(std::set<AString>& names) const
{
    RegisteredNames(m_pOperation, names, &CUserDefinedPrimitiveParameters::GetRegisteredFaceNames);
}

void CUserDefinedPrimitiveOperationIdentity::GetEdgeNames(std::set<AString>& names) const
{
    RegisteredNames(m_pOperation, names, &CUserDefinedPrimitiveParameters::GetRegisteredEdgeNames);
}

void CUserDefinedPrimitiveOperationIdentity::GetVertexNames(std::set<AString>& names) const
{
    RegisteredNames(m_pOperation, names, &CUserDefinedPrimitiveParameters::GetRegisteredVertexNames);
}

// ---- operation ----

CUserDefinedPrimitiveOperation::CUserDefinedPrimitiveOperation(long id, IOperationsManager* oprnsMgr,
                                                               CCoordinateSystem* referenceCS)
    : CPrimitiveOperation(id, kUserDefinedPrimitive, oprnsMgr, referenceCS)
{
}

COperationParameter* CUserDefinedPrimitiveOperation::CreateParameters()
{
    return new CUserDefinedPrimitiveParameters(GetGeometryManager());
}

CUserDefinedPrimitiveParameters* CUserDefinedPrimitiveOperation::GetParameters() const
{
    // The result is null both when no record is set and when it is of another class, so callers
    // check it.
    return dynamic_cast<CUserDefinedPrimitiveParameters*>(m_oprnParams.get());
}

bool CUserDefinedPrimitiveOperation::SetParameters(CUserDefinedPrimitiveParameters* parameters)
{
    CUserDefinedPrimitiveParameters* current = GetParameters();
    if (!parameters || !current)
        return false;
    AString oldDll, newDll;
    int oldKind = 0, newKind = 0;
    current->GetLibrary(oldDll, oldKind);
    parameters->GetLibrary(newDll, newKind);
    // The file and the kind together select the primitive, so a change in either one counts, even
    // a new kind in the same library. The record passed in is itself changed here, before its
    // contents are taken over.
    if (oldDll != newDll || oldKind != newKind)
        parameters->SetLibrary(newKind, newDll);
    return ReplaceParameters(*parameters);
}

COperationIdentity* CUserDefinedPrimitiveOperation::MakeIdentity(IBody* body)
{
    // The identity gets this operation because it asks it for the registered names. With a null
    // body it is returned without having been applied.
    auto* identity = new CUserDefinedPrimitiveOperationIdentity(m_oprnsMgr, this);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CUserDefinedPrimitiveOperation::MakePrimitiveBody(COperationEvaluationContext&)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

void CUserDefinedPrimitiveOperation::NameEntities(IBody* body,
                                                  const std::vector<NamedPosition> (&named)[3]) const
{
    CUserDefinedPrimitiveParameters* params = GetParameters();
    std::set<AString> registered[3];
    // Without parameters the registered sets stay empty, so each position the plug-in named is
    // reported as unregistered and none is used.
    if (params) {
        params->GetRegisteredFaceNames(registered[0]);
        params->GetRegisteredEdgeNames(registered[1]);
        params->GetRegisteredVertexNames(registered[2]);
    }
    std::vector<NamedPosition> lists[3];
    for (int kind = 0; kind < 3; ++kind)
        lists[kind] = Filter(named[kind], registered[kind], kKindWords[kind]);
    // Filtering has already run, so its messages appear even when the plug-in gave no body. No
    // accepted position should be left in that case.
    if (!body) {
        TAV_ASSERT_TEXT(lists[0].empty() && lists[1].empty() && lists[2].empty(), "0");
        return;
    }
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // Any result other than kOutside counts as holding the point, so a position on a shared border
    // may match more than one face.
    NameList(faces, lists[0], kKindWords[0],
             [](FaceHandle& f, const CPos3D& p) { return f->ClassifyPoint(p) != IFace::kOutside; },
             "numOfFacesToBeNamed == actualNumOfFacesThatGotNamed");
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    NameList(edges, lists[1], kKindWords[1],
             [](EdgeHandle& e, const CPos3D& p) { return e->ClassifyPoint(p) != IEdge::kOff; },
             "numOfEdgesToBeNamed == actualNumOfEdgesThatGotNamed");
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    NameList(vertices, lists[2], kKindWords[2], [](VertexHandle& v, const CPos3D& p) { return v->IsAtPoint(p); },
             "numOfVerticesToBeNamed == actualNumOfVerticesThatGotNamed");
}

IBody* CUserDefinedPrimitiveOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                                          COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    // The empty set is static so that it outlives the values context, and it stands in when there
    // is no instance or its values are not wanted.
    static const VariableValues empty;
    VariableValuesContext values(context.UsesInstanceValues() && instance ? instance->GetVariableValues() : empty);
    CUserDefinedPrimitiveParameters* params = GetParameters();
    // Validation runs with the variable values already in force. A failure returns before the
    // identity is touched.
    if (!params || !params->Validate())
        return nullptr;
    std::vector<NamedPosition> named[3];
    IGeometryCoreManager* design = GetGeometryManager();
    IBody* body = design ? design->RunPrimitivePlugin(*params, named) : nullptr;
    // Naming comes before MakeIdentity, which works from the names, and before the transform
    // below, because the positions are matched against the body as the plug-in run returned it.
    NameEntities(body, named);
    identity.reset(MakeIdentity(body));
    // Without a reference system, or a transform for it in the instance, the body stays where it
    // was built and is still returned.
    if (body && instance && m_referenceCS) {
        if (const CTransf3D* transform = instance->FindCSTransform(m_referenceCS->GetID()))
            instance->GetNativeKernel()->TransformBody(body, *transform, -1);
    }
    return body;
}
