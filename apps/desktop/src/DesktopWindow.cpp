/*
 * Runs the main window that joins the desktop's projects and designs to Qt panes, menus, toolbars
 * and keys. One design is shown at a time: ShowDesign first calls DetachDesign, then takes the new
 * design's view, tree and coordinate bar and rebuilds menus, toolbars and shortcuts from its
 * editor. Commands from menus, toolbars, the tree and user-assigned keys meet in RunModuleCommand,
 * and after a command Refresh brings the visible state up to date. Design pointers also serve as
 * keys for line counts, file paths and solution sources, so closing a design means dropping its
 * entries too.
 */
#include "qtdesktop/DesktopWindow.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QIcon>
#include <QToolBar>
#include <QVBoxLayout>

#include "desktop/CommandExecutor.h"
#include "desktop/Desktop.h"
#include "desktop/DesktopServices.h"
#include "desktop/IDesignEditor.h"
#include "desktop/IDesignWindows.h"
#include "desktop/SolutionContexts.h"
#include "lumenta/DocBased3DView.h"
#include "lumenta/Editor.h"
#include "lumenta/EditorFactory.h"
#include "mfc/Afx.h"
#include "mfc/CmdTarget.h"
#include "mfc/Menu.h"
#include "qtdesktop/CommandIcons.h"
#include "qtdesktop/ControlWidgets.h"
#include "qtdesktop/CoordinateBarPane.h"
#include "qtdesktop/DialogWidget.h"
#include "qtdesktop/HistoryTreePane.h"
#include "qtdesktop/HotKeyDialog.h"
#include "qtdesktop/MaterialDialog.h"
#include "qtdesktop/MenuActions.h"
#include "qtdesktop/MessagePane.h"
#include "qtdesktop/PropertyDialog.h"
#include "qtdesktop/PropertyPane.h"
#include "qtdesktop/PropertyPanel.h"
#include "qtdesktop/PropertySheet.h"
#include "qtdesktop/ScriptRunner.h"
#include "qtdesktop/ToolbarRows.h"
#include "qtdesktop/VariablesPane.h"
#include "qtdesktop/ViewWidget.h"
#include "qtdesktop/WindowShortcuts.h"
#include "winsys/Events.h"
#include "winsys/Menu.h"
#include "winsys/Resources.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

namespace qtdesktop {

namespace {
// Label and pattern alternate between single bars, and a double bar ends the list. The first pair
// is the design pattern, the second takes in files of other names.
constexpr const wchar_t* kDesignFileFilter = L"Designs (*.design)|*.design|All files (*)|*||";
constexpr const wchar_t* kScriptFileFilter = L"Design scripts (*.py)|*.py|All files (*)|*||";
constexpr const wchar_t* kNewDesignModule = L"Solidra";

// Null passes through here and through WindowsOf, so a caller can start from a design that may be
// null and test just the last result.
IDesignEditor* DesignEditorOf(CDesign* design)
{
    return design ? design->GetDesignEditor() : nullptr;
}

// What the window shows of the design's editor, or null.
IDesignWindows* WindowsOf(CDesign* design)
{
    IDesignEditor* editor = DesignEditorOf(design);
    return editor ? editor->GetDesignWindows() : nullptr;
}

constexpr int kToolbarIconSize = 24;
// Where the keys given in the Keyboard Shortcuts dialog are kept.
const wchar_t* const kHotKeySection = L"HotKeys";
const wchar_t* const kHotKeyAssignments = L"Assignments";

// The menu item's text for Qt: "&Copy\tCtrl+C" keeps its mnemonic; the
// accelerator text stays as a hint after a tab.
QString MenuText(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

// The handlers given to the panes mostly lead to Refresh, which touches the panes, the status
// labels and the menu actions. None of them may fire before the constructor has built all of
// these.
DesktopWindow::DesktopWindow(CDesktop& desktop, QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_scripts(std::make_unique<ScriptRunner>(desktop))
{
    setWindowTitle(QStringLiteral("Solidra"));
    // A part's material is shown by its name ("Not Assigned" for none) and
    // chosen from the library, not typed as a quoted value.
    m_desktop.SetEditsMaterialsAsValues(false);
    // The designs' tabs above the view of the shown one.
    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_designTabs = new QTabBar(centre);
    m_designTabs->setObjectName(QStringLiteral("DesignTabs"));
    m_designTabs->setTabsClosable(true);
    m_designTabs->setExpanding(false);
    m_designTabs->setDocumentMode(true);
    connect(m_designTabs, &QTabBar::currentChanged, this, [this](int index) {
        // The index is checked because the tabs and m_tabDesigns are filled in separate steps. The
        // design already shown is skipped, or it would be detached and rebuilt for nothing.
        if (index >= 0 && size_t(index) < m_tabDesigns.size() && m_tabDesigns[size_t(index)] != m_design)
            ShowDesign(m_tabDesigns[size_t(index)]);
    });
    connect(m_designTabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index >= 0 && size_t(index) < m_tabDesigns.size())
            CloseDesign(m_tabDesigns[size_t(index)]);
    });
    layout->addWidget(m_designTabs);
    m_viewWidget = new ViewWidget(desktop, centre);
    m_viewWidget->SetChangeHandler([this] { Refresh(); });
    layout->addWidget(m_viewWidget, 1);
    setCentralWidget(centre);

    m_treePane = new HistoryTreePane(this);
    m_treePane->SetChangeHandler([this] { Refresh(); });
    m_treePane->SetCommandHandler([this](int id) { RunModuleCommand(id); });
    m_treePane->SetKeyHandler([this](QKeyEvent* event) { return m_viewWidget->TakeKey(event); });
    m_shortcuts = std::make_unique<WindowShortcuts>();
    auto* treeDock = new QDockWidget(QStringLiteral("History"), this);
    treeDock->setObjectName(QStringLiteral("HistoryDock"));
    treeDock->setWidget(m_treePane);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);

    m_messagePane = new MessagePane(this);
    auto* messageDock = new QDockWidget(QStringLiteral("Messages"), this);
    messageDock->setObjectName(QStringLiteral("MessageDock"));
    messageDock->setWidget(m_messagePane);
    addDockWidget(Qt::BottomDockWidgetArea, messageDock);

