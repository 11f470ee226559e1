// Drawings of the model's planes, points and coordinate systems and of a
// picked position on the real kernel, drawn into the software rasteriser
// and found again by the picking probe at the pixels they cover; and the
// design window's view drawing them into its pictures and selecting them by
// a click, driven by injected events.
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <optional>

#include "PngTestSupport.h"
#include "ShellTestSupport.h"
#include "ViewTestSupport.h"
#include "solidra/HistoryTreeData.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"
#include "drellix/DrawCodes.h"
#include "drellix/Rasterizer.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/GfxProbe.h"
#include "solidra/CSDrawing.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/PositionDrawing.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraViewContext.h"

namespace {

constexpr int kRefWidth = 200;
constexpr int kRefHeight = 200;

class ReferenceDrawingsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Reference");
        ASSERT_TRUE(m_design);
        m_hub = &HubOf(m_design);
        m_context = std::make_unique<ISolidraViewContext>(m_design->GetDesignInstances().front());
        m_raster = std::make_unique<drellix::Rasterizer>(kRefWidth, kRefHeight, 1);
        m_device = std::make_unique<CDraw3DDevice>(m_raster.get());
        // Seen from above: x to the right, y up, 1 mm per 5 pixels about the origin.
        vgl_DrawFun& df = *m_device->GetDrawFun();
        const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -100, 1}};
        df.XfmLoad(identity);
        df.ProjOrthographic(-20, 20, -20, 20, 1, 400);
        df.Viewport(0, 0, kRefWidth, kRefHeight);
        df.SetMode(VGL_LIGHTMODE, 0);
        df.Clear();
    }
    CGeometryManager& Geometry() { return *m_hub->GetGeometryManager(); }
    IPlane3DDefinition* MakePlane(const CPos3D& root, const CVec3D& normal)
    {
        IPlane3DDefinition* made = nullptr;
        RunModelCommand(m_design, L"CreatePlane", [&](CSolidraManager&) {
            CPlaneParameters p(&Geometry(), Geometry().GetModelUnits());
            p.SetValues(Mm(root.x()), Mm(root.y()), Mm(root.z()), Mm(normal.x()), Mm(normal.y()), Mm(normal.z()));
            made = Geometry().GetGeomOperationsManager()->CreatePlane(p);
            return made != nullptr;
        });
        return made;
    }
    IPoint3DDefinition* MakePoint(const CPos3D& at)
    {
        IPoint3DDefinition* made = nullptr;
        RunModelCommand(m_design, L"CreatePoint", [&](CSolidraManager&) {
            CPointParameters p(&Geometry(), Geometry().GetModelUnits());
            p.SetValues(Mm(at.x()), Mm(at.y()), Mm(at.z()));
            made = Geometry().GetGeomOperationsManager()->CreatePoint(p);
            return made != nullptr;
        });
        return made;
    }
    std::array<int, 2> PixelOf(const CPos3D& p)
    {
        double w[3];
        EXPECT_TRUE(m_device->WorldToWindow(p, w));
        return {int(w[0]), int(w[1])};
    }
    uint32_t ColorAt(const CPos3D& p)
    {
        m_raster->Finish();
        const auto [x, y] = PixelOf(p);
        return m_raster->ColorAt(x, y) & 0xFFFFFF;
    }
    // The probe's first hit at the model point, or none.
    std::optional<lumenta::ProbeInfo> Probe(lumenta::GfxProbe& probe, const CPos3D& p)
    {
        const auto [x, y] = PixelOf(p);
        std::vector<lumenta::ProbeInfo> hits;
        if (!probe.Probing(m_device.get(), x, y, hits) || hits.empty())
            return std::nullopt;
        return hits.front();
    }
    static uint32_t Packed(short r, short g, short b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

    CDesign* m_design = nullptr;
    CSolidraManager* m_hub = nullptr;
    std::unique_ptr<ISolidraViewContext> m_context;
    std::unique_ptr<drellix::Rasterizer> m_raster;
    std::unique_ptr<CDraw3DDevice> m_device;
};

