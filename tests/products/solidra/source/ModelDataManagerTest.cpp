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
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/PlaneParameters.h"
#include "solidra/CSDrawing.h"
#include "solidra/OperationProperties.h"
#include "solidra/SolidraDataManager.h"
#include "brixel/IEdge.h"
#include "brixel/IVertex.h"

using ModelDataManagerTest = ShellTest;

namespace {
// Drawings and property servers match the top-level parts one to one.
void ExpectOnePerPart(CSolidraManager& hub)
{
    CSolidraDataManager& data = *hub.GetDataManager();
    std::vector<int> ids;
    hub.GetAllPartIDs(ids);
    // Equal counts together with a successful lookup for each id prove the match in both
    // directions: the loop finds a part without a drawing or server, and the sizes find a drawing
    // or server left over from a part that is gone.
    EXPECT_EQ(data.GetPartDrawings().size(), ids.size());
    EXPECT_EQ(data.GetPartPropertyCount(), ids.size());
    for (int id : ids) {
        EXPECT_TRUE(data.FindDrawing(id)) << id;
        IPropServer* server = data.FindPartProperty(id);
        // A failed assertion returns from this helper only, which keeps the null server from being
        // used below; the calling test carries on with its next step.
        ASSERT_TRUE(server) << id;
        EXPECT_EQ(server->GetName(), hub.GetPart(id)->GetName());
    }
}
} // namespace

// Creates two parts, then takes back and repeats first a creation and then a deletion, checking
// the one-to-one match after each step. The checks by id in between show which part came or went,
// which the counts alone would not tell.
TEST_F(ModelDataManagerTest, KeepsOneDrawingAndPropertyServerPerPartThroughUndoRedoAndDelete)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    CSolidraDataManager& data = *hub.GetDataManager();
    // The first three lengths are the position and the last three the size, so the plate covers x
    // from 0 to 10 and the block x from 20 to 22, well apart.
    IPart* plate = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(1));
    IPart* block = MakeBox(design, L"Block", Mm(20), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2));
    ASSERT_TRUE(plate && block);
    // The ids are noted now because the later steps look for parts that have been removed or
    // brought back. A restored part is expected under its old id, so these two numbers stay good
    // for the whole test.
    const int plateID = plate->GetID();
    const int blockID = block->GetID();
    ExpectOnePerPart(hub);
    // Looking up by name and by id must lead to the very same server object, since the pointers
    // are compared.
    EXPECT_EQ(data.FindPropServerByName(L"Block"), data.FindPartProperty(blockID));

    // Each box was its own command, so this undo takes back the block alone and the plate must
    // still have its drawing and server.
    ASSERT_TRUE(design->GetExecutor().Undo());
    ExpectOnePerPart(hub);
    EXPECT_FALSE(data.FindDrawing(blockID)) << "undoing the creation drops the drawing";
    ASSERT_TRUE(design->GetExecutor().Redo());
    ExpectOnePerPart(hub);
    EXPECT_TRUE(data.FindDrawing(blockID));

    // Running the deletion as a command gives it an undo step of its own, which the undo further
    // down takes back.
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
    EXPECT_EQ(data.FindPartProperty(plateID)->GetPropType(), 19);
}

