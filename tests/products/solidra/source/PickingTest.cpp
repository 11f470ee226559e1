// Picking in a 3D view on the real kernel: the probe's id buffer over the
// part drawings' meshes, the GUI manager's classification of the hits into
// the highlight, clicks and rectangles turned into selections (through the
// editor and its document), "Next Behind", the select-by-area filter and
// its stored settings, the topological selection commands, and all of it
// in step with undo and redo.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "desktop/DesignObjects.h"
#include "drellix/Rasterizer.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/RectangleParameters.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/GfxProbe.h"
#include "solidrautils/EntityID.h"
#include "solidra/SelectByAreaFilter.h"
#include "solidra/SelectByAreaFilterSettings.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPickView.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"

namespace {

// Drives picking end to end without a window: each fixture test makes boxes or sheets, turns model
// points into pixels of a 200 x 200 software raster, and checks what gets picked and selected. A
// pick or an area search fills the GUI manager's picked list, and a second call commits that list
// to the data manager's selection, so the order is pick first, then select. The fixture ties one
// design, device, view context and pick view together, and the view must be registered and active
// before the first pick. Expected IDs are looked up by geometry, since the kernel assigns them.
constexpr int kPickSide = 200;

// Looking down the Z axis onto the XY plane: 10 pixels a model unit, the
// model origin at the window centre.
void SetTopView(vgl_DrawFun& df)
{
    // The translation sits in the last row and moves the model 100 units away from the eye, so z =
    // 0 lies well between the near plane at 1 and the far plane at 400. A larger model z is nearer
    // the viewer, which is why the top face of a box comes first.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -100, 1}};
    df.XfmLoad(m);
    // 20 model units across 200 pixels give the 10 pixels a unit that PixelOf computes with; a
    // change to this range or to kPickSide must be carried over there.
    df.ProjOrthographic(-10, 10, -10, 10, 1, 400);
    df.Viewport(0, 0, kPickSide, kPickSide);
}

// The window pixel of a model point in the top view.
std::pair<int, int> PixelOf(double x, double y)
{
    // Rounding matters because a product such as (7.7 + 10) * 10 may land just below 177, and
    // plain truncation would then give 176. The window's y grows with the model's y, so there is
    // no flip.
    return {int(std::lround((x + 10) * 10)), int(std::lround((y + 10) * 10))};
}

// The face of a body whose centre passes the test; -1 when none does.
template <class Test>
int FaceWhere(IPart* part, Test test)
{
    // Takes the first match in the body's own face order, so a test must describe one face
    // uniquely. A face whose centre can't be computed is skipped.
    std::vector<FaceHandle> faces;
    part->GetCurrentBody()->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        CPos3D c;
        if (face->GetCenter(c) && test(c))
            return face->GetID();
    }
    return -1;
}

// Sets or unsets an environment variable for one scope and puts the former state back at the end.
// The environment belongs to the whole process, so nested scopes must end in reverse order, as
// they do when used as local objects.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // not stay valid after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Kept as a pointer and not copied, so the name must outlive the object; the callers here pass
    // string literals.
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set to an empty string, so that the
    // destructor restores the right one of the two.
    bool m_had = false;
};

// Owns the drawing side of a test: raster, device, view context and pick view, each built from the
// ones before it. The members are declared in that order, so they are also destroyed in reverse.
// The design, the hub and the instance are plain pointers that the fixture doesn't delete.
class PickingTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A tolerance set in the caller's shell would shift the results of the edge and vertex
        // tests. With the variable unset the probe uses 10 pixels, and the click points below are
        // chosen for that.
        m_env = std::make_unique<ScopedEnv>("PICKING_TOLERANCE", nullptr);
        m_design = NewDesign(L"Picking");
        // A failure here leaves SetUp early with m_hub still null. The test body is then skipped
        // but TearDown still runs, hence its check of m_hub.
        ASSERT_TRUE(m_design);
        m_hub = &HubOf(m_design);
        m_instance = m_design->GetDesignInstances().front();
        m_raster = std::make_unique<drellix::Rasterizer>(kPickSide, kPickSide, 1);
        m_device = std::make_unique<CDraw3DDevice>(m_raster.get());
        SetTopView(*m_device->GetDrawFun());
        m_context = std::make_unique<ISolidraViewContext>(m_instance);
        m_view = std::make_unique<CSolidraPickView>(m_hub, m_device.get(), m_context.get());
        Gui().RegisterPickView(m_view.get());
        // Registering alone isn't enough: a pick without an active view finds nothing.
        Gui().SetActivePickView(m_view.get());
    }
    void TearDown() override
    {
        if (m_hub) {
            // The GUI manager lets go of the view and closes the probe while both the view and the
            // context still exist; the context's address is what the probe is looked up by.
            Gui().UnregisterPickView(m_view.get());
            Gui().CloseProbe(m_context.get());
        }
        m_view.reset();
        ShellTest::TearDown();
        // Restored last, so the variable stays unset while the base class tears the design down.
        m_env.reset();
    }

    CSolidraGUIManager& Gui() { return *m_hub->GetGUIManager(); }
    CSolidraDataManager& Data() { return *m_hub->GetDataManager(); }
    IPart* Box(const AString& name, double x, double y, double z, double dx, double dy, double dz)
    {
        return MakeBox(m_design, name, Mm(x), Mm(y), Mm(z), Mm(dx), Mm(dy), Mm(dz));
    }
    // Only moves the pre-selection; the selection itself stays as it is until SelectHighlighted.
    // Returns false when nothing of the current selection type lies under the point.
    bool PickAt(double x, double y)
    {
        const auto [px, py] = PixelOf(x, y);
        return Gui().Pick(m_device.get(), nullptr, m_context.get(), px, py);
    }
    // Replace stands for a plain click, and false for one with Ctrl held. The result says whether
    // the selection changed, not whether something was hit.
    bool Click(double x, double y, bool replace = true)
    {
        // The result is ignored on purpose: a pick that hits nothing must still reach
        // SelectHighlighted, since that is how a plain click on empty space clears the selection.
        PickAt(x, y);
        return Gui().SelectHighlighted(replace);
    }

    CDesign* m_design = nullptr;
    CSolidraManager* m_hub = nullptr;
    IDesignInstance* m_instance = nullptr;
    std::unique_ptr<ScopedEnv> m_env;
    std::unique_ptr<drellix::Rasterizer> m_raster;
    std::unique_ptr<CDraw3DDevice> m_device;
    std::unique_ptr<ISolidraViewContext> m_context;
    std::unique_ptr<CSolidraPickView> m_view;
};

} // namespace

