// solidra-script FILE.py [args]: runs a Python script on a headless desktop.
// The module "solidra" is built in and `oDesktop` is predefined; the exit
// status is 0 when the script ran to its end, 1 when it stopped on an error
// (reported with its traceback and the line that stopped it), 2 for a file
// that cannot be read or a wrong command line, or what sys.exit gave.
#include <cstdio>
#include <cstring>
#include <iostream>

#include <pybind11/embed.h>

#include "scripthost/ScriptHost.h"

PYBIND11_EMBEDDED_MODULE(solidra, module)
{
    scripthost::DefineModule(module);
}

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
        std::fprintf(argc < 2 ? stderr : stdout,
                     "usage: solidra-script FILE.py [args...]\n"
                     "Runs the Python script on a headless desktop; the script reaches it as\n"
                     "oDesktop (or solidra.GetDesktop()) and gets its arguments in sys.argv.\n");
        return argc < 2 ? 2 : 0;
    }
    std::vector<std::string> arguments(argv + 2, argv + argc);
    int status = 0;
    std::string errors;
    {
        pybind11::scoped_interpreter interpreter;
        status = scripthost::RunScriptFile(argv[1], arguments, errors);
        std::fflush(stdout);
        pybind11::module_::import("sys").attr("stdout").attr("flush")();
        // The designs and their scripting objects go before the interpreter.
        scripthost::ScriptSession::Get().Reset();
    }
    std::cerr << errors;
    return status;
}
