// What a user edits in the window, as solidra-desktop runs it (the module
// loaded by name): the property window's tabs and the property dialog, the
// design-variables pane, the dialogs of the colour, transparency and
// material rows, and the reasons of refused edits. Everything goes through
// the window's widgets; the model is read back as a script reads it.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QToolButton>

#include "DesignCalls.h"
#include "QtTestApplication.h"
#include "StoredModelText.h"
#include "WindowByNameFixture.h"
#include "desktop/CommandExecutor.h"
#include "desktop/DesignObjects.h"
#include "desktop/DesktopServices.h"
#include "qtdesktop/ButtonRowDialogs.h"
#include "qtdesktop/ControlWidgets.h"
#include "qtdesktop/DesktopWindow.h"
#include "qtdesktop/DialogWidget.h"
#include "qtdesktop/HistoryTreePane.h"
#include "qtdesktop/MaterialDialog.h"
#include "qtdesktop/MessagePane.h"
#include "qtdesktop/PropertyDialog.h"
#include "qtdesktop/PropertyPane.h"
#include "qtdesktop/PropertyPanel.h"
#include "qtdesktop/QtAnswerProvider.h"
#include "qtdesktop/VariablesPane.h"
#include "qtdesktop/ViewWidget.h"
#include "winsys/SystemDialogs.h"
#include "winsys/WinTypes.h"

