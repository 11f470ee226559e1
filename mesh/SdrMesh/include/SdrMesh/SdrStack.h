#pragma once
// SdrStack: the counted stack of every work list of the model mesh library.
// Emptying keeps the storage (and the records in it) for reuse; Release frees
// it. Removing an item keeps the order of the others.
#include <cstddef>
#include <vector>

template <class T>
class SdrStack {
public:
    int Count() const { return mTop; }
    bool IsEmpty() const { return mTop == 0; }
    T& operator[](int i) { return mItems[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return mItems[static_cast<size_t>(i)]; }
    T& Top() { return mItems[static_cast<size_t>(mTop - 1)]; }

    void Push(const T& item)
    {
        if (static_cast<size_t>(mTop) < mItems.size())
            mItems[static_cast<size_t>(mTop)] = item;
        else
            mItems.push_back(item);
        ++mTop;
    }
    // Pushes unless the item is among the used slots; true when pushed.
    bool PushUnique(const T& item)
    {
        if (Find(item) >= 0)
            return false;
        Push(item);
        return true;
    }
    T Pop() { return mItems[static_cast<size_t>(--mTop)]; }
    int Find(const T& item) const
    {
        for (int i = 0; i < mTop; ++i)
            if (mItems[static_cast<size_t>(i)] == item)
                return i;
        return -1;
    }
    bool Contains(const T& item) const { return Find(item) >= 0; }
    // Removes the first occurrence, keeping the order of the rest.
    bool Remove(const T& item)
    {
        int i = Find(item);
        if (i < 0)
            return false;
        RemoveAt(i);
        return true;
    }
    void RemoveAt(int i)
    {
        for (int k = i; k + 1 < mTop; ++k)
            mItems[static_cast<size_t>(k)] = mItems[static_cast<size_t>(k + 1)];
        --mTop;
    }
    // Moves the last record into slot i (order is not kept).
    void RemoveAtUnordered(int i)
    {
        if (i != mTop - 1)
            mItems[static_cast<size_t>(i)] = mItems[static_cast<size_t>(mTop - 1)];
        --mTop;
    }
    void Empty() { mTop = 0; }
    void Release()
    {
        mTop = 0;
        std::vector<T>().swap(mItems);
    }
    int Capacity() const { return static_cast<int>(mItems.size()); }

private:
    std::vector<T> mItems;
    int mTop = 0;
};
