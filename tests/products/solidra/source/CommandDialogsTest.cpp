// The dialogs that the document's commands open before they run, answered
// by the test's answer provider through their controls, on the real
// kernel: OK gives the design and the script line that the scripted
// command gives; Cancel changes nothing; a value that is not valid is
// refused with its message and the dialog stays open.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "geomkernel/EntityIDList.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/HelixParameters.h"
#include "solidra/BondwireDlg.h"
#include "solidra/BooleanDlg.h"
#include "solidra/CountDlgs.h"
#include "solidra/DuplicateCommands.h"
#include "solidra/EditEquationDlg.h"
#include "solidra/EquationCurveDlg.h"
#include "solidra/EquationSurfaceDlg.h"
#include "solidra/ProjectCommand.h"
#include "solidra/StitchDlg.h"
#include "solidra/SweepDlgs.h"
#include "solidra/HelixCommands.h"
#include "solidra/HelixDlgs.h"
#include "solidra/ImportGeometryFileDlg.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/RegionDialog.h"
#include "solidra/ValidationOptionsDlg.h"
#include "solidra/VersionDlg.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/DialogUtility.h"
#include "solidra/DistanceDlgs.h"
#include "solidra/GridSpaceDlg.h"
#include "solidra/SolidraPreferences.h"
#include "mfc/Afx.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SelectionDlgs.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraViews.h"
#include "solidra/TransformCommands.h"
#include "solidra/TransformDlgs.h"
#include "ventari/RegistryAccess.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

using winsys::Event;
using winsys::EventQueue;
using winsys::Window;

namespace {

// What the user does in a dialog: a list of steps on its controls.
using DialogStep = std::function<void(Window& dialog)>;
// Builds a step that types text into a control. The ID and the text are captured by value because
// the step runs much later, when the dialog is open, and the control is looked up at that moment
// since no window exists while a test lists its steps. The event is posted, not dispatched: it
// waits in the queue until something pumps it, so a step right behind this one still sees the old
// text unless it pumps first.
DialogStep TypeInto(int id, const std::wstring& text)
{
    return [=](Window& d) { EventQueue::Post(Event::Text(d.FindChild(id), text)); };
}
// Builds a step that puts a check box or radio button into a given state. The wanted state travels
// with the event, so ticking a box that is already ticked leaves it ticked; pass false to clear
// it.
DialogStep TickBox(int id, bool on = true)
{
    return [=](Window& d) { EventQueue::Post(Event::Check(d.FindChild(id), on ? BST_CHECKED : BST_UNCHECKED)); };
}
// Builds a step that chooses a list entry by its text. The text is turned into an index when the
// step runs, before events posted earlier have been handled, so the entry must already be in the
// list by then. For an entry that an earlier posted event adds or moves, PickItem is the one to
// use.
DialogStep ChooseItem(int id, const std::wstring& item)
{
    return [=](Window& d) {
        Window* control = d.FindChild(id);
        EventQueue::Post(Event::Select(control, control->FindItem(item)));
    };
}
// Builds a step that chooses a list entry by position. The index is used when the event is
// handled, so it counts in the list as earlier events have left it. After Box1 has been moved into
// a tool list that held Box2, index 1 there means Box2.
DialogStep PickItem(int id, int index)
{
    return [=](Window& d) { EventQueue::Post(Event::Select(d.FindChild(id), index)); };
}
// Builds a step that clicks a button. The click goes to the dialog as the command notification a
// button sends to its parent, so the same helper serves OK, Cancel, the arrow buttons and plain
// command IDs. It is posted, and so takes its turn behind the values typed before it.
DialogStep PressButton(int id)
{
    return [=](Window& d) { EventQueue::Post(Event::Command(&d, id, BN_CLICKED)); };
}
// Enter typed into the edit: what was queued before is handled first.
DialogStep EnterIn(int id)
{
    // Unlike the other steps this one pumps the queue itself, so that it can be followed by a step
    // that looks at the result. The first pump delivers the pattern typed before; without it Enter
    // would act on the old text.
    return [=](Window& d) {
        EventQueue::PumpAll();
        d.FindChild(id)->SetFocus();
        EventQueue::Post(Event::Key(&d, VK_RETURN));
        // Handles the Enter before the step returns. Without this pump a check placed behind the
        // step would read the list before the pattern had chosen anything in it.
        EventQueue::PumpAll();
    };
}
// The two endings shared by the step lists. A step keeps no state of its own, so one object can be
// copied into many lists and run many times.
const DialogStep kPressOK = PressButton(IDOK);
const DialogStep kPressCancel = PressButton(IDCANCEL);

} // namespace

// The fixture for modal command dialogs. A test first queues an answer with m_answers and then
// sends the command: the modal dialog does not return until it is closed, so nothing after the
// command line could drive it. Each queued answer serves one dialog, in the order queued. The
// fixture also holds the design, its document and a scripting object, all three replaced together
// by OpenDesign.
class CommandDialogsTest : public ShellTest {
protected:
    // Brings every test to the same start. The order counts: the shell comes up first, remembered
    // dialog values are dropped next, and the answer provider is in place before the design is
    // made and before a command can open a dialog.
    void SetUp() override
    {
        ShellTest::SetUp();
        // These dialogs remember accepted values beyond the life of a design, and so from one test
        // to the next in the same process. Without the resets the first texts a test expects would
        // depend on which tests ran before it.
        CFilletDlg::ResetRememberedForTests();
        CChamferDlg::ResetRememberedForTests();
        ResetLengthHistories();
        winsys::SetAnswerProvider(&m_answers);
        OpenDesign();
    }
    // The design "Design1" with h and w, two boxes and a sheet; Box1
    // crosses the three principal planes, Box2 none of them.
    void OpenDesign()
    {
        // Tests call this again to get a fresh design, so the old one is taken down first: the
        // scripting object is released before the design it came from is closed. The pointer is
        // set to null at once because a failed ASSERT leaves this function early, and TearDown
        // would otherwise release the object a second time. Windows, parts and IDs taken from the
        // old design must not be used after the call.
        if (m_design) {
            m_object->Release();
            m_object = nullptr;
            ASSERT_TRUE(Project().CloseDesign(m_design));
        }
        // The new design gets the same name and contents every time. That is what lets a test
        // compare the stored text of a design changed by a dialog with that of another design
        // changed by a script.
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        // An angle variable for expressions typed into angle fields. With 15 degrees, a*2 gives
        // 30, a*4 gives 60 and a*6 gives 90 degrees.
        ASSERT_TRUE(m_design->SetVariable(L"a", Value(L"15deg", Units::kDegree)));
        // Fetched anew for each design, because the document belongs to the editor of the design
        // just made. The dialog manager hangs on this document too, which is why anything
        // installed there is lost when the design is replaced.
        m_doc = EditorOf(m_design).GetSolidraDoc();
        // Box1 runs from -1 to 1 mm on each axis and Box2 from 0.5 to 2.5 mm, so they share a cube
        // of 0.5 mm a side. The subtract and imprint tests need that overlap: with boxes apart the
        // commands would have nothing to work on.
        ASSERT_TRUE(MakeBox(m_design, L"Box1", Mm(-1), Mm(-1), Mm(-1), Mm(2), Mm(2), Mm(2)));
        ASSERT_TRUE(MakeBox(m_design, L"Box2", Mm(0.5), Mm(0.5), Mm(0.5), Mm(2), Mm(2), Mm(2)));
        // A sheet on the XY plane away from the X axis, to sweep around it.
        ASSERT_TRUE(MakeShape(m_design, L"Sheet1", [](CGeometryManager& m, int u) {
            // The rectangle starts at y = 10 mm in the plane z = 0, so a sweep around the X axis
            // turns it at a distance from the axis and the result does not run through itself.
            CRectangleParameters p(&m, u);
            p.SetValues(Mm(0), Mm(10), Mm(0), Mm(3), Mm(2), 2);
            return m.GetGeomOperationsManager()->CreateRectangle(p);
        }));
        // The test owns this reference and has to release it, here before a change of design and
        // otherwise in TearDown. Scripted replays go through this object.
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    // Takes things down in the reverse order: the scripting object goes while its design still
    // exists, and the base class closes the shell last. The check for null covers a SetUp that
    // failed before the object was made.
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        // The values are dropped here as well as in SetUp, so that tests of other fixtures in the
        // same process do not meet lengths or radii typed by this one.
        CFilletDlg::ResetRememberedForTests();
        CChamferDlg::ResetRememberedForTests();
        ResetLengthHistories();
        ShellTest::TearDown();
    }

    // Groups the dialogs whose lists of accepted lengths, tolerances or expressions outlive a
    // design. SetUp and TearDown both call it, while OpenDesign does not: several tests open a
    // second design to show that the lists are still there. A new dialog with such a list belongs
    // in here.
    static void ResetLengthHistories()
    {
        CSheetThickenDlg::ResetRememberedForTests();
        CSweepFacesAlongNormalDlg::ResetRememberedForTests();
        CStitchDlg::ResetRememberedForTests();
        CEquationSurfaceDlg::ResetRememberedForTests();
    }
    // These accessors go through m_design at each call and keep nothing, so they stay right after
    // OpenDesign has replaced the design. A reference stored from them would not.
    CSolidraDataManager& Data() { return *HubOf(m_design).GetDataManager(); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    // The part must exist in the current design, as the result of the search is used without a
    // check. IDs are looked up again for each design instead of being carried over.
    int IDOf(const AString& name) { return HubOf(m_design).FindPartByName(name)->GetID(); }
    // Selects parts by name; "edge" is the first edge of Box1.
    void Select(const std::vector<AString>& names)
    {
        // The old selection is cleared first, so the names given are the whole selection
        // afterwards and an empty list selects nothing. All entities are gathered into one list
        // and selected in one call, which lets a test mix a body with an edge.
        Data().ClearSelection();
        CEntityIDList list;
        for (const AString& name : names) {
            // The words "edge" and "face" are taken here, so a part with one of these names could
            // not be selected. Both stand for the first such entity of Box1 in the order the body
            // lists them, which gives the dialog run and the scripted run the same entity in equal
            // designs.
            if (name == L"edge") {
                std::vector<EdgeHandle> edges;
                HubOf(m_design).GetBody(nullptr, IDOf(L"Box1"))->GetEdgeHandles(edges);
                list.AddEdge(int(edges.at(0)->GetID()));
            } else if (name == L"face") {
                std::vector<FaceHandle> faces;
                HubOf(m_design).GetBody(nullptr, IDOf(L"Box1"))->GetFaceHandles(faces);
                list.AddFace(int(faces.at(0)->GetID()));
            } else {
                list.AddBody(IDOf(name));
            }
        }
        Data().SelectEntities(list, true, true, true, false);
    }
    // Returns a copy of the selection at this moment. Tests keep one from before a dialog and
    // compare it with one taken afterwards.
    CEntityIDList Selection()
    {
        CEntityIDList list;
        Data().GetSelection(list);
        return list;
    }
    // The counts are compared as well as the contents, so a list that has gained or lost an entry
    // is unequal whatever IsEqual makes of lists of different length.
    static bool SameIDs(const CEntityIDList& a, const CEntityIDList& b)
    {
        return a.GetCount() == b.GetCount() && a.IsEqual(b);
    }
    // Runs the command with the user's steps queued for its dialog.
    void RunWith(UINT command, const std::vector<DialogStep>& steps)
    {
        // The steps are copied into the answer because the provider keeps it and calls it later,
        // from inside the open dialog. All the steps run in one go: those that post only fill the
        // queue, and the dialog works through it afterwards. A step that looks at a control
        // directly therefore sees the dialog as it opened, unless something before it pumped or
        // dispatched.
        m_answers.QueueDialogAnswer([steps](Window& dialog) {
            for (const DialogStep& s : steps)
                s(dialog);
        });
        // The answer has to be queued before this line, since the call returns only when the
        // dialog has closed. True means that the command was routed to a handler and says nothing
        // about the outcome: a cancelled dialog gives true as well, so tests check the undo count
        // or the stored design for that.
        EXPECT_TRUE(m_doc->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command;
    }
    // The provider gathers message boxes over the whole test, so these are the texts since its
    // start and not those of the last dialog. Tests that expect boxes take the count beforehand;
    // comparing with an empty list makes a failure print the unexpected texts.
    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const winsys::MessageBoxRequest& box : m_answers.GetMessageBoxesShown())
            texts.push_back(box.text);
        return texts;
    }

    // The provider is registered by its address, so it has to be a member that lives as long as
    // the test and not a local of SetUp.
    winsys::CQueuedAnswerProvider m_answers;
    CDesign* m_design = nullptr;
    CSolidraDoc* m_doc = nullptr;
    IDispatch* m_object = nullptr;
};

