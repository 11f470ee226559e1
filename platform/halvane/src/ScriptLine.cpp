#include "halvane/ScriptLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "halvane/Block.h"
#include "halvane/Value.h"

namespace io::script {

namespace {
bool NeedsEscape(wchar_t c)
{
    return c < 0x20 || c == L'\\' || c == L'"';
}

// Escapes what was appended to `out` from `start` on: a text written in
// place, which nearly always needs no escapes, is scanned once and moved
// only when it does.
void EscapeFrom(AString& out, size_t start)
{
    for (size_t k = start; k < out.size(); ++k)
        if (NeedsEscape(out[k])) {
            const AString tail = out.substr(start);
            out.resize(start);
            AppendEscaped(out, tail);
            return;
        }
}
} // namespace

void AppendEscaped(AString& out, std::wstring_view text)
{
    size_t plain = 0; // start of the run of characters taken as they are
    for (size_t k = 0; k < text.size(); ++k) {
        const wchar_t c = text[k];
        if (!NeedsEscape(c))
            continue;
        out.append(text.substr(plain, k - plain));
        plain = k + 1;
        switch (c) {
        case L'\\': out += L"\\\\"; break;
        case L'"': out += L"\\\""; break;
        case L'\n': out += L"\\n"; break;
        case L'\r': out += L"\\r"; break;
        case L'\t': out += L"\\t"; break;
        default: out += AString::Format(L"\\x%02x", unsigned(c));
        }
    }
    out.append(text.substr(plain));
}

void AppendQuoted(AString& out, std::wstring_view text)
{
    out += L'"';
    AppendEscaped(out, text);
    out += L'"';
}

// The fixed part of "NAME:<name>" and "<key>:=" needs no escapes, so only
// the name is scanned.
void AppendQuotedName(AString& out, std::wstring_view name)
{
    out.append(L"\"NAME:", 6);
    AppendEscaped(out, name);
    out += L'"';
}

void AppendQuotedKey(AString& out, std::wstring_view key)
{
    out += L'"';
    AppendEscaped(out, key);
    out.append(L":=\"", 3);
}

void AppendBool(AString& out, bool value)
{
    if (value)
        out.append(L"True", 4);
    else
        out.append(L"False", 5);
}

void AppendInteger(AString& out, long long value)
{
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(static_cast<const char*>(digits), static_cast<const char*>(r.ptr));
}

void AppendReal(AString& out, double value)
{
    if (std::isnan(value)) {
        out += L"float(\"nan\")";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? L"float(\"inf\")" : L"float(\"-inf\")";
        return;
    }
    const size_t start = out.size();
    AString::AppendReal(out, value, 17);
    if (out.find_first_of(L".e", start) == AString::npos)
        out += L".0";
}

void AppendValue(AString& out, const ValueStorage& stored)
{
    AppendQuoted(out, Value::GetValueTextOf(stored));
}

void AppendValue(AString& out, const Value& value)
{
    // The text of a plain number, and of a text value (its storage is the
    // quoted text, which reads back as the same text), is what
    // GetValueTextOf makes of its storage: the storage is made only for the
    // other kinds. The number and its unit, or the quoted text, are written
    // straight into the line.
    if ((value.IsNumber() && !value.IsInteger()) || value.IsString()) {
        out += L'"';
        const size_t start = out.size();
        value.AppendValueText(out);
        EscapeFrom(out, start);
        out += L'"';
    } else {
        AppendValue(out, value.GetStorage());
    }
}

namespace {
void AppendItem(AString& out, const CBlock_item& item)
{
    if (const bool* b = item.GetIfBool())
        AppendBool(out, *b);
    else if (const int* i = item.GetIfInt())
        AppendInteger(out, *i);
    else if (const short* s = item.GetIfShort())
        AppendInteger(out, *s);
    else if (const int64_t* l = item.GetIfLong())
        AppendInteger(out, *l);
    else if (const double* d = item.GetIfDouble())
        AppendReal(out, *d);
    else if (const AString* text = item.GetIfString())
        AppendQuoted(out, *text);
    else if (const ValueStorage* stored = item.GetIfValue())
        AppendValue(out, *stored);
    else if (const CBlock* sub = item.GetIfBlock())
        AppendBlock(out, *sub);
    else {
        std::vector<int> ints;
        // An ID list (a function of integers) is written as the list it is in a script.
        const CBlock_func* func = item.GetIfFunction();
        const bool listed = func ? func->QueryUnamedValues(ints) : item.Get(ints) == kNoError;
        if (!listed) {
            out += L"None";
            return;
        }
        out += L'[';
        for (size_t k = 0; k < ints.size(); ++k) {
            if (k)
                out += L", ";
            AppendInteger(out, ints[k]);
        }
        out += L']';
    }
}
} // namespace

void AppendBlock(AString& out, const CBlock& block)
{
    out += L'[';
    AppendQuotedName(out, block.Name());
    for (const CBlock_item& item : block) {
        out += L", ";
        AppendQuotedKey(out, item.Name());
        out += L", ";
        AppendItem(out, item);
    }
    out += L']';
}

} // namespace io::script

namespace io {

void CScriptLineWriter::Block(const CBlock& block)
{
    NextArgument();
    script::AppendBlock(m_line, block);
}

void CScriptLineWriter::BeginBlock(std::wstring_view name)
{
    NextArgument();
    m_line += L'[';
    script::AppendQuotedName(m_line, name);
}

void CScriptLineWriter::Key(std::wstring_view key)
{
    // A record's keys are plain words: the scan only finds that they need
    // no escapes, and the key goes in whole.
    if (std::none_of(key.begin(), key.end(), script::NeedsEscape)) {
        m_line.append(L", \"", 3);
        m_line.append(key);
        m_line.append(L":=\", ", 5);
        return;
    }
    m_line.append(L", ", 2);
    script::AppendQuotedKey(m_line, key);
    m_line.append(L", ", 2);
}

void CScriptLineWriter::Bool(std::wstring_view key, bool value)
{
    Key(key);
    script::AppendBool(m_line, value);
}

void CScriptLineWriter::Integer(std::wstring_view key, long long value)
{
    Key(key);
    script::AppendInteger(m_line, value);
}

void CScriptLineWriter::Real(std::wstring_view key, double value)
{
    Key(key);
    script::AppendReal(m_line, value);
}

void CScriptLineWriter::Text(std::wstring_view key, std::wstring_view text)
{
    Key(key);
    script::AppendQuoted(m_line, text);
}

void CScriptLineWriter::ValueItem(std::wstring_view key, const Value& value)
{
    Key(key);
    script::AppendValue(m_line, value);
}

} // namespace io
