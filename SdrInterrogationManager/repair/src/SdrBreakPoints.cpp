// The edge stitcher's break points: global vertices on global edges (the
// edges are broken in every body) and inside body triangles (the vertices are
// inserted), with the predicates these steps use.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitchClearEdges.h"
#include "StitchClearTriangles.h"
#include "StitchTriangleClearance.h"
#include "StitchVertexGrid.h"
#include "StitcherInternal.h"
#include "bsmmesh/bsm_predicates.h"
#include "containers/prefetch.h"
#include "containers/small_vector.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_progress.h"
#include "threadlib/cmu_text_error.h"

using namespace stitch;

namespace {

bool VertexSharesBodyWithEdge(SdrEdge* edge, SdrVertex* v)
{
    if (!v || !v->mLink)
        return false;
    for (SdrVertex* b : v->mLink->mMembers)
        if (b->GetOwner() == edge->GetOwner())
            return true;
    return false;
}

// A vertex grid costs about as much as the octree searches of a tenth of the
// vertices: a collection uses one when it searches at least an eighth as many
// edges or triangles as there are vertices.
bool VertexGridPaysOff(size_t searches, SdrMesh* mesh)
{
    return SdrStitcher().screenedSearches && searches >= 16 && searches * 8 >= mesh->point_list.size();
}

// The vertices of the grid inside the box (as the octree's search tells it:
// from the lower corner up to, not including, the upper one) that fn(vertex,
// place) leaves near: 0 or 1 when the grid tells there are no more (first is
// the one), 2 when there may be more or the grid cannot tell. A search that
// can find nothing (0) is passed over; one that can find a single vertex (1)
// tests that one alone, and what it finds (and logs) is what the octree's
// search would: the others in the box meet no test and log nothing.
template <class Fn>
int NearInBox(const StitchVertexGrid& grid, const CBox3D& box, SdrVertex*& first, Fn&& fn)
{
    const double lo[3] = {box.Min().x(), box.Min().y(), box.Min().z()};
    const double hi[3] = {box.Max().x(), box.Max().y(), box.Max().z()};
    int count = 0;
    const bool stopped = grid.AnyNear(lo, hi, [&](SdrVertex* v, const bsm_pos& at) {
        if (!(lo[0] <= at.x() && at.x() < hi[0] && lo[1] <= at.y() && at.y() < hi[1] && lo[2] <= at.z() &&
              at.z() < hi[2]) ||
            !fn(v, at))
            return false;
        if (count++ == 0)
            first = v;
        return count == 2;
    });
    return stopped ? 2 : count;
}

// Whether the octree's search of the box would return the vertex (inside the
// box by NearInBox's measure): the vertex must be in the tree.
bool OctreeHolds(SdrMesh* mesh, const CBox3D& box, SdrVertex* v)
{
    return mesh->point_tree && box.IsLegal() && mesh->IsPointInTree(v);
}

// The vertices in the edge's box that may lie on the edge (see NearInBox):
// a vertex other than its ends and linked to a body vertex, whose foot on the
// edge lies within it and within the tolerance (the first test of
// GlobalEdgeContainsPoint, without its log lines). The place is measured
// first, from the grid's copy: only a vertex that lies on the edge is read.
int VerticesMaybeOnEdge(const StitchVertexGrid& grid, const CBox3D& box, SdrEdge* e, double tolSqr,
                        SdrVertex*& first)
{
    const bsm_pos& from = *e->From;
    const bsm_pos& to = *e->To;
    return NearInBox(grid, box, first, [&](SdrVertex* v, const bsm_pos& at) {
        if (v == e->From || v == e->To)
            return false;
        double mu = 0, d2 = 0;
        Foot(from, to, at, mu, d2);
        return d2 <= tolSqr && mu >= 0.0 && mu <= 1.0 && !IsOrphan(v);
    });
}

int g_breakEdgeCalls = 0;
int g_collectEdgeCalls = 0;

} // namespace

// ---- Predicates ----

bool EdgeStitcher::GlobalEdgeContainsPoint(SdrEdge* edge, SdrVertex* v, double tolSqr, bool verbose)
{
    if (edge->mLink && edge->mLink->mTarget != edge) {
        TavDebug(L"SdrIM", 2, L"        What globaledgecontainspt called on body edgs?\n");
        return false;
    }
    if (tolSqr < 0)
        tolSqr = StitchSqr(model);
    double mu = 0, d2 = 0;
    Foot(*edge->From, *edge->To, *v, mu, d2);
    if (!(d2 <= tolSqr && mu >= 0.0 && mu <= 1.0))
        return false;
    const double nd = StitchNdtol(model);
    if (mu < nd || mu > 1.0 - nd)
        TavDebug(L"SdrIM", 2, L"    VV close to one end but contained.  %.12le ratio %.12le\n", mu,
                 nd > 0 ? mu / nd : 0.0);
    if (verbose)
        GlobalEdgeCanTakePoint(edge, *v, v, false, true);
    return true;
}

