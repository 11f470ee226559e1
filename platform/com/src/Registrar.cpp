/*
 * Applies a registration script to the registry, or takes it back. Run decodes the UTF-8 text,
 * Parser turns it into a tree of Node under each root key, and RegisterNodes or UnregisterNodes
 * then walks that tree. The whole script is parsed before the registry is touched, so a syntax
 * error changes nothing there. Every failure is returned as DISP_E_EXCEPTION, with the reason in
 * m_error.
 */
#include "com/Registrar.h"

#include <cwctype>
#include <vector>

#include "winsys/Registry.h"

namespace {

// One item of a script block. The three removal flags and the children belong to keys; a named
// value uses only its name and value.
struct Node {
    bool isValue = false; // a named value ("val"), else a key
    bool noRemove = false;
    bool forceRemove = false;
    bool remove = false; // "Delete"
    std::wstring name;
    bool hasValue = false;
    winsys::RegistryValue value;
    std::vector<Node> children;
};

bool EqualsNoCase(const std::wstring& a, const wchar_t* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i])))
            return false;
    // Both texts must end together, or "val" would match "value".
    return i == a.size() && !b[i];
}

class Parser {
public:
    // The parser keeps references to both arguments, so they must outlive it.
    Parser(const std::wstring& text, const std::map<std::wstring, std::wstring>& replacements)
        : m_text(text), m_replacements(replacements)
    {
    }

    bool Parse(std::vector<std::pair<std::wstring, std::vector<Node>>>& roots)
    {
        // Each round reads one root key and its block. An empty script is valid and gives no
        // roots.
        while (Next()) {
            std::wstring root;
            if (m_kind != kWord || !RootName(m_token, root))
                return Fail("a root key (HKCR, HKCU, HKLM) was expected");
            if (!Next() || m_kind != kOpen)
                return Fail("{ was expected after the root key");
            std::vector<Node> items;
            if (!Items(items))
                return false;
            roots.emplace_back(root, std::move(items));
        }
        // Next answers false both at the end of the text and on an error; only the error text
        // tells them apart.
        return m_error.empty();
    }

    const std::string& Error() const { return m_error; }

private:
    enum Kind { kEnd, kOpen, kClose, kEquals, kWord, kQuoted };

    static bool RootName(const std::wstring& word, std::wstring& root)
    {
        if (EqualsNoCase(word, L"HKCR") || EqualsNoCase(word, L"HKEY_CLASSES_ROOT"))
            root = winsys::kHKeyClassesRoot;
        else if (EqualsNoCase(word, L"HKCU") || EqualsNoCase(word, L"HKEY_CURRENT_USER"))
            root = winsys::kHKeyCurrentUser;
        else if (EqualsNoCase(word, L"HKLM") || EqualsNoCase(word, L"HKEY_LOCAL_MACHINE"))
            root = winsys::kHKeyLocalMachine;
        else
            return false;
        return true;
    }

