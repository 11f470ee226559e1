#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct EvalCase {
    const wchar_t* text;
    int units;
    double expected; // SI
};

void ExpectValues(const std::vector<EvalCase>& cases)
{
    for (const auto& c : cases) {
        Value v(c.text, c.units);
        double si = 0;
        AString error;
        ASSERT_TRUE(v.Evaluate(si, error)) << AString(c.text).ToUtf8() << ": " << error.ToUtf8();
        EXPECT_NEAR(si, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << AString(c.text).ToUtf8();
    }
}

TEST(ExpressionTest, OperatorsPrecedenceAndNumbers)
{
    ExpectValues({
        {L"1+2*3", 90, 7},         {L"(1+2)*3", 90, 9},     {L"10/4", 90, 2.5},      {L"7-2-1", 90, 4},
        {L"2^3^2", 90, 512},       {L"-2^2", 90, -4},        {L"2^-1", 90, 0.5},      {L"(-2)^2", 90, 4},
        {L"--3", 90, 3},           {L"+4", 90, 4},           {L"1e3*2", 90, 2000},    {L".5+1.", 90, 1.5},
        {L"PI", 90, kPi},          {L"2*pi", 90, 2 * kPi},   {L" 1 + 2 ", 90, 3},     {L"1<2 && 2<=2", 90, 1},
        {L"1>2 || 3!=3", 90, 0},   {L"!0", 90, 1},           {L"2==2", 90, 1},        {L"(-8)^(1/3)", 90, 1}, // real part of the principal root is 1
    });
}

TEST(ExpressionTest, NumbersWithUnits)
{
    ExpectValues({
        {L"5mm", 90, 0.005},          {L"30deg", 90, kPi / 6},     {L"2.5e-3m", 90, 0.0025},
        {L"5 mm", 90, 0.005},         {L"1in+1mm", 90, 0.0264},    {L"(2+3)mm", 90, 0.005},
        {L"sin(30deg)", 90, 0.5},     {L"2mm*3", 90, 0.006},       {L"10mm/2mm", 90, 5},
        {L"1mil", 90, 2.54e-5},       {L"2*(1mm+1)", 36, 0.004}, // the pure 1 next to 1mm is read in mm
        {L"3+4", 36, 0.007},          {L"asin(0.5)", 817, kPi / 6}, // an angle result is not reread in degrees
    });
}

TEST(ExpressionTest, Functions)
{
    ExpectValues({
        {L"sqrt(16)", 90, 4},         {L"abs(-3)", 90, 3},           {L"min(3,1,2)", 90, 1},
        {L"max(1mm, 2mm)", 90, 0.002}, {L"MAX(1, 5)", 90, 5},        {L"mod(-7,3)", 90, 2},
        {L"rem(-7,3)", 90, -1},       {L"if(1>2, 10, 20)", 90, 20},  {L"if(0, 1/0, 5)", 90, 5},
        {L"pow(2,10)", 90, 1024},     {L"exp(0)", 90, 1},            {L"ln(1)", 90, 0},
        {L"log10(1000)", 90, 3},      {L"log(8, 2)", 90, 3},         {L"log(exp(2))", 90, 2},
        {L"log20(400)", 90, 2},       {L"int(-2.7)", 90, -2},        {L"nint(2.5)", 90, 3},
        {L"sgn(-5)", 90, -1},         {L"even(4)", 90, 1},           {L"odd(4)", 90, 0},
        {L"dB(10)", 90, 20},          {L"dB10(10)", 90, 10},         {L"dB20(0.1)", 90, -20},
        {L"dBm(1)", 90, 30},          {L"mag(3+4j)", 90, 5},         {L"re(cmplx(3,4))", 90, 3},
        {L"im(3+4j)", 90, 4},         {L"ang_deg(1j)", 90, kPi / 2}, {L"ang(-1)", 90, kPi},
        {L"atan2(1,1)", 90, kPi / 4}, {L"acos(0)", 90, kPi / 2},     {L"atan(1)", 90, kPi / 4},
        {L"cosh(0)+sinh(0)+tanh(0)", 90, 1}, {L"asinh(0)+acosh(1)+atanh(0)", 90, 0},
        {L"tan(45deg)", 90, 1},       {L"j0(0)", 90, 1},             {L"j1(0)", 90, 0},
        {L"jn(2, 0)", 90, 0},         {L"y2z(0.5)", 90, 2},          {L"s2z(0)", 90, 50},
        {L"floor(2.5)+ceil(2.5)", 90, 5},
    });
}

TEST(ExpressionTest, ComplexNumbers)
{
    struct Case {
        const wchar_t* text;
        double re, im;
    } cases[] = {
        {L"3+4j", 3, 4},         {L"2i*2i", -4, 0},       {L"cmplx(1, 2)", 1, 2},   {L"conjg(1+2j)", 1, -2},
        {L"sqrt(-4)", 0, 2},     {L"polar(2, 90deg)", 0, 2}, {L"(1+1j)/(1-1j)", 0, 1}, {L"rect(3, -1)", 3, -1},
    };
    for (const auto& c : cases) {
        double re = 0, im = 0;
        AString error;
        ASSERT_TRUE(Value(c.text, 90).EvaluateComplex(re, im, error)) << AString(c.text).ToUtf8() << error.ToUtf8();
        EXPECT_NEAR(re, c.re, 1e-12) << AString(c.text).ToUtf8();
        EXPECT_NEAR(im, c.im, 1e-12) << AString(c.text).ToUtf8();
    }
    // GetValue gives the real part.
    EXPECT_EQ(Value(L"3+4j", 90).GetValue(), 3.0);
}

TEST(ExpressionTest, ErrorsAreReportedNotThrown)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* message; // a part of the error text
    } cases[] = {
        {L"foo(1)", L"Unknown function 'foo'"},
        {L"x+1", L"Unknown variable 'x'"},
        {L"1/0", L"Division by zero"},
        {L"1/(2-2)", L"Division by zero"},
        {L"0^-1", L"Division by zero"},
        {L"mod(1, 0)", L"Division by zero"},
        {L"(1+2", L"Unbalanced parentheses"},
        {L"1+2)", L"Unbalanced parentheses"},
        {L"sin(1", L"Unbalanced parentheses"},
        {L"1+*2", L"Syntax error at position 3"},
        {L"1+", L"unexpected end"},
        {L"3 4", L"Syntax error"},
        {L"2 w", L"Syntax error"},
        {L"\"abc", L"unterminated text"},
        {L"sin(1, 2)", L"takes 1 argument"},
        {L"log(1, 2, 3)", L"takes 1 to 2 arguments"},
        {L"if(1, 2)", L"takes 3 arguments"},
        {L"min()", L"at least 1"},
        {L"deriv(1)", L"needs a data set"},
        {L"PWLX(1, 2)", L"needs a data set"},
        {L"rms(1)", L"needs a data set"},
        {L"\"a\"+1", L"text"},
        {L"ln(0)", L"not a finite number"},
        {L"exp(1000)", L"not a finite number"},
        {L"10^400", L"not a finite number"},
        {L"y0(-1)", L"positive"},
        {L"1e999", L"bad number"},
    };
    for (const auto& c : cases) {
        Value v(c.text, 90);
        double si = 42;
        AString error;
        EXPECT_FALSE(v.Evaluate(si, error)) << AString(c.text).ToUtf8();
        EXPECT_NE(error.find(c.message), AString::npos) << AString(c.text).ToUtf8() << " -> " << error.ToUtf8();
        EXPECT_EQ(v.GetValue(), 0.0) << AString(c.text).ToUtf8();
        EXPECT_EQ(v.GetValueText(), AString(c.text)) << "the text is kept";
    }
}

