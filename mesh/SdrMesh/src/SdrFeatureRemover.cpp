/*
 * Simplifies a triangle mesh by moving one end of a short or nearly flat edge onto the other.
 * RemoveSmallEdges measures the edges into a candidate set, takes candidates from its front,
 * checks each again against the current mesh and has the mesh replace the vertex; the edges near
 * the target are then measured anew. Cap triangles, which have no short edge to collapse, are
 * first collected and then split at their longest edge. Vertex quadrics and a plane fit offer
 * further error measures. The environment switches and the client deviation function are shared by
 * all removers through g_remover.
 */
#include "SdrMesh/SdrFeatureRemover.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "SdrMesh/SdrVertexReplacer.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// The optionals tell "not read yet" from "read and off", so each environment variable is looked up
// once and then remembered.
struct RemoverSwitches {
    std::optional<bool> debug, protectLong;
    bool protectNoted = false;
    int protectedCount = 0;
    SdrDeviationFn client = nullptr;
};
RemoverSwitches g_remover;

// Only the presence of the variable counts: a value of "0" switches tracing on as well. A change
// in the environment goes unnoticed until the switches are reset.
bool Debugging()
{
    if (!g_remover.debug)
        g_remover.debug = std::getenv("DebugDefeaturing") != nullptr;
    return *g_remover.debug;
}

bool ProtectLongInteriorEdges()
{
    if (!g_remover.protectLong)
        g_remover.protectLong = std::getenv("ProtectLongInteriorEdgesOnCurvedFaces") != nullptr;
    return *g_remover.protectLong;
}

// The distinct triangles at the vertex's edges, in the order of its edges and
// of their elements. The elements are read in place and the list is one
// buffer reused by every call (valid until the next one): the measures call
// this for every candidate collapse.
const std::vector<SdrTriangle*>& TrianglesAround(SdrVertex* v)
{
    static thread_local std::vector<SdrTriangle*> out;
    out.clear();
    for (SdrEdge* e : v->mEdges)
        for (bsm_element* x : e->elements)
            if (SdrTriangle* t = SdrAsTriangle(x))
                if (std::find(out.begin(), out.end(), t) == out.end())
                    out.push_back(t);
    return out;
}

} // namespace

// Besides making the variables be read again, this drops the client deviation function and
// restarts the count of protected edges.
void SdrResetFeatureRemoverSwitches() { g_remover = RemoverSwitches(); }

// ---- Deviation measures ----

double SurfaceDeviation(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum)
{
    // Measures the move against the planes of the triangles around v, each taken through v itself.
    // Moving 0.1 along the unit normal of a triangle of area 2 gives s = 0.01 and adds 0.02 to
    // weightedSum, while sliding within a flat region costs nothing. The return value is the
    // largest squared distance, not a distance.
    totalWeight = weightedSum = 0.0;
    const bsm_vec d = position - *v;
    double largest = 0.0;
    for (SdrTriangle* t : TrianglesAround(v)) {
        double s = d.Dot(t->GetNormal());
        s *= s;
        double area = t->GetArea();
        largest = std::max(largest, s);
        weightedSum += area * s;
        totalWeight += area;
    }
    return largest;
}

// The counterpart for vertices on an open border: it measures squared distances to the preserved
// and boundary edges at v, weighted by edge length instead of area. If v has no such edge, all
// three results are 0.
double BoundaryDeviation(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum)
{
    totalWeight = weightedSum = 0.0;
    double largest = 0.0;
    for (SdrEdge* e : v->mEdges) {
        if (!e->IsPreservedOrFacetBoundary())
            continue;
        double mu = 0.0;
        bsm_pos foot = e->ProjectPoint(position, mu);
        double s = (position - foot).LengthSquared();
        double length = std::sqrt(e->LengthSquared());
        largest = std::max(largest, s);
        weightedSum += length * s;
        totalWeight += length;
    }
    return largest;
}

// One edge with an element count other than 2 is enough to choose the boundary measure.
// SdrProjectToSurface does not come here by itself; this choice applies when the function is set
// as the client.
double DefaultDeviation(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum)
{
    for (SdrEdge* e : v->mEdges)
        if (e->NumElements() != 2)
            return BoundaryDeviation(v, position, totalWeight, weightedSum);
    return SurfaceDeviation(v, position, totalWeight, weightedSum);
}