bool EdgeStitcher::BodyEdgeContainsPoint(SdrEdge* edge, const bsm_pos& position, SdrVertex* v, bool strict,
                                         bool verbose)
{
    const double tol = strict || VertexSharesBodyWithEdge(edge, v) ? MindSqr(model) : StitchSqr(model);
    double mu = 0, d2 = 0;
    const bsm_pos foot = Foot(*edge->From, *edge->To, position, mu, d2);
    if (d2 > tol) {
        if (verbose)
            TavDebug(L"SdrIM", 2, L"    VV too far from projection\n");
        return false;
    }
    const double m2 = MindSqr(model);
    if ((foot - *edge->From).LengthSquared() < m2 || (foot - *edge->To).LengthSquared() < m2) {
        if (verbose)
            TavDebug(L"SdrIM", 2, L"        Projection too close to an end\n");
        return false;
    }
    if (mu < 0.0 || mu > 1.0)
        return false;
    const double nd = StitchNdtol(model);
    if (mu < nd || mu > 1.0 - nd)
        TavDebug(L"SdrIM", 2, L"    VV close to one end but contained.  %.12le ratio %.12le\n", mu,
                 nd > 0 ? mu / nd : 0.0);
    return true;
}

bool EdgeStitcher::GlobalEdgeCanTakePoint(SdrEdge* edge, const bsm_pos& position, SdrVertex* v, bool strict,
                                          bool verbose)
{
    int yes = 0, no = 0;
    if (edge->mLink)
        for (SdrEdge* b : edge->mLink->mMembers)
            (BodyEdgeContainsPoint(b, position, v, strict, false) ? yes : no)++;
    if (verbose)
        TavDebug(L"SdrIM", 2, L"        ed [%d %d] gv= %d nbreakable %d; n_unb= %d\n", edge->From->id, edge->To->id,
                 v ? v->id : -1, yes, no);
    return yes > 0;
}

bool EdgeStitcher::PointOnGlobalTrianglePlane(SdrVertex* g0, SdrVertex* g1, SdrVertex* g2, SdrVertex* v, int& code)
{
    code = 2;
    const bsm_pos f = ProjectPointOntoPlane(*g0, *g1, *g2, *v);
    if ((f - *v).LengthSquared() > MindSqr(model))
        return false;
    code = PointInTriangle(g0, g1, g2, v, false);
    if (code == 0) {
        TavDebug(L"SdrIM", 2, L"        Invalid st in planar tri test! \n");
        return false;
    }
    return code == 1 || (code >= 3 && code <= 5);
}

bool EdgeStitcher::BodyTriangleContainsPoint(SdrTriangle* t, const bsm_pos& position, bool strict, bool verbose)
{
    const bsm_pos f = ProjectPointOntoPlane(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), position);
    const double tol = strict ? MindSqr(model) : StitchSqr(model);
    if ((f - position).LengthSquared() > tol) {
        if (verbose)
            TavDebug(L"SdrIM", 2, L"    Projection too far Not a TCP!\n");
        return false;
    }
    const int code = PointInTriangle(t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), &f, false);
    if (code == 0)
        TavDebug(L"SdrIM", 2, L"    Invalid Triangle???\n");
    return code == 1;
}

bool EdgeStitcher::VerifyAfterFailedInsertion(int level, const char* label)
{
    if (model->VerifyModel(level > 1, 0, false, false, false))
        return true;
    TavDebug(L"SdrIM", 2, L"  VerifyBodyMesh Fails. msg= %s\n", label);
    bool ok = true;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        if (!b->BodyMeshIsOK(level > 1, true, 0, false)) {
            TavDebug(L"SdrIM", 2, L"  Body mesh not ok. Call Again for body %d msg= %s\n", b->GetId(), label);
            b->BodyMeshIsOK(level > 1, true, 1, false);
            ok = false;
        }
    return ok;
}