// The probe alone, on hand-made geometry: faces layer after layer, edges
// and vertices within the tolerance, nothing from what lies far away.
TEST(GfxProbeTest, FindsFacesFrontToBackAndEdgesAndVerticesWithinTheTolerance)
{
    drellix::Rasterizer raster(kPickSide, kPickSide, 1);
    CDraw3DDevice device(&raster);
    SetTopView(*device.GetDrawFun());
    lumenta::GfxProbe probe;
    probe.Open(4, 5);
    // Two triangles over -1 to 1, thus pixels 90 to 110 around the centre. The probed pixel (100,
    // 100) lies on the diagonal they share, and the face must still be reported once.
    const auto square = [](float z) {
        return std::vector<float>{-1, -1, z, 1, -1, z, 1, 1, z, -1, -1, z, 1, 1, z, -1, 1, z};
    };
    probe.Triangles(1, 11, square(0));   // part 1, the back face
    probe.Triangles(2, 21, square(5));   // part 2, in front
    probe.Triangles(3, 31, {8, 8, 0, 9, 8, 0, 9, 9, 0}); // far from the point
    probe.Edge(2, 22, {-1, 0.2f, 5, 1, 0.2f, 5}); // 2 pixels above the centre
    probe.Edge(2, 23, {-1, 2, 5, 1, 2, 5});       // 20 pixels away
    // 0.3 units to the right of the centre, so 3 pixels from the probed point.
    const float corner[3] = {0.3f, 0, 5};
    probe.Vertex(2, 24, corner);
    EXPECT_TRUE(probe.IsThereAnyGeometryCorrespondingToPart(3));

    std::vector<lumenta::ProbeInfo> hits;
    ASSERT_TRUE(probe.Probing(&device, 100, 100, hits));
    std::vector<std::pair<int, int>> found;
    for (const auto& hit : hits)
        found.emplace_back(hit.kind, hit.EntityID());
    // Pairs of hit kind and entity ID: 0 is a face, 1 an edge, 2 a vertex. Part 3's face and edge
    // 23 must be missing.
    const std::vector<std::pair<int, int>> expected = {{0, 21}, {1, 22}, {2, 24}, {0, 11}};
    EXPECT_EQ(found.size(), 4u);
    // Looked up one by one because the three hits at z = 5 have equal depth and their order among
    // themselves isn't fixed.
    for (const auto& e : expected)
        EXPECT_NE(std::find(found.begin(), found.end(), e), found.end()) << e.first << " " << e.second;
    // Nearest first: the face, edge and vertex at z = 5 before the face at z = 0.
    EXPECT_EQ(hits.back().EntityID(), 11);
    EXPECT_NEAR(hits.front().depth, hits[2].depth, 1e-4);
    // Orthographic depth is linear: 5 units of the 399 between the near and far planes are about
    // 0.0125 in a depth range of 0 to 1, well above the margin of 0.001.
    EXPECT_LT(hits.front().depth + 0.001, hits.back().depth);
    EXPECT_EQ(probe.Interrogate(100, 100, nullptr), 4);
    EXPECT_EQ(probe.Interrogate(5, 5, nullptr), 0) << "nothing at a corner of the window";

    // A part marked deleted is no longer found, and goes at the purge.
    probe.MarkPartDeleted(2);
    ASSERT_TRUE(probe.Probing(&device, 100, 100, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().EntityID(), 11);
    // Counted after the marking, so the difference below shows that marking alone removes nothing.
    // Part 2 holds four entities: one face, two edges and one vertex; the face counts once
    // although it has two triangles.
    const size_t before = probe.GetEntityCount();
    probe.DeleteMarkedEntities();
    EXPECT_EQ(probe.GetEntityCount(), before - 4);
    EXPECT_FALSE(probe.IsThereAnyGeometryCorrespondingToPart(2));

    probe.Close();
    // The vector still holds the hit from the last probing, so this also checks that a closed
    // probe empties it instead of leaving old results behind.
    EXPECT_FALSE(probe.Probing(&device, 100, 100, hits));
    EXPECT_TRUE(hits.empty());
}

TEST_F(PickingTest, ProbeToleranceComesFromTheEnvironment)
{
    struct Case {
        const char* value;
        int tolerance;
    };
    // The integers are never read; their addresses serve as three distinct view keys. Each key
    // makes a new probe, which then takes up the variable's value at that moment.
    int views[3] = {};
    int* view = views;
    // The cases are the default, a number, and text that isn't a number, which gives a tolerance
    // of 0 and not the default.
    for (const Case& c : {Case{nullptr, 10}, Case{"4", 4}, Case{"many", 0}}) {
        ScopedEnv env("PICKING_TOLERANCE", c.value);
        EXPECT_EQ(Gui().GetOrCreateProbe(view)->GetSnapPixel(), c.tolerance) << (c.value ? c.value : "unset");
        Gui().CloseProbe(view++);
    }
    // The editor's probe of a view is the GUI manager's.
    EXPECT_EQ(Gui().CreateGfxProbe(m_context.get()), Gui().GetOrCreateProbe(m_context.get()));
}

TEST_F(PickingTest, ClickOnAFaceSelectsItAndOnEmptySpaceClearsTheSelection)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    const int top = FaceWhere(box, [](const CPos3D& c) { return std::abs(c.z() - 2) < 1e-9; });
    const int bottom = FaceWhere(box, [](const CPos3D& c) { return std::abs(c.z()) < 1e-9; });
    Gui().SetSelectionType(2);
    // Starts from a known empty selection, so the exact comparisons below don't depend on what
    // making the box left selected.
    Data().ClearSelection();

    ASSERT_TRUE(PickAt(2, 2));
    // The picked kind counts 1 to 4 for object, face, edge and vertex, whereas the selection type
    // is a bit: 1, 2, 4 or 8. The two agree for objects and faces only.
    EXPECT_EQ(Gui().GetPickedKind(), 2);
    EXPECT_TRUE(Gui().HasHighlightChanged());
    EXPECT_EQ(Gui().GetHighlightText(), AString::Format(L"Block, Face_%d", top));
    // Both faces under the cursor, the front one first.
    ASSERT_EQ(Gui().GetPickedList().GetCount(), 2);
    EXPECT_TRUE(Gui().GetPickedList().ContainsFace(bottom));
    EXPECT_FALSE(m_view->GetViewHighlight().IsHidden()) << "the view shows the pre-selection";
    // 5 pixels further in both directions but still over the top face, so the pick succeeds
    // without reporting a change.
    ASSERT_TRUE(PickAt(2.5, 2.5));
    EXPECT_FALSE(Gui().HasHighlightChanged()) << "the same face again";

    ASSERT_TRUE(Gui().SelectHighlighted(true));
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{top});
    // The selection is held twice, in the ID lists and as marks on each part's drawing; the tests
    // check both because they must stay in step.
    EXPECT_TRUE(Data().FindDrawing(box->GetID())->IsFaceSelected(top));
    EXPECT_FALSE(Click(2, 2)) << "a plain click on a selected face changes nothing";

    // A Ctrl-click on empty space keeps the selection; a plain one clears it.
    EXPECT_FALSE(PickAt(-8, -8));
    EXPECT_TRUE(Gui().GetHighlightText().empty());
    // False because an empty highlight with Ctrl held leaves nothing to change.
    EXPECT_FALSE(Gui().SelectHighlighted(false));
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{top});
    EXPECT_TRUE(Click(-8, -8));
    EXPECT_TRUE(Data().m_SelectedFaces.empty());
    EXPECT_FALSE(Data().FindDrawing(box->GetID())->IsFaceSelected(top));
}

