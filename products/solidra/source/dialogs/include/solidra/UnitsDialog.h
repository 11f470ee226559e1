#pragma once
// CUnitsDialog: "Set Model Units": the model's length unit, chosen from the
// length units, and whether the model is rescaled to it.
#include "mfc/Dialog.h"

class CUnitsDialog : public CDialog {
public:
    explicit CUnitsDialog(const AString& unit, CWnd* parent = nullptr);
    AString GetUnit() const { return m_unit; }
    bool GetRescale() const { return m_rescale; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    AString m_unit;
    bool m_rescale = false;
};
