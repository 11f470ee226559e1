/*
 * Keeps a facet's elements in a list, an optional index over the same elements, and a box around
 * their nodes. An element must name the facet as its owner before it is added; moving one between
 * facets unlinks it from one list, links it into the other and changes the owner. The elements
 * store their own places in list and index, so removal needs no search, but those marks must be
 * cleared whenever a container lets go. The box only widens as elements arrive and is narrowed by
 * recomputing it. Polygons are ordered by the squared length of their vector area.
 */
#include "bsmmesh/bsm_facet.h"

#include <algorithm>
#include <ostream>

#include "bsm_shared_helpers.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_triangle.h"
#include "halvane/Diagnostics.h"

namespace {
// The box is stored as min and max pairs: x in 0 and 1, y in 2 and 3, z in 4 and 5. The reset
// state is inside out, with each minimum above its maximum, so it contains no point and the first
// node added sets every side.
void ResetBox(double box[6])
{
    box[0] = box[2] = box[4] = bsm::ModelSize;
    box[1] = box[3] = box[5] = -bsm::ModelSize;
}

// The box grown by the triangle's first `count` nodes (GrowBox's steps), its
// sides kept in locals: the points' coordinates and the box are both
// doubles, which would make every side be read back after each store.
[[gnu::always_inline]] inline void GrowBoxByTriangle(double box[6], const bsm_triangle* t, int count)
{
    const double pad = bsm::MinD;
    double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
    // A count above 3 is cut to the three nodes a triangle has, and null nodes are passed over.
    for (int i = 0; i < count && i < 3; ++i)
        if (const bsm_point* p = t->P[i]) {
            bsm_facet::GrowBoxSide(p->x(), pad, x0, x1);
            bsm_facet::GrowBoxSide(p->y(), pad, y0, y1);
            bsm_facet::GrowBoxSide(p->z(), pad, z0, z1);
        }
    const double grown[6] = {x0, x1, y0, y1, z0, z1};
    std::copy(grown, grown + 6, box);
}

// The squared length avoids a square root and orders polygons just as the area would. A polygon
// without a vector area counts as 0 and so ranks smallest.
double VectorAreaSqr(const bsm_polygon* p)
{
    const bsm_point* v = p->GetVectorArea();
    return v ? v->Dot(*v) : 0.0;
}
} // namespace

// The id comes from the caller and is not drawn from a counter here. An empty name is replaced, so
// the facet always has one to print.
bsm_facet::bsm_facet(int32_t facetId, int32_t facetType, const AString& facetName, int32_t object2dId)
    : object2did(object2dId), name(facetName.empty() ? AString(L"unknown") : facetName), type(facetType)
{
    id = facetId;
    ResetBox(box);
}

bsm_facet::~bsm_facet()
{
    polygons.clear();
    element_index.clear();
    // Elements may outlive the facet through other references, so their place marks and owner are
    // cleared before the list lets go. An element that already names another facet keeps that
    // owner.
    for (auto& e : elements) {
        e->has_facet_pos = e->has_index_pos = false;
        if (e->facet == this)
            e->facet = nullptr;
    }
    elements.clear();
}

// Copies just the object and solid ids; name, type, elements and box stay as they were.
void bsm_facet::CopyUserData(const bsm_facet* source)
{
    if (!source)
        return;
    object2did = source->object2did;
    inside_solid_id = source->inside_solid_id;
    outside_solid_id = source->outside_solid_id;
}

bool bsm_facet::AddElement(bsm_element* e)
{
    if (!e)
        return false;
    ExtendBoxByNodes(e, 3);
    return AddElementInBox(e);
}

// The caller must have set the element's facet to this one and grown the box already. The list
// holds a counted reference, and with an index built the place of insertion is kept in the element
// so that RemoveElement can erase it directly.
bool bsm_facet::AddElementInBox(bsm_element* e)
{
    if (!e || e->facet != this)
        return false;
    elements.push_back(bsm::refptr<bsm_element>(e));
    if (index_built) {
        e->index_pos = element_index.insert(e);
        e->has_index_pos = true;
    }
    return true;
}

