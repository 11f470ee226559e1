// Translation of expressions into kernel equation text and of legacy
// expressions into SI expressions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestSupport.h"
#include "geomkernel/ACISExpressionMapper.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/LegacyExpressionTranslator.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/ValueTextGenerator.h"
#include "halvane/Variables.h"

namespace {

// Tests how expressions become kernel equation text and how legacy expressions become SI ones. A
// table case runs through Translate, where a ValueTextGenerator drives an ACISExpressionMapper;
// the text comes from the generator and the errors from the mapper. The remaining tests use the
// mapper and the conversion functions directly, and the last one also counts the posted messages.
// A case with null expected text still has its errors compared.
struct MapperCase {
    const wchar_t* expression;
    int kind;
    const wchar_t* expectedText; // null: not checked
    std::vector<const wchar_t*> expectedErrors;
};

// Each call uses a new mapper, so errors of one expression cannot show up in the next.
std::pair<AString, std::vector<AString>> Translate(const wchar_t* expression, int kind)
{
    Value value(expression, 90);
    ACISExpressionMapper mapper(kind, 90);
    ValueTextGenerator generator(value, mapper);
    AString text = generator.GetNewValueText();
    std::vector<AString> errors;
    // The errors are gathered while the text is generated, so they can be asked for only after
    // GetNewValueText.
    const int count = mapper.GetErrors(errors);
    EXPECT_EQ(count, static_cast<int>(errors.size()));
    return {text, errors};
}

} // namespace

TEST(ACISExpressionMapperTest, WritesKernelSyntaxAndCollectsErrors)
{
    Variable a(L"a", Value(1.0, 90)), b(L"b", Value(2.0, 90)), x(L"x", Value(0.5, 90));
    Variable w(L"w", Value(0.002, Units::kMillimeter));
    VariableNameSpace names;
    // The names must be registered before the expressions are translated: x turns into (0.5),
    // while the unregistered name nobody stays as it is.
    names.AddVariables({&a, &b, &x, &w});

    // Kind 0 is a curve equation and allows only t; kind 1 is a surface equation and allows only u
    // and v. A refused parameter still loses its underscore in the text. Using both u and v in a
    // curve gives one error, but each complex literal gives its own.
    const MapperCase cases[] = {
        {L"sin(_t)*PI", 0, L"sin(t)*PI", {}},
        {L"_u+_v", 0, L"u+v", {L"For curve equations [u, v] are not allowed."}},
        {L"PI*_t", 1, L"PI*t", {L"For surface equations [t] is not allowed."}},
        {L"_t*PI", 1, L"t*PI", {L"For surface equations [t] is not allowed."}},
        {L"_u*_v", 1, L"u*v", {}},
        {L"ASIN(x)", 0, L"arcsin((0.5))", {}},
        // A design variable is its SI value; an unknown name stays as written.
        {L"w*_u", 1, L"(0.002)*u", {}},
        {L"nobody*_t", 0, L"nobody*t", {}},
        {L"max(a, b)", 0, nullptr, {L"max: Function not supported."}},
        {L"2j+3j", 0, nullptr, {L"Complex numbers are not supported.", L"Complex numbers are not supported."}},
    };
    for (const MapperCase& c : cases) {
        SCOPED_TRACE(testing::Message() << AString(c.expression).ToUtf8());
        auto [text, errors] = Translate(c.expression, c.kind);
        if (c.expectedText) {
            EXPECT_EQ(text.ToUtf8(), AString(c.expectedText).ToUtf8());
        }
        // A fatal check, because the loop below indexes the expected errors by the number of
        // actual ones.
        ASSERT_EQ(errors.size(), c.expectedErrors.size());
        for (size_t i = 0; i < errors.size(); ++i)
            EXPECT_EQ(errors[i].ToUtf8(), AString(c.expectedErrors[i]).ToUtf8());
    }

    // max is still written under its own name; log10 becomes log with 10 as extra argument.
    EXPECT_NE(Translate(L"max(a, b)", 0).first.find(L"max("), AString::npos);
    const AString logText = Translate(L"Log10(x)", 0).first;
    // Position 0 shows that log( replaces the written name entirely; the ending 10) shows that the
    // extra argument comes last.
    EXPECT_EQ(logText.find(L"log("), 0u) << logText.ToUtf8();
    EXPECT_NE(logText.find(L"10)"), AString::npos) << logText.ToUtf8();
}

