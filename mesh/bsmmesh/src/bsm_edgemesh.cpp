// Edge meshing: the entry point, the run's records, the boundary list, the
// corner analysis and the normal points shared by both paths.
#include "bsmmesh/bsm_edgemesh.h"

#include <cmath>
#include <cstdlib>

#include "bsm_mesher_state.h"
#include "bsmmesh/MeshProgressClient.h"
#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_refine_points.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// The environment is read once and the answer kept in the shared mesher state, so setting the
// variable later has no effect while that holds. Its mere presence selects the older path,
// whatever its value.
bool UseOlderPath()
{
    std::optional<bool>& cached = bsm::Mesher().useOldEdgeMeshing;
    if (!cached)
        cached = std::getenv("UseOldApproachForEdgeMeshing") != nullptr;
    return *cached;
}

// Progress of a stage; false when the caller asks to stop.
bool Stage(bsm_mesh* mesh, const wchar_t* stage, int percent, bool checkAbort = true)
{
    MeshProgressClient* client = mesh->progress_client;
    if (!client)
        return true;
    client->SetStage(stage);
    client->SetPercent(percent);
    return !checkAbort || !client->IsAborted();
}
} // namespace

// ---- The run ----

EdgeMeshRun::EdgeMeshRun(bsm_mesh* m, double thickness, bsm_facet* f) : mesh(m), ielt(thickness), facet(f) {}

// Points without a valid id are passed over, and the first failure ends the removal. The tree is
// released before the candidates because it holds pointers to them.
EdgeMeshRun::~EdgeMeshRun()
{
    if (unissueOrphans)
        for (auto& p : orphans) {
            if (p->id < 0)
                continue; // already gone
            TavDebug(L"", 2, L"CTTR2:: Unissuing orphaned pt %d\n", p->id);
            if (!mesh->UnissuePoint(p.get())) {
                TavDebug(L"", 2, L"CTTR2:: Error in unissuing orphaned pt %d\n", p->id);
                break;
            }
        }
    orphans.clear();
    tree.reset();
    candidates.clear();
}

bool EdgeMeshRun::Aborted() const { return mesh->progress_client && mesh->progress_client->IsAborted(); }

// Resolves the ids kept in the boundary records. An id that was never tracked gives null, which
// callers treat as a missing neighbour.
bsm_point* EdgeMeshRun::Point(int32_t id) const
{
    auto it = m_points.find(id);
    return it == m_points.end() ? nullptr : it->second;
}

void EdgeMeshRun::Track(bsm_point* p)
{
    if (p)
        m_points[p->id] = p;
}

// A candidate is a bare position owned by the run, not a mesh point. The run keeps it alive so
// that the raw pointers in the normal maps and in the tree stay valid until the end.
bsm_point* EdgeMeshRun::NewCandidate(const bsm_pos& position)
{
    candidates.emplace_back(new bsm_point(position));
    return candidates.back().get();
}

// Searches mesh points and not yet inserted candidates alike, since AddToTree receives both. That
// is what lets a new candidate notice one placed earlier, which a search of the mesh would miss.
bsm_point* EdgeMeshRun::NearestInTree(const bsm_pos& position) const
{
    if (!tree)
        return nullptr;
    bsm_point probe(position);
    bsm_point* query = &probe;
    bsm_point** found = tree->FindNearest(&query, 0.0);
    return found ? *found : nullptr;
}

void EdgeMeshRun::AddToTree(bsm_point* p)
{
    if (tree && p)
        tree->Insert(&p);
}

// ---- Entry point ----

bool bsm_mesh::EdgeMesh(double belt, double ielt, bsm_facet* facet)
{
    // The recorder lives until this method returns, so commands recorded by the steps below are
    // not logged separately. The line is written before the checks, hence a run that is then
    // refused still appears in the recording.
    bsm_command_recorder recorder(this);
    recorder.Record("COMMAND_refine edge_mesh %.16lg %.16lg\n", belt, ielt);
    recorder.Done();
    if (progress_client) {
        progress_client->SetTitle(L"Doing edge meshing");
        if (!Stage(this, L"Refining preserved edges", 0))
            return false;
    }
    keep_entity_ids = true;
    TavDebug(L"", 3, L"do edge meshing called %lf %lf\n", belt, ielt);
    if (num_rectangles > 0)
        return false;
    if (!bsm_preproc::CheckPreservedEdgeLengthRatio(this, belt)) {
        TavDebug(L"", 2, L"Skipping EdgeMeshing\n");
        return false;
    }
    // belt has its last use here. Both paths read the boundary segments as this call leaves them,
    // so it has to run before either builds its point list.
    if (!RefinePreservedEdges(belt, facet, nullptr, 0)) {
        TavDebug(L"", 2, L"Refine preserved edges returns false\n");
        return false;
    }
    bool ok = UseOlderPath() ? EdgeMeshOlderPath(this, ielt, facet) : EdgeMeshFacet(this, belt, ielt, facet);
    if (ok)
        keep_entity_ids = false;
    return ok;
}

