// The desktop window on Qt's offscreen platform with the module linked in,
// for the walks over the module's dialogs: every template of its resources
// opened from a menu item, a toolbar button or as a drawing's modeless
// dialog kind, which only the module's own tables list. What the user does
// in the window reaches the module as window-system events, as in the
// headless tests. The rest runs with the module loaded by name
// (DesktopWindowByNameTest.cpp and the others).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "../../mesh/ProcessStateReset.h"
#include "../../module/CapturedStderr.h"
#include "QtTestApplication.h"
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "StoredModelText.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "qtdesktop/ControlWidgets.h"
#include "qtdesktop/CoordinateBarPane.h"
#include "qtdesktop/DialogWidget.h"
#include "qtdesktop/DesktopWindow.h"
#include "qtdesktop/QtAnswerProvider.h"
#include "qtdesktop/ViewWidget.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/CustomGeometryOperationDlgs.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/DocumentInteraction.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraResources.h"
#include "solidra/SolidraOptionsDlg.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViews.h"
#include "ventari/ScriptArgInfo.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

using namespace scripttest;

namespace {

void TypeIntoWidget(QLineEdit* edit, const QString& text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

class DesktopWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        CSolidraView::ResetLastCountedPoint();
        CSolidraPreferences::GetInstance().SetMousePixels(1);
        winsys::SetAnswerProvider(&m_answers);
        m_window = std::make_unique<qtdesktop::DesktopWindow>(Desktop());
        m_window->resize(900, 700);
        m_window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_window.reset();
        winsys::SetAnswerProvider(nullptr);
        ShellTest::TearDown();
    }

    qtdesktop::ViewWidget& Widget() { return *m_window->GetViewWidget(); }

    // The design as stored without the line of its view window's placement
    // (the panes beside the view change its size).
    std::string StoredModel(CDesign* design) { return WithoutWindowPlacement(StoredDesign(design)); }

    winsys::CQueuedAnswerProvider m_answers;
    std::unique_ptr<qtdesktop::DesktopWindow> m_window;
};

} // namespace

namespace {

// Stands for the person at the window while commands run: a dialog of the
// module that shows up (modal, or modeless after the command) is noted by
// its template and closed by a click on its Cancel button (or, answering
// with OK, on its OK button, keeping what the dialog shows); any other modal
// box is dismissed. A dialog that stays up after OK refused what it showed.
class CancellingUser {
public:
    explicit CancellingUser(bool answerOK = false) : m_answerOK(answerOK)
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerModal(); });
        m_timer.start();
    }
    // The templates of the dialogs cancelled since the last call.
    std::vector<int> TakeCancelled()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<qtdesktop::DialogWidget*>(top); dialog && dialog->isVisible())
                Cancel(*dialog);
        // The windows of this command's dialogs go with it.
        m_pressed.clear();
        return std::exchange(m_cancelled, {});
    }