// The plate is selected, a command creates and selects the block, and the selection is then
// emptied. Undo must bring back {plate} and redo {block}, in the id list as well as in the flags
// of the drawings.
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
    // The selection goes in through the editor, and the next two checks make sure it reached both
    // the data manager's list and the drawing. The undo check depends on this starting state.
    EditorOf(design).Select(selection, 0, true);
    ASSERT_EQ(data.m_SelectedParts, std::vector<int>{plateID});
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
    // Released before the assertion, because a failed assertion leaves the test at once and would
    // otherwise skip the release.
    object->Release();
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    // Taken before the undo removes the part; the redo must bring the block back under this same
    // id for the later comparison to hold.
    const int blockID = hub.FindPartByName(L"Block")->GetID();
    // With the list emptied here, whatever undo and redo show must have been restored by them and
    // cannot be left over from the command.
    data.ClearSelection(); // the user picks nothing afterwards

    ASSERT_TRUE(design->GetExecutor().Undo());
    EXPECT_EQ(data.m_SelectedParts, std::vector<int>{plateID}) << "the selection before the command";
    EXPECT_TRUE(data.FindDrawing(plateID)->IsSelected());
    ASSERT_TRUE(design->GetExecutor().Redo());
    EXPECT_EQ(data.m_SelectedParts, std::vector<int>{blockID}) << "the selection after it: the new part";
    EXPECT_TRUE(data.FindDrawing(blockID)->IsSelected());
    // Redo replaces the selection and does not add to it, so the plate's flag must go out when the
    // block's comes on.
    EXPECT_FALSE(data.FindDrawing(plateID)->IsSelected());

    // The record's attributes reached the part.
    EXPECT_TRUE(hub.FindPartByName(L"Block")->GetSolveInside());
}

// Follows the model's box from an empty model to one with a part that does not count, then the box
// of a single selected face, and last the packed texts, which do cover the non-model part.
TEST_F(ModelDataManagerTest, ModelAndSelectionExtents)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    CSolidraDataManager& data = *hub.GetDataManager();
    double low[3], high[3];
    data.GetModelBoundingBox(low, high);
    // With no parts the answer is a cube from -1 to 1 on each axis, so a caller gets a box with a
    // real size even then.
    EXPECT_EQ(std::vector<double>(low, low + 3), (std::vector<double>{-1, -1, -1})) << "an empty model";
    EXPECT_EQ(std::vector<double>(high, high + 3), (std::vector<double>{1, 1, 1}));

    IPart* plate = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(1), Mm(2), Mm(3));
    ASSERT_TRUE(plate);
    // Placed at x = 50 so that counting it by mistake would show: the upper x would be 51 instead
    // of 1.
    IPart* far = MakeBox(design, L"Far", Mm(50), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1));
    ASSERT_TRUE(RunModelCommand(design, L"NonModel", [&](CSolidraManager& h) {
        // The flag is set through the concrete CPart, which the part is cast to, and inside a
        // command on the hub the command hands in.
        dynamic_cast<CPart*>(h.GetPart(far->GetID()))->SetFlags(CPartAttributes::kNonModel);
        return true;
    }));
    data.GetModelBoundingBox(low, high);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], 0, 1e-6);
        // The plate measures 1, 2 and 3 mm along x, y and z from the origin, so the upper corner
        // on axis i is i + 1.
        EXPECT_NEAR(high[i], i + 1, 1e-6) << "the box's own corners; the non-model part does not count";
    }

    // A selected face counts with its own box.
    IBody* body = plate->GetCurrentBody();
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // Stays invalid unless the loop finds the face, which the assertion after it turns into a
    // clear failure.
    int top = id::invalidID;
    for (const FaceHandle& f : faces) {
        CPos3D l, h;
        // Only the top face has both its lowest and highest z at 3. The side faces reach from 0 to
        // 3 and the bottom lies at 0, so testing one end alone would let the sides through.
        if (f->GetBoundingBox(l, h) && std::abs(l.z() - 3) < 1e-6 && std::abs(h.z() - 3) < 1e-6)
            top = f->GetID();
    }
    ASSERT_NE(top, int(id::invalidID));
    CEntityIDList selection;
    selection.AddFace(top);
    EditorOf(design).Select(selection, 0, true);
    data.GetSelectionBoundingBox(low, high);
    // The whole plate would give a lower z of 0. The upper y of 2 is the same for the face and the
    // plate, so the z check is the one that tells them apart.
    EXPECT_NEAR(low[2], 3, 1e-6) << "the face's box, not the part's";
    EXPECT_NEAR(high[1], 2, 1e-6);

    std::vector<AString> packed;
    EXPECT_TRUE(data.GetPackedDrawingData(packed, nullptr, nullptr)) << "every part has a body to pack";
    // One text per drawing: the far part is left out of the model's extents but is still packed.
    EXPECT_EQ(packed.size(), data.GetPartDrawings().size());
    for (const AString& text : packed)
        EXPECT_FALSE(text.empty());
}

