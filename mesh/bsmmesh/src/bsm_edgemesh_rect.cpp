// Edge meshing, newer path: each boundary edge with the normal points of its
// ends becomes a rectangle over the triangles of the imprinted region.
#include <algorithm>
#include <cmath>
#include <deque>

#include "bsm_mesher_state.h"
#include "bsmmesh/bsm_edgemesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {


// The mesh point that stands for a normal point: the nearest mesh point when
// it lies within MinD and some element uses it, else null.
bsm_point* Resolve(bsm_mesh* mesh, bsm_point* normal)
{
    if (!normal)
        return nullptr;
    // The nearest mesh point need not be the normal point itself. The caller compares the two
    // pointers and treats a different point within tolerance as an inconsistency. The distance is
    // compared squared, against MinDSqr.
    bsm_point* near = mesh->FindNearestPoint(normal);
    if (!near || (*near - *normal).LengthSquared() > bsm::MinDSqr || !near->elem_link)
        return nullptr;
    return near;
}

} // namespace

// Returns null for an id without an entry, so a missing normal point and a dropped one look the
// same to the caller.
bsm_point* bsm_edgemeshing::LookupNormalPoint(const EdgeMeshNormalMap& map, int32_t id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// The corners come as two ends p, p1 and their normal points pn, p1n, so the diagonals are p-p1n
// and p1-pn. For (0,0), (4,0), (0,2), (4,2) both squared diagonals are 20 and the sides at p have
// dot product 0, so the test passes. A null corner gives false, which lets callers pass candidates
// unchecked.
bool bsm_edgemeshing::IsRectangle(const bsm_pos* p, const bsm_pos* p1, const bsm_pos* pn, const bsm_pos* p1n)
{
    if (!p || !p1 || !pn || !p1n)
        return false;
    TavDebug(L"", 2, L"  IsRectangle (%lf,%lf) (%lf,%lf) (%lf,%lf) (%lf,%lf)\n", p->x(), p->y(), p1->x(), p1->y(),
             pn->x(), pn->y(), p1n->x(), p1n->y());
    if (std::fabs((*p - *p1n).LengthSquared() - (*p1 - *pn).LengthSquared()) > 1e-10) {
        TavDebug(L"", 2, L"Not a rectangle??? Diagonals are of different length\n");
        return false;
    }
    bsm_vec a = *p1 - *p, b = *pn - *p;
    double c = std::fabs(a.Dot(b)) / (a.Length() * b.Length());
    TavDebug(L"", 2, L"Dotprod=%.2le???\n", c);
    // Written as a negated comparison so that a NaN cosine, as from a side of zero length, is
    // rejected too.
    if (!(c <= bsm::zerotol)) {
        TavDebug(L"", 2, L"Not a rectangle??? Dot prod is not zero\n");
        return false;
    }
    return true;
}

// Gathers the elements that touch the four edges from inside the rectangle. references[k] is a
// corner off edge k, and its side of the edge counts as inside. Returns false as soon as an inside
// element on a shared edge is not a triangle.
bool bsm_edgemeshing::CollectRegionSeeds(bsm_lineseg* const edges[4], const bsm_point* const references[4],
                                         std::vector<bsm_element*>& seeds)
{
    auto add = [&seeds](bsm_element* e) {
        if (std::find(seeds.begin(), seeds.end(), e) == seeds.end())
            seeds.push_back(e);
    };
    for (int k = 0; k < 4; ++k) {
        bsm_lineseg* s = edges[k];
        // An edge with a single element leaves no side to choose. That element goes in untested,
        // and CheckRegion later applies its triangle and area checks to it.
        if (s->NumElements() == 1) {
            add(s->FirstElement());
            continue;
        }
        bsm_vec dir = s->Direction();
        // Both cross products use the same dir, so the stored direction of the segment does not
        // matter. With an edge along x and the reference above it, an apex above gives a positive
        // dot product and is kept, while one below gives a negative product and is skipped.
        bsm_vec w1 = dir.Cross(*references[k] - *s->From);
        for (bsm_element* e : s->elements) {
            const bsm_point* apex = nullptr;
            for (int i = 0; i < e->NumPoints() && !apex; ++i) {
                bsm_point* q = e->GetPoint(static_cast<unsigned>(i));
                if (q != s->From && q != s->To)
                    apex = q;
            }
            if (!apex)
                continue;
            bsm_vec w2 = dir.Cross(*apex - *s->From);
            if (w1.Dot(w2) < 0.0)
                continue;
            if (!e->IsTriangle())
                return false;
            add(e);
        }
    }
    return true;
}

// Fills region with the triangles covering the rectangle p-q-s-r; note that s lies opposite p.
// Seeds from the four edges are flooded inwards, then the summed area must match the rectangle.
// The region is usable only when the result is true, since a failed call can leave it partly
// filled.
bool bsm_edgemeshing::CheckRegion(bsm_mesh* mesh, bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s,
                                  std::vector<bsm_element*>& region)
{
    region.clear();
    bsm_lineseg* edges[4] = {mesh->FindLineSeg(p, q, false), mesh->FindLineSeg(q, s, false),
                             mesh->FindLineSeg(s, r, false), mesh->FindLineSeg(r, p, false)};
    for (bsm_lineseg* e : edges)
        if (!e)
            return false;
    const double area = (*q - *p).Cross(*s - *q).Length();
    const bsm_point* references[4] = {r, p, p, q};
    if (!CollectRegionSeeds(edges, references, region))
        return false;
    // The seeds are marked before the flood starts; otherwise a neighbour could push one of them
    // again and its area would count twice.
    mesh->NewVisitStamp();
    for (bsm_element* e : region)
        mesh->MarkVisited(e);
    double sum = 0.0;
    // The loop runs by index and rereads the size because the body appends to region, which may
    // reallocate the vector and would invalidate iterators.
    for (size_t k = 0; k < region.size(); ++k) {
        bsm_element* e = region[k];
        if (!e->IsTriangle()) {
            TavDebug(L"", 2, L"em:: region contains a rectangle\n");
            return false;
        }
        sum += std::fabs(e->GetArea());
        for (int i = 0; i < 3; ++i) {
            bsm_lineseg* s3 = e->GetLineSeg(static_cast<unsigned>(i));
            // The four outer edges stop the flood, so it spreads only across inner edges.
            if (!s3 || std::find(std::begin(edges), std::end(edges), s3) != std::end(edges))
                continue;
            if (s3->IsPreservedOrFacetBoundary()) {
                TavDebug(L"", 2, L"em:: region contains a preserved edge\n");
                return false;
            }
            bsm_element* o = s3->OtherElement(e);
            if (o && !mesh->IsVisited(o)) {
                mesh->MarkVisited(o);
                region.push_back(o);
            }
        }
    }
    // The area test is relative and catches both gaps and a flood that went outside. For corners
    // (0,0), (4,0), (4,2), (0,2) the expected area is 8, and a sum of 10 would differ by 0.25.
    // Testing for a positive area first prevents a division by zero.
    if (!(area > 0.0) || std::fabs(sum - area) / area > bsm::zerotol) {
        TavDebug(L"", 2, L"em:: area mismatch. diff=%.6le\n", sum - area);
        return false;
    }
    return true;
}

// Puts one rectangle in place of the triangles in region. Corner r belongs to p and v to p1. A
// false result can come after the mesh has already changed, which is why the caller treats it as
// fatal.
bool bsm_edgemeshing::IssueRectangles(EdgeMeshRun& run, bsm_point* p, bsm_point* p1, bsm_point* r, bsm_point* v,
                                      bsm_facet* facet, int orientation, const std::vector<bsm_element*>& region)
{
    bsm_mesh* mesh = run.mesh;
    // The two corner orders run round the same rectangle in opposite senses. With p=(0,0),
    // p1=(4,0), v=(4,2), r=(0,2), the first order is counterclockwise and the second clockwise.
    // The rectangle is issued before the triangles go, so the corners still have an element using
    // them during the removal.
    bsm_rectangle* rect = orientation == 0 ? mesh->IssueRectangle(p, p1, v, r, facet)
                                           : mesh->IssueRectangle(p1, p, r, v, facet);
    if (!rect) {
        TavDebug(L"", 2,
                 orientation == 0 ? L"Error issuing rectangle 1: Case 0\n" : L"Error issuing rectangle 2: Case 0\n");
        return false;
    }
    const bsm_point* corners[4] = {p, p1, r, v};
    for (auto it = region.rbegin(); it != region.rend(); ++it) {
        bsm_element* e = *it;
        if (!e->IsTriangle())
            return false;
        // The element and its nodes are held by reference, because the nodes are still inspected
        // after the element has been taken out of the mesh.
        bsm::refptr<bsm_element> hold(e);
        bsm_point* nodes[3] = {e->GetPoint(0), e->GetPoint(1), e->GetPoint(2)};
        bsm::refptr<bsm_point> keep[3] = {nodes[0], nodes[1], nodes[2]};
        if (!mesh->UnissueElement(e)) {
            TavDebug(L"", 2, L"CTTR2:: Unissuing tri1 failed.\n");
            return false;
        }
        for (bsm_point* n : nodes) {
            // A node is an orphan once no element links to it. The list takes each one once and
            // its reference keeps the point alive for the rest of the run.
            if (n->elem_link || std::find_if(run.orphans.begin(), run.orphans.end(),
                                             [n](const bsm::refptr<bsm_point>& o) { return o.get() == n; }) !=
                                    run.orphans.end())
                continue;
            // The new rectangle should be using all four corners, so a corner without an element
            // means the mesh links are inconsistent.
            if (std::find(std::begin(corners), std::end(corners), n) != std::end(corners))
                return false;
            TavDebug(L"", 2, L"CTTR2:: pt %d got orphaned\n", n->id);
            run.orphans.emplace_back(n);
        }
    }
    return true;
}

// Tries to turn the triangles beside the boundary edge pid-p1id into one rectangle. A plain false
// means this pair was not converted and the run may go on; fatal is set when the mesh or its data
// can no longer be relied on. The order is: resolve normal points, choose a corner pair, imprint
// the far side, check the region, replace it.
bool bsm_edgemeshing::ConvertTrianglesToRectangles(EdgeMeshRun& run, int32_t pid, int32_t p1id, bool& fatal)
{
    bsm_mesh* mesh = run.mesh;
    bsm_point* P = run.Point(pid);
    bsm_point* P1 = run.Point(p1id);
    if (!P || !P1)
        return false;
    int cc = ++bsm::Mesher().edgeMeshConversions;
    // The checksum is the sum of both ids, so a pair logs the same value from either end: 7 with
    // 12 and 12 with 7 both give 19.
    TavDebug(L"", 2, L"\nProcessing %d(%lf,%lf), nbhr=%d(%lf,%lf) cc=%d checksum=%d\n", pid, P->x(), P->y(), p1id,
             P1->x(), P1->y(), cc, pid + p1id);
    bsm_point* pn = LookupNormalPoint(run.first, pid);
    bsm_point* p1n = LookupNormalPoint(run.first, p1id);
    // Only a concave point has its second normal looked up; elsewhere cn or c1n stays null and the
    // combinations using it fail in IsRectangle.
    bsm_point* cn = run.Info(pid).concave ? LookupNormalPoint(run.second, pid) : nullptr;
    bsm_point* c1n = run.Info(p1id).concave ? LookupNormalPoint(run.second, p1id) : nullptr;
    auto name = [](const bsm_point* x) { return x ? L"NOTNULL" : L"NULL"; };
    if (!pn && cn) {
        TavDebug(L"", 2, L"This can happen1\n");
        TavDebug(L"", 2, L"CTTR2:: p=%d p_n=%ls c_n=%ls\n", pid, name(pn), name(cn));
    }
    if (!p1n && c1n) {
        TavDebug(L"", 2, L"This can happen2\n");
        TavDebug(L"", 2, L"CTTR2:: p1=%d p1_n=%ls c1_n=%ls\n", p1id, name(p1n), name(c1n));
    }
    // The slots point at the four locals, so clearing x below removes that candidate from the
    // pairs built afterwards. This loop must therefore come before pairs.
    bsm_point** slots[4] = {&pn, &p1n, &cn, &c1n};
    static const wchar_t* const dropped[4] = {L"This can happen3\n", L"This can happen4\n", L"This can happen5\n",
                                              L"This can happen6\n"};
    static const char* const inconsistent[4] = {"This can happen7", "This can happen8", "This can happen9",
                                                "This can happen10"};
    for (int k = 0; k < 4; ++k) {
        bsm_point*& x = *slots[k];
        if (!x)
            continue;
        bsm_point* resolved = Resolve(mesh, x);
        if (!resolved) {
            TavDebug(L"", 2, dropped[k]);
            x = nullptr;
        } else if (resolved != x) {
            fatal = true;
            ThrowMeshText(inconsistent[k]);
        }
    }
    // The first normals are tried together before any second normal, and the first fitting pair
    // wins. An outcome of -1 in the trace means the combination was never tried.
    const std::pair<bsm_point*, bsm_point*> pairs[4] = {{pn, p1n}, {cn, p1n}, {pn, c1n}, {cn, c1n}};
    int outcome[4] = {-1, -1, -1, -1};
    bsm_point *r = nullptr, *v = nullptr;
    for (int k = 0; k < 4 && !r; ++k) {
        outcome[k] = IsRectangle(P, P1, pairs[k].first, pairs[k].second) ? 1 : 0;
        if (outcome[k] == 1) {
            r = pairs[k].first;
            v = pairs[k].second;
        }
    }
    if (!r) {
        TavDebug(L"", 2, L"CTTR2:: The pts cannot form a rectangle.\n");
        return false;
    }
    TavDebug(L"", 2, L"CTTR2:: ir1=%d ir2=%d ir3=%d ir4=%d.\n", outcome[0], outcome[1], outcome[2], outcome[3]);
    if (!r || !v) {
        TavDebug(L"", 2, L"CTTR2:: The mesh pts for normal pts dont exist. \n");
        return false;
    }
    bsm_lineseg* base = mesh->FindLineSeg(P, P1, false);
    bsm_lineseg* side1 = mesh->FindLineSeg(P, r, false);
    bsm_lineseg* side2 = mesh->FindLineSeg(P1, v, false);
    if (!base || !side1 || !side2) {
        TavDebug(L"", 2, L"CTTR2:: This should not happen. All the 3 linesegs dont exist.\n");
        return false;
    }
    bsm_element* first = base->FirstElement();
    if (!first || !first->IsTriangle()) {
        TavDebug(L"", 2, L"CTTR2:: There is no tri on lseg?? \n");
        if (!first) {
            TavDebug(L"", 2, L"CTTR2:: The lseg has zero elems on it??? \n");
            ThrowMeshText("CTTR2:: The lseg has zero elems on it???");
        }
        TavDebug(L"", 2, L"CTTR2:: There is already a rectangular element on lseg??? \n");
        return true;
    }
    bsm_element* T = first;
    // The facet and the edge sense are taken from T now, because the swaps made while imprinting
    // can change which triangles lie on the base.
    bsm_facet* facet = T->facet;
    if (!facet) {
        TavDebug(L"", 2, L"CTTR2:: How can facet be NULL??.\n");
        fatal = true;
        return false;
    }
    bsm_lineseg direction(P, P1);
    int orientation = T->LineSegSense(&direction);
    if (orientation != 0 && orientation != 1) {
        TavDebug(L"", 2, L"CTTR2:: How can order be invalid\n");
        fatal = true;
        return false;
    }
    // The three known sides are marked before the far side is imprinted. The marks remain even if
    // a later step returns false.
    base->preserved_a = side1->preserved_a = side2->preserved_a = 1;
    if (!ImprintSegment(mesh, *r, *v)) {
        TavDebug(L"", 2, L"CTTR2:: Imprint failed.\n");
        return false;
    }
    TavDebug(L"", 2, L"CTTR2:: Imprint succeeded.\n");
    // Sides are looked up again by their end points, since swaps replace edges and the earlier
    // pointers do not prove that the edges still exist.
    if (!mesh->FindLineSeg(P, P1, false) || !mesh->FindLineSeg(P, r, false) || !mesh->FindLineSeg(P1, v, false)) {
        TavDebug(L"", 2, L"CTTR2:: Imprint succeeded, but we lost some pre-existing lsegs?.\n");
        return false;
    }
    // ImprintSegment also reports true when the line runs through another mesh point, in which
    // case no single r-v edge need exist. The lookup tells the two cases apart.
    bsm_lineseg* top = mesh->FindLineSeg(r, v, false);
    if (!top) {
        TavDebug(L"", 2, L"CTTR2:: Imprint succeeded, but lseg does not exist. May have been recovered in parts?\n");
        return false;
    }
    top->preserved_a = 1;
    TavDebug(L"", 2, L"CTTR2:: Marked the new ed as explicitly preserved.\n");
    std::vector<bsm_element*> region;
    if (!CheckRegion(mesh, P, P1, r, v, region)) {
        TavDebug(L"", 2, L"CTTR2:: not rectangulatable.\n");
        return false;
    }
    TavDebug(L"", 2, L"CTTR2:: It is rectangulatable.\n");
    if (!IssueRectangles(run, P, P1, r, v, facet, orientation, region)) {
        fatal = true;
        ThrowMeshText("mesh might be invalid");
    }
    TavDebug(L"", 2, L"CTTR2:: Rectangulation succeeded.\n");
    return true;
}

// Runs the conversion over every boundary pair the run supplies. The result for a single pair is
// ignored, as an unconverted pair is acceptable; just the fatal flag is handed back to the walk.
bool bsm_edgemeshing::ConvertAllTrianglesToRectangles(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    bool fatal = false;
    run.ForEachBoundaryPair([&](bsm_point* p, int32_t neighbour) {
        // The conversion runs without the progress client.
        MeshProgressClient* client = mesh->progress_client;
        mesh->progress_client = nullptr;
        try {
            ConvertTrianglesToRectangles(run, p->id, neighbour, fatal);
        } catch (...) {
            // The client is restored on this path as well; without it an exception would leave the
            // mesh with a null progress client.
            mesh->progress_client = client;
            throw;
        }
        mesh->progress_client = client;
        return !fatal;
    });
    return !fatal && !run.Aborted();
}

// ---- Imprinting one segment between two mesh points ----

namespace {

// Orientation of c against the line a-b in the xy plane of the mesh.
double Orient(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    // This is twice the signed area of triangle a, b, c, positive when c lies left of a-b. For
    // (0,0), (4,0), (1,2) it gives 8.
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// The segments a-b and c-d cross at a point inside both (no shared end).
bool ProperlyCross(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d)
{
    double o1 = Orient(a, b, c), o2 = Orient(a, b, d), o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    // The strict signs exclude touching and collinear cases. Segment (0,0)-(4,0) against
    // (2,-1)-(2,1) gives -4, 4, 4, -4 and crosses; a shared end gives a zero and does not.
    return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

bsm_point* Apex(const bsm_element* t, const bsm_lineseg* s)
{
    for (int i = 0; i < 3; ++i) {
        bsm_point* q = t->GetPoint(static_cast<unsigned>(i));
        if (q != s->From && q != s->To)
            return q;
    }
    return nullptr;
}

} // namespace

// Makes the mesh contain an edge from a to b by swapping the edges in its way. Both ends must
// already be distinct mesh points. The walk finishes before the first swap, so a failure during
// the walk leaves the edges as they were.
bool bsm_edgemeshing::ImprintSegment(bsm_mesh* mesh, const bsm_pos& a, const bsm_pos& b)
{
    bsm_point* pa = mesh->FindPointAt(a.x(), a.y(), a.z());
    bsm_point* pb = mesh->FindPointAt(b.x(), b.y(), b.z());
    if (!pa || !pb || (*pa - a).LengthSquared() > bsm::MinDSqr || (*pb - b).LengthSquared() > bsm::MinDSqr || pa == pb)
        return false;
    if (mesh->FindLineSeg(pa, pb, false))
        return true;
    // Walk from pa to pb through the triangles the segment crosses,
    // collecting the crossed edges (as point pairs: swaps replace edges).
    std::deque<std::pair<bsm_point*, bsm_point*>> crossed;
    std::vector<bsm_element*> around;
    mesh->GetConnectedElemList(around, pa);
    bsm_element* t = nullptr;
    bsm_lineseg* edge = nullptr;
    for (bsm_element* e : around) {
        if (!e->IsTriangle())
            return false;
        bsm_lineseg* opposite = static_cast<bsm_triangle*>(e)->OppositeLineSeg(static_cast<unsigned>(e->IndexOfPoint(pa)));
        if (!opposite)
            continue;
        // Orient equals the segment length times the distance from the line, so comparing with
        // zerotol times the squared length limits that distance to zerotol times the length.
        if (std::fabs(Orient(*pa, *pb, *opposite->From)) <= bsm::zerotol * (*pb - *pa).LengthSquared() &&
            bsm_lineseg(pa, pb).ContainsPointInside(*opposite->From))
            return true; // the segment runs through a mesh point
        if (std::fabs(Orient(*pa, *pb, *opposite->To)) <= bsm::zerotol * (*pb - *pa).LengthSquared() &&
            bsm_lineseg(pa, pb).ContainsPointInside(*opposite->To))
            return true;
        if (ProperlyCross(*pa, *pb, *opposite->From, *opposite->To)) {
            t = e;
            edge = opposite;
            break;
        }
    }
    if (!edge)
        return false;
    // The element count bounds the walk, so inconsistent neighbour links cannot make it circle
    // forever.
    for (size_t guard = 0; guard <= mesh->element_list.size(); ++guard) {
        if (edge->IsPreservedOrFacetBoundary())
            return false;
        crossed.emplace_back(edge->From, edge->To);
        bsm_element* next = edge->OtherElement(t);
        if (!next || !next->IsTriangle())
            return false;
        bsm_point* apex = Apex(next, edge);
        if (apex == pb)
            break;
        if (bsm_lineseg(pa, pb).ContainsPointInside(*apex))
            return true; // through a mesh point
        bsm_lineseg* following = nullptr;
        for (int i = 0; i < 3 && !following; ++i) {
            bsm_lineseg* s = next->GetLineSeg(static_cast<unsigned>(i));
            if (s && s != edge && ProperlyCross(*pa, *pb, *s->From, *s->To))
                following = s;
        }
        if (!following)
            return false;
        t = next;
        edge = following;
    }
    // Swap the crossed edges until none is left (each swap that leaves a
    // crossing puts it back at the end).
    size_t budget = 50 * crossed.size() + 100;
    while (!crossed.empty() && budget-- > 0) {
        auto [u, w] = crossed.front();
        crossed.pop_front();
        bsm_lineseg* s = mesh->FindLineSeg(u, w, false);
        if (!s)
            continue;
        if (s->NumElements() != 2)
            return false;
        bsm_point* a1 = Apex(s->FirstElement(), s);
        bsm_point* a2 = Apex(s->SecondElement(), s);
        if (!a1 || !a2)
            return false;
        // The two triangles form a convex quadrilateral only if its diagonals cross. Swapping
        // otherwise would fold a triangle over, so the edge waits until swaps around it have
        // changed its neighbours.
        if (!ProperlyCross(*u, *w, *a1, *a2)) {
            crossed.emplace_back(u, w); // not convex yet
            continue;
        }
        if (!mesh->SwapEdge(s, false))
            return false;
        // A new diagonal ending at pa or pb gives a zero orientation, so it does not count as a
        // crossing and is not queued again.
        if (ProperlyCross(*pa, *pb, *a1, *a2))
            crossed.emplace_back(a1, a2);
    }
    return crossed.empty() && mesh->FindLineSeg(pa, pb, false) != nullptr;
}
