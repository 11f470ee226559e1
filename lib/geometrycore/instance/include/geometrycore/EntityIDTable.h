#pragma once
// EntityIDTable: a hash table from entity IDs to small values, kept in one
// array (open addressing with linear probing; an erased entry pulls later
// entries of its run back, so no markers of erased entries accumulate).
// A model instance indexes every face, edge and vertex of its parts' bodies
// and re-indexes a body's entities at each regeneration: one array instead
// of a heap node per entity keeps that cheap.
//
// Any int is a valid key. Pointers to values stay valid only until the next
// Insert or Erase.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Value>
class EntityIDTable {
public:
    size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    Value* Find(int key)
    {
        const size_t slot = SlotOf(key);
        return slot == kNone ? nullptr : &m_slots[slot].value;
    }
    const Value* Find(int key) const { return const_cast<EntityIDTable*>(this)->Find(key); }

    // The value under the key, made from `value` when the key is new; the
    // flag tells whether it was.
    std::pair<Value*, bool> Insert(int key, const Value& value)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        size_t i = Home(key);
        while (m_slots[i].used) {
            if (m_slots[i].key == key)
                return {&m_slots[i].value, false};
            i = (i + 1) & Mask();
        }
        m_slots[i] = Slot{key, true, value};
        ++m_count;
        return {&m_slots[i].value, true};
    }

    // False when the key is not in the table.
    bool Erase(int key)
    {
        size_t hole = SlotOf(key);
        if (hole == kNone)
            return false;
        // Later entries of the run whose home is not between the hole and
        // themselves move into the hole.
        for (size_t i = (hole + 1) & Mask(); m_slots[i].used; i = (i + 1) & Mask()) {
            const size_t home = Home(m_slots[i].key);
            const bool homeInGap = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (!homeInGap) {
                m_slots[hole] = m_slots[i];
                hole = i;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
        return true;
    }

    // Calls f(key, value) for every entry, in no particular order.
    template <class F>
    void ForEach(F&& f) const
    {
        for (const Slot& s : m_slots)
            if (s.used)
                f(s.key, s.value);
    }

    void Clear()
    {
        m_slots.clear();
        m_count = 0;
    }

private:
    struct Slot {
        int key = 0;
        bool used = false;
        Value value{};
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    size_t Mask() const { return m_slots.size() - 1; }
    // Fibonacci hashing: consecutive IDs (the usual case) spread over the array.
    size_t Home(int key) const
    {
        const uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & Mask();
    }
    size_t SlotOf(int key) const
    {
        if (m_count == 0)
            return kNone;
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            if (!m_slots[i].used)
                return kNone;
            if (m_slots[i].key == key)
                return i;
        }
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.empty() ? 64 : old.size() * 2);
        m_count = 0;
        for (const Slot& s : old)
            if (s.used)
                Insert(s.key, s.value);
    }

    std::vector<Slot> m_slots; // a power of two in size, at most three quarters used
    size_t m_count = 0;
};