namespace {

constexpr int kPropertiesCommand = 47071;
constexpr int kModelerOptionsCommand = 47252;
constexpr int kAssignMaterialCommand = 47024;
constexpr int kIntersectCommand = 47025;

class WindowEditingTest : public WindowByNameFixture {
protected:
    WindowEditingTest() : WindowByNameFixture(1000, 720) {}
    CDesign* NewDesignWithBox(const std::string& dx)
    {
        CDesign* design = m_window->NewDesign(L"Design1");
        EXPECT_TRUE(design && m_window->GetView());
        if (!design)
            return nullptr;
        const scriptcalls::CallResult r =
            CallDesignEditor(design, "CreateBox", BoxArguments("Post", "0mm", "0mm", "0mm", dx, "2mm", "1mm"));
        EXPECT_TRUE(r.ok()) << r.text;
        m_window->Refresh();
        return design;
    }
    double Volume(const std::string& part)
    {
        const scriptcalls::CallResult r =
            CallDesignEditor(m_window->GetShownDesign(), "GetObjectVolume", "\"" + part + "\"");
        EXPECT_TRUE(r.ok()) << part << ": " << r.text;
        return r.Number();
    }
    qtdesktop::ViewWidget& View() { return *m_window->GetViewWidget(); }
    qtdesktop::PropertyPane& Pane() { return *m_window->GetPropertyPane(); }
    // A click on empty space first: a new part is the selection already, and
    // the click on it must make the selection anew.
    void ClickPart()
    {
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QApplication::processEvents();
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, QPoint(View().width() / 2, View().height() / 2));
        QApplication::processEvents();
    }
    // The recorded script run in a new window makes a design stored as the
    // one it was recorded from.
    void ExpectReplayGivesTheSameDesign(CDesign& design, const std::wstring& script)
    {
        const std::string made = WithoutWindowPlacement(StoredDesignText(design, PathOf("files")));
        m_window = std::make_unique<qtdesktop::DesktopWindow>(*m_desktop);
        m_window->show();
        std::string errors;
        ASSERT_EQ(m_window->RunScriptFile(AString(script).ToUtf8(), {}, errors), 0) << errors;
        CDesign* replayed = m_window->GetShownDesign();
        ASSERT_TRUE(replayed && replayed != &design);
        EXPECT_TRUE(WithoutWindowPlacement(StoredDesignText(*replayed, PathOf("files"))) == made);
    }
    int PageNamed(const char* title)
    {
        for (int i = 0; i < Pane().count(); ++i)
            if (Pane().tabText(i) == QLatin1String(title))
                return i;
        return -1;
    }
    // Types the text into the row's field of the page and presses Enter.
    void TypeIntoRow(int page, const char* row, const QString& text)
    {
        auto* field = qobject_cast<QLineEdit*>(Pane().FindValueWidget(page, QString::fromLatin1(row)));
        ASSERT_TRUE(field) << row;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString RowText(int page, const char* row)
    {
        QWidget* field = Pane().FindValueWidget(page, QString::fromLatin1(row));
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            return edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(field))
            return button->text();
        return QString();
    }
    QString Messages() const
    {
        QString all;
        for (int i = 0; i < m_window->GetMessagePane()->count(); ++i)
            all += m_window->GetMessagePane()->item(i)->text() + QLatin1Char('\n');
        return all;
    }
    const AString& LastScriptLine(CDesign* design) { return design->GetExecutor().GetScriptLines().back(); }
    // Runs `answer` on the modal dialog the next step opens, once it is up.
    void WhenModal(std::function<void(QWidget&)> answer) { ::WhenModal(m_window.get(), std::move(answer)); }
    QAction* MenuItem(const QString& text)
    {
        for (QAction* action : m_window->menuBar()->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // The modeller option "Select last command on object select" set in the
    // Modeler Options dialog drawn in the window, and OK.
    void SetSelectLastCommand(bool on)
    {
        qtdesktop::QtAnswerProvider drawn(m_window.get());
        winsys::SetAnswerProvider(&drawn);
        bool answered = false;
        WhenModal([&](QWidget& modal) {
            for (QCheckBox* check : modal.findChildren<QCheckBox*>())
                if (check->text().contains(QStringLiteral("Select last command")) && check->isChecked() != on)
                    check->click();
            auto* dialog = dynamic_cast<qtdesktop::DialogWidget*>(&modal);
            ASSERT_TRUE(dialog);
            auto* ok = qobject_cast<QPushButton*>(dialog->FindControlWidget(IDOK));
            ASSERT_TRUE(ok);
            ok->click();
            answered = true;
        });
        QAction* options = m_window->FindCommandAction(kModelerOptionsCommand);
        ASSERT_TRUE(options);
        options->trigger();
        QApplication::processEvents();
        winsys::SetAnswerProvider(&m_answers);
        EXPECT_TRUE(answered);
    }
};

} // namespace

// h = 3mm defined in the variables pane; XSize of the box's operation set
// to h*2 on the Command tab; the volume follows h, and undo restores each step.
TEST_F(WindowEditingTest, ACommandTabEditTakesAVariableDefinedInThePane)
{
    CDesign* design = NewDesignWithBox("4mm");
    ASSERT_TRUE(design);
    CCommandExecutor& executor = design->GetExecutor();
    EXPECT_NEAR(Volume("Post"), 8.0, 1e-9);

    // Project > Design Variables... shows the pane; h = 3mm is added from its fields.
    QAction* variables = MenuItem(QStringLiteral("Design &Variables..."));
    ASSERT_TRUE(variables);
    variables->trigger();
    qtdesktop::VariablesPane& pane = *m_window->GetVariablesPane();
    EXPECT_TRUE(m_window->GetVariablesDock()->isVisible());
    QTest::keyClicks(pane.GetNameField(), QStringLiteral("h"));
    QTest::keyClicks(pane.GetValueField(), QStringLiteral("3mm"));
    QTest::mouseClick(pane.GetAddButton(), Qt::LeftButton);
    ASSERT_TRUE(design->FindVariable(L"h"));
    ASSERT_GE(pane.FindRow(QStringLiteral("h")), 0);
    EXPECT_EQ(pane.GetTable()->item(pane.FindRow(QStringLiteral("h")), 2)->text(), QStringLiteral("3mm"));
    EXPECT_NE(LastScriptLine(design).find(L"ChangeProperty"), AString::npos);
    const size_t withH = executor.GetUndoCount();

    // With the operation selected with its part, the Command tab shows the box's rows.
    SetSelectLastCommand(true);
    ClickPart();
    const int attribute = PageNamed("Attribute");
    const int command = PageNamed("Command");
    ASSERT_GE(attribute, 0);
    ASSERT_GE(command, 0) << "the selected operation's tab";
    EXPECT_EQ(RowText(command, "XSize"), QStringLiteral("4mm"));
    TypeIntoRow(command, "XSize", QStringLiteral("h*2"));
    EXPECT_NEAR(Volume("Post"), 12.0, 1e-9) << "6mm by 2mm by 1mm";
    EXPECT_EQ(executor.GetUndoCount(), withH + 1);
    EXPECT_EQ(RowText(PageNamed("Command"), "XSize"), QStringLiteral("h*2"));
    EXPECT_TRUE(m_window->GetPropertyPanel()->GetReason().isEmpty()) << m_window->GetPropertyPanel()->GetReason().toStdString() << Messages().toStdString();

    // The variable edited in its table: the part follows.
    QTableWidget& table = *pane.GetTable();
    const int row = pane.FindRow(QStringLiteral("h"));
    table.setCurrentCell(row, 1);
    table.editItem(table.item(row, 1));
    const QList<QLineEdit*> editors = table.viewport()->findChildren<QLineEdit*>();
    ASSERT_EQ(editors.size(), 1) << "the cell's editor is open";
    QLineEdit* editor = editors.front();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("4mm"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The pane applies the cell's value once the table's signal has returned:
    // wait for the edit, not for a time a loaded machine may not give.
    ASSERT_TRUE(QTest::qWaitFor([&] { return executor.GetUndoCount() == withH + 2; }, 10000)) << "the cell's edit was applied";
    EXPECT_EQ(table.item(pane.FindRow(QStringLiteral("h")), 1)->text(), QStringLiteral("4mm"));
    EXPECT_NEAR(Volume("Post"), 16.0, 1e-9) << "h = 4mm: 8mm by 2mm by 1mm";
    EXPECT_EQ(executor.GetUndoCount(), withH + 2);

    // Refused: a value naming no variable, on either road; nothing changes and the reason is shown.
    TypeIntoRow(PageNamed("Command"), "XSize", QStringLiteral("nosuch*2"));
    EXPECT_FALSE(m_window->GetPropertyPanel()->GetReason().isEmpty());
    EXPECT_TRUE(Messages().contains(m_window->GetPropertyPanel()->GetReason())) << Messages().toStdString();
    EXPECT_EQ(RowText(PageNamed("Command"), "XSize"), QStringLiteral("h*2")) << "the row shows its value again";
    EXPECT_FALSE(pane.AddVariable(L"w", L"q+1mm"));
    EXPECT_FALSE(pane.GetReason().isEmpty());
    EXPECT_FALSE(pane.AddVariable(L"h", L"1mm")) << "h exists";
    EXPECT_FALSE(pane.DeleteVariable(L"h"));
    EXPECT_TRUE(pane.GetReason().contains(QStringLiteral("model"))) << pane.GetReason().toStdString();
    EXPECT_EQ(executor.GetUndoCount(), withH + 2);
    EXPECT_NEAR(Volume("Post"), 16.0, 1e-9);

    // Edit > Undo: h back to 3mm, then XSize back to 4mm.
    QAction* undo = MenuItem(QStringLiteral("&Undo"));
    ASSERT_TRUE(undo);
    undo->trigger();
    EXPECT_NEAR(Volume("Post"), 12.0, 1e-9);
    EXPECT_EQ(table.item(pane.FindRow(QStringLiteral("h")), 1)->text(), QStringLiteral("3mm"));
    undo->trigger();
    EXPECT_NEAR(Volume("Post"), 8.0, 1e-9);
    EXPECT_EQ(RowText(PageNamed("Command"), "XSize"), QStringLiteral("4mm"));
    SetSelectLastCommand(false);
}

// The property window shows the tabs of what the selection holds: the part's
// "Attribute", then "Command" when its operation is selected with it, which a
// design's selection of parts (a click or an area in the view, Select All,
// undo) does with "Select last command on object select"; the tree selects
// what is clicked in it.
TEST_F(WindowEditingTest, TheCommandTabComesWithTheSelectedOperation)
{
    CDesign* design = NewDesignWithBox("4mm");
    ASSERT_TRUE(design);
    ASSERT_TRUE(CallDesignEditor(design, "CreateBox", BoxArguments("Far", "20mm", "20mm", "0mm", "1mm", "1mm", "1mm")).ok());
    m_window->Refresh();
    const auto tabs = [this] {
        QStringList titles;
        for (int i = 0; i < Pane().count(); ++i)
            titles << Pane().tabText(i);
        return titles.join(QLatin1Char(' ')).toStdString();
    };
    const auto clickInTree = [this](const char* text) {
        qtdesktop::HistoryTreePane& tree = *m_window->GetTreePane();
        QTreeWidgetItem* item = tree.FindShownItem(QString::fromLatin1(text));
        ASSERT_TRUE(item) << text;
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
        QApplication::processEvents();
    };
    const auto selectAll = [this] {
        QTest::keyClick(&View(), Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
    };
    // An area dragged over the whole view.
    const auto dragOverAll = [this] {
        QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::mousePress(&View(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseMove(&View(), QPoint(View().width() / 2, View().height() / 2));
        QTest::mouseMove(&View(), QPoint(View().width() - 3, View().height() - 3));
        QTest::mouseRelease(&View(), Qt::LeftButton, Qt::NoModifier, QPoint(View().width() - 3, View().height() - 3));
        QApplication::processEvents();
    };
    // Delete and undo: the part comes back selected.
    const auto undoADelete = [this] {
        ClickPart();
        QTest::keyClick(&View(), Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(CallDesignEditor(m_window->GetShownDesign(), "GetObjectsInGroup", "\"Solids\"").Texts().size(), 1u);
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(CallDesignEditor(m_window->GetShownDesign(), "GetObjectsInGroup", "\"Solids\"").Texts().size(), 2u);
        EXPECT_EQ(m_window->GetStatusText(), QStringLiteral("1 objects are selected"));
    };
    struct Road {
        const char* what;
        std::function<void()> act;
        const char* plain;      // the tabs shown with the option off
        const char* withLast;   // with "Select last command on object select"
    };
    const std::vector<Road> roads = {
        {"a click on the part in the view", [this] { ClickPart(); }, "Attribute", "Attribute Command"},
        {"an area over the view", dragOverAll, "Attribute", "Attribute Command"},
        {"a click on the part in the tree", [&] { clickInTree("Far"); }, "Attribute", "Attribute"},
        {"Select All", selectAll, "Attribute", "Attribute Command"},
        {"a click on its operation in the tree", [&] { clickInTree("CreateBox"); }, "Command", "Command"},
        {"undo of a delete", undoADelete, "Attribute", "Attribute Command"},
        {"a click on empty space", [this] { QTest::mouseClick(&View(), Qt::LeftButton, {}, QPoint(4, 4)); }, "", ""},
    };
    for (bool last : {false, true}) {
        SetSelectLastCommand(last);
        for (const Road& road : roads) {
            road.act();
            EXPECT_EQ(tabs(), last ? road.withLast : road.plain) << road.what << (last ? ", with the option" : "");
        }
    }
    SetSelectLastCommand(false);
}

// A combo box that offers only choices (a type, a level, a file type, a
// render mode) is a list; one that takes a value (a history of values) is
// typed into. Each dialog is opened from its menu item as a user does.
TEST_F(WindowEditingTest, ChoiceCombosAreListsAndValueCombosAreTyped)
{
    CDesign* design = NewDesignWithBox("4mm");
    ASSERT_TRUE(design);
    struct Combo {
        int control;
        bool typed;
    };
    struct Opened {
        int command;
        std::vector<Combo> combos;
    };
    const std::vector<Opened> dialogs = {
        {47450, {{19451, false}}},                         // Validation Settings: the check level
        {47385, {{1136, false}, {19443, true}}},           // Import...: the file type; the resolution
        {47054, {{19274, true}}},                          // Equation Based Surface: an expression
        {kModelerOptionsCommand, {{19099, false}, {19137, false}}}, // Options: colour item, render mode
    };
    qtdesktop::QtAnswerProvider drawn(m_window.get());
    winsys::SetAnswerProvider(&drawn);
    for (const Opened& opened : dialogs) {
        bool answered = false;
        WhenModal([&](QWidget& modal) {
            answered = true;
            // The combo boxes of every page of the dialog, by their control's id.
            std::map<int, QComboBox*> boxes;
            const auto collect = [&] {
                for (QComboBox* box : modal.findChildren<QComboBox*>())
                    if (winsys::Window* control = qtdesktop::ControlOfWidget(box))
                        boxes[control->GetControlID()] = box;
            };
            collect();
            for (QTabBar* tabs : modal.findChildren<QTabBar*>())
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    collect();
                }
            for (const Combo& combo : opened.combos) {
                QComboBox* box = boxes.count(combo.control) ? boxes[combo.control] : nullptr;
                EXPECT_TRUE(box) << opened.command << ": " << combo.control;
                if (!box)
                    continue;
                EXPECT_EQ(box->isEditable(), combo.typed) << opened.command << ": " << combo.control;
                if (!combo.typed) {
                    EXPECT_GT(box->count(), 0) << opened.command << ": " << combo.control << " offers its choices";
                }
            }
            if (auto* dialog = qobject_cast<QDialog*>(&modal))
                dialog->reject();
        });
        QAction* action = m_window->FindCommandAction(opened.command);
        ASSERT_TRUE(action && action->isEnabled()) << opened.command;
        action->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(answered) << opened.command;
    }
    winsys::SetAnswerProvider(&m_answers);
}

// Edit > Properties... runs the property dialog: Cancel drops what was typed
// there, OK applies it as one undo step, and the property window follows.
TEST_F(WindowEditingTest, ThePropertyDialogAppliesItsEditsOnOKOnly)
{
    CDesign* design = NewDesignWithBox("4mm");
    ASSERT_TRUE(design);
    CCommandExecutor& executor = design->GetExecutor();
    ClickPart();
    QAction* properties = m_window->FindCommandAction(kPropertiesCommand);
    ASSERT_TRUE(properties && properties->isEnabled());
    const size_t steps = executor.GetUndoCount();
    const auto typeName = [](qtdesktop::PropertyPanel& panel, const QString& text) {
        qtdesktop::PropertyPane& pane = *panel.GetPane();
        int attribute = -1;
        for (int i = 0; i < pane.count(); ++i)
            if (pane.tabText(i) == QStringLiteral("Attribute"))
                attribute = i;
        auto* name = qobject_cast<QLineEdit*>(pane.FindValueWidget(attribute, QStringLiteral("Name")));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), QStringLiteral("Post"));
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, text);
    };
    const auto press = [](QDialog& dialog, QDialogButtonBox::StandardButton which) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons && buttons->button(which));
        buttons->button(which)->click();
    };

