/*
 * Puts a point into the triangulation of a facet by the Delaunay rule: triangles whose
 * circumsphere holds the point form a cavity, and the cavity's border is joined to the point.
 * Prediction collects the cavity and its directed border, validates them and fills the lists of
 * triangles to delete and to make, without touching the mesh; implementation then carries out
 * those lists. The lists are static and shared by all inserters, so a prediction must be
 * implemented before the next one starts. For a point on an edge, one inserter runs per facet and
 * their predictions add up.
 */
#include "SdrMesh/SdrDelaunayInserter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// An empty optional means that the environment has not been asked yet, which differs from a switch
// known to be off.
struct InserterSwitches {
    std::optional<bool> useCache, verifyCache, verifyImplement;
};
InserterSwitches g_inserter;

// The variable's presence decides, not its value, so setting it to 0 still turns the switch on.
// The answer is kept until SdrResetDelaunaySwitches empties the slots; a later change of the
// environment goes unnoticed before that.
bool Switch(std::optional<bool>& slot, const char* name)
{
    if (!slot)
        slot = std::getenv(name) != nullptr;
    return *slot;
}

// Works only where mPrint is in scope, so the static functions call TavDebug directly. The
// arguments are not evaluated when printing is off and must have no side effects.
#define VMM_TRACE(...)                                                                                                 \
    do {                                                                                                               \
        if (mPrint)                                                                                                    \
            TavDebug(L"VMM", 2, __VA_ARGS__);                                                                          \
    } while (0)

} // namespace

void SdrResetDelaunaySwitches() { g_inserter = InserterSwitches(); }

bool SegmentContainsPoint(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p)
{
    bsm_point pa(a), pb(b);
    // The segment is declared after its two end points and is therefore destroyed before them.
    bsm_lineseg s(&pa, &pb);
    return s.ContainsPointInside(p);
}

// One set of lists for the whole process, made on first use. It outlives the inserters, and this
// is how a prediction reaches CreateNewTriangles after the inserter that made it is gone.
SdrDelaunayInserter::Shared& SdrDelaunayInserter::Lists()
{
    static Shared lists;
    return lists;
}

int SdrDelaunayInserter::InstanceCount() { return Lists().instances; }

// The instance counter is left alone; it keeps counting over the whole run.
void SdrDelaunayInserter::ClearLists()
{
    Shared& s = Lists();
    s.search.clear();
    s.cavity.clear();
    s.cavityEdges.clear();
    s.edgeFacets.clear();
    s.predictedDeleted.clear();
    s.predictedNew.clear();
}

// The facet is taken from the start triangle and bounds the whole insertion. mVertex serves the
// geometric tests and the probe triangles; the vertex that ends up in the new triangles is fetched
// from the mesh in CreateNewTriangles. A null start is accepted here and turned down by
// InsertPoint.
SdrDelaunayInserter::SdrDelaunayInserter(SdrMesh* mesh, const bsm_pos& position, SdrTriangle* start, SdrEdge* edge,
                                         bool testRun)
    : mTestRun(testRun), mEdge(edge), mMesh(mesh), mStart(start), mFacet(start ? start->GetFacet() : nullptr),
      mVertex(position.x(), position.y(), position.z(), id::invalidID)
{
    ++Lists().instances;
}

// ---- Spheres ----

SdrSphere SdrDelaunayInserter::ComputeSphere(SdrTriangle* t, double tol)
{
    // The triangle is laid in a plane with q0 at the origin and q1 at (L, 0), where the
    // circumcentre has a closed form. Example: q0 (0,0,0), q1 (4,0,0), q2 (0,2,0) give L = 4, x2 =
    // 0, y2 = 2, so cx = 2 and cy = 1. The centre is (2,1,0) and the squared radius 5. A
    // degenerate triangle returns the record as default-constructed.
    SdrSphere s;
    t->GetNormal();
    const bsm_pos &q0 = *t->GetVertex(0), &q1 = *t->GetVertex(1), &q2 = *t->GetVertex(2);
    bsm_vec d1 = q1 - q0;
    double L = d1.Length();
    if (L < tol) {
        TavDebug(L"VMM", 2, L"CSP  bad triangle.\n");
        return s;
    }
    bsm_vec e1 = d1 / L;
    bsm_vec n = e1.Cross(q2 - q0);
    double nl = n.Length();
    // nl is the height of q2 above the line through q0 and q1, and it becomes the divisor y2
    // below. The negated comparison also catches a NaN.
    if (!(nl > tol)) {
        TavDebug(L"VMM", 2, L"CSP  points colinear\n");
        return s;
    }
    n = n / nl;
    bsm_vec e2 = n.Cross(e1);
    double x2 = (q2 - q0).Dot(e1), y2 = (q2 - q0).Dot(e2);
    double cx = L / 2.0;
    // Both expressions are algebraically the same height of the centre but round differently;
    // their mean is used. In the example above they are 4 / 4 and (16 - 12) / 4, both 1.
    double cy1 = (x2 * x2 + y2 * y2 - L * x2) / (2.0 * y2);
    double cy2 = ((L - x2) * L + (x2 * x2 + y2 * y2 - L * L)) / (2.0 * y2);
    double cy = 0.5 * (cy1 + cy2);
    bsm_pos c = q0 + e1 * cx + e2 * cy;
    double d[3] = {(q0 - c).LengthSquared(), (q1 - c).LengthSquared(), (q2 - c).LengthSquared()};
    double m = (d[0] + d[1] + d[2]) / 3.0;
    // Mean relative deviation of the three squared distances from their average. A large value is
    // logged, yet the sphere is still used.
    double err = (std::fabs(1 - d[0] / m) + std::fabs(1 - d[1] / m) + std::fabs(1 - d[2] / m)) / 3.0;
    if (err > 1e-10)
        TavDebug(L"VMM", 2, L"    TriSphere Error = %le (%le %le %le)\n", err, d[0], d[1], d[2]);
    s.centre[0] = c.x();
    s.centre[1] = c.y();
    s.centre[2] = c.z();
    // The slight enlargement makes a point exactly on the sphere count as inside, because
    // PointInSphere asks for a ratio strictly below 1.
    s.radiusSqr = m * 1.000000000001;
    // Hash and id are stored with the sphere so that GetSphere can tell whether a cached entry
    // still fits its triangle.
    s.hashValue = t->HashValue();
    s.elementId = t->id;
    return s;
}

