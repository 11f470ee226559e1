// The model mesh's triangles and facets from the stitched body meshes, the
// clearing of the body meshes, the body summary and the facet check.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherInternal.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

using namespace stitch;

namespace {

// While the model mesh is made, a body triangle on a model triangle's link
// keeps in its visit mark how it runs against its model triangle, so that
// finding the facets need not read its vertices and their links again. A
// triangle without a mark is measured as it stands.
constexpr uint8_t kRunsAlong = 1;
constexpr uint8_t kRunsAgainst = 2;

// Marks are kept only where the model mesh had no triangles before: then
// every body triangle on a model triangle's link joined it just now.
bool MarksOrdersOfBodyTriangles(const SdrMesh* modelMesh) { return modelMesh->num_triangles == 0; }

// `g` are the model vertices of the body triangle's vertices, as the facets'
// finding would take them (none null on a linked triangle; else no mark).
void MarkOrder(SdrTriangle* bodyTriangle, const SdrTriangle* modelTriangle, SdrVertex* const g[3])
{
    if (!g[0] || !g[1] || !g[2]) {
        bodyTriangle->visit = 0;
        return;
    }
    bodyTriangle->visit = modelTriangle->CompareNodeOrder(g[0], g[1], g[2]) == 0 ? kRunsAlong : kRunsAgainst;
}

// The body triangle's mark (0 for none), cleared.
uint8_t TakeMark(SdrTriangle* bodyTriangle)
{
    const uint8_t mark = bodyTriangle->visit;
    if (mark != kRunsAlong && mark != kRunsAgainst)
        return 0;
    bodyTriangle->visit = 0;
    return mark;
}

// The marks of the body triangles on the model triangles' links, where the
// facets are not found.
void ClearMarks(SdrMesh* modelMesh)
{
    for (SdrTriangle* t = modelMesh->FirstTriangle(); t; t = modelMesh->NextTriangle(t))
        if (t->mLink)
            for (SdrTriangle* b : t->mLink->mMembers)
                TakeMark(b);
}

// 0 when the body triangle runs as its model triangle does (its mark says
// so, or, without one, its vertices' model vertices).
int OrderAgainst(const SdrTriangle* modelTriangle, SdrTriangle* bodyTriangle, uint8_t mark)
{
    if (mark)
        return mark == kRunsAlong ? 0 : 1;
    return modelTriangle->CompareNodeOrder(GlobalOf(bodyTriangle->GetVertex(0)), GlobalOf(bodyTriangle->GetVertex(1)),
                                           GlobalOf(bodyTriangle->GetVertex(2)));
}

// The model edges on the body triangle's sides (side i from node i to node
// i+1), as its body edges' links give them: side i is null unless the link's
// model edge is in the model mesh and joins g[i] and g[i+1]. True when all
// three are known.
bool ModelSidesOf(const SdrTriangle* bodyTriangle, SdrVertex* const g[3], bsm_lineseg* sides[3])
{
    bool all = true;
    for (int i = 0; i < 3; ++i) {
        sides[i] = nullptr;
        SdrEdge* e = bodyTriangle->E[i] ? SdrAsEdge(bodyTriangle->E[i]) : nullptr;
        SdrEdge* m = e && e->mLink ? e->mLink->mTarget : nullptr;
        if (m && m->has_list_pos && m->JoinsPoints(g[i], g[(i + 1) % 3]))
            sides[i] = m;
        else
            all = false;
    }
    return all;
}

// The model triangle on g, from the triangles of its known sides: a triangle
// on the three vertices has the model mesh's segments joining them as its
// edges, so it is on the side with the fewest triangles (often none) if it is
// anywhere.
SdrTriangle* FindModelTriangleOnSides(bsm_lineseg* const sides[3], SdrVertex* const g[3])
{
    const bsm_lineseg* fewest = sides[0];
    for (int i = 1; i < 3; ++i)
        if (sides[i]->NumElements() < fewest->NumElements())
            fewest = sides[i];
    for (bsm_element* e : fewest->elements)
        if (e->IsTriangle() && static_cast<const bsm_triangle*>(e)->HasNodes(g[0], g[1], g[2]))
            return SdrAsTriangle(e);
    return nullptr;
}

bool AnyFaceNonPlanar(const std::vector<SdrFace*>& faces)
{
    for (SdrFace* f : faces)
        if (f && f->mCurvature == 1)
            return true;
    return false;
}

// The real faces (and senses) an irregular-union facet stands for.
bool CollectRealFacesOfIrregularFacet(SdrFacet* facet, SdrModel* model, std::vector<SdrFace*>& faces,
                                      std::vector<int>& senses)
{
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c)) {
        std::vector<int> ids;
        if (!model->GetBodyIdMap(SdrIdOf(c->mFace), ids))
            ThrowMeshTextAt("What cant get regface ids???", __LINE__, "SdrFixEdges");
        if (ids.empty())
            TavDebug(L"SdrIM", 2, L"Irreg Face %d has no connections to real faces????\n", SdrIdOf(c->mFace));
        for (int id : ids) {
            SdrFace* face = model->FindFace(std::abs(id));
            if (!face)
                ThrowMeshTextAt("face pointer cant be null here", __LINE__, "SdrFixEdges");
            faces.push_back(face);
            senses.push_back(id < 0 ? 1 : 0);
        }
    }
    return true;
}

