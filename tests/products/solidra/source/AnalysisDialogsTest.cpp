// The model-analysis dialogs driven through their controls by the test's
// answer provider, on the real kernel and the real analyser program: the
// analysis options before an object analysis, the "Model Analysis" window
// with the kernel checker's and the analyser's findings on two overlapping
// boxes and a damaged imported body, its actions, removal and alignment as
// undoable commands, the options remembered with the design, and how the
// window and the Measure Data window follow picks in the view and the tree.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "ViewTestSupport.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "solidra/ScriptArgVariant.h"
#include "mfc/Afx.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/AnalyzeOptionDlg.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ImportGeometryFileDlg.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "solidra/GUIInputManager.h"
#include "solidra/HealingToleranceDlg.h"
#include "solidra/HistoryTreeData.h"
#include "solidra/HistoryTreeImages.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/MeasureDataDlg.h"
#include "solidra/SheetDialogIDs.h"
#include "mfc/PropertySheet.h"
#include "solidra/ModelAnalysisDlg.h"
#include "solidra/ModelAnalysisPages.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/ObjectPropertiesPage.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViews.h"
#include "desktop/IDesign.h"
#include "desktop/CommandExecutor.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"
#include "ventari/RegistryAccess.h"

using namespace scripttest;
using winsys::Event;
using winsys::EventQueue;
using winsys::Window;

namespace {
const char* kAnalysisDialogWedge = "/usr/share/opencascade/data/occ/wedge_ok.brep";

using AnaStep = std::function<void(Window& dialog)>;
AnaStep AnaTick(int id, bool on = true)
{
    return [=](Window& d) { EventQueue::Post(Event::Check(d.FindChild(id), on ? BST_CHECKED : BST_UNCHECKED)); };
}
AnaStep AnaType(int id, const std::wstring& text)
{
    return [=](Window& d) { EventQueue::Post(Event::Text(d.FindChild(id), text)); };
}
AnaStep AnaPick(int id, int index)
{
    return [=](Window& d) { EventQueue::Post(Event::Select(d.FindChild(id), index)); };
}
AnaStep AnaPress(int id)
{
    return [=](Window& d) { EventQueue::Post(Event::Command(&d, id, BN_CLICKED)); };
}
// The page of the healing options' sheet that holds the healing controls.
Window* AnaHealingPage(Window& dialog)
{
    for (Window* sheet : dialog.GetChildren())
        for (Window* page : sheet->GetChildren())
            if (page->GetKind() == winsys::ControlKind::kWindow && page->FindChild(IDC_HO_AUTO))
                return page;
    return nullptr;
}
// The page of the tab on the dialog's sheet, brought to the front as a
// click on its tab does.
Window* AnaPage(Window& dialog, int tab)
{
    for (Window* sheet : dialog.GetChildren())
        if (Window* strip = sheet->FindChild(AFX_IDC_TAB_CONTROL)) {
            // A page shown for the first time is made then: the loop ends here.
            if (strip->GetSelection() != tab)
                EventQueue::Dispatch(Event::Select(strip, tab));
            for (Window* page : sheet->GetChildren())
                if (page->GetKind() == winsys::ControlKind::kWindow && page->IsVisible())
                    return page;
            return nullptr;
        }
    return nullptr;
}
// The steps on the page of the tab.
AnaStep AnaOnPage(int tab, std::vector<AnaStep> steps)
{
    return [=](Window& d) {
        Window* page = AnaPage(d, tab);
        ASSERT_TRUE(page) << "tab " << tab;
        for (const AnaStep& s : steps)
            s(*page);
    };
}
// Looks at the dialog's controls when the steps before it have run.
AnaStep AnaExpect(std::function<void(Window&)> check)
{
    return [check](Window& d) { check(d); };
}

// The rows of a grid, each its cells joined by tabs.
std::vector<std::wstring> AnaRows(const Window* grid)
{
    std::vector<std::wstring> rows;
    for (int row = 0; grid && row < grid->GetRowCount(); ++row) {
        std::wstring text;
        for (int column = 0; column < grid->GetColumnCount(); ++column)
            text += (column ? L"\t" : L"") + grid->GetCellText(row, column);
        rows.push_back(text);
    }
    return rows;
}

Window* OpenModelAnalysisWindow()
{
    for (Window* w : Window::GetAllWindows())
        if (w->GetText() == L"Model Analysis" && !w->GetParent())
            return w;
    return nullptr;
}
} // namespace

class AnalysisDialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
        // A and B overlap; their tops and bottoms are 5e-5 mm apart.
        ASSERT_TRUE(MakeBox(m_design, L"A", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
        ASSERT_TRUE(MakeBox(m_design, L"B", Mm(5), Mm(2), Mm(5e-5), Mm(10), Mm(10), Mm(10)));
        const std::filesystem::path install(PathOf("install").ToUtf8());
        std::filesystem::create_directories(install);
        std::filesystem::create_symlink(QUIRAVEL_PROGRAM, install / "Quiravel");
    }
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        winsys::SetAnswerProvider(nullptr);
        ShellTest::TearDown();
    }
    // Faces are aligned on bodies of their own, as imported or healed ones are.
    void MakeNative(const wchar_t* part)
    {
        MendParameters heal(Hub().GetGeometryManager(), id::invalidID);
        CallResult r = Call(m_object, L"HealObject",
                            {Block(L"Selections", {{L"Selections", S(part)}}),
                             ScriptArgToVariant(ScriptArgInfo::FromObject(heal))});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    }
    // A and B made native and analysed for misalignment: the window it opens.
    Window* OpenMisalignmentOfAAndB()
    {
        MakeNative(L"A");
        MakeNative(L"B");
        SelectParts({L"A", L"B"});
        Run(47019);
        return OpenModelAnalysisWindow();
    }
    // A wedge with one vertex moved off its edges, imported unchecked.
    bool ImportDamagedWedge()
    {
        std::ifstream in(kAnalysisDialogWedge);
        std::ostringstream text;
        text << in.rdbuf();
        std::string moved = text.str();
        const std::string vertex = "Ve\n1e-07\n8 0 0\n";
        if (moved.find(vertex) == std::string::npos)
            return false;
        moved.replace(moved.find(vertex), vertex.size(), "Ve\n1e-07\n8 0 0.5\n");
        const std::string file = PathOf("damaged.brep").ToUtf8();
        std::ofstream(file) << moved;
        CallResult r = Call(m_object, L"Import",
                            {Block(L"NativeBodyParameters", {{L"HealOption", I(0)},
                                                             {L"CheckModel", B(false)},
                                                             {L"Options", S(L"")},
                                                             {L"FileType", S(L"UnRecognized")},
                                                             {L"MaxStitchTol", D(-1)},
                                                             {L"ImportFreeSurfaces", B(false)},
                                                             {L"SourceFile", S(std::wstring(file.begin(), file.end()))}})});
        return r.hr == S_OK;
    }
    // A, B and the damaged wedge, in the design's order; empty when the
    // wedge was not imported.
    std::vector<IPart*> PartsWithDamagedWedge()
    {
        std::vector<IPart*> parts;
        if (ImportDamagedWedge())
            Hub().GetAllParts(parts, false);
        return parts;
    }
    CSolidraManager& Hub() { return HubOf(m_design); }
    CObjectAnalysisDataManager& Analysis() { return *Hub().GetObjectAnalysisManager(); }
    CSolidraDoc& Doc() { return *EditorOf(m_design).GetSolidraDoc(); }
    void SelectParts(const std::vector<const wchar_t*>& names)
    {
        CEntityIDList list;
        for (const wchar_t* name : names)
            list.AddBody(Hub().FindPartByName(name)->GetID());
        Hub().GetDataManager()->SelectEntities(list, true, true, true, false);
    }
    void Run(UINT command, const std::vector<AnaStep>& steps = {})
    {
        if (!steps.empty())
            m_answers.QueueDialogAnswer([steps](Window& dialog) {
                for (const AnaStep& s : steps)
                    s(dialog);
            });
        EXPECT_TRUE(Doc().OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command;
    }
    // Posts the events to the modeless window and lets them run.
    static void Drive(Window& window, const std::vector<AnaStep>& steps)
    {
        for (const AnaStep& s : steps) {
            s(window);
            EventQueue::PumpAll();
        }
    }
    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const winsys::MessageBoxRequest& box : m_answers.GetMessageBoxesShown())
            texts.push_back(box.text);
        return texts;
    }

    winsys::CQueuedAnswerProvider m_answers;
    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};