    // The sheet is made before the panel because the panel takes a reference to it. ShowDesign
    // hands the same sheet to the design's windows, and the change handler below redraws the panel
    // when its contents change.
    m_properties = std::make_unique<PropertySheet>();
    m_propertyPanel = new PropertyPanel(*m_properties, PropertyPanel::Mode::kApplyAtOnce, this);
    m_propertyPane = m_propertyPanel->GetPane();
    m_properties->SetChangeHandler([this] { m_propertyPanel->ShowSheet(); });
    m_propertyPanel->SetAppliedHandler([this](bool ok, const AString& reason) { OnPropertyEdited(ok, reason); });
    m_propertyDialog = std::make_unique<PropertyDialog>(this);
    auto* propertyDock = new QDockWidget(QStringLiteral("Properties"), this);
    propertyDock->setObjectName(QStringLiteral("PropertyDock"));
    propertyDock->setWidget(m_propertyPanel);
    addDockWidget(Qt::RightDockWidgetArea, propertyDock);
    // A double click in the tree brings the selection's properties to the front.
    m_treePane->SetDoubleClickHandler([propertyDock] {
        propertyDock->show();
        propertyDock->raise();
    });

    m_variablesPane = new VariablesPane(this);
    m_variablesPane->SetChangeHandler([this] { Refresh(); });
    m_variablesDock = new QDockWidget(QStringLiteral("Design Variables"), this);
    m_variablesDock->setObjectName(QStringLiteral("VariablesDock"));
    m_variablesDock->setWidget(m_variablesPane);
    addDockWidget(Qt::RightDockWidgetArea, m_variablesDock);

    m_barPane = new CoordinateBarPane(this);
    m_barPane->SetChangeHandler([this] { Refresh(); });
    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(m_statusText, 1);
    m_designText = new QLabel(this);
    statusBar()->addPermanentWidget(m_designText);
    statusBar()->addPermanentWidget(m_barPane);

    m_toolbarRows = new ToolbarRows(*this);
    BuildOwnMenus();
    // All assigned keys are stored as one text, which HotKeyDialog converts in both directions.
    // They become live shortcuts in ApplyHotKeys, once there is a view to receive the commands.
    m_hotKeys = HotKeyDialog::FromText(QString::fromStdWString(
        m_desktop.ReadStringPreference(0, kHotKeySection, kHotKeyAssignments, AString())));
    resize(1200, 800);
    // The properties take most of the height on the right; the variables below keep a few rows.
    resizeDocks({propertyDock, m_variablesDock}, {520, 200}, Qt::Vertical);
    resizeDocks({propertyDock}, {340}, Qt::Horizontal);
}

// The design is detached here, while the panes and the property sheet still exist, because its
// windows hold plain pointers to the sheet and the dialog and a handler that captures this window.
DesktopWindow::~DesktopWindow()
{
    // A recording still running keeps what it has.
    std::wstring error;
    if (m_recorder.IsRecording())
        m_recorder.Stop(error);
    DetachDesign();
    m_scripts.reset();
}

// Gives the active project or makes one, so creating or opening a design also works on a desktop
// that has no project yet.
CProject& DesktopWindow::Project()
{
    if (CProject* active = dynamic_cast<CProject*>(m_desktop.GetActiveProject()))
        return *active;
    return m_desktop.NewProject(L"Project1");
}

// Lists designs project by project. This order is also the order of the tabs and decides which
// neighbour CloseDesign shows next. Entries are never null, since a design that is not a CDesign
// is left out.
std::vector<CDesign*> DesktopWindow::OpenDesigns() const
{
    std::vector<CDesign*> designs;
    for (const auto& project : m_desktop.GetProjects())
        for (IDesign* design : project->GetDesigns())
            if (auto* d = dynamic_cast<CDesign*>(design))
                designs.push_back(d);
    return designs;
}

// ---- menus ------------------------------------------------------------------------

void DesktopWindow::BuildOwnMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New Design"), QKeySequence::New, this, [this] { NewDesign({}); });
    file->addAction(QStringLiteral("&Open Design..."), QKeySequence::Open, this, [this] { OnOpen(); });
    file->addAction(QStringLiteral("&Close Design"), QKeySequence::Close, this, [this] {
        if (m_design)
            CloseDesign(m_design);
    });
    file->addAction(QStringLiteral("&Save Design"), QKeySequence::Save, this, [this] {
        if (m_design)
            SaveWithPrompt(*m_design, false);
    });
    file->addAction(QStringLiteral("Save Design &As..."), this, [this] {
        if (m_design)
            SaveWithPrompt(*m_design, true);
    });
    m_exportAction = file->addAction(QStringLiteral("&Export Model..."), this, [this] { OnExportModel(); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Run Script..."), this, [this] { OnRunScript(); });
    m_recordAction = file->addAction(QStringLiteral("Re&cord Script..."), this, [this] { OnRecordScript(); });
    m_stopRecordingAction = file->addAction(QStringLiteral("S&top Recording"), this, [this] { OnStopRecording(); });
    m_stopRecordingAction->setEnabled(false);
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), QKeySequence::Quit, this, [this] { close(); });

    QMenu* edit = m_editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Ctrl+Z undoes; Ctrl+Y and the platform's own redo keys redo.
    const QList<QKeySequence> redoKeys = [] {
        QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
        // Ctrl+Y is added just where the platform's list lacks it. Put first, it becomes the
        // primary shortcut, the one the menu displays.
        if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
            keys.prepend(QKeySequence(Qt::CTRL | Qt::Key_Y));
        return keys;
    }();
    const QList<QKeySequence> undoKeys = QKeySequence::keyBindings(QKeySequence::Undo);
    for (const auto& [text, id, keys] : {std::tuple{"&Undo", kDesktopUndoCommand, &undoKeys},
                                        std::tuple{"&Redo", kDesktopRedoCommand, &redoKeys}}) {
        QAction* action = edit->addAction(QString::fromLatin1(text), this, [this, command = id] {
            // Pump runs between posting and Refresh, so that the panes are read after the posted
            // command has had its turn.
            m_desktop.PostCommand(command);
            m_desktop.Pump();
            Refresh();
        });
        action->setShortcuts(*keys);
    }
    edit->addAction(QStringLiteral("Copy &Image"), this, [this] { CopyModelImage(); });
    edit->addAction(QStringLiteral("Keyboard &Shortcuts..."), this, [this] { EditHotKeys(); });
    // Between the window's Edit menu and the module's own menus.
    QMenu* project = menuBar()->addMenu(QStringLiteral("&Project"));
    project->addAction(QStringLiteral("Design &Variables..."), this, [this] { ShowVariables(); });
    m_solutionMenu = project->addMenu(QStringLiteral("Solution &Windows"));
    FillSolutionWindowsMenu();
}

