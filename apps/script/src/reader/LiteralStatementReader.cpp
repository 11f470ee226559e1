/*
 * Splits a Python script into one-line calls with literal arguments and the stretches of other
 * code between them. The text is first checked as a whole and then walked by logical lines; what
 * the walk does not follow refuses the whole script with a reason. A line is a call when
 * LineReader accepts it. Splitting runs that reader in a form that keeps nothing, and ReadCall
 * runs the same code to keep the values, so both take the same lines. Segments hold offsets into
 * the source, so the caller needs the source to use them.
 */
#include "scripthost/LiteralStatementReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace scripthost {

namespace {

// Deeper nesting goes to Python (whose parser has a limit of its own).
constexpr int kMaxDepth = 100;
// Starting room for a list, not limits: longer ones grow past them.
constexpr size_t kUsualListItems = 16;
constexpr size_t kUsualArguments = 4;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Python's reserved words, which cannot name a target, an object or a method. Soft keywords such
// as "match" are absent because Python takes them as names.
constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",   "True",    "and",      "as",   "assert", "async",  "await", "break",
    "class", "continue", "def",   "del",      "elif", "else",   "except", "finally", "for",
    "from",  "global", "if",      "import",   "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",  "while",  "with",   "yield"};

// The bytes that end a run of a string's characters copied as they stand:
// its quote, an escape, a line break, and any byte beyond ASCII.
constexpr std::array<bool, 256> EndsPlainRun(char quote)
{
    std::array<bool, 256> ends{};
    ends[static_cast<unsigned char>(quote)] = ends['\\'] = ends['\n'] = ends['\r'] = true;
    for (size_t b = 0x80; b < 256; ++b)
        ends[b] = true;
    return ends;
}
// Built at compile time. Each table leaves the other quote out, so the apostrophe in "it's" does
// not break a run.
constexpr std::array<bool, 256> kEndsDoubleQuoted = EndsPlainRun('"');
constexpr std::array<bool, 256> kEndsSingleQuoted = EndsPlainRun('\'');

bool IsAsciiNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
// A byte that may continue a name (any byte of a non-ASCII letter included).
bool IsNameByte(char c)
{
    return IsAsciiNameStart(c) || IsDigit(c) || static_cast<unsigned char>(c) >= 0x80;
}
// Gives -1 for anything that is no hex digit, including the '\0' that Peek returns past the end.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the strict UTF-8 sequence at `at` (as Python's decoder
// takes it: no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
size_t Utf8Length(std::string_view s, size_t at, char32_t* codePoint = nullptr)
{
    // Bytes past the end read as 0, which is no tail byte, so a sequence cut off by the end gives
    // length 0. The caller must make sure that `at` itself lies inside the text: past the end it
    // would pass as a one-byte character.
    const auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned b0 = byte(at);
    const auto tail = [&](size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
    size_t length = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        length = 1;
        cp = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF && tail(at + 1)) {
        length = 2;
        cp = ((b0 & 0x1Fu) << 6) | (byte(at + 1) & 0x3Fu);
    } else if (b0 >= 0xE0 && b0 <= 0xEF && tail(at + 1) && tail(at + 2)) {
        // E2 82 AC gives 2000 + 80 + 2C = 20AC (hex), the euro sign. The bits are joined first and
        // judged after: E0 80 80 gives 0, below 0x800, and is refused as overlong; ED A0 80 gives
        // D800, a surrogate.
        cp = ((b0 & 0x0Fu) << 12) | ((byte(at + 1) & 0x3Fu) << 6) | (byte(at + 2) & 0x3Fu);
        length = (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) ? 0 : 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4 && tail(at + 1) && tail(at + 2) && tail(at + 3)) {
        cp = ((b0 & 0x07u) << 18) | ((byte(at + 1) & 0x3Fu) << 12) | ((byte(at + 2) & 0x3Fu) << 6) |
             (byte(at + 3) & 0x3Fu);
        length = (cp < 0x10000 || cp > kMaxCodePoint) ? 0 : 4;
    }
    if (codePoint)
        *codePoint = cp;
    return length;
}

