// Refaceting of the bodies of incompatibly faceted face pairs.
#include <cmath>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrModelRepair.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherInternal.h"
#include "brixel/IBody.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_progress.h"

namespace {

double SqDist(const bsm_pos& a, const bsm_pos& b) { return (a - b).LengthSquared(); }

// The cosine of 45 degrees: the largest normal change a refaceting swap may make.
const double kCos45 = std::cos(M_PI / 4.0);

// The opposite vertices q1, q2 of the edge's first and second triangle.
bool Quad(SdrEdge* e, SdrTriangle*& t1, SdrTriangle*& t2, SdrVertex*& q1, SdrVertex*& q2)
{
    // Takes the first two triangles at the edge and fails if there are fewer, as on the open
    // border of a sheet. q1 belongs to t1 and q2 to t2, and the swap code depends on this pairing.
    t1 = e->FirstTriangle();
    t2 = t1 ? e->NextTriangle(t1) : nullptr;
    if (!t1 || !t2)
        return false;
    q1 = static_cast<SdrVertex*>(t1->GetOppositePoint(e));
    q2 = static_cast<SdrVertex*>(t2->GetOppositePoint(e));
    return q1 && q2;
}

// A triangle without area gives back the zero vector instead of dividing by zero. Its dot product
// with another normal is then 0, below kCos45, so CanSwapBodyEdge refuses such a swap.
bsm_vec TriangleUnitNormal(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    const bsm_vec n = (b - a).Cross(c - a);
    const double len = n.Length();
    return len > 0.0 ? n / len : n;
}

} // namespace

// The steps build on each other: collecting also stores the face settings that the new triangles
// are to be made with, the old meshes must be gone before new ones are created, and the edge swaps
// work on the new triangles. Returns true on each path, including when refaceting is skipped.
bool SdrModelRepair::RefacetIncompatiblyFacetedBodies(SdrInterrogationManager& manager,
                                                      const std::vector<IBody*>& bodies)
{
    SdrModel* model = manager.GetModel();
    if (!model->refacetBodies) {
        TavDebug(L"SdrIM", 2, L"RIFB  Incompatibly faceted bodies wont be refaceted. FTIUM??\n");
        return true;
    }
    SdrStitcherState& state = SdrStitcher();
    if (SdrEnvPresentOnce(state.skipRefaceting, "SkipRefaceting")) {
        TavDebug(L"SdrIM", 2, L"RIFB  Env skips refaceting\n");
        return true;
    }
    SdrPostProgressStage(kStageRefaceting);
    TavDebug(L"SdrIM", 2, L"RIFB  Refacet Incompatibly Faceted Bodies\n");
    std::vector<SdrBody*> list;
    CollectBodiesToRefacet(manager, list);
    ClearBodyMeshes(manager, list);
    RefacetBodies(manager, list, bodies);
    FixEdgesContainingThirdPoints(list, manager);
    // The extra verification only writes to the log and does not influence the result.
    if (SdrEnvPresent("VerifyModelAfterRefaceting")) {
        if (model->VerifyModel(true, 2, true, false, false))
            TavDebug(L"SdrIM", 2, L"RIFB  Verification of model after refaceting succeeds\n");
        else
            TavDebug(L"SdrIM", 2, L"RIFB  Verification of model after refaceting fails\n");
    }
    return true;
}

