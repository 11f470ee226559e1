// Model simplification and its checks on a stitched model of the real kernel:
// per-body volume and area changes, per-pair contact changes, the status line
// on standard error, and the coplanar facet merge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"
#include "threadlib/cmu_error_reporter.h"

namespace simplification_test {

using meshtest::ScopedEnv;
using stitchtest::BodyPtr;
using stitchtest::LogCapture;
using stitchtest::Raw;

int CountErrors(SdrModel* model, int kind)
{
    int n = 0;
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e))
        n += e->GetErrorKind() == kind;
    return n;
}

// Two boxes touching over a 0.5 x 0.5 square, stitched.
class Simplification : public stitchtest::FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        im.use_irreg_union_in_ftm = false;
        bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
        bodies.push_back(kernel.Box(CPos3D(1, 0.25, 0.25), CPos3D(2, 0.75, 0.75), 2, 200));
        ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
        model = im.GetModel();
        ASSERT_TRUE(model->MergeBodyMeshesAndCreateTheGlobalMesh());
        model->ClearErrors(true);
    }
    SdrBodyPairContact* Contact() { return model->FindContact(model->FindBody(1), model->FindBody(2)); }
    std::vector<BodyPtr> bodies;
    SdrModel* model = nullptr;
};

TEST_F(Simplification, StitchedBoxesKeepVolumesAndContact)
{
    // The stitcher's simplification has recorded the pair before and after.
    SdrBodyPairContact* c = Contact();
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->trianglesBefore.size(), 2u);
    EXPECT_EQ(c->trianglesBefore, c->trianglesAfter);
    EXPECT_NEAR(c->values[0], 0.25, 1e-9);
    EXPECT_NEAR(c->values[1], 0.25, 1e-9);
    // The vertices the two share are those on the contact square.
    int onContact = 0;
    SdrMesh* mesh = model->GetMesh();
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
        onContact += std::fabs(v->x() - 1) < 1e-9 && v->y() > 0.25 - 1e-9 && v->y() < 0.75 + 1e-9 &&
                     v->z() > 0.25 - 1e-9 && v->z() < 0.75 + 1e-9;
    EXPECT_GE(onContact, 4);
    EXPECT_EQ(c->counts[0], onContact);
    EXPECT_EQ(c->counts[1], onContact);
    EXPECT_NEAR(model->FindBody(1)->mStoredVolume, 1.0, 1e-9);
    EXPECT_NEAR(model->FindBody(2)->mStoredSurfaceArea, 2.5, 1e-9);
    // Nothing changed: no finding, no status line (only progress) on standard error.
    LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(SdrModelMaker::ProcessModelMesh(model));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("custom_update"), std::string::npos);
    EXPECT_EQ(model->GetErrorCount(), 0);
    EXPECT_TRUE(log.Contains("Err Fraction < 0.01 trivial")) << log.Text();
    EXPECT_TRUE(log.Contains("No detectable change in body volumes")) << log.Text();
}

TEST_F(Simplification, VolumeChangesAreClassified)
{
    struct Case {
        double volumeFactor;
        bool ignore;
        bool result, major, minor;
        int errors;
    };
    const Case cases[] = {
        {1.12, false, true, false, true, 1},   // 12 %: minor, recorded
        {1.30, false, false, true, false, 1},  // 30 %: major
        {1.05, false, true, false, false, 0},  // 5 %: trivial
        {1.30, true, true, false, false, 0},   // ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volumeFactor);
        model->ClearErrors(true);
        model->ignoreContactErrors = c.ignore;
        SdrBody* body = model->FindBody(2);
        body->mVolume = -1.0;
        const double v = body->GetVolume();
        body->mStoredVolume = v / c.volumeFactor;
        body->mStoredSurfaceArea = body->mSurfaceArea / 1.03;
        bool major = false, minor = false;
        EXPECT_EQ(SdrModelMaker::VerifyModelCorrection(model, major, minor), c.result);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(CountErrors(model, 8), c.errors);
        // The stored values are now the current ones.
        EXPECT_NEAR(body->mStoredVolume, v, 1e-12);
    }
}

// A removal that changes nothing leaves the contact state after it equal to
// the one before without a second collection: bit for bit what collecting it
// again on the same mesh gives.
TEST_F(Simplification, UnchangedMeshTakesTheContactStateBeforeAsAfter)
{
    SdrMesh* mesh = model->GetMesh();
    const int32_t changes = mesh->change_count;
    bool major = false, minor = false;
    ASSERT_TRUE(SdrModelMaker::DefeatureModelMesh(model, major, minor, -1.0, -1.0));
    ASSERT_EQ(mesh->change_count, changes);
    SdrBodyPairContact* c = Contact();
    ASSERT_NE(c, nullptr);
    SdrBody* body = model->FindBody(1);
    const SdrBodyPairContact kept = *c;
    const double exclusive = body->mExclusiveArea[1];
    const int32_t exclusiveTriangles = body->mExclusiveTriangles[1];
    c->values[1] = 0.0;
    c->counts[1] = c->counts[3] = 0;
    c->trianglesAfter.clear();
    SdrModelMaker::CollectContactAreas(model, 0);
    EXPECT_EQ(c->values[1], kept.values[1]);
    EXPECT_EQ(c->counts[1], kept.counts[1]);
    EXPECT_EQ(c->counts[3], kept.counts[3]);
    EXPECT_EQ(c->trianglesAfter, kept.trianglesAfter);
    EXPECT_EQ(body->mExclusiveArea[1], exclusive);
    EXPECT_EQ(body->mExclusiveTriangles[1], exclusiveTriangles);
    EXPECT_GT(exclusiveTriangles, 0);
}

