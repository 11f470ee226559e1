#pragma once
// bsm_point: a mesh point, with the small vector utilities of the mesher.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "bsmmesh/bsm_base.h"
#include "bsmmesh/bsm_linked_list.h"
#include "bsmmesh/bsm_user_data.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"
#include "halvane/Geometry3D.h"
#include "halvane/TokenStream.h"

using bsm_pos = CPos3D_T<double>;
using bsm_vec = CVec3D_T<double>;

class bsm_element;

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

    // The point list's links (bsm_linked_list): copies never take them.
    bsm_list_links<bsm_point> list_links;
};

// The mesh's points in issue order, linked through the points themselves.
using bsm_point_list = bsm_linked_list<bsm_point>;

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
