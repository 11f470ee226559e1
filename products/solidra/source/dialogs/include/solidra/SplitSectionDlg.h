#pragma once
// CSplitDlg and CSectionDlg: a principal plane of the working coordinate
// system (0 XY, 1 YZ, 2 XZ) for splitting the selected objects (with the
// side to keep: 1 positive, 2 negative, 0 both, and whether only the
// objects crossing the plane are split) or for cutting sheets from their
// cross-sections. Nothing changes before OK.
#include "mfc/Dialog.h"

class CSplitDlg : public CDialog {
public:
    CSplitDlg(int plane, const AString& title, CWnd* parent = nullptr);
    int m_plane;
    int m_side = 1;
    bool m_crossingOnly = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    AString m_title;
};

class CSectionDlg : public CDialog {
public:
    // `plane`: the drawing plane the dialog starts from.
    explicit CSectionDlg(int plane, CWnd* parent = nullptr);
    int m_plane;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;
};
