// bsm_initial_mesher: making crossing input polygons share vertices, removing
// the super hull, and tying every closed polygon to the facets it encloses.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {


// The crossing positions that the intersection callback collects.
std::vector<bsm_pos> g_crossings;

void CollectInputCrossing(bsm_mesh*, int kind, bsm_element*, bsm_lineseg* a, bsm_lineseg* b, bsm_point* point)
{
    if (kind != 1 || !a || !b || !point)
        return;
    if (a->NumElements() != 0 || b->NumElements() != 0)
        return;
    if (!a->ContainsPointInside(*point) || !b->ContainsPointInside(*point))
        return;
    g_crossings.push_back(*point);
}

// Whether two bare segments of the mesh (segments without elements: the
// polygon sides the snapping issued) may cross as the level-2 verification
// reports and CollectInputCrossing keeps a crossing: every pair of them
// whose boxes meet within MinD is tested as the verification tests it (the
// longer one, or of two as long the one with the smaller id, intersected
// with the other; no shared end; a proper crossing strictly inside both).
// False means the verification's crossings would give the callback none;
// true, that it has to run.
//
// The pairs are found through a grid of about one cell per segment in x and
// y: a segment is entered in every cell its box meets, and two segments
// whose boxes meet are tested once, in the cell of the lower corner of where
// they meet (a cell both are entered in). A segment whose box meets many
// cells is tested against every segment instead.
bool MayHaveInputCrossings(bsm_mesh* mesh)
{
    struct Box {
        double lo[3], hi[3];
        bsm_lineseg* s;
    };
    std::vector<Box> boxes;
    // Two segments that cross within MinD have points within MinD of each
    // other; twice that covers the rounding of the crossing's parameters.
    const double pad = 2.0 * bsm::MinD;
    double all[4] = {0, 0, 0, 0}; // the boxes' box in x and y
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        if (s->NumElements() != 0 || !s->From || !s->To)
            continue;
        Box b{};
        b.s = s;
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::fmin((*s->From)[k], (*s->To)[k]) - pad;
            b.hi[k] = std::fmax((*s->From)[k], (*s->To)[k]) + pad;
        }
        if (boxes.empty()) {
            all[0] = b.lo[0], all[1] = b.lo[1], all[2] = b.hi[0], all[3] = b.hi[1];
        } else {
            all[0] = std::fmin(all[0], b.lo[0]), all[1] = std::fmin(all[1], b.lo[1]);
            all[2] = std::fmax(all[2], b.hi[0]), all[3] = std::fmax(all[3], b.hi[1]);
        }
        boxes.push_back(b);
    }
    const size_t n = boxes.size();
    if (n < 2)
        return false;
    auto mayCross = [](const Box& a, const Box& b) {
        if (b.lo[0] > a.hi[0] || b.hi[0] < a.lo[0] || b.lo[1] > a.hi[1] || b.hi[1] < a.lo[1] || b.lo[2] > a.hi[2] ||
            b.hi[2] < a.lo[2])
            return false;
        bsm_lineseg* outer = a.s;
        bsm_lineseg* inner = b.s;
        const double lo = outer->LengthSquared(), li = inner->LengthSquared();
        if (li > lo || (li == lo && inner->id < outer->id))
            std::swap(outer, inner);
        if (inner->From == outer->From || inner->From == outer->To || inner->To == outer->From ||
            inner->To == outer->To)
            return false;
        bsm_pos x;
        double mu = 0.0, dsqr = 0.0;
        return outer->Intersect(*inner, x, mu, dsqr, false) == 4 && bsm::zerotol < mu && mu < 1.0 - bsm::zerotol &&
               outer->ContainsPointInside(x) && inner->ContainsPointInside(x);
    };
    // Cells of about the area per segment (a flat extent takes one cell).
    const double width = all[2] - all[0], height = all[3] - all[1];
    const double side = std::sqrt(std::fmax(width * height, 0.0) / static_cast<double>(n));
    auto cellsAlong = [n, side](double extent) {
        if (!(side > 0.0) || !(extent > 0.0))
            return size_t(1);
        return static_cast<size_t>(std::clamp(std::ceil(extent / side), 1.0, static_cast<double>(n)));
    };
    const size_t nx = cellsAlong(width), ny = cellsAlong(height);
    const double sx = static_cast<double>(nx) / (width > 0.0 ? width : 1.0);
    const double sy = static_cast<double>(ny) / (height > 0.0 ? height : 1.0);
    auto cellX = [&](double v) { return std::min(nx - 1, static_cast<size_t>(std::fmax(0.0, (v - all[0]) * sx))); };
    auto cellY = [&](double v) { return std::min(ny - 1, static_cast<size_t>(std::fmax(0.0, (v - all[1]) * sy))); };
    constexpr size_t kManyCells = 64;
    std::vector<size_t> large;
    std::vector<size_t> start(nx * ny + 1, 0);
    std::vector<bool> isLarge(n, false);
    for (int fill = 0; fill < 2; ++fill) {
        std::vector<size_t> at;
        if (fill == 1) {
            for (size_t c = 1; c < start.size(); ++c)
                start[c] += start[c - 1];
            at.assign(start.begin(), start.end() - 1);
        }
        std::vector<size_t> entries(fill == 1 ? start.back() : 0);
        for (size_t i = 0; i < n; ++i) {
            const Box& b = boxes[i];
            const size_t x0 = cellX(b.lo[0]), x1 = cellX(b.hi[0]), y0 = cellY(b.lo[1]), y1 = cellY(b.hi[1]);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kManyCells) {
                if (fill == 0) {
                    isLarge[i] = true;
                    large.push_back(i);
                }
                continue;
            }
            for (size_t y = y0; y <= y1; ++y)
                for (size_t x = x0; x <= x1; ++x) {
                    if (fill == 0)
                        ++start[y * nx + x + 1];
                    else
                        entries[at[y * nx + x]++] = i;
                }
        }
        if (fill == 0)
            continue;
        for (size_t c = 0; c + 1 < start.size(); ++c)
            for (size_t u = start[c]; u < start[c + 1]; ++u)
                for (size_t v = u + 1; v < start[c + 1]; ++v) {
                    const Box& a = boxes[entries[u]];
                    const Box& b = boxes[entries[v]];
                    const size_t corner =
                        cellY(std::fmax(a.lo[1], b.lo[1])) * nx + cellX(std::fmax(a.lo[0], b.lo[0]));
                    if (corner == c && mayCross(a, b))
                        return true;
                }
    }
    for (size_t k = 0; k < large.size(); ++k)
        for (size_t j = 0; j < n; ++j)
            if (j != large[k] && (!isLarge[j] || j > large[k]) && mayCross(boxes[large[k]], boxes[j]))
                return true;
    return false;
}

} // namespace

