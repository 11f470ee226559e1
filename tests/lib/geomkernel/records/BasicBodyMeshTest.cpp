// The body mesh record: what the kernel fills and the display reads.
#include <gtest/gtest.h>

#include "geomkernel/BasicBodyMesh.h"
#include "halvane/Diagnostics.h"

namespace {
// EXPECT_DOUBLE_EQ tolerates a few units in the last place, which leaves room for the rounding of
// a normalised vector.
void ExpectVec(const CVec3D& v, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(v.x(), x);
    EXPECT_DOUBLE_EQ(v.y(), y);
    EXPECT_DOUBLE_EQ(v.z(), z);
}
} // namespace

TEST(BasicBodyMeshTest, FaceRunsAndTriangleCount)
{
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh mesh;
    EXPECT_EQ(mesh.GetNumTriangles(), 0);
    EXPECT_TRUE(mesh.GetFaceTrianglesMap().empty());

    factory.CreateTriangles(mesh.GetTriangles(), 8);
    ASSERT_EQ(mesh.GetTriangles().size(), 8u);
    // Both ends of a run are inclusive: 0 to 3 is four triangles and 4 to 6 is three. The total is
    // therefore 7 although 8 triangles exist, as only those given to a face count.
    mesh.AddFaceTriangles(3, 0, 3);
    mesh.AddFaceTriangles(9, 4, 6);
    EXPECT_EQ(mesh.GetNumTriangles(), 7);
    const auto& run = mesh.GetFaceTrianglesMap().at(9);
    ASSERT_EQ(run.size(), 3u);
    EXPECT_EQ(run[0], mesh.GetTriangles()[4]);
    EXPECT_EQ(run[2], mesh.GetTriangles()[6]);

    AssertCapture asserts;
    // Triangle 7 exists and belongs to no face yet, so the repeated face ID is what triggers the
    // assertion.
    mesh.AddFaceTriangles(9, 7, 7); // a second list for one face
    EXPECT_TRUE(asserts.Contains("mFaceTrianglesMap.find(faceID) == mFaceTrianglesMap.end()"));
}

TEST(BasicBodyMeshTest, NodeNormalsAndEdgeParameters)
{
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh mesh;
    // The count must be announced before the nodes are added, because AddNode checks each position
    // against it.
    mesh.SetNumGlobalNodes(3);
    CBasicMeshNodeOnFace* onFace = factory.CreateNodeOnFace(1, 0, 0, 0);
    CBasicMeshNodeOnEdge* onEdge = factory.CreateNodeOnEdge(2, 1, 0, 0);
    CBasicMeshNodeOnVertex* onVertex = factory.CreateNodeOnVertex(3, 2, 0, 0);
    mesh.AddNode(0, onFace);
    mesh.AddNode(1, onEdge);
    mesh.AddNode(2, onVertex);
    ASSERT_EQ(mesh.GetNodes().size(), 3u);
    EXPECT_EQ(mesh.GetNodes()[2]->GetKind(), CBasicMeshNode::kOnVertex);
    EXPECT_EQ(mesh.GetNodes()[2]->GetEntityID(), 3);

    ExpectVec(onFace->GetNormal(5), -10, -10, -10); // not yet set
    // A node on a face has a single normal: it is stored at unit length, and the face ID asked
    // for, here 77, does not matter.
    onFace->SetNormal(5, 0, 0, 2);
    ExpectVec(onFace->GetNormal(77), 0, 0, 1);

    onEdge->SetNormal(7, 1, 0, 0);
    onEdge->SetNormal(9, 0, 3, 0);
    ExpectVec(onEdge->GetNormal(7), 1, 0, 0);
    ExpectVec(onEdge->GetNormal(9), 0, 1, 0);
    AssertCapture asserts;
    // A node on an edge keeps one normal per face. An unknown face asserts and still gets the
    // default (0, 0, 1).
    ExpectVec(onEdge->GetNormal(8), 0, 0, 1);
    EXPECT_TRUE(asserts.Contains("it != mFaceIDNormalMap.end()"));
    // Faces 7 and 9 already fill the two places an edge node has, so a third face asserts.
    onEdge->SetNormal(10, 0, 0, 1);
    EXPECT_TRUE(asserts.Contains("mFaceIDNormalMap.size() < 2"));

    // Drops the messages gathered so far, so that the checks below can be met only by new ones.
    asserts.Clear();
    onVertex->SetEdgeParameter(4, 0.0);
    onVertex->SetEdgeParameter(6, 1.0);
    EXPECT_DOUBLE_EQ(onVertex->GetEdgeParameter(6), 1.0);
    // The fallback 0.0 is also a legal parameter, as edge 4 shows, so only the assertion tells
    // that edge 5 is unknown.
    EXPECT_DOUBLE_EQ(onVertex->GetEdgeParameter(5), 0.0);
    EXPECT_TRUE(asserts.Contains("it != mEdgeIDTParMap.end()"));
    onVertex->SetEdgeParameter(4, 0.5);
    EXPECT_TRUE(asserts.Contains("mEdgeIDTParMap.find(edgeID) == mEdgeIDTParMap.end()"));

    asserts.Clear();
    mesh.AddNode(3, factory.CreateNodeOnFace(1, 0, 0, 0)); // past the announced count
    EXPECT_TRUE(asserts.Contains("pos < mNumGlobalNodes"));
}

TEST(BasicBodyMeshTest, TriangleNodes)
{
    CBasicMeshNodeOnFace a(1, 0, 0, 0), b(1, 1, 0, 0), c(1, 0, 1, 0);
    CBasicMeshTriangle t;
    EXPECT_EQ(t.GetNode(0), nullptr);
    t.SetNodes(&a, &b, &c);
    EXPECT_EQ(t.GetFirstNode(), &a);
    EXPECT_EQ(t.GetNode(2), &c);
    AssertCapture asserts;
    // Valid positions are 0 to 2; the one just past them asserts and gives null.
    EXPECT_EQ(t.GetNode(3), nullptr);
    EXPECT_TRUE(asserts.Contains("nodePos >=0 && nodePos < 3"));
}