TEST_F(ReferenceDrawingsTest, PlaneFramesFollowTheirNormal)
{
    const struct {
        CVec3D normal;
        CVec3D u, v;
    } cases[] = {
        // X stays the reference: u = unit(X x n).
        {CVec3D(0, 0, 1), CVec3D(0, -1, 0), CVec3D(1, 0, 0)},
        // |X . n| is compared with |Y . n| and then with |Z . n|: Z, not Y.
        {CVec3D(0.9, 0.1, 0.42), CVec3D(0, 0, 1).Cross(CVec3D(0.9, 0.1, 0.42)), CVec3D()},
    };
    for (const auto& c : cases) {
        IPlane3DDefinition* plane = MakePlane(CPos3D(1, 2, 3), c.normal);
        ASSERT_TRUE(plane);
        CPlaneDrawing drawing(int(plane->GetID()), m_hub);
        ASSERT_TRUE(drawing.UpdateFrame(m_context->GetDesignInstance()));
        const CVec3D n = c.normal * (1 / c.normal.Length());
        const CVec3D u = c.u * (1 / c.u.Length());
        const CVec3D v = c.v.Length() > 0 ? c.v : n.Cross(u);
        EXPECT_NEAR((drawing.GetXAxis() - u).Length(), 0, 1e-9);
        EXPECT_NEAR((drawing.GetYAxis() - v * (1 / v.Length())).Length(), 0, 1e-9);
        EXPECT_EQ(drawing.GetOrigin(), CPos3D(1, 2, 3));
        EXPECT_TRUE(drawing.DrawPass(m_device.get(), m_context.get(), false)) << "nothing in the transparent pass";
        EXPECT_TRUE(drawing.IsDirty());
    }
}

TEST_F(ReferenceDrawingsTest, SymbolsShowInTheirColoursAndAreFoundByTheProbe)
{
    IPlane3DDefinition* plane = MakePlane(CPos3D(-8, -8, 0), CVec3D(0, 0, 1));
    IPoint3DDefinition* point = MakePoint(CPos3D(8, 8, 0));
    ASSERT_TRUE(plane && point);
    const int planeID = int(plane->GetID()), pointID = int(point->GetID());
    CPlaneDrawing planeDrawing(planeID, m_hub);
    CPointDrawing pointDrawing(pointID, m_hub);
    CCSDrawing global(IOperationsManager::kGlobalCSID, m_hub);
    CGeometryPosition picked;
    picked.SetAbsolute(Mm(8), Mm(-8), Mm(0));
    CPositionDrawing position(picked, m_hub);
    for (INamedDrawing3D* d : std::initializer_list<INamedDrawing3D*>{&planeDrawing, &pointDrawing, &global})
        EXPECT_TRUE(d->Draw(m_device.get(), m_context.get(), 0));
    EXPECT_TRUE(position.Draw(m_device.get()));
    EXPECT_FALSE(planeDrawing.IsDirty());
    EXPECT_EQ(planeDrawing.GetName(), plane->GetName());
    EXPECT_EQ(pointDrawing.GetName(), point->GetName());

    short r, g, b;
    point->GetColor(r, g, b);
    EXPECT_EQ(ColorAt(CPos3D(8, 8, 0)), Packed(r, g, b)) << "the point's dot";
    EXPECT_EQ(ColorAt(CPos3D(8, -8, 0)), 0x0000FFu) << "the picked position, red";
    plane->GetColor(r, g, b);
    const CPos3D inSquare(-8 + 0.6 * 24 / 5, -8 - 0.6 * 24 / 5, 0); // 24 pixels at 5 pixels a millimetre
    EXPECT_EQ(ColorAt(inSquare), Packed(r, g, b)) << "the plane's square";
    EXPECT_EQ(ColorAt(CPos3D(-8 + 30.0 / 5, -8, 0)), 0u) << "beyond the square";

    // Picked by the probe where they show.
    lumenta::GfxProbe probe;
    probe.Open(0, 4);
    planeDrawing.GetPickingData(probe);
    pointDrawing.GetPickingData(probe);
    global.GetPickingData(probe);
    const struct {
        CPos3D at;
        int id, kind;
    } picks[] = {
        {inSquare, planeID, lumenta::ProbeInfo::kFace},
        {CPos3D(8, 8, 0), pointID, lumenta::ProbeInfo::kVertex},
        {CPos3D(0.2, 0.2, 0), IOperationsManager::kGlobalCSID, lumenta::ProbeInfo::kVertex},
    };
    for (const auto& p : picks) {
        const auto hit = Probe(probe, p.at);
        ASSERT_TRUE(hit) << p.id;
        EXPECT_EQ(hit->BodyID(), p.id);
        EXPECT_EQ(hit->kind, p.kind);
    }
    EXPECT_FALSE(Probe(probe, CPos3D(0, -15, 0)));

    // Objects gone: nothing drawn, empty names.
    ASSERT_TRUE(RunModelCommand(m_design, L"Delete", [&](CSolidraManager&) {
        return Geometry().GetGeomOperationsManager()->DeletePlane(planeID) &&
               Geometry().GetGeomOperationsManager()->DeletePoint(pointID);
    }));
    planeDrawing.MarkDirty();
    EXPECT_FALSE(planeDrawing.Draw(m_device.get(), m_context.get(), 0));
    EXPECT_TRUE(planeDrawing.IsDirty());
    EXPECT_TRUE(planeDrawing.GetName().empty());
    EXPECT_TRUE(pointDrawing.GetName().empty());
    double low[3], high[3];
    EXPECT_FALSE(pointDrawing.GetBoundingBox(low, high));
}

