/*
 * Evaluates a parsed expression tree to one quantity. A loop advances the node on top of a frame
 * stack, and a finished node leaves one value on a value stack for its parent. Function calls keep
 * their progress on a third stack, and a fourth marks untaken if() branches so that errors there
 * can be undone. Variables lead out of the loop into EvaluateVariable, which does use the native
 * stack and lists the variables under way on the thread to stop cycles and deep nesting.
 */
#include "ExpressionEvaluator.h"

#include <cmath>
#include <iterator>

#include "ExpressionFunctions.h"
#include "ThreadStack.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace quantity {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One binary operator other than && and ||: `acc` holds the left operand and
// receives the result.
bool Combine(ExprBinary::Op op, ExprQuantity& acc, ExprQuantity& b, const EvalState& state, AString& error)
{
    const wchar_t* what = op == ExprBinary::kAdd ? L"'+'" : op == ExprBinary::kSubtract ? L"'-'" : L"a comparison";
    ExprQuantity result;
    switch (op) {
    case ExprBinary::kAdd:
    case ExprBinary::kSubtract: {
        ExprQuantity shape;
        if (!AlignAdditive(acc, b, state, shape, what, error))
            return false;
        result = WithDimension(op == ExprBinary::kAdd ? acc.value + b.value : acc.value - b.value, shape.units,
                               shape.dimension);
        break;
    }
    case ExprBinary::kMultiply: result = Multiply(acc, b); break;
    case ExprBinary::kDivide:
        if (!Divide(acc, b, result, error))
            return false;
        break;
    case ExprBinary::kPower:
        if (!RaiseToPower(acc, b, result, error))
            return false;
        break;
    default: {
        ExprQuantity shape;
        if (!AlignAdditive(acc, b, state, shape, what, error))
            return false;
        bool truth = false;
        // Read after the alignment, which takes both operands by reference and may change their
        // numbers. The order comparisons use the real parts alone, while == and != compare the
        // whole complex number.
        const double x = acc.value.real(), y = b.value.real();
        switch (op) {
        case ExprBinary::kEqual: truth = acc.value == b.value; break;
        case ExprBinary::kNotEqual: truth = acc.value != b.value; break;
        case ExprBinary::kLess: truth = x < y; break;
        case ExprBinary::kLessEqual: truth = x <= y; break;
        case ExprBinary::kGreater: truth = x > y; break;
        case ExprBinary::kGreaterEqual: truth = x >= y; break;
        default: break;
        }
        result = Pure(truth ? 1.0 : 0.0);
        break;
    }
    }
    // Each case built a fresh result, so the flag is set here for all of them, before acc, which
    // is still the left operand, is overwritten.
    result.constant = acc.constant && b.constant;
    acc = std::move(result);
    // One test covers all the operators: a product such as 1e308 * 10 overflows to infinity and
    // becomes an error here instead of travelling up the tree.
    if (Finite(acc.value))
        return true;
    error = AString::Format(L"The result of '%ls' is not a finite number", ExprBinary::OperatorText(op));
    return false;
}

// The pure number 1 or 0, made of no variable when `constant`.
ExprQuantity Truth(bool truth, bool constant)
{
    ExprQuantity q = Pure(truth ? 1.0 : 0.0);
    q.constant = constant;
    return q;
}

// The walk over one tree. Operands are evaluated left to right; && and ||
// skip their right operand. if() evaluates the branch it takes, then the
// other one only to compare the kinds of the two: a failure there (1/0 in
// "if(0, 1/0, 5)") is dropped and leaves the result as it was.
class TreeEvaluator {
public:
    TreeEvaluator(const ExprNode& root, const EvalState& state) { Start(root, state); }

