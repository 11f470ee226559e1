// The GUI operations that act on the selection along a drawn vector (face
// moves, sweeps), the bond wire's pad geometry and profile, the equation
// curve's preview, and the boundary line a caller has the user click on
// faces: on the real kernel, driven by injected events.
#include <cmath>
#include <memory>
#include <vector>

#include "DialogRecordsSupport.h"
#include "DrawingTestSupport.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/SheetThickenParameters.h"
#include "solidra/BondwireGUIOperation.h"
#include "solidra/BoundaryLineGUIOperation.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/DialogUtility.h"
#include "solidra/EquationCurveGUIOperation.h"
#include "solidra/GUIOperationView.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ProjectCommand.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SweepDlgs.h"
#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/VectorModelGUIOperations.h"
#include "ventari/ScriptArgInfo.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"

using namespace scripttest;

namespace {
// The key code goes straight into OnKeyDown, whose true result the tests read as the running
// operation having taken the key.
constexpr int kVectorModelEscape = 0x1B;

// Base fixture of the tests here. It mixes two ways in: parts are made and measured through script
// calls that take lengths as text with units, while points reach the running drawing operation as
// millimetre numbers. The derived fixtures add a dialog, a boundary line or a projection set-up on
// top of these helpers.
class VectorModelTest : public DrawingTest {
protected:
    CSolidraManager& Hub() { return HubOf(m_design); }
    void Box(const wchar_t* name, const wchar_t* x, const wchar_t* y, const wchar_t* z, const wchar_t* d)
    {
        // The one size d serves as all three box dimensions, so the result is a cube. A fatal
        // assertion in a helper like this leaves just the helper: the calling test goes on,
        // without its part.
        CallResult made =
            Call(m_object, L"CreateBox", {CreateBoxParameters(x, y, z, d, d, d), NewPartAttributes(name)});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    // Finds a face by a point lying on it, so callers give a point in the middle of the face,
    // where no neighbour shares it. The check is EXPECT because ASSERT needs a function returning
    // void; on failure the caller gets -1 and carries on with it.
    int FaceAt(const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        CallResult r = Call(m_object, L"GetFaceIDAtPosition", {Block(L"Parameters", {{L"BodyName", S(part)},
                                                                                      {L"XPosition", S(x)},
                                                                                      {L"YPosition", S(y)},
                                                                                      {L"ZPosition", S(z)}})});
        EXPECT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        return r.value.vt == VT_I4 ? r.value.lVal : -1;
    }
    // The number comes back in cubic millimetres: a 2 mm cube reads as 8. A result that is not a
    // double gives -1, which no expected volume matches.
    double Volume(const wchar_t* part)
    {
        CallResult r = Call(m_object, L"GetObjectVolume", {S(part)});
        EXPECT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        return r.value.vt == VT_R8 ? r.value.dblVal : -1;
    }
    void SelectFaces(const std::vector<int>& faces)
    {
        CEntityIDList list;
        for (int face : faces)
            list.AddFace(face);
        Hub().GetDataManager()->AddEntitiesToSelection(list, true);
    }
    // Enters an exact point in space, z included, where Click takes two coordinates. Tests that
    // check volumes, directions or positions afterwards use this for the points that matter, so
    // that the expected numbers follow directly from the ones typed.
    void Typed(double x, double y, double z) { Gui().TakeTypedPoint(Mm(x), Mm(y), Mm(z), true); }
    // Two 2 mm cubes, A from the origin and B from (4, 0, 0).
    void TwoCubes()
    {
        Box(L"A", L"0mm", L"0mm", L"0mm", L"2mm");
        Box(L"B", L"4mm", L"0mm", L"0mm", L"2mm");
    }
    // The count accumulates over a test, so callers read it before the step and compare with that
    // value plus one instead of with a fixed number.
    size_t Posted(int id) const { return size_t(MessageCount(7, id)); }
};
} // namespace

// ---- move faces ----

TEST_F(VectorModelTest, MovingFacesOfTwoBodiesByTheDrawnVectorMovesEachOnItsBody)
{
    TwoCubes();
    // A fills x from 0 to 2 and B from 4 to 6, so (1, 1, 2) and (5, 1, 2) are the centres of the
    // two top faces. The selection has to be in place before the command runs, because the command
    // refuses to start without a face.
    SelectFaces({FaceAt(L"A", L"1mm", L"1mm", L"2mm"), FaceAt(L"B", L"5mm", L"1mm", L"2mm")});
    // The record the mode's dialog starts from: both owners, once each.
    std::unique_ptr<CGeometryData> forDialog = Hub().MakeDataForDrawMode(31);
    ASSERT_TRUE(dynamic_cast<CMoveFacesData*>(forDialog.get()));
    EXPECT_EQ(forDialog->GetSelections(), (std::vector<AString>{L"A", L"B"}));
    // "Along Vector" of the face moves.
    Doc().OnCmdMsg(47111, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Gui().GetDrawMode(), 31);
    EXPECT_EQ(Prompt(), L"Input the first point of move vector");
    Click(0, 0);
    EXPECT_EQ(Prompt(), L"Input the second point of move vector");
    Typed(0, 0, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "the second point commits";
    // The 2 x 2 mm top face rises by 1 mm and adds 4 to the cube's 8, giving 12. The same result
    // on B shows that one vector served both bodies.
    EXPECT_NEAR(Volume(L"A"), 12, 1e-6);
    EXPECT_NEAR(Volume(L"B"), 12, 1e-6);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"MoveFaces"), AString::npos) << line.ToUtf8();
    // The arguments, like the script line and the stored text, are copied while the move is still
    // the last command. The undo below and the closing of the design come after that, and the
    // replay works from these copies.
    std::vector<ScriptArgInfo> recorded;
    Executor().GetLastCommand()->GetScriptArguments(recorded);
    ASSERT_EQ(recorded.size(), 2u);
    const std::string stored = Stored();
    ASSERT_TRUE(Executor().Undo());
    EXPECT_NEAR(Volume(L"A"), 8, 1e-6);