// A variation without an instance gets one for the call, which goes again;
// its texts pack the variation's bodies, and the main instance stays.
TEST_F(ModelDataManagerTest, PackedDrawingDataOfAVariationMakesItsInstanceForTheCall)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    // The height is the variable h and not a fixed length, so changing h alone gives a different
    // body: 3 mm high in the main instance, 8 mm in the variation below.
    ASSERT_TRUE(MakeBox(design, L"Post", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Value(L"h", Units::kMillimeter)));
    CSolidraManager& hub = HubOf(design);
    CSolidraDataManager& data = *hub.GetDataManager();
    CGeometryManager* geometry = hub.GetGeometryManager();
    CGeometryManagerInstance* main = geometry->GetMainInstance();
    // The count before the call; an equal count afterwards shows that the instance made for the
    // variation did not stay.
    const size_t instances = geometry->GetInstanceCount();
    std::vector<AString> current;
    ASSERT_TRUE(data.GetPackedDrawingData(current, nullptr, nullptr));
    ASSERT_EQ(current.size(), 1u);

    // A copy of the main values, so that setting h to 8 mm here leaves the main instance at 3 mm.
    VariableValues taller = *geometry->GetMainVariableValues();
    ASSERT_TRUE(taller.SetValue(L"h", Value(L"8mm", Units::kMillimeter)));
    // The precondition of the test: if an instance for h = 8 mm already existed, the call would
    // have no need to make one.
    ASSERT_FALSE(geometry->GetInstanceInterface(&taller));
    // An entry put in beforehand shows whether the call keeps what the caller's list holds: one
    // old text and one for the single part make two.
    std::vector<AString> packed = {L"kept"};
    ASSERT_TRUE(data.GetPackedDrawingData(packed, nullptr, &taller));
    ASSERT_EQ(packed.size(), 2u) << "appended";
    EXPECT_EQ(packed[0], L"kept");
    EXPECT_FALSE(packed[1] == current[0]) << "the variation's body, not the main one";
    EXPECT_EQ(geometry->GetInstanceCount(), instances);
    EXPECT_FALSE(geometry->GetInstanceInterface(&taller));
    EXPECT_EQ(geometry->GetMainInstance(), main);
    std::vector<AString> again;
    // Packing the main instance again must give the same text as at the start, which shows that
    // working on the variation left the main body unchanged.
    ASSERT_TRUE(data.GetPackedDrawingData(again, nullptr, nullptr));
    EXPECT_TRUE(again == current);
}

namespace {
// The ids of a body's faces, edges and vertices.
struct Topology {
    // The three lists are independent of each other: faces[0] and edges[0] need not touch.
    std::vector<int> faces, edges, vertices;
};

// Copies the ids in the order the body hands them out. Being plain numbers they outlive the body,
// which lets tests name the faces of a part after it has been deleted. The part must have a
// current body, as it is used without a check.
Topology TopologyOf(IPart* part)
{
    Topology t;
    IBody* body = part->GetCurrentBody();
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& f : faces)
        t.faces.push_back(f->GetID());
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (const EdgeHandle& e : edges)
        t.edges.push_back(e->GetID());
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (const VertexHandle& v : vertices)
        t.vertices.push_back(v->GetID());
    return t;
}

