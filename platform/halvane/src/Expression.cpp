#include "halvane/Expression.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <unordered_set>

#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"
#include "ThreadStack.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kNoUnits = Units::kNoUnits;
constexpr int kDerived = ExprQuantity::kDerivedUnits;

bool IsIdentStart(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L'$';
}

bool IsIdentChar(wchar_t c)
{
    return IsIdentStart(c) || (c >= L'0' && c <= L'9');
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// ---------------------------------------------------------------------------
// Parser: operator precedence over the characters of the text, with stacks of
// its own for operands and pending operators, so that no nesting and no chain
// of operators makes it recurse. It builds the tree the grammar of
// Expression.h gives: || && comparisons + - * / unary ^ (right-associative;
// a unary operator binds looser than ^ on its right, so "-2^2" is -(2^2)).

class Parser {
public:
    Parser(const AString& text, int defaultUnits) : m_s(text), m_defaultUnits(defaultUnits) {}

    std::unique_ptr<ExprNode> ParseAll(AString& error)
    {
        std::unique_ptr<ExprNode> root = Run();
        if (!root) {
            error = m_error.empty() ? AString(L"Syntax error") : m_error;
            return nullptr;
        }
        return root;
    }

    // The units written, in text order.
    std::vector<Expression::UnitSpan> TakeUnits() { return std::move(m_units); }

private:
    using Node = std::unique_ptr<ExprNode>;

    // A pending operator, or the mark of an open parenthesis or call.
    struct Pending {
        enum Kind { kUnaryOp, kBinaryOp, kGroup, kCall };
        explicit Pending(Kind k, wchar_t u = 0) : kind(k), unary(u) {}
        Kind kind;
        wchar_t unary;
        ExprBinary::Op binary = ExprBinary::kAdd;
        AString name;        // kCall
        size_t operands = 0; // kCall: operands on the stack before its arguments
    };

    static constexpr int kUnaryBinding = 6; // between * / (5) and ^ (7)

    static int Binding(const Pending& p)
    {
        return p.kind == Pending::kUnaryOp ? kUnaryBinding : ExprBinary::Precedence(p.binary);
    }

    void SkipBlanks()
    {
        while (m_pos < m_s.size() && IsBlank(m_s[m_pos]))
            ++m_pos;
    }

    bool Accept(const wchar_t* token)
    {
        SkipBlanks();
        size_t n = wcslen(token);
        if (m_s.compare(m_pos, n, token) != 0)
            return false;
        m_pos += n;
        return true;
    }

    std::nullptr_t Fail(const AString& message)
    {
        if (m_error.empty())
            m_error = message;
        return nullptr;
    }

    std::nullptr_t FailAt(size_t pos, const wchar_t* what)
    {
        if (pos >= m_s.size())
            return Fail(L"Syntax error: unexpected end of expression");
        return Fail(AString::Format(L"Syntax error at position %d: %s '%lc'", static_cast<int>(pos + 1), what, m_s[pos]));
    }

    // A unary operator ('-', '+', or '!' that is not "!=") at the position.
    bool UnaryOperatorHere() const
    {
        return m_pos < m_s.size() &&
               (m_s[m_pos] == L'-' || m_s[m_pos] == L'+' ||
                (m_s[m_pos] == L'!' && (m_pos + 1 >= m_s.size() || m_s[m_pos + 1] != L'=')));
    }

    // A binary operator at the position (blanks skipped): consumes it.
    bool AcceptBinary(ExprBinary::Op& op)
    {
        SkipBlanks();
        if (m_pos >= m_s.size())
            return false;
        const wchar_t c = m_s[m_pos];
        const wchar_t next = m_pos + 1 < m_s.size() ? m_s[m_pos + 1] : L'\0';
        const bool pair = next == (c == L'&' || c == L'|' ? c : L'=');
        switch (c) {
        case L'+': op = ExprBinary::kAdd; break;
        case L'-': op = ExprBinary::kSubtract; break;
        case L'*': op = ExprBinary::kMultiply; break;
        case L'/': op = ExprBinary::kDivide; break;
        case L'^': op = ExprBinary::kPower; break;
        case L'<': op = pair ? ExprBinary::kLessEqual : ExprBinary::kLess; break;
        case L'>': op = pair ? ExprBinary::kGreaterEqual : ExprBinary::kGreater; break;
        case L'=': op = ExprBinary::kEqual; break;
        case L'!': op = ExprBinary::kNotEqual; break;
        case L'&': op = ExprBinary::kAnd; break;
        case L'|': op = ExprBinary::kOr; break;
        default: return false;
        }
        // "=", "!", "&" and "|" are operators only doubled ("==", "!=", "&&", "||").
        const bool twoCharacters = c == L'=' || c == L'!' || c == L'&' || c == L'|';
        if (twoCharacters && !pair)
            return false;
        const size_t length = pair && (twoCharacters || c == L'<' || c == L'>') ? 2 : 1;
        m_pos += length;
        return true;
    }

    // Builds the node of the pending operator on top from the operands it takes.
    void Reduce()
    {
        Pending p = std::move(m_pending.back());
        m_pending.pop_back();
        if (p.kind == Pending::kUnaryOp) {
            Node operand = std::move(m_operands.back());
            m_operands.back() = std::make_unique<ExprUnary>(p.unary, std::move(operand));
            return;
        }
        Node right = std::move(m_operands.back());
        m_operands.pop_back();
        Node left = std::move(m_operands.back());
        m_operands.back() = std::make_unique<ExprBinary>(p.binary, std::move(left), std::move(right));
    }

    // Reduces the operators that bind at least as tightly as `binding` (more
    // tightly for the right-associative ^), down to the innermost mark.
    void ReduceFor(int binding, bool rightAssociative)
    {
        while (!m_pending.empty()) {
            const Pending& top = m_pending.back();
            if (top.kind == Pending::kGroup || top.kind == Pending::kCall)
                return;
            int b = Binding(top);
            if (b < binding || (b == binding && rightAssociative))
                return;
            Reduce();
        }
    }

    // The innermost open parenthesis or call, or null.
    const Pending* InnermostMark() const
    {
        for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it)
            if (it->kind == Pending::kGroup || it->kind == Pending::kCall)
                return &*it;
        return nullptr;
    }

    // ')' after an operand: closes the innermost parenthesis or call.
    bool Close()
    {
        ReduceFor(0, false);
        if (m_pending.empty())
            {
            Fail(L"Unbalanced parentheses");
            return false;
        }
        Pending mark = std::move(m_pending.back());
        m_pending.pop_back();
        if (mark.kind == Pending::kCall) {
            std::vector<Node> arguments;
            for (size_t i = mark.operands; i < m_operands.size(); ++i)
                arguments.push_back(std::move(m_operands[i]));
            m_operands.resize(mark.operands);
            m_operands.push_back(std::make_unique<ExprFunction>(mark.name, std::move(arguments)));
            return true;
        }
        Node node = std::make_unique<ExprParentheses>(std::move(m_operands.back()));
        int units = kNoUnits;
        AString unitText;
        if (TryUnit(units, unitText))
            node = std::make_unique<ExprUnitSuffix>(std::move(node), units, unitText);
        m_operands.back() = std::move(node);
        return true;
    }

    // Reads one operand, or an opening that an operand must follow (a unary
    // operator, '(' or "name("). True when an operand was read.
    bool Operand(bool& done)
    {
        done = false;
        SkipBlanks();
        if (m_pos >= m_s.size())
            {
            Fail(L"Syntax error: unexpected end of expression");
            return false;
        }
        const wchar_t c = m_s[m_pos];
        if (UnaryOperatorHere()) {
            m_pending.emplace_back(Pending::kUnaryOp, c);
            ++m_pos;
            return true;
        }
        if (IsDigit(c) || (c == L'.' && m_pos + 1 < m_s.size() && IsDigit(m_s[m_pos + 1])))
            return Push(ParseNumber(), done);
        if (c == L'"')
            return Push(ParseString(), done);
        if (IsIdentStart(c)) {
            size_t start = m_pos;
            while (m_pos < m_s.size() && IsIdentChar(m_s[m_pos]))
                ++m_pos;
            AString name = m_s.substr(start, m_pos - start);
            if (!Accept(L"("))
                return Push(std::make_unique<ExprLabel>(name), done);
            if (Accept(L")"))
                return Push(std::make_unique<ExprFunction>(name, std::vector<Node>()), done);
            Pending call(Pending::kCall);
            call.name = std::move(name);
            call.operands = m_operands.size();
            m_pending.push_back(std::move(call));
            return true;
        }
        if (c == L'(') {
            ++m_pos;
            m_pending.emplace_back(Pending::kGroup);
            return true;
        }
        if (c == L')')
            {
            Fail(L"Unbalanced parentheses");
            return false;
        }
        FailAt(m_pos, L"unexpected");
        return false;
    }

    bool Push(Node node, bool& done)
    {
        if (!node)
            return false;
        m_operands.push_back(std::move(node));
        done = true;
        return true;
    }

    Node Run()
    {
        SkipBlanks();
        if (m_pos >= m_s.size())
            return Fail(L"Empty expression");
        for (;;) {
            // An operand, after any openings.
            bool done = false;
            while (!done)
                if (!Operand(done))
                    return nullptr;
            // Then an operator, a ',' or ')' of an open call or parenthesis, or the end.
            for (;;) {
                SkipBlanks();
                if (m_pos >= m_s.size()) {
                    ReduceFor(0, false);
                    if (!m_pending.empty())
                        return Fail(L"Unbalanced parentheses");
                    return std::move(m_operands.back());
                }
                ExprBinary::Op op;
                if (AcceptBinary(op)) {
                    const bool power = op == ExprBinary::kPower;
                    ReduceFor(ExprBinary::Precedence(op), power);
                    Pending p(Pending::kBinaryOp);
                    p.binary = op;
                    m_pending.push_back(std::move(p));
                    break;
                }
                const wchar_t c = m_s[m_pos];
                const Pending* mark = InnermostMark();
                if (c == L')') {
                    if (!mark)
                        return Fail(L"Unbalanced parentheses");
                    ++m_pos;
                    if (!Close())
                        return nullptr;
                    continue;
                }
                if (c == L',' && mark && mark->kind == Pending::kCall) {
                    ++m_pos;
                    ReduceFor(0, false);
                    break;
                }
                return FailAt(m_pos, mark ? L"unexpected" : L"unexpected text");
            }
        }
    }

    // Reads a unit name at the current position (blanks allowed before it)
    // when one follows; otherwise leaves the position unchanged.
    bool TryUnit(int& units, AString& unitText)
    {
        size_t save = m_pos;
        SkipBlanks();
        size_t start = m_pos;
        if (m_pos < m_s.size() && IsIdentStart(m_s[m_pos])) {
            size_t end = m_pos;
            while (end < m_s.size() && IsIdentChar(m_s[end]))
                ++end;
            AString name = m_s.substr(m_pos, end - m_pos);
            size_t after = end;
            while (after < m_s.size() && IsBlank(m_s[after]))
                ++after;
            bool isCall = after < m_s.size() && m_s[after] == L'(';
            const UnitDefinition* def = isCall ? nullptr : Units::GetUnitDef(name);
            if (def) {
                m_pos = end;
                units = def->GetFullUnitType();
                unitText = name;
                m_units.push_back({start, end, units});
                return true;
            }
        }
        m_pos = save;
        return false;
    }

    Node ParseNumber()
    {
        size_t start = m_pos;
        while (m_pos < m_s.size() && IsDigit(m_s[m_pos]))
            ++m_pos;
        if (m_pos < m_s.size() && m_s[m_pos] == L'.') {
            ++m_pos;
            while (m_pos < m_s.size() && IsDigit(m_s[m_pos]))
                ++m_pos;
        }
        if (m_pos < m_s.size() && (m_s[m_pos] == L'e' || m_s[m_pos] == L'E')) {
            size_t p = m_pos + 1;
            if (p < m_s.size() && (m_s[p] == L'+' || m_s[p] == L'-'))
                ++p;
            if (p < m_s.size() && IsDigit(m_s[p])) {
                while (p < m_s.size() && IsDigit(m_s[p]))
                    ++p;
                m_pos = p;
            }
        }
        // The digits are ASCII: read them from a narrow copy (exactly, as
        // strtod does; plain integers of up to 15 digits directly).
        const size_t length = m_pos - start;
        double number = 0.0;
        bool digitsOnly = length <= 15;
        for (size_t i = start; digitsOnly && i < m_pos; ++i) {
            if (!IsDigit(m_s[i]))
                digitsOnly = false;
            else
                number = number * 10 + (m_s[i] - L'0');
        }
        if (!digitsOnly) {
            std::string narrow(length, '\0');
            for (size_t i = 0; i < length; ++i)
                narrow[i] = static_cast<char>(m_s[start + i]);
            char* end = nullptr;
            number = std::strtod(narrow.c_str(), &end);
            if (end != narrow.c_str() + narrow.size() || !std::isfinite(number))
                return Fail(AString::Format(L"Syntax error at position %d: bad number '%ls'", static_cast<int>(start + 1),
                                            m_s.substr(start, length).c_str()));
        }
        // An imaginary suffix directly after the digits: "4j", "4i".
        if (m_pos < m_s.size() && (m_s[m_pos] == L'j' || m_s[m_pos] == L'i') &&
            (m_pos + 1 >= m_s.size() || !IsIdentChar(m_s[m_pos + 1]))) {
            ++m_pos;
            return std::make_unique<ExprImaginary>(m_s.substr(start, m_pos - start), number);
        }
        int units = kNoUnits;
        AString unitText;
        TryUnit(units, unitText);
        return std::make_unique<ExprNumber>(m_s.substr(start, m_pos - start), number, units, m_defaultUnits);
    }

    Node ParseString()
    {
        size_t start = m_pos++;
        AString value;
        while (m_pos < m_s.size() && m_s[m_pos] != L'"') {
            if (m_s[m_pos] == L'\\' && m_pos + 1 < m_s.size() && (m_s[m_pos + 1] == L'"' || m_s[m_pos + 1] == L'\\'))
                ++m_pos;
            value.push_back(m_s[m_pos++]);
        }
        if (m_pos >= m_s.size())
            return Fail(AString::Format(L"Syntax error at position %d: unterminated text", static_cast<int>(start + 1)));
        ++m_pos;
        return std::make_unique<ExprText>(m_s.substr(start, m_pos - start), value);
    }

    const AString& m_s;
    int m_defaultUnits;
    size_t m_pos = 0;
    AString m_error;
    std::vector<Node> m_operands;
    std::vector<Pending> m_pending;
    std::vector<Expression::UnitSpan> m_units;
};