TEST_F(PickingTest, NextBehindStepsThroughTheFacesUnderTheCursor)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    const int top = FaceWhere(box, [](const CPos3D& c) { return std::abs(c.z() - 2) < 1e-9; });
    const int bottom = FaceWhere(box, [](const CPos3D& c) { return std::abs(c.z()) < 1e-9; });
    Gui().SetSelectionType(2);

    ASSERT_TRUE(Click(1, 1));
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{top});
    // The click leaves two faces in the picked list, top and then bottom, so there is exactly one
    // step to take.
    ASSERT_TRUE(Gui().CanSelectNextBehind());
    EXPECT_TRUE(Gui().SelectNextBehind(true));
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{bottom});
    EXPECT_FALSE(Gui().CanSelectNextBehind());
    // At the end of the list the step fails and keeps the selection; it doesn't wrap round to the
    // top face.
    EXPECT_FALSE(Gui().SelectNextBehind(true));
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{bottom});

    // A Ctrl-click on the selected face deselects it and ends the steps.
    ASSERT_TRUE(Click(1, 1, false));
    EXPECT_EQ(Data().m_SelectedFaces, (std::vector<int>{bottom, top}));
    ASSERT_TRUE(Click(1, 1, false));
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{bottom});
    EXPECT_FALSE(Gui().CanSelectNextBehind());
}

TEST_F(PickingTest, ObjectsEdgesAndVerticesArePickedByTheSelectionType)
{
    IPart* box = Box(L"Block", 0, 0, 0, 8, 8, 2);
    IPart* other = Box(L"Other", -6, -6, 0, 2, 2, 2);
    ASSERT_TRUE(box && other);
    Data().ClearSelection();

    Gui().SetSelectionType(1);
    ASSERT_TRUE(Click(2, 2));
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{box->GetID()});
    EXPECT_EQ(Gui().GetHighlightText(), L"Block");
    ASSERT_TRUE(Click(-5, -5, false));
    EXPECT_EQ(Data().m_SelectedParts, (std::vector<int>{box->GetID(), other->GetID()}));
    ASSERT_TRUE(Click(2, 2, false)) << "Ctrl-click toggles";
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{other->GetID()});

    // 3 pixels from the edge x = 8 of the top face.
    Gui().SetSelectionType(4);
    // x = 7.7 is pixel 177 and the edge is at 180, well within the tolerance of 10.
    ASSERT_TRUE(PickAt(7.7, 4));
    EXPECT_EQ(Gui().GetPickedKind(), 3);
    // Refers to an entry of the picked list, so its ID is read before the next pick refills that
    // list.
    const CEntityID& edge = **Gui().GetPickedList().begin();
    IGeometryManagerInstance* main = m_hub->GetGeometryManager()->GetMainInstance();
    const int edgeID = dynamic_cast<const CSingleEntityID&>(edge).GetID();
    EXPECT_EQ(main->GetBodyIDOfEdge(edgeID), box->GetID());
    EXPECT_EQ(Gui().GetHighlightText(), AString::Format(L"Block, Edge_%d", edgeID));
    // The middle is 40 pixels from the nearest edge. In single-type selection the face under the
    // cursor is no substitute for a missing edge.
    EXPECT_FALSE(PickAt(4, 4)) << "no edge near the middle of the face";

    Gui().SetSelectionType(8);
    // 2 pixels from the corner in each direction. The corners at z = 2 and z = 0 fall on the same
    // pixel in this view, so depth alone decides between them.
    ASSERT_TRUE(PickAt(7.8, 7.8));
    EXPECT_EQ(Gui().GetPickedKind(), 4);
    const int vertexID = dynamic_cast<const CSingleEntityID&>(**Gui().GetPickedList().begin()).GetID();
    CPos3D at;
    ASSERT_TRUE(m_hub->GetVertexPosition(vertexID, at));
    EXPECT_NEAR(at.x(), 8, 1e-9);
    EXPECT_NEAR(at.y(), 8, 1e-9);
    EXPECT_NEAR(at.z(), 2, 1e-9) << "the vertex of the front face, not the one below it";

    // Multi-kind selection: near an edge of the front face the object, well inside it the face.
    Gui().SetMultiSelectionTypes(3);
    Gui().SelectMultipleTypes();
    EXPECT_FALSE(Gui().IsSingleSelectionType());
    // 5 pixels from the edge x = 8, which is near enough to mean the object; (4, 4) below is 40
    // pixels away and means the face.
    ASSERT_TRUE(PickAt(7.5, 4));
    EXPECT_EQ(Gui().GetPickedKind(), 1);
    ASSERT_TRUE(PickAt(4, 4));
    EXPECT_EQ(Gui().GetPickedKind(), 2);
}