// The former function is returned so that a caller can put it back. Null restores the built-in
// measures.
SdrDeviationFn SetDeviationCallback(SdrDeviationFn fn)
{
    SdrDeviationFn old = g_remover.client;
    g_remover.client = fn;
    return old;
}

// A client function takes precedence and is not told the boundary flag, so it has to make that
// distinction itself.
double SdrProjectToSurface(SdrVertex* v, const bsm_pos& position, double& totalWeight, double& weightedSum,
                           bool boundary)
{
    if (g_remover.client)
        return g_remover.client(v, position, totalWeight, weightedSum);
    return boundary ? BoundaryDeviation(v, position, totalWeight, weightedSum)
                    : SurfaceDeviation(v, position, totalWeight, weightedSum);
}

// ---- Quadrics ----

void SdrVertexQuadric::Add(const bsm_vec& n, const bsm_pos& p, double w)
{
    // Adds w times the squared distance to the plane through p with normal n, expanded into
    // quadratic, linear and constant parts. The array a keeps the upper triangle of the symmetric
    // matrix in the order xx, xy, xz, yy, yz, zz. For n = (0,0,1), p at z = 2 and w = 3 this adds
    // 3 to a[5], -6 to b[2] and 12 to c.
    const double nx = n.x(), ny = n.y(), nz = n.z();
    a[0] += w * nx * nx;
    a[1] += w * nx * ny;
    a[2] += w * nx * nz;
    a[3] += w * ny * ny;
    a[4] += w * ny * nz;
    a[5] += w * nz * nz;
    const double np = nx * p.x() + ny * p.y() + nz * p.z();
    b[0] -= w * np * nx;
    b[1] -= w * np * ny;
    b[2] -= w * np * nz;
    c += w * np * np;
}

// The mixed terms are doubled because each is stored once, and b is doubled because Add leaves the
// factor 2 out. With the plane z = 2 of weight 3, a point at z = 5 gives 75 - 60 + 12 = 27, which
// is 3 * 3 * 3. The result is a sum over all added planes, not divided by their weight.
double SdrVertexQuadric::Evaluate(const bsm_pos& p) const
{
    const double x = p.x(), y = p.y(), z = p.z();
    double quad = a[0] * x * x + 2 * a[1] * x * y + 2 * a[2] * x * z + a[3] * y * y + 2 * a[4] * y * z + a[5] * z * z;
    return quad + 2 * (b[0] * x + b[1] * y + b[2] * z) + c;
}

// ---- The remover ----

SdrFeatureRemover::SdrFeatureRemover(SdrMesh* mesh) : mMesh(mesh), mBody(mesh ? mesh->GetOwner() : nullptr) {}

// The verification does not affect the result or stop the removal: the return value is that of
// RemoveSmallEdges.
bool SdrFeatureRemover::Run(bool releaseOrphans)
{
    // The checks before and after only feed a debug line: they run when it
    // can be written.
    if (!TavDebugEnabled(L"SdrIM", 2))
        return RemoveSmallEdges(releaseOrphans);
    bool before = bsm_basic::VerifyMesh(mMesh, false, 0, true);
    bool ok = RemoveSmallEdges(releaseOrphans);
    bool after = bsm_basic::VerifyMesh(mMesh, false, 0, true);
    if (before && !after)
        TavDebug(L"SdrIM", 2, L"    GFR::RF verify edge order fails after RSE. Input mesh was ok\n");
    return ok;
}

bool SdrFeatureRemover::AnyFacetAllowsRemoval() const
{
    for (SdrTriangle* t = mMesh->FirstTriangle(); t; t = mMesh->NextTriangle(t)) {
        const SdrFacet* f = t->GetFacet();
        // A length or a deviation that is not a number is taken as allowing.
        if (f && (!(f->mDefeatureLength <= 0.0) || !(f->GetMaxDeviation() <= 0.0)))
            return true;
    }
    return false;
}