// Drives both paths through the same three stages, with the path's own functions passed in. An
// abort or a failing stage returns false at once, and what earlier stages put into the mesh is not
// rolled back at this level.
bool bsm_edgemeshing::RunStages(EdgeMeshRun& run, bool (*collect)(EdgeMeshRun&), bool (*insert)(EdgeMeshRun&),
                                bool (*convert)(EdgeMeshRun&), const wchar_t* collectFailure)
{
    bsm_mesh* mesh = run.mesh;
    if (!Stage(mesh, L"Collecting normal points", 20))
        return false;
    if (!collect(run)) {
        TavDebug(L"", 2, collectFailure);
        return false;
    }
    if (!Stage(mesh, L"Inserting normal points", 40))
        return false;
    if (!insert(run)) {
        TavDebug(L"", 2, L"CollectInsertNormalPoints returns false\n");
        return false;
    }
    if (!Stage(mesh, L"Creating edge triangles", 80))
        return false;
    if (!convert(run)) {
        TavDebug(L"", 2, L"ConvertTrianglesToRectangles returns false\n");
        return false;
    }
    // The mesh is complete at this point, so an abort request no longer turns the result into a
    // failure.
    Stage(mesh, L"Finished edge meshing", 100, false);
    return true;
}

bool EdgeMeshFacet(bsm_mesh* mesh, double /*belt*/, double ielt, bsm_facet* facet)
{
    EdgeMeshRun run(mesh, ielt, facet);
    return bsm_edgemeshing::RunStages(run, bsm_edgemeshing::CollectNormalPoints, bsm_edgemeshing::InsertNormalPoints,
                                      bsm_edgemeshing::ConvertAllTrianglesToRectangles,
                                      L"New edgemeshing:: CollectNormalPoints returns false\n");
}

// ---- Shared steps ----

bool bsm_edgemeshing::TooClose(const bsm_pos& x, const bsm_pos& y, double t)
{
    // Coincident points count as not too close, so callers that care must test for them
    // separately. With t = 1, a distance of 0.5 gives 0.25 < 1 and true, while a distance of 0
    // gives false.
    double d = (x - y).LengthSquared();
    if (d < bsm::MinDSqr)
        return false; // the same point, caught later
    return d < t * t;
}

bool bsm_edgemeshing::CollectNormalPoints(EdgeMeshRun& run)
{
    // The order matters: corners need the neighbour lists, refinement needs corners and the tree,
    // and the check between corners has to see the points that refinement added. Placement comes
    // last because it reads the insertNormal flags that the earlier steps settle.
    return BuildBoundaryPointList(run) && BuildPointTree(run) && FindCornersAndSetFlags(run) &&
           RefineAroundCorners(run) && CheckBetweenCorners(run) && PlaceNormalPoints(run);
}

bool bsm_edgemeshing::BuildBoundaryPointList(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    int32_t largest = 0;
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (run.Aborted())
            return false;
        run.info[p->id] = EdgeMeshPointInfo();
        run.Track(p);
        largest = std::max(largest, p->id);
    }
    // Without a facet the range is infinite and no segment is dropped for its height. With a box
    // from z = 0 to 10, a segment from z = 8 to z = 14 has its middle at 11 and is left out.
    double zmin = -HUGE_VAL, zmax = HUGE_VAL;
    if (run.facet) {
        zmin = run.facet->box[4];
        zmax = run.facet->box[5];
    }
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        double zmid = 0.5 * (s->From->z() + s->To->z());
        if (zmid < zmin || zmid > zmax || s->NumElements() != 1 || !s->IsPreservedOrFacetBoundary())
            continue;
        if (run.Aborted())
            return false;
        TavDebug(L"", 3, L"P_list: ls_id: %d from: %d to: %d \n", s->id, s->From->id, s->To->id);
        EdgeMeshPointInfo& from = run.Info(s->From);
        EdgeMeshPointInfo& to = run.Info(s->To);
        // A boundary point may have two neighbours at most, which makes the boundary a set of
        // chains and loops that can be walked by id. Segments 5-6 and 6-7 leave point 6 with first
        // = 5 and second = 7; a third segment at 6 stops the run.
        if (from.HasTwoNeighbours()) {
            TavDebug(L"", 2, L"How come both neighbours are full 1 ??\n");
            return false;
        }
        if (to.HasTwoNeighbours()) {
            TavDebug(L"", 2, L"How come both neighbours are full 2 ??\n");
            return false;
        }
        (from.first == EdgeMeshPointInfo::kNone ? from.first : from.second) = s->To->id;
        (to.first == EdgeMeshPointInfo::kNone ? to.first : to.second) = s->From->id;
    }
    return true;
}