    // The recorded line replayed on the same cubes gives the same design.
    CloseDesign();
    OpenDesign();
    // The cubes are rebuilt with the same names, sizes and order as before, because the recorded
    // arguments are passed on unchanged and must find the same parts and faces in the new design.
    TwoCubes();
    CallResult replayed =
        Call(m_object, L"MoveFaces", {ScriptArgToVariant(recorded[0]), ScriptArgToVariant(recorded[1])});
    ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), line);
    // With the comparison inside EXPECT_TRUE a mismatch is reported as a plain false, without both
    // stored designs being printed in full.
    EXPECT_TRUE(Stored() == stored);
}

TEST_F(VectorModelTest, MovingFacesWithoutAFaceOrAfterEscapeChangesNothing)
{
    TwoCubes();
    const std::string before = Stored();
    const std::vector<uint32_t> image = m_view->Image();
    // No face selected: the command asks for faces; the mode itself draws the vector and runs nothing.
    const size_t asked = Posted(129);
    Doc().OnCmdMsg(47111, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    // The command's refusal is seen in two places: the drawing mode stays 0 and exactly one more
    // message 129 is posted. Starting the mode directly, as the next step does, goes round this
    // check of the selection.
    EXPECT_EQ(Posted(129), asked + 1);
    Doc().StartDrawOperation(31, true);
    Click(0, 0);
    Typed(0, 0, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    // Escape after the first point.
    SelectFaces({FaceAt(L"A", L"1mm", L"1mm", L"2mm")});
    Doc().StartDrawOperation(31, true);
    Click(0, 0);
    // A cursor move between the first point and Escape gives the operation a chance to draw its
    // unfinished vector, so the image comparison at the end also covers its removal.
    Move(2, 3);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    EXPECT_TRUE(m_view->Image() == image);
}

// ---- sweep along a vector ----

TEST_F(VectorModelTest, ASweepWithoutProfilesIsRefusedAndAClonedSweepDrawsAgain)
{
    TwoCubes();
    Hub().GetDataManager()->ClearSelection();
    Doc().StartDrawOperation(28, true);
    Click(0, 0);
    Click(0, 3);
    auto* sweep = dynamic_cast<CSweepVectorGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(sweep);
    // The second click finishes the vector but not the mode. Unlike the face move, which commits
    // on its second point, the sweep stays in mode 28 until a record arrives through
    // InitOperationFromData.
    EXPECT_TRUE(sweep->IsFinished());
    EXPECT_EQ(sweep->Clone(m_view.get())->IsFinished(), false) << "a clone starts its vector again";
    const size_t before = Desktop().GetMessageWindow().AllPosted().size();
    // The record is made while nothing is selected and no profile is set on it, which is what the
    // operation must refuse. The pointer to the operation remains in use afterwards, as a refusal
    // leaves it running.
    CSweepVectorData dialog(&Hub());
    EXPECT_FALSE(Gui().InitOperationFromData(dialog, true, true));
    EXPECT_GT(Desktop().GetMessageWindow().AllPosted().size(), before) << "the refusal is reported";
    EXPECT_EQ(Gui().GetDrawMode(), 28) << "the operation waits for another record";
    EXPECT_TRUE(sweep->GetRecord().GetSelections().empty());
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));

    // A face move keeps its vector in a clone.
    SelectFaces({FaceAt(L"A", L"1mm", L"1mm", L"2mm")});
    Doc().StartDrawOperation(31, true);
    Click(0, 0);
    auto* move = dynamic_cast<CMoveFacesGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(move);
    auto copy = move->Clone(m_view.get());
    EXPECT_EQ(dynamic_cast<CMoveFacesGUIOperation&>(*copy).GetNumEntered(), 1);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
}

// ---- the sweep-along-vector dialog ----

