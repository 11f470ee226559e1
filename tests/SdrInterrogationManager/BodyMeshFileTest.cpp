// The internal body-mesh file: a stitched model saved as its model mesh and
// abstract model, read back into a fresh model; non-manifold model edges
// refused with their records; and the comparison of two abstract models.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "StitcherTestSupport.h"
#include "bsmmesh/bsm_abstract_model.h"

namespace {

using modeltest::AddBox;
using modeltest::BoxBody;
using modeltest::Env;
using modeltest::SetUpModel;
using stitchtest::LogCapture;

// Sets an environment variable for the life of the scope.
class EnvVar {
public:
    // The pointer is kept, not the text, so the name must outlive the object; the string literal
    // passed below does. An earlier value of the variable is overwritten here and is not put back
    // at the end of the scope, where the variable is removed.
    explicit EnvVar(const char* name) : m_name(name) { setenv(name, "1", 1); }
    ~EnvVar() { unsetenv(m_name); }

private:
    const char* m_name;
};

class BodyMeshFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Body 1 is a unit cube with faces 10 to 15. The unit name and the body name give the
        // saved file something to carry across. No stitcher runs here, so the flag is set by hand
        // to make the model count as stitched.
        SetUpModel(model);
        model.SetUnitName(L"mm");
        box = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
        box.body->SetName("plate");
        model.stitching_is_done = true;
    }
    // Turns n points into n - 1 segments appended to the model edge with this ID, which operator[]
    // creates on first use. Points p0, p1, p2 give (p0, p1) and (p1, p2); a closed loop must
    // therefore repeat its first point at the end. Writing the test as i + 1 < size() keeps an
    // empty list from wrapping the unsigned count.
    void Edge(int id, std::vector<CPos3D> points)
    {
        SdrBodyModelEdge& e = box.body->mModelEdges[id];
        for (size_t i = 0; i + 1 < points.size(); ++i)
            e.segments.emplace_back(points[i], points[i + 1]);
    }
    // Declared first, so it is built before the model and the box and destroyed after them.
    Env env;
    SdrModel model;
    BoxBody box;
};

TEST_F(BodyMeshFile, SavedModelReadsBackAsSheetBodiesOnTheSameMesh)
{
    // The bottom square of the box as two model edges: one closed chain.
    Edge(1, {CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(1, 1, 0)});
    Edge(2, {CPos3D(1, 1, 0), CPos3D(0, 1, 0), CPos3D(0, 0, 0)});
    // Must be set before the save, because the log line looked for below comes from the read-back
    // check. The comparison writes its differences with the ::CABM mark, so the absence of that
    // mark means the saved and reread models agreed.
    EnvVar check("TestAbstractBsmModelWrite");
    LogCapture log;
    ASSERT_TRUE(model.SaveInternalBodyMeshFile("bodies")) << log.Text();
    EXPECT_TRUE(log.Contains("test_read Read() successful")) << log.Text();
    EXPECT_FALSE(log.Contains("::CABM")) << log.Text();
    EXPECT_TRUE(std::filesystem::exists(env.Path("bodies.msh")));
    EXPECT_TRUE(std::filesystem::exists(env.Path("bodies.2dmd")));

    // A fresh model, so whatever is found in it below can only have come from the two files.
    SdrModel back;
    SetUpModel(back);
    ASSERT_TRUE(back.ReadBodyMeshesFromMshFile("bodies")) << log.Text();
    EXPECT_FALSE(log.Contains("gft is null"));
    SdrBody* body = back.FirstBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(back.NextBody(body), nullptr);
    EXPECT_EQ(body->GetId(), 1);
    EXPECT_TRUE(body->IsSheet());
    EXPECT_EQ(body->GetName(), "plate");
    std::vector<int> faceIds;
    // The ASSERT on the cofacet count comes before the facet is used: a face with no cofacet would
    // give a pointer that must not be followed.
    for (SdrFace* f = body->FirstFace(); f; f = body->NextFace(f)) {
        faceIds.push_back(f->GetId());
        ASSERT_EQ(f->CofacetCount(), 1) << f->GetId();
        SdrFacet* facet = f->FirstCofacet()->mFacet;
        EXPECT_EQ(facet->NumElements(), 2) << "each side's two triangles";
    }
    EXPECT_EQ(faceIds, (std::vector<int>{10, 11, 12, 13, 14, 15}));
    // Six sides of two triangles each make 12 elements, so no triangle was lost or doubled on the
    // way.
    EXPECT_EQ(back.GetMesh()->element_list.size(), 12u);
    // The model edges join the same points as the ones saved (each segment
    // in its mesh edge's direction).
    auto joins = [](const std::pair<CPos3D, CPos3D>& s, const CPos3D& a, const CPos3D& b) {
        // Accepts either direction. Exact comparison of coordinates is enough here because the
        // corners are made of 0 and 1 only.
        return (s.first == a && s.second == b) || (s.first == b && s.second == a);
    };
    ASSERT_EQ(body->mModelEdges.size(), 2u);
    const auto& first = body->mModelEdges.at(1).segments;
    const auto& second = body->mModelEdges.at(2).segments;
    // The sizes are asserted, not just expected, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    // The direction of a segment is free but its place in the chain is not: segment i of the edge
    // must still be the i-th one that was saved.
    EXPECT_TRUE(joins(first[0], CPos3D(0, 0, 0), CPos3D(1, 0, 0)));
    EXPECT_TRUE(joins(first[1], CPos3D(1, 0, 0), CPos3D(1, 1, 0)));
    EXPECT_TRUE(joins(second[0], CPos3D(1, 1, 0), CPos3D(0, 1, 0)));
    EXPECT_TRUE(joins(second[1], CPos3D(0, 1, 0), CPos3D(0, 0, 0)));
}

