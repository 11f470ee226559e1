// The clip planes of a 3D view on the real kernel: their options with the
// user's registry defaults, the planes a view's manager makes, changes and
// tells the design about, their storage with the design, and their handle
// dragged by injected window-system events.
#include <cmath>
#include <memory>
#include <regex>
#include <vector>

#include "ShellTestSupport.h"
#include "ViewTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "desktop/DesignObjects.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/PlaneParameters.h"
#include "solidra/SolidraDataManager.h"
#include "solidrautils/EntityID.h"
#include "drellix/vgl_IActor.h"
#include "geomkernel/KeyWords.h"
#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "lumenta/Draw3DDevice.h"
#include "mfc/PropertySheet.h"
#include "solidra/ClipPlaneDialog.h"
#include "solidra/ClipPlaneDrawing.h"
#include "solidra/SheetDialogIDs.h"
#include "solidra/SolidraDoc.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "solidra/PlaneHelpers.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraClipPlaneOptions.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraView3DContext.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"

namespace {

using Change = CDesign::ClipPlaneChange;

// Fixture for tests on one design that holds a single block, a cube of 10 mm with a corner at the
// origin. Views are not opened in advance: a test calls OpenView when it needs one, so tests of
// the options or helpers run without a window.
class ClipPlaneTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The counted point and the plane radius live outside the fixture's objects, so both are
        // reset here; otherwise a value set by an earlier test would still hold in the next one.
        CSolidraView::ResetLastCountedPoint();
        CSolidraClipPlaneOptions::ResetPlaneRadiusForTests();
        m_design = NewDesign(L"Clipped");
        ASSERT_TRUE(m_design);
        m_block = MakeBox(m_design, L"Block", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10));
        ASSERT_TRUE(m_block);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // The radius is dropped again after the shell has been torn down, so that a test outside
        // this fixture does not inherit a value saved here.
        CSolidraClipPlaneOptions::ResetPlaneRadiusForTests();
    }

    // Opens a window on the first instance of whatever design m_design points to at that moment. A
    // test that closes and reopens the design must therefore assign m_design before calling this
    // again.
    CSolidraView& OpenView()
    {
        auto* frame =
            dynamic_cast<CSolidraChildFrame*>(EditorOf(m_design).OpenWindow(m_design->GetDesignInstances().front(), false));
        EXPECT_TRUE(frame && frame->Get3DView());
        return *frame->Get3DView();
    }
    static CSolidraClipPlaneManager& ClipsOf(CSolidraView& view) { return *view.GetViewManager()->GetClipPlaneManager(); }
    static CClipPlaneDrawing* Add(CSolidraClipPlaneManager& clips, const CPos3D& root, const CVec3D& normal)
    {
        CClipPlane3DDefinition definition(root, normal);
        return clips.AddClipPlane(definition);
    }
    // Reduces the design's recorded changes to pairs of code and interim flag, in the order they
    // were recorded, so a test can compare the whole history at once. In the tests below an added
    // plane gives 16, a moved, flipped or reset plane 4, and a removal 8.
    std::vector<std::pair<int, bool>> Changes() const
    {
        std::vector<std::pair<int, bool>> out;
        for (const Change& c : m_design->GetClipPlaneChanges())
            out.emplace_back(c.code, c.interim);
        return out;
    }
    static bool Send(CSolidraView& view, winsys::EventKind kind, int x, int y, int button = 0, unsigned modifiers = 0)
    {
        return viewtest::SendMouse(view, kind, x, y, button, modifiers);
    }
    // The client position (y down) of a model point in the view.
    static std::array<double, 2> ClientOf(CSolidraView& view, const CPos3D& point)
    {
        int w = 0, h = 0;
        view.GetViewSize(w, h);
        const std::array<double, 2> window = viewtest::WindowPointOf(view, point);
        // The projected point counts y upwards from the bottom row, mouse events count it
        // downwards from the top row. In a view 400 pixels high, window y 0 becomes client y 399
        // and window y 399 becomes 0.
        return {window[0], h - 1 - window[1]};
    }

    CDesign* m_design = nullptr;
    IPart* m_block = nullptr;
};

// ---- options ------------------------------------------------------------------------

TEST_F(ClipPlaneTest, OptionsComeFromDefaultsThenTheRegistryThenTheView)
{
    // These are the built-in values, so the checks hold only while nothing has been stored under
    // this section yet.
    CSolidraClipPlaneOptions first(CSolidraPreferences::kSection);
    EXPECT_TRUE(first.GetDisableWhenDrawingNewPlane());
    EXPECT_FALSE(first.GetForceOpaqueForUnclipped());
    EXPECT_FALSE(first.GetShowClipped());
    EXPECT_EQ(first.GetTransparency(), 0);
    EXPECT_EQ(first.GetHandleColor(), 0xFFFF00u);
    EXPECT_EQ(first.GetPlaneRadius(), 75);

    // "Save as Default" carries three values to the next view, not the others.
    first.SetDisableWhenDrawingNewPlane(false);
    first.SetForceOpaqueForUnclipped(true);
    // Colours are held with red in the lowest byte, so 0x0000FF is red and the default 0xFFFF00 is
    // blue plus green.
    first.SetHandleColor(0x0000FF);
    // This and the transparency are set to values other than their defaults on purpose: the next
    // object must come up without them, which shows that Save leaves them out.
    first.SetShowClipped(true);
    first.SetTransparency(0.5);
    first.Save();
    CSolidraClipPlaneOptions next(CSolidraPreferences::kSection);
    EXPECT_FALSE(next.GetDisableWhenDrawingNewPlane());
    EXPECT_TRUE(next.GetForceOpaqueForUnclipped());
    EXPECT_EQ(next.GetHandleColor(), 0x0000FFu);
    EXPECT_FALSE(next.GetShowClipped());
    EXPECT_EQ(next.GetTransparency(), 0);

    // The radius is one for every view, open ones included, and stored at once.
    next.SavePlaneRadius(120);
    // The first object has not been read again, so it can see 120 only through a value shared by
    // the two.
    EXPECT_EQ(first.GetPlaneRadius(), 120);
    // Dropping the shared value forces the next object to fetch the radius from storage. Without
    // this step the check would pass even if nothing had been written.
    CSolidraClipPlaneOptions::ResetPlaneRadiusForTests();
    EXPECT_EQ(CSolidraClipPlaneOptions(CSolidraPreferences::kSection).GetPlaneRadius(), 120);

    // A stored block changes what it holds and what reads; nothing else.
    const struct {
        const char* what;
        std::function<void(io::CBlock&)> fill;
        // The values expected after reading. 0x0000FF is the colour saved as default above, so it
        // marks the cases where the block's colour is missing or refused; a transparency of 0
        // likewise means that 7.0 was refused or that none was given.
        double transparency;
        unsigned color;
    } blocks[] = {
        {"transparency only", [](io::CBlock& b) { b.Add(kClipTransparency, 0.25); }, 0.25, 0x0000FF},
        {"out of range", [](io::CBlock& b) { b.Add(kClipTransparency, 7.0); b.Add(kClipHandleColor, -1); }, 0, 0x0000FF},
        {"colour as text", [](io::CBlock& b) { b.Add(kClipHandleColor, AString(L"red")); }, 0, 0x0000FF},
        {"colour", [](io::CBlock& b) { b.Add(kClipHandleColor, 0x00FF00); }, 0, 0x00FF00},
    };
    for (const auto& c : blocks) {
        // A new object for each case, so that a value taken from one block cannot show up in the
        // next.
        CSolidraClipPlaneOptions options(CSolidraPreferences::kSection);
        io::CBlock block(kClipClipPlaneOptions);
        c.fill(block);
        options.ReadBlock(block);
        EXPECT_EQ(options.GetTransparency(), c.transparency) << c.what;
        EXPECT_EQ(options.GetHandleColor(), c.color) << c.what;
        // None of the blocks mentions this switch, so it must keep the false that was saved to the
        // registry above rather than the built-in true.
        EXPECT_FALSE(options.GetDisableWhenDrawingNewPlane()) << c.what;
    }
}

