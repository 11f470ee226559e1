#pragma once
// The editor factory of the 3D view framework. A module hands the desktop
// one factory (IEditor3DFactory); the desktop initialises it with itself,
// asks it for menus, accelerators and titles and has it make one editor per
// design. Editor3DFactory is the base a module's factory derives from: it
// keeps the desktop, the document template made from the run-time classes
// of the module's document, view and frame, and the accelerators that the
// module hands it as base accelerators of its windows.
#include <vector>

#include "desktop/IDesktop.h"
#include "halvane/AString.h"
#include "winsys/Menu.h"

class CCmdTarget;
class CMenu;
class CMultiDocTemplate;
struct CRuntimeClass;
class IDesign;
class IDesignEditor;
class IEditor;
namespace io {
class CBlock;
}

class IFactory {
public:
    virtual ~IFactory() = default;
    virtual AString GetName() = 0;
};

class IEditorFactory : public IFactory {
public:
    virtual bool InitializeFactory(IDesktop* desktop) = 0;
    virtual void UninitializeFactory() = 0;
    // Appends the factory's menu of a type to the list; false when it has none.
    virtual bool GetMenus(int type, std::vector<CMenu*>& menus) = 0;
    virtual bool GetMenus(int type, std::vector<CMenu*>& menus, std::vector<CCmdTarget*>& targets) = 0;
    virtual bool GetMenu(int type, CMenu*& menu, std::vector<CCmdTarget*>& targets) = 0;
    virtual bool GetHotKeyMenu(int type, CMenu*& menu) = 0;
    // The accelerators of the factory's editors (owned by the factory).
    virtual HACCEL GetAccelerators() = 0;
    virtual bool SupportsEditors() = 0;
    virtual AString GetDisplayName() = 0;
    virtual AString GetEditorTypeName() = 0;
    virtual bool ReadEnvironment(const io::CBlock& block) = 0;
    virtual bool WriteEnvironment(io::CBlock& block) = 0;
    // A new editor for the design; null when it cannot be made.
    virtual IEditor* CreateEditor(IDesign* design) = 0;
    // The same, as the desktop holds it; also stored in `out` (null when none).
    virtual IDesignEditor* CreateEditorInterface(IDesign* design, IDesignEditor** out) = 0;
    virtual AString GetTitle() = 0;
};

class IEditor3DFactory : public IEditorFactory {};

class Editor3DFactory : public IEditor3DFactory {
public:
    // The two numbers are the framework's kind of editor and its options;
    // the classes are those of the module's document, view and frame.
    Editor3DFactory(int kind, int options, const CRuntimeClass* documentClass, const CRuntimeClass* viewClass,
                    const CRuntimeClass* frameClass);
    ~Editor3DFactory() override;
    Editor3DFactory(const Editor3DFactory&) = delete;
    Editor3DFactory& operator=(const Editor3DFactory&) = delete;

    // Keeps the desktop; true.
    bool InitializeFactory(IDesktop* desktop) override;
    // Forgets the base accelerators.
    void UninitializeFactory() override;
    bool GetMenus(int type, std::vector<CMenu*>& menus) override;
    bool GetMenus(int type, std::vector<CMenu*>& menus, std::vector<CCmdTarget*>& targets) override;
    bool GetMenu(int type, CMenu*& menu, std::vector<CCmdTarget*>& targets) override { return false; }
    bool GetHotKeyMenu(int type, CMenu*& menu) override { return false; }
    HACCEL GetAccelerators() override { return nullptr; }
    bool SupportsEditors() override { return true; }
    AString GetDisplayName() override { return GetTitle(); }
    AString GetName() override { return GetEditorTypeName(); }
    bool ReadEnvironment(const io::CBlock& block) override { return true; }
    bool WriteEnvironment(io::CBlock& block) override { return true; }
    IEditor* CreateEditor(IDesign* design) override { return NewEditor(design); }
    IDesignEditor* CreateEditorInterface(IDesign* design, IDesignEditor** out) override;
    // A new editor of the module for the design.
    virtual IEditor* NewEditor(IDesign* design) = 0;
    // Keeps an accelerator table as a base accelerator of the editors' windows.
    virtual void AddBaseAccelerator(HACCEL& table);

    IDesktop* GetDesktop() const { return m_desktop; }
    CMultiDocTemplate* GetDocTemplate() const { return m_docTemplate; }
    const std::vector<HACCEL>& GetBaseAccelerators() const { return m_baseAccelerators; }
    int GetKind() const { return m_kind; }
    int GetOptions() const { return m_options; }

    // The framework's own toolbars: visibility and view interaction.
    struct ToolbarHelper {
        static const ToolBarIDs* GetVisibilityToolbarButtons();
        static const ToolBarIDs* Get3DInteractionToolbarButtons();
    };

private:
    int m_kind;
    int m_options;
    IDesktop* m_desktop = nullptr;
    CMultiDocTemplate* m_docTemplate;
    std::vector<HACCEL> m_baseAccelerators;
};

// Start-up of the view library in a module.
void InitLumentaDll();
bool IsLumentaInitialised();
