// SdrModel: facet maintenance between the steps of the meshing pipeline.
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrWork.h"
#include "halvane/Diagnostics.h"

// Removes the facets without elements from the model mesh. Once stitching is done it then cuts the
// entity links; before that it removes the empty facets of the body meshes as well. A failed
// removal never ends a loop, and only a failure on a model facet makes the result false.
bool SdrModel::UnIssueEmptyFacets()
{
    bool result = true;
    // Collected first and removed afterwards, because UnIssueFacet takes facets out of the list
    // that NextFacet is walking.
    std::vector<SdrFacet*> empty;
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f))
        if (f->NumElements() == 0)
            empty.push_back(f);
    for (SdrFacet* f : empty)
        if (!SdrModelMaker::UnIssueFacet(f, this)) {
            TavDebug(L"SdrIM", 2, L" Error in UnIssue empty facet\n");
            result = false;
        }
    // The body meshes go first and only let go of their links. The model mesh goes last, since its
    // pass hands the links themselves to DropLink.
    if (stitching_is_done) {
        for (SdrBody* b = FirstBody(); b; b = NextBody(b))
            if (b->GetMesh())
                SdrModelMaker::ClearLinks(b->GetMesh(), false);
        SdrModelMaker::ClearLinks(mMesh.get(), true);
        return result;
    }
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        SdrMesh* bm = b->GetMesh();
        if (!bm)
            continue;
        std::vector<SdrFacet*> bodyEmpty;
        for (SdrFacet* f = bm->FirstFacet(); f; f = bm->NextFacet(f))
            if (f->NumElements() == 0)
                bodyEmpty.push_back(f);
        for (SdrFacet* f : bodyEmpty) {
            TavDebug(L"SdrIM", 2, L"UnIssue empty facet %d on body %d\n", f->id, b->GetId());
            // DeleteCofacet takes the cofacet off the facet's list, so FirstCofacet gives the next
            // one until none is left.
            while (SdrCofacet* c = f->FirstCofacet())
                SdrModelMaker::DeleteCofacet(c);
            if (!SdrModelMaker::UnIssueBodyFacet(f, b))
                TavDebug(L"SdrIM", 2, L" Error in UnIssue empty facet\n");
        }
    }
    return result;
}

// Strips the model of what belongs to the body with id 0 alone. Each step uses what the one before
// left behind: triangles first, then facets that are empty, then vertices without edges, then the
// body. A failed triangle or facet ends the method at once, with the earlier removals already
// done.
bool SdrModel::RemoveEmptyFacets(SdrMesh* mesh)
{
    SdrBody* background = FindBody(0);
    std::vector<SdrTriangle*> gone;
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t)) {
        SdrFacet* f = t->GetFacet();
        // A facet shared with another body is kept: cofacets on bodies 0 and 3 give a count of 2,
        // while a single cofacet on body 0 gives 1 and its triangles go.
        if (f && f->CofacetCount() == 1 && f->FirstCofacet()->mFace && f->FirstCofacet()->mFace->GetBody() &&
            f->FirstCofacet()->mFace->GetBody()->GetId() == 0)
            gone.push_back(t);
    }
    for (SdrTriangle* t : gone)
        if (!SdrModelMaker::UnIssueGlobalTriangle(t, this))
            return false;
    std::vector<SdrFacet*> empty;
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f))
        if (f->NumElements() == 0)
            empty.push_back(f);
    TavDebug(L"SdrIM", 2, L"Removing empty facets. %d of them\n", static_cast<int>(empty.size()));
    for (SdrFacet* f : empty)
        if (!SdrModelMaker::UnIssueFacet(f, this))
            return false;
    // Looked at only now, since the removals above can take the last edge from a vertex.
    // UnIssueIsolatedGlobalVertex declines a vertex that body vertices are still linked to, which
    // is no failure here.
    std::vector<SdrVertex*> lone;
    for (SdrVertex* v = mMesh->FirstVertex(); v; v = mMesh->NextVertex(v))
        if (v->GetEdgeCount() == 0)
            lone.push_back(v);
    for (SdrVertex* v : lone)
        SdrModelMaker::UnIssueIsolatedGlobalVertex(v, this);
    // This call deletes the body too, so background must not be used after it.
    if (background && !SdrModelMaker::UnIssueFacesOfBody(background))
        return false;
    return true;
}

// Walks breadth first from the facet's first triangle across shared sides, staying on the same
// facet. With stopAtPreserved, preserved sides and facet boundaries are not crossed. A facet
// without triangles gives an empty list and true.
bool SdrModel::CollectConnectedTriangles(std::vector<SdrTriangle*>& list, SdrFacet* facet, bool stopAtPreserved)
{
    SdrNewVisitMark();
    list.clear();
    SdrTriangle* first = nullptr;
    for (const auto& e : facet->elements)
        if ((first = SdrAsTriangle(e.get())))
            break;
    if (!first)
        return true;
    list.push_back(first);
    SdrSetVisited(first);
    // The list is both queue and result and grows inside the loop, so it is read by index;
    // push_back may move its storage and leave iterators or references stale.
    for (size_t i = 0; i < list.size(); ++i)
        for (unsigned k = 0; k < 3; ++k) {
            bsm_lineseg* e = list[i]->GetLineSeg(k);
            if (!e || (stopAtPreserved && e->IsPreservedOrFacetBoundary()))
                continue;
            for (SdrTriangle* o : SdrTrianglesOn(e))
                if (!SdrIsVisited(o) && o->GetFacet() == facet) {
                    SdrSetVisited(o);
                    list.push_back(o);
                }
        }
    return true;
}