// Appends the code point as UTF-8; a surrogate takes the three bytes that
// Python's "surrogatepass" reads back.
void AppendUtf8(std::string& out, char32_t cp)
{
    static constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
    // `tail` is the number of bytes after the first. U+00E9 has one: C0 with E9 >> 6 = 3 gives C3,
    // and the low six bits give A9. U+D800 becomes ED A0 80. The code point must not pass
    // kMaxCodePoint, which Escape checks before it appends.
    const int tail = cp < 0x80 ? 0 : cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    out += char(kLead[tail] | (cp >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k)
        out += char(0x80 | ((cp >> (6 * k)) & 0x3F));
}

// Returns false so that a check can refuse and return in one statement. `why` may be null.
bool Refuse(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

// The checks on the whole text before it is split.
bool CheckText(std::string_view s, bool readsCoding, std::string* why)
{
    if (s.size() >= 3 && std::memcmp(s.data(), "\xEF\xBB\xBF", 3) == 0)
        return Refuse(why, "a byte-order mark");
    for (size_t i = 0; i < s.size();) {
        // Eight bytes at a time while they are plain ASCII (no NUL, no carriage return).
        while (i + 8 <= s.size()) {
            // memcpy reads the eight bytes at any alignment.
            uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
            // The XOR turns a carriage return into a zero byte, so one test for zero bytes serves
            // for it and for NUL. Subtracting 1 from a zero byte sets its high bit, while 'A' (41)
            // gives 40 and stays clear. The high bits of `word` itself show bytes beyond ASCII. A
            // hit only ends the fast loop; the steps below then judge byte by byte.
            const uint64_t cr = word ^ (kOnes * '\r');
            if (((word | ((word - kOnes) & ~word) | ((cr - kOnes) & ~cr)) & kHighs) != 0)
                break;
            i += 8;
        }
        if (i >= s.size())
            break;
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // Takes the last bytes that do not fill a word and the plain ones in front of a byte that
        // stopped the fast loop.
        if (b < 0x80 && b != '\0' && b != '\r') {
            ++i;
            continue;
        }
        if (s[i] == '\0')
            return Refuse(why, "a NUL byte");
        // A carriage return before a line feed passes on and counts as a one-byte character below.
        // Break in the Splitter relies on this: it knows no lone carriage return.
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))
            return Refuse(why, "a carriage return without a line feed");
        const size_t n = Utf8Length(s, i);
        if (!n)
            return Refuse(why, "bytes that are not UTF-8");
        i += n;
    }
    // Searched in the whole text, so the word in a comment or a string refuses the script too.
    if (s.find("__future__") != std::string_view::npos)
        return Refuse(why, "a __future__ import");
    if (!readsCoding)
        return true;
    // A coding declaration stands in a comment of line 1, or of line 2 after a blank or comment line 1.
    size_t at = 0;
    for (int line = 0; line < 2 && at < s.size(); ++line) {
        const size_t end = std::min(s.find('\n', at), s.size());
        const std::string_view text = s.substr(at, end - at);
        const size_t first = text.find_first_not_of(" \t\f\r");
        if (first != std::string_view::npos && text[first] != '#')
            break;
        // On a blank line the search starts at the end of the line and finds nothing. A "coding"
        // without ':' or '=' right after it is passed over, and the search goes on behind it.
        for (size_t c = text.find("coding", first == std::string_view::npos ? text.size() : first);
             c != std::string_view::npos; c = text.find("coding", c + 1)) {
            size_t v = c + 6;
            if (v >= text.size() || (text[v] != ':' && text[v] != '='))
                continue;
            ++v;
            while (v < text.size() && (text[v] == ' ' || text[v] == '\t'))
                ++v;
            // Spellings are evened out before the comparison: letters become small and '_' becomes
            // '-'. "# -*- coding: UTF_8 -*-" gives "utf-8" and passes, as does "utf-8-sig";
            // "latin-1" is refused.
            std::string name;
            for (; v < text.size(); ++v) {
                char ch = text[v];
                if (!(IsAsciiNameStart(ch) || IsDigit(ch) || ch == '-' || ch == '.'))
                    break;
                name += ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch == '_' ? '-' : ch;
            }
            if (name.empty())
                continue;
            if (name != "utf-8" && name != "utf8" && name.rfind("utf-8-", 0) != 0)
                return Refuse(why, "a coding declaration other than UTF-8");
            return true;
        }
        // May lie one past the end when the line has no break; the loop's condition catches that.
        at = end + 1;
    }
    return true;
}

