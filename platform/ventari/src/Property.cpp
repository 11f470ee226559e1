/*
 * Implements the property rows: how each kind writes its value to a script block, reads it back,
 * and takes the texts of an edit. Script reads and edits of value and point rows meet in
 * ValueProp::ParseValueText, which checks a text against the units the row already has. ScriptText
 * brings the item types a script may use down to one text before that. A read that fails on a
 * text, value, point, menu, check box or number row leaves the old content in place and gives the
 * reason in the error text.
 */
#include "ventari/Property.h"

#include <cstdlib>

#include "halvane/Expression.h"
#include "halvane/ValueUnitKind.h"

PropFlag::PropFlag(std::initializer_list<int> bits)
{
    // Bits out of range are passed over here, as the result of Set is not looked at.
    for (int bit : bits)
        Set(bit);
}

bool PropFlag::Set(int bit)
{
    // Tested before the cast, since a negative int would become a huge size_t.
    if (bit < 0 || bit >= kBitCount)
        return false;
    m_bits.set(size_t(bit));
    return true;
}

void PropFlag::Clear(int bit)
{
    if (bit >= 0 && bit < kBitCount)
        m_bits.reset(size_t(bit));
}

namespace {
constexpr const wchar_t* kValueKey = L"Value";

// The text a script gives for a row: a text, or a number written as a text.
bool ScriptText(const io::CBlock& block, const wchar_t* key, AString& text, AString& error)
{
    const io::CBlock_item* item = block.Find(key);
    if (!item) {
        // The block's name serves as the property's name here, because WritePropertyScript names
        // each block after its row.
        error = AString(L"\"") + key + L"\" is missing for the property " + block.Name();
        return false;
    }
    if (const AString* s = item->GetIfString()) {
        text = *s;
        return true;
    }
    if (item->GetIfValue()) {
        Value v;
        item->Get(v);
        text = v.GetValueText();
        return true;
    }
    if (const int* i = item->GetIfInt()) {
        text = AString::Format(L"%d", *i);
        return true;
    }
    if (const double* d = item->GetIfDouble()) {
        // Seventeen significant digits are what a double needs to come back from text unchanged.
        text = AString::FormatReal(*d, 17);
        return true;
    }
    error = AString(L"\"") + key + L"\" of the property " + block.Name() + L" is no text or number";
    return false;
}

std::unique_ptr<IEditPropClient> CloneClient(const std::unique_ptr<IEditPropClient>& client)
{
    // A row owns its client alone, so a copied row needs a clone of its own; a row without a
    // client copies to one without.
    return client ? client->Clone() : nullptr;
}
} // namespace

// ---- text ----

TextProp::TextProp(const AString& name, const AString& text, const PropFlag& flags,
                   std::unique_ptr<IEditPropClient> client)
    : Property(name, flags), m_text(text), m_client(std::move(client))
{
}

TextProp::TextProp(const TextProp& other) : Property(other), m_text(other.m_text), m_client(CloneClient(other.m_client))
{
}

void TextProp::WriteScript(io::CBlock& block) const
{
    block.Add(kValueKey, m_text);
}

bool TextProp::ReadScript(const io::CBlock& block, AString& error)
{
    // ScriptText assigns its result only on success, so m_text can be handed over directly without
    // losing the old text on failure.
    return ScriptText(block, kValueKey, m_text, error);
}

// ---- value ----

ValueProp::ValueProp(const AString& name, const Value& value, const PropFlag& flags,
                     std::unique_ptr<IEditPropClient> client)
    : Property(name, flags), m_value(value), m_client(std::move(client))
{
}

ValueProp::ValueProp(const ValueProp& other)
    : Property(other), m_value(other.m_value), m_client(CloneClient(other.m_client))
{
}

void ValueProp::WriteScript(io::CBlock& block) const
{
    // A row without a value writes no key at all, rather than an empty text.
    if (m_value)
        block.Add(kValueKey, m_value->GetValueText());
}

// Parses into a local first and assigns to the caller's value only after every check, so on false
// that value is untouched. The units are those the text is read in and the ones its kind is
// checked against.
bool ValueProp::ParseValueText(const AString& text, int units, Value& value, AString& error)
{
    Value parsed;
    if (!parsed.SetValueText(text, units, error))
        return false;
    // A string value has no quantity to evaluate or units to compare, so it is accepted before
    // those checks.
    if (parsed.IsString()) {
        value = parsed;
        return true;
    }
    ExprQuantity quantity;
    if (!parsed.EvaluateQuantity(quantity, error))
        return false;
    // An expression that is no string itself can still evaluate to a text, which shows only after
    // the evaluation.
    if (quantity.isText) {
        error = L"\"" + text + L"\" is a text, not a number";
        return false;
    }
    // An empty answer means the units agree, so error ends up empty when the text is accepted.
    error = UnitKindMismatch(text, quantity, units);
    if (!error.empty())
        return false;
    value = parsed;
    return true;
}

