// The edge stitcher on designs made on the real kernel: bodies faceted one by
// one, or meshed all at once, by the front end become one conforming model
// mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../mesh/ProcessStateReset.h"
#include "../../../SdrInterrogationManager/repair/src/StitchClearEdges.h"
#include "../../../SdrInterrogationManager/repair/src/StitchClearTriangles.h"
#include "../../../SdrInterrogationManager/repair/src/StitchTriangleClearance.h"
#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/IncompatibleFacetingFixer.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrModelRepair.h"
#include "SdrInterrogationManager/SdrPointerMap.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "SdrInterrogationManager/StitchKeySet.h"
#include "SdrInterrogationManager/StitchScreenCache.h"
#include "SdrMesh/SdrIntersectionScreen.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherTestSupport.h"

namespace {

namespace fs = std::filesystem;
using meshtest::ScopedEnv;
using stitchtest::BodyPtr;
using stitchtest::BodyVolumeInModel;
using stitchtest::EveryBodyClosed;
using stitchtest::Intersections;
using stitchtest::Kernel;
using stitchtest::LogCapture;
using stitchtest::Raw;
using stitchtest::Scratch;

// Issues a vertex into the mesh at a position (no merge with a near one).
auto VertexIssuer(SdrMesh& mesh)
{
    return [&mesh](double x, double y, double z) { return SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)); };
}

class Stitch : public stitchtest::FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        im.use_irreg_union_in_ftm = false;
    }
    // A unit box and a smaller one touching the middle of its side x = 1,
    // faceted.
    SdrModel* DefineTouchingBoxes()
    {
        touchingBoxes.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
        touchingBoxes.push_back(kernel.Box(CPos3D(1, 0.25, 0.25), CPos3D(2, 0.75, 0.75), 2, 200));
        return im.DefineBodies(Raw(touchingBoxes), false) ? im.GetModel() : nullptr;
    }
    std::vector<BodyPtr> touchingBoxes;
    // Facets the bodies and stitches them.
    bool Run(const std::vector<BodyPtr>& bodies)
    {
        if (!im.DefineBodies(Raw(bodies), false))
            return false;
        return im.GetModel()->MergeBodyMeshesAndCreateTheGlobalMesh();
    }
};

// The designs meshed both ways: faceted one by one (the stitcher cuts the
// contacts), or all at once through the kernel's conforming triangulation
// (the body meshes share their contacts before stitching).
class StitchDesign : public Stitch, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Stitch::SetUp();
        im.use_irreg_union_in_ftm = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(Meshing, StitchDesign, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AllAtOnce" : "OneByOne";
                         });

// The body triangles of the body lying in the plane x = c.
std::vector<SdrTriangle*> TrianglesInPlaneX(SdrBody* body, double c)
{
    std::vector<SdrTriangle*> out;
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t))
        if (std::abs(t->GetVertex(0)->x() - c) < 1e-9 && std::abs(t->GetVertex(1)->x() - c) < 1e-9 &&
            std::abs(t->GetVertex(2)->x() - c) < 1e-9)
            out.push_back(t);
    return out;
}

TEST_P(StitchDesign, TouchingBoxesShareTheirCommonFaceOnce)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    bodies.push_back(kernel.Box(CPos3D(1, 0.25, 0.25), CPos3D(2, 0.75, 0.75), 2, 200));
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
    SdrModel* model = im.GetModel();
    EXPECT_EQ(model->stitchMode, GetParam() ? 0 : 1);
    if (GetParam()) {
        // Meshed together, each triangle of the small box's contact face has
        // a twin in the big box's mesh on the same model vertices, and the
        // big box's side is meshed around the contact.
        std::set<std::set<SdrVertex*>> bigSide;
        for (SdrTriangle* t : TrianglesInPlaneX(model->FindBody(1), 1.0))
            bigSide.insert(stitchtest::ModelVerticesOf(t));
        const std::vector<SdrTriangle*> contact = TrianglesInPlaneX(model->FindBody(2), 1.0);
        EXPECT_GE(contact.size(), 2u);
        for (SdrTriangle* t : contact)
            EXPECT_TRUE(bigSide.count(stitchtest::ModelVerticesOf(t)));
        EXPECT_GT(TrianglesInPlaneX(model->FindBody(1), 1.0).size(), contact.size() + 2);
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            EXPECT_TRUE(b->BodyMeshIsOK(false, true, 0, false));
    }
    ASSERT_TRUE(model->MergeBodyMeshesAndCreateTheGlobalMesh());
    EXPECT_TRUE(model->stitching_is_done);
    EXPECT_EQ(Intersections(model), 0);
    EXPECT_TRUE(model->VerifyModel(true, 0, false, false, false));
    EXPECT_TRUE(EveryBodyClosed(model));
    // The smaller box's face on the common plane is part of the bigger box's face.
    int shared = 0;
    for (SdrFacet* f = model->GetMesh()->FirstFacet(); f; f = model->GetMesh()->NextFacet(f)) {
        std::set<SdrBody*> owners;
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
            owners.insert(c->mFace->GetBody());
        if (owners.size() == 2)
            for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t)) {
                ++shared;
                EXPECT_NEAR(t->GetVertex(0)->x(), 1.0, 1e-9);
            }
    }
    EXPECT_GE(shared, 2);
    EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(1)), 1.0, 1e-9);
    EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(2)), 0.25, 1e-9);
}

