// A seeded walk of script calls over a design sized by a chain of variables:
// boxes, moves, booleans, deletions, variable edits, undo and redo, some of
// them refused. Every refused call leaves the design as it was; every 50
// steps the live model equals the design saved and opened again and the
// recorded script replayed into a new design. No step prints an assertion:
// a part whose regeneration fails is a state of the design, not a fault.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CapturedStderr.h"
#include "ModuleEditor.h"
#include "ProjectTest.h"

namespace {
using namespace moduletest;

// The same numbers on every platform and library (no std distributions).
class Dice {
public:
    explicit Dice(uint64_t seed) : m_state(seed) {}
    // `n` must not be zero. The multiplication wraps modulo 2^64, which unsigned arithmetic
    // defines, and the shift keeps the upper 31 bits because the low bits of such a generator
    // repeat after short periods.
    unsigned Next(unsigned n)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned((m_state >> 33) % n);
    }
    // The list must not be empty, and the reference returned lives only as long as the list.
    template <class T>
    const T& Pick(const std::vector<T>& from) { return from[Next(unsigned(from.size()))]; }

private:
    uint64_t m_state;
};

// What the walk prints on standard error, taken back also when a fatal
// failure ends the walk early.
class RandomWalkTest : public ProjectTest {
protected:
    // A new name at each call (walk1.design, walk2.design), so no save overwrites one made before.
    AString NextPath() { return PathOf("walk" + std::to_string(++m_files) + ".design"); }

    // The same parts with the same volumes (to a part in 1e9).
    static void ExpectSameModel(Editor& actual, Editor& expected, const char* what)
    {
        // The names are compared first, since the volumes are then asked for by name. A failed
        // ASSERT leaves this function only.
        SCOPED_TRACE(what);
        const std::vector<std::string> parts = expected.Parts();
        ASSERT_EQ(actual.Parts(), parts);
        for (const std::string& part : parts) {
            const double want = expected.Volume(part);
            // The tolerance is relative above 1 and absolute below: a volume of 27 may differ by
            // 2.7e-8, one of 0.001 by 1e-9.
            EXPECT_NEAR(actual.Volume(part), want, 1e-9 * std::max(1.0, std::fabs(want))) << part;
        }
        EXPECT_EQ(actual.Solids(), expected.Solids());
    }

    // Compares the live design with two others built from it, one from its file and one from its
    // recorded lines. Each is closed again when its checks are done, so the project does not fill
    // up with copies during the walk.
    void Checkpoint(Editor& live, int step)
    {
        SCOPED_TRACE("after step " + std::to_string(step));
        const AString path = NextPath();
        const std::string saved = live.SavedText(path);
        AString error;
        io::ReadError status;
        {
            Editor reopened(*m_project, m_project->OpenDesign(path, error, &status));
            ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
            ExpectSameModel(reopened, live, "reopened");
            // Saving what was opened must give the same bytes, which also catches data that is
            // lost on opening but does not show in the volumes.
            EXPECT_EQ(reopened.SavedText(NextPath()), saved);
            ASSERT_TRUE(m_project->CloseDesign(&reopened.Design()));
        }
        Editor replayed(*m_project, m_project->InsertDesign(AString::FromUtf8("Replay" + std::to_string(step)), L"Solidra", error));
        ASSERT_TRUE(replayed.Object()) << error.ToUtf8();
        moduletest::Replay(live.Design().GetExecutor().GetScriptLines(), replayed);
        ExpectSameModel(replayed, live, "replayed");
        ASSERT_TRUE(m_project->CloseDesign(&replayed.Design()));
    }

    int m_files = 0;
};

