#include "desktop/DesignReadCheck.h"

#include <map>
#include <set>

#include "halvane/Block.h"

namespace {
// What names a sub-block among its like-named siblings: its "Name" text
// (its own or that of its "Attributes", as a part keeps it) or its "ID"
// number, when it has one.
AString IdentityOf(const io::CBlock& block)
{
    for (const io::CBlock_item& item : block) {
        if (item.Name() == L"Name")
            if (const AString* text = item.GetIfString())
                return L"\"" + *text + L"\"";
        if (item.Name() == L"Attributes")
            if (const io::CBlock* attributes = item.GetIfBlock())
                for (const io::CBlock_item& attribute : *attributes)
                    if (attribute.Name() == L"Name" && attribute.GetIfString())
                        return L"\"" + *attribute.GetIfString() + L"\"";
    }
    for (const io::CBlock_item& item : block)
        if (item.Name() == L"ID") {
            if (const int* id = item.GetIfInt())
                return AString::Format(L"%d", *id);
            if (const int64_t* id = item.GetIfLong())
                return AString::Format(L"%lld", static_cast<long long>(*id));
        }
    return AString();
}

// The key of each item: its name and identity, and which of the items of
// that key it is.
std::vector<std::pair<AString, int>> KeysOf(const io::CBlock& block)
{
    std::vector<std::pair<AString, int>> keys;
    std::map<AString, int> seen;
    for (const io::CBlock_item& item : block) {
        AString key = item.Name();
        if (const io::CBlock* sub = item.GetIfBlock())
            if (const AString identity = IdentityOf(*sub); !identity.empty())
                key += L" " + identity;
        keys.emplace_back(key, seen[key]++);
    }
    return keys;
}

class LossFinder {
public:
    explicit LossFinder(const std::string& text) : m_text(text) {}

    void Compare(const io::CBlock& stored, const io::CBlock& rewritten, const AString& owner, size_t from)
    {
        const auto storedKeys = KeysOf(stored);
        const auto rewrittenKeys = KeysOf(rewritten);
        std::map<std::pair<AString, int>, size_t> index;
        for (size_t i = 0; i < rewrittenKeys.size(); ++i)
            index.emplace(rewrittenKeys[i], i);
        size_t i = 0;
        for (const io::CBlock_item& item : stored) {
            const std::pair<AString, int>& key = storedKeys[i++];
            const io::CBlock* sub = item.GetIfBlock();
            const AString identity = sub ? IdentityOf(*sub) : AString();
            // The object a loss is told of: the innermost named block, or the
            // path of blocks below it.
            const AString object = !identity.empty() ? AString(item.Name() + L" " + identity)
                                   : !sub            ? owner
                                   : owner.empty()   ? item.Name()
                                                     : AString(owner + L" > " + item.Name());
            const size_t at = Find(identity.empty() ? item.Name() : identity, from);
            auto found = index.find(key);
            if (found == index.end()) {
                Tell(identity.empty() ? owner : object, at,
                     identity.empty() ? AString(L"its " + item.Name() + L" was dropped") : AString(L"it was dropped"));
                continue;
            }
            const io::CBlock_item& other = *(rewritten.begin() + std::ptrdiff_t(found->second));
            if (sub && other.GetIfBlock())
                Compare(*sub, *other.GetIfBlock(), object, at);
            else if (!(item == other))
                Tell(object, at, L"its " + item.Name() + L" was read otherwise");
        }
        // What the file lacks and the reader took as a default.
        std::set<std::pair<AString, int>> known(storedKeys.begin(), storedKeys.end());
        for (size_t j = 0; j < rewrittenKeys.size(); ++j)
            if (!known.count(rewrittenKeys[j]))
                Tell(owner, from, L"its " + (rewritten.begin() + std::ptrdiff_t(j))->Name() +
                                      L" was missing and is taken as its default");
    }

    std::vector<AString> Take() { return std::move(m_losses); }

private:
    // Where in the file, at or after `from`, a name stands (`from` when nowhere).
    size_t Find(const AString& name, size_t from) const
    {
        const std::string raw = name.ToUtf8();
        const size_t at = m_text.find(raw, from);
        return at == std::string::npos ? from : at;
    }
    void Tell(const AString& object, size_t at, const AString& what)
    {
        const AString name = object.empty() ? AString(L"Design") : object;
        AString line;
        if (!m_text.empty()) {
            size_t count = 1;
            for (size_t i = 0; i < at && i < m_text.size(); ++i)
                count += m_text[i] == '\n';
            line = AString::Format(L" (line %zu)", count);
        }
        // One text per object and kind of loss.
        const AString text = name + line + L": " + what;
        for (const AString& told : m_losses)
            if (told == text)
                return;
        m_losses.push_back(text);
    }

    const std::string& m_text;
    std::vector<AString> m_losses;
};
} // namespace

std::vector<AString> DescribeReadLosses(const io::CBlock& stored, const io::CBlock& rewritten,
                                        const std::string& fileText)
{
    LossFinder finder(fileText);
    finder.Compare(stored, rewritten, AString(), 0);
    return finder.Take();
}
