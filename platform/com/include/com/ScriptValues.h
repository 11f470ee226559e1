#pragma once
// ScriptValues: the arguments of an automation call as a script host holds
// them, read by the automation object without making VARIANTs of them.
//
// An object that can take its arguments this way answers QueryInterface
// for IID_IScriptValueCalls; every other object (and every member the
// object does not take this way) is called through IDispatch::Invoke as
// before. A host that uses this road passes only values that its VARIANTs
// would carry unchanged; the object gives the same answers either way. The
// interface is the object's own (no tear-off): it lives as long as the
// object, so a caller holding the object may keep it without a reference.
//
// A value is a handle of the host's own (ScriptValueRef), read through the
// host's IScriptValueSource while the call runs: none, a truth value, a
// 32-bit integer, a double, a text or a list of values. A text is the code
// points of the text, one to four bytes each (ScriptText::width), without
// surrogates.
#include <cstddef>
#include <cstdint>

#include "com/Automation.h"

using ScriptValueRef = const void*;

enum class ScriptValueKind : uint8_t { kNone, kBool, kInt, kDouble, kText, kList };

struct ScriptText {
    const void* units = nullptr; // `length` code points of `width` bytes
    size_t length = 0;
    uint8_t width = 1; // 1, 2 or 4
};

// What a value is, read at once.
struct ScriptValue {
    ScriptValueKind kind = ScriptValueKind::kNone;
    bool truth = false; // kBool
    int32_t whole = 0;  // kInt
    double number = 0;  // kDouble
    ScriptText text;    // kText
    size_t count = 0;   // kList: how many items
};

// Reads the host's values; valid only during the call it is passed to.
class IScriptValueSource {
public:
    virtual ScriptValue Read(ScriptValueRef value) const = 0;
    virtual ScriptValueRef Item(ScriptValueRef list, size_t index) const = 0;

protected:
    ~IScriptValueSource() = default;
};

extern const IID IID_IScriptValueCalls;

class IScriptValueCalls : public IUnknown {
public:
    // Whether the member takes its arguments from a value source.
    virtual bool TakesScriptValues(DISPID member) = 0;
    // Calls the member as Invoke calls it with the same arguments as
    // VARIANTs (given here in order, the first first) and answers as Invoke
    // answers: the result, EXCEPINFO and HRESULT are the same.
    virtual HRESULT InvokeWithValues(DISPID member, const IScriptValueSource& source, const ScriptValueRef* arguments,
                                     uint32_t count, VARIANT* result, EXCEPINFO* exception,
                                     uint32_t* argumentError) = 0;

protected:
    ~IScriptValueCalls() = default;
};
