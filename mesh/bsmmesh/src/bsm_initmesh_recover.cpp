// bsm_initial_mesher: recovery of the polygon edges as chains of preserved
// mesh edges (by swapping, then by point addition), and the mesh points along
// a line.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <utility>

#include "bsm_mesher_state.h"
#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_refine_points.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_timing.h"

namespace {



// A key that does not depend on direction: the smaller hash value goes in the high half, so points
// with hash values 7 and 3 give 3 << 32 | 7 whichever comes first. Two pairs share a mapper if
// their hash values agree in the low 32 bits.
uint64_t PairKey(const bsm_point* a, const bsm_point* b)
{
    auto x = static_cast<uint32_t>(a->hash_value), y = static_cast<uint32_t>(b->hash_value);
    if (x > y)
        std::swap(x, y);
    return (static_cast<uint64_t>(x) << 32) | y;
}

// The mapper of the pair's key, made with the pair's ends if it is new.
EdgeMapper& MapperOf(std::unordered_map<uint64_t, EdgeMapper>& mappers, uint64_t key, bsm_point* a, bsm_point* b)
{
    // The ends are written only for a new entry, so a later caller with the pair reversed leaves
    // them as they are. The returned reference stays good while other mappers are added, because
    // unordered_map does not move its elements when it grows.
    auto [it, made] = mappers.try_emplace(key);
    if (made) {
        it->second.a = a;
        it->second.b = b;
    }
    return it->second;
}

// Takes null, so that the result of a FindLineSeg can be passed in unchecked. The mark is
// preserved_a; preserved_b, which BreakToughEdges reads, is not touched.
void Preserve(bsm_lineseg* s)
{
    if (s)
        s->preserved_a = 1;
}

// The cross product of b - a and p - a in the x-y plane (the mesher's
// polygons lie in a plane of constant z): positive with p left of a->b.
double Side(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p)
{
    // With a = (0, 0), b = (2, 0) and p = (1, 3) this is 2 * 3 - 0 * 1 = 6, so p is on the left.
    // The size is twice the area of the triangle, not a distance, so compare signs or ratios of
    // it.
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// Whether a-b crosses c-d with each segment's ends on either side of the
// other's line and farther than MinD from it, and where (mu along a-b). The
// crossing is found from those sides, which stay accurate at any angle.
bool CrossesClearOfEnds(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d, bsm_pos& x,
                        double& mu)
{
    // The distance tests come first: past them no end lies on the other segment's line, so each
    // side below has a definite sign.
    const double limit = bsm::MinDSqr;
    if (!IsClearOfLine(a, b, c, limit) || !IsClearOfLine(a, b, d, limit) || !IsClearOfLine(c, d, a, limit) ||
        !IsClearOfLine(c, d, b, limit))
        return false;
    const double sc = Side(a, b, c), sd = Side(a, b, d), sa = Side(c, d, a), sb = Side(c, d, b);
    if ((sc > 0.0) == (sd > 0.0) || (sa > 0.0) == (sb > 0.0))
        return false;
    // sc and sd have opposite signs here, so sc - sd cannot be zero; the same holds for sa and sb.
    // For a = (0, 0), b = (4, 0), c = (1, 1), d = (1, -3): sc = 4 and sd = -12, so x lies 4/16 of
    // the way from c to d, at (1, 0). sa = -4 and sb = 12 give mu = 0.25, the same point seen
    // along a-b.
    x = c + (d - c) * (sc / (sc - sd));
    mu = sa / (sa - sb);
    return true;
}

// Whether the probe crosses s away from the ends of both, and where (mu along
// the probe). The segments' own Intersect solves the normal equations, whose
// error grows with the inverse square of the angle: a long side of a thin
// polygon and a mesh edge along it that cross well clear of their ends can
// come back apart by more than MinD there, and are confirmed by their sides.
bool Crosses(const bsm_lineseg& probe, const bsm_lineseg& s, bsm_pos& x, double& mu)
{
    double dsqr = 0.0;
    // The test by sides runs only when Intersect does not answer 4. x and mu are handed to
    // Intersect first, so read them only after a true result.
    return probe.Intersect(s, x, mu, dsqr, false) == 4 ||
           CrossesClearOfEnds(*probe.From, *probe.To, *s.From, *s.To, x, mu);
}

// Calls visit(triangle, edge opposite p) for each triangle around p until
// visit returns true.
template <class Visit>
void ForEachOppositeEdge(bsm_mesh* mesh, bsm_point* p, Visit visit)
{
    // The triangles come in the order the mesh gives them, and a visit that returns true ends the
    // search, so with several matches the first one in that order wins. Elements that are not
    // triangles are passed over.
    std::vector<bsm_element*> around;
    mesh->GetConnectedElemList(around, p);
    for (bsm_element* e : around) {
        if (!e->IsTriangle())
            continue;
        auto* t = static_cast<bsm_triangle*>(e);
        if (bsm_lineseg* opposite = t->OppositeLineSeg(static_cast<unsigned>(t->IndexOfPoint(p))))
            if (visit(t, opposite))
                return;
    }
}

} // namespace

// True for a point strictly between the ends and within the larger of MinD and the manufacturing
// tolerance of the line. For a segment from (0, 0) to (10, 0) and a tolerance of 0.01, the point
// (4, 0.001) has mu = 0.4 and is on it, while (10, 0) has mu = 1 and is not: a segment's own ends
// never count. foot and mu are set even when the answer is false.
bool bsm_initial_mesher::IsPointOnSegment(const bsm_lineseg& seg, const bsm_pos& p, bsm_pos& foot, double& mu) const
{
    foot = seg.ProjectPoint(p, mu);
    if (!(bsm::zerotol < mu && mu < 1.0 - bsm::zerotol))
        return false;
    double d = (p - foot).LengthSquared();
    bool on = d <= bsm::MinDSqr || d <= m_manufTolSqr;
    if (m_verboseMatching)
        TavDebug(L"BsmMesh", 2, L"    IsPointOnSegment %ls dsqr= %le mu= %le\n", on ? L"YES" : L"NO", d, mu);
    return on;
}

// Notes that the recovery edge runs along the mesh segment a-b, so that the edge can be split when
// a point is later put into that segment. Until a mapper is first asked for, the notes go to a
// flat list, which is cheaper than filling the map; after that they go straight to the mapper.
void bsm_initial_mesher::LayOnSegment(bsm_point* a, bsm_point* b, recovery_edge* edge)
{
    if (!m_mappersMade) {
        m_laidEdges.push_back({PairKey(a, b), a, b, edge});
        return;
    }
    GetMapper(a, b, true)->edges.push_back(edge);
}

void bsm_initial_mesher::MakeMappers()
{
    // The mappers as laying each edge in turn would have made them: the
    // first edge laid on a segment names its ends, the edges keep their order.
    m_mappersMade = true;
    m_mappers.reserve(m_mappers.size() + m_laidEdges.size());
    for (const LaidEdge& laid : m_laidEdges)
        MapperOf(m_mappers, laid.key, laid.a, laid.b).edges.push_back(laid.edge);
    // Swapping with an empty vector gives the memory back, which clear() would not do. The list is
    // not used again while m_mappersMade stays set.
    std::vector<LaidEdge>().swap(m_laidEdges);
}

// Any call with two points, even a mere lookup, turns the flat list into the map first; otherwise
// edges laid earlier would be missed. Without create, the result is null when nothing is laid on
// the pair.
EdgeMapper* bsm_initial_mesher::GetMapper(bsm_point* a, bsm_point* b, bool create)
{
    if (!a || !b)
        return nullptr;
    if (!m_mappersMade)
        MakeMappers();
    uint64_t key = PairKey(a, b);
    if (!create) {
        auto it = m_mappers.find(key);
        return it != m_mappers.end() ? &it->second : nullptr;
    }
    return &MapperOf(m_mappers, key, a, b);
}

// Splits a recovery edge at a mesh point in one of two ways. Without preservedMode the edge is
// still missing from the mesh, and its halves go to the back of m_pending to be recovered in turn.
// With preservedMode the edge already lies on a segment that the point has just broken, so both
// parts must be in the mesh; they are marked and the halves are laid on them. In that mode list,
// if given, receives the halves.
bool bsm_initial_mesher::SplitRecoveryEdge(recovery_edge* edge, bsm_point* point, bool preservedMode,
                                           std::vector<bsm::refptr<recovery_edge>>* list)
{
    if (!edge || !point)
        return false;
    if (!preservedMode) {
        // An edge that already has both halves keeps them, and the new point is ignored. This
        // counts as success, since the halves carry the work on.
        if (edge->left && edge->right)
            return true;
        edge->Split(point, NextRecoveryEdgeId(), NextRecoveryEdgeId());
        m_pending.push_back(edge->left);
        m_pending.push_back(edge->right);
        return true;
    }
    bsm_lineseg* s1 = m_mesh->FindLineSeg(edge->From, point, false);
    bsm_lineseg* s2 = m_mesh->FindLineSeg(point, edge->To, false);
    if (!s1 || !s2) {
        TavDebug(L"BsmMesh", 1, L"FATAL: Broken parts of a preserved edge dont exist.\n");
        return false;
    }
    Preserve(s1);
    Preserve(s2);
    edge->Split(point, 0, 0);
    bsm_lineseg* parts[2] = {s1, s2};
    recovery_edge* children[2] = {edge->left.get(), edge->right.get()};
    for (int i = 0; i < 2; ++i) {
        if (list)
            list->emplace_back(children[i]);
        if (!parts[i]->From || !parts[i]->To) {
            TavDebug(L"BsmMesh", 2, i == 0 ? L"Mapper not found! line 752\n" : L"Mapper not found! line 764\n");
            return false;
        }
        LayOnSegment(parts[i]->From, parts[i]->To, children[i]);
        // The segment is kept with the mesh's change count, which lets VerifyPointsBetweenPoints
        // skip the lookup if nothing has changed by then.
        children[i]->mapped_segment = parts[i];
        children[i]->mapped_change = m_mesh->change_count;
    }
    return true;
}

// Marks the sides that were found in the mesh from the start, using the segments kept with them,
// so they need no search. They are only marked: no recovery edge is laid on them here.
void bsm_initial_mesher::PreservePresentSides()
{
    const double start = GetThreadCpuSeconds();
    size_t count = 0;
    for (const auto& poly : m_polygons)
        count += poly->present_sides.size();
    TavDebug(L"BsmMesh", 2, L"Preserving by swap...pass %d %d edges\n", 0, static_cast<int>(count));
    const bool noteClose = m_verboseMatching || TavDebugEnabled(L"BsmMesh", 2);
    for (const auto& poly : m_polygons)
        for (const auto& side : poly->present_sides) {
            if (noteClose && IsSamePoint(*side.from, *side.to))
                TavDebug(L"BsmMesh", 2, L"PEBS:The end-points are very close?\n");
            Preserve(side.segment);
        }
    TavDebug(L"BsmMesh", 2, L"  Recovered ALL edges by swap\n");
    m_swapTime += GetThreadCpuSeconds() - start;
}

// Works through m_pending in two stages: up to 20 passes of swapping, which add points only where
// preserved edges are crossed, then rounds of point insertion for what is left. Finishing a stage
// is not enough for success, as VerifyPointsBetweenPoints must also find each recovered edge as a
// chain in the mesh. definite goes both ways: set on entry it keeps the swap stage from
// succeeding, and it is set here when a pass reports a fatal result.
bool bsm_initial_mesher::RecoverEdges(bool& definite)
{
    std::vector<bsm::refptr<recovery_edge>> recovered;
    if (m_mappersMade)
        m_mappers.reserve(m_mappers.size() + static_cast<size_t>(NumPending()));
    else
        m_laidEdges.reserve(m_laidEdges.size() + static_cast<size_t>(NumPending()));
    const double start = GetThreadCpuSeconds();
    for (int pass = 0; pass < 20; ++pass) {
        TavDebug(L"BsmMesh", 2, L"Preserving by swap...pass %d %d edges\n", pass, NumPending());
        if (m_progress.IsAborted())
            return false;
        // change_count is the test for progress. A pass that leaves it as it was would meet the
        // same obstacles again, so the passes stop there.
        int before = m_mesh->change_count;
        bool fatal = false;
        if (PreserveEdgesBySwap(fatal, recovered) && !definite) {
            TavDebug(L"BsmMesh", 2, L"  Recovered ALL edges by swap\n");
            m_swapTime += GetThreadCpuSeconds() - start;
            if (!VerifyPointsBetweenPoints(recovered)) {
                TavDebug(L"BsmMesh", 2, L"PreserveEdgesBySwap suceeded, but VerifyPointsBetweenPoints failed!!\n");
                return false;
            }
            return true;
        }
        if (fatal)
            definite = true;
        if (m_mesh->change_count == before) {
            TavDebug(L"BsmMesh", 2, L"  Mesh has not changed in the %d pass\n", pass);
            TavDebug(L"BsmMesh", 2, L"  Can not recover by swap. definite\n");
            break;
        }
    }
    m_swapTime += GetThreadCpuSeconds() - start;
    // Point insertion is skipped when only swaps are allowed or the failure is already known to be
    // final.
    if (m_swapOnly || definite) {
        TavDebug(L"BsmMesh", 2, L"  Cant preserve by swap only. or fatal\n");
        return false;
    }
    const double insertionStart = GetThreadCpuSeconds();
    // The limit is worked out anew each round from the edges still pending: 3 of them allow j up
    // to 299, and it shifts as edges are split or recovered.
    for (int j = 0; !m_pending.empty() && j < 100 * NumPending(); ++j) {
        int before = m_mesh->change_count;
        std::vector<bsm::refptr<bsm_lineseg>> tough;
        bool fatal = false;
        if (PreserveEdgesByPtInsertion(fatal, recovered, tough)) {
            m_insertionTime += GetThreadCpuSeconds() - insertionStart;
            if (!VerifyPointsBetweenPoints(recovered)) {
                TavDebug(L"BsmMesh", 2,
                         L"PreserveEdgesByPtInsertion returns true, but VerifyPointsBetweenPoints failed!!\n");
                return false;
            }
            return true;
        }
        // Without an edge to break, the next round would start from the same state, so the
        // recovery gives up here.
        if (tough.empty()) {
            TavDebug(L"BsmMesh", 2, L"  No tough edges to break. Unpreserved edges exist. Recovery failed.\n");
            return false;
        }
        if (!BreakToughEdges(tough)) {
            TavDebug(L"BsmMesh", 2, L"  error in breaking tough edges\n");
            return false;
        }
        if (m_mesh->change_count == before)
            return false;
    }
    m_insertionTime += GetThreadCpuSeconds() - insertionStart;
    return m_pending.empty();
}

// Empties m_pending once. Halves made by a split join the back of the queue and are handled in the
// same pass, while failed edges are set aside and put back only at the end, so the loop does not
// take them up again. True means that no edge failed.
bool bsm_initial_mesher::PreserveEdgesBySwap(bool& fatal, std::vector<bsm::refptr<recovery_edge>>& recovered)
{
    std::vector<bsm::refptr<recovery_edge>> failed;
    int recoveredHere = 0;
    auto markRecovered = [&](recovery_edge* edge, bsm_lineseg* seg, bsm_point* pa, bsm_point* pb) {
        Preserve(seg);
        recovered.emplace_back(edge);
        LayOnSegment(pa, pb, edge);
        edge->mapped_segment = seg;
        edge->mapped_change = m_mesh->change_count;
        ++recoveredHere;
    };
    auto pendingEnds = [this](size_t j) { return std::pair(m_pending[j]->From, m_pending[j]->To); };
    // Ends that lie close together are only told of (and the matching test
    // only speaks when asked to).
    const bool noteClose = m_verboseMatching || TavDebugEnabled(L"BsmMesh", 2);
    while (!m_pending.empty()) {
        // The segments of the edges next in line are fetched ahead (most of
        // their ends are their own nearest mesh points).
        m_mesh->PrefetchLineSegsAhead(0, m_pending.size(), pendingEnds);
        bsm::refptr<recovery_edge> edge = std::move(m_pending.front());
        m_pending.pop_front();
        bsm_point* pa = NearestMeshPoint(edge->From);
        bsm_point* pb = NearestMeshPoint(edge->To);
        if (!pa || !pb || m_progress.IsAborted())
            return false;
        // Both ends have the same nearest mesh point, so there is no edge to recover; it is
        // dropped and counts neither as recovered nor as failed.
        if (pa == pb)
            continue;
        if (noteClose && IsSamePoint(*pa, *pb))
            TavDebug(L"BsmMesh", 2, L"PEBS:The end-points are very close?\n");
        if (bsm_lineseg* seg = m_mesh->FindLineSeg(pa, pb, false)) {
            markRecovered(edge.get(), seg, pa, pb);
            continue;
        }
        bool noRetry = false, split = false;
        bool ok = RecoverOneEdgeBySwap(pa, pb, noRetry, split, edge.get(), recovered);
        // The search starts at the first point given and can get stuck from one side only, so it
        // is tried from the other end, unless the first try found that this cannot help.
        if (!ok && !noRetry) {
            split = false;
            ok = RecoverOneEdgeBySwap(pb, pa, noRetry, split, edge.get(), recovered);
        }
        if (!ok) {
            failed.push_back(edge);
            continue;
        }
        // A split edge is listed although no single segment joins its ends; its halves are
        // pending, and the check at the end looks for a chain of segments instead.
        if (split) {
            recovered.push_back(edge);
            ++recoveredHere;
        } else if (bsm_lineseg* seg = m_mesh->FindLineSeg(pa, pb, false)) {
            markRecovered(edge.get(), seg, pa, pb);
        }
    }
    // 20 failures with nothing recovered are fatal, and RecoverEdges then gives up without
    // inserting points. With 19 failures, or with one edge recovered, the later stages still get
    // their chance.
    if (recoveredHere == 0) {
        if (failed.size() >= 20) {
            TavDebug(L"BsmMesh", 2, L" recovery 0 out of %d. Marking it fatal.\n", static_cast<int>(failed.size()));
            fatal = true;
        } else {
            TavDebug(L"BsmMesh", 2, L" recovery 0 out of %d. NOT marking it fatal.\n", static_cast<int>(failed.size()));
        }
    }
    bool none = failed.empty();
    for (auto& e : failed)
        m_pending.push_back(e);
    return none;
}

// Finds what blocks pa-pb as it leaves pa, looking only at the edges opposite pa in its triangles.
// If a vertex lies on the way, vertex is set and crossing must not be used; otherwise crossing is
// where the returned edge is met. A null result means that neither was found.
bsm_lineseg* bsm_initial_mesher::GetEdgeIntersectingTheEdge(bsm_point* pa, bsm_point* pb, bsm_triangle*& triangle,
                                                            bsm_point*& vertex, bsm_pos& crossing,
                                                            recovery_edge* edge)
{
    triangle = nullptr;
    vertex = nullptr;
    bsm_lineseg probe(pa, pb);
    // Closeness is measured from the root edge, not from the piece at hand. A piece runs between
    // mesh points that may each be off the line by the tolerance, and measuring from it would let
    // the error grow with each split.
    const bsm_lineseg* reference = edge ? static_cast<const bsm_lineseg*>(edge->Root()) : &probe;
    double mu = 0.0;
    bsm_pos fa = reference->ProjectPoint(*pa, mu);
    bsm_pos fb = reference->ProjectPoint(*pb, mu);
    bsm_point a(fa), b(fb);
    bsm_lineseg projected(&a, &b);
    bsm_lineseg* found = nullptr;
    ForEachOppositeEdge(m_mesh, pa, [&](bsm_triangle* t, bsm_lineseg* opposite) {
        bsm_pos foot;
        double m = 0.0;
        for (bsm_point* v : {opposite->From, opposite->To})
            if (IsPointOnSegment(projected, *v, foot, m)) {
                vertex = v;
                triangle = t;
                found = opposite;
                return true;
            }
        if (Crosses(probe, *opposite, crossing, m)) {
            triangle = t;
            found = opposite;
            return true;
        }
        return false;
    });
    return found;
}

// Tries to bring pa-pb into the mesh. A vertex on the way splits the edge there; a crossed
// preserved edge gets a point at the crossing; a free edge is swapped away, first by
// RecoverEdgeByFlips and then by a walk that turns edges about pa. On true, split tells that a
// vertex divided the edge. noRetry on false tells the caller that starting from pb is of no use.
// edge must not be null.
bool bsm_initial_mesher::RecoverOneEdgeBySwap(bsm_point* pa, bsm_point* pb, bool& noRetry, bool& split,
                                              recovery_edge* edge, std::vector<bsm::refptr<recovery_edge>>& recovered)
{
    noRetry = false;
    split = false;
    bsm_triangle* tri = nullptr;
    bsm_point* vertex = nullptr;
    bsm_pos crossing;
    bsm_lineseg* crossed = GetEdgeIntersectingTheEdge(pa, pb, tri, vertex, crossing, edge);
    bsm_lineseg probe(pa, pb);
    bsm_pos foot;
    double mu = 0.0;
    if (vertex) {
        bsm_lineseg toVertex(pa, vertex), fromVertex(vertex, pb);
        // If pb lies between pa and the vertex, or pa between the vertex and pb, a half would
        // reach past the edge it came from. It would be split again in the same way without end,
        // so the attempt stops.
        if (IsPointOnSegment(toVertex, *pb, foot, mu)) {
            TavDebug(L"BsmMesh", 2, L" endless loop detector kicked in on pb\n");
            noRetry = true;
            return false;
        }
        if (IsPointOnSegment(fromVertex, *pa, foot, mu)) {
            TavDebug(L"BsmMesh", 2, L" endless loop detector kicked in on pa\n");
            noRetry = true;
            return false;
        }
        SplitRecoveryEdge(edge, vertex, false, nullptr);
        split = true;
        return true;
    }
    if (!crossed) {
        TavDebug(L"BsmMesh", 2, L"    missing edge does not intersect any edge??\n");
        return false;
    }
    // Inserts the crossing into a preserved edge and splits the recovery edges laid on it.
    auto insertIntoPreserved = [&](bsm_lineseg* c, const bsm_pos& x) -> bool {
        if (m_swapOnly) {
            TavDebug(L"BsmMesh", 2, L"          edge [%d %d] is preserved\n", PointId(c->From), PointId(c->To));
            noRetry = true;
            return false;
        }
        // The ends are saved before the insertion because c is broken by it, and the mapper is
        // found by the old pair of ends.
        bsm_point* c0 = c->From;
        bsm_point* c1 = c->To;
        bsm_point* n = m_mesh->InsertPoint(x, c->FirstElement(), true, nullptr);
        if (!n) {
            TavDebug(L"BsmMesh", 2, L"      Insert point failed.\n");
            noRetry = true;
            return false;
        }
        SplitRecoveryEdge(edge, n, false, nullptr);
        EdgeMapper* m = GetMapper(c0, c1, false);
        if (!m) {
            TavDebug(L"BsmMesh", 2, L"ROEBS: How come recovered edge has no mapper? [%d %d]\n", PointId(c0), PointId(c1));
            return false;
        }
        // The list is copied because each split lays new halves on segments and so changes the
        // mappers while the edges are being gone through.
        std::vector<recovery_edge*> laid(m->edges.begin(), m->edges.end());
        for (recovery_edge* r : laid)
            SplitRecoveryEdge(r, n, true, &recovered);
        return true;
    };
    // Flips are tried only when the first crossed edge is free. They may fail part of the way, and
    // the swaps made by then stay in the mesh.
    if (!crossed->IsPreservedOrFacetBoundary() && RecoverEdgeByFlips(pa, pb, edge)) {
        TavDebug(L"BsmMesh", 3, L"          Recovered [%d %d] by swap\n", PointId(pa), PointId(pb));
        Preserve(m_mesh->FindLineSeg(pa, pb, false));
        return true;
    }
    // Swaps may have changed the mesh around pa.
    crossed = GetEdgeIntersectingTheEdge(pa, pb, tri, vertex, crossing, edge);
    // A vertex that shows up only after the swaps is not used for a split here; the edge is left
    // to the try from pb or to a later pass.
    if (!crossed || vertex)
        return false;
    if (crossed->IsPreservedOrFacetBoundary()) {
        if (m_swapOnly) {
            TavDebug(L"BsmMesh", 2, L" missing edge intersects a preserved edge in swap only mode!\n");
            noRetry = true;
            return false;
        }
        return insertIntoPreserved(crossed, crossing);
    }
    // Each step looks at the quad pa, c, e, d, where e lies beyond the crossed edge c-d. Swapping
    // c-d for pa-e leaves the triangles pa, c, e and pa, d, e, and the probe then goes on through
    // c-e or d-e, unless e is pb. The bound of 1500 steps stops a walk that makes no headway.
    for (int step = 0; step < 1500; ++step) {
        bsm_point* c = crossed->From;
        bsm_point* d = crossed->To;
        bsm_element* otherElement = crossed->OtherElement(tri);
        if (!otherElement || !otherElement->IsTriangle())
            return false;
        bsm_point* e = static_cast<bsm_triangle*>(otherElement)->GetOppositePoint(crossed);
        if (!e)
            return false;
        // Both tests are needed: the root edge tells whether e is near the original line, and the
        // edge itself whether e lies within this piece, since the root can reach well beyond it.
        if (IsPointOnSegment(*edge->Root(), *e, foot, mu) && IsPointOnSegment(*edge, *e, foot, mu)) {
            SplitRecoveryEdge(edge, e, false, nullptr);
            split = true;
            return true;
        }
        // If one of the two triangles that the swap would make is already in the mesh, the swap
        // would make it twice.
        if (m_mesh->FindTriangle(pa, c, e) || m_mesh->FindTriangle(pa, d, e))
            return false;
        if (m_mesh->SwapTest(crossed, true, false) != should_swap) {
            TavDebug(L"BsmMesh", 2, L"        Unswappable quad. Cant recover now.\n");
            return false;
        }
        if (!RecoverySwap(crossed)) {
            TavDebug(L"BsmMesh", 2, L"Error in swapping the edge\n");
            return false;
        }
        bsm_element* t1 = m_mesh->FindTriangle(pa, c, e);
        bsm_element* t2 = m_mesh->FindTriangle(pa, d, e);
        bsm_lineseg* ce = m_mesh->FindLineSeg(c, e, false);
        bsm_lineseg* de = m_mesh->FindLineSeg(d, e, false);
        if (!t1 || !t2 || !ce || !de)
            return false;
        // The new diagonal starts at pa, so once e is pb it is the edge that was wanted.
        if (e == pb) {
            bsm_lineseg* s = m_mesh->FindLineSeg(pa, pb, false);
            if (!s) {
                TavDebug(L"BsmMesh", 2, L"      How can this be? We just recovered it?\n");
                return false;
            }
            TavDebug(L"BsmMesh", 3, L"          Recovered [%d %d] by swap\n", PointId(pa), PointId(pb));
            Preserve(s);
            return true;
        }
        bsm_pos x;
        if (Crosses(probe, *ce, x, mu)) {
            crossed = ce;
            tri = static_cast<bsm_triangle*>(t1);
        } else if (Crosses(probe, *de, x, mu)) {
            crossed = de;
            tri = static_cast<bsm_triangle*>(t2);
        } else {
            TavDebug(L"BsmMesh", 2, L"        What no intersections???\n");
            return false;
        }
        if (crossed->IsPreservedOrFacetBoundary())
            return insertIntoPreserved(crossed, x);
    }
    TavDebug(L"BsmMesh", 2, L"  error. endless loop?\n");
    return false;
}

// Walks from pa to pb through the triangles without changing the mesh and lists the edges met on
// the way. They are kept as pairs of points, since the swaps that follow replace the segments.
// Anything that flips cannot deal with, such as a preserved edge, a vertex on the line or a gap,
// gives false and an empty list.
bool bsm_initial_mesher::CollectCrossingEdges(bsm_point* pa, bsm_point* pb, recovery_edge* edge,
                                              std::vector<std::pair<bsm_point*, bsm_point*>>& crossing)
{
    crossing.clear();
    bsm_triangle* tri = nullptr;
    bsm_point* vertex = nullptr;
    bsm_pos x;
    bsm_lineseg* crossed = GetEdgeIntersectingTheEdge(pa, pb, tri, vertex, x, edge);
    if (!crossed || vertex)
        return false;
    const bsm_lineseg probe(pa, pb);
    bsm_pos foot;
    double mu = 0.0;
    // Each step enters the triangle beyond the crossed edge; the segment
    // leaves it through one of its two other edges unless it ends there.
    for (size_t step = 0; step <= m_mesh->element_list.size(); ++step) {
        if (crossed->IsPreservedOrFacetBoundary()) {
            crossing.clear();
            return false;
        }
        crossing.emplace_back(crossed->From, crossed->To);
        bsm_element* beyond = crossed->OtherElement(tri);
        if (!beyond || !beyond->IsTriangle())
            break;
        auto* t = static_cast<bsm_triangle*>(beyond);
        bsm_point* e = t->GetOppositePoint(crossed);
        if (!e)
            break;
        // The end is tested before the check for a vertex on the line, so that reaching pb counts
        // as success.
        if (e == pb)
            return true;
        if (IsPointOnSegment(probe, *e, foot, mu))
            break;
        bsm_lineseg* next = nullptr;
        for (bsm_point* end : {crossed->From, crossed->To}) {
            bsm_lineseg* s = m_mesh->FindLineSeg(end, e, false);
            if (s && Crosses(probe, *s, x, mu)) {
                next = s;
                break;
            }
        }
        if (!next)
            break;
        crossed = next;
        tri = t;
    }
    crossing.clear();
    return false;
}

// Swaps the edge between two triangles and notes the new diagonal and the four sides of the quad
// in m_swappedByRecovery. Recovery swaps go through here so that those pairs are on record;
// calling SwapEdge directly would leave them out.
bool bsm_initial_mesher::RecoverySwap(bsm_lineseg* s)
{
    bsm_point* p = s->From;
    bsm_point* q = s->To;
    bsm_element* e1 = s->FirstElement();
    bsm_element* e2 = s->SecondElement();
    if (!e1 || !e2 || !e1->IsTriangle() || !e2->IsTriangle())
        return false;
    // The opposite points are read before the swap, since afterwards s no longer separates the two
    // triangles.
    bsm_point* a = static_cast<bsm_triangle*>(e1)->GetOppositePoint(s);
    bsm_point* b = static_cast<bsm_triangle*>(e2)->GetOppositePoint(s);
    if (!m_mesh->SwapEdge(s, false))
        return false;
    for (const auto& pair : {std::pair{a, b}, std::pair{p, a}, std::pair{p, b}, std::pair{q, a}, std::pair{q, b}})
        m_swappedByRecovery.push_back(pair);
    return true;
}

// Removes the edges that cross pa-pb by swapping them in turn, until none is left and the mesh
// holds pa-pb itself. An edge that cannot be swapped yet goes to the back of the queue, because
// swaps near it may free it. Swaps are not undone on failure, so the caller must look at the mesh
// afresh.
bool bsm_initial_mesher::RecoverEdgeByFlips(bsm_point* pa, bsm_point* pb, recovery_edge* edge)
{
    std::vector<std::pair<bsm_point*, bsm_point*>> crossing;
    if (!CollectCrossingEdges(pa, pb, edge, crossing))
        return false;
    std::deque<std::pair<bsm_point*, bsm_point*>> work(crossing.begin(), crossing.end());
    const bsm_lineseg probe(pa, pb);
    bsm_pos x;
    double mu = 0.0;
    // Each swap that leaves its new diagonal off the segment takes one
    // crossing away; a round without a swap means that none can be made.
    // A quad whose two diagonals both cross the segment can be swapped back
    // and forth while every other crossing stays unswappable: the swaps are
    // bounded, well past what any recovery that ends takes.
    size_t idle = 0;
    // For 5 crossings this allows 25 + 80 + 64 = 169 swaps.
    const size_t maxSwaps = crossing.size() * crossing.size() + 16 * crossing.size() + 64;
    size_t swaps = 0;
    // idle counts the refusals since the last swap; once it exceeds the length of the queue, each
    // waiting edge has been refused in turn and nothing has changed between.
    while (!work.empty() && idle <= work.size() && swaps < maxSwaps) {
        auto [p, q] = work.front();
        work.pop_front();
        bsm_lineseg* s = m_mesh->FindLineSeg(p, q, false);
        if (!s)
            return false;
        if (m_mesh->SwapTest(s, true, false) != should_swap) {
            work.emplace_back(p, q);
            ++idle;
            continue;
        }
        bsm_point* a = static_cast<bsm_triangle*>(s->FirstElement())->GetOppositePoint(s);
        bsm_point* b = static_cast<bsm_triangle*>(s->SecondElement())->GetOppositePoint(s);
        if (!RecoverySwap(s))
            return false;
        ++swaps;
        idle = 0;
        // A diagonal that ends at pa or pb shares that end with the segment and cannot cross it,
        // so it needs no more work.
        if (a == pa || a == pb || b == pa || b == pb)
            continue;
        bsm_lineseg* diagonal = m_mesh->FindLineSeg(a, b, false);
        if (diagonal && Crosses(probe, *diagonal, x, mu))
            work.emplace_back(a, b);
    }
    // An empty queue alone is not proof, so the segment is looked up as well.
    return work.empty() && m_mesh->FindLineSeg(pa, pb, false) != nullptr;
}

// Goes through m_pending, keeping edges that are now in the mesh and breaking each of the others
// at one point. The halves join the queue and are handled in the same call. Edges that could not
// be broken are put back at the end, and what blocked them is listed in tough for BreakToughEdges.
// True means that nothing is left pending.
bool bsm_initial_mesher::PreserveEdgesByPtInsertion(bool& fatal, std::vector<bsm::refptr<recovery_edge>>& recovered,
                                                    std::vector<bsm::refptr<bsm_lineseg>>& tough)
{
    const int budget = 100 * NumPending();
    int insertions = 0;
    std::vector<bsm::refptr<recovery_edge>> retry;
    auto pendingEnds = [this](size_t j) { return std::pair(m_pending[j]->From, m_pending[j]->To); };
    while (!m_pending.empty()) {
        // The segments of the edges next in line are fetched ahead (most of
        // their ends are their own nearest mesh points).
        m_mesh->PrefetchLineSegsAhead(0, m_pending.size(), pendingEnds);
        bsm::refptr<recovery_edge> edge = m_pending.front();
        m_pending.pop_front();
        // An edge tried 25 times is no longer worked on but goes back to the queue, so the result
        // stays false while it is there.
        if (edge->attempts >= 25) {
            retry.push_back(edge);
            continue;
        }
        if (++edge->attempts >= 10)
            TavDebug(L"BsmMesh", 2, L"  %d th attempt to Preserve By Pt Addition: %d [%d %d] lsegid= %d\n",
                     edge->attempts, edge->id, PointId(edge->From), PointId(edge->To), edge->id);
        if (bsm_lineseg* seg = m_mesh->FindLineSeg(edge->From, edge->To, false)) {
            Preserve(seg);
            LayOnSegment(edge->From, edge->To, edge.get());
            edge->mapped_segment = seg;
            edge->mapped_change = m_mesh->change_count;
            recovered.push_back(edge);
            continue;
        }
        bsm_lineseg* crossed = nullptr;
        bsm_point* p = FindAndInsertBreakPoint(edge.get(), crossed);
        if (p && p != edge->From && p != edge->To) {
            // The budget is fixed on entry at 100 insertions per pending edge, so 2 edges allow
            // 200. When it is spent, the untouched edges simply stay in m_pending.
            if (++insertions >= budget)
                break;
            continue;
        }
        retry.push_back(edge);
        // A segment of its own is made from the two ends, as the mesh's segment may be gone by the
        // time the list is used; BreakToughEdges looks it up again by those ends.
        if (crossed)
            tough.emplace_back(new bsm_lineseg(crossed->From, crossed->To));
        else
            TavDebug(L"BsmMesh", 2, L"  No intersecting edge? And no insertion?\n");
    }
    for (auto& e : retry)
        m_pending.push_back(e);
    return m_pending.empty();
}

// Splits a missing edge at one point and returns that point, or null when no split was made. A
// mesh vertex already on the line is used as it is; otherwise a point goes in where the edge
// crosses an edge opposite pa or pb. After a null result, crossed tells the caller what stood in
// the way, if anything was found.
bsm_point* bsm_initial_mesher::FindAndInsertBreakPoint(recovery_edge* edge, bsm_lineseg*& crossed)
{
    crossed = nullptr;
    bsm_point* pa = NearestMeshPoint(edge->From);
    bsm_point* pb = NearestMeshPoint(edge->To);
    if (!pa || !pb) {
        TavDebug(L"BsmMesh", 2, L"  what p1 or p2 null???? %d %d\n", PointId(pa), PointId(pb));
        return nullptr;
    }
    bsm_lineseg probe(pa, pb);
    const bsm_lineseg* reference = edge->Root();
    double mu = 0.0;
    bsm_pos fa = reference->ProjectPoint(*pa, mu);
    bsm_pos fb = reference->ProjectPoint(*pb, mu);
    bsm_point a(fa), b(fb);
    bsm_lineseg projected(&a, &b);
    // The crossing nearest the middle is chosen, which keeps the halves from becoming very
    // unequal: of crossings at mu 0.1 and 0.6 the distances are 0.4 and 0.1, and 0.6 wins.
    // Accepted values lie within 0.5 of the middle, so starting at 2.0 lets the first one in.
    double bestDistance = 2.0;
    bsm_pos best;
    // The triangles that have pa or pb as a vertex, each edge opposite them.
    bsm_point* onEdge = nullptr;
    for (bsm_point* end : {pa, pb}) {
        ForEachOppositeEdge(m_mesh, end, [&](bsm_triangle*, bsm_lineseg* opposite) {
            bsm_pos foot;
            double m = 0.0;
            for (bsm_point* v : {opposite->From, opposite->To})
                if (v != pa && v != pb && IsPointOnSegment(projected, *v, foot, m)) {
                    onEdge = v;
                    return true;
                }
            bsm_pos x;
            if (Crosses(probe, *opposite, x, m) && bsm::zerotol < m && m < 1.0 - bsm::zerotol &&
                std::fabs(m - 0.5) < bestDistance) {
                bestDistance = std::fabs(m - 0.5);
                best = x;
                crossed = opposite;
            }
            return false;
        });
        if (onEdge)
            return SplitRecoveryEdge(edge, onEdge, false, nullptr) ? onEdge : nullptr;
    }
    if (!crossed) {
        TavDebug(L"BsmMesh", 2, L"whoa! no intersection with missing edge??\n");
        return nullptr;
    }
    EdgeMapper* mapper = nullptr;
    bsm_point* c0 = crossed->From;
    bsm_point* c1 = crossed->To;
    // The mapper is fetched now, while the crossed edge still stands; the recovery edges laid on
    // it must be split at the same point further down, or they would refer to a segment that is
    // gone.
    if (crossed->IsPreservedOrFacetBoundary()) {
        mapper = GetMapper(c0, c1, false);
        if (!mapper && !bsm::Mesher().mapperMissingNoted) {
            bsm::Mesher().mapperMissingNoted = true;
            TavDebug(L"BsmMesh", 2, L"F&IBPT: No mapper for preserved edge!! Mapper is messed.\n");
        }
    }
    bsm_point* existing = MatchingMeshPoint(best);
    bsm_pos foot;
    double m = 0.0;
    // A mesh point already sits at the crossing but is off the original line. Splitting there
    // would bend the edge away from its side, so nothing is done.
    if (existing && IsSamePoint(*existing, best) && !IsPointOnSegment(*edge->Root(), *existing, foot, m))
        return nullptr;
    bool fatal = false;
    bsm_lineseg* keep = crossed;
    // Holds a reference so that the crossed edge outlives the insertion, which may take it out of
    // the mesh.
    bsm::refptr<bsm_lineseg> holdCrossed(keep);
    bsm::refptr<bsm_point> breakPoint(new bsm_point(best));
    bsm_point* n = InsertPointWithDeferral(breakPoint.get(), fatal);
    // A point that turns out to be pa or pb would give a half equal to the edge itself, with
    // nothing gained.
    if (!n || fatal || n == pa || n == pb)
        return nullptr;
    if (!SplitRecoveryEdge(edge, n, false, nullptr))
        return nullptr;
    if (mapper) {
        // Copied for the same reason as in RecoverOneEdgeBySwap: splitting lays the halves on
        // mappers while the list is read.
        std::vector<recovery_edge*> laid(mapper->edges.begin(), mapper->edges.end());
        for (recovery_edge* r : laid)
            if (!SplitRecoveryEdge(r, n, true, nullptr))
                return nullptr;
    }
    return n;
}

// Breaks the segments that blocked an insertion. In each pass the longest edge around the segment
// is broken, and this goes on until the segment itself is no longer in the mesh, an edge turns out
// to be locked, or 100 passes are over. The list is emptied at the end.
bool bsm_initial_mesher::BreakToughEdges(std::vector<bsm::refptr<bsm_lineseg>>& tough)
{
    if (!bsm::Mesher().toughEdgesNoted) {
        bsm::Mesher().toughEdgesNoted = true;
        TavDebug(L"BsmMesh", 2, L"BREAK TOUGH EDGES CALLED. Mapper might get messed\n");
    }
    for (auto& copy : tough) {
        for (int pass = 0; pass < 100; ++pass) {
            bsm_lineseg* s = m_mesh->FindLineSeg(copy->From, copy->To, false);
            if (!s) {
                TavDebug(L"BsmMesh", 2, L"    Broken in %d pass\n", pass);
                break;
            }
            // Break the longest of the segment and its triangles' edges at its middle.
            bsm_lineseg* longest = s;
            for (bsm_element* e : s->elements)
                for (int i = 0; i < e->NumLineSegs(); ++i) {
                    bsm_lineseg* x = e->GetLineSeg(static_cast<unsigned>(i));
                    // Edges marked preserved_b are left alone. With a segment of length 1 between
                    // triangles whose longest side is 3, that side goes first; the segment is
                    // broken once no neighbour is longer.
                    if (x && !x->preserved_b && x->LengthSquared() > longest->LengthSquared())
                        longest = x;
                }
            if (!BreakEdgeUnlessLocked(m_mesh, longest, 2))
                break;
        }
    }
    tough.clear();
    return true;
}

// Checks that each recovered edge can be followed through the mesh from end to end. The points
// found are not kept, as only the success of the search counts.
bool bsm_initial_mesher::VerifyPointsBetweenPoints(const std::vector<bsm::refptr<recovery_edge>>& list)
{
    auto ends = [&list](size_t j) { return std::pair(list[j]->From, list[j]->To); };
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        // An edge that is a segment of the mesh: GetPointsOnLine would give
        // its ends, and with this build's commands recorded it records
        // nothing either. A segment found joining the edge's ends with the
        // mesh as it is now still stands (most edges were found so, with
        // nothing changed since): it is not looked up, nor are the
        // segments ahead fetched for it.
        if (m_mesh->command_recorded) {
            if (e->mapped_segment && e->mapped_change == m_mesh->change_count &&
                e->mapped_segment->JoinsPoints(e->From, e->To))
                continue;
            m_mesh->PrefetchLineSegsAhead(i, list.size(), ends);
            if (m_mesh->FindLineSeg(e->From, e->To, false))
                continue;
        }
        std::vector<bsm_point*> points;
        if (!GetPointsOnLine(e->From, e->To, points)) {
            TavDebug(L"BsmMesh", 2, L"NGPBP Failed for re [%d %d]\n", PointId(e->From), PointId(e->To));
            // A piece of a split edge may fail without harm to the result; only an edge without a
            // parent makes the whole check fail.
            if (!e->parent)
                return false;
        }
    }
    return true;
}

