#pragma once
// simple_hash: the mesh library's open hash table of entity pointers.
//
// An array of buckets, each a vector of pointers, with set semantics: an entry
// equal to a stored one is never stored twice. The table does not own its
// entries unless the owner clears it with deleteItems set.
//
// Traits supply the key and the equality of an instance:
//   static int32_t Key(const T* entry);
//   static bool Equal(const T* stored, const T* probe);
// The bucket of an entry is |key| modulo the bucket count, with the absolute
// value taken in unsigned 32-bit arithmetic so that INT32_MIN is well defined.
//
// A bucket keeps each entry's key beside it, taken when the entry went in,
// and a tag: a second hash of the entry that traits may supply as
//   static uint32_t Tag(const T* entry);   // equal entries, equal tags
// (0 without one). A search compares keys and tags first and reads only the
// entries whose key and tag are the probe's (an entry lies elsewhere in
// memory, its key does not; where many entries share a key, as sums of ids
// do, the tag tells them apart). An entry's key and tag must therefore not
// change while it is stored (it would sit in the bucket of its old key
// anyway, found by no search for the new one).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "containers/pointer_map.h"
#include "containers/prefetch.h"

namespace simple_hash_detail {
// First prime of the size table greater than n, or the largest prime.
int NextSize(int n);
// Logs the "Error in size of simple_hash" line (tag "containers", level 2).
void LogSizeError();
// The tag of an entry: Traits::Tag when the traits have one, else 0.
template <class Traits, class T>
uint32_t TagOf(const T* entry)
{
    if constexpr (requires { Traits::Tag(entry); })
        return Traits::Tag(entry);
    else
        return 0;
}

inline uint32_t AbsKey(int32_t key)
{
    return key < 0 ? 0u - static_cast<uint32_t>(key) : static_cast<uint32_t>(key);
}
// a % d for any 32-bit a and a fixed d > 0, by two multiplications instead
// of a division (the remainder from the fraction a / d held in 64 bits).
class FastModulo {
public:
    explicit FastModulo(uint32_t d) : m_d(d), m_m(~uint64_t(0) / d + 1) {}
    uint32_t operator()(uint32_t a) const
    {
        const uint64_t fraction = m_m * a;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * m_d) >> 64);
    }

private:
    uint32_t m_d;
    uint64_t m_m;
};
} // namespace simple_hash_detail

template <class T, class Traits>
class simple_hash {
public:
    static constexpr int kDefaultSizeHint = 5000;

    explicit simple_hash(short loadFactor = 4) : m_loadFactor(loadFactor) {}
    simple_hash(const simple_hash&) = delete;
    simple_hash& operator=(const simple_hash&) = delete;
    ~simple_hash() = default;

    static int NextSize(int n) { return simple_hash_detail::NextSize(n); }

    int Count() const { return m_count; }
    // How many times an entry has left the table (or the table was
    // cleared): an entry found before is still held while this stands.
    uint64_t Removals() const { return m_removals; }
    int BucketCount() const { return m_bucketCount; }
    short LoadFactor() const { return m_loadFactor; }
    void SetLoadFactor(short f) { m_loadFactor = f; }

    int BucketOf(const T* entry) const { return BucketOfKey(Traits::Key(entry)); }
    int BucketOfKey(int32_t key) const
    {
        return static_cast<int>(simple_hash_detail::AbsKey(key) % static_cast<uint32_t>(m_bucketCount));
    }

    bool Insert(T* entry)
    {
        if (!entry)
            return false;
        if (!m_buckets)
            Allocate(NextSize(kDefaultSizeHint));
        const int32_t key = Traits::Key(entry);
        const uint32_t tag = simple_hash_detail::TagOf<Traits>(entry);
        const int b = BucketOfKey(key);
        for (const Slot& stored : m_buckets[b])
            if (stored.key == key && stored.tag == tag && Traits::Equal(stored.item, entry))
                return false;
        Append(b, entry, key, tag);
        ++m_count;
        if (b < m_lowestFilled)
            m_lowestFilled = b;
        if (static_cast<long long>(m_loadFactor) * m_bucketCount * 2 < m_count)
            Grow();
        return true;
    }

    // Appends an entry the caller knows is not stored yet, without looking
    // for an equal one (a table filled in bulk).
    void InsertNew(T* entry)
    {
        if (!m_buckets)
            Allocate(NextSize(kDefaultSizeHint));
        const int32_t key = Traits::Key(entry);
        const int b = BucketOfKey(key);
        Append(b, entry, key, simple_hash_detail::TagOf<Traits>(entry));
        ++m_count;
        if (b < m_lowestFilled)
            m_lowestFilled = b;
        if (static_cast<long long>(m_loadFactor) * m_bucketCount * 2 < m_count)
            Grow();
    }

