/*
 * Turns a method name and a line of literal arguments into a late-bound IDispatch call and hands
 * back the outcome. Call parses the arguments, converts them through ToVariant, invokes the method
 * and moves the answer into a CallResult. That result owns its VARIANT until destruction, and
 * Texts and Number read it without changing it.
 */
#include "ScriptCalls.h"

#include <cstdlib>
#include <utility>

namespace scriptcalls {

CallResult::CallResult(CallResult&& other) noexcept : hr(other.hr), text(std::move(other.text)), code(other.code)
{
    value = other.value;
    // Resets the source without freeing anything, so its destructor doesn't release the string or
    // array that now belongs to this result.
    VariantInit(&other.value);
}

CallResult::~CallResult()
{
    VariantClear(&value);
}

namespace {
std::string TextOf(const VARIANT& v)
{
    switch (v.vt) {
    case VT_BSTR:
        return Utf8FromBstr(v.bstrVal);
    case VT_I4:
        return std::to_string(v.lVal);
    case VT_R8:
        // std::to_string writes six decimals, so 2.5 becomes "2.500000".
        return std::to_string(v.dblVal);
    case VT_BOOL:
        return v.boolVal ? "true" : "false";
    default:
        // An element of another type, such as a nested array, still yields an empty text, so
        // positions in the list are kept.
        return std::string();
    }
}
} // namespace

std::vector<std::string> CallResult::Texts() const
{
    std::vector<std::string> texts;
    if (value.vt & VT_ARRAY) {
        for (const VARIANT& element : value.parray->elements)
            texts.push_back(TextOf(element));
    } else if (value.vt != VT_EMPTY) {
        texts.push_back(TextOf(value));
    }
    return texts;
}

double CallResult::Number() const
{
    if (value.vt == VT_R8)
        return value.dblVal;
    if (value.vt == VT_I4)
        return value.lVal;
    // strtod stops at the first character that is no part of a number: "4.5mm" gives 4.5, and text
    // without a leading number gives 0.
    if (value.vt == VT_BSTR)
        return std::strtod(Utf8FromBstr(value.bstrVal).c_str(), nullptr);
    return 0;
}

void ToVariant(const scripthost::ScriptLiteral& literal, VARIANT& out)
{
    using Kind = scripthost::ScriptLiteral::Kind;
    VariantInit(&out);
    switch (literal.kind) {
    case Kind::kNone:
        break;
    case Kind::kTrue:
    case Kind::kFalse:
        out.vt = VT_BOOL;
        out.boolVal = literal.kind == Kind::kTrue ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case Kind::kInt:
        out.vt = VT_I4;
        out.lVal = int32_t(std::strtol(literal.digits.c_str(), nullptr, 10));
        break;
    case Kind::kFloat:
        out.vt = VT_R8;
        out.dblVal = literal.number;
        break;
    case Kind::kText:
        out.vt = VT_BSTR;
        out.bstrVal = BstrFromUtf8(literal.text);
        break;
    case Kind::kList:
    case Kind::kTuple: {
        // Nested lists recurse, each becoming an array inside an element of its parent.
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, uint32_t(literal.items.size()));
        for (size_t i = 0; i < literal.items.size(); ++i)
            ToVariant(literal.items[i], array->elements[i]);
        out.vt = VT_ARRAY | VT_VARIANT;
        out.parray = array;
        break;
    }
    }
}

CallResult Call(IDispatch* object, const std::string& method, const std::string& arguments)
{
    CallResult result;
    scripthost::LiteralCall call;
    // The reader takes a whole statement, so a placeholder object "o" completes it; malformed
    // arguments end here, before the object is touched.
    if (!scripthost::LiteralStatementReader::ReadCall("o." + method + "(" + arguments + ")", call)) {
        result.hr = E_INVALIDARG;
        result.text = "not a literal call: " + arguments;
        return result;
    }
    const std::wstring wide(method.begin(), method.end());
    std::u16string name(wide.begin(), wide.end());
    LPOLESTR names[] = {name.data()};
    DISPID member = 0;
    result.hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &member);
    if (result.hr != S_OK)
        return result;
    std::vector<VARIANT> values(call.arguments.size());
    // IDispatch expects rgvarg reversed: with three arguments, values[0] takes arguments[2].
    for (size_t i = 0; i < call.arguments.size(); ++i)
        ToVariant(call.arguments[call.arguments.size() - 1 - i], values[i]); // last argument first
    DISPPARAMS params;
    params.rgvarg = values.data();
    params.cArgs = uint32_t(values.size());
    EXCEPINFO exception;
    uint32_t argumentError = 0;
    result.hr = object->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, &result.value, &exception, &argumentError);
    // The caller keeps ownership of the arguments, so they are cleared whether or not Invoke
    // succeeded.
    for (VARIANT& v : values)
        VariantClear(&v);
    if (exception.bstrDescription)
        result.text = Utf8FromBstr(exception.bstrDescription);
    result.code = exception.wCode;
    // Freed only after the description has been converted into the result's text.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    return result;
}

} // namespace scriptcalls
