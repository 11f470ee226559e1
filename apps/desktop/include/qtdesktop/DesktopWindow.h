#pragma once
// DesktopWindow: the main window of solidra-desktop over a host desktop.
// It reaches the module only through the host's interfaces: the design
// editor (IDesignEditor), its editor and factory for the menus, and what
// the editor gives a host window to show (IDesignWindows: the view, the
// history tree, the coordinate bar, the property window's filling).
// It holds every design open on the desktop, one tab each above the view,
// and shows the active one: the 3D view of its design window in the
// middle, its history tree on the left, the desktop's messages below and
// the coordinate bar in the status bar beside the status text (the prompt
// and selection text the module gives the desktop's status bar). The
// toolbars are those the module registered with the desktop's toolbar
// service for the shown editor's title: their buttons run the module's
// commands and their combo boxes are the service's combo models. Menu items
// and buttons take their enabled and checked states from the module's
// command-update handlers after each command. The property window on the
// right shows the properties of the selection as the document fills it; an
// edit there is the desktop's property-change command (one undo step), a
// refused one shows its reason there and in the messages. Edit >
// Properties... runs the host's property dialog over the same servers; the
// design variables pane (Project > Design Variables...) lists, adds, edits
// and deletes the design's variables; the material rows and Assign
// Material... choose from the project's materials (MaterialDialog). The
// menu bar holds the window's own File, Edit and Project menus (designs
// made, opened, saved and closed, design scripts run and recorded, undo and
// redo, the variables) and the menus the module gives the design window; a
// module command goes to the design window's view,
// whose command routing reaches the document's command map, as an
// accelerator's command does. Commands, undo and redo go to the active
// design; switching tabs makes another design active with its own tree,
// properties and view.
//
// Recording writes the script of what the user does (ScriptRecorder) into
// a file: Run Script replays it on fresh designs to the same designs.
//
// Closing a design with changes asks whether to save it first, as closing
// the window asks, for each design changed since it was opened or
// saved, whether to save it (the system's message box): Yes saves it (asking
// for a file when it has none) and No drops the changes; Cancel, or a save
// that fails or is not given a file, keeps the window open.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QKeySequence>
#include <QMainWindow>

#include "halvane/AString.h"
#include "qtdesktop/ScriptRecorder.h"

class BasicDocBased3DView;
class CDesign;
class CDesktop;
class CProject;
class CSolutionWindowSource;
class IDesignCoordinateBar;
class IDesignHistoryTree;
class QAction;
class QShortcut;
class QDockWidget;
class QLabel;
class QMenu;
class QTabBar;
class QToolBar;

class CCmdTarget;

namespace qtdesktop {

class CoordinateBarPane;
class HistoryTreePane;
class MessagePane;
class PropertyDialog;
class PropertyPane;
class PropertyPanel;
class PropertySheet;
class VariablesPane;
class ScriptRunner;
class ToolbarRows;
class ViewWidget;
class WindowShortcuts;

class DesktopWindow : public QMainWindow {
public:
    explicit DesktopWindow(CDesktop& desktop, QWidget* parent = nullptr);
    ~DesktopWindow() override;

    // ---- designs ----
    // Shows the design (null: none) in the window.
    void ShowDesign(CDesign* design);
    CDesign* GetShownDesign() const { return m_design; }
    // A new design of the module in the window's project, shown (an empty
    // name or one taken in the project: the next free "DesignN").
    CDesign* NewDesign(const std::wstring& name);
    // Closes the design, asking first to save its changes (the system's
    // message box: Yes saves, No drops them); false when it stays open
    // (Cancel, or a save not made). Another open design is shown.
    bool CloseDesign(CDesign* design);
    // The designs open on the desktop, in the order of their tabs.
    std::vector<CDesign*> GetOpenDesigns() const { return OpenDesigns(); }
    QTabBar* GetDesignTabs() const { return m_designTabs; }
    // Opens a design file and shows it; false with the reason (also in the messages pane).
    bool OpenDesignFile(const std::wstring& path, std::wstring& error);
    // Saves the design to the file; false with the reason.
    bool SaveDesignFile(CDesign& design, const std::wstring& path, std::wstring& error);
    // Changed since the window opened or saved it (a design from a script:
    // since the script made it).
    bool IsModified(CDesign* design) const;
    // Runs a design script on the window's desktop and shows the design it
    // left active; the script's exit status (errors in `errors`).
    int RunScriptFile(const std::string& path, const std::vector<std::string>& arguments, std::string& errors);

