// The builder of perfectly matched layers: face, edge and corner objects made
// by the face-coordinate-system and sweep-along-normal commands.
#include "solidra/PMLHelper.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "desktop/IDesign.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/CoordinateSystemCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraManager.h"
#include "solidra/ThickenDefeatureCommands.h"

namespace {
// CreateCornerFaceCS writes this type into the origins it attaches and IsCSOriginAtVertex looks
// for it, so both must use the same constant.
constexpr int kPmlPositionOnVertex = 2;
constexpr int kPmlSweepLengthUnits = 90;
constexpr int kPmlSelectReplace = 1;
constexpr double kPmlPlaneTolerance = 1e-6;
// The transparency of every layer object: 0.9 in single precision.
constexpr double kPmlTransparency = static_cast<double>(0.9f);
const AString& PmlPrefix()
{
    static const AString prefix(L"PML");
    return prefix;
}

// Keeps the order of the raw pointers; CreateEdgePML relies on having a first end.
template <class Handle, class Raw>
std::vector<Handle> PmlHandles(const std::vector<Raw*>& raw)
{
    std::vector<Handle> handles;
    for (Raw* r : raw)
        handles.emplace_back(r);
    return handles;
}

std::vector<VertexHandle> PmlVerticesOf(const IEdge& edge)
{
    std::vector<IEditableVertex*> raw;
    edge.GetVertices(raw);
    return PmlHandles<VertexHandle>(raw);
}

std::vector<VertexHandle> PmlVerticesOf(const IFace& face)
{
    std::vector<VertexHandle> vertices;
    face.GetVertexHandles(vertices);
    return vertices;
}

// A position attached to the entity, its unused coordinates zero in the
// model's unit (as a recorded script line reads them back).
CGeometryPosition PmlAttached(const CSolidraManager& hub, int entityID, int positionType)
{
    const Value zero(0.0, hub.GetModelLengthUnits());
    CGeometryPosition position;
    position.SetAbsolute(zero, zero, zero);
    position.SetAttached(entityID, positionType, 0, 0);
    return position;
}

// The new part a command that ran recorded first.
int PmlFirstNewPart(TarvexCommand& command)
{
    // Gives invalidID when the command has no geometry info or recorded no new element;
    // SweepFaceAlongNormal then looks the part up by name.
    TarvexCommandInfo* info = command.GetInfo(kGeometryCommandInfoKey);
    return info && !info->GetNewElements().empty() ? info->GetNewElements().front() : id::invalidID;
}
} // namespace

CPMLHelper::CPMLHelper(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub), m_thickness(kPmlSweepLengthUnits), m_savedWorkingCSID(id::invalidID),
      m_pDesignInstance(instance)
{
    // The working system is remembered at construction, because the build steps replace it again
    // and again and Finish puts this one back. Whoever changes the working system between
    // construction and building will see the older one return.
    if (CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr)
        m_savedWorkingCSID = geometry->GetCurrentCoordSystemID();
    // Without an explicit instance the one of the active editor is used; it may still be null when
    // no editor is active.
    if (!m_pDesignInstance && hub)
        if (IDesignEditorInstance* active = hub->GetActiveDesignEditorInstance())
            m_pDesignInstance = active->GetDesignInstance();
}

CPMLHelper::~CPMLHelper() = default;

void CPMLHelper::SetFace(int faceID)
{
    m_faceIDs.assign(1, faceID);
}

void CPMLHelper::SetFaces(const std::vector<int>& faceIDs)
{
    m_faceIDs = faceIDs;
}

void CPMLHelper::SetThickness(const Value& thickness)
{
    // An expression is held as the sweep's script arguments carry it (its
    // text, no unit of its own), so that the recorded line replays to the
    // same design; a number keeps its unit.
    m_thickness = thickness.IsNumber() ? thickness : Value(thickness.GetValueText(), kPmlSweepLengthUnits);
}

// Holds the null checks for the manager and geometry in one place, so callers test just the
// returned pointer.
IGeometryManagerInstance* CPMLHelper::Instance() const
{
    CGeometryManager* geometry = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    return geometry ? geometry->GetInstanceInterface(nullptr) : nullptr;
}

