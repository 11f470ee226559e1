#pragma once
// SdrEdgeList: the edges registered at one node of the edge octree, in the
// order they were registered, each at most once.
//
// Many edges can share a node (long edges of a triangle soup cross the same
// leaves), so every operation costs constant time on average however long
// the list is: a list longer than kIndexFrom keeps the position of each edge
// in an open-addressed index (four bytes a place), and a removal leaves a hole
// that the walks skip (the order of the others is kept). The holes are closed
// when an edge is added and they outnumber the edges; a walk may therefore
// remove edges but must not add any.
#include <cstddef>
#include <cstdint>
#include <vector>

class SdrEdge;

class SdrEdgeList {
public:
    static constexpr int kIndexFrom = 32;

    // The number of edges held.
    int Count() const { return mLive; }
    bool IsEmpty() const { return mLive == 0; }
    bool Contains(const SdrEdge* edge) const { return Find(edge) >= 0; }

    // Appends the edge unless the list holds it; true when appended.
    bool PushUnique(SdrEdge* edge);
    // Removes the edge; false when the list does not hold it.
    bool Remove(const SdrEdge* edge);
    // Empties the list and frees its storage (a node whose edges move on
    // keeps none).
    void Empty();

    // Calls fn(edge) for every edge in registration order. Edges that fn
    // removes are skipped.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        for (size_t i = 0; i < mSlots.size(); ++i)
            if (SdrEdge* e = mSlots[i])
                fn(e);
    }
    // The edges in registration order (for tests and diagnostics).
    std::vector<SdrEdge*> Edges() const;

private:
    int Find(const SdrEdge* edge) const;
    // The index place of the edge, or of the empty place where a search for it ends.
    size_t IndexPlace(const SdrEdge* edge) const;
    void IndexAdd(uint32_t slot);
    void Compact();
    void BuildIndex();

    std::vector<SdrEdge*> mSlots; // null where an edge was removed
    int mLive = 0;
    // Open-addressed index over mSlots (empty without one): 0 is a free
    // place, kRemovedPlace a place whose edge went, else the slot + 1.
    static constexpr uint32_t kRemovedPlace = UINT32_MAX;
    std::vector<uint32_t> mIndex;
    size_t mIndexUsed = 0; // places not free
};
