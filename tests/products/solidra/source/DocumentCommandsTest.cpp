// The document's command map on a real design: which handler each command
// reaches, and its enable and check states for selections of solids,
// sheets, wires and faces, with and without a running GUI operation; the
// selection status text; the selection-type, drawing-aid and toolbar-combo
// commands.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geomkernel/RectangleParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/CSDrawing.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraFactory.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SelectionModeDlgs.h"
#include "solidra/SolidraViews.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Resources.h"
#include "winsys/Window.h"

namespace {

// Records what the commands ask of the interactive state, and can pretend
// that a GUI operation of a mode runs.
class RecordingInteraction : public CDocumentInteraction {
public:
    explicit RecordingInteraction(std::function<CSolidraManager*()> hub) : CDocumentInteraction(std::move(hub)) {}
    bool IsInGUIOperation(bool) const override { return m_runningMode != 0; }
    int GetDrawMode() const override { return m_runningMode; }
    void StartDrawOperation(int mode) override { m_calls.push_back("draw " + std::to_string(mode)); }
    bool StartSelectionOperation(int mode) override
    {
        m_calls.push_back("edit " + std::to_string(mode));
        return true;
    }
    void EndGUIOperation(bool, bool) override { m_calls.push_back("end"); }
    void SetPolylineSegmentType(int type) override { m_calls.push_back("segment " + std::to_string(type)); }
    bool RunSelectionCommand(int, const char* command) override
    {
        m_calls.push_back(std::string("run ") + command);
        return true;
    }
    void ReportNotAvailable(int id) override { m_calls.push_back("not available " + std::to_string(id)); }
    void ApplyTypedPosition(int kind, const double v[3], bool finish) override
    {
        m_calls.push_back("point " + std::to_string(kind) + " " + std::to_string(int(v[0])) + " " +
                          std::to_string(int(v[1])) + " " + std::to_string(int(v[2])) + (finish ? " finish" : ""));
    }
    void RepeatCurrentPosition() override { m_calls.push_back("repeat"); }
    void OnEntryModeChanged(bool mouse) override { m_calls.push_back(mouse ? "mouse entry" : "dialog entry"); }

    int m_runningMode = 0;
    std::vector<std::string> m_calls;
};

} // namespace

class DocumentCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        m_doc = EditorOf(m_design).GetSolidraDoc();
        auto recording = std::make_unique<RecordingInteraction>([this] { return &HubOf(m_design); });
        m_gui = recording.get();
        m_doc->SetInteraction(std::move(recording));
        for (const wchar_t* name : {L"Box1", L"Box2"})
            ASSERT_TRUE(MakeBox(m_design, name, Mm(name[3] == '1' ? 0 : 5), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
        for (double y : {10.0, 20.0})
            ASSERT_TRUE(MakeShape(m_design, y == 10 ? L"Plate1" : L"Plate2", [y](CGeometryManager& m, int u) {
                CRectangleParameters p(&m, u);
                p.SetValues(Mm(0), Mm(y), Mm(0), Mm(3), Mm(2), 2);
                return m.GetGeomOperationsManager()->CreateRectangle(p);
            }));
        for (double y : {30.0, 40.0})
            ASSERT_TRUE(MakeShape(m_design, y == 30 ? L"Trace1" : L"Trace2", [y](CGeometryManager& m, int u) {
                CPolylineParameters p(&m, u);
                CPolylineParameters::CreateFromPoints(p, u, {CPos3D(0, y, 0), CPos3D(4, y, 0), CPos3D(4, y + 3, 0)},
                                                      {{0, 0}, {0, 1}});
                return m.GetGeomOperationsManager()->CreatePolyline(p);
            }));
        Data().ClearSelection();
    }

    CSolidraDataManager& Data() { return *HubOf(m_design).GetDataManager(); }
    int IDOf(const AString& name) { return HubOf(m_design).FindPartByName(name)->GetID(); }
    int FirstFaceOf(const AString& name)
    {
        std::vector<FaceHandle> faces;
        HubOf(m_design).GetBody(nullptr, IDOf(name))->GetFaceHandles(faces);
        return int(faces.at(0)->GetID());
    }
    // Selects parts by name, or one face of Box1 for "face".
    void Select(const std::vector<AString>& names)
    {
        Data().ClearSelection();
        CEntityIDList list;
        for (const AString& name : names)
            if (name == L"face")
                list.AddFace(FirstFaceOf(L"Box1"));
            else
                list.AddBody(IDOf(name));
        Data().SelectEntities(list, true, true, true, false);
    }
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        m_doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    bool Enabled(UINT id) { return Update(id).m_enabled; }
    int Check(UINT id) { return Update(id).m_check; }
    std::vector<std::string> Run(UINT id)
    {
        m_gui->m_calls.clear();
        EXPECT_TRUE(m_doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
        return m_gui->m_calls;
    }

    CDesign* m_design = nullptr;
    CSolidraDoc* m_doc = nullptr;
    RecordingInteraction* m_gui = nullptr;
};

TEST_F(DocumentCommandsTest, EnableStatesFollowTheSelection)
{
    // Columns: nothing, one solid, two solids, solid and sheet, two sheets, two wires, wire and sheet, a face.
    const std::vector<std::vector<AString>> selections = {
        {}, {L"Box1"}, {L"Box1", L"Box2"}, {L"Box1", L"Plate1"}, {L"Plate1", L"Plate2"},
        {L"Trace1", L"Trace2"}, {L"Trace1", L"Plate1"}, {L"face"}};
    const std::vector<std::pair<UINT, std::string>> table = {
        {47047, "11111111"}, // box: idle
        {47055, "00001110"}, // helix: no solids
        {47021, "01111110"}, // move: parts and idle
        {47028, "00101100"}, // unite: one body kind only
        {47025, "00101100"}, // intersect: one body kind only
        {47108, "00001100"}, // connect
        {47038, "00000100"}, // cover lines: wires only
        {47039, "00001000"}, // cover faces: sheets only
        {47116, "00000110"}, // sweep along a path
        {47112, "01100000"}, // section: solids only
        {47471, "00111110"}, // wrap sheet: two parts
        {47040, "00000001"}, // face list
        {47392, "00000001"}, // sweep faces along normal
        {47031, "00000001"}, // face coordinate system: one face
        {47098, "01111111"}, // all object faces
        {47435, "00000001"}, // all face edges
        {47044, "01111111"}, // deselect all
        {57632, "01111110"}, // delete: parts (a face alone is not deletable)
        {57634, "01111110"}, // copy
        {47071, "01111110"}, // properties
        {47043, "00011010"}, // delete last operation: a plate is a rectangle and its cover
        {57635, "00000000"}, // cut: never
        {57637, "11111111"}, // paste
        {47393, "11111111"}, // import from clipboard
        {47090, "11111111"}, // snap mode
        {47450, "11111111"}, // validation settings
        {47105, "11111111"}, // select objects: the model has parts
        {47024, "01100000"}, // assign material: model solids in the 3D editor
        {47075, "00001110"}, // generate history: no solid, each sheet one planar face
        {47456, "00000000"}, // upgrade version: no operation of an older kernel selected
        {47070, "01111111"}, // reassign: parts only, or faces only (no list of another kind selected)
    };
    for (size_t column = 0; column < selections.size(); ++column) {
        Select(selections[column]);
        for (const auto& [id, expected] : table)
            EXPECT_EQ(Enabled(id), expected[column] == '1') << "command " << id << ", selection " << column;
    }
}

TEST_F(DocumentCommandsTest, ARunningOperationDisablesCreationButMeasuringCountsAsIdle)
{
    Select({L"Box1"});
    for (const auto& [mode, enabled] : {std::pair<int, bool>{0, true}, {13, false}, {30, true}}) {
        m_gui->m_runningMode = mode;
        for (UINT id : {47047u, 47056u, 47092u, 47021u, 47033u})
            EXPECT_EQ(Enabled(id), enabled) << "command " << id << " while mode " << mode << " runs";
        // The measure position's check mark shows that an operation runs.
        EXPECT_EQ(Check(47407), mode != 0);
        // Setting the working coordinate system needs no operation at all, measuring included.
        EXPECT_EQ(Enabled(47035), mode == 0);
    }
}

TEST_F(DocumentCommandsTest, EachCommandReachesItsHandler)
{
    Select({L"Box1", L"Box2"});
    using Calls = std::vector<std::string>;
    EXPECT_EQ(Run(47047), Calls{"draw 1"});
    EXPECT_EQ(Run(47053), Calls{"draw 36"});
    EXPECT_EQ(Run(47058), Calls{"edit 7"});
    EXPECT_EQ(Run(47021), Calls{"edit 13"});
    EXPECT_EQ(Run(47478), Calls{"edit 39"});
    EXPECT_EQ(Run(47028), Calls{"run CUniteCmdEd"});
    EXPECT_EQ(Run(57632), Calls{"run CDeleteCmdEd"});
    EXPECT_EQ(Run(47042), Calls{"run CEntityListCmdEd"});
    // The spline takes its segment kind once the polyline runs, and only then.
    EXPECT_EQ(Run(47064), Calls{"draw 12"});
    m_gui->m_runningMode = 12;
    EXPECT_EQ(Run(47064), (Calls{"draw 12", "segment 2"}));
    EXPECT_EQ(Run(47253), Calls{"segment 1"});
    m_gui->m_runningMode = 0;
    // Editing a coordinate system asks for one first: cancelled, nothing starts.
    EXPECT_EQ(Run(47030), Calls{});
    // A user-defined part of the range that no plug-in has: nothing runs (the user is told by a message).
    EXPECT_EQ(Run(47200), Calls{});
    // Measuring a position starts the measure mode when nothing runs and opens the window.
    EXPECT_EQ(Run(47407), Calls{"edit 30"});
    EXPECT_TRUE(m_doc->IsMeasureWindowVisible());
    EXPECT_EQ(Check(47460), 1);
    Run(47460);
    EXPECT_FALSE(m_doc->IsMeasureWindowVisible());
    // An id outside the map goes on to the base routing.
    EXPECT_FALSE(m_doc->OnCmdMsg(47480, CN_COMMAND, nullptr, nullptr));
}

TEST_F(DocumentCommandsTest, EveryMappedCommandAndEveryAcceleratorIsHandled)
{
    // With the real interaction: commands that cannot run report it, never nothing.
    m_doc->SetInteraction(nullptr);
    const std::vector<UINT> mapped = CSolidraDoc::GetMappedCommands();
    const std::set<UINT> ids(mapped.begin(), mapped.end());
    EXPECT_EQ(ids.size(), mapped.size()) << "a command id is mapped twice";
    const int before = MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage);
    EXPECT_TRUE(m_doc->OnCmdMsg(47028, CN_COMMAND, nullptr, nullptr)); // unite with nothing selected
    EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage),
              before + 1);
    // The area filter opens its dialog (cancelled here): nothing to report.
    EXPECT_TRUE(m_doc->OnCmdMsg(47461, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage),
              before + 1);
    // The accelerators' commands are the document's, but for the view's own (render modes, next behind).
    const std::set<UINT> viewCommands = {ID_SMOOTH_SHADED, ID_WIRE_FRAME, ID_NEXT_BEHIND};
    HACCEL table = dynamic_cast<CSolidraFactory&>(*EditorOf(m_design).GetFactory()).GetModelerAccelerators();
    ASSERT_TRUE(table);
    for (const winsys::Accelerator& a : table->GetEntries()) {
        const bool handled = viewCommands.count(UINT(a.command)) || ids.count(UINT(a.command));
        EXPECT_TRUE(handled) << "accelerator command " << a.command;
    }
}

TEST_F(DocumentCommandsTest, TheStatusBarCountsTheSelection)
{
    EXPECT_EQ(CSolidraDoc::FormatSelectionStatus(1, 2, 0, 0), L"1 objects, 2 faces are selected");
    EXPECT_EQ(CSolidraDoc::FormatSelectionStatus(0, 0, 3, 0), L"3 edges are selected");
    EXPECT_EQ(CSolidraDoc::FormatSelectionStatus(0, 1, 0, 4), L"1 faces, 4 vertices are selected");
    EXPECT_EQ(CSolidraDoc::FormatSelectionStatus(0, 0, 0, 0), L"Nothing is selected");
    // Select All shows its count in the desktop's status bar; Deselect All clears it.
    Run(47097);
    EXPECT_EQ(Desktop().GetStatusBar()->GetPromptText(), L"6 objects are selected");
    Run(47044);
    EXPECT_EQ(Desktop().GetStatusBar()->GetPromptText(), L"Nothing is selected");
}

TEST_F(DocumentCommandsTest, TheFacesAndEdgesOfSelectedObjectsJoinTheSelection)
{
    Select({L"Box1"});
    Run(47098);
    EXPECT_EQ(Data().m_SelectedFaces.size(), 6u);
    // The edges of one face of the box: four.
    Select({L"face"});
    Run(47435);
    EXPECT_EQ(Data().m_SelectedEdges.size(), 4u);
    Select({L"Box1"});
    Run(47436);
    EXPECT_EQ(Data().m_SelectedEdges.size(), 12u);
}

