/*
 * Turns text typed into three edit fields into one stored point and shows that point back as
 * numbers, in cartesian, cylindrical or spherical form. An edit field posts a command for Enter,
 * Escape, Tab or Shift+Tab; NextField, PreviousField and Accept read the fields through
 * ReadTypedPoint, and Deliver passes the result to the sink. The point stays absolute even in
 * relative mode, so offsets from the site's reference point are converted on the way in and on the
 * way out. Create has to run before fields can be read or shown, and Destroy takes the panes and
 * controls down again.
 */
#include "solidra/CoordinateBar.h"

#include <algorithm>
#include <cmath>

#include "winsys/Events.h"

#include "solidra/ISolidra.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kBarLengthUnitType = 5;
constexpr int kBarAngleUnitType = 7;

// Indexed by coordinate kind, then absolute or relative, then field: [1][1][1] is "dPhi:". The
// first index follows the order of kBarSystems, because the selector's item number is used as the
// kind.
const wchar_t* const kBarLabels[3][2][3] = {
    {{L"X:", L"Y:", L"Z:"}, {L"dX:", L"dY:", L"dZ:"}},
    {{L"R:", L"Phi:", L"Z:"}, {L"dR:", L"dPhi:", L"dZ:"}},
    {{L"Rho:", L"Theta:", L"Phi:"}, {L"dRho:", L"dTheta:", L"dPhi:"}},
};
// Typed text never makes variables: no parser hook while it is read.
class NoValueParserScope {
public:
    // SetValueParser returns the parser it replaces, and the destructor puts that one back, so
    // early returns and nested scopes restore the right parser. Copying is deleted because a copy
    // would restore it twice.
    NoValueParserScope() : m_previous(Value::SetValueParser(nullptr)) {}
    ~NoValueParserScope() { Value::SetValueParser(m_previous); }
    NoValueParserScope(const NoValueParserScope&) = delete;
    NoValueParserScope& operator=(const NoValueParserScope&) = delete;

private:
    IValueParser* m_previous;
};

const wchar_t* const kBarSystems[] = {L"Cartesian", L"Cylindrical", L"Spherical"};
const wchar_t* const kBarModes[] = {L"Absolute", L"Relative"};
const wchar_t* const kBarFieldTips[] = {L"X Coordinate", L"Y Coordinate", L"Z Coordinate"};

constexpr int kBarLabelWidth = 35;

AString FormatBarNumber(double number)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads 0.3. ReadTypedPoint
    // compares points by this text, so the precision also decides what counts as a change.
    return AString::Format(L"%-.15g", number);
}
} // namespace

// ---- CStatusEdit ----

CStatusEdit::CStatusEdit(int controlID, const int commands[4], HWND notify)
    : winsys::Window(winsys::ControlKind::kEdit, L"Edit", nullptr, controlID), m_notify(notify)
{
    for (int i = 0; i < 4; ++i)
        m_commands[i] = commands[i];
}

void CStatusEdit::SetSel(int start, int end)
{
    // A negative end means the end of the text, and an end before the start collapses onto it:
    // with five characters, (3, 1) gives 3 to 3 and (0, -1) selects everything.
    const int length = static_cast<int>(GetText().size());
    m_selStart = std::clamp(start, 0, length);
    m_selEnd = end < 0 ? length : std::clamp(end, m_selStart, length);
    Notify(winsys::ModelChangeKind::kSelection);
}

void CStatusEdit::GetSel(int& start, int& end) const
{
    // Clamped again here because the text may have become shorter since the selection was stored.
    const int length = static_cast<int>(GetText().size());
    start = std::min(m_selStart, length);
    end = std::min(m_selEnd, length);
}

void CStatusEdit::ReplaceText(const std::wstring& text)
{
    SetText(text);
    // Puts an empty selection behind the last character, so that typing continues after the new
    // text.
    const int caret = static_cast<int>(text.size());
    SetSel(caret, caret);
}

