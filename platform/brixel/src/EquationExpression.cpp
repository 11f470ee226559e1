#include "EquationExpression.h"

#include <cmath>
#include <cwctype>
#include <limits>
#include <string>

namespace brixel {

struct EquationExpression::Node {
    enum Kind { kNumber, kVariable, kUnary, kBinary, kFunction } kind = kNumber;
    double number = 0;
    int variable = 0;  // 0 t, 1 u, 2 v
    wchar_t op = 0;    // + - * / ^ for binary, - for unary
    std::wstring name; // function name, lower case
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = EquationExpression::Node;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Parser {
public:
    explicit Parser(const std::wstring& text) : m_text(text) {}

    std::unique_ptr<Node> ParseAll(AString& error)
    {
        auto node = ParseSum();
        SkipBlanks();
        if (node && m_pos != m_text.size())
            Fail(L"unexpected text");
        if (!m_error.empty()) {
            error = AString::Format(L"%ls at position %d", m_error.c_str(), static_cast<int>(m_pos));
            return nullptr;
        }
        return node;
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && std::iswspace(m_text[m_pos]))
            ++m_pos;
    }
    bool Accept(wchar_t c)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::unique_ptr<Node> Fail(const wchar_t* what)
    {
        if (m_error.empty())
            m_error = what;
        return nullptr;
    }
    static std::unique_ptr<Node> Binary(wchar_t op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::kBinary;
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // Bounds the recursion, so that crafted text cannot exhaust the stack.
    struct DepthGuard {
        explicit DepthGuard(int& d) : depth(++d) {}
        ~DepthGuard() { --depth; }
        bool TooDeep() const { return depth > 400; }
        int& depth;
    };

    std::unique_ptr<Node> ParseSum()
    {
        DepthGuard guard(m_depth);
        if (guard.TooDeep())
            return Fail(L"expression too deeply nested");
        auto left = ParseProduct();
        while (left) {
            if (Accept(L'+'))
                left = Binary(L'+', std::move(left), ParseProduct());
            else if (Accept(L'-'))
                left = Binary(L'-', std::move(left), ParseProduct());
            else
                break;
            if (!left->args[1])
                return nullptr;
        }
        return left;
    }
    std::unique_ptr<Node> ParseProduct()
    {
        auto left = ParseUnary();
        while (left) {
            if (Accept(L'*'))
                left = Binary(L'*', std::move(left), ParseUnary());
            else if (Accept(L'/'))
                left = Binary(L'/', std::move(left), ParseUnary());
            else
                break;
            if (!left->args[1])
                return nullptr;
        }
        return left;
    }
    // Signs bind tighter than ^: -2^2 is 4; the exponent may carry its own sign.
    std::unique_ptr<Node> ParseUnary()
    {
        DepthGuard guard(m_depth);
        if (guard.TooDeep())
            return Fail(L"expression too deeply nested");
        bool negate = false;
        size_t signs = 0;
        for (;;) {
            if (Accept(L'-'))
                negate = !negate;
            else if (!Accept(L'+'))
                break;
            if (++signs > 400)
                return Fail(L"too many signs");
        }
        auto base = ParsePrimary();
        if (!base)
            return nullptr;
        if (negate) {
            auto n = std::make_unique<Node>();
            n->kind = Node::kUnary;
            n->op = L'-';
            n->args.push_back(std::move(base));
            base = std::move(n);
        }
        return ParsePowerTail(std::move(base));
    }
    std::unique_ptr<Node> ParsePowerTail(std::unique_ptr<Node> base)
    {
        if (Accept(L'^')) {
            auto exponent = ParseUnary(); // right-grouping
            if (!exponent)
                return nullptr;
            return Binary(L'^', std::move(base), std::move(exponent));
        }
        return base;
    }
    std::unique_ptr<Node> ParsePrimary()
    {
        SkipBlanks();
        if (m_pos >= m_text.size())
            return Fail(L"missing operand");
        wchar_t c = m_text[m_pos];
        if (c == L'(') {
            ++m_pos;
            auto inner = ParseSum();
            if (!inner)
                return nullptr;
            if (!Accept(L')'))
                return Fail(L"missing )");
            return inner;
        }
        if (std::iswdigit(c) || c == L'.')
            return ParseNumber();
        if (std::iswalpha(c) || c == L'_')
            return ParseName();
        return Fail(L"unexpected character");
    }
    std::unique_ptr<Node> ParseNumber()
    {
        size_t start = m_pos;
        while (m_pos < m_text.size() && (std::iswdigit(m_text[m_pos]) || m_text[m_pos] == L'.'))
            ++m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == L'e' || m_text[m_pos] == L'E')) {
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
        auto n = std::make_unique<Node>();
        n->number = value;
        return n;
    }
    std::unique_ptr<Node> ParseName()
    {
        size_t start = m_pos;
        while (m_pos < m_text.size() && (std::iswalnum(m_text[m_pos]) || m_text[m_pos] == L'_'))
            ++m_pos;
        std::wstring name = m_text.substr(start, m_pos - start);
        std::wstring lower;
        for (wchar_t ch : name)
            lower += static_cast<wchar_t>(std::towlower(ch));
        if (Accept(L'(')) {
            auto n = std::make_unique<Node>();
            n->kind = Node::kFunction;
            n->name = lower;
            if (!Accept(L')')) {
                do {
                    auto arg = ParseSum();
                    if (!arg)
                        return nullptr;
                    n->args.push_back(std::move(arg));
                } while (Accept(L','));
                if (!Accept(L')'))
                    return Fail(L"missing )");
            }
            if (!KnownFunction(n->name, n->args.size()))
                return Fail(L"unknown function");
            return n;
        }
        auto n = std::make_unique<Node>();
        if (lower == L"t" || lower == L"u" || lower == L"v") {
            n->kind = Node::kVariable;
            n->variable = lower == L"t" ? 0 : (lower == L"u" ? 1 : 2);
        } else if (lower == L"pi") {
            n->number = 3.14159265358979323846;
        } else {
            return Fail(L"unknown name");
        }
        return n;
    }
    static bool KnownFunction(const std::wstring& f, size_t n)
    {
        static const wchar_t* oneArg[] = {L"sin",     L"cos",     L"tan",     L"arcsin", L"arccos", L"arctan",
                                          L"sinh",    L"cosh",    L"tanh",    L"arcsinh", L"arccosh",
                                          L"arctanh", L"exp",     L"ln",      L"sqrt",   L"abs",    L"sign",
                                          L"floor",   L"ceil",    L"round"};
        for (const wchar_t* name : oneArg)
            if (f == name)
                return n == 1;
        if (f == L"log")
            return n == 1 || n == 2;
        return false;
    }

