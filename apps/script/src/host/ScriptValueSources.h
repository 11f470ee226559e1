#pragma once
// The script host's own values as a scripting object reads them without
// VARIANTs (com/ScriptValues.h): Python values, and the literals of a
// recorded line. Each passes only what its VARIANT would carry unchanged
// (Fit); a call with anything else goes as VARIANTs, which raise or convert
// as they always did.
#include <vector>

#include <pybind11/pybind11.h>

#include "com/ScriptValues.h"
#include "scripthost/LiteralStatementReader.h"

namespace scripthost {

// A value is a PyObject* (borrowed: the caller holds the arguments while the
// call reads them, and reading them runs no Python code).
class PythonValues final : public IScriptValueSource {
public:
    // None, True/False, an int of 32 bits, a float, a str without
    // surrogates, and lists and tuples of such nested less than kMaxNesting.
    static bool Fit(PyObject* value, int depth = 0);
    // Each item of the tuple.
    static bool FitAll(PyObject* tuple);

    ScriptValue Read(ScriptValueRef value) const override;
    ScriptValueRef Item(ScriptValueRef list, size_t index) const override;
};

// A value is a const ScriptLiteral*.
class LiteralValues final : public IScriptValueSource {
public:
    // Each literal, as LiteralToVariant takes it, and its texts ASCII.
    static bool Fit(const std::vector<ScriptLiteral>& literals);

    ScriptValue Read(ScriptValueRef value) const override;
    ScriptValueRef Item(ScriptValueRef list, size_t index) const override;
};

// The handles of one call's arguments, kept on the stack when they are few.
class ValueArguments {
public:
    explicit ValueArguments(size_t count) : m_count(count), m_many(count > kFew ? count : 0) {}
    ScriptValueRef* Data() { return m_count > kFew ? m_many.data() : m_few; }
    size_t Count() const { return m_count; }

private:
    static constexpr size_t kFew = 8;
    size_t m_count;
    ScriptValueRef m_few[kFew] = {};
    std::vector<ScriptValueRef> m_many;
};

} // namespace scripthost
