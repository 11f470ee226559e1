#pragma once
// The helix (type 6) and spiral (type 11) dialogs: modeless dialogs that
// turn the selected profiles into a helix or spiral record for the running
// operation, which takes the axis from the view. The helix holds the turn
// direction, pitch, turns, radius change per turn and the segments per turn
// (a hidden field); the spiral the direction, radius change and turns.
// Each field lists the values entered before; a change that reads is
// previewed, OK checks the values with the operation, hides the dialog and
// lets it commit. The last values are remembered for the process; the
// spiral's turn direction at once, the helix's only at a successful OK.
// OK with no profile selected says so and keeps the dialog open.
#include <vector>

#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"

class CHelixDialog : public CModelessDialog {
public:
    static constexpr int kType = 6;
    static constexpr const wchar_t* kNoProfileSelected = L"Select the profiles to sweep first.";
    CHelixDialog(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    bool ApplyValues(bool finish, bool flag);
    // The process's last values and histories (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    CLengthField m_pitchField;
    CLengthField m_turnsField;
    CLengthField m_radiusField;
    Value m_pitch;
    Value m_turns;
    Value m_radiusChange;
    unsigned m_segments;
    bool m_leftHand = false;
    bool m_initialised = false;
};

class CSpiralDialog : public CModelessDialog {
public:
    static constexpr int kType = 11;
    CSpiralDialog(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    bool ApplyValues(bool finish, bool flag);
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    CLengthField m_radiusField;
    CLengthField m_turnsField;
    Value m_radiusChange;
    Value m_turns;
    bool m_leftHand = false;
    bool m_initialised = false;
};
