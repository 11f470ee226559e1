#pragma once
// CBasicDependencyObject: the geometry core's node of the design's dependency
// graph: the core library's node with the object's own ID, and the graph
// walks the core needs (ancestors or descendants in a fixed order, subtree
// coverage of a set of IDs, the deepest covering node).
#include <functional>
#include <set>
#include <vector>

#include "halvane/DependencyObject.h"
#include "halvane/Ids.h"

class CBasicDependencyObject : public DependencyObject {
public:
    using NodeList = std::vector<DependencyObject*>;

    // `kind` is the core library's node kind (7 coordinate systems, 8 most
    // operations, 9 primitives; id::invalidID for helper nodes).
    CBasicDependencyObject(long objectID, int kind) : DependencyObject(kind), m_objectID(objectID) {}
    ~CBasicDependencyObject() override = default;

    long GetObjectID() const { return m_objectID; }
    void SetObjectID(long id);
    // How many times a node's ID was changed after it was made, over every
    // node: a record keyed by node IDs holds while the count stays the same.
    static unsigned long long GetIDChangeCount();

    virtual bool CanEvaluate() { return true; }

    // This node (unless excluded) and all its descendants / ancestors, each
    // once, depth first, each node before the nodes below it.
    void CollectDescendantSet(NodeList& out, bool excludeSelf);
    void CollectAncestorSet(NodeList& out, bool excludeSelf);
    // The same appended to what the vector holds.
    void CollectDescendants(NodeList& out, bool excludeSelf);
    void CollectAncestors(NodeList& out, bool excludeSelf);
    void MergeAncestorsInto(std::set<DependencyObject*>& out, bool excludeSelf);
    // Every descendant of the node, without the node itself.
    static void CollectDescendantsInto(DependencyObject* node, std::set<DependencyObject*>& out);
    static void CollectDescendantIDs(DependencyObject* node, std::set<long>& out);
    // True when every ID of the set is the node's or one of its descendants'.
    static bool SubtreeContainsAll(DependencyObject* node, const std::set<long>& ids);
    // The deepest node below the start whose subtree covers the set.
    static CBasicDependencyObject* FindDescendant(DependencyObject* start, const std::set<long>& ids);
    // Calls the visitor on the descendants (or ancestors) in walk order; true
    // when every call answered true (a false answer does not stop the visit).
    bool VisitRelatives(bool descendants, const std::function<bool(CBasicDependencyObject*)>& visitor,
                        bool excludeSelf);

private:
    void Walk(NodeList& out, bool descendants, bool excludeSelf);

    long m_objectID;
};
