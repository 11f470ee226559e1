/*
 * Writes and reads a text format of nested blocks, functions, vectors and scalar items, in which
 * the spelling of a value also tells its kind. On the output side a statement is built as UTF-8 in
 * a string and goes through Put into a buffer, which a file stream flushes in large pieces. On the
 * input side Next cuts tokens from a text window and the Parse methods build items by recursive
 * descent, with Peek as their look-ahead. Both sides keep the first error, after which writes are
 * dropped and tokens refused. Streamed reading holds part of the file and relies on no token
 * crossing a line break.
 */
#include "halvane/TokenStream.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace io {

namespace {

// The nan that is written as plain nan: RealText compares with these bits and LexNaN gives them
// back. A nan with other bits keeps them in its text, as in nan(0xFFF8000000000000).
constexpr uint64_t kDefaultNaNBits = 0x7ff8000000000000ULL;
// A file stream hands its buffer on once it holds 65536 bytes or more; one larger piece still goes
// into the buffer whole.
constexpr size_t kFlushSize = 1 << 16;

// Ranges are spelled out instead of calling isalpha, so the locale has no say and a byte of a
// UTF-8 sequence is not part of a word.
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// Digits and '.' may stand inside a word but not open it: a.b2 is one word. LexNumber also asks
// this about the character after a number, which is how 2a is refused.
bool IsWordChar(char c) { return IsWordStart(c) || (c >= '0' && c <= '9') || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPunctuation(char c) {
    return c == '=' || c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',';
}

// At most this many characters of a malformed number go into its message.
constexpr size_t kMaxMalformedNumberShown = 40;

// Written bare, these would be read back as values, so a name spelled like one of them must be put
// in quotes.
bool IsReservedWord(const AString& w) { return w == L"true" || w == L"false" || w == L"inf" || w == L"nan"; }

// The word that opens a typed value: Value(unit, number or text[, ...]).
constexpr const char* kValueWord = "Value";

// True when the name can be written as a bare word.
bool IsPlainName(const AString& name) {
    // An empty name needs quotes as well, or nothing would stand in its place for the reader to
    // find.
    if (name.empty() || IsReservedWord(name))
        return false;
    wchar_t c0 = name[0];
    if (!((c0 >= L'A' && c0 <= L'Z') || (c0 >= L'a' && c0 <= L'z') || c0 == L'_'))
        return false;
    // The same set as IsWordChar, on wide characters. The two must stay equal: a character allowed
    // here but not there would end the bare word early when it is read.
    for (wchar_t c : name) {
        if (!((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' ||
              c == L'.'))
            return false;
    }
    return true;
}

// Encodes one code point in 1 to 4 bytes. 0x20AC takes the three-byte branch: 0xE0 | 2, 0x80 |
// 0x02, 0x80 | 0x2C, which gives E2 82 AC. AppendQuoted, its caller, keeps surrogates and values
// above 0x10FFFF away from it.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A text in quotes with escapes; every wchar_t value survives the trip.
void AppendQuoted(std::string& out, const AString& text) {
    out += '"';
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        // The continue in each case belongs to the loop over the characters, so a character with a
        // short escape skips the general handling below the switch.
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\t': out += "\\t"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
        bool notUnicode = (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
        if (control || notUnicode) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%X}", c);
            out += buf;
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
}

// The bare form is used when LexWord would read it back as a name: Top.w stays as it is, while a
// name with a blank or an empty name gets quotes.
void AppendName(std::string& out, const AString& name) {
    if (IsPlainName(name))
        out += name.ASCII();
    else
        AppendQuoted(out, name);
}

// A function's name: a function called Value is quoted, since a bare
// Value(...) is a typed value.
void AppendFunctionName(std::string& out, const AString& name) {
    if (name == L"Value")
        AppendQuoted(out, name);
    else
        AppendName(out, name);
}

// Nesting as the reader counts it: a block is 1 deeper than the block that
// holds it, and a function 1 deeper than the block or function it is in.
// Answers false as soon as `depth` passes the limit, so the walk itself stays
// shallow.
// `items` is a block or a function, `depth` its own.
template <class Items>
bool ItemsWithin(const Items& items, int depth);
// `depth` is that of the holder. Scalars and vectors hold no items and so add no level. This and
// ItemsWithin call each other, hence the declaration above.
bool ItemWithin(const CBlock_item& item, int depth) {
    switch (item.Kind()) {
    case ItemKind::kBlock: return ItemsWithin(*item.GetIfBlock(), depth + 1);
    case ItemKind::kFunction: return ItemsWithin(*item.GetIfFunction(), depth + 1);
    default: return true;
    }
}
template <class Items>
bool ItemsWithin(const Items& items, int depth) {
    // Tested before the items are visited, so the recursion goes at most one level past the limit,
    // however deep the data is.
    if (depth > kMaxBlockDepth)
        return false;
    for (const CBlock_item& item : items)
        if (!ItemWithin(item, depth))
            return false;
    return true;
}

AString TooDeepMessage() {
    return AString::Format(L"blocks and functions nested deeper than %d", kMaxBlockDepth);
}

// A negative depth counts as 0; turned into size_t as it is, it would ask for a huge number of
// tabs.
void AppendIndent(std::string& out, int depth) { out.append(size_t(depth > 0 ? depth : 0), '\t'); }

// The text of a block or item that a stream writes where it stands: pretty
// output puts it on a line of its own at the stream's depth, compact output
// parts it from what precedes by a blank. writeTo(out, depth, pretty) appends it.
template <class WriteTo>
std::string Statement(bool pretty, bool lineStart, int depth, WriteTo writeTo) {
    // With x = 1 at depth 1 in the middle of a line, pretty output gives a line break, a tab, "x =
    // 1" and a line break; compact output gives " x = 1". At the start of a line the leading break
    // or blank is left out.
    std::string text;
    if (!lineStart)
        text += pretty ? '\n' : ' ';
    writeTo(text, pretty ? depth : 0, pretty);
    return text;
}

// Reads hexadecimal digits from s at p into value, moving p past them. It
// stops after maxDigits + 1 digits, so that the caller can tell a number that
// is too long; answers the number of digits read.
int ReadHexDigits(const std::string& s, size_t& p, int maxDigits, uint64_t& value) {
    int digits = 0;
    // The test is <= so that one digit too many is read: with maxDigits 8, nine digits answer 9
    // and the caller sees that 9 > 8. `value` has to be 0 on entry, since digits are added to what
    // it holds: "1F" gives 1 * 16 + 15 = 31.
    while (p < s.size() && std::isxdigit(static_cast<unsigned char>(s[p])) && digits <= maxDigits) {
        char h = s[p];
        value = value * 16 + uint64_t(IsDigit(h) ? h - '0' : (std::tolower(h) - 'a' + 10));
        ++digits;
        ++p;
    }
    return digits;
}

// Bytes outside printable ASCII appear as \x and two hex digits, so that a stray control byte
// cannot break up the message that quotes it.
std::string DescribeBytes(const std::string& s) {
    std::string r;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            r += c;
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            r += buf;
        }
    }
    return r;
}

} // namespace

// ============================================================ CToken_ostream

CToken_ostream::CToken_ostream() = default;

CToken_ostream::CToken_ostream(const AString& path, int mode) { Open(std::filesystem::path(path.ToUtf8()), mode); }
CToken_ostream::CToken_ostream(const wchar_t* path, int mode) { Open(std::filesystem::path(AString(path).ToUtf8()), mode); }
CToken_ostream::CToken_ostream(const std::filesystem::path& path, int mode) { Open(path, mode); }

// A write error found here can no longer be asked for. A caller that needs to know calls Close
// first and then looks at fail(), as WriteBlocksToFile does.
CToken_ostream::~CToken_ostream() { Close(); }

bool CToken_ostream::Open(const std::filesystem::path& path, int mode) {
    // The file opened before is flushed and closed first, while m_buffer still holds its text; the
    // state is reset after that, so an error from that close does not stay with the new file.
    Close();
    m_buffer.clear();
    m_failed = false;
    m_error.clear();
    m_lineStart = true;
    m_depth = 0;
    m_memory = false;
    m_file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!m_file->is_open()) {
        // Without m_file the stream counts as not open, so the Write methods return at once, while
        // m_failed and m_error still tell why.
        m_file.reset();
        m_failed = true;
        m_error = AString(L"cannot open for writing: ") + AString::FromUtf8(path.string());
        return false;
    }
    return true;
}

