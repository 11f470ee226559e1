// SdrEdgeList: the edges of one edge-octree node, with constant-time
// membership and removal.
#include "SdrMesh/SdrEdgeList.h"

#include <algorithm>
#include <bit>

namespace {
size_t EdgeHash(const SdrEdge* edge)
{
    const uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(edge) >> 4);
    return static_cast<size_t>((v * 0x9E3779B97F4A7C15ull) >> 17);
}
} // namespace

// Returns the place holding the edge, or the zero place where its search ends. The loop has no
// other exit, so mIndex must keep at least one zero place.
size_t SdrEdgeList::IndexPlace(const SdrEdge* edge) const
{
    // The mask can stand for a modulo because BuildIndex makes the size a power of two.
    const size_t mask = mIndex.size() - 1;
    size_t i = EdgeHash(edge) & mask;
    for (;;) {
        const uint32_t at = mIndex[i];
        // A removed place does not end the search: an edge that was moved on past it when added
        // would otherwise no longer be found.
        if (at == 0 || (at != kRemovedPlace && mSlots[at - 1] == edge))
            return i;
        i = (i + 1) & mask;
    }
}

int SdrEdgeList::Find(const SdrEdge* edge) const
{
    if (!edge)
        return -1;
    if (!mIndex.empty()) {
        const uint32_t at = mIndex[IndexPlace(edge)];
        return at == 0 ? -1 : static_cast<int>(at - 1);
    }
    auto it = std::find(mSlots.begin(), mSlots.end(), edge);
    return it == mSlots.end() ? -1 : static_cast<int>(it - mSlots.begin());
}

void SdrEdgeList::IndexAdd(uint32_t slot)
{
    // At most half the places in use, so that every search ends soon.
    if (2 * (mIndexUsed + 1) > mIndex.size()) {
        // The caller has already pushed the slot, so the rebuild indexes it too. mIndexUsed also
        // counts removed places, and the rebuild clears those out.
        BuildIndex();
        return;
    }
    const size_t i = IndexPlace(mSlots[slot]);
    mIndex[i] = slot + 1;
    ++mIndexUsed;
}

bool SdrEdgeList::PushUnique(SdrEdge* edge)
{
    if (!edge || Find(edge) >= 0)
        return false;
    // Holes are closed here, never during a walk that only removes.
    const size_t holes = mSlots.size() - static_cast<size_t>(mLive);
    if (mSlots.size() > static_cast<size_t>(kIndexFrom) && holes > static_cast<size_t>(mLive))
        Compact();
    mSlots.push_back(edge);
    ++mLive;
    if (!mIndex.empty())
        IndexAdd(static_cast<uint32_t>(mSlots.size() - 1));
    else if (mSlots.size() > static_cast<size_t>(kIndexFrom))
        BuildIndex();
    return true;
}

bool SdrEdgeList::Remove(const SdrEdge* edge)
{
    if (!edge)
        return false;
    int at = -1;
    if (!mIndex.empty()) {
        const size_t i = IndexPlace(edge);
        if (mIndex[i] == 0)
            return false;
        at = static_cast<int>(mIndex[i] - 1);
        mIndex[i] = kRemovedPlace;
    } else {
        at = Find(edge);
        if (at < 0)
            return false;
    }
    // The slot is nulled, not erased: erasing would shift the later slots and make their index
    // entries wrong.
    mSlots[static_cast<size_t>(at)] = nullptr;
    --mLive;
    // The holes at the end go at once: a list emptied from its end stays short.
    while (!mSlots.empty() && !mSlots.back())
        mSlots.pop_back();
    return true;
}

void SdrEdgeList::Empty()
{
    // Swapping with a temporary gives the memory back, which clear() would keep.
    std::vector<SdrEdge*>().swap(mSlots);
    std::vector<uint32_t>().swap(mIndex);
    mIndexUsed = 0;
    mLive = 0;
}

std::vector<SdrEdge*> SdrEdgeList::Edges() const
{
    std::vector<SdrEdge*> out;
    out.reserve(static_cast<size_t>(mLive));
    ForEach([&out](SdrEdge* e) { out.push_back(e); });
    return out;
}

// Closing the holes renumbers the slots, so the old index cannot stay: it is rebuilt, or dropped
// for a short list, which Find then scans.
void SdrEdgeList::Compact()
{
    mSlots.erase(std::remove(mSlots.begin(), mSlots.end(), nullptr), mSlots.end());
    if (mSlots.size() > static_cast<size_t>(kIndexFrom)) {
        BuildIndex();
    } else {
        std::vector<uint32_t>().swap(mIndex);
        mIndexUsed = 0;
    }
}

void SdrEdgeList::BuildIndex()
{
    // With 40 live edges the first term is 164 and the size 256, unless 2 * kIndexFrom asks for
    // more; 88 further adds then fit before the next rebuild.
    const size_t places = std::bit_ceil(std::max<size_t>(4 * static_cast<size_t>(mLive) + 4, 2 * kIndexFrom));
    mIndex.assign(places, 0);
    mIndexUsed = 0;
    for (size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i]) {
            mIndex[IndexPlace(mSlots[i])] = static_cast<uint32_t>(i + 1);
            ++mIndexUsed;
        }
}
