/*
 * Describes faces and edges by counts, areas, mid points and toleranced vertices, so that two of
 * them can be compared when their IDs say nothing, and stores these descriptions in data blocks. A
 * face descriptor pairs topology counts with geometry, and the geometry is compared only once the
 * counts agree. An edge descriptor also holds the IDs of its adjacent faces, taken from a
 * FaceIDTranslation if one is given, so that translation has to be filled before the edge
 * descriptors are built. Reading resets the descriptor first, accepts older layouts for faces and
 * gathers problems in a status instead of stopping at the first.
 */
#include "geometrycore/GeometryTopologyDescriptors.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geometrycore/TolerantPointIndex.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

namespace {
void AddVertices(const std::vector<VertexHandle>& handles, geomfuncs::TolerantVertexList& vertices)
{
    // Keeps the order of the handles, which MatchesOrdered relies on when it compares vertices
    // pairwise.
    for (const auto& v : handles)
        vertices.emplace_back(v->GetPosition(), v->GetTolerance());
}

void WritePoint(io::CBlock& block, const AString& key, const CPos3D& point)
{
    // The coordinates are unnamed arguments, so their order x, y, z is the format; ReadPoint
    // fetches them by index.
    io::CBlock_func& func = block.AddFunction(key);
    func.AddUnnamed(geomfuncs::StoredMeasure(point.x()));
    func.AddUnnamed(geomfuncs::StoredMeasure(point.y()));
    func.AddUnnamed(geomfuncs::StoredMeasure(point.z()));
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
    // The point is assigned even if an argument was missing and kPartlyRead is returned; only
    // kKeyNotFound leaves the caller's point as it was.
    point = CPos3D(xyz[0], xyz[1], xyz[2]);
    return status;
}

// Older form of a face's vertices: one sub-block per vertex with the keys
// "VertexPosX", "VertexPosY", "VertexPosZ" and "VertexTol".
io::ReadError ReadOlderVertices(const io::CBlock& block, geomfuncs::TolerantVertexList& vertices)
{
    io::CReadError status;
    for (const io::CBlock_item& item : block) {
        const io::CBlock* vertexBlock = item.GetIfBlock();
        if (!vertexBlock) {
            TAV_ASSERT_TEXT(false, "0");
            continue;
        }
        // The exchange functions get a copy they may work on, as the item gives only a const
        // block; `true` selects reading.
        io::CBlock vertex = *vertexBlock;
        CPos3D position;
        double tolerance = 0.0;
        status += geomfuncs::ExchangePosition(vertex, true, position, L"VertexPosX", L"VertexPosY", L"VertexPosZ");
        status += io::DoDataExchange(vertex, true, L"VertexTol", tolerance);
        // Appended even if keys were missing, so the list keeps one vertex per sub-block and the
        // status tells of the gap.
        vertices.emplace_back(position, tolerance);
    }
    return status;
}

bool VerticesCoincide(const geomfuncs::TolerantVertex& a, const geomfuncs::TolerantVertex& b, double tol,
                      double factor)
{
    // The largest of the three tolerances counts, then the factor. With tol 1e-6, vertex
    // tolerances 1e-4 and 1e-3 and factor 2 the reach is 2e-3.
    return ArePointsCoincident(a.first, b.first, factor * std::max({tol, a.second, b.second}));
}
} // namespace

// ---- face-ID translation ----

void FaceIDTranslation::Add(const IFace& face, int id)
{
    // Holds a duplicate of its own, so the entry does not depend on how long the caller keeps the
    // face.
    m_entries.emplace_back(FaceHandle(face.Duplicate()), id);
}

// A linear search by IsSameFace, so two objects for the same face get the same ID. If a face was
// added twice, the first entry wins; a face not added answers with its own ID.
int FaceIDTranslation::IDOf(const IFace& face) const
{
    for (const auto& [f, id] : m_entries)
        if (f->IsSameFace(&face))
            return id;
    return face.GetID();
}

// ---- faces ----

FaceTopology FaceTopology::Of(const IFace& face)
{
    FaceTopology counts;
    std::vector<std::vector<IEditableEdge*>> outer, inner;
    face.GetLoops(outer, inner);
    counts.numLoops = static_cast<int>(outer.size() + inner.size());
    for (auto* loops : {&outer, &inner})
        for (auto& loop : *loops)
            for (IEditableEdge* e : loop) {
                // Counted per appearance in a loop: an edge that the loops list twice adds two
                // coedges.
                ++counts.numCoedges;
                // GetLoops hands out references that have to be given back, here right after
                // counting.
                e->Release();
            }
    std::vector<EdgeHandle> edges;
    counts.numEdges = face.GetEdgeHandles(edges);
    std::vector<VertexHandle> vertices;
    counts.numVertices = face.GetVertexHandles(vertices);
    return counts;
}

