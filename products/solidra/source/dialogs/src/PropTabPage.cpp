/*
 * Builds a property page at run time from the rows of a PropTab: a name label and one field per
 * row, or three for a point. Refresh clones the rows, clears the edit marks and has MakeControls
 * create the windows, whose IDs encode row and field so that OnCommand can decode them. Typed
 * values stay in the controls until GetEditedRows turns them into changed copies, while a button
 * row is changed at once through its client. m_rows and m_edited share one index and must keep the
 * same length.
 */
#include "solidra/PropTabPage.h"

#include <algorithm>

#include "ventari/PropTab.h"
#include "ventari/PropertyTexts.h"
#include "winsys/WinTypes.h"

namespace {
// A line per row: the name at the left, the fields filling the rest.
constexpr int kTabPageMargin = 6;
constexpr int kTabPageRowHeight = 20;
constexpr int kTabPageFieldHeight = 16;
constexpr int kTabPageNameWidth = 90;
constexpr int kTabPageFieldGap = 4;

// The rows as the tab shows them, each name once.
std::vector<std::unique_ptr<Property>> TabRows(const PropTab& tab)
{
    PropList list(1);
    tab.GetProps(list);
    std::vector<std::unique_ptr<Property>> rows;
    // Clones are kept because the list is local and its rows must outlive it on the page.
    for (const auto& row : list.GetProps())
        rows.push_back(row->Clone());
    return rows;
}

winsys::ControlKind FieldKind(Property::Kind kind)
{
    switch (kind) {
    case Property::Kind::kButton: return winsys::ControlKind::kButton;
    case Property::Kind::kMenu: return winsys::ControlKind::kComboBox;
    case Property::Kind::kCheckbox: return winsys::ControlKind::kCheckBox;
    // The remaining kinds are edited as text. A point also lands here and gets three edit fields
    // by way of FieldCount.
    default: return winsys::ControlKind::kEdit;
    }
}
} // namespace

CPropTabPage::CPropTabPage(UINT templateID, PropTab& tab) : CPropertyPage(templateID), m_tab(tab) {}

CPropTabPage::~CPropTabPage() = default;

BOOL CPropTabPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    Refresh();
    return TRUE;
}

// Replaces the rows by the tab's present ones, so entries not yet collected by GetEditedRows are
// dropped. The marks are sized before the controls are made, because OnCommand indexes them by
// row.
void CPropTabPage::Refresh()
{
    m_rows = TabRows(m_tab);
    m_edited.assign(m_rows.size(), false);
    MakeControls();
}

const Property* CPropTabPage::GetRow(int row) const
{
    // Null for an index outside the rows. The pointer is good only until the next Refresh, which
    // replaces the clones.
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].get() : nullptr;
}

int CPropTabPage::FindRow(const AString& name) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->PropertyName() == name)
            return int(i);
    return -1;
}

bool CPropTabPage::IsRowEdited(int row) const
{
    return row >= 0 && row < GetRowCount() && m_edited[size_t(row)];
}

int CPropTabPage::FieldCount(int row) const
{
    // The row is not checked here, so callers must pass a valid one.
    return m_rows[size_t(row)]->GetKind() == Property::Kind::kPoint ? 3 : 1;
}

winsys::Window* CPropTabPage::Field(int row, int field) const
{
    winsys::Window* page = GetSafeHwnd();
    return page ? page->FindChild(FieldID(row, field)) : nullptr;
}

void CPropTabPage::MakeControls()
{
    // The old windows must go first: the new ones reuse the same IDs, and Field finds a control by
    // its ID.
    m_controls.clear();
    winsys::Window* page = GetSafeHwnd();
    if (!page)
        return;
    // Filling the controls can send the same notifications as typing. While this flag is set
    // OnCommand swallows them, so that no row is marked as edited by its own setup.
    m_filling = true;
    // The lower bound of 90 + 18 + 60 = 168 keeps the fields usable on a narrow page.
    const int width = std::max(page->GetRect().Width(), kTabPageNameWidth + 3 * kTabPageMargin + 60);
    for (int row = 0; row < GetRowCount(); ++row) {
        const Property& property = *m_rows[size_t(row)];
        const int top = kTabPageMargin + row * kTabPageRowHeight;
        auto label = std::make_unique<winsys::Window>(winsys::ControlKind::kStatic, L"Static", page, LabelID(row));
        label->SetText(property.PropertyName());
        label->SetRect({kTabPageMargin, top, kTabPageMargin + kTabPageNameWidth, top + kTabPageFieldHeight});
        label->SetVisible(true);
        m_controls.push_back(std::move(label));

        const int fields = FieldCount(row);
        const int left = 2 * kTabPageMargin + kTabPageNameWidth;
        // What remains after the name, margins and gaps is shared equally. At width 168 the fields
        // start at 102, so a single field gets 60, and the three of a point get (168 - 6 - 102 -
        // 8) / 3 = 17 each, at 102, 123 and 144.
        const int span = (width - kTabPageMargin - left - (fields - 1) * kTabPageFieldGap) / fields;
        const std::vector<AString> texts = PropertyTexts(property);
        const bool editable = !property.IsReadOnly();
        for (int field = 0; field < fields; ++field) {
            auto control = std::make_unique<winsys::Window>(FieldKind(property.GetKind()), L"PropField", page,
                                                            FieldID(row, field));
            const int x = left + field * (span + kTabPageFieldGap);
            control->SetRect({x, top, x + span, top + kTabPageFieldHeight});
            switch (property.GetKind()) {
            case Property::Kind::kButton:
                control->SetText(static_cast<const ButtonProp&>(property).GetButtonText());
                break;
            case Property::Kind::kMenu: {
                const auto& menu = static_cast<const MenuProp&>(property);
                control->SetStyle(CBS_DROPDOWNLIST);
                for (const AString& choice : menu.GetChoices())
                    control->AddItem(choice);
                control->SetSelection(control->FindItem(menu.GetSelectedText()));
                break;
            }
            case Property::Kind::kCheckbox:
                control->SetCheck(static_cast<const CheckboxProp&>(property).GetCheckboxValue() ? BST_CHECKED
                                                                                                 : BST_UNCHECKED);
                break;
            default:
                // A field for which the property supplies no text stays empty.
                control->SetText(size_t(field) < texts.size() ? texts[size_t(field)] : AString());
                break;
            }
            control->SetEnabled(editable);
            control->SetVisible(true);
            m_controls.push_back(std::move(control));
        }
    }
    m_filling = false;
}