TEST(ExpressionTest, DeepNestingIsRefusedWithoutCrashing)
{
    AString deep(100000, L'(');
    deep += L"1";
    AString error;
    EXPECT_EQ(Expression::Parse(deep, 90, error), nullptr);
    EXPECT_NE(error.find(L"nested too deeply"), AString::npos);

    AString minus(100000, L'-');
    minus += L"1";
    EXPECT_EQ(Expression::Parse(minus, 90, error), nullptr);

    AString powers = L"2";
    for (int i = 0; i < 50000; ++i)
        powers += L"^2";
    EXPECT_EQ(Expression::Parse(powers, 90, error), nullptr);

    AString fine(150, L'(');
    fine += L"1" + AString(150, L')');
    EXPECT_EQ(Value(fine, 90).GetValue(), 1.0);
}

TEST(ExpressionTest, TrailingUnitAndTextWithoutIt)
{
    struct Case {
        const wchar_t* text;
        int explicitUnits;
        const wchar_t* withoutUnits;
    } cases[] = {
        {L"w+2mm", Units::kMillimeter, L"w+2"}, {L"(w)*2 in ", Units::kInch, L"(w)*2"},
        {L"(w+1)mm", Units::kMillimeter, L"(w+1)"}, {L"sin(30deg)", Units::kNoUnits, L"sin(30deg)"},
        {L"2mm*w", Units::kNoUnits, L"2mm*w"},  {L"w", Units::kNoUnits, L"w"},
    };
    for (const auto& c : cases) {
        AString error;
        auto e = Expression::Parse(c.text, 90, error);
        ASSERT_NE(e, nullptr) << error.ToUtf8();
        EXPECT_EQ(e->GetExplicitUnits(), c.explicitUnits) << AString(c.text).ToUtf8();
        EXPECT_EQ(e->GetTextWithoutUnits(), AString(c.withoutUnits)) << AString(c.text).ToUtf8();
    }
}

