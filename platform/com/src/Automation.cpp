// Automation values: BSTRs with their length before the text, VARIANTs that
// own what they hold, and one-dimensional arrays of them.
#include "com/Automation.h"

#include <cstdlib>
#include <cstring>
#include <new>

const IID IID_IDispatch = MakeGUID(L"{00020400-0000-0000-C000-000000000046}");
const IID IID_NULL = GUID{};

namespace {

constexpr size_t kLengthBytes = sizeof(uint32_t);

// Steps back from the first unit to the length field, which is also the start of the malloc block.
// The text must be non-null and come from AllocUnits.
uint32_t* LengthOf(BSTR text) { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - kLengthBytes); }

// The types an array may be declared with. Dispatch pointers and nested arrays can only be
// elements of a VT_VARIANT array.
bool IsPlainElementType(VARTYPE type)
{
    return type == VT_VARIANT || type == VT_BSTR || type == VT_I4 || type == VT_R8 || type == VT_BOOL;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        // Example: U+1F600 leaves 0xF600; its upper ten bits 0x3D give 0xD83D and its lower ten
        // 0x200 give 0xDE00.
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

// Decodes the code points of a UTF-16 text (unpaired surrogates: U+FFFD).
template <typename Sink>
void DecodeUtf16(const OLECHAR* text, uint32_t length, Sink&& sink)
{
    for (uint32_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // The bound is tested before the next unit is read. A high surrogate without its partner
        // consumes just itself, so the unit after it is still decoded on its own.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Example: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        sink(c);
    }
}

// Expects a valid code point, which DecodeUtf16 ensures by replacing lone surrogates. Example:
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The code points of a UTF-8 text; a malformed sequence gives U+FFFD for its
// first byte and decoding goes on after it.
std::u32string DecodeUtf8(const std::string& text)
{
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        // The lead byte tells how many continuation bytes follow: 0xC0-0xDF one, 0xE0-0xEF two,
        // 0xF0-0xF7 three. A stray continuation byte or 0xF8 and above gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (s[i + k] >> 6) != 2)
                ok = false;
            else
                c = (c << 6) | (s[i + k] & 0x3F);
        }
        // The least code point each sequence length may carry, which refuses overlong forms: C0 80
        // decodes to 0, below 0x80.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // `!ok` has to be tested first, because `extra` may be -1 and must not index the table.
        if (!ok || c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Moves one byte only, so a valid character right after a broken lead byte is not
            // lost. C0 80 therefore gives two U+FFFD.
            ++i;
        } else {
            out.push_back(c);
            i += size_t(extra) + 1;
        }
    }
    return out;
}

BSTR FromUtf16(const std::u16string& text) { return SysAllocStringLen(text.data(), uint32_t(text.size())); }

} // namespace

namespace {
// A BSTR of `length` units left unwritten, and its terminating zero.
BSTR AllocUnits(uint32_t length)
{
    // Example: 3 units take 4 + (3 + 1) * 2 = 12 bytes, and the length field holds 6, since it
    // counts bytes without the terminator.
    void* block = std::malloc(kLengthBytes + (size_t(length) + 1) * sizeof(OLECHAR));
    if (!block)
        return nullptr;
    *static_cast<uint32_t*>(block) = length * uint32_t(sizeof(OLECHAR));
    BSTR out = reinterpret_cast<BSTR>(static_cast<char*>(block) + kLengthBytes);
    out[length] = 0;
    return out;
}
} // namespace

// Copies by length, so zero units inside the text are kept. A null text gives `length` zero units,
// which BstrFromUtf8 uses to get a buffer to fill. Null is returned only when allocation fails.
BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length)
{
    BSTR out = AllocUnits(length);
    if (!out)
        return nullptr;
    if (text)
        std::memcpy(out, text, size_t(length) * sizeof(OLECHAR));
    else
        std::memset(out, 0, size_t(length) * sizeof(OLECHAR));
    return out;
}

BSTR SysAllocString(const OLECHAR* text)
{
    return text ? SysAllocStringLen(text, TerminatedLength(text)) : nullptr;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(LengthOf(text));
}

// The stored length is in bytes, hence the division. Zero units within the text do not end it.
uint32_t SysStringLen(BSTR text) { return text ? *LengthOf(text) / uint32_t(sizeof(OLECHAR)) : 0; }

