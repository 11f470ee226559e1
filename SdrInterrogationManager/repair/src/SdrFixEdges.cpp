// The edge stitcher's entry, its RIP passes, the classification of global
// edges and the listeners with their change lists.
#include <cstdio>
#include <utility>

#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/StitchScreenCache.h"
#include "StitchClearEdges.h"
#include "StitchClearTriangles.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

// ---- Listeners and change lists ----

SdrEdgeListener SdrSetEdgeListener(SdrEdgeListener listener) { return SdrModelMaker::SetEdgeListener(listener); }

SdrTriangleListener SdrSetTriangleListener(SdrTriangleListener listener)
{
    return SdrModelMaker::SetTriangleListener(listener);
}

SdrVertexListener SdrSetVertexListener(SdrVertexListener listener)
{
    return std::exchange(SdrStitcher().vertexListener, listener);
}

bool SdrHasEdgeListener() { return SdrStitcher().edgeListener != nullptr; }
bool SdrHasTriangleListener() { return SdrStitcher().triangleListener != nullptr; }
bool SdrHasVertexListener() { return SdrStitcher().vertexListener != nullptr; }

void SdrClearListeners()
{
    if (SdrHasEdgeListener())
        TavDebug(L"SdrIM", 2, L"    Clearing an EdgeListner\n");
    if (SdrHasTriangleListener())
        TavDebug(L"SdrIM", 2, L"    TriangleListener Cleared\n");
    if (SdrHasVertexListener())
        TavDebug(L"SdrIM", 2, L"    VertexListener Cleared\n");
    SdrSetEdgeListener(nullptr);
    SdrSetTriangleListener(nullptr);
    SdrSetVertexListener(nullptr);
}

namespace {

// The ends of every edge of the mesh, in its order.
void ListEveryEdge(SdrMesh* mesh, std::vector<std::pair<bsm::refptr<bsm_point>, bsm::refptr<bsm_point>>>& list)
{
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
        list.emplace_back(e->From, e->To);
}

void RecordTriangle(SdrTriangle* triangle, SdrBody* body)
{
    SdrChangedTriangle record;
    for (int i = 0; i < 3; ++i)
        record.v[i] = triangle->GetVertex(i);
    record.body = body;
    SdrStitcher().changedTriangles.push_back(record);
}

// Every triangle of the model's bodies, in their order.
void ListEveryTriangle(SdrModel* model)
{
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
            RecordTriangle(t, b);
}

} // namespace

void RecordChangedEdge(SdrEdge* edge)
{
    if (!edge)
        return;
    SdrStitcherState& state = SdrStitcher();
    if (SdrMesh* all = std::exchange(state.changedEdgesAreAllOf, nullptr))
        ListEveryEdge(all, state.changedEdges);
    state.changedEdges.emplace_back(edge->From, edge->To);
}

void RecordChangedTriangle(SdrTriangle* triangle, SdrBody* body)
{
    if (!triangle || !body) {
        TavDebug(L"SdrIM", 2, L"  tri or bd null??\n");
        return;
    }
    if (SdrModel* all = std::exchange(SdrStitcher().changedTrianglesAreAllOf, nullptr))
        ListEveryTriangle(all);
    RecordTriangle(triangle, body);
}

// The list stands for every model edge without holding them: a collection
// walks the mesh's edges instead (ForEachChangedEdge), which saves a lookup by
// the ends and two reference counts an edge. A change recorded before that
// lists them after all.
void ResetChangedEdgesToAll(SdrModel* model)
{
    SdrStitcherState& state = SdrStitcher();
    state.changedEdges.clear();
    state.changedEdgesAreAllOf = model->GetMesh();
}

void ClearChangedEdges()
{
    SdrStitcherState& state = SdrStitcher();
    state.changedEdges.clear();
    state.changedEdgesAreAllOf = nullptr;
}

