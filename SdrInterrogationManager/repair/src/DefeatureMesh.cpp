#include "SdrInterrogationManager/DefeatureMesh.h"

#include <cstdio>
#include <set>

#include "SdrInterrogationManager/DefeatureLength.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrMesh/SdrFeatureRemover.h"
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrVertexReplacer.h"
#include "StitcherInternal.h"
#include "halvane/Diagnostics.h"

namespace {

bool SameEdge(const SdrVertex* p, const SdrVertex* q, const SdrVertex* a, const SdrVertex* b)
{
    return (p == a && q == b) || (p == b && q == a);
}

// The number of triangles after a move that an edge may have: 0, 2, 3, 4, 5, 6 or 8.
bool AllowedTriangleCount(int n) { return n == 0 || (n >= 2 && n <= 6) || n == 8; }

} // namespace

bool SdrRemoveFeatures(SdrMesh* mesh, double minLength, double maxLength, SdrModel* model)
{
    SdrStitcherState& state = SdrStitcher();
    if (SdrEnvPresentOnce(state.skipDefeaturing, "SkipDefeaturing")) {
        TavDebug(L"SdrIM", 2, L"    GFR::RF DefeatureSdrMEsh turned off for now\n");
        return true;
    }
    if (!mesh || !model)
        return false;
    TavDebug(L"SdrIM", 2, L"    GFR::RF MinDflOverride = %le, Max= %le\n", minLength, maxLength);
    SdrFeatureRemover remover(mesh);
    remover.mTolSqr = stitch::MindSqr(model);
    if (maxLength > 0.0) {
        remover.mMaxLengthSqr = maxLength * maxLength;
        remover.mUseMaxLength = true;
    }
    SdrBody* body = SdrOwnerAsBody(mesh->GetOwner());
    if (body) {
        SdrSetFeatureLengthOfBody(body, minLength, maxLength);
        // Edge-based deviation around boundary vertices, surface-based
        // elsewhere; stays in force for the rest of the process.
        SetDeviationCallback(DefaultDeviation);
        remover.mCheckPreexisting = true;
        remover.mCheckNonManifold = true;
    } else {
        if (!state.defeatureThicknessRatio) {
            const char* ratio = std::getenv("DefeatureThicknessRatio");
            state.defeatureThicknessRatio = ratio ? ratio : "";
        }
        if (!state.defeatureThicknessRatio->empty())
            SdrSetDefeatureLengthByThickness(model, state.defeatureThicknessRatio->c_str());
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            SdrSetFeatureLengthOfBody(b, minLength, maxLength);
        remover.mCreate = SdrCreateModelTriangle;
        remover.mApprove = SdrAllowVertexReplacement;
        remover.mCancel = SdrCanCancelPreexistingTriangle;
    }
    const bool result = remover.Run(true);
    if (body) {
        if (SdrEnvPresentOnce(state.exportBodyToStl, "ExportBodyToStl")) {
            TavDebug(L"SdrIM", 2, L"    GFR::RF ExportBodyToStl set. Export it\n");
            body->ExportToStl();
        }
    }
    return result;
}

bool SdrDefeatureForMRL(double mrl, SdrModel* model)
{
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        b->SetMRL(mrl);
    TavDebug(L"SdrIM", 2, L"Defeaturing for MRL= %lf ntribef= %d\n", mrl, model->GetMesh()->num_triangles);
    SdrRemoveFeatures(model->GetMesh(), -1.0, -1.0, model);
    const std::string name = "test_aft_mrl.sdr";
    FILE* f = std::fopen(model->PathOf(name).c_str(), "w");
    if (!f) {
        TavDebug(L"SdrIM", 2, L"   %s could not be created. Model not saved\n", name.c_str());
        return true;
    }
    std::fprintf(f, "   Ntri= %d MRL= %lf sdrfanme= %s FILE= %d\n", model->GetMesh()->num_triangles, mrl, name.c_str(),
                 fileno(f));
    model->SaveModelData(f);
    std::fprintf(f, "   Model Saved\n");
    std::fclose(f);
    return true;
}

bool SdrAllowVertexReplacement(SdrVertexReplacer* replacer)
{
    SdrVertexReplacer::Work& w = SdrVertexReplacer::Shared();
    SdrMesh* mesh = replacer->GetMesh();
    // The new triangles that do not coincide with an existing one.
    std::vector<const SdrNewTriangle*> added;
    for (int i = 0; i < w.newTriangles.Count(); ++i) {
        const SdrNewTriangle& n = w.newTriangles[i];
        if (!mesh->FindSdrTriangle(n.v[0], n.v[1], n.v[2]))
            added.push_back(&n);
    }
    for (int i = 0; i < w.deleted.Count(); ++i) {
        SdrTriangle* t = w.deleted[i];
        for (int j = 0; j < 3; ++j) {
            SdrVertex* p = t->GetVertex(j);
            SdrVertex* q = t->GetVertex((j + 1) % 3);
            int removed = 0, gained = 0;
            for (int k = 0; k < w.deleted.Count(); ++k)
                for (int m = 0; m < 3; ++m)
                    removed += SameEdge(w.deleted[k]->GetVertex(m), w.deleted[k]->GetVertex((m + 1) % 3), p, q);
            for (const SdrNewTriangle* n : added)
                for (int m = 0; m < 3; ++m)
                    gained += SameEdge(n->v[m], n->v[(m + 1) % 3], p, q);
            if (removed == gained)
                continue;
            SdrEdge* e = mesh->FindEdge(p, q);
            const int after = (e ? e->NumTriangles() : 0) + gained - removed;
            if (!AllowedTriangleCount(after))
                return false;
        }
    }
    return true;
}

