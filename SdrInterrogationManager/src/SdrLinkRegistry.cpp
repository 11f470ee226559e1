#include "SdrInterrogationManager/SdrLinkRegistry.h"

#include <cstdint>

#include "SdrMesh/SdrBase.h"

bool SdrLinkRegistry::Contains(const SdrBase* link) const
{
    return link && link->mMark < mSlots.size() && mSlots[link->mMark] == link;
}

void SdrLinkRegistry::Add(SdrBase* link)
{
    if (!link || Contains(link))
        return;
    // Before the list grows, the slots of links taken out are given up when
    // they are at least half of it.
    if (mSlots.size() == mSlots.capacity() && 2 * mCount <= mSlots.size())
        Compact();
    link->mMark = static_cast<std::uint32_t>(mSlots.size());
    mSlots.push_back(link);
    ++mCount;
}

bool SdrLinkRegistry::Remove(SdrBase* link)
{
    if (!Contains(link))
        return false;
    mSlots[link->mMark] = nullptr;
    link->mMark = 0;
    --mCount;
    return true;
}

void SdrLinkRegistry::DeleteAll()
{
    std::vector<SdrBase*> slots;
    slots.swap(mSlots);
    mCount = 0;
    for (SdrBase* link : slots)
        delete link;
}

void SdrLinkRegistry::Compact()
{
    std::size_t kept = 0;
    for (SdrBase* link : mSlots)
        if (link) {
            link->mMark = static_cast<std::uint32_t>(kept);
            mSlots[kept++] = link;
        }
    mSlots.resize(kept);
}
