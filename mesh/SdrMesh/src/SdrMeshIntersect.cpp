// SdrMesh: the intersection collectors (vertices on triangles, edges through
// triangles, crossing edges), each confined by the edge octree.
#include <algorithm>
#include <cmath>
#include <optional>

#include "SdrMesh/SdrWork.h"

#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrDelaunayInserter.h"
#include "SdrMesh/SdrEdgePointInserter.h"
#include "SdrMesh/SdrFeatureRemover.h"
#include "SdrMesh/SdrIntersectionScreen.h"
#include "SdrMesh/SdrVertexReplacer.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// Process-wide switch for extra log lines, read by CollectPointInElement,
// CollectSegmentEdgeIntersections and EdgeEdgeIntersectionDetails. It is separate from the trace
// argument that several collectors take. CollectEdgeEdgeIntersections and CountIntersections clear
// it for each edge they visit, so a setting made before them does not outlast the first edge.
bool g_trace = false;


CBox3D PaddedBox(std::initializer_list<const bsm_point*> points, double pad)
{
    CBox3D b;
    for (const bsm_point* p : points)
        b.Expand(*p);
    // The padding goes on after all points are in, so a box that is flat along an axis, as for an
    // axis-parallel segment, still gains thickness.
    b.AddPadding(pad);
    return b;
}

double PadFor(double base, double catchSqr)
{
    // Picks the larger of base and the catch distance, comparing squares so that the root is taken
    // only when needed. With base 0.01, a catchSqr of 0.0004 exceeds 0.0001 and gives 0.02, while
    // 0.00005 leaves 0.01.
    return catchSqr > base * base ? std::sqrt(catchSqr) : base;
}

// The box around the query's own padded box within which a vertex or an
// edge can give a record: the padded box grown by the larger of the padding,
// the tolerance and the catch distance, twice the reach of every test. The
// octree hands out every edge of a leaf that meets the query box, most of
// them far from it.
struct Reach {
    // Lower and upper corners in x, y, z order, with the extra margin already included.
    double lo[3], hi[3];
    Reach(const CBox3D& padded, double pad, double tolSqr, double catchSqr)
    {
        // The squared distances are clamped at zero before the root, since a negative one would
        // give NaN and spoil the comparisons. With pad 0.01, tolSqr 0.0004 and catchSqr 0.0001 the
        // margin is 0.02, so a padded box from 0 to 1 becomes -0.02 to 1.02.
        pad = std::max({pad, std::sqrt(std::max(tolSqr, 0.0)), std::sqrt(std::max(catchSqr, 0.0))});
        const CPos3D& a = padded.Min();
        const CPos3D& b = padded.Max();
        lo[0] = a.x() - pad, lo[1] = a.y() - pad, lo[2] = a.z() - pad;
        hi[0] = b.x() + pad, hi[1] = b.y() + pad, hi[2] = b.z() + pad;
    }
    bool Holds(const bsm_pos& p) const
    {
        // The bounds are inclusive: a point exactly on the border is kept.
        return p.x() >= lo[0] && p.x() <= hi[0] && p.y() >= lo[1] && p.y() <= hi[1] && p.z() >= lo[2] &&
               p.z() <= hi[2];
    }
    // The segment's box meets the reach.
    bool Meets(const bsm_pos& p, const bsm_pos& q) const
    {
        // Compares the segment's bounding box, not the segment. A diagonal segment may pass
        // although it misses the reach, which costs one more exact test, but a segment that
        // touches the reach is not turned away.
        return std::max(p.x(), q.x()) >= lo[0] && std::min(p.x(), q.x()) <= hi[0] &&
               std::max(p.y(), q.y()) >= lo[1] && std::min(p.y(), q.y()) <= hi[1] &&
               std::max(p.z(), q.z()) >= lo[2] && std::min(p.z(), q.z()) <= hi[2];
    }
};

} // namespace

void SdrSetIntersectionTrace(bool on) { g_trace = on; }

