// The window's history tree and keys as a user drives them, with the module
// loaded by name: clicks, Control+clicks, right clicks and double clicks in
// the tree, the module's context menus, expansion kept across commands,
// the tree's pictures, and the module's accelerators wherever the focus is.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "../../module/ScriptCalls.h"
#include "../../platform/desktop/host/DesktopTestSupport.h"
#include "QtTestApplication.h"
#include "desktop/DesignObjects.h"
#include "desktop/DesktopServices.h"
#include "desktop/IDesignEditor.h"
#include "desktop/IDesignWindows.h"
#include "lumenta/DocBased3DView.h"
#include "qtdesktop/CoordinateBarPane.h"
#include "qtdesktop/DesktopWindow.h"
#include "qtdesktop/HistoryTreePane.h"
#include "qtdesktop/PropertyPane.h"
#include "qtdesktop/TreeIcons.h"
#include "qtdesktop/VariablesPane.h"
#include "qtdesktop/ViewWidget.h"
#include "winsys/TreeModel.h"

namespace {

// The message of a command that could not run ("The command failed").
constexpr int kCommandFailureCatalog = 0;
constexpr int kCommandFailureMessage = 24552;

class TreeAndKeysTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
        m_desktop = std::make_unique<CDesktop>(Options());
        m_window = std::make_unique<qtdesktop::DesktopWindow>(*m_desktop);
        m_window->resize(1100, 750);
        m_window->show();
        QApplication::processEvents();
        m_design = m_window->NewDesign(L"Design1");
        ASSERT_TRUE(m_design && m_window->GetView());
    }
    void TearDown() override
    {
        m_window.reset();
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }

    scriptcalls::CallResult Run(const std::string& method, const std::string& arguments = "")
    {
        IDispatch* object = m_design->GetDesignEditor()->CreateScriptingObject(m_design->GetMainEditorInstance());
        scriptcalls::CallResult result = scriptcalls::Call(object, method, arguments);
        object->Release();
        m_window->Refresh();
        return result;
    }
    void Box(const std::string& name, const std::string& at, const std::string& size)
    {
        const std::string arguments =
            "[\"NAME:BoxParameters\", \"XPosition:=\", \"" + at + "\", \"YPosition:=\", \"0mm\", \"ZPosition:=\", "
            "\"0mm\", \"XSize:=\", \"" + size + "\", \"YSize:=\", \"" + size + "\", \"ZSize:=\", \"" + size +
            "\"], [\"NAME:Attributes\", \"Name:=\", \"" + name + "\"]";
        const scriptcalls::CallResult r = Run("CreateBox", arguments);
        ASSERT_TRUE(r.ok()) << name << ": " << r.text;
    }
    std::vector<std::string> Solids() { return Run("GetObjectsInGroup", "\"Solids\"").Texts(); }

    qtdesktop::HistoryTreePane& Tree() { return *m_window->GetTreePane(); }
    QTreeWidgetItem* Item(const char* text)
    {
        QTreeWidgetItem* item = Tree().FindShownItem(QString::fromLatin1(text));
        EXPECT_TRUE(item) << text;
        return item;
    }
    // The centre of the item's text, where a user clicks.
    QPoint At(QTreeWidgetItem* item)
    {
        Tree().scrollToItem(item);
        return Tree().visualItemRect(item).center();
    }
    void Click(const char* text, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers held = {})
    {
        QTreeWidgetItem* item = Item(text);
        ASSERT_TRUE(item);
        QTest::mouseClick(Tree().viewport(), button, held, At(item));
        QApplication::processEvents();
    }
    std::vector<QString> MenuTexts(QMenu* menu)
    {
        std::vector<QString> texts;
        if (menu)
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    texts.push_back(action->text());
        return texts;
    }
    QAction* MenuAction(QMenu* menu, const QString& text)
    {
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                return action;
            if (action->menu())
                if (QAction* inner = MenuAction(action->menu(), text))
                    return inner;
        }
        return nullptr;
    }
    QString NameShown()
    {
        auto* name = qobject_cast<QLineEdit*>(m_window->GetPropertyPane()->FindValueWidget(0, QStringLiteral("Name")));
        return name ? name->text() : QString();
    }
    QString Status() { return m_window->GetStatusText(); }

    winsys::CQueuedAnswerProvider m_answers;
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<qtdesktop::DesktopWindow> m_window;
    CDesign* m_design = nullptr;
};

} // namespace

