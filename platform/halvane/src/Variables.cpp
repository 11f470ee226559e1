/*
 * Stores variables and sets of values for them, and resolves a name to its variable and value. Two
 * per-thread stacks say what is in force: VariableValuesContext puts a value set on one,
 * VariableNameSpace or its InForce guard puts a name space on the other, and their destructors
 * take them off. ResolveName searches value sets first, then name spaces, each from the innermost
 * outwards, and the intrinsic variables last. Value sets share their entries until one of them is
 * changed, so changes have to go through Write. Sets and name spaces hold bare pointers, so the
 * variables must outlive them.
 */
#include "halvane/Variables.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "halvane/Expression.h"
#include "halvane/Units.h"
#include "ThreadStack.h"

namespace {

// The value sets and name spaces in force on this thread, innermost last.
struct ValueContextsTag;
struct NameSpacesTag;
using ValueContexts = ThreadStack<const VariableValuesContext*, ValueContextsTag>;
using NameSpaces = ThreadStack<VariableNameSpace*, NameSpacesTag>;

// An empty stack stands in for one that is gone at the end of the thread.
const std::vector<const VariableValuesContext*>& ValueContextsInForce()
{
    static const std::vector<const VariableValuesContext*> none;
    const auto* stack = ValueContexts::Get();
    return stack ? *stack : none;
}
const std::vector<VariableNameSpace*>& NameSpacesInForce()
{
    static const std::vector<VariableNameSpace*> none;
    const auto* stack = NameSpaces::Get();
    return stack ? *stack : none;
}

// The parameter variables of equation-based curves and surfaces.
Variable& IntrinsicT()
{
    // Built on first use and one for the whole process, unlike the stacks, which belong to a
    // thread. IsIntrinsic recognises it by its address.
    static Variable v(val::kIntrinsicT, Value(0.0, Units::kNoUnits));
    return v;
}
Variable& IntrinsicU()
{
    static Variable v(val::kIntrinsicU, Value(0.0, Units::kNoUnits));
    return v;
}
Variable& IntrinsicV()
{
    static Variable v(val::kIntrinsicV, Value(0.0, Units::kNoUnits));
    return v;
}

template <class T>
void RemoveFromStack(std::vector<T*>* stack, T* item)
{
    if (!stack)
        return;
    auto it = std::find(stack->rbegin(), stack->rend(), item);
    if (it != stack->rend())
        stack->erase(std::next(it).base());
}

bool NearlyEqual(double a, double b, double relative, double absolute)
{
    // Also settles equal infinities, whose difference would be NaN and fail the test below.
    if (a == b)
        return true;
    // The larger of the two tolerances counts. With relative 0.001 and absolute 0, 1000 and 1000.5
    // have a tolerance of about 1 and count as equal.
    double tolerance = std::max(absolute, relative * std::max(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= tolerance;
}

// The values of a set evaluated in that set, by entry; false where one fails.
struct Evaluated {
    bool ok = false;
    double re = 0.0;
    double im = 0.0;
};

std::vector<Evaluated> EvaluateAll(const VariableValues& values, const std::vector<size_t>& order)
{
    // Result i belongs to entry order[i], not to entry i of the set.
    std::vector<Evaluated> out(order.size());
    // Puts the set in force while its values are evaluated, so names in an expression find this
    // set's entries before those of outer sets.
    VariableValuesContext context(values);
    for (size_t i = 0; i < order.size(); ++i) {
        AString error;
        Evaluated& e = out[i];
        e.ok = values.GetEntries()[order[i]].value.EvaluateComplex(e.re, e.im, error);
    }
    return out;
}

std::vector<size_t> SortedByName(const VariableValues& values)
{
    std::vector<size_t> order(values.Size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto& entries = values.GetEntries();
    // Stable, so entries that share a name keep their order within the set and two sets are paired
    // alike.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return entries[x].variable->GetName().Compare(entries[y].variable->GetName()) < 0;
    });
    return order;
}

bool IsBlankChar(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

} // namespace

// ---------------------------------------------------------------------------

Variable::Variable(const AString& name, const Value& value, int category)
    : m_name(name), m_value(value), m_category(category)
{
}

bool Variable::IsIntrinsic() const
{
    // Compared by address: another variable with the same name, or a copy of an intrinsic one, is
    // not intrinsic.
    return this == &IntrinsicT() || this == &IntrinsicU() || this == &IntrinsicV();
}

Variable* Value::GetIntrinsicVariable(const AString& name)
{
    if (name.EqualsNoCase(val::kIntrinsicT))
        return &IntrinsicT();
    if (name.EqualsNoCase(val::kIntrinsicU))
        return &IntrinsicU();
    if (name.EqualsNoCase(val::kIntrinsicV))
        return &IntrinsicV();
    return nullptr;
}

bool Value::SetIntrinsicValue(const AString& name, double value)
{
    Variable* variable = GetIntrinsicVariable(name);
    if (!variable)
        return false;
    variable->SetValue(Value(value, Units::kNoUnits));
    return true;
}

// ---------------------------------------------------------------------------

const std::vector<VariableValues::Entry>& VariableValues::Read() const
{
    // A set that was never written has no vector at all, and reads see this shared empty one.
    static const std::vector<Entry> none;
    return m_shared ? *m_shared : none;
}

std::vector<VariableValues::Entry>& VariableValues::Write()
{
    // Copy on write: a vector that another set also holds is copied before it is changed. The copy
    // keeps the order, so an index found through Read still fits, but a reference or iterator from
    // Read may point into the old vector.
    if (!m_shared)
        m_shared = std::make_shared<std::vector<Entry>>();
    else if (m_shared.use_count() > 1)
        m_shared = std::make_shared<std::vector<Entry>>(*m_shared);
    return *m_shared;
}

void VariableValues::SetValue(Variable* variable, const Value& value)
{
    if (!variable)
        return;
    const std::vector<Entry>& entries = Read();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].variable == variable) {
            // A variable already in the set keeps its place and only its value changes, so it has
            // one entry however often it is set.
            Write()[i].value = value;
            return;
        }
    }
    Write().push_back({variable, value});
}