TEST(ACISExpressionMapperTest, ClearErrorsResetsTheParameterCheck)
{
    ACISExpressionMapper mapper(0, 90);
    Value value(L"_u+_v", 90);
    ValueTextGenerator(value, mapper).GetNewValueText();
    std::vector<AString> errors;
    EXPECT_EQ(mapper.GetErrors(errors), 1);
    mapper.ClearErrors();
    errors.clear();
    EXPECT_EQ(mapper.GetErrors(errors), 0);
    // The same mapper is used again. If ClearErrors emptied only the list and left the parameter
    // check marked as reported, the count would stay 0 here.
    ValueTextGenerator(value, mapper).GetNewValueText();
    EXPECT_EQ(mapper.GetErrors(errors), 1);
}

TEST(LegacyExpressionTranslatorTest, ConvertsNumbersAndLengthVariablesToSI)
{
    Variable w(L"w", Value(L"3mm", Units::kMillimeter));
    VariableNameSpace names;
    names.AddVariable(&w);
    // Whatever unit the stored value carried, the converted one is an SI
    // number without unit, so that the kernel equation scales it once.
    // (A number stored with a length unit of its own is that length.)
    const std::pair<int, const char*> cases[] = {
        {Units::kNoUnits, "0.005"}, {Units::kMillimeter, "0.005"}, {Units::kInch, "0.127"}};
    for (const auto& [stored, converted] : cases) {
        SCOPED_TRACE(stored);
        Value plain(L"5", stored);
        // A bare 5 is taken in the unit passed here, 5 mm = 0.005. The 5 stored in inches keeps
        // its own unit instead: 5 * 0.0254 = 0.127.
        ConvertLegacyExpressionUnits(plain, Units::kMillimeter);
        EXPECT_TRUE(plain.IsNumber());
        EXPECT_EQ(plain.GetUnits(), Units::kNoUnits);
        EXPECT_EQ(plain.GetValueText().ToUtf8(), converted);

        Value expression(L"w", stored);
        ConvertLegacyExpressionUnits(expression, Units::kMillimeter);
        // The variable w is 0.003 in SI. Times 1000 it is the 3 that the legacy expression meant,
        // and times 0.001 it is SI again. The text is the same for all three stored units.
        EXPECT_EQ(expression.GetValueText().ToUtf8(), "((w*1000))*0.001");
        EXPECT_NEAR(expression.GetValue(), 0.003, 1e-15);
        EXPECT_EQ(expression.GetUnits(), Units::kNoUnits);
    }
}

TEST(MapExpressionToKernelEquationTest, ScalesIntoModelUnitsAndReportsEachError)
{
    ScopedMessages messages;
    AString out;
    EXPECT_TRUE(geomfuncs::MapExpressionToKernelEquation(out, 0, Units::kMillimeter, Value(L"sin(_t)*PI", 90), true));
    // The result is scaled from metres to model units, 1000 for millimetres. The parentheses make
    // the factor apply to the whole expression, which matters for sums.
    EXPECT_EQ(out.ToUtf8(), "(sin(t)*PI)*1000");
    EXPECT_EQ(messages->GetMessageCount(), 0u);

    // This one expression has two faults, an unsupported function and a surface parameter in a
    // curve equation.
    Value failing(L"max(_u, 1)", 90);
    EXPECT_FALSE(geomfuncs::MapExpressionToKernelEquation(out, 0, Units::kMillimeter, failing, true));
    // A summary, 188, comes first with the error count 2 as its first argument, followed by one
    // 187 for each error.
    ASSERT_EQ(messages->Count(7, 188), 1);
    EXPECT_EQ(messages->Messages()[0].GetArg(0).ToUtf8(), "2");
    // The second argument is the value's number, not its text.
    EXPECT_EQ(messages->Messages()[0].GetArg(1).ToUtf8(), AString::Format(L"%.17g", failing.GetValue()).ToUtf8());
    EXPECT_NE(messages->Messages()[0].GetArg(1), failing.GetValueText());
    EXPECT_EQ(messages->Count(7, 187), 2);
    // A set is used so that the test does not depend on the order of the two errors.
    std::set<std::string> texts{messages->Messages()[1].GetArg(0).ToUtf8(), messages->Messages()[2].GetArg(0).ToUtf8()};
    EXPECT_EQ(texts, (std::set<std::string>{"max: Function not supported.", "For curve equations [u, v] are not allowed."}));

    // Without report nothing is posted; the text is set all the same.
    messages->ClearMessages();
    // Kind 1 refuses t, so the call fails. The factor for metres is 1, which gives (t)*1.
    EXPECT_FALSE(geomfuncs::MapExpressionToKernelEquation(out, 1, Units::kMeter, Value(L"_t", 90), false));
    EXPECT_EQ(out.ToUtf8(), "(t)*1");
    EXPECT_EQ(messages->GetMessageCount(), 0u);
}
