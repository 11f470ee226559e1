#pragma once
// Script lines: the Python literals a recorded command's line is made of,
// appended to one text (no text per literal):
//   texts quoted with Python's escapes ("a\"b"; control characters as \n,
//   \t, \x01); True and False; integers; reals with 17 significant digits
//   and always a point or an exponent, so that Python reads back the same
//   double (float("nan"), float("inf"), float("-inf") for the others);
//   values with units as their stored text, quoted; an integer vector as a
//   list of integers; a block of named values as
//   ["NAME:<name>", "<key>:=", value, ...], a sub-block as its own list.
//
// io::CScriptLineWriter writes a call's arguments one after the other, so
// that a record can write its block straight into the line
// (CStreamio_block_object::WriteScriptLineBlock) instead of filling a block
// that is then written out. Both give the same text.
#include <cstddef>
#include <string_view>

#include "halvane/AString.h"

class Value;
struct ValueStorage;

namespace io {

class CBlock;

namespace script {
// The text with Python's escapes, without the quotes.
void AppendEscaped(AString& out, std::wstring_view text);
void AppendQuoted(AString& out, std::wstring_view text);
// A block's "NAME:<name>" and an item's "<key>:=", quoted.
void AppendQuotedName(AString& out, std::wstring_view name);
void AppendQuotedKey(AString& out, std::wstring_view key);
void AppendBool(AString& out, bool value);
void AppendInteger(AString& out, long long value);
void AppendReal(AString& out, double value);
// A value's stored text (Value::GetValueTextOf of its storage), quoted.
void AppendValue(AString& out, const ValueStorage& stored);
void AppendValue(AString& out, const Value& value);
void AppendBlock(AString& out, const CBlock& block);
} // namespace script

class CScriptLineWriter {
public:
    // Appends to `line`, whatever it holds already (the call's name).
    explicit CScriptLineWriter(AString& line) : m_line(line) {}
    CScriptLineWriter(const CScriptLineWriter&) = delete;
    CScriptLineWriter& operator=(const CScriptLineWriter&) = delete;

    AString& Line() { return m_line; }
    // Starts the next argument (", " before each but the first).
    void NextArgument()
    {
        if (m_arguments++)
            m_line.append(L", ", 2);
    }
    // A whole block argument, as it stands.
    void Block(const CBlock& block);
    // A block argument written item by item: BeginBlock, the items, EndBlock.
    void BeginBlock(std::wstring_view name);
    void EndBlock() { m_line += L']'; }
    void Bool(std::wstring_view key, bool value);
    void Integer(std::wstring_view key, long long value);
    void Real(std::wstring_view key, double value);
    void Text(std::wstring_view key, std::wstring_view text);
    void ValueItem(std::wstring_view key, const Value& value);

private:
    void Key(std::wstring_view key);

    AString& m_line;
    size_t m_arguments = 0;
};

} // namespace io