    // Appends entries the caller knows are not stored yet and that differ from
    // each other, as InsertNew one after the other would (same buckets, same
    // order within each), but with each bucket grown once: keys[i] is
    // Traits::Key(entries[i]) and tags[i] the entry's tag (null: computed
    // here), worked out by the caller while the entry was at hand. The only
    // scratch memory is a count per bucket.
    void InsertNewMany(T* const* entries, const int32_t* keys, const uint32_t* tags, size_t n)
    {
        if (n == 0)
            return;
        Reserve(m_count + static_cast<int>(n));
        if (!m_buckets)
            Allocate(NextSize(kDefaultSizeHint));
        const simple_hash_detail::FastModulo bucketOf(static_cast<uint32_t>(m_bucketCount));
        std::vector<uint32_t> added(static_cast<size_t>(m_bucketCount), 0);
        for (size_t i = 0; i < n; ++i)
            ++added[bucketOf(simple_hash_detail::AbsKey(keys[i]))];
        for (int b = 0; b < m_bucketCount; ++b) {
            if (added[static_cast<size_t>(b)] == 0)
                continue;
            Bucket_& bucket = m_buckets[b];
            if (bucket.empty())
                NoteFilled(b);
            bucket.reserve(bucket.size() + added[static_cast<size_t>(b)]);
            if (b < m_lowestFilled)
                m_lowestFilled = b;
        }
        for (size_t i = 0; i < n; ++i)
            m_buckets[bucketOf(simple_hash_detail::AbsKey(keys[i]))].push_back(
                Slot{entries[i], keys[i], tags ? tags[i] : simple_hash_detail::TagOf<Traits>(entries[i])});
        m_count += static_cast<int>(n);
        if (static_cast<long long>(m_loadFactor) * m_bucketCount * 2 < m_count)
            Grow();
    }

    // Makes room for `count` entries in all, so that inserting up to that many
    // grows the table at most once more; entries already stored stay.
    void Reserve(int count)
    {
        if (count <= 0)
            return;
        const long long wanted = static_cast<long long>(count) / (2LL * (m_loadFactor > 0 ? m_loadFactor : 1)) + 1;
        if (m_buckets && m_bucketCount >= wanted)
            return;
        const int size = NextSize(static_cast<int>(wanted));
        if (!m_buckets) {
            Allocate(size);
            return;
        }
        Rehash(size);
    }

    // The stored entry equal to the probe, or null.
    T* Find(const T* probe) const
    {
        if (!m_buckets || !probe)
            return nullptr;
        const int32_t key = Traits::Key(probe);
        const uint32_t tag = simple_hash_detail::TagOf<Traits>(probe);
        for (const Slot& stored : m_buckets[BucketOfKey(key)])
            if (stored.key == key && stored.tag == tag && Traits::Equal(stored.item, probe))
                return stored.item;
        return nullptr;
    }

    // The first entry stored under the given key (and tag) that the
    // predicate accepts. With the key, tag and test of an entry's traits this
    // finds what Find finds for a probe, without making the probe.
    template <class Matches>
    T* FindByKey(int32_t key, Matches&& matches) const
    {
        if (!m_buckets)
            return nullptr;
        for (const Slot& stored : m_buckets[BucketOfKey(key)])
            if (stored.key == key && matches(stored.item))
                return stored.item;
        return nullptr;
    }
    template <class Matches>
    T* FindByKey(int32_t key, uint32_t tag, Matches&& matches) const
    {
        if (!m_buckets)
            return nullptr;
        for (const Slot& stored : m_buckets[BucketOfKey(key)])
            if (stored.key == key && stored.tag == tag && matches(stored.item))
                return stored.item;
        return nullptr;
    }
    // Asks for the memory a search under the key and tag will read, in steps
    // a loop takes a few searches apart: step 0 the bucket, step 1 (once the
    // bucket has come) its entries, step 2 (once they have come) the entries
    // stored under that key and tag themselves, which the search compares.
    void Prefetch(int32_t key, uint32_t tag, int step) const
    {
        if (!m_buckets)
            return;
        const Bucket_& bucket = m_buckets[BucketOfKey(key)];
        if (step == 0) {
            containers::FetchLine(&bucket);
        } else if (step == 1) {
            if (!bucket.empty()) {
                containers::FetchLine(bucket.data());
                if (bucket.size() > 64 / sizeof(Slot))
                    containers::FetchLine(reinterpret_cast<const char*>(bucket.data()) + 64);
            }
        } else {
            for (const Slot& s : bucket)
                if (s.key == key && s.tag == tag)
                    containers::FetchLine(s.item);
        }
    }
    // Whether this very entry is stored (an equal one does not count).
    bool Holds(const T* entry) const
    {
        if (!m_buckets || !entry)
            return false;
        const int32_t key = Traits::Key(entry);
        for (const Slot& stored : m_buckets[BucketOfKey(key)])
            if (stored.item == entry)
                return true;
        return false;
    }

