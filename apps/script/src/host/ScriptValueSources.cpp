/*
 * Presents call arguments as ScriptValue from two sources, Python objects and the parsed literals
 * of a recorded line, through matching Read and Item methods. Fit comes first and walks nested
 * lists to the bottom; Read and Item rely on it and do not check ranges or report failure. Lists
 * are read one level at a time: Read gives the count, Item a reference to each element, which is
 * read in turn.
 */
#include "ScriptValueSources.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "VariantConversion.h"

namespace scripthost {

namespace {
PyObject* Object(ScriptValueRef value)
{
    return static_cast<PyObject*>(const_cast<void*>(value));
}

const ScriptLiteral& Literal(ScriptValueRef value)
{
    return *static_cast<const ScriptLiteral*>(value);
}

// Python stores a character beyond U+FFFF as one 4-byte unit, so a unit in this range is a lone
// surrogate, not half of a pair.
template <class Unit>
bool HasSurrogate(const void* data, Py_ssize_t length)
{
    const auto* units = static_cast<const Unit*>(data);
    for (Py_ssize_t i = 0; i < length; ++i)
        if (units[i] >= 0xD800 && units[i] <= 0xDFFF)
            return true;
    return false;
}

bool Int32(const std::string& digits, int32_t& value)
{
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing stops at the first character that is no digit, so the end is compared too: "12x"
    // would otherwise pass as 12. "2147483648" fails with a range error.
    return error == std::errc() && end == digits.data() + digits.size();
}

// Eight bytes at a time: recorded texts are short, and nearly all ASCII.
bool IsAscii(const std::string& text)
{
    // The top bit of each byte, set in every byte of a non-ASCII UTF-8 character. A text of 11
    // bytes takes one word here and three single bytes below.
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & kHighBits)
            return false;
    }
    for (; n > 0; ++p, --n)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

bool LiteralFits(const ScriptLiteral& literal, int depth)
{
    using Kind = ScriptLiteral::Kind;
    switch (literal.kind) {
    case Kind::kInt: {
        int32_t unused = 0;
        return Int32(literal.digits, unused);
    }
    // Read hands these bytes on as one-byte characters, so UTF-8 beyond ASCII is refused: the two
    // bytes of "é" would count as two characters.
    case Kind::kText: return IsAscii(literal.text) && literal.text.find('\0') == std::string::npos;
    case Kind::kList:
    case Kind::kTuple:
        // Arguments start at depth 0, so kMaxNesting lists may stand inside one another; plain
        // values in the innermost one still fit.
        if (depth >= kMaxNesting)
            return false;
        for (const ScriptLiteral& item : literal.items)
            if (!LiteralFits(item, depth + 1))
                return false;
        return true;
    default: return true;
    }
}
} // namespace

// ---- Python values ----

bool PythonValues::Fit(PyObject* value, int depth)
{
    if (PyUnicode_Check(value)) {
        // A NUL goes through the VARIANT road, which raises for it.
        if (PyUnicode_FindChar(value, 0, 0, PyUnicode_GET_LENGTH(value), 1) >= 0)
            return false;
        const int kind = PyUnicode_KIND(value);
        // One-byte strings end at U+00FF, far below the surrogates, and need no scan.
        if (kind == PyUnicode_1BYTE_KIND)
            return true;
        if (kind == PyUnicode_2BYTE_KIND)
            return !HasSurrogate<Py_UCS2>(PyUnicode_DATA(value), PyUnicode_GET_LENGTH(value));
        return !HasSurrogate<Py_UCS4>(PyUnicode_DATA(value), PyUnicode_GET_LENGTH(value));
    }
    if (value == Py_None || PyBool_Check(value) || PyFloat_Check(value))
        return true;
    if (PyLong_Check(value)) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(value, &overflow);
        // An int past 64 bits sets overflow, and one such as 2147483648 fails the range check;
        // neither leaves a Python error set.
        return !overflow && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    const bool isList = PyList_Check(value);
    if (!isList && !PyTuple_Check(value))
        return false;
    // This also ends the walk through a list that contains itself.
    if (depth >= kMaxNesting)
        return false;
    const Py_ssize_t count = isList ? PyList_GET_SIZE(value) : PyTuple_GET_SIZE(value);
    for (Py_ssize_t i = 0; i < count; ++i)
        if (!Fit(isList ? PyList_GET_ITEM(value, i) : PyTuple_GET_ITEM(value, i), depth + 1))
            return false;
    return true;
}

