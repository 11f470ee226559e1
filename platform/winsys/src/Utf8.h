/*
 * Converts between UTF-8 bytes and wide strings, treating each wchar_t as one whole character.
 * Reading is strict and stops at the first broken sequence, while writing always succeeds by
 * replacing values that are not characters.
 */
#pragma once
// UTF-8 conversions inside the window system.
#include <cstdint>
#include <string>

namespace winsys::utf8 {

// ---- UTF-8 ----
inline bool IsScalar(uint32_t c)
{
    // The range 0xD800 to 0xDFFF holds surrogates, which are not characters in their own right.
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

inline void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC takes three bytes: E2, 82, AC.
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

// Decodes one character at `i`; false for a broken sequence.
inline bool DecodeUtf8(const std::string& s, size_t& i, uint32_t& c)
{
    // `i` must be inside the string. It moves on only after success.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char first = b(i);
    int extra = 0;
    uint32_t minimum = 0;
    if (first < 0x80) {
        c = first;
        ++i;
        return true;
    } else if ((first & 0xE0) == 0xC0) {
        extra = 1;
        c = first & 0x1F;
        minimum = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        c = first & 0x0F;
        minimum = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        c = first & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    // The last byte needed is at i + extra, so that index must exist.
    if (i + size_t(extra) >= s.size())
        return false;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = b(i + size_t(k));
        if ((next & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum of 0x80.
    if (c < minimum || !IsScalar(c))
        return false;
    i += size_t(extra) + 1;
    return true;
}

inline std::wstring FromUtf8(const std::string& s, bool& ok)
{
    std::wstring out;
    ok = true;
    for (size_t i = 0; i < s.size();) {
        uint32_t c = 0;
        if (!DecodeUtf8(s, i, c)) {
            // The text decoded before the broken sequence is still returned, so callers must check
            // `ok`.
            ok = false;
            return out;
        }
        out += wchar_t(c);
    }
    return out;
}

inline std::string ToUtf8(const std::wstring& s)
{
    std::string out;
    for (wchar_t c : s)
        AppendUtf8(out, IsScalar(uint32_t(c)) ? uint32_t(c) : 0xFFFD);
    return out;
}


} // namespace winsys::utf8
