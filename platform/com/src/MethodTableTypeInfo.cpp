// The type information of a method table: the members an object binds by
// name, their dispatch ids and argument counts, with the reference counting
// of any interface.
#include <atomic>
#include <cwctype>

#include "com/Automation.h"

const IID IID_ITypeInfo = MakeGUID(L"{00020401-0000-0000-C000-000000000046}");

namespace {

bool SameNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i])))
            return false;
    return true;
}

class MethodTableTypeInfo final : public ITypeInfo {
public:
    explicit MethodTableTypeInfo(std::vector<std::pair<std::wstring, uint32_t>> members) : m_members(std::move(members))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ITypeInfo) {
            *object = static_cast<ITypeInfo*>(this);
            // The pointer handed out carries its own reference, which the caller must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_references; }
    uint32_t Release() override
    {
        // The count is kept in a local because the object, and m_references with it, may be gone
        // by the return.
        const uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetFuncCount(uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = uint32_t(m_members.size());
        return S_OK;
    }

    HRESULT GetFuncDesc(uint32_t index, DISPID* id, BSTR* name, uint32_t* argumentCount) override
    {
        // Cleared before the index is checked, so a caller that gets DISP_E_BADINDEX holds no
        // stale string pointer.
        if (name)
            *name = nullptr;
        if (index >= m_members.size())
            return DISP_E_BADINDEX;
        // Ids are positions counted from 1, the same as Find gives: index 0 has id 1. Reordering
        // the members therefore changes their ids.
        if (id)
            *id = DISPID(index + 1);
        if (name)
            *name = BstrFromWide(m_members[index].first);
        if (argumentCount)
            *argumentCount = m_members[index].second;
        return S_OK;
    }

    // Only names[0] is looked up as a member. Further names would be argument names, which the
    // table does not keep, so they get DISPID_UNKNOWN and the call answers DISP_E_UNKNOWNNAME even
    // when the member itself was found and its id filled in.
    HRESULT GetIDsOfNames(LPOLESTR* names, uint32_t count, DISPID* ids) override
    {
        if (count && (!names || !ids))
            return E_POINTER;
        HRESULT result = S_OK;
        for (uint32_t i = 0; i < count; ++i) {
            ids[i] = i == 0 && names[0] ? Find(WideFromBstr(names[0])) : DISPID_UNKNOWN;
            if (ids[i] == DISPID_UNKNOWN)
                result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }

private:
    // Private, so that the object can end only through Release.
    ~MethodTableTypeInfo() = default;

    // An exact match anywhere in the table wins over one that differs in case, so with members
    // "Open" and "open" each is found by its own spelling. Otherwise the first match without case
    // is taken.
    DISPID Find(const std::wstring& name) const
    {
        for (size_t k = 0; k < m_members.size(); ++k)
            if (m_members[k].first == name)
                return DISPID(k + 1);
        for (size_t k = 0; k < m_members.size(); ++k)
            if (SameNoCase(m_members[k].first, name))
                return DISPID(k + 1);
        return DISPID_UNKNOWN;
    }

    std::vector<std::pair<std::wstring, uint32_t>> m_members;
    // Starts at 1: the creator owns the first reference and needs no AddRef.
    std::atomic<uint32_t> m_references{1};
};

} // namespace

ITypeInfo* CreateMethodTableTypeInfo(std::vector<std::pair<std::wstring, uint32_t>> members)
{
    return new MethodTableTypeInfo(std::move(members));
}
