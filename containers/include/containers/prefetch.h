#pragma once
// Asking for a cache line ahead of its use.

namespace containers {

// Asks for the cache line at p (reading it neither faults nor waits). GCC
// takes a prefetch alone in a branch for a statement without effect and drops
// it with the branch; the empty statement after it keeps both.
inline void FetchLine(const void* p)
{
    __builtin_prefetch(p);
    asm volatile("");
}

} // namespace containers