private:
    void AnswerModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_pending)
            return;
        if (auto* dialog = dynamic_cast<qtdesktop::DialogWidget*>(modal)) {
            Cancel(*dialog, true);
        } else if (auto* box = qobject_cast<QDialog*>(modal)) {
            if (auto* message = qobject_cast<QMessageBox*>(box))
                m_messages.push_back(message->text().toStdString());
            box->reject();
        }
    }
    // A modal dialog (`modal`) is answered from the timer: its OK is pressed
    // once the timer's turn has ended, so that a message box it shows is
    // answered in its turn; seen again, it refused.
    void Cancel(qtdesktop::DialogWidget& dialog, bool modal = false)
    {
        winsys::Window* window = dialog.GetDialogWindow();
        ASSERT_TRUE(window);
        auto* ok = qobject_cast<QPushButton*>(dialog.FindControlWidget(IDOK));
        const bool pressOK = m_answerOK && ok && ok->isEnabled() && !m_pressed.count(window);
        if (m_answerOK && m_pressed.count(window))
            m_refused.push_back(window->GetControlID());
        else if (window->GetControlID() != 0)
            m_cancelled.push_back(window->GetControlID());
        OpenEveryPage(dialog);
        TabThroughFields(dialog);
        if (pressOK) {
            if (const auto input = m_inputs.find(window->GetControlID()); input != m_inputs.end())
                input->second(dialog);
            // A sheet's OK goes to the page in front: the first, as a user sees it.
            for (QTabBar* tabs : dialog.findChildren<QTabBar*>())
                tabs->setCurrentIndex(0);
            m_pressed.insert(window);
            if (modal) {
                m_pending = true;
                QMetaObject::invokeMethod(
                    ok,
                    [this, ok] {
                        m_pending = false;
                        ok->click();
                    },
                    Qt::QueuedConnection);
                return;
            }
            ok->click();
            if (!dialog.isVisible())
                return;
            m_refused.push_back(window->GetControlID());
        }
        // A window with only "Close" is closed by Escape.
        if (auto* cancel = qobject_cast<QPushButton*>(dialog.FindControlWidget(IDCANCEL)))
            cancel->click();
        else
            dialog.reject();
        EXPECT_FALSE(dialog.isVisible()) << window->GetControlID();
    }
    // A property sheet's tabs clicked in turn: each brings its page's
    // controls to the front, alone; the pages count as shown.
    void OpenEveryPage(qtdesktop::DialogWidget& dialog)
    {
        for (QTabBar* tabs : dialog.findChildren<QTabBar*>()) {
            winsys::Window* strip = qtdesktop::ControlOfWidget(tabs);
            ASSERT_TRUE(strip && strip->GetParent());
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                int inFront = 0;
                for (winsys::Window* page : strip->GetParent()->GetChildren())
                    if (page->GetKind() == winsys::ControlKind::kWindow && page->IsVisible()) {
                        ++inFront;
                        m_cancelled.push_back(page->GetControlID());
                    }
                EXPECT_EQ(inFront, 1) << "tab " << i;
                EXPECT_EQ(strip->GetSelection(), i);
            }
        }
    }

    // The focus taken by each field and button in turn, as Tab does: the
    // edits and combo boxes tell their dialogs, which must neither change
    // what they show nor act on it. (The measure results beside a drawing
    // never take the focus from the view.)
    static void TabThroughFields(qtdesktop::DialogWidget& dialog)
    {
        dialog.activateWindow();
        QApplication::processEvents();
        if (!dialog.isActiveWindow())
            return;
        bool tabbed = false;
        for (QWidget* field : dialog.findChildren<QWidget*>())
            if (field->window() == &dialog && field->isVisible() && field->isEnabled() &&
                (field->focusPolicy() & Qt::TabFocus) != 0 && dialog.isVisible()) {
                field->setFocus(Qt::TabFocusReason);
                tabbed = true;
            }
        // The window system's focus followed into the dialog's window.
        const winsys::Window* focus = winsys::Window::GetFocus();
        while (tabbed && focus && focus != dialog.GetDialogWindow())
            focus = focus->GetParent();
        EXPECT_TRUE(!tabbed || !dialog.GetDialogWindow() || focus) << dialog.windowTitle().toStdString();
    }

public:
    // What the user types into a dialog of the template before OK (else it is taken as it opens).
    void SetInput(int dialogTemplate, std::function<void(qtdesktop::DialogWidget&)> input)
    {
        m_inputs[dialogTemplate] = std::move(input);
    }
    // What went wrong since the last call: the templates of the dialogs that
    // stayed up after OK and the texts of the message boxes dismissed.
    std::string TakeTrouble()
    {
        std::string trouble;
        for (int dialog : std::exchange(m_refused, {}))
            trouble += "dialog " + std::to_string(dialog) + " stayed up after OK; ";
        for (const std::string& message : std::exchange(m_messages, {}))
            trouble += "\"" + message + "\"; ";
        return trouble;
    }

private:
    bool m_answerOK;
    QTimer m_timer;
    std::vector<int> m_cancelled;
    std::vector<int> m_refused;
    std::vector<std::string> m_messages;
    std::set<const winsys::Window*> m_pressed;
    bool m_pending = false;
    std::map<int, std::function<void(qtdesktop::DialogWidget&)>> m_inputs;
};

} // namespace

