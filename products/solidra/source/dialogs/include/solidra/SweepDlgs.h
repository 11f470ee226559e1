#pragma once
// The sweep dialogs run before a sweep of the selected sheets or wires:
// around a global axis (axis, angle of sweep, draft angle and type, number
// of segments) and along a path (twist angle, draft angle and type). Angles
// are typed beside a unit combo box; a bare number takes the chosen unit.
// OK reads every field and stays open, with the problems shown, when one
// does not read.
#include "mfc/Dialog.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"

class CSolidraEditor;

class CSweepAxisDlg : public CDialog {
public:
    explicit CSweepAxisDlg(CSolidraEditor* editor, CWnd* parent = nullptr);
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
    explicit CSweepPathDlg(CSolidraEditor* editor, CWnd* parent = nullptr);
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
