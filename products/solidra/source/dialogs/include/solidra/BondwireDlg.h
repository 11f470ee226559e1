#pragma once
// The bond-wire dialog (type 34): the shape of the wire whose pads the
// user picks in the view: wire type, diameter, number of facets, the
// heights h1 and h2 and, for the angled types, the angles alpha and beta.
// Each change that reads is previewed by the running bond-wire operation;
// OK checks the values with it, hides the dialog and lets it commit. The
// operation owns the pads, the direction and the distance.
//
// The process remembers the last wire type and facet count and the values
// entered in each field (their lists); diameter, heights and angles start
// from their defaults in every new dialog. A change of type resets h2 from
// the running operation and the angles to the type's defaults.
#include <vector>

#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"

class CBondwireDlg : public CModelessDialog {
public:
    static constexpr int kType = 34;
    static constexpr const wchar_t* kFacetsNotANumber = L"Please enter the number of facets.";
    CBondwireDlg(CDialogManager* manager, CWnd* parent);
    BOOL CreateDialogWindow() override;
    int GetDialogType() const override { return kType; }
    bool ApplyValues(bool finish, bool flag);
    // Shows the type's picture and prepares the angle fields: 0 "JEDEC
    // 4-point" (no angles), 1 "JEDEC 5-point", 2 "Low".
    void UpdateTypeControls(int type);
    // The process's last type, facet count and value lists (reset for tests).
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    // The h2 of the running bond-wire operation (a unitless 0 without one).
    Value RunningH2() const;
    CLengthField m_diameterField;
    CLengthField m_h1Field;
    CLengthField m_h2Field;
    CLengthField m_alphaField;
    CLengthField m_betaField;
    Value m_diameter, m_h1, m_h2, m_alpha, m_beta;
    unsigned m_facets;
    int m_wireType;
    bool m_initialised = false;
    bool m_anglesLive = true;
};