// The faces of a body facet, with the sense a body triangle on it running
// `order` (0 along) against its model triangle gives them.
void AppendFacesOfFacet(const SdrFacet* f, int order, std::vector<SdrFace*>& faces, std::vector<int>& senses)
{
    for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
        faces.push_back(c->mFace);
        senses.push_back(order == 0 ? 0 : 1);
    }
}

// The body facet and the order against it of the last model triangle whose
// faces came from a single body triangle (none after one that did not).
struct SingleFacetSource {
    const SdrFacet* facet = nullptr;
    int order = -1;
};

// The faces (and senses) of the body triangles on the model triangle's link,
// and the largest deviation of their facets; a body triangle of the exempt
// body (null for none) stands for the real faces of its irregular facet. A
// link of one body triangle on the body facet of the last such link, running
// the same way, has the same faces: the lists are left as they are.
double CollectFacesOfModelTriangle(SdrTriangle* t, SdrModel* model, const SdrMeshOwner* exempt, bool marked,
                                   std::vector<SdrFace*>& faces, std::vector<int>& senses, SingleFacetSource& last)
{
    if (t->mLink && t->mLink->GetCount() == 1) {
        SdrTriangle* b = t->mLink->mMembers[0];
        SdrFacet* f = b->GetFacet();
        if (f && !(exempt && b->GetOwner() == exempt)) {
            const uint8_t mark = marked ? TakeMark(b) : 0;
            if (f->CofacetCount() != 1)
                TavDebug(L"SdrIM", 2, L" Body triangle has more than one cofacet???\n");
            const int order = OrderAgainst(t, b, mark);
            if (f != last.facet || order != last.order) {
                faces.clear();
                senses.clear();
                AppendFacesOfFacet(f, order, faces, senses);
                last = {f, order};
            }
            return std::max(0.0, f->mMaxDeviation);
        }
    }
    last = {};
    faces.clear();
    senses.clear();
    double deviation = 0.0;
    if (!t->mLink)
        return deviation;
    for (SdrTriangle* b : t->mLink->mMembers) {
        const uint8_t mark = marked ? TakeMark(b) : 0;
        SdrFacet* f = b->GetFacet();
        if (!f)
            continue;
        if (f->CofacetCount() != 1)
            TavDebug(L"SdrIM", 2, L" Body triangle has more than one cofacet???\n");
        deviation = std::max(deviation, f->mMaxDeviation);
        // The owner is the exempt body exactly when it is that body's
        // owner part (no cast needed, and none at all without one).
        if (exempt && b->GetOwner() == exempt) {
            CollectRealFacesOfIrregularFacet(f, model, faces, senses);
            continue;
        }
        AppendFacesOfFacet(f, OrderAgainst(t, b, mark), faces, senses);
    }
    return deviation;
}

// Puts model triangles, one at a time, on the model facet of their body
// triangles' faces (found, or made in the order of the triangles), or on the
// holding facet when there is none. Neither the facets' making nor the moves
// change the mesh's triangle list, which is walked as it stands. Successive
// triangles mostly stand on the same faces: the facet of the last list of
// faces is kept, which the map finds again when it stands on them (a facet
// made later lies after it under an equal key).
class ModelTrianglePlacer {
public:
    ModelTrianglePlacer(SdrModel* model, SdrFacet* holding, bool marked, bool setDeviation)
        : mModel(model), mExempt(model->GetExemptBody()), mHolding(holding), mMarked(marked),
          mSetDeviation(setDeviation)
    {
    }