namespace {
using winsys::Event;
using winsys::Window;

// Drives the real dialog window by dispatched events, from drawing the vector to pressing OK or
// Cancel. Two kinds of state matter: the window, which is hidden and shown again within one
// design, and the accepted draft and type, which the dialog class remembers beyond a design.
class SweepVectorDialogTest : public VectorModelTest {
protected:
    void SetUp() override
    {
        // The remembered draft and type belong to the class, not to a window, so without this
        // reset a test would start from what an earlier one accepted, for example "a/2" in place
        // of "0".
        CSweepVectorDialog::ResetRememberedForTests();
        VectorModelTest::SetUp();
        // Message boxes are answered and recorded here, which lets a test count them and compare
        // their text without anybody pressing a button.
        winsys::SetAnswerProvider(&m_answers);
    }
    void TearDown() override
    {
        // The base closes down before the reset, so that a value remembered during closing would
        // be cleared as well.
        VectorModelTest::TearDown();
        CSweepVectorDialog::ResetRememberedForTests();
    }
    // h = 3mm, w = 40mil, a = 4deg and a covered 2 x 1 mm profile on the XY plane.
    void OnDesignOpened() override
    {
        // This hook runs for the design opened inside a test by OpenDesign too. That is why a
        // replay can call the sweep at once: the variables and the profile are already there
        // again.
        SetLengthVariables(m_design);
        ASSERT_TRUE(m_design->SetVariable(L"a", Value(L"4deg", Units::kDegree)));
        CallResult made = Call(m_object, L"CreateRectangle",
                               {Block(L"RectangleParameters", {{L"XStart", S(L"0mm")},
                                                               {L"YStart", S(L"0mm")},
                                                               {L"ZStart", S(L"0mm")},
                                                               {L"Width", S(L"2mm")},
                                                               {L"Height", S(L"1mm")},
                                                               {L"WhichAxis", S(L"Z")},
                                                               {L"IsCovered", B(true)}}),
                                NewPartAttributes(L"Profile")});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    // The profile selected, "Sweep Along Vector" and the vector typed from the origin up by 3 mm.
    void DrawVector()
    {
        // The part is selected before the command is sent, since the sweep takes its profile from
        // the selection. Selecting again on each call also restores it after a test has cleared
        // the selection.
        Hub().GetDataManager()->SelectPartList({Hub().FindPartByName(L"Profile")->GetID()});
        Doc().OnCmdMsg(47117, CN_COMMAND, nullptr, nullptr);
        ASSERT_EQ(Gui().GetDrawMode(), 28);
        Typed(0, 0, 0);
        Typed(0, 0, 3);
    }
    // Looks the window up afresh on each call, so a test holds no pointer across CloseDesign. Null
    // means no such dialog exists yet; after OK or Cancel the window is still found, just not
    // visible.
    Window* Dialog()
    {
        CModelessDialog* dialog = Doc().GetDialogManager()->FindDialog(CSweepVectorDialog::kType);
        return dialog ? dialog->GetSafeHwnd() : nullptr;
    }
    // Dereferences both the dialog and the child without a check, so tests assert Dialog() before
    // they touch a control.
    Window& Control(int id) { return *Dialog()->FindChild(id); }
    // Dispatching handles the event before the call returns, so the effect can be checked on the
    // very next line.
    static void Send(const Event& event) { winsys::EventQueue::Dispatch(event); }
    void TypeDraft(const wchar_t* text) { Send(Event::Text(&Control(IDC_SWEEP_VECTOR_DRAFT), text)); }
    void PressOK() { Send(Event::Command(Dialog(), IDOK, BN_CLICKED)); }
    // Gives the text of the selected list entry, or an empty string when the selection index is
    // negative. An index past the end throws through at() instead of reading beyond the list.
    AString Chosen(int id)
    {
        const Window& combo = Control(id);
        return combo.GetSelection() < 0 ? AString() : AString(combo.GetItems().at(size_t(combo.GetSelection())));
    }

    winsys::CQueuedAnswerProvider m_answers;
};
} // namespace

// The vector drawn in the view and the draft typed in the dialog, with a
// variable, sweep the profile as the scripted command with those values
// does: the same recorded line and the same stored design.
TEST_F(SweepVectorDialogTest, TheDrawnVectorAndTheTypedDraftSweepLikeTheScriptedCommand)
{
    DrawVector();
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Dialog()->IsVisible()) << "shown once the vector is drawn";
    EXPECT_EQ(Dialog()->GetText(), L"Sweep along vector");
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetText(), L"0");
    // The list holds angles with their unit, while the edit text and the units box show the two
    // halves separately: "0deg" appears as "0" and "deg".
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetItems(), std::vector<std::wstring>{L"0deg"});
    EXPECT_EQ(Chosen(IDC_SWEEP_VECTOR_DRAFT_UNITS), L"deg");
    EXPECT_EQ(Control(IDC_DRAFT_TYPE).GetItems(), (std::vector<std::wstring>{L"Extended", L"Round", L"Natural"}));
    EXPECT_EQ(Chosen(IDC_DRAFT_TYPE), L"Round");
    const std::string before = Stored();
    const size_t undo = Executor().GetUndoCount();
    // With a = 4deg this is a draft of 2 degrees. It differs from the default, and so does the
    // type chosen next: entry 0 is Extended where the dialog started on Round. A value lost on the
    // way to the command would therefore show up in the recorded line.
    TypeDraft(L"a/2");
    Send(Event::Select(&Control(IDC_DRAFT_TYPE), 0));
    EXPECT_TRUE(Stored() == before) << "nothing is previewed";
    PressOK();
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "OK finishes the sweep";
    // The whole dialog run amounts to a single undo step.
    ASSERT_EQ(Executor().GetUndoCount(), undo + 1);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_EQ(line.find(L"oEditor.SweepAlongVector("), 0u) << line.ToUtf8();
    // The draft has to be recorded as the typed expression and not as its value of 2 degrees, so
    // that the sweep still depends on the variable a.
    for (const wchar_t* part : {L"\"DraftAngle:=\", \"a/2\"", L"\"DraftType:=\", \"Extended\"",
                                L"\"SweepVectorZ:=\", \"3mm\""})
        EXPECT_NE(line.find(part), AString::npos) << AString(part).ToUtf8() << " in " << line.ToUtf8();
    // Without draft the prism would measure 2 x 1 x 3 = 6. A draft of 2 degrees moves each side
    // out by 3 * tan(2 deg), about 0.105 mm, at the top, so the volume comes out somewhat above 6;
    // an inward draft would fall below it.
    EXPECT_GT(Volume(L"Profile"), 6) << "a prism of the profile, wider at its top";
    const std::string byDialog = Stored();
    std::vector<ScriptArgInfo> recorded;
    Executor().GetLastCommand()->GetScriptArguments(recorded);
    ASSERT_EQ(recorded.size(), 2u);

    CloseDesign();
    OpenDesign();
    CallResult replayed =
        Call(m_object, L"SweepAlongVector", {ScriptArgToVariant(recorded[0]), ScriptArgToVariant(recorded[1])});
    ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), line);
    EXPECT_TRUE(Stored() == byDialog);

    // The next dialog, in this other design, starts from the accepted angle and type.
    DrawVector();
    ASSERT_TRUE(Dialog());
    // What is remembered is the text of the expression, and the list keeps the initial entry and
    // appends the accepted one behind it.
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetText(), L"a/2");
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetItems(), (std::vector<std::wstring>{L"0deg", L"a/2"}));
    EXPECT_EQ(Chosen(IDC_DRAFT_TYPE), L"Extended");
    // An angle picked from the list is shown in its own unit.
    Send(Event::Select(&Control(IDC_SWEEP_VECTOR_DRAFT), 0));
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetText(), L"0");
    EXPECT_EQ(Chosen(IDC_SWEEP_VECTOR_DRAFT_UNITS), L"deg");
    Send(Event::Command(Dialog(), IDCANCEL, BN_CLICKED));
}

