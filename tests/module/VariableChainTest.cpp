// A part sized by a variable that is defined through other variables follows
// every edit of any variable down the chain: in the live model, after undo and
// redo of the edit, in the saved and reopened design and in the replayed
// script.
#include <string>
#include <vector>

#include "ModuleEditor.h"
#include "ProjectTest.h"

using moduletest::Box;
using moduletest::Editor;

namespace {

class VariableChainTest : public moduletest::ProjectTest {
protected:
    // The part's volume in the live design and in the design saved and
    // opened again.
    void ExpectLiveAndReopened(Editor& editor, const std::string& part, double volume, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_NEAR(editor.Volume(part), volume, 1e-9);
        const AString path = PathOf("saved" + std::to_string(++m_saves) + ".design");
        const std::string saved = editor.SavedText(path);
        AString error;
        io::ReadError status;
        Editor reopened(*m_project, m_project->OpenDesign(path, error, &status));
        ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
        EXPECT_NEAR(reopened.Volume(part), volume, 1e-9);
        EXPECT_EQ(reopened.SavedText(PathOf("again" + std::to_string(m_saves) + ".design")), saved);
        ASSERT_TRUE(m_project->CloseDesign(&reopened.Design()));
    }

    int m_saves = 0;
};

struct Chain {
    const char* what;
    // The variables in the order they are made; the first is edited.
    std::vector<std::pair<std::string, std::string>> variables;
    std::string edited;   // the new value of the first variable
    std::string size;     // the variable the box's three sizes name
    double before, after; // the box's volume in mm³
};

TEST_F(VariableChainTest, ABoxSizedThroughAChainFollowsEveryEditUndoAndRedo)
{
    const Chain chains[] = {
        {"one link", {{"w", "3mm"}, {"h", "w"}}, "5mm", "h", 27, 125},
        {"a function of it", {{"w", "3mm"}, {"h", "2*w+0mm"}}, "1mm", "h", 216, 8},
        {"three links", {{"a", "1mm"}, {"b", "a"}, {"c", "b*2"}, {"h", "c+1mm"}}, "2mm", "h", 27, 125},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.what);
        AString error;
        Editor editor(*m_project, m_project->InsertDesign(AString::FromUtf8(c.what), L"Solidra", error));
        ASSERT_TRUE(editor.Object()) << error.ToUtf8();
        for (const auto& [name, value] : c.variables)
            ASSERT_TRUE(editor.SetVariable(name, value));
        ASSERT_TRUE(editor.Run("CreateBox", Box("B", c.size, c.size, c.size)).ok());
        ExpectLiveAndReopened(editor, "B", c.before, "made");
        ASSERT_TRUE(editor.SetVariable(c.variables.front().first, c.edited));
        ExpectLiveAndReopened(editor, "B", c.after, "edited");
        ASSERT_TRUE(editor.Design().Undo());
        ExpectLiveAndReopened(editor, "B", c.before, "undone");
        ASSERT_TRUE(editor.Design().Redo());
        ExpectLiveAndReopened(editor, "B", c.after, "redone");
        // The recorded script, edits, undo and redo with it, rebuilds it.
        Editor replayed(*m_project, m_project->InsertDesign(AString::FromUtf8(std::string(c.what) + " replayed"), L"Solidra", error));
        ASSERT_TRUE(replayed.Object()) << error.ToUtf8();
        moduletest::Replay(editor.Design().GetExecutor().GetScriptLines(), replayed);
        ExpectLiveAndReopened(replayed, "B", c.after, "replayed");
        ASSERT_TRUE(replayed.SetVariable(c.variables.front().first, c.variables.front().second));
        ExpectLiveAndReopened(replayed, "B", c.before, "replayed and edited back");
        ASSERT_TRUE(m_project->CloseDesign(&replayed.Design()));
        ASSERT_TRUE(m_project->CloseDesign(&editor.Design()));
    }
}

} // namespace
