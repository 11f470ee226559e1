/*
 * Runs the two modeless dialogs that sweep the selected parts along a helix or a spiral. A valid
 * entry or a click on a turn direction updates a member and calls ApplyValues, which builds a
 * fresh CHelixData from the members and hands it to ApplyToGUIOperation. OnOK checks the fields,
 * applies them, stores them in a memory shared by both dialogs, closes, and applies a last time
 * with finish set. The memory outlives the dialogs, so the next one opens with the remembered
 * values.
 */
#include "solidra/HelixDlgs.h"

#include "solidra/DialogResourceIDs.h"
#include "solidra/HelixCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {

// The order counts: TurnDirectionClicked takes index 1 as left-handed.
const std::vector<int> kTurnRadios = {IDC_RIGHT_HAND, IDC_LEFT_HAND};

// What the helix and spiral dialogs remember for the module's life.
struct HelixDialogMemory {
    bool helixSet = false;
    Value pitch, turns, radiusChange;
    unsigned segments = 0;
    bool leftHand = false;
    std::vector<Value> pitchHistory, turnsHistory, radiusHistory;
    bool spiralSet = false;
    Value spiralRadius, spiralTurns;
    bool spiralLeftHand = false;
    std::vector<Value> spiralRadiusHistory, spiralTurnsHistory;
};
HelixDialogMemory& HelixMemory()
{
    // A local static is built at the first call and then kept. The reference leads to that one
    // record, so a write through it is seen by the next dialog.
    static HelixDialogMemory memory;
    return memory;
}

Value ModelLength(CDialogManager* manager, double length)
{
    CSolidraManager* hub = manager ? manager->GetSolidraManager() : nullptr;
    // Without a hub to convert the length, it is taken as thousandths of a millimetre: 1 becomes
    // 0.001 mm.
    return hub ? hub->LengthToValue(length) : Value(length / 1000, Units::kMillimeter);
}

// The names of the selected parts, the profiles of the sweep.
std::vector<AString> ProfileNames(CSolidraManager* hub)
{
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    return data ? data->GetSelectedPartNames() : std::vector<AString>();
}

// The radio of the turn direction that was clicked: false when `id` is none of them.
// Fills the values a helix and a spiral share into the record of the
// selected profiles; false, with only the empty selection set, when no
// profile is selected.
bool StartRecord(CHelixData& data, CSolidraManager* hub, bool spiral, bool leftHand, const Value& radiusChange,
                 const Value& turns)
{
    const std::vector<AString> names = ProfileNames(hub);
    // Selection and spiral flag are set even when there is no profile, so the record passed on
    // says that the selection is empty.
    data.SetSelections(names);
    data.SetSpiral(spiral);
    if (names.empty())
        return false;
    data.SetRightHand(!leftHand);
    data.SetRadiusIncrement(radiusChange);
    data.SetNumThread(turns);
    return true;
}

bool TurnDirectionClicked(CDialog& dialog, int id, bool& leftHand)
{
    if (!dialogcontrols::FollowRadioClick(dialog, kTurnRadios, id))
        return false;
    // With no radio checked the index is negative and leftHand keeps its former value.
    if (const int checked = dialogcontrols::CheckedRadio(dialog, kTurnRadios); checked >= 0)
        leftHand = checked == 1;
    return true;
}

// Reads the field when `id` is its value or unit control and the dialog is
// ready; true when `id` belongs to the field.
bool FieldChanged(CDialogUtility& utility, const CLengthField& field, int id, bool live, Value& value,
                  bool& previewed)
{
    if (!field.Owns(id))
        return false;
    // Reading into a local keeps value intact while the user is halfway through typing: a text
    // that Read refuses changes nothing, and the last good value stays in use. The id still counts
    // as handled, so the caller looks at previewed to learn whether there is a new value.
    Value read;
    if (live && field.Read(utility, read, false)) {
        value = read;
        previewed = true;
    }
    return true;
}

} // namespace

// ---- helix ----

CHelixDialog::CHelixDialog(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_HELIX, parent),
      m_pitchField(*this, IDC_HELIX_PITCH, IDC_HELIX_PITCH_UNITS, Units::kLength),
      m_turnsField(*this, IDC_HELIX_TURNS, 0, Units::kNoUnitType),
      m_radiusField(*this, IDC_HELIX_RADIUS_CHANGE, IDC_HELIX_RADIUS_UNITS, Units::kLength)
{
    HelixDialogMemory& memory = HelixMemory();
    // Only the first helix dialog sets the defaults, as ModelLength needs the manager; later ones
    // find the accepted values. Each history starts with its default as the single entry.
    if (!memory.helixSet) {
        memory.helixSet = true;
        memory.turns = Value(L"1.0", Units::kNoUnits);
        memory.pitch = ModelLength(manager, 1);
        memory.radiusChange = ModelLength(manager, 0);
        memory.pitchHistory = {memory.pitch};
        memory.turnsHistory = {memory.turns};
        memory.radiusHistory = {memory.radiusChange};
    }
    m_segments = memory.segments;
}

