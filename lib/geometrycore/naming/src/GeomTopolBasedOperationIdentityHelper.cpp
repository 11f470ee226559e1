#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "brixel/IBody.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
constexpr double kVerifyTolerance = 1e-6;

bool Coincident(const CPos3D& a, const CPos3D& b, double tol)
{
    const CVec3D d = a - b;
    return d.x() * d.x() + d.y() * d.y() + d.z() * d.z() <= tol * tol;
}

// Vertex lists equal position by position, each pair within the larger of
// the tolerance and the two vertices' own tolerances.
bool VerticesAgree(const geomfuncs::TolerantVertexList& a, const geomfuncs::TolerantVertexList& b, double tol)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Coincident(a[i].first, b[i].first, std::max({tol, a[i].second, b[i].second})))
            return false;
    return true;
}

bool FacesAgree(const FaceGeometryTopology& stored, const FaceGeometryTopology& now, double tol)
{
    const double a1 = stored.geometry.area, a2 = now.geometry.area;
    return stored.topology == now.topology && std::fabs(a1 - a2) < 0.05 * (a1 + a2) &&
           Coincident(stored.geometry.uvMidPoint, now.geometry.uvMidPoint, tol) &&
           VerticesAgree(stored.geometry.vertices, now.geometry.vertices, tol);
}

bool EdgesAgree(const EdgeGeometryTopology& stored, const EdgeGeometryTopology& now, double tol)
{
    const CPos3D& unset = EdgeGeometryTopology::GetUnsetPoint();
    const bool midPoints = Coincident(stored.midPoint, now.midPoint, tol) || Coincident(stored.midPoint, unset, tol) ||
                           Coincident(now.midPoint, unset, tol);
    return stored.faceIDs == now.faceIDs && VerticesAgree(stored.vertices, now.vertices, tol) && midPoints;
}

template <class Handle>
std::vector<Handle> NewEntities(std::vector<Handle> all)
{
    std::vector<Handle> fresh;
    for (auto& h : all)
        if (h->GetID() == id::invalidID)
            fresh.push_back(h);
    return fresh;
}

void WriteSerialAndID(io::CBlock& block, int serial, int id)
{
    block.Add(L"NormalizedSerialNum", serial);
    block.Add(L"ID", id);
}

// The entry blocks of one list; an item that is not a block is passed over.
// Each entry reads its serial number and ID and then the rest through
// `readRest`, which answers the entry's status; an entry without serial
// number or ID, or whose rest reports any status, is skipped.
template <class Map, class ReadRest>
io::ReadError ReadList(const io::CBlock& parent, const AString& listName, Map& map, ReadRest readRest)
{
    map.clear();
    const io::CBlock* list = parent.FindBlock(listName);
    TAV_ASSERT_TEXT(list, "newEntitiesBlock");
    if (!list)
        return io::kKeyNotFound;
    io::CReadError status;
    for (const io::CBlock_item& item : *list) {
        const io::CBlock* entryBlock = item.GetIfBlock();
        if (!entryBlock) {
            TAV_ASSERT_TEXT(false, "entryBlock");
            continue;
        }
        io::CBlock entry = *entryBlock;
        int serial = -1, id = id::invalidID;
        const bool hasSerial = io::DoDataExchange(entry, true, L"NormalizedSerialNum", serial) == io::kNoError;
        const bool hasID = io::DoDataExchange(entry, true, L"ID", id) == io::kNoError;
        TAV_ASSERT_TEXT(hasSerial && hasID, "serialNum and ID");
        if (!hasSerial || !hasID)
            continue;
        typename Map::mapped_type value;
        value.id = id;
        const io::ReadError rest = readRest(entry, value);
        if (rest != io::kNoError) {
            status += rest;
            continue;
        }
        TAV_ASSERT_TEXT(map.find(serial) == map.end(), "serial number read once");
        map[serial] = value;
    }
    return status;
}
} // namespace