void CToken_ostream::Close() {
    if (!m_file)
        return;
    // The buffer has to go out while the file is open. Closing can itself bring up a write error,
    // so the file's state is looked at again afterwards, and an earlier error keeps its message.
    Flush();
    m_file->close();
    if (m_file->fail() && !m_failed) {
        m_failed = true;
        m_error = L"writing the file failed";
    }
    m_file.reset();
}

// A stream that collects its text in memory is open without any file.
bool CToken_ostream::IsOpen() const { return m_memory || m_file != nullptr; }

int CToken_ostream::SetPrecision(int digits) {
    int old = m_precision;
    // Kept within 0 to 17. 0 asks RealText for the shortest text that reads back as the same
    // double; 17 significant digits are enough for any double. The old setting is returned so that
    // a caller can put it back.
    m_precision = digits < 0 ? 0 : (digits > 17 ? 17 : digits);
    return old;
}

int CToken_ostream::Scientific(int flags) {
    int old = m_floatFlags;
    m_floatFlags = flags;
    return old;
}

// Text from the Write methods ends up here. After an error it is dropped, so what a failed stream
// has taken stops at the error. m_lineStart follows the last character added, and Separate and
// Statement depend on it.
void CToken_ostream::Put(const std::string& utf8) {
    if (utf8.empty() || m_failed)
        return;
    m_buffer += utf8;
    m_lineStart = utf8.back() == '\n';
    if (!m_memory && m_buffer.size() >= kFlushSize)
        Flush();
}

// A memory stream keeps its buffer, since that is its result. A file stream that has failed or has
// no file drops the text, so the buffer does not grow with what cannot be written.
void CToken_ostream::Flush() {
    if (m_memory || !m_file || m_failed) {
        if (!m_memory)
            m_buffer.clear();
        return;
    }
    m_file->write(m_buffer.data(), std::streamsize(m_buffer.size()));
    m_file->flush();
    m_buffer.clear();
    if (m_file->fail()) {
        m_failed = true;
        m_error = L"writing the file failed";
    }
}

// Prepares the place for one more token: a blank inside a line, or at the start of a line the
// indentation in pretty output. It adds straight to m_buffer and clears m_lineStart itself, so a
// second call before the next Put would add a blank.
void CToken_ostream::Separate() {
    if (m_failed)
        return;
    if (m_lineStart) {
        if (m_pretty && m_depth > 0) {
            std::string ind;
            AppendIndent(ind, m_depth);
            m_buffer += ind;
        }
        m_lineStart = false;
    } else {
        m_buffer += ' ';
    }
}

std::string CToken_ostream::RealText(double v) const {
    if (std::isnan(v)) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // The bits are compared because a nan compares unequal even to itself. Sign and payload of
        // another nan are kept by writing all 16 hex digits.
        if (bits == kDefaultNaNBits)
            return "nan";
        char buf[40];
        std::snprintf(buf, sizeof buf, "nan(0x%016llX)", static_cast<unsigned long long>(bits));
        return buf;
    }
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    char buf[64];
    std::to_chars_result r;
    bool sci = (m_floatFlags & kScientific) != 0;
    // Precision 0 uses the to_chars forms without a precision, which give the shortest text that
    // reads back exactly. Otherwise m_precision counts significant digits; scientific form counts
    // those after the point, hence one less: 3 digits of 1234.5 give 1.23e+03, from precision 2.
    if (m_precision == 0)
        r = sci ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                : std::to_chars(buf, buf + sizeof buf, v);
    else
        r = std::to_chars(buf, buf + sizeof buf, v, sci ? std::chars_format::scientific : std::chars_format::general,
                          sci ? m_precision - 1 : m_precision);
    std::string s(buf, r.ptr);
    // A real must not look like an integer to the lexer: 100 becomes 100.0, while 1e+22 and 0.5
    // already show what they are.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// The kind of a number lies in its spelling: 5 is an int, 5s a short, 5L a long and 5.0 a double.
// ParseScalarToken reads the same marks, so a change here needs one there.
void CToken_ostream::WriteScalarTo(std::string& out, const CBlock_item& item) const {
    switch (item.Kind()) {
    case ItemKind::kBool: out += *item.GetIfBool() ? "true" : "false"; break;
    case ItemKind::kInt: out += std::to_string(*item.GetIfInt()); break;
    case ItemKind::kShort: out += std::to_string(*item.GetIfShort()) + "s"; break;
    case ItemKind::kLong: out += std::to_string(*item.GetIfLong()) + "L"; break;
    case ItemKind::kDouble: out += RealText(*item.GetIfDouble()); break;
    case ItemKind::kString: AppendQuoted(out, *item.GetIfString()); break;
    case ItemKind::kValue: {
        const ValueStorage& v = *item.GetIfValue();
        out += kValueWord;
        out += "(" + std::to_string(v.units) + ", ";
        if (v.isNumber) {
            // An integer value is written as an integer token, a real one always
            // with a point or an exponent, so the reader can tell them apart.
            if (v.isInteger)
                out += std::to_string(static_cast<long long>(v.siValue));
            else
                out += RealText(v.siValue);
            if (!v.text.empty()) {
                out += ", ";
                AppendQuoted(out, v.text);
            }
        } else {
            AppendQuoted(out, v.text);
            // The bits are tested, not the value, because -0.0 equals 0 and would lose its sign. A
            // text with a plain 0 gets no third part, and ParseValue sets 0 when that part is
            // absent.
            uint64_t bits;
            std::memcpy(&bits, &v.siValue, sizeof bits);
            if (bits != 0)
                out += ", " + RealText(v.siValue);
        }
        out += ')';
        break;
    }
    default: break;
    }
}

void CToken_ostream::WriteArgTo(std::string& out, const CBlock_item& arg) const {
    // Blocks, functions and vectors bring their own name in front of their bracket, so they return
    // before the "name=" part, which is for scalars.
    switch (arg.Kind()) {
    case ItemKind::kBlock: WriteBlockTo(out, *arg.GetIfBlock(), 0, false); return; // on the function's line
    case ItemKind::kFunction: WriteFunctionTo(out, *arg.GetIfFunction()); return;
    case ItemKind::kVector: WriteVectorTo(out, *arg.GetIfVector()); return;
    default: break;
    }
    // An argument without a name is just its value, as in f(1, w=2.5). WriteItemTo differs here: a
    // scalar in a block has a name part even when it is empty.
    if (!arg.Name().empty()) {
        AppendName(out, arg.Name());
        out += '=';
    }
    WriteScalarTo(out, arg);
}

void CToken_ostream::WriteFunctionTo(std::string& out, const CBlock_func& func) const {
    AppendFunctionName(out, func.Name());
    out += '(';
    bool first = true;
    for (const CBlock_item& a : func) {
        if (!first)
            out += ", ";
        first = false;
        WriteArgTo(out, a);
    }
    out += ')';
}

void CToken_ostream::WriteVectorTo(std::string& out, const CBlock_vec& vec) const {
    AppendName(out, vec.Name());
    out += '[';
    bool first = true;
    for (const CBlock_vec::Element& e : vec.Elements()) {
        if (!first)
            out += ' ';
        first = false;
        // Index 0 is the integer alternative of the element. Integers have no point and reals have
        // one or an exponent, so ParseVector can put each back as AddInt or AddReal.
        if (e.index() == 0)
            out += std::to_string(std::get<0>(e));
        else
            out += RealText(std::get<1>(e));
    }
    out += ']';
}

void CToken_ostream::WriteItemTo(std::string& out, const CBlock_item& item, int depth, bool pretty) const {
    // A block sets its own indentation and line breaks, so it must leave before the indentation
    // below is added a second time.
    if (item.Kind() == ItemKind::kBlock) {
        WriteBlockTo(out, *item.GetIfBlock(), depth, pretty);
        return;
    }
    if (pretty)
        AppendIndent(out, depth);
    switch (item.Kind()) {
    case ItemKind::kFunction: WriteFunctionTo(out, *item.GetIfFunction()); break;
    case ItemKind::kVector: WriteVectorTo(out, *item.GetIfVector()); break;
    default:
        // A scalar item always carries "name = ", also with an empty name.
        AppendName(out, item.Name());
        out += " = ";
        WriteScalarTo(out, item);
        break;
    }
    if (pretty)
        out += '\n';
}

