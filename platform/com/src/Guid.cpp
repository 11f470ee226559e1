/*
 * Converts GUIDs to and from text and gives them equality and a strict order. GUIDFromString does
 * the parsing and reports bad text by its result. MakeGUID wraps it for constants such as the
 * interface ids below, and what StringFromGUID writes, GUIDFromString reads back to the same
 * value.
 */
#include <cstdio>
#include <cwchar>

#include "com/Com.h"

// Set during static initialization, so static initializers in other source files must not count on
// it.
const IID IID_IUnknown = MakeGUID(L"{00000000-0000-0000-C000-000000000046}");
const IID IID_IClassFactory = MakeGUID(L"{00000001-0000-0000-C000-000000000046}");

bool GUID::operator==(const GUID& o) const
{
    if (Data1 != o.Data1 || Data2 != o.Data2 || Data3 != o.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (Data4[i] != o.Data4[i])
            return false;
    return true;
}

bool GUID::operator<(const GUID& o) const
{
    if (Data1 != o.Data1)
        return Data1 < o.Data1;
    if (Data2 != o.Data2)
        return Data2 < o.Data2;
    if (Data3 != o.Data3)
        return Data3 < o.Data3;
    for (int i = 0; i < 8; ++i)
        if (Data4[i] != o.Data4[i])
            return Data4[i] < o.Data4[i];
    return false;
}

std::wstring StringFromGUID(const GUID& g)
{
    wchar_t buffer[40];
    // The text takes 38 characters, so with its terminator it fits the 40.
    std::swprintf(buffer, 40, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return buffer;
}

bool GUIDFromString(const std::wstring& text, GUID& out)
{
    std::wstring t = text;
    // Braces are accepted only as a pair; a single one leaves a wrong length and is refused below.
    if (t.size() == 38 && t.front() == L'{' && t.back() == L'}')
        t = t.substr(1, 36);
    if (t.size() != 36)
        return false;
    auto hex = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'a' && c <= L'f')
            return c - L'a' + 10;
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;
    };
    uint8_t bytes[16];
    size_t k = 0;
    for (size_t i = 0; i < t.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != L'-')
                return false;
            ++i;
            continue;
        }
        // The groups have 8, 4, 4, 4 and 12 digits, all even, so a pair never straddles a dash, i
        // + 1 stays below 36 and exactly 16 bytes are filled.
        const int hi = hex(t[i]), lo = hex(t[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[k++] = uint8_t(hi * 16 + lo);
        i += 2;
    }
    GUID g;
    // The text has the most significant byte first: 00020401 gives bytes 00 02 04 01 and so
    // 0x00020401 on any machine.
    g.Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.Data2 = uint16_t(bytes[4] << 8 | bytes[5]);
    g.Data3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    // Written only on success; bad text leaves the caller's value as it was.
    out = g;
    return true;
}

GUID MakeGUID(const wchar_t* text)
{
    GUID g;
    GUIDFromString(text ? text : L"", g);
    return g;
}