    void Place(SdrTriangle* t)
    {
        const double deviation =
            CollectFacesOfModelTriangle(t, mModel, mExempt, mMarked, mFaces, mSenses, mLastSource);
        SdrFacet* facet = nullptr;
        if (!mFaces.empty() && mLastFacet && mFaces == mLastFaces &&
            SdrModel::FacetStandsOnFaces(mLastFacet, mFaces.data(), static_cast<int>(mFaces.size()))) {
            SdrModelMaker::VerifyFacetFaces(mLastFacet, mFaces.data(), static_cast<int>(mFaces.size()));
            facet = mLastFacet;
        } else if (!mFaces.empty()) {
            facet = SdrModelMaker::GetOrCreateGlobalFacet(mModel, mFaces.data(), mSenses.data(),
                                                          static_cast<int>(mFaces.size()), id::invalidID);
            mLastFacet = facet;
            mLastFaces = mFaces;
        }
        if (!facet) {
            TavDebug(L"SdrIM", 2, L"Wht null mft???\n");
            // No facet of its faces: the triangle stays in the holding facet.
            SdrModelMaker::MoveTriangleToFacet(t, mHolding);
            return;
        }
        if (facet->mPlanarity == 2)
            facet->mPlanarity = AnyFaceNonPlanar(mFaces) ? 1 : 0;
        if (deviation > 0.0 && mSetDeviation)
            facet->mMaxDeviation = deviation;
        SdrModelMaker::MoveTriangleToFacet(t, facet);
    }

private:
    SdrModel* mModel;
    const SdrMeshOwner* mExempt;
    SdrFacet* mHolding;
    bool mMarked, mSetDeviation;
    std::vector<SdrFace*> mFaces, mLastFaces;
    std::vector<int> mSenses;
    SdrFacet* mLastFacet = nullptr;
    SingleFacetSource mLastSource;
};

// Counts the model edges preserved (by flag or as facet boundaries) and not,
// and the body edges preserved whose model edge is not, for the debug log.
void LogPreservedEdgeCensus(SdrMesh* mesh)
{
    int preserved = 0, unpreserved = 0, errors = 0, explicitly = 0;
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e)) {
        if (e->IsPreservedOrFacetBoundary()) {
            ++preserved;
            if (!e->IsFacetBoundary())
                ++explicitly;
        } else {
            ++unpreserved;
        }
        if (!e->mLink) {
            TavDebug(L"SdrIM", 2, L"  What? Elink is null? [%d %d] id= %d NtriOnEdge= %d\n", e->From->id, e->To->id,
                     e->GetId(), e->NumTriangles());
            continue;
        }
        for (SdrEdge* b : e->mLink->mMembers)
            if (b->IsPreserved() && !e->IsPreserved()) {
                ++errors;
                TavDebug(L"SdrIM", 2, L"Explicit Preserved Body Edge missing flag in global mesh. [%d %d]\n",
                         e->From->id, e->To->id);
            }
    }
    TavDebug(L"SdrIM", 2, L"N un p edges= %d; N p edges= %d; nerr= %d; NExpPE= %d\n", unpreserved, preserved, errors,
             explicitly);
}

// Where the release refuses a body mesh: its entities leave their links (a
// preserved edge, with passPreserved, flagging its model edge first), then
// the mesh one by one.
void UnissueBodyEntitiesOneByOne(SdrMesh* mesh, bool passPreserved)
{
    SdrReleaseLinks links;
    links.passPreserved = passPreserved;
    mesh->LeaveLinks(links);
    SdrStitcher().vertexLinksCut += links.verticesLeft;
    while (SdrTriangle* t = mesh->FirstTriangle())
        if (!mesh->UnissueElement(t))
            break;
    while (SdrEdge* e = mesh->FirstEdge())
        if (!mesh->UnissueLineSeg(e))
            break;
    while (SdrVertex* v = mesh->FirstVertex())
        if (!mesh->UnissuePoint(v))
            break;
}

