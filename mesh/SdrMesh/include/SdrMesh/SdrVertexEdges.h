#pragma once
// SdrVertexEdges: the edges that end at a vertex, in the order they came. One
// pointer in the vertex, to a block from the small-object pool that holds the
// count, the room and the edges (null while there are none), so that a vertex
// fits in two cache lines. The room grows as 3, 7, 15, ... edges: blocks of
// 32, 64, 128, ... bytes.
//
// The part of the std::vector interface the mesh uses: size, empty,
// capacity, reserve, begin/end (pointers), indexing, push_back, erase, clear.
#include <cstddef>
#include <cstdint>
#include <vector>

class SdrEdge;

class SdrVertexEdges {
public:
    using value_type = SdrEdge*;
    using iterator = SdrEdge**;
    using const_iterator = SdrEdge* const*;

    SdrVertexEdges() = default;
    SdrVertexEdges(const SdrVertexEdges& other);
    SdrVertexEdges& operator=(const SdrVertexEdges&) = delete;
    ~SdrVertexEdges() { Release(); }

    std::size_t size() const { return mBlock ? mBlock->size : 0; }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return mBlock ? mBlock->capacity : 0; }
    // Room for at least n edges.
    void reserve(std::size_t n);

    // An empty list without a block begins and ends at a shared empty place,
    // never at null.
    iterator begin() { return mBlock ? mBlock->edges : sNoEdges; }
    iterator end() { return mBlock ? mBlock->edges + mBlock->size : sNoEdges; }
    const_iterator begin() const { return mBlock ? mBlock->edges : sNoEdges; }
    const_iterator end() const { return mBlock ? mBlock->edges + mBlock->size : sNoEdges; }
    SdrEdge* operator[](std::size_t i) const { return mBlock->edges[i]; }

    void push_back(SdrEdge* edge)
    {
        if (size() == capacity())
            reserve(2 * capacity() + 1);
        mBlock->edges[mBlock->size++] = edge;
    }
    // The edges as a vector of their own (for a walk that changes the list).
    std::vector<SdrEdge*> ToVector() const;
    // Removes the edge at pos, keeping the order of the rest.
    iterator erase(const_iterator pos);
    // Empties the list and gives its block back.
    void clear() { Release(); }

private:
    struct Block {
        uint32_t size;
        uint32_t capacity;
        SdrEdge* edges[1];
    };
    void Release();

    static inline SdrEdge* sNoEdges[1] = {nullptr};
    Block* mBlock = nullptr;
};