BSTR BstrFromWide(const std::wstring& text)
{
    // A text of the basic plane (nearly all) narrows unit by unit into a
    // BSTR of its length, in one pass.
    const size_t length = text.size();
    size_t done = 0;
    BSTR out = AllocUnits(uint32_t(length));
    if (!out)
        return nullptr;
    for (; done < length; ++done) {
        const char32_t c = char32_t(text[done]);
        // Stops at a surrogate or at anything beyond the basic plane. Units 0xE000-0xFFFF pass, as
        // they still fit one UTF-16 unit.
        if (c >= 0xD800 && (c <= 0xDFFF || c >= 0x10000))
            break;
        out[done] = char16_t(c);
    }
    if (done == length)
        return out;
    // The first buffer has one unit per character, which is too small once a character needs a
    // pair. Example: "a" followed by U+1F600 has length 2 but needs 3 units.
    SysFreeString(out);
    // From the first unit outside it: sized first and written in place.
    size_t units = length;
    // This count must agree with the writing loop below. Surrogates and values above 0x10FFFF are
    // written as the single unit U+FFFD, so they add nothing here.
    for (size_t i = done; i < length; ++i)
        if (char32_t(text[i]) >= 0x10000 && char32_t(text[i]) <= 0x10FFFF)
            ++units;
    out = AllocUnits(uint32_t(units));
    if (!out)
        return nullptr;
    OLECHAR* at = out;
    for (wchar_t w : text) {
        char32_t c = char32_t(w);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x10000) {
            *at++ = char16_t(c);
        } else {
            c -= 0x10000;
            *at++ = char16_t(0xD800 + (c >> 10));
            *at++ = char16_t(0xDC00 + (c & 0x3FF));
        }
    }
    return out;
}

// The text must be non-null; callers here check that first.
uint32_t TerminatedLength(const OLECHAR* text)
{
    uint32_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// Ends at the first zero unit even if the BSTR goes on; the overload with a length keeps what
// follows.
std::wstring WideFromBstr(const OLECHAR* text)
{
    return text ? WideFromBstr(text, TerminatedLength(text)) : std::wstring();
}

std::wstring WideFromBstr(const OLECHAR* text, uint32_t length)
{
    std::wstring out;
    AssignWideFromBstr(out, text, length);
    return out;
}

void AssignWideFromBstr(std::wstring& out, const OLECHAR* text, uint32_t length)
{
    // A null text gives the empty string whatever `length` says.
    if (!text) {
        out.clear();
        return;
    }
    // Texts without surrogates (nearly all) widen unit by unit, in one pass;
    // from the first surrogate on the rest is decoded.
    out.resize(length);
    for (uint32_t i = 0; i < length; ++i) {
        const OLECHAR c = text[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Cuts back to the part already widened, so the decoded rest is appended right behind
            // it. The result can be shorter than `length`, as each pair becomes one character.
            out.resize(i);
            DecodeUtf16(text + i, length - i, [&](char32_t d) { out.push_back(wchar_t(d)); });
            return;
        }
        out[i] = wchar_t(c);
    }
}

bool SameWideAsBstr(const std::wstring& text, const OLECHAR* units, uint32_t length)
{
    // Equal sizes are what keeps the indexing below in range. Null units match only an empty text.
    if (text.size() != length || (length && !units))
        return false;
    for (uint32_t i = 0; i < length; ++i)
        if ((units[i] >= 0xD800 && units[i] <= 0xDFFF) || text[i] != wchar_t(units[i]))
            return false;
    return true;
}

BSTR BstrFromUtf8(const std::string& text)
{
    // An ASCII text (nearly all) widens byte by byte into the BSTR.
    const size_t n = text.size();
    size_t ascii = 0;
    while (ascii < n && static_cast<unsigned char>(text[ascii]) < 0x80)
        ++ascii;
    if (ascii == n) {
        // Every unit is overwritten below; the call is used for its length field and terminator.
        BSTR out = SysAllocStringLen(nullptr, uint32_t(n));
        if (out)
            for (size_t i = 0; i < n; ++i)
                out[i] = char16_t(static_cast<unsigned char>(text[i]));
        return out;
    }
    std::u16string units;
    for (char32_t c : DecodeUtf8(text))
        AppendUtf16(units, c);
    return FromUtf16(units);
}

std::string Utf8FromBstr(const OLECHAR* text)
{
    std::string out;
    if (text)
        DecodeUtf16(text, TerminatedLength(text), [&](char32_t c) { AppendUtf8(out, c); });
    return out;
}

void VariantInit(VARIANT* v)
{
    v->vt = VT_EMPTY;
    // Writing the widest member zeroes every pointer in the union as well.
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_POINTER;
    // Arrays are recognised by the flag, before the exact comparisons: VT_ARRAY | VT_VARIANT is
    // 0x200C and equals none of the plain types.
    if (v->vt & VT_ARRAY)
        SafeArrayDestroy(v->parray);
    else if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_DISPATCH && v->pdispVal)
        v->pdispVal->Release();
    // Resetting the value makes a second clear harmless, since no freed pointer stays behind.
    VariantInit(v);
    return S_OK;
}

