// Faceting into CBasicBodyMesh: nodes on vertices, edges and faces tagged
// with their IDs, normals per face, edge parameters, one triangle run per face.
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "KernelTestSupport.h"
#include "geomkernel/BasicBodyMesh.h"
#include "halvane/Diagnostics.h"

namespace {

struct MeshCheck {
    std::set<id::ID> faceIDs, edgeIDs, vertexIDs;
    explicit MeshCheck(const IBody* body)
    {
        for (id::ID id : FaceIDs(body))
            faceIDs.insert(id);
        for (id::ID id : EdgeIDs(body))
            edgeIDs.insert(id);
        for (id::ID id : VertexIDs(body))
            vertexIDs.insert(id);
    }
    // Every node carries the ID of an entity of its own kind.
    void NodesAreTagged(const CBasicBodyMesh& mesh) const
    {
        for (const CBasicMeshNode* node : mesh.GetNodes()) {
            const std::set<id::ID>& ids = node->GetKind() == CBasicMeshNode::kOnFace   ? faceIDs
                                          : node->GetKind() == CBasicMeshNode::kOnEdge ? edgeIDs
                                                                                       : vertexIDs;
            EXPECT_TRUE(ids.count(node->GetEntityID())) << "kind " << node->GetKind() << " id " << node->GetEntityID();
        }
    }
};

// Each triangle turns its front (counter-clockwise) to the outward normal its
// nodes give for the face.
void TrianglesFaceOutwards(const CBasicBodyMesh& mesh)
{
    for (const auto& [faceID, triangles] : mesh.GetFaceTrianglesMap()) {
        for (const IMeshTriangle* t : triangles) {
            CPos3D a = t->GetNode(0)->GetPosition(), b = t->GetNode(1)->GetPosition(), c = t->GetNode(2)->GetPosition();
            CVec3D n = (b - a).Cross(c - a);
            CVec3D nodeNormal = t->GetNode(0)->GetNormal(faceID) + t->GetNode(1)->GetNormal(faceID) +
                                t->GetNode(2)->GetNormal(faceID);
            EXPECT_GT(n.Dot(nodeNormal), 0) << "face " << faceID;
        }
    }
}

} // namespace

using BodyFacetTest = KernelTest;

TEST_F(BodyFacetTest, UnitBoxGivesTwelveTrianglesInSixFaceRuns)
{
    BodyPtr box(kernel->MakeBlock(1, 1, 1, -1));
    StampIDs(box.get(), 1);
    AssertCapture asserts;
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh mesh;
    ASSERT_TRUE(box->Facet(&factory, &mesh, 0.0, 15.0));
    EXPECT_TRUE(asserts.Failures().empty());
    EXPECT_EQ(mesh.GetNumTriangles(), 12);
    ASSERT_EQ(mesh.GetFaceTrianglesMap().size(), 6u);
    for (const auto& [faceID, triangles] : mesh.GetFaceTrianglesMap())
        EXPECT_EQ(triangles.size(), 2u) << faceID;
    EXPECT_EQ(static_cast<int>(mesh.GetNodes().size()), mesh.GetNumGlobalNodes());
    EXPECT_EQ(mesh.GetNodes().size(), 8u) << "a box needs only its corners";
    MeshCheck(box.get()).NodesAreTagged(mesh);
    TrianglesFaceOutwards(mesh);

    // Each corner knows its three faces' normals and its parameter along its three edges.
    for (const CBasicMeshNode* node : mesh.GetNodes()) {
        const auto* corner = dynamic_cast<const CBasicMeshNodeOnVertex*>(node);
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->mFaceIDNormalMap.size(), 3u);
        EXPECT_EQ(corner->mEdgeIDTParMap.size(), 3u);
        for (const auto& [edgeID, t] : corner->mEdgeIDTParMap)
            EXPECT_TRUE(t == 0.0 || t == 1.0);
    }
}