// ---------------------------------------------------------------------------
// Evaluation.

using Complex = std::complex<double>;

bool Finite(const Complex& z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

bool IsReal(const Complex& z)
{
    return z.imag() == 0.0;
}

bool HasRealUnit(int units)
{
    return units != kNoUnits && units != kDerived;
}

// The unit in which a pure number is read next to a quantity in `other`: the
// value's own unit when it is of the same kind, otherwise `other`.
int UnitForPureNumber(int other, int valueUnits)
{
    if (HasRealUnit(valueUnits) && Units::GetUnitType(valueUnits) == Units::GetUnitType(other))
        return valueUnits;
    return other;
}

AString UnitName(int units)
{
    AString name = Units::GetUnitString(units);
    return name.empty() ? AString::Format(L"unit %d", units) : name;
}

// Brings the two operands of an addition, subtraction, comparison or a
// function of like quantities to SI and gives the unit of the result in
// `units`. Quantities of two different kinds are refused: `what` names the
// operation in the error ("'+'", "min").
bool AlignAdditive(ExprQuantity& a, ExprQuantity& b, int valueUnits, int& units, const wchar_t* what, AString& error)
{
    bool aHas = a.units != kNoUnits;
    bool bHas = b.units != kNoUnits;
    if (!aHas && !bHas) {
        units = kNoUnits;
    } else if (!aHas && HasRealUnit(b.units)) {
        a.value *= Units::ConvertToSI(1.0, UnitForPureNumber(b.units, valueUnits));
        units = b.units;
    } else if (!bHas && HasRealUnit(a.units)) {
        b.value *= Units::ConvertToSI(1.0, UnitForPureNumber(a.units, valueUnits));
        units = a.units;
    } else if (aHas && bHas) {
        if (HasRealUnit(a.units) && HasRealUnit(b.units) &&
            Units::GetUnitType(a.units) != Units::GetUnitType(b.units)) {
            error = AString::Format(L"Quantities of different kinds in %ls: %ls and %ls", what,
                                    UnitName(a.units).c_str(), UnitName(b.units).c_str());
            return false;
        }
        units = a.units == kDerived ? b.units : a.units;
    } else {
        units = kDerived; // a derived quantity and a pure number (taken as SI)
    }
    return true;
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
    if (HasRealUnit(a) && HasRealUnit(b) && Units::GetUnitType(a) == Units::GetUnitType(b))
        return kNoUnits; // a ratio of two lengths is a pure number
    return kDerived;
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

struct EvalState {
    int valueUnits;
};


bool NotText(const ExprQuantity& q, const wchar_t* where, AString& error)
{
    if (!q.isText)
        return true;
    error = AString::Format(L"A text cannot be used in %ls", where);
    return false;
}

// `what` names the operation in the error ("'+'", "sqrt").
bool CheckFinite(const ExprQuantity& q, const wchar_t* what, AString& error)
{
    if (Finite(q.value))
        return true;
    error = AString::Format(L"The result of %ls is not a finite number", what);
    return false;
}

// --- functions ---

using Args = std::vector<ExprQuantity>;
using FunctionBody = std::function<bool(Args& args, const EvalState& state, ExprQuantity& out, AString& error)>;

struct FunctionDef {
    const wchar_t* name;
    int minArgs;
    int maxArgs; // -1: no limit
    FunctionBody body;
};

// A zero imaginary part is kept as +0, so that a negated real number stays
// on the real axis for arg() and sqrt().
Complex Normalized(const Complex& z)
{
    return z.imag() == 0.0 ? Complex(z.real(), 0.0) : z;
}

ExprQuantity Pure(const Complex& z)
{
    ExprQuantity q;
    q.value = Normalized(z);
    return q;
}

ExprQuantity WithUnits(const Complex& z, int units)
{
    ExprQuantity q;
    q.value = Normalized(z);
    q.units = units;
    return q;
}

// A function of one argument giving a pure number: the real function inside
// its domain, the complex one elsewhere.
FunctionBody PureFunction(double (*realFn)(double), Complex (*complexFn)(const Complex&),
                          bool (*inDomain)(double) = nullptr)
{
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
        if (IsReal(out.value))
            out.units = Units::kRadian;
        return true;
    };
}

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
    return factor * std::log10(std::abs(q.value) / reference);
}