    qtdesktop::PropertyDialog& dialog = m_window->GetPropertyDialog();
    bool shown = false;
    dialog.SetShownHandler([&](QDialog& shownDialog, qtdesktop::PropertyPanel& panel) {
        shown = true;
        typeName(panel, QStringLiteral("Dropped"));
        press(shownDialog, QDialogButtonBox::Cancel);
    });
    properties->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(CallDesignEditor(design, "GetObjectsInGroup", "\"Solids\"").Texts(), std::vector<std::string>{"Post"});
    EXPECT_EQ(executor.GetUndoCount(), steps);

    dialog.SetShownHandler([&](QDialog& shownDialog, qtdesktop::PropertyPanel& panel) {
        typeName(panel, QStringLiteral("Renamed"));
        press(shownDialog, QDialogButtonBox::Ok);
    });
    properties->trigger();
    QApplication::processEvents();
    dialog.SetShownHandler(nullptr);
    EXPECT_EQ(CallDesignEditor(design, "GetObjectsInGroup", "\"Solids\"").Texts(), std::vector<std::string>{"Renamed"});
    EXPECT_EQ(executor.GetUndoCount(), steps + 1);
    EXPECT_NE(LastScriptLine(design).find(L"ChangeProperty"), AString::npos);
    EXPECT_EQ(RowText(PageNamed("Attribute"), "Name"), QStringLiteral("Renamed"));
    EXPECT_FALSE(dialog.GetShownDialog()) << "the dialog ended";
}