// A draft that is no angle, or a sweep the operation refuses (no profile
// selected any more), keeps the dialog with its message and remembers
// nothing; Cancel ends the drawing mode and leaves the design as it was.
TEST_F(SweepVectorDialogTest, RefusalsKeepTheDialogAndCancelChangesNothing)
{
    const std::string before = Stored();
    DrawVector();
    ASSERT_TRUE(Dialog());
    // One row of refused input. The draft and the selection decide why OK fails, and box tells
    // which of the two ways of reporting is expected.
    struct Refusal {
        const char* what;
        const wchar_t* draft;
        bool selected;
        const wchar_t* box; // the message box shown, null: none (the operation posts its reason)
    };
    // The row without a profile has to stay last: clearing the selection is not undone within the
    // loop, so a row after it would be refused for the missing profile instead of its own reason.
    // Its draft, 1deg, is also the text the window is expected to show when it opens again below.
    const Refusal refusals[] = {
        {"a length", L"5mm", true, CDialogUtility::kInvalidAngleUnits},
        {"an expression cut short", L"a+", true, L""},
        {"no profile selected", L"1deg", false, nullptr},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        if (!r.selected)
            Hub().GetDataManager()->ClearSelection();
        const size_t boxes = m_answers.GetMessageBoxesShown().size();
        const size_t posted = Desktop().GetMessageWindow().AllPosted().size();
        TypeDraft(r.draft);
        PressOK();
        EXPECT_TRUE(Dialog()->IsVisible());
        EXPECT_EQ(Gui().GetDrawMode(), 28);
        // Fatal on purpose in its effect: back() below needs at least one recorded box. The count
        // also catches a box shown where the operation should merely have posted its reason.
        ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + (r.box ? 1 : 0));
        // The text is compared just for rows that give one; a row with a box but no text asks for
        // one more box, whatever it says.
        if (r.box && *r.box) {
            EXPECT_EQ(m_answers.GetMessageBoxesShown().back().text, r.box);
        }
        if (!r.box) {
            EXPECT_GT(Desktop().GetMessageWindow().AllPosted().size(), posted) << "the refusal is reported";
        }
    }
    Send(Event::Command(Dialog(), IDCANCEL, BN_CLICKED));
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "Cancel ends the drawing mode";
    EXPECT_TRUE(Stored() == before);
    // The same window shows again as it was left; nothing refused was remembered for the next design.
    DrawVector();
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetText(), L"1deg");
    Send(Event::Command(Dialog(), IDCANCEL, BN_CLICKED));
    CloseDesign();
    OpenDesign();
    const std::string fresh = Stored();
    DrawVector();
    // Within the same design the hidden window kept the refused 1deg in its edit field. The new
    // design gets a new dialog, which starts from the remembered values, and those change on an
    // accepted OK alone.
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetText(), L"0");
    EXPECT_EQ(Control(IDC_SWEEP_VECTOR_DRAFT).GetItems(), std::vector<std::wstring>{L"0deg"});
    EXPECT_EQ(Chosen(IDC_DRAFT_TYPE), L"Round");
    Send(Event::Command(Dialog(), IDCANCEL, BN_CLICKED));
    EXPECT_TRUE(Stored() == fresh);
}

// ---- bond wire ----


TEST_F(VectorModelTest, TheBondWireTakesItsPadFromThePointsAndDrawsItsProfileOnceARecordCame)
{
    EXPECT_EQ(Gui().GetBondwireH2().GetValue(), 0) << "no bond wire running";
    const std::vector<uint32_t> image = m_view->Image();
    Doc().StartDrawOperation(34, true);
    // The two pads lie 3 mm apart in x, 4 mm in y and 1 mm in height, which makes the expected
    // values round: 3, 4 and 5 in the grid plane and 1 for the height difference.
    Typed(0, 0, 1);
    Typed(3, 4, 0);
    auto* wire = dynamic_cast<CBondwireGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(wire);
    EXPECT_NEAR(Hub().ValueToLength(Gui().GetBondwireH2()), 1, 1e-12) << "the first pad is 1 mm higher";
    EXPECT_FALSE(wire->GetProfilePoints().empty()) << "the mode's dialog previews its own values at once";

    // Both flags false means a preview: the operation takes the record over and redraws, and the
    // mode goes on.
    ASSERT_TRUE(Gui().InitOperationFromData(*BondwireDialogRecord(Hub(), 0.025, 6, 0.2), false, false));
    const CBondwireParameters& own = wire->GetWireParameters();
    EXPECT_NEAR(Hub().ValueToLength(own.zPadPos), 1, 1e-12);
    EXPECT_NEAR(Hub().ValueToLength(own.xDir), 3, 1e-12);
    EXPECT_NEAR(Hub().ValueToLength(own.yDir), 4, 1e-12);
    EXPECT_NEAR(Hub().ValueToLength(own.zDir), 0, 1e-12) << "the direction lies in the grid plane";
    // Measured in the grid plane, sqrt(3 * 3 + 4 * 4) = 5. The straight line between the pads
    // would be sqrt(26), about 5.1, so the height difference must not enter here. The direction
    // above keeps its length too and is not a unit vector.
    EXPECT_NEAR(Hub().ValueToLength(own.distance), 5, 1e-12);
    EXPECT_EQ(own.GetAxis(), 2);
    const std::vector<CPos3D> profile = wire->GetProfilePoints();
    // Fatal, because front() and back() below must not be called on an empty profile.
    ASSERT_EQ(profile.size(), 4u);
    EXPECT_TRUE(profile.front().IsEqual(CPos3D(0, 0, 1), 1e-12)) << "from the first pad";
    EXPECT_TRUE(profile.back().IsEqual(CPos3D(3, 4, 0), 1e-12)) << "to the second";
    EXPECT_FALSE(m_view->Image() == image) << "the profile is drawn";

    // Only the diameter changed: no new preview before the final confirmation.
    EXPECT_FALSE(wire->CanInitFromData(*BondwireDialogRecord(Hub(), 0.05, 6, 0.2)));
    // CanInitFromData compares the offered record with the one taken last and tells whether a new
    // preview is due. Going from 0.2 to 0.3 in the last value is such a change, while the wire's
    // diameter alone is not.
    EXPECT_TRUE(wire->CanInitFromData(*BondwireDialogRecord(Hub(), 0.025, 6, 0.3)));
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_TRUE(m_view->Image() == image) << "vector and profile erased bit for bit";
}

