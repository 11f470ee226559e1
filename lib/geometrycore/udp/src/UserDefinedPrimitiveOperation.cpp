#include "geometrycore/UserDefinedPrimitiveOperation.h"

#include <map>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeomScriptsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

namespace {
const wchar_t* const kKindWords[3] = {L"face", L"edge", L"vertex"};

void PostNamingMessage(const AString& text)
{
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
        enum { kNotFound, kNamed, kDuplicate } status = kNotFound;
        AString existing;
        for (auto& entity : entities) {
            if (!holds(entity, entry.position))
                continue;
            AString current;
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
    TAV_ASSERT_TEXT(named == list.size(), countText);
}
} // namespace

// ---- the dummy user-interface manager ----

bool CDummyGeometryUIManager::GetVariableValues(VariableValues&)
{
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
    if (const auto* o = dynamic_cast<const CUserDefinedPrimitiveOperationIdentity*>(&other))
        m_pOperation = o->m_pOperation;
}

namespace {
void RegisteredNames(CUserDefinedPrimitiveOperation* operation, std::set<AString>& names,
                     int (CUserDefinedPrimitiveParameters::*get)(std::set<AString>&) const)
{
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

CUserDefinedPrimitiveOperation::CUserDefinedPrimitiveOperation(long id, CGeomOperationsManager* oprnsMgr,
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
    if (oldDll != newDll || oldKind != newKind)
        parameters->SetLibrary(newKind, newDll);
    return ReplaceParameters(*parameters);
}

COperationIdentity* CUserDefinedPrimitiveOperation::MakeIdentity(IBody* body)
{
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

IBody* CUserDefinedPrimitiveOperation::RunPlugin(CUserDefinedPrimitiveParameters& parameters,
                                                 std::vector<NamedPosition> (&named)[3])
{
    CGeometryManager* design = GetGeometryManager();
    INativeKernel* designKernel = design ? design->GetMainKernel() : nullptr;
    if (!designKernel)
        return nullptr;
    CDummyUndoManager undo;
    CDummyGeometryUIManager ui;
    auto* privateManager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    if (!privateManager)
        return nullptr;
    privateManager->Initialize(&undo, design->GetModelUnits(), id::invalidID, &ui, nullptr);
    privateManager->SetInstanceValues(VariableValues());
    IBody* copy = nullptr;
    {
        CGeomScriptsManager scripts(privateManager, parameters.GetLengthUnitType());
        UDPFunctionLib table;
        CGeomScriptsManager::FillFunctionTable(table);
        privateManager->StartOperation(nullptr, true);
        const bool built = parameters.CreatePrimitive(&table, &scripts);
        privateManager->EndOperation();
        TAV_ASSERT_TEXT(built, "bSuccess");

        // The plug-in's parts become one body: the lowest part's.
        CGeometryManagerInstance* privateMain = privateManager->GetMainInstance();
        std::map<int, IBody*> bodies;
        privateMain->GetAllBodies(bodies);
        if (bodies.size() >= 2) {
            CUniteParameters unite(privateManager, privateManager->GetModelUnits(), false, bodies.begin()->first);
            for (auto it = std::next(bodies.begin()); it != bodies.end(); ++it)
                unite.AddToolPart(it->first);
            privateManager->StartOperation(nullptr, true);
            const bool united = privateManager->GetGeomOperationsManagerImpl()->Unite(unite);
            privateManager->EndOperation();
            TAV_ASSERT_TEXT(united, "bUniteSuccess");
            bodies.clear();
            privateMain->GetAllBodies(bodies);
        }
        TAV_ASSERT_TEXT(bodies.size() == 1, "bodies.size() == 1");
        if (!bodies.empty() && bodies.begin()->second) {
            copy = designKernel->CloneBody(bodies.begin()->second, false, -1);
            if (copy)
                geomfuncs::ResetEntityIDs(copy, true);
        }
        for (int kind = 0; kind < 3; ++kind)
            named[kind] = scripts.GetNamedPositions(kind);
    }
    DestroyGeometryManager(privateManager);
    return copy;
}

void CUserDefinedPrimitiveOperation::NameEntities(IBody* body,
                                                  const std::vector<NamedPosition> (&named)[3]) const
{
    CUserDefinedPrimitiveParameters* params = GetParameters();
    std::set<AString> registered[3];
    if (params) {
        params->GetRegisteredFaceNames(registered[0]);
        params->GetRegisteredEdgeNames(registered[1]);
        params->GetRegisteredVertexNames(registered[2]);
    }
    std::vector<NamedPosition> lists[3];
    for (int kind = 0; kind < 3; ++kind)
        lists[kind] = Filter(named[kind], registered[kind], kKindWords[kind]);
    if (!body) {
        TAV_ASSERT_TEXT(lists[0].empty() && lists[1].empty() && lists[2].empty(), "0");
        return;
    }
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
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
    CGeometryManagerInstance* instance = context.GetInstance();
    static const VariableValues empty;
    VariableValuesContext values(context.UsesInstanceValues() && instance ? instance->GetVariableValues() : empty);
    CUserDefinedPrimitiveParameters* params = GetParameters();
    if (!params || !params->Validate())
        return nullptr;
    std::vector<NamedPosition> named[3];
    IBody* body = RunPlugin(*params, named);
    NameEntities(body, named);
    identity.reset(MakeIdentity(body));
    if (body && instance && m_referenceCS) {
        if (const CTransf3D* transform = instance->FindCSTransform(m_referenceCS->GetID()))
            instance->GetNativeKernel()->TransformBody(body, *transform, -1);
    }
    return body;
}