TEST_P(StitchDesign, ModelFileIsTheSameWithTheDebugLogOnOrOff)
{
    // With the log off the body meshes go one by one as the model triangles
    // made from them are placed on their facets; with it on (a census of
    // them is logged first) they go after all are placed. Two pairs of
    // touching boxes, each contact made by a body and a later one, stitched
    // from the same state both ways, give the same model file.
    std::vector<BodyPtr> bodies;
    for (int pair = 0; pair < 2; ++pair) {
        const double y = 4.0 * pair;
        const int id = 2 * pair + 1;
        bodies.push_back(kernel.Box(CPos3D(0, y, 0), CPos3D(1, y + 1, 1), id, 100 * id));
        bodies.push_back(kernel.Box(CPos3D(1, y + 0.25, 0.25), CPos3D(2, y + 0.75, 0.75), id + 1, 100 * (id + 1)));
    }
    const auto stitched = [&](bool log, const std::string& name) {
        SdrResetModelProcessState();
        FaceterSettingsTable faceter;
        SdrInterrogationManager front;
        front.fcc = &faceter;
        front.geom_kernel = kernel.get();
        front.use_irreg_union_in_ftm = GetParam();
        front.GetModel()->SetWorkingFolder(scratch.Dir());
        std::optional<LogCapture> capture;
        if (log)
            capture.emplace();
        EXPECT_TRUE(front.DefineBodies(Raw(bodies), false));
        EXPECT_TRUE(front.GetModel()->MergeBodyMeshesAndCreateTheGlobalMesh());
        EXPECT_EQ(Intersections(front.GetModel()), 0);
        if (FILE* file = std::fopen(scratch.Path(name).c_str(), "w")) {
            EXPECT_TRUE(front.GetModel()->SaveModelData(file));
            std::fclose(file);
        }
        return scratch.Read(name);
    };
    const std::string quiet = stitched(false, "quiet.sdr");
    const std::string logged = stitched(true, "logged.sdr");
    EXPECT_GT(quiet.size(), 1000u);
    EXPECT_TRUE(quiet == logged);
}

TEST_F(Stitch, BodyTrianglesOutOfOrderAreMendedBeforeTheModelMeshIsMade)
{
    // One triangle of each body mesh turned over: each body's node order is
    // mended before its model triangles are made, the second body's too.
    SdrModel* model = DefineTouchingBoxes();
    ASSERT_NE(model, nullptr);
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        static_cast<SdrTriangle*>(b->GetMesh()->element_list.back().get())->FlipOrientation();
        EXPECT_FALSE(b->BodyMeshIsOK(false, true, 0, false));
    }
    ASSERT_TRUE(model->MergeBodyMeshesAndCreateTheGlobalMesh());
    EXPECT_TRUE(model->VerifyModel(true, 0, false, false, false));
    EXPECT_TRUE(EveryBodyClosed(model));
    EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(1)), 1.0, 1e-9);
    EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(2)), 0.25, 1e-9);
}

TEST_F(Stitch, ModelFacetsTakeTheSenseOfEachBodyTriangleOnThem)
{
    // The boxes' triangles on their contact run against each other: on the
    // facet there, the two bodies' faces have opposite senses. The body
    // meshes kept, their triangles are left without marks for what follows.
    SdrModel* model = DefineTouchingBoxes();
    ASSERT_NE(model, nullptr);
    model->keepBodyMeshes = true;
    ASSERT_TRUE(model->MergeBodyMeshesAndCreateTheGlobalMesh());
    int bodyTriangles = 0;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t), ++bodyTriangles)
            EXPECT_EQ(t->visit, 0);
    EXPECT_GT(bodyTriangles, 24);
    int contacts = 0;
    for (SdrFacet* f = model->GetMesh()->FirstFacet(); f; f = model->GetMesh()->NextFacet(f)) {
        std::vector<int> senses;
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
            senses.push_back(c->mSense);
        if (senses.size() != 2)
            continue;
        ++contacts;
        EXPECT_NE(senses[0], senses[1]);
    }
    EXPECT_EQ(contacts, 1);
}

TEST_P(StitchDesign, ABoxWithACylinderThroughIt)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(-1, -1, -1), CPos3D(1, 1, 1), 1, 100));
    bodies.push_back(kernel.Cylinder(CPos3D(0.1, 0.05, 0), 0.4, 3.0, 2, 200));
    const double cylinder = bodies[1]->GetVolume();
    ASSERT_TRUE(Run(bodies));
    SdrModel* model = im.GetModel();
    EXPECT_EQ(Intersections(model), 0);
    EXPECT_TRUE(model->VerifyModel(true, 0, false, false, false));
    EXPECT_TRUE(EveryBodyClosed(model));
    EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(1)), 8.0, 1e-6);
    EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(2)), cylinder, 0.02 * cylinder);
}

TEST_P(StitchDesign, ASphereOnAPlate)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(-2, -2, -0.2), CPos3D(2, 2, 0), 1, 100));
    bodies.push_back(kernel.Sphere(CPos3D(0, 0, 0.9), 1.0, 2, 200));
    ASSERT_TRUE(Run(bodies));
    SdrModel* model = im.GetModel();
    EXPECT_EQ(Intersections(model), 0);
    EXPECT_TRUE(model->VerifyModel(true, 0, false, false, false));
    EXPECT_TRUE(EveryBodyClosed(model));
    EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(1)), 3.2, 1e-6);
}

TEST_F(Stitch, SwitchesAndTheExcusedFailure)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    bodies.push_back(kernel.Box(CPos3D(0.5, 0.5, 0.5), CPos3D(1.5, 1.5, 1.5), 2, 200));
    {
        ScopedEnv skip("SkipMerging", "1");
        LogCapture log;
        ASSERT_TRUE(Run(bodies));
        EXPECT_TRUE(log.Contains("merge_body_meshes is false. Do not verify the model mesh"));
        EXPECT_TRUE(im.GetModel()->stitching_is_done);
    }
    // Without special points the crossings cannot be cut: they are excused.
    SdrInterrogationManager strict;
    strict.fcc = &settings;
    strict.use_irreg_union_in_ftm = false;
    strict.GetModel()->SplPtsAllowed = false;
    strict.GetModel()->SetWorkingFolder(scratch.Dir());
    ASSERT_TRUE(strict.DefineBodies(Raw(bodies), false));
    LogCapture log;
    EXPECT_TRUE(strict.GetModel()->MergeBodyMeshesAndCreateTheGlobalMesh());
    EXPECT_GT(strict.GetModel()->CountExcusedLocations(), 0);
}