void CHelixDialog::ResetRememberedForTests()
{
    // Clearing helixSet makes the next constructor refill pitch, turns, radius change and their
    // histories. Segments and direction are not set there and have to be reset here.
    HelixMemory().helixSet = false;
    HelixMemory().segments = 0;
    HelixMemory().leftHand = false;
}

BOOL CHelixDialog::CreateDialogWindow()
{
    return Create(IDD_HELIX, nullptr);
}

BOOL CHelixDialog::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    const HelixDialogMemory& memory = HelixMemory();
    // The segment controls are hidden but still in use: they are filled below, and OnOK reads the
    // count from the hidden text.
    for (int hidden : {IDC_HELIX_TURNS_UNITS, IDC_SEGMENT_COUNT, IDC_SEGMENT_SPIN})
        dialogcontrols::ShowControl(*this, hidden, false);
    m_leftHand = memory.leftHand;
    dialogcontrols::CheckRadio(*this, kTurnRadios, m_leftHand ? IDC_LEFT_HAND : IDC_RIGHT_HAND);
    dialogcontrols::FillHistory(*this, IDC_HELIX_PITCH, memory.pitchHistory);
    dialogcontrols::FillHistory(*this, IDC_HELIX_TURNS, memory.turnsHistory);
    dialogcontrols::FillHistory(*this, IDC_HELIX_RADIUS_CHANGE, memory.radiusHistory);
    m_pitch = memory.pitch;
    m_turns = memory.turns;
    m_radiusChange = memory.radiusChange;
    m_pitchField.Show(m_pitch);
    m_turnsField.Show(m_turns);
    m_radiusField.Show(m_radiusChange);
    if (CWnd* spinner = GetDlgItem(IDC_SEGMENT_SPIN)) {
        spinner->GetSafeHwnd()->SetRange(3, 360);
        spinner->GetSafeHwnd()->SetPosition(int(memory.segments));
    }
    dialogcontrols::SetControlText(*this, IDC_SEGMENT_COUNT, CString::Format(L"%d", int(m_segments)));
    // Set only after the fields are filled. Until then FieldChanged claims their notifications
    // without reading them, so filling one field can't start a preview while others are
    // incomplete. The single call below then applies the whole set.
    m_initialised = true;
    ApplyValues(false, false);
    return TRUE;
}

bool CHelixDialog::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    CHelixData data(hub);
    // Pitch and segments are added only when a profile is selected. Without one the nearly empty
    // record is still passed on, and the result of that call is returned.
    if (StartRecord(data, hub, false, m_leftHand, m_radiusChange, m_turns)) {
        data.SetThread(m_pitch);
        data.SetNumSegmentsPerTurn(Value(double(m_segments), Units::kNoUnits));
    }
    return ApplyToGUIOperation(data, finish, flag);
}

