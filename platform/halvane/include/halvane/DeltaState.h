#pragma once
// Undo records of single changes (delta states) and the generic map, list and
// vector records.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Diagnostics.h"

// One undoable change. It is constructed with its applied state: true when the
// change it records is in effect. The base UndoIt clears the state and RedoIt
// sets it; subclasses call them first and then undo or redo their change.
class TarvexDeltaState {
public:
    explicit TarvexDeltaState(bool applied) : m_applied(applied) {}
    virtual ~TarvexDeltaState() = default;
    TarvexDeltaState(const TarvexDeltaState&) = delete;
    TarvexDeltaState& operator=(const TarvexDeltaState&) = delete;

    virtual void UndoIt() { m_applied = false; }
    virtual void RedoIt() { m_applied = true; }
    // Whether this record does the same as another, so that a framework may
    // keep only one of them. The base answers false.
    virtual bool IsEquivalent(const TarvexDeltaState& other) const { return false; }

    bool IsApplied() const { return m_applied; }
    void SetDescription(const AString& text) { m_description = text; }
    const AString& GetDescription() const { return m_description; }

protected:
    void SetApplied(bool applied) { m_applied = applied; }

private:
    bool m_applied;
    AString m_description;
};

// Insertions into and removals from a map from key to object pointer. The
// objects are moved in and out of the tracked map, never created. A mirror map
// (optional) receives every entry that leaves the tracked map and loses every
// entry that enters it. With `owns` set the record deletes, when destroyed, the
// objects that are out of the model: the removed ones when the change is in
// effect, the inserted ones when it is undone.
template <class K, class T>
class MapDeltaState : public TarvexDeltaState {
public:
    using MapType = std::map<K, T*>;

    MapDeltaState(MapType& srcMap, bool applied, bool owns, MapType* mirror = nullptr)
        : TarvexDeltaState(applied), m_srcMap(srcMap), m_mirror(mirror), m_owns(owns) {}

    ~MapDeltaState() override
    {
        if (m_owns) {
            // An object that the other direction keeps in the model (a key
            // removed and inserted again with the same object) is not deleted.
            const MapType& outside = IsApplied() ? m_removedItems : m_insertedItems;
            const MapType& inside = IsApplied() ? m_insertedItems : m_removedItems;
            std::vector<T*> deleted;
            for (const auto& kv : outside) {
                T* obj = kv.second;
                if (!obj || std::find(deleted.begin(), deleted.end(), obj) != deleted.end())
                    continue;
                bool kept = false;
                for (const auto& in : inside)
                    kept = kept || in.second == obj;
                if (!kept) {
                    deleted.push_back(obj);
                    delete obj;
                }
            }
        }
        m_insertedItems.clear();
        m_removedItems.clear();
    }

    // Records one entry: an insertion when `inserted` is true, else a removal.
    // A key is recorded at most once per direction.
    void RecordItem(const K& keyVal, T* object, bool inserted)
    {
        if (inserted) {
            TAV_ASSERT_TEXT(m_insertedItems.find(keyVal) == m_insertedItems.end(),
                            "m_insertedItems.find(keyVal) == m_insertedItems.end()");
            m_insertedItems[keyVal] = object;
        } else {
            TAV_ASSERT_TEXT(m_removedItems.find(keyVal) == m_removedItems.end(),
                            "m_removedItems.find(keyVal) == m_removedItems.end()");
            m_removedItems[keyVal] = object;
        }
    }

    void UndoIt() override
    {
        TarvexDeltaState::UndoIt();
        ApplyChanges(true);
    }
    void RedoIt() override
    {
        TarvexDeltaState::RedoIt();
        ApplyChanges(false);
    }

    const MapType& GetInsertedItems() const { return m_insertedItems; }
    const MapType& GetRemovedItems() const { return m_removedItems; }
    bool OwnsObjects() const { return m_owns; }

    // Undo takes the insertions out and puts the removals back; redo the reverse.
    void ApplyChanges(bool undo)
    {
        const MapType& takeOut = undo ? m_insertedItems : m_removedItems;
        const MapType& putBack = undo ? m_removedItems : m_insertedItems;
        for (const auto& kv : takeOut) {
            const K& k = kv.first;
            auto it = m_srcMap.find(k);
            TAV_ASSERT_TEXT(it != m_srcMap.end(), "m_srcMap.find(k) != m_srcMap.end()");
            if (it != m_srcMap.end())
                m_srcMap.erase(it);
            if (m_mirror)
                (*m_mirror)[k] = kv.second;
        }
        for (const auto& kv : putBack) {
            const K& k = kv.first;
            TAV_ASSERT_TEXT(m_srcMap.find(k) == m_srcMap.end(), "m_srcMap.find(k) == m_srcMap.end()");
            m_srcMap[k] = kv.second;
            if (m_mirror)
                m_mirror->erase(k);
        }
    }

protected:
    MapType& m_srcMap;
    MapType* m_mirror;
    MapType m_insertedItems;
    MapType m_removedItems;
    bool m_owns;
};

// Insertions into and erasures from an ordered list of object pointers, each
// at a position. Undo takes the records back from the last to the first; redo
// makes them again from the first to the last. With `owns` set the record
// deletes, when destroyed, the objects it keeps out of the list.
template <class T, class ListType = std::list<T*>>
class ListDeltaState : public TarvexDeltaState {
public:
    struct Record {
        T* object;
        size_t position;
        bool inserted;
    };

    ListDeltaState(ListType& srcList, bool applied, bool owns)
        : TarvexDeltaState(applied), m_srcList(srcList), m_owns(owns) {}

