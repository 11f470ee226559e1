/*
 * Represents a point as three values with units, built from unit-bearing values or from plain
 * coordinates, and passes unit changes on to each coordinate separately.
 */
#include "geomkernel/GeometryPoint3D.h"

#include "geomkernel/OperationParameter.h"
#include "halvane/Units.h"

CGeometryPoint3D CGeometryPoint3D::InUnits(const CPos3D& position, int units)
{
    // The number is converted to SI first, with the unit kept beside it: 25.4 in millimetres is
    // passed as 0.0254.
    auto value = [units](double number) { return Value(Units::ConvertToSI(number, units), units); };
    return CGeometryPoint3D(value(position.x()), value(position.y()), value(position.z()));
}

CGeometryPoint3D::CGeometryPoint3D(int units) : m_x(units), m_y(units), m_z(units) {}

// The members are first built without units and then take over the given values by assignment.
CGeometryPoint3D::CGeometryPoint3D(const Value& x, const Value& y, const Value& z)
    : m_x(Units::kNoUnits), m_y(Units::kNoUnits), m_z(Units::kNoUnits)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

CGeometryPoint3D& CGeometryPoint3D::operator=(const CGeometryPoint3D& other)
{
    if (this != &other) {
        m_x = other.m_x;
        m_y = other.m_y;
        m_z = other.m_z;
    }
    return *this;
}

void CGeometryPoint3D::SetXYZ(const Value& x, const Value& y, const Value& z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

void CGeometryPoint3D::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_x, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_y, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_z, factor);
}