int CStatusEdit::CommandOfKey(int key, unsigned modifiers) const
{
    switch (key) {
    case VK_RETURN: return m_commands[kEnter];
    case VK_ESCAPE: return m_commands[kEscape];
    case VK_TAB: return m_commands[(modifiers & MK_SHIFT_HELD) ? kShiftTab : kTab];
    default: return 0;
    }
}

bool CStatusEdit::OnKey(int key, unsigned modifiers)
{
    // Returns true when the key was turned into a command. The command is posted to the queue, so
    // it is handled after this key handler has returned; code 0 stands for no command and leaves
    // the key to others.
    const int command = CommandOfKey(key, modifiers);
    if (command == 0 || !m_notify)
        return false;
    winsys::EventQueue::Post(winsys::Event::Command(m_notify, command));
    return true;
}

// ---- C3DCoordinateBar ----

C3DCoordinateBar::C3DCoordinateBar(ISolidra* editor) : m_editor(editor)
{
    m_point.SetManager(Hub());
}

C3DCoordinateBar::~C3DCoordinateBar()
{
    // The site is left first, so that it does not keep a pointer to a bar whose controls are gone.
    SetSite(nullptr);
    Destroy();
}

void C3DCoordinateBar::SetSite(ICoordinateBarSite* site)
{
    // Setting the same site again must not register the bar twice. On a real change the old site
    // lets go before the new one takes the bar, and null just detaches it.
    if (site == m_site)
        return;
    if (m_site)
        m_site->RemoveCursorBar(this);
    m_site = site;
    if (m_site)
        m_site->AddCursorBar(this);
}

CSolidraManager* C3DCoordinateBar::Hub() const
{
    return m_editor ? m_editor->GetManager() : nullptr;
}

CStatusEdit* C3DCoordinateBar::GetField(int index) const
{
    return index >= 0 && index < static_cast<int>(m_fields.size()) ? m_fields[index].get() : nullptr;
}

void C3DCoordinateBar::Create(int enterID, int escapeID, int shiftTabID, int tabID, HWND notify,
                              IStatusBar* statusBar)
{
    // A second call without Destroy in between is ignored, which keeps the panes' control pointers
    // valid.
    if (!statusBar || m_created)
        return;
    m_statusBar = statusBar;
    const int commands[4] = {enterID, escapeID, shiftTabID, tabID};
    m_fields.clear();
    for (int i = 0; i < 3; ++i) {
        auto field = std::make_unique<CStatusEdit>(kFieldIDs[i], commands, notify);
        field->SetVisible(true);
        m_fields.push_back(std::move(field));
    }
    m_systemSelector = std::make_unique<winsys::Window>(winsys::ControlKind::kComboBox, L"ComboBox", nullptr,
                                                        kSystemSelectorID);
    m_modeSelector = std::make_unique<winsys::Window>(winsys::ControlKind::kComboBox, L"ComboBox", nullptr,
                                                      kModeSelectorID);
    for (const wchar_t* item : kBarSystems)
        m_systemSelector->AddItem(item);
    for (const wchar_t* item : kBarModes)
        m_modeSelector->AddItem(item);
    m_systemSelector->SetVisible(true);
    m_modeSelector->SetVisible(true);

    CSolidraManager* hub = Hub();
    const AString unit = Units::GetUnitString(hub ? hub->GetModelLengthUnits() : Units::kMillimeter);
    std::vector<IStatusBar::Pane> panes;
    for (int i = 0; i < 3; ++i) {
        panes.push_back({kLabelIDs[i], nullptr, kBarLabelWidth, kBarLabels[0][0][i], L""});
        panes.push_back({kFieldIDs[i], m_fields[i].get(), 50, L"", kBarFieldTips[i]});
    }
    panes.push_back({kModeSelectorID, m_modeSelector.get(), 60, L"", L"Absolute/Relative Input"});
    panes.push_back({kSystemSelectorID, m_systemSelector.get(), 70, L"", L"Coordinate System"});
    panes.push_back({kUnitPaneID, nullptr, 25, unit, L"Units"});
    m_statusBar->SetPanes(panes);

    m_modeSelector->SetSelection(0);
    m_relative = 0;
    m_created = true;
    // Grid type 1 starts the bar in cylindrical form. The panes above were built with the absolute
    // cartesian labels, so UpdateLabels has to follow once the kind is known.
    m_kind = (m_site && m_site->GetGridType() == 1) ? C3DPosition::kCylindrical : C3DPosition::kCartesian;
    m_systemSelector->SetSelection(m_kind);
    UpdateLabels();
}

