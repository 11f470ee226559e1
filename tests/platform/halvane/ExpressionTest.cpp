#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <ctime>

#include "halvane/Block.h"
#include "halvane/DataExchange.h"
#include "halvane/Expression.h"
#include "halvane/TokenStream.h"
#include "halvane/ValueTextGenerator.h"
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

// A text evaluated as the expression of a value in mm (a pure number read
// in mm): refused with an error containing `message`, or (message empty)
// evaluated, to `si` unless that is kAnySI. The value itself takes only
// lengths (see ValueUnitKindTest); these are the kinds of its expression.
constexpr double kAnySI = -1e300;
struct KindCase {
    const wchar_t* text;
    const wchar_t* message;
    double si = kAnySI;
};

void ExpectKinds(const std::vector<KindCase>& cases, const std::vector<Variable*>& variables)
{
    VariableValues values;
    values.CopyVarValuesFrom(variables);
    VariableValuesContext context(values);
    for (const auto& c : cases) {
        SCOPED_TRACE(AString(c.text).ToUtf8());
        double si = 0;
        AString error;
        const Value value(c.text, Units::kMillimeter);
        ExprQuantity quantity;
        const std::shared_ptr<const Expression> expression = value.GetExpression();
        const bool ok = expression ? expression->Evaluate(quantity, error) : value.EvaluateQuantity(quantity, error);
        si = quantity.value.real() * (quantity.IsPureNumber() ? 0.001 : 1.0);
        if (*c.message != 0) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.message), AString::npos) << error.ToUtf8();
            continue;
        }
        ASSERT_TRUE(ok) << error.ToUtf8();
        if (c.si != kAnySI) {
            EXPECT_NEAR(si, c.si, 1e-12 * std::max(1.0, std::fabs(c.si)));
        }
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

// Evaluation of a text, its text written anew and read back, and the value
// stored in a block, written as text, read back and evaluated.
void ExpectSafeAndExact(const AString& text, double expected, const std::string& what)
{
    SCOPED_TRACE(what);
    Value value(text, 90);
    double si = 0;
    AString error;
    ASSERT_TRUE(value.Evaluate(si, error)) << error.ToUtf8();
    EXPECT_DOUBLE_EQ(si, expected);

    SimpleValueTextGeneratorStrategy simple(false, false);
    AString written;
    ASSERT_TRUE(ValueTextGenerator(value, simple).GetNewValueText(written));
    ASSERT_TRUE(Value(written, 90).Evaluate(si, error)) << error.ToUtf8();
    EXPECT_DOUBLE_EQ(si, expected);

    io::CBlock design(L"Design");
    io::DoDataExchange(design, false, L"Size", value);
    io::CBlock back;
    ASSERT_TRUE(io::BlockFromText(io::BlockToText(design), back, error)) << error.ToUtf8();
    Value reread;
    ASSERT_EQ(io::DoDataExchange(back, true, L"Size", reread), io::kNoError);
    ASSERT_TRUE(reread.Evaluate(si, error)) << error.ToUtf8();
    EXPECT_DOUBLE_EQ(si, expected);
}

AString Chain(const wchar_t* term, const wchar_t* op, int terms)
{
    AString text;
    text.reserve(static_cast<size_t>(terms) * (wcslen(term) + wcslen(op)));
    text += term;
    for (int i = 1; i < terms; ++i) {
        text += op;
        text += term;
    }
    return text;
}