    // Loops until the root's frame is popped. For 2 * 3 the value stack goes [2], [2, 3], [6], and
    // the last value moves to out. The frames point into the tree, which must outlive the run. A
    // false return leaves out untouched and the stacks half full, so an evaluator serves for one
    // run.
    bool Run(ExprQuantity& out, AString& error)
    {
        while (!m_frames.empty())
            if (!Step(error) && !Recover(error))
                return false;
        out = std::move(m_values.back());
        return true;
    }

private:
    struct Frame {
        const ExprNode* node;
        EvalState state;
        int step; // operands done so far
    };
    // A call under way: where its argument values begin, its function (null
    // for a special form), and what a special form keeps between its steps.
    struct Call {
        // An index rather than an iterator, because m_values may reallocate while the arguments
        // are evaluated.
        size_t base;
        const FunctionDef* function;
        SpecialForm form;
        double factor = 1.0;           // rescaled(): the factor
        size_t taken = 1;              // if(): the argument of the branch taken
        bool conditionConstant = true; // if(): the condition is made of no variable
        bool probeFailed = false;      // if(): the branch not taken failed
    };
    // The branch an if() does not take, under way: the sizes of the stacks
    // to go back to when it fails.
    struct Probe {
        // Taken with the if() itself still on the stacks, so going back to these sizes keeps its
        // frame, its call and the value of the branch taken.
        size_t frames;
        size_t values;
        size_t calls;
    };

    // May reallocate m_frames, so no reference to a frame may be used after it; the step counters
    // are advanced before the call.
    void Start(const ExprNode& node, const EvalState& state) { m_frames.push_back({&node, state, 0}); }
    void Push(ExprQuantity q)
    {
        m_values.push_back(std::move(q));
        m_frames.pop_back();
    }

    // After a failure inside the branch an if() does not take: drops what
    // the branch started and marks it failed. False when no such branch is
    // under way.
    bool Recover(AString& error)
    {
        if (m_probes.empty())
            return false;
        // The innermost probe is the one that failed. With if(0, 1/0, 5) as the whole tree its
        // sizes are one frame, one value (5) and one call: the division and its operands go, and
        // the if() resumes at its last step because its counter had already moved on.
        const Probe probe = m_probes.back();
        m_probes.pop_back();
        m_frames.resize(probe.frames);
        m_values.resize(probe.values);
        m_calls.erase(m_calls.begin() + static_cast<std::ptrdiff_t>(probe.calls), m_calls.end());
        m_calls.back().probeFailed = true;
        error.clear();
        return true;
    }

    // Advances the frame on top by one step; false on an error.
    bool Step(AString& error)
    {
        // A copy, because Start may reallocate m_frames while the handlers still read the node and
        // the state.
        const Frame f = m_frames.back();
        switch (f.node->GetKind()) {
        case ExprNode::kNumber: {
            const auto& n = static_cast<const ExprNumber&>(*f.node);
            Push(n.HasExplicitUnits() ? ReadInUnits(n.GetNumber(), n.GetExplicitUnits(), f.state) : Pure(n.GetNumber()));
            return true;
        }
        case ExprNode::kImaginary:
            Push(Pure(Complex(0.0, static_cast<const ExprImaginary&>(*f.node).GetImaginary())));
            return true;
        case ExprNode::kText: {
            ExprQuantity q;
            q.isText = true;
            q.text = static_cast<const ExprText&>(*f.node).GetString();
            Push(std::move(q));
            return true;
        }
        case ExprNode::kLabel: {
            ExprQuantity q;
            // The frame's state is not passed on, so the units and length scale in force around
            // the name do not reach the variable's definition through this call.
            if (!EvaluateVariable(static_cast<const ExprLabel&>(*f.node).GetName(), q, error))
                return false;
            Push(std::move(q));
            return true;
        }
        case ExprNode::kUnary: return Unary(f, error);
        case ExprNode::kParentheses:
            if (m_frames.back().step++ == 0)
                Start(static_cast<const ExprParentheses&>(*f.node).GetInner(), f.state);
            else
                m_frames.pop_back();
            return true;
        case ExprNode::kUnitSuffix: return UnitSuffix(f, error);
        case ExprNode::kBinary: return Binary(f, error);
        case ExprNode::kFunction: return Function(f, error);
        }
        error = L"Unknown expression element";
        return false;
    }

