// The ID map: lookups, builders, merging, and pairing the entities of two
// evaluations of a body on the real kernel.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "geomkernel/BodyTopology.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/SolidraIDMap.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/System.h"

// An unmapped ID comes back unchanged when the map was built with true and as id::invalidID
// otherwise. Names without an entry come back unchanged in both modes.
TEST(SolidraIDMapTest, UnmappedIDsFollowTheMapsRule)
{
    for (bool toSelf : {false, true}) {
        CSolidraIDMap map(toSelf);
        map.AddPartID(3, 30);
        const int fallback = toSelf ? 42 : id::invalidID;
        EXPECT_EQ(map.MapPartID(3), 30);
        EXPECT_EQ(map.MapPartID(42), fallback);
        EXPECT_EQ(map.MapFaceID(42), fallback);
        EXPECT_EQ(map.MapEdgeID(42), fallback);
        EXPECT_EQ(map.MapVertexID(42), fallback);
        EXPECT_EQ(map.MapOperationID(42), fallback);
        EXPECT_EQ(map.MapPartName(L"Box1").ToUtf8(), "Box1");
        EXPECT_EQ(map.MapCoordinateSystemName(L"CS1").ToUtf8(), "CS1");

        AssertCapture capture;
        // Part 3 is mapped to 30, yet kObject is not a kind this call resolves: it asserts and
        // gives the fallback, 3 or id::invalidID, instead of 30.
        EXPECT_EQ(map.MapEntityID(3, ISolidraIDMap::kObject), toSelf ? 3 : id::invalidID);
        EXPECT_TRUE(capture.Contains("0"));
    }
}

TEST(SolidraIDMapTest, BuildersAssertOnRepeatedKeysAndKeepTheLastValue)
{
    CSolidraIDMap map;
    map.AddPartID(3, 30);
    {
        // The capture is limited to the second add, which asserts on the existing key but still
        // replaces 30 with 31.
        AssertCapture capture;
        map.AddPartID(3, 31);
        EXPECT_TRUE(capture.Contains("iter == m_partIDMap.end()"));
    }
    EXPECT_EQ(map.MapPartID(3), 31);

    // An empty list does not count as a one-to-many mapping, so the edge kind stays unreported
    // until edge 7 gets real targets.
    map.AddEdgeIDOneToMany(7, {});
    EXPECT_FALSE(map.HasOneToManyMap(ISolidraIDMap::kEdge));
    map.AddEdgeIDOneToMany(7, {21, 22});
    EXPECT_TRUE(map.HasOneToManyMap(ISolidraIDMap::kEdge));
    EXPECT_FALSE(map.HasOneToManyMap(ISolidraIDMap::kFace));
    EXPECT_FALSE(map.HasOneToManyMap(ISolidraIDMap::kVertex));
    // The 99 is a sentinel: a failed lookup must leave the caller's vector untouched, while a
    // successful one replaces its content instead of appending to it.
    std::vector<int> ids{99};
    EXPECT_FALSE(map.GetOneToManyIDs(ids, 8));
    EXPECT_EQ(ids, std::vector<int>{99});
    EXPECT_TRUE(map.GetOneToManyIDs(ids, 7));
    EXPECT_EQ(ids, (std::vector<int>{21, 22}));
}

TEST(SolidraIDMapTest, MergeAndAssignCopyTheIDMapsButNotTheNamesOfCoordinateSystems)
{
    CSolidraIDMap target;
    target.AddFaceID(5, 40);
    target.AddFaceID(6, 60);
    CSolidraIDMap other;
    other.AddFaceID(5, 50);
    other.AddCoordinateSystemName(L"CS1", L"CS2");
    other.AddPartName(L"Box1", L"Box2");
    // Face 5 is in both maps and the merged-in value wins, 50 over 40, while face 6 exists only in
    // the target and survives.
    target.Merge(other);
    EXPECT_EQ(target.MapFaceID(5), 50);
    EXPECT_EQ(target.MapFaceID(6), 60);
    EXPECT_EQ(target.MapPartName(L"Box1").ToUtf8(), "Box2");
    EXPECT_EQ(target.MapCoordinateSystemName(L"CS1").ToUtf8(), "CS1");

    CSolidraIDMap assigned(true);
    assigned.Assign(other);
    // Face 6 has no entry in the assigned map, so 6 can only come back through the flag given to
    // its constructor.
    EXPECT_EQ(assigned.MapFaceID(6), 6); // replaced, and the flag kept
    EXPECT_EQ(assigned.MapFaceID(5), 50);
}