// Reads a literal call from one line. With `kKeep` false it only checks
// that the line is one and keeps nothing; either way it takes the same
// lines. What it keeps goes into the storage of the caller's call, whose
// strings and lists are reused from the call read before.
template <bool kKeep>
class LineReader {
public:
    explicit LineReader(std::string_view s) : m_s(s) {}

    // Takes `object.method(...)` with an optional `target =` in front and an optional comment
    // behind. `a = b.c(1)` gives target a, object b and method c. A second dot, as in `a.b.c()`,
    // is refused because '(' must follow the method. `call` may be null when nothing is kept.
    bool Call(LiteralCall* call)
    {
        std::string_view first = Name();
        if (first.empty())
            return false;
        Spaces();
        std::string_view target;
        // The second test keeps `a == b.c()` from being read as an assignment.
        if (Peek() == '=' && Peek(1) != '=') {
            ++m_at;
            Spaces();
            target = first;
            first = Name();
            if (first.empty())
                return false;
            Spaces();
        }
        if (!Eat('.'))
            return false;
        Spaces();
        const std::string_view method = Name();
        if (method.empty())
            return false;
        Spaces();
        if (!Eat('('))
            return false;
        // Set before the arguments are read, so after a failure the call may hold these names with
        // half-read arguments. Its content counts only when Call returns true.
        if constexpr (kKeep) {
            call->target.assign(target);
            call->object.assign(first);
            call->method.assign(method);
        }
        if (!Items(')', kKeep ? &call->arguments : nullptr, 0))
            return false;
        Spaces();
        // Anything else behind the bracket, such as `+ 1` or `;`, makes the line ordinary code.
        // The text after '#' is not looked at.
        return AtEnd() || Peek() == '#';
    }

    // Unlike Call, this takes no comment after the value.
    bool WholeLiteral(ScriptLiteral* literal)
    {
        if (!Literal(literal, 0))
            return false;
        Spaces();
        return AtEnd();
    }

private:
    bool AtEnd() const { return m_at >= m_s.size(); }
    // Past the end this gives '\0', the same as a NUL byte in the text, so places where the two
    // differ also ask AtEnd.
    char Peek(size_t ahead = 0) const { return m_at + ahead < m_s.size() ? m_s[m_at + ahead] : '\0'; }
    bool Eat(char c)
    {
        if (Peek() != c || AtEnd())
            return false;
        ++m_at;
        return true;
    }
    void Spaces()
    {
        // A line break is no space here, so what is read has to stand on one line.
        while (!AtEnd() && (m_s[m_at] == ' ' || m_s[m_at] == '\t' || m_s[m_at] == '\f'))
            ++m_at;
    }
    // An ASCII name that is no keyword; empty (and nothing read) otherwise.
    std::string_view Name()
    {
        const std::string_view word = Word();
        if (word.empty() || std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end())
            return {};
        m_at += word.size();
        return word;
    }
    // The name at the cursor without reading it; empty when it is none or not ASCII.
    std::string_view Word() const
    {
        if (!IsAsciiNameStart(Peek()))
            return {};
        size_t end = m_at;
        // A name with a letter beyond ASCII is refused whole: "naïve" gives nothing rather than
        // "na".
        while (end < m_s.size() && IsNameByte(m_s[end]))
            if (static_cast<unsigned char>(m_s[end++]) >= 0x80)
                return {};
        return m_s.substr(m_at, end - m_at);
    }