TEST_F(PickingTest, HitsOfHiddenPartsAndBehindClipPlanesDoNotCount)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    Gui().SetSelectionType(2);
    // Keeps z >= 1: the top face (z = 2) stays, the bottom one goes.
    m_context->SetClipPlanes({CClipPlane3DDefinition(CPos3D(0, 0, 1), CVec3D(0, 0, 1))});
    ASSERT_TRUE(PickAt(2, 2));
    // Without the plane the same point gives two faces, front and back.
    EXPECT_EQ(Gui().GetPickedList().GetCount(), 1);
    // Keeps z <= 1: the top face is cut away, the bottom one is what is picked.
    m_context->SetClipPlanes({CClipPlane3DDefinition(CPos3D(0, 0, 1), CVec3D(0, 0, -1))});
    ASSERT_TRUE(PickAt(2, 2));
    const int bottom = FaceWhere(box, [](const CPos3D& c) { return std::abs(c.z()) < 1e-9; });
    EXPECT_TRUE(Gui().GetPickedList().ContainsFace(bottom));
    EXPECT_EQ(Gui().GetPickedList().GetCount(), 1);
    // Taken off again so that the checks of the active view below can't fail because of clipping.
    m_context->SetClipPlanes({});

    // Without an active view nothing is picked.
    Gui().SetActivePickView(nullptr);
    EXPECT_FALSE(PickAt(2, 2));
    Gui().SetActivePickView(m_view.get());
    EXPECT_TRUE(PickAt(2, 2));
}

TEST_F(PickingTest, SelectionAndPickingFollowUndoAndRedo)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    const int top = FaceWhere(box, [](const CPos3D& c) { return std::abs(c.z() - 2) < 1e-9; });
    Gui().SetSelectionType(2);
    ASSERT_TRUE(Click(2, 2));
    ASSERT_EQ(Data().m_SelectedFaces, std::vector<int>{top});

    // A new part where the cursor was empty.
    IPart* cap = Box(L"Cap", -8, -8, 0, 3, 3, 3);
    ASSERT_TRUE(cap);
    // Past the undo only this ID is used, not the pointer, because the part object need not
    // survive being undone and redone.
    const int capID = cap->GetID();
    ASSERT_TRUE(PickAt(-7, -7));
    // Searching backwards from position 0 makes this a prefix test; the face number that follows
    // is the kernel's choice.
    EXPECT_EQ(Gui().GetHighlightText().rfind(L"Cap, Face_", 0), 0u);

    // One undo takes back the whole part. The click before it isn't a step of its own, as the two
    // undos at the end show: one for Cap, the next for Block.
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{top}) << "the face picked before the command";
    EXPECT_FALSE(PickAt(-7, -7)) << "the part undone is no longer picked";
    EXPECT_TRUE(PickAt(2, 2));

    ASSERT_TRUE(m_design->GetExecutor().Redo());
    ASSERT_TRUE(PickAt(-7, -7));
    EXPECT_EQ(m_hub->GetGeometryManager()->GetMainInstance()->GetBodyIDOfFace(
                  dynamic_cast<const CSingleEntityID&>(**Gui().GetPickedList().begin()).GetID()),
              capID);

    // The block undone as well: nothing under the cursor.
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_FALSE(PickAt(2, 2));
}

TEST_F(PickingTest, AreaSelectionAppliesTheFilterUnlessHidingUnfilteredObjects)
{
    IPart* copper = Box(L"Copper1", 0, 0, 0, 1, 1, 1);
    IPart* vacuum = Box(L"Vac1", 2, 0, 0, 1, 1, 1);
    IPart* other = Box(L"Other", 4, 0, 0, 1, 1, 1);
    ASSERT_TRUE(copper && vacuum && other);
    ASSERT_TRUE(Data().SetPartMaterialWithoutUndo(copper->GetID(), L"Copper"));
    ASSERT_TRUE(Data().SetPartMaterialWithoutUndo(vacuum->GetID(), L"vacuum"));
    ASSERT_TRUE(Data().SetPartMaterialWithoutUndo(other->GetID(), L"pec"));
    const std::set<int> all = {copper->GetID(), vacuum->GetID(), other->GetID()};
    Gui().SetSelectionType(1);

    CSelectByAreaFilterSettings& settings = *Gui().GetAreaFilterSettings();
    EXPECT_TRUE(Gui().AreaSelect(all)) << "no group on: everything";
    EXPECT_EQ(Gui().GetPickedList().GetCount(), 3);

    settings.SetMaterialFilterOn(true);
    // Names are split at the semicolon, trimmed and compared without regard to case, so the list
    // matches \"Copper\" and \"vacuum\" but not \"pec\". The flag true means include.
    settings.SetMaterials(true, L" copper ; Vacuum ");
    ASSERT_TRUE(Gui().AreaSelect(all));
    ASSERT_TRUE(Gui().SelectPickedList(true));
    EXPECT_EQ(Data().m_SelectedParts, (std::vector<int>{copper->GetID(), vacuum->GetID()}));

    // The faces of the parts that pass, with Ctrl held: added.
    Gui().SetSelectionType(2);
    std::vector<FaceHandle> faces;
    other->GetCurrentBody()->GetFaceHandles(faces);
    const int otherFace = faces.front()->GetID();
    copper->GetCurrentBody()->GetFaceHandles(faces);
    const int copperFace = faces.back()->GetID();
    // Face IDs are judged by the material of the part they belong to, so the face of Other drops
    // out and one is left.
    ASSERT_TRUE(Gui().AreaSelect({otherFace, copperFace}));
    EXPECT_EQ(Gui().GetPickedList().GetCount(), 1);
    ASSERT_TRUE(Gui().SelectPickedList(false));
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{copperFace});
    // Adding a face with Ctrl held leaves the selected parts alone; the lists for the separate
    // kinds exist side by side.
    EXPECT_EQ(Data().m_SelectedParts.size(), 2u);

    settings.SetHideUnfiltered(true);
    ASSERT_TRUE(Gui().AreaSelect({otherFace, copperFace}));
    EXPECT_EQ(Gui().GetPickedList().GetCount(), 2) << "the view already left out what fails";

    // Nothing of the type inside the rectangle, or several kinds at once.
    settings.SetHideUnfiltered(false);
    settings.SetMaterials(true, L"gold");
    EXPECT_FALSE(Gui().AreaSelect(all));
    // An area search that finds nothing leaves the picked list empty. Committing it with Ctrl held
    // changes nothing, while the plain commit below clears the parts and faces selected so far.
    EXPECT_FALSE(Gui().SelectPickedList(false));
    EXPECT_FALSE(Data().m_SelectedFaces.empty());
    Gui().SelectMultipleTypes();
    EXPECT_FALSE(Gui().AreaSelect(all));
    EXPECT_TRUE(Gui().SelectPickedList(true));
    EXPECT_FALSE(Data().HasSelection());
}

