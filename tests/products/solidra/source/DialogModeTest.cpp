// Creation in dialog mode on the real kernel: a drawing mode opens the
// property dialog over a fresh record, the rows edited there go into it, and
// OK makes the same part and script line as the scripted command with the
// same values; Cancel and refused validation leave the design as it was.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "DrawingTestSupport.h"
#include "SelectionEditScripts.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Variables.h"
#include "mfc/CmdTarget.h"
#include "solidra/CylGUIOperation.h"
#include "solidra/GeometryData.h"
#include "solidra/GeometryOperationInDialogMode.h"
#include "solidra/GeometryPropTab.h"
#include "solidra/OperationProperty.h"
#include "solidra/PartProperty.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraPropEditor.h"
#include "ventari/PropChangeCommand.h"
#include "ventari/PropSheet.h"

using namespace scripttest;

namespace {
constexpr int kCylinderDrawMode = 2;
constexpr int kPointDrawMode = 7;

Value MmValue(const wchar_t* text)
{
    return Value(text, Units::kMillimeter);
}

class DialogModeTest : public DrawingTest {
protected:
    void OnDesignOpened() override { ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kNoUnits))); }
    CSolidraPropertyDlg* Dialog() { return Doc().GetPropEditor().GetDialog(); }
    CGeometryOperationInDialogMode& Run() { return *Doc().GetOperationInDialogMode(); }
    // Starts the mode with the dialog shown (dialog point entry).
    void StartInDialog(int mode)
    {
        CSolidraPreferences::GetInstance().SetPointEntryMode(0);
        Doc().StartDrawOperation(mode, true);
    }
    // Edits the rows of the dialog's tab as the property grid does.
    void EditRows(int tabType, std::vector<std::unique_ptr<Property>> rows)
    {
        ASSERT_TRUE(Dialog() && Dialog()->GetPropTab(tabType));
        ASSERT_EQ(Dialog()->GetPropTab(tabType)->GetPropServers().size(), 1u);
        IPropServer& server = *Dialog()->GetPropTab(tabType)->GetPropServers().front();
        PropChangeList changes;
        AString error;
        ASSERT_TRUE(PropChangeCommand::MakeChangeList(server, std::move(rows), changes, error)) << error.ToUtf8();
        server.SetProps(changes, nullptr, tabType);
    }
    template <class Row>
    std::unique_ptr<Row> RowOf(int tabType, const AString& name)
    {
        PropList shown;
        Dialog()->GetPropTab(tabType)->GetProps(shown);
        Property* row = shown.FindProp(name);
        EXPECT_TRUE(row) << name.ToUtf8();
        return std::unique_ptr<Row>(row ? dynamic_cast<Row*>(row->Clone().release()) : nullptr);
    }
    // A cylinder at (1, 2, 0) of radius 2mm and height h typed into the dialog.
    void TypeCylinder()
    {
        auto center = RowOf<V3DPointProp>(CGeometryOperationInDialogMode::kCommandTab, L"Center Position");
        auto radius = RowOf<ValueProp>(CGeometryOperationInDialogMode::kCommandTab, L"Radius");
        auto height = RowOf<ValueProp>(CGeometryOperationInDialogMode::kCommandTab, L"Height");
        ASSERT_TRUE(center && radius && height);
        center->SetPoint(MmValue(L"1mm"), MmValue(L"2mm"), MmValue(L"0mm"));
        radius->SetValueBase(MmValue(L"2mm"));
        height->SetValueBase(MmValue(L"h"));
        std::vector<std::unique_ptr<Property>> rows;
        rows.push_back(std::move(center));
        rows.push_back(std::move(radius));
        rows.push_back(std::move(height));
        EditRows(CGeometryOperationInDialogMode::kCommandTab, std::move(rows));
    }
    size_t ScriptLineCount() { return Executor().GetScriptLines().size(); }
};
} // namespace

