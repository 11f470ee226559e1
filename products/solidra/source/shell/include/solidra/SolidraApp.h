#pragma once
// CSolidraApp: the module's application object. When the module is
// attached (loaded) it initialises, in this order: the module's OLE class
// factories, the ATL module with its one-entry object map (the factory's
// class CLSID_SolidraDll with registry script 25207), control hosting, the
// view library and the resource library. When it is detached it ends the
// ATL module (its class objects are released). Its message map routes the
// four help commands to the help handlers.
#include "quandor/TarvexApp.h"

class CSolidraApp : public CTarvexApp {
public:
    CSolidraApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    // The registry key of the desktop, through the user-interface core's text conversion.
    void SetRegistryKeyFromText(const AString& text);
    bool IsInitialised() const { return m_initialised; }

    DECLARE_MESSAGE_MAP()

private:
    bool m_initialised = false;
};

// The module's one application object.
CSolidraApp& GetSolidraApp();
