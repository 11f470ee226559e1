/*
 * Takes the memory of reference-counted objects from the small-object pool and gives it back
 * there, and keeps an object alive when it is deleted while still referenced.
 */
#include "bsmmesh/bsm_refptr.h"

#include "containers/small_object_pool.h"

namespace bsm {

void* MRefCount::operator new(std::size_t size) { return pool::Allocate(size); }

void MRefCount::operator delete(void* memory) noexcept { pool::DeallocateUnsized(memory); }

void MRefCount::operator delete(MRefCount* p, std::destroying_delete_t)
{
    if (!p)
        return;
    if (p->m_refCount != 0) {
        // Still referenced: keep the object alive for its holders.
        TAV_ASSERT_TEXT(false, "InUse() == 0");
        return;
    }
    // Must come before the destructor: the cast reads the live object's type to find where its
    // block starts.
    void* memory = dynamic_cast<void*>(p);
    p->~MRefCount();
    pool::DeallocateUnsized(memory);
}

} // namespace bsm