TEST(SolidraIDMapTest, KeepOriginalIDsAndLocalTransforms)
{
    CSolidraIDMap empty;
    EXPECT_EQ(empty.KeepOriginalIDs(), id::invalidID);

    CSolidraIDMap map;
    map.AddPartID(3, 30);
    map.AddFaceID(12, 120);
    // Every entry now maps to its own key, so 3 gives 3 instead of 30. The answer 12 is the larger
    // of the keys 3 and 12; an empty map has none and answers id::invalidID.
    EXPECT_EQ(map.KeepOriginalIDs(), 12);
    EXPECT_EQ(map.MapPartID(3), 3);
    EXPECT_EQ(map.MapFaceID(12), 12);

    CTransf3D t;
    {
        // The order of these two scopes matters: the failed lookup of 8 asserts but leaves an
        // entry behind, so the same call then succeeds without an assertion.
        AssertCapture capture;
        EXPECT_FALSE(map.GetLocalCSTransform(8, t));
        EXPECT_TRUE(capture.Contains("m_localCSTransformMap.find(newID) != m_localCSTransformMap.end()"));
    }
    {
        AssertCapture capture;
        EXPECT_TRUE(map.GetLocalCSTransform(8, t));
        EXPECT_TRUE(capture.Failures().empty());
    }
    map.AddLocalCSTransform(9, CTransf3D::translate_transf(CVec3D(1, 2, 3)));
    EXPECT_TRUE(map.GetLocalCSTransform(9, t));
    EXPECT_EQ(t.Transform(CPos3D(0, 0, 0)), CPos3D(1, 2, 3));
}

// The third, seventh and eighth counts (faces, edges, vertices) must match exactly. In the other
// five, a zero on the left side accepts any value on the right, which makes IsEqual
// one-directional: swapping the operands turns the first match into a mismatch. Two different
// nonzero values, such as 1 and 2, never match.
TEST(BodyTopologyTest, ComparisonIsLooseInFiveCountsAndStreams)
{
    const CBodyTopology reference(0, 0, 6, 0, 0, 0, 12, 8);
    EXPECT_TRUE(reference.IsEqual(CBodyTopology(3, 2, 6, 1, 9, 30, 12, 8)));
    EXPECT_FALSE(CBodyTopology(3, 2, 6, 1, 9, 30, 12, 8).IsEqual(reference));
    EXPECT_FALSE(reference.IsEqual(CBodyTopology(0, 0, 7, 0, 6, 24, 12, 8)));
    EXPECT_FALSE(CBodyTopology(0, 1, 6, 0, 0, 0, 12, 8).IsEqual(CBodyTopology(0, 2, 6, 0, 0, 0, 12, 8)));
    EXPECT_TRUE(CBodyTopology() == CBodyTopology());
    EXPECT_FALSE(CBodyTopology() == CBodyTopology(-1, -1, -1, -1, -1, -1, -1, 0));

    CBodyTopology fromNull;
    {
        AssertCapture capture;
        fromNull.ReadFromBody(nullptr);
        EXPECT_TRUE(capture.Contains("0"));
    }
    // Reading a null body asserts and leaves zero counts: the exact ones equal 0 here, and the
    // loose ones accept the 4s.
    EXPECT_TRUE(fromNull.IsEqual(CBodyTopology(4, 4, 0, 4, 4, 4, 0, 0)));

    io::CBlock parent(L"Parent");
    CBodyTopology written(1, 1, 6, 0, 6, 24, 12, 8);
    ASSERT_TRUE(written.Write(parent));
    const io::CBlock* block = parent.FindBlock(L"BodyTopology");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ((*block)[0].Name().ToUtf8(), "NumLumps");
    EXPECT_EQ((*block)[7].Name().ToUtf8(), "NumVertices");
    CBodyTopology read;
    EXPECT_EQ(read.Read(parent), io::kNoError);
    // Both directions are checked because a single one would let a zero in a loose count hide a
    // value that was lost.
    EXPECT_TRUE(read.IsEqual(written) && written.IsEqual(read));

    io::CBlock partial(L"Parent");
    io::CBlock& sub = partial.AddBlock(L"BodyTopology");
    sub.Add(L"NumFaces", 3);
    CBodyTopology kept(1, 1, 6, 5, 6, 24, 12, 8);
    // A failed read is not rolled back: the face count found in the block replaces 6, while the
    // missing wire count keeps its 5.
    EXPECT_NE(kept.Read(partial), io::kNoError);
    EXPECT_EQ(kept.GetNumWires(), 5);
    EXPECT_EQ(kept.GetNumFaces(), 3);
}

