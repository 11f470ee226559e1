// The editor-mode policies (3D, 2D XY, 2D XZ) and the drawing sorter of
// the 2D editors, on part drawings of a real design.
#include "ShellTestSupport.h"
#include "geomkernel/RectangleParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "lumenta/Drawing3D.h"
#include "mfc/Menu.h"
#include "solidra/DocumentInteraction.h"
#include "solidra/DrawingSorter.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/SolidraDataManager.h"

namespace {

// A drawing that is no part drawing (a plane, a preview, ...).
class OtherDrawing : public IDrawing3D {
public:
    // These overrides are stubs. What matters to the sorter tests is the type, since this drawing
    // must fail the cast to CSolidraDrawing.
    bool DrawPass(IDraw3DDevice*, ILumentaContext*, bool) override { return true; }
    bool GetBoundingBox(double[3], double[3]) override { return false; }
    bool GetGlobalBoundingBox(double[3], double[3], ILumentaContext*) override { return false; }
    IAnimatable3D* GetAnimatable() override { return nullptr; }
    bool IsTransparent() override { return false; }
};

} // namespace

// Covers the three policies as plain const objects without a design, so their answers depend on
// nothing but the editor mode.
TEST(EditorUIManagers, AnswerForTheirEditorMode)
{
    const CGeometryEditor3DUIManager m3;
    const CGeometryEditor2DXYUIManager xy;
    const CGeometryEditor2DXZUIManager xz;
    // The parentheses around each vector are needed because the preprocessor does not group by
    // braces and would split the macro's arguments at the commas. The kinds skip 2, so they cannot
    // be used as a running index.
    EXPECT_EQ((std::vector<int>{m3.GetEditorKind(), xy.GetEditorKind(), xz.GetEditorKind()}),
              (std::vector<int>{0, 1, 3}));
    // 7 is neither of the values the 2D policies write (0 and 2), so an unwanted write by the 3D
    // policy would show. The 3D check has to come before the 2D calls overwrite the variable.
    int plane = 7;
    EXPECT_FALSE(m3.GetFixedDrawingPlane(plane));
    EXPECT_EQ(plane, 7) << "the 3D editor leaves the plane as the user set it";
    EXPECT_TRUE(xy.GetFixedDrawingPlane(plane));
    EXPECT_EQ(plane, 0);
    EXPECT_TRUE(xz.GetFixedDrawingPlane(plane));
    EXPECT_EQ(plane, 2);

    // View directions: the 3D editor keeps the view's own; the 2D ones look at their plane.
    CVec3D d, up;
    EXPECT_FALSE(m3.GetTopViewDirection(d, up));
    EXPECT_FALSE(m3.GetLeftTopViewDirection(d, up, 0.5));
    // The pointer to member is taken on the interface, so one table can drive different policies
    // through the same method. GetDefaultViewDirection, for example, has to give (0, 0, -1) for XY
    // and (0, 1, 0) for XZ.
    struct Row {
        const IGeometryEditorUIManager* ui;
        bool (IGeometryEditorUIManager::*get)(CVec3D&, CVec3D&) const;
        CVec3D direction, up;
    };
    const Row rows[] = {
        {&xy, &IGeometryEditorUIManager::GetDefaultViewDirection, {0, 0, -1}, {0, 1, 0}},
        {&xy, &IGeometryEditorUIManager::GetTopViewDirection, {0, -1, 0}, {0, 0, -1}},
        {&xz, &IGeometryEditorUIManager::GetDefaultViewDirection, {0, 1, 0}, {0, 0, 1}},
        {&xz, &IGeometryEditorUIManager::GetBottomViewDirection, {0, 0, 1}, {0, -1, 0}},
    };
    // d and up are shared by all rows. The ASSERT stops at a refusal, so values left by the row
    // before are not compared. The components are whole numbers, which lets the difference be
    // tested for exactly zero.
    for (const Row& row : rows) {
        ASSERT_TRUE((row.ui->*row.get)(d, up));
        EXPECT_EQ((d - row.direction).Length(), 0) << row.ui->GetEditorKind();
        EXPECT_EQ((up - row.up).Length(), 0) << row.ui->GetEditorKind();
    }
    // The oblique views: -t as z in 2D XY, t as y in 2D XZ.
    ASSERT_TRUE(xy.GetLeftTopViewDirection(d, up, 0.5));
    // 0.5 has an exact binary form, so this comparison needs no tolerance either. A value such as
    // 0.1 could make it depend on rounding.
    EXPECT_EQ((d - CVec3D(1, -1, -0.5)).Length(), 0);
    ASSERT_TRUE(xz.GetRightBottomViewDirection(d, up, 0.5));
    EXPECT_EQ((d - CVec3D(-1, 0.5, 1)).Length(), 0);

    // The list is cleared before its second use, so the test holds whether the name getters append
    // or replace.
    std::vector<AString> names;
    xz.GetMovementModeNames(names);
    EXPECT_EQ(names, (std::vector<AString>{L"In Plane", L"Along X Axis", L"Along Z Axis"}));
    names.clear();
    m3.GetDrawingPlaneNames(names);
    EXPECT_EQ(names, (std::vector<AString>{L"XY", L"YZ", L"ZX"}));
    EXPECT_EQ(m3.GetDrawingPlaneComboID(), 47013);
    EXPECT_EQ(xy.GetDrawingPlaneComboID(), 0);
    EXPECT_EQ(xy.GetSelectionModeComboID(), 47397);
    EXPECT_EQ((std::vector<bool>{m3.SupportsGroupObjectsByMaterial(), xy.SupportsGroupObjectsByMaterial2D(),
                                 xy.SupportsGroupSheetsByAssignment(), m3.RequiresDrawingSorting(),
                                 xz.RequiresDrawingSorting()}),
              (std::vector<bool>{true, true, false, false, true}));
}

