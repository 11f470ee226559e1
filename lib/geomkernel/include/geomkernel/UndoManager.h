#pragma once
// The undo manager of the geometry core: the object through which the
// geometry manager and the operations manager register undo records (objects
// to snapshot, delta states, command infos) without knowing the command. It
// forwards everything to the command that the editor sets before the command
// runs.
#include <memory>

class MUndoableObject;
class TarvexCommandInfo;
class TarvexDeltaState;

// What the undo manager needs of the running command. The host's command
// framework command implements it.
class IUndoableCommand {
public:
    virtual ~IUndoableCommand() = default;
    // Keeps a snapshot of the object for undo (the object stays the caller's).
    virtual void AddObjectToUndo(MUndoableObject* object) = 0;
    // Takes the delta state.
    virtual void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState) = 0;
    // The record held under the key, or null.
    virtual TarvexCommandInfo* GetInfo(int key) = 0;
    // Takes the record under the key.
    virtual void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info) = 0;
};

class IUndoManager {
public:
    virtual bool AddObjectToUndo(MUndoableObject* object) = 0;
    virtual void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState) = 0;
    // Merges the record into the one the command holds under the key, or
    // hands it to the command when it holds none.
    virtual void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info) = 0;
    // The record held under the key; by default none.
    virtual TarvexCommandInfo* GetInfo(int key);
    virtual ~IUndoManager() = default;
};

class CUndoManager : public IUndoManager {
public:
    // Without a command (assertion "m_pCommand") nothing is forwarded: objects
    // are not snapshot (false), records given are dropped, no info is found.
    bool AddObjectToUndo(MUndoableObject* object) override;
    void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState) override;
    void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info) override;
    TarvexCommandInfo* GetInfo(int key) override;

    // The command that receives the records; null for none.
    void SetCommand(IUndoableCommand* command) { m_pCommand = command; }
    IUndoableCommand* GetCommand() const { return m_pCommand; }

private:
    IUndoableCommand* m_pCommand = nullptr;
};