// Makes up to two passes, each of which drains a freshly measured candidate set. The result is
// true even if nothing was removed, so a caller that needs to know must compare triangle counts.
bool SdrFeatureRemover::RemoveSmallEdges(bool releaseOrphans)
{
    const bool trace = Debugging();
    const int startTriangles = mMesh->num_triangles;
    // An edge goes only where a facet at it gives a positive defeature length
    // or deviation (IsEdgeRemovable's first test), and the facets' lengths
    // stay as they are while edges go: without such a facet no candidate can
    // be taken, so none is measured. Tracing, or a client deviation measure
    // that must see its calls, measures them all as before.
    const bool measure =
        trace || (g_remover.client && g_remover.client != DefaultDeviation) || AnyFacetAllowsRemoval();
    // The second pass measures the whole mesh again and so gives another chance to edges whose
    // candidates were dropped as outdated or whose replacement was stopped.
    for (int pass = 0; pass < 2; ++pass) {
        SdrCandidateSet candidates;
        for (SdrEdge* e = measure ? mMesh->FirstEdge() : nullptr; e; e = mMesh->NextEdge(e))
            AnalyzeIncidentEdge(candidates, e, trace);
        if (candidates.empty() && trace)
            TavDebug(L"SdrIM", 2, L"GFR::RSE Pass %d done. no tiny edges left\n", pass);
        const int32_t changes = mMesh->change_count;
        const size_t initial = candidates.size();
        const int passStart = mMesh->num_triangles;
        int snaps = 0, stops = 0;
        size_t done = 0;
        while (!candidates.empty()) {
            // The candidate is copied because erasing destroys the element in the set.
            SdrCollapseCandidate c = *candidates.begin();
            candidates.erase(candidates.begin());
            // The lower bound of 100 keeps the divisor from becoming 0. With 250 candidates a line
            // is written after every second one. The count can pass the initial number, since
            // collapses add new candidates.
            if (trace && initial >= 100 && ++done % (initial / 100) == 0)
                TavDebug(L"SdrIM", 2, L"GFR::RSE %d of %d candidates\n", static_cast<int>(done),
                         static_cast<int>(initial));
            // Candidates name their vertices and not the edge, because an earlier collapse may
            // have removed the edge. It therefore has to be looked up again here.
            SdrEdge* edge = mMesh->FindEdge(c.mover, c.target);
            if (!edge) {
                if (trace)
                    TavDebug(L"SdrIM", 2, L"GFR::RSE Not connected anymore\n");
                continue;
            }
            if (c.mover->GetEdgeCount() == 0 || c.target->GetEdgeCount() == 0) {
                if (trace)
                    TavDebug(L"SdrIM", 2, L"GFR::RSE NEOV mover= %d target= %d One of them disconnected from mesh\n",
                             c.mover->id, c.target->id);
                continue;
            }
            // The cost was measured for the neighbourhood with the stored hash. If that has
            // changed the cost no longer applies, and the candidate is dropped;
            // UpdateCollapseCandidates has inserted new ones for the edges near a collapse.
            int32_t hash = edge->NeighbourhoodHash();
            if (hash != c.hash) {
                if (trace)
                    TavDebug(L"SdrIM", 2, L"GFR::RSE EC %d CS %d Neighbourhood altered. ignore candidate\n", hash,
                             c.hash);
                continue;
            }
            int mustImprove = 0;
            if (!IsEdgeRemovable(edge, c.mover, c.target, mustImprove, trace)) {
                if (trace)
                    TavDebug(L"SdrIM", 2, L"GFR::RSE Edge not deletable\n");
                continue;
            }
            // Only the mover is tested, so a vertex on the mesh box stays in place but can still
            // be the target of a neighbour.
            if (IsOnBoxFace(c.mover, mMesh)) {
                if (trace)
                    TavDebug(L"SdrIM", 2, L"GFR::RSE mover lies on bkface. not movable\n");
                continue;
            }
            SdrReplaceVertexRequest r;
            r.moveVertex = c.mover;
            r.snapVertex = c.target;
            // The replacement is asked not to unissue the mover itself, since other candidates may
            // still point to it and mMoved receives it. Orphans are dealt with once the set is
            // empty.
            r.unissueNow = false;
            r.tolSqr = r.stitchTolSqr = mTolSqr;
            r.print = trace;
            r.mustImproveQuality = mustImprove;
            r.approve = mApprove;
            r.cancel = mCancel;
            r.create = mCreate;
            r.checkPreexisting = mCheckPreexisting;
            r.checkNonManifold = mCheckNonManifold;
            // A refused replacement leaves the loop running: the candidate is already out of the
            // set and is just counted as a stop.
            if (mMesh->ReplaceVertex(r)) {
                if (mMoved)
                    mMoved(c.mover, c.target);
                UpdateCollapseCandidates(c.target, candidates, trace);
                ++snaps;
                if (trace)
                    TavDebug(L"SdrIM", 2, L"GFR::RSE Moved. nsnaps= %d\n", snaps);
            } else {
                ++stops;
                if (trace)
                    TavDebug(L"SdrIM", 2, L"GFR::RSE Stopped. nstops= %d\n", stops);
            }
        }
        if (releaseOrphans)
            mMesh->UnissueOrphanVertices(true);
        SdrMesh::ResetWorkLists(false);
        if (trace) {
            TavDebug(L"SdrIM", 2, L"GFR::RSE Pass %d: Lost %d tri. %d remains, %d snapped, %d stopped, %d tiny edges\n",
                     pass, passStart - mMesh->num_triangles, mMesh->num_triangles, snaps, stops,
                     static_cast<int>(initial));
            TavDebug(L"SdrIM", 2, L"GFR::RSE verify %d\n", bsm_basic::VerifyMesh(mMesh, false, 0, true) ? 1 : 0);
        }
        // If the pass changed nothing, another would measure the same mesh and meet the same
        // refusals.
        if (mMesh->change_count == changes) {
            TavDebug(L"SdrIM", 2, L"GFR::RSE Breaking loop\n");
            break;
        }
    }
    TavDebug(L"SdrIM", 2, L"GFR::RSE Removed %d tri from %d. Final ntri= %d\n", startTriangles - mMesh->num_triangles,
             startTriangles, mMesh->num_triangles);
    return true;
}

