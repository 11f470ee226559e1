/*
 * Moves body vertices onto the model's global vertices and collapses global edges, in both cases
 * cheapest change first. A pass fills the shared list mCandidates with costed pairs of a vertex to
 * move and its target, then drains it through TakeCheapest. Collecting clears the list first, so
 * the two operations must not be interleaved. Earlier changes can make later pairs stale, so the
 * vertices are checked again when a pair is taken out. Passes repeat until nothing is left to do,
 * the model's change count stands still or kPasses is reached, and then orphan vertices are
 * released in the bodies.
 */
#include "SdrInterrogationManager/SdrModelFeatureRemover.h"

#include <algorithm>
#include <array>
#include <vector>

#include "SdrInterrogationManager/DefeatureLength.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrFeatureRemover.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherInternal.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Upper limit for both pass loops, so that changes which keep producing new candidates cannot run
// on without end.
constexpr int kPasses = 5;

// Accepts null, so a failed lookup and a vertex that has left its mesh list are turned away by the
// same test.
bool Issued(const bsm_point* p) { return p && p->has_list_pos; }

// The weighted squared deviation of moving the body vertex to the position
// (largest: the largest squared distance of the surface from it).
double DeviationCost(SdrVertex* v, const bsm_pos& position, double& largest)
{
    // A vertex without an owner body is projected as if it belonged to a solid.
    SdrBody* body = SdrGetOwnerBody(v);
    double weight = 0.0, sum = 0.0;
    largest = SdrProjectToSurface(v, position, weight, sum, body && body->IsSheet());
    return sum;
}

// The ends of a body edge of a model edge: b linked to R, c the other end.
bool EndsOf(SdrEdge* bodyEdge, SdrVertex* remove, SdrVertex*& b, SdrVertex*& c)
{
    SdrVertex* from = bodyEdge->GetFromVertex();
    SdrVertex* to = bodyEdge->GetToVertex();
    // The from end is tested first, so it becomes b if both ends are linked to the removed vertex.
    // On false, b and c keep the values the caller gave them.
    if (stitch::GlobalOf(from) == remove) {
        b = from;
        c = to;
    } else if (stitch::GlobalOf(to) == remove) {
        b = to;
        c = from;
    } else {
        return false;
    }
    return true;
}

} // namespace

// Returns true whatever the alignment achieved; the result of AlignBodyVertices is not looked at.
bool SdrDecimateSmallDetails(SdrModel* model)
{
    SdrModelFeatureRemover remover(model);
    remover.AlignBodyVertices();
    TavDebug(L"SdrIM", 2, L"DSD Skipped decimating global edges.\n");
    return true;
}

void SdrModelFeatureRemover::AddCandidate(double cost, SdrVertex* move, SdrVertex* onto)
{
    mCandidates.emplace(cost, Record{move, onto});
}

bool SdrModelFeatureRemover::TakeCheapest(double& cost, Record& record)
{
    if (mCandidates.empty())
        return false;
    // Relies on mCandidates being ordered by cost, so that begin() is the cheapest pair. The
    // record is copied out before the erase, which would otherwise leave it dangling.
    auto it = mCandidates.begin();
    cost = it->first;
    record = it->second;
    mCandidates.erase(it);
    return true;
}

bool SdrModelFeatureRemover::AlignBodyVertices()
{
    for (int pass = 0; pass < kPasses; ++pass) {
        TavDebug(L"SdrIM", 2, L"  GMFR::ABVWGV Pass %d\n", pass);
        // The change count tells whether the pass moved something. If every candidate was refused,
        // another pass would collect the same ones again.
        const int before = mModel->GetChangeCount();
        CollectUnalignedBodyVertices();
        TavDebug(L"SdrIM", 2, L"    GMFR::ABVWGV Found %d verts to be aligned\n", CandidateCount());
        if (mCandidates.empty())
            break;
        AlignCandidates();
        if (mModel->GetChangeCount() == before)
            break;
    }
    // Done once after the last pass, since vertices may lose their last use while candidates are
    // still being worked through.
    UnissuePendingVertices();
    return true;
}

// Lists the body vertices that lie too far from the global vertex they are linked to. A global
// vertex with fewer than two linked members has nothing to be brought together and counts as
// solitary.
bool SdrModelFeatureRemover::CollectUnalignedBodyVertices()
{
    mCandidates.clear();
    SdrMesh* mesh = mModel->GetMesh();
    const double mind2 = stitch::MindSqr(mModel);
    int solitary = 0, aligned = 0;
    for (SdrVertex* g = mesh->FirstVertex(); g; g = mesh->NextVertex(g)) {
        if (!g->mLink || g->mLink->GetCount() < 2) {
            ++solitary;
            continue;
        }
        for (SdrVertex* b : g->mLink->mMembers) {
            // Both sides are squared. With mind2 = 0.01, a vertex 0.05 away gives 0.0025 and is
            // aligned, while one 0.2 away gives 0.04 and becomes a candidate.
            if (b->SqrDistanceTo(*g) < mind2) {
                ++aligned;
                continue;
            }
            double largest = 0.0;
            // Only the summed deviation orders the candidates; the largest single deviation is not
            // used as a limit here, unlike in the edge collapse.
            AddCandidate(DeviationCost(b, *g, largest), b, g);
        }
    }
    TavDebug(L"SdrIM", 2, L"     GMFR::CBVTBA NGV= %d; NSolitaires %d; NAligned %d; Nunaligned= %d\n",
             static_cast<int>(mesh->point_list.size()), solitary, aligned, CandidateCount());
    return true;
}

