#pragma once
// CustomGeometryOperationDefinition: one custom geometry operation that the
// kernel offers, as the editor factory registers it: its name, its numeric
// parameters with their default values and the named points the user
// enters. Both maps are ordered by name and hold each name once; a second
// add of a name replaces the first. A plain value, copied as a whole.
#include <map>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class CustomGeometryOperationDefinition {
public:
    CustomGeometryOperationDefinition() = default;
    explicit CustomGeometryOperationDefinition(const AString& name) : m_name(name) {}

    void AddPosition(const AString& name, const CPos3D& position) { m_positions[name] = position; }
    void AddValue(const AString& name, double value) { m_values[name] = value; }

    AString GetName() const { return m_name; }
    int GetPositionCount() const { return static_cast<int>(m_positions.size()); }
    int GetValueCount() const { return static_cast<int>(m_values.size()); }
    // Copies of the maps, replacing what the caller's map held.
    void GetPositions(std::map<AString, CPos3D>& positions) const { positions = m_positions; }
    void GetValues(std::map<AString, double>& values) const { values = m_values; }

private:
    AString m_name;
    std::map<AString, double> m_values;
    std::map<AString, CPos3D> m_positions;
};
