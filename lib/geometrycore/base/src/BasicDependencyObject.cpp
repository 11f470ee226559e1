/*
 * Walks the dependency graph from a node towards its children or its parents, and counts ID
 * changes over all nodes. The collecting methods and VisitRelatives rest on Walk, which starts the
 * recursive Visit with a fresh visited set, so a node reached by two paths is listed once.
 * SubtreeContainsAll tests against the collected descendant IDs, and FindDescendant repeats that
 * test on the children at each level it moves down.
 */
#include "geometrycore/BasicDependencyObject.h"

#include <atomic>

#include "halvane/Diagnostics.h"

namespace {
std::atomic<unsigned long long> g_idChanges{0};
} // namespace

void CBasicDependencyObject::SetObjectID(long id)
{
    // Setting the same ID again does not count, so records keyed by node IDs stay valid.
    if (id != m_objectID)
        g_idChanges.fetch_add(1, std::memory_order_relaxed);
    m_objectID = id;
}

unsigned long long CBasicDependencyObject::GetIDChangeCount()
{
    return g_idChanges.load(std::memory_order_relaxed);
}

namespace {
void Visit(DependencyObject* node, bool exclude, bool descendants, std::set<DependencyObject*>& visited,
           CBasicDependencyObject::NodeList& out)
{
    // A node is marked before its neighbours are walked, so shared nodes are listed once and a
    // cycle would end. If A has children B and C that share the child D, the result is A, B, D, C.
    if (!node || visited.count(node))
        return;
    visited.insert(node);
    // An excluded start is still marked and walked through; the recursion passes false, so the
    // exclusion touches the start alone.
    if (!exclude)
        out.push_back(node);
    const auto& next = descendants ? node->GetChildrenForEdit() : node->GetParentsForEdit();
    // Copy: a caller may change the graph while the result is used, never during the walk.
    const CBasicDependencyObject::NodeList nodes(next.begin(), next.end());
    for (DependencyObject* n : nodes)
        Visit(n, false, descendants, visited, out);
}
} // namespace

void CBasicDependencyObject::Walk(NodeList& out, bool descendants, bool excludeSelf)
{
    std::set<DependencyObject*> visited;
    Visit(this, excludeSelf, descendants, visited, out);
}

void CBasicDependencyObject::CollectDescendantSet(NodeList& out, bool excludeSelf)
{
    out.clear();
    Walk(out, true, excludeSelf);
}

void CBasicDependencyObject::CollectAncestorSet(NodeList& out, bool excludeSelf)
{
    out.clear();
    Walk(out, false, excludeSelf);
}

void CBasicDependencyObject::CollectDescendants(NodeList& out, bool excludeSelf)
{
    // CollectDescendantSet clears its output, so a separate list keeps what the caller's vector
    // already holds.
    NodeList found;
    CollectDescendantSet(found, excludeSelf);
    out.insert(out.end(), found.begin(), found.end());
}

void CBasicDependencyObject::CollectAncestors(NodeList& out, bool excludeSelf)
{
    NodeList found;
    CollectAncestorSet(found, excludeSelf);
    out.insert(out.end(), found.begin(), found.end());
}

void CBasicDependencyObject::MergeAncestorsInto(std::set<DependencyObject*>& out, bool excludeSelf)
{
    NodeList found;
    CollectAncestorSet(found, excludeSelf);
    out.insert(found.begin(), found.end());
}

void CBasicDependencyObject::CollectDescendantsInto(DependencyObject* node, std::set<DependencyObject*>& out)
{
    auto* basic = dynamic_cast<CBasicDependencyObject*>(node);
    TAV_ASSERT_TEXT(basic, "pBasicDepObj");
    if (!basic)
        return;
    NodeList found;
    basic->CollectDescendantSet(found, true);
    out.insert(found.begin(), found.end());
}

void CBasicDependencyObject::CollectDescendantIDs(DependencyObject* node, std::set<long>& out)
{
    auto* basic = dynamic_cast<CBasicDependencyObject*>(node);
    if (!basic)
        return;
    NodeList found;
    basic->CollectDescendantSet(found, true);
    for (DependencyObject* n : found)
        if (auto* b = dynamic_cast<CBasicDependencyObject*>(n))
            out.insert(b->GetObjectID());
}

bool CBasicDependencyObject::SubtreeContainsAll(DependencyObject* node, const std::set<long>& ids)
{
    auto* basic = dynamic_cast<CBasicDependencyObject*>(node);
    TAV_ASSERT_TEXT(basic, "pDDOParent");
    if (!basic)
        return false;
    // The node's own ID counts as covered, and an empty set of IDs is covered by every node of
    // this class.
    std::set<long> own;
    own.insert(basic->GetObjectID());
    CollectDescendantIDs(basic, own);
    for (long id : ids)
        if (!own.count(id))
            return false;
    return true;
}

CBasicDependencyObject* CBasicDependencyObject::FindDescendant(DependencyObject* start, const std::set<long>& ids)
{
    auto* node = dynamic_cast<CBasicDependencyObject*>(start);
    TAV_ASSERT_TEXT(node, "pParent");
    if (!node)
        return nullptr;
    // Moves to the first child that covers the set until none does. If 1 has children 2 and 3, and
    // 2 has child 4, the set {4} leads from 1 to 2 to 4, while {2, 3} stays at 1. The start itself
    // is not tested, so it is returned even when it does not cover the set.
    bool descended = true;
    while (descended) {
        descended = false;
        for (DependencyObject* child : node->GetChildren()) {
            if (SubtreeContainsAll(child, ids)) {
                // The static cast holds because SubtreeContainsAll answers false for a node of
                // another class.
                node = static_cast<CBasicDependencyObject*>(child);
                descended = true;
                break;
            }
        }
    }
    return node;
}

bool CBasicDependencyObject::VisitRelatives(bool descendants,
                                            const std::function<bool(CBasicDependencyObject*)>& visitor,
                                            bool excludeSelf)
{
    NodeList nodes;
    Walk(nodes, descendants, excludeSelf);
    // The visitor call stands before the && so that it still runs after an earlier false.
    bool all = true;
    for (DependencyObject* n : nodes)
        if (auto* b = dynamic_cast<CBasicDependencyObject*>(n))
            all = visitor(b) && all;
    return all;
}
