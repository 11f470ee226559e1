#pragma once
// CDesktop: the host desktop. A program (a test, the script host, the
// desktop window) makes one, opens projects and designs, and loads the
// modules that edit designs by name, as the desktop does:
//
//   CDesktop desktop({.registryKey = L"Tarvex"});
//   AString error;
//   CProject& project = desktop.NewProject(L"Project1");
//   CDesign* design = project.InsertDesign(L"Design1", L"Solidra", error);
//   design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter));
//   project.SaveDesign(*design, L"/tmp/Design1.design", error);
//   project.CloseDesign(design);
//
// The desktop keeps its preferences in the registry under
// HKEY_CURRENT_USER\Software\<registryKey>\<section>, its message window,
// progress window, toolbars, status bar and property manager as models
// (DesktopServices.h), its folders, and the modules it loaded: a module is
// loaded (and its editor factory initialised with the desktop) at the first
// design it edits, its factory is uninitialised when the desktop goes, and
// it is unloaded when it allows it.
//
// Everything is driven by events of the window system: keys go to the
// desktop's main window, which translates them through the accelerators of
// the active design's editor factory and runs the command they give (undo
// and redo are the desktop's own); the answer provider of the window system
// answers dialogs. Pump() hands the queued events to their windows.
#include <map>
#include <memory>
#include <vector>

#include "desktop/DesignObjects.h"
#include "desktop/DesktopModule.h"
#include "desktop/DesktopServices.h"
#include "desktop/IDesktop.h"
#include "winsys/Events.h"

class IEditor3DFactory;

struct DesktopOptions {
    // The key of the desktop's settings in the registry.
    AString registryKey = L"Tarvex";
    // The desktop's folders; empty: the process's private temporary folder,
    // the program's folder, and library folders under the temporary folder.
    AString tempDir;
    AString installationDir;
    AString personalLibraryDir;
    AString userLibraryDir;
    AString systemLibraryDir;
    // Where replay files are kept; empty: SOLIDRA_REPLAY_FOLDER, else
    // "solidra/GCReplays" in $XDG_STATE_HOME or $HOME/.local/state.
    AString replayDir;
    // The engine sub-folder that service 52000 gives.
    AString engineSubFolder = L"/engine";
    bool variableCheck = true;
    // The answer of EditsMaterialsAsValues.
    bool materialsAsValues = true;
};

// Commands of the desktop's own (WM_COMMAND ids).
inline constexpr int kDesktopUndoCommand = 0xE12B;
inline constexpr int kDesktopRedoCommand = 0xE12C;

class CDesktop : public IDesktop, public ITarvexApplication {
public:
    explicit CDesktop(const DesktopOptions& options = DesktopOptions());
    // Closes the projects (and their designs), uninitialises the factories
    // and unloads the modules that allow it.
    ~CDesktop() override;
    CDesktop(const CDesktop&) = delete;
    CDesktop& operator=(const CDesktop&) = delete;

    // ---- IDesktop ----
    ITarvexApplication* GetTarvexApplication() override { return this; }
    AString GetRegistryKeyText() override { return m_options.registryKey; }
    int ReadIntPreference(int scope, const AString& section, const AString& key, int defaultValue) override;
    AString ReadStringPreference(int scope, const AString& section, const AString& key,
                                 const AString& defaultValue) override;
    bool WriteIntPreference(int scope, const AString& section, const AString& key, int value) override;
    bool WriteStringPreference(int scope, const AString& section, const AString& key, const AString& value) override;
    AString GetTempDir() override { return m_options.tempDir; }
    AString GetReplayDir() override;
    AString GetInstallationDir() override { return m_options.installationDir; }
    AString GetPersonalLibraryDir() override { return m_options.personalLibraryDir; }
    AString GetUserLibraryDir() override { return m_options.userLibraryDir; }
    AString GetSystemLibraryDir() override { return m_options.systemLibraryDir; }
    IServiceObject* GetService(int number) override;
    IToolbarService* GetToolbarService() override { return &m_toolbars; }
    IStatusBar* GetStatusBar() override { return &m_statusBar; }
    IPropertyManager* GetPropertyManager() override { return &m_properties; }
    IProgressDisplay* GetProgressDisplay() override { return &m_progress; }
    int MessageBox(const AString& text, UINT style, const TarvexCommandContext* context) override;
    bool IsVariableCheckOn() override { return m_options.variableCheck; }
    IProject* GetActiveProject() override { return m_activeProject; }