namespace {
// The design every dialog is opened on: two boxes (one of height h), a
// sheet and a polyline, a plug-in primitive in the personal library and a
// last simulation mesh; and the selections the commands apply to.
class DialogSweepTest : public DesktopWindowTest {
protected:
    void SetUp() override
    {
        DesktopWindowTest::SetUp();
        // The custom geometry operation's chooser is offered only with its switch.
        m_customOperations.emplace("ENABLE_CUSTOM_GEOMETRY_OPERATIONS", "1");
        // A plug-in primitive of the personal library: the Draw menu offers it, and its parameters are asked.
        const std::filesystem::path plugin = m_folder / "temp/PersonalLib/UserDefinedPrimitives/Boxes/NamedBox.so";
        std::filesystem::create_directories(plugin.parent_path());
        std::filesystem::copy_file(NAMED_BOX_PLUGIN, plugin, std::filesystem::copy_options::overwrite_existing);
        m_design = m_window->NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        ASSERT_TRUE(MakeBox(m_design, L"BoxA", Mm(0), Mm(0), Mm(0), Value(L"h", Units::kMillimeter), Mm(1), Mm(1)));
        ASSERT_TRUE(MakeBox(m_design, L"BoxB", Mm(0.5), Mm(0.5), Mm(0.5), Mm(2), Mm(2), Mm(2)));
        ASSERT_TRUE(MakeShape(m_design, L"Sheet1", [](CGeometryManager& m, int u) {
            CRectangleParameters p(&m, u);
            p.SetValues(Mm(0), Mm(10), Mm(0), Mm(3), Mm(2), 2);
            return m.GetGeomOperationsManager()->CreateRectangle(p);
        }));
        ASSERT_TRUE(MakeShape(m_design, L"Path1", [](CGeometryManager& m, int u) {
            CPolylineParameters p(&m, u);
            CPolylineParameters::CreateFromPoints(p, u, {CPos3D(1, 10, 0), CPos3D(1, 10, 4)}, {{0, 0}});
            return m.GetGeomOperationsManager()->CreatePolyline(p);
        }));
        // A last simulation mesh (its error file need not exist) gives the
        // model analysis window its fourth page.
        m_design->SetAnalysisRecord(47001, AString::FromUtf8((m_folder / "last.sdrerr").string()), 1);
    }
    // Parts by name, "edge" and "face" of BoxA.
    void Select(const std::vector<AString>& names)
    {
        CSolidraManager& hub = HubOf(m_design);
        CEntityIDList list;
        const int boxA = hub.FindPartByName(L"BoxA")->GetID();
        for (const AString& name : names)
            if (name == L"edge" || name == L"face") {
                std::vector<EdgeHandle> edges;
                std::vector<FaceHandle> faces;
                hub.GetBody(nullptr, boxA)->GetEdgeHandles(edges);
                hub.GetBody(nullptr, boxA)->GetFaceHandles(faces);
                name == L"edge" ? list.AddEdge(int(edges.at(0)->GetID())) : list.AddFace(int(faces.at(0)->GetID()));
            } else {
                list.AddBody(hub.FindPartByName(name)->GetID());
            }
        hub.GetDataManager()->ClearSelection();
        hub.GetDataManager()->SelectEntities(list, true, true, true, false);
        m_window->Refresh();
    }
    // Every command of the menus and toolbars, under each selection until it
    // opens a dialog, which the user answers; the design is taken back to
    // where it was after each (with Cancel it must stay as it was). The
    // dialogs opened, each with the commands that opened it.
    // With OK a command is tried under the next selection while its dialog
    // refuses what it shows; `troubled` keeps, for each command that found
    // no selection where its dialog took OK, what went wrong.
    std::map<int, std::vector<int>> OpenEveryDialog(CancellingUser& user, bool unchanged, std::set<int>& openedBy,
                                                    std::map<int, std::string>* troubled = nullptr)
    {
        const std::vector<std::vector<AString>> selections = {
            {}, {L"BoxA", L"BoxB"}, {L"Sheet1"}, {L"Sheet1", L"Path1"}, {L"edge"}, {L"face"}};
        CCommandExecutor& executor = m_design->GetExecutor();
        std::map<int, std::vector<int>> opened; // template -> commands
        const std::vector<int> commands = m_window->GetModuleCommandIDs();
        EXPECT_FALSE(commands.empty());
        for (const std::vector<AString>& selection : selections)
            for (int id : commands) {
                if (openedBy.count(id))
                    continue;
                Select(selection);
                QAction* action = m_window->FindCommandAction(id) ? m_window->FindCommandAction(id)
                                                                   : m_window->FindToolbarAction(id);
                if (!action || !action->isEnabled())
                    continue;
                const size_t steps = executor.GetUndoCount();
                const std::string before = StoredModel(m_design);
                action->trigger();
                QApplication::processEvents();
                const std::vector<int> answered = user.TakeCancelled();
                QTest::keyClick(&Widget(), Qt::Key_Escape);
                const std::string trouble = user.TakeTrouble();
                if (!answered.empty() && troubled && !trouble.empty())
                    (*troubled)[id] = trouble;
                if (!answered.empty() && (!troubled || trouble.empty())) {
                    SCOPED_TRACE(id);
                    openedBy.insert(id);
                    if (troubled)
                        troubled->erase(id);
                    for (int dialog : answered)
                        opened[dialog].push_back(id);
                    if (unchanged) {
                        EXPECT_EQ(executor.GetUndoCount(), steps);
                        EXPECT_TRUE(StoredModel(m_design) == before);
                    }
                }
                // A command without a dialog may have changed the design: back to where it was.
                while (executor.GetUndoCount() > steps && m_design->Undo()) {
                }
            }
        return opened;
    }

