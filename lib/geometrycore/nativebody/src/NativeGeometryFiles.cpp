/*
 * Builds paths in the NativeGeometryFiles subfolder of a given external files folder and empties
 * that subfolder, keeping the folder itself.
 */
#include "geometrycore/NativeGeometryFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

AString NativeGeometryFiles::GetFolder(const AString& externalFilesFolder)
{
    return AString::FromUtf8((fs::path(externalFilesFolder.ToUtf8()) / "NativeGeometryFiles").string());
}

bool NativeGeometryFiles::EmptyFolder(const AString& externalFilesFolder)
{
    const fs::path folder(GetFolder(externalFilesFolder).ToUtf8());
    std::error_code ec;
    // A folder that doesn't exist counts as emptied, while a plain file of that name gives false.
    if (!fs::is_directory(folder, ec))
        return !fs::exists(folder, ec);
    bool ok = true;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which ends the loop, so one entry that can't be removed doesn't stop
        // the rest.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        ok = ok && !removeError;
    }
    return ok && !ec;
}

bool NativeGeometryFiles::GetBodyFilePath(const AString& externalFilesFolder, const AString& bodyFileName,
                                          AString& path)
{
    path.clear();
    if (bodyFileName.empty() || bodyFileName == L"." || bodyFileName == L"..")
        return false;
    // Refusing separators and colons keeps the name a single component: "a/b" fails and path stays
    // empty.
    if (bodyFileName.find_first_of(L"/\\:") != AString::npos || bodyFileName.find(L'\0') != AString::npos)
        return false;
    path = AString::FromUtf8((fs::path(GetFolder(externalFilesFolder).ToUtf8()) / bodyFileName.ToUtf8()).string());
    return true;
}
