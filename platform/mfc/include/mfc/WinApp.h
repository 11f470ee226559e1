#pragma once
// CWinApp: the application object of a module. Constructing it makes it the
// application of the module's state (AfxGetStaticModuleState). The module's
// loader calls InitInstance when the module is attached and ExitInstance
// when it is detached. Profile settings live in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> once
// SetRegistryKey named the key. The four help commands are routed to the
// help handlers, which note the request (there is no help viewer).
#include <vector>

#include "mfc/CmdTarget.h"

class CWnd;

inline constexpr UINT ID_HELP_FINDER = 0xE143;
inline constexpr UINT ID_HELP_INDEX = 0xE142;
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_DEFAULT_HELP = 0xE147;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // Names the registry key of the profile settings.
    void SetRegistryKey(LPCTSTR key);
    int GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) const;
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr) const;
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) const;
    // The registry key of a profile section (empty before SetRegistryKey).
    CString GetSectionKey(LPCTSTR section) const;

    // Help handlers (they note the command; there is no help viewer).
    void OnHelp() { m_helpRequests.push_back(ID_HELP); }
    void OnHelpFinder() { m_helpRequests.push_back(ID_HELP_FINDER); }
    void OnContextHelp() { m_helpRequests.push_back(ID_CONTEXT_HELP); }
    void OnHelpIndex() { m_helpRequests.push_back(ID_HELP_INDEX); }
    const std::vector<UINT>& GetHelpRequests() const { return m_helpRequests; }
    void ClearHelpRequests() { m_helpRequests.clear(); }

    CString m_pszAppName;
    CString m_pszRegistryKey;
    CString m_pszProfileName;
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;

private:
    std::vector<UINT> m_helpRequests;
};
