/*
 * Turns expression text into a tree, answers questions about how it was written, and evaluates it.
 * Expression::Parse runs the Parser, which keeps operands and pending operators on two stacks and
 * records where each unit name stands. The finished Expression holds the text, the tree, those
 * unit spans and the label names. Queries about units and rewriting cut the original text at the
 * recorded spans, so its spacing survives. Evaluate hands the tree to quantity::EvaluateTree.
 * Parsing, collecting labels and freeing nodes all use explicit stacks, so deep trees do not use
 * up the call stack.
 */
#include "halvane/Expression.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <unordered_set>

#include "ExpressionEvaluator.h"
#include "ExpressionFunctions.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace {

constexpr int kNoUnits = Units::kNoUnits;

// Only ASCII letters, '_' and '$' start a name, whatever the locale; another character in that
// place ends in a syntax error.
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
    // The parser keeps a reference to the text, which must outlive it, and is good for one run,
    // since position, stacks and first error are not reset.
    Parser(const AString& text, int defaultUnits) : m_s(text), m_defaultUnits(defaultUnits) {}

    // Sets error only on failure. After success the recorded units are still in the parser, for
    // TakeUnits to move out.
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
        // kGroup and kCall are marks, not operators: reducing stops at them, so an operator inside
        // parentheses cannot take an operand from outside.
        enum Kind { kUnaryOp, kBinaryOp, kGroup, kCall };
        explicit Pending(Kind k, wchar_t u = 0) : kind(k), unary(u) {}
        Kind kind;
        wchar_t unary;
        ExprBinary::Op binary = ExprBinary::kAdd;
        AString name;        // kCall
        // With "2 + f(3, 4)" one operand, the 2, is on the stack when f opens, so this is 1 and
        // the arguments are the operands from index 1 on.
        size_t operands = 0; // kCall: operands on the stack before its arguments
    };

    // A value between the two makes "-2*3" reduce the minus first, as (-2)*3, while in "-2^2" the
    // power is built before the minus.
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
        // compare shortens the count to what is left of the text, so a token that would run past
        // the end just fails to match. m_pos never exceeds the size, which compare requires.
        if (m_s.compare(m_pos, n, token) != 0)
            return false;
        m_pos += n;
        return true;
    }

    // The first message wins, so a later failure met while unwinding cannot hide the real cause.
    // The null result lets a caller that returns a node write "return Fail(...)".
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
        // Positions in messages count from 1, while m_pos counts from 0.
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
        // The second character that would complete the operator: the same one again for '&' and
        // '|', '=' for the rest. For '+' or '*' the result is ignored below.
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
        // "<=" takes two characters and "<" one. In "a+=b" only the '+' is consumed, and the '='
        // then fails as an operand.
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
        // The right operand was pushed last, so it comes off first; swapping the two would turn
        // 8-3 into 3-8.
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
            // The moved arguments leave null slots behind; cutting the stack back removes them
            // before the call's node is pushed as a single operand.
            m_operands.resize(mark.operands);
            m_operands.push_back(std::make_unique<ExprFunction>(mark.name, std::move(arguments)));
            return true;
        }
        Node node = std::make_unique<ExprParentheses>(std::move(m_operands.back()));
        int units = kNoUnits;
        AString unitText;
        // A unit may follow a closed group, as in "(a + b) mm", but not a closed call: that branch
        // has already returned, so a unit after it is unexpected text.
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
        // A '.' starts a number only when a digit follows, so ".5" is read and a lone '.' is an
        // error.
        if (IsDigit(c) || (c == L'.' && m_pos + 1 < m_s.size() && IsDigit(m_s[m_pos + 1])))
            return Push(ParseNumber(), done);
        if (c == L'"')
            return Push(ParseString(), done);
        if (IsIdentStart(c)) {
            size_t start = m_pos;
            while (m_pos < m_s.size() && IsIdentChar(m_s[m_pos]))
                ++m_pos;
            AString name = m_s.substr(start, m_pos - start);
            // Accept skips blanks, so "f (x)" is a call just like "f(x)". A name without a
            // parenthesis after it becomes a label.
            if (!Accept(L"("))
                return Push(std::make_unique<ExprLabel>(name), done);
            // An empty argument list is finished here, because after an opening Run insists on an
            // operand and would reject the ')'.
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

    // Alternates between two states: expecting an operand, and expecting what may follow one. For
    // "1+2*3" the '*' leaves the looser '+' pending, and at the end '*' is reduced before '+',
    // giving 1+(2*3).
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
                    // Reducing stops at a mark, so anything still pending at the end is a
                    // parenthesis or call that was never closed.
                    if (!m_pending.empty())
                        return Fail(L"Unbalanced parentheses");
                    return std::move(m_operands.back());
                }
                ExprBinary::Op op;
                if (AcceptBinary(op)) {
                    const bool power = op == ExprBinary::kPower;
                    // Earlier operators that bind tightly enough are built before this one is
                    // pushed, so pending operators above a mark stay in an order Reduce can take
                    // from the top.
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
                // A comma counts only when the innermost mark is a call, so "(1, 2)" is an error
                // and "f((1), 2)" is not. Reducing completes the argument, and the break demands
                // another operand, so "f(1,)" fails.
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
            // A name followed by '(' is a call even if it is also a unit name, so it is not taken
            // as a unit.
            bool isCall = after < m_s.size() && m_s[after] == L'(';
            const UnitDefinition* def = isCall ? nullptr : Units::GetUnitDef(name);
            if (def) {
                m_pos = end;
                units = def->GetFullUnitType();
                unitText = name;
                // The span covers the name alone, without the blanks before it; the methods that
                // cut or replace units in the text rely on that.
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
            // The exponent is taken only if a digit follows the 'e' and an optional sign.
            // Otherwise m_pos stays on the 'e', which can then begin a unit name.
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
        // Fifteen digits stay below 2^53, so building the value digit by digit in a double is
        // exact. A '.' or an exponent stops the loop and leaves the number to strtod.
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
            // Refuses digits that strtod did not read to the end and values too large for a
            // double, such as 1e999, which come back as infinity.
            if (end != narrow.c_str() + narrow.size() || !std::isfinite(number))
                return Fail(AString::Format(L"Syntax error at position %d: bad number '%ls'", static_cast<int>(start + 1),
                                            m_s.substr(start, length).c_str()));
        }
        // An imaginary suffix directly after the digits: "4j", "4i".
        if (m_pos < m_s.size() && (m_s[m_pos] == L'j' || m_s[m_pos] == L'i') &&
            (m_pos + 1 >= m_s.size() || !IsIdentChar(m_s[m_pos + 1]))) {
            // The check for a following name character keeps "4in" away from this branch: its 'i'
            // is followed by 'n', so TryUnit gets the whole name.
            ++m_pos;
            return std::make_unique<ExprImaginary>(m_s.substr(start, m_pos - start), number);
        }
        int units = kNoUnits;
        AString unitText;
        TryUnit(units, unitText);
        // TryUnit has moved m_pos past a unit it found, so the node's text for "5 mm" includes the
        // unit, while its number is 5.
        return std::make_unique<ExprNumber>(m_s.substr(start, m_pos - start), number, units, m_defaultUnits);
    }

    Node ParseString()
    {
        size_t start = m_pos++;
        AString value;
        while (m_pos < m_s.size() && m_s[m_pos] != L'"') {
            // A backslash is dropped only before a quote or another backslash; before any other
            // character it stays in the value.
            if (m_s[m_pos] == L'\\' && m_pos + 1 < m_s.size() && (m_s[m_pos + 1] == L'"' || m_s[m_pos + 1] == L'\\'))
                ++m_pos;
            value.push_back(m_s[m_pos++]);
        }
        if (m_pos >= m_s.size())
            return Fail(AString::Format(L"Syntax error at position %d: unterminated text", static_cast<int>(start + 1)));
        ++m_pos;
        // The node gets both the source text, with quotes and escapes, and the value without them.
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

// Null when the name does not resolve. The value found on the way is dropped; GetVariableValue is
// the counterpart that keeps it.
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

// An unresolved name gives kInvalidUnitType, which callers can tell apart from a value without
// units.
int ExprLabel::GetValueUnitType() const
{
    Value value;
    if (!GetVariableValue(value))
        return Units::kInvalidUnitType;
    ExprQuantity q;
    AString error;
    // A value that has no units and is not a number may still evaluate to a quantity with units,
    // so the variable is evaluated by name. If that fails, or yields no real unit, the value's own
    // type is returned and the error text is dropped.
    if (value.GetUnits() == Units::kNoUnits && !value.IsNumber() && EvaluateVariable(m_name, q, error) &&
        quantity::HasRealUnit(q.units))
        return Units::GetUnitType(q.units);
    return value.GetUnitType();
}

bool ExprLabel::IsLength() const
{
    return GetValueUnitType() == Units::kLength;
}

// Takes the subtree apart in a loop. If each node freed its own children, a long chain of
// operators would nest one destructor call per level.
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
    // Removes the emptied slots, so the argument count does not include null arguments afterwards.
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

// Gives the same spellings that AcceptBinary reads; a new operator needs a case in both and in
// Precedence.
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

// Higher numbers bind tighter. Comparisons share one level and group to the left, so "a < b < c"
// means (a < b) < c. The gap at 6 belongs to the parser's unary operators.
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

// Returns null with error set when the text does not parse.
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
    // CollectLabels walks m_root, so the tree has to be in place before this call.
    expression->m_labels = expression->CollectLabels();
    return expression;
}

