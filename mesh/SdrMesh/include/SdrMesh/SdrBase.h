#pragma once
// SdrBase: what every entity of the stitched mesh model has - an entity id, a
// visit mark and an owner. SdrListed: an SdrBase that can be a member of
// entity lists. SdrEntityList: the intrusive list that holds bodies, faces,
// cofacets, loops, coedges and error records. Also the entity-id counter and
// the visit-mark counter.
//
// A listed entity keeps one list node per list slot it can be a member of, so
// that it leaves a list without a search. A list never owns its members
// (unless it is cleared with deletion). An entity that is destroyed while still
// a member of a list leaves that list first, so no list is left with a node of
// a dead entity.
//
// Lists use slots 0 and 1 (kSdrListSlots). A listed entity keeps the nodes of
// both slots in itself, so that a step along a list reads the member and its
// node only. The mesh entities (vertices, edges, triangles, facets) join no
// list: they are plain SdrBase, 24 bytes, so that an entity stays small enough
// for walks over many of them to touch few cache lines.
//
// Process-wide state, one model operation at a time: the entity-id counter
// (0 at load) and the visit-mark counter (0 at load).
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "halvane/Ids.h"

class SdrBase;
class SdrListed;
class SdrEntityList;

// The general case of SdrDownCast, kept out of line.
template <class T, class B>
[[gnu::noinline]] T* SdrDownCastByWalk(B* p)
{
    return dynamic_cast<T*>(p);
}

// The object as the derived class T (const or not), or null when it is none:
// dynamic_cast, with a quick answer when the object is exactly a T (a walk
// through a class with two bases is slow, and the mesh walks cast often).
// The quick answer compares the type records' addresses, a few instructions
// inline at every cast; a T whose record lies elsewhere (another library's
// copy) takes the walk, which answers the same.
template <class T, class B>
[[gnu::always_inline]] inline T* SdrDownCast(B* p)
{
    if (p && &typeid(*p) == &typeid(T))
        return static_cast<T*>(p);
    return SdrDownCastByWalk<T>(p);
}

// Base of whatever owns an SdrMesh (a body, or the model mesh itself).
class SdrMeshOwner {
public:
    virtual ~SdrMeshOwner() = default;
};

// The number of list slots an entity has: a list of any other slot refuses
// members.
inline constexpr int kSdrListSlots = 2;

// The links of a node of an SdrEntityList; a list's sentinel has these only.
struct SdrListLinks {
    SdrListLinks* prev = nullptr;
    SdrListLinks* next = nullptr;
};

// Allocation from the small-object pool (containers), for the small records
// of the model that are not mesh entities (the mesh entities come from the
// pool through their mesh base): links, topology entities and list nodes. No
// heap header per record, and records made in a bulk scope
// (pool::BulkScope) lie beside the entities made with them.
struct SdrPooled {
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};

// One node of an SdrEntityList.
struct SdrListNode : SdrListLinks, SdrPooled {
    SdrListed* member = nullptr;
    SdrEntityList* list = nullptr;
};

class SdrBase {
public:
    // The invalid id takes the entity-id counter's current value (not advanced).
    SdrBase(int32_t entityId, int numSlots);
    SdrBase(const SdrBase& other);
    SdrBase& operator=(const SdrBase&) = delete;
    virtual ~SdrBase() = default;

    virtual const char* GetClassName() const { return "SdrBase"; }

    int32_t GetId() const { return mId; }
    void SetId(int32_t entityId) { mId = entityId; }
    SdrMeshOwner* GetOwner() const { return mOwner; }
    void SetOwner(SdrMeshOwner* owner) { mOwner = owner; }

    int32_t mId;
    uint32_t mMark = 0;
    SdrMeshOwner* mOwner = nullptr;
};

// An entity that can be a member of entity lists.
class SdrListed : public SdrBase {
public:
    using SdrBase::SdrBase;
    // A copy is a member of no list.
    SdrListed(const SdrListed& other) : SdrBase(other) {}
    // Leaves every list it is in.
    ~SdrListed() override;

    // The node that holds this entity in the list of a slot, or null.
    SdrListNode* NodeAt(int slot) const;

private:
    friend class SdrEntityList;
    // The node of each slot, null while the entity is in no list of it.
    SdrListNode* mNodes[kSdrListSlots] = {};
};

// The id of a possibly null entity: the invalid id for null.
inline int32_t SdrIdOf(const SdrBase* e) { return e ? e->GetId() : id::invalidID; }

// The entity-id counter.
int32_t SdrNextEntityId(bool advance);
void SdrAdvanceEntityId();
// The entity-id counter and the visit mark back to their start values.
void SdrResetEntityCounters();

// Visit marks.
void SdrNewVisitMark();
uint32_t SdrCurrentVisitMark();
inline bool SdrIsVisited(const SdrBase* e) { return e && e->mMark == SdrCurrentVisitMark(); }
inline void SdrSetVisited(SdrBase* e)
{
    if (e)
        e->mMark = SdrCurrentVisitMark();
}

class SdrEntityList {
public:
    explicit SdrEntityList(int slot);
    SdrEntityList(const SdrEntityList&) = delete;
    SdrEntityList& operator=(const SdrEntityList&) = delete;
    // Empties the list (without deleting members).
    ~SdrEntityList();

    // Appends; false for null or for a member already in a list of this slot.
    bool Add(SdrListed* member);
    // False when the member is not in this list.
    bool Remove(SdrListed* member);
    bool Contains(const SdrListed* member) const;
    SdrListed* First() const;
    SdrListed* Next(const SdrListed* member) const;
    SdrListed* Last() const;
    // Removes every member; with deleteMembers also deletes each one.
    void Clear(bool deleteMembers);
    int Count() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    int Slot() const { return mSlot; }
    int32_t Id() const { return mId; }

    template <class T>
    T* FirstAs() const
    {
        return static_cast<T*>(First());
    }
    template <class T>
    T* NextAs(const SdrListed* member) const
    {
        return static_cast<T*>(Next(member));
    }

private:
    friend class SdrListed;
    void Unlink(SdrListNode* node);
    // The node after the links, null at the end.
    SdrListNode* After(const SdrListLinks* links) const
    {
        return links->next == &mSentinel ? nullptr : static_cast<SdrListNode*>(links->next);
    }

    int mSlot;
    int32_t mId;
    SdrListLinks mSentinel;
    int mCount = 0;
};
