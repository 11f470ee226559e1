// Positions given absolutely or attached to a face, edge or vertex.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "TestIDMap.h"
#include "geomkernel/GeometryPosition.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

namespace {

// A position that was never given a type can still be written: all eight items come out in a fixed
// order, with UnknownPosition as the type word and invalidID as the entity. The missing type shows
// up only as a recorded assertion.
TEST(GeometryPositionTest, DefaultPositionWritesItsDefaultsAndIsReported)
{
    CGeometryPosition position;
    // The capture has to exist before the block is written, since it can only hold assertions
    // raised during its lifetime.
    AssertCapture asserts;
    const io::CBlock block = WriteBlock(position);
    EXPECT_EQ(block.Name(), L"GeometryPosition");
    EXPECT_EQ(ItemNames(block), (std::vector<AString>{L"IsAttachedToEntity", L"EntityID", L"PositionType", L"UParam",
                                                       L"VParam", L"XPosition", L"YPosition", L"ZPosition"}));
    AString type;
    block.Query(L"PositionType", type);
    EXPECT_EQ(type, L"UnknownPosition");
    int entity = 0;
    block.Query(L"EntityID", entity);
    EXPECT_EQ(entity, id::invalidID);
    EXPECT_TRUE(asserts.Contains("m_posType != kDummyPosition"));
}

// Type words are matched with their case, so OnEdge is taken and onedge is not. A rejected word
// leaves the type set before it. UnknownPosition, the word a default position writes, is refused
// on input.
TEST(GeometryPositionTest, PositionTypeWordsAreExact)
{
    CGeometryPosition position;
    EXPECT_EQ(position.SetPositionTypeByName(L"OnEdge"), io::kNoError);
    EXPECT_EQ(position.GetPositionType(), CGeometryPosition::kOnEdge);
    EXPECT_EQ(position.SetPositionTypeByName(L"onedge"), io::kBadValue);
    EXPECT_EQ(position.SetPositionTypeByName(L"UnknownPosition"), io::kBadValue);
    EXPECT_EQ(position.GetPositionType(), CGeometryPosition::kOnEdge);
}

// Entity 5 exists both as a face and as an edge, mapped to 50 and 500, so the resulting ID tells
// which table was asked. An arc centre belongs to an edge and gives 500, a face centre gives 50.
TEST(GeometryPositionTest, RemapUsesTheEntityKindOfTheType)
{
    TestIDMap map;
    map.faces = {{5, 50}};
    map.edges = {{5, 500}};

    CGeometryPosition arc;
    arc.SetAttached(5, CGeometryPosition::kArcCenter, 0, 0);
    arc.RemapIDs(map);
    EXPECT_EQ(arc.GetEntityID(), 500);

    CGeometryPosition face;
    face.SetAttached(5, CGeometryPosition::kFaceCenter, 0, 0);
    face.RemapIDs(map);
    EXPECT_EQ(face.GetEntityID(), 50);

    CGeometryPosition absolute;
    absolute.SetAttached(5, CGeometryPosition::kOnEdge, 0, 0);
    // Going absolute leaves the old entity ID in the record but ends the attachment, so the remap
    // must pass it by. With the edge table applied, the 5 would have become 500.
    absolute.SetAbsolute(MM(1), MM(2), MM(3));
    absolute.RemapIDs(map);
    EXPECT_EQ(absolute.GetEntityID(), 5);
}

TEST(GeometryPositionTest, Equality)
{
    CGeometryPosition a, b;
    a.SetAttached(3, CGeometryPosition::kOnFace, 0.5, 0.25);
    // nextafter gives the closest double above 0.5, which shows that the parameters are compared
    // exactly, without a tolerance.
    b.SetAttached(3, CGeometryPosition::kOnFace, std::nextafter(0.5, 1.0), 0.25);
    EXPECT_NE(a, b);
    b.SetAttached(3, CGeometryPosition::kOnFace, 0.5, 0.25);
    EXPECT_EQ(a, b);

    CGeometryPosition c, d;
    c.SetAbsolute(MM(1), MM(2), MM(3));
    d.SetAbsolute(MM(1), MM(2), MM(3));
    EXPECT_EQ(c, d);
    // Only Z differs here, so an equality that left out the last coordinate would be caught.
    d.SetAbsolute(MM(1), MM(2), MM(4));
    EXPECT_NE(c, d);
}

TEST(GeometryPositionTest, UnitChangeRescalesCoordinatesOfAttachedPositionsToo)
{
    CGeometryPosition position;
    position.SetAbsolute(MM(1), MM(2), MM(3));
    // Attaching keeps the coordinates set before it, and a unit change still has to treat them.
    // With rescaling, Y goes from 2 mm to 2 m, so its SI value goes from 0.002 to 2, while U has
    // no length and stays 0.5.
    position.SetAttached(4, CGeometryPosition::kOnVertex, 0.5, 0.5);
    position.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(position.GetY().GetValue(), 2);
    EXPECT_EQ(position.GetU(), 0.5);
}

// Blocks that a reader must not turn into a position.
TEST(GeometryPositionTest, CreateFromBlockDropsEveryFailedPosition)
{
    // Each call writes a new valid position into a new parent, edits the position's own block in
    // place through the reference and returns the parent by value. No case can therefore see
    // another case's change. The reader is handed the parent, not the inner block.
    auto block = [](std::function<void(io::CBlock&)> change) {
        CGeometryPosition good;
        good.SetAttached(4, CGeometryPosition::kOnEdge, 0.1, 0.2);
        io::CBlock parent(L"Parent");
        good.Write(parent);
        io::CBlock& own = *parent[0].GetIfBlock();
        change(own);
        return parent;
    };
    // Copying item by item keeps the replaced key at its place in the order and lets the new value
    // have another type, such as true for a coordinate. A key that is not in the block changes
    // nothing.
    auto replace = [](io::CBlock& b, const wchar_t* key, auto value) {
        io::CBlock rebuilt(b.Name());
        for (const io::CBlock_item& item : b) {
            if (item.Name() == key)
                rebuilt.Add(key, value);
            else
                rebuilt.AddItem(item);
        }
        b = rebuilt;
    };

    AssertCapture asserts;
    // The unchanged block is the control: it must give a position, so that a null result below can
    // be put down to the change. The returned pointer is owned by the caller.
    std::unique_ptr<CGeometryPosition> fine(CGeometryPosition::CreateFromBlock(block([](io::CBlock&) {})));
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->GetEntityID(), 4);

