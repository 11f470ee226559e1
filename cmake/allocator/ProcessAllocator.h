#pragma once

// Which general-purpose allocator serves the process. The build links one
// into its executables (SOLIDRA_ALLOCATOR: system, mimalloc or jemalloc); this
// object holds its settings and tells which one it is.
namespace solidra {

// "system", "mimalloc" or "jemalloc": the allocator the build linked in.
const char* LinkedAllocator();

// Whether blocks from malloc and operator new come from the linked allocator
// (checked on fresh blocks; always true for the system allocator).
bool MallocServedByLinkedAllocator();

// Whether the allocator's page setting is in force: mimalloc's own small pages
// (2 MiB OS pages only when MIMALLOC_LARGE_OS_PAGES asks), transparent huge
// pages for jemalloc's arenas; true for the system's.
bool LargePagesSettingApplied();

} // namespace solidra
