/*
 * Keeps links of three kinds in one vector of tagged pointers so that they can be deleted
 * together. Each link stores its slot number in mMark, so look-up and removal need no search;
 * removal leaves a zero slot, and Compact renumbers what remains.
 */
#include "SdrInterrogationManager/SdrLinkRegistry.h"

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrTriangle.h"
#include "SdrMesh/SdrVertex.h"

bool SdrLinkRegistry::Contains(const SdrLinkHead* link) const
{
    return link && link->mMark < mSlots.size() && HeadOf(mSlots[link->mMark]) == link;
}

void SdrLinkRegistry::AddTagged(SdrLinkHead* link, std::uintptr_t kind)
{
    if (!link || Contains(link))
        return;
    // Before the list grows, the slots of links taken out are given up when
    // they are at least half of it.
    if (mSlots.size() == mSlots.capacity() && 2 * mCount <= mSlots.size())
        Compact();
    link->mMark = static_cast<std::uint32_t>(mSlots.size());
    // The kind is packed into the pointer's bits so that DeleteSlot can cast back to the right
    // type before deleting.
    mSlots.push_back(reinterpret_cast<std::uintptr_t>(link) | kind);
    ++mCount;
}

bool SdrLinkRegistry::Remove(SdrLinkHead* link)
{
    if (!Contains(link))
        return false;
    mSlots[link->mMark] = 0;
    link->mMark = 0;
    --mCount;
    return true;
}

void SdrLinkRegistry::DeleteSlot(std::uintptr_t slot)
{
    SdrLinkHead* link = HeadOf(slot);
    switch (slot & kKindBits) {
    case kVertexLink:
        delete static_cast<SdrLink<SdrVertex>*>(link);
        break;
    case kEdgeLink:
        delete static_cast<SdrLink<SdrEdge>*>(link);
        break;
    case kTriangleLink:
        delete static_cast<SdrLink<SdrTriangle>*>(link);
        break;
    default:
        break;
    }
}

void SdrLinkRegistry::DeleteAll()
{
    std::vector<std::uintptr_t> slots;
    // The list is emptied first, so Contains finds no link while the deletions run.
    slots.swap(mSlots);
    mCount = 0;
    for (std::uintptr_t slot : slots)
        DeleteSlot(slot);
}

void SdrLinkRegistry::Compact()
{
    std::size_t kept = 0;
    // [A, 0, B] becomes [A, B] and B's mark goes from 2 to 1; kept never passes the slot being
    // read.
    for (std::uintptr_t slot : mSlots)
        if (slot) {
            HeadOf(slot)->mMark = static_cast<std::uint32_t>(kept);
            mSlots[kept++] = slot;
        }
    mSlots.resize(kept);
}