void C3DCoordinateBar::Destroy()
{
    if (!m_created)
        return;
    // The panes were given raw pointers to the fields and selectors, so they are removed before
    // those controls are destroyed.
    if (m_statusBar)
        m_statusBar->RemovePanes();
    m_fields.clear();
    m_systemSelector.reset();
    m_modeSelector.reset();
    m_statusBar = nullptr;
    m_created = false;
}

bool C3DCoordinateBar::DisableFields(bool disable)
{
    if (!m_created)
        return false;
    for (auto& field : m_fields)
        field->SetEnabled(!disable);
    return true;
}

bool C3DCoordinateBar::IsAngleField(int index) const
{
    // Field 1 is an angle in cylindrical form, fields 1 and 2 in spherical form. This picks the
    // unit for both reading and showing.
    return (m_kind == C3DPosition::kCylindrical && index == 1) || (m_kind == C3DPosition::kSpherical && index >= 1);
}

// Failure is reported through m_messages, not through the result: a Value comes back either way,
// and callers look at the message count. The checks form one chain, so a field adds at most one
// message, for the first check it fails.
Value C3DCoordinateBar::ReadField(int index)
{
    CStatusEdit* field = GetField(index);
    if (!field)
        return Value();
    CSolidraManager* hub = Hub();
    const bool angle = IsAngleField(index);
    // The unit for text that names none: "12" is 12 model units in a length field and 12 degrees
    // in an angle field.
    const int unit = angle ? Units::kDegree : (hub ? hub->GetModelLengthUnits() : Units::kMillimeter);
    const AString text(field->GetText());
    // Has to live until the function ends, since it must cover the parsing of the text as well as
    // the evaluation.
    const NoValueParserScope noParser;
    Value value(unit);
    AString error;
    double si = 0;
    if (!value.SetValueText(text, unit, error)) {
        m_messages->Add(CExpressionMessageList::kErrorKind, error.empty() ? AString(kVariablesRefused) : error);
    } else if (!value.GetReferencedVariables().empty()) {
        // A design variable has no value the bar may take for good.
        m_messages->Add(CExpressionMessageList::kErrorKind, kVariablesRefused);
    } else if (!value.Evaluate(si, error)) {
        m_messages->Add(CExpressionMessageList::kErrorKind, error);
    } else if (value.GetExplicitUnits() != Units::kNoUnits &&
               Units::GetUnitType(value.GetExplicitUnits()) != (angle ? kBarAngleUnitType : kBarLengthUnitType)) {
        // "30deg" in a length field would be read as 0.52 m.
        m_messages->Add(CExpressionMessageList::kErrorKind, kUnitRefused);
    }
    return value;
}

void C3DCoordinateBar::ReadFields(Value values[3])
{
    for (int i = 0; i < 3; ++i)
        values[i] = ReadField(i);
}

double C3DCoordinateBar::ShownNumber(int index, const Value& value) const
{
    // Angles are held in radians and shown in degrees, so pi/2 shows as 90; lengths go through the
    // hub into model units and show as 0 without a hub.
    if (IsAngleField(index))
        return Units::ConvertFromSI(value.GetValue(), Units::kDegree);
    CSolidraManager* hub = Hub();
    return hub ? hub->ValueToLength(value) : 0;
}