bool bsm_initial_mesher::FixInputPolygons()
{
    if (std::getenv("SkipFixInputPolygons")) {
        TavDebug(L"BsmMesh", 2, L"  Env Skips Fixing input polygons\n");
        return true;
    }
    CheckPolygons();
    SnapPolygonsToMesh(false);
    m_progress.SetPercent(5);
    if (m_progress.IsAborted())
        return false;
    SetManufTolRatio(1.0);
    if (FindInputIntersections(true) > 0) {
        m_progress.SetPercent(10);
        InsertMeshPointsOnPolygonEdges();
        DeleteUnusedLineSegs();
        SnapPolygonsToMesh(true);
        FindInputIntersections(false);
    } else {
        m_progress.SetPercent(10);
        TavDebug(L"BsmMesh", 2, L"  No intersections detected. No changes needed.\n");
    }
    if (m_progress.IsAborted())
        return false;
    m_progress.SetPercent(15);
    RemovePolygonHangingEdges();
    if (!CheckInputSelfIntersections())
        return false;
    if (m_progress.IsAborted())
        return false;
    m_progress.SetPercent(25);
    g_crossings.clear();
    DeleteUnusedLineSegs();
    m_progress.SetPercent(30);
    return !m_polygons.empty();
}

bool bsm_initial_mesher::SnapPolygonsToMesh(bool verbose)
{
    for (auto& poly : m_polygons) {
        bool wasClosed = poly->IsClosed();
        bsm_point* previous = nullptr;
        int k = 0;
        for (auto& p : poly->points) {
            ++k;
            bsm_point* q = MatchingMeshPoint(*p);
            if (!q || !IsSamePoint(*q, *p)) {
                if (verbose)
                    TavDebug(L"BsmMesh", 1, L"  %d::%d [%le %le %le] Why no snap??\n", poly->Serial(), k, p->x(),
                             p->y(), p->z());
                // Nothing lies within the matching distance, which is at
                // least MinD: the reuse search would find nothing either.
                q = m_mesh->IssuePoint(p->x(), p->y(), p->z(), true, true);
            }
            if (!q) {
                TavDebug(L"BsmMesh", 1, L"  %d::%d NULL??\n", poly->Serial(), k);
                continue;
            }
            p->SetXYZ(q->x(), q->y(), q->z());
            p->id = -q->id;
            m_located[static_cast<const bsm_pos*>(p.get())] = q;
            if (previous && previous != q && !m_mesh->FindLineSeg(previous, q, false))
                if (!m_mesh->IssueLineSeg(previous, q))
                    TavDebug(L"BsmMesh", 1, L"      Lineseg is NULL? [%d %d]\n", previous->id, q->id);
            previous = q;
        }
        poly->UpdateOpenEnds();
        if (wasClosed && !poly->IsClosed()) {
            TavDebug(L"BsmMesh", 1, L" Polygon %d: Snapping opened it. Closing it explicitly.\n", poly->Serial());
            bsm_pos first = *poly->FirstPoint();
            int firstId = poly->FirstPoint()->id;
            poly->AddPoint(&first);
            poly->LastPoint()->id = firstId;
        }
    }
    return true;
}

