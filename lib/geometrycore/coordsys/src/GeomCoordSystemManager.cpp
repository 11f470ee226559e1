#include "geometrycore/GeomCoordSystemManager.h"

#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Diagnostics.h"

CGeomCoordSystemManager::CGeomCoordSystemManager(CGeometryManager* manager) : m_manager(manager), m_operMgr(nullptr)
{
    TAV_ASSERT_TEXT(manager, "mgr");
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
    return id::initialID + 1;
}
