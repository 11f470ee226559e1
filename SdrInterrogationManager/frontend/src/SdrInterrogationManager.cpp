// The mesher front end: construction, the meshing pipeline and its body filters.
#include "SdrInterrogationManager/SdrInterrogationManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "brixel/IBody.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

struct StageRecord {
    const char* text;
    short start;
    short end;
};

// Indexed by the value of SdrProgressStage, so the rows must stay in the order of that
// enumeration, and a new stage needs its row at the matching place.
const StageRecord kStages[] = {
    {"Fault Tolerant Mesh Begins", 3, 5},
    {"Faceting Model", 5, 8},
    {"Analyzing Model", 8, 11},
    {"Refaceting intersecting faces", 11, 14},
    {"Doing Model Repair", 14, 18},
    {"Doing Global Stitch", 20, 22},
    {"Applying MRLs", 22, 26},
    {"Verifying contact map", 26, 27},
    {"Final verification for cracks", 27, 30},
    {"Verifying the model", -1, -1},
};

} // namespace

// Callers may pass c_str() of the result straight to a log call, as the temporary lives to the end
// of that statement, but they must not keep the pointer.
std::string SdrKernelBodyName(const IBody* body) { return body ? body->GetName().ToUtf8() : std::string(); }

// Only logs; the rethrow is left to the caller's own throw statement.
void SdrLogReporterThrownAgain(const void* reporter, int errorNumber, int line)
{
    TavDebug(L"SdrIM", 2, L"  cmu_error_reporter %p errnum %d caught at line %d of file %s. Thrown again\n", reporter,
             errorNumber, line, "SdrInterrogationManager");
}

void SdrPostProgressStage(SdrProgressStage stage)
{
    const StageRecord& s = kStages[static_cast<int>(stage)];
    SdrModelProgress record;
    record.Set(s.text, s.start, s.end);
    record.Post();
}

// The manager owns this model and deletes it in the destructor, so pointers to it must not be used
// after the manager is gone.
SdrInterrogationManager::SdrInterrogationManager() : model(new SdrModel) {}

SdrInterrogationManager::~SdrInterrogationManager()
{
    delete model;
    model = nullptr;
}

// The flag is held twice, here for the choices in DefineBodiesInternal and once in the model.
// Setting just one of them would let the two differ.
void SdrInterrogationManager::SetFTSIdA(bool on)
{
    TavDebug(L"SdrIM", 1, on ? L"SdrIM::SFTSIDIIUF called with true. \n" : L"SdrIM::SFTSIDIIUF called with false. \n");
    FTSIdA = on;
    model->facetThenStitch = on;
}

// Turns exceptions thrown during meshing into a false result, except for a cmu_error_reporter
// pointer, which passes on to the caller. The list is taken by value, so the filtering further in
// does not change the caller's vector.
bool SdrInterrogationManager::DefineBodies(std::vector<IBody*> bodies, bool analyseModel)
{
    try {
        return DefineBodiesInternal(std::move(bodies), analyseModel);
    } catch (const cmu_text_error& e) {
        TavDebug(L"SdrIM", 1, L"Caught a char execption thrown by DefineBodiesInternal:\n");
        TavDebug(L"SdrIM", 1, L" The caught string is: %s\n", e.what());
        return false;
    } catch (const char* text) {
        TavDebug(L"SdrIM", 1, L"Caught a char execption thrown by DefineBodiesInternal:\n");
        TavDebug(L"SdrIM", 1, L" The caught string is: %s\n", text ? text : "");
        return false;
    } catch (cmu_error_reporter* reporter) {
        SdrLogReporterThrownAgain(reporter, reporter ? reporter->GetErrorNumber() : 0, __LINE__);
        // Rethrows the same pointer. The reporter is not deleted here, so the outer handler can
        // still read it.
        throw;
    } catch (...) {
        TavDebug(L"SdrIM", 1, L"Caught an unknown execption thrown by DefineBodiesInternal:\n");
        return false;
    }
}