int bsm_initial_mesher::FindInputIntersections(bool addPoints)
{
    g_crossings.clear();
    // The verification of a whole mesh is only needed where two bare
    // segments cross; input without crossings (most input) is told apart
    // by a sweep over the segments' boxes.
    if (!MayHaveInputCrossings(m_mesh)) {
        TavDebug(L"BsmMesh", 2, L"    Added 0 pts. Found 0 Xsections\n");
        return 0;
    }
    bsm_verify_fn saved = m_mesh->verify_callback;
    m_mesh->verify_callback = &CollectInputCrossing;
    bsm_basic::VerifyMesh(m_mesh, true, 0, true);
    m_mesh->verify_callback = saved;
    int added = 0;
    if (addPoints)
        for (const bsm_pos& x : g_crossings) {
            size_t before = m_mesh->point_list.size();
            if (m_mesh->IssuePoint(x.x(), x.y(), x.z(), true, false) && m_mesh->point_list.size() > before)
                ++added;
        }
    TavDebug(L"BsmMesh", 2, L"    Added %d pts. Found %d Xsections\n", added, static_cast<int>(g_crossings.size()));
    int issued = addPoints ? static_cast<int>(g_crossings.size()) : 0;
    g_crossings.clear();
    return issued;
}

bool bsm_initial_mesher::InsertMeshPointsOnPolygonEdges()
{
    for (auto& poly : m_polygons)
        for (size_t i = 0; i + 1 < poly->points.size(); ++i) {
            bsm_point* a = poly->points[i].get();
            bsm_point* b = poly->points[i + 1].get();
            if (a != b)
                InsertMeshPointsOnPolygonEdge(a, b, poly.get(), i);
        }
    return true;
}

