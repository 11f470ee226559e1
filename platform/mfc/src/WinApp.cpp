/*
 * Records the application object in the module state and stores its settings under the current
 * user's registry branch. Each profile call builds its key with GetSectionKey; while no registry
 * key is set, reads return the default and writes return FALSE.
 */
#include "mfc/WinApp.h"

#include "winsys/Registry.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName ? appName : L""), m_pszProfileName(m_pszAppName)
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    // The first application object stays current; a later one doesn't displace it, and the
    // destructor clears the entry only if it is its own.
    if (!state->m_pCurrentWinApp)
        state->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    if (state->m_pCurrentWinApp == this)
        state->m_pCurrentWinApp = nullptr;
}

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_pszRegistryKey = key ? key : L"";
}

CString CWinApp::GetSectionKey(LPCTSTR section) const
{
    if (m_pszRegistryKey.empty())
        return CString();
    // With registry key "Key", profile "App" and section "View", the path under the user's root is
    // \Software\Key\App\View. Without a section it ends at App.
    CString key = CString(winsys::kHKeyCurrentUser) + L"\\Software\\" + m_pszRegistryKey + L"\\" + m_pszProfileName;
    if (section && *section)
        key += CString(L"\\") + section;
    return key;
}

int CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const
{
    const CString key = GetSectionKey(section);
    if (key.empty())
        return defaultValue;
    const auto v = winsys::Registry::GetDword(key, entry ? entry : L"");
    return v ? int(*v) : defaultValue;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const
{
    const CString key = GetSectionKey(section);
    // Negative values survive the unsigned storage: -1 is written as 0xFFFFFFFF and GetProfileInt
    // converts it back to -1.
    return !key.empty() && winsys::Registry::SetDword(key, entry ? entry : L"", uint32_t(value));
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) const
{
    const CString key = GetSectionKey(section);
    const CString fallback = defaultValue ? defaultValue : L"";
    if (key.empty())
        return fallback;
    const auto v = winsys::Registry::GetString(key, entry ? entry : L"");
    return v ? CString(*v) : fallback;
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const
{
    const CString key = GetSectionKey(section);
    return !key.empty() && winsys::Registry::SetString(key, entry ? entry : L"", value ? value : L"");
}