// Puts the process-wide state of the mesh code back to its starting values. It replaces the shared
// work objects, so no insertion or vertex replacement may be under way when it runs.
void SdrResetMeshProcessState()
{
    bsm::ResetProcessState();
    SdrResetEntityCounters();
    g_trace = false;
    // The lists are released first; the assignments below then overwrite the shared objects with
    // newly constructed ones, so settings held beside the lists do not carry over either.
    SdrMesh::ResetWorkLists(true);
    SdrVertexReplacer::Shared() = SdrVertexReplacer::Work();
    SdrEdgePointInserter::Lists() = SdrEdgePointInserter::Shared();
    SdrDelaunayInserter::Lists() = SdrDelaunayInserter::Shared();
    SdrResetDelaunaySwitches();
    SdrResetFeatureRemoverSwitches();
    SetAngleBenefitMode(false);
}

// The release flag reaches the vertex replacer's lists alone; the two insertion lists are cleared
// the same way for either value.
void SdrMesh::ResetWorkLists(bool release)
{
    SdrVertexReplacer::ResetLists(release);
    ClearInsertionLists();
    SdrDelaunayInserter::ClearLists();
}

// Tells whether two vertices count as one place. Only tolSqr decides the result; catchSqr merely
// selects a log line for pairs that are close but still distinct.
bool SdrVerticesCoincide(const SdrVertex* p, const SdrVertex* q, double tolSqr, double catchSqr, const char* label,
                         bool log)
{
    double s = (*p - *q).LengthSquared();
    // Both sides are squared distances and the comparison is strict. With tolSqr 1e-12, vertices
    // 5e-7 apart give 2.5e-13 and coincide, while a tolSqr of zero makes even identical positions
    // distinct.
    if (s < tolSqr) {
        if (log)
            TavDebug(L"SdrIM", 2, L"        EEOV: ee=%d tv=%d mind< %le < mind %s. YES\n", SdrPointId(p), SdrPointId(q), s, label);
        return true;
    }
    if (log && s < catchSqr)
        TavDebug(L"SdrIM", 2, L"        EEOV: ee=%d tv=%d mind< %le < CatchD %s. NO\n", SdrPointId(p), SdrPointId(q), s, label);
    return false;
}

// Records p in pie when it lies on the triangle, away from its corners. The result does not say
// whether a record was made: true also covers a corner or a point outside, and false means too far
// from the plane or an invalid triangle. Look at the stack to see what was found.
bool SdrMesh::CollectPointInElement(SdrVertex* p, SdrVertex* t0, SdrVertex* t1, SdrVertex* t2,
                                    SdrStack<SdrPieRecord>& pie, double tolSqr, double catchSqr)
{
    if (p == t0 || p == t1 || p == t2)
        return true;
    // A point at a corner is already joined to the triangle there, so it gives no record.
    if (SdrVerticesCoincide(p, t0, tolSqr, catchSqr, "", false) ||
        SdrVerticesCoincide(p, t1, tolSqr, catchSqr, "", false) ||
        SdrVerticesCoincide(p, t2, tolSqr, catchSqr, "", false))
        return true;
    SdrPieRecord record;
    record.vertex0 = t0;
    record.vertex1 = t1;
    record.vertex2 = t2;
    record.point = p;
    // The sides are tried before the plane and inside tests. A point just beyond a side would be
    // classed as outside further down and lost, though it is close enough to the side to matter.
    if (SdrPointNearSegment(t0, t1, *p, tolSqr, catchSqr) || SdrPointNearSegment(t1, t2, *p, tolSqr, catchSqr) ||
        SdrPointNearSegment(t2, t0, *p, tolSqr, catchSqr)) {
        pie.Push(record);
        return true;
    }
    // The inside test runs on the foot of the perpendicular, so the height above the plane is
    // checked here by itself. A height equal to the catch distance still passes.
    bsm_pos f = ProjectPointOntoPlane(*t0, *t1, *t2, *p);
    if ((f - *p).LengthSquared() > catchSqr)
        return false;
    int c = PointInTriangle(t0, t1, t2, &f, false);
    if (c == 0) {
        TavDebug(L"SdrIM", 2, L"        GMsh::CPE tri [%d %d %d] invalid\n", SdrPointId(t0), SdrPointId(t1), SdrPointId(t2));
        return false;
    }
    if (c == 2) {
        if (g_trace)
            TavDebug(L"SdrIM", 2, L"        GMsh::CPE tri [%d %d %d] Pt %d is Outside\n", SdrPointId(t0), SdrPointId(t1), SdrPointId(t2),
                     SdrPointId(p));
        return true;
    }
    pie.Push(record);
    return true;
}

