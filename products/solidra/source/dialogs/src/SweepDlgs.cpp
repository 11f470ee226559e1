/*
 * Collects the parameters of sweeps about an axis, along a path and along a vector, and the
 * lengths for thickening sheets and sweeping faces. Constructors set defaults or remembered
 * values, OnInitDialog shows them, and OnOK reads the fields and stays open if one is refused. The
 * modal dialogs leave their answer in members and end with IDOK, while the modeless vector dialog
 * builds and applies the command itself. Histories live in function-level statics, so a later
 * dialog starts from what was last accepted.
 */
#include "solidra/SweepDlgs.h"

#include <vector>

#include "geomkernel/GlobalNameTables.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SweepCommands.h"
#include "winsys/Window.h"

namespace {
const std::vector<int> kSweepAxisRadios = {IDC_SWEEP_AXIS_X, IDC_SWEEP_AXIS_Y, IDC_SWEEP_AXIS_Z};

// Value is given the SI number together with the unit to show it in. Degrees(360) thus holds about
// 6.283 radians, marked as degrees.
Value Degrees(double degrees)
{
    return Value(Units::ConvertToSI(degrees, Units::kDegree), Units::kDegree);
}

// The list index doubles as the draft type code, so the entries must keep the table's order.
void FillDraftTypes(CDialog& dialog, int selected)
{
    CWnd* combo = dialog.GetDlgItem(IDC_DRAFT_TYPE);
    if (!combo)
        return;
    winsys::Window* types = combo->GetSafeHwnd();
    types->ClearItems();
    // In the table's order (0 extended, 1 round, 2 natural), unsorted.
    for (const AString& name : kDraftTypeDisplayNames)
        types->AddItem(name);
    types->SetSelection(selected);
}

// Returns the fallback when the combo is missing or has no selection, so callers pass the present
// type to keep it.
int ChosenDraftType(CDialog& dialog, int fallback)
{
    CWnd* combo = dialog.GetDlgItem(IDC_DRAFT_TYPE);
    const int index = combo ? combo->GetSafeHwnd()->GetSelection() : -1;
    return index >= 0 ? index : fallback;
}

// The text of the item just picked in a value combo's list (false when none is picked).
bool PickedHistoryText(CDialog& dialog, int comboID, AString& text)
{
    // Takes the text from the list by index. When CBN_SELCHANGE arrives, the edit part of a combo
    // may still show the old text.
    CWnd* combo = dialog.GetDlgItem(comboID);
    const winsys::Window* values = combo ? combo->GetSafeHwnd() : nullptr;
    const int chosen = values ? values->GetSelection() : -1;
    if (chosen < 0)
        return false;
    text = values->GetItems().at(size_t(chosen));
    return true;
}

// What the sweep-along-vector dialogs of the process remember.
struct SweepVectorMemory {
    std::vector<Value> history;
    Value lastAngle;
    int lastType = 1; // "Round"
    // Tells whether the first dialog has put its starting angle into the history.
    bool started = false;
};
SweepVectorMemory& SweepVectorRemembered()
{
    static SweepVectorMemory memory;
    return memory;
}
} // namespace

CSweepAxisDlg::CSweepAxisDlg(ISolidra* editor, CWnd* parent)
    : CDialog(IDD_SWEEP_AXIS, parent), m_angle(Degrees(360)), m_draftAngle(Degrees(0)), m_utility(editor),
      m_angleField(*this, IDC_SWEEP_ANGLE, IDC_SWEEP_ANGLE_UNITS, Units::kAngle),
      m_draftField(*this, IDC_DRAFT_ANGLE, IDC_DRAFT_ANGLE_UNITS, Units::kAngle)
{
    // Picks the axis at right angles to the drawing plane: plane 0 gives Z (2), plane 1 gives X
    // (0) and plane 2 gives Y (1). Without an editor, hub or GUI manager, or with another plane
    // number, m_axis keeps its default.
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr) {
        const int plane = gui->GetDrawingPlane();
        if (plane >= 0 && plane <= 2)
            m_axis = plane == 0 ? 2 : plane == 1 ? 0 : 1;
    }
}

void CSweepAxisDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Text(exchange, IDC_SWEEP_SEGMENTS, m_segments);
    DDV_MinMaxInt(exchange, m_segments, 0, 65535);
}

BOOL CSweepAxisDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // m_axis is used as an index without a check, so it must be 0, 1 or 2 before the dialog opens.
    dialogcontrols::CheckRadio(*this, kSweepAxisRadios, kSweepAxisRadios[size_t(m_axis)]);
    m_angleField.Show(m_angle);
    m_draftField.Show(m_draftAngle);
    FillDraftTypes(*this, m_draftType);
    return TRUE;
}

BOOL CSweepAxisDlg::OnCommand(UINT id, int code)
{
    if (dialogcontrols::FollowRadioClick(*this, kSweepAxisRadios, int(id)))
        return TRUE;
    return CDialog::OnCommand(id, code);
}

void CSweepAxisDlg::OnOK()
{
    if (const int axis = dialogcontrols::CheckedRadio(*this, kSweepAxisRadios); axis >= 0)
        m_axis = axis;
    Value angle, draft;
    // Both are read, so that both report what is wrong.
    const bool angleRead = m_angleField.Read(m_utility, angle, true);
    const bool draftRead = m_draftField.Read(m_utility, draft, true);
    if (!angleRead || !draftRead)
        return;
    // Moves the segment count into m_segments and checks it against 0 to 65535. Angles are still
    // in locals at this point, so a refusal here leaves m_angle and m_draftAngle unchanged.
    if (!UpdateData(TRUE))
        return;
    m_angle = angle;
    m_draftAngle = draft;
    m_draftType = ChosenDraftType(*this, m_draftType);
    EndDialog(IDOK);
}

CSweepPathDlg::CSweepPathDlg(ISolidra* editor, CWnd* parent)
    : CDialog(IDD_SWEEP_PATH, parent), m_twistAngle(Degrees(0)), m_draftAngle(Degrees(0)), m_utility(editor),
      m_twistField(*this, IDC_TWIST_ANGLE, IDC_TWIST_ANGLE_UNITS, Units::kAngle),
      m_draftField(*this, IDC_DRAFT_ANGLE, IDC_PATH_DRAFT_UNITS, Units::kAngle)
{
}

BOOL CSweepPathDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_twistField.Show(m_twistAngle);
    m_draftField.Show(m_draftAngle);
    FillDraftTypes(*this, m_draftType);
    return TRUE;
}

// Both angles are read into locals before either result is tested, so that one press of OK reports
// both mistakes. The members change after both reads succeed.
void CSweepPathDlg::OnOK()
{
    Value twist, draft;
    const bool twistRead = m_twistField.Read(m_utility, twist, true);
    const bool draftRead = m_draftField.Read(m_utility, draft, true);
    if (!twistRead || !draftRead)
        return;
    m_twistAngle = twist;
    m_draftAngle = draft;
    m_draftType = ChosenDraftType(*this, m_draftType);
    EndDialog(IDOK);
}

// ---- sweep along a drawn vector ----

CSweepVectorDialog::CSweepVectorDialog(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_SWEEP_VECTOR, parent),
      m_draftField(*this, IDC_SWEEP_VECTOR_DRAFT, IDC_SWEEP_VECTOR_DRAFT_UNITS, Units::kAngle),
      m_draftAngle(0.0, Units::kNoUnits)
{
    // The first dialog of the process, or the first after a reset, seeds the history with zero
    // degrees. Later ones find started set and leave the remembered angle alone.
    SweepVectorMemory& memory = SweepVectorRemembered();
    if (!memory.started) {
        memory.lastAngle = Degrees(0);
        memory.history.push_back(memory.lastAngle);
        memory.started = true;
    }
}

BOOL CSweepVectorDialog::CreateDialogWindow()
{
    return Create(IDD_SWEEP_VECTOR, nullptr);
}