// As for the edges: the list stands for every body triangle, which the next
// collection walks (ForEachChangedTriangle) instead of a list holding three
// vertices of each.
void ResetChangedTrianglesToAll(SdrModel* model)
{
    SdrStitcherState& state = SdrStitcher();
    state.changedTriangles.clear();
    state.changedTrianglesAreAllOf = model;
}

void ClearChangedTriangles()
{
    SdrStitcherState& state = SdrStitcher();
    state.changedTriangles.clear();
    state.changedTrianglesAreAllOf = nullptr;
}

void SdrLogExcusedIntersections(SdrModel* model, const char* label)
{
    TavDebug(L"SdrIM", 2, L"  %s: Npie= %d; Ntei= %d; Neei= %d; Nebp= %d, NSwappedOutConfigs= %d\n", label,
             static_cast<int>(model->excused[kExcusedPointInElement].size()),
             static_cast<int>(model->excused[kExcusedTriangleEdge].size()),
             static_cast<int>(model->excused[kExcusedEdgeEdge].size()),
             static_cast<int>(model->excused[kExcusedEdgeBreakPoint].size()),
             static_cast<int>(model->excused[kExcusedSwappedOut].size()));
}

// ---- The stitcher ----

EdgeStitcher::EdgeStitcher(SdrModel* m) : model(m) {}

EdgeStitcher::~EdgeStitcher()
{
    ClearChangedEdges();
    ClearChangedTriangles();
}

int EdgeStitcher::ChangeCount() const { return model->GetChangeCount(); }

StitchScreenCache& EdgeStitcher::Screens()
{
    if (!screens)
        screens = std::make_unique<StitchScreenCache>();
    return *screens;
}

SdrKnownClear* EdgeStitcher::KnownClear() { return screens.get(); }

StitchClearEdges& EdgeStitcher::ClearEdges()
{
    if (!clearEdges)
        clearEdges = std::make_unique<StitchClearEdges>();
    return *clearEdges;
}

StitchClearTriangles& EdgeStitcher::ClearTriangles()
{
    if (!clearTriangles)
        clearTriangles = std::make_unique<StitchClearTriangles>();
    return *clearTriangles;
}

bool EdgeStitcher::IsPreservedGlobalEdge(SdrEdge* e)
{
    if (!e)
        return false;
    if (e->IsPreserved())
        return true;
    if (e->mLink)
        for (SdrEdge* b : e->mLink->mMembers)
            if (b->IsPreservedOrFacetBoundary())
                return true;
    return false;
}

bool EdgeStitcher::IsPreservedModelEdge(SdrEdge* e) const
{
    if (e && e->IsPreserved())
        return true;
    if (e && classifiedAtChange >= 0 && classifiedAtChange == ChangeCount() && e->mLink && e->mLink->mTarget == e)
        return false;
    return IsPreservedGlobalEdge(e);
}

void EdgeStitcher::MarkGlobalEdgePreserved(SdrEdge* e)
{
    if (!e)
        return;
    e->preserved_a = 1;
    if (!e->mLink)
        return;
    bool any = false;
    for (SdrEdge* b : e->mLink->mMembers)
        any = any || b->IsPreserved();
    if (any)
        for (SdrEdge* b : e->mLink->mMembers)
            b->preserved_a = 1;
}