// A click in the tree selects the part in the design: the status bar counts
// it and the property window shows it; Control+click adds the next one, and
// a click on an operation selects the operation (its part no longer).
TEST_F(TreeAndKeysTest, AClickInTheTreeSelectsInTheDesignAndThePropertiesFollow)
{
    Box("Post", "0mm", "4mm");
    Box("Rail", "10mm", "2mm");
    Click("Post");
    EXPECT_EQ(Status(), QStringLiteral("1 objects are selected"));
    EXPECT_EQ(NameShown(), QStringLiteral("Post"));
    EXPECT_TRUE(Item("Post")->isSelected());

    Click("Rail", Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Status(), QStringLiteral("2 objects are selected"));
    EXPECT_TRUE(Item("Post")->isSelected() && Item("Rail")->isSelected());

    // A click in the view selects there, and the tree follows.
    QTest::mouseClick(m_window->GetViewWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_FALSE(Item("Post")->isSelected() || Item("Rail")->isSelected()) << "empty space clears the tree too";
    EXPECT_EQ(m_window->GetPropertyPane()->count(), 0);
    // A part clicked in the view is chosen in the tree.
    QWidget* view = m_window->GetViewWidget();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(view->width() / 2, view->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(Status(), QStringLiteral("1 objects are selected"));
    EXPECT_NE(Item("Post")->isSelected(), Item("Rail")->isSelected());
    EXPECT_EQ(Item(NameShown().toLatin1().constData())->isSelected(), true);
}

// A right click shows the module's context menu of what is chosen; its
// commands run in the tree (Select All, Expand All, Hide) or in the design.
TEST_F(TreeAndKeysTest, ARightClickShowsTheModulesMenuAndItsCommandsRun)
{
    Box("Post", "0mm", "4mm");
    Box("Rail", "10mm", "2mm");
    Click("Solids", Qt::RightButton);
    QMenu* menu = Tree().GetContextMenu();
    ASSERT_TRUE(menu);
    const std::vector<QString> folder = MenuTexts(menu);
    for (const char* text : {"&Group Objects By Material", "&Expand All", "&Collapse All", "&Select All"})
        EXPECT_NE(std::find(folder.begin(), folder.end(), QString::fromLatin1(text)), folder.end()) << text;
    MenuAction(menu, QStringLiteral("&Select All"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Status(), QStringLiteral("2 objects are selected"));

    Click("Post");
    Click("Post", Qt::RightButton);
    menu = Tree().GetContextMenu();
    const std::vector<QString> part = MenuTexts(menu);
    EXPECT_NE(std::find(part.begin(), part.end(), QStringLiteral("&Properties...")), part.end());
    EXPECT_NE(std::find(part.begin(), part.end(), QStringLiteral("&Edit")), part.end());
    EXPECT_EQ(Status(), QStringLiteral("1 objects are selected")) << "a right click on an unselected item selects it";
    // A command of the design from the tree's menu: Delete.
    QAction* remove = MenuAction(menu, QStringLiteral("&Delete\tDel"));
    ASSERT_TRUE(remove);
    remove->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Solids(), std::vector<std::string>{"Rail"});
    EXPECT_FALSE(Tree().FindShownItem(QStringLiteral("Post")));

    // Hide In Active View clears the selection.
    Click("Rail", Qt::RightButton);
    QAction* hide = MenuAction(Tree().GetContextMenu(), QStringLiteral("&Hide In Active View"));
    ASSERT_TRUE(hide);
    hide->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Item("Rail")->isSelected());
}

// An item opened stays open across commands; an operand subtree is filled
// when its operation is opened; Expand All on a part opens every level.
TEST_F(TreeAndKeysTest, ExpansionIsKeptAcrossCommandsAndOperandsFillOnExpansion)
{
    Box("Block", "0mm", "10mm");
    Box("Notch", "0mm", "3mm");
    QTreeWidgetItem* block = Item("Block");
    ASSERT_TRUE(block);
    block->setExpanded(true);
    QApplication::processEvents();
    Box("Other", "20mm", "1mm");
    ASSERT_TRUE(Item("Block"));
    EXPECT_TRUE(Item("Block")->isExpanded()) << "kept across a command that did not touch it";

    ASSERT_TRUE(Run("Subtract", "[\"NAME:Selections\", \"Blank Parts:=\", \"Block\", \"Tool Parts:=\", \"Notch\"], "
                                "[\"NAME:SubtractParameters\", \"KeepOriginals:=\", False]")
                    .ok());
    block = Item("Block");
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->isExpanded()) << "the changed part comes back open";
    QTreeWidgetItem* subtract = Item("Subtract");
    ASSERT_TRUE(subtract);
    EXPECT_EQ(subtract->parent(), block);
    // The operand under the operation, with its own history filled once the operation opens.
    ASSERT_EQ(subtract->childCount(), 1);
    QTreeWidgetItem* notch = subtract->child(0);
    EXPECT_EQ(notch->text(0), QStringLiteral("Notch"));
    ASSERT_EQ(notch->childCount(), 1);
    EXPECT_EQ(notch->child(0)->text(0), QStringLiteral("CreateBox"));

    // Undo brings the tool back as a part of its own; the block stays open.
    QTest::keyClick(&Tree(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Solids().size(), 3u);
    ASSERT_TRUE(Item("Block"));
    EXPECT_TRUE(Item("Block")->isExpanded());
}

// Every image an item asks for is drawn, and images of different icons
// look different: a part, a folder and an operation each have their own.
TEST_F(TreeAndKeysTest, EveryItemHasAPictureOfItsKind)
{
    Box("Post", "0mm", "4mm");
    ASSERT_TRUE(Run("CreateRelativeCS", "[\"NAME:RelativeCSParameters\", \"OriginX:=\", \"1mm\", \"OriginY:=\", "
                                        "\"0mm\", \"OriginZ:=\", \"0mm\", \"XAxisXvec:=\", \"1mm\", \"XAxisYvec:=\", "
                                        "\"0mm\", \"XAxisZvec:=\", \"0mm\", \"YAxisXvec:=\", \"0mm\", \"YAxisYvec:=\", "
                                        "\"1mm\", \"YAxisZvec:=\", \"0mm\"], [\"NAME:Attributes\", \"Name:=\", "
                                        "\"RelativeCS1\"]")
                    .ok());
    Item("Post")->setExpanded(true);
    QApplication::processEvents();
    int items = 0;
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it, ++items)
        EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
    EXPECT_GE(items, 6);
    const qint64 part = Item("Post")->icon(0).cacheKey();
    EXPECT_NE(part, Item("CreateBox")->icon(0).cacheKey());
    EXPECT_NE(part, Item("Coordinate Systems")->icon(0).cacheKey());

    // The whole image list: one picture per icon, and none alike.
    IDesignHistoryTree* tree = nullptr;
    auto windows = m_design->GetDesignEditor()->GetDesignWindows()->CreateHistoryTree();
    tree = windows.get();
    ASSERT_TRUE(tree);
    qtdesktop::TreeIcons icons;
    std::set<int> seen;
    std::vector<QImage> pictures;
    for (int i = 0; i < tree->GetImageCount(); ++i) {
        const TreeImage image = tree->GetImage(i);
        if (image.kind == TreeImageKind::kNone || !seen.insert(image.icon).second)
            continue;
        pictures.push_back(icons.Draw(image).pixmap(16, 16).toImage());
    }
    EXPECT_GE(pictures.size(), 60u);
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " and " << b;
}

