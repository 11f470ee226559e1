#pragma once
// The module's entry points, as the shared library exports them
// (DllGetFactoryInterface, DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer, DllUnregisterServer) and as a program that links the
// module calls them directly. Each runs inside the module's state.
//
// SolidraDllGetFactoryInterface makes the one editor factory at its first
// call (whatever the identifier) and keeps it for the life of the module;
// it answers the factory (as IEditor3DFactory) for either of its two
// identifiers and null for any other, taking no reference. The kept factory
// locks the module, so SolidraDllCanUnloadNow answers S_FALSE from then on.
// SolidraModuleAttach and SolidraModuleDetach are what loading and
// unloading the library run (the application's InitInstance and ExitInstance);
// attaching also installs the mesh front end's geometry analyser in the
// geometry core's analyser link, and detaching removes it again.
#include "com/Com.h"

void* SolidraDllGetFactoryInterface(const IID* iid);
HRESULT SolidraDllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT SolidraDllCanUnloadNow();
HRESULT SolidraDllRegisterServer();
HRESULT SolidraDllUnregisterServer();
void SolidraModuleAttach();
void SolidraModuleDetach();

// Test reset of the module-wide state: the kept factory is deleted, the
// custom geometry operations and the preferences are forgotten, the module
// is detached.
void SolidraResetModuleForTests();