// The data manager keeps one drawing per plane, point and coordinate system
// of the model: made when the object comes, dropped when it goes, through
// commands, undo and redo alike.
TEST_F(ReferenceDrawingsTest, TheDataManagerDrawsEveryObjectThroughUndoAndRedo)
{
    // The ids of (planes, points, coordinate systems) with a drawing, and
    // those of the model.
    using Ids = std::array<std::set<int>, 3>;
    CSolidraManager* hub = m_hub;
    auto drawn = [&hub] {
        const CSolidraDataManager& data = *hub->GetDataManager();
        Ids ids;
        for (const auto& d : data.GetPlaneDrawings())
            ids[0].insert(d->GetPlaneID());
        for (const auto& d : data.GetPointDrawings())
            ids[1].insert(d->GetPointID());
        for (const auto& d : data.GetCSDrawings())
            ids[2].insert(d->GetCSID());
        return ids;
    };
    auto model = [&hub] {
        Ids ids;
        std::vector<IPlane3DDefinition*> planes;
        hub->GetPlanes(planes);
        for (auto* p : planes)
            ids[0].insert(int(p->GetID()));
        std::vector<IPoint3DDefinition*> points;
        hub->GetPoints(points);
        for (auto* p : points)
            ids[1].insert(int(p->GetID()));
        std::vector<ICoordinateSystem*> systems;
        hub->GetAllCoordinateSystems(systems);
        for (auto* c : systems)
            ids[2].insert(c->GetID());
        return ids;
    };
    CSolidraDataManager& data = *m_hub->GetDataManager();
    EXPECT_EQ(drawn(), model());
    EXPECT_EQ(data.GetPlaneDrawings().size(), drawn()[0].size()) << "one drawing per plane";
    ASSERT_TRUE(data.FindCSDrawing(IOperationsManager::kGlobalCSID)) << "the global system has its drawing";

    IPlane3DDefinition* plane = MakePlane(CPos3D(1, 2, 3), CVec3D(0, 0, 1));
    IPoint3DDefinition* point = MakePoint(CPos3D(4, 5, 6));
    ICoordinateSystem* cs = MakeRelativeCS(m_design, CPos3D(1, 0, 0), CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(plane && point && cs);
    const int planeID = int(plane->GetID()), pointID = int(point->GetID()), csID = cs->GetID();
    const AString csName = cs->GetName();
    auto expectAll = [&](bool present) {
        EXPECT_EQ(data.FindPlaneDrawing(planeID) != nullptr, present);
        EXPECT_EQ(data.FindPointDrawing(pointID) != nullptr, present);
        EXPECT_EQ(data.FindCSDrawing(csID) != nullptr, present);
        EXPECT_EQ(drawn(), model());
    };
    expectAll(true);
    EXPECT_EQ(data.FindCSDrawing(csID)->GetName(), csName);
    EXPECT_TRUE(data.FindPlaneDrawing(planeID)->IsDirty()) << "laid out at its first drawing";

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_design->Undo());
    expectAll(false);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_design->Redo());
    expectAll(true);
    EXPECT_EQ(data.FindCSDrawing(csID)->GetName(), csName);

    // Deleting takes the drawing away; undoing the deletion brings one back.
    ASSERT_TRUE(RunModelCommand(m_design, L"Delete", [&](CSolidraManager& hub) {
        return hub.GetGeometryManager()->GetGeomOperationsManager()->DeletePlane(planeID);
    }));
    EXPECT_FALSE(data.FindPlaneDrawing(planeID));
    EXPECT_TRUE(data.FindPointDrawing(pointID));
    ASSERT_TRUE(m_design->Undo());
    ASSERT_TRUE(data.FindPlaneDrawing(planeID));
    EXPECT_EQ(drawn(), model());

    // A drawing is marked selected while its object is.
    CEntityIDList selection;
    selection.AddPlane(planeID);
    data.SelectEntities(selection, true, true, true, false);
    EXPECT_TRUE(data.FindPlaneDrawing(planeID)->IsSelected());
    EXPECT_FALSE(data.FindPointDrawing(pointID)->IsSelected());
    // The marks hold through a command that makes a drawing, which takes none.
    IPoint3DDefinition* another = MakePoint(CPos3D(7, 8, 9));
    ASSERT_TRUE(another);
    ASSERT_TRUE(data.FindPointDrawing(int(another->GetID())));
    EXPECT_FALSE(data.FindPointDrawing(int(another->GetID()))->IsSelected());
    EXPECT_TRUE(data.FindPlaneDrawing(planeID)->IsSelected());
    data.ClearSelection();
    EXPECT_FALSE(data.FindPlaneDrawing(planeID)->IsSelected());

    // A design read back has the drawings of what it holds.
    AString error;
    const AString path = PathOf("reference.design");
    ASSERT_TRUE(Project().SaveDesign(*m_design, path, error)) << error.ToUtf8();
    CDesign* reopened = Project().OpenDesign(path, error);
    ASSERT_TRUE(reopened) << error.ToUtf8();
    hub = &HubOf(reopened);
    EXPECT_EQ(drawn(), model());
    EXPECT_TRUE(hub->GetDataManager()->FindPlaneDrawing(planeID));
    EXPECT_EQ(hub->GetDataManager()->FindCSDrawing(csID)->GetName(), csName);
    EXPECT_TRUE(Project().CloseDesign(reopened));
}

} // namespace