// The multi-selection mask and the chosen single type are kept side by side. Initialising writes
// the mask, and GetSelectionType answers with whichever of the two is in force.
TEST(EditorUIManagers, InitialSelectionMaskLeavesAChosenSingleTypeAlone)
{
    CDocumentInteraction state([] { return nullptr; });
    state.SetSingleSelectionType(4);
    CGeometryEditor2DXYUIManager().InitSelectionMode(state);
    // The mask is already 13 here although the selection type still answers 4. Back in
    // multi-selection mode the 3D policy's mask, 15, is what GetSelectionType returns.
    EXPECT_EQ(state.GetMultiSelectionTypes(), 13);
    EXPECT_EQ(state.GetSelectionType(), 4);
    state.SetMultiSelectionMode();
    CGeometryEditor3DUIManager().InitSelectionMode(state);
    EXPECT_EQ(state.GetSelectionType(), 15);
}

// The "Next Behind" item decides whether a policy extends the Edit menu. The same menu is offered
// twice, first without the item and then with it.
TEST(EditorUIManagers, AnEditMenuWithoutNextBehindIsLeftAlone)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    auto edit = std::make_unique<winsys::Menu>();
    edit->AppendItem(MF_STRING, 57634, L"&Copy");
    // Ownership of the popup moves into the menu and leaves edit null, so from here on the popup
    // has to be reached through GetSubMenu(0).
    menu.m_hMenu->AppendItem(MF_POPUP, 0, L"&Edit", std::move(edit));
    EXPECT_FALSE(CGeometryEditor3DUIManager().AddEditMenuItems(menu));
    // A refusal must also leave the menu untouched: the single Copy item is still alone.
    EXPECT_EQ(menu.m_hMenu->GetSubMenu(0)->GetItemCount(), 1u);
    menu.m_hMenu->GetSubMenu(0)->AppendItem(MF_STRING, 47104, L"Next &Behind");
    EXPECT_TRUE(CGeometryEditor2DXZUIManager().AddEditMenuItems(menu));
}

// Fixture with one design whose sheets are real parts, so that the sorter can work out their plane
// and area from actual geometry. A fatal failure in SetUp keeps the test body from running, which
// lets the tests use m_design unchecked.
class DrawingSorterTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
    }
    // A sheet of the area in the XY plane (axis 2) or the XZ plane (axis 1); its drawing.
    IDrawing3D* Sheet(const AString& name, double area, int axis)
    {
        // The sheet is 1 mm wide, so its length in mm equals its area in mm2: area 5 gives 5 x 1
        // mm.
        const IPart* part = MakeShape(m_design, name, [=](CGeometryManager& m, int u) {
            CRectangleParameters p(&m, u);
            p.SetValues(Mm(0), Mm(0), Mm(0), Mm(area), Mm(1), axis);
            return m.GetGeomOperationsManager()->CreateRectangle(p);
        });
        // Null when the shape could not be made. The test checks all its drawings together before
        // sorting.
        return part ? HubOf(m_design).GetDataManager()->FindDrawing(part->GetID()) : nullptr;
    }
    // Turns drawings into names so that a failed comparison is readable. A drawing that is no part
    // still takes a place in the list, which keeps its position testable.
    std::vector<AString> Names(const std::vector<IDrawing3D*>& drawings)
    {
        std::vector<AString> names;
        for (IDrawing3D* d : drawings)
            if (auto* part = dynamic_cast<CSolidraDrawing*>(d))
                names.push_back(part->GetName());
            else
                names.push_back(L"other");
        return names;
    }
    CDesign* m_design = nullptr;
};

