// Consistency checks of stitched models: cracked and misordered edges,
// conflicting faces, and intersections turned into error records.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

using modeltest::AddBox;
using modeltest::BoxBody;
using modeltest::Env;
using modeltest::SetUpModel;

class SdrConsistency : public ::testing::Test {
protected:
    Env env;
};

std::vector<SdrTriangle*> ModelTrianglesOn(SdrModel& model, SdrFacet* f)
{
    // The matches are gathered before anything is done with them, so callers can remove or flip
    // triangles without disturbing a walk over the mesh. The pointers still belong to the mesh.
    std::vector<SdrTriangle*> out;
    for (SdrTriangle* t = model.GetMesh()->FirstTriangle(); t; t = model.GetMesh()->NextTriangle(t))
        if (t->GetFacet() == f)
            out.push_back(t);
    return out;
}

TEST_F(SdrConsistency, CrackedEdgesOfSolidsButNotOfSheets)
{
    for (bool sheet : {false, true}) {
        SdrModel model;
        SetUpModel(model);
        // The last argument decides whether the box is a solid or a sheet body; the geometry is
        // the same in both runs.
        BoxBody box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true, false, sheet);
        model.stitching_is_done = true;
        EXPECT_TRUE(model.VerifyCrackedEdges());
        // One model triangle less: its edges hold one triangle of the body.
        SdrModelMaker::UnIssueGlobalTriangle(ModelTrianglesOn(model, box.facets[0]).front(), &model);
        // The removed triangle leaves three edges with a single triangle. That is a crack in a
        // solid but an ordinary border in a sheet, so the expected result equals the flag.
        EXPECT_EQ(model.VerifyCrackedEdges(), sheet) << "sheet " << sheet;
    }
}

TEST_F(SdrConsistency, EdgeOrderFollowsTheCofacetSense)
{
    // Both triangles of one side flipped: their outer edges run like those of
    // the neighbouring sides; a reversed cofacet puts that right.
    for (int sense : {0, 1}) {
        // The model is rebuilt for each sense, so the flips of the first run do not carry over
        // into the second.
        SdrModel model;
        SetUpModel(model);
        BoxBody box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
        model.stitching_is_done = true;
        // Flipping both triangles keeps their shared diagonal in order, so only the four outer
        // edges of the side are affected.
        for (SdrTriangle* t : ModelTrianglesOn(model, box.facets[2]))
            t->FlipOrientation();
        for (SdrCofacet* c = box.facets[2]->FirstCofacet(); c; c = box.facets[2]->NextCofacet(c))
            c->mSense = sense;
        // With sense 0 the flipped side clashes with its neighbours and the check fails. With
        // sense 1 the cofacet reverses it once more, the two reversals cancel, and the check
        // passes.
        EXPECT_EQ(model.VerifyCrackedEdges(), sense == 1) << "sense " << sense;
    }
}

TEST_F(SdrConsistency, AnUnstitchedModelNeedsLinkedTwoTriangleBodyEdges)
{
    SdrModel model;
    SetUpModel(model);
    // Here stitching_is_done is not set, so the check has to go by the body's own mesh. That is
    // why the triangle below is taken from that mesh and not from the model's.
    BoxBody box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, false);
    EXPECT_TRUE(model.VerifyCrackedEdges());
    SdrMesh* bm = box.body->GetMesh();
    bm->UnissueTriangle(bm->FirstTriangle());
    EXPECT_FALSE(model.VerifyCrackedEdges());
}

// Faces with the facets given: each facet is a model facet made non-empty by
// one triangle unless listed as empty.
struct FaceSetup {
    SdrModel model;
    SdrFace *a = nullptr, *b = nullptr;
    FaceSetup(bool ownA, bool ownB)
    {
        SetUpModel(model);
        SdrBody* ba = SdrModelMaker::CreateBody(1, false, &model);
        SdrBody* bb = SdrModelMaker::CreateBody(2, false, &model);
        a = SdrModelMaker::CreateFace(10, ba);
        b = SdrModelMaker::CreateFace(20, bb);
        // Both faces get a cofacet on this one facet, with opposite senses. Each face then gets a
        // second facet, which holds a triangle only if the flag says that the face owns something;
        // otherwise the facet exists but is empty and should not count.
        SdrFacet* shared = Facet(0);
        SdrModelMaker::CreateCofacet(a, shared, 0);
        SdrModelMaker::CreateCofacet(b, shared, 1);
        SdrModelMaker::CreateCofacet(a, ownA ? Facet(1) : SdrModelMaker::CreateFacet(&model, nullptr, -1), 0);
        SdrModelMaker::CreateCofacet(b, ownB ? Facet(2) : SdrModelMaker::CreateFacet(&model, nullptr, -1), 0);
    }
    // Makes a facet with one right triangle from x = k to x = k + 0.5. For k = 0, 1 and 2 the
    // triangles lie apart, so the facets share no vertex.
    SdrFacet* Facet(int k)
    {
        SdrFacet* f = SdrModelMaker::CreateFacet(&model, nullptr, -1);
        SdrVertex* v[3] = {SdrModelMaker::GetGlobalVertex(k, 0, 0, &model),
                           SdrModelMaker::GetGlobalVertex(k + 0.5, 0, 0, &model),
                           SdrModelMaker::GetGlobalVertex(k, 0.5, 0, &model)};
        SdrModelMaker::IssueGlobalTriangleWithLink(v[0], v[1], v[2], f, &model, nullptr);
        return f;
    }
};

