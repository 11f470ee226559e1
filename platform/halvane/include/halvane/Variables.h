#pragma once
// Design variables, sets of their values (variations) and the scope in which
// the names in expressions are resolved.
//
// A Variable is an identity object (compared by address) with a name and a
// default Value; the design owns its variables. A VariableValues set gives
// variables the values of one variation. While a VariableValuesContext lives,
// its set is current: expressions evaluate against it. While a
// VariableNameSpace lives, the variables added to it can be found by name.
//
// Variable values carry their units: a variable set to "5mm" is a length of
// 0.005 m in SI; one set to "5" is the pure number 5. See Value.h for how an
// expression combines them.
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Value.h"

class Variable {
public:
    // Category bits, matched against a name space's search flags
    // (VariableNameSpace::VariableSearchFlag).
    enum Category : int { kFirstCategory = 1, kSecondCategory = 2 };

    explicit Variable(const AString& name, const Value& value = Value(), int category = kFirstCategory);

    const AString& GetName() const { return m_name; }
    // The variable's own (default) value, used where no current value set gives it one.
    const Value& GetValue() const { return m_value; }
    void SetValue(const Value& value) { m_value = value; }
    int GetCategory() const { return m_category; }
    void SetCategory(int category) { m_category = category; }
    // True for the library's own parameter variables _t, _u and _v.
    bool IsIntrinsic() const;

private:
    AString m_name;
    Value m_value;
    int m_category;
};

// The values of a set of variables: one variation. Entries keep the order in
// which variables were first given a value.
class VariableValues {
public:
    struct Entry {
        Variable* variable;
        Value value;
    };

    VariableValues() = default;

    // Gives a variable a value (adds it or replaces its value).
    void SetValue(Variable* variable, const Value& value);
    // Replaces the value of the variable of that name; false when the set has none.
    bool SetValue(const AString& name, const Value& value);
    // The value of a variable in this set, or null.
    const Value* GetValue(const Variable* variable) const;
    // The value of the variable of that name (exact spelling), or null.
    const Value* FindValue(const AString& name, Variable** variable = nullptr) const;
    Variable* FindVariable(const AString& name) const;
    bool HasVariable(const Variable* variable) const { return GetValue(variable) != nullptr; }
    bool Remove(const Variable* variable);
    void Clear() { m_shared.reset(); }
    size_t Size() const { return Read().size(); }
    bool Empty() const { return Read().empty(); }

    // The variable map, in order.
    const std::vector<Entry>& GetEntries() const { return Read(); }
    std::vector<Entry>::const_iterator begin() const { return Read().begin(); }
    std::vector<Entry>::const_iterator end() const { return Read().end(); }

    // Gives each listed variable its own value (Variable::GetValue).
    void CopyVarValuesFrom(const std::vector<Variable*>& variables);
    // A set of each variable's own value, in order, for variables that do
    // not repeat (a design's own): made in one pass, with no list of them
    // and no search for repeats beside it.
    static VariableValues OfDistinctVariables(const std::vector<std::unique_ptr<Variable>>& variables);
    // Replaces every expression value by the constant it evaluates to in this
    // set (quoted texts stay). False when some value cannot be evaluated; such
    // a value is left as it was.
    bool ConvertToConstantValues();

    // The set as a variation key: name='value' pairs separated by blanks, in order.
    AString GetVariationKey() const;
    // Sets the values that a variation key gives (the format of GetVariationKey;
    // quotes may be left out around values without blanks). Names are looked
    // up among `variables`. False, and the set unchanged, when the key does
    // not read or names an unknown variable. An empty key changes nothing.
    bool ResolveVariationKey(const AString& key, const std::vector<Variable*>& variables);
    // The same with the variables of this set and of the name spaces in force.
    bool ResolveVariationKey(const AString& key);

    // Orders two sets: by the number of variables, then by the sorted names,
    // then by the values, which are equal when both their real and their
    // imaginary parts agree within max(absolute, relative * larger magnitude).
    // Values that cannot be evaluated are compared as texts. <0, 0 or >0.
    static int CompareVariableValues(const VariableValues& a, const VariableValues& b, double relative = 1e-14,
                                     double absolute = 0.0);

private:
    const std::vector<Entry>& Read() const;
    // The entries to change: this set's own, copied first while other sets
    // share them.
    std::vector<Entry>& Write();

    // Shared by the copies of a set until one of them changes: a design's
    // values are copied into each instance, evaluation context and frame,
    // and each copy would otherwise hold every value again.
    std::shared_ptr<std::vector<Entry>> m_shared;
};

// Strict ordering of variations for ordered maps, with the relative tolerance 1e-14.
struct VariableValuesLess {
    bool operator()(const VariableValues& a, const VariableValues& b) const
    {
        return VariableValues::CompareVariableValues(a, b) < 0;
    }
};