    CDesign* m_design = nullptr;
    std::optional<meshtest::ScopedEnv> m_customOperations;
};
} // namespace

TEST_F(DialogSweepTest, EveryDialogOpensFromItsMenuItemAndCancelChangesNothing)
{
    qtdesktop::QtAnswerProvider drawn(m_window.get());
    winsys::SetAnswerProvider(&drawn);
    CDesign* design = m_design;
    ASSERT_TRUE(design);

    // What each command opens is cancelled, and the design stays as it was;
    // nothing a user does here asserts.
    CapturedStderr said;
    CancellingUser user;
    std::set<int> openedBy;
    std::map<int, std::vector<int>> opened = OpenEveryDialog(user, true, openedBy);

    // The multi-mode settings are offered in multi-selection mode only.
    for (int id : {47411, 47410}) {
        QAction* action = m_window->FindCommandAction(id);
        ASSERT_TRUE(action && action->isEnabled()) << id;
        action->trigger();
        QApplication::processEvents();
    }
    for (int dialog : user.TakeCancelled())
        opened[dialog].push_back(47410);
    QTest::keyClick(&Widget(), Qt::Key_Escape);

    // The modeless dialogs come with the drawing operations that show them
    // through the dialog manager: each kind the manager makes (the drawing
    // modes), shown as an operation shows it, is drawn after the command;
    // Cancel hides it and changes nothing.
    CSolidraDoc& doc = *EditorOf(design).GetSolidraDoc();
    std::set<int> modeless;
    for (int type = 0; type < 64; ++type) {
        // The values of a custom operation are asked by the operation the
        // chooser's OK starts, and by nothing else.
        if (type == CCustomGeometryOperationParamValuesDlg::kType)
            continue;
        SCOPED_TRACE(type);
        const std::string before = StoredModel(design);
        doc.ShowCommandDialog(type);
        m_window->Refresh();
        for (int dialog : user.TakeCancelled())
            modeless.insert(dialog);
        QTest::keyClick(&Widget(), Qt::Key_Escape);
        EXPECT_TRUE(StoredModel(design) == before);
    }
    EXPECT_TRUE(modeless.count(IDD_ROTATE) && modeless.count(IDD_SCALE));
    // The modeller options sheet, from the Options menu.
    QAction* modelerOptions = m_window->FindCommandAction(47252);
    ASSERT_TRUE(modelerOptions);
    modelerOptions->trigger();
    QApplication::processEvents();
    for (int page : user.TakeCancelled())
        opened[page].push_back(0);
    m_window->Refresh();
    EXPECT_EQ(user.TakeCancelled(), std::vector<int>{}) << "a hidden dialog is not drawn again";

    // Each dialog of the module's resources opened from a menu item or a
    // toolbar button, or as a drawing operation's modeless dialog, but those
    // opened from elsewhere.
    const std::set<int> fromElsewhere = {
        IDD_TRANSPARENCY, // the property window's transparency button
        IDD_VERSION,      // the kernel-file export's version choice
        IDD_EDIT_EQUATION, // the equation dialogs' "..." buttons
        IDD_SELECT_FACE,   // "By Name..." while faces are selected by type
        IDD_SELECT_FACE_CS, // a drawing command on a face with several face systems
        IDD_CUSTOM_GEOMETRY_OPERATION_VALUES, // the custom operation the chooser's OK starts
    };
    for (int dialog : GetSolidraResources()->GetDialogIDs()) {
        if (!fromElsewhere.count(dialog)) {
            EXPECT_TRUE(opened.count(dialog) || modeless.count(dialog))
                << "dialog " << dialog << " opened by no menu item";
        }
    }
    winsys::SetAnswerProvider(&m_answers);
    const std::string text = said.Take();
    EXPECT_EQ(text.find("Assertion failed"), std::string::npos) << text.substr(0, 4000);
}