// Moves an element here from the facet that holds it, and gives false when it has no owner, is
// already here or is in no list. With an index on either side it goes through RemoveElement and
// AddElement; otherwise it is only relinked. The former facet's box is not narrowed.
bool bsm_facet::TakeElement(bsm_element* e)
{
    if (!e || !e->facet || e->facet == this || !e->has_facet_pos)
        return false;
    bsm_facet* from = e->facet;
    if (from->index_built || index_built) {
        // Keeps the element alive, since RemoveElement may drop the last reference to it.
        bsm::refptr<bsm_element> hold(e);
        from->RemoveElement(e);
        // RemoveElement has cleared the owner, and AddElementInBox refuses an element that does
        // not name this facet.
        e->facet = this;
        return AddElement(e);
    }
    // A split moves every element of a facet: the box grows inline.
    if (e->IsTriangle())
        GrowBoxByTriangle(box, static_cast<const bsm_triangle*>(e), 3);
    else
        ExtendBoxByNodes(e, 3);
    // The reference spans the gap between leaving one list and joining the other, then moves into
    // the new list.
    bsm::refptr<bsm_element> held(e);
    from->elements.erase(from->elements.position(e));
    elements.push_back(std::move(held));
    e->facet = this;
    return true;
}

// Does the work of TakeElement for a whole run, with the box in locals and each shared node
// measured once. A refused element makes the result false but does not stop the run.
bool bsm_facet::TakeElements(std::span<bsm_element* const> run, bsm_mesh& mesh)
{
    // Starts a new round of visit marks, so nothing called inside the loop may start another on
    // this mesh.
    mesh.NewVisitStamp();
    const double pad = bsm::MinD;
    double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
    bool all = true;
    // The run comes in the order of a flood, far from the elements' order in
    // memory: each element is asked for twelve ahead, and its nodes and its
    // place in its list six ahead.
    constexpr size_t kElementAhead = 12, kNodesAhead = 6;
    const size_t n = run.size();
    for (size_t k = 0; k < n; ++k) {
        if (k + kElementAhead < n && run[k + kElementAhead])
            FetchElementLines(run[k + kElementAhead]);
        if (k + kNodesAhead < n) {
            // Reading this element's nodes and links is cheap here because it was itself asked for
            // six steps earlier, when it stood twelve ahead.
            const bsm_element* a = run[k + kNodesAhead];
            if (a && a->IsTriangle() && a->has_facet_pos) {
                for (const bsm_point* p : static_cast<const bsm_triangle*>(a)->P)
                    if (p)
                        FetchPointLines(p);
                // The elements beside it in its list, whose links the move
                // rewrites.
                if (const bsm_element* before = a->facet_links.prev)
                    containers::FetchLine(&before->facet_links);
                if (const bsm_element* after = a->facet_links.next.get())
                    containers::FetchLine(&after->facet_links);
            }
        }
        bsm_element* e = run[k];
        bsm_facet* from = e ? e->facet : nullptr;
        // Whatever the short route cannot move goes to TakeElement, which reads and writes the
        // member box. The locals are therefore stored before the call and loaded again after it.
        if (!from || from == this || !e->has_facet_pos || !e->IsTriangle() || from->index_built || index_built) {
            const double grown[6] = {x0, x1, y0, y1, z0, z1};
            std::copy(grown, grown + 6, box);
            // The call stands before `all`, so an earlier failure does not keep later elements
            // from being moved.
            all = TakeElement(e) && all;
            x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
            continue;
        }
        for (bsm_point* p : static_cast<bsm_triangle*>(e)->P) {
            if (!p || mesh.IsVisited(p))
                continue;
            mesh.MarkVisited(p);
            GrowBoxSide(p->x(), pad, x0, x1);
            GrowBoxSide(p->y(), pad, y0, y1);
            GrowBoxSide(p->z(), pad, z0, z1);
        }
        bsm::refptr<bsm_element> held(e);
        from->elements.erase(from->elements.position(e));
        elements.push_back(std::move(held));
        e->facet = this;
    }
    const double grown[6] = {x0, x1, y0, y1, z0, z1};
    std::copy(grown, grown + 6, box);
    return all;
}

