// The previews of a 3D view on the real kernel: outlines of what a pending
// action touches drawn over the model in the view's picture, gone without
// a trace when the action is cancelled.
#include <vector>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "drellix/Rasterizer.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryOperation.h"
#include "geometrycore/Part.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/PolylineParameters.h"
#include "solidra/SegmentPreview.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/OperationPreview.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"

namespace {

class PreviewTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The instances keep the outlines of the operations they evaluate.
        CSolidraPreferences::GetInstance().SetVisualizeHistoryOperations(1);
        m_design = NewDesign(L"Previewed");
        ASSERT_TRUE(m_design);
        m_block = MakeBox(m_design, L"Block", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10));
        m_bar = MakeBox(m_design, L"Bar", Mm(-6), Mm(2), Mm(0), Mm(4), Mm(4), Mm(4));
        ASSERT_TRUE(m_block && m_bar);
    }
    void TearDown() override
    {
        CSolidraPreferences::GetInstance().SetVisualizeHistoryOperations(0);
        ShellTest::TearDown();
    }
    CSolidraView& OpenView()
    {
        auto* frame =
            dynamic_cast<CSolidraChildFrame*>(EditorOf(m_design).OpenWindow(m_design->GetDesignInstances().front(), false));
        EXPECT_TRUE(frame && frame->Get3DView());
        return *frame->Get3DView();
    }
    static std::vector<uint32_t> Picture(CSolidraView& view)
    {
        view.Invalidate();
        return view.GetPicture().Colors();
    }
    static int Black(const std::vector<uint32_t>& colors)
    {
        int n = 0;
        for (uint32_t c : colors)
            n += (c & 0xFFFFFF) == 0;
        return n;
    }

    CDesign* m_design = nullptr;
    IPart* m_block = nullptr;
    IPart* m_bar = nullptr;
};

TEST_F(PreviewTest, APreviewShowsOverTheModelAndCancellingLeavesNoTrace)
{
    CSolidraView& view = OpenView();
    COperationPreview& preview = *view.GetViewManager()->GetOperationPreview();
    const std::vector<uint32_t> before = Picture(view);

    // The bar outlined, also where the block hides it, in black.
    preview.AddEntities({m_bar->GetID(), m_bar->GetID()}, true);
    EXPECT_EQ(preview.GetEntities().size(), 1u) << "a part is previewed once";
    const std::vector<uint32_t> shown = Picture(view);
    EXPECT_GT(Black(shown), Black(before) + 50);
    EXPECT_NE(shown, before);

    // The operation of the block's history previewed with it; clearing the
    // parts keeps the operations.
    auto* operation = dynamic_cast<IGeometryOperation*>(dynamic_cast<CPart*>(m_block)->GetLastBodyOperation());
    ASSERT_TRUE(operation);
    preview.AddObject(operation);
    preview.AddObject(operation);
    EXPECT_EQ(preview.GetObjects().size(), 1u);
    preview.AddEntities({}, true);
    EXPECT_EQ(preview.GetObjects().size(), 1u);
    EXPECT_GT(Black(Picture(view)), Black(before) + 50);

    // Cancel: the next picture is the picture before, bit for bit.
    preview.Clear();
    EXPECT_TRUE(Picture(view) == before);
}

// A polyline segment selected (as the history tree selects it) is outlined
// in every view, also in one opened afterwards; another selection replaces
// it, a segment the polyline has not draws nothing, and clearing the
// selection leaves the picture as it was.
TEST_F(PreviewTest, SelectedPolylineSegmentsAreOutlinedInEveryView)
{
    IPart* trace = MakeShape(m_design, L"Trace", [](CGeometryManager& m, int u) {
        CPolylineParameters p(&m, u);
        CPolylineParameters::CreateFromPoints(p, u, {CPos3D(-8, 14, 0), CPos3D(8, 14, 0), CPos3D(8, 20, 0)},
                                              {{0, 0}, {0, 1}});
        return m.GetGeomOperationsManager()->CreatePolyline(p);
    });
    ASSERT_TRUE(trace);
    const int polylineID = HubOf(m_design).GetPart(trace->GetID())->GetOperationList().front()->GetID();
    CSolidraDataManager& data = *HubOf(m_design).GetDataManager();
    CSolidraView& view = OpenView();
    const std::vector<uint32_t> before = Picture(view);

    data.SelectSegments({{polylineID, 0}}, true);
    const CSegmentPreview& preview = *view.GetViewManager()->GetSegmentPreview();
    EXPECT_EQ(preview.GetSegments(), (std::set<CSegmentPreview::Segment>{{polylineID, 0}}));
    const std::vector<uint32_t> first = Picture(view);
    EXPECT_GT(Black(first), Black(before) + 20) << "the 16 mm segment in black";

    data.SelectSegments({{polylineID, 1}}, true);
    const std::vector<uint32_t> second = Picture(view);
    EXPECT_GT(Black(second), Black(before) + 10);
    EXPECT_LT(Black(second), Black(first)) << "the 6 mm segment alone";
    data.SelectSegments({{polylineID, 0}, {polylineID, 1}}, false);
    EXPECT_EQ(preview.GetSegments().size(), 2u) << "each segment once";

    // A view opened now starts with the selection.
    auto* other = dynamic_cast<CSolidraChildFrame*>(EditorOf(m_design).OpenWindow(m_design->GetDesignInstances().front(), false));
    ASSERT_TRUE(other && other->GetViewManager());
    EXPECT_EQ(other->GetViewManager()->GetSegmentPreview()->GetSegments().size(), 2u);

    data.SelectSegments({{polylineID, 2}}, true);
    EXPECT_TRUE(Picture(view) == before) << "the polyline has two segments";
    data.SelectSegments({{polylineID, 0}}, true);
    data.ClearSelection();
    EXPECT_TRUE(preview.IsEmpty());
    EXPECT_TRUE(other->GetViewManager()->GetSegmentPreview()->IsEmpty());
    EXPECT_TRUE(Picture(view) == before);
}

