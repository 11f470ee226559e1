/*
 * Finds triangles of a body mesh that have a node lying on their opposite edge within the stitch
 * tolerance, inserts that node into the edge, and does so for the bodies of a model. A pass first
 * walks the edges and records the hits, then works through the records, because insertions change
 * the elements being walked. The record stacks are process-wide, so a new collection replaces the
 * records of the one before, whichever body it served. The model-level walk can defeature bodies
 * before it repairs them one by one. Failed insertions are only logged; the repair functions still
 * answer true.
 */
#include "SdrInterrogationManager/BodyMeshRepair.h"

#include <cfloat>
#include <cmath>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrMesh.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_timing.h"

namespace {

BodyMeshRepair* g_currentRepair = nullptr;
// Bounds the collect-and-insert rounds: an insertion makes new triangles, which may in turn have a
// node on an edge. Hits made by the fifth round's insertions are not looked for again.
constexpr int kMaxPointOnEdgePasses = 5;

double SumOfMagnitudes(const bsm_pos& p) { return std::fabs(p.x()) + std::fabs(p.y()) + std::fabs(p.z()); }
double SumOfMagnitudes(const bsm_vec& v) { return std::fabs(v.x()) + std::fabs(v.y()) + std::fabs(v.z()); }

// Whether each node of the triangle lies farther from the line of its
// opposite edge than sqrt(tolSqr), by more than the rounding of these
// coordinates can reach (a generous multiple of it): then SdrPointOnSeg
// answers false for every node on its opposite edge, whichever way the edge
// runs (a node that far from the line is as far from the edge's ends). The
// smallest of those distances is twice the area over the longest side.
bool NodesClearOfOppositeEdges(const SdrTriangle* t, double tolSqr)
{
    const bsm_pos& a = *t->P[0];
    const bsm_pos& b = *t->P[1];
    const bsm_pos& c = *t->P[2];
    const bsm_vec ab = b - a, ac = c - a, bc = c - b;
    const double longest = std::fmax(ab.LengthSquared(), std::fmax(ac.LengthSquared(), bc.LengthSquared()));
    // Rounding grows with the size of the coordinates, not of the triangle, so a small triangle
    // far from the origin needs a wider margin. At a scale of 1e6 the term below adds about 1.4e-8
    // to the reach.
    const double scale = std::fmax(SumOfMagnitudes(a), std::fmax(SumOfMagnitudes(b), SumOfMagnitudes(c))) +
                         3.0 * std::fmax(SumOfMagnitudes(ab), std::fmax(SumOfMagnitudes(ac), SumOfMagnitudes(bc)));
    // The test compares squares to avoid a division. For corners (0,0,0), (4,0,0), (0,3,0) the
    // cross product squared is 144 and the longest side squared 25, so the smallest distance is
    // 12/5 = 2.4 and the triangle is clear while reach is below that. A degenerate triangle has a
    // zero cross product and is never clear, which sends it to the exact test.
    const double reach = std::sqrt(tolSqr) + 64.0 * DBL_EPSILON * scale;
    // False for a tolerance or coordinates that are not numbers.
    return ab.Cross(ac).LengthSquared() > reach * reach * longest * (1.0 + 1e-9);
}

// Whether the edge joins two nodes of the triangle and v is its third.
bool EdgeAndNodeOfTriangle(const SdrTriangle* t, const SdrEdge* e, const bsm_point* v)
{
    // Nodes are compared by address, not by position. Whether v is itself a node is not checked;
    // the caller takes it from GetOppositePoint.
    auto isNode = [t](const bsm_point* p) { return p == t->P[0] || p == t->P[1] || p == t->P[2]; };
    return e->From != e->To && v != e->From && v != e->To && isNode(e->From) && isNode(e->To);
}

} // namespace

BodyMeshRepair::BodyMeshRepair(SdrBody* body) : mBody(body), mMesh(body->GetMesh()) { g_currentRepair = this; }

BodyMeshRepair::~BodyMeshRepair()
{
    // A repair constructed later takes over the pointer, so an earlier one that goes first must
    // leave it alone.
    if (g_currentRepair == this)
        g_currentRepair = nullptr;
}

BodyMeshRepair* BodyMeshRepair::Current() { return g_currentRepair; }

