#pragma once
// CMeshAnalysisOptionDlg: "Surface Mesh Analysis Options": whether object
// pairs are analysed too, and whether pairs farther apart than a separation
// (in model units; at first the kernel's modelling tolerance) are left
// out. A separation that is no number or negative is refused and the dialog
// stays open. GetMaximumClearance gives what the analysis runs with: the
// separation, or the largest double when nothing is left out.
#include "mfc/Dialog.h"

class CSolidraManager;

class CMeshAnalysisOptionDlg : public CDialog {
public:
    explicit CMeshAnalysisOptionDlg(CSolidraManager* hub, CWnd* parent = nullptr);

    bool m_pairs = true;
    bool m_ignoreSeparated = true;
    double m_separation = 0;
    double GetMaximumClearance() const;

    // The texts of the surface-mesh error kinds (0 to 11; any other is
    // unknown) and of the last simulation mesh's (0 to 13).
    static const wchar_t* SurfaceMeshErrorText(int kind);
    static const wchar_t* LastMeshErrorText(int kind);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void ApplyEnableRules();
    CSolidraManager* m_hub;
};
