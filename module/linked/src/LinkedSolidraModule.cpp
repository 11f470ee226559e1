/*
 * Fills a table with the addresses of the module's entry functions and builds a desktop that has
 * this table registered as a linked module.
 */
#include "solidra/LinkedSolidraModule.h"

#include "desktop/DesktopFolder.h"
#include "solidra/SolidraModuleEntry.h"

ModuleEntryPoints LinkedSolidraModule()
{
    ModuleEntryPoints entries;
    entries.getFactoryInterface = &SolidraDllGetFactoryInterface;
    entries.getClassObject = &SolidraDllGetClassObject;
    entries.canUnloadNow = &SolidraDllCanUnloadNow;
    entries.registerServer = &SolidraDllRegisterServer;
    entries.unregisterServer = &SolidraDllUnregisterServer;
    // Handed over as well, because no library load or unload runs the start-up and end here.
    entries.attach = &SolidraModuleAttach;
    entries.detach = &SolidraModuleDetach;
    return entries;
}

std::unique_ptr<CDesktop> MakeLinkedDesktop(const std::filesystem::path& folder)
{
    auto desktop = std::make_unique<CDesktop>(UseDesktopFolder(folder));
    desktop->AddLinkedModule(L"Solidra", LinkedSolidraModule());
    return desktop;
}
