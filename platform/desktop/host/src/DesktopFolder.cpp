/*
 * Gathers the host's state below one folder: it creates "temp", names the registry file and
 * returns matching options; a failure to create "temp" is not reported.
 */
#include "desktop/DesktopFolder.h"

#include "winsys/Registry.h"

DesktopOptions UseDesktopFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder / "temp", ec);
    winsys::Registry::UseFile((folder / "registry.reg").string());
    DesktopOptions options;
    options.tempDir = AString::FromUtf8((folder / "temp").string());
    options.installationDir = AString::FromUtf8((folder / "install").string());
    return options;
}