TEST_F(DialogModeTest, CylinderFromTheDialogRowsIsTheScriptedCylinder)
{
    StartInDialog(kCylinderDrawMode);
    ASSERT_TRUE(Run().IsRunning());
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Dialog()->IsVisible());
    EXPECT_EQ(Dialog()->GetTitle(), L"CreateCylinder");
    EXPECT_FALSE(Dialog()->IsUndoable());
    ASSERT_EQ(Dialog()->GetPageCount(), 2u);
    EXPECT_EQ(Dialog()->GetPropTab(20)->GetTitle(), L"Command");
    EXPECT_EQ(Dialog()->GetPropTab(19)->GetTitle(), L"Attribute");
    EXPECT_EQ(Dialog()->GetActivePage(), 0);
    const size_t steps = Executor().GetUndoCount();
    TypeCylinder();
    EXPECT_EQ(Executor().GetUndoCount(), steps) << "editing the rows is no design change";
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);

    Dialog()->OnOK();
    EXPECT_FALSE(Dialog()) << "OK ends the mode and frees the dialog";
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
    const AString fromDialog = Executor().GetScriptLines().back();
    const std::string storedFromDialog = Stored();
    EXPECT_NE(fromDialog.find(L"\"Height:=\", \"h\""), AString::npos) << fromDialog.ToUtf8();

    // The same values through the scripting object in a fresh design.
    CloseDesign();
    OpenDesign();
    CallResult made = Call(m_object, L"CreateCylinder",
                           {Block(L"CylinderParameters", {{L"XCenter", S(L"1mm")},
                                                          {L"YCenter", S(L"2mm")},
                                                          {L"ZCenter", S(L"0mm")},
                                                          {L"Radius", S(L"2mm")},
                                                          {L"Height", S(L"h")},
                                                          {L"WhichAxis", S(L"Z")},
                                                          {L"NumSides", S(L"0")}}),
                            NewPartAttributes(L"Cylinder1")});
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), fromDialog);
    EXPECT_EQ(Stored(), storedFromDialog);
}

TEST_F(DialogModeTest, CancelAndRefusedValidationCreateNothing)
{
    const std::string before = Stored();
    const size_t lines = ScriptLineCount();
    StartInDialog(kCylinderDrawMode);
    TypeCylinder();
    Dialog()->OnCancel();
    EXPECT_FALSE(Dialog());
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_EQ(Gui().GetDrawMode(), 0);

    // A material the project does not define: OK keeps the dialog open.
    StartInDialog(kCylinderDrawMode);
    TypeCylinder();
    Run().GetData()->SetMaterialName(L"NoSuchMaterial");
    Dialog()->OnOK();
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Dialog()->IsVisible());
    EXPECT_TRUE(Run().IsRunning());
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
    Dialog()->OnCancel();
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(ScriptLineCount(), lines);
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 0);
}

TEST_F(DialogModeTest, ModesWithoutARecordMouseEntryAndNonModelParts)
{
    StartInDialog(kPointDrawMode);
    EXPECT_FALSE(Run().IsRunning()) << "a point has no dialog-mode record";
    EXPECT_FALSE(Dialog());

    // Mouse point entry: the run is prepared, the dialog is not shown.
    CSolidraPreferences::GetInstance().SetPointEntryMode(1);
    Doc().StartDrawOperation(kCylinderDrawMode, true);
    ASSERT_TRUE(Run().IsRunning());
    ASSERT_TRUE(Dialog());
    EXPECT_FALSE(Dialog()->IsVisible());
    Doc().EndGUIOperation(true, true);
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_FALSE(Dialog());

    // New parts non-model: the part made from the dialog is a non-model part.
    HubOf(m_design).SetNewPartsModelFlag(true);
    StartInDialog(kCylinderDrawMode);
    EXPECT_EQ(Run().GetData()->GetPartFlags() & 1, 1);
    TypeCylinder();
    Dialog()->OnOK();
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"Flags:=\", \"NonModel#\""), AString::npos) << line.ToUtf8();
}

