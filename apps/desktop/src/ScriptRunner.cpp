#include "qtdesktop/ScriptRunner.h"

#include <pybind11/embed.h>

#include "scripthost/ScriptHost.h"

// The module "solidra" built into the window's program, as in solidra-script.
PYBIND11_EMBEDDED_MODULE(solidra, module)
{
    scripthost::DefineModule(module);
}

namespace qtdesktop {

struct ScriptRunner::Interpreter {
    pybind11::scoped_interpreter interpreter;
};

ScriptRunner::ScriptRunner(CDesktop& desktop) : m_desktop(desktop) {}

ScriptRunner::~ScriptRunner()
{
    // The scripts' objects go before the interpreter; the desktop stays.
    scripthost::ScriptSession::Get().UseDesktop(nullptr);
    m_interpreter.reset();
}

int ScriptRunner::Run(const std::string& path, const std::vector<std::string>& arguments, std::string& errors)
{
    if (!m_interpreter && !Py_IsInitialized())
        m_interpreter = std::make_unique<Interpreter>();
    scripthost::ScriptSession::Get().UseDesktop(&m_desktop);
    const int status = scripthost::RunScriptFile(path, arguments, errors);
    pybind11::module_::import("sys").attr("stdout").attr("flush")();
    return status;
}

void ScriptRunner::ForgetDesign(CDesign* design)
{
    scripthost::ScriptSession::Get().ForgetDesign(design);
}

} // namespace qtdesktop
