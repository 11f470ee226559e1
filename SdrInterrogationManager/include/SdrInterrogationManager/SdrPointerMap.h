#pragma once
// SdrPointerMap: records kept per entity of the mesh model, found by the
// entity's address in one flat array (open addressing, linear probing): a
// look-up reads the slot that holds the record itself, where a node-based
// map reads a bucket, then a node elsewhere in memory. The stitcher asks for
// the record of nearly every model edge and vertex at each collection.
//
// Set semantics on the key; no order is promised (none of its users depends
// on the order of the records).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "containers/prefetch.h"

template <class K, class V>
class SdrPointerMap {
public:
    std::size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }

    // The record of the key, or null.
    const V* Find(const K* key) const
    {
        if (m_count == 0)
            return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.key == key)
                return &s.value;
            if (!s.key)
                return nullptr;
        }
    }
    // Asks for the memory of the key's home slot (a look-up to come).
    void Prefetch(const K* key) const
    {
        if (m_count != 0)
            containers::FetchLine(&m_slots[Home(key)]);
    }
    // The record of the key and true when it was added with this value;
    // the stored record and false when the key was there.
    std::pair<V*, bool> TryEmplace(K* key, const V& value)
    {
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        std::size_t i = Home(key);
        for (; m_slots[i].key; i = (i + 1) & m_mask)
            if (m_slots[i].key == key)
                return {&m_slots[i].value, false};
        m_slots[i].key = key;
        m_slots[i].value = value;
        ++m_count;
        return {&m_slots[i].value, true};
    }
    void Assign(K* key, const V& value)
    {
        auto [stored, added] = TryEmplace(key, value);
        if (!added)
            *stored = value;
    }
    bool Erase(const K* key)
    {
        if (m_count == 0)
            return false;
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key) {
                EraseAt(i);
                return true;
            }
            if (!m_slots[i].key)
                return false;
        }
    }
    // Calls fn(key, record) for every record.
    template <class Fn>
    void ForEach(Fn fn) const
    {
        for (const Slot& s : m_slots)
            if (s.key)
                fn(s.key, s.value);
    }
    // Removes every record for which drop(key, record) holds.
    template <class Drop>
    void EraseIf(Drop drop)
    {
        // Removal moves a later record of the probe run into the freed slot
        // (or one from the start of the array into a slot at its end, one
        // already looked at): the slot is looked at again.
        for (std::size_t i = 0; i < m_slots.size();) {
            if (m_slots[i].key && drop(m_slots[i].key, m_slots[i].value))
                EraseAt(i);
            else
                ++i;
        }
    }
    // Makes room for n records, so that adding them does not grow the array
    // one doubling after another (each copying every record into memory
    // never touched before); the records stay.
    void Reserve(std::size_t n)
    {
        std::size_t size = m_slots.empty() ? 64 : m_slots.size();
        while (2 * (n + 1) > size)
            size *= 2;
        if (size > m_slots.size())
            Rehash(size);
    }
    void Clear()
    {
        for (Slot& s : m_slots)
            s.key = nullptr;
        m_count = 0;
    }

private:
    struct Slot {
        K* key = nullptr;
        V value{};
    };

    std::size_t Home(const K* key) const
    {
        // The address's bits mixed (entities lie at multiples of 8 and close
        // together), then cut to the table.
        auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        x ^= x >> 29;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 32;
        return static_cast<std::size_t>(x) & m_mask;
    }
    // Frees slot i and moves back the records after it that probed past it
    // (backward-shift deletion: no tombstones).
    void EraseAt(std::size_t i)
    {
        m_slots[i].key = nullptr;
        --m_count;
        for (std::size_t j = (i + 1) & m_mask; m_slots[j].key; j = (j + 1) & m_mask) {
            const std::size_t home = Home(m_slots[j].key);
            // The record at j may fill the hole at i when its home is not
            // cyclically in (i, j].
            const bool homeInRun = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (homeInRun)
                continue;
            m_slots[i] = std::move(m_slots[j]);
            m_slots[j].key = nullptr;
            i = j;
        }
    }
    void Grow() { Rehash(m_slots.empty() ? 64 : 2 * m_slots.size()); }
    void Rehash(std::size_t size)
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(size, Slot{});
        m_mask = m_slots.size() - 1;
        m_count = 0;
        for (Slot& s : old)
            if (s.key)
                TryEmplace(s.key, s.value);
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};
