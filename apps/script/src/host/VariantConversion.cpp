/*
 * Carries values between Python and automation calls. One recursive walk makes VARIANTs from
 * Python objects and raises on what it cannot carry. A twin walk makes them from parsed literals
 * and answers false instead, so that the caller can take the Python way and get its message; a
 * change to one walk needs the same change in the other. FromVariant brings answers back. Lists in
 * the recorder's form become blocks through two functions that call each other, one for a block
 * and one for the value of a key.
 */
#include "VariantConversion.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "DispatchObject.h"

namespace py = pybind11;

namespace scripthost {

namespace {
// The BSTR of a text whose characters all fit one UTF-16 unit without
// surrogates, copied straight from Python's own storage; null for any other
// text (which goes through UTF-8, and a lone surrogate fails there).
BSTR BstrOfNarrowText(PyObject* text)
{
    // Python stores a whole text in the width of its widest character: "é" (U+00E9) takes one
    // byte, "€" (U+20AC) two, and a character past U+FFFF makes the text four bytes wide.
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    const int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    if (kind == PyUnicode_2BYTE_KIND) {
        const auto* units = static_cast<const Py_UCS2*>(data);
        // Python stores a character past U+FFFF in four bytes, not as a pair, so a unit from D800
        // to DFFF here is a lone surrogate. The UTF-8 way has to report it.
        for (Py_ssize_t i = 0; i < length; ++i)
            if (units[i] >= 0xD800 && units[i] <= 0xDFFF)
                return nullptr;
    } else if (kind != PyUnicode_1BYTE_KIND) {
        return nullptr;
    }
    // The null source leaves the units to be filled below. One-byte units widen by value, as
    // Latin-1 codes equal the first 256 code points. A failed allocation also gives null, and the
    // caller then tries UTF-8.
    BSTR out = SysAllocStringLen(nullptr, uint32_t(length));
    if (!out)
        return nullptr;
    // One loop for each width, without asking the width for each unit.
    if (kind == PyUnicode_1BYTE_KIND)
        std::copy_n(static_cast<const Py_UCS1*>(data), length, out);
    else
        std::copy_n(static_cast<const Py_UCS2*>(data), length, out);
    return out;
}

// Names the value in messages; made only when one is raised, as calls pass
// many values and nearly all convert.
struct Place {
    // Both names are borrowed, so a Place must not outlive the strings of the call that made it.
    const std::string* what = nullptr; // a given name, or
    size_t argument = 0;               // argument `argument` of `method`
    const std::string* method = nullptr;