// ---- equation curve ----


TEST_F(VectorModelTest, TheEquationCurvePreviewFollowsItsRecord)
{
    const std::vector<uint32_t> image = m_view->Image();
    Doc().StartDrawOperation(36, true);
    auto* curve = dynamic_cast<CEquationCurveGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(curve);
    // Two reference images are needed: this one, with the mode running but no curve, for the empty
    // range, and the one from before the mode for the state after Escape.
    const std::vector<uint32_t> started = m_view->Image();
    // An empty range draws nothing.
    ASSERT_TRUE(Gui().InitOperationFromData(*CurveDialogRecord(Hub(), L"0.001*_t", 0), false, false));
    EXPECT_TRUE(curve->GetCurvePoints().empty());
    EXPECT_TRUE(m_view->Image() == started);
    // A range draws the curve the kernel evaluates: x = 0.001 t m.
    ASSERT_TRUE(Gui().InitOperationFromData(*CurveDialogRecord(Hub(), L"0.001*_t", 3), false, false));
    const std::vector<CPos3D> points = curve->GetCurvePoints();
    ASSERT_EQ(points.size(), 10u);
    // The expressions yield metres, so at the end of the range, t = 3, x is 0.001 * 3 = 0.003 m,
    // or 3 mm. The y expression is not passed here; its 6 mm comes from the one the record helper
    // sets.
    EXPECT_NEAR(points.back().x(), 3, 1e-6);
    EXPECT_NEAR(points.back().y(), 6, 1e-6);
    EXPECT_FALSE(m_view->Image() == started);
    // The letter case of an expression is no change.
    EXPECT_FALSE(curve->CanInitFromData(*CurveDialogRecord(Hub(), L"0.001*_T", 3)));
    EXPECT_TRUE(curve->CanInitFromData(*CurveDialogRecord(Hub(), L"0.001*_t", 2)));
    // Moves and clicks are not the curve's.
    Click(2, 2);
    // The click neither ends the mode nor counts as a point, since this curve gets its shape from
    // records and not from picked positions.
    EXPECT_EQ(Gui().GetDrawMode(), 36);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_TRUE(m_view->Image() == image);
}

// ---- boundary line ----

namespace {
class BoundaryLineTest : public VectorModelTest {
protected:
    // Drawing mode 19 on the faces with the count, as the document starts it.
    CBoundaryLineGUIOperation* Start(const std::vector<int>& faces, int count)
    {
        // The mode has to be started first, because the faces and the count are given to the
        // operation that is then running. The returned pointer is borrowed from the view: it is
        // null if another operation runs, and must not be used once the line is complete or Escape
        // was pressed.
        Doc().StartSelectionOperation(19, true);
        Gui().SetBoundaryLineFaces(faces);
        Gui().SetBoundaryLinePointCount(count);
        return dynamic_cast<CBoundaryLineGUIOperation*>(m_view->GetGUIOperation());
    }
    // Reads the points from the manager, where they remain after the mode has ended and the
    // operation can no longer be asked.
    std::vector<CGeometryPosition> Handed()
    {
        std::vector<CGeometryPosition> positions;
        Hub().GetBoundaryLinePoints(positions);
        return positions;
    }
};
} // namespace

TEST_F(BoundaryLineTest, ClicksOnTheFacePlaneMakeTheLineAndOthersAreRefused)
{
    Box(L"Pad", L"0mm", L"0mm", L"0mm", L"2mm");
    const int top = FaceAt(L"Pad", L"1mm", L"1mm", L"2mm");
    // Grid plane 1 and movement mode 0 both differ from what the top face calls for, 0 and 1.
    // Starting from other values makes the switch visible here and the return to them visible at
    // the end.
    Gui().SetGridPlane(1);
    Gui().SetMovementModeState(0);
    CBoundaryLineGUIOperation* line = Start({top}, 2);
    ASSERT_TRUE(line);
    EXPECT_EQ(Prompt(), L"Enter the vertex");
    // One planar face parallel to XY: the grid plane and movement follow it.
    EXPECT_TRUE(line->HasChangedGridPlane());
    EXPECT_EQ(Gui().GetGridPlane(), 0);
    EXPECT_EQ(Gui().GetMovementMode(), 1);
    CPos3D reference;
    ASSERT_TRUE(Gui().GetReferencePoint(reference));
    EXPECT_NEAR(reference.z(), 2, 1e-9) << "the reference point is on the face";

    const size_t refusals = Posted(169);
    // This point lies 2 mm below the face's plane z = 2. It is refused with one message and does
    // not use up one of the two vertices, so two accepted points are still needed afterwards.
    Typed(0.5, 0.5, 0);
    EXPECT_EQ(Posted(169), refusals + 1) << "a point off the face's plane";
    EXPECT_TRUE(line->GetPositions().empty());
    Typed(0.5, 0.5, 2);
    ASSERT_EQ(line->GetPositions().size(), 1u);
    Typed(1.5, 1.5, 2);
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "two points complete the line";
    EXPECT_TRUE(Hub().IsBoundaryLineEntered());
    const std::vector<CGeometryPosition> handed = Handed();
    ASSERT_EQ(handed.size(), 2u);
    CPos3D first, second;
    // The positions are handed over as geometry positions and not as plain coordinates, so the
    // kernel has to resolve each before it can be compared with the typed point.
    ASSERT_TRUE(Hub().GetGeometryManager()->GetMainInstance()->ResolvePositionEntity(first, handed[0], false));
    ASSERT_TRUE(Hub().GetGeometryManager()->GetMainInstance()->ResolvePositionEntity(second, handed[1], false));
    EXPECT_TRUE(first.IsEqual(CPos3D(0.5, 0.5, 2), 1e-6)) << "in click order";
    EXPECT_TRUE(second.IsEqual(CPos3D(1.5, 1.5, 2), 1e-6));
    EXPECT_EQ(Gui().GetGridPlane(), 1) << "the grid plane of before is back";
    EXPECT_EQ(Gui().GetMovementMode(), 0);
}

