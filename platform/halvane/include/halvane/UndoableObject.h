#pragma once
// Objects that take part in undo through snapshots: before a change the
// command framework keeps a snapshot (a clone) of the object; undo assigns the
// snapshot back into the object.

// A kept state of an undoable object.
class UndoableSnapshot {
public:
    virtual ~UndoableSnapshot() = default;
};

// The snapshot protocol.
class Undoable {
public:
    virtual ~Undoable() = default;
    // A new snapshot of the current state; the caller owns it.
    virtual UndoableSnapshot* MakeSnapshotForUndo() const = 0;
    // Restores the state kept in the snapshot.
    virtual void AssignForUndoFrom(const UndoableSnapshot& snapshot) = 0;
    // True when the current state equals the snapshot (the framework may then
    // drop the snapshot).
    virtual bool IsEqualToSnapshot(const UndoableSnapshot& snapshot) const = 0;
};

// An undoable object whose snapshot is a clone of itself. A subclass supplies
// Clone and CopyFrom; the snapshot operations use them. The object is its own
// snapshot kind, so do not list UndoableSnapshot again as a base of a subclass.
class MUndoableObject : public Undoable, public UndoableSnapshot {
public:
    MUndoableObject() = default;
    MUndoableObject(const MUndoableObject&) = default;
    MUndoableObject& operator=(const MUndoableObject&) = default;
    ~MUndoableObject() override = default;

    // Returns Clone().
    UndoableSnapshot* MakeSnapshotForUndo() const override;
    // CopyFrom of the snapshot when it is an MUndoableObject; otherwise the
    // assertion "undoableSnapshot" is reported and nothing changes.
    void AssignForUndoFrom(const UndoableSnapshot& snapshot) override;
    // IsEqualForUndo of the snapshot when it is an MUndoableObject, else false.
    bool IsEqualToSnapshot(const UndoableSnapshot& snapshot) const override;

    // A new object of the same class with the same state; the caller owns it.
    virtual MUndoableObject* Clone() const = 0;
    // Takes over the state of another object (of the same class).
    virtual void CopyFrom(const MUndoableObject& other) = 0;
    // Whether this object's state equals the other's. The base cannot tell and
    // answers false, so snapshots are always kept.
    virtual bool IsEqualForUndo(const MUndoableObject& other) const { return false; }

protected:
    // Called at the end of every constructor of a subclass. Nothing needs to
    // be read here: the snapshot is taken when the framework asks for it.
    void ReadUndoableFromStorage() {}
};
