#pragma once
// CTarvexUndoableCommand: what the geometry core's undo manager needs of a
// host command. The hub makes one and points it at each command in turn, so
// that the undo records and command infos the geometry core makes go to the
// command that runs.
#include <memory>

#include "geomkernel/UndoManager.h"
#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"
#include "ventari/Command.h"

class CTarvexUndoableCommand : public IUndoableCommand {
public:
    explicit CTarvexUndoableCommand(TarvexCommand* command) : m_command(command) {}
    void AddObjectToUndo(MUndoableObject* object) override { m_command->AddObjectToUndo(object); }
    void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState) override
    {
        m_command->AddDeltaState(std::move(deltaState));
    }
    TarvexCommandInfo* GetInfo(int key) override { return m_command->GetInfo(key); }
    void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info) override { m_command->AddInfo(key, std::move(info)); }
    TarvexCommand* GetCommand() const { return m_command; }
    void SetCommand(TarvexCommand* command) { m_command = command; }

private:
    TarvexCommand* m_command;
};
