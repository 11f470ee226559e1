// The scripting object's queries on a small design made through the
// geometry core: parts counted, named and found, face, edge and vertex IDs
// and positions, probes at a point, the model's extent and the selection.
#include <cmath>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraDataManager.h"
#include "ventari/TarvexCommandError.h"

using namespace scripttest;

namespace {
// Two parts that don't touch, made in a fixed order, which the tests rely on: Plate is part 0 and
// fills 0 to 10 mm in x and y, Cube is part 1 and fills 20 to 22 mm in x and 0 to 2 mm in y and z.
// Moving, resizing or reordering them changes nearly every number expected below.
class ScriptQueriesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        // A plate 10 x 10 x 1 mm at the origin and a 2 mm cube beside it.
        ASSERT_TRUE(MakeBox(m_design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(1)));
        ASSERT_TRUE(MakeBox(m_design, L"Cube", Mm(20), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2)));
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    void TearDown() override
    {
        // m_object is null when an ASSERT in SetUp returned early, as gtest still runs TearDown
        // then. The object is released before the base fixture takes its own things down.
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
    // An answer that is no VT_I4 becomes a number unlike the counts and indexes expected here, so
    // the comparison fails instead of reading the wrong member of the union.
    int IntOf(const CallResult& r) { return r.value.vt == VT_I4 ? r.value.lVal : -12345; }
    // A null body leaves the BodyName item out altogether, which is not the same as an empty name.
    // The block belongs to the caller; passing it to Call hands it over.
    VARIANT Position(const wchar_t* body, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        std::vector<std::pair<std::wstring, VARIANT>> items;
        if (body)
            items.emplace_back(L"BodyName", S(body));
        items.emplace_back(L"XPosition", S(x));
        items.emplace_back(L"YPosition", S(y));
        items.emplace_back(L"ZPosition", S(z));
        return Block(L"Parameters", std::move(items));
    }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};

void ExpectPoint(const std::vector<double>& got, double x, double y, double z)
{
    // The size is asserted first because the lines below index without a check. The ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], x, 1e-9);
    EXPECT_NEAR(got[1], y, 1e-9);
    EXPECT_NEAR(got[2], z, 1e-9);
}
} // namespace

