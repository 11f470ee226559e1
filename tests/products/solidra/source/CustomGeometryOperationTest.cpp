// The custom geometry operations on the real kernel, driven by injected
// events: the operation is chosen in its chooser, its points are clicked in
// the view and its values typed into the parameter dialog's grid; the design
// and the script line are those of the scripted CustomGeometryOperation with
// the same values. Cancel and values that do not read change nothing.
// The parameter dialog is kept between operations and shows the running one's.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "../../../mesh/ProcessStateReset.h"
#include "DrawingTestSupport.h"
#include "geomkernel/CustomGeometryOperationParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geometrycore/GeometryManager.h"
#include "mfc/CmdTarget.h"
#include "mfc/Menu.h"
#include "solidra/CustomGeomOpGUIOperation.h"
#include "solidra/CustomGeometryOperationDefinition.h"
#include "solidra/CustomGeometryOperationDlgs.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraEditor.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

using namespace scripttest;
using winsys::Event;
using winsys::EventQueue;
using winsys::Window;

namespace {
constexpr UINT kCustomOperationCommand = 47388;

class CustomGeometryOperationTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        m_previousAnswers = winsys::SetAnswerProvider(&m_answers);
    }
    void TearDown() override
    {
        DrawingTest::TearDown();
        winsys::SetAnswerProvider(m_previousAnswers);
    }
    void OnDesignOpened() override
    {
        ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kNoUnits)));
        CallResult box = Call(m_object, L"CreateBox",
                              {CreateBoxParameters(L"0mm", L"0mm", L"0mm", L"2*h", L"h", L"h"), NewPartAttributes(L"Slab")});
        ASSERT_EQ(box.hr, S_OK) << AString(box.description).ToUtf8();
        // The new box is the selection; the operations here start from none,
        // as on the design read back.
        HubOf(m_design).GetDataManager()->ClearSelection();
    }
    // Runs the command with the operation of the name chosen in the chooser
    // (none: the chooser is cancelled).
    void Choose(const wchar_t* name)
    {
        m_answers.QueueDialogAnswer([name](Window& dialog) {
            Window* combo = dialog.FindChild(IDC_CUSTOM_OPERATION_COMBO);
            if (name)
                EventQueue::Post(Event::Select(combo, combo->FindItem(name)));
            EventQueue::Post(Event::Command(&dialog, name ? IDOK : IDCANCEL, BN_CLICKED));
        });
        EXPECT_TRUE(Doc().OnCmdMsg(kCustomOperationCommand, CN_COMMAND, nullptr, nullptr));
    }
    CCustomGeometryOperationParamValuesDlg* Values()
    {
        CDialogManager* manager = Doc().GetDialogManager();
        return manager ? dynamic_cast<CCustomGeometryOperationParamValuesDlg*>(
                             manager->FindDialog(CCustomGeometryOperationParamValuesDlg::kType))
                       : nullptr;
    }
    bool ValuesShown()
    {
        return Values() && Values()->GetSafeHwnd() && Values()->GetSafeHwnd()->IsVisible();
    }
    // Types the text into the value cell of the parameter's row.
    void TypeValue(const std::wstring& parameter, const std::wstring& text)
    {
        CTarvexGrid& grid = Values()->GetGrid();
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (grid.GetCellText(row, 0) == parameter) {
                EventQueue::Post(Event::Text(grid.GetWindow()->FindChild(CTarvexGrid::CellID(row, 1)), text));
                EventQueue::PumpAll();
                return;
            }
        ADD_FAILURE() << "no row " << AString(parameter).ToUtf8();
    }
    void Press(int button)
    {
        EventQueue::Post(Event::Command(Values()->GetSafeHwnd(), button, BN_CLICKED));
        EventQueue::PumpAll();
    }
    int FaceAt(const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        CallResult r = Call(m_object, L"GetFaceIDAtPosition", {Block(L"Parameters", {{L"BodyName", S(L"Slab")},
                                                                                      {L"XPosition", S(x)},
                                                                                      {L"YPosition", S(y)},
                                                                                      {L"ZPosition", S(z)}})});
        return r.value.vt == VT_I4 ? r.value.lVal : -1;
    }
    // The scripted command of the record on a fresh design: its line and stored design.
    void ExpectScripted(CCustomGeometryOperationParameters& record, const wchar_t* selection, const AString& line,
                        const std::string& stored)
    {
        CallResult r = Call(m_object, L"CustomGeometryOperation",
                            {Block(L"Selections", {{L"Selections", S(selection)}, {L"NewPartsModelFlag", S(L"Model")}}),
                             ScriptArgToVariant(ScriptArgInfo::FromObject(record))});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back(), line);
        EXPECT_TRUE(Stored() == stored);
    }

    // The 2 x 3 x 4 box at (10, 2, 0), scripted.
    void ExpectScriptedBox(const AString& line, const std::string& stored)
    {
        CCustomGeometryOperationParameters record(HubOf(m_design).GetGeometryManager());
        record.SetOperationName(L"Box");
        record.SetParameterMap({{L"Length", 2}, {L"Width", 3}, {L"Height", 4}});
        record.SetPositionMap({{L"box position", CPos3D(10, 2, 0)}});
        ExpectScripted(record, L"", line, stored);
    }

    winsys::CQueuedAnswerProvider m_answers;
    winsys::IAnswerProvider* m_previousAnswers = nullptr;
};
} // namespace

