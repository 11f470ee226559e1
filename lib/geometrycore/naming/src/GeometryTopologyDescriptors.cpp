#include "geometrycore/GeometryTopologyDescriptors.h"

#include <vector>

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

namespace {
void AddVertices(const std::vector<VertexHandle>& handles, geomfuncs::TolerantVertexList& vertices)
{
    for (const auto& v : handles)
        vertices.emplace_back(v->GetPosition(), v->GetTolerance());
}

void WritePoint(io::CBlock& block, const AString& key, const CPos3D& point)
{
    io::CBlock_func& func = block.AddFunction(key);
    func.AddUnnamed(point.x());
    func.AddUnnamed(point.y());
    func.AddUnnamed(point.z());
}

// The three arguments of the function as a point; kKeyNotFound without the
// function, kPartlyRead when an argument does not read.
io::ReadError ReadPoint(const io::CBlock& block, const AString& key, CPos3D& point)
{
    const io::CBlock_func* func = block.FindFunction(key);
    if (!func)
        return io::kKeyNotFound;
    double xyz[3] = {0.0, 0.0, 0.0};
    io::ReadError status = io::kNoError;
    for (size_t i = 0; i < 3; ++i) {
        const bool found = func->QueryUnamedValue(i, xyz[i]);
        TAV_ASSERT_TEXT(found, "func->Found()");
        if (!found)
            status = io::kPartlyRead;
    }
    point = CPos3D(xyz[0], xyz[1], xyz[2]);
    return status;
}
} // namespace

// ---- faces ----

FaceGeometryTopology::FaceGeometryTopology(const IFace& face)
{
    std::vector<std::vector<IEditableEdge*>> outer, inner;
    face.GetLoops(outer, inner);
    topology.numLoops = static_cast<int>(outer.size() + inner.size());
    for (auto* loops : {&outer, &inner})
        for (auto& loop : *loops)
            for (IEditableEdge* e : loop) {
                ++topology.numCoedges;
                e->Release();
            }
    std::vector<EdgeHandle> edges;
    topology.numEdges = face.GetEdgeHandles(edges);
    std::vector<VertexHandle> vertices;
    topology.numVertices = face.GetVertexHandles(vertices);

    geometry.area = face.GetArea();
    const bool foundUVMid = face.GetPointAtParameters(0.5, 0.5, geometry.uvMidPoint);
    TAV_ASSERT_TEXT(foundUVMid, "foundUVMid");
    AddVertices(vertices, geometry.vertices);
}

void FaceGeometryTopology::Write(io::CBlock& block) const
{
    io::CBlock_func& counts = block.AddFunction(L"FaceTopol");
    counts.AddUnnamed(topology.numLoops);
    counts.AddUnnamed(topology.numEdges);
    counts.AddUnnamed(topology.numCoedges);
    counts.AddUnnamed(topology.numVertices);
    io::CBlock& geom = block.AddBlock(L"FaceGeometry");
    geom.Add(L"Area", geometry.area);
    WritePoint(geom, L"FcUVMid", geometry.uvMidPoint);
    geomfuncs::WriteTolerantVertices(geometry.vertices, geom.AddBlock(L"FcTolVts"));
}

io::ReadError FaceGeometryTopology::Read(const io::CBlock& block)
{
    io::CReadError status;
    *this = FaceGeometryTopology();
    io::CBlock own = block;
    const io::CBlock* countsBlock = own.FindBlock(L"FaceTopology");
    io::CBlock counts = countsBlock ? *countsBlock : own;
    int* fields[4] = {&topology.numLoops, &topology.numEdges, &topology.numCoedges, &topology.numVertices};
    if (const io::CBlock_func* func = counts.FindFunction(L"FaceTopol")) {
        for (size_t i = 0; i < 4; ++i) {
            const bool found = func->QueryUnamedValue(i, *fields[i]);
            TAV_ASSERT_TEXT(found, "func->Found()");
            if (!found)
                status += io::kPartlyRead;
        }
    } else {
        const wchar_t* keys[4] = {L"NumLoops", L"NumEdges", L"NumCoedges", L"NumVertices"};
        for (size_t i = 0; i < 4; ++i)
            status += io::DoDataExchange(counts, true, keys[i], *fields[i]);
    }

    const io::CBlock* geomBlock = own.FindBlock(L"FaceGeometry");
    TAV_ASSERT_TEXT(geomBlock, "faceGeomBlock");
    if (!geomBlock)
        return status += io::kPartlyRead;
    io::CBlock geom = *geomBlock;
    status += io::DoDataExchange(geom, true, L"Area", geometry.area);
    status += ReadPoint(geom, L"FcUVMid", geometry.uvMidPoint);
    if (const io::CBlock* vertices = geom.FindBlock(L"FcTolVts"))
        status += geomfuncs::ReadTolerantVertices(*vertices, geometry.vertices);
    return status;
}

// ---- edges ----

EdgeGeometryTopology::EdgeGeometryTopology(const IEdge& edge)
{
    std::vector<IEditableFace*> faces;
    edge.GetFaces(faces);
    for (IEditableFace* f : faces) {
        faceIDs.insert(f->GetID());
        f->Release();
    }
    std::vector<IEditableVertex*> raw;
    edge.GetVertices(raw);
    std::vector<VertexHandle> vertexHandles;
    for (IEditableVertex* v : raw)
        vertexHandles.emplace_back(v);
    TAV_ASSERT_TEXT(!vertexHandles.empty(), "foundVerts");
    AddVertices(vertexHandles, vertices);
    if (!edge.GetPointAtParameter(0.5, midPoint))
        midPoint = GetUnsetPoint();
}

const CPos3D& EdgeGeometryTopology::GetUnsetPoint()
{
    static const CPos3D unset(1e308, 1e308, 1e308);
    return unset;
}

void EdgeGeometryTopology::Write(io::CBlock& block) const
{
    io::CBlock_func& faces = block.AddFunction(L"EdgeFaces");
    for (int id : faceIDs)
        faces.AddUnnamed(id);
    geomfuncs::WriteTolerantVertices(vertices, block.AddBlock(L"EdTolVts"));
    WritePoint(block, L"EdgeMidPoint", midPoint);
}

io::ReadError EdgeGeometryTopology::Read(const io::CBlock& block)
{
    io::CReadError status;
    *this = EdgeGeometryTopology();
    if (const io::CBlock_func* faces = block.FindFunction(L"EdgeFaces")) {
        for (size_t i = 0; i < faces->UnnamedCount(); ++i) {
            int id = id::invalidID;
            if (faces->QueryUnamedValue(i, id))
                faceIDs.insert(id);
            else
                status += io::kPartlyRead;
        }
    } else {
        status += io::kKeyNotFound;
    }
    if (const io::CBlock* tolVts = block.FindBlock(L"EdTolVts"))
        status += geomfuncs::ReadTolerantVertices(*tolVts, vertices);
    if (ReadPoint(block, L"EdgeMidPoint", midPoint) != io::kNoError)
        midPoint = GetUnsetPoint();
    return status;
}
