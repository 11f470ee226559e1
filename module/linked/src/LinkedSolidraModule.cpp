#include "solidra/LinkedSolidraModule.h"

#include "solidra/SolidraModuleEntry.h"
#include "winsys/Registry.h"

ModuleEntryPoints LinkedSolidraModule()
{
    ModuleEntryPoints entries;
    entries.getFactoryInterface = &SolidraDllGetFactoryInterface;
    entries.getClassObject = &SolidraDllGetClassObject;
    entries.canUnloadNow = &SolidraDllCanUnloadNow;
    entries.registerServer = &SolidraDllRegisterServer;
    entries.unregisterServer = &SolidraDllUnregisterServer;
    entries.attach = &SolidraModuleAttach;
    entries.detach = &SolidraModuleDetach;
    return entries;
}

std::unique_ptr<CDesktop> MakeLinkedDesktop(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder / "temp", ec);
    winsys::Registry::UseFile((folder / "registry.reg").string());
    DesktopOptions options;
    options.tempDir = AString::FromUtf8((folder / "temp").string());
    options.installationDir = AString::FromUtf8((folder / "install").string());
    auto desktop = std::make_unique<CDesktop>(options);
    desktop->AddLinkedModule(L"Solidra", LinkedSolidraModule());
    return desktop;
}
