#pragma once
// Automation: the values a script engine passes to an automation object and
// gets back, and the late-bound interface through which it calls one.
//
// - BSTR: a string of UTF-16 code units with its length kept in the four
//   bytes before the first unit and a zero unit after the last. A null BSTR
//   is the empty string. Made by SysAllocString*, freed by SysFreeString.
// - VARIANT: a tagged value (empty, 32-bit integer, double, boolean, BSTR,
//   error code, dispatch pointer, or a one-dimensional array). A VARIANT
//   owns what it holds: VariantClear frees its BSTR or array and releases
//   its dispatch pointer; VariantCopy makes a deep copy (array elements and
//   strings copied, dispatch pointers AddRef'd).
// - SAFEARRAY: one dimension with a lower bound; elements are VARIANTs
//   (VT_ARRAY | VT_VARIANT, the form scripts pass and get back) or plain
//   values of one type (VT_BSTR, VT_I4, VT_R8, VT_BOOL), kept as VARIANTs of
//   that type either way. SafeArrayDestroy frees the elements.
// - IDispatch: names resolved to member identifiers (DISPIDs), then calls by
//   identifier with the arguments in DISPPARAMS, last argument first, as
//   automation passes them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "com/Com.h"

using OLECHAR = char16_t;
using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LCID = uint32_t;
using DISPID = int32_t;
using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using SCODE = int32_t;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_ARRAY = 0x2000,
};

inline constexpr uint16_t DISPATCH_METHOD = 1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 2;

inline constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);
inline constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000Bu);

extern const IID IID_IDispatch;

// ---- BSTR ----
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
void SysFreeString(BSTR text);
uint32_t SysStringLen(BSTR text);
// Between BSTRs and the wide strings of the core library (UTF-16 <-> UTF-32;
// an unpaired surrogate becomes U+FFFD).
BSTR BstrFromWide(const std::wstring& text);
// The units of a text before its terminating zero.
uint32_t TerminatedLength(const OLECHAR* text);
std::wstring WideFromBstr(const OLECHAR* text);
// The first `length` units of a text (that has at least as many before its end).
std::wstring WideFromBstr(const OLECHAR* text, uint32_t length);
// The same into `out`, whose storage is reused when it has room.
void AssignWideFromBstr(std::wstring& out, const OLECHAR* text, uint32_t length);
// True when the units are those of the text, without surrogates (a text with
// one is never taken as equal: compare its widened form instead).
bool SameWideAsBstr(const std::wstring& text, const OLECHAR* units, uint32_t length);
// UTF-16 <-> UTF-8, for script hosts.
BSTR BstrFromUtf8(const std::string& text);
std::string Utf8FromBstr(const OLECHAR* text);

// ---- VARIANT and SAFEARRAY ----
class IDispatch;
struct SAFEARRAY;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        int64_t llVal; // the whole value, for clearing
        int32_t lVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
    };
    VARIANT() : llVal(0) {}
};
using VARIANTARG = VARIANT;

struct SAFEARRAY {
    VARTYPE elementType = VT_VARIANT;
    int32_t lowerBound = 0;
    std::vector<VARIANT> elements; // each of type elementType (VT_VARIANT: any)
};

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
// Clears `target` first; a failed copy leaves it empty.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

// A one-dimensional array of `count` empty elements of the type (VT_VARIANT,
// VT_BSTR, VT_I4, VT_R8 or VT_BOOL; null for another type).
SAFEARRAY* SafeArrayCreateVector(VARTYPE elementType, int32_t lowerBound, uint32_t count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// The element at `index` (lower bound based); DISP_E_BADINDEX outside.
HRESULT SafeArrayGetElement(const SAFEARRAY* array, int32_t index, VARIANT* out);
// Takes a copy of `value` (converted to the element type where the array is
// typed: DISP_E_TYPEMISMATCH when it cannot be).
HRESULT SafeArrayPutElement(SAFEARRAY* array, int32_t index, const VARIANT* value);

// Convenience constructors: each answers a VARIANT that owns its value.
VARIANT MakeVariantInt(int32_t value);
VARIANT MakeVariantDouble(double value);
VARIANT MakeVariantBool(bool value);
VARIANT MakeVariantString(const std::wstring& value);
// VT_ARRAY | VT_VARIANT holding copies of the values.
VARIANT MakeVariantArray(const std::vector<VARIANT>& values);

// ---- IDispatch ----
struct DISPPARAMS {
    VARIANTARG* rgvarg = nullptr; // the arguments, last one first
    DISPID* rgdispidNamedArgs = nullptr;
    uint32_t cArgs = 0;
    uint32_t cNamedArgs = 0;
};

// What a failed call tells its caller (strings owned by the receiver).
struct EXCEPINFO {
    uint16_t wCode = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    SCODE scode = 0;
};

// ---- type information ----
// What a dispatch interface tells about its members: there are no type
// libraries here, so it is the object's own method table, member by member
// (dispatch id, name, argument count).
extern const IID IID_ITypeInfo;

class ITypeInfo : public IUnknown {
public:
    // The number of members.
    virtual HRESULT GetFuncCount(uint32_t* count) = 0;
    // The index-th member: its dispatch id, its name (the caller frees it)
    // and how many arguments it takes; DISP_E_BADINDEX past the last.
    virtual HRESULT GetFuncDesc(uint32_t index, DISPID* id, BSTR* name, uint32_t* argumentCount) = 0;
    // The dispatch id of the first name (exact, else without regard to
    // case); the further names (parameters) are not known: DISPID_UNKNOWN
    // and DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, uint32_t count, DISPID* ids) = 0;

protected:
    ~ITypeInfo() = default;
};

// The type information of a method table: the members in order, dispatch
// ids 1, 2, ...; one reference, for the caller.
ITypeInfo* CreateMethodTableTypeInfo(std::vector<std::pair<std::wstring, uint32_t>> members);

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, uint32_t count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, uint16_t flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, uint32_t* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

// The null interface identifier that Invoke and GetIDsOfNames are given.
extern const IID IID_NULL;