TEST_F(DrawingSorterTest, SheetsOfEachPlaneComeLargestFirstAndAnimatedSmallestFirst)
{
    IDrawing3D* a1 = Sheet(L"A1", 1, 2);
    IDrawing3D* a5 = Sheet(L"A5", 5, 2);
    IDrawing3D* a3 = Sheet(L"A3", 3, 2);
    // B3 has the same area as A3 and follows it in the input, which is what makes the stability of
    // the sort visible.
    IDrawing3D* b3 = Sheet(L"B3", 3, 2);
    IDrawing3D* z2 = Sheet(L"Z2", 2, 1);
    ASSERT_TRUE(MakeBox(m_design, L"Box", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    IDrawing3D* box = HubOf(m_design).GetDataManager()->FindDrawing(HubOf(m_design).FindPartByName(L"Box")->GetID());
    OtherDrawing plane;
    ASSERT_TRUE(a1 && a5 && a3 && b3 && z2 && box);

    DrawingSorter sorter(nullptr, &HubOf(m_design));
    sorter.Sort({&plane, a1, box, a5, z2, a3, b3});
    // The list starts with a stale entry. Four names in the result, with A1 once and at the end,
    // show that the call replaces the content instead of appending.
    std::vector<IDrawing3D*> out{a1};
    EXPECT_EQ(sorter.GetState0Drawings(out), 4);
    EXPECT_EQ(Names(out), (std::vector<AString>{L"A5", L"A3", L"B3", L"A1"})) << "equal areas keep their order";
    EXPECT_EQ(sorter.GetState1Drawings(out), 1);
    EXPECT_EQ(sorter.GetOtherStateDrawings(out), 1);
    EXPECT_EQ(out, std::vector<IDrawing3D*>{box});
    // The four groups add up to the seven drawings given (4 + 1 + 1 + 1), so none is lost or
    // counted twice.
    EXPECT_EQ(sorter.GetNonPartDrawings(out), 1);

    // The view's list in the 2D editors: own plane, other plane, other parts, the rest.
    std::vector<IDrawing3D*> drawings = {&plane, a1, box, a5, z2};
    DrawingSortView view;
    view.hub = &HubOf(m_design);
    CGeometryEditor2DXYUIManager().SortDrawings(drawings, view);
    EXPECT_EQ(Names(drawings), (std::vector<AString>{L"A5", L"A1", L"Z2", L"Box", L"other"}));
    // This sorts the result of the XY call in place. Z2 moves to the front as the sheet of the
    // editor's own plane, while A5 and A1 keep their order by area.
    CGeometryEditor2DXZUIManager().SortDrawings(drawings, view);
    EXPECT_EQ(Names(drawings), (std::vector<AString>{L"Z2", L"A5", L"A1", L"Box", L"other"}));

    // Animated: frames stand for the sheets with their own state and sort value.
    view.animating = true;
    // Returning false means the drawing has no frame. The box takes that path and must still come
    // out behind the sheets.
    view.frameOf = [&](IDrawing3D* d, int& state, double& value) {
        if (d != a1 && d != a5 && d != a3)
            return false;
        state = 0;
        // The values equal the sheets' areas, yet the expected order is now A1, A3, A5, the
        // reverse of the order without animation.
        value = d == a1 ? 1 : d == a5 ? 5 : 3;
        return true;
    };
    drawings = {a1, a5, a3, box};
    CGeometryEditor2DXYUIManager().SortDrawings(drawings, view);
    EXPECT_EQ(Names(drawings), (std::vector<AString>{L"A1", L"A3", L"A5", L"Box"}));
    DrawingSorter empty(nullptr, &HubOf(m_design));
    // Sorting nothing is allowed, and the four getters must then answer 0.
    empty.Sort({});
    EXPECT_EQ(empty.GetState0Drawings(out) + empty.GetState1Drawings(out) + empty.GetOtherStateDrawings(out) +
                  empty.GetNonPartDrawings(out),
              0);
}