    // ---- recording ----
    // Records what the user does into the script file from now on; false,
    // with the reason (also in the messages pane), when it cannot be written.
    bool StartRecording(const std::wstring& path, std::wstring& error);
    // Writes the recorded script; false with the reason (the recording goes on).
    bool StopRecording(std::wstring& error);
    bool IsRecording() const { return m_recorder.IsRecording(); }
    const ScriptRecorder& GetRecorder() const { return m_recorder; }

    // ---- what the user does ----
    // Runs a module command (a menu item's id) on the shown design window.
    bool RunModuleCommand(int id);
    // The action of the menu item with that command id, or null.
    QAction* FindCommandAction(int id) const;
    // The toolbars shown for the design's editor, in the service's order.
    const std::vector<QToolBar*>& GetToolbars() const { return m_toolbars; }
    // The plug-in primitives' toolbar (null while the editor title has none).
    QToolBar* GetPlugInToolbar() const { return m_plugInToolbar; }
    // The command ids of the module's menu items and toolbar buttons, each once, in increasing order.
    std::vector<int> GetModuleCommandIDs() const;
    // The action of a toolbar button with that command id, or null.
    QAction* FindToolbarAction(int id) const;
    // The status text shown now (the desktop's status-bar prompt).
    QString GetStatusText() const;
    // Brings the panes up to date with the models.
    void Refresh();

