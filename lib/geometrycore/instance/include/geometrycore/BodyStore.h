#pragma once
// BodyStore: a model instance's bodies by operation ID, in one array ordered
// by ID. Each entry holds the operation's body (or none: the entry is kept
// for an operation whose body was handed out or dropped) and, while it holds
// one, the body's state stamp from its registration.
//
// After every undo and redo the instance checks each entry's stamp, and the
// regeneration that follows looks each part's body up: over one array those
// walks read a few contiguous lines per hundred entries instead of a tree
// node per entry scattered through the heap.
//
// Operations are mostly registered in increasing ID order, so an insertion
// is an append. Pointers to entries stay valid only until the next Insert
// or Erase.
#include <algorithm>
#include <cstddef>
#include <vector>

class IBody;

class BodyStore {
public:
    struct Entry {
        int operationID = 0;
        // Whether `stamp` holds the body's stamp from its registration.
        bool stamped = false;
        IBody* body = nullptr;
        unsigned long long stamp = 0;
    };
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    Entry* Find(int operationID)
    {
        auto it = LowerBound(operationID);
        return it != m_entries.end() && it->operationID == operationID ? &*it : nullptr;
    }
    const Entry* Find(int operationID) const { return const_cast<BodyStore*>(this)->Find(operationID); }

    // The operation's entry, made empty when there was none.
    Entry& Insert(int operationID)
    {
        if (m_entries.empty() || m_entries.back().operationID < operationID) {
            m_entries.push_back(Entry{operationID});
            return m_entries.back();
        }
        auto it = LowerBound(operationID);
        if (it != m_entries.end() && it->operationID == operationID)
            return *it;
        return *m_entries.insert(it, Entry{operationID});
    }

    // Removes the entry (nothing when there is none).
    void Erase(int operationID)
    {
        auto it = LowerBound(operationID);
        if (it != m_entries.end() && it->operationID == operationID)
            m_entries.erase(it);
    }

    // Keeps the entries `keep` holds true for, in order, and removes the
    // others in one pass; `keep` is called once per entry, in ID order, and
    // must not use the store (it is half compacted meanwhile).
    template <class Keep>
    void Filter(Keep keep)
    {
        auto out = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (keep(static_cast<const Entry&>(*it))) {
                if (out != it)
                    *out = *it;
                ++out;
            }
        m_entries.erase(out, m_entries.end());
    }

    void Clear() { m_entries.clear(); }

private:
    iterator LowerBound(int operationID)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), operationID,
                                [](const Entry& e, int id) { return e.operationID < id; });
    }

    std::vector<Entry> m_entries;
};
