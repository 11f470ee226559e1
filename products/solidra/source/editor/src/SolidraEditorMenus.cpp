// The design editor's menus, its plug-in primitive sub-menu and the
// actions of picked messages.
#include <cwctype>

#include "geometrycore/GeometryManager.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/IUserDefinedPrimitiveDLLManager.h"
#include "halvane/Message.h"
#include "mfc/Menu.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/ISolidraFactory.h"
#include "solidra/MenuItems.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraViews.h"

namespace {
constexpr UINT kEditorEditMenu = 25184, kEditorViewMenu = 25205, kEditorClipPlaneMenu = 25329, kEditorImportMenu = 19288;
constexpr int kMessageActionSelect = 2;

// The library kind of a library node's name, or -1.
int LibraryKindOf(const AString& name)
{
    // The position in this array is the kind that BuildUDPMenu stores and hands to the command
    // factory, so reordering the names changes the ids that get requested. "userlib" in any letter
    // case gives 1.
    const wchar_t* const names[] = {L"syslib", L"userlib", L"PersonalLib"};
    for (int kind = 0; kind < 3; ++kind)
        if (name.EqualsNoCase(names[kind]))
            return kind;
    return -1;
}

bool IsDecimalNumber(const std::wstring& token)
{
    // At most nine digits are let through so that std::stoi in HandleMessageAction cannot
    // overflow: 999999999 still fits a 32-bit int, while ten digits may not and would throw. An
    // empty token, as between two separators, is no number either.
    if (token.empty() || token.size() > 9)
        return false;
    for (wchar_t c : token)
        if (!std::iswdigit(c))
            return false;
    return true;
}
} // namespace

// Rebuilds the caller's menu in place for the current UI manager. Types other than 1, 2, 4 and 5,
// a null menu or a missing UI manager return false before the menu is touched; after that check
// the old content is gone, even when loading a resource then fails.
bool CSolidraEditor::GetMenu(int type, IDesignInstance*, CMenu*& menu, std::vector<CCmdTarget*>&)
{
    IGeometryEditorUIManager* ui = m_pCurrentUIManager;
    if (!menu || !ui || (type != 1 && type != 2 && type != 4 && type != 5))
        return false;
    // Makes this module's resources the current ones for the rest of the call, so that the menu
    // ids below are looked up here and not in the calling program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    menu->DestroyMenu();
    switch (type) {
    case 1:
        if (!menu->LoadMenu(kEditorEditMenu))
            return false;
        ui->AddEditMenuItems(*menu);
        return true;
    case 2: {
        // The mode's own View items, else the view library's (the camera commands).
        CMenu viewItems;
        if (!ui->GetViewMenu(viewItems)) {
            CMenu* base = &viewItems;
            std::vector<CCmdTarget*> baseTargets;
            CEditor3D::GetMenu(type, nullptr, base, baseTargets);
        }
        if (!menu->LoadMenu(kEditorViewMenu))
            return false;
        // The order matters: the mode's items go in first, and the position after "Zoom &Out" is
        // searched only then, because each insertion shifts the items below it. If the search
        // yields -1, the position becomes 0 and the clip plane items land at the top.
        if (winsys::Menu* first = FirstSubMenu(*menu)) {
            if (winsys::Menu* own = FirstSubMenu(viewItems)) {
                int top = 0;
                InsertMenuItems(*first, top, *own);
            }
            CSolidraView::AppendViewContextItem(*first, m_pDesign);
            int position = FindMenuItem(*first, L"Zoom &Out") + 1;
            InsertMenuItemsIntoBaseMenu(*first, position, kEditorClipPlaneMenu);
        }
        return true;
    }
    case 4: {
        // The result is kept and returned last, so the primitives are merged into the draw menu
        // even when the UI manager reports false.
        const bool built = ui->GetDrawMenu(*menu);
        UpdateUDPMenu(*menu);
        return built;
    }
    case 5:
        ui->GetModelerMenu(*menu);
        AddCustomOperationMenuItem(*menu);
        if (winsys::Menu* first = FirstSubMenu(*menu)) {
            int top = 0;
            InsertMenuItemsIntoBaseMenu(*first, top, kEditorImportMenu);
        }
        return true;
    default:
        return false;
    }
}

IUserDefinedPrimitiveDLLManager* CSolidraEditor::GetUDPManager() const
{
    CGeometryManager* geometry = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    return geometry ? geometry->GetUDPDLLManager() : nullptr;
}