TEST_F(AnalysisDialogsTest, TheWindowListsTheCheckersAndTheAnalysersFindings)
{
    if (!std::filesystem::exists(kAnalysisDialogWedge))
        GTEST_SKIP() << "no sample " << kAnalysisDialogWedge;
    const std::vector<IPart*> parts = PartsWithDamagedWedge();
    ASSERT_EQ(parts.size(), 3u);
    const AString wedge = parts[2]->GetName();
    SelectParts({L"A", L"B", wedge.c_str()});

    // The options open on their defaults; OK runs the object analysis and
    // opens the window on its objects.
    Run(47018, {AnaExpect([](Window& d) { EXPECT_EQ(d.GetText(), L"Analysis Options"); }),
                AnaOnPage(0, {AnaExpect([](Window& d) {
                    EXPECT_EQ(d.FindChild(IDC_AO_LEVEL)->GetSelection(), 1) << "Strict";
                    EXPECT_EQ(d.FindChild(IDC_AO_ENTITY_CHECK)->GetCheck(), BST_CHECKED);
                    EXPECT_EQ(d.FindChild(IDC_AO_BOX_RADIO)->GetCheck(), BST_CHECKED);
                    EXPECT_EQ(d.FindChild(IDC_AO_SCALE_FACTOR)->GetText(), L"1250");
                    EXPECT_FALSE(d.FindChild(IDC_AO_HOLE_RADIUS)->IsEnabled());
                })}),
                AnaPress(IDOK)});
    Window* window = OpenModelAnalysisWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsVisible());
    Window* objects = AnaPage(*window, 0)->FindChild(IDC_MA_OBJECTS);
    ASSERT_EQ(AnaRows(objects), (std::vector<std::wstring>{L"A\tGood", L"B\tGood",
                                                               std::wstring(wedge.c_str()) +
                                                                   L"\tInvalid Entities Found"}));

    // The wedge's row lists the moved vertex; picking the finding selects it.
    Drive(*AnaPage(*window, 0), {AnaPick(IDC_MA_OBJECTS, 2)});
    const std::vector<std::wstring> findings = AnaRows(AnaPage(*window, 0)->FindChild(IDC_MA_FINDINGS));
    ASSERT_FALSE(findings.empty());
    EXPECT_NE(findings[0].find(L"\tVertex_"), std::wstring::npos) << findings[0];
    Drive(*AnaPage(*window, 0), {AnaPick(IDC_MA_FINDINGS, 0)});
    EXPECT_FALSE(AnaPage(*window, 0)->FindChild(IDC_MA_DELETE)->IsEnabled()) << "a vertex cannot be removed";
    CEntityIDList selection;
    Hub().GetDataManager()->GetSelection(selection);
    EXPECT_EQ(selection.GetCount(), 1);

    // The analyser's misalignment of A and B: two alignable face pairs.
    MakeNative(L"A");
    MakeNative(L"B");
    SelectParts({L"A", L"B"});
    Run(47019);
    ASSERT_EQ(OpenModelAnalysisWindow(), window) << "the one window, refreshed";
    const std::vector<std::wstring> contacts = AnaRows(AnaPage(*window, 1)->FindChild(IDC_MA_CONTACTS));
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].rfind(L"[A, B]\tFace[", 0), 0u) << contacts[0];

    // Aligning a pair is one undoable command; the pair leaves the list.
    const size_t undoBefore = m_design->GetExecutor().GetUndoCount();
    Drive(*AnaPage(*window, 1), {AnaPick(IDC_MA_CONTACTS, 0), AnaPress(IDC_MA_ALIGN)});
    EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(AnaPage(*window, 1)->FindChild(IDC_MA_CONTACTS)->GetItems().size(), 1u);
    ASSERT_TRUE(m_design->GetExecutor().Undo());

    // Too few parts for an action: its message, nothing runs.
    SelectParts({L"A"});
    Drive(*AnaPage(*window, 0), {AnaPick(IDC_MA_OBJECTS, 0), AnaPick(IDC_MA_ACTIONS, CGeometryAnalysisPage::kAnalyzeMisalignment)});
    EXPECT_EQ(BoxTexts().back(), L"At least two Non-NULL bodies should be chosen for this operation.");

    // Close destroys the window; a display command makes a fresh one where
    // the last one was.
    const winsys::Rect moved = {40, 30, 40 + window->GetRect().right - window->GetRect().left,
                                30 + window->GetRect().bottom - window->GetRect().top};
    window->SetRect(moved);
    Drive(*window, {AnaPress(IDCANCEL)});;
    EXPECT_FALSE(OpenModelAnalysisWindow());
    Run(47372);
    ASSERT_TRUE(OpenModelAnalysisWindow());
    EXPECT_EQ(OpenModelAnalysisWindow()->GetRect().left, 40);
    EXPECT_EQ(OpenModelAnalysisWindow()->GetRect().top, 30);
    // The results stay; the aligned pair stays out of them after its undo.
    EXPECT_EQ(AnaPage(*OpenModelAnalysisWindow(), 1)->FindChild(IDC_MA_CONTACTS)->GetItems().size(), 1u);
}

// The pages' grids: a title click sorts (again: the other way), Ctrl adds
// rows, "Align Faces" aligns every chosen group in one command, and the
// objects' column widths a user set are kept for the next window; a stored
// list that does not fit the grid is ignored.
TEST_F(AnalysisDialogsTest, TheGridsSortTakeSeveralRowsAndKeepTheirWidths)
{
    WriteDialogNumbers(L"ModelAnalysisDlg", L"ObjectResultGridWidth", {5, 6});
    Window* window = OpenMisalignmentOfAAndB();
    ASSERT_TRUE(window);
    Window* page = AnaPage(*window, 1);
    Window* grid = page->FindChild(IDC_MA_CONTACTS);
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetColumnTitles(), (std::vector<std::wstring>{L"Object Set", L"Faces"}));
    const AnaStep sortByFaces = [](Window& d) { EventQueue::Post(Event::ColumnClick(d.FindChild(IDC_MA_CONTACTS), 1)); };
    Drive(*page, {sortByFaces});
    const std::vector<std::wstring> up = AnaRows(grid);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    Drive(*page, {sortByFaces});
    EXPECT_EQ(AnaRows(grid), std::vector<std::wstring>(up.rbegin(), up.rend()));

    // Both groups: all four faces selected, one command aligns both.
    Drive(*page, {AnaPick(IDC_MA_CONTACTS, 0), [](Window& d) {
                      EventQueue::Post(Event::Select(d.FindChild(IDC_MA_CONTACTS), 1, MK_CONTROL_HELD));
                  }});
    EXPECT_EQ(grid->GetSelectedItems(), (std::vector<int>{0, 1}));
    CEntityIDList selection;
    Hub().GetDataManager()->GetSelection(selection);
    EXPECT_EQ(selection.GetCount(), 4);
    const size_t undoBefore = m_design->GetExecutor().GetUndoCount();
    Drive(*page, {AnaPress(IDC_MA_ALIGN)});
    EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), undoBefore + 1);
    EXPECT_EQ(grid->GetRowCount(), 0);
    ASSERT_TRUE(m_design->GetExecutor().Undo());

    // Two object rows: both parts selected, both logs.
    Window* objectsPage = AnaPage(*window, 0);
    Window* objects = objectsPage->FindChild(IDC_MA_OBJECTS);
    Window* results = objectsPage->FindChild(IDC_MA_FINDINGS);
    Drive(*objectsPage, {AnaPick(IDC_MA_OBJECTS, 0), [](Window& d) {
                             EventQueue::Post(Event::Select(d.FindChild(IDC_MA_OBJECTS), 1, MK_CONTROL_HELD));
                         },
                         AnaTick(IDC_MA_LOG_CHECK), AnaPress(IDC_MA_LOG_CHECK)});
    EXPECT_EQ(analysiscontrols::SelectedPartIDs(&Hub()).size(), 2u);
    const std::wstring log = objectsPage->FindChild(IDC_MA_LOG)->GetText();
    EXPECT_NE(log.find(L"Log for Object: A\r\n"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Log for Object: B\r\n"), std::wstring::npos) << log;

    // Widths: the result grid's stored list has too few entries; a width
    // the user gives the objects' first column survives a refresh.
    EXPECT_NE(results->GetColumnWidth(0), 5);
    Drive(*objectsPage, {[](Window& d) { EventQueue::Post(Event::ColumnWidth(d.FindChild(IDC_MA_OBJECTS), 0, 123)); }});
    const int statusWidth = objects->GetColumnWidth(1);
    AnaPage(*window, 1);
    objectsPage = AnaPage(*window, 0);
    EXPECT_EQ(objects->GetColumnWidth(0), 123);
    Drive(*window, {AnaPress(IDCANCEL)});
    EXPECT_EQ(ReadDialogNumbers(L"ModelAnalysisDlg", L"ObjectListGridWidth"), (std::vector<int>{123, statusWidth}));
    EXPECT_EQ(ReadDialogNumbers(L"ModelAnalysisDlg", L"ObjectResultGridWidth"), (std::vector<int>{5, 6}))
        << "fitted widths are not stored";
    Run(47372);
    ASSERT_TRUE(OpenModelAnalysisWindow());
    objects = AnaPage(*OpenModelAnalysisWindow(), 0)->FindChild(IDC_MA_OBJECTS);
    EXPECT_EQ(objects->GetColumnWidth(0), 123);
    EXPECT_EQ(objects->GetColumnWidth(1), statusWidth);
}

TEST_F(AnalysisDialogsTest, TheHealActionRunsTheHealingCommandWithTheChosenOptions)
{
    if (!std::filesystem::exists(kAnalysisDialogWedge))
        GTEST_SKIP() << "no sample " << kAnalysisDialogWedge;
    ASSERT_TRUE(ImportDamagedWedge());
    std::vector<IPart*> parts;
    Hub().GetAllParts(parts, false);
    const int wedge = parts[2]->GetID();
    Hub().RunObjectAnalysisOfAllParts(AnalysisOptions());
    const ObjectAnalysisData* found = Analysis().GetResult(wedge);
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->hasErrors) << "the damaged wedge";
    Run(47373);
    Window* window = OpenModelAnalysisWindow();
    ASSERT_TRUE(window);
    SelectParts({parts[2]->GetName().c_str()});
    const std::string before = StoredDesign(m_design);
    const size_t undoBefore = m_design->GetExecutor().GetUndoCount();
    // Manual healing with no operation chosen is refused; then automatic.
    m_answers.QueueDialogAnswer([](Window& d) {
        EXPECT_EQ(d.GetText(), L"Healing Options");
        Window* page = AnaHealingPage(d);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->FindChild(IDC_HO_AUTO)->GetCheck(), BST_CHECKED);
        EXPECT_FALSE(page->FindChild(IDC_HO_STITCH)->IsEnabled());
        for (const AnaStep& s : {AnaTick(IDC_HO_MANUAL), AnaPress(IDC_HO_MANUAL), AnaTick(IDC_HO_STITCH, false),
                                 AnaTick(IDC_HO_SIMPLIFY, false), AnaTick(IDC_HO_TIGHTEN, false)})
            s(*page);
        AnaPress(IDOK)(d);
        for (const AnaStep& s : {AnaTick(IDC_HO_AUTO), AnaPress(IDC_HO_AUTO)})
            s(*page);
        AnaPress(IDOK)(d);
    });
    Drive(*AnaPage(*window, 0), {AnaPick(IDC_MA_OBJECTS, 2), AnaPick(IDC_MA_ACTIONS, CGeometryAnalysisPage::kHealObjects)});
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().front(), L"Healing Options: Choose atleast one of Tolerant Stitching, Geometry "
                                  L"Simplification or Tighten Gaps for Manual Healing.");
    MendOptions remembered;
    ASSERT_TRUE(Hub().GetGUIInputManager()->GetLastHealingInput(remembered));
    EXPECT_TRUE(remembered.healingOptions.autoHeal);
    // The healing ran as one command; the part's result is now the healed
    // body's report, which replaced the findings before it. Undo gives the
    // design back.
    ASSERT_EQ(m_design->GetExecutor().GetUndoCount(), undoBefore + 1);
    ASSERT_TRUE(Analysis().GetResult(wedge));
    EXPECT_FALSE(Analysis().GetResult(wedge)->hasErrors) << "the healed body checks sound";
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    const auto geometry = [](const std::string& stored) { return stored.substr(0, stored.find("LastUserInputs")); };
    EXPECT_EQ(geometry(StoredDesign(m_design)), geometry(before));
}

