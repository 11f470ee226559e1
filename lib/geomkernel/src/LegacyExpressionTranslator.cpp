#include "geomkernel/LegacyExpressionTranslator.h"

#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

CLegacyExpressionTranslator::CLegacyExpressionTranslator(int unitType)
    : SimpleValueTextGeneratorStrategy(false, true), m_unitType(unitType)
{
}

bool CLegacyExpressionTranslator::DoubleValueToString(AString& out, const ExprNumber& number)
{
    if (number.GetUnitType() == Units::kLength) {
        out = AString::Format(L"%.17g", Units::ConvertFromSI(number.GetSIValue(), m_unitType));
        return true;
    }
    out = number.GetText();
    return true;
}

bool CLegacyExpressionTranslator::LabelValueToString(AString& out, const ExprLabel& label)
{
    out = label.GetText();
    if (label.IsLength())
        out = AString::Format(L"(%s*%.17g)", out.c_str(), Units::ConvertFromSI(1.0, m_unitType));
    return true;
}

void ConvertLegacyExpressionUnits(Value& value, int unitType)
{
    CLegacyExpressionTranslator translator(unitType);
    ValueTextGenerator generator(value, translator);
    const AString text = generator.GetNewValueText();
    const double factor = Units::ConvertToSI(1.0, unitType);
    double number = 0.0;
    // The result is an SI number without unit in both forms: a unit kept
    // from the stored value, or inferred from a length variable in the
    // text, would be applied again when the kernel equation is scaled.
    if (text.IsNumber() && text.ToDouble(number)) {
        value.SetValue(number * factor, Units::kNoUnits);
        return;
    }
    value.SetValueText(AString::Format(L"(%s)*%.17g", text.c_str(), factor), Units::kNoUnits);
    value.SetUnits(Units::kNoUnits);
}