// A plate and a block on the real kernel, nothing selected.
class ModelDataManagerSelectionTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        // Checked before HubOf uses the design; the assertion ends SetUp, so the members below
        // keep their null and zero defaults.
        ASSERT_TRUE(m_design);
        m_hub = &HubOf(m_design);
        m_data = m_hub->GetDataManager();
        // The 20 mm in y is the plate's own mark: the bounding box query is later checked against
        // it. The block starts at x = 20, clear of the plate's end at 10.
        m_plate = MakeBox(m_design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(20), Mm(1));
        m_block = MakeBox(m_design, L"Block", Mm(20), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2));
        ASSERT_TRUE(m_plate && m_block);
        m_plateID = m_plate->GetID();
        m_blockID = m_block->GetID();
    }
    // Plain pointers the fixture does not delete. After a test deletes a part its pointer must no
    // longer be used, which is why the ids are kept beside them.
    CDesign* m_design = nullptr;
    CSolidraManager* m_hub = nullptr;
    CSolidraDataManager* m_data = nullptr;
    IPart* m_plate = nullptr;
    IPart* m_block = nullptr;
    int m_plateID = 0;
    int m_blockID = 0;
};
} // namespace

// Calls the selection methods directly, without commands, and checks each kind in two places: the
// data manager's id list and the marks on the part's drawing. The two must change together on
// selecting, deselecting and clearing.
TEST_F(ModelDataManagerSelectionTest, SelectionByKindHoldsEachIdOnceAndMarksTheDrawing)
{
    const Topology t = TopologyOf(m_plate);
    ASSERT_EQ(t.faces.size(), 6u);
    CSolidraDrawing& drawing = *m_data->FindDrawing(m_plateID);

    // The second pass repeats the same three calls and must change nothing, so each list below
    // holds one id and not two.
    for (int twice = 0; twice < 2; ++twice) {
        m_data->SelectPart(m_plateID, false, false);
        m_data->SelectEdge(m_plateID, t.edges[0]);
        m_data->SelectVertex(m_plateID, t.vertices[0]);
    }
    EXPECT_EQ(m_data->m_SelectedParts, std::vector<int>{m_plateID});
    EXPECT_EQ(m_data->m_SelectedEdges, std::vector<int>{t.edges[0]});
    EXPECT_EQ(m_data->m_SelectedVertices, std::vector<int>{t.vertices[0]});
    EXPECT_TRUE(drawing.IsPartSelected());
    EXPECT_EQ(drawing.GetSelectedEdges(), std::vector<int>{t.edges[0]}) << "marked once";
    EXPECT_EQ(drawing.GetSelectedVertices(), std::vector<int>{t.vertices[0]});
    EXPECT_TRUE(m_data->IsPartSelected(m_plateID) && m_data->IsEdgeSelected(t.edges[0]) &&
                m_data->IsVertexSelected(t.vertices[0]));
    EXPECT_FALSE(m_data->IsEdgeSelected(t.edges[1]) || m_data->IsFaceSelected(t.faces[0]));
    // The last argument lets in an id that has no body. 12345 names no part and still enters the
    // list, while 54321 with false is turned away.
    m_data->SelectPart(12345, false, true);
    EXPECT_TRUE(m_data->IsPartSelected(12345)) << "parts without a body may be asked for";
    m_data->SelectPart(54321, false, false);
    EXPECT_FALSE(m_data->IsPartSelected(54321)) << "a part not in the model has no body";
    // Takes the extra id out again, so that the part checks further down deal with the plate
    // alone.
    m_data->DeselectPart(12345);

    m_data->DeselectEdge(m_plateID, t.edges[0]);
    EXPECT_TRUE(m_data->m_SelectedEdges.empty());
    EXPECT_TRUE(drawing.GetSelectedEdges().empty());
    m_data->ClearVertexSelection();
    EXPECT_TRUE(m_data->m_SelectedVertices.empty());
    EXPECT_TRUE(drawing.GetSelectedVertices().empty());
    m_data->ClearPartSelection();
    EXPECT_TRUE(m_data->m_SelectedParts.empty());
    EXPECT_FALSE(drawing.IsPartSelected());

    // The document's deselect entry takes every kind, the global system's
    // drawing loses its flag with the first of two entries.
    CEntityIDList faces;
    faces.AddFace(t.faces[0]);
    faces.AddFace(t.faces[1]);
    EditorOf(m_design).Select(faces, 0, true);
    ASSERT_EQ(m_data->m_SelectedFaces.size(), 2u);
    CEntityIDList one;
    one.AddFace(t.faces[1]);
    // Removes just the entities listed: of the two selected faces, faces[1] goes and faces[0]
    // stays, in the list and on the drawing.
    m_data->DeselectEntities(one);
    EXPECT_EQ(m_data->m_SelectedFaces, std::vector<int>{t.faces[0]});
    EXPECT_EQ(drawing.GetSelectedFaces(), std::vector<int>{t.faces[0]});
    m_data->ClearFaceSelection();
    EXPECT_TRUE(drawing.GetSelectedFaces().empty());

    const int global = IOperationsManager::kGlobalCSID;
    // Assigning the list directly leaves the drawings untouched, so the marking call that follows
    // is needed to set their flags. The doubled id is deliberate input for the deselect below.
    m_data->m_SelectedCoordinateSystems = {global, global};
    m_data->MarkSelectedReferenceDrawings();
    ASSERT_TRUE(m_data->FindCSDrawing(global)->IsSelected());
    m_data->DeselectCoordinateSystem(global);
    EXPECT_EQ(m_data->m_SelectedCoordinateSystems, std::vector<int>{global}) << "one entry goes";
    EXPECT_FALSE(m_data->FindCSDrawing(global)->IsSelected()) << "the flag goes although the other entry stays";
    m_data->ClearSelectedCoordinateSystems();
    EXPECT_TRUE(m_data->m_SelectedCoordinateSystems.empty());
}

