#include "solidra/CountDlgs.h"

#include <algorithm>

#include "solidra/DialogResourceIDs.h"
#include "solidra/DuplicateCommands.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/TransformDlgs.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RegularPolygonParameters.h"

namespace {

const std::vector<int> kDupAxisRadios = {IDC_AXIS_X, IDC_AXIS_Y, IDC_AXIS_Z};

// What the count and duplicate dialogs remember for the module's life.
struct CountDialogMemory {
    unsigned segments = 12;
    unsigned lineTotal = 2;
    bool lineAttach = false;
    bool axisSet = false;
    Value axisAngle;
    int axis = 2;
    unsigned axisTotal = 2;
    bool axisAttach = false;
    std::vector<Value> angleHistory;
};
CountDialogMemory& CountMemory()
{
    static CountDialogMemory memory;
    return memory;
}

Value Count(unsigned count)
{
    return Value(double(count), Units::kNoUnits);
}

void SetCount(CDialog& dialog, int edit, int spin, unsigned count)
{
    dialogcontrols::SetControlText(dialog, edit, CString::Format(L"%d", int(count)));
    if (CWnd* spinner = dialog.GetDlgItem(spin))
        spinner->GetSafeHwnd()->SetPosition(int(count));
}

// The position of a spinner (a slider here), or false for another control.
bool SpinnerMoved(CDialog& dialog, UINT id, int code, int spin, unsigned& position)
{
    if (int(id) != spin || code != TB_THUMBPOSITION)
        return false;
    CWnd* spinner = dialog.GetDlgItem(spin);
    position = spinner ? unsigned(std::max(0, spinner->GetSafeHwnd()->GetPosition())) : position;
    return true;
}

// Says so when no part is selected: a duplicate needs its parts.
bool NothingSelected(CSolidraManager* hub)
{
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (data && !data->GetSelectedPartNames().empty())
        return false;
    DesktopMessageQueue::ShowText(CRotateDlg::kNothingSelected);
    return true;
}

void PrepareSpinner(CDialog& dialog, int spin, int low, int high)
{
    if (CWnd* spinner = dialog.GetDlgItem(spin))
        spinner->GetSafeHwnd()->SetRange(low, high);
}

} // namespace

// ---- create line ----

CCreateLineDlg::CCreateLineDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_CREATE_LINE, parent)
{
}

BOOL CCreateLineDlg::CreateDialogWindow()
{
    return Create(IDD_CREATE_LINE, nullptr);
}

void CCreateLineDlg::SetText(const AString& text)
{
    m_text = text;
    if (GetSafeHwnd())
        dialogcontrols::SetControlText(*this, IDC_CREATE_LINE_TEXT, m_text);
}

BOOL CCreateLineDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    dialogcontrols::SetControlText(*this, IDC_CREATE_LINE_TEXT, m_text);
    return TRUE;
}

// ---- segment count ----

CNumSegmentDlg::CNumSegmentDlg(CDialogManager* manager, int type, CWnd* parent)
    : CModelessDialog(manager, IDD_NUM_SEGMENT, parent), m_type(type), m_count(CountMemory().segments)
{
}

void CNumSegmentDlg::ResetRememberedForTests()
{
    CountMemory().segments = 12;
}

BOOL CNumSegmentDlg::CreateDialogWindow()
{
    return Create(IDD_NUM_SEGMENT, nullptr);
}

void CNumSegmentDlg::ShowCount()
{
    SetCount(*this, IDC_SEGMENT_COUNT, IDC_SEGMENT_SPIN, m_count);
}

BOOL CNumSegmentDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    PrepareSpinner(*this, IDC_SEGMENT_SPIN, 3, 360);
    m_count = CountMemory().segments;
    ShowCount();
    ApplyValues(false, false);
    return TRUE;
}

bool CNumSegmentDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    if (m_type == kPolygonType) {
        CRightPolygonData data(hub);
        data.Record().SetNumSides(Count(m_count));
        return ApplyToGUIOperation(data, finish, flag);
    }
    if (m_type == kPolyhedronType) {
        CPolyhedronData data(hub);
        data.Record().SetNumSides(Count(m_count));
        return ApplyToGUIOperation(data, finish, flag);
    }
    return false;
}