// Falls back to 1e-9 without an instance, so comparisons still have a positive limit.
double CPMLHelper::Tolerance() const
{
    IGeometryManagerInstance* instance = Instance();
    return instance ? instance->GetModelingTolerance() : 1e-9;
}

int CPMLHelper::PartOfFace(int faceID) const
{
    IGeometryManagerInstance* instance = Instance();
    return instance ? instance->GetBodyIDOfFace(faceID) : id::invalidID;
}

// Works in three passes that depend on each other: face objects first, then edge objects grown
// from the sides of the face objects, then corner objects grown from the ends of the edge objects.
// Each pass reads the maps filled by the one before, so the order cannot change. The first face's
// part supplies the name and the part ID for the whole list.
bool CPMLHelper::CreatePMLObjects()
{
    // Without faces, or when the first face is of no part, nothing is made.
    const int partID = m_faceIDs.empty() ? id::invalidID : PartOfFace(m_faceIDs.front());
    // A null manager already gives invalidID through PartOfFace, so m_pManager is not dereferenced
    // in that case.
    IHistoryPart* part = partID == id::invalidID ? nullptr : m_pManager->GetPart(partID, false);
    if (!part)
        return false;
    // A part named Box1 gives the prefix PML_Box1_, from which SweepFaceAlongNormal derives a
    // unique name for each object.
    m_namePrefix = PmlPrefix() + L"_" + part->GetName() + L"_";
    bool result = true;
    for (int face : m_faceIDs) {
        // A face for which no corner system can be made, such as a curved one or one without four
        // corners, is passed over without turning the result false. A failed sweep does turn it
        // false, yet the remaining faces are still tried.
        if (!CreateCornerFaceCS(face, partID, id::invalidID))
            continue;
        const int object = SweepFaceAlongNormal(face);
        if (object == id::invalidID) {
            result = false;
            continue;
        }
        PMLObjectInfo info;
        info.objectID = object;
        info.kind = PMLObjectInfo::kFaceObject;
        info.faceID = face;
        m_pmlObjects.push_back(info);
        // Edge objects are grown from this entry, so a face passed over above has none to offer.
        m_facePMLObjects[face] = object;
    }
    if (m_createEdgesAndCorners) {
        const size_t n = m_faceIDs.size();
        // Visits each pair once: three faces give (0,1), (0,2) and (1,2). The create call stands
        // to the left of the && so that it runs even after an earlier failure.
        for (size_t j = 0; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k)
                if (int edge = id::invalidID; FindSharedEdge(m_faceIDs[j], m_faceIDs[k], edge))
                    result = CreateEdgePML(m_faceIDs[j], m_faceIDs[k], edge) && result;
        // Visits each triple once: four faces give four triples. The first two faces come in the
        // same order as in the pair pass, so their edge object can be found.
        for (size_t l = 0; l < n; ++l)
            for (size_t m = l + 1; m < n; ++m)
                for (size_t k = m + 1; k < n; ++k)
                    if (int vertex = id::invalidID; FindCommonVertex(m_faceIDs[l], m_faceIDs[m], m_faceIDs[k], vertex))
                        result = CreateCornerPML(m_faceIDs[l], m_faceIDs[m], m_faceIDs[k], vertex) && result;
    }
    return Finish(result);
}

// Treats the faces independently: each one uses its own part for the name and a system at its
// centre instead of a corner, and no edge or corner objects follow. The first failure ends the
// run.
bool CPMLHelper::CreateSingleFacePML()
{
    for (int face : m_faceIDs) {
        const int partID = PartOfFace(face);
        IHistoryPart* part = partID == id::invalidID ? nullptr : m_pManager->GetPart(partID, false);
        if (!part)
            return false;
        m_namePrefix = PmlPrefix() + L"_" + part->GetName();
        if (!CreateFaceCS(face, partID))
            return false;
        const int object = SweepFaceAlongNormal(face);
        if (object == id::invalidID)
            return Finish(false);
        PMLObjectInfo info;
        info.objectID = object;
        info.kind = PMLObjectInfo::kFaceObject;
        info.faceID = face;
        m_pmlObjects.push_back(info);
    }
    return Finish(true);
}