bool SdrInterrogationManager::DefineBodiesInternal(std::vector<IBody*> bodies, bool analyseModel)
{
    SdrPostProgressStage(kStageMeshBegins);
    if (!fcc) {
        TavDebug(L"SdrIM", 2, L"fcc is null?? why?\n");
        ThrowMeshText("Stopping because fcc is null");
    }
    model->fatalError = false;
    // Filtering comes first, so that removed bodies count neither in the model size nor in n and
    // get no faces issued.
    RemoveUnknownBodies(bodies);
    SetModelSize(bodies, model);
    const int n = static_cast<int>(bodies.size());
    SdrIssueFaces(model, bodies);

    bool unionSucceeded = false;
    // There are three ways in: bodies that exist already, the irregular union, and plain faceting
    // body by body. stitchMode becomes 0 only when the union succeeds and 1 otherwise.
    if (bodiesPreExist) {
        model->stitchMode = 1;
        if (n > 0) {
            if (resetPreExistingBodies) {
                model->stitching_is_done = false;
                model->refacetBodies = true;
                model->SetExemptBody(nullptr);
                TavDebug(L"SdrIM", 2, L"FTM stitch. Turn on defeaturing to be sure\n");
                model->skipDefeaturing = false;
                SdrModelMaker::ClearModel(model);
                // Repeated because the first issue of the faces came before ClearModel.
                SdrIssueFaces(model, bodies);
                model->ClearErrors(true);
                if (FTSIdA) {
                    TavDebug(L"SdrIM", 2, L"FTSIA is in use. Dont do model repair.\n");
                    fixAnalysisErrors = false;
                }
            } else {
                TavDebug(L"SdrIM", 2, L"PreExisting bodies found but flags have not been reset. \n");
            }
        }
    } else if (use_irreg_union_in_ftm) {
        TavDebug(L"SdrIM", 2, L"use_irreg_union_in_ftm is true\n");
        if (SdrEnvPresent("SkipDefeaturingInFTIU")) {
            TavDebug(L"SdrIM", 2, L" ENV SkipDefeaturingInFTIU set. Flag set.\n");
            model->skipDefeaturing = true;
        }
        model->refacetBodies = false;
        // Set before the union is tried, so even after a failed union the next call takes the
        // pre-existing branch, unless the flag is reset in between.
        bodiesPreExist = true;
        if (DefineBodiesByIrregularUnion(bodies)) {
            model->stitchMode = 0;
            TavDebug(L"SdrIM", 2, L"Irreg union succeeded\n");
            unionSucceeded = true;
        } else {
            model->stitchMode = 1;
            TavDebug(L"SdrIM", 2, L"Irreg union failed. Do body by body faceting\n");
            // A failed union ends the run here unless ignoreIrregUnionErrors is set; only then are
            // the bodies faceted one by one below.
            if (!model->ignoreIrregUnionErrors) {
                TavDebug(L"SdrIM", 2, L"  cant ignore irreg union error\n");
                return false;
            }
        }
    } else {
        model->stitchMode = 1;
        TavDebug(L"SdrIM", 2, L"use_irreg_union_in_ftm is false\n");
    }
    if (model->stitchMode == 1 && FTSIdA) {
        TavDebug(L"SdrIM", 2, L"FTSIdA is on. Stitch is facet bodies and stitch. Dont insert spl pts\n");
        // This also decides how a failed analysis is treated further down: with SplPtsAllowed off
        // it is logged and the run goes on, otherwise the run ends with false.
        model->SplPtsAllowed = false;
    }
    if (!unionSucceeded) {
        // Every body is faceted one by one; a body the union meshed partly
        // starts again from an empty mesh, so that none is faceted twice.
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            if (b->NumTriangles() > 0)
                SdrModelMaker::UnIssueBodyMesh(b);
        // The list is filled here only without a successful union. After one, the loop below works
        // on what bodiesToFacet already holds.
        bodiesToFacet = bodies;
        model->unionBodyCount = 0;
        model->facetedBodyCount = n;
    }
    SdrPostProgressStage(kStageFaceting);
    // The body meshes are made one after another in chunks of their own:
    // each body's vertices, edges, triangles, list nodes and links, and the
    // model entities linked with them, lie together in the order they were
    // made, which is the order in which the stitcher walks them. (A model
    // of few bodies is too small for a chunk: then nothing changes.)
    constexpr std::size_t kBytesPerBody = 16 * 1024;
    // The size grows with the list: 10 bodies ask for 10 * 16384 = 163840 bytes. The scope object
    // lives until the function returns, so it also spans the analysis and repair after the loop.
    pool::BulkScope bodyMeshes(bodiesToFacet.size() * kBytesPerBody);
    for (size_t i = 0; i < bodiesToFacet.size(); ++i) {
        IBody* body = bodiesToFacet[i];
        const int bodyId = body->GetID();
        TavDebug(L"SdrIM", 2, L"%d: Body %d skipped in irreg union. Facet it\n", static_cast<int>(i), bodyId);
        // A valid ID is needed because bodiesById is keyed by it. Returning here leaves the bodies
        // earlier in the list already meshed.
        if (bodyId == id::invalidID) {
            TavDebug(L"SdrIM", 2, L" input model has no body IDs. SetId() is available onlyfor IEditableBody\n");
            TavDebug(L"SdrIM", 2, L" using IBody Pointer as Body Id()\n");
            return false;
        }
        bodiesById[bodyId] = body;
        CreateTrianglesForBody(body, true, nullptr);
    }
    TavDebug(L"SdrIM", 2, L"Finished Collecting Triangles From Body. CPU so far= %lf\n", GetCpuSeconds());
    model->UnIssueEmptyFacets();
    if (!model->MergeBodyMesh) {
        TavDebug(L"SdrIM", 2, L"MergeBodyMesh Flag is false. Input model not verified.\n");
    } else if (model->verifyInputModel) {
        TavDebug(L"SdrIM", 2, L"Verifying input model\n");
        if (!model->VerifyModel(true, 2, false, false, false)) {
            TavDebug(L"SdrIM", 2, L"****Input model does not pass le}el 2 verification\n");
            TavDebug(L"SdrIM", 2, L"****Error in input ignored.\n");
        }
    }
    model->SetMaxDevOfAllFacets();
    ProtectEdgesOfDeviatingFaces();
    model->FixFanMesh();
    if (analyseModel) {
        if (!model->SdrModelAnalysis()) {
            if (model->SplPtsAllowed) {
                TavDebug(L"SdrIM", 2, L"SdrModelAnalysis fails. SplPtsAllowed. Cant excuse this\n");
                return false;
            }
            TavDebug(L"SdrIM", 2, L"SdrModelAnalysis fails. SplPtsNotAllowed. Must excuse this\n");
        }
        TavDebug(L"SdrIM", 2, L"Finished SdrAnalysis. CPU time so far= %lf\n", GetCpuSeconds());
        if (model->GetErrorCount() > 0) {
            // The variable only clears fixAnalysisErrors; FixModelAnalysisErrors is called either
            // way. This function does not turn the flag on again, so the setting carries over to
            // later calls.
            if (SdrEnvPresent("SkipModelAnalysisErrors")) {
                TavDebug(L"SdrIM", 2, L"Env SkipModelAnalysisErrors set. Flag set.\n");
                fixAnalysisErrors = false;
            }
            FixModelAnalysisErrors(bodies);
        }
    }
    if (model->detectLayerFacets) {
        if (!model->DetectLayerFacets()) {
            TavDebug(L"SdrIM", 2, L"DetectLayerFacets Returns False. Quit geom stitch\n");
            return false;
        }
    } else {
        TavDebug(L"SdrIM", 2, L"DetectLayerFacets not called\n");
    }
    if (model->dumpFacetPoints)
        DumpFacetPointsOfModel(bodies);
    if (model->validateFaceting) {
        // In this mode the process ends with status 1 and DefineBodies does not return to its
        // caller. std::exit does not destroy local objects on the stack.
        DumpFacetingStatistics(bodies);
        model->skipDefeaturing = true;
        model->MergeBodyMesh = false;
        TavDebug(L"SdrIM", 2, L"Stop now. Validating Acis Faceting.\n");
        std::fflush(stdout);
        std::exit(1);
    }
    return true;
}