TEST(CustomGeometryOperationDefinitionTest, MapsKeepOneEntryPerNameInNameOrder)
{
    CustomGeometryOperationDefinition definition(L"Probe");
    definition.AddPosition(L"Start", CPos3D(1, 0, 0));
    definition.AddPosition(L"End", CPos3D(2, 0, 0));
    definition.AddPosition(L"Start", CPos3D(3, 0, 0));
    definition.AddValue(L"Width", 2);
    definition.AddValue(L"Distance", 1);
    std::map<AString, CPos3D> positions;
    definition.GetPositions(positions);
    ASSERT_EQ(definition.GetPositionCount(), 2);
    EXPECT_EQ(positions.begin()->first, L"End");
    EXPECT_EQ(positions.at(L"Start").x(), 3) << "the second add replaces the first";
    std::map<AString, double> values = {{L"stale", 9}};
    definition.GetValues(values);
    EXPECT_EQ(values, (std::map<AString, double>{{L"Distance", 1}, {L"Width", 2}}));
    EXPECT_EQ(CustomGeometryOperationDefinition().GetName(), L"");
}

TEST_F(CustomGeometryOperationTest, ChosenClickedAndTypedBoxIsTheScriptedOperation)
{
    Choose(L"Box");
    ASSERT_EQ(Gui().GetDrawMode(), CCustomGeomOpGUIOperation::kDrawMode);
    EXPECT_EQ(Prompt(), L"Enter box position");
    Move(1, 1);
    EXPECT_EQ(Prompt(), L"Enter box position");
    EXPECT_FALSE(ValuesShown()) << "a move stores no point";

    Click(10, 2);
    ASSERT_TRUE(ValuesShown());
    CTarvexGrid& grid = Values()->GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetCellText(0, 0), L"Height");
    EXPECT_EQ(grid.GetCellText(1, 1), L"1");
    EXPECT_FALSE(grid.GetCell(0, 0)->IsEnabled()) << "names are not edited";
    Click(20, 2);
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 1) << "further clicks are ignored";

    TypeValue(L"Length", L"2");
    TypeValue(L"Width", L"0.003m");
    TypeValue(L"Height", L"4");
    // The check the dialog makes first: the operation takes the values; the
    // same values again are nothing new to it, a changed one is.
    ASSERT_TRUE(Values()->ReadParameterMap());
    ASSERT_TRUE(Values()->ApplyValues(false, true));
    auto* operation = dynamic_cast<CCustomGeomOpGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(operation && operation->IsRecordSet());
    CCustomGeometryOperationData values(&HubOf(m_design));
    std::map<AString, double> typed = Values()->GetParameterMap();
    values.SetParameterMap(typed);
    EXPECT_FALSE(operation->CanInitFromData(values));
    typed[L"Height"] = 5;
    values.SetParameterMap(typed);
    EXPECT_TRUE(operation->CanInitFromData(values));
    Press(IDOK);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_FALSE(ValuesShown());
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 2);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"Width:=\", 3"), AString::npos) << "a length is in the model's unit: " << line.ToUtf8();
    const std::string stored = Stored();

    CloseDesign();
    OpenDesign();
    ExpectScriptedBox(line, stored);
}