bool SdrCanCancelPreexistingTriangle(SdrVertexReplacer*, SdrTriangle* existing, SdrVertex* a, SdrVertex* b,
                                     SdrVertex* c, SdrFacet* facet, bool& refuse)
{
    const int order = existing->CompareNodeOrder(a, b, c);
    SdrFacet* p = existing->GetFacet();
    if (facet == p && order == 1)
        return true;
    if (!p || !facet)
        return false;
    if (p->CofacetCount() >= 2) {
        refuse = true;
        return false;
    }
    for (SdrCofacet* q = p->FirstCofacet(); q; q = p->NextCofacet(q)) {
        SdrBody* body = q->mFace ? q->mFace->GetBody() : nullptr;
        SdrCofacet* r = facet->FirstCofacet();
        while (r && !(r->mFace && r->mFace->GetBody() == body))
            r = facet->NextCofacet(r);
        if (!r)
            return false;
        if (order == 0 && r->mSense == q->mSense)
            return false;
        if (order == 1 && r->mSense != q->mSense)
            return false;
    }
    return true;
}

bool SdrCombineFacetFaces(SdrFacet* existing, SdrFacet* added, bool flip, SdrModel*& model,
                          std::vector<SdrFace*>& faces, std::vector<int>& senses)
{
    faces.clear();
    senses.clear();
    model = nullptr;
    for (SdrCofacet* c = existing->FirstCofacet(); c; c = existing->NextCofacet(c)) {
        faces.push_back(c->mFace);
        senses.push_back(c->mSense);
    }
    for (SdrCofacet* c = added->FirstCofacet(); c; c = added->NextCofacet(c)) {
        faces.push_back(c->mFace);
        int s = c->mSense;
        if (flip && (s == 0 || s == 1))
            s = 1 - s;
        senses.push_back(s);
    }
    if (SdrCofacet* first = existing->FirstCofacet(); first && first->mFace && first->mFace->GetBody())
        model = first->mFace->GetBody()->GetModel();
    std::vector<bool> blank(faces.size(), false);
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j) {
            if (blank[i] || blank[j] || faces[i] != faces[j])
                continue;
            if (senses[i] == senses[j])
                return false;
            blank[i] = blank[j] = true;
        }
    size_t k = 0;
    for (size_t i = 0; i < faces.size(); ++i)
        if (!blank[i]) {
            faces[k] = faces[i];
            senses[k] = senses[i];
            ++k;
        }
    faces.resize(k);
    senses.resize(k);
    return true;
}

bool SdrIssuedFacetMatches(SdrFacet* facet, const std::vector<SdrFace*>& faces, const std::vector<int>& senses,
                           bool& flipped)
{
    flipped = false;
    size_t agree = 0, oppose = 0;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (senses[i] == 2) {
            TavDebug(L"SdrMesh", 2, L"        IFIO unknown sense was wanted? Does not make sense\n");
            return false;
        }
        SdrCofacet* c = facet->FirstCofacet();
        while (c && c->mFace != faces[i])
            c = facet->NextCofacet(c);
        if (!c || c->mSense == 2) {
            TavDebug(L"SdrMesh", 2, L"        IFIO wanted face not found in issued facet\n");
            return false;
        }
        (c->mSense == senses[i] ? agree : oppose)++;
    }
    if (agree == 0 && oppose == faces.size()) {
        flipped = true;
        return true;
    }
    return agree == faces.size();
}

bool SdrCreateModelTriangle(SdrVertexReplacer* replacer, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrFacet* facet,
                            bool& failed)
{
    failed = false;
    SdrMesh* mesh = replacer->GetMesh();
    SdrTriangle* existing = mesh->FindSdrTriangle(a, b, c);
    if (!existing) {
        mesh->IssueTriangle(a, b, c, facet);
        return true;
    }
    const int order = existing->CompareNodeOrder(a, b, c);
    SdrFacet* old = existing->GetFacet();
    SdrModel* model = nullptr;
    std::vector<SdrFace*> faces;
    std::vector<int> senses;
    if (!old || !facet || !SdrCombineFacetFaces(old, facet, order != 0, model, faces, senses) || !model) {
        TavDebug(L"SdrMesh", 2, L"        CNT Create [%d %d %d] on ft %d. It exists in PreFt %d in %d sense\n", a->id,
                 b->id, c->id, SdrIdOf(facet), SdrIdOf(old), order);
        TavDebug(L"SdrMesh", 2, L"        CNT Error creating combined list\n");
        return false;
    }
    SdrFacet* g = SdrModelMaker::GetOrCreateGlobalFacet(model, faces.data(), senses.data(),
                                                        static_cast<int>(faces.size()), id::invalidID);
    if (!g)
        return false;
    if (g == facet || g == old)
        TavDebug(L"SdrMesh", 2, L"        How come? newfacet= %d; old_preft= %d, ft= %d?\n", g->GetId(), SdrIdOf(old),
                 SdrIdOf(facet));
    bool flipped = false;
    if (!SdrIssuedFacetMatches(g, faces, senses, flipped)) {
        TavDebug(L"SdrMesh", 2, L"        CNT IssuedFacet is not ok\n");
        return false;
    }
    if (!SdrModelMaker::MoveTriangleToFacet(existing, g))
        TavDebug(L"SdrMesh", 2, L"        CNT ERROR ??\n");
    if (flipped)
        existing->FlipOrientation();
    return true;
}
