// The desktop window as solidra-desktop runs it: the test program links the
// window and the host desktop only, and the desktop loads libSolidra.so by
// name. Everything goes through the window's widgets (menus, the view, the
// coordinate bar, the property window, the tree); the model is read back
// through the design editor's scripting object, as a script reads it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "../../module/ScriptCalls.h"
#include "../../platform/desktop/host/DesktopTestSupport.h"
#include "QtTestApplication.h"
#include "desktop/CommandExecutor.h"
#include "desktop/DesignObjects.h"
#include "desktop/IDesignEditor.h"
#include "qtdesktop/CoordinateBarPane.h"
#include "qtdesktop/DesktopWindow.h"
#include "qtdesktop/HistoryTreePane.h"
#include "qtdesktop/PropertyPane.h"
#include "qtdesktop/ViewWidget.h"
#include "winsys/SystemDialogs.h"

namespace {

constexpr int kDrawBoxCommand = 47047;

class DesktopWindowByNameTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
        m_desktop = std::make_unique<CDesktop>(Options());
        m_window = std::make_unique<qtdesktop::DesktopWindow>(*m_desktop);
        m_window->resize(900, 700);
        m_window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_window.reset();
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }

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
    // A call of the shown design's scripting object (a new object each time).
    scriptcalls::CallResult Run(const std::string& method, const std::string& arguments = "")
    {
        CDesign* design = m_window->GetShownDesign();
        IDispatch* object = design && design->GetDesignEditor()
                                ? design->GetDesignEditor()->CreateScriptingObject(design->GetMainEditorInstance())
                                : nullptr;
        if (!object) {
            scriptcalls::CallResult none;
            none.hr = E_FAIL;
            none.text = "no scripting object";
            return none;
        }
        scriptcalls::CallResult result = scriptcalls::Call(object, method, arguments);
        object->Release();
        return result;
    }
    double Volume(const std::string& part)
    {
        const scriptcalls::CallResult r = Run("GetObjectVolume", "\"" + part + "\"");
        EXPECT_TRUE(r.ok()) << part << ": " << r.text;
        return r.Number();
    }
    std::vector<std::string> Solids() { return Run("GetObjectsInGroup", "\"Solids\"").Texts(); }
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

    winsys::CQueuedAnswerProvider m_answers;
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<qtdesktop::DesktopWindow> m_window;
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
    QAction* box = m_window->FindCommandAction(kDrawBoxCommand);
    ASSERT_TRUE(box) << "the Draw menu holds the module's Box item";
    box->trigger();
    TypePoint(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    TypePoint(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"));
    EXPECT_TRUE(Solids().empty()) << "no box before its height";
    TypePoint(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"));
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
