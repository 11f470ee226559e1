#pragma once
// SdrLinkRegistry: the links a model owns, in the order they were registered.
// A link's place in the list is kept in the link itself (its mark), so that
// registering appends and dropping clears one slot, where a table keyed by
// the link's address reads and writes a scattered slot for each (and grows by
// rehashing, page after page, while the stitch links every model entity).
// Dropped slots are reused only by a compaction, made when the list would
// otherwise grow.
//
// Links have no virtual table: each slot keeps the link's kind (vertex, edge
// or triangle link) in the low bits of its address, and the registry deletes
// each link as what it is.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SdrMesh/SdrLink.h"

class SdrVertex;
class SdrEdge;
class SdrTriangle;

class SdrLinkRegistry {
public:
    SdrLinkRegistry() = default;
    SdrLinkRegistry(const SdrLinkRegistry&) = delete;
    SdrLinkRegistry& operator=(const SdrLinkRegistry&) = delete;
    // Deletes the links still registered.
    ~SdrLinkRegistry() { DeleteAll(); }

    // Registers the link; a link registered already stays as it is.
    void Add(SdrLink<SdrVertex>* link) { AddTagged(link, kVertexLink); }
    void Add(SdrLink<SdrEdge>* link) { AddTagged(link, kEdgeLink); }
    void Add(SdrLink<SdrTriangle>* link) { AddTagged(link, kTriangleLink); }
    // Takes the link out; false when it is not registered here.
    bool Remove(SdrLinkHead* link);
    bool Contains(const SdrLinkHead* link) const;
    // Deletes every registered link and empties the registry.
    void DeleteAll();
    std::size_t Size() const { return mCount; }

private:
    static constexpr std::uintptr_t kVertexLink = 1, kEdgeLink = 2, kTriangleLink = 3, kKindBits = 3;
    static SdrLinkHead* HeadOf(std::uintptr_t slot) { return reinterpret_cast<SdrLinkHead*>(slot & ~kKindBits); }
    static void DeleteSlot(std::uintptr_t slot);
    void AddTagged(SdrLinkHead* link, std::uintptr_t kind);
    void Compact();

    std::vector<std::uintptr_t> mSlots; // 0 where a link was taken out
    std::size_t mCount = 0;
};