TEST_F(CustomGeometryOperationTest, OperationWithoutParametersRunsOnItsSelectionAtOnce)
{
    const int top = FaceAt(L"1mm", L"1mm", L"3mm");
    CEntityIDList faces;
    faces.AddFace(top);
    HubOf(m_design).GetDataManager()->AddEntitiesToSelection(faces, true);
    Choose(L"UncoverFaces");
    ASSERT_EQ(Gui().GetDrawMode(), CCustomGeomOpGUIOperation::kDrawMode);
    // No point to enter: the first event brings the dialog, which applies itself.
    Move(1, 1);
    EventQueue::PumpAll();
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    const AString line = Executor().GetScriptLines().back();
    ASSERT_NE(line.find(L"UncoverFaces"), AString::npos) << line.ToUtf8();
    const std::string stored = Stored();

    CloseDesign();
    OpenDesign();
    CCustomGeometryOperationParameters record(HubOf(m_design).GetGeometryManager());
    record.SetOperationName(L"UncoverFaces");
    record.SetFaceIDs({top});
    ExpectScripted(record, L"", line, stored);
}

TEST_F(CustomGeometryOperationTest, CancelAndValuesThatDoNotReadChangeNothing)
{
    const std::string before = Stored();
    const size_t lines = Executor().GetScriptLines().size();
    Choose(nullptr);
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "a cancelled chooser starts nothing";

    Choose(L"Box");
    Click(10, 2);
    ASSERT_TRUE(ValuesShown());
    TypeValue(L"Length", L"nosuchname+");
    const size_t boxes = m_answers.GetMessageBoxesShown().size();
    Press(IDOK);
    EXPECT_TRUE(ValuesShown()) << "the dialog stays open";
    EXPECT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + 1) << "and says why";
    EXPECT_TRUE(Values()->GetParameterMap().empty());
    EXPECT_EQ(Gui().GetDrawMode(), CCustomGeomOpGUIOperation::kDrawMode);
    Press(IDCANCEL);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_FALSE(ValuesShown());

    // The kept dialog shows the next operation's parameters, not the last ones.
    Choose(L"SimplifyGeometry");
    Move(1, 1);
    ASSERT_TRUE(ValuesShown());
    ASSERT_EQ(Values()->GetGrid().GetRowCount(), 1);
    EXPECT_EQ(Values()->GetGrid().GetCellText(0, 0), L"Tolerance");
    EXPECT_EQ(Values()->GetGrid().GetCellText(0, 1), L"1e-06");
    Press(IDCANCEL);
    EXPECT_TRUE(Stored() == before);
    EXPECT_EQ(Executor().GetScriptLines().size(), lines);
}

// The Modeler menu offers the operation, last in its pop-up, only while the
// switch exists; an empty value counts.
TEST_F(CustomGeometryOperationTest, TheModelerMenuOffersTheOperationOnlyWhileEnabled)
{
    const auto modeler = [] {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(25188));
        CSolidraEditor::AddCustomOperationMenuItem(menu);
        std::vector<std::pair<UINT, AString>> items;
        if (CMenu* popup = menu.GetSubMenu(0))
            for (int i = 0; i < popup->GetMenuItemCount(); ++i)
                items.emplace_back(popup->GetMenuItemID(i), popup->GetMenuString(i));
        return items;
    };
    meshtest::ScopedEnv enabled("ENABLE_CUSTOM_GEOMETRY_OPERATIONS", "");
    const auto offered = modeler();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back(), std::make_pair(kCustomOperationCommand, AString(L"&Custom Geometry Operation")));
    EXPECT_EQ(std::count_if(offered.begin(), offered.end(), [](const auto& i) { return i.first == kCustomOperationCommand; }), 1);

    unsetenv("ENABLE_CUSTOM_GEOMETRY_OPERATIONS");
    const auto plain = modeler();
    EXPECT_EQ(plain.size() + 1, offered.size());
    EXPECT_TRUE(std::none_of(plain.begin(), plain.end(), [](const auto& i) { return i.first == kCustomOperationCommand; }));
}

// A region around the model: the clicked point is the one the grid gives,
// the operation makes its part beside the region and replays the same.
TEST_F(CustomGeometryOperationTest, TheOperationRunsOnADesignWithARegion)
{
    const auto makeRegion = [this] {
        Value pad[6];
        for (Value& p : pad)
            p = Value(L"h", Units::kMillimeter);
        const int region = HubOf(m_design).CreateRegion(pad, true);
        EXPECT_NE(region, int(id::invalidID));
        return region;
    };
    const int region = makeRegion();
    Choose(L"Box");
    Click(10, 2);
    ASSERT_TRUE(ValuesShown());
    TypeValue(L"Length", L"2");
    TypeValue(L"Width", L"3");
    TypeValue(L"Height", L"4");
    Press(IDOK);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 3);
    EXPECT_EQ(HubOf(m_design).GetRegionPartID(), region);
    const AString line = Executor().GetScriptLines().back();
    const std::string stored = Stored();

    CloseDesign();
    OpenDesign();
    makeRegion();
    ExpectScriptedBox(line, stored);
}