// The selection entry: replacing takes every listed plane; joining keeps
// parts, faces, planes and points but empties the coordinate systems,
// history parts and segments; the two include flags decide for parts, and
// with existing only what the model no longer has is passed over.
TEST_F(ModelDataManagerSelectionTest, SelectEntitiesReplacesOrJoinsUnderItsFlags)
{
    const Topology plate = TopologyOf(m_plate);
    const Topology block = TopologyOf(m_block);
    // Filled in creation order; the selection must later give the ids back in this same order.
    std::vector<int> planes;
    for (double z : {1.0, 2.0, 3.0})
        ASSERT_TRUE(RunModelCommand(m_design, L"CreatePlane", [&](CSolidraManager& hub) {
            CGeometryManager& geometry = *hub.GetGeometryManager();
            CPlaneParameters p(&geometry, geometry.GetModelUnits());
            p.SetValues(Mm(0), Mm(0), Mm(z), Mm(0), Mm(0), Mm(1));
            IPlane3DDefinition* plane = geometry.GetGeomOperationsManager()->CreatePlane(p);
            if (plane)
                planes.push_back(int(plane->GetID()));
            // A plane that could not be made fails its command, and so the assertion, before a
            // short id list can reach the selection checks.
            return plane != nullptr;
        }));
    CEntityIDList three;
    for (int id : planes)
        three.AddPlane(id);
    // After the list the flags are: replace, include the region, include parts without a body,
    // existing only.
    m_data->SelectEntities(three, true, true, false, true);
    EXPECT_EQ(m_data->m_SelectedPlanes, planes);

    CEntityIDList start;
    start.AddBody(m_plateID);
    // The face belongs to the block although only the plate is selected as a part: selecting a
    // face does not select its part.
    start.AddFace(block.faces[0]);
    m_data->SelectEntities(start, true, true, false, true);
    EXPECT_TRUE(m_data->m_SelectedPlanes.empty()) << "replaced";
    // These three kinds are filled separately, as the starting list holds only a body and a face.
    // They are the ones that joining has to empty.
    m_data->m_SelectedCoordinateSystems = {m_hub->GetGeometryManager()->GetGlobalCoordinateSystemID()};
    CEntityIDList history;
    history.AddBody(m_blockID);
    m_data->SelectHistoryParts(history, true);
    m_data->SelectSegments({{m_plateID, 0}}, true);
    // Both lists must hold something here, or finding them empty after the join would prove
    // nothing.
    ASSERT_FALSE(m_data->m_SelectedHistoryParts.empty() || m_data->m_SelectedSegments.empty());
    CEntityIDList more;
    more.AddEdge(plate.edges[0]);
    more.AddPlane(planes[1]);
    // Joins, as the replace flag is false: the plate and the block's face stay, and the edge and
    // one plane are added. The planes had been emptied by the replacing call, so planes[1] stands
    // alone.
    m_data->SelectEntities(more, false, true, false, true);
    EXPECT_EQ(m_data->m_SelectedParts, std::vector<int>{m_plateID});
    EXPECT_EQ(m_data->m_SelectedFaces, std::vector<int>{block.faces[0]});
    EXPECT_EQ(m_data->m_SelectedEdges, std::vector<int>{plate.edges[0]});
    EXPECT_EQ(m_data->m_SelectedPlanes, std::vector<int>{planes[1]});
    EXPECT_TRUE(m_data->m_SelectedCoordinateSystems.empty());
    EXPECT_TRUE(m_data->m_SelectedHistoryParts.empty());
    EXPECT_TRUE(m_data->m_SelectedSegments.empty());
    EXPECT_EQ(m_data->FindDrawing(m_blockID)->GetSelectedFaces(), std::vector<int>{block.faces[0]})
        << "marked on the face's own body";
    EXPECT_EQ(m_data->FindDrawing(m_plateID)->GetSelectedEdges(), std::vector<int>{plate.edges[0]});

    Value pad[6];
    for (Value& p : pad)
        p = Mm(1);
    const int region = m_hub->CreateRegion(pad, true);
    ASSERT_NE(region, int(id::invalidID));
    constexpr int kNoSuchPart = 987654;
    CEntityIDList parts;
    parts.AddBody(region);
    parts.AddBody(kNoSuchPart);
    // The region appears only with its own flag. The unknown id needs the second flag and also
    // existingOnly off: in the last row both include flags are on, yet existingOnly drops it and
    // leaves {region}.
    const struct {
        bool includeRegion, includeWithoutBody, existingOnly;
        std::vector<int> selected;
    } rows[] = {
        {false, false, false, {}},
        {true, false, false, {region}},
        {false, true, false, {kNoSuchPart}},
        {true, true, false, {region, kNoSuchPart}},
        {true, true, true, {region}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.includeRegion << row.includeWithoutBody << row.existingOnly);
        // Replacing on each row makes the rows independent, so no row sees what the one before it
        // selected.
        m_data->SelectEntities(parts, true, row.includeRegion, row.includeWithoutBody, row.existingOnly);
        EXPECT_EQ(m_data->m_SelectedParts, row.selected);
    }

    // A face whose part a command deleted.
    m_data->DeletePartsByName({L"Block"}, nullptr);
    ASSERT_FALSE(m_hub->FindPartByName(L"Block"));
    CEntityIDList faces;
    faces.AddFace(block.faces[0]);
    faces.AddFace(plate.faces[1]);
    m_data->SelectEntities(faces, true, true, false, true);
    EXPECT_EQ(m_data->m_SelectedFaces, std::vector<int>{plate.faces[1]});
    // Without the existing-only flag the id of the vanished face is taken as well, in the order
    // listed. Code that reads the selection must therefore expect ids that name nothing.
    m_data->SelectEntities(faces, true, true, false, false);
    EXPECT_EQ(m_data->m_SelectedFaces, (std::vector<int>{block.faces[0], plate.faces[1]}));
}

