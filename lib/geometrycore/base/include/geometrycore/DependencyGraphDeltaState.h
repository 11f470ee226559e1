#pragma once
// CDependencyGraphDeltaState: the undo record of a change of the graph's
// edges. An edit records every parent edge it adds or removes; undo takes
// them back in reverse recording order, redo makes them again in recording
// order, so that an edge removed and added again within one edit comes out
// right both ways.
#include <vector>

#include "halvane/DeltaState.h"

class DependencyObject;

class CDependencyGraphDeltaState : public TarvexDeltaState {
public:
    struct Edge {
        DependencyObject* child;
        DependencyObject* parent;
        bool added;
    };

    CDependencyGraphDeltaState() : TarvexDeltaState(false) {}

    // Records one edge change (the nodes are not owned).
    void AddEdge(DependencyObject* child, DependencyObject* parent, bool added)
    {
        m_edges.push_back({child, parent, added});
    }
    // Makes the recorded change (the first time, right after recording).
    void Apply() { RedoIt(); }

    void UndoIt() override;
    void RedoIt() override;

    const std::vector<Edge>& GetEdges() const { return m_edges; }

private:
    std::vector<Edge> m_edges;
};
