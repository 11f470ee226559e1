#include "QuantityArithmetic.h"

#include <cmath>

#include "halvane/Units.h"

namespace quantity {

namespace {

constexpr int kNoUnits = Units::kNoUnits;
constexpr int kDerived = ExprQuantity::kDerivedUnits;

// The unit in which a pure number is read next to a quantity in `other`: the
// value's own unit when it is of the same kind, otherwise `other`.
int UnitForPureNumber(int other, int valueUnits)
{
    if (HasRealUnit(valueUnits) && Units::GetUnitType(valueUnits) == Units::GetUnitType(other))
        return valueUnits;
    return other;
}

// A pure number next to `other`, read as a quantity of its kind.
void ReadNextTo(ExprQuantity& pure, const ExprQuantity& other, const EvalState& state)
{
    if (HasRealUnit(other.units)) {
        const int units = UnitForPureNumber(other.units, state.valueUnits);
        pure.value *= Units::ConvertToSI(1.0, units) * LiteralScale(other.dimension, state.lengthScale);
    } else {
        pure.value *= LiteralScale(other.dimension, state.lengthScale); // SI of the derived kind
    }
}

int MultiplyUnits(int a, int b)
{
    if (a == kNoUnits)
        return b;
    if (b == kNoUnits)
        return a;
    return kDerived;
}

int DivideUnits(int a, int b)
{
    if (b == kNoUnits)
        return a;
    return kDerived; // a ratio of like quantities has no dimension and becomes pure
}

Complex Power(const Complex& base, const Complex& exponent)
{
    if (IsReal(base) && IsReal(exponent)) {
        double b = base.real(), e = exponent.real();
        if (b >= 0.0 || e == std::floor(e))
            return Complex(std::pow(b, e), 0.0);
    }
    return std::pow(base, exponent);
}

} // namespace

Complex Normalized(const Complex& z)
{
    return z.imag() == 0.0 ? Complex(z.real(), 0.0) : z;
}

bool IsReal(const Complex& z)
{
    return z.imag() == 0.0;
}

bool Finite(const Complex& z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

bool HasRealUnit(int units)
{
    return units != kNoUnits && units != kDerived;
}

ExprQuantity Pure(const Complex& z)
{
    ExprQuantity q;
    q.value = Normalized(z);
    return q;
}

ExprQuantity WithUnits(const Complex& z, int units)
{
    return WithDimension(z, units, QuantityDimension::OfUnits(units));
}

ExprQuantity WithDimension(const Complex& z, int units, const QuantityDimension& dimension)
{
    ExprQuantity q = Pure(z);
    if (dimension.IsNone())
        return q;
    q.units = units == kNoUnits ? kDerived : units;
    q.dimension = dimension;
    return q;
}

double LiteralScale(const QuantityDimension& dimension, double lengthScale)
{
    if (lengthScale == 1.0 || dimension.GetPower(QuantityDimension::kMass) != 0.0 ||
        dimension.GetPower(QuantityDimension::kTime) != 0.0 || dimension.GetPower(QuantityDimension::kCurrent) != 0.0)
        return 1.0;
    return std::pow(lengthScale, dimension.GetPower(QuantityDimension::kLength));
}

ExprQuantity ReadInUnits(const Complex& number, int units, const EvalState& state)
{
    const QuantityDimension dimension = QuantityDimension::OfUnits(units);
    return WithDimension(number * (Units::ConvertToSI(1.0, units) * LiteralScale(dimension, state.lengthScale)), units,
                         dimension);
}

AString KindText(const ExprQuantity& q)
{
    if (!HasRealUnit(q.units))
        return q.dimension.ToText();
    AString name = Units::GetUnitString(q.units);
    return name.empty() ? AString::Format(L"unit %d", q.units) : name;
}

bool AlignAdditive(ExprQuantity& a, ExprQuantity& b, const EvalState& state, ExprQuantity& shape, const wchar_t* what,
                   AString& error)
{
    const bool aHas = a.units != kNoUnits;
    const bool bHas = b.units != kNoUnits;
    if (aHas && bHas && !a.dimension.IsLike(b.dimension)) {
        error = AString::Format(L"Quantities of different kinds in %ls: %ls and %ls", what, KindText(a).c_str(),
                                KindText(b).c_str());
        return false;
    }
    if (!aHas && bHas)
        ReadNextTo(a, b, state);
    else if (aHas && !bHas)
        ReadNextTo(b, a, state);
    // The result takes a real unit of the two (a like derived quantity takes it).
    const ExprQuantity& from = !bHas || (aHas && (HasRealUnit(a.units) || !HasRealUnit(b.units))) ? a : b;
    shape = WithDimension(0.0, from.units, from.dimension);
    return true;
}

ExprQuantity Multiply(const ExprQuantity& a, const ExprQuantity& b)
{
    return WithDimension(a.value * b.value, MultiplyUnits(a.units, b.units), a.dimension * b.dimension);
}

bool Divide(const ExprQuantity& a, const ExprQuantity& b, ExprQuantity& out, AString& error)
{
    if (b.value == Complex(0.0))
        return DivisionByZero(error);
    out = WithDimension(a.value / b.value, DivideUnits(a.units, b.units), a.dimension / b.dimension);
    return true;
}

bool RaiseToPower(const ExprQuantity& a, const ExprQuantity& b, ExprQuantity& out, AString& error)
{
    if (!b.dimension.IsRatio()) {
        error = AString::Format(L"An exponent must be a number without unit, not a quantity in %ls",
                                KindText(b).c_str());
        return false;
    }
    if (!a.dimension.IsNone() && !IsReal(b.value)) {
        error = AString::Format(L"A quantity in %ls cannot be raised to a complex power", KindText(a).c_str());
        return false;
    }
    if (!a.dimension.IsNone() && !b.constant) {
        error = AString::Format(L"The exponent of a quantity in %ls must be a constant, not a variable",
                                KindText(a).c_str());
        return false;
    }
    if (a.value == Complex(0.0) && b.value.real() < 0)
        return DivisionByZero(error);
    const QuantityDimension dimension = a.dimension.Power(b.value.real());
    if (!dimension.IsFinite()) {
        error = AString::Format(L"The power of a quantity in %ls is too large", KindText(a).c_str());
        return false;
    }
    const int units = (a.units == kNoUnits || b.value == Complex(1.0)) ? a.units : kDerived;
    out = WithDimension(Power(a.value, b.value), units, dimension);
    return true;
}

bool NotText(const ExprQuantity& q, const wchar_t* where, AString& error)
{
    if (!q.isText)
        return true;
    error = AString::Format(L"A text cannot be used in %ls", where);
    return false;
}

bool CheckFinite(const ExprQuantity& q, const wchar_t* what, AString& error)
{
    if (Finite(q.value))
        return true;
    error = AString::Format(L"The result of %ls is not a finite number", what);
    return false;
}

bool DivisionByZero(AString& error)
{
    error = L"Division by zero";
    return false;
}

} // namespace quantity
