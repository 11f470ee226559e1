#pragma once
// Small-object pool: the memory of the many small objects of a mesh (points,
// segments, elements, list nodes) without a heap header per object.
//
// Blocks of one size class (multiples of 8 bytes up to kMaxPooledSize) are cut
// from 2 MiB slabs that hold that class only; a slab starts with a small
// header naming its class, and every slab is entered in a process-wide
// registry, so that a block can be given back without knowing its size
// (DeallocateUnsized). Larger requests go to the global operator new.
//
// Each thread keeps its own free lists and its own slab tails, so allocating
// and freeing take no lock; a block may be freed by another thread than the
// one that allocated it. Free blocks go back to a shared list when a thread
// ends. Slabs are never returned to the system: a mesh that is rebuilt reuses
// the blocks its predecessor freed.
//
// Built with AddressSanitizer the pool hands every request to the global
// operator new and delete, so that the sanitizer still sees each object.
#include <cstddef>

namespace pool {

inline constexpr std::size_t kMaxPooledSize = 256;

// At least `size` bytes, aligned to 8. Never null (throws std::bad_alloc).
void* Allocate(std::size_t size);
// Gives back a block of the size it was allocated with.
void Deallocate(void* block, std::size_t size) noexcept;
// Gives back a block from Allocate of any size, or from the global operator
// new (it goes back there).
void DeallocateUnsized(void* block) noexcept;
// True when the block lies in a slab of the pool.
bool IsPooled(const void* block) noexcept;

// Allocator for the standard containers: single objects from the pool,
// arrays from the global operator new.
template <class T>
class allocator {
public:
    using value_type = T;
    allocator() noexcept = default;
    template <class U>
    allocator(const allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n == 1 && sizeof(T) <= kMaxPooledSize && alignof(T) <= 8)
            return static_cast<T*>(Allocate(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == 1 && sizeof(T) <= kMaxPooledSize && alignof(T) <= 8)
            Deallocate(p, sizeof(T));
        else
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const allocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace pool
