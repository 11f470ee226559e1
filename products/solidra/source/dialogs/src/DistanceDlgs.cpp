#include "solidra/DistanceDlgs.h"

#include <optional>

#include "solidra/DialogResourceIDs.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraManager.h"

namespace {
// The values the chamfer and fillet dialogs were last accepted with, for
// as long as the module is loaded; empty until the first OK.
struct RememberedDistances {
    std::optional<Value> chamfer;
    std::optional<Value> filletRadius;
    std::optional<Value> filletSetback;
};
RememberedDistances& Remembered()
{
    static RememberedDistances remembered;
    return remembered;
}
} // namespace

CDistanceDlg::CDistanceDlg(UINT templateID, ISolidra* editor, std::vector<Field> fields,
                           std::vector<Value> values)
    : CDialog(templateID), m_utility(editor), m_values(std::move(values))
{
    for (const Field& f : fields)
        m_fields.push_back(std::make_unique<CLengthField>(*this, f.edit, f.units));
}

Value CDistanceDlg::LengthOf(double modelLength) const
{
    const int units = m_utility.GetModelLengthUnits();
    return Value(Units::ConvertToSI(modelLength, units), units);
}

BOOL CDistanceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->Show(m_values.at(i));
    return TRUE;
}

void CDistanceDlg::OnOK()
{
    std::vector<Value> read(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (!m_fields[i]->Read(m_utility, read[i], true))
            return; // shown; the dialog stays open
    m_values = read;
    OnAccepted();
    EndDialog(IDOK);
}

COffsetDlg::COffsetDlg(ISolidra* editor, CWnd*)
    : CDistanceDlg(IDD_OFFSET, editor, {{IDC_DISTANCE_EDIT, IDC_LENGTH_UNITS}}, {})
{
    m_values = {LengthOf(1)};
}

CMoveFaceDlg::CMoveFaceDlg(ISolidra* editor, CWnd*)
    : CDistanceDlg(IDD_MOVE_FACES, editor, {{IDC_DISTANCE_EDIT, IDC_LENGTH_UNITS}}, {})
{
    m_values = {LengthOf(1)};
}

BOOL CMoveEdgeDlg::OnInitDialog()
{
    CMoveFaceDlg::OnInitDialog();
    SetWindowText(L"Move edges along normal");
    return TRUE;
}

CChamferDlg::CChamferDlg(ISolidra* editor, CWnd*)
    : CDistanceDlg(IDD_CHAMFER, editor, {{IDC_CHAMFER_EDIT, IDC_LENGTH_UNITS}}, {})
{
    m_values = {Remembered().chamfer.value_or(LengthOf(1))};
}

void CChamferDlg::OnAccepted()
{
    Remembered().chamfer = m_values.at(0);
}

void CChamferDlg::ResetRememberedForTests()
{
    Remembered().chamfer.reset();
}

CFilletDlg::CFilletDlg(ISolidra* editor, CWnd*)
    : CDistanceDlg(IDD_FILLET, editor, {{IDC_RADIUS_EDIT, IDC_LENGTH_UNITS}, {IDC_SETBACK_EDIT, IDC_SETBACK_UNITS}}, {})
{
    m_values = {Remembered().filletRadius.value_or(LengthOf(1)), Remembered().filletSetback.value_or(LengthOf(0))};
}

void CFilletDlg::OnAccepted()
{
    Remembered().filletRadius = m_values.at(0);
    Remembered().filletSetback = m_values.at(1);
}

void CFilletDlg::ResetRememberedForTests()
{
    Remembered().filletRadius.reset();
    Remembered().filletSetback.reset();
}