bool EdgeStitcher::BreakPointAlignedWithPosition(SdrVertex* v, const bsm_pos& position)
{
    const double d2 = (position - *v).LengthSquared();
    if (d2 <= MindSqr(model))
        return true;
    if (d2 > StitchSqr(model))
        return false;
    if (SdrModelMaker::GlobalVertexIsMovable(v, position, -1.0, -1.0, false))
        TavDebug(L"SdrIM", 2, L"             Movable! But not moved\n");
    else
        TavDebug(L"SdrIM", 2, L"             Not Movable!\n");
    return false;
}

bool EdgeStitcher::BreakPointAlignedWithEdge(SdrEdge* edge, SdrVertex* v)
{
    const double m2 = MindSqr(model);
    if ((*edge->From - *v).LengthSquared() <= m2) {
        TavDebug(L"SdrIM", 2, L"             Break point aligned with FROM\n");
        return true;
    }
    if ((*edge->To - *v).LengthSquared() <= m2) {
        TavDebug(L"SdrIM", 2, L"             Break point aligned with TO\n");
        return true;
    }
    double mu = 0, d2 = 0;
    const bsm_pos foot = Foot(*edge->From, *edge->To, *v, mu, d2);
    if (!(mu > 0.0 && mu < 1.0))
        return false;
    return BreakPointAlignedWithPosition(v, foot);
}

bool EdgeStitcher::BreakPointAlignedWithTriangle(SdrTriangle* t, SdrVertex* v)
{
    const double m2 = MindSqr(model);
    for (int k = 0; k < 3; ++k)
        if ((*t->GetVertex(k) - *v).LengthSquared() <= m2) {
            TavDebug(L"SdrIM", 2, L"             Break point aligned with TRIVERT(%d)\n", k);
            return true;
        }
    const bsm_pos f = ProjectPointOntoPlane(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), *v);
    if ((f - *v).LengthSquared() > StitchSqr(model)) {
        TavDebug(L"SdrIM", 2, L"             Break point too far away!!\n");
        return true;
    }
    const int code = PointInTriangle(t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), &f, false);
    if (code == 1 || code == 3 || code == 4 || code == 5) {
        if (BreakPointAlignedWithPosition(v, f))
            return true;
        TavDebug(L"SdrIM", 2, L"             Break point could not be aligned with Tri Planen\n");
        return false;
    }
    TavDebug(L"SdrIM", 2, L"             Break point projection not inside triangle. leave it alone\n");
    return true;
}

// ---- Breaking global edges ----

bool EdgeStitcher::BreakEdge(SdrEdge* edge, SdrVertex* vv, bool verbose)
{
    const int cc = ++g_breakEdgeCalls;
    if (!edge || !vv || !edge->mLink || edge->mLink->mTarget != edge) {
        TavDebug(L"SdrIM", 2, L"  What break edge is being called on body edge?\n");
        return false;
    }
    const bool preserved = IsPreservedModelEdge(edge);
    SdrVertex* from = edge->GetFromVertex();
    SdrVertex* to = edge->GetToVertex();
    if (SdrModelMaker::IsExcusedEdgeBreakPoint(model, vv, from, to)) {
        TavDebug(L"SdrIM", 2, L"  Excused break pt. %d in [%d %d] Ignore this\n", vv->id, from->id, to->id);
        return true;
    }
    SdrLink<SdrEdge>* link = edge->mLink;
    // The body edges tried so far: as many as the edge has bodies, a few.
    small_vector<SdrEdge*, 4> tried;
    // The global edge as the look after the last body edge found it: nothing
    // changes the mesh after that look (the marks below are flags).
    std::optional<SdrEdge*> left;
    const int n = link->GetCount();
    for (int i = 0; i < n; ++i) {
        SdrEdge* be = nullptr;
        for (SdrEdge* candidate : link->mMembers)
            if (std::find(tried.begin(), tried.end(), candidate) == tried.end()) {
                be = candidate;
                break;
            }
        if (!be)
            break;
        tried.push_back(be);
        SdrBody* body = SdrGetOwnerBody(be);
        if (!body)
            continue;
        if (!SdrModelMaker::InsertGlobalVertexOnBodyEdgeAt(be, body, vv, nullptr, StitchSqr(model), verbose)) {
            TavDebug(L"SdrIM", 2, L"        %dth body edge on body %d NOT broken\n", i, body->GetId());
            std::fflush(stdout);
            if (!model->SplPtsAllowed)
                ThrowMeshTextAt("Spl pt not allowed but insert edge point was called with an uninsertable pt?",
                                __LINE__, "SdrFixEdges");
            if (!model->fatalError &&
                !VerifyAfterFailedInsertion(1, "    after SdrModelMaker::InsertPointOnEdgeFailed")) {
                TavDebug(L"SdrIM", 2, L"        Mesh Verification fails in CC= %d\n", cc);
                return false;
            }
        } else if (verbose) {
            TavDebug(L"SdrIM", 2, L"        %dth body edge on body %d broken\n", i, body->GetId());
        }
        // The link may be gone with the edge's last body edge.
        left = model->FindGlobalEdge(from, to);
        if (!*left)
            break;
    }
    if (preserved)
        for (SdrVertex* end : {from, to})
            if (SdrEdge* half = model->FindGlobalEdge(end, vv))
                MarkGlobalEdgePreserved(half);
    if (SdrEdge* still = left ? *left : model->FindGlobalEdge(from, to))
        TavDebug(L"SdrIM", 2, L"Global edge [%d %d] still exists?? with %d body edges! CC=%d\n", from->id, to->id,
                 SdrLinkCount(still->mLink), cc);
    return true;
}