// Makes a copy of one value set current for evaluation while it lives.
// Contexts nest: names are looked up in the innermost set first, then in the
// sets of the enclosing contexts.
class VariableValuesContext {
public:
    explicit VariableValuesContext(const VariableValues& values);
    ~VariableValuesContext();
    VariableValuesContext(const VariableValuesContext&) = delete;
    VariableValuesContext& operator=(const VariableValuesContext&) = delete;

    const VariableValues& GetValues() const { return m_values; }
    // The innermost current set, or null.
    static const VariableValues* GetCurrent();

private:
    VariableValues m_values;
};

// The variables that names may refer to while it lives. Name spaces nest;
// every name space in force is searched, innermost first.
class VariableNameSpace {
public:
    // Search flags: which categories of variables (Variable::Category) are
    // found. No flag set means every category.
    enum VariableSearchFlag : int { kFirstFlag = 1, kSecondFlag = 2 };

    // searchIntrinsic: the parameter variables _t, _u, _v can be found while
    // this name space is in force. appendToPrevious: the name space extends
    // the ones already in force (kept for the host; all of them are searched
    // in either case). initialSearchState: the initial search flags.
    explicit VariableNameSpace(bool searchIntrinsic = true, bool appendToPrevious = true, int initialSearchState = 0);
    // A name space kept for later (a property tab's, for the texts typed
    // into it): not in force until an InForce puts it there.
    struct Held {};
    explicit VariableNameSpace(Held, bool searchIntrinsic = true, bool appendToPrevious = true,
                               int initialSearchState = 0);
    ~VariableNameSpace();

    // Puts a held name space in force, innermost, while it lives.
    class InForce {
    public:
        explicit InForce(VariableNameSpace& space);
        ~InForce();
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;

    private:
        VariableNameSpace* m_space;
    };
    VariableNameSpace(const VariableNameSpace&) = delete;
    VariableNameSpace& operator=(const VariableNameSpace&) = delete;

    // Adds a variable (not owned). A later variable of the same name hides an earlier one.
    void AddVariable(Variable* variable);
    void AddVariables(const std::vector<Variable*>& variables);
    // Variables that a holder keeps and finds by name itself (a design's
    // own): a name space refers to them instead of listing each one.
    class ISource {
    public:
        virtual ~ISource() = default;
        // The variable of that name (exact spelling), or null.
        virtual Variable* FindVariable(const AString& name) const = 0;
        // Appends every variable, in order.
        virtual void AppendVariables(std::vector<Variable*>& out) const = 0;
    };
    // Adds the variables a source holds whenever they are looked up, as if
    // each were added here now (not owned: the source outlives the space).
    void AddSource(const ISource* source);
    // Takes out a variable added by AddVariable.
    bool RemoveVariable(const Variable* variable);
    // Every variable, in the order added.
    std::vector<Variable*> GetVariables() const;

    void SetVariableSearchFlags(int flags) { m_searchFlags = flags; }
    int GetVariableSearchFlags() const { return m_searchFlags; }
    bool SearchesIntrinsicVariables() const { return m_searchIntrinsic; }
    bool IsAppendedToPrevious() const { return m_appendToPrevious; }

    // The variable of that name in this name space that the search flags let
    // through, or null.
    Variable* FindLocal(const AString& name) const;
    // The innermost name space in force, or null.
    static VariableNameSpace* GetCurrent();
    // Every name space in force, innermost first.
    static std::vector<VariableNameSpace*> GetInForce();

private:
    std::vector<Variable*> m_variables;
    // Each source with the number of variables added before it.
    struct SourceAt {
        size_t position;
        const ISource* source;
    };
    std::vector<SourceAt> m_sources;
    bool m_searchIntrinsic;
    bool m_appendToPrevious;
    int m_searchFlags;
};

// How the names of expressions are resolved.
class VariableScope {
public:
    // Finds the variable that `name` refers to and its value: the current
    // value sets (innermost first), then the name spaces in force, then the
    // intrinsic variables _t, _u, _v (when no name space is in force or one
    // that searches them is). False when the name is no variable.
    static bool Resolve(const AString& name, Variable*& variable, Value& value);
    // The same without the value.
    static bool Resolve(const AString& name, Variable*& variable);
    // True while a value set or a name space is in force.
    static bool IsInForce();
};

// Extra information on a variable for sweeps and animation.
struct VariableInfo {
    VariableInfo() = default;
    VariableInfo(bool readOnly, bool sweepable, const Value& low, const Value& high, int steps)
        : m_readOnly(readOnly), m_sweepable(sweepable), m_low(low), m_high(high), m_steps(steps)
    {
    }
    bool m_readOnly = false;  // the variable may not be changed by the user
    bool m_sweepable = false; // the variable may be swept (animated)
    Value m_low;              // the start of the sweep
    Value m_high;             // the end of the sweep
    int m_steps = 0;          // the number of steps of the sweep
};
