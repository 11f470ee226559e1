// The choosers of entity lists and face coordinate systems, and the lists
// of parts and faces that take several items, answered through their
// controls on the real kernel: what is chosen reaches the data manager's
// selection, the drawings' selection marks and the model as one command;
// Cancel leaves everything as it was.
#include <algorithm>
#include <functional>
#include <set>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "mfc/Afx.h"
#include "solidra/CSDrawing.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ReferenceCommands.h"
#include "solidra/SelectionDlgs.h"
#include "solidra/SelectionModeDlgs.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPreferences.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

namespace selectiondialogstest {

using winsys::Event;
using winsys::EventQueue;
using winsys::Window;

// What the user does in the dialog, step by step, on its controls.
using Step = std::function<void(Window& dialog)>;

void Deliver(const Event& event)
{
    EventQueue::Dispatch(event);
}

// Chooses the item with the text; with Ctrl held it is toggled, the others kept.
Step Choose(int list, const AString& item, unsigned modifiers = 0)
{
    return [=](Window& d) {
        Window* control = d.FindChild(list);
        ASSERT_NE(control->FindItem(item), -1) << item.ToUtf8();
        Deliver(Event::Select(control, control->FindItem(item), modifiers));
    };
}

Step Press(int button)
{
    return [=](Window& d) { Deliver(Event::Command(&d, button, BN_CLICKED)); };
}

class SelectionDialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        m_doc = EditorOf(m_design).GetSolidraDoc();
        ASSERT_TRUE(MakeBox(m_design, L"Box1", Mm(0), Mm(0), Mm(0), Value(L"h", Units::kMillimeter), Mm(2), Mm(2)));
        ASSERT_TRUE(MakeBox(m_design, L"Box2", Mm(5), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2)));
        // The selection commands (the new lists) run through the design's scripting object.
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
        m_useFaceCS = CSolidraPreferences::GetInstance().GetUseFaceCS();
    }
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        CSolidraPreferences::GetInstance().SetUseFaceCS(m_useFaceCS);
        ShellTest::TearDown();
    }

    CSolidraManager& Hub() { return HubOf(m_design); }
    CSolidraDataManager& Data() { return *Hub().GetDataManager(); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    IGeomOperationsManager& Operations() { return *Hub().GetGeometryManager()->GetGeomOperationsManager(); }
    int PartID(const AString& name) { return Hub().FindPartByName(name)->GetID(); }
    std::vector<int> FacesOf(const AString& part)
    {
        std::vector<FaceHandle> faces;
        Hub().GetBody(nullptr, PartID(part))->GetFaceHandles(faces);
        std::vector<int> ids;
        for (const FaceHandle& face : faces)
            ids.push_back(int(face->GetID()));
        return ids;
    }
    void Select(const std::vector<AString>& parts, const std::vector<int>& faces = {})
    {
        CEntityIDList list;
        for (const AString& name : parts)
            list.AddBody(PartID(name));
        for (int face : faces)
            list.AddFace(face);
        Data().SelectEntities(list, true, true, true, false);
    }
    CEntityIDList Selection()
    {
        CEntityIDList list;
        Data().GetSelection(list);
        return list;
    }
    static bool Same(const CEntityIDList& a, const CEntityIDList& b) { return a.GetCount() == b.GetCount() && a.IsEqual(b); }
    // Runs the document's command with the user's steps queued for the dialog it opens.
    void RunWith(UINT command, const std::vector<Step>& steps)
    {
        m_answers.QueueDialogAnswer([steps](Window& dialog) {
            for (const Step& s : steps)
                s(dialog);
        });
        EXPECT_TRUE(m_doc->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command;
    }
    size_t DialogsShown() const { return m_answers.GetDialogsShown().size(); }
    // An entity list of the kind made by its command, as a script makes it; its ID.
    int MakeList(const AString& name, int kind, const std::vector<int>& entities)
    {
        const std::set<int> before = Data().GetKnownEntityLists();
        CEntityListData data(kind, &Hub(), false);
        data.SetName(name);
        for (int id : entities)
            data.AddEntity(id);
        EXPECT_TRUE(data.Validate(true));
        EXPECT_TRUE(Hub().RunCommand(new CEntityListCmdEd(data, &Hub())));
        for (int id : Data().GetKnownEntityLists())
            if (!before.count(id))
                return id;
        ADD_FAILURE() << "no list made";
        return 0;
    }
    AString ListName(int id) { return Operations().GetEntityList(id)->GetName(); }
    std::vector<int> Members(int id) { return Operations().GetEntityList(id)->GetParameters()->GetEntityIDs(); }
    AString SystemName(int id) { return Hub().GetGeometryManager()->GetCoordinateSystem(id)->GetName(); }

    winsys::CQueuedAnswerProvider m_answers;
    CDesign* m_design = nullptr;
    CSolidraDoc* m_doc = nullptr;
    IDispatch* m_object = nullptr;
    unsigned char m_useFaceCS = 0;
};

// "Reassign..." lists the model's entity lists (not the built-in list of
// all objects) in model order, object lists with image 0 and face lists
// with image 1; OK gives every chosen list exactly the selection in one
// undoable command, as the script's EditEntityList does. Cancel, and OK
// with nothing chosen, change nothing.
TEST_F(SelectionDialogsTest, ReassignGivesTheChosenListsExactlyTheSelection)
{
    const std::vector<int> box1Faces = FacesOf(L"Box1");
    const int parts1 = MakeList(L"Conductors", CEntityListData::kObject, {PartID(L"Box1")});
    const int parts2 = MakeList(L"Boxes", CEntityListData::kObject, {PartID(L"Box1"), PartID(L"Box2")});
    const int faces = MakeList(L"Ports", CEntityListData::kFace, {box1Faces[0], box1Faces[1]});
    ASSERT_TRUE(parts1 && parts2 && faces);
    const std::vector<std::wstring> names = {ListName(parts1), ListName(parts2), ListName(faces)};

    // Cancel and an empty choice run nothing.
    Select({L"Box2"});
    const CEntityIDList selected = Selection();
    const std::string before = StoredDesign(m_design);
    const size_t steps = Executor().GetUndoCount();
    RunWith(47070, {[&](Window& d) {
                        EXPECT_EQ(d.GetText(), L"Reassign Entity List");
                        EXPECT_EQ(d.FindChild(IDOK)->GetText(), L"Select");
                        EXPECT_EQ(d.FindChild(IDC_ENTITY_LIST_LIST)->GetItems(), names);
                    },
                    Choose(IDC_ENTITY_LIST_LIST, names[0]), Press(IDCANCEL)});
    RunWith(47070, {Press(IDOK)});
    EXPECT_EQ(Executor().GetUndoCount(), steps);
    EXPECT_TRUE(StoredDesign(m_design) == before);

    // Two object lists chosen (the second with Ctrl) take Box2 alone.
    RunWith(47070, {Choose(IDC_ENTITY_LIST_LIST, names[0]),
                    Choose(IDC_ENTITY_LIST_LIST, names[1], MK_CONTROL_HELD), Press(IDOK)});
    ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.EditEntityList("), 0u);
    EXPECT_EQ(Members(parts1), std::vector<int>{PartID(L"Box2")});
    EXPECT_EQ(Members(parts2), std::vector<int>{PartID(L"Box2")});
    EXPECT_EQ(Members(faces), (std::vector<int>{box1Faces[0], box1Faces[1]}));
    EXPECT_TRUE(Same(Selection(), selected)) << "the selection stays";
    ASSERT_TRUE(m_design->Undo());
    EXPECT_EQ(Members(parts1), std::vector<int>{PartID(L"Box1")});
    EXPECT_EQ(Members(parts2), (std::vector<int>{PartID(L"Box1"), PartID(L"Box2")}));

    // The face list takes the selected faces of another box; Ctrl takes a
    // list back off the choice.
    const std::vector<int> box2Faces = FacesOf(L"Box2");
    Select({}, {box2Faces[2], box2Faces[4]});
    RunWith(47070, {Choose(IDC_ENTITY_LIST_LIST, names[2]), Choose(IDC_ENTITY_LIST_LIST, names[0], MK_CONTROL_HELD),
                    Choose(IDC_ENTITY_LIST_LIST, names[0], MK_CONTROL_HELD), Press(IDOK)});
    EXPECT_EQ(Members(faces), (std::vector<int>{box2Faces[2], box2Faces[4]}));
    EXPECT_EQ(Members(parts1), std::vector<int>{PartID(L"Box1")});

    // The images by kind.
    CSelectListDlg dialog(&Hub());
    m_answers.QueueDialogAnswer([](Window& d) { Deliver(Event::Command(&d, IDOK, BN_CLICKED)); });
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_EQ(dialog.GetItemImage(0), CSelectListDlg::kObjectListImage);
    EXPECT_EQ(dialog.GetItemImage(1), CSelectListDlg::kObjectListImage);
    EXPECT_EQ(dialog.GetItemImage(2), CSelectListDlg::kFaceListImage);
    EXPECT_EQ(dialog.GetItemImage(3), -1);
    EXPECT_TRUE(dialog.GetChosenIDs().empty());
}

// "Create > Object List" and "Create > Face List" make a list of the
// selected parts (or faces), in selection order, each one undoable
// "CreateEntityList"; the new list is offered by "Reassign...".
TEST_F(SelectionDialogsTest, TheCreateCommandsListTheSelection)
{
    const std::vector<int> faces = FacesOf(L"Box2");
    struct Row {
        UINT command;
        std::vector<AString> parts;
        std::vector<int> faces;
        std::vector<int> members;
        int kind;
    };
    const std::vector<Row> rows = {
        {47042, {L"Box2", L"Box1"}, {}, {PartID(L"Box2"), PartID(L"Box1")}, CEntityListData::kObject},
        {47040, {}, {faces[3], faces[1]}, {faces[3], faces[1]}, CEntityListData::kFace},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Data().ClearSelection();
        CEntityIDList list;
        for (const AString& name : row.parts)
            list.AddBody(PartID(name));
        for (int face : row.faces)
            list.AddFace(face);
        Data().SelectEntities(list, true, true, true, false);
        const std::set<int> known = Data().GetKnownEntityLists();
        const size_t steps = Executor().GetUndoCount();
        ASSERT_TRUE(m_doc->OnCmdMsg(row.command, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
        EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.CreateEntityList("), 0u);
        int made = 0;
        for (int id : Data().GetKnownEntityLists())
            if (!known.count(id))
                made = id;
        ASSERT_NE(made, 0);
        EXPECT_EQ(Members(made), row.members);
        EXPECT_EQ(Operations().GetEntityList(made)->GetParameters()->GetEntityType(), row.kind);
        RunWith(47070, {[&](Window& d) {
                            const std::vector<std::wstring>& items = d.FindChild(IDC_ENTITY_LIST_LIST)->GetItems();
                            EXPECT_NE(std::find(items.begin(), items.end(), std::wstring(ListName(made).c_str())),
                                      items.end());
                        },
                        Press(IDCANCEL)});
    }
}

// A design without entity lists of its own: the chooser lists nothing
// (not the built-in list of all objects) and OK gives nothing.
TEST_F(SelectionDialogsTest, WithoutEntityListsTheChooserIsEmpty)
{
    Select({L"Box1"});
    const size_t steps = Executor().GetUndoCount();
    RunWith(47070, {[](Window& d) { EXPECT_TRUE(d.FindChild(IDC_ENTITY_LIST_LIST)->GetItems().empty()); },
                    Press(IDOK)});
    EXPECT_EQ(Executor().GetUndoCount(), steps);
}

// A drawing command with "UseFaceCS" on and one planar face selected works
// in a face coordinate system of the face. With two on the face and
// neither the working one, the user chooses in "Select CS" (model order):
// the one chosen is selected at once, its drawing alone marked; Cancel
// keeps the working system and the selection; OK makes the chosen one
// the working system by "SetWCS". A face with one system takes it without
// asking, a face without one gets one made, and with "UseFaceCS" off
// nothing changes.
TEST_F(SelectionDialogsTest, DrawingOnAFaceWithSeveralSystemsAsksWhichOne)
{
    CSolidraManager& hub = Hub();
    const int global = hub.GetGeometryManager()->GetGlobalCoordinateSystemID();
    const std::vector<int> box1Faces = FacesOf(L"Box1");
    const int first = hub.CreateFaceCS(box1Faces[0], PartID(L"Box1"));
    const int second = hub.CreateFaceCS(box1Faces[0], PartID(L"Box1"));
    const int lone = hub.CreateFaceCS(box1Faces[1], PartID(L"Box1"));
    ASSERT_TRUE(first != id::invalidID && second != id::invalidID && lone != id::invalidID);
    ASSERT_TRUE(first != second);
    hub.SetWorkingCS(global, false, true);
    CSolidraGUIManager& gui = *hub.GetGUIManager();
    const auto draw = [&](const std::vector<Step>& steps) {
        if (!steps.empty())
            m_answers.QueueDialogAnswer([steps](Window& dialog) {
                for (const Step& s : steps)
                    s(dialog);
            });
        EXPECT_TRUE(m_doc->OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(gui.GetDrawMode(), 1) << "the box is drawn all the same";
        m_doc->EndGUIOperation(true, false);
    };
    const auto marked = [&](int cs) { return Data().FindCSDrawing(cs) && Data().FindCSDrawing(cs)->IsSelected(); };

    // Off: no question, no change.
    CSolidraPreferences::GetInstance().SetUseFaceCS(0);
    Select({}, {box1Faces[0]});
    size_t shown = DialogsShown();
    draw({});
    EXPECT_EQ(DialogsShown(), shown);
    EXPECT_EQ(hub.GetWorkingCS(), global);

    CSolidraPreferences::GetInstance().SetUseFaceCS(1);
    const CEntityIDList selected = Selection();
    const std::string before = StoredDesign(m_design);
    draw({[&](Window& d) {
              EXPECT_EQ(d.GetText(), L"Select CS");
              EXPECT_EQ(d.FindChild(IDC_FACE_CS_LIST)->GetItems(),
                        (std::vector<std::wstring>{SystemName(first), SystemName(second)}));
          },
          Choose(IDC_FACE_CS_LIST, SystemName(second)),
          [&](Window&) {
              EXPECT_EQ(Data().m_SelectedCoordinateSystems, std::vector<int>{second});
              EXPECT_TRUE(marked(second));
              EXPECT_FALSE(marked(first));
          },
          Choose(IDC_FACE_CS_LIST, SystemName(first)),
          [&](Window&) {
              EXPECT_EQ(Data().m_SelectedCoordinateSystems, std::vector<int>{first});
              EXPECT_TRUE(marked(first));
              EXPECT_FALSE(marked(second));
          },
          Press(IDCANCEL)});
    EXPECT_EQ(DialogsShown(), shown + 1);
    EXPECT_EQ(hub.GetWorkingCS(), global);
    EXPECT_TRUE(Data().m_SelectedCoordinateSystems.empty()) << "Cancel restores the selection";
    EXPECT_FALSE(marked(first) || marked(second));
    EXPECT_TRUE(Same(Selection(), selected));
    EXPECT_TRUE(StoredDesign(m_design) == before);

    draw({Choose(IDC_FACE_CS_LIST, SystemName(second)), Press(IDOK)});
    EXPECT_EQ(hub.GetWorkingCS(), second);
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.SetWCS("), 0u);

    // The working system is one of the face's: no question.
    shown = DialogsShown();
    draw({});
    EXPECT_EQ(DialogsShown(), shown);
    EXPECT_EQ(hub.GetWorkingCS(), second);

    // One system on the face: taken by "SetWCS" without asking.
    Select({}, {box1Faces[1]});
    draw({});
    EXPECT_EQ(DialogsShown(), shown);
    EXPECT_EQ(hub.GetWorkingCS(), lone);
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.SetWCS("), 0u);

    // None on the face: one is made and is the working system.
    const int box2Face = FacesOf(L"Box2")[0];
    Select({}, {box2Face});
    draw({});
    EXPECT_EQ(DialogsShown(), shown);
    std::vector<int> made;
    hub.GetFaceCoordinateSystems(box2Face, made);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(hub.GetWorkingCS(), made.front());
}

// "Select Coordinate System" lists the model's systems in model order, each
// with the image of its kind.
TEST_F(SelectionDialogsTest, TheCoordinateSystemsShowTheImageOfTheirKind)
{
    ICoordinateSystem* relative = MakeRelativeCS(m_design, CPos3D(0.001, 0, 0), CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(relative);
    const int face = Hub().CreateFaceCS(FacesOf(L"Box1")[0], PartID(L"Box1"));
    ASSERT_NE(face, id::invalidID);
    const int global = Hub().GetGeometryManager()->GetGlobalCoordinateSystemID();
    CSelectCSDlg dialog(&Hub(), 1);
    m_answers.QueueDialogAnswer([&](Window& d) {
        EXPECT_EQ(d.FindChild(IDC_CS_LIST)->GetItems(),
                  (std::vector<std::wstring>{SystemName(global), relative->GetName(), SystemName(face)}));
        Deliver(Event::Command(&d, IDCANCEL, BN_CLICKED));
    });
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(dialog.GetItemImage(0), CSelectCSDlg::kGlobalImage);
    EXPECT_EQ(dialog.GetItemImage(1), CSelectCSDlg::kRelativeImage);
    EXPECT_EQ(dialog.GetItemImage(2), CSelectCSDlg::kFaceImage);
    EXPECT_EQ(dialog.GetItemImage(3), -1);
    EXPECT_EQ(dialog.GetChosenID(), id::invalidID);
}

// "Select Face" chooses several faces: Ctrl adds or takes one off, Shift
// a run; the selection and the part's drawing follow at once, and the
// dialog opens with the part's selected faces chosen. Cancel brings back
// the selection from before.
TEST_F(SelectionDialogsTest, SelectFaceTakesSeveralFaces)
{
    ASSERT_TRUE(m_doc->OnCmdMsg(47102, CN_COMMAND, nullptr, nullptr)); // faces
    const std::vector<int> faces = FacesOf(L"Box1");
    const auto item = [](int face) { return AString(L"Face" + std::to_wstring(face)); };
    const auto selectedFaces = [this] {
        std::vector<int> ids = Data().m_SelectedFaces;
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto drawn = [&](int face) { return Data().FindDrawing(PartID(L"Box1"))->IsFaceSelected(face); };
    Select({L"Box2"});
    RunWith(47100, {Choose(IDC_OBJECT_LIST, L"Box1"), Choose(IDC_FACE_LIST, item(faces[0])),
                    Choose(IDC_FACE_LIST, item(faces[2]), MK_CONTROL_HELD),
                    Choose(IDC_FACE_LIST, item(faces[3]), MK_CONTROL_HELD),
                    [&](Window&) {
                        EXPECT_EQ(selectedFaces(), (std::vector<int>{faces[0], faces[2], faces[3]}));
                        EXPECT_TRUE(drawn(faces[0]) && drawn(faces[2]) && drawn(faces[3]));
                        EXPECT_FALSE(drawn(faces[1]));
                    },
                    Choose(IDC_FACE_LIST, item(faces[2]), MK_CONTROL_HELD), Press(IDOK)});
    EXPECT_EQ(selectedFaces(), (std::vector<int>{faces[0], faces[3]}));
    EXPECT_FALSE(drawn(faces[2]));
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{PartID(L"Box2")}) << "the part stays selected";

    const CEntityIDList before = Selection();
    RunWith(47100, {Choose(IDC_OBJECT_LIST, L"Box1"),
                    [&](Window& d) {
                        Window* list = d.FindChild(IDC_FACE_LIST);
                        std::vector<int> chosen;
                        for (int index : list->GetSelectedItems())
                            chosen.push_back(list->GetItems()[size_t(index)] == item(faces[0]).c_str() ? faces[0]
                                                                                                       : faces[3]);
                        std::sort(chosen.begin(), chosen.end());
                        EXPECT_EQ(list->GetSelectedItems().size(), 2u) << "the selected faces are chosen";
                        EXPECT_EQ(chosen, (std::vector<int>{faces[0], faces[3]}));
                        Deliver(Event::Select(list, 0));
                        Deliver(Event::Select(list, int(list->GetItems().size()) - 1, MK_SHIFT_HELD));
                        EXPECT_EQ(Data().m_SelectedFaces.size(), faces.size()) << "the whole run";
                    },
                    Press(IDCANCEL)});
    EXPECT_TRUE(Same(Selection(), before));
    EXPECT_TRUE(drawn(faces[0]) && drawn(faces[3]));
    EXPECT_FALSE(drawn(faces[1]));
}

// "Select Object" opens with the selected parts chosen; Ctrl adds one and
// takes one off; Cancel brings back both parts and the selected face.
TEST_F(SelectionDialogsTest, SelectObjectShowsAndTakesSeveralParts)
{
    ASSERT_TRUE(MakeBox(m_design, L"Plate", Mm(9), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    ASSERT_TRUE(m_doc->OnCmdMsg(47105, CN_COMMAND, nullptr, nullptr)); // objects
    const int face = FacesOf(L"Plate")[0];
    Select({L"Box1", L"Box2"}, {face});
    const CEntityIDList before = Selection();
    const auto parts = [this] {
        std::vector<int> ids = Data().m_SelectedParts;
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto sorted = [](std::vector<int> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    RunWith(47100, {[](Window& d) {
                        EXPECT_EQ(d.FindChild(IDC_OBJECT_LIST)->GetSelectedItems(), (std::vector<int>{0, 1}));
                    },
                    Choose(IDC_OBJECT_LIST, L"Plate", MK_CONTROL_HELD),
                    Choose(IDC_OBJECT_LIST, L"Box1", MK_CONTROL_HELD),
                    [&](Window&) {
                        EXPECT_EQ(parts(), sorted({PartID(L"Box2"), PartID(L"Plate")}));
                        EXPECT_TRUE(Data().FindDrawing(PartID(L"Plate"))->IsPartSelected());
                        EXPECT_FALSE(Data().FindDrawing(PartID(L"Box1"))->IsPartSelected());
                        EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{face});
                    },
                    Press(IDCANCEL)});
    EXPECT_TRUE(Same(Selection(), before));
    EXPECT_EQ(parts(), sorted({PartID(L"Box1"), PartID(L"Box2")}));
}

Step Tick(int id, bool checked)
{
    return [=](Window& d) {
        Window* box = d.FindChild(id);
        ASSERT_TRUE(box) << id;
        Deliver(Event::Check(box, checked ? BST_CHECKED : BST_UNCHECKED));
    };
}

Step Type(int id, const AString& text)
{
    return [=](Window& d) { Deliver(Event::Text(d.FindChild(id), text)); };
}

// "Select By Area Filters": the sections' switches enable their controls;
// OK and "Save As Default" refuse a filter that cannot filter and keep the
// dialog open; Cancel leaves the filter in use as it was, also after "Save
// As Default".
TEST_F(SelectionDialogsTest, TheAreaFilterDialogValidatesAndAppliesOnOKOnly)
{
    CSelectByAreaFilterSettings& filter = *Hub().GetGUIManager()->GetAreaFilterSettings();
    filter = CSelectByAreaFilterSettings(filter.GetRegistryRoot());
    const auto enabled = [](Window& d, int id) { return d.FindChild(id)->IsEnabled(); };
    RunWith(47461, {[&](Window& d) {
                        EXPECT_FALSE(enabled(d, IDC_AREA_HIDE_UNFILTERED)) << "every section off";
                        EXPECT_FALSE(enabled(d, IDC_AREA_SOLIDS));
                    },
                    Tick(IDC_AREA_TYPE_FILTERS, true),
                    [&](Window& d) {
                        EXPECT_TRUE(enabled(d, IDC_AREA_HIDE_UNFILTERED));
                        EXPECT_TRUE(enabled(d, IDC_AREA_SOLIDS));
                        EXPECT_FALSE(enabled(d, IDC_AREA_INCLUDE_TEXT));
                    },
                    Tick(IDC_AREA_SOLIDS, false), Tick(IDC_AREA_SHEETS, false), Tick(IDC_AREA_LINES, false),
                    Press(IDOK),
                    [&](Window& d) { EXPECT_TRUE(Window::IsWindow(&d)) << "refused: the dialog stays open"; },
                    Tick(IDC_AREA_SOLIDS, true), Press(IDC_AREA_SAVE_DEFAULT), Press(IDCANCEL)});
    ASSERT_FALSE(m_answers.GetMessageBoxesShown().empty());
    EXPECT_EQ(m_answers.GetMessageBoxesShown().back().text, L"At least one object type needs to be checked.");
    EXPECT_FALSE(filter.GetTypeFilterOn()) << "Cancel after Save As Default";
    CSelectByAreaFilterSettings defaults(filter.GetRegistryRoot());
    defaults.Load();
    EXPECT_TRUE(defaults.GetIncludeSolids());
    EXPECT_FALSE(defaults.GetIncludeSheets()) << "the defaults were saved";

    // Names: an empty include pattern is refused; with one, OK applies it.
    const size_t boxes = m_answers.GetMessageBoxesShown().size();
    RunWith(47461, {Tick(IDC_AREA_NAME_FILTERS, true), Tick(IDC_AREA_INCLUDE_NAME, true),
                    [&](Window& d) { EXPECT_TRUE(enabled(d, IDC_AREA_INCLUDE_TEXT)); }, Press(IDOK),
                    Type(IDC_AREA_INCLUDE_TEXT, L"Box*"), Press(IDOK)});
    ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + 1);
    EXPECT_EQ(m_answers.GetMessageBoxesShown().back().text, L"Please type include name to filter.");
    bool on = false;
    AString pattern;
    filter.GetIncludeName(on, pattern);
    EXPECT_TRUE(filter.GetNameFilterOn());
    EXPECT_TRUE(on);
    EXPECT_EQ(pattern, L"Box*");
}

// "Select by Variable": the design's variables; OK selects the parts whose
// history uses a chosen one and says which (message 288); Cancel selects nothing.
TEST_F(SelectionDialogsTest, SelectByVariableSelectsThePartsUsingTheChosenVariables)
{
    Select({L"Box2"});
    const CEntityIDList before = Selection();
    RunWith(47479, {[](Window& d) {
                        const std::vector<std::wstring>& items = d.FindChild(IDC_VARIABLE_LIST)->GetItems();
                        EXPECT_NE(std::find(items.begin(), items.end(), L"h  (Local)"), items.end());
                    },
                    Press(IDCANCEL)});
    EXPECT_TRUE(Same(Selection(), before));
    const int told = MessageCount(7, 288);
    RunWith(47479, {Choose(IDC_VARIABLE_LIST, L"h  (Local)"), Press(IDOK)});
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{PartID(L"Box1")});
    EXPECT_EQ(MessageCount(7, 288), told + 1);
}

} // namespace selectiondialogstest
