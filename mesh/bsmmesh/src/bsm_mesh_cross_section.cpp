/*
 * Cuts a triangle mesh along a plane, changing the mesh itself. InsertCrossingPoints puts points
 * where the plane meets preserved and boundary segments, and InsertInteriorCrossingPoints walks on
 * from those across the facets. BuildPolygon links the section points into polygons, which
 * PreserveSectionEdges and RemoveNegativeSide then use, so the steps depend on being run in that
 * order. Section points and polygon points are copies, not mesh points; each step finds the mesh
 * point again through Nearest, which needs the mesh's point tree.
 */
#include "bsmmesh/bsm_mesh_cross_section.h"

#include <cmath>

#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {
} // namespace

// Adds a copy of the point unless one closer than MinD is already listed. The answer is true in
// both cases, so a caller who must know whether it was new has to compare the list's size.
bool AddSectionPoint(std::vector<bsm::refptr<bsm_point>>& list, const bsm_pos& point)
{
    for (const auto& p : list)
        if ((*p - point).LengthSquared() < bsm::MinDSqr)
            return true;
    list.emplace_back(new bsm_point(point));
    return true;
}

// Tells whether p sees a preserved or boundary edge of the triangle under an angle close to 0 or
// 180 degrees.
bool IsNarrowAtPreservedEdge(const bsm_pos& p, bsm_element* t)
{
    if (!t || !t->IsTriangle())
        return false;
    for (unsigned i = 0; i < 2; ++i) {
        bsm_lineseg* e = t->GetLineSeg(i);
        if (!e || !e->IsPreservedOrFacetBoundary())
            continue;
        const bsm_pos& a = *e->From;
        const bsm_pos& b = *e->To;
        // c is the area of the triangle a, b, p, and 4c²/d is the squared sine of the angle at p.
        // For a = (0,0) and b = (1,0), p = (0.5,0.5) gives 1, a right angle; p = (0.5,0.01) gives
        // about 0.0016 and counts as narrow.
        double c = 0.5 * (b - a).Cross(p - a).Length();
        double d = (a - p).LengthSquared() * (b - p).LengthSquared();
        // d is zero when p coincides with an end of the edge; there is no angle then, and the edge
        // is passed over.
        if (d > 0.0 && 4.0 * c * c / d < 0.00759612349389597)
            return true;
    }
    return false;
}

bsm_mesh_cross_section::bsm_mesh_cross_section(bsm_mesh* mesh, const bsm_pos& normal, const bsm_pos& planePoint,
                                               bsm_polygon_list* polygons, int mode)
    : m_mesh(mesh), m_planePoint(planePoint), m_mode(mode), m_polygons(polygons)
{
    bsm_vec n(normal.x(), normal.y(), normal.z());
    // Mode 1 turns the normal round, which swaps the side that RemoveNegativeSide takes away.
    if (mode == 1)
        n = n * -1.0;
    // Unit length makes SignedDistance a true distance that can be compared with zerotol. A zero
    // normal is left as it is, and each point then counts as lying on the plane.
    double l = n.Length();
    if (l > 0.0)
        n = n / l;
    m_normal.SetXYZ(n.x(), n.y(), n.z());
}

bsm_mesh_cross_section::~bsm_mesh_cross_section()
{
    m_crossings.clear();
    m_crossedSegments.clear();
    m_sectionPoints.clear();
    m_sectionEdges.clear();
}

double bsm_mesh_cross_section::SignedDistance(const bsm_pos& x) const
{
    return (x - m_planePoint).Dot(bsm_vec(m_normal.x(), m_normal.y(), m_normal.z()));
}

// 1 or -1 for the side the normal points to or away from, 0 within zerotol of the plane.
int bsm_mesh_cross_section::SideOfPlane(const bsm_pos& x) const
{
    double s = SignedDistance(x);
    if (s > bsm::zerotol)
        return 1;
    if (s < -bsm::zerotol)
        return -1;
    return 0;
}

