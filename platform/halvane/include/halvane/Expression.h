#pragma once
// Expression: the parsed form of a Value's text, and its evaluation.
//
// Grammar (lowest precedence first):
//   a || b,  a && b,  comparisons (== != < <= > >=),  + -,  * /,
//   unary - + !,  ^ (right-associative; "-2^2" is -4, "2^-1" is 0.5),
//   numbers with an optional unit ("5mm", "30deg", "2.5e-3m") or an imaginary
//   suffix ("4j", "4i"), a parenthesised expression with an optional unit
//   ("(w+2)mm"), quoted texts ("\"abc\""), names (design variables, PI, the
//   parameters _t, _u, _v) and function calls "f(a, b, ...)".
//
// Units in evaluation. Every intermediate result is a complex number in SI
// units with the unit it carries (Units::kNoUnits for a pure number) and its
// dimension (QuantityDimension: powers of length, mass, time, current, angle):
//   - a number with a unit is converted to SI ("5mm" is 0.005, length);
//     a number without one is a pure number;
//   - a variable gives its value in SI with its unit and dimension;
//   - in + - and comparisons, a pure number next to a quantity with a unit is
//     taken in the value's own unit when that is of the same kind, otherwise in
//     the other operand's unit (as SI next to a derived kind: "w*w+1" is
//     w^2 + 1 m^2); quantities of different dimensions ("1mm+1deg",
//     "1m>1s", "1mm^2+1mm", "1/1mm+1mm", "1mm/1s+1mm") are an error naming
//     both; an angle counts as a ratio of lengths, so only the angle's power
//     may differ (an arc length r*a adds to a length);
//   - * and / multiply and divide dimensions: a pure number keeps the other
//     operand's unit, a ratio of like quantities is a pure number ("10mm/2mm",
//     "1mm*1mm/1mm^2"), any other result is an SI number of a derived kind;
//   - ^ multiplies the dimension by the exponent ("1mm^2" is an area,
//     "(1mm^2)^0.5" a length); the exponent has no unit, and that of a
//     quantity with a unit is a real constant (not made of variables);
//   - functions check the kind of their arguments: sin, cos and tan take an
//     angle or a pure number (radians), exp, ln, log, the hyperbolic, inverse
//     trigonometric and Bessel functions a pure number; sqrt halves the
//     dimension; abs, min, max, mod, int, ... keep it (min, max, mod, rem,
//     atan2 and cmplx compare their arguments as + does); inverse
//     trigonometric functions give radians;
//   - if(c, a, b) evaluates the branch it takes, then the other one to compare
//     their kinds as + does (a failure in the other one is no error);
//   - "(e)mm" evaluates e as a value in mm: pure numbers in e are read in mm
//     where a value's own unit would be, and a pure-number result is in mm;
//   - rescaled(e, k) evaluates e with every length written in it (numbers
//     with a length unit, pure numbers read in a length unit, a pure-number
//     result read in the value's length unit) k times as long, and areas
//     k^2 times as large; variables keep their values. A change of the model's
//     unit with rescaling writes it where a change of unit names cannot say it.
// The Value then takes a pure-number result in its own unit (so "(w)*0.001"
// in metres with w = 5 is 0.005 m) and any result with a unit as SI.
#include <complex>
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "halvane/QuantityDimension.h"
#include "halvane/Units.h"

class Variable;
class Value;

// The name of the call rescaled(e, k) described above.
inline constexpr const wchar_t* kRescaledFunctionName = L"rescaled";

// An evaluated result: a complex number in SI units, the unit it carries and
// its dimension. A pure number has kNoUnits and no dimension; a number with a
// unit code has that unit's dimension; kDerivedUnits has any other one.
struct ExprQuantity {
    static constexpr int kDerivedUnits = -1; // SI, of a kind without a unit code (an area, ...)

    std::complex<double> value;
    int units = Units::kNoUnits; // full unit type; kNoUnits for a pure number
    QuantityDimension dimension;
    bool constant = true; // made of no variable (PI is a constant)
    bool isText = false;
    AString text; // the text when isText

    bool IsPureNumber() const { return !isText && units == Units::kNoUnits; }
};

// A node of the parsed tree. Trees may be of any depth ("((((1))))",
// "----1", "1+1+...+1"): everything that walks them (parsing, evaluation,
// the text generator, freeing) keeps its own stack instead of recursing.
class ExprNode {
public:
    enum Kind { kNumber, kImaginary, kText, kLabel, kUnary, kBinary, kFunction, kParentheses, kUnitSuffix };
    explicit ExprNode(Kind kind) : m_kind(kind) {}
    virtual ~ExprNode() = default;
    ExprNode(const ExprNode&) = delete;
    ExprNode& operator=(const ExprNode&) = delete;
    Kind GetKind() const { return m_kind; }

protected:
    // Moves the node's children into `out`, leaving it without any.
    virtual void TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out) {}
    // Frees the children and everything below them in a loop; the
    // destructors of nodes with children call it.
    void FreeChildren();

