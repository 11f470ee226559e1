#pragma once
// While a dialog test runs: the test's resources are the module's, the
// event queue starts empty and dialogs shown are answered from the test's
// queue; afterwards all is as it was.
#include "mfc/Afx.h"
#include "winsys/Events.h"
#include "winsys/Resources.h"
#include "winsys/SystemDialogs.h"

class DialogTestScope {
public:
    DialogTestScope(winsys::ModuleResources& resources, winsys::IAnswerProvider& answers)
        : m_previous(AfxGetResourceHandle())
    {
        AfxSetResourceHandle(&resources);
        winsys::EventQueue::Clear();
        winsys::SetAnswerProvider(&answers);
    }
    ~DialogTestScope()
    {
        winsys::SetAnswerProvider(nullptr);
        winsys::EventQueue::Clear();
        AfxSetResourceHandle(m_previous);
    }
    DialogTestScope(const DialogTestScope&) = delete;
    DialogTestScope& operator=(const DialogTestScope&) = delete;

private:
    HINSTANCE m_previous;
};
