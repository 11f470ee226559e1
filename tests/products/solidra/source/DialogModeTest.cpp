// Creation in dialog mode on the real kernel: a drawing mode opens the
// property dialog over a fresh record, the rows edited there go into it, and
// OK makes the same part and script line as the scripted command with the
// same values; Cancel and refused validation leave the design as it was.
#include <memory>
#include <vector>

#include "DrawingTestSupport.h"
#include "halvane/Variables.h"
#include "mfc/CmdTarget.h"
#include "solidra/CylGUIOperation.h"
#include "solidra/GeometryData.h"
#include "solidra/GeometryOperationInDialogMode.h"
#include "solidra/OperationProperty.h"
#include "solidra/PartProperty.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraPropEditor.h"
#include "ventari/PropChangeCommand.h"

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
