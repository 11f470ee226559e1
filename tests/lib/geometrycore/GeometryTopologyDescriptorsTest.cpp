// Descriptors of faces and edges on real kernel bodies, their tolerant
// comparisons and their stored forms, and the point index that files points
// by tolerant position.
#include <string>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryTopologyDescriptors.h"
#include "geometrycore/TolerantPointIndex.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"

namespace {
std::vector<int> Found(const TolerantPointIndex<int>& index, const CPos3D& p, double tol = 0.0)
{
    std::vector<int> values;
    for (const int* v : index.Find(p, tol))
        values.push_back(*v);
    return values;
}

// Written, read back and written again: both texts equal.
template <class Descriptor>
void ExpectRoundTrip(const Descriptor& descriptor)
{
    io::CBlock first(L"Descriptor");
    descriptor.Write(first);
    io::CBlock parsed;
    AString error;
    ASSERT_TRUE(io::BlockFromText(io::BlockToText(first), parsed, error)) << error.ToUtf8();
    Descriptor read;
    EXPECT_EQ(read.Read(parsed), io::kNoError);
    io::CBlock second(L"Descriptor");
    read.Write(second);
    EXPECT_EQ(io::BlockToText(second), io::BlockToText(first));
}
} // namespace

// Tolerant coincidence is not transitive: a chain of points each within
// tolerance of the next must still be found from every point, which a map
// ordered by a tolerant comparison cannot do.
TEST(TolerantPointIndexTest, FindsEveryPointWithinToleranceInInsertionOrder)
{
    TolerantPointIndex<int> index(1.0, 1.0);
    index.Insert(CPos3D(1.8, 0, 0), 0.0, 2);
    index.Insert(CPos3D(0, 0, 0), 0.0, 0);
    index.Insert(CPos3D(0.9, 0, 0), 0.0, 1);
    EXPECT_EQ(Found(index, CPos3D(0, 0, 0)), (std::vector<int>{0, 1}));
    EXPECT_EQ(Found(index, CPos3D(0.9, 0, 0)), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Found(index, CPos3D(1.8, 0, 0)), (std::vector<int>{2, 1}));
    // Close in x but apart in y; a distance of exactly the tolerance counts.
    EXPECT_EQ(Found(index, CPos3D(0.1, 5, 0)), std::vector<int>{});
    EXPECT_EQ(Found(index, CPos3D(0, 1, 0)), std::vector<int>{0});

    // The largest of the three tolerances applies, times the factor.
    TolerantPointIndex<int> wide(0.1, 2.0);
    wide.Insert(CPos3D(10, 0, 0), 3.0, 7);
    wide.Insert(CPos3D(-10, 0, 0), 0.0, 8);
    EXPECT_EQ(Found(wide, CPos3D(15.9, 0, 0)), std::vector<int>{7});
    EXPECT_EQ(Found(wide, CPos3D(-10.15, 0, 0)), std::vector<int>{8});
    EXPECT_EQ(Found(wide, CPos3D(-13, 0, 0), 1.5), std::vector<int>{8});

    // Points that are not finite are never found and find nothing; the
    // unset point of edges is an ordinary, far point.
    const double nan = std::nan("");
    wide.Insert(CPos3D(nan, 0, 0), 0.0, 9);
    wide.Insert(EdgeGeometryTopology::GetUnsetPoint(), 0.0, 10);
    EXPECT_EQ(Found(wide, CPos3D(nan, 0, 0)), std::vector<int>{});
    EXPECT_EQ(Found(wide, CPos3D(0, 0, 0), nan), std::vector<int>{});
    EXPECT_EQ(Found(wide, EdgeGeometryTopology::GetUnsetPoint()), std::vector<int>{10});
    EXPECT_EQ(wide.size(), 4u);
}

TEST(FaceGeometryTest, AreasAreAlikeWithinFivePercentOfTheirSum)
{
    struct Case {
        double a1, a2;
        bool alike;
    };
    for (const Case& c : {Case{1.0, 1.1, true}, Case{1.0, 1.2, false}, Case{1.0, 1.0, true},
                          Case{0.0, 0.0, false}, Case{2.0, 1.81, true}}) {
        FaceGeometry a, b;
        a.area = c.a1;
        b.area = c.a2;
        EXPECT_EQ(a.AreaAlike(b), c.alike) << c.a1 << " " << c.a2;
    }
    // Two empty descriptors never compare equal.
    EXPECT_FALSE(FaceGeometryTopology().Equals(FaceGeometryTopology(), 1e-6, 1.0));
}

