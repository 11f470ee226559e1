#pragma once
// Arithmetic on evaluated quantities (ExprQuantity) with their units and
// dimensions: what the evaluator and the function table share. Every
// operation either gives a result or fails with an error text; none throws.
#include <complex>

#include "halvane/AString.h"
#include "halvane/Expression.h"
#include "halvane/QuantityDimension.h"

namespace quantity {

using Complex = std::complex<double>;

// What a node is evaluated in: the unit in which pure numbers are read
// where a quantity is needed (the value's own unit, or that of "(e)mm"),
// and the factor by which lengths written in the text are scaled
// (rescaled(e, k); 1 elsewhere).
struct EvalState {
    int valueUnits;
    double lengthScale = 1.0;
};

// A zero imaginary part kept as +0, so a negated real number stays on the
// real axis for arg() and sqrt().
Complex Normalized(const Complex& z);
bool IsReal(const Complex& z);
bool Finite(const Complex& z);
// A real unit code: neither kNoUnits nor ExprQuantity::kDerivedUnits.
bool HasRealUnit(int units);

// A pure number.
ExprQuantity Pure(const Complex& z);
// A number in SI of a unit (kNoUnits: a pure number).
ExprQuantity WithUnits(const Complex& z, int units);
// A number in SI of the given dimension: a pure number when it has none;
// `units` is the unit it carries (kDerivedUnits for a derived kind).
ExprQuantity WithDimension(const Complex& z, int units, const QuantityDimension& dimension);

// The factor by which a length written in the text (a number with a unit,
// or a pure number read in a unit) of this dimension is scaled: the state's
// length scale to the power of its length, for kinds made of lengths and
// angles only (areas, volumes); 1 for every other kind (a volt is a volt).
double LiteralScale(const QuantityDimension& dimension, double lengthScale);
// A pure number read as a quantity in `units`, in SI and scaled as written.
ExprQuantity ReadInUnits(const Complex& number, int units, const EvalState& state);

// The unit or dimension of a quantity as the errors name it ("mm", "m^2").
AString KindText(const ExprQuantity& q);

// Brings the two operands of an addition, subtraction, comparison or a
// function of like quantities to SI and gives the unit and dimension of the
// result. A pure number next to a quantity with a unit is read in the value's
// unit when that is of the same kind, else in the other operand's unit (as
// SI of a derived kind). Quantities of different dimensions are refused:
// `what` names the operation in the error ("'+'", "min").
bool AlignAdditive(ExprQuantity& a, ExprQuantity& b, const EvalState& state, ExprQuantity& shape, const wchar_t* what,
                   AString& error);
// a * b and a / b (a zero divisor is refused).
ExprQuantity Multiply(const ExprQuantity& a, const ExprQuantity& b);
bool Divide(const ExprQuantity& a, const ExprQuantity& b, ExprQuantity& out, AString& error);
// a ^ b. The exponent has no unit; a quantity with a unit takes only a real,
// constant exponent (its dimension must not hang on a variable).
bool RaiseToPower(const ExprQuantity& a, const ExprQuantity& b, ExprQuantity& out, AString& error);

// Refusals, each with its error text; true when the quantity passes.
bool NotText(const ExprQuantity& q, const wchar_t* where, AString& error);
// `what` names the operation in the error ("'+'", "sqrt").
bool CheckFinite(const ExprQuantity& q, const wchar_t* what, AString& error);
bool DivisionByZero(AString& error);

} // namespace quantity
