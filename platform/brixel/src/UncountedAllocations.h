#pragma once
// Keeps the sanitizer build's leak checker from counting what OpenCASCADE's
// pipe builder allocates while the guard lives on this thread.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLIDRA_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define SOLIDRA_LEAK_CHECKED 1
#endif
#ifndef SOLIDRA_LEAK_CHECKED
#define SOLIDRA_LEAK_CHECKED 0
#endif
#if SOLIDRA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace brixel {

// OpenCASCADE's pipe builder loses objects of its own while it trims the
// shell at the spine's corners (a helix along its segments): the leak checker
// of the sanitizer build is told not to count what the builder allocates on
// this thread. Nothing of ours is allocated inside.
class UncountedOpenCascadeAllocations {
public:
#if SOLIDRA_LEAK_CHECKED
    UncountedOpenCascadeAllocations() { __lsan_disable(); }
    ~UncountedOpenCascadeAllocations() { __lsan_enable(); }
#endif
    UncountedOpenCascadeAllocations(const UncountedOpenCascadeAllocations&) = delete;
    UncountedOpenCascadeAllocations& operator=(const UncountedOpenCascadeAllocations&) = delete;
#if !SOLIDRA_LEAK_CHECKED
    UncountedOpenCascadeAllocations() = default;
#endif
};

} // namespace brixel