TEST_F(DocumentCommandsTest, SelectionTypeCommandsAndTheComboAgree)
{
    winsys::Window* combo = m_doc->FindToolbarCombo(47014);
    ASSERT_TRUE(combo);
    combo->ClearItems();
    for (const wchar_t* text : {L"Object", L"Face", L"Edge", L"Vertex", L"Multi"})
        combo->AddItem(text);

    Run(47102);
    EXPECT_EQ(m_gui->GetSelectionType(), 2);
    EXPECT_EQ(HubOf(m_design).GetGUIManager()->GetSelectionType(), 2) << "picking reads the GUI manager's type";
    EXPECT_EQ(Check(47102), 1);
    EXPECT_EQ(Check(47105), 0);
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(m_doc->GetDragMode(), CSolidraDoc::kSelectDragMode);
    // Multi-type toggles are for multi mode only; in it they change the current type at once.
    EXPECT_FALSE(Enabled(47419));
    Run(47411);
    EXPECT_EQ(m_gui->GetSelectionType(), 15);
    EXPECT_EQ(combo->GetSelection(), 4);
    Run(47419);
    EXPECT_EQ(m_gui->GetSelectionType(), 13);
    EXPECT_EQ(Check(47419), 0);
    EXPECT_EQ(Check(47421), 1);
    // Choosing a text in the combo.
    combo->SetSelection(3);
    m_doc->OnCmdMsg(47014, CBN_SELCHANGE, nullptr, nullptr);
    EXPECT_TRUE(m_gui->IsSingleSelectionType());
    EXPECT_EQ(Check(47106), 1);
    combo->SetSelection(4);
    m_doc->OnCmdMsg(47014, CBN_SELCHANGE, nullptr, nullptr);
    EXPECT_EQ(m_gui->GetSelectionType(), 13) << "multi mode comes back with the stored mask";
    // By Name works on objects and faces only.
    EXPECT_FALSE(Enabled(47100));
    Run(47105);
    EXPECT_TRUE(Enabled(47100));
}

TEST_F(DocumentCommandsTest, DrawingAidsToggleAndShowTheirState)
{
    CSolidraGUIManager& gui = *HubOf(m_design).GetGUIManager();
    const int snap = gui.GetSnapMode();
    Run(47264);
    EXPECT_EQ(Check(47264), (snap & 1) ? 0 : 1);
    Run(47264);
    EXPECT_EQ(gui.GetSnapMode(), snap);

    // Movement: in and out of the grid plane depend on the plane.
    const std::vector<std::tuple<int, UINT, int>> moves = {
        {0, 47251, 1}, {1, 47251, 2}, {2, 47251, 3}, {0, 47250, 6}, {1, 47250, 4}, {2, 47250, 5},
        {0, 47246, 0}, {0, 47248, 8}};
    for (const auto& [plane, command, state] : moves) {
        gui.SetGridPlane(plane);
        Run(command);
        EXPECT_EQ(m_gui->GetMoveMode(), state) << command << " with plane " << plane;
        EXPECT_EQ(Check(command), 1);
    }
    EXPECT_EQ(Check(47247), 0);
    // The movement combo runs the command of the chosen text.
    winsys::Window* movement = m_doc->FindToolbarCombo(47012);
    ASSERT_TRUE(movement);
    movement->ClearItems();
    for (const wchar_t* text : {L"3D", L"In Plane", L"Out of Plane", L"Along X Axis", L"Along Y Axis", L"Along Z Axis"})
        movement->AddItem(text);
    movement->SetSelection(5);
    m_doc->OnCmdMsg(47012, CBN_SELCHANGE, nullptr, nullptr);
    EXPECT_EQ(m_gui->GetMoveMode(), 9);
    EXPECT_EQ(HubOf(m_design).GetGUIManager()->GetMovementMode(), 9) << "the views' constraint is the GUI manager's";
    EXPECT_EQ(movement->GetSelection(), 5);
    gui.SetGridPlane(0);
    movement->SetSelection(2);
    m_doc->OnCmdMsg(47012, CBN_SELCHANGE, nullptr, nullptr);
    EXPECT_EQ(m_gui->GetMoveMode(), 6);

    // Grid planes and their check marks.
    Run(47078);
    EXPECT_EQ(gui.GetGridPlane(), 1);
    EXPECT_EQ(Check(47078), 1);
    EXPECT_EQ(Check(47076), 0);

    // Model and non-model: the menu and the combo.
    winsys::Window* model = m_doc->FindToolbarCombo(47011);
    ASSERT_TRUE(model);
    Run(47088);
    EXPECT_TRUE(HubOf(m_design).GetNewPartsModelFlag());
    EXPECT_EQ(model->GetItems(), (std::vector<std::wstring>{L"Model", L"Non Model"}));
    EXPECT_EQ(model->GetSelection(), 1);
    EXPECT_EQ(Check(47088), 1);
    model->SetSelection(0);
    m_doc->OnCmdMsg(47011, CBN_SELCHANGE, nullptr, nullptr);
    EXPECT_FALSE(HubOf(m_design).GetNewPartsModelFlag());
    EXPECT_EQ(Check(47087), 1);

    // Point and dialog entry (F3, F4) are stored in the preferences.
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    Run(47384);
    EXPECT_EQ(preferences.GetPointEntryMode(), 0);
    Run(47383);
    EXPECT_EQ(preferences.GetPointEntryMode(), 1);
    // While an operation runs its views hear of the change; a second F3 does nothing.
    m_gui->m_runningMode = 1;
    EXPECT_EQ(Run(47383), std::vector<std::string>{});
    EXPECT_EQ(Run(47384), std::vector<std::string>{"dialog entry"});
    EXPECT_EQ(Run(47383), std::vector<std::string>{"mouse entry"});
}

TEST_F(DocumentCommandsTest, GroupingTogglesFlipTheirSwitch)
{
    for (UINT id : {47080u, 47394u, 47079u}) {
        const int before = Check(id);
        Run(id);
        EXPECT_NE(Check(id), before) << id;
        Run(id);
        EXPECT_EQ(Check(id), before) << id;
    }
}