// Selects entities on both parts, deletes the plate and runs the cleanup. What belonged to the
// block must stay, what belonged to the plate must go, and a part id is left alone even when its
// part is gone.
TEST_F(ModelDataManagerSelectionTest, VanishedFacesLeaveTheSelectionAndPartIdsStay)
{
    const Topology plateTopology = TopologyOf(m_plate);
    const Topology blockTopology = TopologyOf(m_block);
    m_data->SelectPart(m_plateID, false, false);
    m_data->SelectEdge(m_plateID, plateTopology.edges[0]);
    m_data->SelectEdge(m_blockID, blockTopology.edges[0]);
    m_data->SelectVertex(m_plateID, plateTopology.vertices[0]);
    m_data->m_SelectedFaces = {plateTopology.faces[0], blockTopology.faces[0]};

    ASSERT_TRUE(RunModelCommand(m_design, L"Delete", [&](CSolidraManager& h) {
        return h.GetGeometryManager()->GetGeomOperationsManager()->DeletePart(m_plateID);
    }));
    // Puts the deleted part's id in by hand, so the check does not depend on what the delete
    // command did to the part selection.
    m_data->m_SelectedParts = {m_plateID};
    m_data->RemoveVanishedEntities();
    EXPECT_EQ(m_data->m_SelectedFaces, std::vector<int>{blockTopology.faces[0]});
    EXPECT_EQ(m_data->m_SelectedEdges, std::vector<int>{blockTopology.edges[0]});
    // The one selected vertex was the plate's, so nothing is left of this kind.
    EXPECT_TRUE(m_data->m_SelectedVertices.empty());
    EXPECT_EQ(m_data->m_SelectedParts, std::vector<int>{m_plateID}) << "part ids are the queries' to filter";
    m_data->DeselectPart(m_plateID);
    EXPECT_TRUE(m_data->m_SelectedParts.empty()) << "a part gone can still be deselected";
}