namespace {
// What a dialog window's procedure was told: the commands from its controls.
class RecordingProcedure : public winsys::IWindowProcedure {
public:
    bool OnEvent(winsys::Window&, const winsys::Event& event) override
    {
        if (event.kind == winsys::EventKind::kCommand)
            m_commands.emplace_back(event.id, event.code);
        return true;
    }
    std::vector<std::pair<int, int>> m_commands;
};

// A dialog whose procedure records what its one control tells it.
struct OneControlDialog {
    OneControlDialog(winsys::ControlKind kind, int id, const winsys::Rect& rect)
        : control(kind, L"", &dialog, id)
    {
        dialog.SetRect({0, 0, rect.right + 10, rect.bottom + 50});
        dialog.SetProcedure(&procedure);
        control.SetRect(rect);
        control.SetVisible(true);
    }
    winsys::Window dialog{winsys::ControlKind::kWindow, L"#32770"};
    RecordingProcedure procedure;
    winsys::Window control;
};
} // namespace

TEST(DialogWidgetTest, EachControlKindIsDrawnFromItsModelAndTalksBack)
{
    using winsys::ControlKind;
    winsys::Window dialog(ControlKind::kWindow, L"#32770");
    dialog.SetText(L"Every Kind");
    dialog.SetRect({0, 0, 300, 240});
    RecordingProcedure procedure;
    dialog.SetProcedure(&procedure);
    struct Kind {
        int id;
        ControlKind kind;
        const wchar_t* text;
    };
    const Kind kinds[] = {{10, ControlKind::kStatic, L"Label"},     {11, ControlKind::kEdit, L"1mm"},
                          {12, ControlKind::kButton, L"Press"},     {13, ControlKind::kCheckBox, L"Check"},
                          {14, ControlKind::kRadioButton, L"One"}, {15, ControlKind::kRadioButton, L"Two"},
                          {16, ControlKind::kComboBox, L""},        {17, ControlKind::kListBox, L""},
                          {18, ControlKind::kSlider, L""},          {19, ControlKind::kGroupBox, L"Group"},
                          {20, ControlKind::kTree, L""},            {21, ControlKind::kCustom, L""}};
    std::vector<std::unique_ptr<winsys::Window>> controls;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        controls.push_back(std::make_unique<winsys::Window>(kinds[i].kind, L"", &dialog, kinds[i].id));
        controls.back()->SetText(kinds[i].text);
        controls.back()->SetRect({10, 10 + int(i) * 18, 200, 26 + int(i) * 18});
        controls.back()->SetVisible(true);
    }
    const auto control = [&](int id) { return dialog.FindChild(id); };
    for (winsys::Window* list : {control(16), control(17)})
        for (const wchar_t* item : {L"mm", L"cm", L"in"})
            list->AddItem(item);
    control(16)->SetSelection(1);
    control(18)->SetRange(0, 10);
    control(18)->SetPosition(4);
    control(14)->SetCheck(BST_CHECKED);
    dialog.SetVisible(true);

    qtdesktop::DialogWidget shown(dialog, nullptr);
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Every Kind"));
    EXPECT_EQ(shown.size(), QSize(300, 240));
    const auto widget = [&](int id) { return shown.FindControlWidget(id); };
    // Each kind as its widget, showing the model.
    EXPECT_EQ(qobject_cast<QLabel*>(widget(10))->text(), QStringLiteral("Label"));
    auto* edit = qobject_cast<QLineEdit*>(widget(11));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("1mm"));
    auto* button = qobject_cast<QPushButton*>(widget(12));
    auto* check = qobject_cast<QCheckBox*>(widget(13));
    auto* one = qobject_cast<QRadioButton*>(widget(14));
    auto* two = qobject_cast<QRadioButton*>(widget(15));
    auto* combo = qobject_cast<QComboBox*>(widget(16));
    auto* list = qobject_cast<QListWidget*>(widget(17));
    auto* slider = qobject_cast<QSlider*>(widget(18));
    ASSERT_TRUE(button && check && one && two && combo && list && slider);
    EXPECT_TRUE(qobject_cast<QGroupBox*>(widget(19)));
    EXPECT_TRUE(qobject_cast<QTreeWidget*>(widget(20)));
    EXPECT_TRUE(widget(21)) << "an outside control gets a place of its size";
    EXPECT_EQ(widget(21)->geometry(), QRect(10, 10 + 11 * 18, 190, 16));
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("cm"));
    EXPECT_EQ(slider->value(), 4);
    EXPECT_TRUE(one->isChecked() && !two->isChecked());

    // What the user does reaches the models as the window system's events,
    // and the dialog's procedure hears of it from the control.
    TypeIntoWidget(edit, QStringLiteral("2in"));
    EXPECT_EQ(control(11)->GetText(), L"2in");
    button->click();
    check->click();
    EXPECT_EQ(control(13)->GetCheck(), BST_CHECKED);
    two->click();
    EXPECT_EQ(control(15)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(control(14)->GetCheck(), BST_UNCHECKED) << "one radio button of a group is checked";
    EXPECT_FALSE(one->isChecked());
    combo->setCurrentIndex(2);
    Q_EMIT combo->activated(2);
    EXPECT_EQ(control(16)->GetSelection(), 2);
    EXPECT_EQ(control(16)->GetText(), L"in");
    list->setCurrentRow(0);
    EXPECT_EQ(control(17)->GetSelection(), 0);
    slider->setValue(7);
    EXPECT_EQ(control(18)->GetPosition(), 7);
    for (const auto& told : {std::pair{11, EN_CHANGE}, std::pair{12, BN_CLICKED},
                                           std::pair{13, BN_CLICKED}, std::pair{16, CBN_SELCHANGE}})
        EXPECT_NE(std::find(procedure.m_commands.begin(), procedure.m_commands.end(), told),
                  procedure.m_commands.end())
            << told.first;

    // The module's changes show at once; a disabled or hidden control follows.
    control(11)->SetText(L"5mm");
    EXPECT_EQ(edit->text(), QStringLiteral("5mm"));
    control(17)->ClearItems();
    EXPECT_EQ(list->count(), 0);
    control(13)->SetEnabled(false);
    EXPECT_FALSE(check->isEnabled());
    control(10)->SetVisible(false);
    EXPECT_TRUE(widget(10)->isHidden());

    // Escape is the window's Cancel; a window that goes takes its widgets' models.
    shown.reject();
    EXPECT_EQ(procedure.m_commands.back(), std::make_pair(int(IDCANCEL), int(BN_CLICKED)));
    controls.pop_back();
    EXPECT_FALSE(qtdesktop::ControlOfWidget(widget(21)));
    EXPECT_FALSE(widget(21)->isEnabled());
    EXPECT_EQ(qtdesktop::ControlOfWidget(widget(20)), control(20));
}

