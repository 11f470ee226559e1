#pragma once
// Registry: the system's store of settings, a tree of keys holding named
// values (texts and 32-bit numbers), kept in one file under the user's
// configuration folder and shared by every program of the process (the
// desktop, the module it loads, COM registration).
//
// Paths name a root ("HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
// "HKEY_LOCAL_MACHINE") followed by sub-keys, separated by "\". Key and
// value names compare without regard to letter case and keep the spelling
// they were created with; the value named "" is a key's default value. Names
// may hold any character but "\" (keys) and control characters.
//
// The file: $SOLIDRA_REGISTRY_FILE when set, else registry.reg in the
// folder "solidra" of $XDG_CONFIG_HOME (when absolute) or of ~/.config.
// It is read at the first use and written again after every change (a new
// file moved over the old one). A file that does not read is set aside as
// "<file>.damaged", the registry starts empty and GetLoadError says why;
// nothing of it is lost. Its text form is RegistryTree::ToText.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace winsys {

inline constexpr const wchar_t* kHKeyClassesRoot = L"HKEY_CLASSES_ROOT";
inline constexpr const wchar_t* kHKeyCurrentUser = L"HKEY_CURRENT_USER";
inline constexpr const wchar_t* kHKeyLocalMachine = L"HKEY_LOCAL_MACHINE";

struct RegistryValue {
    enum class Type { kString, kDword };
    Type type = Type::kString;
    std::wstring text;
    uint32_t number = 0;
    bool operator==(const RegistryValue&) const = default;
};

// A key tree and its text form, without a file (the registry's content; the
// file reader's fuzz target uses it alone).
class RegistryTree {
public:
    RegistryTree();
    RegistryTree(const RegistryTree& other);
    RegistryTree& operator=(const RegistryTree& other);
    ~RegistryTree();

    bool CreateKey(const std::wstring& path);
    bool KeyExists(const std::wstring& path) const;
    // Deletes the key and its sub-keys; false for a root or a missing key.
    bool DeleteKey(const std::wstring& path);
    // Creates the key when needed; false for a path or name that is not allowed.
    bool SetValue(const std::wstring& path, const std::wstring& name, const RegistryValue& value);
    std::optional<RegistryValue> GetValue(const std::wstring& path, const std::wstring& name) const;
    bool DeleteValue(const std::wstring& path, const std::wstring& name);
    // Names of the sub-keys and of the values, in their stored spelling and in
    // order of names without regard to case.
    std::vector<std::wstring> GetSubKeys(const std::wstring& path) const;
    std::vector<std::wstring> GetValueNames(const std::wstring& path) const;
    bool IsEmpty() const;
    void Clear();

    // The text form: a first line "SOLIDRA REGISTRY 1", then for each key
    // holding values or no sub-keys a line "[path]" followed by its values,
    // one a line: "name"="text" or "name"=dword:0000001f (@ for the default
    // value). Texts are UTF-8 with \\ \" \n \r \t escapes. Reading refuses
    // (false, with the line in `error`) anything else; the tree is left as
    // it was then.
    std::string ToText() const;
    bool FromText(const std::string& text, std::string* error);

    // Splits a path at "\"; false for an empty piece, an unknown root or a
    // name with a control character.
    static bool SplitPath(const std::wstring& path, std::vector<std::wstring>& pieces);

    struct Key;

private:
    Key* FindKey(const std::wstring& path) const;
    Key* MakeKey(const std::wstring& path);
    std::unique_ptr<Key> m_root;
};

// The process's registry.
class Registry {
public:
    static bool CreateKey(const std::wstring& path);
    static bool KeyExists(const std::wstring& path);
    static bool DeleteKey(const std::wstring& path);
    static bool SetString(const std::wstring& path, const std::wstring& name, const std::wstring& text);
    static bool SetDword(const std::wstring& path, const std::wstring& name, uint32_t number);
    // Texts and numbers; none when the value is absent or of the other type.
    static std::optional<std::wstring> GetString(const std::wstring& path, const std::wstring& name);
    static std::optional<uint32_t> GetDword(const std::wstring& path, const std::wstring& name);
    static bool DeleteValue(const std::wstring& path, const std::wstring& name);
    static std::vector<std::wstring> GetSubKeys(const std::wstring& path);
    static std::vector<std::wstring> GetValueNames(const std::wstring& path);
    // A copy of the whole tree.
    static RegistryTree Snapshot();

    // The file the registry is kept in (empty: none, kept in memory only).
    static std::string GetFilePath();
    // Keeps the registry in this file from now on (empty: in memory only) and
    // reads it: what the registry held before is forgotten. The desktop and
    // tests use it to start on a file of their own.
    static void UseFile(const std::string& path);
    // Forgets the registry held in memory and reads its file again, as a
    // new session of the desktop would find it.
    static void Reload();
    // Why the file did not read (empty when it did or there was none) and
    // why the last write failed (empty when it did not).
    static std::string GetLoadError();
    static std::string GetSaveError();
};

} // namespace winsys