void CPMLHelper::GetPMLObjects(std::vector<PMLObjectInfo>& objects) const
{
    objects.assign(m_pmlObjects.begin(), m_pmlObjects.end());
}

// Objects are listed in order of creation, so this is a face object whenever a face could be
// swept.
int CPMLHelper::GetFirstPMLObjectID() const
{
    return m_pmlObjects.empty() ? id::invalidID : m_pmlObjects.front().objectID;
}

// Puts back the working system remembered by the constructor and empties the selection by
// replacing it with an empty list. The given result is passed through, so callers can return this
// call directly.
bool CPMLHelper::Finish(bool ok)
{
    m_pManager->SetWorkingCS(m_savedWorkingCSID, true, true, m_pDesignInstance);
    if (ISolidra* editor = m_pManager->GetDesignContext())
        editor->Select(CEntityIDList(), kPmlSelectReplace, false);
    return ok;
}

// Sweeps one face by the set thickness into a new part and returns its ID, or invalidID on
// failure. The sweep refers to the current working system, so callers set the face's system first.
// The face may belong to the model or to a layer object made earlier; its part is looked up from
// the face either way.
int CPMLHelper::SweepFaceAlongNormal(int faceID)
{
    const int partID = PartOfFace(faceID);
    IHistoryPart* part = partID == id::invalidID ? nullptr : m_pManager->GetPart(partID, false);
    IDesign* design = m_pManager->GetDesign();
    if (!part || !design)
        return id::invalidID;
    CSweepFacesAlongNormalData data(m_pManager, EditorInstanceOf(m_pManager, m_pDesignInstance), true);
    if (!data.SetSelections({part->GetName()}))
        return id::invalidID;
    data.SetLengthOfSweep(m_thickness);
    data.AddSelectedEntity(faceID, partID);
    // The prefix is shared by the objects of a run, so each sweep needs its own unique name.
    const AString name = m_pManager->GetUniquePartName(m_namePrefix);
    data.SetPartName(name);
    data.SetCoordinateSystemByName(GetCoordinateSystemName(m_pManager->GetGeometryManager()->GetCurrentCoordSystemID()));
    data.SetTransparency(kPmlTransparency);
    // Validation comes before the command is allocated, so nothing has to be cleaned up when it
    // fails.
    if (!data.ValidatePartAttributes(true, true))
        return id::invalidID;
    auto* command = new CSweepFacesAlongNormalCmdEd(data, m_pManager);
    if (!design->ExecuteCommand(command))
        return id::invalidID;
    // The design keeps the command that ran.
    const int made = PmlFirstNewPart(*command);
    if (made != id::invalidID)
        return made;
    // Without a recorded new part the object is looked up by the name held in the data.
    IHistoryPart* byName = m_pManager->FindPartByName(data.GetPartName());
    return byName ? byName->GetID() : id::invalidID;
}

// The common end of both ways to make a face system: validates, runs the command and files the new
// system under the face, where UseKeptCornerCS finds it again. On success the new system is also
// the working one.
bool CPMLHelper::RunFaceCS(CFaceCSData& data, int faceID)
{
    IDesign* design = m_pManager->GetDesign();
    if (!design || !data.Validate(true, false))
        return false;
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    auto* command = new CCreateFaceCSCmdEd(m_pManager, data);
    if (!design->ExecuteCommand(command))
        return false;
    int csID = id::invalidID;
    // The cast gives null both for missing info and for info of another type, and the working
    // system then supplies the ID.
    if (auto* info = dynamic_cast<CGeometryTarvexCommandInfo*>(command->GetInfo(kGeometryCommandInfoKey))) {
        std::vector<int> systems;
        info->GetNewCoordinateSystemIDs(systems);
        if (!systems.empty())
            csID = systems.front();
    }
    // The command makes its system the working one.
    if (csID == id::invalidID)
        csID = geometry->GetCurrentCoordSystemID();
    m_faceCSs.emplace(faceID, csID);
    return true;
}