// A read-only text of many lines (the measure results) shows its lines
// and follows its model; the user cannot type into it.
TEST(DialogWidgetTest, AReadOnlyTextOfManyLinesShowsEachLine)
{
    winsys::Window dialog(winsys::ControlKind::kWindow, L"#32770");
    dialog.SetRect({0, 0, 200, 120});
    winsys::Window text(winsys::ControlKind::kEdit, L"", &dialog, 30);
    text.SetStyle(ES_MULTILINE | ES_READONLY);
    text.SetRect({5, 5, 195, 115});
    text.SetVisible(true);
    text.SetText(L"Distance = 2mm\r\nX Distance = 2mm\r\n");
    dialog.SetVisible(true);
    qtdesktop::DialogWidget shown(dialog, nullptr);
    auto* lines = qobject_cast<QPlainTextEdit*>(shown.FindControlWidget(30));
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->isReadOnly());
    EXPECT_EQ(lines->toPlainText(), QStringLiteral("Distance = 2mm\nX Distance = 2mm\n"));
    text.SetText(L"Distance = 0mm\r\n");
    EXPECT_EQ(lines->toPlainText(), QStringLiteral("Distance = 0mm\n"));
    // A plain edit stays one line.
    winsys::Window single(winsys::ControlKind::kEdit, L"", &dialog, 31);
    qtdesktop::DialogWidget again(dialog, nullptr);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(again.FindControlWidget(31)));
}

