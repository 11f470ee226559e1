/*
 * Checks how a value's expression is written out again as text in another style. The generator
 * goes through the parsed expression and asks a strategy for the text of its numbers, variables
 * and functions, and brackets are added where the new text would otherwise read differently. The
 * strategies here override single steps of the simple one and leave the rest to it. The later
 * tests evaluate the written text again, since it must give the original number, and check that a
 * failure hands back the original text.
 */
#include <gtest/gtest.h>

#include "halvane/Units.h"
#include "halvane/ValueTextGenerator.h"
#include "halvane/Variables.h"

namespace {

// A strategy in the manner of a kernel-equation writer: parameters renamed,
// some functions renamed or given an extra argument, complex numbers counted,
// numbers in SI.
class KernelStyle : public SimpleValueTextGeneratorStrategy {
public:
    // The first flag would replace variables by their values and stays off, as this style only
    // renames them. With the second one on, 5mm comes out as 0.005.
    KernelStyle() : SimpleValueTextGeneratorStrategy(false, true) {}
    bool ComplexValueToString(AString& out, const ExprImaginary& number) override
    {
        // Only counts and then leaves the writing to the base class, so the text itself is
        // unaffected.
        ++complexCount;
        return SimpleValueTextGeneratorStrategy::ComplexValueToString(out, number);
    }
    bool LabelValueToString(AString& out, const ExprLabel& label) override
    {
        out = label.GetText();
        // The comparison ignores case, so "_T" is renamed as well; other names keep their
        // spelling.
        if (label.GetText().EqualsNoCase(L"_t"))
            out = L"t";
        return true;
    }
    bool FunctionValueToString(AString& out, const AString& function, const std::vector<AString>& arguments,
                               bool reversed) override
    {
        if (function.EqualsNoCase(L"asin"))
            return SimpleValueTextGeneratorStrategy::FunctionValueToString(out, L"arcsin", arguments, reversed);
        if (function.EqualsNoCase(L"log10")) {
            std::vector<AString> args;
            // Reversed arguments arrive last one first, so the base 10 must go to the front to end
            // up last in the text: {10, x} is written as log(x, 10). Appending it would give
            // log(10, x), a different number.
            if (reversed) {
                args.push_back(L"10");
                args.insert(args.end(), arguments.begin(), arguments.end());
            } else {
                args = arguments;
                args.push_back(L"10");
            }
            return SimpleValueTextGeneratorStrategy::FunctionValueToString(out, L"log", args, reversed);
        }
        return SimpleValueTextGeneratorStrategy::FunctionValueToString(out, function, arguments, reversed);
    }
    // In the target language -x^2 would mean (-x)^2, which for x = 3 is 9 instead of -9. Returning
    // true makes the writer put brackets: -(x^2).
    bool UnaryMinusHasHigherPrecedenceThanExponentiation() const override { return true; }
    bool GetDefaultFullUnitTypeForFormatting(int& units) const override
    {
        units = Units::kNoUnits;
        return true;
    }
    int complexCount = 0;
};

// A strategy in the manner of a legacy translation to millimetres: length
// numbers and length variables are written in mm.
class LegacyStyle : public SimpleValueTextGeneratorStrategy {
public:
    explicit LegacyStyle(int units) : SimpleValueTextGeneratorStrategy(false, true), m_units(units) {}
    bool DoubleValueToString(AString& out, const ExprNumber& number) override
    {
        // Only lengths are converted; a pure number such as 5 keeps its text. Seventeen digits are
        // enough to read back the same double.
        if (number.GetUnitType() == Units::kLength)
            out = AString::Format(L"%.17g", Units::ConvertFromSI(number.GetSIValue(), m_units));
        else
            out = number.GetText();
        return true;
    }
    bool LabelValueToString(AString& out, const ExprLabel& label) override
    {
        out = label.GetText();
        // A length variable holds metres, so in millimetres it needs the factor 1000. The brackets
        // keep the product together when it stands inside a larger expression, as in n*(w*1000).
        if (label.IsLength())
            out = AString::Format(L"(%s*%.17g)", label.GetText().c_str(), Units::ConvertFromSI(1.0, m_units));
        return true;
    }

private:
    int m_units;
};

// The strategy is taken by reference, so what it gathered during the run, such as complexCount,
// can be read afterwards.
AString Generate(const Value& value, IValueTextGeneratorStrategy& strategy, bool reversed = false)
{
    ValueTextGenerator generator(value, strategy, reversed);
    return generator.GetNewValueText();
}

TEST(ValueTextGeneratorTest, KernelStyleTexts)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"sin(_t)*PI", L"sin(t)*PI"},
        {L"ASIN(x)", L"arcsin(x)"},
        {L"Log10(x)", L"log(x, 10)"},
        {L"max(a, b)", L"max(a, b)"},
        {L"-x^2", L"-(x^2)"},
        {L"2*-3", L"2*(-3)"},
        {L"2^-t", L"2^(-t)"},
        {L"5mm*cos(_T)", L"0.005*cos(t)"},
        {L"(x+2)mm", L"(x+2)*0.001"},
        {L"a/(x+2)mm", L"a/((x+2)*0.001)"}, // a product now: parentheses where one needs them
        {L"2^(x)mm", L"2^((x)*0.001)"},
        {L"-(x)mm", L"-((x)*0.001)"},
        {L"a - (b - c) / (d*e)", L"a-(b-c)/(d*e)"},
        {L"1 <= 2 && !x", L"1<=2&&!x"},
        {L"\"text\"", L"\"text\""},
    };
    for (const auto& c : cases) {
        KernelStyle strategy;
        EXPECT_EQ(Generate(Value(c.text, 90), strategy), AString(c.expected)) << AString(c.text).ToUtf8();
        // The reversed run must give the same text: the order in which arguments are handed over
        // must not show in the result.
        KernelStyle reversedStrategy;
        EXPECT_EQ(Generate(Value(c.text, 90), reversedStrategy, true), AString(c.expected)) << AString(c.text).ToUtf8();
    }
    KernelStyle strategy;
    Generate(Value(L"(1+2j)*x + 3i", 90), strategy);
    // 2j and 3i are the two imaginary numbers; the 1 is an ordinary number and is not counted.
    EXPECT_EQ(strategy.complexCount, 2);
    // A plain number in SI.
    EXPECT_EQ(Generate(Value(0.005, Units::kMillimeter), strategy), L"0.005");
}