    // The last two cases hold two problems each, so a second failure in the same block must not
    // bring the position back.
    const std::pair<const char*, std::function<void(io::CBlock&)>> failures[] = {
        {"unknown type word", [&](io::CBlock& b) { replace(b, L"PositionType", L"onedge"); }},
        {"attached without entity", [&](io::CBlock& b) { replace(b, L"EntityID", id::invalidID); }},
        {"unknown word and a bad coordinate",
         [&](io::CBlock& b) {
             replace(b, L"PositionType", L"Nowhere");
             replace(b, L"XPosition", true);
         }},
        {"no entity and a bad parameter",
         [&](io::CBlock& b) {
             replace(b, L"EntityID", id::invalidID);
             replace(b, L"UParam", L"half");
         }},
    };
    for (const auto& [name, change] : failures) {
        SCOPED_TRACE(name);
        std::unique_ptr<CGeometryPosition> position(CGeometryPosition::CreateFromBlock(block(change)));
        EXPECT_EQ(position, nullptr);
    }

    // A missing optional item is no failure.
    std::unique_ptr<CGeometryPosition> partial(
        CGeometryPosition::CreateFromBlock(block([](io::CBlock& b) { b.Remove(L"VParam"); })));
    EXPECT_NE(partial, nullptr);
}

} // namespace