TEST_F(PickingTest, FilterByMaterialNameAndKind)
{
    IPart* a = Box(L"Pad_1", 0, 0, 0, 1, 1, 1);
    IPart* b = Box(L"pad_2", 2, 0, 0, 1, 1, 1);
    IPart* c = Box(L"Via", 4, 0, 0, 1, 1, 1);
    // Makes a 1 x 1 mm rectangle through a model command. Uncovered it becomes a wire body,
    // covered a sheet body, which supplies the kinds that boxes can't. Null is returned when the
    // operation fails.
    const auto rectangle = [&](double x, bool covered) {
        IPart* made = nullptr;
        RunModelCommand(m_design, L"CreateRectangle", [&](CSolidraManager& hub) {
            CGeometryManager* g = hub.GetGeometryManager();
            CRectangleParameters p(g, g->GetModelUnits());
            p.SetValues(Mm(x), Mm(5), Mm(0), Mm(1), Mm(1), 2);
            p.SetIsCovered(covered);
            made = g->GetGeomOperationsManager()->CreateRectangle(p);
            return made != nullptr;
        });
        return made;
    };
    IPart* line = rectangle(0, false);
    IPart* sheet = rectangle(3, true);
    ASSERT_TRUE(a && b && c && line && sheet);
    ASSERT_EQ(line->GetCurrentBody()->GetKind(), IBody::kWire);
    ASSERT_EQ(sheet->GetCurrentBody()->GetKind(), IBody::kSheet);
    // The filter works on history parts, so each part is looked up again by its ID in the hub.
    const auto part = [&](IPart* p) { return m_hub->GetPart(p->GetID()); };
    const std::vector<IHistoryPart*> parts = {part(a), part(b), part(c), part(line), part(sheet)};

    struct Case {
        const char* what;
        std::function<void(CSelectByAreaFilterSettings&)> set;
        std::vector<IHistoryPart*> left;
    };
    // The cases show that patterns ignore case, that exclusion is applied on top of inclusion, and
    // that a group's values count for nothing while its switch is off.
    const std::vector<Case> cases = {
        {"every group off", [](auto&) {}, parts},
        {"include pad*", [](auto& s) { s.SetNameFilterOn(true), s.SetIncludeName(true, L"PAD*"); },
         {part(a), part(b)}},
        {"include pad*, exclude *2",
         [](auto& s) {
             // Both pads pass the first pattern; pad_2 then ends in 2 and is dropped, which leaves
             // Pad_1.
             s.SetNameFilterOn(true), s.SetIncludeName(true, L"pad*"), s.SetExcludeName(true, L"*2");
         },
         {part(a)}},
        {"exclude everything", [](auto& s) { s.SetNameFilterOn(true), s.SetExcludeName(true, L"*"); }, {}},
        {"patterns set, group off", [](auto& s) { s.SetExcludeName(true, L"*"); }, parts},
        {"solids and sheets",
         [](auto& s) { s.SetTypeFilterOn(true), s.SetIncludeLines(false); },
         {part(a), part(b), part(c), part(sheet)}},
        {"lines only",
         [](auto& s) { s.SetTypeFilterOn(true), s.SetIncludeSolids(false), s.SetIncludeSheets(false); },
         {part(line)}},
        {"include a material no part has",
         [](auto& s) { s.SetMaterialFilterOn(true), s.SetMaterials(true, L"gold"); },
         {}},
        {"exclude a material no part has",
         [](auto& s) { s.SetMaterialFilterOn(true), s.SetMaterials(false, L"gold"); },
         parts},
    };
    for (const Case& k : cases) {
        // New settings for each case and no Load, so neither stored values nor an earlier case can
        // leak in.
        CSelectByAreaFilterSettings settings(L"Solidra");
        k.set(settings);
        std::vector<IHistoryPart*> list = parts;
        // Apply shortens the list in place and returns how many parts are left. The comparison
        // below also requires the survivors to keep their order.
        EXPECT_EQ(CSelectByAreaFilter(settings).Apply(list), int(k.left.size())) << k.what;
        EXPECT_EQ(list, k.left) << k.what;
    }
}