SdrSphere SdrDelaunayInserter::GetSphere(SdrMesh* mesh, SdrTriangle* t, bool store)
{
    // Without the switch the cache is neither read nor filled, and the sphere is computed on each
    // call.
    if (!Switch(g_inserter.useCache, "UseSphereDataMap"))
        return ComputeSphere(t, bsm::MinDSqr);
    auto it = mesh->mSphereCache.find(t);
    // The map is keyed by address, so finding an entry is not enough: another triangle may now
    // live there, or the same one may have changed. Id and hash must both agree, otherwise the
    // sphere is computed again.
    if (it != mesh->mSphereCache.end() && it->second.elementId == t->id && it->second.hashValue == t->HashValue()) {
        if (!Switch(g_inserter.verifyCache, "VerifySphereDataMap"))
            return it->second;
        SdrSphere fresh = ComputeSphere(t, bsm::MinDSqr);
        double dc = 0.0;
        for (int k = 0; k < 3; ++k)
            dc += (fresh.centre[k] - it->second.centre[k]) * (fresh.centre[k] - it->second.centre[k]);
        if (dc > bsm::MinDSqr)
            TavDebug(L"VMM", 2, L"SdrM::GSP            Cached sphere center too far.\n");
        if (std::fabs(fresh.radiusSqr - it->second.radiusSqr) > bsm::MinDSqr)
            TavDebug(L"VMM", 2, L"SdrM::GSP            Cached sphere radius wrong\n");
        // In verifying mode the fresh sphere is what the caller gets; the cached entry is compared
        // but not replaced.
        return fresh;
    }
    SdrSphere s = ComputeSphere(t, bsm::MinDSqr);
    if (store)
        mesh->mSphereCache[t] = s;
    return s;
}

// Must run for a triangle that leaves the mesh, since the cache holds its bare address as key.
void SdrDelaunayInserter::ForgetSphere(SdrMesh* mesh, SdrTriangle* t) { mesh->mSphereCache.erase(t); }

bool SdrDelaunayInserter::PointInSphere(SdrTriangle* t, bool print) const
{
    SdrSphere s = GetSphere(mMesh, t, true);
    // A negative squared radius marks a sphere that could not be computed; the point then counts
    // as outside.
    if (s.radiusSqr < 0.0) {
        TavDebug(L"VMM", 2, L"  What rccsqr is < 0??\n");
        return false;
    }
    bsm_pos c(s.centre[0], s.centre[1], s.centre[2]);
    // Comparing squares avoids a root. With centre (2,1,0) and squared radius 5, the point (1,1,0)
    // gives 1 / 5 = 0.2 and is inside, while (5,1,0) gives 9 / 5 = 1.8 and is outside.
    double ratio = (mVertex - c).LengthSquared() / s.radiusSqr;
    bool inside = ratio < 1.0;
    if (print) {
        const wchar_t* how = inside ? (ratio > 0.99999999 ? L"Ambiguously inside" : L"Inside")
                                    : (ratio < 1.00000001 ? L"Ambiguously outside" : L"Distinctly outside");
        TavDebug(L"VMM", 2, L"SdrD::PIS  %ls ratio= %.15lf\n", how, ratio);
        for (int k = 0; k < 3; ++k)
            TavDebug(L"VMM", 2, L"SdrD::PIS    dist %d = %le\n", k, (*t->GetVertex(k) - c).Length());
    }
    return inside;
}