// The window's pages are tabs of a sheet, the requested page in front; a
// refresh request re-reads the page in front and leaves it there. The
// misalignment page shows the analysed sets and their logs instead of the
// face groups with its log box, and forgets them all with "Clear All
// Analysis Data". With "Auto zoom to selection" a pick on a page fits the
// active view.
TEST_F(AnalysisDialogsTest, TheWindowsPagesAreTabsOfASheet)
{
    Window* window = OpenMisalignmentOfAAndB();
    ASSERT_TRUE(window);
    Window* strip = nullptr;
    for (Window* sheet : window->GetChildren())
        if (sheet->FindChild(AFX_IDC_TAB_CONTROL))
            strip = sheet->FindChild(AFX_IDC_TAB_CONTROL);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->GetItems(), (std::vector<std::wstring>{L"Objects", L"Objects Misalignment",
                                                            L"Surface Mesh (Single/Pairs)"}))
        << "no last simulation mesh: no page for it";
    EXPECT_EQ(strip->GetSelection(), 1);
    Window* contacts = AnaPage(*window, 1);
    ASSERT_EQ(contacts->FindChild(IDC_MA_CONTACTS)->GetItems().size(), 2u);
    EXPECT_FALSE(contacts->FindChild(IDC_MA_OBJECT_SETS)->IsVisible());
    EXPECT_TRUE(contacts->FindChild(IDC_MA_CLEAR_CONTACTS)->IsEnabled());

    Drive(*contacts, {AnaTick(IDC_MA_SET_LOG_CHECK), AnaPress(IDC_MA_SET_LOG_CHECK)});
    EXPECT_FALSE(contacts->FindChild(IDC_MA_CONTACTS)->IsVisible());
    EXPECT_FALSE(contacts->FindChild(IDC_MA_ALIGN)->IsVisible());
    ASSERT_EQ(contacts->FindChild(IDC_MA_OBJECT_SETS)->GetItems().size(), 1u);
    EXPECT_EQ(contacts->FindChild(IDC_MA_OBJECT_SETS)->GetSelection(), 0);
    ASSERT_FALSE(Analysis().m_contactTexts.empty());
    EXPECT_EQ(contacts->FindChild(IDC_MA_SET_LOG)->GetText(), Analysis().m_contactTexts[0].c_str());
    EXPECT_FALSE(contacts->FindChild(IDC_MA_SET_LOG)->GetText().empty());
    Drive(*contacts, {AnaTick(IDC_MA_SET_LOG_CHECK, false), AnaPress(IDC_MA_SET_LOG_CHECK),
                      AnaPress(IDC_MA_CLEAR_CONTACTS)});
    EXPECT_TRUE(contacts->FindChild(IDC_MA_CONTACTS)->GetItems().empty());
    EXPECT_TRUE(contacts->FindChild(IDC_MA_OBJECT_SETS)->GetItems().empty());
    EXPECT_FALSE(contacts->FindChild(IDC_MA_CLEAR_CONTACTS)->IsEnabled());

    // The objects page in front, then the misalignment again, which asks
    // the window to refresh: the objects page stays in front, re-read.
    Window* objects = AnaPage(*window, 0);
    ASSERT_TRUE(objects);
    Hub().RunObjectAnalysisOfAllParts(AnalysisOptions());
    SelectParts({L"A", L"B"});
    Run(47019);
    EXPECT_EQ(strip->GetSelection(), 0);
    EXPECT_EQ(AnaRows(objects->FindChild(IDC_MA_OBJECTS)), (std::vector<std::wstring>{L"A\tGood", L"B\tGood"}));

    // Auto zoom: a pick fits the active view only while the box is set.
    std::vector<IDesignEditorInstance*> instances;
    EditorOf(m_design).GetDesignInstances(instances);
    ASSERT_FALSE(instances.empty());
    CSolidraView view;
    view.SetDesignInstance(instances[0]->GetDesignInstance());
    Doc().SetActiveView(&view);
    Drive(*objects, {AnaPick(IDC_MA_OBJECTS, 1)});
    EXPECT_EQ(view.GetFitCount(), 0);
    Drive(*window, {AnaTick(IDC_MA_AUTO_ZOOM), AnaPress(IDC_MA_AUTO_ZOOM)});
    const int fits = view.GetFitCount();
    EXPECT_GE(fits, 1);
    Drive(*objects, {AnaPick(IDC_MA_OBJECTS, 0)});
    EXPECT_GT(view.GetFitCount(), fits);
    Doc().SetActiveView(nullptr);

    // Asked for the last simulation mesh that the design does not have, a
    // fresh window opens on its objects.
    Drive(*window, {AnaPress(IDCANCEL)});
    ASSERT_FALSE(OpenModelAnalysisWindow());
    Run(47374);
    window = OpenModelAnalysisWindow();
    ASSERT_TRUE(window);
    for (Window* sheet : window->GetChildren())
        if (Window* tabs = sheet->FindChild(AFX_IDC_TAB_CONTROL)) {
            EXPECT_EQ(tabs->GetItems().size(), 3u);
            EXPECT_EQ(tabs->GetSelection(), 0);
        }
}