bool SdrModel::SeparateFacetsIntoJointSets(bool stopAtPreserved)
{
    TavDebug(L"SdrIM", 2, L"SdrM::SDF  Seperate %d Facets into joint sets\n", GetFacetCount());
    std::vector<SdrTriangle*> list;
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f)) {
        CollectConnectedTriangles(list, f, stopAtPreserved);
        // The facet is in one piece once the walk reaches as many triangles as it has elements.
        // With 10 triangles in groups of 4, 5 and 1, two new facets take 4 and 5, and the last one
        // stays on f. The new facets get f's cofacets because f is their template.
        while (!list.empty() && static_cast<int>(list.size()) != f->NumElements()) {
            SdrFacet* piece = SdrModelMaker::CreateFacet(this, f, id::invalidID);
            if (!piece)
                break;
            for (SdrTriangle* t : list)
                SdrModelMaker::MoveTriangleToFacet(t, piece);
            CollectConnectedTriangles(list, f, stopAtPreserved);
        }
    }
    return true;
}

// Gives each cofacet of the bodies with a nonzero id a face of its own, so a face lying on three
// facets becomes three faces. A face without cofacets goes without a replacement.
bool SdrModel::MakeOneFacePerFacet()
{
    SdrNewVisitMark();
    std::vector<SdrFace*> old;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        if (b->GetId() != 0)
            for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f)) {
                SdrSetVisited(f);
                old.push_back(f);
            }
    int32_t next = 1;
    for (SdrFace* f : old) {
        SdrBody* b = f->GetBody();
        std::vector<SdrCofacet*> cofacets;
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
            cofacets.push_back(c);
        for (SdrCofacet* c : cofacets) {
            // The old faces are still registered, so their ids are passed over: with 1, 2 and 5
            // taken, the new faces get 3, 4, 6 and so on.
            while (FindFace(next))
                ++next;
            SdrFace* face = SdrModelMaker::CreateFace(next, b);
            if (!face || !SdrModelMaker::CreateCofacet(face, c->mFacet, c->mSense))
                return false;
        }
    }
    // The old faces go last because their cofacets were read for the copies; UnIssueFace deletes
    // those cofacets too.
    for (SdrFace* f : old) {
        TavDebug(L"SdrIM", 2, L"Unissuing sdrface %d\n", f->GetId());
        if (!SdrModelMaker::UnIssueFace(f))
            return false;
    }
    SdrNewVisitMark();
    return true;
}

// Refreshes normal, planarity mark and bounding box of the model facets. The mark is 0 for planar
// within the stitch distance and 1 otherwise; a non-planar facet is logged but does not change the
// result.
bool SdrModel::CheckPlanarFacets()
{
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f)) {
        f->ComputeNormal();
        const bool planar = f->IsPlanar(mStitchMinD);
        f->mPlanarity = planar ? 0 : 1;
        if (!planar)
            TavDebug(L"SdrIM", 2, L" Facet %d of model is non planar\n", f->id);
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
            if (c->mFace)
                c->mFace->mCurvature = f->mPlanarity;
        f->ComputeBoundingBox();
    }
    return true;
}

// Carries preservation from body edges over to the model edges they are linked to. Flags are only
// set, never cleared, so repeated calls add up.
bool SdrModel::PropagatePreservedFlags(bool onlyPreserved)
{
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        SdrMesh* bm = b->GetMesh();
        if (!bm)
            continue;
        for (SdrEdge* e = bm->FirstEdge(); e; e = bm->NextEdge(e)) {
            // A flagged edge is preserved: only the others need the facet
            // boundary test, which reads the edge's triangles and facets.
            if (onlyPreserved ? !e->preserved_a : !e->IsPreservedOrFacetBoundary())
                continue;
            SdrLink<SdrEdge>* link = e->GetLink();
            SdrEdge* global = link ? link->GetTarget() : nullptr;
            if (global && !global->preserved_a)
                global->preserved_a = 1;
        }
    }
    return true;
}

// After stitching the model mesh alone is treated, before that each body mesh in turn with the
// same two counters. A body that fails does not keep the others from being processed.
bool SdrModel::ProtectNonPlanarEdges(int& swappable, int& resets, bool reset)
{
    if (stitching_is_done)
        return mMesh->ProtectNonPlanarEdges(swappable, resets, mMinDSqr, reset);
    bool ok = true;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        if (b->GetMesh() && !b->GetMesh()->ProtectNonPlanarEdges(swappable, resets, mMinDSqr, reset))
            ok = false;
    return ok;
}

bool SdrModel::MarkCreaseEdges(int& creases, int& smooth, double angleDegrees, bool reset)
{
    if (stitching_is_done)
        return mMesh->MarkCreaseEdges(smooth, creases, angleDegrees, reset);
    bool ok = true;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        if (b->GetMesh() && !b->GetMesh()->MarkCreaseEdges(smooth, creases, angleDegrees, reset))
            ok = false;
    return ok;
}