bool DivisionByZero(AString& error)
{
    error = L"Division by zero";
    return false;
}

double RSign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }
double RTrunc(double x) { return std::trunc(x); }
double RRound(double x) { return std::round(x); }
double RFloor(double x) { return std::floor(x); }
double RCeil(double x) { return std::ceil(x); }
double REven(double x) { return std::fmod(std::round(x), 2.0) == 0.0 ? 1.0 : 0.0; }
double ROdd(double x) { return std::fmod(std::round(x), 2.0) != 0.0 ? 1.0 : 0.0; }
// The Bessel functions of the first kind extended to negative numbers (j0 even, j1 odd).
double RJ0(double x) { return std::cyl_bessel_j(0.0, std::abs(x)); }
double RJ1(double x) { return (x < 0 ? -1.0 : 1.0) * std::cyl_bessel_j(1.0, std::abs(x)); }
double RY0(double x) { return std::cyl_neumann(0.0, x); }
double RY1(double x) { return std::cyl_neumann(1.0, x); }
double RMin(double x, double y) { return std::min(x, y); }
double RMax(double x, double y) { return std::max(x, y); }
double RMod(double x, double y) { return x - y * std::floor(x / y); }
double RRem(double x, double y) { return std::fmod(x, y); }
Complex CAbs(const Complex& z) { return std::abs(z); }
Complex CReal(const Complex& z) { return z.real(); }
Complex CImag(const Complex& z) { return z.imag(); }
Complex CConj(const Complex& z) { return std::conj(z); }

