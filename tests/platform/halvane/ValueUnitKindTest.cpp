// A value of a length takes lengths and numbers without unit; an angle or an
// area where a length is asked is refused with the reason, in evaluation and
// when a script's text is read into the value.
#include <gtest/gtest.h>

#include "halvane/DataExchange.h"
#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/ValueUnitKind.h"
#include "halvane/Variables.h"

namespace {

struct UnitKindCase {
    const wchar_t* text;
    int units;
    const wchar_t* refusal; // empty: taken
};

TEST(ValueUnitKindTest, AValueTakesOnlyWhatItsUnitMeasures)
{
    Variable r(L"r", Value(L"30deg", Units::kNoUnits));
    Variable h(L"h", Value(L"3mm^2", Units::kNoUnits));
    Variable w(L"w", Value(L"2mm", Units::kNoUnits));
    VariableValues values;
    values.CopyVarValuesFrom({&r, &h, &w});
    VariableValuesContext context(values);
    const UnitKindCase cases[] = {
        {L"30deg", Units::kMillimeter, L"\"30deg\" is of the unit kind rad, not m"},
        {L"r", Units::kMillimeter, L"\"r\" is of the unit kind rad, not m"},
        {L"h", Units::kMillimeter, L"\"h\" is of the unit kind m^2, not m"},
        {L"2*w", Units::kDegree, L"is of the unit kind m, not rad"},
        {L"w", Units::kMillimeter, L""},
        {L"w*r", Units::kMillimeter, L""},      // an arc length
        {L"w/1mm", Units::kMillimeter, L""},    // a number, read in mm
        {L"sqrt(h)", Units::kInch, L""},
        {L"r", Units::kDegree, L""},
        {L"r", Units::kNoUnits, L""},           // no unit asks no kind
        {L"h", Units::kNoUnits, L""},
    };
    for (const UnitKindCase& c : cases) {
        SCOPED_TRACE(AString(c.text).ToUtf8());
        Value value(c.units);
        ASSERT_TRUE(value.SetValueText(c.text, c.units));
        AString error;
        EXPECT_EQ(IsOfUnitKind(value, c.units, error), *c.refusal == 0) << error.ToUtf8();
        if (*c.refusal) {
            EXPECT_NE(error.find(c.refusal), AString::npos) << error.ToUtf8();
        }
        // An expression evaluates only to what its unit measures.
        double si = 0;
        AString evaluation;
        if (value.GetExpression()) {
            EXPECT_EQ(value.Evaluate(si, evaluation), *c.refusal == 0) << evaluation.ToUtf8();
        }
    }
}

TEST(ValueUnitKindTest, AScriptTextOfAnotherKindOrUnknownNameIsNotRead)
{
    Variable w(L"w", Value(L"2mm", Units::kNoUnits));
    VariableNameSpace space(true, true, 0);
    space.AddVariable(&w);
    io::CBlock block(L"BoxParameters");
    block.Add(L"XSize", AString(L"30deg"));
    block.Add(L"YSize", AString(L"abc"));
    block.Add(L"ZSize", AString(L"2*w"));
    Value x(Units::kMillimeter), y(Units::kMillimeter), z(Units::kMillimeter);
    io::ClearValueReadProblem();
    EXPECT_EQ(io::DoDataExchange(block, true, L"XSize", x), io::kBadValue);
    EXPECT_EQ(io::GetValueReadProblem(), L"XSize: \"30deg\" is of the unit kind rad, not m");
    EXPECT_EQ(io::DoDataExchange(block, true, L"YSize", y), io::kBadValue);
    EXPECT_NE(io::GetValueReadProblem().find(L"YSize: "), AString::npos);
    EXPECT_EQ(io::DoDataExchange(block, true, L"ZSize", z), io::kNoError);
    EXPECT_DOUBLE_EQ(z.GetValue(), 0.004);
}

} // namespace
