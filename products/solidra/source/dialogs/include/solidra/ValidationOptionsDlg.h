#pragma once
// CValidationOptionsDlg ("Model Validation Settings"): a copy of the
// model's validation options, the entity check level ("Warning Only",
// "Basic", "Strict") and whether unclassified objects are ignored. OK hands
// the copy back (the caller runs the validation-settings command); "Save As
// Default" and "Restore Defaults" change the preferences at once, also
// when the dialog is then cancelled. The dialog reopens where it was left,
// at its own size.
#include "geomkernel/ValidationOptions.h"
#include "mfc/Dialog.h"

class CSolidraManager;

class CValidationOptionsDlg : public CDialog {
public:
    explicit CValidationOptionsDlg(CSolidraManager* hub, CWnd* parent = nullptr);
    const ValidationOptions& GetOptions() const { return m_options; }
    BOOL DestroyWindow() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void ShowOptions();
    void ReadControls();
    CSolidraManager* m_hub;
    ValidationOptions m_options;
};