SdrStack<SdrPieRecord>& BodyMeshRepair::PieStack()
{
    static SdrStack<SdrPieRecord> stack;
    return stack;
}

SdrStack<SdrEeiRecord>& BodyMeshRepair::EeiStack()
{
    static SdrStack<SdrEeiRecord> stack;
    return stack;
}

SdrStack<SdrTeiRecord>& BodyMeshRepair::TeiStack()
{
    static SdrStack<SdrTeiRecord> stack;
    return stack;
}

SdrStack<BodyMeshRepair::FacetPair>& BodyMeshRepair::FacetPairList()
{
    static SdrStack<FacetPair> list;
    return list;
}

void BodyMeshRepair::ClearStacks()
{
    TavDebug(L"SdrIM", 2, L"BMR::CS   All stacks are Cleared and shrunk\n");
    EeiStack().Release();
    PieStack().Release();
    FacetPairList().Release();
    TeiStack().Empty();
}

bool BodyMeshRepair::RepairBodyMesh()
{
    if (!mMesh)
        return true;
    // The change count only decides whether the line below is logged; it does not affect the
    // result.
    const int32_t before = mMesh->change_count;
    FixTriPointsOnEdges();
    if (mMesh->change_count != before)
        TavDebug(L"SdrIM", 2, L"BMR::RBM FTPOEC actually changed something\n");
    return true;
}

bool BodyMeshRepair::FixTriPointsOnEdges()
{
    if (!mMesh)
        return true;
    SdrStack<SdrEeiRecord>& records = EeiStack();
    // A squared length, as SdrPointOnSeg and the records expect; NodesClearOfOppositeEdges takes
    // the root itself.
    const double tol = mBody->GetModel()->GetStitchMinDSqr();
    for (int pass = 0; pass < kMaxPointOnEdgePasses; ++pass) {
        records.Empty();
        // The triangles found clear of their nodes on their edges this pass
        // (each is met once per edge) carry the visit mark.
        SdrNewVisitMark();
        // An edge's triangles are read in place, up to its first element that
        // is not a triangle, as its triangle walk does.
        for (SdrEdge* e = mMesh->FirstEdge(); e; e = mMesh->NextEdge(e))
            for (bsm_element* x : e->elements) {
                SdrTriangle* t = SdrAsTriangle(x);
                if (!t)
                    break;
                auto* v = static_cast<SdrVertex*>(t->GetOppositePoint(e));
                if (!v)
                    continue;
                // The visit mark speaks for all three node and edge pairs of a triangle, so it may
                // stand in for the exact test only when this edge and node really are such a pair.
                // Any other combination goes straight to SdrPointOnSeg.
                if (EdgeAndNodeOfTriangle(t, e, v)) {
                    if (SdrIsVisited(t))
                        continue;
                    if (NodesClearOfOppositeEdges(t, tol)) {
                        SdrSetVisited(t);
                        continue;
                    }
                }
                if (!SdrPointOnSeg(e, *v, tol, false))
                    continue;
                SdrFacet* facet = t->GetFacet();
                TavDebug(L"SdrIM", 2, L"    BMR::FTPOEC [%d %d] has %d Facet %d\n", e->From->id, e->To->id, v->id,
                         facet ? facet->id : -1);
                // The record names the three vertices rather than the edge or triangle, since
                // earlier insertions of the same pass may have replaced those by the time it is
                // used.
                SdrEeiRecord r;
                r.vertex1 = e->GetFromVertex();
                r.vertex2 = e->GetToVertex();
                r.from = v;
                r.tolSqr = tol;
                r.dsqr = -1.0;
                records.Push(r);
            }
        if (records.IsEmpty())
            break;
        for (int k = 0; k < records.Count(); ++k) {
            const SdrEeiRecord r = records[k];
            // One thin triangle can be recorded for more than one of its edges, and handling the
            // first record may remove it. The later record is then stale and is passed over.
            if (!mBody->FindTriangle(r.vertex1, r.vertex2, r.from)) {
                TavDebug(L"SdrIM", 2, L"    BMR::FTPOEC Tri Gone\n");
                continue;
            }
            TavDebug(L"SdrIM", 2, L"    BMR::FTPOEC %d [%d %d] tp=%d, tolsqr=%le\n", k, r.vertex1->id, r.vertex2->id,
                     r.from->id, r.tolSqr);
            // Looked up afresh for the same reason; a missing edge is logged like a failed
            // insertion and the remaining records are still handled.
            SdrEdge* edge = mBody->FindEdge(r.vertex1, r.vertex2);
            if (!edge || !SdrMesh::InsertEdgePoint(mMesh, r.from, edge, r.tolSqr, true, false))
                TavDebug(L"SdrIM", 2, L"    BMR::FTPOEC Error!\n");
        }
    }
    return true;
}

