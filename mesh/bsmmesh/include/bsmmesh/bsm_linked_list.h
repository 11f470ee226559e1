#pragma once
// bsm_linked_list: a list of counted mesh entities whose links live in the
// entities themselves (no list node per entry, no second allocation, and a
// walk reads only the entities). Each entity is held by the link before it
// (the list's first link for the first entity). Iterators stay valid while
// other entries come and go, as a std::list's do; dereferencing one gives the
// link that holds its entity, read-only.
//
// By default T has a public `bsm_list_links<T> list_links` (the list's own:
// nobody else touches it) and a `bool has_list_pos`, true exactly while it is
// in a list; a second kind of list over the same entities names other
// members through its Place (see bsm_list_place).
#include <cstddef>
#include <iterator>
#include <utility>

#include "bsmmesh/bsm_refptr.h"
#include "halvane/Diagnostics.h"

template <class T>
struct bsm_list_links {
    bsm_list_links() = default;
    // Copies of an entity never take its place in a list.
    bsm_list_links(const bsm_list_links&) {}
    bsm_list_links& operator=(const bsm_list_links&) { return *this; }

    // The next entity (held by this link) and the one before, both null
    // outside a list.
    bsm::refptr<T> next;
    T* prev = nullptr;
};

// Where an entity keeps its links and its placed flag for one kind of list.
template <class T>
struct bsm_list_place {
    static bsm_list_links<T>& Links(T* p) { return p->list_links; }
    static const bsm_list_links<T>& Links(const T* p) { return p->list_links; }
    static bool Placed(const T* p) { return p->has_list_pos; }
    static void SetPlaced(T* p, bool placed) { p->has_list_pos = placed; }
};

template <class T, class Place = bsm_list_place<T>>
class bsm_linked_list {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = bsm::refptr<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = const bsm::refptr<T>*;
        using reference = const bsm::refptr<T>&;

        iterator() = default;
        reference operator*() const { return m_list->LinkTo(m_entry); }
        pointer operator->() const { return &**this; }
        iterator& operator++()
        {
            m_entry = Place::Links(m_entry).next.get();
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& o) const { return m_entry == o.m_entry; }
        T* get() const { return m_entry; }

    private:
        friend class bsm_linked_list;
        iterator(const bsm_linked_list* list, T* entry) : m_list(list), m_entry(entry) {}
        const bsm_linked_list* m_list = nullptr;
        T* m_entry = nullptr;
    };
    using const_iterator = iterator;
    using value_type = bsm::refptr<T>;
    using size_type = std::size_t;

    bsm_linked_list() = default;
    bsm_linked_list(const bsm_linked_list&) = delete;
    bsm_linked_list& operator=(const bsm_linked_list&) = delete;
    // Lets go of the entries one after another (a chain of a million links is
    // never released by recursion).
    ~bsm_linked_list() { clear(); }

    iterator begin() const { return iterator(this, m_first.get()); }
    iterator end() const { return iterator(this, nullptr); }
    bool empty() const { return m_size == 0; }
    size_type size() const { return m_size; }
    const bsm::refptr<T>& front() const { return m_first; }
    const bsm::refptr<T>& back() const
    {
        static const bsm::refptr<T> none;
        return m_last ? LinkTo(m_last) : none;
    }

    // Links p before `where` and marks it as placed (has_list_pos); the list
    // takes a reference. An entity already in a list is refused (an
    // assertion; insert then gives end()).
    iterator insert(iterator where, bsm::refptr<T> p)
    {
        T* q = p.get();
        if (!q || Place::Placed(q)) {
            TAV_ASSERT_TEXT(false, "entry not in a list");
            return end();
        }
        T* after = where.m_entry;
        T* before = after ? Place::Links(after).prev : m_last;
        bsm::refptr<T>& link = before ? Place::Links(before).next : m_first;
        Place::Links(q).next = std::move(link);
        Place::Links(q).prev = before;
        link = std::move(p);
        if (after)
            Place::Links(after).prev = q;
        else
            m_last = q;
        Place::SetPlaced(q, true);
        ++m_size;
        return iterator(this, q);
    }
    // Appends, inline, without the general insert's steps.
    void push_back(bsm::refptr<T> p)
    {
        T* q = p.get();
        if (!q || Place::Placed(q)) {
            TAV_ASSERT_TEXT(false, "entry not in a list");
            return;
        }
        Place::Links(q).prev = m_last;
        (m_last ? Place::Links(m_last).next : m_first) = std::move(p);
        m_last = q;
        Place::SetPlaced(q, true);
        ++m_size;
    }
    // Unlinks the entity at `where` and lets go of the list's reference; the
    // iterator after it.
    iterator erase(iterator where)
    {
        T* p = where.m_entry;
        T* before = Place::Links(p).prev;
        T* after = Place::Links(p).next.get();
        if (after)
            Place::Links(after).prev = before;
        else
            m_last = before;
        Place::Links(p).prev = nullptr;
        Place::SetPlaced(p, false);
        --m_size;
        // The link to p takes p's link to the next entity; the reference to
        // p goes last, as p may go with it.
        bsm::refptr<T>& link = before ? Place::Links(before).next : m_first;
        bsm::refptr<T> held = std::move(link);
        link = std::move(Place::Links(p).next);
        return iterator(this, after);
    }
    // Moves every entry of `other` to the end of this list, in their order,
    // in one step (the entries stay placed; their references move along).
    void splice_back(bsm_linked_list& other)
    {
        if (&other == this || !other.m_first)
            return;
        T* first = other.m_first.get();
        Place::Links(first).prev = m_last;
        (m_last ? Place::Links(m_last).next : m_first) = std::move(other.m_first);
        m_last = other.m_last;
        m_size += other.m_size;
        other.m_last = nullptr;
        other.m_size = 0;
    }
    void pop_front() { erase(begin()); }
    // Moves p, in this list, to its end.
    void move_to_back(T* p)
    {
        if (p == m_last)
            return;
        bsm::refptr<T> held(p);
        erase(position(p));
        insert(end(), std::move(held));
    }
    void clear()
    {
        while (m_first)
            erase(begin());
    }

    // The entity after p in its list, or null.
    static T* next(const T* p) { return Place::Links(p).next.get(); }
    // The iterator at p, an entity of this list.
    iterator position(T* p) const { return iterator(this, p); }

private:
    // The link that holds p.
    bsm::refptr<T>& LinkTo(T* p) { return Place::Links(p).prev ? Place::Links(Place::Links(p).prev).next : m_first; }
    const bsm::refptr<T>& LinkTo(const T* p) const
    {
        return Place::Links(p).prev ? Place::Links(Place::Links(p).prev).next : m_first;
    }

    bsm::refptr<T> m_first;
    T* m_last = nullptr;
    size_type m_size = 0;
};
