// Coordinate systems and clip planes entered in the view, on the real
// kernel: the automatic Y axis of the 2D modellers, the axes drawn while a
// system is entered, and a view's clip plane made without any command.
#include <memory>

#include "DrawingTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "ventari/ScriptArgInfo.h"
#include "solidra/ClipPlane3DDefinition.h"
#include "solidra/CoordinateSystemGUIOperations.h"
#include "solidra/PlaneGUIOperations.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraViewManager.h"

using namespace scripttest;

namespace {
class ReferenceGUIOperationTest : public DrawingTest {
public:
    // A 2 x 1 x 1 mm block from (1, 1, 0) by the script; its top face.
    int BlockTopFace()
    {
        CallResult made = Call(m_object, L"CreateBox",
                               {CreateBoxParameters(L"1mm", L"1mm", L"0mm", L"2mm", L"1mm", L"1mm"),
                                DrawnPartAttributes(L"Block")});
        EXPECT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        IHistoryPart* block = HubOf(m_design).FindPartByName(L"Block");
        IBody* body = block ? HubOf(m_design).GetBody(nullptr, block->GetID()) : nullptr;
        if (!body)
            return -1;
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (const FaceHandle& face : faces) {
            CPos3D root;
            CVec3D normal;
            if (face->GetPlane(root, normal) && normal.z() > 0.99)
                return face->GetID();
        }
        return -1;
    }
};

// The grid view with the clip planes of a view manager of its own.
class ClipTestView : public GridTestView {
public:
    explicit ClipTestView(CSolidraManager* hub) : GridTestView(hub), m_manager(hub, nullptr) {}
    CSolidraClipPlaneManager* GetClipPlaneManager() const override { return m_manager.GetClipPlaneManager(); }
    CSolidraViewManager m_manager;
};

} // namespace