bool bsm_edgemeshing::BuildPointTree(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    const double* b = mesh->box;
    run.tree.reset(mesh->CreatePointTree(b[0], b[2], b[4], b[1], b[3], b[5], bsm::MinD));
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (run.Aborted())
            return false;
        if (!run.tree->Insert(&p))
            TavDebug(L"", 2, L"Error in issuing point. p=%d (%lg %lg %lg)\n", p->id, p->x(), p->y(), p->z());
    }
    return true;
}

// Adds the triangle angles at p to sum without resetting it, so the caller has to pass zero. At a
// boundary point the total is the interior angle: three right angles around p give 3*pi/2. If an
// element is not a triangle, the result is false and sum is left as it was.
bool bsm_edgemeshing::AngleSumAtPoint(bsm_mesh* mesh, bsm_point* p, double& sum)
{
    std::vector<bsm_element*> around;
    if (!mesh->GetConnectedElemList(around, p)) {
        TavDebug(L"BsmMesh", 2, L"GetConnectedElemList failed ???\n");
        return false;
    }
    for (bsm_element* e : around)
        if (!e->IsTriangle())
            return false;
    for (bsm_element* e : around)
        sum += static_cast<bsm_triangle*>(e)->AngleAtPoint(p);
    return true;
}

namespace {
// p lies strictly inside the segment between its two boundary neighbours.
bool IsBetweenNeighbours(EdgeMeshRun& run, bsm_point* p, bsm_point*& n1, bsm_point*& n2)
{
    const EdgeMeshPointInfo& info = run.Info(p);
    n1 = run.Point(info.first);
    n2 = run.Point(info.second);
    if (!n1 || !n2)
        return false;
    bsm_lineseg line(n1, n2);
    return line.ContainsPointInside(*p);
}

// Distance along a side from the corner to the foot of the point where the two sides, each offset
// by ielt, meet. For 90 degrees tan(45) is 1 and the reach is ielt; for 60 degrees it is about
// 1.73 * ielt. Above 180 degrees the tangent is negative, hence fabs.
double Reach(double ielt, double theta) { return std::fabs(ielt / std::tan(theta / 2.0)); }
} // namespace

bool bsm_edgemeshing::FindCornersAndSetFlags(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (!run.Info(p).HasTwoNeighbours())
            continue;
        if (run.Aborted())
            return false;
        bsm_point *n1 = nullptr, *n2 = nullptr;
        if (IsBetweenNeighbours(run, p, n1, n2) || !n1 || !n2)
            continue;
        TavDebug(L"", 2, L"\nFCASF:: %d(%.10lf,%.10lf) is angled between %d(%.10lf,%.10lf) and %d(%.10lf,%.10lf)\n",
                 p->id, p->x(), p->y(), n1->id, n1->x(), n1->y(), n2->id, n2->x(), n2->y());
        double theta = 0.0;
        if (!AngleSumAtPoint(mesh, p, theta))
            return false;
        MarkCorner(run, p, theta, L"FCASF:: ");
    }
    return true;
}

void bsm_edgemeshing::MarkCorner(EdgeMeshRun& run, bsm_point* p, double theta, const wchar_t* prefix)
{
    double reach = Reach(run.ielt, theta);
    TavDebug(L"", 2, L"%lsTheta = %.15lf, Pi/2 = %.15lf, distance2 = %lf\n", prefix, theta, M_PI / 2, reach);
    run.corners.push_back(p->id);
    EdgeMeshPointInfo& info = run.Info(p);
    info.corner = true;
    info.insertNormal = false;
    info.reach = reach;
    // An angle of exactly pi falls on the convex side. A convex corner gets no normal point of its
    // own, because the normals set on its two sides meet at the inner point: at a square corner at
    // the origin with ielt = 1, those from (1,0) and (0,1) both end at (1,1).
    if (theta <= M_PI) {
        TavDebug(L"", 2, L"%lsAngle is convex\n", prefix);
    } else {
        TavDebug(L"", 2, L"%lsAngle is concave\n", prefix);
        info.concave = true;
        info.insertNormal = true;
    }
}

