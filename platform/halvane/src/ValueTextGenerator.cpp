/*
 * Turns a value back into text, with a strategy choosing how numbers, labels and calls are
 * spelled. GetNewValueText copies a string as it is, wraps a plain number in a node for the
 * strategy, and hands an expression tree to Write, which puts back the operators and the
 * parentheses that the tree's shape needs. A strategy call that returns false clears m_ok, which
 * becomes the result, while the rest of the text is still written. SuffixAsProduct and
 * PrecedenceOf have to agree with what Write puts out, since parentheses are decided from them.
 */
#include "halvane/ValueTextGenerator.h"

#include <algorithm>
#include <cmath>

#include "halvane/Units.h"

namespace {
// Shares one scale with ExprBinary::Precedence, because NeedsParentheses and Write compare the two
// directly.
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
    // Negative zero also compares equal to 0.0, so this assignment drops its sign and no "-0" is
    // written.
    if (number == 0.0)
        number = 0.0;
    return AString::Format(Value::GetNumberFormat().c_str(), number);
}

bool SimpleValueTextGeneratorStrategy::DoubleValueToString(AString& out, const ExprNumber& number)
{
    // The number's own text is the fallback: it stays when conversion is off, when the number has
    // no explicit unit, or when the target unit is unknown or of another kind.
    out = number.GetText();
    if (!m_convertNumbers || !number.HasExplicitUnits())
        return true;
    int units = number.GetDefaultUnits();
    // The number's default unit stands unless the strategy overwrites it; the returned flag isn't
    // needed here.
    GetDefaultFullUnitTypeForFormatting(units);
    if (units == Units::kNoUnits) {
        out = FormatNumber(number.GetSIValue());
    } else if (Units::GetUnitType(units) == number.GetUnitType() && Units::GetUnitDef(units)) {
        // A number of 0.002 in SI with millimetres as the target is written as 2 followed by that
        // unit's text.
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
    // On failure out still holds the label's name, so the generated text stays complete although
    // the result is false. A variable holding text counts as a failure too, since it has no number
    // to put in its place.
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
        // The sign is written apart from the magnitude, so real part 3 and imaginary part -4 give
        // "(3-4j)" and not "(3+-4j)". The parentheses keep the sum whole inside a product or
        // before a unit.
        out = L"(" + FormatNumber(re) + (im < 0 ? L"-" : L"+") + FormatNumber(std::abs(im)) + L"j)";
        if (!unitText.empty())
            out += unitText;
    } else {
        out = FormatNumber(re) + unitText;
        // Without these parentheses a variable worth -2 would turn "a-x" into "a--2" and "x^2"
        // into "-2^2", which the unary rule reads as -(2^2). The unit goes inside with the number.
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
        // Undoes the reversal made by Write: for f(a, b) the list arrives as {b, a} and is read
        // from its end, giving "f(a, b)" again. A strategy that overrides this has to honour the
        // flag itself.
        out += reversedArguments ? arguments[arguments.size() - 1 - i] : arguments[i];
    }
    out += L")";
    return true;
}

bool SimpleValueTextGeneratorStrategy::UnaryMinusHasHigherPrecedenceThanExponentiation() const
{
    // False means "-x^2" is read as -(x^2), so Write need not force parentheses around the power.
    // A strategy for a syntax that binds the minus tighter returns true.
    return false;
}

bool SimpleValueTextGeneratorStrategy::GetDefaultFullUnitTypeForFormatting(int& fullUnitType) const
{
    // Leaves the argument untouched and reports no preferred unit, so DoubleValueToString keeps
    // the number's own default unit and unit suffixes are written as suffixes.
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
    // This overload drops the success flag; callers that must know whether the strategy refused
    // something use the other one.
    AString text;
    GetNewValueText(text);
    return text;
}

bool ValueTextGenerator::GetNewValueText(AString& text)
{
    // Reset on each call, so a failure in one run doesn't carry over to the next on the same
    // generator.
    m_ok = true;
    if (m_value.IsString()) {
        text = m_value.GetValueText();
        return true;
    }
    if (m_value.IsNumber()) {
        // A plain number is written as a number of the value's unit.
        int units = m_value.IsInteger() ? Units::kNoUnits : m_value.GetUnits();
        // The node wants the number in its unit rather than in SI: a length held as 0.002 with
        // millimetres becomes 2. An integer is passed on without a unit.
        double number = m_value.IsInteger() ? m_value.GetIntValue() : Units::ConvertFromSI(m_value.GetValue(), units);
        ExprNumber node(m_value.GetValueText(), number, units, units);
        m_ok = m_strategy.DoubleValueToString(text, node);
        return m_ok;
    }
    // Held until Write returns, because the work stack there points straight into this tree.
    std::shared_ptr<const Expression> expression = m_value.GetExpression();
    if (!expression) {
        // With neither a constant nor a tree the stored text is handed back, and false tells the
        // caller that it wasn't generated.
        text = m_value.GetValueText();
        return false;
    }
    text = Write(expression->GetRoot());
    return m_ok;
}

