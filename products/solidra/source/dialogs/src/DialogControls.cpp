#include "solidra/DialogControls.h"

#include <algorithm>
#include <string>

#include "geomkernel/DesktopMessageManager.h"
#include "halvane/Message.h"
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

AString ControlText(CDialog& dialog, int id)
{
    winsys::Window* control = ControlOf(dialog, id);
    return control ? AString(control->GetText()) : AString();
}

void SetControlText(CDialog& dialog, int id, const AString& text)
{
    if (winsys::Window* control = ControlOf(dialog, id))
        control->SetText(text);
}

void ShowControl(CDialog& dialog, int id, bool show)
{
    if (winsys::Window* control = ControlOf(dialog, id))
        control->SetVisible(show);
}

void EnableControl(CDialog& dialog, int id, bool enable)
{
    if (winsys::Window* control = ControlOf(dialog, id))
        control->SetEnabled(enable);
}

bool IsChecked(CDialog& dialog, int id)
{
    winsys::Window* control = ControlOf(dialog, id);
    return control && control->GetCheck() == BST_CHECKED;
}

void SetChecked(CDialog& dialog, int id, bool checked)
{
    if (winsys::Window* control = ControlOf(dialog, id))
        control->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

bool ReadCount(CDialog& dialog, int id, unsigned& count)
{
    const AString text = ControlText(dialog, id).Trimmed();
    int read = 0;
    if (text.empty() || !text.IsNumber() || !text.ToInt(read) || read < 0)
        return false;
    count = unsigned(read);
    return true;
}

void FillHistory(CDialog& dialog, int combo, const std::vector<Value>& history)
{
    winsys::Window* control = ControlOf(dialog, combo);
    if (!control)
        return;
    control->ClearItems();
    for (const Value& value : history)
        control->AddItem(value.GetValueText());
}

int FindItemBeginningWith(CDialog& dialog, int combo, const AString& text)
{
    winsys::Window* control = ControlOf(dialog, combo);
    if (!control)
        return -1;
    const AString wanted = text.ToLower();
    const std::vector<std::wstring>& items = control->GetItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (AString(items[i]).ToLower().find(wanted) == 0)
            return int(i);
    return -1;
}

void RememberInHistory(CDialog& dialog, int combo, std::vector<Value>& history, const Value& value)
{
    winsys::Window* control = ControlOf(dialog, combo);
    const AString text = value.GetValueText();
    if (control && FindItemBeginningWith(dialog, combo, text) >= 0)
        return;
    history.push_back(value);
    if (control)
        control->AddItem(text);
}

void PostAndShowMessage(int id, int group, std::initializer_list<AString> args)
{
    TarvexMessage message(1, 7, id, group);
    for (const AString& a : args)
        message.AddArg(a);
    IMessageManager* messages = GetDesktopMessageManager();
    if (messages)
        messages->AddMessage(message);
    DesktopMessageQueue::ShowText(messages ? messages->FormatMessageText(message)
                                           : AString(L"Message ") + AString(std::to_wstring(id)));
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

void CDataListBox::SetItemSelected(int index, bool selected)
{
    if (winsys::Window* control = ControlOf(m_dialog, m_id))
        control->SetItemSelected(index, selected);
}

std::vector<int> CDataListBox::GetSelectedData() const
{
    std::vector<int> data;
    if (winsys::Window* control = ControlOf(m_dialog, m_id))
        for (int index : control->GetSelectedItems())
            if (index >= 0 && size_t(index) < m_data.size())
                data.push_back(m_data[size_t(index)]);
    return data;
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
    winsys::Window* units = m_units ? ControlOf(m_dialog, m_units) : nullptr;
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
    winsys::Window* units = m_units ? ControlOf(m_dialog, m_units) : nullptr;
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
    const bool anyKind = m_unitType == Units::kNoUnitType;
    const int bare = angle ? int(Units::kDegree) : anyKind ? int(Units::kNoUnits) : utility.GetModelLengthUnits();
    const int chosen = GetChosenUnits(bare);
    if (text.IsNumber() && text.Trimmed().ToDouble(number)) {
        value = Value(Units::ConvertToSI(number, chosen), chosen);
        return true;
    }
    if (anyKind)
        return utility.ParseDimensionValue(text, value, report);
    return angle ? utility.ParseAngle(text, value, report) : utility.ParseLength(text, value, report);
}
