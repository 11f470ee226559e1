/*
 * Holds the functions an expression can call and decides whether a call may run. ResolveCall turns
 * a name and an argument count into a row of one static table, a special form or an error; the
 * evaluator then works out the arguments, passes them to CheckArgument and runs the body of the
 * row. The bodies index their arguments without looking at the count, so they rely on ResolveCall
 * having come first. Small factories build rows that follow a common pattern, and lambdas in the
 * table cover the rest.
 */
#include "ExpressionFunctions.h"

#include <algorithm>
#include <cmath>

#include "halvane/Units.h"

namespace quantity {

namespace {

// A function of one argument giving a pure number: the real function inside
// its domain, the complex one elsewhere.
FunctionBody PureFunction(double (*realFn)(double), Complex (*complexFn)(const Complex&),
                          bool (*inDomain)(double) = nullptr)
{
    // The captures are copies, because the body outlives this factory call. Outside its domain the
    // real function would give NaN, so asin(2) and ln(-1) go to the complex version; ln(-1) then
    // gives about 3.1416i.
    return [=](Args& a, const EvalState&, ExprQuantity& out, AString&) {
        const Complex& z = a[0].value;
        if (IsReal(z) && (!inDomain || inDomain(z.real())))
            out = Pure(realFn(z.real()));
        else
            out = Pure(complexFn(z));
        return true;
    };
}

// The same for functions whose result is an angle (in radians).
FunctionBody AngleFunction(double (*realFn)(double), Complex (*complexFn)(const Complex&),
                           bool (*inDomain)(double) = nullptr)
{
    FunctionBody pure = PureFunction(realFn, complexFn, inDomain);
    return [=](Args& a, const EvalState& s, ExprQuantity& out, AString& e) {
        if (!pure(a, s, out, e))
            return false;
        // A complex result stays a number without unit: asin(0.5) gives 0.5236 rad, while asin(2)
        // has an imaginary part and gets no unit.
        if (IsReal(out.value))
            out = WithUnits(out.value, Units::kRadian);
        return true;
    };
}

// std::sin and its kin are overloaded names; these wrappers have one exact signature each, so that
// a table row can pass them as plain function pointers.
Complex CSin(const Complex& z) { return std::sin(z); }
Complex CCos(const Complex& z) { return std::cos(z); }
Complex CTan(const Complex& z) { return std::tan(z); }
Complex CSinh(const Complex& z) { return std::sinh(z); }
Complex CCosh(const Complex& z) { return std::cosh(z); }
Complex CTanh(const Complex& z) { return std::tanh(z); }
Complex CAsin(const Complex& z) { return std::asin(z); }
Complex CAcos(const Complex& z) { return std::acos(z); }
Complex CAtan(const Complex& z) { return std::atan(z); }
Complex CAsinh(const Complex& z) { return std::asinh(z); }
Complex CAcosh(const Complex& z) { return std::acosh(z); }
Complex CAtanh(const Complex& z) { return std::atanh(z); }
Complex CExp(const Complex& z) { return std::exp(z); }
Complex CLog(const Complex& z) { return std::log(z); }
Complex CLog10(const Complex& z) { return std::log10(z); }
double RSin(double x) { return std::sin(x); }
double RCos(double x) { return std::cos(x); }
double RTan(double x) { return std::tan(x); }
double RSinh(double x) { return std::sinh(x); }
double RCosh(double x) { return std::cosh(x); }
double RTanh(double x) { return std::tanh(x); }
double RAsin(double x) { return std::asin(x); }
double RAcos(double x) { return std::acos(x); }
double RAtan(double x) { return std::atan(x); }
double RAsinh(double x) { return std::asinh(x); }
double RAcosh(double x) { return std::acosh(x); }
double RAtanh(double x) { return std::atanh(x); }
double RExp(double x) { return std::exp(x); }
double RLog(double x) { return std::log(x); }
double RLog10(double x) { return std::log10(x); }
// Both ends count as inside. atanh(1) therefore takes the real function, which gives infinity, and
// it is left to the finite check after the body to deal with that.
bool UnitInterval(double x) { return x >= -1.0 && x <= 1.0; }
bool NotBelowOne(double x) { return x >= 1.0; }
bool NotNegative(double x) { return x >= 0.0; }

// The value's own number of a quantity: the real part (complex numbers are refused).
bool RealArgument(const ExprQuantity& q, const wchar_t* function, double& x, AString& error)
{
    if (!IsReal(q.value)) {
        error = AString::Format(L"The function %ls takes a real number", function);
        return false;
    }
    x = q.value.real();
    return true;
}

double Db(const ExprQuantity& q, double factor, double reference)
{
    // Works on the magnitude, so a negative or complex value is accepted; the unit plays no part.
    // With factor 10 and reference 1e-3 a value of 1 gives 10 * log10(1000) = 30, and 0 gives
    // minus infinity.
    return factor * std::log10(std::abs(q.value) / reference);
}

double RSign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }
// Negative numbers tell this and the next three apart: for -2.5 trunc and ceil give -2, while
// round and floor give -3, as round takes halves away from zero.
double RTrunc(double x) { return std::trunc(x); }
double RRound(double x) { return std::round(x); }
double RFloor(double x) { return std::floor(x); }
double RCeil(double x) { return std::ceil(x); }
// Rounds first, so a fraction also counts as even or odd: 2.4 as 2, 2.5 as 3. fmod keeps the sign
// of its first argument (-3 gives -1), so ROdd tests for non-zero rather than for 1.
double REven(double x) { return std::fmod(std::round(x), 2.0) == 0.0 ? 1.0 : 0.0; }
double ROdd(double x) { return std::fmod(std::round(x), 2.0) != 0.0 ? 1.0 : 0.0; }
// The Bessel functions of the first kind extended to negative numbers (j0 even, j1 odd).
double RJ0(double x) { return std::cyl_bessel_j(0.0, std::abs(x)); }
double RJ1(double x) { return (x < 0 ? -1.0 : 1.0) * std::cyl_bessel_j(1.0, std::abs(x)); }
// std::cyl_neumann is not meant for negative x, so the rows of y0 and y1 refuse a number that is
// not above 0 before this function or the next is called.
double RY0(double x) { return std::cyl_neumann(0.0, x); }
double RY1(double x) { return std::cyl_neumann(1.0, x); }
double RMin(double x, double y) { return std::min(x, y); }
double RMax(double x, double y) { return std::max(x, y); }
// The result takes the sign of y, that of RRem the sign of x: for -7 and 3 this gives -7 - 3 *
// (-3) = 2 and RRem gives -1. Both need y other than 0, which Remainder checks.
double RMod(double x, double y) { return x - y * std::floor(x / y); }
double RRem(double x, double y) { return std::fmod(x, y); }
Complex CAbs(const Complex& z) { return std::abs(z); }
Complex CReal(const Complex& z) { return z.real(); }
Complex CImag(const Complex& z) { return z.imag(); }
Complex CConj(const Complex& z) { return std::conj(z); }

constexpr ArgumentKind kRatio = ArgumentKind::kRatio;
constexpr ArgumentKind kAngle = ArgumentKind::kAngle;

// --- factories of the rows of the function table that differ only in name and arithmetic

constexpr bool kPureResult = false; // the result is a number without unit
constexpr bool kKeepsUnit = true;   // the result is in the argument's unit
constexpr bool kPositiveOnly = true; // the argument must be above 0

// A function of one real argument (a complex one is refused): fn of its
// number, as a pure number or in the argument's unit. With kPositiveOnly a
// number that is not above 0 is refused too.
FunctionDef UnaryReal(const wchar_t* name, double (*fn)(double), bool keepsUnit,
                      ArgumentKind arguments = ArgumentKind::kAny, bool positiveOnly = false)
{
    // The lambda keeps the pointer name, not a copy of its text, so name must live as long as the
    // table; the rows pass string literals.
    return {name, 1, 1, [=](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
                double x = 0.0;
                if (!RealArgument(a[0], name, x, e))
                    return false;
                if (positiveOnly && x <= 0) {
                    e = AString::Format(L"The function %ls takes a positive number", name);
                    return false;
                }
                out = keepsUnit ? WithDimension(fn(x), a[0].units, a[0].dimension) : Pure(fn(x));
                return true;
            },
            arguments};
}

// A function of one complex argument whose result keeps the argument's unit.
FunctionDef UnaryKeepingUnit(const wchar_t* name, Complex (*fn)(const Complex&))
{
    return {name, 1, 1, [=](Args& a, const EvalState&, ExprQuantity& out, AString&) {
                // For 3+4i abs gives 5 in the argument's unit; re and im drop one part of the
                // number and keep the unit as well.
                out = WithDimension(fn(a[0].value), a[0].units, a[0].dimension);
                return true;
            }};
}

// The angle of a complex number (radians), shown in the given angle unit.
FunctionDef ArgumentAngle(const wchar_t* name, int units)
{
    return {name, 1, 1, [=](Args& a, const EvalState&, ExprQuantity& out, AString&) {
                // std::arg gives radians from -pi to pi, whichever unit is passed: ang and ang_deg
                // hand over the same number, 3.1416 for -1, and differ only in the unit attached.
                out = WithUnits(std::arg(a[0].value), units);
                return true;
            }};
}

// A level in decibels: factor times the logarithm of the magnitude over the reference.
FunctionDef Decibel(const wchar_t* name, double factor, double reference)
{
    return {name, 1, 1, [=](Args& a, const EvalState&, ExprQuantity& out, AString&) {
                out = Pure(Db(a[0], factor, reference));
                return true;
            }};
}

// A complex number from its real and imaginary parts, in their common unit.
FunctionDef Rectangular(const wchar_t* name)
{
    return {name, 2, 2, [=](Args& a, const EvalState& s, ExprQuantity& out, AString& e) {
                ExprQuantity shape;
                // Both parts must be in one unit before they can share a complex number; shape
                // carries that unit to the result.
                if (!AlignAdditive(a[0], a[1], s, shape, name, e))
                    return false;
                out = WithDimension(Complex(a[0].value.real(), a[1].value.real()), shape.units, shape.dimension);
                return true;
            }};
}

// The smallest or largest of one or more real arguments (pick keeps one of two).
FunctionDef Extreme(const wchar_t* name, double (*pick)(double, double))
{
    // A largest count of -1 means no upper limit, which ResolveCall honours. out is the running
    // winner: min(3, 1, 2) starts at 3, becomes 1 at the first pick and stays 1 at the second.
    return {name, 1, -1, [=](Args& a, const EvalState& s, ExprQuantity& out, AString& e) {
                out = a[0];
                for (size_t i = 1; i < a.size(); ++i) {
                    ExprQuantity next = a[i];
                    ExprQuantity shape;
                    if (!AlignAdditive(out, next, s, shape, name, e))
                        return false;
                    double x = 0.0, y = 0.0;
                    if (!RealArgument(out, name, x, e) || !RealArgument(next, name, y, e))
                        return false;
                    out = WithDimension(pick(x, y), shape.units, shape.dimension);
                }
                return true;
            }};
}

// A remainder of two real arguments in their common unit; a zero divisor is refused.
FunctionDef Remainder(const wchar_t* name, double (*fn)(double, double))
{
    return {name, 2, 2, [=](Args& a, const EvalState& s, ExprQuantity& out, AString& e) {
                ExprQuantity shape;
                if (!AlignAdditive(a[0], a[1], s, shape, name, e))
                    return false;
                double x = 0.0, y = 0.0;
                if (!RealArgument(a[0], name, x, e) || !RealArgument(a[1], name, y, e))
                    return false;
                // Tested on the aligned number, before fn divides by it or calls fmod, which gives
                // NaN for a zero divisor.
                if (y == 0.0)
                    return DivisionByZero(e);
                out = WithDimension(fn(x, y), shape.units, shape.dimension);
                return true;
            }};
}

const std::vector<FunctionDef>& Functions()
{
    // Built once on the first call and never changed, so the row pointers that ResolveCall returns
    // stay valid after it. A row holds the name, the least and largest count of arguments, the
    // body and, where given, the kind its arguments must have.
    static const std::vector<FunctionDef> table = {
        {L"sin", 1, 1, PureFunction(RSin, CSin), kAngle},
        {L"cos", 1, 1, PureFunction(RCos, CCos), kAngle},
        {L"tan", 1, 1, PureFunction(RTan, CTan), kAngle},
        {L"sinh", 1, 1, PureFunction(RSinh, CSinh), kRatio},
        {L"cosh", 1, 1, PureFunction(RCosh, CCosh), kRatio},
        {L"tanh", 1, 1, PureFunction(RTanh, CTanh), kRatio},
        {L"asin", 1, 1, AngleFunction(RAsin, CAsin, UnitInterval), kRatio},
        {L"acos", 1, 1, AngleFunction(RAcos, CAcos, UnitInterval), kRatio},
        {L"atan", 1, 1, AngleFunction(RAtan, CAtan), kRatio},
        {L"asinh", 1, 1, PureFunction(RAsinh, CAsinh), kRatio},
        {L"acosh", 1, 1, PureFunction(RAcosh, CAcosh, NotBelowOne), kRatio},
        {L"atanh", 1, 1, PureFunction(RAtanh, CAtanh, UnitInterval), kRatio},
        {L"exp", 1, 1, PureFunction(RExp, CExp), kRatio},
        {L"ln", 1, 1, PureFunction(RLog, CLog, NotNegative), kRatio},
        {L"log10", 1, 1, PureFunction(RLog10, CLog10, NotNegative), kRatio},
        {L"log", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             // log(x) is the natural logarithm; log(x, b) the logarithm to the base b.
             Complex lx = IsReal(a[0].value) && a[0].value.real() >= 0 ? Complex(std::log(a[0].value.real()))
                                                                        : std::log(a[0].value);
             if (a.size() == 1) {
                 out = Pure(lx);
                 return true;
             }
             // The quotient of two natural logarithms: log(8, 2) is 2.0794 / 0.6931 = 3. A base of
             // 1 has the logarithm 0 and is refused, as it would be the divisor.
             Complex lb = std::log(a[1].value);
             if (lb == Complex(0.0))
                 return DivisionByZero(e);
             out = Pure(lx / lb);
             return true;
         },
         kRatio},
        {L"log20", 1, 1,
         [](Args& a, const EvalState&, ExprQuantity& out, AString&) {
             // The logarithm to the base 20 (log(x, 20)).
             const Complex& z = a[0].value;
             Complex lx = IsReal(z) && z.real() >= 0 ? Complex(std::log(z.real())) : std::log(z);
             out = Pure(lx / std::log(20.0));
             return true;
         },
         kRatio},
        {L"sqrt", 1, 1,
         [](Args& a, const EvalState&, ExprQuantity& out, AString&) {
             // A negative or complex number takes the complex root: -4 gives 2i. The dimension is
             // raised to the power 0.5 along with the number, so the two stay in step.
             const Complex& z = a[0].value;
             // The square root of an area is a length.
             out = WithDimension(IsReal(z) && z.real() >= 0 ? Complex(std::sqrt(z.real())) : std::sqrt(z),
                                 ExprQuantity::kDerivedUnits, a[0].dimension.Power(0.5));
             return true;
         }},
        UnaryKeepingUnit(L"abs", CAbs),
        UnaryKeepingUnit(L"mag", CAbs),
        UnaryKeepingUnit(L"re", CReal),
        UnaryKeepingUnit(L"im", CImag),
        UnaryKeepingUnit(L"conjg", CConj),
        ArgumentAngle(L"ang", Units::kRadian),
        ArgumentAngle(L"arg", Units::kRadian),
        ArgumentAngle(L"ang_rad", Units::kRadian),
        ArgumentAngle(L"cang_rad", Units::kRadian),
        ArgumentAngle(L"ang_deg", Units::kDegree),
        ArgumentAngle(L"cang_deg", Units::kDegree),
        {L"atan2", 2, 2,
         [](Args& a, const EvalState& s, ExprQuantity& out, AString& e) {
             // The first argument is y, the second x. These two variables only serve the check for
             // real numbers; the result reads the arguments again after the alignment, because the
             // ratio needs both in one unit.
             double y = 0.0, x = 0.0;
             if (!RealArgument(a[0], L"atan2", y, e) || !RealArgument(a[1], L"atan2", x, e))
                 return false;
             ExprQuantity shape;
             if (!AlignAdditive(a[0], a[1], s, shape, L"atan2", e))
                 return false;
             out = WithUnits(std::atan2(a[0].value.real(), a[1].value.real()), Units::kRadian);
             return true;
         }},
        Rectangular(L"cmplx"),
        Rectangular(L"rect"),
        {L"polar", 2, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             // A magnitude of any kind and an angle.
             if (!CheckArgument(FunctionDef{L"polar", 2, 2, nullptr, kAngle}, a[1], e))
                 return false;
             // Only the second argument is checked as an angle: a kind given in the row would hold
             // for both and refuse a magnitude with a unit. std::polar takes radians, so a
             // magnitude of 2 and an angle of 1.5708 give about 2i.
             out = WithDimension(std::polar(a[0].value.real(), a[1].value.real()), a[0].units, a[0].dimension);
             return true;
         }},
        Decibel(L"dB", 20.0, 1.0),
        Decibel(L"dB20", 20.0, 1.0),
        Decibel(L"dB10", 10.0, 1.0),
        Decibel(L"dBW", 10.0, 1.0),
        Decibel(L"dBm", 10.0, 1e-3),
        UnaryReal(L"sgn", RSign, kPureResult),
        UnaryReal(L"int", RTrunc, kKeepsUnit),
        UnaryReal(L"nint", RRound, kKeepsUnit),
        UnaryReal(L"floor", RFloor, kKeepsUnit),
        UnaryReal(L"ceil", RCeil, kKeepsUnit),
        UnaryReal(L"even", REven, kPureResult),
        UnaryReal(L"odd", ROdd, kPureResult),
        Extreme(L"min", RMin),
        Extreme(L"max", RMax),
        {L"pow", 2, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) { return RaiseToPower(a[0], a[1], out, e); }},
        Remainder(L"mod", RMod),
        Remainder(L"rem", RRem),
        UnaryReal(L"j0", RJ0, kPureResult, kRatio),
        UnaryReal(L"j1", RJ1, kPureResult, kRatio),
        {L"jn", 2, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             double n = 0.0, x = 0.0;
             if (!RealArgument(a[0], L"jn", n, e) || !RealArgument(a[1], L"jn", x, e))
                 return false;
             if (n != std::floor(n) || n < 0 || n > 1000) {
                 e = L"The order of jn must be a whole number from 0 to 1000";
                 return false;
             }
             // For negative x an odd order changes the sign and an even one does not: jn(3, -2) is
             // -J3(2) and jn(2, -2) is J2(2). The library function is not meant for negative x,
             // hence the magnitude.
             double sign = (x < 0 && std::fmod(n, 2.0) != 0.0) ? -1.0 : 1.0;
             out = Pure(sign * std::cyl_bessel_j(n, std::abs(x)));
             return true;
         },
         kRatio},
        UnaryReal(L"y0", RY0, kPureResult, kRatio, kPositiveOnly),
        UnaryReal(L"y1", RY1, kPureResult, kRatio, kPositiveOnly),
        {L"yn", 2, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             double n = 0.0, x = 0.0;
             if (!RealArgument(a[0], L"yn", n, e) || !RealArgument(a[1], L"yn", x, e))
                 return false;
             // Unlike jn there is no mirrored case for negative x: the function falls to minus
             // infinity at 0 and is not real below it, so x must be above 0.
             if (n != std::floor(n) || n < 0 || n > 1000 || x <= 0) {
                 e = L"The function yn takes a whole order from 0 to 1000 and a positive number";
                 return false;
             }
             out = Pure(std::cyl_neumann(n, x));
             return true;
         },
         kRatio},
        // One-port conversions between reflection (s), impedance (z) and
        // admittance (y), with an optional reference impedance (50 ohms).
        {L"s2z", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             Complex z0 = a.size() > 1 ? a[1].value : Complex(50.0);
             // s = 1 is an open circuit with no finite impedance. With the default of 50 ohms s =
             // 0 gives 50 and s = 0.5 gives 50 * 1.5 / 0.5 = 150.
             if (a[0].value == Complex(1.0))
                 return DivisionByZero(e);
             out = Pure(z0 * (1.0 + a[0].value) / (1.0 - a[0].value));
             return true;
         }},
        {L"s2y", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             Complex z0 = a.size() > 1 ? a[1].value : Complex(50.0);
             Complex d = z0 * (1.0 + a[0].value);
             // Zero for s = -1, a short circuit, and also for a reference of 0. With 50 ohms s = 0
             // gives 1 / 50 = 0.02.
             if (d == Complex(0.0))
                 return DivisionByZero(e);
             out = Pure((1.0 - a[0].value) / d);
             return true;
         }},
        {L"y2s", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             Complex z0 = a.size() > 1 ? a[1].value : Complex(50.0);
             Complex d = 1.0 + a[0].value * z0;
             // Zero when y * z0 is -1, where the reflection has no bound. y = 0.02 with 50 ohms is
             // a match and gives 0; y = 0 gives 1.
             if (d == Complex(0.0))
                 return DivisionByZero(e);
             out = Pure((1.0 - a[0].value * z0) / d);
             return true;
         }},
        {L"y2z", 1, 1,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             if (a[0].value == Complex(0.0))
                 return DivisionByZero(e);
             out = Pure(1.0 / a[0].value);
             return true;
         }},
    };
    return table;
}