// ---------------------------------------------------------------- real kernel

namespace {

// Gives every face, edge and vertex of the body the IDs first, first+1, ...
// in the body's order; answers the next free ID.
int StampIDs(IBody* body, int first)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // The order faces, edges, vertices fixes the ID ranges the mapping test relies on: a box
    // stamped from 100 gets faces 100-105, edges 106-117 and vertices 118-125, and 126 is
    // returned.
    for (auto& f : faces)
        f->SetID(first++);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges)
        e->SetID(first++);
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (auto& v : vertices)
        v->SetID(first++);
    return first;
}

} // namespace

// Two equal boxes list their entities in the same order, so stamping them from 100 and 200 makes
// each expected pair differ by exactly 100.
TEST(SolidraIDMapKernelTest, BodyMappingPairsTheEntitiesOfTwoEvaluationsOfABox)
{
    INativeKernelFactory* factory = GetKernelFactory();
    ASSERT_NE(factory, nullptr) << TarvGetLastDllError().ToUtf8();
    INativeKernel* kernel = factory->CreateKernel(0);
    ASSERT_NE(kernel, nullptr);
    IBody* first = kernel->MakeBlock(1, 2, 3, -1);
    IBody* second = kernel->MakeBlock(1, 2, 3, -1);
    ASSERT_TRUE(first && second);
    first->SetID(1);
    second->SetID(2);
    StampIDs(first, 100);
    StampIDs(second, 200);

    CBodyTopology topology;
    topology.ReadFromBody(first);
    EXPECT_EQ(topology.GetNumFaces(), 6);
    EXPECT_EQ(topology.GetNumEdges(), 12);
    EXPECT_EQ(topology.GetNumVertices(), 8);

    CSolidraIDMap map;
    {
        AssertCapture capture;
        map.AddBodyMapping(first, second);
        EXPECT_FALSE(capture.Contains("::AssertTopologyMatch(oldBody, newBody)"));
        EXPECT_FALSE(capture.Contains("oldTop == newTop"));
    }
    EXPECT_EQ(map.MapPartID(1), 2);
    EXPECT_EQ(map.GetFaceIDMap().size(), 6u);
    EXPECT_EQ(map.GetEdgeIDMap().size(), 12u);
    EXPECT_EQ(map.GetVertexIDMap().size(), 8u);
    // The 26 IDs are 6 faces, 12 edges and 8 vertices, so i selects the kind by range: 5 is still
    // a face, 6 the first edge, and 18 the first vertex, mapping 118 to 218.
    for (int i = 0; i < 26; ++i) {
        const int kind = i < 6 ? 0 : (i < 18 ? 1 : 2);
        EXPECT_EQ(map.MapEntityID(100 + i, kind), 200 + i);
    }

    // An old face without an ID leaves its partner unmapped.
    std::vector<FaceHandle> faces;
    first->GetFaceHandles(faces);
    faces[0]->SetID(id::invalidID);
    CSolidraIDMap partial;
    partial.AddBodyMapping(first, second);
    EXPECT_EQ(partial.GetFaceIDMap().size(), 5u);
    // Drops the face handles while their body still exists; it is released at the end of the test.
    faces.clear();

    // Bodies of different topology are reported.
    IBody* cylinder = kernel->MakeCylinder(2, 1, -1);
    {
        AssertCapture capture;
        CSolidraIDMap other;
        other.AddBodyMapping(first, cylinder);
        EXPECT_TRUE(capture.Contains("oldTop == newTop"));
    }
    // Bodies are detached and released before the kernel that made them.
    for (IBody* b : {first, second, cylinder}) {
        b->DetachBody();
        b->ReleaseBody();
    }
    kernel->ReleaseKernel();
}