FaceGeometry FaceGeometry::Of(const IFace& face)
{
    FaceGeometry geometry;
    geometry.area = face.GetArea();
    // The point at parameters (0.5, 0.5), not the centroid. It moves when the face's parameter
    // range changes, which is why the looser comparisons do not rely on it alone.
    const bool foundUVMid = face.GetPointAtParameters(0.5, 0.5, geometry.uvMidPoint);
    TAV_ASSERT_TEXT(foundUVMid, "foundUVMid");
    std::vector<VertexHandle> vertices;
    face.GetVertexHandles(vertices);
    AddVertices(vertices, geometry.vertices);
    return geometry;
}

bool FaceGeometry::AreaAlike(const FaceGeometry& other) const
{
    // The difference is measured against the sum, so the test is symmetric and free of scale.
    // Areas 100 and 110 are alike (10 < 10.5), 100 and 111 are not (11 > 10.55). As the comparison
    // is strict, two zero areas are not alike.
    return std::fabs(area - other.area) < 0.05 * (area + other.area);
}

// Two passes: a tolerant index settles most lookups quickly, then the vertices left over are
// compared one by one. Order plays no part, but both lists must have the same length.
bool FaceGeometry::VerticesMatch(const geomfuncs::TolerantVertexList& other, double tol, double factor) const
{
    TAV_ASSERT_TEXT(vertices.size() == other.size(), "m_vertices.size() == otherVerts.size()");
    if (vertices.size() != other.size())
        return false;
    TolerantPointIndex<size_t> index(tol, factor);
    // The payload is the position in `other`, which lets the first pass mark entries as used.
    for (size_t j = 0; j < other.size(); ++j)
        index.Insert(other[j].first, other[j].second, j);
    std::vector<bool> matched(vertices.size(), false), used(other.size(), false);
    for (size_t i = 0; i < vertices.size(); ++i)
        for (const size_t* j : index.Find(vertices[i].first, vertices[i].second)) {
            matched[i] = true;
            used[*j] = true;
        }
    // A vertex not found by position may still coincide with a vertex of the
    // other within the larger of the two vertices' tolerances.
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (matched[i])
            continue;
        bool found = false;
        // Only entries that the first pass did not hit are offered here, so `used` has to be
        // complete before this loop starts.
        for (size_t j = 0; j < other.size() && !found; ++j)
            found = !used[j] && VerticesCoincide(vertices[i], other[j], tol, factor);
        if (!found)
            return false;
    }
    return true;
}

bool FaceGeometry::Equals(const FaceGeometry& other, double tol, double factor) const
{
    // All three tests must hold, whereas in Matches and MatchesWithoutFace a coinciding mid point
    // makes the vertex comparison unnecessary.
    return AreaAlike(other) && ArePointsCoincident(uvMidPoint, other.uvMidPoint, tol * factor) &&
           VerticesMatch(other.vertices, tol, factor);
}

// Runs from the cheapest test to the costliest. `face` must be the live face that this geometry
// describes, as the other's mid point is located on it.
bool FaceGeometry::Matches(const IFace& face, const FaceGeometry& other, double tol, double factor) const
{
    if (!AreaAlike(other))
        return false;
    if (ArePointsCoincident(uvMidPoint, other.uvMidPoint, tol * factor))
        return true;
    // The other's mid point inside this face: the same face, grown or shrunk.
    if (face.ClassifyPoint(other.uvMidPoint) == IFace::kInside)
        return true;
    // Not even on this face's surface: another face.
    double u = 0.0, v = 0.0;
    CPos3D onSurface;
    // Getting parameters for the point does not yet show that it lies on the surface, so they are
    // evaluated back and the result is compared with the point. The reach is at least 1e-6: tol
    // 1e-8 with factor 10 would give only 1e-7.
    if (!face.GetParametersAtPoint(other.uvMidPoint, u, v) || !face.GetPointAtParameters(u, v, onSurface) ||
        !ArePointsCoincident(onSurface, other.uvMidPoint, std::max(tol * factor, 1e-6)))
        return false;
    // The mid point is on the surface but not inside the face, so the vertices decide.
    return VerticesMatch(other.vertices, tol, factor);
}