TEST_F(BodyFacetTest, CurvedBodiesShareEdgeNodesBetweenTheirFaces)
{
    struct Case {
        const char* name;
        IBody* body;
    } cases[] = {{"cylinder", kernel->MakeCylinder(2, 1, -1)},
                 {"sphere", kernel->MakeSphere(1, -1)},
                 {"torus", kernel->MakeTorus(3, 1, -1)},
                 {"cone", kernel->MakeCone(2, 1, 0, -1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyPtr body(c.body);
        StampIDs(body.get(), 1);
        AssertCapture asserts;
        CBasicBodyMeshFactory factory;
        CBasicBodyMesh mesh;
        ASSERT_TRUE(body->Facet(&factory, &mesh, 0.0, 15.0));
        EXPECT_TRUE(asserts.Failures().empty()) << (asserts.Failures().empty() ? "" : asserts.Failures()[0].expression);
        EXPECT_GT(mesh.GetNumTriangles(), 20);
        EXPECT_EQ(static_cast<int>(mesh.GetFaceTrianglesMap().size()), body->GetNumFaces());
        MeshCheck(body.get()).NodesAreTagged(mesh);
        TrianglesFaceOutwards(mesh);
        // A closed mesh: every triangle side is shared by exactly two triangles.
        std::map<std::pair<const IMeshNode*, const IMeshNode*>, int> sides;
        for (const auto& [faceID, triangles] : mesh.GetFaceTrianglesMap())
            for (const IMeshTriangle* t : triangles)
                for (int i = 0; i < 3; ++i) {
                    const IMeshNode* a = t->GetNode(i);
                    const IMeshNode* b = t->GetNode((i + 1) % 3);
                    if (a == b)
                        continue; // a triangle collapsed at a pole
                    ++sides[{std::min(a, b), std::max(a, b)}];
                }
        for (const auto& [side, count] : sides)
            EXPECT_EQ(count, 2);
    }
}

TEST_F(BodyFacetTest, FinerTolerancesGiveMoreTriangles)
{
    BodyPtr cylinder(kernel->MakeCylinder(2, 1, -1));
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh coarse, fine;
    ASSERT_TRUE(cylinder->Facet(&factory, &coarse, 0.0, 30.0));
    ASSERT_TRUE(cylinder->Facet(&factory, &fine, 0.0005, 5.0));
    EXPECT_GT(fine.GetNumTriangles(), coarse.GetNumTriangles());
}

TEST_F(BodyFacetTest, WiresGiveNodesWithoutTrianglesAndEmptyBodiesNothing)
{
    BodyPtr wire(kernel->MakeRegularPolygon(1, 5, -1));
    StampIDs(wire.get(), 1);
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh mesh;
    ASSERT_TRUE(wire->Facet(&factory, &mesh, 0.0, 15.0));
    EXPECT_EQ(mesh.GetNumTriangles(), 0);
    EXPECT_EQ(mesh.GetNodes().size(), 5u);
    MeshCheck(wire.get()).NodesAreTagged(mesh);

    std::vector<EdgeHandle> edges;
    wire->GetEdgeHandles(edges);
    std::vector<CPos3D> points;
    ASSERT_TRUE(edges[0]->Facet(points, 0.0, 15.0));
    EXPECT_EQ(points.size(), 2u);
    ASSERT_TRUE(edges[0]->Tessellate(2, points, 15.0));
    EXPECT_EQ(points.size(), 2u);

    wire->DetachBody();
    CBasicBodyMesh empty;
    EXPECT_FALSE(wire->Facet(&factory, &empty, 0.0, 15.0));
    EXPECT_FALSE(wire->Facet(nullptr, &empty, 0.0, 15.0));
}

TEST_F(BodyFacetTest, IsolinesFollowCurvedFaces)
{
    BodyPtr cylinder(kernel->MakeCylinder(2, 1, -1));
    std::vector<FaceHandle> faces;
    cylinder->GetFaceHandles(faces);
    int curved = 0;
    for (auto& f : faces) {
        std::vector<std::vector<CPos3D>> lines;
        const int n = f->GetIsolines(2, 4, 0, lines, true);
        if (f->IsPlanar()) {
            EXPECT_EQ(n, 0);
            continue;
        }
        ++curved;
        EXPECT_EQ(n, 4);
        for (const auto& line : lines)
            for (const CPos3D& p : line)
                EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.0, 1e-9);
    }
    EXPECT_EQ(curved, 1);
}

TEST_F(BodyFacetTest, BodyWithoutIDsFacetsWithoutComplaint)
{
    // Before its identity numbers it, every face of a body has the same (no) ID.
    BodyPtr cylinder(kernel->MakeCylinder(2, 1, -1));
    AssertCapture asserts;
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh mesh;
    ASSERT_TRUE(cylinder->Facet(&factory, &mesh, 0.0, 15.0));
    EXPECT_TRUE(asserts.Failures().empty());
    ASSERT_EQ(mesh.GetFaceTrianglesMap().size(), 1u);
    EXPECT_EQ(mesh.GetFaceTrianglesMap().begin()->first, id::invalidID);
    EXPECT_GT(mesh.GetNumTriangles(), 20);
}

namespace {

using Corner = std::array<double, 3>;

Corner CornerOf(const CPos3D& p) { return {p.x(), p.y(), p.z()}; }

// The triangles of one body out of a conforming triangulation, each turned
// outward for that body (a face listed negated takes its triangles reversed).
std::vector<std::array<CPos3D, 3>> BodyTriangles(const ConformingTriangulation& r, const std::set<int>& faceIDs)
{
    std::vector<std::array<CPos3D, 3>> out;
    for (const ConformingTriangle& t : r.triangles) {
        auto ids = r.faceIdsOfKey.find(t.key);
        if (ids == r.faceIdsOfKey.end())
            continue;
        for (int id : ids->second) {
            if (!faceIDs.count(std::abs(id)))
                continue;
            if (id > 0)
                out.push_back({t.corners[0], t.corners[1], t.corners[2]});
            else
                out.push_back({t.corners[0], t.corners[2], t.corners[1]});
        }
    }
    return out;
}

// A closed, consistently turned surface: every directed edge once, and its
// reverse once (corners compared exactly: shared corners are equal positions).
bool ClosedAndOriented(const std::vector<std::array<CPos3D, 3>>& triangles)
{
    std::map<std::pair<Corner, Corner>, int> directed;
    for (const auto& t : triangles)
        for (int i = 0; i < 3; ++i)
            ++directed[{CornerOf(t[i]), CornerOf(t[(i + 1) % 3])}];
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    return true;
}

double EnclosedVolume(const std::vector<std::array<CPos3D, 3>>& triangles)
{
    double v = 0;
    for (const auto& t : triangles)
        v += (t[0] - CPos3D(0, 0, 0)).Dot((t[1] - CPos3D(0, 0, 0)).Cross(t[2] - CPos3D(0, 0, 0))) / 6.0;
    return v;
}

std::set<int> FaceIDSet(const IBody* body)
{
    std::set<int> ids;
    for (id::ID id : FaceIDs(body))
        ids.insert(id);
    return ids;
}

} // namespace

// A unit block and a 1 x 0.5 x 0.5 block touching the middle of its +x side:
// the contact is one piece listed for both blocks with opposite senses, the
// large side is split around it, and each block's triangles close up exactly.
TEST_F(BodyFacetTest, ConformingTriangulationSharesTheContactOfTouchingBlocks)
{
    BodyPtr big(kernel->MakeBlock(1, 1, 1, -1));
    BodyPtr small(kernel->MakeBlock(1, 0.5, 0.5, -1));
    ASSERT_TRUE(kernel->TransformBody(small.get(), CTransf3D::translate_transf(CVec3D(1, 0, 0)), -1));
    StampIDs(big.get(), 1);
    StampIDs(small.get(), 100);
    BodyPtr wire(kernel->MakeRectangle(1, 1, -1));
    const std::vector<int> before = TopologyCounts(big.get());

    ConformingTriangulation r;
    // The big block listed twice is triangulated once; the wire is left out.
    ASSERT_TRUE(kernel->GetConformingTriangulation({big.get(), small.get(), wire.get(), big.get()}, 0.01, 0, 1000, r));
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0], wire.get());
    EXPECT_EQ(TopologyCounts(big.get()), before);

    int shared = 0;
    for (const auto& [key, ids] : r.faceIdsOfKey) {
        EXPECT_GE(key, 1000);
        if (ids.size() < 2)
            continue;
        ++shared;
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_LT(ids[0] * ids[1], 0) << "the contact is outward for one block only";
        double area = 0;
        for (const ConformingTriangle& t : r.triangles)
            if (t.key == key) {
                for (const CPos3D& c : t.corners) {
                    EXPECT_NEAR(c.x(), 0.5, 1e-9);
                    EXPECT_LE(std::abs(c.y()), 0.25 + 1e-9);
                    EXPECT_LE(std::abs(c.z()), 0.25 + 1e-9);
                }
                area += 0.5 * (t.corners[1] - t.corners[0]).Cross(t.corners[2] - t.corners[0]).Length();
            }
        EXPECT_NEAR(area, 0.25, 1e-9);
    }
    EXPECT_EQ(shared, 1);

    const auto bigTriangles = BodyTriangles(r, FaceIDSet(big.get()));
    const auto smallTriangles = BodyTriangles(r, FaceIDSet(small.get()));
    EXPECT_TRUE(ClosedAndOriented(bigTriangles));
    EXPECT_TRUE(ClosedAndOriented(smallTriangles));
    EXPECT_NEAR(EnclosedVolume(bigTriangles), 1.0, 1e-9);
    EXPECT_NEAR(EnclosedVolume(smallTriangles), 0.25, 1e-9);
}