// A list of extended selection is drawn with every selected row and takes
// the rows the user selects: a row added or taken off reaches the model as
// a Ctrl choice, one row alone as a plain one.
TEST(DialogWidgetTest, AListOfSeveralItemsShowsAndTakesThemAll)
{
    OneControlDialog made(winsys::ControlKind::kListBox, 30, {10, 10, 190, 150});
    winsys::Window& dialog = made.dialog;
    const RecordingProcedure& procedure = made.procedure;
    winsys::Window& faces = made.control;
    faces.SetStyle(LBS_EXTENDEDSEL);
    for (const wchar_t* item : {L"Face7", L"Face8", L"Face9"})
        faces.AddItem(item);
    faces.SetItemSelected(0, true);
    faces.SetItemSelected(2, true);
    dialog.SetVisible(true);

    qtdesktop::DialogWidget shown(dialog, nullptr);
    auto* list = qobject_cast<QListWidget*>(shown.FindControlWidget(30));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    const auto rows = [list] {
        std::vector<int> selected;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected())
                selected.push_back(row);
        return selected;
    };
    EXPECT_EQ(rows(), (std::vector<int>{0, 2}));

    list->item(1)->setSelected(true);
    EXPECT_EQ(faces.GetSelectedItems(), (std::vector<int>{0, 1, 2}));
    list->item(0)->setSelected(false);
    EXPECT_EQ(faces.GetSelectedItems(), (std::vector<int>{1, 2}));
    list->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(faces.GetSelectedItems(), std::vector<int>{2});
    EXPECT_EQ(faces.GetSelection(), 2);
    EXPECT_EQ(std::count(procedure.m_commands.begin(), procedure.m_commands.end(), std::pair{30, int(CBN_SELCHANGE)}),
              3);
    // The module's choice shows at once.
    faces.SetItemSelected(0, true);
    EXPECT_EQ(rows(), (std::vector<int>{0, 2}));
    // One change that drops a row and adds another reaches the model whole.
    QItemSelection both(list->model()->index(0, 0), list->model()->index(1, 0));
    list->selectionModel()->select(both, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(faces.GetSelectedItems(), (std::vector<int>{0, 1}));
    EXPECT_EQ(rows(), (std::vector<int>{0, 1}));
}

// A combo box of units is a list: a unit is chosen, nothing typed; a combo
// box of values (a history of them) takes what is typed.
TEST(DialogWidgetTest, AUnitComboIsAListAndAValueComboIsTyped)
{
    for (const auto& [style, typed] : {std::pair{CBS_DROPDOWNLIST, false}, std::pair{0u, true}}) {
        OneControlDialog made(winsys::ControlKind::kComboBox, 40, {10, 10, 190, 30});
        made.control.SetStyle(style);
        for (const wchar_t* item : {L"mm", L"cm", L"in"})
            made.control.AddItem(item);
        made.control.SetSelection(0);
        made.dialog.SetVisible(true);
        qtdesktop::DialogWidget shown(made.dialog, nullptr);
        auto* combo = qobject_cast<QComboBox*>(shown.FindControlWidget(40));
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->isEditable(), typed) << style;
        // Chosen as a user does: the item is activated.
        combo->setCurrentIndex(2);
        Q_EMIT combo->activated(2);
        EXPECT_EQ(made.control.GetSelection(), 2) << style;
    }
}

