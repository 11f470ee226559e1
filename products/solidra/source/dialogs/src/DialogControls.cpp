#include "solidra/DialogControls.h"

#include <algorithm>

#include "halvane/Units.h"
#include "solidra/DialogUtility.h"

namespace {
winsys::Window* ControlOf(CDialog& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    return item ? item->GetSafeHwnd() : nullptr;
}
} // namespace

namespace dialogcontrols {

void CheckRadio(CDialog& dialog, const std::vector<int>& group, int id)
{
    for (int radio : group)
        if (winsys::Window* control = ControlOf(dialog, radio))
            control->SetCheck(radio == id ? BST_CHECKED : BST_UNCHECKED);
}

int CheckedRadio(CDialog& dialog, const std::vector<int>& group)
{
    for (size_t i = 0; i < group.size(); ++i)
        if (winsys::Window* control = ControlOf(dialog, group[i]); control && control->GetCheck() == BST_CHECKED)
            return int(i);
    return -1;
}

bool FollowRadioClick(CDialog& dialog, const std::vector<int>& group, int id)
{
    if (std::find(group.begin(), group.end(), id) == group.end())
        return false;
    winsys::Window* control = ControlOf(dialog, id);
    if (control && control->GetCheck() == BST_CHECKED)
        CheckRadio(dialog, group, id);
    return true;
}

} // namespace dialogcontrols

void CDataListBox::Clear()
{
    m_texts.clear();
    m_data.clear();
    Refill();
}

void CDataListBox::Insert(const AString& text, int data)
{
    const auto at = std::upper_bound(m_texts.begin(), m_texts.end(), text);
    const auto index = at - m_texts.begin();
    m_texts.insert(at, text);
    m_data.insert(m_data.begin() + index, data);
    Refill();
}

int CDataListBox::Remove(int index)
{
    const int data = m_data.at(size_t(index));
    m_texts.erase(m_texts.begin() + index);
    m_data.erase(m_data.begin() + index);
    Refill();
    return data;
}

int CDataListBox::GetSelection() const
{
    winsys::Window* control = ControlOf(m_dialog, m_id);
    return control ? control->GetSelection() : -1;
}

void CDataListBox::SetSelection(int index)
{
    if (winsys::Window* control = ControlOf(m_dialog, m_id))
        control->SetSelection(index);
}

void CDataListBox::Refill()
{
    winsys::Window* control = ControlOf(m_dialog, m_id);
    if (!control)
        return;
    control->ClearItems();
    for (const AString& text : m_texts)
        control->AddItem(text);
}

void CLengthField::Show(const Value& value)
{
    winsys::Window* units = ControlOf(m_dialog, m_units);
    if (units) {
        units->ClearItems();
        std::vector<AString> choices;
        Units::GetTypeChoices(m_unitType, choices);
        for (const AString& choice : choices)
            units->AddItem(choice);
    }
    AString text = value.GetValueText();
    if (value.IsNumber() && value.GetUnits() != Units::kNoUnits) {
        text = value.GetValueTextWithoutUnits();
        if (units)
            units->SetSelection(units->FindItem(Units::GetUnitString(value.GetUnits())));
    }
    if (winsys::Window* edit = ControlOf(m_dialog, m_edit))
        edit->SetText(text);
}

int CLengthField::GetChosenUnits(int fallback) const
{
    winsys::Window* units = ControlOf(m_dialog, m_units);
    if (!units || units->GetSelection() < 0)
        return fallback;
    const int chosen = Units::GetFullUnitType(units->GetItems().at(size_t(units->GetSelection())), m_unitType);
    return chosen == Units::kNoUnits ? fallback : chosen;
}

bool CLengthField::Read(CDialogUtility& utility, Value& value, bool report) const
{
    winsys::Window* edit = ControlOf(m_dialog, m_edit);
    const AString text = edit ? AString(edit->GetText()) : AString();
    double number = 0;
    const bool angle = m_unitType == Units::kAngle;
    const int chosen = GetChosenUnits(angle ? int(Units::kDegree) : utility.GetModelLengthUnits());
    if (text.IsNumber() && text.Trimmed().ToDouble(number)) {
        value = Value(Units::ConvertToSI(number, chosen), chosen);
        return true;
    }
    return angle ? utility.ParseAngle(text, value, report) : utility.ParseLength(text, value, report);
}
