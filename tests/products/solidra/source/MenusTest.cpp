// The modeller's menus on a real design: the factory's Options menu and its
// command target, the hot-key menus, the design window's Edit, View, Draw
// and Modeler menus with the enable states their items get, the command ids
// of plug-in primitives, their sub-menu and toolbar, a plug-in part made from
// its menu item (one undo step, the same design and line as the script's),
// and the actions of picked messages.
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <set>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IVertex.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/IUserDefinedPrimitiveDLLManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Message.h"
#include "mfc/Menu.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/DocumentInteraction.h"
#include "solidra/ModelerOptionsLink.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraFactory.h"
#include "solidra/SolidraViews.h"
#include "solidra/PropTabPage.h"
#include "solidra/UserDefinedPrimitivePropertyDlg.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

namespace menustest {

using winsys::Window;

// Every command id of the menu, in order.
std::vector<int> CommandsOf(const CMenu& menu)
{
    // A menu without a handle gives an empty list, so a test sees a failed comparison rather than
    // a null access.
    return menu.m_hMenu ? menu.m_hMenu->GetCommandIDs() : std::vector<int>{};
}

const winsys::Menu::Item* Item(const CMenu& menu, int id)
{
    return menu.m_hMenu ? menu.m_hMenu->FindCommand(id) : nullptr;
}

// The text "(none)" makes an absent command show up in the failure message of a comparison.
std::wstring TextOf(const CMenu& menu, int id)
{
    const winsys::Menu::Item* item = Item(menu, id);
    return item ? item->text : L"(none)";
}

// The command ids a target's message map chain handles.
std::set<int> HandledBy(const CCmdTarget& target)
{
    std::set<int> ids;
    // Walks from the class's own map to its bases; a map without a base function ends the walk and
    // a kEnd entry ends each table. A range counts with both ends, so 10 to 12 gives 10, 11 and
    // 12. Entries for enabling items are passed over, because a command that can just be greyed
    // has no handler.
    for (const AFX_MSGMAP* map = target.GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AfxSig::kEnd; ++e)
            if (e->kind == AfxSig::kCommand || e->kind == AfxSig::kCommandRange)
                for (UINT id = e->firstID; id <= e->lastID; ++id)
                    ids.insert(int(id));
    return ids;
}

// The pop-up of the item with the text, at any depth, or null.
const winsys::Menu* PopupTitled(const winsys::Menu& menu, const std::wstring& text)
{
    // Depth first: an item's title is compared before its own pop-up is searched, and the first
    // match wins. The text has to be exact, mnemonic included, as in "Selec&t".
    for (size_t i = 0; i < menu.GetItemCount(); ++i) {
        const winsys::Menu::Item& item = menu.GetItem(i);
        if (!item.popup)
            continue;
        if (item.text == text)
            return item.popup.get();
        if (const winsys::Menu* found = PopupTitled(*item.popup, text))
            return found;
    }
    return nullptr;
}

// The top level alone, in order; a separator shows up as an empty text, as the plug-in menu test
// expects.
std::vector<std::wstring> Texts(const winsys::Menu& menu)
{
    std::vector<std::wstring> texts;
    for (size_t i = 0; i < menu.GetItemCount(); ++i)
        texts.push_back(menu.GetItem(i).text);
    return texts;
}

} // namespace menustest

using namespace menustest;

// Plays the user for the menus of a real design. A test installs its plug-ins, opens the design,
// takes menus by type and runs their ids through the document's OnCmdMsg. m_answers replies to
// dialogs while the test runs: queue an answer before the command that opens the dialog, as the
// command does not return until the dialog is closed; a dialog with no answer queued is cancelled.
// The static helpers find controls in such a dialog by the row's label.
class MenusTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
    }
    void TearDown() override
    {
        // The opener may hold references to a test's local variables, so it is taken out here as
        // well, also for a test that stopped half-way. The scripting object is released and the
        // answer provider unhooked before the base closes down, as m_answers is a member of this
        // fixture.
        SetModelerOptionsOpener(nullptr);
        if (m_object)
            m_object->Release();
        m_object = nullptr;
        winsys::SetAnswerProvider(nullptr);
        ShellTest::TearDown();
    }
    // A design with the scripting object; plug-ins installed before are found.
    void Open()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        m_doc = EditorOf(m_design).GetSolidraDoc();
        // The fixture holds this reference; TearDown releases it, or a test that closes the design
        // earlier, which then has to set it to null.
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
    }
    // The test plug-in as the personal library's `name` ("Boxes/NamedBox"), with its picture when asked.
    std::filesystem::path Install(const std::string& name, bool withBitmap, const char* source = NAMED_BOX_PLUGIN)
    {
        const std::filesystem::path folder = m_folder / "temp/PersonalLib/UserDefinedPrimitives";
        const std::filesystem::path plugin = folder / (name + ".so");
        // name may carry a folder, as in "Boxes/NamedBox", so that folder is made too. Install has
        // to run before Open for the plug-in to be found.
        std::filesystem::create_directories(plugin.parent_path());
        std::filesystem::copy_file(source, plugin, std::filesystem::copy_options::overwrite_existing);
        const std::filesystem::path bitmap = folder / (name + ".bmp");
        // The two letters a bitmap file begins with are its whole content: the tests need a file
        // that exists, not a picture to draw.
        if (withBitmap)
            std::ofstream(bitmap) << "BM";
        return bitmap;
    }
    CSolidraFactory& Factory() { return dynamic_cast<CSolidraFactory&>(*EditorOf(m_design).GetFactory()); }
    // Asks the document for the item's state as a menu about to open does; the returned copy
    // carries m_enabled and m_check.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        m_doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    // The editor's menu of the type.
    void MenuOf(int type, CMenu& menu)
    {
        // GetMenu takes the pointer by reference and fills the menu it points to; the command
        // targets are not needed here.
        CMenu* pointer = &menu;
        std::vector<CCmdTarget*> targets;
        ASSERT_TRUE(EditorOf(m_design).GetMenu(type, nullptr, pointer, targets)) << type;
    }
    // A new design and its window's Edit, View, Draw and Modeler menus.
    void OpenWithMenus(CMenu& edit, CMenu& view, CMenu& draw, CMenu& modeler)
    {
        // A failed assertion inside a helper ends the helper but not the test, so callers check
        // HasFatalFailure after it.
        Open();
        MenuOf(1, edit);
        MenuOf(2, view);
        MenuOf(4, draw);
        MenuOf(5, modeler);
    }
    // The first window below `root` that `match` takes (null: none).
    static Window* Below(Window& root, const std::function<bool(const Window&)>& match)
    {
        // Depth first, children in order; root itself is not offered to match.
        for (Window* child : root.GetChildren()) {
            if (match(*child))
                return child;
            if (Window* found = Below(*child, match))
                return found;
        }
        return nullptr;
    }
    // The name label of the row of a property page below the dialog (null: none).
    static Window* RowLabel(Window& dialog, const std::wstring& name)
    {
        return Below(dialog, [&](const Window& w) {
            // Each row of a property page has kIDsPerRow control ids counted from kFirstRowID, and
            // the label has the first of them. The test for a negative offset is needed, because
            // -kIDsPerRow would also leave no remainder.
            const int offset = w.GetControlID() - CPropTabPage::kFirstRowID;
            return w.GetKind() == winsys::ControlKind::kStatic && offset >= 0 &&
                   offset % CPropTabPage::kIDsPerRow == 0 && w.GetText() == name;
        });
    }
    // The field of the row of that name on the plug-in dialog's "Parameters" page (null: none).
    static Window* RowField(Window& dialog, const std::wstring& name, int field = 0)
    {
        // The row's fields follow its label's id, so field 0 is label + 1. They are looked up in
        // the label's own parent, where the ids of the page are counted.
        Window* label = RowLabel(dialog, name);
        return label ? label->GetParent()->FindChild(label->GetControlID() + 1 + field) : nullptr;
    }
    // The names of the page's rows, in order.
    static std::vector<std::wstring> RowNames(Window& dialog)
    {
        Window* first = Below(dialog, [](const Window& w) {
            return w.GetKind() == winsys::ControlKind::kStatic && w.GetControlID() == CPropTabPage::LabelID(0);
        });
        std::vector<std::wstring> names;
        // Counts up from row 0 until an id is missing; without a first label the list stays empty.
        for (int row = 0; first && first->GetParent()->FindChild(CPropTabPage::LabelID(row)); ++row)
            names.push_back(first->GetParent()->FindChild(CPropTabPage::LabelID(row))->GetText());
        return names;
    }
    // Types the text into the row's field as a user does.
    static void TypeInto(Window& dialog, const std::wstring& name, const std::wstring& text)
    {
        Window* field = RowField(dialog, name);
        ASSERT_TRUE(field) << "no row " << AString(name).ToUtf8();
        // Sent as an event and not set as text, so the dialog's own handling of a change runs.
        winsys::EventQueue::Dispatch(winsys::Event::Text(field, text));
    }
    // Fills the plug-in's parameter dialog with the values and presses OK.
    void AnswerPrimitiveDialog(std::vector<std::pair<std::wstring, std::wstring>> values)
    {
        // values is captured by copy because the answer runs when the dialog opens, after this
        // function has returned. The texts are dispatched at once and OK is posted, so it is
        // handled after they are in.
        m_answers.QueueDialogAnswer([values](Window& dialog) {
            for (const auto& [name, text] : values)
                TypeInto(dialog, name, text);
            winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDOK));
        });
    }

    winsys::CQueuedAnswerProvider m_answers;
    CDesign* m_design = nullptr;
    CSolidraDoc* m_doc = nullptr;
    IDispatch* m_object = nullptr;
};