// The target must already be initialised, because its old content is freed. The copy is built in a
// local and assigned last, so a failure on the way leaves the target empty. VARIANT has no
// destructor, so that plain assignment hands ownership over without freeing anything.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source)
        return E_POINTER;
    // Clearing the target would otherwise destroy the very value to be copied.
    if (target == source)
        return S_OK;
    VariantClear(target);
    VARIANT copy;
    copy.vt = source->vt;
    if (source->vt & VT_ARRAY) {
        copy.parray = nullptr;
        if (const SAFEARRAY* from = source->parray) {
            SAFEARRAY* to = SafeArrayCreateVector(from->elementType, from->lowerBound, 0);
            if (!to)
                return E_OUTOFMEMORY;
            // New elements start as VT_EMPTY, so SafeArrayDestroy can free a half-filled copy when
            // an element fails. The recursion also copies arrays nested in elements.
            to->elements.resize(from->elements.size());
            for (size_t i = 0; i < from->elements.size(); ++i) {
                const HRESULT hr = VariantCopy(&to->elements[i], &from->elements[i]);
                if (FAILED(hr)) {
                    SafeArrayDestroy(to);
                    return hr;
                }
            }
            copy.parray = to;
        }
    } else if (source->vt == VT_BSTR) {
        // Uses the stored length, so inner zeros survive. A null BSTR stays null and is told apart
        // from a failed allocation by the next check.
        copy.bstrVal = source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal)) : nullptr;
        if (source->bstrVal && !copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (source->vt == VT_DISPATCH) {
        // The object itself is shared, not duplicated; the added reference is the one VariantClear
        // later releases.
        copy.pdispVal = source->pdispVal;
        if (copy.pdispVal)
            copy.pdispVal->AddRef();
    } else if (source->vt == VT_R8) {
        copy.dblVal = source->dblVal;
    } else if (source->vt == VT_BOOL) {
        copy.boolVal = source->boolVal;
    } else {
        copy.llVal = source->llVal; // VT_I4, VT_ERROR, VT_EMPTY
    }
    *target = copy;
    return S_OK;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE elementType, int32_t lowerBound, uint32_t count)
{
    if (!IsPlainElementType(elementType))
        return nullptr;
    auto* array = new (std::nothrow) SAFEARRAY;
    if (!array)
        return nullptr;
    array->elementType = elementType;
    array->lowerBound = lowerBound;
    array->elements.resize(count);
    // The constructor has already zeroed the values, so setting the tag alone makes each a valid
    // element of its type.
    if (elementType != VT_VARIANT)
        for (VARIANT& e : array->elements)
            e.vt = elementType; // zero, false or the empty string
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // VARIANT has no destructor, so deleting the array alone would leak the strings, nested arrays
    // and references it holds.
    for (VARIANT& e : array->elements)
        VariantClear(&e);
    delete array;
    return S_OK;
}

HRESULT SafeArrayGetElement(const SAFEARRAY* array, int32_t index, VARIANT* out)
{
    if (!array || !out)
        return E_POINTER;
    // Computed in 64 bits, since an index of 2147483647 with lower bound -1 would overflow 32.
    // Example: lower bound 1 and index 3 give position 2.
    const int64_t at = int64_t(index) - array->lowerBound;
    if (at < 0 || at >= int64_t(array->elements.size()))
        return DISP_E_BADINDEX;
    // The caller gets a copy of its own to clear; `out` must be initialised, as VariantCopy clears
    // it first.
    return VariantCopy(out, &array->elements[size_t(at)]);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, int32_t index, const VARIANT* value)
{
    if (!array || !value)
        return E_POINTER;
    const int64_t at = int64_t(index) - array->lowerBound;
    if (at < 0 || at >= int64_t(array->elements.size()))
        return DISP_E_BADINDEX;
    VARIANT converted;
    // An exact type match or an untyped array takes the value as it is. The one conversion made is
    // integer to double, so 7 is stored as 7.0 in a VT_R8 array.
    if (array->elementType == VT_VARIANT || value->vt == array->elementType) {
        const HRESULT hr = VariantCopy(&converted, value);
        if (FAILED(hr))
            return hr;
    } else if (array->elementType == VT_R8 && value->vt == VT_I4) {
        converted = MakeVariantDouble(value->lVal);
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    // The old element is freed only once the new value is ready, so a failed copy leaves it in
    // place, and `value` may even be this same element.
    VariantClear(&array->elements[size_t(at)]);
    // A plain assignment that passes ownership to the array; `converted` must not be cleared
    // afterwards.
    array->elements[size_t(at)] = converted;
    return S_OK;
}

VARIANT MakeVariantInt(int32_t value)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT MakeVariantDouble(double value)
{
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT MakeVariantBool(bool value)
{
    VARIANT v;
    v.vt = VT_BOOL;
    // Automation's true is -1, not 1, so the bool is mapped rather than cast.
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT MakeVariantString(const std::wstring& value)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BstrFromWide(value);
    return v;
}

VARIANT MakeVariantArray(const std::vector<VARIANT>& values)
{
    VARIANT v;
    v.vt = VT_ARRAY | VT_VARIANT;
    // Indexes start at 0. The elements are deep copies, so the caller still owns and clears
    // `values`.
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, uint32_t(values.size()));
    if (v.parray)
        for (size_t i = 0; i < values.size(); ++i)
            VariantCopy(&v.parray->elements[i], &values[i]);
    return v;
}