// Offers an edge in both directions, since moving one end may cost much less than moving the
// other. An edge above the length limit is left out before anything is measured, even if its
// facets would allow a larger length.
bool SdrFeatureRemover::AnalyzeIncidentEdge(SdrCandidateSet& candidates, SdrEdge* edge, bool trace)
{
    if (mUseMaxLength && edge->LengthSquared() > mMaxLengthSqr)
        return true;
    const int32_t hash = edge->NeighbourhoodHash();
    SdrVertex* ends[2] = {edge->GetFromVertex(), edge->GetToVertex()};
    for (int k = 0; k < 2; ++k) {
        SdrVertex* mover = ends[k];
        SdrVertex* target = ends[1 - k];
        // A marked vertex may not move, but it stays available as the target in the other
        // direction.
        if (mover->mWireMark == 1) {
            if (trace)
                TavDebug(L"SdrIM", 2,
                         k == 0 ? L"GFR::AIS From Vertex %d is a wire body vertex. Dont move it.\n"
                                : L"GFR::AIS To   Vertex %d is a wire body vertex. Dont move it.\n",
                         mover->id);
            continue;
        }
        double weight = 0.0, sum = 0.0;
        double largest = SdrProjectToSurface(mover, *target, weight, sum, TouchesSheetFacet(mover));
        SdrCollapseCandidate c;
        // The set gets the weighted sum as cost, whereas IsEdgeRemovable judges by the largest
        // single deviation. A steep but tiny triangle thus adds little to the cost and can still
        // forbid the collapse.
        c.cost = sum;
        c.mover = mover;
        c.target = target;
        c.hash = hash;
        candidates.insert(c);
        if (trace) {
            double h = 0.0, dfl = 0.0;
            double dflSqr = EdgeDefeatureLength(edge, h, dfl);
            TavDebug(L"SdrIM", 2, L"  GFR::AIS %d: ecf %le %le;  dfl_sqr %le.  Ed LenSqr= %le maxdsqr= %le\n",
                     static_cast<int>(candidates.size()), sum, weight, dflSqr, edge->LengthSquared(), largest);
        }
    }
    return true;
}