TEST_F(MenusTest, TheOptionsMenuIsLoadedOnceAndItsItemOpensTheModelerOptions)
{
    Open();
    std::vector<CCmdTarget*> targets;
    // The factory gives out its own menu through this pointer, unlike the editor's GetMenu, which
    // fills the menu it is handed.
    CMenu* options = nullptr;
    ASSERT_TRUE(Factory().GetMenu(8, options, targets));
    ASSERT_TRUE(options && options->m_hMenu);
    EXPECT_EQ(Texts(*options->m_hMenu), std::vector<std::wstring>{L"Options"});
    EXPECT_EQ(CommandsOf(*options), std::vector<int>{47252});
    EXPECT_EQ(TextOf(*options, 47252), L"&Modeler Options...");
    CMenu* again = nullptr;
    ASSERT_TRUE(Factory().GetMenu(8, again, targets));
    EXPECT_EQ(again, options) << "loaded once";
    EXPECT_EQ(CommandsOf(*again), std::vector<int>{47252});
    // Two calls, one target added by each: the list is appended to, not replaced.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], &Factory().GetCommandTarget());
    // Among these are the types the editor answers itself, such as 1 for Edit and 4 for Draw; the
    // factory refuses them.
    for (int type : {0, 1, 2, 4, 5, 7})
        EXPECT_FALSE(Factory().GetMenu(type, again, targets)) << type;

    std::vector<AString> captions;
    // captions is a local variable captured by reference, so the opener must not outlive the test.
    SetModelerOptionsOpener([&](const AString& caption) { captions.push_back(caption); });
    EXPECT_TRUE(targets[0]->OnCmdMsg(47252, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(captions, std::vector<AString>{L"Modeler Options"});
    // Without a sheet linked the item does nothing, and nothing breaks.
    SetModelerOptionsOpener(nullptr);
    EXPECT_TRUE(targets[0]->OnCmdMsg(47252, CN_COMMAND, nullptr, nullptr));
    // Both requests count, with and without an opener; the counter is what shows that the second
    // one arrived.
    EXPECT_EQ(Factory().GetCommandTarget().GetOptionsRequests(), 2);
    EXPECT_FALSE(targets[0]->OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr)) << "only the options command";
}

TEST_F(MenusTest, HotKeyMenusNameTheGroupOfEachItem)
{
    Open();
    struct Row {
        int type;
        int command;
        const wchar_t* text;
    };
    // The group's words stand before the item's own text, so that the text makes sense outside its
    // pop-up: "Hide" in the triad's group becomes "Coordinate System Triad &Hide". The mnemonic
    // and the key after the tab stay; the last row keeps the text it has in the Options menu.
    const Row rows[] = {
        {1, 47105, L"Select &Objects\tO"},
        {1, 47104, L"Select Next &Behind\tB"},
        {1, 47098, L"Select All &Object Faces"}, // the selection helpers come in at the top
        {1, 47021, L"Arrange &Move"},
        {1, 47067, L"Duplicate Around &Axis..."},
        {1, 57634, L"&Copy\tCtrl+C"},
        {2, 47431, L"Coordinate System &Large"},
        {2, 47430, L"Coordinate System Triad &Hide"},
        {2, 47470, L"Add Clip Plane"},
        {4, 47045, L"Arc &3 Point"},
        {4, 47047, L"&Box"},
        {4, 47066, L"&Update Menu"},
        {5, 47246, L"Movement Mode &3D"},
        {5, 47077, L"Grid Plane X&Z"},
        {5, 47033, L"Coordinate System Create Relative CS &Offset"},
        {5, 47031, L"Coordinate System Create &Face CS"},
        {5, 47030, L"Coordinate System &Edit..."},
        {5, 47040, L"Create &Face List"},
        {5, 47110, L"Move Faces Along &Normal..."},
        {5, 47441, L"Measure &Edge"},
        {5, 47372, L"Show Analysis Dialog &InterObject Misalignment..."},
        {5, 47385, L"&Import..."},
        {8, 47252, L"&Modeler Options..."},
    };
    // Asked twice: the words go in front once.
    for (int round = 0; round < 2; ++round)
        for (const Row& row : rows) {
            std::vector<CMenu*> menus;
            ASSERT_TRUE(Factory().GetHotKeyMenu(row.type, menus)) << row.type;
            ASSERT_EQ(menus.size(), 1u);
            EXPECT_EQ(TextOf(*menus[0], row.command), row.text) << "menu " << row.type << ", command " << row.command;
        }
    std::vector<CMenu*> menus;
    EXPECT_FALSE(Factory().GetHotKeyMenu(3, menus));
    EXPECT_TRUE(menus.empty());
    // The Modeler's import comes first.
    ASSERT_TRUE(Factory().GetHotKeyMenu(5, menus));
    EXPECT_EQ(CommandsOf(*menus[0]).front(), 47385);
}

TEST_F(MenusTest, EachPlugInPrimitiveKeepsOneCommandIdAndTheRangeRunsOut)
{
    Install("Boxes/NamedBox", false);
    Open();
    // Numbers follow the order of asking: 47144 to 47146 for the first three pairs. A pair is the
    // library kind and the exact path, so another kind or another case of a letter counts as a new
    // primitive.
    CComObject<CSolidraFactory> factory; // a factory of its own: its ids start at the first
    EXPECT_EQ(factory.AssignUDPCommandId(2, L"Boxes/NamedBox"), 47144);
    EXPECT_EQ(factory.AssignUDPCommandId(2, L"Boxes/NamedBox"), 47144) << "asked again";
    EXPECT_EQ(factory.AssignUDPCommandId(1, L"Boxes/NamedBox"), 47145) << "another library";
    EXPECT_EQ(factory.AssignUDPCommandId(2, L"boxes/NamedBox"), 47146) << "paths are told apart by case";
    int kind = -1;
    AString path;
    ASSERT_TRUE(factory.FindUDPCommand(47145, kind, path));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(path, L"Boxes/NamedBox");
    EXPECT_FALSE(factory.FindUDPCommand(47147, kind, path));
    // P3 to P101 are 99 more, which with the three above makes 102 and ends at 47144 + 101 =
    // 47245; P102 finds no id left.
    for (int i = 3; i < 102; ++i)
        EXPECT_GT(factory.AssignUDPCommandId(0, AString::Format(L"P%d", i)), 0);
    EXPECT_EQ(factory.AssignUDPCommandId(0, L"P101"), 47245);
    EXPECT_EQ(factory.AssignUDPCommandId(0, L"P102"), -1) << "the range is used up";
    EXPECT_EQ(factory.AssignUDPCommandId(0, L"P103"), -1);
    EXPECT_EQ(factory.AssignUDPCommandId(0, L"P102"), -1) << "a refused one is not kept";
    EXPECT_EQ(factory.AssignUDPCommandId(2, L"Boxes/NamedBox"), 47144) << "known ones keep theirs";

    // Only the installed plug-in still loads; forgotten ids are not given again.
    IUserDefinedPrimitiveDLLManager* manager = HubOf(m_design).GetGeometryManager()->GetUDPDLLManager();
    ASSERT_TRUE(manager);
    // Purging keeps what the manager can still load. Library 2's NamedBox stays; the pair of
    // library 1, the lower-case path and the P names go.
    factory.PurgeUDPCommands(*manager);
    EXPECT_EQ(factory.GetUDPCommands().size(), 1u);
    EXPECT_TRUE(factory.FindUDPCommand(47144, kind, path));
    EXPECT_FALSE(factory.FindUDPCommand(47145, kind, path));
    // Id 47145 is free by now, yet this pair gets -1: ids are not used a second time, so an old
    // button or menu item cannot come to mean another primitive.
    EXPECT_EQ(factory.AssignUDPCommandId(1, L"Boxes/NamedBox"), -1);
}

TEST_F(MenusTest, APlugInPrimitiveHasOneToolbarButtonPerEditorTitle)
{
    const std::filesystem::path named = Install("Boxes/NamedBox", true);
    const std::filesystem::path second = Install("Boxes/Second", true);
    Open();
    CToolbarService& toolbars = Desktop().GetToolbars();
    const AString namedImage = AString::FromUtf8(named.string()), secondImage = AString::FromUtf8(second.string());
    // {-1} stands for no toolbar at all, which a test can then tell from a toolbar without
    // buttons.
    const auto buttonsOf = [&](const wchar_t* title) {
        const CToolbarService::UserDefinedPrimitiveToolbar* bar = toolbars.FindUserDefinedPrimitiveToolbar(title);
        return bar ? bar->commands : std::vector<int>{-1};
    };
    EXPECT_FALSE(Factory().AddUDPToolbarButton(namedImage + L".none", L"Box", 2, L"Boxes/NamedBox", nullptr, L"3D Modeler"))
        << "no picture";
    EXPECT_EQ(buttonsOf(L"3D Modeler"), std::vector<int>{-1}) << "and no toolbar";

    ASSERT_TRUE(Factory().AddUDPToolbarButton(namedImage, L"A box", 2, L"Boxes/NamedBox", nullptr, L"3D Modeler"));
    const int namedID = Factory().AssignUDPCommandId(2, L"Boxes/NamedBox");
    EXPECT_EQ(buttonsOf(L"3D Modeler"), std::vector<int>{namedID});
    EXPECT_EQ(toolbars.GetCommandImages().at(namedID).file, namedImage);
    EXPECT_EQ(toolbars.GetCommandImages().at(namedID).toolTip, L"A box");
    EXPECT_EQ(toolbars.FindUserDefinedPrimitiveToolbar(L"3D Modeler")->groupText, L"User Defined Primitivies");
    // false here means that the button was there already; the command ids on the bar stay as they
    // were.
    EXPECT_FALSE(Factory().AddUDPToolbarButton(namedImage, L"A box", 2, L"Boxes/NamedBox", nullptr, L"3d modeler"))
        << "the title's case does not matter";
    EXPECT_EQ(buttonsOf(L"3D Modeler"), std::vector<int>{namedID});
    // Toolbars are kept by editor title, while the primitive keeps its one command id on both.
    EXPECT_TRUE(Factory().AddUDPToolbarButton(namedImage, L"A box", 2, L"Boxes/NamedBox", nullptr, L"2D Modeler"));
    EXPECT_EQ(buttonsOf(L"2D Modeler"), std::vector<int>{namedID});

    // A picture the host cannot take: still true, nothing added.
    toolbars.SetRefuseCommandImages(true);
    // true tells that the request was handled, not that a button exists: the host refused the
    // picture, so the bar still holds the first button alone.
    EXPECT_TRUE(Factory().AddUDPToolbarButton(secondImage, L"Second", 2, L"Boxes/Second", nullptr, L"3D Modeler"));
    EXPECT_EQ(buttonsOf(L"3D Modeler"), std::vector<int>{namedID});
    toolbars.SetRefuseCommandImages(false);
    ASSERT_TRUE(Factory().AddUDPToolbarButton(secondImage, L"Second", 2, L"Boxes/Second", nullptr, L"3D Modeler"));
    const int secondID = Factory().AssignUDPCommandId(2, L"Boxes/Second");
    EXPECT_EQ(buttonsOf(L"3D Modeler"), (std::vector<int>{namedID, secondID}));

    // A rebuild keeps the buttons whose picture is still there, floated where the toolbar was.
    IUserDefinedPrimitiveDLLManager& manager = *HubOf(m_design).GetGeometryManager()->GetUDPDLLManager();
    // The rectangle gives the bar a place of its own, so that the left and top read after the
    // rebuild prove the position was carried over. Removing the second picture leaves one button
    // to rebuild.
    Factory().GetUDPToolbar(L"3D Modeler")->SetRect({40, 60, 140, 90});
    std::filesystem::remove(second);
    Factory().RebuildUDPToolbar(manager, L"3D Modeler");
    EXPECT_EQ(buttonsOf(L"3D Modeler"), std::vector<int>{namedID});
    // Looked up after the rebuild, as the toolbar found before may have been replaced.
    const CToolbarService::UserDefinedPrimitiveToolbar* rebuilt = toolbars.FindUserDefinedPrimitiveToolbar(L"3D Modeler");
    EXPECT_TRUE(rebuilt->floating);
    EXPECT_EQ(rebuilt->floatStyle, 0x2000u);
    EXPECT_EQ(rebuilt->bar->GetRect().left, 40);
    EXPECT_EQ(rebuilt->bar->GetRect().top, 60);
    EXPECT_EQ(buttonsOf(L"2D Modeler"), std::vector<int>{namedID}) << "the other title's toolbar stays";

    // Without any button left the toolbar goes, and a later button makes it anew.
    std::filesystem::remove(named);
    Factory().RebuildUDPToolbar(manager, L"3D Modeler");
    EXPECT_EQ(buttonsOf(L"3D Modeler"), std::vector<int>{-1});
    EXPECT_EQ(Factory().GetUDPToolbar(L"3D Modeler"), nullptr);
    std::ofstream(named) << "BM"; // the picture again (the loaded plug-in stays as it is)
    ASSERT_TRUE(Factory().AddUDPToolbarButton(namedImage, L"A box", 2, L"Boxes/NamedBox", nullptr, L"3D Modeler"));
    EXPECT_EQ(buttonsOf(L"3D Modeler"), std::vector<int>{namedID});
}

TEST_F(MenusTest, TheDesignWindowsMenusHoldTheModulesCommandsWithTheirStates)
{
    CMenu edit, view, draw, modeler;
    OpenWithMenus(edit, view, draw, modeler);
    ASSERT_FALSE(HasFatalFailure());
    // Type 3 is unknown to the editor even with a menu to fill; type 1 is known, but a null
    // pointer leaves it nothing to fill. Both give false.
    CMenu* none = &edit;
    std::vector<CCmdTarget*> targets;
    EXPECT_FALSE(EditorOf(m_design).GetMenu(3, nullptr, none, targets));
    CMenu* missing = nullptr;
    EXPECT_FALSE(EditorOf(m_design).GetMenu(1, nullptr, missing, targets));

    // The selection helpers follow "Next Behind"; the clip planes come with the View menu; import leads the Modeler menu.
    const winsys::Menu* select = PopupTitled(*edit.m_hMenu, L"Selec&t");
    ASSERT_TRUE(select);
    const std::vector<int> selectIDs = select->GetCommandIDs();
    const auto behind = std::find(selectIDs.begin(), selectIDs.end(), 47104);
    ASSERT_NE(behind, selectIDs.end());
    EXPECT_EQ(std::vector<int>(behind + 1, behind + 5), (std::vector<int>{47098, 47436, 47435, 47103}));
    // Then the selections along the topology, with their status texts; the
    // commands on the selection have their items with the Parts' mnemonics.
    ASSERT_GE(selectIDs.end() - behind, 11);
    // Counted from "Next Behind" itself: one item, four helpers and these six make the eleven that
    // the assertion above requires before the iterators go that far.
    EXPECT_EQ(std::vector<int>(behind + 5, behind + 11), (std::vector<int>{47269, 47270, 47271, 47272, 47273, 47274}));
    const std::pair<int, const wchar_t*> texts[] = {
        {47269, L"Select Connected Ve&rtices"}, {47272, L"Selec&t Edge Chain"}, {47274, L"Select &Sheet Edges"},
        {47026, L"&Split..."},                  {47473, L"Im&print..."},        {47108, L"&Connect"},
        {47113, L"&Separate Bodies"},           {47471, L"&Wrap Sheet"},        {47267, L"&Purge History"},
        {47075, L"&Generate History"},          {47456, L"Upg&rade Version"},
        {47117, L"Along &Vector"},              {47477, L"Along &Normal"},      {47478, L"Along &Direction..."}};
    // The table leaves open which menu holds a command: Edit is asked first, then Modeler, and
    // "(none)" fails the comparison if neither has it.
    for (const auto& [id, text] : texts)
        EXPECT_EQ(Item(edit, id) ? TextOf(edit, id) : TextOf(modeler, id), text) << id;
    const std::pair<int, const wchar_t*> strings[] = {
        {47274, L"Select edges of sheet portions of objects\nSelect sheet edges of objects"},
        {47091, L"Switch to status bar for point entry"},
        {47127, L"9999.9999"},
        {47131, L"Input absolute value or relative to the reference point\nInput"}};
    for (const auto& [id, text] : strings) {
        // Strings are loaded from the module of the current state; the macro switches to this
        // module's and goes back at the end of the loop body, so it has to be in the same scope as
        // the load.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        EXPECT_EQ(AfxLoadString(id), AString(text)) << id;
    }
    for (int id : {47468, 47470, 47095, 47431})
        EXPECT_TRUE(Item(view, id)) << id;
    EXPECT_TRUE(Item(view, 47427)->flags & MF_CHECKED) << "the triad's Auto is marked in the resource";
    const std::vector<int> modelerIDs = CommandsOf(modeler);
    EXPECT_EQ(modelerIDs.front(), 47385);
    EXPECT_EQ(std::count(modelerIDs.begin(), modelerIDs.end(), 47385), 1) << "one import item";
    for (int id : {47246, 47076, 47375, 47080, 47030})
        EXPECT_TRUE(Item(modeler, id)) << id;
    for (int id : {47047, 47056, 47045, 47061, 47054, 47066})
        EXPECT_TRUE(Item(draw, id)) << id;

    // Every item reaches a handler of the document or the view.
    EditorOf(m_design).OpenWindow(m_design->GetDesignInstances().front(), true);
    // The commands are split between the document and its view, so the view is needed for the full
    // set of handled ids.
    CSolidraView* solidraView = nullptr;
    for (CView* v : m_doc->GetViews())
        if (auto* found = dynamic_cast<CSolidraView*>(v))
            solidraView = found;
    std::set<int> handled = HandledBy(*m_doc);
    if (solidraView)
        for (int id : HandledBy(*solidraView))
            handled.insert(id);
    // The view library's camera commands at the top of View: its view runs them itself.
    for (UINT id : {BasicDocBased3DView::kCmdFitAll, BasicDocBased3DView::kCmdZoomIn, BasicDocBased3DView::kCmdZoomOut})
        handled.insert(int(id));
    // Collected and compared with an empty set, so a failure prints the ids without a handler
    // together instead of stopping at the first.
    std::set<int> unhandled;
    for (const CMenu* menu : {&edit, &view, &draw, &modeler})
        for (int id : CommandsOf(*menu))
            if (!handled.count(id))
                unhandled.insert(id);
    EXPECT_EQ(unhandled, std::set<int>{});

    // Enable states on an empty design, then with a box, then with the box selected.
    struct Row {
        int command;
        // One digit per stage, used as an index by the lambda below: "011" is off in the empty
        // design, on once a box exists and on with the box selected.
        const char* states; // empty design, a box, the box selected
    };
    const Row rows[] = {
        {47021, "001"}, // move
        {47068, "001"}, // duplicate along a line
        {47071, "001"}, // properties
        {57634, "001"}, // copy
        {57637, "111"}, // paste
        {47044, "001"}, // deselect all
        {47097, "011"}, // select all: the model has parts
        {47105, "011"}, // select objects
        {47098, "001"}, // all object faces
        {47028, "000"}, // unite: one part is not enough
        {47375, "000"}, // fillet: no edge
        {47047, "111"}, // box
        {47385, "111"}, // import
        {47024, "001"}, // assign material
        {47042, "001"}, // object list
        {47018, "001"}, // analyse objects
    };
    const auto states = [&](int column) {
        for (const Row& row : rows)
            EXPECT_EQ(Update(UINT(row.command)).m_enabled, row.states[column] == '1')
                << "command " << row.command << ", column " << column;
    };
    // The order matters: the first column needs the design without parts, and the selection is
    // cleared after MakeBox, so that the second column sees a part that is not selected.
    states(0);
    ASSERT_TRUE(MakeBox(m_design, L"Box1", Mm(0), Mm(0), Mm(0), Mm(1), Mm(2), Mm(3)));
    HubOf(m_design).GetDataManager()->ClearSelection();
    states(1);
    CEntityIDList box;
    box.AddBody(HubOf(m_design).FindPartByName(L"Box1")->GetID());
    HubOf(m_design).GetDataManager()->SelectEntities(box, true, true, true, false);
    states(2);
}

TEST_F(MenusTest, TheDrawMenuListsThePlugInPrimitivesByLibraryAndFolder)
{
    Install("Boxes/First", false);
    Install("Boxes/Second", false);
    Install("Single", false);
    Open();
    CMenu draw;
    MenuOf(4, draw);
    ASSERT_FALSE(HasFatalFailure());
    const winsys::Menu* udp = PopupTitled(*draw.m_hMenu, L"&User Defined Primitive");
    ASSERT_TRUE(udp);
    EXPECT_EQ(Texts(*udp), (std::vector<std::wstring>{L"PersonalLib", L"", L"&Update Menu"}));
    const winsys::Menu* personal = PopupTitled(*udp, L"PersonalLib");
    ASSERT_TRUE(personal);
    // The library's own primitives come before its folders, each by name.
    EXPECT_EQ(Texts(*personal), (std::vector<std::wstring>{L"Single", L"Boxes"}));
    const winsys::Menu* boxes = PopupTitled(*personal, L"Boxes");
    ASSERT_TRUE(boxes);
    EXPECT_EQ(Texts(*boxes), (std::vector<std::wstring>{L"First", L"Second"}));
    // Asked after the menu was built, the factory returns the ids it gave then; the installed
    // library is kind 2.
    EXPECT_EQ(boxes->GetCommandIDs(), (std::vector<int>{Factory().AssignUDPCommandId(2, L"Boxes/First"),
                                                         Factory().AssignUDPCommandId(2, L"Boxes/Second")}));
    EXPECT_EQ(personal->GetItem(0).id, Factory().AssignUDPCommandId(2, L"Single"));
    // Rebuilt, the menu keeps its ids and holds each primitive once.
    CMenu again;
    MenuOf(4, again);
    // Equal lists mean the same ids in the same order, with none left over from the first build.
    EXPECT_EQ(CommandsOf(again), CommandsOf(draw));
}

TEST_F(MenusTest, APrimitivePastTheCommandRangeIsLeftOutOfTheMenu)
{
    Install("Boxes/Late", false);
    Open();
    // 102 names use up the ids from 47144 to 47245 before the menu is built, so nothing is left
    // for Late.
    for (int i = 0; i < 102; ++i)
        Factory().AssignUDPCommandId(0, AString::Format(L"Filler%d", i));
    CMenu draw;
    MenuOf(4, draw);
    const winsys::Menu* boxes = PopupTitled(*draw.m_hMenu, L"Boxes");
    ASSERT_TRUE(boxes);
    // The folder still gets its pop-up; what is left out is the item in it.
    EXPECT_EQ(boxes->GetItemCount(), 0u) << "no item with the command id -1";
    for (int id : CommandsOf(draw))
        EXPECT_GT(id, 0);
}

TEST_F(MenusTest, APlugInPartFromItsMenuItemEqualsTheScriptedPart)
{
    // Installed with its picture, since the toolbar button checked further down is made from it.
    const std::filesystem::path bitmap = Install("Boxes/NamedBox", true);
    Open();
    // Supplies h, which the width typed below needs.
    SetLengthVariables(m_design);
    CMenu draw;
    MenuOf(4, draw);
    const winsys::Menu* boxes = PopupTitled(*draw.m_hMenu, L"Boxes");
    ASSERT_TRUE(boxes && boxes->GetItemCount() == 1);
    const UINT command = UINT(boxes->GetItem(0).id);
    EXPECT_TRUE(Update(command).m_enabled);

    auto& executor = m_design->GetExecutor();
    const std::string empty = StoredDesign(m_design);
    const size_t steps = executor.GetUndoCount();
    AnswerPrimitiveDialog({{L"Width", L"2*h"}, {L"Height", L"1mm"}});
    ASSERT_TRUE(m_doc->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(executor.GetUndoCount(), steps + 1) << "one undo step";
    IHistoryPart* part = HubOf(m_design).FindPartByName(L"NamedBox1");
    ASSERT_TRUE(part);
    // 2*h is 6 with h = 3mm, the plug-in's own depth is 20 and the height typed is 1, so 120 cubic
    // millimetres.
    EXPECT_NEAR(part->GetCurrentBody()->GetVolume(), 6 * 20 * 1, 1e-6) << "Width 2*h, the depth as the plug-in gives it";
    const AString line = executor.GetScriptLines().back();
    EXPECT_EQ(line.find(L"oEditor.CreateUserDefinedPart("), 0u) << line.ToUtf8();
    // The line has to keep the expression; a recorded 6mm would no longer follow h.
    EXPECT_NE(line.find(L"2*h"), AString::npos) << line.ToUtf8();
    // Text and arguments are taken now, with one part in the design: the script further down makes
    // that one part in a new design, after the command has gone with the old one.
    const std::string made = StoredDesign(m_design);
    std::vector<ScriptArgInfo> arguments;
    executor.GetLastCommand()->GetScriptArguments(arguments);

    // The primitive is offered on the toolbar, once.
    const CToolbarService::UserDefinedPrimitiveToolbar* bar =
        Desktop().GetToolbars().FindUserDefinedPrimitiveToolbar(L"3D Modeler");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->commands, std::vector<int>{int(command)});
    EXPECT_EQ(Desktop().GetToolbars().GetCommandImages().at(int(command)).toolTip, L"A box with named faces");
    EXPECT_EQ(Desktop().GetToolbars().GetCommandImages().at(int(command)).file, AString::FromUtf8(bitmap.string()));

    ASSERT_TRUE(executor.Undo());
    EXPECT_TRUE(StoredDesign(m_design) == empty) << "undone";
    ASSERT_TRUE(executor.Redo());
    EXPECT_TRUE(StoredDesign(m_design) == made) << "redone";

    // A second part from the same item: no second button.
    AnswerPrimitiveDialog({});
    // No values to type, so the dialog is confirmed as it opens. The part gets the next free
    // number, and the bar still holds one command.
    ASSERT_TRUE(m_doc->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(HubOf(m_design).FindPartByName(L"NamedBox2"));
    EXPECT_EQ(bar->commands, std::vector<int>{int(command)});

    // The same part by the script, on the design made anew.
    if (m_object)
        m_object->Release();
    // Released before its design is closed, and set to null so that TearDown does not release it
    // twice if Open fails before making a new one.
    m_object = nullptr;
    ASSERT_TRUE(Project().CloseDesign(m_design));
    Open();
    SetLengthVariables(m_design);
    std::vector<VARIANT> variants;
    for (const ScriptArgInfo& a : arguments)
        variants.push_back(ScriptArgToVariant(a));
    // The recorded arguments go through the scripting object, so that menu and script are shown to
    // end in the same command: equal stored text and equal line.
    scripttest::CallResult r = scripttest::Call(m_object, L"CreateUserDefinedPart", std::move(variants));
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    EXPECT_TRUE(StoredDesign(m_design) == made) << "the script stores the same design";
    EXPECT_EQ(m_design->GetExecutor().GetScriptLines().back(), line) << "and records the same line";
}

TEST_F(MenusTest, CancelOrARefusedValueMakesNoPlugInPart)
{
    Install("Boxes/NamedBox", false);
    Open();
    const int command = Factory().AssignUDPCommandId(2, L"Boxes/NamedBox");
    const std::string empty = StoredDesign(m_design);
    const size_t steps = m_design->GetExecutor().GetUndoCount();
    // Nobody answers the dialog: it is cancelled.
    ASSERT_TRUE(m_doc->OnCmdMsg(UINT(command), CN_COMMAND, nullptr, nullptr));
    // The dialog was shown and nobody had queued an answer. OnCmdMsg still returned true: it tells
    // that the command was handled, not that a part was made.
    EXPECT_EQ(m_answers.GetDialogsShown().size(), 1u);
    // The plug-in refuses a negative width; the command is refused.
    AnswerPrimitiveDialog({{L"Width", L"-1mm"}});
    ASSERT_TRUE(m_doc->OnCmdMsg(UINT(command), CN_COMMAND, nullptr, nullptr));
    // Checked once after both tries: neither the cancelled dialog nor the refused width may leave
    // an undo step, a change or a button.
    EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), steps);
    EXPECT_TRUE(StoredDesign(m_design) == empty);
    EXPECT_FALSE(Desktop().GetToolbars().FindUserDefinedPrimitiveToolbar(L"3D Modeler")) << "no button for no part";
}