TEST_F(BoundaryLineTest, FacesThatDoNotAlignAndCountsOfNoneOrOne)
{
    Box(L"Pad", L"0mm", L"0mm", L"0mm", L"2mm");
    const int top = FaceAt(L"Pad", L"1mm", L"1mm", L"2mm");
    const int front = FaceAt(L"Pad", L"1mm", L"0mm", L"1mm");
    Gui().SetGridPlane(0);
    Gui().SetMovementModeState(0);

    // A face whose normal is -Y aligns the XZ plane.
    CBoundaryLineGUIOperation* line = Start({front}, 1);
    ASSERT_TRUE(line);
    // The pair follows the face's normal: plane 2 with movement 3 here, plane 0 with movement 1
    // for the top face in the test above.
    EXPECT_EQ(Gui().GetGridPlane(), 2);
    EXPECT_EQ(Gui().GetMovementMode(), 3);
    // A count of one completes on the first accepted click; no band was drawn.
    Typed(1, 0, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(Handed().size(), 1u);
    EXPECT_EQ(Gui().GetGridPlane(), 0);

    // Two planar faces: no alignment; a click on either plane is taken.
    Hub().ClearBoundaryLine();
    // The earlier line was cleared just before, so the count of handed points below comes from
    // this line alone.
    line = Start({top, front}, 2);
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->HasChangedGridPlane());
    EXPECT_EQ(line->GetFacePlanes().size(), 2u);
    // Each point satisfies one of the two planes and not the other: (1, 1, 2) is on z = 2 but not
    // on y = 0, and (1, 0, 0.5) the reverse. Requiring both planes, or testing just the first,
    // would lose a point.
    Typed(1, 1, 2);
    Typed(1, 0, 0.5);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(Handed().size(), 2u);

    // A count of none: every event is ignored and only Escape ends the mode.
    Hub().ClearBoundaryLine();
    const std::vector<uint32_t> image = m_view->Image();
    line = Start({top}, 0);
    ASSERT_TRUE(line);
    // The point is on the face and would be accepted with a count above zero, so it is the count
    // that keeps the stage at 0.
    Typed(1, 1, 2);
    Move(1, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 19);
    EXPECT_EQ(line->GetStage(), 0);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_FALSE(Hub().IsBoundaryLineEntered()) << "nothing handed over";
    EXPECT_EQ(Gui().GetGridPlane(), 0);
    EXPECT_TRUE(m_view->Image() == image);
    // A negative count is a count of none (not a line that never ends and overruns its points).
    line = Start({}, -1);
    ASSERT_TRUE(line);
    // With no points wanted the line counts as complete from the start, but that does not end the
    // mode. The next typed point must not be stored, and Escape is what leaves the mode.
    EXPECT_TRUE(line->IsComplete());
    Typed(1, 1, 2);
    EXPECT_TRUE(line->GetPositions().empty());
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
}

// ---- imprint a projection ----

