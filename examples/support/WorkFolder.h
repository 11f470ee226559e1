#pragma once
// The folder an example program writes its files into.
//
// Without a folder given, a new private one is made under the system's
// temporary folder (TMPDIR, else /tmp) with a unique name ("<prefix>.XXXXXX",
// mode 0700, as mkdtemp makes it), so that no other user can have made it or
// put files in it first. A folder given is made when missing and used as it
// is. The folder stays when the program ends: its files are the program's
// output.
#include <filesystem>
#include <string>

// The folder, or an empty path with the reason in `error`.
std::filesystem::path MakeWorkFolder(const std::string& prefix, const std::filesystem::path& given,
                                     std::string& error);