// A block A with x = 1 is A { x = 1 } in compact form. Pretty output puts the header, each item
// and the '}' on lines of their own, with the items one tab deeper than the block, and ends with a
// line break.
void CToken_ostream::WriteBlockTo(std::string& out, const CBlock& block, int depth, bool pretty) const {
    if (pretty) {
        AppendIndent(out, depth);
        AppendName(out, block.Name());
        out += " {\n";
        for (const CBlock_item& item : block)
            WriteItemTo(out, item, depth + 1, true);
        AppendIndent(out, depth);
        out += "}\n";
    } else {
        AppendName(out, block.Name());
        out += " {";
        for (const CBlock_item& item : block) {
            out += ' ';
            WriteItemTo(out, item, 0, false);
        }
        out += " }";
    }
}

// Fails the stream for a reason other than the file. An earlier error stays, so the message names
// the first cause; Put then drops further text.
bool CToken_ostream::Refuse(const AString& why) {
    if (!m_failed) {
        m_failed = true;
        m_error = why;
    }
    return false;
}

void CToken_ostream::WriteBlock(const CBlock& block) {
    if (!IsOpen())
        return;
    // Checked before anything is built, so a block nested too deeply leaves no half-written text
    // behind and the recursion of WriteBlockTo stays within the limit.
    if (!ItemsWithin(block, 1)) {
        Refuse(AString(L"cannot write the block ") + block.Name() + L": " + TooDeepMessage());
        return;
    }
    Put(Statement(m_pretty, m_lineStart, m_depth,
                  [&](std::string& out, int depth, bool pretty) { WriteBlockTo(out, block, depth, pretty); }));
}

void CToken_ostream::BeginBlock(const AString& name) {
    if (!IsOpen())
        return;
    // A header in pretty output begins its own line. The break must come before Separate, which
    // would otherwise see a line in progress and add a blank instead of the indentation.
    if (m_pretty && !m_lineStart)
        Put("\n");
    Separate();
    std::string text;
    AppendName(text, name);
    text += " {";
    if (m_pretty)
        text += '\n';
    Put(text);
    // Raised after the header is out, so that the header stands at the outer depth and what
    // follows one tab deeper.
    ++m_depth;
}

void CToken_ostream::EndBlock(const AString& /*name*/) {
    if (!IsOpen())
        return;
    // Lowered before Separate, so the '}' lines up with the header of its block. Calls beyond the
    // open blocks leave the depth at 0.
    if (m_depth > 0)
        --m_depth;
    if (m_pretty && !m_lineStart)
        Put("\n");
    Separate();
    Put(m_pretty ? "}\n" : "}");
}

void CToken_ostream::WriteItem(const CBlock_item& item) {
    if (!IsOpen())
        return;
    // The item is judged as if it stood in a block of depth 1, so a function or block passed here
    // counts as depth 2.
    if (!ItemWithin(item, 1)) {
        Refuse(AString(L"cannot write the item ") + item.Name() + L": " + TooDeepMessage());
        return;
    }
    Put(Statement(m_pretty, m_lineStart, m_depth,
                  [&](std::string& out, int depth, bool pretty) { WriteItemTo(out, item, depth, pretty); }));
}

void CToken_ostream::WriteFunction(const CBlock_func& func) { WriteItem(CBlock_item(func)); }
void CToken_ostream::WriteVector(const CBlock_vec& vec) { WriteItem(CBlock_item(vec)); }

void CToken_ostream::WriteKeyword(const AString& word) {
    if (!IsOpen())
        return;
    Separate();
    std::string text;
    AppendName(text, word);
    Put(text);
}

void CToken_ostream::WriteInt(int64_t v) {
    if (!IsOpen())
        return;
    Separate();
    Put(std::to_string(v));
}

void CToken_ostream::WriteReal(double v) {
    if (!IsOpen())
        return;
    Separate();
    Put(RealText(v));
}

void CToken_ostream::WriteString(const AString& s) {
    if (!IsOpen())
        return;
    Separate();
    std::string text;
    AppendQuoted(text, s);
    Put(text);
}

// The text goes out as given, without a blank or indentation before it. The caller provides the
// separation; a line break at its end makes the next token start a fresh line.
void CToken_ostream::WriteRaw(const AString& text) {
    if (!IsOpen())
        return;
    Put(text.ToUtf8());
}

void CToken_ostream::Eol() {
    // Nothing is written at the start of a line, so repeated calls do not produce empty lines.
    if (!IsOpen() || m_lineStart)
        return;
    Put("\n");
}

// Answers an empty string for a block nested too deeply. The stream itself is neither written to
// nor failed.
std::string CToken_ostream::TextOf(const CBlock& block) const {
    std::string out;
    if (!ItemsWithin(block, 1))
        return out;
    WriteBlockTo(out, block, 0, m_pretty);
    return out;
}

std::string CToken_ostream::TextOf(const CBlock_item& item) const {
    std::string out;
    if (!ItemWithin(item, 1))
        return out;
    WriteItemTo(out, item, 0, m_pretty);
    return out;
}

std::string CToken_ostream::TextOf(const CBlock_func& func) const {
    std::string out;
    // A function counts as 1 deeper than the block it would stand in, so 2 here is the same
    // measure that ItemWithin applies to a function in a block of depth 1.
    if (!ItemsWithin(func, 2))
        return out;
    WriteFunctionTo(out, func);
    return out;
}

std::string CToken_ostream::TextOf(const CBlock_vec& vec) const {
    std::string out;
    WriteVectorTo(out, vec);
    return out;
}

// ============================================================ CToken_istream

struct CToken_istream::Token {
    // Describe switches on the number of each type in this order, 0 for kEnd up to 5 for kPunct,
    // so a type added or moved here changes the messages there.
    enum Type { kEnd, kWord, kInt, kReal, kString, kPunct } type = kEnd;
    std::string word;  // kWord (ASCII)
    AString text;      // kString
    int64_t ival = 0;  // kInt
    char suffix = 0;   // kInt: 0, 's' or 'L'
    double dval = 0;   // kReal
    char punct = 0;    // kPunct
    int line = 1;
};

namespace {

// Names a token for an error message. The types come as plain numbers in the order of Token::Type;
// for a number, `word` holds its text as it stood in the file, sign and suffix included.
AString Describe(const std::string& word, int type, const AString& text, char punct) {
    switch (type) {
    case 0: return L"the end of the file";
    case 1: return AString(L"'") + AString::FromUtf8(word) + L"'";
    case 2:
    case 3: return AString(L"the number ") + AString::FromUtf8(word);
    case 4: {
        // A long text is cut to its first 24 characters and \"...\", which keeps the message
        // short.
        AString shown = text.size() > 24 ? AString(AString(text.substr(0, 24)) + L"...") : text;
        return AString(L"the text \"") + shown + L"\"";
    }
    default: return AString(L"'") + AString(1, wchar_t(punct)) + L"'";
    }
}

} // namespace

// Uses its argument four times, so it should be given a plain variable and not a call that reads.
#define TOKEN_DESC(t) Describe((t).word, int((t).type), (t).text, (t).punct)

CToken_istream::CToken_istream() = default;
CToken_istream::CToken_istream(const AString& path, int mode) { Open(std::filesystem::path(path.ToUtf8()), mode); }
CToken_istream::CToken_istream(const wchar_t* path, int mode) { Open(std::filesystem::path(AString(path).ToUtf8()), mode); }
CToken_istream::CToken_istream(const std::filesystem::path& path, int mode) { Open(path, mode); }

bool CToken_istream::Open(const std::filesystem::path& path, int mode) {
    Close();
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        m_failed = true;
        m_errorLine = 0;
        m_error = AString(L"cannot open for reading: ") + AString::FromUtf8(path.string());
        return false;
    }
    // Read into a text of the file's size: grown piece by piece, the text
    // would hold up to twice the file while it is read.
    std::string text;
    std::error_code sizeError;
    // The size is a hint for the reserve alone. A path that is not a regular file, or an error
    // while asking, leaves it 0, and the loop below reads to the end either way.
    const std::uintmax_t size = std::filesystem::is_regular_file(path, sizeError)
                                    ? std::filesystem::file_size(path, sizeError)
                                    : 0;
    if (!sizeError && size > 0)
        text.reserve(size_t(size));
    char buf[1 << 16];
    // The last read usually comes up short and sets the fail state although it delivered bytes;
    // gcount keeps that piece from being lost.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        text.append(buf, size_t(in.gcount()));
    if (in.bad()) {
        m_failed = true;
        m_error = AString(L"reading failed: ") + AString::FromUtf8(path.string());
        return false;
    }
    // The text is taken, not copied.
    OpenText(std::string());
    m_text = std::move(text);
    // OpenText looked for the mark in an empty text, so it has to be looked for again now that the
    // real text is in place.
    if (m_text.size() >= 3 && m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        m_pos = 3;
    return true;
}