// The number of RIP passes and where it came from are logged; a stitch whose
// model is beyond repair (the fatal flag) answers false without verifying
// and without an error file.
TEST_F(Stitch, PassCountSwitchAndTheFatalFlag)
{
    touchingBoxes.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    touchingBoxes.push_back(kernel.Box(CPos3D(1, 0.25, 0.25), CPos3D(2, 0.75, 0.75), 2, 200));
    struct Case {
        const char* env; // null: not set
        bool fatal;
        const char* says;
    } cases[] = {{nullptr, false, "SdrModel::MBMACTGMK  env NmaxRipPasses not found. Nmax= 8\n"},
                 {"3", false, "SdrModel::MBMACTGMK  env found 3. Nmax= 3\n"},
                 {"none", false, "SdrModel::MBMACTGMK  env found none. Nmax= 8\n"},
                 {nullptr, true, "SdrModel::MBMACTGMK  env NmaxRipPasses not found. Nmax= 8\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env ? c.env : "unset");
        SdrStitcher().maxRipPasses.reset();
        SdrStitcher().maxRipPassesText.reset();
        std::unique_ptr<ScopedEnv> env(c.env ? new ScopedEnv("NmaxRipPasses", c.env) : nullptr);
        SdrInterrogationManager local;
        local.fcc = &settings;
        local.use_irreg_union_in_ftm = false;
        SdrModel* m = local.GetModel();
        m->SetWorkingFolder(scratch.Dir());
        ASSERT_TRUE(m->SetErrorFileName("fatal.sdrerr"));
        ASSERT_TRUE(local.DefineBodies(Raw(touchingBoxes), false));
        m->fatalError = c.fatal;
        LogCapture log;
        EXPECT_EQ(m->MergeBodyMeshesAndCreateTheGlobalMesh(), !c.fatal);
        EXPECT_TRUE(log.Contains(c.says));
        if (c.env) {
            EXPECT_TRUE(log.Contains(std::string("SdrModel::MBMACTGMK  env found ") + c.env + "\n"));
        }
        if (c.fatal) {
            EXPECT_FALSE(log.Contains("verifying the model"));
            EXPECT_FALSE(log.Contains("SdrModel::RIP Pass 0 Begins"));
            EXPECT_FALSE(fs::exists(scratch.Path("fatal.sdrerr")));
        }
    }
}

// The vertex listener is held, reported and cleared like the other two.
TEST(StitchListeners, TheVertexListenerIsHeldAndClearedWithTheOthers)
{
    static int s_calls = 0;
    auto listener = [](SdrVertex*) { ++s_calls; };
    EXPECT_FALSE(SdrHasVertexListener());
    EXPECT_EQ(SdrSetVertexListener(listener), nullptr);
    EXPECT_TRUE(SdrHasVertexListener());
    EXPECT_EQ(SdrSetVertexListener(listener), static_cast<SdrVertexListener>(listener));
    LogCapture log;
    SdrClearListeners();
    EXPECT_TRUE(log.Contains("    VertexListener Cleared\n"));
    EXPECT_FALSE(log.Contains("Clearing an EdgeListner"));
    EXPECT_FALSE(SdrHasVertexListener());
    LogCapture again;
    SdrClearListeners();
    EXPECT_FALSE(again.Contains("VertexListener Cleared"));
    EXPECT_EQ(s_calls, 0);
}

// The break-point alignment checks on one body triangle (0,0,0) (1,0,0)
// (0,1,0): within MinD aligned, beyond the stitch distance not (or, for a
// triangle, left alone), in between not aligned with the reason logged.
TEST(StitchBreakPoints, AlignmentWithEdgesAndTriangles)
{
    SdrModel model;
    SdrModelMaker::ResetTolerances(1e-4, 1e-10, &model);
    ASSERT_TRUE(SdrModelMaker::SetModelExtents(-1, -1, -1, 3, 3, 3, &model));
    SdrBody* body = SdrModelMaker::CreateBody(1, false, &model);
    SdrVertex* a = SdrModelMaker::GetBodyVertex(0, 0, 0, body);
    SdrVertex* b = SdrModelMaker::GetBodyVertex(1, 0, 0, body);
    SdrVertex* c = SdrModelMaker::GetBodyVertex(0, 1, 0, body);
    SdrFace* face = SdrModelMaker::CreateFace(1, body);
    SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
    ASSERT_TRUE(face && facet && SdrModelMaker::CreateCofacet(face, facet, 0));
    SdrTriangle* t = SdrModelMaker::IssueBodyTriangle(a, b, c, facet, body);
    ASSERT_NE(t, nullptr);
    SdrEdge* edge = SdrAsEdge(body->GetMesh()->FindLineSeg(a, b, false));
    ASSERT_NE(edge, nullptr);
    EdgeStitcher stitcher(&model);
    const double mind = model.GetMinD();
    const struct Case {
        bool triangle;
        double x, y, z;
        bool aligned;
        const char* says;
    } cases[] = {
        {false, 1e-5, 0, 0, true, "aligned with FROM"},
        {false, 1, 1e-5, 0, true, "aligned with TO"},
        {false, 0.5, 0.2 * mind, 0, true, ""},
        {false, 0.5, 20 * mind, 0, false, "Movable"},
        {false, 0.5, 1, 0, false, ""},
        {false, 1.5, 0, 0, false, ""},
        {true, 0.2 * mind, 1, 0, true, "TRIVERT(2)"},
        {true, 0.3, 0.3, 0.2 * mind, true, ""},
        {true, 0.3, 0.31, 20 * mind, false, "could not be aligned with Tri Planen"},
        {true, 0.3, 0.32, 1, true, "too far away!!"},
        {true, 2, 2, 20 * mind, true, "not inside triangle. leave it alone"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << " " << k.y << " " << k.z);
        SdrVertex* v = SdrModelMaker::GetGlobalVertex(k.x, k.y, k.z, &model);
        ASSERT_NE(v, nullptr);
        LogCapture log(L"SdrIM", 2);
        EXPECT_EQ(k.triangle ? stitcher.BreakPointAlignedWithTriangle(t, v) : stitcher.BreakPointAlignedWithEdge(edge, v),
                  k.aligned);
        if (*k.says) {
            EXPECT_TRUE(log.Contains(k.says)) << log.Text();
        }
    }
}

// The model mesh as text: the corners of each model triangle in the mesh's
// order, with the faces of its facet; and what the stitching left behind.
std::string StitchedModelText(SdrModel* model)
{
    std::ostringstream out;
    out << std::setprecision(17) << "intersections " << Intersections(model) << " excused "
        << model->CountExcusedLocations() << "\n";
    SdrMesh* mesh = model->GetMesh();
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t)) {
        for (int k = 0; k < 3; ++k) {
            const SdrVertex* v = t->GetVertex(k);
            out << v->x() << ' ' << v->y() << ' ' << v->z() << ' ';
        }
        out << (t->GetFacet() ? t->GetFacet()->FaceIdsText() : std::string("-")) << '\n';
    }
    return out.str();
}

