#include "solidra/TransformDlgs.h"

#include <algorithm>
#include <array>

#include "brixel/IBody.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ProjectCommand.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/TransformCommands.h"

namespace {

const std::vector<int> kRotateAxisRadios = {IDC_AXIS_X, IDC_AXIS_Y, IDC_AXIS_Z};
const std::array<int, 3> kScaleFactorCombos = {IDC_SCALE_X, IDC_SCALE_Y, IDC_SCALE_Z};

// What the rotate and scale dialogs remember for the module's life: the
// last axis and angle with the angles entered, and each scale factor's
// current text with the texts entered.
struct TransformDialogMemory {
    bool rotateSet = false;
    int axis = 2;
    Value angle;
    std::vector<Value> angleHistory;
    std::array<AString, 3> scaleTexts = {L"2", L"2", L"2"};
    std::array<std::vector<AString>, 3> scaleHistories;
};
TransformDialogMemory& Memory()
{
    static TransformDialogMemory memory;
    return memory;
}

AString ControlText(CDialog& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    return item ? AString(item->GetSafeHwnd()->GetText()) : AString();
}

// The text of the combo's chosen item (empty for none).
AString ChosenItemText(CDialog& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    winsys::Window* combo = item ? item->GetSafeHwnd() : nullptr;
    const int chosen = combo ? combo->GetSelection() : -1;
    return chosen >= 0 ? AString(combo->GetItems()[size_t(chosen)]) : AString();
}

} // namespace

std::vector<AString> SelectedPartNamesWithBody(CSolidraManager* hub)
{
    std::vector<AString> names;
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return names;
    for (int id : data->m_SelectedParts)
        if (IHistoryPart* part = hub->GetPart(id); part && part->GetCurrentBody())
            names.push_back(part->GetName());
    return names;
}

// ---- rotate ----

CRotateDlg::CRotateDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_ROTATE, parent), m_angleField(*this, IDC_ANGLE_VALUE, IDC_ANGLE_UNITS, Units::kAngle)
{
    TransformDialogMemory& memory = Memory();
    CSolidraManager* hub = manager ? manager->GetSolidraManager() : nullptr;
    if (CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr) {
        // The axis normal to the drawing plane.
        const int plane = gui->GetDrawingPlane();
        if (plane >= 0 && plane <= 2)
            memory.axis = plane == 0 ? 2 : plane == 1 ? 0 : 1;
    }
    if (!memory.rotateSet) {
        memory.angle = Value(L"90.0deg", Units::kDegree);
        memory.angleHistory = {memory.angle};
        memory.rotateSet = true;
    }
}

void CRotateDlg::ResetRememberedForTests()
{
    Memory().rotateSet = false;
    Memory().axis = 2;
    Memory().angleHistory.clear();
}

const std::vector<Value>& CRotateDlg::GetAngleHistory()
{
    return Memory().angleHistory;
}

int CRotateDlg::GetRememberedAxis()
{
    return Memory().axis;
}

BOOL CRotateDlg::CreateDialogWindow()
{
    return Create(IDD_ROTATE, nullptr);
}

BOOL CRotateDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    m_axis = Memory().axis;
    dialogcontrols::CheckRadio(*this, kRotateAxisRadios, kRotateAxisRadios[size_t(m_axis)]);
    dialogcontrols::FillHistory(*this, IDC_ANGLE_VALUE, Memory().angleHistory);
    m_angle = Memory().angle;
    m_angleField.Show(m_angle);
    Preview();
    m_initialised = true;
    return TRUE;
}

void CRotateDlg::Preview()
{
    ApplyValues(false, false);
}

bool CRotateDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    CRotateData data(hub);
    const std::vector<AString> names = SelectedPartNamesWithBody(hub);
    data.SetSelections(names);
    if (!names.empty()) {
        data.SetRotateAxis(m_axis);
        data.SetRotateAngle(m_angle);
    }
    return ApplyToGUIOperation(data, finish, flag);
}

