/*
 * Keeps a directed graph of objects in which an edge is held twice, in the child's parent list and
 * in the parent's child list, and runs actions over it. AddParent refuses an edge that would close
 * a loop, RemoveParent takes one edge out, and the destructor drops the rest so that neighbours
 * keep no pointer to a dead object. The walks first gather nodes into a list, which
 * CollectRelatives returns and ExecuteActionInDirection feeds to the action one by one.
 */
#include "halvane/DependencyObject.h"

#include <algorithm>
#include <unordered_set>

namespace {
void EraseFirst(DependencyObject::ObjectList& list, const DependencyObject* node)
{
    auto it = std::find(list.begin(), list.end(), node);
    if (it != list.end())
        list.erase(it);
}

const DependencyObject::ObjectList& Next(DependencyObject* node, DependencyObject::Direction direction)
{
    return direction == DependencyObject::kDescendants ? node->GetChildren() : node->GetParents();
}

// Depth first, each node before the nodes below it, each node once. An
// explicit stack keeps deep graphs off the call stack.
void PreOrder(DependencyObject* start, DependencyObject::Direction direction, DependencyObject::ObjectList& out)
{
    std::unordered_set<DependencyObject*> visited;
    std::vector<DependencyObject*> stack{start};
    while (!stack.empty()) {
        DependencyObject* node = stack.back();
        stack.pop_back();
        // A node is marked when popped, not when pushed, so one reached by two paths can be on the
        // stack twice; the second pop is dropped here.
        if (!node || !visited.insert(node).second)
            continue;
        out.push_back(node);
        const auto& next = Next(node, direction);
        // Pushing in reverse lets the first entry of the list come off the stack first, so
        // siblings are visited in list order.
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            if (!visited.count(*it))
                stack.push_back(*it);
    }
}

// Reverse post order of a depth-first walk: every node comes after each node
// of the walk that leads to it. Each node once, also if the lists were edited
// into a cycle.
void TopologicalOrder(DependencyObject* start, DependencyObject::Direction direction, DependencyObject::ObjectList& out)
{
    struct Frame {
        DependencyObject* node;
        size_t nextIndex;
    };
    std::unordered_set<DependencyObject*> visited;
    std::vector<DependencyObject*> postOrder;
    std::vector<Frame> stack;
    visited.insert(start);
    stack.push_back({start, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        const auto& next = Next(f.node, direction);
        if (f.nextIndex < next.size()) {
            // The index moves on before the push, and f is not used after it, because push_back
            // may move the frames in memory.
            DependencyObject* n = next[f.nextIndex++];
            if (n && visited.insert(n).second)
                stack.push_back({n, 0});
        } else {
            postOrder.push_back(f.node);
            stack.pop_back();
        }
    }
    // If A lists C then B, and B lists C, the nodes finish as C, B, A; read backwards that is A,
    // B, C. PreOrder would give A, C, B.
    out.insert(out.end(), postOrder.rbegin(), postOrder.rend());
}
} // namespace

DependencyObject::~DependencyObject()
{
    RemoveAllLinks();
}

// Links both ends or neither. The cycle test comes last because it walks all descendants of this
// object; error may be null and receives kNoError on success.
bool DependencyObject::AddParent(DependencyObject* parent, DependencyError* error)
{
    DependencyError result = kNoError;
    if (!parent)
        result = kNullObject;
    else if (parent == this)
        result = kSelfDependency;
    else if (HasParent(parent))
        result = kAlreadyDependent;
    else if (IsAncestorOf(parent))
        result = kCycle;
    if (error)
        *error = result;
    if (result != kNoError)
        return false;
    m_parents.push_back(parent);
    parent->m_children.push_back(this);
    return true;
}

bool DependencyObject::RemoveParent(DependencyObject* parent)
{
    if (!parent || !HasParent(parent))
        return false;
    EraseFirst(m_parents, parent);
    EraseFirst(parent->m_children, this);
    return true;
}

// The object's own lists tell which neighbours point back at it, so they are cleared only after
// those neighbours have been updated.
void DependencyObject::RemoveAllLinks()
{
    const ObjectList parents = m_parents;
    for (DependencyObject* p : parents)
        if (p)
            EraseFirst(p->m_children, this);
    const ObjectList children = m_children;
    for (DependencyObject* c : children)
        if (c)
            EraseFirst(c->m_parents, this);
    m_parents.clear();
    m_children.clear();
}

bool DependencyObject::HasParent(const DependencyObject* parent) const
{
    return std::find(m_parents.begin(), m_parents.end(), parent) != m_parents.end();
}

bool DependencyObject::IsAncestorOf(const DependencyObject* other) const
{
    if (!other)
        return false;
    ObjectList below;
    PreOrder(const_cast<DependencyObject*>(this), kDescendants, below);
    // The walk puts this object first, so the search starts one past it: an object is not its own
    // ancestor.
    return std::find(below.begin() + 1, below.end(), other) != below.end();
}

DependencyObject::ObjectList DependencyObject::CollectRelatives(Direction direction, bool excludeSelf, bool topologicalOrder)
{
    ObjectList out;
    if (topologicalOrder)
        TopologicalOrder(this, direction, out);
    else
        PreOrder(this, direction, out);
    // Both orders put the starting object first: PreOrder pops it first, and in the reversed post
    // order it is the last to finish.
    if (excludeSelf && !out.empty())
        out.erase(out.begin());
    return out;
}

// Visits the starting object too and stops at the first Execute that returns false. The list holds
// plain pointers, so an action must not destroy a node that is still to come.
bool DependencyObject::ExecuteActionInDirection(DependencyAction& action, Direction direction, bool topologicalOrder)
{
    // The nodes are listed before the action runs, so an action that edits
    // the edges does not change the walk.
    const ObjectList nodes = CollectRelatives(direction, false, topologicalOrder);
    for (DependencyObject* node : nodes)
        if (!action.Execute(node))
            return false;
    return true;
}

bool DependencyObject::ExecuteAction(DependencyAction& action, bool topologicalOrder)
{
    return ExecuteActionInDirection(action, kDescendants, topologicalOrder);
}

// A null start gives false, the same result as an action that stopped the walk.
bool DependencyObject::ExecuteAction(DependencyObject* start, DependencyAction& action, bool topologicalOrder)
{
    return start && start->ExecuteAction(action, topologicalOrder);
}
