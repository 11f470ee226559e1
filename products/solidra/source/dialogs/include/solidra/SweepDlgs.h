#pragma once
// The sweep dialogs run before a sweep of the selected sheets or wires:
// around a global axis (axis, angle of sweep, draft angle and type, number
// of segments) and along a path (twist angle, draft angle and type). Angles
// are typed beside a unit combo box; a bare number takes the chosen unit.
// OK reads every field and stays open, with the problems shown, when one
// does not read.
#include <vector>

#include "mfc/Dialog.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogUtility.h"

class ISolidra;

class CSweepAxisDlg : public CDialog {
public:
    explicit CSweepAxisDlg(ISolidra* editor, CWnd* parent = nullptr);
    int m_axis = 2;
    Value m_angle;
    Value m_draftAngle;
    int m_draftType = 1;
    int m_segments = 0;
    // The number of segments as a value without unit.
    Value GetSegments() const { return Value(double(m_segments), Units::kNoUnits); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    CDialogUtility m_utility;
    CLengthField m_angleField;
    CLengthField m_draftField;
};

class CSweepPathDlg : public CDialog {
public:
    explicit CSweepPathDlg(ISolidra* editor, CWnd* parent = nullptr);
    Value m_twistAngle;
    Value m_draftAngle;
    int m_draftType = 1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CDialogUtility m_utility;
    CLengthField m_twistField;
    CLengthField m_draftField;
};

// "Sweep along vector": the draft angle and draft type of the sweep whose
// vector was drawn in the views. The angle is typed beside its unit list or
// picked from the angles accepted before in the process, "0deg" at first;
// the type starts from the last one accepted, "Round" at first. Nothing is
// previewed while they are edited. OK reads the angle (one that does not
// read stays with its problems shown), hands the values to the sweep
// operation to check, and only when it accepts them remembers them, hides
// the dialog and lets the operation commit. Cancel ends the drawing mode.
class CSweepVectorDialog : public CModelessDialog {
public:
    static constexpr int kType = 28;
    CSweepVectorDialog(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    const Value& GetDraftAngle() const { return m_draftAngle; }
    int GetDraftType() const { return m_draftType; }
    // The process's last angle, type and angle history (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;
    BOOL DestroyWindow() override;

private:
    CLengthField m_draftField;
    Value m_draftAngle;
    int m_draftType = 1;
    bool m_initialised = false;
};

// A length with the values accepted before (for the process) beside its
// unit combo box: the first dialog of a process proposes a default in model
// units; later ones start from the last value accepted. A zero length is
// refused with the dialog's message (group and id) and the dialog stays
// open; a value that does not read is shown as the utility reads it.
class CLengthHistoryDlg : public CDialog {
public:
    struct Memory {
        std::vector<Value> history;
        Value last;
        bool bothSides = false;
    };
    struct Kind {
        UINT templateID;
        int unitsID;
        double defaultLength; // in model units
        int zeroMessage;
        int zeroGroup;
    };
    CLengthHistoryDlg(const Kind& kind, Memory& memory, ISolidra* editor, CWnd* parent);
    const Value& GetValue() const { return m_value; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;
    virtual void OnAccepted() {}

    Memory& m_memory;

private:
    Kind m_kind;
    CDialogUtility m_utility;
    CLengthField m_field;
    Value m_value;
};

// "Thicken Sheet": the thickness and whether both sides grow.
class CSheetThickenDlg : public CLengthHistoryDlg {
public:
    static constexpr int kZeroMessage = 222;
    static constexpr int kZeroGroup = 120089;
    explicit CSheetThickenDlg(ISolidra* editor, CWnd* parent = nullptr);
    int m_bothSides = 0;
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnAccepted() override;
};

// "Sweep faces along normal": the length of the sweep.
class CSweepFacesAlongNormalDlg : public CLengthHistoryDlg {
public:
    static constexpr int kZeroMessage = 223;
    static constexpr int kZeroGroup = 120090;
    explicit CSweepFacesAlongNormalDlg(ISolidra* editor, CWnd* parent = nullptr);
    static void ResetRememberedForTests();
};
