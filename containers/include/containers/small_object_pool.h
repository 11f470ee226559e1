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
// `count` blocks of `size` bytes into out[0..count): the blocks `count` calls
// of Allocate would give, one after another, in one call (inside a bulk scope
// the chunk's tail is bumped in a loop). Should it throw, the blocks already
// written to `out` are the caller's to give back.
void AllocateMany(std::size_t size, std::size_t count, void** out);
// Gives back a block of the size it was allocated with.
void Deallocate(void* block, std::size_t size) noexcept;
// Gives back a block from Allocate of any size, or from the global operator
// new (it goes back there).
void DeallocateUnsized(void* block) noexcept;
// True when the block lies in a slab of the pool.
bool IsPooled(const void* block) noexcept;

// Bulk allocation. While a BulkScope is alive on a thread, that thread's
// pooled requests are cut one after another from chunks of their own (2 MiB,
// blocks of every size side by side in the order they were asked for)
// instead of from the free lists, whose blocks lie scattered after a large
// structure was freed: a structure built in one pass then lies in one
// contiguous run, and building it writes memory in order. A block of a chunk
// is given back as any other (Deallocate, DeallocateUnsized); its memory is
// not handed out again on its own: the chunk goes back whole, for the next
// bulk scope, once all its blocks are given back. (A thread counts the
// blocks it gives back off their chunks in runs: a chunk whose last blocks
// several threads gave back goes back when the last of those threads
// settles its count, on moving on to other chunks, opening a scope, asking
// for the counts below or ending.) A scope expecting fewer
// bytes than half a chunk does nothing (a small structure would hold a whole
// chunk); a scope opened inside an active one joins it. Built with
// AddressSanitizer a scope does nothing.
class BulkScope {
public:
    explicit BulkScope(std::size_t expectedBytes);
    ~BulkScope();
    BulkScope(const BulkScope&) = delete;
    BulkScope& operator=(const BulkScope&) = delete;

private:
    bool m_active;
};

// Bulk streams. Inside a bulk scope, the blocks asked for while a BulkStream
// of stream s is alive on the thread are cut from a run of chunks of that
// stream's own (streams 0 to kBulkStreams - 1; 0 outside any BulkStream):
// two structures made at the same time, each walked on its own later, each
// lie in one run of memory. Outside a bulk scope a stream does nothing.
inline constexpr int kBulkStreams = 2;
class BulkStream {
public:
    explicit BulkStream(int stream);
    ~BulkStream();
    BulkStream(const BulkStream&) = delete;
    BulkStream& operator=(const BulkStream&) = delete;

private:
    int m_previous;
};

// Chunks of finished bulk scopes still holding blocks, and chunks free for
// the next scope (for tests).
std::size_t BulkChunksInUse() noexcept;
std::size_t BulkChunksFree() noexcept;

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
