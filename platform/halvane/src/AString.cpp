/*
 * Implements the wide text class: printf-style formatting, number output and parsing, comparison,
 * wildcard matching, splitting and UTF-8 conversion. Formatted text goes through VFormat, which
 * adapts the format and grows its buffer until the result fits. Reals go through AppendReal, which
 * tries the integer digits, then the shortest round-trip digits, then a rounding to the precision
 * asked for. The parsers trim first and write their result only on success, so a refused text
 * leaves the caller's number as it was. Text is handled as one wchar_t per code point, which the
 * UTF-8 conversions rely on.
 */
#include "halvane/AString.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <system_error>

namespace {

// A null format gives an empty text. The format is rewritten character by character into `fmt`,
// then printed with growing buffers.
AString VFormat(const wchar_t* format, va_list args)
{
    if (!format)
        return AString();
    // glibc's wide printf takes %s as a narrow string; the host's formats pass
    // wide strings to %s, so rewrite %s as %ls (and %c as %lc) first.
    std::wstring fmt;
    // Room for a few inserted `l` modifiers; more of them only make the string grow.
    fmt.reserve(wcslen(format) + 8);
    for (const wchar_t* p = format; *p; ++p) {
        fmt.push_back(*p);
        if (*p != L'%')
            continue;
        // `q` runs ahead over one conversion while `p` stays on its percent sign. "%-5s" becomes
        // "%-5ls", and "%d" comes through unchanged.
        const wchar_t* q = p + 1;
        // Both percent signs are consumed together, so in "%%s" the `s` stays plain text and is
        // not taken for a conversion.
        if (*q == L'%') {
            fmt.push_back(*q);
            p = q;
            continue;
        }
        // copy flags, width, precision and length modifiers
        while (*q && wcschr(L"-+ #0123456789.*hlLqjzt", *q)) {
            fmt.push_back(*q);
            ++q;
        }
        // A format that already says "%ls" has its `l` copied by the loop above, so the check of
        // the last character keeps it from getting a second one.
        if (*q == L's' || *q == L'c') {
            if (fmt.back() != L'l')
                fmt.push_back(L'l');
            fmt.push_back(*q);
        } else if (*q == L'S') {
            fmt.push_back(L'l');
            fmt.push_back(L's');
        } else if (*q) {
            fmt.push_back(*q);
        } else {
            break;
        }
        // `p` moves to the conversion letter; the loop's own step then goes past it.
        p = q;
    }
    std::vector<wchar_t> buffer(256);
    for (;;) {
        // Printing uses up a va_list, and the loop may print several times, so each try works on a
        // fresh copy of `args`.
        va_list copy;
        va_copy(copy, args);
        int n = std::vswprintf(buffer.data(), buffer.size(), fmt.c_str(), copy);
        va_end(copy);
        // vswprintf returns a negative number when the buffer is too small and does not tell the
        // size needed, so the buffer grows fourfold, from 256 up to 2^26 characters, before the
        // text is given up as empty.
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return AString(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() >= (1u << 26))
            return AString(); // malformed format (e.g. an encoding error)
        buffer.resize(buffer.size() * 4);
    }
}

// The whole text must match the whole pattern; an empty pattern matches only an empty text. Only
// the last '*' is remembered, since an earlier one never needs to take more once a later one is
// reached.
bool WildMatch(const wchar_t* s, const wchar_t* p, bool noCase)
{
    // iterative matcher with single backtrack point for '*'
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    auto eq = [noCase](wchar_t a, wchar_t b) {
        return noCase ? std::towlower(a) == std::towlower(b) : a == b;
    };
    while (*s) {
        // The star is tested before equality, so a '*' in the pattern is a wildcard even where the
        // text has a '*' too. It first stands for nothing, and `resume` marks where its run ends.
        if (*p == L'*') {
            star = p++;
            resume = s;
        } else if (*p == L'?' || (*p && eq(*p, *s))) {
            ++p;
            ++s;
        } else if (star) {
            // Mismatch after a star: let the star take one more character and try again behind it.
            // "aXbXc" against "a*Xc" fails at 'b', the star grows over "Xb", and the final "Xc"
            // then matches.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // With the text used up, trailing stars match nothing; anything else left in the pattern is a
    // mismatch.
    while (*p == L'*')
        ++p;
    return *p == 0;
}

} // namespace

// A null pointer gives an empty text; narrow input is read as UTF-8.
AString::AString(const char* utf8) : AString(FromUtf8(utf8 ? utf8 : "")) {}
AString::AString(const std::string& utf8) : AString(FromUtf8(utf8)) {}

AString AString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    AString r = VFormat(format, args);
    va_end(args);
    return r;
}

namespace {
// %.<significant>g of a finite value from its shortest round-trip digits,
// or false when those need more digits than asked for. Up to 15 digits the
// shortest digits are then the correctly rounded ones: the value is within
// half a unit in the 17th digit of them, far less than half a unit in the
// 15th, so no other text of that many digits is nearer. Much cheaper than
// rounding to a precision. Subnormal values hold too few bits for this.
// The text is appended to `out`, which is left as it was on false.
bool FormatShortReal(double value, int significant, AString& out)
{
    // The longest shortest-form double, sign and three-digit exponent included, fits well within
    // 32 characters, and its at most 17 digits fit `mantissa`.
    char digits[32];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific);
    if (r.ec != std::errc())
        return false;
    // "-d.ddde+XX": the sign, the digits without the point, the exponent.
    const char* p = digits;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char* end = r.ptr;
    const char* e = std::find(p, end, 'e');
    if (e == end)
        return false;
    char mantissa[24];
    int count = 0;
    for (const char* q = p; q != e; ++q)
        if (*q != '.')
            mantissa[count++] = *q;
    if (count > significant)
        return false;
    int exponent = 0;
    // from_chars accepts a minus but no leading plus, so a '+' in the exponent is stepped over.
    if (std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent).ec != std::errc())
        return false;
    // The same bounds as printf's %g: fixed notation from an exponent of -4 up to just below the
    // digit count.
    if (exponent < -4 || exponent >= significant) {
        // printf's exponent form with trailing zeros gone is the shortest one.
        AString::AppendAscii(out, digits, end);
        return true;
    }
    if (negative)
        out += L'-';
    // For 0.00125 the digits are "125" and the exponent is -3: "0." is followed by two zeros and
    // then "125".
    if (exponent < 0) {
        out += L"0.";
        out.append(size_t(-exponent - 1), L'0');
        AString::AppendAscii(out, mantissa, mantissa + count);
        return true;
    }
    // Digits before the point: 12.5 has the digits "125" and exponent 1, so two go before the
    // point and "5" after it.
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i)
        out += i < count ? wchar_t(mantissa[i]) : L'0';
    if (count > whole) {
        out += L'.';
        AString::AppendAscii(out, mantissa + whole, mantissa + count);
    }
    return true;
}
} // namespace

