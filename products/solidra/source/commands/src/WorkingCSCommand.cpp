#include "solidra/WorkingCSCommand.h"

#include "geometrycore/GeometryManager.h"
#include "solidra/SolidraManager.h"

void CWorkingCSCommand::KeepWorkingCS(bool after)
{
    (after ? m_csAfter : m_csBefore) = m_pManager->GetWorkingCS();
}

void CWorkingCSCommand::RestoreWorkingCS(int csID)
{
    CGeometryManager* manager = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    if (manager && manager->GetCoordinateSystem(csID))
        manager->SetCurrentCoordSystem(csID);
}

void CWorkingCSCommand::UndoIt()
{
    CSolidraCommandBase::UndoIt();
    RestoreWorkingCS(m_csBefore);
}

void CWorkingCSCommand::RedoIt()
{
    CSolidraCommandBase::RedoIt();
    RestoreWorkingCS(m_csAfter);
}
