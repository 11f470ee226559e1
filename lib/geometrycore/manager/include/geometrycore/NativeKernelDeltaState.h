#pragma once
// CNativeKernelDeltaState: the kernel's own change of one operation bracket,
// undone and redone through the kernel. It shares the kernel object, so the
// kernel stays alive as long as the record can still be undone or redone.
// It names the kernel's step it stands for; when the record goes (the undo
// history lets it go), the kernel lets that step go too, with the states it
// keeps.
#include "brixel/INativeKernel.h"
#include "geometrycore/SharedKernel.h"
#include "halvane/DeltaState.h"

class CNativeKernelDeltaState : public TarvexDeltaState {
public:
    // For the step the kernel kept last.
    explicit CNativeKernelDeltaState(NativeKernelPtr kernel)
        : TarvexDeltaState(true), m_kernel(std::move(kernel)), m_step(m_kernel ? m_kernel->GetLatestKernelStep() : 0)
    {
    }
    ~CNativeKernelDeltaState() override
    {
        if (m_kernel)
            m_kernel->ForgetKernelStep(m_step);
    }
    CNativeKernelDeltaState(const CNativeKernelDeltaState&) = delete;
    CNativeKernelDeltaState& operator=(const CNativeKernelDeltaState&) = delete;
    void UndoIt() override;
    void RedoIt() override;
    INativeKernel* GetKernel() const { return m_kernel.get(); }

private:
    NativeKernelPtr m_kernel;
    long long m_step;
};
