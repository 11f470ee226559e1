/*
 * Replays recorded parent edge changes on the child nodes, forwards for redo, backwards with
 * adding and removing swapped for undo.
 */
#include "geometrycore/DependencyGraphDeltaState.h"

#include "halvane/DependencyObject.h"
#include "halvane/Diagnostics.h"

namespace {
void Replay(const CDependencyGraphDeltaState::Edge& e, bool add)
{
    const bool ret = add ? e.child->AddParent(e.parent) : e.child->RemoveParent(e.parent);
    TAV_ASSERT_TEXT(ret == true, "ret == true");
}
} // namespace

void CDependencyGraphDeltaState::UndoIt()
{
    TarvexDeltaState::UndoIt();
    // An edge recorded as removed, then added, is here removed, then added, and so ends present.
    for (auto it = m_edges.rbegin(); it != m_edges.rend(); ++it)
        Replay(*it, !it->added);
}

void CDependencyGraphDeltaState::RedoIt()
{
    TarvexDeltaState::RedoIt();
    for (const Edge& e : m_edges)
        Replay(e, e.added);
}