    bool Unary(const Frame& f, AString& error)
    {
        const auto& u = static_cast<const ExprUnary&>(*f.node);
        if (m_frames.back().step++ == 0) {
            Start(u.GetOperand(), f.state);
            return true;
        }
        ExprQuantity& v = m_values.back();
        if (!NotText(v, L"a calculation", error))
            return false;
        if (u.GetOperator() == L'-')
            v.value = Normalized(-v.value);
        else if (u.GetOperator() == L'!')
            v = Truth(v.value == Complex(0.0), v.constant);
        m_frames.pop_back();
        return true;
    }

    // "(e)mm": e is evaluated as a value in mm.
    bool UnitSuffix(const Frame& f, AString& error)
    {
        const auto& s = static_cast<const ExprUnitSuffix&>(*f.node);
        if (m_frames.back().step++ == 0) {
            Start(s.GetOperand(), EvalState{s.GetUnits(), f.state.lengthScale});
            return true;
        }
        ExprQuantity& v = m_values.back();
        if (!NotText(v, L"a calculation", error))
            return false;
        // Only a bare number takes the suffix; an operand that came out with a unit of its own
        // keeps it. ReadInUnits returns a new quantity, so the constant flag is carried over by
        // hand.
        if (v.units == Units::kNoUnits) {
            const bool constant = v.constant;
            v = ReadInUnits(v.value, s.GetUnits(), f.state);
            v.constant = constant;
        }
        if (!CheckFinite(v, L"a unit conversion", error))
            return false;
        m_frames.pop_back();
        return true;
    }

    bool Binary(const Frame& f, AString& error)
    {
        const auto& b = static_cast<const ExprBinary&>(*f.node);
        const ExprBinary::Op op = b.GetOperator();
        const bool logical = op == ExprBinary::kAnd || op == ExprBinary::kOr;
        const int step = m_frames.back().step++;
        if (step == 0) {
            Start(b.GetLeft(), f.state);
            return true;
        }
        if (step == 1) {
            ExprQuantity& left = m_values.back();
            if (!NotText(left, L"a calculation", error))
                return false;
            const bool truth = left.value != Complex(0.0);
            // 0 && x and 1 || x are settled by the left operand: x is not evaluated, so its errors
            // do not show, and the constant flag comes from the left alone.
            if (logical && ((op == ExprBinary::kAnd && !truth) || (op == ExprBinary::kOr && truth))) {
                left = Truth(truth, left.constant);
                m_frames.pop_back();
                return true;
            }
            Start(b.GetRight(), f.state);
            return true;
        }
        // The right operand was finished last and lies on top; once it is popped, the left one is
        // on top and takes the result in place.
        ExprQuantity right = std::move(m_values.back());
        m_values.pop_back();
        if (!NotText(right, L"a calculation", error))
            return false;
        ExprQuantity& left = m_values.back();
        // Reached by && only with a true left operand and by || only with a false one, so the
        // truth of the right operand is the whole answer: 4 && 2 gives 1.
        if (logical)
            left = Truth(right.value != Complex(0.0), left.constant && right.constant);
        else if (!Combine(op, left, right, f.state, error))
            return false;
        m_frames.pop_back();
        return true;
    }

    bool Function(const Frame& f, AString& error)
    {
        const auto& call = static_cast<const ExprFunction&>(*f.node);
        const int step = m_frames.back().step++;
        if (step == 0) {
            SpecialForm form = SpecialForm::kNone;
            const FunctionDef* function = ResolveCall(call, form, error);
            // A null function means an error only when form is kNone as well; for if() and
            // rescaled() it is the normal answer.
            if (!function && form == SpecialForm::kNone)
                return false;
            // Pushed before any argument starts, so base is where the first one will land. Calls
            // among the arguments remove their own entries, which keeps this one on top at each
            // later step.
            m_calls.push_back({m_values.size(), function, form});
        }
        switch (m_calls.back().form) {
        case SpecialForm::kIf: return If(f, step, error);
        case SpecialForm::kRescaled: return Rescaled(f, step, error);
        case SpecialForm::kNone: break;
        }
        if (step > 0 && !NotText(m_values.back(), L"a calculation", error))
            return false;
        if (static_cast<size_t>(step) < call.GetArgumentCount()) {
            Start(call.GetArgument(static_cast<size_t>(step)), f.state);
            return true;
        }
        return CallFunction(f, error);
    }

