#include "halvane/ScriptLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "halvane/Block.h"
#include "halvane/Value.h"

namespace io::script {

namespace {
constexpr bool NeedsEscape(wchar_t c)
{
    return c < 0x20 || c == L'\\' || c == L'"';
}

// Whether a text goes into a quoted literal as it is. No character from
// 0x5D on needs an escape (below 0 all do), so each one is looked up in a
// table of the characters below that, without a branch.
bool IsPlain(std::wstring_view text)
{
    static constexpr auto kEscaped = [] {
        std::array<unsigned char, 0x5E> table{};
        for (wchar_t c = 0; c < 0x5D; ++c)
            table[size_t(c)] = NeedsEscape(c);
        return table;
    }();
    unsigned char escaped = 0;
    for (const wchar_t c : text)
        escaped |= kEscaped[std::min<std::make_unsigned_t<wchar_t>>(c, 0x5D)] | (c < 0);
    return !escaped;
}

// A short run of the line put together on the stack and appended at once:
// the fixed punctuation, and keys and texts that need no escapes, go into
// the line with one copy. A text that needs escapes, or a run too long for
// the room, leaves the piece unusable and the caller writes it the long way.
class Piece {
public:
    template <size_t N>
    void Fixed(const wchar_t (&text)[N])
    {
        Copy(text, N - 1);
    }
    void Scanned(std::wstring_view text)
    {
        if (IsPlain(text))
            Copy(text.data(), text.size());
        else
            m_usable = false;
    }
    // Appends the piece when it is usable, and says whether it was.
    bool AppendTo(AString& out) const
    {
        if (m_usable)
            out.append(m_text, size_t(m_end - m_text));
        return m_usable;
    }

private:
    void Copy(const wchar_t* text, size_t count)
    {
        if (!m_usable || count > size_t(m_text + kRoom - m_end)) {
            m_usable = false;
            return;
        }
        std::memcpy(m_end, text, count * sizeof(wchar_t));
        m_end += count;
    }

    static constexpr size_t kRoom = 120;
    wchar_t m_text[kRoom];
    wchar_t* m_end = m_text;
    bool m_usable = true;
};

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

namespace {
// `before`, the text with its escapes and `after`: one piece when the text
// needs no escapes.
template <size_t B, size_t A>
void AppendEscapedBetween(AString& out, const wchar_t (&before)[B], std::wstring_view text, const wchar_t (&after)[A])
{
    Piece piece;
    piece.Fixed(before);
    piece.Scanned(text);
    piece.Fixed(after);
    if (piece.AppendTo(out))
        return;
    out.append(before, B - 1);
    AppendEscaped(out, text);
    out.append(after, A - 1);
}
} // namespace

void AppendQuoted(AString& out, std::wstring_view text)
{
    AppendEscapedBetween(out, L"\"", text, L"\"");
}

// The fixed part of "NAME:<name>" and "<key>:=" needs no escapes, so only
// the name is scanned.
void AppendQuotedName(AString& out, std::wstring_view name)
{
    AppendEscapedBetween(out, L"\"NAME:", name, L"\"");
}

void AppendQuotedKey(AString& out, std::wstring_view key)
{
    AppendEscapedBetween(out, L"\"", key, L":=\"");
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
    AString::AppendAscii(out, digits, r.ptr);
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
    script::AppendEscapedBetween(m_line, L"[\"NAME:", name, L"\"");
}

void CScriptLineWriter::Key(std::wstring_view key)
{
    // A record's keys are plain words: they go in with their punctuation
    // as one piece.
    script::AppendEscapedBetween(m_line, L", \"", key, L":=\", ");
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
    // The key and a text that needs no escapes go in as one piece.
    script::Piece piece;
    piece.Fixed(L", \"");
    piece.Scanned(key);
    piece.Fixed(L":=\", \"");
    piece.Scanned(text);
    piece.Fixed(L"\"");
    if (piece.AppendTo(m_line))
        return;
    Key(key);
    script::AppendQuoted(m_line, text);
}

void CScriptLineWriter::ValueItem(std::wstring_view key, const Value& value)
{
    Key(key);
    script::AppendValue(m_line, value);
}

} // namespace io
