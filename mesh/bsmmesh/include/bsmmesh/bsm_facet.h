#pragma once
// bsm_facet: the elements of one model face, with their attributes, an
// optional index by edge length, a padded bounding box and a cached area.
#include <cstdint>
#include <iosfwd>
#include <list>
#include <span>
#include <vector>

#include "bsmmesh/bsm_element.h"
#include "bsmmesh/bsm_facet_loops.h"
#include "halvane/AString.h"

class bsm_polygon;
class bsm_facet;
class bsm_mesh;
using bsm_facet_list = std::list<bsm::refptr<bsm_facet>>;

class bsm_facet : public bsm_base {
public:
    // The base id holds the facet id; an empty name becomes "unknown".
    bsm_facet(int32_t facetId, int32_t facetType, const AString& facetName, int32_t object2dId);
    bsm_facet(const bsm_facet&) = delete;
    bsm_facet& operator=(const bsm_facet&) = delete;
    ~bsm_facet() override;

    // Copies object2did and the inside and outside solid ids.
    virtual void CopyUserData(const bsm_facet* source);

    void SetName(const AString& n) { name = n; }
    void SetType(int32_t t) { type = t; }

    // The element must already name this facet as its owner.
    bool AddElement(bsm_element* e);
    // AddElement for an element whose nodes the box already holds (a caller
    // adding many grows the box itself, by the same steps).
    bool AddElementInBox(bsm_element* e);
    bool RemoveElement(bsm_element* e);
    // Lets go of every element at once (as RemoveElement of each would), for
    // a mesh that is cleared.
    void RemoveAllElements();
    // For a mesh that is cleared: the index goes at once, and each element
    // then leaves through RemoveElement without its step in the index, in
    // the mesh's order (which lies along the elements' memory, where a walk
    // of this facet's list would wait for each link in turn). Until
    // RemoveAllElements, nothing but RemoveElement may be asked of the facet.
    void DropElementIndex();
    // Moves an element from the facet that holds it to the end of this one,
    // as RemoveElement there and AddElement here do, but keeps its list node.
    bool TakeElement(bsm_element* e);
    // TakeElement of each element of the run in turn, the box growing by a
    // node only where the run first meets it (a node met again leaves it as
    // it is). The mesh's visit stamp, renewed here, marks the nodes met.
    // False when an element was not taken.
    bool TakeElements(std::span<bsm_element* const> run, bsm_mesh& mesh);
    int NumElements() const { return static_cast<int>(elements.size()); }
    bsm_element* FirstElement() const;
    bsm_element* NextElement(const bsm_element* e) const;

    void BuildElementIndex();
    void ClearElementIndex();
    bool IsIndexBuilt() const { return index_built; }
    bsm_element* FirstIndexedElement() const;
    bsm_element* NextIndexedElement(const bsm_element* e) const;

    int CountElementsOfLineSeg(const bsm_lineseg* seg) const;
    void ComputeBoundingBox();
    void ExtendBox(const bsm_pos& p);
    // A box as a fresh facet holds it, and a box grown to hold p as
    // ExtendBox grows the facet's (for a box worked out before its facet).
    static void EmptyBox(double box[6]);
    static void GrowBox(double box[6], const bsm_pos& p);
    // One side of such a box grown to hold coordinate c, padded by `pad`
    // (GrowBox pads by MinD): inline, for loops over many points.
    static void GrowBoxSide(double c, double pad, double& low, double& high)
    {
        if (c < low)
            low = c - pad;
        if (c > high)
            high = c + pad;
    }
    // ExtendBox for each of the element's first `count` nodes, in order.
    void ExtendBoxByNodes(const bsm_element* e, int count);
    bool BoxContains(const bsm_pos& p) const;
    void GetBoundingBox(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;
    bool ContainsElement(const bsm_element* e) const { return e && e->facet == this; }
    bsm_element* FindElementContaining(const bsm_pos& p) const;
    void ComputeArea();

    // Appends the facet's boundary loops (the outer one first, then holes
    // and further pieces) to the list; firstOnly stops after the first loop;
    // quiet keeps the self-intersection message back. True when every walk
    // succeeded (a facet without elements gives no loop and true).
    bool CollectFacetLoops(bsm_loop_list& loops, bool verbose, bool quiet, bool firstOnly);
    bool PlaceSmallestPolygonAhead();
    bool SortPolygonsByArea();

    int32_t object2did;
    int32_t inside_solid_id = -1;
    int32_t outside_solid_id = -1;
    AString name;
    // 0 via facet, 1 layer facet, other values neither.
    int32_t type;
    bsm_facet_element_list elements;
    bsm_element_index element_index;
    std::vector<bsm_polygon*> polygons; // not owned
    // x min, x max, y min, y max, z min, z max.
    double box[6];
    bsm_facet_list::iterator mesh_pos{};
    bool has_mesh_pos = false;
    bool index_built = false;
    // The index was let go of by DropElementIndex: removals skip it.
    bool index_dropped = false;
    double area = 0.0;
    bool area_valid = false;
};

std::wostream& operator<<(std::wostream& os, const bsm_facet* facet);

// Facets by id.
struct bsm_facet_hash_traits {
    static int32_t Key(const bsm_facet* f) { return f->id; }
    static bool Equal(const bsm_facet* a, const bsm_facet* b) { return a->id == b->id; }
};