namespace {
// Fixture for imprinting flat sheets on a solid. A projection needs one solid as the blank and at
// least one sheet as a tool, which the record tells apart itself from the selected names.
class ProjectTest : public VectorModelTest {
protected:
    // A covered 1 x 1 mm sheet in the XZ plane (y = 0) from (x, 0, z).
    void Sheet(const wchar_t* name, const wchar_t* x, const wchar_t* z)
    {
        // Since width and height are both 1 mm, it makes no difference which of them runs along X
        // and which along Z.
        CallResult made = Call(m_object, L"CreateRectangle",
                               {Block(L"RectangleParameters", {{L"XStart", S(x)},
                                                               {L"YStart", S(L"0mm")},
                                                               {L"ZStart", S(z)},
                                                               {L"Width", S(L"1mm")},
                                                               {L"Height", S(L"1mm")},
                                                               {L"WhichAxis", S(L"Y")},
                                                               {L"IsCovered", B(true)}}),
                                NewPartAttributes(name)});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    // The part must exist, as the result of the lookup is used without a check.
    int ID(const wchar_t* name) { return Hub().FindPartByName(name)->GetID(); }
    // A 4 x 2 x 2 mm block behind the plane y = 2 and a sheet in front of it, both selected.
    void BlankAndTool()
    {
        CallResult made = Call(m_object, L"CreateBox", {CreateBoxParameters(L"0mm", L"2mm", L"0mm", L"4mm", L"2mm",
                                                                            L"2mm"),
                                                        NewPartAttributes(L"Blank")});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
        // The sheet covers x from 1 to 2 and z from 0.5 to 1.5, well inside the block's near face
        // of 0 to 4 by 0 to 2. Moved along Y, its outline therefore lands on that face as a whole.
        Sheet(L"Tool", L"1mm", L"0.5mm");
        Hub().GetDataManager()->SelectPartList({ID(L"Blank"), ID(L"Tool")});
    }
    // Stands in for what the dialog would deliver: it reads the names selected at the moment of
    // the call, so the parts must be selected first. No direction is set, because with normal
    // projection off that comes from the drawn vector.
    std::unique_ptr<CProjectData> Dialog(double distance)
    {
        auto record = std::make_unique<CProjectData>(&Hub());
        record->SetSelections(Hub().GetDataManager()->GetSelectedPartNames());
        record->SetNormalProjection(false);
        record->SetDistance(Mm(distance));
        return record;
    }
};
} // namespace

TEST_F(ProjectTest, TheDrawnDirectionAndTheDialogsDistanceImprintTheToolOnTheBlank)
{
    BlankAndTool();
    const std::string before = Stored();
    std::unique_ptr<CGeometryData> forDialog = Hub().MakeDataForDrawMode(39);
    auto* made = dynamic_cast<CProjectData*>(forDialog.get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetBlankPart(), ID(L"Blank"));
    EXPECT_FALSE(made->GetNormalProjection()) << "the dialog's record projects along a direction";
    // The direction is the drawn vector's, whatever its length.
    Doc().StartDrawOperation(39, true);
    Typed(0, 0, 0);
    Typed(0, 0, 5);
    auto* project = dynamic_cast<CProjectGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(project);
    ASSERT_TRUE(Gui().InitOperationFromData(*Dialog(3), false, false));
    Value x, y, z;
    ASSERT_TRUE(project->GetRecord().GetDirection(x, y, z));
    // The drawn vector (0, 0, 5) is reduced to the unit vector (0, 0, 1). Its length of 5 is
    // dropped, and the distance stays at the dialog's 3.
    EXPECT_EQ(x.GetValue(), 0);
    EXPECT_EQ(y.GetValue(), 0);
    EXPECT_EQ(z.GetValue(), 1);
    EXPECT_NEAR(Hub().ValueToLength(project->GetRecord().GetDistance()), 3, 1e-12) << "the dialog's distance";
    // The operation's own record is offered back to it, so an unchanged dialog does not cause
    // another preview.
    EXPECT_FALSE(project->CanInitFromData(project->GetRecord())) << "the same record is no change";
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_TRUE(Stored() == before);

    Doc().StartDrawOperation(39, true);
    Click(0, 0);
    Click(0, 3);
    // With both flags true the record is the final one: the command runs and the mode ends, where
    // the call with both false above merely updated the operation. The distance of 5 exceeds the 2
    // mm between the sheet and the block along Y.
    ASSERT_TRUE(Gui().InitOperationFromData(*Dialog(5), true, true));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"ImprintProjection"), AString::npos) << line.ToUtf8();
    EXPECT_EQ(Hub().GetDataManager()->m_SelectedParts, std::vector<int>{ID(L"Blank")}) << "the blank is selected";
    std::vector<ScriptArgInfo> recorded;
    Executor().GetLastCommand()->GetScriptArguments(recorded);
    ASSERT_EQ(recorded.size(), 2u);
    const std::string stored = Stored();
    EXPECT_FALSE(stored == before);

    CloseDesign();
    OpenDesign();
    BlankAndTool();
    CallResult replayed =
        Call(m_object, L"ImprintProjection", {ScriptArgToVariant(recorded[0]), ScriptArgToVariant(recorded[1])});
    ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), line);
    EXPECT_TRUE(Stored() == stored);
}

TEST_F(ProjectTest, TheSelectionPicksTheBlankAndTheTools)
{
    Box(L"S1", L"0mm", L"2mm", L"0mm", L"1mm");
    Box(L"S2", L"3mm", L"2mm", L"0mm", L"1mm");
    Sheet(L"T1", L"0mm", L"0mm");
    Sheet(L"T2", L"3mm", L"0mm");
    // One solid and two sheets: the solid is the blank, both sheets tools.
    CProjectData record(&Hub());
    // The solid stands between the sheets on purpose of the check: being picked as blank must
    // depend on its kind and not on coming first. The tools keep the order in which they were
    // named.
    record.SetSelections({L"T1", L"S1", L"T2"});
    EXPECT_EQ(record.GetBlankPart(), ID(L"S1"));
    EXPECT_EQ(record.GetToolParts(), (std::vector<int>{ID(L"T1"), ID(L"T2")}));
    // Two solids and a sheet: the first solid is the blank, the second is named as left out.
    const size_t leftOut = Posted(285);
    record.SetSelections({L"S1", L"S2", L"T1"});
    EXPECT_EQ(record.GetBlankPart(), ID(L"S1"));
    // The second call replaces the earlier result, so T2 is gone from the tools. S2 becomes
    // neither blank nor tool, and one message reports it.
    EXPECT_EQ(record.GetToolParts(), std::vector<int>{ID(L"T1")});
    EXPECT_EQ(Posted(285), leftOut + 1);
    // A wrong record is refused by the operation.
    Doc().StartDrawOperation(39, true);
    Click(0, 0);
    Click(0, 3);
    CSweepVectorData other(&Hub());
    {
        // A record of another class makes the operation raise an assertion besides returning
        // false. The capture collects it for the check, and its small scope keeps later assertions
        // from being swallowed.
        AssertCapture asserts;
        EXPECT_FALSE(Gui().InitOperationFromData(other, false, true));
        EXPECT_TRUE(asserts.Contains("data"));
    }
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
}

