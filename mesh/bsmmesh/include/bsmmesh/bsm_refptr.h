#pragma once
// Intrusive reference counting of the mesh objects.
//
// MRefCount holds the count; refptr<T> takes a reference when it takes an
// object and releases it when it lets go. The release of the last reference
// deletes the object.
//
// Deleting an object that is still referenced is a caller error: it raises the
// assertion "InUse() == 0" and the object is NOT destroyed, so the holders
// keep a valid object, which the last of them frees. (A class-specific
// destroying delete makes this hold for every `delete` of a counted object.)
// A class derived from MRefCount keeps it on its first base path (bsm_base
// first), so that the object and its MRefCount part start at one address.
#include <cstddef>
#include <new>
#include <utility>

#include "halvane/Diagnostics.h"

namespace bsm {

class MRefCount {
public:
    MRefCount() = default;
    MRefCount(const MRefCount&) {}
    MRefCount& operator=(const MRefCount&) { return *this; }
    virtual ~MRefCount() = default;

    void AddRef() { ++m_refCount; }
    void Release()
    {
        if (m_refCount <= 0) {
            TAV_ASSERT_TEXT(false, "m_refCount > 0");
            return;
        }
        if (--m_refCount == 0)
            delete this;
    }
    int RefCount() const { return m_refCount; }

    // Counted objects live in the small-object pool (containers): no heap
    // header per object, and the blocks of freed objects are reused.
    static void* operator new(std::size_t size);
    // Frees the memory of an object whose constructor threw.
    static void operator delete(void* memory) noexcept;
    static void operator delete(MRefCount* p, std::destroying_delete_t);

private:
    int m_refCount = 0;
};

template <class T>
class refptr {
public:
    refptr() = default;
    refptr(std::nullptr_t) {}
    refptr(T* p) : pRep(p)
    {
        if (pRep)
            pRep->AddRef();
    }
    refptr(const refptr& o) : refptr(o.pRep) {}
    refptr(refptr&& o) noexcept : pRep(o.pRep) { o.pRep = nullptr; }
    template <class U>
    refptr(const refptr<U>& o) : refptr(o.get())
    {
    }
    ~refptr()
    {
        if (pRep)
            pRep->Release();
    }
    refptr& operator=(const refptr& o)
    {
        reset(o.pRep);
        return *this;
    }
    refptr& operator=(refptr&& o) noexcept
    {
        if (this != &o) {
            T* old = pRep;
            pRep = o.pRep;
            o.pRep = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }
    refptr& operator=(T* p)
    {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr)
    {
        if (p)
            p->AddRef();
        T* old = pRep;
        pRep = p;
        if (old)
            old->Release();
    }

    T* get() const { return pRep; }
    T* operator->() const
    {
        TAV_ASSERT_TEXT(pRep, "pRep");
        return pRep;
    }
    T& operator*() const
    {
        TAV_ASSERT_TEXT(pRep, "pRep");
        return *pRep;
    }
    operator T*() const { return pRep; }
    explicit operator bool() const { return pRep != nullptr; }

private:
    T* pRep = nullptr;
};

} // namespace bsm
