#pragma once
// Dialogs. A CDialog is made from a dialog template of the current module
// state's resources (its controls with their rectangles); DoModal makes the
// dialog window and its control models, fills them (OnInitDialog, which
// runs the data exchange towards the controls), shows the dialog to the
// window system's answer provider and runs the modal loop until the dialog
// ends: OK (IDOK) reads the controls back through the data exchange, and
// the dialog ends only when they validate; Cancel (IDCANCEL, also the road
// of a dialog nobody answers) ends it with nothing read. The window is
// destroyed before DoModal returns the result.
//
// Create makes a modeless dialog instead: the window and its controls from
// the template, filled by OnInitDialog, hidden until shown; it lives until
// DestroyWindow. Its OK and Cancel go to OnOK and OnCancel, which a
// modeless dialog overrides (EndDialog only hides it).
//
// CFileDialog and CColorDialog are the system's dialogs (answered by the
// answer provider; IDCANCEL without an answer).
#include <memory>
#include <stdexcept>
#include <vector>

#include "mfc/ModalWnd.h"
#include "winsys/SystemDialogs.h"

class CDataExchange;

class CDialog : public CModalWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT templateID, CWnd* parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or what EndDialog was given; -1 when the template is missing.
    virtual intptr_t DoModal();
    // The modeless window of the template (hidden); false when the template
    // is missing or the window exists.
    BOOL Create(UINT templateID, CWnd* parent = nullptr);
    // Runs the data exchange: towards the controls (FALSE) or from them (TRUE);
    // false when a value did not validate.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    UINT GetTemplateID() const { return m_templateID; }

protected:
    BOOL OnInitDialog() override;
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* exchange) {}
    BOOL OnCommand(UINT id, int code) override;

    // The window and its controls from the template, as a child window of
    // `windowParent` when given (a page inside a property sheet); false when
    // the template is missing or the window exists.
    bool MakeWindow(UINT templateID, CWnd* windowParent = nullptr);

private:
    UINT m_templateID;
};

// One run of a dialog's data exchange.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    // Stops the exchange: the value of the control last prepared did not validate.
    [[noreturn]] void Fail();
    // The control of the id (null when the dialog has none).
    HWND PrepareCtrl(int id);

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;
};

// What Fail throws; UpdateData catches it.
class CUserException : public std::runtime_error {
public:
    CUserException() : std::runtime_error("dialog data did not validate") {}
};

// Exchanges of control values. Reading a number that the control's text
// does not give shows a message box and fails the exchange.
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// A value outside the range shows a message box and fails the exchange (only when reading).
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);

// Flags of the file dialog.
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;

class CFileDialog {
public:
    CFileDialog(BOOL open, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr, DWORD flags = 0,
                LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    // IDOK with the chosen path, or IDCANCEL.
    virtual intptr_t DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    const winsys::FileDialogRequest& GetRequest() const { return m_request; }

    winsys::FileDialogRequest m_request;

private:
    CString m_path;
};

// Flags of the colour dialog.
inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual intptr_t DoModal();
    COLORREF GetColor() const { return m_colour; }

    struct {
        DWORD Flags = 0;
        COLORREF rgbResult = 0;
    } m_cc;

private:
    COLORREF m_colour;
};