AString Nested(const wchar_t* open, const wchar_t* inner, const wchar_t* close, int depth)
{
    AString text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Timings mean nothing under the sanitizers, and there the very long texts
// cost minutes (the sanitizer's allocator fills and copies every large
// block): the sanitizer build checks memory on texts a tenth as long, still
// far beyond what recursion survives; the plain build runs the full lengths.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr bool kTimed = !kSanitized;
constexpr int kLengthScale = kSanitized ? 10 : 1;

// Processor time of this thread: other work on the machine does not count.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST(ExpressionTest, ChainsOfAnyLengthParseEvaluateAndFree)
{
    // A million terms parse in under a second. The first parse of the
    // process also pays for fresh memory pages, which costs the system far
    // more than the parser on some machines: the parser is timed after it.
    constexpr int kMillion = 1000000 / kLengthScale;
    const AString sum = Chain(L"1", L"+", kMillion);
    AString error;
    ASSERT_NE(Expression::Parse(sum, 90, error), nullptr) << error.ToUtf8();
    const double started = ThreadSeconds();
    auto expression = Expression::Parse(sum, 90, error);
    const double took = ThreadSeconds() - started;
    ASSERT_NE(expression, nullptr) << error.ToUtf8();
    if (kTimed) {
        EXPECT_LT(took, 1.0);
    }
    expression.reset();
    ExpectSafeAndExact(sum, kMillion, "1+1...");

    // Every left-associative operator, far beyond what recursion survives.
    constexpr int kTerms = 100000 / kLengthScale;
    struct Case {
        const wchar_t* op;
        double expected;
    } cases[] = {
        {L"-", 2.0 - kTerms}, {L"*", 1},  {L"/", 1}, {L"&&", 1}, {L"||", 1}, {L"==", 1}, {L"!=", 0},
        {L"<", 0},            {L"<=", 1}, {L">", 0}, {L">=", 1}, {L"^", 1},
    };
    for (const Case& c : cases)
        ExpectSafeAndExact(Chain(L"1", c.op, kTerms), c.expected, "1" + AString(c.op).ToUtf8() + "1...");
    // Variables all along a chain.
    Variable w(L"w", Value(L"2", 90));
    VariableValues values;
    values.CopyVarValuesFrom({&w});
    VariableValuesContext context(values);
    ExpectSafeAndExact(Chain(L"w", L"+", kTerms), 2.0 * kTerms, "w+w...");
    EXPECT_EQ(Value(Chain(L"w", L"*", kTerms), 90).GetReferencedVariables(), std::vector<AString>{L"w"});
}

TEST(ExpressionTest, NestingOfAnyDepthParsesEvaluatesAndFrees)
{
    constexpr int kDepth = 100000 / kLengthScale;
    ExpectSafeAndExact(Nested(L"(", L"1", L")", kDepth), 1, "parentheses");
    ExpectSafeAndExact(Nested(L"-", L"1", L"", kDepth), 1, "unary minus");
    ExpectSafeAndExact(Nested(L"- ", L"1", L"", kDepth + 1), -1, "unary minus, odd");
    ExpectSafeAndExact(Nested(L"!", L"0", L"", kDepth), 0, "not");
    ExpectSafeAndExact(Nested(L"(1+", L"1", L")", kDepth), kDepth + 1.0, "right-hand sums");
    ExpectSafeAndExact(Chain(L"1", L"^", kDepth), 1, "powers");
    ExpectSafeAndExact(Nested(L"(", L"2", L")mm", kDepth), 0.002, "units after parentheses");
    // A call's text is made from its arguments' texts, so deep calls take
    // longer to write; a smaller depth shows the same.
    ExpectSafeAndExact(Nested(L"abs(", L"-1", L")", kDepth / 10), 1, "calls");
    ExpectSafeAndExact(Nested(L"if(1, ", L"2", L", 0)", kDepth / 10), 2, "if");
    // The texts the generator once wrote unreadable: parentheses around each
    // of many unary operators.
    Variable w(L"w", Value(L"1", 90));
    VariableValues values;
    values.CopyVarValuesFrom({&w});
    VariableValuesContext context(values);
    ExpectSafeAndExact(Nested(L"!", L"w", L"", 101), 0, "!!!w");
    ExpectSafeAndExact(Nested(L"- ", L"w", L"", 101), -1, "- - - w");

    // Unbalanced text of any depth is an error, never a crash.
    AString error;
    EXPECT_EQ(Expression::Parse(Nested(L"(", L"1", L"", kDepth), 90, error), nullptr);
    EXPECT_NE(error.find(L"Unbalanced parentheses"), AString::npos) << error.ToUtf8();
    EXPECT_EQ(Expression::Parse(Nested(L"f(", L"", L"", kDepth), 90, error), nullptr);
    EXPECT_EQ(Expression::Parse(Nested(L"-", L"", L"", kDepth), 90, error), nullptr);
    EXPECT_NE(error.find(L"unexpected end"), AString::npos) << error.ToUtf8();
}

TEST(ExpressionTest, TheExpressionsUnitIsTheOneWrittenForAllOfIt)
{
    struct Case {
        const wchar_t* text;
        int explicitUnits;
        const wchar_t* withoutUnits;
        int trailingUnits; // the guess for an expression that cannot be evaluated yet
    } cases[] = {
        {L"w+2mm", 90, L"w+2mm", Units::kMillimeter},
        {L"2mm+3mm", 90, L"2mm+3mm", Units::kMillimeter},
        {L"h/1mm", 90, L"h/1mm", Units::kMillimeter},
        {L"(w)*2 in ", 90, L"(w)*2 in ", Units::kInch},
        {L"(w+1)mm", Units::kMillimeter, L"(w+1)", Units::kMillimeter},
        {L"(w+1) in ", Units::kInch, L"(w+1)", Units::kInch},
        {L"2*(w)mm", 90, L"2*(w)mm", Units::kMillimeter},
        {L"sin(30deg)", 90, L"sin(30deg)", 90},
        {L"2mm*w", 90, L"2mm*w", 90},
        {L"w", 90, L"w", 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AString(c.text).ToUtf8());
        AString error;
        auto e = Expression::Parse(c.text, 90, error);
        ASSERT_NE(e, nullptr) << error.ToUtf8();
        EXPECT_EQ(e->GetExplicitUnits(), c.explicitUnits);
        EXPECT_EQ(e->GetTextWithoutUnits(), AString(c.withoutUnits));
        EXPECT_EQ(e->GetTrailingUnits(), c.trailingUnits);
    }
    // Units written in the text, replaced where they stand.
    struct Replace {
        const wchar_t* text;
        const wchar_t* expected;
    } replaced[] = {
        {L"2mm+3mm", L"2in+3in"},         {L"h / 1 mm", L"h / 1 in"}, {L"(w+1mm)mm", L"(w+1in)"},
        {L"2mm+3cm+4mm", L"2in+3cm+4in"}, {L"30deg*w", L"30deg*w"},   {L"w", L"w"},
    };
    for (const auto& r : replaced) {
        AString error;
        auto e = Expression::Parse(r.text, 90, error);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetTextWithoutUnitsReplacing(Units::kMillimeter, Units::kInch), AString(r.expected))
            << AString(r.text).ToUtf8();
    }
}