// Makes a system from the centre positions the manager proposes for the face, so unlike
// CreateCornerFaceCS it does not itself ask for a planar face with four corners.
bool CPMLHelper::CreateFaceCS(int faceID, int partID)
{
    CFaceCSData data(m_pManager, EditorInstanceOf(m_pManager, m_pDesignInstance), false);
    data.SetFaceID(faceID);
    data.SetPartID(partID);
    CGeometryPosition origin;
    CGeometryPosition axis;
    if (!m_pManager->GetFaceCenterCSPositions(faceID, partID, origin, axis))
        return false;
    // Only the entity and the position type are carried over; PmlAttached supplies the rest.
    data.SetOriginPosition(PmlAttached(*m_pManager, origin.GetEntityID(), origin.GetPositionType()));
    data.SetAxisPosition(PmlAttached(*m_pManager, axis.GetEntityID(), axis.GetPositionType()), 0);
    return RunFaceCS(data, faceID);
}

// Makes a system with its origin on a corner of the face and its axis along a side. It needs a
// planar face with exactly four vertices and a right angle at the origin corner; otherwise it
// returns false and creates nothing. Passing invalidID as preferred vertex means the first corner
// will do.
bool CPMLHelper::CreateCornerFaceCS(int faceID, int partID, int preferredVertexID)
{
    IGeometryManagerInstance* instance = Instance();
    if (partID == id::invalidID || !instance)
        return false;
    CFaceCSData data(m_pManager, EditorInstanceOf(m_pManager, m_pDesignInstance), false);
    data.SetFaceID(faceID);
    data.SetPartID(partID);
    FaceHandle face(instance->FindFace(faceID));
    if (!face || !face->IsPlanar())
        return false;
    CPos3D root;
    CVec3D normal;
    if (!face->GetPlane(root, normal) || normal.IsZero(kPmlPlaneTolerance))
        return false;
    // Scaled to length 1, because the test below compares the cosine between this normal and the
    // side vectors' cross product with 1.
    const CVec3D n = normal * (1.0 / normal.Length());
    const std::vector<VertexHandle> vertices = PmlVerticesOf(*face);
    if (vertices.size() != 4)
        return false;
    // The origin corner: vertex 0, or the preferred vertex, which must be
    // one of the face's (the axis is taken from the face's corners).
    size_t o = vertices.size();
    // The start value, one past the last index, remains if the preferred vertex is not on this
    // face, and the method then gives up.
    for (size_t t = 0; t < vertices.size(); ++t)
        if (preferredVertexID == id::invalidID ? t == 0 : int(vertices[t]->GetID()) == preferredVertexID)
            o = t;
    if (o == vertices.size())
        return false;
    const int originVertex = int(vertices[o]->GetID());
    CPos3D p[4];
    for (size_t t = 0; t < 4; ++t)
        p[t] = vertices[t]->GetPosition();
    const double tol = Tolerance();
    size_t x = 0;
    size_t y = 0;
    bool found = false;
    // Looks among the other three corners for the two whose directions from the origin corner are
    // perpendicular, which are its neighbours. For corners (0,0), (4,0), (4,3), (0,3) and origin
    // 0, the pair 1 and 2 has the dot product 16, the pair 2 and 3 has 9, and the pair 1 and 3 has
    // 0, so x = 1 and y = 3.
    for (size_t t = 0; t < 4; ++t) {
        if (t == o)
            continue;
        for (size_t k = t + 1; k < 4; ++k) {
            if (k == o)
                continue;
            if (std::abs((p[t] - p[o]).Dot(p[k] - p[o])) < tol) {
                x = t;
                y = k;
                found = true;
                break;
            }
        }
    }
    // Without a right angle at the origin corner the axis would fall on the
    // origin or a diagonal: no corner system for such a face.
    if (!found)
        return false;
    const CVec3D c = (p[x] - p[o]).Cross(p[y] - p[o]);
    // Also protects the division by the length of c just below.
    if (c.IsZero(tol))
        return false;
    // Orders the two neighbours so that the first crossed with the second points along the face
    // normal. In the example above the cross product is (0,0,12); with the normal (0,0,1) the
    // cosine is 1 and nothing changes, while with (0,0,-1) it is -1, which differs from 1 by 2, so
    // corner 3 becomes the axis corner.
    if (std::abs(c.Dot(n) / c.Length() - 1) > tol)
        std::swap(x, y);
    data.SetOriginPosition(PmlAttached(*m_pManager, originVertex, kPmlPositionOnVertex));
    data.SetAxisPosition(PmlAttached(*m_pManager, int(vertices[x]->GetID()), kPmlPositionOnVertex), 0);
    return RunFaceCS(data, faceID);
}