BOOL CPropTabPage::OnCommand(UINT id, int code)
{
    const int offset = int(id) - kFirstRowID;
    // Reverses the ID layout: each row owns a block of kIDsPerRow IDs whose first slot gives field
    // -1 and so is no field. An offset of 2 * kIDsPerRow + 1 is row 2, field 0.
    const int row = offset / kIDsPerRow, field = offset % kIDsPerRow - 1;
    // The order of the tests matters: FieldCount indexes m_rows, so the row must be known to be
    // valid before it is called.
    if (offset < 0 || row >= GetRowCount() || field < 0 || field >= FieldCount(row))
        return CPropertyPage::OnCommand(id, code);
    if (m_filling)
        return TRUE;
    const Property::Kind kind = m_rows[size_t(row)]->GetKind();
    // A button opens its chooser and is marked only if that yields a value. The other kinds are
    // marked by the one notification that means a changed value; further codes, such as a focus
    // change, are consumed without effect.
    if (kind == Property::Kind::kButton) {
        if (code == BN_CLICKED)
            OnButtonRow(row);
    } else if ((kind == Property::Kind::kMenu && code == CBN_SELCHANGE) ||
               (kind == Property::Kind::kCheckbox && code == BN_CLICKED) ||
               (FieldKind(kind) == winsys::ControlKind::kEdit && code == EN_CHANGE)) {
        m_edited[size_t(row)] = true;
        SetModified(TRUE);
    }
    return TRUE;
}

void CPropTabPage::OnButtonRow(int row)
{
    auto& button = static_cast<ButtonProp&>(*m_rows[size_t(row)]);
    IButtonPropClient* client = button.GetIButtonPropClient();
    if (!client || button.IsReadOnly())
        return;
    // The chooser changes the row's client when the user takes a choice.
    IButtonPropClient* chosen = client->EditValue(GetSafeHwnd());
    // No result means that nothing was chosen, so the row stays unmarked.
    if (!chosen)
        return;
    // The client may hand back itself, already changed, or another object whose value has to be
    // copied in.
    if (chosen != client)
        client->CopyFrom(*chosen);
    m_edited[size_t(row)] = true;
    // The caption is taken from the button again, since its text can follow the client's new
    // value.
    if (winsys::Window* field = Field(row, 0))
        field->SetText(button.GetButtonText());
    SetModified(TRUE);
}

// Appends a changed copy of each edited row to the caller's list and leaves the page's own rows as
// they are. On a text that cannot be taken it returns false with the error set and the caller's
// list untouched.
bool CPropTabPage::GetEditedRows(std::vector<std::unique_ptr<Property>>& rows, AString& error) const
{
    std::vector<std::unique_ptr<Property>> edited;
    for (int row = 0; row < GetRowCount(); ++row) {
        std::unique_ptr<Property> copy = m_rows[size_t(row)]->Clone();
        const Property::Kind kind = copy->GetKind();
        // A button row has no text to compare, so its mark alone decides. For the other kinds the
        // comparison below decides and the mark is not consulted.
        if (kind == Property::Kind::kButton && !m_edited[size_t(row)])
            continue;
        if (kind != Property::Kind::kButton) {
            std::vector<AString> texts;
            for (int field = 0; field < FieldCount(row); ++field) {
                const winsys::Window* control = Field(row, field);
                if (!control)
                    break;
                // The field states are put into the text form of PropertyTexts, since the two
                // lists are compared string by string below.
                if (kind == Property::Kind::kCheckbox)
                    texts.push_back(control->GetCheck() == BST_CHECKED ? L"1" : L"0");
                else if (kind == Property::Kind::kMenu)
                    texts.push_back(control->GetSelection() >= 0 ? control->GetItems()[size_t(control->GetSelection())]
                                                                 : std::wstring());
                else
                    texts.push_back(control->GetText());
            }
            // Fields that show what they showed are no change, however they came back to it.
            if (texts == PropertyTexts(*copy))
                continue;
            if (!SetPropertyFromTexts(*copy, texts, error))
                return false;
        }
        edited.push_back(std::move(copy));
    }
    // Handed over only after the last row has been accepted, so a failure midway leaves no partial
    // result.
    for (auto& row : edited)
        rows.push_back(std::move(row));
    return true;
}