// For descriptors whose face is not at hand. Without the inside and on-surface tests, a mid point
// that has moved leaves the decision to the vertices.
bool FaceGeometry::MatchesWithoutFace(const FaceGeometry& other, double tol, double factor) const
{
    if (!AreaAlike(other))
        return false;
    if (ArePointsCoincident(uvMidPoint, other.uvMidPoint, tol * factor))
        return true;
    return VerticesMatch(other.vertices, tol, factor);
}

FaceGeometryTopology::FaceGeometryTopology(const IFace& face)
    : topology(FaceTopology::Of(face)), geometry(FaceGeometry::Of(face))
{
}

bool FaceGeometryTopology::Equals(const FaceGeometryTopology& other, double tol, double factor) const
{
    return topology.Equals(other.topology) && geometry.Equals(other.geometry, tol, factor);
}

bool FaceGeometryTopology::Matches(const IFace& face, const FaceGeometryTopology& other, double tol,
                                   double factor) const
{
    return topology.Equals(other.topology) && geometry.Matches(face, other.geometry, tol, factor);
}

bool FaceGeometryTopology::MatchesWithoutFace(const FaceGeometryTopology& other, double tol, double factor) const
{
    return topology.Equals(other.topology) && geometry.MatchesWithoutFace(other.geometry, tol, factor);
}

// False for a face without vertices; `vertex` is then left unchanged.
bool FaceGeometryTopology::GetFirstVertex(geomfuncs::TolerantVertex& vertex) const
{
    if (geometry.vertices.empty())
        return false;
    vertex = geometry.vertices.front();
    return true;
}

void FaceGeometryTopology::Write(io::CBlock& block) const
{
    // Read fetches these counts by index, so the order loops, edges, coedges, vertices must stay
    // the same as in its `fields` array.
    io::CBlock_func& counts = block.AddFunction(L"FaceTopol");
    counts.AddUnnamed(topology.numLoops);
    counts.AddUnnamed(topology.numEdges);
    counts.AddUnnamed(topology.numCoedges);
    counts.AddUnnamed(topology.numVertices);
    io::CBlock& geom = block.AddBlock(L"FaceGeometry");
    geom.Add(L"Area", geomfuncs::StoredMeasure(geometry.area));
    WritePoint(geom, L"FcUVMid", geometry.uvMidPoint);
    geomfuncs::WriteTolerantVertices(geometry.vertices, geom.AddBlock(L"FcTolVts"));
}

io::ReadError FaceGeometryTopology::Read(const io::CBlock& block)
{
    io::CReadError status;
    *this = FaceGeometryTopology();
    io::CBlock own = block;
    const io::CBlock* countsBlock = own.FindBlock(L"FaceTopology");
    // The counts may sit in a sub-block of their own or directly in the block, and in either place
    // as one function or as four named keys.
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
    // The counts read so far are kept; the geometry stays at its defaults.
    if (!geomBlock)
        return status += io::kPartlyRead;
    io::CBlock geom = *geomBlock;
    status += io::DoDataExchange(geom, true, L"Area", geometry.area);
    // Only a missing function leads to the three older keys. A function that is there but
    // incomplete does not.
    if (ReadPoint(geom, L"FcUVMid", geometry.uvMidPoint) == io::kKeyNotFound)
        status += geomfuncs::ExchangePosition(geom, true, geometry.uvMidPoint, L"FaceUVMidX", L"FaceUVMidY",
                                              L"FaceUVMidZ");
    if (const io::CBlock* vertices = geom.FindBlock(L"FcTolVts")) {
        status += geomfuncs::ReadTolerantVertices(*vertices, geometry.vertices);
    } else if (const io::CBlock* older = geom.FindBlock(L"FaceVerticesWithTols")) {
        status += ReadOlderVertices(*older, geometry.vertices);
    } else {
        TAV_ASSERT_TEXT(false, "faceVertsBlock");
    }
    return status;
}

// ---- edges ----