// Records the point where the edge pierces the triangle, and returns true only when a record was
// pushed. Contacts at an end of the edge are left out here, since CollectPointInElement covers a
// vertex lying on a triangle.
bool SdrMesh::CollectTriangleEdgeIntersections(SdrEdge* edge, SdrVertex* t0, SdrVertex* t1, SdrVertex* t2,
                                               SdrStack<SdrTeiRecord>& tei, double tolSqr, double catchSqr, bool trace)
{
    auto* from = SdrAsVertex(edge->From);
    auto* to = SdrAsVertex(edge->To);
    if (!from || !to)
        return false;
    if (trace)
        TavDebug(L"SdrIM", 2, L"        GMsh::CTE ed [%d %d] Tri [%d %d %d]\n", SdrPointId(from), SdrPointId(to), SdrPointId(t0), SdrPointId(t1),
                 SdrPointId(t2));
    // An edge that starts or ends at a corner meets the triangle there by construction. This also
    // drops the triangle's own sides and the edges fanning out from its corners when the whole
    // mesh is tested against itself.
    if (SdrVerticesCoincide(from, t0, tolSqr, catchSqr, "From on V0", trace) ||
        SdrVerticesCoincide(from, t1, tolSqr, catchSqr, "From on V1", trace) ||
        SdrVerticesCoincide(from, t2, tolSqr, catchSqr, "From on V2", trace) ||
        SdrVerticesCoincide(to, t0, tolSqr, catchSqr, "To on V0", trace) ||
        SdrVerticesCoincide(to, t1, tolSqr, catchSqr, "To on V1", trace) ||
        SdrVerticesCoincide(to, t2, tolSqr, catchSqr, "To on V2", trace))
        return false;
    bsm_pos pf = ProjectPointOntoPlane(*t0, *t1, *t2, *from);
    bsm_pos pt = ProjectPointOntoPlane(*t0, *t1, *t2, *to);
    // With both ends within tolerance of the plane the edge runs along it and has no single
    // piercing point. One end in the plane is not enough to stop here; the end checks further down
    // deal with that.
    if ((pf - *from).LengthSquared() < tolSqr && (pt - *to).LengthSquared() < tolSqr)
        return false;
    bsm_triangle triangle(t0, t1, t2);
    bsm_pos x;
    double t = 0.0;
    // Result 2 means outside and 0 invalid; any other value is a hit and is kept as the record's
    // kind.
    int c = IntersectTriangleSegment(triangle, *edge, x, t);
    if (c == 2) {
        if (trace)
            TavDebug(L"SdrIM", 2, L"        pttr outside\n");
        return false;
    }
    if (c == 0) {
        if (trace)
            TavDebug(L"SdrIM", 2, L"        pttr invalid\n");
        return false;
    }
    // A crossing within tolerance of an end is a vertex contact. Splitting there would leave a
    // piece of edge shorter than the tolerance.
    if ((*from - x).LengthSquared() < tolSqr) {
        if (trace)
            TavDebug(L"SdrIM", 2, L"        F Edge intersection too close to ends. no action taken.\n");
        return false;
    }
    if ((*to - x).LengthSquared() < tolSqr) {
        if (trace)
            TavDebug(L"SdrIM", 2, L"        T Edge intersection too close to ends. no action taken.\n");
        return false;
    }
    if (trace) {
        TavDebug(L"SdrIM", 2, L"  Tri [%d %d %d] Edge [%d %d] SetCurPos [%lf, %lf, %lf]\n", SdrPointId(t0), SdrPointId(t1), SdrPointId(t2),
                 SdrPointId(from), SdrPointId(to), x.x(), x.y(), x.z());
        for (SdrVertex* v : {t0, t1, t2, from, to})
            SdrVertex::LogPosition("    ", v);
    }
    SdrTeiRecord record;
    record.vertex0 = t0;
    record.vertex1 = t1;
    record.vertex2 = t2;
    record.from = from;
    record.to = to;
    record.owner = mOwner;
    record.position = x;
    record.kind = c;
    tei.Push(record);
    return true;
}