TEST_F(PickingTest, FilterSettingsAreStoredWithoutTheGroupSwitches)
{
    CSelectByAreaFilterSettings fresh(L"Solidra");
    // Both variables start with the opposite of the expected defaults, so a getter that failed to
    // write them would be noticed.
    bool on = true;
    AString text = L"x";
    // Relies on nothing having been stored yet: loading must then leave the defaults, with all
    // three body kinds included and no filter active.
    fresh.Load();
    fresh.GetMaterials(on, text);
    EXPECT_FALSE(on);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(fresh.GetIncludeSolids() && fresh.GetIncludeSheets() && fresh.GetIncludeLines());
    EXPECT_FALSE(fresh.GetHideUnfiltered() || fresh.FiltersAreaSelection());

    CSelectByAreaFilterSettings saved(L"Solidra");
    // The group switches are set here only to show that they don't come back from Load, unlike the
    // flags and patterns inside each group.
    saved.SetMaterialFilterOn(true);
    saved.SetNameFilterOn(true);
    saved.SetMaterials(true, L"copper;gold");
    saved.SetIncludeName(true, L"pad*");
    saved.SetExcludeName(true, L"*old");
    saved.SetIncludeSheets(false);
    saved.SetHideUnfiltered(true);
    saved.Save();

    CSelectByAreaFilterSettings loaded(L"Solidra");
    loaded.Load();
    loaded.GetMaterials(on, text);
    EXPECT_TRUE(on);
    EXPECT_EQ(text, L"copper;gold");
    loaded.GetIncludeName(on, text);
    EXPECT_TRUE(on);
    EXPECT_EQ(text, L"pad*");
    loaded.GetExcludeName(on, text);
    EXPECT_TRUE(on);
    EXPECT_EQ(text, L"*old");
    EXPECT_FALSE(loaded.GetIncludeSheets());
    EXPECT_TRUE(loaded.GetIncludeSolids());
    EXPECT_TRUE(loaded.GetHideUnfiltered());
    EXPECT_FALSE(loaded.GetMaterialFilterOn() || loaded.GetNameFilterOn() || loaded.GetTypeFilterOn());
    // A design made now starts from the stored values.
    CDesign* second = NewDesign(L"Second");
    ASSERT_TRUE(second);
    // Hide unfiltered is off by default, so finding it on proves that the new design read the
    // stored settings.
    EXPECT_TRUE(HubOf(second).GetGUIManager()->GetAreaFilterSettings()->GetHideUnfiltered());
    // A copy keeps everything, the switches too.
    CSelectByAreaFilterSettings copy = saved;
    EXPECT_TRUE(copy.GetMaterialFilterOn() && copy.GetNameFilterOn());
}

TEST_F(PickingTest, SelectionTypeAndMultiKindMask)
{
    Gui().SetSelectionType(2);
    // The mask 13 is 1 + 4 + 8, everything but faces. Setting it during single-type selection only
    // stores it, so the type stays 2 until SelectMultipleTypes.
    Gui().SetMultiSelectionTypes(13);
    EXPECT_EQ(Gui().GetSelectionType(), 2);
    Gui().SelectMultipleTypes();
    EXPECT_EQ(Gui().GetSelectionType(), 13);
    // In multi-kind selection a new mask takes effect at once.
    Gui().SetMultiSelectionTypes(15);
    EXPECT_EQ(Gui().GetSelectionType(), 15);
    Gui().SetSelectionType(1);
    EXPECT_TRUE(Gui().IsSingleSelectionType());
}

TEST_F(PickingTest, ConnectedFacesGrowTheSelectionAlongTheTopology)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    const int top = FaceWhere(box, [](const CPos3D& c) { return std::abs(c.z() - 2) < 1e-9; });
    Gui().SetSelectionType(2);
    ASSERT_TRUE(Click(2, 2));
    // Adds the faces that share an edge with the selected one. The bottom face touches none of the
    // top's edges, so it is left out: 1 + 4 = 5.
    Data().SelectConnectedFaces();
    EXPECT_EQ(Data().m_SelectedFaces.size(), 5u) << "the top face and the four around it";
    EXPECT_EQ(Data().m_SelectedFaces.front(), top);

    // From one edge: the two faces beside it; the edge stays selected but
    // loses its mark on the drawing.
    Gui().SetSelectionType(4);
    // 2 pixels inside the edge x = 4. As a plain click it also drops the five faces, so the count
    // below starts from none.
    ASSERT_TRUE(Click(3.8, 2));
    ASSERT_EQ(Data().m_SelectedEdges.size(), 1u);
    const int edge = Data().m_SelectedEdges.front();
    Data().SelectConnectedFaces();
    EXPECT_EQ(Data().m_SelectedFaces.size(), 2u);
    EXPECT_EQ(Data().m_SelectedEdges, std::vector<int>{edge});
    const auto& marks = Data().FindDrawing(box->GetID())->GetSelectedEdges();
    EXPECT_EQ(std::find(marks.begin(), marks.end(), edge), marks.end());

    Data().SelectConnectedVertices();
    // Each face has four corners and the two share the edge's two ends: 4 + 4 - 2 = 6.
    EXPECT_EQ(Data().m_SelectedVertices.size(), 6u) << "the vertices of both faces (and of the edge)";

    // Pre-selection marks come and go without touching the selection.
    CEntityIDList highlight;
    highlight.AddBody(box->GetID());
    highlight.AddFace(top);
    Data().HighlightEntities(highlight, true);
    EXPECT_TRUE(Data().FindDrawing(box->GetID())->IsHighlighted());
    EXPECT_EQ(Data().FindDrawing(box->GetID())->GetHighlightedFaces(), std::vector<int>{top});
    // An empty list passed the same way takes the earlier marks off.
    Data().HighlightEntities(CEntityIDList(), true);
    EXPECT_TRUE(Data().FindDrawing(box->GetID())->GetHighlightedFaces().empty());
    EXPECT_FALSE(Data().m_SelectedFaces.empty());
}