TEST_F(ReferenceGUIOperationTest, TwoDModelersTakeTheYAxisFromTheXAxis)
{
    struct Case {
        int modeler;
        int mode;
        std::vector<std::pair<double, double>> clicks;
        const wchar_t* recorded;
    };
    const Case cases[] = {
        // X axis (0, 2, 0) turned about Z: (-2, 0, 0); two clicks are enough.
        {0, 23, {{1, 1}, {1, 3}},
         L"\"OriginX:=\", \"1mm\", \"OriginY:=\", \"1mm\", \"OriginZ:=\", \"0mm\", \"XAxisXvec:=\", \"0mm\", "
         L"\"XAxisYvec:=\", \"2mm\", \"XAxisZvec:=\", \"0mm\", \"YAxisXvec:=\", \"-2mm\", \"YAxisYvec:=\", \"0mm\""},
        // The XZ modeler's second axis is always Y; one click rotates.
        {1, 18, {{2, 0}},
         L"\"XAxisXvec:=\", \"2mm\", \"XAxisYvec:=\", \"0mm\", \"XAxisZvec:=\", \"0mm\", \"YAxisXvec:=\", \"0mm\", "
         L"\"YAxisYvec:=\", \"1mm\", \"YAxisZvec:=\", \"0mm\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        HubOf(m_design).GetGeometryManager()->SetModelerType(c.modeler);
        Doc().StartDrawOperation(c.mode, true);
        for (const auto& [x, y] : c.clicks)
            Click(x, y);
        EXPECT_EQ(Gui().GetDrawMode(), 0) << "complete";
        ASSERT_FALSE(Executor().GetScriptLines().empty());
        const AString line = Executor().GetScriptLines().back();
        EXPECT_NE(line.find(L"CreateRelativeCS"), AString::npos) << line.ToUtf8();
        EXPECT_NE(line.find(c.recorded), AString::npos) << line.ToUtf8();
        CloseDesign();
        OpenDesign();
    }
}

TEST_F(ReferenceGUIOperationTest, AxesAreDrawnOnlyForTwoAxesThatSpanAPlane)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> clicks;
        double cursor[2];
        bool drawn;
    };
    const Case cases[] = {
        {"nothing before the origin", {}, {2, 2}, false},
        {"the X axis as a line", {{0, 0}}, {2, 0}, true},
        {"three axes", {{0, 0}, {3, 0}}, {1, 3}, true},
        {"an X point on the origin", {{1, 1}, {1, 1}}, {3, 4}, false},
        {"an XY point on the X axis", {{0, 0}, {3, 0}}, {6, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc().StartDrawOperation(23, true);
        for (const auto& [x, y] : c.clicks)
            Click(x, y);
        Move(c.cursor[0], c.cursor[1]);
        auto* op = dynamic_cast<CCreateRelativeCSGUIOperation*>(m_view->GetGUIOperation());
        ASSERT_TRUE(op);
        EXPECT_EQ(DrawsSomething(*op), c.drawn);
        // Drawn twice: erased (the band is exclusive-or).
        EXPECT_TRUE(Gui().OnKeyDown(0x1B));
    }
}

TEST_F(ReferenceGUIOperationTest, TheClipPlaneNormalPointsBackToThePointOnThePlane)
{
    m_view.reset();
    auto view = std::make_unique<ClipTestView>(&HubOf(m_design));
    view->Activate();
    CSolidraClipPlaneManager& clips = *view->GetClipPlaneManager();
    const std::string before = Stored();
    const size_t lines = Executor().GetScriptLines().size();
    Doc().StartDrawOperation(38, true);
    ASSERT_TRUE(dynamic_cast<CClipPlaneGUIOperation*>(view->GetGUIOperation()));
    EXPECT_FALSE(view->GetGUIOperation()->IsDialogMode());
    EXPECT_EQ(Prompt(), L"Input the point on plane");
    Click(0, 0);
    EXPECT_EQ(Prompt(), L"Input the point on plane normal");
    Gui().TakeTypedPoint(Mm(0), Mm(0), Mm(2), true);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_EQ(clips.GetPlaneCount(), 1);
    std::vector<CClipPlane3DDefinition*> planes;
    clips.GetAllDefinitions(planes);
    EXPECT_TRUE(planes[0]->GetRoot() == CPos3D(0, 0, 0));
    EXPECT_TRUE(planes[0]->GetNormal() == CVec3D(0, 0, -1)) << "unit length, towards the first point";
    EXPECT_TRUE(planes[0]->IsEnabled());
    EXPECT_EQ(Executor().GetScriptLines().size(), lines) << "no command";
    EXPECT_TRUE(Stored() == before);

    // Escape before the second point adds nothing.
    Doc().StartDrawOperation(38, true);
    Click(1, 1);
    Move(3, 3);
    EXPECT_TRUE(Gui().OnKeyDown(0x1B));
    EXPECT_EQ(clips.GetPlaneCount(), 1);
    view.reset();
}

// A system on the one selected face: the origin and the axis must lie on it
// (a point elsewhere is refused with message 25, an axis without length
// silently); the command replays to the same design.
TEST_F(ReferenceGUIOperationTest, AFaceSystemTakesItsPointsOnTheSelectedFace)
{
    const int top = BlockTopFace();
    ASSERT_NE(top, -1);
    CEntityIDList selection;
    selection.AddFace(top);
    HubOf(m_design).GetDataManager()->SelectEntities(selection, true, true, true, false);
    // Escape after the origin: design and image as they were.
    const std::string before = Stored();
    const std::vector<uint32_t> image = m_view->Image();
    Doc().StartSelectionOperation(24, true);
    Gui().TakeTypedPoint(Mm(1.5), Mm(1.5), Mm(1), true);
    Move(3, 3);
    EXPECT_TRUE(Gui().OnKeyDown(0x1B));
    EXPECT_TRUE(Stored() == before);
    EXPECT_TRUE(m_view->Image() == image);

    Doc().StartSelectionOperation(24, true);
    auto* op = dynamic_cast<CCreateFaceCSGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(op);
    EXPECT_EQ(op->GetFaceID(), top);
    EXPECT_EQ(Prompt(), L"Select the origin");
    const int refusals = MessageCount(7, 25);
    Gui().TakeTypedPoint(Mm(2), Mm(1.5), Mm(3), true);
    EXPECT_EQ(MessageCount(7, 25), refusals + 1) << "off the face";
    EXPECT_EQ(op->GetNumTaken(), 0);
    Gui().TakeTypedPoint(Mm(1.5), Mm(1.5), Mm(1), true);
    EXPECT_EQ(op->GetNumTaken(), 1);
    EXPECT_EQ(Prompt(), L"Select the axis");
    // The origin again: an axis without length.
    Gui().TakeTypedPoint(Mm(1.5), Mm(1.5), Mm(1), true);
    EXPECT_EQ(op->GetNumTaken(), 1);
    EXPECT_EQ(MessageCount(7, 25), refusals + 1) << "refused without a message";
    EXPECT_EQ(Gui().GetDrawMode(), 24);
    Gui().TakeTypedPoint(Mm(2.5), Mm(1.5), Mm(1), true);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_FALSE(Executor().GetScriptLines().empty());
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"CreateFaceCS"), AString::npos) << line.ToUtf8();
    std::vector<ScriptArgInfo> recorded;
    Executor().GetLastCommand()->GetScriptArguments(recorded);
    const std::string stored = Stored();

    CloseDesign();
    OpenDesign();
    ASSERT_EQ(BlockTopFace(), top);
    std::vector<VARIANT> arguments;
    for (const ScriptArgInfo& argument : recorded)
        arguments.push_back(ScriptArgToVariant(argument));
    CallResult replayed = Call(m_object, L"CreateFaceCS", arguments);
    ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back().ToUtf8(), line.ToUtf8());
    EXPECT_TRUE(Stored() == stored);
}
