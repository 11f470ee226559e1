#include "geometrycore/DefaultUtilityFunctions.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>

#include "halvane/Files.h"

namespace fs = std::filesystem;

namespace {
// The user's data folder (the XDG base-directory rules); the process's
// private temporary folder when the user has no home.
fs::path UserDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && fs::path(data).is_absolute())
        return fs::path(data);
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share";
    return fs::path(TarvGetPrivateTempDirectory().ToUtf8());
}

// The folder above the one holding this code's library (or program).
fs::path InstallationFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&UserDataFolder), &info) && info.dli_fname && info.dli_fname[0] == '/')
        return fs::path(info.dli_fname).parent_path().parent_path();
    return fs::path("/usr/local");
}

AString Text(const fs::path& path)
{
    return AString::FromUtf8(path.lexically_normal().string());
}
} // namespace

CDefaultUtilityFunctions::CDefaultUtilityFunctions()
{
    const fs::path data = UserDataFolder() / "solidra";
    m_personal = Text(data / "PersonalLib");
    m_user = Text(data / "UserLib");
    m_system = Text(InstallationFolder() / "share" / "solidra" / "SysLib");
}

CDefaultUtilityFunctions::CDefaultUtilityFunctions(const AString& folder)
    : m_personal(folder), m_user(folder), m_system(folder)
{
}
