/*
 * Builds the literal script text of modelling calls and runs it against one design, then gathers
 * what the design shows afterwards so that two states can be compared. The text helpers return
 * argument lists without outer parentheses, which Editor::Run hands to the design's scripting
 * object, while variable edits, undo and redo go to the design directly. State saves the design
 * and queries it into a DesignState, and DifferenceTo puts the first mismatch into words. Replay
 * sends recorded lines down the same two routes, so a second design is built by the calls that
 * built the first.
 */
#include "ModuleEditor.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "desktop/CommandExecutor.h"
#include "desktop/IDesignEditor.h"
#include "halvane/Block.h"
#include "scripthost/LiteralStatementReader.h"

namespace moduletest {

// The name goes between quotes as it is, without escaping, so it must hold no quote of its own.
std::string Attributes(const std::string& name)
{
    return "[\"NAME:Attributes\", \"Name:=\", \"" + name +
           "\", \"Flags:=\", \"\", \"Color:=\", \"(143 175 143)\", \"Transparency:=\", 0.0, "
           "\"PartCoordinateSystem:=\", \"Global\", \"MaterialName:=\", \"vacuum\", \"SolveInside:=\", True]";
}

// Gives two arguments separated by a comma, ready to be passed to Run. Positions and sizes are
// texts, so an expression such as "w+1mm" works as well as a plain length.
std::string BoxAt(const std::string& name, const std::string& px, const std::string& py, const std::string& pz,
                  const std::string& x, const std::string& y, const std::string& z)
{
    return "[\"NAME:BoxParameters\", \"XPosition:=\", \"" + px + "\", \"YPosition:=\", \"" + py +
           "\", \"ZPosition:=\", \"" + pz + "\", \"XSize:=\", \"" + x + "\", \"YSize:=\", \"" + y +
           "\", \"ZSize:=\", \"" + z + "\"], " + Attributes(name);
}

std::string Box(const std::string& name, const std::string& x, const std::string& y, const std::string& z)
{
    return BoxAt(name, "0mm", "0mm", "0mm", x, y, z);
}

std::string Keep(const std::string& block, bool keep)
{
    return "[\"NAME:" + block + "\", \"KeepOriginals:=\", " + (keep ? "True" : "False") + "]";
}

std::string Selections(const std::string& names)
{
    return "[\"NAME:Selections\", \"Selections:=\", \"" + names + "\"]";
}

// A null design is accepted and leaves the object null, so callers check Object() before they use
// the editor. The project and the design are not owned and must outlive this object.
Editor::Editor(CProject& project, CDesign* design) : m_project(project), m_design(design)
{
    if (m_design && m_design->GetDesignEditor())
        m_object = m_design->GetDesignEditor()->CreateScriptingObject(m_design->GetMainEditorInstance());
}

// Gives back the one reference taken in the constructor; copying is deleted in the header so that
// it is released once.
Editor::~Editor()
{
    if (m_object)
        m_object->Release();
}

scriptcalls::CallResult Editor::Run(const std::string& method, const std::string& arguments)
{
    return scriptcalls::Call(m_object, method, arguments);
}

double Editor::Volume(const std::string& part)
{
    const scriptcalls::CallResult r = Run("GetObjectVolume", "\"" + part + "\"");
    EXPECT_TRUE(r.ok()) << part << ": " << r.text;
    return r.Number();
}

// Finds the part's ID by trial: assigns 0, 1, 2 and so on up to 999 and asks the group after each
// one what it lists. The answer must be exactly this one name, so a group that already lists
// another part never matches.
bool Editor::AssignPart(const std::string& name, const AString& group)
{
    for (int id = 0; id < 1000; ++id) {
        m_design->AddAssignment(group, id);
        if (Run("GetObjectsInGroup", "\"" + group.ToUtf8() + "\"").Texts() == std::vector<std::string>{name})
            return true;
        // A wrong ID is taken back before the next is tried, or the group would gather entries.
        m_design->RemoveAssignment(group, id);
    }
    return false;
}

std::vector<std::string> Editor::Solids()
{
    return Run("GetObjectsInGroup", "\"Solids\"").Texts();
}

bool Editor::SetVariable(const std::string& name, const std::string& text)
{
    io::CBlock block(L"AllTabs");
    block.Add(L"Name", AString::FromUtf8(name));
    block.Add(L"Value", AString::FromUtf8(text));
    AString error;
    const bool done = m_design->ChangeProperty(block, error);
    EXPECT_TRUE(done) << error.ToUtf8();
    return done;
}

double Editor::Evaluate(const std::string& name)
{
    double value = 0;
    AString error;
    EXPECT_TRUE(m_design->EvaluateVariable(AString::FromUtf8(name), value, error)) << error.ToUtf8();
    return value;
}

// Reads in binary so that no line ending is translated and two saves can be compared byte for
// byte. A failed save is reported but does not stop the read; a file that cannot be opened gives
// an empty string.
std::string Editor::SavedText(const AString& path)
{
    AString error;
    EXPECT_TRUE(m_project.SaveDesign(*m_design, path, error)) << error.ToUtf8();
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Editor::Parts()
{
    return Run("GetMatchingObjectNames", "\"*\"").Texts();
}

DesignState Editor::State(const AString& path)
{
    DesignState state;
    state.saved = SavedText(path);
    // Asks through Run rather than Volume, because Volume fails the test when the call is refused,
    // and a part without a volume may be part of the state being recorded.
    for (const std::string& part : Parts())
        state.volumes.emplace_back(part, Run("GetObjectVolume", "\"" + part + "\"").Number());
    // The order matters: DifferenceTo names a group by its index here, so "group 4" is "Non
    // Model".
    for (const char* group : {"Solids", "Sheets", "Lines", "Unclassified", "Non Model"})
        state.groups.push_back(Run("GetObjectsInGroup", "\"" + std::string(group) + "\"").Texts());
    state.box = Run("GetModelBoundingBox").Texts();
    state.undoSteps = m_design->GetExecutor().GetUndoCount();
    state.lines = m_design->GetExecutor().GetScriptLines().size();
    return state;
}

// Defined through DifferenceTo, so equality and the reported difference cannot disagree.
bool DesignState::operator==(const DesignState& other) const
{
    return DifferenceTo(other).empty();
}

namespace {
std::string Joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : ",") + t;
    return "[" + out + "]";
}
} // namespace