    // Literals separated by commas (one may trail) up to `close`, after the
    // first `count` of `items`. The items of the list read before are
    // reused; those beyond the ones read go.
    bool Items(char close, std::vector<ScriptLiteral>* items, int depth, size_t count = 0)
    {
        // resize drops what is left of the list read before: if it had five items and this one has
        // two, two remain. `count` is never above the size, because a slot is made before it is
        // counted.
        const auto done = [&] {
            if constexpr (kKeep)
                items->resize(count);
            return true;
        };
        Spaces();
        if (Eat(close))
            return done();
        if constexpr (kKeep) {
            // A recorded block is a list of about a dozen items, a call's
            // arguments a few: room for them saves the growth steps of each.
            items->reserve(close == ']' ? kUsualListItems : kUsualArguments);
        }
        for (;;) {
            ScriptLiteral* item = nullptr;
            if constexpr (kKeep) {
                // The pointer is taken after emplace_back, which may move the items. It stays
                // valid while the item is read, as nested values grow only the item's own list.
                if (count == items->size())
                    items->emplace_back();
                item = &(*items)[count];
            }
            ++count;
            if (!Literal(item, depth))
                return false;
            Spaces();
            if (Eat(close))
                return done();
            if (!Eat(','))
                return false;
            // A closing bracket may follow the comma, as in `(1, 2,)`. A second comma may not,
            // since Literal finds no value there.
            Spaces();
            if (Eat(close))
                return done();
        }
    }

    // Makes the literal a fresh one of its kind, keeping the storage of its
    // texts, and of its items where it is a list or tuple again.
    void Start(ScriptLiteral* literal, ScriptLiteral::Kind kind)
    {
        // Items of a list or tuple are left in place on purpose: Items() writes over them and cuts
        // the rest off. A path that ends a list without calling Items() must clear them itself.
        if constexpr (kKeep) {
            literal->kind = kind;
            literal->digits.clear();
            literal->number = 0;
            literal->text.clear();
            if (kind != ScriptLiteral::Kind::kList && kind != ScriptLiteral::Kind::kTuple)
                literal->items.clear();
        }
    }

    bool Literal(ScriptLiteral* literal, int depth)
    {
        using Kind = ScriptLiteral::Kind;
        // Arguments have depth 0, and each pair of brackets adds one. The bound keeps the
        // recursion from using up the stack.
        if (depth > kMaxDepth)
            return false;
        Spaces();
        const char c = Peek();
        if (AtEnd())
            return false;
        // One minus sign in front of a number, with spaces allowed between them. `--5`, `+5` and
        // `-True` are refused.
        if (c == '-') {
            ++m_at;
            Spaces();
            return StartsNumber() && Number(literal, true);
        }
        if (StartsNumber())
            return Number(literal, false);
        if (c == '"' || c == '\'')
            return Text(literal, false);
        if (c == '[') {
            ++m_at;
            Start(literal, Kind::kList);
            return Items(']', kKeep ? &literal->items : nullptr, depth + 1);
        }
        // `()` is an empty tuple, `(5)` is just 5 and `(5,)` is a tuple of one. Which it is shows
        // only after the first value, so that value is read into a local and then moved to its
        // place.
        if (c == '(') {
            ++m_at;
            Spaces();
            Start(literal, Kind::kTuple);
            if (Eat(')')) {
                // Start kept the old items, and no call of Items() cuts them off here.
                if constexpr (kKeep)
                    literal->items.clear();
                return true;
            }
            ScriptLiteral first;
            if (!Literal(kKeep ? &first : nullptr, depth + 1))
                return false;
            Spaces();
            if (Eat(')')) { // only brackets around one value
                if constexpr (kKeep)
                    *literal = std::move(first);
                return true;
            }
            if (!Eat(','))
                return false;
            if constexpr (kKeep) {
                // The first value is already read, so Items() starts with a count of 1 and goes on
                // behind it.
                literal->items.clear();
                literal->items.push_back(std::move(first));
            }
            return Items(')', kKeep ? &literal->items : nullptr, depth + 1, 1);
        }
        const std::string_view word = Word();
        if (word.empty())
            return false;
        // Word does not move the cursor, so this is the character right after the word. A quote
        // there makes the word a prefix: r keeps backslashes, u changes nothing, and others such
        // as b or f are refused.
        const char after = Peek(word.size());
        if ((word == "r" || word == "R" || word == "u" || word == "U") && (after == '"' || after == '\'')) {
            m_at += word.size();
            return Text(literal, word == "r" || word == "R");
        }
        if (word == "True" || word == "False" || word == "None") {
            Start(literal, word == "True" ? Kind::kTrue : word == "False" ? Kind::kFalse : Kind::kNone);
            m_at += word.size();
            return true;
        }
        // Any other name is a variable or an expression, whose value is not known here.
        return false;
    }