void DesktopWindow::FillSolutionWindowsMenu()
{
    // Refresh fills this menu again after each command, since a command may add, remove or rename
    // solutions. Without a design that offers such views the menu stays empty and its title is
    // disabled.
    m_solutionMenu->clear();
    const bool offered = m_design && WindowsOf(m_design) && m_design->OffersViewContext();
    m_solutionMenu->menuAction()->setEnabled(offered);
    if (!offered)
        return;
    m_solutionMenu->addAction(QStringLiteral("&Model"), this, [this] { ShowModelWindow(); });
    if (!m_design->GetSolutions().empty())
        m_solutionMenu->addSeparator();
    // Each action keeps its own copy of the name, because the solution it was read from may have
    // left the list by the time the item is chosen.
    for (const DesignSolution& solution : m_design->GetSolutions())
        m_solutionMenu->addAction(MenuText(solution.name), this,
                                  [this, name = solution.name] { ShowSolutionWindow(name); });
}

// Goes back to the view of the first design instance, the same one ShowDesign starts with. It
// returns false without a shown design, without instances or when no view comes back.
bool DesktopWindow::ShowModelWindow()
{
    IDesignWindows* windows = WindowsOf(m_design);
    if (!windows || m_design->GetDesignInstances().empty())
        return false;
    BasicDocBased3DView* view = windows->ShowWindow(m_design->GetDesignInstances().front());
    ShowDesignView(view);
    return view != nullptr;
}

bool DesktopWindow::ShowSolutionWindow(const AString& solution)
{
    IDesignWindows* windows = WindowsOf(m_design);
    // The test of windows comes first because WindowsOf gives null for a null design; the later
    // tests use m_design and rely on that.
    if (!windows || !m_design->OffersViewContext() || !m_design->FindSolution(solution))
        return false;
    // One source is kept per design and solution name: the first call makes it, later calls for
    // the same name reuse it. The window is given a reference to it, so the source stays in this
    // map until CloseDesign erases it after the design is gone.
    std::unique_ptr<CSolutionWindowSource>& source = m_solutionSources[m_design][solution];
    if (!source)
        source = std::make_unique<CSolutionWindowSource>(*m_design, solution);
    BasicDocBased3DView* view = windows->ShowContextWindow(*source);
    ShowDesignView(view);
    return view != nullptr;
}

// Changes the view inside the design already shown, so tree, bar, menus and toolbars stay as they
// are. A null view leaves the current one in place. Refresh then asks the new view for its command
// states.
void DesktopWindow::ShowDesignView(BasicDocBased3DView* view)
{
    if (!view)
        return;
    m_view = view;
    m_viewWidget->SetView(m_view, WindowsOf(m_design));
    Refresh();
}

// Replaces the module's menus with new ones read from the editor and its factory. The action map
// and the target list are emptied before the early return, so with no usable editor no deleted
// action or earlier target can be reached through them.
void DesktopWindow::BuildModuleMenus()
{
    for (QMenu* menu : m_moduleMenus) {
        menuBar()->removeAction(menu->menuAction());
        delete menu;
    }
    m_moduleMenus.clear();
    m_commandActions.clear();
    m_menuTargets.clear();
    m_editMenu->menuAction()->setVisible(true);
    IDesignEditor* designEditor = DesignEditorOf(m_design);
    IDesignWindows* windows = WindowsOf(m_design);
    IEditor* editor = designEditor ? designEditor->GetEditorInterface() : nullptr;
    if (!windows || !editor || windows->GetModeTitle().empty())
        return;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The design window's menus (Edit, View, Draw, Modeler), then the factory's Options menu.
    CMenu menus[4];
    std::vector<CMenu*> shownMenus;
    const int types[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        CMenu* menu = &menus[i];
        if (editor->GetMenu(types[i], nullptr, menu, m_menuTargets) && menu)
            shownMenus.push_back(menu);
    }
    CMenu* options = nullptr;
    if (IEditorFactory* factory = editor->GetEditorFactory(); factory && factory->GetMenu(8, options, m_menuTargets))
        shownMenus.push_back(options);
    for (CMenu* menu : shownMenus) {
        if (!menu->m_hMenu)
            continue;
        for (size_t i = 0; i < menu->m_hMenu->GetItemCount(); ++i) {
            const winsys::Menu::Item& top = menu->m_hMenu->GetItem(i);
            // Just popups with items become entries of the menu bar; a plain item at the top level
            // or an empty popup is passed over.
            if (!top.popup || top.popup->GetItemCount() == 0)
                continue;
            const QString title = MenuText(top.text);
            auto* shown = new QMenu(title, this);
            // The titles are compared with their mnemonic marks, so the module's menu is merged
            // when it is exactly "&Edit". With the title "Edit" it would stand beside the window's
            // own menu.
            if (title == m_editMenu->title()) {
                // The window's undo and redo come first in the module's Edit menu.
                shown->addActions(m_editMenu->actions());
                shown->addSeparator();
                // The window's Edit menu is hidden and not removed: it still owns the actions
                // shared with the new menu, and it marks the place in the bar. Deleting the new
                // menu at the next build therefore leaves undo and redo intact.
                menuBar()->insertMenu(m_editMenu->menuAction(), shown);
                m_editMenu->menuAction()->setVisible(false);
            } else {
                menuBar()->addMenu(shown);
            }
            // A chosen item runs in the design window; the handlers give the check marks.
            AddWindowMenuItems(*shown, *top.popup, MenuCheckMarks::kFromHandlers, [this](int id, QAction& action) {
                connect(&action, &QAction::triggered, this, [this, id] { RunModuleCommand(id); });
                m_commandActions.emplace(id, &action);
            });
            m_moduleMenus.push_back(shown);
        }
    }
}

