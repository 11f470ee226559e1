#pragma once
// CGeometryEntityListParameters: the record of an entity list, a named list
// of model entities of one kind (faces, or whole parts) kept in the history.
#include <vector>

#include "geomkernel/OperationParameter.h"

class CGeometryEntityListParameters : public COperationParameter {
public:
    // Entity kinds of the ID map: 0 Face, 1 Edge, 2 Vertex, 3 Object, 4 Dummy.
    CGeometryEntityListParameters(IBasicGeometryManager* manager, int entityType);
    CGeometryEntityListParameters(const CGeometryEntityListParameters&) = delete;
    CGeometryEntityListParameters& operator=(const CGeometryEntityListParameters&) = delete;

    CGeometryEntityListParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    // Faces, edges and vertices through their maps, parts through MapPartID.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"GeometryEntityListParameters"; }
    // "EntityType" (word) and the function "EntityList"; no "KernelVersion".
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetEntityType() const { return m_entityType; }
    // Duplicates are not refused.
    void AddEntity(int id) { m_entityIDs.push_back(id); }
    void SetEntityIDs(const std::vector<int>& ids) { m_entityIDs = ids; }
    void ClearEntities() { m_entityIDs.clear(); }
    void GetEntities(std::vector<int>& ids) const { ids = m_entityIDs; }
    const std::vector<int>& GetEntityIDs() const { return m_entityIDs; }

private:
    int m_entityType;
    std::vector<int> m_entityIDs;
};
