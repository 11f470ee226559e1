#pragma once
// The functions an expression may call: their names, argument counts, what
// their arguments must measure and their arithmetic on quantities. The
// evaluator checks the count and the arguments' kinds before calling a body.
#include <functional>
#include <vector>

#include "QuantityArithmetic.h"

namespace quantity {

using Args = std::vector<ExprQuantity>;
using FunctionBody = std::function<bool(Args& args, const EvalState& state, ExprQuantity& out, AString& error)>;

// What every argument of a function must measure.
enum class ArgumentKind {
    kAny,
    kRatio, // a number without unit (an angle counts as one, in radians)
    kAngle  // an angle or a number without unit (trigonometric functions)
};

struct FunctionDef {
    const wchar_t* name;
    int minArgs;
    int maxArgs; // -1: no limit
    FunctionBody body;
    ArgumentKind arguments = ArgumentKind::kAny;
};

// The call forms the evaluator runs itself, evaluating their arguments in an
// order of their own: if(condition, then, else) and rescaled(e, factor).
enum class SpecialForm { kNone, kIf, kRescaled };

// Name of the form that evaluates an expression as if its model had been
// rescaled: rescaled(e, k) is e with every length written in it (numbers
// with a length unit and pure numbers read in one) k times as long; design
// variables keep their values. A model-unit change with rescaling writes it
// where the unit names alone cannot say so.
inline const wchar_t* const kRescaledFunction = kRescaledFunctionName;

// The function a call names, after the checks that need no argument value:
// null with `error` set when it cannot be evaluated, and null with `form`
// set for a special form.
const FunctionDef* ResolveCall(const ExprFunction& call, SpecialForm& form, AString& error);
// Refuses an argument whose kind the function does not take.
bool CheckArgument(const FunctionDef& function, const ExprQuantity& argument, AString& error);

} // namespace quantity