// The window made larger: the sheet and its pages take the growth; on the
// objects page the parts take the left two fifths of the widening and the
// findings the rest, both grow down, and the buttons keep to the bottom; a
// page first shown after the growth opens at the grown size. The grids are
// written in "Tahoma".
TEST_F(AnalysisDialogsTest, ThePagesFollowTheWindowsSize)
{
    Window* window = OpenMisalignmentOfAAndB();
    ASSERT_TRUE(window);
    Window* objects = AnaPage(*window, 0);
    ASSERT_TRUE(objects);
    const winsys::Rect page = objects->GetRect(), parts = objects->FindChild(IDC_MA_OBJECTS)->GetRect(),
                       findings = objects->FindChild(IDC_MA_FINDINGS)->GetRect(),
                       perform = objects->FindChild(IDC_MA_PERFORM)->GetRect(),
                       close = window->FindChild(IDCANCEL)->GetRect();
    const winsys::Rect r = window->GetRect();
    window->SetRect({r.left, r.top, r.right + 100, r.bottom + 50});
    EXPECT_EQ(objects->GetRect().Width(), page.Width() + 100);
    EXPECT_EQ(objects->GetRect().Height(), page.Height() + 50);
    const winsys::Rect partsNow = objects->FindChild(IDC_MA_OBJECTS)->GetRect(),
                       findingsNow = objects->FindChild(IDC_MA_FINDINGS)->GetRect();
    EXPECT_EQ(partsNow.left, parts.left + 1);
    EXPECT_EQ(partsNow.right, parts.right + 40);
    EXPECT_EQ(partsNow.bottom, parts.bottom + 50);
    EXPECT_EQ(findingsNow.left, findings.left + 41);
    EXPECT_EQ(findingsNow.right, findings.right + 99);
    EXPECT_EQ(objects->FindChild(IDC_MA_PERFORM)->GetRect().top, perform.top + 50);
    EXPECT_EQ(window->FindChild(IDCANCEL)->GetRect().top, close.top + 50);
    EXPECT_EQ(window->FindChild(IDCANCEL)->GetRect().left, close.left + 100);
    // The surface-mesh page, first shown now, is as large as the others.
    Window* mesh = AnaPage(*window, 2);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetRect().Width(), objects->GetRect().Width());
    EXPECT_EQ(mesh->GetRect().Height(), objects->GetRect().Height());
    EXPECT_GT(mesh->FindChild(IDC_MA_MESH_ERRORS)->GetRect().right, findings.right);
    for (int id : {IDC_MA_MESH_OBJECTS, IDC_MA_MESH_ERRORS})
        EXPECT_EQ(mesh->FindChild(id)->GetFont(), L"Tahoma");
    EXPECT_EQ(objects->FindChild(IDC_MA_FINDINGS)->GetFont(), L"Tahoma");
}