bool VariableValues::SetValue(const AString& name, const Value& value)
{
    const std::vector<Entry>& entries = Read();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].variable->GetName() == name) {
            Write()[i].value = value;
            return true;
        }
    }
    // Nothing is added for an unknown name, since an entry needs a variable and not just a name.
    return false;
}

const Value* VariableValues::GetValue(const Variable* variable) const
{
    for (const auto& entry : Read())
        if (entry.variable == variable)
            return &entry.value;
    return nullptr;
}

const Value* VariableValues::FindValue(const AString& name, Variable** variable) const
{
    // The latest entry of a name wins, as a later variable hides an earlier one.
    const std::vector<Entry>& entries = Read();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->variable->GetName() == name) {
            if (variable)
                *variable = it->variable;
            return &it->value;
        }
    }
    return nullptr;
}

Variable* VariableValues::FindVariable(const AString& name) const
{
    Variable* variable = nullptr;
    FindValue(name, &variable);
    return variable;
}

bool VariableValues::Remove(const Variable* variable)
{
    const std::vector<Entry>& entries = Read();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].variable == variable) {
            // Erased by index, because Write may have made a new vector that iterators from Read
            // don't belong to.
            std::vector<Entry>& own = Write();
            own.erase(own.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

VariableValues VariableValues::OfDistinctVariables(const std::vector<std::unique_ptr<Variable>>& variables)
{
    VariableValues values;
    if (variables.empty())
        return values;
    // Appends without the search that SetValue makes. The caller has to pass variables that are
    // non-null and not repeated, as the name says; neither is checked.
    std::vector<Entry>& entries = values.Write();
    entries.reserve(variables.size());
    for (const auto& variable : variables)
        entries.push_back({variable.get(), variable->GetValue()});
    return values;
}

void VariableValues::CopyVarValuesFrom(const std::vector<Variable*>& variables)
{
    // One sorted table of the set's entries and the list: SetValue per
    // variable would search the set each time, quadratic in the number of
    // variables, and a hash table would take several times the room of the
    // entries themselves. A variable listed again gets the same value, so
    // only its first place counts.
    if (variables.empty())
        return;
    std::vector<Entry>& entries = Write();
    const size_t held = entries.size();
    if (held == 0) {
        // A new set (each instance's first): the list in order, when no
        // variable in it repeats.
        std::vector<const Variable*> listed(variables.begin(), variables.end());
        std::sort(listed.begin(), listed.end());
        // Sorting brings equal pointers together, and a null is looked for at the front. Either
        // one sends the list to the general way below, which leaves out nulls and repeats.
        const bool repeats = std::adjacent_find(listed.begin(), listed.end()) != listed.end() ||
                             (!listed.empty() && listed.front() == nullptr);
        listed = {};
        if (!repeats) {
            entries.reserve(variables.size());
            for (Variable* variable : variables)
                entries.push_back({variable, variable->GetValue()});
            return;
        }
    }
    std::vector<std::pair<const Variable*, size_t>> places;
    places.reserve(held + variables.size());
    for (size_t i = 0; i < held; ++i)
        places.emplace_back(entries[i].variable, i);
    // Listed variables are numbered from held upwards, so in the sorted table a variable's
    // existing entry comes before its listings. With B alone in the set and the list {B, C, C},
    // the pairs are (B,0), (B,1), (C,2), (C,3): B is refreshed at entry 0 and C is added once,
    // through added[1].
    for (size_t j = 0; j < variables.size(); ++j)
        if (variables[j])
            places.emplace_back(variables[j], held + j);
    std::sort(places.begin(), places.end());
    std::vector<bool> added(variables.size(), false);
    for (size_t k = 0; k < places.size(); ++k) {
        // Only the first pair of each run of one variable counts; the rest are repeats.
        if (k > 0 && places[k].first == places[k - 1].first)
            continue;
        const size_t at = places[k].second;
        if (at < held)
            entries[at].value = entries[at].variable->GetValue();
        else
            added[at - held] = true;
    }
    places = {};
    size_t count = 0;
    for (const bool add : added)
        count += add ? 1 : 0;
    // Reserved for the exact number, so the appends below don't reallocate.
    entries.reserve(held + count);
    // Goes through the list again rather than the sorted table, so new entries follow the caller's
    // order and not that of the addresses.
    for (size_t j = 0; j < variables.size(); ++j)
        if (added[j])
            entries.push_back({variables[j], variables[j]->GetValue()});
}

bool VariableValues::ConvertToConstantValues()
{
    const std::vector<Entry>& entries = Read();
    // The results are collected first and stored after the loop. Each expression is thus evaluated
    // against the original set, and the entries being read don't change underneath it.
    std::vector<Value> constants;
    constants.reserve(entries.size());
    bool allOk = true;
    {
        // With the set in force, W='2' and L='W*3' can resolve each other's names, and L becomes
        // 6.
        VariableValuesContext context(*this);
        for (const auto& entry : entries) {
            const Value& value = entry.value;
            if (value.IsNumber() || value.IsInteger() || value.IsString()) {
                constants.push_back(value);
                continue;
            }
            ExprQuantity q;
            AString error;
            if (!value.EvaluateQuantity(q, error)) {
                // One failure doesn't stop the rest: this entry keeps its expression and the
                // result reports it.
                allOk = false;
                constants.push_back(value);
                continue;
            }
            if (q.isText) {
                constants.push_back(Value::MakeString(q.text));
            } else if (q.value.imag() != 0.0) {
                AString format = Value::GetNumberFormat();
                // A complex result is stored as text such as "3-4j", again with the sign apart
                // from the magnitude.
                AString text = AString::Format(format.c_str(), q.value.real()) +
                               AString(q.value.imag() < 0 ? L"-" : L"+") +
                               AString::Format(format.c_str(), std::fabs(q.value.imag())) + L"j";
                constants.emplace_back(text, Units::kNoUnits);
            } else {
                // The value keeps its own unit when the result is of the same kind, has no unit or
                // has a derived one. Only a result of another kind, such as an angle from a value
                // declared in millimetres, brings its own unit.
                int units = value.GetUnits();
                if (q.units != Units::kNoUnits && q.units != ExprQuantity::kDerivedUnits &&
                    Units::GetUnitType(q.units) != Units::GetUnitType(units))
                    units = q.units;
                constants.emplace_back(q.value.real(), units);
            }
        }
    }
    std::vector<Entry>& own = Write();
    for (size_t i = 0; i < own.size(); ++i)
        own[i].value = constants[i];
    return allOk;
}

AString VariableValues::GetVariationKey() const
{
    AString key;
    for (const auto& entry : Read()) {
        if (!key.empty())
            key += L" ";
        // Writes the text of each value, not its result, so a set reads like W='2mm' L='W*3', with
        // a blank between the pairs and an empty key for an empty set.
        key += entry.variable->GetName() + L"='" + entry.value.GetValueText() + L"'";
    }
    return key;
}

bool VariableValues::ResolveVariationKey(const AString& key, const std::vector<Variable*>& variables)
{
    // All pairs go into this copy, and the set itself is replaced only when the whole key has been
    // read, so a bad pair at the end changes nothing. A blank key succeeds and leaves the set as
    // it was.
    VariableValues result(*this);
    size_t pos = 0;
    const size_t n = key.size();
    for (;;) {
        while (pos < n && IsBlankChar(key[pos]))
            ++pos;
        if (pos >= n)
            break;
        // For "W = '2 mm' L=3" the name stops at the blank after W, the blanks around "=" are
        // skipped, the quoted text "2 mm" keeps its blank, and the unquoted 3 runs to the next
        // blank or the end.
        size_t nameStart = pos;
        while (pos < n && key[pos] != L'=' && !IsBlankChar(key[pos]))
            ++pos;
        AString name = key.substr(nameStart, pos - nameStart);
        while (pos < n && IsBlankChar(key[pos]))
            ++pos;
        // Refuses a missing name as well as a name with no "=" after it, as in "W" or "W L=3".
        if (name.empty() || pos >= n || key[pos] != L'=')
            return false;
        ++pos;
        while (pos < n && IsBlankChar(key[pos]))
            ++pos;
        AString text;
        if (pos < n && key[pos] == L'\'') {
            size_t close = key.find(L'\'', pos + 1);
            if (close == AString::npos)
                return false;
            text = key.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            size_t start = pos;
            while (pos < n && !IsBlankChar(key[pos]))
                ++pos;
            text = key.substr(start, pos - start);
        }
        // An empty or blank value is refused, quoted or not.
        if (text.Trimmed().empty())
            return false;
        Variable* variable = nullptr;
        // The loop doesn't stop at a match, so the last variable of that name is taken; the
        // overload without a list relies on this order.
        for (Variable* v : variables)
            if (v && v->GetName() == name)
                variable = v;
        if (!variable)
            return false;
        result.SetValue(variable, Value(text, Units::kNoUnits));
    }
    *this = result;
    return true;
}

bool VariableValues::ResolveVariationKey(const AString& key)
{
    std::vector<Variable*> variables;
    for (const auto& entry : Read())
        variables.push_back(entry.variable);
    std::vector<VariableNameSpace*> spaces = VariableNameSpace::GetInForce();
    // GetInForce gives the innermost space first, so this walk runs from the outermost to the
    // innermost. With the last match winning, an inner space hides an outer one, and both hide the
    // set's own entries.
    for (auto it = spaces.rbegin(); it != spaces.rend(); ++it)
        for (Variable* v : (*it)->GetVariables())
            variables.push_back(v);
    return ResolveVariationKey(key, variables);
}

int VariableValues::CompareVariableValues(const VariableValues& a, const VariableValues& b, double relative,
                                          double absolute)
{
    // Size decides first, then the names, then the values, so values are evaluated only for sets
    // with the same names.
    if (a.Size() != b.Size())
        return a.Size() < b.Size() ? -1 : 1;
    std::vector<size_t> orderA = SortedByName(a);
    std::vector<size_t> orderB = SortedByName(b);
    for (size_t i = 0; i < orderA.size(); ++i) {
        int c = a.Read()[orderA[i]].variable->GetName().Compare(b.Read()[orderB[i]].variable->GetName());
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    // Each set is evaluated in its own context, so the same expression may give different results
    // in a and b.
    std::vector<Evaluated> valuesA = EvaluateAll(a, orderA);
    std::vector<Evaluated> valuesB = EvaluateAll(b, orderB);
    for (size_t i = 0; i < orderA.size(); ++i) {
        const Evaluated& x = valuesA[i];
        const Evaluated& y = valuesB[i];
        if (x.ok && y.ok) {
            // Within the tolerance counts as equal, and that doesn't carry over from pair to pair:
            // with an absolute tolerance of 0.5 and no relative one, 1.0 equals 1.4 and 1.4 equals
            // 1.8, yet 1.0 is less than 1.8.
            if (!NearlyEqual(x.re, y.re, relative, absolute))
                return x.re < y.re ? -1 : 1;
            if (!NearlyEqual(x.im, y.im, relative, absolute))
                return x.im < y.im ? -1 : 1;
            continue;
        }
        // A value that can be evaluated comes before one that can't; when both fail, their texts
        // are compared.
        if (x.ok != y.ok)
            return x.ok ? -1 : 1;
        int c = a.Read()[orderA[i]].value.GetValueText().Compare(b.Read()[orderB[i]].value.GetValueText());
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------

VariableValuesContext::VariableValuesContext(const VariableValues& values) : m_values(values)
{
    // Without a stack, at the end of the thread, nothing is pushed, and the destructor accepts
    // that as well.
    if (auto* stack = ValueContexts::Get())
        stack->push_back(this);
}

VariableValuesContext::~VariableValuesContext()
{
    RemoveFromStack(ValueContexts::Get(), static_cast<const VariableValuesContext*>(this));
}

const VariableValues* VariableValuesContext::GetCurrent()
{
    const auto& contexts = ValueContextsInForce();
    return contexts.empty() ? nullptr : &contexts.back()->m_values;
}

// ---------------------------------------------------------------------------

VariableNameSpace::VariableNameSpace(bool searchIntrinsic, bool appendToPrevious, int initialSearchState)
    : m_searchIntrinsic(searchIntrinsic), m_appendToPrevious(appendToPrevious), m_searchFlags(initialSearchState)
{
    if (auto* stack = NameSpaces::Get())
        stack->push_back(this);
}

// Builds a space without putting it in force; an InForce guard does that for as long as the guard
// lives.
VariableNameSpace::VariableNameSpace(Held, bool searchIntrinsic, bool appendToPrevious, int initialSearchState)
    : m_searchIntrinsic(searchIntrinsic), m_appendToPrevious(appendToPrevious), m_searchFlags(initialSearchState)
{
}

VariableNameSpace::~VariableNameSpace()
{
    // A Held space that isn't in force is simply not found here.
    RemoveFromStack(NameSpaces::Get(), this);
}

VariableNameSpace::InForce::InForce(VariableNameSpace& space) : m_space(&space)
{
    if (auto* stack = NameSpaces::Get())
        stack->push_back(m_space);
}

VariableNameSpace::InForce::~InForce()
{
    // Takes off one occurrence, so guards for the same space can be nested. The space has to
    // outlive its guards.
    RemoveFromStack(NameSpaces::Get(), m_space);
}

void VariableNameSpace::AddVariable(Variable* variable)
{
    if (variable)
        m_variables.push_back(variable);
}

void VariableNameSpace::AddVariables(const std::vector<Variable*>& variables)
{
    for (Variable* v : variables)
        AddVariable(v);
}

bool VariableNameSpace::RemoveVariable(const Variable* variable)
{
    auto it = std::find(m_variables.begin(), m_variables.end(), variable);
    if (it == m_variables.end())
        return false;
    m_variables.erase(it);
    return true;
}

void VariableNameSpace::AddSource(const ISource* source)
{
    // The position is the number of variables added so far, which fixes the source's place among
    // them.
    if (source)
        m_sources.push_back({m_variables.size(), source});
}

std::vector<Variable*> VariableNameSpace::GetVariables() const
{
    std::vector<Variable*> out;
    size_t next = 0;
    for (const SourceAt& s : m_sources) {
        // Writes the variables up to the source, then the source's own. With variables {a, b} and
        // a source added after a, its position is 1 and the order is a, the source's variables, b.
        out.insert(out.end(), m_variables.begin() + std::ptrdiff_t(next), m_variables.begin() + std::ptrdiff_t(s.position));
        next = s.position;
        s.source->AppendVariables(out);
    }
    out.insert(out.end(), m_variables.begin() + std::ptrdiff_t(next), m_variables.end());
    return out;
}

Variable* VariableNameSpace::FindLocal(const AString& name) const
{
    const auto passes = [&](const Variable* v) {
        // Flags of 0 let every category through; otherwise a variable needs at least one of the
        // flagged bits.
        return m_searchFlags == 0 || (v->GetCategory() & m_searchFlags) != 0;
    };
    // The latest first: the variables added after the last source, the
    // source, the variables before it, and so on.
    size_t end = m_variables.size();
    // Has no end condition, as the round after the last source must still search the variables
    // before it. For a, source, b the order is b, the source, a.
    for (auto s = m_sources.rbegin();; ++s) {
        const size_t begin = s == m_sources.rend() ? 0 : s->position;
        // Runs from end - 1 down to begin; testing before the decrement keeps the unsigned index
        // from wrapping at 0.
        for (size_t i = end; i-- > begin;)
            if (m_variables[i]->GetName() == name && passes(m_variables[i]))
                return m_variables[i];
        if (s == m_sources.rend())
            return nullptr;
        // A find of the wrong category doesn't end the search, which goes on with earlier
        // variables.
        if (Variable* v = s->source->FindVariable(name); v && passes(v))
            return v;
        end = begin;
    }
}

VariableNameSpace* VariableNameSpace::GetCurrent()
{
    const auto& spaces = NameSpacesInForce();
    return spaces.empty() ? nullptr : spaces.back();
}

std::vector<VariableNameSpace*> VariableNameSpace::GetInForce()
{
    const auto& spaces = NameSpacesInForce();
    // A copy, innermost first, so the caller can keep it while spaces come and go.
    return std::vector<VariableNameSpace*>(spaces.rbegin(), spaces.rend());
}

// ---------------------------------------------------------------------------

namespace {
// The value of a variable found by a name space or as an intrinsic: the one a
// current value set gives it, else its own.
Value CurrentValueOf(const Variable* variable)
{
    const auto& contexts = ValueContextsInForce();
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
        if (const Value* v = (*it)->GetValues().GetValue(variable))
            return *v;
    return variable->GetValue();
}
} // namespace

namespace {
// The search of VariableScope::Resolve; the value only when asked for.
bool ResolveName(const AString& name, Variable*& variable, Value* value)
{
    // A value set in force hides a name space variable of the same name, even when the set lies
    // further out. When nothing is found, variable and value are left as they were.
    const auto& contexts = ValueContextsInForce();
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
        Variable* found = nullptr;
        if (const Value* v = (*it)->GetValues().FindValue(name, &found)) {
            variable = found;
            if (value)
                *value = *v;
            return true;
        }
    }
    const auto& spaces = NameSpacesInForce();
    // Intrinsic variables are searched when no name space is in force, or when at least one of
    // those in force allows it.
    bool intrinsicAllowed = spaces.empty();
    for (auto it = spaces.rbegin(); it != spaces.rend(); ++it) {
        if (Variable* found = (*it)->FindLocal(name)) {
            variable = found;
            if (value)
                *value = CurrentValueOf(found);
            return true;
        }
        intrinsicAllowed = intrinsicAllowed || (*it)->SearchesIntrinsicVariables();
    }
    // Comes last, so an ordinary variable hides an intrinsic one of the same name.
    if (intrinsicAllowed) {
        if (Variable* intrinsic = Value::GetIntrinsicVariable(name)) {
            variable = intrinsic;
            if (value)
                *value = CurrentValueOf(intrinsic);
            return true;
        }
    }
    return false;
}
} // namespace

bool VariableScope::Resolve(const AString& name, Variable*& variable, Value& value)
{
    return ResolveName(name, variable, &value);
}

bool VariableScope::Resolve(const AString& name, Variable*& variable)
{
    // Passing null spares the copy of the value when only the variable is wanted.
    return ResolveName(name, variable, nullptr);
}

bool VariableScope::IsInForce()
{
    return !ValueContextsInForce().empty() || !NameSpacesInForce().empty();
}
