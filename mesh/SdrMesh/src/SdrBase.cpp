/*
 * Supplies the entity ids, visit marks and pooled memory of the model objects, and the doubly
 * linked lists that hold them. Both counters are process-wide. List and member know each other:
 * the nodes form a ring through the list's sentinel, and a member keeps its node in the slot
 * numbered by that list. Lookup and removal therefore need no search, and either side may be
 * destroyed first, since both destructors unlink what is left.
 */
#include "SdrMesh/SdrBase.h"

#include "containers/small_object_pool.h"

namespace {
int32_t g_entityId = 0;
uint32_t g_visitMark = 0;
} // namespace

// Without advance the counter stays put, so objects made between two advances share an id. With
// the counter at 5, false gives 5 each time and true gives 6.
int32_t SdrNextEntityId(bool advance)
{
    if (advance)
        ++g_entityId;
    return g_entityId;
}

void SdrAdvanceEntityId() { ++g_entityId; }

// Raising the mark outdates the marks kept on all objects at once, without visiting them.
void SdrNewVisitMark() { ++g_visitMark; }

uint32_t SdrCurrentVisitMark() { return g_visitMark; }

void SdrResetEntityCounters()
{
    g_entityId = 0;
    g_visitMark = 0;
}

void* SdrPooled::operator new(std::size_t size) { return pool::Allocate(size); }

void SdrPooled::operator delete(void* block) noexcept { pool::DeallocateUnsized(block); }

SdrBase::SdrBase(int32_t entityId, int)
    : mId(entityId == id::invalidID ? SdrNextEntityId(false) : entityId)
{
}

// A copy keeps id, mark and owner; it is a member of no list.
SdrBase::SdrBase(const SdrBase& other) : mId(other.mId), mMark(other.mMark), mOwner(other.mOwner) {}

SdrListed::~SdrListed()
{
    for (int slot = 0; slot < kSdrListSlots; ++slot)
        if (SdrListNode* node = mNodes[slot])
            node->list->Unlink(node);
}

SdrListNode* SdrListed::NodeAt(int slot) const
{
    if (slot < 0 || slot >= kSdrListSlots)
        return nullptr;
    return mNodes[slot];
}

SdrEntityList::SdrEntityList(int slot) : mSlot(slot), mId(SdrNextEntityId(false))
{
    mSentinel.prev = mSentinel.next = &mSentinel;
}

SdrEntityList::~SdrEntityList() { Clear(false); }

bool SdrEntityList::Add(SdrListed* member)
{
    if (!member || mSlot < 0 || mSlot >= kSdrListSlots)
        return false;
    SdrListNode*& slot = member->mNodes[mSlot];
    // One node per slot: a member already in a list of this slot, even this list, is refused and
    // must be removed first.
    if (slot)
        return false;
    auto* node = new SdrListNode;
    node->member = member;
    node->list = this;
    node->prev = mSentinel.prev;
    node->next = &mSentinel;
    mSentinel.prev->next = node;
    mSentinel.prev = node;
    slot = node;
    ++mCount;
    return true;
}

void SdrEntityList::Unlink(SdrListNode* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    if (node->member && node->member->mNodes[mSlot] == node)
        node->member->mNodes[mSlot] = nullptr;
    delete node;
    --mCount;
}

bool SdrEntityList::Remove(SdrListed* member)
{
    SdrListNode* node = member ? member->NodeAt(mSlot) : nullptr;
    if (!node || node->list != this)
        return false;
    Unlink(node);
    return true;
}

bool SdrEntityList::Contains(const SdrListed* member) const
{
    SdrListNode* node = member ? member->NodeAt(mSlot) : nullptr;
    return node && node->list == this;
}

SdrListed* SdrEntityList::First() const
{
    SdrListNode* node = After(&mSentinel);
    return node ? node->member : nullptr;
}

SdrListed* SdrEntityList::Last() const
{
    return mSentinel.prev == &mSentinel ? nullptr : static_cast<SdrListNode*>(mSentinel.prev)->member;
}

SdrListed* SdrEntityList::Next(const SdrListed* member) const
{
    SdrListNode* node = member ? member->NodeAt(mSlot) : nullptr;
    if (!node || node->list != this)
        return nullptr;
    SdrListNode* next = After(node);
    return next ? next->member : nullptr;
}

void SdrEntityList::Clear(bool deleteMembers)
{
    while (SdrListNode* node = After(&mSentinel)) {
        SdrListed* member = node->member;
        // Unlink before the delete: the member's destructor unlinks whatever its slots still hold,
        // so in the other order the node would be freed twice.
        Unlink(node);
        if (deleteMembers)
            delete member;
    }
}
