// What a command makes is the selection as soon as it has run: a script
// reading GetSelections after it sees the new or changed part, undo gives
// back the selection before the command and redo the one after it, and a
// replay of the recorded lines ends with the same selection.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModuleEditor.h"
#include "ProjectTest.h"

namespace {
using namespace moduletest;

// Holds one open design for the whole test; Open adds further ones to the same project.
class NewPartSelectionTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_editor = Open("Design1");
    }
    // The editor goes first, since it releases a scripting object and refers to a project that the
    // base class destroys with the desktop.
    void TearDown() override
    {
        m_editor.reset();
        ProjectTest::TearDown();
    }
    // InsertDesign's result goes straight into Editor, which accepts null; a failure then shows as
    // a missing object, reported with the error text. The editor is returned even so.
    std::unique_ptr<Editor> Open(const char* name)
    {
        AString error;
        auto editor = std::make_unique<Editor>(*m_project, m_project->InsertDesign(AString::FromUtf8(name), L"Solidra", error));
        EXPECT_TRUE(editor->Object()) << error.ToUtf8();
        return editor;
    }
    Editor& E() { return *m_editor; }
    std::vector<std::string> Selected(Editor& editor) { return editor.Run("GetSelections").Texts(); }
    // Asks the fixture's own design, not one opened later. The coordinates are texts, so "w" can
    // stand for the height of a box sized by it.
    int FaceAt(const std::string& part, const std::string& x, const std::string& y, const std::string& z)
    {
        return int(E().Run("GetFaceIDAtPosition", "[\"NAME:Parameters\", \"BodyName:=\", \"" + part +
                                                      "\", \"XPosition:=\", \"" + x + "\", \"YPosition:=\", \"" + y +
                                                      "\", \"ZPosition:=\", \"" + z + "\"]")
                       .Number());
    }

    std::unique_ptr<Editor> m_editor;
};

// A square of side `size` in a plane across Z, starting at (x, y, z). Covered it serves as a
// sheet, uncovered as a wire.
std::string Rectangle(const std::string& name, bool covered, const std::string& x, const std::string& y,
                      const std::string& z, const std::string& size)
{
    return "[\"NAME:RectangleParameters\", \"IsCovered:=\", " + std::string(covered ? "True" : "False") +
           ", \"XStart:=\", \"" + x + "\", \"YStart:=\", \"" + y + "\", \"ZStart:=\", \"" + z +
           "\", \"Width:=\", \"" + size + "\", \"Height:=\", \"" + size + "\", \"WhichAxis:=\", \"Z\"], " +
           Attributes(name);
}

