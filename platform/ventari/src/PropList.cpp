/*
 * Holds an ordered list of property rows of different kinds, each owned by the list. The typed add
 * methods all go through AddProp, and lookups run from the front and take the first row of a name.
 * Set, Find, Write and Read use the list as a store of named values and deal only with value rows.
 * Copying a list clones its rows, so two lists never share one.
 */
#include "ventari/PropList.h"

#include "halvane/Block.h"
#include "halvane/DataExchange.h"

const wchar_t* const PropList::kPropertiesKeyword = L"Properties";

// A change counts only if it has a property, is marked kChanged and carries neither skip flag:
// kChanged together with kSkipA gives false.
bool IsAppliedChange(const PropChange& change)
{
    return change.property && change.flags.Has(PropFlag::kChanged) && !change.flags.Has(PropFlag::kSkipA) &&
           !change.flags.Has(PropFlag::kSkipB);
}

PropList::PropList(const PropList& other) : m_undoable(other.m_undoable)
{
    for (const auto& row : other.m_rows)
        m_rows.push_back(row->Clone());
}

PropList& PropList::operator=(const PropList& other)
{
    if (this != &other) {
        // The clones are made before this list is touched, so it keeps its rows if cloning throws.
        // The inner assignment takes an rvalue and therefore moves instead of calling this
        // operator again.
        PropList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Takes the row over and returns a pointer that stays valid until the row is removed or replaced,
// since growth of the vector moves only the owning pointers. Null is refused, which lets the loops
// here use rows unchecked. A name already present is not refused.
Property* PropList::AddProp(std::unique_ptr<Property> property)
{
    if (!property)
        return nullptr;
    m_rows.push_back(std::move(property));
    return m_rows.back().get();
}

namespace {
template <class Row, class... Args>
Row* AddRow(PropList& list, Args&&... args)
{
    // The cast down is sound because the row was created as a Row in this same expression.
    return static_cast<Row*>(list.AddProp(std::make_unique<Row>(std::forward<Args>(args)...)));
}
} // namespace

TextProp* PropList::AddTextProp(const AString& name, const AString& text, const PropFlag& flags,
                                std::unique_ptr<IEditPropClient> client)
{
    return AddRow<TextProp>(*this, name, text, flags, std::move(client));
}

ValueProp* PropList::AddValueProp(const AString& name, const Value& value, const PropFlag& flags,
                                  std::unique_ptr<IEditPropClient> client)
{
    return AddRow<ValueProp>(*this, name, value, flags, std::move(client));
}

V3DPointProp* PropList::AddV3DPointProp(const AString& name, const Value& x, const Value& y, const Value& z,
                                        const PropFlag& flags)
{
    return AddRow<V3DPointProp>(*this, name, x, y, z, flags);
}

MenuProp* PropList::AddMenuProp(const AString& name, std::vector<AString> choices, const AString& selected,
                                const PropFlag& flags)
{
    return AddRow<MenuProp>(*this, name, std::move(choices), selected, flags);
}

MenuProp* PropList::AddMenuProp(const AString& name, std::vector<AString> choices, int selected,
                                const PropFlag& flags)
{
    return AddRow<MenuProp>(*this, name, std::move(choices), selected, flags);
}

CheckboxProp* PropList::AddCheckboxProp(const AString& name, bool value, const PropFlag& flags)
{
    return AddRow<CheckboxProp>(*this, name, value, flags);
}

NumberProp* PropList::AddNumberProp(const AString& name, double number, bool isInteger, int units,
                                    const PropFlag& flags)
{
    return AddRow<NumberProp>(*this, name, number, isInteger, units, flags);
}

ButtonProp* PropList::AddButtonProp(const AString& name, std::unique_ptr<IButtonPropClient> client,
                                    const AString& text, const PropFlag& flags)
{
    return AddRow<ButtonProp>(*this, name, std::move(client), text, flags);
}

Property* PropList::FindProp(const AString& name) const
{
    for (const auto& row : m_rows)
        if (row->PropertyName() == name)
            return row.get();
    return nullptr;
}

// Matches by name and kind. flags is written only on a match, so on false the caller's value
// remains.
bool PropList::MatchProp(const Property& property, int, PropFlag& flags) const
{
    const Property* row = FindProp(property.PropertyName());
    if (!row || row->GetKind() != property.GetKind())
        return false;
    flags = row->GetFlags();
    return true;
}

void PropList::AppendPropsNoDuplicates(const PropList& other)
{
    // Rows appended in this loop count as present too, so a name that occurs twice in other is
    // added once, from its first row.
    for (const auto& row : other.m_rows)
        if (!DoesPropExist(row->PropertyName()))
            m_rows.push_back(row->Clone());
}

void PropList::Set(const AString& name, const Value& value)
{
    // Only a value row is overwritten. If the name belongs to a row of another kind, that row
    // stays and a new editable value row is added at the end.
    for (auto& row : m_rows)
        if (row->PropertyName() == name && row->GetKind() == Property::Kind::kValue) {
            static_cast<ValueProp&>(*row).SetValueBase(value);
            return;
        }
    AddValueProp(name, value, PropFlag{PropFlag::kEditable});
}

const Value* PropList::Find(const AString& name) const
{
    for (const auto& row : m_rows)
        if (row->PropertyName() == name && row->GetKind() == Property::Kind::kValue)
            return static_cast<const ValueProp&>(*row).GetValueBase();
    return nullptr;
}

// Removes the first row of that name whatever its kind, unlike Find, which looks only at value
// rows. Pointers to that row are invalid afterwards.
bool PropList::Remove(const AString& name)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if ((*it)->PropertyName() == name) {
            m_rows.erase(it);
            return true;
        }
    return false;
}

void PropList::Write(io::CBlock& block, const AString& keyword) const
{
    io::CBlock& rows = block.AddBlock(keyword);
    // Texts, menus, checkboxes and other kinds are not written, nor is a value row without a
    // value, so reading the block back does not restore them.
    for (const auto& row : m_rows)
        if (row->GetKind() == Property::Kind::kValue)
            if (const Value* value = static_cast<const ValueProp&>(*row).GetValueBase())
                rows.Add(row->PropertyName(), *value);
}

// Reads named values from the keyword's block. If that block is missing the list stays as it was,
// even without merge.
io::ReadError PropList::Read(const io::CBlock& block, bool merge, const AString& keyword)
{
    const io::CBlock* rows = block.FindBlock(keyword);
    if (!rows)
        return io::kKeyNotFound;
    std::vector<std::pair<AString, Value>> read;
    io::CReadError error;
    for (const io::CBlock_item& item : *rows) {
        Value value;
        const io::ReadError status = item.Get(value);
        error += status;
        // An item that cannot be read is left out while the rest are still taken; the returned
        // error carries its status.
        if (status == io::kNoError)
            read.emplace_back(item.Name(), value);
    }
    // Without merge all rows go, including those that are not value rows, and this happens even if
    // some items could not be read.
    if (!merge)
        m_rows.clear();
    // Set replaces by name, so if a name occurs twice in the block, first with 1 and then with 2,
    // one row with 2 remains.
    for (auto& [name, value] : read)
        Set(name, value);
    return error;
}