// Tests one triangle against the edges near it and appends to pie and tei without emptying them.
// The three vertices must not be null, as they are dereferenced at once. The result is 1 in all
// cases, so the outcome has to be read from the stacks.
int SdrMesh::CollectTriangleIntersections(SdrVertex* t0, SdrVertex* t1, SdrVertex* t2, SdrStack<SdrPieRecord>& pie,
                                          SdrStack<SdrTeiRecord>& tei, double tolSqr, double catchSqr, bool trace)
{
    // A degenerate triangle has no usable plane. It is reported through tei as a record of kind 0
    // placed at t0, with the edge ends not set, so readers of tei must check kind before using
    // from and to.
    if (SdrIsZeroAreaTriangle(*t0, *t1, *t2)) {
        if (trace)
            TavDebug(L"SdrIM", 2, L"    GMsh::CPATE Zero Area Triangle Detected.\n");
        SdrTeiRecord record;
        record.vertex0 = t0;
        record.vertex1 = t1;
        record.vertex2 = t2;
        record.position = *t0;
        record.kind = 0;
        tei.Push(record);
        return 1;
    }
    // The base padding is a hundred times that of the segment queries below; a larger catch
    // distance replaces it in both.
    const double pad = PadFor(1000.0 * bsm::MinD, catchSqr);
    CBox3D box = PaddedBox({t0, t1, t2}, pad);
    const Reach reach(box, pad, tolSqr, catchSqr);
    if (trace) {
        TavDebug(L"SdrIM", 2, L"  GMsh::CPATE Tri [%d %d %d]\n", SdrPointId(t0), SdrPointId(t1), SdrPointId(t2));
        TavDebug(L"SdrIM", 2, L"  GMsh::CPATE Box [%.12lf %.12lf %.12lf] [%.12lf %.12lf %.12lf]\n", box.Min().x(),
                 box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(), box.Max().z());
    }
    ForEachEdgeInBox(box, [&](SdrEdge* e) {
        // An edge whose box misses the reach holds neither an end nor a
        // crossing that can give a record: it is passed over before its ends
        // are looked at.
        if (!trace && e->From && e->To && !reach.Meets(*e->From, *e->To))
            return;
        if (trace)
            TavDebug(L"SdrIM", 2, L"    GMsh::CPATE edid= %d [%d %d]\n", e->GetId(), SdrPointId(e->From), SdrPointId(e->To));
        SdrVertex* from = e->GetFromVertex();
        SdrVertex* to = e->GetToVertex();
        // A vertex is shared by several edges, so the mark keeps it from being tested and recorded
        // again. It is set even when the vertex lies out of reach. Marks are not cleared here: the
        // walk must begin with fresh ones, or vertices seen by an earlier query would be missed.
        if (from && !SdrIsVisited(from)) {
            SdrSetVisited(from);
            if (reach.Holds(*from))
                CollectPointInElement(from, t0, t1, t2, pie, tolSqr, catchSqr);
        } else if (trace) {
            TavDebug(L"SdrIM", 2, L"      GMsh::CPATE From already visited\n");
        }
        if (to && !SdrIsVisited(to)) {
            SdrSetVisited(to);
            if (reach.Holds(*to))
                CollectPointInElement(to, t0, t1, t2, pie, tolSqr, catchSqr);
        } else if (trace) {
            TavDebug(L"SdrIM", 2, L"      GMsh::CPATE TO() already visited\n");
        }
        // With trace on, edges out of reach go through as well, so that the log shows the whole
        // walk.
        if (trace || !from || !to || reach.Meets(*from, *to))
            CollectTriangleEdgeIntersections(e, t0, t1, t2, tei, tolSqr, catchSqr, trace);
    });
    return 1;
}