// Runs a chain of commands in which later steps use parts made by earlier ones, so the order of
// the table matters. The selection after each step is kept and serves as the expected value for
// undo, redo and the replay.
TEST_F(NewPartSelectionTest, EachCommandLeavesWhatItMadeSelected)
{
    ASSERT_TRUE(E().SetVariable("w", "3mm"));
    struct Step {
        const char* what;
        std::string method;
        // A function rather than a text, because the detach step needs a face ID that can be asked
        // for only once its box exists. It is called right before the step runs.
        std::function<std::string()> arguments;
        std::vector<std::string> selected; // empty: the names the call answered
    };
    const std::vector<Step> steps = {
        {"a box", "CreateBox", [] { return Box("B", "w", "w", "w"); }, {"B"}},
        {"a target box", "CreateBox", [] { return BoxAt("T", "10mm", "0mm", "0mm", "w+1mm", "w+1mm", "w+1mm"); },
         {"T"}},
        {"a sheet", "CreateRectangle", [] { return Rectangle("S", true, "11mm", "1mm", "4mm", "2mm"); }, {"S"}},
        {"a wire", "CreateRectangle", [] { return Rectangle("W1", false, "30mm", "0mm", "0mm", "w"); }, {"W1"}},
        {"a second wire", "CreateRectangle", [] { return Rectangle("W2", false, "30mm", "0mm", "5mm", "w"); },
         {"W2"}},
        {"wires connected into the first", "Connect", [] { return Selections("W1,W2"); }, {"W1"}},
        {"a face detached into a part of its own", "DetachFaces",
         [this] {
             // With w at 3mm the point (1, 1, 3) lies inside the top face of B. The new part's
             // name is not known beforehand, so this step leaves `selected` empty and the call's
             // answer is expected instead.
             return Selections("B") + ", [\"NAME:Parameters\", [\"NAME:DetachFacesToParameters\", \"FacesToDetach:=\", [" +
                    std::to_string(FaceAt("B", "1mm", "1mm", "w")) + "]]]";
         },
         {}},
        {"the sheet wrapped onto the target", "WrapSheet",
         [] { return Selections("S,T") + ", [\"NAME:WrapSheetParameters\", \"Imprinted:=\", False]"; }, {"S"}},
        {"a sheet above the target", "CreateRectangle", [] { return Rectangle("P", true, "11mm", "1mm", "9mm", "1mm"); },
         {"P"}},
        {"the sheet projected onto the target", "ImprintProjection",
         [] {
             // P lies at z = 9mm and the target's top at w+1mm = 4mm, so the way down is 5mm and
             // the distance of 10mm reaches it. The originals are not kept, and the target T is
             // what stays selected.
             return Selections("T,P") + ", [\"NAME:ImprintProjectionParameters\", \"KeepOriginals:=\", False, "
                                        "\"NormalProjection:=\", False, \"Distance:=\", \"10mm\", \"DirectionX:=\", \"0\", "
                                        "\"DirectionY:=\", \"0\", \"DirectionZ:=\", \"-1\"]";
         },
         {"T"}},
    };
    std::vector<std::vector<std::string>> after;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const scriptcalls::CallResult r = E().Run(step.method, step.arguments());
        ASSERT_TRUE(r.ok()) << step.method << ": " << r.text;
        const std::vector<std::string> expected = step.selected.empty() ? r.Texts() : step.selected;
        // An empty answer would let an empty selection pass as correct.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Selected(E()), expected);
        after.push_back(expected);
    }

    // Undo gives back each selection before, redo each one after.
    for (size_t i = steps.size(); i-- > 1;) {
        // Runs from the last step down to index 1, so the first box is never undone: no selection
        // was noted before it. Undoing step 9 must give after[8], which is P.
        ASSERT_TRUE(E().Design().Undo()) << steps[i].what;
        EXPECT_EQ(Selected(E()), after[i - 1]) << "undo of " << steps[i].what;
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        ASSERT_TRUE(E().Design().Redo()) << steps[i].what;
        EXPECT_EQ(Selected(E()), after[i]) << "redo of " << steps[i].what;
    }

    // A replay of the recorded lines ends where the design did.
    std::unique_ptr<Editor> replayed = Open("Replayed");
    // Goes into an empty design where `w` is not set by hand; the variable has to come from the
    // recorded edit.
    Replay(E().Design().GetExecutor().GetScriptLines(), *replayed);
    EXPECT_EQ(Selected(*replayed), after.back());
    EXPECT_EQ(replayed->Parts(), E().Parts());
}

// A command that keeps the selection keeps the planes and points selected
// with it; a deletion leaves nothing selected.
TEST_F(NewPartSelectionTest, AnEditKeepsTheSelectionAndADeletionEmptiesIt)
{
    // C is made last and so is the selection when B is moved. This tells a move that leaves the
    // selection alone from one that selects what it moved.
    ASSERT_TRUE(E().Run("CreateBox", Box("B", "3mm", "3mm", "3mm")).ok());
    ASSERT_TRUE(E().Run("CreateBox", BoxAt("C", "5mm", "0mm", "0mm", "1mm", "1mm", "1mm")).ok());
    ASSERT_TRUE(E().Run("Move", Selections("B") + ", [\"NAME:TranslateParameters\", \"TranslateVectorX:=\", "
                                                   "\"1mm\", \"TranslateVectorY:=\", \"0mm\", \"TranslateVectorZ:=\", \"0mm\"]")
                    .ok());
    EXPECT_EQ(Selected(E()), std::vector<std::string>{"C"}) << "a script's move of another part leaves the selection";
    ASSERT_TRUE(E().Run("Delete", Selections("C")).ok());
    EXPECT_TRUE(Selected(E()).empty());
    // The undo must bring back both the part and its place in the selection.
    ASSERT_TRUE(E().Design().Undo());
    EXPECT_EQ(Selected(E()), std::vector<std::string>{"C"});
}

} // namespace