// Needs the menus of the same design built first, because a button takes its name from the menu
// item of its command through FindCommandAction.
void DesktopWindow::BuildToolbars()
{
    // The rows are emptied before the toolbars they were given are deleted, so that they hold no
    // pointer to a deleted one.
    m_toolbarRows->SetToolbars({});
    for (QToolBar* toolbar : m_toolbars) {
        removeToolBar(toolbar);
        delete toolbar;
    }
    m_toolbars.clear();
    m_toolbarActions.clear();
    IDesignWindows* windows = WindowsOf(m_design);
    const AString owner = windows ? windows->GetModeTitle() : AString();
    if (owner.empty())
        return;
    CToolbarService& service = m_desktop.GetToolbars();
    for (const CToolbarService::Toolbar* source : service.GetToolbarsOf(owner)) {
        auto* toolbar = new QToolBar(QString::fromStdWString(source->name), this);
        toolbar->setObjectName(QString::fromStdWString(source->name));
        toolbar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
        const auto* resources = static_cast<HINSTANCE>(source->resources);
        for (const ToolBarIDs& button : source->buttons) {
            // A command ID of -1 stands for a separator, and the combo image ID below for a
            // control in place of a button. Both leave the loop early, so neither gets an entry in
            // m_toolbarActions.
            if (button.commandID == -1) {
                toolbar->addSeparator();
                continue;
            }
            if (button.imageID == kToolbarComboImage) {
                winsys::Window* combo = service.GetComboBox(button.commandID);
                if (!combo)
                    continue;
                const int id = button.commandID;
                QWidget* shown = MakeControlWidget(*combo, toolbar, false, [this, id] { RunModuleCommand(id); });
                const auto& combos = service.GetComboBoxes();
                if (const auto found = combos.find(id); found != combos.end())
                    shown->setMinimumWidth(found->second.width);
                toolbar->addWidget(shown);
                continue;
            }
            // Named by its menu item, else by the module's tooltip of the command.
            const QAction* item = FindCommandAction(button.commandID);
            const std::wstring* tip = resources ? resources->FindString(button.commandID) : nullptr;
            // The sources are tried in order. A command 1234 with neither a menu item nor a
            // resource string is shown as "Command 1234".
            const QString text = item  ? PlainCommandText(item->text())
                                 : tip ? TooltipOfCommandString(QString::fromStdWString(*tip))
                                       : QStringLiteral("Command %1").arg(button.commandID);
            QAction* action = toolbar->addAction(text);
            action->setToolTip(text);
            action->setIcon(CommandIcon(button.commandID, text, kToolbarIconSize));
            // This is just the starting state. UpdateCommandStates overrides it as soon as a
            // handler of the view answers for the command.
            action->setEnabled(button.state & kToolbarButtonEnabled);
            const int id = button.commandID;
            connect(action, &QAction::triggered, this, [this, id] { RunModuleCommand(id); });
            m_toolbarActions.emplace(id, action);
        }
        addToolBar(Qt::TopToolBarArea, toolbar);
        toolbar->setVisible(source->shownByDefault);
        m_toolbars.push_back(toolbar);
    }
    // With the remembered list emptied, RefreshPlugInToolbar sees a list with commands in it as
    // changed and builds that toolbar again for this design.
    m_plugInCommands.clear();
    RefreshPlugInToolbar();
    ArrangeToolbars();
}

void DesktopWindow::ArrangeToolbars()
{
    // The rows always get the complete list, with the plug-in toolbar last, so this must be called
    // again whenever either kind of toolbar is made or deleted.
    std::vector<QToolBar*> all = m_toolbars;
    if (m_plugInToolbar)
        all.push_back(m_plugInToolbar);
    m_toolbarRows->SetToolbars(all);
}

void DesktopWindow::RefreshPlugInToolbar()
{
    IDesignWindows* windows = WindowsOf(m_design);
    const AString owner = windows ? windows->GetModeTitle() : AString();
    CToolbarService& service = m_desktop.GetToolbars();
    const CToolbarService::UserDefinedPrimitiveToolbar* source =
        owner.empty() ? nullptr : service.FindUserDefinedPrimitiveToolbar(owner);
    const std::vector<int> commands = source ? source->commands : std::vector<int>{};
    // Refresh comes here after each command, so an unchanged list must cost little and leave the
    // toolbar alone. If 501 and 502 are shown and still offered, nothing happens; if 503 is added,
    // the toolbar is deleted and rebuilt with three buttons.
    if (m_plugInToolbar && commands == m_plugInCommands)
        return;
    if (m_plugInToolbar) {
        removeToolBar(m_plugInToolbar);
        delete m_plugInToolbar;
        // The pointer is cleared before ArrangeToolbars, which would otherwise hand the deleted
        // toolbar back to the rows.
        m_plugInToolbar = nullptr;
        ArrangeToolbars();
    }
    m_plugInCommands = commands;
    if (!source)
        return;
    m_plugInToolbar = new QToolBar(QString::fromStdWString(source->groupText), this);
    m_plugInToolbar->setObjectName(QString::fromStdWString(source->groupText));
    m_plugInToolbar->setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    const auto& images = service.GetCommandImages();
    for (int id : commands) {
        const auto image = images.find(id);
        // A command without an entry among the images still gets a button, named by its number and
        // without an icon.
        const QString tip = image != images.end() ? QString::fromStdWString(image->second.toolTip)
                                                  : QStringLiteral("Command %1").arg(id);
        QAction* action = m_plugInToolbar->addAction(tip);
        action->setToolTip(tip);
        if (image != images.end())
            action->setIcon(QIcon(QString::fromStdWString(image->second.file)));
        connect(action, &QAction::triggered, this, [this, id] { RunModuleCommand(id); });
    }
    addToolBar(Qt::TopToolBarArea, m_plugInToolbar);
    ArrangeToolbars();
}

QAction* DesktopWindow::FindToolbarAction(int id) const
{
    const auto found = m_toolbarActions.find(id);
    return found == m_toolbarActions.end() ? nullptr : found->second;
}

void DesktopWindow::UpdateCommandStates()
{
    if (!m_view)
        return;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const auto apply = [this](int id, QAction& action) {
        CCmdUI state{UINT(id)};
        // The view is asked about each command the way MFC updates its menus. When no handler
        // answers, the action keeps the state it had.
        if (!m_view->OnCmdMsg(UINT(id), CN_UPDATE_COMMAND_UI, &state, nullptr))
            return;
        if (state.m_enableChanged)
            action.setEnabled(state.m_enabled);
        if (state.m_checkChanged) {
            // An action becomes checkable once a handler has set a check state for it, so plain
            // commands show no check mark. From then on it stays checkable, and a state of 0
            // clears the mark.
            action.setCheckable(true);
            action.setChecked(state.m_check != 0);
        }
    };
    for (const auto& [id, action] : m_commandActions)
        apply(id, *action);
    for (const auto& [id, action] : m_toolbarActions)
        apply(id, *action);
}

std::vector<int> DesktopWindow::GetModuleCommandIDs() const
{
    // The set merges commands found in both menus and toolbars and sorts them: menu commands 5 and
    // 9 with toolbar commands 9 and 2 give 2, 5, 9.
    std::set<int> ids;
    for (const auto& entry : m_commandActions)
        ids.insert(entry.first);
    for (const auto& entry : m_toolbarActions)
        ids.insert(entry.first);
    return {ids.begin(), ids.end()};
}

QString DesktopWindow::GetStatusText() const
{
    return m_statusText->text();
}

QAction* DesktopWindow::FindCommandAction(int id) const
{
    const auto found = m_commandActions.find(id);
    return found == m_commandActions.end() ? nullptr : found->second;
}