TEST(FaceGeometryTest, VertexListsMatchInAnyOrderButNotInOtherNumbers)
{
    const CPos3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    FaceGeometry face;
    face.area = 1.0;
    face.vertices = {{a, 1e-7}, {b, 1e-7}};
    const geomfuncs::TolerantVertexList swapped = {{CPos3D(1 + 1e-6, 0, 0), 1e-7}, {CPos3D(0, 1e-6, 0), 1e-7}};
    EXPECT_TRUE(face.VerticesMatch(swapped, 1e-6, 2.0));
    EXPECT_FALSE(face.VerticesMatch(swapped, 1e-6, 0.5));
    // A vertex's own, larger tolerance widens its match.
    const geomfuncs::TolerantVertexList loose = {{CPos3D(0.05, 0, 0), 0.1}, {b, 1e-7}};
    EXPECT_TRUE(face.VerticesMatch(loose, 1e-6, 1.0));

    AssertCapture asserts;
    EXPECT_FALSE(face.VerticesMatch({{a, 0.0}, {b, 0.0}, {c, 0.0}}, 1e-6, 2.0));
    EXPECT_FALSE(asserts.Failures().empty());
}

class DescriptorTest : public GeometryCoreTest {
protected:
    INativeKernel* Kernel() const { return mgr->GetMainInstance()->GetNativeKernel(); }
    BodyPtr Block(double sx, double sy, double sz, const CVec3D& shift = CVec3D(0, 0, 0)) const
    {
        BodyPtr body(Kernel()->MakeBlock(sx, sy, sz, -1));
        EXPECT_TRUE(Kernel()->TransformBody(body.get(), CTransf3D::translate_transf(shift), -1));
        return body;
    }
    // The planar face whose outward normal is `normal`.
    static FaceHandle FaceFacing(const IBody* body, const CVec3D& normal)
    {
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (auto& f : faces) {
            CPos3D root;
            CVec3D n;
            if (f->GetPlane(root, n) && (n - normal).Length() < 1e-9)
                return f;
        }
        ADD_FAILURE() << "no face";
        return FaceHandle();
    }
    // The edge between the faces facing the two normals.
    static EdgeHandle EdgeBetween(const IBody* body, const CVec3D& n1, const CVec3D& n2)
    {
        FaceHandle f1 = FaceFacing(body, n1), f2 = FaceFacing(body, n2);
        std::vector<EdgeHandle> edges;
        f1->GetEdgeHandles(edges);
        for (auto& e : edges) {
            std::vector<IEditableFace*> faces;
            e->GetFaces(faces);
            bool found = false;
            for (IEditableFace* f : faces) {
                found = found || f->IsSame(f2.get());
                f->Release();
            }
            if (found)
                return e;
        }
        ADD_FAILURE() << "no edge";
        return EdgeHandle();
    }
    // Faces get IDs 1 to 6 in the body's order.
    static void NumberFaces(IBody* body)
    {
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (size_t i = 0; i < faces.size(); ++i)
            faces[i]->SetID(static_cast<int>(i + 1));
    }
};