    std::string Text() const
    {
        // Without a given name `method` must be set, as it is read unchecked.
        if (what)
            return *what;
        return "argument " + std::to_string(argument) + " of " + *method;
    }
};

// The result owns its BSTR, array or object reference, and the caller has to clear it or hand it
// on. `place` stays the same for nested items, so a bad item is reported under the name of the
// whole argument. `depth` counts the lists around the value.
VARIANT ToVariantAt(py::handle value, const Place& place, int depth)
{
    const auto what = [&place] { return place.Text(); };
    // Texts first: nearly every value is one (and a text is of no other
    // type asked after here: a class cannot derive from str and int, say).
    if (PyUnicode_Check(value.ptr())) {
        // This comes before the direct copy, which would carry the NUL along. FindChar gives -1
        // when there is none.
        if (PyUnicode_FindChar(value.ptr(), 0, 0, PyUnicode_GET_LENGTH(value.ptr()), 1) >= 0)
            throw py::value_error(what() + ": the text " + py::repr(value).cast<std::string>() +
                                  " holds a NUL character (\\x00), which no name, value or path can hold");
        if (BSTR direct = BstrOfNarrowText(value.ptr())) {
            VARIANT v;
            v.vt = VT_BSTR;
            v.bstrVal = direct;
            return v;
        }
        // Characters past U+FFFF come here, as they need surrogate pairs in UTF-16. For a lone
        // surrogate Python sets its error and returns null. The bytes belong to the text object
        // and are not freed here.
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
        if (!utf8)
            throw py::error_already_set();
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = BstrFromUtf8(std::string(utf8, size_t(size)));
        return v;
    }
    if (value.is_none())
        return VARIANT();
    // Before the int test, because bool derives from int in Python: True would otherwise become
    // the VT_I4 1.
    if (PyBool_Check(value.ptr()))
        return MakeVariantBool(value.ptr() == Py_True);
    if (PyLong_Check(value.ptr())) {
        // An int past 64 bits comes back as -1 with `overflow` set, so the range test alone would
        // take it for a real -1. 2147483647 passes and 2147483648 raises.
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        if (overflow || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            throw py::value_error(what() + ": the integer " + py::str(value).cast<std::string>() +
                                  " is outside 32 bits (pass it as a float or a text)");
        return MakeVariantInt(int32_t(v));
    }
    if (PyFloat_Check(value.ptr()))
        return MakeVariantDouble(PyFloat_AS_DOUBLE(value.ptr()));
    if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr())) {
        // The outermost list has depth 0, so 64 lists inside one another pass and the 65th raises,
        // even an empty one. A list that holds itself ends here instead of using up the stack.
        if (depth >= kMaxNesting)
            throw py::value_error(what() + ": lists nested more than " + std::to_string(kMaxNesting) +
                                  " deep (a list that holds itself?)");
        // The items are borrowed from the list or tuple, which the caller
        // holds while it is read (no reference made per item).
        const bool isList = PyList_Check(value.ptr());
        const size_t count = size_t(isList ? PyList_GET_SIZE(value.ptr()) : PyTuple_GET_SIZE(value.ptr()));
        SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, uint32_t(count));
        // The array goes into `v` before it is filled, so that one VariantClear in the catch frees
        // it with the items converted so far.
        VARIANT v;
        v.vt = VT_ARRAY | VT_VARIANT;
        v.parray = array;
        try {
            for (size_t i = 0; i < count; ++i) {
                // Converting an item runs no Python code, so the list keeps
                // its length; it is checked all the same, never read past.
                if (isList && size_t(PyList_GET_SIZE(value.ptr())) <= i)
                    throw py::value_error(what() + ": the list changed while it was passed");
                PyObject* item = isList ? PyList_GET_ITEM(value.ptr(), Py_ssize_t(i))
                                        : PyTuple_GET_ITEM(value.ptr(), Py_ssize_t(i));
                array->elements[i] = ToVariantAt(py::handle(item), place, depth + 1);
            }
        } catch (...) {
            VariantClear(&v);
            throw;
        }
        return v;
    }
    if (py::isinstance<DispatchObject>(value)) {
        IDispatch* dispatch = value.cast<DispatchObject&>().Get();
        if (!dispatch)
            throw py::value_error(what() + ": the scripting object was released (its design is closed)");
        // The VARIANT needs a reference of its own, because clearing it releases one.
        dispatch->AddRef();
        VARIANT v;
        v.vt = VT_DISPATCH;
        v.pdispVal = dispatch;
        return v;
    }
    throw py::type_error(what() + ": a " + std::string(Py_TYPE(value.ptr())->tp_name) +
                         " cannot be passed (texts, numbers, True/False, None and lists can)");
}
} // namespace

VARIANT ToVariant(py::handle value, const std::string& what)
{
    return ToVariantAt(value, Place{&what}, 0);
}

VARIANT ArgumentToVariant(py::handle value, size_t argument, const std::string& method)
{
    return ToVariantAt(value, Place{nullptr, argument, &method}, 0);
}

