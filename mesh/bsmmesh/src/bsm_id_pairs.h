#pragma once
// A map from unordered pairs of ids of issued points (ids from 1) to small
// values, for passes over many point pairs (the polygon sides, the edges of
// a triangulation): open addressing over a power-of-two table at most half
// full. Private to the mesh core's sources.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class bsm_id_pair_map {
public:
    static uint64_t KeyOf(int32_t a, int32_t b)
    {
        return uint64_t(static_cast<uint32_t>(std::min(a, b))) << 32 | static_cast<uint32_t>(std::max(a, b));
    }
    // Adds the pair with the value; false (and the value left) when it is in
    // the map already.
    bool Insert(int32_t a, int32_t b, int32_t value = 0)
    {
        const uint64_t key = KeyOf(a, b);
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        for (size_t i = Home(key);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& s = m_slots[i];
            if (s.key == key)
                return false;
            if (s.key == 0) {
                s = {key, value};
                ++m_count;
                return true;
            }
        }
    }
    // The value of the pair, or null.
    const int32_t* Find(int32_t a, int32_t b) const
    {
        if (m_count == 0)
            return nullptr;
        const uint64_t key = KeyOf(a, b);
        for (size_t i = Home(key);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& s = m_slots[i];
            if (s.key == key)
                return &s.value;
            if (s.key == 0)
                return nullptr;
        }
    }
    size_t Size() const { return m_count; }
    // Room for `count` pairs without growing.
    void Reserve(size_t count)
    {
        size_t slots = m_slots.empty() ? 1024 : m_slots.size();
        while (2 * count > slots)
            slots *= 2;
        if (slots > m_slots.size())
            Rehash(slots);
    }

private:
    struct Slot {
        uint64_t key = 0;
        int32_t value = 0;
    };
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1); }
    void Grow() { Rehash(m_slots.empty() ? 1024 : 2 * m_slots.size()); }
    void Rehash(size_t slots)
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(slots, Slot{});
        m_count = 0;
        for (const Slot& s : old)
            if (s.key)
                for (size_t i = Home(s.key);; i = (i + 1) & (m_slots.size() - 1))
                    if (m_slots[i].key == 0) {
                        m_slots[i] = s;
                        ++m_count;
                        break;
                    }
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};
