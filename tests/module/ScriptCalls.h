#pragma once
// Calls of a design editor's scripting object as a script host makes them:
// the method bound by name and invoked with VARIANTs, the arguments written
// as the literals of a recorded script line. A failed call answers its
// HRESULT and the description the object gave.
#include <string>
#include <vector>

#include "com/Automation.h"
#include "scripthost/LiteralStatementReader.h"

namespace scriptcalls {

struct CallResult {
    HRESULT hr = S_OK;
    std::string text;    // the EXCEPINFO description of a failed call
    int code = 0;        // its wCode (514, 515)
    VARIANT value;       // what the method answered (owned)
    CallResult() = default;
    CallResult(const CallResult&) = delete;
    CallResult& operator=(const CallResult&) = delete;
    CallResult(CallResult&& other) noexcept;
    ~CallResult();
    bool ok() const { return hr == S_OK; }
    // The answer as texts: a name, or an array of names and numbers.
    std::vector<std::string> Texts() const;
    double Number() const;
};

// `arguments` is the text between a call's parentheses, as a recorded line
// writes it: `["NAME:BoxParameters", "XSize:=", "4*q"], ["NAME:Attributes"]`.
CallResult Call(IDispatch* object, const std::string& method, const std::string& arguments);

// The literal as the VARIANT a script host passes (lists become arrays of
// VARIANTs; true and false booleans; None empty).
void ToVariant(const scripthost::ScriptLiteral& literal, VARIANT& out);

} // namespace scriptcalls