void GeomTopolBasedOperationIdentityHelper::Assign(const GeomTopolBasedOperationIdentityHelper& other)
{
    if (this == &other)
        return;
    m_newFaceIDs = other.m_newFaceIDs;
    m_newEdgeIDs = other.m_newEdgeIDs;
    m_newVertexIDs = other.m_newVertexIDs;
}

void GeomTopolBasedOperationIdentityHelper::RecordNewEntities(const IBody* body, int numNewFaces, long firstFaceID,
                                                              int numNewEdges, long firstEdgeID, int numNewVertices,
                                                              long firstVertexID)
{
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    m_newFaceIDs.clear();
    m_newEdgeIDs.clear();
    m_newVertexIDs.clear();

    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    int serial = 0;
    for (auto& f : NewEntities(std::move(faces))) {
        m_newFaceIDs[serial] = FaceEntry{static_cast<int>(firstFaceID + serial), FaceGeometryTopology(*f)};
        ++serial;
    }
    TAV_ASSERT_TEXT(static_cast<int>(m_newFaceIDs.size()) == numNewFaces, "m_newFaceIDs.size() == numNewFaces");

    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    serial = 0;
    for (auto& e : NewEntities(std::move(edges))) {
        m_newEdgeIDs[serial] = EdgeEntry{static_cast<int>(firstEdgeID + serial), EdgeGeometryTopology(*e)};
        ++serial;
    }
    TAV_ASSERT_TEXT(static_cast<int>(m_newEdgeIDs.size()) == numNewEdges, "m_newEdgeIDs.size() == numNewEdges");

    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    serial = 0;
    for (auto& v : NewEntities(std::move(vertices))) {
        m_newVertexIDs[serial] = VertexEntry{static_cast<int>(firstVertexID + serial), v->GetPosition()};
        ++serial;
    }
    TAV_ASSERT_TEXT(static_cast<int>(m_newVertexIDs.size()) == numNewVertices,
                    "m_newVertexIDs.size() == numNewVertices");
}

void GeomTopolBasedOperationIdentityHelper::StampNewIDs(IBody* body, int numNewFaces, int numNewEdges,
                                                        int numNewVertices, bool refresh)
{
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    // Faces first: the edges' refreshed descriptors then carry the face IDs.
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    int serial = 0;
    for (auto& f : NewEntities(std::move(faces))) {
        auto it = m_newFaceIDs.find(serial);
        TAV_ASSERT_TEXT(it != m_newFaceIDs.end(),
                        "m_newFaceIDs.find(currNewFaceNormalizedSerialNum) != m_newFaceIDs.end()");
        if (it != m_newFaceIDs.end()) {
            f->SetID(it->second.id);
            if (refresh)
                it->second.descriptor = FaceGeometryTopology(*f);
        }
        ++serial;
    }
    TAV_ASSERT_TEXT(serial == numNewFaces, "currNewFaceNormalizedSerialNum == numNewFaces");

    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    serial = 0;
    for (auto& e : NewEntities(std::move(edges))) {
        auto it = m_newEdgeIDs.find(serial);
        TAV_ASSERT_TEXT(it != m_newEdgeIDs.end(),
                        "m_newEdgeIDs.find(currNewEdgeNormalizedSerialNum) != m_newEdgeIDs.end()");
        if (it != m_newEdgeIDs.end()) {
            e->SetID(it->second.id);
            if (refresh)
                it->second.descriptor = EdgeGeometryTopology(*e);
        }
        ++serial;
    }
    TAV_ASSERT_TEXT(serial == numNewEdges, "currNewEdgeNormalizedSerialNum == numNewEdges");

    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    serial = 0;
    for (auto& v : NewEntities(std::move(vertices))) {
        auto it = m_newVertexIDs.find(serial);
        TAV_ASSERT_TEXT(it != m_newVertexIDs.end(),
                        "m_newVertexIDs.find(currNewVertexNormalizedSerialNum) != m_newVertexIDs.end()");
        if (it != m_newVertexIDs.end()) {
            v->SetID(it->second.id);
            if (refresh)
                it->second.position = v->GetPosition();
        }
        ++serial;
    }
    TAV_ASSERT_TEXT(serial == numNewVertices, "currNewVertexNormalizedSerialNum == numNewVertices");
}