bool EdgeStitcher::BreakEdgeAtPosition(SdrEdge* edge, const bsm_pos& position, SdrVertex*& vertex, bool verbose)
{
    if (!vertex) {
        vertex = SdrModelMaker::GetGlobalVertex(position, model, true);
        if (!vertex) {
            TavDebug(L"SdrIM", 2, L"      XsecPt newv null, issue failed. fatal\n");
            return false;
        }
    }
    if (vertex == edge->From || vertex == edge->To) {
        TavDebug(L"SdrIM", 2, L"      Intersection snaps to an end. No action needed for this edge\n");
        return true;
    }
    if (!BreakEdge(edge, vertex, verbose)) {
        TavDebug(L"SdrIM", 2, L"      Handle Vertex On Edge Failed. Not changing fatal flag here.\n");
        return false;
    }
    return true;
}

// ---- Edges containing points ----

bool EdgeStitcher::ResolveEdgesContainingPoints(bool preservedOnly)
{
    if (!preservedOnly && model->preservedEdgesOnly)
        return true;
    SdrEdgeListener previous = SdrSetEdgeListener(&RecordChangedEdge);
    int found = 0;
    bool ok = true;
    for (int cycle = 0; cycle < 10 && ok; ++cycle) {
        ResetChangedEdgesToAll(model);
        bool cycleDone = false;
        for (int j = 0; j < 50; ++j) {
            found = CollectEdgesWithBreakPoints(preservedOnly);
            if (found == 0) {
                if (j == 0) {
                    SdrSetEdgeListener(previous);
                    return true;
                }
                cycleDone = true;
                break;
            }
            char text[128];
            std::snprintf(text, sizeof text,
                          preservedOnly ? "%d/%d/%d Found %d PtsOnPresEdges" : "%d/%d/%d Found %d PtsOnUnPresEdges",
                          currentPass, cycle, j, found);
            PostProgress(text);
            if (!HandleEdgesWithBreakPoints() || model->fatalError) {
                TavDebug(L"SdrIM", 2, L"  %d:Error returned. return false\n", j);
                ok = false;
                break;
            }
        }
        if (ok && cycleDone) {
            TavDebug(L"SdrIM", 2, L"  %d:Last pass was on partial list of edges. Do a full pass again\n", cycle);
            std::fflush(stdout);
        }
    }
    SdrSetEdgeListener(previous);
    if (!ok)
        return false;
    if (found > 0) {
        TavDebug(L"SdrIM", 2, L"CollectEdgesWithBreakPoints ncuts= %d after %d passes\n", found, 50);
        return false;
    }
    return true;
}

