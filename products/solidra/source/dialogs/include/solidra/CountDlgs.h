#pragma once
// The small modeless dialogs of drawing modes that take a count or a text:
//
// CCreateLineDlg (type 19): shows a text while the boundary-line operation
// runs; only Cancel, which ends the drawing mode.
// CNumSegmentDlg (types 32 and 33): the number of sides of a regular
// polygon or polyhedron; one class, the type given at construction.
// CDupLineDlg (type 21): the total number of a duplicate along a line and
// whether the copies stay attached to the original.
// CDupAxisDlg (type 22): axis, angle and total number of a duplicate
// around an axis, with the same attach choice.
//
// Every change that reads is previewed by the running operation; OK checks
// the values with it, hides the dialog and lets it commit. A count that is
// no number, or a duplicate with no part selected, is refused at OK with a
// message and the dialog stays open. The last values
// accepted are remembered for the process (and shared by its designs).
#include <vector>

#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"

class CCreateLineDlg : public CModelessDialog {
public:
    static constexpr int kType = 19;
    CCreateLineDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    // Kept and shown at once when the window exists.
    void SetText(const AString& text);
    const AString& GetText() const { return m_text; }

protected:
    BOOL OnInitDialog() override;

private:
    AString m_text;
};

class CNumSegmentDlg : public CModelessDialog {
public:
    static constexpr int kPolygonType = 32;
    static constexpr int kPolyhedronType = 33;
    static constexpr const wchar_t* kCountNotANumber = L"Please enter the number of segments.";
    CNumSegmentDlg(CDialogManager* manager, int type, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return m_type; }
    bool ApplyValues(bool finish, bool flag);
    unsigned GetCount() const { return m_count; }
    // The process's last count, 12 at first (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void ShowCount();
    int m_type;
    unsigned m_count;
};

class CDupLineDlg : public CModelessDialog {
public:
    static constexpr int kType = 21;
    CDupLineDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    bool ApplyValues(bool finish, bool flag);
    // The process's last total number (2) and attach flag (false) (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    unsigned m_total;
    bool m_attach;
};

class CDupAxisDlg : public CModelessDialog {
public:
    static constexpr int kType = 22;
    static constexpr const wchar_t* kTotalOutOfRange = L"Please enter an integer between 1 and 65535.";
    CDupAxisDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    bool ApplyValues(bool finish, bool flag);
    // The process's last angle, axis, total number, attach flag and angle history (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    int m_axis;
    Value m_angle;
    unsigned m_total;
    bool m_attach;
    CLengthField m_angleField;
    bool m_initialised = false;
};
