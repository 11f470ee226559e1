/*
 * Records what a command changes so that the change can be undone and redone. A record holds
 * either a delta state, which undoes and redoes itself, or an object with a snapshot, which is
 * exchanged with the object's present state. Records are added in the order of the changes; UndoIt
 * walks them backwards and RedoIt forwards. Beside them the command keeps infos by key, alone or
 * per design instance, and the selection of an editor before and after the command.
 */
#include "ventari/Command.h"

#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"
#include "halvane/UndoableObject.h"

TarvexCommand::TarvexCommand(IProject* project, IDesignEditorInstance* instance, IEditor* editor)
    : m_project(project), m_instance(instance), m_editor(editor)
{
}

TarvexCommand::~TarvexCommand()
{
    // Later records may own what earlier ones refer to.
    while (!m_records.empty())
        m_records.pop_back();
}

// Call this before the object is changed, since the snapshot is taken here and is the state that
// undo brings back. Later calls for the same object add nothing and still return true.
bool TarvexCommand::AddObjectToUndo(MUndoableObject* object)
{
    if (!object)
        return false;
    for (const Record& r : m_records)
        if (r.object == object)
            return true; // the state before the command is kept already
    Record r;
    r.object = object;
    r.snapshot.reset(object->MakeSnapshotForUndo());
    AddRecord(std::move(r));
    return true;
}

void TarvexCommand::AddDeltaState(std::unique_ptr<TarvexDeltaState> deltaState)
{
    if (!deltaState)
        return;
    Record r;
    r.delta = std::move(deltaState);
    AddRecord(std::move(r));
}

void TarvexCommand::AddRecord(Record&& record)
{
    // A command that changes the model keeps a handful of records (a new
    // part: five); room for them comes at once rather than by doubling.
    if (m_records.empty())
        m_records.reserve(kRecordRoom);
    m_records.push_back(std::move(record));
}

// On false the passed delta state is destroyed with the argument, so the caller must not keep a
// pointer to it. False means either null or an equivalent already recorded.
bool TarvexCommand::AddDeltaStateIfUnique(std::unique_ptr<TarvexDeltaState> deltaState)
{
    if (!deltaState)
        return false;
    for (const Record& r : m_records)
        if (r.delta && r.delta->IsEquivalent(*deltaState))
            return false;
    AddDeltaState(std::move(deltaState));
    return true;
}

void TarvexCommand::AddInfo(int key, std::unique_ptr<TarvexCommandInfo> info)
{
    if (!info)
        return;
    // An info already stored under the key stays in place and absorbs the new one, so pointers
    // handed out by GetInfo keep pointing to the live object.
    auto it = m_infos.find(key);
    if (it != m_infos.end())
        it->second->MergeInfo(*info);
    else
        m_infos[key] = std::move(info);
}

TarvexCommandInfo* TarvexCommand::GetInfo(int key) const
{
    auto it = m_infos.find(key);
    return it == m_infos.end() ? nullptr : it->second.get();
}

std::vector<int> TarvexCommand::GetAllInfo() const
{
    std::vector<int> keys;
    GetAllInfo(keys);
    return keys;
}

void TarvexCommand::GetAllInfo(std::vector<int>& keys) const
{
    keys.clear();
    for (const auto& [key, info] : m_infos)
        keys.push_back(key);
}

void TarvexCommand::AddInfoForDesignInstance(IDesignEditorInstance* instance, int key,
                                             std::unique_ptr<TarvexCommandInfo> info)
{
    if (!info)
        return;
    // The lookup creates an empty slot for a new pair of instance and key. It is filled at once,
    // and null infos were turned away above so that no empty slot is left behind.
    auto& slot = m_instanceInfos[{instance, key}];
    if (slot)
        slot->MergeInfo(*info);
    else
        slot = std::move(info);
}

TarvexCommandInfo* TarvexCommand::GetInfoForDesignInstance(IDesignEditorInstance* instance, int key) const
{
    auto it = m_instanceInfos.find({instance, key});
    return it == m_instanceInfos.end() ? nullptr : it->second.get();
}

// Exchanges the object's state with the snapshot, which lets one function serve both undo and
// redo. If the object is at B and the snapshot holds A, the object ends at A and the snapshot at
// B. The present state must be captured before the assignment overwrites it.
void TarvexCommand::Swap(Record& r)
{
    std::unique_ptr<UndoableSnapshot> now(r.object->MakeSnapshotForUndo());
    r.object->AssignForUndoFrom(*r.snapshot);
    r.snapshot = std::move(now);
}

void TarvexCommand::UndoIt()
{
    // The last change is taken back first, so each record meets the object state that it left
    // behind. A record without a delta or a snapshot is passed over.
    for (auto r = m_records.rbegin(); r != m_records.rend(); ++r) {
        if (r->delta)
            r->delta->UndoIt();
        else if (r->object && r->snapshot)
            Swap(*r);
    }
}

void TarvexCommand::RedoIt()
{
    for (Record& r : m_records) {
        if (r.delta)
            r.delta->RedoIt();
        else if (r.object && r.snapshot)
            Swap(r);
    }
}

void TarvexCommand::AddOldSelection(IEditor* editor, MUndoableObject* entity)
{
    // The lookup itself creates the editor's record, so a call with a null entity records that
    // nothing was selected, and HasSelectionRecord then answers true.
    auto& list = m_selections[editor].before;
    if (entity)
        list.emplace_back(entity);
}

void TarvexCommand::AddNewSelection(IEditor* editor, MUndoableObject* entity)
{
    Selection& selection = m_selections[editor];
    // The flag tells an empty new selection from one that was never recorded; the list alone is
    // empty in both cases.
    selection.afterRecorded = true;
    auto& list = selection.after;
    if (entity)
        list.emplace_back(entity);
}

// An editor without a record gives an empty list, the same as one whose old selection was empty;
// HasSelectionRecord tells them apart.
std::vector<const MUndoableObject*> TarvexCommand::GetOldSelection(IEditor* editor) const
{
    std::vector<const MUndoableObject*> out;
    if (auto it = m_selections.find(editor); it != m_selections.end())
        for (const auto& e : it->second.before)
            out.push_back(e.get());
    return out;
}

std::vector<const MUndoableObject*> TarvexCommand::GetNewSelection(IEditor* editor) const
{
    std::vector<const MUndoableObject*> out;
    if (auto it = m_selections.find(editor); it != m_selections.end())
        for (const auto& e : it->second.after)
            out.push_back(e.get());
    return out;
}

bool TarvexCommand::HasSelectionRecord(IEditor* editor) const
{
    return m_selections.count(editor) > 0;
}

bool TarvexCommand::HasNewSelectionRecord(IEditor* editor) const
{
    auto it = m_selections.find(editor);
    return it != m_selections.end() && it->second.afterRecorded;
}