namespace {
// Sets `out` only on success; a list is built aside first, so a failing item leaves the caller's
// VARIANT as it was. Nothing in `out` is cleared before it is set, so it should come in empty.
bool LiteralToVariantAt(const ScriptLiteral& literal, VARIANT& out, int depth)
{
    using Kind = ScriptLiteral::Kind;
    switch (literal.kind) {
    case Kind::kNone: out = VARIANT(); return true;
    case Kind::kTrue: out = MakeVariantBool(true); return true;
    case Kind::kFalse: out = MakeVariantBool(false); return true;
    case Kind::kInt: {
        // Decimal digits with an optional '-': what does not fit 32 bits raises in ToVariant.
        const std::string& digits = literal.digits;
        // from_chars reports an error past 32 bits, and the end test refuses anything after the
        // digits. "-2147483648" is taken, "2147483648" gives false.
        int32_t v = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (error != std::errc() || end != digits.data() + digits.size())
            return false;
        out = MakeVariantInt(v);
        return true;
    }
    case Kind::kFloat: out = MakeVariantDouble(literal.number); return true;
    case Kind::kText: {
        if (literal.text.find('\0') != std::string::npos)
            return false; // raised as its Python value
        // A lone surrogate (kept in the bytes "surrogatepass" reads: ED A0..BF)
        // cannot become UTF-16; every other text is strict UTF-8.
        const std::string& text = literal.text;
        // An ASCII text (nearly all) widens straight into its BSTR, in one pass.
        if (BSTR ascii = SysAllocStringLen(nullptr, uint32_t(text.size()))) {
            // The BSTR is complete only if the loop reached the end. Otherwise it is freed, and
            // the text is decoded from its start below. An empty text passes at once.
            size_t i = 0;
            for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i)
                ascii[i] = char16_t(text[i]);
            if (i == text.size()) {
                out.vt = VT_BSTR;
                out.bstrVal = ascii;
                return true;
            }
            SysFreeString(ascii);
        }
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0)
                return false;
        out.vt = VT_BSTR;
        out.bstrVal = BstrFromUtf8(text);
        return true;
    }
    case Kind::kList:
    case Kind::kTuple: {
        // The reader takes literals nested deeper than this bound, so it is not enough that the
        // literal was read.
        if (depth >= kMaxNesting)
            return false;
        VARIANT v;
        v.vt = VT_ARRAY | VT_VARIANT;
        v.parray = SafeArrayCreateVector(VT_VARIANT, 0, uint32_t(literal.items.size()));
        for (size_t i = 0; i < literal.items.size(); ++i)
            if (!LiteralToVariantAt(literal.items[i], v.parray->elements[i], depth + 1)) {
                VariantClear(&v);
                return false;
            }
        out = v;
        return true;
    }
    }
    return false;
}
} // namespace

bool LiteralToVariant(const ScriptLiteral& literal, VARIANT& out)
{
    return LiteralToVariantAt(literal, out, 0);
}

py::object FromVariant(const VARIANT& value, CDesign* owner)
{
    switch (value.vt) {
    case VT_EMPTY: return py::none();
    case VT_I4: return py::int_(value.lVal);
    case VT_R8: return py::float_(value.dblVal);
    // Anything but zero is true, as VARIANT_TRUE is -1 and not 1.
    case VT_BOOL: return py::bool_(value.boolVal != VARIANT_FALSE);
    case VT_ERROR: return py::int_(value.scode);
    case VT_BSTR: return py::str(Utf8FromBstr(value.bstrVal));
    case VT_DISPATCH:
        if (!value.pdispVal)
            return py::none();
        return WrapDispatch(value.pdispVal, owner, "object");
    default: break;
    }
    // An array's type is VT_ARRAY combined with its element type, so it matches no case above.
    // `owner` goes down unchanged to nested objects. Arrays made from tuples come back as lists,
    // and an array without a descriptor ends in the TypeError.
    if ((value.vt & VT_ARRAY) && value.parray) {
        py::list out;
        for (const VARIANT& element : value.parray->elements)
            out.append(FromVariant(element, owner));
        return out;
    }
    throw py::type_error("the answer is a VARIANT of type " + std::to_string(value.vt) + ", which scripts do not take");
}

