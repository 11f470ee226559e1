#include "solidra/MoveMode.h"

int CMoveMode::InPlaneCode(int plane)
{
    static const int codes[] = {kInPlaneXY, kInPlaneYZ, kInPlaneXZ};
    return plane >= 0 && plane <= 2 ? codes[plane] : kFree;
}

int CMoveMode::OutOfPlaneCode(int plane)
{
    static const int codes[] = {kOutOfPlaneZ, kOutOfPlaneX, kOutOfPlaneY};
    return plane >= 0 && plane <= 2 ? codes[plane] : kFree;
}

int CMoveMode::NormalAxis(int plane)
{
    static const int axes[] = {2, 0, 1};
    return plane >= 0 && plane <= 2 ? axes[plane] : -1;
}

void CMoveMode::SetGridPlane(int plane)
{
    if (plane < 0 || plane > 2)
        return;
    if (IsMode4To6())
        m_code = OutOfPlaneCode(plane);
    else if (IsMode1To3())
        m_code = InPlaneCode(plane);
    else if (IsMode7To9() && m_code - kAlongX == NormalAxis(plane))
        m_code = kAlongX + (m_code - kAlongX + 1) % 3;
}

AString CMoveMode::ComboText(int code)
{
    if (code == kFree)
        return L"3D";
    if (code >= kInPlaneXY && code <= kInPlaneXZ)
        return L"In Plane";
    if (code >= kOutOfPlaneX && code <= kOutOfPlaneZ)
        return L"Out Of Plane";
    static const wchar_t* const axes[] = {L"Along X Axis", L"Along Y Axis", L"Along Z Axis"};
    if (code >= kAlongX && code <= kAlongZ)
        return axes[code - kAlongX];
    return L"";
}