AString AString::FormatReal(double value, int significant)
{
    AString text;
    AppendReal(text, value, significant);
    return text;
}

void AString::AppendAscii(AString& out, const char* begin, const char* end)
{
    // A range of narrow characters appended as it is would go through a
    // temporary text first: short runs are widened on the stack.
    wchar_t wide[64];
    while (begin != end) {
        wchar_t* w = wide;
        // Going through unsigned char keeps a byte above 0x7F from turning into a negative wide
        // character.
        for (; begin != end && w != wide + 64; ++begin)
            *w++ = static_cast<unsigned char>(*begin);
        out.append(wide, size_t(w - wide));
    }
}

void AString::AppendReal(AString& out, double value, int significant)
{
    // A whole number of no more digits than asked for is its integer's
    // digits (printf writes no point for it, and "-0" keeps its sign).
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                              1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    // The bound also keeps the cast to long long in range and turns away infinities and NaN, whose
    // comparison is false. 1200 with 4 digits is printed as "1200"; with 3 it is not below 1000
    // and comes out further down as "1.2e+03".
    if (significant >= 1 && significant <= 17 && std::fabs(value) < kPowersOfTen[significant] &&
        value == std::trunc(value) && (value != 0 || !std::signbit(value))) {
        char digits[24];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
        AString::AppendAscii(out, digits, r.ptr);
        return;
    }
    // Zero is not a normal number, so it is let in by name; here it is negative zero, written
    // "-0".
    const bool shortFits = significant >= 1 && significant <= 15 && (std::isnormal(value) || value == 0);
    if (shortFits && FormatShortReal(value, significant, out))
        return;
    // to_chars writes what printf writes in the C locale, which is the only
    // locale the process runs in.
    char buffer[64];
    // The digit limit keeps the result within the 64 characters. Other counts go to printf, where
    // a negative one means that no precision was given.
    const std::to_chars_result r =
        significant >= 0 && significant <= 32
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, significant)
            : std::to_chars_result{buffer, std::errc::invalid_argument};
    if (r.ec != std::errc()) {
        out += Format(L"%.*g", significant, value);
        return;
    }
    AString::AppendAscii(out, buffer, r.ptr);
}