TEST_F(MenusTest, AnUnknownIdOfTheRangeDoesNothingAndSaysSo)
{
    Open();
    const std::string empty = StoredDesign(m_design);
    // A difference is compared, as the catalog may hold such messages from earlier. No plug-in is
    // installed here, so 47245, the last id of the range, names no primitive.
    const int before = MessageCount(kGeometryMessageCatalog, kMsgUserDefinedPrimitiveText);
    ASSERT_TRUE(m_doc->OnCmdMsg(47245, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(MessageCount(kGeometryMessageCatalog, kMsgUserDefinedPrimitiveText), before + 1);
    EXPECT_TRUE(m_answers.GetDialogsShown().empty());
    EXPECT_TRUE(StoredDesign(m_design) == empty);
    EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), 0u);
}

TEST_F(MenusTest, ThePrimitiveDialogShowsThePlugInAndKeepsTheRecordWithoutEdits)
{
    Install("Boxes/NamedBox", false);
    Open();
    CUserDefinedPartData data(&HubOf(m_design));
    ASSERT_TRUE(data.SetDll(2, L"Boxes/NamedBox"));
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> before;
    data.Record().GetParameters(before);
    std::vector<std::wstring> rows, tabs, info;
    bool locationEnabled = true, scrolledToEnd = false;
    // Runs inside DoModal below. What it sees goes into the locals captured by reference and is
    // compared after the dialog has closed, when the controls are gone.
    m_answers.QueueDialogAnswer([&](Window& dialog) {
        EXPECT_EQ(dialog.GetText(), L"User Defined Primitive Operation");
        rows = RowNames(dialog);
        if (Window* location = RowField(dialog, L"DLL Location"))
            locationEnabled = location->IsEnabled();
        Window* strip = Below(dialog, [](const Window& w) { return w.GetControlID() == AFX_IDC_TAB_CONTROL; });
        ASSERT_TRUE(strip);
        tabs = strip->GetItems();
        // The info page is made when the user brings it to the front.
        winsys::EventQueue::Dispatch(winsys::Event::Select(strip, 1));
        for (int id : {IDC_UDP_INFO_NAME, IDC_UDP_INFO_COMPANY, IDC_UDP_INFO_VERSION, IDC_UDP_INFO_DATE, IDC_UDP_INFO_PURPOSE})
            if (Window* field = Below(dialog, [id](const Window& w) { return w.GetControlID() == id; }))
                info.push_back(field->GetText());
        // A selection that starts at the text's length means the caret was put at its end.
        if (Window* purpose = Below(dialog, [](const Window& w) { return w.GetControlID() == IDC_UDP_INFO_PURPOSE; }))
            scrolledToEnd = purpose->GetTextSelectionStart() == int(purpose->GetText().size());
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDOK));
    });
    // The module state decides where MFC looks for the dialog's resources, so it is set before the
    // dialog is made and stays until the test ends.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CUserDefinedPrimitivePropertyDlg dialog(&EditorOf(m_design), &data);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"Parameters", L"Info"}));
    for (const wchar_t* row : {L"Command", L"DLL Name", L"DLL Location", L"DLL Version", L"Width", L"Depth", L"Height"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << AString(row).ToUtf8();
    EXPECT_FALSE(locationEnabled) << "a read-only row";
    EXPECT_EQ(info, (std::vector<std::wstring>{L"NamedBox", L"Solidra tests", L"1.0", L"2024", L"A box with named faces"}));
    EXPECT_TRUE(scrolledToEnd);
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> after;
    data.Record().GetParameters(after);
    ASSERT_EQ(after.size(), before.size());
    // OK without an edit must not rewrite a value, so the texts are compared one by one, in the
    // order of the record.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].second.GetValueText(), before[i].second.GetValueText()) << AString(after[i].first).ToUtf8();

    // A text that does not read keeps the dialog open; Cancel then writes nothing.
    m_answers.QueueDialogAnswer([](Window& dialog) {
        // "3*(" is an unfinished expression, so OK is turned down and the dialog stays. The Cancel
        // posted behind it closes the dialog; without it DoModal would wait for more input.
        TypeInto(dialog, L"Width", L"3*(");
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDOK));
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDCANCEL));
    });
    CUserDefinedPrimitivePropertyDlg refused(&EditorOf(m_design), &data);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);
    EXPECT_FALSE(m_answers.GetMessageBoxesShown().empty()) << "the user is told";
    data.Record().GetParameters(after);
    EXPECT_EQ(after[0].second.GetValueText(), before[0].second.GetValueText());

    // A plug-in that is not installed, with a new width: the server refuses
    // it, the dialog stays open and the record is as it was.
    AString dllBefore, libraryBefore;
    data.Record().GetLibrary(dllBefore, libraryBefore);
    // Counted before, because the unreadable text above has already brought up a message box; the
    // refusal has to add one.
    const size_t boxes = m_answers.GetMessageBoxesShown().size();
    m_answers.QueueDialogAnswer([](Window& dialog) {
        // The width is valid by itself. It is typed along with the wrong name to show that a
        // refused plug-in takes the other edits down with it.
        TypeInto(dialog, L"Width", L"7mm");
        TypeInto(dialog, L"DLL Name", L"Boxes/NoSuchBox");
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDOK));
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDCANCEL));
    });
    CUserDefinedPrimitivePropertyDlg missing(&EditorOf(m_design), &data);
    EXPECT_EQ(missing.DoModal(), IDCANCEL);
    ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), boxes + 1);
    EXPECT_EQ(m_answers.GetMessageBoxesShown().back().text, CUserDefinedPrimitivePropertyDlg::kNotTaken);
    AString dllAfter, libraryAfter;
    data.Record().GetLibrary(dllAfter, libraryAfter);
    EXPECT_EQ(dllAfter, dllBefore);
    data.Record().GetParameters(after);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].second.GetValueText(), before[i].second.GetValueText()) << AString(after[i].first).ToUtf8();
}