    // Removes the first stored entry equal to the given one.
    bool Remove(const T* entry)
    {
        if (!m_buckets || m_count == 0 || !entry)
            return false;
        const int32_t key = Traits::Key(entry);
        const uint32_t tag = simple_hash_detail::TagOf<Traits>(entry);
        Bucket_& bucket = m_buckets[BucketOfKey(key)];
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            if (it->key == key && it->tag == tag && Traits::Equal(it->item, entry)) {
                bucket.erase(it);
                --m_count;
                ++m_removals;
                return true;
            }
        }
        return false;
    }

    // Removes the first entry stored under the key of `key` that satisfies
    // the predicate.
    template <class Pred>
    T* RemoveFirstIf(const T* key, Pred pred)
    {
        if (!m_buckets || m_count == 0 || !key)
            return nullptr;
        const int32_t k = Traits::Key(key);
        Bucket_& bucket = m_buckets[BucketOfKey(k)];
        for (auto it = bucket.begin(); it != bucket.end(); ++it) {
            if (it->key == k && pred(it->item)) {
                T* found = it->item;
                bucket.erase(it);
                --m_count;
                ++m_removals;
                return found;
            }
        }
        return nullptr;
    }

    // Removes these entries (each stored once, the list without repeats), as
    // RemoveFirstIf of each, one after the other, would: the rest keep their
    // order. An entry of a short bucket goes at once; the entries of long
    // buckets (many entries of one key) go together, each such bucket
    // compacted once however many it loses.
    void RemoveEach(const std::vector<T*>& entries)
    {
        if (!m_buckets || m_count == 0 || entries.empty())
            return;
        ++m_removals;
        constexpr size_t kLongBucket = 32;
        pointer_map<T, T> going; // the entries of long buckets
        std::vector<int> longBuckets;
        std::vector<bool> listed;
        for (T* e : entries) {
            if (!e)
                continue;
            const int b = BucketOf(e);
            Bucket_& bucket = m_buckets[b];
            if (bucket.size() <= kLongBucket) {
                for (auto it = bucket.begin(); it != bucket.end(); ++it)
                    if (it->item == e) {
                        bucket.erase(it);
                        --m_count;
                        break;
                    }
                continue;
            }
            going.Set(e, e);
            if (listed.empty())
                listed.assign(static_cast<size_t>(m_bucketCount), false);
            if (!listed[static_cast<size_t>(b)]) {
                listed[static_cast<size_t>(b)] = true;
                longBuckets.push_back(b);
            }
        }
        for (int b : longBuckets) {
            Bucket_& bucket = m_buckets[b];
            size_t kept = 0;
            for (size_t i = 0; i < bucket.size(); ++i) {
                if (going.Find(bucket[i].item))
                    --m_count;
                else
                    bucket[kept++] = bucket[i];
            }
            bucket.resize(kept);
        }
    }

    T* First() const
    {
        if (!m_buckets || m_count == 0)
            return nullptr;
        // Buckets below the lowest one filled since it was last found empty
        // hold nothing: a table drained from the front stays cheap to walk.
        while (m_buckets[m_lowestFilled].empty())
            ++m_lowestFilled;
        return m_buckets[m_lowestFilled].front().item;
    }

    // The entry after the given one: the next in its bucket, else the first of
    // the next non-empty bucket; null after the last.
    T* Next(const T* entry) const
    {
        if (!m_buckets || !entry)
            return nullptr;
        int b = BucketOf(entry);
        const Bucket_& bucket = m_buckets[b];
        for (size_t i = 0; i < bucket.size(); ++i) {
            if (bucket[i].item == entry) {
                if (i + 1 < bucket.size())
                    return bucket[i + 1].item;
                return FirstFromBucket(b + 1);
            }
        }
        return nullptr;
    }

    // Empties the table; the buckets stay. With deleteItems the entries are deleted.
    void Clear(bool deleteItems)
    {
        if (!m_buckets)
            return;
        auto clearBucket = [&](int b) {
            if (deleteItems)
                for (const Slot& e : m_buckets[b])
                    delete e.item;
            m_buckets[b].clear();
        };
        // A table holding few entries clears only the buckets filled since the
        // last clear; else the buckets below the lowest one filled hold
        // nothing, and an empty table has nothing to clear: a large table
        // emptied often stays cheap.
        if (m_filledListed) {
            for (int b : m_filled)
                clearBucket(b);
        } else {
            for (int b = m_count > 0 ? m_lowestFilled : m_bucketCount; b < m_bucketCount; ++b)
                clearBucket(b);
        }
        m_count = 0;
        ++m_removals;
        m_lowestFilled = m_bucketCount;
        m_filled.clear();
        m_filledListed = true;
    }

    // The entries of one bucket in order (for diagnostics and tests); empty
    // for a bucket that does not exist.
    std::vector<T*> Bucket(int b) const
    {
        std::vector<T*> entries;
        if (m_buckets && b >= 0 && b < m_bucketCount)
            for (const Slot& s : m_buckets[b])
                entries.push_back(s.item);
        return entries;
    }
    // Whether bucket b holds no entry, and its first entry (null when it
    // holds none); b must be a bucket of the table.
    bool BucketEmpty(int b) const { return m_buckets[b].empty(); }
    T* BucketFront(int b) const { return m_buckets[b].empty() ? nullptr : m_buckets[b].front().item; }

