#pragma once
// Equation text in the kernel's syntax, as the geometry core writes it for
// equation curves and surfaces: numbers, the parameters t, u and v, PI,
// + - * / ^ (unary minus binds tighter than ^, ^ groups to the right),
// parentheses and the functions sin, cos, tan, arcsin, arccos, arctan,
// sinh, cosh, tanh, arcsinh, arccosh, arctanh, exp, ln, log (one argument:
// natural; two: the logarithm of the first to the base of the second, or
// of the second when the first is 10 or 20 and the second is not), sqrt,
// abs, sign, floor, ceil, round.
//
// The text becomes a postfix program, parsed and evaluated with stacks of
// their own, so that neither a long chain of terms nor deep nesting costs
// call depth: text of any length gives a value or an error on any thread.
#include <memory>
#include <vector>

#include "halvane/AString.h"

namespace brixel {

class EquationExpression {
public:
    // Parses the text; null with an error text when it is not valid.
    static std::unique_ptr<EquationExpression> Parse(const AString& text, AString& error);
    ~EquationExpression();

    // The value for the parameter values; NaN where the expression is not
    // defined (a logarithm of a negative number, division by zero...).
    double Evaluate(double t, double u, double v) const;

    struct Step;

private:
    EquationExpression() = default;
    std::vector<Step> m_program;
    size_t m_stackSize = 0; // the most values the program holds at once
};

} // namespace brixel
