/*
 * Runs the modeless bond-wire dialog, which keeps the running drawing operation in step with its
 * fields. Edits that read as values go into the members, and ApplyValues packs all members into
 * one record and hands it to the operation, so a preview and the final wire are built the same
 * way. A new wire type goes through UpdateTypeControls first, which resets h2 and the angles. OK
 * reads every field strictly, applies, remembers the entries for later dialogs of the process,
 * closes, and applies a last time to finish.
 */
#include "solidra/BondwireDlg.h"

#include <algorithm>
#include <array>

#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/HelixParameters.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"

namespace {

// Indexed by wire type: UpdateTypeControls shows the picture at the type's position and hides the
// other two, so the order here must match the order of the type list.
const std::array<int, 3> kWirePictures = {IDC_WIRE_PICTURE_4POINT, IDC_WIRE_PICTURE_5POINT, IDC_WIRE_PICTURE_LOW};
const std::array<int, 6> kWireAngleControls = {IDC_WIRE_ALPHA, IDC_WIRE_ALPHA_UNITS, IDC_WIRE_ALPHA_LABEL,
                                               IDC_WIRE_BETA,  IDC_WIRE_BETA_UNITS,  IDC_WIRE_BETA_LABEL};

// What every bond-wire dialog of the process shares.
struct BondwireDialogMemory {
    // Set by the first dialog's constructor, after which the default values below are never
    // changed. What OK remembers is the type, the facet count and the lists of earlier entries.
    bool defaultsMade = false;
    Value diameter, h1, alpha, beta5Point, betaLow;
    int wireType = 0;
    unsigned facets = 6;
    std::vector<Value> diameters, h1s, h2s, alphas, betas;
};
// The one instance is made on first use and lives until the process ends, so a closed dialog's
// entries are there for the next one.
BondwireDialogMemory& WireMemory()
{
    static BondwireDialogMemory memory;
    return memory;
}

// Type 1 starts at 5deg and the other types at 80deg. Type 0 gets a beta as well, although its
// angle fields are blank and disabled.
const Value& DefaultBeta(int type)
{
    return type == 1 ? WireMemory().beta5Point : WireMemory().betaLow;
}

} // namespace

CBondwireDlg::CBondwireDlg(CDialogManager* manager, CWnd* parent)
    : CModelessDialog(manager, IDD_BONDWIRE, parent),
      m_diameterField(*this, IDC_WIRE_DIAMETER, IDC_WIRE_DIAMETER_UNITS, Units::kLength),
      m_h1Field(*this, IDC_WIRE_H1, IDC_WIRE_H1_UNITS, Units::kLength),
      m_h2Field(*this, IDC_WIRE_H2, IDC_WIRE_H2_UNITS, Units::kLength),
      m_alphaField(*this, IDC_WIRE_ALPHA, IDC_WIRE_ALPHA_UNITS, Units::kAngle),
      m_betaField(*this, IDC_WIRE_BETA, IDC_WIRE_BETA_UNITS, Units::kAngle)
{
    BondwireDialogMemory& memory = WireMemory();
    if (!memory.defaultsMade) {
        memory.defaultsMade = true;
        memory.diameter = Value(L"0.025mm", Units::kNoUnits);
        memory.h1 = Value(L"0.2mm", Units::kNoUnits);
        memory.alpha = Value(L"80deg", Units::kNoUnits);
        memory.beta5Point = Value(L"5deg", Units::kNoUnits);
        memory.betaLow = Value(L"80deg", Units::kNoUnits);
    }
    m_wireType = memory.wireType;
    m_facets = memory.facets;
}

void CBondwireDlg::ResetRememberedForTests()
{
    // Only what OK remembers is reset; the default sizes and angles stay, as nothing changes them
    // once made.
    BondwireDialogMemory& memory = WireMemory();
    memory.wireType = 0;
    memory.facets = 6;
    memory.diameters.clear();
    memory.h1s.clear();
    memory.h2s.clear();
    memory.alphas.clear();
    memory.betas.clear();
}

BOOL CBondwireDlg::CreateDialogWindow()
{
    return Create(IDD_BONDWIRE, nullptr);
}

// The height of the second pad above the first, from the running bond-wire
// operation's points (a unitless 0 without one).
Value CBondwireDlg::RunningH2() const
{
    CSolidraManager* hub = GetSolidraManager();
    if (CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr)
        return gui->GetBondwireH2();
    return Value(0.0, Units::kNoUnits);
}