TEST_F(ScriptQueriesTest, CountsNamesAndFindsParts)
{
    EXPECT_EQ(IntOf(Call(m_object, L"GetNumObjects", {})), 2);
    EXPECT_EQ(Call(m_object, L"GetObjectName", {I(0)}).Text(), L"Plate");
    EXPECT_EQ(Call(m_object, L"GetObjectName", {I(1)}).Text(), L"Cube");
    // With two parts the valid indexes are 0 and 1, so 2 is the first one outside.
    CallResult outside = Call(m_object, L"GetObjectName", {I(2)});
    EXPECT_EQ(outside.code, kScriptBadArguments);
    EXPECT_NE(outside.description.find(L"159"), std::wstring::npos) << AString(outside.description).ToUtf8();
    EXPECT_EQ(IntOf(Call(m_object, L"ObjectExists", {S(L"Cube")})), 1);
    EXPECT_EQ(IntOf(Call(m_object, L"ObjectExists", {S(L"cube")})), 0) << "names are matched exactly";
    EXPECT_EQ(Call(m_object, L"GetMatchingObjectNames", {S(L"C*")}).Texts(), std::vector<std::wstring>{L"Cube"});
    CallResult none = Call(m_object, L"GetMatchingObjectNames", {S(L"X*")});
    EXPECT_EQ(none.hr, S_OK);
    // A pattern without a match is a success with an empty array. The type is checked by itself
    // because Texts() also answers an empty list for a value that is no array.
    EXPECT_EQ(none.value.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_TRUE(none.Texts().empty());
    // The names come in the order the parts were made, not sorted: Plate before Cube.
    EXPECT_EQ(Call(m_object, L"GetObjectsInGroup", {S(L"solids")}).Texts(),
              (std::vector<std::wstring>{L"Plate", L"Cube"}));
    EXPECT_EQ(Call(m_object, L"GetObjectName", {S(L"0")}).code, kScriptBadArguments) << "an index is a number";
}

TEST_F(ScriptQueriesTest, LooksUpEntitiesAndTheirPositions)
{
    CSolidraManager& hub = HubOf(m_design);
    // The cube's top face (z = 2 mm), found by a point on it.
    CallResult top = Call(m_object, L"GetFaceIDAtPosition", {Position(L"Cube", L"21mm", L"1mm", L"2mm")});
    ASSERT_EQ(top.hr, S_OK) << AString(top.description).ToUtf8();
    const int faceID = IntOf(top);
    EXPECT_EQ(Call(m_object, L"GetObjectNameByID", {I(faceID)}).Text(), L"Cube");
    // The probe was given as texts with units, but the centre comes back as plain numbers. It
    // equals the probed point since 20 + 2/2 = 21 and 0 + 2/2 = 1.
    ExpectPoint(Call(m_object, L"GetFaceCenter", {I(faceID)}).Numbers(), 21, 1, 2); // model units (mm)
    // x = 50 mm lies far past the cube's end at 22 mm. The block itself is well formed, so the
    // answer is a failed command and not bad arguments.
    CallResult nowhere = Call(m_object, L"GetFaceIDAtPosition", {Position(L"Cube", L"50mm", L"1mm", L"2mm")});
    EXPECT_EQ(nowhere.code, kScriptCommandFailed);
    EXPECT_NE(nowhere.description.find(L"168"), std::wstring::npos);
    EXPECT_EQ(Call(m_object, L"GetFaceIDAtPosition", {Position(L"NoSuchPart", L"21mm", L"1mm", L"2mm")}).code,
              kScriptCommandFailed);
    CallResult unnamed = Call(m_object, L"GetFaceIDAtPosition",
                              {Block(L"Parameters", {{L"XPosition", S(L"21mm")},
                                                     {L"YPosition", S(L"1mm")},
                                                     {L"ZPosition", S(L"2mm")}})});
    EXPECT_EQ(unnamed.code, kScriptCommandFailed) << "without a body name no part matches";
    EXPECT_NE(unnamed.description.find(L"168"), std::wstring::npos);

    // An edge of the top face and its ends.
    CallResult edge = Call(m_object, L"GetEdgeIDAtPosition", {Position(L"Cube", L"21mm", L"0mm", L"2mm")});
    ASSERT_EQ(edge.hr, S_OK) << AString(edge.description).ToUtf8();
    // Parameter 0 is one end of the edge. Only y and z are checked, because x is 20 or 22
    // depending on which way the edge runs.
    const std::vector<double> start = Call(m_object, L"GetEdgePositionAtParameter", {I(IntOf(edge)), D(0)}).Numbers();
    ASSERT_EQ(start.size(), 3u);
    EXPECT_NEAR(start[1], 0, 1e-9);
    EXPECT_NEAR(start[2], 2, 1e-9);
    EXPECT_EQ(Call(m_object, L"GetEdgePositionAtParameter", {I(faceID), D(0)}).code, kScriptBadArguments)
        << "a face is no edge";

    // A vertex of the cube.
    IBody* body = hub.FindPartByName(L"Cube")->GetCurrentBody();
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    ASSERT_FALSE(vertices.empty());
    const std::vector<double> p = Call(m_object, L"GetVertexPosition", {I(vertices.front()->GetID())}).Numbers();
    ASSERT_EQ(p.size(), 3u);
    // Every corner of the cube has x = 20 or x = 22. Accepting both keeps the test free of the
    // order in which the body lists its vertices.
    EXPECT_TRUE(std::abs(p[0] - 20) < 1e-9 || std::abs(p[0] - 22) < 1e-9) << p[0];
    EXPECT_EQ(Call(m_object, L"GetVertexPosition", {I(999999)}).code, kScriptBadArguments);
    EXPECT_EQ(Call(m_object, L"GetObjectNameByID", {I(999999)}).code, kScriptBadArguments);

    // Names of entities no part has.
    EXPECT_EQ(IntOf(Call(m_object, L"GetFaceIDByName", {S(L"NoSuchPart"), S(L"Face1")})), int(id::invalidID));
    EXPECT_EQ(IntOf(Call(m_object, L"GetEdgeIDByName", {S(L"Cube"), S(L"NoSuchEdge")})), int(id::invalidID));
    // The box command is the cube's operation 0. No move was ever applied to it, hence -1.
    EXPECT_EQ(IntOf(Call(m_object, L"GetOperationIndex", {S(L"Cube"), S(L"CreateBox"), I(0)})), 0);
    EXPECT_EQ(IntOf(Call(m_object, L"GetOperationIndex", {S(L"Cube"), S(L"Move"), I(0)})), -1);

    // Bodies at a point; the model's extent.
    EXPECT_EQ(Call(m_object, L"GetBodyNamesByPosition", {Position(nullptr, L"5mm", L"5mm", L"0.5mm")}).Texts(),
              std::vector<std::wstring>{L"Plate"});
    // The lower corner comes first, then the upper one. box[3] is the largest x, 20 + 2 = 22 from
    // the cube, and box[5] the largest z, 2 from the cube, as the plate is only 1 mm high.
    const std::vector<double> box = Call(m_object, L"GetModelBoundingBox", {}).Numbers();
    ASSERT_EQ(box.size(), 6u);
    EXPECT_NEAR(box[0], 0, 1e-6);
    EXPECT_NEAR(box[3], 22, 1e-6);
    EXPECT_NEAR(box[5], 2, 1e-6);
}

// The drawings packed for a variation key: one text per part drawing, the
// current values for the empty key, another body for another value; a key
// naming no variable fails without text.
TEST_F(ScriptQueriesTest, PacksTheDrawingsOfAVariation)
{
    ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    // The post is the third part, so its text is at index 2, and it alone takes a size from h.
    ASSERT_TRUE(MakeBox(m_design, L"Post", Mm(40), Mm(0), Mm(0), Mm(1), Mm(1), Value(L"h", Units::kMillimeter)));
    const std::vector<std::wstring> current = Call(m_object, L"GetPackedDrawingData", {S(L"")}).Texts();
    ASSERT_EQ(current.size(), 3u);
    for (const std::wstring& text : current)
        EXPECT_FALSE(text.empty());
    // h is 3mm already, so naming that value must give exactly the texts of the empty key.
    EXPECT_EQ(Call(m_object, L"GetPackedDrawingData", {S(L"h='3mm'")}).Texts(), current);
    const std::vector<std::wstring> taller = Call(m_object, L"GetPackedDrawingData", {S(L"h='8mm'")}).Texts();
    ASSERT_EQ(taller.size(), 3u);
    EXPECT_EQ(taller[0], current[0]) << "the plate does not use h";
    // The post grows from 3 mm to 8 mm, so its text has to differ.
    EXPECT_NE(taller[2], current[2]);
    const CallResult bad = Call(m_object, L"GetPackedDrawingData", {S(L"nosuch='1mm'")});
    EXPECT_EQ(bad.code, kScriptCommandFailed);
    EXPECT_TRUE(bad.description.empty()) << "no text";
}

TEST_F(ScriptQueriesTest, GivesTheSelectionAndRefusesAPickWithoutAWindow)
{
    CallResult nothing = Call(m_object, L"GetSelections", {});
    EXPECT_EQ(nothing.value.vt, VT_ARRAY | VT_VARIANT) << "an empty array";
    EXPECT_TRUE(nothing.Texts().empty());
    // The selection is made through the editor by the part's ID and read back through the
    // scripting object as a name.
    CEntityIDList list;
    list.AddBody(HubOf(m_design).FindPartByName(L"Cube")->GetID());
    EditorOf(m_design).Select(list, 0, true);
    EXPECT_EQ(Call(m_object, L"GetSelections", {}).Texts(), std::vector<std::wstring>{L"Cube"});

    CallResult pick = Call(m_object, L"GetUserPosition", {S(L"Pick the feed point")});
    EXPECT_EQ(pick.code, kScriptBadArguments);
    EXPECT_FALSE(pick.description.empty());
}