// Compares from the most telling to the least: volumes, groups, box, undo steps, recorded lines
// and last the saved text, so a changed volume is named as such and not as a stretch of file.
// Volumes are compared exactly, without a tolerance.
std::string DesignState::DifferenceTo(const DesignState& other) const
{
    if (volumes != other.volumes) {
        std::string a, b;
        for (const auto& [part, volume] : volumes)
            a += part + "=" + std::to_string(volume) + " ";
        for (const auto& [part, volume] : other.volumes)
            b += part + "=" + std::to_string(volume) + " ";
        return "volumes " + a + "against " + b;
    }
    for (size_t i = 0; i < groups.size() && i < other.groups.size(); ++i)
        if (groups[i] != other.groups[i])
            return "group " + std::to_string(i) + " " + Joined(groups[i]) + " against " + Joined(other.groups[i]);
    if (box != other.box)
        return "model box " + Joined(box) + " against " + Joined(other.box);
    if (undoSteps != other.undoSteps)
        return std::to_string(undoSteps) + " undo steps against " + std::to_string(other.undoSteps);
    if (lines != other.lines)
        return std::to_string(lines) + " recorded lines against " + std::to_string(other.lines);
    if (saved != other.saved) {
        size_t at = 0;
        while (at < saved.size() && at < other.saved.size() && saved[at] == other.saved[at])
            ++at;
        // Quotes up to 80 characters before the mismatch: one at 200 shows 120 to 319, one at 30
        // starts at 0. The start never passes the end of the shorter text, so both substr calls
        // are valid.
        const size_t from = at > 80 ? at - 80 : 0;
        return "saved text from \"" + saved.substr(from, 200) + "\" against \"" + other.saved.substr(from, 200) + "\"";
    }
    return std::string();
}

// The ASSERT macros return from this function only, so the first bad line ends the replay while
// the caller runs on.
void Replay(const std::vector<AString>& lines, Editor& into)
{
    for (const AString& line : lines) {
        scripthost::LiteralCall call;
        ASSERT_TRUE(scripthost::LiteralStatementReader::ReadCall(line.ToUtf8(), call)) << line.ToUtf8();
        if (call.object == "oDesign" && (call.method == "Undo" || call.method == "Redo")) {
            ASSERT_TRUE(call.method == "Undo" ? into.Design().Undo() : into.Design().Redo()) << line.ToUtf8();
            continue;
        }
        if (call.object == "oDesign" && call.method == "ChangeProperty") {
            ASSERT_EQ(call.arguments.size(), 1u);
            const auto& items = call.arguments[0].items;
            ASSERT_FALSE(items.empty());
            // Drops the leading "NAME:", so "NAME:AllTabs" becomes "AllTabs".
            io::CBlock block(AString::FromUtf8(items[0].text.substr(5)));
            // The items after the block's name are key and value pairs; the bound leaves out a
            // last key that has no value.
            for (size_t i = 1; i + 1 < items.size(); i += 2) {
                std::string key = items[i].text;
                key.resize(key.size() - 2); // "Name:="
                block.Add(AString::FromUtf8(key), AString::FromUtf8(items[i + 1].text));
            }
            AString error;
            ASSERT_TRUE(into.Design().ChangeProperty(block, error)) << error.ToUtf8();
            continue;
        }
        ASSERT_EQ(call.object, "oEditor") << line.ToUtf8();
        const std::string text = line.ToUtf8();
        // Passes on the text between the first parenthesis and the line's last character, which
        // must be the closing one. For "f(ab)" the parenthesis is at 1 and the size is 5, so 5 - 1
        // - 2 = 2 characters, "ab", are taken.
        const size_t open = text.find('(');
        const scriptcalls::CallResult r = into.Run(call.method, text.substr(open + 1, text.size() - open - 2));
        ASSERT_TRUE(r.ok()) << text << ": " << r.text;
    }
}

} // namespace moduletest
