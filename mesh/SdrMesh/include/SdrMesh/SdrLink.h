#pragma once
// SdrLink<T>: joins one entity of the model mesh (the target) with the
// body-mesh entities stitched onto it. The target and every listed body entity
// point to the same link object through their link field. Nearly every link
// lists one or two body entities (a model entity on one body, or where two
// bodies meet): they are kept inside the link, so that reading a link reads
// one block.
//
// A link is no SdrBase: it joins no list, takes no visit marks and has no
// owner, and it carries no virtual table. It keeps the entity id it was made
// with (the messages of the model checks name it) and its place in the
// registry of the model that owns it: 40 bytes, where a link that is an
// SdrBase takes a whole cache line.
#include <algorithm>
#include <cstdint>

#include "SdrMesh/SdrBase.h"
#include "containers/small_vector.h"

// What every link has, whatever its kind: its id and its registry place.
class SdrLinkHead {
public:
    // The id is the entity-id counter's current value (not advanced).
    SdrLinkHead() : mId(SdrNextEntityId(false)) {}
    SdrLinkHead(const SdrLinkHead&) = delete;
    SdrLinkHead& operator=(const SdrLinkHead&) = delete;

    int32_t GetId() const { return mId; }

    int32_t mId;
    // The place in the registry of the model that owns the link.
    uint32_t mMark = 0;
};

// The id of a possibly null link: the invalid id for null.
inline int32_t SdrIdOf(const SdrLinkHead* link) { return link ? link->GetId() : id::invalidID; }

template <class T>
class SdrLink : public SdrLinkHead, public SdrPooled {
public:
    explicit SdrLink(T* target) : mTarget(target) {}

    T* GetTarget() const { return mTarget; }
    void SetTarget(T* target) { mTarget = target; }
    // Appends the entity unless it is listed; true when appended.
    bool Add(T* entity)
    {
        if (!entity || Contains(entity))
            return false;
        mMembers.push_back(entity);
        return true;
    }
    bool Remove(T* entity)
    {
        auto it = std::find(mMembers.begin(), mMembers.end(), entity);
        if (it == mMembers.end())
            return false;
        mMembers.erase(it);
        return true;
    }
    bool Contains(const T* entity) const
    {
        return std::find(mMembers.begin(), mMembers.end(), entity) != mMembers.end();
    }
    int GetCount() const { return static_cast<int>(mMembers.size()); }
    T* Get(int i) const { return i >= 0 && i < GetCount() ? mMembers[static_cast<size_t>(i)] : nullptr; }

    T* mTarget;
    small_vector<T*, 2> mMembers;
};

// The number of entities on a possibly null link.
template <class T>
int SdrLinkCount(const SdrLink<T>* link)
{
    return link ? link->GetCount() : 0;
}