// One row per dialog: the values typed into its controls and OK make one
// undo step; undone and replayed from its recorded arguments through the
// scripting object, the command gives the same stored design and the same
// script line.
TEST_F(CommandDialogsTest, ADialogsOKGivesWhatItsScriptedCommandGives)
{
    // The selection and the steps go in and the script method's name is expected out. The check
    // runs on the dialog's result before it is undone; null means that the general comparison with
    // the script is enough for the row.
    struct Row {
        const char* dialog;
        UINT command;
        std::vector<AString> selection;
        std::vector<DialogStep> steps;
        const wchar_t* method;
        std::function<void(CSolidraManager&)> check;
    };
    // Each row starts from a fresh design with three parts, which is what the counts in the checks
    // rest on. Splitting Box1 and keeping both halves gives 4, keeping the positive half gives 3
    // again, and a section, a surface or a swept face adds one part, giving 4.
    const std::vector<Row> rows = {
        {"subtract, tools cloned", 47027, {L"Box1", L"Box2"}, {TickBox(IDC_CLONE_TOOLS), kPressOK}, L"Subtract",
         [](CSolidraManager& hub) { EXPECT_TRUE(hub.FindPartByName(L"Box2")) << "the tool was kept"; }},
        {"subtract, blank and tool swapped", 47027, {L"Box1", L"Box2"},
         {PickItem(IDC_BLANK_LIST, 0), PressButton(IDC_BLANK_TO_TOOL), PickItem(IDC_TOOL_LIST, 1),
          PressButton(IDC_TOOL_TO_BLANK), kPressOK},
         L"Subtract",
         [](CSolidraManager& hub) {
             // The two lists start as Box1 to cut and Box2 as tool. Box1 moves to the tools, where
             // index 1 then means Box2, and Box2 moves back the other way. The roles are now
             // swapped, so Box2 is what remains and Box1 is used up.
             EXPECT_TRUE(hub.FindPartByName(L"Box2"));
             EXPECT_FALSE(hub.FindPartByName(L"Box1")) << "Box1 was the tool";
         }},
        {"imprint",
         47473,
         {L"Box1", L"Box2"},
         {[](Window& d) { EXPECT_EQ(d.GetText(), L"Imprint"); }, kPressOK},
         L"Imprint",
         nullptr},
        {"split on XZ, both sides, crossing objects", 47026, {L"Box1", L"Box2"},
         {TickBox(IDC_PLANE_XZ), TickBox(IDC_SIDE_BOTH), TickBox(IDC_SPLIT_CROSSING), kPressOK}, L"Split",
         [](CSolidraManager& hub) { EXPECT_EQ(hub.GetPartCount(), 4) << "Box1 in two, Box2 left whole"; }},
        {"split on XY, positive side", 47026, {L"Box1"}, {TickBox(IDC_PLANE_XY), kPressOK}, L"Split",
         [](CSolidraManager& hub) { EXPECT_EQ(hub.GetPartCount(), 3); }},
        {"section on YZ", 47112, {L"Box1"}, {TickBox(IDC_PLANE_YZ), kPressOK}, L"Section",
         [](CSolidraManager& hub) { EXPECT_EQ(hub.GetPartCount(), 4); }},
        {"fillet by a variable's expression", 47375, {L"edge"}, {TypeInto(IDC_RADIUS_EDIT, L"h/10"), kPressOK},
         L"Fillet",
         nullptr},
        {"fillet in the chosen unit", 47375, {L"edge"},
         {TypeInto(IDC_RADIUS_EDIT, L"8"), ChooseItem(IDC_LENGTH_UNITS, L"mil"), TypeInto(IDC_SETBACK_EDIT, L"0"),
          kPressOK},
         L"Fillet", nullptr},
        {"chamfer", 47377, {L"edge"}, {TypeInto(IDC_CHAMFER_EDIT, L"0.25mm"), kPressOK}, L"Chamfer", nullptr},
        {"offset by a variable's expression", 47022, {L"Box1"}, {TypeInto(IDC_DISTANCE_EDIT, L"h/10"), kPressOK},
         L"OffsetFaces", nullptr},
        {"face moved along its normal", 47110, {L"face"}, {TypeInto(IDC_DISTANCE_EDIT, L"0.5mm"), kPressOK},
         L"MoveFaces", nullptr},
        {"sheet swept around X with a draft",
         47115,
         {L"Sheet1"},
         {TickBox(IDC_SWEEP_AXIS_X), TypeInto(IDC_SWEEP_ANGLE, L"a*6"), TypeInto(IDC_DRAFT_ANGLE, L"0"),
          PickItem(IDC_DRAFT_TYPE, 0), TypeInto(IDC_SWEEP_SEGMENTS, L"4"), kPressOK},
         L"SweepAroundAxis",
         nullptr},
        {"region padded per direction, one side in mils", 47378, {},
         {TickBox(IDC_REGION_EACH), TypeInto(IDC_REGION_VALUE + 0, L"20"), PickItem(IDC_REGION_TYPE + 1, 1),
          TypeInto(IDC_REGION_VALUE + 1, L"8"), ChooseItem(IDC_REGION_UNITS + 1, L"mil"), kPressOK},
         L"CreateRegion",
         [](CSolidraManager& hub) { EXPECT_NE(hub.GetRegionPartID(), id::invalidID); }},
        {"region padded alike by a variable", 47378, {},
         {TickBox(IDC_REGION_ALL), PickItem(IDC_REGION_TYPE, 1), TypeInto(IDC_REGION_VALUE, L"h"), kPressOK},
         L"CreateRegion", nullptr},
        {"validation settings, basic, unclassified objects ignored", 47450, {},
         {ChooseItem(IDC_CHECK_LEVEL, L"Basic"), TickBox(IDC_IGNORE_UNCLASSIFIED), kPressOK},
         L"SetModelValidationSettings", nullptr},
        {"model units, rescaled", 47092, {}, {ChooseItem(IDC_UNITS_COMBO, L"in"), TickBox(IDC_RESCALE), kPressOK},
         L"SetModelUnits", [](CSolidraManager& hub) { EXPECT_EQ(hub.GetModelLengthUnits(), Units::kInch); }},
        {"equation surface over variables with units", 47054, {},
         {TypeInto(IDC_EQ_X, L"_u"), TypeInto(IDC_EQ_Y, L"2*h*_v"), TypeInto(IDC_EQ_Z, L"w"),
          TypeInto(IDC_EQ_U_END, L"2"), TypeInto(IDC_EQ_V_START, L"-1"), kPressOK},
         L"CreateEquationSurface",
         [](CSolidraManager& hub) { EXPECT_EQ(hub.GetPartCount(), 4) << "one surface more"; }},
        {"sheet thickened on both sides by a variable", 47391, {L"Sheet1"},
         {TypeInto(IDC_SWEEP_LENGTH, L"h/10"), TickBox(IDC_THICKEN_BOTH_SIDES), kPressOK}, L"ThickenSheet", nullptr},
        {"sheet thickened in the chosen unit", 47391, {L"Sheet1"},
         {TypeInto(IDC_SWEEP_LENGTH, L"8"), ChooseItem(IDC_THICKEN_UNITS, L"mil"), kPressOK}, L"ThickenSheet",
         nullptr},
        {"face swept along its normal", 47392, {L"face"},
         {TypeInto(IDC_SWEEP_LENGTH, L"0.5"), ChooseItem(IDC_LENGTH_UNITS, L"mm"), kPressOK}, L"SweepFacesAlongNormal",
         [](CSolidraManager& hub) { EXPECT_EQ(hub.GetPartCount(), 4) << "a new part"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        Select(row.selection);
        // Taken after the selection and before the command, to be compared with the state after
        // Undo. The undo count is read at the same point, so the row can demand exactly one new
        // step.
        const std::string before = StoredDesign(m_design);
        const size_t steps = Executor().GetUndoCount();
        RunWith(row.command, row.steps);
        // The list covers the whole test, so a box shown in an earlier row would be reported again
        // in each later one. The first row that fails is the one to look at.
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{});
        // ASSERT and not EXPECT: if no command ran, the last script line and the last command read
        // below would belong to something else, or not exist.
        ASSERT_EQ(Executor().GetUndoCount(), steps + 1) << "one undo step";
        const AString line = Executor().GetScriptLines().back();
        // A find result of 0 means that the line begins with the method call; the same name
        // further inside the line would not pass.
        EXPECT_EQ(line.find(L"oEditor." + AString(row.method) + L"("), 0u) << line.ToUtf8();
        if (row.check)
            row.check(HubOf(m_design));
        // The result and the arguments are read while the command is still in effect. The
        // arguments are those the command itself reports for its script line, so the replay below
        // tests that this record is complete: a value the dialog passed on but did not record
        // would make the two designs differ.
        const std::string byDialog = StoredDesign(m_design);
        std::vector<ScriptArgInfo> arguments;
        Executor().GetLastCommand()->GetScriptArguments(arguments);
        ASSERT_TRUE(Executor().Undo());
        // The geometry core keeps a region's identity after the region goes,
        // so that a region made again gets its IDs back.
        if (row.command != 47378) {
            ASSERT_TRUE(StoredDesign(m_design) == before) << "undone";
        } else {
            EXPECT_EQ(HubOf(m_design).GetRegionPartID(), id::invalidID) << "undone";
        }

        // The same design anew, the command run by the script.
        OpenDesign();
        // The selection is made again because the new design begins without one. Both runs thus
        // start from equal designs with equal selections, and a difference in the result can come
        // only from how the command was given.
        Select(row.selection);
        std::vector<VARIANT> variants;
        for (const ScriptArgInfo& a : arguments)
            variants.push_back(ScriptArgToVariant(a));
        // The argument list is moved into the call and must not be used afterwards. The row's
        // method name picks the function on the scripting object, the same name that was expected
        // at the start of the recorded line.
        scripttest::CallResult r = scripttest::Call(m_object, row.method, std::move(variants));
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        // The two stored texts are compared inside EXPECT_TRUE, so a failure prints the message
        // and not two whole designs.
        EXPECT_TRUE(StoredDesign(m_design) == byDialog) << "the scripted command stores the same design";
        // Besides the geometry, the text matters: an expression such as h/10 has to be recorded as
        // typed, not as the number it comes to, for the two lines to be equal.
        EXPECT_EQ(Executor().GetScriptLines().back(), line) << "and records the same line";
        // Leaves the next row a design without this row's parts. The part counts and the first
        // edge of Box1 would otherwise depend on the order of the rows.
        OpenDesign();
    }
}

// The subtract dialog's lists take several parts: a name pattern chooses
// every match on Enter (without pressing OK), and the arrows move all the
// parts chosen.
TEST_F(CommandDialogsTest, BooleanPatternsChooseSeveralPartsAndTheArrowsMoveThemAll)
{
    // Box3 is a cube of 1 mm a side at the origin and lies wholly inside Box1, so cutting it out
    // removes exactly 1 cubic millimetre. Its overlap with Box2 is the cube from 0.5 to 1 mm.
    ASSERT_TRUE(MakeBox(m_design, L"Box3", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    Select({L"Box1", L"Box2", L"Box3"});
    // Read before the command, since the cut replaces Box1's body. With sides of 2 mm the volume
    // is 8.
    const double box1 = HubOf(m_design).FindPartByName(L"Box1")->GetCurrentBody()->GetVolume();
    // The first selected part is the one to cut and the other two are tools. The pattern Box* then
    // matches both tools, one click moves them over, and the list on the other side holds all
    // three. From there the pattern *3 picks Box3 alone and sends it back, so the final cut is
    // Box1 and Box2 less Box3.
    RunWith(47027, {TypeInto(IDC_TOOL_PATTERN, L"Box*"), EnterIn(IDC_TOOL_PATTERN),
                    [](Window& d) {
                        // Looking directly is right here because EnterIn has pumped the queue.
                        // Index 0 and 1 are all the entries of the tool list at this point.
                        const Window* tools = d.FindChild(IDC_TOOL_LIST);
                        EXPECT_EQ(tools->GetSelectedItems(), (std::vector<int>{0, 1})) << "Box2 and Box3";
                        EXPECT_TRUE(d.IsVisible()) << "Enter in a pattern does not press OK";
                    },
                    PressButton(IDC_TOOL_TO_BLANK), TypeInto(IDC_BLANK_PATTERN, L"Nothing*"),
                    EnterIn(IDC_BLANK_PATTERN), TypeInto(IDC_BLANK_PATTERN, L"*3"), EnterIn(IDC_BLANK_PATTERN),
                    [](Window& d) {
                        // The second EnterIn pumped the arrow click as well, so all three parts
                        // have arrived. The pattern Nothing* matched no part and must not leave a
                        // choice behind; after *3 the one index chosen is 2, which is Box3.
                        EXPECT_EQ(d.FindChild(IDC_BLANK_LIST)->GetItems().size(), 3u);
                        EXPECT_EQ(d.FindChild(IDC_BLANK_LIST)->GetSelectedItems(), std::vector<int>{2});
                    },
                    PressButton(IDC_BLANK_TO_TOOL), kPressOK});
    // Box1 and Box2 less Box3.
    EXPECT_FALSE(HubOf(m_design).FindPartByName(L"Box3"));
    // ASSERT guards the use of the parts. Box2 must still exist: it was moved to the parts to cut
    // and so is no longer a tool that the command uses up.
    ASSERT_TRUE(HubOf(m_design).FindPartByName(L"Box2"));
    // 8 less 1 gives 7. The tolerance allows for the rounding of the kernel's volume calculation.
    EXPECT_NEAR(HubOf(m_design).FindPartByName(L"Box1")->GetCurrentBody()->GetVolume(), box1 - 1, 1e-6);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_EQ(line.find(L"oEditor.Subtract("), 0u) << line.ToUtf8();
}

// OK is the subtract dialog's default button except while a pattern edit is
// in use: the focus in either edit or a change of its text takes the default
// away, the focus moving between the two edits keeps it away, and the focus
// leaving them for the lists gives it back, when Enter presses OK.
TEST_F(CommandDialogsTest, BooleanOKIsTheDefaultButtonUnlessAPatternEditIsInUse)
{
    Select({L"Box1", L"Box2"});
    // The focus change is dispatched and not posted, so the dialog has reacted before the next
    // step runs. The ID is captured by value because the step outlives this call.
    const auto focusOn = [](int id) {
        return DialogStep([id](Window& d) { EventQueue::Dispatch(Event::Focus(d.FindChild(id))); });
    };
    std::vector<bool> defaults;
    // Pumps before reading, because a pattern typed by TypeInto is still waiting in the queue. The
    // button style bit is what decides whether Enter presses OK, so the test reads it directly
    // from the OK button and notes one value per look.
    const DialogStep look = [&defaults](Window& d) {
        EventQueue::PumpAll();
        defaults.push_back((d.FindChild(IDOK)->GetStyle() & BS_DEFPUSHBUTTON) != 0);
    };
    // The key goes to the dialog itself and is handled at once, so the following step can tell
    // whether the dialog survived it.
    const DialogStep enter = [](Window& d) {
        EventQueue::Dispatch(Event::Key(&d, VK_RETURN));
    };
    // A pattern typed while the focus is on a list: Enter there presses nothing.
    bool stayedOpen = false;
    // The first look comes before anything was touched and finds OK as the default. The second
    // comes after the text change has been pumped and finds it gone, although the focus never
    // entered the edit. Enter then leaves the dialog open, and Cancel closes it.
    RunWith(47027, {look, focusOn(IDC_BLANK_LIST), TypeInto(IDC_TOOL_PATTERN, L"Box*"), look, enter,
                    [&stayedOpen](Window& d) { stayedOpen = d.IsVisible(); }, kPressCancel});
    EXPECT_EQ(defaults, (std::vector<bool>{true, false}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(HubOf(m_design).FindPartByName(L"Box2")) << "nothing ran";

    // The notes of the first dialog are dropped, and the parts are selected again for the second
    // one, whose expected list is counted from zero.
    defaults.clear();
    Select({L"Box1", L"Box2"});
    // The focus goes to one pattern edit, then to the other, then to a list, with a look after
    // each. The last step needs no kPressOK: if the default button had not come back, Enter would
    // do nothing and Box2 would still exist below.
    RunWith(47027, {focusOn(IDC_TOOL_PATTERN), look, focusOn(IDC_BLANK_PATTERN), look, focusOn(IDC_TOOL_LIST), look,
                    enter});
    EXPECT_EQ(defaults, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(HubOf(m_design).FindPartByName(L"Box2")) << "Enter pressed OK: Box1 less Box2";
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.Subtract("), 0u);
}

// Cancel, pressed after changing every control, runs nothing: no undo step,
// the same design, and the selection the subtract dialog's previews changed
// comes back.
TEST_F(CommandDialogsTest, CancelChangesNothing)
{
    // Each row pairs a command with changes to its controls and a final Cancel. The changes
    // matter: cancelling an untouched dialog would not show that a preview, a typed value or a
    // ticked default is taken back. The last row has no steps, so nothing presses a button at all.
    const std::vector<std::pair<UINT, std::vector<DialogStep>>> rows = {
        {47027, {PickItem(IDC_BLANK_LIST, 0), PressButton(IDC_BLANK_TO_TOOL), TickBox(IDC_CLONE_TOOLS), kPressCancel}},
        {47026, {TickBox(IDC_PLANE_XZ), TickBox(IDC_SIDE_NEGATIVE), kPressCancel}},
        {47112, {TickBox(IDC_PLANE_XZ), kPressCancel}},
        {47375, {TypeInto(IDC_RADIUS_EDIT, L"0.1mm"), kPressCancel}},
        {47377, {TypeInto(IDC_CHAMFER_EDIT, L"0.1mm"), kPressCancel}},
        {47092, {ChooseItem(IDC_UNITS_COMBO, L"in"), TickBox(IDC_RESCALE), kPressCancel}},
        {47115, {TickBox(IDC_SWEEP_AXIS_Y), TypeInto(IDC_SWEEP_ANGLE, L"45deg"), kPressCancel}},
        {47116, {TypeInto(IDC_TWIST_ANGLE, L"5deg"), PickItem(IDC_DRAFT_TYPE, 2), kPressCancel}},
        {47378, {TickBox(IDC_REGION_EACH), TypeInto(IDC_REGION_VALUE, L"3"), TickBox(IDC_REGION_SAVE_DEFAULT),
                 kPressCancel}},
        {47450, {ChooseItem(IDC_CHECK_LEVEL, L"Warning Only"), kPressCancel}},
        {47054, {TypeInto(IDC_EQ_X, L"_u"), TypeInto(IDC_EQ_Y, L"_v"), TypeInto(IDC_EQ_Z, L"0"), kPressCancel}},
        {47391, {TypeInto(IDC_SWEEP_LENGTH, L"2mm"), TickBox(IDC_THICKEN_BOTH_SIDES), kPressCancel}},
        {47392, {TypeInto(IDC_SWEEP_LENGTH, L"2mm"), kPressCancel}},
        {47457, {TypeInto(IDC_STITCH_TOLERANCE, L"0.5"), kPressCancel}},
        {47027, {}}, // nobody answers: the cancel road
    };
    // The paddings are preferences of the program and not of the design, so comparing stored
    // designs would not notice a change. The region row ticks the box that saves them and then
    // cancels.
    const CSolidraPreferences::Padding padding = CSolidraPreferences::GetInstance().GetPadding();
    for (const auto& [command, steps] : rows) {
        SCOPED_TRACE(command);
        // The fillet and chamfer commands work on an edge, the others get two boxes. The selection
        // is also part of what is tested, as each row compares it afterwards.
        Select(command == 47375 || command == 47377 ? std::vector<AString>{L"edge"}
                                                    : std::vector<AString>{L"Box1", L"Box2"});
        // The selection, the stored design and the undo count are taken together right before the
        // dialog and compared right after it. No row undoes anything, so a command that slipped
        // through would also show in the rows that follow.
        const CEntityIDList selection = Selection();
        const std::string before = StoredDesign(m_design);
        const size_t undo = Executor().GetUndoCount();
        RunWith(command, steps);
        EXPECT_EQ(Executor().GetUndoCount(), undo);
        EXPECT_TRUE(StoredDesign(m_design) == before);
        EXPECT_TRUE(SameIDs(Selection(), selection)) << "the selection before the dialog";
    }
    EXPECT_TRUE(CSolidraPreferences::GetInstance().GetPadding() == padding) << "no default saved";
    // The fillet and chamfer dialogs still start from their first values.
    m_answers.QueueDialogAnswer([](Window& dialog) {
        // The radius 0.1mm was typed above and cancelled, so the dialog must still show what it
        // showed after the reset in SetUp. This answer presses nothing; the dialog then closes as
        // if cancelled.
        EXPECT_EQ(dialog.FindChild(IDC_RADIUS_EDIT)->GetText(), L"1");
        EXPECT_EQ(dialog.FindChild(IDC_SETBACK_EDIT)->GetText(), L"0");
        const Window* units = dialog.FindChild(IDC_LENGTH_UNITS);
        // The choice is an index into the items. With nothing chosen, a negative index turned into
        // an unsigned number makes at() throw instead of reading outside the list.
        EXPECT_EQ(units->GetItems().at(size_t(units->GetSelection())), L"mm");
    });
    Select({L"edge"});
    EXPECT_TRUE(m_doc->OnCmdMsg(47375, CN_COMMAND, nullptr, nullptr));
}

// A value that is not valid is refused with its message and the dialog
// stays open: the value typed next is the one taken.
TEST_F(CommandDialogsTest, InvalidInputIsRefusedAndTheDialogStaysOpen)
{
    // A row is one dialog session. The refused steps and the accepted steps are joined into a
    // single queue, so the accepted ones can take effect only if the dialog survived every
    // refusal. An empty message stands for a box whose wording is not compared.
    struct Row {
        UINT command;
        std::vector<AString> selection;
        std::vector<DialogStep> refused;
        std::vector<std::wstring> messages; // the boxes shown at the refused OKs
        std::vector<DialogStep> accepted;
    };
    // The number of messages is not the number of refused clicks. In the sweep row the first OK
    // meets a length in the angle field and an unfinished expression in the draft field and shows
    // two boxes; the second OK meets -1 segments and shows the third. In the last row four clicks
    // meet an empty X, 2*(_u, _t and 1mm+ in turn, one box each.
    const std::vector<Row> rows = {
        {47375, {L"edge"}, {TypeInto(IDC_RADIUS_EDIT, L"30deg"), kPressOK}, {CDialogUtility::kInvalidLengthUnits},
         {TypeInto(IDC_RADIUS_EDIT, L"0.2mm"), kPressOK}},
        {47375, {L"edge"},
         {TypeInto(IDC_RADIUS_EDIT, L"0.2mm"), TypeInto(IDC_SETBACK_EDIT, L"nosuchvariable"), kPressOK},
         {L""}, {TypeInto(IDC_SETBACK_EDIT, L"0mm"), kPressOK}},
        {47377, {L"edge"}, {TypeInto(IDC_CHAMFER_EDIT, L"2*(h"), kPressOK}, {L""},
         {TypeInto(IDC_CHAMFER_EDIT, L"w"), kPressOK}},
        {47115,
         {L"Sheet1"},
         {TypeInto(IDC_SWEEP_ANGLE, L"1mm"), TypeInto(IDC_DRAFT_ANGLE, L"x+"), kPressOK},
         {CDialogUtility::kInvalidAngleUnits, L"", L"Please enter an integer between 0 and 65535."},
         {TypeInto(IDC_SWEEP_ANGLE, L"90"), TypeInto(IDC_DRAFT_ANGLE, L"0"), TypeInto(IDC_SWEEP_SEGMENTS, L"-1"),
          kPressOK, TypeInto(IDC_SWEEP_SEGMENTS, L"3"), kPressOK}},
        {47027, {L"Box1", L"Box2"}, {PickItem(IDC_TOOL_LIST, 0), PressButton(IDC_TOOL_TO_BLANK), kPressOK},
         {CBooleanDlg::kNoToolMessage}, {PickItem(IDC_BLANK_LIST, 1), PressButton(IDC_BLANK_TO_TOOL), kPressOK}},
        {47027, {L"Box1", L"Box2"}, {PickItem(IDC_BLANK_LIST, 0), PressButton(IDC_BLANK_TO_TOOL), kPressOK},
         {CBooleanDlg::kNoBlankMessage}, {PickItem(IDC_TOOL_LIST, 0), PressButton(IDC_TOOL_TO_BLANK), kPressOK}},
        {47391, {L"Sheet1"}, {TypeInto(IDC_SWEEP_LENGTH, L"30deg"), kPressOK, TypeInto(IDC_SWEEP_LENGTH, L"h-3mm"),
                              kPressOK},
         {CDialogUtility::kInvalidLengthUnits, L""}, {TypeInto(IDC_SWEEP_LENGTH, L"h/3"), kPressOK}},
        {47392, {L"face"}, {TypeInto(IDC_SWEEP_LENGTH, L"0"), kPressOK}, {L""},
         {TypeInto(IDC_SWEEP_LENGTH, L"0.5"), kPressOK}},
        // Each expression field in turn: empty, not readable, of a curve's parameter.
        {47054, {},
         {TypeInto(IDC_EQ_Y, L"2*h*_v"), TypeInto(IDC_EQ_Z, L"w"), kPressOK, TypeInto(IDC_EQ_X, L"2*(_u"), kPressOK,
          TypeInto(IDC_EQ_X, L"_t"), kPressOK, TypeInto(IDC_EQ_X, L"_u"), TypeInto(IDC_EQ_U_END, L"1mm+"),
          kPressOK},
         {L"", L"", L"", L""}, {TypeInto(IDC_EQ_U_END, L"2"), TypeInto(IDC_EQ_V_START, L"-1"), kPressOK}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Select(row.selection);
        // The provider's list grows through the whole test, so the row remembers where its own
        // boxes begin.
        const size_t boxes = m_answers.GetMessageBoxesShown().size();
        const size_t undo = Executor().GetUndoCount();
        // The steps after the refused OK reach the dialog only while it is open.
        std::vector<DialogStep> steps = row.refused;
        // The order is refused first, accepted second, in one list. Two separate runs would open
        // two dialogs and could not show that the first one stayed open.
        steps.insert(steps.end(), row.accepted.begin(), row.accepted.end());
        RunWith(row.command, steps);
        const auto& shown = m_answers.GetMessageBoxesShown();
        // ASSERT protects the loop below, which indexes the boxes from the remembered start. A
        // refusal without a box, or an extra box, stops the test here.
        ASSERT_EQ(shown.size(), boxes + row.messages.size());
        for (size_t i = 0; i < row.messages.size(); ++i) {
            if (!row.messages[i].empty()) {
                EXPECT_EQ(shown[boxes + i].text, row.messages[i]);
            }
            // The style is checked for every box, also where the text is not: a single OK button
            // with the warning icon.
            EXPECT_EQ(shown[boxes + i].style, UINT(MB_OK | MB_ICONWARNING));
        }
        // Exactly one more step means that the refused clicks ran nothing and the last one did.
        ASSERT_EQ(Executor().GetUndoCount(), undo + 1) << "the value typed after the refusal runs the command";
        // The rows share one design, unlike those of the scripted comparison, so each takes its
        // result back. The edge, face or sheet the next row selects is then there as before.
        ASSERT_TRUE(Executor().Undo());
    }
}

// The fillet and chamfer dialogs start from the values last accepted, as
// they were typed; a refused OK does not change them.
TEST_F(CommandDialogsTest, FilletAndChamferRememberTheirLastAcceptedValues)
{
    // A fillet is made with values that differ from the first ones in both fields, so that the
    // last dialog can tell remembered values from defaults.
    Select({L"edge"});
    RunWith(47375, {TypeInto(IDC_RADIUS_EDIT, L"h/10"), TypeInto(IDC_SETBACK_EDIT, L"0.5mm"), kPressOK});
    // Undo gives the edge back for the next fillet. It takes back the geometry but not what the
    // dialog remembers, which the last two checks rely on.
    ASSERT_TRUE(Executor().Undo());
    // A lone minus sign cannot be read as a length, so OK is refused, and Cancel closes the
    // dialog. Neither may put the sign in the place of h/10.
    RunWith(47375, {TypeInto(IDC_RADIUS_EDIT, L"-"), kPressOK, kPressCancel});
    std::wstring radius, setback;
    // The texts are copied out from inside the dialog, as its window is gone by the time the
    // command returns. The references are sound because the answer runs during the call below.
    m_answers.QueueDialogAnswer([&](Window& dialog) {
        radius = dialog.FindChild(IDC_RADIUS_EDIT)->GetText();
        setback = dialog.FindChild(IDC_SETBACK_EDIT)->GetText();
    });
    EXPECT_TRUE(m_doc->OnCmdMsg(47375, CN_COMMAND, nullptr, nullptr));
    // An expression comes back letter for letter. The setback was typed as 0.5mm and comes back as
    // 0.5, because the dialog shows the unit in its own list beside the field.
    EXPECT_EQ(radius, L"h/10");
    EXPECT_EQ(setback, L"0.5");
}

// ---- the modeless command dialogs ----

namespace {
// A copy of a record of the class.
template <class Data>
std::unique_ptr<Data> CopyOf(const Data& data)
{
    // Clone copies the record with its real class, whatever type the reference has. Ownership
    // moves from the base pointer to the typed one, so Data has to be the record's class or one of
    // its bases; otherwise the result is null. The bond wire uses this: it asks for the base class
    // CPrimitiveData and still gets a whole wire record.
    std::unique_ptr<CGeometryData> copy = data.Clone();
    return std::unique_ptr<Data>(dynamic_cast<Data*>(copy.release()));
}

// Stands for the GUI operation of the views: keeps what each hand-over
// asked and, on finish, commits the command as the operation would, with
// what the operation takes from the view (a line, an axis, pads) fixed.
struct OperationStandIn {
    // Every hand-over is noted here, also one that is refused, so tests can compare the exact
    // sequence. A preview is (false, false), the check at OK is (false, true) and the finish is
    // (true, false); the equation curve sends (true, true) as its single call. Tests clear the
    // list before the action they want to look at.
    std::vector<std::pair<bool, bool>> calls; // (finish, flag)
    // Set to false, it makes every hand-over fail, which stands for an operation that does not
    // take the values. The note in calls is made all the same. A test that sets it has to set it
    // back for its later steps.
    bool accept = true;
    bool Receive(CSolidraManager& hub, const CGeometryData& data, bool finish, bool flag)
    {
        // Noted before the early return, so a refused call leaves its trace too. Past the next
        // line only accepted finishing calls remain: previews and checks are answered without
        // touching the design.
        calls.emplace_back(finish, flag);
        if (!accept || !finish)
            return accept;
        // The record's real type picks the command, and the first type that fits wins. Records
        // that need nothing from the view go to their command unchanged; the others are copied
        // first, because the record belongs to the dialog and is const here. The result tells the
        // dialog whether the command ran.
        if (const auto* rotate = dynamic_cast<const CRotateData*>(&data))
            return hub.RunCommand(new CRotateCmdEd(*rotate, &hub));
        if (const auto* scale = dynamic_cast<const CScaleData*>(&data))
            return hub.RunCommand(new CScaleCmdEd(*scale, &hub));
        if (const auto* line = dynamic_cast<const CDupLineData*>(&data)) {
            auto copy = CopyOf(*line);
            // A duplicate along a line takes its direction and step from a line drawn in the view.
            // Here it is 3 mm along X, fixed so that the recorded script line is the same on each
            // run.
            copy->SetVector(ShellTest::Mm(3), ShellTest::Mm(0), ShellTest::Mm(0));
            return hub.RunCommand(new CDupLineCmdEd(*copy, &hub));
        }
        if (const auto* axis = dynamic_cast<const CDupAxisData*>(&data))
            return hub.RunCommand(new CDupAxisCmdEd(*axis, &hub));
        if (const auto* helix = dynamic_cast<const CHelixData*>(&data)) {
            auto copy = CopyOf(*helix);
            // The axis direction is what the user would draw in the view: 5 mm along Z. Pitch,
            // turns and hand stay as the dialog gave them.
            copy->SetZStartDir(ShellTest::Mm(5));
            return hub.RunCommand(new CHelixCmdEd(*copy, &hub));
        }
        if (const auto* wire = dynamic_cast<const CBondwireData*>(&data)) {
            auto copy = CopyOf<CPrimitiveData>(*wire);
            // A reference into the copy, so the assignments below change the copy that is passed
            // to the command. If the parameters were of another class, the cast to a reference
            // would throw instead of giving null.
            auto& p = dynamic_cast<CBondwireParameters&>(*copy->GetParameters());
            // The wire starts at the origin and runs along X over a distance of 2 mm. These are
            // the values picked in the view; type, facets, heights and angles are left as the
            // dialog set them.
            p.xPadPos = ShellTest::Mm(0);
            p.yPadPos = ShellTest::Mm(0);
            p.zPadPos = ShellTest::Mm(0);
            p.xDir = ShellTest::Mm(1);
            p.yDir = ShellTest::Mm(0);
            p.zDir = ShellTest::Mm(0);
            p.distance = ShellTest::Mm(2);
            return hub.RunCommand(new CBondwireCmdEd(*copy, &hub));
        }
        if (const auto* curve = dynamic_cast<const CEquationCurveData*>(&data))
            return hub.RunCommand(new CEquationCurveCmdEd(*curve, &hub));
        if (const auto* project = dynamic_cast<const CProjectData*>(&data)) {
            // Drawn straight down.
            auto copy = CopyOf(*project);
            // The projection is switched from following the normal to following a given direction,
            // and the direction is set to (0, 0, -1), plain numbers without a unit. A sheet above
            // a box is thus projected onto the box's top. The distance stays the one typed in the
            // dialog.
            copy->SetNormalProjection(false);
            copy->SetDirection(Value(0.0, Units::kNoUnits), Value(0.0, Units::kNoUnits), Value(-1.0, Units::kNoUnits));
            return hub.RunCommand(new CProjectCmdEd(*copy, &hub));
        }
        // A record of any other type commits nothing and reports a failure. A new dialog that
        // should run a command in these tests needs its own branch above.
        return false;
    }
};
// Delivers an event at once. A modeless dialog has no loop of its own that would work off a queue
// while the test waits, and the checks on the following lines look at the dialog directly.
void Send(const Event& event)
{
    EventQueue::Dispatch(event);
}
} // namespace

// The fixture for dialogs that stay open beside the view. ShowDialog returns at once, so these
// tests drive the controls from outside with Send instead of queuing answers. The dialogs hand
// their record to the operation receiver, which is m_operation here. Connect has to be called
// after every OpenDesign, as the receiver is installed in the dialog manager of the current
// document.
class ModelessDialogsTest : public CommandDialogsTest {
protected:
    // The base class comes first: it makes the design and the document whose dialog manager
    // Connect needs.
    void SetUp() override
    {
        CommandDialogsTest::SetUp();
        ResetRemembered();
        Connect();
    }
    void TearDown() override
    {
        ResetRemembered();
        CommandDialogsTest::TearDown();
    }
    // These dialogs keep their last values in the process as well. The base fixture resets a
    // different set, so both calls are needed for a defined start. OpenDesign resets neither,
    // which the tests across two designs depend on.
    static void ResetRemembered()
    {
        CRotateDlg::ResetRememberedForTests();
        CScaleDlg::ResetRememberedForTests();
        CNumSegmentDlg::ResetRememberedForTests();
        CDupLineDlg::ResetRememberedForTests();
        CDupAxisDlg::ResetRememberedForTests();
        CHelixDialog::ResetRememberedForTests();
        CSpiralDialog::ResetRememberedForTests();
        CBondwireDlg::ResetRememberedForTests();
        CEquationCurveDlg::ResetRememberedForTests();
    }
    void Connect()
    {
        // The hub is looked up when a hand-over arrives and not when the receiver is installed.
        // The lambda holds the fixture's address, so the receiver must not outlive the test.
        Manager().SetOperationReceiverForTests([this](const CGeometryData& data, bool finish, bool flag) {
            return m_operation.Receive(HubOf(m_design), data, finish, flag);
        });
    }
    CDialogManager& Manager() { return *m_doc->GetDialogManager(); }
    // Shows the dialog of a type and returns its window, making it if the manager has none yet.
    // Repeated calls give the same window within one design. The type has to be one the manager
    // knows, since the result is used without a check, and the reference ends with the design.
    Window& Shown(int type)
    {
        Manager().ShowDialog(type);
        return *Manager().FindDialog(type)->GetSafeHwnd();
    }
    OperationStandIn m_operation;
};

TEST_F(ModelessDialogsTest, TheManagerKeepsOneDialogPerTypeAndHidesRatherThanDestroys)
{
    EXPECT_FALSE(Manager().HasOpenDialog());
    Window& scale = Shown(CScaleDlg::kType);
    EXPECT_EQ(scale.GetText(), L"Scale");
    EXPECT_TRUE(scale.IsVisible());
    // A value that differs from the default is typed, so that the dialog shown again can be told
    // from one newly made.
    Send(Event::Text(scale.FindChild(IDC_SCALE_Y), L"3"));
    // The false leaves the drawing mode alone; the call with true further down ends it.
    Manager().HideDialog(CScaleDlg::kType, false);
    EXPECT_FALSE(scale.IsVisible());
    EXPECT_TRUE(Manager().HasOpenDialog()) << "a hidden window still exists";
    // Comparing addresses shows that no second window was made for the type.
    EXPECT_EQ(&Shown(CScaleDlg::kType), &scale) << "one object and one window";
    EXPECT_EQ(scale.FindChild(IDC_SCALE_Y)->GetText(), L"3") << "the typed value stays";

    // An unknown type is ignored: no dialog is made and nothing is stored under the number.
    Manager().ShowDialog(99);
    EXPECT_FALSE(Manager().HasDialog(99));
    EXPECT_EQ(Manager().CreateDialogByType(99), nullptr);

    // Hiding with the end of the operation ends the drawing mode, with or without a dialog.
    CSolidraGUIManager& gui = *HubOf(m_design).GetGUIManager();
    // A drawing mode has to be running first, otherwise the check after HideDialog would hold
    // without any effect of the call. The rotate dialog hidden next was never shown in this
    // design, and hiding it must not create it.
    EXPECT_TRUE(m_doc->OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr)); // the box mode
    ASSERT_TRUE(gui.IsInGUIOperation(false));
    Manager().HideDialog(CRotateDlg::kType, true);
    EXPECT_FALSE(gui.IsInGUIOperation(false));
    EXPECT_FALSE(Manager().HasDialog(CRotateDlg::kType));

    // The document goes: the window goes before its dialog.
    Window* window = &scale;
    OpenDesign();
    EXPECT_FALSE(Window::IsWindow(window));
}

// The modeless rows of the dialogs' table: typed values and OK give the
// transformation that the scripted command gives.
TEST_F(ModelessDialogsTest, OKHandsTheValuesToTheOperationThatCommitsTheScriptedCommand)
{
    // The defaults describe the usual case: Box2 selected, previews while typing, and an OK that
    // first checks and then finishes. Rows name the later fields only where they differ, and as
    // the struct is filled by position, new fields belong at the end.
    struct Row {
        const char* dialog;
        int type;
        std::function<void(Window&)> type_in;
        const wchar_t* method;
        std::vector<AString> selection = {L"Box2"};
        // Texts the recorded line holds (the values typed reached the command).
        std::vector<const wchar_t*> recorded = {};
        // What OK hands over: (finish, flag) of each call.
        std::vector<std::pair<bool, bool>> okCalls = {{false, true}, {true, false}};
        bool previewsWhileTyping = true;
        // Run on each fresh design before the selection.
        std::function<void(CDesign*)> prepare = nullptr;
    };
    // Makes a function that types at once. Inside the larger rows it is called directly with the
    // dialog, hence the two pairs of parentheses.
    const auto text = [](int id, const wchar_t* typed) {
        return [=](Window& d) { Send(Event::Text(d.FindChild(id), typed)); };
    };
    const auto choose = [](int id, const wchar_t* item) {
        return [=](Window& d) {
            Window* control = d.FindChild(id);
            Send(Event::Select(control, control->FindItem(item)));
        };
    };
    // The recorded parts show how the dialog's unit joins the typed text: 40 with mil chosen
    // becomes 40mil, and 70 in the wire's angle field becomes 70deg. Attached copies are recorded
    // as CreateNewObjects False, and the wire type at index 2 as LOW. Variables stay names in the
    // line, such as a*4 or n, and are not replaced by their values.
    const std::vector<Row> rows = {
        {"rotate about X by a variable's angle", CRotateDlg::kType,
         [](Window& d) {
             Send(Event::Check(d.FindChild(IDC_AXIS_X), BST_CHECKED));
             Send(Event::Text(d.FindChild(IDC_ANGLE_VALUE), L"a*2"));
         },
         L"Rotate"},
        {"rotate about Z in radians", CRotateDlg::kType,
         [](Window& d) {
             Send(Event::Text(d.FindChild(IDC_ANGLE_VALUE), L"0.5"));
             Window* units = d.FindChild(IDC_ANGLE_UNITS);
             Send(Event::Select(units, units->FindItem(L"rad")));
         },
         L"Rotate"},
        {"scale by three factors", CScaleDlg::kType,
         [](Window& d) {
             Send(Event::Text(d.FindChild(IDC_SCALE_X), L"2"));
             Send(Event::Text(d.FindChild(IDC_SCALE_Y), L"0.5"));
             Send(Event::Text(d.FindChild(IDC_SCALE_Z), L"n"));
         },
         L"Scale"},
        {"duplicate along a line, attached", CDupLineDlg::kType,
         [&](Window& d) {
             text(IDC_DUP_TOTAL, L"3")(d);
             Send(Event::Check(d.FindChild(IDC_DUP_ATTACH), BST_CHECKED));
         },
         L"DuplicateAlongLine", {L"Box2"}, {L"\"NumClones:=\", \"3\"", L"\"CreateNewObjects:=\", False"}},
        {"duplicate around Y by a variable's angle", CDupAxisDlg::kType,
         [&](Window& d) {
             Send(Event::Check(d.FindChild(IDC_AXIS_Y), BST_CHECKED));
             text(IDC_ANGLE_VALUE, L"a*4")(d);
             text(IDC_DUP_TOTAL, L"4")(d);
         },
         L"DuplicateAroundAxis", {L"Box2"}, {L"\"WhichAxis:=\", \"Y\"", L"a*4", L"\"NumClones:=\", \"4\""}},
        {"helix of the sheet, left hand", CHelixDialog::kType,
         [&](Window& d) {
             Send(Event::Check(d.FindChild(IDC_LEFT_HAND), BST_CHECKED));
             text(IDC_HELIX_PITCH, L"h/4")(d);
             text(IDC_HELIX_TURNS, L"n")(d);
         },
         L"CreateHelix", {L"Sheet1"}, {L"\"RightHand:=\", False", L"h/4", L"\"NumThread:=\", \"n\""}},
        {"spiral of the sheet in mils", CSpiralDialog::kType,
         [&](Window& d) {
             text(IDC_SPIRAL_RADIUS_CHANGE, L"40")(d);
             choose(IDC_HELIX_PITCH_UNITS, L"mil")(d);
             text(IDC_HELIX_TURNS, L"2")(d);
         },
         L"CreateSpiral", {L"Sheet1"}, {L"40mil"}},
        {"low bond wire, 8 facets", CBondwireDlg::kType,
         [&](Window& d) {
             Send(Event::Select(d.FindChild(IDC_WIRE_TYPE), 2));
             text(IDC_WIRE_FACETS, L"8")(d);
             text(IDC_WIRE_H2, L"h/10")(d);
             text(IDC_WIRE_ALPHA, L"70")(d);
         },
         L"CreateBondWire", {}, {L"\"WireType:=\", \"LOW\"", L"h/10", L"70deg", L"\"NumSides:=\", \"8\""}},
        {"equation curve over a variable", CEquationCurveDlg::kType,
         [&](Window& d) {
             text(IDC_EQ_X, L"_t")(d);
             text(IDC_EQ_Y, L"w*_t")(d);
             text(IDC_EQ_Z, L"0")(d);
             text(IDC_EQ_T_END, L"2")(d);
             text(IDC_EQ_POINTS, L"5")(d);
         },
         L"CreateEquationCurve", {}, {L"w*_t", L"\"NumOfPointsOnCurve:=\", \"5\""}, {{true, true}}},
        {"sheet projected onto a box by a variable's distance", CProjectDlg::kType,
         [&](Window& d) {
             EXPECT_EQ(d.FindChild(IDC_DISTANCE_EDIT)->GetText(), L"1") << "one model unit";
             text(IDC_DISTANCE_EDIT, L"h")(d);
         },
         L"ImprintProjection", {L"Box1", L"Lid"}, {L"\"Distance:=\", \"h\""}, {{false, true}, {true, false}}, false,
         [](CDesign* design) {
             // The lid is a sheet of 1 mm by 1 mm at z = 2 mm, centred above Box1, whose top lies
             // at z = 1 mm. Projected straight down it has to cross a gap of 1 mm to reach the
             // box.
             ASSERT_TRUE(MakeShape(design, L"Lid", [](CGeometryManager& m, int u) {
                 CRectangleParameters p(&m, u);
                 p.SetValues(Mm(-0.5), Mm(-0.5), Mm(2), Mm(1), Mm(1), 2);
                 return m.GetGeomOperationsManager()->CreateRectangle(p);
             }));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        ASSERT_TRUE(m_design->SetVariable(L"a", Value(L"15deg", Units::kDegree)));
        // The variable n is not part of the standard design, so it has to be set after each
        // OpenDesign and before the dialog reads a text that uses it.
        ASSERT_TRUE(m_design->SetVariable(L"n", Value(L"3", Units::kNoUnits)));
        if (row.prepare)
            row.prepare(m_design);
        Select(row.selection);
        Window& dialog = Shown(row.type);
        // Cleared after the dialog is shown, so that what follows counts just the hand-overs
        // caused by typing.
        m_operation.calls.clear();
        row.type_in(dialog);
        // Compares two truth values: there were previews exactly when the row says so. The
        // projection dialog is the one row that expects none.
        EXPECT_EQ(!m_operation.calls.empty(), row.previewsWhileTyping) << "each change previews";
        for (const auto& [finish, flag] : m_operation.calls)
            EXPECT_FALSE(finish || flag) << "a preview neither checks nor finishes";
        // Drops the previews, so that the comparison after OK sees the calls of that click alone
        // and in their order.
        m_operation.calls.clear();
        const size_t undo = Executor().GetUndoCount();
        Send(Event::Command(&dialog, IDOK, BN_CLICKED));
        EXPECT_EQ(m_operation.calls, row.okCalls);
        // The dialog was hidden and not destroyed, so its window can still be asked.
        EXPECT_FALSE(dialog.IsVisible());
        ASSERT_EQ(Executor().GetUndoCount(), undo + 1);
        const AString line = Executor().GetScriptLines().back();
        EXPECT_EQ(line.find(L"oEditor." + AString(row.method) + L"("), 0u) << line.ToUtf8();
        // Equal designs would not show that a typed value had been ignored in both runs. These
        // texts tie the recorded line to what was typed.
        for (const wchar_t* part : row.recorded)
            EXPECT_NE(line.find(part), std::wstring::npos) << AString(part).ToUtf8() << " in " << line.ToUtf8();
        const std::string byDialog = StoredDesign(m_design);
        std::vector<ScriptArgInfo> arguments;
        Executor().GetLastCommand()->GetScriptArguments(arguments);

        // Closes the design and with it the dialog, so the reference named dialog is dead from
        // here on. The receiver is installed again for the new document, and the row's extra part
        // is made before the selection that names it.
        OpenDesign();
        Connect();
        if (row.prepare)
            row.prepare(m_design);
        Select(row.selection);
        // Both variables have to exist before the scripted call, because its arguments hold
        // expressions such as a*2 and n as text.
        ASSERT_TRUE(m_design->SetVariable(L"a", Value(L"15deg", Units::kDegree)));
        ASSERT_TRUE(m_design->SetVariable(L"n", Value(L"3", Units::kNoUnits)));
        std::vector<VARIANT> variants;
        for (const ScriptArgInfo& a : arguments)
            variants.push_back(ScriptArgToVariant(a));
        scripttest::CallResult r = scripttest::Call(m_object, row.method, std::move(variants));
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_TRUE(StoredDesign(m_design) == byDialog) << "the scripted command stores the same design";
        EXPECT_EQ(Executor().GetScriptLines().back(), line);
        OpenDesign();
        Connect();
    }
}

// The rotate and scale dialogs keep lists of what was entered for the
// process: the angles accepted by OK, unless the list holds one that begins
// with the same text (ignoring case), and every scale text the user leaves.
// A scale text that no longer reads in the next design starts again from 2.
TEST_F(ModelessDialogsTest, RotateAndScaleKeepTheValuesEnteredAcrossDesigns)
{
    // Copies the entries, so the comparison does not hang on the list kept by the control.
    const auto texts = [](const Window* combo) {
        return std::vector<std::wstring>(combo->GetItems().begin(), combo->GetItems().end());
    };
    Select({L"Box1"});
    Window* rotate = &Shown(CRotateDlg::kType);
    // "90.0deg", as the value writes it.
    EXPECT_EQ(texts(rotate->FindChild(IDC_ANGLE_VALUE)), std::vector<std::wstring>{L"90deg"});
    Send(Event::Check(rotate->FindChild(IDC_AXIS_X), BST_CHECKED));
    // The radio button was clicked and no OK followed, and yet the static value has changed. A
    // cancelled rotate dialog therefore does change the axis the next one starts with, unlike its
    // angle.
    EXPECT_EQ(CRotateDlg::GetRememberedAxis(), 0) << "a click on an axis is remembered without OK";
    for (const wchar_t* angle : {L"45deg", L"45DEG"}) {
        // OK hides the dialog, so it is shown again for each round. It is the same window, which
        // is why the pointer taken before the loop still holds.
        Manager().ShowDialog(CRotateDlg::kType);
        Send(Event::Text(rotate->FindChild(IDC_ANGLE_VALUE), angle));
        Send(Event::Command(rotate, IDOK, BN_CLICKED));
        ASSERT_FALSE(rotate->IsVisible());
    }
    // After 90deg from the start, 45deg joins the list. The second round types 45DEG, which
    // matches an entry when case is ignored, so the list stays at two.
    EXPECT_EQ(texts(rotate->FindChild(IDC_ANGLE_VALUE)), (std::vector<std::wstring>{L"90deg", L"45deg"}))
        << "45DEG begins like 45deg";

    // The variable exists in this design only. That makes k a text that reads here and no longer
    // reads after the next OpenDesign.
    ASSERT_TRUE(m_design->SetVariable(L"k", Value(L"3", Units::kNoUnits)));
    Window* scale = &Shown(CScaleDlg::kType);
    Window* x = scale->FindChild(IDC_SCALE_X);
    EXPECT_EQ(texts(x), std::vector<std::wstring>{L"2"});
    Send(Event::Text(x, L"k"));
    EXPECT_EQ(CScaleDlg::GetCurrentText(0), L"k") << "a text that reads is remembered at once";
    // Losing the focus is what puts a text into the list. The remembered current text is a
    // separate matter and follows each change that can be read.
    Send(Event::Command(scale, IDC_SCALE_X, CBN_KILLFOCUS));
    // An unfinished expression does not replace the current text, which stays k. It still joins
    // the list when the field is left, as the third entry.
    Send(Event::Text(x, L"k+"));
    EXPECT_EQ(CScaleDlg::GetCurrentText(0), L"k");
    Send(Event::Command(scale, IDC_SCALE_X, CBN_KILLFOCUS));
    // K differs from k in case alone, so leaving the field adds nothing and the list stays at
    // three.
    Send(Event::Text(x, L"K"));
    Send(Event::Command(scale, IDC_SCALE_X, CBN_KILLFOCUS));
    EXPECT_EQ(texts(x), (std::vector<std::wstring>{L"2", L"k", L"k+"})) << "left texts join, read or not, once";
    Send(Event::Select(x, 0));
    EXPECT_EQ(CScaleDlg::GetCurrentText(0), L"2") << "an item picked from the list";
    // Accepting k leaves it as the remembered text for the next design, the case the second half
    // of the test needs.
    Send(Event::Text(x, L"k"));
    Send(Event::Command(scale, IDOK, BN_CLICKED));
    ASSERT_FALSE(scale->IsVisible());

    // The next design has no k: its dialog starts from 2 and OK works.
    OpenDesign();
    Connect();
    Select({L"Box1"});
    rotate = &Shown(CRotateDlg::kType);
    EXPECT_EQ(texts(rotate->FindChild(IDC_ANGLE_VALUE)), (std::vector<std::wstring>{L"90deg", L"45deg"}));
    // The angle was accepted as 45deg; the field shows the number and the unit is shown apart from
    // it. The list entries keep the unit in their text.
    EXPECT_EQ(rotate->FindChild(IDC_ANGLE_VALUE)->GetText(), L"45");
    Send(Event::Command(rotate, IDCANCEL, BN_CLICKED));
    scale = &Shown(CScaleDlg::kType);
    x = scale->FindChild(IDC_SCALE_X);
    // The remembered k cannot be read without its variable, so the field falls back to 2. The list
    // is not filtered: it still offers k and k+, which may read again in another design.
    EXPECT_EQ(x->GetText(), L"2");
    EXPECT_EQ(texts(x), (std::vector<std::wstring>{L"2", L"k", L"k+"}));
    const size_t boxes = m_answers.GetMessageBoxesShown().size();
    const size_t undo = Executor().GetUndoCount();
    Send(Event::Command(scale, IDOK, BN_CLICKED));
    // Had k stayed in the field, OK would have been refused with a box. One new undo step and no
    // new box show that the values shown on opening can be accepted as they are.
    EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), boxes) << "no undefined variable";
    EXPECT_EQ(Executor().GetUndoCount(), undo + 1);
}

// Refusals keep the dialog open and hand nothing to finish; Cancel ends
// the drawing mode and changes nothing; the accepted values come back at
// the next use.
TEST_F(ModelessDialogsTest, RefusedInputAndCancelCommitNothing)
{
    Window& rotate = Shown(CRotateDlg::kType);
    EXPECT_EQ(rotate.FindChild(IDC_AXIS_Z)->GetCheck(), BST_CHECKED) << "normal to the XY drawing plane";
    EXPECT_EQ(rotate.FindChild(IDC_ANGLE_VALUE)->GetText(), L"90");
    // Taken before the refusals and compared after Cancel, so it covers all four rows and the
    // cancel together.
    const std::string before = StoredDesign(m_design);
    // The message has three cases: null expects no box, an empty text expects a box of any
    // wording, and another text must match exactly. The null case is the operation's own refusal,
    // to which the dialog adds no words.
    struct Refusal {
        std::vector<AString> selection;
        const wchar_t* angle;
        bool operationAccepts;
        const wchar_t* message; // null: none
    };
    const Refusal refusals[] = {
        {{L"Box1"}, L"5mm", true, CDialogUtility::kInvalidAngleUnits},
        {{L"Box1"}, L"a+", true, L""},
        {{}, L"30deg", true, CRotateDlg::kNothingSelected},
        {{L"Box1"}, L"30deg", false, nullptr}, // the operation refuses the values
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(AString(r.angle).ToUtf8());
        Select(r.selection);
        // Set before the text is typed, so in the last row the preview is refused too and not just
        // the check at OK.
        m_operation.accept = r.operationAccepts;
        const size_t boxes = m_answers.GetMessageBoxesShown().size();
        Send(Event::Text(rotate.FindChild(IDC_ANGLE_VALUE), r.angle));
        // Typing has already sent previews. Clearing here leaves the calls made by OK, among which
        // no finishing call may appear.
        m_operation.calls.clear();
        Send(Event::Command(&rotate, IDOK, BN_CLICKED));
        EXPECT_TRUE(rotate.IsVisible());
        for (const auto& [finish, flag] : m_operation.calls)
            EXPECT_FALSE(finish);
        // One box is expected wherever the message is not null, whatever its text. The ASSERT also
        // guards the use of the last box below.
        ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + (r.message ? 1 : 0));
        if (r.message && *r.message) {
            EXPECT_EQ(m_answers.GetMessageBoxesShown().back().text, r.message);
        }
    }
    m_operation.accept = true;
    CSolidraGUIManager& gui = *HubOf(m_design).GetGUIManager();
    // Starts the box mode, so that Cancel has a drawing mode to end. Without it the later check
    // would pass whatever Cancel did.
    EXPECT_TRUE(m_doc->OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr));
    Send(Event::Command(&rotate, IDCANCEL, BN_CLICKED));
    EXPECT_FALSE(rotate.IsVisible());
    EXPECT_FALSE(gui.IsInGUIOperation(false)) << "Cancel ends the drawing mode";
    EXPECT_TRUE(StoredDesign(m_design) == before);

    // An accepted angle is the one the next dialog starts from, in another design too.
    Select({L"Box1"});
    // The same window is shown again after Cancel. The angle is now accepted by a willing
    // operation, and the next design must offer it, although the four refused texts came before
    // it.
    Manager().ShowDialog(CRotateDlg::kType);
    Send(Event::Text(rotate.FindChild(IDC_ANGLE_VALUE), L"45deg"));
    Send(Event::Command(&rotate, IDOK, BN_CLICKED));
    OpenDesign();
    Connect();
    EXPECT_EQ(Shown(CRotateDlg::kType).FindChild(IDC_ANGLE_VALUE)->GetText(), L"45");
}

// Where the user left a dialog is kept in the registry when its window
// goes and restored when it is made again.
TEST_F(ModelessDialogsTest, WindowPlacementIsKeptInTheRegistryAndRestored)
{
    Window& first = Shown(CScaleDlg::kType);
    // The untouched position is kept for the last check, where another dialog has to open in its
    // template's place.
    const winsys::Rect templatePlace = first.GetRect();
    // Position and size are given here, while the registry holds two corners: 300 + 280 gives 580
    // on the right and 200 + 130 gives 330 at the bottom.
    Manager().FindDialog(CScaleDlg::kType)->MoveWindow(300, 200, 280, 130);
    // Closing the design destroys the window, and that is when the rectangle is written. Hiding
    // the dialog would not be enough for this test.
    OpenDesign();
    Connect();
    EXPECT_EQ(CRegistryAccessHelper(L"Tarvex", L"Solidra\\ScaleDlg").ReadString(L"WindowRect", L""),
              L"300,200,580,330");
    const winsys::Rect restored = Shown(CScaleDlg::kType).GetRect();
    EXPECT_EQ((std::vector<int>{restored.left, restored.top, restored.right, restored.bottom}),
              (std::vector<int>{300, 200, 580, 330}));
    // An empty stored rectangle leaves the template's placement.
    CRegistryAccessHelper(L"Tarvex", L"Solidra\\RotateDlg").WriteString(L"WindowRect", L"5,5,5,5");
    // The left edge is compared with that of the scale dialog's template, as both open at the same
    // left position. A value of 5 here would mean that the empty rectangle had been used.
    EXPECT_EQ(Shown(CRotateDlg::kType).GetRect().left, templatePlace.left);
}

// Faces by name: the faces of the part chosen are listed; choosing one
// selects it at once beside what else was selected; Cancel brings back the
// selection from before.
TEST_F(CommandDialogsTest, SelectingFacesByNameChangesTheLiveSelection)
{
    // The selection type has to be set first: the same command 47100 opens the face dialog in face
    // mode and the object dialog in object mode.
    EXPECT_TRUE(m_doc->OnCmdMsg(47102, CN_COMMAND, nullptr, nullptr)); // faces
    std::vector<FaceHandle> faces;
    HubOf(m_design).GetBody(nullptr, IDOf(L"Box1"))->GetFaceHandles(faces);
    // Runs the dialog once with the button that ends it. The selection starts from Box2 alone each
    // time, so the face chosen in the first run does not carry over into the second.
    const auto run = [&](UINT button) {
        Select({L"Box2"});
        m_answers.QueueDialogAnswer([&](Window& d) {
            EXPECT_EQ(d.GetText(), L"Select Face");
            Window* objects = d.FindChild(IDC_OBJECT_LIST);
            Window* list = d.FindChild(IDC_FACE_LIST);
            EXPECT_TRUE(list->GetItems().empty()) << "no object chosen yet";
            Send(Event::Select(objects, objects->FindItem(L"Box1")));
            // A failed ASSERT here leaves just the answer and not the test, so the dialog then
            // closes without a button pressed and the later checks report as well.
            ASSERT_EQ(list->GetItems().size(), faces.size());
            // Faces have no names of their own; the list shows the word Face followed by the ID.
            const std::wstring first = L"Face" + std::to_wstring(faces.front()->GetID());
            Send(Event::Select(list, list->FindItem(first)));
            // Looked at while the dialog is still open: the face is in the live selection before
            // OK. That is why Cancel has something to take back.
            EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{int(faces.front()->GetID())}) << "selected at once";
            Send(Event::Command(&d, int(button), BN_CLICKED));
        });
        EXPECT_TRUE(m_doc->OnCmdMsg(47100, CN_COMMAND, nullptr, nullptr));
    };
    run(IDOK);
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{IDOf(L"Box2")}) << "the part stays selected";
    EXPECT_EQ(Data().m_SelectedFaces, std::vector<int>{int(faces.front()->GetID())});
    run(IDCANCEL);
    EXPECT_TRUE(Data().m_SelectedFaces.empty()) << "Cancel restores the selection";
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{IDOf(L"Box2")});
}

// The coordinate-system chooser previews the system chosen by selecting
// it; Cancel brings back the selection and changes nothing; OK of "Set
// Working CS" makes the chosen system the working one, as the script does.
// Chosen for editing, the global system is refused and the dialog stays.
TEST_F(CommandDialogsTest, ChoosingACoordinateSystemPreviewsItAndOKSetsTheWorkingOne)
{
    ICoordinateSystem* relative = MakeRelativeCS(m_design, CPos3D(0.001, 0, 0), CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(relative);
    const int relativeID = relative->GetID();
    const AString relativeName = relative->GetName();
    CSolidraManager& hub = HubOf(m_design);
    const int global = hub.GetGeometryManager()->GetGlobalCoordinateSystemID();
    // Sets the starting point explicitly, because a relative system has just been made and the
    // test must not depend on which system that left as the working one.
    hub.SetWorkingCS(global, false, true);
    ASSERT_EQ(hub.GetWorkingCS(), global);
    // The choice is sent at once and not posted, so the preview has happened by the time the next
    // step looks. The name is copied, as the step runs after this call has returned.
    const auto choose = [](const AString& name) {
        return [name](Window& d) {
            Window* list = d.FindChild(IDC_CS_LIST);
            Send(Event::Select(list, list->FindItem(name)));
        };
    };
    // Emptied so that the previewed system is the one entry during the dialog and none is left
    // after Cancel.
    Data().m_SelectedCoordinateSystems.clear();
    const std::string before = StoredDesign(m_design);
    RunWith(47035, {choose(relativeName),
                    [&](Window& d) {
                        EXPECT_EQ(d.FindChild(IDOK)->GetText(), L"Select");
                        EXPECT_EQ(Data().m_SelectedCoordinateSystems, std::vector<int>{relativeID}) << "previewed";
                    },
                    kPressCancel});
    EXPECT_TRUE(Data().m_SelectedCoordinateSystems.empty()) << "Cancel restores the selection";
    // The preview selects the system but does not make it the working one; that happens at OK.
    EXPECT_EQ(hub.GetWorkingCS(), global);
    EXPECT_TRUE(StoredDesign(m_design) == before);

    RunWith(47035, {choose(relativeName), kPressOK});
    EXPECT_EQ(hub.GetWorkingCS(), relativeID);
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.SetWCS("), 0u)
        << Executor().GetScriptLines().back().ToUtf8();

    // For editing: the global system is refused, another one is taken.
    const int refused = MessageCount(7, CSelectCSDlg::kGlobalNotEditable);
    // The dialog is run directly here, without a command, so that the chosen ID can be read from
    // the object after it has closed.
    CSelectCSDlg edit(&hub, 0);
    AString globalName;
    std::vector<ICoordinateSystem*> systems;
    hub.GetAllCoordinateSystems(systems);
    // The list in the dialog is chosen by name, but the global system is known by ID, so its name
    // is looked up among all systems first.
    for (ICoordinateSystem* cs : systems)
        if (cs->GetID() == global)
            globalName = cs->GetName();
    m_answers.QueueDialogAnswer([&](Window& d) {
        choose(globalName)(d);
        Send(Event::Command(&d, IDOK, BN_CLICKED));
        EXPECT_TRUE(d.IsVisible()) << "the global system is not edited";
        // The same dialog is used on after the refusal. The second OK closes it, and the ID read
        // afterwards is that of the second choice.
        choose(relativeName)(d);
        Send(Event::Command(&d, IDOK, BN_CLICKED));
    });
    {
        // MFC looks for dialog templates in the module named by the current state. The commands
        // run inside the document take care of this themselves; a dialog opened straight from the
        // test has to switch, and the extra braces switch back at their end.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        EXPECT_EQ(edit.DoModal(), IDOK);
    }
    EXPECT_EQ(edit.GetChosenID(), relativeID);
    EXPECT_EQ(MessageCount(7, CSelectCSDlg::kGlobalNotEditable), refused + 1);

    // "Edit..." works in the system the chosen one was made in (here the
    // global one) and edits it in its drawing mode.
    hub.SetWorkingCS(relativeID, false, true);
    RunWith(47030, {choose(relativeName), kPressOK});
    EXPECT_EQ(hub.GetWorkingCS(), global);
    CSolidraGUIManager& gui = *hub.GetGUIManager();
    EXPECT_TRUE(gui.IsInGUIOperation(false));
    EXPECT_EQ(gui.GetDrawMode(), 25);
    EXPECT_EQ(gui.GetCoordinateSystemToEdit(), relativeID);
}

// Objects by name change the live selection and keep what else is
// selected; Cancel brings back the selection from before.
TEST_F(CommandDialogsTest, SelectingObjectsByNameChangesTheLiveSelection)
{
    // With Plate the design has four parts whose names suit the patterns: two begin with Box, one
    // matches ?ox2, and two match neither.
    ASSERT_TRUE(MakeBox(m_design, L"Plate", Mm(5), Mm(5), Mm(5), Mm(1), Mm(1), Mm(1)));
    EXPECT_TRUE(m_doc->OnCmdMsg(47105, CN_COMMAND, nullptr, nullptr)); // objects
    // The names are sorted, since the order in which parts were selected is not what the rows are
    // about.
    const auto selectedParts = [this] {
        std::vector<AString> names;
        for (int id : Data().m_SelectedParts)
            names.push_back(HubOf(m_design).GetPart(id)->GetName());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Every row starts with Box2 and an edge selected. The part shows what the dialog changes and
    // the edge shows what it has to leave alone.
    const auto start = [this] {
        Select({L"Box2", L"edge"});
        return Selection();
    };
    struct Row {
        std::vector<DialogStep> steps;
        std::vector<AString> parts; // selected after the dialog
    };
    // Patterns work on top of the starting selection: box* matches without regard to case and
    // gives Box1 and Box2. The star with Enter selects all four parts, and deselecting ?ox2 takes
    // Box2 out, leaving three. A pattern without a match leaves Box2 selected. Picking an entry in
    // the list, by contrast, replaces the parts chosen, so index 0 leaves Box1 alone.
    const std::vector<Row> rows = {
        {{[](Window& d) { EXPECT_EQ(d.FindChild(IDC_OBJECT_LIST)->GetItems(),
                                    (std::vector<std::wstring>{L"Box1", L"Box2", L"Plate", L"Sheet1"})); },
          PickItem(IDC_OBJECT_LIST, 0), kPressOK},
         {L"Box1"}},
        {{TypeInto(IDC_NAME_PATTERN, L"box*"), PressButton(CSelectObjectDlg::kSelectCommand), kPressOK},
         {L"Box1", L"Box2"}},
        {{TypeInto(IDC_NAME_PATTERN, L"*"), [](Window& d) { EventQueue::Post(Event::Key(&d, VK_RETURN)); },
          TypeInto(IDC_NAME_PATTERN, L"?ox2"), PressButton(CSelectObjectDlg::kDeselectCommand), kPressOK},
         {L"Box1", L"Plate", L"Sheet1"}},
        {{TypeInto(IDC_NAME_PATTERN, L"nothing*"), PressButton(CSelectObjectDlg::kSelectCommand), kPressOK},
         {L"Box2"}},
        {{PickItem(IDC_OBJECT_LIST, 2), kPressCancel}, {L"Box2"}},
    };
    for (const Row& row : rows) {
        const CEntityIDList before = start();
        const size_t undo = Executor().GetUndoCount();
        RunWith(47100, row.steps);
        EXPECT_EQ(selectedParts(), row.parts);
        EXPECT_EQ(Executor().GetUndoCount(), undo) << "selecting runs no command";
        // The selected parts are taken out of the full selection, and what remains must be the one
        // edge. Counting the whole selection would not tell a lost edge from a lost part.
        CEntityIDList edges;
        Data().GetSelection(edges);
        for (int part : Data().m_SelectedParts)
            edges.RemoveBody(part);
        EXPECT_EQ(edges.GetCount(), 1) << "the selected edge stays";
        // Two rows end where they began, the pattern without a match and the cancelled one. For
        // these the whole selection is compared, including the edge's identity.
        if (row.parts == std::vector<AString>{L"Box2"}) {
            EXPECT_TRUE(SameIDs(Selection(), before));
        }
    }
}

// The grid dialog edits a copy of the view's grid: the type and the
// density decide which spacings can be typed; OK gives the copy back, a
// spacing that is no number stops OK; "Save As Default" stores the
// default grid and leaves the dialog open.
TEST_F(CommandDialogsTest, TheGridDialogEditsTheSpacingsTheTypeLeavesToTheUser)
{
    // All five spacings get different values, so a value written into the wrong field would show
    // in the final comparison.
    CGridSetting grid;
    grid.SetSpacing(1, 2, 3);
    grid.SetPolarSpacing(0.5, 10);
    // Runs the grid dialog on a setting and copies the result back only at OK. On Cancel the
    // caller's setting is left alone, which the last part of the test checks.
    const auto run = [&](std::vector<DialogStep> steps, CGridSetting& setting) {
        m_answers.QueueDialogAnswer([steps](Window& dialog) {
            for (const DialogStep& s : steps)
                s(dialog);
        });
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CGridSpaceDlg dialog(setting);
        if (dialog.DoModal() != IDOK)
            return false;
        setting = dialog.GetGridSetting();
        return true;
    };
    // Reads the enabled state of several controls at once, so that a failure shows the whole
    // pattern.
    const auto enabled = [](Window& d, std::vector<int> ids) {
        std::vector<bool> states;
        for (int id : ids)
            states.push_back(d.FindChild(id)->IsEnabled());
        return states;
    };
    CGridSetting edited = grid;
    ASSERT_TRUE(run({[&](Window& d) {
                         // Automatic density on a cartesian grid: no spacing to type.
                         EXPECT_EQ(enabled(d, {IDC_GRID_DX, IDC_GRID_DR, IDC_GRID_DTHETA, IDC_GRID_DENSITY}),
                                   (std::vector<bool>{false, false, false, true}));
                         // The field cannot be typed into at this point but still shows the grid's
                         // own value, the 2 given as the second spacing.
                         EXPECT_EQ(d.FindChild(IDC_GRID_DY)->GetText(), L"2");
                     },
                     TickBox(IDC_GRID_AUTO, false), TickBox(IDC_GRID_POLAR),
                     [&](Window& d) { EventQueue::Post(Event::Text(d.FindChild(IDC_GRID_DR), L"2")); },
                     TypeInto(IDC_GRID_DTHETA, L"15"), TickBox(IDC_GRID_DOT), TypeInto(IDC_GRID_DX, L"abc"), kPressOK,
                     TypeInto(IDC_GRID_DX, L"4"), kPressOK},
                    edited));
    // The text abc in the X field stops the first OK even though the grid has been switched to
    // polar, so fields the type does not use are read as well. After 4 is typed the second OK goes
    // through.
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Please enter a number."});
    EXPECT_EQ(edited.GetType(), CGridSetting::kPolar);
    EXPECT_EQ(edited.GetStyle(), CGridSetting::kDot);
    EXPECT_FALSE(edited.IsAutoAdjust());
    double dR = 0, dTheta = 0, dX = 0, dY = 0, dZ = 0;
    edited.GetPolarSpacing(dR, dTheta);
    edited.GetSpacing(dX, dY, dZ);
    // The two polar spacings and X carry the typed values 2, 15 and 4; Y and Z were not touched
    // and keep 2 and 3 through the round trip.
    EXPECT_EQ((std::vector<double>{dR, dTheta, dX, dY, dZ}), (std::vector<double>{2, 15, 4, 2, 3}));

    // Saved as the default, then cancelled: the view's copy stays as it was.
    const CGridSetting before = CSolidraPreferences::GetInstance().GetGridSetting();
    CGridSetting kept = grid;
    EXPECT_FALSE(run({TickBox(IDC_GRID_VISIBLE, false), PressButton(IDC_GRID_SAVE_DEFAULT), kPressCancel}, kept));
    EXPECT_TRUE(kept == grid);
    // The dialog was cancelled and the default is nevertheless changed: the save button acts when
    // it is pressed and Cancel does not take it back.
    EXPECT_FALSE(CSolidraPreferences::GetInstance().GetGridSetting().IsVisible());
    CSolidraPreferences::GetInstance().SetGridSetting(before);
}

// The input dialogs of the drawing modes refuse at OK what does not read,
// with its message, keep the dialog open and finish nothing.
TEST_F(ModelessDialogsTest, TheInputDialogsRefuseWhatDoesNotReadAndStayOpen)
{
    // A row gives the texts to type and the message to expect. The last two fields have defaults
    // that switch them off: -1 leaves the wire type alone, and 0 means that no catalogue message
    // is checked. An empty message accepts any wording, though a box must still appear.
    struct Refusal {
        const char* what;
        int type;
        std::vector<AString> selection;
        std::vector<std::pair<int, const wchar_t*>> texts; // typed in order
        const wchar_t* message;                             // "": any message
        int wireType = -1;                                  // chosen first, when set
        int catalogMessage = 0;                             // posted, when set
    };
    const Refusal refusals[] = {
        {"angle of a length", CDupAxisDlg::kType, {L"Box1"}, {{IDC_ANGLE_VALUE, L"5mm"}},
         CDialogUtility::kInvalidAngleUnits},
        {"no copy", CDupAxisDlg::kType, {L"Box1"}, {{IDC_DUP_TOTAL, L"0"}}, CDupAxisDlg::kTotalOutOfRange},
        {"axis duplicate of nothing", CDupAxisDlg::kType, {}, {}, CRotateDlg::kNothingSelected},
        {"a total that is no number", CDupLineDlg::kType, {L"Box1"}, {{IDC_DUP_TOTAL, L"two"}},
         CDupAxisDlg::kTotalOutOfRange},
        {"pitch of an angle", CHelixDialog::kType, {L"Sheet1"}, {{IDC_HELIX_PITCH, L"30deg"}},
         CDialogUtility::kInvalidLengthUnits},
        {"helix of nothing", CHelixDialog::kType, {}, {}, CHelixDialog::kNoProfileSelected},
        {"turns of an unknown name", CSpiralDialog::kType, {L"Sheet1"}, {{IDC_HELIX_TURNS, L"nosuchvariable"}}, L""},
        {"spiral of nothing", CSpiralDialog::kType, {}, {}, CHelixDialog::kNoProfileSelected},
        {"sides that are no number", CNumSegmentDlg::kPolygonType, {}, {{IDC_SEGMENT_COUNT, L"six"}},
         CNumSegmentDlg::kCountNotANumber},
        {"low wire with an angle of a length", CBondwireDlg::kType, {}, {{IDC_WIRE_ALPHA, L"3mm"}},
         CDialogUtility::kInvalidAngleUnits, 2},
        {"facets that are no number", CBondwireDlg::kType, {}, {{IDC_WIRE_FACETS, L"x"}},
         CBondwireDlg::kFacetsNotANumber},
        {"curve without X", CEquationCurveDlg::kType, {}, {{IDC_EQ_Y, L"_t"}, {IDC_EQ_Z, L"0"}}, L"", -1,
         CEquationCurveDlg::kMessageEmptyExpression},
        {"curve over _u", CEquationCurveDlg::kType, {}, {{IDC_EQ_X, L"_u"}, {IDC_EQ_Y, L"_t"}, {IDC_EQ_Z, L"0"}}, L"",
         -1, CEquationCurveDlg::kMessageForeignVariable},
        {"curve with points of a length", CEquationCurveDlg::kType, {},
         {{IDC_EQ_X, L"_t"}, {IDC_EQ_Y, L"_t"}, {IDC_EQ_Z, L"0"}, {IDC_EQ_POINTS, L"3mm"}},
         CDialogUtility::kInvalidUnits},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // A fresh design: its dialogs hold nothing typed for another row.
        OpenDesign();
        Connect();
        Select(r.selection);
        // The dialog is made in a design of its own for each row. The rest of its fields show
        // their first values, so the typed text is the one cause for the refusal.
        Window& dialog = Shown(r.type);
        // The type is chosen before the texts. In the first wire type the angle fields are
        // disabled, and an angle typed there would not have to be read at all.
        if (r.wireType >= 0)
            Send(Event::Select(dialog.FindChild(IDC_WIRE_TYPE), r.wireType));
        for (const auto& [id, typed] : r.texts)
            Send(Event::Text(dialog.FindChild(id), typed));
        const size_t boxes = m_answers.GetMessageBoxesShown().size();
        const size_t undo = Executor().GetUndoCount();
        const int posted = r.catalogMessage ? MessageCount(7, r.catalogMessage) : 0;
        // Clears the previews sent while typing. Even the check with (false, true) must not be
        // sent below, since the values could not be read into a record.
        m_operation.calls.clear();
        Send(Event::Command(&dialog, IDOK, BN_CLICKED));
        if (r.catalogMessage) {
            EXPECT_EQ(MessageCount(7, r.catalogMessage), posted + 1);
        }
        EXPECT_TRUE(dialog.IsVisible());
        for (const auto& [finish, flag] : m_operation.calls)
            EXPECT_FALSE(finish || flag) << "nothing checked or finished";
        ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + 1);
        if (*r.message) {
            EXPECT_EQ(m_answers.GetMessageBoxesShown().back().text, r.message);
        }
        EXPECT_EQ(Executor().GetUndoCount(), undo);
        // Hides the dialog and ends the drawing mode before the design is closed for the next row.
        Manager().HideDialog(r.type, true);
    }
}

// Duplicate along a line hands its record to the operation at OK, parts
// selected or not: the operation decides, and its refusal keeps the dialog
// open. An empty total waits for one.
TEST_F(ModelessDialogsTest, DuplicateAlongALineLeavesTheDecisionToTheOperation)
{
    // Nothing is selected on purpose. The helix and axis dialogs refuse that themselves with a
    // message, while this one passes its record on.
    Select({});
    Window& dialog = Shown(CDupLineDlg::kType);
    const size_t boxes = m_answers.GetMessageBoxesShown().size();
    Send(Event::Text(dialog.FindChild(IDC_DUP_TOTAL), L""));
    m_operation.calls.clear();
    Send(Event::Command(&dialog, IDOK, BN_CLICKED));
    // An empty total stops the dialog before the hand-over, without a box: the count of boxes
    // compared further down covers this click as well.
    EXPECT_TRUE(m_operation.calls.empty()) << "nothing to hand over without a total";
    Send(Event::Text(dialog.FindChild(IDC_DUP_TOTAL), L"3"));
    m_operation.accept = false;
    m_operation.calls.clear();
    Send(Event::Command(&dialog, IDOK, BN_CLICKED));
    // One call and no second: the finish is not sent once the check has failed.
    EXPECT_EQ(m_operation.calls, (std::vector<std::pair<bool, bool>>{{false, true}})) << "the record goes to the check";
    EXPECT_TRUE(dialog.IsVisible());
    EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), boxes) << "the dialog says nothing of its own";
    m_operation.accept = true;
}

// A refused segment count at OK shows the count from before again; the
// polygon's and the polyhedron's dialogs are two objects that share the
// last accepted count.
TEST_F(ModelessDialogsTest, TheSegmentCountIsSharedAndARefusalRestoresIt)
{
    Window& polygon = Shown(CNumSegmentDlg::kPolygonType);
    EXPECT_EQ(polygon.FindChild(IDC_SEGMENT_COUNT)->GetText(), L"12");
    Send(Event::Text(polygon.FindChild(IDC_SEGMENT_COUNT), L"7"));
    m_operation.accept = false;
    Send(Event::Command(&polygon, IDOK, BN_CLICKED));
    EXPECT_TRUE(polygon.IsVisible());
    EXPECT_EQ(polygon.FindChild(IDC_SEGMENT_COUNT)->GetText(), L"7");
    m_operation.accept = true;
    Send(Event::Text(polygon.FindChild(IDC_SEGMENT_COUNT), L"5"));
    m_operation.calls.clear();
    Send(Event::Command(&polygon, IDOK, BN_CLICKED));
    // The list was cleared after 5 was typed, so these are the calls of OK alone, the check and
    // then the finish.
    EXPECT_EQ(m_operation.calls, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
    EXPECT_FALSE(polygon.IsVisible());

    Window& polyhedron = Shown(CNumSegmentDlg::kPolyhedronType);
    // Two types share one class, but the manager keeps an object for each, so each has its own
    // window.
    EXPECT_NE(&polyhedron, &polygon);
    EXPECT_EQ(Manager().FindDialog(CNumSegmentDlg::kPolyhedronType)->GetDialogType(), 33);
    // The polyhedron's dialog had not existed before and still starts from 5. The count thus
    // passes through the class and not through either window.
    EXPECT_EQ(polyhedron.FindChild(IDC_SEGMENT_COUNT)->GetText(), L"5");
    EXPECT_EQ(polyhedron.FindChild(IDC_SEGMENT_SPIN)->GetRangeMax(), 360);
}

// The bond-wire dialog's first use, its type changes and what the next
// dialog of another design starts from.
TEST_F(ModelessDialogsTest, TheBondWireDialogFollowsItsTypeAndRemembersTypeAndFacets)
{
    // The length variable is given a known value before the dialog opens.
    ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    Window& wire = Shown(CBondwireDlg::kType);
    // Reads several fields of the first dialog at once. It refers to that window and so cannot be
    // used after the change of design.
    const auto texts = [&](std::vector<int> ids) {
        std::vector<std::wstring> shown;
        for (int id : ids)
            shown.push_back(wire.FindChild(id)->GetText());
        return shown;
    };
    const std::vector<int> fields = {IDC_WIRE_FACETS, IDC_WIRE_DIAMETER, IDC_WIRE_H1, IDC_WIRE_ALPHA, IDC_WIRE_BETA};
    EXPECT_EQ(wire.FindChild(IDC_WIRE_TYPE)->GetSelection(), 0);
    // In the first wire type the two angles have no meaning, so their fields are empty and
    // disabled along with the label. The sizes are in millimetres, shown without the unit.
    EXPECT_EQ(texts(fields), (std::vector<std::wstring>{L"6", L"0.025", L"0.2", L"", L""}));
    EXPECT_FALSE(wire.FindChild(IDC_WIRE_ALPHA)->IsEnabled());
    EXPECT_FALSE(wire.FindChild(IDC_WIRE_BETA_LABEL)->IsEnabled());
    EXPECT_TRUE(wire.FindChild(IDC_WIRE_DIAMETER)->GetItems().empty()) << "no values entered yet";
    EXPECT_TRUE(wire.FindChild(IDC_WIRE_PICTURE_4POINT)->IsVisible());

    Send(Event::Select(wire.FindChild(IDC_WIRE_TYPE), 2));
    // Changing the type fills the angles with that type's own defaults: 80 and 80 at index 2, then
    // 80 and 5 at index 1. Going from one to the other replaces the 80 in the second field, so
    // nothing of the previous type is left in it.
    EXPECT_EQ(texts({IDC_WIRE_ALPHA, IDC_WIRE_BETA}), (std::vector<std::wstring>{L"80", L"80"}));
    EXPECT_TRUE(wire.FindChild(IDC_WIRE_BETA)->IsEnabled());
    EXPECT_TRUE(wire.FindChild(IDC_WIRE_PICTURE_LOW)->IsVisible());
    EXPECT_FALSE(wire.FindChild(IDC_WIRE_PICTURE_4POINT)->IsVisible());
    Send(Event::Select(wire.FindChild(IDC_WIRE_TYPE), 1));
    EXPECT_EQ(texts({IDC_WIRE_ALPHA, IDC_WIRE_BETA}), (std::vector<std::wstring>{L"80", L"5"}));

    // Two OKs with the same diameter list it once.
    for (int i = 0; i < 2; ++i) {
        // OK hides the dialog, so the second round has to show it again. The window is the same
        // and the earlier reference stays good.
        Shown(CBondwireDlg::kType);
        Send(Event::Text(wire.FindChild(IDC_WIRE_DIAMETER), L"0.03mm"));
        Send(Event::Text(wire.FindChild(IDC_WIRE_FACETS), L"9"));
        Send(Event::Command(&wire, IDOK, BN_CLICKED));
        EXPECT_FALSE(wire.IsVisible());
    }
    // The entry is stored as typed with its unit, and the second OK with an equal text adds none.
    EXPECT_EQ(wire.FindChild(IDC_WIRE_DIAMETER)->GetItems(), std::vector<std::wstring>{L"0.03mm"});

    // Another design: the last type and facets, the default sizes.
    OpenDesign();
    Connect();
    Window& next = Shown(CBondwireDlg::kType);
    // Type and facets come from the last accepted dialog. The diameter field returns to 0.025
    // although its list offers 0.03mm, so the list and the starting value are kept apart.
    EXPECT_EQ(next.FindChild(IDC_WIRE_TYPE)->GetSelection(), 1);
    EXPECT_EQ(next.FindChild(IDC_WIRE_FACETS)->GetText(), L"9");
    EXPECT_EQ(next.FindChild(IDC_WIRE_DIAMETER)->GetText(), L"0.025");
    EXPECT_EQ(next.FindChild(IDC_WIRE_BETA)->GetText(), L"5");
    EXPECT_EQ(next.FindChild(IDC_WIRE_DIAMETER)->GetItems(), std::vector<std::wstring>{L"0.03mm"});
}

// The helix's turn direction is kept only by a successful OK, the spiral's
// at once, even when the dialog is cancelled.
TEST_F(ModelessDialogsTest, TheSpiralKeepsItsTurnDirectionAtOnceTheHelixAtOK)
{
    Select({L"Sheet1"});
    // Both dialogs get the same treatment, a click on left hand and then Cancel. The different
    // outcome shows only in the next design, where each is made anew and has to start from what
    // its class kept.
    for (int type : {CHelixDialog::kType, CSpiralDialog::kType}) {
        Window& dialog = Shown(type);
        EXPECT_EQ(dialog.FindChild(IDC_RIGHT_HAND)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(dialog.FindChild(IDC_HELIX_TURNS)->GetText(), L"1");
        EXPECT_FALSE(dialog.FindChild(IDC_HELIX_TURNS_UNITS)->IsVisible());
        Send(Event::Check(dialog.FindChild(IDC_LEFT_HAND), BST_CHECKED));
        Send(Event::Command(&dialog, IDCANCEL, BN_CLICKED));
        EXPECT_FALSE(dialog.IsVisible());
    }
    // Another design's dialogs start from what the process kept.
    OpenDesign();
    Connect();
    // The helix was cancelled, so it is back at right hand.
    Window& helix = Shown(CHelixDialog::kType);
    EXPECT_EQ(helix.FindChild(IDC_RIGHT_HAND)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(helix.FindChild(IDC_HELIX_PITCH)->GetText(), L"1");
    EXPECT_EQ(helix.FindChild(IDC_HELIX_RADIUS_CHANGE)->GetText(), L"0");
    EXPECT_EQ(helix.FindChild(IDC_SEGMENT_COUNT)->GetText(), L"0");
    EXPECT_FALSE(helix.FindChild(IDC_SEGMENT_COUNT)->IsVisible());
    EXPECT_EQ(helix.FindChild(IDC_HELIX_PITCH)->GetItems(), std::vector<std::wstring>{L"1mm"});
    // The spiral had the same Cancel, yet it starts with left hand.
    EXPECT_EQ(Shown(CSpiralDialog::kType).FindChild(IDC_LEFT_HAND)->GetCheck(), BST_CHECKED);

    // OK keeps the helix's direction.
    Select({L"Sheet1"});
    Send(Event::Check(helix.FindChild(IDC_LEFT_HAND), BST_CHECKED));
    // The sheet was selected again just above, because the new design starts with none and the
    // helix refuses OK without a profile.
    Send(Event::Command(&helix, IDOK, BN_CLICKED));
    ASSERT_FALSE(helix.IsVisible());
    OpenDesign();
    Connect();
    EXPECT_EQ(Shown(CHelixDialog::kType).FindChild(IDC_LEFT_HAND)->GetCheck(), BST_CHECKED);
}

// A curve field's "..." button opens the equation editor; what it builds
// replaces the field's text and is previewed; Cancel in the editor leaves
// the field as it was.
TEST_F(ModelessDialogsTest, TheCurveTakesItsExpressionFromTheEquationEditor)
{
    Window& curve = Shown(CEquationCurveDlg::kType);
    // Y and Z get plain values first. A curve can be previewed only when all three expressions can
    // be read.
    Send(Event::Text(curve.FindChild(IDC_EQ_Y), L"0"));
    Send(Event::Text(curve.FindChild(IDC_EQ_Z), L"0"));
    // The same sequence runs twice with a different last button. The button is captured by value,
    // since the answer runs later, inside the editor.
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        m_answers.QueueDialogAnswer([button](Window& d) {
            EXPECT_EQ(d.FindChild(IDC_EQUATION_LABEL)->GetText(), L"Y(t) = ");
            // The Y field holds 0 at this moment, and the editor is empty all the same: it does
            // not take over the field's text.
            EXPECT_EQ(d.FindChild(IDC_EQUATION_TEXT)->GetText(), L"");
            Window* quantities = d.FindChild(IDC_QUANTITY_LIST);
            Send(Event::Select(quantities, quantities->FindItem(L"_t")));
            Send(Event::Command(&d, IDC_INSERT_QUANTITY, BN_CLICKED));
            Send(Event::Command(&d, button, BN_CLICKED));
        });
        // Typed before the calls are cleared, so its own preview is not counted with the editor's.
        Send(Event::Text(curve.FindChild(IDC_EQ_X), L"_t"));
        m_operation.calls.clear();
        Send(Event::Command(&curve, IDC_EQ_Y_EDIT, BN_CLICKED));
        EXPECT_EQ(curve.FindChild(IDC_EQ_Y)->GetText(), button == IDOK ? L"_t" : L"0");
        // The new text goes into the field by code and not by the user, but it has to cause a
        // preview just as typing does, and one only. After Cancel the text did not change, so
        // there is none.
        EXPECT_EQ(m_operation.calls.size(), button == IDOK ? 1u : 0u) << "previewed once";
        // Puts Y back for the second round, where the field has to show 0 again after Cancel.
        Send(Event::Text(curve.FindChild(IDC_EQ_Y), L"0"));
    }
}

// The curve's fields list what finished curves used: texts as typed, one
// entry per number for the values; the last ones are chosen again.
TEST_F(ModelessDialogsTest, TheCurveListsItsFinishedTextsAndNumbers)
{
    // The two expressions mean the same but are spelled differently, and so are the two numbers.
    // Expressions are compared as text and give two entries; 10 and 10.0 are compared as numbers
    // and give one.
    const std::vector<std::array<const wchar_t*, 2>> finished = {{L"_t+1", L"10"}, {L"_t + 1", L"10.0"}};
    for (const auto& typed : finished) {
        // Each curve is made in a design of its own, so the lists checked at the end can come only
        // from what the class keeps.
        OpenDesign();
        Connect();
        Window& curve = Shown(CEquationCurveDlg::kType);
        Send(Event::Text(curve.FindChild(IDC_EQ_X), typed[0]));
        Send(Event::Text(curve.FindChild(IDC_EQ_Y), L"0"));
        Send(Event::Text(curve.FindChild(IDC_EQ_Z), L"_t"));
        Send(Event::Text(curve.FindChild(IDC_EQ_T_END), L"2"));
        Send(Event::Text(curve.FindChild(IDC_EQ_POINTS), typed[1]));
        Send(Event::Command(&curve, IDOK, BN_CLICKED));
        ASSERT_FALSE(curve.IsVisible());
    }
    OpenDesign();
    Connect();
    Window& next = Shown(CEquationCurveDlg::kType);
    // The latest text stands first, which is also the one chosen when the dialog opens.
    EXPECT_EQ(next.FindChild(IDC_EQ_X)->GetItems(), (std::vector<std::wstring>{L"_t + 1", L"_t+1"}));
    EXPECT_EQ(next.FindChild(IDC_EQ_X)->GetText(), L"_t + 1");
    EXPECT_EQ(next.FindChild(IDC_EQ_POINTS)->GetItems().size(), 1u);
    EXPECT_FALSE(next.FindChild(IDC_EQ_T_START)->GetText().empty()) << "the record's default start was kept";
}

// The region dialog starts from the preferences' paddings (the -R side of
// a cylindrical region on its axis) and keeps them as the default only
// when asked; a percentage with a unit is refused.
TEST_F(CommandDialogsTest, TheRegionDialogStartsFromAndSavesTheDefaultPaddings)
{
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    // The paddings are preferences that outlive the test, so the old ones are kept and set back on
    // the last line.
    const CSolidraPreferences::Padding before = preferences.GetPadding();
    CSolidraPreferences::Padding kept;
    // Six sides in the order +X, -X, +Y, -Y, +Z, -Z. Type 0 is a percentage and type 1 a length,
    // and the values differ from side to side, so a mix-up of two sides would show.
    kept.types = {0, 1, 0, 0, 1, 1};
    kept.values = {10, 2, 30, 40, 5, 6};
    kept.onePadding = false;
    preferences.SetPadding(kept);
    // Runs the dialog on a record. The kind is 1 for the cylindrical region and 0 for the flat
    // one. The dialog writes into the record it is given, and the result tells whether OK closed
    // it.
    const auto run = [&](int kind, std::vector<DialogStep> steps, CRegionData& data) {
        m_answers.QueueDialogAnswer([steps](Window& dialog) {
            for (const DialogStep& s : steps)
                s(dialog);
        });
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CRegionDialog dialog(&data, kind, &EditorOf(m_design));
        return dialog.DoModal() == IDOK;
    };
    // Turns the record's six paddings into pairs of type and text, which can be compared and
    // printed. A length comes back with its unit, such as 5mm, and a percentage as a bare number.
    const auto paddings = [](CRegionData& data) {
        CRegionParameters::Padding p[6];
        data.Record().GetPaddings(p);
        std::vector<std::pair<int, std::wstring>> shown;
        for (const auto& [type, value] : p)
            shown.push_back({type, value.GetValueText()});
        return shown;
    };
    CRegionData cylindrical(&HubOf(m_design));
    std::vector<std::wstring> rows, values;
    ASSERT_TRUE(run(1,
                    {[&](Window& d) {
                         // The six rows of controls have consecutive IDs, so adding the row number
                         // reaches each. Rows the region's shape does not use are hidden and
                         // skipped.
                         for (int r = 0; r < 6; ++r)
                             if (d.FindChild(IDC_REGION_NAME + r)->IsVisible()) {
                                 rows.push_back(d.FindChild(IDC_REGION_NAME + r)->GetText());
                                 values.push_back(d.FindChild(IDC_REGION_VALUE + r)->GetText());
                             }
                     },
                     kPressOK},
                    cylindrical));
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"+R", L"-R", L"+Z", L"-Z"}));
    EXPECT_EQ(values, (std::vector<std::wstring>{L"10", L"0", L"5", L"6"}));
    // Sides 0, 4 and 5 take the preferences' 10, 5mm and 6mm. Side 1 is the inner radius: its
    // preferred 2 is replaced by position 0mm on the axis. The Y sides 2 and 3 have no rows and
    // end at 0 percent, not at the preferred 30 and 40.
    EXPECT_EQ(paddings(cylindrical), (std::vector<std::pair<int, std::wstring>>{
                                         {0, L"10"}, {2, L"0mm"}, {0, L"0"}, {0, L"0"}, {1, L"5mm"}, {1, L"6mm"}}))
        << "the Y sides are no rows";
    EXPECT_TRUE(preferences.GetPadding() == kept) << "not saved";

    // Alike on a flat region: the Z sides stay at 0 percent; saved as the default.
    CRegionData flat(&HubOf(m_design));
    const size_t boxes = m_answers.GetMessageBoxesShown().size();
    // Switches the starting state to one padding for all sides and stores it before the dialog is
    // made, as that is when the preferences are read.
    kept.onePadding = true;
    preferences.SetPadding(kept);
    ASSERT_TRUE(run(0,
                    {[](Window& d) {
                         EXPECT_EQ(d.FindChild(IDC_REGION_TYPE)->GetItems().size(), 2u) << "no absolute position";
                         EXPECT_FALSE(d.FindChild(IDC_REGION_NAME + 1)->IsVisible());
                     },
                     TypeInto(IDC_REGION_VALUE, L"5mm"), kPressOK, TypeInto(IDC_REGION_VALUE, L"25"),
                     TickBox(IDC_REGION_SAVE_DEFAULT), kPressOK},
                    flat));
    // The type is a percentage, so 5mm is refused with one box and the dialog waits; 25 is then
    // taken. The box to save the default is ticked after the refusal and counts for the accepted
    // click.
    EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + 1) << "a percentage of a length";
    // The single value 25 is written to the four sides in the plane. A flat region has no height,
    // so both Z sides are 0 in the record and also in the saved defaults below.
    EXPECT_EQ(paddings(flat), (std::vector<std::pair<int, std::wstring>>{
                                  {0, L"25"}, {0, L"25"}, {0, L"25"}, {0, L"25"}, {0, L"0"}, {0, L"0"}}));
    EXPECT_TRUE(preferences.GetPadding().onePadding);
    EXPECT_EQ(preferences.GetPadding().values[3], 25);
    EXPECT_EQ(preferences.GetPadding().values[4], 0);
    preferences.SetPadding(before);
}

