/*
 * Keeps one clipboard for the whole process: a list of format names with their bytes, the name of
 * the owner and a count of changes. A writer calls Empty to name the new owner and drop the old
 * formats, then SetData for each format it offers. Both raise the count, so a reader can compare
 * two numbers instead of the contents. One mutex guards the whole state, and readers get copies
 * rather than references into it.
 */
#include "winsys/Clipboard.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace winsys {

namespace {
struct ClipboardState {
    std::mutex mutex;
    std::wstring owner;
    std::vector<std::pair<std::wstring, std::string>> formats;
    uint64_t sequence = 0;

    // A linear search by exact name. The caller must hold the mutex, and the iterator is good only
    // until the list changes.
    auto Find(const std::wstring& format)
    {
        return std::find_if(formats.begin(), formats.end(), [&](const auto& f) { return f.first == format; });
    }
};

// The process's clipboard; owned here, emptied only by ResetForTesting.
ClipboardState& TheClipboard()
{
    static ClipboardState state;
    return state;
}
} // namespace

void Clipboard::Empty(const std::wstring& owner)
{
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.formats.clear();
    s.owner = owner;
    // The count rises even if there was nothing to drop, because the owner may still have changed.
    ++s.sequence;
}

bool Clipboard::SetData(const std::wstring& format, const std::string& bytes)
{
    if (format.empty())
        return false;
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A format set again keeps its place and only its bytes change. Setting A, B and A again
    // leaves the order A, B but raises the sequence by three.
    if (auto it = s.Find(format); it != s.formats.end())
        it->second = bytes;
    else
        s.formats.emplace_back(format, bytes);
    ++s.sequence;
    return true;
}

std::optional<std::string> Clipboard::GetData(const std::wstring& format)
{
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.Find(format);
    if (it == s.formats.end())
        return std::nullopt;
    return it->second;
}

bool Clipboard::HasFormat(const std::wstring& format)
{
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.Find(format) != s.formats.end();
}

std::vector<std::wstring> Clipboard::GetFormats()
{
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::wstring> names;
    for (const auto& [name, bytes] : s.formats)
        names.push_back(name);
    return names;
}

std::wstring Clipboard::GetOwner()
{
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.owner;
}

uint64_t Clipboard::GetSequenceNumber()
{
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.sequence;
}

void Clipboard::ResetForTesting()
{
    ClipboardState& s = TheClipboard();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.formats.clear();
    s.owner.clear();
    s.sequence = 0;
}

} // namespace winsys
