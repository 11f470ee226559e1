#include "geomkernel/NamedColorAttributes.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

namespace {
// A piece as AString::ToInt reads it. Plain decimal pieces of up to nine
// digits, the ones colours are written with, are read in place.
bool ColorPieceToInt(std::wstring_view piece, int& value)
{
    const size_t sign = !piece.empty() && piece.front() == L'-' ? 1 : 0;
    const auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    if (piece.size() > sign && piece.size() - sign <= 9 && std::all_of(piece.begin() + sign, piece.end(), isDigit)) {
        int v = 0;
        for (size_t k = sign; k < piece.size(); ++k)
            v = v * 10 + int(piece[k] - L'0');
        value = sign ? -v : v;
        return true;
    }
    return AString(piece).ToInt(value);
}
} // namespace

bool ParseColorText(const AString& text, int& red, int& green, int& blue)
{
    // The first three pieces between '(', ' ' and ')', as
    // TokenizeString(L"( )") cuts them, without a text per piece.
    bool isNum[3] = {false, false, false};
    int rgb[3] = {0, 0, 0};
    size_t count = 0;
    size_t start = 0;
    const std::wstring_view all(text);
    for (size_t k = 0; k <= all.size() && count < 3; ++k) {
        if (k < all.size() && all[k] != L'(' && all[k] != L' ' && all[k] != L')')
            continue;
        if (k > start) {
            isNum[count] = ColorPieceToInt(all.substr(start, k - start), rgb[count]);
            if (!isNum[count])
                rgb[count] = 0;
            rgb[count] = std::clamp(rgb[count], 0, 255);
            ++count;
        }
        start = k + 1;
    }
    // A text that is no colour is the writer's error, answered as false.
    red = rgb[0];
    green = rgb[1];
    blue = rgb[2];
    return isNum[0] && isNum[1] && isNum[2];
}

CNamedColorAttributes& CNamedColorAttributes::operator=(const CNamedColorAttributes& other)
{
    if (this != &other) {
        m_name = other.m_name;
        m_color = other.m_color;
    }
    return *this;
}

void CNamedColorAttributes::CopyFromSameClass(const MUndoableObject& other, const char* assertText)
{
    const bool sameClass = typeid(other) == typeid(*this);
    TAV_ASSERT_TEXT(sameClass, assertText);
    if (!sameClass)
        return;
    const auto& attributes = static_cast<const CNamedColorAttributes&>(other);
    m_name = attributes.m_name;
    m_color = attributes.m_color;
}

void CNamedColorAttributes::GetColor(short& red, short& green, short& blue) const
{
    red = static_cast<short>((m_color >> 16) & 0xFF);
    green = static_cast<short>((m_color >> 8) & 0xFF);
    blue = static_cast<short>(m_color & 0xFF);
}

void CNamedColorAttributes::SetColor(int red, int green, int blue)
{
    m_color = red * 65536 + green * 256 + blue;
}

AString CNamedColorAttributes::GetColorString() const
{
    short r, g, b;
    GetColor(r, g, b);
    return AString::Format(L"(%d %d %d)", r, g, b);
}

bool CNamedColorAttributes::SetColorFromString(const AString& text)
{
    int r, g, b;
    const bool ok = ParseColorText(text, r, g, b);
    SetColor(r, g, b);
    return ok;
}

io::ReadError CNamedColorAttributes::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"Name", m_name);
    AString color = GetColorString();
    status += io::DoDataExchange(block, reading, L"Color", color);
    if (reading)
        SetColorFromString(color);
    RecordError(status);
    return status;
}