// The validation settings' default buttons change the preferences at once,
// also when the dialog is cancelled; the dialog reopens where it was left,
// at its own size.
TEST_F(CommandDialogsTest, ValidationDefaultsAreKeptAtOnceAndTheDialogReopensWhereLeft)
{
    CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    // Kept so that the last line can give later tests the options this one found.
    const ValidationOptions before = preferences.GetValidationOptions();
    const std::string design = StoredDesign(m_design);
    winsys::Rect size;
    RunWith(47450, {ChooseItem(IDC_CHECK_LEVEL, L"Warning Only"), PressButton(IDC_VALIDATION_SAVE_DEFAULT),
                    [&](Window& d) {
                        // The size is read before the window is changed. Both lines act at once,
                        // while the choice and the click queued ahead of them are still waiting.
                        size = d.GetRect();
                        // The corners are written as sums: the window is put at 40,30 with 500 by
                        // 400, larger than it was. Position and size can then be judged separately
                        // when the dialog opens again.
                        d.SetRect({40, 30, 40 + 500, 30 + 400}); // moved and made larger by the user
                    },
                    kPressCancel});
    // Warning Only is level 0. It was saved by the button, and the Cancel that followed did not
    // take it back.
    EXPECT_EQ(preferences.GetValidationOptions().entityCheckLevel, 0);
    std::vector<int> place;
    RunWith(47450, {[&](Window& d) {
                        const winsys::Rect r = d.GetRect();
                        // Stored as left, top, width and height, so the check below can take the
                        // position from the moved window and the size from the original one.
                        place = {r.left, r.top, r.right - r.left, r.bottom - r.top};
                    },
                    PressButton(IDC_VALIDATION_RESTORE_DEFAULTS), kPressCancel});
    EXPECT_EQ(place, (std::vector<int>{40, 30, size.right - size.left, size.bottom - size.top}));
    EXPECT_EQ(preferences.GetValidationOptions().entityCheckLevel, 2) << "restored, though cancelled";
    EXPECT_TRUE(StoredDesign(m_design) == design);
    preferences.SetValidationCheckLevel(before, true);
}