// --- factories of the rows of the function table that differ only in name and arithmetic

constexpr bool kPureResult = false; // the result is a number without unit
constexpr bool kKeepsUnit = true;   // the result is in the argument's unit
constexpr bool kPositiveOnly = true; // the argument must be above 0

// A function of one real argument (a complex one is refused): fn of its
// number, as a pure number or in the argument's unit. With kPositiveOnly a
// number that is not above 0 is refused too.
FunctionDef UnaryReal(const wchar_t* name, double (*fn)(double), bool keepsUnit, bool positiveOnly = false)
{
    return {name, 1, 1, [=](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
                double x = 0.0;
                if (!RealArgument(a[0], name, x, e))
                    return false;
                if (positiveOnly && x <= 0) {
                    e = AString::Format(L"The function %ls takes a positive number", name);
                    return false;
                }
                out = keepsUnit ? WithUnits(fn(x), a[0].units) : Pure(fn(x));
                return true;
            }};
}

// A function of one complex argument whose result keeps the argument's unit.
FunctionDef UnaryKeepingUnit(const wchar_t* name, Complex (*fn)(const Complex&))
{
    return {name, 1, 1, [=](Args& a, const EvalState&, ExprQuantity& out, AString&) {
                out = WithUnits(fn(a[0].value), a[0].units);
                return true;
            }};
}

// The angle of a complex number (radians), shown in the given angle unit.
FunctionDef ArgumentAngle(const wchar_t* name, int units)
{
    return {name, 1, 1, [=](Args& a, const EvalState&, ExprQuantity& out, AString&) {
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
                int units = kNoUnits;
                if (!AlignAdditive(a[0], a[1], s.valueUnits, units, name, e))
                    return false;
                out = WithUnits(Complex(a[0].value.real(), a[1].value.real()), units);
                return true;
            }};
}

// The smallest or largest of one or more real arguments (pick keeps one of two).
FunctionDef Extreme(const wchar_t* name, double (*pick)(double, double))
{
    return {name, 1, -1, [=](Args& a, const EvalState& s, ExprQuantity& out, AString& e) {
                out = a[0];
                for (size_t i = 1; i < a.size(); ++i) {
                    ExprQuantity next = a[i];
                    int units = kNoUnits;
                    if (!AlignAdditive(out, next, s.valueUnits, units, name, e))
                        return false;
                    double x = 0.0, y = 0.0;
                    if (!RealArgument(out, name, x, e) || !RealArgument(next, name, y, e))
                        return false;
                    out = WithUnits(pick(x, y), units);
                }
                return true;
            }};
}

// A remainder of two real arguments in their common unit; a zero divisor is refused.
FunctionDef Remainder(const wchar_t* name, double (*fn)(double, double))
{
    return {name, 2, 2, [=](Args& a, const EvalState& s, ExprQuantity& out, AString& e) {
                int units = kNoUnits;
                if (!AlignAdditive(a[0], a[1], s.valueUnits, units, name, e))
                    return false;
                double x = 0.0, y = 0.0;
                if (!RealArgument(a[0], name, x, e) || !RealArgument(a[1], name, y, e))
                    return false;
                if (y == 0.0)
                    return DivisionByZero(e);
                out = WithUnits(fn(x, y), units);
                return true;
            }};
}

