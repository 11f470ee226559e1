#include "WireSharing.h"

#include <algorithm>
#include <vector>

#include <TopExp_Explorer.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShape.hxx>

namespace brixel {

namespace {

// The TShape's children as stored (relative to it).
std::vector<TopoDS_Shape> StoredChildren(const TopoDS_Shape& shape)
{
    std::vector<TopoDS_Shape> children;
    for (TopoDS_Iterator it(shape, false, false); it.More(); it.Next())
        children.push_back(it.Value());
    return children;
}

// The flags a stored shape carries (Free aside, which its place decides).
bool SameFlags(const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    return a.Modified() == b.Modified() && a.Checked() == b.Checked() && a.Orientable() == b.Orientable() &&
           a.Closed() == b.Closed() && a.Infinite() == b.Infinite() && a.Convex() == b.Convex();
}

// True when the two wire TShapes hold the same edges in the same order.
bool SameWire(const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    if (a.NbChildren() != b.NbChildren() || !SameFlags(a, b))
        return false;
    TopoDS_Iterator i(a, false, false), j(b, false, false);
    for (; i.More() && j.More(); i.Next(), j.Next())
        if (!i.Value().IsEqual(j.Value()))
            return false;
    return !i.More() && !j.More();
}

// Addresses in a sorted array: a set that costs one block, not a node per entry.
class AddressSet {
public:
    void Add(const void* p) { m_items.push_back(p); }
    // Call once all are added.
    void Seal()
    {
        std::sort(m_items.begin(), m_items.end());
        m_items.erase(std::unique(m_items.begin(), m_items.end()), m_items.end());
    }
    bool Contains(const void* p) const { return std::binary_search(m_items.begin(), m_items.end(), p); }

private:
    std::vector<const void*> m_items;
};

// The input wires, found by the TShape of their first edge.
class InputWires {
public:
    explicit InputWires(std::initializer_list<TopoDS_Shape> inputs)
    {
        for (const TopoDS_Shape& input : inputs)
            Take(input);
        m_faces.Seal();
        m_wires.Seal();
        // By first edge; wires of one first edge in the order met, each once.
        std::sort(m_byFirstEdge.begin(), m_byFirstEdge.end(), [](const Entry& x, const Entry& y) {
            return x.wire.get() != y.wire.get() ? x.wire.get() < y.wire.get() : x.order < y.order;
        });
        m_byFirstEdge.erase(std::unique(m_byFirstEdge.begin(), m_byFirstEdge.end(),
                                        [](const Entry& x, const Entry& y) { return x.wire == y.wire; }),
                            m_byFirstEdge.end());
        std::sort(m_byFirstEdge.begin(), m_byFirstEdge.end(), [](const Entry& x, const Entry& y) {
            return x.firstEdge != y.firstEdge ? x.firstEdge < y.firstEdge : x.order < y.order;
        });
    }
    bool IsInputFace(const TopoDS_Shape& face) const { return m_faces.Contains(face.TShape().get()); }
    size_t Candidates() const { return m_byFirstEdge.size(); }
    const Handle(TopoDS_TShape)& Candidate(size_t i) const { return m_byFirstEdge[i].wire; }
    // The input wire `wire` repeats, as a candidate's index; -1 when none.
    // Each candidate that repeats it is answered in the order met.
    template <class Accept>
    int Original(const TopoDS_Shape& wire, Accept&& accept) const
    {
        if (m_wires.Contains(wire.TShape().get()))
            return -1;
        TopoDS_Iterator first(wire, false, false);
        if (!first.More())
            return -1;
        const void* edge = first.Value().TShape().get();
        auto it = std::lower_bound(m_byFirstEdge.begin(), m_byFirstEdge.end(), edge,
                                   [](const Entry& c, const void* e) { return c.firstEdge < e; });
        for (; it != m_byFirstEdge.end() && it->firstEdge == edge; ++it) {
            TopoDS_Shape original;
            original.TShape(it->wire);
            if (SameWire(original, wire)) {
                const int index = static_cast<int>(it - m_byFirstEdge.begin());
                return accept(index) ? index : -1;
            }
        }
        return -1;
    }

private:
    void Take(const TopoDS_Shape& input)
    {
        if (input.IsNull())
            return;
        for (TopExp_Explorer ex(input, TopAbs_FACE); ex.More(); ex.Next())
            m_faces.Add(ex.Current().TShape().get());
        for (TopExp_Explorer ex(input, TopAbs_WIRE); ex.More(); ex.Next()) {
            const TopoDS_Shape& wire = ex.Current();
            m_wires.Add(wire.TShape().get());
            TopoDS_Iterator first(wire, false, false);
            if (first.More())
                m_byFirstEdge.push_back(Entry{first.Value().TShape().get(), wire.TShape(), m_byFirstEdge.size()});
        }
    }

