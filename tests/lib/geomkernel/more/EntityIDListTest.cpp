// Entity ID lists: membership and list type, blocks by ID and by name,
// script arguments and renumbering through ID maps.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/SolidraIDMap.h"
#include "halvane/Ids.h"

namespace {

// Tests entity ID lists against small part doubles and, in the last test, against the faces of
// kernel boxes. TestOperations answers part lookups from a vector, and the block and name tests
// reach it through the manager's operationsManager pointer, so it has to outlive their calls. The
// other tests pass no manager; they look at membership, list type, script arguments and
// renumbering through ID maps.
class TestPart : public IPart {
public:
    TestPart(int id, const wchar_t* name) : m_id(id), m_name(name) {}
    int GetID() const override { return m_id; }
    const AString& GetName() const override { return m_name; }
    int GetFlags() const override { return 0; }
    bool GetSolveInside() const override { return true; }
    IBody* GetCurrentBody() const override { return nullptr; }

private:
    int m_id;
    AString m_name;
};

class TestOperations : public IGeomOperationsManager {
public:
    // Lookups hand out pointers to these elements, so the vector must not be changed while one is
    // in use.
    std::vector<TestPart> parts;
    void GetParts(std::vector<IPart*>& out, bool) const override
    {
        // The method is const, which makes the elements const, while the interface wants mutable
        // pointers; hence the cast.
        for (const TestPart& p : parts)
            out.push_back(const_cast<TestPart*>(&p));
    }
    IPart* GetPart(int id, bool) const override
    {
        for (const TestPart& p : parts)
            if (p.GetID() == id)
                return const_cast<TestPart*>(&p);
        return nullptr;
    }
};

// A null function gives an empty vector, so a function absent from a block shows up as a failed
// comparison instead of a crash.
std::vector<int> Ints(const io::CBlock_func* func)
{
    std::vector<int> out;
    if (func)
        func->QueryUnamedValues(out);
    return out;
}

} // namespace

TEST(EntityIDListTest, ListTypeFollowsTheKindsHeld)
{
    CEntityIDList list;
    // The type depends on what the list holds at the moment: 12 when empty, 2 with faces only, 8
    // with a face and an edge. Removing entries brings the earlier type back.
    EXPECT_EQ(list.GetType(), 12);
    EXPECT_TRUE(list.AddFace(5));
    EXPECT_EQ(list.GetType(), 2);
    // A duplicate is refused with false and leaves the count alone. The edge with the same number
    // 5 is accepted, because the kind is part of an entry's identity.
    EXPECT_FALSE(list.AddFace(5));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.AddEdge(5));
    EXPECT_EQ(list.GetType(), 8);
    EXPECT_TRUE(list.RemoveEdge(5));
    EXPECT_EQ(list.GetType(), 2);
    EXPECT_TRUE(list.RemoveFace(5));
    EXPECT_EQ(list.GetType(), 12);
    EXPECT_FALSE(list.RemoveFace(5));

    CEntityIDList a, b;
    a.AddFace(1);
    a.AddBody(2);
    b.AddBody(2);
    b.AddFace(1);
    // The two lists hold the same entries in opposite order, so equality ignores order.
    EXPECT_TRUE(a.IsEqual(b));
    b.AddPlane(3);
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_TRUE(b.ContainsAll(a));
    EXPECT_FALSE(a.ContainsAll(b));
    b.AddBody(7);
    EXPECT_EQ(b.GetBodyIDs(), (std::vector<int>{2, 7})) << "bodies only, in list order";
    EXPECT_TRUE(CEntityIDList().ContainsAll(CEntityIDList()));
    std::unique_ptr<CEntityIDList> copy(CEntityIDList().Clone());
    EXPECT_EQ(copy->GetType(), 12);
    b.Clear();
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.GetType(), 12);
}

TEST(EntityIDListTest, BlockFunctionsByIDAndByName)
{
    TestOperations ops;
    // Parts 4 and 5 share a name on purpose, which makes the lookup by name ambiguous.
    ops.parts = {TestPart(3, L"Box1"), TestPart(4, L"Box2"), TestPart(5, L"Box2")};
    TestGeometryManager manager;
    manager.operationsManager = &ops;

    CEntityIDList list;
    list.AddBody(3);
    list.AddFace(10);
    list.AddPlane(4);
    io::CBlock block(L"Data");
    EXPECT_TRUE(list.WriteBlock(block, false, &manager));
    // Three entries give only two functions: the plane is not written, yet WriteBlock returns
    // true.
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(Ints(block.FindFunction(L"Objects")), std::vector<int>{3});
    EXPECT_EQ(Ints(block.FindFunction(L"Faces")), std::vector<int>{10});

    io::CBlock empty(L"Data");
    CEntityIDList().WriteBlock(empty, false, &manager);
    EXPECT_TRUE(empty.empty());

    // By name: parts are written as names and found again by name (the first of two equal names).
    CEntityIDList named;
    // Part 4 is the first Box2, so its name leads back to 4. Part 5 would also come back as 4, and
    // the lists would differ.
    named.AddBody(4);
    named.Add(CObjObjEntityID(3, 4));
    io::CBlock byName(L"Data");
    named.WriteBlock(byName, true, &manager);
    CEntityIDList readBack;
    // False means here that every entry could be read. The block with unusable entries below gives
    // true.
    EXPECT_FALSE(readBack.ReadBlock(byName, true, &manager));
    EXPECT_TRUE(readBack.IsEqual(named));

    io::CBlock withInvalid(L"Data");
    io::CBlock_func& faces = withInvalid.AddFunction(L"Faces");
    faces.AddUnnamed(10);
    faces.AddUnnamed(static_cast<int>(id::invalidID));
    io::CBlock_func& objects = withInvalid.AddFunction(L"Objects");
    objects.AddUnnamed(AString(L"NoSuchPart"));
    CEntityIDList fromInvalid;
    EXPECT_TRUE(fromInvalid.ReadBlock(withInvalid, false, &manager));
    EXPECT_TRUE(fromInvalid.ContainsFace(10));
    // The invalid face id and the unknown part name are dropped, while face 10 beside them is
    // kept.
    EXPECT_EQ(fromInvalid.GetCount(), 1);

    std::vector<AString> names;
    named.GetNames(names, &manager);
    // Two entries give three names: Box2 for the body, then one for each part of the pair 3 and 4.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].ToUtf8(), "Box2");
    EXPECT_EQ(names[1].ToUtf8(), "Box1");
}

