#include <filesystem>
#include <fstream>
#include <sstream>

#include "scripthost/ScriptHost.h"

namespace py = pybind11;

namespace scripthost {

namespace {
// The traceback of the error being handled and the line of the script that
// raised it, as Python prints them.
std::string DescribeError(py::error_already_set& error, const std::string& path)
{
    const py::module_ traceback = py::module_::import("traceback");
    const py::object trace = error.trace() ? error.trace() : py::none();
    std::string text;
    for (py::handle line : traceback.attr("format_exception")(error.type(), error.value(), trace))
        text += line.cast<std::string>();
    // The innermost frame of the script itself (a syntax error names its line itself).
    long lineNumber = 0;
    for (py::handle frame : traceback.attr("extract_tb")(trace))
        if (frame.attr("filename").cast<std::string>() == path)
            lineNumber = frame.attr("lineno").cast<long>();
    if (error.matches(PyExc_SyntaxError) && py::hasattr(error.value(), "lineno") && !error.value().attr("lineno").is_none())
        lineNumber = error.value().attr("lineno").cast<long>();
    std::string what = py::str(error.value()).cast<std::string>();
    const std::string type = py::str(error.type().attr("__name__")).cast<std::string>();
    text += "solidra-script: " + path + " stopped";
    if (lineNumber)
        text += " at line " + std::to_string(lineNumber);
    text += ": " + type + (what.empty() ? "" : ": " + what) + "\n";
    return text;
}
} // namespace

int RunScriptFile(const std::string& path, const std::vector<std::string>& arguments, std::string& errors)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors = "solidra-script: cannot read " + path + "\n";
        return 2;
    }
    std::stringstream source;
    source << in.rdbuf();

    const py::module_ sys = py::module_::import("sys");
    py::list argv;
    argv.append(path);
    for (const std::string& a : arguments)
        argv.append(a);
    sys.attr("argv") = argv;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    sys.attr("path").attr("insert")(0, folder.string());

    py::dict globals;
    globals["__name__"] = "__main__";
    globals["__file__"] = path;
    globals["__builtins__"] = py::module_::import("builtins");
    try {
        globals["solidra"] = py::module_::import("solidra");
        globals["oDesktop"] = globals["solidra"].attr("GetDesktop")();
        const py::object code = py::module_::import("builtins").attr("compile")(py::bytes(source.str()), path, "exec");
        py::module_::import("builtins").attr("exec")(code, globals);
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_SystemExit)) {
            const py::object status = error.value().attr("code");
            if (status.is_none())
                return 0;
            if (PyLong_Check(status.ptr()))
                return status.cast<int>();
            errors = py::str(status).cast<std::string>() + "\n";
            return 1;
        }
        errors = DescribeError(error, path);
        return 1;
    }
    return 0;
}

} // namespace scripthost