// Lets the body meshes go (unless they are kept); with passPreserved, each
// body edge flagged preserved flags its model edge first, as
// SdrModel::PropagatePreservedFlags(true) does.
bool ReleaseBodyMeshes(SdrModel* model, bool passPreserved);
// Whether the body meshes are to be kept (the switch read once per process).
bool BodyMeshesAreKept(const SdrModel* model);
// Lets one body mesh go, as ReleaseBodyMeshes does for each.
void ReleaseBodyMesh(SdrBody* body, bool passPreserved);
// After the body meshes went: the model entities' links and the exempt body.
void ReleaseModelLinksAndExemptBody(SdrModel* model);

// The model triangles of one body's triangles: found, or issued where none
// stands on their model vertices; false (with its log line) at a triangle
// whose vertices are missing or not linked.
bool CreateModelTrianglesOfBody(SdrModel* model, SdrBody* b, bool markOrders)
{
    SdrMesh* mesh = model->GetMesh();
    for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t)) {
        SdrVertex* v[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
        if (!v[0] || !v[1] || !v[2]) {
            TavDebug(L"SdrIM", 2, L"    Verts ptrs [%d %d %d]??\n", v[0] ? v[0]->id : -1, v[1] ? v[1]->id : -1,
                     v[2] ? v[2]->id : -1);
            return false;
        }
        if (!v[0]->mLink || !v[1]->mLink || !v[2]->mLink) {
            TavDebug(L"SdrIM", 2, L"    No Vertex Link?? [%d %d %d]\n", v[0]->id, v[1]->id, v[2]->id);
            return false;
        }
        SdrVertex* g[3] = {v[0]->mLink->mTarget, v[1]->mLink->mTarget, v[2]->mLink->mTarget};
        if (g[0] == g[1] || g[1] == g[2] || g[0] == g[2])
            continue;
        // The model edges the body edges link to stand for the look-ups
        // of the triangle and its edges in the model mesh's hashes.
        bsm_lineseg* sides[3];
        const bool known = ModelSidesOf(t, g, sides);
        SdrTriangle* gt = known ? FindModelTriangleOnSides(sides, g) : mesh->FindSdrTriangle(g[0], g[1], g[2]);
        if (!gt) {
            gt = SdrModelMaker::IssueNewGlobalTriangle(g[0], g[1], g[2], model, t, sides);
            if (gt && t->HasMid())
                gt->SetMids(t->Mid(0), t->Mid(1), t->Mid(2));
        } else if (gt->mLink) {
            gt->mLink->Add(t);
            t->mLink = gt->mLink;
        }
        if (markOrders && gt && t->mLink && t->mLink == gt->mLink)
            MarkOrder(t, gt, g);
        if (!gt)
            TavDebug(L"SdrIM", 2, L"    Error in issuing model triangle\n");
    }
    return true;
}

// The node-order check of the body meshes that the model mesh is made from
// (all but the exempt body's), from body `first` on.
void CheckNodeOrderOfBodies(SdrModel* model, SdrBody* first)
{
    for (SdrBody* b = first; b && !model->fatalError; b = model->NextBody(b))
        if (b != model->GetExemptBody())
            b->CheckTriangleNodeOrder();
}

bool AnyListener() { return SdrHasEdgeListener() || SdrHasTriangleListener() || SdrHasVertexListener(); }

} // namespace

bool EdgeStitcher::CreateGlobalTrianglesOfBodies()
{
    const bool markOrders = MarksOrdersOfBodyTriangles(model->GetMesh());
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        if (!CreateModelTrianglesOfBody(model, b, markOrders))
            return false;
    return true;
}

std::size_t SdrModelMeshBytes(SdrModel* model)
{
    std::size_t bodyTriangles = 0;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        bodyTriangles += static_cast<std::size_t>(std::max(b->NumTriangles(), 0));
    // A closed mesh has about 3/2 edges and 1/2 vertex per triangle; each
    // entity has its link and a list node or two.
    constexpr std::size_t kBytesPerTriangle =
        sizeof(SdrTriangle) + sizeof(SdrLink<SdrTriangle>) + 64 +
        3 * (sizeof(SdrEdge) + sizeof(SdrLink<SdrEdge>) + 64) / 2 +
        (sizeof(SdrVertex) + sizeof(SdrLink<SdrVertex>) + 64) / 2;
    return bodyTriangles * kBytesPerTriangle;
}