bool SdrInterrogationManager::RemoveUnknownBodies(std::vector<IBody*>& bodies)
{
    // erase returns the position of the next body, so the loop steps forward only when it keeps
    // one. The null test comes first because the other tests read the body.
    for (auto it = bodies.begin(); it != bodies.end();) {
        IBody* body = *it;
        if (!body) {
            it = bodies.erase(it);
        } else if (body->GetKind() == IBody::kUnclassified) {
            TavDebug(L"SdrIM", 2, L" IBody %d %s is unknown body type. Removed.\n", body->GetID(), SdrKernelBodyName(body).c_str());
            it = bodies.erase(it);
        } else if (body->GetDisplayFlags() & 8) {
            TavDebug(L"SdrIM", 2, L" IBody %d %s is non model. Removed.\n", body->GetID(), SdrKernelBodyName(body).c_str());
            it = bodies.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool SdrInterrogationManager::RemoveBackground3DBodies(std::vector<IBody*>& bodies)
{
    SdrStitcherState& state = SdrStitcher();
    // The environment is asked once and the answer kept in the stitcher state, so changing the
    // variable later has no effect while that answer stands.
    if (!state.remove3DBackground)
        state.remove3DBackground = SdrEnvPresent("Remove3DBackgroundObjectForVelastra2D");
    if (!*state.remove3DBackground)
        return true;
    for (auto it = bodies.begin(); it != bodies.end();) {
        IBody* body = *it;
        CPos3D lo, hi;
        // Only a body with ID 0 can be removed, and it stays if its bounding box cannot be had.
        if (body && body->GetID() == 0 && body->GetBoundingBox(lo, hi, true)) {
            const double ext[3] = {2 * (hi.x() - lo.x()), 2 * (hi.y() - lo.y()), 2 * (hi.z() - lo.z())};
            const double largest = std::max({ext[0], ext[1], ext[2]});
            // The body is removed when all three extents exceed tol. A 10 x 10 x 0 box gives ext
            // 20, 20, 0 and tol = min(1e-6, 2e-7) = 2e-7, so it stays; with a height of 1 it goes.
            // From a largest extent of 100 upward, tol is held at 1e-6.
            const double tol = std::min(1e-6, 1e-8 * largest);
            if (ext[0] > tol && ext[1] > tol && ext[2] > tol) {
                TavDebug(L"SdrIM", 2, L" IBody %d %s is bk object but 3d. So removing it.\n", body->GetID(),
                         SdrKernelBodyName(body).c_str());
                it = bodies.erase(it);
                continue;
            }
        }
        ++it;
    }
    return true;
}