// The export's version choice: the first offered at once, any other by
// choice, nothing on Cancel.
TEST_F(CommandDialogsTest, TheVersionDialogGivesTheChosenKernelVersion)
{
    // Runs the version dialog as the export does: it is filled with the versions the view offers
    // for the file type and then shown. The result packs OK as 1 or 0 with the two version
    // numbers, so one comparison covers everything.
    const auto run = [&](int fileType, std::vector<DialogStep> steps) {
        m_answers.QueueDialogAnswer([steps](Window& dialog) {
            for (const DialogStep& s : steps)
                s(dialog);
        });
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CVersionDlg dialog(fileType);
        // The versions are added before the dialog is shown. The order matters, as the first one
        // added is the one given when the user just presses OK.
        for (const auto& [major, minor] : CSolidraView::GetOfferedVersions(fileType))
            dialog.AddVersion(short(major), short(minor));
        const bool ok = dialog.DoModal() == IDOK;
        return std::vector<int>{ok, dialog.GetMajor(), dialog.GetMinor()};
    };
    std::vector<std::wstring> items;
    std::wstring label;
    EXPECT_EQ(run(80, {[&](Window& d) {
                           items = d.FindChild(IDC_VERSION_LIST)->GetItems();
                           label = d.FindChild(IDC_VERSION_LABEL)->GetText();
                       },
                       kPressOK}),
              (std::vector<int>{1, 19, 0}));
    EXPECT_EQ(label, L"ACIS SAT Version:");
    // The versions run from 19.0 down to 10.0, which makes ten entries with 10.0 at index 9. The
    // next one is 8.0, so 9.0 is not offered, and seven entries from there on make up the 17.
    ASSERT_EQ(items.size(), 17u);
    EXPECT_EQ(std::vector<std::wstring>(items.begin() + 9, items.begin() + 11),
              (std::vector<std::wstring>{L"10.0", L"8.0"}));
    EXPECT_EQ(run(100, {ChooseItem(IDC_VERSION_LIST, L"7.0"), kPressOK}), (std::vector<int>{1, 7, 0}));
    // After Cancel both numbers are -1, although 7.0 had been chosen in the list. A caller that
    // forgets to check the result gets no usable version.
    EXPECT_EQ(run(79, {ChooseItem(IDC_VERSION_LIST, L"7.0"), kPressCancel}), (std::vector<int>{0, -1, -1}));
    // A file type without a known label gives an empty text and not an error.
    EXPECT_EQ(std::wstring(CVersionDlg::LabelOf(12)), L"");
}

