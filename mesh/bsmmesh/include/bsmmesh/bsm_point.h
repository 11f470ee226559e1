#pragma once
// bsm_point: a mesh point, with the small vector utilities of the mesher.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "bsmmesh/bsm_base.h"
#include "bsmmesh/bsm_user_data.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"
#include "halvane/Geometry3D.h"
#include "halvane/TokenStream.h"

using bsm_pos = CPos3D_T<double>;
using bsm_vec = CVec3D_T<double>;

class bsm_element;
class bsm_point_list;

class bsm_point : public bsm_base, public CPos3D_T<double> {
public:
    bsm_point();
    bsm_point(double x, double y, double z);
    // Copies the coordinates only: the copy has its own hash value, id -1 and no links.
    bsm_point(const bsm_point& other);
    explicit bsm_point(const CPos3D_T<double>& position);
    // Assigns the coordinates only.
    bsm_point& operator=(const bsm_point& other);
    ~bsm_point() override;

    // Hook for subclasses: the mesh copy calls it for every copied point.
    virtual void CopyUserData(const bsm_point* source);
    // User data of the streamed mesh: an entity that has some for the context
    // writes and reads it itself (the mesh writes its record key first).
    virtual bool HasUserData(const UserDataContext& context) const { return false; }
    virtual bool WriteUserData(CToken_ostream& out, const UserDataContext& context) { return false; }
    virtual bool ReadUserData(CToken_istream& in, const UserDataContext& context) { return false; }

    const bsm_pos& Position() const { return *this; }
    void SetXYZ(double px, double py, double pz) { Set(px, py, pz); }
    void CopyCoordinates(const bsm_pos& q) { Set(q.x(), q.y(), q.z()); }
    double Dot(const bsm_pos& q) const { return x() * q.x() + y() * q.y() + z() * q.z(); }
    double Length() const;
    double SqrDistanceTo(const bsm_pos& q) const { return SqrDistanceToXYZ(q.x(), q.y(), q.z()); }
    double SqrDistanceToXYZ(double px, double py, double pz) const
    {
        double dx = x() - px, dy = y() - py, dz = z() - pz;
        return dx * dx + dy * dy + dz * dz;
    }
    bsm_point Scaled(double f) const { return bsm_point(f * x(), f * y(), f * z()); }

    // Logs the position with a label (tag "bsmmesh").
    static void LogPosition(const wchar_t* label, const bsm_point* p);

    // Set from the point-id counter at construction; issued points have hash value = id.
    int32_t hash_value;
    // The point is in the mesh's point list while issued (the list keeps it).
    // (Declared beside the hash value so that a point stays small.)
    bool has_list_pos = false;
    // One element that has this point as a node, or null.
    bsm_element* elem_link = nullptr;

private:
    friend class bsm_point_list;
    // The point list's links: the next point (held by this link) and the one
    // before, both null outside a list. Copies never take them.
    bsm::refptr<bsm_point> m_listNext;
    bsm_point* m_listPrev = nullptr;
};

// The mesh's points in issue order. The links live in the points themselves
// (no list node per point): each point is held by the link before it (the
// list's first link for the first point). Iterators stay valid while other
// points come and go, as a std::list's do; dereferencing one gives the link
// that holds its point, read-only.
class bsm_point_list {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = bsm::refptr<bsm_point>;
        using difference_type = std::ptrdiff_t;
        using pointer = const bsm::refptr<bsm_point>*;
        using reference = const bsm::refptr<bsm_point>&;

