// Model analysis of stitched box models: clean models, open and empty bodies,
// crossing curved faces, nearly coplanar facets of different bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../mesh/ProcessStateReset.h"
#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrModelAnalyzer.h"

namespace {

using modeltest::AddBox;
using modeltest::BoxBody;
using modeltest::Env;
using modeltest::SetUpModel;

// Counts by dynamic type, so a record of a class derived from Kind counts too. Kind cannot be
// deduced from the argument and has to be named in the call.
template <class Kind>
int CountErrors(const SdrModel& model)
{
    int n = 0;
    for (SdrError* e = model.FirstError(); e; e = model.NextError(e))
        n += dynamic_cast<Kind*>(e) ? 1 : 0;
    return n;
}

// Takes the two body triangles of one side of a box out.
void OpenSide(BoxBody& box, int side)
{
    SdrMesh* bm = box.body->GetMesh();
    // The triangles are gathered first and removed afterwards, because removing one during the
    // walk would take away the element from which NextTriangle continues.
    std::vector<SdrTriangle*> gone;
    for (SdrTriangle* t = bm->FirstTriangle(); t; t = bm->NextTriangle(t))
        if (t->GetFacet() == box.facets[static_cast<size_t>(side)])
            gone.push_back(t);
    for (SdrTriangle* t : gone)
        bm->UnissueTriangle(t);
}

// The environment is set up anew for each test, while the models are built inside the tests, since
// several of them need a fresh model per loop pass.
class SdrModelAnalysisTest : public ::testing::Test {
protected:
    Env env;
};

TEST_F(SdrModelAnalysisTest, SeparateClosedBoxesGiveNoRecord)
{
    SdrModel model;
    SetUpModel(model);
    AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
    // There are two units of space between the boxes, and the face ids start at 10 and 20 so that
    // they do not overlap.
    AddBox(model, 2, CPos3D(3, 0, 0), CPos3D(4, 1, 1), 20, true);
    EXPECT_TRUE(model.SdrModelAnalysis());
    EXPECT_EQ(model.GetErrorCount(), 0);
}

TEST_F(SdrModelAnalysisTest, AnOpenSolidIsNonManifoldAndAnOpenSheetIsNot)
{
    for (bool sheet : {false, true}) {
        SdrModel model;
        SetUpModel(model);
        // The three flags are: also put into the model mesh, turned inward, sheet body. Only the
        // last one varies, so both passes analyse the same geometry.
        BoxBody box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, false, false, sheet);
        OpenSide(box, 0);
        bool manifold = model.SdrModelAnalysis();
        EXPECT_EQ(manifold, sheet);
        // The open side's four edges touch four faces, one record each.
        EXPECT_EQ(CountErrors<SdrNonManifoldEdge>(model), sheet ? 0 : 4);
        if (!sheet) {
            // Side 2 is one of the four walls around the opening and touches it along a single
            // edge.
            EXPECT_EQ(SdrFindNonManifoldEdgeError(&model, box.faces[2])->GetEdgeCount(), 1);
        }
    }
}

TEST_F(SdrModelAnalysisTest, ABodyWithoutTrianglesIsReportedUnlessABodyIsExempt)
{
    for (bool exempt : {false, true}) {
        SdrModel model;
        SetUpModel(model);
        BoxBody box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, false);
        // Created as a sheet body and given no triangles; the closed box beside it has nothing to
        // report.
        SdrBody* empty = SdrModelMaker::CreateBody(5, true, &model);
        // The exempt body is the healthy box, not the empty one. Having an exempt body in the
        // model is enough to silence the record for the other body as well.
        if (exempt)
            model.SetExemptBody(box.body);
        EXPECT_EQ(model.SdrModelAnalysis(), exempt);
        ASSERT_EQ(CountErrors<SdrEmptyTriangulation>(model), exempt ? 0 : 1);
        if (!exempt) {
            auto* e = dynamic_cast<SdrEmptyTriangulation*>(model.FirstError());
            EXPECT_EQ(e->mBodyId, empty->GetId());
            EXPECT_TRUE(e->mSheetBody);
        }
    }
}

TEST_F(SdrModelAnalysisTest, TheEnvironmentForgivesNonManifoldBodies)
{
    // Has to be in place before the analysis runs, and lasts until the end of the test's scope.
    meshtest::ScopedEnv forgive("ForgiveNonManifoldBodyError", "1");
    SdrModel model;
    SetUpModel(model);
    BoxBody box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, false);
    OpenSide(box, 3);
    // Forgiveness changes the verdict only: the four records of the opened side are still written.
    EXPECT_TRUE(model.SdrModelAnalysis());
    EXPECT_EQ(CountErrors<SdrNonManifoldEdge>(model), 4);
}