namespace {
// The folder where the sample package puts its CAD files. Tests that import from it skip
// themselves when a file is not there.
const std::string kImportDlgSamples = "/usr/share/opencascade/data/";
}

// The import dialog, driven through its controls, imports the sample STEP,
// IGES and STL files as one undo step each, with the same stored design
// and script line as the scripted import of its arguments.
TEST_F(CommandDialogsTest, ImportDialogImportsCadSamplesLikeTheScript)
{
    // The tolerances offered by the dialog are kept by the class. The check at the end expects
    // exactly one entry, so those of earlier tests have to go.
    CImportGeometryFileDlg::ResetStitchHistoryForTest();
    struct Row {
        const char* sample;
        std::vector<DialogStep> options;
    };
    const std::vector<Row> rows = {
        {"step/screw.step", {ChooseItem(IDC_IMPORT_FILE_TYPE, L"STEP Files (*.step;*.stp)"),
                             TypeInto(IDC_IMPORT_STITCH, L"0.001")}},
        {"iges/hammer.iges", {ChooseItem(IDC_IMPORT_FILE_TYPE, L"IGES Files (*.iges;*.igs)"),
                              TickBox(IDC_IMPORT_FREE_SURFACES)}},
        {"stl/shape.stl", {ChooseItem(IDC_IMPORT_FILE_TYPE, L"STL Files (*.stl)"),
                           ChooseItem(IDC_IMPORT_RESOLUTION, L"None")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sample);
        const std::string path = kImportDlgSamples + row.sample;
        // The skip leaves the whole test and not just this row, so the files listed after a
        // missing one are not tried either.
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << path << " is missing (package occt-misc)";
        const std::string before = StoredDesign(m_design);
        const size_t steps = Executor().GetUndoCount();
        // The name is typed first and the row's options follow, with OK at the end. The options
        // come after the type within each row because choosing a type changes which of them are
        // shown and ticked.
        std::vector<DialogStep> steps_ = {TypeInto(IDC_IMPORT_FILE_NAME, AString::FromUtf8(path))};
        steps_.insert(steps_.end(), row.options.begin(), row.options.end());
        steps_.push_back(kPressOK);
        RunWith(47385, steps_);
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{});
        ASSERT_EQ(Executor().GetUndoCount(), steps + 1) << "one undo step";
        const AString line = Executor().GetScriptLines().back();
        EXPECT_EQ(line.find(L"oEditor.Import("), 0u) << line.ToUtf8();
        const std::string byDialog = StoredDesign(m_design);
        // Makes sure that the import did something. If it had stored nothing, the comparison with
        // the script could hold for two unchanged designs.
        EXPECT_FALSE(byDialog == before);
        std::vector<ScriptArgInfo> arguments;
        Executor().GetLastCommand()->GetScriptArguments(arguments);
        ASSERT_TRUE(Executor().Undo());
        // An import can create several parts and other data; one Undo has to take all of it away.
        EXPECT_TRUE(StoredDesign(m_design) == before) << "undone";

        OpenDesign();
        std::vector<VARIANT> variants;
        for (const ScriptArgInfo& a : arguments)
            variants.push_back(ScriptArgToVariant(a));
        scripttest::CallResult r = scripttest::Call(m_object, L"Import", std::move(variants));
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_TRUE(StoredDesign(m_design) == byDialog) << "the scripted import stores the same design";
        EXPECT_EQ(Executor().GetScriptLines().back(), line) << "and records the same line";
        OpenDesign();
    }
    // The typed stitch tolerance is offered again.
    EXPECT_EQ(CImportGeometryFileDlg::GetStitchHistory(), std::vector<double>{0.001});
}

