#include "geomkernel/NamedColorAttributes.h"

#include <algorithm>
#include <typeinfo>

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

bool ParseColorText(const AString& text, int& red, int& green, int& blue)
{
    const std::vector<AString> pieces = text.TokenizeString(L"( )");
    bool isNum[3] = {false, false, false};
    int rgb[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && i < pieces.size(); ++i) {
        isNum[i] = pieces[i].ToInt(rgb[i]);
        if (!isNum[i])
            rgb[i] = 0;
        rgb[i] = std::clamp(rgb[i], 0, 255);
    }
    const bool isRNum = isNum[0], isGNum = isNum[1], isBNum = isNum[2];
    TAV_ASSERT(isRNum == true && isGNum == true && isBNum == true);
    red = rgb[0];
    green = rgb[1];
    blue = rgb[2];
    return isRNum && isGNum && isBNum;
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
