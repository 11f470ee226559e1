/*
 * Undo and redo steps for suppression, reference coordinate system and names. The suppression step
 * toggles in both directions, so UndoIt and RedoIt must alternate; the other two keep the old and
 * new values and swap their roles.
 */
#include "geometrycore/OperationDeltaStates.h"

#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryOperation.h"
#include "halvane/NameServer.h"

void COperationSuppressionDeltaState::UndoIt()
{
    TarvexDeltaState::UndoIt();
    if (m_operation)
        m_operation->ToggleSuppressed();
}

void COperationSuppressionDeltaState::RedoIt()
{
    TarvexDeltaState::RedoIt();
    if (m_operation)
        m_operation->ToggleSuppressed();
}

void COperationCSDeltaState::Switch(CCoordinateSystem* from, CCoordinateSystem* to)
{
    if (!m_object)
        return;
    m_object->SetReferenceCSPointer(to);
    // Either system may be null, meaning none: going from none to a system only adds a parent
    // link.
    if (from)
        m_object->RemoveParent(from);
    if (to)
        m_object->AddParent(to);
}

void COperationCSDeltaState::UndoIt()
{
    TarvexDeltaState::UndoIt();
    Switch(m_newCS, m_oldCS);
}

void COperationCSDeltaState::RedoIt()
{
    TarvexDeltaState::RedoIt();
    Switch(m_oldCS, m_newCS);
}

void CNameDeltaState::UndoIt()
{
    if (!m_nameServer)
        return;
    // The current name is removed before the other is added. Undoing a rename from A to B removes
    // B and adds A; an empty name is skipped.
    if (!m_newName.empty())
        m_nameServer->RemoveName(m_newName);
    if (!m_oldName.empty())
        m_nameServer->AddName(m_oldName);
}

void CNameDeltaState::RedoIt()
{
    if (!m_nameServer)
        return;
    if (!m_oldName.empty())
        m_nameServer->RemoveName(m_oldName);
    if (!m_newName.empty())
        m_nameServer->AddName(m_newName);
}