// The attribute tab of a part being made shows its material for what the
// mode makes: a solid in the 3D editor, but not a rectangle there.
TEST_F(DialogModeTest, TheAttributeTabShowsTheMaterialForWhatTheModeMakes)
{
    constexpr int kBoxDrawMode = 1;
    constexpr int kRectangleDrawMode = 8;
    for (const auto& [mode, shown] : {std::pair{kBoxDrawMode, true}, std::pair{kRectangleDrawMode, false}}) {
        SCOPED_TRACE(mode);
        StartInDialog(mode);
        ASSERT_TRUE(Run().IsRunning());
        ASSERT_TRUE(Dialog() && Dialog()->GetPropTab(19));
        PropList rows;
        Dialog()->GetPropTab(19)->GetProps(rows);
        EXPECT_TRUE(rows.DoesPropExist(L"Name"));
        EXPECT_EQ(rows.DoesPropExist(L"Material"), shown);
        Doc().EndGUIOperation(true, true);
    }
}

TEST_F(DialogModeTest, F3AndF4SwitchBetweenTheDialogAndPointEntry)
{
    constexpr UINT kPointEntryCommand = 47383, kDialogEntryCommand = 47384;
    StartInDialog(kCylinderDrawMode);
    TypeCylinder();
    auto cylinder = [this] { return dynamic_cast<CCylGUIOperation*>(m_view->GetGUIOperation()); };
    ASSERT_TRUE(cylinder());
    ASSERT_GE(cylinder()->GetStage(), 3) << "the typed rows are previewed";

    // F3 in the dialog (or any of its tabs): point entry; the run goes on by mouse.
    EXPECT_FALSE(Dialog()->PreTranslateKeyDown(VK_F4));
    EXPECT_TRUE(Dialog()->PreTranslateKeyDown(VK_F3));
    EXPECT_EQ(CSolidraPreferences::GetInstance().GetPointEntryMode(), 1);
    ASSERT_TRUE(Dialog());
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_TRUE(Run().IsRunning());
    EXPECT_EQ(Gui().GetDrawMode(), kCylinderDrawMode);
    ASSERT_TRUE(cylinder());
    EXPECT_EQ(cylinder()->GetStage(), 0) << "the operation starts again";
    EXPECT_TRUE(Doc().OnCmdMsg(kPointEntryCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(Dialog()->IsVisible()) << "F3 again changes nothing";

    // F4: the dialog is back on its first page, with the typed values previewed.
    Dialog()->ActivatePage(1);
    EXPECT_TRUE(Doc().OnCmdMsg(kDialogEntryCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(CSolidraPreferences::GetInstance().GetPointEntryMode(), 0);
    ASSERT_TRUE(Dialog());
    EXPECT_TRUE(Dialog()->IsVisible());
    EXPECT_EQ(Dialog()->GetActivePage(), 0);
    ASSERT_TRUE(cylinder());
    EXPECT_GE(cylinder()->GetStage(), 3);
    EXPECT_TRUE(cylinder()->GetPoint(0) == CPos3D(1, 2, 0));

    Dialog()->OnOK();
    EXPECT_EQ(HubOf(m_design).GetPartCount(), 1) << "the values typed before the switches make the part";
    EXPECT_FALSE(Run().IsRunning());
}

// Texts typed into a tab are read with the design's variables and the tab's
// own; the tab's names are in force only while the dialog reads or runs.
TEST_F(DialogModeTest, TextsTypedInATabNameTheDesignsAndTheTabsVariables)
{
    StartInDialog(kCylinderDrawMode);
    auto* tab = dynamic_cast<CGeometryPropTab*>(Dialog()->GetPropTab(CGeometryOperationInDialogMode::kCommandTab));
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetVariableNameSpace().GetVariableSearchFlags(), VariableNameSpace::kFirstFlag);
    auto height = [this] { return RowOf<ValueProp>(CGeometryOperationInDialogMode::kCommandTab, L"Height"); };
    AString error;
    ASSERT_TRUE(tab->EditRow(L"Height", {L"h*2"}, error)) << error.ToUtf8();
    ASSERT_TRUE(tab->EditRow(L"Radius", {L"h/3"}, error)) << error.ToUtf8();
    EXPECT_EQ(height()->GetValueBase()->GetValueText(), L"h*2");
    double si = 0;
    EXPECT_FALSE(Value(L"h", Units::kMillimeter).Evaluate(si, error)) << "no name space left in force";

    // A variable of the tab's own (one the host adds), beside the design's.
    tab->AddLocalVariable(L"w", Value(L"4mm", Units::kNoUnits));
    ASSERT_TRUE(tab->EditRow(L"Height", {L"w+h"}, error)) << error.ToUtf8();
    EXPECT_EQ(height()->GetValueBase()->GetValueText(), L"w+h");
    EXPECT_TRUE(Dialog()->RunWithTabNames([&] { return Value(L"w+h", Units::kMillimeter).Evaluate(si, error); }));
    EXPECT_NEAR(si, 0.007, 1e-12);

    // Refused texts leave the row as it was and say why.
    struct Refused {
        const wchar_t* row;
        std::vector<AString> texts;
        const wchar_t* said;
    };
    const Refused refused[] = {
        {L"Height", {L"q*2"}, L"q"},
        {L"Height", {L"30deg"}, L"Height"},
        {L"Center Position", {L"1mm", L"q"}, L"Center Position"},
        {L"No Such Row", {L"1mm"}, L"No Such Row"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.texts.front().ToUtf8());
        AString why;
        EXPECT_FALSE(tab->EditRow(r.row, r.texts, why));
        EXPECT_NE(why.find(r.said), AString::npos) << why.ToUtf8();
        EXPECT_EQ(height()->GetValueBase()->GetValueText(), L"w+h");
    }
    ASSERT_TRUE(tab->EditRow(L"Height", {L"h*2"}, error)) << error.ToUtf8();
    Dialog()->OnCancel();
}

// The dialog is the tabs' property sheet: it works for the design's editor,
// an edit typed into a tab is one of its change commands (not undoable, no
// undo step, no script line) and stays among its changes, and the names it
// takes are the design's variables.
TEST_F(DialogModeTest, TheDialogIsTheSheetItsTabsEditThrough)
{
    StartInDialog(kCylinderDrawMode);
    IPropSheet& sheet = *Dialog();
    EXPECT_EQ(sheet.GetName(), L"CSolidraPropertyDlg");
    EXPECT_FALSE(sheet.IsUndoable());
    EXPECT_EQ(sheet.GetEditorContext(), &EditorOf(m_design));
    EXPECT_EQ(sheet.GetEditor(), HubOf(m_design).GetEditor());
    EXPECT_TRUE(sheet.DoesVariableExist(L"h"));
    EXPECT_FALSE(sheet.DoesVariableExist(L"zz"));
    PropTab* marker = nullptr;
    std::vector<PropTab*> tabs{marker};
    EXPECT_EQ(sheet.GetPropTabs(tabs), 3u);
    EXPECT_EQ(tabs.front(), sheet.GetPropTab(CGeometryOperationInDialogMode::kCommandTab)) << "the tabs go in front";
    EXPECT_EQ(tabs.back(), marker);

    auto* tab = dynamic_cast<CGeometryPropTab*>(sheet.GetPropTab(CGeometryOperationInDialogMode::kCommandTab));
    ASSERT_TRUE(tab);
    const size_t steps = Executor().GetUndoCount();
    const size_t lines = ScriptLineCount();
    AString error;
    ASSERT_TRUE(tab->EditRow(L"Height", {L"h*2"}, error)) << error.ToUtf8();
    ASSERT_TRUE(tab->EditRow(L"Height", {L"h*3"}, error)) << error.ToUtf8();
    ASSERT_TRUE(tab->EditRow(L"Radius", {L"h/3"}, error)) << error.ToUtf8();
    EXPECT_EQ(Executor().GetUndoCount(), steps);
    EXPECT_EQ(ScriptLineCount(), lines);
    const auto& pending = sheet.GetPropChangeManager().GetPending();
    ASSERT_EQ(pending.size(), 1u) << "one server of one tab";
    EXPECT_EQ(pending[0].tabType, CGeometryOperationInDialogMode::kCommandTab);
    ASSERT_EQ(pending[0].rows.size(), 2u) << "each row once";
    const auto* height = dynamic_cast<const ValueProp*>(pending[0].rows.FindProp(L"Height"));
    ASSERT_TRUE(height);
    EXPECT_EQ(height->GetValueBase()->GetValueText(), L"h*3") << "the last value of the row";
    EXPECT_FALSE(tab->EditRow(L"Height", {L"zz"}, error));
    EXPECT_EQ(pending.size(), 1u) << "a refused edit is no change";

    // A change command of the sheet is not undoable either.
    IPropServer& server = *tab->GetPropServers().front();
    EXPECT_FALSE(sheet.CreateChangeCommand(server, tab->GetTabType(), {})->IsUndoable());

    // OK makes the cylinder of the edited rows; the mode lets go of its servers.
    Dialog()->OnOK();
    EXPECT_FALSE(Dialog());
    ASSERT_EQ(HubOf(m_design).GetPartCount(), 1);
    EXPECT_NE(Executor().GetScriptLines().back().find(L"\"Height:=\", \"h*3\""), AString::npos)
        << Executor().GetScriptLines().back().ToUtf8();
}

// Keys pressed in a tab: F3 goes to the dialog (point entry) even while a
// row has the focus; other keys stay the tab's.
TEST_F(DialogModeTest, F3InATabSwitchesToPointEntry)
{
    StartInDialog(kCylinderDrawMode);
    auto* tab = dynamic_cast<CGeometryPropTab*>(Dialog()->GetPropTab(CGeometryOperationInDialogMode::kAttributeTab));
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->PreTranslateKeyDown(VK_F4));
    EXPECT_FALSE(tab->PreTranslateKeyDown(VK_ESCAPE));
    EXPECT_TRUE(Dialog()->IsVisible());
    EXPECT_TRUE(tab->PreTranslateKeyDown(VK_F3));
    EXPECT_EQ(CSolidraPreferences::GetInstance().GetPointEntryMode(), 1);
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_TRUE(Run().IsRunning());
    Dialog()->OnCancel();

    CGeometryPropTab alone(nullptr, CGeometryOperationInDialogMode::kCommandTab, L"Command");
    EXPECT_FALSE(alone.PreTranslateKeyDown(VK_F3)) << "a tab outside a dialog takes no key";
}

// Edits of the selection in dialog mode: the mode's command opens the
// property dialog over a record of the selection; OK runs the same command
// as the script, Escape and Cancel leave the design and its picture as they
// were.
namespace {
constexpr int kEditEscapeKey = 0x1B;

class EditModeDialogTest : public DialogModeTest {
protected:
    // A slab of 2h by h by h at the origin and a square sheet of side h beside it.
    void OnDesignOpened() override
    {
        DialogModeTest::OnDesignOpened();
        CallResult box = Call(m_object, L"CreateBox",
                              {CreateBoxParameters(L"0mm", L"0mm", L"0mm", L"2*h", L"h", L"h"), NewPartAttributes(L"Slab")});
        ASSERT_EQ(box.hr, S_OK) << AString(box.description).ToUtf8();
        CallResult sheet = Call(m_object, L"CreateRectangle",
                                {Block(L"RectangleParameters", {{L"IsCovered", B(true)},
                                                                {L"XStart", S(L"0mm")},
                                                                {L"YStart", S(L"3*h")},
                                                                {L"ZStart", S(L"0mm")},
                                                                {L"Width", S(L"h")},
                                                                {L"Height", S(L"h")},
                                                                {L"WhichAxis", S(L"Z")}}),
                                 NewPartAttributes(L"Sheet")});
        ASSERT_EQ(sheet.hr, S_OK) << AString(sheet.description).ToUtf8();
    }
    void SelectPart(const wchar_t* name)
    {
        IHistoryPart* part = HubOf(m_design).FindPartByName(name);
        ASSERT_TRUE(part) << AString(name).ToUtf8();
        HubOf(m_design).GetDataManager()->SelectPartList({part->GetID()});
    }
    // The mode's command as the menu sends it, with dialog point entry.
    void CommandInDialog(UINT command)
    {
        CSolidraPreferences::GetInstance().SetPointEntryMode(0);
        EXPECT_TRUE(Doc().OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
    }
    // Types the point rows of the "Command" tab: each name with its three texts.
    void TypePoints(const std::vector<std::pair<const wchar_t*, std::array<const wchar_t*, 3>>>& points)
    {
        std::vector<std::unique_ptr<Property>> rows;
        for (const auto& [name, xyz] : points) {
            auto row = RowOf<V3DPointProp>(CGeometryOperationInDialogMode::kCommandTab, name);
            ASSERT_TRUE(row);
            row->SetPoint(MmValue(xyz[0]), MmValue(xyz[1]), MmValue(xyz[2]));
            rows.push_back(std::move(row));
        }
        EditRows(CGeometryOperationInDialogMode::kCommandTab, std::move(rows));
    }
};

struct EditModeRow {
    UINT command;
    int mode;
    const wchar_t* part;
    const wchar_t* title;
    std::vector<std::pair<const wchar_t*, std::array<const wchar_t*, 3>>> points;
    const wchar_t* method;
    std::function<std::vector<VARIANT>()> scripted;
};

std::vector<EditModeRow> EditModeRows()
{
    return {
        {47021, 13, L"Slab", L"Move", {{L"Move Vector", {L"h", L"0mm", L"h/3"}}}, L"Move", &MoveSlabArguments},
        {47020, 14, L"Slab", L"Mirror",
         {{L"Base Position", {L"h", L"0mm", L"0mm"}}, {L"Normal Position", {L"1mm", L"0mm", L"0mm"}}}, L"Mirror",
         &MirrorSlabArguments},
        {47117, 28, L"Sheet", L"SweepAlongVector", {{L"Vector", {L"0mm", L"0mm", L"h"}}}, L"SweepAlongVector",
         &SweepSheetArguments},
    };
}
} // namespace

TEST_F(EditModeDialogTest, EditFromTheDialogIsTheScriptedEditAndUndoes)
{
    for (const EditModeRow& row : EditModeRows()) {
        SCOPED_TRACE(AString(row.method).ToUtf8());
        CloseDesign();
        OpenDesign();
        ASSERT_FALSE(HasFatalFailure());
        SelectPart(row.part);
        const std::string before = Stored();
        const size_t steps = Executor().GetUndoCount();
        CommandInDialog(row.command);
        EXPECT_EQ(Gui().GetDrawMode(), row.mode);
        ASSERT_TRUE(Run().IsRunning());
        ASSERT_TRUE(Dialog());
        EXPECT_TRUE(Dialog()->IsVisible());
        EXPECT_EQ(Dialog()->GetTitle(), row.title);
        EXPECT_TRUE(Dialog()->GetPropTab(CGeometryOperationInDialogMode::kCommandTab));
        EXPECT_EQ(Dialog()->GetPageCount(), 1u) << "no part attributes: no \"Attribute\" tab";
        TypePoints(row.points);
        EXPECT_EQ(Executor().GetUndoCount(), steps) << "typing is no design change";

        Dialog()->OnOK();
        EXPECT_FALSE(Dialog());
        EXPECT_FALSE(Run().IsRunning());
        EXPECT_EQ(Gui().GetDrawMode(), 0);
        ASSERT_EQ(Executor().GetUndoCount(), steps + 1) << "one step, not a second one from the view";
        const AString line = Executor().GetScriptLines().back();
        const std::string after = Stored();
        EXPECT_TRUE(after != before);

        ASSERT_TRUE(m_design->Undo());
        EXPECT_TRUE(Stored() == before);
        ASSERT_TRUE(m_design->Redo());
        EXPECT_TRUE(Stored() == after);

        CloseDesign();
        OpenDesign();
        SelectPart(row.part);
        CallResult scripted = Call(m_object, row.method, row.scripted());
        ASSERT_EQ(scripted.hr, S_OK) << AString(scripted.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back(), line);
        EXPECT_TRUE(Stored() == after);
    }
}

// Two parts selected: the typed vector goes into the record of each, so both
// move, as the scripted Move of both does.
TEST_F(EditModeDialogTest, TheTypedVectorMovesEverySelectedPart)
{
    IHistoryPart* slab = HubOf(m_design).FindPartByName(L"Slab");
    IHistoryPart* sheet = HubOf(m_design).FindPartByName(L"Sheet");
    ASSERT_TRUE(slab && sheet);
    HubOf(m_design).GetDataManager()->SelectPartList({slab->GetID(), sheet->GetID()});
    CommandInDialog(47021);
    ASSERT_TRUE(Dialog());
    TypePoints({{L"Move Vector", {L"h", L"0mm", L"5mm"}}});
    Dialog()->OnOK();
    ASSERT_FALSE(Run().IsRunning());
    const AString line = Executor().GetScriptLines().back();
    const std::string after = Stored();

    CloseDesign();
    OpenDesign();
    CallResult scripted =
        Call(m_object, L"Move", {EditSelections(L"Slab,Sheet"),
                                 Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"h")},
                                                                {L"TranslateVectorY", S(L"0mm")},
                                                                {L"TranslateVectorZ", S(L"5mm")}})});
    ASSERT_EQ(scripted.hr, S_OK) << AString(scripted.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), line);
    EXPECT_TRUE(Stored() == after) << "the sheet moved as well";
}