bool CToken_istream::OpenStreamed(const std::filesystem::path& path) {
    Close();
    auto source = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!source->is_open()) {
        m_failed = true;
        m_errorLine = 0;
        m_error = AString(L"cannot open for reading: ") + AString::FromUtf8(path.string());
        return false;
    }
    OpenText(std::string());
    m_source = std::move(source);
    m_sourcePath = path;
    // The answer is not used: an empty file adds no text and is still a good stream. A read error
    // shows in m_failed, which is tested next.
    Refill();
    if (m_failed)
        return false;
    // A byte-order mark is not content.
    if (m_text.size() >= 3 && m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        m_pos = 3;
    return true;
}

// Moves the window on in a streamed file and answers true when text was added. m_base is the
// offset in the file of m_text[0], so offset = m_base + m_pos holds before and after. The lexer's
// methods keep m_text.size() in a local, so this must not run in the middle of a token; SkipBlanks
// and SkipLine call it between tokens.
bool CToken_istream::Refill() {
    if (!m_source || m_failed || !m_source->good())
        return false;
    // What lies before the position goes, unless a look-ahead holds it.
    const size_t keep = m_base + m_pos < m_keepFrom ? m_base + m_pos : m_keepFrom;
    // With m_base 0, m_pos 1000 and a look-ahead that began at 990, 990 characters go: m_base
    // becomes 990 and m_pos 10, which is still offset 1000.
    const size_t drop = keep - m_base;
    m_text.erase(0, drop);
    m_base += drop;
    m_pos -= drop;
    constexpr size_t kWindow = size_t(1) << 20;
    const size_t start = m_text.size();
    m_text.resize(start + kWindow);
    m_source->read(m_text.data() + start, std::streamsize(kWindow));
    // The window was enlarged by a full 1 MB before the read; cut back to what arrived, it holds
    // no zero characters at its end.
    m_text.resize(start + size_t(m_source->gcount()));
    // Whole lines only: no token runs over a line's end, so every token
    // that begins in the window ends in it.
    if (m_source->good() && m_text.size() > start && m_text.back() != '\n') {
        std::string rest;
        std::getline(*m_source, rest);
        m_text += rest;
        if (!m_source->eof())
            m_text += '\n';
    }
    if (m_source->bad()) {
        Fail(m_line, AString(L"reading failed: ") + AString::FromUtf8(m_sourcePath.string()));
        return false;
    }
    return m_text.size() > start;
}

void CToken_istream::OpenText(const std::string& utf8) {
    m_text = utf8;
    m_pos = 0;
    // A byte-order mark is not content.
    if (m_text.size() >= 3 && m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        m_pos = 3;
    m_line = 1;
    m_open = true;
    m_failed = false;
    m_error.clear();
    m_errorLine = 0;
}

void CToken_istream::Close() {
    m_text.clear();
    m_pos = 0;
    m_base = 0;
    m_source.reset();
    m_sourcePath.clear();
    m_line = 1;
    m_open = false;
    m_failed = false;
    m_error.clear();
    m_errorLine = 0;
}

// Clears the error but leaves the position where it is, so reading goes on from there.
void CToken_istream::ResetError() {
    m_failed = false;
    m_error.clear();
    m_errorLine = 0;
}

// Keeps the first error with its line and ignores later ones, which are often its consequences. It
// answers false so that a parser can write return Fail(...).
bool CToken_istream::Fail(int line, const AString& what) {
    if (!m_failed) {
        m_failed = true;
        m_errorLine = line;
        m_error = AString::Format(L"line %d: ", line) + what;
    }
    return false;
}

void CToken_istream::Seek(const StreamPos& pos) {
    // A streamed file's text before the window is gone: its start is the
    // nearest place left.
    const size_t offset = pos.offset >= m_base ? pos.offset - m_base : 0;
    m_pos = offset <= m_text.size() ? offset : m_text.size();
    // The line is set back together with the offset: SkipBlanks counts each line break it passes,
    // and text read a second time would otherwise be counted twice.
    m_line = pos.line;
}

void CToken_istream::SkipBlanks() {
    // The window is refilled when it runs out, so once this returns, m_pos is on the first
    // character of a token or at the end of what could be read.
    while (m_pos < m_text.size() || Refill()) {
        char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++m_pos;
        } else if (c == '#') {
            // A comment runs up to the line break, which is left for the next round so that it is
            // counted. No refill is needed inside it, as a window ends with a whole line.
            while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                ++m_pos;
        } else {
            break;
        }
    }
}

void CToken_istream::SkipLine() {
    // A streamed window ends with a whole line: the next is read first.
    if (m_pos >= m_text.size())
        Refill();
    while (m_pos < m_text.size() && m_text[m_pos] != '\n')
        ++m_pos;
    if (m_pos < m_text.size()) {
        ++m_pos;
        ++m_line;
    }
}

// Blanks and comments before the end are skipped first, so a file with nothing but a comment left
// counts as ended.
bool CToken_istream::AtEof() {
    SkipBlanks();
    return m_pos >= m_text.size();
}

bool CToken_istream::Next(Token& t) {
    t = Token();
    // Refuses to go on after an error, so a parser that has failed stays failed until ResetError
    // or a new open.
    if (m_failed || !m_open)
        return false;
    SkipBlanks();
    t.line = m_line;
    // The end is a token and not a failure: the answer is true, and a further call gives the end
    // again. Callers must look for kEnd themselves, or a loop over tokens would not stop.
    if (m_pos >= m_text.size()) {
        t.type = Token::kEnd;
        return true;
    }
    const char c = m_text[m_pos];
    if (IsPunctuation(c)) {
        t.type = Token::kPunct;
        t.punct = c;
        ++m_pos;
        return true;
    }
    if (c == '"')
        return LexText(t);
    // Asked before the word test because a signed infinity is a number, while an inf without a
    // sign goes to LexWord. A '-' that opens no number matches neither and is reported as an
    // unexpected character.
    if (StartsNumber())
        return LexNumber(t);
    if (IsWordStart(c))
        return LexWord(t);
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F)
        return Fail(t.line, AString(L"unexpected character '") + AString(1, wchar_t(c)) + L"'");
    return Fail(t.line, AString::Format(L"unexpected byte 0x%02X (not text of a block file)", unsigned(u)));
}

// A text: from the opening quote at m_pos to the closing one.
bool CToken_istream::LexText(Token& t) {
    const std::string& s = m_text;
    const size_t n = s.size();
    size_t p = m_pos + 1;
    AString text;
    for (;;) {
        if (p >= n)
            return Fail(t.line, L"the text that begins here has no closing '\"'");
        unsigned char b = static_cast<unsigned char>(s[p]);
        if (b == '"') {
            ++p;
            break;
        }
        // A raw line break is refused, which is also what lets Refill cut its window at line ends:
        // a text that ran over a line could be cut in two there.
        if (b == '\n' || b == '\r')
            return Fail(m_line, L"a line break inside a text (written as \\n)");
        if (b == 0)
            return Fail(m_line, L"a zero byte inside a text");
        if (!(b == '\\' ? LexEscape(p, text) : LexUtf8Char(p, text)))
            return false;
    }
    t.type = Token::kString;
    t.text = std::move(text);
    m_pos = p;
    return true;
}

// One escape of a text, from its backslash at p; p moves past it.
bool CToken_istream::LexEscape(size_t& p, AString& text) {
    const std::string& s = m_text;
    const size_t n = s.size();
    if (p + 1 >= n)
        return Fail(m_line, L"the text that begins here has no closing '\"'");
    char e = s[p + 1];
    p += 2;
    switch (e) {
    case '"': text += L'"'; return true;
    case '\\': text += L'\\'; return true;
    case 'n': text += L'\n'; return true;
    case 't': text += L'\t'; return true;
    case 'r': text += L'\r'; return true;
    case 'u': {
        if (p >= n || s[p] != '{')
            return Fail(m_line, L"bad escape: expected \\u{hex digits}");
        ++p;
        uint64_t code = 0;
        // 8 digits fill 32 bits exactly. A ninth one is read so that it can be refused here
        // instead of pushing the first one out.
        const int digits = ReadHexDigits(s, p, 8, code);
        if (digits == 0 || digits > 8 || p >= n || s[p] != '}')
            return Fail(m_line, L"bad escape: expected \\u{1 to 8 hex digits}");
        ++p;
        // Surrogates and values above 0x10FFFF are accepted in this form, since AppendQuoted
        // writes them so.
        text += static_cast<wchar_t>(static_cast<uint32_t>(code));
        return true;
    }
    default:
        return Fail(m_line, AString(L"bad escape '\\") + AString::FromUtf8(DescribeBytes(std::string(1, e))) +
                                L"' in a text (known: \\\" \\\\ \\n \\t \\r \\u{hex})");
    }
}