namespace {

// The host's property window or dialog: records what the document does.
class RecordingPropertyWindow : public IDocumentPropertyWindow {
public:
    void BeginUpdate(IPropOwner*) override { m_log.push_back("begin"); }
    bool IsOwner(IPropOwner* owner) const override { return m_owner == owner; }
    void SetOwner(IPropOwner* owner) override { m_owner = owner; }
    bool HasTab(int type) const override
    {
        return std::any_of(m_tabs.begin(), m_tabs.end(), [type](const DocumentPropertyTab& t) { return t.type == type; });
    }
    void AddTab(const DocumentPropertyTab& tab) override
    {
        m_tabs.push_back(tab);
        m_log.push_back("tab " + tab.name.ToUtf8());
    }
    IPropEditor* GetEditor() override { return m_editor; }
    void RefreshOwnerTabs() override { m_log.push_back("refresh"); }
    bool Run(int page, int item) override
    {
        m_log.push_back("run " + std::to_string(page) + " " + std::to_string(item));
        return m_answerOK;
    }

    IPropOwner* m_owner = nullptr;
    std::vector<DocumentPropertyTab> m_tabs;
    std::vector<std::string> m_log;
    bool m_answerOK = true;
    IPropEditor* m_editor = nullptr;
};

// The servers handed to a property window's tabs, by tab type.
class RecordingPropEditor : public IPropEditor {
public:
    bool AddPropServer(IPropServer* server, int tabType) override
    {
        m_servers.emplace_back(tabType, server->GetName().ToUtf8());
        return true;
    }
    std::vector<std::pair<int, std::string>> m_servers;
};

} // namespace

// "Region" with a region in the model edits it in the property dialog:
// the region operation on the "Command" tab, the region part on the
// "Attribute" tab.
TEST_F(DocumentCommandsTest, TheRegionCommandEditsAnExistingRegionOnBothTabs)
{
    RecordingPropertyWindow window, dialog;
    RecordingPropEditor editor;
    dialog.m_editor = &editor;
    m_doc->SetPropertyWindows(&window, &dialog);
    Value pad[6];
    for (Value& p : pad)
        p = Value(L"1mm", Units::kMillimeter);
    const int region = HubOf(m_design).CreateRegion(pad, true);
    ASSERT_NE(region, int(id::invalidID));
    const AString name = HubOf(m_design).GetPart(region, false)->GetName();
    const size_t steps = m_design->GetExecutor().GetUndoCount();
    Run(47378);
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"tab Command", "tab Attribute", "run 29 -1"}));
    EXPECT_EQ(dialog.m_owner, static_cast<IPropOwner*>(m_doc));
    EXPECT_EQ(editor.m_servers,
              (std::vector<std::pair<int, std::string>>{{20, AString(name + L":CreateRegion:1").ToUtf8()},
                                                        {19, name.ToUtf8()}}));
    EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), steps) << "no second region";
}

TEST_F(DocumentCommandsTest, PropertyTabsAreMadeOncePerKindForTheSelection)
{
    RecordingPropertyWindow window, dialog;
    m_doc->SetPropertyWindows(&window, &dialog);
    // The properties are those of the active view's design instance.
    std::vector<IDesignEditorInstance*> instances;
    EditorOf(m_design).GetDesignInstances(instances);
    ASSERT_FALSE(instances.empty());
    CSolidraView view;
    view.SetDesignInstance(instances[0]->GetDesignInstance());
    struct Deactivate {
        CSolidraDoc* doc;
        ~Deactivate() { doc->SetActiveView(nullptr); }
    } deactivate{m_doc};
    // The window follows the selection; each call below is looked at alone.
    Select({L"Box1"});
    window.m_log.clear();
    m_doc->ShowSelectionProperties();
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"begin", "refresh"})) << "no active view: nothing is added";
    window.m_log.clear();
    m_doc->SetActiveView(&view);
    // Two parts: one "Attribute" tab that both parts' servers fill.
    Select({L"Box1", L"Plate1"});
    EXPECT_NE(std::find(window.m_log.begin(), window.m_log.end(), "tab Attribute"), window.m_log.end())
        << "selecting shows the tab";
    window.m_log.clear();
    window.m_tabs.clear();
    m_doc->ShowSelectionProperties();
    EXPECT_EQ(window.m_owner, static_cast<IPropOwner*>(m_doc));
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"begin", "tab Attribute"}));
    EXPECT_EQ(window.m_tabs.at(0).type, 19);
    EXPECT_EQ(window.m_tabs.at(0).variableSearchFlags, 1);
    EXPECT_FALSE(window.m_tabs.at(0).basePropertyTypes);
    // Nothing selected: no tab, the owner's tabs refreshed.
    Select({});
    window.m_log.clear();
    m_doc->ShowSelectionProperties();
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"begin", "refresh"}));
    // A selected coordinate system: its own tab.
    window.m_log.clear();
    Data().m_SelectedCoordinateSystems = {HubOf(m_design).GetGeometryManager()->GetGlobalCoordinateSystemID()};
    m_doc->ShowSelectionProperties();
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"begin", "tab Coord System"}));
    Data().m_SelectedCoordinateSystems.clear();

    // The dialog: its "Attribute" tab with the base property types; OK updates the window.
    Select({L"Box1"});
    window.m_log.clear();
    Run(47071);
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"tab Attribute", "run 29 -1"}));
    EXPECT_TRUE(dialog.m_tabs.at(0).basePropertyTypes);
    EXPECT_EQ(window.m_log.front(), "begin");
    // Cancel: the window is left alone.
    dialog.m_answerOK = false;
    window.m_log.clear();
    Run(47071);
    EXPECT_TRUE(window.m_log.empty());
}

namespace {

// Answers the document's dialogs as a test tells it; Cancel without an answer.
class ScriptedDialogs : public IDocumentDialogs {
public:
    bool AskUnits(AString& unit, bool& rescale) override
    {
        m_shownUnit = unit;
        if (m_unit.empty())
            return false;
        unit = m_unit;
        rescale = m_rescale;
        return true;
    }
    // The module's own dialogs answer these (DialogCommandsApplyTheValuesOnOKOnly).
    bool AskSnapMode(int&) override { return false; }
    bool AskMultiSelectMode(short&) override { return false; }
    bool AskSubtract(std::vector<int>&, std::vector<int>&, bool& keep) override
    {
        keep = false;
        return true; // the blank and tools as they start
    }
    bool AskSplit(int& plane, int& side, bool& crossingOnly) override
    {
        std::tie(plane, side, crossingOnly) = m_split;
        return true;
    }
    bool AskSection(int& plane) override
    {
        plane = m_sectionPlane;
        return plane >= 0;
    }
    bool AskFillet(Value& radius, Value&) override
    {
        radius = Value(Units::ConvertToSI(m_filletRadius, Units::kMillimeter), Units::kMillimeter);
        return true;
    }
    bool AskOffset(Value& distance) override
    {
        distance = Value(Units::ConvertToSI(m_moveDistance, Units::kMillimeter), Units::kMillimeter);
        return true;
    }
    bool AskStitchTolerance(double& maxTolerance) override
    {
        maxTolerance = -1;
        return true;
    }
    bool AskMoveAlongNormal(bool edges, Value& distance) override
    {
        m_movedEdges = edges;
        return AskOffset(distance);
    }
    double m_moveDistance = 0.2;
    bool m_movedEdges = false;
    std::tuple<int, int, bool> m_split{0, 0, false};
    int m_sectionPlane = -1;
    double m_filletRadius = 0;
    AString m_unit, m_shownUnit;
    bool m_rescale = false;
};

// The user ticks (clears) a check box of a dialog.
void Tick(winsys::Window& dialog, int id, bool checked)
{
    winsys::Window* box = dialog.FindChild(id);
    ASSERT_TRUE(box) << id;
    winsys::EventQueue::Dispatch(winsys::Event::Check(box, checked ? BST_CHECKED : BST_UNCHECKED));
}
void Press(winsys::Window& dialog, int button)
{
    winsys::EventQueue::Dispatch(winsys::Event::Command(&dialog, button, BN_CLICKED));
}
bool Ticked(winsys::Window& dialog, int id)
{
    winsys::Window* box = dialog.FindChild(id);
    return box && box->GetCheck() == BST_CHECKED;
}

} // namespace

