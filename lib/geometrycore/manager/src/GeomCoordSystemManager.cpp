/*
 * Answers coordinate system questions by forwarding them to the operations manager, whose pointer
 * is taken from the geometry manager at construction and not owned. Without that pointer the
 * forwarding methods answer null, false or id::invalidID instead of failing. The global system's
 * ID is a fixed number and needs no object at all. The data exchange works on this class's own map
 * of systems, keyed by ID, and stores it as one named block with a sub-block per local system.
 */
#include "geometrycore/GeomCoordSystemManager.h"

#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/LocalCoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Diagnostics.h"

CGeomCoordSystemManager::CGeomCoordSystemManager(CGeometryManager* manager) : m_operMgr(nullptr)
{
    TAV_ASSERT_TEXT(manager, "mgr");
    // The operations manager must already exist here, because the pointer is fetched once and not
    // looked up again.
    m_operMgr = manager ? manager->GetGeomOperationsManagerImpl() : nullptr;
    TAV_ASSERT_TEXT(m_operMgr, "m_operMgr");
}

ICoordinateSystem* CGeomCoordSystemManager::GetCoordinateSystem(int id) const
{
    return m_operMgr ? m_operMgr->GetCoordinateSystem(id) : nullptr;
}

CCoordinateSystem* CGeomCoordSystemManager::FindCoordinateSystem(int id) const
{
    return m_operMgr ? m_operMgr->FindCoordinateSystem(id) : nullptr;
}

bool CGeomCoordSystemManager::SetCurrentCoordinateSystem(int id)
{
    return m_operMgr && m_operMgr->SetCurrentCoordinateSystem(id);
}

ICoordinateSystem* CGeomCoordSystemManager::GetCurrentCoordinateSystem() const
{
    return m_operMgr ? m_operMgr->GetCurrentCoordinateSystem() : nullptr;
}

int CGeomCoordSystemManager::GetCurrentCoordinateSystemID() const
{
    return m_operMgr ? m_operMgr->GetCurrentCoordinateSystemID() : id::invalidID;
}

int CGeomCoordSystemManager::GetGlobalCoordinateSystemID()
{
    // The value is fixed at one above id::initialID, so it can be compared with before any system
    // has been created.
    return id::initialID + 1;
}

CGeomCoordSystemManager::~CGeomCoordSystemManager() = default;

int CGeomCoordSystemManager::UnsupportedCoordSystemQuery(int, int) const
{
    TAV_ASSERT_TEXT(false, "0");
    return id::invalidID;
}

io::ReadError CGeomCoordSystemManager::DoDataExchange(io::CBlock& block, bool reading)
{
    TAV_ASSERT_TEXT(false, "0");
    io::CReadError status;
    if (reading) {
        TAV_ASSERT_TEXT(m_coordSystems.size() == 1, "m_coordSystems.size() == 1");
        io::CBlock* systems = block.FindBlock(L"CoordinateSystems");
        if (!systems) {
            RecordError(io::kKeyNotFound);
            return io::kKeyNotFound;
        }
        for (io::CBlock_item& item : *systems) {
            const io::CBlock* itemBlock = item.GetIfBlock();
            if (!itemBlock)
                continue;
            auto lcs = std::make_unique<CLocalCoordinateSystem>(m_operMgr);
            const io::ReadError read = lcs->Read(*itemBlock);
            // A system with a bad value is left out and marks the status, while the loop goes on
            // to read the remaining ones.
            if (read == io::kBadValue) {
                status += io::kBadValue;
                continue;
            }
            const long id = lcs->GetID();
            TAV_ASSERT_TEXT(m_coordSystems.find(id) == m_coordSystems.end(),
                            "m_coordSystems.find(lcs->GetID()) == m_coordSystems.end()");
            m_coordSystems[id] = std::move(lcs);
        }
    } else {
        io::CBlock systems(L"CoordinateSystems");
        for (const auto& [id, cs] : m_coordSystems) {
            // The global system is not written; a reader gets only local systems from the block.
            if (id == GetGlobalCoordinateSystemID())
                continue;
            auto* lcs = dynamic_cast<CLocalCoordinateSystem*>(cs.get());
            TAV_ASSERT_TEXT(lcs, "lcs");
            if (!lcs)
                continue;
            io::CBlock& sub = systems.AddBlock(lcs->GetBlockName());
            if (!lcs->Write(sub))
                status += io::kUnknownWord;
        }
        block.AddBlock(std::move(systems));
    }
    RecordError(status.GetError());
    return status.GetError();
}
