/*
 * Maps a grid plane (0 XY, 1 YZ, 2 XZ) to movement codes and lets an axis key switch to movement
 * along that axis for a while. CAxisKeyLatch remembers the earlier code on key down and answers
 * key up with the command that brings it back. The code changes themselves are left to the caller.
 */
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
    // Keeps the kind of movement and adapts it to the new plane. An axis that became the plane's
    // normal moves on cyclically: along Z with plane XY becomes along X.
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

namespace {
int AxisOfKey(int key)
{
    return key >= 'X' && key <= 'Z' ? key - 'X' : -1;
}
} // namespace

int CAxisKeyLatch::OnKeyDown(int key, int currentCode)
{
    const int axis = AxisOfKey(key);
    if (axis < 0)
        return -1;
    // A repeated key down, or a second axis key, arrives with an axis code current and must not
    // overwrite the remembered mode.
    if (!CMoveMode(currentCode).IsMode7To9())
        m_remembered = currentCode;
    return CMoveMode::kAlongX + axis;
}

int CAxisKeyLatch::OnKeyUp(int key, int currentCode)
{
    if (AxisOfKey(key) < 0 || m_remembered < 0)
        return 0;
    const CMoveMode remembered(m_remembered);
    m_remembered = -1;
    // Nothing to restore; 0 means no command.
    if (currentCode == remembered.GetCode())
        return 0;
    if (remembered.IsOff())
        return k3DCommand;
    if (remembered.IsMode1To3())
        return kInPlaneCommand;
    if (remembered.IsMode4To6())
        return kOutOfPlaneCommand;
    return 0;
}