bool ValueTextGenerator::SuffixAsProduct(const ExprUnitSuffix& suffix, int& units) const
{
    // Both PrecedenceOf and Write decide through this test. If they differed, a suffix written as
    // "...*0.001" could stand next to "^" without parentheses. On true, units holds the unit to
    // write in.
    units = Units::kNoUnits;
    return m_strategy.GetDefaultFullUnitTypeForFormatting(units) && units != suffix.GetUnits();
}

int ValueTextGenerator::PrecedenceOf(const ExprNode& node) const
{
    int units = Units::kNoUnits;
    switch (node.GetKind()) {
    case ExprNode::kBinary: return ExprBinary::Precedence(static_cast<const ExprBinary&>(node).GetOperator());
    case ExprNode::kUnary: return kUnaryPrecedence;
    case ExprNode::kUnitSuffix:
        // Written in another unit it becomes a product: "(x+2)*0.001".
        return SuffixAsProduct(static_cast<const ExprUnitSuffix&>(node), units)
                   ? ExprBinary::Precedence(ExprBinary::kMultiply)
                   : kAtomPrecedence;
    default: return kAtomPrecedence;
    }
}

bool ValueTextGenerator::NeedsParentheses(const ExprNode& operand, int parentPrecedence, bool rightSide,
                                          bool parentIsPower) const
{
    const int precedence = PrecedenceOf(operand);
    if (operand.GetKind() == ExprNode::kUnary) {
        // "a*-b" and "a^-b" are written "a*(-b)" and "a^(-b)", which every
        // syntax reads alike; a unary operand on the left of "^" keeps its
        // meaning only inside parentheses.
        bool sign = static_cast<const ExprUnary&>(operand).GetOperator() != L'!';
        return (sign && rightSide) || parentIsPower;
    }
    // A looser operator inside a tighter one, such as the sum in "(a+b)*c", would otherwise be
    // regrouped when read back.
    if (precedence < parentPrecedence)
        return true;
    if (precedence == parentPrecedence && precedence != kAtomPrecedence) {
        // Left-associative operators need parentheses on the right ("a-(b-c)"),
        // the right-associative "^" on the left ("(a^b)^c").
        return parentIsPower ? !rightSide : rightSide;
    }
    return false;
}

