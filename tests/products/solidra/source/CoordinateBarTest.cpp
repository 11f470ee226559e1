// The coordinate bar of a design editor, driven through injected text and
// keys: its panes, typed text turned into the point in the working
// coordinate system and the model's unit (mm and inch designs, a turned
// working CS, absolute and relative to the reference point), refused
// entries, the focus walk and the keys the view passes on.
#include <cmath>

#include "ShellTestSupport.h"
#include "geometrycore/CoordinateSystem.h"
#include "halvane/Variables.h"
#include "solidra/CoordinateBar.h"
#include "winsys/Events.h"

using CoordinateBarTest = ShellTest;

namespace {
// The active view as the bar sees it: its reference point and grid type.
class FakeSite : public ICoordinateBarSite {
public:
    bool GetReferencePoint(CPos3D& working) override
    {
        working = reference;
        return hasView;
    }
    int GetGridType() override { return gridType; }
    void Beep(UINT style) override { beeps.push_back(style); }

    CPos3D reference{0, 0, 0};
    bool hasView = true;
    int gridType = 0;
    std::vector<UINT> beeps;
};

class RecordingSink : public ITypedPointSink {
public:
    void OnTypedPoint(const C3DPosition& point, int kind, const Value& a, const Value& b, const Value& c,
                      Action action) override
    {
        points.push_back(point);
        kinds.push_back(kind);
        actions.push_back(action);
        values.push_back({a, b, c});
    }
    std::vector<C3DPosition> points;
    std::vector<int> kinds;
    std::vector<Action> actions;
    std::vector<std::vector<Value>> values;
};

// A bar created in the desktop's status bar, with the site and the sink.
struct Bar {
    Bar(CSolidraEditor& editor, IStatusBar* statusBar, FakeSite& site, RecordingSink& sink) : bar(&editor)
    {
        bar.SetSite(&site);
        bar.SetTypedPointSink(&sink);
        bar.Create(C3DCoordinateBar::kEnterCommand, C3DCoordinateBar::kEscapeCommand,
                   C3DCoordinateBar::kShiftTabCommand, C3DCoordinateBar::kTabCommand, nullptr, statusBar);
    }
    // Types the texts into the three fields, as the user does.
    void Type(const wchar_t* a, const wchar_t* b, const wchar_t* c)
    {
        const wchar_t* texts[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            winsys::EventQueue::Dispatch(winsys::Event::Text(bar.GetField(i), texts[i]));
    }
    std::wstring Text(int i) const { return bar.GetField(i)->GetText(); }
    void SelectKind(int kind)
    {
        bar.GetSystemSelector()->SetSelection(kind);
        bar.OnCoordinateSystemChanged();
    }
    C3DCoordinateBar bar;
};

void ExpectBarPoint(const CPos3D& actual, const CPos3D& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " coordinate " << i;
}
} // namespace

TEST_F(CoordinateBarTest, MakesItsPanesAndStartsCylindricalOnAPolarGrid)
{
    CDesign* design = NewDesign(L"Panes", Units::kInch);
    ASSERT_TRUE(design);
    CStatusBar& status = Desktop().GetStatusBarModel();
    FakeSite site;
    RecordingSink sink;
    {
        Bar b(EditorOf(design), &status, site, sink);
        const std::vector<IStatusBar::Pane>& panes = status.GetPanes();
        ASSERT_EQ(panes.size(), 9u);
        const int ids[9] = {47132, 47127, 47133, 47128, 47134, 47129, 47131, 47130, 47135};
        const int widths[9] = {35, 50, 35, 50, 35, 50, 60, 70, 25};
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(panes[i].id, ids[i]);
            EXPECT_EQ(panes[i].width, widths[i]);
        }
        EXPECT_EQ(panes[0].text, L"X:");
        EXPECT_EQ(panes[1].control, b.bar.GetField(0));
        EXPECT_EQ(panes[3].tooltip, L"Y Coordinate");
        EXPECT_EQ(panes[6].tooltip, L"Absolute/Relative Input");
        EXPECT_EQ(panes[8].text, Units::GetUnitString(Units::kInch));
        EXPECT_EQ(b.bar.GetModeSelector()->GetItems(), (std::vector<std::wstring>{L"Absolute", L"Relative"}));
        EXPECT_EQ(b.bar.GetSystemSelector()->GetSelection(), 0);
        b.bar.Create(1, 2, 3, 4, nullptr, &status);
        EXPECT_EQ(status.GetPanes().size(), 9u) << "a second Create changes nothing";

        // Relative spherical labels.
        b.SelectKind(2);
        b.bar.SwitchToRelative();
        EXPECT_EQ(status.GetPanes()[2].text, L"dTheta:");
        EXPECT_EQ(status.GetPanes()[4].text, L"dPhi:");
    }
    EXPECT_TRUE(status.GetPanes().empty()) << "the bar's panes go with it";

