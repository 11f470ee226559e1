#include "geomkernel/DummyUndoManager.h"

#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"

bool CDummyUndoManager::AddObjectToUndo(MUndoableObject*)
{
    return true;
}

void CDummyUndoManager::AddDeltaState(std::unique_ptr<TarvexDeltaState>) {}

void CDummyUndoManager::AddInfo(int, std::unique_ptr<TarvexCommandInfo>) {}