// Each row: what is typed into the options, and the message OK gives.
TEST_F(AnalysisDialogsTest, TheAnalysisOptionsRefuseSizesThatAreNotAboveZero)
{
    struct Row {
        std::vector<AnaStep> steps;
        const wchar_t* message;
    };
    const std::vector<Row> rows = {
        {{AnaTick(IDC_AO_HOLES), AnaType(IDC_AO_HOLE_RADIUS, L"0")},
         L"Feature Detection Options: Maximum Hole Radius must be greater than 0."},
        {{AnaTick(IDC_AO_BLENDS), AnaType(IDC_AO_BLEND_RADIUS, L"-1")},
         L"Feature Detection Options: Maximum Blend Radius must be greater than 0."},
        {{AnaTick(IDC_AO_SMALL_FACES), AnaType(IDC_AO_FACE_AREA, L"abc")},
         L"Small Entities Options: Small Face Area tolerance must be greater than 0."},
        // 0.9 truncates to a scale factor of 0.
        {{AnaTick(IDC_AO_SLIVER_FACES), AnaType(IDC_AO_SCALE_FACTOR, L"0.9")},
         L"Sliver Face Option: Bounding Box Scale factor must be greater than 0."},
        {{AnaTick(IDC_AO_SLIVER_FACES), AnaTick(IDC_AO_WIDTH_RADIO), AnaPress(IDC_AO_WIDTH_RADIO)},
         L"Sliver Face Option: Sliver Edge Width tolerance must be greater than 0."},
    };
    SelectParts({L"A"});
    for (const Row& row : rows) {
        std::vector<AnaStep> steps = {AnaOnPage(0, row.steps)};
        steps.push_back(AnaPress(IDOK));
        // Refused: the dialog stays open and Cancel ends it.
        steps.push_back(AnaPress(IDCANCEL));
        const size_t shown = BoxTexts().size();
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CAnalyzeOptionDlg dialog(&Hub());
        m_answers.QueueDialogAnswer([steps](Window& d) {
            for (const AnaStep& s : steps)
                s(d);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << std::wstring(row.message);
        ASSERT_EQ(BoxTexts().size(), shown + 1);
        EXPECT_EQ(BoxTexts().back(), row.message);
    }
    // A refused OK, then Cancel: nothing analysed, nothing remembered.
    EXPECT_FALSE(Analysis().GetResult(Hub().FindPartByName(L"A")->GetID()));
    EXPECT_FALSE(Hub().GetGUIInputManager()->HasLastInput(CGUIInputManager::kAnalysisInput));
    EXPECT_TRUE(Analysis().m_featureTolerances.empty());

    // Without a selected part the dialog reports 189 and cancels.
    Hub().GetDataManager()->ClearSelection();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CAnalyzeOptionDlg dialog(&Hub());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(MessageCount(7, 189), 1);
}

// Where the options were left, after OK or Cancel, is where they open next.
TEST_F(AnalysisDialogsTest, TheAnalysisOptionsOpenWhereTheyWereLeft)
{
    SelectParts({L"A"});
    winsys::Rect moved;
    Run(47018, {AnaExpect([&moved](Window& d) {
                    moved = {40, 30, 40 + d.GetRect().Width(), 30 + d.GetRect().Height()};
                    d.SetRect(moved);
                }),
                AnaPress(IDCANCEL)});
    EXPECT_EQ(CRegistryAccessHelper(L"Tarvex", L"Solidra\\AnalyzeOptionDlg").ReadString(L"WindowRect", L""),
              AString::Format(L"%d,%d,%d,%d", moved.left, moved.top, moved.right, moved.bottom));
    winsys::Rect reopened;
    Run(47018, {AnaExpect([&reopened](Window& d) { reopened = d.GetRect(); }), AnaPress(IDCANCEL)});
    EXPECT_EQ(reopened.left, 40);
    EXPECT_EQ(reopened.top, 30);
    EXPECT_EQ(reopened.Width(), moved.Width());
}

// What OK accepted is remembered with the design: saved, opened by a new
// desktop, the options open on it; a remembered level of 30 shows "Basic"
// and is stored as 10; the selected parts keep their feature sizes.
TEST_F(AnalysisDialogsTest, AcceptedOptionsAreRememberedWithTheDesign)
{
    SelectParts({L"A"});
    Run(47018, {AnaOnPage(0, {AnaPick(IDC_AO_LEVEL, 2), AnaTick(IDC_AO_HOLES), AnaPress(IDC_AO_HOLES),
                              AnaType(IDC_AO_HOLE_RADIUS, L"2.5"), AnaTick(IDC_AO_SLIVER_FACES),
                              AnaType(IDC_AO_SCALE_FACTOR, L"12.7")}),
                AnaPress(IDOK)});
    const int a = Hub().FindPartByName(L"A")->GetID();
    ASSERT_TRUE(Analysis().m_featureTolerances.count(a));
    EXPECT_EQ(Analysis().m_featureTolerances.at(a).holeRadiusTol, 2.5);
    AnalysisOptions remembered;
    ASSERT_TRUE(Hub().GetGUIInputManager()->GetLastAnalysisInput(remembered));
    EXPECT_EQ(remembered.entityCheckLevel, 70);
    EXPECT_TRUE(remembered.featureDetection.holes);
    EXPECT_EQ(remembered.smallEntityTolerances.boundingBoxScaleFactor, 12);

    AString error;
    const AString file = PathOf("analysed.sdr");
    ASSERT_TRUE(Project().SaveDesign(*m_design, file, error)) << error.ToUtf8();
    m_object->Release();
    m_object = nullptr;
    StopDesktop();
    StartDesktop();
    winsys::SetAnswerProvider(&m_answers);
    m_design = Project().OpenDesign(file, error);
    ASSERT_TRUE(m_design) << error.ToUtf8();
    SelectParts({L"B"});
    Run(47018, {AnaOnPage(0, {AnaExpect([](Window& d) {
                    EXPECT_EQ(d.FindChild(IDC_AO_LEVEL)->GetSelection(), 2) << "Comprehensive";
                    EXPECT_EQ(d.FindChild(IDC_AO_HOLES)->GetCheck(), BST_CHECKED);
                    EXPECT_EQ(d.FindChild(IDC_AO_HOLE_RADIUS)->GetText(), L"2.5");
                    EXPECT_TRUE(d.FindChild(IDC_AO_HOLE_RADIUS)->IsEnabled());
                    EXPECT_EQ(d.FindChild(IDC_AO_SCALE_FACTOR)->GetText(), L"12");
                })}),
                AnaPress(IDCANCEL)});

    AnalysisOptions odd = remembered;
    odd.entityCheckLevel = 30;
    Hub().GetGUIInputManager()->SetLastAnalysisInput(odd);
    Run(47018, {AnaOnPage(0, {AnaExpect([](Window& d) { EXPECT_EQ(d.FindChild(IDC_AO_LEVEL)->GetSelection(), 0) << "Basic"; })}),
                AnaPress(IDOK)});
    ASSERT_TRUE(Hub().GetGUIInputManager()->GetLastAnalysisInput(remembered));
    EXPECT_EQ(remembered.entityCheckLevel, 10);
}

TEST_F(AnalysisDialogsTest, ThePropertiesTextReportsTheSelectedBodiesInModelUnits)
{
    CObjectPropertiesPage page(&Hub());
    Hub().GetDataManager()->ClearSelection();
    EXPECT_EQ(page.BuildText(), L"0 object selected.\r\n\r\n");

    SelectParts({L"A"});
    const std::wstring one = page.BuildText().c_str();
    EXPECT_EQ(one.rfind(L"1 object selected.\r\n\r\nObject: A\r\nNumber of Faces : 6\r\nNumber of Edges : 12\r\n"
                        L"Number of Vertices : 8\r\nSurface Area : 600 mm^2 \r\nVolume: 1000 mm^3 \r\n\r\n"
                        // The kernel's quick box, a tolerance larger than the body.
                        L"Bounding box: Position = [-1E-07, -1E-07, -1E-07] mm   Size = [10, 10, 10] mm \r\n\r\n"
                        L"Min. Face Areas :\r\n      Face_",
                        0),
              0u)
        << std::string(one.begin(), one.end());
    // Five of the six faces and of the twelve edges in each list.
    size_t faces = 0, edges = 0;
    for (size_t at = one.find(L"Face_"); at != std::wstring::npos; at = one.find(L"Face_", at + 1))
        ++faces;
    for (size_t at = one.find(L"Edge_"); at != std::wstring::npos; at = one.find(L"Edge_", at + 1))
        ++edges;
    EXPECT_EQ(faces, 10u);
    EXPECT_EQ(edges, 10u);
    EXPECT_NE(one.find(L"Max. Edge Lengths : \r\n      Edge_"), std::wstring::npos);

    // Two objects: the plural, and the text on the analysis options' second page.
    SelectParts({L"A", L"B"});
    Run(47018, {AnaExpect([](Window& d) {
                    Window* page = AnaPage(d, 1);
                    ASSERT_TRUE(page);
                    EXPECT_EQ(page->GetText(), L"Properties");
                    const std::wstring& text = page->FindChild(CObjectPropertiesPage::kTextControl)->GetText();
                    EXPECT_EQ(text.rfind(L"2 objects selected.\r\n\r\nObject: A\r\n", 0), 0u);
                    EXPECT_NE(text.find(L"Object: B\r\n"), std::wstring::npos);
                }),
                AnaPress(IDCANCEL)});
}

// The surface-mesh analysis from the document: its options, the results
// of each part and of the overlapping pair, the errors' faces selected,
// and the design's last simulation mesh read from its analysis record.
TEST_F(AnalysisDialogsTest, SurfaceMeshResultsAreListedByPartAndPair)
{
    SelectParts({L"A", L"B"});
    Run(47275, {AnaExpect([](Window& d) {
                    EXPECT_EQ(d.GetText(), L"Surface Mesh Analysis Options");
                    EXPECT_EQ(d.FindChild(IDC_MO_PAIRS)->GetCheck(), BST_CHECKED);
                    EXPECT_EQ(d.FindChild(IDC_MO_IGNORE)->GetCheck(), BST_CHECKED);
                    EXPECT_EQ(d.FindChild(IDC_MO_UNIT)->GetText(), L"mm");
                }),
                AnaType(IDC_MO_SEPARATION, L"near"), AnaPress(IDOK), AnaType(IDC_MO_SEPARATION, L"1"),
                AnaPress(IDOK)});
    ASSERT_EQ(BoxTexts().size(), 1u) << "the separation that is no number";
    Window* window = OpenModelAnalysisWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(AnaRows(AnaPage(*window, 2)->FindChild(IDC_MA_MESH_OBJECTS)),
              (std::vector<std::wstring>{L"A\tMesh success.", L"B\tMesh success."}));
    Drive(*AnaPage(*window, 2), {AnaTick(IDC_MA_MESH_PAIRS), AnaPress(IDC_MA_MESH_PAIRS)});
    ASSERT_EQ(AnaRows(AnaPage(*window, 2)->FindChild(IDC_MA_MESH_OBJECTS)),
              (std::vector<std::wstring>{L"A,B\tMesh Failure."}));
    Drive(*AnaPage(*window, 2), {AnaPick(IDC_MA_MESH_OBJECTS, 0)});
    const std::vector<std::wstring> errors = AnaRows(AnaPage(*window, 2)->FindChild(IDC_MA_MESH_ERRORS));
    ASSERT_FALSE(errors.empty());
    Hub().GetDataManager()->ClearSelection();
    Drive(*AnaPage(*window, 2), {AnaPick(IDC_MA_MESH_ERRORS, 0)});
    CEntityIDList selected;
    Hub().GetDataManager()->GetSelection(selected);
    EXPECT_GE(selected.GetCount(), 1) << std::string(errors[0].begin(), errors[0].end());
    Drive(*AnaPage(*window, 2), {AnaTick(IDC_MA_MESH_LOG_CHECK), AnaPress(IDC_MA_MESH_LOG_CHECK)});
    EXPECT_TRUE(AnaPage(*window, 2)->FindChild(IDC_MA_MESH_LOG)->IsVisible());
    EXPECT_NE(AnaPage(*window, 2)->FindChild(IDC_MA_MESH_LOG)->GetText().find(L"BEGIN_ERR"), std::wstring::npos);

    // The design's last simulation mesh: the same errors, read from its file.
    const int a = Hub().FindPartByName(L"A")->GetID(), b = Hub().FindPartByName(L"B")->GetID();
    const std::vector<int> pair = {std::min(a, b), std::max(a, b)};
    std::string text = Analysis().m_meshAnalysisTexts.at(pair).ToUtf8();
    std::erase(text, '\r');
    const std::string file = PathOf("last.sdrerr").ToUtf8();
    std::ofstream(file, std::ios::binary) << text;
    m_design->SetAnalysisRecord(47001, AString::FromUtf8(file), 1);
    Drive(*window, {AnaPress(IDCANCEL)});;
    Run(47374);
    window = OpenModelAnalysisWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(AnaPage(*window, 3)->FindChild(IDC_MA_LAST_MESH_ERRORS)->GetItems().size(), errors.size());
    EXPECT_FALSE(AnaPage(*window, 3)->FindChild(IDC_MA_LAST_MESH_STATUS)->IsVisible());

    // Errors that name parts: the rows chosen together select what all of
    // them name; "<B>:" and an unknown name select nothing.
    std::vector<FaceHandle> faces;
    Hub().GetBody(nullptr, a)->GetFaceHandles(faces);
    const int face = int(faces.at(0)->GetID());
    Analysis().m_lastMeshAnalysisErrors = {
        {1, {L"Object<B> overlaps", L"Face" + AString(std::to_wstring(face)) + L" <B>: <Nobody>"}}};
    Drive(*AnaPage(*window, 3), {AnaPress(IDC_MA_LAST_MESH_LOG_CHECK)});
    ASSERT_EQ(AnaPage(*window, 3)->FindChild(IDC_MA_LAST_MESH_ERRORS)->GetItems().size(), 2u);
    Hub().GetDataManager()->ClearSelection();
    Drive(*AnaPage(*window, 3), {AnaPick(IDC_MA_LAST_MESH_ERRORS, 1)});
    CEntityIDList chosen;
    Hub().GetDataManager()->GetSelection(chosen);
    EXPECT_EQ(chosen.GetCount(), 1) << "the face alone";
    Drive(*AnaPage(*window, 3), {[](Window& d) {
              EventQueue::Post(Event::Select(d.FindChild(IDC_MA_LAST_MESH_ERRORS), 0, MK_CONTROL_HELD));
          }});
    CEntityIDList both, expected;
    Hub().GetDataManager()->GetSelection(both);
    expected.AddFace(face);
    expected.AddBody(b);
    EXPECT_EQ(both.GetCount(), 2);
    EXPECT_TRUE(both.ContainsAll(expected)) << "the face and B";
    // Sorted by the detail, the other way: both rows stay chosen and the
    // model's selection stays as it was.
    Window* lastErrors = AnaPage(*window, 3)->FindChild(IDC_MA_LAST_MESH_ERRORS);
    EXPECT_EQ(lastErrors->GetColumnTitles(), (std::vector<std::wstring>{L"Error Type", L"Error Detail"}));
    Hub().GetDataManager()->ClearSelection();
    Drive(*AnaPage(*window, 3), {[](Window& d) {
              EventQueue::Post(Event::ColumnClick(d.FindChild(IDC_MA_LAST_MESH_ERRORS), 1));
              EventQueue::Post(Event::ColumnClick(d.FindChild(IDC_MA_LAST_MESH_ERRORS), 1));
          }});
    EXPECT_EQ(lastErrors->GetCellText(0, 1), L"Object<B> overlaps");
    EXPECT_EQ(lastErrors->GetSelectedItems(), (std::vector<int>{0, 1}));
    CEntityIDList afterSort;
    Hub().GetDataManager()->GetSelection(afterSort);
    EXPECT_EQ(afterSort.GetCount(), 0);
}

// ---- the healing options' pages ----------------------------------------------------

namespace {
// The healing options opened for the parts, answered by `steps` on the
// page of the tab (brought to the front first) and by OK (`ok`) or Cancel.
struct HealingRun {
    intptr_t result = -1;
    MendOptions options;
    std::vector<std::wstring> tabs;
};
} // namespace

class HealingOptionsPagesTest : public AnalysisDialogsTest {
protected:
    HealingRun RunHealing(const std::vector<int>& parts, int tab, const std::vector<AnaStep>& steps, bool ok,
                          bool thenCancel = false)
    {
        HealingRun run;
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CHealingToleranceDlg dialog(&Hub(), parts);
        m_answers.QueueDialogAnswer([&](Window& d) {
            Window* strip = nullptr;
            for (Window* sheet : d.GetChildren())
                if (Window* tabs = sheet->FindChild(AFX_IDC_TAB_CONTROL))
                    strip = tabs;
            ASSERT_TRUE(strip);
            run.tabs = strip->GetItems();
            EventQueue::Dispatch(Event::Select(strip, tab));
            Window* page = nullptr;
            for (Window* w : strip->GetParent()->GetChildren())
                if (w->GetKind() == winsys::ControlKind::kWindow && w->IsVisible())
                    page = w;
            ASSERT_TRUE(page);
            for (const AnaStep& step : steps) {
                step(*page);
                EventQueue::PumpAll();
            }
            AnaPress(ok ? IDOK : IDCANCEL)(d);
            if (thenCancel)
                AnaPress(IDCANCEL)(d);
        });
        run.result = dialog.DoModal();
        run.options = dialog.m_mendOptions;
        return run;
    }
};

// Opened for parts, the sheet has the two option pages and the parts'
// properties; for an import (no parts) only the option pages. OK without
// opening the removal page gives the healing defaults and removes nothing.
TEST_F(HealingOptionsPagesTest, TheDefaultsHealAutomaticallyAndRemoveNothing)
{
    SelectParts({L"A"});
    const int a = Hub().FindPartByName(L"A")->GetID();
    const HealingRun run = RunHealing({a}, 0, {AnaExpect([](Window& page) {
                                          EXPECT_EQ(page.FindChild(IDC_HO_AUTO)->GetCheck(), BST_CHECKED);
                                          EXPECT_FALSE(page.FindChild(IDC_HO_STITCH_TOL)->IsEnabled());
                                          EXPECT_EQ(page.FindChild(19416)->GetText(), L"mm");
                                      })},
                                      true);
    EXPECT_EQ(run.tabs, (std::vector<std::wstring>{L"Healing Options", L"Feature Removal Options", L"Properties"}));
    ASSERT_EQ(run.result, IDOK);
    const MendOptions& o = run.options;
    EXPECT_TRUE(o.healingOptions.autoHeal && o.healingOptions.tolerantStitch && o.healingOptions.simplifyGeom &&
                o.healingOptions.tightenGaps);
    EXPECT_EQ(o.healingTolerances, HealingTolerances(false, 0.001, true, -1, -1, 2, 1e-6));
    EXPECT_FALSE(o.AnyFeatureRemovalOn() || o.AnySmallEntityRemovalOn());
    EXPECT_EQ(o.smallEntityTolerances.boundingBoxScaleFactor, 1250);
    EXPECT_EQ(o.allowableSurfaceAreaChange, 5.0);
    EXPECT_EQ(o.allowableVolumeChange, 5.0);

    const HealingRun import = RunHealing({}, 2, {}, false);
    EXPECT_EQ(import.tabs, (std::vector<std::wstring>{L"Healing Options", L"Feature Removal Options"}));
    EXPECT_EQ(import.result, IDCANCEL);
}

// What the removal page takes goes into the options, is remembered for the
// design and shown again; the selected parts keep the feature sizes. A
// scale factor is a whole number; an unticked change is not limited.
TEST_F(HealingOptionsPagesTest, TheRemovalPageGivesItsOptionsAndShowsThemAgain)
{
    SelectParts({L"A"});
    const int a = Hub().FindPartByName(L"A")->GetID();
    const HealingRun run =
        RunHealing({a}, 1,
                   {AnaExpect([](Window& page) {
                        EXPECT_FALSE(page.FindChild(IDC_FR_HOLE_RADIUS)->IsEnabled());
                        EXPECT_FALSE(page.FindChild(IDC_FR_BOX_RADIO)->IsEnabled()) << "sliver faces are off";
                        EXPECT_EQ(page.FindChild(IDC_FR_BOX_RADIO)->GetCheck(), BST_CHECKED);
                        EXPECT_EQ(page.FindChild(IDC_FR_AREA_UNIT)->GetText(), L"mm^2");
                    }),
                    AnaTick(IDC_FR_HOLES), AnaPress(IDC_FR_HOLES), AnaType(IDC_FR_HOLE_RADIUS, L"2.5"),
                    AnaTick(IDC_FR_SMALL_FACES), AnaType(IDC_FR_FACE_AREA, L"0.01"), AnaTick(IDC_FR_SLIVER_FACES),
                    AnaPress(IDC_FR_SLIVER_FACES),
                    AnaExpect([](Window& page) {
                        EXPECT_TRUE(page.FindChild(IDC_FR_HOLE_RADIUS)->IsEnabled());
                        EXPECT_TRUE(page.FindChild(IDC_FR_SCALE_FACTOR)->IsEnabled());
                        EXPECT_FALSE(page.FindChild(IDC_FR_SLIVER_WIDTH)->IsEnabled());
                    }),
                    AnaType(IDC_FR_SCALE_FACTOR, L"1250.9"), AnaTick(IDC_FR_VOLUME_CHANGE, false),
                    AnaPress(IDC_FR_VOLUME_CHANGE)},
                   true);
    ASSERT_EQ(run.result, IDOK);
    const MendOptions& o = run.options;
    EXPECT_TRUE(o.featureRemoval.removeHoles);
    EXPECT_FALSE(o.featureRemoval.removeChamfers || o.featureRemoval.removeBlends);
    EXPECT_EQ(o.featureTolerances.holeRadiusTol, 2.5);
    EXPECT_TRUE(o.smallEntityRemoval.smallFaces && o.smallEntityRemoval.sliverFaces && !o.smallEntityRemoval.smallEdges);
    EXPECT_EQ(o.smallEntityTolerances.smallFaceAreaTol, 0.01);
    EXPECT_EQ(o.smallEntityTolerances.boundingBoxScaleFactor, 1250);
    EXPECT_EQ(o.allowableSurfaceAreaChange, 5.0);
    EXPECT_EQ(o.allowableVolumeChange, -1);
    MendOptions remembered;
    ASSERT_TRUE(Hub().GetGUIInputManager()->GetLastHealingInput(remembered));
    EXPECT_TRUE(remembered == o);
    ASSERT_TRUE(Analysis().m_featureTolerances.count(a));
    EXPECT_EQ(Analysis().m_featureTolerances.at(a).holeRadiusTol, 2.5);

    const HealingRun again = RunHealing({a}, 1, {AnaExpect([](Window& page) {
                                            EXPECT_EQ(page.FindChild(IDC_FR_HOLES)->GetCheck(), BST_CHECKED);
                                            EXPECT_EQ(page.FindChild(IDC_FR_HOLE_RADIUS)->GetText(), L"2.5");
                                            EXPECT_EQ(page.FindChild(IDC_FR_VOLUME_CHANGE)->GetCheck(), BST_UNCHECKED);
                                            EXPECT_EQ(page.FindChild(IDC_FR_SCALE_FACTOR)->GetText(), L"1250");
                                        })},
                                        false);
    EXPECT_EQ(again.result, IDCANCEL);
}

// Each row: what is entered on the removal page, and the message OK gives;
// the dialog stays open and nothing is remembered.
TEST_F(HealingOptionsPagesTest, TheRemovalPageRefusesSizesThatAreNotAboveZero)
{
    struct Row {
        std::vector<AnaStep> steps;
        const wchar_t* message;
    };
    const std::vector<Row> rows = {
        {{AnaTick(IDC_FR_HOLES), AnaType(IDC_FR_HOLE_RADIUS, L"0")},
         L"Feature Removal Options: Maximum Hole Radius must be greater than 0."},
        {{AnaTick(IDC_FR_CHAMFERS), AnaType(IDC_FR_CHAMFER_WIDTH, L"-1")},
         L"Feature Removal Options: Maximum Chamfer Width must be greater than 0."},
        {{AnaTick(IDC_FR_BLENDS), AnaType(IDC_FR_BLEND_RADIUS, L"abc")},
         L"Feature Removal Options: Maximum Blend Radius must be greater than 0."},
        {{AnaTick(IDC_FR_SMALL_EDGES)}, L"Feature Removal Options: Small Edge Length tolerance must be greater than 0."},
        {{AnaTick(IDC_FR_SMALL_FACES)}, L"Feature Removal Options: Small Face Area tolerance must be greater than 0."},
        // 0.5 truncates to a scale factor of 0.
        {{AnaTick(IDC_FR_SLIVER_FACES), AnaType(IDC_FR_SCALE_FACTOR, L"0.5")},
         L"Feature Removal Options: Sliver Face Bounding Box Scale factor must be greater than 0."},
        {{AnaTick(IDC_FR_SLIVER_FACES), AnaTick(IDC_FR_WIDTH_RADIO), AnaPress(IDC_FR_WIDTH_RADIO)},
         L"Feature Removal Options: Sliver Edge Width tolerance must be greater than 0."},
        {{AnaType(IDC_FR_AREA_PERCENT, L"0")}, L"Feature Removal Options: Allowable surface area change must be greater than 0."},
        {{AnaType(IDC_FR_VOLUME_PERCENT, L"-5")}, L"Feature Removal Options: Allowable volume change must be greater than 0."},
    };
    for (const Row& row : rows) {
        const size_t shown = BoxTexts().size();
        EXPECT_EQ(RunHealing({}, 1, row.steps, true, true).result, IDCANCEL) << std::wstring(row.message);
        ASSERT_EQ(BoxTexts().size(), shown + 1);
        EXPECT_EQ(BoxTexts().back(), row.message);
    }
    EXPECT_FALSE(Hub().GetGUIInputManager()->HasLastInput(CGUIInputManager::kHealingInput));
}

// ---- the import's model check ------------------------------------------------------

namespace {
AnaStep AnaChoose(int id, const std::wstring& item)
{
    return [=](Window& d) {
        Window* control = d.FindChild(id);
        EventQueue::Post(Event::Select(control, control->FindItem(item)));
    };
}
} // namespace

// Files the kernel writes, imported through the import dialog: with "Check
// Model" the kernel refuses the wedge with its moved vertex, and each new
// part is analysed with the default options (the entity check at
// "Strict"): the sound box and the healed wedge are found good. Without
// it nothing is analysed. The options reach the recorded import.
TEST_F(AnalysisDialogsTest, TheImportsModelCheckAnalysesTheNewParts)
{
    if (!std::filesystem::exists(kAnalysisDialogWedge))
        GTEST_SKIP() << "no sample " << kAnalysisDialogWedge;
    ASSERT_TRUE(ImportDamagedWedge());
    CImportGeometryFileDlg::ResetStitchHistoryForTest();
    std::vector<IPart*> parts;
    Hub().GetAllParts(parts, false);
    ASSERT_EQ(parts.size(), 3u);
    CGeometryManagerInstance* main = Hub().GetGeometryManager()->GetMainInstance();
    INativeKernel* kernel = Hub().GetGeometryManager()->GetMainKernel();
    const auto write = [&](IPart* part, const char* name) {
        const std::string file = PathOf(name).ToUtf8();
        EXPECT_TRUE(kernel->ExportBodiesToFile(file.c_str(), -1, -1, 1, {main->GetPartBody(part->GetID())}, 1, L"mm",
                                               1000.0, CTransf3D(), 2, 0));
        return AString::FromUtf8(file);
    };
    const AString box = write(parts[0], "box.step"), wedge = write(parts[2], "wedge.igs");
    Hub().RunObjectAnalysisOfAllParts(AnalysisOptions());
    ASSERT_TRUE(Analysis().GetResult(parts[2]->GetID()));
    ASSERT_TRUE(Analysis().GetResult(parts[2]->GetID())->hasErrors) << "the kernel's check finds the moved vertex";

    struct Row {
        const char* name;
        AString file;
        const wchar_t* filter;
        bool heal;
        bool check;
        const wchar_t* recorded; // in the recorded line
        int status;              // of the new part: -1 not analysed
    };
    // The kernel's check refuses the invalid body: nothing is imported.
    const int kRefused = -2;
    const std::vector<Row> rows = {
        {"sound box, checked", box, L"STEP Files (*.step;*.stp)", false, true,
         L"\"CheckModel:=\", True", CGeometryAnalysisPage::kGood},
        {"sound box, unchecked", box, L"STEP Files (*.step;*.stp)", false, false,
         L"\"CheckModel:=\", False", -1},
        {"damaged wedge, checked", PathOf("damaged.brep"), L"Kernel Body Files (*.brep;*.bbrep;*.brepz)", false, true,
         nullptr, kRefused},
        {"healed wedge: always checked", wedge, L"IGES Files (*.iges;*.igs)", true, false,
         L"\"HealOption:=\", 1", CGeometryAnalysisPage::kGood},
    };
    EXPECT_FALSE(OpenModelAnalysisWindow());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<IPart*> before;
        Hub().GetAllParts(before, false);
        const size_t steps = m_design->GetExecutor().GetUndoCount();
        Run(47385, {AnaType(IDC_IMPORT_FILE_NAME, row.file.c_str()), AnaChoose(IDC_IMPORT_FILE_TYPE, row.filter),
                    AnaTick(IDC_IMPORT_HEAL, row.heal), AnaPress(IDC_IMPORT_HEAL),
                    AnaTick(IDC_IMPORT_CHECK_MODEL, row.check), AnaType(IDC_IMPORT_STITCH, L"0.002"),
                    AnaPress(IDOK)});
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{});
        std::vector<IPart*> after;
        Hub().GetAllParts(after, false);
        if (row.status == kRefused) {
            EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), steps);
            EXPECT_EQ(after.size(), before.size());
            continue;
        }
        ASSERT_EQ(m_design->GetExecutor().GetUndoCount(), steps + 1) << "the import, one step; the check adds none";
        const AString line = m_design->GetExecutor().GetScriptLines().back();
        EXPECT_NE(line.find(row.recorded), AString::npos) << line.ToUtf8();
        EXPECT_NE(line.find(L"\"MaxStitchTol:=\", 0.002"), AString::npos) << line.ToUtf8();
        ASSERT_EQ(after.size(), before.size() + 1);
        const int added = after.back()->GetID();
        // The import selects its part; a checked one analyses the selection
        // and shows the outcome in the analysis window (whose object list
        // then leads the selection).
        if (row.status < 0) {
            EXPECT_EQ(Hub().GetDataManager()->m_SelectedParts, std::vector<int>{added});
        }
        EXPECT_EQ(OpenModelAnalysisWindow() != nullptr, row.status >= 0 || rows.front().check);
        const ObjectAnalysisData* result = Analysis().GetResult(added);
        EXPECT_EQ(result != nullptr, row.status >= 0);
        if (row.status >= 0) {
            CGeometryAnalysisPage page;
            page.SetOwner(&Hub(), nullptr);
            EXPECT_EQ(page.GetObjectStatus(added), row.status);
        }
        // Only the new part was analysed: the older ones keep what they had.
        EXPECT_TRUE(Analysis().GetResult(parts[2]->GetID()));
    }
}