// Looks for a system already made for one of the faces whose origin is the vertex. When it finds
// one, it also makes it the working system, so a true result means the next sweep can start at
// once. With false the working system is unchanged.
bool CPMLHelper::UseKeptCornerCS(const std::vector<int>& faces, int vertexID)
{
    for (int face : faces) {
        const auto range = m_faceCSs.equal_range(face);
        for (auto it = range.first; it != range.second; ++it)
            if (IsCSOriginAtVertex(it->second, vertexID)) {
                m_pManager->SetWorkingCS(it->second, true, false, m_pDesignInstance);
                return true;
            }
    }
    return false;
}

// Fills the gap between two face layers by sweeping a side of faceA's layer. On a cube with top z
// = 1 as faceA and side x = 1 as faceB, the shared edge has x = 1 and z = 1. The layer above the
// top has a side face at x = 1 that touches this edge, and sweeping that face gives the block
// beside the edge. It fails if faceA got no layer.
bool CPMLHelper::CreateEdgePML(int faceA, int faceB, int edgeID)
{
    IGeometryManagerInstance* instance = Instance();
    // Without an instance this handle is empty and the method returns, so instance can be used
    // unchecked further down.
    EdgeHandle shared(instance ? instance->FindEdge(edgeID) : nullptr);
    if (!shared)
        return false;
    const std::vector<VertexHandle> ends = PmlVerticesOf(*shared);
    if (ends.empty())
        return false;
    // A kept system of either face with its origin at an end of the edge,
    // else a new one at its first end.
    bool chosen = false;
    // Both ends are tried before a new system is made; the assignment inside the condition is
    // intended.
    for (const VertexHandle& end : ends)
        if ((chosen = UseKeptCornerCS({faceA, faceB}, int(end->GetID()))))
            break;
    if (!chosen)
        CreateCornerFaceCS(faceA, PartOfFace(faceA), int(ends.front()->GetID()));

    const auto objectA = m_facePMLObjects.find(faceA);
    IBody* body = objectA == m_facePMLObjects.end() ? nullptr : instance->GetBody(objectA->second);
    FaceHandle modelFace(instance->FindFace(faceA));
    if (!body || !modelFace)
        return false;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    int object = id::invalidID;
    for (const FaceHandle& face : faces) {
        // The layer's face lying on the model face also carries the shared edge. It is parallel to
        // the model face, and this test keeps it from being swept in place of the side face.
        if (AreFacesParallel(*face, *modelFace))
            continue;
        std::vector<EdgeHandle> edges;
        face->GetEdgeHandles(edges);
        bool coincident = false;
        // The layer is a body of its own, so its edges are matched to the model's edge by position
        // and not by ID.
        for (const EdgeHandle& edge : edges)
            coincident = coincident || AreEdgesCoincident(*edge, *shared);
        if (coincident) {
            object = SweepFaceAlongNormal(int(face->GetID()));
            break;
        }
    }
    if (object == id::invalidID)
        return false;
    const auto objectB = m_facePMLObjects.find(faceB);
    PMLObjectInfo info;
    info.objectID = object;
    info.kind = PMLObjectInfo::kEdgeObject;
    info.firstFaceObjectID = objectA->second;
    // A faceB without a layer is recorded as 0; the edge object is made all the same.
    info.secondFaceObjectID = objectB == m_facePMLObjects.end() ? 0 : objectB->second;
    m_pmlObjects.push_back(info);
    // CreateCornerPML looks up the edge object by this pair of faces.
    m_edgePMLObjects[{faceA, faceB}] = object;
    return true;
}