TEST(EntityIDListTest, ScriptArguments)
{
    CEntityIDList list;
    // A face argument carries two numbers, and the second is the face id: {1, 10} adds face 10. A
    // body argument has just its id.
    EXPECT_TRUE(list.SetFromScriptArguments({ScriptArgInfo(L"Face", {1, 10}), ScriptArgInfo(L"Body", {3})}));
    EXPECT_TRUE(list.ContainsFace(10));
    EXPECT_TRUE(list.ContainsBody(3));
    // A false return does not undo the call: edge 7 is taken although the plane argument is
    // refused.
    EXPECT_FALSE(list.SetFromScriptArguments({ScriptArgInfo(L"Edge", {1, 7}), ScriptArgInfo(L"Plane", {2})}));
    EXPECT_TRUE(list.ContainsEdge(7));
    EXPECT_FALSE(list.SetFromScriptArguments({ScriptArgInfo(L"Vertex", {1})}));

    std::vector<ScriptArgInfo> args;
    list.AddScriptArguments(args);
    // Face 10, body 3 and edge 7 are all present, so later calls add to the list instead of
    // replacing it.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], ScriptArgInfo(L"Face", {10}));
}

TEST(EntityIDListTest, RenumberingKeepsTheListFreeOfDuplicates)
{
    CSolidraIDMap map(true);
    // Both parts map to 9, so two body entries collapse into one and the list shrinks from three
    // to two.
    map.AddPartID(1, 9);
    map.AddPartID(2, 9);
    CEntityIDList list;
    list.AddBody(1);
    list.AddBody(2);
    list.AddFace(5);
    list.RemapIDs(map);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.ContainsBody(9));
    EXPECT_TRUE(list.ContainsFace(5));

    CSolidraIDMap split(true);
    split.AddEdgeIDOneToMany(7, {21, 22});
    CEntityIDList edges;
    edges.AddEdge(7);
    edges.AddEdge(3);
    edges.RemapIDsAfterGeometryIDChange(split, true);
    // Edge 7 becomes 21 and 22, which now stand after 3 although 7 was added first. The count is
    // asserted before the iterator is dereferenced three times.
    ASSERT_EQ(edges.GetCount(), 3);
    auto it = edges.begin();
    // The downcast holds because this list contains nothing but edges.
    EXPECT_EQ(static_cast<const CEdgeEntityID*>(*it++)->GetID(), 3);
    EXPECT_EQ(static_cast<const CEdgeEntityID*>(*it++)->GetID(), 21);
    EXPECT_EQ(static_cast<const CEdgeEntityID*>(*it++)->GetID(), 22);
}

TEST(EntityIDListKernelTest, FacesOfABoxFollowTheMapOfItsReEvaluation)
{
    INativeKernelFactory* factory = GetKernelFactory();
    ASSERT_NE(factory, nullptr);
    INativeKernel* kernel = factory->CreateKernel(0);
    IBody* before = kernel->MakeBlock(1, 1, 1, -1);
    IBody* after = kernel->MakeBlock(1, 1, 1, -1);
    std::vector<FaceHandle> oldFaces, newFaces;
    before->GetFaceHandles(oldFaces);
    after->GetFaceHandles(newFaces);
    // Both blocks have the same size, and the test relies on their faces being listed in the same
    // order: old face 10 + i pairs with new face 50 + i, so 10 and 12 become 50 and 52.
    for (size_t i = 0; i < oldFaces.size(); ++i) {
        oldFaces[i]->SetID(static_cast<int>(10 + i));
        newFaces[i]->SetID(static_cast<int>(50 + i));
    }
    CSolidraIDMap map;
    map.AddBodyMapping(before, after);

    CEntityIDList list;
    list.AddFace(10);
    list.AddFace(12);
    list.RemapIDs(map);
    io::CBlock block(L"Data");
    // Faces are written by id here, so the null manager is enough.
    list.WriteBlock(block, false, nullptr);
    EXPECT_EQ(Ints(block.FindFunction(L"Faces")), (std::vector<int>{50, 52}));

    // The handles are let go before the bodies they belong to, and the kernel is released last.
    oldFaces.clear();
    newFaces.clear();
    for (IBody* b : {before, after}) {
        b->DetachBody();
        b->ReleaseBody();
    }
    kernel->ReleaseKernel();
}