TEST_F(ProjectTest, ARecordFilledPartByPartProjectsLikeOneFromTheSelection)
{
    BlankAndTool();
    CProjectData record(&Hub());
    // Here the parts are set one at a time instead of being sorted out of a list of names. No
    // drawing mode runs, and with normal projection on no drawn direction is needed.
    record.SetBlankPart(ID(L"Blank"));
    record.AddToolPart(ID(L"Tool"));
    record.AddToolPart(ID(L"Tool"));
    EXPECT_EQ(record.GetToolParts(), std::vector<int>{ID(L"Tool")}) << "a tool is listed once";
    record.SetNormalProjection(true);
    record.SetDistance(Mm(3));
    const size_t undo = Executor().GetUndoCount();
    ASSERT_TRUE(m_design->ExecuteCommand(new CProjectCmdEd(record, &Hub())));
    EXPECT_EQ(Executor().GetUndoCount(), undo + 1);
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.ImprintProjection("), 0u);
}

// "Along Normal" projects the tools onto the blank with the direction and
// distance from the tools' box centre to the blank's: here from the sheet's
// centre (1.5, 0, 1) to the block's (2, 3, 1).
TEST_F(ProjectTest, AlongTheNormalTheBoxCentresGiveTheDirection)
{
    BlankAndTool();
    const int blank = ID(L"Blank"), tool = ID(L"Tool");
    const size_t undo = Executor().GetUndoCount();
    Doc().OnCmdMsg(47477, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(Executor().GetUndoCount(), undo + 1);
    auto* command = dynamic_cast<CProjectCmdEd*>(Executor().GetLastCommand());
    ASSERT_TRUE(command);
    const auto& record = dynamic_cast<const CProjectData&>(*command->GetData());
    EXPECT_TRUE(record.GetNormalProjection());
    EXPECT_EQ(record.GetBlankPart(), blank);
    EXPECT_EQ(record.GetToolParts(), std::vector<int>{tool});
    // The centres differ by (0.5, 3, 0), so the distance is sqrt(9.25), about 3.041, and the unit
    // direction about (0.164, 0.986, 0).
    const double length = std::sqrt(0.5 * 0.5 + 3 * 3);
    EXPECT_NEAR(Hub().ValueToLength(record.GetDistance()), length, 1e-6);
    const CProjectParameters& parameters = record.Project();
    Value x, y, z;
    parameters.GetDirection(x, y, z);
    EXPECT_NEAR(x.GetValue(), 0.5 / length, 1e-6);
    EXPECT_NEAR(y.GetValue(), 3 / length, 1e-6);
    EXPECT_NEAR(z.GetValue(), 0, 1e-6);
    EXPECT_EQ(x.GetUnits(), Units::kNoUnits);

    // In a working system turned a quarter about Z the direction is given in
    // its coordinates; with one part alone there are no tools: (0, 0, 1) and 1.
    ASSERT_TRUE(m_design->Undo());
    // The new X axis points along the global Y and the new Y axis along the global -X. The
    // difference (0.5, 3, 0) thus reads (3, -0.5, 0) in this system, and the length stays the
    // same.
    ICoordinateSystem* turned = MakeRelativeCS(m_design, CPos3D(0, 0, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    ASSERT_TRUE(turned && Hub().SetWorkingCS(turned->GetID(), false, true));
    // Both parts are selected again because an imprint leaves just the blank selected, as the
    // drawn projection above shows.
    Hub().GetDataManager()->SelectPartList({blank, tool});
    Doc().OnCmdMsg(47477, CN_COMMAND, nullptr, nullptr);
    // Fetched anew: the earlier pointer, and the record and parameters reached through it, belong
    // to the projection that was just undone.
    command = dynamic_cast<CProjectCmdEd*>(Executor().GetLastCommand());
    ASSERT_TRUE(command);
    dynamic_cast<const CProjectData&>(*command->GetData()).Project().GetDirection(x, y, z);
    EXPECT_NEAR(x.GetValue(), 3 / length, 1e-6);
    EXPECT_NEAR(y.GetValue(), -0.5 / length, 1e-6);

    ASSERT_TRUE(m_design->Undo());
    Hub().GetDataManager()->SelectPartList({blank});
    // Counted after the undo, so that the comparison below measures the refused command alone.
    const size_t commands = Executor().GetUndoCount();
    Doc().OnCmdMsg(47477, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Executor().GetUndoCount(), commands) << "no tool, no projection";
}

TEST_F(BoundaryLineTest, TheEditorsLineInputStartsTheModeThroughTheDocument)
{
    Box(L"Pad", L"0mm", L"0mm", L"0mm", L"2mm");
    const int top = FaceAt(L"Pad", L"1mm", L"1mm", L"2mm");
    // Does in one call what the fixture's Start does by hand: it starts the mode and passes on the
    // faces and the count. The last argument is the number of points, so the second typed point
    // below completes the line.
    Doc().StartBoundaryLine(L"Pick the line", {top}, 101, 102, 0, 2);
    EXPECT_EQ(Doc().GetCreateLineText(), L"Pick the line");
    auto* line = dynamic_cast<CBoundaryLineGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetFacePlanes().size(), 1u) << "the document hands the faces on";
    Typed(0.5, 0.5, 2);
    Typed(1, 1.5, 2);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(Handed().size(), 2u);

    // The editor's request starts a line on no particular faces.
    SolidraLineInputRequest request;
    request.prompt = L"Another line";
    EditorOf(m_design).StartLineInput(request);
    // The manager still held the two points of the line before, and a caller that asks too early
    // must not take those for the new answer.
    EXPECT_FALSE(Hub().IsBoundaryLineEntered()) << "a new request clears the last line";
    line = dynamic_cast<CBoundaryLineGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->GetFacePlanes().empty());
    // With no faces there is no plane to test against, so points well away from the pad are
    // accepted. The request sets just its prompt, and two points again complete the line.
    Typed(7, 7, 7);
    Typed(8, 7, 7);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Hub().IsBoundaryLineEntered());
}
