/*
 * Keeps a tree of named keys and values in memory and stores it as a text file. RegistryTree holds
 * a tree and converts it to and from text; Registry gives the process one shared tree behind a
 * mutex. Its calls hand a small function to Read or Change, which lock, load the file on first use
 * and, after a successful change, write the whole file again. A file that cannot be parsed is
 * renamed out of the way, and if that fails, saving is switched off until the next load.
 */
#include "winsys/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

#include "Utf8.h"

namespace winsys {

namespace {
using namespace utf8;

// SplitPath accepts no path that starts elsewhere, and Clear creates a key for each of these, so
// the roots are present in every tree.
const wchar_t* const kRoots[] = {kHKeyClassesRoot, kHKeyCurrentUser, kHKeyLocalMachine};
// The first line with content must equal this text exactly. With another text here, files already
// saved would be treated as damaged.
const char* const kHeader = "SOLIDRA REGISTRY 1";

// Makes the form under which names are looked up. Only ASCII letters are folded: "Software" and
// "SOFTWARE" meet in "software", while accented letters in different case stay different names.
std::wstring Fold(const std::wstring& name)
{
    std::wstring folded = name;
    for (wchar_t& c : folded)
        if (c < 0x80)
            c = wchar_t(std::towlower(wint_t(c)));
    return folded;
}

// A backslash is refused only in key names, where it separates the pieces of a path. An empty name
// passes: SplitPath refuses empty key names itself, and a value may have one.
bool IsAllowedName(const std::wstring& name, bool key)
{
    for (wchar_t c : name)
        if (c < 0x20 || c == 0x7F || (key && c == L'\\'))
            return false;
    return true;
}

// A quoted text with escapes.
std::string Quote(const std::wstring& text)
{
    std::string out = "\"";
    for (wchar_t wc : text) {
        const uint32_t c = uint32_t(wc);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Characters that could not stand in the file as plain UTF-8 text are written as their
            // number in hex, so character 1 gets {1} after the escape letter.
            if (c < 0x20 || c == 0x7F || !IsScalar(c)) {
                std::ostringstream hex;
                hex << "\\u{" << std::hex << c << "}";
                out += hex.str();
            } else {
                AppendUtf8(out, c);
            }
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text starting at `i` (on the opening quote); `i` ends after
// the closing quote.
bool Unquote(const std::string& line, size_t& i, std::wstring& out, std::string& why)
{
    if (i >= line.size() || line[i] != '"') {
        why = "a quoted text was expected";
        return false;
    }
    ++i;
    // From here on a failure can leave part of the text in `out` and `i` in mid-line, so callers
    // may use them only after true.
    out.clear();
    while (i < line.size()) {
        const char ch = line[i];
        if (ch == '"') {
            ++i;
            return true;
        }
        if (ch == '\\') {
            // A backslash at the very end of the line leaves the loop and is reported as a missing
            // closing quote.
            if (++i >= line.size())
                break;
            const char e = line[i++];
            switch (e) {
            case '\\': out += L'\\'; break;
            case '"': out += L'"'; break;
            case 'n': out += L'\n'; break;
            case 'r': out += L'\r'; break;
            case 't': out += L'\t'; break;
            case 'u': {
                if (i >= line.size() || line[i] != '{') {
                    why = "a \\u escape needs {hex}";
                    return false;
                }
                const size_t close = line.find('}', i);
                // Between the braces there must be one to eight digits, which is what 32 bits can
                // hold. For {41}, `close` is i + 3, which makes two digits; the loop below gives
                // 4, then 4 * 16 + 1 = 65, the letter A.
                if (close == std::string::npos || close == i + 1 || close - i - 1 > 8) {
                    why = "a \\u escape needs {hex}";
                    return false;
                }
                uint32_t c = 0;
                for (size_t k = i + 1; k < close; ++k) {
                    const char h = line[k];
                    int v = -1;
                    if (h >= '0' && h <= '9')
                        v = h - '0';
                    else if (h >= 'a' && h <= 'f')
                        v = h - 'a' + 10;
                    else if (h >= 'A' && h <= 'F')
                        v = h - 'A' + 10;
                    if (v < 0) {
                        why = "a \\u escape needs {hex}";
                        return false;
                    }
                    c = (c << 4) | uint32_t(v);
                }
                // The number is taken without an IsScalar test, because Quote uses this escape for
                // the characters that fail it.
                out += wchar_t(c);
                i = close + 1;
                break;
            }
            default:
                why = "unknown escape";
                return false;
            }
            continue;
        }
        uint32_t c = 0;
        // The decoder has to move `i` past the character, as nothing else on this way round the
        // loop does.
        if (!DecodeUtf8(line, i, c)) {
            why = "the text is not UTF-8";
            return false;
        }
        // Quote writes these characters as escapes, so a raw one means that the text did not come
        // from it.
        if (c < 0x20) {
            why = "a control character in a text";
            return false;
        }
        out += wchar_t(c);
    }
    why = "the text has no closing quote";
    return false;
}

} // namespace

// Both maps are indexed by the folded name, while the spelling to show is kept in `name` and in
// the first half of each value's pair. Walking a map therefore goes in the order of folded names,
// which also fixes the order of the lists and of the saved text.
struct RegistryTree::Key {
    std::wstring name;
    std::map<std::wstring, std::unique_ptr<Key>> children;
    std::map<std::wstring, std::pair<std::wstring, RegistryValue>> values;

    // Children are owned through unique_ptr, so a copy has to build the whole subtree anew.
    std::unique_ptr<Key> Copy() const
    {
        auto k = std::make_unique<Key>();
        k->name = name;
        k->values = values;
        for (const auto& [folded, child] : children)
            k->children[folded] = child->Copy();
        return k;
    }
};

RegistryTree::RegistryTree()
{
    Clear();
}

RegistryTree::RegistryTree(const RegistryTree& other) : m_root(other.m_root->Copy()) {}

RegistryTree& RegistryTree::operator=(const RegistryTree& other)
{
    if (this != &other)
        m_root = other.m_root->Copy();
    return *this;
}

RegistryTree::~RegistryTree() = default;

void RegistryTree::Clear()
{
    // The top key has no name and no place in a path; it only holds the roots.
    m_root = std::make_unique<Key>();
    for (const wchar_t* root : kRoots) {
        auto key = std::make_unique<Key>();
        key->name = root;
        m_root->children[Fold(root)] = std::move(key);
    }
}

// On true, `pieces` has at least one entry and the first is a known root in any ASCII case. On
// false it may be partly filled.
bool RegistryTree::SplitPath(const std::wstring& path, std::vector<std::wstring>& pieces)
{
    pieces.clear();
    size_t start = 0;
    while (true) {
        const size_t end = path.find(L'\\', start);
        std::wstring piece = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // An empty piece comes from an empty path or from a leading, doubled or trailing
        // backslash; all of these are refused.
        if (piece.empty() || !IsAllowedName(piece, true))
            return false;
        pieces.push_back(std::move(piece));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    const std::wstring root = Fold(pieces.front());
    for (const wchar_t* known : kRoots)
        if (root == Fold(known))
            return true;
    return false;
}

// The tree is const here but the key it returns is not, and DeleteValue relies on that. The
// pointer is good until the key is deleted or the tree is cleared or assigned.
RegistryTree::Key* RegistryTree::FindKey(const std::wstring& path) const
{
    std::vector<std::wstring> pieces;
    if (!SplitPath(path, pieces))
        return nullptr;
    Key* key = m_root.get();
    for (const std::wstring& piece : pieces) {
        auto it = key->children.find(Fold(piece));
        if (it == key->children.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

// Creates each missing key on the way down. The path is checked as a whole first, so a bad one
// leaves the tree untouched.
RegistryTree::Key* RegistryTree::MakeKey(const std::wstring& path)
{
    std::vector<std::wstring> pieces;
    if (!SplitPath(path, pieces))
        return nullptr;
    Key* key = m_root.get();
    for (const std::wstring& piece : pieces) {
        auto& slot = key->children[Fold(piece)];
        if (!slot) {
            slot = std::make_unique<Key>();
            // Only a new key takes the caller's spelling; an existing one keeps the spelling it
            // was created with.
            slot->name = piece;
        }
        key = slot.get();
    }
    return key;
}

bool RegistryTree::CreateKey(const std::wstring& path)
{
    return MakeKey(path) != nullptr;
}

bool RegistryTree::KeyExists(const std::wstring& path) const
{
    return FindKey(path) != nullptr;
}

bool RegistryTree::DeleteKey(const std::wstring& path)
{
    std::vector<std::wstring> pieces;
    // A path of one piece names a root, and roots cannot be deleted.
    if (!SplitPath(path, pieces) || pieces.size() < 2)
        return false;
    Key* parent = m_root.get();
    // Stops one piece early, at the parent, because the key has to be erased from its parent's
    // map; its whole subtree goes with it.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        auto it = parent->children.find(Fold(pieces[i]));
        if (it == parent->children.end())
            return false;
        parent = it->second.get();
    }
    return parent->children.erase(Fold(pieces.back())) > 0;
}

bool RegistryTree::SetValue(const std::wstring& path, const std::wstring& name, const RegistryValue& value)
{
    // The name is checked before MakeKey, so a refused name does not leave a new key behind.
    if (!IsAllowedName(name, false))
        return false;
    Key* key = MakeKey(path);
    if (!key)
        return false;
    // A value set again takes the new spelling of its name as well as the new content and type.
    key->values[Fold(name)] = {name, value};
    return true;
}

std::optional<RegistryValue> RegistryTree::GetValue(const std::wstring& path, const std::wstring& name) const
{
    const Key* key = FindKey(path);
    if (!key)
        return std::nullopt;
    auto it = key->values.find(Fold(name));
    if (it == key->values.end())
        return std::nullopt;
    return it->second.second;
}

bool RegistryTree::DeleteValue(const std::wstring& path, const std::wstring& name)
{
    Key* key = FindKey(path);
    return key && key->values.erase(Fold(name)) > 0;
}

// A missing key and a key without children both give an empty list; KeyExists tells them apart.
std::vector<std::wstring> RegistryTree::GetSubKeys(const std::wstring& path) const
{
    std::vector<std::wstring> names;
    if (const Key* key = FindKey(path))
        for (const auto& [folded, child] : key->children)
            names.push_back(child->name);
    return names;
}

std::vector<std::wstring> RegistryTree::GetValueNames(const std::wstring& path) const
{
    std::vector<std::wstring> names;
    if (const Key* key = FindKey(path))
        for (const auto& [folded, entry] : key->values)
            names.push_back(entry.first);
    return names;
}

// The roots are always there, so they do not count; a single key or value below one of them does.
bool RegistryTree::IsEmpty() const
{
    for (const auto& [folded, root] : m_root->children)
        if (!root->children.empty() || !root->values.empty())
            return false;
    return true;
}

namespace {
using namespace utf8;
void WriteKey(const RegistryTree::Key& key, const std::wstring& path, std::string& out, bool isRoot)
{
    // A key that has children but no values gets no line of its own, since the path of a child
    // implies it and CreateKey makes it again. With A holding only B, and B empty, just the line
    // ending in A\B is written.
    if (!isRoot && (!key.values.empty() || key.children.empty())) {
        out += "[" + ToUtf8(path) + "]\n";
        for (const auto& [folded, entry] : key.values) {
            // The unnamed value is written as a bare @. A value really named @ is written in
            // quotes, so the two cannot be confused.
            out += entry.first.empty() ? std::string("@") : Quote(entry.first);
            out += '=';
            const RegistryValue& v = entry.second;
            if (v.type == RegistryValue::Type::kDword) {
                // "dword:" and eight digits take 14 characters and the end mark one more, so 16
                // are enough; 255 becomes dword:000000ff.
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "dword:%08x", unsigned(v.number));
                out += buffer;
            } else {
                out += Quote(v.text);
            }
            out += '\n';
        }
    }
    for (const auto& [folded, child] : key.children)
        WriteKey(*child, path + L"\\" + child->name, out, false);
}
} // namespace

std::string RegistryTree::ToText() const
{
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [folded, root] : m_root->children)
        for (const auto& [f, child] : root->children)
            WriteKey(*child, root->name + L"\\" + child->name, out, false);
    return out;
}

bool RegistryTree::FromText(const std::string& text, std::string* error)
{
    // Everything is read into a separate tree that replaces this one only at the end, so a failure
    // leaves the present content as it was.
    RegistryTree tree;
    std::wstring current;
    bool inKey = false;
    bool headerSeen = false;
    size_t lineNumber = 0;
    std::istringstream in(text);
    std::string line;
    // Returns false so that each check can report and leave in one statement. Callers that need no
    // message may pass a null `error`.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // Lines that end in CR LF are accepted as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (!headerSeen) {
            if (line != kHeader)
                return fail("not a registry file (the first line must be \"" + std::string(kHeader) + "\")");
            headerSeen = true;
            continue;
        }
        if (line.front() == '[') {
            // The length test refuses "[]", which holds no path.
            if (line.back() != ']' || line.size() < 3)
                return fail("a key line must end with ]");
            bool ok = true;
            // Takes everything between the first and the last character, so a key name may itself
            // contain a closing bracket.
            current = FromUtf8(line.substr(1, line.size() - 2), ok);
            if (!ok)
                return fail("the key is not UTF-8");
            if (!tree.CreateKey(current))
                return fail("not a key path");
            inKey = true;
            continue;
        }
        if (!inKey)
            return fail("a value before the first key");
        size_t i = 0;
        std::wstring name;
        std::string why;
        if (line[0] == '@') {
            // The name stays empty and `i` stands on the character after the @, where the equals
            // sign is expected.
            i = 1;
        } else if (!Unquote(line, i, name, why)) {
            return fail(why);
        }
        // Unquote lets escaped control characters through, so the decoded name is checked again.
        if (!IsAllowedName(name, false))
            return fail("a value name with a control character");
        if (i >= line.size() || line[i] != '=')
            return fail("= expected after the value name");
        ++i;
        RegistryValue value;
        // The check for the equals sign means that `i` is at most the length of the line here,
        // which compare needs so as not to throw.
        if (line.compare(i, 6, "dword:") == 0) {
            const std::string digits = line.substr(i + 6);
            // The digits are checked first because stoul would also take spaces, a sign or a 0x
            // prefix and would throw on text without digits. At most eight digits keep the number
            // within 32 bits.
            if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return fail("dword: takes one to eight hex digits");
            value.type = RegistryValue::Type::kDword;
            value.number = uint32_t(std::stoul(digits, nullptr, 16));
        } else {
            if (!Unquote(line, i, value.text, why))
                return fail(why);
            if (i != line.size())
                return fail("text after the value");
        }
        // The path and the name have both been checked by now, so the result is not needed. If a
        // name occurs twice under a key, the later line wins.
        tree.SetValue(current, name, value);
    }
    // A text of no length counts as an empty registry, but one with nothing except blank lines is
    // refused.
    if (!headerSeen && !text.empty())
        return fail("not a registry file");
    *this = tree;
    return true;
}

// ---- the process's registry ----

namespace {
using namespace utf8;

// The fields are used only with the mutex held. It cannot be locked twice by one thread, so
// Loaded, LoadLocked and SaveLocked expect the caller to hold it and do not lock it themselves. An
// empty `file` means that the registry lives in memory only.
struct ProcessRegistry {
    std::mutex mutex;
    bool loaded = false;
    std::string file;
    RegistryTree tree;
    std::string loadError;
    std::string saveError;
    bool saveDisabled = false;
};

ProcessRegistry& State()
{
    static ProcessRegistry state;
    return state;
}

// Takes the first source that is set: the file variable, an absolute XDG_CONFIG_HOME, then HOME.
// With only HOME=/home/u set, the result is /home/u/.config/solidra/registry.reg; with none, it is
// empty and nothing is loaded or saved.
std::string DefaultFile()
{
    if (const char* f = std::getenv("SOLIDRA_REGISTRY_FILE"); f && *f)
        return f;
    std::filesystem::path folder;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        folder = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        folder = std::filesystem::path(h) / ".config";
    else
        return std::string();
    return (folder / "solidra" / "registry.reg").string();
}

void LoadLocked(ProcessRegistry& s)
{
    // Set before anything can fail, so a missing or damaged file is not tried again at every call.
    s.loaded = true;
    s.tree.Clear();
    s.loadError.clear();
    s.saveError.clear();
    s.saveDisabled = false;
    if (s.file.empty())
        return;
    std::ifstream in(s.file, std::ios::binary);
    if (!in)
        return; // no file yet: an empty registry
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    // A failed FromText leaves the tree as Clear made it, so work goes on with an empty registry.
    if (s.tree.FromText(text.str(), &why))
        return;
    s.loadError = s.file + ": " + why;
    std::error_code ec;
    // Moved away so that the next save cannot overwrite content somebody may still want to
    // recover.
    std::filesystem::rename(s.file, s.file + ".damaged", ec);
    if (ec) {
        // Writing now would overwrite what could not be read.
        s.saveDisabled = true;
        s.saveError = "the damaged file " + s.file + " could not be set aside: " + ec.message();
    }
}

// The default path is worked out only if nothing was loaded before; after UseFile the environment
// is not asked.
ProcessRegistry& Loaded()
{
    ProcessRegistry& s = State();
    if (!s.loaded) {
        s.file = DefaultFile();
        LoadLocked(s);
    }
    return s;
}

void SaveLocked(ProcessRegistry& s)
{
    if (s.file.empty() || s.saveDisabled)
        return;
    std::error_code ec;
    const std::filesystem::path target(s.file);
    // A failure to create the folder is not reported here; it shows when the temporary file cannot
    // be written.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary file lies in the target's folder, so the rename stays within one file system
    // and readers see either the old file or the new one. The process id keeps two processes from
    // writing to the same temporary file.
    const std::string temporary = s.file + ".new." + std::to_string(::getpid());
    {
        // The stream lives in a block of its own so that the file is closed before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << s.tree.ToText();
        // Without the flush, a late write error such as a full disk would surface only in the
        // destructor, where nobody sees it, and an incomplete file would replace the good one.
        out.flush();
        if (!out) {
            s.saveError = "cannot write " + temporary;
            std::filesystem::remove(temporary, ec);
            return;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        // The message is built before the removal, which reuses `ec` and would overwrite the
        // reason.
        s.saveError = "cannot replace " + s.file + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return;
    }
    s.saveError.clear();
}

// Runs `change` on the tree under the lock and saves if it returns true. The result speaks of the
// tree in memory only; whether the file was written is told by GetSaveError. `change` must not
// call Registry, which would lock the same mutex again.
template <class F>
auto Change(F&& change)
{
    ProcessRegistry& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Called for its effect: without it a change made before the first read would go into an
    // unloaded tree and then be saved over the file.
    Loaded();
    const bool changed = change(s.tree);
    if (changed)
        SaveLocked(s);
    return changed;
}

// Returns by value, so what leaves the lock is a copy. Even a read can load the file and set a
// damaged one aside.
template <class F>
auto Read(F&& read)
{
    ProcessRegistry& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return read(Loaded().tree);
}

} // namespace

bool Registry::CreateKey(const std::wstring& path)
{
    // A key that exists makes the change return false, which avoids a needless save, and the
    // second test turns that into true. KeyExists takes the lock itself, so it has to stay outside
    // the function passed to Change. A bad path fails both.
    return Change([&](RegistryTree& t) { return !t.KeyExists(path) ? t.CreateKey(path) : false; }) || KeyExists(path);
}

bool Registry::KeyExists(const std::wstring& path)
{
    return Read([&](const RegistryTree& t) { return t.KeyExists(path); });
}

bool Registry::DeleteKey(const std::wstring& path)
{
    return Change([&](RegistryTree& t) { return t.DeleteKey(path); });
}

bool Registry::SetString(const std::wstring& path, const std::wstring& name, const std::wstring& text)
{
    RegistryValue v;
    v.text = text;
    // SetValue does not compare with the old value, so setting the same text again still rewrites
    // the file.
    return Change([&](RegistryTree& t) { return t.SetValue(path, name, v); });
}

bool Registry::SetDword(const std::wstring& path, const std::wstring& name, uint32_t number)
{
    RegistryValue v;
    v.type = RegistryValue::Type::kDword;
    v.number = number;
    return Change([&](RegistryTree& t) { return t.SetValue(path, name, v); });
}

std::optional<std::wstring> Registry::GetString(const std::wstring& path, const std::wstring& name)
{
    auto v = Read([&](const RegistryTree& t) { return t.GetValue(path, name); });
    // Types are not converted: a number read as a string gives nothing, just like a missing value.
    if (!v || v->type != RegistryValue::Type::kString)
        return std::nullopt;
    return v->text;
}

std::optional<uint32_t> Registry::GetDword(const std::wstring& path, const std::wstring& name)
{
    auto v = Read([&](const RegistryTree& t) { return t.GetValue(path, name); });
    if (!v || v->type != RegistryValue::Type::kDword)
        return std::nullopt;
    return v->number;
}

bool Registry::DeleteValue(const std::wstring& path, const std::wstring& name)
{
    return Change([&](RegistryTree& t) { return t.DeleteValue(path, name); });
}

std::vector<std::wstring> Registry::GetSubKeys(const std::wstring& path)
{
    return Read([&](const RegistryTree& t) { return t.GetSubKeys(path); });
}

std::vector<std::wstring> Registry::GetValueNames(const std::wstring& path)
{
    return Read([&](const RegistryTree& t) { return t.GetValueNames(path); });
}

RegistryTree Registry::Snapshot()
{
    // Copies the whole tree under the lock; later changes to the registry do not show in the copy,
    // nor the other way round.
    return Read([&](const RegistryTree& t) { return t; });
}

std::string Registry::GetFilePath()
{
    ProcessRegistry& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Goes through Loaded because the path is unknown until then, so merely asking for it can load
    // the file.
    return Loaded().file;
}

void Registry::UseFile(const std::string& path)
{
    ProcessRegistry& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The present tree is dropped, not carried over to the new file. An empty path gives an empty
    // registry that is never saved.
    s.file = path;
    LoadLocked(s);
}

void Registry::Reload()
{
    ProcessRegistry& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A file chosen earlier is kept; the default is worked out only if nothing has been loaded
    // yet.
    if (!s.loaded)
        s.file = DefaultFile();
    LoadLocked(s);
}

std::string Registry::GetLoadError()
{
    ProcessRegistry& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return Loaded().loadError;
}

std::string Registry::GetSaveError()
{
    ProcessRegistry& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // This can be set without any save having been tried, when loading could not move a damaged
    // file away. The next successful save or the next load clears it.
    return Loaded().saveError;
}

} // namespace winsys