// Counts only a unit applied to a parenthesised whole, as in "(a + b) mm". For "3 mm" the root is
// a number, so the result is kNoUnits; GetTrailingUnits would report the mm.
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
    // The last unit counts only if nothing but blanks follows it: "a + 3 mm" gives mm, "3 mm + a"
    // gives none.
    return !m_units.empty() && m_units.back().end == end ? m_units.back().units : kNoUnits;
}

AString Expression::GetTextWithoutUnits() const
{
    if (GetExplicitUnits() == kNoUnits)
        return m_text;
    // Cuts at the start of the last unit and then drops the blanks before it, so "(a + b) mm"
    // becomes "(a + b)".
    size_t end = m_units.back().start;
    while (end > 0 && IsBlank(m_text[end - 1]))
        --end;
    return m_text.substr(0, end);
}

// Only the unit names change; the numbers are not converted. For "(2 in) mm" from inches, the
// outer mm is left off and "in" is replaced by the target's unit string, with the 2 as it was. An
// unknown target, or one equal to fromUnits, returns the text without replacements.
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
        // Copies the stretch since the last replacement, then skips the old name by moving to its
        // end. This depends on the spans being in text order.
        out.append(text, copied, span.start - copied);
        out += to->GetUnitString();
        copied = span.end;
    }
    out.append(text, copied, AString::npos);
    return out;
}

