#pragma once
// The rotate and scale dialogs: modeless dialogs that feed typed values to
// the rotate or scale operation running in the views. Each change of a
// field that reads previews the transformation; OK checks the values with
// the operation, hides the dialog and lets the operation commit its
// command; Cancel ends the drawing mode. OK with no part selected, or with
// a value that does not read, says so and keeps the dialog open. The
// values last accepted are remembered for the next use in the process,
// with lists of the values entered: the rotate dialog's angles ("90.0deg"
// first) and each scale factor's texts. A rotation axis clicked is
// remembered at once; a scale text is remembered as soon as it reads, and
// joins its list when the user leaves the field; one that no longer reads
// when the dialog opens (a variable of another design) becomes "2".
#include <vector>

#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"

class CRotateDlg : public CModelessDialog {
public:
    static constexpr int kType = 15;
    static constexpr const wchar_t* kNothingSelected = L"Select the objects to transform first.";
    CRotateDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    AString GetPlacementKey() const override { return L"RotateDlg"; }
    bool ApplyValues(bool finish, bool flag);
    int GetAxis() const { return m_axis; }
    const Value& GetAngle() const { return m_angle; }
    // The process's last values: axis and angle (reset for tests).
    static void ResetRememberedForTests();
    static const std::vector<Value>& GetAngleHistory();
    static int GetRememberedAxis();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void Preview();
    int m_axis = 2;
    Value m_angle;
    CLengthField m_angleField;
    bool m_initialised = false;
};

class CScaleDlg : public CModelessDialog {
public:
    static constexpr int kType = 16;
    CScaleDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    AString GetPlacementKey() const override { return L"ScaleDlg"; }
    bool ApplyValues(bool finish, bool flag);
    const Value& GetFactor(int axis) const { return m_factors[size_t(axis)]; }
    // The process's last factor texts, "2" at first (reset for tests).
    static void ResetRememberedForTests();
    static const AString& GetCurrentText(int axis);
    static const std::vector<AString>& GetHistory(int axis);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    // Reads the three fields; false at the first that is no plain factor.
    bool ReadFactors(bool report);
    std::vector<Value> m_factors;
    bool m_initialised = false;
};

// The projection along a direction drawn in the views: the distance, one
// model length unit at first for each document. OK reads it (a value that
// is no length stays with its message), checks it with the operation,
// hides the dialog and lets the operation commit. The distance is not
// previewed while it is typed.
class CProjectDlg : public CModelessDialog {
public:
    static constexpr int kType = 39;
    CProjectDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    AString GetPlacementKey() const override { return L"ProjectDlg"; }
    bool ApplyValues(bool finish, bool flag);
    const Value& GetDistance() const { return m_distance; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    Value m_distance;
    CLengthField m_distanceField;
};

// The names of the selected parts that have a body.
std::vector<AString> SelectedPartNamesWithBody(CSolidraManager* hub);