// Measures all edges of the target's neighbours, which include the target's own edges. Outdated
// candidates are not searched for in the set; the hash comparison in RemoveSmallEdges discards
// them when their turn comes.
bool SdrFeatureRemover::UpdateCollapseCandidates(SdrVertex* target, SdrCandidateSet& candidates, bool trace)
{
    if (trace)
        TavDebug(L"SdrIM", 2, L"GFR::UCFON cente %d set size= %d\n", target->id, static_cast<int>(candidates.size()));
    // Local marks: the deviation measures run inside and must not disturb them.
    std::vector<SdrEdge*> seen;
    // The loops run over copies of the edge lists, so they do not depend on the vertices' own
    // lists staying unchanged during the measuring.
    const std::vector<SdrEdge*> targetEdges = target->mEdges;
    for (SdrEdge* te : targetEdges) {
        auto* neighbour = SdrAsVertex(te->OtherEnd(target));
        if (!neighbour)
            continue;
        const std::vector<SdrEdge*> edges = neighbour->mEdges;
        for (SdrEdge* e : edges) {
            // An edge between two neighbours is met from both ends and would otherwise be measured
            // twice.
            if (std::find(seen.begin(), seen.end(), e) != seen.end())
                continue;
            seen.push_back(e);
            AnalyzeIncidentEdge(candidates, e, trace);
        }
    }
    return true;
}

// Combines the smallest defeature length at the edge with half the largest deviation, and the
// larger of the two wins. Lengths 0.2 and 0.5 with deviations 0.1 and 0.6 give m = 0.2 and h =
// 0.3, so the length is 0.3 and the returned square 0.09.
double SdrFeatureRemover::EdgeDefeatureLength(SdrEdge* edge, double& halfDeviation, double& defeatureLength) const
{
    double h = -1.0, m = 0.0;
    bool first = true;
    for (bsm_element* x : edge->elements) {
        SdrTriangle* t = SdrAsTriangle(x);
        SdrFacet* f = t ? t->GetFacet() : nullptr;
        if (!f)
            continue;
        h = std::max(h, 0.5 * f->GetMaxDeviation());
        double l = f->mDefeatureLength;
        if (first || l < m)
            m = l;
        first = false;
    }
    // Without any facet both values are -1 and the returned square is 1. Callers must therefore
    // test the sign of defeatureLength and not rely on the square.
    if (first)
        m = -1.0;
    halfDeviation = h;
    defeatureLength = std::max(m, h);
    return defeatureLength * defeatureLength;
}

double SdrFeatureRemover::VertexDefeatureLength(SdrVertex* v) const
{
    // The smallest over the triangles around the vertex: a triangle met at two
    // of its edges counts once or twice alike, so the edges' elements are read
    // in place.
    double smallest = -1.0;
    bool any = false;
    for (SdrEdge* e : v->mEdges)
        for (bsm_element* x : e->elements) {
            SdrTriangle* t = SdrAsTriangle(x);
            if (!t)
                continue;
            SdrFacet* f = t->GetFacet();
            double l = f ? f->mDefeatureLength : -1.0;
            // One triangle with a negative length, or without a facet, decides for the whole
            // vertex, whatever the others allow. A length of 0 is not negative and takes part in
            // the minimum.
            if (l < 0.0)
                return -1.0;
            smallest = any ? std::min(smallest, l) : l;
            any = true;
        }
    return any ? smallest : -1.0;
}

bool SdrFeatureRemover::EdgeTouchesSheetFacet(SdrEdge* edge, bool trace) const
{
    for (bsm_element* x : edge->elements) {
        SdrTriangle* t = SdrAsTriangle(x);
        if (!t)
            continue;
        SdrFacet* f = t->GetFacet();
        if (trace && f)
            TavDebug(L"SdrIM", 2, L"  GFR::SOE Facet %d flag= %d Tri [%d %d %d]\n", f->id, f->mSheetBody ? 1 : 0,
                     t->GetVertex(0)->id, t->GetVertex(1)->id, t->GetVertex(2)->id);
        if (f && f->mSheetBody)
            return true;
    }
    return false;
}

// The answer selects the measure for a mover: at a sheet facet the boundary edges count, elsewhere
// the surface planes.
bool SdrFeatureRemover::TouchesSheetFacet(SdrVertex* v) const
{
    for (SdrEdge* e : v->mEdges)
        if (EdgeTouchesSheetFacet(e, false))
            return true;
    return false;
}