// Looks only at units written in the text, so an expression without any passes, and so do units
// that are not lengths.
bool Expression::WritesLengthsOnlyIn(int units) const
{
    for (const UnitSpan& span : m_units)
        if (span.units != units && Units::GetUnitType(span.units) == Units::kLength)
            return false;
    return true;
}

// Recognises a root call with two arguments whose second is a bare number. A signed factor such as
// "-2" parses as a unary node and is refused. The outputs are set only on success.
bool Expression::IsRescaled(AString& inner, double& factor) const
{
    if (m_root->GetKind() != ExprNode::kFunction)
        return false;
    const auto& call = static_cast<const ExprFunction&>(*m_root);
    if (!call.GetName().EqualsNoCase(quantity::kRescaledFunction) || call.GetArgumentCount() != 2 ||
        call.GetArgument(1).GetKind() != ExprNode::kNumber)
        return false;
    const auto& number = static_cast<const ExprNumber&>(call.GetArgument(1));
    if (number.HasExplicitUnits())
        return false;
    // The factor is a number, which holds no comma and no parenthesis: e runs
    // from the call's first "(" to the text's last comma.
    const size_t open = m_text.find(L'(');
    // For "f(g(a, b) , 2)" the last comma is the one before the 2, so after trimming blanks inner
    // is "g(a, b)" and factor is 2.
    const size_t comma = m_text.rfind(L',');
    if (open == AString::npos || comma == AString::npos || comma < open)
        return false;
    size_t begin = open + 1;
    size_t end = comma;
    while (begin < end && IsBlank(m_text[begin]))
        ++begin;
    while (end > begin && IsBlank(m_text[end - 1]))
        --end;
    inner = m_text.substr(begin, end - begin);
    factor = number.GetNumber();
    return true;
}

// Accepts a number behind any run of '+' and '-' signs: "--3" flips the sign twice and gives 3.
// Parentheses and '!' are refused. The number is as written, not converted, and its units are
// returned beside it.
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
            // Each name is listed once, where it first appears; the comparison is exact, so names
            // differing in case count as two.
            if (seen.insert(name).second)
                labels.push_back(name);
            break;
        }
        case ExprNode::kUnary: stack.push_back(&static_cast<const ExprUnary&>(node).GetOperand()); break;
        case ExprNode::kBinary:
            // The right side goes on first so that the left comes off first, which keeps the names
            // in text order. Function arguments are pushed backwards for the same reason.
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

// The tree is evaluated into a local, so result keeps its old value when evaluation fails.
// Standard exceptions are turned into an error text and a false return.
bool Expression::Evaluate(ExprQuantity& result, AString& error) const
{
    ExprQuantity q;
    try {
        if (!quantity::EvaluateTree(*m_root, quantity::EvalState{m_defaultUnits}, q, error))
            return false;
    } catch (const std::exception& e) {
        error = AString::Format(L"Evaluation failed: %ls", AString(e.what()).c_str());
        return false;
    }
    result = q;
    return true;
}
