#pragma once
// CSolidraFactory: the editor factory the desktop receives from the module
// (DllGetFactoryInterface). The desktop initialises it once with itself;
// initialisation sets up what all editors of the process share: the
// application's registry key, the modeller preferences (attached to the
// desktop's store), the accelerator tables, the utility-functions object,
// the custom geometry operations and the modeller's toolbars and toolbar
// combo boxes in the desktop. It makes one design editor per design.
// Uninitialisation gives back the accelerators, the preferences and the
// utility functions, and forgets the desktop.
//
// COM: the factory is a COM object (CComObject<CSolidraFactory>) answering
// IUnknown and IID_IUnusedSolidraDll; it locks the module for its life.
#include <map>
#include <vector>

#include "com/Atl.h"
#include "halvane/Geometry3D.h"
#include "lumenta/EditorFactory.h"
#include "mfc/Menu.h"
#include "solidra/CustomGeometryOperationDefinition.h"

class CSolidraUtilityFunctions;
namespace winsys {
class Window;
}

extern const CLSID CLSID_SolidraDll;
extern const IID IID_IUnusedSolidraDll;
extern const GUID LIBID_Solidra;
// The two identifiers under which DllGetFactoryInterface answers the factory.
extern const IID SolidraFactoryIIDs[2];

// A COM interface with one slot that does nothing.
class IUnusedSolidraDll : public IUnknown {
public:
    virtual HRESULT Unused() = 0;

protected:
    ~IUnusedSolidraDll() = default;
};

class ISolidraFactory {
public:
    virtual ~ISolidraFactory() = default;
    // The default transparency of new parts (the modeller preferences').
    virtual double GetDefaultTransparency() = 0;
};

// The factory's table holds one definition per custom geometry operation.
using CCustomGeomOpDefinition = CustomGeometryOperationDefinition;

class CSolidraFactory : public IUnusedSolidraDll, public ISolidraFactory, public Editor3DFactory {
public:
    CSolidraFactory();
    ~CSolidraFactory() override;

    void* InternalQueryInterface(REFIID iid);
    HRESULT Unused() override { return S_OK; }
    double GetDefaultTransparency() override;

    // ---- the desktop's calls ----
    bool InitializeFactory(IDesktop* desktop) override;
    void UninitializeFactory() override;
    // The factory's menus and hot-key menus (they come with the editor's
    // windows): none yet.
    bool GetMenu(int type, CMenu*& menu, std::vector<CCmdTarget*>& targets) override { return false; }
    bool GetHotKeyMenu(int type, CMenu*& menu) override { return false; }
    // The merged accelerators of the modeller (table 25201 followed by 25182).
    HACCEL GetAccelerators() override { return m_hMergedAccelerators; }
    AString GetEditorTypeName() override;
    AString GetTitle() override { return m_title; }
    IEditor* NewEditor(IDesign* design) override;

    const AString& Get2DTitle() const { return m_title2D; }
    HACCEL GetModelerAccelerators() const { return m_hModelerAccelerators; }
    HACCEL GetEntryAccelerators() const { return m_hEntryAccelerators; }
    CSolidraUtilityFunctions* GetUtilityFunctions() const { return m_pUtilityFunctions; }
    // The desktop's combo box of a toolbar command id (47010 ... 47401), or null.
    winsys::Window* GetToolbarCombo(int commandID) const;

    // ---- custom geometry operations (module-wide) ----
    // A second registration of a name is an internal error (it replaces the first).
    static void RegisterCustomGeomOperation(const CCustomGeomOpDefinition& definition);
    // The operation of that name (assertion and null when none is registered).
    static const CCustomGeomOpDefinition* GetCustomGeomOperation(const AString& name);
    static void ListCustomGeomOperationNames(std::vector<AString>& names);
    // Forgets every registered operation (test reset).
    static void ClearCustomGeomOperations();

private:
    void LoadModelerAccelerators();
    void CreateToolbars(IToolbarService& toolbars);

    HACCEL m_hModelerAccelerators = nullptr;
    HACCEL m_hEntryAccelerators = nullptr;
    CMenu m_optionsMenu;
    CSolidraUtilityFunctions* m_pUtilityFunctions = nullptr;
    AString m_title = L"3D Modeler";
    AString m_title2D = L"2D Modeler";
    HACCEL m_hMergedAccelerators = nullptr;
    CMenu m_hotKeyMenus[5];
};

// The desktop the factory was initialised with (null before, and after it
// was uninitialised); the message manager of its application part.
IDesktop* GetModuleDesktop();