bool SdrFeatureRemover::IsEdgeRemovable(SdrEdge* edge, SdrVertex* mover, SdrVertex* target, int& mustImprove,
                                        bool trace)
{
    mustImprove = 0;
    double h = 0.0, e = 0.0;
    EdgeDefeatureLength(edge, h, e);
    double v = VertexDefeatureLength(mover);
    double dfl = std::min(v, e);
    // The deviation allowance is a lower bound. If the vertex answers -1 and h is 0.3, the minimum
    // of -1 is raised to 0.3 and the edge remains a candidate.
    if (dfl < h)
        dfl = h;
    // Without a defeature length and without a deviation allowance nothing
    // is short: the tests below would otherwise let any edge of a flat
    // region go.
    if (!(dfl > 0.0))
        return false;
    const double dflSqr = dfl * dfl;
    const double lengthSqr = edge->LengthSquared();
    if (lengthSqr <= dflSqr)
        return true;
    if (mUseMaxLength && lengthSqr > mMaxLengthSqr) {
        if (trace)
            TavDebug(L"SdrIM", 2, L"GFR::RSE ed_lensqr= %le; dflsqr= %le maxlimit %le\n", lengthSqr, dflSqr,
                     mMaxLengthSqr);
        return false;
    }
    double weight = 0.0, sum = 0.0;
    double d = SdrProjectToSurface(mover, *target, weight, sum, TouchesSheetFacet(mover));
    if (d > dflSqr)
        return false;
    // The factor applies to squares, so the limit is ten times the defeature length.
    if (lengthSqr <= 100.0 * dflSqr)
        return true;
    mustImprove = 1;
    if (!ProtectLongInteriorEdges())
        return true;
    if (!g_remover.protectNoted) {
        g_remover.protectNoted = true;
        TavDebug(L"SdrIM", 2, L"    GFR::EID      Env %s is on.\n", "ProtectLongInteriorEdgesOnCurvedFaces");
    }
    std::vector<SdrTriangle*> around = SdrTrianglesOn(edge);
    // With protection on, an edge this long is kept if it lies inside a facet whose mCurvatureKind
    // is 1. The first triangle is enough to find that facet, as the edge is not on a facet
    // boundary.
    if (!edge->IsFacetBoundary() && !around.empty() && around.front()->GetFacet() &&
        around.front()->GetFacet()->mCurvatureKind == 1) {
        TavDebug(L"SdrIM", 2, L"    GFR::EID      %d: InterEdge on face > 10*Dfl protected\n",
                 ++g_remover.protectedCount);
        return false;
    }
    // With protection on, the edges that get this far are let go without the demand for better
    // quality.
    mustImprove = 0;
    return true;
}

// The box holds minimum and maximum pairs for x, y and z. Differences are not taken as absolute
// values, so a vertex outside the box also counts as lying on it.
bool SdrFeatureRemover::IsOnBoxFace(const SdrVertex* v, const bsm_mesh* mesh)
{
    const double* b = mesh->box;
    const double d = bsm::MinD;
    if (v->x() - b[0] < d || b[1] - v->x() < d || v->y() - b[2] < d || b[3] - v->y() < d)
        return true;
    // In a mesh that is flat in z every vertex lies on both z faces, and testing them would leave
    // no vertex movable.
    if (b[5] - b[4] < d)
        return false;
    return v->z() - b[4] < d || b[5] - v->z() < d;
}

// ---- Cap triangles ----

int SdrFeatureRemover::CollectTrianglesByAngle()
{
    // Collects triangles whose edges all reach the defeature length while the smallest altitude
    // does not exceed it. With a length of 0.1, sides of 1, 1 and 1.99 qualify: the altitude on
    // the long side is about 0.0999. Vertices are stored instead of triangle pointers, because
    // splitting changes the triangles.
    mCaps.clear();
    for (SdrTriangle* t = mMesh->FirstTriangle(); t; t = mMesh->NextTriangle(t)) {
        SdrFacet* f = t->GetFacet();
        if (!f)
            continue;
        bool longEnough = true;
        // A slot without a line segment is passed over and does not rule the triangle out.
        for (unsigned k = 0; k < 3; ++k)
            if (bsm_lineseg* e = t->GetLineSeg(k); e && e->LengthSquared() < f->mDefeatureLengthSqr)
                longEnough = false;
        if (!longEnough || t->ComputeMinAltitude() > f->mDefeatureLength)
            continue;
        double smallest = 0.0, largest = 0.0;
        SdrAngleMeasures(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), smallest, largest);
        if (largest > -0.9)
            continue;
        SdrNewTriangle n;
        for (int k = 0; k < 3; ++k)
            n.v[k] = t->GetVertex(k);
        n.facet = f;
        mCaps.push_back(n);
        TavDebug(L"SdrIM", 2, L"      GFR::CTAOAT %d: [%d %d %d] %lf\n", static_cast<int>(mCaps.size()), n.v[0]->id,
                 n.v[1]->id, n.v[2]->id, largest);
    }
    TavDebug(L"SdrIM", 2, L"    GFR::CTAOAT Collected %d tri\n", static_cast<int>(mCaps.size()));
    return static_cast<int>(mCaps.size());
}