// Divides an edge along the mesh points that now lie on it. For points pa, p1, p2, pb it is split
// at p1 and its right half at p2, so the pieces hang as a chain of right halves. An edge that is
// one segment is left whole.
bool bsm_initial_mesher::ResplitRecoveryEdge(recovery_edge* edge)
{
    if (m_mesh->FindLineSeg(edge->From, edge->To, false))
        return true;
    std::vector<bsm_point*> points;
    if (!GetPointsOnLine(edge->From, edge->To, points)) {
        TavDebug(L"BsmMesh", 2, L"NGPBP failing !!\n");
        return false;
    }
    recovery_edge* current = edge;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        current->Split(points[i], 0, 0);
        current = current->right.get();
    }
    return true;
}

// Lists the mesh points from pa to pb, both included, as a chain of mesh segments. The walk never
// goes back on a choice, so it can fail in one direction and work in the other; a result found
// from pb is turned round, so out still begins with pa. On failure out is empty.
bool bsm_initial_mesher::GetPointsOnLine(bsm_point* pa, bsm_point* pb, std::vector<bsm_point*>& out)
{
    bsm_command_recorder recorder(m_mesh);
    recorder.Record("COMMAND_bsmutil GetPointsOnLine %.12le %.12le %.12le %.12le %.12le %.12le %.12le # (x1,y1,z1) "
                    "(x2,y2,z2)\n",
                    pa->x(), pa->y(), pa->z(), pb->x(), pb->y(), pb->z(), m_manufTolRatio);
    if (NewGetPointsBetweenPoints(pa, pb, out))
        return true;
    out.clear();
    TavDebug(L"BsmMesh", 2, L"NGPBP failed from pa to pb, trying pb to pa\n");
    std::vector<bsm_point*> reversed;
    if (!NewGetPointsBetweenPoints(pb, pa, reversed)) {
        TavDebug(L"BsmMesh", 2, L"NGPBP failed from pb to pa as well, returning false\n");
        return false;
    }
    TavDebug(L"BsmMesh", 2, L"NGPBP succeeded from pb to pa, returning pts in correct order\n");
    out.assign(reversed.rbegin(), reversed.rend());
    return true;
}