// Gives the point where the segment meets the plane, or null if it does not. A segment lying in
// the plane has no single crossing and gives null as well.
std::unique_ptr<bsm_point> bsm_mesh_cross_section::SegmentPlaneCrossing(const bsm_lineseg& seg) const
{
    const double z = bsm::zerotol;
    double e = SignedDistance(*seg.From), c = SignedDistance(*seg.To);
    if (std::fabs(e) <= z && std::fabs(c) <= z)
        return nullptr;
    // An end on the plane is returned exactly, without interpolation; this also keeps it from
    // being lost in the sign test below.
    if (e <= z && e >= -z)
        return std::make_unique<bsm_point>(*seg.From);
    if (std::fabs(c) <= z)
        return std::make_unique<bsm_point>(*seg.To);
    if (c * e > 0.0)
        return nullptr;
    // Both distances exceed zerotol here, so the divisor cannot be zero. With e = 1 and c = -3 the
    // crossing lies 1 / (3 + 1) = 0.25 of the way from From to To.
    bsm_pos x = *seg.From + (*seg.To - *seg.From) * (std::fabs(e) / (std::fabs(c) + std::fabs(e)));
    return std::make_unique<bsm_point>(x);
}

// The corners lying farthest along and against the normal are ends of one diagonal, so testing the
// four diagonals is enough. A box that only touches the plane, or lies flat in it, gives a product
// of 0 and does not count as crossed.
bool bsm_mesh_cross_section::BoxCrossesPlane(const bsm_facet* f) const
{
    double x1, y1, z1, x2, y2, z2;
    f->GetBoundingBox(x1, y1, z1, x2, y2, z2);
    const bsm_pos diagonals[4][2] = {{{x1, y1, z1}, {x2, y2, z2}},
                                     {{x1, y2, z1}, {x2, y1, z2}},
                                     {{x1, y1, z2}, {x2, y2, z1}},
                                     {{x2, y1, z1}, {x1, y2, z2}}};
    for (const auto& d : diagonals)
        if (SignedDistance(d[0]) * SignedDistance(d[1]) < 0.0)
            return true;
    return false;
}

// Leads from a copied section or polygon point back to the mesh's own point. Comparing these
// results is how the steps below decide that two copies mean the same vertex.
bsm_point* bsm_mesh_cross_section::Nearest(const bsm_pos& p) const
{
    bsm_point probe(p);
    return m_mesh->FindNearestPoint(&probe);
}

// Works in two passes: crossings are collected first and inserted afterwards, because an insertion
// splits elements and would disturb the facet's element list during the walk.
bool bsm_mesh_cross_section::InsertCrossingPoints()
{
    for (auto& f : m_mesh->facet_list) {
        if (!BoxCrossesPlane(f.get()))
            continue;
        for (const auto& e : f->elements)
            for (unsigned k = 0; k < 3; ++k) {
                bsm_lineseg* s = e->GetLineSeg(k);
                if (!s || !s->IsPreservedOrFacetBoundary())
                    continue;
                if (auto x = SegmentPlaneCrossing(*s)) {
                    // The segment is remembered by its ends, since an earlier insertion may have
                    // replaced it by the time its turn comes. This list and m_crossings run in
                    // parallel, one crossing for each segment.
                    m_crossedSegments.emplace_back(new bsm_lineseg(s->From, s->To));
                    m_crossings.push_back(std::move(x));
                }
            }
    }
    for (size_t i = 0; i < m_crossedSegments.size(); ++i) {
        const bsm_lineseg& c = *m_crossedSegments[i];
        const bsm_pos& x = *m_crossings[i];
        bsm_lineseg* seg = m_mesh->FindLineSeg(c.From, c.To, false);
        // A segment shared by two elements is collected twice. Once the first entry has split it,
        // the ends are no longer joined directly and the second entry is skipped.
        if (!seg)
            continue;
        bsm_point* p = nullptr;
        // A crossing within MinD of an end uses that end, so that no second point is made almost
        // on top of it.
        if ((x - *c.From).LengthSquared() < bsm::MinDSqr)
            p = c.From;
        else if ((x - *c.To).LengthSquared() < bsm::MinDSqr)
            p = c.To;
        else if (!(p = m_mesh->InsertPointOnLineSeg(x, seg, true, nullptr)))
            return false;
        AddSectionPoint(m_sectionPoints, *p);
    }
    return true;
}