void SdrModelRepair::CollectBodiesToRefacet(SdrInterrogationManager& manager, std::vector<SdrBody*>& list)
{
    SdrModel* model = manager.GetModel();
    // A fresh mark makes SdrIsVisited start from nothing, so a body enters the list once however
    // many errors name it. Errors between A and B and between B and C give the list A, B, C.
    SdrNewVisitMark();
    int k = 0;
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        ++k;
        auto* r = dynamic_cast<SdrIncompatibleFaceting*>(e);
        if (!r || !r->GetFace1() || !r->GetFace2())
            continue;
        SdrBody* b1 = r->GetFace1()->GetBody();
        SdrBody* b2 = r->GetFace2()->GetBody();
        for (SdrBody* b : {b1, b2}) {
            if (!b || SdrIsVisited(b))
                continue;
            SdrSetVisited(b);
            list.push_back(b);
            TavDebug(L"SdrIM", 2, L"CBTBR  Err %d:  Body %d is %dth body to be refaceted\n", k, b->GetId(),
                     static_cast<int>(list.size()));
        }
        // Done for the faces of each matching error, even when their bodies are already listed,
        // because a listed body may have further faces involved.
        TightenFaceFaceting(r->GetFace1(), b1, manager);
        TightenFaceFaceting(r->GetFace2(), b2, manager);
    }
}

// Stores settings for the face itself, choosing each value separately: the face's own if it is not
// negative, else the body's, else the model's.
void SdrModelRepair::TightenFaceFaceting(SdrFace* face, SdrBody* body, SdrInterrogationManager& manager)
{
    double m[3], b[3], f[3];
    manager.GetFacetingSettings(id::invalidID, m[0], m[1], m[2]);
    manager.GetFacetingSettings(body ? body->GetId() : id::invalidID, b[0], b[1], b[2]);
    manager.GetFacetingSettings(face->GetId(), f[0], f[1], f[2]);
    // Without a body the query above was made with the invalid id, which stands for the model.
    // Marking the values as unset keeps them from passing as body settings.
    if (!body)
        b[0] = b[1] = b[2] = -1.0;
    double v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = f[i] >= 0.0 ? f[i] : (b[i] >= 0.0 ? b[i] : m[i]);
    // Caps AR at 3 and also replaces zero and negative values. If face and body are unset and the
    // model has 5, AR becomes 3, while a face value of 2 is kept. ND and SD are passed on without
    // a cap.
    if (v[0] <= 0.0 || v[0] > 3.0)
        v[0] = 3.0;
    FaceterSettings record;
    record.id = face->GetId();
    record.AR = v[0];
    record.ND = v[1];
    record.SD = v[2];
    manager.SetFacetingSettings(record);
}

// Empties each body by repeatedly taking its first element, triangles before the vertices they
// use. The global vertices follow once all bodies are done, when it is known which are no longer
// linked.
void SdrModelRepair::ClearBodyMeshes(SdrInterrogationManager& manager, const std::vector<SdrBody*>& list)
{
    for (SdrBody* body : list) {
        // A refused removal must end the loop, because FirstTriangle would keep returning the same
        // triangle.
        while (SdrTriangle* t = body->FirstTriangle())
            if (!SdrModelMaker::UnIssueBodyTriangle(t, body))
                break;
        while (SdrVertex* v = body->FirstVertex())
            if (!SdrModelMaker::UnIssueBodyVertex(v, body))
                break;
    }
    SdrModelMaker::UnIssueIsolatedGlobalVertices(manager.GetModel(), true);
}

// Matches each listed body to its host by id. The hosts of all listed bodies should be in bodies:
// one without a match is passed over, although its old mesh has already been cleared.
void SdrModelRepair::RefacetBodies(SdrInterrogationManager& manager, const std::vector<SdrBody*>& list,
                                   const std::vector<IBody*>& bodies)
{
    for (size_t i = 0; i < list.size(); ++i) {
        IBody* host = nullptr;
        for (IBody* b : bodies)
            if (b && b->GetID() == list[i]->GetId()) {
                host = b;
                break;
            }
        if (!host)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "Refaceting bodies %d/%d", static_cast<int>(i),
                      static_cast<int>(list.size()));
        ReportProgressMessage("SdrMesher", text);
        manager.CreateTrianglesForBody(host, true, nullptr);
    }
}