// Works through the list left by CollectTrianglesByAngle, which has to run first. The return value
// counts only the insertions that the mesh accepted.
int SdrFeatureRemover::SplitCapTriangles()
{
    int split = 0;
    for (const SdrNewTriangle& n : mCaps) {
        // An earlier split may have replaced this triangle, for instance by cutting an edge it
        // shared. It is then no longer found under its three vertices and is skipped.
        auto* t = SdrAsTriangle(mMesh->FindTriangle(n.v[0], n.v[1], n.v[2]));
        if (!t)
            continue;
        bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
        t->SortLineSegsByLength(longest, middle, shortest);
        if (!longest)
            continue;
        bsm_point* apex = t->GetOppositePoint(longest);
        double mu = 0.0;
        // The new point is the foot of the apex on the longest edge, which divides the flat
        // triangle along its altitude.
        bsm_pos foot = longest->ProjectPoint(*apex, mu);
        // A foot close to an end would create a very short edge. The parameter rules this out
        // relative to the edge's length, and the limit below does so as an absolute distance,
        // since a short edge can pass the first test.
        if (mu < 0.05 || mu > 0.95)
            continue;
        const double limit = 10000.0 * bsm::MinDSqr;
        if ((foot - *longest->From).LengthSquared() < limit || (foot - *longest->To).LengthSquared() < limit)
            continue;
        if (mMesh->InsertPointOnLineSeg(foot, longest, true, nullptr))
            ++split;
    }
    return split;
}

// ---- Error sums and plane fit ----

void SdrFeatureRemover::BuildVertexQuadrics()
{
    // Replaces all earlier quadrics with one for each vertex, keyed by vertex id. They describe
    // the mesh at this moment, so they must be built again after vertices move or triangles
    // change.
    mQuadrics.clear();
    for (SdrVertex* v = mMesh->FirstVertex(); v; v = mMesh->NextVertex(v)) {
        SdrVertexQuadric q;
        if (!TouchesSheetFacet(v)) {
            for (SdrTriangle* t : TrianglesAround(v))
                q.Add(t->GetNormal(), *v, t->GetArea());
        } else {
            for (SdrEdge* e : v->mEdges) {
                if (!e->IsPreservedOrFacetBoundary())
                    continue;
                std::vector<SdrTriangle*> on = SdrTrianglesOn(e);
                if (on.empty())
                    continue;
                double length = std::sqrt(e->LengthSquared());
                if (length <= 0.0)
                    continue;
                bsm_vec u = e->Direction() / length;
                // The cross product lies in the triangle's plane and is perpendicular to the edge,
                // so the quadric charges for leaving the edge line sideways. For an edge along x
                // in the plane z = 0 it is (0,1,0): moving in y costs, moving along x is free.
                q.Add(on.front()->GetNormal().Cross(u), *v, length);
            }
        }
        mQuadrics[v->id] = q;
    }
}

// Divides a row by its largest absolute entry, so that rows of different size can be compared when
// a pivot is chosen: {2, -8, 4, 1} becomes {0.25, -1, 0.5, 0.125}. Because the right-hand side is
// scaled with the rest, the solution stays the same. A row of zeros is left alone to avoid
// dividing by 0.
void ScaleRow(double* row, int n)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(row[i]));
    if (largest > 0.0)
        for (int i = 0; i < n; ++i)
            row[i] /= largest;
}