int EdgeStitcher::CollectEdgesWithBreakPoints(bool preservedOnly)
{
    edgesWithBreakPoints.clear();
    const double pad = StitchDistance(model);
    const double m2 = MindSqr(model);
    std::vector<SdrVertex*> near;
    std::set<std::pair<SdrEdge*, SdrVertex*>> seen;
    // The listener's list, read in place: nothing here changes the mesh, and
    // entries a listener might add meanwhile are left for the next collection.
    // An edge whose search found nothing in an earlier collection, with
    // nothing near it changed since, would find nothing again: it is passed
    // over (with the screens only, which the stitcher can do without).
    // The sweep for isolated vertices walks the model vertices: the records
    // of the vertices are brought up to date in the same walk.
    //
    // Right after an empty collection (nothing has touched the mesh since)
    // the sweep would find no isolated vertex and every vertex as recorded:
    // it is passed over. A walk of every edge after one of the preserved
    // edges only would find known clear all but the edges that one left not
    // known clear: those are walked, in their order.
    const std::optional<SdrEmptyEdgePointCollection> previous = std::exchange(lastEmptyCollection, std::nullopt);
    const bool standing = previous && previous->Stands(*model);
    StitchClearEdges* known = nullptr;
    if (SdrStitcher().screenedSearches) {
        known = &ClearEdges();
        if (!standing) {
            known->Reserve(model->GetMesh()->point_list.size(), model->GetMesh()->lineseg_list.size());
            known->BeginUpdate(m2, pad, model->excused[kExcusedEdgeBreakPoint].size());
            SdrModelMaker::UnIssueIsolatedGlobalVertices(model, false, [known](SdrVertex* v) { known->Visit(v); });
            known->EndUpdate();
        }
    } else {
        SdrModelMaker::UnIssueIsolatedGlobalVertices(model, false);
    }
    const int cc = ++g_collectEdgeCalls;
    const bool walkAll = SdrStitcher().changedEdgesAreAllOf == model->GetMesh();
    // The record of an edge a few places ahead is asked for while one is
    // tested (it reads the edge and its link, where the test of an edge not
    // preserved reads its body edges and their triangles).
    std::vector<SdrEdge*> candidates;
    std::vector<SdrEdge*> searched;
    // A walk of every edge for the preserved ones only notes the places of
    // the edges it leaves not known clear (passed over as not preserved, or
    // searched and not remembered), for the next collection.
    const bool handOver = known && walkAll && preservedOnly;
    std::vector<std::size_t> searchedAt, leftAt;
    const auto fetch = [known](const SdrEdge* e) {
        if (known) {
            known->Prefetch(e);
            containers::FetchLine(e->mLink);
        }
    };
    const auto screen = [&](std::size_t i) {
        SdrEdge* e = candidates[i];
        if (known && known->FoundNothing(e))
            return;
        if (preservedOnly && !IsPreservedModelEdge(e)) {
            if (handOver)
                leftAt.push_back(i);
            return;
        }
        searched.push_back(e);
        if (handOver)
            searchedAt.push_back(i);
    };
    constexpr std::size_t kAhead = 8;
    if (known && standing && walkAll && previous->walkedAllForPreserved && !preservedOnly) {
        candidates = previous->notKnownClear;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (i + kAhead < candidates.size())
                fetch(candidates[i + kAhead]);
            screen(i);
        }
    } else {
        // The walk runs that many edges ahead of the tests: each edge's
        // record is read once, as it is walked (a list made first and then
        // tested read every record twice, the mesh's edges being far more
        // than the cache holds).
        ForEachChangedEdge(model, [&](SdrEdge* e) {
            candidates.push_back(e);
            fetch(e);
            if (candidates.size() > kAhead)
                screen(candidates.size() - 1 - kAhead);
        });
        for (std::size_t i = candidates.size() > kAhead ? candidates.size() - kAhead : 0; i < candidates.size(); ++i)
            screen(i);
    }
    // Nearly every edge holds no vertex but its ends: a grid of the vertices
    // finds those edges, and only the others search the octree, so what is
    // found and its order stay those of searching every edge.
    // The grid is kept from one collection to the next while the vertices
    // stay as they were.
    const std::size_t passedOver = leftAt.size();
    const StitchVertexGrid* grid = nullptr;
    if (known && VertexGridPaysOff(searched.size(), model->GetMesh()))
        grid = &known->VertexGrid(*model->GetMesh());
    for (std::size_t k = 0; k < searched.size(); ++k) {
        SdrEdge* e = searched[k];
        const CBox3D box = BoxOf({e->From, e->To}, pad);
        bool found = false;
        const auto consider = [&](SdrVertex* v) {
            if (v == e->From || v == e->To || IsOrphan(v))
                return;
            if (SdrModelMaker::IsExcusedEdgeBreakPoint(model, v, e->GetFromVertex(), e->GetToVertex()))
                return;
            if (!GlobalEdgeContainsPoint(e, v, m2, false))
                return;
            found = true;
            if (seen.insert({e, v}).second)
                edgesWithBreakPoints.push_back({e->GetFromVertex(), e->GetToVertex(), v});
        };
        // The test of a vertex on a body edge logs for every vertex: such an
        // edge is searched in the octree.
        SdrVertex* single = nullptr;
        const int maybe = grid ? VerticesMaybeOnEdge(*grid, box, e, m2, single) : 2;
        if (maybe == 1 && (!e->mLink || e->mLink->mTarget == e) && OctreeHolds(model->GetMesh(), box, single)) {
            consider(single);
        } else if (maybe > 0) {
            VerticesInBox(model->GetMesh(), box, near);
            for (SdrVertex* v : near)
                consider(v);
        }
        if (known && !found) {
            if (!known->NoteFoundNothing(e) && handOver)
                leftAt.push_back(searchedAt[k]);
        } else if (known) {
            known->Forget(e);
        }
    }
    TavDebug(L"SdrIM", 2, L"  BPEWBPs CC %d; nbreaks= %d. %d edges excused.\n", cc,
             static_cast<int>(edgesWithBreakPoints.size()), 0);
    if (edgesWithBreakPoints.empty() && known) {
        SdrEmptyEdgePointCollection& empty = lastEmptyCollection.emplace();
        SdrMesh* mesh = model->GetMesh();
        empty.changeCount = mesh->change_count;
        empty.listOrder = mesh->list_order_count;
        empty.linksCut = SdrStitcher().vertexLinksCut;
        empty.excused = model->excused[kExcusedEdgeBreakPoint].size();
        empty.points = mesh->point_list.size();
        empty.edges = mesh->lineseg_list.size();
        empty.walkedAllForPreserved = handOver;
        std::inplace_merge(leftAt.begin(), leftAt.begin() + static_cast<std::ptrdiff_t>(passedOver), leftAt.end());
        for (std::size_t i : leftAt)
            empty.notKnownClear.push_back(candidates[i]);
    }
    return static_cast<int>(edgesWithBreakPoints.size());
}

