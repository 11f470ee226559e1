#include "SdrMesh/SdrBase.h"

namespace {
int32_t g_entityId = 0;
uint32_t g_visitMark = 0;
} // namespace

int32_t SdrNextEntityId(bool advance)
{
    if (advance)
        ++g_entityId;
    return g_entityId;
}

void SdrAdvanceEntityId() { ++g_entityId; }

void SdrNewVisitMark() { ++g_visitMark; }

uint32_t SdrCurrentVisitMark() { return g_visitMark; }

void SdrResetEntityCounters()
{
    g_entityId = 0;
    g_visitMark = 0;
}

SdrBase::SdrBase(int32_t entityId, int numSlots)
    : mId(entityId == id::invalidID ? SdrNextEntityId(false) : entityId)
{
    mNodes.reserve(static_cast<size_t>(numSlots > 0 ? numSlots : 0));
}

// A copy keeps id, mark and owner; it is a member of no list.
SdrBase::SdrBase(const SdrBase& other) : mId(other.mId), mMark(other.mMark), mOwner(other.mOwner)
{
    mNodes.reserve(other.mNodes.capacity());
}

SdrBase::~SdrBase()
{
    for (SdrListNode* node : mNodes)
        if (node && node->list)
            node->list->Unlink(node);
}

SdrListNode* SdrBase::NodeAt(int slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= mNodes.size())
        return nullptr;
    return mNodes[static_cast<size_t>(slot)];
}

SdrEntityList::SdrEntityList(int slot) : mSlot(slot), mId(SdrNextEntityId(false))
{
    mSentinel.prev = mSentinel.next = &mSentinel;
}

SdrEntityList::~SdrEntityList() { Clear(false); }

bool SdrEntityList::Add(SdrBase* member)
{
    if (!member || mSlot < 0)
        return false;
    auto slot = static_cast<size_t>(mSlot);
    if (member->mNodes.size() <= slot)
        member->mNodes.resize(slot + 1, nullptr);
    if (member->mNodes[slot])
        return false;
    auto* node = new SdrListNode;
    node->member = member;
    node->list = this;
    node->prev = mSentinel.prev;
    node->next = &mSentinel;
    mSentinel.prev->next = node;
    mSentinel.prev = node;
    member->mNodes[slot] = node;
    ++mCount;
    return true;
}

void SdrEntityList::Unlink(SdrListNode* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    auto slot = static_cast<size_t>(mSlot);
    if (node->member && node->member->mNodes.size() > slot && node->member->mNodes[slot] == node)
        node->member->mNodes[slot] = nullptr;
    delete node;
    --mCount;
}

bool SdrEntityList::Remove(SdrBase* member)
{
    SdrListNode* node = member ? member->NodeAt(mSlot) : nullptr;
    if (!node || node->list != this)
        return false;
    Unlink(node);
    return true;
}

bool SdrEntityList::Contains(const SdrBase* member) const
{
    SdrListNode* node = member ? member->NodeAt(mSlot) : nullptr;
    return node && node->list == this;
}

SdrBase* SdrEntityList::First() const { return mSentinel.next == &mSentinel ? nullptr : mSentinel.next->member; }

SdrBase* SdrEntityList::Last() const { return mSentinel.prev == &mSentinel ? nullptr : mSentinel.prev->member; }

SdrBase* SdrEntityList::Next(const SdrBase* member) const
{
    SdrListNode* node = member ? member->NodeAt(mSlot) : nullptr;
    if (!node || node->list != this || node->next == &mSentinel)
        return nullptr;
    return node->next->member;
}

void SdrEntityList::Clear(bool deleteMembers)
{
    while (mSentinel.next != &mSentinel) {
        SdrBase* member = mSentinel.next->member;
        Unlink(mSentinel.next);
        if (deleteMembers)
            delete member;
    }
}
