#pragma once
// CObjectAnalysisDataManager: the results of object, contact and mesh
// analyses per part of one design. The analyses come later; it holds the
// parts whose results a command made obsolete.
#include <set>

class IGeometryManager;

class CObjectAnalysisDataManager {
public:
    explicit CObjectAnalysisDataManager(IGeometryManager* geometry) : m_geometry(geometry) {}
    IGeometryManager* GetGeometryManager() const { return m_geometry; }
    bool HasResults() const { return !m_parts.empty(); }
    void DropResults(const std::set<int>& partIDs)
    {
        for (int id : partIDs)
            m_parts.erase(id);
    }

private:
    IGeometryManager* m_geometry;
    std::set<int> m_parts;
};
