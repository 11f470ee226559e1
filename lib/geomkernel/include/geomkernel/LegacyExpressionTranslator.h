#pragma once
// Translation of expressions stored by older versions, in which lengths were
// implied in the model's unit, into expressions that yield SI values.
#include "halvane/AString.h"
#include "halvane/ValueTextGenerator.h"

class Value;

// Writes length numbers in the target unit and length variables as
// "(name*<units per metre>)", so that the whole text is a number in the
// target unit.
class CLegacyExpressionTranslator : public SimpleValueTextGeneratorStrategy {
public:
    explicit CLegacyExpressionTranslator(int unitType);

    bool DoubleValueToString(AString& out, const ExprNumber& number) override;
    bool LabelValueToString(AString& out, const ExprLabel& label) override;

    int GetUnitType() const { return m_unitType; }

private:
    int m_unitType;
};

// Rewrites a legacy Value: a plain number becomes that number times the size
// of one unit in SI; an expression becomes "(<translated text>)*<factor>"
// without unit.
void ConvertLegacyExpressionUnits(Value& value, int unitType);