TEST_F(PickingTest, TheViewShowsThePreselectionAndTakesItOffBitForBit)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    Gui().SetSelectionType(2);
    // The raster starts out all zero, so counting the other pixels measures how much the highlight
    // has drawn.
    const auto lit = [&] {
        const std::vector<uint32_t>& colors = m_raster->Colors();
        return std::count_if(colors.begin(), colors.end(), [](uint32_t c) { return c != 0; });
    };
    ASSERT_EQ(lit(), 0);
    ASSERT_TRUE(PickAt(2, 2));
    const auto shown = lit();
    // The outline of a face 40 pixels square is about 160 pixels long, so 100 leaves room for how
    // the lines are rasterized.
    EXPECT_GT(shown, 100) << "the top face's outline drawn over the view";
    ASSERT_TRUE(PickAt(1, 1));
    // Since a second drawing removes the outline, drawing it again for the same face would blank
    // it; the count has to stay equal.
    EXPECT_EQ(lit(), shown) << "the same face: drawn once";
    EXPECT_FALSE(PickAt(-8, -8));
    EXPECT_EQ(lit(), 0) << "taken off by drawing it again";

    // Without dynamic highlighting the view shows nothing.
    CSolidraPreferences::GetInstance().SetDynamicHighlighting(0);
    // The preference affects the display only; the pick itself still succeeds.
    EXPECT_TRUE(PickAt(2, 2));
    EXPECT_EQ(lit(), 0);
    // The preferences are one object shared by the whole process, so the setting must be put back
    // for the tests that follow.
    CSolidraPreferences::GetInstance().SetDynamicHighlighting(1);
}

TEST_F(PickingTest, CtrlClickDeselectsASelectedEdge)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    Gui().SetSelectionType(4);
    ASSERT_TRUE(Click(3.8, 2));
    ASSERT_EQ(Data().m_SelectedEdges.size(), 1u);
    ASSERT_TRUE(Click(3.8, 2, false));
    EXPECT_TRUE(Data().m_SelectedEdges.empty());
    // Checks the mark on the drawing as well as the list, since a toggle has to update both.
    EXPECT_TRUE(Data().FindDrawing(box->GetID())->GetSelectedEdges().empty());
}

TEST_F(PickingTest, EdgeChainsAndSheetEdges)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    IPart* sheet = nullptr;
    RunModelCommand(m_design, L"CreateRectangle", [&](CSolidraManager& hub) {
        CGeometryManager* g = hub.GetGeometryManager();
        CRectangleParameters p(g, g->GetModelUnits());
        p.SetValues(Mm(-8), Mm(-8), Mm(0), Mm(3), Mm(3), 2);
        p.SetIsCovered(true);
        sheet = g->GetGeomOperationsManager()->CreateRectangle(p);
        return sheet != nullptr;
    });
    ASSERT_TRUE(box && sheet);

    // A box's edge meets two others at each end: its chain is itself.
    Gui().SetSelectionType(4);
    // A chain goes on only where exactly one other edge follows. At a box corner three edges meet,
    // so there is no single way on.
    ASSERT_TRUE(Click(3.8, 2));
    Data().SelectEdgeChain();
    EXPECT_EQ(Data().m_SelectedEdges.size(), 1u);
    // The sheet's outline is one chain.
    ASSERT_TRUE(Click(-7.9, -6.5));
    Data().SelectEdgeChain();
    EXPECT_EQ(Data().m_SelectedEdges.size(), 4u);

    Data().ClearSelection();
    Data().SelectPartList({box->GetID(), sheet->GetID()});
    Data().SelectSheetEdges();
    EXPECT_EQ(Data().m_SelectedEdges.size(), 4u) << "the sheet's four edges, none of the solid's";
    // The parts remain in the selection list although their drawings lose the mark below; the two
    // are deliberately checked apart.
    EXPECT_EQ(Data().m_SelectedParts.size(), 2u);
    EXPECT_FALSE(Data().FindDrawing(sheet->GetID())->IsPartSelected());
    EXPECT_EQ(Data().FindDrawing(sheet->GetID())->GetSelectedEdges().size(), 4u);
    EXPECT_FALSE(Data().FindDrawing(box->GetID())->IsPartSelected()) << "every part with a body loses its mark";
}

TEST_F(PickingTest, ClipPlaneHandleUnderTheCursor)
{
    IPart* box = Box(L"Block", 0, 0, 0, 4, 4, 2);
    ASSERT_TRUE(box);
    const auto [rx, ry] = PixelOf(-5, -5);
    // Facing the viewer, below the model: its handle disc of 10 pixels about the root.
    m_context->SetClipPlanes({CClipPlane3DDefinition(CPos3D(-5, -5, -1), CVec3D(0, 0, 1))});
    const CClipPlane3DDefinition* found = Gui().PickClipPlaneHandle(m_device.get(), nullptr, m_context.get(), rx + 6, ry, 10);
    // Compares addresses: the result points to the context's own plane and not to a copy, so it
    // must not be used after the next SetClipPlanes.
    EXPECT_EQ(found, &m_context->GetClipPlanes().front());
    EXPECT_FALSE(Gui().PickClipPlaneHandle(m_device.get(), nullptr, m_context.get(), rx + 14, ry, 10));
    // A root under the box: the box's top face lies in front of the handle.
    m_context->SetClipPlanes({CClipPlane3DDefinition(CPos3D(2, 2, -1), CVec3D(0, 0, 1))});
    const auto [bx, by] = PixelOf(2, 2);
    EXPECT_FALSE(Gui().PickClipPlaneHandle(m_device.get(), nullptr, m_context.get(), bx, by, 10));
    // Edge-on (the view looks along the plane): within 10 pixels of the root's window point.
    m_context->SetClipPlanes({CClipPlane3DDefinition(CPos3D(-5, -5, 0), CVec3D(1, 0, 0))});
    // 9 pixels off in both directions is about 12.7 in a straight line, yet it counts as a hit:
    // edge-on, the limit of 10 applies to each axis by itself, unlike the disc above.
    EXPECT_TRUE(Gui().PickClipPlaneHandle(m_device.get(), nullptr, m_context.get(), rx + 9, ry - 9, 10));
    EXPECT_FALSE(Gui().PickClipPlaneHandle(m_device.get(), nullptr, m_context.get(), rx + 11, ry, 10));
    // Without clip planes, or without an active view: none.
    m_context->SetClipPlanes({});
    EXPECT_FALSE(Gui().PickClipPlaneHandle(m_device.get(), nullptr, m_context.get(), rx, ry, 10));
}