BOOL CRotateDlg::OnCommand(UINT id, int code)
{
    if (dialogcontrols::FollowRadioClick(*this, kRotateAxisRadios, int(id))) {
        // The axis clicked is remembered at once, OK or not.
        if (const int axis = dialogcontrols::CheckedRadio(*this, kRotateAxisRadios); axis >= 0)
            m_axis = Memory().axis = axis;
        Preview();
        return TRUE;
    }
    if (int(id) == IDC_ANGLE_VALUE && code == CBN_SELCHANGE && m_initialised) {
        // An angle picked from the list is shown in the field, then read as typed.
        Value picked;
        if (m_dialogUtility.ParseAngle(ChosenItemText(*this, IDC_ANGLE_VALUE), picked, false))
            m_angleField.Show(picked);
    }
    if (int(id) == IDC_ANGLE_VALUE || int(id) == IDC_ANGLE_UNITS) {
        // While the user types, a text that reads is previewed; others wait for OK.
        Value angle;
        if (m_initialised && m_angleField.Read(m_dialogUtility, angle, false)) {
            m_angle = angle;
            Preview();
        }
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CRotateDlg::OnOK()
{
    Value angle;
    if (!m_angleField.Read(m_dialogUtility, angle, true))
        return;
    m_angle = angle;
    if (SelectedPartNamesWithBody(GetSolidraManager()).empty()) {
        DesktopMessageQueue::ShowText(kNothingSelected);
        return;
    }
    if (!ApplyValues(false, true))
        return;
    Memory().angle = m_angle;
    Memory().axis = m_axis;
    dialogcontrols::RememberInHistory(*this, IDC_ANGLE_VALUE, Memory().angleHistory, m_angle);
    CloseDialog();
    ApplyValues(true, false);
}

// ---- scale ----

CScaleDlg::CScaleDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_SCALE, parent), m_factors(3, Value(2.0, Units::kNoUnits))
{
    // The current texts are always in the lists.
    TransformDialogMemory& memory = Memory();
    for (size_t i = 0; i < 3; ++i) {
        std::vector<AString>& history = memory.scaleHistories[i];
        if (std::find(history.begin(), history.end(), memory.scaleTexts[i]) == history.end())
            history.push_back(memory.scaleTexts[i]);
    }
}

void CScaleDlg::ResetRememberedForTests()
{
    Memory().scaleTexts = {L"2", L"2", L"2"};
    for (std::vector<AString>& history : Memory().scaleHistories)
        history.clear();
}

const AString& CScaleDlg::GetCurrentText(int axis)
{
    return Memory().scaleTexts[size_t(axis)];
}

const std::vector<AString>& CScaleDlg::GetHistory(int axis)
{
    return Memory().scaleHistories[size_t(axis)];
}

BOOL CScaleDlg::CreateDialogWindow()
{
    return Create(IDD_SCALE, nullptr);
}

BOOL CScaleDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    TransformDialogMemory& memory = Memory();
    for (size_t i = 0; i < 3; ++i) {
        CWnd* item = GetDlgItem(kScaleFactorCombos[i]);
        winsys::Window* combo = item ? item->GetSafeHwnd() : nullptr;
        if (!combo)
            continue;
        combo->ClearItems();
        for (const AString& text : memory.scaleHistories[i])
            combo->AddItem(text);
        combo->SetSelection(dialogcontrols::FindItemBeginningWith(*this, kScaleFactorCombos[i], memory.scaleTexts[i]));
        // A text that no longer reads (a variable of another design) starts again from 2.
        if (!ParseUnitlessValue(memory.scaleTexts[i], m_factors[i], false)) {
            memory.scaleTexts[i] = L"2";
            ParseUnitlessValue(memory.scaleTexts[i], m_factors[i], false);
        }
        combo->SetText(memory.scaleTexts[i]);
    }
    ApplyValues(false, false);
    m_initialised = true;
    return TRUE;
}

bool CScaleDlg::ReadFactors(bool report)
{
    std::vector<Value> read(3);
    for (size_t i = 0; i < 3; ++i)
        if (!ParseUnitlessValue(ControlText(*this, kScaleFactorCombos[i]), read[i], report))
            return false;
    m_factors = read;
    return true;
}

bool CScaleDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    CScaleData data(hub);
    const std::vector<AString> names = SelectedPartNamesWithBody(hub);
    data.SetSelections(names);
    if (!names.empty()) {
        data.SetScaleX(m_factors[0]);
        data.SetScaleY(m_factors[1]);
        data.SetScaleZ(m_factors[2]);
    }
    return ApplyToGUIOperation(data, finish, flag);
}

BOOL CScaleDlg::OnCommand(UINT id, int code)
{
    for (size_t i = 0; i < 3; ++i) {
        const int combo = kScaleFactorCombos[i];
        if (int(id) != combo)
            continue;
        if (!m_initialised)
            return TRUE;
        if (code == CBN_KILLFOCUS) {
            // A text left behind joins the list, read or not.
            const AString text = ControlText(*this, combo);
            if (dialogcontrols::FindItemBeginningWith(*this, combo, text) < 0) {
                GetDlgItem(combo)->GetSafeHwnd()->AddItem(text);
                Memory().scaleHistories[i].push_back(text);
            }
            return TRUE;
        }
        const AString text = code == CBN_SELCHANGE ? ChosenItemText(*this, combo) : ControlText(*this, combo);
        Value factor;
        if (ParseUnitlessValue(text, factor, false)) {
            m_factors[i] = factor;
            Memory().scaleTexts[i] = text;
            ApplyValues(false, false);
        }
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CScaleDlg::OnOK()
{
    if (!ReadFactors(true))
        return;
    if (SelectedPartNamesWithBody(GetSolidraManager()).empty()) {
        DesktopMessageQueue::ShowText(CRotateDlg::kNothingSelected);
        return;
    }
    if (!ApplyValues(false, true))
        return;
    CloseDialog();
    ApplyValues(true, false);
}

// ---- projection along a direction ----

CProjectDlg::CProjectDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_PROJECT, parent), m_distanceField(*this, IDC_DISTANCE_EDIT, IDC_LENGTH_UNITS)
{
    CSolidraManager* hub = manager ? manager->GetSolidraManager() : nullptr;
    const int units = m_dialogUtility.GetModelLengthUnits();
    m_distance = hub ? hub->LengthToValue(1.0) : Value(Units::ConvertToSI(1.0, units), units);
}

BOOL CProjectDlg::CreateDialogWindow()
{
    return Create(IDD_PROJECT, nullptr);
}

BOOL CProjectDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    m_distanceField.Show(m_distance);
    ApplyValues(false, false);
    return TRUE;
}

bool CProjectDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    CProjectData data(hub);
    data.SetSelections(SelectedPartNamesWithBody(hub));
    data.SetDistance(m_distance);
    return ApplyToGUIOperation(data, finish, flag);
}

void CProjectDlg::OnOK()
{
    Value distance;
    if (!m_distanceField.Read(m_dialogUtility, distance, true))
        return;
    m_distance = distance;
    if (!ApplyValues(false, true))
        return;
    CloseDialog();
    ApplyValues(true, false);
}
