#pragma once
// ValueTextGenerator: writes the text of a Value anew, asking a strategy for
// the text of each number, label (variable reference), complex number and
// function call. Operators are written without blanks, with the user's
// parentheses and any others the strategy's precedence rules need. Any
// expression that parses is written, however deep or long; with the
// simple strategy the text reads back as the same value.
//
// Strategies derive from SimpleValueTextGeneratorStrategy and override what
// they write differently (e.g. function names of another syntax).
#include <vector>

#include "halvane/AString.h"
#include "halvane/Expression.h"
#include "halvane/Value.h"

class IValueTextGeneratorStrategy {
public:
    virtual ~IValueTextGeneratorStrategy() = default;

    // The text of a real number. The number knows its written unit and the
    // unit of the value it was written in (ExprNumber::GetUnits).
    virtual bool DoubleValueToString(AString& out, const ExprNumber& number) = 0;
    // The text of an imaginary number ("4j").
    virtual bool ComplexValueToString(AString& out, const ExprImaginary& number) = 0;
    // The text of a name (design variable, PI, _t, _u, _v).
    virtual bool LabelValueToString(AString& out, const ExprLabel& label) = 0;
    // The text of a call of `function` with the texts of its arguments. When
    // `reversedArguments` (the generator's flag) is set the argument texts come
    // last argument first.
    virtual bool FunctionValueToString(AString& out, const AString& function, const std::vector<AString>& arguments,
                                       bool reversedArguments) = 0;
    // True when the syntax written binds unary minus tighter than "^" (so
    // that "-x^2" must be written "-(x^2)").
    virtual bool UnaryMinusHasHigherPrecedenceThanExponentiation() const = 0;
    // The unit in which numbers written with a unit are given (Units::kNoUnits: SI numbers
    // without unit). False: the unit of the value being written.
    virtual bool GetDefaultFullUnitTypeForFormatting(int& fullUnitType) const = 0;
};

class SimpleValueTextGeneratorStrategy : public IValueTextGeneratorStrategy {
public:
    // replaceVariablesByValues: a variable is written as its current value
    // (a number) instead of its name.
    // convertNumbersToFormattingUnits: a number written with a unit is given in
    // the formatting unit (GetDefaultFullUnitTypeForFormatting), as an SI
    // number when that is Units::kNoUnits; otherwise numbers are written as typed.
    SimpleValueTextGeneratorStrategy(bool replaceVariablesByValues, bool convertNumbersToFormattingUnits);

    bool DoubleValueToString(AString& out, const ExprNumber& number) override;
    bool ComplexValueToString(AString& out, const ExprImaginary& number) override;
    // False when the variable was to be replaced by its value and that cannot be evaluated.
    bool LabelValueToString(AString& out, const ExprLabel& label) override;
    // name(a, b, ...)
    bool FunctionValueToString(AString& out, const AString& function, const std::vector<AString>& arguments,
                               bool reversedArguments) override;
    // False: "-x^2" is -(x^2), as in the expressions of Value.
    bool UnaryMinusHasHigherPrecedenceThanExponentiation() const override;
    // False: the value's own unit.
    bool GetDefaultFullUnitTypeForFormatting(int& fullUnitType) const override;

    bool ReplacesVariablesByValues() const { return m_replaceVariables; }
    bool ConvertsNumbersToFormattingUnits() const { return m_convertNumbers; }

protected:
    // A number in the value-number format ("%.15g" unless changed).
    static AString FormatNumber(double number);

private:
    bool m_replaceVariables;
    bool m_convertNumbers;
};

class ValueTextGenerator {
public:
    // reverseFunctionArguments: the flag handed to FunctionValueToString; when
    // set, argument texts are handed over last argument first.
    ValueTextGenerator(const Value& value, IValueTextGeneratorStrategy& strategy, bool reverseFunctionArguments = false);

    // The new text. A value whose text does not parse gives its text unchanged.
    AString GetNewValueText();
    // The same; false when the text does not parse or the strategy refused an item.
    bool GetNewValueText(AString& text);

private:
    AString Write(const ExprNode& root);
    // True when the operand is written in parentheses under its parent.
    bool NeedsParentheses(const ExprNode& operand, int parentPrecedence, bool rightSide, bool parentIsPower) const;
    int PrecedenceOf(const ExprNode& node) const;
    // True when "(e)mm" is written as a product in the strategy's unit (`units`).
    bool SuffixAsProduct(const ExprUnitSuffix& suffix, int& units) const;

    const Value& m_value;
    IValueTextGeneratorStrategy& m_strategy;
    bool m_reverseArguments;
    bool m_ok = true;
};