// One UTF-8 character of a text at p, checked strictly; p moves past it.
bool CToken_istream::LexUtf8Char(size_t& p, AString& text) {
    const std::string& s = m_text;
    const size_t n = s.size();
    unsigned char b = static_cast<unsigned char>(s[p]);
    uint32_t code;
    int extra;
    if (b < 0x80) {
        code = b;
        // The lead byte gives the first bits and the number of bytes to follow: C3 A9 starts with
        // code 3 and one more byte, and (3 << 6) | 0x29 is 0xE9. C0 and C1 match no branch, as
        // they could only spell ASCII in a longer way.
        extra = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
        code = b & 0x1F;
        extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        code = b & 0x0F;
        extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
        code = b & 0x07;
        extra = 3;
    } else {
        return Fail(m_line, L"a text that is not valid UTF-8");
    }
    // The last byte of the character is at p + extra, so that place must lie inside the text
    // before the loop reads it.
    if (extra && p + size_t(extra) >= n)
        return Fail(m_line, L"a text that is not valid UTF-8");
    for (int i = 1; i <= extra; ++i) {
        unsigned char cb = static_cast<unsigned char>(s[p + size_t(i)]);
        if ((cb & 0xC0) != 0x80)
            return Fail(m_line, L"a text that is not valid UTF-8");
        code = (code << 6) | (cb & 0x3F);
    }
    // Refuses three- and four-byte forms of values that fit a shorter one, surrogates, and values
    // past 0x10FFFF. E0 80 AF, for instance, gives 0x2F, which is below 0x800.
    if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
        return Fail(m_line, L"a text that is not valid UTF-8");
    text += static_cast<wchar_t>(code);
    p += size_t(extra) + 1;
    return true;
}

// Whether a number begins at m_pos: [+-] then a digit, '.' and a digit, or
// (after a sign) inf.
bool CToken_istream::StartsNumber() const {
    const std::string& s = m_text;
    const size_t n = s.size();
    const char c = s[m_pos];
    const bool sign = (c == '-' || c == '+');
    const size_t p = m_pos + (sign ? 1 : 0);
    // The digit after '.' is required, so a '.' alone is not taken for a number; .5 and +.5 are.
    return p < n && (IsDigit(s[p]) || (s[p] == '.' && p + 1 < n && IsDigit(s[p + 1])) ||
                     (sign && s.compare(p, 3, "inf") == 0));
}

// Numbers: [+-] digits [. digits] [e [+-] digits] [s|L], and [+-]inf.
bool CToken_istream::LexNumber(Token& t) {
    const std::string& s = m_text;
    const size_t n = s.size();
    const char c = s[m_pos];
    size_t p = m_pos + ((c == '-' || c == '+') ? 1 : 0);
    if (s.compare(p, 3, "inf") == 0) {
        p += 3;
        // Keeps -info from being read as an infinity followed by a word.
        if (p < n && IsWordChar(s[p]))
            return Fail(t.line, L"a malformed number");
        t.type = Token::kReal;
        t.dval = c == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        t.word = s.substr(m_pos, p - m_pos);
        m_pos = p;
        return true;
    }
    bool real = false;
    while (p < n && IsDigit(s[p]))
        ++p;
    if (p < n && s[p] == '.') {
        real = true;
        ++p;
        while (p < n && IsDigit(s[p]))
            ++p;
    }
    if (p < n && (s[p] == 'e' || s[p] == 'E')) {
        size_t q = p + 1;
        if (q < n && (s[q] == '+' || s[q] == '-'))
            ++q;
        // The exponent is taken when it has a digit. In 2e the 'e' stays behind, and the check of
        // the next character then reports a malformed number.
        if (q < n && IsDigit(s[q])) {
            real = true;
            p = q;
            while (p < n && IsDigit(s[p]))
                ++p;
        }
    }
    const size_t numEnd = p;
    char suffix = 0;
    // Integers alone may carry a suffix. In 1.5L the 'L' is left over and makes the number
    // malformed.
    if (!real && p < n && (s[p] == 's' || s[p] == 'L')) {
        suffix = s[p];
        ++p;
    }
    // A number must end where its word ends: 12abc and 1.2.3 are errors, not two tokens. At most
    // 40 characters of it go into the message.
    if (p < n && IsWordChar(s[p])) {
        size_t q = p;
        while (q < n && IsWordChar(s[q]) && q - m_pos < kMaxMalformedNumberShown)
            ++q;
        return Fail(t.line, AString(L"a malformed number '") + AString::FromUtf8(s.substr(m_pos, q - m_pos)) + L"'");
    }
    t.word = s.substr(m_pos, p - m_pos);
    // from_chars reads a '-' but not a '+', so a '+' is stepped over; the suffix is kept out by
    // ending at numEnd.
    const char* first = s.data() + m_pos + (c == '+' ? 1 : 0);
    const char* last = s.data() + numEnd;
    if (!(real ? ConvertReal(t, first, last) : ConvertInt(t, first, last, suffix)))
        return false;
    m_pos = p;
    return true;
}

// The real of a number's text [first, last); t.word holds the whole token.
bool CToken_istream::ConvertReal(Token& t, const char* first, const char* last) {
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ptr != last || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
        return Fail(t.line, AString(L"a malformed number '") + AString::FromUtf8(t.word) + L"'");
    if (r.ec == std::errc::result_out_of_range) {
        // Too small reads as a zero of its sign; too large is an error.
        size_t e = t.word.find_first_of("eE");
        if (e == std::string::npos || e + 1 >= t.word.size() || t.word[e + 1] != '-')
            return Fail(t.line, AString(L"the number '") + AString::FromUtf8(t.word) +
                                    L"' is out of the range of a double");
        v = t.word[0] == '-' ? -0.0 : 0.0;
    }
    t.type = Token::kReal;
    t.dval = v;
    return true;
}

// The integer of a number's text [first, last); t.word holds the whole token.
bool CToken_istream::ConvertInt(Token& t, const char* first, const char* last, char suffix) {
    int64_t v = 0;
    auto r = std::from_chars(first, last, v);
    // from_chars reads into 64 bits here. The narrower limits of int and short are checked by
    // those who use the token.
    if (r.ec == std::errc::result_out_of_range)
        return Fail(t.line, AString(L"the integer '") + AString::FromUtf8(t.word) + L"' is out of range");
    if (r.ptr != last || r.ec != std::errc())
        return Fail(t.line, AString(L"a malformed number '") + AString::FromUtf8(t.word) + L"'");
    t.type = Token::kInt;
    t.ival = v;
    t.suffix = suffix;
    return true;
}

// Words, and the reals inf, nan and nan(0x...) written as words.
bool CToken_istream::LexWord(Token& t) {
    const std::string& s = m_text;
    const size_t n = s.size();
    size_t p = m_pos;
    while (p < n && IsWordChar(s[p]))
        ++p;
    std::string w = s.substr(m_pos, p - m_pos);
    // inf and nan become reals here and so do not reach the parsers as words; as names they have
    // to be quoted.
    if (w == "inf") {
        t.type = Token::kReal;
        t.dval = std::numeric_limits<double>::infinity();
        t.word = w;
        m_pos = p;
        return true;
    }
    if (w == "nan")
        return LexNaN(t, p);
    t.type = Token::kWord;
    t.word = std::move(w);
    m_pos = p;
    return true;
}