TEST(ExpressionTest, QuantitiesOfDifferentKindsDoNotAdd)
{
    Variable h(L"h", Value(L"3mm", 90));
    Variable a(L"a", Value(L"30deg", 90));
    ExpectKinds({
        {L"1mm + 1deg", L"Quantities of different kinds in '+': mm and deg"},
        {L"1mm - 1deg", L"in '-': mm and deg"},
        {L"1m > 1s", L"in a comparison: m and s"},
        {L"1deg == 1mm", L"deg and mm"},
        {L"a + h", L"deg and mm"},
        {L"min(1mm, 1deg)", L"in min: mm and deg"},
        {L"mod(1mm, 1deg)", L"in mod"},
        {L"rect(1mm, 1deg)", L"in rect"},
        {L"atan2(1mm, 1deg)", L"in atan2"},
        {L"if(1mm < 1deg, 1, 2)", L"in a comparison"},
        {L"1mm + 1in", L""},
        {L"1deg + 1rad", L""},
        {L"2 + 1mm", L""},
        {L"h + 2", L""},
        {L"1mm * 1deg", L""},
        {L"1mm / 1s", L""},
        {L"h/1mm + 1", L""},
        {L"sqrt(h*h) + 1mm", L""},
                },
                {&h, &a});
}

// Dimensions carried through * / ^ and functions: sums, comparisons and the
// branches of if() of different kinds are refused, their like neighbours
// evaluate (in a value in mm; SI results).
TEST(ExpressionTest, DerivedQuantitiesAddOnlyToTheirOwnKind)
{
    Variable h(L"h", Value(L"3mm", 90));
    Variable w(L"w", Value(L"2", 90));
    Variable a(L"a", Value(L"30deg", 90));
    ExpectKinds({
        {L"1mm^2 + 1mm", L"Quantities of different kinds in '+': m^2 and mm"},
        {L"h*h + h", L"in '+': m^2 and mm"},
        {L"1mm*1mm + 1deg", L"in '+': m^2 and deg"},
        {L"1/1mm + 1mm", L"in '+': 1/m and mm"},
        {L"1mm/1s + 1mm", L"in '+': m/s and mm"},
        {L"1mm^2 - h", L"in '-': m^2 and mm"},
        {L"h*h > h", L"in a comparison: m^2 and mm"},
        {L"max(h*h, h)", L"in max: m^2 and mm"},
        {L"if(w > 1, h*h, h)", L"in if: m^2 and mm"},
        {L"if(w < 1, h*h, h)", L"in if: mm and m^2"},
        {L"if(0, 1s, h*h) + 1mm^2", L"in if: m^2 and s"},
        {L"sqrt(h) + h", L"m^0.5 and mm"},
        {L"1V/1s + 1V", L"m^2*kg/(s^4*A) and V"},
        {L"h^w", L"must be a constant"},
        {L"pow(h, w)", L"must be a constant"},
        {L"2^h", L"An exponent must be a number without unit, not a quantity in mm"},
        {L"h^(1+1j)", L"complex power"},
        {L"sin(h)", L"The function sin takes an angle or a number without unit, not a quantity in mm"},
        {L"exp(1s)", L"The function exp takes a number without unit, not a quantity in s"},
        {L"polar(1mm, 1mm)", L"The function polar takes an angle"},
        {L"rescaled(h, 1mm)", L"The factor of rescaled must be a positive constant"},
        {L"rescaled(h, w)", L"The factor of rescaled must be a positive constant"},
        {L"1mm^2 + 1mm*1mm", L"", 2e-6},
        {L"h*h + 1mm^2", L"", 1e-5},
        {L"1mm/1s * 1s + 1mm", L"", 0.002},
        {L"(1mm*1mm)^0.5 + 1mm", L"", 0.002},
        {L"sqrt(1mm^2) + 1mm", L"", 0.002},
        {L"(1mm^(1/3))^3 + 1mm", L"", 0.002},
        {L"h*h/1mm + h", L"", 0.012},
        {L"h^2/h + 1mm", L"", 0.004},
        {L"h*a + 1mm", L"", 0.003 * kPi / 6 + 0.001}, // an arc length is a length
        {L"1V/1A + 1ohm", L"", 2},
        {L"1/1s + 1Hz", L"", 2},
        {L"h^0", L"", 0.001},                 // a pure 1, read in mm
        {L"1mm*1mm/1mm^2", L"", 0.001},       // a ratio of areas is pure too
        {L"sqrt(h*h)/1mm", L"", 0.003},       // and so is one of lengths
        {L"if(0, 1/0, h) + 1mm", L"", 0.004}, // the branch not taken may fail
        {L"if(w > 1, h, 2)", L"", 0.003},     // a pure branch goes with any
        {L"sin(a) + cos(PI) + tan(0)", L"", -0.0005}, // pure, read in mm
        {L"h^(4/2) + 1mm^2", L"", 1e-5},      // a constant exponent
        {L"rescaled(h + 1mm + 2, 10)", L"", 0.003 + 0.01 + 0.02},
        {L"rescaled(h*h/1mm, 2)", L"", 0.0045},
                },
                {&h, &w, &a});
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