void GeomTopolBasedOperationIdentityHelper::InitFromStartIDs(int numNewFaces, long firstFaceID, int numNewEdges,
                                                             long firstEdgeID, int numNewVertices, long firstVertexID)
{
    TAV_ASSERT_TEXT(m_newFaceIDs.empty(), "m_newFaceIDs.size() == 0");
    TAV_ASSERT_TEXT(m_newEdgeIDs.empty(), "m_newEdgeIDs.size() == 0");
    TAV_ASSERT_TEXT(m_newVertexIDs.empty(), "m_newVertexIDs.size() == 0");
    for (int k = 0; k < numNewFaces; ++k)
        m_newFaceIDs[k] = FaceEntry{static_cast<int>(firstFaceID + k), FaceGeometryTopology()};
    for (int k = 0; k < numNewEdges; ++k)
        m_newEdgeIDs[k] = EdgeEntry{static_cast<int>(firstEdgeID + k), EdgeGeometryTopology()};
    for (int k = 0; k < numNewVertices; ++k)
        m_newVertexIDs[k] = VertexEntry{static_cast<int>(firstVertexID + k), CPos3D(0.0, 0.0, 0.0)};
}

void GeomTopolBasedOperationIdentityHelper::MapStoredIDs(const ISolidraIDMap& map)
{
    for (auto& [serial, entry] : m_newFaceIDs)
        entry.id = map.MapFaceID(entry.id);
    for (auto& [serial, entry] : m_newEdgeIDs)
        entry.id = map.MapEdgeID(entry.id);
    for (auto& [serial, entry] : m_newVertexIDs)
        entry.id = map.MapVertexID(entry.id);
}

bool GeomTopolBasedOperationIdentityHelper::VerifyIDs(const CGeometryOperation* operation) const
{
    TAV_ASSERT_TEXT(operation, "oper");
    if (!operation)
        return false;
    CGeometryManager* mgr = operation->GetGeometryManager();
    CGeometryManagerInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    TAV_ASSERT_TEXT(main, "geomInstance");
    if (!main)
        return false;
    const IBody* body = main->LookupBody(operation->GetID());
    std::map<int, FaceHandle> faces;
    std::map<int, EdgeHandle> edges;
    std::map<int, VertexHandle> vertices;
    if (body) {
        std::vector<FaceHandle> f;
        body->GetFaceHandles(f);
        for (auto& h : f)
            faces.emplace(h->GetID(), h);
        std::vector<EdgeHandle> e;
        body->GetEdgeHandles(e);
        for (auto& h : e)
            edges.emplace(h->GetID(), h);
        std::vector<VertexHandle> v;
        body->GetVertexHandles(v);
        for (auto& h : v)
            vertices.emplace(h->GetID(), h);
    }
    std::set<int> seen;
    auto fresh = [&seen](int id) { return id != id::invalidID && seen.insert(id).second; };
    for (const auto& [serial, entry] : m_newFaceIDs) {
        if (!fresh(entry.id))
            return false;
        auto it = faces.find(entry.id);
        if (it != faces.end() && !FacesAgree(entry.descriptor, FaceGeometryTopology(*it->second), kVerifyTolerance))
            return false;
    }
    for (const auto& [serial, entry] : m_newEdgeIDs) {
        if (!fresh(entry.id))
            return false;
        auto it = edges.find(entry.id);
        if (it != edges.end() && !EdgesAgree(entry.descriptor, EdgeGeometryTopology(*it->second), kVerifyTolerance))
            return false;
    }
    for (const auto& [serial, entry] : m_newVertexIDs) {
        if (!fresh(entry.id))
            return false;
        auto it = vertices.find(entry.id);
        if (it != vertices.end() && !Coincident(it->second->GetPosition(), entry.position, kVerifyTolerance))
            return false;
    }
    return true;
}