TEST(ValueTextGeneratorTest, LegacyStyleTexts)
{
    Variable w(L"w", Value(L"5mm", 90));
    Variable n(L"n", Value(L"5", 90));
    VariableValues values;
    values.CopyVarValuesFrom({&w, &n});
    VariableValuesContext context(values);

    LegacyStyle strategy(Units::kMillimeter);
    EXPECT_EQ(Generate(Value(L"w", 90), strategy), L"(w*1000)");
    EXPECT_EQ(Generate(Value(L"n*w", 90), strategy), L"n*(w*1000)");
    EXPECT_EQ(Generate(Value(L"5", 90), strategy), L"5");
    EXPECT_EQ(Generate(Value(0.005, Units::kMillimeter), strategy), L"5");
    // The bare 2 stands in a value in millimetres and so counts as a length of 0.002 metres, which
    // is written as 2 again.
    EXPECT_EQ(Generate(Value(L"w+2", Units::kMillimeter), strategy), L"(w*1000)+2");
    // 0.0254 * 1000 is not exactly 25.4 in binary, and 17 digits make the difference visible.
    EXPECT_EQ(Generate(Value(L"1in", 90), strategy), L"25.399999999999999");

    // The converted text "((w*1000))*0.001", unitless, gives back 5mm.
    AString converted = AString::Format(L"(%s)*%.17g", Generate(Value(L"w", 90), strategy).c_str(),
                                        Units::ConvertToSI(1.0, Units::kMillimeter));
    EXPECT_EQ(converted, L"((w*1000))*0.001");
    // With w at 0.005 metres, w*1000 is 5 and the factor 0.001 brings it back to 0.005, so the
    // converted text needs no unit.
    EXPECT_DOUBLE_EQ(Value(converted, 90).GetValue(), 0.005);
}

