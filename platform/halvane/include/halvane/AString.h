#pragma once
// AString: the wide string used for every name, key and text.
#include <string>
#include <string_view>
#include <vector>

class AString : public std::wstring {
public:
    AString() = default;
    AString(const wchar_t* s) : std::wstring(s ? s : L"") {}
    AString(const wchar_t* s, size_t n) : std::wstring(s, n) {}
    AString(const std::wstring& s) : std::wstring(s) {}
    AString(std::wstring&& s) : std::wstring(std::move(s)) {}
    AString(std::wstring_view s) : std::wstring(s) {}
    AString(size_t n, wchar_t c) : std::wstring(n, c) {}
    // Narrow texts are taken as UTF-8.
    explicit AString(const char* utf8);
    explicit AString(const std::string& utf8);

    // printf-style formatting with a wide format ("%d", "%ls", "%g", "%.17g", ...).
    // "%s" takes a wide string (const wchar_t*), as in the host's own format strings.
    static AString Format(const wchar_t* format, ...);
    // Replaces the contents by the formatted text and returns *this.
    AString& FormatInPlace(const wchar_t* format, ...);
    // The text of Format(L"%.<significant>g", value), made without printf.
    static AString FormatReal(double value, int significant);
    // The same text appended to `out`.
    static void AppendReal(AString& out, double value, int significant);
    // ASCII characters (digits, say) widened and appended in one piece.
    static void AppendAscii(AString& out, const char* begin, const char* end);

    // <0, 0, >0 like wcscmp.
    int Compare(const AString& other) const;
    // Compare without regard to letter case; 0 when equal.
    int CompareNoCase(const AString& other) const;
    bool EqualsNoCase(const AString& other) const { return CompareNoCase(other) == 0; }

    AString ToUpper() const;
    AString ToLower() const;
    AString Trimmed() const;
    bool StartsWith(const AString& prefix) const;
    bool EndsWith(const AString& suffix) const;
    // Replaces every occurrence of `from` by `to`; returns the number replaced.
    int Replace(const AString& from, const AString& to);

    // Splits at any of the separator characters. Empty pieces are dropped
    // unless keepEmpty is true.
    std::vector<AString> TokenizeString(const AString& separators, bool keepEmpty = false) const;
    void TokenizeString(const AString& separators, std::vector<AString>& out, bool keepEmpty = false) const;

    // True when the whole text (blanks around it allowed) reads as a decimal
    // number: optional sign, digits with an optional point, optional exponent.
    bool IsNumber() const;
    // Converts the text to a number; false when it is not one.
    bool ToDouble(double& out) const;
    bool ToInt(int& out) const;

    // Wildcard match without regard to case: "*" any run, "?" one character.
    bool MatchNoCase(const AString& pattern) const;
    // Wildcard match with case.
    bool Match(const AString& pattern) const;

    // UTF-8 conversion.
    std::string ToUtf8() const;
    static AString FromUtf8(std::string_view utf8);
    // True when every character is 7-bit ASCII.
    bool IsASCII() const;
    // The text as 7-bit ASCII; other characters become '?'.
    std::string ASCII() const;
};

namespace i18n {
bool StrMatch(const AString& text, const AString& pattern);
bool StrNoCaseMatch(const AString& text, const AString& pattern);
} // namespace i18n

// Hash support so AString can key unordered containers.
template <>
struct std::hash<AString> {
    size_t operator()(const AString& s) const noexcept { return std::hash<std::wstring>()(s); }
};
