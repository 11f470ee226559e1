// The desktop window as solidra-desktop runs it: the test program links the
// window and the host desktop only, and the desktop loads libSolidra.so by
// name. Everything goes through the window's widgets (menus, the view, the
// coordinate bar, the property window, the tree); the model is read back
// through the design editor's scripting object, as a script reads it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeySequenceEdit>
#include <QPushButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "DesignCalls.h"
#include "../../platform/desktop/host/DesktopTestSupport.h"
#include "QtTestApplication.h"
#include "StoredModelText.h"
#include "WindowByNameFixture.h"
#include "desktop/CommandExecutor.h"
#include "desktop/DesignObjects.h"
#include "qtdesktop/HotKeyDialog.h"
#include "desktop/DesktopServices.h"
#include "desktop/IDesignEditor.h"
#include "drellix/Rasterizer.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "lumenta/DocBased3DView.h"
#include "lumenta/Draw3DDevice.h"
#include "qtdesktop/CoordinateBarPane.h"
#include "qtdesktop/DesktopWindow.h"
#include "qtdesktop/HistoryTreePane.h"
#include "qtdesktop/MessagePane.h"
#include "qtdesktop/PropertyPane.h"
#include "qtdesktop/PropertySheet.h"
#include "qtdesktop/QtAnswerProvider.h"
#include "qtdesktop/ScriptRecorder.h"
#include "qtdesktop/ViewWidget.h"
#include "winsys/SystemDialogs.h"

