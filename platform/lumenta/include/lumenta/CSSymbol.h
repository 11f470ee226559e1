#pragma once
// CCSSymbol: the symbol of a coordinate system in a 3D view: its X, Y and Z
// axes as lines from its origin, red, green and blue, each kPixels long on
// the screen whatever the zoom, with the system's name at the origin. A
// symbol given one colour draws all three axes in it.
#include <array>
#include <optional>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class IDraw3DDevice;

class CCSSymbol {
public:
    // Screen length of an axis.
    static constexpr int kPixels = 40;

    void SetOrigin(const CPos3D& origin) { m_origin = origin; }
    // The X and Y axes; Z is their cross product.
    void SetRotation(const CUnitVector3D& xAxis, const CUnitVector3D& yAxis);
    void SetName(const AString& name) { m_name = name; }
    // One colour (0 to 1) for all axes; none: red, green and blue.
    void SetColor(const std::optional<std::array<float, 3>>& color) { m_color = color; }
    const AString& GetName() const { return m_name; }
    const CPos3D& GetOrigin() const { return m_origin; }
    const CUnitVector3D& GetXAxis() const { return m_axes[0]; }
    const CUnitVector3D& GetYAxis() const { return m_axes[1]; }
    const CUnitVector3D& GetZAxis() const { return m_axes[2]; }
    // Draws the symbol on the device's draw function (colour and line
    // width are left as drawn).
    void RefreshTo(IDraw3DDevice* device) const;

private:
    CPos3D m_origin;
    CUnitVector3D m_axes[3] = {CUnitVector3D(1, 0, 0), CUnitVector3D(0, 1, 0), CUnitVector3D(0, 0, 1)};
    AString m_name;
    std::optional<std::array<float, 3>> m_color;
};
