#pragma once
// The evaluation of a parsed expression tree in the scope in force (see
// Expression.h for the rules of units and dimensions).
#include "QuantityArithmetic.h"

namespace quantity {

// Evaluates the tree under `state`; false with an error text on any failure.
// It walks the tree with stacks of its own, so no depth of nesting and no
// length of a chain of operators makes it recurse.
bool EvaluateTree(const ExprNode& root, const EvalState& state, ExprQuantity& out, AString& error);

} // namespace quantity
