/*
 * Checks how Value turns a number or a text with a unit into an SI number and back into text. A
 * text that is a plain number is reduced to number and unit; other expressions keep their text and
 * are evaluated with the variables of the context or name space alive at that moment, which is why
 * the tests set those up first. Further tests cover storage, copies that share state, rounding to
 * int and the number format. That format is shared by all values, so the test that changes it has
 * to put it back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace {

TEST(ValueTest, PlainNumbersKeepSIAndShowTheirUnit)
{
    // A number passed to the constructor is already in SI and the unit only decides how it is
    // shown: this is 5mm, not 0.005mm. A text is instead read in the given unit.
    Value fromSI(0.005, Units::kMillimeter);
    EXPECT_TRUE(fromSI.IsNumber());
    EXPECT_EQ(fromSI.GetValue(), 0.005);
    EXPECT_EQ(fromSI.GetValueText(), L"5mm");
    EXPECT_EQ(fromSI.GetValueTextWithoutUnits(), L"5");
    EXPECT_EQ(fromSI.GetUnits(), Units::kMillimeter);
    EXPECT_EQ(fromSI.GetExplicitUnits(), Units::kMillimeter);
    EXPECT_EQ(fromSI.GetUnitType(), Units::kLength);

    struct Case {
        const wchar_t* text;
        // This unit is only the fallback for a text that names none: "5" in millimetres gives
        // 0.005, while "5mm" given with metres stays 5mm.
        int units;
        double si;
        int resultUnits;
        const wchar_t* shown;
    } cases[] = {
        {L"5mm", Units::kMeter, 0.005, Units::kMillimeter, L"5mm"}, // the written unit wins
        {L"5", Units::kMillimeter, 0.005, Units::kMillimeter, L"5mm"},
        {L"30deg", Units::kNoUnits, std::numbers::pi / 6, Units::kDegree, L"30deg"},
        {L"-2.5e-3m", Units::kNoUnits, -0.0025, Units::kMeter, L"-0.0025m"},
        {L"3", Units::kNoUnits, 3, Units::kNoUnits, L"3"},
        {L"  2in ", Units::kNoUnits, 0.0508, Units::kInch, L"2in"},
        {L"0.1", Units::kNoUnits, 0.1, Units::kNoUnits, L"0.1"},
    };
    for (const auto& c : cases) {
        Value v(c.text, c.units);
        EXPECT_TRUE(v.IsNumber()) << AString(c.text).ToUtf8();
        EXPECT_NEAR(v.GetValue(), c.si, 1e-15) << AString(c.text).ToUtf8();
        EXPECT_EQ(v.GetUnits(), c.resultUnits) << AString(c.text).ToUtf8();
        // The text is rebuilt from the number, so the typed form is lost: "-2.5e-3m" comes back as
        // "-0.0025m" and the blanks around "2in" are gone.
        EXPECT_EQ(v.GetValueText(), AString(c.shown)) << AString(c.text).ToUtf8();
        // The prefix shows that the text is added to what the string already holds instead of
        // replacing it.
        AString appended = L"x=";
        v.AppendValueText(appended);
        EXPECT_EQ(appended, L"x=" + AString(c.shown)) << AString(c.text).ToUtf8();
        EXPECT_EQ(v.GetParameterType(), val::kReal) << AString(c.text).ToUtf8();
    }
    Value angle(std::numbers::pi / 2, Units::kDegree);
    EXPECT_EQ(angle.GetValueText(), L"90deg");
    Value assigned(Units::kMillimeter);
    // Assigning a double sets the SI number and keeps the unit, so 0.25 metres is shown as 250mm.
    assigned = 0.25;
    EXPECT_EQ(assigned.GetValueText(), L"250mm");
}

// Digits with a unit are read without building an expression; each text
// must read as the parser reads it: the same number, unit and kind, and
// texts that are no plain number ("4i", an unknown unit, 16 digits) stay
// with the parser.
TEST(ValueTest, DigitsWithAUnitReadAsTheParserReadsThem)
{
    // The texts sit on the borders between the two ways of reading: "5em" and "2e" begin like an
    // exponent, "2E3" is one. Numbers of 15 digits stay below 2^53, about 9.007e15, so a double
    // holds them exactly; with 16 digits that is no longer certain.
    const wchar_t* texts[] = {L"0",      L"7",         L"2mm",   L"12in",  L"5em",  L"3deg",
                              L"4i",     L"4j",        L"2in",   L"1mil",  L"2x",   L"2mmx",
                              L"2 mm",   L"007mm",     L"2_mm",  L"2mm2",  L"2e",   L"2E3",
                              L"123456789012345mm", L"1234567890123456mm", L"99999999999999999"};
    for (const wchar_t* text : texts) {
        for (int units : {Units::kNoUnits, Units::kMillimeter}) {
            const Value v(text, units);
            AString error;
            const auto expression = Expression::Parse(text, units, error);
            double number = 0;
            int written = Units::kNoUnits;
            // The parser is the reference. A text it rejects gives a null expression, which counts
            // as not plain, so the value must not claim to be a number either.
            const bool plain = expression && expression->IsPlainNumber(number, written);
            const std::string what = AString(text).ToUtf8() + " in " + std::to_string(units);
            EXPECT_EQ(v.IsNumber(), plain) << what;
            if (!plain)
                continue;
            const int u = written != Units::kNoUnits ? written : units;
            // Compared exactly, without a tolerance: both ways of reading must end in the very
            // same double.
            EXPECT_EQ(v.GetValue(), Units::ConvertToSI(number, u)) << what;
            EXPECT_EQ(v.GetUnits(), u) << what;
            EXPECT_EQ(v.GetValueText(), Value(Units::ConvertToSI(number, u), u).GetValueText()) << what;
        }
    }
}

TEST(ValueTest, ParameterTypes)
{
    // Dimensions, counts and expressions are real numbers; only quoted texts
    // and integers made as such are other types.
    EXPECT_EQ(Value(L"5", 90).GetParameterType(), val::kReal);
    EXPECT_EQ(Value(L"5mm", 36).GetParameterType(), val::kReal);
    EXPECT_EQ(Value(L"w+1", 36).GetParameterType(), val::kReal);
    EXPECT_EQ(Value::MakeInteger(3).GetParameterType(), val::kInteger);
    EXPECT_EQ(Value::MakeInteger(3).GetIntValue(), 3);
    // Being an integer is a finer distinction within numbers, so IsNumber holds as well.
    EXPECT_TRUE(Value::MakeInteger(3).IsNumber());

    Value text(L"\"vac\\\"uum\"", 90);
    EXPECT_EQ(text.GetParameterType(), val::kText);
    EXPECT_TRUE(text.IsString());
    // The stored text has neither the outer quotes nor the backslash; GetValueText puts both back,
    // so its result can be read in again.
    EXPECT_EQ(text.StringValue(), L"vac\"uum");
    EXPECT_EQ(text.GetValueText(), L"\"vac\\\"uum\"");
    // MakeString takes the raw text, here with a single backslash, which is doubled once the text
    // is shown in quotes.
    EXPECT_EQ(Value::MakeString(L"a\\b").GetValueText(), L"\"a\\\\b\"");
    double si = 0;
    AString error;
    EXPECT_FALSE(text.Evaluate(si, error));
    // GetValue has no way to report a failure and gives 0, so a caller that must tell a text from
    // a real zero needs Evaluate.
    EXPECT_EQ(text.GetValue(), 0.0);
}

TEST(ValueTest, AnEmptyTextIsNoNumber)
{
    for (const wchar_t* text : {L"", L"   ", L"\t\n"}) {
        SCOPED_TRACE(AString(text).ToUtf8());
        Value made(text, Units::kMillimeter);
        Value set(0.005, Units::kMillimeter);
        AString error;
        // The call reports failure but still takes over the empty text: the 0.005 is gone
        // afterwards, and set behaves like the value made from that text.
        EXPECT_FALSE(set.SetValueText(text, Units::kMillimeter, error));
        EXPECT_NE(error.find(L"Empty expression"), AString::npos) << error.ToUtf8();
        for (const Value& v : {made, set}) {
            double si = 42;
            EXPECT_FALSE(v.Evaluate(si, error));
            EXPECT_NE(error.find(L"Empty expression"), AString::npos) << error.ToUtf8();
            EXPECT_FALSE(v.IsNumber());
            EXPECT_EQ(v.GetValueText(), L"");
            EXPECT_EQ(v.GetUnits(), Units::kMillimeter);
            // Stored and read back it stays what it was.
            const Value back = Value::FromStorage(v.GetStorage());
            EXPECT_EQ(back, v);
            EXPECT_FALSE(back.Evaluate(si, error));
        }
    }
    // The empty value made as such is the number 0.
    double si = 42;
    AString error;
    EXPECT_TRUE(Value(Units::kMillimeter).Evaluate(si, error));
    // The 42 put in beforehand shows that Evaluate really wrote the zero.
    EXPECT_EQ(si, 0.0);
}

TEST(ValueTest, ExpressionsEvaluateInTheCurrentVariation)
{
    Variable w(L"w", Value(L"1", 90));
    VariableValues values;
    // The variable itself holds 1 and the context holds 5 for it. The 0.005 below, 5 times 0.001
    // in metres, proves that the context wins.
    values.SetValue(&w, Value(L"5", 90));
    VariableValuesContext context(values);

    Value v(L"(w)*0.001", Units::kMeter);
    EXPECT_FALSE(v.IsNumber());
    EXPECT_DOUBLE_EQ(v.GetValue(), 0.005);
    EXPECT_EQ(v.GetValueText(), L"(w)*0.001");
    EXPECT_EQ(v.GetUnits(), Units::kMeter);
    // an expression entered in a unit carries it explicitly; one without does
    // not; a unit of a number in it is not the expression's
    EXPECT_EQ(v.GetExplicitUnits(), Units::kMeter);
    EXPECT_EQ(Value(L"w+2mm", Units::kMeter).GetExplicitUnits(), Units::kMeter);
    // A unit behind the closing bracket belongs to the whole expression, so here it replaces the
    // metres passed in.
    EXPECT_EQ(Value(L"(w+2)mm", Units::kMeter).GetExplicitUnits(), Units::kMillimeter);
    EXPECT_EQ(Value(L"w", Units::kNoUnits).GetExplicitUnits(), Units::kNoUnits);
    EXPECT_EQ(v.GetReferencedVariables(), std::vector<AString>{L"w"});
    EXPECT_FALSE(v.IsConstant());
    // PI is a built-in constant and not a variable, so this expression depends on nothing.
    EXPECT_TRUE(Value(L"2*PI", 90).IsConstant());
    EXPECT_TRUE(Value(L"2*PI", 90).GetReferencedVariables().empty());

    // A pure-number result is read in the value's unit: w in mm is 5mm.
    EXPECT_DOUBLE_EQ(Value(L"w", Units::kMillimeter).GetValue(), 0.005);
    // With rescaling of mm to m the same text in m is 5m; without, (w)*0.001 in m keeps 5mm.
    EXPECT_DOUBLE_EQ(Value(L"w", Units::kMeter).GetValue(), 5.0);

    Value trailing(L"w+2mm", Units::kMillimeter);
    EXPECT_EQ(trailing.GetExplicitUnits(), Units::kMillimeter);
    // The mm belongs to the number 2 and stays in the text. In "(w+2)mm" below it belongs to the
    // whole expression and is cut off.
    EXPECT_EQ(trailing.GetValueTextWithoutUnits(), L"w+2mm");
    Value suffix(L"(w+2)mm", Units::kMeter);
    EXPECT_EQ(suffix.GetValueTextWithoutUnits(), L"(w+2)");
    EXPECT_DOUBLE_EQ(suffix.GetValue(), 0.007);
    // The pure number 5 of w is read in the value's millimetres before the 2mm is added: 0.005 +
    // 0.002 = 0.007.
    EXPECT_DOUBLE_EQ(trailing.GetValue(), 0.007);
    EXPECT_DOUBLE_EQ(Value(L"(w+2)*0.001", Units::kMeter).GetValue(), 0.007);
}

TEST(ValueTest, TextWithoutUnitTakesTheUnitItCarries)
{
    Variable inches(L"len", Value(L"2in", 90));
    Variable plain(L"count", Value(L"3", 90));
    Variable angle(L"a", Value(L"30deg", 90));
    VariableNameSpace space;
    // The variables have to be known before the texts are set, because the unit is inferred from
    // theirs.
    space.AddVariables({&inches, &plain, &angle});

    struct Case {
        const wchar_t* text;
        int units;
    } cases[] = {
        {L"3mm", Units::kMillimeter}, {L"len", Units::kInch},       {L"len*2", Units::kInch},
        {L"count", Units::kNoUnits},  {L"count+1", Units::kNoUnits}, {L"a/2", Units::kDegree},
        {L"(count)mm", Units::kMillimeter}, {L"len/1mm", Units::kNoUnits}, {L"asin(1)", Units::kRadian},
    };
    // The unit follows the calculation: len*2 keeps the inches of len, len/1mm is a length over a
    // length and has none, and asin yields radians. A unit written behind the brackets, as in
    // (count)mm, sets it outright.
    for (const auto& c : cases) {
        Value v;
        EXPECT_TRUE(v.SetValueText(c.text, Units::kNoUnits)) << AString(c.text).ToUtf8();
        EXPECT_EQ(v.GetUnits(), c.units) << AString(c.text).ToUtf8();
    }
    Value len(L"len*2", Units::kNoUnits);
    EXPECT_EQ(len.GetUnitType(), Units::kLength);
    // Twice 2in is 4in, and 4 * 0.0254 = 0.1016.
    EXPECT_DOUBLE_EQ(len.GetValue(), 0.1016);
    // A value made with a unit keeps it.
    EXPECT_EQ(Value(L"count", Units::kMillimeter).GetUnits(), Units::kMillimeter);
}

TEST(ValueTest, StorageRoundTripsExactly)
{
    Variable w(L"w", Value(L"2in", 90));
    // The space must exist before the list below is built, or the unit of "w" could not be
    // inferred as inches.
    VariableNameSpace space;
    space.AddVariable(&w);
    std::vector<Value> values = {
        Value(0.1, Units::kMillimeter),
        Value(1.0 / 3.0, Units::kDegree),
        Value(-1e-300, Units::kNoUnits),
        Value(L"w*2+1mm", Units::kMillimeter),
        Value(L"w", Units::kNoUnits), // unit inferred as inches, stored as such
        Value(L"sin(_t)*PI", Units::kNoUnits),
        Value(L"(1+", Units::kMeter), // a text that does not parse is kept
        Value(L"\"a \\\"quoted\\\" text\"", Units::kNoUnits),
        Value::MakeString(L""),
        Value::MakeInteger(-7),
        Value(Units::kDegree),
        Value(L"3+4j", Units::kNoUnits),
    };
    for (const Value& v : values) {
        ValueStorage s = v.GetStorage();
        // Going to storage and back twice must be stable: the restored value equals the original,
        // and its own storage matches the first one field by field.
        Value back = Value::FromStorage(s);
        EXPECT_TRUE(back == v) << v.GetValueText().ToUtf8();
        ValueStorage s2 = back.GetStorage();
        EXPECT_EQ(s2.isNumber, s.isNumber);
        EXPECT_EQ(s2.isInteger, s.isInteger);
        // The bytes are compared because == would let -0.0 pass for 0.0; the number has to survive
        // bit for bit.
        EXPECT_EQ(std::memcmp(&s2.siValue, &s.siValue, sizeof(double)), 0);
        EXPECT_EQ(s2.text, s.text);
        EXPECT_EQ(s2.units, s.units);
        EXPECT_EQ(back.GetParameterType(), v.GetParameterType());
        EXPECT_EQ(back.GetValueText(), v.GetValueText());
        // The text can also be had straight from the storage, and both ways have to agree.
        EXPECT_EQ(Value::GetValueTextOf(s), v.GetValueText());
    }
    // An integer storage beyond int comes back as a plain number.
    ValueStorage large;
    large.isInteger = true;
    large.siValue = 1e12;
    large.units = Units::kNoUnits;
    // 1e12 does not fit an int, and the two ways from storage to text must handle that alike.
    EXPECT_EQ(Value::GetValueTextOf(large), Value::FromStorage(large).GetValueText());
    // Restoring does not infer a unit again, even where it could now.
    ValueStorage stored;
    stored.isNumber = false;
    stored.text = L"w";
    stored.units = Units::kNoUnits;
    // The space with w as 2in is still alive, so a value newly made from this text would become
    // inches. The stored unit has to win, or reading a value would change it.
    EXPECT_EQ(Value::FromStorage(stored).GetUnits(), Units::kNoUnits);
}

TEST(ValueTest, EqualityCopyAndMove)
{
    Value a(L"w+1", Units::kMillimeter);
    Value b(a);
    EXPECT_TRUE(a == b);
    b.SetUnits(Units::kMeter);
    EXPECT_TRUE(a != b);
    // Equality looks at the result, not at how the value was made: "5mm" ignores the metres passed
    // with it and equals 0.005 in millimetres.
    EXPECT_TRUE(Value(0.005, 36) == Value(L"5mm", 37));
    // The same length in another unit is a different value, and so is an integer 5 against a real
    // 5 in the next check.
    EXPECT_TRUE(Value(0.005, 36) != Value(0.005, 37));
    EXPECT_TRUE(Value::MakeInteger(5) != Value(5.0, 90));

    Value moved(std::move(a));
    EXPECT_EQ(moved.GetValueText(), L"w+1");
    EXPECT_EQ(a.GetValueText(), L"0"); // still usable after the move
    a = moved;
    EXPECT_TRUE(a == moved);
}

// Copies share a value's state until one changes: the other keeps its
// text, its parsed expression and its parse error, whatever the change.
TEST(ValueTest, ACopyKeepsItsTextsWhenTheOtherChanges)
{
    Value expression(L"w+1", Units::kMillimeter);
    Value bad(L"1+", Units::kMillimeter);
    Value text = Value::MakeString(L"copper");
    Value a = expression, b = bad, c = text, d = expression;
    // Each copy is changed in a different way, by text, string, number and unit, so each of these
    // changes has to detach from the shared state first.
    a.SetValueText(L"3mm", Units::kMillimeter);
    b.SetStringValue(L"x");
    c = 2.0;
    d.SetUnits(Units::kMeter);
    EXPECT_EQ(expression.GetValueText(), L"w+1");
    EXPECT_EQ(expression.GetReferencedVariables(), std::vector<AString>{L"w"});
    EXPECT_EQ(a.GetValueText(), L"3mm");
    EXPECT_TRUE(a.GetReferencedVariables().empty());
    // A plain number keeps no expression, so callers must expect null here.
    EXPECT_EQ(a.GetExpression(), nullptr);
    double si = 0;
    AString error;
    // The parse error belongs to the value too: b has become a valid string, yet bad still fails
    // with its own message.
    EXPECT_FALSE(bad.Evaluate(si, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(bad.GetValueText(), L"1+");
    EXPECT_EQ(b.StringValue(), L"x");
    EXPECT_EQ(text.StringValue(), L"copper");
    // Assigning a number ends the string, so nothing of "copper" remains in c.
    EXPECT_EQ(c.StringValue(), L"");
    EXPECT_EQ(expression.GetUnits(), Units::kMillimeter);
    EXPECT_EQ(d.GetUnits(), Units::kMeter);
    EXPECT_EQ(d.GetValueText(), L"w+1");
}

TEST(ValueTest, SetUnitsKeepsTheSINumber)
{
    Value v(0.0254, Units::kMillimeter);
    v.SetUnits(Units::kInch);
    // For a plain number only the display changes: 0.0254 metres is 25.4mm or 1in.
    EXPECT_EQ(v.GetValueText(), L"1in");
    EXPECT_EQ(v.GetValue(), 0.0254);
    Value e(L"2*3", Units::kMillimeter);
    EXPECT_DOUBLE_EQ(e.GetValue(), 0.006);
    e.SetUnits(Units::kMeter);
    // An expression without a unit of its own is read in the new one: 2*3 was 6mm and is now 6
    // metres, a thousand times as much.
    EXPECT_DOUBLE_EQ(e.GetValue(), 6.0);
}

TEST(ValueTest, IntValueRoundsAndClamps)
{
    // Halves are rounded away from zero on both sides, 2.5 to 3 and -2.5 to -3.
    EXPECT_EQ(Value(2.5, 90).GetIntValue(), 3);
    EXPECT_EQ(Value(-2.5, 90).GetIntValue(), -3);
    // Out-of-range numbers are clamped to the nearest limit; converting such a double directly to
    // int is undefined in C++.
    EXPECT_EQ(Value(1e20, 90).GetIntValue(), INT_MAX);
    EXPECT_EQ(Value(-1e20, 90).GetIntValue(), INT_MIN);
    // A failed evaluation gives 0, which cannot be told from a real zero here.
    EXPECT_EQ(Value(L"1/0", 90).GetIntValue(), 0);
}

TEST(ValueTest, NumberFormat)
{
    AString previous = Value::GetNumberFormat();
    // Fifteen significant digits hide the rounding of binary fractions; with 17 digits, 0.1 would
    // show as 0.10000000000000001.
    EXPECT_EQ(previous, L"%.15g");
    EXPECT_EQ(Value(1.0 / 3.0, 90).GetValueText(), L"0.333333333333333");
    ASSERT_TRUE(Value::SetNumberFormat(L"%.3g"));
    EXPECT_EQ(Value(1.0 / 3.0, 90).GetValueText(), L"0.333");
    // Formats that would read other arguments or print something else are refused.
    for (const wchar_t* bad : {L"%s", L"%d", L"%.15g%s", L"x%g", L"%n", L"", L"%", L"%.999999g"})
        EXPECT_FALSE(Value::SetNumberFormat(bad)) << AString(bad).ToUtf8();
    // A refused format must leave the one in use untouched.
    EXPECT_EQ(Value::GetNumberFormat(), L"%.3g");
    // The format is shared state, so leaving it at three digits would change the texts that later
    // tests compare.
    ASSERT_TRUE(Value::SetNumberFormat(previous));
    EXPECT_EQ(Value(0.005, 36).GetValueText(), L"5mm");
}

} // namespace
