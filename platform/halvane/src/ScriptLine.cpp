#include "halvane/ScriptLine.h"

#include <cmath>
#include <string>
#include <vector>

#include "halvane/Block.h"
#include "halvane/Value.h"

namespace io::script {

void AppendEscaped(AString& out, std::wstring_view text)
{
    size_t plain = 0; // start of the run of characters taken as they are
    for (size_t k = 0; k < text.size(); ++k) {
        const wchar_t c = text[k];
        if (c >= 0x20 && c != L'\\' && c != L'"')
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
    out += std::to_wstring(value);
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
    const AString text = AString::FormatReal(value, 17);
    out += text;
    if (text.find_first_of(L".e") == AString::npos)
        out += L".0";
}

void AppendValue(AString& out, const ValueStorage& stored)
{
    AppendQuoted(out, Value::GetValueTextOf(stored));
}

void AppendValue(AString& out, const Value& value)
{
    // A plain number's text is what GetValueTextOf makes of its storage:
    // the storage is made only for the other kinds.
    if (value.IsNumber() && !value.IsInteger())
        AppendQuoted(out, value.GetValueText());
    else
        AppendValue(out, value.GetStorage());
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
