#include "solidra/UserDefinedPrimitivePropertyDlg.h"

#include "desktop/IDesign.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/Variables.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/GeometryData.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraManager.h"
#include "solidra/UserDefinedPartOperationProperty.h"
#include "ventari/PropChangeCommand.h"
#include "ventari/PropertyTexts.h"

namespace {
constexpr int kUDPNameColumn = 0;
constexpr int kUDPValueColumn = 1;
constexpr int kUDPInfoIDs[] = {IDC_UDP_INFO_NAME, IDC_UDP_INFO_COMPANY, IDC_UDP_INFO_VERSION, IDC_UDP_INFO_DATE,
                               IDC_UDP_INFO_PURPOSE};

AString InfoText(const char* text)
{
    return text ? AString::FromUtf8(text) : AString();
}

// The row's one text, or nothing for a row of several fields or none.
bool SingleText(const Property& row, AString& text)
{
    const std::vector<AString> texts = PropertyTexts(row);
    if (texts.size() != 1)
        return false;
    text = texts.front();
    return true;
}
} // namespace

CUserDefinedPrimitivePropertyDlg::CUserDefinedPrimitivePropertyDlg(ISolidra* editor, CGeometryData* data,
                                                                   CWnd* parent)
    : CDialog(IDD_UDP_PROPERTY, parent), m_editor(editor), m_data(data)
{
    if (data && editor)
        m_server = std::make_unique<CUserDefinedPartOperationProperty>(data, editor->GetManager());
}

CUserDefinedPrimitivePropertyDlg::~CUserDefinedPrimitivePropertyDlg() = default;

BOOL CUserDefinedPrimitivePropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"User Defined Primitive Operation");
    if (winsys::Window* window = GetSafeHwnd()) {
        m_minimumWidth = window->GetRect().right - window->GetRect().left;
        m_minimumHeight = window->GetRect().bottom - window->GetRect().top;
    }
    CWnd* gridItem = GetDlgItem(IDC_UDP_PARAMETER_GRID);
    m_grid.Bind(gridItem ? gridItem->GetSafeHwnd() : nullptr);
    m_rows.clear();
    if (m_server) {
        PropList rows;
        m_server->GetProps(rows, nullptr, kParametersTab, 0);
        for (const auto& row : rows.GetProps()) {
            AString text;
            if (SingleText(*row, text))
                m_rows.push_back(row->Clone());
        }
    }
    m_grid.SetRowCount(int(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        AString text;
        SingleText(*m_rows[i], text);
        m_grid.SetCellText(int(i), kUDPNameColumn, m_rows[i]->PropertyName());
        m_grid.SetCellText(int(i), kUDPValueColumn, text);
    }
    if (!m_rows.empty())
        m_grid.EnableColumn(kUDPNameColumn, false);
    FillInfo();
    return TRUE;
}

std::vector<AString> CUserDefinedPrimitivePropertyDlg::GetInfoTexts() const
{
    std::vector<AString> texts;
    auto* parameters = m_data ? dynamic_cast<const CUserDefinedPrimitiveParameters*>(m_data->GetParameters()) : nullptr;
    UDPPrimitiveTypeInfo info{};
    // A plug-in without a description leaves the fields empty.
    const bool known = parameters && parameters->GetPrimitiveTypeInfo(info);
    for (const char* text : {info.name, info.company, info.version, info.date, info.purpose})
        texts.push_back(known ? InfoText(text) : AString());
    return texts;
}

void CUserDefinedPrimitivePropertyDlg::FillInfo()
{
    const std::vector<AString> texts = GetInfoTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        if (CWnd* field = GetDlgItem(kUDPInfoIDs[i]))
            field->SetWindowText(texts[i].c_str());
}

void CUserDefinedPrimitivePropertyDlg::OnOK()
{
    if (!m_server) {
        CDialog::OnOK();
        return;
    }
    // The typed values may use the design's variables.
    VariableNameSpace designVariables(true, true, 0);
    if (IDesign* design = m_editor && m_editor->GetManager() ? m_editor->GetManager()->GetDesign() : nullptr)
        design->FillVariableNameSpace(designVariables, false);
    std::vector<std::unique_ptr<Property>> edited;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        AString shown;
        SingleText(*m_rows[i], shown);
        const AString typed = m_grid.GetCellText(int(i), kUDPValueColumn);
        if (typed == shown)
            continue;
        std::unique_ptr<Property> row = m_rows[i]->Clone();
        AString error;
        if (!SetPropertyFromTexts(*row, {typed}, error)) {
            AfxMessageBox(CString(error), MB_OK | MB_ICONWARNING);
            return;
        }
        edited.push_back(std::move(row));
    }
    if (!edited.empty()) {
        PropChangeList changes;
        AString error;
        if (!PropChangeCommand::MakeChangeList(*m_server, std::move(edited), changes, error)) {
            AfxMessageBox(CString(error), MB_OK | MB_ICONWARNING);
            return;
        }
        // The server refuses a row the record cannot take (a plug-in that is
        // not installed): the record is given back and the dialog stays open.
        COperationParameter* record = m_data ? m_data->GetParameters() : nullptr;
        std::unique_ptr<COperationParameter> saved(record ? record->CreateCopy() : nullptr);
        if (!m_server->SetProps(changes, nullptr, kParametersTab)) {
            if (saved)
                record->AssignFrom(*saved);
            AfxMessageBox(CString(kNotTaken), MB_OK | MB_ICONWARNING);
            return;
        }
        // The plug-in's own check of the values comes with the command.
    }
    CDialog::OnOK();
}