namespace {
bool ToItem(const AString& key, py::handle value, io::CBlock& block, std::string& error, int depth);

// The "NAME:" start tells a block from a plain list of values. The size is asked first because
// items[0] needs an item.
bool IsBlockList(py::handle value)
{
    if (!PyList_Check(value.ptr()) && !PyTuple_Check(value.ptr()))
        return false;
    const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
    return items.size() > 0 && PyUnicode_Check(items[0].ptr()) &&
           items[0].cast<std::string>().rfind("NAME:", 0) == 0;
}

// A malformed list gives false and `error`, but a NUL in a text raises. After false, `block` may
// already hold the items before the bad one.
bool ToBlock(py::handle list, io::CBlock& block, std::string& error, int depth)
{
    if (depth >= kMaxNesting) {
        error = "blocks nested more than " + std::to_string(kMaxNesting) + " deep";
        return false;
    }
    if (!IsBlockList(list)) {
        error = "a block is a list that starts with \"NAME:<block name>\"";
        return false;
    }
    const py::sequence items = py::reinterpret_borrow<py::sequence>(list);
    const std::string name = items[0].cast<std::string>();
    RejectNul(name, "a block's name");
    // 5 is the length of "NAME:", so "NAME:Box" gives "Box". The assignment also drops what the
    // block held before.
    block = io::CBlock(AString::FromUtf8(name.substr(5)));
    for (size_t i = 1; i < items.size(); ++i) {
        const py::object item = items[i];
        // Asked before the key test, so that sub-blocks can stand between the pairs. A sub-block
        // is added only once it is filled whole.
        if (IsBlockList(item)) {
            io::CBlock sub;
            if (!ToBlock(item, sub, error, depth + 1))
                return false;
            block.AddBlock(std::move(sub));
            continue;
        }
        // An item that is no text leaves the key empty, and the length test below then refuses it.
        std::string key;
        if (PyUnicode_Check(item.ptr()))
            key = item.cast<std::string>();
        if (key.find('\0') != std::string::npos)
            RejectNul(key, "item " + std::to_string(i) + " of block \"" + block.Name().ToUtf8() + "\"");
        // The shortest key is "X:=", which gives "X"; ":=" alone is refused.
        if (key.size() < 3 || key.compare(key.size() - 2, 2, ":=") != 0) {
            error = "item " + std::to_string(i) + " of block \"" + block.Name().ToUtf8() + "\" is " +
                    py::repr(item).cast<std::string>() + ", not a \"<key>:=\" or a sub-block";
            return false;
        }
        if (i + 1 >= items.size()) {
            error = "the key \"" + key + "\" of block \"" + block.Name().ToUtf8() + "\" has no value";
            return false;
        }
        // ++i takes the value along with its key, and the loop's own step then reaches the next
        // item. The depth is passed as it is, since ToItem adds one itself when the value is a
        // block.
        if (!ToItem(AString::FromUtf8(key.substr(0, key.size() - 2)), items[++i], block, error, depth))
            return false;
    }
    return true;
}

bool ToItem(const AString& key, py::handle value, io::CBlock& block, std::string& error, int depth)
{
    if (PyBool_Check(value.ptr())) {
        block.Add(key, value.ptr() == Py_True);
    } else if (PyLong_Check(value.ptr())) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
        if (overflow || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            error = "the value of \"" + key.ToUtf8() + "\" is outside 32 bits";
            return false;
        }
        block.Add(key, int(v));
    } else if (PyFloat_Check(value.ptr())) {
        block.Add(key, PyFloat_AS_DOUBLE(value.ptr()));
    } else if (PyUnicode_Check(value.ptr())) {
        const std::string text = value.cast<std::string>();
        if (text.find('\0') != std::string::npos)
            RejectNul(text, "the value of \"" + key.ToUtf8() + "\"");
        block.Add(key, AString::FromUtf8(text));
    } else if (IsBlockList(value)) {
        io::CBlock sub;
        if (!ToBlock(value, sub, error, depth + 1))
            return false;
        // A block given as a value takes the key as its name, in place of the one after "NAME:".
        sub.Name(key);
        block.AddBlock(std::move(sub));
    } else if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr())) {
        // An empty list comes here too, since it is no block, and is added as an empty list of
        // integers. Bools need their own test because they pass as ints.
        std::vector<int> ints;
        for (py::handle element : py::reinterpret_borrow<py::sequence>(value)) {
            if (!PyLong_Check(element.ptr()) || PyBool_Check(element.ptr())) {
                error = "the list of \"" + key.ToUtf8() + "\" holds more than integers";
                return false;
            }
            ints.push_back(element.cast<int>());
        }
        block.Add(key, ints);
    } else {
        error = "the value of \"" + key.ToUtf8() + "\" is a " + Py_TYPE(value.ptr())->tp_name +
                " (texts, numbers, True/False and lists can be values)";
        return false;
    }
    return true;
}
} // namespace

void RejectNul(const std::string& text, const std::string& what)
{
    if (text.find('\0') != std::string::npos)
        throw py::value_error(what + ": the text " + py::repr(py::str(text)).cast<std::string>() +
                              " holds a NUL character (\\x00), which no name, value or path can hold");
}

bool ListToBlock(py::handle list, io::CBlock& block, std::string& error)
{
    return ToBlock(list, block, error, 0);
}

} // namespace scripthost