    // ---- ITarvexApplication ----
    IMessageManager* GetMessageManager() override { return &m_messages; }
    bool EditsMaterialsAsValues() override { return m_options.materialsAsValues; }
    void SetEditsMaterialsAsValues(bool asValues) { m_options.materialsAsValues = asValues; }

    // ---- projects ----
    CProject& NewProject(const AString& name);
    bool CloseProject(CProject* project);
    const std::vector<std::unique_ptr<CProject>>& GetProjects() const { return m_projects; }
    void SetActiveDesign(CDesign* design);
    CDesign* GetActiveDesign() const { return m_activeDesign; }

    // ---- modules ----
    // The module of that name, loaded by name at the first call; null (with
    // the reason) when it does not load.
    CDesktopModule* LoadModule(const AString& name, AString& error);
    // Uses a module linked into the program under that name instead of loading it.
    CDesktopModule* AddLinkedModule(const AString& name, const ModuleEntryPoints& entries);
    CDesktopModule* FindModule(const AString& name) const;
    // The module's editor factory, initialised with the desktop at the first call.
    IEditor3DFactory* GetEditorFactory(const AString& moduleName, AString& error);
    // Uninitialises the module's factory (when it was initialised) and
    // unloads the module; false (it stays loaded) when the module refuses.
    bool UnloadModule(const AString& name);

    // ---- events ----
    winsys::Window& GetMainWindow() { return m_mainWindow; }
    // Queues a key for the main window, or a command.
    void PostKey(int key, unsigned modifiers = 0);
    void PostCommand(int id);
    // Hands every queued event to its window; the number handed.
    size_t Pump() { return winsys::EventQueue::PumpAll(); }
    // Commands that keys gave and that nothing ran.
    const std::vector<int>& GetUnhandledCommands() const { return m_unhandledCommands; }

    // ---- hot-key lists ----
    // The desktop's own helper comes first: it says whether a design of an
    // open project offers a view context. Helpers added here follow (not owned).
    std::vector<IHotkeyHelperObject*> GetHotkeyHelpers() override;
    void AddHotkeyHelper(IHotkeyHelperObject* helper) { m_hotkeyHelpers.push_back(helper); }

    // ---- services ----
    CMessageWindow& GetMessageWindow() { return m_messages; }
    CProgressWindow& GetProgressWindow() { return m_progress; }
    CToolbarService& GetToolbars() { return m_toolbars; }
    CStatusBar& GetStatusBarModel() { return m_statusBar; }
    CPropertyManager& GetPropertyManagerModel() { return m_properties; }
    const DesktopOptions& GetOptions() const { return m_options; }
    // The registry key of a preference section.
    AString GetPreferenceKey(const AString& section) const;

private:
    class MainWindowProcedure;
    class DesignsHotkeyHelper;
    struct LoadedModule {
        std::unique_ptr<CDesktopModule> module;
        IEditor3DFactory* factory = nullptr;
        bool initialised = false;
    };
    bool OnMainWindowEvent(const winsys::Event& event);
    bool RunCommand(int id);

    DesktopOptions m_options;
    CMessageWindow m_messages;
    CProgressWindow m_progress;
    CToolbarService m_toolbars;
    CStatusBar m_statusBar;
    CPropertyManager m_properties;
    std::map<int, std::unique_ptr<CServiceObject>> m_services;
    std::vector<std::unique_ptr<CProject>> m_projects;
    std::map<AString, LoadedModule> m_modules;
    CProject* m_activeProject = nullptr;
    CDesign* m_activeDesign = nullptr;
    winsys::Window m_mainWindow;
    std::unique_ptr<MainWindowProcedure> m_procedure;
    std::vector<int> m_unhandledCommands;
    std::unique_ptr<DesignsHotkeyHelper> m_designsHotkeyHelper;
    std::vector<IHotkeyHelperObject*> m_hotkeyHelpers;
};
