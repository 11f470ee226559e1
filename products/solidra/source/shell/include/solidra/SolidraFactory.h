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
#include "solidra/ISolidraFactory.h"
#include "solidra/SolidraFactoryCmdTarget.h"

class CSolidraUtilityFunctions;
class IUserDefinedPrimitiveDLLManager;
class IDesignInstance;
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
    // The factory's own menu: type 8, the Options menu (25195) with the
    // host's items first and "&Modeler Options..." last, loaded once, and
    // the factory's command target; other types: false.
    bool GetMenu(int type, CMenu*& menu, std::vector<CCmdTarget*>& targets) override;
    // The complete menus of the types 1 Edit, 2 View, 4 Draw, 5 Modeler and
    // 8 Options from which the user assigns hot keys: each item's text
    // carries the word of its group ("Select &Objects"). False for other types.
    bool GetHotKeyMenu(int type, std::vector<CMenu*>& menus);
    bool GetHotKeyMenu(int type, CMenu*& menu) override;
    CSolidraFactoryCmdTarget& GetCommandTarget() { return m_commandTarget; }
    // The merged accelerators of the modeller (table 25201 followed by 25182).
    HACCEL GetAccelerators() override { return m_hMergedAccelerators; }
    AString GetEditorTypeName() override;
    AString GetTitle() override { return m_title; }
    IEditor* NewEditor(IDesign* design) override;

    const AString& Get2DTitle() const { return m_title2D; }
    HACCEL GetModelerAccelerators() const { return m_hModelerAccelerators; }
    HACCEL GetEntryAccelerators() const { return m_hEntryAccelerators; }
    CSolidraUtilityFunctions* GetUtilityFunctions() const override { return m_pUtilityFunctions; }
    Editor3DFactory* GetEditor3DFactory() override { return this; }
    // Objects of CSolidraComInterface for the module's design editors.
    IDispatch* CreateScriptingObject(ISolidra* editor, IDesignEditorInstance* instance) override;
    void DetachScriptingObjects(ISolidra* editor) override;
    // The desktop's combo box of a toolbar command id (47010 ... 47401), or null.
    winsys::Window* GetToolbarCombo(int commandID) const override;

    // ---- user-defined primitives (command ids 47144 to 47245) ----
    static constexpr int kFirstUDPCommand = 47144;
    static constexpr int kLastUDPCommand = 47245;
    struct UDPCommand {
        int libraryKind = 0; // 0 system, 1 user, 2 personal
        AString path;        // the plug-in's name in its library
    };
    struct UDPButton {
        AString imageFile;
        AString primitivePath;
        int libraryKind = 0;
        AString toolTip;
    };
    int AssignUDPCommandId(int libraryKind, const AString& path) override;
    bool FindUDPCommand(int commandID, int& libraryKind, AString& path) const override;
    void PurgeUDPCommands(IUserDefinedPrimitiveDLLManager& manager) override;
    bool AddUDPToolbarButton(const AString& imageFile, const AString& toolTip, int libraryKind, const AString& path,
                             IDesignInstance* instance, const AString& editorTitle) override;
    void RebuildUDPToolbar(IUserDefinedPrimitiveDLLManager& manager, const AString& editorTitle) override;
    const std::map<int, UDPCommand>& GetUDPCommands() const { return m_udpCommands; }
    std::vector<UDPButton> GetUDPButtons(const AString& editorTitle) const;
    winsys::Window* GetUDPToolbar(const AString& editorTitle) const;

private:
    void LoadModelerAccelerators();
    // The items' texts get the word of their group in front (hot-key menus).
    static void PrefixHotKeyItems(CMenu& menu, int type);
    void CreateToolbars(IToolbarService& toolbars);

    HACCEL m_hModelerAccelerators = nullptr;
    HACCEL m_hEntryAccelerators = nullptr;
    CMenu m_optionsMenu;
    CSolidraUtilityFunctions* m_pUtilityFunctions = nullptr;
    AString m_title = L"3D Modeler";
    AString m_title2D = L"2D Modeler";
    HACCEL m_hMergedAccelerators = nullptr;
    CMenu m_hotKeyMenus[5];
    CSolidraFactoryCmdTarget m_commandTarget;
    int m_nextUDPCommand = kFirstUDPCommand;
    std::map<int, UDPCommand> m_udpCommands;
    std::map<AString, winsys::Window*> m_udpToolbars;
    std::multimap<AString, UDPButton> m_udpButtons;
};