BOOL CNumSegmentDlg::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_SEGMENT_COUNT) {
        if (dialogcontrols::ReadCount(*this, IDC_SEGMENT_COUNT, m_count)) {
            if (CWnd* spinner = GetDlgItem(IDC_SEGMENT_SPIN))
                spinner->GetSafeHwnd()->SetPosition(int(m_count));
            ApplyValues(false, false);
        }
        return TRUE;
    }
    unsigned position = m_count;
    if (SpinnerMoved(*this, id, code, IDC_SEGMENT_SPIN, position)) {
        const unsigned previous = m_count;
        m_count = position;
        dialogcontrols::SetControlText(*this, IDC_SEGMENT_COUNT, CString::Format(L"%d", int(m_count)));
        if (!ApplyValues(false, false))
            m_count = previous;
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CNumSegmentDlg::OnOK()
{
    if (dialogcontrols::ControlText(*this, IDC_SEGMENT_COUNT).Trimmed().empty())
        return;
    const unsigned saved = m_count;
    if (!dialogcontrols::ReadCount(*this, IDC_SEGMENT_COUNT, m_count)) {
        DesktopMessageQueue::ShowText(kCountNotANumber);
        ShowCount();
        return;
    }
    if (!ApplyValues(false, true)) {
        // The operation says why; the count shown before comes back.
        m_count = saved;
        ShowCount();
        return;
    }
    CountMemory().segments = m_count;
    CloseDialog();
    ApplyValues(true, false);
}

// ---- duplicate along a line ----

CDupLineDlg::CDupLineDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_DUP_LINE, parent), m_total(CountMemory().lineTotal),
      m_attach(CountMemory().lineAttach)
{
}

void CDupLineDlg::ResetRememberedForTests()
{
    CountMemory().lineTotal = 2;
    CountMemory().lineAttach = false;
}

BOOL CDupLineDlg::CreateDialogWindow()
{
    return Create(IDD_DUP_LINE, nullptr);
}

BOOL CDupLineDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    PrepareSpinner(*this, IDC_DUP_SPIN, 1, 100);
    m_total = CountMemory().lineTotal;
    m_attach = CountMemory().lineAttach;
    SetCount(*this, IDC_DUP_TOTAL, IDC_DUP_SPIN, m_total);
    dialogcontrols::SetChecked(*this, IDC_DUP_ATTACH, m_attach);
    ApplyValues(false, false);
    return TRUE;
}

bool CDupLineDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    CSolidraDataManager* selection = hub ? hub->GetDataManager() : nullptr;
    if (!selection)
        return false;
    CDupLineData data(hub);
    const std::vector<AString> names = selection->GetSelectedPartNames();
    data.SetSelections(names);
    if (!names.empty())
        data.SetNumClones(Count(m_total));
    data.SetCreateNewObjects(!m_attach);
    return ApplyToGUIOperation(data, finish, flag);
}

BOOL CDupLineDlg::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_DUP_TOTAL) {
        if (dialogcontrols::ReadCount(*this, IDC_DUP_TOTAL, m_total)) {
            if (CWnd* spinner = GetDlgItem(IDC_DUP_SPIN))
                spinner->GetSafeHwnd()->SetPosition(int(m_total));
            ApplyValues(false, false);
        }
        return TRUE;
    }
    if (SpinnerMoved(*this, id, code, IDC_DUP_SPIN, m_total)) {
        dialogcontrols::SetControlText(*this, IDC_DUP_TOTAL, CString::Format(L"%d", int(m_total)));
        ApplyValues(false, false);
        return TRUE;
    }
    if (int(id) == IDC_DUP_ATTACH) {
        m_attach = dialogcontrols::IsChecked(*this, IDC_DUP_ATTACH);
        ApplyValues(false, false);
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CDupLineDlg::OnOK()
{
    // An empty total waits for one; the operation decides on the record,
    // with or without selected parts, and says why it refuses.
    if (dialogcontrols::ControlText(*this, IDC_DUP_TOTAL).Trimmed().empty())
        return;
    if (!dialogcontrols::ReadCount(*this, IDC_DUP_TOTAL, m_total)) {
        DesktopMessageQueue::ShowText(CDupAxisDlg::kTotalOutOfRange);
        return;
    }
    if (!ApplyValues(false, true))
        return;
    CountMemory().lineTotal = m_total;
    CountMemory().lineAttach = m_attach;
    CloseDialog();
    ApplyValues(true, false);
}

// ---- duplicate around an axis ----

CDupAxisDlg::CDupAxisDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_DUP_AXIS, parent),
      m_angleField(*this, IDC_ANGLE_VALUE, IDC_ANGLE_UNITS, Units::kAngle)
{
    CountDialogMemory& memory = CountMemory();
    if (!memory.axisSet) {
        memory.axisSet = true;
        memory.axisAngle = Value(L"90.0deg", Units::kDegree);
        memory.angleHistory = {memory.axisAngle};
        CSolidraManager* hub = manager ? manager->GetSolidraManager() : nullptr;
        if (CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr) {
            // The axis normal to the working plane.
            const int plane = gui->GetDrawingPlane();
            if (plane >= 0 && plane <= 2)
                memory.axis = plane == 0 ? 2 : plane == 1 ? 0 : 1;
        }
    }
    m_axis = memory.axis;
    m_angle = memory.axisAngle;
    m_total = memory.axisTotal;
    m_attach = memory.axisAttach;
}