// The collections of crossing edges, of edges through triangles and of
// vertices on edges screen their searches and search only where something
// may be found. A design stitched with the screens gives the model mesh of a
// stitching that searches everywhere, triangle for triangle in the same
// order: on curved designs the order in which intersections are found and
// mended shapes the result.
TEST_F(Stitch, ScreenedSearchesStitchAsSearchingEverywhere)
{
    enum Design {
        kCylinderThroughBox,
        kSphereOnPlate,
        kCrossingBoxes,
        kSteppedBoxes,
        kNearlySteppedBoxes,
        kNarrowBoxBeside
    };
    for (Design design : {kCylinderThroughBox, kSphereOnPlate, kCrossingBoxes, kSteppedBoxes, kNearlySteppedBoxes,
                          kNarrowBoxBeside}) {
        SCOPED_TRACE(testing::Message() << "design " << design);
        std::string text[2];
        for (int screened = 0; screened < 2; ++screened) {
            // Each stitching from the state of a fresh process.
            SdrResetModelProcessState();
            SdrResetStitcherState();
            IncompatibleFacetingFixer::ResetWorkLists(true);
            SdrStitcher().screenedSearches = screened == 1;
            std::vector<BodyPtr> bodies;
            if (design == kCylinderThroughBox) {
                bodies.push_back(kernel.Box(CPos3D(-1, -1, -1), CPos3D(1, 1, 1), 1, 100));
                bodies.push_back(kernel.Cylinder(CPos3D(0.1, 0.05, 0), 0.4, 3.0, 2, 200));
            } else if (design == kSphereOnPlate) {
                bodies.push_back(kernel.Box(CPos3D(-2, -2, -0.2), CPos3D(2, 2, 0), 1, 100));
                bodies.push_back(kernel.Sphere(CPos3D(0, 0, 0.9), 1.0, 2, 200));
            } else if (design == kCrossingBoxes) {
                bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
                bodies.push_back(kernel.Box(CPos3D(0.5, 0.5, 0.5), CPos3D(1.5, 1.5, 1.5), 2, 200));
            } else if (design == kNarrowBoxBeside) {
                // Two corners of the narrow box on each edge of the other
                // along its side: the vertices on an edge in their order.
                bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
                bodies.push_back(kernel.Box(CPos3D(1, 0.25, 0), CPos3D(2, 0.75, 1), 2, 200));
            } else {
                // Side by side, half a block apart: corners of each on edges
                // of the other, or (nearly) off them by less than the
                // stitching distance and more than the smallest distance.
                const double off = design == kSteppedBoxes ? 0.0 : 5e-8;
                bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
                bodies.push_back(kernel.Box(CPos3D(1 + off, 0.5, off), CPos3D(2, 1.5, 1 + off), 2, 200));
            }
            SdrInterrogationManager front;
            front.fcc = &settings;
            front.geom_kernel = kernel.get();
            front.use_irreg_union_in_ftm = false;
            front.GetModel()->SetWorkingFolder(scratch.Dir());
            ASSERT_TRUE(front.DefineBodies(Raw(bodies), false));
            EXPECT_TRUE(front.GetModel()->MergeBodyMeshesAndCreateTheGlobalMesh());
            text[screened] = StitchedModelText(front.GetModel());
        }
        EXPECT_GT(std::count(text[1].begin(), text[1].end(), '\n'), 20);
        EXPECT_EQ(text[0], text[1]);
    }
}

// The stitcher keeps the intersection screen between collections only while
// the mesh's edges, their ends, the ends' coordinates and the tolerances are
// those it was built on: a kept screen that missed a change would clear
// edges that now cross.
TEST(StitchScreenCache, KeepsTheScreenOnlyWhileTheMeshIsAsItWasBuilt)
{
    SdrMesh mesh{L"screened"};
    mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
    auto vertex = VertexIssuer(mesh);
    SdrVertex* a = vertex(0, 0, 0);
    SdrVertex* b = vertex(1, 0, 0);
    SdrVertex* c = vertex(0.5, -0.5, 0.2);
    SdrVertex* d = vertex(0.5, 0.5, 0.2);
    SdrEdge* ab = SdrAsEdge(mesh.IssueLineSeg(a, b));
    ASSERT_NE(mesh.IssueLineSeg(c, d), nullptr);
    const double tol = 1e-12, catchTol = 1e-10;
    StitchScreenCache cache;

    SdrIntersectionScreen* first = &cache.Screen(mesh, tol, catchTol);
    EXPECT_FALSE(first->EdgeMayIntersect(ab));
    EXPECT_EQ(&cache.Screen(mesh, tol, catchTol), first);
    EXPECT_EQ(cache.Built(), 1);
    EXPECT_EQ(cache.Reused(), 1);

    // A walk over every edge left none but a-b not clear on this screen.
    EXPECT_EQ(cache.EdgesNotClear(), nullptr);
    cache.SetEdgesNotClear({ab});
    ASSERT_NE(cache.EdgesNotClear(), nullptr);

    // c-d lowered onto a-b: the two now cross, and only a new screen sees it;
    // what the old one had left not clear is forgotten with it.
    ASSERT_TRUE(mesh.MovePoint(c, 0.5, -0.5, 0.0, true));
    ASSERT_TRUE(mesh.MovePoint(d, 0.5, 0.5, 0.0, true));
    EXPECT_TRUE(cache.Screen(mesh, tol, catchTol).EdgeMayIntersect(ab));
    EXPECT_EQ(cache.Built(), 2);
    EXPECT_EQ(cache.EdgesNotClear(), nullptr);

    // Other tolerances, an edge added, the same edge taken away again: each
    // builds a new screen; an unchanged mesh keeps the last one.
    cache.Screen(mesh, tol, 1e-8);
    EXPECT_EQ(cache.Built(), 3);
    bsm_lineseg* extra = mesh.IssueLineSeg(a, d);
    ASSERT_NE(extra, nullptr);
    cache.Screen(mesh, tol, 1e-8);
    EXPECT_EQ(cache.Built(), 4);
    ASSERT_TRUE(mesh.UnissueLineSeg(extra));
    EXPECT_TRUE(cache.Screen(mesh, tol, 1e-8).EdgeMayIntersect(ab));
    EXPECT_EQ(cache.Built(), 5);
    cache.Screen(mesh, tol, 1e-8);
    EXPECT_EQ(cache.Built(), 5);
    EXPECT_EQ(cache.Reused(), 2);

    // The same edges in another order (nothing issued or unissued): a new
    // screen, which files them in that order.
    ASSERT_TRUE(mesh.MoveLineSegToTail(ab));
    cache.Screen(mesh, tol, 1e-8);
    EXPECT_EQ(cache.Built(), 6);
    cache.Screen(mesh, tol, 1e-8);
    EXPECT_EQ(cache.Reused(), 3);
}

