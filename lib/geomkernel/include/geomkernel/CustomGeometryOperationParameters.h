#pragma once
// CCustomGeometryOperationParameters: one application of a kernel-side
// operation chosen by name: the selected parts, faces, edges and vertices,
// and the operation's named numbers and named points (plain doubles: no unit
// change, no design variables). CustomGeometryOperationResult carries what
// the kernel answers.
#include <map>
#include <vector>

#include "geomkernel/OperationParameter.h"
#include "halvane/Geometry3D.h"

class CCustomGeometryOperationParameters : public COperationParameter {
public:
    explicit CCustomGeometryOperationParameters(IBasicGeometryManager* manager);
    CCustomGeometryOperationParameters(const CCustomGeometryOperationParameters&) = delete;
    CCustomGeometryOperationParameters& operator=(const CCustomGeometryOperationParameters&) = delete;

    CCustomGeometryOperationParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    // Parts, faces, edges and vertices through their maps, in place.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"CustomGeometryOperationParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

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
    bool GetParameterValue(const AString& name, double& value) const;
    bool GetPosition(const AString& name, CPos3D& point) const;

private:
    io::ReadError ExchangeIDFunction(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids);

    AString m_name;
    std::vector<int> m_partIDs;
    std::vector<int> m_faceIDs;
    std::vector<int> m_edgeIDs;
    std::vector<int> m_vertexIDs;
    std::map<AString, double> m_parameters;
    std::map<AString, CPos3D> m_positions;
};

class CustomGeometryOperationResult {
public:
    AString text;
    // Per map: the text for an ID (the output is left as it is when absent) and its setter.
    bool GetText(int map, int id, AString& out) const;
    void SetText(int map, int id, const AString& value);

private:
    std::map<int, AString> m_maps[4];
};
