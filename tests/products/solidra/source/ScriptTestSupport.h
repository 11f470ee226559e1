#pragma once
// Automation values for tests of the scripting object: VARIANTs built the
// way a script passes them, and calls by name through IDispatch.
#include <string>
#include <vector>

#include "com/Automation.h"

namespace scripttest {
// Each answers a VARIANT the caller owns; A takes (and clears) its elements.
VARIANT S(const std::wstring& text);
VARIANT I(int value);
VARIANT D(double value);
VARIANT B(bool value);
VARIANT A(std::vector<VARIANT> elements);
// A block ["NAME:<name>", "<key>:=", value, ...] from key/value pairs.
VARIANT Block(const std::wstring& name, std::vector<std::pair<std::wstring, VARIANT>> items);
// The "Attributes" block of a new part: the name, the default colour, no
// flags, the global coordinate system, the material (a quoted name, or
// "" for none) and solve-inside off.
VARIANT NewPartAttributes(const std::wstring& name, const std::wstring& material = L"\"\"");
// The "BoxParameters" block of CreateBox from the six texts (with units).
VARIANT CreateBoxParameters(const std::wstring& x, const std::wstring& y, const std::wstring& z,
                            const std::wstring& dx, const std::wstring& dy, const std::wstring& dz);

struct CallResult {
    HRESULT hr = S_OK;
    int code = 0;             // EXCEPINFO::wCode after DISP_E_EXCEPTION
    std::wstring description; // EXCEPINFO::bstrDescription
    VARIANT value;            // the result (owned)
    CallResult() { VariantInit(&value); }
    ~CallResult() { VariantClear(&value); }
    CallResult(const CallResult&) = delete;
    CallResult(CallResult&& other) noexcept;
    std::wstring Text() const;
    std::vector<std::wstring> Texts() const;
    std::vector<double> Numbers() const;
};
// Resolves the name and invokes it with the arguments (cleared afterwards).
CallResult Call(IDispatch* object, const std::wstring& method, std::vector<VARIANT> arguments);
// The face (edge) of the part at the position, by the script's own query
// ("GetFaceIDAtPosition", "GetEdgeIDAtPosition"); -1 when it answers none.
int EntityAtPosition(IDispatch* object, const std::wstring& query, const std::wstring& part, const std::wstring& x,
                     const std::wstring& y, const std::wstring& z);
} // namespace scripttest