// nan, or nan(0x16 hex digits) holding the bits of a nan; p is past "nan".
bool CToken_istream::LexNaN(Token& t, size_t p) {
    const std::string& s = m_text;
    const size_t n = s.size();
    uint64_t bits = kDefaultNaNBits;
    if (p < n && s[p] == '(') {
        size_t q = p + 1;
        if (s.compare(q, 2, "0x") != 0)
            return Fail(t.line, L"a malformed nan: expected nan(0x16 hex digits)");
        q += 2;
        uint64_t v = 0;
        const int digits = ReadHexDigits(s, q, 16, v);
        // 1 to 16 digits are accepted; a 17th is read by ReadHexDigits so that it can be refused.
        // Fewer digits give the low bits, as the value is built from the right end.
        if (digits == 0 || digits > 16 || q >= n || s[q] != ')')
            return Fail(t.line, L"a malformed nan: expected nan(0x16 hex digits)");
        bits = v;
        p = q + 1;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Bits of an ordinary number or of an infinity are refused, so a token spelled nan holds a
        // nan.
        if (!std::isnan(d))
            return Fail(t.line, L"nan(0x...) holds bits that are not a nan");
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    t.type = Token::kReal;
    t.dval = d;
    t.word = s.substr(m_pos, p - m_pos);
    m_pos = p;
    return true;
}

// Reads a token and goes back to where it began, so the same text is lexed again by the next Next.
// The hold keeps that text in a streamed window if Next has to refill. A lexing error met here
// fails the stream as it would in Next.
bool CToken_istream::Peek(Token& t) {
    const CHoldText hold(*this);
    StreamPos pos = Tell();
    bool ok = Next(t);
    Seek(pos);
    return ok;
}

// true and false are values and need quotes as names; a text in quotes can be any name, also
// \"true\".
bool CToken_istream::IsNameToken(const Token& t) {
    return (t.type == Token::kWord && t.word != "true" && t.word != "false") || t.type == Token::kString;
}

AString CToken_istream::NameOf(const Token& t) {
    return t.type == Token::kString ? t.text : AString::FromUtf8(t.word);
}

bool CToken_istream::ReadBlockHeader(AString& name, int& line) {
    Token t;
    if (!Next(t))
        return false;
    if (!IsNameToken(t))
        return Fail(t.line, AString(L"expected a block (Name {), found ") + TOKEN_DESC(t));
    Token brace;
    if (!Next(brace))
        return false;
    if (brace.type != Token::kPunct || brace.punct != '{')
        return Fail(brace.line, AString(L"expected '{' after the block's name ") + TOKEN_DESC(t) + L", found " +
                                    TOKEN_DESC(brace));
    name = NameOf(t);
    line = t.line;
    return true;
}

bool CToken_istream::ReadBlock(CBlock& block) {
    AString name;
    int line = 0;
    if (!ReadBlockHeader(name, line))
        return false;
    // The body goes into a local block, so an error in the middle leaves the caller's block as it
    // was.
    CBlock read(name);
    if (!ParseBlockBody(read, line, 1))
        return false;
    block = std::move(read);
    return true;
}

namespace {
// A read block keeps its items in storage of their number: grown item by
// item, a block's list holds up to twice its items' room (an item takes
// about a hundred bytes), and a read design keeps every block it read.
void FitItems(CBlock& block) {
    // When the room already fits, the items stay where they are; otherwise they are moved one by
    // one into a block reserved for their exact number.
    if (block.Items().capacity() == block.size())
        return;
    CBlock fitted(block.Name());
    fitted.Reserve(block.size());
    for (size_t i = 0; i < block.size(); ++i)
        fitted.AddItem(std::move(block[i]));
    block = std::move(fitted);
}
} // namespace

// Reads the items up to and including the '}'; the header has been read already. With `take`,
// items are handed over as they are read and the block itself stays empty.
bool CToken_istream::ParseBlockBody(CBlock& block, int beginLine, int depth,
                                    const std::function<void(CBlock_item&&)>* take) {
    // Bounds the recursion through ParseItem, so input with very many open brackets ends in an
    // error message and does not use up the thread's stack.
    if (depth > kMaxDepth)
        return Fail(m_line, AString::Format(L"blocks and functions nested deeper than %d", kMaxDepth));
    for (;;) {
        Token t;
        // The token is only looked at, because ParseItem has to read the item from its first
        // token. When it is the '}', Next then takes it.
        if (!Peek(t))
            return false;
        if (t.type == Token::kEnd)
            return Fail(t.line, AString(L"the file ends inside the block ") + block.Name() +
                                    AString::Format(L" begun at line %d; expected '}'", beginLine));
        if (t.type == Token::kPunct && t.punct == '}') {
            Next(t);
            FitItems(block);
            return true;
        }
        CBlock_item item;
        if (!ParseItem(item, depth, false))
            return false;
        if (take)
            (*take)(std::move(item));
        else
            block.AddItem(std::move(item));
    }
}

// Reads one item held by a block or function of depth `depth`. The token after the first decides
// the kind: '=' a scalar, '(' a function, '[' a vector, '{' a block. Inside a function a value
// without a name is allowed as well.
bool CToken_istream::ParseItem(CBlock_item& item, int depth, bool inFunction) {
    Token t;
    if (!Next(t))
        return false;
    // An item begins with its name: a plain word or a text.
    if (IsNameToken(t)) {
        Token after;
        if (!Peek(after))
            return false;
        const bool followsName = after.type == Token::kPunct && (after.punct == '=' || after.punct == '(' ||
                                                                 after.punct == '[' || after.punct == '{');
        if (followsName && t.type == Token::kWord && t.word == kValueWord && after.punct == '(') {
            // A bare Value(...) is a typed value, never a function.
            if (inFunction)
                return ParseScalarToken(t, item, AString(), depth);
            return Fail(t.line, L"a Value(...) item needs its name (Key = Value(...)); a function named Value is "
                                L"written \"Value\"(...)");
        }
        if (followsName) {
            const AString name = NameOf(t);
            Next(after);
            switch (after.punct) {
            case '=': {
                Token v;
                if (!Next(v))
                    return false;
                return ParseScalarToken(v, item, name, depth);
            }
            case '(': {
                CBlock_func f(name);
                if (!ParseFunctionArgs(f, depth + 1))
                    return false;
                item = CBlock_item(std::move(f));
                return true;
            }
            case '[': {
                CBlock_vec v(name);
                if (!ParseVector(v))
                    return false;
                item = CBlock_item(std::move(v));
                return true;
            }
            default: {
                CBlock sub(name);
                // Only a block directly inside the outermost one, the first with the chosen name,
                // has its items handed to `take`. It is added to its parent empty; a later block
                // of that name is read in full like any other.
                const bool apart = depth == 1 && !inFunction && m_apart && !m_apartTaken && name == m_apart->block;
                m_apartTaken = m_apartTaken || apart;
                if (!ParseBlockBody(sub, t.line, depth + 1, apart ? &m_apart->take : nullptr))
                    return false;
                item = CBlock_item(std::move(sub));
                return true;
            }
            }
        }
        // In a function a text in quotes may stand alone, as in f(\"abc\"). A bare word may not:
        // f(abc) is an error, since a word without '=' or a bracket is neither name nor value.
        if (!inFunction || t.type != Token::kString)
            return Fail(t.line, AString(L"expected '=', '(', '[' or '{' after the name ") + TOKEN_DESC(t) +
                                    L", found " + TOKEN_DESC(after));
        // An unnamed text argument.
    }
    if (inFunction)
        return ParseScalarToken(t, item, AString(), depth);
    return Fail(t.line, AString(L"expected an item (Key = value, Name(...), Name[...], Name { or }), found ") +
                            TOKEN_DESC(t));
}

bool CToken_istream::ParseScalarToken(const Token& t, CBlock_item& item, const AString& name, int depth) {
    switch (t.type) {
    case Token::kWord:
        if (t.word == "true" || t.word == "false") {
            item = CBlock_item(name, t.word == "true");
            return true;
        }
        if (t.word == kValueWord) {
            ValueStorage v;
            if (!ParseValue(v))
                return false;
            item = CBlock_item(name, v);
            return true;
        }
        break;
    case Token::kInt:
        if (t.suffix == 'L') {
            item = CBlock_item(name, static_cast<long long>(t.ival));
            return true;
        }
        if (t.suffix == 's') {
            // 40000s is refused here instead of being cut to 16 bits by the cast below.
            if (t.ival < std::numeric_limits<short>::min() || t.ival > std::numeric_limits<short>::max())
                return Fail(t.line, AString(L"the short ") + AString::FromUtf8(t.word) + L" is out of range");
            item = CBlock_item(name, static_cast<short>(t.ival));
            return true;
        }
        // 3000000000 does not fit an int and is an error; 3000000000L is read as a long.
        if (t.ival < std::numeric_limits<int>::min() || t.ival > std::numeric_limits<int>::max())
            return Fail(t.line, AString(L"the int ") + AString::FromUtf8(t.word) +
                                    L" is out of range (a long is written with L)");
        item = CBlock_item(name, static_cast<int>(t.ival));
        return true;
    case Token::kReal: item = CBlock_item(name, t.dval); return true;
    case Token::kString: item = CBlock_item(name, t.text); return true;
    default: break;
    }
    return Fail(t.line, AString(L"expected a value (true, false, a number, a text or Value(...)), found ") +
                            TOKEN_DESC(t));
}

// Reads the part after the word Value. Value(3, 25, \"2*w\") gives units 3, siValue 25, isNumber
// and isInteger true and the text 2*w; Value(3, \"w/2\") gives the text, siValue 0 and isNumber
// false.
bool CToken_istream::ParseValue(ValueStorage& v) {
    Token t;
    auto expectPunct = [&](char c) {
        if (!Next(t))
            return false;
        if (t.type != Token::kPunct || t.punct != c)
            return Fail(t.line, AString(L"in Value(...): expected '") + AString(1, wchar_t(c)) + L"', found " +
                                    TOKEN_DESC(t));
        return true;
    };
    auto number = [&](const Token& n, double& out) {
        if (n.type == Token::kReal) {
            out = n.dval;
            return true;
        }
        // An integer is accepted where a real is wanted, but not one with a suffix: 5s or 5L is an
        // error here.
        if (n.type == Token::kInt && n.suffix == 0) {
            out = double(n.ival);
            return true;
        }
        return false;
    };
    // "Value" stands alone where its '(' is missing.
    const int valueLine = m_line;
    if (!Next(t))
        return false;
    if (t.type != Token::kPunct || t.punct != '(')
        return Fail(valueLine, AString(L"expected '(' after Value, found ") + TOKEN_DESC(t));
    if (!Next(t))
        return false;
    if (t.type != Token::kInt || t.suffix != 0 || t.ival < std::numeric_limits<int>::min() ||
        t.ival > std::numeric_limits<int>::max())
        return Fail(t.line, AString(L"in Value(...): expected the unit code, found ") + TOKEN_DESC(t));
    v = ValueStorage();
    v.units = int(t.ival);
    if (!expectPunct(','))
        return false;
    if (!Next(t))
        return false;
    if (t.type == Token::kString) {
        v.isNumber = false;
        v.text = t.text;
        v.siValue = 0;
    } else if (number(t, v.siValue)) {
        v.isNumber = true;
        // 25 and 25.0 give the same siValue; this flag keeps them apart, so that WriteScalarTo
        // writes each in its own form again.
        v.isInteger = t.type == Token::kInt;
    } else {
        return Fail(t.line, AString(L"in Value(...): expected a number or an expression text, found ") +
                                TOKEN_DESC(t));
    }
    if (!Next(t))
        return false;
    if (t.type == Token::kPunct && t.punct == ',') {
        if (!Next(t))
            return false;
        // The third part is the counterpart of the second: a text after a number, a number after a
        // text. The second branch is empty because number() has already stored the value.
        if (v.isNumber && t.type == Token::kString)
            v.text = t.text;
        else if (!v.isNumber && number(t, v.siValue)) {
        } else
            return Fail(t.line, AString(L"in Value(...): unexpected third part ") + TOKEN_DESC(t));
        if (!Next(t))
            return false;
    }
    if (t.type != Token::kPunct || t.punct != ')')
        return Fail(t.line, AString(L"in Value(...): expected ')', found ") + TOKEN_DESC(t));
    return true;
}

bool CToken_istream::ParseFunctionArgs(CBlock_func& func, int depth) {
    // Functions count towards the same limit as blocks, since the two can hold each other.
    if (depth > kMaxDepth)
        return Fail(m_line, AString::Format(L"blocks and functions nested deeper than %d", kMaxDepth));
    const int beginLine = m_line;
    Token t;
    if (!Peek(t))
        return false;
    // An empty list is settled here, before the loop. Inside the loop an argument must follow, so
    // f(1,) is an error.
    if (t.type == Token::kPunct && t.punct == ')') {
        Next(t);
        return true;
    }
    for (;;) {
        if (!Peek(t))
            return false;
        if (t.type == Token::kEnd)
            return Fail(t.line, AString::Format(L"the file ends inside the function begun at line %d; expected ')'",
                                                beginLine));
        CBlock_item arg;
        if (!ParseItem(arg, depth, true))
            return false;
        func.AddItem(std::move(arg));
        if (!Next(t))
            return false;
        if (t.type == Token::kPunct && t.punct == ',')
            continue;
        if (t.type == Token::kPunct && t.punct == ')')
            return true;
        return Fail(t.line, AString(L"expected ',' or ')' in the function ") + func.Name() + L", found " +
                                TOKEN_DESC(t));
    }
}

bool CToken_istream::ParseVector(CBlock_vec& vec) {
    const int beginLine = m_line;
    for (;;) {
        Token t;
        if (!Next(t))
            return false;
        switch (t.type) {
        case Token::kPunct:
            if (t.punct == ']')
                return true;
            // Commas are skipped wherever they stand, so [1, 2] and [1 2] read the same;
            // WriteVectorTo parts the elements with blanks.
            if (t.punct == ',')
                continue;
            break;
        // A suffix is accepted but not kept, so 5s and 5 give the same element.
        case Token::kInt: vec.AddInt(t.ival); continue;
        case Token::kReal: vec.AddReal(t.dval); continue;
        case Token::kEnd:
            return Fail(t.line, AString::Format(L"the file ends inside the vector begun at line %d; expected ']'",
                                                beginLine));
        default: break;
        }
        return Fail(t.line, AString(L"expected a number or ']' in the vector ") + vec.Name() + L", found " +
                                TOKEN_DESC(t));
    }
}

// Goes through the tokens without regard to nesting, so it finds the first block of that name at
// whatever depth. Since tokens are compared, a name inside a comment or a text does not match.
bool CToken_istream::SearchBlock(const AString& name, bool ignoreCase) {
    if (m_failed || !m_open)
        return false;
    const CHoldText hold(*this);
    const StreamPos start = Tell();
    // A block begins where a name is followed by '{'.
    Token prev;
    StreamPos prevPos;
    for (;;) {
        SkipBlanks();
        // Taken after the blanks, so it is the place of the token itself. Once found, the stream
        // stands at the name and ReadBlock can read the whole block.
        const StreamPos here = Tell();
        Token t;
        if (!Next(t) || t.type == Token::kEnd) {
            // When nothing is found the stream returns to where the search began. After an error
            // it stays, and the error is reported.
            if (!m_failed)
                Seek(start);
            return false;
        }
        if (t.type == Token::kPunct && t.punct == '{' && IsNameToken(prev)) {
            const AString found = NameOf(prev);
            if (ignoreCase ? found.CompareNoCase(name) == 0 : found == name) {
                Seek(prevPos);
                return true;
            }
        }
        prev = std::move(t);
        prevPos = here;
    }
}

bool CToken_istream::NextBlockName(AString& name) {
    if (m_failed || !m_open)
        return false;
    const CHoldText hold(*this);
    const StreamPos start = Tell();
    Token t, brace;
    // The order of the && matters: the second token is read when the first can be a name. `name`
    // is set only if both fit.
    const bool ok = Next(t) && IsNameToken(t) && Next(brace) && brace.type == Token::kPunct && brace.punct == '{';
    // Looking ahead never fails the stream.
    ResetError();
    Seek(start);
    if (ok)
        name = NameOf(t);
    return ok;
}

bool CToken_istream::IsNextBlock(const AString& name, bool ignoreCase) {
    AString found;
    if (!NextBlockName(found))
        return false;
    return ignoreCase ? found.CompareNoCase(name) == 0 : found == name;
}

bool CToken_istream::BeginBlock(AString& name) {
    int line = 0;
    return ReadBlockHeader(name, line);
}

// Takes the closing '}'. The name serves the message alone and is not compared with the one the
// block was begun with.
bool CToken_istream::EndBlock(const AString& name) {
    Token t;
    if (!Next(t))
        return false;
    if (t.type != Token::kPunct || t.punct != '}')
        return Fail(t.line, AString(L"expected '}' closing the block ") + name + L", found " + TOKEN_DESC(t));
    return true;
}

bool CToken_istream::AtEndOfBlock() {
    Token t;
    // An error answers true, so that a loop that reads items until the end of the block stops;
    // fail() then tells the two cases apart.
    if (!Peek(t))
        return true;
    return t.type == Token::kEnd || (t.type == Token::kPunct && t.punct == '}');
}

// Reads into a local item, so the caller's item is unchanged when parsing fails.
bool CToken_istream::ReadItem(CBlock_item& item) {
    CBlock_item read;
    if (!ParseItem(read, 1, false))
        return false;
    item = std::move(read);
    return true;
}

bool CToken_istream::IsNextKeyword(const AString& word) {
    Token t;
    if (!Peek(t))
        return false;
    return t.type == Token::kWord && AString::FromUtf8(t.word) == word;
}

bool CToken_istream::ReadKeyword(const AString& word) {
    const CHoldText hold(*this);
    StreamPos start = Tell();
    Token t;
    if (!Next(t))
        return false;
    if (t.type == Token::kWord && AString::FromUtf8(t.word) == word)
        return true;
    // The position goes back before the failure is set, so after ResetError a caller can try to
    // read the same token as something else.
    Seek(start);
    return Fail(t.line, AString(L"expected '") + word + L"', found " + TOKEN_DESC(t));
}

bool CToken_istream::ReadWord(AString& word) {
    Token t;
    if (!Next(t))
        return false;
    if (t.type == Token::kWord) {
        word = AString::FromUtf8(t.word);
        return true;
    }
    return Fail(t.line, AString(L"expected a word, found ") + TOKEN_DESC(t));
}

bool CToken_istream::ReadLong(int64_t& v) {
    Token t;
    if (!Next(t))
        return false;
    // The suffix is not looked at, so 5, 5s and 5L are all accepted.
    if (t.type == Token::kInt) {
        v = t.ival;
        return true;
    }
    return Fail(t.line, AString(L"expected an integer, found ") + TOKEN_DESC(t));
}

bool CToken_istream::ReadInt(int& v) {
    int line = m_line;
    int64_t l;
    if (!ReadLong(l))
        return false;
    if (l < std::numeric_limits<int>::min() || l > std::numeric_limits<int>::max())
        return Fail(line, L"an integer out of the range of int");
    v = int(l);
    return true;
}

bool CToken_istream::ReadReal(double& v) {
    Token t;
    if (!Next(t))
        return false;
    if (t.type == Token::kReal) {
        v = t.dval;
        return true;
    }
    // A whole number may be written without a point where a real is read: 3 gives 3.0.
    if (t.type == Token::kInt) {
        v = double(t.ival);
        return true;
    }
    return Fail(t.line, AString(L"expected a number, found ") + TOKEN_DESC(t));
}

bool CToken_istream::ReadString(AString& s) {
    Token t;
    if (!Next(t))
        return false;
    if (t.type == Token::kString) {
        s = t.text;
        return true;
    }
    return Fail(t.line, AString(L"expected a text in quotes, found ") + TOKEN_DESC(t));
}

// Leaves the stream after the word, unlike SearchBlock, which stops in front of what it found.
// Without a match the stream goes back to its start.
bool CToken_istream::SkipToKeyword(const AString& word) {
    if (m_failed || !m_open)
        return false;
    const CHoldText hold(*this);
    StreamPos start = Tell();
    for (;;) {
        Token t;
        if (!Next(t) || t.type == Token::kEnd) {
            if (!m_failed)
                Seek(start);
            return false;
        }
        if (t.type == Token::kWord && AString::FromUtf8(t.word) == word)
            return true;
    }
}

// ============================================================ file helpers

namespace {

// Reads the one block the stream holds (blanks and comments may follow its
// closing '}', nothing else); the block is replaced only when that succeeds.
bool ReadOnlyBlock(CToken_istream& in, CBlock& block, AString& error) {
    // A stream that failed to open reaches this point too; testing fail() first passes on the
    // message of the open.
    CBlock read;
    if (in.fail() || !in.ReadBlock(read)) {
        error = in.ErrorMessage();
        return false;
    }
    if (!in.AtEof()) {
        error = AString::Format(L"line %d: expected the end of the file after the block ", in.Line()) + read.Name();
        return false;
    }
    block = std::move(read);
    error.clear();
    return true;
}

void SetError(AString* error, const AString& text) {
    if (error)
        *error = text;
}

} // namespace

std::string BlockToText(const CBlock& block, AString* error) {
    CToken_ostream out;
    out.WriteBlock(block);
    // The error text is set in both cases, so on success it becomes the stream's message from a
    // run without errors. A failed write answers an empty string, not a part of the block.
    SetError(error, out.ErrorMessage());
    return out.fail() ? std::string() : out.Text();
}

bool BlockFromText(const std::string& utf8, CBlock& block, AString& error) {
    CToken_istream in;
    in.OpenText(utf8);
    return ReadOnlyBlock(in, block, error);
}

namespace {

bool WriteBlocksToFile(const std::filesystem::path& path, const std::vector<CBlock>& blocks, AString* error) {
    std::filesystem::path temp = path;
    // The new content goes to a file beside the old one, named with the process number: a.txt and
    // process 4711 give a.txt.tmp4711. In the same directory the rename can replace the old file
    // in one step, and until then it stays as it was.
    temp += ".tmp" + std::to_string(::getpid());
    {
        CToken_ostream out(temp);
        if (out.fail()) {
            SetError(error, out.ErrorMessage());
            return false;
        }
        for (const CBlock& block : blocks)
            out.WriteBlock(block);
        // Closed by hand before the check, because the last piece of the buffer is written here
        // and its failure would go unseen in the destructor.
        out.Close();
        if (out.fail()) {
            SetError(error, out.ErrorMessage());
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built before the remove below, which puts its own result into ec.
        SetError(error, AString(L"cannot replace ") + AString::FromUtf8(path.string()) + L": " +
                            AString::FromUtf8(ec.message()));
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

bool WriteBlockToFile(const std::filesystem::path& path, const CBlock& block, AString* error) {
    return WriteBlocksToFile(path, {block}, error);
}

// The file is read whole into blocks and written anew, so comments and layout outside the blocks'
// content are not carried over. A file that does not exist yet is created with this one block.
bool ReplaceBlockInFile(const std::filesystem::path& path, const CBlock& block, AString* error) {
    std::vector<CBlock> blocks;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        CToken_istream in(path);
        while (in.good() && !in.AtEof()) {
            blocks.emplace_back();
            // An error here makes good() false and ends the loop. The block left empty by it does
            // no harm, since the function returns before anything is written and the file keeps
            // its content.
            in.ReadBlock(blocks.back());
        }
        if (in.fail()) {
            SetError(error, in.ErrorMessage());
            return false;
        }
    }
    bool replaced = false;
    for (CBlock& b : blocks) {
        // Names are compared without regard to case, and the first match is replaced in its place,
        // so the order of the blocks is kept. Without a match the block goes to the end.
        if (b.Name().CompareNoCase(block.Name()) == 0) {
            b = block;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        blocks.push_back(block);
    return WriteBlocksToFile(path, blocks, error);
}

bool WriteBlockToFile(const AString& path, const CBlock& block, AString* error) {
    return WriteBlockToFile(std::filesystem::path(path.ToUtf8()), block, error);
}
bool WriteBlockToFile(const wchar_t* path, const CBlock& block, AString* error) {
    return WriteBlockToFile(AString(path), block, error);
}

bool ReadBlockFromFile(const std::filesystem::path& path, CBlock& block, AString& error) {
    CToken_istream in;
    // The answer may be left aside, as ReadOnlyBlock asks the stream for a failure before it
    // reads.
    in.OpenStreamed(path);
    return ReadOnlyBlock(in, block, error);
}

// As above, but the items of the block chosen in `apart` go to its `take` while the file is being
// read. If an error follows, `block` is unchanged, but the items handed over so far have already
// been delivered; the caller has to discard them.
bool ReadBlockFromFile(const std::filesystem::path& path, CBlock& block, AString& error,
                       const CToken_istream::ItemsApart& apart) {
    CToken_istream in;
    in.OpenStreamed(path);
    // The stream keeps a pointer and does not copy, so `apart` has to live until the read is over;
    // here it does, as the stream ends with this call.
    in.SetItemsApart(&apart);
    return ReadOnlyBlock(in, block, error);
}

bool ReadBlockFromFile(const AString& path, CBlock& block, AString& error) {
    return ReadBlockFromFile(std::filesystem::path(path.ToUtf8()), block, error);
}
bool ReadBlockFromFile(const wchar_t* path, CBlock& block, AString& error) {
    return ReadBlockFromFile(AString(path), block, error);
}

} // namespace io