bool ValueProp::ReadScript(const io::CBlock& block, AString& error)
{
    AString text;
    if (!ScriptText(block, kValueKey, text, error))
        return false;
    Value parsed;
    // The present value decides the units of the new one; a row still without a value is read with
    // no units.
    const int units = m_value ? m_value->GetUnits() : Units::kNoUnits;
    if (!ParseValueText(text, units, parsed, error)) {
        error = L"The value of " + PropertyName() + L": " + error;
        return false;
    }
    m_value = parsed;
    return true;
}

// ---- point ----

void V3DPointProp::SetPoint(const Value& x, const Value& y, const Value& z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

void V3DPointProp::WriteScript(io::CBlock& block) const
{
    block.Add(L"X", m_x.GetValueText());
    block.Add(L"Y", m_y.GetValueText());
    block.Add(L"Z", m_z.GetValueText());
}

bool V3DPointProp::ReadScript(const io::CBlock& block, AString& error)
{
    Value* coordinates[3] = {&m_x, &m_y, &m_z};
    const wchar_t* keys[3] = {L"X", L"Y", L"Z"};
    // All three coordinates are read before any is stored: with a good X and a bad Y the point
    // keeps its old X, Y and Z. Each is parsed in the units of the coordinate it replaces.
    Value read[3];
    for (int i = 0; i < 3; ++i) {
        AString text;
        if (!ScriptText(block, keys[i], text, error))
            return false;
        if (!ValueProp::ParseValueText(text, coordinates[i]->GetUnits(), read[i], error)) {
            error = L"The " + AString(keys[i]) + L" value of " + PropertyName() + L": " + error;
            return false;
        }
    }
    SetPoint(read[0], read[1], read[2]);
    return true;
}

// ---- menu ----

MenuProp::MenuProp(const AString& name, std::vector<AString> choices, const AString& selected, const PropFlag& flags)
    : Property(name, flags), m_choices(std::move(choices))
{
    // A text that is no choice leaves m_selected at its initial value.
    SelectText(selected);
}

MenuProp::MenuProp(const AString& name, std::vector<AString> choices, int selected, const PropFlag& flags)
    : Property(name, flags), m_choices(std::move(choices))
{
    SelectIndex(selected);
}

AString MenuProp::GetSelectedText() const
{
    // A negative index stands for no selection and gives an empty text; it must not reach the
    // vector as an index.
    return m_selected >= 0 ? m_choices[size_t(m_selected)] : AString();
}

// The first equal choice wins: with the choices A, B, A the text A selects index 0. Without a
// match the selection stays as it was, which both ReadScript and SetPropertyFromTexts rely on when
// they report an error.
bool MenuProp::SelectText(const AString& text)
{
    for (size_t i = 0; i < m_choices.size(); ++i)
        if (m_choices[i] == text) {
            m_selected = int(i);
            return true;
        }
    return false;
}

void MenuProp::WriteScript(io::CBlock& block) const
{
    block.Add(kValueKey, GetSelectedText());
}

bool MenuProp::ReadScript(const io::CBlock& block, AString& error)
{
    AString text;
    if (!ScriptText(block, kValueKey, text, error))
        return false;
    if (!SelectText(text)) {
        error = L"\"" + text + L"\" is no choice of " + PropertyName();
        return false;
    }
    return true;
}

// ---- check box ----

void CheckboxProp::WriteScript(io::CBlock& block) const
{
    block.Add(kValueKey, m_value);
}

bool CheckboxProp::ReadScript(const io::CBlock& block, AString& error)
{
    const io::CBlock_item* item = block.Find(kValueKey);
    // A missing item and one of another type both end as null here and share one message; a text
    // or number is not converted.
    const bool* b = item ? item->GetIfBool() : nullptr;
    if (!b) {
        error = L"The value of " + PropertyName() + L" is to be True or False";
        return false;
    }
    m_value = *b;
    return true;
}

// ---- number ----

void NumberProp::WriteScript(io::CBlock& block) const
{
    if (m_isInteger)
        block.Add(kValueKey, int(m_number));
    else
        block.Add(kValueKey, m_number);
}

bool NumberProp::ReadScript(const io::CBlock& block, AString& error)
{
    const io::CBlock_item* item = block.Find(kValueKey);
    double number = 0;
    // The last test catches NaN, the one double that is unequal to itself.
    if (!item || item->Get(number) != io::kNoError || number != number) {
        error = L"The value of " + PropertyName() + L" is to be a number";
        return false;
    }
    m_number = number;
    return true;
}

// ---- button ----

ButtonProp::ButtonProp(const AString& name, std::unique_ptr<IButtonPropClient> client, const AString& text,
                       const PropFlag& flags)
    : Property(name, flags), m_client(std::move(client)), m_text(text)
{
}

ButtonProp::ButtonProp(const ButtonProp& other)
    : Property(other), m_client(other.m_client ? other.m_client->Clone() : nullptr), m_text(other.m_text)
{
}

AString ButtonProp::GetButtonText() const
{
    // The stored text is the default that the client, if there is one, may overwrite.
    AString text = m_text;
    if (m_client)
        m_client->GetButtonText(text);
    return text;
}

void ButtonProp::WriteScript(io::CBlock& block) const
{
    // Without a client nothing is written, and ReadScript refuses any block for such a button.
    if (m_client)
        m_client->GetScriptArgs(block);
}

bool ButtonProp::ReadScript(const io::CBlock& block, AString& error)
{
    if (!m_client) {
        error = L"The property " + PropertyName() + L" takes no script value";
        return false;
    }
    return m_client->SetFromScriptArgs(block);
}

io::CBlock WritePropertyScript(const Property& property)
{
    io::CBlock block(property.PropertyName());
    property.WriteScript(block);
    return block;
}

namespace {
bool ReadRowValueText(const AString& name, const AString& text, int units, Value& value, AString& error)
{
    if (ValueProp::ParseValueText(text, units, value, error))
        return true;
    error = L"The value of " + name + L": " + error;
    return false;
}
} // namespace

// Takes texts in the layout PropertyTexts gives for the row's kind: three for a point, one for the
// others. A button passes the count check with one text and is refused at the end.
bool SetPropertyFromTexts(Property& row, const std::vector<AString>& texts, AString& error)
{
    const AString& name = row.PropertyName();
    const size_t wanted = row.GetKind() == Property::Kind::kPoint ? 3 : 1;
    // The exact count makes the indexing of texts below valid in every case.
    if (texts.size() != wanted) {
        error = L"The row " + name + L" takes " + AString::Format(L"%d", int(wanted)) + L" texts";
        return false;
    }
    // The casts are not checked at run time, so each class has to report the kind that belongs to
    // it.
    switch (row.GetKind()) {
    case Property::Kind::kText:
        static_cast<TextProp&>(row).SetText(texts[0]);
        return true;
    case Property::Kind::kValue: {
        auto& valueRow = static_cast<ValueProp&>(row);
        const int units = valueRow.GetValueBase() ? valueRow.GetValueBase()->GetUnits() : 0;
        Value value;
        if (!ReadRowValueText(name, texts[0], units, value, error))
            return false;
        valueRow.SetValueBase(value);
        return true;
    }
    case Property::Kind::kPoint: {
        auto& point = static_cast<V3DPointProp&>(row);
        const Value* current[3] = {&point.GetX(), &point.GetY(), &point.GetZ()};
        // Collected first and set together, so one bad text leaves the whole point unchanged.
        Value read[3];
        for (int i = 0; i < 3; ++i)
            if (!ReadRowValueText(name, texts[size_t(i)], current[i]->GetUnits(), read[i], error))
                return false;
        point.SetPoint(read[0], read[1], read[2]);
        return true;
    }
    case Property::Kind::kMenu:
        if (static_cast<MenuProp&>(row).SelectText(texts[0]))
            return true;
        error = L"\"" + texts[0] + L"\" is no choice of " + name;
        return false;
    case Property::Kind::kCheckbox:
        // Matches the "1" and "0" of PropertyTexts and takes "true" as well; other texts clear the
        // box.
        static_cast<CheckboxProp&>(row).SetCheckboxValue(texts[0] == L"1" || texts[0] == L"true");
        return true;
    case Property::Kind::kNumber: {
        // Kept in a local because end points into its buffer.
        const std::string text = texts[0].ToUtf8();
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        // The whole text has to be a number: "12mm" stops at the m and is refused. An empty text
        // needs its own test, since strtod leaves end at the terminator there, as after a full
        // read.
        if (text.empty() || !end || *end != '\0') {
            error = L"\"" + texts[0] + L"\" is no number (" + name + L")";
            return false;
        }
        static_cast<NumberProp&>(row).SetNumber(number);
        return true;
    }
    case Property::Kind::kButton:
        break;
    }
    error = L"The row " + name + L" is not edited by text";
    return false;
}
