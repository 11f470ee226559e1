#pragma once
// One design of a project driven as a script host drives it: calls of its
// editor's scripting object from literal script text, variable edits through
// the design, its saved text, and replays of recorded lines.
#include <string>
#include <vector>

#include "ScriptCalls.h"
#include "desktop/DesignObjects.h"

namespace moduletest {

// The "Attributes" block of a new part of that name.
std::string Attributes(const std::string& name);
// A box's "BoxParameters" and "Attributes" blocks, its corner at the origin.
std::string Box(const std::string& name, const std::string& x, const std::string& y, const std::string& z);
// A box with its corner at (px, py, pz).
std::string BoxAt(const std::string& name, const std::string& px, const std::string& py, const std::string& pz,
                  const std::string& x, const std::string& y, const std::string& z);
// A boolean's parameter block: ["NAME:<block>", "KeepOriginals:=", keep]
std::string Keep(const std::string& block, bool keep);
// ["NAME:Selections", "Selections:=", "<names>"]
std::string Selections(const std::string& names);

// What a user sees of a design: its saved text, each part's volume, the
// parts of the history tree's groups, the model box, its undo steps and its
// recorded lines.
struct DesignState {
    std::string saved;
    std::vector<std::pair<std::string, double>> volumes;
    std::vector<std::vector<std::string>> groups;
    std::vector<std::string> box;
    size_t undoSteps = 0;
    size_t lines = 0;
    bool operator==(const DesignState& other) const;
    // The first difference to `other`, in words (empty when none).
    std::string DifferenceTo(const DesignState& other) const;
};

// One design of the project with its scripting object.
class Editor {
public:
    Editor(CProject& project, CDesign* design);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    CDesign& Design() { return *m_design; }
    IDispatch* Object() { return m_object; }
    scriptcalls::CallResult Run(const std::string& method, const std::string& arguments = "");
    double Volume(const std::string& part);
    std::vector<std::string> Solids();
    // Assigns the part of that name to a group of the design's own data
    // (the group then lists it); false when no ID names that part.
    bool AssignPart(const std::string& name, const AString& group);
    // The design's variable edit as a user makes it (one undo step).
    bool SetVariable(const std::string& name, const std::string& text);
    double Evaluate(const std::string& name);
    // The design saved at `path`, read back as text.
    std::string SavedText(const AString& path);
    // The names of all parts.
    std::vector<std::string> Parts();
    // The design as a user sees it, saved at `path`.
    DesignState State(const AString& path);

private:
    CProject& m_project;
    CDesign* m_design;
    IDispatch* m_object = nullptr;
};

// Runs the recorded lines of a design into another: oEditor's calls through
// its scripting object, oDesign's variable edits through the design.
void Replay(const std::vector<AString>& lines, Editor& into);

} // namespace moduletest