namespace {

constexpr int kDrawBoxCommand = 47047;
// The list of kernel versions in the module's "Select Version" dialog.
constexpr int kVersionList = 19099;

class DesktopWindowByNameTest : public WindowByNameFixture {
protected:
    bool TriggerMenuItem(const QString& text)
    {
        for (QAction* action : m_window->menuBar()->findChildren<QAction*>())
            if (action->text() == text && action->isEnabled()) {
                action->trigger();
                QApplication::processEvents();
                return true;
            }
        return false;
    }
    std::vector<QString> TreeTexts() const
    {
        std::vector<QString> texts;
        for (QTreeWidgetItemIterator it(m_window->GetTreePane()); *it; ++it)
            texts.push_back((*it)->text(0));
        return texts;
    }
    bool TreeShows(const char* text) const
    {
        const std::vector<QString> texts = TreeTexts();
        return std::find(texts.begin(), texts.end(), QString::fromLatin1(text)) != texts.end();
    }
    // A point typed into the coordinate bar, and Enter.
    void TypePoint(const QString& x, const QString& y, const QString& z)
    {
        qtdesktop::CoordinateBarPane& bar = *m_window->GetCoordinateBarPane();
        const QString texts[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(bar.GetEdit(i), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(bar.GetEdit(i), texts[i]);
        }
        QTest::keyClick(bar.GetEdit(2), Qt::Key_Return);
    }
    // Draw > Box in the shown design: the corners (x0, y0) and (x1, y1) on
    // the XY plane and the height typed into the coordinate bar, which takes
    // each point after the first as an offset from the last.
    void DrawBoxByTyping(double x0, double y0, double x1, double y1, double height)
    {
        QAction* box = m_window->FindCommandAction(kDrawBoxCommand);
        ASSERT_TRUE(box);
        box->trigger();
        TypePoint(QString::number(x0), QString::number(y0), QStringLiteral("0"));
        TypePoint(QString::number(x1 - x0), QString::number(y1 - y0), QStringLiteral("0"));
        TypePoint(QStringLiteral("0"), QStringLiteral("0"), QString::number(height));
    }
    // A call of the design's scripting object (a new object each time; the shown design's by default).
    scriptcalls::CallResult Run(const std::string& method, const std::string& arguments = "",
                                CDesign* design = nullptr)
    {
        return CallDesignEditor(design ? design : m_window->GetShownDesign(), method, arguments);
    }
    double Volume(const std::string& part)
    {
        const scriptcalls::CallResult r = Run("GetObjectVolume", "\"" + part + "\"");
        EXPECT_TRUE(r.ok()) << part << ": " << r.text;
        return r.Number();
    }
    std::vector<std::string> Solids(CDesign* design = nullptr)
    {
        return Run("GetObjectsInGroup", "\"Solids\"", design).Texts();
    }
    bool MakeBox(CDesign* design, const std::string& name, const std::string& x, const std::string& y,
                 const std::string& z, const std::string& dx, const std::string& dy, const std::string& dz)
    {
        const scriptcalls::CallResult r = Run("CreateBox", BoxArguments(name, x, y, z, dx, dy, dz), design);
        EXPECT_TRUE(r.ok()) << name << ": " << r.text;
        return r.ok();
    }
    // The design as the host stores it, without its ID ranges.
    std::string StoredDesign(CDesign* design) { return StoredDesignText(*design, PathOf("files")); }
    // The same without the line of its view window's placement (the panes beside the view change its size).
    std::string StoredModel(CDesign* design) { return WithoutWindowPlacement(StoredDesign(design)); }
    qtdesktop::ViewWidget& Widget() { return *m_window->GetViewWidget(); }
    // Pixels of the view widget that are not the white background.
    int ColouredPixels()
    {
        QApplication::processEvents();
        const QImage shown = m_window->GetViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int coloured = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                coloured += (shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return coloured;
    }
};

} // namespace

TEST_F(DesktopWindowByNameTest, AnOpenedDesignIsShownWithItsTreeAndVariables)
{
    // A design with chained variables, made and saved by a design script run in the window.
    const std::filesystem::path saved = m_folder / "plate.design";
    const std::filesystem::path script = m_folder / "make.py";
    std::ofstream(script)
        << "import solidra\n"
           "oProject = solidra.GetDesktop().NewProject('Made')\n"
           "oDesign = oProject.InsertDesign('Plate', 'Solidra')\n"
           "oDesign.SetVariable('w', '3mm')\n"
           "oDesign.SetVariable('h', 'w')\n"
           "oEditor = oDesign.SetActiveEditor('3D Modeler')\n"
           "oEditor.CreateBox(['NAME:BoxParameters', 'XPosition:=', '0mm', 'YPosition:=', '0mm', "
           "'ZPosition:=', '0mm', 'XSize:=', 'w', 'YSize:=', '2mm', 'ZSize:=', 'h'], "
           "['NAME:Attributes', 'Name:=', 'Plate', 'Flags:=', '', 'Color:=', '(143 175 143)', "
           "'Transparency:=', 0.0, 'PartCoordinateSystem:=', 'Global', 'MaterialName:=', 'vacuum', "
           "'SolveInside:=', True])\n"
           "oDesign.Save(r'"
        << saved.string() << "')\n"
           "oProject.CloseDesign(oDesign)\n";
    std::string errors;
    ASSERT_EQ(m_window->RunScriptFile(script.string(), {}, errors), 0) << errors;
    ASSERT_TRUE(std::filesystem::exists(saved)) << errors;

    // File > Open Design, the file given in the system's file dialog.
    m_answers.QueueFileAnswer(saved.wstring());
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Open Design...")));
    CDesign* opened = m_window->GetShownDesign();
    ASSERT_TRUE(opened);
    const CDesktopModule* module = m_desktop->FindModule(L"Solidra");
    ASSERT_TRUE(module);
    EXPECT_TRUE(module->IsLoadedByName()) << "the desktop loaded " << module->GetPath().ToUtf8();

    EXPECT_TRUE(TreeShows("Plate"));
    EXPECT_EQ(Solids(), std::vector<std::string>{"Plate"});
    EXPECT_NEAR(Volume("Plate"), 18.0, 1e-9) << "3mm by 2mm by h = w = 3mm";
    ASSERT_TRUE(m_window->GetView());
    EXPECT_GT(ColouredPixels(), 0) << "the view shows the model";
}

TEST_F(DesktopWindowByNameTest, ACommandAndAPropertyEditRunFromTheWidgetsAndUndo)
{
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&New Design")));
    CDesign* design = m_window->GetShownDesign();
    ASSERT_TRUE(design && m_window->GetView());
    ASSERT_TRUE(m_desktop->FindModule(L"Solidra") && m_desktop->FindModule(L"Solidra")->IsLoadedByName());

    // Draw > Box with its three points typed into the status bar's coordinate bar.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QAction* box = m_window->FindCommandAction(kDrawBoxCommand);
    ASSERT_TRUE(box) << "the Draw menu holds the module's Box item";
    box->trigger();
    // The measure results open beside the window, not over the view, and
    // the window keeps the keys.
    EXPECT_EQ(QApplication::activeWindow(), m_window.get());
    const QWidget* view = m_window->GetViewWidget();
    const QRect drawingArea(view->mapToGlobal(QPoint(0, 0)), view->size());
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown != m_window.get() && shown->isVisible() && qobject_cast<QDialog*>(shown)) {
            EXPECT_FALSE(shown->frameGeometry().intersects(drawingArea)) << shown->windowTitle().toStdString();
        }
    }
    TypePoint(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    // After the first point the bar takes offsets, and says so.
    qtdesktop::CoordinateBarPane& bar = *m_window->GetCoordinateBarPane();
    EXPECT_EQ(bar.GetLabel(0)->text() + bar.GetLabel(1)->text() + bar.GetLabel(2)->text(), QStringLiteral("dX:dY:dZ:"));
    TypePoint(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"));
    EXPECT_TRUE(Solids().empty()) << "no box before its height";
    TypePoint(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("4"));
    const std::vector<std::string> solids = Solids();
    ASSERT_EQ(solids.size(), 1u);
    const std::string name = solids[0];
    EXPECT_NEAR(Volume(name), 24.0, 1e-9);
    EXPECT_TRUE(TreeShows(name.c_str()));
    CCommandExecutor& executor = design->GetExecutor();
    EXPECT_NE(executor.GetScriptLines().back().find(L"CreateBox"), AString::npos);

    // Select everything in the view; the property window shows the box's name, edited in place.
    QTest::keyClick(m_window->GetViewWidget(), Qt::Key_A, Qt::ControlModifier);
    qtdesktop::PropertyPane& pane = *m_window->GetPropertyPane();
    ASSERT_GE(pane.count(), 1);
    auto* field = qobject_cast<QLineEdit*>(pane.FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QString::fromStdString(name));
    const size_t steps = executor.GetUndoCount();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("Renamed"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Solids(), std::vector<std::string>{"Renamed"});
    EXPECT_TRUE(TreeShows("Renamed"));
    EXPECT_EQ(executor.GetUndoCount(), steps + 1) << "one undo step";

    // Edit > Undo takes the rename back, then the box; Redo brings both again.
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Undo")));
    EXPECT_EQ(Solids(), std::vector<std::string>{name});
    EXPECT_TRUE(TreeShows(name.c_str()));
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Undo")));
    EXPECT_TRUE(Solids().empty());
    EXPECT_FALSE(TreeShows(name.c_str()));
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Redo")));
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Redo")));
    EXPECT_EQ(Solids(), std::vector<std::string>{"Renamed"});
    // The keys do the same from the view: Ctrl+Z, then Ctrl+Y and Ctrl+Shift+Z.
    const std::pair<Qt::KeyboardModifiers, Qt::Key> keys[] = {{Qt::ControlModifier, Qt::Key_Z},
                                                             {Qt::ControlModifier, Qt::Key_Z},
                                                             {Qt::ControlModifier, Qt::Key_Y},
                                                             {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z}};
    const std::vector<std::string> after[] = {{name}, {}, {name}, {"Renamed"}};
    for (size_t k = 0; k < std::size(keys); ++k) {
        QTest::keyClick(m_window->GetViewWidget(), keys[k].second, keys[k].first);
        QApplication::processEvents();
        EXPECT_EQ(Solids(), after[k]) << "key " << k;
    }

    // Saved and opened again, the design is the live one.
    const std::filesystem::path saved = m_folder / "drawn.design";
    std::wstring error;
    ASSERT_TRUE(m_window->SaveDesignFile(*design, saved.wstring(), error)) << AString(error).ToUtf8();
    ASSERT_TRUE(m_window->CloseDesign(design));
    ASSERT_TRUE(m_window->OpenDesignFile(saved.wstring(), error)) << AString(error).ToUtf8();
    EXPECT_EQ(Solids(), std::vector<std::string>{"Renamed"});
    EXPECT_NEAR(Volume("Renamed"), 24.0, 1e-9);
    EXPECT_TRUE(TreeShows("Renamed"));
}

TEST_F(DesktopWindowByNameTest, TheMainJobsScriptIsShownAsTheRasteriserDrawsIt)
{
    const std::filesystem::path work = m_folder / "work";
    std::string errors;
    ASSERT_EQ(m_window->RunScriptFile(SOLIDRA_EXAMPLES "/scripts/patch_antenna.py", {work.string()}, errors), 0)
        << errors;
    CDesign* design = m_window->GetShownDesign();
    ASSERT_TRUE(design);
    EXPECT_EQ(design->GetName(), L"Patch");
    EXPECT_EQ(Solids().size(), 6u);
    EXPECT_TRUE(std::filesystem::exists(work)) << "the script's files went to the folder it was given";

    // The widget's pixels are the rasteriser's picture of the same view at the widget's size.
    QApplication::processEvents();
    const QImage grabbed = Widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
    BasicDocBased3DView& view = *m_window->GetView();
    int w = 0, h = 0;
    view.GetViewSize(w, h);
    ASSERT_EQ(grabbed.width(), w);
    ASSERT_EQ(grabbed.height(), h);
    ASSERT_EQ(QSize(w, h), Widget().size());
    drellix::Rasterizer headless(w, h);
    ASSERT_TRUE(view.Render(headless));
    const std::vector<uint32_t>& colors = headless.Colors();
    int differing = 0, coloured = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colors[size_t(y) * size_t(w) + size_t(x)];
            const QRgb shown = grabbed.pixel(x, y);
            differing += qRed(shown) != int(c & 0xFF) || qGreen(shown) != int((c >> 8) & 0xFF) ||
                         qBlue(shown) != int((c >> 16) & 0xFF);
            coloured += (c & 0xFFFFFF) != 0xFFFFFF;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured, w * h / 20) << "the model fills a good part of the view";

    // The history tree shows the script's parts.
    for (const char* part : {"Ground", "Substrate", "Patch", "Via", "FeedPin", "Coax"})
        EXPECT_TRUE(TreeShows(part)) << part;

    // A script that stops on an error is reported, and the design stays shown.
    const std::filesystem::path broken = m_folder / "broken.py";
    std::ofstream(broken) << "raise RuntimeError('no antenna today')\n";
    EXPECT_EQ(m_window->RunScriptFile(broken.string(), {}, errors), 1);
    EXPECT_NE(errors.find("no antenna today"), std::string::npos) << errors;
    EXPECT_EQ(m_window->GetShownDesign(), design);
}

TEST_F(DesktopWindowByNameTest, ClosingWithUnsavedChangesAsksAndLosesNothing)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design);
    EXPECT_FALSE(m_window->IsModified(design));
    // Nothing changed: the window closes without asking.
    EXPECT_TRUE(m_window->close());
    EXPECT_TRUE(m_answers.GetMessageBoxesShown().empty());
    m_window->show();
    m_window->ShowDesign(design);

    ASSERT_TRUE(MakeBox(design, "Kept", "0mm", "0mm", "0mm", "2mm", "3mm", "4mm"));
    ASSERT_TRUE(m_window->IsModified(design));
    const std::string stored = StoredDesign(design);

    // Cancel, and Yes without a file: the window stays with the design as it is.
    m_answers.QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(m_window->close());
    m_answers.QueueMessageBoxAnswer(IDYES);
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    ASSERT_EQ(m_answers.GetMessageBoxesShown().size(), 2u);
    EXPECT_NE(m_answers.GetMessageBoxesShown()[0].text.find(L"Design1"), std::wstring::npos);
    EXPECT_EQ(m_window->GetShownDesign(), design);
    EXPECT_EQ(Solids(design), std::vector<std::string>{"Kept"});

    // Yes with a file: saved, then closed; the file opens as the same design.
    const std::wstring path = PathOf("kept.design");
    m_answers.QueueMessageBoxAnswer(IDYES);
    m_answers.QueueFileAnswer(path);
    EXPECT_TRUE(m_window->close());
    EXPECT_FALSE(m_window->IsModified(design));
    auto* project = dynamic_cast<CProject*>(design->GetProject());
    ASSERT_TRUE(project);
    project->CloseDesign(design);
    std::wstring error;
    ASSERT_TRUE(m_window->OpenDesignFile(path, error)) << AString(error).ToUtf8();
    CDesign* reopened = m_window->GetShownDesign();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Solids(reopened), std::vector<std::string>{"Kept"});
    EXPECT_TRUE(StoredDesign(reopened) == stored);

    // A file that is no design: a clear error, the shown design kept.
    const std::filesystem::path junk = m_folder / "junk.design";
    std::ofstream(junk) << "not a design {";
    EXPECT_FALSE(m_window->OpenDesignFile(junk.wstring(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(m_window->GetShownDesign(), reopened);
}

TEST_F(DesktopWindowByNameTest, TheMenuBarShowsTheModulesMenusAndTheirItemsRunThem)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());
    std::vector<QString> titles;
    for (QAction* action : m_window->menuBar()->actions())
        if (action->isVisible())
            titles.push_back(action->text());
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("&File"), QStringLiteral("&Edit"),
                                            QStringLiteral("&Project"), QStringLiteral("&View"),
                                            QStringLiteral("&Draw"), QStringLiteral("&Modeler"),
                                            QStringLiteral("Options")}));
    // The module's Edit menu starts with the window's undo and redo.
    QMenu* edit = nullptr;
    for (QAction* action : m_window->menuBar()->actions())
        if (action->isVisible() && action->text() == QStringLiteral("&Edit"))
            edit = action->menu();
    ASSERT_TRUE(edit);
    ASSERT_GE(edit->actions().size(), 3);
    EXPECT_EQ(edit->actions()[0]->text(), QStringLiteral("&Undo"));
    EXPECT_EQ(edit->actions()[1]->text(), QStringLiteral("&Redo"));

    // Items of the Edit and View menus run the module's commands and show their states.
    ASSERT_TRUE(MakeBox(design, "BoxA", "0mm", "0mm", "0mm", "1mm", "1mm", "1mm"));
    m_window->Refresh();
    QAction* selectAll = m_window->FindCommandAction(47097);
    QAction* properties = m_window->FindCommandAction(47071);
    ASSERT_TRUE(selectAll && properties);
    EXPECT_TRUE(properties->isEnabled()) << "the new box is selected";
    selectAll->trigger();
    EXPECT_EQ(m_window->GetStatusText(), QStringLiteral("1 objects are selected"));
    EXPECT_TRUE(properties->isEnabled());
    QAction* wireFrame = m_window->FindCommandAction(47096);
    ASSERT_TRUE(wireFrame);
    wireFrame->trigger();
    EXPECT_TRUE(wireFrame->isChecked());
    EXPECT_FALSE(m_window->FindCommandAction(47095)->isChecked());

    // "Modeler Options..." goes to the factory's command target, which opens its dialog.
    QAction* options = m_window->FindCommandAction(47252);
    ASSERT_TRUE(options);
    options->trigger();
    const std::vector<std::wstring>& dialogs = m_answers.GetDialogsShown();
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), L"Modeler Options"), dialogs.end());
}