bool EdgeStitcher::ClassifyGlobalEdges()
{
    if (!model->CheckPlanarFacets()) {
        TavDebug(L"SdrIM", 2, L"  Error in classifying facets\n");
        return false;
    }
    int swappable = 0, resets = 0;
    // Before the model triangles are made the edges protected are the body
    // meshes' own: each body's edges are read again right after, while its
    // small mesh is at hand, for what the model edges' test reads of their
    // body edges. A model edge is marked `some` when a body edge of it is
    // preserved or on a facet boundary, `flagged` when one is preserved
    // (and so `some` too); the walk of the model edges then reads the model
    // edges alone. The marks last for this walk only.
    const bool bodyEdges = !model->stitching_is_done;
    SdrNewVisitMark();
    const uint32_t some = SdrCurrentVisitMark();
    SdrNewVisitMark();
    const uint32_t flagged = SdrCurrentVisitMark();
    if (bodyEdges) {
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
            SdrMesh* bodyMesh = b->GetMesh();
            if (!bodyMesh)
                continue;
            bodyMesh->ProtectNonPlanarEdges(swappable, resets, model->GetMinDSqr(), false);
            for (SdrEdge* e = bodyMesh->FirstEdge(); e; e = bodyMesh->NextEdge(e)) {
                SdrEdge* global = e->mLink ? e->mLink->mTarget : nullptr;
                if (!global || global == e || global->mMark == flagged)
                    continue;
                if (e->IsPreserved())
                    global->mMark = flagged;
                else if (e->IsFacetBoundary())
                    global->mMark = some;
            }
        }
    } else {
        model->ProtectNonPlanarEdges(swappable, resets, false);
    }
    int preserved = 0, unpreserved = 0;
    bool logged = false;
    SdrMesh* mesh = model->GetMesh();
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e)) {
        if (!e->mLink) {
            if (!logged)
                TavDebug(L"SdrIM", 2, L" EdgeLinkPtr Null. Meshes have been merged?\n");
            logged = true;
            continue;
        }
        bool any = false;
        if (bodyEdges) {
            any = e->mMark == some || e->mMark == flagged;
        } else {
            for (SdrEdge* b : e->mLink->mMembers)
                any = any || b->IsPreservedOrFacetBoundary();
        }
        if (any) {
            if (bodyEdges) {
                e->preserved_a = 1;
                if (e->mMark == flagged)
                    for (SdrEdge* b : e->mLink->mMembers)
                        b->preserved_a = 1;
            } else {
                MarkGlobalEdgePreserved(e);
            }
            ++preserved;
        } else {
            ++unpreserved;
        }
    }
    TavDebug(L"SdrIM", 2, L"Model has %d preserved and %d unpreserved edges\n", preserved, unpreserved);
    classifiedAtChange = ChangeCount();
    return true;
}

bool EdgeStitcher::RunRipPass(int pass)
{
    if (lockedForDebugging) {
        TavDebug(L"SdrIM", 2, L"Partially stitched mesh locked for debugging. Dont change anything\n");
        return false;
    }
    currentPass = pass;
    const int start = ChangeCount();
    ClassifyGlobalEdges();
    if (model->fatalError)
        return false;
    bool result = true;
    lastEmptyCollection.reset();
    for (bool preservedOnly : {true, false}) {
        if (!ResolveEdgesContainingPoints(preservedOnly)) {
            TavDebug(L"SdrIM", 2, L"EdgeStitcherError in ResolvingPE having BPt\n");
            result = false;
        }
        SdrLogExcusedIntersections(model, preservedOnly ? "AfterResolveEdgeContainingPoints (pres)"
                                                        : "AfterResolveEdgeContainingPoints (unpres)");
        if (model->fatalError)
            return false;
    }
    lastEmptyCollection.reset();
    if (result) {
        if (!ResolveTrianglesContainingPoints(false, false)) {
            TavDebug(L"SdrIM", 2, L"EdgeStitcherError in Resolving Tri Containing Points\n");
            result = false;
        }
        SdrLogExcusedIntersections(model, "AfterResolveTriContainingPoints ");
        if (model->fatalError)
            return false;
    }
    if (result) {
        if (!ResolveIntersectingEdges(true, true)) {
            TavDebug(L"SdrIM", 2, L"EdgeStitcherError in ResolvingPE Vs PE intersections\n");
            result = false;
        }
        SdrLogExcusedIntersections(model, "AfterResolveIntersectingEdges (pres) ");
    }
    if (ChangeCount() != start) {
        if (pass < 2) {
            TavDebug(L"SdrIM", 2,
                     L"Mesh has changed. So let us make sure things are fine before going to  crossing edges\n");
            return false;
        }
        TavDebug(L"SdrIM", 2, L"  RIP pass is %d. Continuing with UnPe and RECT work\n", pass);
    }
    if (model->fatalError)
        return false;
    if (result) {
        if (!ResolveIntersectingEdges(false, true)) {
            TavDebug(L"SdrIM", 2, L"EdgeStitcherError in Resolving UnPE Vs UnPE intersections. Fallthrough\n");
            result = false;
        }
        SdrLogExcusedIntersections(model, "AfterResolveIntersectingEdges (unpres) ");
    }
    if (SdrEnvPresent("LockMeshForDebugging")) {
        TavDebug(L"SdrIM", 2, L"Mesh Locked For Debugging. \n");
        RemoveErrorFreeTriangles();
        lockedForDebugging = true;
        return false;
    }
    for (bool preservedOnly : {true, false}) {
        if (model->fatalError)
            return false;
        bool allClear = false;
        if (!BreakCrossingEdges(preservedOnly, allClear)) {
            TavDebug(L"SdrIM", 2, L"EdgeStitcherError in Resolving Tri Containing Points\n");
            result = false;
        }
        if (allClear)
            return true;
        SdrLogExcusedIntersections(model, preservedOnly ? "AfterResolveEdgesCrossingTriangles (pres) "
                                                        : "AfterResolveEdgesCrossingTriangles (unpres) ");
    }
    return result;
}

