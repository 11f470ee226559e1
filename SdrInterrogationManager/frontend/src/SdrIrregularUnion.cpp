// All bodies meshed at once: the kernel's conforming triangulation of the
// bodies is distributed to the body meshes, so that bodies in contact share
// their triangles on the common surface; the bodies the kernel left out are
// faceted one by one afterwards.
#include <cstdlib>
#include <set>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "brixel/INativeKernel.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

// The loosest-set limits over the model level and every entity entry, made
// strict: one triangulation has to meet the tightest limit of any face.
FaceterSettings TightestSettings(const FaceterSettingsTable* table)
{
    FaceterSettings s;
    if (!table)
        return s;
    // A value of zero or below counts as no limit on either side: a running -1 takes a candidate
    // 0.5, a following 0.2 lowers it to 0.2, and a candidate 0 then leaves 0.2 standing.
    auto tighten = [](double& running, double candidate) {
        if (candidate > 0 && (running <= 0 || candidate < running))
            running = candidate;
    };
    tighten(s.SD, table->modelLevel.SD);
    tighten(s.ND, table->modelLevel.ND);
    // SD and ND are tightened here but AR is not. The aspect ratio is looked up facet by facet in
    // TargetAspectRatio, so a strict face does not force its ratio on the others.
    for (const auto& [id, entry] : table->entities) {
        tighten(s.SD, entry.SD);
        tighten(s.ND, entry.ND);
    }
    return s;
}

} // namespace

// Returns true when no body is left in bodiesToFacet, or when the model ignores union errors. In
// the second case the list keeps its bodies, so a caller must look at it and not at the result
// alone.
bool SdrInterrogationManager::DefineBodiesByIrregularUnion(const std::vector<IBody*>& bodies)
{
    int highBodyId = 0, highFaceId = 0;
    LogHighIds(bodies, highBodyId, highFaceId);
    if (!SdrEnvPresentOnce(SdrStitcher().skipMergeModelLevelSettings, "SkipMergeModelLevelSettingsIntoFaceLevelSettings"))
        MergeModelLevelSettingsIntoFaceLevelSettings(bodies, fcc);
    if (!geom_kernel) {
        TavDebug(L"SdrIM", 2, L"Geom Kernel is NULL?? how come?\n");
        ThrowMeshTextAt("geom_kernel Kernel pointer is null???", __LINE__, "SdrInterrogationManager");
    }
    TriangleList triangles;
    std::map<int, std::vector<int>> facesOfKey;
    std::vector<IBody*> skipped;
    bool ok = false;
    // Whatever is thrown, ok stays false and the method returns before mBodyIdMap or bodiesToFacet
    // is changed by this call.
    try {
        ok = ConformingKernelTriangles(*geom_kernel, bodies, FacetingMode(), TightestSettings(fcc), highFaceId,
                                       triangles, facesOfKey, skipped);
    } catch (const cmu_text_error& e) {
        TavDebug(L"SdrIM", 2, L"Caught a char execption thrown by GetConformingTriangulation:\n");
        TavDebug(L"SdrIM", 2, L" The caught string is: %s\n", e.what());
    } catch (const char* text) {
        TavDebug(L"SdrIM", 2, L"Caught a char execption thrown by GetConformingTriangulation:\n");
        TavDebug(L"SdrIM", 2, L" The caught string is: %s\n", text ? text : "");
    } catch (...) {
        TavDebug(L"SdrIM", 2, L"Caught an unknown execption thrown by GetConformingTriangulation:\n");
    }
    if (!ok) {
        TavDebug(L"SdrIM", 2, L"Brixel GetConformingTriangulation failed.\n");
        return false;
    }
    // Both ways of meshing look up triangle keys in this map, so it must be filled before either
    // starts. Refinement only reads it, which lets the fallback below use it again.
    model->mBodyIdMap = std::move(facesOfKey);
    // Listed before any meshing because OrientIrregularBodies leaves the listed bodies out of its
    // flipping and its count.
    for (IBody* b : skipped)
        bodiesToFacet.push_back(b);
    TavDebug(L"SdrIM", 2, L"Brixel GetConformingTriangulation returns %d tri\n", static_cast<int>(triangles.size()));
    LogTimingMarker("On return from GetConformingTri");

    if (!refineIrregularBodyMesh) {
        MeshIrregularBodies(triangles);
    } else if (!RefineTempIrregularBodyMesh(triangles)) {
        TavDebug(L"SdrIM", 2, L"Refinement of irregular body mesh FAILED. Trying without refinement\n");
        // Refinement can fail after part of its triangles have been collected into bodies. Their
        // meshes are emptied first, or the unrefined triangles would be added on top of the
        // refined ones.
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            SdrModelMaker::UnIssueBodyMesh(b);
        SdrModelMaker::UnIssueIsolatedGlobalVertices(model, false);
        MeshIrregularBodies(triangles);
    }
    VerifyBodyMeshes(bodies);
    if (bodiesToFacet.empty())
        return true;
    if (model->ignoreIrregUnionErrors) {
        TavDebug(L"SdrIM", 2, L"   %d bodies failed in irreg union (or had errors in mesh). Error ignored\n",
                 static_cast<int>(bodiesToFacet.size()));
        return true;
    }
    TavDebug(L"SdrIM", 2, L"   %d bodies failed in irreg union (or had errors in mesh). Error NOT ignored\n",
             static_cast<int>(bodiesToFacet.size()));
    return false;
}

// A triangle is handed to each face listed under its key. With key 7 mapped to {12, -30}, face 12
// takes the triangle as it is and face 30 takes it reversed, so two touching bodies get the same
// triangle with opposite normals. A key without an entry is passed over.
bool SdrInterrogationManager::MeshIrregularBodies(const TriangleList& triangles)
{
    for (const auto& t : triangles) {
        auto ids = model->mBodyIdMap.find(t->GetFaceId());
        if (ids == model->mBodyIdMap.end())
            continue;
        for (int faceId : ids->second) {
            // A face on the far side of the triangle takes it with its corners reversed.
            if (faceId < 0)
                CollectTriangle(*ReversedTriangle(*t), SdrUnsignedFaceId(faceId));
            else
                CollectTriangle(*t, faceId);
        }
    }
    // Orientation needs the finished meshes, since the sign of a volume means nothing while
    // triangles are still being added.
    const int bodies = OrientIrregularBodies(true);
    const int skippedBodies = static_cast<int>(bodiesToFacet.size());
    TavDebug(L"SdrIM", 2, L"SdrIM::MIBTRRB             %d bodies irreg unioned. %d bodies skipped\n", bodies,
             skippedBodies);
    model->unionBodyCount = bodies;
    model->facetedBodyCount = skippedBodies;
    return true;
}

// The flag affects only the return value: with false the bodies are still oriented and the result
// is 0.
int SdrInterrogationManager::OrientIrregularBodies(bool count)
{
    ++SdrStitcher().irregularUnionMark;
    std::set<int> skippedIds;
    for (IBody* b : bodiesToFacet)
        skippedIds.insert(b->GetID());
    int unioned = 0;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        if (skippedIds.count(b->GetId()))
            continue;
        if (count)
            ++unioned;
        // Overwritten so that no volume stored for an earlier mesh is left in the field when the
        // sign is tested.
        b->mVolume = -1.0;
        const double volume = b->GetVolume();
        // A negative volume means the triangles face inward. A sheet encloses nothing, so its sign
        // is no guide and its node order stays.
        if (!b->IsSheet() && volume < 0.0)
            b->FlipNodeOrder();
    }
    return unioned;
}

