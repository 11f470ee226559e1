#pragma once
// Value: a number or an expression text with its unit; every dimension of the
// model is one. Numbers are held in SI units; an expression is evaluated
// against the current set of variable values (see VariableValuesContext).
//
// Kinds of value:
//   - a plain number: SI number and unit ("5mm" read in any unit is 0.005 m
//     shown in mm; Value(0.005, mm) shows "5mm");
//   - an expression: its text and unit; a pure-number result is taken in the
//     value's unit, a result with a unit as SI (see Expression.h);
//   - a quoted text ("\"abc\"", parameter type 9);
//   - an integer (parameter type 13), made only through MakeInteger /
//     SetIntValue; texts such as "3" are real numbers (parameter type 1).
// A number text takes the unit written with it ("3mm" is a value in mm
// whatever unit it is set with). An expression set with Units::kNoUnits takes the
// unit its result carries in the scope in force ("w" with w = 2in becomes a
// value in inches; "10mm/2mm" stays without unit) or, when it cannot be
// evaluated yet, the unit written at its end ("w+2mm").
//
// The evaluator lives in Expression.h/.cpp.
#include <memory>
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Units.h"

class Expression;
class Variable;
struct ExprQuantity;

namespace val {
// What a value holds.
enum ParameterType {
    kReal = 1,    // a real number
    kText = 9,    // a quoted text
    kInteger = 13 // an integer
};
// Names of the parameter variables of equation-based curves (t) and surfaces (u, v).
inline const wchar_t* const kIntrinsicT = L"_t";
inline const wchar_t* const kIntrinsicU = L"_u";
inline const wchar_t* const kIntrinsicV = L"_v";
} // namespace val

// The exact stored form of a Value, used by the block format to round-trip it.
// (Ordered so that it takes 48 bytes: every stored value item holds one.)
struct ValueStorage {
    AString text;           // the expression text when !isNumber
    double siValue = 0.0;   // the number in SI units when isNumber
    int units = Units::kNoUnits; // the value's full unit type
    bool isNumber = true;   // plain number (siValue) or expression text (text)
    bool isInteger = false; // an integer value (parameter type 13); siValue holds it
};

// Hook consulted while a text is set (Value::SetValueParser), e.g. to let the
// user define a missing variable on the spot.
class IValueParser {
public:
    virtual ~IValueParser() = default;
    // A name in the text that is no variable in the scope in force. Returns
    // true when it has made the variable (it must then resolve).
    virtual bool OnUndefinedVariable(const AString& name) = 0;
    // A problem found in the text (syntax error, undefined variable).
    virtual void OnParseError(const AString& message) {}
};

class Value {
public:
    // Empty value (the number 0) without a unit.
    Value();
    // Empty value (the number 0) in the given full unit type.
    explicit Value(int units);
    // A plain number given in SI units, shown in `units`.
    Value(double siValue, int units);
    // An expression text; numbers in it without a unit take `units`.
    // A text that is just a number (optionally with a unit, "5mm") becomes a plain number.
    Value(const AString& text, int units);
    Value(const wchar_t* text, int units) : Value(AString(text), units) {}

