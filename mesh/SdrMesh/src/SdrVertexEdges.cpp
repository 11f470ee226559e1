/*
 * Stores a vertex's edge pointers in one pooled block that also holds their size and capacity.
 * Growth happens by moving to a larger block in reserve, and Release gives the block back to the
 * pool.
 */
#include "SdrMesh/SdrVertexEdges.h"

#include <cstring>

#include "containers/small_object_pool.h"

namespace {
// The bytes of a block with room for n edges.
std::size_t VertexEdgeBlockBytes(std::size_t n) { return 2 * sizeof(uint32_t) + n * sizeof(SdrEdge*); }
} // namespace

SdrVertexEdges::SdrVertexEdges(const SdrVertexEdges& other)
{
    if (other.empty())
        return;
    reserve(other.size());
    std::memcpy(mBlock->edges, other.mBlock->edges, other.size() * sizeof(SdrEdge*));
    // reserve recorded the size of the still empty copy, so the count is set here.
    mBlock->size = other.mBlock->size;
}

void SdrVertexEdges::reserve(std::size_t n)
{
    if (n <= capacity())
        return;
    // The room is one less than a power of two, so that the block is one.
    std::size_t room = 3;
    // Rooms run 3, 7, 15 and so on: a request for 4 gives 7, which is 8 + 56 = 64 bytes with
    // 8-byte pointers.
    while (room < n)
        room = 2 * room + 1;
    auto* block = static_cast<Block*>(pool::Allocate(VertexEdgeBlockBytes(room)));
    block->size = static_cast<uint32_t>(size());
    block->capacity = static_cast<uint32_t>(room);
    if (mBlock)
        std::memcpy(block->edges, mBlock->edges, mBlock->size * sizeof(SdrEdge*));
    Release();
    mBlock = block;
}

std::vector<SdrEdge*> SdrVertexEdges::ToVector() const
{
    std::vector<SdrEdge*> edges;
    edges.reserve(size());
    for (SdrEdge* e : *this)
        edges.push_back(e);
    return edges;
}

SdrVertexEdges::iterator SdrVertexEdges::erase(const_iterator pos)
{
    // pos must point into the current block; later edges move down one slot, so their order is
    // kept.
    const auto i = static_cast<std::size_t>(pos - mBlock->edges);
    std::memmove(mBlock->edges + i, mBlock->edges + i + 1, (mBlock->size - i - 1) * sizeof(SdrEdge*));
    --mBlock->size;
    return mBlock->edges + i;
}

void SdrVertexEdges::Release()
{
    if (mBlock)
        pool::DeallocateUnsized(mBlock);
    mBlock = nullptr;
}
