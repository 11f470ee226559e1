#include "halvane/ValueTextGenerator.h"

#include <algorithm>
#include <cmath>

#include "halvane/Units.h"

namespace {
constexpr int kUnaryPrecedence = 6;
constexpr int kAtomPrecedence = 10;
} // namespace

SimpleValueTextGeneratorStrategy::SimpleValueTextGeneratorStrategy(bool replaceVariablesByValues,
                                                                   bool convertNumbersToFormattingUnits)
    : m_replaceVariables(replaceVariablesByValues), m_convertNumbers(convertNumbersToFormattingUnits)
{
}

AString SimpleValueTextGeneratorStrategy::FormatNumber(double number)
{
    if (number == 0.0)
        number = 0.0;
    return AString::Format(Value::GetNumberFormat().c_str(), number);
}

bool SimpleValueTextGeneratorStrategy::DoubleValueToString(AString& out, const ExprNumber& number)
{
    out = number.GetText();
    if (!m_convertNumbers || !number.HasExplicitUnits())
        return true;
    int units = number.GetDefaultUnits();
    GetDefaultFullUnitTypeForFormatting(units);
    if (units == Units::kNoUnits) {
        out = FormatNumber(number.GetSIValue());
    } else if (Units::GetUnitType(units) == number.GetUnitType() && Units::GetUnitDef(units)) {
        out = FormatNumber(Units::ConvertFromSI(number.GetSIValue(), units)) + Units::GetUnitString(units);
    }
    return true;
}

bool SimpleValueTextGeneratorStrategy::ComplexValueToString(AString& out, const ExprImaginary& number)
{
    out = number.GetText();
    return true;
}

bool SimpleValueTextGeneratorStrategy::LabelValueToString(AString& out, const ExprLabel& label)
{
    out = label.GetText();
    if (!m_replaceVariables)
        return true;
    ExprQuantity q;
    AString error;
    if (!EvaluateVariable(label.GetName(), q, error) || q.isText)
        return false;
    // A value with a unit is written in that unit ("2mm"), so that it reads
    // back as the same quantity; a derived quantity as its SI number.
    double re = q.value.real();
    double im = q.value.imag();
    AString unitText;
    if (q.units != Units::kNoUnits && q.units != ExprQuantity::kDerivedUnits && Units::GetUnitDef(q.units)) {
        re = Units::ConvertFromSI(re, q.units);
        im = Units::ConvertFromSI(im, q.units);
        unitText = Units::GetUnitString(q.units);
    }
    if (im != 0.0) {
        out = L"(" + FormatNumber(re) + (im < 0 ? L"-" : L"+") + FormatNumber(std::abs(im)) + L"j)";
        if (!unitText.empty())
            out += unitText;
    } else {
        out = FormatNumber(re) + unitText;
        if (re < 0)
            out = L"(" + out + L")";
    }
    return true;
}

bool SimpleValueTextGeneratorStrategy::FunctionValueToString(AString& out, const AString& function,
                                                             const std::vector<AString>& arguments,
                                                             bool reversedArguments)
{
    out = function + L"(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            out += L", ";
        out += reversedArguments ? arguments[arguments.size() - 1 - i] : arguments[i];
    }
    out += L")";
    return true;
}

bool SimpleValueTextGeneratorStrategy::UnaryMinusHasHigherPrecedenceThanExponentiation() const
{
    return false;
}

bool SimpleValueTextGeneratorStrategy::GetDefaultFullUnitTypeForFormatting(int& fullUnitType) const
{
    return false;
}

// ---------------------------------------------------------------------------

ValueTextGenerator::ValueTextGenerator(const Value& value, IValueTextGeneratorStrategy& strategy,
                                       bool reverseFunctionArguments)
    : m_value(value), m_strategy(strategy), m_reverseArguments(reverseFunctionArguments)
{
}

AString ValueTextGenerator::GetNewValueText()
{
    AString text;
    GetNewValueText(text);
    return text;
}

bool ValueTextGenerator::GetNewValueText(AString& text)
{
    m_ok = true;
    if (m_value.IsString()) {
        text = m_value.GetValueText();
        return true;
    }
    if (m_value.IsNumber()) {
        // A plain number is written as a number of the value's unit.
        int units = m_value.IsInteger() ? Units::kNoUnits : m_value.GetUnits();
        double number = m_value.IsInteger() ? m_value.GetIntValue() : Units::ConvertFromSI(m_value.GetValue(), units);
        ExprNumber node(m_value.GetValueText(), number, units, units);
        m_ok = m_strategy.DoubleValueToString(text, node);
        return m_ok;
    }
    std::shared_ptr<const Expression> expression = m_value.GetExpression();
    if (!expression) {
        text = m_value.GetValueText();
        return false;
    }
    text = Write(expression->GetRoot());
    return m_ok;
}

