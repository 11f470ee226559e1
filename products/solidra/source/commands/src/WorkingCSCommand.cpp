/*
 * Remembers the working coordinate system before and after a command and makes it current again on
 * undo and redo.
 */
#include "solidra/WorkingCSCommand.h"

#include "geometrycore/GeometryManager.h"
#include "solidra/SolidraManager.h"

void CWorkingCSKeeper::Keep(const CSolidraManager* hub, bool after)
{
    if (hub)
        (after ? m_csAfter : m_csBefore) = hub->GetWorkingCS();
}

// A coordinate system the manager cannot find is not made current.
void CWorkingCSKeeper::Restore(CSolidraManager* hub, bool after) const
{
    const int csID = after ? m_csAfter : m_csBefore;
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    if (manager && manager->GetCoordinateSystem(csID))
        manager->SetCurrentCoordSystem(csID);
}

void CWorkingCSCommand::UndoIt()
{
    CSolidraCommandBase::UndoIt();
    // Comes after the base step, so the lookup sees the coordinate systems as the undo left them.
    m_keeper.Restore(m_pManager, false);
}

void CWorkingCSCommand::RedoIt()
{
    CSolidraCommandBase::RedoIt();
    m_keeper.Restore(m_pManager, true);
}