TEST_F(PickingTest, ARectangleDraggedOverTheViewSelectsWhatItShows)
{
    IPart* left = Box(L"Left", -8, -8, 0, 2, 2, 2);
    IPart* middle = Box(L"Middle", -2, -2, 0, 2, 2, 2);
    IPart* right = Box(L"Right", 6, 6, 0, 2, 2, 2);
    ASSERT_TRUE(left && middle && right);
    Data().ClearSelection();
    // Repeats the steps of a mouse drag: collect the IDs shown in the rectangle, filter them into
    // the picked list, commit. The result of AreaSelect is ignored so that an empty rectangle
    // still reaches the commit and can clear the selection.
    const auto drag = [&](double xa, double ya, double xb, double yb, bool replace) {
        const auto [x0, y0] = PixelOf(xa, ya);
        const auto [x1, y1] = PixelOf(xb, yb);
        Gui().AreaSelect(Gui().CollectAreaIDs(m_device.get(), m_context.get(), x0, y0, x1, y1));
        return Gui().SelectPickedList(replace);
    };
    // Over the two boxes at the lower left, corners in either order.
    ASSERT_TRUE(drag(1, 1, -9, -9, true));
    EXPECT_EQ(Data().m_SelectedParts, (std::vector<int>{left->GetID(), middle->GetID()}));
    ASSERT_TRUE(drag(5, 5, 9, 9, false));
    EXPECT_EQ(Data().m_SelectedParts.size(), 3u) << "Ctrl held: added";

    // Faces: from the top only the top faces show.
    Gui().SetSelectionType(2);
    ASSERT_TRUE(drag(5, 5, 9, 9, true));
    const int top = FaceWhere(right, [](const CPos3D& c) { return std::abs(c.z() - 2) < 1e-9; });
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{top});
    // Collecting faces needs another mode on the context for a while, so it has to be put back
    // afterwards.
    EXPECT_EQ(m_context->GetSelectionMode(), 1) << "the view's selection mode as it was";

    // With "Hide unfiltered objects" the parts the filter drops are not searched.
    Gui().SetSelectionType(1);
    CSelectByAreaFilterSettings& settings = *Gui().GetAreaFilterSettings();
    settings.SetNameFilterOn(true);
    settings.SetExcludeName(true, L"mid*");
    settings.SetHideUnfiltered(true);
    ASSERT_TRUE(drag(1, 1, -9, -9, true));
    // Middle lies inside the rectangle too but matches the excluded pattern, which again ignores
    // case.
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{left->GetID()});

    // Empty space clears the selection; in multi-kind selection nothing is collected.
    ASSERT_TRUE(drag(2, -9, 4, -7, true));
    EXPECT_FALSE(Data().HasSelection());
    Gui().SelectMultipleTypes();
    const auto [x0, y0] = PixelOf(-9, -9);
    // The rectangle covers the same two boxes as the first drag, so the empty result comes from
    // the selection mode and not from empty space.
    EXPECT_TRUE(Gui().CollectAreaIDs(m_device.get(), m_context.get(), x0, y0, x0 + 100, y0 + 100).empty());
}

TEST_F(PickingTest, FaceChainsFollowSmoothJoinsOnly)
{
    // A 4 x 2 x 1 mm block with a half cylinder of radius 1 on its end at
    // x = 4: the flats y = 0 and y = 2 run smoothly into the round end; top,
    // bottom and the flat end x = 0 meet everything at right angles.
    IPart* block = Box(L"Stadium", 0, 0, 0, 4, 2, 1);
    // The cylinder's axis stands at (4, 1), so its radius of 1 reaches exactly y = 0 and y = 2 at
    // x = 4, where its tangent runs along x like the flats.
    IPart* drum = MakeShape(m_design, L"Drum", [](CGeometryManager& g, int units) {
        CCylinderParameters p(&g, units);
        p.SetValues(Mm(4), Mm(1), Mm(0), Mm(1), Mm(1), 2);
        return g.GetGeomOperationsManager()->CreateCylinder(p);
    });
    ASSERT_TRUE(block && drum);
    ASSERT_TRUE(RunModelCommand(m_design, L"Unite", [&](CSolidraManager& hub) {
        CGeometryManager* g = hub.GetGeometryManager();
        // The block is the part that lives on; the drum is the tool merged into it, so the faces
        // are read from the block afterwards.
        CUniteParameters p(g, g->GetModelUnits(), false, block->GetID());
        p.AddToolPart(drum->GetID());
        return g->GetGeomOperationsManager()->Unite(p);
    }));
    const int front = FaceWhere(block, [](const CPos3D& c) { return std::abs(c.y()) < 1e-9 && c.x() < 3; });
    const int top = FaceWhere(block, [](const CPos3D& c) { return std::abs(c.z() - 1) < 1e-9; });
    ASSERT_GE(front, 0);
    ASSERT_GE(top, 0);
    // The faces of the chain: every side face but the flat end.
    std::set<int> sides;
    std::vector<FaceHandle> faces;
    block->GetCurrentBody()->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        CPos3D c;
        CVec3D n;
        // The normal is taken at the middle of the face's parameters, because the centre of a
        // round face need not lie on the surface.
        ASSERT_TRUE(face->GetPointAtParameters(0.5, 0.5, c) && face->GetNormalAtPoint(c, n));
        // A horizontal normal leaves out top and bottom, and x > 0 leaves out the flat end.
        if (std::abs(n.z()) < 1e-9 && c.x() > 1e-9)
            sides.insert(face->GetID());
    }
    // Two flats and at least one round face; the kernel may split the round end into several, so
    // no exact number is asked for.
    ASSERT_GE(sides.size(), 3u);

    // Selects by ID without going through the mouse, because the front face is seen edge-on in the
    // top view.
    Data().PickEntity(CFaceEntityID(front), true, false);
    Data().SelectFaceChain();
    // Compared as sets since the order in which the chain grows isn't fixed; only the starting
    // face must stay first.
    EXPECT_EQ(std::set<int>(Data().m_SelectedFaces.begin(), Data().m_SelectedFaces.end()), sides);
    EXPECT_EQ(Data().m_SelectedFaces.front(), front);

    // The top meets all its neighbours at an edge: its chain is itself.
    Data().PickEntity(CFaceEntityID(top), true, false);
    Data().SelectFaceChain();
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{top});
}