BOOL CHelixDialog::OnCommand(UINT id, int code)
{
    if (TurnDirectionClicked(*this, int(id), m_leftHand)) {
        ApplyValues(false, false);
        return TRUE;
    }
    bool changed = false;
    // The chain stops at the first field that owns the id. An owned id is consumed even when
    // changed stays false, as after an unreadable entry, and no preview is made then.
    if (FieldChanged(m_dialogUtility, m_pitchField, int(id), m_initialised, m_pitch, changed) ||
        FieldChanged(m_dialogUtility, m_turnsField, int(id), m_initialised, m_turns, changed) ||
        FieldChanged(m_dialogUtility, m_radiusField, int(id), m_initialised, m_radiusChange, changed)) {
        if (changed)
            ApplyValues(false, false);
        return TRUE;
    }
    if (int(id) == IDC_SEGMENT_COUNT) {
        if (dialogcontrols::ReadCount(*this, IDC_SEGMENT_COUNT, m_segments))
            ApplyValues(false, false);
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CHelixDialog::OnOK()
{
    // All three are read into locals first, so a refused field leaves the members as they were.
    Value pitch, turns, radiusChange;
    if (!m_pitchField.Read(m_dialogUtility, pitch, true) || !m_turnsField.Read(m_dialogUtility, turns, true) ||
        !m_radiusField.Read(m_dialogUtility, radiusChange, true))
        return;
    if (dialogcontrols::ControlText(*this, IDC_SEGMENT_COUNT).Trimmed().empty())
        return;
    if (ProfileNames(GetSolidraManager()).empty()) {
        DesktopMessageQueue::ShowText(kNoProfileSelected);
        return;
    }
    m_pitch = pitch;
    m_turns = turns;
    m_radiusChange = radiusChange;
    // ReadCount writes to m_segments directly, so the old count is kept aside. When the count or
    // the operation is refused, member and text both go back to it and the dialog stays open.
    const unsigned saved = m_segments;
    if (!dialogcontrols::ReadCount(*this, IDC_SEGMENT_COUNT, m_segments) || !ApplyValues(false, true)) {
        m_segments = saved;
        dialogcontrols::SetControlText(*this, IDC_SEGMENT_COUNT, CString::Format(L"%d", int(m_segments)));
        return;
    }
    // Reached only after the operation has accepted the values, so a cancelled or refused helix
    // leaves the memory alone.
    HelixDialogMemory& memory = HelixMemory();
    memory.pitch = m_pitch;
    memory.turns = m_turns;
    memory.segments = m_segments;
    memory.radiusChange = m_radiusChange;
    memory.leftHand = m_leftHand;
    dialogcontrols::RememberInHistory(*this, IDC_HELIX_PITCH, memory.pitchHistory, m_pitch);
    dialogcontrols::RememberInHistory(*this, IDC_HELIX_TURNS, memory.turnsHistory, m_turns);
    dialogcontrols::RememberInHistory(*this, IDC_HELIX_RADIUS_CHANGE, memory.radiusHistory, m_radiusChange);
    // The histories are updated before the close because they work on the dialog's controls. The
    // final call still reads the members, so the object has to survive CloseDialog.
    CloseDialog();
    ApplyValues(true, false);
}

// ---- spiral ----

CSpiralDialog::CSpiralDialog(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_SPIRAL, parent),
      m_radiusField(*this, IDC_SPIRAL_RADIUS_CHANGE, IDC_HELIX_PITCH_UNITS, Units::kLength),
      m_turnsField(*this, IDC_HELIX_TURNS, 0, Units::kNoUnitType)
{
    HelixDialogMemory& memory = HelixMemory();
    if (!memory.spiralSet) {
        memory.spiralSet = true;
        memory.spiralTurns = Value(L"1.0", Units::kNoUnits);
        memory.spiralRadius = ModelLength(manager, 1);
        memory.spiralRadiusHistory = {memory.spiralRadius};
        memory.spiralTurnsHistory = {memory.spiralTurns};
    }
}

void CSpiralDialog::ResetRememberedForTests()
{
    // As with the helix, the next constructor refills the values and histories but not the
    // direction, which is therefore reset here.
    HelixMemory().spiralSet = false;
    HelixMemory().spiralLeftHand = false;
}

BOOL CSpiralDialog::CreateDialogWindow()
{
    return Create(IDD_SPIRAL, nullptr);
}

BOOL CSpiralDialog::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    const HelixDialogMemory& memory = HelixMemory();
    dialogcontrols::ShowControl(*this, IDC_HELIX_TURNS_UNITS, false);
    m_leftHand = memory.spiralLeftHand;
    dialogcontrols::CheckRadio(*this, kTurnRadios, m_leftHand ? IDC_LEFT_HAND : IDC_RIGHT_HAND);
    dialogcontrols::FillHistory(*this, IDC_SPIRAL_RADIUS_CHANGE, memory.spiralRadiusHistory);
    dialogcontrols::FillHistory(*this, IDC_HELIX_TURNS, memory.spiralTurnsHistory);
    m_radiusChange = memory.spiralRadius;
    m_turns = memory.spiralTurns;
    m_radiusField.Show(m_radiusChange);
    m_turnsField.Show(m_turns);
    m_initialised = true;
    ApplyValues(false, false);
    return TRUE;
}

bool CSpiralDialog::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    CHelixData data(hub);
    // The result can be ignored, as a spiral has nothing to add to the shared values. An empty
    // selection goes on to the operation just as it does for the helix.
    StartRecord(data, hub, true, m_leftHand, m_radiusChange, m_turns);
    return ApplyToGUIOperation(data, finish, flag);
}

BOOL CSpiralDialog::OnCommand(UINT id, int code)
{
    if (TurnDirectionClicked(*this, int(id), m_leftHand)) {
        // The spiral keeps its direction at once, also when it is cancelled.
        HelixMemory().spiralLeftHand = m_leftHand;
        ApplyValues(false, false);
        return TRUE;
    }
    bool changed = false;
    if (FieldChanged(m_dialogUtility, m_radiusField, int(id), m_initialised, m_radiusChange, changed) ||
        FieldChanged(m_dialogUtility, m_turnsField, int(id), m_initialised, m_turns, changed)) {
        if (changed)
            ApplyValues(false, false);
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CSpiralDialog::OnOK()
{
    Value radiusChange, turns;
    if (!m_radiusField.Read(m_dialogUtility, radiusChange, true) || !m_turnsField.Read(m_dialogUtility, turns, true))
        return;
    if (ProfileNames(GetSolidraManager()).empty()) {
        DesktopMessageQueue::ShowText(CHelixDialog::kNoProfileSelected);
        return;
    }
    m_radiusChange = radiusChange;
    m_turns = turns;
    // Unlike the direction, radius change and turns are remembered only once this call has
    // succeeded.
    if (!ApplyValues(false, true))
        return;
    HelixDialogMemory& memory = HelixMemory();
    memory.spiralRadius = m_radiusChange;
    memory.spiralTurns = m_turns;
    memory.spiralLeftHand = m_leftHand;
    dialogcontrols::RememberInHistory(*this, IDC_SPIRAL_RADIUS_CHANGE, memory.spiralRadiusHistory, m_radiusChange);
    dialogcontrols::RememberInHistory(*this, IDC_HELIX_TURNS, memory.spiralTurnsHistory, m_turns);
    CloseDialog();
    ApplyValues(true, false);
}