void C3DCoordinateBar::ShowNumber(int index, double number)
{
    CStatusEdit* field = GetField(index);
    if (!field)
        return;
    field->SetText(FormatBarNumber(number));
    // SetText replaced what was selected; selecting the whole field again lets the next typed
    // character overwrite the number.
    if (field->HasFocus())
        field->SelectAll();
}

void C3DCoordinateBar::ShowValues(const Value values[3])
{
    for (int i = 0; i < 3; ++i)
        ShowNumber(i, ShownNumber(i, values[i]));
}

// The bar's point in its kind, made relative first in relative mode.
void C3DCoordinateBar::ShowPoint()
{
    Value values[3];
    m_point.GetTriple(C3DPosition::TripleOf(m_kind, true), values[0], values[1], values[2]);
    if (m_relative) {
        Value relative[3];
        AbsoluteToRelative(values, relative);
        ShowValues(relative);
    } else {
        ShowValues(values);
    }
}

// Adds or subtracts the reference point in cartesian coordinates, since radii and angles cannot be
// offset one by one. Example in the XY plane: R 10, Phi 90 is (0, 10, 0); less a reference of (10,
// 0, 0) it is (-10, 10, 0), which returns as R 14.142, Phi 135.
void C3DCoordinateBar::Convert(const Value in[3], Value out[3], double sign, bool snap) const
{
    CSolidraManager* hub = Hub();
    if (!hub) {
        for (int i = 0; i < 3; ++i)
            out[i] = in[i];
        return;
    }
    CPos3D reference(0, 0, 0);
    // With no reference point the origin stands in, so relative and absolute numbers agree.
    if (m_site && !m_site->GetReferencePoint(reference))
        reference = CPos3D(0, 0, 0);
    C3DPosition scratch;
    scratch.SetManager(hub);
    scratch.Set(C3DPosition::TripleOf(m_kind, true), in[0], in[1], in[2]);
    const CPos3D p = scratch.GetWorkingPoint();
    Value cartesian[3];
    for (int i = 0; i < 3; ++i) {
        const double moved = p[i] + sign * reference[i];
        cartesian[i] = hub->LengthToValue(snap ? hub->SnapToZero(moved) : moved);
    }
    scratch.SetRelativeCartesian(cartesian[0], cartesian[1], cartesian[2]);
    scratch.GetTriple(C3DPosition::TripleOf(m_kind, true), out[0], out[1], out[2]);
}

void C3DCoordinateBar::AbsoluteToRelative(const Value in[3], Value out[3]) const
{
    // Snapping removes the rounding residue of the subtraction, so a point on the reference shows
    // 0 instead of a tiny number. The opposite direction does not snap, as its result is stored
    // rather than shown.
    Convert(in, out, -1, true);
}

void C3DCoordinateBar::RelativeToAbsolute(const Value in[3], Value out[3]) const
{
    Convert(in, out, +1, false);
}

bool C3DCoordinateBar::SetPosition(const C3DPosition& position, bool show)
{
    if (position == m_point)
        return false;
    // The assignment also copies the position's hub and its update state, so later Set calls on
    // m_point derive their values with that hub.
    m_point = position;
    if (show && m_created)
        ShowPoint();
    return true;
}

CStatusEdit* C3DCoordinateBar::GetFocusedField() const
{
    for (const auto& field : m_fields)
        if (field->HasFocus())
            return field.get();
    return nullptr;
}