    // Keeps the first error only, so the callers that fail in turn on the way out cannot hide the
    // cause. It returns false so that callers can fail in one statement.
    bool Fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = "line " + std::to_string(m_line) + ": " + why;
        return false;
    }

    // Reads the next token; false at the end (or on an error).
    bool Next()
    {
        while (m_pos < m_text.size() && std::iswspace(wint_t(m_text[m_pos]))) {
            if (m_text[m_pos] == L'\n')
                ++m_line;
            ++m_pos;
        }
        m_token.clear();
        if (m_pos >= m_text.size()) {
            m_kind = kEnd;
            return false;
        }
        const wchar_t c = m_text[m_pos];
        if (c == L'=') {
            m_kind = kEquals;
            ++m_pos;
            return true;
        }
        if (c == L'\'') {
            ++m_pos;
            while (true) {
                if (m_pos >= m_text.size())
                    return Fail("a quoted text has no closing quote");
                const wchar_t q = m_text[m_pos++];
                if (q == L'\'') {
                    // Two quotes in a row stand for one: 'it''s' gives it's.
                    if (m_pos < m_text.size() && m_text[m_pos] == L'\'') {
                        m_token += L'\'';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                // Quoted text may run over several lines, and these must be counted too for the
                // line in later errors to be right.
                if (q == L'\n')
                    ++m_line;
                m_token += q;
            }
            m_kind = kQuoted;
            return Replace();
        }
        // Words end at blanks: a brace alone opens or closes a block, a
        // brace inside a word (a class id) belongs to it.
        while (m_pos < m_text.size() && !std::iswspace(wint_t(m_text[m_pos])) && m_text[m_pos] != L'=' &&
               m_text[m_pos] != L'\'')
            m_token += m_text[m_pos++];
        // Braces are recognized before the replacements go in, so a replacement whose text is a
        // lone brace stays a word and cannot open or close a block.
        if (m_token == L"{" || m_token == L"}") {
            m_kind = m_token == L"{" ? kOpen : kClose;
            return true;
        }
        m_kind = kWord;
        return Replace();
    }

    // Puts the replacements into the token.
    bool Replace()
    {
        // The result is built apart from the token, so a % inside a replacement's text is not
        // expanded again.
        std::wstring out;
        for (size_t i = 0; i < m_token.size(); ++i) {
            if (m_token[i] != L'%') {
                out += m_token[i];
                continue;
            }
            const size_t end = m_token.find(L'%', i + 1);
            if (end == std::wstring::npos)
                return Fail("a % without its closing %");
            const std::wstring name = m_token.substr(i + 1, end - i - 1);
            // A doubled %% stands for one %: in a%%b the name between the signs is empty, and the
            // token becomes a%b.
            if (name.empty()) {
                out += L'%';
            } else {
                auto it = m_replacements.find(name);
                if (it == m_replacements.end())
                    return Fail("no replacement for a %name%");
                out += it->second;
            }
            // Continues after the closing %, which the loop's own step passes.
            i = end;
        }
        m_token = out;
        return true;
    }

    // Reads what follows the equals sign: s and a text, or d and a number. The value may be quoted
    // or a plain word in both cases.
    bool ValueSpec(winsys::RegistryValue& value)
    {
        if (!Next() || m_kind != kWord)
            return Fail("s or d was expected after =");
        const bool isText = EqualsNoCase(m_token, L"s");
        if (!isText && !EqualsNoCase(m_token, L"d"))
            return Fail("s or d was expected after =");
        if (!Next() || (m_kind != kQuoted && m_kind != kWord))
            return Fail("a value was expected");
        if (isText) {
            value.type = winsys::RegistryValue::Type::kString;
            value.text = m_token;
            return true;
        }
        value.type = winsys::RegistryValue::Type::kDword;
        try {
            size_t used = 0;
            // Base 0 takes the base from the prefix: 16, 0x10 and 020 all give sixteen. Text
            // without a number, or one too large for the type, throws and ends in the same error
            // below.
            const unsigned long long n = std::stoull(m_token, &used, 0);
            // The used length catches trailing characters, as in 12abc, which stoull itself would
            // accept as 12.
            if (used != m_token.size() || n > 0xFFFFFFFFull)
                return Fail("a d value must be a 32-bit number");
            value.number = uint32_t(n);
        } catch (...) {
            return Fail("a d value must be a 32-bit number");
        }
        return true;
    }

    // Items up to the closing brace (the opening one is read).
    bool Items(std::vector<Node>& items)
    {
        while (true) {
            // An error inside the token has already been reported; only a plain end of text means
            // that the brace is lacking.
            if (!Next())
                return m_error.empty() ? Fail("} was expected") : false;
            if (m_kind == kClose)
                return true;
            Node node;
            // Only the bare word counts, so a key named val can still be written in quotes.
            if (m_kind == kWord && EqualsNoCase(m_token, L"val")) {
                node.isValue = true;
                if (!Next() || (m_kind != kWord && m_kind != kQuoted))
                    return Fail("a value name was expected after val");
                node.name = m_token;
                if (!Next() || m_kind != kEquals)
                    return Fail("= was expected after the value name");
                if (!ValueSpec(node.value))
                    return false;
                node.hasValue = true;
                items.push_back(std::move(node));
                continue;
            }
            // The flags may come in any order and number. A key with one of these names has to be
            // quoted.
            while (m_kind == kWord && (EqualsNoCase(m_token, L"NoRemove") || EqualsNoCase(m_token, L"ForceRemove") ||
                                       EqualsNoCase(m_token, L"Delete"))) {
                if (EqualsNoCase(m_token, L"NoRemove"))
                    node.noRemove = true;
                else if (EqualsNoCase(m_token, L"ForceRemove"))
                    node.forceRemove = true;
                else
                    node.remove = true;
                if (!Next())
                    return Fail("a key name was expected");
            }
            if (m_kind != kWord && m_kind != kQuoted)
                return Fail("a key name was expected");
            node.name = m_token;
            // The name becomes one step of a path joined with backslashes, so one inside it would
            // silently add levels.
            if (node.name.empty() || node.name.find(L'\\') != std::wstring::npos)
                return Fail("a key name may not be empty or hold \\");
            // What follows the name: "= value", "{ items }", both, or neither.
            const size_t save = m_pos;
            // The line goes back together with the position; otherwise line breaks skipped while
            // looking ahead would be counted twice.
            const int saveLine = m_line;
            if (Next() && m_kind == kEquals) {
                if (!ValueSpec(node.value))
                    return false;
                node.hasValue = true;
            } else {
                m_pos = save;
                m_line = saveLine;
            }
            const size_t save2 = m_pos;
            const int saveLine2 = m_line;
            if (Next() && m_kind == kOpen) {
                if (!Items(node.children))
                    return false;
            } else {
                // A token that could not be read is an error, not the start of the next item. This
                // also catches one met in the look ahead for the equals sign, since m_error keeps
                // it.
                if (!m_error.empty())
                    return false;
                m_pos = save2;
                m_line = saveLine2;
            }
            items.push_back(std::move(node));
        }
    }

    const std::wstring& m_text;
    const std::map<std::wstring, std::wstring>& m_replacements;
    size_t m_pos = 0;
    int m_line = 1;
    Kind m_kind = kEnd;
    std::wstring m_token;
    std::string m_error;
};

// Writes the items under path, parents before children. A refused write does not stop the walk:
// the remaining items are still tried and the result is false at the end.
bool RegisterNodes(const std::wstring& path, const std::vector<Node>& nodes)
{
    bool ok = true;
    for (const Node& n : nodes) {
        if (n.isValue) {
            ok &= n.value.type == winsys::RegistryValue::Type::kString
                      ? winsys::Registry::SetString(path, n.name, n.value.text)
                      : winsys::Registry::SetDword(path, n.name, n.value.number);
            continue;
        }
        const std::wstring key = path + L"\\" + n.name;
        // A Delete key is only removed; a value or children given with it are not written.
        if (n.remove) {
            winsys::Registry::DeleteKey(key);
            continue;
        }
        // Clears what the key held before, so that only the script's content is in it afterwards.
        if (n.forceRemove)
            winsys::Registry::DeleteKey(key);
        ok &= winsys::Registry::CreateKey(key);
        // A value given after a key's name goes into that key, while a val item goes into the key
        // around it.
        if (n.hasValue)
            ok &= n.value.type == winsys::RegistryValue::Type::kString
                      ? winsys::Registry::SetString(key, L"", n.value.text)
                      : winsys::Registry::SetDword(key, L"", n.value.number);
        ok &= RegisterNodes(key, n.children);
    }
    return ok;
}

// Takes back what RegisterNodes wrote, children before their parent. It reports no failures.
void UnregisterNodes(const std::wstring& path, const std::vector<Node>& nodes)
{
    for (const Node& n : nodes) {
        if (n.isValue) {
            winsys::Registry::DeleteValue(path, n.name);
            continue;
        }
        const std::wstring key = path + L"\\" + n.name;
        // Registering made nothing here, so there is nothing to take back.
        if (n.remove)
            continue;
        // The whole key goes, whatever the script lists in it, and this holds even when NoRemove
        // is given too.
        if (n.forceRemove) {
            winsys::Registry::DeleteKey(key);
            continue;
        }
        UnregisterNodes(key, n.children);
        // Checked after the children are gone: a key still holding subkeys, such as those of
        // another component, stays. Only subkeys count, not values. NoRemove keeps the key even
        // when it is empty.
        if (!n.noRemove && winsys::Registry::GetSubKeys(key).empty())
            winsys::Registry::DeleteKey(key);
    }
}

std::wstring DecodeScript(const std::string& script, bool& ok)
{
    std::wstring out;
    ok = true;
    for (size_t i = 0; i < script.size();) {
        const unsigned char c = static_cast<unsigned char>(script[i]);
        // The lead byte tells how many bytes follow; -1 marks one that cannot start a character.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // Checked before the following bytes are read, so a character cut off at the end of the
        // script is refused.
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= script.size())) {
            ok = false;
            return out;
        }
        uint32_t v = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(script[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                return out;
            }
            // Each following byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 =
            // 0xE9.
            v = (v << 6) | (n & 0x3F);
        }
        out += wchar_t(v);
        i += size_t(extra) + 1;
    }
    return out;
}

} // namespace

HRESULT CRegistrar::Register(const std::string& script)
{
    return Run(script, true);
}

HRESULT CRegistrar::Unregister(const std::string& script)
{
    return Run(script, false);
}

HRESULT CRegistrar::Run(const std::string& script, bool registering)
{
    // The error text describes the latest run only.
    m_error.clear();
    bool ok = true;
    const std::wstring text = DecodeScript(script, ok);
    if (!ok) {
        m_error = "the script is not UTF-8";
        return DISP_E_EXCEPTION;
    }
    std::vector<std::pair<std::wstring, std::vector<Node>>> roots;
    Parser parser(text, m_replacements);
    if (!parser.Parse(roots)) {
        m_error = parser.Error();
        return DISP_E_EXCEPTION;
    }
    bool applied = true;
    for (const auto& [root, items] : roots) {
        if (registering)
            applied &= RegisterNodes(root, items);
        else
            UnregisterNodes(root, items);
    }
    // Only registering can get here, since UnregisterNodes gives no result, and only after every
    // root has been tried.
    if (!applied) {
        m_error = "the registry refused a key or value";
        return DISP_E_EXCEPTION;
    }
    return S_OK;
}