// The dialog cannot be made smaller than it opens; the sheet grows with it
// and the buttons stay under the sheet.
TEST_F(MenusTest, ThePrimitiveDialogsSheetAndButtonsFollowItsSize)
{
    Install("Boxes/NamedBox", false);
    Open();
    CUserDefinedPartData data(&HubOf(m_design));
    ASSERT_TRUE(data.SetDll(2, L"Boxes/NamedBox"));
    winsys::Rect opened, shrunk, grown, sheetOpened, sheetGrown, okOpened, okGrown;
    m_answers.QueueDialogAnswer([&](Window& dialog) {
        Window* strip = Below(dialog, [](const Window& w) { return w.GetControlID() == AFX_IDC_TAB_CONTROL; });
        ASSERT_TRUE(strip);
        Window* sheet = strip->GetParent();
        opened = dialog.GetRect();
        sheetOpened = sheet->GetRect();
        okOpened = dialog.FindChild(IDOK)->GetRect();
        // 100 by 80 is below the size the dialog opened with, so it goes back to that size. The
        // second rectangle is taken from opened again, which makes the growth 120 by 60.
        dialog.SetRect({opened.left, opened.top, opened.left + 100, opened.top + 80});
        shrunk = dialog.GetRect();
        dialog.SetRect({opened.left, opened.top, opened.right + 120, opened.bottom + 60});
        grown = dialog.GetRect();
        sheetGrown = sheet->GetRect();
        okGrown = dialog.FindChild(IDOK)->GetRect();
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDCANCEL));
    });
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CUserDefinedPrimitivePropertyDlg dialog(&EditorOf(m_design), &data);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shrunk.Width(), opened.Width());
    EXPECT_EQ(shrunk.Height(), opened.Height());
    EXPECT_EQ(grown.Width(), opened.Width() + 120);
    EXPECT_EQ(sheetOpened.Width(), opened.Width()) << "the sheet takes the dialog's width";
    EXPECT_LT(sheetOpened.bottom, okOpened.top) << "the buttons are under the sheet";
    EXPECT_EQ(sheetGrown.Width(), sheetOpened.Width() + 120);
    EXPECT_EQ(sheetGrown.Height(), sheetOpened.Height() + 60);
    EXPECT_EQ(okGrown.top, okOpened.top + 60);
    // Half of the 120 added to the width: the buttons stay in the middle.
    EXPECT_EQ(okGrown.left, okOpened.left + 60) << "centred";
}

