/*
 * Repairs the errors recorded on the model in up to three stages: incompatibly faceted face pairs,
 * self-intersecting bodies and self-intersecting faces. FixModelAnalysisErrors picks the stages
 * from switches, runs them in that order and verifies the model at the end. The stages walk the
 * same error list and select their own kind of record by dynamic_cast. The first stage normally
 * refacets the bodies concerned before it works on the face pairs. A failed repair is logged and
 * makes the result false, but the remaining records are still tried.
 */
#include "SdrInterrogationManager/SdrModelRepair.h"

#include <string>

#include "SdrInterrogationManager/FacePairStitcher.h"
#include "SdrInterrogationManager/IncompatibleFacetingFixer.h"
#include "SdrInterrogationManager/ParallelLayerDetector.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_progress.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

// Reports under the same component name that the refaceting uses, so both appear as one process.
void Progress(const std::string& text) { ReportProgressMessage("SdrMesher", text.c_str()); }

// The format must take exactly two int arguments. Text beyond 127 characters is cut off by
// snprintf and does not overrun the buffer.
std::string Format(const char* format, int a, int b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

// False covers both a failed repair and the cases where nothing was attempted: no geometry kernel,
// the flag turned off, or all stages switched off. A missing fcc is treated as a programming error
// and raised.
bool SdrInterrogationManager::FixModelAnalysisErrors(const std::vector<IBody*>& bodies)
{
    if (!geom_kernel) {
        TavDebug(L"SdrIM", 2, L"    No geomkernel available to fix errors\n");
        return false;
    }
    if (!fixAnalysisErrors) {
        TavDebug(L"SdrIM", 2, L"    Fix Model Analysis Errors Flag is FALSE. Skipped\n");
        return false;
    }
    if (!fcc) {
        TavDebug(L"SdrIM", 2, L"    fcc is null?\n");
        ThrowMeshText("Why is the fcc null?\n");
    }
    SdrStitcherState& state = SdrStitcher();
    // The switches differ in sense. The incompatible faceting and self-intersecting face stages
    // run unless their skip switch is present, while the self-intersecting body stage runs only on
    // request.
    const bool incompatible = !SdrEnvPresentOnce(state.skipIncompatibleFaceting, "SkipIncompatibleFaceting");
    const bool selfBody = SdrEnvPresentOnce(state.doSelfIntersectingBody, "DoSelfIntersectingBody");
    const bool selfFace = !SdrEnvPresentOnce(state.skipSelfIntersectingFace, "SkipSelfIntersectingFace");
    LogTimingMarker("SdrIM::FMAE On entry");
    if (!incompatible && !selfBody && !selfFace)
        return false;
    bool result = true;
    if (incompatible)
        result = SdrModelRepair::FixBodiesWithIncompatibleFaceting(*this, bodies);
    // The call stands to the left of &&, so the stage runs even when an earlier one has failed.
    // With the operands exchanged, a false result would skip it.
    if (selfBody)
        result = SdrModelRepair::FixSelfIntersectingBodies(*this) && result;
    if (selfFace)
        result = SdrModelRepair::FixSelfIntersectingFaces(*this) && result;
    // The verification is only logged. The return value reflects what the stages reported, not
    // whether errors remain.
    if (model->VerifyModel(true, 2, true, true, false))
        TavDebug(L"SdrIM", 2, L"    Model Has No Errors after fixing Model Repair\n");
    else
        TavDebug(L"SdrIM", 2, L"    Model Has Errors even after Model Repair\n");
    return result;
}

// Has two routes. With UseTASRepair the face pairs are transformed and stitched as they are;
// otherwise the bodies are refaceted first and IncompatibleFacetingFixer treats the pairs on the
// new facets.
bool SdrModelRepair::FixBodiesWithIncompatibleFaceting(SdrInterrogationManager& manager,
                                                       const std::vector<IBody*>& bodies)
{
    SdrModel* model = manager.GetModel();
    const bool tas = SdrEnvPresentOnce(SdrStitcher().useTASRepair, "UseTASRepair");
    if (!tas) {
        LogTimingMarker("SdrIM::FMAE before refaceting");
        RefacetIncompatiblyFacetedBodies(manager, bodies);
        LogTimingMarker("SdrIM::FMAE after refaceting");
    }
    // Reset after the refaceting, so the count covers only this loop.
    model->repairedFacePairCount = 0;
    SdrPostProgressStage(kStageRepair);
    bool result = true;
    int k = 0;
    const int total = model->GetErrorCount();
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        // Counts all kinds of errors, not only the ones handled here. If the third of ten records
        // is the first match, the progress text starts at 3/10.
        ++k;
        auto* r = dynamic_cast<SdrIncompatibleFaceting*>(e);
        if (!r || !r->GetFace1() || !r->GetFace2())
            continue;
        SdrFace* f1 = r->GetFace1();
        SdrFace* f2 = r->GetFace2();
        Progress(Format("%d/%d Fixing Incompatible Faceting", k, total));
        TavDebug(L"SdrIM", 2, L"%d:FBWIF F %d of B %d with F %d of B %d NCof= %d %d\n", k, f1->GetId(),
                 SdrIdOf(f1->GetBody()), f2->GetId(), SdrIdOf(f2->GetBody()), f1->CofacetCount(), f2->CofacetCount());
        LogTimingMarker("FBWIF  CpuMarker");
        // Taken just before the repair, so that a difference afterwards can be put down to this
        // one face pair.
        const int before = model->GetChangeCount();
        if (tas) {
            FacePairStitcher stitcher(f1, f2, model);
            if (!stitcher.TransformAndStitch()) {
                TavDebug(L"SdrIM", 2, L"  Failed to Transform and stitch F %d of B %d with F %d of B %d\n",
                         f1->GetId(), SdrIdOf(f1->GetBody()), f2->GetId(), SdrIdOf(f2->GetBody()));
                result = false;
            }
        } else {
            IncompatibleFacetingFixer fixer(f1, f2, model);
            if (!fixer.FixIncompatibleFaces()) {
                TavDebug(L"SdrIM", 2, L"  Failed Stitch Face Pair By Delanay F %d of B %d with F %d of B %d\n",
                         f1->GetId(), SdrIdOf(f1->GetBody()), f2->GetId(), SdrIdOf(f2->GetBody()));
                result = false;
            }
        }
        // A pair counts as repaired when the model changed, even if the fixer reported failure
        // after a partial change. A pair that needed no change is not counted.
        if (model->GetChangeCount() != before)
            ++model->repairedFacePairCount;
    }
    // Both sets of work lists are emptied whichever route was taken, so that no entries are
    // carried into later stages or another run.
    FacePairStitcher::EmptyWorkLists();
    IncompatibleFacetingFixer::ResetWorkLists(false);
    return result;
}