    bool StartsNumber() const { return IsDigit(Peek()) || (Peek() == '.' && IsDigit(Peek(1))); }

    // A decimal integer or a float without '_' (others go to Python).
    bool Number(ScriptLiteral* literal, bool negative)
    {
        // The minus sign is already read, so `text` below starts with a digit or a dot.
        const size_t begin = m_at;
        const auto digits = [&] {
            const size_t from = m_at;
            while (IsDigit(Peek()) && !AtEnd())
                ++m_at;
            return m_at - from;
        };
        const size_t whole = digits();
        bool isFloat = false;
        if (Peek() == '.') {
            ++m_at;
            isFloat = true;
            // digits() has to come first, as it also moves the cursor. With the tests swapped,
            // "5.25" would stop after "5." and be refused for the 2 behind it. "5." and ".5" both
            // pass.
            if (!digits() && !whole)
                return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_at;
            isFloat = true;
            if (Peek() == '+' || Peek() == '-')
                ++m_at;
            if (!digits())
                return false;
        }
        if (IsNameByte(Peek()) || Peek() == '.')
            return false; // 1j, 0x1, 1_0, 1e5.0 and the like
        const std::string_view text = m_s.substr(begin, m_at - begin);
        if (!isFloat) {
            if (text.size() > 1 && text[0] == '0')
                return false; // 00 is zero to Python; 01 is an error
            Start(literal, ScriptLiteral::Kind::kInt);
            if constexpr (kKeep) {
                // -0 is plain 0 as an integer, so it gets no sign. Digits are kept as text of any
                // length; whether they fit 32 bits is decided when a VARIANT is made.
                if (negative && text != "0")
                    literal->digits += '-';
                literal->digits.append(text);
            }
            return true;
        }
        // from_chars does not depend on the locale, so the decimal point is always a dot.
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return false; // out of range: Python's infinity or rounding to zero is left to Python
        Start(literal, ScriptLiteral::Kind::kFloat);
        // The sign is put on after reading, which keeps -0.0 distinct from 0.0.
        if constexpr (kKeep)
            literal->number = negative ? -value : value;
        return true;
    }

    // A string in quotes (three quotes too) at the cursor, after its prefix.
    bool Text(ScriptLiteral* literal, bool raw)
    {
        const char quote = Peek();
        // An empty string has two quotes and then something else, so it is not taken for a triple
        // quote; its second quote closes it in the loop.
        const bool triple = Peek(1) == quote && Peek(2) == quote;
        m_at += triple ? 3 : 1;
        Start(literal, ScriptLiteral::Kind::kText);
        std::string* out = kKeep ? &literal->text : nullptr;
        const std::array<bool, 256>& ends = quote == '"' ? kEndsDoubleQuoted : kEndsSingleQuoted;
        for (;;) {
            if (AtEnd())
                return false;
            const char c = m_s[m_at];
            if (c == quote && (!triple || (Peek(1) == quote && Peek(2) == quote))) {
                m_at += triple ? 3 : 1;
                return true;
            }
            // Refused in triple quotes too: a call that spans lines is left to Python.
            if (c == '\n' || c == '\r')
                return false;
            if (c != '\\' && static_cast<unsigned char>(c) < 0x80) {
                const char* const from = m_s.data() + m_at;
                const char* const last = m_s.data() + m_s.size();
                // The run starts after `c`, which is taken whatever the table says. In a
                // triple-quoted text `c` may be a single quote that does not close it, and a run
                // starting on it would be empty and loop forever.
                const char* run = from + 1;
                while (run != last && !ends[static_cast<unsigned char>(*run)])
                    ++run;
                if constexpr (kKeep)
                    out->append(from, size_t(run - from));
                m_at += size_t(run - from);
                continue;
            }
            if (c == '\\') {
                // In a raw string the backslash stays in the text together with the next
                // character, so r"\"" holds a backslash and a quote. That character cannot close
                // the string.
                if (raw) {
                    if (m_at + 1 >= m_s.size() || m_s[m_at + 1] == '\n' || m_s[m_at + 1] == '\r')
                        return false;
                    if constexpr (kKeep)
                        *out += '\\';
                    ++m_at; // the next character is kept as it stands, a quote too
                    if (!CodePoint(out))
                        return false;
                } else if (!Escape(out)) {
                    return false;
                }
                continue;
            }
            if (!CodePoint(out))
                return false;
        }
    }