// ---- The entry ----

bool SdrModelPipelineState::MergeBodyMeshesAndCreateTheGlobalMesh()
{
    try {
        return SdrFixEdges();
    } catch (const cmu_text_error& e) {
        TavDebug(L"SdrIM", 2, L"Caught a char* exception inside MergeBodyMeshesAndCreateTheGlobalMesh\n");
        TavDebug(L"SdrIM", 2, L"The exception says : %s\n", e.what());
        return false;
    } catch (cmu_error_reporter* reporter) {
        TavDebug(L"SdrIM", 2, L"  cmu_error_reporter %p errnum %d caught at line %d of file %s. Thrown again\n",
                 static_cast<void*>(reporter), reporter ? reporter->GetErrorNumber() : 0, 3880, "SdrFixEdges");
        throw;
    } catch (...) {
        TavDebug(L"SdrIM", 2, L"Caught a general exception inside MergeBodyMeshesAndCreateTheGlobalMesh\n");
        return false;
    }
}

bool SdrModelPipelineState::SdrFixEdges()
{
    auto* m = static_cast<SdrModel*>(this);
    // What the stitch makes (the model entities of its breaks and swaps, the
    // model triangles, its searches' records) is cut from chunks of its own
    // in the order it is made, not from the free lists, which a mesh freed
    // before leaves scattered: the passes walk it in about that order. A
    // block given back meanwhile is not handed out again before its chunk
    // empties: a stitch of 400 parts holds one chunk more for that.
    pool::BulkScope stitchBlocks(SdrModelMeshBytes(m));
    // The passes issue and unissue many edges, of the model mesh and of the
    // body meshes, and read no edge octree (but in the checks after a
    // failure): the octrees wait until they are read. The body meshes are
    // emptied once the model triangles are made: theirs are mostly never
    // read. The model mesh's stays waiting after the stitch, for its first
    // box search (the verifications' checks of it read it as it stands).
    struct OctreesWaitScope {
        SdrModel* model;
        explicit OctreesWaitScope(SdrModel* m) : model(m)
        {
            model->GetMesh()->SetEdgeOctreeWaits(true);
            SetForBodies(true);
        }
        ~OctreesWaitScope() { SetForBodies(false); }
        OctreesWaitScope(const OctreesWaitScope&) = delete;
        OctreesWaitScope& operator=(const OctreesWaitScope&) = delete;
        void SetForBodies(bool wait)
        {
            for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
                if (SdrMesh* mesh = b->GetMesh())
                    mesh->SetEdgeOctreeWaits(wait);
        }
    } octreesWait(m);
    SdrStitcher().modelLinksGoneIn = nullptr;
    EdgeStitcher stitcher(m);
    const bool skipImprove = SdrEnvPresent("SkipImprove");
    bool result = false;
    if (SdrEnvPresent("SkipMerging")) {
        MergeBodyMesh = false;
        TavDebug(L"SdrIM", 2, L"Skip merge but claim model is stitched to trigger verify mesh\n");
        result = true;
    }
    if (MergeBodyMesh) {
        // Each body is measured right after its repair, while its mesh is
        // at hand (the measures read nothing of other bodies).
        if (!RepairBodyMeshes(&SdrPrepareBodyForStitch))
            TavDebug(L"SdrIM", 2, L" Error repairing body meshes\n");
        SdrPrepareBodiesForStitch(m, true);
        if (skipImprove)
            TavDebug(L"SdrIM", 2, L"Skipping break long edges and quality refinement calls. For each body\n");
        else
            SdrModelMaker::RefineBodyMeshesForQuality(m);
        SdrStitcherState& state = SdrStitcher();
        if (!state.maxRipPasses) {
            state.maxRipPasses = 0;
            if (const char* text = std::getenv("NmaxRipPasses")) {
                state.maxRipPassesText = text;
                int n = 0;
                if (std::sscanf(text, "%d", &n) == 1 && n > 0)
                    state.maxRipPasses = n;
            }
        }
        const int passes = *state.maxRipPasses > 0 ? *state.maxRipPasses : maxRipPasses;
        if (state.maxRipPassesText) {
            const char* text = state.maxRipPassesText->c_str();
            TavDebug(L"SdrIM", 2, L"SdrModel::MBMACTGMK  env found %s\n", text);
            TavDebug(L"SdrIM", 2, L"SdrModel::MBMACTGMK  env found %s. Nmax= %d\n", text, passes);
        } else {
            TavDebug(L"SdrIM", 2, L"SdrModel::MBMACTGMK  env NmaxRipPasses not found. Nmax= %d\n", passes);
        }
        for (int i = 0; i < passes; ++i) {
            if (fatalError) {
                result = false;
                break;
            }
            const int before = m->GetChangeCount();
            TavDebug(L"SdrIM", 2, L"SdrModel::RIP Pass %d Begins\n", i);
            currentRipPass = i;
            stitcher.tryToSwapUnpreserved = !(i >= 4 && SplPtsAllowed);
            TavDebug(L"SdrIM", 2, stitcher.tryToSwapUnpreserved ? L"  TryToSwap UEUEI\n" : L"  DontTryToSwap UEUEI\n");
            result = stitcher.RunRipPass(i);
            if (m->GetChangeCount() == before) {
                TavDebug(L"SdrIM", 2, L"  No change to mesh ins %d pass of SdrModel::RIP\n", i);
                break;
            }
        }
        if (!result) {
            if (SdrEnvPresent("RemoveErrorFreeTriangles")) {
                TavDebug(L"SdrIM", 2, L"AurelonStitching failed. Removing all error free triangles\n");
                stitcher.RemoveErrorFreeTriangles();
            } else {
                TavDebug(L"SdrIM", 2, L"AurelonStitching failed. But leaving in all triangles\n");
            }
        }
    } else {
        TavDebug(L"SdrIM", 2, L"MergeBodyMeshesFlag not set. Body meshes are not merged in SdrFixEdges\n");
        result = true;
        if (defeatureBodyMeshes) {
            TavDebug(L"SdrIM", 2, L" But Defeature Body Meshes flag is set. Calling RepairBodyMeshes\n");
            RepairBodyMeshes();
        }
    }
    TavDebug(L"SdrIM", 2, L"Checking edge order on body meshes before building the model mesh\n");
    if (!SdrCreateGlobalTriangles(stitcher, true)) {
        TavDebug(L"SdrIM", 2, L"EdgeStitcherError in Building model mesh\n");
        result = false;
    }
    if (!fatalError && !result && !SplPtsAllowed) {
        TavDebug(L"SdrIM", 2, L" Error in stitch excused at A because SplPt insertion was not allowed\n");
        TavDebug(L"SdrIM", 2, L"    Turn off ensure loop and such stuff\n");
        result = true;
    }
    m->GetMesh()->ClearCallbacks();
    // A model beyond repair ends the stitch here: it is neither verified nor
    // written to the error file, and the answer false tells the caller.
    if (fatalError)
        return false;
    // The model verifications below pass over what the stitcher's last
    // searches found nothing for, while the mesh is as they found it.
    struct KnownClearScope {
        SdrModel* model;
        KnownClearScope(SdrModel* m, SdrKnownClear* known) : model(m) { model->SetKnownClear(known); }
        ~KnownClearScope() { model->SetKnownClear(nullptr); }
        KnownClearScope(const KnownClearScope&) = delete;
        KnownClearScope& operator=(const KnownClearScope&) = delete;
    } knownClear(m, stitcher.KnownClear());
    bool improvementFailed = false;
    bool done = false;
    if (result || m->stitching_is_done) {
        m->stitching_is_done = true;
        m->UnIssueEmptyFacets();
        const bool level2 = !preservedEdgesOnly;
        if (MergeBodyMesh) {
            TavDebug(L"SdrIM", 2, m->VerifyModel(level2, level2 ? 2 : 0, false, false, false)
                                      ? L"No Error in verifying the model\n"
                                      : L"Error in verifying the model. Hope defeaturing helps\n");
        } else {
            TavDebug(L"SdrIM", 2, L"merge_body_meshes is false. Do not verify the model mesh\n");
        }
        SdrModelMaker::SwapEdgesOfModel(m);
        if (skipImprove) {
            TavDebug(L"SdrIM", 2, L"Skipping break long edges and quality refinement calls.\n");
        } else if (!SdrModelMaker::ProcessModelMesh(m)) {
            result = false;
            improvementFailed = true;
        }
        if (!MergeBodyMesh) {
            TavDebug(L"SdrIM", 2, L"BodyMeshes were not merged. So verification was skipped.\n");
            done = result;
        } else if (m->VerifyModel(level2, level2 ? 2 : 0, false, false, false)) {
            TavDebug(L"SdrIM", 2, L"Model verification passes. Remove some errors from sdrerr file\n");
            m->DropFixedErrors();
            done = result;
        } else {
            TavDebug(L"SdrIM", 2, L"Error in verifying the model. Defeaturing did not help\n");
            m->ReportModelMeshIntersections();
            result = false;
        }
    }
    if (!done && !result) {
        if (!SplPtsAllowed && !improvementFailed) {
            TavDebug(L"SdrIM", 2, L" Error in stitch excused at B because SplPt insertion was not allowed\n");
            TavDebug(L"SdrIM", 2, L"    Turn off ensure loop and such stuff\n");
            result = true;
        } else {
            if (!SplPtsAllowed)
                TavDebug(L"SdrIM", 2,
                         L"Even when spl points are allowed, MRL error cant be excused. StitchHasFailed\n");
            TavDebug(L"SdrIM", 2, L"Merge Body Meshes Has Failed. Created sdrerr file before returning\n");
            m->SaveErrorFile(true);
        }
    }
    if (!MergeBodyMesh) {
        TavDebug(L"SdrIM", 2, L"  Merge skipped. Still setting the stitching_is_done flag\n");
        m->stitching_is_done = true;
    }
    SdrPostProgressStage(kStageFinalVerification);
    return result;
}

bool SdrBuildGlobalMesh(SdrModel* model)
{
    EdgeStitcher stitcher(model);
    if (!SdrCreateGlobalTriangles(stitcher)) {
        TavDebug(L"SdrIM", 2, L"EdgeStitcherError in Building model mesh\n");
        return false;
    }
    return true;
}