const std::vector<FunctionDef>& Functions()
{
    static const std::vector<FunctionDef> table = {
        {L"sin", 1, 1, PureFunction(RSin, CSin)},
        {L"cos", 1, 1, PureFunction(RCos, CCos)},
        {L"tan", 1, 1, PureFunction(RTan, CTan)},
        {L"sinh", 1, 1, PureFunction(RSinh, CSinh)},
        {L"cosh", 1, 1, PureFunction(RCosh, CCosh)},
        {L"tanh", 1, 1, PureFunction(RTanh, CTanh)},
        {L"asin", 1, 1, AngleFunction(RAsin, CAsin, UnitInterval)},
        {L"acos", 1, 1, AngleFunction(RAcos, CAcos, UnitInterval)},
        {L"atan", 1, 1, AngleFunction(RAtan, CAtan)},
        {L"asinh", 1, 1, PureFunction(RAsinh, CAsinh)},
        {L"acosh", 1, 1, PureFunction(RAcosh, CAcosh, NotBelowOne)},
        {L"atanh", 1, 1, PureFunction(RAtanh, CAtanh, UnitInterval)},
        {L"exp", 1, 1, PureFunction(RExp, CExp)},
        {L"ln", 1, 1, PureFunction(RLog, CLog, NotNegative)},
        {L"log10", 1, 1, PureFunction(RLog10, CLog10, NotNegative)},
        {L"log", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             // log(x) is the natural logarithm; log(x, b) the logarithm to the base b.
             Complex lx = IsReal(a[0].value) && a[0].value.real() >= 0 ? Complex(std::log(a[0].value.real()))
                                                                        : std::log(a[0].value);
             if (a.size() == 1) {
                 out = Pure(lx);
                 return true;
             }
             Complex lb = std::log(a[1].value);
             if (lb == Complex(0.0))
                 return DivisionByZero(e);
             out = Pure(lx / lb);
             return true;
         }},
        {L"log20", 1, 1,
         [](Args& a, const EvalState&, ExprQuantity& out, AString&) {
             // The logarithm to the base 20 (log(x, 20)).
             const Complex& z = a[0].value;
             Complex lx = IsReal(z) && z.real() >= 0 ? Complex(std::log(z.real())) : std::log(z);
             out = Pure(lx / std::log(20.0));
             return true;
         }},
        {L"sqrt", 1, 1,
         [](Args& a, const EvalState&, ExprQuantity& out, AString&) {
             const Complex& z = a[0].value;
             out = Pure(IsReal(z) && z.real() >= 0 ? Complex(std::sqrt(z.real())) : std::sqrt(z));
             out.units = a[0].units == kNoUnits ? kNoUnits : kDerived;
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
             double y = 0.0, x = 0.0;
             if (!RealArgument(a[0], L"atan2", y, e) || !RealArgument(a[1], L"atan2", x, e))
                 return false;
             int units = kNoUnits;
             if (!AlignAdditive(a[0], a[1], s.valueUnits, units, L"atan2", e))
                 return false;
             out = WithUnits(std::atan2(a[0].value.real(), a[1].value.real()), Units::kRadian);
             return true;
         }},
        Rectangular(L"cmplx"),
        Rectangular(L"rect"),
        {L"polar", 2, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString&) {
             out = WithUnits(std::polar(a[0].value.real(), a[1].value.real()), a[0].units);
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
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             if (a[0].value == Complex(0.0) && a[1].value.real() < 0)
                 return DivisionByZero(e);
             out = Pure(Power(a[0].value, a[1].value));
             if (a[0].units != kNoUnits && a[1].value != Complex(1.0))
                 out.units = kDerived;
             else
                 out.units = a[0].units;
             return true;
         }},
        Remainder(L"mod", RMod),
        Remainder(L"rem", RRem),
        UnaryReal(L"j0", RJ0, kPureResult),
        UnaryReal(L"j1", RJ1, kPureResult),
        {L"jn", 2, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             double n = 0.0, x = 0.0;
             if (!RealArgument(a[0], L"jn", n, e) || !RealArgument(a[1], L"jn", x, e))
                 return false;
             if (n != std::floor(n) || n < 0 || n > 1000) {
                 e = L"The order of jn must be a whole number from 0 to 1000";
                 return false;
             }
             double sign = (x < 0 && std::fmod(n, 2.0) != 0.0) ? -1.0 : 1.0;
             out = Pure(sign * std::cyl_bessel_j(n, std::abs(x)));
             return true;
         }},
        UnaryReal(L"y0", RY0, kPureResult, kPositiveOnly),
        UnaryReal(L"y1", RY1, kPureResult, kPositiveOnly),
        {L"yn", 2, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             double n = 0.0, x = 0.0;
             if (!RealArgument(a[0], L"yn", n, e) || !RealArgument(a[1], L"yn", x, e))
                 return false;
             if (n != std::floor(n) || n < 0 || n > 1000 || x <= 0) {
                 e = L"The function yn takes a whole order from 0 to 1000 and a positive number";
                 return false;
             }
             out = Pure(std::cyl_neumann(n, x));
             return true;
         }},
        // One-port conversions between reflection (s), impedance (z) and
        // admittance (y), with an optional reference impedance (50 ohms).
        {L"s2z", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             Complex z0 = a.size() > 1 ? a[1].value : Complex(50.0);
             if (a[0].value == Complex(1.0))
                 return DivisionByZero(e);
             out = Pure(z0 * (1.0 + a[0].value) / (1.0 - a[0].value));
             return true;
         }},
        {L"s2y", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             Complex z0 = a.size() > 1 ? a[1].value : Complex(50.0);
             Complex d = z0 * (1.0 + a[0].value);
             if (d == Complex(0.0))
                 return DivisionByZero(e);
             out = Pure((1.0 - a[0].value) / d);
             return true;
         }},
        {L"y2s", 1, 2,
         [](Args& a, const EvalState&, ExprQuantity& out, AString& e) {
             Complex z0 = a.size() > 1 ? a[1].value : Complex(50.0);
             Complex d = 1.0 + a[0].value * z0;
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
    for (const auto& def : Functions())
        if (name.EqualsNoCase(def.name))
            return &def;
    return nullptr;
}

// Functions over data sets (curves, sweeps) or the host; they have no meaning
// for a single value.
bool IsDataFunction(const AString& name)
{
    static const wchar_t* const names[] = {L"deriv", L"integ", L"intrx", L"intry", L"msmooth", L"pk2pk", L"PWLX",
                                           L"PWLY",  L"risetime", L"rms", L"avg",  L"max2", L"min2"};
    for (const wchar_t* n : names)
        if (name.EqualsNoCase(n))
            return true;
    return false;
}

// The function a call names, after the checks that need no argument: null
// with `error` set when it cannot be evaluated. `isIf` is set for if(c, a, b),
// whose arguments are evaluated lazily.
const FunctionDef* ResolveCall(const ExprFunction& call, bool& isIf, AString& error)
{
    const AString& name = call.GetName();
    int count = static_cast<int>(call.GetArgumentCount());
    isIf = false;
    if (name.EqualsNoCase(L"if")) {
        if (count != 3) {
            error = L"The function if takes 3 arguments";
            return nullptr;
        }
        isIf = true;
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

// One binary operator other than && and ||: `acc` holds the left operand and
// receives the result.
bool Combine(ExprBinary::Op op, ExprQuantity& acc, ExprQuantity& b, const EvalState& state, AString& error)
{
    ExprQuantity& a = acc;
    const wchar_t* what = op == ExprBinary::kAdd ? L"'+'" : op == ExprBinary::kSubtract ? L"'-'" : L"a comparison";
    switch (op) {
    case ExprBinary::kAdd:
    case ExprBinary::kSubtract: {
        int units = kNoUnits;
        if (!AlignAdditive(a, b, state.valueUnits, units, what, error))
            return false;
        acc = WithUnits(op == ExprBinary::kAdd ? a.value + b.value : a.value - b.value, units);
        break;
    }
    case ExprBinary::kMultiply:
        acc = WithUnits(a.value * b.value, MultiplyUnits(a.units, b.units));
        break;
    case ExprBinary::kDivide:
        if (b.value == Complex(0.0))
            return DivisionByZero(error);
        acc = WithUnits(a.value / b.value, DivideUnits(a.units, b.units));
        break;
    case ExprBinary::kPower: {
        if (a.value == Complex(0.0) && b.value.real() < 0)
            return DivisionByZero(error);
        const int units = (a.units == kNoUnits || b.value == Complex(1.0)) ? a.units : kDerived;
        acc = Pure(Power(a.value, b.value));
        acc.units = units;
        break;
    }
    default: {
        int units = kNoUnits;
        if (!AlignAdditive(a, b, state.valueUnits, units, what, error))
            return false;
        bool result = false;
        double x = a.value.real(), y = b.value.real();
        switch (op) {
        case ExprBinary::kEqual: result = a.value == b.value; break;
        case ExprBinary::kNotEqual: result = a.value != b.value; break;
        case ExprBinary::kLess: result = x < y; break;
        case ExprBinary::kLessEqual: result = x <= y; break;
        case ExprBinary::kGreater: result = x > y; break;
        case ExprBinary::kGreaterEqual: result = x >= y; break;
        default: break;
        }
        acc = Pure(result ? 1.0 : 0.0);
        break;
    }
    }
    if (Finite(acc.value))
        return true;
    error = AString::Format(L"The result of '%ls' is not a finite number", ExprBinary::OperatorText(op));
    return false;
}

// Evaluation walks the tree with stacks of its own (the nodes under way and
// the values computed), so no depth of nesting and no length of a chain of
// operators makes it recurse. Operands are evaluated left to right; && and ||
// skip their right operand and if() the branch it does not take.
bool EvaluateTree(const ExprNode& root, const EvalState& rootState, ExprQuantity& out, AString& error)
{
    struct Frame {
        const ExprNode* node;
        EvalState state;
        int step; // operands done so far
    };
    // A call under way: where its argument values begin, and its function
    // (null for if()).
    struct Call {
        size_t base;
        const FunctionDef* function;
    };
    std::vector<Frame> frames;
    std::vector<Call> calls;
    std::vector<ExprQuantity> values;
    frames.push_back({&root, rootState, 0});
    // Starts a node as the operand of the frame on top (which may move).
    auto start = [&frames](const ExprNode& node, const EvalState& state) { frames.push_back({&node, state, 0}); };
    while (!frames.empty()) {
        Frame& f = frames.back();
        const ExprNode& node = *f.node;
        const EvalState state = f.state;
        switch (node.GetKind()) {
        case ExprNode::kNumber: {
            const auto& n = static_cast<const ExprNumber&>(node);
            if (n.HasExplicitUnits())
                values.push_back(WithUnits(Units::ConvertToSI(n.GetNumber(), n.GetExplicitUnits()), n.GetExplicitUnits()));
            else
                values.push_back(Pure(n.GetNumber()));
            frames.pop_back();
            continue;
        }
        case ExprNode::kImaginary:
            values.push_back(Pure(Complex(0.0, static_cast<const ExprImaginary&>(node).GetImaginary())));
            frames.pop_back();
            continue;
        case ExprNode::kText: {
            ExprQuantity q;
            q.isText = true;
            q.text = static_cast<const ExprText&>(node).GetString();
            values.push_back(std::move(q));
            frames.pop_back();
            continue;
        }
        case ExprNode::kLabel: {
            ExprQuantity q;
            if (!EvaluateVariable(static_cast<const ExprLabel&>(node).GetName(), q, error))
                return false;
            values.push_back(std::move(q));
            frames.pop_back();
            continue;
        }
        case ExprNode::kUnary: {
            const auto& u = static_cast<const ExprUnary&>(node);
            if (f.step++ == 0) {
                start(u.GetOperand(), state);
                continue;
            }
            ExprQuantity& v = values.back();
            if (!NotText(v, L"a calculation", error))
                return false;
            if (u.GetOperator() == L'-')
                v.value = Normalized(-v.value);
            else if (u.GetOperator() == L'!')
                v = Pure(v.value == Complex(0.0) ? 1.0 : 0.0);
            frames.pop_back();
            continue;
        }
        case ExprNode::kParentheses:
            if (f.step++ == 0) {
                start(static_cast<const ExprParentheses&>(node).GetInner(), state);
                continue;
            }
            frames.pop_back();
            continue;
        case ExprNode::kUnitSuffix: {
            // "(e)mm": e is evaluated as a value in mm.
            const auto& s = static_cast<const ExprUnitSuffix&>(node);
            if (f.step++ == 0) {
                start(s.GetOperand(), EvalState{s.GetUnits()});
                continue;
            }
            ExprQuantity& v = values.back();
            if (!NotText(v, L"a calculation", error))
                return false;
            if (v.units == kNoUnits) {
                v.value *= Units::ConvertToSI(1.0, s.GetUnits());
                v.units = s.GetUnits();
            }
            if (!CheckFinite(v, L"a unit conversion", error))
                return false;
            frames.pop_back();
            continue;
        }
        case ExprNode::kBinary: {
            const auto& b = static_cast<const ExprBinary&>(node);
            const ExprBinary::Op op = b.GetOperator();
            const bool logical = op == ExprBinary::kAnd || op == ExprBinary::kOr;
            const int step = f.step++;
            if (step == 0) {
                start(b.GetLeft(), state);
                continue;
            }
            if (step == 1) {
                ExprQuantity& left = values.back();
                if (!NotText(left, L"a calculation", error))
                    return false;
                const bool truth = left.value != Complex(0.0);
                if (logical && ((op == ExprBinary::kAnd && !truth) || (op == ExprBinary::kOr && truth))) {
                    left = Pure(truth ? 1.0 : 0.0);
                    frames.pop_back();
                    continue;
                }
                start(b.GetRight(), state);
                continue;
            }
            ExprQuantity right = std::move(values.back());
            values.pop_back();
            if (!NotText(right, L"a calculation", error))
                return false;
            if (logical)
                values.back() = Pure(right.value != Complex(0.0) ? 1.0 : 0.0);
            else if (!Combine(op, values.back(), right, state, error))
                return false;
            frames.pop_back();
            continue;
        }
        case ExprNode::kFunction: {
            const auto& call = static_cast<const ExprFunction&>(node);
            const size_t count = call.GetArgumentCount();
            const int step = f.step++;
            if (step == 0) {
                bool isIf = false;
                const FunctionDef* function = ResolveCall(call, isIf, error);
                if (!function && !isIf)
                    return false;
                calls.push_back({values.size(), function});
                if (count > 0) {
                    start(call.GetArgument(0), state);
                    continue;
                }
            } else if (!calls.back().function) {
                // if(condition, then, else)
                if (step == 2) {
                    calls.pop_back();
                    frames.pop_back();
                    continue;
                }
                ExprQuantity condition = std::move(values.back());
                values.pop_back();
                if (!NotText(condition, L"a condition", error))
                    return false;
                start(call.GetArgument(condition.value != Complex(0.0) ? 1 : 2), state);
                continue;
            } else {
                if (!NotText(values.back(), L"a calculation", error))
                    return false;
                if (static_cast<size_t>(step) < count) {
                    start(call.GetArgument(static_cast<size_t>(step)), state);
                    continue;
                }
            }
            const FunctionDef& def = *calls.back().function;
            const size_t base = calls.back().base;
            calls.pop_back();
            Args args(std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(base)),
                      std::make_move_iterator(values.end()));
            values.resize(base);
            ExprQuantity result;
            if (!def.body(args, state, result, error) || !CheckFinite(result, def.name, error))
                return false;
            values.push_back(std::move(result));
            frames.pop_back();
            continue;
        }
        }
        error = L"Unknown expression element";
        return false;
    }
    out = std::move(values.back());
    return true;
}

// Variables being evaluated on this thread, to find circular definitions.
struct EvaluatingTag;
using Evaluating = ThreadStack<const Variable*, EvaluatingTag>;
constexpr size_t kMaxVariableDepth = 32;

} // namespace

// ---------------------------------------------------------------------------

int ExprNumber::GetUnitType() const
{
    return Units::GetUnitType(GetUnits());
}

double ExprNumber::GetSIValue() const
{
    return Units::ConvertToSI(m_number, GetUnits());
}

Variable* ExprLabel::FindVariable() const
{
    Variable* variable = nullptr;
    Value value;
    return VariableScope::Resolve(m_name, variable, value) ? variable : nullptr;
}

bool ExprLabel::GetVariableValue(Value& value) const
{
    Variable* variable = nullptr;
    return VariableScope::Resolve(m_name, variable, value);
}

int ExprLabel::GetValueUnitType() const
{
    Value value;
    if (!GetVariableValue(value))
        return Units::kInvalidUnitType;
    ExprQuantity q;
    AString error;
    if (value.GetUnits() == Units::kNoUnits && !value.IsNumber() && EvaluateVariable(m_name, q, error) &&
        HasRealUnit(q.units))
        return Units::GetUnitType(q.units);
    return value.GetUnitType();
}

bool ExprLabel::IsLength() const
{
    return GetValueUnitType() == Units::kLength;
}

void ExprNode::FreeChildren()
{
    std::vector<std::unique_ptr<ExprNode>> pending;
    TakeChildren(pending);
    while (!pending.empty()) {
        std::unique_ptr<ExprNode> node = std::move(pending.back());
        pending.pop_back();
        node->TakeChildren(pending);
    } // each node goes without children: its destructor has nothing left to free
}

void ExprUnary::TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out)
{
    if (m_operand)
        out.push_back(std::move(m_operand));
}