TEST_F(DocumentCommandsTest, DialogCommandsApplyTheValuesOnOKOnly)
{
    IDocumentDialogs* moduleDialogs = m_doc->GetDialogs();
    ScriptedDialogs dialogs;
    m_doc->SetDialogs(&dialogs);
    CSolidraManager& hub = HubOf(m_design);
    // Units: the dialog starts from the model's unit; OK runs the undoable command.
    Run(47092);
    EXPECT_EQ(dialogs.m_shownUnit, L"mm");
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kMillimeter) << "Cancel changes nothing";
    dialogs.m_unit = L"in";
    Run(47092);
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kInch);
    ASSERT_TRUE(m_design->Undo());
    EXPECT_EQ(hub.GetModelLengthUnits(), Units::kMillimeter);

    // Snap Mode and Multi Select Mode Settings: the module's dialogs, on their check boxes.
    m_doc->SetDialogs(moduleDialogs);
    winsys::CQueuedAnswerProvider answers;
    winsys::ScopedAnswerProvider answering(&answers);
    CSolidraGUIManager& gui = *hub.GetGUIManager();
    gui.SetSnapFlags(1 | 2);
    answers.QueueDialogAnswer([](winsys::Window& d) {
        EXPECT_TRUE(Ticked(d, IDC_SNAP_GRID) && Ticked(d, IDC_SNAP_VERTEX));
        EXPECT_FALSE(Ticked(d, IDC_SNAP_EDGE_CENTER) || Ticked(d, IDC_SNAP_QUADRANT));
        Tick(d, IDC_SNAP_QUADRANT, true);
        Press(d, IDCANCEL);
    });
    Run(47090);
    EXPECT_EQ(gui.GetSnapMode(), 3) << "Cancel changes nothing";
    answers.QueueDialogAnswer([](winsys::Window& d) {
        Tick(d, IDC_SNAP_GRID, false);
        Tick(d, IDC_SNAP_VERTEX, false);
        Tick(d, IDC_SNAP_QUADRANT, true);
        Tick(d, IDC_SNAP_ARC_CENTER, true);
        Press(d, IDOK);
    });
    Run(47090);
    EXPECT_EQ(gui.GetSnapMode(), 48);

    Run(47411);
    m_gui->SetMultiSelectionTypes(5);
    answers.QueueDialogAnswer([](winsys::Window& d) {
        EXPECT_TRUE(Ticked(d, IDC_MULTI_OBJECT) && Ticked(d, IDC_MULTI_EDGE));
        EXPECT_FALSE(Ticked(d, IDC_MULTI_FACE) || Ticked(d, IDC_MULTI_VERTEX));
        Press(d, IDCANCEL);
    });
    Run(47410);
    EXPECT_EQ(m_gui->GetMultiSelectionTypes(), 5);
    answers.QueueDialogAnswer([](winsys::Window& d) {
        Tick(d, IDC_MULTI_OBJECT, false);
        Tick(d, IDC_MULTI_EDGE, false);
        Tick(d, IDC_MULTI_FACE, true);
        Press(d, IDOK);
    });
    Run(47410);
    EXPECT_EQ(m_gui->GetMultiSelectionTypes(), 2);
    EXPECT_EQ(m_gui->GetSelectionType(), 2) << "in multi mode the current type follows the mask";
    EXPECT_EQ(answers.GetDialogsShown(),
              (std::vector<std::wstring>{L"Snap Mode", L"Snap Mode", L"Multi Select Mode Settings",
                                         L"Multi Select Mode Settings"}));
}

