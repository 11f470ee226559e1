/*
 * Changes environment variables for a CAD import and puts the earlier values back when the object
 * is destroyed. Both prepare methods check a folder first and post a desktop message when it is
 * missing, then go through Set, which notes the previous value in m_saved. The environment belongs
 * to the whole process, so the changes reach all its code while the object lives.
 */
#include "geometrycore/CadImportEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Message.h"

namespace {
void Post(int severity, int messageID, const AString* argument)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(severity, kGeometryMessageCatalog, messageID, -1, 6);
    if (argument)
        message.AddArg(*argument);
    mm->AddMessage(message);
}

bool IsDirectory(const std::filesystem::path& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}
} // namespace

CCadImportEnvironment::~CCadImportEnvironment()
{
    // Newest first: if one variable went from A to B to C, the entries hold A, then B, and only
    // this order ends at A.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

bool CCadImportEnvironment::Set(const char* name, const std::string& value)
{
    const char* old = std::getenv(name);
    // Copied before setenv, which may invalidate the pointer from getenv; nullopt marks a variable
    // to be unset later.
    std::optional<std::string> previous = old ? std::optional<std::string>(old) : std::nullopt;
    if (setenv(name, value.c_str(), 1) != 0)
        return false;
    m_saved.emplace_back(name, std::move(previous));
    return true;
}

bool CCadImportEnvironment::PrepareCatiaImportPath(const AString& readerDirectory)
{
    const std::filesystem::path directory(readerDirectory.ToUtf8());
    bool set = false;
    if (IsDirectory(directory)) {
        const char* old = std::getenv("PATH");
        std::string value = directory.string();
        // The reader folder goes first and so wins the search. An empty old PATH adds no colon,
        // since an empty entry means the current directory.
        if (old && *old)
            value += std::string(":") + old;
        set = Set("PATH", value);
    }
    if (!set)
        Post(1, kMsgCadReaderFolderMissing, nullptr);
    return set;
}

bool CCadImportEnvironment::PrepareParasolidSchemaPath(const AString& installationDirectory)
{
    const std::filesystem::path folder = std::filesystem::path(installationDirectory.ToUtf8()) / "ParasolidSchema";
    if (installationDirectory.empty() || !IsDirectory(folder)) {
        const AString name = AString::FromUtf8(folder.string());
        Post(0, kMsgCadSchemaFolderMissing, &name);
        return false;
    }
    return Set("P_SCHEMA", folder.string());
}
