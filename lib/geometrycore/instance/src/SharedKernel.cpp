/*
 * Wraps a kernel so that dropping the pointer calls ReleaseKernel, not delete.
 */
#include "geometrycore/SharedKernel.h"

#include "brixel/INativeKernel.h"

NativeKernelPtr MakeSharedKernel(INativeKernel* kernel)
{
    if (!kernel)
        return NativeKernelPtr();
    return NativeKernelPtr(kernel, [](INativeKernel* k) { k->ReleaseKernel(); });
}