// A record needs its first face to be worked on; the second is handed to the stitcher as found.
// The progress text shows the error's own id, whereas the log shows its position in the list.
bool SdrModelRepair::FixSelfIntersectingBodies(SdrInterrogationManager& manager)
{
    SdrModel* model = manager.GetModel();
    bool result = true;
    int k = 0;
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        ++k;
        auto* r = dynamic_cast<SdrSelfIntersectingBody*>(e);
        if (!r || !r->GetFace1())
            continue;
        Progress(Format("%d(/%d): Fixing Self Intersecting Body", r->GetId(), model->GetErrorCount()));
        TavDebug(L"SdrIM", 2, L"%d:Fix SelfIntersectingBody f1= %d, f2= %d, bd=%d\n", k, r->GetFace1()->GetId(),
                 SdrIdOf(r->GetFace2()), SdrIdOf(r->GetBody()));
        FacePairStitcher stitcher(r->GetFace1(), r->GetFace2(), model);
        if (!stitcher.ResolveEdgesContainingThirdPoints()) {
            TavDebug(L"SdrIM", 2, L"  Failed to fix SelfIntersectingBody\n");
            result = false;
        }
    }
    FacePairStitcher::EmptyWorkLists();
    return result;
}

// Uses the same edge repair as the self-intersecting bodies, but with a null second face, since
// the conflict lies within a single face.
bool SdrModelRepair::FixSelfIntersectingFaces(SdrInterrogationManager& manager)
{
    SdrModel* model = manager.GetModel();
    bool result = true;
    int k = 0;
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        ++k;
        auto* r = dynamic_cast<SdrSelfIntersectingFace*>(e);
        if (!r || !r->GetFace())
            continue;
        Progress(Format("%d(/%d): Fixing Self Intersecting Face", r->GetId(), model->GetErrorCount()));
        TavDebug(L"SdrIM", 2, L"%d:Fix SelfIntersectingFace f1= %d,  bd=%d\n", k, r->GetFace()->GetId(),
                 SdrIdOf(r->GetFace()->GetBody()));
        FacePairStitcher stitcher(r->GetFace(), nullptr, model);
        if (!stitcher.ResolveEdgesContainingThirdPoints()) {
            TavDebug(L"SdrIM", 2, L"  Failed to fix SelfIntersectingFace\n");
            result = false;
        }
    }
    FacePairStitcher::EmptyWorkLists();
    return result;
}

// None of these resets takes a model, so they act on state shared by the whole process. Call this
// between models, not while a repair is running.
void SdrResetModelProcessState()
{
    SdrResetModelCoreState();
    SdrResetLayerDetectionState();
    SdrResetSimplificationState();
    SdrResetEdgeFollowingState();
}