bool SdrEmptyEdgePointCollection::Stands(const SdrModel& model) const
{
    // The sweep before the empty collection must have left no isolated
    // vertex; the counts guard against a change the caller did not mean.
    const SdrStitcherState& state = SdrStitcher();
    SdrMesh* mesh = model.GetMesh();
    return state.noIsolatedVerticesIn == mesh && mesh->change_count == changeCount &&
           mesh->list_order_count == listOrder && state.vertexLinksCut == linksCut &&
           model.excused[kExcusedEdgeBreakPoint].size() == excused && mesh->point_list.size() == points &&
           mesh->lineseg_list.size() == edges;
}

bool EdgeStitcher::HandleEdgesWithBreakPoints()
{
    ClearChangedEdges();
    const int start = ChangeCount();
    int tough = 0;
    for (const SdrEdgeBreakRecord& r : edgesWithBreakPoints) {
        SdrEdge* e = model->FindGlobalEdge(r.from, r.to);
        if (!e || !r.point->has_list_pos)
            continue;
        if (!model->SplPtsAllowed) {
            if (SdrModelMaker::IsExcusedEdgeBreakPoint(model, r.point, r.from, r.to))
                continue;
            if (SdrModelMaker::IsEdgeInsertionBlocked(model, e, *r.point)) {
                ++tough;
                continue;
            }
        }
        if (!BreakEdge(e, r.point, false)) {
            TavDebug(L"SdrIM", 2, L"  Error breaking edge. fatal error flag not changed here\n");
            if (model->SplPtsAllowed)
                return false;
            ThrowMeshTextAt("Why break edge fails when we dont ask it to insert special points?", __LINE__,
                            "SdrFixEdges");
        }
    }
    TavDebug(L"SdrIM", 2, L"ES::HEWBP  Skipped %d toughinsloc\n", tough);
    if (ChangeCount() != start)
        return true;
    if (model->SplPtsAllowed) {
        TavDebug(L"SdrIM", 2, L"  mesh has not changed. error!\n");
        return false;
    }
    for (const SdrEdgeBreakRecord& r : edgesWithBreakPoints)
        SdrModelMaker::ExcuseEdgeBreakPoint(model, r.point->GetId(), SdrIdOf(GlobalOf(r.from)),
                                            SdrIdOf(GlobalOf(r.to)));
    TavDebug(L"SdrIM", 2, L"  Mesh did not change. So excused %d EWBPTs\n", static_cast<int>(edgesWithBreakPoints.size()));
    return true;
}

// ---- Triangles containing points ----

