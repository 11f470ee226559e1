/*
 * Holds the clip plane options and moves them to and from the registry and a stored block. The two
 * stores differ: transparency and the show clipped flag go only to the block, the plane radius
 * only to the registry. Construction loads the registry values, and a later ReadBlock can replace
 * those that the block also holds.
 */
#include "solidra/SolidraClipPlaneOptions.h"

#include <cmath>

#include "geomkernel/KeyWords.h"
#include "halvane/Block.h"
#include "ventari/RegistryAccess.h"

namespace {

constexpr const wchar_t* kClipRegistryCompany = L"Tarvex";

// Both 0 and 1 are accepted; NaN and the infinities are not.
bool IsClipTransparency(double t)
{
    return std::isfinite(t) && t >= 0 && t <= 1;
}

} // namespace

CSolidraClipPlaneOptions::CSolidraClipPlaneOptions(const AString& preferenceKey) : m_preferenceKey(preferenceKey)
{
    LoadFromRegistry();
}

// A value out of range is ignored without notice, and the former one stays.
void CSolidraClipPlaneOptions::SetTransparency(double transparency)
{
    if (IsClipTransparency(transparency))
        m_transparency = transparency;
}

void CSolidraClipPlaneOptions::LoadFromRegistry()
{
    const CRegistryAccessHelper registry(kClipRegistryCompany, GetRegistryKey());
    m_disableWhenDrawingNewPlane =
        registry.ReadInt(kClipDisableWhenDrawingNewPlane, m_disableWhenDrawingNewPlane ? 1 : 0) != 0;
    m_forceOpaqueForUnclipped =
        registry.ReadInt(kClipForceOpqaueForUnclipped, m_forceOpaqueForUnclipped ? 1 : 0) != 0;
    // Only the low 24 bits are kept, so 0x01FF8000 becomes 0xFF8000.
    m_handleColor = unsigned(registry.ReadInt(kClipHandleColor, int(m_handleColor))) & 0xFFFFFF;
    // A radius the slider cannot give (50 to 200) is not taken.
    const int radius = registry.ReadInt(kClipPlaneRadius, s_planeRadius);
    if (radius >= 50 && radius <= 200)
        s_planeRadius = radius;
}

// The plane radius is not written here, since SavePlaneRadius stores it as soon as it is set.
void CSolidraClipPlaneOptions::Save() const
{
    const CRegistryAccessHelper registry(kClipRegistryCompany, GetRegistryKey());
    registry.WriteInt(kClipDisableWhenDrawingNewPlane, m_disableWhenDrawingNewPlane ? 1 : 0);
    registry.WriteInt(kClipForceOpqaueForUnclipped, m_forceOpaqueForUnclipped ? 1 : 0);
    registry.WriteInt(kClipHandleColor, int(m_handleColor));
}

// The radius should be from 50 to 200, as LoadFromRegistry takes back no other.
void CSolidraClipPlaneOptions::SavePlaneRadius(int radius)
{
    s_planeRadius = radius;
    CRegistryAccessHelper(kClipRegistryCompany, GetRegistryKey()).WriteInt(kClipPlaneRadius, radius);
}

void CSolidraClipPlaneOptions::ReadBlock(const io::CBlock& block)
{
    block.Query(kClipDisableWhenDrawingNewPlane, m_disableWhenDrawingNewPlane);
    block.Query(kClipForceOpqaueForUnclipped, m_forceOpaqueForUnclipped);
    block.Query(kClipShowClipped, m_showClipped);
    // Read into a local, so that a failed or refused value leaves the member untouched.
    double transparency = m_transparency;
    if (block.Query(kClipTransparency, transparency) == io::kNoError)
        SetTransparency(transparency);
    // The wide type lets a value too large be seen and refused: 0x1000000 is ignored here, not cut
    // down to 0.
    long long color = m_handleColor;
    if (block.Query(kClipHandleColor, color) == io::kNoError && color >= 0 && color <= 0xFFFFFF)
        m_handleColor = unsigned(color);
}

void CSolidraClipPlaneOptions::WriteBlock(io::CBlock& block) const
{
    block.Add(kClipDisableWhenDrawingNewPlane, m_disableWhenDrawingNewPlane);
    block.Add(kClipForceOpqaueForUnclipped, m_forceOpaqueForUnclipped);
    block.Add(kClipShowClipped, m_showClipped);
    block.Add(kClipTransparency, m_transparency);
    block.Add(kClipHandleColor, (long long)m_handleColor);
}