// Fits a plane to the neighbours of v, without v itself, and returns the distance of v from it.
// With fewer than three neighbours the result is 0 and with an unsolvable system -1. In both cases
// a, b, c and d are all 0, so they must not be used as a plane.
double SdrFeatureRemover::AccumulatePlaneFit(SdrVertex* v, double& a, double& b, double& c, double& d) const
{
    a = b = c = d = 0.0;
    std::vector<const bsm_point*> neighbours;
    for (SdrEdge* e : v->mEdges)
        neighbours.push_back(e->OtherEnd(v));
    if (neighbours.size() < 3)
        return 0.0;
    // Normal equations of a x + b y + c z = -1 over the neighbours.
    double m[3][4] = {};
    for (const bsm_point* p : neighbours) {
        const double r[3] = {p->x(), p->y(), p->z()};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m[i][j] += r[i] * r[j];
            m[i][3] -= r[i];
        }
    }
    for (auto& row : m)
        ScaleRow(row, 4);
    static const wchar_t* const pivots[3] = {L"    GFR::matrix a11= %le\n", L"    GFR::matrix a22= %le\n",
                                             L"    GFR::matrix a33= %le\n"};
    for (int col = 0; col < 3; ++col) {
        int best = col;
        // Taking the largest entry of the column as pivot keeps the factors f at most 1 in size
        // and limits the growth of rounding errors.
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[best][col]))
                best = r;
        std::swap(m[col], m[best]);
        // Neighbours on a line, or on a plane through the origin, make the matrix singular; such a
        // plane cannot be written with -1 on the right.
        if (std::fabs(m[col][col]) < 1e-20) {
            TavDebug(L"SdrIM", 2, pivots[col], m[col][col]);
            return -1.0;
        }
        for (int r = col + 1; r < 3; ++r) {
            double f = m[r][col] / m[col][col];
            for (int k = col; k < 4; ++k)
                m[r][k] -= f * m[col][k];
        }
    }
    double x[3];
    for (int i = 2; i >= 0; --i) {
        double s = m[i][3];
        for (int k = i + 1; k < 3; ++k)
            s -= m[i][k] * x[k];
        x[i] = s / m[i][i];
    }
    double len = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (len <= 0.0)
        return -1.0;
    // Dividing by the length makes (a, b, c) a unit vector, so the expression returned is a true
    // distance. For the plane z = 2 the solution is (0, 0, -0.5), which gives c = -1 and d = 2; a
    // vertex at z = 2.1 is then 0.1 away.
    a = x[0] / len;
    b = x[1] / len;
    c = x[2] / len;
    d = 1.0 / len;
    return std::fabs(a * v->x() + b * v->y() + c * v->z() + d);
}

// Accepts (x, y) if it equals either (a, b) or (b, c) within an absolute 1e-15, and writes nothing
// in that case. A value that is not a number fails both comparisons and is reported. The label may
// be null, but out must be an open stream.
void SdrFeatureRemover::SelfTestLeastSquares(FILE* out, double a, double b, double c, double x, double y,
                                             const char* label)
{
    if ((std::fabs(a - x) < 1e-15 && std::fabs(b - y) < 1e-15) || (std::fabs(b - x) < 1e-15 && std::fabs(c - y) < 1e-15))
        return;
    std::fprintf(out, "Mismatch!! %s (a,b,c)= (%le %le %le) (x,y  )= (%le %le) (diff 1,2,3,4) (%le %le %le %le)\n",
                 label ? label : "", a, b, c, x, y, a - x, b - y, b - x, c - y);
}

// ---- Box tests ----

bool PointInBoxHalfOpen(double x, double y, double z, double xmin, double ymin, double zmin, double xmax, double ymax,
                        double zmax)
{
    // The lower bounds belong to the box and the upper ones do not, so a point on the face shared
    // by two adjacent boxes is in just one of them: x = 1 is outside [0, 1) and inside [1, 2).
    return xmin <= x && x < xmax && ymin <= y && y < ymax && zmin <= z && z < zmax;
}

// Boxes that only touch do not overlap: with x ranges 0 to 1 and 1 to 2 the test 1 > 1 fails. A
// box without thickness still overlaps another if it lies strictly inside its range.
bool BoxesOverlap(double ax0, double ay0, double az0, double ax1, double ay1, double az1, double bx0, double by0,
                  double bz0, double bx1, double by1, double bz1)
{
    return ax1 > bx0 && ax0 < bx1 && ay1 > by0 && ay0 < by1 && az1 > bz0 && az0 < bz1;
}
