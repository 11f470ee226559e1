#pragma once
// CTarvexApp: the application base of a desktop module.
#include "mfc/WinApp.h"

class CTarvexApp : public CWinApp {
    DECLARE_DYNAMIC(CTarvexApp)
public:
    explicit CTarvexApp(LPCTSTR appName = nullptr) : CWinApp(appName) {}
    DECLARE_MESSAGE_MAP()
};