// The model verification's count passes over the triangles and edges the
// stitcher's searches found nothing for only on the mesh those searches saw,
// with the same point tolerance and a catch distance no larger than theirs:
// a vertex that a larger catch distance or a move brings onto a triangle
// noted clear is still found.
TEST(StitchScreenCache, TheCountPassesOverWhatWasFoundClearOnlyWhereThatStillHolds)
{
    SdrMesh mesh{L"known"};
    mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
    auto vertex = VertexIssuer(mesh);
    SdrFacet* f = SdrAsFacet(mesh.IssueFacet(3, L"f", 0, -1));
    SdrVertex* a = vertex(0, 0, 0);
    SdrVertex* b = vertex(1, 0, 0);
    SdrVertex* c = vertex(0, 1, 0);
    ASSERT_NE(mesh.IssueTriangle(a, b, c, f), nullptr);
    // A vertex 1e-4 above the triangle, on an edge rising away from it.
    SdrVertex* p = vertex(0.25, 0.25, 1e-4);
    ASSERT_NE(mesh.IssueLineSeg(p, vertex(0.25, 0.25, 1.0)), nullptr);
    const double tol = 1e-16, near = 1e-10, far = 1e-6;
    auto count = [&](double catchTol, SdrKnownClear* known) {
        SdrStack<SdrPieRecord> pie;
        SdrStack<SdrEeiRecord> eei;
        SdrStack<SdrTeiRecord> tei;
        return mesh.CountIntersections(pie, eei, tei, tol, catchTol, known);
    };
    ASSERT_EQ(count(near, nullptr), 0);
    ASSERT_EQ(count(far, nullptr), 1);

    StitchScreenCache cache;
    cache.Screen(mesh, tol, near);
    cache.NoteTriangleClear(a, b, c);
    EXPECT_TRUE(cache.Describes(mesh, tol, near));
    EXPECT_EQ(count(near, &cache), 0);
    // Noted clear within 1e-5 only; searched within 1e-3 it holds the vertex.
    EXPECT_FALSE(cache.Describes(mesh, tol, far));
    EXPECT_EQ(count(far, &cache), 1);
    EXPECT_FALSE(cache.Describes(mesh, 1e-14, near));
    // The vertex lowered to within the catch distance: the mesh is no longer
    // the one searched.
    ASSERT_TRUE(mesh.MovePoint(p, 0.25, 0.25, 1e-6, true));
    EXPECT_FALSE(cache.Describes(mesh, tol, near));
    EXPECT_EQ(count(near, &cache), 1);
    // A new screen forgets what the old one noted.
    cache.Screen(mesh, tol, near);
    EXPECT_TRUE(cache.Describes(mesh, tol, near));
    EXPECT_FALSE(cache.TriangleIsClear(a, b, c));
    EXPECT_EQ(count(near, &cache), 1);
}

// The flat map of the model's records answers as a node map does through
// growth, a reservation that moves its records to a larger array, removals
// in the middle of probe runs and removals while it is walked: keys of one array, close together, as entities of one block are.
// Few keys keep the map at its first size, nearly half full, where probe runs
// wrap around the end of the array.
TEST(SdrPointerMap, AnswersAsANodeMapThroughGrowthAndRemovals)
{
    for (size_t keys : {size_t(31), size_t(3000)}) {
        SCOPED_TRACE(keys);
        std::vector<int> entities(keys);
        SdrPointerMap<int, int> map;
        std::map<int*, int> reference;
        uint32_t random = 12345;
        auto next = [&random](uint32_t n) {
            random = random * 1103515245u + 12345u;
            return (random >> 8) % n;
        };
        auto agree = [&]() {
            ASSERT_EQ(map.Size(), reference.size());
            for (int& e : entities) {
                const int* found = map.Find(&e);
                auto it = reference.find(&e);
                ASSERT_EQ(found != nullptr, it != reference.end());
                if (found) {
                    ASSERT_EQ(*found, it->second);
                }
            }
        };
        for (int round = 0; round < 200; ++round) {
            if (round == 3)
                map.Reserve(4 * keys);
            for (size_t i = 0; i < keys; ++i) {
                int* key = &entities[next(static_cast<uint32_t>(keys))];
                const int value = static_cast<int>(next(1000));
                if (next(5) == 0) {
                    EXPECT_EQ(map.Erase(key), reference.erase(key) == 1);
                } else if (next(2) == 0) {
                    map.Assign(key, value);
                    reference[key] = value;
                } else {
                    const bool added = map.TryEmplace(key, value).second;
                    EXPECT_EQ(added, reference.emplace(key, value).second);
                }
            }
            agree();
            const int cut = round % 2 == 0 ? 500 : 250;
            map.EraseIf([cut](int*, int value) { return value < cut; });
            std::erase_if(reference, [cut](const auto& entry) { return entry.second < cut; });
            agree();
            if (keys > 100 && round == 6)
                break;
        }
        map.Clear();
        EXPECT_TRUE(map.Empty());
        EXPECT_EQ(map.Find(&entities[7]), nullptr);
    }
}

