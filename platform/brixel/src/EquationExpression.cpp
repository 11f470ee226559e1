/*
 * Turns equation text into a postfix program and computes its value for given t, u and v.
 * EquationExpression::Parse runs a Parser, which writes operands straight to the program and holds
 * operators back until their turn, and then measures the stack the program needs. Evaluate replays
 * the steps on a value stack of that size, handing operators to Binary and functions to Call. The
 * position in kFunctions ties the parsed name, the stored step and Call together. For example,
 * 1+2*t becomes 1, 2, t, *, +.
 */
#include "EquationExpression.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cwctype>
#include <limits>
#include <string>

namespace brixel {

// One step of the program: pushes a value, or replaces the values on top of
// the stack by the result of an operation on them.
struct EquationExpression::Step {
    // Only the fields that belong to the kind carry meaning; the others stay at their defaults.
    enum Kind { kNumber, kVariable, kNegate, kBinary, kFunction } kind = kNumber;
    double number = 0;
    int variable = 0; // 0 t, 1 u, 2 v
    wchar_t op = 0;   // + - * / ^
    int function = 0; // position in kFunctions
    int arguments = 0;
};

namespace {

using Step = EquationExpression::Step;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Functions by name, with the argument counts they take.
const struct {
    const wchar_t* name;
    int fewest, most;
} kFunctions[] = {{L"sin", 1, 1},    {L"cos", 1, 1},     {L"tan", 1, 1},     {L"arcsin", 1, 1},  {L"arccos", 1, 1},
                  {L"arctan", 1, 1}, {L"sinh", 1, 1},    {L"cosh", 1, 1},    {L"tanh", 1, 1},    {L"arcsinh", 1, 1},
                  {L"arccosh", 1, 1}, {L"arctanh", 1, 1}, {L"exp", 1, 1},    {L"ln", 1, 1},      {L"sqrt", 1, 1},
                  {L"abs", 1, 1},    {L"sign", 1, 1},    {L"floor", 1, 1},   {L"ceil", 1, 1},    {L"round", 1, 1},
                  {L"log", 1, 2}};
// The order must match kFunctions entry by entry, because ParseName stores the table position and
// Call switches on these values. log is position 20 in both; a name inserted in one list alone
// would make the names after it compute the wrong function.
enum Function { kSin, kCos, kTan, kAsin, kAcos, kAtan, kSinh, kCosh, kTanh, kAsinh, kAcosh, kAtanh,
                kExp, kLn, kSqrt, kAbs, kSign, kFloor, kCeil, kRound, kLog };

// Operator precedence parsing with stacks of its own (no recursion), so that
// neither a long chain of terms nor deep nesting costs call depth. Operands
// go straight into the program; operators wait on a stack until an operator
// that binds less tightly, a closing parenthesis or the end releases them.
class Parser {
public:
    Parser(const std::wstring& text, std::vector<Step>& program) : m_text(text), m_program(program) {}

    bool ParseAll(AString& error)
    {
        const bool ok = Parse();
        // m_pos is where reading stopped, counted from 0, and can lie past the text at fault: in
        // foo+1 the unknown name is reported at position 3.
        if (!ok)
            error = AString::Format(L"%ls at position %d", m_error.c_str(), static_cast<int>(m_pos));
        return ok;
    }

private:
    // What waits on the operator stack.
    struct Pending {
        // An open parenthesis or call stops the release of operators, so those outside a group
        // wait until the group has closed.
        enum Kind { kParenthesis, kCall, kBinary, kNegate } kind;
        wchar_t op = 0;
        int function = 0;
        int arguments = 0;
    };

    // How tightly an operator binds: signs tighter than ^ (-2^2 is 4), ^
    // tighter than * and /, those tighter than + and -.
    static int Precedence(const Pending& p)
    {
        // A negation leaves `op` at 0, so the kind must be tested before the switch, whose default
        // would rank it with + and -.
        if (p.kind == Pending::kNegate)
            return 4;
        switch (p.op) {
        case L'^':
            return 3;
        case L'*':
        case L'/':
            return 2;
        default:
            return 1;
        }
    }