    site.gridType = 1;
    Bar polar(EditorOf(design), &status, site, sink);
    EXPECT_EQ(polar.bar.GetKind(), C3DPosition::kCylindrical);
    EXPECT_EQ(status.GetPanes()[0].text, L"R:");
    EXPECT_EQ(status.GetPanes()[2].text, L"Phi:");
    EXPECT_EQ(status.GetPanes()[4].text, L"Z:");

    C3DCoordinateBar unmade(&EditorOf(design));
    unmade.Create(1, 2, 3, 4, nullptr, nullptr);
    EXPECT_FALSE(unmade.IsCreated());
    EXPECT_FALSE(unmade.Accept());
}

TEST_F(CoordinateBarTest, TypedTextBecomesThePointInWorkingCoordinatesAndModelUnits)
{
    struct Case {
        const char* name;
        int units;
        bool turnedWCS; // working CS at (10, 0, 0), turned 90 degrees about Z
        int kind;
        bool relative;
        CPos3D reference; // working coordinates, model units
        const wchar_t* text[3];
        CPos3D working; // expected, model units
    };
    const Case cases[] = {
        {"cartesian mm, turned WCS", Units::kMillimeter, true, 0, false, {}, {L"1", L"2", L"3mm+1in"}, {1, 2, 28.4}},
        {"cartesian inch", Units::kInch, false, 0, false, {}, {L"1", L"25.4mm", L"2*0.5"}, {1, 1, 1}},
        {"cylindrical mm", Units::kMillimeter, false, 1, false, {}, {L"2", L"90", L"1"}, {0, 2, 1}},
        {"cylindrical inch, turned WCS", Units::kInch, true, 1, false, {}, {L"50.8mm", L"180", L"0"}, {-2, 0, 0}},
        {"spherical: Theta is the azimuth", Units::kMillimeter, false, 2, false, {}, {L"2", L"90", L"90"}, {0, 2, 0}},
        {"relative cartesian", Units::kMillimeter, true, 0, true, {1, 2, 3}, {L"1", L"0", L"-3"}, {2, 2, 0}},
        {"relative cylindrical inch", Units::kInch, false, 1, true, {1, 0, 0}, {L"1", L"90", L"0"}, {1, 1, 0}},
        {"relative spherical", Units::kMillimeter, false, 2, true, {0, 0, 1}, {L"1", L"0", L"0"}, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDesign* design = NewDesign(AString::FromUtf8(c.name), c.units);
        ASSERT_TRUE(design);
        CSolidraManager& hub = HubOf(design);
        if (c.turnedWCS) {
            ICoordinateSystem* cs = MakeRelativeCS(design, CPos3D(10, 0, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
            ASSERT_TRUE(cs);
            ASSERT_TRUE(hub.SetWorkingCS(cs->GetID(), false, false));
        }
        FakeSite site;
        site.reference = c.reference;
        RecordingSink sink;
        Bar b(EditorOf(design), &Desktop().GetStatusBarModel(), site, sink);
        b.SelectKind(c.kind);
        if (c.relative)
            b.bar.SwitchToRelative();
        b.Type(c.text[0], c.text[1], c.text[2]);
        ASSERT_TRUE(b.bar.Accept());
        ASSERT_EQ(sink.points.size(), 1u);
        EXPECT_EQ(sink.actions[0], ITypedPointSink::kCommit);
        EXPECT_EQ(sink.kinds[0], c.kind);
        const C3DPosition& point = b.bar.GetPosition();
        ExpectBarPoint(point.GetWorkingPoint(), c.working, "working");
        ExpectBarPoint(point.GetGlobalPoint(), hub.WorkingCSToGlobal(c.working), "global");
        // The sink gets the working triple of the bar's kind, in the model's units.
        C3DPosition handed;
        handed.SetManager(&hub);
        handed.Set(C3DPosition::TripleOf(c.kind, true), sink.values[0][0], sink.values[0][1], sink.values[0][2]);
        ExpectBarPoint(handed.GetWorkingPoint(), c.working, "handed");
        if (c.kind == 0) {
            EXPECT_EQ(sink.values[0][0].GetUnits(), c.units);
        }
    }
}

TEST_F(CoordinateBarTest, RefusedEntriesChangeNothingAndSayWhy)
{
    CDesign* design = NewDesign(L"Refused");
    ASSERT_TRUE(design);
    ASSERT_TRUE(design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    FakeSite site;
    RecordingSink sink;
    Bar b(EditorOf(design), &Desktop().GetStatusBarModel(), site, sink);
    b.Type(L"1", L"2", L"3");
    ASSERT_TRUE(b.bar.Accept());
    const C3DPosition before = b.bar.GetPosition();
    sink.points.clear();

    struct Case {
        int kind;
        const wchar_t* text[3];
        const wchar_t* message;
    };
    const Case cases[] = {
        {0, {L"h", L"0", L"0"}, C3DCoordinateBar::kVariablesRefused},
        {0, {L"1", L"x1", L"0"}, C3DCoordinateBar::kVariablesRefused},
        {0, {L"1", L"2", L"2*h"}, C3DCoordinateBar::kVariablesRefused},
        {0, {L"1+", L"0", L"0"}, C3DCoordinateBar::kVariablesRefused},
        {0, {L"", L"0", L"0"}, C3DCoordinateBar::kVariablesRefused},
        {0, {L"30deg", L"0", L"0"}, C3DCoordinateBar::kUnitRefused},
        {1, {L"1", L"5mm", L"0"}, C3DCoordinateBar::kUnitRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << AString(c.text[0]).ToUtf8() << " " << AString(c.text[1]).ToUtf8() << " "
                                        << AString(c.text[2]).ToUtf8());
        b.SelectKind(c.kind);
        b.Type(c.text[0], c.text[1], c.text[2]);
        EXPECT_FALSE(b.bar.Accept());
        EXPECT_TRUE(b.bar.GetPosition() == before);
        ExpectBarPoint(b.bar.GetPosition().GetWorkingPoint(), {1, 2, 3}, "kept");
        const auto& reports = b.bar.GetMessageList().Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].text, c.message);
        EXPECT_EQ(reports[0].kind, CExpressionMessageList::kErrorKind);
        EXPECT_TRUE(sink.points.empty());
    }
    EXPECT_EQ(b.bar.GetMessageList().Reports()[0].first, 0);
    EXPECT_EQ(b.bar.GetMessageList().Reports()[0].second, 1);

    // A name typed while the host would make missing variables makes none.
    struct MakingParser : IValueParser {
        bool OnUndefinedVariable(const AString&) override { return ++asked, false; }
        int asked = 0;
    } parser;
    IValueParser* previous = Value::SetValueParser(&parser);
    {
        VariableNameSpace space;
        design->FillVariableNameSpace(space, false);
        b.Type(L"w", L"0", L"0");
        EXPECT_FALSE(b.bar.Accept());
    }
    Value::SetValueParser(previous);
    EXPECT_EQ(parser.asked, 0);
    EXPECT_TRUE(b.bar.GetPosition() == before);

    // Tab on a refused entry beeps, keeps the focus and selects its text.
    b.SelectKind(0);
    b.Type(L"x1", L"0", L"0");
    b.bar.GetField(1)->SetFocus();
    EXPECT_FALSE(b.bar.NextField());
    EXPECT_EQ(site.beeps, std::vector<UINT>{MB_ICONWARNING});
    EXPECT_TRUE(b.bar.GetField(1)->HasFocus());
    int start = -1, end = -1;
    b.bar.GetField(1)->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(b.bar.GetMessageList().Count(), 0u) << "its own check leaves no reports";
    EXPECT_TRUE(sink.points.empty());
}

TEST_F(CoordinateBarTest, TabWalksTheEnabledFieldsAndShownValuesTypedBackChangeNothing)
{
    CDesign* design = NewDesign(L"Focus");
    ASSERT_TRUE(design);
    CSolidraManager& hub = HubOf(design);
    ICoordinateSystem* cs = MakeRelativeCS(design, CPos3D(1, 2, 0), CVec3D(0.6, 0.8, 0), CVec3D(-0.8, 0.6, 0));
    ASSERT_TRUE(cs);
    ASSERT_TRUE(hub.SetWorkingCS(cs->GetID(), false, false));
    FakeSite site;
    RecordingSink sink;
    Bar b(EditorOf(design), &Desktop().GetStatusBarModel(), site, sink);

    // A cursor point in global coordinates is shown in working ones.
    C3DPosition cursor;
    cursor.SetManager(&hub);
    cursor.SetCartesian(hub.LengthToValue(4), hub.LengthToValue(6), hub.LengthToValue(1.5));
    EXPECT_TRUE(b.bar.SetPosition(cursor, true));
    EXPECT_FALSE(b.bar.SetPosition(cursor, true)) << "the same point";
    const CPos3D w = hub.GlobalToWorkingCS(CPos3D(4, 6, 1.5));
    EXPECT_NEAR(std::stod(b.Text(0)), w.x(), 1e-12);
    EXPECT_NEAR(std::stod(b.Text(1)), w.y(), 1e-12);
    EXPECT_EQ(b.Text(2), L"1.5");
    const std::wstring shown[3] = {b.Text(0), b.Text(1), b.Text(2)};
    b.bar.GetField(0)->SetFocus();
    b.Type(shown[0].c_str(), shown[1].c_str(), shown[2].c_str());
    EXPECT_FALSE(b.bar.NextField()) << "nothing changed";
    EXPECT_TRUE(sink.points.empty());
    EXPECT_TRUE(b.bar.GetField(1)->HasFocus());

    // Tab stores a changed entry and hands it over as a preview.
    b.Type(L"0", L"0", L"0");
    EXPECT_TRUE(b.bar.NextField());
    EXPECT_TRUE(b.bar.GetField(2)->HasFocus());
    ASSERT_EQ(sink.actions.size(), 1u);
    EXPECT_EQ(sink.actions[0], ITypedPointSink::kPreview);
    ExpectBarPoint(b.bar.GetPosition().GetGlobalPoint(), {1, 2, 0}, "working origin");
    b.Type(L"1", L"0", L"0");
    EXPECT_TRUE(b.bar.NextField());
    EXPECT_TRUE(b.bar.GetField(0)->HasFocus()) << "wraps from the last field";
    b.bar.PreviousField();
    EXPECT_TRUE(b.bar.GetField(2)->HasFocus()) << "wraps back from the first field";

    // Disabled fields are skipped; with all disabled the focus stays.
    b.bar.GetField(0)->SetEnabled(false);
    b.Type(L"2", L"0", L"0");
    b.bar.NextField();
    EXPECT_TRUE(b.bar.GetField(1)->HasFocus());
    ASSERT_TRUE(b.bar.DisableFields(true));
    b.Type(L"3", L"0", L"0");
    b.bar.NextField();
    EXPECT_TRUE(b.bar.GetField(1)->HasFocus());

    // Ctrl+Enter makes the typed point the reference point.
    b.bar.DisableFields(false);
    b.Type(L"5", L"0", L"0");
    EXPECT_TRUE(b.bar.Accept(ITypedPointSink::kReference));
    EXPECT_EQ(sink.actions.back(), ITypedPointSink::kReference);
    // Enter takes the entry even when it did not change.
    EXPECT_TRUE(b.bar.Accept());
    EXPECT_EQ(sink.actions.back(), ITypedPointSink::kCommit);

    // The fields post their commands to the notify window on their keys.
    int commands[4] = {47006, 47007, 47008, 47009};
    winsys::Window notify(winsys::ControlKind::kWindow, L"View");
    CStatusEdit edit(47127, commands, &notify);
    EXPECT_EQ(edit.CommandOfKey(VK_RETURN, 0), 47006);
    EXPECT_EQ(edit.CommandOfKey(VK_ESCAPE, 0), 47007);
    EXPECT_EQ(edit.CommandOfKey(VK_TAB, MK_SHIFT_HELD), 47008);
    EXPECT_EQ(edit.CommandOfKey(VK_TAB, 0), 47009);
    EXPECT_FALSE(edit.OnKey('5', 0));
    EXPECT_TRUE(edit.OnKey(VK_ESCAPE, 0));
    EXPECT_EQ(winsys::EventQueue::GetPendingCount(), 1u);
    winsys::EventQueue::Clear();
}

TEST_F(CoordinateBarTest, KeysFromTheViewAndTheRelativeMode)
{
    CDesign* design = NewDesign(L"Keys");
    ASSERT_TRUE(design);
    CSolidraManager& hub = HubOf(design);
    FakeSite site;
    site.reference = {1, 2, 3};
    RecordingSink sink;
    Bar b(EditorOf(design), &Desktop().GetStatusBarModel(), site, sink);
    b.Type(L"7", L"8", L"9");

    EXPECT_TRUE(b.bar.TakeKey(0, '5'));
    EXPECT_EQ(b.Text(0), L"5");
    EXPECT_TRUE(b.bar.GetField(0)->HasFocus());
    int start = -1, end = -1;
    b.bar.GetField(0)->GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
    EXPECT_FALSE(b.bar.TakeKey(0, '6', MK_SHIFT_HELD));
    EXPECT_EQ(b.Text(0), L"5");
    EXPECT_TRUE(b.bar.TakeKey(0, 0x6D));
    EXPECT_EQ(b.Text(0), L"-");
    EXPECT_TRUE(b.bar.TakeKey(0, 0x6B)) << "keypad plus is taken";
    EXPECT_EQ(b.Text(0), L"-");
    EXPECT_FALSE(b.bar.TakeKey(0, 'A'));
    // The first field that does not read is the target.
    b.Type(L"1", L"x", L"3");
    EXPECT_TRUE(b.bar.TakeKey(0, 0x6E));
    EXPECT_EQ(b.Text(1), L".");
    EXPECT_EQ(b.Text(0), L"1");

    // Absolute to relative converts what was typed; back shows the stored point.
    b.Type(L"2", L"2", L"3");
    ASSERT_TRUE(b.bar.Accept());
    b.Type(L"4", L"2", L"3");
    b.bar.SwitchToRelative();
    EXPECT_EQ(b.Text(0), L"3");
    EXPECT_EQ(b.Text(1), L"0");
    EXPECT_EQ(b.Text(2), L"0");
    EXPECT_EQ(Desktop().GetStatusBarModel().GetPanes()[0].text, L"dX:");
    b.bar.GetModeSelector()->SetSelection(0);
    b.bar.OnInputModeChanged();
    EXPECT_EQ(b.Text(0), L"2") << "the stored point, not the typed one";

    // A point a tenth of the resolution beside the reference shows zeros.
    const double tolerance = hub.GetGeometryManager()->GetModelingTolerance();
    C3DPosition near;
    near.SetManager(&hub);
    near.SetRelativeCartesian(hub.LengthToValue(1 + 0.1 * tolerance), hub.LengthToValue(2), hub.LengthToValue(3));
    b.bar.SwitchToRelative();
    ASSERT_TRUE(b.bar.SetPosition(near, true));
    EXPECT_EQ(b.Text(0), L"0");
    EXPECT_EQ(b.Text(1), L"0");
    EXPECT_EQ(b.Text(2), L"0");
    b.Type(L"1", L"1", L"1");
    b.bar.ClearRelativeFields();
    EXPECT_EQ(b.Text(1), L"0");

    // Spherical fields show Rho, Theta (azimuth), Phi (polar angle).
    b.bar.GetModeSelector()->SetSelection(0);
    b.bar.OnInputModeChanged();
    C3DPosition onY;
    onY.SetManager(&hub);
    onY.SetRelativeCartesian(hub.LengthToValue(0), hub.LengthToValue(2), hub.LengthToValue(0));
    b.bar.SetPosition(onY, true);
    b.SelectKind(2);
    EXPECT_EQ(b.Text(0), L"2");
    EXPECT_EQ(b.Text(1), L"90");
    EXPECT_EQ(b.Text(2), L"90");
    // A cylindrical entry at R = 0 stores Phi as 0 degrees.
    b.SelectKind(1);
    b.Type(L"0", L"45", L"1");
    ASSERT_TRUE(b.bar.Accept());
    EXPECT_EQ(b.Text(1), L"45") << "the typed text stays";
    b.SelectKind(0);
    b.SelectKind(1);
    EXPECT_EQ(b.Text(1), L"0");
}
