// The classes of the module "solidra": Desktop, Project and Design as
// handles on the script session's objects (a handle of a closed design or
// of an earlier desktop raises ScriptError), and the scripting objects.
#include <pybind11/stl.h>

#include "DispatchObject.h"
#include "VariantConversion.h"
#include "desktop/CommandExecutor.h"
#include "desktop/Desktop.h"
#include "halvane/Block.h"
#include "halvane/Value.h"
#include "scripthost/ScriptHost.h"

namespace py = pybind11;

namespace scripthost {

namespace {
// Errors of the desktop's own methods, as the scripting object reports its own.
constexpr long kCommandFailed = 514;
// Code 515 marks input that was refused: an unknown editor, a list that does not convert, a
// variable the design rejects. Closed handles and failed desktop commands carry 514, so a script
// can tell the two apart by the error's code.
constexpr long kBadArguments = 515;
// The only editor of a design.
constexpr const char* kEditorName = "3D Modeler";

// Owns nothing: it is a number that CheckDesktop compares with the session's current generation,
// so a handle kept by a script does not keep its desktop open.
struct DesktopHandle {
    uint64_t generation;
};
// The raw pointer does not keep the project alive. It may be dereferenced only after CheckProject
// has matched the generation.
struct ProjectHandle {
    CProject* project;
    uint64_t generation;
};
// An address can be used again once a design is gone, so the pointer alone could match a later
// design. The serial given out by AddDesign is looked up together with it to tell the two apart.
struct DesignHandle {
    CDesign* design;
    uint64_t serial;
};

// A text the desktop's methods take: one holding a NUL raises ValueError
// (it would be cut there, naming another variable or file).
AString Wide(const std::string& utf8)
{
    RejectNul(utf8, "a text given to the desktop");
    return AString::FromUtf8(utf8);
}

// Both conditions must hold: the generation is the session's current one and a desktop exists.
// Callers use GetDesktop() right after this, which would otherwise answer an outdated handle with
// a desktop it was not made for.
void CheckDesktop(const DesktopHandle& handle, const char* method)
{
    if (handle.generation != ScriptSession::Get().GetGeneration() || !ScriptSession::Get().HasDesktop())
        RaiseScriptError(kCommandFailed, "this desktop was closed", method);
}

// Tests the desktop and not the project itself, so it rests on a project living as long as its
// desktop. A binding that closes single projects would need a serial as designs have.
CProject& CheckProject(const ProjectHandle& handle, const char* method)
{
    if (handle.generation != ScriptSession::Get().GetGeneration() || !ScriptSession::Get().HasDesktop())
        RaiseScriptError(kCommandFailed, "this project was closed", method);
    return *handle.project;
}

// Meant as the first step of a design's method: the pointer in the handle is not touched until the
// session has found it with its serial. The method name passed in ends up in the ScriptError.
CDesign& CheckDesign(const DesignHandle& handle, const char* method)
{
    if (!ScriptSession::Get().FindDesign(handle.design, handle.serial))
        RaiseScriptError(kCommandFailed, "this design was closed", method);
    return *handle.design;
}

// `line` is the script expression that made the design. The session keeps it as the design's
// origin, and GetScriptText later writes it behind "oDesign = " to make the design again.
DesignHandle AddDesign(CDesign* design, CProject& project, const AString& line)
{
    return DesignHandle{design, ScriptSession::Get().AddDesign(design, &project, line)};
}

// The whole recorded script: how the design was made, then its lines.
std::string ScriptText(CDesign& design, const DesignOrigin& origin)
{
    return RecordedScriptText(origin.project->GetName(), {{origin.line, design.GetExecutor().GetScriptLines()}});
}

void DefineHandles(py::module_& module)
{
    // Design is registered before Project, whose methods take and return it: pybind11 writes a
    // method's signature when the method is defined, and a class not yet registered would appear
    // there under its C++ name.
    py::class_<DesignHandle>(module, "Design")
        .def("GetName", [](const DesignHandle& h) { return CheckDesign(h, "GetName").GetName().ToUtf8(); })
        .def(
            "SetActiveEditor",
            [](const DesignHandle& h, const std::string& name) {
                CDesign& design = CheckDesign(h, "SetActiveEditor");
                if (name != kEditorName)
                    RaiseScriptError(kBadArguments, "the design has no editor \"" + name + "\" (its editor is \"" +
                                                        kEditorName + "\")",
                                     "SetActiveEditor");
                // Gives a reference that this function owns and must give back. The wrapper adds
                // its own and, as a design is passed, is also registered with the session.
                IDispatch* dispatch = ScriptSession::Get().CreateScriptingObject(design);
                if (!dispatch)
                    RaiseScriptError(kCommandFailed, "the design's editor gives no scripting object", "SetActiveEditor");
                py::object object = WrapDispatch(dispatch, &design, "oEditor");
                dispatch->Release(); // the wrapper holds its own reference
                return object;
            },
            py::arg("name") = kEditorName)
        .def("ChangeProperty",
             [](const DesignHandle& h, const py::object& argument) {
                 // The handle is checked before the argument is converted, so a closed design
                 // reports 514 even when the list is bad as well.
                 CDesign& design = CheckDesign(h, "ChangeProperty");
                 io::CBlock block;
                 std::string problem;
                 if (!ListToBlock(argument, block, problem))
                     RaiseScriptError(kBadArguments, problem, "ChangeProperty");
                 AString error;
                 if (!design.ChangeProperty(block, error))
                     RaiseScriptError(kBadArguments, error.ToUtf8(), "ChangeProperty");
             })
        .def("SetVariable",
             [](const DesignHandle& h, const std::string& name, const std::string& value) {
                 CDesign& design = CheckDesign(h, "SetVariable");
                 // Builds the block that ChangeProperty would otherwise get from a list, so both
                 // methods change the design by the same path. SetVariable("w", "2mm") gives a
                 // block AllTabs with Name "w" and Value "2mm".
                 io::CBlock block(L"AllTabs");
                 block.Add(L"Name", Wide(name));
                 block.Add(L"Value", Wide(value));
                 AString error;
                 if (!design.ChangeProperty(block, error))
                     RaiseScriptError(kBadArguments, error.ToUtf8(), "SetVariable");
             })
        .def("DeleteVariable",
             [](const DesignHandle& h, const py::object& argument) {
                 CDesign& design = CheckDesign(h, "DeleteVariable");
                 AString error;
                 bool deleted = false;
                 // A str names one variable directly. Any other argument is taken as a list
                 // describing the deletion and must convert to a block, or the call ends with 515
                 // before the design is touched.
                 if (py::isinstance<py::str>(argument)) {
                     deleted = design.DeleteVariable(Wide(argument.cast<std::string>()), error);
                 } else {
                     io::CBlock block;
                     std::string problem;
                     if (!ListToBlock(argument, block, problem))
                         RaiseScriptError(kBadArguments, problem, "DeleteVariable");
                     deleted = design.DeleteVariable(block, error);
                 }
                 if (!deleted)
                     RaiseScriptError(kBadArguments, error.ToUtf8(), "DeleteVariable");
             })
        .def("GetVariables",
             [](const DesignHandle& h) {
                 std::vector<std::string> names;
                 for (Variable* v : CheckDesign(h, "GetVariables").GetVariables())
                     names.push_back(v->GetName().ToUtf8());
                 return names;
             })
        .def("GetVariableValue",
             [](const DesignHandle& h, const std::string& name) {
                 Variable* v = CheckDesign(h, "GetVariableValue").FindVariable(Wide(name));
                 if (!v)
                     RaiseScriptError(kBadArguments, "the design has no variable \"" + name + "\"", "GetVariableValue");
                 // Answers the value as text; EvaluateVariable is the one that gives a number.
                 return v->GetValue().GetValueText().ToUtf8();
             })
        .def("EvaluateVariable",
             [](const DesignHandle& h, const std::string& name) {
                 double si = 0;
                 AString error;
                 if (!CheckDesign(h, "EvaluateVariable").EvaluateVariable(Wide(name), si, error))
                     RaiseScriptError(kBadArguments, error.ToUtf8(), "EvaluateVariable");
                 return si;
             })
        .def("Undo",
             [](const DesignHandle& h) {
                 // An empty undo history is an error, not a silent no-op: a script that undoes in
                 // a loop until nothing is left has to catch the ScriptError with code 514. Redo
                 // behaves the same way.
                 if (!CheckDesign(h, "Undo").Undo())
                     RaiseScriptError(kCommandFailed, "there is nothing to undo", "Undo");
             })
        .def("Redo",
             [](const DesignHandle& h) {
                 if (!CheckDesign(h, "Redo").Redo())
                     RaiseScriptError(kCommandFailed, "there is nothing to redo", "Redo");
             })
        .def("GetScriptLines",
             [](const DesignHandle& h) {
                 // The lines are copied into a new list, so a script that changes the answer does
                 // not alter the executor's record.
                 std::vector<std::string> lines;
                 for (const AString& line : CheckDesign(h, "GetScriptLines").GetExecutor().GetScriptLines())
                     lines.push_back(line.ToUtf8());
                 return lines;
             })
        .def("GetScriptText",
             [](const DesignHandle& h) {
                 CDesign& design = CheckDesign(h, "GetScriptText");
                 // The second lookup fetches the origin. It can be dereferenced without a test
                 // because CheckDesign has just found the same pointer and serial.
                 return ScriptText(design, *ScriptSession::Get().FindDesign(h.design, h.serial));
             })
        .def("Save", [](const DesignHandle& h, const std::string& path) {
            CDesign& design = CheckDesign(h, "Save");
            AString error;
            if (!ScriptSession::Get().FindDesign(h.design, h.serial)->project->SaveDesign(design, Wide(path), error))
                RaiseScriptError(kCommandFailed, error.ToUtf8(), "Save");
        });

    py::class_<ProjectHandle>(module, "Project")
        .def("GetName", [](const ProjectHandle& h) { return CheckProject(h, "GetName").GetName().ToUtf8(); })
        .def(
            "InsertDesign",
            [](const ProjectHandle& h, const std::string& name, const std::string& moduleName) {
                CProject& project = CheckProject(h, "InsertDesign");
                AString error;
                CDesign* design = project.InsertDesign(Wide(name), Wide(moduleName), error);
                if (!design)
                    RaiseScriptError(kCommandFailed, error.ToUtf8(), "InsertDesign");
                // Reached only when the design exists, so a failed insert registers nothing. The
                // module is written out even when the caller left it to the default:
                // InsertDesign("A") is recorded with both "A" and "Solidra".
                return AddDesign(design, project,
                                 L"oProject.InsertDesign(" + CCommandExecutor::QuoteScriptText(Wide(name)) + L", " +
                                     CCommandExecutor::QuoteScriptText(Wide(moduleName)) + L")");
            },
            py::arg("name"), py::arg("module") = "Solidra")
        .def("OpenDesign",
             [](const ProjectHandle& h, const std::string& path) {
                 CProject& project = CheckProject(h, "OpenDesign");
                 AString error;
                 io::ReadError status = io::kNoError;
                 std::vector<AString> dropped;
                 CDesign* design = project.OpenDesign(Wide(path), error, &status, &dropped);
                 // A null design is the failure. A design together with a status other than
                 // kNoError was opened in part, and that leads to a warning below, not to a
                 // ScriptError.
                 if (!design)
                     RaiseScriptError(kCommandFailed, error.ToUtf8(), "OpenDesign");
                 // A design read in part opens with a warning that lists what did not read.
                 if (status != io::kNoError) {
                     std::string text = "OpenDesign: " + path + " did not read whole";
                     for (const AString& loss : dropped)
                         text += "\n  " + loss.ToUtf8();
                     // The result is nonzero when the script's warning filters turn this warning
                     // into an exception. The Python error is then already set and has to be
                     // passed on as it is.
                     if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0)
                         throw py::error_already_set();
                 }
                 return AddDesign(design, project,
                                  L"oProject.OpenDesign(" + CCommandExecutor::QuoteScriptText(Wide(path)) + L")");
             })
        .def("CloseDesign", [](const ProjectHandle& h, const DesignHandle& d) {
            CProject& project = CheckProject(h, "CloseDesign");
            CDesign& design = CheckDesign(d, "CloseDesign");
            // Both handles are checked before anything changes. The session forgets the design
            // while it still exists, so it is not left with a pointer to a closed one; from then
            // on CheckDesign refuses other handles of it.
            ScriptSession::Get().ForgetDesign(&design);
            project.CloseDesign(&design);
        });