// Sets up a model part, a non-model part and an id without a part, then asks each query which of
// the three it counts.
TEST_F(ModelDataManagerSelectionTest, SelectionQueriesCountsAndPartQueries)
{
    ASSERT_TRUE(RunModelCommand(m_design, L"Attributes", [&](CSolidraManager& h) {
        auto* part = dynamic_cast<CPart*>(h.GetPart(m_blockID));
        part->SetFlags(CPartAttributes::kNonModel);
        return part->SetColor(255, 0, 0);
    }));

    m_data->SelectPart(m_plateID, false, false);
    m_data->SelectPart(m_blockID, false, false);
    // Added to the list directly, because SelectPart with these arguments refuses an id that has
    // no body.
    m_data->m_SelectedParts.push_back(999999); // a part a command deleted
    std::vector<int> ids{7};
    m_data->GetSelectedPartIDs(ids, true, true);
    EXPECT_EQ(ids, (std::vector<int>{7, m_plateID, m_blockID, 999999})) << "appends; both flags: every id";
    ids.clear();
    // With the second flag off the id without a part is dropped, while the non-model block is
    // still returned.
    m_data->GetSelectedPartIDs(ids, true, false);
    EXPECT_EQ(ids, (std::vector<int>{m_plateID, m_blockID}));
    EXPECT_EQ(m_data->CountSelectedModelParts(), 1) << "the non-model block does not count";
    EXPECT_TRUE(m_data->IsSelectedPart(m_plate));
    EXPECT_FALSE(m_data->IsSelectedPart(nullptr));
    EXPECT_FALSE(m_data->AreAllPartsSelected(false)) << "without check never";
    EXPECT_FALSE(m_data->AreAllPartsSelected(true)) << "three ids for two parts";
    // Once the extra id is gone, two selected ids stand against two parts. The non-model block
    // counts as one of them here, unlike in the count of model parts.
    m_data->DeselectPart(999999);
    EXPECT_TRUE(m_data->AreAllPartsSelected(true));

    const Topology t = TopologyOf(m_plate);
    m_data->SelectEdge(m_plateID, t.edges[0]);
    m_data->SelectEdge(m_plateID, t.edges[1]);
    m_data->SelectVertex(m_plateID, t.vertices[0]);
    EXPECT_EQ(m_data->CountSelectedFaces(true), 0);
    EXPECT_EQ(m_data->CountSelectedEdges(false), 2) << "no region part in the model";
    EXPECT_EQ(m_data->CountSelectedVertices(true), 1);

    EXPECT_TRUE(m_data->IsPartDisplayed(m_plateID, nullptr));
    EXPECT_FALSE(m_data->IsPartDisplayed(999999, nullptr));
    double low[3], high[3];
    ASSERT_TRUE(m_data->GetPartBoundingBox(m_plateID, low, high));
    EXPECT_NEAR(high[1] - low[1], 20, 1e-6);
    EXPECT_FALSE(m_data->GetPartBoundingBox(999999, low, high));

    // White against the red block (shown unselected) gives cyan; no drawing, no answer.
    m_data->DeselectPart(m_blockID);
    const float white[3] = {1, 1, 1};
    // Colour channels lie between 0 and 1, so -1 cannot be a real result and shows that the call
    // without a drawing wrote nothing.
    float contrast[3] = {-1, -1, -1};
    m_data->GetContrastColor(999999, white, contrast);
    EXPECT_EQ(contrast[0], -1);
    m_data->GetContrastColor(m_blockID, white, contrast);
    // The expected value is white less the block's red, channel by channel: 1 - 1 = 0, 1 - 0 = 1
    // and 1 - 0 = 1.
    EXPECT_EQ(std::vector<float>(contrast, contrast + 3), (std::vector<float>{0, 1, 1}));
}

