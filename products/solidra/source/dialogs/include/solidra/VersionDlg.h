#pragma once
// CVersionDlg ("Select Version"): the kernel file version to write when
// the model is exported as an SM3 (79), SAT (80) or SAB (100) file. The
// caller offers the versions; OK gives the chosen major and minor, which
// stay -1 when the dialog is cancelled.
#include <utility>
#include <vector>

#include "mfc/Dialog.h"

class CVersionDlg : public CDialog {
public:
    explicit CVersionDlg(int fileType, CWnd* parent = nullptr);
    void AddVersion(short major, short minor) { m_versions.emplace_back(major, minor); }
    short GetMajor() const { return m_major; }
    short GetMinor() const { return m_minor; }
    // The label of a file type ("ACIS SAT Version:"), empty for another type.
    static const wchar_t* LabelOf(int fileType);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_fileType;
    std::vector<std::pair<short, short>> m_versions;
    short m_major = -1;
    short m_minor = -1;
};