TEST(ExpressionTest, TreeKeepsWhatWasWritten)
{
    AString error;
    auto e = Expression::Parse(L"-(w+2.50mm)*sin(_t)^2", 36, error);
    ASSERT_NE(e, nullptr);
    // (-(w+2.50mm)) * (sin(_t)^2)
    ASSERT_EQ(e->GetRoot().GetKind(), ExprNode::kBinary);
    const auto& product = static_cast<const ExprBinary&>(e->GetRoot());
    ASSERT_EQ(product.GetOperator(), ExprBinary::kMultiply);
    ASSERT_EQ(product.GetLeft().GetKind(), ExprNode::kUnary);
    const auto& negated = static_cast<const ExprUnary&>(product.GetLeft());
    EXPECT_EQ(negated.GetOperator(), L'-');
    ASSERT_EQ(negated.GetOperand().GetKind(), ExprNode::kParentheses);
    const auto& sum = static_cast<const ExprBinary&>(static_cast<const ExprParentheses&>(negated.GetOperand()).GetInner());
    const auto& number = static_cast<const ExprNumber&>(sum.GetRight());
    EXPECT_EQ(number.GetText(), L"2.50mm");
    EXPECT_EQ(number.GetNumber(), 2.5);
    EXPECT_EQ(number.GetExplicitUnits(), Units::kMillimeter);
    EXPECT_DOUBLE_EQ(number.GetSIValue(), 0.0025);
    const auto& power = static_cast<const ExprBinary&>(product.GetRight());
    EXPECT_EQ(power.GetOperator(), ExprBinary::kPower);
    EXPECT_EQ(static_cast<const ExprFunction&>(power.GetLeft()).GetName(), L"sin");
    std::vector<AString> labels = e->GetLabels();
    EXPECT_EQ(labels, (std::vector<AString>{L"w", L"_t"}));
}

TEST(ExpressionTest, PureNumbersNextToUnitsAndVariables)
{
    Variable w(L"w", Value(L"5mm", 90));
    Variable c(L"c", Value(L"5cm", 90));
    Variable n(L"n", Value(L"4", 90));
    VariableValues values;
    values.SetValue(&w, w.GetValue());
    values.SetValue(&c, c.GetValue());
    values.SetValue(&n, n.GetValue());
    VariableValuesContext context(values);
    ExpectValues({
        {L"w+2", 36, 0.007},  // 2 is read in the value's unit, mm
        {L"c+2", 36, 0.052},  // also next to a variable in cm
        {L"w*2", 36, 0.01},   // a factor stays a pure number
        {L"w/1mm", 36, 0.005}, // a ratio of lengths is a pure number, then read in mm
        {L"w", 90, 0.005},
        {L"n", 36, 0.004},    // a pure variable in a value in mm
        {L"n*w", 90, 0.02},
        {L"w*c", 90, 0.00025}, // an area, in SI
        {L"w+2", 90, 0.007},  // no unit of its own: the 2 takes w's unit
    });
}

} // namespace