// Appends the records of all triangles without a prior screen. A vertex close to a side shared by
// two triangles can be recorded once for each of them.
int SdrMesh::CollectAllTriangleIntersections(SdrStack<SdrPieRecord>& pie, SdrStack<SdrTeiRecord>& tei, double tolSqr,
                                             double catchSqr)
{
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t))
        CollectTriangleIntersections(t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), pie, tei, tolSqr, catchSqr,
                                     false);
    return 1;
}

// The reverse query: one segment, which need not be an edge of the mesh, against the triangles
// found through the edges near it. True is returned whether or not anything was hit.
bool SdrMesh::CollectSegmentTriangleIntersections(SdrVertex* v1, SdrVertex* v2, SdrStack<SdrTeiRecord>& tei,
                                                  double tolSqr, double catchSqr, bool trace)
{
    CBox3D box = PaddedBox({v1, v2}, PadFor(10.0 * bsm::MinD, catchSqr));
    if (trace)
        TavDebug(L"SdrIM", 2, L"  GMsh::CEEs Box [%.12lf %.12lf %.12lf] [%.12lf %.12lf %.12lf]\n", box.Min().x(),
                 box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(), box.Max().z());
    // A temporary edge that carries the segment into the shared test. The records keep its two
    // vertices and not the edge itself, so nothing in tei refers to it after the return.
    SdrEdge probe(v1, v2, id::invalidID);
    ForEachEdgeInBox(box, [&](SdrEdge* e) {
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            // A triangle can be reached through each of its three sides; the mark limits it to one
            // test and one record.
            if (SdrIsVisited(t))
                continue;
            SdrSetVisited(t);
            CollectTriangleEdgeIntersections(&probe, t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), tei, tolSqr,
                                             catchSqr, trace);
        }
    });
    return true;
}

