// The model maker's removal of whole body meshes and models.
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"
#include "halvane/System.h"
#include "threadlib/cmu_text_error.h"

using sdrmaker::ModelOr;

bool SdrMakerOperations::UnIssueBodyTriangle(SdrTriangle* t, SdrBody* body, int)
{
    if (!t || !body)
        return false;
    SdrMesh* mesh = body->GetMesh();
    mesh->mSphereCache.erase(t);
    if (!mesh->UnissueElement(t)) {
        TavDebug(L"SdrIM", 2, L"  UnIssueing tri from body %d NOTOK\n", body->GetId());
        return false;
    }
    if (SdrModel* model = body->GetModel())
        ++model->GetMesh()->change_count;
    ++SdrStitcher().bodyTrianglesUnissued;
    return true;
}

int SdrMakerOperations::UnIssueBodyMesh(SdrBody* body)
{
    if (!body)
        return 0;
    SdrMesh* mesh = body->GetMesh();
    int removed = 0;
    int bound = mesh->num_triangles + 1;
    while (SdrTriangle* t = mesh->FirstTriangle()) {
        if (--bound < 0)
            ThrowMeshTextAt("Endless loop in unissue triangles?", __LINE__, "SdrModelMaker");
        if (UnIssueBodyTriangle(t, body))
            ++removed;
    }
    // Edges without triangles (of wire bodies) go before their vertices.
    bound = static_cast<int>(mesh->lineseg_list.size()) + 1;
    while (SdrEdge* e = mesh->FirstEdge()) {
        if (--bound < 0)
            ThrowMeshTextAt("Endless loop in unissue points?", __LINE__, "SdrModelMaker");
        if (mesh->UnissueLineSeg(e))
            ++removed;
    }
    bound = static_cast<int>(mesh->point_list.size()) + 1;
    while (SdrVertex* v = mesh->FirstVertex()) {
        if (--bound < 0)
            ThrowMeshTextAt("Endless loop in unissue points?", __LINE__, "SdrModelMaker");
        if (UnIssueBodyVertex(v, body))
            ++removed;
    }
    const int listed = static_cast<int>(mesh->facet_list.size());
    bound = (mesh->facet_hash.Count() == listed ? listed : -1) + 1;
    while (SdrFacet* f = mesh->FirstFacet()) {
        if (--bound < 0)
            ThrowMeshTextAt("Endless loop in unissue facets?", __LINE__, "SdrModelMaker");
        if (SdrModelMaker::UnIssueBodyFacet(f, body))
            ++removed;
    }
    return removed;
}

namespace {

// The walk of the sweep for isolated model vertices (and, with kept, of the
// vertices kept): unissues every model vertex without body vertices, in the
// mesh's order, and notes a sweep that left none.
void SweepIsolatedGlobalVertices(SdrModel* model, const std::function<void(SdrVertex*)>* kept)
{
    SdrStitcherState& state = SdrStitcher();
    SdrMesh* mesh = model->GetMesh();
    std::vector<SdrVertex*> isolated;
    if (kept) {
        // The point walk of the vertices kept goes on past a point that is
        // not a vertex, where the sweep's own walk stops.
        bool sweeping = true;
        for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
            SdrVertex* v = SdrAsVertex(p);
            sweeping = sweeping && v;
            if (!v)
                continue;
            if (sweeping && (!v->mLink || v->mLink->GetCount() == 0))
                isolated.push_back(v);
            else
                (*kept)(v);
        }
    } else {
        for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
            if (!v->mLink || v->mLink->GetCount() == 0)
                isolated.push_back(v);
    }
    int n = 0;
    for (SdrVertex* v : isolated)
        n += SdrModelMaker::UnIssueIsolatedGlobalVertex(v, model) ? 1 : 0;
    // A vertex that would not go is tried again by the next sweep.
    state.noIsolatedVerticesIn = n == static_cast<int>(isolated.size()) ? mesh : nullptr;
    state.noIsolatedVerticesAtChange = mesh->change_count;
    state.noIsolatedVerticesAtCut = state.vertexLinksCut;
    if (n > 0)
        TavDebug(L"SdrIM", 2, L"      GMM::UIOGV Found %d isolation global verts\n", n);
}

// The model, after its bodies' meshes let go of their orphan vertices; null
// without a model.
SdrModel* UnissueBodyOrphans(SdrModel* model, bool all)
{
    if (model)
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            b->GetMesh()->UnissueOrphanVertices(all);
    return model;
}

} // namespace