// Menu commands on the real kernel, through the real interaction: each either
// runs as one undo step (undone, the parts come back) or stays disabled and
// changes nothing.
TEST_F(DocumentCommandsTest, MenuCommandsRunOnTheSelectionOrStayDisabled)
{
    m_doc->SetInteraction(nullptr); // the recording one goes: Run() is not for this test
    m_gui = nullptr;
    ASSERT_TRUE(MakeBox(m_design, L"Box3", Mm(-0.5), Mm(-0.5), Mm(-0.5), Mm(1), Mm(1), Mm(1)));
    ScriptedDialogs dialogs;
    dialogs.m_split = {1, 0, false}; // YZ plane through the origin, both sides
    dialogs.m_sectionPlane = 0;
    dialogs.m_filletRadius = 0.2;
    m_doc->SetDialogs(&dialogs);
    CSolidraManager& hub = HubOf(m_design);
    CCommandExecutor& executor = m_design->GetExecutor();
    const auto edgeOfBox1 = [&] {
        std::vector<EdgeHandle> edges;
        hub.GetBody(nullptr, IDOf(L"Box1"))->GetEdgeHandles(edges);
        return int(edges.at(0)->GetID());
    };
    struct Case {
        UINT command;
        std::vector<AString> selection; // "edge": one edge of Box1
        bool runs;
        int partChange;      // parts after the command, less those before
        AString gone;        // a part the command takes away
        AString faceCountOf; // a part whose faces grow (the fillet's)
    };
    const std::vector<Case> cases = {
        {47028, {L"Box1", L"Box3"}, true, -1, L"Box3", L""},  // unite
        {47028, {L"Box1", L"Plate1"}, false, 0, L"", L""},    // unite: a solid and a sheet
        {47025, {L"Box1", L"Box3"}, true, -1, L"Box3", L""},  // intersect
        {47027, {L"Box1", L"Box3"}, true, -1, L"Box3", L""},  // subtract: Box3 from Box1
        {47026, {L"Box3"}, true, 1, L"", L""},                // split: both halves kept
        {47112, {L"Box3"}, true, 1, L"", L""},                // section: a new sheet
        {47112, {L"Plate1"}, false, 0, L"", L""},             // section: solids only
        {47375, {L"edge"}, true, 0, L"", L"Box1"},            // fillet of an edge
        {47375, {L"Box1"}, false, 0, L"", L""},               // fillet: no edge selected
        {57632, {L"Box2"}, true, -1, L"Box2", L""},           // delete
        {47108, {L"Trace1", L"Trace2"}, true, -1, L"Trace2", L""}, // connect: Trace2 becomes an operand
        {47108, {L"Box1", L"Box3"}, false, 0, L"", L""},           // connect: wires or two sheets only
        {47114, {L"face"}, true, 0, L"", L""},                     // uncover the selected face
        {47110, {L"face"}, true, 0, L"", L""},                     // move the selected face along its normal
        {47022, {L"Box3"}, true, 0, L"", L""},                     // offset every face
        {47022, {L"Plate1"}, false, 0, L"", L""},                  // offset: solids only
        {47457, {L"Plate1", L"Plate2"}, true, -1, L"Plate2", L""}, // stitch into the first sheet
    };
    for (const Case& c : cases) {
        Data().ClearSelection();
        if (c.selection == std::vector<AString>{L"edge"}) {
            CEntityIDList list;
            list.AddEdge(edgeOfBox1());
            Data().SelectEntities(list, true, true, true, false);
        } else {
            Select(c.selection);
        }
        const std::string what = "command " + std::to_string(c.command) + " on " +
                                 std::to_string(c.selection.size()) + " entities";
        const int parts = hub.GetPartCount();
        const size_t steps = executor.GetUndoCount();
        const int faces = c.faceCountOf.empty() ? 0 : hub.GetBody(nullptr, IDOf(c.faceCountOf))->GetNumFaces();
        EXPECT_EQ(Enabled(c.command), c.runs) << what;
        if (c.runs) {
            EXPECT_TRUE(m_doc->OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr)) << what;
        }
        ASSERT_EQ(executor.GetUndoCount(), steps + (c.runs ? 1 : 0)) << what << ": one undo step, or none";
        EXPECT_EQ(hub.GetPartCount(), parts + c.partChange) << what;
        if (!c.gone.empty()) {
            EXPECT_EQ(hub.FindPartByName(c.gone), nullptr) << what;
        }
        if (!c.faceCountOf.empty()) {
            EXPECT_GT(hub.GetBody(nullptr, IDOf(c.faceCountOf))->GetNumFaces(), faces) << what;
        }
        if (c.runs) {
            ASSERT_TRUE(m_design->Undo()) << what;
            EXPECT_EQ(hub.GetPartCount(), parts) << what << " undone";
        }
    }
    // Uncovering without a selected face tells the user to select one.
    Select({L"Box1"});
    const size_t stepsBefore = executor.GetUndoCount();
    EXPECT_TRUE(m_doc->OnCmdMsg(47114, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(executor.GetUndoCount(), stepsBefore);
    EXPECT_EQ(MessageCount(7, 129), 1);
    // Moving faces without one, or an edge of a solid, asks for nothing and runs nothing.
    dialogs.m_movedEdges = false;
    EXPECT_TRUE(m_doc->OnCmdMsg(47110, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(MessageCount(7, 129), 2);
    Data().ClearSelection();
    CEntityIDList edge;
    edge.AddEdge(edgeOfBox1());
    Data().SelectEntities(edge, true, true, true, false);
    EXPECT_TRUE(m_doc->OnCmdMsg(47459, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(MessageCount(7, 276), 1);
    EXPECT_FALSE(dialogs.m_movedEdges) << "no dialog for an edge of a solid";
    EXPECT_EQ(executor.GetUndoCount(), stepsBefore);

    // The dialog's Cancel runs nothing.
    dialogs.m_sectionPlane = -1;
    Select({L"Box3"});
    const size_t steps = executor.GetUndoCount();
    EXPECT_TRUE(m_doc->OnCmdMsg(47112, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(executor.GetUndoCount(), steps);

    // The box command starts the box operation through the document; ending it leaves no mode.
    CSolidraGUIManager& gui = *hub.GetGUIManager();
    EXPECT_TRUE(m_doc->OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(gui.IsInGUIOperation(false));
    EXPECT_EQ(gui.GetDrawMode(), 1);
    // Another creation command ends the box first: one mode at a time.
    m_doc->GetInteraction()->StartDrawOperation(2);
    EXPECT_EQ(gui.GetDrawMode(), 2);
    m_doc->GetInteraction()->EndGUIOperation(true, true);
    EXPECT_FALSE(gui.IsInGUIOperation(false));
    EXPECT_EQ(gui.GetDrawMode(), 0);
    EXPECT_EQ(executor.GetUndoCount(), steps) << "a cancelled box makes nothing";
}

namespace {

// The coordinate bar's fields as the document sees them.
class FakeCoordinateBar : public IDocumentCoordinateBar {
public:
    void Create(int enter, int escape, int shiftTab, int tab) override { m_keys = {enter, escape, shiftTab, tab}; }
    void Destroy() override { m_destroyed = true; }
    void DisableFields(bool disable) override { m_disabled = disable; }
    bool HasFocusedField() const override { return m_focused; }
    void DeleteInFocusedField() override { ++m_deletes; }
    bool NextField() override { return m_complete; }
    bool PreviousField() override { return m_complete; }
    bool Accept() override { return m_complete; }
    bool IsControlDown() const override { return m_control; }
    void GetPosition(int& kind, double values[3]) const override
    {
        kind = 1;
        values[0] = 2;
        values[1] = 30;
        values[2] = 4;
    }
    void ClearRelativeFields() override {}
    void SwitchToRelative() override {}
    void OnCoordinateSystemChanged() override {}
    void OnInputModeChanged() override {}

    std::vector<int> m_keys;
    bool m_destroyed = false, m_disabled = false, m_focused = false, m_complete = true, m_control = false;
    int m_deletes = 0;
};

} // namespace

TEST_F(DocumentCommandsTest, TheCoordinateBarsKeysApplyTheTypedPoint)
{
    FakeCoordinateBar* bar = nullptr;
    m_doc->SetCoordinateBarFactory([&bar](ISolidra*) {
        auto made = std::make_unique<FakeCoordinateBar>();
        bar = made.get();
        return made;
    });
    m_doc->ShowCoordinateBar(false);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->m_keys, (std::vector<int>{47006, 47007, 47008, 47009}));
    EXPECT_TRUE(bar->m_disabled);
    using Calls = std::vector<std::string>;
    // A value with a variable is refused by the bar: nothing is applied and the commit flag stays.
    bar->m_complete = false;
    EXPECT_EQ(Run(47009), Calls{});
    EXPECT_FALSE(m_doc->GetCoordinateBarCommitFlag());
    bar->m_complete = true;
    EXPECT_EQ(Run(47009), Calls{"point 1 2 30 4"});
    EXPECT_TRUE(m_doc->GetCoordinateBarCommitFlag());
    EXPECT_EQ(Run(47006), Calls{"point 1 2 30 4 finish"});
    bar->m_control = true;
    EXPECT_EQ(Run(47006), (Calls{"point 1 2 30 4", "repeat"})) << "Enter with Ctrl held does not finish";
    EXPECT_EQ(Run(47005), (Calls{"point 1 2 30 4", "repeat"}));

    // Delete while a field has the focus edits the field, not the selection.
    Select({L"Box1"});
    bar->m_focused = true;
    EXPECT_TRUE(Enabled(57632));
    EXPECT_EQ(Run(57632), Calls{});
    EXPECT_EQ(bar->m_deletes, 1);
    bar->m_focused = false;
    EXPECT_EQ(Run(57632), Calls{"run CDeleteCmdEd"});
    m_doc->RemoveCoordinateBar();
    EXPECT_TRUE(bar->m_destroyed);
}

TEST_F(DocumentCommandsTest, MeasureCommandsChooseWhatIsMeasuredAndShowTheResults)
{
    // Measuring edges while the measure mode runs ends it and opens the window with the selection's results.
    m_gui->m_runningMode = 30;
    EXPECT_TRUE(Enabled(47441)) << "the measure mode counts as idle";
    EXPECT_EQ(Run(47441), std::vector<std::string>{"end"});
    EXPECT_EQ(m_gui->GetSelectionType(), 4);
    EXPECT_TRUE(m_doc->IsMeasureWindowVisible());
    m_gui->m_runningMode = 0;
    EXPECT_EQ(Check(47441), 1);
    EXPECT_EQ(Check(47443), 0);
    // The window shows the results of the selection: one solid.
    Select({L"Box1"});
    m_doc->ShowMeasureData(false);
    auto* window = dynamic_cast<CMeasureDataDlg*>(m_doc->GetMeasureWindow());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetText(), L"Volume(Box1) = 1mm^3\r\nArea(Box1) = 6mm^2\r\n");
    m_doc->HideMeasureData();
    EXPECT_EQ(Check(47441), 0);
    // While another operation runs the measure commands are off.
    m_gui->m_runningMode = 13;
    EXPECT_FALSE(Enabled(47442));
}

TEST(DocumentImport, PartFilesAreKnownByTheirOwnOrAnInnerExtension)
{
    const std::vector<std::pair<const wchar_t*, int>> cases = {
        {L"/models/a.prt", 96}, {L"/models/A.PRT", 96}, {L"/models/a.prt.3", 96}, {L"/models/a.asm.12", 97},
        {L"/models/a.asm", 97}, {L"/models/a.step", 11}, {L"/models/prt", 11},    {L"/models.prt/a", 11},
        {L"C:\\models\\b.Asm.2", 97}, {L"", 11}};
    for (const auto& [path, type] : cases)
        EXPECT_EQ(CSolidraDoc::ImportFileTypeOf(path), type) << AString(path).ToUtf8();
}

TEST_F(DocumentCommandsTest, SelectAssignmentSelectsTheMembersOfTheSelectedLists)
{
    int listID = -1;
    ASSERT_TRUE(RunModelCommand(m_design, L"CreateEntityList", [&](CSolidraManager& hub) {
        CGeometryManager* m = hub.GetGeometryManager();
        CGeometryEntityListParameters p(m, 3);
        p.AddEntity(IDOf(L"Box1"));
        p.AddEntity(IDOf(L"Plate2"));
        IGeometryEntityListOperation* list = m->GetGeomOperationsManager()->CreateEntityList(p);
        listID = list ? list->GetID() : -1;
        return list != nullptr;
    }));
    Select({});
    Data().m_SelectedEntityLists = {listID};
    Run(47379);
    EXPECT_EQ(Data().m_SelectedParts, (std::vector<int>{IDOf(L"Box1"), IDOf(L"Plate2")}));
}

TEST_F(DocumentCommandsTest, EveryToolbarButtonOfTheDocumentIsMapped)
{
    const std::vector<UINT> mapped = CSolidraDoc::GetMappedCommands();
    const std::set<UINT> ids(mapped.begin(), mapped.end());
    // The view's own: the view library's toolbar (32900 on), grid visibility and shading, the
    // connected-entity selections and adding a clip plane.
    const auto isViewCommand = [](int id) {
        return (id >= 32900 && id <= 32999) || id == 47123 || id == 47380 || (id >= 47269 && id <= 47274) ||
               id == 47470;
    };
    std::set<int> missing;
    for (const CToolbarService::Toolbar& toolbar : Desktop().GetToolbars().GetToolbars())
        for (const ToolBarIDs& button : toolbar.buttons)
            if (button.commandID > 0 && !ids.count(UINT(button.commandID)) && !isViewCommand(button.commandID))
                missing.insert(button.commandID);
    EXPECT_EQ(missing, std::set<int>{});
    EXPECT_FALSE(Desktop().GetToolbars().GetToolbars().empty());
}

// Separate Bodies, Purge History (asked first when the purge takes more with
// it) and Wrap Sheet from their menu items: each one undo step on the real
// kernel, nothing reported as not run; a purge answered No changes nothing.
TEST_F(DocumentCommandsTest, SeparatePurgeAndWrapRunAsOneUndoStepEach)
{
    m_doc->SetInteraction(nullptr);
    m_gui = nullptr;
    winsys::CQueuedAnswerProvider answers;
    winsys::ScopedAnswerProvider answering(&answers);
    CSolidraManager& hub = HubOf(m_design);
    CCommandExecutor& executor = m_design->GetExecutor();
    const auto post = [&](UINT id) {
        EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_TRUE(m_doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
    };
    const auto failures = [&] {
        return MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage);
    };
    const int failed = failures();

    // The two boxes apart, united: one part of two lumps, separated again.
    Select({L"Box1", L"Box2"});
    post(47028);
    ASSERT_EQ(hub.FindPartByName(L"Box2"), nullptr);
    Select({L"Box1"});
    const int parts = hub.GetPartCount();
    size_t steps = executor.GetUndoCount();
    post(47113);
    EXPECT_EQ(executor.GetUndoCount(), steps + 1);
    EXPECT_EQ(hub.GetPartCount(), parts + 1);
    ASSERT_TRUE(m_design->Undo());
    EXPECT_EQ(hub.GetPartCount(), parts);

    // A face coordinate system on Box1 goes with its history: the purge asks first.
    Select({L"face"});
    int cs = 0;
    ASSERT_TRUE(hub.GetOrCreateFaceCS(cs));
    Select({L"Box1"});
    const std::string stored = StoredDesign(m_design);
    steps = executor.GetUndoCount();
    answers.QueueMessageBoxAnswer(IDNO);
    post(47267);
    ASSERT_EQ(answers.GetMessageBoxesShown().size(), 1u);
    const winsys::MessageBoxRequest& question = answers.GetMessageBoxesShown()[0];
    EXPECT_EQ(question.text.rfind(L"Purge History:\n", 0), 0u) << AString(question.text).ToUtf8();
    EXPECT_NE(question.text.find(L"\nDo you want to continue?"), std::wstring::npos);
    EXPECT_EQ(question.style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(executor.GetUndoCount(), steps) << "No runs nothing";
    EXPECT_TRUE(StoredDesign(m_design) == stored);
    answers.QueueMessageBoxAnswer(IDYES);
    post(47267);
    EXPECT_EQ(executor.GetUndoCount(), steps + 1);
    EXPECT_EQ(hub.GetPart(IDOf(L"Box1"))->GetOperationList().size(), 1u) << "the history purged";
    ASSERT_TRUE(m_design->Undo());
    EXPECT_TRUE(StoredDesign(m_design) == stored);

    // A small sheet on Box1's top face, wrapped onto it.
    ASSERT_TRUE(MakeShape(m_design, L"Label", [](CGeometryManager& m, int u) {
        CRectangleParameters p(&m, u);
        p.SetValues(Mm(0.2), Mm(0.2), Mm(1), Mm(0.5), Mm(0.5), 2);
        return m.GetGeomOperationsManager()->CreateRectangle(p);
    }));
    Select({L"Box1", L"Label"});
    steps = executor.GetUndoCount();
    post(47471);
    EXPECT_EQ(executor.GetUndoCount(), steps + 1);
    EXPECT_EQ(failures(), failed) << "nothing reported as not run";
}

// An editor of non-model objects asks before each creating command while
// new objects are model ones (message 130, Yes/No/Cancel): Cancel starts
// nothing, No draws a model object and asks again, Yes makes new objects
// non-model and stops the asking. A face coordinate system needs one
// planar face: posted without one, it shows message 25 and starts nothing.
TEST_F(DocumentCommandsTest, NonModelQuestionAndFaceCSWithoutAFace)
{
    m_doc->SetInteraction(nullptr);
    m_gui = nullptr;
    winsys::CQueuedAnswerProvider answers;
    winsys::ScopedAnswerProvider answering(&answers);
    CSolidraManager& hub = HubOf(m_design);
    CSolidraGUIManager& gui = *hub.GetGUIManager();
    EditorOf(m_design).SetModelerTypeValue(1);
    ASSERT_FALSE(hub.GetNewPartsModelFlag());
    const struct {
        int answer;
        int mode;     // the drawing mode after the box command
        bool nonModel; // new objects non-model afterwards
    } rows[] = {{IDCANCEL, 0, false}, {IDNO, 1, false}, {IDYES, 1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        const size_t asked = answers.GetMessageBoxesShown().size();
        const int posted = MessageCount(7, 130);
        answers.QueueMessageBoxAnswer(row.answer);
        EXPECT_TRUE(m_doc->OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr)); // draw a box
        ASSERT_EQ(answers.GetMessageBoxesShown().size(), asked + 1);
        EXPECT_EQ(answers.GetMessageBoxesShown().back().style, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(MessageCount(7, 130), posted + 1);
        EXPECT_EQ(gui.GetDrawMode(), row.mode);
        EXPECT_EQ(hub.GetNewPartsModelFlag(), row.nonModel);
        m_doc->EndGUIOperation(true, true);
    }
    const size_t asked = answers.GetMessageBoxesShown().size();
    EXPECT_TRUE(m_doc->OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(answers.GetMessageBoxesShown().size(), asked) << "new objects are non-model now";
    EXPECT_EQ(gui.GetDrawMode(), 1);
    m_doc->EndGUIOperation(true, true);
    EditorOf(m_design).SetModelerTypeValue(0);

    for (const std::vector<AString>& selection : {std::vector<AString>{}, std::vector<AString>{L"Box1"}}) {
        Select(selection);
        const int posted = MessageCount(7, 25);
        EXPECT_TRUE(m_doc->OnCmdMsg(47031, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(MessageCount(7, 25), posted + 1);
        EXPECT_EQ(gui.GetDrawMode(), 0);
    }
    Select({L"face"});
    EXPECT_TRUE(m_doc->OnCmdMsg(47031, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(gui.GetDrawMode(), 24);
    m_doc->EndGUIOperation(true, true);
}

// Drawings chosen in the editor select their parts whole: the face marks
// go; a choice of drawings of no part changes nothing.
TEST_F(DocumentCommandsTest, ChosenDrawingsSelectTheirPartsWhole)
{
    Select({L"face"});
    CSolidraDrawing* box1 = Data().FindDrawing(IDOf(L"Box1"));
    CSolidraDrawing* plate = Data().FindDrawing(IDOf(L"Plate1"));
    ASSERT_TRUE(box1 && plate);
    ASSERT_EQ(box1->GetSelectedFaces().size(), 1u);
    CCSDrawing* global = Data().FindCSDrawing(HubOf(m_design).GetGeometryManager()->GetGlobalCoordinateSystemID());
    ASSERT_TRUE(global);

    m_doc->SelectDrawings({global});
    EXPECT_EQ(Data().m_SelectedFaces.size(), 1u) << "no part drawing: nothing changes";
    EXPECT_EQ(box1->GetSelectedFaces().size(), 1u);

    m_doc->SelectDrawings({box1, global, plate});
    EXPECT_EQ(Data().m_SelectedParts, (std::vector<int>{IDOf(L"Box1"), IDOf(L"Plate1")}));
    EXPECT_TRUE(box1->IsPartSelected() && plate->IsPartSelected());
    EXPECT_TRUE(box1->GetSelectedFaces().empty()) << "the part is chosen whole";
}
