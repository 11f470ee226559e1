#pragma once
// CWorkingCSCommand: the base of a command that changes the working
// coordinate system as part of what it does (a new or edited coordinate
// system becomes the working one; deleting the working one makes the global
// one working). The working system is no undo record of the geometry core,
// so the command keeps the one it found and the one it left: undo gives
// back the first and redo the second, and undo and redo restore the stored
// design exactly.
#include "solidra/SolidraCommand.h"

class CWorkingCSCommand : public CSolidraCommandBase {
public:
    void UndoIt() override;
    void RedoIt() override;

protected:
    CWorkingCSCommand(CSolidraManager* hub, const TarvexCommandContext& context)
        : CSolidraCommandBase(hub, context)
    {
    }
    void KeepWorkingCS(bool after);

private:
    void RestoreWorkingCS(int csID);
    int m_csBefore = -1;
    int m_csAfter = -1;
};
