#pragma once
// The Python script host. The module "solidra" gives a script the desktop of
// the process and, through it, projects, designs and the scripting objects
// of design editors:
//
//   import solidra
//   oDesktop = solidra.GetDesktop()
//   oProject = oDesktop.NewProject("Project1")
//   oDesign = oProject.InsertDesign("Design1", "Solidra")
//   oEditor = oDesign.SetActiveEditor("3D Modeler")
//   oDesign.ChangeProperty(["NAME:AllTabs", "Name:=", "h", "Value:=", "3mm"])
//   oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", "0mm", ...], ["NAME:Attributes", ...])
//
// A method of a scripting object is called by name: the name is resolved
// once per object (IDispatch::GetIDsOfNames) and the call goes through
// IDispatch::Invoke, with texts, numbers, True/False, None and (nested)
// lists as the arguments (lists become arrays of VARIANT). What the method
// answers comes back as the same Python values; a failure raises
// solidra.ScriptError with the method's error code (514: the command failed,
// 515: bad arguments) and its text, and an unknown method raises
// solidra.UnknownMethodError (a ScriptError that is also an AttributeError).
//
// The design's script recorder writes every command as a line of this
// form, and oDesign.GetScriptText() (or WriteScript(path)) gives the whole
// recorded script, which runs again unchanged and records the same text.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "halvane/AString.h"

class CDesktop;
class CDesign;
class CProject;
class IDispatch;

namespace scripthost {

class DispatchObject;

// How a design of a script was made: the header line of its recorded script.
struct DesignOrigin {
    CProject* project = nullptr;
    AString line; // oProject.InsertDesign("Design1", "Solidra") or oProject.OpenDesign("...")
    // Tells this design from a later one made at the same address.
    uint64_t serial = 0;
};

// The process's script session: the desktop that scripts reach with
// solidra.GetDesktop() (made at the first call), the designs that scripts
// opened or made there, and the scripting objects handed out for them. A
// design closed by a script takes its scripting objects with it: they are
// released at once, and later calls on them raise ScriptError.
class ScriptSession {
public:
    static ScriptSession& Get();
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    CDesktop& GetDesktop();
    bool HasDesktop() const { return m_desktop != nullptr || m_external != nullptr; }
    // Scripts reach this desktop, which the program owns (the desktop
    // window's), instead of one of the session's own; null: the session's
    // own again. Reset forgets it without closing it.
    void UseDesktop(CDesktop* desktop);
    // Counts the desktops: a handle of an earlier one is dead.
    uint64_t GetGeneration() const { return m_generation; }

    // Answers the design's serial.
    uint64_t AddDesign(CDesign* design, CProject* project, const AString& line);
    // The origin of a design still open, when `serial` is its serial; else null.
    const DesignOrigin* FindDesign(const CDesign* design, uint64_t serial) const;
    // Releases the design's scripting objects and forgets it (the caller closes it).
    void ForgetDesign(CDesign* design);
    void AddDispatch(const std::shared_ptr<DispatchObject>& object);

    // A new scripting object for the design's main instance, with one
    // reference the caller owns: the editor's (CreateScriptingObject), or
    // the source's while one is set. Null when none can be made.
    IDispatch* CreateScriptingObject(CDesign& design);
    using ScriptingObjectSource = std::function<IDispatch*(CDesign&)>;
    // For tests: scripting objects from `source` instead of the editor (until Reset).
    void SetScriptingObjectSource(ScriptingObjectSource source) { m_source = std::move(source); }

    // Releases every scripting object and closes the desktop with its
    // projects and designs (at the end of the interpreter, and between tests).
    void Reset();

private:
    ScriptSession() = default;
    std::unique_ptr<CDesktop> m_desktop;
    CDesktop* m_external = nullptr;
    std::map<const CDesign*, DesignOrigin> m_designs;
    std::vector<std::weak_ptr<DispatchObject>> m_dispatches;
    uint64_t m_generation = 1;
    uint64_t m_serial = 0;
    ScriptingObjectSource m_source;
};

// A design of a recorded script: the expression that makes it
// (oProject.InsertDesign("Design1", "Solidra") or oProject.OpenDesign("...")),
// and the lines recorded for it.
struct RecordedDesign {
    AString origin;
    std::vector<AString> lines;
};
// The text of a script that makes the project and, in it, each design with
// its lines (its editor fetched when a line calls it): run again, it gives
// the same designs and records the same lines.
std::string RecordedScriptText(const AString& projectName, const std::vector<RecordedDesign>& designs);

// Fills the module "solidra" (the importable module and the one built into
// solidra-script are the same).
void DefineModule(pybind11::module_& module);

// A Python object for a scripting object: takes a reference of its own.
// `design` (may be null) is the design whose closing releases it; `label` names
// it in messages ("oEditor").
pybind11::object WrapDispatch(IDispatch* dispatch, CDesign* design, const std::string& label);

// Runs `source` (a str, or bytes that may declare their coding) in `globals`
// as exec(compile(source, filename, "exec", dont_inherit=True), globals)
// does, raising what that would raise (error_already_set). A statement that
// is one call of a method of a named object with literal arguments, alone on
// its line at column 0 (what the script recorder writes), runs without
// Python compiling it: the object is looked up in `globals`, then in its
// builtins, when the statement's turn comes, and its method called with the
// values. Every other line is compiled in chunks, all before the first
// statement runs, so a syntax error anywhere still stops the script before
// it starts; tracebacks and warnings name the lines of the whole text. A
// tracing function (sys.settrace) sees no line events of the direct calls.
void RunScriptSource(const pybind11::object& source, const std::string& filename, const pybind11::dict& globals);

// Runs a script file as the program solidra-script does: sys.argv is the
// file and `arguments`, the file's folder comes first on sys.path, and
// `oDesktop` is predefined (run as RunScriptSource does). Answers the exit status: 0 when the script ran
// to its end (or called sys.exit(0)), sys.exit's status, 2 when the file
// cannot be read, 1 on a Python error or a failed call, which is reported on
// `errors` with its traceback and the line that stopped the script. Needs a
// running interpreter with the module "solidra".
int RunScriptFile(const std::string& path, const std::vector<std::string>& arguments, std::string& errors);

} // namespace scripthost