int BodyMeshRepair::CountIntersections()
{
    if (!mMesh)
        return 0;
    mMesh->CheckEdgeOctree(false);
    mMesh->CountIntersections(PieStack(), EeiStack(), TeiStack(), 1e-16, 1e-16);
    // The third stack is filled too but not counted. All three keep their records after the
    // return, for the caller to read.
    return EeiStack().Count() + PieStack().Count();
}

// The callback may be null; otherwise it runs once per body on every path, including those that
// skip the repair. The next body is fetched after it returns, so it must leave the current body in
// the model's list.
bool SdrModelPipelineState::RepairBodyMeshes(void (*eachBody)(SdrBody*))
{
    auto* model = static_cast<SdrModel*>(this);
    const auto everyBody = [&] {
        if (eachBody)
            for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
                eachBody(b);
    };
    // This path leaves out defeaturing as well as repair.
    if (!SplPtsAllowed) {
        TavDebug(L"SdrIM", 2, L"Special Point Insertion disallowed in stitch. Don't repair body meshes\n");
        everyBody();
        return true;
    }
    TavDebug(L"SdrIM", 2, L"Special Point Insertion Allowed in stitch. Repair body meshes\n");
    // The check only feeds this line.
    if (TavDebugEnabled(L"SdrIM", 2))
        TavDebug(L"SdrIM", 2,
                 model->VerifyCrackedEdges() ? L"  NoCracked Edges Found On Entry!\n" : L"  Cracked Edges Found On Entry!\n");
    if (defeatureBodyMeshes) {
        TavDebug(L"SdrIM", 2, L"Body mesh defeaturing flag is on\n");
        TavDebug(L"SdrIM", 2, L"Just before defeaturing. Time so far is %.2lf sec\n", GetThreadCpuSeconds());
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
            // The body with id 0 is exempt from defeaturing only; the repair loop further down
            // still visits it.
            if (b->GetId() == 0)
                TavDebug(L"SdrIM", 2, L"Skipping defeaturing bkbody\n");
            else if (b->mSkipDefeaturing)
                TavDebug(L"SdrIM", 2, L"SdrModel::RBMs  Defeaturing skipped in body %s due to flag.\n",
                         b->GetCName());
            else {
                SdrModelMaker::DefeatureBodyMesh(b, -1, -1);
                TavDebug(L"SdrIM", 2,
                         b->BodyMeshIsOK(true, true, 2, false) ? L"  Body mesh is ok after defeaturing\n"
                                                               : L"  Body mesh not ok after defeaturing\n");
            }
        }
        TavDebug(L"SdrIM", 2, L"Just after defeaturing body meshes. Time so far is %.2lf sec\n",
                 GetThreadCpuSeconds());
    } else {
        TavDebug(L"SdrIM", 2, L"  Synchronized Defeaturing is on. So body defeaturing has been turned off\n");
    }
    SdrStitcherState& state = SdrStitcher();
    // The environment is consulted only while the state holds no value, so a value set beforehand
    // wins and later changes to the variable go unnoticed.
    if (!state.skipBodyMeshRepair)
        state.skipBodyMeshRepair = SdrEnvPresent("SkipBodyMeshRepair");
    if (*state.skipBodyMeshRepair) {
        if (model->FirstBody())
            TavDebug(L"SdrIM", 2, L"  Env SkipBodyMeshRepair Skips body mesh repair.\n");
        everyBody();
    } else {
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
            // The repair object lives until the end of the iteration, so during the callback
            // BodyMeshRepair::Current() answers the repair of the body being passed.
            BodyMeshRepair repair(b);
            repair.RepairBodyMesh();
            if (eachBody)
                eachBody(b);
        }
    }
    // Done once after the loop, so that the stacks' storage is reused from body to body.
    BodyMeshRepair::ClearStacks();
    return true;
}
