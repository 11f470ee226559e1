// The model data manager on the real kernel: one drawing and one property
// server per top-level part through create, undo, redo and delete, the
// selection restored by undo and redo, and the stand-ins that report the
// display's work as not done.
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geomkernel/EntityIDList.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geometrycore/Part.h"
#include "solidra/SolidraDataManager.h"

using ModelDataManagerTest = ShellTest;

namespace {
// Drawings and property servers match the top-level parts one to one.
void ExpectOnePerPart(CSolidraManager& hub)
{
    CSolidraDataManager& data = *hub.GetDataManager();
    std::vector<int> ids;
    hub.GetAllPartIDs(ids);
    EXPECT_EQ(data.GetPartDrawings().size(), ids.size());
    EXPECT_EQ(data.GetPartPropertyCount(), ids.size());
    for (int id : ids) {
        EXPECT_TRUE(data.FindDrawing(id)) << id;
        IPropServer* server = data.FindPartPropertyServer(id);
        ASSERT_TRUE(server) << id;
        EXPECT_EQ(server->GetName(), hub.GetPart(id)->GetName());
    }
}
} // namespace

TEST_F(ModelDataManagerTest, KeepsOneDrawingAndPropertyServerPerPartThroughUndoRedoAndDelete)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    CSolidraDataManager& data = *hub.GetDataManager();
    IPart* plate = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(1));
    IPart* block = MakeBox(design, L"Block", Mm(20), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2));
    ASSERT_TRUE(plate && block);
    const int plateID = plate->GetID();
    const int blockID = block->GetID();
    ExpectOnePerPart(hub);
    EXPECT_EQ(data.FindPropServerByName(L"Block"), data.FindPartPropertyServer(blockID));

    ASSERT_TRUE(design->GetExecutor().Undo());
    ExpectOnePerPart(hub);
    EXPECT_FALSE(data.FindDrawing(blockID)) << "undoing the creation drops the drawing";
    ASSERT_TRUE(design->GetExecutor().Redo());
    ExpectOnePerPart(hub);
    EXPECT_TRUE(data.FindDrawing(blockID));

    ASSERT_TRUE(RunModelCommand(design, L"Delete", [&](CSolidraManager& h) {
        return h.GetGeometryManager()->GetGeomOperationsManager()->DeletePart(plateID);
    }));
    ExpectOnePerPart(hub);
    EXPECT_FALSE(data.FindDrawing(plateID));
    ASSERT_TRUE(design->GetExecutor().Undo());
    ExpectOnePerPart(hub);
    EXPECT_TRUE(data.FindDrawing(plateID)) << "undoing the deletion brings the drawing back";

    // The drawing brought back draws the part's body again; the property
    // server is still a stand-in and says so.
    std::string packed;
    EXPECT_TRUE(data.FindDrawing(plateID)->ExportToCOMDrawing(packed, nullptr, nullptr));
    EXPECT_FALSE(packed.empty());
    EXPECT_EQ(data.FindPartPropertyServer(plateID)->GetPropType(), 19);
}

TEST_F(ModelDataManagerTest, UndoAndRedoGiveBackTheSelectionAroundACommand)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    CSolidraDataManager& data = *hub.GetDataManager();
    IPart* plate = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(1));
    ASSERT_TRUE(plate);
    const int plateID = plate->GetID();
    CEntityIDList selection;
    selection.AddBody(plateID);
    EditorOf(design).Select(selection, 0, true);
    ASSERT_EQ(data.m_selectedParts, std::vector<int>{plateID});
    EXPECT_TRUE(data.FindDrawing(plateID)->IsSelected());

    // A part-creating command selects what it made.
    IDispatch* object = EditorOf(design).CreateScriptingObject(nullptr);
    using namespace scripttest;
    CallResult made = Call(object, L"CreateBox",
                           {Block(L"BoxParameters", {{L"XPosition", S(L"20mm")},
                                                     {L"YPosition", S(L"0mm")},
                                                     {L"ZPosition", S(L"0mm")},
                                                     {L"XSize", S(L"2mm")},
                                                     {L"YSize", S(L"2mm")},
                                                     {L"ZSize", S(L"2mm")}}),
                            Block(L"Attributes", {{L"Name", S(L"Block")},
                                                  {L"Flags", S(L"")},
                                                  {L"Color", S(L"(10 20 30)")},
                                                  {L"Transparency", D(0.5)},
                                                  {L"PartCoordinateSystem", S(L"Global")},
                                                  {L"MaterialValue", S(L"\"\"")},
                                                  {L"SolveInside", B(true)}})});
    object->Release();
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    const int blockID = hub.FindPartByName(L"Block")->GetID();
    data.ClearSelection(); // the user picks nothing afterwards

    ASSERT_TRUE(design->GetExecutor().Undo());
    EXPECT_EQ(data.m_selectedParts, std::vector<int>{plateID}) << "the selection before the command";
    EXPECT_TRUE(data.FindDrawing(plateID)->IsSelected());
    ASSERT_TRUE(design->GetExecutor().Redo());
    EXPECT_EQ(data.m_selectedParts, std::vector<int>{blockID}) << "the selection after it: the new part";
    EXPECT_TRUE(data.FindDrawing(blockID)->IsSelected());
    EXPECT_FALSE(data.FindDrawing(plateID)->IsSelected());

    // The record's attributes reached the part.
    EXPECT_TRUE(hub.FindPartByName(L"Block")->GetSolveInside());
}

TEST_F(ModelDataManagerTest, ModelAndSelectionExtents)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    CSolidraDataManager& data = *hub.GetDataManager();
    double low[3], high[3];
    data.GetModelBoundingBox(low, high);
    EXPECT_EQ(std::vector<double>(low, low + 3), (std::vector<double>{-1, -1, -1})) << "an empty model";
    EXPECT_EQ(std::vector<double>(high, high + 3), (std::vector<double>{1, 1, 1}));

    IPart* plate = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(1), Mm(2), Mm(3));
    ASSERT_TRUE(plate);
    IPart* far = MakeBox(design, L"Far", Mm(50), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1));
    ASSERT_TRUE(RunModelCommand(design, L"NonModel", [&](CSolidraManager& h) {
        dynamic_cast<CPart*>(h.GetPart(far->GetID()))->SetFlags(CPartAttributes::kNonModel);
        return true;
    }));
    data.GetModelBoundingBox(low, high);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], 0, 1e-6);
        EXPECT_NEAR(high[i], i + 1, 1e-6) << "the box's own corners; the non-model part does not count";
    }

    // A selected face counts with its own box.
    IBody* body = plate->GetCurrentBody();
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    int top = id::invalidID;
    for (const FaceHandle& f : faces) {
        CPos3D l, h;
        if (f->GetBoundingBox(l, h) && std::abs(l.z() - 3) < 1e-6 && std::abs(h.z() - 3) < 1e-6)
            top = f->GetID();
    }
    ASSERT_NE(top, int(id::invalidID));
    CEntityIDList selection;
    selection.AddFace(top);
    EditorOf(design).Select(selection, 0, true);
    data.GetSelectionBoundingBox(low, high);
    EXPECT_NEAR(low[2], 3, 1e-6) << "the face's box, not the part's";
    EXPECT_NEAR(high[1], 2, 1e-6);

    std::vector<AString> packed;
    EXPECT_TRUE(data.GetPackedDrawingData(packed)) << "every part has a body to pack";
    EXPECT_EQ(packed.size(), data.GetPartDrawings().size());
    for (const AString& text : packed)
        EXPECT_FALSE(text.empty());
}
