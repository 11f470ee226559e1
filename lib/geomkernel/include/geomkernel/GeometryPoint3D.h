#pragma once
// A point of three Values; the polyline records keep their points as such.
// It has no block of its own: its owner stores the three Values under its own keys.
#include "halvane/Geometry3D.h"
#include "halvane/Value.h"

class CGeometryPoint3D {
public:
    // Three empty Values in the unit.
    explicit CGeometryPoint3D(int units);
    // Three Values without unit, assigned from the arguments.
    CGeometryPoint3D(const Value& x, const Value& y, const Value& z);
    // The position, whose coordinates are numbers in the unit, as three
    // Values in that unit.
    static CGeometryPoint3D InUnits(const CPos3D& position, int units);
    CGeometryPoint3D(const CGeometryPoint3D& other) = default;
    CGeometryPoint3D& operator=(const CGeometryPoint3D& other);
    virtual ~CGeometryPoint3D() = default;

    // A new copy; the caller owns it.
    virtual CGeometryPoint3D* Clone() const { return new CGeometryPoint3D(*this); }

    const Value& GetX() const { return m_x; }
    const Value& GetY() const { return m_y; }
    const Value& GetZ() const { return m_z; }
    Value& GetX() { return m_x; }
    Value& GetY() { return m_y; }
    Value& GetZ() { return m_z; }
    void SetXYZ(const Value& x, const Value& y, const Value& z);

    // The unit-change rule of the parameter records on X, Y and Z.
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor);

private:
    Value m_x;
    Value m_y;
    Value m_z;
};