namespace {

using namespace solidra_view_cmd;

constexpr uint32_t kRefBackground = 0xFFFFFF;
constexpr uint32_t kRefSelectMagenta = 0xFF00FF; // the select colour (1, 0, 1), packed r | g << 8 | b << 16
constexpr uint32_t kRefAxisRed = 0x0000FF;

// A PNG read back: its pixels packed as the rasteriser packs them.
struct RefPng {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // The pixel at a window point (y up from the bottom); outside, none.
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return kRefOutside;
        return pixels[size_t(height - 1 - y) * size_t(width) + size_t(x)];
    }
    static constexpr uint32_t kRefOutside = 0xFF000000;
    // Whether the colour is at the point or a pixel beside it (lines).
    bool Shows(const std::array<int, 2>& at, uint32_t color) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(at[0] + dx, at[1] + dy) == color)
                    return true;
        return false;
    }
    bool operator==(const RefPng&) const = default;
};

RefPng ReadRefPng(const std::string& path)
{
    RefPng png;
    std::vector<std::vector<uint8_t>> rows;
    int channels = 3;
    if (!pngtest::ReadPng(path, png.width, png.height, rows, &channels))
        return png;
    for (const auto& row : rows)
        for (int x = 0; x < png.width; ++x) {
            const uint8_t* p = &row[size_t(x) * size_t(channels)];
            png.pixels.push_back(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
        }
    return png;
}

// A design window over a box, with a plane, a point and a relative
// coordinate system beside it, each in a colour of its own; the view shows
// no grid and no triad, and its history tree pane is open.
class ReferenceViewTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        CSolidraView::ResetLastCountedPoint();
        m_design = NewDesign(L"References");
        ASSERT_TRUE(m_design);
        m_hub = &HubOf(m_design);
        ASSERT_TRUE(MakeBox(m_design, L"Block", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
        IPlane3DDefinition* plane = nullptr;
        IPoint3DDefinition* point = nullptr;
        ASSERT_TRUE(RunModelCommand(m_design, L"CreatePlane", [&](CSolidraManager& hub) {
            CGeometryManager& g = *hub.GetGeometryManager();
            CPlaneParameters p(&g, g.GetModelUnits());
            p.SetValues(Mm(25), Mm(5), Mm(0), Mm(0), Mm(0), Mm(1));
            plane = g.GetGeomOperationsManager()->CreatePlane(p);
            return plane && plane->SetColor(255, 128, 0);
        }));
        ASSERT_TRUE(RunModelCommand(m_design, L"CreatePoint", [&](CSolidraManager& hub) {
            CGeometryManager& g = *hub.GetGeometryManager();
            CPointParameters p(&g, g.GetModelUnits());
            p.SetValues(Mm(-15), Mm(5), Mm(10));
            point = g.GetGeomOperationsManager()->CreatePoint(p);
            return point && point->SetColor(0, 160, 160);
        }));
        ICoordinateSystem* cs = MakeRelativeCS(m_design, CPos3D(5, -15, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
        ASSERT_TRUE(plane && point && cs);
        m_planeID = int(plane->GetID());
        m_pointID = int(point->GetID());
        m_csID = cs->GetID();
        m_hub->SetWorkingCS(IOperationsManager::kGlobalCSID, false, true);
        m_hub->GetDataManager()->ClearSelection();
        m_view = &OpenView(m_design);
        OpenTree();
    }
    void TearDown() override
    {
        m_tree.reset();
        CHistoryTreeImageList::ResetForTests();
        ShellTest::TearDown();
    }
    static CSolidraView& OpenView(CDesign* design)
    {
        auto* frame = dynamic_cast<CSolidraChildFrame*>(EditorOf(design).OpenWindow(design->GetDesignInstances().front(), false));
        EXPECT_TRUE(frame && frame->Get3DView());
        CSolidraView& view = *frame->Get3DView();
        view.SetTriadMode(CSolidraView::kTriadHidden);
        view.GetViewManager()->SetGridVisible(false);
        // Everything in sight: the box and the symbols around it.
        int w = 0, h = 0;
        view.GetViewSize(w, h);
        const double low[3] = {-20, -20, -5}, high[3] = {30, 20, 15};
        view.GetCamera().Fit(low, high, double(w) / h);
        view.Invalidate();
        return view;
    }
    void OpenTree()
    {
        m_tree = std::make_unique<CHistoryTreeView>();
        EditorOf(m_design).GetSolidraDoc()->AddView(m_tree.get());
        m_tree->OnInitialUpdate();
    }
    bool TreeSelects(int kind, int id)
    {
        HTREEITEM item = m_tree->GetItemMap().FindItem(kind, id);
        return item && m_tree->GetTree().GetItemState(item, TVIS_SELECTED);
    }
    RefPng Picture(const std::string& name)
    {
        const AString path = PathOf(name);
        EXPECT_TRUE(m_view->SaveImage(path.ToUtf8(), BasicDocBased3DView::kImagePng, 0, 0));
        return ReadRefPng(path.ToUtf8());
    }
    // The window point (y up) of a model point, moved by pixels.
    std::array<int, 2> Window(const CPos3D& p, int dx = 0, int dy = 0)
    {
        const auto w = viewtest::WindowPointOf(*m_view, p);
        return {int(std::lround(w[0])) + dx, int(std::lround(w[1])) + dy};
    }
    // A left click at a window point (y up), as events on the view.
    void ClickAt(const std::array<int, 2>& at, unsigned modifiers = 0)
    {
        int w = 0, h = 0;
        m_view->GetViewSize(w, h);
        const int x = at[0], y = h - 1 - at[1];
        viewtest::SendMouse(*m_view, winsys::EventKind::kMouseMove, x, y, 0, modifiers);
        viewtest::SendMouse(*m_view, winsys::EventKind::kButtonDown, x, y, 1, modifiers);
        viewtest::SendMouse(*m_view, winsys::EventKind::kButtonUp, x, y, 1, modifiers);
    }
    // Where each symbol shows: inside the plane's square beside its root
    // (the arrow stands on the root), on the point, and along the
    // coordinate system's x axis (the global y direction) 20 pixels out.
    std::array<int, 2> PlaneSpot() { return Window(CPos3D(25, 5, 0), 12, -12); }
    std::array<int, 2> PointSpot() { return Window(CPos3D(-15, 5, 10)); }
    std::array<int, 2> AxisSpot()
    {
        const auto o = Window(CPos3D(5, -15, 0));
        const auto e = Window(CPos3D(5, -14, 0));
        const double dx = e[0] - o[0], dy = e[1] - o[1], length = std::hypot(dx, dy);
        return {o[0] + int(std::lround(20 * dx / length)), o[1] + int(std::lround(20 * dy / length))};
    }
    CSolidraDataManager& Data() { return *m_hub->GetDataManager(); }

    CDesign* m_design = nullptr;
    CSolidraManager* m_hub = nullptr;
    CSolidraView* m_view = nullptr;
    std::unique_ptr<CHistoryTreeView> m_tree;
    int m_planeID = -1, m_pointID = -1, m_csID = -1;
};

} // namespace

TEST_F(ReferenceViewTest, TheViewDrawsEachWhereItIsUntilItsOptionOrItsObjectGoes)
{
    RefPng png = Picture("references.png");
    ASSERT_GT(png.width, 0);
    EXPECT_EQ(png.At(PlaneSpot()[0], PlaneSpot()[1]), 0x0080FFu) << "the plane's square, orange";
    EXPECT_EQ(png.At(PointSpot()[0], PointSpot()[1]), 0xA0A000u) << "the point's dot";
    EXPECT_TRUE(png.Shows(AxisSpot(), kRefAxisRed)) << "the coordinate system's x axis";
    EXPECT_EQ(png.At(Window(CPos3D(25, 5, 0), 40, 0)[0], Window(CPos3D(25, 5, 0))[1]), kRefBackground)
        << "the square is 24 pixels from its root to its sides";

    // The working coordinate system shows as the view's axes, not as a symbol.
    std::vector<CReferenceDrawing3D*> shown;
    m_view->GetShownReferenceDrawings(shown);
    const auto showsCS = [&](int id) {
        return std::any_of(shown.begin(), shown.end(), [&](CReferenceDrawing3D* d) {
            auto* cs = dynamic_cast<CCSDrawing*>(d);
            return cs && cs->GetCSID() == id;
        });
    };
    EXPECT_TRUE(showsCS(m_csID));
    EXPECT_FALSE(showsCS(IOperationsManager::kGlobalCSID));
    EXPECT_EQ(shown.size(), 3u) << "no planes of the coordinate systems";
    ASSERT_TRUE(m_hub->SetWorkingCS(m_csID, false, true));
    m_view->GetShownReferenceDrawings(shown);
    EXPECT_FALSE(showsCS(m_csID));
    EXPECT_TRUE(showsCS(IOperationsManager::kGlobalCSID));
    ASSERT_TRUE(m_hub->SetWorkingCS(IOperationsManager::kGlobalCSID, false, true));

    // Hiding the coordinate systems hides their symbols, not the rest.
    winsys::Event hide = winsys::Event::Command(nullptr, int(kHideCS));
    hide.target = m_view->GetSafeHwnd();
    winsys::EventQueue::Dispatch(hide);
    ASSERT_FALSE(m_view->IsCoordinateSystemShown());
    png = Picture("hidden-cs.png");
    EXPECT_FALSE(png.Shows(AxisSpot(), kRefAxisRed));
    EXPECT_EQ(png.At(PointSpot()[0], PointSpot()[1]), 0xA0A000u);
    m_view->ShowCoordinateSystem(true, true);

    // Undoing the point's creation takes its dot away; redoing brings it back.
    const RefPng before = Picture("before-undo.png");
    ASSERT_TRUE(m_design->Undo()); // the coordinate system
    ASSERT_TRUE(m_design->Undo()); // the point
    png = Picture("undone.png");
    EXPECT_EQ(png.At(PointSpot()[0], PointSpot()[1]), kRefBackground);
    EXPECT_FALSE(png.Shows(AxisSpot(), kRefAxisRed));
    EXPECT_EQ(png.At(PlaneSpot()[0], PlaneSpot()[1]), 0x0080FFu);
    ASSERT_TRUE(m_design->Redo());
    ASSERT_TRUE(m_design->Redo());
    EXPECT_EQ(Picture("redone.png"), before);
}

TEST_F(ReferenceViewTest, AClickSelectsWhatItHitsAndEmptySpaceClears)
{
    // Each symbol by a plain click: it alone is selected, in the data
    // manager, in the history tree and in the select colour.
    const struct {
        std::array<int, 2> at;
        int treeKind, id;
        const std::vector<int>* list;
    } clicks[] = {
        {PointSpot(), kTreePoint, m_pointID, &Data().m_SelectedPoints},
        {PlaneSpot(), kTreePlane, m_planeID, &Data().m_SelectedPlanes},
        {AxisSpot(), kTreeCoordinateSystem, m_csID, &Data().m_SelectedCoordinateSystems},
    };
    for (const auto& c : clicks) {
        ClickAt(c.at);
        EXPECT_EQ(*c.list, std::vector<int>{c.id}) << c.treeKind;
        EXPECT_EQ(Data().m_SelectedPlanes.size() + Data().m_SelectedPoints.size() +
                      Data().m_SelectedCoordinateSystems.size(),
                  1u)
            << "the click replaced the selection";
        EXPECT_TRUE(Data().m_SelectedParts.empty() && Data().m_SelectedFaces.empty());
        EXPECT_TRUE(TreeSelects(c.treeKind, c.id)) << c.treeKind;
        const RefPng png = Picture("selected.png");
        EXPECT_TRUE(png.Shows(c.at, kRefSelectMagenta)) << c.treeKind;
    }
    EXPECT_FALSE(TreeSelects(kTreePoint, m_pointID)) << "the tree follows the replaced selection";

    // Ctrl adds to the selection: planes and points stay, the coordinate
    // systems do not.
    ClickAt(PointSpot(), MK_CONTROL_HELD);
    ClickAt(PlaneSpot(), MK_CONTROL_HELD);
    EXPECT_TRUE(Data().m_SelectedCoordinateSystems.empty());
    EXPECT_EQ(Data().m_SelectedPoints, std::vector<int>{m_pointID});
    EXPECT_EQ(Data().m_SelectedPlanes, std::vector<int>{m_planeID});
    EXPECT_TRUE(TreeSelects(kTreePoint, m_pointID) && TreeSelects(kTreePlane, m_planeID));
    EXPECT_FALSE(TreeSelects(kTreeCoordinateSystem, m_csID));

    // A click on empty space clears everything, the tree too.
    ClickAt(Window(CPos3D(25, 5, 0), 60, 60));
    EXPECT_FALSE(Data().HasSelection());
    EXPECT_FALSE(TreeSelects(kTreePoint, m_pointID) || TreeSelects(kTreeCoordinateSystem, m_csID));
    const RefPng png = Picture("cleared.png");
    EXPECT_EQ(png.At(PointSpot()[0], PointSpot()[1]), 0xA0A000u);

    // A click on the point's item in the history tree shows it selected in the view.
    m_tree->GetTree().OnLButtonDown(m_tree->GetItemMap().FindItem(kTreePoint, m_pointID), false);
    EXPECT_EQ(Data().m_SelectedPoints, std::vector<int>{m_pointID});
    EXPECT_EQ(m_view->GetPicture().ColorAt(PointSpot()[0], PointSpot()[1]) & 0xFFFFFF, kRefSelectMagenta);
    ClickAt(Window(CPos3D(25, 5, 0), 60, 60));

    // A box face in front hides a point behind it from the click; the face is picked.
    ASSERT_TRUE(RunModelCommand(m_design, L"CreatePoint", [&](CSolidraManager& hub) {
        CGeometryManager& g = *hub.GetGeometryManager();
        CPointParameters p(&g, g.GetModelUnits());
        p.SetValues(Mm(5), Mm(5), Mm(5));
        return g.GetGeomOperationsManager()->CreatePoint(p) != nullptr;
    }));
    ClickAt(Window(CPos3D(5, 5, 5)));
    EXPECT_TRUE(Data().m_SelectedPoints.empty());
    EXPECT_FALSE(Data().m_SelectedParts.empty() && Data().m_SelectedFaces.empty());
}

TEST_F(ReferenceViewTest, TheSymbolUnderTheCursorShowsInTheHighlightColour)
{
    constexpr uint32_t kHighlightGreen = 0x00FF00;
    const auto moveTo = [&](const std::array<int, 2>& at) {
        int w = 0, h = 0;
        m_view->GetViewSize(w, h);
        viewtest::SendMouse(*m_view, winsys::EventKind::kMouseMove, at[0], h - 1 - at[1]);
    };
    moveTo(PointSpot());
    EXPECT_EQ(Picture("hover.png").At(PointSpot()[0], PointSpot()[1]), kHighlightGreen);
    EXPECT_TRUE(Picture("hover.png").Shows(AxisSpot(), kRefAxisRed)) << "only the one under the cursor";
    moveTo(AxisSpot());
    RefPng png = Picture("hover-axis.png");
    EXPECT_TRUE(png.Shows(AxisSpot(), kHighlightGreen));
    EXPECT_EQ(png.At(PointSpot()[0], PointSpot()[1]), 0xA0A000u);
    // Over the box its face is highlighted, no symbol is.
    moveTo(Window(CPos3D(5, 5, 10)));
    png = Picture("hover-box.png");
    EXPECT_TRUE(png.Shows(AxisSpot(), kRefAxisRed));
    EXPECT_FALSE(m_hub->GetGUIManager()->GetHighlightText().empty());
}

TEST_F(ReferenceViewTest, ASavedAndLoadedDesignDrawsTheSamePicture)
{
    const RefPng saved = Picture("saved.png");
    AString error;
    const AString path = PathOf("references.design");
    ASSERT_TRUE(Project().SaveDesign(*m_design, path, error)) << error.ToUtf8();
    CDesign* reopened = Project().OpenDesign(path, error);
    ASSERT_TRUE(reopened) << error.ToUtf8();
    CSolidraView& view = OpenView(reopened);
    const AString again = PathOf("loaded.png");
    ASSERT_TRUE(view.SaveImage(again.ToUtf8(), BasicDocBased3DView::kImagePng, 0, 0));
    EXPECT_EQ(ReadRefPng(again.ToUtf8()), saved);
    EXPECT_EQ(ReadRefPng(again.ToUtf8()).At(PointSpot()[0], PointSpot()[1]), 0xA0A000u);
    EXPECT_TRUE(Project().CloseDesign(reopened));
}