    py::class_<DesktopHandle>(module, "Desktop")
        .def("NewProject",
             [](const DesktopHandle& h, const std::string& name) {
                 CheckDesktop(h, "NewProject");
                 CProject& project = ScriptSession::Get().GetDesktop().NewProject(Wide(name));
                 // CheckDesktop has just found h.generation equal to the session's, so the project
                 // gets the generation of the desktop that made it.
                 return ProjectHandle{&project, h.generation};
             })
        .def("GetTempDir", [](const DesktopHandle& h) {
            CheckDesktop(h, "GetTempDir");
            return ScriptSession::Get().GetDesktop().GetTempDir().ToUtf8();
        });
}
} // namespace

void DefineModule(py::module_& module)
{
    module.doc() = "Solidra's script host: the desktop, its projects and designs, and the scripting objects of their editors";
    // Sets the exception classes that RaiseScriptError reads, so it has to run before a method of
    // the handles can fail.
    DefineDispatchClasses(module);
    DefineHandles(module);
    module.def(
        "GetDesktop",
        [] {
            ScriptSession& session = ScriptSession::Get();
            // Called for its effect: the desktop has to exist before the generation is read, or
            // CheckDesktop could refuse the handle returned here.
            session.GetDesktop();
            return DesktopHandle{session.GetGeneration()};
        },
        "The desktop of the process (made at the first call).");
    module.def(
        "RunScript",
        [](const py::object& source, const std::string& filename, py::object globals) {
            if (globals.is_none()) {
                py::dict fresh;
                // With this name, a script's `if __name__ == "__main__":` block runs. A dict given
                // by the caller is used as it is, without the name being set.
                fresh["__name__"] = "__main__";
                globals = fresh;
            }
            // reinterpret_borrow below checks nothing, so the type must be tested first.
            // Subclasses of dict pass; other mappings raise TypeError.
            if (!PyDict_Check(globals.ptr()))
                throw py::type_error("RunScript: globals must be a dict");
            RunScriptSource(source, filename, py::reinterpret_borrow<py::dict>(globals));
            // The same dict that was passed in, now holding the script's names. When the script
            // raises, this line is not reached, but a caller's own dict keeps what was set until
            // then.
            return globals;
        },
        py::arg("source"), py::arg("filename") = "<string>", py::arg("globals") = py::none(),
        "Runs a script's text (str or bytes) in `globals` (a fresh module scope when None) as exec() of its "
        "compiled text would, its recorded command lines without compiling them; answers the globals.");
    // Closes the desktop with everything of it (tests; the end of the interpreter).
    module.def("_reset", [] { ScriptSession::Get().Reset(); });
    // Exit handlers run while the interpreter still works, so the desktop closes before Python
    // takes its modules and objects apart.
    py::module_::import("atexit").attr("register")(module.attr("_reset"));
}