bool SdrCreateGlobalTriangles(EdgeStitcher& stitcher, bool checkNodeOrder)
{
    SdrModel* model = stitcher.GetModel();
    // The node-order check of a body goes just before its model triangles
    // are made, while its mesh is at hand. It only turns body triangles
    // round: nothing a listener hears of, nothing the model mesh holds. With
    // a listener to clear (which logs), the checks keep their place before.
    if (checkNodeOrder && AnyListener()) {
        CheckNodeOrderOfBodies(model, model->FirstBody());
        checkNodeOrder = false;
    }
    SdrClearListeners();
    if (model->fatalError)
        return false;
    SdrFacet* holding = SdrModelMaker::CreateFacet(model, nullptr, id::invalidID);
    if (!holding)
        return false;
    SdrMesh* mesh = model->GetMesh();
    const bool marked = MarksOrdersOfBodyTriangles(mesh);
    // The model triangles made from each body's triangles end at these places
    // of the model's triangle list (which they start empty when marked).
    std::vector<std::pair<SdrBody*, int>> madeUpTo;
    {
        // The model triangles are made in chunks of their own, one after
        // another with their list nodes and links, in the order of the
        // model's triangle list, which the passes after the stitch walk.
        // They go on their facets below, once every body triangle has joined
        // its model triangle's link (a facet listed as their holder first
        // would only be left again).
        pool::BulkScope modelTriangles(SdrModelMeshBytes(model));
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
            if (checkNodeOrder && b != model->GetExemptBody())
                b->CheckTriangleNodeOrder();
            if (!CreateModelTrianglesOfBody(model, b, marked)) {
                if (checkNodeOrder)
                    CheckNodeOrderOfBodies(model, model->NextBody(b));
                if (marked)
                    ClearMarks(mesh);
                return false;
            }
            madeUpTo.emplace_back(b, mesh->num_triangles);
        }
    }
    // A body edge flagged preserved flags its model edge: nothing reads the
    // model edges' flags before the body meshes go but the census in the
    // debug log, so the flags pass as the release reaches each body edge.
    const bool logCensus = TavDebugEnabled(L"SdrIM", 2);
    if (logCensus)
        model->PropagatePreservedFlags(true);
    TavDebug(L"SdrIM", 2, L" %d Trianlges Created. Finding proper facets for them\n", mesh->num_triangles);
    SdrStitcherState& state = SdrStitcher();
    if (!state.setMaxSurfDevForModel)
        state.setMaxSurfDevForModel = SdrEnvPresent("SetMaxSurfDevForModel");
    ModelTrianglePlacer placer(model, holding, marked, *state.setMaxSurfDevForModel);
    // The model triangles made from a body's triangles have body triangles
    // of that body and of later ones only (an earlier body would have made
    // them): once they are on their facets, nothing reads that body's mesh,
    // which goes while its triangles and facets are still at hand. That
    // needs the model triangles in the order they were made (the list held
    // none before), the body meshes not kept and no census of them.
    if (marked && !logCensus && !BodyMeshesAreKept(model)) {
        std::size_t next = 0;
        int placed = 0;
        const auto releaseUpTo = [&](int count) {
            for (; next < madeUpTo.size() && madeUpTo[next].second <= count; ++next)
                ReleaseBodyMesh(madeUpTo[next].first, true);
        };
        releaseUpTo(0);
        for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t)) {
            placer.Place(t);
            releaseUpTo(++placed);
        }
        releaseUpTo(std::numeric_limits<int>::max());
        if (!holding->FirstTriangle())
            SdrModelMaker::UnIssueFacet(holding, model);
        ReleaseModelLinksAndExemptBody(model);
        return true;
    }
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t))
        placer.Place(t);
    if (!holding->FirstTriangle())
        SdrModelMaker::UnIssueFacet(holding, model);
    // The preserved-edge census only feeds the debug log: with the log off
    // it would be a walk over every model edge and its body edges for nothing.
    if (logCensus)
        LogPreservedEdgeCensus(mesh);
    // The model facets' areas and perimeters are not measured here: nothing
    // reads them before the facet importance measures them again (and no
    // model vertex moves in between, so the lengths and areas its triangles
    // and edges keep are the same either way).
    return ReleaseBodyMeshes(model, true);
}