void ExprBinary::TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out)
{
    if (m_left)
        out.push_back(std::move(m_left));
    if (m_right)
        out.push_back(std::move(m_right));
}

void ExprFunction::TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out)
{
    for (auto& argument : m_arguments)
        if (argument)
            out.push_back(std::move(argument));
    m_arguments.clear();
}

void ExprParentheses::TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out)
{
    if (m_inner)
        out.push_back(std::move(m_inner));
}

void ExprUnitSuffix::TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out)
{
    if (m_operand)
        out.push_back(std::move(m_operand));
}

const wchar_t* ExprBinary::OperatorText(Op op)
{
    switch (op) {
    case kAdd: return L"+";
    case kSubtract: return L"-";
    case kMultiply: return L"*";
    case kDivide: return L"/";
    case kPower: return L"^";
    case kEqual: return L"==";
    case kNotEqual: return L"!=";
    case kLess: return L"<";
    case kLessEqual: return L"<=";
    case kGreater: return L">";
    case kGreaterEqual: return L">=";
    case kAnd: return L"&&";
    case kOr: return L"||";
    }
    return L"?";
}

int ExprBinary::Precedence(Op op)
{
    switch (op) {
    case kOr: return 1;
    case kAnd: return 2;
    case kEqual:
    case kNotEqual:
    case kLess:
    case kLessEqual:
    case kGreater:
    case kGreaterEqual: return 3;
    case kAdd:
    case kSubtract: return 4;
    case kMultiply:
    case kDivide: return 5;
    case kPower: return 7;
    }
    return 0;
}

