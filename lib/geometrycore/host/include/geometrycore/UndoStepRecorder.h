#pragma once
// The undo manager of a host without the editor's command framework: it
// collects the undo records of one command at a time into a step and undoes
// and redoes whole steps the way the editor does (records in reverse, then
// the geometry manager's re-synchronisation inside a bracket that is not
// undoable). The steps refer to the model: destroy the recorder before the
// geometry manager it served.
#include <map>
#include <memory>
#include <vector>

#include "geomkernel/UndoManager.h"
#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"
#include "halvane/UndoableObject.h"

class CGeometryManager;
class IProgressMonitor;
class TarvexCommandInfo;
class TarvexDeltaState;
class MUndoableObject;
class UndoableSnapshot;

class CUndoStepRecorder : public IUndoManager {
public:
    struct Record {
        std::unique_ptr<TarvexDeltaState> delta;     // a delta state, or
        MUndoableObject* object = nullptr;           // an object with its kept state
        std::unique_ptr<UndoableSnapshot> snapshot;
    };
    struct Step {
        std::vector<Record> records;
        std::map<int, std::unique_ptr<TarvexCommandInfo>> infos;
    };

    CUndoStepRecorder() = default;
    ~CUndoStepRecorder() override;

    // Opens a step (a command); records given outside a step are dropped.
    void BeginStep();
    // Closes it; an empty step is dropped. Answers whether a step was kept.
    bool EndStep();
    // Runs a command: StartOperation, the body, EndOperation, in one step.
    // A command whose body answers false is taken back whole (its records
    // undone, as Undo does) and keeps no step: what it changed on the way,
    // the kernel's state included, is as it was before. A command the user
    // stopped through the progress monitor keeps what it made, in its step.
    template <class F>
    bool RunCommand(CGeometryManager& manager, F&& body);
    // The progress monitor handed to the manager's brackets of commands, undo
    // and redo (null: none); it stays the caller's.
    void SetProgressMonitor(IProgressMonitor* monitor) { m_monitor = monitor; }

    bool CanUndo() const { return m_cursor > 0; }
    bool CanRedo() const { return m_cursor < m_steps.size(); }
    bool Undo(CGeometryManager& manager);
    bool Redo(CGeometryManager& manager);
    size_t GetStepCount() const { return m_steps.size(); }
    const Step* GetLastStep() const { return m_cursor ? m_steps[m_cursor - 1].get() : nullptr; }
    bool IsRecording() const { return m_open != nullptr; }
    // Keeps at most that many steps, as an editor's bounded undo history
    // does: the oldest go when a new one is kept (0: no bound).
    void SetStepLimit(size_t limit) { m_limit = limit; }

    // ---- IUndoManager ----
    bool AddObjectToUndo(MUndoableObject* object) override;
    void AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState) override;
    void AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info) override;
    TarvexCommandInfo* GetInfo(int key) override;

private:
    // Takes back the open step, which is then dropped.
    void DiscardStep(CGeometryManager& manager);
    // Undoes (redoes) the step's records and re-synchronises the manager.
    void Replay(CGeometryManager& manager, Step& step, bool redo);

    std::vector<std::unique_ptr<Step>> m_steps;
    size_t m_cursor = 0;
    size_t m_limit = 0;
    std::unique_ptr<Step> m_open;
    // The step being undone or redone: its records answer GetInfo meanwhile.
    Step* m_replaying = nullptr;
    IProgressMonitor* m_monitor = nullptr;
};

#include "geometrycore/GeometryManager.h"
#include "ventari/IProgressMonitor.h"

template <class F>
bool CUndoStepRecorder::RunCommand(CGeometryManager& manager, F&& body)
{
    BeginStep();
    manager.StartOperation(m_monitor, true);
    const bool ok = body();
    manager.EndOperation();
    if (ok || (m_monitor && m_monitor->IsAbortRequested()))
        EndStep();
    else
        DiscardStep(manager);
    return ok;
}
