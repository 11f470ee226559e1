/*
 * Records changes into one open step at a time and replays finished steps for undo and redo.
 * BeginStep opens a step, the Add methods fill it, and EndStep puts it on the stack or DiscardStep
 * rolls it back. The cursor counts the steps in effect: those below it can be undone, those from
 * it on redone. Each replay restores the records first and then has the geometry manager
 * regenerate.
 */
#include "geometrycore/UndoStepRecorder.h"

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"
#include "halvane/UndoableObject.h"
#include "halvane/Variables.h"

CUndoStepRecorder::~CUndoStepRecorder()
{
    // Later steps may own objects that earlier steps refer to: go backwards.
    m_open.reset();
    while (!m_steps.empty())
        m_steps.pop_back();
}

void CUndoStepRecorder::BeginStep()
{
    // A step still open is dropped here without being rolled back.
    m_open = std::make_unique<Step>();
}

bool CUndoStepRecorder::EndStep()
{
    // Moving the step out closes recording even when the step proves empty; an empty step leaves
    // the redo branch intact.
    std::unique_ptr<Step> step = std::move(m_open);
    if (!step || (step->records.empty() && step->infos.empty()))
        return false;
    // A new step ends the redo branch.
    while (m_steps.size() > m_cursor)
        m_steps.pop_back();
    m_steps.push_back(std::move(step));
    // A limit of 0 keeps every step. With limit 3 and 4 steps, the range ends at index 1, so the
    // oldest one goes.
    if (m_limit > 0 && m_steps.size() > m_limit)
        m_steps.erase(m_steps.begin(), m_steps.end() - static_cast<std::ptrdiff_t>(m_limit));
    m_cursor = m_steps.size();
    return true;
}

bool CUndoStepRecorder::AddObjectToUndo(MUndoableObject* object)
{
    if (!m_open || !object)
        return false;
    for (const Record& r : m_open->records)
        if (r.object == object)
            return true; // the state before the step is kept already
    Record r;
    r.object = object;
    // Must run before the caller changes the object, since the snapshot is what undo restores.
    r.snapshot.reset(object->MakeSnapshotForUndo());
    m_open->records.push_back(std::move(r));
    return true;
}

void CUndoStepRecorder::AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState)
{
    if (!m_open || !deltaState)
        return;
    Record r;
    r.delta = std::move(deltaState);
    m_open->records.push_back(std::move(r));
}

void CUndoStepRecorder::AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info)
{
    if (!m_open || !info)
        return;
    auto it = m_open->infos.find(key);
    // One info is kept per key; a later one is merged into it and then destroyed.
    if (it != m_open->infos.end())
        it->second->MergeInfo(*info);
    else
        m_open->infos[key] = std::move(info);
}

TarvexCommandInfo* CUndoStepRecorder::GetInfo(int key)
{
    // During a replay no step is open, so lookups reach the infos of the step being replayed.
    Step* step = m_open ? m_open.get() : m_replaying;
    if (!step)
        return nullptr;
    auto it = step->infos.find(key);
    return it == step->infos.end() ? nullptr : it->second.get();
}

namespace {
// Swaps the object's state with the kept one, so the same record serves
// undo and redo.
void SwapState(CUndoStepRecorder::Record& r)
{
    // The current state is captured before the old one overwrites it; otherwise redo would have
    // nothing to return to.
    std::unique_ptr<UndoableSnapshot> now(r.object->MakeSnapshotForUndo());
    r.object->AssignForUndoFrom(*r.snapshot);
    r.snapshot = std::move(now);
}

void Resynchronise(CGeometryManager& manager, CUndoStepRecorder::Step& step, bool isRedo, IProgressMonitor* monitor)
{
    auto it = step.infos.find(kGeometryCommandInfoKey);
    TarvexCommandInfo* info = it == step.infos.end() ? nullptr : it->second.get();
    manager.StartOperation(monitor, false);
    manager.RegenerateAfterUndoRedo(info, isRedo);
    manager.EndOperation();
}
} // namespace

void CUndoStepRecorder::Replay(CGeometryManager& manager, Step& step, bool redo)
{
    if (redo) {
        for (Record& r : step.records) {
            if (r.delta)
                r.delta->RedoIt();
            else if (r.object && r.snapshot)
                SwapState(r);
        }
    } else {
        // Undo runs newest first, because a later record may build on the state an earlier one
        // left.
        for (auto r = step.records.rbegin(); r != step.records.rend(); ++r) {
            if (r->delta)
                r->delta->UndoIt();
            else if (r->object && r->snapshot)
                SwapState(*r);
        }
    }
    // Set only around the regeneration, as DiscardStep destroys its step soon after.
    m_replaying = &step;
    Resynchronise(manager, step, redo, m_monitor);
    m_replaying = nullptr;
}

void CUndoStepRecorder::DiscardStep(CGeometryManager& manager)
{
    // The step never enters the stack, so the cursor and the redo branch stay as they were.
    std::unique_ptr<Step> step = std::move(m_open);
    if (!step || step->records.empty())
        return;
    Replay(manager, *step, false);
    // A failed evaluation took its inputs' bodies, and the parts were made
    // again inside the step's kernel transaction, which is now rolled back:
    // the bodies are made afresh from the restored histories.
    const VariableValues* values = manager.GetMainVariableValues();
    manager.StartOperation(m_monitor, false);
    manager.RegenerateMainInstance(values ? VariableValues(*values) : VariableValues(), false);
    manager.EndOperation();
}

bool CUndoStepRecorder::Undo(CGeometryManager& manager)
{
    if (!CanUndo() || m_open)
        return false;
    // With 3 steps in effect, undo lowers the cursor to 2 and replays index 2; redo replays index
    // 2 and returns it to 3.
    Replay(manager, *m_steps[--m_cursor], false);
    return true;
}

bool CUndoStepRecorder::Redo(CGeometryManager& manager)
{
    if (!CanRedo() || m_open)
        return false;
    Replay(manager, *m_steps[m_cursor++], true);
    return true;
}