namespace {
// The windows that follow the model's selection, with the design's window
// looking down on B beside A (B's top face at x 10 to 15 is all B's), and a
// history tree.
class SelectionFollowingTest : public AnalysisDialogsTest {
protected:
    void SetUp() override
    {
        AnalysisDialogsTest::SetUp();
        m_view = viewtest::OpenTopViewWindow(EditorOf(m_design), m_design->GetDesignInstances().front(),
                                             CPos3D(7.5, 7, 0), 10);
        ASSERT_TRUE(m_view);
        m_tree = std::make_unique<CHistoryTreeView>();
        Doc().AddView(m_tree.get());
        m_tree->OnInitialUpdate();
        Doc().SetActiveHistoryTree(m_tree.get());
    }
    void TearDown() override
    {
        m_tree.reset();
        CHistoryTreeImageList::ResetForTests();
        AnalysisDialogsTest::TearDown();
    }
    void ClickTreeItemOf(int partID)
    {
        HTREEITEM item = m_tree->GetItemMap().FindItem(kTreePart, partID);
        ASSERT_TRUE(item);
        m_tree->GetTree().OnLButtonDown(item, false);
    }
    bool TreeSelects(int partID)
    {
        HTREEITEM item = m_tree->GetItemMap().FindItem(kTreePart, partID);
        return item && m_tree->GetTree().GetItemState(item, TVIS_SELECTED);
    }
    CSolidraDataManager& Data() { return *Hub().GetDataManager(); }
    CSolidraGUIManager& Gui() { return *Hub().GetGUIManager(); }
    CMeasureDataDlg* MeasureWindow() { return dynamic_cast<CMeasureDataDlg*>(Doc().GetMeasureWindow()); }