bool SdrClearBodyMeshes(SdrModel* model)
{
    return ReleaseBodyMeshes(model, false);
}

namespace {

bool BodyMeshesAreKept(const SdrModel* model)
{
    SdrStitcherState& state = SdrStitcher();
    if (!state.keepBodyMeshes)
        state.keepBodyMeshes = SdrEnvPresent("KeepBodyMeshes");
    return *state.keepBodyMeshes || model->keepBodyMeshes;
}

void ReleaseBodyMesh(SdrBody* b, bool passPreserved)
{
    SdrMesh* mesh = b->GetMesh();
    mesh->ClearCallbacks();
    // The body mesh is emptied whole: its edge octree goes first, so that
    // no edge is taken out of the octree one by one as it is unissued.
    mesh->ClearIntersectionData();
    const bool keepOctree = mesh->mKeepEdgeOctree;
    mesh->mKeepEdgeOctree = false;
    // Every body entity leaves its link (the links outlive the body
    // meshes) as the release reaches it: with its callbacks cleared and
    // its edge octree set aside, nobody hears of the removals, and the
    // mesh lets its entities go in one pass.
    SdrReleaseLinks links;
    links.passPreserved = passPreserved;
    if (mesh->ReleaseEntities(&links))
        SdrStitcher().vertexLinksCut += links.verticesLeft;
    else
        UnissueBodyEntitiesOneByOne(mesh, passPreserved);
    // The facets left without triangles go (all of them, nearly always:
    // then in one pass).
    if (!mesh->ReleaseEmptyFacets(&SdrModelMaker::DeleteCofacet)) {
        std::vector<SdrFacet*> facets;
        for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f))
            if (!f->FirstTriangle())
                facets.push_back(f);
        for (SdrFacet* f : facets)
            SdrModelMaker::UnIssueBodyFacet(f, b);
    }
    mesh->mKeepEdgeOctree = keepOctree;
}

void ReleaseModelLinksAndExemptBody(SdrModel* model)
{
    SdrMesh* mesh = model->GetMesh();
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
        if (SdrLink<SdrVertex>* link = v->mLink) {
            v->mLink = nullptr;
            ++SdrStitcher().vertexLinksCut;
            model->DeleteLink(link);
        }
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
        if (SdrLink<SdrEdge>* link = e->mLink) {
            e->mLink = nullptr;
            model->DeleteLink(link);
        }
    SdrStitcherState& state = SdrStitcher();
    state.modelLinksGoneIn = mesh;
    state.modelLinksGoneAtChange = mesh->change_count;
    state.modelLinksGoneAtOrder = mesh->list_order_count;
    state.modelLinksGoneAtPoints = mesh->point_list.size();
    state.modelLinksGoneAtEdges = mesh->lineseg_list.size();
    if (SdrBody* irregular = model->GetExemptBody()) {
        TavDebug(L"SdrIM", 2, L"   Removing the irregbody\n");
        std::vector<SdrFace*> faces;
        for (SdrFace* f = irregular->FirstFace(); f; f = irregular->NextFace(f))
            faces.push_back(f);
        for (SdrFace* f : faces) {
            if (f->CofacetCount() > 0)
                TavDebug(L"SdrIM", 2, L"  What irreg face has %d cofacets?\n", f->CofacetCount());
            else
                SdrModelMaker::UnIssueFace(f);
        }
        if (!irregular->FirstFace()) {
            SdrModelMaker::UnIssueFacesOfBody(irregular);
            model->SetExemptBody(nullptr);
        }
    }
}

bool ReleaseBodyMeshes(SdrModel* model, bool passPreserved)
{
    SdrStitcherState& state = SdrStitcher();
    if (!state.keepBodyMeshes)
        state.keepBodyMeshes = SdrEnvPresent("KeepBodyMeshes");
    if (*state.keepBodyMeshes) {
        model->keepBodyMeshes = true;
        TavDebug(L"SdrIM", 2, L"Body meshes not cleared because of env switch\n");
    }
    if (model->keepBodyMeshes) {
        TavDebug(L"SdrIM", 2, L"Body meshes not cleared\n");
        if (passPreserved)
            model->PropagatePreservedFlags(true);
        return true;
    }
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        ReleaseBodyMesh(b, passPreserved);
    ReleaseModelLinksAndExemptBody(model);
    return true;
}

} // namespace

