#include "solidra/VersionDlg.h"

#include "solidra/DialogControls.h"
#include "solidra/DialogResourceIDs.h"

CVersionDlg::CVersionDlg(int fileType, CWnd* parent) : CDialog(IDD_VERSION, parent), m_fileType(fileType) {}

const wchar_t* CVersionDlg::LabelOf(int fileType)
{
    switch (fileType) {
    case 79:
        return L"ACIS SM3 Version:";
    case 80:
        return L"ACIS SAT Version:";
    case 100:
        return L"ACIS SAB Version:";
    default:
        return L"";
    }
}

BOOL CVersionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    dialogcontrols::SetControlText(*this, IDC_VERSION_LABEL, LabelOf(m_fileType));
    if (CWnd* list = GetDlgItem(IDC_VERSION_LIST)) {
        winsys::Window* control = list->GetSafeHwnd();
        control->ClearItems();
        for (const auto& [major, minor] : m_versions)
            control->AddItem(CString::Format(L"%d.%d", int(major), int(minor)));
        control->SetSelection(m_versions.empty() ? -1 : 0);
    }
    return TRUE;
}

void CVersionDlg::OnOK()
{
    CWnd* list = GetDlgItem(IDC_VERSION_LIST);
    const int chosen = list ? list->GetSafeHwnd()->GetSelection() : -1;
    if (chosen >= 0 && size_t(chosen) < m_versions.size()) {
        m_major = m_versions[size_t(chosen)].first;
        m_minor = m_versions[size_t(chosen)].second;
    }
    CDialog::OnOK();
}