    // Checks the bytes itself, because ReadCall and ReadLiteral take text that has not passed
    // CheckText.
    bool CodePoint(std::string* out)
    {
        const size_t n = Utf8Length(m_s, m_at);
        if (!n)
            return false;
        if constexpr (kKeep)
            out->append(m_s.substr(m_at, n));
        m_at += n;
        return true;
    }

    void Append(std::string* out, char32_t cp)
    {
        if constexpr (kKeep)
            AppendUtf8(*out, cp);
    }

    // The escapes that Python reads without a warning; others go to Python.
    bool Escape(std::string* out)
    {
        ++m_at; // the backslash
        const char c = Peek();
        if (AtEnd())
            return false;
        // The two tables run in parallel: the place of the letter in kSimple is the place of its
        // code in kValues. 'n' stands at 6 in the first, and 10 stands at 6 in the second.
        static constexpr std::string_view kSimple = "\\'\"abfnrtv";
        static constexpr char32_t kValues[] = {U'\\', U'\'', U'"', 7, 8, 12, 10, 13, 9, 11};
        if (const size_t i = kSimple.find(c); i != std::string_view::npos) {
            Append(out, kValues[i]);
            ++m_at;
            return true;
        }
        // At most three digits belong to the escape: "\1234" is 64 + 16 + 3 = 83, an 'S', followed
        // by the character 4. "\400" is 256, above 0377, and is refused.
        if (c >= '0' && c <= '7') {
            char32_t value = 0;
            for (int n = 0; n < 3 && Peek() >= '0' && Peek() <= '7' && !AtEnd(); ++n)
                value = value * 8 + char32_t(m_s[m_at++] - '0');
            if (value > 0377)
                return false;
            Append(out, value);
            return true;
        }
        // Exactly this many digits must follow. The number is a code point, not a byte: "\xe9" is
        // appended as C3 A9.
        const int width = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : 0;
        if (!width)
            return false; // \N{...}, unknown escapes, a backslash ending the line
        ++m_at;
        char32_t value = 0;
        for (int n = 0; n < width; ++n) {
            const int h = HexValue(Peek());
            if (h < 0 || AtEnd())
                return false;
            value = value * 16 + char32_t(h);
            ++m_at;
        }
        if (value > kMaxCodePoint)
            return false;
        Append(out, value);
        return true;
    }

    // A view: the text must outlive the reader.
    std::string_view m_s;
    size_t m_at = 0;
};

// Walks the text logical line by logical line, as Python's tokenizer sees
// strings, comments, brackets and continuations.
class Splitter {
public:
    Splitter(std::string_view s, std::vector<ScriptSegment>& segments, std::string* why)
        : m_s(s), m_segments(segments), m_why(why)
    {
    }