// Closes the corner by sweeping an end face of the edge object between faceA and faceB: the one
// parallel to faceC that touches the vertex. In the cube example with faceC at y = 0, this is the
// end of the edge block at y = 0. Without an edge object for the first two faces there is nothing
// to grow from, and it returns false.
bool CPMLHelper::CreateCornerPML(int faceA, int faceB, int faceC, int vertexID)
{
    if (!UseKeptCornerCS({faceA, faceB, faceC}, vertexID))
        CreateCornerFaceCS(faceA, PartOfFace(faceA), vertexID);
    int edgeObject = id::invalidID;
    // The pair is accepted in either order, so the caller's order of the two faces does not
    // matter.
    for (const auto& [faces, object] : m_edgePMLObjects)
        if (faces == std::make_pair(faceA, faceB) || faces == std::make_pair(faceB, faceA)) {
            edgeObject = object;
            break;
        }
    IGeometryManagerInstance* instance = Instance();
    IBody* body = edgeObject == id::invalidID || !instance ? nullptr : instance->GetBody(edgeObject);
    VertexHandle vertex(instance ? instance->FindVertex(vertexID) : nullptr);
    FaceHandle modelFaceC(instance ? instance->FindFace(faceC) : nullptr);
    if (!body || !vertex || !modelFaceC)
        return false;
    const CPos3D corner = vertex->GetPosition();
    const double tol = Tolerance();
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        if (!AreFacesParallel(*face, *modelFaceC))
            continue;
        // Both ends of an edge block can be parallel to faceC, so a corner of the face must lie on
        // the vertex to tell them apart.
        for (const VertexHandle& v : PmlVerticesOf(*face)) {
            if (v->GetPosition().DistanceTo(corner) >= tol)
                continue;
            const int object = SweepFaceAlongNormal(int(face->GetID()));
            if (object != id::invalidID) {
                PMLObjectInfo info;
                info.objectID = object;
                info.kind = PMLObjectInfo::kCornerObject;
                m_pmlObjects.push_back(info);
                return true;
            }
            // The face touches the vertex but could not be swept; its other corners cannot change
            // that, so the search moves on to the next face.
            break;
        }
    }
    return false;
}

// Compares edge IDs, so the faces must share the same edge entity; edges that merely lie on top of
// each other do not count. The first match is returned, and edgeID is written only then.
bool CPMLHelper::FindSharedEdge(int faceA, int faceB, int& edgeID) const
{
    IGeometryManagerInstance* instance = Instance();
    FaceHandle a(instance ? instance->FindFace(faceA) : nullptr);
    FaceHandle b(instance ? instance->FindFace(faceB) : nullptr);
    if (!a || !b)
        return false;
    std::vector<EdgeHandle> edgesA;
    std::vector<EdgeHandle> edgesB;
    a->GetEdgeHandles(edgesA);
    b->GetEdgeHandles(edgesB);
    for (const EdgeHandle& ea : edgesA)
        for (const EdgeHandle& eb : edgesB)
            if (ea->GetID() == eb->GetID()) {
                edgeID = int(ea->GetID());
                return true;
            }
    return false;
}

// Returns the first vertex of faceA whose ID also occurs on both other faces. The vertexID stays
// untouched when there is none.
bool CPMLHelper::FindCommonVertex(int faceA, int faceB, int faceC, int& vertexID) const
{
    IGeometryManagerInstance* instance = Instance();
    FaceHandle a(instance ? instance->FindFace(faceA) : nullptr);
    FaceHandle b(instance ? instance->FindFace(faceB) : nullptr);
    FaceHandle c(instance ? instance->FindFace(faceC) : nullptr);
    if (!a || !b || !c)
        return false;
    const std::vector<VertexHandle> ofB = PmlVerticesOf(*b);
    const std::vector<VertexHandle> ofC = PmlVerticesOf(*c);
    auto has = [](const std::vector<VertexHandle>& list, id::ID id) {
        for (const VertexHandle& v : list)
            if (v->GetID() == id)
                return true;
        return false;
    };
    for (const VertexHandle& v : PmlVerticesOf(*a))
        if (has(ofB, v->GetID()) && has(ofC, v->GetID())) {
            vertexID = int(v->GetID());
            return true;
        }
    return false;
}