// Tells whether the opposite vertex of an adjacent triangle practically lies on the edge, which
// makes that triangle a sliver. Feet outside the edge or within tolerance of its ends do not
// count, since they are end point cases.
bool SdrModelRepair::EdgeContainsThirdPoint(SdrEdge* edge, double tolSqr)
{
    for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t)) {
        auto* o = static_cast<SdrVertex*>(t->GetOppositePoint(edge));
        if (!o)
            continue;
        double mu = 0.0;
        const bsm_pos foot = edge->ProjectPoint(*o, mu);
        if (mu < 0.0 || mu > 1.0)
            continue;
        if (SqDist(foot, *edge->From) < tolSqr || SqDist(foot, *edge->To) < tolSqr)
            continue;
        const SdrFacet* f = t->GetFacet();
        const double m = f ? f->GetMaxDeviation() : 0.0;
        // For an edge from (0,0,0) to (10,0,0), a vertex at (4,0.05,0) and a deviation of 0.1, d
        // is 0.0025 and the ratio to 0.01 is 0.25, so the point counts. At (4,0.2,0) the ratio is
        // 4 and it does not.
        const double d = o->SqrDistanceTo(foot);
        // d / m^2 <= 1; without a deviation only a point on the line counts.
        if (m > 0.0 ? d / (m * m) <= 1.0 : d <= 0.0)
            return true;
    }
    return false;
}

// Checks everything before a swap without changing the mesh. Facet boundaries are refused because
// the swap would move the border between two facets.
bool SdrModelRepair::CanSwapBodyEdge(SdrEdge* edge, double tolSqr)
{
    if (edge->IsFacetBoundary())
        return false;
    // An edge already stitched to another body's edge is kept.
    if (SdrLinkCount(edge->GetLink()) >= 2)
        return false;
    SdrTriangle *t1 = nullptr, *t2 = nullptr;
    SdrVertex *q1 = nullptr, *q2 = nullptr;
    if (!Quad(edge, t1, t2, q1, q2))
        return false;
    SdrVertex* p1 = edge->GetFromVertex();
    SdrVertex* p2 = edge->GetToVertex();
    double mu = 0.0, d1 = 0.0, d2 = 0.0;
    stitch::Foot(*q1, *q2, *p1, mu, d1);
    stitch::Foot(*q1, *q2, *p2, mu, d2);
    // If an old end lies almost on the new edge q1-q2, the swap would only exchange one sliver for
    // another. The rejection counter lives in the stitcher state and runs on across edges and
    // bodies.
    if (d1 < tolSqr || d2 < tolSqr) {
        int& rejected = SdrStitcher().refacetSwapRejections;
        ++rejected;
        TavDebug(L"SdrIM", 2, L"CBS  TestPointOnSeg Rejects %d swap\n", rejected);
        return false;
    }
    SdrBody* body = SdrGetOwnerBody(edge);
    // If the body already has one of the new triangles, the swap would create a duplicate.
    if (body && (body->FindTriangle(q1, q2, p1) || body->FindTriangle(q1, q2, p2)))
        return false;
    // The vertex order is the one SwapBodyEdge issues, so the two must be changed together. The
    // triangles run along q1-q2 in opposite directions, which gives them a consistent orientation.
    const int s = t1->EdgeSense(edge);
    const bsm_vec n1 = TriangleUnitNormal(s ? *p1 : *p2, *q1, *q2);
    const bsm_vec n2 = TriangleUnitNormal(*q2, *q1, s ? *p2 : *p1);
    // Compares the two new triangles with each other. A fold of 30 degrees gives about 0.87 and
    // passes; one of 60 degrees gives 0.5 and is refused.
    return n1.Dot(n2) >= kCos45;
}