TEST_F(BodyMeshFile, NonManifoldModelEdgesStopTheSave)
{
    // Three edges from one corner: a point with three hits.
    Edge(1, {CPos3D(0, 0, 0), CPos3D(1, 0, 0)});
    Edge(2, {CPos3D(0, 0, 0), CPos3D(0, 1, 0)});
    Edge(3, {CPos3D(0, 0, 0), CPos3D(0, 0, 1)});
    LogCapture log;
    EXPECT_FALSE(model.SaveInternalBodyMeshFile("bodies"));
    EXPECT_TRUE(log.Contains("has 3 hits")) << log.Text();
    EXPECT_TRUE(log.Contains("quit now A"));
    SdrNonManifoldVerticesOn2DBody* record = model.FindNonManifoldVerticesError(box.body);
    ASSERT_NE(record, nullptr);
    // One entry only: the far ends, with one hit each, are not recorded as non-manifold.
    EXPECT_EQ(record->mEdgeCounts, std::vector<int>{3});
    EXPECT_EQ(SdrCountPendingReporters(108), 1);
    // The refusal comes before the mesh file is written, so a failed save leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(env.Path("bodies.msh")));
}

TEST_F(BodyMeshFile, MissingOrDamagedFilesAreReadErrors)
{
    SdrModel back;
    SetUpModel(back);
    // One capture spans the whole test and its text accumulates, so each failure below is
    // recognised by a message of its own.
    LogCapture log;
    EXPECT_FALSE(back.ReadBodyMeshesFromMshFile("absent"));
    EXPECT_TRUE(log.Contains("read failed"));

    // Five points give four segments, and repeating the first point closes the loop. Each corner
    // then ends exactly two segments, which the save accepts.
    Edge(1, {CPos3D(0, 0, 0), CPos3D(1, 0, 0), CPos3D(1, 1, 0), CPos3D(0, 1, 0), CPos3D(0, 0, 0)});
    ASSERT_TRUE(model.SaveInternalBodyMeshFile("bodies"));
    const AString base = AString::FromUtf8(env.Path("bodies"));
    // The same summary text goes to the read and to the write below, so the altered abstract model
    // still carries the summary of the mesh it was saved with.
    const AString summary = model.GetMesh()->SummaryText();
    bsm_abstract_model saved;
    ASSERT_TRUE(saved.Read(base, summary)) << saved.LastError().ToUtf8();

    // A face ID given twice, which the model maker refuses.
    bsm_abstract_model twice = saved;
    // Pushing an element of the vector onto the same vector is allowed by the standard library,
    // even when the storage has to grow.
    twice.bodies[0].faces.push_back(twice.bodies[0].faces[0]);
    ASSERT_TRUE(twice.Write(base, summary));
    SdrModel refused;
    SetUpModel(refused);
    EXPECT_FALSE(refused.ReadBodyMeshesFromMshFile("bodies"));
    EXPECT_TRUE(log.Contains("not made"));

    // Only the abstract model is damaged; the mesh file from the save stays as it was, so the
    // failure comes from the body count that is not a number. The temporary stream is destroyed at
    // the end of the statement, which flushes and closes the file before it is read.
    std::ofstream(env.Path("bodies.2dmd"), std::ios::trunc) << "<abstract_model>\n  nbodies x\n";
    SdrModel damaged;
    SetUpModel(damaged);
    EXPECT_FALSE(damaged.ReadBodyMeshesFromMshFile("bodies"));
    EXPECT_TRUE(log.Contains("abstract model not read"));
    // A failed read must not leave a half-made body in the model.
    EXPECT_EQ(damaged.FirstBody(), nullptr);
}