// Tests the sphere that has a facet boundary edge as its diameter; inner edges are passed over.
// For an edge from (0,0,0) to (2,0,0) the squared limit is just under 1, so (1,0.5,0) with 0.25 is
// inside. The factor below 1 keeps the edge's own ends, which lie on that sphere, outside.
bool SdrDelaunayInserter::PointInEdgeSphere(SdrTriangle* t, bool print) const
{
    for (unsigned k = 0; k < 3; ++k) {
        bsm_lineseg* e = t->GetLineSeg(k);
        if (!e || !e->IsFacetBoundary())
            continue;
        bsm_pos mid = *e->From + (*e->To - *e->From) * 0.5;
        if ((mVertex - mid).LengthSquared() < 0.25 * e->LengthSquared() * 0.999999999999) {
            if (print)
                TavDebug(L"VMM", 2, L"SdrD::PIES  edge %d sphere contains the point\n", static_cast<int>(k));
            return true;
        }
    }
    return false;
}

// Gives the fold between two triangles across the edge in degrees, 0 when they continue each other
// flat. The result is -1000 when either triangle does not have the edge among its sides.
double SdrDelaunayInserter::NormalAngle(const bsm_lineseg* edge, SdrTriangle* t1, SdrTriangle* t2)
{
    auto sense = [edge](SdrTriangle* t) {
        for (int i = 0; i < 3; ++i) {
            const bsm_point* a = t->GetPoint(static_cast<unsigned>(i));
            const bsm_point* b = t->GetPoint(static_cast<unsigned>((i + 1) % 3));
            if (a == edge->From && b == edge->To)
                return 0;
            if (a == edge->To && b == edge->From)
                return 1;
        }
        return -1;
    };
    int s1 = sense(t1), s2 = sense(t2);
    if (s1 < 0 || s2 < 0)
        return -1000.0;
    double dot = t1->GetNormal().Dot(t2->GetNormal());
    // Neighbours with matching orientation run along their common edge in opposite directions. If
    // both run the same way, one normal points to the wrong side, and flipping the sign makes up
    // for it.
    if (s1 == s2)
        dot = -dot;
    // Rounding can lift the product of two unit normals just above 1, where acos would give NaN.
    if (dot > 1.0 && dot < 1.0000000001)
        dot = 1.0;
    return std::acos(dot) * 180.0 / M_PI;
}

// ---- Small operations ----

SdrTriangle* SdrDelaunayInserter::OtherTriangle(SdrTriangle* t, const bsm_lineseg* edge)
{
    // An edge with three or more triangles has no single opposite one. The null stops the cavity
    // search at such an edge and makes CollectCavityEdges treat it as border.
    if (edge->NumElements() >= 3) {
        TavDebug(L"VMM", 2, L"  Edge %d  has %d triangles on it. curtri= %d\n", edge->id, edge->NumElements(),
                 t ? t->id : -1);
        return nullptr;
    }
    return SdrAsTriangle(edge->OtherElement(t));
}

// Relies on the marks left by CollectCavityEdges, where visited means part of the cavity. A lone
// triangle on the edge is returned even when unmarked, and elements beyond the second are not
// looked at.
SdrTriangle* SdrDelaunayInserter::MarkedTriangleOfEdge(const bsm_lineseg* edge)
{
    SdrTriangle* first = SdrAsTriangle(edge->FirstElement());
    SdrTriangle* second = SdrAsTriangle(edge->SecondElement());
    if (first && (SdrIsVisited(first) || edge->NumElements() == 1))
        return first;
    if (second && SdrIsVisited(second))
        return second;
    return nullptr;
}

bool SdrDelaunayInserter::SameFacet(const SdrTriangle* a, const SdrTriangle* b)
{
    // Triangles count as different only when both have a facet and the facets differ; a missing
    // facet matches any other.
    return !(a->GetFacet() && b->GetFacet() && a->GetFacet() != b->GetFacet());
}

// ---- One facet ----