TEST_F(RandomWalkTest, RefusedCallsChangeNothingAndTheLiveModelIsTheSavedAndTheReplayedOne)
{
    AString error;
    Editor live(*m_project, m_project->InsertDesign(L"Walk", L"Solidra", error));
    ASSERT_TRUE(live.Object()) << error.ToUtf8();
    // Each variable refers to the one before: w = 2mm gives h = 2mm and d = 2*2+1 = 5mm. An edit
    // of w therefore reaches parts sized by any of the three.
    ASSERT_TRUE(live.SetVariable("w", "2mm"));
    ASSERT_TRUE(live.SetVariable("h", "w"));
    ASSERT_TRUE(live.SetVariable("d", "2*h+1mm"));

    Dice dice(20261231);
    const std::vector<std::string> sizes = {"w", "h", "d", "1mm", "2*w", "h/2+0.5mm"};
    const std::vector<std::string> places = {"0mm", "1mm", "3mm", "w", "-h", "12mm"};
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"w", "1mm"}, {"w", "3mm"}, {"w", "2.5mm"}, {"h", "w"}, {"h", "w+1mm"}, {"d", "h*3"}, {"d", "2*h+1mm"}};
    int made = 0, refused = 0;
    const int steps = 300;
    // Starts after the setup and spans the whole walk with its checkpoints; the text is examined
    // once at the end.
    CapturedStderr stderrOfWalk;
    for (int step = 1; step <= steps; ++step) {
        if (step % 50 == 0) {
            Checkpoint(live, step);
            // A fatal failure inside Checkpoint returns from Checkpoint only; this is what ends
            // the walk.
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::vector<std::string> parts = live.Parts();
        // With no parts left the name is "Nothing", so the call is still made. Two picks may give
        // the same part, which lets a boolean be tried on a part with itself.
        const auto part = [&] { return parts.empty() ? std::string("Nothing") : dice.Pick(parts); };
        std::string method, arguments;
        // Eleven outcomes: 0 edits a variable, 1 and 2 make a box, 3 to 8 each try another
        // command, 9 undoes and 10 redoes. Boxes get two shares so that the other commands find
        // parts to work on.
        switch (dice.Next(11)) {
        case 0: {
            const auto& [name, value] = dice.Pick(edits);
            ASSERT_TRUE(live.SetVariable(name, value));
            // Continues the loop, not the switch: edits, undo and redo skip the comparison below,
            // which is for script calls.
            continue;
        }
        case 1:
        case 2:
            method = "CreateBox";
            // The counter also rises for a refused or undone box, so a number is not used twice.
            // One box in twelve on average gets the size "nope", a name the walk never defines.
            arguments = BoxAt("P" + std::to_string(++made), dice.Pick(places), dice.Pick(places), dice.Pick(places),
                              dice.Pick(sizes), dice.Pick(sizes), dice.Next(12) == 0 ? "nope" : dice.Pick(sizes));
            break;
        case 3:
            method = "Move";
            arguments = "[\"NAME:Selections\", \"Selections:=\", \"" + part() +
                        "\", \"NewPartsModelFlag:=\", \"Model\"], [\"NAME:TranslateParameters\", "
                        "\"TranslateVectorX:=\", \"" + dice.Pick(places) + "\", \"TranslateVectorY:=\", \"0mm\", "
                        "\"TranslateVectorZ:=\", \"" + dice.Pick(places) + "\"]";
            break;
        case 4:
            method = "Unite";
            arguments = Selections(part() + "," + part()) + ", " + Keep("UniteParameters", false);
            break;
        case 5:
            method = "Subtract";
            arguments = "[\"NAME:Selections\", \"Blank Parts:=\", \"" + part() + "\", \"Tool Parts:=\", \"" + part() +
                        "\"], " + Keep("SubtractParameters", dice.Next(2) == 0);
            break;
        case 6:
            method = "Intersect";
            arguments = Selections(part() + "," + part()) + ", " + Keep("IntersectParameters", dice.Next(2) == 0);
            break;
        case 7:
            method = "Delete";
            // About one deletion in four asks for a part name that the walk does not create.
            arguments = Selections(dice.Next(4) == 0 ? std::string("Gone") : part());
            break;
        case 8:
            method = "DuplicateAlongLine";
            arguments = "[\"NAME:Selections\", \"Selections:=\", \"" + part() +
                        "\", \"NewPartsModelFlag:=\", \"Model\"], [\"NAME:DuplicateToAlongLineParameters\", "
                        "\"CreateNewObjects:=\", True, \"XComponent:=\", \"" + dice.Pick(places) +
                        "\", \"YComponent:=\", \"0mm\", \"ZComponent:=\", \"0mm\", \"NumClones:=\", \"" +
                        std::to_string(dice.Next(3) + 1) + "\"], []";
            break;
        case 9:
            // The result is ignored, because the walk may come here with nothing to undo; the same
            // goes for redo.
            live.Design().Undo();
            continue;
        default:
            live.Design().Redo();
            continue;
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + method + "(" + arguments + ")");
        // Taken before every call, since only the answer tells whether it was refused.
        const DesignState before = live.State(NextPath());
        const scriptcalls::CallResult r = live.Run(method, arguments);
        if (!r.ok()) {
            ++refused;
            // Only these two codes count as a refusal; another one means the call failed in some
            // different way.
            EXPECT_TRUE(r.code == 514 || r.code == 515) << r.code << " " << r.text;
            const DesignState after = live.State(NextPath());
            // The state includes the undo steps and the recorded lines, so a refused call may
            // leave neither behind.
            ASSERT_TRUE(after == before) << after.DifferenceTo(before) << "\n" << r.text;
        }
    }
    // The checkpoint in the loop runs before its step's own call, so what step 300 does is checked
    // only here.
    Checkpoint(live, steps);
    const std::string said = stderrOfWalk.Take();
    EXPECT_EQ(said.find("Assertion failed"), std::string::npos) << said.substr(0, 2000);
    // Guards the walk itself: without enough refused calls and remaining parts the checks above
    // would pass while proving little.
    EXPECT_GT(refused, 10) << "the walk tries refused calls too";
    EXPECT_GT(live.Parts().size(), 3u);
}

} // namespace