void CountBodyEdgesAndAngles(SdrBody* body, int edgeCounts[4], int triangleCounts[4])
{
    for (int i = 0; i < 4; ++i)
        edgeCounts[i] = triangleCounts[i] = 0;
    const double mind = body->GetModel() && body->GetModel()->GetMinD() > 0 ? body->GetModel()->GetMinD() : 1e-9;
    for (SdrEdge* e = body->FirstEdge(); e; e = body->NextEdge(e)) {
        if (!e->IsPreservedOrFacetBoundary())
            continue;
        const double r = e->GetLength() / mind;
        ++edgeCounts[r < 10 ? 0 : r < 100 ? 1 : r < 1000 ? 2 : 3];
    }
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t)) {
        bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
        t->SortLineSegsByLength(longest, middle, shortest);
        if (!longest || !middle || !shortest || !longest->IsPreservedOrFacetBoundary())
            continue;
        bsm_lineseg* other = middle->IsPreservedOrFacetBoundary() ? middle
                             : shortest->IsPreservedOrFacetBoundary() ? shortest
                                                                      : nullptr;
        if (!other)
            continue;
        const bsm_vec a = *longest->To - *longest->From, b = *other->To - *other->From;
        const double la = a.LengthSquared(), lb = b.LengthSquared();
        if (la <= 0 || lb <= 0)
            continue;
        const double c2 = a.Dot(b) * a.Dot(b) / (la * lb);
        ++triangleCounts[c2 > 0.999999969538258 ? 0 : c2 > 0.9999969538289 ? 1 : c2 > 0.99969541351 ? 2 : 3];
    }
}

void SdrPrintBodySummary(SdrModel* model, const char* label, bool print)
{
    // The counts only feed the summary lines.
    if (!print)
        return;
    TavDebug(L"SdrIM", 2, L"%8s %8s %8s %8s   %8s %8s %8s %8s X%8sX  %8s %s %s\n", "Ne<10   ", "Ne<100  ",
             "Ne<1000  ", "Ne>1000  ", "Nt<0.01  ", "Nt<0.1   ", "Nt<1     ", "Nt>1     ", "Summary  ", "BodyId   ",
             "BodyName ", label);
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        int e[4], t[4];
        CountBodyEdgesAndAngles(b, e, t);
        char summary[9] = "        ";
        for (int i = 0; i < 4; ++i) {
            if (e[i])
                summary[i] = 'E';
            if (t[i])
                summary[4 + i] = 'T';
        }
        TavDebug(L"SdrIM", 2, L"%8d %8d %8d %8d   %8d %8d %8d %8d X%8sX  %8d %s %s\n", e[0], e[1], e[2], e[3], t[0],
                 t[1], t[2], t[3], summary, b->GetId(), b->GetCName(), label);
    }
}

void CheckFacetForAttention(SdrFacet* facet, SdrModel* model, SdrBody* body, bool print)
{
    if (!facet)
        return;
    facet->ComputeAreaAndEdgeLength();
    if (!facet->FirstTriangle() || !print)
        return;
    const double fraction = body && body->mSurfaceArea > 0 ? facet->mAreaSum / body->mSurfaceArea : 100.0;
    const bool a = facet->mShape[0] > 2500;
    const bool w = 10.0 * StitchDistance(model) > facet->mShape[1];
    const bool f = fraction < 1e-7;
    if (a || w || f)
        TavDebug(L"SdrIM", 2, L"%7d %12.4le %12.4le %12.4le %12.4le %12.4le %12.4le Attention Face %s%s%s\n",
                 facet->GetId(), facet->mShape[0], facet->mAreaSum, facet->mPerimeter, facet->mShape[1],
                 facet->mShape[2], fraction, a ? "A" : "", w ? "W" : "", f ? "F" : "");
}

void SdrPrepareBodyForStitch(SdrBody* body)
{
    body->GetVolume();
    for (SdrFacet* f = body->FirstFacet(); f; f = body->NextFacet(f))
        CheckFacetForAttention(f, body->GetModel(), body, false);
}

bool SdrPrepareBodiesForStitch(SdrModel* model, bool bodiesPrepared)
{
    if (!bodiesPrepared)
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            SdrPrepareBodyForStitch(b);
    SdrPrintBodySummary(model, "Before ", false);
    return true;
}