// Draws the shown instance at the size of the view and puts the picture on the clipboard. It
// returns false, with the clipboard untouched, when there is no view or instance or the picture is
// not usable.
bool DesktopWindow::CopyModelImage()
{
    IDesignEditor* editor = DesignEditorOf(m_design);
    if (!editor || !m_view || !m_view->GetDesignInstance())
        return false;
    int width = 0, height = 0;
    m_view->GetViewSize(width, height);
    ModelPicture picture;
    // The colour count must match the size exactly, since the loops below index by row and column
    // without further checks: a picture of 4 by 3 needs 12 colours.
    if (!editor->CopyModelImage(m_view->GetDesignInstance(), width, height, picture) || picture.width < 1 ||
        picture.colors.size() != size_t(picture.width) * size_t(picture.height))
        return false;
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Rows are stored one after another, and red is in the lowest byte. The colour
            // 0x00FF8040 gives red 64, green 128 and blue 255, which qRgb puts into Qt's own
            // order.
            const uint32_t c = picture.colors[size_t(y) * size_t(picture.width) + size_t(x)];
            image.setPixel(x, y, qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)));
        }
    QGuiApplication::clipboard()->setImage(image);
    Refresh();
    return true;
}

bool DesktopWindow::EditHotKeys()
{
    IDesignEditor* designEditor = DesignEditorOf(m_design);
    IEditor* editor = designEditor ? designEditor->GetEditorInterface() : nullptr;
    IEditorFactory* factory = editor ? editor->GetEditorFactory() : nullptr;
    if (!factory)
        return false;
    HotKeyDialog dialog(*factory, m_hotKeys, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The keys are taken over after the dialog is accepted, so cancelling changes neither the
    // shortcuts in use nor the stored text.
    m_hotKeys = dialog.GetKeys();
    m_desktop.WriteStringPreference(0, kHotKeySection, kHotKeyAssignments,
                                    HotKeyDialog::ToText(m_hotKeys).toStdWString());
    // All shortcuts are applied anew, not just the assigned keys, because the module's
    // accelerators have to give way to a key that was just assigned.
    ApplyShortcuts();
    return true;
}

void DesktopWindow::ApplyHotKeys()
{
    // The earlier shortcuts are deleted before the test for a view, so with no design shown none
    // of them stays active.
    for (QShortcut* shortcut : m_hotKeyShortcuts)
        delete shortcut;
    m_hotKeyShortcuts.clear();
    if (!m_view)
        return;
    // The window's menus keep the keys their items hold.
    QList<QKeySequence> taken;
    // The search covers children of the menu bar, which are the window's own menus. The module's
    // menus are children of the window, so their items do not count here.
    for (QAction* action : menuBar()->findChildren<QAction*>())
        taken.append(action->shortcuts());
    for (const auto& [id, key] : m_hotKeys) {
        // Two active shortcuts with the same key are ambiguous to Qt, and then neither runs. If a
        // user gives a command the key that File uses for Save, Save keeps it and the command gets
        // no shortcut.
        if (taken.contains(key))
            continue;
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = id] { RunModuleCommand(command); });
        m_hotKeyShortcuts.push_back(shortcut);
    }
}

// Tries the menu targets first and then sends the command to the view's window. It returns whether
// anything handled the command, and false at once when there is no view with a window.
bool DesktopWindow::RunModuleCommand(int id)
{
    if (!m_view || !m_view->GetSafeHwnd())
        return false;
    // The commands of the menus' own targets (the factory's options) go to them.
    for (CCmdTarget* target : m_menuTargets) {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // The first target that accepts the command ends the search, so the view does not run it a
        // second time.
        if (target->OnCmdMsg(UINT(id), CN_COMMAND, nullptr, nullptr)) {
            Refresh();
            return true;
        }
    }
    const bool handled = winsys::EventQueue::Dispatch(winsys::Event::Command(m_view->GetSafeHwnd(), id));
    // Work the command has posted is run before Refresh, so that the panes show its result and not
    // the state before it.
    m_desktop.Pump();
    Refresh();
    return handled;
}

void DesktopWindow::ApplyShortcuts()
{
    // The user's keys come first, because the shortcuts made here are added to the taken list
    // below and so win over the module's accelerators.
    ApplyHotKeys();
    IDesignEditor* designEditor = DesignEditorOf(m_design);
    IEditor* editor = designEditor ? designEditor->GetEditorInterface() : nullptr;
    IEditorFactory* factory = editor ? editor->GetEditorFactory() : nullptr;
    // Without an editor factory or a view the accelerators of the design shown before are removed,
    // as there is nothing left to receive them.
    if (!factory || !m_view) {
        m_shortcuts->Clear();
        return;
    }
    // The window's own keys (undo, redo, new, open, save) stay its actions',
    // and the keys the user gave commands stay theirs.
    QList<QKeySequence> taken;
    for (QAction* action : menuBar()->findChildren<QAction*>())
        taken.append(action->shortcuts());
    for (QShortcut* shortcut : m_hotKeyShortcuts)
        taken.append(shortcut->key());
    m_shortcuts->Apply(
        *this, factory->GetAccelerators(), taken,
        [this](int key, unsigned modifiers) { m_viewWidget->RunAcceleratorKey(key, modifiers); },
        [this] {
            // The view is tested when Escape is pressed and not when the shortcut is made, since
            // m_view may have changed in between.
            if (m_view && m_view->GetSafeHwnd()) {
                winsys::EventQueue::Dispatch(winsys::Event::Key(m_view->GetSafeHwnd(), VK_ESCAPE, 0, true));
                m_desktop.Pump();
                Refresh();
            }
        });
}

// ---- designs ------------------------------------------------------------------------

void DesktopWindow::DetachDesign()
{
    // The design's windows let go of this window first, while m_design still leads to them. They
    // hold plain pointers to the sheet and the dialog. The calls below accept that no design is
    // shown, so detaching twice does no harm.
    if (IDesignWindows* windows = WindowsOf(m_design)) {
        windows->SetMenusChangedHandler(nullptr);
        windows->SetPropertyWindow(nullptr);
        windows->SetPropertyDialog(nullptr);
    }
    m_properties->SetDesign(nullptr);
    m_propertyDialog->SetDesign(nullptr);
    m_variablesPane->SetDesign(nullptr);
    m_propertyPane->ShowSheet(nullptr);
    // The pane is given null before the bar is destroyed, because it keeps a plain pointer and
    // reads through it. The tree pane and m_tree below follow the same order.
    m_barPane->SetBar(nullptr);
    m_bar.reset();
    m_treePane->ShowTree(nullptr);
    m_tree.reset();
    m_shortcuts->Clear();
    m_viewWidget->SetView(nullptr, nullptr);
    m_view = nullptr;
    m_design = nullptr;
    // The selection text was the design's.
    m_desktop.GetStatusBarModel().SetPromptText(AString());
}