void GeomTopolBasedOperationIdentityHelper::ReapplyToNewBody(IBody* body, INativeKernel* kernel)
{
    // Entities are not matched by their descriptors yet: every kind keeps its
    // entries, which the following stamping gives out by serial number.
}

bool GeomTopolBasedOperationIdentityHelper::Translate(const OperationIdentityTranslationHelper& legacy, IBody* body,
                                                      INativeKernel* kernel)
{
    const auto* own = dynamic_cast<const GeomTopolBasedOperationIdentityHelper*>(&legacy);
    TAV_ASSERT_TEXT(own, "geomTopolBasedOperIDLegacyHelper");
    // Records of older models are not matched to the new body yet.
    return false;
}

bool GeomTopolBasedOperationIdentityHelper::Write(io::CBlock& block) const
{
    io::CBlock& faces = block.AddBlock(L"NewFaces");
    for (const auto& [serial, entry] : m_newFaceIDs) {
        io::CBlock& face = faces.AddBlock(L"Face");
        WriteSerialAndID(face, serial, entry.id);
        entry.descriptor.Write(face.AddBlock(L"FaceGeomTopol"));
    }
    io::CBlock& edges = block.AddBlock(L"NewEdges");
    for (const auto& [serial, entry] : m_newEdgeIDs) {
        io::CBlock& edge = edges.AddBlock(L"Edge");
        WriteSerialAndID(edge, serial, entry.id);
        entry.descriptor.Write(edge);
    }
    io::CBlock& vertices = block.AddBlock(L"NewVertices");
    for (const auto& [serial, entry] : m_newVertexIDs) {
        io::CBlock& vertex = vertices.AddBlock(L"Vertex");
        WriteSerialAndID(vertex, serial, entry.id);
        io::CBlock_func& pos = vertex.AddFunction(L"VtPos");
        pos.AddUnnamed(entry.position.x());
        pos.AddUnnamed(entry.position.y());
        pos.AddUnnamed(entry.position.z());
    }
    return true;
}

io::ReadError GeomTopolBasedOperationIdentityHelper::Read(const io::CBlock& block)
{
    io::CReadError status;
    status += ReadList(block, L"NewFaces", m_newFaceIDs, [](io::CBlock& entry, FaceEntry& value) {
        const io::CBlock* descriptor = entry.FindBlock(L"FaceGeomTopol");
        TAV_ASSERT_TEXT(descriptor, "FaceGeomTopol");
        return descriptor ? value.descriptor.Read(*descriptor) : io::kKeyNotFound;
    });
    status += ReadList(block, L"NewEdges", m_newEdgeIDs,
                       [](io::CBlock& entry, EdgeEntry& value) { return value.descriptor.Read(entry); });
    status += ReadList(block, L"NewVertices", m_newVertexIDs, [](io::CBlock& entry, VertexEntry& value) {
        if (const io::CBlock_func* pos = entry.FindFunction(L"VtPos")) {
            double xyz[3] = {0.0, 0.0, 0.0};
            for (size_t i = 0; i < 3; ++i)
                if (!pos->QueryUnamedValue(i, xyz[i]))
                    return io::kPartlyRead;
            value.position = CPos3D(xyz[0], xyz[1], xyz[2]);
            return io::kNoError;
        }
        // Older form: one key per coordinate.
        double xyz[3] = {0.0, 0.0, 0.0};
        const wchar_t* keys[3] = {L"VertexPosX", L"VertexPosY", L"VertexPosZ"};
        io::CReadError pos;
        for (size_t i = 0; i < 3; ++i)
            pos += io::DoDataExchange(entry, true, keys[i], xyz[i]);
        value.position = CPos3D(xyz[0], xyz[1], xyz[2]);
        return pos.GetError();
    });
    return status;
}
