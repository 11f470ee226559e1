// bsm_initial_mesher: which input polygons are meshed, and the clean-up of
// self-touching polygons before meshing (on the input points) and after edge
// recovery (on the polygons' mesh points).
#include <algorithm>
#include <cmath>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// Shoelace sum in the xy plane; z is ignored. Each term pairs a point with its predecessor, and
// the first point's predecessor is the last, so the loop is closed implicitly and a stored copy of
// the first point adds a zero term. Counter-clockwise loops come out positive: for (0,0), (1,0),
// (1,1), (0,1) the one nonzero term is (1-0)*(1+1) = 2, giving 1.0. An empty list gives 0.
template <class Points>
double AreaOf(const Points& points)
{
    const size_t n = points.size();
    double a = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const bsm_pos& p = *points[i];
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        const bsm_pos& q = *points[(i + n - 1) % n];
        a += (p.y() - q.y()) * (p.x() + q.x());
    }
    return 0.5 * a;
}
} // namespace

// Stops at the first unusable point, so at most one error 1330 is added per call. Polygons are
// tested before via points, and the index in the message is 1-based within its own kind.
bool bsm_initial_mesher::CheckInputCoordinates()
{
    // Returns false in every case, so a caller can log, add the error and leave in one return
    // statement.
    auto refuse = [this](const bsm_pos& p, const wchar_t* what, int index) {
        TavDebug(L"BsmMesh", 1, L"  Unusable input point [%le %le %le]\n", p.x(), p.y(), p.z());
        m_mesh->AddError(1330, AString::Format(L"The %s %d holds the point (%g, %g, %g), which is not a finite "
                                               L"position within %g of the origin: nothing was meshed.\n",
                                               what, index, p.x(), p.y(), p.z(), bsm::kMaxInputCoordinate));
        return false;
    };
    int index = 0;
    for (const auto& poly : m_polygons) {
        ++index;
        for (const auto& p : poly->points)
            if (!bsm::IsUsableInput(p->x(), p->y(), p->z()))
                return refuse(*p, L"input polygon", index);
    }
    index = 0;
    for (const bsm_pos& v : m_viaPoints) {
        ++index;
        if (!bsm::IsUsableInput(v.x(), v.y(), v.z()))
            return refuse(v, L"via point", index);
    }
    return true;
}

// The result is signed by the loop's direction; the callers in this file take fabs before
// comparing it with a tolerance.
double bsm_initial_mesher::LoopArea(const std::vector<bsm_point*>& points, bool trace)
{
    double a = AreaOf(points);
    if (trace)
        TavDebug(L"BSMMESH", 2, L"   loop has %d edges.\n  Calculated area= %lf\n", static_cast<int>(points.size()), a);
    return a;
}

double bsm_initial_mesher::LoopArea(const std::vector<bsm::refptr<bsm_point>>& points) { return AreaOf(points); }

// Maps an input point to its mesh point: first by the earlier note of it, then by a nearest-point
// search. Returns null when no mesh point is found or the nearest is too far, so callers must test
// the result before using it.
bsm_point* bsm_initial_mesher::LocateRefPoint(const bsm_point& p)
{
    // A point the snapping gave its mesh point is found by its id.
    if (bsm_point* q = LocatedInput(p))
        return q;
    bsm_point* q = NearestMeshPoint(static_cast<const bsm_pos&>(p));
    if (!q) {
        TavDebug(L"BsmMesh", 1, L"  Loc refpt [%le %le %le] Mesh pt not found\n", p.x(), p.y(), p.z());
        return nullptr;
    }
    // The nearest point may still be a different one, so it counts as a match only within the
    // minimum distance. The limit compares squared lengths, and a distance exactly on it is
    // accepted.
    if ((*q - p).LengthSquared() > bsm::MinDSqr) {
        TavDebug(L"BsmMesh", 1, L"  Loc refpt [%le %le %le] Too far?\n", p.x(), p.y(), p.z());
        return nullptr;
    }
    // The match is recorded under the address of p, so what is passed here should be the polygon's
    // own point and not a temporary copy.
    m_located.Set(&p, q);
    return q;
}

// A closed loop stores its first point again at the end, so a triangle a-b-c-a has 4 entries,
// while 3 entries describe at most a-b-a, which encloses nothing.
bool bsm_initial_mesher::IsDegenerateLoop(const bsm_polygon* polygon) const
{
    if (polygon->NumPoints() <= 3) {
        TavDebug(L"BsmMesh", 2, L"Polygon %d has 3 points, including repetition of first/last pt !! Deleting it.\n",
                 polygon->Serial());
        return true;
    }
    return false;
}