    struct Entry {
        const void* firstEdge;
        Handle(TopoDS_TShape) wire;
        size_t order; // as met
    };
    AddressSet m_faces;
    AddressSet m_wires;
    std::vector<Entry> m_byFirstEdge;
};

// Replaces the face's stored wires by `children`, keeping their order and
// the face's flags.
void SetChildren(const TopoDS_Shape& face, const std::vector<TopoDS_Shape>& old,
                 const std::vector<TopoDS_Shape>& children)
{
    TopoDS_Shape stored = face.Located(TopLoc_Location()).Oriented(TopAbs_FORWARD);
    const bool free = stored.Free(), locked = stored.Locked(), modified = stored.Modified(),
               checked = stored.Checked();
    stored.Free(true);
    stored.Locked(false);
    TopoDS_Builder builder;
    for (const TopoDS_Shape& c : old)
        builder.Remove(stored, c);
    for (const TopoDS_Shape& c : children)
        builder.Add(stored, c);
    stored.Free(free);
    stored.Locked(locked);
    stored.Modified(modified);
    stored.Checked(checked);
}

// The entries, each once where first met (by `key`), in the order met.
template <class T, class Key>
void KeepFirstOfEach(std::vector<T>& items, Key&& key)
{
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(items[a]) < key(items[b]); });
    std::vector<char> keep(items.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        keep[order[i]] = i == 0 || key(items[order[i]]) != key(items[order[i - 1]]);
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (keep[i])
            items[kept++] = std::move(items[i]);
    items.resize(kept);
}

} // namespace

void ShareInputWires(std::initializer_list<TopoDS_Shape> inputs, const TopoDS_Shape& result)
{
    if (result.IsNull())
        return;
    const InputWires originals(inputs);
    // The faces the operation made, each once, in the order met.
    std::vector<TopoDS_Shape> made;
    for (TopExp_Explorer ex(result, TopAbs_FACE); ex.More(); ex.Next())
        if (!originals.IsInputFace(ex.Current()))
            made.push_back(ex.Current());
    KeepFirstOfEach(made, [](const TopoDS_Shape& f) { return f.TShape().get(); });
    // Their wires, each once, in the order met: each new wire gets one
    // original and each original stands for one new wire, so the result
    // shares exactly what it shared before.
    struct NewWire {
        TopoDS_Shape wire;
        Handle(TopoDS_TShape) original;
    };
    std::vector<NewWire> wires;
    for (const TopoDS_Shape& face : made)
        for (TopoDS_Iterator it(face, false, false); it.More(); it.Next())
            if (it.Value().ShapeType() == TopAbs_WIRE)
                wires.push_back(NewWire{it.Value(), nullptr});
    KeepFirstOfEach(wires, [](const NewWire& w) { return w.wire.TShape().get(); });
    std::vector<char> used(originals.Candidates(), 0);
    bool any = false;
    for (NewWire& w : wires) {
        const int index = originals.Original(w.wire, [&](int i) { return !used[static_cast<size_t>(i)]; });
        if (index >= 0) {
            used[static_cast<size_t>(index)] = 1;
            w.original = originals.Candidate(static_cast<size_t>(index));
            any = true;
        }
    }
    if (!any)
        return;
    std::sort(wires.begin(), wires.end(),
              [](const NewWire& a, const NewWire& b) { return a.wire.TShape().get() < b.wire.TShape().get(); });
    for (const TopoDS_Shape& face : made) {
        const std::vector<TopoDS_Shape> old = StoredChildren(face);
        std::vector<TopoDS_Shape> children = old;
        bool replaced = false;
        for (TopoDS_Shape& c : children) {
            if (c.ShapeType() != TopAbs_WIRE)
                continue;
            auto w = std::lower_bound(wires.begin(), wires.end(), c.TShape().get(),
                                      [](const NewWire& x, const void* p) { return x.wire.TShape().get() < p; });
            if (w != wires.end() && w->wire.TShape().get() == c.TShape().get() && !w->original.IsNull()) {
                c.TShape(w->original);
                replaced = true;
            }
        }
        if (replaced)
            SetChildren(face, old, children);
    }
}

} // namespace brixel
