#pragma once
// Translation of a Value's expression into the kernel's equation text.
//
// ACISExpressionMapper is a text strategy of the value-text generator: it
// writes the expression in the kernel's syntax (its function names, the
// parameters t, u and v) and collects what the kernel cannot take: complex
// numbers, unsupported functions, and parameters that do not belong to the
// kind of equation (u and v in a curve, t in a surface). Design variables
// are written as their values in the current variation. It never stops a
// translation; the caller counts and reports the collected errors.
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/ValueTextGenerator.h"

class IACISExpressionMapperErrors {
public:
    virtual ~IACISExpressionMapperErrors() = default;
    // Empties the error list and clears the parameter flags.
    virtual void ClearErrors() = 0;
    // Appends one text per recorded error, in recording order; answers the
    // number of texts in the list afterwards.
    virtual int GetErrors(std::vector<AString>& errors) const = 0;
};

class ACISExpressionMapper : public IACISExpressionMapperErrors, public SimpleValueTextGeneratorStrategy {
public:
    // Equation kinds.
    enum { kCurveEquation = 0, kSurfaceEquation = 1 };
    // Error kinds.
    enum {
        kComplexNumberError = 0,
        kUnsupportedFunctionError = 1,
        kCurveParameterError = 2,
        kSurfaceParameterError = 3,
    };

    ACISExpressionMapper(int equationKind, int unitType);

    void ClearErrors() override;
    int GetErrors(std::vector<AString>& errors) const override;

    bool ComplexValueToString(AString& out, const ExprImaginary& number) override;
    bool LabelValueToString(AString& out, const ExprLabel& label) override;
    bool FunctionValueToString(AString& out, const AString& function, const std::vector<AString>& arguments,
                               bool reversedArguments) override;
    // True: the kernel binds unary minus tighter than "^".
    bool UnaryMinusHasHigherPrecedenceThanExponentiation() const override;
    // Numbers are written as SI numbers without unit (Units::kNoUnits); the caller scales
    // the whole text into the model's unit.
    bool GetDefaultFullUnitTypeForFormatting(int& fullUnitType) const override;

    // The text of an error kind ("Function not supported." for kind 1).
    static const wchar_t* GetErrorKindText(int kind);
    int GetEquationKind() const { return m_equationKind; }
    int GetUnitType() const { return m_unitType; }

private:
    void RecordError(int kind, const AString& item = AString());
    // A design variable as its SI value in the current variation; a name that is none, as written.
    bool DesignVariableToString(AString& out, const ExprLabel& label);

    std::vector<std::pair<int, AString>> m_errors;
    bool m_tUsed = false;
    bool m_uUsed = false;
    bool m_vUsed = false;
    bool m_parameterErrorRecorded = false;
    int m_unitType;
    int m_equationKind;
};