    // The function of the call on top, on the argument values on top.
    bool CallFunction(const Frame& f, AString& error)
    {
        const Call call = m_calls.back();
        m_calls.pop_back();
        const FunctionDef& def = *call.function;
        // Moves the arguments out in order; the stack is then cut back to base. In 1 + max(2, 3)
        // base is 1: the 1 stays, 2 and 3 leave, and the result 3 is pushed above it.
        Args args(std::make_move_iterator(m_values.begin() + static_cast<std::ptrdiff_t>(call.base)),
                  std::make_move_iterator(m_values.end()));
        m_values.resize(call.base);
        bool constant = true;
        for (const ExprQuantity& argument : args) {
            if (!CheckArgument(def, argument, error))
                return false;
            constant = constant && argument.constant;
        }
        ExprQuantity result;
        if (!def.body(args, f.state, result, error) || !CheckFinite(result, def.name, error))
            return false;
        result.constant = constant;
        Push(std::move(result));
        return true;
    }

    // if(condition, then, else).
    bool If(const Frame& f, int step, AString& error)
    {
        const auto& call = static_cast<const ExprFunction&>(*f.node);
        Call& pending = m_calls.back();
        switch (step) {
        case 0: Start(call.GetArgument(0), f.state); return true;
        case 1: {
            ExprQuantity condition = std::move(m_values.back());
            m_values.pop_back();
            if (!NotText(condition, L"a condition", error))
                return false;
            pending.conditionConstant = condition.constant;
            pending.taken = condition.value != Complex(0.0) ? 1 : 2;
            Start(call.GetArgument(pending.taken), f.state);
            return true;
        }
        case 2:
            m_probes.push_back({m_frames.size(), m_values.size(), m_calls.size()});
            Start(call.GetArgument(pending.taken == 1 ? 2 : 1), f.state);
            return true;
        default: break;
        }
        // Copied before the pop, which ends the life of pending. After a failure Recover has
        // already removed the probe and there is no second value, so both are popped only when the
        // branch succeeded.
        const bool compared = !pending.probeFailed;
        const bool conditionConstant = pending.conditionConstant;
        m_calls.pop_back();
        if (compared) {
            m_probes.pop_back();
            ExprQuantity other = std::move(m_values.back());
            m_values.pop_back();
            const ExprQuantity& taken = m_values.back();
            // Compared only when both branches carry a unit: a bare 5 beside a length passes, and
            // so does text. This if()'s own probe is gone by now, so it cannot swallow the error,
            // though an enclosing untaken branch still may.
            if (!taken.isText && !other.isText && taken.units != Units::kNoUnits && other.units != Units::kNoUnits &&
                !taken.dimension.IsLike(other.dimension)) {
                error = AString::Format(L"Quantities of different kinds in if: %ls and %ls", KindText(taken).c_str(),
                                        KindText(other).c_str());
                return false;
            }
        }
        // The condition counts too, as a change in it would switch the branch; the flag of the
        // branch not taken does not.
        m_values.back().constant = m_values.back().constant && conditionConstant;
        m_frames.pop_back();
        return true;
    }

