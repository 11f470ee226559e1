#pragma once
// pointer_pair_vector: a vector of pointers that keeps up to two of them
// inside itself in the room of two pointers, and moves to the heap beyond
// that. A segment of the mesh keeps its elements in one (two on a manifold
// edge): 16 bytes where a small_vector of two takes 24.
//
// Inside, the values used come first and an unused place holds null: the
// size is told by the places themselves. A null value, or a third one, moves
// the values to a heap block (its count and room first, the values after),
// named by the first place while the second holds a marker that no pointer
// takes; they stay there until clear.
//
// The interface is small_vector's: size, empty, capacity, data, begin/end
// (pointers), front, back, indexing, push_back, erase, clear, ==.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

template <class T>
class pointer_pair_vector {
    static_assert(std::is_pointer_v<T>, "pointer_pair_vector holds pointers");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = std::size_t;

    pointer_pair_vector() = default;
    pointer_pair_vector(std::initializer_list<T> values)
    {
        for (T v : values)
            push_back(v);
    }
    pointer_pair_vector(const pointer_pair_vector& o) { Assign(o); }
    pointer_pair_vector& operator=(const pointer_pair_vector& o)
    {
        if (this != &o) {
            clear();
            Assign(o);
        }
        return *this;
    }
    ~pointer_pair_vector() { Release(); }

    size_type size() const
    {
        if (OnHeap())
            return Block()->size;
        return static_cast<size_type>(m_place[0] != nullptr) + static_cast<size_type>(m_place[1] != nullptr);
    }
    bool empty() const { return OnHeap() ? Block()->size == 0 : m_place[0] == nullptr; }
    size_type capacity() const { return OnHeap() ? Block()->room : 2; }
    T* data() { return OnHeap() ? ValuesOf(Block()) : m_place; }
    const T* data() const { return OnHeap() ? ValuesOf(Block()) : m_place; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }

    void push_back(T v)
    {
        // On the heap both places hold a value (the block and the marker).
        if (v != nullptr) {
            if (m_place[0] == nullptr) {
                m_place[0] = v;
                return;
            }
            if (m_place[1] == nullptr) {
                m_place[1] = v;
                return;
            }
        }
        if (!OnHeap())
            MoveToHeap(4);
        HeapBlock* b = Block();
        if (b->size == b->room)
            b = Grow(2 * b->room);
        ValuesOf(b)[b->size++] = v;
    }
    iterator erase(const_iterator pos)
    {
        T* d = data();
        const auto i = static_cast<size_type>(pos - d);
        if (OnHeap()) {
            HeapBlock* b = Block();
            std::memmove(d + i, d + i + 1, (b->size - i - 1) * sizeof(T));
            --b->size;
        } else {
            if (i == 0)
                m_place[0] = m_place[1];
            m_place[1] = nullptr;
        }
        return d + i;
    }
    void clear()
    {
        Release();
        m_place[0] = m_place[1] = nullptr;
    }
    bool operator==(const pointer_pair_vector& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

private:
    // The head of a heap block; the values follow it.
    struct HeapBlock {
        std::uint32_t size;
        std::uint32_t room;
    };
    static_assert(sizeof(HeapBlock) % alignof(T) == 0);
    static std::size_t BlockBytes(std::size_t room) { return sizeof(HeapBlock) + room * sizeof(T); }
    static T* ValuesOf(HeapBlock* b) { return reinterpret_cast<T*>(b + 1); }
    static T Marker() { return reinterpret_cast<T>(std::uintptr_t(1)); }

    bool OnHeap() const { return m_place[1] == Marker(); }
    HeapBlock* Block() const { return reinterpret_cast<HeapBlock*>(m_place[0]); }
    // Moves the values inside to a heap block of the given room.
    void MoveToHeap(std::uint32_t room)
    {
        auto* b = static_cast<HeapBlock*>(::operator new(BlockBytes(room)));
        b->size = static_cast<std::uint32_t>(size());
        b->room = room;
        std::memcpy(ValuesOf(b), m_place, b->size * sizeof(T));
        m_place[0] = reinterpret_cast<T>(b);
        m_place[1] = Marker();
    }
    HeapBlock* Grow(std::uint32_t room)
    {
        HeapBlock* old = Block();
        auto* b = static_cast<HeapBlock*>(::operator new(BlockBytes(room)));
        b->size = old->size;
        b->room = room;
        std::memcpy(ValuesOf(b), ValuesOf(old), old->size * sizeof(T));
        ::operator delete(old);
        m_place[0] = reinterpret_cast<T>(b);
        return b;
    }
    void Release()
    {
        if (OnHeap())
            ::operator delete(Block());
    }
    void Assign(const pointer_pair_vector& o)
    {
        if (o.OnHeap()) {
            HeapBlock* from = o.Block();
            const std::uint32_t room = std::max<std::uint32_t>(from->size, 4);
            auto* b = static_cast<HeapBlock*>(::operator new(BlockBytes(room)));
            b->size = from->size;
            b->room = room;
            std::memcpy(ValuesOf(b), ValuesOf(from), from->size * sizeof(T));
            m_place[0] = reinterpret_cast<T>(b);
            m_place[1] = Marker();
        } else {
            m_place[0] = o.m_place[0];
            m_place[1] = o.m_place[1];
        }
    }

    T m_place[2] = {nullptr, nullptr};
};
