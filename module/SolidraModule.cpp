// Entry points of the shared module Solidra. The components linked into the
// module provide the rest and export their C++ interface; what is declared
// here are the module's C entry points and its start-up wiring.
//
// The desktop loads the module by name and takes five entry points: the
// editor factory (DllGetFactoryInterface), the class objects of its COM
// classes (DllGetClassObject), whether it may be unloaded
// (DllCanUnloadNow) and its registration (DllRegisterServer,
// DllUnregisterServer). Loading the library starts the module's
// application object; unloading it ends it.

#include "solidra/SolidraModuleEntry.h"

#define SOLIDRA_EXPORT extern "C" __attribute__((visibility("default")))

// Version of the module, for hosts that check what they loaded.
SOLIDRA_EXPORT const char* SolidraModuleVersion()
{
    return "0.1";
}

SOLIDRA_EXPORT void* DllGetFactoryInterface(const IID* iid)
{
    return SolidraDllGetFactoryInterface(iid);
}

SOLIDRA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return SolidraDllGetClassObject(clsid, iid, object);
}

SOLIDRA_EXPORT HRESULT DllCanUnloadNow()
{
    return SolidraDllCanUnloadNow();
}

SOLIDRA_EXPORT HRESULT DllRegisterServer()
{
    return SolidraDllRegisterServer();
}

SOLIDRA_EXPORT HRESULT DllUnregisterServer()
{
    return SolidraDllUnregisterServer();
}

namespace {
// The module's start-up and end, run by loading and unloading the library.
struct ModuleLifetime {
    ModuleLifetime() { SolidraModuleAttach(); }
    ~ModuleLifetime() { SolidraModuleDetach(); }
};
ModuleLifetime g_moduleLifetime;
} // namespace
