#pragma once
// small_vector: a vector of trivially copyable values that keeps up to N of
// them inside itself and moves to the heap beyond that. The mesh uses it for
// the elements of a segment (two on a manifold edge), so that walking across
// an edge reads the segment only, and a mesh of millions of segments makes no
// heap block per segment.
//
// The part of the std::vector interface the mesh uses: size, empty, data,
// begin/end (pointers), front, back, indexing, push_back, erase, clear.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

template <class T, unsigned N>
class small_vector {
    static_assert(std::is_trivially_copyable_v<T>, "small_vector holds plain values");
    static_assert(N >= 1, "at least one value inside");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = std::size_t;

    small_vector() = default;
    small_vector(std::initializer_list<T> values)
    {
        for (const T& v : values)
            push_back(v);
    }
    small_vector(const small_vector& o) { Assign(o); }
    small_vector& operator=(const small_vector& o)
    {
        if (this != &o) {
            clear();
            Assign(o);
        }
        return *this;
    }
    ~small_vector() { Release(); }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_type capacity() const { return m_capacity; }
    T* data() { return OnHeap() ? m_heap : m_inline; }
    const T* data() const { return OnHeap() ? m_heap : m_inline; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    void push_back(const T& v)
    {
        if (m_size == m_capacity)
            Grow(2 * m_capacity);
        data()[m_size++] = v;
    }
    iterator erase(const_iterator pos)
    {
        T* d = data();
        auto i = static_cast<size_type>(pos - d);
        std::memmove(d + i, d + i + 1, (m_size - i - 1) * sizeof(T));
        --m_size;
        return d + i;
    }
    // Empties the vector and gives back its heap block.
    void clear()
    {
        Release();
        m_size = 0;
        m_capacity = N;
    }
    bool operator==(const small_vector& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

private:
    bool OnHeap() const { return m_capacity > N; }
    void Grow(uint32_t capacity)
    {
        T* block = static_cast<T*>(::operator new(capacity * sizeof(T)));
        std::memcpy(block, data(), m_size * sizeof(T));
        Release();
        m_heap = block;
        m_capacity = capacity;
    }
    void Release()
    {
        if (OnHeap())
            ::operator delete(m_heap);
    }
    void Assign(const small_vector& o)
    {
        if (o.m_size > N)
            Grow(o.m_size);
        std::memcpy(data(), o.data(), o.m_size * sizeof(T));
        m_size = o.m_size;
    }

    union {
        T m_inline[N];
        T* m_heap;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = N;
};
