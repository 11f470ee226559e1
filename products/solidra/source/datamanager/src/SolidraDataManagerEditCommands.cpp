// The data manager's editing commands built from the selection: fillet and
// chamfer of selected edges and vertices, deletion of the selection and of
// history operations, entity lists and history commands. What qualifies is
// decided here; the records and commands are the edit commands' (handed in
// by the editor).
#include <map>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "solidra/IDataManagerCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kMsgEdgePartsNotSolid = 200;
constexpr int kMsgVertexPartsNotBlendable = 279;
constexpr int kMsgVerticesNotBlendable = 289;
// These three are compared directly with what IBody::GetKind returns, so they must keep the same
// numbers as the body kinds there.
constexpr int kBodyWire = 1;
constexpr int kBodySheet = 2;
constexpr int kBodySolid = 3;

// The names travel as the message's single argument, already joined by the caller. Without a
// desktop message manager the message is dropped silently.
void PostBlendMessage(int id, const AString& names)
{
    TarvexMessage message(kMessageInfo, kGeometryMessageCatalog, id, -1);
    message.AddArg(names);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}

// True for a body without faces, as nothing contradicts it.
bool SheetFacesArePlanar(const IBody& body)
{
    std::vector<IEditableFace*> faces;
    body.GetFaces(faces);
    bool planar = true;
    for (IEditableFace* face : faces) {
        // The loop does not stop at the first curved face: the remaining faces must still be
        // released. Only the IsPlanar call is skipped from then on.
        planar = planar && face->IsPlanar();
        face->Release();
    }
    return planar;
}

// The parts of the names whose body the test keeps; the others named in one message.
void FilterPartNames(CSolidraManager* hub, std::vector<AString>& kept, const std::vector<AString>& names,
                     int message, bool (*qualifies)(const IBody&))
{
    // Clearing comes first, so kept and names must be different vectors; otherwise the input would
    // be gone before the loop.
    kept.clear();
    AString rejected;
    for (const AString& name : names) {
        IHistoryPart* part = hub ? hub->FindPartByName(name) : nullptr;
        // A name that matches no part is neither kept nor reported. A part that exists but has no
        // body does count as rejected and is named in the message.
        if (!part)
            continue;
        const IBody* body = part->GetCurrentBody();
        if (body && qualifies(*body)) {
            kept.push_back(name);
            continue;
        }
        // The separator goes in front of every name but the first: A and B become "A, B".
        rejected += (rejected.empty() ? AString() : AString(L", ")) + name;
    }
    if (!rejected.empty())
        PostBlendMessage(message, rejected);
}

} // namespace

// ---- fillet and chamfer ----

void CSolidraDataManager::FilterEdgeBlendPartNames(std::vector<AString>& kept, const std::vector<AString>& names) const
{
    // The test is passed as a plain function pointer, so the lambda cannot capture anything.
    FilterPartNames(m_hub, kept, names, kMsgEdgePartsNotSolid,
                    [](const IBody& body) { return body.GetKind() == kBodySolid; });
}

void CSolidraDataManager::FilterVertexBlendPartNames(std::vector<AString>& kept,
                                                     const std::vector<AString>& names) const
{
    FilterPartNames(m_hub, kept, names, kMsgVertexPartsNotBlendable, [](const IBody& body) {
        // The kind is tested first, so the faces are fetched for sheet bodies only.
        return body.GetKind() == kBodyWire || (body.GetKind() == kBodySheet && SheetFacesArePlanar(body));
    });
}

// Keeps the order and any repeats of the input. Edges of other bodies are left out without a
// message, unlike in GetBlendableVertices.
void CSolidraDataManager::GetBlendableEdges(std::vector<int>& kept, const std::vector<int>& edgeIDs) const
{
    kept.clear();
    CGeometryManagerInstance* main = MainInstanceOf(m_hub);
    for (int edge : edgeIDs) {
        // Without a main instance every lookup gives null and kept stays empty.
        IBody* body = main ? main->GetPartBody(main->GetBodyIDOfEdge(edge)) : nullptr;
        TAV_ASSERT_TEXT(body, "body");
        if (body && body->GetKind() == kBodySolid)
            kept.push_back(edge);
    }
}

