#include "ventari/PropertyTexts.h"

#include <cstdlib>

#include "ventari/Property.h"

namespace {
bool ReadRowValueText(const AString& name, const AString& text, int units, Value& value, AString& error)
{
    if (ValueProp::ParseValueText(text, units, value, error))
        return true;
    error = L"The value of " + name + L": " + error;
    return false;
}

} // namespace

std::vector<AString> PropertyTexts(const Property& row)
{
    const auto valueText = [](const Value* value) { return value ? value->GetValueText() : AString(); };
    switch (row.GetKind()) {
    case Property::Kind::kText:
        return {static_cast<const TextProp&>(row).GetText()};
    case Property::Kind::kValue:
        return {valueText(static_cast<const ValueProp&>(row).GetValueBase())};
    case Property::Kind::kPoint: {
        const auto& point = static_cast<const V3DPointProp&>(row);
        return {point.GetX().GetValueText(), point.GetY().GetValueText(), point.GetZ().GetValueText()};
    }
    case Property::Kind::kMenu:
        return {static_cast<const MenuProp&>(row).GetSelectedText()};
    case Property::Kind::kCheckbox:
        return {static_cast<const CheckboxProp&>(row).GetCheckboxValue() ? L"1" : L"0"};
    case Property::Kind::kNumber: {
        const auto& number = static_cast<const NumberProp&>(row);
        return {number.IsInteger() ? AString::Format(L"%d", int(number.GetNumber()))
                                   : AString::Format(L"%g", number.GetNumber())};
    }
    case Property::Kind::kButton:
        break;
    }
    return {};
}

bool SetPropertyFromTexts(Property& row, const std::vector<AString>& texts, AString& error)
{
    const AString& name = row.PropertyName();
    const size_t wanted = row.GetKind() == Property::Kind::kPoint ? 3 : 1;
    if (texts.size() != wanted) {
        error = L"The row " + name + L" takes " + AString::Format(L"%d", int(wanted)) + L" texts";
        return false;
    }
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
        static_cast<CheckboxProp&>(row).SetCheckboxValue(texts[0] == L"1" || texts[0] == L"true");
        return true;
    case Property::Kind::kNumber: {
        const std::string text = texts[0].ToUtf8();
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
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