void CDupAxisDlg::ResetRememberedForTests()
{
    CountMemory().axisSet = false;
    CountMemory().axis = 2;
    CountMemory().axisTotal = 2;
    CountMemory().axisAttach = false;
    CountMemory().angleHistory.clear();
}

BOOL CDupAxisDlg::CreateDialogWindow()
{
    return Create(IDD_DUP_AXIS, nullptr);
}

BOOL CDupAxisDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    const CountDialogMemory& memory = CountMemory();
    m_axis = memory.axis;
    dialogcontrols::CheckRadio(*this, kDupAxisRadios, kDupAxisRadios[size_t(m_axis)]);
    m_attach = memory.axisAttach;
    dialogcontrols::SetChecked(*this, IDC_DUP_ATTACH, m_attach);
    dialogcontrols::FillHistory(*this, IDC_ANGLE_VALUE, memory.angleHistory);
    m_angle = memory.axisAngle;
    m_angleField.Show(m_angle);
    PrepareSpinner(*this, IDC_DUP_SPIN, 1, 100);
    m_total = memory.axisTotal;
    SetCount(*this, IDC_DUP_TOTAL, IDC_DUP_SPIN, m_total);
    ApplyValues(false, false);
    m_initialised = true;
    return TRUE;
}

bool CDupAxisDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    CSolidraDataManager* selection = hub ? hub->GetDataManager() : nullptr;
    if (!selection)
        return false;
    CDupAxisData data(hub);
    const std::vector<AString> names = selection->GetSelectedPartNames();
    data.SetSelections(names);
    if (!names.empty()) {
        data.SetWhichAxis(m_axis);
        data.SetAngle(m_angle);
        data.SetNumClones(Count(m_total));
        data.SetCreateNewObjects(!m_attach);
    }
    return ApplyToGUIOperation(data, finish, flag);
}

BOOL CDupAxisDlg::OnCommand(UINT id, int code)
{
    if (dialogcontrols::FollowRadioClick(*this, kDupAxisRadios, int(id))) {
        if (const int axis = dialogcontrols::CheckedRadio(*this, kDupAxisRadios); axis >= 0)
            m_axis = axis;
        ApplyValues(false, false);
        return TRUE;
    }
    if (int(id) == IDC_DUP_ATTACH) {
        m_attach = dialogcontrols::IsChecked(*this, IDC_DUP_ATTACH);
        ApplyValues(false, false);
        return TRUE;
    }
    if (int(id) == IDC_ANGLE_VALUE || int(id) == IDC_ANGLE_UNITS) {
        Value angle;
        if (m_initialised && m_angleField.Read(m_dialogUtility, angle, false)) {
            m_angle = angle;
            ApplyValues(false, false);
        }
        return TRUE;
    }
    if (int(id) == IDC_DUP_TOTAL) {
        // The typed number is taken from 1 to 65535; others wait for OK.
        unsigned total = m_total;
        if (m_initialised && dialogcontrols::ReadCount(*this, IDC_DUP_TOTAL, total) && total >= 1 && total <= 65535) {
            m_total = total;
            ApplyValues(false, false);
            if (CWnd* spinner = GetDlgItem(IDC_DUP_SPIN))
                spinner->GetSafeHwnd()->SetPosition(int(m_total));
        }
        return TRUE;
    }
    unsigned position = m_total;
    if (m_initialised && SpinnerMoved(*this, id, code, IDC_DUP_SPIN, position)) {
        m_total = position;
        dialogcontrols::SetControlText(*this, IDC_DUP_TOTAL, CString::Format(L"%d", int(m_total)));
        ApplyValues(false, false);
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CDupAxisDlg::OnOK()
{
    Value angle;
    if (!m_angleField.Read(m_dialogUtility, angle, true))
        return;
    unsigned total = 0;
    if (!dialogcontrols::ReadCount(*this, IDC_DUP_TOTAL, total) || total < 1 || total > 65535) {
        DesktopMessageQueue::ShowText(kTotalOutOfRange);
        return;
    }
    if (NothingSelected(GetSolidraManager()))
        return;
    m_angle = angle;
    m_total = total;
    if (!ApplyValues(false, true))
        return;
    CountDialogMemory& memory = CountMemory();
    memory.axisAngle = m_angle;
    memory.axis = m_axis;
    memory.axisTotal = m_total;
    memory.axisAttach = m_attach;
    dialogcontrols::RememberInHistory(*this, IDC_ANGLE_VALUE, memory.angleHistory, m_angle);
    CloseDialog();
    ApplyValues(true, false);
}