// Writes one script that makes a single project and then replays the designs in order. oDesign is
// assigned anew for each design, so the lines that follow act on the latest one. An empty list
// leaves just the three opening lines.
std::string RecordedScriptText(const AString& projectName, const std::vector<RecordedDesign>& designs)
{
    AString text = L"import solidra\n"
                   L"oDesktop = solidra.GetDesktop()\n"
                   L"oProject = oDesktop.NewProject(" +
                   CCommandExecutor::QuoteScriptText(projectName) + L")\n";
    for (const RecordedDesign& design : designs) {
        text += L"oDesign = " + design.origin + L"\n";
        bool usesEditor = false;
        // rfind with position 0 tests whether the line begins with the prefix. The dot belongs to
        // it: for an object named oEditor, "oEditor.Copy" counts and "oEditor2.Copy" does not.
        for (const AString& line : design.lines)
            usesEditor = usesEditor || line.rfind(AString(kEditorScriptObject) + L".", 0) == 0;
        // Has to come before the design's lines, which use the name it assigns. A design whose
        // lines do not begin with the editor object gets no such line.
        if (usesEditor)
            text += AString(kEditorScriptObject) + L" = oDesign.SetActiveEditor(\"" + AString::FromUtf8(kEditorName) +
                    L"\")\n";
        for (const AString& line : design.lines)
            text += line + L"\n";
    }
    return text.ToUtf8();
}

} // namespace scripthost