    bool Run()
    {
        while (m_at < m_s.size()) {
            const size_t begin = m_at;
            const int line = m_line;
            // A line that reads whole as a call is one logical line of its own
            // (its brackets and strings close, and no backslash ends it).
            if (IsAsciiNameStart(m_s[begin])) {
                const size_t lineEnd = std::min(m_s.find('\n', begin), m_s.size());
                // The carriage return is cut off because the reader would refuse it after the
                // closing bracket.
                const size_t end = lineEnd > begin && m_s[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
                if (LineReader<false>(m_s.substr(begin, end - begin)).Call(nullptr)) {
                    m_at = std::min(lineEnd + 1, m_s.size());
                    // The last line may end without a break, and then there is no next line to
                    // count.
                    m_line += lineEnd < m_s.size() ? 1 : 0;
                    AddCall(begin, end, line);
                    continue;
                }
            }
            size_t end = 0;
            bool hasTokens = false;
            if (!LogicalLine(end, hasTokens))
                return false;
            // A chunk starts at its first line and takes in the following ones until a call or the
            // end of the text closes it.
            if (!m_chunkOpen) {
                m_chunkOpen = true;
                m_chunkBegin = begin;
                m_chunkLine = line;
                m_chunkHasTokens = false;
            }
            m_chunkHasTokens = m_chunkHasTokens || hasTokens;
        }
        CloseChunk(m_s.size());
        return true;
    }

private:
    void AddCall(size_t begin, size_t end, int line)
    {
        // Closing the chunk first keeps the segments in the order of the source.
        CloseChunk(begin);
        ScriptSegment segment;
        segment.isCall = true;
        segment.line = line;
        segment.begin = begin;
        segment.end = end;
        m_segments.push_back(segment);
    }

    void CloseChunk(size_t end)
    {
        // A chunk of blank lines and comments gives no segment. The flag is not reset here but
        // when the next chunk opens.
        if (m_chunkOpen && m_chunkHasTokens) {
            ScriptSegment segment;
            segment.line = m_chunkLine;
            segment.begin = m_chunkBegin;
            segment.end = end;
            m_segments.push_back(std::move(segment));
        }
        m_chunkOpen = false;
    }

    char At(size_t i) const { return i < m_s.size() ? m_s[i] : '\0'; }
    // The length of the line break at `i` (0: none).
    size_t Break(size_t i) const { return At(i) == '\n' ? 1 : (At(i) == '\r' && At(i + 1) == '\n') ? 2 : 0; }

    // Reads one logical line from m_at; `end` is where its last line break
    // starts (or the end of the text). m_at moves past the break.
    bool LogicalLine(size_t& end, bool& hasTokens)
    {
        // A stack of the open brackets: a line break ends the logical line only when it is empty.
        std::string brackets;
        const bool atColumnZero = m_at < m_s.size() && m_s[m_at] != ' ' && m_s[m_at] != '\t' && m_s[m_at] != '\f';
        while (m_at < m_s.size()) {
            const char c = m_s[m_at];
            if (const size_t n = Break(m_at)) {
                end = m_at;
                m_at += n;
                ++m_line;
                if (brackets.empty())
                    return true;
                continue;
            }
            // Brackets and quotes in a comment do not count. The break itself is left for the next
            // turn, which ends the line or goes on inside brackets.
            if (c == '#') {
                while (m_at < m_s.size() && !Break(m_at))
                    ++m_at;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\f') {
                ++m_at;
                continue;
            }
            // Only ever set to true, so the caller has to start it at false.
            hasTokens = true;
            if (c == '\\') {
                // Outside a string a backslash may only join two lines, so a break must follow at
                // once.
                const size_t n = Break(m_at + 1);
                if (!n)
                    return Refuse(m_why, "a backslash outside a string");
                m_at += 1 + n;
                ++m_line;
                if (m_at >= m_s.size())
                    return Refuse(m_why, "a continuation at the end");
                continue;
            }
            if (c == '(' || c == '[' || c == '{') {
                brackets += c;
                ++m_at;
                continue;
            }
            if (c == ')' || c == ']' || c == '}') {
                // Kinds must match, not just numbers: "(]" is refused.
                const char open = c == ')' ? '(' : c == ']' ? '[' : '{';
                if (brackets.empty() || brackets.back() != open)
                    return Refuse(m_why, "brackets that do not match");
                brackets.pop_back();
                ++m_at;
                continue;
            }
            if (c == '"' || c == '\'') {
                if (!String(false))
                    return false;
                continue;
            }
            if (IsDigit(c)) {
                // Taken as one piece, so that the letters of 0x1F or 1e5 are not read as a word or
                // a string prefix.
                while (m_at < m_s.size() && (IsNameByte(m_s[m_at]) || m_s[m_at] == '.'))
                    ++m_at;
                continue;
            }
            if (IsNameByte(c)) {
                const size_t from = m_at;
                while (m_at < m_s.size() && IsNameByte(m_s[m_at]))
                    ++m_at;
                const std::string_view word = m_s.substr(from, m_at - from);
                // A word right before a quote is taken for a prefix. Since f is not among those
                // accepted, formatted strings, whose braces can hold code with quotes of its own,
                // refuse the script.
                if (At(m_at) == '"' || At(m_at) == '\'') {
                    std::string prefix(word);
                    for (char& p : prefix)
                        p = char(p >= 'A' && p <= 'Z' ? p - 'A' + 'a' : p);
                    if (prefix != "r" && prefix != "u" && prefix != "b" && prefix != "br" && prefix != "rb")
                        return Refuse(m_why, "a string prefix other than r, u and b");
                    if (!String(prefix.find('r') != std::string::npos))
                        return false;
                } else if (word == "global" && atColumnZero) {
                    return Refuse(m_why, "a global statement at module level");
                }
                continue;
            }
            ++m_at;
        }
        end = m_s.size();
        if (!brackets.empty())
            return Refuse(m_why, "a bracket left open");
        return true;
    }

    // Skips the string at m_at (its prefix read).
    bool String(bool raw)
    {
        (void)raw; // a backslash keeps the next character from ending a raw string too
        const char quote = m_s[m_at];
        const bool triple = At(m_at + 1) == quote && At(m_at + 2) == quote;
        m_at += triple ? 3 : 1;
        while (m_at < m_s.size()) {
            const char c = m_s[m_at];
            if (c == quote && (!triple || (At(m_at + 1) == quote && At(m_at + 2) == quote))) {
                m_at += triple ? 3 : 1;
                return true;
            }
            if (c == '\\') {
                ++m_at;
                // A backslash before a break carries the string on to the next line, also in
                // single quotes, and that line has to be counted.
                if (const size_t n = Break(m_at)) {
                    m_at += n;
                    ++m_line;
                } else if (m_at < m_s.size()) {
                    // Steps over the whole escaped character, and by at least one byte so that the
                    // walk moves on.
                    m_at += std::max<size_t>(1, Utf8Length(m_s, m_at));
                }
                continue;
            }
            if (const size_t n = Break(m_at)) {
                if (!triple)
                    return Refuse(m_why, "a string left open at the end of its line");
                m_at += n;
                ++m_line;
                continue;
            }
            // Single bytes are enough here: the later bytes of a UTF-8 character are 80 or more
            // and cannot look like a quote, a backslash or a break.
            ++m_at;
        }
        return Refuse(m_why, "a string left open at the end");
    }

    std::string_view m_s;
    std::vector<ScriptSegment>& m_segments;
    std::string* m_why;
    size_t m_at = 0;
    // Counts from 1 and must grow with each break passed, in strings and continuations too, as the
    // segments take their line from it.
    int m_line = 1;
    // The other chunk fields mean something only while this is true.
    bool m_chunkOpen = false;
    size_t m_chunkBegin = 0;
    int m_chunkLine = 1;
    bool m_chunkHasTokens = false;
};

} // namespace

bool LiteralStatementReader::Read(std::string_view source, bool readsCoding, std::vector<ScriptSegment>& segments,
                                  std::string* why)
{
    segments.clear();
    // The order matters: the Splitter counts on valid UTF-8 and on no lone carriage return, which
    // CheckText ensures. A refusal halfway leaves no segments behind.
    if (!CheckText(source, readsCoding, why) || !Splitter(source, segments, why).Run()) {
        segments.clear();
        return false;
    }
    return true;
}

bool LiteralStatementReader::ReadLiteral(std::string_view text, ScriptLiteral& literal)
{
    // Starts from an empty literal, so nothing of an earlier value is kept or reused here, unlike
    // in ReadCall.
    literal = ScriptLiteral();
    return LineReader<true>(text).WholeLiteral(&literal);
}

bool LiteralStatementReader::ReadCall(std::string_view line, LiteralCall& call)
{
    // Needed although the reader takes no breaks between its parts: it stops at '#' and would miss
    // a second line behind a comment.
    if (line.find('\n') != std::string_view::npos)
        return false;
    return LineReader<true>(line).Call(&call);
}

} // namespace scripthost
