#pragma once
// CSolidraFactoryCmdTarget: the command target the factory hands out with
// its Options menu. It handles one command, 47252 "&Modeler Options...",
// which opens the modeller options sheet with the caption "Modeler
// Options" (string 47448) through the options link.
#include "mfc/CmdTarget.h"

class CSolidraFactoryCmdTarget : public CCmdTarget {
public:
    static constexpr UINT kModelerOptionsCommand = 47252;
    void OnModelerOptions();
    // How often the sheet was asked to open (also when no sheet is linked).
    int GetOptionsRequests() const { return m_requests; }

    DECLARE_MESSAGE_MAP()

private:
    int m_requests = 0;
};
