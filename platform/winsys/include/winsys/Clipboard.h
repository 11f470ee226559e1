#pragma once
// Clipboard: the system's one clipboard, shared by every program of the
// process (the desktop and the module it loads). It holds data in named
// formats, each a string of bytes, and the name of the program part that
// put them there (its owner). Emptying it makes a new owner and drops every
// format; a writer then adds its formats one by one. Readers ask for a
// format by name and get a copy of its bytes.
//
// It lives in memory for the process (nothing is kept across sessions);
// calls from several threads are serialised. Tests start each case on an
// empty clipboard with ResetForTesting.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace winsys {

class Clipboard {
public:
    // Drops every format and makes `owner` the clipboard's owner.
    static void Empty(const std::wstring& owner);
    // Puts the bytes in the format (replacing what it held); false for an
    // empty format name.
    static bool SetData(const std::wstring& format, const std::string& bytes);
    // A copy of the format's bytes; none when the clipboard holds no such format.
    static std::optional<std::string> GetData(const std::wstring& format);
    static bool HasFormat(const std::wstring& format);
    // The formats held, in the order they were put there.
    static std::vector<std::wstring> GetFormats();
    static std::wstring GetOwner();
    // Counts every change of the content (Empty and SetData), so that a
    // reader can tell whether what it read is still what is there.
    static uint64_t GetSequenceNumber();

    // Test-only: empty, no owner, the count back to 0.
    static void ResetForTesting();
};

} // namespace winsys