// A plug-in with a file name and a choice among its parameters, made from
// the menu: the file name is a button that opens the file dialog, the
// choice a drop-down list; both reach the part's record.
TEST_F(MenusTest, ThePrimitiveDialogsFileNameAndChoiceRowsReachThePart)
{
    Install("Boxes/ProfileBox", false, NAMED_BOX_PROFILE_PLUGIN);
    Open();
    const std::wstring profile = (m_folder / "shapes/rib.prf").wstring();
    std::wstring buttonBefore, buttonAfter;
    int finishes = 0;
    m_answers.QueueDialogAnswer([&](Window& dialog) {
        Window* button = RowField(dialog, L"Profile");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->GetKind(), winsys::ControlKind::kButton);
        buttonBefore = button->GetText();
        // A chooser the user cancels changes nothing; the next one is taken.
        winsys::EventQueue::Dispatch(winsys::Event::Click(button));
        // Queued after the first click: the file dialog of that click finds no answer and is
        // cancelled, and the second one gets the path.
        m_answers.QueueFileAnswer(profile);
        winsys::EventQueue::Dispatch(winsys::Event::Click(button));
        buttonAfter = button->GetText();
        Window* finish = RowField(dialog, L"Finish");
        ASSERT_TRUE(finish);
        EXPECT_EQ(finish->GetKind(), winsys::ControlKind::kComboBox);
        finishes = int(finish->GetItems().size());
        winsys::EventQueue::Dispatch(winsys::Event::Select(finish, finish->FindItem(L"gloss")));
        TypeInto(dialog, L"Height", L"4mm");
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDOK));
    });
    CMenu draw;
    MenuOf(4, draw);
    const winsys::Menu* boxes = PopupTitled(*draw.m_hMenu, L"Boxes");
    ASSERT_TRUE(boxes && boxes->GetItemCount() == 1);
    ASSERT_TRUE(m_doc->OnCmdMsg(UINT(boxes->GetItem(0).id), CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(buttonBefore, L"Select File...");
    EXPECT_EQ(buttonAfter, profile);
    EXPECT_EQ(finishes, 2);
    IHistoryPart* part = HubOf(m_design).FindPartByName(L"NamedBox1");
    ASSERT_TRUE(part) << "the part is made";
    ASSERT_FALSE(part->GetOperationList().empty());
    // The first operation of the part is the one that made it, and its parameters are what the
    // record holds.
    auto* udp = dynamic_cast<IUserDefinedPrimitiveOperation*>(part->GetOperationList().front());
    ASSERT_TRUE(udp && udp->GetParameters());
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> values;
    udp->GetParameters()->GetParameters(values);
    std::map<std::wstring, std::wstring> byName;
    // Text values are read bare, the others as written with their unit, such as 4mm; a map makes
    // the checks independent of the order.
    for (const auto& [name, value] : values)
        byName[name] = value.IsString() ? value.StringValue() : value.GetValueText();
    EXPECT_EQ(byName[L"Profile"], profile);
    // Two items were in the list, gloss and matt; the record has three words because the chosen
    // one is put in front of them.
    EXPECT_EQ(byName[L"Finish"], L"gloss,matt,gloss") << "the chosen one first, then the choices";
    EXPECT_EQ(byName[L"Height"], L"4mm");
}

TEST_F(MenusTest, APickedMessageSelectsThePartsItNames)
{
    Open();
    // The fourth character is the digit, and its character code times 3 is the position: 49 * 3 =
    // 147 for Box1, then 150 and 153. The boxes are 1 wide, so they stay apart.
    for (const wchar_t* name : {L"Box1", L"Box2", L"Box3"})
        ASSERT_TRUE(MakeBox(m_design, name, Mm(name[3] * 3.0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    const auto id = [&](const wchar_t* name) { return HubOf(m_design).FindPartByName(name)->GetID(); };
    CSolidraDataManager& data = *HubOf(m_design).GetDataManager();
    data.ClearSelection();
    TarvexMessage message(kMessageWarning, kGeometryMessageCatalog, 157);
    message.SetHasAction(true);
    message.SetMessageElementType(2);
    // Two part ids among separators and a stray letter, one id twice and 99999 that belongs to no
    // part: the numbers are picked out, and each part is selected once.
    message.SetActionParam1(AString::Format(L"%d, %d; x %d 99999", id(L"Box1"), id(L"Box3"), id(L"Box1")));
    // The result is false here and for the message that does nothing, so the selection alone shows
    // whether the action ran.
    EXPECT_FALSE(EditorOf(m_design).HandleMessageAction(message));
    std::vector<int> selected = data.m_SelectedParts;
    std::sort(selected.begin(), selected.end());
    std::vector<int> expected = {id(L"Box1"), id(L"Box3")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);

    // An action of another type changes nothing.
    data.ClearSelection();
    message.SetMessageElementType(1);
    EXPECT_FALSE(EditorOf(m_design).HandleMessageAction(message));
    EXPECT_TRUE(data.m_SelectedParts.empty());
}

namespace menustest {

// Answers the coordinate-system and entity-list choices; the other dialogs cancel.
class ChoosingDialogs : public IDocumentDialogs {
public:
    // false means cancelled; the three choices here are not part of these tests.
    bool AskUnits(AString&, bool&) override { return false; }
    bool AskSnapMode(int&) override { return false; }
    bool AskMultiSelectMode(short&) override { return false; }
    bool AskCoordinateSystem(int mode, int& csID) override
    {
        // The mode is noted before the choice is decided, so cancelled questions are in the list
        // too.
        modes.push_back(mode);
        csID = chosenCS;
        return chosenCS != 0;
    }
    bool AskEntityLists(std::vector<int>& listIDs) override
    {
        // An empty list counts as Cancel, as 0 does for the coordinate system.
        listIDs = chosenLists;
        return !chosenLists.empty();
    }
    // 0 stands for Cancel, so a test sets an id before the command and 0 again to cancel the next
    // one.
    int chosenCS = 0;
    std::vector<int> chosenLists;
    std::vector<int> modes;
};

// Records the edit modes that start.
class ModeRecordingInteraction : public CDocumentInteraction {
public:
    using CDocumentInteraction::CDocumentInteraction;
    // Reports success without starting anything, so the test can read the mode that was asked for
    // while no operation is left running.
    bool StartSelectionOperation(int mode) override
    {
        modes.push_back(mode);
        return true;
    }
    std::vector<int> modes;
};

} // namespace menustest

TEST_F(MenusTest, EditCSAndSetWorkingCSAskForASystemFirst)
{
    Open();
    ChoosingDialogs dialogs;
    // dialogs is a local object and the document keeps a pointer to it, which is why it is set
    // back to null at the end of the test.
    m_doc->SetDialogs(&dialogs);
    auto recording = std::make_unique<ModeRecordingInteraction>([this] { return &HubOf(m_design); });
    // Taken before the move: the document owns the object from the next line on, and the reference
    // stays good while it is installed.
    ModeRecordingInteraction& interaction = *recording;
    m_doc->SetInteraction(std::move(recording));
    CSolidraManager& hub = HubOf(m_design);
    const int global = hub.GetWorkingCS();
    EXPECT_FALSE(Update(47030).m_enabled) << "the global system alone is not edited";

    // Outer on the global system; Inner made while Outer was the working one.
    ICoordinateSystem* outer = MakeRelativeCS(m_design, CPos3D(1, 0, 0), CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(outer);
    const int outerID = outer->GetID();
    // Outer has to be the working system while Inner is made, as that makes Outer the reference of
    // Inner. Afterwards the global system is set again, so that the switch back to Outer made by
    // the edit command can be seen.
    ASSERT_TRUE(hub.SetWorkingCS(outerID, false, false));
    ICoordinateSystem* inner = MakeRelativeCS(m_design, CPos3D(0, 2, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    ASSERT_TRUE(inner);
    const int innerID = inner->GetID();
    ASSERT_TRUE(hub.SetWorkingCS(global, false, false));
    EXPECT_TRUE(Update(47030).m_enabled);

    // Edit: the system's own reference becomes the working one and the relative edit mode starts for it.
    dialogs.chosenCS = innerID;
    const size_t steps = m_design->GetExecutor().GetUndoCount();
    ASSERT_TRUE(m_doc->OnCmdMsg(47030, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(dialogs.modes, std::vector<int>{0});
    EXPECT_EQ(hub.GetWorkingCS(), outerID);
    EXPECT_EQ(interaction.modes, std::vector<int>{25});
    EXPECT_EQ(hub.GetGUIManager()->GetCoordinateSystemToEdit(), innerID);
    EXPECT_EQ(m_design->GetExecutor().GetUndoCount(), steps) << "set directly, not as a command";
    const size_t lines = m_design->GetExecutor().GetScriptLines().size();

    // Cancel changes nothing.
    dialogs.chosenCS = 0;
    ASSERT_TRUE(m_doc->OnCmdMsg(47035, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(hub.GetWorkingCS(), outerID);
    EXPECT_EQ(m_design->GetExecutor().GetScriptLines().size(), lines) << "nothing recorded";
    // Set Working CS: a recorded "SetWCS" command.
    dialogs.chosenCS = innerID;
    ASSERT_TRUE(m_doc->OnCmdMsg(47035, CN_COMMAND, nullptr, nullptr));
    // 0 is asked by the edit command, 1 by the working-system command, once cancelled and once
    // answered.
    EXPECT_EQ(dialogs.modes, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(hub.GetWorkingCS(), innerID);
    EXPECT_EQ(m_design->GetExecutor().GetScriptLines().back().find(L"oEditor.SetWCS("), 0u) << "as a command";
    m_doc->SetDialogs(nullptr);
}

TEST_F(MenusTest, ReassignGivesTheChosenListTheSelectedParts)
{
    Open();
    ChoosingDialogs dialogs;
    m_doc->SetDialogs(&dialogs);
    for (const wchar_t* name : {L"Box1", L"Box2"})
        ASSERT_TRUE(MakeBox(m_design, name, Mm(name[3] == '1' ? 0 : 5), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraManager& hub = HubOf(m_design);
    CSolidraDataManager& data = *hub.GetDataManager();
    // Replaces the selection instead of adding to it, so the command sees this one part.
    const auto select = [&](const wchar_t* name) {
        CEntityIDList list;
        list.AddBody(hub.FindPartByName(name)->GetID());
        data.ClearSelection();
        data.SelectEntities(list, true, true, true, false);
    };
    select(L"Box1");
    // A copy of the known ids from before: the list command gives no id back, so the new list is
    // found as the one not in this set.
    const std::set<int> known = data.GetKnownEntityLists();
    ASSERT_TRUE(m_doc->OnCmdMsg(47042, CN_COMMAND, nullptr, nullptr)); // an object list of Box1
    ASSERT_EQ(data.GetKnownEntityLists().size(), known.size() + 1);
    int listID = 0;
    for (int id : data.GetKnownEntityLists())
        if (!known.count(id))
            listID = id;
    IGeomOperationsManager* operations = hub.GetGeometryManager()->GetGeomOperationsManager();
    // Reads the list by its id at each call, so the same lambda shows it as made, after the edit
    // and after the undo.
    const auto members = [&] { return operations->GetEntityList(listID)->GetParameters()->GetEntityIDs(); };
    const std::vector<int> made = members();
    EXPECT_EQ(made, std::vector<int>{hub.FindPartByName(L"Box1")->GetID()});

    select(L"Box2");
    EXPECT_TRUE(Update(47070).m_enabled);
    dialogs.chosenLists = {listID};
    const size_t steps = m_design->GetExecutor().GetUndoCount();
    ASSERT_TRUE(m_doc->OnCmdMsg(47070, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(m_design->GetExecutor().GetUndoCount(), steps + 1);
    EXPECT_EQ(m_design->GetExecutor().GetScriptLines().back().find(L"oEditor.EditEntityList("), 0u);
    EXPECT_EQ(members(), std::vector<int>{hub.FindPartByName(L"Box2")->GetID()});
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_EQ(members(), made);
    m_doc->SetDialogs(nullptr);
}

TEST_F(MenusTest, PolylinePointDeletionsFollowTheSelectedSegment)
{
    Open();
    ASSERT_TRUE(MakeShape(m_design, L"Trace", [](CGeometryManager& m, int u) {
        CPolylineParameters p(&m, u);
        CPolylineParameters::CreateFromPoints(p, u, {CPos3D(0, 0, 0), CPos3D(4, 0, 0), CPos3D(4, 3, 0)},
                                              {{0, 0}, {0, 1}});
        return m.GetGeomOperationsManager()->CreatePolyline(p);
    }));
    CSolidraManager& hub = HubOf(m_design);
    CSolidraDataManager& data = *hub.GetDataManager();
    // A selected segment is a pair of the polyline operation's id and an index in it, so the
    // operation is needed here and not the part.
    const int polyline = hub.FindPartByName(L"Trace")->GetOperationList().front()->GetID();
    struct Row {
        std::vector<unsigned> segments;
        bool start, end;
    };
    // The wire has two segments: with 0 selected the start point can be deleted, with 1 the end
    // point, with both either one, and with none neither.
    const Row rows[] = {{{}, false, false}, {{0}, true, false}, {{1}, false, true}, {{0, 1}, true, true}};
    for (const Row& row : rows) {
        data.m_SelectedSegments.clear();
        for (unsigned segment : row.segments)
            data.m_SelectedSegments.push_back({polyline, segment});
        EXPECT_EQ(Update(47016).m_enabled, row.start) << row.segments.size();
        EXPECT_EQ(Update(47015).m_enabled, row.end) << row.segments.size();
    }
    // The loop left both segments selected; the deletion at the start is run with the first alone.
    data.m_SelectedSegments = {{polyline, 0}};
    const size_t steps = m_design->GetExecutor().GetUndoCount();
    ASSERT_TRUE(m_doc->OnCmdMsg(47016, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(m_design->GetExecutor().GetUndoCount(), steps + 1);
    EXPECT_EQ(m_design->GetExecutor().GetScriptLines().back().find(L"oEditor.DeletePolylinePoint("), 0u);
}

TEST_F(MenusTest, FilletTakesAnEdgeOrAVertexOfASheetButNotOfASolid)
{
    Open();
    ASSERT_TRUE(MakeBox(m_design, L"Box1", Mm(0), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    ASSERT_TRUE(MakeShape(m_design, L"Plate", [](CGeometryManager& m, int u) {
        CRectangleParameters p(&m, u);
        p.SetValues(Mm(0), Mm(10), Mm(0), Mm(3), Mm(2), 2);
        return m.GetGeomOperationsManager()->CreateRectangle(p);
    }));
    CSolidraManager& hub = HubOf(m_design);
    CSolidraDataManager& data = *hub.GetDataManager();
    const auto first = [&](const wchar_t* part, bool vertex) {
        IBody* body = hub.GetBody(nullptr, hub.FindPartByName(part)->GetID());
        std::vector<VertexHandle> vertices;
        std::vector<EdgeHandle> edges;
        body->GetVertexHandles(vertices);
        body->GetEdgeHandles(edges);
        return vertex ? int(vertices.at(0)->GetID()) : int(edges.at(0)->GetID());
    };
    struct Row {
        const wchar_t* part;
        bool vertex;
        bool enabled;
    };
    // The sheet's vertex is taken and the solid's is not; the solid's edge shows that the refusal
    // is for its vertex and not for the solid as such.
    for (const Row& row : {Row{L"Plate", true, true}, Row{L"Box1", true, false}, Row{L"Box1", false, true}}) {
        CEntityIDList list;
        row.vertex ? list.AddVertex(first(row.part, true)) : list.AddEdge(first(row.part, false));
        data.ClearSelection();
        data.SelectEntities(list, true, true, true, false);
        // The two commands share the rule, so they are expected to agree in each row.
        for (UINT command : {47375u, 47377u})
            EXPECT_EQ(Update(command).m_enabled, row.enabled) << AString(row.part).ToUtf8() << " " << command;
    }
}

TEST_F(MenusTest, TheMaterialComboListsTheProjectsMaterialsAndChoosesTheDefault)
{
    Open();
    CMaterialDatabase& materials = Project().GetMaterials();
    const std::vector<AString> before = materials.GetMaterialNames(); // copper among them
    materials.AddMaterial(L"teflon", true);
    winsys::Window* combo = Desktop().GetToolbars().GetComboBox(47010);
    ASSERT_TRUE(combo);
    m_doc->SetDefaultMaterial(L"teflon");
    // Built from the names taken before teflon was added: the combo has them in the same order,
    // the new material after them and "Select..." last.
    std::vector<std::wstring> expected(before.begin(), before.end());
    for (const wchar_t* entry : {L"teflon", L"Select..."})
        expected.push_back(entry);
    EXPECT_EQ(combo->GetItems(), expected);
    // An index of -1 would mean no selection, so it is ruled out before it is used as one.
    ASSERT_GE(combo->GetSelection(), 0);
    EXPECT_EQ(combo->GetItems()[size_t(combo->GetSelection())], L"teflon");

    // Setting the selection does not run the command by itself; the second step sends it as the
    // toolbar would after the user's pick.
    const auto choose = [&](const wchar_t* entry) {
        combo->SetSelection(combo->FindItem(entry));
        ASSERT_TRUE(m_doc->OnCmdMsg(47010, CN_COMMAND, nullptr, nullptr));
    };
    const auto shown = [&] { return combo->GetItems()[size_t(combo->GetSelection())]; };
    choose(L"copper");
    EXPECT_EQ(m_doc->GetDefaultMaterial(), L"copper");
    // "Select..." cancelled: the default stays, and shows again.
    std::vector<AString> starts;
    AString answer;
    // The chooser works on starts and answer by reference, both local here, so it has to be
    // removed before the test ends.
    materials.SetChooser([&](const AString& start, AString& chosen) {
        starts.push_back(start);
        chosen = answer;
        return !answer.empty();
    });
    choose(L"Select...");
    EXPECT_EQ(m_doc->GetDefaultMaterial(), L"copper");
    EXPECT_EQ(shown(), L"copper");
    // A material chosen there becomes the default.
    answer = L"teflon";
    choose(L"Select...");
    // Two choices, both started at copper: the cancelled one had not moved the default.
    EXPECT_EQ(starts, (std::vector<AString>{L"copper", L"copper"}));
    EXPECT_EQ(m_doc->GetDefaultMaterial(), L"teflon");
    EXPECT_EQ(shown(), L"teflon");
    // One the project does not hold is not taken.
    answer = L"unobtainium";
    choose(L"Select...");
    EXPECT_EQ(m_doc->GetDefaultMaterial(), L"teflon");
    materials.SetChooser(nullptr);
}

TEST_F(MenusTest, ThePlaneAndMovementCombosFollowTheGridPlaneCommands)
{
    Open();
    winsys::Window* movement = Desktop().GetToolbars().GetComboBox(47012);
    winsys::Window* plane = Desktop().GetToolbars().GetComboBox(47013);
    ASSERT_TRUE(movement && plane);
    m_doc->RefreshToolbarCombos();
    EXPECT_EQ(plane->GetItems(), (std::vector<std::wstring>{L"XY", L"YZ", L"ZX"}));
    EXPECT_EQ(plane->GetSelection(), 0);
    ASSERT_EQ(movement->GetItems().size(), 6u);
    EXPECT_EQ(movement->GetSelection(), 0) << "3D";
    ASSERT_TRUE(m_doc->OnCmdMsg(47078, CN_COMMAND, nullptr, nullptr)); // the YZ grid plane
    // The command came from outside the combo, which has to follow: YZ is entry 1.
    EXPECT_EQ(plane->GetSelection(), 1);
    EXPECT_EQ(movement->GetItems().size(), 6u) << "filled again, not added to";
    EXPECT_EQ(Update(47078).m_check, 1);
    // Choosing ZX in the combo runs the XZ command.
    plane->SetSelection(2);
    ASSERT_TRUE(m_doc->OnCmdMsg(47013, CN_COMMAND, nullptr, nullptr));
    // Entry 2 is ZX, grid plane 2, and its command 47077 becomes the marked one.
    EXPECT_EQ(HubOf(m_design).GetGUIManager()->GetGridPlane(), 2);
    EXPECT_EQ(Update(47077).m_check, 1);
    m_doc->RefreshToolbarCombos();
    EXPECT_EQ(plane->GetSelection(), 2);
}

// A design that offers a view context gets its item in the View menu and in
// the view's context menu; the item has the design edit the view's context,
// and the view repaints when the context changed.
TEST_F(MenusTest, ADesignsViewContextHasItsItemAndTheViewRunsIt)
{
    Open();
    CMenu plain;
    MenuOf(2, plain);
    EXPECT_FALSE(Item(plain, 47367)) << "a design without a view context";

    m_design->SetViewContext(L"Set &Solution Context", false);
    CMenu view;
    MenuOf(2, view);
    ASSERT_TRUE(view.m_hMenu && view.m_hMenu->GetItemCount() > 0);
    const winsys::Menu& first = *view.m_hMenu->GetSubMenu(0);
    const size_t n = first.GetItemCount();
    ASSERT_GE(n, 2u);
    // The item is appended to the first pop-up behind a separator of its own, so the last two
    // entries are looked at; the size check above covers both.
    EXPECT_TRUE(first.GetItem(n - 2).flags & MF_SEPARATOR);
    EXPECT_EQ(first.GetItem(n - 1).id, 47367);
    EXPECT_EQ(first.GetItem(n - 1).text, L"Set &Solution Context");

    auto* frame = dynamic_cast<CSolidraChildFrame*>(
        EditorOf(m_design).OpenWindow(m_design->GetDesignInstances().front(), false));
    ASSERT_TRUE(frame && frame->Get3DView());
    CSolidraView& view3D = *frame->Get3DView();
    EXPECT_TRUE(HandledBy(view3D).count(47367));
    winsys::Event click;
    click.target = view3D.GetSafeHwnd();
    click.x = click.y = 10;
    click.key = 2;
    // The view has its context menu after a press and a release with this key; the same event is
    // sent twice with its kind changed.
    for (winsys::EventKind kind : {winsys::EventKind::kButtonDown, winsys::EventKind::kButtonUp}) {
        click.kind = kind;
        winsys::EventQueue::Dispatch(click);
    }
    ASSERT_TRUE(view3D.GetLastContextMenu());
    const winsys::Menu* viewPopup = PopupTitled(*view3D.GetLastContextMenu(), L"&View");
    ASSERT_TRUE(viewPopup);
    ASSERT_GE(viewPopup->GetItemCount(), 1u);
    EXPECT_EQ(viewPopup->GetItem(viewPopup->GetItemCount() - 1).id, 47367);

    // An edit that changes nothing leaves the picture; one that changes it repaints.
    for (bool changes : {false, true}) {
        m_design->SetViewContext(L"Set &Solution Context", changes);
        const int edits = m_design->GetViewContextEdits();
        const int repaints = view3D.GetSafeHwnd()->GetInvalidateCount();
        EXPECT_TRUE(winsys::EventQueue::Dispatch(winsys::Event::Command(view3D.GetSafeHwnd(), 47367)));
        EXPECT_EQ(m_design->GetViewContextEdits(), edits + 1);
        // The counts are compared as a truth value: an edit without a change must give no repaint,
        // one with a change at least one, while the edit is counted in both rounds.
        EXPECT_EQ(view3D.GetSafeHwnd()->GetInvalidateCount() > repaints, changes);
    }
}

// The host's property dialog, as the desktop window gives it: the user cancels.
class CancelledPropertyDialog : public IDocumentPropertyWindow {
public:
    void BeginUpdate(IPropOwner*) override {}
    bool IsOwner(IPropOwner* owner) const override { return m_owner == owner; }
    // Owner and tabs are kept, so IsOwner and HasTab answer by what the document set; Run returns
    // false at once, which is the Cancel.
    void SetOwner(IPropOwner* owner) override { m_owner = owner; }
    bool HasTab(int type) const override { return std::count(m_tabs.begin(), m_tabs.end(), type) > 0; }
    void AddTab(const DocumentPropertyTab& tab) override { m_tabs.push_back(tab.type); }
    IPropEditor* GetEditor() override { return nullptr; }
    void RefreshOwnerTabs() override {}
    bool Run(int, int) override { return false; }

private:
    IPropOwner* m_owner = nullptr;
    std::vector<int> m_tabs;
};

// Every command of the design window's menus, of the module's toolbars and
// of the document's command map, under a few selections (nothing, a part, a face, two parts): it either is
// disabled by its enable rule or runs; none answers "not available"
// (message 24552 without a command having been tried). Dialogs and
// questions are cancelled, operations ended and commands undone after each,
// so every command starts from the same model. A command the kernel
// refuses (an intersection of two boxes apart) is a run, reported as the
// design's refusal.
TEST_F(MenusTest, EveryMenuAndToolbarCommandRunsOrIsDisabled)
{
    CMenu edit, view, draw, modeler;
    OpenWithMenus(edit, view, draw, modeler);
    ASSERT_FALSE(HasFatalFailure());
    EditorOf(m_design).OpenWindow(m_design->GetDesignInstances().front(), true);
    CSolidraView* solidraView = nullptr;
    for (CView* v : m_doc->GetViews())
        if (auto* found = dynamic_cast<CSolidraView*>(v))
            solidraView = found;
    ASSERT_TRUE(solidraView);
    CancelledPropertyDialog properties;
    // A local object again: it is taken out of the document in the last line, before it goes out
    // of scope.
    m_doc->SetPropertyWindows(nullptr, &properties);
    auto* interaction = dynamic_cast<CDocumentInteraction*>(m_doc->GetInteraction());
    ASSERT_TRUE(interaction);
    // A set, so a command that is in a menu and on a toolbar runs once for each selection.
    std::set<int> ids;
    for (const CMenu* menu : {&edit, &view, &draw, &modeler})
        for (int id : CommandsOf(*menu))
            ids.insert(id);
    // A toolbar may hold entries with ids of 0 or less, which are no commands and are left out.
    for (const CToolbarService::Toolbar& toolbar : Desktop().GetToolbars().GetToolbars())
        for (const ToolBarIDs& button : toolbar.buttons)
            if (button.commandID > 0)
                ids.insert(button.commandID);
    // And the commands of the document's map that no menu or toolbar holds (keys, combos).
    for (UINT id : CSolidraDoc::GetMappedCommands())
        ids.insert(int(id));
    ASSERT_GT(ids.size(), 100u);

    ASSERT_TRUE(MakeBox(m_design, L"Box1", Mm(0), Mm(0), Mm(0), Mm(1), Mm(2), Mm(3)));
    // Box1 ends at x = 1 and Box2 starts at x = 5, so commands that need an overlap are refused by
    // the kernel.
    ASSERT_TRUE(MakeBox(m_design, L"Box2", Mm(5), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    CSolidraManager& hub = HubOf(m_design);
    CSolidraDataManager& data = *hub.GetDataManager();
    const auto select = [&](int column) {
        data.ClearSelection();
        CEntityIDList list;
        if (column == 1 || column == 3)
            list.AddBody(hub.FindPartByName(L"Box1")->GetID());
        if (column == 3)
            list.AddBody(hub.FindPartByName(L"Box2")->GetID());
        if (column == 2) {
            std::vector<FaceHandle> faces;
            hub.GetBody(nullptr, hub.FindPartByName(L"Box1")->GetID())->GetFaceHandles(faces);
            list.AddFace(int(faces.at(0)->GetID()));
        }
        data.SelectEntities(list, true, true, true, false);
    };
    CCommandExecutor& executor = m_design->GetExecutor();
    const char* const names[] = {"nothing", "a part", "a face", "two parts"};
    // Gathered over the whole run and reported at the end, so one failure does not hide the
    // others.
    std::set<std::pair<int, int>> notAvailable;
    for (int column = 0; column < 4; ++column)
        for (int id : ids) {
            // Made anew before each command, as the command before may have changed the selection.
            select(column);
            CCmdUI ui{UINT(id)};
            // Sent to the view, which passes it on to the document. Just an answered request with
            // the item disabled skips the command; one without an enable rule is run.
            if (solidraView->OnCmdMsg(UINT(id), CN_UPDATE_COMMAND_UI, &ui, nullptr) && !ui.m_enabled)
                continue;
            const int before = interaction->GetNotAvailableCount();
            const size_t steps = executor.GetUndoCount();
            solidraView->OnCmdMsg(UINT(id), CN_COMMAND, nullptr, nullptr);
            // Lets what the command posted be handled first, so that a late message still counts
            // for this command.
            Desktop().Pump();
            if (interaction->GetNotAvailableCount() != before)
                notAvailable.insert({id, column});
            // An operation still open is ended before the undo, as ending it may add a step that
            // the loop below then takes back.
            if (m_doc->GetInteraction()->IsInGUIOperation(false))
                m_doc->EndGUIOperation(true, true);
            // Stops when the count is back or when Undo fails; without the second test a step that
            // cannot be undone would keep the loop going for ever.
            while (executor.GetUndoCount() > steps && m_design->Undo()) {
            }
        }
    for (const auto& [id, column] : notAvailable)
        ADD_FAILURE() << "command " << id << " with " << names[column] << " selected: not available";
    m_doc->SetPropertyWindows(nullptr, nullptr);
}
