#pragma once
// CStitchDlg ("Stitch"): the largest gap that stitching the selected sheets
// closes, in model length units: "Auto" (in any letter case, -1) or a
// number above 1e-6. Its list offers "Auto" and the numbers accepted before
// in the process, the latest first, each once. Another text is refused
// with kInvalidTolerance and the dialog stays open. The dialog reopens
// where it was left.
#include <deque>

#include "halvane/AString.h"
#include "mfc/Dialog.h"

class CSolidraManager;

class CStitchDlg : public CDialog {
public:
    static constexpr const wchar_t* kInvalidTolerance =
        L"Invalid stitch tolerance. It must be positive number or Auto.";
    explicit CStitchDlg(CSolidraManager* hub, CWnd* parent = nullptr);
    // -1: automatic.
    double GetTolerance() const { return m_tolerance; }
    BOOL DestroyWindow() override;

    static AString GetRegistryKey() { return L"StitchDlg"; }
    void FillToleranceList();
    // The tolerance goes to the front of the list, once.
    static void RememberTolerance(double tolerance);
    static const std::deque<double>& GetRememberedTolerances();
    static void ResetRememberedForTests();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    double m_tolerance = -1.0;
    AString m_unitText;
};