// Edit > Copy Image puts a picture of the model at the view's size on the
// clipboard and leaves the selection as it was.
TEST_F(DesktopWindowByNameTest, EditCopyImagePutsThePictureOnTheClipboard)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());
    ASSERT_TRUE(MakeBox(design, "BoxA", "0mm", "0mm", "0mm", "1mm", "1mm", "1mm"));
    m_window->Refresh();
    QApplication::clipboard()->clear();
    QAction* copy = nullptr;
    for (QAction* menu : m_window->menuBar()->actions())
        if (menu->isVisible() && menu->text() == QStringLiteral("&Edit"))
            for (QAction* action : menu->menu()->actions())
                if (action->text() == QStringLiteral("Copy &Image"))
                    copy = action;
    ASSERT_TRUE(copy);
    copy->trigger();
    const QImage image = QApplication::clipboard()->image();
    int width = 0, height = 0;
    m_window->GetView()->GetViewSize(width, height);
    EXPECT_EQ(image.width(), width);
    EXPECT_EQ(image.height(), height);
    // The box in the middle, the background at the corner.
    EXPECT_NE(image.pixel(width / 2, height / 2), image.pixel(0, 0));
    EXPECT_EQ(m_window->GetStatusText(), QStringLiteral("1 objects are selected"));
}

