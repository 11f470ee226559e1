/*
 * Returns the folder the caller names, made if missing, or a fresh temporary one; the prefix
 * matters only for the latter.
 */
#include "WorkFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

fs::path MakeWorkFolder(const std::string& prefix, const fs::path& given, std::string& error)
{
    std::error_code ec;
    if (!given.empty()) {
        fs::create_directories(given, ec);
        if (ec || !fs::is_directory(given, ec)) {
            error = given.string() + ": not a folder that can be made (" + ec.message() + ")";
            return {};
        }
        return fs::absolute(given, ec);
    }
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder (" + ec.message() + ")";
        return {};
    }
    const std::string pattern = (temp / (prefix + ".XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer ending in a
    // null. With prefix "mesh" under /tmp the pattern is "/tmp/mesh.XXXXXX".
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error = pattern + ": cannot be made (" + std::strerror(errno) + ")";
        return {};
    }
    return fs::path(name.data());
}
