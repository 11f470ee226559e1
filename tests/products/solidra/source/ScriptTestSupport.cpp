/*
 * Builds script arguments as VARIANTs, calls a method of the scripting object by name and unpacks
 * its answer for comparison. Arguments usually go from the small builders through Block into Call,
 * and ownership moves with them: whatever is given to A, Block or Call is cleared there, so it
 * must not be used, cleared or passed a second time. The answer stays in a CallResult, which
 * clears it when it goes. The unpacking methods put a marker in place of a value of the wrong
 * type, so that a wrong answer fails a test's comparison.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace scripttest {
VARIANT S(const std::wstring& text)
{
    return MakeVariantString(text);
}
VARIANT I(int value)
{
    return MakeVariantInt(value);
}
VARIANT D(double value)
{
    return MakeVariantDouble(value);
}
VARIANT B(bool value)
{
    return MakeVariantBool(value);
}
VARIANT A(std::vector<VARIANT> elements)
{
    VARIANT out = MakeVariantArray(elements);
    // The elements are cleared once the array is made, which ends the caller's ownership of them.
    for (VARIANT& e : elements)
        VariantClear(&e);
    return out;
}
VARIANT Block(const std::wstring& name, std::vector<std::pair<std::wstring, VARIANT>> items)
{
    // Block(L"P", {{L"X", S(L"1mm")}}) becomes ["NAME:P", "X:=", "1mm"]. The values pass on to A,
    // which clears them, so items must not be cleared here as well.
    std::vector<VARIANT> elements{S(L"NAME:" + name)};
    for (auto& [key, value] : items) {
        elements.push_back(S(key + L":="));
        elements.push_back(value);
    }
    return A(std::move(elements));
}

VARIANT NewPartAttributes(const std::wstring& name, const std::wstring& material)
{
    return Block(L"Attributes", {{L"Name", S(name)},
                                 {L"Flags", S(L"")},
                                 {L"Color", S(L"(132 132 193)")},
                                 {L"Transparency", I(0)},
                                 {L"PartCoordinateSystem", S(L"Global")},
                                 {L"MaterialValue", S(material)},
                                 {L"SolveInside", B(false)}});
}

VARIANT CreateBoxParameters(const std::wstring& x, const std::wstring& y, const std::wstring& z,
                            const std::wstring& dx, const std::wstring& dy, const std::wstring& dz)
{
    return Block(L"BoxParameters", {{L"XPosition", S(x)},
                                    {L"YPosition", S(y)},
                                    {L"ZPosition", S(z)},
                                    {L"XSize", S(dx)},
                                    {L"YSize", S(dy)},
                                    {L"ZSize", S(dz)}});
}

CallResult::CallResult(CallResult&& other) noexcept
    : hr(other.hr), code(other.code), description(std::move(other.description)), value(other.value)
{
    // Both objects run VariantClear when they are destroyed; without emptying the source, the same
    // text or array would be released twice.
    VariantInit(&other.value);
}

std::wstring CallResult::Text() const
{
    return value.vt == VT_BSTR ? WideFromBstr(value.bstrVal) : std::wstring(L"<not a text>");
}

std::vector<std::wstring> CallResult::Texts() const
{
    std::vector<std::wstring> out;
    // A value that is no array gives an empty list, just as an empty array does; a test that cares
    // must check value.vt. An element of another type keeps its place as a marker, so the
    // positions stay right.
    if ((value.vt & VT_ARRAY) && value.parray)
        for (const VARIANT& e : value.parray->elements)
            out.push_back(e.vt == VT_BSTR ? WideFromBstr(e.bstrVal) : L"<not a text>");
    return out;
}

std::vector<double> CallResult::Numbers() const
{
    std::vector<double> out;
    if ((value.vt & VT_ARRAY) && value.parray)
        for (const VARIANT& e : value.parray->elements)
            out.push_back(e.vt == VT_R8 ? e.dblVal : e.vt == VT_I4 ? e.lVal : -1e300);
    return out;
}

CallResult Call(IDispatch* object, const std::wstring& method, std::vector<VARIANT> arguments)
{
    CallResult result;
    BSTR name = BstrFromWide(method);
    DISPID id = DISPID_UNKNOWN;
    result.hr = object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    SysFreeString(name);
    if (FAILED(result.hr)) {
        // The arguments are owned here, so they have to be cleared on this early way out too. code
        // stays 0 and only hr tells of the unknown name.
        for (VARIANT& a : arguments)
            VariantClear(&a);
        return result;
    }
    // IDispatch takes arguments last first: for f(a, b), rgvarg[0] is b and rgvarg[1] is a. These
    // are plain copies sharing the same texts and arrays, so only reversed is cleared at the end.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = uint32_t(reversed.size());
    EXCEPINFO exception;
    result.hr = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result.value, &exception, nullptr);
    // The exception's strings belong to the caller after DISP_E_EXCEPTION and are freed once the
    // description is copied.
    if (result.hr == DISP_E_EXCEPTION) {
        result.code = exception.wCode;
        result.description = WideFromBstr(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
    }
    for (VARIANT& a : reversed)
        VariantClear(&a);
    return result;
}
int EntityAtPosition(IDispatch* object, const std::wstring& query, const std::wstring& part, const std::wstring& x,
                     const std::wstring& y, const std::wstring& z)
{
    CallResult r = Call(object, query,
                        {Block(L"Parameters",
                               {{L"BodyName", S(part)}, {L"XPosition", S(x)}, {L"YPosition", S(y)}, {L"ZPosition", S(z)}})});
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. After a
    // failure the test goes on with the -1 below.
    EXPECT_EQ(r.hr, S_OK) << std::string(r.description.begin(), r.description.end());
    return r.value.vt == VT_I4 ? r.value.lVal : -1;
}

} // namespace scripttest