// A vertex qualifies if it belongs to a wire or sheet body and exactly two edges meet there.
// Vertices of other bodies are dropped silently; those with a wrong edge count have their body
// named in one message. The map is keyed by body ID, so two refused vertices of body 4 name it
// once.
void CSolidraDataManager::GetBlendableVertices(std::vector<int>& kept, const std::vector<int>& vertexIDs) const
{
    kept.clear();
    CGeometryManagerInstance* main = MainInstanceOf(m_hub);
    std::map<int, AString> refused; // body ID -> name, in ascending ID order
    for (int vertexID : vertexIDs) {
        const int bodyID = main ? main->GetBodyIDOfVertex(vertexID) : int(id::invalidID);
        IBody* body = main ? main->GetPartBody(bodyID) : nullptr;
        TAV_ASSERT_TEXT(body, "body");
        if (!body || (body->GetKind() != kBodyWire && body->GetKind() != kBodySheet))
            continue;
        int edgeCount = 0;
        // A vertex that is not found leaves the count at 0 and is treated as refused. The edges
        // come back as held references and are released once counted.
        if (VertexHandle vertex(main->FindVertex(vertexID)); vertex) {
            std::vector<IEditableEdge*> edges;
            edgeCount = vertex->GetEdges(edges);
            for (IEditableEdge* edge : edges)
                edge->Release();
        }
        // In an open wire of three segments the two inner vertices have two edges and are kept,
        // while the two ends have one edge and are refused.
        if (edgeCount == 2)
            kept.push_back(vertexID);
        else
            refused[bodyID] = body->GetName();
    }
    AString names;
    for (const auto& [bodyID, name] : refused)
        names += (names.empty() ? AString() : AString(L",")) + name;
    if (!names.empty())
        PostBlendMessage(kMsgVerticesNotBlendable, names);
}

// Like the other forwarding methods here, does nothing until SetEditCommands has supplied an
// object.
void CSolidraDataManager::Fillet(const Value& radius, const Value& setback)
{
    if (m_editCommands)
        m_editCommands->Fillet(radius, setback);
}

void CSolidraDataManager::Chamfer(const Value& length)
{
    if (m_editCommands)
        m_editCommands->Chamfer(length);
}

// ---- deletion ----

void CSolidraDataManager::DeleteSelection()
{
    // Objects go first, then operations. The second call tests m_editCommands itself, so it can
    // stand outside this condition.
    if (m_editCommands)
        m_editCommands->DeleteSelectedObjects();
    DeleteSelectedOperations();
}

// Searches the parts one by one and returns the first whose history holds the ID. isLast tells
// whether that operation ends its part's list: with operations 3, 8 and 9 it is true for 9 and
// false for 8. If nothing is found, the result is null and isLast false.
IPart* CSolidraDataManager::FindOperationOwner(int operationID, bool& isLast) const
{
    isLast = false;
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, true);
    for (IPart* part : parts) {
        // Parts without a history fail the cast and are passed over.
        auto* history = dynamic_cast<IHistoryPart*>(part);
        if (!history)
            continue;
        const IHistoryPart::OperationList& operations = history->GetOperationList();
        for (auto at = operations.begin(); at != operations.end(); ++at)
            if ((*at)->GetID() == operationID) {
                isLast = std::next(at) == operations.end();
                return part;
            }
    }
    return nullptr;
}

void CSolidraDataManager::DeleteSelectedOperations()
{
    if (m_editCommands)
        m_editCommands->DeleteSelectedOperations();
}

void CSolidraDataManager::DeleteLastOperationOfParts(const std::vector<AString>& names)
{
    if (m_editCommands)
        m_editCommands->DeleteLastOperationOfParts(names);
}

// Turns the selected part IDs into names, skipping IDs that give no part. All names are collected
// before the command runs, so the loop over m_SelectedParts is over by then.
void CSolidraDataManager::DeleteLastOperation()
{
    std::vector<AString> names;
    for (int id : m_SelectedParts)
        if (IHistoryPart* part = m_hub->GetPart(id))
            names.push_back(part->GetName());
    DeleteLastOperationOfParts(names);
}

void CSolidraDataManager::DeletePartsByName(const std::vector<AString>& names, IDesignInstance* instance)
{
    if (m_editCommands)
        m_editCommands->DeletePartsByName(names, instance);
}

// False means either that no commands object is set or that the command itself returned false; the
// caller cannot tell which. The same holds for the two entity list methods below.
bool CSolidraDataManager::DeletePolylinePoints(IPolylineOperation* polyline, const std::vector<int>& segmentIndices,
                                               bool atStart)
{
    return m_editCommands && m_editCommands->DeletePolylinePoints(polyline, segmentIndices, atStart);
}

bool CSolidraDataManager::CreateEntityList(bool objects)
{
    return m_editCommands && m_editCommands->CreateEntityList(objects);
}

bool CSolidraDataManager::ReassignEntityList(const std::vector<int>& listIDs)
{
    return m_editCommands && m_editCommands->ReassignEntityList(listIDs);
}

// ---- history commands ----

void CSolidraDataManager::SetEditCommands(std::unique_ptr<IDataManagerCommands> commands)
{
    // The manager becomes the owner and destroys the object it held before. Passing null turns the
    // forwarding methods back into calls without effect.
    m_editCommands = std::move(commands);
}

// This and the two methods below return nothing, so a caller does not learn whether a command ran.
void CSolidraDataManager::PurgeHistory()
{
    if (m_editCommands)
        m_editCommands->PurgeHistory();
}

void CSolidraDataManager::GenerateHistory()
{
    if (m_editCommands)
        m_editCommands->GenerateHistory();
}

void CSolidraDataManager::UpgradeVersion()
{
    if (m_editCommands)
        m_editCommands->UpgradeVersion();
}
