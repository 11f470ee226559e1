/*
 * Writes an expression as text for the geometry kernel by overriding single steps of the general
 * text generator: labels, function calls, complex numbers and operator precedence. What the kernel
 * cannot take is recorded while the base class still produces text, so a successful return does
 * not mean the text is usable; read GetErrors afterwards. Errors and the flags for used parameters
 * pile up over several expressions until ClearErrors is called.
 */
#include "geomkernel/ACISExpressionMapper.h"

#include <iterator>

#include "halvane/Diagnostics.h"
#include "halvane/Expression.h"

namespace {

// Indexed by error kind, so the order must follow the kinds passed to RecordError.
const wchar_t* const kErrorTexts[] = {
    L"Complex numbers are not supported.",
    L"Function not supported.",
    L"For curve equations [u, v] are not allowed.",
    L"For surface equations [t] is not allowed.",
};

// The name is matched without regard to case, and kernelText replaces it in the output.
struct ParameterVariable {
    const wchar_t* name;
    const wchar_t* kernelText;
};
// The parameters of equations and PI; index 0 to 2 are t, u, v.
const ParameterVariable kParameterVariables[] = {
    {L"_t", L"t"},
    {L"_u", L"u"},
    {L"_v", L"v"},
    {L"PI", L"PI"},
};

// How the kernel takes a function: not at all, under another name, or under
// another name with the rest of its own name as an extra argument.
enum FunctionKind { kNotSupported = 0, kRenamed = 1, kRenamedWithArgument = 2 };

// For kRenamedWithArgument, name must begin with kernelName, because what follows that prefix
// becomes the extra argument.
struct FunctionMapping {
    const wchar_t* name;
    const wchar_t* kernelName;
    FunctionKind kind;
};

// Looked up in this order, the first match wins.
const FunctionMapping kFunctionTable[] = {
    {L"ang", L"ang", kNotSupported},
    {L"ang_deg", L"ang_deg", kNotSupported},
    {L"ang_rad", L"ang_rad", kNotSupported},
    {L"arg", L"arg", kNotSupported},
    {L"atan2", L"atan2", kNotSupported},
    {L"avg", L"avg", kNotSupported},
    {L"cang_deg", L"cang_deg", kNotSupported},
    {L"cang_rad", L"cang_rad", kNotSupported},
    {L"conjg", L"conjg", kNotSupported},
    {L"cmplx", L"cmplx", kNotSupported},
    {L"dB", L"dB", kNotSupported},
    {L"dB10", L"dB10", kNotSupported},
    {L"dB20", L"dB20", kNotSupported},
    {L"dBm", L"dBm", kNotSupported},
    {L"dBW", L"dBW", kNotSupported},
    {L"deriv", L"deriv", kNotSupported},
    {L"even", L"even", kNotSupported},
    {L"if", L"if", kNotSupported},
    {L"im", L"im", kNotSupported},
    {L"int", L"int", kNotSupported},
    {L"integ", L"integ", kNotSupported},
    {L"intrx", L"intrx", kNotSupported},
    {L"intry", L"intry", kNotSupported},
    {L"j0", L"j0", kNotSupported},
    {L"j1", L"j1", kNotSupported},
    {L"jn", L"jn", kNotSupported},
    {L"mag", L"mag", kNotSupported},
    {L"max", L"max", kNotSupported},
    {L"max2", L"max2", kNotSupported},
    {L"message", L"message", kNotSupported},
    {L"min", L"min", kNotSupported},
    {L"min2", L"min2", kNotSupported},
    {L"mod", L"mod", kNotSupported},
    {L"msmooth", L"msmooth", kNotSupported},
    {L"nint", L"nint", kNotSupported},
    {L"pk2pk", L"pk2pk", kNotSupported},
    {L"polar", L"polar", kNotSupported},
    {L"pow", L"pow", kNotSupported},
    {L"PWLX", L"PWLX", kNotSupported},
    {L"PWLY", L"PWLY", kNotSupported},
    {L"odd", L"odd", kNotSupported},
    {L"re", L"re", kNotSupported},
    {L"rect", L"rect", kNotSupported},
    {L"rem", L"rem", kNotSupported},
    {L"risetime", L"risetime", kNotSupported},
    {L"rms", L"rms", kNotSupported},
    {L"s2y", L"s2y", kNotSupported},
    {L"s2z", L"s2z", kNotSupported},
    {L"sgn", L"sgn", kNotSupported},
    {L"y0", L"y0", kNotSupported},
    {L"y1", L"y1", kNotSupported},
    {L"yn", L"yn", kNotSupported},
    {L"y2s", L"y2s", kNotSupported},
    {L"y2z", L"y2z", kNotSupported},
    {L"acos", L"arccos", kRenamed},
    {L"acosh", L"arccosh", kRenamed},
    {L"asin", L"arcsin", kRenamed},
    {L"asinh", L"arcsinh", kRenamed},
    {L"atan", L"arctan", kRenamed},
    {L"atanh", L"arctanh", kRenamed},
    {L"log10", L"log", kRenamedWithArgument},
    {L"log20", L"log", kRenamedWithArgument},
};
// A row added or removed has to be matched here, which guards against losing one by accident.
static_assert(std::size(kFunctionTable) == 62);
static_assert(std::size(kParameterVariables) == 4);

} // namespace