    // rescaled(e, factor): the factor first, then e with its lengths scaled.
    bool Rescaled(const Frame& f, int step, AString& error)
    {
        const auto& call = static_cast<const ExprFunction&>(*f.node);
        Call& pending = m_calls.back();
        if (step == 0) {
            Start(call.GetArgument(1), f.state);
            return true;
        }
        const EvalState inner{f.state.valueUnits, f.state.lengthScale * pending.factor};
        if (step == 1) {
            ExprQuantity factor = std::move(m_values.back());
            m_values.pop_back();
            const double k = factor.value.real();
            // !(k > 0) also catches NaN. The product with the outer scale is tested as well, since
            // nested factors multiply (3 outside and 2 inside give 6) and may overflow or shrink
            // to 0.
            if (factor.isText || factor.units != Units::kNoUnits || !IsReal(factor.value) || !(k > 0) ||
                !factor.constant || !std::isfinite(f.state.lengthScale * k) || f.state.lengthScale * k == 0) {
                error = AString::Format(L"The factor of %ls must be a positive constant without unit",
                                        kRescaledFunction);
                return false;
            }
            pending.factor = k;
            Start(call.GetArgument(0), EvalState{f.state.valueUnits, f.state.lengthScale * k});
            return true;
        }
        m_calls.pop_back();
        ExprQuantity& v = m_values.back();
        // A bare number has met no length scale on its way, so it is read in the surrounding value
        // unit under the scaled state; a result that already has a unit is left alone.
        if (!v.isText && v.units == Units::kNoUnits && HasRealUnit(f.state.valueUnits)) {
            const bool constant = v.constant;
            v = ReadInUnits(v.value, f.state.valueUnits, inner);
            v.constant = constant;
        }
        if (!CheckFinite(v, kRescaledFunction, error))
            return false;
        m_frames.pop_back();
        return true;
    }

    std::vector<Frame> m_frames;
    std::vector<Call> m_calls;
    std::vector<ExprQuantity> m_values;
    std::vector<Probe> m_probes;
};

// Variables being evaluated on this thread, to find circular definitions.
struct EvaluatingTag;
using Evaluating = ThreadStack<const Variable*, EvaluatingTag>;
// Limits variables defined through other variables: every level holds an EvaluateVariable call on
// the native stack, unlike nesting inside a tree.
constexpr size_t kMaxVariableDepth = 32;

} // namespace

bool EvaluateTree(const ExprNode& root, const EvalState& state, ExprQuantity& out, AString& error)
{
    return TreeEvaluator(root, state).Run(out, error);
}

} // namespace quantity

bool EvaluateVariable(const AString& name, ExprQuantity& result, AString& error)
{
    Variable* variable = nullptr;
    Value value;
    // The scope is asked first, so a variable named PI hides the built-in constant.
    if (!VariableScope::Resolve(name, variable, value)) {
        if (name.EqualsNoCase(L"PI")) {
            result = quantity::Pure(quantity::kPi);
            return true;
        }
        error = AString::Format(L"Unknown variable '%ls'", name.c_str());
        return false;
    }
    std::vector<const Variable*>* evaluating = quantity::Evaluating::Get();
    if (!evaluating) {
        error = AString::Format(L"Variable '%ls' cannot be evaluated while the thread ends", name.c_str());
        return false;
    }
    // Compared by identity, not by name, so two different variables of one name are no cycle. With
    // a = b + 1 and b = a * 2, evaluating a puts a and b on the list, and the second look at a is
    // refused.
    for (const Variable* v : *evaluating) {
        if (v == variable) {
            error = AString::Format(L"Circular definition of variable '%ls'", name.c_str());
            return false;
        }
    }
    if (evaluating->size() >= quantity::kMaxVariableDepth) {
        error = AString::Format(L"Variables nested too deeply at '%ls'", name.c_str());
        return false;
    }
    // Takes the variable off the list on each way out, an exception included; a leftover entry
    // would make later uses on this thread look circular.
    struct Push {
        Push(std::vector<const Variable*>& stack, const Variable* v) : m_stack(stack) { m_stack.push_back(v); }
        ~Push() { m_stack.pop_back(); }
        std::vector<const Variable*>& m_stack;
    };
    AString inner;
    bool ok;
    {
        Push push(*evaluating, variable);
        ok = value.EvaluateQuantity(result, inner);
    }
    if (!ok) {
        // Keep the innermost cause; say which variable failed when it is not already named.
        if (inner.find(L"variable '") != AString::npos)
            error = inner;
        else
            error = AString::Format(L"Variable '%ls': %ls", name.c_str(), inner.c_str());
        return false;
    }
    // Hence rescaled() refuses a variable as its factor.
    result.constant = false; // a variable's value may change
    return true;
}