TEST_F(PreviewTest, SelectedOperationsAndHistoryPartsArePreviewedInEveryView)
{
    CSolidraManager& hub = HubOf(m_design);
    CSolidraDataManager& data = *hub.GetDataManager();
    const int blockBox = hub.GetPart(m_block->GetID())->GetOperationList().front()->GetID();
    const int barBox = hub.GetPart(m_bar->GetID())->GetOperationList().front()->GetID();
    CSolidraView& view = OpenView();
    const COperationPreview& preview = *view.GetViewManager()->GetOperationPreview();
    const std::vector<uint32_t> before = Picture(view);

    data.SelectOperations({blockBox}, true);
    data.SelectOperations({blockBox, barBox}, false);
    EXPECT_EQ(data.m_SelectedOperations, (std::vector<int>{blockBox, barBox})) << "each id once";
    EXPECT_EQ(preview.GetEntities(), (std::vector<int>{blockBox, barBox}));
    EXPECT_FALSE(Picture(view) == before);
    data.DeselectOperation(blockBox);
    data.DeselectOperation(999999);
    EXPECT_EQ(data.m_SelectedOperations, std::vector<int>{barBox});
    EXPECT_EQ(preview.GetEntities(), std::vector<int>{barBox});
    data.ClearSelectedOperations();
    EXPECT_TRUE(preview.IsEmpty());

    // A part chosen in the history tree previews its last operation; other kinds are passed over.
    CEntityIDList chosen;
    chosen.AddBody(m_bar->GetID());
    chosen.AddFace(12345);
    data.SelectHistoryParts(chosen, true);
    EXPECT_EQ(data.m_SelectedHistoryParts, std::vector<int>{m_bar->GetID()});
    ASSERT_EQ(preview.GetObjects().size(), 1u);
    EXPECT_EQ(preview.GetObjects()[0]->GetID(), barBox);
    data.ClearSelection();
    EXPECT_TRUE(data.m_SelectedHistoryParts.empty());
    EXPECT_TRUE(preview.IsEmpty());
    EXPECT_TRUE(Picture(view) == before);
}

} // namespace

// The view's box takes in what the view draws over the model: a part the
// preview outlines (a face stands for its part) is in it, and the view's
// box joins the drawings' with it.
TEST_F(PreviewTest, TheViewsBoxTakesInThePreviewedParts)
{
    CSolidraView& view = OpenView();
    CSolidraViewManager& manager = *view.GetViewManager();
    double low[3], high[3];
    EXPECT_FALSE(manager.GetBoundingBox(low, high)) << "nothing drawn over the model";
    std::vector<FaceHandle> faces;
    m_bar->GetCurrentBody()->GetFaceHandles(faces);
    ASSERT_FALSE(faces.empty());
    manager.GetOperationPreview()->AddEntities({int(faces.front()->GetID())}, true);
    ASSERT_TRUE(manager.GetBoundingBox(low, high));
    // In model units (mm), as the kernel gives a body's box.
    EXPECT_NEAR(low[0], -6, 1e-6);
    EXPECT_NEAR(high[0], -2, 1e-6);
    EXPECT_NEAR(high[2], 4, 1e-6);

    // The view's own box joins both.
    ASSERT_TRUE(view.GetBoundingBox(low, high));
    EXPECT_NEAR(low[0], -6, 1e-6);
    EXPECT_NEAR(high[0], 10, 1e-6);
    manager.GetOperationPreview()->Clear();
    EXPECT_FALSE(manager.GetBoundingBox(low, high));
}

// With "ShowCSForOperation" a previewed operation shows its reference
// coordinate system; without it the picture is the preview's alone.
TEST_F(PreviewTest, APreviewedOperationShowsItsCoordinateSystemWhenAsked)
{
    CSolidraView& view = OpenView();
    COperationPreview& preview = *view.GetViewManager()->GetOperationPreview();
    auto* operation = dynamic_cast<IGeometryOperation*>(dynamic_cast<CPart*>(m_bar)->GetLastBodyOperation());
    ASSERT_TRUE(operation && operation->GetReferenceCoordinateSystemConst());
    preview.AddObject(operation);
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    const unsigned char kept = preferences.GetShowCSForOperation();
    preferences.SetShowCSForOperation(0);
    const std::vector<uint32_t> without = Picture(view);
    preferences.SetShowCSForOperation(1);
    const std::vector<uint32_t> with = Picture(view);
    preferences.SetShowCSForOperation(kept);
    EXPECT_NE(with, without);
    preview.Clear();
    preferences.SetShowCSForOperation(1);
    const std::vector<uint32_t> nothing = Picture(view);
    preferences.SetShowCSForOperation(kept);
    preferences.SetShowCSForOperation(0);
    EXPECT_TRUE(nothing == Picture(view)) << "no preview, no system";
    preferences.SetShowCSForOperation(kept);
}