bool EdgeStitcher::ResolveTrianglesContainingPoints(bool verbose, bool strict)
{
    if (model->preservedEdgesOnly)
        return true;
    SdrTriangleListener previous = SdrSetTriangleListener(&RecordChangedTriangle);
    ResetChangedTrianglesToAll(model);
    int found = 0;
    for (int i = 0; i < 500; ++i) {
        found = CollectTrianglesContainingPoints(verbose, strict);
        if (found == 0)
            break;
        char text[128];
        std::snprintf(text, sizeof text, "%d/%d Found %d PtsOnTri", currentPass, i, found);
        PostProgress(text);
        if (!HandleTrianglesContainingPoints(verbose) || model->fatalError) {
            SdrSetTriangleListener(previous);
            return false;
        }
    }
    SdrSetTriangleListener(previous);
    if (found > 0) {
        TavDebug(L"SdrIM", 2, L"CollectTrianglesWithBreakPoints ncuts= %d itcp= %d\n", found, 500);
        return false;
    }
    return true;
}

int EdgeStitcher::CollectTrianglesContainingPoints(bool verbose, bool strict)
{
    trianglesWithPoints.clear();
    const double s2 = StitchSqr(model);
    const double pad = 100.0 * StitchDistance(model);
    const double m2 = MindSqr(model);
    SdrMesh* mesh = model->GetMesh();
    // A triangle the vertex grid passed over in an earlier collection, with
    // nothing near it changed since, would be passed over again: it is not
    // measured (with the screens only). The sweep for isolated vertices
    // walks the model vertices: their records are brought up to date in the
    // same walk.
    StitchClearTriangles* known = nullptr;
    if (SdrStitcher().screenedSearches) {
        known = &ClearTriangles();
        known->Reserve(mesh->point_list.size(), ChangedTriangleCount(model));
        known->BeginUpdate(std::max(s2, m2), pad);
        SdrModelMaker::UnIssueIsolatedGlobalVertices(model, false, [known](SdrVertex* v) { known->Visit(v); });
        known->EndUpdate();
    } else {
        SdrModelMaker::UnIssueIsolatedGlobalVertices(model, false);
    }
    int inside = 0, onEdge = 0, small = 0;
    std::vector<SdrVertex*> near;
    std::set<std::pair<SdrTriangle*, SdrVertex*>> seen;
    // As for the vertices on edges: the octree is searched only for a
    // triangle that a vertex may touch. A vertex touches a body triangle
    // within the larger tolerance of its plane (on a side, or inside it), or
    // its model triangle within the smaller one (inside it). The grid is
    // made when a triangle first needs it, kept from one collection to the
    // next while the vertices stay as they were.
    const bool gridPays = known && VertexGridPaysOff(ChangedTriangleCount(model), mesh);
    const StitchVertexGrid* grid = nullptr;
    ForEachChangedTriangle(model, [&](SdrVertex* const* v, SdrBody* body, SdrTriangle* walked) {
        // The body triangle is looked up only where it matters: for the
        // count of small triangles and once the screen below leaves the
        // search to be made (an entry without one is passed over either way).
        if ((*v[0] - *v[1]).LengthSquared() < s2 || (*v[1] - *v[2]).LengthSquared() < s2 ||
            (*v[2] - *v[0]).LengthSquared() < s2) {
            if (BodyTriangle(body, v[0], v[1], v[2]))
                ++small;
            return;
        }
        SdrVertex* g[3] = {GlobalOf(v[0]), GlobalOf(v[1]), GlobalOf(v[2])};
        if (known && walked && known->FoundNothing(walked, v, g, body))
            return;
        const CBox3D box = BoxOf({v[0], v[1], v[2]}, pad);
        int maybe = 2;
        SdrVertex* single = nullptr;
        if (gridPays) {
            if (!grid)
                grid = &known->VertexGrid(*mesh);
            // A vertex beyond the box of the body triangle, or of its model
            // triangle, by more than any test reaches is clear of it; the
            // finer measures are made only for a vertex nearer than that.
            TrianglePairClearance clearance(v, g, std::max(s2, m2), m2);
            const bool distinct = g[0] != g[1] && g[1] != g[2] && g[2] != g[0];
            if (distinct)
                maybe = NearInBox(*grid, box, single, [&](SdrVertex* gv, const bsm_pos& at) {
                    return gv != g[0] && gv != g[1] && gv != g[2] && !clearance.Clear(at) && !IsOrphan(gv);
                });
            if (maybe == 0) {
                known->NoteFoundNothing(walked ? walked : BodyTriangle(body, v[0], v[1], v[2]), v, g, body);
                return;
            }
        }
        SdrTriangle* t = BodyTriangle(body, v[0], v[1], v[2]);
        if (!t)
            return;
        const auto consider = [&](SdrVertex* gv) {
            if (gv == g[0] || gv == g[1] || gv == g[2] || IsOrphan(gv))
                return;
            int code = 0;
            const bool planar = PointOnGlobalTrianglePlane(g[0], g[1], g[2], gv, code);
            int contact = 0;
            for (int k = 0; k < 3 && !contact; ++k) {
                SdrEdge* be = body->FindEdge(v[k], v[(k + 1) % 3]);
                if (be && BodyEdgeContainsPoint(be, *gv, gv, strict, false))
                    contact = 3 + k;
            }
            if (!contact && (BodyTriangleContainsPoint(t, *gv, false, false) || (planar && code == 1)))
                contact = 1;
            if (!contact || !seen.insert({t, gv}).second)
                return;
            SdrTrianglePointRecord r;
            r.v[0] = v[0];
            r.v[1] = v[1];
            r.v[2] = v[2];
            r.body = body;
            r.point = gv;
            r.contact = contact;
            trianglesWithPoints.push_back(r);
            (contact == 1 ? inside : onEdge)++;
            if (verbose)
                TavDebug(L"SdrIM", 2, L"  %d: TwBpt [%d %d %d] body %d gv %d ttr= %d\n",
                         static_cast<int>(trianglesWithPoints.size()), v[0]->id, v[1]->id, v[2]->id,
                         body->GetId(), gv->id, contact);
        };
        if (maybe == 1 && OctreeHolds(mesh, box, single)) {
            consider(single);
            return;
        }
        VerticesInBox(mesh, box, near);
        for (SdrVertex* gv : near)
            consider(gv);
    });
    TavDebug(L"SdrIM", 2, L"  CTWBP %d collected. Ninside= %d; Nonedge= %d; NtriWithSmallEdges %d\n",
             static_cast<int>(trianglesWithPoints.size()), inside, onEdge, small);
    return static_cast<int>(trianglesWithPoints.size());
}