// Cancel, a missing file, files of two types and a file the kernel cannot
// read import nothing; the dialog says why it refuses and stays open.
TEST_F(CommandDialogsTest, ImportDialogRefusesWhatItCannotImport)
{
    const std::string screw = kImportDlgSamples + "step/screw.step";
    const std::string shape = kImportDlgSamples + "stl/shape.stl";
    const AString damaged = PathOf("damaged.step");
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the dialog looks at it. It starts like a STEP file and then breaks off, so it
    // exists and has the right extension but cannot be read.
    std::ofstream(damaged.ToUtf8()) << "ISO-10303-21;\nHEADER;\nthis is no step file\n";
    // Two names in one field are each put in quotes with a space between them, the form in which
    // the dialog takes several files.
    const std::wstring both = L"\"" + std::wstring(AString::FromUtf8(screw)) + L"\" \"" +
                              std::wstring(AString::FromUtf8(shape)) + L"\"";
    struct Row {
        const char* what;
        std::vector<DialogStep> steps;
        const wchar_t* box; // the message's words, or none
    };
    // The refused rows end with Cancel because the dialog is still open after its message and has
    // to be closed. The words in the last field are a part of the message, so the path in it need
    // not be known.
    const std::vector<Row> rows = {
        {"cancelled", {TypeInto(IDC_IMPORT_FILE_NAME, AString::FromUtf8(screw)), kPressCancel}, nullptr},
        {"missing file",
         {TypeInto(IDC_IMPORT_FILE_NAME, PathOf("missing.step")), kPressOK, kPressCancel},
         L"does not exist"},
        {"two types", {TypeInto(IDC_IMPORT_FILE_NAME, both), kPressOK, kPressCancel}, L"different types"},
        {"no name", {kPressOK, kPressCancel}, L"Choose the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string before = StoredDesign(m_design);
        const size_t steps = Executor().GetUndoCount();
        const size_t boxes = BoxTexts().size();
        RunWith(47385, row.steps);
        EXPECT_EQ(Executor().GetUndoCount(), steps);
        EXPECT_TRUE(StoredDesign(m_design) == before);
        const std::vector<std::wstring> texts = BoxTexts();
        if (row.box) {
            ASSERT_EQ(texts.size(), boxes + 1);
            EXPECT_NE(texts.back().find(row.box), std::wstring::npos) << AString(texts.back()).ToUtf8();
        } else {
            EXPECT_EQ(texts.size(), boxes);
        }
    }
    // A damaged file passes the dialog; its import is refused and reported.
    const std::string before = StoredDesign(m_design);
    const size_t steps = Executor().GetUndoCount();
    // No Cancel follows this OK: the dialog checks that the file exists and closes, and the
    // failure comes later from the command. It is reported as a catalogue message and leaves no
    // undo step.
    RunWith(47385, {TypeInto(IDC_IMPORT_FILE_NAME, damaged), kPressOK});
    EXPECT_EQ(Executor().GetUndoCount(), steps);
    EXPECT_TRUE(StoredDesign(m_design) == before);
    EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage), 1);
}

