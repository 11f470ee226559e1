#pragma once
// CNativeKernelDeltaState: the kernel's own change of one operation bracket,
// undone and redone through the kernel. It shares the kernel object, so the
// kernel stays alive as long as the record can still be undone or redone.
#include "geometrycore/SharedKernel.h"
#include "halvane/DeltaState.h"

class CNativeKernelDeltaState : public TarvexDeltaState {
public:
    explicit CNativeKernelDeltaState(NativeKernelPtr kernel) : TarvexDeltaState(true), m_kernel(std::move(kernel)) {}
    void UndoIt() override;
    void RedoIt() override;
    INativeKernel* GetKernel() const { return m_kernel.get(); }

private:
    NativeKernelPtr m_kernel;
};