bool EdgeStitcher::HandleTrianglesContainingPoints(bool)
{
    ClearChangedTriangles();
    const int start = ChangeCount();
    for (const SdrTrianglePointRecord& r : trianglesWithPoints) {
        if (!r.point->has_list_pos)
            continue;
        if (SdrModelMaker::IsExcusedPointInElement(model, r.point, r.v[0], r.v[1], r.v[2]))
            continue;
        if (r.contact == 1) {
            if (!model->SplPtsAllowed &&
                SdrModelMaker::IsTriangleInsertionBlockedAt(model, r.body, r.v[0], r.v[1], r.v[2], *r.point))
                continue;
            SdrTriangle* t = BodyTriangle(r.body, r.v[0], r.v[1], r.v[2]);
            if (!t)
                continue;
            if (!SdrModelMaker::InsertBodyVertex(t, r.body, r.point, nullptr)) {
                TavDebug(L"SdrIM", 2, L"    Error in inserting point.\n");
                TavDebug(L"SdrIM", 2, L"    Error in pt insertion ignored\n");
            }
        } else if (r.contact >= 3 && r.contact <= 5) {
            const int k = r.contact - 3;
            SdrVertex* p = r.v[k];
            SdrVertex* q = r.v[(k + 1) % 3];
            if (!model->SplPtsAllowed && SdrModelMaker::IsBodyEdgeInsertionBlocked(model, p, q, *r.point))
                continue;
            SdrEdge* be = r.body->FindEdge(p, q);
            if (!be)
                continue;
            if (!SdrModelMaker::InsertGlobalVertexOnBodyEdgeAt(be, r.body, r.point, nullptr, StitchSqr(model), false)) {
                TavDebug(L"SdrIM", 2, L"    Error in pt insertion\n");
                return false;
            }
        } else {
            TavDebug(L"SdrIM", 2, L"    Cant come here\n");
        }
    }
    if (ChangeCount() != start)
        return true;
    if (model->SplPtsAllowed) {
        TavDebug(L"SdrIM", 2, L"  mesh has not changed. return false\n");
        return false;
    }
    for (const SdrTrianglePointRecord& r : trianglesWithPoints)
        SdrModelMaker::ExcusePointInElement(model, r.point, r.v[0], r.v[1], r.v[2]);
    TavDebug(L"SdrIM", 2, L"      HandleTCP Excused %d because no change in mesh no special pts.\n",
             static_cast<int>(trianglesWithPoints.size()));
    return true;
}