// Edit > Keyboard Shortcuts... lists the module's hot-key lists; a key given
// to a command there runs it anywhere in the window, and the next window
// over the desktop has it too.
TEST_F(DesktopWindowByNameTest, AKeyGivenInTheShortcutsDialogRunsItsCommand)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());
    ASSERT_TRUE(MakeBox(design, "BoxA", "0mm", "0mm", "0mm", "1mm", "1mm", "1mm"));
    m_window->Refresh();
    const QKeySequence key(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
    std::vector<QString> viewList;
    WhenModal(m_window.get(), [&](QWidget& modal) {
        auto* dialog = dynamic_cast<qtdesktop::HotKeyDialog*>(&modal);
        ASSERT_TRUE(dialog);
        dialog->GetListChooser()->setCurrentIndex(dialog->GetListChooser()->findText(QStringLiteral("View")));
        QTreeWidget* commands = dialog->GetCommands();
        QTreeWidgetItem* wireFrame = nullptr;
        for (int i = 0; i < commands->topLevelItemCount(); ++i) {
            viewList.push_back(commands->topLevelItem(i)->text(0));
            if (commands->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 47096)
                wireFrame = commands->topLevelItem(i);
        }
        ASSERT_TRUE(wireFrame);
        commands->setCurrentItem(wireFrame);
        dialog->GetKeyField()->setKeySequence(key);
        dialog->GetAssignButton()->click();
        EXPECT_EQ(commands->currentItem()->text(1), key.toString(QKeySequence::NativeText));
        dialog->accept();
    });
    ASSERT_TRUE(m_window->EditHotKeys());
    EXPECT_NE(std::find(viewList.begin(), viewList.end(), QStringLiteral("Fit All")), viewList.end());
    EXPECT_NE(std::find(viewList.begin(), viewList.end(), QStringLiteral("Coordinate System Large")), viewList.end());
    ASSERT_EQ(m_window->GetHotKeys().count(47096), 1u);

    QAction* wireFrame = m_window->FindCommandAction(47096);
    ASSERT_TRUE(wireFrame);
    EXPECT_FALSE(wireFrame->isChecked());
    // The window is the active one again once the dialog is gone.
    m_window->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(m_window->GetViewWidget(), Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    m_window->Refresh();
    EXPECT_TRUE(wireFrame->isChecked()) << "the key ran Wire Frame";

    qtdesktop::DesktopWindow next(*m_desktop);
    EXPECT_EQ(next.GetHotKeys(), m_window->GetHotKeys());
    // A cancelled dialog keeps the keys as they were.
    WhenModal(m_window.get(), [](QWidget& modal) { static_cast<QDialog&>(modal).reject(); });
    EXPECT_FALSE(m_window->EditHotKeys());
    EXPECT_EQ(m_window->GetHotKeys().count(47096), 1u);
}

TEST(HotKeyTextTest, KeysReadBackAndBadEntriesAreLeftOut)
{
    const std::map<int, QKeySequence> keys{{47096, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
                                           {33001, QKeySequence(Qt::Key_F9)}};
    EXPECT_EQ(qtdesktop::HotKeyDialog::FromText(qtdesktop::HotKeyDialog::ToText(keys)), keys);
    EXPECT_EQ(qtdesktop::HotKeyDialog::FromText(QStringLiteral("x=F2;47096;=F3;-4=F4;12=;33001=F9")),
              (std::map<int, QKeySequence>{{33001, QKeySequence(Qt::Key_F9)}}));
}

// A right click shows the view's context menu and its items reach the
// view; View > Animate Variable plays the frames on the window's timer and
// A click on a part shows its properties; a click on empty space empties
// the property window again.
TEST_F(DesktopWindowByNameTest, ThePropertyWindowFollowsAClickInTheView)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());
    ASSERT_TRUE(MakeBox(design, "Post", "0mm", "0mm", "0mm", "4mm", "4mm", "4mm"));
    m_window->Refresh();
    qtdesktop::PropertyPane& pane = *m_window->GetPropertyPane();
    EXPECT_GE(pane.count(), 1) << "the new part is selected and shown";
    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_EQ(pane.count(), 0) << "nothing selected, nothing shown";

    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(Widget().width() / 2, Widget().height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(m_window->GetStatusText(), QStringLiteral("1 objects are selected"));
    ASSERT_GE(pane.count(), 1);
    auto* name = qobject_cast<QLineEdit*>(pane.FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Post"));

    QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_EQ(pane.count(), 0) << "nothing selected, nothing shown";
}

// Stop Animation gives the design back unchanged.
TEST_F(DesktopWindowByNameTest, TheViewsContextMenuAndAnimationPlayInTheWindow)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());
    ASSERT_TRUE(design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    ASSERT_TRUE(MakeBox(design, "Post", "0mm", "0mm", "0mm", "4mm", "4mm", "h"));
    m_window->Refresh();
    const std::string stored = StoredModel(design);

    const QPoint centre(Widget().width() / 2, Widget().height() / 2);
    QTest::mouseClick(&Widget(), Qt::RightButton, Qt::NoModifier, centre);
    QMenu* menu = Widget().GetContextMenu();
    ASSERT_TRUE(menu);
    QAction* zoomIn = nullptr;
    for (QAction* action : menu->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Zoom &In"))
            zoomIn = action;
    ASSERT_TRUE(zoomIn) << "the view library's items are in the menu";
    const QImage before = Widget().CurrentImage();
    zoomIn->trigger();
    EXPECT_NE(Widget().CurrentImage(), before) << "the view zoomed in";
    menu->hide();

    QAction* animate = m_window->FindCommandAction(47601);
    QAction* stop = m_window->FindCommandAction(47602);
    ASSERT_TRUE(animate && stop);
    animate->trigger();
    ASSERT_TRUE(m_window->GetView()->IsAnimating());
    const QImage first = Widget().CurrentImage();
    bool changed = false;
    for (int i = 0; i < 8 && !changed; ++i) {
        QTest::qWait(150);
        changed = Widget().CurrentImage() != first;
    }
    EXPECT_TRUE(changed) << "the timer shows the next frames";
    stop->trigger();
    EXPECT_FALSE(m_window->GetView()->IsAnimating());
    EXPECT_EQ(StoredModel(design), stored);
}

// The plug-in primitives' toolbar the module makes for its editor title is
// shown with a button per primitive, named by the primitive's tip; a new
// button appears after the next command.
TEST_F(DesktopWindowByNameTest, ThePlugInToolbarShowsTheModulesButtons)
{
    ASSERT_TRUE(m_window->NewDesign(L"Design1") && m_window->GetView());
    EXPECT_FALSE(m_window->GetPlugInToolbar());
    CToolbarService& service = m_desktop->GetToolbars();
    ASSERT_TRUE(service.CreateUserDefinedPrimitiveToolbar(L"User Defined Primitivies", L"3D Modeler"));
    ASSERT_TRUE(service.RegisterCommandImage(47144, L"spiral_pad.bmp", L"Spiral Pad", L"Inserts a spiral pad"));
    ASSERT_TRUE(service.AddUserDefinedPrimitiveButton(L"User Defined Primitivies", L"3D Modeler", 47144));
    m_window->Refresh();
    QToolBar* bar = m_window->GetPlugInToolbar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("User Defined Primitivies"));
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->toolTip(), QStringLiteral("Spiral Pad"));
    ASSERT_TRUE(service.RegisterCommandImage(47145, L"coil.bmp", L"Coil", L"Inserts a coil"));
    ASSERT_TRUE(service.AddUserDefinedPrimitiveButton(L"User Defined Primitivies", L"3D Modeler", 47145));
    m_window->Refresh();
    ASSERT_TRUE(m_window->GetPlugInToolbar());
    EXPECT_EQ(m_window->GetPlugInToolbar()->actions().size(), 2);
}