std::shared_ptr<const Expression> Expression::Parse(const AString& text, int defaultUnits, AString& error)
{
    Parser parser(text, defaultUnits);
    std::unique_ptr<ExprNode> root = parser.ParseAll(error);
    if (!root)
        return nullptr;
    std::shared_ptr<Expression> expression(new Expression());
    expression->m_text = text;
    expression->m_root = std::move(root);
    expression->m_defaultUnits = defaultUnits;
    expression->m_units = parser.TakeUnits();
    expression->m_labels = expression->CollectLabels();
    return expression;
}

int Expression::GetExplicitUnits() const
{
    // The unit of "(...)mm" at the root is the last unit of the text.
    if (m_root->GetKind() != ExprNode::kUnitSuffix || m_units.empty())
        return kNoUnits;
    return m_units.back().units;
}

int Expression::GetTrailingUnits() const
{
    size_t end = m_text.size();
    while (end > 0 && IsBlank(m_text[end - 1]))
        --end;
    return !m_units.empty() && m_units.back().end == end ? m_units.back().units : kNoUnits;
}

AString Expression::GetTextWithoutUnits() const
{
    if (GetExplicitUnits() == kNoUnits)
        return m_text;
    size_t end = m_units.back().start;
    while (end > 0 && IsBlank(m_text[end - 1]))
        --end;
    return m_text.substr(0, end);
}