// Compares the normals at the middle of each face's parameter range and accepts both the same and
// the opposite direction, that is, a cosine near 1 or -1. A face that cannot be evaluated counts
// as not parallel: CreateEdgePML then goes on to test its edges, while CreateCornerPML passes it
// over.
bool CPMLHelper::AreFacesParallel(const IFace& a, const IFace& b) const
{
    CPos3D pa;
    CPos3D pb;
    CVec3D na;
    CVec3D nb;
    if (!a.GetPointAtParameters(0.5, 0.5, pa) || !b.GetPointAtParameters(0.5, 0.5, pb) ||
        !a.GetNormalAtPoint(pa, na) || !b.GetNormalAtPoint(pb, nb) || na.IsZero() || nb.IsZero())
        return false;
    const double d = na.Dot(nb) / (na.Length() * nb.Length());
    const double tol = Tolerance();
    return std::abs(d - 1) < tol || std::abs(d + 1) < tol;
}

// Compares end points only, in both directions, because two bodies may run the same edge opposite
// ways. An edge without exactly two vertices never matches.
bool CPMLHelper::AreEdgesCoincident(const IEdge& a, const IEdge& b) const
{
    const std::vector<VertexHandle> va = PmlVerticesOf(a);
    const std::vector<VertexHandle> vb = PmlVerticesOf(b);
    if (va.size() != 2 || vb.size() != 2)
        return false;
    const double tol = Tolerance();
    const CPos3D p0 = va[0]->GetPosition(), p1 = va[1]->GetPosition();
    const CPos3D q0 = vb[0]->GetPosition(), q1 = vb[1]->GetPosition();
    return (p0.DistanceTo(q0) < tol && p1.DistanceTo(q1) < tol) || (p0.DistanceTo(q1) < tol && p1.DistanceTo(q0) < tol);
}

// Answers false for a system that was not made from a face. Otherwise both the position type and
// the entity must match, since an ID alone does not say that the origin sits on a vertex.
bool CPMLHelper::IsCSOriginAtVertex(int csID, int vertexID) const
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    ICoordinateSystem* cs = geometry ? geometry->GetCoordinateSystem(csID) : nullptr;
    const auto* faceCS = cs ? dynamic_cast<const IFaceCSOperation*>(cs->GetOperationConst()) : nullptr;
    const CFaceCSParameters* parameters = faceCS ? faceCS->GetParameters() : nullptr;
    if (!parameters)
        return false;
    const CGeometryPosition origin = parameters->GetOriginPosition();
    return origin.IsAttachedToEntity() && origin.GetPositionType() == kPmlPositionOnVertex &&
           origin.GetEntityID() == vertexID;
}

// Gives an empty name when there is no geometry manager.
AString CPMLHelper::GetCoordinateSystemName(int csID) const
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    return geometry ? geometry->GetCoordinateSystemName(csID) : AString();
}

// Needs a planar face with four straight edges, of which exactly two are perpendicular to the
// first. Edges of 4 by 3 with the directions (4,0), (0,3), (-4,0), (0,-3) give the dot products 0,
// -16 and 0, so the count is 2. The direction in which an edge runs does not matter, because only
// a dot product near zero is counted.
bool CPMLHelper::IsRectangularFace(int faceID) const
{
    IGeometryManagerInstance* instance = Instance();
    FaceHandle face(instance ? instance->FindFace(faceID) : nullptr);
    if (!face || !face->IsPlanar())
        return false;
    std::vector<EdgeHandle> edges;
    face->GetEdgeHandles(edges);
    if (edges.size() != 4)
        return false;
    std::vector<CVec3D> directions;
    for (const EdgeHandle& edge : edges) {
        if (edge->GetKind() != IEdge::kStraight)
            return false;
        const std::vector<VertexHandle> ends = PmlVerticesOf(*edge);
        if (ends.size() != 2)
            return false;
        directions.push_back(ends[1]->GetPosition() - ends[0]->GetPosition());
    }
    const double tol = Tolerance();
    int perpendicular = 0;
    for (size_t i = 1; i < 4; ++i)
        if (std::abs(directions[0].Dot(directions[i])) < tol)
            ++perpendicular;
    return perpendicular == 2;
}