bool bsm_mesh_cross_section::InsertInteriorCrossingPoints()
{
    // The list grows while it is walked: each point found is visited later in turn, until no new
    // ones turn up. An index is used because appending can move the vector's storage.
    for (size_t i = 0; i < m_sectionPoints.size(); ++i) {
        bsm_point* n = Nearest(*m_sectionPoints[i]);
        std::vector<bsm_element*> around;
        if (!n || !m_mesh->GetConnectedElemList(around, n))
            continue;
        bool found = false;
        for (bsm_element* e : around) {
            for (unsigned k = 0; k < 3 && !found; ++k) {
                bsm_lineseg* s = e->GetLineSeg(k);
                // Preserved and boundary segments were dealt with by InsertCrossingPoints.
                if (!s || s->IsPreservedOrFacetBoundary())
                    continue;
                auto x = SegmentPlaneCrossing(*s);
                if (!x)
                    continue;
                // A mesh vertex on the plane is a section point as it stands
                // (the insertion refuses a position at an end); the walk goes
                // on from it unless it is known already.
                bsm_point* end = (*x - *s->From).LengthSquared() < bsm::MinDSqr ? s->From
                                 : (*x - *s->To).LengthSquared() < bsm::MinDSqr ? s->To
                                                                    : nullptr;
                if (end) {
                    const size_t before = m_sectionPoints.size();
                    AddSectionPoint(m_sectionPoints, *end);
                    // Compares sizes because AddSectionPoint answers true for a known point too.
                    found = m_sectionPoints.size() > before;
                    continue;
                }
                if (bsm_point* p = m_mesh->InsertPointOnLineSeg(*x, s, true, nullptr)) {
                    AddSectionPoint(m_sectionPoints, *p);
                    // The insertion changes the elements around the point, so `around` is out of
                    // date and both loops have to stop.
                    found = true;
                }
            }
            if (found)
                break;
        }
    }
    return true;
}

namespace {

// A new polygon of copies of the given points.
bsm::refptr<bsm_polygon> PolygonOf(const std::vector<bsm_point*>& points)
{
    bsm::refptr<bsm_polygon> p(new bsm_polygon());
    for (bsm_point* q : points)
        p->AddPoint(q);
    return p;
}

// A polygon counts as open when at least one of its ends is.
bool IsOpen(const bsm_polygon* p) { return p->open_end1 || p->open_end2; }

} // namespace