private:
    // An entry and the key and tag it went in with.
    struct Slot {
        T* item;
        int32_t key;
        uint32_t tag;
    };
    using Bucket_ = std::vector<Slot>;

    // Buckets get their room when first filled: most buckets of a table
    // sized for thousands of entries stay empty in a small mesh.
    void Allocate(int size)
    {
        m_buckets = std::make_unique<Bucket_[]>(static_cast<size_t>(size));
        m_bucketCount = size;
        m_lowestFilled = size;
        m_filled.clear();
        m_filledListed = true;
    }

    void Append(int b, T* entry, int32_t key, uint32_t tag)
    {
        Bucket_& bucket = m_buckets[b];
        if (bucket.empty())
            NoteFilled(b);
        if (bucket.capacity() == 0)
            bucket.reserve(static_cast<size_t>(m_loadFactor > 0 ? m_loadFactor : 1));
        bucket.push_back(Slot{entry, key, tag});
    }

    // Lists a bucket that was empty and takes an entry, until the list would
    // pass an eighth of the buckets: then a clear visits them all.
    void NoteFilled(int b)
    {
        if (!m_filledListed)
            return;
        if (m_filled.size() >= static_cast<size_t>(m_bucketCount / 8)) {
            m_filledListed = false;
            m_filled.clear();
            return;
        }
        m_filled.push_back(b);
    }

    void Grow() { Rehash(NextSize(2 * m_bucketCount)); }

    void Rehash(int newSize)
    {
        if (newSize == m_bucketCount)
            return;
        int before = m_count;
        std::unique_ptr<Bucket_[]> old = std::move(m_buckets);
        int oldCount = m_bucketCount;
        Allocate(newSize);
        m_count = 0;
        // Each entry goes in again as Insert would put it (its stored key and
        // tag give its bucket and keep the reads of entries to equal keys).
        for (int b = 0; b < oldCount; ++b) {
            Bucket_& bucket = old[b];
            while (!bucket.empty()) {
                const Slot e = bucket.back();
                bucket.pop_back();
                const int nb = BucketOfKey(e.key);
                bool stored = false;
                for (const Slot& s : m_buckets[nb])
                    if (s.key == e.key && s.tag == e.tag && Traits::Equal(s.item, e.item)) {
                        stored = true;
                        break;
                    }
                if (stored)
                    continue;
                Append(nb, e.item, e.key, e.tag);
                ++m_count;
                if (nb < m_lowestFilled)
                    m_lowestFilled = nb;
            }
        }
        if (m_count != before)
            simple_hash_detail::LogSizeError();
    }

    T* FirstFromBucket(int start) const
    {
        for (int b = start; b < m_bucketCount; ++b)
            if (!m_buckets[b].empty())
                return m_buckets[b].front().item;
        return nullptr;
    }

    std::unique_ptr<Bucket_[]> m_buckets;
    int m_bucketCount = 0;
    int m_count = 0;
    uint64_t m_removals = 0;
    // No bucket below this index holds an entry (a lower bound, raised by First).
    mutable int m_lowestFilled = 0;
    // The buckets filled since the last clear or allocation (a bucket emptied
    // and filled again is listed again), while m_filledListed holds.
    std::vector<int> m_filled;
    bool m_filledListed = true;
    short m_loadFactor = 4;
};