// Gives false when the element is in no list, or when an index is built and the element has no
// place in it. The reference held by the list is dropped last.
bool bsm_facet::RemoveElement(bsm_element* e)
{
    if (!e || !e->has_facet_pos)
        return false;
    if (index_built) {
        if (!e->has_index_pos)
            return false;
        // After DropElementIndex the places stored in the elements refer to erased entries and
        // must not be used.
        if (!index_dropped)
            element_index.erase(e->index_pos);
        e->has_index_pos = false;
    }
    if (e->facet == this)
        e->facet = nullptr;
    else
        TavDebug(L"", 1, L"Element contained is attached to some other facet?");
    elements.erase(elements.position(e)); // may release the last reference to e
    return true;
}

// Empties the index in one go but leaves index_built and the elements' marks set. RemoveElement
// then skips the erase for each element; RemoveAllElements ends this state.
void bsm_facet::DropElementIndex()
{
    element_index.clear();
    index_dropped = true;
}

// index_built is left as it was, so a facet with an index goes on feeding it when elements are
// added later.
void bsm_facet::RemoveAllElements()
{
    element_index.clear();
    index_dropped = false;
    // One walk lets go of each element as it meets it (releasing it, should
    // this hold its last reference), asking for the element eight places on:
    // the list's order (often a flood's) is far from the elements' order in
    // memory.
    constexpr int kAhead = 8;
    // The iterator stays eight places in front of the element being popped, or at the end, so
    // popping never invalidates it.
    auto ahead = elements.begin();
    for (int i = 0; i < kAhead && ahead != elements.end(); ++i)
        ++ahead;
    while (!elements.empty()) {
        if (ahead != elements.end()) {
            containers::FetchLine(ahead->get());
            ++ahead;
        }
        bsm_element* e = elements.front().get();
        if (e->facet == this)
            e->facet = nullptr;
        e->has_facet_pos = false;
        e->has_index_pos = false;
        elements.pop_front();
    }
}

bsm_element* bsm_facet::FirstElement() const { return elements.empty() ? nullptr : elements.front().get(); }

// The step follows links stored in the element itself, so the element has to come from this
// facet's list for the walk to stay in it.
bsm_element* bsm_facet::NextElement(const bsm_element* e) const
{
    if (!e || !e->has_facet_pos || elements.empty())
        return nullptr;
    return bsm_facet_element_list::next(e);
}

void bsm_facet::BuildElementIndex()
{
    if (index_built)
        return;
    index_built = true;
    element_index.clear();
    for (auto& e : elements) {
        e->index_pos = element_index.insert(e.get());
        e->has_index_pos = true;
    }
}

void bsm_facet::ClearElementIndex()
{
    if (!index_built)
        return;
    for (auto& e : elements)
        e->has_index_pos = false;
    element_index.clear();
    index_built = false;
}

bsm_element* bsm_facet::FirstIndexedElement() const
{
    if (!index_built || element_index.empty())
        return nullptr;
    return *element_index.begin();
}

bsm_element* bsm_facet::NextIndexedElement(const bsm_element* e) const
{
    if (!index_built || !e || !e->has_index_pos)
        return nullptr;
    // The stored place gives the successor without a search.
    auto it = std::next(e->index_pos);
    return it == element_index.end() ? nullptr : *it;
}

// Within one facet a count of 1 marks a boundary side and 2 a side between two of its elements;
// CollectFacetLoops relies on this. A null segment gives 0.
int bsm_facet::CountElementsOfLineSeg(const bsm_lineseg* seg) const
{
    int n = 0;
    if (seg)
        for (const bsm_element* e : seg->elements)
            if (e->facet == this)
                ++n;
    return n;
}

// Starts from the empty box, which is how the box gets narrower after elements have left.
void bsm_facet::ComputeBoundingBox()
{
    ResetBox(box);
    for (auto& e : elements) {
        TAV_ASSERT_TEXT(e.get() != nullptr, "tt != 0");
        if (!e)
            continue;
        ExtendBoxByNodes(e.get(), 3);
    }
}

void bsm_facet::EmptyBox(double b[6]) { ResetBox(b); }

void bsm_facet::GrowBox(double b[6], const bsm_pos& p)
{
    // Axis k owns sides 2k and 2k + 1, so y, with k = 1, grows b[2] and b[3].
    for (int k = 0; k < 3; ++k)
        GrowBoxSide(p[k], bsm::MinD, b[2 * k], b[2 * k + 1]);
}

void bsm_facet::ExtendBox(const bsm_pos& p) { GrowBox(box, p); }