// Records the near crossing of an edge with the segment v1-v2, and returns true only when one was
// pushed. The lines need not meet: a gap below the catch distance is accepted.
bool SdrMesh::EdgeEdgeIntersectionDetails(SdrEdge* edge, SdrVertex* v1, SdrVertex* v2, SdrStack<SdrEeiRecord>& eei,
                                          double tolSqr, double catchSqr)
{
    SdrVertex* from = edge->GetFromVertex();
    SdrVertex* to = edge->GetToVertex();
    if (!from || !to)
        return false;
    if (g_trace)
        TavDebug(L"SdrIM", 2, L"      GMsh:: [%d %d] [%d %d]\n", SdrPointId(from), SdrPointId(to), SdrPointId(v1), SdrPointId(v2));
    // Edges that share an end meet there without crossing. The check also rejects an edge compared
    // with itself, which happens when the segment comes from the same mesh.
    if (SdrVerticesCoincide(v1, from, tolSqr, catchSqr, "  v1 on ed->From()", false) ||
        SdrVerticesCoincide(v1, to, tolSqr, catchSqr, "  v1 on ed->To()", false) ||
        SdrVerticesCoincide(v2, from, tolSqr, catchSqr, "  v2 on ed->From()", false) ||
        SdrVerticesCoincide(v2, to, tolSqr, catchSqr, "  v2 on ed->To()", false))
        return false;
    bsm_lineseg s(v1, v2);
    bsm_pos x;
    double mu = 0.0, dsqr = 0.0;
    if (s.Intersect(*edge, x, mu, dsqr, false) == 3)
        return false;
    if (dsqr < 0.0) {
        TavDebug(L"SdrIM", 2, L"      why dsqr < 0?\n");
        return false;
    }
    // mu is the position along v1-v2, with 0 and 1 at its ends, and dsqr the squared gap between
    // the two lines. Both ends are allowed here; the distance checks on the midpoint decide about
    // them.
    if (dsqr >= catchSqr || mu < 0.0 || mu > 1.0)
        return false;
    double nu = 0.0;
    // x lies on v1-v2, so its projection gives the matching point on the other edge, and nu shows
    // whether that falls within the edge's length.
    bsm_pos y = edge->ProjectPoint(x, nu);
    if (nu < 0.0 || nu > 1.0)
        return false;
    // The record takes the point halfway across the gap, favouring neither edge. With x at height
    // 0 and y at height 0.002, m is at 0.001 and dsqr is 0.000004, so catchSqr has to be larger
    // than that.
    bsm_pos m((x.x() + y.x()) * 0.5, (x.y() + y.y()) * 0.5, (x.z() + y.z()) * 0.5);
    for (const bsm_point* q : {static_cast<bsm_point*>(v1), static_cast<bsm_point*>(v2), edge->From, edge->To})
        if ((m - *q).LengthSquared() < tolSqr)
            return false;
    if (g_trace && dsqr > tolSqr)
        TavDebug(L"SdrIM", 2, L"    %d: Intersection [%d %d] [%d %d] @ [%lf %lf %lf] TolSqr<Dsqr<CatchDsqr\n",
                 eei.Count(), SdrPointId(v1), SdrPointId(v2), SdrPointId(from), SdrPointId(to), m.x(), m.y(), m.z());
    SdrEeiRecord record;
    record.vertex1 = v1;
    record.vertex2 = v2;
    record.from = from;
    record.to = to;
    record.position = m;
    record.tolSqr = tolSqr;
    record.dsqr = dsqr;
    eei.Push(record);
    return true;
}

// Tests the segment v1-v2 against the edges near it and appends to eei. Both vertices must be
// non-null. The result is 1 regardless of what was found.
int SdrMesh::CollectSegmentEdgeIntersections(SdrVertex* v1, SdrVertex* v2, SdrStack<SdrEeiRecord>& eei, double tolSqr,
                                             double catchSqr, bool trace)
{
    const double pad = PadFor(10.0 * bsm::MinD, catchSqr);
    CBox3D box = PaddedBox({v1, v2}, pad);
    const Reach reach(box, pad, tolSqr, catchSqr);
    if (trace)
        TavDebug(L"SdrIM", 2, L"  GMsh::CEEs Box [%.12lf %.12lf %.12lf] [%.12lf %.12lf %.12lf]\n", box.Min().x(),
                 box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(), box.Max().z());
    ForEachEdgeInBox(box, [&](SdrEdge* e) {
        // An edge with a missing end is passed on, since the test itself rejects it.
        if (g_trace || !e->From || !e->To || reach.Meets(*e->From, *e->To))
            EdgeEdgeIntersectionDetails(e, v1, v2, eei, tolSqr, catchSqr);
    });
    return 1;
}

// Each edge is the query once, so a crossing pair can be recorded twice with the roles exchanged.
// SameEdges in the ordering code treats such records as equal.
int SdrMesh::CollectEdgeEdgeIntersections(SdrStack<SdrEeiRecord>& eei, double tolSqr, double catchSqr, bool trace)
{
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        g_trace = false;
        if (trace)
            TavDebug(L"SdrIM", 2, L"SdrMesh::CEE ed %d [%d %d]\n", e->GetId(), SdrPointId(e->From), SdrPointId(e->To));
        CollectSegmentEdgeIntersections(e->GetFromVertex(), e->GetToVertex(), eei, tolSqr, catchSqr, trace);
    }
    return 1;
}