// The result means something different per entry: kAccept returns true for readable input even if
// the point is unchanged, while kNext and kPrevious return true only when a new point was stored.
bool C3DCoordinateBar::ReadTypedPoint(Entry entry)
{
    if (!m_created)
        return false;
    Value values[3];
    m_messages->Clear();
    ReadFields(values);
    if (m_messages->Count() != 0) {
        // A unit of the wrong kind says so; anything else is the parser's.
        const bool wrongUnit = m_messages->Reports().front().text == kUnitRefused;
        m_messages->Clear();
        // Accept leaves one message in the list for its caller to show; moving between fields
        // beeps instead, selects the focused text and keeps the focus where it is.
        if (entry == Entry::kAccept) {
            m_messages->Add(CExpressionMessageList::kErrorKind, wrongUnit ? kUnitRefused : kVariablesRefused, 0, 1);
        } else {
            if (m_site)
                m_site->Beep(MB_ICONWARNING);
            if (CStatusEdit* focused = GetFocusedField())
                focused->SelectAll();
        }
        return false;
    }
    if (entry != Entry::kAccept) {
        int focus = -1;
        for (int i = 0; i < 3; ++i)
            if (m_fields[i]->HasFocus())
                focus = i;
        if (focus < 0)
            return false;
        // Stepping by 2 modulo 3 is one step back: from field 0 it reaches field 2. Disabled
        // fields are skipped, and the third try returns to the starting field.
        const int step = entry == Entry::kNext ? 1 : 2;
        for (int n = 1, i = (focus + step) % 3; n <= 3; ++n, i = (i + step) % 3)
            if (m_fields[i]->IsEnabled()) {
                m_fields[i]->SetFocus();
                m_fields[i]->SelectAll();
                break;
            }
    }
    // The typed numbers are offsets here and m_point is absolute, so they are converted before the
    // comparison below.
    if (m_relative) {
        Value absolute[3];
        RelativeToAbsolute(values, absolute);
        for (int i = 0; i < 3; ++i)
            values[i] = absolute[i];
    }
    // Equal as shown: a number typed back as displayed changes nothing.
    const int triple = C3DPosition::TripleOf(m_kind, true);
    // Example: a stored 10/3 shows as 3.33333333333333. Reading that text back gives a slightly
    // different number but the same text, so the stored digits survive.
    Value stored[3];
    m_point.GetTriple(triple, stored[0], stored[1], stored[2]);
    bool same = true;
    for (int i = 0; i < 3; ++i)
        if (FormatBarNumber(ShownNumber(i, values[i])) != FormatBarNumber(ShownNumber(i, stored[i])))
            same = false;
    if (same)
        return entry == Entry::kAccept;
    m_point.Set(triple, values[0], values[1], values[2]);
    return true;
}

void C3DCoordinateBar::Deliver(ITypedPointSink::Action action)
{
    if (!m_sink)
        return;
    // The sink gets the absolute working values in the bar's kind, in relative mode too.
    Value values[3];
    m_point.GetTriple(C3DPosition::TripleOf(m_kind, true), values[0], values[1], values[2]);
    m_sink->OnTypedPoint(m_point, m_kind, values[0], values[1], values[2], action);
}

bool C3DCoordinateBar::NextField()
{
    const bool stored = ReadTypedPoint(Entry::kNext);
    if (stored)
        Deliver(ITypedPointSink::kPreview);
    return stored;
}

bool C3DCoordinateBar::PreviousField()
{
    const bool stored = ReadTypedPoint(Entry::kPrevious);
    if (stored)
        Deliver(ITypedPointSink::kPreview);
    return stored;
}

bool C3DCoordinateBar::Accept(ITypedPointSink::Action action)
{
    const bool stored = ReadTypedPoint(Entry::kAccept);
    if (stored)
        Deliver(action);
    return stored;
}

