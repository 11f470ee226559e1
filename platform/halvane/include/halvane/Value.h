#pragma once
// Value: a number or an expression text with its unit; every dimension of the
// model is one. Numbers are held in SI units; an expression is evaluated
// against the current set of variable values (see VariableValuesContext).
//
// Public interface fixed here; the evaluator lives in Expression.h/.cpp.
#include <memory>
#include <vector>

#include "halvane/AString.h"

namespace val {
// What a value holds.
enum ParameterType {
    kReal = 1,    // a real number
    kText = 9,    // a quoted text
    kInteger = 13 // an integer
};
} // namespace val

// The exact stored form of a Value, used by the block format to round-trip it.
struct ValueStorage {
    bool isNumber = true; // plain number (siValue) or expression text (text)
    double siValue = 0.0; // the number in SI units when isNumber
    AString text;         // the expression text when !isNumber
    int units = 90;       // the value's full unit type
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

    // Evaluated number in SI units (0 when evaluation fails; see Evaluate).
    double GetValue() const;
    // Evaluates in the current variation; false with an error text on failure.
    bool Evaluate(double& siValue, AString& error) const;
    // Evaluated complex number in SI units.
    bool EvaluateComplex(double& re, double& im, AString& error) const;
    explicit operator double() const { return GetValue(); }
    // Evaluated number rounded to an int.
    int GetIntValue() const;

    // The value's full unit type (90 none).
    int GetUnits() const;
    // The unit written with the value ("5mm" gives mm), 90 when none.
    int GetExplicitUnits() const;
    // The unit kind of the value's unit (5 length, 7 angle, ...).
    int GetUnitType() const;

    // Text with units as the user sees it: "5mm", "w+2mm", "30deg".
    AString GetValueText() const;
    // Text without the value's own trailing unit: "5", "w+2mm".
    AString GetValueTextWithoutUnits() const;
    // Parameter type: val::kReal, val::kText or val::kInteger.
    int GetParameterType() const;

    // True when the value is a plain number rather than an expression.
    bool IsNumber() const;
    // True when the value holds a quoted text ("\"abc\"").
    bool IsString() const;
    // The text of a quoted text value, without its quotes.
    AString StringValue() const;

    // Replaces the value by an expression text (or number text) in `units`.
    void SetValueText(const AString& text, int units);
    // Replaces the value by an SI number shown in `units`.
    void SetValue(double siValue, int units);
    void SetUnits(int units);

    // Names of the design variables the expression refers to (without duplicates, in order).
    std::vector<AString> GetReferencedVariables() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    ValueStorage GetStorage() const;
    static Value FromStorage(const ValueStorage& storage);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