bool bsm_initial_mesher::InsertMeshPointsOnPolygonEdge(bsm_point* from, bsm_point* to, bsm_polygon* polygon,
                                                       size_t index)
{
    if ((*to - *from).LengthSquared() < bsm::MinDSqr)
        return true;
    const double pad = 10.0 * bsm::MinD;
    bsm_point_tree_iterator it = m_mesh->NewPointTreeIterator();
    m_mesh->CollectPointsInBox(it, std::fmin(from->x(), to->x()) - pad, std::fmin(from->y(), to->y()) - pad,
                               std::fmin(from->z(), to->z()) - pad, std::fmax(from->x(), to->x()) + pad,
                               std::fmax(from->y(), to->y()) + pad, std::fmax(from->z(), to->z()) + pad);
    bsm_lineseg edge(from, to);
    std::vector<bsm_point*> found;
    for (bsm_point** slot = it.Current(); slot; slot = it.Advance())
        found.push_back(*slot);
    for (bsm_point* b : found) {
        if ((*b - *from).LengthSquared() <= bsm::MinDSqr || (*b - *to).LengthSquared() <= bsm::MinDSqr)
            continue;
        double mu = 0.0;
        bsm_pos foot = edge.ProjectPoint(*b, mu);
        if (mu < 0.0 || mu > 1.0 || (foot - *from).LengthSquared() <= bsm::MinDSqr || (foot - *to).LengthSquared() <= bsm::MinDSqr)
            continue;
        if (!IsSamePoint(*b, foot))
            continue;
        // Insert a copy after `from`, before the first following entry at least as far from it.
        double d = (*b - *from).LengthSquared();
        size_t at = index + 1;
        while (at < polygon->points.size() && polygon->points[at].get() != to &&
               (*polygon->points[at] - *from).LengthSquared() < d)
            ++at;
        auto* copy = new bsm_point(*b);
        copy->id = -b->id;
        polygon->points.insert(polygon->points.begin() + static_cast<long>(at), bsm::refptr<bsm_point>(copy));
    }
    return true;
}

bool bsm_initial_mesher::RemoveSuperHull(bool force)
{
    if (!m_superHull && !force) {
        TavDebug(L"BsmMesh", 1, L"Why remove super hull that was not added by init_mesh?\n");
        return false;
    }
    if (!m_corners[0]) {
        TavDebug(L"BsmMesh", 2, L"suph points null? Find them\n");
        const double* b = m_mesh->box;
        m_corners[0] = m_mesh->FindPointAt(b[0], b[2], b[4]);
        m_corners[1] = m_mesh->FindPointAt(b[0], b[3], b[4]);
        m_corners[2] = m_mesh->FindPointAt(b[1], b[3], b[4]);
        m_corners[3] = m_mesh->FindPointAt(b[1], b[2], b[4]);
    }
    bsm_element* seed = nullptr;
    for (bsm_point* c : m_corners)
        if (c && c->elem_link) {
            seed = c->elem_link;
            break;
        }
    if (!seed) {
        TavDebug(L"BsmMesh", 1, L"No triangle connected to any of the super-hull points ? Quiting.\n");
        return false;
    }
    // The flood marks with the mesh's visit stamp: only the elements it
    // reaches are touched, not the whole mesh.
    m_mesh->NewVisitStamp();
    std::vector<bsm::refptr<bsm_element>> flood{seed};
    m_mesh->MarkVisited(seed);
    for (size_t i = 0; i < flood.size(); ++i) {
        bsm_element* e = flood[i].get();
        for (int k = 0; k < e->NumLineSegs(); ++k) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(k));
            if (!s || s->IsPreservedOrFacetBoundary())
                continue;
            bsm_element* o = s->OtherElement(e);
            if (o && !m_mesh->IsVisited(o)) {
                m_mesh->MarkVisited(o);
                flood.emplace_back(o);
            }
        }
    }
    // The segments of the removed elements: a node that loses its element
    // link takes an element that remains on one of them (around a node of
    // the planar triangulation the elements are joined edge to edge).
    std::vector<bsm::refptr<bsm_lineseg>> sides;
    for (auto& e : flood)
        for (int k = 0; k < e->NumLineSegs(); ++k)
            if (bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(k)))
                sides.emplace_back(s);
    for (auto& e : flood)
        m_mesh->UnissueElement(e.get());
    flood.clear();
    for (const auto& s : sides)
        if (bsm_element* e = s->FirstElement())
            for (bsm_point* p : {s->From, s->To})
                if (!p->elem_link)
                    p->elem_link = e;
    sides.clear();
    std::vector<bsm_point*> lonely;
    bool onlyCorners = true;
    for (bsm_point* p = m_mesh->FirstPoint(); p; p = m_mesh->NextPoint(p))
        if (!p->elem_link) {
            lonely.push_back(p);
            if (std::find(std::begin(m_corners), std::end(m_corners), p) == std::end(m_corners))
                onlyCorners = false;
        }
    // A hull corner has segments only through the hull's elements, which
    // left with them; any other lonely point may keep bare input segments,
    // which go with it (one pass over the segments serves every such point).
    if (!onlyCorners) {
        for (bsm_lineseg* s = m_mesh->FirstLineSeg(); s;) {
            bsm_lineseg* next = m_mesh->NextLineSeg(s);
            if (s->NumElements() == 0 && (!s->From->elem_link || !s->To->elem_link))
                m_mesh->UnissueLineSeg(s);
            s = next;
        }
    }
    for (bsm_point* p : lonely)
        m_mesh->UnissuePoint(p);
    for (bsm_point*& c : m_corners)
        c = nullptr;
    return true;
}

