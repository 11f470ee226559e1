#pragma once
// CGeomCoordSystemManager: the geometry manager's companion for coordinate
// systems. The systems themselves live in the operations manager; this
// object forwards the requests and supplies the global system's fixed ID.
// It also keeps local coordinate systems of its own, filled only by its block
// "CoordinateSystems" (the design's data stores its coordinate systems
// through the operations manager; this block is not part of it).
#include <map>
#include <memory>

#include "halvane/StreamioBlockObject.h"

class CGeometryManager;
class CGeometryTarvexCommandInfo;
class CGeomOperationsManager;
class CCoordinateSystem;
class ICoordinateSystem;

class CGeomCoordSystemManager : public io::CStreamio_block_object {
public:
    explicit CGeomCoordSystemManager(CGeometryManager* manager);
    ~CGeomCoordSystemManager() override;
    CGeomCoordSystemManager(const CGeomCoordSystemManager&) = delete;
    CGeomCoordSystemManager& operator=(const CGeomCoordSystemManager&) = delete;

    ICoordinateSystem* GetCoordinateSystem(int id) const;
    const ICoordinateSystem* GetCoordinateSystemConst(int id) const { return GetCoordinateSystem(id); }
    CCoordinateSystem* FindCoordinateSystem(int id) const;
    bool SetCurrentCoordinateSystem(int id);
    ICoordinateSystem* GetCurrentCoordinateSystem() const;
    int GetCurrentCoordinateSystemID() const;
    static int GetGlobalCoordinateSystemID();
    // No caller reaches it: asserts and answers no coordinate system.
    int UnsupportedCoordSystemQuery(int, int) const;
    // Re-synchronisation after undo and redo: the coordinate systems live in
    // the operations manager, so there is nothing of its own to bring back.
    void AssertInstanceValidity(CGeometryTarvexCommandInfo* info, bool isRedo) {}

    // ---- block "CoordinateSystems" (not used by the design's data) ----
    AString GetBlockName() const override { return L"CoordinateSystems"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    const std::map<long, std::unique_ptr<CCoordinateSystem>>& GetLocalCoordinateSystems() const
    {
        return m_coordSystems;
    }

private:
    CGeomOperationsManager* m_operMgr;
    std::map<long, std::unique_ptr<CCoordinateSystem>> m_coordSystems;
};