bool SdrDelaunayInserter::CollectCavity()
{
    Shared& s = Lists();
    // A new mark makes the triangles of earlier searches unvisited again.
    SdrNewVisitMark();
    s.search.push_back(mStart);
    // The list grows while it is walked, which gives a breadth-first search outwards from the
    // start triangle. An index is used because push_back may move the storage and would invalidate
    // iterators.
    for (size_t i = 0; i < s.search.size(); ++i) {
        SdrTriangle* t = s.search[i];
        // Two neighbours can both queue a triangle before its turn comes, so it may be met twice.
        if (SdrIsVisited(t))
            continue;
        SdrSetVisited(t);
        bool visitNeighbours = false;
        if (PointInSphere(t, false)) {
            s.cavity.push_back(t);
            visitNeighbours = true;
        } else {
            int forced = -1;
            for (unsigned k = 0; k < 3 && forced < 0; ++k) {
                bsm_lineseg* e = t->GetLineSeg(k);
                // The point lies on an inner edge of a triangle whose sphere misses it. If the
                // triangle stayed, that edge could become border and yield a new triangle of no
                // height, so it is taken into the cavity. Its neighbours are not queued from here.
                if (e && !e->IsPreservedOrFacetBoundary() && e->ContainsPointInside(mVertex))
                    forced = static_cast<int>(k);
            }
            if (forced >= 0) {
                TavDebug(L"VMM", 2, L"SdrD::CDT UnPE contains InsLoc. TriSphere Does not. Forcing it %d\n", forced);
                s.cavity.push_back(t);
                continue;
            }
            // A triangle whose sphere misses the point ends the search in its direction. The start
            // triangle is the exception: its neighbours are still queued, because one of their
            // spheres may hold the point.
            if (t != mStart) {
                if (mPrint) {
                    TavDebug(L"VMM", 2, L"SdrD::CDT Sphere of Tri %d does not contain the vert\n", t->id);
                    for (unsigned k = 0; k < 3; ++k) {
                        bsm_lineseg* e = t->GetLineSeg(k);
                        if (!e || !e->ContainsPointInside(mVertex))
                            continue;
                        if (e->IsPreservedOrFacetBoundary()) {
                            TavDebug(L"VMM", 2, L"SdrD::CDT PresEdge Contains Pt. Not Crossed\n");
                        } else {
                            double mu = 0.0;
                            bsm_pos foot = e->ProjectPoint(mVertex, mu);
                            TavDebug(L"VMM", 2,
                                     L"SdrD::CDT mu= %lf d= %le UnPresEdge Contains Pt. But Tri Not marked deleted?\n",
                                     mu, (foot - mVertex).Length());
                            PointInSphere(t, true);
                        }
                    }
                }
                continue;
            }
            if (mEdgeSphereFallback) {
                // In this mode a start triangle that fails the edge test as well ends the whole
                // search, not just this branch.
                if (!PointInEdgeSphere(t, mPrint)) {
                    VMM_TRACE(L"SdrD::CDT No implicit edge sphere contains pt\n");
                    break;
                }
                s.cavity.push_back(t);
            }
            visitNeighbours = true;
        }
        if (!visitNeighbours)
            continue;
        for (unsigned k = 0; k < 3; ++k) {
            bsm_lineseg* e = t->GetLineSeg(k);
            SdrTriangle* o = e ? OtherTriangle(t, e) : nullptr;
            // The cavity may not spread into another facet, as the border between facets has to
            // survive the insertion.
            if (o && !SdrIsVisited(o) && SameFacet(o, t))
                s.search.push_back(o);
        }
    }
    // The walk from the start triangle found nothing, so the facet's triangles are tested one by
    // one, whether or not they touch each other.
    if (s.cavity.empty() && mFacet) {
        if (mEdge) {
            bsm_pos mid = *mEdge->From + (*mEdge->To - *mEdge->From) * 0.5;
            VMM_TRACE(L"SdrD::CDT dsqr from edge middle %le, quarter of its length squared %le\n",
                      (mVertex - mid).LengthSquared(), 0.25 * mEdge->LengthSquared());
        }
        for (const auto& e : mFacet->elements)
            if (SdrTriangle* t = SdrAsTriangle(e.get()); t && PointInSphere(t, false))
                s.cavity.push_back(t);
    }
    return !s.cavity.empty();
}

bool SdrDelaunayInserter::CollectCavityEdges()
{
    Shared& s = Lists();
    // The search also marked triangles it then rejected. Under a new mark only cavity triangles
    // are visited, and all of them must be marked before the loop over the edges can tell inner
    // from border.
    SdrNewVisitMark();
    for (SdrTriangle* t : s.cavity) {
        SdrSetVisited(t);
        if (t->GetFacet() != mFacet) {
            TavDebug(L"VMM", 2, L"CCE  Deleted triangle is in a different facet?\n");
            return false;
        }
    }
    for (SdrTriangle* t : s.cavity)
        for (unsigned k = 0; k < 3; ++k) {
            bsm_lineseg* e = t->GetLineSeg(k);
            if (!e)
                continue;
            SdrTriangle* o = OtherTriangle(t, e);
            // An edge with cavity triangles on both sides is inner and vanishes with them. For [1
            // 2 3] and [3 2 4] the edge 2-3 drops out, leaving the border 1-2, 3-1, 2-4 and 4-3.
            if (o && SdrIsVisited(o))
                continue;
            auto* from = SdrAsVertex(e->From);
            auto* to = SdrAsVertex(e->To);
            // The ends are stored in the node order of the cavity triangle, so that from, to and
            // the new vertex form a triangle facing the same way as the one it replaces.
            if (t->LineSegSense(e) == 0)
                s.cavityEdges.push_back({from, to});
            else
                s.cavityEdges.push_back({to, from});
        }
    return true;
}

