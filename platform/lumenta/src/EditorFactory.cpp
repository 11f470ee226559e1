/*
 * Supplies the desktop with a document template, menus, editors and toolbar tables. The template
 * lives exactly as long as the factory, which builds and frees it. Menus and editors come from
 * GetMenu and CreateEditor, and the methods here adapt their results to the forms the caller
 * expects. A separate flag, shared by the whole module, records that InitLumentaDll has run.
 */
#include "lumenta/EditorFactory.h"

#include "desktop/IDesignEditor.h"
#include "lumenta/Editor.h"
#include "mfc/DocView.h"

namespace {
bool g_initialised = false;
} // namespace

void InitLumentaDll()
{
    g_initialised = true;
}

bool IsLumentaInitialised()
{
    return g_initialised;
}

// The template takes the frame class before the view class, the reverse of this constructor's own
// order.
Editor3DFactory::Editor3DFactory(int kind, int options, const CRuntimeClass* documentClass,
                                 const CRuntimeClass* viewClass, const CRuntimeClass* frameClass)
    : m_kind(kind), m_options(options), m_docTemplate(new CMultiDocTemplate(0, documentClass, frameClass, viewClass))
{
}

Editor3DFactory::~Editor3DFactory()
{
    delete m_docTemplate;
}

bool Editor3DFactory::InitializeFactory(IDesktop* desktop)
{
    m_desktop = desktop;
    return true;
}

void Editor3DFactory::UninitializeFactory()
{
    m_baseAccelerators.clear();
}

bool Editor3DFactory::GetMenus(int type, std::vector<CMenu*>& menus)
{
    std::vector<CCmdTarget*> targets;
    return GetMenus(type, menus, targets);
}

// Appends one menu and leaves earlier entries alone. On false the menu list is unchanged, though
// GetMenu may already have added to targets.
bool Editor3DFactory::GetMenus(int type, std::vector<CMenu*>& menus, std::vector<CCmdTarget*>& targets)
{
    CMenu* menu = nullptr;
    if (!GetMenu(type, menu, targets) || !menu)
        return false;
    menus.push_back(menu);
    return true;
}

IDesignEditor* Editor3DFactory::CreateEditorInterface(IDesign* design, IDesignEditor** out)
{
    IEditor* editor = CreateEditor(design);
    IDesignEditor* designEditor =
        editor ? static_cast<IDesignEditor*>(editor->GetInterface(kDesignEditorInterface)) : nullptr;
    // Written even when no editor was made, so the caller's pointer becomes null instead of
    // keeping an old value.
    if (out)
        *out = designEditor;
    return designEditor;
}

void Editor3DFactory::AddBaseAccelerator(HACCEL& table)
{
    if (table)
        m_baseAccelerators.push_back(table);
}

const ToolBarIDs* Editor3DFactory::ToolbarHelper::GetVisibilityToolbarButtons()
{
    // Show all, hide selection, show selection, fit all.
    static const ToolBarIDs buttons[] = {{32900, 32900, kToolbarButtonEnabled, 0},
                                         {32901, 32901, kToolbarButtonEnabled, 0},
                                         {32902, 32902, kToolbarButtonEnabled, 0},
                                         {0, 0, 0, 0}};
    return buttons;
}

const ToolBarIDs* Editor3DFactory::ToolbarHelper::Get3DInteractionToolbarButtons()
{
    // Pan, rotate, zoom, fit all.
    static const ToolBarIDs buttons[] = {{32910, 32910, kToolbarButtonEnabled, 0},
                                         {32911, 32911, kToolbarButtonEnabled, 0},
                                         {32912, 32912, kToolbarButtonEnabled, 0},
                                         {32913, 32913, kToolbarButtonEnabled, 0},
                                         {0, 0, 0, 0}};
    // Static storage keeps the pointer valid after the return; the row of zeros marks the end, as
    // no count is passed.
    return buttons;
}
