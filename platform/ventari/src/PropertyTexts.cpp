/*
 * Turns a row into the texts an editor shows, picked by the row's kind. The number and order of
 * texts match what SetPropertyFromTexts takes back.
 */
#include "ventari/PropertyTexts.h"

#include "ventari/Property.h"

std::vector<AString> PropertyTexts(const Property& row)
{
    // A null value still gives one empty text, so the row keeps its count of one.
    const auto valueText = [](const Value* value) { return value ? value->GetValueText() : AString(); };
    switch (row.GetKind()) {
    case Property::Kind::kText:
        return {static_cast<const TextProp&>(row).GetText()};
    case Property::Kind::kValue:
        return {valueText(static_cast<const ValueProp&>(row).GetValueBase())};
    case Property::Kind::kPoint: {
        const auto& point = static_cast<const V3DPointProp&>(row);
        // The order X, Y, Z is fixed, as the texts carry no keys.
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
        // A button has no editable text and gives an empty list.
        break;
    }
    return {};
}