TEST_F(EditModeDialogTest, EscapeAndCancelLeaveDesignAndPictureAsTheyWere)
{
    SelectPart(L"Slab");
    const std::string before = Stored();
    const size_t lines = ScriptLineCount();
    const std::vector<uint32_t> image = m_view->Image();

    CommandInDialog(47021);
    TypePoints({{L"Move Vector", {L"h", L"0mm", L"h/3"}}});
    EXPECT_TRUE(Gui().OnKeyDown(kEditEscapeKey));
    EXPECT_FALSE(Dialog()) << "Escape in the view ends the run with its dialog";
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    EXPECT_TRUE(m_view->Image() == image);

    CommandInDialog(47020);
    TypePoints({{L"Base Position", {L"h", L"0mm", L"0mm"}}, {L"Normal Position", {L"1mm", L"0mm", L"0mm"}}});
    Dialog()->OnCancel();
    EXPECT_FALSE(Dialog());
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_TRUE(Stored() == before);
    EXPECT_TRUE(m_view->Image() == image);
    EXPECT_EQ(ScriptLineCount(), lines);
}

TEST_F(EditModeDialogTest, MouseEntryAndModesWithoutARecord)
{
    SelectPart(L"Slab");
    // Mouse entry: the record is prepared but not shown; the clicks move
    // once, and the run ends with the move.
    CSolidraPreferences::GetInstance().SetPointEntryMode(1);
    const size_t steps = Executor().GetUndoCount();
    EXPECT_TRUE(Doc().OnCmdMsg(47021, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(Run().IsRunning());
    ASSERT_TRUE(Dialog());
    EXPECT_FALSE(Dialog()->IsVisible());
    Click(1, 1);
    Click(3, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_FALSE(Dialog());

    // A rotation has no dialog-mode record: it runs with its own dialog.
    CommandInDialog(47023);
    EXPECT_EQ(Gui().GetDrawMode(), 15);
    EXPECT_FALSE(Run().IsRunning());
    EXPECT_FALSE(Dialog());
    EXPECT_TRUE(Gui().OnKeyDown(kEditEscapeKey));

    // A run left over when its operation ended behind the document's back
    // gives way to the next mode's record.
    CommandInDialog(47021);
    ASSERT_TRUE(Run().IsRunning());
    Gui().EndDrawMode(true, true);
    CommandInDialog(47020);
    ASSERT_TRUE(Run().IsRunning());
    EXPECT_EQ(Dialog()->GetTitle(), L"Mirror");
    Dialog()->OnCancel();
}