bool SdrMakerOperations::UnIssueIsolatedGlobalVertices(SdrModel* model, bool all)
{
    model = UnissueBodyOrphans(ModelOr(model), all);
    if (!model)
        return false;
    // A sweep that left no isolated vertex holds while the model mesh issues
    // and unissues nothing and no body vertex leaves a model vertex's link:
    // the walk over every model vertex is then passed over.
    const SdrStitcherState& state = SdrStitcher();
    const SdrMesh* mesh = model->GetMesh();
    if (state.noIsolatedVerticesIn == mesh && state.noIsolatedVerticesAtChange == mesh->change_count &&
        state.noIsolatedVerticesAtCut == state.vertexLinksCut)
        return true;
    SweepIsolatedGlobalVertices(model, nullptr);
    return true;
}

bool SdrMakerOperations::UnIssueIsolatedGlobalVertices(SdrModel* model, bool all,
                                                       const std::function<void(SdrVertex*)>& kept)
{
    model = UnissueBodyOrphans(ModelOr(model), all);
    if (!model)
        return false;
    SweepIsolatedGlobalVertices(model, &kept);
    return true;
}

namespace {

// Unissues the model vertices that no body vertex uses; answers how many remain.
int SweepModelVertices(SdrModel* model)
{
    SdrMesh* mesh = model->GetMesh();
    std::vector<SdrVertex*> loose;
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
        if (!v->mLink || v->mLink->GetCount() == 0)
            loose.push_back(v);
    for (SdrVertex* v : loose) {
        // Model edges of a vertex go first: a model mesh keeps no dangling segment.
        for (SdrEdge* e : std::vector<SdrEdge*>(v->mEdges))
            SdrModelMaker::UnIssueGlobalEdge(e, model);
        SdrModelMaker::UnIssueIsolatedGlobalVertex(v, model);
    }
    int n = 0;
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
        ++n;
    return n;
}

} // namespace

bool SdrMakerOperations::ClearModel(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return false;
    SdrMesh* mesh = model->GetMesh();
    while (SdrTriangle* t = mesh->FirstTriangle())
        if (!SdrModelMaker::UnIssueGlobalTriangle(t, model))
            break;
    while (SdrFacet* f = mesh->FirstFacet())
        if (!SdrModelMaker::UnIssueFacet(f, model))
            break;
    SweepModelVertices(model);
    while (SdrBody* b = model->FirstBody()) {
        UnIssueBodyMesh(b);
        if (!SdrModelMaker::UnIssueFacesOfBody(b))
            break;
    }
    if (mesh->FirstVertex()) {
        TavDebug(L"SdrIM", 2, L"First round clearing of model vertices left some behind.\n");
        SweepModelVertices(model);
    }
    mesh->ClearIntersectionData();
    int vertices = 0, edges = 0;
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
        ++vertices;
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
        ++edges;
    TavDebug(L"SdrIM", 2,
             L"Now the model has %d bodies, %d facets, %d tri, %d edges, %d verts, %d entries in facet-face-hash\n",
             model->NumBodies(), static_cast<int>(mesh->facet_list.size()), mesh->num_triangles, edges, vertices,
             static_cast<int>(model->mFacetMap.size()));
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        TavDebug(L"SdrIM", 2, L"  Body id %d name %s has %d faces\n", b->GetId(), b->GetCName(), b->NumFaces());
    model->mContacts.Clear(true);
    model->VerifyModel(true, 2, false, false, false);
    model->mBodyIdMap.clear();
    model->ClearErrors(true);
    model->mFacetMap.clear();
    model->mFacetGroups.clear();
    model->mFacetGroupOf.clear();
    model->layerSets.clear();
    model->mMarkedFaces.clear();
    model->mMarkedFaceCount = 0;
    model->mIncompatibleFaces.clear();
    model->ClearExcusedLocations();
    model->SetExemptBody(nullptr);
    return true;
}

bool SdrMakerOperations::ClearAllMemoryUsed()
{
    SdrModel* model = SdrCurrentModel();
    if (!model)
        return true;
    const size_t before = TarvGetMemoryUsage(false);
    const bool ok = ClearModel(model);
    const size_t after = TarvGetMemoryUsage(false);
    TavDebug(L"SdrIM", 2, L"ClearAllMemoryUsed released %d, current use= %d\n",
             static_cast<int>((static_cast<long long>(before) - static_cast<long long>(after))), static_cast<int>(after));
    return ok;
}