// Finds the primitives' sub-menu by its localized title and fills it with one built menu for each
// library root. Without a manager, a tree, a first sub-menu or that title, the draw menu keeps the
// items it has.
void CSolidraEditor::UpdateUDPMenu(CMenu& drawMenu)
{
    m_ownedMenus.clear();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    IUserDefinedPrimitiveDLLManager* manager = GetUDPManager();
    if (!manager)
        return;
    UDPTreeNode tree;
    manager->GetUDPTree(tree);
    winsys::Menu* first = FirstSubMenu(drawMenu);
    if (tree.children.empty() || !first)
        return;
    const int at = FindMenuItem(*first, std::wstring(AfxLoadString(IDS_UDP_MENU)));
    winsys::Menu* udpMenu = at >= 0 ? first->GetSubMenu(size_t(at)) : nullptr;
    if (!udpMenu)
        return;
    int position = 0;
    for (const auto& root : tree.children) {
        winsys::Menu built;
        if (!BuildUDPMenu(*root, 0, built, AString()))
            break;
        InsertMenuItems(*udpMenu, position, built);
    }
}

// Turns a tree node into menu items by recursion: a node with children becomes a popup, a leaf
// becomes a command. The library's own name is left out of the path. For "userlib" holding a
// folder "Gears" with "Spur", the leaf is reached at depth 2 with the path "Gears/", and its id is
// requested for kind 1 and "Gears/Spur".
bool CSolidraEditor::BuildUDPMenu(const UDPTreeNode& node, int depth, winsys::Menu& parent, const AString& path)
{
    if (depth == 0) {
        const int kind = LibraryKindOf(node.name);
        TAV_ASSERT_TEXT(kind >= 0, "!\"Unknown UDP Folder!\"");
        // The kind is kept in a member because the leaves further down need it, while the
        // recursion passes on only depth and path.
        if (kind >= 0)
            m_udpLibraryKind = kind;
    }
    if (!node.children.empty()) {
        const AString childPath = depth == 0 ? path : AString(path + node.name + L"/");
        auto items = std::make_unique<winsys::Menu>();
        for (const auto& child : node.children)
            BuildUDPMenu(*child, depth + 1, *items, childPath);
        parent.AppendItem(MF_POPUP, 0, node.name, std::move(items));
        return true;
    }
    if (depth == 0)
        return true; // a library without primitives adds nothing
    // Without a factory the id is -1, and the test below leaves the leaf out of the menu.
    const int id = m_pFactory ? m_pFactory->AssignUDPCommandId(m_udpLibraryKind, path + node.name) : -1;
    // A primitive past the range of command ids has no command to send.
    if (id > 0)
        parent.AppendItem(MF_STRING, id, node.name);
    return true;
}

void CSolidraEditor::RefreshUDPCommands()
{
    IUserDefinedPrimitiveDLLManager* manager = GetUDPManager();
    if (!manager)
        return;
    if (m_pFactory) {
        AString title;
        GetModelerTitle(title);
        // Commands are purged before the toolbar is rebuilt, so the rebuild starts from the purged
        // set.
        m_pFactory->PurgeUDPCommands(*manager);
        m_pFactory->RebuildUDPToolbar(*manager, title);
    }
    UDPTreeNode tree;
    // The call is made for its effect on the manager; the local tree is dropped. The menus get
    // theirs from GetUDPTree when GetMenu builds the draw menu again.
    manager->RefreshUDPTree(tree);
    if (GetActiveDesignEditorInstance() && m_menusChanged)
        m_menusChanged();
}

// Reads the ids in the action's first parameter and selects what they name. The result is false on
// every path, also after a selection was made, so a caller cannot tell from it whether anything
// was selected.
bool CSolidraEditor::HandleMessageAction(const TarvexMessage& action)
{
    if (!action.HasAction() || action.GetMessageElementType() != kMessageActionSelect || !m_pManager)
        return false;
    CEntityIDList parts, operands;
    const std::wstring& text = action.GetActionParam1();
    size_t start = 0;
    // The bound includes the text's size: after a trailing separator start equals it, substr gives
    // an empty token and the loop ends by npos. In "12; 15,abc" the tokens are "12", an empty one,
    // "15" and "abc", of which only the two numbers are looked up.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(L";, ", start);
        std::wstring token = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        while (!token.empty() && std::iswspace(token.front()))
            token.erase(token.begin());
        while (!token.empty() && std::iswspace(token.back()))
            token.pop_back();
        if (IsDecimalNumber(token)) {
            const int id = std::stoi(token);
            // The lookup with false comes first, so an id that both lookups would find counts as a
            // part and is not added twice. An id that neither finds is skipped without a message.
            if (m_pManager->GetPart(id, false))
                parts.AddBody(id);
            else if (m_pManager->GetPart(id, true))
                operands.AddBody(id);
        }
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    if (parts.GetCount() > 0)
        Select(parts, 1, true);
    if (operands.GetCount() > 0)
        if (CSolidraDoc* doc = GetSolidraDoc())
            doc->AddToSelectionFromList(operands, true);
    return false;
}