bool bsm_initial_mesher::LinkPolygonsToFacets()
{
    m_mesh->NewVisitStamp();
    bool ok = true;
    for (auto& poly : m_polygons) {
        if (!poly->IsClosed())
            continue;
        for (auto& f : m_mesh->facet_list)
            f->mark = 0;
        const bsm_point* va = poly->GetVectorArea();
        bsm_vec n = va && (ToVec(*va)).LengthSquared() > 0 ? ToVec(*va) / ToVec(*va).Length() : bsm_vec(0, 0, 1);
        const auto& pts = poly->mesh_points;
        std::vector<std::pair<bsm_lineseg*, bsm_point*>> sides; // and the side's start
        bool missing = false;
        for (size_t i = 0; i < pts.size() && pts.size() > 1; ++i) {
            bsm_point* a = pts[i];
            bsm_point* b = pts[(i + 1) % pts.size()];
            bsm_lineseg* s = m_mesh->FindLineSeg(a, b, false);
            if (!s) {
                if (!m_excuseSelfIntersection) {
                    TavDebug(L"BsmMesh", 2, L"Polygon %d may have been split, cant handle this case\n", poly->Serial());
                    m_mesh->AddError(1300, AString::Format(L"Polygon %d may have been split. \n"
                                                           L"(%.20lf,%.20lf,%.20lf)                                   "
                                                           L"-(%.20lf,%.20lf,%.20lf) is not joined.\n",
                                                           poly->Serial(), a->x(), a->y(), a->z(), b->x(), b->y(),
                                                           b->z()));
                    missing = true;
                }
                continue;
            }
            if (!s->IsPreserved()) {
                TavDebug(L"BsmMesh", 1, L"Line seg (%d,%d) still not explcitly preserved ???\n", a->id, b->id);
                if (!m_excuseSelfIntersection)
                    return false;
            }
            m_mesh->MarkVisited(s);
            sides.emplace_back(s, a);
        }
        if (missing)
            return false;
        if (sides.empty()) {
            TavDebug(L"BsmMesh", 2, L"Cannot handle split polygons case\n");
            m_mesh->AddError(1300, L"Polygon may have been split, cant handle this case\n");
            return false;
        }
        // Walking the polygon, the inside lies to the left of its edges. The
        // first side with an element on its inside seeds the flood (a side of
        // an excused self-crossing loop may have its inside on the right).
        bsm_element* seed = nullptr;
        for (size_t k = 0; k < sides.size() && !seed; ++k) {
            auto [side, E] = sides[k];
            for (bsm_element* e : side->elements) {
                bsm_point* g = e->IsTriangle() ? static_cast<bsm_triangle*>(e)->GetOppositePoint(side) : nullptr;
                if (!g)
                    continue;
                bsm_point* F = side->OtherEnd(E);
                bsm_vec c = (*F - *E).Cross(*g - *F);
                if (c.LengthSquared() > 0 && (c / c.Length()).Dot(n) > 0) {
                    seed = e;
                    break;
                }
            }
        }
        if (!seed) {
            m_mesh->AddError(1300, AString::Format(L"Polygon %d encloses no element of the mesh.\n", poly->Serial()));
            ok = false;
            continue;
        }
        // With one facet in the mesh, the flood could only find the seed's.
        if (seed->facet && m_mesh->facet_list.size() == 1 && m_mesh->facet_list.front().get() == seed->facet) {
            poly->facets.push_back(seed->facet);
            seed->facet->mark = 1;
            if (std::find(seed->facet->polygons.begin(), seed->facet->polygons.end(), poly.get()) ==
                seed->facet->polygons.end())
                seed->facet->polygons.push_back(poly.get());
            poly->facets_linked = true;
            m_mesh->NewVisitStamp();
            continue;
        }
        std::vector<bsm_element*> flood{seed};
        m_mesh->MarkVisited(seed);
        for (size_t i = 0; i < flood.size(); ++i) {
            bsm_element* e = flood[i];
            if (e->facet && !e->facet->mark) {
                e->facet->mark = 1;
                poly->facets.push_back(e->facet);
            }
            for (int k = 0; k < e->NumLineSegs(); ++k) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(k));
                if (!s || m_mesh->IsVisited(s))
                    continue;
                bsm_element* o = s->OtherElement(e);
                if (o && !m_mesh->IsVisited(o)) {
                    m_mesh->MarkVisited(o);
                    flood.push_back(o);
                }
            }
        }
        for (bsm_facet* f : poly->facets)
            if (std::find(f->polygons.begin(), f->polygons.end(), poly.get()) == f->polygons.end())
                f->polygons.push_back(poly.get());
        poly->facets_linked = true;
        m_mesh->NewVisitStamp();
    }
    for (auto& f : m_mesh->facet_list)
        if (!f->polygons.empty() && !f->PlaceSmallestPolygonAhead()) {
            TavDebug(L"BsmMesh", 2, L"Failing in PlaceSmallestPolygonAhead.\n");
            return false;
        }
    return ok;
}

