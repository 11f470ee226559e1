#pragma once
// Small helpers of the command dialogs over their controls: radio groups,
// list boxes with item data, and a length field (an edit beside a unit combo
// box) that shows a Value and reads it back with the dialog utility.
#include <initializer_list>
#include <vector>

#include "halvane/Units.h"
#include "halvane/Value.h"
#include "mfc/Dialog.h"

class CDialogUtility;

namespace dialogcontrols {

// Checks `id` and clears the other radios of the group.
void CheckRadio(CDialog& dialog, const std::vector<int>& group, int id);
// The index in `group` of the checked radio, or -1.
int CheckedRadio(CDialog& dialog, const std::vector<int>& group);
// When `id` is a radio of `group` that was just checked, clears the others; true when it is one.
bool FollowRadioClick(CDialog& dialog, const std::vector<int>& group, int id);

// The text of a control (empty without the control).
AString ControlText(CDialog& dialog, int id);
void SetControlText(CDialog& dialog, int id, const AString& text);
void ShowControl(CDialog& dialog, int id, bool show);
void EnableControl(CDialog& dialog, int id, bool enable);
bool IsChecked(CDialog& dialog, int id);
void SetChecked(CDialog& dialog, int id, bool checked);

// A count typed in an edit: a non-empty base-10 number is written to
// `count`; false (count unchanged) for any other text.
bool ReadCount(CDialog& dialog, int id, unsigned& count);

// The values entered earlier in a value combo: the combo's list shows their
// texts; an accepted value is appended unless an item of the list begins
// with its text (ignoring case).
void FillHistory(CDialog& dialog, int combo, const std::vector<Value>& history);
void RememberInHistory(CDialog& dialog, int combo, std::vector<Value>& history, const Value& value);
// The first item of the list or combo box that begins with the text,
// ignoring case; -1 for none.
int FindItemBeginningWith(CDialog& dialog, int combo, const AString& text);

// Posts a message of the module's catalog (7) with the id, group and
// arguments to the desktop, and shows it to the user at once.
void PostAndShowMessage(int id, int group, std::initializer_list<AString> args = {});

} // namespace dialogcontrols

// A list box whose items carry data (a part ID), kept sorted by text.
// Inserting or removing an item clears the list's selection.
class CDataListBox {
public:
    CDataListBox(CDialog& dialog, int id) : m_dialog(dialog), m_id(id) {}
    void Clear();
    void Insert(const AString& text, int data);
    // Removes the item at the index; its data.
    int Remove(int index);
    int GetCount() const { return int(m_data.size()); }
    int GetData(int index) const { return m_data.at(size_t(index)); }
    const AString& GetText(int index) const { return m_texts.at(size_t(index)); }
    int GetSelection() const;
    void SetSelection(int index);
    // Of a list that selects several items (LBS_EXTENDEDSEL): one item's
    // state, the others kept, and the data of the selected items in list order.
    void SetItemSelected(int index, bool selected);
    std::vector<int> GetSelectedData() const;
    const std::vector<int>& GetAllData() const { return m_data; }

private:
    void Refill();
    CDialog& m_dialog;
    int m_id;
    std::vector<AString> m_texts;
    std::vector<int> m_data;
};

// A length or an angle typed in an edit (or the edit of a combo box) beside
// a combo box of its units. A bare number is taken in the unit chosen in
// the combo box; a text with a unit, a variable or an expression is read
// as it stands. A field of Units::kNoUnitType takes a number without unit
// or a length or angle; it may have no unit combo box (unitsID 0).
class CLengthField {
public:
    CLengthField(CDialog& dialog, int editID, int unitsID, int unitType = Units::kLength)
        : m_dialog(dialog), m_edit(editID), m_units(unitsID), m_unitType(unitType)
    {
    }
    // Fills the unit combo box and shows the value.
    void Show(const Value& value);
    // Reads the field; false (problems shown with `report`) when it is not of the unit type.
    bool Read(CDialogUtility& utility, Value& value, bool report) const;
    // The unit chosen in the combo box (the model's when none).
    int GetChosenUnits(int fallback) const;
    // Whether `id` is the field's value or unit control.
    bool Owns(int id) const { return id == m_edit || (m_units != 0 && id == m_units); }

private:
    CDialog& m_dialog;
    int m_edit;
    int m_units;
    int m_unitType;
};