AString Expression::GetTextWithoutUnitsReplacing(int fromUnits, int toUnits) const
{
    const AString text = GetTextWithoutUnits();
    const UnitDefinition* to = Units::GetUnitDef(toUnits);
    if (!to || fromUnits == toUnits)
        return text;
    AString out;
    size_t copied = 0;
    for (const UnitSpan& span : m_units) {
        if (span.end > text.size())
            break; // the whole expression's unit, left out
        if (span.units != fromUnits)
            continue;
        out.append(text, copied, span.start - copied);
        out += to->GetUnitString();
        copied = span.end;
    }
    out.append(text, copied, AString::npos);
    return out;
}

bool Expression::IsPlainNumber(double& number, int& explicitUnits) const
{
    const ExprNode* node = m_root.get();
    double sign = 1.0;
    while (node->GetKind() == ExprNode::kUnary) {
        const auto& u = static_cast<const ExprUnary&>(*node);
        if (u.GetOperator() == L'-')
            sign = -sign;
        else if (u.GetOperator() != L'+')
            return false;
        node = &u.GetOperand();
    }
    if (node->GetKind() != ExprNode::kNumber)
        return false;
    const auto& n = static_cast<const ExprNumber&>(*node);
    number = sign * n.GetNumber();
    explicitUnits = n.GetExplicitUnits();
    return true;
}

bool Expression::IsText(AString& string) const
{
    if (m_root->GetKind() != ExprNode::kText)
        return false;
    string = static_cast<const ExprText&>(*m_root).GetString();
    return true;
}

std::vector<AString> Expression::CollectLabels() const
{
    // Depth first, left to right, with a stack of its own.
    std::vector<AString> labels;
    std::unordered_set<std::wstring> seen;
    std::vector<const ExprNode*> stack{m_root.get()};
    while (!stack.empty()) {
        const ExprNode& node = *stack.back();
        stack.pop_back();
        switch (node.GetKind()) {
        case ExprNode::kLabel: {
            const AString& name = static_cast<const ExprLabel&>(node).GetName();
            if (seen.insert(name).second)
                labels.push_back(name);
            break;
        }
        case ExprNode::kUnary: stack.push_back(&static_cast<const ExprUnary&>(node).GetOperand()); break;
        case ExprNode::kBinary:
            stack.push_back(&static_cast<const ExprBinary&>(node).GetRight());
            stack.push_back(&static_cast<const ExprBinary&>(node).GetLeft());
            break;
        case ExprNode::kFunction: {
            const auto& f = static_cast<const ExprFunction&>(node);
            for (size_t i = f.GetArgumentCount(); i-- > 0;)
                stack.push_back(&f.GetArgument(i));
            break;
        }
        case ExprNode::kParentheses: stack.push_back(&static_cast<const ExprParentheses&>(node).GetInner()); break;
        case ExprNode::kUnitSuffix: stack.push_back(&static_cast<const ExprUnitSuffix&>(node).GetOperand()); break;
        default: break;
        }
    }
    return labels;
}

bool Expression::Evaluate(ExprQuantity& result, AString& error) const
{
    EvalState state{m_defaultUnits};
    ExprQuantity q;
    try {
        if (!EvaluateTree(*m_root, state, q, error))
            return false;
    } catch (const std::exception& e) {
        error = AString::Format(L"Evaluation failed: %ls", AString(e.what()).c_str());
        return false;
    }
    result = q;
    return true;
}

bool EvaluateVariable(const AString& name, ExprQuantity& result, AString& error)
{
    Variable* variable = nullptr;
    Value value;
    if (!VariableScope::Resolve(name, variable, value)) {
        if (name.EqualsNoCase(L"PI")) {
            result = Pure(kPi);
            return true;
        }
        error = AString::Format(L"Unknown variable '%ls'", name.c_str());
        return false;
    }
    std::vector<const Variable*>* evaluating = Evaluating::Get();
    if (!evaluating) {
        error = AString::Format(L"Variable '%ls' cannot be evaluated while the thread ends", name.c_str());
        return false;
    }
    for (const Variable* v : *evaluating) {
        if (v == variable) {
            error = AString::Format(L"Circular definition of variable '%ls'", name.c_str());
            return false;
        }
    }
    if (evaluating->size() >= kMaxVariableDepth) {
        error = AString::Format(L"Variables nested too deeply at '%ls'", name.c_str());
        return false;
    }
    struct Push {
        Push(std::vector<const Variable*>& stack, const Variable* v) : m_stack(stack) { m_stack.push_back(v); }
        ~Push() { m_stack.pop_back(); }
        std::vector<const Variable*>& m_stack;
    };
    AString inner;
    bool ok;
    {
        Push push(*evaluating, variable);
        ok = value.EvaluateQuantity(result, inner);
    }
    if (!ok) {
        // Keep the innermost cause; say which variable failed when it is not already named.
        if (inner.find(L"variable '") != AString::npos)
            error = inner;
        else
            error = AString::Format(L"Variable '%ls': %ls", name.c_str(), inner.c_str());
        return false;
    }
    return true;
}