bool SdrModelFeatureRemover::AlignCandidates()
{
    const double mind2 = stitch::MindSqr(mModel);
    const double stitch2 = stitch::StitchSqr(mModel);
    double cost = 0.0;
    Record r;
    // The counter also advances for skipped records, so the logged number is the position in cost
    // order and not the number of moves.
    for (int n = 1; TakeCheapest(cost, r); ++n) {
        SdrVertex* b = SdrAsVertex(r.move.get());
        SdrVertex* g = SdrAsVertex(r.onto.get());
        // An earlier move in this loop may have taken either vertex out of its mesh, so the stored
        // pair is tested again before use.
        if (!b || !g || !Issued(b) || !Issued(g))
            continue;
        TavDebug(L"SdrIM", 2, L"       GMFR::ACBV %d: bv= %d; gv= %d; cost= %le; \n", n, b->id, g->id, cost);
        SdrBody* body = SdrGetOwnerBody(b);
        if (b->GetEdgeCount() == 0 || !body) {
            TavDebug(L"SdrIM", 2, L"         GMFR::ACBV bv already isolated?\n");
            continue;
        }
        // Gate for the move: on false the body vertex stays where it is and the loop goes on with
        // the next candidate. The repositioning itself is left to MoveBodyVertex.
        if (!body->GetMesh()->InsertVertexAt(b, *g, mind2, stitch2, false, 0)) {
            TavDebug(L"SdrIM", 2, L"         GMFR::ACBV bv not movable\n");
            continue;
        }
        if (!SdrModelMaker::MoveBodyVertex(b, *g))
            TavDebug(L"SdrIM", 2, L"         GMFR::ACBV Error moving bodyvert\n");
    }
    return true;
}

// Collapses global edges in passes 0 to 4 at most. Candidates are collected afresh in each pass
// because a collapse changes the edges and the costs around it.
bool SdrModelFeatureRemover::DecimateGlobalEdges()
{
    for (int pass = 0;; ++pass) {
        const int before = mModel->GetChangeCount();
        CollectGlobalEdgeCandidates();
        if (mCandidates.empty())
            break;
        CollapseGlobalEdges(pass);
        if (mModel->GetChangeCount() == before || pass + 1 >= kPasses)
            break;
    }
    mCandidates.clear();
    UnissuePendingVertices();
    return true;
}

// Tries each edge in both directions, since removing one end can disturb the surfaces less than
// removing the other. Both directions may end up in the list; after one is carried out,
// CollapseGlobalEdges finds the other stale.
int SdrModelFeatureRemover::CollectGlobalEdgeCandidates()
{
    mCandidates.clear();
    SdrMesh* mesh = mModel->GetMesh();
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
        for (int dir = 0; dir < 2; ++dir) {
            SdrVertex* r = dir == 0 ? e->GetFromVertex() : e->GetToVertex();
            SdrVertex* k = dir == 0 ? e->GetToVertex() : e->GetFromVertex();
            // The -1 means that no defeature length has been met yet, and GlobalEdgeCost relies on
            // it. With a smallest length of 0.5 the limit is 0.25, so a largest squared distance
            // of 0.2 is accepted and 0.3 is rejected. A length of zero or below rules the collapse
            // out.
            double weight = 0.0, smallest = -1.0, largest = 0.0;
            const double cost = GlobalEdgeCost(e, r, k, weight, smallest, largest);
            if (cost < 0.0)
                continue;
            // The surfaces may move only within the bodies' defeature length:
            // the largest squared distance against that length squared.
            if (smallest <= 0.0 || largest > smallest * smallest)
                continue;
            AddCandidate(cost, r, k);
        }
    return 1;
}

// Sums the deviation over the linked body edges as if each one's removed end were moved to its
// other end. A negative result means that the edge has no link; weight and largest are reset here,
// but smallest must be set by the caller.
double SdrModelFeatureRemover::GlobalEdgeCost(SdrEdge* edge, SdrVertex* remove, SdrVertex* keep, double& weight,
                                              double& smallest, double& largest)
{
    (void)keep;
    if (!edge->mLink) {
        TavDebug(L"SdrIM", 2, L"      GMFR::GEC What? no elink?\n");
        return -1.0;
    }
    double cost = 0.0;
    weight = 0.0;
    largest = 0.0;
    for (SdrEdge* be : edge->mLink->mMembers) {
        SdrVertex *b = nullptr, *c = nullptr;
        if (!EndsOf(be, remove, b, c))
            continue;
        SdrBody* body = SdrGetOwnerBody(b);
        double w = 0.0, sum = 0.0;
        const double l = SdrProjectToSurface(b, *c, w, sum, body && body->IsSheet());
        cost += sum;
        weight += w;
        largest = std::max(largest, l);
        const double length = body ? SdrBodyDefeatureLength(body) : -1.0;
        // Keeps the smallest length that is not negative. Lengths of -1, 0.5, 0.2 and -1 take
        // smallest from -1 through 0.5 to 0.2, where the last -1 leaves it.
        if (smallest < 0.0 || (length >= 0.0 && length < smallest))
            smallest = length;
    }
    return cost;
}

