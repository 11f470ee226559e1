// The expression parser and evaluation on any text, in a scope with design
// variables of several kinds: parsing succeeds or fails with an error, and
// every query and evaluation answers. A text that the text generator writes
// anew must parse again.
#include <cstring>

#include "FuzzSupport.h"
#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/ValueTextGenerator.h"
#include "halvane/Variables.h"

namespace {

// The unit of the value the text is written in, chosen by the first byte.
constexpr int kUnits[] = {90, Units::kMillimeter, Units::kMeter, Units::kInch, Units::kDegree, Units::kRadian};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int units = kUnits[data[0] % std::size(kUnits)];
    const AString text = AString::FromUtf8(fuzz::Text(data + 1, size - 1));

    Variable h(L"h", Value(L"3mm", Units::kMillimeter));
    Variable w(L"w", Value(L"2*h+1mm", Units::kMillimeter));
    Variable a(L"a", Value(L"30deg", Units::kDegree));
    Variable n(L"n", Value(L"4", 90));
    Variable loop(L"loop", Value(L"loop+1", 90));
    VariableNameSpace scope;
    scope.AddVariables({&h, &w, &a, &n, &loop});

    AString error;
    if (auto expression = Expression::Parse(text, units, error)) {
        double number = 0;
        int explicitUnits = 0;
        AString string;
        (void)expression->IsPlainNumber(number, explicitUnits);
        (void)expression->IsText(string);
        (void)expression->GetLabels();
        (void)expression->GetExplicitUnits();
        (void)expression->GetTextWithoutUnits();
        ExprQuantity result;
        (void)expression->Evaluate(result, error);
    }

    Value value(text, units);
    double si = 0, re = 0, im = 0;
    ExprQuantity quantity;
    (void)value.Evaluate(si, error);
    (void)value.EvaluateComplex(re, im, error);
    (void)value.EvaluateQuantity(quantity, error);

    SimpleValueTextGeneratorStrategy asTyped(false, false);
    AString rewritten;
    if (ValueTextGenerator(value, asTyped).GetNewValueText(rewritten)) {
        AString rewrittenError;
        fuzz::Require(Expression::Parse(rewritten, units, rewrittenError) != nullptr,
                      "a text the generator writes parses again");
    }
    SimpleValueTextGeneratorStrategy asNumbers(true, true);
    (void)ValueTextGenerator(value, asNumbers).GetNewValueText(rewritten);
    return 0;
}