bool bsm_edgemeshing::KeepCornerPointsAway(const bsm_pos& corner, const bsm_pos& n1, const bsm_pos& n2, double theta,
                                           double ielt, bsm_pos& x1, bsm_pos& x2)
{
    // The factor is 2 for theta between about 2.09 and 2.79 radians. With ielt = 1 and theta = 2.5
    // the reach is about 0.33, below 0.349, so the point moves out to 0.698; at theta = 3 the
    // factor is 1 and it moves to 0.349.
    const double factor = std::fabs(M_PI - theta - 0.698) < 0.349 ? 2.0 : 1.0;
    auto keep = [&](const bsm_pos& n, bsm_pos& x) {
        double toNeighbour = (n - corner).Length();
        // Nothing here stops the point from being pushed past a near neighbour; callers test
        // afterwards where it lies. The MinD test prevents division by a vanishing distance.
        if ((x - corner).Length() < 0.349 * ielt && toNeighbour > bsm::MinD)
            x = corner + (n - corner) * (factor * 0.349 * ielt / toNeighbour);
    };
    keep(n1, x1);
    keep(n2, x2);
    return true;
}

namespace {
// The position at distance d from c towards n.
bsm_pos Towards(const bsm_pos& c, const bsm_pos& n, double d) { return c + (n - c) * (d / (n - c).Length()); }
} // namespace

bool bsm_edgemeshing::RefineAroundCorners(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        // Taken as a copy, so the values stay those from before InsertCornerPoint relinks the
        // corner's record.
        EdgeMeshPointInfo info = run.Info(p);
        if (!info.HasTwoNeighbours() || !info.corner || info.concave)
            continue;
        if (run.Aborted())
            return false;
        double theta = 0.0;
        if (!AngleSumAtPoint(mesh, p, theta))
            return false;
        double d = Reach(run.ielt, theta);
        TavDebug(L"", 2, L"FRPBEAC:: Theta = %.15lf, Pi/2 = %.15lf, distance2 = %lf\n", theta, M_PI / 2, d);
        bsm_point* n1 = run.Point(info.first);
        bsm_point* n2 = run.Point(info.second);
        if (!n1 || !n2)
            continue;
        // d can exceed the distance to the neighbour, which puts the point beyond it.
        // InsertCornerPoint then looks further along the same side.
        bsm_pos x1 = Towards(*p, *n1, d), x2 = Towards(*p, *n2, d);
        KeepCornerPointsAway(*p, *n1, *n2, theta, run.ielt, x1, x2);
        InsertCornerPoint(run, p, n1, x1, 1);
        InsertCornerPoint(run, p, n2, x2, 2);
    }
    return true;
}

bool bsm_edgemeshing::FindNextCorner(EdgeMeshRun& run, int32_t a, int32_t b, int32_t& corner)
{
    corner = EdgeMeshPointInfo::kNone;
    const EdgeMeshPointInfo& start = run.Info(a);
    if (!start.HasTwoNeighbours() || !start.HasNeighbour(b))
        return false;
    int32_t previous = a, current = b;
    // The step limit ends a walk whose links circle without meeting a corner. Returning to a
    // counts as not found, so a loop with a as its only corner gives false.
    for (size_t steps = 0; steps <= run.info.size(); ++steps) {
        const EdgeMeshPointInfo& here = run.Info(current);
        if (here.corner) {
            corner = current;
            return current != a;
        }
        if (!here.HasTwoNeighbours() || !here.HasNeighbour(previous))
            return false;
        int32_t next = here.OtherNeighbour(previous);
        previous = current;
        current = next;
        if (current == a)
            return false;
    }
    return false;
}