    ViewWidget* GetViewWidget() const { return m_viewWidget; }
    // The 3D view of the shown design window (null without a design).
    BasicDocBased3DView* GetView() const { return m_view; }
    IDesignCoordinateBar* GetCoordinateBar() const { return m_bar.get(); }
    CoordinateBarPane* GetCoordinateBarPane() const { return m_barPane; }
    HistoryTreePane* GetTreePane() const { return m_treePane; }
    MessagePane* GetMessagePane() const { return m_messagePane; }
    PropertyPane* GetPropertyPane() const { return m_propertyPane; }
    PropertySheet& GetPropertySheet() const { return *m_properties; }
    PropertyPanel* GetPropertyPanel() const { return m_propertyPanel; }
    PropertyDialog& GetPropertyDialog() const { return *m_propertyDialog; }
    VariablesPane* GetVariablesPane() const { return m_variablesPane; }
    QDockWidget* GetVariablesDock() const { return m_variablesDock; }
    // Project > Design Variables...: the variables pane shown, its name field focused.
    void ShowVariables();
    // Edit > Copy Image: a picture of the design's model at the view's size
    // on the clipboard; false (the clipboard unchanged) without a design
    // window or when the editor gives no picture.
    bool CopyModelImage();
    // Edit > Keyboard Shortcuts...: the hot-key lists of the design's module
    // in a dialog; OK keeps the keys given there (among the desktop's
    // preferences) and they run their commands in the design window
    // wherever the focus is. False without a design or for Cancel.
    bool EditHotKeys();
    // The keys given to commands, by command id.
    const std::map<int, QKeySequence>& GetHotKeys() const { return m_hotKeys; }
    // Project > Solution Windows: while the shown design offers a view
    // context, "&Model" shows the design's own window and each of its
    // solutions a window of that solution (opened the first time, then
    // shown again). False without a design or such a solution.
    bool ShowModelWindow();
    bool ShowSolutionWindow(const AString& solution);
    QMenu* GetSolutionWindowsMenu() const { return m_solutionMenu; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyHotKeys();
    void BuildOwnMenus();
    // The items of Project > Solution Windows for the shown design.
    void FillSolutionWindowsMenu();
    // The design's window of that view shown in the window.
    void ShowDesignView(BasicDocBased3DView* view);
    void BuildModuleMenus();
    void BuildToolbars();
    // The plug-in primitives' toolbar of the design's editor title, made
    // again when its buttons changed (after a plug-in part was made).
    void RefreshPlugInToolbar();
    // The toolbars in rows that fit the window.
    void ArrangeToolbars();
    // The property window filled again by the document when a command ran since the last fill.
    void RefreshProperties(bool always);
    // An edit in the property window was applied or refused (its reason to the messages).
    void OnPropertyEdited(bool ok, const AString& reason);
    void UpdateCommandStates();
    // The module's accelerators and Escape as shortcuts of the window.
    void ApplyShortcuts();
    void DetachDesign();
    void Report(const std::wstring& text);
    // Saves the design, asking for a file when it has none; false when not saved.
    bool SaveWithPrompt(CDesign& design, bool askForFile);
    // Every changed design (or this one) saved or its changes dropped as the
    // user answers; false on Cancel or a save not made.
    bool AskToSaveChanges();
    bool AskToSaveChanges(CDesign& design);
    void OnOpen();
    // File > Export Model...: a file of a type the design's view writes, through the view's export.
    void OnExportModel();
    void OnRunScript();
    void OnRecordScript();
    void OnStopRecording();
    // The tabs as the open designs are, the shown one current.
    void UpdateDesignTabs();
    std::wstring FreeDesignName() const;
    std::vector<CDesign*> OpenDesigns() const;
    CProject& Project();

    CDesktop& m_desktop;
    std::unique_ptr<ScriptRunner> m_scripts;
    CDesign* m_design = nullptr;
    BasicDocBased3DView* m_view = nullptr;
    std::map<int, QKeySequence> m_hotKeys;
    std::vector<QShortcut*> m_hotKeyShortcuts;
    std::unique_ptr<IDesignHistoryTree> m_tree;
    std::unique_ptr<IDesignCoordinateBar> m_bar;
    std::unique_ptr<WindowShortcuts> m_shortcuts;
    ViewWidget* m_viewWidget = nullptr;
    HistoryTreePane* m_treePane = nullptr;
    MessagePane* m_messagePane = nullptr;
    CoordinateBarPane* m_barPane = nullptr;
    std::unique_ptr<PropertySheet> m_properties;
    PropertyPane* m_propertyPane = nullptr;
    PropertyPanel* m_propertyPanel = nullptr;
    std::unique_ptr<PropertyDialog> m_propertyDialog;
    VariablesPane* m_variablesPane = nullptr;
    QDockWidget* m_variablesDock = nullptr;
    // The design's undo, redo and script-line counts at the last fill.
    std::tuple<size_t, size_t, size_t> m_propertiesFilledAt{};
    QLabel* m_statusText = nullptr;
    QLabel* m_designText = nullptr;
    std::vector<QMenu*> m_moduleMenus;
    std::map<int, QAction*> m_commandActions;
    // The window's own Edit menu (undo and redo), which the module's Edit menu takes in.
    QMenu* m_editMenu = nullptr;
    // The command targets that came with the module's menus (the factory's).
    std::vector<CCmdTarget*> m_menuTargets;
    std::vector<QToolBar*> m_toolbars;
    QToolBar* m_plugInToolbar = nullptr;
    ToolbarRows* m_toolbarRows = nullptr;
    std::vector<int> m_plugInCommands;
    std::multimap<int, QAction*> m_toolbarActions;
    // Per design: its file, and the number of script lines when it was
    // last opened or saved.
    std::map<CDesign*, std::wstring> m_paths;
    std::map<CDesign*, size_t> m_savedLines;
    std::vector<std::wstring> m_reports;
    QTabBar* m_designTabs = nullptr;
    // The design of each tab.
    std::vector<CDesign*> m_tabDesigns;
    ScriptRecorder m_recorder;
    QAction* m_recordAction = nullptr;
    QAction* m_stopRecordingAction = nullptr;
    QAction* m_exportAction = nullptr;
    QMenu* m_solutionMenu = nullptr;
    // The sources of the solution windows opened, per design and solution:
    // they live as long as the design is open.
    std::map<CDesign*, std::map<AString, std::unique_ptr<CSolutionWindowSource>>> m_solutionSources;
};

} // namespace qtdesktop