// Works through the candidates in cost order. A candidate that is stale or refused by a body is
// skipped without turning the result false.
bool SdrModelFeatureRemover::CollapseGlobalEdges(int pass)
{
    SdrMesh* mesh = mModel->GetMesh();
    const int candidates = CandidateCount();
    const int edgesBefore = static_cast<int>(mesh->lineseg_list.size());
    bool result = true;
    int collapses = 0;
    double cost = 0.0;
    Record r;
    while (TakeCheapest(cost, r)) {
        SdrVertex* remove = SdrAsVertex(r.move.get());
        SdrVertex* keep = SdrAsVertex(r.onto.get());
        if (!Issued(remove) || !Issued(keep))
            continue;
        // The edge is looked up anew from its ends, because an earlier collapse may have removed
        // it while both vertices are still in use.
        SdrEdge* e = mesh->FindEdge(remove, keep);
        if (!e || !CanCollapseInBodies(e, remove, keep))
            continue;
        if (!DecimateAllBodyEdges(e, remove, keep)) {
            TavDebug(L"SdrIM", 2, L"      GMFR::CGETBD %d %d cost %le; Error in decimation?\n", remove->id, keep->id,
                     cost);
            result = false;
        }
        ++collapses;
    }
    TavDebug(L"SdrIM", 2, L"      GMFR::CGETBD %d: %d Candidates. Ned Bef= %d; Ned Aft= %d. Ndeci= %d\n", pass,
             candidates, edgesBefore, static_cast<int>(mesh->lineseg_list.size()), collapses);
    return result;
}

// Tests the collapse in all linked bodies before one of them is changed. A single refusal rejects
// the whole collapse, as collapsing in some bodies only would pull the shared edge apart.
bool SdrModelFeatureRemover::CanCollapseInBodies(SdrEdge* edge, SdrVertex* remove, SdrVertex* keep)
{
    (void)keep;
    if (!edge->mLink) {
        TavDebug(L"SdrIM", 2, L"      GMFR::GEC What? no elink?\n");
        return false;
    }
    const double mind2 = stitch::MindSqr(mModel);
    const double stitch2 = stitch::StitchSqr(mModel);
    for (SdrEdge* be : edge->mLink->mMembers) {
        SdrVertex *b = nullptr, *c = nullptr;
        SdrBody* body = SdrGetOwnerBody(be);
        if (!body || !EndsOf(be, remove, b, c) || !body->FindEdge(b, c))
            return false;
        if (!body->GetMesh()->InsertVertexAt(b, *c, mind2, stitch2, false, 0))
            return false;
    }
    return true;
}

// Carries out a collapse that CanCollapseInBodies has accepted. There is no rollback: if a
// replacement fails, an error is raised and the pairs already replaced stay replaced.
bool SdrModelFeatureRemover::DecimateAllBodyEdges(SdrEdge* edge, SdrVertex* remove, SdrVertex* keep)
{
    (void)keep;
    if (!edge->mLink) {
        TavDebug(L"SdrIM", 2, L"      GMFR::GEC What? no elink?\n");
        return false;
    }
    // The pairs first: the replacements change the link.
    std::vector<std::array<bsm::refptr<bsm_point>, 2>> pairs;
    for (SdrEdge* be : edge->mLink->mMembers) {
        SdrVertex *b = nullptr, *c = nullptr;
        if (EndsOf(be, remove, b, c))
            pairs.push_back({b, c});
    }
    // The reference-counted pairs keep both vertices alive even if a replacement takes them out of
    // the mesh.
    for (const auto& p : pairs) {
        SdrVertex* b = SdrAsVertex(p[0].get());
        SdrVertex* c = SdrAsVertex(p[1].get());
        SdrBody* body = SdrGetOwnerBody(b);
        SdrReplaceVertexRequest request;
        request.moveVertex = b;
        request.snapVertex = c;
        request.tolSqr = stitch::MindSqr(mModel);
        request.stitchTolSqr = stitch::StitchSqr(mModel);
        if (!body || !body->GetMesh()->ReplaceVertex(request))
            ThrowMeshTextAt("Error in SdrModelFeatureRemover::DecimateAllBodyEdges. Cant replace a body vertex",
                            __LINE__, "DefeatureMesh");
    }
    return true;
}

int SdrModelFeatureRemover::UnissuePendingVertices()
{
    for (SdrBody* b = mModel->FirstBody(); b; b = mModel->NextBody(b))
        b->GetMesh()->UnissueOrphanVertices(false);
    return 1;
}
