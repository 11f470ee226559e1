#include "bsmmesh/bsm_refptr.h"

namespace bsm {

void MRefCount::operator delete(MRefCount* p, std::destroying_delete_t)
{
    if (!p)
        return;
    if (p->m_refCount != 0) {
        // Still referenced: keep the object alive for its holders.
        TAV_ASSERT_TEXT(false, "InUse() == 0");
        return;
    }
    void* memory = dynamic_cast<void*>(p);
    p->~MRefCount();
    ::operator delete(memory);
}

} // namespace bsm
