#include "solidra/ReferenceCommands.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryEntityListAttributes.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/NamedColorAttributes.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraCommand.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

// ---- planes and points ----

CReferenceObjectCmdEd::CReferenceObjectCmdEd(std::unique_ptr<CReferenceObjectData> data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data->GetContext()), m_pData(std::move(data))
{
}

bool CReferenceObjectCmdEd::DoIt()
{
    if (!m_pData->Validate(false))
        return false;
    return RunInGeometryOperation(*m_pManager, *this, GetScriptCommand(),
                                  [&](CGeomOperationsManager& operations) { return Create(operations); });
}

void CReferenceObjectCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    m_pData->GetScriptArguments(arguments);
}

bool CCreatePlaneCmdEd::Create(CGeomOperationsManager& operations)
{
    auto& data = static_cast<CPlaneData&>(*m_pData);
    IPlane3DDefinition* plane = operations.CreatePlane(data.GetParameters());
    if (!plane)
        return false;
    plane->SetName(data.GetName());
    plane->SetColor(data.GetRed(), data.GetGreen(), data.GetBlue());
    if (CSolidraDataManager* cache = m_pManager->GetDataManager())
        cache->AddPlaneProperty(int(plane->GetID()));
    return true;
}

bool CPointCmdEd::Create(CGeomOperationsManager& operations)
{
    auto& data = static_cast<CPointData&>(*m_pData);
    IPoint3DDefinition* point = operations.CreatePoint(data.GetParameters());
    // A point the geometry core did not make is a failed command.
    if (!point)
        return false;
    point->SetName(data.GetName());
    point->SetColor(data.GetRed(), data.GetGreen(), data.GetBlue());
    return true;
}

// ---- entity lists ----

CEntityListCmdEd::CEntityListCmdEd(const CEntityListData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CEntityListCmdEd::DoIt()
{
    if (!m_pData->Validate(false))
        return false;
    CSolidraManager& hub = *m_pManager;
    return RunInGeometryOperation(hub, *this, GetScriptCommand(), [&](CGeomOperationsManager& operations) {
        IGeometryEntityListOperation* list = operations.CreateEntityList(m_pData->GetParameters());
        if (!list)
            return false;
        list->SetName(m_pData->GetName());
        hub.GetDataManager()->AddEntityListProperty(int(list->GetID()));
        return true;
    });
}

void CEntityListCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    m_pData->GetScriptArguments(arguments);
}

CEditEntityListCmdEd::CEditEntityListCmdEd(const CEntityListData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CEditEntityListCmdEd::DoIt()
{
    if (!m_pData->Validate(false))
        return false;
    return RunInGeometryOperation(*m_pManager, *this, GetScriptCommand(), [&](CGeomOperationsManager&) {
        std::vector<IGeometryEntityListOperation*> lists;
        m_pData->GetEntityLists(lists);
        // Every list takes the same record: when it does not validate no list
        // is changed, rather than some changed before the command reports failure.
        bool ok = m_pData->GetParameters().Validate();
        if (ok)
            for (IGeometryEntityListOperation* list : lists)
                ok = list->SetParameters(&m_pData->GetParameters()) && ok;
        return ok;
    });
}

void CEditEntityListCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    m_pData->GetScriptArguments(arguments);
}