TEST(ValueTextGeneratorTest, NumbersKnowTheirUnits)
{
    class Recorder : public SimpleValueTextGeneratorStrategy {
    public:
        Recorder() : SimpleValueTextGeneratorStrategy(false, false) {}
        bool DoubleValueToString(AString& out, const ExprNumber& number) override
        {
            // Notes what the strategy is told about each number and then writes it the usual way,
            // which keeps the unit in "2in".
            units.push_back(number.GetUnits());
            kinds.push_back(number.GetUnitType());
            si.push_back(number.GetSIValue());
            return SimpleValueTextGeneratorStrategy::DoubleValueToString(out, number);
        }
        std::vector<int> units, kinds;
        std::vector<double> si;
    } recorder;
    EXPECT_EQ(Generate(Value(L"2in + 3", Units::kMillimeter), recorder), L"2in+3");
    // The 3 has no unit of its own and reports the millimetres of the value, hence 0.003 in SI
    // below.
    EXPECT_EQ(recorder.units, (std::vector<int>{Units::kInch, Units::kMillimeter}));
    EXPECT_EQ(recorder.kinds, (std::vector<int>{Units::kLength, Units::kLength}));
    EXPECT_DOUBLE_EQ(recorder.si[0], 0.0508);
    EXPECT_DOUBLE_EQ(recorder.si[1], 0.003);
}

TEST(ValueTextGeneratorTest, WrittenTextsEvaluateAsTheOriginal)
{
    Variable x(L"x", Value(L"1.5", 90));
    Variable y(L"y", Value(L"2mm", 90));
    VariableValues values;
    values.CopyVarValuesFrom({&x, &y});
    VariableValuesContext context(values);
    const wchar_t* texts[] = {
        L"-x^2",          L"(-x)^2",     L"2^-x*3",      L"x-(y/1mm-x)", L"x/(x*2)",
        L"2^3^2",         L"(2^3)^2",    L"-(x+1)*-2",   L"if(x>1, y, 2mm)", L"min(x, 2, -x)",
        L"y*3 + 2mm",     L"(x+1)mm",    L"sin(30deg)^2", L"!(x<1) || 0", L"--x",
    };
    for (const wchar_t* text : texts) {
        Value original(text, Units::kMillimeter);
        SimpleValueTextGeneratorStrategy simple(false, false);
        AString written;
        ValueTextGenerator generator(original, simple);
        ASSERT_TRUE(generator.GetNewValueText(written)) << AString(text).ToUtf8();
        // This guards the brackets. With x at 1.5 and y at 2mm, x-(y/1mm-x) is 1.5-(2-1.5) = 1;
        // without them it would be 1.5-2-1.5 = -2.
        EXPECT_DOUBLE_EQ(Value(written, Units::kMillimeter).GetValue(), original.GetValue())
            << AString(text).ToUtf8() << " -> " << written.ToUtf8();
        // Variables replaced by their values give the same number too.
        SimpleValueTextGeneratorStrategy substituting(true, false);
        AString constant = ValueTextGenerator(original, substituting).GetNewValueText();
        // No x left means that the variable was replaced. A text calling a function with an x in
        // its name, such as max, would fail here too.
        EXPECT_EQ(constant.find(L'x'), AString::npos) << constant.ToUtf8();
        // The variables' values pass through decimal text here, so a tiny difference is allowed.
        EXPECT_NEAR(Value(constant, Units::kMillimeter).GetValue(), original.GetValue(), 1e-15)
            << AString(text).ToUtf8() << " -> " << constant.ToUtf8();
    }
}

TEST(ValueTextGeneratorTest, FailuresAreReported)
{
    SimpleValueTextGeneratorStrategy simple(false, false);
    AString written;
    // A text that does not parse cannot be rewritten: the call gives false and hands back the
    // original text, so the output is never left stale.
    EXPECT_FALSE(ValueTextGenerator(Value(L"(1+", 90), simple).GetNewValueText(written));
    EXPECT_EQ(written, L"(1+");
    SimpleValueTextGeneratorStrategy substituting(true, false);
    // Here the text does parse, but there is no value to put in for the variable; with
    // substitution on, that is a failure as well.
    EXPECT_FALSE(ValueTextGenerator(Value(L"unknown*2", 90), substituting).GetNewValueText(written));
    EXPECT_EQ(written, L"unknown*2");
    EXPECT_EQ(ValueTextGenerator(Value::MakeInteger(4), simple).GetNewValueText(), L"4");
}

} // namespace