BOOL CBondwireDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    const BondwireDialogMemory& memory = WireMemory();
    if (CWnd* types = GetDlgItem(IDC_WIRE_TYPE)) {
        types->GetSafeHwnd()->ClearItems();
        for (const AString& name : kBondwireTypeDisplayNames)
            types->GetSafeHwnd()->AddItem(name);
    }
    // The lists of earlier entries are filled before the fields are shown, so that filling them
    // cannot disturb the shown values.
    dialogcontrols::FillHistory(*this, IDC_WIRE_DIAMETER, memory.diameters);
    dialogcontrols::FillHistory(*this, IDC_WIRE_H1, memory.h1s);
    dialogcontrols::FillHistory(*this, IDC_WIRE_H2, memory.h2s);
    dialogcontrols::FillHistory(*this, IDC_WIRE_ALPHA, memory.alphas);
    dialogcontrols::FillHistory(*this, IDC_WIRE_BETA, memory.betas);
    // Diameter and h1 are shown in the model's length unit.
    const int units = m_dialogUtility.GetModelLengthUnits();
    m_diameter = memory.diameter;
    m_diameterField.Show(Value(memory.diameter.GetValue(), units));
    m_h1 = Value(memory.h1.GetValue(), units);
    m_h1Field.Show(m_h1);
    m_alpha = memory.alpha;
    m_beta = DefaultBeta(memory.wireType);
    m_facets = memory.facets;
    m_wireType = memory.wireType;
    dialogcontrols::SetControlText(*this, IDC_WIRE_FACETS, CString::Format(L"%d", int(m_facets)));
    if (CWnd* spinner = GetDlgItem(IDC_WIRE_FACETS_SPIN)) {
        // The spinner starts at 3, the fewest sides a closed cross-section can have, and stops at
        // 360.
        spinner->GetSafeHwnd()->SetRange(3, 360);
        spinner->GetSafeHwnd()->SetPosition(int(m_facets));
    }
    if (CWnd* types = GetDlgItem(IDC_WIRE_TYPE))
        types->GetSafeHwnd()->SetSelection(m_wireType);
    // Called even though the type is not new: it shows the picture, h2 and the angles that fit the
    // remembered type.
    UpdateTypeControls(m_wireType);
    // The operation gets the opening values in one go. m_initialised is still false while the
    // fields are filled, so their change messages are not taken for typing.
    ApplyValues(false, false);
    m_initialised = true;
    return TRUE;
}

void CBondwireDlg::UpdateTypeControls(int type)
{
    // A position outside the three types, such as -1 for no selection, changes nothing.
    if (type < 0 || type > 2)
        return;
    // h2 comes from the points of the running operation each time, so a height typed earlier is
    // replaced when the type changes.
    m_h2 = RunningH2();
    m_h2Field.Show(m_h2);
    for (size_t i = 0; i < kWirePictures.size(); ++i)
        dialogcontrols::ShowControl(*this, kWirePictures[i], int(i) == type);
    const bool angled = type != 0;
    for (int control : kWireAngleControls)
        dialogcontrols::EnableControl(*this, control, angled);
    if (angled) {
        // The angles go back to the defaults for the new type instead of keeping what was typed
        // for the old one: going from type 1 to type 2 changes beta from 5deg to 80deg.
        m_alpha = WireMemory().alpha;
        m_beta = DefaultBeta(type);
        m_alphaField.Show(m_alpha);
        m_betaField.Show(m_beta);
    } else {
        // Only the texts are cleared. m_alpha and m_beta keep their values and still go into the
        // record.
        dialogcontrols::SetControlText(*this, IDC_WIRE_ALPHA, L"");
        dialogcontrols::SetControlText(*this, IDC_WIRE_BETA, L"");
    }
    m_wireType = type;
}

// Builds a fresh record from the members on every call and never reads the controls, so callers
// must update the members first. Without a hub it returns false, which OnOK takes as a reason to
// stay open.
bool CBondwireDlg::ApplyValues(bool finish, bool flag)
{
    CSolidraManager* hub = GetSolidraManager();
    if (!hub)
        return false;
    CBondwireData data(hub);
    CBondwireParameters& wire = data.Record();
    wire.h1 = m_h1;
    wire.h2 = m_h2;
    wire.wireDiameter = m_diameter;
    wire.alpha = m_alpha;
    wire.beta = m_beta;
    wire.numSides = Value(double(m_facets), Units::kNoUnits);
    wire.SetWireType(m_wireType);
    return ApplyToGUIOperation(data, finish, flag);
}