bool bsm_edgemeshing::FindBoundarySegmentContaining(EdgeMeshRun& run, int32_t a, int32_t b, int32_t c,
                                                    const bsm_pos& x, int32_t& from, int32_t& to)
{
    // Tests one segment after another, from corner a up to corner c: with the chain 1-2-3-4 and c
    // = 4 these are 1-2, 2-3 and 3-4. from and to are written only on success.
    for (size_t steps = 0; a != c && steps <= run.info.size(); ++steps) {
        bsm_point* pa = run.Point(a);
        bsm_point* pb = run.Point(b);
        if (!pa || !pb)
            return false;
        if (bsm_lineseg(pa, pb).ContainsPointInside(x)) {
            from = a;
            to = b;
            return true;
        }
        const EdgeMeshPointInfo& next = run.Info(b);
        if (!next.HasNeighbour(a))
            return false;
        int32_t after = next.OtherNeighbour(a);
        a = b;
        b = after;
    }
    return false;
}

bsm_point* bsm_edgemeshing::InsertBoundaryPoint(EdgeMeshRun& run, const bsm_pos& x, bsm_lineseg* edge)
{
    bsm_point* from = edge->From;
    bsm_point* to = edge->To;
    bsm_point* p = run.mesh->InsertPointOnLineSeg(x, edge, true, nullptr);
    if (!p) {
        TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. Could not insert pt?\n");
        return nullptr;
    }
    run.Track(p);
    EdgeMeshPointInfo& info = run.Info(p);
    info = EdgeMeshPointInfo();
    info.first = from->id;
    info.second = to->id;
    // Puts p between the two ends in the chain. Splitting 5-6 with 9 turns the 6 in record 5 into
    // 9, and the 5 in record 6 into 9. If first is not the other end, second is overwritten, so
    // the ends must already be recorded as neighbours.
    for (auto [end, other] : {std::pair{from, to}, std::pair{to, from}}) {
        EdgeMeshPointInfo& e = run.Info(end);
        (e.first == other->id ? e.first : e.second) = p->id;
    }
    return p;
}

// True covers a point that is merely unwanted as well as a successful insertion; false means that
// the boundary chain or its mesh segment could not be followed. The mesh is changed only after all
// the checks have passed.
bool bsm_edgemeshing::InsertCornerPoint(EdgeMeshRun& run, bsm_point* c, bsm_point* n, const bsm_pos& x, int which)
{
    bsm_mesh* mesh = run.mesh;
    bsm_lineseg* shortSeg = mesh->FindLineSeg(c, n, false);
    if (!shortSeg)
        return true;
    int32_t next = EdgeMeshPointInfo::kNone;
    if (!FindNextCorner(run, c->id, n->id, next)) {
        TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. Could not find next corner?\n");
        return false;
    }
    bsm_point* nextCorner = run.Point(next);
    if (next < 0 || !nextCorner) {
        TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. Could not find next corner2?\n");
        return false;
    }
    bsm_point* near = run.NearestInTree(x);
    if (!near) {
        TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. near pt does not exist?\n");
        return true;
    }
    TavDebug(L"", 2, L"FRPBEAC:: Nearest point to (%.6le,%.6le) is mesh point(%.6le,%.6le)\n", x.x(), x.y(),
             near->x(), near->y());
    // Has to come before TooClose, which reports coincident points as not close.
    if ((*near - x).LengthSquared() < bsm::MinDSqr) {
        TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. same pt already exists?\n");
        return true;
    }
    // Between two corners the boundary is straight, so one segment from corner to corner stands
    // for the whole side. A point beyond the next corner fails this test and is dropped.
    bsm_lineseg longSeg(c, nextCorner);
    if (!longSeg.ContainsPointInside(x)) {
        TavDebug(L"", 2, L"FRPBEAC:: Point (%.6le,%.6le) does not lie on long segment (%.6le,%.6le) - (%.6le,%.6le)",
                 x.x(), x.y(), c->x(), c->y(), nextCorner->x(), nextCorner->y());
        TavDebug(L"", 2, L"FRPBEAC::  ->Skipping insertion. PointOnSeg is false....\n");
        return true;
    }
    // A close point counts only when it lies inside the same side, so the corner itself does not
    // block an obtuse corner's point at less than ielt. The factor 0.999 lets points exactly ielt
    // apart through despite rounding.
    if (TooClose(x, *near, 0.999 * run.ielt) && longSeg.ContainsPointInside(*near)) {
        TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. close pt on the same segment exists?\n");
        return true;
    }
    bsm_lineseg* target = shortSeg;
    if (!shortSeg->ContainsPointInside(x)) {
        TavDebug(L"", 2, L"FRPBEAC:: Point (%.6le,%.6le) does not lie on short seg (%.6le,%.6le) - (%.6le,%.6le)\n",
                 x.x(), x.y(), c->x(), c->y(), n->x(), n->y());
        TavDebug(L"", 2, L"FRPBEAC:: Finding lineseg containing pt using p_list....\n");
        int32_t a = EdgeMeshPointInfo::kNone, b = EdgeMeshPointInfo::kNone;
        if (!FindBoundarySegmentContaining(run, c->id, n->id, next, x, a, b)) {
            TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. Could not find short seg containing pnew?\n");
            return false;
        }
        target = mesh->FindLineSeg(run.Point(a), run.Point(b), false);
        if (!target) {
            TavDebug(L"", 2, L"FRPBEAC:: Skipped insertion. The mesh counterpart does not exist?\n");
            return false;
        }
    }
    bsm_point* p = InsertBoundaryPoint(run, x, target);
    if (!p) {
        TavDebug(L"", 2, L"FRPBEAC:: Could not insert point for some unknown reason\n");
        return true;
    }
    TavDebug(L"", 2,
             which == 1 ? L"FRPBEAC:: Inserted. The new point1 is %d(%.10lf,%.10lf)\n"
                        : L"FRPBEAC:: Inserted. The new point2 is %d(%.10lf,%.10lf)\n",
             p->id, p->x(), p->y());
    TavDebug(L"", 2, L"FRPBEAC:: Inserted. Its neighbours are %d and %d\n", run.Info(p).first, run.Info(p).second);
    run.AddToTree(p);
    return true;
}