bool C3DCoordinateBar::TakeKey(int fieldIndex, int key, unsigned modifiers)
{
    // Keys pressed with Shift, Ctrl or Alt are declined.
    if (!m_created || (modifiers & (MK_SHIFT_HELD | MK_CONTROL_HELD | MK_ALT_HELD)))
        return false;
    int target = fieldIndex;
    m_messages->Clear();
    // Looks for a field whose text cannot be read and sends the key there, so the bad text is
    // replaced. Counting down lets the lowest index win: if fields 0 and 2 are bad, the target is
    // 0. The messages serve only this test and are cleared afterwards.
    for (int i = 2; i >= 0; --i) {
        const size_t before = m_messages->Count();
        ReadField(i);
        if (m_messages->Count() > before)
            target = i;
    }
    m_messages->Clear();
    CStatusEdit* field = GetField(target);
    if (!field || !winsys::Window::IsWindow(field))
        return false;
    field->SetFocus();
    field->SelectAll();
    std::wstring typed;
    // A digit, minus or point replaces the field's text. Key 0x6B is taken without writing
    // anything, and other keys return false although the focus has already moved.
    if (key >= '0' && key <= '9')
        typed = std::wstring(1, wchar_t(key));
    else if (key == 0x6D)
        typed = L"-";
    else if (key == 0x6E)
        typed = L".";
    else
        return key == 0x6B;
    field->ReplaceText(typed);
    return true;
}

AString C3DCoordinateBar::GetLabel(int index) const
{
    return index >= 0 && index < 3 ? AString(kBarLabels[m_kind][m_relative ? 1 : 0][index]) : AString();
}

AString C3DCoordinateBar::GetUnitText() const
{
    CSolidraManager* hub = Hub();
    return Units::GetUnitString(hub ? hub->GetModelLengthUnits() : Units::kMillimeter);
}

void C3DCoordinateBar::UpdateLabels()
{
    if (!m_statusBar)
        return;
    for (int i = 0; i < 3; ++i)
        m_statusBar->SetPane({kLabelIDs[i], nullptr, kBarLabelWidth, kBarLabels[m_kind][m_relative ? 1 : 0][i], L""});
}

void C3DCoordinateBar::OnCoordinateSystemChanged()
{
    if (!m_created)
        return;
    const int item = m_systemSelector->GetSelection();
    if (item == m_kind)
        return;
    // The kind is set before the labels and numbers are refreshed, since both depend on it. The
    // fields are refilled from m_point, so text typed but not yet stored is dropped.
    m_kind = item == 0 ? C3DPosition::kCartesian : item == 1 ? C3DPosition::kCylindrical : C3DPosition::kSpherical;
    UpdateLabels();
    ShowPoint();
}

void C3DCoordinateBar::SetSystem(int kind)
{
    if (!m_created || kind == m_kind)
        return;
    // The handler reads the new kind from the selector, so the selection has to change first.
    m_systemSelector->SetSelection(kind);
    OnCoordinateSystemChanged();
}

void C3DCoordinateBar::OnInputModeChanged()
{
    if (!m_created)
        return;
    const int item = m_modeSelector->GetSelection();
    if (item == m_relative)
        return;
    m_relative = item == 0 ? 0 : 1;
    Value typed[3];
    // Switching to relative converts the field texts, stored or not: with a reference x of 4, a
    // typed 10 becomes 6. Switching back shows the stored point instead. Unreadable text is not
    // reported here, hence the cleared messages.
    ReadFields(typed);
    m_messages->Clear();
    if (m_relative) {
        Value relative[3];
        AbsoluteToRelative(typed, relative);
        ShowValues(relative);
    } else {
        ShowPoint();
    }
    UpdateLabels();
}

void C3DCoordinateBar::SwitchToRelative()
{
    if (!m_created || m_relative)
        return;
    m_modeSelector->SetSelection(1);
    OnInputModeChanged();
}

void C3DCoordinateBar::ClearRelativeFields()
{
    if (!m_created || !m_relative)
        return;
    // Zero offsets stand for the reference point itself. Only the display changes; m_point keeps
    // its value until the fields are read.
    for (int i = 0; i < 3; ++i)
        ShowNumber(i, 0);
}

// Appends to the list and keeps ownership, so the pointers are good only until Destroy.
void C3DCoordinateBar::CollectWindows(std::vector<HWND>& windows) const
{
    for (const auto& field : m_fields)
        windows.push_back(field.get());
    if (m_systemSelector)
        windows.push_back(m_systemSelector.get());
    if (m_modeSelector)
        windows.push_back(m_modeSelector.get());
}