// Read-only check of the border against the point, run before anything is exported. It depends on
// the triangle marks set by CollectCavityEdges, so no new visit mark may be started in between.
bool SdrDelaunayInserter::ValidateCavity()
{
    Shared& s = Lists();
    bool valid = true;
    for (size_t i = 0; i < s.cavityEdges.size() && valid; ++i) {
        SdrVertex* from = s.cavityEdges[i].from;
        SdrVertex* to = s.cavityEdges[i].to;
        int nf = 0, nt = 0;
        for (size_t j = 0; j < s.cavityEdges.size(); ++j) {
            if (j == i)
                continue;
            const SdrEdgeEnds& o = s.cavityEdges[j];
            nf += (o.from == from || o.to == from) ? 1 : 0;
            nt += (o.from == to || o.to == to) ? 1 : 0;
        }
        // In a clean ring each end belongs to exactly one other border edge. If two parts of the
        // cavity touch at a single vertex, four border edges meet there, the count is 3 and the
        // cavity is refused.
        if (nf != 1 || nt != 1) {
            VMM_TRACE(L"GDS::VC ice= %d [%d %d] has nf = %d and nt= %d\n", static_cast<int>(i), SdrPointId(from),
                      SdrPointId(to), nf, nt);
            valid = false;
            break;
        }
        SdrEdge* mesh = mMesh->FindEdge(from, to);
        auto invalidEdge = [&](const wchar_t* text) {
            VMM_TRACE(L"GDS::VC %ls\n", text);
            VMM_TRACE(L"GDS::VC %ls\n", mesh && mesh->IsFacetBoundary() ? L"Invalid cavity edge is preserved"
                                                                        : L"Invalid cavity edge is NOT preserved");
            valid = false;
        };
        // The new edge from one end to the point must not run through the other end, because the
        // new triangle would collapse onto a line.
        if (SegmentContainsPoint(*from, mVertex, *to)) {
            invalidEdge(L"New Edge 1 Contains Cavity Vertex");
            break;
        }
        if (SegmentContainsPoint(*to, mVertex, *from)) {
            invalidEdge(L"New Edge 2 Contains Cavity Vertex");
            break;
        }
        // The point is being placed on this edge, so no triangle is made over it and the height
        // test below must not see it. ExportChanges leaves the same edge out.
        if (mesh && mesh == mEdge)
            continue;
        if (SegmentContainsPoint(*from, *to, mVertex)) {
            VMM_TRACE(L"GDS::VC cavity edge [%d %d] contains the point\n", SdrPointId(from), SdrPointId(to));
            if (mEdge && mesh && mesh->IsFacetBoundary() && mEdge->IsFacetBoundary())
                VMM_TRACE(L"GDS::VC Edins is also a preserved edge. Multiple Edge Pt on two PEs!\n");
        }
        if (mesh) {
            SdrTriangle* inside = MarkedTriangleOfEdge(mesh);
            SdrTriangle* across = inside ? OtherTriangle(inside, mesh) : nullptr;
            if (inside && across && SameFacet(inside, across)) {
                double oldAngle = NormalAngle(mesh, inside, across);
                // The probe is the triangle that would replace the inner one on this edge.
                // Comparing the fold to the outside neighbour before and after shows a new crease;
                // this is only traced and does not refuse the cavity.
                SdrTriangle probe(from, to, &mVertex, id::invalidID);
                double newAngle = NormalAngle(mesh, &probe, across);
                if (newAngle - oldAngle > 45.0)
                    VMM_TRACE(L"GDS::VC What? Crease Created??? deltrift= %d, neift= %d OCA= %lf NCA= %lf Ignored\n",
                              inside->GetFacet() ? inside->GetFacet()->id : -1,
                              across->GetFacet() ? across->GetFacet()->id : -1, oldAngle, newAngle);
            }
        }
        // A new triangle without height is refused wherever it lies.
        double altitude = SdrTriangleTwiceMinAltitude(*from, *to, mVertex);
        // Below MinD the cavity is refused and the loop ends through its condition. From MinD up
        // to 100 times MinD the triangle is accepted with a warning.
        if (altitude < bsm::MinD) {
            TavDebug(L"VMM", 2, L"VCE    NewTriAlt %le (Just %lf of MinD()) ZAT!! [%d %d] Reject cavity\n", altitude,
                     altitude / bsm::MinD, SdrPointId(from), SdrPointId(to));
            valid = false;
        } else if (altitude < 100.0 * bsm::MinD) {
            TavDebug(L"VMM", 2, L"VCE    NewTriAlt %le (Just %lf of MinD()) ZAT!! [%d %d] Warning.\n", altitude,
                     altitude / bsm::MinD, SdrPointId(from), SdrPointId(to));
        }
    }
    if (!valid)
        TavDebug(L"VMM", 2, L"SdrD::CDT         Cavity fails verification. Point will not be inserted.\n");
    return valid;
}

