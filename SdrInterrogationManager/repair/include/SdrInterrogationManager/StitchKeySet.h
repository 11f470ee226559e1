#pragma once
// StitchKeySet: a set of keys of N entity addresses, none of them null, for
// the stitcher's collections: the triangles searched and the ones found clear
// (their corners in a given order), the edges found clear. One flat array
// with open addressing and linear probing, its room taken once for the keys
// to come: an insertion or a look-up reads the slot that holds the key
// itself, nothing is allocated per key, and nothing is freed per key when
// the set goes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class SdrEdge;
class SdrVertex;

template <class T, std::size_t N>
class StitchKeySet {
public:
    using Key = std::array<const T*, N>;

    std::size_t Size() const { return mCount; }
    // Room for this many keys in all without growing.
    void Reserve(std::size_t keys)
    {
        if (2 * keys > mSlots.size())
            Rehash(2 * keys);
    }
    // Adds the key; false when it was there.
    bool Insert(const Key& c)
    {
        if (2 * (mCount + 1) > mSlots.size())
            Rehash(2 * (mCount + 1));
        return Place(c);
    }
    bool Contains(const Key& c) const
    {
        if (mCount == 0 || !c[0])
            return false;
        for (std::size_t i = Home(c);; i = (i + 1) & mMask) {
            const Key& s = mSlots[i];
            if (!s[0])
                return false;
            if (Same(s, c))
                return true;
        }
    }
    void Clear()
    {
        if (mCount == 0)
            return;
        for (Key& s : mSlots)
            s[0] = nullptr;
        mCount = 0;
    }

private:
    static bool Same(const Key& a, const Key& b)
    {
        for (std::size_t k = 0; k < N; ++k)
            if (a[k] != b[k])
                return false;
        return true;
    }
    std::size_t Home(const Key& c) const
    {
        // The addresses combined, then their bits mixed (entities lie at
        // multiples of 8 and close together) before the cut to the table.
        std::uint64_t h = 0;
        for (const T* v : c)
            h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(v))) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h) & mMask;
    }
    // An empty slot has a null first address.
    bool Place(const Key& c)
    {
        std::size_t i = Home(c);
        for (; mSlots[i][0]; i = (i + 1) & mMask)
            if (Same(mSlots[i], c))
                return false;
        mSlots[i] = c;
        ++mCount;
        return true;
    }
    void Rehash(std::size_t atLeast)
    {
        std::size_t size = 64;
        while (size < atLeast)
            size *= 2;
        std::vector<Key> old(size, Key{});
        old.swap(mSlots);
        mMask = size - 1;
        mCount = 0;
        for (const Key& s : old)
            if (s[0])
                Place(s);
    }

    std::vector<Key> mSlots;
    std::size_t mMask = 0;
    std::size_t mCount = 0;
};

// Triangles by their corners in a given order; edges.
using StitchCornerSet = StitchKeySet<SdrVertex, 3>;
using StitchEdgeSet = StitchKeySet<SdrEdge, 1>;