AString& AString::FormatInPlace(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    // The text is complete before it is assigned, so the arguments may point into this string's
    // own characters.
    AString r = VFormat(format, args);
    va_end(args);
    assign(r);
    return *this;
}

// Orders by character code, not by language rules; only the sign of the result has a meaning.
int AString::Compare(const AString& other) const
{
    return compare(other);
}

// Compares character by character in lower case; when one text is the beginning of the other, the
// shorter comes first: "abc" against "ABCD" gives -1.
int AString::CompareNoCase(const AString& other) const
{
    size_t n = std::min(size(), other.size());
    for (size_t i = 0; i < n; ++i) {
        wint_t a = std::towlower((*this)[i]);
        wint_t b = std::towlower(other[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (size() == other.size())
        return 0;
    return size() < other.size() ? -1 : 1;
}

AString AString::ToUpper() const
{
    AString r(*this);
    for (auto& c : r)
        c = static_cast<wchar_t>(std::towupper(c));
    return r;
}

AString AString::ToLower() const
{
    AString r(*this);
    for (auto& c : r)
        c = static_cast<wchar_t>(std::towlower(c));
    return r;
}

// A text of blanks alone moves `b` up to `e` and gives an empty text.
AString AString::Trimmed() const
{
    size_t b = 0, e = size();
    while (b < e && std::iswspace((*this)[b]))
        ++b;
    while (e > b && std::iswspace((*this)[e - 1]))
        --e;
    return AString(substr(b, e - b));
}

bool AString::StartsWith(const AString& prefix) const
{
    return size() >= prefix.size() && compare(0, prefix.size(), prefix) == 0;
}

bool AString::EndsWith(const AString& suffix) const
{
    return size() >= suffix.size() && compare(size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Returns the number of replacements. An empty `from` would be found at every position, so it
// replaces nothing.
int AString::Replace(const AString& from, const AString& to)
{
    if (from.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = find(from, pos)) != npos) {
        replace(pos, from.size(), to);
        // Searching goes on behind the inserted text, so replacing "a" by "aa" ends and does not
        // find its own output.
        pos += to.size();
        ++count;
    }
    return count;
}

// Each character of `separators` separates on its own. Tokens are appended to `out`, which is not
// cleared. "a,,b" gives "a" and "b", with an empty token between them when keepEmpty is set.
void AString::TokenizeString(const AString& separators, std::vector<AString>& out, bool keepEmpty) const
{
    size_t start = 0;
    for (size_t i = 0; i <= size(); ++i) {
        // The end of the text closes the last token like a separator; the size test must come
        // first so that no character is looked up there. An empty text thus gives one empty token
        // with keepEmpty and none without.
        if (i == size() || separators.find((*this)[i]) != npos) {
            if (i > start || keepEmpty)
                out.emplace_back(substr(start, i - start));
            start = i + 1;
        }
    }
}

std::vector<AString> AString::TokenizeString(const AString& separators, bool keepEmpty) const
{
    std::vector<AString> out;
    TokenizeString(separators, out, keepEmpty);
    return out;
}

bool AString::IsNumber() const
{
    double d;
    return ToDouble(d);
}

// The scan decides what counts as a number, because strtod alone would also take "inf", "nan" and
// hexadecimal forms. "5.", ".5" and "1e3" pass; ".", "1e" and "5mm" do not.
bool AString::ToDouble(double& out) const
{
    AString t = Trimmed();
    if (t.empty())
        return false;
    // Accept only plain decimal forms: sign, digits, point, exponent.
    size_t i = 0;
    if (t[i] == L'+' || t[i] == L'-')
        ++i;
    size_t digits = 0;
    while (i < t.size() && std::iswdigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == L'.') {
        ++i;
        while (i < t.size() && std::iswdigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on either side of the point count, but there must be at least one.
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == L'e' || t[i] == L'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == L'+' || t[j] == L'-'))
            ++j;
        size_t expDigits = 0;
        while (j < t.size() && std::iswdigit(t[j])) {
            ++j;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
        i = j;
    }
    if (i != t.size())
        return false;
    std::string narrow = t.ASCII();
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(narrow.c_str(), &end);
    if (end != narrow.c_str() + narrow.size())
        return false;
    out = v;
    return true;
}

bool AString::ToInt(int& out) const
{
    AString t = Trimmed();
    if (t.empty())
        return false;
    std::string narrow = t.ASCII();
    // strtol reports overflow only through errno and never clears it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(narrow.c_str(), &end, 10);
    // Where long has 64 bits, "3000000000" converts without an error and is refused by the range
    // test. "12.5" is refused because strtol stops at the point.
    if (errno != 0 || end != narrow.c_str() + narrow.size() || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool AString::MatchNoCase(const AString& pattern) const
{
    return WildMatch(c_str(), pattern.c_str(), true);
}

bool AString::Match(const AString& pattern) const
{
    return WildMatch(c_str(), pattern.c_str(), false);
}

std::string AString::ToUtf8() const
{
    std::string out;
    out.reserve(size());
    for (wchar_t wc : *this) {
        uint32_t c = static_cast<uint32_t>(wc);
        // Surrogates and codes above 0x10FFFF have no UTF-8 form and become the replacement
        // character U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // The lead byte holds the top bits and each following byte six more: U+00E9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Decoding never fails: each byte that starts no complete sequence becomes U+FFFD.
AString AString::FromUtf8(std::string_view s)
{
    AString out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t c;
        size_t extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the input or by a byte that is no continuation is
            // refused.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            // Only the lead byte is skipped, so the bytes after it are read afresh: E2 82 41 gives
            // two replacement characters and then 'A', which is not swallowed.
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += extra + 1;
    }
    return out;
}

bool AString::IsASCII() const
{
    for (wchar_t c : *this)
        if (static_cast<uint32_t>(c) > 0x7F)
            return false;
    return true;
}

// Keeps the length: each character beyond ASCII becomes one '?'. The number parsers rely on this,
// since a '?' stops strtod and strtol before the end and the text is refused.
std::string AString::ASCII() const
{
    std::string out;
    out.reserve(size());
    for (wchar_t c : *this)
        out.push_back(static_cast<uint32_t>(c) <= 0x7F ? static_cast<char>(c) : '?');
    return out;
}

namespace i18n {
bool StrMatch(const AString& text, const AString& pattern)
{
    return text.Match(pattern);
}
bool StrNoCaseMatch(const AString& text, const AString& pattern)
{
    return text.MatchNoCase(pattern);
}
} // namespace i18n