    CSolidraView* m_view = nullptr;
    std::unique_ptr<CHistoryTreeView> m_tree;
};
} // namespace

// After an analysis of the three parts the objects page follows picks in
// the view and the tree: the picked part's row and findings, and the
// finding of a selected vertex. A row click selects its part once, for
// the tree too, and zooms once.
TEST_F(SelectionFollowingTest, TheObjectsPageFollowsTheModelsSelection)
{
    if (!std::filesystem::exists(kAnalysisDialogWedge))
        GTEST_SKIP() << "no sample " << kAnalysisDialogWedge;
    const std::vector<IPart*> parts = PartsWithDamagedWedge();
    ASSERT_EQ(parts.size(), 3u);
    const int a = parts[0]->GetID(), b = parts[1]->GetID(), wedge = parts[2]->GetID();
    Hub().RunObjectAnalysisOfAllParts(AnalysisOptions());
    Run(47371);
    Window* window = OpenModelAnalysisWindow();
    ASSERT_TRUE(window);
    Window* page = AnaPage(*window, 0);
    Window* objects = page->FindChild(IDC_MA_OBJECTS);
    Window* findings = page->FindChild(IDC_MA_FINDINGS);
    ASSERT_EQ(objects->GetItems().size(), 3u);

    // The wedge chosen in the tree: its row, and its moved vertex.
    ClickTreeItemOf(wedge);
    ASSERT_EQ(Data().m_SelectedParts, std::vector<int>{wedge});
    EXPECT_EQ(objects->GetSelection(), 2);
    ASSERT_FALSE(AnaRows(findings).empty());
    EXPECT_NE(AnaRows(findings)[0].find(L"\tVertex_"), std::wstring::npos) << AnaRows(findings)[0];
    EXPECT_TRUE(page->FindChild(IDC_MA_LOG_CHECK)->IsEnabled());

    // The vertex selected by the design (as a script does): its finding.
    const std::wstring row = AnaRows(findings)[0];
    const int vertex = std::stoi(row.substr(row.find(L"\tVertex_") + 8));
    CEntityIDList list;
    list.AddVertex(vertex);
    EditorOf(m_design).Select(list, 1, false);
    EXPECT_EQ(findings->GetSelection(), 0);
    EXPECT_EQ(objects->GetSelection(), 2) << "no part selected: the row stays";
    EXPECT_FALSE(page->FindChild(IDC_MA_DELETE)->IsEnabled()) << "a vertex cannot be removed";

    // B picked in the view: its row, which has no findings.
    Gui().SetSelectionType(1);
    viewtest::ClickModelPoint(*m_view, CPos3D(13, 7, 10));
    ASSERT_EQ(Data().m_SelectedParts, std::vector<int>{b});
    EXPECT_EQ(objects->GetSelection(), 1);
    EXPECT_TRUE(findings->GetItems().empty());
    // Ctrl-click on empty space keeps B; a plain one clears: the row stays.
    viewtest::ClickModelPoint(*m_view, CPos3D(16, 14, 0));
    EXPECT_TRUE(Data().m_SelectedParts.empty());
    EXPECT_EQ(objects->GetSelection(), 1);

    // A row click: A alone is selected, in the tree too, and the view is
    // fitted once.
    Doc().SetActiveView(m_view);
    Drive(*window, {AnaTick(IDC_MA_AUTO_ZOOM), AnaPress(IDC_MA_AUTO_ZOOM)});
    const int fits = m_view->GetFitCount();
    Drive(*page, {AnaPick(IDC_MA_OBJECTS, 0)});
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{a});
    EXPECT_TRUE(TreeSelects(a));
    EXPECT_FALSE(TreeSelects(b));
    EXPECT_EQ(objects->GetSelection(), 0);
    EXPECT_EQ(m_view->GetFitCount(), fits + 1);
    // A finding click of the wedge's row selects the vertex alone.
    Drive(*page, {AnaPick(IDC_MA_OBJECTS, 2), AnaPick(IDC_MA_FINDINGS, 0)});
    EXPECT_TRUE(Data().m_SelectedParts.empty());
    EXPECT_EQ(Data().m_SelectedVertices, std::vector<int>{vertex});
    EXPECT_EQ(objects->GetSelection(), 2);
    Doc().SetActiveView(nullptr);
}