BOOL CSweepVectorDialog::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    const SweepVectorMemory& memory = SweepVectorRemembered();
    dialogcontrols::FillHistory(*this, IDC_SWEEP_VECTOR_DRAFT, memory.history);
    m_draftField.Show(memory.lastAngle);
    m_draftAngle = memory.lastAngle;
    FillDraftTypes(*this, memory.lastType);
    m_draftType = memory.lastType;
    // Set last, so that a selection change arriving while the controls are being filled is not
    // taken for a user's choice. DestroyWindow clears it again.
    m_initialised = true;
    return TRUE;
}

BOOL CSweepVectorDialog::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_SWEEP_VECTOR_DRAFT && code == CBN_SELCHANGE) {
        // An angle chosen from the list is shown in its own unit; nothing is previewed.
        AString text;
        Value picked;
        // The final false differs from the true that OnOK passes to Read. A text that does not
        // parse simply leaves the field and m_draftAngle as they are.
        if (m_initialised && PickedHistoryText(*this, IDC_SWEEP_VECTOR_DRAFT, text) &&
            ParseAngle(text, picked, false)) {
            m_draftField.Show(picked);
            m_draftAngle = picked;
        }
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

// Reads the angle, builds the command data and applies it in two steps around closing the dialog.
// The first call decides: if it fails, the dialog stays open and the memory is unchanged. The
// second call follows CloseDialog and its result is not used.
void CSweepVectorDialog::OnOK()
{
    Value angle;
    if (!m_draftField.Read(m_dialogUtility, angle, true))
        return; // shown; the dialog stays open
    CSolidraManager* hub = GetSolidraManager();
    CSolidraDataManager* selection = hub ? hub->GetDataManager() : nullptr;
    if (!selection)
        return;
    m_draftAngle = angle;
    m_draftType = ChosenDraftType(*this, m_draftType);
    CSweepVectorData data(hub);
    const std::vector<AString> names = selection->GetSelectedPartNames();
    data.SetSelections(names);
    // With nothing selected the draft values are left out, but the data still goes to the
    // operation, which can then respond to the empty selection.
    if (!names.empty()) {
        data.SetDraftAngle(m_draftAngle);
        data.SetDraftType(m_draftType);
    }
    if (!ApplyToGUIOperation(data, false, true))
        return; // the operation said why; nothing is remembered
    SweepVectorMemory& memory = SweepVectorRemembered();
    memory.lastAngle = m_draftAngle;
    memory.lastType = m_draftType;
    // Done before CloseDialog, because the helper is handed this dialog and its combo along with
    // the history.
    dialogcontrols::RememberInHistory(*this, IDC_SWEEP_VECTOR_DRAFT, memory.history, m_draftAngle);
    CloseDialog();
    ApplyToGUIOperation(data, true, false);
}

BOOL CSweepVectorDialog::DestroyWindow()
{
    m_initialised = false;
    return CModelessDialog::DestroyWindow();
}

void CSweepVectorDialog::ResetRememberedForTests()
{
    // Clears started as well, so the next dialog constructed seeds the history afresh.
    SweepVectorRemembered() = SweepVectorMemory();
}

// ---- lengths with a history: thicken sheets, sweep faces along normal ----

CLengthHistoryDlg::CLengthHistoryDlg(const Kind& kind, Memory& memory, ISolidra* editor, CWnd* parent)
    : CDialog(kind.templateID, parent), m_memory(memory), m_kind(kind), m_utility(editor),
      m_field(*this, IDC_SWEEP_LENGTH, kind.unitsID)
{
    // An empty history marks first use, and m_memory.last has no meaning until then. Both are
    // filled together below, so later dialogs of this kind start from the last accepted length.
    if (!m_memory.history.empty()) {
        m_value = m_memory.last;
        return;
    }
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    // Without a hub the default is taken as a number in the utility's model units: if those are
    // millimeters, 0.01 means 0.01 mm, converted to SI for storage.
    const int units = m_utility.GetModelLengthUnits();
    m_value = hub ? hub->LengthToValue(kind.defaultLength)
                  : Value(Units::ConvertToSI(kind.defaultLength, units), units);
    m_memory.history.push_back(m_value);
    m_memory.last = m_value;
}

BOOL CLengthHistoryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    dialogcontrols::FillHistory(*this, IDC_SWEEP_LENGTH, m_memory.history);
    m_field.Show(m_value);
    return TRUE;
}