// Adds this cavity to the predictions instead of replacing them, so that InsertOnEdge can gather
// several facets. The mesh itself stays as it is until CreateNewTriangles.
bool SdrDelaunayInserter::ExportChanges()
{
    Shared& s = Lists();
    for (SdrTriangle* t : s.cavity) {
        // A triangle may be listed for deletion once only, since the implementation unissues each
        // entry.
        if (std::find(s.predictedDeleted.begin(), s.predictedDeleted.end(), t) != s.predictedDeleted.end()) {
            VMM_TRACE(L"SdrD::EC del_tri already in list?\n");
            continue;
        }
        s.predictedDeleted.push_back(t);
    }
    for (const SdrEdgeEnds& e : s.cavityEdges) {
        SdrEdge* mesh = mMesh->FindEdge(e.from, e.to);
        if (!mesh) {
            TavDebug(L"VMM", 2, L"SdrD::EC How can edge disappear? We have not deleted the tris yet!\n");
            continue;
        }
        if (mesh == mEdge)
            continue;
        // No triangle is made over an edge that holds the point or has an end within MinD of it,
        // as it would have no area.
        if (mesh->ContainsPointInside(mVertex)) {
            VMM_TRACE(L"SdrD::EC Point %d on seg [%d %d]. Ignore\n", mVertex.id, SdrPointId(e.from), SdrPointId(e.to));
            continue;
        }
        if ((*e.from - mVertex).LengthSquared() < bsm::MinDSqr || (*e.to - mVertex).LengthSquared() < bsm::MinDSqr) {
            VMM_TRACE(L"SdrD::EC Trivial Triangle? [%d %d %d] Ignore it.\n", SdrPointId(e.from), SdrPointId(e.to),
                      mVertex.id);
            continue;
        }
        // The third vertex stays null and stands for the point, whose mesh vertex is looked up at
        // implementation.
        SdrNewTriangle n;
        n.v[0] = e.from;
        n.v[1] = e.to;
        n.facet = mFacet;
        s.predictedNew.push_back(n);
    }
    s.cavity.clear();
    if (!CancelDuplicateTriangles())
        TavDebug(L"VMM", 2, L"SdrD::EC What?? new tri has duplicates??\n");
    return true;
}

// Two predicted triangles on the same vertices but facing opposite ways would lie back to back, so
// both are dropped. If one facet predicts 5, 7, point and another 7, 5, point, neither is made.
// Two that face the same way are logged and kept.
bool SdrDelaunayInserter::CancelDuplicateTriangles()
{
    std::vector<SdrNewTriangle>& list = Lists().predictedNew;
    auto removeAt = [&list](size_t i) {
        list[i] = list.back();
        list.pop_back();
    };
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size();) {
            const SdrNewTriangle &a = list[i], &b = list[j];
            int sense = -1; // 0 same, 1 reverse
            // Both third vertices are null and mean the same point, so comparing the two ends is
            // enough. A record with a third vertex is not compared with one lacking it.
            if (!a.v[2] && !b.v[2]) {
                if (a.v[0] == b.v[0] && a.v[1] == b.v[1])
                    sense = 0;
                else if (a.v[0] == b.v[1] && a.v[1] == b.v[0])
                    sense = 1;
            } else if (a.v[2] && b.v[2]) {
                bool same = true;
                for (SdrVertex* v : a.v)
                    same = same && std::find(std::begin(b.v), std::end(b.v), v) != std::end(b.v);
                if (same) {
                    SdrTriangle probe(a.v[0], a.v[1], a.v[2], id::invalidID);
                    sense = probe.CompareNodeOrder(b.v[0], b.v[1], b.v[2]) == 1 ? 1 : 0;
                }
            }
            if (sense == 0) {
                TavDebug(L"VMM", 2, L"::PCT Duplicate Triangles? Will crack the model [%d %d %d] on %d and %d\n",
                         SdrPointId(a.v[0]), SdrPointId(a.v[1]), SdrPointId(a.v[2]), static_cast<int>(i),
                         static_cast<int>(j));
            } else if (sense == 1) {
                TavDebug(L"VMM", 2, L"::PCT  Jtri [%d %d %d] on %d cancelled jt=%d\n", SdrPointId(b.v[0]),
                         SdrPointId(b.v[1]), SdrPointId(b.v[2]), b.facet ? b.facet->id : -1, static_cast<int>(j));
                // The later index goes first. Removal moves the last record into the gap, so
                // taking out i first could move the record at j or put another one in its place.
                removeAt(j);
                TavDebug(L"VMM", 2, L"::PCT  Itri [%d %d %d] on %d cancelled it=%d\n", SdrPointId(list[i].v[0]),
                         SdrPointId(list[i].v[1]), SdrPointId(list[i].v[2]), list[i].facet ? list[i].facet->id : -1,
                         static_cast<int>(i));
                removeAt(i);
                j = i + 1; // index i now holds another record
                if (i >= list.size())
                    break;
                continue;
            }
            ++j;
        }
    }
    return true;
}

