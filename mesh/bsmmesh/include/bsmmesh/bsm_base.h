#pragma once
// bsm_base: reference count, mark word and id of every mesh object.
#include <cstdint>

#include "bsmmesh/bsm_refptr.h"

class bsm_base : public bsm::MRefCount {
public:
    bsm_base() = default;
    bsm_base(const bsm_base& other) : bsm::MRefCount(), mark(other.mark), id(other.id) {}
    bsm_base& operator=(const bsm_base& other)
    {
        mark = other.mark;
        id = other.id;
        return *this;
    }
    // An object still referenced must not be destroyed: "InUse() == 0".
    ~bsm_base() override;

    bool InUse() const { return RefCount() != 0; }

    // Mark word, compared with the visit stamp of a mesh.
    int32_t mark = 0;
    // The entity's id; -1 until issued. For a mesh, its instance number.
    int32_t id = -1;
};