private:
    Kind m_kind;
};

// A real number as written, with its optional unit.
class ExprNumber : public ExprNode {
public:
    ExprNumber(const AString& text, double number, int explicitUnits, int defaultUnits)
        : ExprNode(kNumber), m_text(text), m_number(number), m_explicitUnits(explicitUnits), m_defaultUnits(defaultUnits)
    {
    }
    // The text as written ("5mm").
    const AString& GetText() const { return m_text; }
    // The number as written (5 for "5mm").
    double GetNumber() const { return m_number; }
    // The unit written with the number, or Units::kNoUnits.
    int GetExplicitUnits() const { return m_explicitUnits; }
    bool HasExplicitUnits() const { return m_explicitUnits != Units::kNoUnits; }
    // The unit of the value the number was written in (Units::kNoUnits for none).
    int GetDefaultUnits() const { return m_defaultUnits; }
    // The unit of the number: the written one, else the value's unit.
    int GetUnits() const { return HasExplicitUnits() ? m_explicitUnits : m_defaultUnits; }
    // The unit kind of GetUnits() (Units::kLength, ...).
    int GetUnitType() const;
    // The number in SI units of GetUnits().
    double GetSIValue() const;

private:
    AString m_text;
    double m_number;
    int m_explicitUnits;
    int m_defaultUnits;
};

// An imaginary number as written ("4j"), with its optional unit.
class ExprImaginary : public ExprNode {
public:
    ExprImaginary(const AString& text, double imaginary) : ExprNode(kImaginary), m_text(text), m_imaginary(imaginary) {}
    const AString& GetText() const { return m_text; }
    double GetReal() const { return 0.0; }
    double GetImaginary() const { return m_imaginary; }

private:
    AString m_text;
    double m_imaginary;
};

// A quoted text.
class ExprText : public ExprNode {
public:
    ExprText(const AString& text, const AString& string) : ExprNode(kText), m_text(text), m_string(string) {}
    // The text as written, with its quotes.
    const AString& GetText() const { return m_text; }
    // The text without quotes and escapes.
    const AString& GetString() const { return m_string; }

private:
    AString m_text;
    AString m_string;
};

// A name: a design variable, PI, or one of the parameters _t, _u, _v.
class ExprLabel : public ExprNode {
public:
    explicit ExprLabel(const AString& name) : ExprNode(kLabel), m_name(name) {}
    const AString& GetText() const { return m_name; }
    const AString& GetName() const { return m_name; }
    // The variable the name refers to in the scope in force, or null.
    Variable* FindVariable() const;
    // The variable's value in the scope in force; false when the name is no variable.
    bool GetVariableValue(Value& value) const;
    // The unit kind of the variable's value (Units::kLength, ...), or
    // Units::kInvalidUnitType when the name is no variable.
    int GetValueUnitType() const;
    bool IsLength() const;

private:
    AString m_name;
};

class ExprUnary : public ExprNode {
public:
    ExprUnary(wchar_t op, std::unique_ptr<ExprNode> operand) : ExprNode(kUnary), m_op(op), m_operand(std::move(operand)) {}
    ~ExprUnary() override { FreeChildren(); }
    // '-', '+' or '!'.
    wchar_t GetOperator() const { return m_op; }
    const ExprNode& GetOperand() const { return *m_operand; }

private:
    void TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out) override;
    wchar_t m_op;
    std::unique_ptr<ExprNode> m_operand;
};

class ExprBinary : public ExprNode {
public:
    enum Op { kAdd, kSubtract, kMultiply, kDivide, kPower, kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual, kAnd, kOr };
    ExprBinary(Op op, std::unique_ptr<ExprNode> left, std::unique_ptr<ExprNode> right)
        : ExprNode(kBinary), m_op(op), m_left(std::move(left)), m_right(std::move(right))
    {
    }
    ~ExprBinary() override { FreeChildren(); }
    Op GetOperator() const { return m_op; }
    const ExprNode& GetLeft() const { return *m_left; }
    const ExprNode& GetRight() const { return *m_right; }
    // The operator's text ("+", "<=", "&&", ...).
    static const wchar_t* OperatorText(Op op);
    // Binding strength: 1 ||, 2 &&, 3 comparisons, 4 + -, 5 * /, 7 ^ (6 is unary).
    static int Precedence(Op op);

private:
    void TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out) override;
    Op m_op;
    std::unique_ptr<ExprNode> m_left;
    std::unique_ptr<ExprNode> m_right;
};