// Makes the given design the shown one, or shows an empty window for null. It begins by detaching,
// so it also serves to build everything again for the design already shown.
void DesktopWindow::ShowDesign(CDesign* design)
{
    DetachDesign();
    IDesignWindows* windows = WindowsOf(design);
    // A design without windows or instances is not taken: m_design stays null, the panes stay
    // empty and the title is the plain one. A non-null windows also proves that design is not
    // null.
    if (windows && !design->GetDesignInstances().empty()) {
        m_design = design;
        m_desktop.SetActiveDesign(design);
        m_view = windows->ShowWindow(design->GetDesignInstances().front());
        m_properties->SetDesign(design);
        windows->SetPropertyWindow(m_properties.get());
        m_propertyDialog->SetDesign(design);
        windows->SetPropertyDialog(m_propertyDialog.get());
        m_variablesPane->SetDesign(design);
        if (auto* project = dynamic_cast<CProject*>(design->GetProject()))
            MaterialDialog::InstallAsChooser(project->GetMaterials(), this);
        m_tree = windows->CreateHistoryTree();
        m_bar = windows->CreateCoordinateBar();
        // emplace leaves an entry that is already there, so the count set by NewDesign or
        // OpenDesignFile survives switching tabs. A design first met here, such as one made by a
        // script, starts at 0.
        m_savedLines.emplace(design, 0);
        m_recorder.NoteActive(design);
    }
    m_viewWidget->SetView(m_view, m_design ? windows : nullptr);
    m_barPane->SetBar(m_bar.get());
    m_treePane->ShowTree(m_tree.get());
    ApplyShortcuts();
    // A plug-in menu refresh asks for the menus again, once the command that asked has ended.
    if (windows && m_design)
        windows->SetMenusChangedHandler(
            [this] { QMetaObject::invokeMethod(this, [this] { BuildModuleMenus(); }, Qt::QueuedConnection); });
    BuildModuleMenus();
    // Toolbars follow the menus, whose items name their buttons.
    BuildToolbars();
    // The fill is forced, because the new design may happen to have the same undo, redo and script
    // counts as the last one and would then look unchanged.
    RefreshProperties(true);
    setWindowTitle(m_design ? QStringLiteral("Solidra - %1").arg(QString::fromStdWString(m_design->GetName()))
                            : QStringLiteral("Solidra"));
    Refresh();
}

std::wstring DesktopWindow::FreeDesignName() const
{
    const std::vector<CDesign*> open = OpenDesigns();
    // Takes the lowest free number across all open projects: with Design1 and Design3 open the
    // result is Design2. The loop ends because the number of open designs is finite.
    for (int n = 1;; ++n) {
        const std::wstring name = L"Design" + std::to_wstring(n);
        if (std::none_of(open.begin(), open.end(), [&](CDesign* d) { return d->GetName() == name; }))
            return name;
    }
}

CDesign* DesktopWindow::NewDesign(const std::wstring& wanted)
{
    CProject& project = Project();
    // A wanted name that is empty or already used in this project is replaced by a free one
    // without an error, so callers should read the name from the returned design.
    const std::wstring name = wanted.empty() || project.FindDesign(wanted) ? FreeDesignName() : wanted;
    AString error;
    CDesign* design = project.InsertDesign(name, kNewDesignModule, error);
    if (!design) {
        Report(L"The design could not be made: " + error);
        return nullptr;
    }
    // The baseline is the line count right after the insertion, so the lines that creating the
    // design may have written do not make it look modified.
    m_savedLines[design] = design->GetExecutor().GetScriptLines().size();
    m_recorder.NoteDesign(*design,
                          L"oProject.InsertDesign(" + CCommandExecutor::QuoteScriptText(name) + L", " +
                              CCommandExecutor::QuoteScriptText(kNewDesignModule) + L")",
                          m_savedLines[design]);
    ShowDesign(design);
    return design;
}

bool DesktopWindow::OpenDesignFile(const std::wstring& path, std::wstring& error)
{
    AString reason;
    io::ReadError status = io::kNoError;
    std::vector<AString> dropped;
    CDesign* design = Project().OpenDesign(path, reason, &status, &dropped);
    // Null means that nothing was opened. A design together with an error status was read in part:
    // it is still shown, and the report lists what was dropped.
    if (!design) {
        error = reason.empty() ? L"The design could not be read." : reason;
        Report(L"Could not open " + path + L": " + error);
        return false;
    }
    if (status != io::kNoError) {
        std::wstring text = L"Opened " + path + L" without what did not read:";
        for (const AString& loss : dropped)
            text += L"\n  " + loss;
        Report(text);
    }
    // The path and the baseline are stored before ShowDesign, whose refresh already needs the line
    // count for the modified mark.
    m_paths[design] = path;
    m_savedLines[design] = design->GetExecutor().GetScriptLines().size();
    m_recorder.NoteDesign(*design, L"oProject.OpenDesign(" + CCommandExecutor::QuoteScriptText(path) + L")",
                          m_savedLines[design]);
    ShowDesign(design);
    return true;
}

bool DesktopWindow::SaveDesignFile(CDesign& design, const std::wstring& path, std::wstring& error)
{
    CProject* project = nullptr;
    // The owning project is looked up by pointer among all projects, as the design to save need
    // not belong to the active one. A design found in none is refused with an error.
    for (const auto& p : m_desktop.GetProjects())
        for (IDesign* d : p->GetDesigns())
            if (d == &design)
                project = p.get();
    AString reason;
    if (!project || !project->SaveDesign(design, path, reason)) {
        error = !project ? L"The design is not open." : reason;
        Report(L"Could not save " + path + L": " + error);
        return false;
    }
    m_paths[&design] = path;
    // The baseline moves just after a successful save; a failed one returns earlier, so the design
    // keeps its modified mark and its previous path.
    m_savedLines[&design] = design.GetExecutor().GetScriptLines().size();
    Refresh();
    return true;
}

// Compares the number of script lines with the number at the last save or load. Saved at 12 lines,
// a design is unmodified at 12 and modified at 13. Null counts as unmodified.
bool DesktopWindow::IsModified(CDesign* design) const
{
    if (!design)
        return false;
    // Since its project last wrote or read it (a script's Save too), else
    // since the window made it or a script did.
    AString path;
    size_t baseline = 0;
    // The project's own record comes first, and m_savedLines serves for a design that has none.
    // With neither, the baseline is 0 and any script line counts as a change.
    if (!design->GetStored(path, baseline)) {
        const auto made = m_savedLines.find(design);
        baseline = made == m_savedLines.end() ? 0 : made->second;
    }
    return design->GetExecutor().GetScriptLines().size() != baseline;
}