bool bsm_edgemeshing::RejectPointsNearCorners(EdgeMeshRun& run, int32_t a, int32_t b)
{
    bsm_point* pa = run.Point(a);
    bsm_point* pb = run.Point(b);
    if (!pa || !pb)
        return true;
    std::vector<bsm_point*> between;
    bsm_initial_mesher lines(run.mesh);
    if (!lines.GetPointsOnLine(pa, pb, between))
        TavDebug(L"", 2, L"   GetPointsBetween failed\n");
    const double reach1 = run.Info(a).reach, reach2 = run.Info(b).reach;
    for (bsm_point* e : between) {
        if (e == pa || e == pb)
            continue;
        double dist1 = (*pa - *e).Length(), dist2 = (*pb - *e).Length();
        TavDebug(L"", 2, L"   rat1=%lf, rat2=%lf\n", reach1 > 0 ? dist1 / reach1 : HUGE_VAL,
                 reach2 > 0 ? dist2 / reach2 : HUGE_VAL);
        // With ielt = 1 a square corner has reach 1: a point 0.5 away loses its normal, which
        // would run into the strip along the other side, while a refinement point at exactly 1
        // stays, because the limit is 0.99999.
        if (0.99999 * reach1 > dist1) {
            run.Info(e).insertNormal = false;
            TavDebug(L"", 2, L"   Point %d rejected cos dist1=%lf, 0.99999*reach1=%lf\n", e->id, dist1,
                     0.99999 * reach1);
        }
        if (0.99999 * reach2 > dist2) {
            run.Info(e).insertNormal = false;
            TavDebug(L"", 2, L"   Point %d rejected cos dist2=%lf, 0.99999*reach2=%lf\n", e->id, dist2,
                     0.99999 * reach2);
        }
    }
    return true;
}

bool bsm_edgemeshing::CheckBetweenCorners(EdgeMeshRun& run)
{
    const std::vector<int32_t> corners = run.corners;
    for (int32_t start : corners) {
        if (run.Aborted())
            return false;
        if (run.Info(start).visited)
            continue;
        // Walks in one direction and checks each pair of consecutive corners. On a square with
        // corners 1 to 4 met in that order, the pairs are 1-2, 2-3, 3-4 and 4-1; coming back to
        // the start marks it visited and ends the walk.
        int32_t a = start, previous = start, current = run.Info(start).second;
        for (size_t steps = 0; current != EdgeMeshPointInfo::kNone && steps <= run.info.size(); ++steps) {
            if (run.Aborted())
                return false;
            EdgeMeshPointInfo& here = run.Info(current);
            if (here.corner) {
                TavDebug(L"", 2, L"Checking between corners %d and %d\n", a, current);
                here.visited = true;
                RejectPointsNearCorners(run, a, current);
                if (current == start)
                    break;
                a = current;
            }
            // An open chain ends the walk.
            if (!run.Info(current).HasTwoNeighbours() || !run.Info(current).HasNeighbour(previous))
                break;
            int32_t next = run.Info(current).OtherNeighbour(previous);
            previous = current;
            current = next;
        }
    }
    return true;
}