// A grid is a table of its columns and rows; a click on a title sorts the
// model's rows (the table follows), a dragged width reaches the model, and
// rows chosen in the table are the model's chosen rows.
TEST(DialogWidgetTest, AGridShowsItsRowsSortsByATitleAndTakesSeveralRows)
{
    OneControlDialog made(winsys::ControlKind::kGrid, 31, {10, 10, 290, 150});
    winsys::Window& dialog = made.dialog;
    const RecordingProcedure& procedure = made.procedure;
    winsys::Window& grid = made.control;
    grid.SetColumns({L"Object", L"Status"});
    grid.AddRow({L"B", L"Good"}, 2);
    grid.AddRow({L"A", L"Null Body"}, 1);
    grid.SetItemSelected(0, true);
    dialog.SetVisible(true);

    qtdesktop::DialogWidget shown(dialog, nullptr);
    auto* table = qobject_cast<QTableWidget*>(shown.FindControlWidget(31));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Status"));
    const auto column0 = [table] {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, 0)->text();
        return texts;
    };
    EXPECT_EQ(column0(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_TRUE(table->selectionModel()->isRowSelected(0, QModelIndex()));

    Q_EMIT table->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(column0(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(grid.GetSelectedItems(), std::vector<int>{1}) << "B stays chosen";
    EXPECT_TRUE(table->selectionModel()->isRowSelected(1, QModelIndex()));

    table->setColumnWidth(1, 77);
    EXPECT_EQ(grid.GetColumnWidth(1), 77);
    table->selectRow(0);
    EXPECT_EQ(grid.GetSelectedItems(), std::vector<int>{0});
    table->selectionModel()->select(table->model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.GetSelectedItems(), (std::vector<int>{0, 1}));
    EXPECT_EQ(std::count(procedure.m_commands.begin(), procedure.m_commands.end(), std::pair{31, GN_COLUMNCLICK}), 1);
    EXPECT_EQ(std::count(procedure.m_commands.begin(), procedure.m_commands.end(), std::pair{31, GN_COLUMNWIDTH}), 1);
}

TEST(QtAnswerProviderTest, FileFiltersBecomeQtFilters)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Designs (*.design)|*.design|All files (*)|*||", L"Designs (*.design);;All files (*)"},
        {L"Pictures|*.png;*.bmp||", L"Pictures (*.png *.bmp)"},
        {L"", L""},
        {L"Dangling|", L""},
    };
    for (const auto& [filter, qt] : cases)
        EXPECT_EQ(qtdesktop::QtAnswerProvider::QtFilterOf(filter), qt) << AString(filter).ToUtf8();
}

// A script's request for a point waits in the window for the user: the click
// in the view answers it (snapped to the grid), Escape ends it without one.
// Every dialog a menu item or toolbar button opens takes OK with what it
// shows when it opens (its defaults and the selection's values): it ends,
// and no command answers "not available".
TEST_F(DialogSweepTest, EveryDialogFromItsMenuItemTakesOK)
{
    qtdesktop::QtAnswerProvider drawn(m_window.get());
    winsys::SetAnswerProvider(&drawn);
    auto* interaction = dynamic_cast<CDocumentInteraction*>(EditorOf(m_design).GetSolidraDoc()->GetInteraction());
    ASSERT_TRUE(interaction);
    CapturedStderr said;
    CancellingUser user(true);
    // Valid input where a dialog opens without it: the equations, and a file to import.
    const auto typeInto = [](qtdesktop::DialogWidget& dialog, int control, const QString& text) {
        QWidget* widget = dialog.FindControlWidget(control);
        auto* combo = qobject_cast<QComboBox*>(widget);
        auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(widget);
        ASSERT_TRUE(edit) << control;
        // What the field kept from the last time is replaced, as one edit.
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
        Q_EMIT edit->editingFinished();
    };
    const auto equations = [&](QString x, QString y, QString z) {
        return [=](qtdesktop::DialogWidget& dialog) {
            typeInto(dialog, IDC_EQ_X, x);
            typeInto(dialog, IDC_EQ_Y, y);
            typeInto(dialog, IDC_EQ_Z, z);
        };
    };
    user.SetInput(IDD_EQUATION_CURVE, equations(QStringLiteral("_t"), QStringLiteral("2*_t"), QStringLiteral("0")));
    user.SetInput(IDD_EQUATION_SURFACE, equations(QStringLiteral("_u"), QStringLiteral("_v"), QStringLiteral("0")));
    const QString sample = QString::fromStdString((m_folder / "sample.step").string());
    IDispatch* object = EditorOf(m_design).CreateScriptingObject(nullptr);
    ASSERT_EQ(Call(object, L"Export", {Block(L"ExportParameters", {{L"File Name", S(sample.toStdWString())},
                                                                  {L"Major Version", I(-1)},
                                                                  {L"Minor Version", I(-1)}})})
                  .hr,
              S_OK);
    object->Release();
    user.SetInput(IDD_IMPORT_FILE, [&](qtdesktop::DialogWidget& dialog) { typeInto(dialog, IDC_IMPORT_FILE_NAME, sample); });
    std::set<int> openedBy;
    std::map<int, std::string> troubled;
    const std::map<int, std::vector<int>> opened = OpenEveryDialog(user, false, openedBy, &troubled);
    EXPECT_GE(opened.size(), 20u);
    for (const auto& [command, trouble] : troubled)
        ADD_FAILURE() << "command " << command << ": " << trouble;
    EXPECT_EQ(interaction->GetNotAvailableCount(), 0);
    winsys::SetAnswerProvider(&m_answers);
    const std::string text = said.Take();
    EXPECT_EQ(text.find("Assertion failed"), std::string::npos) << text.substr(0, 4000);
}
