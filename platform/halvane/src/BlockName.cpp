#include "halvane/BlockName.h"

#include <mutex>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace io {

namespace {

// Names kept once for the process: the keys blocks repeat. Numbered names
// (variables, parts) are left to their blocks, so that the table holds
// keys; it stops growing at its limit, whatever it holds by then.
constexpr size_t kMostSharedNames = 16384;
constexpr size_t kLongestSharedName = 48;

struct SharedNameHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view name) const noexcept { return std::hash<std::wstring_view>()(name); }
};
struct SharedNameEqual {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const noexcept { return a == b; }
};

class CSharedBlockNames {
public:
    // The shared text of `name`, or null when it is not to be shared.
    const AString* Find(std::wstring_view name)
    {
        if (name.size() > kLongestSharedName)
            return nullptr;
        for (const wchar_t c : name)
            if (c >= L'0' && c <= L'9')
                return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = m_names.find(name); it != m_names.end())
            return &*it;
        if (m_names.size() >= kMostSharedNames)
            return nullptr;
        return &*m_names.emplace(name).first;
    }
    const AString* Empty() const { return &m_empty; }

private:
    std::mutex m_mutex;
    std::unordered_set<AString, SharedNameHash, SharedNameEqual> m_names; // nodes: addresses stay
    const AString m_empty{};
};

// Never destroyed: block names in static objects may outlive any order of
// destruction.
CSharedBlockNames& SharedBlockNames()
{
    static CSharedBlockNames* names = new CSharedBlockNames;
    return *names;
}

} // namespace

CBlockName::CBlockName() noexcept : m_text(reinterpret_cast<uintptr_t>(SharedBlockNames().Empty())) {}

CBlockName::CBlockName(const AString& name)
{
    const AString* shared = name.empty() ? SharedBlockNames().Empty() : SharedBlockNames().Find(name);
    m_text = shared ? reinterpret_cast<uintptr_t>(shared) : reinterpret_cast<uintptr_t>(new AString(name)) | kOwn;
}

CBlockName::CBlockName(AString&& name)
{
    const AString* shared = name.empty() ? SharedBlockNames().Empty() : SharedBlockNames().Find(name);
    m_text = shared ? reinterpret_cast<uintptr_t>(shared)
                    : reinterpret_cast<uintptr_t>(new AString(std::move(name))) | kOwn;
}

CBlockName::CBlockName(const CBlockName& other)
    : m_text(other.IsShared() ? other.m_text : reinterpret_cast<uintptr_t>(new AString(other.Get())) | kOwn)
{
}

CBlockName::CBlockName(CBlockName&& other) noexcept : m_text(other.m_text)
{
    other.m_text = reinterpret_cast<uintptr_t>(SharedBlockNames().Empty());
}

CBlockName& CBlockName::operator=(const CBlockName& other)
{
    if (this != &other)
        *this = CBlockName(other);
    return *this;
}

CBlockName& CBlockName::operator=(CBlockName&& other) noexcept
{
    std::swap(m_text, other.m_text);
    return *this;
}

CBlockName::~CBlockName()
{
    if (!IsShared())
        delete reinterpret_cast<AString*>(m_text & ~kOwn);
}

} // namespace io
