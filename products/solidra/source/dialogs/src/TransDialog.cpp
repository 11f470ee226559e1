#include "solidra/TransDialog.h"

#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraResourceIDs.h"

const wchar_t* const CTransDialog::kRangeMessage = L"Please enter a number between 0 and 1";

namespace {
CString FormatTransparency(double value)
{
    return CString::Format(L"%.5G", value);
}
} // namespace

CTransDialog::CTransDialog(double transparency, ISolidraDoc* document)
    : CDialog(IDD_TRANSPARENCY), m_document(document), m_value(transparency), m_text(FormatTransparency(transparency))
{
}

bool CTransDialog::ParseTransparency(const CString& text, double& value)
{
    double read = 0;
    if (text.empty() || !text.IsNumber() || !text.ToDouble(read) || read < 0 || read > 1)
        return false;
    value = read;
    return true;
}

BOOL CTransDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* slider = GetDlgItem(IDC_TRANSPARENCY_SLIDER)) {
        slider->GetSafeHwnd()->SetRange(0, 100);
        slider->GetSafeHwnd()->SetPosition(int(m_value * 100));
        slider->Invalidate();
    }
    return TRUE;
}

void CTransDialog::DoDataExchange(CDataExchange* exchange)
{
    DDX_Text(exchange, IDC_TRANSPARENCY_EDIT, m_text);
}

BOOL CTransDialog::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_TRANSPARENCY_SLIDER && code == TB_THUMBPOSITION) {
        OnSliderMoved();
        return TRUE;
    }
    if (int(id) == IDC_TRANSPARENCY_EDIT && code == EN_CHANGE) {
        OnTextChanged();
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

void CTransDialog::OnSliderMoved()
{
    CWnd* slider = GetDlgItem(IDC_TRANSPARENCY_SLIDER);
    if (!slider)
        return;
    m_value = slider->GetSafeHwnd()->GetPosition() / 100.0;
    m_text = FormatTransparency(m_value);
    if (CWnd* edit = GetDlgItem(IDC_TRANSPARENCY_EDIT))
        edit->SetWindowText(m_text.c_str());
    Preview();
}

void CTransDialog::OnTextChanged()
{
    CWnd* edit = GetDlgItem(IDC_TRANSPARENCY_EDIT);
    if (!edit)
        return;
    m_text = edit->GetWindowText();
    double value = 0;
    if (!ParseTransparency(m_text, value))
        return;
    m_value = value;
    if (CWnd* slider = GetDlgItem(IDC_TRANSPARENCY_SLIDER))
        slider->GetSafeHwnd()->SetPosition(int(m_value * 100));
    Preview();
}

void CTransDialog::Preview()
{
    if (m_document)
        m_document->PreviewSelectionTransparency(m_value);
}

void CTransDialog::OnOK()
{
    if (m_document)
        m_document->ClearTransparencyPreview();
    UpdateData(TRUE);
    double value = 0;
    if (ParseTransparency(m_text, value)) {
        m_value = value;
        EndDialog(IDOK);
        return;
    }
    m_text = FormatTransparency(m_value);
    UpdateData(FALSE);
    AfxMessageBox(kRangeMessage, MB_OK | MB_ICONWARNING);
}

void CTransDialog::OnCancel()
{
    if (m_document)
        m_document->ClearTransparencyPreview();
    CDialog::OnCancel();
}