bool PythonValues::FitAll(PyObject* tuple)
{
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(tuple); ++i)
        if (!Fit(PyTuple_GET_ITEM(tuple, i)))
            return false;
    return true;
}

ScriptValue PythonValues::Read(ScriptValueRef value) const
{
    PyObject* o = Object(value);
    ScriptValue v;
    if (PyUnicode_Check(o)) {
        v.kind = ScriptValueKind::kText;
        v.text = {PyUnicode_DATA(o), size_t(PyUnicode_GET_LENGTH(o)), uint8_t(PyUnicode_KIND(o))};
    } else if (PyBool_Check(o)) {
        // Tested before the integer case because bool is a subclass of int: True would otherwise
        // read as the number 1.
        v.kind = ScriptValueKind::kBool;
        v.truth = o == Py_True;
    } else if (PyLong_Check(o)) {
        v.kind = ScriptValueKind::kInt;
        // Fit has already held the value to 32 bits, so the cast loses nothing.
        v.whole = int32_t(PyLong_AsLong(o));
    } else if (PyFloat_Check(o)) {
        v.kind = ScriptValueKind::kDouble;
        v.number = PyFloat_AS_DOUBLE(o);
    } else if (PyList_Check(o)) {
        v.kind = ScriptValueKind::kList;
        v.count = size_t(PyList_GET_SIZE(o));
    } else if (PyTuple_Check(o)) {
        v.kind = ScriptValueKind::kList;
        v.count = size_t(PyTuple_GET_SIZE(o));
    }
    return v;
}

ScriptValueRef PythonValues::Item(ScriptValueRef list, size_t index) const
{
    PyObject* o = Object(list);
    // The reference is borrowed: the list or tuple must keep the item alive while it is in use.
    return PyList_Check(o) ? PyList_GET_ITEM(o, Py_ssize_t(index)) : PyTuple_GET_ITEM(o, Py_ssize_t(index));
}

// ---- the literals of a recorded line ----

bool LiteralValues::Fit(const std::vector<ScriptLiteral>& literals)
{
    for (const ScriptLiteral& literal : literals)
        if (!LiteralFits(literal, 0))
            return false;
    return true;
}

ScriptValue LiteralValues::Read(ScriptValueRef value) const
{
    using Kind = ScriptLiteral::Kind;
    const ScriptLiteral& literal = Literal(value);
    ScriptValue v;
    switch (literal.kind) {
    // None sets nothing and is told by the kind a new ScriptValue starts with, as in
    // PythonValues::Read.
    case Kind::kNone: break;
    case Kind::kTrue:
    case Kind::kFalse:
        v.kind = ScriptValueKind::kBool;
        v.truth = literal.kind == Kind::kTrue;
        break;
    case Kind::kInt:
        v.kind = ScriptValueKind::kInt;
        // The result is not checked because Fit has parsed the same digits successfully.
        Int32(literal.digits, v.whole);
        break;
    case Kind::kFloat:
        v.kind = ScriptValueKind::kDouble;
        v.number = literal.number;
        break;
    case Kind::kText:
        v.kind = ScriptValueKind::kText;
        // The 1 is the width of a character in bytes, matching what PyUnicode_KIND gives for a
        // one-byte string.
        v.text = {literal.text.data(), literal.text.size(), 1};
        break;
    case Kind::kList:
    case Kind::kTuple:
        v.kind = ScriptValueKind::kList;
        v.count = literal.items.size();
        break;
    }
    return v;
}

ScriptValueRef LiteralValues::Item(ScriptValueRef list, size_t index) const
{
    // Points into the literal's own items, so it holds only while that vector is left unchanged.
    return &Literal(list).items[index];
}

} // namespace scripthost
