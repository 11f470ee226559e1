// The selection moved, mirrored and duplicated by two points clicked in the
// view, on the real kernel, against the script's commands with the same
// values.
#include <memory>

#include "DrawingTestSupport.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/TransformGUIOperations.h"
#include "solidra/UserPositionGUIOperation.h"
#include "ventari/ScriptArgInfo.h"

using namespace scripttest;

namespace {
constexpr int kTransformEscapeKey = 0x1B;

class TransformGUIOperationTest : public DrawingTest {
public:
    // Box1 (1, 1, 0) to (3, 2, 1), selected.
    void OnDesignOpened() override
    {
        CallResult made = Call(m_object, L"CreateBox",
                               {CreateBoxParameters(L"1mm", L"1mm", L"0mm", L"2mm", L"1mm", L"1mm"),
                                Block(L"Attributes", {{L"Name", S(L"Box1")},
                                                      {L"Flags", S(L"")},
                                                      {L"Color", S(L"(132 132 193)")},
                                                      {L"Transparency", I(0)},
                                                      {L"PartCoordinateSystem", S(L"Global")},
                                                      {L"MaterialValue", S(L"\"\"")},
                                                      {L"SolveInside", B(false)}})});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        IHistoryPart* box = HubOf(m_design).FindPartByName(L"Box1");
        ASSERT_TRUE(box);
        HubOf(m_design).GetDataManager()->SelectPartList({box->GetID()});
    }
};
} // namespace

// One row per operation: two clicks give the command the script runs with
// the same values (recorded values checked, then the recorded step
// replayed in a fresh design: same design, same script line).
TEST_F(TransformGUIOperationTest, TwoClicksGiveTheScriptsCommand)
{
    struct Row {
        int mode;
        const wchar_t* script;
        const wchar_t* firstPrompt;
        double from[2], to[2];
        const wchar_t* recorded; // a piece of the script line
        int parts;
    };
    const Row rows[] = {
        {13, L"Move", L"Input the reference point of the move vector", {1, 1}, {4, 3},
         L"\"TranslateVectorX:=\", \"3mm\", \"TranslateVectorY:=\", \"2mm\", \"TranslateVectorZ:=\", \"0mm\"", 1},
        // The normal is of unit length whatever the distance of the points.
        {14, L"Mirror", L"Input the anchor point on the mirror plane", {0, 0}, {0, 5},
         L"\"MirrorBaseX:=\", \"0mm\", \"MirrorBaseY:=\", \"0mm\", \"MirrorBaseZ:=\", \"0mm\", \"MirrorNormalX:=\", "
         L"\"0mm\", \"MirrorNormalY:=\", \"1mm\"",
         1},
        {20, L"DuplicateMirror", L"Input the anchor point on the mirror plane", {5, 0}, {8, 0},
         L"\"DuplicateMirrorBaseX:=\", \"5mm\"", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(AString(row.script).ToUtf8());
        Doc().StartDrawOperation(row.mode, true);
        ASSERT_TRUE(dynamic_cast<CTwoPointGUIOperation*>(m_view->GetGUIOperation()));
        EXPECT_EQ(Prompt(), row.firstPrompt);
        Click(row.from[0], row.from[1]);
        Click(row.to[0], row.to[1]);
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_EQ(HubOf(m_design).GetPartCount(), row.parts);
        const AString line = Executor().GetScriptLines().back();
        EXPECT_NE(line.find(row.recorded), AString::npos) << line.ToUtf8();
        std::vector<ScriptArgInfo> recorded;
        Executor().GetLastCommand()->GetScriptArguments(recorded);
        const std::string stored = Stored();

        CloseDesign();
        OpenDesign();
        std::vector<VARIANT> arguments;
        for (const ScriptArgInfo& argument : recorded)
            arguments.push_back(ScriptArgToVariant(argument));
        CallResult replayed = Call(m_object, row.script, arguments);
        ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back().ToUtf8(), line.ToUtf8());
        EXPECT_TRUE(Stored() == stored);
        CloseDesign();
        OpenDesign();
    }
}

TEST_F(TransformGUIOperationTest, EscapeAZeroVectorAndAnEmptySelectionLeaveTheDesign)
{
    const std::string before = Stored();
    for (int clicks = 0; clicks <= 1; ++clicks) {
        SCOPED_TRACE(clicks);
        const std::vector<uint32_t> image = m_view->Image();
        Doc().StartDrawOperation(13, true);
        if (clicks)
            Click(1, 1);
        Move(4, 4);
        EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        EXPECT_TRUE(Stored() == before);
        EXPECT_TRUE(m_view->Image() == image) << "the vector line is erased, bit for bit";
    }
    // The same spot twice: the vector is entered again.
    Doc().StartDrawOperation(14, true);
    Click(2, 2);
    Click(2, 2);
    auto* mirror = dynamic_cast<CTwoPointGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->GetNumEntered(), 0);
    EXPECT_EQ(Prompt(), L"Input the anchor point on the mirror plane");
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
    // Nothing selected: refused, reported, nothing changes.
    HubOf(m_design).GetDataManager()->SelectPartList({});
    Doc().StartDrawOperation(13, true);
    Click(1, 1);
    Click(2, 3);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    EXPECT_GE(MessageCount(7, 81), 1) << "nothing selected";
}

namespace {
using UserPositionTest = DrawingTest;
} // namespace

// The point a script asks the user for: clicked, typed, or none when the
// mode is ended without one.
TEST_F(UserPositionTest, AClickOrATypedPointIsThePickedPositionAndEscapeGivesNone)
{
    Doc().StartDrawOperation(37, true);
    ASSERT_TRUE(dynamic_cast<CGetUserPositionGUIOperation*>(m_view->GetGUIOperation()));
    Move(2.2, 2.9);
    EXPECT_FALSE(Gui().IsUserPositionTaken()) << "a move picks nothing";
    Click(3.1, -1.2);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_TRUE(Gui().IsUserPositionTaken());
    EXPECT_TRUE(Gui().GetUserPosition() == CPos3D(3, -1, 0)) << "the snapped grid node";

    Doc().StartDrawOperation(37, true);
    EXPECT_FALSE(Gui().IsUserPositionTaken()) << "a new question forgets the old answer";
    Gui().TakeTypedPoint(Mm(1.5), Mm(2), Mm(4), true);
    ASSERT_TRUE(Gui().IsUserPositionTaken());
    EXPECT_TRUE(Gui().GetUserPosition() == CPos3D(1.5, 2, 4));

    const std::string before = Stored();
    Doc().StartDrawOperation(37, true);
    Move(1, 1);
    EXPECT_TRUE(Gui().OnKeyDown(kTransformEscapeKey));
    EXPECT_FALSE(Gui().IsUserPositionTaken());
    EXPECT_TRUE(Stored() == before);
}
