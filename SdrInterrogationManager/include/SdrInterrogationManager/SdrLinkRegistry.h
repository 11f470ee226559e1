#pragma once
// SdrLinkRegistry: the links a model owns, in the order they were registered.
// A link's place in the list is kept in the link itself (its visit mark: a
// link takes no visit marks), so that registering appends and dropping
// clears one slot, where a table keyed by the link's address reads and
// writes a scattered slot for each (and grows by rehashing, page after page,
// while the stitch links every model entity). Dropped slots are reused only
// by a compaction, made when the list would otherwise grow.
#include <cstddef>
#include <vector>

class SdrBase;

class SdrLinkRegistry {
public:
    SdrLinkRegistry() = default;
    SdrLinkRegistry(const SdrLinkRegistry&) = delete;
    SdrLinkRegistry& operator=(const SdrLinkRegistry&) = delete;
    // Deletes the links still registered.
    ~SdrLinkRegistry() { DeleteAll(); }

    // Registers the link; a link registered already stays as it is.
    void Add(SdrBase* link);
    // Takes the link out; false when it is not registered here.
    bool Remove(SdrBase* link);
    bool Contains(const SdrBase* link) const;
    // Deletes every registered link and empties the registry.
    void DeleteAll();
    std::size_t Size() const { return mCount; }

private:
    void Compact();

    std::vector<SdrBase*> mSlots; // null where a link was taken out
    std::size_t mCount = 0;
};
