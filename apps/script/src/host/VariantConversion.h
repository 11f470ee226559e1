#pragma once
// Python values and the VARIANTs of automation calls, and Python lists as
// blocks of named values.
//
// To a VARIANT: None -> VT_EMPTY, True/False -> VT_BOOL, an int (32 bits)
// -> VT_I4, a float -> VT_R8, a str -> VT_BSTR, a list or tuple -> an array
// of VARIANT (nested lists -> nested arrays), a scripting object ->
// VT_DISPATCH. Anything else, an int outside 32 bits, a text holding a NUL
// character (no name, value or path can hold one: it would be cut there) or
// lists nested deeper than kMaxNesting raise TypeError or ValueError naming
// the argument.
// From a VARIANT: the reverse (VT_ERROR -> its code as an int).
#include <string>

#include <pybind11/pybind11.h>

#include "com/Automation.h"
#include "halvane/Block.h"
#include "scripthost/LiteralStatementReader.h"

class CDesign;

namespace scripthost {

inline constexpr int kMaxNesting = 64;

// `what` names the value in messages ("argument 2 of CreateBox").
VARIANT ToVariant(pybind11::handle value, const std::string& what);
// The same for argument `argument` (from 1) of `method`; the name is only
// made when a message needs it.
VARIANT ArgumentToVariant(pybind11::handle value, size_t argument, const std::string& method);
// A literal of a recorded line (LiteralStatementReader) as the VARIANT that
// ToVariant makes of the Python value it stands for, without making that
// value. False, with nothing made, where that conversion would raise (an
// int outside 32 bits, a text holding a lone surrogate or a NUL, lists nested deeper
// than kMaxNesting): such a literal goes through its Python value, which
// raises as it should.
bool LiteralToVariant(const ScriptLiteral& literal, VARIANT& out);
// Raises ValueError, naming `what`, when the text holds a NUL character;
// the texts the desktop's own methods take pass through it.
void RejectNul(const std::string& text, const std::string& what);

// Scripting objects in the answer belong to `owner` (released when it closes).
pybind11::object FromVariant(const VARIANT& value, CDesign* owner);

// A list in the form the recorder writes, ["NAME:<block>", "<key>:=", value,
// ..., ["NAME:<sub-block>", ...]], as a block: false, with the reason in
// `error`, when the list is not of that form.
bool ListToBlock(pybind11::handle list, io::CBlock& block, std::string& error);

} // namespace scripthost