class ExprFunction : public ExprNode {
public:
    ExprFunction(const AString& name, std::vector<std::unique_ptr<ExprNode>> arguments)
        : ExprNode(kFunction), m_name(name), m_arguments(std::move(arguments))
    {
    }
    // The function's name as written.
    const AString& GetName() const { return m_name; }
    size_t GetArgumentCount() const { return m_arguments.size(); }
    const ExprNode& GetArgument(size_t i) const { return *m_arguments[i]; }
    ~ExprFunction() override { FreeChildren(); }

private:
    void TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out) override;
    AString m_name;
    std::vector<std::unique_ptr<ExprNode>> m_arguments;
};

// Parentheses written by the user.
class ExprParentheses : public ExprNode {
public:
    explicit ExprParentheses(std::unique_ptr<ExprNode> inner) : ExprNode(kParentheses), m_inner(std::move(inner)) {}
    ~ExprParentheses() override { FreeChildren(); }
    const ExprNode& GetInner() const { return *m_inner; }

private:
    void TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out) override;
    std::unique_ptr<ExprNode> m_inner;
};

// A unit written after parentheses: "(w+2)mm". The operand is the parentheses node.
class ExprUnitSuffix : public ExprNode {
public:
    ExprUnitSuffix(std::unique_ptr<ExprNode> operand, int units, const AString& unitText)
        : ExprNode(kUnitSuffix), m_operand(std::move(operand)), m_units(units), m_unitText(unitText)
    {
    }
    ~ExprUnitSuffix() override { FreeChildren(); }
    const ExprNode& GetOperand() const { return *m_operand; }
    int GetUnits() const { return m_units; }
    const AString& GetUnitText() const { return m_unitText; }

private:
    void TakeChildren(std::vector<std::unique_ptr<ExprNode>>& out) override;
    std::unique_ptr<ExprNode> m_operand;
    int m_units;
    AString m_unitText;
};

// A parsed expression text. Immutable once parsed; Values share it.
class Expression {
public:
    // Parses `text`; numbers without a unit take `defaultUnits` as their unit
    // for ExprNumber::GetUnits. On a syntax error it returns null and sets
    // `error` ("Unbalanced parentheses", "Syntax error at position 3: ...",
    // "Expression nested too deeply").
    static std::shared_ptr<const Expression> Parse(const AString& text, int defaultUnits, AString& error);

    const AString& GetText() const { return m_text; }
    const ExprNode& GetRoot() const { return *m_root; }
    int GetDefaultUnits() const { return m_defaultUnits; }
    // The unit written for the whole expression: that of "(w+2)mm", or Units::kNoUnits.
    // A unit that belongs to a number ("w+2mm", "h/1mm") is not the
    // expression's.
    int GetExplicitUnits() const;
    // The text without the unit written for the whole expression: "(w+2)"
    // for "(w+2)mm"; "w+2mm" stays as it is.
    AString GetTextWithoutUnits() const;
    // GetTextWithoutUnits with every unit `fromUnits` written in it replaced
    // by `toUnits` ("2mm+3mm" gives "2in+3in"); the rest of the text is kept
    // as written. Nothing is replaced when `toUnits` has no unit text.
    AString GetTextWithoutUnitsReplacing(int fromUnits, int toUnits) const;
    // True when every length unit written in the text (with a number or for
    // the whole of it) is `units`: "w+2mm" and "(h)mm" are only in mm, "h+1in" is not.
    bool WritesLengthsOnlyIn(int units) const;
    // True when the text is a call rescaled(e, k) with k a number: `inner`
    // is the text of e as written, `factor` k.
    bool IsRescaled(AString& inner, double& factor) const;
    // The unit of the number that ends the text ("w+2mm" gives mm), or Units::kNoUnits:
    // a guess at the unit of an expression that cannot be evaluated yet.
    int GetTrailingUnits() const;
    // True when the expression is just a real number with an optional sign and unit.
    bool IsPlainNumber(double& number, int& explicitUnits) const;
    // True when the expression is just a quoted text.
    bool IsText(AString& string) const;
    // The names used, in order of first use, without duplicates (listed
    // once, when the text is parsed).
    const std::vector<AString>& GetLabels() const { return m_labels; }

    // Evaluates in the scope in force (current value sets, name spaces).
    // False with an error text on any failure: unknown variable or function,
    // division by zero, wrong argument count, a circular variable definition...
    bool Evaluate(ExprQuantity& result, AString& error) const;

    // A unit written in the text: where its name stands and which unit it is.
    struct UnitSpan {
        size_t start;
        size_t end;
        int units;
    };

private:
    Expression() = default;
    AString m_text;
    std::unique_ptr<ExprNode> m_root;
    int m_defaultUnits = Units::kNoUnits;
    std::vector<UnitSpan> m_units; // in text order
    std::vector<AString> m_labels;
    std::vector<AString> CollectLabels() const;
};

// Evaluation of a name in the scope in force, with the detection of circular
// definitions (used by Expression and Value).
bool EvaluateVariable(const AString& name, ExprQuantity& result, AString& error);
