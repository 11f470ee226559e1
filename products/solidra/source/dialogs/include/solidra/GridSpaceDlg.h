#pragma once
// CGridSpaceDlg: "Grid Spacing": the drawing grid of a view: type
// (cartesian or polar), style (dots or lines), automatic density in
// pixels, the spacings per axis or in polar terms, and visibility. Only the
// spacings that the type and the density leave to the user can be edited.
// OK gives the setting back; "Save As Default" stores it as the default
// grid of new views and leaves the dialog open. A spacing that is not a
// number stops OK with a message.
#include "mfc/Dialog.h"
#include "solidra/GridSetting.h"

class CGridSpaceDlg : public CDialog {
public:
    explicit CGridSpaceDlg(const CGridSetting& setting, CWnd* parent = nullptr);
    const CGridSetting& GetGridSetting() const { return m_setting; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;
    void DoDataExchange(CDataExchange* exchange) override;

private:
    void ApplyEnableRules();
    // The setting from the controls; false when a number did not read.
    bool ReadControls(CGridSetting& setting);

    CGridSetting m_setting;
    double m_dR, m_dTheta, m_dX, m_dY, m_dZ;
    int m_density;
};