bsm_point* bsm_edgemeshing::GetNormalPoint(EdgeMeshRun& run, bsm_point* n, bsm_point* p)
{
    bsm_lineseg* e = run.mesh->FindLineSeg(n, p, false);
    bsm_element* first = e ? e->FirstElement() : nullptr;
    if (!first || !first->IsTriangle()) {
        TavDebug(L"", 2, L"em::GNP How come tri is NULL. Returning NULL\n");
        return nullptr;
    }
    auto* t = static_cast<bsm_triangle*>(first);
    // The cross product lies in the triangle's plane, at right angles to the edge, and is scaled
    // to ielt. Its sign depends on the direction of the edge, so both sides are tried.
    bsm_vec v = e->Direction().Cross(t->GetNormal());
    double length = v.Length();
    if (length <= 0.0)
        return nullptr;
    v = v * (run.ielt / length);
    const bsm_point* o = t->GetOppositePoint(e);
    if (!o)
        return nullptr;
    const bsm_pos candidates[2] = {*p + v, *p - v};
    for (int k = 0; k < 2; ++k) {
        const bsm_pos& c = candidates[k];
        // Keeps the side on which the triangle lies. With p at the origin, the edge along x, o =
        // (1,2) and ielt = 0.5, the point (0,0.5) gives 1 and passes, while (0,-0.5) gives -1 and
        // is dropped.
        if ((*p - *o).Dot(*p - c) <= 0.0)
            continue;
        TavDebug(L"", 2, k == 0 ? L"  em::GNP point3 is correct\n" : L"  em::GNP point4 is correct\n");
        TavDebug(L"", 2, L"  em::GNP New point is (%lf,%lf,%lf)\n", c.x(), c.y(), c.z());
        bsm_point* near = run.NearestInTree(c);
        if (near) {
            TavDebug(L"", 2, L"  em::GNP Nearest point to (%.6le,%.6le) is mesh point(%.6le,%.6le)\n", c.x(), c.y(),
                     near->x(), near->y());
            // A coincident point passes, because TooClose does not count it; InsertNormalPoints
            // then merges it with the existing mesh point. This is how the two normals at a convex
            // corner come to share one point.
            if (!TooClose(c, *near, 0.05 * run.ielt))
                return run.NewCandidate(c);
        }
        TavDebug(L"", 2, L"  em::GNP Close pt exists? Returning NULL\n");
    }
    return nullptr;
}

bool bsm_edgemeshing::PlaceNormalPoints(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (run.Aborted())
            return false;
        // The null entry marks a point without a normal; PlaceNormalPointsAt overwrites it on
        // success. The second map gets entries only at concave corners.
        run.first[p->id] = nullptr;
        const EdgeMeshPointInfo info = run.Info(p);
        if (!info.HasTwoNeighbours())
            continue;
        bsm_point* n1 = run.Point(info.first);
        bsm_point* n2 = run.Point(info.second);
        if (!n1 || !n2)
            continue;
        if (info.corner && !info.concave) {
            TavDebug(L"", 2, L"\nCNP:: %d(%lf,%lf) is convex angled\n", p->id, p->x(), p->y());
            continue;
        }
        if (!info.insertNormal) {
            TavDebug(L"", 2, L"\nCNP:: %d(%lf,%lf) insert_normal=false\n", p->id, p->x(), p->y());
            continue;
        }
        PlaceNormalPointsAt(run, p, n1, n2, L"CNP:: ");
    }
    return true;
}