const FunctionDef* FindFunction(const AString& name)
{
    // Compares without regard to case and takes the first match, so of two rows that differ only
    // in case the second would be out of reach.
    for (const auto& def : Functions())
        if (name.EqualsNoCase(def.name))
            return &def;
    return nullptr;
}

// Functions over data sets (curves, sweeps) or the host; they have no meaning
// for a single value.
bool IsDataFunction(const AString& name)
{
    // Listed so that a call to one of them gets its own error text; without this they would be
    // reported as unknown functions.
    static const wchar_t* const names[] = {L"deriv", L"integ", L"intrx", L"intry", L"msmooth", L"pk2pk", L"PWLX",
                                           L"PWLY",  L"risetime", L"rms", L"avg",  L"max2", L"min2"};
    for (const wchar_t* n : names)
        if (name.EqualsNoCase(n))
            return true;
    return false;
}

} // namespace

const FunctionDef* ResolveCall(const ExprFunction& call, SpecialForm& form, AString& error)
{
    const AString& name = call.GetName();
    int count = static_cast<int>(call.GetArgumentCount());
    // Reset first, because the caller tells the two meanings of a null result apart by it: with
    // kNone it is an error, otherwise a special form with no row in the table.
    form = SpecialForm::kNone;
    if (name.EqualsNoCase(L"if") || name.EqualsNoCase(kRescaledFunction)) {
        const bool isIf = name.EqualsNoCase(L"if");
        const int needed = isIf ? 3 : 2;
        // Exact, since the evaluator fetches the arguments of both forms by fixed index.
        if (count != needed) {
            error = AString::Format(L"The function %ls takes %d arguments", isIf ? L"if" : kRescaledFunction, needed);
            return nullptr;
        }
        form = isIf ? SpecialForm::kIf : SpecialForm::kRescaled;
        return nullptr;
    }
    if (name.EqualsNoCase(L"message")) {
        error = L"The function message cannot be evaluated here";
        return nullptr;
    }
    if (IsDataFunction(name)) {
        error = AString::Format(L"The function %ls needs a data set and cannot be evaluated for a single value",
                                name.c_str());
        return nullptr;
    }
    const FunctionDef* def = FindFunction(name);
    if (!def) {
        error = AString::Format(L"Unknown function '%ls'", name.c_str());
        return nullptr;
    }
    // A negative largest count switches the upper test off. The wording follows the row: min()
    // fails with 'at least 1', sin(1, 2) with '1 argument(s)' and log(1, 2, 3) with '1 to 2
    // arguments'.
    if (count < def->minArgs || (def->maxArgs >= 0 && count > def->maxArgs)) {
        if (def->maxArgs < 0)
            error = AString::Format(L"The function %ls takes at least %d argument(s)", def->name, def->minArgs);
        else if (def->minArgs == def->maxArgs)
            error = AString::Format(L"The function %ls takes %d argument(s)", def->name, def->minArgs);
        else
            error = AString::Format(L"The function %ls takes %d to %d arguments", def->name, def->minArgs, def->maxArgs);
        return nullptr;
    }
    return def;
}

bool CheckArgument(const FunctionDef& function, const ExprQuantity& argument, AString& error)
{
    // kRatio and kAngle pass and refuse the same arguments and differ only in the wording of the
    // error. Text is let through here because the evaluator has already refused it for table
    // functions.
    if (function.arguments == ArgumentKind::kAny || argument.isText || argument.dimension.IsRatio())
        return true;
    error = AString::Format(L"The function %ls takes %ls, not a quantity in %ls", function.name,
                            function.arguments == ArgumentKind::kAngle ? L"an angle or a number without unit"
                                                                       : L"a number without unit",
                            KindText(argument).c_str());
    return false;
}

} // namespace quantity