bool bsm_mesh_cross_section::BuildPolygon()
{
    // 1. Section edges.
    m_sectionEdges.clear();
    // Each pair of section points joined by a mesh segment becomes an edge; 4 points mean 6 pairs
    // to test. Two copies that lead to the same mesh point give no edge.
    for (size_t i = 0; i < m_sectionPoints.size(); ++i)
        for (size_t j = i + 1; j < m_sectionPoints.size(); ++j) {
            bsm_point* a = Nearest(*m_sectionPoints[i]);
            bsm_point* b = Nearest(*m_sectionPoints[j]);
            if (a && b && a != b && m_mesh->FindLineSeg(a, b, false))
                m_sectionEdges.emplace_back(new bsm_lineseg(m_sectionPoints[i].get(), m_sectionPoints[j].get()));
        }
    // 2. Chaining.
    for (const auto& e : m_sectionEdges) {
        // Ends are compared as mesh points, because the polygons hold copies whose addresses
        // differ.
        bsm_point* from = Nearest(*e->From);
        bsm_point* to = Nearest(*e->To);
        bool taken = false;
        for (auto& poly : *m_polygons) {
            if (!IsOpen(poly.get()) || poly->NumPoints() == 0)
                continue;
            bsm_point* first = Nearest(*poly->FirstPoint());
            bsm_point* last = Nearest(*poly->LastPoint());
            // Polygon A B and edge B C match at the last point and become A B C. An edge that fits
            // two polygons extends only the first one; step 4 joins the two later.
            if (from == first)
                taken = poly->PrependPoint(e->To);
            else if (to == first)
                taken = poly->PrependPoint(e->From);
            else if (from == last)
                taken = poly->AddPoint(e->To);
            else if (to == last)
                taken = poly->AddPoint(e->From);
            if (taken)
                break;
        }
        if (!taken)
            m_polygons->push_back(PolygonOf({e->From, e->To}));
    }
    // 3. Clean-up of repeated points.
    std::vector<bsm_polygon*> work;
    // The polygons are listed beforehand, so the pieces pushed to the front below are not visited
    // themselves. Nothing is erased until this step is over, which keeps the pointers valid.
    for (auto& p : *m_polygons)
        work.push_back(p.get());
    for (bsm_polygon* poly : work) {
        // Each round cuts off one repeat; the guard bounds the number of rounds.
        for (int guard = 0; guard <= poly->NumPoints() + 1; ++guard) {
            // A new stamp makes all earlier marks void, so the first point found already visited
            // is the first repeat in this polygon.
            m_mesh->NewVisitStamp();
            const int n = poly->NumPoints();
            int q = -1;
            for (int k = 0; k < n && q < 0; ++k) {
                bsm_point* m = Nearest(*poly->GetPoint(k));
                if (m && m_mesh->IsVisited(m))
                    q = k;
                else if (m)
                    m_mesh->MarkVisited(m);
            }
            if (q < 0)
                break;
            // Finds the first occurrence s of the point repeated at q. In A B C D B E, s is 1 and
            // q is 4: the head A B and the loop B C D B become polygons of their own, and B E
            // stays here.
            bsm_point* repeated = Nearest(*poly->GetPoint(q));
            int s = 0;
            while (s < q && Nearest(*poly->GetPoint(s)) != repeated)
                ++s;
            if (s == 0 && q == n - 1)
                break; // a proper closed loop
            std::vector<bsm_point*> head, loop;
            for (int k = 0; k <= s; ++k)
                head.push_back(poly->GetPoint(k));
            for (int k = s; k <= q; ++k)
                loop.push_back(poly->GetPoint(k));
            m_polygons->push_front(PolygonOf(loop));
            if (s > 0)
                m_polygons->push_front(PolygonOf(head));
            bsm_point* qPoint = poly->GetPoint(q);
            while (poly->NumPoints() > 0 && poly->FirstPoint() != qPoint)
                poly->RemovePoint(poly->FirstPoint());
            // A single point left over is no polygon; it is removed, and the empty polygon is
            // dropped after the loop.
            if (poly->NumPoints() == 1)
                poly->RemovePoint(poly->FirstPoint());
        }
    }
    m_polygons->remove_if([](const bsm::refptr<bsm_polygon>& p) { return p->NumPoints() == 0; });
    // 4. Merging open polygons that share an end.
    for (bool merged = true; merged;) {
        // A merge gives the polygon a new end that may fit one already passed, so passes repeat
        // until one merges nothing.
        merged = false;
        for (auto r = m_polygons->begin(); r != m_polygons->end(); ++r) {
            if (!IsOpen(r->get()) || (*r)->NumPoints() == 0)
                continue;
            bsm_point* r1 = Nearest(*(*r)->FirstPoint());
            bsm_point* r2 = Nearest(*(*r)->LastPoint());
            for (auto b = std::next(r); b != m_polygons->end();) {
                bsm_polygon* B = b->get();
                bsm_polygon* R = r->get();
                if (!IsOpen(B) || B->NumPoints() == 0) {
                    ++b;
                    continue;
                }
                bsm_point* b1 = Nearest(*B->FirstPoint());
                bsm_point* b2 = Nearest(*B->LastPoint());
                bool done = true;
                // Both polygons hold the shared point, so one copy is dropped before joining, and
                // B is turned round where the directions disagree. R = P Q with B = P S T becomes
                // T S P Q.
                if (r1 == b1) {
                    B->RemovePoint(B->FirstPoint());
                    B->Reverse();
                    R->PrependPoints(B);
                } else if (r2 == b1) {
                    B->RemovePoint(B->FirstPoint());
                    R->AppendPoints(B);
                } else if (r1 == b2) {
                    R->RemovePoint(R->FirstPoint());
                    R->PrependPoints(B);
                } else if (r2 == b2) {
                    B->Reverse();
                    B->RemovePoint(B->FirstPoint());
                    R->AppendPoints(B);
                } else {
                    done = false;
                }
                if (done) {
                    merged = true;
                    // erase returns the next polygon, so the iterator is not advanced as well.
                    b = m_polygons->erase(b);
                } else {
                    ++b;
                }
            }
        }
    }
    return true;
}

