/*
 * Makes undo work by copying whole objects: a snapshot is a clone, and restoring or comparing
 * casts it back to MUndoableObject first.
 */
#include "halvane/UndoableObject.h"

#include "halvane/Diagnostics.h"

UndoableSnapshot* MUndoableObject::MakeSnapshotForUndo() const
{
    return Clone();
}

void MUndoableObject::AssignForUndoFrom(const UndoableSnapshot& snapshot)
{
    const MUndoableObject* undoableSnapshot = dynamic_cast<const MUndoableObject*>(&snapshot);
    TAV_ASSERT(undoableSnapshot);
    // Copying from itself is skipped, as is a snapshot of another type.
    if (undoableSnapshot && undoableSnapshot != this)
        CopyFrom(*undoableSnapshot);
}

bool MUndoableObject::IsEqualToSnapshot(const UndoableSnapshot& snapshot) const
{
    const MUndoableObject* other = dynamic_cast<const MUndoableObject*>(&snapshot);
    return other && IsEqualForUndo(*other);
}