TEST_F(Simplification, ContactChangesAreClassified)
{
    SdrBodyPairContact* c = Contact();
    ASSERT_NE(c, nullptr);
    const auto shared = c->trianglesBefore;
    struct Case {
        const char* name;
        bool sheet;
        bool lost;
        double before, after;
        bool result, major, minor;
        int errors;
        const char* logged;
    };
    const Case cases[] = {
        {"lost solid", false, true, 0.25, 0.0, false, true, false, 2, "Err Fraction > 0.1 major"},
        {"lost sheet", true, true, 0.25, 0.0, false, true, false, 1, "Err Fraction > 0.1 major"},
        {"five percent", false, false, 1.0, 1.05, true, false, true, 1, "0.1 > Err Fraction > 0.01 minor"},
        {"same", false, false, 1.0, 1.001, true, false, false, 0, "Err Fraction < 0.01 trivial"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        model->ClearErrors(true);
        model->FindBody(2)->mSheet = k.sheet;
        c->trianglesBefore = shared;
        c->trianglesAfter = k.lost ? decltype(shared)() : shared;
        c->values[0] = k.before;
        c->values[1] = k.after;
        LogCapture log;
        bool major = false, minor = false;
        EXPECT_EQ(SdrModelMaker::ComputeContactAreaChange(model, major, minor), k.result);
        EXPECT_EQ(major, k.major);
        EXPECT_EQ(minor, k.minor);
        EXPECT_EQ(CountErrors(model, 9), k.errors);
        EXPECT_TRUE(log.Contains(k.logged)) << log.Text();
    }
    model->FindBody(2)->mSheet = false;
    // Contact gained by bodies that already shared vertices is excused.
    model->ClearErrors(true);
    c->trianglesBefore.clear();
    c->trianglesAfter = shared;
    c->values[0] = 0.0;
    c->values[1] = 0.25;
    ASSERT_GT(c->counts[0], 0);
    LogCapture log;
    bool major = false, minor = false;
    EXPECT_TRUE(SdrModelMaker::ComputeContactAreaChange(model, major, minor));
    EXPECT_EQ(model->GetErrorCount(), 0);
    EXPECT_TRUE(log.Contains("contact area gained. NVCommon bef,aft=")) << log.Text();
}

TEST_F(Simplification, SkippingLeavesTheModelAndPinchingEndsInError1002)
{
    // With skipDefeaturing nothing is checked or announced.
    model->skipDefeaturing = true;
    testing::internal::CaptureStderr();
    LogCapture log;
    EXPECT_TRUE(SdrModelMaker::ProcessModelMesh(model));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.Contains("Skip Defeaturing Flag Set. Model not modified here")) << log.Text();
    EXPECT_FALSE(log.Contains("CATP"));
    // The pinch flag ends the processing in the mesher's error 1002.
    model->skipDefeaturing = false;
    model->pinchNarrowTriangles = true;
    testing::internal::CaptureStderr();
    int number = 0;
    try {
        SdrModelMaker::ProcessModelMesh(model);
    } catch (cmu_error_reporter* reporter) {
        number = reporter->GetErrorNumber();
        delete reporter;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(number, 1002);
}

TEST(CoplanarFacets, OppositeNormalsMerge)
{
    stitchtest::Scratch scratch;
    SdrModel model;
    SdrModelMaker::ResetTolerances(1e-6, 1e-12, &model);
    SdrModelMaker::SetModelExtents(-10, -10, -10, 10, 10, 10, &model);
    SdrBody* body = SdrModelMaker::CreateBody(1, true, &model);
    auto facet = [&](int faceId) {
        SdrFace* face = SdrModelMaker::CreateFace(faceId, body);
        SdrFacet* f = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
        SdrModelMaker::CreateCofacet(face, f, 0);
        return f;
    };
    auto v = [&](double x, double y) { return SdrModelMaker::GetBodyVertex(x, y, 0, body); };
    SdrVertex *a = v(0, 0), *b = v(1, 0), *c = v(1, 1), *d = v(0, 1), *e = v(2, 0);
    // Two triangles in one plane facing opposite ways, and a third sharing a facet with the second.
    SdrModelMaker::IssueBodyTriangle(a, b, c, facet(1), body);
    SdrFacet* second = facet(2);
    SdrModelMaker::IssueBodyTriangle(a, d, c, second, body);
    SdrModelMaker::IssueBodyTriangle(a, e, d, second, body);
    ASSERT_EQ(body->NumFaces(), 2);
    ASSERT_TRUE(SdrModelMaker::MergeCoplanarFacets(body));
    // The first facet (one triangle) went into the second; its face went with it.
    EXPECT_EQ(body->NumFaces(), 1);
    int facets = 0;
    for (SdrFacet* f = body->FirstFacet(); f; f = body->NextFacet(f), ++facets)
        EXPECT_EQ(f, second);
    EXPECT_EQ(facets, 1);
    EXPECT_EQ(second->NumElements(), 3);
}

} // namespace simplification_test
