#pragma once
// Nodes of a dependency graph. A node keeps its parents and its children in
// the order in which the edges were made; an edge is made from the child
// (AddParent), which also lists the child in the parent. The graph stays
// acyclic: an edge that would close a cycle is refused. Actions run over a
// node and everything below (or above) it, each node once.
#include <vector>

class DependencyObject;

// An action run on graph nodes by DependencyObject::ExecuteAction.
class DependencyAction {
public:
    virtual ~DependencyAction() = default;
    // Runs on one node; false stops the walk.
    virtual bool Execute(DependencyObject* node) = 0;
};

class DependencyObject {
public:
    using ObjectList = std::vector<DependencyObject*>;

    enum DependencyError {
        kNoError = 0,
        kNullObject,        // the parent is null
        kSelfDependency,    // a node cannot be its own parent
        kAlreadyDependent,  // the edge exists already
        kCycle              // the parent depends on this node already
    };

    enum Direction { kDescendants = 0, kAncestors = 1 };

    // `id` is the node's kind, returned by GetId.
    explicit DependencyObject(int id = -1) : m_id(id) {}
    // Cuts every edge of the node, so that no other node keeps a pointer to it.
    virtual ~DependencyObject();
    DependencyObject(const DependencyObject&) = delete;
    DependencyObject& operator=(const DependencyObject&) = delete;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

    const ObjectList& GetParents() const { return m_parents; }
    const ObjectList& GetChildren() const { return m_children; }
    // Editable lists: a caller that changes them keeps both sides in step.
    ObjectList& GetParentsForEdit() { return m_parents; }
    ObjectList& GetChildrenForEdit() { return m_children; }

    // Makes `parent` a parent of this node and this node a child of `parent`
    // (appended to both lists). Refused (false, reason in *error when given)
    // for a null parent, the node itself, an existing edge or an edge that
    // would close a cycle.
    bool AddParent(DependencyObject* parent, DependencyError* error = nullptr);
    // Cuts the edge; false when there is none.
    bool RemoveParent(DependencyObject* parent);
    bool AddChild(DependencyObject* child, DependencyError* error = nullptr) { return child && child->AddParent(this, error); }
    bool RemoveChild(DependencyObject* child) { return child && child->RemoveParent(this); }
    // Cuts every edge to parents and children.
    void RemoveAllLinks();
    bool HasParent(const DependencyObject* parent) const;
    // True when `other` is reachable from this node through children.
    bool IsAncestorOf(const DependencyObject* other) const;

    // A word of flags for the users of the graph; SetFlags replaces the word.
    long GetFlags() const { return m_flags; }
    void SetFlags(long flags) { m_flags = flags; }

    // Runs the action on this node and every node below it (its descendants),
    // each once. With `topologicalOrder` false the order is depth first, each
    // node before the nodes below it, children in stored order; with it true a
    // node comes only after all of its parents that the walk reaches. The walk
    // stops at the first node whose Execute answers false; the answer is true
    // when every call answered true.
    bool ExecuteAction(DependencyAction& action, bool topologicalOrder = false);
    // The same from a given start node (false for a null start).
    static bool ExecuteAction(DependencyObject* start, DependencyAction& action, bool topologicalOrder = false);
    // The same towards the parents (kAncestors) or the children (kDescendants).
    bool ExecuteActionInDirection(DependencyAction& action, Direction direction, bool topologicalOrder = false);

    // The nodes reached from this one (itself first unless excluded), each
    // once, in the order ExecuteAction visits them.
    ObjectList CollectRelatives(Direction direction, bool excludeSelf = false, bool topologicalOrder = false);

private:
    int m_id;
    long m_flags = 0;
    ObjectList m_parents;
    ObjectList m_children;
};