// The flat set of the collections' triangles answers as a node set does
// through growth from nothing, room taken up front and emptying: keys that
// share their first corners (long probe runs), the same corners in another
// order (another key), and a look-up of a null key.
TEST(StitchKeySet, AnswersAsANodeSetThroughGrowthAndEmptying)
{
    std::vector<SdrVertex*> vertices(40);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = reinterpret_cast<SdrVertex*>(static_cast<std::uintptr_t>(0x10000 + 152 * i));
    StitchCornerSet set;
    std::set<StitchCornerSet::Key> reference;
    uint32_t random = 777;
    auto next = [&random](uint32_t n) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % n;
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 2)
            set.Reserve(5000);
        for (int i = 0; i < 4000; ++i) {
            const StitchCornerSet::Key key = {vertices[next(3)], vertices[next(40)], vertices[next(40)]};
            EXPECT_EQ(set.Insert(key), reference.insert(key).second);
        }
        ASSERT_EQ(set.Size(), reference.size());
        for (int i = 0; i < 4000; ++i) {
            const StitchCornerSet::Key key = {vertices[next(3)], vertices[next(40)], vertices[next(40)]};
            ASSERT_EQ(set.Contains(key), reference.count(key) == 1);
            const StitchCornerSet::Key turned = {key[1], key[2], key[0]};
            ASSERT_EQ(set.Contains(turned), reference.count(turned) == 1);
        }
        EXPECT_FALSE(set.Contains({nullptr, vertices[1], vertices[2]}));
        set.Clear();
        reference.clear();
        EXPECT_EQ(set.Size(), 0u);
        EXPECT_FALSE(set.Contains({vertices[0], vertices[1], vertices[2]}));
    }
}

// An edge remembered as holding no vertex is forgotten when a vertex comes
// into its search box (moved there or new), when the edge itself changes, when
// the tolerances change or when excused break points are fewer; a change far
// from it keeps it.
TEST(StitchClearEdges, ForgetsAnEdgeOnlyWhenWhatItsSearchSeesChanges)
{
    SdrMesh mesh{L"clear"};
    mesh.SetBoundingBox(-4, -4, -4, 4, 4, 4);
    auto vertex = VertexIssuer(mesh);
    SdrVertex* a = vertex(0, 0, 0);
    SdrVertex* b = vertex(1, 0, 0);
    SdrVertex* c = vertex(0.5, 1, 0);
    SdrEdge* ab = SdrAsEdge(mesh.IssueLineSeg(a, b));
    ASSERT_NE(mesh.IssueLineSeg(c, vertex(0.5, 2, 0)), nullptr);
    const double tol = 1e-16, pad = 1e-6;
    StitchClearEdges known;
    auto remembered = [&](size_t excused = 0) {
        known.Update(mesh, tol, pad, excused);
        return known.FoundNothing(ab);
    };
    EXPECT_FALSE(remembered());
    known.NoteFoundNothing(ab);
    EXPECT_TRUE(remembered());
    ASSERT_TRUE(mesh.MovePoint(c, 0.5, 3, 0, true));
    EXPECT_TRUE(remembered()) << "a vertex moved far away";
    ASSERT_TRUE(mesh.MovePoint(c, 0.5, 0.5 * pad, 0, true));
    EXPECT_FALSE(remembered()) << "a vertex moved into the box";

    known.NoteFoundNothing(ab);
    vertex(0.25, 0, -0.5 * pad);
    EXPECT_FALSE(remembered()) << "a new vertex in the box";

    known.NoteFoundNothing(ab);
    vertex(3, 3, 3);
    EXPECT_TRUE(remembered()) << "a new vertex far away";
    ASSERT_TRUE(mesh.MovePoint(b, 1, 1e-3, 0, true));
    EXPECT_FALSE(remembered()) << "an end of the edge moved";

    known.NoteFoundNothing(ab);
    EXPECT_TRUE(remembered(2));
    EXPECT_FALSE(remembered(1)) << "fewer excused break points";
    known.NoteFoundNothing(ab);
    known.Update(mesh, tol, 2 * pad, 1);
    EXPECT_FALSE(known.FoundNothing(ab)) << "another padding";
}

// The vertices are compared with their records in the mesh's order; a vertex
// taken away from the middle of the list puts the ones after it out of that
// order: they are still compared with their own records (a vertex moved into
// the edge's box forgets it, one moved far away, or none, keeps it), and the
// vertex gone goes with the edges ending at it.
TEST(StitchClearEdges, ComparesEachVertexWithItsOwnRecordAfterOneGoesFromTheMiddle)
{
    SdrMesh mesh{L"middle"};
    mesh.SetBoundingBox(-4, -4, -4, 4, 4, 4);
    auto vertex = VertexIssuer(mesh);
    SdrVertex* a = vertex(0, 0, 0);
    SdrVertex* b = vertex(1, 0, 0);
    SdrEdge* ab = SdrAsEdge(mesh.IssueLineSeg(a, b));
    std::vector<SdrVertex*> far;
    for (int i = 0; i < 6; ++i)
        far.push_back(vertex(3, 3, -3 + i));
    const double tol = 1e-16, pad = 1e-6;
    StitchClearEdges known;
    auto remembered = [&]() {
        known.Update(mesh, tol, pad, 0);
        return known.FoundNothing(ab);
    };
    EXPECT_FALSE(remembered());
    known.NoteFoundNothing(ab);
    auto gridsBuilt = [&]() {
        known.VertexGrid(mesh);
        return known.GridsBuilt();
    };
    const int grids = gridsBuilt();

    ASSERT_TRUE(mesh.UnissuePoint(far[1]));
    EXPECT_TRUE(remembered()) << "a vertex far away went";
    EXPECT_EQ(gridsBuilt(), grids + 1) << "a vertex went";
    EXPECT_TRUE(remembered()) << "nothing changed";
    EXPECT_EQ(gridsBuilt(), grids + 1) << "nothing changed";

    ASSERT_TRUE(mesh.UnissuePoint(far[2]));
    ASSERT_TRUE(mesh.MovePoint(far[4], 3, -3, 3, true));
    EXPECT_TRUE(remembered()) << "a vertex after the one gone moved far away";
    ASSERT_TRUE(mesh.UnissuePoint(far[3]));
    ASSERT_TRUE(mesh.MovePoint(far[5], 0.5, 0.5 * pad, 0, true));
    EXPECT_FALSE(remembered()) << "a vertex after the one gone moved into the box";
}