// The colour row opens the system's colour dialog, the transparency row its
// dialog, the material row's "..." and Modeler > Assign Material... the
// material chooser with the host's library; each choice is one undo step.
TEST_F(WindowEditingTest, ColourTransparencyAndMaterialAreChosenInTheirDialogs)
{
    // A box without a material, as one drawn with the mouse is.
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design);
    std::string box = BoxArguments("Post", "0mm", "0mm", "0mm", "4mm", "2mm", "1mm");
    const std::string named = "\"MaterialName:=\", \"vacuum\"";
    ASSERT_NE(box.find(named), std::string::npos);
    box.replace(box.find(named), named.size(), "\"MaterialValue:=\", \"\\\"\\\"\"");
    const scriptcalls::CallResult made = CallDesignEditor(design, "CreateBox", box);
    ASSERT_TRUE(made.ok()) << made.text;
    m_window->Refresh();
    CCommandExecutor& executor = design->GetExecutor();
    ClickPart();
    const int attribute = PageNamed("Attribute");
    ASSERT_GE(attribute, 0);
    size_t steps = executor.GetUndoCount();

    auto* colour = qobject_cast<QPushButton*>(Pane().FindValueWidget(attribute, QStringLiteral("Color")));
    ASSERT_TRUE(colour && colour->isEnabled());
    m_answers.QueueColorAnswer(RGB(200, 30, 40));
    QTest::mouseClick(colour, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(m_answers.GetColorDialogsShown().size(), 1u);
    EXPECT_EQ(m_answers.GetColorDialogsShown()[0].initial, RGB(143, 175, 143)) << "it starts at the part's colour";
    EXPECT_EQ(executor.GetUndoCount(), ++steps);
    EXPECT_NE(LastScriptLine(design).find(L"200"), AString::npos) << LastScriptLine(design).ToUtf8();

    // The transparency dialog: its spin box typed into, and OK.
    WhenModal([](QWidget& modal) {
        auto* dialog = dynamic_cast<qtdesktop::TransparencyDialog*>(&modal);
        ASSERT_TRUE(dialog);
        QTest::keyClick(dialog->GetSpinBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->GetSpinBox(), QStringLiteral("0.5"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    auto* transparent = qobject_cast<QPushButton*>(Pane().FindValueWidget(attribute, QStringLiteral("Transparent")));
    ASSERT_TRUE(transparent);
    QTest::mouseClick(transparent, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(executor.GetUndoCount(), ++steps);
    EXPECT_EQ(RowText(PageNamed("Attribute"), "Transparent"), QStringLiteral("0.5"));

    // The material chooser lists the library with its figures.
    const auto choose = [](const char* material, bool ok) {
        return [material, ok](QWidget& modal) {
            auto* dialog = dynamic_cast<qtdesktop::MaterialDialog*>(&modal);
            ASSERT_TRUE(dialog);
            QTableWidget& table = *dialog->GetTable();
            std::vector<QString> names;
            for (int r = 0; r < table.rowCount(); ++r)
                names.push_back(table.item(r, 0)->text());
            for (const char* known : {"vacuum", "air", "copper", "aluminium", "gold", "pec", "FR-4", "PTFE",
                                      "alumina", "silicon"})
                EXPECT_NE(std::find(names.begin(), names.end(), QString::fromLatin1(known)), names.end()) << known;
            ASSERT_TRUE(dialog->Select(AString::FromUtf8(material)));
            const int row = int(std::find(names.begin(), names.end(), QString::fromLatin1(material)) - names.begin());
            if (QString::fromLatin1(material) == QStringLiteral("FR-4")) {
                EXPECT_EQ(table.item(row, 1)->text(), QStringLiteral("4.4"));
                EXPECT_EQ(table.item(row, 2)->text(), QStringLiteral("0.02"));
            }
            dialog->findChild<QDialogButtonBox*>()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        };
    };
    // The material row names the part's material, "Not Assigned" while it has none.
    const auto materialButton = [this] {
        return qobject_cast<QPushButton*>(Pane().FindValueWidget(PageNamed("Attribute"), QStringLiteral("Material")));
    };
    ASSERT_TRUE(materialButton());
    EXPECT_EQ(materialButton()->text(), QStringLiteral("Not Assigned"));
    WhenModal(choose("FR-4", true));
    QTest::mouseClick(materialButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(executor.GetUndoCount(), ++steps);
    ASSERT_TRUE(materialButton());
    EXPECT_EQ(materialButton()->text(), QStringLiteral("FR-4"));

    // Cancel chooses nothing; Assign Material... assigns what is chosen.
    WhenModal(choose("copper", false));
    QTest::mouseClick(materialButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(executor.GetUndoCount(), steps);
    QAction* assign = m_window->FindCommandAction(kAssignMaterialCommand);
    ASSERT_TRUE(assign && assign->isEnabled());
    WhenModal(choose("copper", true));
    assign->trigger();
    QApplication::processEvents();
    EXPECT_EQ(executor.GetUndoCount(), ++steps);
    ASSERT_TRUE(materialButton());
    EXPECT_EQ(materialButton()->text(), QStringLiteral("copper"));
}

// A command the model refuses, from a menu and from the Command tab, shows
// the module's message in words in the Messages pane and changes nothing.
TEST_F(WindowEditingTest, ARefusedCommandShowsItsMessageText)
{
    CDesign* design = NewDesignWithBox("4mm");
    ASSERT_TRUE(design);
    CCommandExecutor& executor = design->GetExecutor();
    const size_t steps = executor.GetUndoCount();
    SetSelectLastCommand(true);
    ClickPart();
    TypeIntoRow(PageNamed("Command"), "XSize", QStringLiteral("0mm"));
    EXPECT_TRUE(Messages().contains(QStringLiteral("A box's base (X or Y size) is zero (7/6)"))) << Messages().toStdString();
    EXPECT_TRUE(Messages().contains(m_window->GetPropertyPanel()->GetReason()));
    EXPECT_EQ(executor.GetUndoCount(), steps);
    EXPECT_NEAR(Volume("Post"), 8.0, 1e-9);
    SetSelectLastCommand(false);

    // Modeler > Boolean > Intersect of two parts apart.
    ASSERT_TRUE(CallDesignEditor(design, "CreateBox", BoxArguments("Apart", "10mm", "0mm", "0mm", "1mm", "1mm", "1mm")).ok());
    m_window->Refresh();
    const size_t withApart = executor.GetUndoCount();
    QTest::keyClick(&View(), Qt::Key_A, Qt::ControlModifier);
    QAction* intersect = m_window->FindCommandAction(kIntersectCommand);
    ASSERT_TRUE(intersect && intersect->isEnabled());
    intersect->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Messages().contains(QStringLiteral("A new operation yields no body: Intersect (7/165)")))
        << Messages().toStdString();
    EXPECT_EQ(executor.GetUndoCount(), withApart);
    EXPECT_EQ(CallDesignEditor(design, "GetObjectsInGroup", "\"Solids\"").Texts(),
              (std::vector<std::string>{"Post", "Apart"}));
}

// A chain of variables made, edited and deleted in the pane while the window
// records: the model follows each edit, and the recorded script makes the
// same design again.
TEST_F(WindowEditingTest, VariablesPaneEditsAreRecordedAndReplay)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design);
    std::wstring why;
    const std::wstring script = PathOf("variables.py");
    ASSERT_TRUE(m_window->StartRecording(script, why)) << AString(why).ToUtf8();
    m_window->ShowVariables();
    qtdesktop::VariablesPane& pane = *m_window->GetVariablesPane();
    const auto add = [&](const char* name, const char* value) {
        QTest::keyClicks(pane.GetNameField(), QString::fromLatin1(name));
        QTest::keyClicks(pane.GetValueField(), QString::fromLatin1(value));
        QTest::keyClick(pane.GetValueField(), Qt::Key_Return);
        EXPECT_TRUE(pane.GetReason().isEmpty()) << name << ": " << pane.GetReason().toStdString();
        EXPECT_TRUE(pane.GetNameField()->text().isEmpty()) << "the fields are cleared for the next one";
    };
    add("w", "2mm");
    add("h", "w*2");
    add("spare", "40mil");
    EXPECT_EQ(pane.GetTable()->item(pane.FindRow(QStringLiteral("h")), 2)->text(), QStringLiteral("4mm"));
    EXPECT_EQ(pane.GetTable()->item(pane.FindRow(QStringLiteral("spare")), 2)->text(), QStringLiteral("40mil"));
    ASSERT_TRUE(CallDesignEditor(design, "CreateBox", BoxArguments("Post", "0mm", "0mm", "0mm", "h", "1mm", "1mm")).ok());
    m_window->Refresh();
    EXPECT_NEAR(Volume("Post"), 4.0, 1e-9);

    // Refused: a circular chain, a name that is no name, w while h uses it.
    CCommandExecutor& executor = design->GetExecutor();
    const size_t steps = executor.GetUndoCount();
    EXPECT_FALSE(pane.EditVariable(L"w", L"h+1mm"));
    EXPECT_FALSE(pane.GetReason().isEmpty());
    for (const wchar_t* name : {L"", L"2x", L"a b", L"h-1"})
        EXPECT_FALSE(pane.AddVariable(name, L"1mm")) << AString(name).ToUtf8();
    EXPECT_FALSE(pane.DeleteVariable(L"w"));
    EXPECT_TRUE(pane.GetReason().contains(QStringLiteral("variable h"))) << pane.GetReason().toStdString();
    EXPECT_EQ(executor.GetUndoCount(), steps);

    // w edited: h and the part follow. The spare one deleted from the table's selection.
    ASSERT_TRUE(pane.EditVariable(L"w", L"3mm"));
    EXPECT_NEAR(Volume("Post"), 6.0, 1e-9);
    pane.GetTable()->selectRow(pane.FindRow(QStringLiteral("spare")));
    QTest::mouseClick(pane.GetDeleteButton(), Qt::LeftButton);
    EXPECT_FALSE(design->FindVariable(L"spare"));
    EXPECT_NE(LastScriptLine(design).find(L"oDesign.DeleteVariable([\"NAME:Variable\", \"Name:=\", \"spare\"])"),
              AString::npos)
        << LastScriptLine(design).ToUtf8();
    EXPECT_EQ(executor.GetUndoCount(), steps + 2);
    ASSERT_TRUE(design->Undo());
    m_window->Refresh();
    EXPECT_GE(pane.FindRow(QStringLiteral("spare")), 0) << "undo brings it back";
    ASSERT_TRUE(design->Redo());
    m_window->Refresh();
    EXPECT_LT(pane.FindRow(QStringLiteral("spare")), 0);

    ASSERT_TRUE(m_window->StopRecording(why)) << AString(why).ToUtf8();
    ExpectReplayGivesTheSameDesign(*design, script);
    EXPECT_NEAR(Volume("Post"), 6.0, 1e-9);
}

// A material chosen in the window is recorded and the script host's replay
// of the recording gives the same design.
TEST_F(WindowEditingTest, AMaterialChosenInTheWindowReplays)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design);
    std::wstring why;
    const std::wstring script = PathOf("material.py");
    ASSERT_TRUE(m_window->StartRecording(script, why)) << AString(why).ToUtf8();
    ASSERT_TRUE(CallDesignEditor(design, "CreateBox", BoxArguments("Post", "0mm", "0mm", "0mm", "4mm", "2mm", "1mm")).ok());
    m_window->Refresh();
    ClickPart();
    auto* material = qobject_cast<QPushButton*>(Pane().FindValueWidget(PageNamed("Attribute"), QStringLiteral("Material")));
    ASSERT_TRUE(material);
    WhenModal([](QWidget& modal) {
        auto* dialog = dynamic_cast<qtdesktop::MaterialDialog*>(&modal);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->Select(L"FR-4"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseClick(material, Qt::LeftButton);
    QApplication::processEvents();
    material = qobject_cast<QPushButton*>(Pane().FindValueWidget(PageNamed("Attribute"), QStringLiteral("Material")));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->text(), QStringLiteral("FR-4"));
    ASSERT_TRUE(m_window->StopRecording(why)) << AString(why).ToUtf8();
    EXPECT_NE(StoredDesignText(*design, PathOf("files")).find("FR-4"), std::string::npos);
    ExpectReplayGivesTheSameDesign(*design, script);
}

// Modeler > Boolean > Subtract... drawn in the window: while a name pattern
// has the focus OK is not the default button and Enter chooses the tool
// parts by the pattern; with the focus elsewhere OK is the default again and
// Enter presses it.
TEST_F(WindowEditingTest, EnterInTheSubtractDialogFollowsItsDefaultButton)
{
    constexpr int kSubtractCommand = 47027, kToolList = 19156, kToolPattern = 19159;
    CDesign* design = NewDesignWithBox("4mm");
    ASSERT_TRUE(design);
    for (const auto& [peg, x] : {std::pair{"Peg1", "0mm"}, std::pair{"Peg2", "2mm"}})
        ASSERT_TRUE(CallDesignEditor(design, "CreateBox", BoxArguments(peg, x, "0mm", "0mm", "1mm", "1mm", "1mm")).ok());
    m_window->Refresh();
    QTest::keyClick(&View(), Qt::Key_A, Qt::ControlModifier);
    const size_t steps = design->GetExecutor().GetUndoCount();

    qtdesktop::QtAnswerProvider drawn(m_window.get());
    winsys::SetAnswerProvider(&drawn);
    std::vector<bool> okDefault;
    QStringList chosenTools;
    bool openAfterPatternEnter = false, answered = false;
    WhenModal([&](QWidget& modal) {
        answered = true;
        auto* dialog = dynamic_cast<qtdesktop::DialogWidget*>(&modal);
        ASSERT_TRUE(dialog);
        auto* ok = qobject_cast<QPushButton*>(dialog->FindControlWidget(IDOK));
        auto* pattern = qobject_cast<QLineEdit*>(dialog->FindControlWidget(kToolPattern));
        auto* tools = qobject_cast<QListWidget*>(dialog->FindControlWidget(kToolList));
        ASSERT_TRUE(ok && pattern && tools);
        dialog->activateWindow();
        QApplication::processEvents();
        okDefault.push_back(ok->isDefault());
        pattern->setFocus(Qt::TabFocusReason);
        okDefault.push_back(ok->isDefault());
        QTest::keyClicks(pattern, QStringLiteral("*2"));
        QTest::keyClick(pattern, Qt::Key_Return);
        openAfterPatternEnter = dialog->isVisible();
        for (QListWidgetItem* item : tools->selectedItems())
            chosenTools << item->text();
        tools->setFocus(Qt::TabFocusReason);
        okDefault.push_back(ok->isDefault());
        QTest::keyClick(tools, Qt::Key_Return);
    });
    QAction* subtract = m_window->FindCommandAction(kSubtractCommand);
    ASSERT_TRUE(subtract && subtract->isEnabled());
    subtract->trigger();
    QApplication::processEvents();
    winsys::SetAnswerProvider(&m_answers);
    ASSERT_TRUE(answered);
    EXPECT_EQ(okDefault, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(openAfterPatternEnter) << "Enter in the pattern presses nothing";
    EXPECT_EQ(chosenTools, QStringList{QStringLiteral("Peg2")});
    // Enter on the list pressed OK: both tools cut the post, whatever was chosen.
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps + 1);
    EXPECT_EQ(CallDesignEditor(design, "GetObjectsInGroup", "\"Solids\"").Texts(), (std::vector<std::string>{"Post"}));
    EXPECT_NEAR(Volume("Post"), 8.0 - 2.0, 1e-9);
}