int SdrMesh::CountIntersections(SdrStack<SdrPieRecord>& pie, SdrStack<SdrEeiRecord>& eei, SdrStack<SdrTeiRecord>& tei,
                                double tolSqr, double catchSqr)
{
    return CountIntersections(pie, eei, tei, tolSqr, catchSqr, nullptr);
}

// Empties the three stacks, refills them for the whole mesh and returns the number of records.
// That is not a number of distinct crossings: degenerate triangles count too, and one crossing
// pair of edges can count twice.
int SdrMesh::CountIntersections(SdrStack<SdrPieRecord>& pie, SdrStack<SdrEeiRecord>& eei, SdrStack<SdrTeiRecord>& tei,
                                double tolSqr, double catchSqr, SdrKnownClear* known)
{
    pie.Empty();
    eei.Empty();
    tei.Empty();
    // Knowledge gathered for another mesh state or other tolerances could hide real intersections,
    // so it is dropped unless it describes exactly this query.
    if (known && !known->Describes(*this, tolSqr, catchSqr))
        known = nullptr;
    // The screen passes over the triangles and edges that cannot give a
    // record; the collectors run on the rest as they would on all. It is
    // built when the first triangle or edge not known to be clear needs it.
    std::optional<SdrIntersectionScreen> screen;
    auto screenOf = [&]() -> SdrIntersectionScreen& {
        if (!screen)
            screen.emplace(*this, tolSqr, catchSqr);
        return *screen;
    };
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t)) {
        SdrVertex* t0 = t->GetVertex(0);
        SdrVertex* t1 = t->GetVertex(1);
        SdrVertex* t2 = t->GetVertex(2);
        // Asked before the screen, so a mesh whose triangles and edges are all known to be clear
        // does not pay for building one.
        if (known && known->TriangleIsClear(t0, t1, t2))
            continue;
        if (screenOf().TriangleMayIntersect(t0, t1, t2))
            CollectTriangleIntersections(t0, t1, t2, pie, tei, tolSqr, catchSqr, false);
    }
    for (SdrEdge* e = FirstEdge(); e; e = NextEdge(e)) {
        g_trace = false;
        if (known && known->EdgeIsClear(e))
            continue;
        if (screenOf().EdgeMayIntersect(e))
            CollectSegmentEdgeIntersections(e->GetFromVertex(), e->GetToVertex(), eei, tolSqr, catchSqr, false);
    }
    return pie.Count() + eei.Count() + tei.Count();
}

// Runs only the triangle tests for the given list. Nothing is added to eei here and it is left out
// of the result. The stacks are not emptied, so records already in pie and tei are counted too.
int SdrMesh::CollectIntersections(const std::vector<SdrTriangle*>& triangles, SdrStack<SdrPieRecord>& pie,
                                  SdrStack<SdrEeiRecord>& eei, SdrStack<SdrTeiRecord>& tei, double tolSqr,
                                  double catchSqr)
{
    TavDebug(L"SdrIM", 2, L"SdrMesh::CI ntri 2 check= %d\n", static_cast<int>(triangles.size()));
    for (SdrTriangle* t : triangles)
        CollectTriangleIntersections(t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), pie, tei, tolSqr, catchSqr,
                                     false);
    TavDebug(L"SdrIM", 2, L"  Found %d pie, %d eei and %d tei\n", pie.Count(), eei.Count(), tei.Count());
    return pie.Count() + tei.Count();
}

// The edge-edge counterpart for a list of segments. The result is the full size of eei, including
// records that were there before the call.
int SdrMesh::CollectSegmentListEdgeIntersections(const std::vector<SdrEdge*>& segments, SdrStack<SdrEeiRecord>& eei,
                                                 double tolSqr, double catchSqr)
{
    for (SdrEdge* s : segments)
        CollectSegmentEdgeIntersections(s->GetFromVertex(), s->GetToVertex(), eei, tolSqr, catchSqr, false);
    return eei.Count();
}