bool SdrDelaunayInserter::InsertPoint()
{
    Shared& s = Lists();
    // Only the working lists are emptied here. The predictions may already hold the results of
    // other facets and are cleared by the callers.
    s.cavity.clear();
    s.search.clear();
    s.cavityEdges.clear();
    if (!mStart || !CollectCavity()) {
        VMM_TRACE(L"SdrD::IP CDT returns false\n");
        return false;
    }
    if (!CollectCavityEdges()) {
        VMM_TRACE(L"SdrD::IP CCE returns false\n");
        return false;
    }
    if (!ValidateCavity()) {
        VMM_TRACE(L"SdrD::IP VC returns false\n");
        return false;
    }
    // A test run has passed all checks by now and stops before the export, so it adds nothing to
    // the predictions.
    if (mTestRun) {
        VMM_TRACE(L"SdrD::IP Test Run. Returning without change\n");
        return true;
    }
    if (!ExportChanges()) {
        VMM_TRACE(L"SdrD::IP EC returns false\n");
        return false;
    }
    return true;
}

// ---- Predictions and implementation ----

bool SdrDelaunayInserter::PredictInsertInTriangle(SdrMesh* mesh, const bsm_pos& position, SdrEdge* edge,
                                                  SdrTriangle* start, bool testRun, bool print)
{
    mesh->mSphereCacheStamp = 0;
    Lists().predictedDeleted.clear();
    Lists().predictedNew.clear();
    SdrDelaunayInserter inserter(mesh, position, start, edge, testRun);
    inserter.SetPrint(print);
    bool ok = inserter.InsertPoint();
    // The stamp records the mesh state that the prediction was made for; ImplementPredictedChanges
    // measures from it.
    mesh->mSphereCacheStamp = mesh->change_count;
    return ok;
}

bool SdrDelaunayInserter::InsertOnEdge(SdrMesh* mesh, const bsm_pos& position, SdrEdge* edge, bool testRun)
{
    Shared& s = Lists();
    mesh->mSphereCacheStamp = 0;
    s.predictedDeleted.clear();
    s.predictedNew.clear();
    const int32_t startCount = mesh->change_count;
    s.edgeFacets.clear();
    // Facets are gathered without repeats. An edge inside one facet gives a single entry, and one
    // inserter then handles the triangles on both sides.
    for (SdrTriangle* t : SdrTrianglesOn(edge))
        if (std::find(s.edgeFacets.begin(), s.edgeFacets.end(), t->GetFacet()) == s.edgeFacets.end())
            s.edgeFacets.push_back(t->GetFacet());
    SdrVertex* from = edge->GetFromVertex();
    SdrVertex* to = edge->GetToVertex();
    // The loop runs over its own copy, independent of the shared list.
    const std::vector<SdrFacet*> facets = s.edgeFacets;
    for (SdrFacet* f : facets) {
        SdrEdge* now = mesh->FindEdge(from, to);
        if (!now) {
            TavDebug(L"VMM", 2, L"GMsh::GIEPUSM Edge is gone already?\n");
            break;
        }
        SdrTriangle* start = nullptr;
        for (SdrTriangle* t : SdrTrianglesOn(now))
            if (t->GetFacet() == f) {
                start = t;
                break;
            }
        // The facets came from the triangles on this very edge and predicting does not alter the
        // mesh, so a triangle of the facet must still be there.
        if (!start)
            ThrowMeshTextAt("It cant happen", 999, ".\\SdrDelaunay");
        SdrDelaunayInserter inserter(mesh, position, start, now, testRun);
        if (!inserter.InsertPoint()) {
            TavDebug(L"VMM", 2, L"GMsh::GIEPUSM (%lf %lf %lf) on [%d %d] %ls\n", position.x(), position.y(),
                     position.z(), SdrPointId(from), SdrPointId(to),
                     mesh->change_count == startCount ? L"Insertion failed. Mesh has NOT changed"
                                                      : L"Insertion failed. Mesh has changed");
            mesh->mSphereCacheStamp = mesh->change_count;
            // One failing facet fails the whole insertion, since splitting the edge in some facets
            // only would leave their triangles unmatched along it. The caller then does not
            // implement what was gathered.
            return false;
        }
    }
    mesh->mSphereCacheStamp = mesh->change_count;
    return true;
}