bsm_abstract_model SmallAbstractModel()
{
    bsm_abstract_model m;
    m.model_name = L"m";
    m.user_unit_name = L"mm";
    bsm_abm_body b;
    b.body_id = 4;
    // The cofacets are pairs of facet ID and sense: facet 1 with sense 0 and facet 2 with sense 1.
    // The facet map below names face 7 for the same two facets, so the model agrees with itself.
    b.faces.push_back({7, {{1, 0}, {2, 1}}});
    // The chain holds pairs of from and to IDs, each starting where the one before ended: 1 to 2,
    // then 2 to 3.
    b.edges.push_back({3, {{1, 2}, {2, 3}}});
    m.bodies.push_back(b);
    m.facet_face_map = {{1, 7}, {2, 7}};
    return m;
}

TEST(CompareAbstractModels, EveryDifferenceIsOneLine)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(bsm_abstract_model&);
        const char* line;
    };
    // The leading numbers in the expected lines are indices, not IDs. In "0 0 1 order differs 1 0"
    // they are body 0, face 0, cofacet 1, followed by the sense in the first model and in the
    // second. "[0 0 1] 3 9" is body 0, edge 0, segment 1, with its two end IDs.
    const Case cases[] = {
        {"unit", [](bsm_abstract_model& m) { m.user_unit_name = L"in"; }, "::CABM      unit names differ\n"},
        {"extra body", [](bsm_abstract_model& m) { m.bodies.push_back({}); }, "::CABM      number of bodies differ\n"},
        {"face id", [](bsm_abstract_model& m) { m.bodies[0].faces[0].face_id = 8; }, "::CABM      0 0 Face ids differ\n"},
        {"sense", [](bsm_abstract_model& m) { m.bodies[0].faces[0].cofacets[1].second = 0; },
         "::CABM      0 0 1 order differs 1 0\n"},
        {"segment end", [](bsm_abstract_model& m) { m.bodies[0].edges[0].chain[1].second = 9; },
         "::CABM      [0 0 1] 3 9 To Ids are different\n"},
        {"facet map", [](bsm_abstract_model& m) { m.facet_face_map[2] = 5; },
         "::CABM      Facet 2 connects 7 in abm1 and 5 in abm2. Why?\n"},
    };
    const bsm_abstract_model a = SmallAbstractModel();
    {
        LogCapture log;
        // The return value is true for equal models and, below, for differing ones as well;
        // differences show only in the log.
        EXPECT_TRUE(SdrModel::CompareAbstractModels(a, a));
        EXPECT_FALSE(log.Contains("::CABM"));
    }
    for (const Case& c : cases) {
        // Each case changes a new copy in one place and has its own log. Comparing the whole text,
        // not searching in it, also proves that one change does not cause a second line.
        bsm_abstract_model b = SmallAbstractModel();
        c.change(b);
        LogCapture log;
        EXPECT_TRUE(SdrModel::CompareAbstractModels(a, b));
        EXPECT_EQ(log.Text(), c.line) << c.name;
    }
}

} // namespace