// A double click on a part selects it and brings the property window up
// with its properties; the arrow keys move the selection through the tree.
TEST_F(TreeAndKeysTest, DoubleClickOpensThePropertiesAndArrowsMoveTheSelection)
{
    Box("Post", "0mm", "4mm");
    Box("Rail", "10mm", "2mm");
    auto* dock = m_window->findChild<QDockWidget*>(QStringLiteral("PropertyDock"));
    ASSERT_TRUE(dock);
    dock->hide();
    QTreeWidgetItem* post = Item("Post");
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, At(post));
    // The double click opens the property dialog of the selection: closed here
    // as soon as it is up.
    bool dialogShown = false;
    WhenModal(m_window.get(), [&dialogShown](QWidget& modal) {
        if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
            dialogShown = true;
            dialog->reject();
        }
    });
    QTest::mouseDClick(Tree().viewport(), Qt::LeftButton, {}, At(post));
    QApplication::processEvents();
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(NameShown(), QStringLiteral("Post"));
    EXPECT_FALSE(post->isExpanded()) << "a double click off the button does not open the item";

    QTest::keyClick(&Tree(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(NameShown(), QStringLiteral("Rail"));
    EXPECT_EQ(Status(), QStringLiteral("1 objects are selected"));
}

// The module's accelerators act wherever the focus is: in the tree, in the
// view, in the window; text fields keep their own editing keys.
TEST_F(TreeAndKeysTest, TheModulesAcceleratorsActAnywhereInTheWindow)
{
    Box("Post", "0mm", "4mm");
    Click("Post");
    // Ctrl+C, Ctrl+V with the focus in the tree: a copy of the part.
    QTest::keyClick(&Tree(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&Tree(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Solids().size(), 2u);
    // Ctrl+A selects every part, Ctrl+Shift+A none.
    QTest::keyClick(&Tree(), Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Status(), QStringLiteral("2 objects are selected"));
    QTest::keyClick(&Tree(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_NE(Status(), QStringLiteral("2 objects are selected"));
    // Delete removes the chosen part; Ctrl+Z brings it back, Ctrl+Y removes it again.
    Click("Post");
    QTest::keyClick(&Tree(), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(Solids().size(), 1u);
    QTest::keyClick(&Tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Solids().size(), 2u);
    QTest::keyClick(&Tree(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Solids().size(), 1u);

    // Escape ends a drawing started from the menu, with the focus in the tree.
    QAction* box = m_window->FindCommandAction(47047);
    ASSERT_TRUE(box);
    box->trigger();
    QApplication::processEvents();
    ASSERT_NE(Status(), QString());
    QTest::keyClick(&Tree(), Qt::Key_Escape);
    QApplication::processEvents();
    QTest::mouseClick(m_window->GetViewWidget(), Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseClick(m_window->GetViewWidget(), Qt::LeftButton, {}, QPoint(260, 240));
    QTest::mouseClick(m_window->GetViewWidget(), Qt::LeftButton, {}, QPoint(260, 200));
    EXPECT_EQ(Solids().size(), 1u) << "no box drawn after Escape";

    // F3 is point entry; the menu item shows the key and the window holds New, Open and Save.
    QTest::keyClick(m_window.get(), Qt::Key_F3);
    QApplication::processEvents();
    for (const QKeySequence& key : {QKeySequence(QKeySequence::New), QKeySequence(QKeySequence::Open),
                                    QKeySequence(QKeySequence::Save)}) {
        bool found = false;
        for (QAction* action : m_window->findChildren<QAction*>())
            found = found || action->shortcuts().contains(key);
        EXPECT_TRUE(found) << key.toString().toStdString();
    }

    // A text field keeps Ctrl+A and Delete for its text.
    Click(Solids().front().c_str());
    auto* name = qobject_cast<QLineEdit*>(m_window->GetPropertyPane()->FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(name);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(Solids().size(), 1u) << "Delete in a text field deletes text, not the part";
}

// While Draw > Box waits for its first corner, the bar shows the cursor's
// coordinates; its selectors relabel the fields and the unit pane names
// the model's length unit.
TEST_F(TreeAndKeysTest, TheCoordinateBarFollowsTheCursorAndItsSelectors)
{
    qtdesktop::CoordinateBarPane& bar = *m_window->GetCoordinateBarPane();
    const auto labels = [&] {
        return bar.GetLabel(0)->text() + bar.GetLabel(1)->text() + bar.GetLabel(2)->text();
    };
    // The bar is the document's: it stands in the status bar, with its
    // panes alone there, while a drawing takes points.
    const std::vector<IStatusBar::Pane>& panes = m_desktop->GetStatusBarModel().GetPanes();
    const std::unique_ptr<IDesignCoordinateBar> shown = m_design->GetDesignEditor()->GetDesignWindows()->CreateCoordinateBar();
    ASSERT_TRUE(shown);
    const auto inPanes = [&](winsys::Window* control) {
        return control && std::any_of(panes.begin(), panes.end(), [&](const IStatusBar::Pane& p) { return p.control == control; });
    };
    EXPECT_FALSE(bar.GetEdit(0)->isEnabled() || shown->GetField(0)) << "no drawing, no fields";
    EXPECT_TRUE(panes.empty());
    QAction* box = m_window->FindCommandAction(47047);
    ASSERT_TRUE(box);
    box->trigger();
    QApplication::processEvents();
    EXPECT_EQ(labels(), QStringLiteral("X:Y:Z:"));
    EXPECT_EQ(bar.GetUnitLabel()->text(), QStringLiteral("mm"));
    EXPECT_TRUE(bar.GetEdit(0)->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(inPanes(shown->GetField(i))) << "field " << i << " is the one in the status bar";
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(inPanes(shown->GetSelector(i))) << "selector " << i;
    qtdesktop::ViewWidget& view = *m_window->GetViewWidget();
    const auto fieldsAt = [&](QPoint at) {
        QTest::mouseMove(&view, at);
        QApplication::processEvents();
        return std::vector<QString>{bar.GetEdit(0)->text(), bar.GetEdit(1)->text(), bar.GetEdit(2)->text()};
    };
    const std::vector<QString> left = fieldsAt(QPoint(view.width() / 2 - 80, view.height() / 2));
    const std::vector<QString> right = fieldsAt(QPoint(view.width() / 2 + 80, view.height() / 2));
    for (const QString& text : left) {
        bool number = false;
        text.toDouble(&number);
        EXPECT_TRUE(number) << text.toStdString();
    }
    EXPECT_NE(left, right) << "the fields follow the cursor";

    // Cylindrical, then relative: the labels say so.
    QComboBox* kind = bar.GetSelector(1);
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->itemText(2), QStringLiteral("Spherical"));
    QTest::keyClick(kind, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(labels(), QStringLiteral("R:Phi:Z:"));
    QComboBox* mode = bar.GetSelector(0);
    ASSERT_EQ(mode->count(), 2);
    QTest::keyClick(mode, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(labels(), QStringLiteral("dR:dPhi:dZ:"));
    QTest::keyClick(kind, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(labels(), QStringLiteral("dRho:dTheta:dPhi:"));

    // The drawing ended: the bar leaves the status bar, and its fields the window.
    QTest::keyClick(&view, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(panes.empty());
    EXPECT_FALSE(bar.GetEdit(0)->isEnabled());
}

// The status text and the modified mark are those of now: after a
// subtraction consumed one of two selected parts, after the design closed,
// and for a design its script saved.
TEST_F(TreeAndKeysTest, StatusTextAndModifiedMarkStayCurrent)
{
    Box("Block", "0mm", "10mm");
    Box("Notch", "0mm", "3mm");
    QTest::keyClick(m_window->GetViewWidget(), Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(Status(), QStringLiteral("2 objects are selected"));
    ASSERT_TRUE(Run("Subtract", "[\"NAME:Selections\", \"Blank Parts:=\", \"Block\", \"Tool Parts:=\", \"Notch\"], "
                                "[\"NAME:SubtractParameters\", \"KeepOriginals:=\", False]")
                    .ok());
    EXPECT_NE(Status(), QStringLiteral("2 objects are selected"));
    QTest::keyClick(m_window->GetViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Solids().size(), 2u);

    // Saved by a script (its project's save): not modified, and closing asks nothing.
    const AString file = PathOf("scripted.design");
    auto* project = static_cast<CProject*>(m_design->GetProject());
    ASSERT_TRUE(project);
    AString error;
    ASSERT_TRUE(project->SaveDesign(*m_design, file, error)) << error.ToUtf8();
    m_window->Refresh();
    EXPECT_FALSE(m_window->IsModified(m_design));
    Box("Later", "30mm", "1mm");
    EXPECT_TRUE(m_window->IsModified(m_design)) << "changed since the script saved it";
    ASSERT_TRUE(project->SaveDesign(*m_design, file, error)) << error.ToUtf8();
    Click("Later");
    ASSERT_EQ(Status(), QStringLiteral("1 objects are selected"));
    EXPECT_TRUE(m_window->CloseDesign(m_design));
    EXPECT_TRUE(m_answers.GetMessageBoxesShown().empty()) << "nothing to save";
    EXPECT_EQ(Status(), QString()) << "no design, no selection text";
}

// At 1600 px every toolbar, all of them shown, has every button in sight
// (none behind an overflow arrow), and each button has a name of its menu
// or tooltip and a picture of its own.
TEST_F(TreeAndKeysTest, EveryToolbarButtonIsInSightNamedAndDrawn)
{
    m_window->resize(1600, 900);
    for (QToolBar* toolbar : m_window->GetToolbars())
        toolbar->show();
    QApplication::processEvents();
    int buttons = 0;
    for (QToolBar* toolbar : m_window->GetToolbars()) {
        const QRect shown = toolbar->rect();
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget* widget = toolbar->widgetForAction(action);
            ASSERT_TRUE(widget) << toolbar->objectName().toStdString();
            EXPECT_TRUE(widget->isVisible() && shown.contains(widget->geometry()))
                << toolbar->objectName().toStdString() << ": " << action->text().toStdString();
            if (qobject_cast<QToolButton*>(widget) == nullptr)
                continue; // a combo box
            ++buttons;
            EXPECT_FALSE(action->text().startsWith(QStringLiteral("Command"))) << action->text().toStdString();
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    }
    EXPECT_GE(buttons, 60);
    // Different commands never look alike.
    std::vector<QImage> distinct;
    for (int id : m_window->GetModuleCommandIDs())
        if (QAction* action = m_window->FindToolbarAction(id))
            distinct.push_back(action->icon().pixmap(24, 24).toImage());
    EXPECT_GE(distinct.size(), 60u);
    for (size_t a = 0; a < distinct.size(); ++a)
        for (size_t b = a + 1; b < distinct.size(); ++b)
            EXPECT_NE(distinct[a], distinct[b]) << a << " and " << b;
}

// The pictures of docs/desktop.md, as a user sees the window: a design of a
// plate with a hole, the plate chosen in the tree with its properties, the
// tree open. They go to SOLIDRA_DESKTOP_PICTURES when it is set (the
// guide's images are made so), else to the test's folder.
TEST_F(TreeAndKeysTest, TheGuidesPicturesShowTheWindowAtWork)
{
    m_window->resize(1280, 800);
    // The plate's sizes are design variables, typed into the variables pane.
    QAction* variablesMenu = nullptr;
    for (QAction* action : m_window->menuBar()->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Design &Variables..."))
            variablesMenu = action;
    ASSERT_TRUE(variablesMenu);
    variablesMenu->trigger();
    qtdesktop::VariablesPane& variables = *m_window->GetVariablesPane();
    for (const auto& [name, value] : {std::pair{"w", "20mm"}, std::pair{"t", "w/4"}, std::pair{"r", "w/5"}}) {
        variables.GetNameField()->clear();
        variables.GetValueField()->clear();
        QTest::keyClicks(variables.GetNameField(), QString::fromLatin1(name));
        QTest::keyClicks(variables.GetValueField(), QString::fromLatin1(value));
        QTest::mouseClick(variables.GetAddButton(), Qt::LeftButton);
        ASSERT_GE(variables.FindRow(QString::fromLatin1(name)), 0) << name;
    }
    Box("Plate", "0mm", "20mm");
    const scriptcalls::CallResult hole = Run(
        "CreateCylinder", "[\"NAME:CylinderParameters\", \"XCenter:=\", \"10mm\", \"YCenter:=\", \"10mm\", "
                          "\"ZCenter:=\", \"0mm\", \"Radius:=\", \"4mm\", \"Height:=\", \"20mm\", \"WhichAxis:=\", "
                          "\"Z\", \"NumSides:=\", 0], [\"NAME:Attributes\", \"Name:=\", \"Hole\"]");
    ASSERT_TRUE(hole.ok()) << hole.text;
    ASSERT_TRUE(Run("Subtract", "[\"NAME:Selections\", \"Blank Parts:=\", \"Plate\", \"Tool Parts:=\", \"Hole\"], "
                                "[\"NAME:SubtractParameters\", \"KeepOriginals:=\", False]")
                    .ok());
    ASSERT_TRUE(Item("Plate"));
    Item("Plate")->setExpanded(true);
    QApplication::processEvents();
    ASSERT_TRUE(Item("Subtract"));
    Item("Subtract")->setExpanded(true);
    QApplication::processEvents();
    Click("Plate");
    ASSERT_EQ(NameShown(), QStringLiteral("Plate"));
    m_window->RunModuleCommand(int(BasicDocBased3DView::kCmdFitAll));
    QApplication::processEvents();

    const char* folder = std::getenv("SOLIDRA_DESKTOP_PICTURES");
    const std::string into = folder ? folder : AString(PathOf("")).ToUtf8();
    const std::pair<QWidget*, const char*> pictures[] = {
        {m_window.get(), "desktop-window.png"},
        {m_window->GetPropertyPane(), "desktop-properties.png"},
        {&Tree(), "desktop-tree.png"},
        {m_window->GetVariablesDock(), "desktop-variables.png"},
    };
    for (const auto& [widget, name] : pictures) {
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull()) << name;
        // Not a blank picture: it holds text, lines and the part.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8u) << name;
        EXPECT_TRUE(image.save(QString::fromStdString(into + "/" + name))) << name;
    }
}

// Every command of the module's menus and toolbars, run once from the
// window with overlapping parts selected (dialogs and file dialogs
// cancelled, a drawing ended by Escape), runs: a command may be refused
// for this selection, but then it says why (a wrap needs a sheet, a
// detached face yields no body); none fails with no more than "The command
// failed", the answer of a command with nothing behind it. The window's
// own dialogs (properties, material, colour, transparency) are cancelled
// as soon as they are up.
TEST_F(TreeAndKeysTest, EveryMenuAndToolbarCommandRunsUnderASelection)
{
    constexpr int kSelectAll = 47097;
    QTimer cancel;
    cancel.setInterval(10);
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    cancel.start();
    CMessageWindow& messages = m_desktop->GetMessageWindow();
    std::vector<std::string> unexplained;
    int parts = 0, ran = 0;
    for (int id : m_window->GetModuleCommandIDs()) {
        QAction* action = m_window->FindCommandAction(id);
        if (!action)
            action = m_window->FindToolbarAction(id);
        ASSERT_TRUE(action) << id;
        while (Solids().size() < 2) {
            ++parts;
            // Each overlaps the one before, so that an intersection has something to keep.
            Box("Part" + std::to_string(parts), std::to_string(parts) + "mm", "2mm");
        }
        m_window->RunModuleCommand(kSelectAll);
        m_window->Refresh();
        if (!action->isEnabled())
            continue; // not for this selection
        const size_t before = messages.AllPosted().size();
        action->trigger();
        QApplication::processEvents();
        QTest::keyClick(m_window->GetViewWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        ++ran;
        bool failed = false, reason = false;
        for (size_t m = before; m < messages.AllPosted().size(); ++m) {
            const TarvexMessage& message = messages.AllPosted()[m];
            const bool failure = message.GetCatalog() == kCommandFailureCatalog &&
                                 message.GetMessageID() == kCommandFailureMessage;
            failed = failed || failure;
            reason = reason || !failure;
        }
        if (failed && !reason)
            unexplained.push_back(std::to_string(id) + " " + action->text().toStdString());
    }
    EXPECT_GE(ran, 100);
    for (const std::string& command : unexplained)
        ADD_FAILURE() << command << ": failed without a reason";
}