// With the Measure Data window shown, a face, edge or vertex picked in the
// view is measured at once; hidden, it stays hidden and is not refreshed.
TEST_F(SelectionFollowingTest, TheMeasureWindowMeasuresWhatIsPicked)
{
    struct Row {
        unsigned short type;
        CPos3D at;
        std::vector<int> CSolidraDataManager::*selected;
        const wchar_t* format; // the line's start, of the entity's id
    };
    const std::vector<Row> rows = {
        {2, CPos3D(13, 7, 10), &CSolidraDataManager::m_SelectedFaces, L"Area(Face_%d) = 100mm^2\r\n"},
        {4, CPos3D(15, 7, 10), &CSolidraDataManager::m_SelectedEdges, L"Length(Edge_%d) = 10mm\r\n"},
        {8, CPos3D(15, 12, 10), &CSolidraDataManager::m_SelectedVertices,
         L"Position1(Vertex_%d) = [15, 12, 10.00005]mm\r\n"},
    };
    Run(47460);
    ASSERT_TRUE(MeasureWindow() && MeasureWindow()->IsVisible());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        Gui().SetSelectionType(row.type);
        viewtest::ClickModelPoint(*m_view, row.at);
        const std::vector<int>& selected = Data().*row.selected;
        ASSERT_EQ(selected.size(), 1u);
        const int id = selected[0];
        const AString start = AString::Format(row.format, id);
        const AString shown = MeasureWindow()->GetText();
        EXPECT_EQ(shown.substr(0, start.size()), start) << shown.ToUtf8();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), L'\n'), 1) << "one line";
    }
    // Closed, the window keeps its last text.
    const AString last = MeasureWindow()->GetText();
    Run(47460);
    ASSERT_FALSE(MeasureWindow()->IsVisible());
    Gui().SetSelectionType(2);
    viewtest::ClickModelPoint(*m_view, CPos3D(13, 7, 10));
    EXPECT_FALSE(MeasureWindow()->IsVisible());
    EXPECT_EQ(MeasureWindow()->GetText(), last);
}

// Without the windows a selection opens neither; a closed analysis window
// stays closed.
TEST_F(SelectionFollowingTest, ASelectionOpensNoWindow)
{
    Gui().SetSelectionType(1);
    viewtest::ClickModelPoint(*m_view, CPos3D(13, 7, 10));
    ClickTreeItemOf(Hub().FindPartByName(L"A")->GetID());
    EXPECT_FALSE(Doc().GetMeasureWindow());
    EXPECT_FALSE(OpenModelAnalysisWindow());
    Run(47371);
    ASSERT_TRUE(OpenModelAnalysisWindow());
    Drive(*OpenModelAnalysisWindow(), {AnaPress(IDCANCEL)});
    ASSERT_FALSE(OpenModelAnalysisWindow());
    viewtest::ClickModelPoint(*m_view, CPos3D(13, 7, 10));
    ClickTreeItemOf(Hub().FindPartByName(L"B")->GetID());
    EXPECT_FALSE(OpenModelAnalysisWindow());
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{Hub().FindPartByName(L"B")->GetID()});
}