ACISExpressionMapper::ACISExpressionMapper(int equationKind, int unitType)
    : SimpleValueTextGeneratorStrategy(false, true), m_unitType(unitType), m_equationKind(equationKind)
{
    ClearErrors();
}

void ACISExpressionMapper::ClearErrors()
{
    m_errors.clear();
    // The flags must go along with the errors: a leftover m_uUsed would make the next curve
    // equation report an error at its first parameter or PI.
    m_tUsed = m_uUsed = m_vUsed = false;
    m_parameterErrorRecorded = false;
}

const wchar_t* ACISExpressionMapper::GetErrorKindText(int kind)
{
    // A kind outside 0 to 3 gives an empty text, so the result is not null.
    if (kind < 0 || kind >= static_cast<int>(std::size(kErrorTexts)))
        return L"";
    return kErrorTexts[kind];
}

// Turns each record into a line, such as "max: Function not supported." when an item is known, or
// the bare text otherwise. Pass an empty vector: the lines are appended and the returned number is
// the size of the whole vector, which the assertion compares with the number of records.
int ACISExpressionMapper::GetErrors(std::vector<AString>& errors) const
{
    for (const auto& [kind, item] : m_errors) {
        if (item.empty())
            errors.push_back(GetErrorKindText(kind));
        else
            errors.push_back(item + L": " + GetErrorKindText(kind));
    }
    const int noOfErrors = static_cast<int>(errors.size());
    TAV_ASSERT(noOfErrors == static_cast<int>(m_errors.size()));
    return noOfErrors;
}

void ACISExpressionMapper::RecordError(int kind, const AString& item)
{
    m_errors.emplace_back(kind, item);
}

bool ACISExpressionMapper::ComplexValueToString(AString& out, const ExprImaginary& number)
{
    RecordError(kComplexNumberError);
    // Text is still generated, and the base class's answer is returned, so the recorded error is
    // the sign of the problem.
    return SimpleValueTextGeneratorStrategy::ComplexValueToString(out, number);
}

bool ACISExpressionMapper::LabelValueToString(AString& out, const ExprLabel& label)
{
    out = label.GetText();
    int index = -1;
    for (int i = 0; i < static_cast<int>(std::size(kParameterVariables)); ++i) {
        // Case is ignored, so "_T" is taken as the parameter t as well.
        if (out.CompareNoCase(kParameterVariables[i].name) == 0) {
            index = i;
            break;
        }
    }
    // A label that is not in the table is treated as a design variable.
    if (index < 0)
        return DesignVariableToString(out, label);

    // PI has index 3 and sets no flag, which makes it acceptable in curve and surface equations
    // alike.
    if (index == 0)
        m_tUsed = true;
    else if (index == 1)
        m_uUsed = true;
    else if (index == 2)
        m_vUsed = true;

    if (m_equationKind == kCurveEquation) {
        // Reported once until ClearErrors: a curve equation with both _u and _v gives a single
        // error. The parameter is still written as "u" or "v" below.
        if (!m_parameterErrorRecorded && (m_uUsed || m_vUsed)) {
            RecordError(kCurveParameterError);
            m_parameterErrorRecorded = true;
        }
    } else if (m_equationKind == kSurfaceEquation) {
        if (!m_parameterErrorRecorded && m_tUsed) {
            RecordError(kSurfaceParameterError);
            m_parameterErrorRecorded = true;
        }
    } else {
        TAV_ASSERT_TEXT(false, "0");
    }
    out = kParameterVariables[index].kernelText;
    return true;
}