TEST_F(SdrConsistency, FacesConflictWhenBothHaveFacetsOfTheirOwn)
{
    struct {
        // Sharing a facet is not a conflict by itself: if one face has nothing beyond the shared
        // part, it is contained in the other. Only the last case, where both have more, is a
        // clash. The function returns true when there is no conflict.
        bool ownA, ownB, noConflict;
    } cases[] = {{false, false, true}, {true, false, true}, {true, true, false}};
    for (auto c : cases) {
        FaceSetup s(c.ownA, c.ownB);
        EXPECT_EQ(SdrFacesConflict(s.a, s.b, &s.model, true), c.noConflict) << c.ownA << c.ownB;
    }
    FaceSetup clash(true, true);
    try {
        // The clash is reported by throwing a pointer to a reporter, so the next line is reached
        // only if nothing was thrown. The catcher owns the reporter and deletes it.
        clash.model.CheckFaceFaceIntersections();
        ADD_FAILURE() << "no user message";
    } catch (cmu_error_reporter* r) {
        EXPECT_EQ(r->GetErrorNumber(), 103);
        delete r;
    }
    FaceSetup fine(true, false);
    EXPECT_TRUE(fine.model.CheckFaceFaceIntersections());
}

TEST_F(SdrConsistency, AtMostFiftyOneIntersectionRecordsAndOneForTheRest)
{
    SdrModel model;
    SetUpModel(model);
    AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
    SdrMesh* mesh = model.GetMesh();
    SdrTriangle* t = mesh->FirstTriangle();
    SdrVertex* outside = SdrModelMaker::GetGlobalVertex(5, 5, 5, &model);
    // The intersection lists come from free functions and not from the model, so they can hold
    // records of an earlier test and are emptied before use.
    SdrStack<SdrPieRecord>& pie = SdrModelPieList();
    pie.Empty();
    for (int i = 0; i < 60; ++i)
        pie.Push({t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), outside, 0});
    // An edge-edge record whose edges are not in the mesh counts for nothing.
    SdrModelEeiList().Empty();
    // Both edges start at the vertex (5, 5, 5), which belongs to no triangle. If this record were
    // counted, the remainder checked below would be 10 and not 9.
    SdrEeiRecord gone;
    gone.vertex1 = outside;
    gone.vertex2 = t->GetVertex(0);
    gone.from = outside;
    gone.to = t->GetVertex(1);
    SdrModelEeiList().Push(gone);
    SdrModelTeiList().Empty();
    ASSERT_TRUE(model.ReportModelMeshIntersections());
    int records = 0, tooMany = 0;
    // The two kinds share one error list and are told apart by their type: individual
    // intersections are counted, and the summary record supplies its own count.
    for (SdrError* e = model.FirstError(); e; e = model.NextError(e)) {
        records += dynamic_cast<SdrModelMeshIntersection*>(e) ? 1 : 0;
        if (auto* m = dynamic_cast<SdrTooManyIntersections*>(e))
            tooMany = m->GetCount();
    }
    EXPECT_EQ(records, 51);
    // 60 records pushed less the 51 reported one by one leaves 9 for the summary.
    EXPECT_EQ(tooMany, 9);
    auto* first = dynamic_cast<SdrModelMeshIntersection*>(model.FirstError());
    ASSERT_NE(first, nullptr);
    // The triangle lies on one side of the box, so exactly one face is listed for it.
    EXPECT_EQ(first->GetFaceCount(SdrModelMeshIntersection::kTriangleFaces), 1);
}

} // namespace
