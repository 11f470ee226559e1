#pragma once
// bsm_lineseg: a line segment (edge) of the mesh, with the elements that use it.
#include <cstdint>
#include <vector>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_tolerance.h"
#include "containers/pointer_pair_vector.h"

class bsm_facet;
class bsm_lineseg;
// The mesh's segments in issue order, linked through the segments themselves.
using bsm_lineseg_list = bsm_linked_list<bsm_lineseg>;

class bsm_lineseg : public bsm_base {
public:
    bsm_lineseg();
    bsm_lineseg(bsm_point* from, bsm_point* to);
    // Copies mark, id, end points, element list, cached length and both
    // preserved flags; the copy is in no list.
    bsm_lineseg(const bsm_lineseg& other);
    bsm_lineseg& operator=(const bsm_lineseg&) = delete;
    ~bsm_lineseg() override;

    // Length cache := -1, both preserved flags := 0.
    virtual void ResetCachedValues();
    // Hook for subclasses: the mesh copy calls it after copying the preserved flags.
    virtual void CopyUserData(const bsm_lineseg* source);
    // User data of the streamed mesh: an entity that has some for the context
    // writes and reads it itself (the mesh writes its record key first).
    virtual bool HasUserData(const UserDataContext& context) const { return false; }
    virtual bool WriteUserData(CToken_ostream& out, const UserDataContext& context) { return false; }
    virtual bool ReadUserData(CToken_istream& in, const UserDataContext& context) { return false; }

    double GetLength();
    double LengthSquared() const;
    bsm_vec Direction() const { return *To - *From; }

    bsm_point* OtherEnd(const bsm_point* p) const;
    bsm_point* CommonPoint(const bsm_lineseg* other) const;
    double Dot(const bsm_lineseg& other) const;
    double DotDirection(double x, double y, double z) const;
    bsm_vec CrossDirection(const bsm_lineseg& other) const;
    bsm_vec CrossVector(double x, double y, double z) const;
    bsm_vec CrossPoint(const bsm_pos& p) const;
    // CrossVector written into a point the caller gives.
    void CrossVectorPoint(double x, double y, double z, bsm_point& out) const
    {
        bsm_vec v = CrossVector(x, y, z);
        out.SetXYZ(v.x(), v.y(), v.z());
    }
    bsm_vec PerpendicularXY() const;
    // x, y, z minima then maxima.
    void GetBox(double box[6]) const;

    // Foot of p on the segment's line; mu is 0 at From and 1 at To.
    bsm_pos ProjectPoint(const bsm_pos& p, double& mu) const;
    // Within MinD of the line and strictly between the parameter tolerances.
    bool ContainsPointInside(const bsm_pos& p) const;
    // Intersection with another segment: 2 parallel apart, 3 parallel
    // overlapping, 4 proper crossing, 5 no crossing.
    int Intersect(const bsm_lineseg& other, bsm_pos& point, double& mu, double& dsqr, bool verbose) const;
    int IntersectParallel(const bsm_lineseg& other, bsm_pos& point, double& mu, double& dsqr) const;

    // The elements that use this segment as an edge.
    int NumElements() const { return static_cast<int>(elements.size()); }
    bsm_element* FirstElement() const { return elements.empty() ? nullptr : elements.front(); }
    bsm_element* SecondElement() const { return elements.size() < 2 ? nullptr : elements[1]; }
    bsm_element* NextElement(const bsm_element* e) const;
    bsm_element* OtherElement(const bsm_element* e) const;
    bool UsesElement(const bsm_element* e) const;
    bool AddElement(bsm_element* e);
    bool RemoveElement(const bsm_element* e);
    bool AllElementsOnFacet(const bsm_facet* f) const;
    bool IsFacetBoundary() const;
    bool IsPreserved() const { return preserved_a != 0 || preserved_b != 0; }
    bool IsPreservedOrFacetBoundary() const { return IsPreserved() || IsFacetBoundary(); }
    bool JoinsPoints(const bsm_point* p, const bsm_point* q) const
    {
        return (From == p && To == q) || (From == q && To == p);
    }

    // The flags come first: they fill the base's tail, and a segment with its
    // list links stays 80 bytes.
    uint8_t preserved_a = 0;
    // The second preserved flag, also called locked.
    uint8_t preserved_b = 0;
    bool has_list_pos = false;
    // On a swap-candidate record during a whole-mesh swap pass: 1 plus the
    // swap test's answer for the record's segment, taken when the record went
    // in; 0 when the test is still to run.
    uint8_t swap_verdict = 0;
    bsm_point* From = nullptr;
    bsm_point* To = nullptr;
    // Two elements (a manifold edge) are kept inside the segment itself.
    pointer_pair_vector<bsm_element*> elements;
    double length = -1.0;
    // The segment list's links (bsm_linked_list).
    bsm_list_links<bsm_lineseg> list_links;
};

// True when b is strictly shorter than a.
bool LineSegLongerThan(const bsm_lineseg* a, const bsm_lineseg* b);

// bsm_lineseg::ContainsPointInside of the segment from `from` to `to`, for
// asking it of several points: the direction and its square are taken once.
// The ends must outlive it.
class bsm_segment_interior {
public:
    bsm_segment_interior(const bsm_pos& from, const bsm_pos& to) : mFrom(from), mD(to - from), mDD(mD.Dot(mD)) {}
    bool Contains(const bsm_pos& p) const
    {
        // The foot of p on the line, as ProjectPoint finds it.
        const double mu = (p - mFrom).Dot(mD) / mDD;
        const bsm_vec off = p - (mFrom + mD * mu);
        return off.Dot(off) < bsm::MinDSqr && bsm::zerotol < mu && mu < 1.0 - bsm::zerotol;
    }

private:
    const bsm_pos& mFrom;
    bsm_vec mD;
    double mDD;
};

// Segments by their two end points: key = hash(From) + hash(To) in 32-bit
// wrapping arithmetic, equal when the end points agree in either order.
struct bsm_lineseg_hash_traits {
    static int32_t KeyOf(const bsm_point* p, const bsm_point* q)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(p ? p->hash_value : 0) +
                                    static_cast<uint32_t>(q ? q->hash_value : 0));
    }
    static uint32_t TagOf(const bsm_point* p, const bsm_point* q) { return HashTagShare(p) ^ HashTagShare(q); }
    static int32_t Key(const bsm_lineseg* s) { return KeyOf(s->From, s->To); }
    static uint32_t Tag(const bsm_lineseg* s) { return TagOf(s->From, s->To); }
    static bool Equal(const bsm_lineseg* a, const bsm_lineseg* b) { return a->JoinsPoints(b->From, b->To); }
    // The stored segment joining p and q, as Find with a probe segment
    // from p to q would find it, without making the probe.
    template <class Hash>
    static bsm_lineseg* FindJoining(const Hash& hash, const bsm_point* p, const bsm_point* q)
    {
        return hash.FindByKey(KeyOf(p, q), TagOf(p, q),
                              [p, q](const bsm_lineseg* stored) { return stored->JoinsPoints(p, q); });
    }
};
