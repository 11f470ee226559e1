#pragma once
// pointer_map: a map from object addresses to pointers, for the many
// look-ups of a pass over a large structure (an entry per input point, each
// looked up several times).
//
// Open addressing over one array of (key, value) pairs whose size is a power
// of two, at most half full, probed linearly from a multiplicative hash of
// the address: a look-up reads one or two neighbouring cache lines and no
// node of its own. Entries are set and overwritten, never erased one by one;
// Clear empties the map (and keeps its room while it is small).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "containers/prefetch.h"

template <class K, class V>
class pointer_map {
public:
    pointer_map() = default;

    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }

    // The value set for the key, or null.
    V* Find(const K* key) const
    {
        if (m_size == 0 || !key)
            return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            const Entry& e = m_entries[i];
            if (e.key == key)
                return e.value;
            if (!e.key)
                return nullptr;
        }
    }

    // Asks for the memory a Find of the key will read (a loop over many keys
    // asks a few keys ahead, so that the reads overlap).
    void Prefetch(const K* key) const
    {
        if (m_size != 0 && key)
            containers::FetchLine(&m_entries[Home(key)]);
    }

    // Sets (or overwrites) the value of a key; a null key is not stored.
    void Set(const K* key, V* value)
    {
        if (!key)
            return;
        if (2 * (m_size + 1) > m_entries.size())
            Grow();
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
            Entry& e = m_entries[i];
            if (e.key == key) {
                e.value = value;
                return;
            }
            if (!e.key) {
                e.key = key;
                e.value = value;
                ++m_size;
                return;
            }
        }
    }

    // Room for `count` entries without growing.
    void Reserve(std::size_t count)
    {
        std::size_t slots = m_entries.empty() ? 64 : m_entries.size();
        while (2 * count > slots)
            slots *= 2;
        if (slots > m_entries.size())
            Rehash(slots);
    }

    void Clear()
    {
        // A large table goes; a small one is wiped and kept.
        if (m_entries.size() > kKeptSlots) {
            std::vector<Entry>().swap(m_entries);
            m_mask = 0;
        } else {
            for (Entry& e : m_entries)
                e = Entry{};
        }
        m_size = 0;
    }

private:
    struct Entry {
        const K* key = nullptr;
        V* value = nullptr;
    };
    static constexpr std::size_t kKeptSlots = 1024;

    std::size_t Home(const K* key) const
    {
        const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((a >> 3) * 0x9E3779B97F4A7C15ull >> 32) & m_mask;
    }

    void Grow() { Rehash(m_entries.empty() ? 64 : 2 * m_entries.size()); }
    void Rehash(std::size_t slots)
    {
        std::vector<Entry> old;
        old.swap(m_entries);
        m_entries.assign(slots, Entry{});
        m_mask = slots - 1;
        m_size = 0;
        for (const Entry& e : old)
            if (e.key)
                Set(e.key, e.value);
    }

    std::vector<Entry> m_entries;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};