    bool Parse()
    {
        // The flag decides what a - means: a sign where an operand is due, a subtraction after
        // one. It also refuses two operands in a row, so 2t fails at the t and a product has to be
        // written 2*t.
        bool operand = true; // an operand comes next (else an operator)
        size_t signs = 0;
        for (;;) {
            SkipBlanks();
            if (m_pos >= m_text.size())
                break;
            const wchar_t c = m_text[m_pos];
            if (operand) {
                if (c == L'+' || c == L'-') {
                    ++m_pos;
                    // Counts signs in a row, + included; the first character that is neither
                    // resets the count. 400 pass, the next one fails.
                    if (++signs > 400)
                        return Fail(L"too many signs");
                    // A sign releases nothing, since its operand is still to come: in 2*-3 both
                    // the * and the negation wait until 3 is in the program.
                    if (c == L'-')
                        m_pending.push_back({Pending::kNegate});
                    continue;
                }
                signs = 0;
                if (c == L'(') {
                    ++m_pos;
                    m_pending.push_back({Pending::kParenthesis});
                } else if (std::iswdigit(c) || c == L'.') {
                    if (!ParseNumber())
                        return false;
                    operand = false;
                } else if (std::iswalpha(c) || c == L'_') {
                    if (!ParseName(operand))
                        return false;
                } else {
                    return Fail(c == L')' || c == L',' ? L"missing operand" : L"unexpected character");
                }
                continue;
            }
            if (c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L'^') {
                ++m_pos;
                // Waiting operators of equal rank are released, except for ^: 2-3-4 becomes
                // (2-3)-4 = -5, while 2^3^2 becomes 2^(3^2) = 512.
                const Pending next{Pending::kBinary, c};
                // ^ groups to the right, the others to the left.
                while (!m_pending.empty() && IsOperator(m_pending.back()) &&
                       (Precedence(m_pending.back()) > Precedence(next) ||
                        (Precedence(m_pending.back()) == Precedence(next) && c != L'^')))
                    Release();
                m_pending.push_back(next);
                operand = true;
            } else if (c == L')') {
                ++m_pos;
                if (!CloseGroup(true))
                    return false;
            } else if (c == L',') {
                ++m_pos;
                if (!CloseGroup(false))
                    return false;
                // Another argument must follow a separator, so log(8,) fails with a missing
                // operand.
                operand = true;
            } else {
                return Fail(L"unexpected text");
            }
        }
        // Catches empty or blank text as well as text that ends in an operator.
        if (operand)
            return Fail(L"missing operand");
        while (!m_pending.empty()) {
            if (!IsOperator(m_pending.back()))
                return Fail(L"missing )");
            Release();
        }
        return true;
    }

    static bool IsOperator(const Pending& p) { return p.kind == Pending::kBinary || p.kind == Pending::kNegate; }

    // Moves the operator on top of the stack into the program.
    void Release()
    {
        // The operands are already in the program, so appending the operator now puts it behind
        // them, as postfix order needs.
        const Pending p = m_pending.back();
        m_pending.pop_back();
        Step& s = m_program.emplace_back();
        s.kind = p.kind == Pending::kNegate ? Step::kNegate : Step::kBinary;
        s.op = p.op;
    }

    // A closing parenthesis (`close`) or an argument separator: releases the
    // operators of the group; a closing parenthesis ends it (and a call).
    bool CloseGroup(bool close)
    {
        while (!m_pending.empty() && IsOperator(m_pending.back()))
            Release();
        // Nothing left on the stack means no group is open, as in 1) or in 1,2 outside a call.
        if (m_pending.empty())
            return Fail(close ? L"unexpected text" : L"unexpected ,");
        Pending& group = m_pending.back();
        if (group.kind == Pending::kParenthesis) {
            if (!close)
                return Fail(L"unexpected ,");
            m_pending.pop_back();
            return true;
        }
        // Each separator and the closing parenthesis end one argument: log(8,2) counts 1 at the
        // comma and 2 at the parenthesis. An empty argument does not get here, because Parse
        // refuses a comma or ) where an operand is due.
        ++group.arguments;
        if (!close)
            return true;
        // A wrong argument count gets the same message as an unknown name, as in sin(1,2). The
        // check also guarantees Call at least one argument.
        if (group.arguments < kFunctions[group.function].fewest || group.arguments > kFunctions[group.function].most)
            return Fail(L"unknown function");
        Step& s = m_program.emplace_back();
        s.kind = Step::kFunction;
        s.function = group.function;
        s.arguments = group.arguments;
        m_pending.pop_back();
        return true;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && std::iswspace(m_text[m_pos]))
            ++m_pos;
    }
    bool Fail(const wchar_t* what)
    {
        if (m_error.empty())
            m_error = what;
        return false;
    }

