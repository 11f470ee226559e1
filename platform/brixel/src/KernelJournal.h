#pragma once
// The journal of one kernel object: its transactions, each a list of the
// bodies it touched with their state before and after, so that a step can be
// undone and redone behind the same body objects.
//
// A body is recorded on its first change inside the outermost open bracket
// (copy on first write); its state after is taken when the bracket closes.
// The journal holds a reference on every body it records, so a body that its
// owner released stays revivable while a step needs it. Kept states hold
// their shapes and attributes but not their entity tables, which the body
// makes again when a state comes back: the cost of a step does not grow with
// the number of steps kept.
#include <memory>
#include <vector>

#include "BodyState.h"

namespace brixel {

class CBrixelBody;

class KernelJournal {
public:
    KernelJournal() = default;
    KernelJournal(const KernelJournal&) = delete;
    KernelJournal& operator=(const KernelJournal&) = delete;
    ~KernelJournal();

    void Begin();
    // 1 when the outermost bracket closed with a kept change; 0 otherwise.
    int End(bool discard);
    bool Undo();
    bool Redo();
    bool IsOpen() const { return m_depth > 0; }
    int Depth() const { return m_depth; }
    size_t UndoableSteps() const { return m_cursor; }
    size_t RedoableSteps() const { return m_steps.size() - m_cursor; }
    // The number of the last kept step (0 before the first).
    long long LatestStep() const { return m_lastNumber; }
    // Lets the numbered step go, with the older steps when it can be undone
    // or the later ones when it can be redone (they can be reached only
    // through it); their bodies' references are released. Nothing when the
    // step is gone already.
    void Forget(long long number);

    // Records the body's current state as its state before the open
    // transaction, unless it is recorded already. Nothing when no bracket is open.
    void Record(CBrixelBody* body);
    // Records a body made inside the open transaction: before it, it did not exist.
    void RecordCreated(CBrixelBody* body);

private:
    struct Change {
        CBrixelBody* body = nullptr; // one reference held
        BodyState before;
        BodyState after;
    };
    struct Step {
        std::vector<Change> changes;
        long long number = 0;
    };
    static void ReleaseStep(Step& step);
    // Empties the list and keeps its storage for the next open step when it
    // is the largest let go: a model whose commands each touch many bodies
    // reuses one list's storage instead of making and freeing a large block
    // per command (which also has the allocator sort all its small freed
    // blocks each time).
    void Recycle(std::vector<Change>& changes);
    // A new change of the open step for the body, holding a reference on it;
    // null when no bracket is open or the step records the body already.
    Change* OpenChange(CBrixelBody* body);

    // The bodies the open step records: pointers in one array (open
    // addressing), emptied at the end of each step but kept (cut back to
    // the step's size after a step that filled an eighth of it or less),
    // instead of a heap node per body and step.
    class BodySet {
    public:
        // True when the body was not in the set (it is now).
        bool Insert(const CBrixelBody* body);
        void Clear();

    private:
        void Grow();
        std::vector<const CBrixelBody*> m_slots; // a power of two in size, or empty
        size_t m_count = 0;
    };

    int m_depth = 0;
    Step m_open;
    BodySet m_openBodies;
    std::vector<Step> m_steps;
    std::vector<Change> m_spare; // empty; storage for the next open step
    size_t m_cursor = 0; // steps [0, cursor) can be undone, [cursor, end) redone
    long long m_lastNumber = 0; // steps are numbered in the order they are kept
};

using JournalPtr = std::shared_ptr<KernelJournal>;

} // namespace brixel