// Follows mesh segments through the candidates, which must be sorted from pa to pb and contain pa.
// It moves only forward in the list, so it ends, but a wrong choice is not taken back. With
// segments pa-q1, pa-q2 and q2-pb, nearest first goes to q1 and is stuck, while farthest first
// goes to q2 and then pb. After a failure out may hold part of a chain.
bool bsm_initial_mesher::WalkChainOfSegments(bsm_point* pa, bsm_point* pb, const std::vector<bsm_point*>& candidates,
                                             bool farthestFirst, std::vector<bsm_point*>& out)
{
    out.clear();
    size_t start = 0;
    while (start < candidates.size() && candidates[start] != pa)
        ++start;
    if (start == candidates.size())
        return false;
    out.push_back(pa);
    size_t current = start;
    while (candidates[current] != pb) {
        bsm_point* here = candidates[current];
        if (m_mesh->FindLineSeg(here, pb, false)) {
            out.push_back(pb);
            return true;
        }
        size_t next = candidates.size();
        if (!farthestFirst) {
            for (size_t j = current + 1; j < candidates.size(); ++j)
                if (m_mesh->FindLineSeg(here, candidates[j], false)) {
                    next = j;
                    break;
                }
        } else {
            // j is compared before it is lowered, so the loop runs from the last candidate down to
            // current + 1 without the unsigned index wrapping.
            for (size_t j = candidates.size(); j-- > current + 1;)
                if (m_mesh->FindLineSeg(here, candidates[j], false)) {
                    next = j;
                    break;
                }
        }
        if (next == candidates.size()) {
            TavDebug(L"BsmMesh", 2, L"NewGetPointsBetweenPoints --> Line seg not found !!!\n");
            return false;
        }
        out.push_back(candidates[next]);
        current = next;
    }
    return true;
}