    bool ParseNumber()
    {
        size_t start = m_pos;
        // Dots are taken freely and wcstod is the judge: 1.2.3 is read whole, wcstod stops at the
        // second dot, and the number is refused.
        while (m_pos < m_text.size() && (std::iswdigit(m_text[m_pos]) || m_text[m_pos] == L'.'))
            ++m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == L'e' || m_text[m_pos] == L'E')) {
            // An e belongs to the number only when digits follow it, after an optional sign;
            // otherwise reading goes back to the e. So 2e-3 is one number, while 2e ends the
            // number at 2 and Parse then refuses the e.
            size_t save = m_pos++;
            if (m_pos < m_text.size() && (m_text[m_pos] == L'+' || m_text[m_pos] == L'-'))
                ++m_pos;
            if (m_pos < m_text.size() && std::iswdigit(m_text[m_pos])) {
                while (m_pos < m_text.size() && std::iswdigit(m_text[m_pos]))
                    ++m_pos;
            } else {
                m_pos = save;
            }
        }
        std::wstring digits = m_text.substr(start, m_pos - start);
        wchar_t* end = nullptr;
        double value = std::wcstod(digits.c_str(), &end);
        if (end == digits.c_str() || *end != 0)
            return Fail(L"bad number");
        Step& s = m_program.emplace_back();
        s.kind = Step::kNumber;
        s.number = value;
        return true;
    }

    // A parameter, PI, or a function name with its opening parenthesis;
    // `operand` tells whether an operand still comes next.
    bool ParseName(bool& operand)
    {
        size_t start = m_pos;
        while (m_pos < m_text.size() && (std::iswalnum(m_text[m_pos]) || m_text[m_pos] == L'_'))
            ++m_pos;
        // Names are compared in lower case, so PI, Pi and pi are the same.
        std::wstring lower;
        for (size_t i = start; i < m_pos; ++i)
            lower += static_cast<wchar_t>(std::towlower(m_text[i]));
        // Blanks may stand between a name and its parenthesis. A ( after a name makes it a call,
        // so t(2) is an unknown function and not a product.
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == L'(') {
            ++m_pos;
            for (size_t f = 0; f < std::size(kFunctions); ++f)
                if (lower == kFunctions[f].name) {
                    // The call waits as a group with no arguments yet; CloseGroup writes its step
                    // once the arguments are in the program.
                    m_pending.push_back({Pending::kCall, 0, static_cast<int>(f), 0});
                    operand = true;
                    return true;
                }
            return Fail(L"unknown function");
        }
        // Appended before the name is checked. After an unknown name the unfinished step stays
        // behind, but the whole program is dropped on an error.
        Step& s = m_program.emplace_back();
        operand = false;
        if (lower == L"t" || lower == L"u" || lower == L"v") {
            s.kind = Step::kVariable;
            s.variable = lower == L"t" ? 0 : (lower == L"u" ? 1 : 2);
            return true;
        }
        if (lower == L"pi") {
            s.kind = Step::kNumber;
            s.number = 3.14159265358979323846;
            return true;
        }
        return Fail(L"unknown name");
    }

    const std::wstring& m_text;
    std::vector<Step>& m_program;
    std::vector<Pending> m_pending;
    size_t m_pos = 0;
    std::wstring m_error;
};