bool DesktopWindow::SaveWithPrompt(CDesign& design, bool askForFile)
{
    // The file is sought in order: the path this window noted, then the one the project stored,
    // then the dialog. Save As asks in any case and starts from the known path, or from a name
    // such as Design1.design when there is none.
    std::wstring path = m_paths.count(&design) ? m_paths[&design] : std::wstring();
    size_t storedLines = 0;
    if (AString stored; path.empty() && design.GetStored(stored, storedLines))
        path = stored;
    if (askForFile || path.empty()) {
        winsys::FileDialogRequest request;
        request.open = false;
        request.title = L"Save " + design.GetName();
        request.filter = kDesignFileFilter;
        request.defaultExtension = L"design";
        request.initialPath = path.empty() ? design.GetName() + L".design" : path;
        // Cancelling the dialog returns false, which AskToSaveChanges takes as a reason to keep
        // the design open.
        if (!winsys::ShowFileDialog(request, path))
            return false;
    }
    std::wstring error;
    return SaveDesignFile(design, path, error);
}

int DesktopWindow::RunScriptFile(const std::string& path, const std::vector<std::string>& arguments, std::string& errors)
{
    // This list is compared with the one taken after the run to find out which designs the script
    // made.
    const std::vector<CDesign*> before = OpenDesigns();
    // The window lets go of its design while the script runs: a script may close it.
    CDesign* shown = m_design;
    // The pointer in shown outlives the detaching, but it may not be followed after the run until
    // it has been found among the open designs.
    DetachDesign();
    const int status = m_scripts->Run(path, arguments, errors);
    if (status != 0)
        Report(L"The script " + AString::FromUtf8(path) + L" stopped (status " + std::to_wstring(status) + L"):\n" +
               AString::FromUtf8(errors));
    const std::vector<CDesign*> after = OpenDesigns();
    // Entries are matched by pointer value alone, so a design the script has closed is dropped
    // without being read. The erase goes through the iterator it returns, which keeps the loop
    // valid.
    for (auto it = m_savedLines.begin(); it != m_savedLines.end();)
        it = std::find(after.begin(), after.end(), it->first) == after.end() ? m_savedLines.erase(it) : std::next(it);
    std::erase_if(m_paths, [&](const auto& entry) { return std::find(after.begin(), after.end(), entry.first) == after.end(); });
    m_recorder.KeepOnly(after);
    CDesign* next = m_desktop.GetActiveDesign();
    // The active design is kept just when it is still open. A null result is not in the list
    // either and stays null.
    if (std::find(after.begin(), after.end(), next) == after.end())
        next = nullptr;
    // The design the script made last, else the one shown before. A
    // recording takes in every design the script made.
    for (CDesign* d : after)
        if (std::find(before.begin(), before.end(), d) == before.end()) {
            // Later new designs overwrite earlier ones, so the last in list order is shown: with A
            // open and B and C made by the script, C is shown. When none was made, the active
            // design stands.
            next = d;
            m_recorder.NoteActive(d);
        }
    if (!next && std::find(after.begin(), after.end(), shown) != after.end())
        next = shown;
    ShowDesign(next);
    return status;
}

bool DesktopWindow::CloseDesign(CDesign* design)
{
    // The list is a copy taken before closing, so the neighbours can still be looked up in it. A
    // pointer not found in it is refused before anything reads from the design.
    const std::vector<CDesign*> open = OpenDesigns();
    const auto at = std::find(open.begin(), open.end(), design);
    if (at == open.end())
        return false;
    if (!AskToSaveChanges(*design))
        return false;
    // The next tab's design is shown, else the one before.
    CDesign* next = at + 1 != open.end() ? *(at + 1) : at != open.begin() ? *(at - 1) : nullptr;
    // With tabs A, B and C, closing B shows C, closing C shows B, and closing the only design
    // leaves the window empty. When the closed design was not the shown one, next is not used.
    const bool shown = design == m_design;
    // The shown design is detached while it is still alive, because detaching calls into its
    // windows.
    if (shown)
        DetachDesign();
    // The recorder takes the design by reference, so it has to forget it before the project closes
    // it. After that the pointer serves just as a key.
    m_recorder.ForgetDesign(*design);
    m_scripts->ForgetDesign(design);
    m_paths.erase(design);
    m_savedLines.erase(design);
    if (auto* project = dynamic_cast<CProject*>(design->GetProject()))
        project->CloseDesign(design);
    // Its windows are gone with it.
    m_solutionSources.erase(design);
    if (shown)
        ShowDesign(next);
    else
        Refresh();
    return true;
}

bool DesktopWindow::StartRecording(const std::wstring& path, std::wstring& error)
{
    // The recorder gets all open designs and the shown one, so a recording can begin in the middle
    // of work and is not limited to designs made later.
    if (!m_recorder.Start(path, OpenDesigns(), m_design, error)) {
        Report(L"The script is not recorded: " + error);
        return false;
    }
    Refresh();
    return true;
}

bool DesktopWindow::StopRecording(std::wstring& error)
{
    // A failed write is reported and returned as false; closeEvent relies on that to keep the
    // window open.
    if (!m_recorder.Stop(error)) {
        Report(L"The recorded script is not written: " + error);
        return false;
    }
    Refresh();
    return true;
}

void DesktopWindow::OnRecordScript()
{
    winsys::FileDialogRequest request;
    request.open = false;
    request.title = L"Record Script";
    request.filter = kScriptFileFilter;
    request.defaultExtension = L"py";
    request.initialPath = L"recorded.py";
    std::wstring path, error;
    if (winsys::ShowFileDialog(request, path))
        StartRecording(path, error);
}

void DesktopWindow::OnStopRecording()
{
    std::wstring error;
    StopRecording(error);
}

