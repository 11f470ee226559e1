#pragma once
// CTransDialog: "Set Transparency", a modal dialog that edits a transparency
// between 0 (opaque) and 1 (transparent) with a track bar (0 to 100) and a
// number field, previewing it on the selected parts while the user drags or
// types. OK takes the value when the field holds a number in [0, 1];
// otherwise the field goes back to the last accepted value, a warning box
// says "Please enter a number between 0 and 1" and the dialog stays open.
// Cancel changes nothing. The preview ends when the dialog closes either way.
#include "mfc/Dialog.h"

class ISolidraDoc;

class CTransDialog : public CDialog {
public:
    CTransDialog(double transparency, ISolidraDoc* document);
    double GetTransparency() const { return m_value; }
    static const wchar_t* const kRangeMessage;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void OnSliderMoved();
    void OnTextChanged();
    void Preview();
    // The text as a transparency; false for a text that is not a number in [0, 1].
    static bool ParseTransparency(const CString& text, double& value);

    ISolidraDoc* m_document;
    double m_value;
    CString m_text;
};