BOOL CLengthHistoryDlg::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_SWEEP_LENGTH && code == CBN_SELCHANGE) {
        // A length chosen from the list is shown in its own unit.
        AString text;
        Value picked;
        // Both steps must succeed before the field changes, and parsing is asked for without the
        // true flag used at OK.
        if (PickedHistoryText(*this, IDC_SWEEP_LENGTH, text) && m_utility.ParseLength(text, picked, false))
            m_field.Show(picked);
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

void CLengthHistoryDlg::OnOK()
{
    Value value;
    if (!m_field.Read(m_utility, value, true))
        return; // shown; the dialog stays open
    // A length can be readable and still be zero, so this is a separate test with a message chosen
    // by the kind of dialog. The value is not remembered and the dialog stays open.
    if (m_utility.IsDimensionZero(value)) {
        dialogcontrols::PostAndShowMessage(m_kind.zeroMessage, m_kind.zeroGroup);
        return;
    }
    m_value = value;
    dialogcontrols::RememberInHistory(*this, IDC_SWEEP_LENGTH, m_memory.history, value);
    m_memory.last = value;
    // Lets a derived dialog read its extra controls. It has to run before EndDialog, while the
    // window is still there, and after the length has passed both tests.
    OnAccepted();
    EndDialog(IDOK);
}

namespace {
// The two dialogs have separate memories, so a sheet thickness does not turn up as the default for
// sweeping faces.
CLengthHistoryDlg::Memory& ThickenMemory()
{
    static CLengthHistoryDlg::Memory memory;
    return memory;
}
CLengthHistoryDlg::Memory& SweepFacesMemory()
{
    static CLengthHistoryDlg::Memory memory;
    return memory;
}
} // namespace

CSheetThickenDlg::CSheetThickenDlg(ISolidra* editor, CWnd* parent)
    : CLengthHistoryDlg({IDD_THICKEN_SHEET, IDC_THICKEN_UNITS, 0.01, kZeroMessage, kZeroGroup}, ThickenMemory(),
                        editor, parent),
      m_bothSides(ThickenMemory().bothSides ? 1 : 0)
{
}

BOOL CSheetThickenDlg::OnInitDialog()
{
    // The base class fills the history and the length first; this adds the one control it does not
    // know about.
    CLengthHistoryDlg::OnInitDialog();
    dialogcontrols::SetChecked(*this, IDC_THICKEN_BOTH_SIDES, m_bothSides == 1);
    return TRUE;
}

// Reached through the base OnOK once the length is accepted, so a cancelled or refused dialog does
// not change the remembered choice.
void CSheetThickenDlg::OnAccepted()
{
    m_bothSides = dialogcontrols::IsChecked(*this, IDC_THICKEN_BOTH_SIDES) ? 1 : 0;
    m_memory.bothSides = m_bothSides == 1;
}

void CSheetThickenDlg::ResetRememberedForTests()
{
    // Assigns into the existing static, so references to it stay valid. The emptied history makes
    // the next dialog start from its default length again.
    ThickenMemory() = CLengthHistoryDlg::Memory();
}

CSweepFacesAlongNormalDlg::CSweepFacesAlongNormalDlg(ISolidra* editor, CWnd* parent)
    : CLengthHistoryDlg({IDD_SWEEP_FACES_NORMAL, IDC_LENGTH_UNITS, 0.1, kZeroMessage, kZeroGroup},
                        SweepFacesMemory(), editor, parent)
{
}

void CSweepFacesAlongNormalDlg::ResetRememberedForTests()
{
    // Affects the face sweep memory alone; the thicken dialog keeps its own history.
    SweepFacesMemory() = CLengthHistoryDlg::Memory();
}
