#include "WireSharing.h"

#include <unordered_map>
#include <unordered_set>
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

// The input wires, found by the TShape of their first edge.
class InputWires {
public:
    explicit InputWires(std::initializer_list<TopoDS_Shape> inputs)
    {
        for (const TopoDS_Shape& input : inputs)
            Take(input);
    }
    void Take(const TopoDS_Shape& input)
    {
        if (input.IsNull())
            return;
        for (TopExp_Explorer ex(input, TopAbs_FACE); ex.More(); ex.Next())
            m_faces.insert(ex.Current().TShape().get());
        for (TopExp_Explorer ex(input, TopAbs_WIRE); ex.More(); ex.Next()) {
            const TopoDS_Shape& wire = ex.Current();
            if (!m_wires.insert(wire.TShape().get()).second)
                continue;
            TopoDS_Iterator first(wire, false, false);
            if (first.More())
                m_byFirstEdge[first.Value().TShape().get()].push_back(wire.TShape());
        }
    }
    bool IsInputFace(const TopoDS_Shape& face) const { return m_faces.count(face.TShape().get()) > 0; }
    // The input wire TShape `wire` repeats; null when none.
    Handle(TopoDS_TShape) Original(const TopoDS_Shape& wire) const
    {
        if (m_wires.count(wire.TShape().get()))
            return nullptr;
        TopoDS_Iterator first(wire, false, false);
        if (!first.More())
            return nullptr;
        auto found = m_byFirstEdge.find(first.Value().TShape().get());
        if (found == m_byFirstEdge.end())
            return nullptr;
        for (const Handle(TopoDS_TShape)& candidate : found->second) {
            TopoDS_Shape original;
            original.TShape(candidate);
            if (SameWire(original, wire))
                return candidate;
        }
        return nullptr;
    }

private:
    std::unordered_set<const void*> m_faces;
    std::unordered_set<const void*> m_wires;
    std::unordered_map<const void*, std::vector<Handle(TopoDS_TShape)>> m_byFirstEdge;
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

} // namespace

void ShareInputWires(std::initializer_list<TopoDS_Shape> inputs, const TopoDS_Shape& result)
{
    if (result.IsNull())
        return;
    const InputWires originals(inputs);
    std::unordered_set<const void*> done;
    // Each new wire gets one original and each original stands for one new
    // wire: the result shares exactly what it shared before.
    std::unordered_map<const void*, Handle(TopoDS_TShape)> chosen;
    std::unordered_set<const void*> used;
    for (TopExp_Explorer ex(result, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Shape& face = ex.Current();
        if (originals.IsInputFace(face) || !done.insert(face.TShape().get()).second)
            continue;
        const std::vector<TopoDS_Shape> old = StoredChildren(face);
        std::vector<TopoDS_Shape> children = old;
        bool replaced = false;
        for (TopoDS_Shape& c : children) {
            if (c.ShapeType() != TopAbs_WIRE)
                continue;
            auto [it, first] = chosen.try_emplace(c.TShape().get());
            if (first) {
                Handle(TopoDS_TShape) original = originals.Original(c);
                if (!original.IsNull() && used.insert(original.get()).second)
                    it->second = original;
            }
            if (!it->second.IsNull()) {
                c.TShape(it->second);
                replaced = true;
            }
        }
        if (replaced)
            SetChildren(face, old, children);
    }
}

} // namespace brixel
