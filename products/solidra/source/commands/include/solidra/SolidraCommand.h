#pragma once
// The module's commands as the host's command framework runs them.
//
// CSolidraCommandBase: a command of one design's hub. Made immediately
// before it is handed to the design, it points the hub's undo manager at
// itself, so that the undo records and command infos the geometry core
// makes from now on go to it; when it goes, the undo manager no longer
// points at it.
//
// A command that fails leaves the parts' bodies and the design's ID
// counter as they were before the try.
//
// CHubCommand: an undoable command whose work is one call into the geometry
// core inside the standard bracket: the selection recorded before, progress
// under the script command's name, one undoable geometry operation around
// the work, the selection recorded after. Its script arguments are the
// block it is given.
#include <functional>
#include <memory>

#include "geomkernel/UndoManager.h"
#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"
#include "halvane/IDServer.h"
#include "halvane/Block.h"
#include "ventari/Command.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/HubCommandContext.h"
#include "solidra/TarvexUndoableCommand.h"

class CGeomOperationsManager;
class CSolidraManager;
class IDesignInstance;

// The bracket of a command's work: the undo records go to the command, the
// selection before is recorded, progress titled `title` is shown around one
// undoable geometry-core operation that holds the work, and (with
// `recordNewSelection`) the selection after is recorded. The work's answer.
bool RunInGeometryOperation(CSolidraManager& hub, TarvexCommand& command, const AString& title,
                            const std::function<bool(CGeomOperationsManager&)>& work, bool recordNewSelection = true);

class CSolidraCommandBase : public TarvexCommand {
public:
    // `registerForUndo` false: a command that never enters the undo stack.
    CSolidraCommandBase(CSolidraManager* hub, const TarvexCommandContext& context, bool registerForUndo = true);
    ~CSolidraCommandBase() override;
    CSolidraManager* GetManager() const { return m_pManager; }
    // A command that fails hands out no IDs and takes no bodies: the parts
    // whose bodies the try used up are made again, and the design's ID
    // counter is put back to where it stood before the try.
    void BeginAttempt() override;
    void AbandonAttempt() override;

protected:
    CSolidraManager* m_pManager;
    bool m_registered;

private:
    std::unique_ptr<TarvexRangedIDServerManager> m_idsBefore;
};

class CHubCommand : public CSolidraCommandBase {
public:
    using Work = std::function<bool(CSolidraManager& hub)>;
    // The work answers whether it did what the command is for.
    CHubCommand(CSolidraManager* hub, const AString& scriptCommand, io::CBlock arguments, Work work);
    bool DoIt() override;
    AString GetScriptCommand() const override { return m_scriptCommand; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    AString m_scriptCommand;
    io::CBlock m_arguments;
    Work m_work;
};