// Deletes closed polygons with too little area and closes those whose ends lie apart. Open
// polygons are kept whatever their area. Returns false, with an error on the mesh, when no polygon
// is left; otherwise it sets initial_meshing.
bool bsm_initial_mesher::CheckPolygons()
{
    for (size_t i = 0; i < m_polygons.size();) {
        bsm_polygon* poly = m_polygons[i].get();
        // Taken before the closing point is added below. That is harmless, since the area sum
        // already joins the last point to the first and the extra copy would add zero.
        double area = LoopArea(poly->points);
        TavDebug(L"BsmMesh", 2, L"Poly %d -> area=%.16le is_closed=%d\n", poly->Serial(), area, poly->IsClosed() ? 1 : 0);
        if (!poly->IsClosed()) {
            ++i;
            continue;
        }
        // A polygon flagged closed may lack the repeated first point, which the point counts
        // elsewhere rely on (fewer than 4 entries means no area). A copy of the first point is
        // appended when the ends are farther apart than the minimum distance.
        if (poly->NumPoints() > 0 && (*poly->FirstPoint() - *poly->LastPoint()).LengthSquared() > bsm::MinDSqr) {
            bsm_pos first = *poly->FirstPoint();
            poly->AddPoint(&first);
            TavDebug(L"BsmMesh", 2, L"Peculiar case of MinD() correction, Poly %d, corrected.\n", poly->Serial());
        }
        double a = std::fabs(area);
        TavDebug(L"BsmMesh", 2, L"Poly %d -> area=%.16le\n", poly->Serial(), a);
        if (a < bsm::MinDSqr) {
            TavDebug(L"BsmMesh", 2, L"Area less than MinDSqr(), deleting polygon %d\n", poly->Serial());
            m_polygons.erase(m_polygons.begin() + static_cast<long>(i));
            // The index stays put after an erase, because the next polygon has moved into this
            // slot.
            continue;
        }
        // Together with the test above, a closed polygon must reach the larger of MinDSqr and
        // m_manufTolSqr to survive; an area equal to that limit is kept.
        if (a < m_manufTolSqr) {
            TavDebug(L"BsmMesh", 2, L"Area less than manuf_tolsqr, deleting polygon %d\n", poly->Serial());
            m_polygons.erase(m_polygons.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    if (m_polygons.empty()) {
        TavDebug(L"BsmMesh", 1, L"No polygons to be inserted ??? Were they deleted ? Aborting mesh making.\n");
        m_mesh->AddError(1290, L"No polygon to mesh: every input loop is empty or encloses no area.\n");
        return false;
    }
    TavDebug(L"BsmMesh", 2, L"NPoly = %d\n", static_cast<int>(m_polygons.size()));
    m_mesh->initial_meshing = true;
    return true;
}

// Works on the recovered mesh points: first repeats the clean-up until no polygon visits a point
// twice, then marks the segment under each polygon side. When self-intersection is excused it
// returns at once, so neither the clean-up nor the marking takes place.
bool bsm_initial_mesher::CheckForNonManifoldAndSelfIntersectingPolygons()
{
    if (m_excuseSelfIntersection)
        return true;
    // One polygon is cleaned per round, then all are scanned again, because cleaning one can
    // replace points in the others. The cap keeps a clean-up that reports success without removing
    // the repeat from looping forever.
    for (int round = 0; round < 1000; ++round) {
        bsm_polygon* bad = nullptr;
        for (auto& poly : m_polygons) {
            // A new stamp per polygon forgets the marks of the one before, so a point shared by
            // two polygons is not taken for a repeat. Only a second visit within the same polygon
            // counts.
            m_mesh->NewVisitStamp();
            bool isBad = false;
            for (bsm_point* p : poly->mesh_points) {
                if (m_progress.IsAborted())
                    return false;
                if (m_mesh->IsVisited(p)) {
                    TavDebug(L"BsmMesh", 2, L"Maybe a self-intersecting polygon (id=%d), cannot handle this case\n",
                             poly->Serial());
                    TavDebug(L"BsmMesh", 2, L"Point %d(%lf,%lf,%lf), poly %d\n", p->id, p->x(), p->y(), p->z(),
                             poly->Serial());
                    m_mesh->AddError(1290, AString::Format(L"Maybe a self-intersecting polygon.                  \n"
                                                           L"Point %d(%.20lf,%.20lf,%.20lf)\n",
                                                           p->id, p->x(), p->y(), p->z()));
                    isBad = true;
                }
                m_mesh->MarkVisited(p);
            }
            // The scan goes on after the first bad polygon, so the others are reported as well,
            // but that first one is what gets cleaned.
            if (isBad && !bad)
                bad = poly.get();
        }
        m_mesh->NewVisitStamp();
        if (!bad)
            break;
        if (!CleanSelfIntersections(bad))
            return false;
    }
    // The segments the collection of the polygons' mesh points found stand
    // while the mesh has not changed (none has left it): side i of a
    // polygon is its mesh_sides[i] where that joins the side's points.
    const bool sidesKnown = m_meshSidesKnown && m_meshSidesChange == m_mesh->change_count;
    for (auto& poly : m_polygons) {
        const auto& pts = poly->mesh_points;
        const std::vector<bsm_lineseg*>* known = sidesKnown ? &poly->mesh_sides : nullptr;
        auto segmentOf = [&](size_t i, bsm_point* a, bsm_point* b) {
            // The clean-up edits mesh_points without touching mesh_sides, so an index may have
            // shifted. A stored segment is therefore used only if it still joins both points;
            // otherwise the mesh is searched.
            if (known && i < known->size() && (*known)[i] && (*known)[i]->JoinsPoints(a, b))
                return (*known)[i];
            return m_mesh->FindLineSeg(a, b, false);
        };
        auto side = [&pts](size_t j) { return std::pair(pts[j], pts[j + 1]); };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            if (!known)
                m_mesh->PrefetchLineSegsAhead(i, pts.size() - 1, side);
            bsm_lineseg* s = segmentOf(i, pts[i], pts[i + 1]);
            // A missing segment means that edge recovery did not finish for this side. Sides
            // marked before this point stay marked.
            if (!s) {
                TavDebug(L"BsmMesh", 1, L"Linesegments still not recovered ???\n");
                return false;
            }
            s->preserved_a = 1;
        }
        // mesh_points does not repeat its first point, so a closed polygon has one more side than
        // the loop above covers. With 4 points, the loop handles sides 0 to 2 and this handles
        // side 3, from pts[3] back to pts[0].
        if (poly->IsClosed() && pts.size() > 1) {
            bsm_lineseg* s = segmentOf(pts.size() - 1, pts.back(), pts.front());
            if (!s) {
                TavDebug(L"BsmMesh", 1, L"Linesegment first_pt-last_pt still not recovered ???\n");
                return false;
            }
            s->preserved_a = 1;
        }
    }
    return true;
}

// Removes spikes that run back and forth over the same edge, two list entries per pass. It edits
// only the list, not the mesh. True means that nothing more matched, not that the list has no
// repeats; the caller deals with those left. False means that the limit of 100 passes was used up.
bool bsm_initial_mesher::CleanPointPairs(std::vector<bsm_point*>& list)
{
    for (int round = 0; round < 100; ++round) {
        m_mesh->NewVisitStamp();
        bool deleted = false;
        const size_t n = list.size();
        // The pass ends at the first deletion, since the erase shifts the indices and leaves the
        // visit marks out of date. The next pass starts with a new stamp.
        for (size_t q = 0; q < n && !deleted; ++q) {
            bsm_point* Q = list[q];
            if (!m_mesh->IsVisited(Q)) {
                m_mesh->MarkVisited(Q);
                continue;
            }
            TavDebug(L"BsmMesh", 2, L"Self-intersection detected at %d(%.10lf,%.10lf,%.10lf)\n", Q->id, Q->x(), Q->y(),
                     Q->z());
            // The patterns below need two entries before Q and one after it. A repeat in the last
            // entry is left to CleanSelfIntersections, which has a case for it.
            if (q < 2 || q + 1 >= n) {
                TavDebug(L"BsmMesh", 2, L"Reached the end of the list, in CleanPointPairs(), quiting\n");
                m_mesh->NewVisitStamp();
                return true;
            }
            bsm_point* P1 = list[q - 1];
            bsm_point* P2 = list[q - 2];
            bsm_point* N1 = list[q + 1];
            // The list is cyclic: past its ends it wraps to the other end.
            bsm_point* N2 = list[(q + 2) % n];
            bsm_point* afterN2 = list[(q + 3) % n];
            bsm_point* beforeP2 = list[(q + n - 3) % n];
            auto erasePair = [&list](size_t first) {
                list.erase(list.begin() + static_cast<long>(first), list.begin() + static_cast<long>(first + 2));
            };
            // In a, b, c, b, c, d the repeat is found at the second b, with c on both sides and b
            // two back. Dropping the first b, c leaves a, b, c, d.
            if (P2 == Q && P1 == N1) {
                TavDebug(L"BsmMesh", 2, L"Found matching pairs %d and %d, deleting 1 pair\n", P2->id, P1->id);
                erasePair(q - 2);
                // For example a, b, c, d, a, d: at the second a, the entry two ahead wraps to the
                // front, which is a, and both neighbours are d. Erasing the d, a before the end
                // leaves a, b, c, d.
                deleted = true;
            } else if (Q == list.front() && Q == N2 && P1 == N1) {
                // ..., P1, Q, P1 | Q, ...: the spike runs over the seam.
                TavDebug(L"BsmMesh", 2, L"special case1: Found matching pairs %d and %d, deleting 1 pair\n", P1->id,
                         Q->id);
                erasePair(q - 1);
                // For example a, b, a, c, b: at the second a, three entries back wraps to the last
                // b, equal to the entry just before. Erasing b, a leaves a, c, b.
                deleted = true;
            } else if (Q == list.front() && Q == P2 && beforeP2 == P1) {
                // ..., P1 | Q, P1, Q, ...
                TavDebug(L"BsmMesh", 2, L"special case2: Found matching pairs %d and %d, deleting 1 pair\n", P1->id,
                         Q->id);
                erasePair(q - 1);
                // For example a, b, c, a, b: the tail a, b repeats the head, which the wrapped
                // indices 0 and 1 show. Erasing the tail leaves a, b, c.
                deleted = true;
            } else if (Q == list.front() && Q == N2 && N1 == afterN2) {
                // ..., Q, N1 | Q, N1, ...
                TavDebug(L"BsmMesh", 2, L"special case3: Found matching pairs %d and %d, deleting 1 pair\n", Q->id,
                         N1->id);
                erasePair(q);
                deleted = true;
            } else {
                TavDebug(L"BsmMesh", 2, L"Did not find 2 pairs, must be a hanging edge to delete\n");
            }
        }
        m_mesh->NewVisitStamp();
        if (!deleted)
            return true;
    }
    TavDebug(L"BsmMesh", 2, L"More than 100 repeating pairs of points !!!\n");
    return false;
}

// Collapses short dead-end edges: where the loop goes P, B, P, the mesh point B is merged into P
// in the triangles and then in every polygon. Returns false for a repeat that is not a dead end,
// or when long dead ends are all that was found. True does not promise a clean polygon; the caller
// scans again.
bool bsm_initial_mesher::CleanSelfIntersections(bsm_polygon* polygon)
{
    TavDebug(L"BsmMesh", 2, L"\nTrying to clean up poly %d\n", polygon->Serial());
    std::vector<bsm_point*>& list = polygon->mesh_points;
    if (!CleanPointPairs(list)) {
        TavDebug(L"BsmMesh", 2, L"CleanPointPairs returning false, bailing out\n");
        return false;
    }
    // List edits wait until the walk is over, so the indices stay valid while triangles are
    // rebuilt.
    std::vector<std::pair<bsm_point*, bsm_point*>> deleted; // point, replacement
    bool longHanging = false;
    m_mesh->NewVisitStamp();
    for (size_t i = 0; i < list.size(); ++i) {
        bsm_point* P = list[i];
        if (!m_mesh->IsVisited(P)) {
            m_mesh->MarkVisited(P);
            continue;
        }
        TavDebug(L"BsmMesh", 2, L"Repeating Point %d(%.10lf,%.10lf,%.10lf)\n", P->id, P->x(), P->y(), P->z());
        bsm_point* B = nullptr;
        // The dead end is either fully inside the list (P, B, P ending at i) or runs over its
        // seam: B, P, ..., P, with B first and the repeat of P last. A repeat in any other
        // position is a real crossing and ends the clean-up.
        if (i >= 2 && list[i - 2] == P) {
            B = list[i - 1]; // case A: P, B, P
        } else if (i + 1 < list.size()) {
            TavDebug(L"BsmMesh", 2, L"Is it Case C of CleanupHangingEdge ?\n");
            TavDebug(L"BsmMesh", 2, L"Self-intersection not because of a hanging edge. Cant correct it now\n");
            m_mesh->NewVisitStamp();
            return false;
        } else {
            if (list.size() < 2 || list[1] != P) {
                TavDebug(L"BsmMesh", 2, L"Cannot detect case of CleanupHangingEdge, quitting\n");
                m_mesh->NewVisitStamp();
                return false;
            }
            TavDebug(L"BsmMesh", 2, L"Good, detected Case B of CleanupHangingEdge\n");
            B = list[0];
        }
        TavDebug(L"BsmMesh", 2, L"Trying to delete %d(%.10lf,%.10lf,%.10lf)\n", B->id, B->x(), B->y(), B->z());
        // The squared length is compared with 100 times m_manufTolSqr, so the limit is ten times
        // the length whose square that is. If m_manufTolSqr is 0.0001, a dead end of length 0.1 or
        // more is kept.
        if ((*B - *P).LengthSquared() >= 100.0 * m_manufTolSqr) {
            TavDebug(L"BsmMesh", 2, L"Hanging edge bigger than manuf_tol, not deleting it.\n");
            // This decides the result only when nothing is deleted. If other edges go, the
            // function returns true and the caller's next scan meets this edge again.
            longHanging = true;
            continue;
        }
        TavDebug(L"BsmMesh", 2, L"Point %d(%.10lf,%.10lf,%.10lf) good to delete.\n", B->id, B->x(), B->y(), B->z());
        // Replace B by P in every element around B that does not hold the hanging edge.
        bsm_lineseg* hanging = m_mesh->FindLineSeg(P, B, false);
        std::vector<bsm_element*> around;
        m_mesh->GetConnectedElemList(around, B);
        std::vector<bsm::refptr<bsm_element>> onHanging;
        for (bsm_element* e : around) {
            // Triangles on the edge P-B would get P at two corners once B becomes P, so they are
            // set aside for removal instead of being rebuilt.
            if (hanging && hanging->UsesElement(e)) {
                onHanging.emplace_back(e);
                continue;
            }
            int k = e->IndexOfPoint(B);
            if (k < 0 || !e->IsTriangle()) {
                TavDebug(L"BsmMesh", 2, L"CleanupHangingEdge : Cannot come here, FATAL\n");
                return false;
            }
            bsm_point* n[3] = {e->GetPoint(0), e->GetPoint(1), e->GetPoint(2)};
            // Putting P in the same slot keeps the corner order, and so the orientation of the
            // triangle.
            n[k] = P;
            // Keeps the old triangle alive while it is taken out of the mesh.
            bsm::refptr<bsm_element> hold(e);
            m_mesh->IssueTriangle(n[0], n[1], n[2], e->facet);
            m_mesh->UnissueElement(e);
        }
        for (auto& e : onHanging)
            m_mesh->UnissueElement(e.get());
        deleted.emplace_back(B, P);
        TavDebug(L"BsmMesh", 2, L"CleanupHangingEdge : Line deleted well from mesh\n\n");
    }
    m_mesh->NewVisitStamp();
    if (deleted.empty()) {
        if (longHanging) {
            TavDebug(L"BsmMesh", 2, L"No hanging points to delete, but long_hanging_edge exists, returning false\n");
            return false;
        }
        TavDebug(L"BsmMesh", 2, L"No hanging edges to delete, Cleanup returning true\n");
        TavDebug(L"BsmMesh", 2, L"Finished cleaning up polygon %d\n", polygon->Serial());
        return true;
    }
    for (auto& [b, p] : deleted) {
        list.erase(std::remove(list.begin(), list.end(), b), list.end());
        // Another polygon may run through B too, so all lists are redirected to P. Neighbours that
        // became equal are then merged: x, P, B, P, y turns into x, P, P, y and then x, P, y.
        for (auto& poly : m_polygons) {
            auto& pts = poly->mesh_points;
            std::replace(pts.begin(), pts.end(), b, p);
            for (size_t i = 0; i + 1 < pts.size();)
                if (pts[i] == pts[i + 1])
                    pts.erase(pts.begin() + static_cast<long>(i));
                else
                    ++i;
        }
        // B leaves the mesh only once no element is linked to it any more.
        if (!b->elem_link)
            m_mesh->UnissuePoint(b);
    }
    return true;
}

// Maps each input loop to mesh points and looks for a point visited twice. Loops that fail are
// written to the invalid-input file. The result is false if any failed, unless self-intersection
// is excused; the file is written in both cases.
bool bsm_initial_mesher::CheckInputSelfIntersections()
{
    bool anyFailed = false;
    // A loop RemovePolygonHangingEdges found clean, with the mesh and its
    // points as they were, locates its points as it did then: at distinct
    // mesh points, each already noted. It is passed (with the visit stamp
    // its walk would take).
    const bool cleanKnown = m_cleanLoopsKnown && m_cleanLoopsChange == m_mesh->change_count;
    // The result of the earlier clean-up is used once: the flag and each polygon's count are reset
    // here, so a later call walks every loop itself.
    m_cleanLoopsKnown = false;
    for (auto& poly : m_polygons) {
        // The stored count must match the present one, so a loop that gained or lost points since
        // it was found clean is walked again.
        const bool clean = cleanKnown && poly->clean_loop_points == poly->NumPoints();
        poly->clean_loop_points = -1;
        if (clean) {
            m_mesh->NewVisitStamp();
            continue;
        }
        std::vector<bsm_point*> mapped;
        const auto& pts = poly->points;
        for (size_t k = 0; k < pts.size(); ++k) {
            if (k + 8 < pts.size())
                m_located.Prefetch(pts[k + 8].get());
            const auto& p = pts[k];
            bsm_point* q = LocateRefPoint(*p);
            // Points that cannot be located are skipped, and consecutive points on the same mesh
            // point count as one visit, so a null edge is not reported as a self-intersection.
            if (q && (mapped.empty() || mapped.back() != q))
                mapped.push_back(q);
        }
        // A loop that visits no point twice (its closing point aside) is
        // clean; only one that does is searched pair by pair for the report.
        m_mesh->NewVisitStamp();
        bool repeated = false;
        for (size_t i = 0; i < mapped.size() && !repeated; ++i) {
            if (i > 0 && i + 1 == mapped.size() && mapped[i] == mapped[0])
                break;
            repeated = m_mesh->IsVisited(mapped[i]);
            m_mesh->MarkVisited(mapped[i]);
        }
        if (!repeated)
            continue;
        // Each matching pair gets a new number in both entries, and later pairs overwrite earlier
        // ones. With one mesh point at positions 1, 3 and 5, the pairs (1,3), (1,5), (3,5) get 1,
        // 2, 3, which leaves 2, 3, 3.
        std::vector<int> marker(mapped.size(), 0);
        int next = 0;
        bool failed = false;
        for (size_t i = 0; i < mapped.size(); ++i)
            for (size_t j = i + 1; j < mapped.size(); ++j) {
                if (mapped[i] != mapped[j] || (i == 0 && j + 1 == mapped.size()))
                    continue;
                TavDebug(L"BsmMesh", 2, L"  Self Intersection Detected on poly %d\n", poly->Serial());
                if (marker[i] || marker[j])
                    TavDebug(L"BsmMesh", 2, L"      Multi level self intersection!!\n");
                marker[i] = marker[j] = ++next;
                failed = true;
            }
        if (!failed)
            continue;
        anyFailed = true;
        OpenInvalidInputFile();
        if (m_invalidInput) {
            std::fprintf(m_invalidInput, "B_LOOP #loop id= %d\n", poly->Serial());
            for (size_t i = 0; i < mapped.size(); ++i) {
                const bsm_point* q = mapped[i];
                if (marker[i])
                    std::fprintf(m_invalidInput, "  %.12le %.12le %.12le # %d SIM= %d\n", q->x(), q->y(), q->z(),
                                 q->id, marker[i]);
                else
                    std::fprintf(m_invalidInput, "  %.12le %.12le %.12le # %d \n", q->x(), q->y(), q->z(), q->id);
            }
            std::fprintf(m_invalidInput, "E_LOOP # end of %d\n", poly->Serial());
        }
    }
    CloseInvalidInputFile();
    if (m_excuseSelfIntersection) {
        if (anyFailed)
            TavDebug(L"BsmMesh", 2, L"      SelfIntersections detected and excused.\n");
        return true;
    }
    if (anyFailed)
        m_mesh->AddError(1290, AString::Format(L"Self-intersecting input polygon; the polygons are written to %s.\n",
                                               InvalidInputFileName().c_str()));
    return !anyFailed;
}

// Drops input points that share a mesh point with their successor. It stops with false at a point
// that cannot be located, keeping the removals made so far, and also returns false when a closed
// loop falls below 4 entries.
bool bsm_initial_mesher::RemoveNullEdges(bsm_polygon* polygon, int& removed)
{
    auto& pts = polygon->points;
    for (size_t i = 0; i + 1 < pts.size();) {
        bsm_point* a = LocateRefPoint(*pts[i]);
        bsm_point* b = LocateRefPoint(*pts[i + 1]);
        if (!a || !b) {
            TavDebug(L"BsmMesh", 2, L"RNE: Problem finding mesh pts for polygon pts\n");
            return false;
        }
        if (a == b) {
            // The earlier of the two goes and the index stays, so a run of equal points shrinks to
            // its last one.
            pts.erase(pts.begin() + static_cast<long>(i));
            ++removed;
            continue;
        }
        ++i;
    }
    return !(polygon->IsClosed() && pts.size() < 4);
}

// Cuts turns that go out and straight back. On mesh points x, a, b, a, y, x it erases b and the
// second a, leaving x, a, y, x. After each cut it starts over, since the new neighbours may form
// another such turn.
bool bsm_initial_mesher::RemoveP1P2P1TypeSIL(bsm_polygon* polygon, int& removed)
{
    auto& pts = polygon->points;
    const size_t passes = pts.size();
    for (size_t pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (size_t i = 0; i + 2 < pts.size(); ++i) {
            bsm_point* a = LocateRefPoint(*pts[i]);
            bsm_point* c = LocateRefPoint(*pts[i + 2]);
            // The null test matters: two points that cannot be located would otherwise compare
            // equal and be cut.
            if (a && a == c) {
                pts.erase(pts.begin() + static_cast<long>(i + 1), pts.begin() + static_cast<long>(i + 3));
                removed += 2;
                changed = true;
                break;
            }
        }
        if (polygon->IsClosed() && pts.size() < 4)
            return false;
        if (!changed)
            break;
    }
    return true;
}

// Handles longer detours. At the first mesh point visited twice the loop is split in two, and the
// part with negligible area is dropped. It repeats until no point recurs, and returns false if
// both parts have real area or a closed loop has fewer than 4 entries.
bool bsm_initial_mesher::RemoveHangingSegments(bsm_polygon* polygon, int& removed)
{
    auto& pts = polygon->points;
    const size_t rounds = pts.size();
    for (size_t round = 0; round < rounds; ++round) {
        if (polygon->IsClosed() && pts.size() < 4)
            return false;
        m_mesh->NewVisitStamp();
        size_t first = 0, second = 0;
        bool found = false;
        std::vector<bsm_point*> mapped(pts.size());
        for (size_t i = 0; i < pts.size() && !found; ++i) {
            mapped[i] = LocateRefPoint(*pts[i]);
            if (!mapped[i])
                continue;
            // The closing repetition of the first point is not a repeat.
            if (i + 1 == pts.size() && polygon->IsClosed() && mapped[i] == mapped[0])
                break;
            if (m_mesh->IsVisited(mapped[i])) {
                second = i;
                for (first = 0; first < i && mapped[first] != mapped[i]; ++first) {
                }
                found = true;
            }
            m_mesh->MarkVisited(mapped[i]);
        }
        m_mesh->NewVisitStamp();
        if (!found)
            return true;
        // The loop between the two occurrences, closed by its first point.
        std::vector<bsm::refptr<bsm_point>> cut(pts.begin() + static_cast<long>(first),
                                               pts.begin() + static_cast<long>(second) + 1);
        std::vector<bsm::refptr<bsm_point>> rest(pts.begin(), pts.begin() + static_cast<long>(first));
        rest.insert(rest.end(), pts.begin() + static_cast<long>(second), pts.end());
        double ar1 = std::fabs(LoopArea(rest)), ar2 = std::fabs(LoopArea(cut));
        if (ar1 > m_manufTolSqr && ar2 > m_manufTolSqr) {
            TavDebug(L"BsmMesh", 2, L"ROHS: Self Intersecting polygon %d cannot be corrected. ar1=%le ar2=%le mftsqr=%le \n",
                     polygon->Serial(), ar1, ar2, m_manufTolSqr);
            return false;
        }
        removed += static_cast<int>(pts.size());
        // At most one part is above the tolerance here. If that is the detour, it becomes the
        // polygon; if neither is, the outer part is kept.
        if (ar2 > m_manufTolSqr)
            pts = cut;
        else
            pts = rest;
        // The old size was added above and the new one is subtracted here, so removed grows by the
        // number of entries dropped.
        removed -= static_cast<int>(pts.size());
        polygon->UpdateOpenEnds();
    }
    return true;
}

bool bsm_initial_mesher::IsCleanLoop(bsm_polygon* polygon)
{
    // What the three removals below would see: every point located, and the
    // located points distinct but for the closing repetition of the first.
    // Then none removes anything (a null edge, an a-b-a turn or a loop
    // between two visits of one point all repeat a located point), and the
    // walk over the points here marks them as the last removal's does, with
    // as many visit stamps.
    auto& pts = polygon->points;
    const size_t n = pts.size();
    if (n < 4)
        return false;
    m_mesh->NewVisitStamp();
    bool clean = true;
    bsm_point* first = nullptr;
    for (size_t i = 0; i < n && clean; ++i) {
        // LocateRefPoint without its messages: a point it cannot locate
        // sends the polygon through the removals, which report it.
        // A point the snapping gave its mesh point (found by its id) is
        // noted with it already.
        const bsm_pos& p = *pts[i];
        const bool selfPoint = pts[i]->has_list_pos && m_mesh->point_tree && !m_mesh->point_tree->GetSkipFilter();
        bsm_point* q = selfPoint ? nullptr : LocatedInput(*pts[i]);
        const bool noted = q != nullptr;
        if (!q)
            q = NearestMeshPoint(pts[i].get());
        if (!q || (*q - p).LengthSquared() > bsm::MinDSqr) {
            clean = false;
            break;
        }
        if (!noted)
            m_located.Set(&p, q);
        if (i == 0)
            first = q;
        // The closing repetition ends the walk before it is tested as a repeat, leaving the loop
        // clean.
        if (i + 1 == n && q == first)
            break;
        clean = !m_mesh->IsVisited(q);
        m_mesh->MarkVisited(q);
    }
    m_mesh->NewVisitStamp();
    return clean;
}

// Cleans each closed input polygon in three steps, from null edges to a-b-a turns to longer
// detours, each run only if the one before succeeded. Changes are not undone on failure. Always
// returns true; remaining self-intersections are left for CheckInputSelfIntersections to find.
bool bsm_initial_mesher::RemovePolygonHangingEdges()
{
    for (size_t i = 0; i < m_polygons.size();) {
        bsm_polygon* poly = m_polygons[i].get();
        if (!poly->IsClosed()) {
            TavDebug(L"BsmMesh", 2, L"RPHE: Polygon %d is open!!!\n", poly->Serial());
            ++i;
            continue;
        }
        // A loop that visits no mesh point twice loses no point.
        poly->clean_loop_points = -1;
        if (IsCleanLoop(poly)) {
            poly->clean_loop_points = poly->NumPoints();
            ++i;
            continue;
        }
        int start = poly->NumPoints();
        int r1 = 0, r2 = 0, r3 = 0;
        bool ok = RemoveNullEdges(poly, r1);
        // Each step may replace the end points of the list, so the open-end data is refreshed
        // before the next step asks whether the polygon is closed.
        poly->UpdateOpenEnds();
        if (!ok)
            TavDebug(L"BsmMesh", 2, L"RPHE: Polygon %d: RemoveNullEdges returns false\n", poly->Serial());
        if (ok) {
            ok = RemoveP1P2P1TypeSIL(poly, r2);
            poly->UpdateOpenEnds();
            if (!ok)
                TavDebug(L"BsmMesh", 2, L"RPHE: Polygon %d: RemoveP1P2P1TypeSIL returns false\n", poly->Serial());
        }
        if (ok) {
            ok = RemoveHangingSegments(poly, r3);
            poly->UpdateOpenEnds();
            if (!ok)
                TavDebug(L"BsmMesh", 2, L"RPHE: Polygon %d: RemoveHangingSegments returns false\n", poly->Serial());
        }
        if (poly->NumPoints() != start)
            TavDebug(L"BsmMesh", 2, L"RPHE: Final: Polygon %d has %d [%d-%d-%d-%d] points\n", poly->Serial(),
                     poly->NumPoints(), start, r1, r2, r3);
        // A failed polygon is deleted only if 3 or fewer entries are left. One that failed because
        // both its parts have real area stays in the list.
        if (!ok && IsDegenerateLoop(poly)) {
            m_polygons.erase(m_polygons.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    // The removals can shrink a loop below the area limits, so the polygons are filtered again. If
    // this adds a closing point, the count no longer matches clean_loop_points and the loop is
    // walked again later.
    CheckPolygons();
    m_cleanLoopsKnown = true;
    // Taken last, so that any later change to the mesh makes the clean results void.
    m_cleanLoopsChange = m_mesh->change_count;
    return true;
}