double Call(int function, const double* args, int count)
{
    // CloseGroup has checked the count, so args[0] exists, and args[1] does when log comes with a
    // count of 2.
    const double x = args[0];
    switch (function) {
    case kSin: return std::sin(x);
    case kCos: return std::cos(x);
    case kTan: return std::tan(x);
    case kAsin: return std::asin(x);
    case kAcos: return std::acos(x);
    case kAtan: return std::atan(x);
    case kSinh: return std::sinh(x);
    case kCosh: return std::cosh(x);
    case kTanh: return std::tanh(x);
    case kAsinh: return std::asinh(x);
    case kAcosh: return std::acosh(x);
    case kAtanh: return std::atanh(x);
    case kExp: return std::exp(x);
    case kLn: return std::log(x);
    case kSqrt: return std::sqrt(x);
    case kAbs: return std::fabs(x);
    case kSign: return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    case kFloor: return std::floor(x);
    case kCeil: return std::ceil(x);
    case kRound: return std::round(x);
    case kLog: {
        if (count == 1)
            return std::log(x);
        const double y = args[1];
        // log(8,2) is ln 8 / ln 2 = 3. With 10 or 20 in front the roles swap, so log(10,100) is 2.
        // When both are 10 or 20, the second stays the base.
        const bool firstIsBase = (x == 10.0 || x == 20.0) && !(y == 10.0 || y == 20.0);
        const double value = firstIsBase ? y : x;
        const double base = firstIsBase ? x : y;
        return std::log(value) / std::log(base);
    }
    default:
        return kNaN;
    }
}

double Binary(wchar_t op, double a, double b)
{
    switch (op) {
    case L'+':
        return a + b;
    case L'-':
        return a - b;
    case L'*':
        return a * b;
    case L'/':
        // Without the test 1/0 would be infinite, and 1/(1/0) would come out as 0, a finite value
        // for an undefined expression.
        return b == 0 ? kNaN : a / b;
    default:
        return std::pow(a, b);
    }
}

// The most values the program holds on its stack at once.
size_t StackSize(const std::vector<Step>& program)
{
    // Tracks the depth without computing: 1, 2, t, *, + runs through 1, 2, 3, 2, 1, so the answer
    // is 3. It relies on a program that Parser accepted, where each operation finds its operands;
    // otherwise the unsigned depth could wrap below zero.
    size_t depth = 0, most = 0;
    for (const Step& s : program) {
        switch (s.kind) {
        case Step::kNumber:
        case Step::kVariable:
            ++depth;
            break;
        case Step::kNegate:
            break;
        case Step::kBinary:
            --depth;
            break;
        case Step::kFunction:
            depth -= static_cast<size_t>(s.arguments - 1);
            break;
        }
        most = std::max(most, depth);
    }
    return most;
}

} // namespace

// Defaulted here, where Step is complete; the header only declares it, which is not enough to
// destroy the vector of steps.
EquationExpression::~EquationExpression() = default;

std::unique_ptr<EquationExpression> EquationExpression::Parse(const AString& text, AString& error)
{
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<EquationExpression> e(new EquationExpression());
    Parser parser(text, e->m_program);
    if (!parser.ParseAll(error))
        return nullptr;
    e->m_stackSize = StackSize(e->m_program);
    return e;
}

double EquationExpression::Evaluate(double t, double u, double v) const
{
    const double params[3] = {t, u, v};
    // Local to the call, so evaluating leaves the expression unchanged; the reserve spares the
    // stack from growing on the way.
    std::vector<double> stack;
    stack.reserve(m_stackSize);
    for (const Step& s : m_program) {
        switch (s.kind) {
        case Step::kNumber:
            stack.push_back(s.number);
            break;
        case Step::kVariable:
            stack.push_back(params[s.variable]);
            break;
        case Step::kNegate:
            stack.back() = -stack.back();
            break;
        case Step::kBinary: {
            // The right operand was pushed last and comes off first; taken the other way round,
            // 5-3 would give -2.
            const double b = stack.back();
            stack.pop_back();
            stack.back() = Binary(s.op, stack.back(), b);
            break;
        }
        case Step::kFunction: {
            // The arguments lie side by side on top of the stack in written order, so Call reads
            // them in place before the resize drops them.
            const size_t first = stack.size() - static_cast<size_t>(s.arguments);
            const double value = Call(s.function, stack.data() + first, s.arguments);
            stack.resize(first);
            stack.push_back(value);
            break;
        }
        }
    }
    // Infinities become NaN only in the final result: exp(1000) gives NaN, but 1/exp(1000) passes
    // through infinity and gives 0.
    const double value = stack.empty() ? kNaN : stack.back();
    return std::isfinite(value) ? value : kNaN;
}

} // namespace brixel