    ~ListDeltaState() override
    {
        if (m_owns) {
            // Each object is judged by its own records: with the change in
            // effect it is out of the list when its last record is an erasure;
            // undone, when its first record is an insertion. Each is deleted once.
            std::vector<T*> seen;
            for (const Record& r : m_records) {
                T* obj = r.object;
                if (!obj || std::find(seen.begin(), seen.end(), obj) != seen.end())
                    continue;
                seen.push_back(obj);
                const Record* first = nullptr;
                const Record* last = nullptr;
                for (const Record& q : m_records) {
                    if (q.object != obj)
                        continue;
                    if (!first)
                        first = &q;
                    last = &q;
                }
                const bool outside = IsApplied() ? !last->inserted : first->inserted;
                if (outside)
                    delete obj;
            }
        }
        m_records.clear();
    }

    // Appends one record: the object was inserted at (inserted true) or erased
    // from (false) the position.
    void RecordOperation(T* object, size_t position, bool inserted) { m_records.push_back({object, position, inserted}); }

    void UndoIt() override
    {
        TarvexDeltaState::UndoIt();
        for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
            if (it->inserted)
                EraseAt(it->object, it->position);
            else
                InsertAt(it->object, it->position);
        }
    }
    void RedoIt() override
    {
        TarvexDeltaState::RedoIt();
        for (const Record& r : m_records) {
            if (r.inserted)
                InsertAt(r.object, r.position);
            else
                EraseAt(r.object, r.position);
        }
    }

    // Hooks called before each insertion and erasure.
    virtual void OnInsert(T* object) {}
    virtual void OnErase(T* object) {}

    const std::vector<Record>& GetRecords() const { return m_records; }

    // Unlinks the object at the position (the object is not deleted).
    void EraseAt(T* node, size_t nodePos)
    {
        TAV_ASSERT_TEXT(nodePos < m_srcList.size(), "nodePos < m_srcList.size()");
        if (nodePos >= m_srcList.size())
            return;
        OnErase(node);
        auto listIter = m_srcList.begin();
        std::advance(listIter, static_cast<std::ptrdiff_t>(nodePos));
        TAV_ASSERT_TEXT(listIter != m_srcList.end(), "listIter != m_srcList.end()");
        TAV_ASSERT_TEXT(node == (*listIter), "node == (*listIter)");
        if (listIter == m_srcList.end() || node != *listIter)
            return;
        m_srcList.erase(listIter);
    }
    // Inserts the object before the element at the position (at the end when
    // the position equals the size).
    void InsertAt(T* node, size_t nodePos)
    {
        TAV_ASSERT_TEXT(nodePos <= m_srcList.size(), "nodePos <= m_srcList.size()");
        if (nodePos > m_srcList.size())
            nodePos = m_srcList.size();
        OnInsert(node);
        auto listIter = m_srcList.begin();
        std::advance(listIter, static_cast<std::ptrdiff_t>(nodePos));
        m_srcList.insert(listIter, node);
    }

protected:
    ListType& m_srcList;
    bool m_owns;
    std::vector<Record> m_records;
};

// Additions to and removals from a vector whose order does not matter, with an
// optional synchronised second vector that holds what the first one gave up.
// Apply and redo: every removed element leaves the source (and goes to the
// synchronised vector), then every added element is appended to the source
// (and leaves the synchronised vector). Undo does the same with the two lists
// swapped. Removal erases the element found; insertion appends.
template <class T>
class VectorDeltaStateNoOrder : public TarvexDeltaState {
public:
    explicit VectorDeltaStateNoOrder(std::vector<T>& source, std::vector<T>* synchronizedVector = nullptr)
        : TarvexDeltaState(false), mSourceVector(source), mSynchronizedVector(synchronizedVector) {}

    void AddAddedElement(const T& e) { mAdded.push_back(e); }
    void AddRemovedElement(const T& e) { mRemoved.push_back(e); }
    const std::vector<T>& GetAdded() const { return mAdded; }
    const std::vector<T>& GetRemoved() const { return mRemoved; }

    // Carries the change out (the first time, after filling the lists).
    void Apply()
    {
        SetApplied(true);
        Move(mRemoved, mAdded);
    }
    void RedoIt() override
    {
        TarvexDeltaState::RedoIt();
        Move(mRemoved, mAdded);
    }
    void UndoIt() override
    {
        TarvexDeltaState::UndoIt();
        Move(mAdded, mRemoved);
    }

private:
    void Move(const std::vector<T>& takeOut, const std::vector<T>& putIn)
    {
        for (const T& e : takeOut) {
            auto it_find = std::find(mSourceVector.begin(), mSourceVector.end(), e);
            TAV_ASSERT_TEXT(it_find != mSourceVector.end(), "it_find != mSourceVector.end()");
            if (it_find != mSourceVector.end())
                mSourceVector.erase(it_find);
            if (mSynchronizedVector)
                mSynchronizedVector->push_back(e);
        }
        for (const T& e : putIn) {
            mSourceVector.push_back(e);
            if (mSynchronizedVector) {
                auto it_find = std::find(mSynchronizedVector->begin(), mSynchronizedVector->end(), e);
                TAV_ASSERT_TEXT(it_find != mSynchronizedVector->end(), "it_find != mSynchronizedVector->end()");
                if (it_find != mSynchronizedVector->end())
                    mSynchronizedVector->erase(it_find);
            }
        }
    }

    std::vector<T>& mSourceVector;
    std::vector<T>* mSynchronizedVector;
    std::vector<T> mAdded;
    std::vector<T> mRemoved;
};