void DesktopWindow::UpdateDesignTabs()
{
    std::vector<CDesign*> open = OpenDesigns();
    // Removing and adding tabs changes the current index. Unblocked, that signal would call
    // ShowDesign, which ends in Refresh and comes back here.
    const QSignalBlocker quiet(m_designTabs);
    // Tabs are rebuilt just when the set or order of designs has changed. Tab i belongs to
    // m_tabDesigns[i], and the two signal handlers depend on that.
    if (open != m_tabDesigns) {
        while (m_designTabs->count())
            m_designTabs->removeTab(0);
        for (size_t i = 0; i < open.size(); ++i)
            m_designTabs->addTab(QString());
        m_tabDesigns = std::move(open);
        // The view takes its new size now, before the next point is placed in it.
        centralWidget()->layout()->activate();
    }
    // Names and modified marks are set on each call, since they change without any design being
    // opened or closed.
    for (size_t i = 0; i < m_tabDesigns.size(); ++i)
        m_designTabs->setTabText(int(i), QString::fromStdWString(m_tabDesigns[i]->GetName()) +
                                             (IsModified(m_tabDesigns[i]) ? QStringLiteral(" *") : QString()));
    const auto shown = std::find(m_tabDesigns.begin(), m_tabDesigns.end(), m_design);
    m_designTabs->setCurrentIndex(shown == m_tabDesigns.end() ? -1 : int(shown - m_tabDesigns.begin()));
}

void DesktopWindow::OnOpen()
{
    winsys::FileDialogRequest request;
    request.title = L"Open Design";
    request.filter = kDesignFileFilter;
    std::wstring path, error;
    if (winsys::ShowFileDialog(request, path))
        OpenDesignFile(path, error);
}

void DesktopWindow::OnExportModel()
{
    if (!m_view)
        return;
    winsys::FileDialogRequest request;
    request.open = false;
    request.title = L"Export Model";
    request.filter = m_view->GetExportFileFilter();
    std::wstring path;
    // An empty filter means that the view offers no export format, so no dialog appears.
    if (request.filter.empty() || !winsys::ShowFileDialog(request, path))
        return;
    AString error;
    // The view asks for what it needs (a kernel version) and reports its own failures.
    if (!m_view->ExportModel(path, error) && !error.empty())
        Report(error);
    Refresh();
}

void DesktopWindow::OnRunScript()
{
    winsys::FileDialogRequest request;
    request.title = L"Run Script";
    request.filter = kScriptFileFilter;
    std::wstring path;
    std::string errors;
    if (winsys::ShowFileDialog(request, path))
        RunScriptFile(AString(path).ToUtf8(), {}, errors);
}

// ---- panes and closing ----------------------------------------------------------------

void DesktopWindow::Report(const std::wstring& text)
{
    // Reports pile up for the life of the window, and Refresh hands the whole list to the message
    // pane together with the desktop's own messages.
    m_reports.push_back(text);
    Refresh();
}

// Reads everything visible again from the models, so a caller does not need to know what a command
// has changed. It runs after nearly every action and also with no design shown, so each step has
// to accept a null design or view.
void DesktopWindow::Refresh()
{
    m_treePane->Refresh();
    m_messagePane->ShowMessages(m_desktop.GetMessageWindow(), m_reports);
    m_barPane->Refresh();
    m_variablesPane->Refresh();
    QString design;
    if (m_design)
        design = QString::fromStdWString(m_design->GetName()) + (IsModified(m_design) ? QStringLiteral(" *") : QString());
    m_designText->setText(design);
    UpdateDesignTabs();
    m_recordAction->setEnabled(!m_recorder.IsRecording());
    m_stopRecordingAction->setEnabled(m_recorder.IsRecording());
    m_exportAction->setEnabled(m_view != nullptr);
    FillSolutionWindowsMenu();
    // Replaces the text set above, giving for example "Design1 * (recording)" for a modified
    // design.
    if (m_recorder.IsRecording())
        m_designText->setText(design + QStringLiteral(" (recording)"));
    m_statusText->setText(QString::fromStdWString(m_desktop.GetStatusBarModel().GetPromptText()));
    UpdateCommandStates();
    RefreshProperties(false);
    // Dialogs the last command left open (modeless ones) are drawn now.
    DialogWidget::ShowModeless(this);
    RefreshPlugInToolbar();
    m_viewWidget->FollowAnimation();
    m_viewWidget->update();
}

// Asks the design to fill the property window again when its state has moved, or in any case when
// always is true.
void DesktopWindow::RefreshProperties(bool always)
{
    IDesignWindows* windows = WindowsOf(m_design);
    if (!windows)
        return;
    const CCommandExecutor& executor = m_design->GetExecutor();
    // The three counts stand for the design's state. An undo taking undo and redo from 4 and 0 to
    // 3 and 1 differs and causes a refill, while a refresh after a mere view change usually finds
    // them equal and leaves the rows alone.
    const std::tuple<size_t, size_t, size_t> at{executor.GetUndoCount(), executor.GetRedoCount(),
                                                executor.GetScriptLines().size()};
    // The servers shown may have gone with a command: the document fills the window anew.
    if (!always && at == m_propertiesFilledAt)
        return;
    // The counts are noted before the call, so a Refresh set off by the filling finds them equal
    // and does not start it again.
    m_propertiesFilledAt = at;
    windows->ShowSelectionProperties();
}

void DesktopWindow::OnPropertyEdited(bool ok, const AString& reason)
{
    // A refusal without a reason is not reported and the rows are not redrawn here; the refresh at
    // the end runs in either case.
    if (!ok && !reason.empty()) {
        Report(reason);
        // The rows show the values they have again, not the text refused.
        m_propertyPanel->ShowSheet();
    }
    Refresh();
}

void DesktopWindow::ShowVariables()
{
    m_variablesDock->show();
    m_variablesDock->raise();
    m_variablesPane->GetNameField()->setFocus();
}

bool DesktopWindow::AskToSaveChanges(CDesign& design)
{
    if (!IsModified(&design))
        return true;
    const int answer = winsys::ShowMessageBox(
        {L"Save the changes to " + design.GetName() + L"?", L"Solidra", MB_YESNOCANCEL | MB_ICONQUESTION});
    // Returns whether closing may go on. No gives true, Cancel gives false, and Yes gives the
    // result of saving, so a cancelled file dialog or a failed write also stops the closing.
    return answer != IDCANCEL && (answer != IDYES || SaveWithPrompt(design, false));
}

bool DesktopWindow::AskToSaveChanges()
{
    // Stops at the first design that is refused. Designs saved earlier in the loop stay saved, and
    // none is closed here.
    for (CDesign* design : OpenDesigns())
        if (!AskToSaveChanges(*design))
            return false;
    return true;
}

void DesktopWindow::closeEvent(QCloseEvent* event)
{
    // Both steps that can fail come before the detaching, so a refused close leaves the window
    // working with its design still shown.
    if (!AskToSaveChanges()) {
        event->ignore();
        return;
    }
    std::wstring error;
    // The recording is written before the window goes. If that fails, the window stays open with
    // the reason in its messages; the destructor would have nowhere to show it.
    if (m_recorder.IsRecording() && !StopRecording(error)) {
        event->ignore();
        return;
    }
    DetachDesign();
    event->accept();
}

} // namespace qtdesktop