void bsm_edgemeshing::PlaceNormalPointsAt(EdgeMeshRun& run, bsm_point* p, bsm_point* n1, bsm_point* n2,
                                          const wchar_t* prefix)
{
    auto place = [&run, p](bsm_point* n, EdgeMeshNormalMap& map) {
        if (bsm_point* c = GetNormalPoint(run, n, p)) {
            map[p->id] = c;
            run.AddToTree(c);
        }
    };
    // On a straight stretch the normals to both adjacent segments agree, so one is enough. A
    // concave corner takes two, the first from the segment to n1 and the second from the segment
    // to n2. An angled point not flagged concave gets none.
    if (bsm_lineseg(n1, n2).ContainsPointInside(*p)) {
        TavDebug(L"", 2, L"\n%ls%d(%lf,%lf) is COLLINEAR between %d(%lf,%lf) and %d(%lf,%lf)\n", prefix, p->id, p->x(),
                 p->y(), n1->id, n1->x(), n1->y(), n2->id, n2->x(), n2->y());
        place(n1, run.first);
    } else if (run.Info(p).concave) {
        TavDebug(L"", 2, L"\n%ls%d(%lf,%lf) is concave angled between %d(%lf,%lf) and %d(%lf,%lf)\n", prefix, p->id,
                 p->x(), p->y(), n1->id, n1->x(), n1->y(), n2->id, n2->x(), n2->y());
        place(n1, run.first);
        place(n2, run.second);
    }
}

// Each way out replaces the candidate in the map by a mesh point or by null, so no uninserted one
// is left there. True means a new point; adopting an existing one returns false and is counted as
// failed.
bool bsm_edgemeshing::InsertNormalPoint(EdgeMeshRun& run, bsm_point* x, int32_t b, EdgeMeshNormalMap& map)
{
    bsm_mesh* mesh = run.mesh;
    TavDebug(L"", 2, L"Trying to insert %d(%lf,%lf)", b, x->x(), x->y());
    bsm_element* d = mesh->FindElementContaining(*x);
    if (!d) {
        TavDebug(L"", 2, L"Could not find triangle containing this point, skipping\n");
        map[b] = nullptr;
        return false;
    }
    std::vector<bsm_element*> around;
    mesh->GetConnectedElemList(around, run.Point(b));
    // The containing element must share a facet with at least one triangle at b, so a normal that
    // crosses into another facet is refused.
    bool sameFacet = false;
    for (bsm_element* e : around)
        sameFacet = sameFacet || (e->IsTriangle() && e->facet == d->facet);
    if (!sameFacet) {
        TavDebug(L"", 2, L" -> Skipped. facet ptrs are different\n");
        map[b] = nullptr;
        return false;
    }
    bsm_point* near = mesh->FindNearestPoint(x);
    if (near && (*near - *x).LengthSquared() < bsm::MinDSqr) {
        TavDebug(L"", 2, L"Close pt already exists %d. We checked for this already. How can this happen\n", near->id);
        map[b] = near;
        return false;
    }
    bsm_point* q = mesh->InsertPoint(*x, d, true, nullptr);
    if (!q) {
        TavDebug(L"", 2, L" -> Failed. \n");
        map[b] = nullptr;
        return false;
    }
    run.Track(q);
    if ((*q - *x).LengthSquared() > bsm::MinD) {
        TavDebug(L"", 2, L"Normal point inserted in a different location (%lf,%lf) ???\n", q->x(), q->y());
        map[b] = nullptr;
        return false;
    }
    map[b] = q;
    TavDebug(L"", 2, L" -> success\n");
    return true;
}

bool bsm_edgemeshing::InsertNormalPoints(EdgeMeshRun& run)
{
    bsm_mesh* mesh = run.mesh;
    TavDebug(L"", 2, L"em:: INP2 : At begin: Mesh has %d pts, %d tri\n", static_cast<int>(mesh->point_list.size()),
             static_cast<int>(mesh->element_list.size()));
    int added = 0, failed = 0;
    // Points inserted during this loop may be visited too, but have no entry in either map and are
    // passed over.
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        bsm_point* offered[2] = {nullptr, nullptr};
        EdgeMeshNormalMap* maps[2] = {&run.first, &run.second};
        for (int k = 0; k < 2; ++k) {
            auto it = maps[k]->find(p->id);
            if (it == maps[k]->end() || !it->second)
                continue;
            bsm_point* near = mesh->FindNearestPoint(it->second);
            if (near && (*near - *it->second).LengthSquared() < bsm::MinDSqr)
                it->second = near; // an existing mesh point takes its place
            else
                offered[k] = it->second;
        }
        for (int k = 0; k < 2; ++k)
            if (offered[k])
                (InsertNormalPoint(run, offered[k], p->id, *maps[k]) ? added : failed)++;
    }
    TavDebug(L"", 2, L"em:: INP2 : AT end: nadd=%d nfail=%d\n", added, failed);
    TavDebug(L"", 2, L"em:: INP2 : At end: Mesh has %d pts, %d tri\n", static_cast<int>(mesh->point_list.size()),
             static_cast<int>(mesh->element_list.size()));
    return true;
}