void bsm_initial_mesher::SortPolygonsByArea()
{
    for (size_t i = 0; i < m_polygons.size(); ++i)
        for (size_t j = i + 1; j < m_polygons.size(); ++j)
            if (std::fabs(LoopArea(m_polygons[j]->points)) > std::fabs(LoopArea(m_polygons[i]->points)))
                std::swap(m_polygons[i], m_polygons[j]);
}

bool bsm_initial_mesher::IsBoxPolygonPresent() const
{
    auto atCorner = [this](const bsm_point* p) {
        return (std::fabs(p->x() - m_box[0]) < bsm::MinD || std::fabs(p->x() - m_box[3]) < bsm::MinD) &&
               (std::fabs(p->y() - m_box[1]) < bsm::MinD || std::fabs(p->y() - m_box[4]) < bsm::MinD);
    };
    for (const auto& poly : m_polygons) {
        int n = poly->NumPoints();
        bool shape = n == 4 || (n == 5 && (*poly->FirstPoint() - *poly->LastPoint()).LengthSquared() < bsm::MinDSqr);
        if (!shape)
            continue;
        bool all = true;
        for (const auto& p : poly->points)
            all = all && atCorner(p.get());
        if (all)
            return true;
    }
    return false;
}

bool bsm_initial_mesher::SegmentsCross(const bsm_lineseg& seg, const bsm_pos& p, const bsm_pos& q)
{
    bsm_point a(p), b(q);
    bsm_lineseg other(&a, &b);
    bsm_pos x;
    double mu = 0.0, d = 0.0;
    return seg.Intersect(other, x, mu, d, false) == 4;
}

void bsm_initial_mesher::DrainSwapCandidates(std::vector<bsm::refptr<bsm_lineseg>>& list)
{
    while (bsm_lineseg* c = m_mesh->FirstSwapCandidate()) {
        list.emplace_back(new bsm_lineseg(c->From, c->To));
        m_mesh->RemoveSwapCandidate(c->From, c->To);
    }
}

void bsm_initial_mesher::ClearPolygonMeshPoints()
{
    for (auto& poly : m_polygons)
        poly->mesh_points.clear();
}
