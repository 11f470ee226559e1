#pragma once
// bsm_element: the abstract element of the surface mesh (triangle or rectangle).
#include <cstdint>
#include <list>
#include <set>

#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_point.h"

class bsm_element;
class bsm_facet;
// A list of elements with a node each (the mesh's zombies).
using bsm_element_list = std::list<bsm::refptr<bsm_element>, pool::allocator<bsm::refptr<bsm_element>>>;
// The mesh's elements, linked through the elements themselves.
using bsm_mesh_element_list = bsm_linked_list<bsm_element>;
// A facet's elements, linked through the elements too (links of their own).
struct bsm_facet_list_place {
    static bsm_list_links<bsm_element>& Links(bsm_element* e);
    static const bsm_list_links<bsm_element>& Links(const bsm_element* e);
    static bool Placed(const bsm_element* e);
    static void SetPlaced(bsm_element* e, bool placed);
};
using bsm_facet_element_list = bsm_linked_list<bsm_element, bsm_facet_list_place>;

// Order of a facet's element index: longest edge first; equal keys keep
// their insertion order.
struct bsm_element_index_less {
    bool operator()(const bsm_element* a, const bsm_element* b) const;
};
using bsm_element_index = std::multiset<bsm_element*, bsm_element_index_less>;

class bsm_element : public bsm_base {
public:
    enum Kind { kTriangle = 0, kRectangle = 1 };

    explicit bsm_element(int elementKind);
    bsm_element(const bsm_element& other);
    bsm_element& operator=(const bsm_element&) = delete;
    ~bsm_element() override;

    // Virtual operations, in table order.
    virtual void CopyUserData(const bsm_element* source);
    // User data of the streamed mesh: an entity that has some for the context
    // writes and reads it itself (the mesh writes its record key first).
    virtual bool HasUserData(const UserDataContext& context) const { return false; }
    virtual bool WriteUserData(CToken_ostream& out, const UserDataContext& context) { return false; }
    virtual bool ReadUserData(CToken_istream& in, const UserDataContext& context) { return false; }
    virtual bsm_point* GetPoint(unsigned i) const = 0;
    virtual bsm_lineseg* GetLineSeg(unsigned i) const = 0;
    virtual bsm_element* GetNeighbourAcross(const bsm_lineseg* seg) const = 0;
    virtual bsm_element* GetNeighbour(unsigned i) const = 0;
    virtual int NumPoints() const = 0;
    virtual int NumLineSegs() const = 0;
    virtual void SetNeighbour(unsigned i, bsm_element* e) = 0;
    virtual bool FlipOrientation();
    virtual int IndexOfPoint(const bsm_point* p) const = 0;
    virtual int IndexOfLineSeg(const bsm_lineseg* seg) const = 0;
    virtual bsm_pos Centroid() const;
    virtual int FindLineSegIndex(const bsm_lineseg* seg) const = 0;
    virtual int EdgeIndexOfPoints(const bsm_point* p, const bsm_point* q) const = 0;
    // 0 along the node order, 1 against it, 2 not an edge.
    virtual int LineSegSense(const bsm_lineseg* seg) const = 0;
    virtual bool IsSameAs(const bsm_element* other) const = 0;
    // Sum of the nodes' hash values in 32-bit wrapping arithmetic.
    virtual int32_t HashValue() const = 0;
    virtual bool Equals(const bsm_element* other) const = 0;
    virtual bool IsValid() const = 0;
    virtual double GetArea();
    virtual double GetExtraMeasure() const;
    virtual double MaxEdgeLengthSquared() const;
    virtual void CheckNodes() const;
    virtual bsm_vec GetNormal();
    // Inside, on an edge or at a node.
    virtual bool ContainsPoint(const bsm_pos& p) const;
    virtual void SetLineSeg(unsigned i, bsm_lineseg* seg) = 0;
    virtual void ComputeNormalAndArea();
    virtual void ComputeArea();
    virtual void ResetCachedValues();

    bool IsTriangle() const { return kind == kTriangle; }
    bool IsRectangle() const { return kind == kRectangle; }
    // Puts the segment into its edge slot, registers this element on it and
    // links the neighbours across it both ways.
    bool AttachLineSeg(bsm_lineseg* seg);
    // AttachLineSeg for the segment of edge slot i (node i to the next node),
    // which the caller knows.
    bool AttachLineSegAt(unsigned i, bsm_lineseg* seg);
    bool DetachLineSeg(bsm_lineseg* seg);
    // Box of the first three nodes: x, y, z minima then maxima.
    void GetBox(double box[6]) const;

    // What a walk over the mesh's or a facet's elements reads of every
    // element (the kind, both lists' links, the facet) shares the first
    // cache line with the table pointer and the id: the small members fill
    // the base's tail, and the cached area and the index place come after,
    // beside a triangle's nodes. An element is 80 bytes; the normal and the
    // angle measures are worked out from the nodes when asked for (a
    // rectangle keeps its normal).
    uint8_t kind;
    uint8_t visit = 0;
    bool has_list_pos = false;
    bool has_facet_pos : 1 = false;
    bool has_index_pos : 1 = false;
    // The triangle's record of its derived values (bsm_triangle), in the
    // spare bits of this byte so that a triangle stays on two cache lines:
    // whether the normal and the angle measures have been taken, whether the
    // nodes were flipped an odd number of times since, and whether the
    // normal was turned an odd number of times since.
    bool normal_taken : 1 = false;
    bool normal_flipped : 1 = false;
    bool normal_turned : 1 = false;
    bool angles_taken : 1 = false;
    bool angles_flipped : 1 = false;
    // The mesh element list's links (bsm_linked_list).
    bsm_list_links<bsm_element> list_links;
    bsm_facet* facet = nullptr;
    // The owning facet's element list's links (bsm_facet_element_list).
    bsm_list_links<bsm_element> facet_links;
    double area = -1.0;
    // The place in the owning facet's element index.
    bsm_element_index::iterator index_pos{};
};

inline bsm_list_links<bsm_element>& bsm_facet_list_place::Links(bsm_element* e) { return e->facet_links; }
inline const bsm_list_links<bsm_element>& bsm_facet_list_place::Links(const bsm_element* e)
{
    return e->facet_links;
}
inline bool bsm_facet_list_place::Placed(const bsm_element* e) { return e->has_facet_pos; }
inline void bsm_facet_list_place::SetPlaced(bsm_element* e, bool placed) { e->has_facet_pos = placed; }

// Elements by their nodes: key = HashValue, equal by the same-nodes test.
struct bsm_element_hash_traits {
    static int32_t Key(const bsm_element* e) { return e->HashValue(); }
    // The exclusive or of the nodes' tag shares (HashTagShare).
    static uint32_t Tag(const bsm_element* e)
    {
        uint32_t t = 0;
        for (int i = 0, n = e->NumPoints(); i < n; ++i)
            t ^= HashTagShare(e->GetPoint(static_cast<unsigned>(i)));
        return t;
    }
    static bool Equal(const bsm_element* stored, const bsm_element* probe) { return stored->IsSameAs(probe); }
};