// The options follow the file type until the heal box is clicked; they
// and the chosen type are kept after Cancel for the next import.
TEST_F(CommandDialogsTest, ImportOptionsFollowTheTypeAndAreKeptAfterCancel)
{
    // What a newly opened dialog shows: the chosen file type as an index, the state of the heal
    // box and whether two option fields are visible.
    struct Seen {
        int type;
        bool heal, stitch, resolution;
    };
    // Chooses the type and cancels; the next import opens with it.
    const auto reopenWith = [&](const std::vector<DialogStep>& steps) {
        // The dialog is opened twice. The first time the steps are posted and then cancelled; the
        // second time its state is read as it opens. Reading in the first dialog would be too
        // early, since the posted events are still waiting, and it would not show what is kept
        // after Cancel.
        std::vector<DialogStep> all = steps;
        all.push_back(kPressCancel);
        RunWith(47385, all);
        Seen seen{};
        RunWith(47385, {[&seen](Window& d) {
                            seen = {d.FindChild(IDC_IMPORT_FILE_TYPE)->GetSelection(),
                                    d.FindChild(IDC_IMPORT_HEAL)->GetCheck() == BST_CHECKED,
                                    d.FindChild(IDC_IMPORT_STITCH)->IsVisible(),
                                    d.FindChild(IDC_IMPORT_RESOLUTION)->IsVisible()};
                        },
                        kPressCancel});
        return seen;
    };
    // Sorted: IGES, Kernel Body, STEP, STL, then all supported files.
    const Seen step = reopenWith({ChooseItem(IDC_IMPORT_FILE_TYPE, L"STEP Files (*.step;*.stp)")});
    // With the sorted order IGES, Kernel Body, STEP, STL, the STEP type is index 2. The same order
    // makes index 1 the body type used next.
    EXPECT_EQ(step.type, 2);
    EXPECT_TRUE(step.heal && step.stitch && !step.resolution);
    // Each call starts from the type left by the one before, and the heal box still follows the
    // type up to here because nobody has clicked it.
    const Seen body = reopenWith({PickItem(IDC_IMPORT_FILE_TYPE, 1)});
    EXPECT_TRUE(!body.heal && !body.stitch && !body.resolution) << "own bodies are not healed by default";
    const Seen stl = reopenWith({ChooseItem(IDC_IMPORT_FILE_TYPE, L"STL Files (*.stl)")});
    EXPECT_TRUE(!stl.heal && !stl.stitch && stl.resolution);

    // A click on the heal box ends its following of the type, also for later imports.
    reopenWith({ChooseItem(IDC_IMPORT_FILE_TYPE, L"STEP Files (*.step;*.stp)"), TickBox(IDC_IMPORT_HEAL, false),
                PressButton(IDC_IMPORT_HEAL)});
    const Seen iges = reopenWith({ChooseItem(IDC_IMPORT_FILE_TYPE, L"IGES Files (*.iges;*.igs)")});
    EXPECT_EQ(iges.type, 0);
    EXPECT_FALSE(iges.heal) << "unchecked by the user, not ticked again by the type";
    // The stitch field still appears with the type. The click fixed the heal box alone and not the
    // other options.
    EXPECT_TRUE(iges.stitch);
}

// Many files at once, their names far longer together than a path: each is
// imported by a command of its own.
TEST_F(CommandDialogsTest, ImportDialogTakesManyNamesAtOnce)
{
    const std::string screw = kImportDlgSamples + "step/screw.step";
    if (!std::filesystem::exists(screw))
        GTEST_SKIP() << screw << " is missing (package occt-misc)";
    std::wstring names;
    const int copies = 8;
    // The same file is named eight times, each time in quotes and followed by a space. With 43
    // characters for the path that makes 46 a name and 368 in all.
    for (int i = 0; i < copies; ++i)
        names += L"\"" + std::wstring(AString::FromUtf8(screw)) + L"\" ";
    // 260 characters is the classic limit for a path in Windows. The ASSERT keeps the test
    // meaningful should the path or the number of copies change.
    ASSERT_GT(names.size(), 260u);
    const size_t steps = Executor().GetUndoCount();
    RunWith(47385, {TypeInto(IDC_IMPORT_FILE_NAME, names), kPressOK});
    EXPECT_TRUE(BoxTexts().empty());
    // Eight files give eight undo steps; the same file named twice is not merged into one.
    EXPECT_EQ(Executor().GetUndoCount(), steps + copies);
}