TEST_F(DescriptorTest, FaceDescriptorsOfABlockCompareByAreaMidPointAndVertices)
{
    const double mtol = Kernel()->GetModelingTolerance();
    BodyPtr box = Block(2, 2, 2);
    const FaceHandle top = FaceFacing(box.get(), CVec3D(0, 0, 1));
    const FaceGeometryTopology d(*top);
    EXPECT_EQ(d.topology, (FaceTopology{1, 4, 4, 4}));
    EXPECT_NEAR(d.geometry.area, 4.0, 1e-9);
    EXPECT_TRUE(d.geometry.uvMidPoint.IsEqual(CPos3D(0, 0, 1), 1e-9));
    ASSERT_EQ(d.geometry.vertices.size(), 4u);
    geomfuncs::TolerantVertex first;
    ASSERT_TRUE(d.GetFirstVertex(first));
    EXPECT_NEAR(first.first.z(), 1.0, 1e-12);
    EXPECT_FALSE(FaceGeometryTopology().GetFirstVertex(first));
    EXPECT_TRUE(d.Equals(FaceGeometryTopology(*top), 1e-6, 1.0));

    struct Case {
        std::string what;
        double size;
        CVec3D shift;
        CVec3D facing;
        bool equals, matches, matchesWithoutFace;
    };
    const Case cases[] = {
        // Within twice the modelling tolerance: equal.
        {"nudged", 2.0, CVec3D(1.5e-6, 0, 0), CVec3D(0, 0, 1), true, true, true},
        // The old mid point lies inside the moved face: the same face.
        {"moved", 2.0, CVec3D(0.01, 0.02, 0), CVec3D(0, 0, 1), false, true, false},
        // Grown by 2% on its plane: the mid point stays.
        {"grown", 2.02, CVec3D(0, 0, -0.01), CVec3D(0, 0, 1), false, true, true},
        // Same size elsewhere on its plane: its vertices decide.
        {"beside", 2.0, CVec3D(5, 0, 0), CVec3D(0, 0, 1), false, false, false},
        // Another plane altogether.
        {"opposite", 2.0, CVec3D(0, 0, 0), CVec3D(0, 0, -1), false, false, false},
        // Too much larger.
        {"larger", 2.2, CVec3D(0, 0, -0.1), CVec3D(0, 0, 1), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyPtr other = Block(c.size, c.size, c.size, c.shift);
        const FaceHandle face = FaceFacing(other.get(), c.facing);
        const FaceGeometryTopology now(*face);
        EXPECT_EQ(now.Equals(d, mtol, 2.0), c.equals);
        EXPECT_EQ(now.Matches(*face, d, mtol, 2.0), c.matches);
        EXPECT_EQ(now.MatchesWithoutFace(d, mtol, 2.0), c.matchesWithoutFace);
    }
    ExpectRoundTrip(d);
}

TEST_F(DescriptorTest, EdgeDescriptorsKnowTheirFacesVerticesAndMidPoint)
{
    const double mtol = Kernel()->GetModelingTolerance();
    BodyPtr box = Block(2, 2, 2);
    NumberFaces(box.get());
    const EdgeHandle edge = EdgeBetween(box.get(), CVec3D(0, 0, 1), CVec3D(1, 0, 0));
    const EdgeGeometryTopology d(*edge);
    const std::set<int> faces = {FaceFacing(box.get(), CVec3D(0, 0, 1))->GetID(),
                                 FaceFacing(box.get(), CVec3D(1, 0, 0))->GetID()};
    EXPECT_EQ(d.faceIDs, faces);
    ASSERT_EQ(d.vertices.size(), 2u);
    EXPECT_TRUE(d.midPoint.IsEqual(CPos3D(1, 0, 1), 1e-9));
    EXPECT_TRUE(d.MatchesOrdered(edge.get(), EdgeGeometryTopology(*edge), 1e-6, 1.0, true));

    // Reversed, the vertices match in any order only.
    EdgeGeometryTopology reversed = d;
    std::swap(reversed.vertices[0], reversed.vertices[1]);
    EXPECT_TRUE(d.Matches(edge.get(), reversed, mtol, 2.0));
    EXPECT_FALSE(d.MatchesOrdered(edge.get(), reversed, mtol, 2.0, false));

    // A recorded midpoint elsewhere on the edge still matches; one off it does not.
    EdgeGeometryTopology slid = d;
    ASSERT_TRUE(edge->GetPointAtParameter(0.3, slid.midPoint));
    EXPECT_TRUE(d.MatchesOrdered(edge.get(), slid, mtol, 2.0, true));
    slid.midPoint = CPos3D(1, 0.5, 1.5);
    EXPECT_FALSE(d.MatchesOrdered(edge.get(), slid, mtol, 2.0, true));
    EXPECT_TRUE(d.MatchesOrdered(nullptr, slid, mtol, 2.0, true)); // no edge to ask

    // Other faces: no match.
    EdgeGeometryTopology otherFaces = d;
    otherFaces.faceIDs.insert(99);
    EXPECT_FALSE(d.Matches(edge.get(), otherFaces, mtol, 2.0));

    // A translation gives the faces the IDs they are about to get.
    FaceIDTranslation translation;
    translation.Add(*FaceFacing(box.get(), CVec3D(1, 0, 0)), 500);
    const EdgeGeometryTopology translated(*edge, &translation);
    EXPECT_EQ(translated.faceIDs, (std::set<int>{FaceFacing(box.get(), CVec3D(0, 0, 1))->GetID(), 500}));

    ExpectRoundTrip(d);
}

TEST_F(DescriptorTest, StoredFormsReadWithTheirOlderKeys)
{
    // An edge stored without midpoint, its faces in any order.
    io::CBlock edgeBlock(L"Edge");
    io::CBlock_func& faces = edgeBlock.AddFunction(L"EdgeFaces");
    faces.AddUnnamed(12);
    faces.AddUnnamed(5);
    geomfuncs::WriteTolerantVertices({{CPos3D(1, -1, 1), 1e-7}, {CPos3D(1, 1, 1), 1e-7}},
                                     edgeBlock.AddBlock(L"EdTolVts"));
    EdgeGeometryTopology edge;
    EXPECT_EQ(edge.Read(edgeBlock), io::kNoError);
    EXPECT_EQ(edge.faceIDs, (std::set<int>{5, 12}));
    EXPECT_EQ(edge.midPoint, EdgeGeometryTopology::GetUnsetPoint());
    // Unset midpoints match any edge with the same faces and vertices.
    EdgeGeometryTopology other = edge;
    other.midPoint = CPos3D(7, 7, 7);
    EXPECT_TRUE(other.Matches(nullptr, edge, 1e-6, 2.0));
    io::CBlock noFaces(L"Edge");
    EXPECT_EQ(EdgeGeometryTopology().Read(noFaces), io::kKeyNotFound);

    // A face stored with the counts in a sub-block, the mid point as keys and
    // the vertices as blocks of keys.
    io::CBlock faceBlock(L"FaceGeomTopol");
    io::CBlock& counts = faceBlock.AddBlock(L"FaceTopology");
    for (const wchar_t* key : {L"NumLoops", L"NumEdges", L"NumCoedges", L"NumVertices"})
        counts.Add(key, 3);
    io::CBlock& geometry = faceBlock.AddBlock(L"FaceGeometry");
    geometry.Add(L"Area", 0.5);
    geometry.Add(L"FaceUVMidX", 0.25);
    geometry.Add(L"FaceUVMidY", 0.25);
    geometry.Add(L"FaceUVMidZ", 0.0);
    io::CBlock& vertices = geometry.AddBlock(L"FaceVerticesWithTols");
    for (int i = 0; i < 3; ++i) {
        io::CBlock& v = vertices.AddBlock(L"Vertex");
        v.Add(L"VertexPosX", double(i == 1));
        v.Add(L"VertexPosY", double(i == 2));
        v.Add(L"VertexPosZ", 0.0);
        v.Add(L"VertexTol", 1e-7);
    }
    FaceGeometryTopology face;
    EXPECT_EQ(face.Read(faceBlock), io::kNoError);
    EXPECT_EQ(face.topology, (FaceTopology{3, 3, 3, 3}));
    EXPECT_TRUE(face.geometry.uvMidPoint.IsEqual(CPos3D(0.25, 0.25, 0), 0));
    ASSERT_EQ(face.geometry.vertices.size(), 3u);
    EXPECT_TRUE(face.geometry.vertices[2].first.IsEqual(CPos3D(0, 1, 0), 0));
    EXPECT_EQ(face.geometry.vertices[2].second, 1e-7);

    // Without its geometry the face reads partly, with empty geometry.
    AssertCapture asserts;
    io::CBlock countsOnly(L"FaceGeomTopol");
    countsOnly.AddFunction(L"FaceTopol").AddUnnamed(1);
    FaceGeometryTopology partial;
    EXPECT_GT(partial.Read(countsOnly), 0);
    EXPECT_EQ(partial.geometry.area, 0.0);
    EXPECT_TRUE(asserts.Contains("faceGeomBlock"));
    EXPECT_TRUE(asserts.Contains("func->Found()"));
}