// Crossing bodies are cut along their intersection: a cylinder through a block
// closes up against the block's split faces; nothing to do gives nothing.
TEST_F(BodyFacetTest, ConformingTriangulationOfCrossingBodies)
{
    BodyPtr block(kernel->MakeBlock(2, 2, 1, -1));
    BodyPtr rod(kernel->MakeCylinder(3, 0.5, -1));
    StampIDs(block.get(), 1);
    StampIDs(rod.get(), 100);
    ConformingTriangulation r;
    ASSERT_TRUE(kernel->GetConformingTriangulation({block.get(), rod.get()}, 0.005, 10, 1, r));
    EXPECT_TRUE(r.skipped.empty());
    const auto blockTriangles = BodyTriangles(r, FaceIDSet(block.get()));
    const auto rodTriangles = BodyTriangles(r, FaceIDSet(rod.get()));
    EXPECT_TRUE(ClosedAndOriented(blockTriangles));
    EXPECT_TRUE(ClosedAndOriented(rodTriangles));
    EXPECT_NEAR(EnclosedVolume(blockTriangles), 4.0, 1e-9);
    EXPECT_NEAR(EnclosedVolume(rodTriangles), kPi * 0.25 * 3, 0.02);
    // The block's faces inside the rod and the rod's faces inside the block are
    // pieces of their own bodies only: no piece is shared.
    for (const auto& [key, ids] : r.faceIdsOfKey)
        EXPECT_EQ(ids.size(), 1u);

    ConformingTriangulation none;
    EXPECT_TRUE(kernel->GetConformingTriangulation({}, 0, 0, 1, none));
    EXPECT_TRUE(none.triangles.empty());

    // A body alone has nothing to be cut against: its own faces, closed.
    ConformingTriangulation alone;
    ASSERT_TRUE(kernel->GetConformingTriangulation({rod.get()}, 0.005, 10, 1, alone));
    const auto aloneTriangles = BodyTriangles(alone, FaceIDSet(rod.get()));
    EXPECT_EQ(alone.faceIdsOfKey.size(), 3u);
    EXPECT_TRUE(ClosedAndOriented(aloneTriangles));
    EXPECT_NEAR(EnclosedVolume(aloneTriangles), kPi * 0.25 * 3, 0.02);
}