// The vertex grid kept between collections answers as a grid of the vertices
// as they are now: a vertex moved, added or taken away since it was built is
// found at its new place, found, or no longer listed. Vertices on a 3 x 3 x 3
// lattice give the grid cells of its own along every axis.
TEST(StitchClearEdges, KeepsTheVertexGridOnlyWhileTheVerticesStayAsTheyWere)
{
    SdrMesh mesh{L"grid"};
    mesh.SetBoundingBox(-4, -4, -4, 4, 4, 4);
    std::vector<SdrVertex*> lattice;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z)
                lattice.push_back(SdrAsVertex(mesh.IssuePoint(x, y, z, true, false)));
    StitchClearEdges known;
    auto update = [&]() -> const StitchVertexGrid& {
        known.Update(mesh, 1e-16, 1e-6, 0);
        return known.VertexGrid(mesh);
    };
    // The vertices the grid lists near a small box around (x, y, z); the
    // place it hands on with each must be where the vertex is now.
    auto near = [&](const StitchVertexGrid& grid, double x, double y, double z) {
        const double lo[3] = {x - 0.1, y - 0.1, z - 0.1}, hi[3] = {x + 0.1, y + 0.1, z + 0.1};
        std::set<const SdrVertex*> found;
        grid.AnyNear(lo, hi, [&](SdrVertex* v, const bsm_pos& at) {
            EXPECT_TRUE(at.x() == v->x() && at.y() == v->y() && at.z() == v->z()) << "vertex " << v->GetId();
            found.insert(v);
            return false;
        });
        return found;
    };
    SdrVertex* corner = lattice.front();
    const StitchVertexGrid* first = &update();
    EXPECT_EQ(near(*first, 0, 0, 0).count(corner), 1u);
    EXPECT_EQ(&update(), first);
    EXPECT_EQ(known.GridsBuilt(), 1) << "nothing changed";

    ASSERT_TRUE(mesh.MovePoint(corner, 1.5, 0.5, 1.5, true));
    const StitchVertexGrid& moved = update();
    EXPECT_EQ(near(moved, 1.5, 0.5, 1.5).count(corner), 1u) << "a vertex moved";
    EXPECT_EQ(near(moved, 0, 0, 0).count(corner), 0u);

    SdrVertex* added = SdrAsVertex(mesh.IssuePoint(0.5, 1.5, 0.5, true, false));
    EXPECT_EQ(near(update(), 0.5, 1.5, 0.5).count(added), 1u) << "a vertex added";

    SdrVertex* last = lattice.back();
    ASSERT_TRUE(mesh.UnissuePoint(last));
    EXPECT_EQ(near(update(), 2, 2, 2).count(last), 0u) << "a vertex taken away";
    EXPECT_EQ(known.GridsBuilt(), 4);
}

// A body triangle the vertex grid passed over is remembered only while its
// corners lie where their global vertices do, and forgotten when a vertex
// comes within its reach (moved there or new), when a corner's global vertex
// moves or when the tolerances change; a change far from it keeps it. A
// triangle whose body vertex is not on its global vertex's place, or has no
// global vertex, is not remembered.
TEST(StitchClearTriangles, ForgetsATriangleOnlyWhenWhatItsSearchSeesChanges)
{
    SdrMesh model{L"model"};
    model.SetBoundingBox(-4, -4, -4, 4, 4, 4);
    SdrBody body(1, false, nullptr);
    SdrMesh& own = *body.GetMesh();
    own.SetBoundingBox(-4, -4, -4, 4, 4, 4);
    const double corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    SdrVertex* v[3];
    SdrVertex* g[3];
    std::vector<std::unique_ptr<SdrLink<SdrVertex>>> links;
    for (int k = 0; k < 3; ++k) {
        const double* at = corners[k];
        g[k] = SdrAsVertex(model.IssuePoint(at[0], at[1], at[2], true, false));
        v[k] = SdrAsVertex(own.IssuePoint(at[0], at[1], at[2], true, false));
        links.push_back(std::make_unique<SdrLink<SdrVertex>>(g[k]));
        links.back()->Add(v[k]);
        g[k]->SetLink(links.back().get());
        v[k]->SetLink(links.back().get());
    }
    auto* t = SdrAsTriangle(own.IssueTriangle(v[0], v[1], v[2], nullptr));
    ASSERT_NE(t, nullptr);
    SdrVertex* far = SdrAsVertex(model.IssuePoint(3, 3, 3, true, false));
    const double reach = 1e-12, pad = 1e-4;
    StitchClearTriangles known;
    auto rememberedWith = [&](double padding) {
        known.BeginUpdate(reach, padding);
        for (bsm_point* p = model.FirstPoint(); p; p = model.NextPoint(p))
            known.Visit(SdrAsVertex(p));
        known.EndUpdate();
        return known.FoundNothing(t, v, g, &body);
    };
    auto remembered = [&] { return rememberedWith(pad); };
    EXPECT_FALSE(remembered());
    ASSERT_TRUE(known.NoteFoundNothing(t, v, g, &body));
    EXPECT_TRUE(remembered());
    EXPECT_FALSE(known.FoundNothing(t, v, g, nullptr)) << "another body";
    ASSERT_TRUE(model.MovePoint(far, 3, 3, 2, true));
    EXPECT_TRUE(remembered()) << "a vertex moved far away";
    ASSERT_TRUE(model.MovePoint(far, 0.25, 0.25, 0.5 * pad, true));
    EXPECT_FALSE(remembered()) << "a vertex moved within reach";

    ASSERT_TRUE(known.NoteFoundNothing(t, v, g, &body));
    model.IssuePoint(3, -3, 3, true, false);
    EXPECT_TRUE(remembered()) << "a new vertex far away";
    model.IssuePoint(1.0 + 0.5 * pad, 0, 0, true, false);
    EXPECT_FALSE(remembered()) << "a new vertex within reach";

    ASSERT_TRUE(known.NoteFoundNothing(t, v, g, &body));
    ASSERT_TRUE(own.MovePoint(v[1], 1, 1e-3, 0, true));
    EXPECT_FALSE(remembered()) << "a body vertex off its global vertex";
    EXPECT_FALSE(known.NoteFoundNothing(t, v, g, &body));
    ASSERT_TRUE(model.MovePoint(g[1], 1, 1e-3, 0, true));
    EXPECT_FALSE(remembered());
    ASSERT_TRUE(known.NoteFoundNothing(t, v, g, &body));
    EXPECT_TRUE(remembered()) << "the global vertex moved to its body vertex";
    ASSERT_TRUE(model.MovePoint(g[1], 1, 0, 0, true));
    ASSERT_TRUE(own.MovePoint(v[1], 1, 0, 0, true));
    EXPECT_FALSE(remembered()) << "a corner's global vertex moved, its body vertex with it";

    ASSERT_TRUE(known.NoteFoundNothing(t, v, g, &body));
    EXPECT_FALSE(rememberedWith(2 * pad)) << "another padding";
    SdrVertex* unlinked[3] = {v[0], v[1], v[2]};
    EXPECT_FALSE(known.NoteFoundNothing(t, v, unlinked, &body)) << "body vertices as their own global vertices";
    for (int k = 0; k < 3; ++k) {
        g[k]->SetLink(nullptr);
        v[k]->SetLink(nullptr);
    }
}