TEST_F(SdrModelAnalysisTest, CrossingCurvedFacesAreIncompatibleAndPlanarOnesAreNot)
{
    for (bool curved : {false, true}) {
        SdrModel model;
        SetUpModel(model);
        BoxBody a = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
        // The second box spans 0.2 to 0.8 in y and z, inside the first box's 0 to 1, and 0.5 to
        // 1.5 in x. It therefore pierces the first box through the side x = 1 alone, which is
        // faces[5].
        BoxBody b = AddBox(model, 2, CPos3D(0.5, 0.2, 0.2), CPos3D(1.5, 0.8, 0.8), 20, true);
        // The triangles stay flat; the deviation stored on the facets is what makes the analysis
        // treat them as curved. Both passes thus have the same crossings and differ in this value
        // only.
        if (curved)
            for (BoxBody* box : {&a, &b})
                for (SdrFacet* f : box->facets)
                    f->SetMaxDeviation(0.01);
        model.SdrModelAnalysis();
        int incompatible = CountErrors<SdrIncompatibleFaceting>(model);
        if (curved) {
            EXPECT_GT(incompatible, 0);
            EXPECT_TRUE(model.mIncompatibleFaces.count(a.faces[5]->GetId()) == 1) << "the side x = 1 of the first box";
        } else {
            EXPECT_EQ(incompatible, 0);
            EXPECT_EQ(CountErrors<SdrMisalignedEntity>(model), 0) << "perpendicular planes are not misaligned";
        }
    }
}

TEST_F(SdrModelAnalysisTest, NearlyCoplanarFacetsOfDifferentBodiesAreMisaligned)
{
    // Two boxes side by side: exactly touching at x = 1, or apart by 1e-5
    // (more than MinD, less than the 1e-4 the search looks at).
    for (double gap : {0.0, 1e-5}) {
        SdrModel model;
        SetUpModel(model);
        BoxBody a = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
        BoxBody b = AddBox(model, 2, CPos3D(1 + gap, 0, 0), CPos3D(2, 1, 1), 20, true);
        model.SdrModelAnalysis();
        // Side 5 of the first box lies at x = 1 and side 4 of the second at x = 1 + gap. With gap
        // 0 they coincide and no record is wanted; with 1e-5 they are parallel, close and yet not
        // the same plane.
        EXPECT_EQ(SdrHasMisalignedEntityError(&model, a.faces[5], b.faces[4]), gap > 0) << gap;
    }
}

TEST_F(SdrModelAnalysisTest, CrossingFacetsOfOneBodyAreSelfIntersections)
{
    // One body of two boxes that pass through each other. With a face of its
    // own on every side the crossings are between faces of the body; when a
    // side of the second box belongs to the first box's side x = 1, which it
    // crosses, that face intersects itself.
    for (bool sharedFace : {false, true}) {
        SdrModel model;
        SetUpModel(model);
        BoxBody a = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
        // Maps a side number of the second box to an existing face that it should belong to; sides
        // not listed get faces of their own.
        std::map<int, SdrFace*> shared;
        if (sharedFace)
            shared[2] = a.faces[5]; // the side y = 0.2
        // The triangles go into the first box's body, so the crossings are inside one body,
        // although the geometry is that of two crossing boxes.
        modeltest::AddBoxTo(model, a.body, CPos3D(0.5, 0.2, 0.2), CPos3D(1.5, 0.8, 0.8), 20, true, false, shared);
        model.SdrModelAnalysis();
        EXPECT_GT(CountErrors<SdrSelfIntersectingBody>(model), 0) << sharedFace;
        // The side y = 0.2 runs from x = 0.5 to 1.5 and so cuts the side x = 1. When both carry
        // the same face, that face is the one face recorded; with separate faces there is none.
        EXPECT_EQ(CountErrors<SdrSelfIntersectingFace>(model), sharedFace ? 1 : 0);
        EXPECT_EQ(SdrHasSelfIntersectingFaceError(&model, a.faces[5]), sharedFace);
        EXPECT_EQ(CountErrors<SdrIncompatibleFaceting>(model) + CountErrors<SdrMisalignedEntity>(model), 0)
            << "pairs of faces of one body are no faceting conflict";
    }
}

TEST(NormalsMisaligned, AngleAndDistance)
{
    SdrModel model;
    // No bodies are needed, since the check takes just the normals, a distance and the model's
    // tolerances. The first tolerance, 1e-6, lies between the distances 1e-5 and 1e-7 tried below.
    SdrModelMaker::ResetTolerances(1e-6, 1e-12, &model);
    // A unit normal turned away from z about the x axis; 0 degrees would give z itself.
    auto tilted = [](double degrees) {
        double t = degrees * M_PI / 180;
        return bsm_vec(0, std::sin(t), std::cos(t));
    };
    const bsm_vec z(0, 0, 1);
    // With -1 as the distance the angle decides alone: 1 degree is near enough to parallel to be
    // reported, 3 degrees is not.
    EXPECT_TRUE(SdrNormalsMisaligned(z, tilted(1), -1, &model));
    EXPECT_FALSE(SdrNormalsMisaligned(z, tilted(3), -1, &model));
    EXPECT_TRUE(SdrNormalsMisaligned(z, -tilted(1), -1, &model)) << "opposite normals count as parallel";
    EXPECT_TRUE(SdrNormalsMisaligned(z, z, 1e-5, &model)) << "parallel planes apart";
    EXPECT_FALSE(SdrNormalsMisaligned(z, z, 1e-7, &model)) << "the same plane";
    // A distance below the tolerance excuses exactly parallel planes, as in the line before, but
    // not planes that differ by 0.001 degree.
    EXPECT_TRUE(SdrNormalsMisaligned(z, tilted(0.001), 1e-7, &model)) << "crossing at a tiny angle";
}

} // namespace