TEST_F(DesktopWindowByNameTest, APropertyEditInTheWindowChangesThePartAndUndoes)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design);
    ASSERT_TRUE(design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    ASSERT_TRUE(MakeBox(design, "BoxA", "0mm", "0mm", "0mm", "h", "1mm", "1mm"));
    m_window->Refresh();
    qtdesktop::PropertyPane& pane = *m_window->GetPropertyPane();
    EXPECT_GE(pane.count(), 1) << "the new part is selected and shown";

    // The selected part's attributes, its name editable in place.
    QTest::keyClick(&Widget(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_GE(pane.count(), 1);
    EXPECT_EQ(pane.tabText(0), QStringLiteral("Attribute"));
    auto* name = qobject_cast<QLineEdit*>(pane.FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("BoxA"));
    CCommandExecutor& executor = design->GetExecutor();
    const size_t steps = executor.GetUndoCount();
    const std::string before = StoredModel(design);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Renamed"));
    QTest::keyClick(name, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Solids(design), std::vector<std::string>{"Renamed"});
    EXPECT_EQ(executor.GetUndoCount(), steps + 1) << "one undo step";
    EXPECT_NE(executor.GetScriptLines().back().find(L"ChangeProperty"), AString::npos);
    // The pane shows the part as it is now.
    name = qobject_cast<QLineEdit*>(pane.FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Renamed"));

    // Undo gives the stored design back exactly, and the pane follows.
    ASSERT_TRUE(design->Undo());
    m_window->Refresh();
    QApplication::processEvents();
    EXPECT_TRUE(StoredModel(design) == before);
    name = qobject_cast<QLineEdit*>(pane.FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("BoxA"));

    // A value that does not read is refused with its reason; nothing changes.
    qtdesktop::PropertySheet& sheet = m_window->GetPropertySheet();
    AString error;
    EXPECT_FALSE(sheet.EditRow(0, L"Transparent", {L"nonsense + 1mm"}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(sheet.EditRow(0, L"NoSuchRow", {L"1"}, error));
    EXPECT_EQ(executor.GetUndoCount(), steps);
    EXPECT_TRUE(StoredModel(design) == before);
}

TEST_F(DesktopWindowByNameTest, ToolbarsRunTheModulesCommandsAndTheStatusBarCountsTheSelection)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());

    // The 3D editor's toolbars as the module registered them, those hidden by default hidden.
    std::vector<std::pair<QString, bool>> shown;
    for (QToolBar* toolbar : m_window->GetToolbars())
        shown.emplace_back(toolbar->objectName(), toolbar->isVisibleTo(m_window.get()));
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(shown.front(), std::make_pair(QStringLiteral("3D Modeler Draw Wire"), true));
    for (const char* hidden : {"3D Modeler Selection Mode", "3D Modeler Selection Helper", "3D Modeler Snap Mode",
                               "3D Modeler Grid", "3D Modeler Healing"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), std::make_pair(QString::fromLatin1(hidden), false)), shown.end())
            << hidden;

    // A button runs its command: Box starts the box operation, Escape ends
    // it (the points typed after it make no box).
    QAction* box = m_window->FindToolbarAction(kDrawBoxCommand);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->icon().isNull()) << "the module has the button's image";
    box->trigger();
    TypePoint(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    TypePoint(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));
    QTest::keyClick(&Widget(), Qt::Key_Escape);
    TypePoint(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_TRUE(Solids(design).empty());

    // Selection text and button states follow the selection: Ctrl+A selects
    // the visible parts, Ctrl+Shift+A deselects them.
    ASSERT_TRUE(MakeBox(design, "BoxA", "0mm", "0mm", "0mm", "1mm", "1mm", "1mm"));
    ASSERT_TRUE(MakeBox(design, "BoxB", "2mm", "0mm", "0mm", "1mm", "1mm", "1mm"));
    m_window->Refresh();
    QAction* unite = m_window->FindToolbarAction(47028);
    ASSERT_TRUE(unite);
    EXPECT_FALSE(unite->isEnabled()) << "nothing to unite";
    QTest::keyClick(&Widget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_window->GetStatusText(), QStringLiteral("2 objects are selected"));
    EXPECT_TRUE(unite->isEnabled());
    QTest::keyClick(&Widget(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_window->GetStatusText(), QStringLiteral("Nothing is selected"));
    EXPECT_FALSE(unite->isEnabled());

    // The selection-mode combo box shows the module's entries with the
    // current type; choosing Face there selects faces; a change of the type
    // elsewhere (an accelerator, a menu item) shows in the box.
    const auto modeCombo = [&]() -> QComboBox* {
        for (QToolBar* toolbar : m_window->GetToolbars())
            if (toolbar->objectName() == QStringLiteral("3D Modeler Selection Mode"))
                return toolbar->findChild<QComboBox*>();
        return nullptr;
    };
    QComboBox* mode = modeCombo();
    ASSERT_TRUE(mode);
    QStringList entries;
    for (int i = 0; i < mode->count(); ++i)
        entries << mode->itemText(i);
    EXPECT_EQ(entries, QStringList({"Object", "Face", "Edge", "Vertex", "Multi"}));
    EXPECT_EQ(mode->currentText(), QStringLiteral("Object"));
    // A choice there is the module's: the box filled again from the design
    // (as when its window becomes active) shows it.
    const auto choose = [&](const char* text) {
        const int index = mode->findText(QString::fromLatin1(text));
        mode->setCurrentIndex(index);
        Q_EMIT mode->activated(index);
        m_window->ShowDesign(design);
        mode = modeCombo();
        return mode ? mode->currentText() : QString();
    };
    EXPECT_EQ(choose("Face"), QStringLiteral("Face"));
    ASSERT_TRUE(mode);
    const std::pair<int, const char*> elsewhere[] = {
        {Qt::Key_O, "Object"}, {Qt::Key_E, "Edge"}, {Qt::Key_V, "Vertex"}, {Qt::Key_M, "Multi"}, {Qt::Key_F, "Face"}};
    for (const auto& [key, text] : elsewhere) {
        QTest::keyClick(&Widget(), Qt::Key(key));
        EXPECT_EQ(mode->currentText(), QString::fromLatin1(text));
    }
    EXPECT_EQ(choose("Multi"), QStringLiteral("Multi"));
    ASSERT_TRUE(mode);
    QTest::keyClick(&Widget(), Qt::Key_E);
    m_window->ShowDesign(design);
    mode = modeCombo();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Edge"));
    EXPECT_EQ(mode->count(), 5);
}

TEST_F(DesktopWindowByNameTest, SeveralDesignsKeepTheirOwnTreeViewUndoAndScript)
{
    // File > New Design twice: two tabs, the newer one shown.
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&New Design")));
    CDesign* first = m_window->GetShownDesign();
    BasicDocBased3DView* firstView = m_window->GetView();
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&New Design")));
    CDesign* second = m_window->GetShownDesign();
    ASSERT_TRUE(first && second && first != second);
    QTabBar& tabs = *m_window->GetDesignTabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Design1"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Design2"));
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_NE(m_window->GetView(), firstView);

    const std::wstring script = PathOf("two.py");
    std::wstring error;
    ASSERT_TRUE(m_window->StartRecording(script, error));
    const auto treeTexts = [&] {
        std::set<QString> texts;
        for (QTreeWidgetItemIterator it(m_window->GetTreePane()); *it; ++it)
            texts.insert((*it)->text(0));
        return texts;
    };
    // A box in each, its points typed; each tree shows its own.
    DrawBoxByTyping(1, 1, 3, 2, 1);
    ASSERT_EQ(Solids(second).size(), 1u);
    tabs.setCurrentIndex(0);
    ASSERT_EQ(m_window->GetShownDesign(), first);
    EXPECT_EQ(m_window->GetView(), firstView) << "the design keeps its view";
    EXPECT_FALSE(treeTexts().count(QStringLiteral("Box1")));
    DrawBoxByTyping(-4, -4, -1, -2, 2);
    DrawBoxByTyping(1, 1, 2, 2, 3);
    ASSERT_EQ(Solids(first).size(), 2u);
    EXPECT_TRUE(treeTexts().count(QStringLiteral("Box2")));
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Design1 *"));

    // The property window shows the shown design's selection.
    QTest::keyClick(&Widget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_window->GetStatusText(), QStringLiteral("2 objects are selected"));
    EXPECT_GE(m_window->GetPropertyPane()->count(), 1);
    tabs.setCurrentIndex(1);
    // The other design's selection is its own new box.
    ASSERT_GE(m_window->GetPropertyPane()->count(), 1);
    auto* otherName = qobject_cast<QLineEdit*>(m_window->GetPropertyPane()->FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(otherName);
    EXPECT_EQ(otherName->text(), QStringLiteral("Box1"));
    tabs.setCurrentIndex(0);

    // Edit > Undo takes back the shown design's last box only.
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Undo")));
    EXPECT_EQ(Solids(first).size(), 1u);
    EXPECT_EQ(Solids(second).size(), 1u);
    tabs.setCurrentIndex(1);
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Undo")));
    EXPECT_TRUE(Solids(second).empty());
    EXPECT_EQ(Solids(first).size(), 1u);
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Redo")));

    // The script holds both designs and makes both again.
    ASSERT_TRUE(m_window->StopRecording(error)) << AString(error).ToUtf8();
    const std::map<std::wstring, std::string> drawn = {{L"Design1", StoredModel(first)},
                                                       {L"Design2", StoredModel(second)}};
    std::string errors;
    ASSERT_EQ(m_window->RunScriptFile(AString(script).ToUtf8(), {}, errors), 0) << errors;
    std::map<std::wstring, CDesign*> replayed;
    for (CDesign* design : m_window->GetOpenDesigns())
        if (design != first && design != second)
            replayed[design->GetName()] = design;
    ASSERT_EQ(replayed.size(), 2u) << ReadFile(AString(script));
    EXPECT_EQ(tabs.count(), 4);
    for (const auto& [name, model] : drawn) {
        ASSERT_TRUE(replayed[name]) << AString(name).ToUtf8();
        // Shown as the drawn ones were (a design stores its open windows).
        m_window->ShowDesign(replayed[name]);
        EXPECT_TRUE(StoredModel(replayed[name]) == model) << AString(name).ToUtf8();
    }

    // Closing a changed design asks: Cancel keeps it, No closes it and
    // shows the next; a saved design closes without a question.
    const std::vector<winsys::MessageBoxRequest>& asked = m_answers.GetMessageBoxesShown();
    m_window->ShowDesign(first);
    const auto closeFirstTab = [&] {
        QWidget* button = tabs.tabButton(0, QTabBar::RightSide) ? tabs.tabButton(0, QTabBar::RightSide)
                                                                 : tabs.tabButton(0, QTabBar::LeftSide);
        ASSERT_TRUE(qobject_cast<QAbstractButton*>(button));
        qobject_cast<QAbstractButton*>(button)->click();
        QApplication::processEvents();
    };
    m_answers.QueueMessageBoxAnswer(IDCANCEL);
    closeFirstTab();
    EXPECT_EQ(tabs.count(), 4);
    EXPECT_EQ(m_window->GetShownDesign(), first);
    m_answers.QueueMessageBoxAnswer(IDNO);
    closeFirstTab();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].text.find(L"Design1"), std::wstring::npos);
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(m_window->GetShownDesign(), second);
    EXPECT_EQ(Solids(second).size(), 1u) << "the other design is left alone";
    for (const auto& [name, design] : replayed) {
        ASSERT_TRUE(m_window->SaveDesignFile(*design, PathOf(AString(name).ToUtf8() + ".design"), error));
        ASSERT_TRUE(m_window->CloseDesign(design));
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(m_window->GetShownDesign(), second);
}

TEST_F(DesktopWindowByNameTest, ARecordedScriptReplaysToTheSameDesign)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());
    ASSERT_TRUE(design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    ASSERT_TRUE(design->SetVariable(L"w", Value(L"40mil", Units::kMil)));

    // File > Record Script... asks for the file; the window says it records.
    const std::wstring script = PathOf("recorded.py");
    m_answers.QueueFileAnswer(script);
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("Re&cord Script...")));
    ASSERT_TRUE(m_window->IsRecording());
    EXPECT_FALSE(TriggerMenuItem(QStringLiteral("Re&cord Script..."))) << "one recording at a time";

    // A box drawn by typed points, shown as a wire frame and renamed in the
    // property window, then undone and redone.
    DrawBoxByTyping(1, 1, 4, 3, 2);
    ASSERT_EQ(Solids(design), std::vector<std::string>{"Box1"});
    QTest::keyClick(&Widget(), Qt::Key_A, Qt::ControlModifier);
    qtdesktop::PropertySheet& sheet = m_window->GetPropertySheet();
    AString error;
    ASSERT_TRUE(sheet.EditRow(0, L"Display Wireframe", {L"1"}, error)) << error.ToUtf8();
    m_window->Refresh();
    auto* name = qobject_cast<QLineEdit*>(m_window->GetPropertyPane()->FindValueWidget(0, QStringLiteral("Name")));
    ASSERT_TRUE(name);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Pedestal"));
    QTest::keyClick(name, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Solids(design), std::vector<std::string>{"Pedestal"});
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Undo")));
    EXPECT_EQ(Solids(design), std::vector<std::string>{"Box1"});
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Redo")));
    EXPECT_EQ(Solids(design), std::vector<std::string>{"Pedestal"});

    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("S&top Recording")));
    EXPECT_FALSE(m_window->IsRecording());
    const std::string text = ReadFile(AString(script));
    for (const char* line : {"oDesign = oProject.InsertDesign(\"Design1\", \"Solidra\")", "oEditor.CreateBox(",
                             "ChangeProperty(", "oDesign.Undo()", "oDesign.Redo()", "\"h\""})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    const std::string drawn = StoredModel(design);

    // Run Script in a fresh window makes the same design again.
    m_window = std::make_unique<qtdesktop::DesktopWindow>(*m_desktop);
    m_window->show();
    m_answers.QueueFileAnswer(script);
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Run Script...")));
    CDesign* replayed = m_window->GetShownDesign();
    std::string messages;
    for (int i = 0; i < m_window->GetMessagePane()->count(); ++i)
        messages += m_window->GetMessagePane()->item(i)->text().toStdString() + "\n";
    ASSERT_TRUE(replayed && replayed != design) << messages;
    EXPECT_TRUE(StoredModel(replayed) == drawn) << StoredModel(replayed) << "\n----\n" << drawn;

    // A file that cannot be made: a clear error, no recording.
    std::wstring why;
    EXPECT_FALSE(m_window->StartRecording(PathOf("no/such/folder/recorded.py"), why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(m_window->IsRecording());
}

using ScriptRecorderTest = DesktopFolderTest;

TEST_F(ScriptRecorderTest, TheScriptHoldsTheDesignsWorkedOnAlsoWhenClosed)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString made;
    const auto NewDesign = [&](const AString& name) { return project.InsertDesign(name, L"Solidra", made); };
    CDesign* active = NewDesign(L"Active");
    // A name that is no plain Python text stays one text in the script.
    CDesign* changed = NewDesign(L"It's \"Changed\" \\ here");
    CDesign* untouched = NewDesign(L"Untouched");
    CDesign* opened = NewDesign(L"Opened");
    ASSERT_TRUE(active && changed && untouched && opened);
    ASSERT_TRUE(active->SetVariable(L"before", Value(L"1mm", Units::kMillimeter)));
    qtdesktop::ScriptRecorder recorder;
    recorder.NoteDesign(*opened, L"oProject.OpenDesign(\"/designs/opened.design\")",
                        opened->GetExecutor().GetScriptLines().size());
    std::wstring error;
    EXPECT_FALSE(recorder.Stop(error));
    EXPECT_FALSE(error.empty());
    const std::wstring path = PathOf("recorded.py");
    ASSERT_TRUE(recorder.Start(path, {active, changed, untouched, opened}, active, error));
    EXPECT_FALSE(recorder.Start(path, {}, active, error)) << "one recording at a time";

    // Work in the active design, which is closed before the stop; a change
    // of a design never shown; the opened design shown after a change.
    ASSERT_TRUE(active->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    recorder.ForgetDesign(*active);
    ASSERT_TRUE(project.CloseDesign(active));
    ASSERT_TRUE(changed->SetVariable(L"w", Value(L"40mil", Units::kMil)));
    ASSERT_TRUE(opened->SetVariable(L"d", Value(L"2in", Units::kInch)));
    recorder.NoteActive(opened);
    ASSERT_TRUE(recorder.Stop(error)) << AString(error).ToUtf8();
    EXPECT_FALSE(recorder.IsRecording());

    const std::string text = ReadFile(AString(path));
    const auto at = [&](const std::string& part) { return text.find(part); };
    // The designs in the order they came in, each with its own lines; a
    // design the recorder was not told of is made anew with all its lines.
    const std::string sections[] = {"oDesign = oProject.InsertDesign(\"Active\", \"Solidra\")", "\"before\"", "\"h\"",
                                    "oDesign = oProject.OpenDesign(\"/designs/opened.design\")", "\"d\"",
                                    R"(oDesign = oProject.InsertDesign("It's \"Changed\" \\ here", "Solidra"))",
                                    "\"w\""};
    size_t last = 0;
    for (const std::string& section : sections) {
        ASSERT_NE(at(section), std::string::npos) << section << "\n" << text;
        EXPECT_GT(at(section), last) << section << "\n" << text;
        last = at(section);
    }
    EXPECT_EQ(at("Untouched"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("import solidra\n", 0), 0u) << text;
}

namespace {

// The shown design's window looking down on the XY plane, 10mm from the
// centre to the top edge, with a 1mm grid that the cursor snaps to: the
// modeller's options set in the desktop's preferences before the design
// opens, as a user's saved options are.
class GridClicksByNameTest : public DesktopWindowByNameTest {
protected:
    void SetUp() override
    {
        DesktopWindowByNameTest::SetUp();
        const AString section = L"3D Editors\\Preferences\\Solidra";
        m_desktop->WriteIntPreference(0, section, L"SnapMode", 1); // the grid only
        m_desktop->WriteIntPreference(0, section, L"MousePixels", 1);
        m_desktop->WriteIntPreference(0, section, L"GridAutoAdjust", 0);
        for (const wchar_t* spacing : {L"dXForGrid", L"dYForGrid", L"dZForGrid"})
            m_desktop->WriteStringPreference(0, section, spacing, L"1");
        m_design = m_window->NewDesign(L"Design1");
        ASSERT_TRUE(m_design && m_window->GetView());
        BasicDocBased3DView& view = *m_window->GetView();
        view.ShowStandardView(BasicDocBased3DView::kTopView);
        view.GetCamera().SetCentre({0, 0, 0});
        view.GetCamera().SetHalfHeight(10);
        Widget().update();
    }
    // The widget pixel (y down) of a model point (mm).
    QPoint PixelOf(const CPos3D& point)
    {
        int w = 0, h = 0;
        m_window->GetView()->GetViewSize(w, h);
        drellix::Rasterizer raster(w, h, 1);
        CDraw3DDevice device(&raster);
        m_window->GetView()->GetCamera().Apply(*device.GetDrawFun(), w, h);
        double window[3] = {};
        EXPECT_TRUE(device.WorldToWindow(point, window));
        return {int(std::lround(window[0])), h - 1 - int(std::lround(window[1]))};
    }
    void ClickAt(double x, double y)
    {
        const QPoint at = PixelOf(CPos3D(x, y, 0));
        QTest::mouseMove(&Widget(), at);
        QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, at);
    }

    CDesign* m_design = nullptr;
};

} // namespace

// A script's pick waits for the user's click in the view, which snaps to the
// grid; Escape ends the wait without a point; the design stays as it was.
TEST_F(GridClicksByNameTest, AScriptsPickWaitsForTheUsersClick)
{
    qtdesktop::QtAnswerProvider answers(m_window.get());
    winsys::SetAnswerProvider(&answers);
    const std::string before = StoredModel(m_design);
    QTimer::singleShot(30, m_window.get(), [&] { ClickAt(2.1, -2.9); });
    const scriptcalls::CallResult picked = Run("GetUserPosition", "\"Pick the feed point\"");
    ASSERT_TRUE(picked.ok()) << picked.text;
    const std::vector<std::string> at = picked.Texts();
    ASSERT_EQ(at.size(), 3u);
    const double want[3] = {2, -3, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::stod(at[size_t(i)]), want[i], 1e-9) << "on the grid node nearest the click";
    QTimer::singleShot(30, m_window.get(), [&] { QTest::keyClick(&Widget(), Qt::Key_Escape); });
    EXPECT_FALSE(Run("GetUserPosition", "\"Pick the feed point\"").ok());
    EXPECT_EQ(StoredModel(m_design), before);
    winsys::SetAnswerProvider(&m_answers);
}

// Draw > Box: two clicks near grid nodes take the nodes, the height is typed
// into the coordinate bar as an offset; the recorded line, run by a script
// on another design, records itself again. The wheel zooms, Escape ends a
// drawing, and Edit > Undo and Redo take the box away and back.
TEST_F(GridClicksByNameTest, ClicksAndATypedHeightDrawTheScriptedBox)
{
    QAction* box = m_window->FindCommandAction(kDrawBoxCommand);
    ASSERT_TRUE(box) << "the Draw menu holds the module's Box item";
    box->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(m_window->GetStatusText().isEmpty()) << "the drawing's prompt";
    ClickAt(1.2, -1.85);
    ClickAt(3.85, 3.2);
    ASSERT_TRUE(Solids().empty());
    TypePoint(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2.5"));
    ASSERT_EQ(Solids().size(), 1u);
    CCommandExecutor& executor = m_design->GetExecutor();
    const AString line = executor.GetScriptLines().back();
    EXPECT_NE(line.find(L"\"XPosition:=\", \"1mm\", \"YPosition:=\", \"-2mm\", \"ZPosition:=\", \"0mm\", "
                        L"\"XSize:=\", \"3mm\", \"YSize:=\", \"5mm\", \"ZSize:=\", \"2.5mm\""),
              AString::npos)
        << line.ToUtf8();

    // A wheel notch over the view zooms it; Escape there ends a drawing.
    const double halfHeight = m_window->GetView()->GetCamera().GetHalfHeight();
    QWheelEvent wheel(QPointF(50, 50), Widget().mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Widget(), &wheel);
    EXPECT_NE(m_window->GetView()->GetCamera().GetHalfHeight(), halfHeight);
    box->trigger();
    QApplication::processEvents();
    QTest::keyClick(&Widget(), Qt::Key_Escape);
    QApplication::processEvents();
    for (const QPoint at : {QPoint(200, 200), QPoint(260, 240), QPoint(260, 200)})
        QTest::mouseClick(&Widget(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Solids().size(), 1u) << "no box drawn after Escape";

    // Edit > Undo and Redo are the desktop's own commands on the shown design.
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Undo")));
    EXPECT_TRUE(Solids().empty());
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Redo")));
    EXPECT_EQ(Solids().size(), 1u);

    // The recorded call made by a script on another design records the same line.
    const std::string text = line.ToUtf8();
    const std::string call = "oEditor.CreateBox(";
    ASSERT_EQ(text.rfind(call, 0), 0u) << text;
    ASSERT_EQ(text.back(), ')');
    CDesign* scripted = m_window->NewDesign(L"Scripted");
    ASSERT_TRUE(scripted);
    const scriptcalls::CallResult made =
        Run("CreateBox", text.substr(call.size(), text.size() - call.size() - 1), scripted);
    ASSERT_TRUE(made.ok()) << made.text;
    EXPECT_EQ(scripted->GetExecutor().GetScriptLines().back(), line);
}

// File > Export Model...: the kernel's binary body file asks for its
// version first; Cancel there writes nothing, OK writes the file with the
// chosen version; an extension the view does not write is refused in words.
TEST_F(DesktopWindowByNameTest, ExportModelAsksForTheKernelVersionAndWritesTheFile)
{
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&New Design")));
    CDesign* design = m_window->GetShownDesign();
    ASSERT_TRUE(design && MakeBox(design, "Block", "0mm", "0mm", "0mm", "1mm", "2mm", "3mm"));
    CCommandExecutor& executor = design->GetExecutor();
    const size_t lines = executor.GetScriptLines().size();
    const std::filesystem::path file = m_folder / "model.bbrep";
    std::wstring filter;
    std::vector<std::wstring> versions;
    m_answers.QueueFileAnswer(file.wstring());
    m_answers.QueueDialogAnswer([&](winsys::Window& dialog) {
        versions = dialog.FindChild(kVersionList)->GetItems();
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDCANCEL, BN_CLICKED));
    });
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Export Model...")));
    ASSERT_EQ(versions.size(), 17u);
    EXPECT_EQ(versions.front(), L"19.0");
    EXPECT_FALSE(std::filesystem::exists(file)) << "cancelled";
    EXPECT_EQ(executor.GetScriptLines().size(), lines);

    m_answers.QueueFileAnswer(file.wstring());
    m_answers.QueueDialogAnswer([](winsys::Window& dialog) {
        winsys::Window* list = dialog.FindChild(kVersionList);
        winsys::EventQueue::Post(winsys::Event::Select(list, list->FindItem(L"10.0")));
        winsys::EventQueue::Post(winsys::Event::Command(&dialog, IDOK, BN_CLICKED));
    });
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Export Model...")));
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(executor.GetScriptLines().size(), lines + 1);
    const AString line = executor.GetScriptLines().back();
    EXPECT_NE(line.find(L"\"Major Version:=\", 10, \"Minor Version:=\", 0"), AString::npos) << line.ToUtf8();

    // A type that asks for no version is written at once.
    const size_t dialogs = m_answers.GetDialogsShown().size();
    m_answers.QueueFileAnswer((m_folder / "model.stl").wstring());
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Export Model...")));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "model.stl"));
    EXPECT_EQ(m_answers.GetDialogsShown().size(), dialogs) << "no version asked for STL";

    m_answers.QueueFileAnswer((m_folder / "model.txt").wstring());
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Export Model...")));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "model.txt"));
    EXPECT_EQ(executor.GetScriptLines().size(), lines + 2);
    qtdesktop::MessagePane& messages = *m_window->GetMessagePane();
    ASSERT_GT(messages.count(), 0);
    EXPECT_TRUE(messages.item(messages.count() - 1)->text().contains(QStringLiteral("\".txt\""))) << "the reason";
}

// Layout files are the design's own to write: File > Export Model... offers
// ".gdsii" only while the design has a writer of them, refuses such a file
// in words without one, and hands the model to the writer with the file.
TEST_F(DesktopWindowByNameTest, LayoutExportIsHandedToTheDesignsWriter)
{
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&New Design")));
    CDesign* design = m_window->GetShownDesign();
    ASSERT_TRUE(design && MakeBox(design, "Block", "0mm", "0mm", "0mm", "1mm", "2mm", "3mm"));
    const size_t lines = design->GetExecutor().GetScriptLines().size();
    const std::filesystem::path file = m_folder / "chip.gdsii";
    qtdesktop::MessagePane& messages = *m_window->GetMessagePane();
    const auto shown = [&] {
        QString all;
        for (int i = 0; i < messages.count(); ++i)
            all += messages.item(i)->text() + QLatin1Char('\n');
        return all;
    };
    const auto exportTo = [&](const std::filesystem::path& path) {
        m_answers.QueueFileAnswer(path.wstring());
        EXPECT_TRUE(TriggerMenuItem(QStringLiteral("&Export Model...")));
        return m_answers.GetFileDialogsShown().back().filter;
    };

    // No writer: not offered, and a typed ".gdsii" is refused in words.
    std::wstring filter = exportTo(file);
    EXPECT_EQ(filter.find(L".gdsii"), std::wstring::npos) << AString(filter).ToUtf8();
    EXPECT_NE(filter.find(L"*.stl"), std::wstring::npos) << "the other types stay";
    EXPECT_TRUE(shown().contains(QStringLiteral("Models are not exported as \".gdsii\" files."))) << shown().toStdString();
    EXPECT_FALSE(std::filesystem::exists(file));

    // A writer: offered, and called once with the model, the design's value and the file.
    struct Call {
        bool geometry;
        int value;
        AString file;
    };
    std::vector<Call> calls;
    bool writes = true;
    design->SetLayoutWriter([&](IGeometryManager* geometry, int value, const AString& path) {
        calls.push_back({geometry != nullptr, value, path});
        if (writes)
            std::ofstream(path.ToUtf8()) << "layout";
        return writes;
    });
    const int before = messages.count();
    filter = exportTo(file);
    EXPECT_NE(filter.find(L"*.gdsii"), std::wstring::npos) << AString(filter).ToUtf8();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].geometry);
    EXPECT_EQ(calls[0].value, design->GetDesignSetting());
    EXPECT_EQ(calls[0].file, AString(file.wstring()));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(messages.count(), before) << "a written layout says nothing";
    EXPECT_EQ(m_answers.GetDialogsShown().size(), 0u) << "no version is asked for";

    // A writer that writes nothing: the message names the file.
    writes = false;
    exportTo(m_folder / "other.gdsii");
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(shown().contains(QStringLiteral("The design's layout writer did not write ") +
                                 QString::fromStdWString((m_folder / "other.gdsii").wstring())))
        << shown().toStdString();
    EXPECT_EQ(design->GetExecutor().GetScriptLines().size(), lines) << "the module's own export never ran";
    design->SetLayoutWriter(nullptr);
}

