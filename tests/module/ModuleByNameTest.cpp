// The module as its hosts run it: loaded by name by the host desktop, the
// test program linking only the host and the platform libraries. Designs are
// driven through the editor's scripting object and the host's design object,
// as a script host does, and the live model is compared with the saved and
// reopened one and with a replay of the recorded lines.
#include <cmath>
#include <string>
#include <vector>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ModuleEditor.h"
#include "ScriptCalls.h"
#include "desktop/CommandExecutor.h"
#include "desktop/DesignObjects.h"
#include "desktop/DesktopServices.h"

using scriptcalls::Call;

using moduletest::Box;
using moduletest::Editor;
using moduletest::Replay;

using ModuleByNameTest = DesktopFolderTest;

TEST_F(ModuleByNameTest, ThePlatformLibrariesAreTheHostsOwn)
{
    CDesktop desktop(Options());
    AString error;
    CDesktopModule* module = desktop.LoadModule(L"Solidra", error);
    ASSERT_TRUE(module) << error.ToUtf8();
    EXPECT_TRUE(module->IsLoadedByName());
    // The module posts into the host's message window through the one
    // message manager the process has.
    CProject& project = desktop.NewProject(L"Project1");
    Editor editor(project, project.InsertDesign(L"Design1", L"Solidra", error));
    ASSERT_TRUE(editor.Object()) << error.ToUtf8();
    const size_t before = desktop.GetMessageWindow().AllPosted().size();
    const scriptcalls::CallResult refused =
        editor.Run("CreateBox", Box("B", "1mm", "1mm", "1mm").substr(0, Box("B", "1mm", "1mm", "1mm").find("\"Flags")) +
                                    "\"Colour:=\", \"(143 175 143)\"]");
    EXPECT_EQ(refused.code, 515) << refused.text;
    ASSERT_GT(desktop.GetMessageWindow().AllPosted().size(), before);
    // The message reads as what it says, with its number after it.
    const AString text = desktop.GetMessageWindow().FormatMessageText(desktop.GetMessageWindow().AllPosted().back());
    EXPECT_EQ(text.find(L"A script argument does not fit the command's record: "), 0u) << text.ToUtf8();
    EXPECT_NE(text.find(L"\"Colour\""), std::wstring::npos) << text.ToUtf8();
    EXPECT_EQ(text.substr(text.size() - 8), L" (7/301)") << text.ToUtf8();
}

TEST_F(ModuleByNameTest, APasteIntoAnotherDesignCarriesTheVariablesItsPartsUse)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor from(project, project.InsertDesign(L"D1", L"Solidra", error));
    ASSERT_TRUE(from.Object()) << error.ToUtf8();
    from.SetVariable("q", "3mm");
    ASSERT_TRUE(from.Run("CreateBox", Box("B", "4*q", "1mm", "1mm")).ok());
    const scriptcalls::CallResult copied = from.Run("Copy", "[\"NAME:Selections\", \"Selections:=\", \"B\"]");
    ASSERT_TRUE(copied.ok()) << copied.text;

    Editor into(project, project.InsertDesign(L"D2", L"Solidra", error));
    ASSERT_TRUE(into.Object()) << error.ToUtf8();
    const scriptcalls::CallResult pasted = into.Run("Paste");
    ASSERT_TRUE(pasted.ok()) << pasted.text;
    EXPECT_EQ(into.Solids(), std::vector<std::string>{"B"});
    EXPECT_NEAR(into.Volume("B"), 12.0, 1e-9);
    EXPECT_NEAR(into.Evaluate("q"), 0.003, 1e-15);
    // The pasted box follows the variable in its new design.
    into.SetVariable("q", "5mm");
    EXPECT_NEAR(into.Volume("B"), 20.0, 1e-9);
    EXPECT_NEAR(from.Volume("B"), 12.0, 1e-9);
}

TEST_F(ModuleByNameTest, ACommandOnADesignVariableFollowsItsEditsUndoAndRedo)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor editor(project, project.InsertDesign(L"Design1", L"Solidra", error));
    ASSERT_TRUE(editor.Object()) << error.ToUtf8();
    editor.SetVariable("h", "3mm");
    ASSERT_TRUE(editor.Run("CreateBox", Box("B", "h", "2mm", "1mm")).ok());
    EXPECT_NEAR(editor.Volume("B"), 6.0, 1e-9);
    editor.SetVariable("h", "5mm");
    EXPECT_NEAR(editor.Volume("B"), 10.0, 1e-9);
    ASSERT_TRUE(editor.Design().Undo());
    EXPECT_NEAR(editor.Volume("B"), 6.0, 1e-9);
    ASSERT_TRUE(editor.Design().Undo());
    EXPECT_TRUE(editor.Solids().empty());
    ASSERT_TRUE(editor.Design().Redo());
    ASSERT_TRUE(editor.Design().Redo());
    EXPECT_NEAR(editor.Volume("B"), 10.0, 1e-9);
}

TEST_F(ModuleByNameTest, SavedReopenedAndReplayedDesignsAreTheLiveOne)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    std::string liveText;
    std::vector<AString> lines;
    {
        Editor live(project, project.InsertDesign(L"Live", L"Solidra", error));
        ASSERT_TRUE(live.Object()) << error.ToUtf8();
        live.SetVariable("w", "3mm");
        live.SetVariable("h", "w");
        ASSERT_TRUE(live.Run("CreateBox", Box("Block", "10mm", "10mm", "h")).ok());
        ASSERT_TRUE(live.Run("CreateBox", Box("Notch", "w", "w", "h")).ok());
        const scriptcalls::CallResult cut = live.Run(
            "Subtract", "[\"NAME:Selections\", \"Blank Parts:=\", \"Block\", \"Tool Parts:=\", \"Notch\"], "
                        "[\"NAME:SubtractParameters\", \"KeepOriginals:=\", False]");
        ASSERT_TRUE(cut.ok()) << cut.text;
        EXPECT_NEAR(live.Volume("Block"), 300.0 - 27.0, 1e-9);
        liveText = live.SavedText(PathOf("live.design"));
        lines = live.Design().GetExecutor().GetScriptLines();
        ASSERT_TRUE(project.CloseDesign(&live.Design()));
    }
    ASSERT_FALSE(lines.empty());

    // Reopened: the same model, saved again byte for byte.
    io::ReadError status;
    Editor reopened(project, project.OpenDesign(PathOf("live.design"), error, &status));
    ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
    EXPECT_NEAR(reopened.Volume("Block"), 273.0, 1e-9);
    EXPECT_EQ(reopened.SavedText(PathOf("reopened.design")), liveText);

    // Replayed into a fresh design: the same model and the same stored text.
    Editor replayed(project, project.InsertDesign(L"Live2", L"Solidra", error));
    ASSERT_TRUE(replayed.Object()) << error.ToUtf8();
    Replay(lines, replayed);
    EXPECT_NEAR(replayed.Volume("Block"), 273.0, 1e-9);
    EXPECT_EQ(replayed.Solids(), reopened.Solids());
    EXPECT_EQ(replayed.Design().GetExecutor().GetScriptLines(), lines);
    // An edit after the replay regenerates the same chain.
    replayed.SetVariable("w", "4mm");
    EXPECT_NEAR(replayed.Volume("Block"), 400.0 - 64.0, 1e-9);
}