int ValueTextGenerator::PrecedenceOf(const ExprNode& node) const
{
    switch (node.GetKind()) {
    case ExprNode::kBinary: return ExprBinary::Precedence(static_cast<const ExprBinary&>(node).GetOperator());
    case ExprNode::kUnary: return kUnaryPrecedence;
    default: return kAtomPrecedence;
    }
}

AString ValueTextGenerator::WriteOperand(const ExprNode& operand, int parentPrecedence, bool rightSide,
                                         bool parentIsPower)
{
    AString text = Write(operand);
    int precedence = PrecedenceOf(operand);
    bool parentheses = false;
    if (operand.GetKind() == ExprNode::kUnary) {
        // "a*-b" and "a^-b" are written "a*(-b)" and "a^(-b)", which every
        // syntax reads alike; a unary operand on the left of "^" keeps its
        // meaning only inside parentheses.
        bool sign = static_cast<const ExprUnary&>(operand).GetOperator() != L'!';
        parentheses = (sign && rightSide) || parentIsPower;
    } else if (precedence < parentPrecedence) {
        parentheses = true;
    } else if (precedence == parentPrecedence && operand.GetKind() == ExprNode::kBinary) {
        // Left-associative operators need parentheses on the right ("a-(b-c)"),
        // the right-associative "^" on the left ("(a^b)^c").
        parentheses = parentIsPower ? !rightSide : rightSide;
    }
    return parentheses ? L"(" + text + L")" : text;
}

AString ValueTextGenerator::Write(const ExprNode& node)
{
    AString out;
    switch (node.GetKind()) {
    case ExprNode::kNumber:
        if (!m_strategy.DoubleValueToString(out, static_cast<const ExprNumber&>(node)))
            m_ok = false;
        return out;
    case ExprNode::kImaginary:
        if (!m_strategy.ComplexValueToString(out, static_cast<const ExprImaginary&>(node)))
            m_ok = false;
        return out;
    case ExprNode::kText: return static_cast<const ExprText&>(node).GetText();
    case ExprNode::kLabel:
        if (!m_strategy.LabelValueToString(out, static_cast<const ExprLabel&>(node)))
            m_ok = false;
        return out;
    case ExprNode::kUnary: {
        const auto& unary = static_cast<const ExprUnary&>(node);
        const ExprNode& operand = unary.GetOperand();
        AString text = Write(operand);
        bool parentheses = PrecedenceOf(operand) < kUnaryPrecedence || operand.GetKind() == ExprNode::kUnary;
        if (unary.GetOperator() == L'-' && operand.GetKind() == ExprNode::kBinary &&
            static_cast<const ExprBinary&>(operand).GetOperator() == ExprBinary::kPower &&
            m_strategy.UnaryMinusHasHigherPrecedenceThanExponentiation())
            parentheses = true; // -(x^2), not (-x)^2
        return AString(1, unary.GetOperator()) + (parentheses ? L"(" + text + L")" : text);
    }
    case ExprNode::kBinary: {
        const auto& binary = static_cast<const ExprBinary&>(node);
        int precedence = ExprBinary::Precedence(binary.GetOperator());
        bool isPower = binary.GetOperator() == ExprBinary::kPower;
        AString left = WriteOperand(binary.GetLeft(), precedence, false, isPower);
        AString right = WriteOperand(binary.GetRight(), precedence, true, isPower);
        return left + ExprBinary::OperatorText(binary.GetOperator()) + right;
    }
    case ExprNode::kFunction: {
        const auto& call = static_cast<const ExprFunction&>(node);
        std::vector<AString> arguments;
        for (size_t i = 0; i < call.GetArgumentCount(); ++i)
            arguments.push_back(Write(call.GetArgument(i)));
        if (m_reverseArguments)
            std::reverse(arguments.begin(), arguments.end());
        if (!m_strategy.FunctionValueToString(out, call.GetName(), arguments, m_reverseArguments))
            m_ok = false;
        return out;
    }
    case ExprNode::kParentheses:
        return L"(" + Write(static_cast<const ExprParentheses&>(node).GetInner()) + L")";
    case ExprNode::kUnitSuffix: {
        const auto& suffix = static_cast<const ExprUnitSuffix&>(node);
        AString inner = Write(suffix.GetOperand());
        int units = Units::kNoUnits;
        if (m_strategy.GetDefaultFullUnitTypeForFormatting(units) && units != suffix.GetUnits()) {
            // Written in another unit: scale the parenthesised expression.
            double factor = Units::ConvertToSI(1.0, suffix.GetUnits()) / Units::ConvertToSI(1.0, units);
            return inner + L"*" + AString::Format(Value::GetNumberFormat().c_str(), factor);
        }
        return inner + suffix.GetUnitText();
    }
    }
    return out;
}