// Project > Solution Windows: offered while the design offers a view
// context; a solution's item opens its window once and shows it again
// later, "&Model" goes back to the design's own window.
TEST_F(DesktopWindowByNameTest, ProjectSolutionWindowsOpensAWindowPerSolution)
{
    CDesign* design = m_window->NewDesign(L"Design1");
    ASSERT_TRUE(design && m_window->GetView());
    ASSERT_TRUE(MakeBox(design, "BoxA", "0mm", "0mm", "0mm", "1mm", "1mm", "1mm"));
    m_window->Refresh();
    QMenu* solutions = m_window->GetSolutionWindowsMenu();
    ASSERT_TRUE(solutions);
    EXPECT_FALSE(solutions->menuAction()->isEnabled()) << "the design offers no view context";
    EXPECT_TRUE(solutions->actions().isEmpty());

    design->SetViewContext(L"Set &Solution Context", false);
    design->SetSolution({L"Fields", {}, {L"E Field"}, 1, {}});
    design->SetSolution({L"Currents", {}, {L"J"}, 2, {}});
    m_window->Refresh();
    ASSERT_TRUE(solutions->menuAction()->isEnabled());
    std::vector<QString> texts;
    for (QAction* action : solutions->actions())
        if (!action->isSeparator())
            texts.push_back(action->text());
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("&Model"), QStringLiteral("Fields"), QStringLiteral("Currents")}));

    BasicDocBased3DView* model = m_window->GetView();
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("Fields")));
    BasicDocBased3DView* fields = m_window->GetView();
    EXPECT_NE(fields, model);
    EXPECT_EQ(m_window->GetViewWidget()->GetView(), fields) << "the window shows it";
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("Currents")));
    EXPECT_NE(m_window->GetView(), fields);
    EXPECT_NE(m_window->GetView(), model);
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("Fields")));
    EXPECT_EQ(m_window->GetView(), fields) << "opened once, shown again";
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("&Model")));
    EXPECT_EQ(m_window->GetView(), model);
    // The solution window's commands reach its own view.
    ASSERT_TRUE(TriggerMenuItem(QStringLiteral("Fields")));
    const double before = fields->GetCamera().GetHalfHeight();
    EXPECT_TRUE(m_window->RunModuleCommand(int(BasicDocBased3DView::kCmdZoomOut)));
    EXPECT_GT(fields->GetCamera().GetHalfHeight(), before);
}
