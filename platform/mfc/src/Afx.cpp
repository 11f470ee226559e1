/*
 * Keeps the module states and a per-thread pointer to the one in force. Resource handle,
 * application object, strings and message box titles are all looked up through that pointer, so
 * the same call can give different results under another module's state. AFX_MAINTAIN_STATE2
 * switches the pointer for the length of a scope.
 */
#include "mfc/Afx.h"

#include "mfc/WinApp.h"
#include "winsys/SystemDialogs.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

// Walks the base chain starting at this class, so a class counts as derived from itself; a null
// base gives false.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

namespace {
AFX_MODULE_STATE& StaticState()
{
    // Built on first call, so constructors of global objects can use it whatever the
    // initialization order.
    static AFX_MODULE_STATE state;
    return state;
}
AFX_MODULE_STATE& AppState()
{
    static AFX_MODULE_STATE state{L"Host", nullptr, nullptr};
    return state;
}
thread_local AFX_MODULE_STATE* t_current = nullptr;
bool g_controlContainer = false;
} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    return &StaticState();
}

AFX_MODULE_STATE* AfxGetAppModuleState()
{
    return &AppState();
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    return t_current ? t_current : &AppState();
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

void AfxSetResourceHandle(HINSTANCE instance)
{
    AfxGetModuleState()->m_hCurrentResourceHandle = instance;
}

CWinApp* AfxGetApp()
{
    return AfxGetModuleState()->m_pCurrentWinApp;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_previous(t_current)
{
    t_current = state;
}

// Puts back the state found at construction; nested scopes must therefore end in reverse order.
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2()
{
    t_current = m_previous;
}

bool AfxLoadString(int id, CString& text)
{
    std::wstring found;
    // On failure `text` is left as it was.
    if (!winsys::LoadString(AfxGetResourceHandle(), id, found))
        return false;
    text = found;
    return true;
}

CString AfxLoadString(int id)
{
    CString text;
    AfxLoadString(id, text);
    return text;
}

int AfxMessageBox(const CString& text, UINT style, UINT)
{
    CWinApp* app = AfxGetApp();
    return winsys::ShowMessageBox({text, app ? app->m_pszAppName : CString(), style});
}

int AfxMessageBox(int stringID, UINT style, UINT helpID)
{
    return AfxMessageBox(AfxLoadString(stringID), style, helpID);
}

void AfxEnableControlContainer()
{
    g_controlContainer = true;
}

bool AfxIsControlContainerEnabled()
{
    return g_controlContainer;
}
