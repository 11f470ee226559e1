// Least versions of three mesh-model operations that the pipeline needs
// before the model core has its own: the removal of empty body facets, the
// facets' largest deviations, and a model analysis that checks the body
// meshes for empty and non-manifold bodies and writes the error file. The
// model core's full versions replace this file.
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "halvane/Diagnostics.h"

bool SdrModel::UnIssueEmptyFacets()
{
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        std::vector<SdrFacet*> empty;
        for (SdrFacet* f = b->FirstFacet(); f; f = b->NextFacet(f))
            if (!f->FirstTriangle())
                empty.push_back(f);
        for (SdrFacet* f : empty)
            SdrModelMaker::UnIssueBodyFacet(f, b);
    }
    return true;
}

bool SdrModel::SetMaxDevOfAllFacets()
{
    TavDebug(L"SdrIM", 2, L"  GMA::SetMaxDevOfAllFacets Called\n");
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f))
            f->SetMaxDevOfFacets(mMinD > 0 ? mMinD : 0.0);
    return true;
}

bool SdrModel::SdrModelAnalysis()
{
    SdrModelProgress stage;
    stage.Set("Analyzing Model", 8, 11);
    stage.Post();
    ClearErrors(false);
    bool result = true;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        if (b->HasNoSurface() || b == GetExemptBody())
            continue;
        if (b->NumTriangles() == 0) {
            auto* e = new SdrEmptyTriangulation;
            e->mBodyId = b->GetId();
            e->mSheetBody = b->IsSheet();
            AppendError(e);
            result = false;
            continue;
        }
        for (SdrEdge* edge = b->FirstEdge(); edge; edge = b->NextEdge(edge)) {
            const int n = edge->NumTriangles();
            if (n == 2 || (n == 1 && b->IsSheet()) || n % 2 == 0)
                continue;
            for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t)) {
                SdrCofacet* c = t->GetFacet() ? t->GetFacet()->FirstCofacet() : nullptr;
                SdrFace* face = c ? c->mFace : nullptr;
                SdrNonManifoldEdge* record = nullptr;
                for (SdrError* e = FirstError(); e && !record; e = NextError(e))
                    if (e->GetErrorKind() == 5 && static_cast<SdrNonManifoldEdge*>(e)->GetFace() == face)
                        record = static_cast<SdrNonManifoldEdge*>(e);
                if (!record) {
                    record = new SdrNonManifoldEdge;
                    record->SetFace(face);
                    AppendError(record);
                    result = false;
                }
                record->AddEdge(n, *edge->From, *edge->To);
            }
        }
    }
    SaveErrorFile(true);
    return result;
}