bool ACISExpressionMapper::DesignVariableToString(AString& out, const ExprLabel& label)
{
    // The kernel knows no design variables: it gets the value of the current variation, as an SI
    // number like every other number of the text.
    ExprQuantity quantity;
    AString error;
    // A variable that cannot be evaluated or holds text keeps its label as the base class writes
    // it, and no error is recorded here.
    if (!EvaluateVariable(label.GetName(), quantity, error) || quantity.isText)
        return SimpleValueTextGeneratorStrategy::LabelValueToString(out, label);
    if (quantity.value.imag() != 0.0) {
        RecordError(kComplexNumberError);
        return SimpleValueTextGeneratorStrategy::LabelValueToString(out, label);
    }
    // 17 significant digits let a double survive the way through text. The parentheses keep a
    // negative value together: -2 as an exponent becomes x^(-2).
    out = AString::Format(L"(%.17g)", quantity.value.real());
    return true;
}

bool ACISExpressionMapper::FunctionValueToString(AString& out, const AString& function,
                                                 const std::vector<AString>& arguments, bool reversedArguments)
{
    const FunctionMapping* mapping = nullptr;
    for (const FunctionMapping& row : kFunctionTable) {
        if (function.CompareNoCase(row.name) == 0) {
            mapping = &row;
            break;
        }
    }
    // Functions not in the table, such as sin, keep their name and arguments.
    if (!mapping)
        return SimpleValueTextGeneratorStrategy::FunctionValueToString(out, function, arguments, reversedArguments);

    switch (mapping->kind) {
    case kNotSupported:
        // Recorded under the name used in the expression, so the message points to what the user
        // typed.
        RecordError(kUnsupportedFunctionError, function);
        return SimpleValueTextGeneratorStrategy::FunctionValueToString(out, function, arguments, reversedArguments);
    case kRenamed:
        return SimpleValueTextGeneratorStrategy::FunctionValueToString(out, mapping->kernelName, arguments,
                                                                      reversedArguments);
    case kRenamedWithArgument: {
        const AString tableName = mapping->name;
        // Cuts the kernel name off the front: "log10" without "log" leaves "10", and "log20"
        // leaves "20".
        const AString extra = tableName.substr(AString(mapping->kernelName).size());
        std::vector<AString> withExtra;
        // The extra argument has to end up last. In a reversed list the last argument stands
        // first, so log10(x) passes {10, x} when reversed and {x, 10} otherwise.
        if (reversedArguments) {
            withExtra.push_back(extra);
            withExtra.insert(withExtra.end(), arguments.begin(), arguments.end());
        } else {
            withExtra = arguments;
            withExtra.push_back(extra);
        }
        return SimpleValueTextGeneratorStrategy::FunctionValueToString(out, mapping->kernelName, withExtra,
                                                                      reversedArguments);
    }
    }
    // Reached just for a kind outside the three handled above, as all cases return.
    return false;
}

bool ACISExpressionMapper::UnaryMinusHasHigherPrecedenceThanExponentiation() const
{
    // With this precedence -2^2 means (-2)^2 = 4 and not -(2^2) = -4, so the generator has to know
    // it to keep the expression's value.
    return true;
}

bool ACISExpressionMapper::GetDefaultFullUnitTypeForFormatting(int& fullUnitType) const
{
    // Gives kNoUnits whatever unit type the constructor received.
    fullUnitType = Units::kNoUnits;
    return true;
}
