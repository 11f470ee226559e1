/*
 * Passes undo data on to the command in m_pCommand. Without one, the CUndoManager calls assert and
 * then add nothing, returning false or null where they have a result.
 */
#include "geomkernel/UndoManager.h"

#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"
#include "halvane/Diagnostics.h"
#include "halvane/UndoableObject.h"

TarvexCommandInfo* IUndoManager::GetInfo(int)
{
    return nullptr;
}

bool CUndoManager::AddObjectToUndo(MUndoableObject* object)
{
    TAV_ASSERT(m_pCommand);
    if (!m_pCommand)
        return false;
    m_pCommand->AddObjectToUndo(object);
    return true;
}

void CUndoManager::AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState)
{
    TAV_ASSERT(m_pCommand);
    // With no command the delta state is destroyed on return, since this method owns it.
    if (!m_pCommand)
        return;
    m_pCommand->AddDeltaState(std::move(deltaState));
}

void CUndoManager::AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info)
{
    TAV_ASSERT(m_pCommand);
    if (!m_pCommand || !info)
        return;
    if (TarvexCommandInfo* held = m_pCommand->GetInfo(key)) {
        // Merged into the command's record; the given one is freed here.
        held->MergeInfo(*info);
        return;
    }
    m_pCommand->AddInfo(key, std::move(info));
}

TarvexCommandInfo* CUndoManager::GetInfo(int key)
{
    TAV_ASSERT(m_pCommand);
    if (!m_pCommand)
        return nullptr;
    // The pointer refers to a record the command holds, so the caller must not delete it.
    return m_pCommand->GetInfo(key);
}
