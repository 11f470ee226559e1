/*
 * Ties a command to the hub's undo slot and runs a piece of work as one geometry operation.
 * CHubCommand carries its work and script arguments with it, while RunInGeometryOperation does the
 * same for a command owned by the caller. Both set the undo command and record the old selection
 * first, then open the UI and geometry operations and close them in reverse order.
 */
#include "solidra/SolidraCommand.h"

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

CSolidraCommandBase::CSolidraCommandBase(CSolidraManager* hub, const TarvexCommandContext& context,
                                         bool registerForUndo)
    : TarvexCommand(context.GetProject(), context.GetDesignEditorInstance(), context.GetEditor()), m_pManager(hub),
      m_registered(registerForUndo && hub)
{
    if (m_registered)
        hub->SetUndoCommand(this);
}

// Empties the undo slot only if it still holds this command. Left alone it would point at a
// destroyed object, and emptying it blindly would drop a command set since.
CSolidraCommandBase::~CSolidraCommandBase()
{
    if (!m_pManager || !m_pManager->GetUndoManager())
        return;
    auto* current = dynamic_cast<CTarvexUndoableCommand*>(m_pManager->GetUndoManager()->GetCommand());
    if (current && current->GetCommand() == this)
        m_pManager->SetUndoCommand(nullptr);
}

// Copies just the ID server part of the operations manager, so that AbandonAttempt can put the ID
// state back after a failed try.
void CSolidraCommandBase::BeginAttempt()
{
    if (CGeomOperationsManager* operations = OperationsManagerOf(m_pManager))
        m_idsBefore = std::make_unique<TarvexRangedIDServerManager>(
            static_cast<const TarvexRangedIDServerManager&>(*operations));
}

void CSolidraCommandBase::AbandonAttempt()
{
    CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
    if (!operations)
        return;
    // What the failed try took from parts and the taking back did not bring
    // back (bodies made again inside the try go with it) is made again.
    operations->RemakeLostBodies();
    // Assigning through the base reference replaces the ID state and nothing else in the manager.
    // Without an earlier BeginAttempt there is no copy and the IDs stay as they are.
    if (m_idsBefore)
        static_cast<TarvexRangedIDServerManager&>(*operations) = *m_idsBefore;
    m_idsBefore.reset();
}

CHubCommand::CHubCommand(CSolidraManager* hub, const AString& scriptCommand, io::CBlock arguments, Work work)
    : CSolidraCommandBase(hub, MakeCommandContext(hub)), m_scriptCommand(scriptCommand),
      m_arguments(std::move(arguments)), m_work(std::move(work))
{
}

bool CHubCommand::DoIt()
{
    CSolidraManager& hub = *m_pManager;
    hub.SetUndoCommand(this);
    hub.GetDataManager()->RecordOldSelection(this);
    CProgressMonitor* monitor = hub.GetUIManager()->BeginOperation(m_scriptCommand, false);
    hub.GetGeometryManager()->StartOperation(monitor, true);
    // Empty work counts as failure, yet the calls below still run, so each started operation is
    // ended.
    const bool done = m_work && m_work(hub);
    hub.GetGeometryManager()->EndOperation();
    hub.GetUIManager()->EndOperation();
    hub.GetDataManager()->RecordNewSelection(this);
    return done;
}

void CHubCommand::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    arguments.emplace_back(m_arguments);
}

// The caller keeps ownership of the command and must keep it alive while it is the undo command.
// Pass false for recordNewSelection when the caller records the selection itself.
bool RunInGeometryOperation(CSolidraManager& hub, TarvexCommand& command, const AString& title,
                            const std::function<bool(CGeomOperationsManager&)>& work, bool recordNewSelection)
{
    hub.SetUndoCommand(&command);
    hub.GetDataManager()->RecordOldSelection(&command);
    CProgressMonitor* monitor = hub.GetUIManager()->BeginOperation(title, false);
    CGeometryManager* manager = hub.GetGeometryManager();
    manager->StartOperation(monitor, true);
    const bool done = work(*manager->GetGeomOperationsManager());
    manager->EndOperation();
    hub.GetUIManager()->EndOperation();
    if (recordNewSelection)
        hub.GetDataManager()->RecordNewSelection(&command);
    return done;
}
