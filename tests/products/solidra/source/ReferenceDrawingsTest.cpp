// Drawings of the model's planes, points and coordinate systems and of a
// picked position on the real kernel, drawn into the software rasteriser
// and found again by the picking probe at the pixels they cover.
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <optional>

#include "ShellTestSupport.h"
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
    data.SelectEntities(selection, false);
    EXPECT_TRUE(data.FindPlaneDrawing(planeID)->IsSelected());
    EXPECT_FALSE(data.FindPointDrawing(pointID)->IsSelected());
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