        iterator() = default;
        reference operator*() const;
        pointer operator->() const { return &**this; }
        iterator& operator++();
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& o) const { return m_point == o.m_point; }
        bsm_point* get() const { return m_point; }

    private:
        friend class bsm_point_list;
        iterator(const bsm_point_list* list, bsm_point* p) : m_list(list), m_point(p) {}
        const bsm_point_list* m_list = nullptr;
        bsm_point* m_point = nullptr;
    };
    using const_iterator = iterator;
    using value_type = bsm::refptr<bsm_point>;
    using size_type = std::size_t;

    bsm_point_list() = default;
    bsm_point_list(const bsm_point_list&) = delete;
    bsm_point_list& operator=(const bsm_point_list&) = delete;
    // Lets go of the points one after another (a chain of a million links is
    // never released by recursion).
    ~bsm_point_list() { clear(); }

    iterator begin() const { return iterator(this, m_first.get()); }
    iterator end() const { return iterator(this, nullptr); }
    bool empty() const { return m_size == 0; }
    size_type size() const { return m_size; }
    const bsm::refptr<bsm_point>& front() const { return m_first; }
    const bsm::refptr<bsm_point>& back() const;

    // Links p before `where` and marks it as placed (has_list_pos); the list
    // takes a reference. A point already in a list is refused (an assertion;
    // insert then gives end()).
    iterator insert(iterator where, bsm::refptr<bsm_point> p);
    void push_back(bsm::refptr<bsm_point> p);
    // Unlinks the point at `where` and lets go of the list's reference; the
    // iterator after it.
    iterator erase(iterator where);
    // Moves p, in this list, to its end.
    void move_to_back(bsm_point* p);
    void clear();

    // The point after p in its list, or null.
    static bsm_point* next(const bsm_point* p);
    // The iterator at p, a point of this list.
    iterator position(bsm_point* p) const { return iterator(this, p); }

private:
    // The link that holds p.
    bsm::refptr<bsm_point>& LinkTo(bsm_point* p);
    const bsm::refptr<bsm_point>& LinkTo(const bsm_point* p) const;

    bsm::refptr<bsm_point> m_first;
    bsm_point* m_last = nullptr;
    size_type m_size = 0;
};

// Issuing appends each new point: inline, without the general insert's steps.
inline void bsm_point_list::push_back(bsm::refptr<bsm_point> p)
{
    bsm_point* q = p.get();
    if (!q || q->has_list_pos) {
        TAV_ASSERT_TEXT(false, "point not in a list");
        return;
    }
    q->m_listPrev = m_last;
    (m_last ? m_last->m_listNext : m_first) = std::move(p);
    m_last = q;
    q->has_list_pos = true;
    ++m_size;
}

bsm_point PointAdd(const bsm_pos& p, const bsm_pos& q);
bsm_point PointSubtract(const bsm_pos& q, const bsm_pos& r);
bsm_point PointScale(double f, const bsm_pos& p);
bsm_point PointDivide(const bsm_pos& p, double d);
bsm_point CrossProduct(const bsm_pos& a, const bsm_pos& b);
bsm_point CrossProduct3(double ax, double ay, double az, double bx, double by, double bz);

// Coordinates equal within the zero tolerance on every axis (strictly).
bool PointsCoincide(const bsm_pos& p, const bsm_pos& q);
inline bool PointsDiffer(const bsm_pos& p, const bsm_pos& q) { return !PointsCoincide(p, q); }

// A point's share of the tag of a segment or element in the mesh's hashes
// (their second hash, beside the key that sums the nodes' hash values): the
// tag is the exclusive or of its nodes' shares.
inline uint32_t HashTagShare(const bsm_point* p)
{
    const uint32_t x = static_cast<uint32_t>(p ? p->hash_value : 0) * 0x9E3779B1u;
    return x ^ (x >> 15);
}

// The id of a point, -1 for none.
inline int PointId(const bsm_point* p) { return p ? p->id : -1; }

inline bsm_vec ToVec(const bsm_pos& p) { return bsm_vec(p.x(), p.y(), p.z()); }
inline bsm_pos ToPos(const bsm_vec& v) { return bsm_pos(v.x(), v.y(), v.z()); }

uint32_t AbsDifference(int32_t a, int32_t b);

// Unordered pair of points, ordered by ComparePointPairs.
using bsm_point_pair = std::pair<bsm_point*, bsm_point*>;
// Strict order on unordered point pairs: by the unsigned sum of the two ids,
// then by their unsigned absolute difference. Two pairs of different points
// with equal ids raise mesh error 1002.
bool ComparePointPairs(const bsm_point_pair& a, const bsm_point_pair& b);
struct bsm_point_pair_less {
    bool operator()(const bsm_point_pair& a, const bsm_point_pair& b) const { return ComparePointPairs(a, b); }
};