// The collection of vertices in body triangles passes over a vertex clear of
// the body triangle and of its model triangle. When the model triangle's
// corners lie where the body triangle's do, it measures the body triangle
// only: that must clear exactly the vertices that measuring both clears. A
// model triangle elsewhere is still measured, and a vertex on it is not
// clear however far it is from the body triangle. Vertices on the triangle,
// near its plane, beyond its sides and corners, at three scales and with the
// stitching distance above, equal to and below the smallest distance.
TEST(StitchTriangleClearance, ClearsAVertexOnlyWhereMeasuringBothTrianglesDoes)
{
    struct Tolerances {
        double stitch, smallest;
    };
    for (double scale : {1e-3, 1.0, 1e3})
        for (Tolerances t : {Tolerances{1e-5, 1e-7}, Tolerances{1e-6, 1e-6}, Tolerances{1e-7, 1e-6}}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " stitch " << t.stitch << " smallest "
                                            << t.smallest);
            const double s = t.stitch * scale, m = t.smallest * scale;
            const double bodyReachSqr = std::max(s * s, m * m), modelReachSqr = m * m;
            const bsm_pos body[3] = {bsm_pos(0.1 * scale, 0.2 * scale, 0.3 * scale),
                                     bsm_pos(1.1 * scale, 0.25 * scale, 0.3 * scale),
                                     bsm_pos(0.4 * scale, 0.9 * scale, 0.35 * scale)};
            const bsm_vec n0 = (body[1] - body[0]).Cross(body[2] - body[0]);
            const bsm_vec n = n0 * (1.0 / std::sqrt(n0.Dot(n0)));
            // The vertices to try: on the plane at points inside and outside,
            // off the plane by distances about both tolerances, and beyond
            // each side and corner by the same distances.
            std::vector<bsm_pos> points;
            const double offsets[] = {0.0, 0.5 * m, m, 1.5 * m, 0.5 * s, s, s * (1 + 1e-9), 1.5 * s, 3 * s, 10 * s};
            for (double u : {0.0, 0.2, 0.5, 1.0, -1e-3, 1.001})
                for (double v : {0.0, 0.3, 1.0, -1e-3})
                    for (double d : offsets)
                        for (double sign : {1.0, -1.0})
                            points.push_back(body[0] + (body[1] - body[0]) * u + (body[2] - body[0]) * v +
                                             n * (sign * d));
            for (int k = 0; k < 3; ++k) {
                const bsm_pos& a = body[k];
                const bsm_pos& b = body[(k + 1) % 3];
                const bsm_vec side = b - a;
                const bsm_vec out0 = side.Cross(n);
                const bsm_vec out = out0 * (1.0 / std::sqrt(out0.Dot(out0)));
                for (double d : offsets) {
                    points.push_back(a + side * 0.5 + out * d);
                    points.push_back(a + side * 0.5 + out * d + n * m);
                    points.push_back(a + out * d - side * (d / std::sqrt(side.Dot(side))));
                }
            }
            // The same corners, bit for bit.
            const bsm_pos* bodyCorners[3] = {&body[0], &body[1], &body[2]};
            const bsm_pos same[3] = {body[0], body[1], body[2]};
            const bsm_pos* sameCorners[3] = {&same[0], &same[1], &same[2]};
            // A model triangle off the body triangle's plane by more than its reach.
            const bsm_pos moved[3] = {body[0] + n * (4 * s + 4 * m), body[1] + n * (4 * s + 4 * m),
                                      body[2] + n * (4 * s + 4 * m)};
            const bsm_pos* movedCorners[3] = {&moved[0], &moved[1], &moved[2]};
            int clearOfBoth = 0, notClear = 0, clearOfBodyOnly = 0;
            for (const bsm_pos& x : points) {
                stitch::TrianglePairClearance pair(bodyCorners, sameCorners, bodyReachSqr, modelReachSqr);
                stitch::TriangleClearance alone(body[0], body[1], body[2], bodyReachSqr, bodyReachSqr);
                stitch::TriangleClearance model(same[0], same[1], same[2], bodyReachSqr, modelReachSqr);
                const bool both = alone.Clear(x) && model.Clear(x);
                EXPECT_EQ(pair.Clear(x), both) << x.x() << " " << x.y() << " " << x.z();
                ++(both ? clearOfBoth : notClear);

                stitch::TrianglePairClearance apart(bodyCorners, movedCorners, bodyReachSqr, modelReachSqr);
                stitch::TriangleClearance movedModel(moved[0], moved[1], moved[2], bodyReachSqr, modelReachSqr);
                stitch::TriangleClearance body2(body[0], body[1], body[2], bodyReachSqr, bodyReachSqr);
                const bool bodyClear = body2.Clear(x);
                EXPECT_EQ(apart.Clear(x), bodyClear && movedModel.Clear(x));
            }
            for (double u : {0.2, 0.5})
                for (double v : {0.1, 0.3}) {
                    const bsm_pos onModel = moved[0] + (moved[1] - moved[0]) * u + (moved[2] - moved[0]) * v;
                    stitch::TrianglePairClearance apart(bodyCorners, movedCorners, bodyReachSqr, modelReachSqr);
                    stitch::TriangleClearance body2(body[0], body[1], body[2], bodyReachSqr, bodyReachSqr);
                    clearOfBodyOnly += body2.Clear(onModel) ? 1 : 0;
                    EXPECT_FALSE(apart.Clear(onModel)) << "a vertex on the model triangle";
                }
            // The table reaches both answers, and vertices that only the
            // model triangle keeps.
            EXPECT_GT(clearOfBoth, 0);
            EXPECT_GT(notClear, 0);
            EXPECT_EQ(clearOfBodyOnly, 4);
        }
}

} // namespace
