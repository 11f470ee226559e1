#pragma once
// What one application of a custom geometry operation hands to the kernel:
// the operation's name, the selected parts, faces, edges and vertices by ID,
// and its named numbers and named points (plain doubles). The operation's
// parameter record is built on it; the kernel reads it through this class.
#include <map>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class CustomGeometryOperationData {
public:
    const AString& GetOperationName() const { return m_name; }
    void SetOperationName(const AString& name) { m_name = name; }
    const std::vector<int>& GetPartIDs() const { return m_partIDs; }
    void SetPartIDs(const std::vector<int>& ids) { m_partIDs = ids; }
    const std::vector<int>& GetFaceIDs() const { return m_faceIDs; }
    void SetFaceIDs(const std::vector<int>& ids) { m_faceIDs = ids; }
    const std::vector<int>& GetEdgeIDs() const { return m_edgeIDs; }
    void SetEdgeIDs(const std::vector<int>& ids) { m_edgeIDs = ids; }
    const std::vector<int>& GetVertexIDs() const { return m_vertexIDs; }
    void SetVertexIDs(const std::vector<int>& ids) { m_vertexIDs = ids; }
    void GetParameterMap(std::map<AString, double>& map) const { map = m_parameters; }
    void SetParameterMap(const std::map<AString, double>& map) { m_parameters = map; }
    void GetPositionMap(std::map<AString, CPos3D>& map) const { map = m_positions; }
    void SetPositionMap(const std::map<AString, CPos3D>& map) { m_positions = map; }
    // The number or point of that name; false (the output unchanged) when absent.
    bool GetParameterValue(const AString& name, double& value) const;
    bool GetPosition(const AString& name, CPos3D& point) const;

protected:
    CustomGeometryOperationData() = default;
    CustomGeometryOperationData(const CustomGeometryOperationData&) = default;
    CustomGeometryOperationData& operator=(const CustomGeometryOperationData&) = default;
    ~CustomGeometryOperationData() = default;

    AString m_name;
    std::vector<int> m_partIDs;
    std::vector<int> m_faceIDs;
    std::vector<int> m_edgeIDs;
    std::vector<int> m_vertexIDs;
    std::map<AString, double> m_parameters;
    std::map<AString, CPos3D> m_positions;
};
