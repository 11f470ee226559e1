#pragma once
// What a value measures against what its place wants: a length given where
// an angle or an area is ("30deg" for a box's size, "r" with r = 30deg, "h"
// with h = 3mm^2) is refused with the reason, never read as another number.
// Values of an expression check it when they are evaluated; a text read
// from a script block into a value (io::DoDataExchange) is checked against
// the unit the value had before the read, and a refusal leaves its reason
// for the reader of the block.
#include "halvane/AString.h"

class Value;
struct ExprQuantity;

// Why a quantity is not what a value of `units` measures: "\"30deg\" is of
// the unit kind rad, not m" (`text` names it). Empty for a number without
// unit, a text, and a quantity of the unit's kind (angles aside, see
// QuantityDimension::IsLike); a unit without kind takes only numbers without
// unit.
AString UnitKindMismatch(const AString& text, const ExprQuantity& quantity, int units);

// Whether the value measures what a value of `units` does: false with
// UnitKindMismatch's reason when not. A unit without kind (Units::kNoUnits)
// takes anything, and so does a value that does not evaluate (its own error
// is reported where it is used).
bool IsOfUnitKind(const Value& value, int units, AString& error);

namespace io {
// Why the last text read into a Value on this thread was refused, "XSize:
// \"30deg\" is of the unit kind rad, not m"; readers of script blocks clear
// it before a read and report it after a failed one.
const AString& GetValueReadProblem();
void ClearValueReadProblem();
// Sets it (io::DoDataExchange of a Value).
void SetValueReadProblem(const AString& problem);
} // namespace io
