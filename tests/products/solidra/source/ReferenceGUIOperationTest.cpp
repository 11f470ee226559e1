// Coordinate systems and clip planes entered in the view, on the real
// kernel: the automatic Y axis of the 2D modellers, the axes drawn while a
// system is entered, and a view's clip plane made without any command.
#include <memory>

#include "DrawingTestSupport.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/ClipPlane3DDefinition.h"
#include "solidra/CoordinateSystemGUIOperations.h"
#include "solidra/PlaneGUIOperations.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraViewManager.h"

using namespace scripttest;

namespace {
using ReferenceGUIOperationTest = DrawingTest;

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
