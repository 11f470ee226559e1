#pragma once
// CGeomCoordSystemManager: the geometry manager's companion for coordinate
// systems. The systems themselves live in the operations manager; this
// object forwards the requests and supplies the global system's fixed ID.
class CGeometryManager;
class CGeomOperationsManager;
class CCoordinateSystem;
class ICoordinateSystem;

class CGeomCoordSystemManager {
public:
    explicit CGeomCoordSystemManager(CGeometryManager* manager);

    ICoordinateSystem* GetCoordinateSystem(int id) const;
    CCoordinateSystem* FindCoordinateSystem(int id) const;
    bool SetCurrentCoordinateSystem(int id);
    ICoordinateSystem* GetCurrentCoordinateSystem() const;
    int GetCurrentCoordinateSystemID() const;
    static int GetGlobalCoordinateSystemID();

private:
    CGeometryManager* m_manager;
    CGeomOperationsManager* m_operMgr;
};