// Replaces the two triangles at the edge by the two on the other diagonal. Both must lie on one
// facet, and that facet must be facetA or facetB; otherwise nothing is changed and the result is
// false.
bool SdrModelRepair::SwapBodyEdge(SdrEdge* edge, bool verbose, SdrFacet* facetA, SdrFacet* facetB)
{
    SdrTriangle *t1 = nullptr, *t2 = nullptr;
    SdrVertex *q1 = nullptr, *q2 = nullptr;
    if (!Quad(edge, t1, t2, q1, q2))
        return false;
    SdrFacet* facet = t1->GetFacet();
    if (facet != t2->GetFacet()) {
        TavDebug(L"SdrIM", 2, L"SBE    tri1 and tri2 on different facets??\n");
        return false;
    }
    if (facet != facetA && facet != facetB) {
        TavDebug(L"SdrIM", 2, L"SBE    tri1facet= %d, ft1= %d ft2= %d\n", SdrIdOf(facet), SdrIdOf(facetA),
                 SdrIdOf(facetB));
        return false;
    }
    SdrVertex* p1 = edge->GetFromVertex();
    SdrVertex* p2 = edge->GetToVertex();
    SdrBody* body = SdrGetOwnerBody(edge);
    if (!body)
        return false;
    if (body->FindTriangle(q1, q2, p1) || body->FindTriangle(q1, q2, p2)) {
        TavDebug(L"SdrIM", 2, L"SBE    Triangle q1q2p1 or q1q2p2 exists\n");
        return false;
    }
    if (verbose)
        TavDebug(L"SdrIM", 2, L"SBE  q1,q2= [%d %d] p1 p2= [%d %d] tri1,2= %d %d\n", q1->id, q2->id, p1->id, p2->id,
                 t1->GetId(), t2->GetId());
    // The sense has to be read while t1 still exists, as it decides the vertex order of the new
    // triangles. The old pair is taken out first so that the new one can take its place.
    const int s = t1->EdgeSense(edge);
    SdrModelMaker::UnIssueBodyTriangle(t1, body);
    SdrModelMaker::UnIssueBodyTriangle(t2, body);
    SdrTriangle* n1 = SdrModelMaker::IssueBodyTriangle(s ? p1 : p2, q1, q2, facet, body);
    SdrTriangle* n2 = SdrModelMaker::IssueBodyTriangle(q2, q1, s ? p2 : p1, facet, body);
    if (!n1 || !n2)
        TavDebug(L"SdrIM", 2, L"SBE          nt1 or nt2 null? %d %d\n", SdrIdOf(n1), SdrIdOf(n2));
    return true;
}

// Swaps away interior edges that have a third point on them. Facet boundary edges are only counted
// and logged, because a swap cannot treat them.
bool SdrModelRepair::FixEdgesContainingThirdPoints(const std::vector<SdrBody*>& list,
                                                   SdrInterrogationManager& manager)
{
    const double t = manager.GetModel()->GetStitchMinDSqr();
    struct Ends {
        bsm::refptr<bsm_point> from, to;
    };
    for (SdrBody* body : list) {
        // Edges are gathered before the first swap, since swapping changes the list being walked.
        // Their end points are kept instead of the edges, which may disappear with a neighbouring
        // swap.
        std::vector<Ends> boundary, interior;
        for (SdrEdge* e = body->FirstEdge(); e; e = body->NextEdge(e))
            if (EdgeContainsThirdPoint(e, t))
                (e->IsFacetBoundary() ? boundary : interior).push_back({e->From, e->To});
        if (!boundary.empty())
            TavDebug(L"SdrIM", 2, L"FECTP  Cant handle pedges containing third pts. %d found\n",
                     static_cast<int>(boundary.size()));
        for (const Ends& ends : interior) {
            // A null result means that an earlier swap already removed the edge. The swap test is
            // also made now and not during collection, as the neighbouring triangles may have
            // changed.
            SdrEdge* e = body->FindEdge(ends.from.get(), ends.to.get());
            if (!e || !CanSwapBodyEdge(e, t))
                continue;
            // Passing the edge's own facet as facetA satisfies the facet check in SwapBodyEdge,
            // which leaves its test that both triangles share that facet.
            SdrTriangle* first = e->FirstTriangle();
            if (!SwapBodyEdge(e, false, first ? first->GetFacet() : nullptr, nullptr))
                TavDebug(L"SdrIM", 2, L"FECTP  Error in swapping body edge\n");
        }
    }
    return true;
}