// Gathers the mesh points near the line, sorts them along it and looks for a chain of segments
// through them, in three tries: nearest point first, farthest first, then only the points that
// ContainsPointInside accepts. Each try is made only if the one before failed.
bool bsm_initial_mesher::NewGetPointsBetweenPoints(bsm_point* pa, bsm_point* pb, std::vector<bsm_point*>& out)
{
    out.clear();
    if (m_mesh->FindLineSeg(pa, pb, false)) {
        out = {pa, pb};
        return true;
    }
    // A negative tolerance means that it was never set. A direct segment has been dealt with above
    // and does not need it.
    if (m_manufTol < 0.0) {
        TavDebug(L"BsmMesh", 1, L"Manufacturing tolerance not set, bailing out\n");
        return false;
    }
    bsm_lineseg seg(pa, pb);
    std::vector<bsm_point*> candidates{pa};
    const double t = m_manufTol;
    bsm_point_tree_iterator it = m_mesh->NewPointTreeIterator();
    // The box is widened by the tolerance on each side because it can be flat: for a line along y
    // = 0 and a tolerance of 0.01 it covers y from -0.01 to 0.01. It only narrows the choice;
    // IsPointOnSegment decides.
    m_mesh->CollectPointsInBox(it, std::fmin(pa->x(), pb->x()) - t, std::fmin(pa->y(), pb->y()) - t,
                               std::fmin(pa->z(), pb->z()) - t, std::fmax(pa->x(), pb->x()) + t,
                               std::fmax(pa->y(), pb->y()) + t, std::fmax(pa->z(), pb->z()) + t);
    for (bsm_point** slot = it.Current(); slot; slot = it.Advance()) {
        bsm_point* q = *slot;
        bsm_pos foot;
        double mu = 0.0;
        if (q != pa && q != pb && IsPointOnSegment(seg, *q, foot, mu))
            candidates.push_back(q);
    }
    candidates.push_back(pb);
    SortPointsByMu(candidates, seg);
    if (WalkChainOfSegments(pa, pb, candidates, false, out))
        return true;
    TavDebug(L"BsmMesh", 2, L"NGPBP --> Shortest-segment-first fails, will try longest.\n");
    TavDebug(L"BsmMesh", 2, L"NGPBP --> Trying longest-segment-first now\n");
    if (WalkChainOfSegments(pa, pb, candidates, true, out)) {
        TavDebug(L"BsmMesh", 2, L"NGPBP --> Longest-segment-first works !\n");
        return true;
    }
    TavDebug(L"BsmMesh", 2, L"NGPBP --> Longest-segment-first also fails !\n");
    TavDebug(L"BsmMesh", 2, L"NGPBP --> Trying straight-line now\n");
    std::vector<bsm_point*> straight{pa};
    // The candidates are already sorted, so the points picked from them keep their order along the
    // line.
    for (bsm_point* q : candidates)
        if (q != pa && q != pb && seg.ContainsPointInside(*q))
            straight.push_back(q);
    straight.push_back(pb);
    if (WalkChainOfSegments(pa, pb, straight, true, out)) {
        TavDebug(L"BsmMesh", 2, L"NGPBP --> Straight line works !\n");
        return true;
    }
    TavDebug(L"BsmMesh", 2, L"NGPBP --> Straight line also fails, bailing out.\n");
    out.clear();
    return false;
}

