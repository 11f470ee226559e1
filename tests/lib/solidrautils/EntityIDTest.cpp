// Entity IDs: blocks, script forms, equality, type words, remapping and the
// refused operations of the temporary body-surface ID.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "TestIDMap.h"
#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "solidrautils/EntityID.h"

namespace {

// Write appends the ID's own block to the parent it is given. That block is returned by value
// because the parent ends with this function. The result of GetIfBlock is dereferenced unchecked,
// so the first item written must be a block.
io::CBlock Written(CEntityID& id)
{
    io::CBlock parent(L"Parent");
    id.Write(parent);
    return *parent[0].GetIfBlock();
}

// Keeps the order and any duplicates, so comparing the result also checks the sequence in which
// items were written.
std::vector<AString> Names(const io::CBlock& block)
{
    std::vector<AString> names;
    for (const io::CBlock_item& item : block)
        names.push_back(item.Name());
    return names;
}

// One row of the table that drives the round-trip test. The factories return new objects which the
// caller must own.
struct KindCase {
    const char* name;
    std::function<CEntityID*()> make;      // with its ID(s) set
    std::function<CEntityID*()> makeEmpty; // the same class with other ID(s)
    int type;
    const wchar_t* typeWord;
    std::vector<AString> keys; // block items after "EntityIDType"
    // Kept apart from typeWord because the two can differ: "Outer" is scripted as "OuterSelection"
    // and "EntityList" as "Entitylist".
    const wchar_t* scriptWord;
    std::vector<int> scriptElements;
};

// The codes 6 (BodySurface) and 8 (Hybrid) have no row. The first refuses to be stored and is
// tested separately below. A new storable kind needs a row here to be covered by the round trip.
std::vector<KindCase> StorableKinds()
{
    return {
        {"body", [] { return new CBodyEntityID(11); }, [] { return new CBodyEntityID(0); }, 1, L"Body", {L"BodyID"},
         L"Body", {11}},
        {"face", [] { return new CFaceEntityID(12); }, [] { return new CFaceEntityID(0); }, 2, L"Face", {L"FaceID"},
         L"Face", {12}},
        {"edge", [] { return new CEdgeEntityID(42); }, [] { return new CEdgeEntityID(0); }, 3, L"Edge", {L"EdgeID"},
         L"Edge", {42}},
        {"vertex", [] { return new CVertexEntityID(14); }, [] { return new CVertexEntityID(0); }, 4, L"Vertex",
         {L"VertexID"}, L"Vertex", {14}},
        {"pair", [] { return new CObjObjEntityID(3, 7); }, [] { return new CObjObjEntityID(0, 0); }, 5, L"ObjObj",
         {L"Body1ID", L"Body2ID"}, L"ObjObj", {3, 7}},
        {"outer", [] { return new COuterSelectionEntityID(); }, [] { return new COuterSelectionEntityID(); }, 7,
         L"Outer", {}, L"OuterSelection", {}},
        {"plane", [] { return new CPlaneEntityID(15); }, [] { return new CPlaneEntityID(0); }, 9, L"Plane",
         {L"PlaneID"}, L"Plane", {15}},
        {"point", [] { return new CPointEntityID(16); }, [] { return new CPointEntityID(0); }, 10, L"Point",
         {L"PointID"}, L"Point", {16}},
        {"entity list", [] { return new CEntitylistEntityID(17); }, [] { return new CEntitylistEntityID(0); }, 11,
         L"EntityList", {L"EntitylistID"}, L"Entitylist", {17}},
    };
}

TEST(EntityIDTest, EveryKindWritesAndReadsItsBlockAndScriptForm)
{
    for (const KindCase& c : StorableKinds()) {
        // Adds the kind's name to a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        std::unique_ptr<CEntityID> id(c.make());
        EXPECT_EQ(id->GetType(), c.type);
        EXPECT_EQ(id->GetTypeName(), c.typeWord);

        const io::CBlock block = Written(*id);
        EXPECT_EQ(block.Name(), L"EntityID");
        // The type word has to come first, followed by the kind's own keys in order; the outer
        // selection has no others.
        std::vector<AString> expectedKeys = {L"EntityIDType"};
        expectedKeys.insert(expectedKeys.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(Names(block), expectedKeys);
        AString word;
        ASSERT_EQ(block.Query(L"EntityIDType", word), io::kNoError);
        EXPECT_EQ(word, c.typeWord);

        // Starts from ID 0, so the equality below holds only if Read took over the stored number.
        // The outer selection has no number, and there only the error code tells anything.
        std::unique_ptr<CEntityID> read(c.makeEmpty());
        EXPECT_EQ(read->Read(block), io::kNoError);
        EXPECT_TRUE(read->IsEqual(*id));

        std::vector<ScriptArgInfo> args;
        // A pair also gives one argument, with both numbers in it: 3 and 7 become the elements {3,
        // 7}.
        id->AddScriptArguments(args);
        ASSERT_EQ(args.size(), 1u);
        EXPECT_EQ(args[0].GetName(), c.scriptWord);
        EXPECT_EQ(args[0].GetIntElements(), c.scriptElements);

        std::unique_ptr<CEntityID> clone(id->Clone());
        EXPECT_TRUE(clone->IsEqual(*id));
    }
}

TEST(EntityIDTest, PairOfPartsWritesItsItemsInOrder)
{
    CObjObjEntityID pair(3, 7);
    const io::CBlock block = Written(pair);
    ASSERT_EQ(block.size(), 3u);
    EXPECT_EQ(block[0].Name(), L"EntityIDType");
    // Stops the test on a missing or differently typed item, since the next line dereferences the
    // pointer.
    ASSERT_NE(block[0].GetIfString(), nullptr);
    EXPECT_EQ(*block[0].GetIfString(), L"ObjObj");
    EXPECT_EQ(block[1].Name(), L"Body1ID");
    ASSERT_NE(block[1].GetIfInt(), nullptr);
    EXPECT_EQ(*block[1].GetIfInt(), 3);
    EXPECT_EQ(block[2].Name(), L"Body2ID");
    EXPECT_EQ(*block[2].GetIfInt(), 7);
}

TEST(EntityIDTest, TypeWordIsReadButTheClassFixesTheKind)
{
    io::CBlock block(L"EntityID");
    // The word names another kind than the object that reads it. Read accepts this, takes 5 from
    // "FaceID", and the type stays 2, the code of a face.
    block.Add(L"EntityIDType", L"Edge");
    block.Add(L"FaceID", 5);
    CFaceEntityID face(0);
    EXPECT_EQ(face.Read(block), io::kNoError);
    EXPECT_EQ(face.GetID(), 5);
    EXPECT_EQ(face.GetType(), 2);
}

TEST(EntityIDTest, DamagedBlocksGiveReadErrorsAndKeepTheID)
{
    // Has a good ID but no type word. The read must fail all the same: the word has to be present
    // even though its content does not select the kind.
    io::CBlock noType(L"EntityID");
    noType.Add(L"FaceID", 5);
    io::CBlock noID(L"EntityID");
    noID.Add(L"EntityIDType", L"Face");
    io::CBlock badID(L"EntityID");
    badID.Add(L"EntityIDType", L"Face");
    badID.Add(L"FaceID", L"five");
    io::CBlock badType(L"EntityID");
    // The key exists here but holds a block instead of a string, which must fail like a missing
    // key.
    badType.AddBlock(L"EntityIDType");
    badType.Add(L"FaceID", 5);

    for (const io::CBlock* block : {&noType, &noID, &badID, &badType}) {
        // Starts with 9, a number found in none of the blocks, so a partly applied read would show
        // as 5.
        CFaceEntityID face(9);
        EXPECT_NE(face.Read(*block), io::kNoError);
        EXPECT_EQ(face.GetID(), 9);
    }

    // A failed first ID does not stop the second.
    io::CBlock badFirst(L"EntityID");
    badFirst.Add(L"EntityIDType", L"ObjObj");
    // A real number is not rounded to an ID, so the first body keeps its 1 while the second
    // becomes 8. The result must still be a failure: the later success may not hide the earlier
    // error.
    badFirst.Add(L"Body1ID", 2.5);
    badFirst.Add(L"Body2ID", 8);
    CObjObjEntityID pair(1, 1);
    EXPECT_TRUE(io::IsFailure(pair.Read(badFirst)));
    EXPECT_EQ(pair.GetBody1ID(), 1);
    EXPECT_EQ(pair.GetBody2ID(), 8);
}

TEST(EntityIDTest, TypeWordsAndTheirCodes)
{
    EXPECT_EQ(CEntityID::EntityIDTypeFromName(L"Hybrid"), 8);
    // A script word is not a type word. Unknown, empty and wrongly cased words all give 0, the
    // code that also belongs to "Base", so 0 alone does not tell them apart.
    EXPECT_EQ(CEntityID::EntityIDTypeFromName(L"OuterSelection"), 0);
    EXPECT_EQ(CEntityID::EntityIDTypeFromName(L""), 0);
    EXPECT_EQ(CEntityID::EntityIDTypeFromName(L"face"), 0);
    EXPECT_EQ(CEntityID::EntityIDTypeFromName(L"Error"), 12);
    EXPECT_EQ(COuterSelectionEntityID().GetTypeName(), L"Outer");
    EXPECT_EQ(CEntitylistEntityID(1).GetTypeName(), L"EntityList");
    EXPECT_EQ(CBodySurfaceEntityID(1).GetTypeName(), L"BodySurface");

    const wchar_t* const words[] = {L"Base",  L"Body",   L"Face",   L"Edge",  L"Vertex",     L"ObjObj", L"BodySurface",
                                    L"Outer", L"Hybrid", L"Plane", L"Point", L"EntityList", L"Error"};
    // The bound comes from the header while the words are listed here, so a new type needs its
    // word in this list too; otherwise the loop reads past its end.
    for (int code = 0; code < kNumEntityIDTypes; ++code)
        EXPECT_EQ(kEntityIDTypeNames[code], words[code]) << code;
}

TEST(EntityIDTest, Equality)
{
    // The number alone does not make two IDs equal; the kind must match as well, and in a pair the
    // order of the bodies counts.
    EXPECT_FALSE(CFaceEntityID(5).IsEqual(CEdgeEntityID(5)));
    EXPECT_TRUE(CFaceEntityID(5).IsEqual(CFaceEntityID(5)));
    EXPECT_FALSE(CObjObjEntityID(1, 2).IsEqual(CObjObjEntityID(2, 1)));
    EXPECT_TRUE(COuterSelectionEntityID().IsEqual(COuterSelectionEntityID()));
    EXPECT_FALSE(CBodyEntityID(5).IsEqual(CBodySurfaceEntityID(5)));
}

TEST(EntityIDTest, RemapThroughAnIDMap)
{
    TestIDMap map;
    // Bodies and both halves of a pair are looked up among the parts. Plane, point and list get ID
    // 1 below, which this table would turn into 101, so their unchanged 1 shows that they do not
    // use it.
    map.parts = {{1, 101}, {2, 102}};
    map.faces = {{5, 105}};
    map.edges = {{6, 106}};
    map.vertices = {{7, 107}};

    CBodyEntityID body(1);
    CFaceEntityID face(5);
    CEdgeEntityID edge(6);
    CVertexEntityID vertex(7);
    CObjObjEntityID pair(2, 1);
    CPlaneEntityID plane(1);
    CPointEntityID point(1);
    CEntitylistEntityID list(1);
    // The element type is spelled out because the addresses have different class types, from which
    // no common type could be deduced.
    for (CEntityID* id : std::initializer_list<CEntityID*>{&body, &face, &edge, &vertex, &pair, &plane, &point, &list})
        id->RemapIDs(map);
    EXPECT_EQ(body.GetID(), 101);
    EXPECT_EQ(face.GetID(), 105);
    EXPECT_EQ(edge.GetID(), 106);
    EXPECT_EQ(vertex.GetID(), 107);
    EXPECT_EQ(pair.GetBody1ID(), 102);
    EXPECT_EQ(pair.GetBody2ID(), 101);
    EXPECT_EQ(plane.GetID(), 1);
    EXPECT_EQ(point.GetID(), 1);
    EXPECT_EQ(list.GetID(), 1);
}

TEST(EntityIDTest, RemapAfterGeometryIDChangeCanKeepUnmappedIDs)
{
    // With this fallback the map answers an ID it does not know with the invalid ID, which makes
    // the effect of the keep flag visible.
    TestIDMap map(TestIDMap::Fallback::kInvalid);
    map.parts = {{2, 20}};

    CBodyEntityID kept(1);
    kept.RemapIDsAfterGeometryIDChange(map, true);
    EXPECT_EQ(kept.GetID(), 1);

    CBodyEntityID lost(1);
    lost.RemapIDsAfterGeometryIDChange(map, false);
    EXPECT_EQ(lost.GetID(), id::invalidID);

    CObjObjEntityID pair(1, 2);
    // The flag works on each body separately: 1 has no entry and is kept, while 2 becomes 20.
    pair.RemapIDsAfterGeometryIDChange(map, true);
    EXPECT_EQ(pair.GetBody1ID(), 1);
    EXPECT_EQ(pair.GetBody2ID(), 20);

    // Plain remapping is unconditional.
    CBodyEntityID pasted(1);
    pasted.RemapIDs(map);
    EXPECT_EQ(pasted.GetID(), id::invalidID);

    CPlaneEntityID plane(1);
    AssertCapture asserts;
    // A plane has no version of its own for this call. It asserts and keeps its ID, even with the
    // flag that lets a body lose an unmapped one.
    plane.RemapIDsAfterGeometryIDChange(map, false);
    EXPECT_EQ(plane.GetID(), 1);
    EXPECT_TRUE(asserts.Contains("RemapIDsAfterGeometryIDChange for specific enity id needs to be implemented!"));
}

TEST(EntityIDTest, BodySurfaceIsNeverScriptedPastedOrStored)
{
    CBodySurfaceEntityID surface(4);
    AssertCapture asserts;

    std::vector<ScriptArgInfo> args;
    surface.AddScriptArguments(args);
    EXPECT_TRUE(args.empty());
    EXPECT_TRUE(asserts.Contains("BodySurfaceEntity is temporary should not be scripting it"));

    // The map would turn 4 into 104, so the unchanged 4 shows that the refusal does more than
    // assert.
    TestIDMap map = TestIDMap::Shift(100);
    surface.RemapIDs(map);
    EXPECT_EQ(surface.GetID(), 4);
    EXPECT_TRUE(asserts.Contains("BodySurfaceEntity is temporary and should not be pasting it as well"));

    io::CBlock block(L"EntityID");
    // The refusal is not reported as an error: the result is kNoError, and only the assertion and
    // the empty block reveal it.
    EXPECT_EQ(surface.DoDataExchange(block, false), io::kNoError);
    EXPECT_TRUE(block.empty());
    EXPECT_TRUE(asserts.Contains("BodySurfaceEntity is temporary and should not be written to disk"));
}

TEST(EntityIDTest, AcceptCallsTheHandlerOfItsKind)
{
    // Notes which handler was called. Each returns true through Note, and the loop below expects
    // Accept to pass that on.
    struct Recorder : IEntityIDHandler {
        std::vector<std::string> calls;
        bool Note(const char* what)
        {
            calls.push_back(what);
            return true;
        }
        bool HandleOuterSelection(CEntityID&) override { return Note("outer"); }
        bool HandleBodySurface(CEntityID&) override { return Note("surface"); }
        bool HandleEdge(CEntityID&) override { return Note("edge"); }
        bool HandleObjObj(CEntityID&) override { return Note("pair"); }
        bool HandleFace(CEntityID&) override { return Note("face"); }
        bool HandleBody(CEntityID&) override { return Note("body"); }
        // The general handler, which receives kinds without one of their own; here these are the
        // vertex and the plane.
        bool HandleEntityID(CEntityID&) override { return Note("other"); }
    } handler;

    COuterSelectionEntityID outer;
    CBodySurfaceEntityID surface(1);
    CEdgeEntityID edge(1);
    CObjObjEntityID pair(1, 2);
    CFaceEntityID face(1);
    CBodyEntityID body(1);
    CVertexEntityID vertex(1);
    CPlaneEntityID plane(1);
    for (CEntityID* id :
         std::initializer_list<CEntityID*>{&outer, &surface, &edge, &pair, &face, &body, &vertex, &plane})
        EXPECT_TRUE(id->Accept(handler));
    // Follows the order of the list above. Comparing the whole sequence also catches a kind that
    // calls two handlers or none.
    const std::vector<std::string> expected = {"outer", "surface", "edge", "pair", "face", "body", "other", "other"};
    EXPECT_EQ(handler.calls, expected);
}

TEST(EntityIDTest, SnapshotRestoresTheID)
{
    CEdgeEntityID edge(3);
    // Taken before the change and owned by the test. It must hold the 3 independently of the edge,
    // which the remapping turns into 13 before the snapshot is put back.
    std::unique_ptr<UndoableSnapshot> snapshot(edge.MakeSnapshotForUndo());
    edge.RemapIDs(TestIDMap::Shift(10));
    EXPECT_EQ(edge.GetID(), 13);
    edge.AssignForUndoFrom(*snapshot);
    EXPECT_EQ(edge.GetID(), 3);
}

} // namespace
