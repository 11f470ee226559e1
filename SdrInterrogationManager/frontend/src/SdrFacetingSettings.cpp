// Faceting settings: the table's records, their combination per body, the
// model level merged into every face, and the protection of the edges of
// faces that deviate from their surface.
#include <algorithm>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "brixel/IBody.h"
#include "halvane/Diagnostics.h"

// An ID without a record, the invalid ID and a missing table all give the same default record, so
// callers cannot tell these cases apart. The result is a copy; changes to it must be written back
// to the table.
FaceterSettings LookUpSettings(const FaceterSettingsTable* table, int entityId)
{
    if (!table || entityId == id::invalidID)
        return FaceterSettings();
    auto it = table->entities.find(entityId);
    return it == table->entities.end() ? FaceterSettings() : it->second;
}

// Keeps the larger limit. A negative running value counts as unset and gives way to any candidate:
// -1 and 0 give 0, 10 and 15 give 15, while 10 and -1 stay at 10.
double CombineFacetingLimit(double running, double candidate)
{
    return running < 0.0 || candidate > running ? candidate : running;
}

namespace {
void Combine(FaceterSettings& into, const FaceterSettings& with)
{
    into.AR = CombineFacetingLimit(into.AR, with.AR);
    into.ND = CombineFacetingLimit(into.ND, with.ND);
    into.SD = CombineFacetingLimit(into.SD, with.SD);
}
} // namespace

// The ID may be a body's as well as a face's, since both are looked up in one map; the invalid ID
// selects the model level. Mind the order of the outputs: AR, ND, SD.
void SdrInterrogationManager::GetFacetingSettings(int faceId, double& AR, double& ND, double& SD) const
{
    if (!fcc) {
        TavDebug(L"SdrIM", 1, L"SdrIM::GER  FCC ptr is null. Return some sane values\n");
        AR = 10;
        ND = 15;
        SD = 0;
        return;
    }
    const FaceterSettings s = faceId == id::invalidID ? fcc->modelLevel : LookUpSettings(fcc, faceId);
    AR = s.AR;
    ND = s.ND;
    SD = s.SD;
}

// Replaces the whole record of that ID. As the invalid ID is refused, the model level cannot be
// changed through here.
void SdrInterrogationManager::SetFacetingSettings(const FaceterSettings& record)
{
    if (!fcc || record.id == id::invalidID)
        return;
    fcc->entities[record.id] = record;
}

// Each limit becomes the largest found in the model, body and face records, so a single face with
// a high value raises it for the whole body.
FaceterSettings SdrInterrogationManager::GetBodyFacetingSettings(const SdrBody* body,
                                                                 const FaceterSettingsTable* table) const
{
    FaceterSettings s;
    if (table) {
        Combine(s, table->modelLevel);
        if (body) {
            Combine(s, LookUpSettings(table, body->GetId()));
            for (SdrFace* f = body->FirstFace(); f; f = body->NextFace(f))
                Combine(s, LookUpSettings(table, f->GetId()));
        }
    }
    s.id = body ? body->GetId() : id::invalidID;
    return s;
}

void SdrInterrogationManager::MergeModelLevelSettingsIntoFaceLevelSettings(const std::vector<IBody*>& bodies,
                                                                          FaceterSettingsTable* table)
{
    if (!table)
        return;
    const FaceterSettings& top = table->modelLevel;
    if (top.AR <= 0 && top.ND <= 0 && top.SD <= 0)
        return;
    for (IBody* body : bodies) {
        OwnedKernelFaces faces;
        body->GetFaces(faces.faces);
        for (IEditableFace* f : faces.faces) {
            if (f->GetID() == id::invalidID)
                continue;
            bool simple = body->GetID() == 0;
            if (!simple && f->IsPlanar()) {
                std::vector<EdgeHandle> edges;
                f->GetEdgeHandles(edges);
                // all_of is true for an empty list, so a planar face without edges counts as
                // simple too.
                simple = std::all_of(edges.begin(), edges.end(), [](const EdgeHandle& e) { return e->GetKind() == 1; });
            }
            FaceterSettings s = LookUpSettings(table, f->GetID());
            // Only values of 0 or less are filled in; a positive value of the face's own stays. At
            // model level AR 10 and ND 15, a simple face without positive values gets 200 and 72,
            // any other such face 10 and 15.
            if (s.AR <= 0)
                s.AR = simple ? 200 : top.AR;
            if (s.ND <= 0)
                s.ND = simple ? 72 : top.ND;
            if (s.SD <= 0)
                s.SD = simple ? 0 : top.SD;
            s.id = f->GetID();
            table->entities[s.id] = s;
        }
    }
}

int SdrInterrogationManager::ProtectEdgesOfDeviatingFaces()
{
    const FaceterSettings top = fcc ? fcc->modelLevel : FaceterSettings();
    protectAR = top.AR;
    protectND = top.ND;
    TavDebug(L"SdrIM", 2, L"SdrIM::PEDDFFAF  Protection of edges will be triggered at AR< %le, or ND < %le\n",
             protectAR, protectND);
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f)) {
            // The flag is written for each face visited, so none is left over from an earlier run.
            // Only faces with mCurvature 1 can have it set.
            if (f->mCurvature != 1) {
                f->mFlag = false;
                continue;
            }
            const FaceterSettings s = LookUpSettings(fcc, f->GetId());
            bool protect = false;
            if (top.SD > 0 || s.SD > 0) {
                TavDebug(L"SdrIM", 2, L"SdrIM::PEDDFFAF  SurfDev Model= %lf, Face= %lf. Protect face %d\n", top.SD, s.SD,
                         f->GetId());
                protect = true;
            }
            // The comparison is strict, so a face that merely carries the model level values is
            // not protected by it. At a model level AR of 10, a face with 5 is flagged, one with
            // 10 or 200 is not.
            protect = protect || (s.AR > 0 && s.AR < protectAR) || (s.ND > 0 && s.ND < protectND);
            f->mFlag = protect;
        }
    return 1;
}