BOOL CBondwireDlg::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_WIRE_TYPE) {
        CWnd* types = GetDlgItem(IDC_WIRE_TYPE);
        const int chosen = types ? types->GetSafeHwnd()->GetSelection() : -1;
        // Choosing the current type again does nothing, so it does not throw away typed angles or
        // h2.
        if (chosen >= 0 && chosen != m_wireType) {
            // While this is off, changes to the angle edits are not read as typing.
            // UpdateTypeControls can then write both, and the single ApplyValues after it sends a
            // matching set instead of a mix of old and new angles.
            m_anglesLive = false;
            UpdateTypeControls(chosen);
            m_anglesLive = true;
            ApplyValues(false, false);
        }
        return TRUE;
    }
    if (int(id) == IDC_WIRE_FACETS) {
        // The spinner moves only when the text reads as a count; half-typed text leaves it where
        // it was. The new count reaches the operation with the next ApplyValues.
        if (dialogcontrols::ReadCount(*this, IDC_WIRE_FACETS, m_facets))
            if (CWnd* spinner = GetDlgItem(IDC_WIRE_FACETS_SPIN))
                spinner->GetSafeHwnd()->SetPosition(int(m_facets));
        return TRUE;
    }
    if (int(id) == IDC_WIRE_FACETS_SPIN && code == TB_THUMBPOSITION) {
        // A negative position is raised to 0 before the conversion, since as an unsigned number it
        // would become a huge count.
        m_facets = unsigned(std::max(0, GetDlgItem(IDC_WIRE_FACETS_SPIN)->GetSafeHwnd()->GetPosition()));
        dialogcontrols::SetControlText(*this, IDC_WIRE_FACETS, CString::Format(L"%d", int(m_facets)));
        return TRUE;
    }
    // Pairs each field with the member it feeds. Both are references, so writing value below
    // changes the member itself.
    struct FieldOf {
        CLengthField& field;
        Value& value;
        bool angle;
    };
    FieldOf fields[] = {{m_diameterField, m_diameter, false}, {m_h1Field, m_h1, false}, {m_h2Field, m_h2, false},
                        {m_alphaField, m_alpha, true},        {m_betaField, m_beta, true}};
    for (FieldOf& f : fields) {
        if (!f.field.Owns(int(id)))
            continue;
        Value read;
        // While typing, a text that reads is previewed; others wait for OK.
        if (m_initialised && (m_anglesLive || !f.angle) && f.field.Read(m_dialogUtility, read, false)) {
            f.value = read;
            ApplyValues(false, false);
        }
        // The command counts as handled even when the text did not read, since it belongs to this
        // field; the member then keeps its last good value.
        return TRUE;
    }
    return CModelessDialog::OnCommand(id, code);
}

void CBondwireDlg::OnOK()
{
    // The fields are read into locals, so a refused one leaves the values of the last preview in
    // the members. The angles start from the members because type 0 does not read them.
    Value diameter, h1, h2, alpha = m_alpha, beta = m_beta;
    if (!m_diameterField.Read(m_dialogUtility, diameter, true) || !m_h1Field.Read(m_dialogUtility, h1, true) ||
        !m_h2Field.Read(m_dialogUtility, h2, true))
        return;
    // The angles are read for both angled types: a text that is no angle is
    // refused rather than replaced by the last one accepted.
    if (m_wireType != 0 &&
        (!m_alphaField.Read(m_dialogUtility, alpha, true) || !m_betaField.Read(m_dialogUtility, beta, true)))
        return;
    if (!dialogcontrols::ReadCount(*this, IDC_WIRE_FACETS, m_facets)) {
        DesktopMessageQueue::ShowText(kFacetsNotANumber);
        return;
    }
    m_diameter = diameter;
    m_h1 = h1;
    m_h2 = h2;
    m_alpha = alpha;
    m_beta = beta;
    // The values are applied while the dialog is still open: if they are not accepted, the user
    // can correct them, and nothing has been remembered yet.
    if (!ApplyValues(false, true))
        return;
    BondwireDialogMemory& memory = WireMemory();
    memory.wireType = m_wireType;
    memory.facets = m_facets;
    // The lists are updated before CloseDialog, as this needs the combo boxes of a living window.
    dialogcontrols::RememberInHistory(*this, IDC_WIRE_DIAMETER, memory.diameters, m_diameter);
    dialogcontrols::RememberInHistory(*this, IDC_WIRE_H1, memory.h1s, m_h1);
    dialogcontrols::RememberInHistory(*this, IDC_WIRE_H2, memory.h2s, m_h2);
    dialogcontrols::RememberInHistory(*this, IDC_WIRE_ALPHA, memory.alphas, m_alpha);
    dialogcontrols::RememberInHistory(*this, IDC_WIRE_BETA, memory.betas, m_beta);
    CloseDialog();
    // The finishing call comes after the close and works because ApplyValues takes its values from
    // the members, not from the controls.
    ApplyValues(true, false);
}