// The surface's expression checks post their catalogue message, one per
// refused OK, and keep the dialog open: an empty field (172), one that does
// not read (171), one over the curve's parameter (269).
TEST_F(CommandDialogsTest, TheEquationSurfaceNamesWhatIsWrongWithAnExpression)
{
    const std::vector<std::pair<const wchar_t*, int>> refused = {
        {L"", equationdialogs::kMessageEmptyExpression},
        {L"2*(_u", equationdialogs::kMessageBadExpression},
        {L"_t*h", equationdialogs::kMessageForeignVariable},
    };
    // Y and Z are valid from the start, so each refusal can come only from the X field.
    std::vector<DialogStep> steps = {TypeInto(IDC_EQ_Y, L"_v"), TypeInto(IDC_EQ_Z, L"0")};
    for (const auto& [x, message] : refused) {
        steps.push_back(TypeInto(IDC_EQ_X, x));
        steps.push_back(kPressOK);
    }
    // Needed because the dialog is still open after the third refusal.
    steps.push_back(kPressCancel);
    const size_t undo = Executor().GetUndoCount();
    RunWith(47054, steps);
    std::vector<int> posted;
    // The counts are absolute, as nothing earlier in this test posts these messages. One of each
    // shows that the three cases are told apart and none is reported twice.
    for (const auto& r : refused)
        posted.push_back(MessageCount(7, r.second));
    EXPECT_EQ(posted, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), 3u);
    EXPECT_EQ(Executor().GetUndoCount(), undo);
}

// The equation editor starts empty, whatever the field holds, offers the
// quantities of its dialog, and inserts at the caret: a function with its
// parentheses and the caret between them; a selected range is kept.
TEST_F(CommandDialogsTest, TheEquationEditorInsertsAtTheCaret)
{
    // Posts the choice, unlike the helpers of the same name in other tests that send it. The
    // clicks in these answers are posted too, so all of them keep their order.
    const auto choose = [](Window& d, int list, const wchar_t* item) {
        Window* items = d.FindChild(list);
        EventQueue::Post(Event::Select(items, items->FindItem(item)));
    };
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CEditEquationDlg editor(L"X(t) = ", true);
        m_answers.QueueDialogAnswer([&](Window& d) {
            EXPECT_EQ(d.FindChild(IDC_EQUATION_LABEL)->GetText(), L"X(t) = ");
            EXPECT_EQ(d.FindChild(IDC_QUANTITY_LIST)->GetItems(), (std::vector<std::wstring>{L"_t", L"PI"}));
            EXPECT_EQ(d.FindChild(IDC_FUNCTION_LIST)->GetItems().size(), CEditEquationDlg::Functions().size());
            EXPECT_EQ(d.FindChild(IDC_OPERATOR_LIST)->GetItems().front(), L"and");
            Window* text = d.FindChild(IDC_EQUATION_TEXT);
            text->SetText(L"ab");
            // The text is set and the range selected at once, before the posted events are
            // handled, so the insertions find this state.
            text->SetTextSelection(1, 2); // "b" selected
            choose(d, IDC_FUNCTION_LIST, L"sin");
            PressButton(IDC_INSERT_FUNCTION)(d);
            // No quantity has been chosen in the list, so this relies on the first entry being
            // chosen when the editor opens.
            PressButton(IDC_INSERT_QUANTITY)(d); // the first quantity, _t
            kPressOK(d);
        });
        ASSERT_EQ(editor.DoModal(), IDOK);
        // Traced: the start of the range lies between a and b, so sin() goes in there and gives
        // asin()b. The caret is then inside the parentheses, where _t follows. The b was selected
        // and would be lost if the insertion replaced the selection.
        EXPECT_EQ(editor.GetEquation(), L"asin(_t)b");
    }

    // Through the surface's "..." button: the expression comes back into X
    // and the surface is made from it.
    Window* surface = nullptr;
    // Two answers are queued for two nested dialogs. The first serves the surface dialog and ends
    // by opening the editor, which then takes the second one. The window's address is kept so that
    // the second answer can reach the dialog underneath.
    m_answers.QueueDialogAnswer([&](Window& d) {
        surface = &d;
        // This text is no valid expression. It would make the final OK fail if the editor's result
        // did not replace it.
        d.FindChild(IDC_EQ_X)->SetText(L"held before");
        TypeInto(IDC_EQ_Y, L"_v")(d);
        TypeInto(IDC_EQ_Z, L"0")(d);
        TypeInto(IDC_EQ_U_END, L"1")(d);
        TypeInto(IDC_EQ_V_END, L"1")(d);
        PressButton(IDC_EQ_X_EDIT)(d);
    });
    m_answers.QueueDialogAnswer([&](Window& d) {
        EXPECT_EQ(d.FindChild(IDC_EQUATION_LABEL)->GetText(), L"X(u, v) = ");
        EXPECT_EQ(d.FindChild(IDC_EQUATION_TEXT)->GetText(), L"") << "the editor starts empty";
        EXPECT_EQ(d.FindChild(IDC_QUANTITY_LIST)->GetItems(), (std::vector<std::wstring>{L"_u", L"_v", L"PI"}));
        Window* text = d.FindChild(IDC_EQUATION_TEXT);
        text->SetText(L"h*");
        // An empty range at position 2 puts the caret behind h*. Inserting cos() and then the
        // first quantity gives h*cos(_u), the text looked for in the script line.
        text->SetTextSelection(2, 2);
        choose(d, IDC_FUNCTION_LIST, L"cos");
        PressButton(IDC_INSERT_FUNCTION)(d);
        PressButton(IDC_INSERT_QUANTITY)(d);
        kPressOK(d);
        // Back in the surface dialog once the editor has closed.
        EventQueue::Post(Event::Command(surface, IDOK, BN_CLICKED));
    });
    const size_t undo = Executor().GetUndoCount();
    EXPECT_TRUE(m_doc->OnCmdMsg(47054, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(Executor().GetUndoCount(), undo + 1);
    EXPECT_NE(Executor().GetScriptLines().back().find(L"h*cos(_u)"), std::wstring::npos)
        << Executor().GetScriptLines().back().ToUtf8();
}

// What the surface dialog lists: the texts of accepted surfaces as typed
// (two spellings, two entries) and one entry per number of a range; the
// last ones are chosen when it opens again, in another design too.
TEST_F(CommandDialogsTest, TheEquationSurfaceListsItsAcceptedTextsAndNumbers)
{
    // Both surfaces are accepted, the second with a space more in the expression and 2.0 in place
    // of 2. The design is replaced after each, so the last dialog opens in a third one.
    for (const auto& [x, end] : std::vector<std::array<const wchar_t*, 2>>{{L"_u+1", L"2"}, {L"_u + 1", L"2.0"}}) {
        RunWith(47054, {TypeInto(IDC_EQ_X, x), TypeInto(IDC_EQ_Y, L"2*h*_v"), TypeInto(IDC_EQ_Z, L"w"),
                        TypeInto(IDC_EQ_U_END, end), TypeInto(IDC_EQ_V_START, L"-1"), kPressOK});
        OpenDesign();
    }
    RunWith(47054, {[](Window& d) {
                        // The latest text is first in the list and also in the field. The range
                        // shows one entry, since 2 and 2.0 are the same number.
                        EXPECT_EQ(d.FindChild(IDC_EQ_X)->GetItems(), (std::vector<std::wstring>{L"_u + 1", L"_u+1"}));
                        EXPECT_EQ(d.FindChild(IDC_EQ_X)->GetText(), L"_u + 1");
                        EXPECT_EQ(d.FindChild(IDC_EQ_U_END)->GetItems().size(), 1u);
                        EXPECT_FALSE(d.FindChild(IDC_EQ_U_POINTS)->IsVisible());
                        EXPECT_FALSE(d.FindChild(IDC_EQ_V_START)->GetText().empty()) << "the default was kept";
                    },
                    kPressCancel});
}

// Thicken and sweep along normals propose a default length in model units
// at first, then the last value accepted in any design, with every value
// accepted listed once; thicken keeps its both-sides choice. A zero length
// is refused with the dialog's own message and remembered nowhere.
TEST_F(CommandDialogsTest, ThickenAndSweepAlongNormalsRememberTheirLastLength)
{
    // The two dialogs share the length field but have different IDs for their unit lists, so a row
    // carries its own. The first proposal is given twice, as the field shows it and as the list
    // holds it with its unit.
    struct Row {
        UINT command;
        std::vector<AString> selection;
        int units;
        const wchar_t* first; // the length proposed first, in mm
        const wchar_t* firstItem;
        int zeroMessage;
    };
    const Row rows[] = {
        {47391, {L"Sheet1"}, IDC_THICKEN_UNITS, L"0.01", L"0.01mm", CSheetThickenDlg::kZeroMessage},
        {47392, {L"face"}, IDC_LENGTH_UNITS, L"0.1", L"0.1mm", CSweepFacesAlongNormalDlg::kZeroMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Select(row.selection);
        const int zeros = MessageCount(7, row.zeroMessage);
        const size_t undo = Executor().GetUndoCount();
        // This one session checks the first proposal, has a zero length refused and then gets a
        // valid one accepted. With h at 3 mm, h-3mm comes to 0 and h/4 to 0.75 mm: a zero that
        // shows only once the expression is evaluated.
        RunWith(row.command, {[&](Window& d) {
                                  EXPECT_EQ(d.FindChild(IDC_SWEEP_LENGTH)->GetText(), row.first);
                                  const Window* units = d.FindChild(row.units);
                                  EXPECT_EQ(units->GetItems().at(size_t(units->GetSelection())), L"mm");
                                  // The both-sides box exists in the thicken dialog only. In the
                                  // other one the search gives null and the check is left out.
                                  if (Window* both = d.FindChild(IDC_THICKEN_BOTH_SIDES)) {
                                      EXPECT_EQ(both->GetCheck(), BST_UNCHECKED);
                                  }
                              },
                              TypeInto(IDC_SWEEP_LENGTH, L"h-3mm"), kPressOK, TypeInto(IDC_SWEEP_LENGTH, L"h/4"),
                              TickBox(IDC_THICKEN_BOTH_SIDES), kPressOK});
        // One message for the one refused click. The count from before is needed because catalogue
        // messages add up over the test.
        EXPECT_EQ(MessageCount(7, row.zeroMessage), zeros + 1);
        ASSERT_EQ(Executor().GetUndoCount(), undo + 1);
        OpenDesign();
        Select(row.selection);
        RunWith(row.command, {[&](Window& d) {
                                  EXPECT_EQ(d.FindChild(IDC_SWEEP_LENGTH)->GetText(), L"h/4");
                                  // The first proposal keeps its place at the top and the accepted
                                  // text follows. The refused h-3mm is missing, so nothing is
                                  // listed before a length has been accepted.
                                  EXPECT_EQ(d.FindChild(IDC_SWEEP_LENGTH)->GetItems(),
                                            (std::vector<std::wstring>{row.firstItem, L"h/4"}));
                                  if (Window* both = d.FindChild(IDC_THICKEN_BOTH_SIDES)) {
                                      EXPECT_EQ(both->GetCheck(), BST_CHECKED);
                                  }
                              },
                              kPressCancel});
        OpenDesign();
    }
}

// Stitch takes "Auto" in any letter case or a number above 1e-6 in model
// units; its list offers "Auto" and the numbers accepted before, the latest
// first, each once. Anything else is refused with its warning and the
// dialog stays open.
TEST_F(CommandDialogsTest, StitchTakesAutoOrAPositiveToleranceAndListsTheLatestFirst)
{
    // Two sheets meeting along an edge.
    ASSERT_TRUE(MakeShape(m_design, L"SheetA", [](CGeometryManager& m, int u) {
        // SheetA covers x from 0 to 2 mm and SheetB from 2 to 4 mm, both at the height z = 5 mm.
        // They share the edge at x = 2 mm, which is what the stitch joins.
        CRectangleParameters p(&m, u);
        p.SetValues(Mm(0), Mm(0), Mm(5), Mm(2), Mm(2), 2);
        return m.GetGeomOperationsManager()->CreateRectangle(p);
    }));
    ASSERT_TRUE(MakeShape(m_design, L"SheetB", [](CGeometryManager& m, int u) {
        CRectangleParameters p(&m, u);
        p.SetValues(Mm(2), Mm(0), Mm(5), Mm(2), Mm(2), 2);
        return m.GetGeomOperationsManager()->CreateRectangle(p);
    }));
    // Auto comes in mixed case, and 0.5 comes twice with another number between, so the list at
    // the end shows whether a repeated value moves to the front or is added again.
    const std::vector<const wchar_t*> accepted = {L"0.5", L"aUtO", L"0.25", L"0.5"};
    for (const wchar_t* tolerance : accepted) {
        SCOPED_TRACE(AString(tolerance).ToUtf8());
        Select({L"SheetA", L"SheetB"});
        const size_t undo = Executor().GetUndoCount();
        const size_t boxes = m_answers.GetMessageBoxesShown().size();
        // Each session first tries three texts that must fail: the limit 0.000001 itself, as the
        // tolerance has to lie above it, then a negative number, then a word that is neither a
        // number nor Auto. The fourth click has the good value.
        RunWith(47457, {TypeInto(IDC_STITCH_TOLERANCE, L"0.000001"), kPressOK, TypeInto(IDC_STITCH_TOLERANCE, L"-1"),
                        kPressOK, TypeInto(IDC_STITCH_TOLERANCE, L"fine"), kPressOK,
                        TypeInto(IDC_STITCH_TOLERANCE, tolerance), kPressOK});
        ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + 3);
        EXPECT_EQ(m_answers.GetMessageBoxesShown().back().text, CStitchDlg::kInvalidTolerance);
        ASSERT_EQ(Executor().GetUndoCount(), undo + 1);
        EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.Stitch("), 0u);
        // Brings back the two separate sheets, which the next round selects by name again.
        ASSERT_TRUE(Executor().Undo());
    }
    Select({L"SheetA", L"SheetB"});
    const size_t undo = Executor().GetUndoCount();
    // Accepted were 0.5, Auto, 0.25 and 0.5. Auto stays on top as a fixed entry, the repeated 0.5
    // has moved in front of 0.25, and there is no second entry for either. The field starts at
    // Auto and not at the last tolerance used.
    RunWith(47457, {[](Window& d) {
                        EXPECT_EQ(d.FindChild(IDC_STITCH_TOLERANCE)->GetItems(),
                                  (std::vector<std::wstring>{L"Auto", L"0.5", L"0.25"}));
                        EXPECT_EQ(d.FindChild(IDC_STITCH_TOLERANCE)->GetText(), L"Auto");
                        EXPECT_EQ(d.FindChild(IDC_STITCH_UNIT)->GetText(), L"mm");
                    },
                    PickItem(IDC_STITCH_TOLERANCE, 2), kPressOK});
    ASSERT_EQ(Executor().GetUndoCount(), undo + 1);
    EXPECT_EQ(CStitchDlg::GetRememberedTolerances().front(), 0.25) << "the tolerance picked from the list";
}

// A key reaches a command whose menu item is disabled: as with the menu,
// nothing happens. No dialog opens, no command runs, nothing is reported
// as "not available", and the selection mode stays.
TEST_F(CommandDialogsTest, DisabledCommandsReachedByKeyDoNothing)
{
    CSolidraGUIManager& gui = *HubOf(m_design).GetGUIManager();
    // Each row names a selection, or a selection type, that does not suit its command. The type is
    // set by a command of its own, because the same command can be enabled in one type and
    // disabled in another.
    const struct {
        const char* what;
        UINT command;
        std::vector<AString> selection;
        UINT selectionType; // the command choosing the selection type first
    } rows[] = {
        {"split with nothing selected", 47026, {}, 47105},
        {"section with a sheet selected", 47112, {L"Box1", L"Sheet1"}, 47105},
        {"by name in the edge mode", 47100, {L"Box1"}, 47101},
        {"insert a segment with no segment selected", 47139, {L"Box1"}, 47105},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The type is set before the entities are selected, so the state asked about below is the
        // one the user would have when pressing the key.
        EXPECT_TRUE(m_doc->OnCmdMsg(row.selectionType, CN_COMMAND, nullptr, nullptr));
        Select(row.selection);
        CCmdUI ui(row.command);
        // Asks the command's update handler, as a menu does before it opens. This makes sure that
        // the row really is a disabled case; otherwise the checks after the command would prove
        // nothing.
        m_doc->OnCmdMsg(row.command, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_FALSE(ui.m_enabled);
        const size_t dialogs = m_answers.GetDialogsShown().size();
        const size_t steps = m_design->GetExecutor().GetUndoCount();
        // The failure messages are counted as well: a handler that ran and failed would also leave
        // the undo count unchanged, but it would have posted one.
        const int failures =
            MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage);
        const CEntityIDList before = Selection();
        // The command goes straight to the handler, without the menu in between. It is still
        // reported as handled, so the test has to look at the dialogs, the undo steps, the
        // messages and the selection to see that nothing was done.
        EXPECT_TRUE(m_doc->OnCmdMsg(row.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(m_answers.GetDialogsShown().size(), dialogs);
        EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), steps);
        EXPECT_EQ(MessageCount(CSolidraManager::kCommandFailureCatalog, CSolidraManager::kCommandFailureMessage),
                  failures);
        EXPECT_FALSE(gui.IsInGUIOperation(false));
        EXPECT_TRUE(SameIDs(Selection(), before));
    }
    // Ends in the object selection type, so the edge type of one row does not stay in force.
    EXPECT_TRUE(m_doc->OnCmdMsg(47105, CN_COMMAND, nullptr, nullptr));
}
