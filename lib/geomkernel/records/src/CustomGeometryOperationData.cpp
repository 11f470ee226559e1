/*
 * Looks up named numbers and named points in two separate maps; an unknown name answers false and
 * leaves the caller's output as it was.
 */
#include "geomkernel/CustomGeometryOperationData.h"

bool CustomGeometryOperationData::GetParameterValue(const AString& name, double& value) const
{
    auto it = m_parameters.find(name);
    if (it == m_parameters.end())
        return false;
    value = it->second;
    return true;
}

bool CustomGeometryOperationData::GetPosition(const AString& name, CPos3D& point) const
{
    auto it = m_positions.find(name);
    if (it == m_positions.end())
        return false;
    point = it->second;
    return true;
}