// Mixes ids that exist with ids that do not and compares two kinds of query: those for property
// servers skip the unknown ids, while the one for operation objects keeps a place for them.
TEST_F(ModelDataManagerSelectionTest, PropertyServersOfTheSelectionAndSelectedOperations)
{
    // The front of the plate's history is the operation that created the box, which the cast to
    // the box property further down confirms.
    const int boxOperation = dynamic_cast<IHistoryPart*>(m_plate)->GetOperationList().front()->GetID();

    m_data->SelectPart(m_plateID, false, false);
    m_data->m_SelectedParts.push_back(999999);
    m_data->m_SelectedOperations = {boxOperation, 888888};
    m_data->m_SelectedCoordinateSystems = {IOperationsManager::kGlobalCSID};
    std::vector<IPropServer*> servers;
    m_data->GetSelectedPartProperties(servers);
    ASSERT_EQ(servers, std::vector<IPropServer*>{m_data->FindPartProperty(m_plateID)}) << "a gone part has none";
    // Emptied before the next query, so that the size checked afterwards counts that query's
    // servers alone.
    servers.clear();
    m_data->GetSelectedOperationProperties(servers);
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_TRUE(dynamic_cast<CBoxOperationProperty*>(servers[0]));
    EXPECT_EQ(servers[0], m_data->FindOperationProperty(boxOperation));
    servers.clear();
    m_data->GetSelectedCSProperties(servers);
    EXPECT_EQ(servers.size(), 1u);
    servers.clear();
    // No plane or segment is selected, so both queries can share one list and one check: either of
    // them adding a server would make it fail.
    m_data->GetSelectedPlaneProperties(servers);
    m_data->GetSelectedSegmentProperties(servers);
    EXPECT_TRUE(servers.empty());

    std::vector<IGeometryOperation*> operations;
    m_data->GetSelectedOperationObjects(operations);
    // The entries line up with the selected ids, here {boxOperation, 888888}, so position 1 is
    // null. Callers have to test each entry before using it.
    ASSERT_EQ(operations.size(), 2u) << "an id without an operation gives a null entry";
    EXPECT_EQ(operations[0]->GetID(), boxOperation);
    EXPECT_EQ(operations[1], nullptr);
    EXPECT_TRUE(m_data->IsOperationSelected(boxOperation));
    m_data->ClearSelectedOperations();
    EXPECT_FALSE(m_data->IsOperationSelected(boxOperation));
}