    const std::wstring& m_text;
    size_t m_pos = 0;
    int m_depth = 0;
    std::wstring m_error;
};

double Eval(const Node& n, const double params[3])
{
    switch (n.kind) {
    case Node::kNumber:
        return n.number;
    case Node::kVariable:
        return params[n.variable];
    case Node::kUnary:
        return -Eval(*n.args[0], params);
    case Node::kBinary: {
        const double a = Eval(*n.args[0], params);
        const double b = Eval(*n.args[1], params);
        switch (n.op) {
        case L'+':
            return a + b;
        case L'-':
            return a - b;
        case L'*':
            return a * b;
        case L'/':
            return b == 0 ? kNaN : a / b;
        default:
            return std::pow(a, b);
        }
    }
    case Node::kFunction:
        break;
    }
    const std::wstring& f = n.name;
    const double x = Eval(*n.args[0], params);
    if (f == L"log") {
        if (n.args.size() == 1)
            return std::log(x);
        const double y = Eval(*n.args[1], params);
        const bool firstIsBase = (x == 10.0 || x == 20.0) && !(y == 10.0 || y == 20.0);
        const double value = firstIsBase ? y : x;
        const double base = firstIsBase ? x : y;
        return std::log(value) / std::log(base);
    }
    if (f == L"sin") return std::sin(x);
    if (f == L"cos") return std::cos(x);
    if (f == L"tan") return std::tan(x);
    if (f == L"arcsin") return std::asin(x);
    if (f == L"arccos") return std::acos(x);
    if (f == L"arctan") return std::atan(x);
    if (f == L"sinh") return std::sinh(x);
    if (f == L"cosh") return std::cosh(x);
    if (f == L"tanh") return std::tanh(x);
    if (f == L"arcsinh") return std::asinh(x);
    if (f == L"arccosh") return std::acosh(x);
    if (f == L"arctanh") return std::atanh(x);
    if (f == L"exp") return std::exp(x);
    if (f == L"ln") return std::log(x);
    if (f == L"sqrt") return std::sqrt(x);
    if (f == L"abs") return std::fabs(x);
    if (f == L"sign") return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    if (f == L"floor") return std::floor(x);
    if (f == L"ceil") return std::ceil(x);
    if (f == L"round") return std::round(x);
    return kNaN;
}

} // namespace

EquationExpression::~EquationExpression() = default;

std::unique_ptr<EquationExpression> EquationExpression::Parse(const AString& text, AString& error)
{
    Parser parser(text);
    auto root = parser.ParseAll(error);
    if (!root)
        return nullptr;
    std::unique_ptr<EquationExpression> e(new EquationExpression());
    e->m_root = std::move(root);
    return e;
}

double EquationExpression::Evaluate(double t, double u, double v) const
{
    const double params[3] = {t, u, v};
    const double value = Eval(*m_root, params);
    return std::isfinite(value) ? value : kNaN;
}

} // namespace brixel