AString ValueTextGenerator::Write(const ExprNode& root)
{
    // The text is written from left to right into one buffer, with a stack of
    // work of its own, so no depth of the tree makes the generator recurse. A
    // call's arguments are written into buffers of their own, since the
    // strategy writes the call from their texts.
    struct Item {
        // The work stack is last in, first out, so steps are pushed in the reverse of the order in
        // which they must run.
        enum Kind {
            kVisit,         // write the node
            kClose,         // ")"
            kAfterLeft,     // a binary node whose left operand is written
            kAfterOperand,  // a unit suffix whose operand is written
            kBeginArgument, // the next argument goes to a buffer of its own
            kEndArgument,   // that argument is written
            kCall           // a call whose arguments are all written
        };
        Kind kind;
        // Null for kClose, kBeginArgument and kEndArgument, which need no node.
        const ExprNode* node;
    };
    std::vector<Item> work{{Item::kVisit, &root}};
    // The last buffer receives the text now being written; the first is the result and is never
    // popped, as each kEndArgument matches a kBeginArgument.
    std::vector<AString> buffers(1);
    // Finished argument texts of all calls still open, inner calls at the end. For f(a, g(b)) it
    // holds {a, b} when g is written; g takes b, its own text is then added to give {a, g(b)}, and
    // f takes both.
    std::vector<AString> arguments;
    // An operand, in parentheses when asked: "(" now, ")" after it.
    auto operand = [&](const ExprNode& node, bool parentheses) {
        if (parentheses) {
            buffers.back() += L'(';
            // Pushed before the visit, and so popped only once the whole operand and the steps it
            // adds are done.
            work.push_back({Item::kClose, nullptr});
        }
        work.push_back({Item::kVisit, &node});
    };
    while (!work.empty()) {
        // Copied, since the pushes below may move the stack's storage.
        const Item item = work.back();
        work.pop_back();
        // Valid only until buffers grows or shrinks, which is why the argument steps below
        // continue at once and don't touch it afterwards.
        AString& out = buffers.back();
        switch (item.kind) {
        case Item::kClose: out += L')'; continue;
        case Item::kAfterLeft: {
            const auto& binary = static_cast<const ExprBinary&>(*item.node);
            const int precedence = ExprBinary::Precedence(binary.GetOperator());
            const bool isPower = binary.GetOperator() == ExprBinary::kPower;
            // Has to be the same question, with the same arguments, as the one asked when the node
            // was visited, or the "(" written there would stay unmatched.
            if (NeedsParentheses(binary.GetLeft(), precedence, false, isPower))
                out += L')';
            out += ExprBinary::OperatorText(binary.GetOperator());
            operand(binary.GetRight(), NeedsParentheses(binary.GetRight(), precedence, true, isPower));
            continue;
        }
        case Item::kAfterOperand: {
            const auto& suffix = static_cast<const ExprUnitSuffix&>(*item.node);
            int units = Units::kNoUnits;
            if (SuffixAsProduct(suffix, units)) {
                // Written in another unit: scale the parenthesised expression.
                double factor = Units::ConvertToSI(1.0, suffix.GetUnits()) / Units::ConvertToSI(1.0, units);
                out += L"*" + AString::Format(Value::GetNumberFormat().c_str(), factor);
            } else {
                out += suffix.GetUnitText();
            }
            continue;
        }
        case Item::kBeginArgument: buffers.emplace_back(); continue;
        case Item::kEndArgument:
            arguments.push_back(std::move(buffers.back()));
            buffers.pop_back();
            continue;
        case Item::kCall: {
            const auto& call = static_cast<const ExprFunction&>(*item.node);
            const size_t count = call.GetArgumentCount();
            // Takes this call's texts off the end and leaves those of the enclosing calls; a call
            // without arguments takes an empty range.
            std::vector<AString> texts(std::make_move_iterator(arguments.end() - static_cast<std::ptrdiff_t>(count)),
                                       std::make_move_iterator(arguments.end()));
            arguments.resize(arguments.size() - count);
            // The strategy gets the list reversed together with the flag that says so.
            if (m_reverseArguments)
                std::reverse(texts.begin(), texts.end());
            AString text;
            if (!m_strategy.FunctionValueToString(text, call.GetName(), texts, m_reverseArguments))
                m_ok = false;
            out += text;
            continue;
        }
        case Item::kVisit: break;
        }
        const ExprNode& node = *item.node;
        AString text;
        switch (node.GetKind()) {
        case ExprNode::kNumber:
            if (!m_strategy.DoubleValueToString(text, static_cast<const ExprNumber&>(node)))
                m_ok = false;
            out += text;
            break;
        case ExprNode::kImaginary:
            if (!m_strategy.ComplexValueToString(text, static_cast<const ExprImaginary&>(node)))
                m_ok = false;
            out += text;
            break;
        case ExprNode::kText: out += static_cast<const ExprText&>(node).GetText(); break;
        case ExprNode::kLabel:
            if (!m_strategy.LabelValueToString(text, static_cast<const ExprLabel&>(node)))
                m_ok = false;
            out += text;
            break;
        case ExprNode::kUnary: {
            const auto& unary = static_cast<const ExprUnary&>(node);
            const ExprNode& inner = unary.GetOperand();
            // A unary inside a unary is parenthesised too, giving "-(-a)" and not "--a".
            bool parentheses = PrecedenceOf(inner) < kUnaryPrecedence || inner.GetKind() == ExprNode::kUnary;
            if (unary.GetOperator() == L'-' && inner.GetKind() == ExprNode::kBinary &&
                static_cast<const ExprBinary&>(inner).GetOperator() == ExprBinary::kPower &&
                m_strategy.UnaryMinusHasHigherPrecedenceThanExponentiation())
                parentheses = true; // -(x^2), not (-x)^2
            out += unary.GetOperator();
            operand(inner, parentheses);
            break;
        }
        case ExprNode::kBinary: {
            const auto& binary = static_cast<const ExprBinary&>(node);
            const bool isPower = binary.GetOperator() == ExprBinary::kPower;
            const bool parentheses =
                NeedsParentheses(binary.GetLeft(), ExprBinary::Precedence(binary.GetOperator()), false, isPower);
            if (parentheses)
                out += L'(';
            // The right operand isn't pushed yet: kAfterLeft writes the operator first and then
            // queues it.
            work.push_back({Item::kAfterLeft, &node});
            work.push_back({Item::kVisit, &binary.GetLeft()});
            break;
        }
        case ExprNode::kFunction: {
            const auto& call = static_cast<const ExprFunction&>(node);
            work.push_back({Item::kCall, &node});
            // Counting down leaves the first argument on top. Each one then runs as begin, visit,
            // end, and kCall, pushed beneath them, comes up when all the texts are ready.
            for (size_t i = call.GetArgumentCount(); i-- > 0;) {
                work.push_back({Item::kEndArgument, nullptr});
                work.push_back({Item::kVisit, &call.GetArgument(i)});
                work.push_back({Item::kBeginArgument, nullptr});
            }
            break;
        }
        case ExprNode::kParentheses:
            operand(static_cast<const ExprParentheses&>(node).GetInner(), true);
            break;
        case ExprNode::kUnitSuffix:
            work.push_back({Item::kAfterOperand, &node});
            // No parentheses are added around the operand; those of "(x+2)mm" come from a
            // kParentheses node in the tree.
            work.push_back({Item::kVisit, &static_cast<const ExprUnitSuffix&>(node).GetOperand()});
            break;
        }
    }
    return std::move(buffers.front());
}
