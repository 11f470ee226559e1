#pragma once
// CWorkingCSCommand: the base of a command that changes the working
// coordinate system as part of what it does (a new or edited coordinate
// system becomes the working one; deleting the working one makes the global
// one working). The working system is no undo record of the geometry core,
// so the command keeps the one it found and the one it left: undo gives
// back the first and redo the second, and undo and redo restore the stored
// design exactly.
//
// CWorkingCSKeeper: the two working systems of such a command, for a
// command of another base (a history purge that deletes the working face
// coordinate system).
#include "solidra/SolidraCommand.h"

class CWorkingCSKeeper {
public:
    // The working system now, as the one before (after) the command.
    void Keep(const CSolidraManager* hub, bool after);
    // The one before (after) becomes the working one again, when it exists.
    void Restore(CSolidraManager* hub, bool after) const;

private:
    int m_csBefore = -1;
    int m_csAfter = -1;
};

class CWorkingCSCommand : public CSolidraCommandBase {
public:
    void UndoIt() override;
    void RedoIt() override;

protected:
    CWorkingCSCommand(CSolidraManager* hub, const TarvexCommandContext& context)
        : CSolidraCommandBase(hub, context)
    {
    }
    void KeepWorkingCS(bool after) { m_keeper.Keep(m_pManager, after); }

private:
    CWorkingCSKeeper m_keeper;
};