// ---- planes -----------------------------------------------------------------------------

TEST_F(ClipPlaneTest, PlanesGetModelIDsUniqueNamesAndTellTheDesign)
{
    CSolidraView& view = OpenView();
    CSolidraClipPlaneManager& clips = ClipsOf(view);
    std::vector<int> ids;
    std::set<AString> names;
    for (int i = 0; i < 3; ++i) {
        CClipPlane3DDefinition definition(CPos3D(i, 0, 0), CVec3D(1, 0, 0));
        // Both switches are turned off in the caller's definition, yet the checks below expect
        // them on: adding a plane makes it enabled, capped and with a handle whatever the
        // definition says.
        definition.SetEnabled(false);
        definition.SetShowCap(false);
        CClipPlaneDrawing* drawing = clips.AddClipPlane(definition);
        ASSERT_TRUE(drawing);
        const CClipPlane3DDefinition& made = *drawing->GetDefinition();
        EXPECT_TRUE(made.IsEnabled() && made.GetShowCap() && made.GetShowHandle());
        EXPECT_TRUE(made.GetName().StartsWith(L"ClipPlane")) << made.GetName().ToUtf8();
        names.insert(made.GetName());
        ids.push_back(made.GetPlaneID());
        // The caller keeps its definition: changing it changes nothing.
        definition.SetRoot(CPos3D(99, 99, 99), true);
        EXPECT_EQ(made.GetRoot(), CPos3D(i, 0, 0));
    }
    EXPECT_EQ(names.size(), 3u);
    // The ids rise with each plane but need not be adjacent, so only their order is checked.
    EXPECT_TRUE(ids[0] < ids[1] && ids[1] < ids[2]);
    // The ids come from the model's range: the next part takes another.
    IPart* part = MakeBox(m_design, L"Next", Mm(20), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1));
    ASSERT_TRUE(part);
    EXPECT_GT(part->GetID(), ids[2]);

    // Flip twice, drag and flip, reset.
    CClipPlane3DDefinition& first = *clips.GetDefinition(ids[0]);
    // A flip turns the normal round and toggles the flag, so two flips cancel out.
    clips.FlipPlanes({ids[0]});
    EXPECT_EQ(first.GetNormal(), CVec3D(-1, 0, 0));
    EXPECT_TRUE(first.IsFlipped());
    clips.FlipPlanes({ids[0]});
    EXPECT_EQ(first.GetNormal(), CVec3D(1, 0, 0));
    EXPECT_FALSE(first.IsFlipped());
    // Moves the plane as the handle would, to the root (3, 4, 5) with its normal along y. The
    // following reset then has a changed root, a changed normal and a set flag to undo.
    clips.GetDrawing(ids[0])->SetPlaneFromActor(std::array<double, 6>{3, 4, 5, 0, 1, 0}.data());
    clips.FlipPlanes({ids[0]});
    // A reset goes back to the root and normal the plane was made with, here (0, 0, 0) and (1, 0,
    // 0), and clears the flipped flag as well.
    clips.ResetPlanes({ids[0]});
    EXPECT_EQ(first.GetRoot(), CPos3D(0, 0, 0));
    EXPECT_EQ(first.GetNormal(), CVec3D(1, 0, 0));
    EXPECT_FALSE(first.IsFlipped());

    // Removing: ids not present remove nothing; an empty list stops at once.
    clips.RemovePlanes({-5, 12345});
    clips.RemovePlanes({});
    EXPECT_EQ(clips.GetPlaneCount(), 3);
    clips.RemovePlanes({ids[1]});
    EXPECT_EQ(clips.GetPlaneCount(), 2);
    EXPECT_FALSE(clips.GetDefinition(ids[1]));
    // Three adds give the three 16s; three flips and one reset give the four 4s; the one removal
    // that found a plane gives the 8. Setting the plane from the actor records nothing by itself,
    // and neither do the two removals that had nothing to remove.
    const std::vector<std::pair<int, bool>> expected = {{16, false}, {16, false}, {16, false}, {4, false},
                                                        {4, false},  {4, false},  {4, false},  {8, false}};
    EXPECT_EQ(Changes(), expected);
}

