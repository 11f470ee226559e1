#pragma once
// The framework's core: texts (CString), run-time classes with dynamic
// creation, module states and the resources of the current one, and the
// framework's message box.
//
// Module states: every module that uses the framework (the module loaded by
// the desktop has one) keeps its application object and its resources in a
// module state; the host application has a state of its own without
// resources. One state is current at a time; AFX_MANAGE_STATE switches to
// another for a scope. Resources (strings, menus, dialogs, accelerators) are
// looked up in the current state.
#include <cstddef>

#include "halvane/AString.h"
#include "winsys/Resources.h"
#include "winsys/WinTypes.h"

using CString = AString;
using LPCTSTR = const wchar_t*;

class CObject;
class CWinApp;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class (null for a class that cannot be made).
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                            \
public:                                                        \
    static const CRuntimeClass class##class_name;              \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    const CRuntimeClass class_name::class##class_name = {#class_name, nullptr, RUNTIME_CLASS(base_class_name)}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                          \
    CObject* class_name::CreateObject() { return new class_name; }                                \
    const CRuntimeClass class_name::class##class_name = {#class_name, &class_name::CreateObject, \
                                                         RUNTIME_CLASS(base_class_name)};         \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

// A module's state: its name, resources and application object.
struct AFX_MODULE_STATE {
    CString m_name;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
};

// The state of the module that holds this framework code (the module loaded
// by the desktop, or the program that links it).
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The host application's state.
AFX_MODULE_STATE* AfxGetAppModuleState();
// The current state (the host application's until a scope switches).
AFX_MODULE_STATE* AfxGetModuleState();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
// The application object of the current state.
CWinApp* AfxGetApp();

// Makes a state current for a scope and puts the previous one back after.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};
#define AFX_MANAGE_STATE_CAT2(a, b) a##b
#define AFX_MANAGE_STATE_CAT(a, b) AFX_MANAGE_STATE_CAT2(a, b)
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 AFX_MANAGE_STATE_CAT(afxManageState_, __LINE__)(p)

// A string of the current state's resources; empty when there is none.
CString AfxLoadString(int id);
bool AfxLoadString(int id, CString& text);
// A message box through the window system; the button pressed.
int AfxMessageBox(const CString& text, UINT style = MB_OK, UINT helpID = 0);
int AfxMessageBox(int stringID, UINT style = MB_OK, UINT helpID = 0);
// Allows dialogs to host outside controls (the framework notes it).
void AfxEnableControlContainer();
bool AfxIsControlContainerEnabled();