    Value(const Value&);
    Value& operator=(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(Value&&) noexcept;
    ~Value();

    // Assigns an SI number, keeping the unit.
    Value& operator=(double siValue);

    // An integer value (parameter type 13).
    static Value MakeInteger(int value);
    // A quoted-text value holding `text` (given without quotes).
    static Value MakeString(const AString& text);

    // Evaluated number in SI units (0 when evaluation fails; see Evaluate).
    // The real part of a complex result.
    double GetValue() const;
    // Evaluates in the current variation; false with an error text on failure
    // (never throws).
    bool Evaluate(double& siValue, AString& error) const;
    // Evaluated complex number in SI units.
    bool EvaluateComplex(double& re, double& im, AString& error) const;
    // Evaluated result in SI with the unit it carries (a pure-number result
    // of an expression is taken in the value's unit); used when a variable's
    // value is evaluated inside another expression.
    bool EvaluateQuantity(ExprQuantity& result, AString& error) const;
    explicit operator double() const { return GetValue(); }
    // Evaluated number rounded to an int.
    int GetIntValue() const;

    // The value's full unit type (Units::kNoUnits for none).
    int GetUnits() const;
    // The unit written with the value ("5mm" gives mm; an expression entered in
    // a unit, such as "w" in mm, gives that unit), Units::kNoUnits when none.
    int GetExplicitUnits() const;
    // The unit kind of the value's unit (5 length, 7 angle, ...).
    int GetUnitType() const;

    // Text with units as the user sees it: "5mm", "w+2mm", "30deg".
    AString GetValueText() const;
    // The same text appended to `out`.
    void AppendValueText(AString& out) const;
    // Text without the value's own trailing unit: "5", "w+2mm".
    AString GetValueTextWithoutUnits() const;
    // Parameter type: val::kReal, val::kText or val::kInteger.
    int GetParameterType() const;

    // True when the value is a plain number rather than an expression.
    bool IsNumber() const;
    bool IsInteger() const;
    // True when the value refers to no variable (numbers, texts, expressions of constants).
    bool IsConstant() const;
    // The parsed expression (null for plain numbers, texts and integers, and
    // for an expression text with a syntax error).
    std::shared_ptr<const Expression> GetExpression() const;
    // True when the value holds a quoted text ("\"abc\"").
    bool IsString() const;
    // The text of a quoted text value, without its quotes.
    AString StringValue() const;

    // Replaces the value by an expression text (or number text) in `units`.
    // The text is kept in every case. False when it does not parse (an empty
    // or blank text does not: the value then evaluates to no number), or when a
    // scope is in force (VariableNameSpace, VariableValuesContext) and a name
    // in it is no variable there that the value parser could make; `error`
    // then says why. Problems also go to the value parser's OnParseError.
    bool SetValueText(const AString& text, int units);
    bool SetValueText(const AString& text, int units, AString& error);
    void SetIntValue(int value);
    // Replaces the value by a quoted text holding `text` (given without quotes).
    void SetStringValue(const AString& text);
    // Replaces the value by an SI number shown in `units`.
    void SetValue(double siValue, int units);
    // Changes the unit: a plain number keeps its SI number and is shown in
    // the new unit; an expression is read in the new unit.
    void SetUnits(int units);

    // Names of the design variables the expression refers to (without duplicates, in order).
    std::vector<AString> GetReferencedVariables() const;
    // The variables those names resolve to in the scope in force (names that
    // resolve to none are left out).
    void GetReferencedVariables(std::vector<Variable*>& variables) const;

    // The intrinsic (parameter) variable of that name (val::kIntrinsicT, U, V;
    // case ignored), or null.
    static Variable* GetIntrinsicVariable(const AString& name);
    // Sets the value an intrinsic variable has where no current value set gives one.
    static bool SetIntrinsicValue(const AString& name, double value);

    // Format of the numbers in texts made from plain numbers ("%.15g" by
    // default). A format must hold one conversion of g, G, e, E or f with
    // optional flags, width and precision; another one is refused (false).
    static bool SetNumberFormat(const AString& format);
    static AString GetNumberFormat();

    // Installs the hook consulted while texts are set; returns the previous one.
    static IValueParser* SetValueParser(IValueParser* parser);
    static IValueParser* GetValueParser();

    // Start-up hook of the host; nothing to do.
    static void InitializeValues(void* application = nullptr) {}

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    ValueStorage GetStorage() const;
    static Value FromStorage(const ValueStorage& storage);
    // FromStorage(storage).GetValueText(), without making the Value for a
    // plain number.
    static AString GetValueTextOf(const ValueStorage& storage);

private:
    struct Impl;
    // This value's own state, copied first while other values share it.
    Impl& Own();
    // A blank state of this value's own: in place when nothing else shares
    // it (a caller may hold a reference to it), else a new one that leaves
    // the shared state to the other values.
    Impl& Blank();
    // A counted reference to a state, the count held in the state: a value
    // is one pointer, and a plain number's state takes 32 bytes (a shared
    // pointer's control block would add 16 and the value 8 more).
    class ImplRef {
    public:
        ImplRef() = default;
        // Takes a state made with a count of one.
        explicit ImplRef(Impl* impl) noexcept : m_p(impl) {}
        ImplRef(const ImplRef& other) noexcept;
        ImplRef& operator=(const ImplRef& other) noexcept;
        ImplRef(ImplRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
        ImplRef& operator=(ImplRef&& other) noexcept
        {
            std::swap(m_p, other.m_p);
            return *this;
        }
        ~ImplRef();
        Impl* operator->() const noexcept { return m_p; }
        Impl& operator*() const noexcept { return *m_p; }
        // How many references share the state (0 for none).
        unsigned use_count() const noexcept;

    private:
        Impl* m_p = nullptr;
    };
    template <class... Args>
    static ImplRef MakeImpl(Args&&... args);
    // The state of every empty value until it is given one of its own.
    static const ImplRef& EmptyImpl();

    // Shared by the copies of a value until one of them changes: a design
    // variable's value is copied into every value set of the design.
    ImplRef m_impl;
};
