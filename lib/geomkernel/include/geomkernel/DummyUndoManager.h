#pragma once
// CDummyUndoManager: an undo manager that records nothing. It stands in for
// the design's undo manager around an edit of the geometry core that must
// not become an undo step (a material set without undo), and serves
// geometry managers that have no undo history at all (a plug-in
// primitive's private manager, a paste's scratch copy). What the core hands
// it is freed at once; it answers no info for any key. It holds no data and
// lives on the stack (or in the object) of the code that installs it.
#include "geomkernel/UndoManager.h"

class CDummyUndoManager : public IUndoManager {
public:
    CDummyUndoManager() = default;
    // True, so that the core goes on with its edit as if a snapshot were kept.
    bool AddObjectToUndo(MUndoableObject* object) override;
    void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState) override;
    void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info) override;
};
