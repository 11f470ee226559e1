// The module "solidra" that python3 imports (PYTHONPATH=<build>/lib).
#include "scripthost/ScriptHost.h"

PYBIND11_MODULE(solidra, module)
{
    scripthost::DefineModule(module);
}