// Marks the mesh segments along the polygons; neighbouring points without a segment between them
// are passed over. It belongs before RemoveNegativeSide, whose flood crosses unpreserved segments
// without looking at the side.
bool bsm_mesh_cross_section::PreserveSectionEdges()
{
    for (auto& poly : *m_polygons)
        for (int k = 0; k + 1 < poly->NumPoints(); ++k) {
            bsm_point* a = Nearest(*poly->GetPoint(k));
            bsm_point* b = Nearest(*poly->GetPoint(k + 1));
            if (bsm_lineseg* s = a && b ? m_mesh->FindLineSeg(a, b, false) : nullptr)
                s->preserved_a = 1;
        }
    return true;
}

bool bsm_mesh_cross_section::RemoveNegativeSide()
{
    // Mode 2 keeps both sides.
    if (m_mode == 2)
        return true;
    // The flood below takes in only elements whose visit is 0, so leftovers from other uses must
    // go first.
    for (bsm_element* e = m_mesh->FirstElement(); e; e = m_mesh->NextElement(e))
        e->visit = 0;
    for (auto& poly : *m_polygons) {
        if (poly->NumPoints() == 0)
            continue;
        bsm_point* e = Nearest(*poly->FirstPoint());
        if (!e)
            continue;
        bsm_point* f = nullptr;
        // One segment of the section is needed to start from. A polygon of a single point borrows
        // another corner of an element at that point.
        if (poly->NumPoints() > 1) {
            f = Nearest(*poly->GetPoint(1));
        } else if (bsm_element* el = e->elem_link) {
            for (int k = 0; k < el->NumPoints() && !f; ++k)
                if (el->GetPoint(static_cast<unsigned>(k)) != e)
                    f = el->GetPoint(static_cast<unsigned>(k));
        }
        bsm_lineseg* g = f ? m_mesh->FindLineSeg(e, f, false) : nullptr;
        if (!g)
            continue;
        // Copied, so that removing elements cannot disturb this loop.
        const std::vector<bsm_element*> onG(g->elements.begin(), g->elements.end());
        for (bsm_element* h : onG) {
            int side = SideOfPlane(h->Centroid());
            // A centroid on the plane belongs to neither side, so the method gives up. Elements
            // removed for earlier polygons stay removed.
            if (side == 0)
                return false;
            if (side == 1)
                continue;
            // The flood holds references, which keep the elements alive until they are unissued.
            // It serves as queue and result at once, growing while the index moves on.
            std::vector<bsm::refptr<bsm_element>> flood{h};
            h->visit = 1;
            for (size_t i = 0; i < flood.size(); ++i) {
                bsm_element* x = flood[i].get();
                for (int k = 0; k < x->NumLineSegs(); ++k) {
                    bsm_lineseg* s = x->GetLineSeg(static_cast<unsigned>(k));
                    if (!s)
                        continue;
                    // A free segment is crossed without a test. Across a preserved or boundary
                    // one, the flood goes on only to elements whose centroid is on the negative
                    // side, which stops it at the section.
                    const bool free = !s->IsPreservedOrFacetBoundary();
                    for (bsm_element* o : s->elements)
                        if (o != x && !o->visit && (free || SideOfPlane(o->Centroid()) == -1)) {
                            o->visit = 1;
                            flood.emplace_back(o);
                        }
                }
            }
            // Elements are removed only after the flood has ended, since it finds neighbours
            // through the segments' element lists.
            for (auto& x : flood)
                m_mesh->UnissueElement(x.get());
            break;
        }
    }
    return true;
}