// Puts the points in order along seg by their projection: mu of 0.2, 0.8, 0.5 becomes 0.2, 0.5,
// 0.8. Points whose mu differs by no more than zerotol are told apart by their distances from the
// ends and, last, by the length of their position vectors, so the order does not rest on rounding
// in mu.
bool bsm_initial_mesher::SortPointsByMu(std::vector<bsm_point*>& points, const bsm_lineseg& seg) const
{
    std::vector<double> mu(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        seg.ProjectPoint(*points[i], mu[i]);
    auto flipNeeded = [&](size_t i, size_t j) {
        if (points[i] == points[j])
            return false;
        if (std::fabs(mu[i] - mu[j]) > bsm::zerotol)
            return mu[i] > mu[j];
        double di = (*points[i] - *seg.From).LengthSquared(), dj = (*points[j] - *seg.From).LengthSquared();
        if (dj + bsm::MinDSqr < di)
            return true;
        if (dj > di + bsm::MinDSqr)
            return false;
        double ei = (*points[i] - *seg.To).LengthSquared(), ej = (*points[j] - *seg.To).LengthSquared();
        if (ei > ej + bsm::MinDSqr)
            return true;
        if (ei + bsm::MinDSqr < ej)
            return false;
        return (ToVec(*points[j])).LengthSquared() < (ToVec(*points[i])).LengthSquared();
    };
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (flipNeeded(i, j)) {
                // mu is moved along with its point, since later comparisons use both by the same
                // index.
                std::swap(points[i], points[j]);
                std::swap(mu[i], mu[j]);
            }
    // This is only a message; the points are sorted and the result is true all the same.
    if (!mu.empty() && (mu.front() < 0.0 || mu.back() > 1.0))
        TavDebug(L"BsmMesh", 2, L"Warning : SortPointsByMu --> mu<0 or mu>1 ???\n");
    return true;
}

// Collects the mesh vertices strictly between pa and pb by stepping from each one to the next. An
// empty list with true means that a single segment joins them. After the walk breaks off, true
// only says that at least one vertex was found, not that pb was reached.
bool bsm_initial_mesher::CollectVerticesOnLine(bsm_point* pa, bsm_point* pb, std::vector<bsm_point*>& out)
{
    out.clear();
    if (m_mesh->FindLineSeg(pa, pb, false))
        return true;
    // A temporary recovery edge serves as the root, so each step measures closeness from the whole
    // line pa-pb and not from the shorter rest that is left.
    bsm::refptr<recovery_edge> probe(new recovery_edge(pa, pb, 0));
    bsm_point* current = pa;
    for (int guard = 0; guard < 100000; ++guard) {
        bsm_triangle* tri = nullptr;
        bsm_point* vertex = nullptr;
        bsm_pos crossing;
        GetEdgeIntersectingTheEdge(current, pb, tri, vertex, crossing, probe.get());
        // No vertex means that the line goes on through the middle of an edge, or that nothing was
        // found; this walk cannot follow it further.
        if (!vertex || vertex == pb)
            break;
        out.push_back(vertex);
        current = vertex;
        if (m_mesh->FindLineSeg(vertex, pb, false))
            return true;
    }
    bool found = !out.empty();
    if (!found)
        out.clear();
    return found;
}
