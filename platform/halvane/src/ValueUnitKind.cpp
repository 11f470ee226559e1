/*
 * Tests whether a value's result has the dimension of the unit it is meant for and words the
 * mismatch, and keeps the per-thread problem text that the value readers share.
 */
#include "halvane/ValueUnitKind.h"

#include "halvane/Expression.h"
#include "halvane/QuantityDimension.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

AString UnitKindMismatch(const AString& text, const ExprQuantity& quantity, int units)
{
    // An empty result means no mismatch. Text has no dimension, and a pure number is accepted for
    // any unit.
    if (quantity.isText || quantity.IsPureNumber())
        return AString();
    const int kind = Units::GetUnitType(units);
    // For a unit without a kind the default dimension is wanted, so a length is a mismatch there.
    const QuantityDimension wanted =
        kind == Units::kNoUnitType ? QuantityDimension() : QuantityDimension::OfKind(kind);
    if (quantity.dimension.IsLike(wanted))
        return AString();
    return L"\"" + text + L"\" is of the unit kind " + quantity.dimension.ToText() + L", not " + wanted.ToText();
}

bool IsOfUnitKind(const Value& value, int units, AString& error)
{
    if (Units::GetUnitType(units) == Units::kNoUnitType || value.IsString())
        return true;
    ExprQuantity quantity;
    AString evaluation;
    if (const std::shared_ptr<const Expression> expression = value.GetExpression()) {
        // The expression's result as it stands (Value::EvaluateQuantity
        // would refuse a mismatch with its own unit before it is named here).
        if (!expression->Evaluate(quantity, evaluation))
            return true;
        if (quantity.IsPureNumber())
            return true;
    } else if (!value.EvaluateQuantity(quantity, evaluation)) {
        return true;
    }
    error = UnitKindMismatch(value.GetValueText(), quantity, units);
    return error.empty();
}

namespace io {
namespace {
// One text per thread, so reads on different threads don't overwrite each other's problem.
thread_local AString tValueReadProblem;
} // namespace

const AString& GetValueReadProblem()
{
    return tValueReadProblem;
}

void ClearValueReadProblem()
{
    tValueReadProblem.clear();
}

void SetValueReadProblem(const AString& problem)
{
    tValueReadProblem = problem;
}
} // namespace io