bool SdrDelaunayInserter::ImplementPredictedChanges(SdrMesh* mesh, const bsm_pos& position)
{
    const int diff = mesh->change_count - mesh->mSphereCacheStamp;
    // The predictions hold bare pointers to triangles and vertices, so they are valid only close
    // to the state they were made for. With a stamp of 41 a change count of 42 is accepted, while
    // 43 throws.
    if (diff > 1) {
        TavDebug(L"VMM", 2, L"GMsh::IPC State Diff: %d. Cant allow more than 1. %d %d\n", diff, mesh->change_count,
                 mesh->mSphereCacheStamp);
        ThrowMeshTextAt("Why does the mesh state differ so much?", 1045, ".\\SdrDelaunay");
    }
    if (!CreateNewTriangles(mesh, position, false))
        TavDebug(L"VMM", 2, L"GMsh::IPC How can it fail now??\n");
    // The check of the whole mesh runs only on request through the environment.
    if (Switch(g_inserter.verifyImplement, "VerifyImplementPredictedChanges"))
        TavDebug(L"VMM", 2,
                 bsm_basic::VerifyMesh(mesh, true, 1, true) ? L"GMsh::IPC Mesh Is Good After  InstCnt= %d\n"
                                                            : L"GMsh::IPC Mesh Is BAD After InstCnt= %d\n",
                 InstanceCount());
    return true;
}

bool SdrDelaunayInserter::CreateNewTriangles(SdrMesh* mesh, const bsm_pos& position, bool print)
{
    Shared& s = Lists();
    SdrVertex* vertex = mesh->GetVertexAt(position);
    if (!vertex)
        return false;
    const std::vector<SdrTriangle*> deleted = s.predictedDeleted;
    // Old triangles go before new ones come, so the lookups below do not meet them and the border
    // edges are free for their replacements. A cavity of two triangles with four border edges
    // loses two and gains four.
    for (SdrTriangle* t : deleted) {
        // Done while the pointer still names this triangle, before it is unissued.
        ForgetSphere(mesh, t);
        mesh->DetachTriangleFromVertices(t);
        if (!mesh->UnissueElement(t)) {
            TavDebug(L"VMM", 2, L"SdrD::CDT Error unissuing triangle\n");
            return false;
        }
    }
    const std::vector<SdrNewTriangle> made = s.predictedNew;
    for (const SdrNewTriangle& n : made) {
        SdrVertex* a = n.v[0];
        SdrVertex* b = n.v[1];
        if (SdrTriangle* existing = mesh->FindSdrTriangle(a, b, vertex)) {
            // An existing triangle on the same three vertices but facing the other way cancels
            // against the wanted one: it is removed and nothing is issued. One that faces the same
            // way already does the job and is kept.
            if (existing->CompareNodeOrder(a, b, vertex) != 0) {
                if (print)
                    TavDebug(L"VMM", 2,
                             L"SdrD::CNT Tri [%d %d %d] wanted  on facet %d. PreExists REVERSE sense in %d UnIssued\n",
                             SdrPointId(a), SdrPointId(b), SdrPointId(vertex), n.facet ? n.facet->id : -1,
                             existing->GetFacet() ? existing->GetFacet()->id : -1);
                ForgetSphere(mesh, existing);
                mesh->DetachTriangleFromVertices(existing);
                mesh->UnissueElement(existing);
            } else if (print) {
                TavDebug(L"VMM", 2, L"SdrD::CNT PreExists same sense in %d\n",
                         existing->GetFacet() ? existing->GetFacet()->id : -1);
            }
            continue;
        }
        if (!mesh->IssueTriangleChecked(a, b, vertex, n.facet)) {
            TavDebug(L"VMM", 2, L"SdrD::CNT Error issuing triangle\n");
            return false;
        }
    }
    return true;
}

// ---- SdrMesh members ----

bool SdrMesh::DelaunayInsertInTriangle(const bsm_pos& position, SdrEdge* edge, SdrTriangle* start, bool testRun,
                                       bool print)
{
    // The change goes ahead only after a successful prediction; on failure the mesh has not been
    // altered.
    if (!SdrDelaunayInserter::PredictInsertInTriangle(this, position, edge, start, testRun, print))
        return false;
    return SdrDelaunayInserter::ImplementPredictedChanges(this, position);
}

bool SdrMesh::DelaunayInsertOnEdge(const bsm_pos& position, SdrEdge* edge, bool testRun)
{
    // Cleared before the edge is tested, so that a call with a null edge leaves no old predictions
    // behind either.
    SdrDelaunayInserter::Lists().predictedDeleted.clear();
    SdrDelaunayInserter::Lists().predictedNew.clear();
    if (!edge || !SdrDelaunayInserter::InsertOnEdge(this, position, edge, testRun))
        return false;
    return SdrDelaunayInserter::ImplementPredictedChanges(this, position);
}

// The sphere cache belongs to this mesh, but the lists are shared, so a prediction still waiting
// for another mesh is dropped too.
void SdrMesh::ClearDelaunayData()
{
    mSphereCache.clear();
    SdrDelaunayInserter::ClearLists();
}