TEST_F(ClipPlaneTest, ClippingInForceGivesTheViewItsEnabledPlanes)
{
    CSolidraView& view = OpenView();
    CSolidraClipPlaneManager& clips = ClipsOf(view);
    ISolidraViewContext& context = *view.GetViewContext();
    // The plane stands at x = 5, halfway through the block, so clipping by it leaves a clearly
    // smaller picture.
    CClipPlaneDrawing* kept = Add(clips, CPos3D(5, 0, 0), CVec3D(-1, 0, 0));
    CClipPlaneDrawing* off = Add(clips, CPos3D(0, 5, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(kept && off);
    // The second plane stays in the manager but is switched off. It must not reach the view's
    // context, which is why one plane is expected there and not two.
    off->GetDefinition()->SetEnabled(false);
    EXPECT_TRUE(context.GetClipPlanes().empty()) << "not in force until the dialog shows";
    // Counts the pixels that are not white as a measure of how much is drawn. The mask drops the
    // top byte, so only the colour itself is compared with the background.
    const uint32_t before = [&] {
        int n = 0;
        for (uint32_t c : view.GetPicture().Colors())
            n += (c & 0xFFFFFF) != 0xFFFFFF;
        return uint32_t(n);
    }();
    clips.SetClippingInForce(true);
    ASSERT_EQ(context.GetClipPlanes().size(), 1u);
    EXPECT_EQ(context.GetClipPlanes()[0].GetPlaneID(), kept->GetDefinition()->GetPlaneID());
    // Asks for a new painting, so that the second count is not taken from the picture made before
    // clipping came into force.
    view.Invalidate();
    int after = 0;
    for (uint32_t c : view.GetPicture().Colors())
        after += (c & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_LT(after, int(before)) << "half the block is cut away";
    clips.SetClippingInForce(false);
    EXPECT_TRUE(context.GetClipPlanes().empty());
}

TEST_F(ClipPlaneTest, PlanesAtTheSelectionFaceIntoTheBody)
{
    CSolidraView& view = OpenView();
    CSolidraClipPlaneManager& clips = ClipsOf(view);
    CSolidraManager& hub = HubOf(m_design);
    CGeometryManager& geometry = *hub.GetGeometryManager();
    // The drum stands at x = 20, clear of the block. It is there for its curved side, which has no
    // single plane that a clip plane could take.
    IPart* drum = MakeShape(m_design, L"Drum", [](CGeometryManager& g, int units) {
        CCylinderParameters p(&g, units);
        p.SetValues(Mm(20), Mm(0), Mm(0), Mm(3), Mm(5), 2);
        return g.GetGeomOperationsManager()->CreateCylinder(p);
    });
    ASSERT_TRUE(drum);
    IPlane3DDefinition* reference = nullptr;
    // The reference plane is made inside a model command, and its pointer is carried out through
    // the captured variable. Returning false for a null plane makes the assertion stop the test
    // before the pointer is used.
    ASSERT_TRUE(RunModelCommand(m_design, L"CreatePlane", [&](CSolidraManager&) {
        CPlaneParameters p(&geometry, geometry.GetModelUnits());
        p.SetValues(Mm(1), Mm(2), Mm(3), Mm(0), Mm(0), Mm(1));
        reference = geometry.GetGeomOperationsManager()->CreatePlane(p);
        return reference != nullptr;
    }));
    // The block's top face and the drum's curved faces.
    CEntityIDList selection;
    int topFace = -1;
    for (IPart* part : {m_block, drum}) {
        std::vector<FaceHandle> faces;
        part->GetCurrentBody()->GetFaceHandles(faces);
        for (const FaceHandle& face : faces) {
            CPos3D root;
            CVec3D normal;
            if (!face->IsPlanar())
                selection.AddFace(face->GetID());
            else if (part == m_block && face->GetPlane(root, normal) && normal.z() > 0.99)
                topFace = face->GetID();
        }
    }
    ASSERT_NE(topFace, -1);
    // The top face goes in after the curved faces and before the reference plane. The checks below
    // rely on this order: the first plane made belongs to the face, the second to the reference
    // plane.
    selection.AddFace(topFace);
    selection.Add(CPlaneEntityID(int(reference->GetID())));
    hub.GetDataManager()->SelectEntities(selection, true, true, true, false);

    EXPECT_EQ(clips.AddClipPlaneAtSelection(), 2) << "the curved side adds none";
    std::vector<CClipPlane3DDefinition*> made;
    // The call both fills the vector and returns the number of planes, so the indexes used below
    // are known to exist.
    ASSERT_EQ(clips.GetAllDefinitions(made), 2);
    EXPECT_NEAR(made[0]->GetRoot().z(), 10, 1e-9);
    // The top face's own normal points up and out of the block, so the clip plane takes the
    // opposite direction.
    EXPECT_EQ(made[0]->GetNormal(), CVec3D(0, 0, -1)) << "into the block";
    // The reversed direction is also the one stored as original, so a later reset returns to a
    // plane that faces into the block and not to the face's outward normal.
    EXPECT_EQ(made[0]->GetOriginalNormal(), CVec3D(0, 0, -1));
    EXPECT_EQ(made[1]->GetRoot(), CPos3D(1, 2, 3));
    EXPECT_EQ(made[1]->GetNormal(), CVec3D(0, 0, -1)) << "the reference plane reversed";
}

// The view's Faces On Plane selects the block's faces on a selected plane
// and turns to face selection; Add Clip Plane then adds a plane at the top
// face and one at the plane, and is disabled at six planes.
TEST_F(ClipPlaneTest, TheViewsPlaneCommandsSelectFacesAndAddClipPlanes)
{
    CSolidraView& view = OpenView();
    CSolidraClipPlaneManager& clips = ClipsOf(view);
    CSolidraManager& hub = HubOf(m_design);
    CGeometryManager& geometry = *hub.GetGeometryManager();
    // Asks for a command's state the way a menu or toolbar does: it routes an update request
    // through the view and reads back whether the handler enabled it. Nothing is executed.
    const auto update = [&view](UINT id) {
        CCmdUI ui(id);
        view.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return bool(ui.m_enabled);
    };
    EXPECT_FALSE(update(47103)) << "no plane selected";
    EXPECT_FALSE(update(47470)) << "nothing selected";
    IPlane3DDefinition* level = nullptr;
    ASSERT_TRUE(RunModelCommand(m_design, L"CreatePlane", [&](CSolidraManager&) {
        CPlaneParameters p(&geometry, geometry.GetModelUnits());
        // The plane lies at z = 10, level with the block's top, but its normal points down while
        // the face's points up. The face is found all the same, so the match goes by position and
        // not by direction.
        p.SetValues(Mm(3), Mm(4), Mm(10), Mm(0), Mm(0), Mm(-1));
        level = geometry.GetGeomOperationsManager()->CreatePlane(p);
        return level != nullptr;
    }));
    CEntityIDList plane;
    plane.Add(CPlaneEntityID(int(level->GetID())));
    hub.GetDataManager()->SelectEntities(plane, true, true, true, false);
    ASSERT_TRUE(update(47103));
    EXPECT_TRUE(view.OnCmdMsg(47103, CN_COMMAND, nullptr, nullptr));
    const std::vector<int>& faces = hub.GetDataManager()->m_SelectedFaces;
    ASSERT_EQ(faces.size(), 1u) << "the top face only, the plane facing the other way";
    CPos3D root;
    CVec3D normal;
    // The selection holds ids, so the face is looked up in the main instance before its plane can
    // be read.
    const FaceHandle top(geometry.GetMainInstance()->FindFace(faces[0]));
    ASSERT_TRUE(top && top->GetPlane(root, normal));
    EXPECT_NEAR(root.z(), 10, 1e-9);
    EXPECT_EQ(hub.GetGUIManager()->GetSelectionType(), 2);
    // Since the plane is no longer selected, the command that follows finds the face alone and
    // makes one clip plane, not two.
    EXPECT_TRUE(hub.GetDataManager()->m_SelectedPlanes.empty()) << "the plane leaves the selection";

    ASSERT_TRUE(update(47470));
    EXPECT_TRUE(view.OnCmdMsg(47470, CN_COMMAND, nullptr, nullptr));
    std::vector<CClipPlane3DDefinition*> made;
    EXPECT_EQ(clips.GetAllDefinitions(made), 1) << "at the selected face";
    // One plane is there already, so five more bring the count to six. The selection is not
    // touched in between, which leaves the count as the reason for the command being disabled.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Add(clips, CPos3D(1, 1, 1 + i), CVec3D(0, 0, 1)));
    EXPECT_FALSE(update(47470)) << "six planes";
}

// ---- storage -------------------------------------------------------------------------

TEST_F(ClipPlaneTest, PlanesAreStoredWithTheViewAndReadBack)
{
    CSolidraView& view = OpenView();
    CSolidraClipPlaneManager& clips = ClipsOf(view);
    CClipPlaneDrawing* a = Add(clips, CPos3D(1, 2, 3), CVec3D(0, 0, 1));
    CClipPlaneDrawing* b = Add(clips, CPos3D(4, 5, 6), CVec3D(1, 0, 0));
    ASSERT_TRUE(a && b);
    // The second plane is moved, flipped and stripped of its cap, so that its current values
    // differ from its original ones. A reader that mixed up the two sets, or filled in defaults,
    // would fail the comparison below.
    b->SetPlaneFromActor(std::array<double, 6>{7, 5, 6, 0, 1, 0}.data());
    b->Flip();
    b->GetDefinition()->SetShowCap(false);
    clips.GetOptions()->SetTransparency(0.75);
    // Copies, not pointers: the definitions belong to a design that is closed before they are
    // compared.
    std::vector<CClipPlane3DDefinition> saved = {*a->GetDefinition(), *b->GetDefinition()};

    // This block is used to look at the layout alone. The round trip below goes through a saved
    // design file and does not use it.
    io::CBlock data(L"View Data");
    clips.WriteBlock(data);
    const io::CBlock* stored = data.FindBlock(kClipClipPlanes);
    ASSERT_TRUE(stored);
    // One block of options and one for each of the two planes.
    ASSERT_EQ(stored->size(), 3u);
    EXPECT_EQ((*stored)[0].Name(), kClipClipPlaneOptions) << "the options come first";

    AString error;
    const AString path = PathOf("clipped.design");
    ASSERT_TRUE(Project().SaveDesign(*m_design, path, error)) << error.ToUtf8();
    ASSERT_TRUE(Project().CloseDesign(m_design));
    // The fixture's pointer moves to the reopened design, so that OpenView and the later checks
    // work on what was read and not on the closed design.
    m_design = Project().OpenDesign(path, error);
    ASSERT_TRUE(m_design) << error.ToUtf8();
    CSolidraView& again = OpenView();
    std::vector<CClipPlane3DDefinition*> read;
    ASSERT_EQ(ClipsOf(again).GetAllDefinitions(read), 2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read[i]->GetPlaneID(), saved[i].GetPlaneID());
        EXPECT_EQ(read[i]->GetName(), saved[i].GetName());
        EXPECT_EQ(read[i]->GetRoot(), saved[i].GetRoot());
        EXPECT_EQ(read[i]->GetNormal(), saved[i].GetNormal());
        EXPECT_EQ(read[i]->GetOriginalRoot(), saved[i].GetOriginalRoot());
        EXPECT_EQ(read[i]->GetOriginalNormal(), saved[i].GetOriginalNormal());
        EXPECT_EQ(read[i]->IsFlipped(), saved[i].IsFlipped());
        EXPECT_EQ(read[i]->GetShowCap(), saved[i].GetShowCap());
    }
    EXPECT_EQ(ClipsOf(again).GetOptions()->GetTransparency(), 0.75);
    // The reopened design starts with an empty history. Planes restored from storage must not
    // appear as changes made by the user.
    EXPECT_TRUE(m_design->GetClipPlaneChanges().empty()) << "reading tells the design nothing";
}

TEST_F(ClipPlaneTest, StoredPlanesWithBadIDsNamesOrCoordinatesAreMended)
{
    CSolidraView& view = OpenView();
    CSolidraClipPlaneManager& clips = ClipsOf(view);
    CClipPlaneDrawing* good = Add(clips, CPos3D(1, 2, 3), CVec3D(0, 0, 1));
    ASSERT_TRUE(good);
    const int goodID = good->GetDefinition()->GetPlaneID();
    const AString goodName = good->GetDefinition()->GetName();
    io::CBlock data(L"View Data");
    clips.WriteBlock(data);
    // A reference into the written data, so the blocks appended below become part of what is read
    // back.
    io::CBlock& planes = *data.FindBlock(kClipClipPlanes);
    // Taken by value, because the block it comes from sits in the container that the helper below
    // adds to.
    const io::CBlock written = *planes.FindBlock(kClipPlaneDefinition);
    // Appends another plane to the stored data: a copy of the good one, item by item, with one
    // change applied. Each stored plane thus differs from the good one only in what its case is
    // about.
    const auto copyWith = [&](const std::function<void(io::CBlock&)>& change) {
        io::CBlock block(kClipPlaneDefinition);
        for (const io::CBlock_item& item : written)
            block.AddItem(item);
        change(block);
        planes.AddBlock(block);
    };
    // The old item is removed first, so that the block does not hold the same key twice.
    const auto replace = [](io::CBlock& b, const AString& key, const auto& value) {
        b.Remove(key);
        b.Add(key, value);
    };
    // The same id and name again; an id never handed out and a name not
    // allowed; no id, no name and no coordinates; a zero and a broken normal.
    copyWith([](io::CBlock&) {});
    copyWith([&](io::CBlock& b) {
        replace(b, kClipPlaneID, 1999999999);
        replace(b, kClipPlaneName, AString(L"bad name!"));
    });
    copyWith([](io::CBlock& b) {
        // The items for the original root and normal are left in place, so this plane has lost its
        // current position but still knows where it was made.
        for (const AString* key : {&kClipPlaneID, &kClipPlaneName, &kClipRootX, &kClipRootY, &kClipRootZ,
                                   &kClipNormalX, &kClipNormalY, &kClipNormalZ})
            b.Remove(*key);
    });
    copyWith([&](io::CBlock& b) {
        // The good plane's normal is (0, 0, 1), so clearing z leaves a vector of zero length. The
        // original normal is spoiled separately with a value that is not a number.
        replace(b, kClipNormalZ, 0.0);
        replace(b, kClipOriginalNormalX, std::nan(""));
    });

    // A second manager on the same design, without a view, reads the data while the first view
    // still has its plane.
    CSolidraViewManager fresh(&HubOf(m_design), nullptr);
    CSolidraClipPlaneManager& readBack = *fresh.GetClipPlaneManager();
    readBack.ReadBlock(data);
    std::vector<CClipPlane3DDefinition*> read;
    // The good plane and its four altered copies are all kept and stay in stored order, so index 3
    // is the one without coordinates and index 4 the one with the broken normals.
    ASSERT_EQ(readBack.GetAllDefinitions(read), 5);
    // The first plane read keeps its stored id and name, although the open view has a plane with
    // the same ones. The exact copy that follows has to take new ones.
    EXPECT_EQ(read[0]->GetPlaneID(), goodID);
    EXPECT_EQ(read[0]->GetName(), goodName);
    std::set<int> ids;
    std::set<AString> names;
    for (CClipPlane3DDefinition* d : read) {
        ids.insert(d->GetPlaneID());
        names.insert(d->GetName());
        EXPECT_TRUE(readBack.IsNameValid(d->GetName())) << d->GetName().ToUtf8();
        EXPECT_GT(d->GetNormal().Length(), 0);
        EXPECT_TRUE(std::isfinite(d->GetOriginalNormal().x()));
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(names.size(), 5u);
    // An id that the model has not handed out is replaced and not adopted.
    EXPECT_FALSE(ids.count(1999999999));
    // Missing coordinates take the default plane; a zero normal keeps the plane as it was.
    EXPECT_EQ(read[3]->GetRoot(), CPos3D(0, 0, 0));
    EXPECT_EQ(read[3]->GetNormal(), CVec3D(0, 0, 1));
    // The original root was not removed from the block, so it is read as stored even though the
    // current root fell back to the origin.
    EXPECT_EQ(read[3]->GetOriginalRoot(), CPos3D(1, 2, 3));
    EXPECT_EQ(read[4]->GetNormal(), CVec3D(0, 0, 1));
    // The stored root (1, 2, 3) was sound, but it is dropped together with the zero normal: the
    // current plane is taken as a whole or not at all.
    EXPECT_EQ(read[4]->GetRoot(), CPos3D(0, 0, 0));
    EXPECT_EQ(read[4]->GetOriginalNormal(), CVec3D(0, 0, 1));
    // A model object made afterwards takes none of the planes' ids.
    IPart* part = MakeBox(m_design, L"Next", Mm(20), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1));
    ASSERT_TRUE(part);
    // The replacement ids given while reading must come out of the model's own range. If they did
    // not, a part made later could get the id of a clip plane.
    EXPECT_FALSE(ids.count(part->GetID()));
}

// ---- the handle --------------------------------------------------------------------------

TEST_F(ClipPlaneTest, DraggingTheHandleMovesThePlaneAndAResetBringsItBack)
{
    CSolidraView& view = OpenView();
    // From the top, the plane's normal along x lies flat in the window, so a drag along the arrow
    // has its full length in pixels.
    view.ShowStandardView(BasicDocBased3DView::kTopView);
    CSolidraClipPlaneManager& clips = ClipsOf(view);
    // Above the block, seen from above: the normal arrow runs across the window.
    const CPos3D root(5, 5, 20);
    CClipPlaneDrawing* drawing = Add(clips, root, CVec3D(1, 0, 0));
    ASSERT_TRUE(drawing);
    clips.SetClippingInForce(true);
    view.Invalidate();
    // Paints once before the first mouse event, so that the view's projection and the handle are
    // set up when positions are worked out.
    view.GetPicture();

    const auto r = ClientOf(view, root), e = ClientOf(view, CPos3D(6, 5, 20));
    // The two points are 1 mm apart, so this length is the number of pixels per millimetre. At 8
    // pixels per millimetre, for example, a drag of 40 pixels moves the plane by 5 mm.
    const double len = std::hypot(e[0] - r[0], e[1] - r[1]);
    const double dx = (e[0] - r[0]) / len, dy = (e[1] - r[1]) / len;
    // Gives the whole-pixel client position at a distance from the centre along the arrow. The
    // direction comes from the projected points, so the test does not assume which way x runs in
    // the window.
    const auto at = [&](double pixels) {
        return std::pair<int, int>{int(std::lround(r[0] + dx * pixels)), int(std::lround(r[1] + dy * pixels))};
    };
    // The pointer near the centre makes the handle active; then over the
    // arrow, 1.2 handle radii from the centre, where a repaint finds it.
    const auto [xc, yc] = at(3);
    Send(view, winsys::EventKind::kMouseMove, xc, yc);
    ASSERT_EQ(clips.GetActiveDrawing(), drawing);
    const double radius = clips.GetOptions()->GetPlaneRadius();
    // With the default radius of 75 this is 90 pixels from the centre, outside the handle's disc
    // and on the arrow.
    auto [x0, y0] = at(1.2 * radius);
    // The extra pixel in x is added to the hover, the press, the moves and the release alike, so
    // it cancels out of the distance dragged.
    Send(view, winsys::EventKind::kMouseMove, x0 + 1, y0);
    view.GetPicture();
    ASSERT_EQ(drawing->GetPickedPart(), VGL_IACTOR_PART_NORMAL);
    EXPECT_EQ(drawing->GetDefinition()->GetRoot(), root) << "hovering moves nothing";

    // Pressed, moved 40 pixels along the arrow with the button held, released.
    Send(view, winsys::EventKind::kButtonDown, x0 + 1, y0, 1);
    EXPECT_TRUE(drawing->IsBeingDragged());
    // The drag is split into two moves of 20 pixels, so that the history below can show one
    // interim change for each.
    auto [x1, y1] = at(1.2 * radius + 20);
    // A move names no button of its own; the held button is passed in the last argument.
    Send(view, winsys::EventKind::kMouseMove, x1 + 1, y1, 0, 1);
    auto [x2, y2] = at(1.2 * radius + 40);
    Send(view, winsys::EventKind::kMouseMove, x2 + 1, y2, 0, 1);
    Send(view, winsys::EventKind::kButtonUp, x2 + 1, y2, 1);
    EXPECT_FALSE(drawing->IsDragState());

    const CClipPlane3DDefinition& plane = *drawing->GetDefinition();
    // The tolerance leaves room for the rounding of the mouse positions to whole pixels.
    EXPECT_NEAR(plane.GetRoot().x(), 5 + 40 / len, 0.1) << "moved 40 pixels along its normal";
    EXPECT_NEAR(plane.GetRoot().y(), 5, 1e-4);
    EXPECT_NEAR(plane.GetNormal().x(), 1, 1e-6);
    // Dragging changes the current root alone. The original one must stay, since the reset further
    // down depends on it.
    EXPECT_EQ(plane.GetOriginalRoot(), root);
    ASSERT_EQ(view.GetViewContext()->GetClipPlanes().size(), 1u);
    EXPECT_EQ(view.GetViewContext()->GetClipPlanes()[0].GetRoot(), plane.GetRoot()) << "the view clips there";
    // Hovering and pressing record nothing. Each of the two moves gives an interim change, and the
    // release gives one final change.
    const std::vector<std::pair<int, bool>> expected = {{16, false}, {4, true}, {4, true}, {4, false}};
    EXPECT_EQ(Changes(), expected);

    clips.ResetPlanes({plane.GetPlaneID()});
    EXPECT_EQ(plane.GetRoot(), root);
    float centre[3];
    vgl_IActorGetFloat(drawing->GetActor(), VGL_IACTOR_CENTER, centre);
    // The actor reports its centre in single precision; 5, 5 and 20 are exact there, so an
    // equality check is sound.
    EXPECT_EQ(CPos3D(centre[0], centre[1], centre[2]), root) << "the handle returns with the plane";
}

TEST_F(ClipPlaneTest, PlaneHelpers)
{
    double a, b, c, d;
    GetPlaneCoefficients(CPos3D(0, 0, 2), CVec3D(0, 0, 1), a, b, c, d);
    // The coefficients satisfy ax + by + cz + d = 0. For the normal (0, 0, 1) through z = 2, d is
    // minus their dot product, -2.
    EXPECT_EQ(std::vector<double>({a, b, c, d}), std::vector<double>({0, 0, 1, -2}));
    CPos3D out(7, 7, 7);
    // Two equal points give no direction, so there is no line to intersect. The call reports
    // failure and leaves the output at the (7, 7, 7) set before.
    EXPECT_FALSE(IntersectLineWithPlane(CPos3D(0, 0, 2), CVec3D(0, 0, 1), CPos3D(1, 1, 1), CPos3D(1, 1, 1), 1e-9, out));
    EXPECT_EQ(out, CPos3D(7, 7, 7));
    ASSERT_TRUE(IntersectLineWithPlane(CPos3D(0, 0, 2), CVec3D(0, 0, 1), CPos3D(1, 1, 0), CPos3D(1, 1, 1), 1e-9, out));
    EXPECT_EQ(out, CPos3D(1, 1, 2)) << "the infinite line, beyond the segment";
    // Here the point comes first and the plane's root last, unlike the line function above, which
    // begins with the plane.
    EXPECT_EQ(ProjectPointOnPlane(CPos3D(3, 4, 9), CVec3D(0, 0, 1), CPos3D(0, 0, 2)), CPos3D(3, 4, 2));

    // A quarter turn about z through (1, 0, 0), then up by 2: the point goes
    // where the transform itself puts it, without a perspective row.
    CTransf3D turn = CTransf3D::translate_transf(CVec3D(0, 0, 2)) *
                     CTransf3D::rotate_transf(std::acos(-1.0) / 2, CVec3D(0, 0, 1), CPos3D(1, 0, 0));
    // The right-hand factor acts first. Relative to the centre (1, 0, 0) the point lies at (1, 0);
    // the quarter turn takes it to (0, 1), which is (1, 1, 5) in the model, and the translation
    // then raises it to z = 7.
    const CPos3D moved = TransformPoint(turn, CPos3D(2, 0, 5));
    EXPECT_NEAR(moved.x(), 1, 1e-12);
    EXPECT_NEAR(moved.y(), 1, 1e-12);
    EXPECT_NEAR(moved.z(), 7, 1e-12);
    const CPos3D same = turn.Transform(CPos3D(-3, 4, 1));
    EXPECT_EQ(TransformPoint(turn, CPos3D(-3, 4, 1)), same);
    // For a point with z = 1 this row would give a weight of 2 and halve the result, so an equal
    // result shows that the helper ignores it.
    turn(3, 2) = 1; // a projective row is not applied
    EXPECT_EQ(TransformPoint(turn, CPos3D(-3, 4, 1)), same);
}

} // namespace

// ---- the dialog ----------------------------------------------------------------------

namespace {

// The clip-plane window of the design's document, driven by its controls.
class ClipPlaneDialogTest : public ClipPlaneTest {
protected:
    void SetUp() override
    {
        ClipPlaneTest::SetUp();
        // Installed before any window is opened. Message boxes and colour choices are then
        // answered from the fixture, which also keeps the texts that were shown.
        winsys::SetAnswerProvider(&m_answers);
        m_view = &OpenView();
        m_doc = EditorOf(m_design).GetSolidraDoc();
        // The window works on the document's active view, so the tests can compare it with m_view
        // only if the two are the same.
        ASSERT_EQ(m_doc->GetActiveView(), m_view);
    }
    // The window after command 47468 (null when it does not show).
    winsys::Window* Toggle()
    {
        EXPECT_TRUE(m_doc->OnCmdMsg(47468, CN_COMMAND, nullptr, nullptr));
        CClipPlaneDialog* dialog = m_doc->GetClipPlaneDialog();
        return dialog && dialog->IsVisible() ? dialog->GetSafeHwnd() : nullptr;
    }
    // Finds a property page among the sheet's children by its template id. The kind is compared
    // too, because another control could carry the same number. If there is no such page the
    // failure is recorded and the sheet returned, so that the caller still has a valid reference.
    winsys::Window& Page(int templateID)
    {
        winsys::Window* sheet = m_doc->GetClipPlaneDialog()->GetSheet().GetSafeHwnd();
        for (winsys::Window* child : sheet->GetChildren())
            if (child->GetControlID() == templateID && child->GetKind() == winsys::ControlKind::kWindow)
                return *child;
        ADD_FAILURE() << "no page " << templateID;
        return *sheet;
    }
    winsys::Window& Grid() { return *Page(IDD_CLIP_PLANE_PAGE).FindChild(IDC_CLIP_GRID); }
    // Column 0 holds the name, 1 the enabled switch, 2 the cap and 4 the flip. Rows follow the
    // manager's order of planes.
    winsys::Window* Cell(int row, int column) { return Grid().FindChild(CClipPlanePlanePage::CellID(row, column)); }
    static void Click(winsys::Window* control) { winsys::EventQueue::Dispatch(winsys::Event::Click(control)); }
    // A command to the page, as its button or its menu gives it.
    void Command(int templateID, int id)
    {
        // The command goes to the page itself and not through the button, so it arrives even while
        // the button is disabled. The tests use this to reach the handler's own check of the
        // selection.
        winsys::EventQueue::Dispatch(winsys::Event::Command(&Page(templateID), id, BN_CLICKED));
    }
    int Drawn()
    {
        int n = 0;
        for (uint32_t c : m_view->GetPicture().Colors())
            n += (c & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
    std::wstring LastBox() const
    {
        return m_answers.GetMessageBoxesShown().empty() ? L"" : m_answers.GetMessageBoxesShown().back().text;
    }

    void TearDown() override
    {
        // The provider is a member of this fixture, so it is detached before the fixture goes
        // away; the window system would otherwise keep a pointer to a destroyed object.
        winsys::SetAnswerProvider(nullptr);
        ClipPlaneTest::TearDown();
    }

    CSolidraView* m_view = nullptr;
    CSolidraDoc* m_doc = nullptr;
    winsys::CQueuedAnswerProvider m_answers;
};

} // namespace

// Shown, the window lists the planes and their clipping is in force: the
// block is cut; switching the plane off in its row gives the whole block
// back, on again cuts it, a flip and a reset turn it over and back, and
// "Close" takes the clipping off.
TEST_F(ClipPlaneDialogTest, TheWindowClipsWhileShownAndItsRowsSwitchAndFlipThePlane)
{
    CSolidraClipPlaneManager& clips = ClipsOf(*m_view);
    CClipPlaneDrawing* cut = Add(clips, CPos3D(5, 0, 0), CVec3D(-1, 0, 0));
    ASSERT_TRUE(cut);
    CClipPlane3DDefinition& plane = *cut->GetDefinition();
    m_view->Invalidate();
    // The plane exists at this point, but clipping is not in force until the window shows, so this
    // counts the uncut block.
    const int whole = Drawn();

    winsys::Window* window = Toggle();
    ASSERT_TRUE(window);
    // A search backwards from position 0 can match only at the start, so this checks the beginning
    // of the title and allows any ending.
    EXPECT_EQ(window->GetText().rfind(L"Clip Planes", 0), 0u);
    EXPECT_EQ(m_doc->GetClipPlaneDialog()->GetSheet().GetSafeHwnd()->FindChild(AFX_IDC_TAB_CONTROL)->GetItems(),
              (std::vector<std::wstring>{L"Plane", L"Options"}));
    ASSERT_EQ(Grid().GetItems(), std::vector<std::wstring>{plane.GetName().c_str()});
    EXPECT_EQ(Cell(0, 0)->GetText(), plane.GetName().c_str());
    EXPECT_EQ(Cell(0, 1)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(Cell(0, 4)->GetCheck(), BST_UNCHECKED);
    EXPECT_TRUE(clips.IsClippingInForce());
    const int clipped = Drawn();
    EXPECT_LT(clipped, whole) << "half the block is cut away";

    Click(Cell(0, 1));
    EXPECT_FALSE(plane.IsEnabled());
    EXPECT_EQ(Drawn(), whole) << "the image is restored";
    Click(Cell(0, 1));
    EXPECT_TRUE(plane.IsEnabled());
    EXPECT_EQ(Drawn(), clipped);

    Click(Cell(0, 4));
    EXPECT_TRUE(plane.IsFlipped());
    EXPECT_EQ(plane.GetNormal(), CVec3D(1, 0, 0));
    // Resetting works on the selected row, and clicking a cell's switch is not relied on to select
    // it, so the row is chosen explicitly.
    winsys::EventQueue::Dispatch(winsys::Event::Select(&Grid(), 0));
    ASSERT_TRUE(Page(IDD_CLIP_PLANE_PAGE).FindChild(IDC_CLIP_RESET)->IsEnabled());
    Click(Page(IDD_CLIP_PLANE_PAGE).FindChild(IDC_CLIP_RESET));
    EXPECT_FALSE(plane.IsFlipped());
    EXPECT_EQ(plane.GetNormal(), CVec3D(-1, 0, 0));
    EXPECT_EQ(Drawn(), clipped);
    Click(Cell(0, 2));
    EXPECT_FALSE(plane.GetShowCap());

    Click(window->FindChild(IDOK));
    // Closing hides the window and keeps the dialog object, which is why it can still be asked for
    // its state here and be shown again below.
    EXPECT_FALSE(m_doc->GetClipPlaneDialog()->IsVisible());
    EXPECT_FALSE(clips.IsClippingInForce());
    EXPECT_EQ(Drawn(), whole);
    ASSERT_TRUE(Toggle()) << "shown again";
    Toggle();
    EXPECT_FALSE(m_doc->GetClipPlaneDialog()->IsVisible()) << "the command toggles it";
}

// A name the planes' name server refuses or another plane has keeps the old
// name, with the reason; a good one renames the plane.
TEST_F(ClipPlaneDialogTest, RenamingARowRefusesInvalidAndDuplicateNames)
{
    CSolidraClipPlaneManager& clips = ClipsOf(*m_view);
    CClipPlaneDrawing* first = Add(clips, CPos3D(5, 0, 0), CVec3D(-1, 0, 0));
    CClipPlaneDrawing* second = Add(clips, CPos3D(0, 5, 0), CVec3D(0, -1, 0));
    ASSERT_TRUE(first && second && Toggle());
    const AString old = first->GetDefinition()->GetName();
    const AString other = second->GetDefinition()->GetName();
    AString reason;
    // The expected message is taken from the manager's own answer, so the test checks that the
    // dialog passes the reason on without repeating its wording.
    ASSERT_FALSE(clips.IsNameValid(L"two words", reason));
    // One attempt at renaming the first plane and the message box it should bring up.
    struct Row {
        const wchar_t* typed;
        std::wstring message; // empty: taken
    };
    // The accepted name comes last, because the refused rows are compared with the original name,
    // which must still be in place.
    const std::vector<Row> rows = {{L"two words", reason.c_str()},
                                   {other.c_str(), L"Duplicate name: \"" + std::wstring(other.c_str()) + L"\""},
                                   {L"Cut", L""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(AString(row.typed).ToUtf8());
        const size_t boxes = m_answers.GetMessageBoxesShown().size();
        winsys::EventQueue::Dispatch(winsys::Event::Text(Cell(0, 0), row.typed));
        if (row.message.empty()) {
            EXPECT_EQ(first->GetDefinition()->GetName(), row.typed);
            EXPECT_EQ(Grid().GetItems().at(0), row.typed);
            // A successful rename must not open a box, so the count is compared with the one taken
            // before typing.
            EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), boxes);
        } else {
            EXPECT_EQ(LastBox(), row.message);
            EXPECT_EQ(first->GetDefinition()->GetName(), old);
            EXPECT_EQ(Cell(0, 0)->GetText(), old.c_str()) << "the cell keeps the old name";
        }
    }
}

// At most six planes: "Add" is off with six and on again after a delete.
// Delete and Reset need a row; adding from the selection needs a face or a
// plane. Switching off the plane whose handle is active drops the handle.
TEST_F(ClipPlaneDialogTest, SixPlanesAtMostAndEveryActionNeedsItsSelection)
{
    CSolidraClipPlaneManager& clips = ClipsOf(*m_view);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Add(clips, CPos3D(1 + i, 0, 0), CVec3D(-1, 0, 0)));
    ASSERT_TRUE(Toggle());
    winsys::Window& page = Page(IDD_CLIP_PLANE_PAGE);
    EXPECT_FALSE(page.FindChild(IDC_CLIP_ADD)->IsEnabled());
    EXPECT_FALSE(page.FindChild(IDC_CLIP_DELETE)->IsEnabled()) << "no row selected";
    // The button is disabled, so the command is sent directly. The handler must check for a row
    // itself and explain, not delete something.
    Command(IDD_CLIP_PLANE_PAGE, IDC_CLIP_DELETE);
    EXPECT_EQ(LastBox(), L"Please select a clip plane in table.");
    EXPECT_EQ(clips.GetPlaneCount(), 6);

    std::vector<CClipPlane3DDefinition*> planes;
    clips.GetAllDefinitions(planes);
    clips.SetActiveDrawing(clips.GetDrawing(planes[2]->GetPlaneID()));
    // Row 2 shows planes[2], whose handle is active. Disabling that plane must also release the
    // handle, or a hidden plane could still be dragged.
    Click(Cell(2, 1));
    EXPECT_EQ(clips.GetActiveDrawing(), nullptr);
    // Now the active handle belongs to row 3 while the click goes to row 2, so the active one must
    // be left alone.
    clips.SetActiveDrawing(clips.GetDrawing(planes[3]->GetPlaneID()));
    Click(Cell(2, 3));
    EXPECT_NE(clips.GetActiveDrawing(), nullptr) << "another plane's handle stays";

    winsys::EventQueue::Dispatch(winsys::Event::Select(&Grid(), 0));
    // The id is copied before the click, because the definition that the pointer refers to goes
    // away with the plane.
    const int deleted = planes[0]->GetPlaneID();
    Click(page.FindChild(IDC_CLIP_DELETE));
    EXPECT_EQ(clips.GetPlaneCount(), 5);
    EXPECT_EQ(clips.GetDefinition(deleted), nullptr);
    EXPECT_EQ(Grid().GetItems().size(), 5u);
    EXPECT_TRUE(page.FindChild(IDC_CLIP_ADD)->IsEnabled());

    HubOf(m_design).GetDataManager()->ClearSelection();
    // With the selection cleared there is nothing to place a plane at, so the count must stay at
    // five and a message must say why.
    Command(IDD_CLIP_PLANE_PAGE, ID_CLIP_PLANE_USE_SELECTION);
    EXPECT_EQ(LastBox(), L"Please select a face or cut plane.");
    EXPECT_EQ(clips.GetPlaneCount(), 5);
    std::vector<FaceHandle> faces;
    m_block->GetCurrentBody()->GetFaceHandles(faces);
    CEntityIDList selection;
    // The block's faces are flat, so whichever comes first can carry a clip plane.
    selection.AddFace(faces.at(0)->GetID());
    HubOf(m_design).GetDataManager()->SelectEntities(selection, true, true, true, false);
    Click(page.FindChild(IDC_CLIP_ADD));
    EXPECT_EQ(clips.GetPlaneCount(), 6);
    EXPECT_EQ(Grid().GetItems().size(), 6u) << "the window is refreshed";
    EXPECT_FALSE(page.FindChild(IDC_CLIP_ADD)->IsEnabled());
}

// The options page edits the active view's options; the handle radius is
// stored at once, the others by "Save as Default".
TEST_F(ClipPlaneDialogTest, TheOptionsPageSetsTheViewsOptions)
{
    CSolidraClipPlaneOptions& options = *ClipsOf(*m_view).GetOptions();
    ASSERT_TRUE(Toggle());
    // The options page is the second tab, index 1. It is brought to the front first, because the
    // checks below expect it to be visible.
    winsys::EventQueue::Dispatch(winsys::Event::Select(
        m_doc->GetClipPlaneDialog()->GetSheet().GetSafeHwnd()->FindChild(AFX_IDC_TAB_CONTROL), 1));
    winsys::Window& page = Page(IDD_CLIP_OPTIONS_PAGE);
    EXPECT_TRUE(page.IsVisible());
    EXPECT_EQ(page.FindChild(IDC_CLIP_HANDLE_RADIUS)->GetPosition(), 75);
    EXPECT_FALSE(page.FindChild(IDC_CLIP_SHOW_CLIPPED)->IsVisible());
    EXPECT_EQ(page.FindChild(IDC_CLIP_DISABLE_WHEN_DRAWING)->GetCheck(), BST_CHECKED);
    // Moving the slider is enough to change the radius; no button has to be pressed.
    winsys::EventQueue::Dispatch(winsys::Event::Position(page.FindChild(IDC_CLIP_HANDLE_RADIUS), 120));
    EXPECT_EQ(options.GetPlaneRadius(), 120);
    Click(page.FindChild(IDC_CLIP_FORCE_OPAQUE));
    Click(page.FindChild(IDC_CLIP_DISABLE_WHEN_DRAWING));
    EXPECT_TRUE(options.GetForceOpaqueForUnclipped());
    EXPECT_FALSE(options.GetDisableWhenDrawingNewPlane());
    // The answer has to be queued before the click, since the colour dialog is opened and answered
    // while the click is being handled.
    m_answers.QueueColorAnswer(RGB(255, 0, 0));
    Click(page.FindChild(IDC_CLIP_HANDLE_COLOR));
    EXPECT_EQ(options.GetHandleColor(), 0x0000FFu);
    Click(page.FindChild(IDC_CLIP_SAVE_DEFAULT));
    // A new object under the same key reads the stored defaults, so it shows what the button saved
    // and not merely what the view's own options hold.
    CSolidraClipPlaneOptions fresh(options.GetPreferenceKey());
    EXPECT_TRUE(fresh.GetForceOpaqueForUnclipped());
    EXPECT_FALSE(fresh.GetDisableWhenDrawingNewPlane());
    EXPECT_EQ(fresh.GetHandleColor(), 0x0000FFu);
}