void bsm_facet::ExtendBoxByNodes(const bsm_element* e, int count)
{
    if (!e->IsTriangle()) {
        for (int i = 0; i < count; ++i)
            if (const bsm_point* p = e->GetPoint(static_cast<unsigned>(i)))
                ExtendBox(*p);
        return;
    }
    // A triangle's nodes are read from it directly: a large mesh grows its
    // facets' boxes once per element.
    GrowBoxByTriangle(box, static_cast<const bsm_triangle*>(e), count);
}

bool bsm_facet::BoxContains(const bsm_pos& p) const
{
    // Points on a side count as inside. The negated test also turns away a NaN coordinate, as
    // every comparison with it fails.
    for (int k = 0; k < 3; ++k)
        if (!(box[2 * k] <= p[k] && p[k] <= box[2 * k + 1]))
            return false;
    return true;
}

void bsm_facet::GetBoundingBox(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                               double& zmax) const
{
    xmin = box[0];
    xmax = box[1];
    ymin = box[2];
    ymax = box[3];
    zmin = box[4];
    zmax = box[5];
}

// The box test spares the walk over the elements for points outside, so the box must enclose them
// all. On a side shared by two elements the first in list order that accepts the point is
// returned.
bsm_element* bsm_facet::FindElementContaining(const bsm_pos& p) const
{
    if (!BoxContains(p))
        return nullptr;
    for (auto& e : elements) {
        TAV_ASSERT_TEXT(e.get() != nullptr, "elem != 0");
        if (e && e->ContainsPoint(p))
            return e.get();
    }
    return nullptr;
}

// The sum is a snapshot: the methods here that add and remove elements touch neither area nor
// area_valid.
void bsm_facet::ComputeArea()
{
    double sum = 0.0;
    for (auto& e : elements)
        sum += e->GetArea();
    area = sum;
    area_valid = true;
}

// Brings the usable polygon of least area to the front. With fewer than two polygons there is
// nothing to choose and the result is true, without a look at area or usability.
bool bsm_facet::PlaceSmallestPolygonAhead()
{
    if (polygons.size() < 2)
        return true;
    int best = -1;
    double bestArea = 0.0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const bsm_polygon* p = polygons[i];
        if (!p || !p->IsUsable())
            continue;
        double a = VectorAreaSqr(p);
        // The strict comparison keeps the earlier of two equal polygons.
        if (best < 0 || a < bestArea) {
            best = static_cast<int>(i);
            bestArea = a;
        }
    }
    double z = bsm::zerotol;
    // The limit is an area of zerotol squared, and bestArea is a squared area, hence the fourth
    // power. A zerotol of 1e-3 would mean an area of 1e-6 and a limit of 1e-12 here.
    if (best < 0 || bestArea < z * z * z * z) {
        TavDebug(L"", 0, L"Could not get back non-zero area closed polygon.\n");
        TavDebug(L"", 0, L"Failing in PlaceSmallestPolygonAhead.\n");
        return false;
    }
    bsm_polygon* winner = polygons[static_cast<size_t>(best)];
    // Erasing and inserting keeps the others in order: A, B, C with C smallest becomes C, A, B,
    // where a swap would give C, B, A.
    polygons.erase(polygons.begin() + best);
    polygons.insert(polygons.begin(), winner);
    return true;
}

// After each outer step slot i holds the smallest polygon of those left, so areas 4, 1, 9 become
// 1, 4, 9. Equal areas are swapped too, so their former order is not kept.
bool bsm_facet::SortPolygonsByArea()
{
    if (polygons.size() < 2)
        return true;
    for (size_t i = 0; i + 1 < polygons.size(); ++i)
        for (size_t j = i + 1; j < polygons.size(); ++j)
            if (VectorAreaSqr(polygons[j]) <= VectorAreaSqr(polygons[i]))
                std::swap(polygons[i], polygons[j]);
    return true;
}

std::wostream& operator<<(std::wostream& os, const bsm_facet* facet)
{
    if (!facet)
        return os << L"Null Facet";
    if (facet->type == 0)
        os << L"Facet of Via ";
    else if (facet->type == 1)
        os << L"Facet of Layer ";
    else
        os << L"Unknown Type Facet. Named: ";
    os << facet->name << std::endl;
    return os;
}