EdgeGeometryTopology::EdgeGeometryTopology(const IEdge& edge, const FaceIDTranslation* translation)
{
    std::vector<IEditableFace*> faces;
    edge.GetFaces(faces);
    for (IEditableFace* f : faces) {
        // With a translation the edge refers to its faces by their mapped IDs, which makes it
        // comparable with edges recorded under those IDs. Without one the faces' current IDs are
        // taken.
        const int faceID = translation ? translation->IDOf(*f) : f->GetID();
        TAV_ASSERT_TEXT(!translation || faceID != id::invalidID, "faceID != id::invalidID");
        faceIDs.insert(faceID);
        // Released only after the ID lookup, which still needs the face.
        f->Release();
    }
    std::vector<IEditableVertex*> raw;
    const bool foundVerts = edge.GetVertices(raw) > 0;
    TAV_ASSERT_TEXT(foundVerts, "foundVerts");
    std::vector<VertexHandle> vertexHandles;
    // The handles take over the vertex pointers, so no Release follows here as it does for the
    // faces.
    for (IEditableVertex* v : raw)
        vertexHandles.emplace_back(v);
    AddVertices(vertexHandles, vertices);
    // An edge without a mid point gets the marker value, which MidPointsAlike accepts against any
    // other point.
    if (!edge.GetPointAtParameter(0.5, midPoint))
        midPoint = GetUnsetPoint();
}

// A marker near the upper limit of double, far beyond real coordinates. Being static, it can be
// returned by reference.
const CPos3D& EdgeGeometryTopology::GetUnsetPoint()
{
    static const CPos3D unset(1e308, 1e308, 1e308);
    return unset;
}

// An unset mid point on either side, or a null edge, counts as alike, so the caller's face and
// vertex tests then decide alone. Otherwise the other's mid point has to lie on this edge: for a
// straight edge from 0 to 10 with mid point 5, another's mid point at 4 is its own closest point
// and passes.
bool EdgeGeometryTopology::MidPointsAlike(const IEdge* edge, const EdgeGeometryTopology& other, double tol) const
{
    const CPos3D& unset = GetUnsetPoint();
    if (ArePointsCoincident(midPoint, other.midPoint, tol) || ArePointsCoincident(midPoint, unset, tol) ||
        ArePointsCoincident(other.midPoint, unset, tol) || !edge)
        return true;
    CPos3D closest;
    return edge->GetClosestPoint(other.midPoint, closest) && ArePointsCoincident(closest, other.midPoint, tol);
}

bool EdgeGeometryTopology::Matches(const IEdge* edge, const EdgeGeometryTopology& other, double tol,
                                   double factor) const
{
    if (faceIDs != other.faceIDs || vertices.size() != other.vertices.size())
        return false;
    // Each vertex here needs some partner in the other list, in any order; a partner is not used
    // up, so two vertices close together may share one.
    for (const auto& mine : vertices) {
        const bool found = std::any_of(other.vertices.begin(), other.vertices.end(), [&](const auto& theirs) {
            return VerticesCoincide(mine, theirs, tol, factor);
        });
        if (!found)
            return false;
    }
    // The factor widens only the vertex test; mid points are compared with the plain tolerance.
    return MidPointsAlike(edge, other, tol);
}

// Compares the vertices pair by pair, so an edge with its ends swapped fails here but can pass
// Matches.
bool EdgeGeometryTopology::MatchesOrdered(const IEdge* edge, const EdgeGeometryTopology& other, double tol,
                                          double factor, bool fixedTolerance) const
{
    if (faceIDs != other.faceIDs || vertices.size() != other.vertices.size())
        return false;
    for (size_t k = 0; k < vertices.size(); ++k) {
        // With fixedTolerance the vertices' own tolerances are ignored: for tol 1e-6 and a vertex
        // tolerance of 1e-3 the reach is factor * 1e-6 instead of factor * 1e-3.
        const double t =
            fixedTolerance ? tol : std::max({tol, vertices[k].second, other.vertices[k].second});
        if (!ArePointsCoincident(vertices[k].first, other.vertices[k].first, factor * t))
            return false;
    }
    return MidPointsAlike(edge, other, tol);
}

void EdgeGeometryTopology::Write(io::CBlock& block) const
{
    io::CBlock_func& faces = block.AddFunction(L"EdgeFaces");
    // One unnamed argument per face, so their number varies; Read goes by UnnamedCount.
    for (int id : faceIDs)
        faces.AddUnnamed(id);
    geomfuncs::WriteTolerantVertices(vertices, block.AddBlock(L"EdTolVts"));
    WritePoint(block, L"EdgeMidPoint", midPoint);
}

io::ReadError EdgeGeometryTopology::Read(const io::CBlock& block)
{
    io::CReadError status;
    *this = EdgeGeometryTopology();
    // A function without arguments is valid and gives an edge without faces; only a missing
    // function is reported as kKeyNotFound.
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
    // A missing or incomplete mid point becomes the unset marker, so later comparisons pass over
    // it instead of testing against a half-read point. The status does not record this.
    if (ReadPoint(block, L"EdgeMidPoint", midPoint) != io::kNoError)
        midPoint = GetUnsetPoint();
    return status;
}
