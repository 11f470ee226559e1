// The model file: a stitched model saved and read back into a fresh model,
// and the reader's answers to edited and damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrModel.h"

namespace {

using modeltest::AddBox;
using modeltest::Env;
using modeltest::SetUpModel;

// Round-trips a model through one text file in a scratch folder. SaveTwoBoxes writes it and
// records the mesh counts, Text and Write let a test alter it as a string, and Load reads it into
// another model. The saved model is gone when SaveTwoBoxes returns, so later checks rest on the
// file and the saved counts.
class SdrModelFile : public ::testing::Test {
protected:
    // A model of two stitched boxes, saved as "m.sdr".
    void SaveTwoBoxes()
    {
        SdrModel model;
        SetUpModel(model);
        model.SetUnitName(L"millimetre");
        model.SetUnitConversion(0.001);
        AddBox(model, 7, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 100, true);
        // Sheet body, not inward. Its faces get ids 200 to 205, and the gap between x = 1 and x =
        // 2 keeps the two boxes from sharing points.
        AddBox(model, 9, CPos3D(2, 0, 0), CPos3D(3, 2, 1), 200, true, false, true);
        model.FindBody(7)->SetName("left box");
        ASSERT_TRUE(model.SaveModelFile("m"));
        // A facet used by a face of each body, the second one reversed.
        savedFacets = model.GetMesh()->facet_list.size();
        savedTriangles = model.GetMesh()->element_list.size();
        savedPoints = model.GetMesh()->point_list.size();
    }
    std::string Text() const { return env.Read("m.sdr"); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Load opens it.
    void Write(const std::string& text) const { std::ofstream(env.Path("m.sdr")) << text; }
    bool Load(SdrModel& model) const
    {
        model.SetWorkingFolder(env.dir.string());
        return model.LoadModelFile("m");
    }

    // Built before the test body runs, it makes the scratch folder current. SetUpModel takes its
    // working folder from there, so saving and loading meet in the same place.
    Env env;
    size_t savedFacets = 0, savedTriangles = 0, savedPoints = 0;
};

TEST_F(SdrModelFile, AStitchedModelReadsBackWhole)
{
    SaveTwoBoxes();
    SdrModel back;
    ASSERT_TRUE(Load(back));
    EXPECT_EQ(back.NumBodies(), 2);
    SdrBody* left = back.FindBody(7);
    SdrBody* right = back.FindBody(9);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->GetName(), "left box") << "a name with a blank comes back whole";
    EXPECT_FALSE(left->IsSheet());
    EXPECT_TRUE(right->IsSheet());
    EXPECT_EQ(left->NumFaces(), 6);
    // 203 = 200 + 3, the fourth side of the right box.
    EXPECT_NE(back.FindFace(203), nullptr);
    EXPECT_EQ(back.GetMesh()->facet_list.size(), savedFacets);
    EXPECT_EQ(back.GetMesh()->element_list.size(), savedTriangles);
    EXPECT_EQ(back.GetMesh()->point_list.size(), savedPoints);
    for (SdrTriangle* t = back.GetMesh()->FirstTriangle(); t; t = back.GetMesh()->NextTriangle(t)) {
        ASSERT_NE(t->GetFacet(), nullptr);
        SdrCofacet* c = t->GetFacet()->FirstCofacet();
        ASSERT_NE(c, nullptr);
        // Left corners have x of 0 or 1 and right ones 2 or 3, so 1.5 tells which body must own
        // the triangle's face.
        EXPECT_EQ(c->mFace->GetBody()->GetId(), t->GetVertex(0)->x() < 1.5 ? 7 : 9);
    }
    EXPECT_EQ(back.GetUnitName(), AString(L"millimetre"));
    EXPECT_DOUBLE_EQ(back.GetUnitConversion(), 0.001);
    // Load sets no tolerances, so this 1e-6, given by SetUpModel before saving, has to come back
    // through the file.
    EXPECT_DOUBLE_EQ(back.GetMinD(), 1e-6);
    EXPECT_TRUE(back.stitching_is_done);

    // Saving the model read gives the same file.
    back.SetWorkingFolder(env.dir.string());
    // Must be taken before the save, which overwrites the same file; read later, the text would be
    // compared with itself.
    const std::string first = Text();
    ASSERT_TRUE(back.SaveModelFile("m"));
    EXPECT_EQ(Text(), first);
}

TEST_F(SdrModelFile, TheFileNumbersItsPointsAndTriangles)
{
    SaveTwoBoxes();
    const std::string text = Text();
    // Searching backwards from position 0 can match only there, so this is a test of the file's
    // beginning.
    EXPECT_EQ(text.rfind("BEGIN VERSION_HEADER\n    2.000000 #Version Number\nEND VERSION_HEADER\n", 0), 0u);
    EXPECT_NE(text.find("\n1 0.0000000000000000"), std::string::npos) << "points are numbered from 1";
    EXPECT_NE(text.find("\n1   "), std::string::npos) << "triangles are numbered from 1";
    EXPECT_NE(text.find("  7 0 left box # id name\n"), std::string::npos);
    EXPECT_NE(text.find("1.000000e-03 millimetre #unitconv unitname\n"), std::string::npos);
}

// The saved text with one replacement made.
std::string Edited(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(SdrModelFile, TheVersionMustBeTwo)
{
    SaveTwoBoxes();
    const std::string text = Text();
    // 2.0000001 would round to 2 in single precision, so refusing it takes a finer comparison.
    for (auto [version, ok] : {std::pair{"2", true}, std::pair{"2.0", true}, std::pair{"2.0000001", false},
                               std::pair{"x", false}}) {
        Write(Edited(text, "    2.000000 #Version Number", std::string(version) + " #Version Number"));
        SdrModel back;
        EXPECT_EQ(Load(back), ok) << version;
    }
}

TEST_F(SdrModelFile, UnknownFacetCountReadsTheMeshWithoutFacets)
{
    SaveTwoBoxes();
    // 12 is two boxes of six sides, one model facet each.
    Write(Edited(Text(), "BEGIN FACET_DATA\n12 #nfacets", "BEGIN FACET_DATA\n-1 #nfacets"));
    SdrModel back;
    ASSERT_TRUE(Load(back));
    EXPECT_EQ(back.GetMesh()->facet_list.size(), 0u);
    EXPECT_EQ(back.GetMesh()->element_list.size(), savedTriangles);
    for (SdrTriangle* t = back.GetMesh()->FirstTriangle(); t; t = back.GetMesh()->NextTriangle(t))
        EXPECT_EQ(t->GetFacet(), nullptr);
}

TEST_F(SdrModelFile, TextAroundTheSectionsIsSkipped)
{
    SaveTwoBoxes();
    std::string text = "written by hand\n\n" + Text();
    text = Edited(text, "END BODY_DATA\n", "END BODY_DATA\nsome note\n\n");
    Write(text);
    SdrModel back;
    EXPECT_TRUE(Load(back));
    EXPECT_EQ(back.NumBodies(), 2);
}

TEST_F(SdrModelFile, PointsWithinTheStitchToleranceBecomeOne)
{
    SaveTwoBoxes();
    std::string text = Text();
    // Move point 2 onto point 1 but for 1e-9.
    size_t p1 = text.find("\n1 ");
    size_t p2 = text.find("\n2 ", p1);
    size_t end1 = text.find(" #pid", p1);
    // Skips the newline, the digit and the blank, then runs up to the tag, so both points end up
    // with identical coordinate text.
    std::string coords = text.substr(p1 + 3, end1 - p1 - 3);
    size_t end2 = text.find(" #pid", p2);
    text.replace(p2 + 3, end2 - p2 - 3, coords);
    Write(text);
    SdrModel back;
    // Triangles that collapse are refused by the mesh; the read goes on.
    Load(back);
    EXPECT_EQ(back.GetMesh()->point_list.size(), savedPoints - 1);
}

TEST_F(SdrModelFile, DamagedFilesAreRefusedWithoutACrash)
{
    SaveTwoBoxes();
    const std::string text = Text();
    const size_t mesh = text.find("faces_v2");
    const std::string cases[] = {
        "",
        "BEGIN VERSION_HEADER\n",
        text.substr(0, text.size() / 2),
        text.substr(0, mesh + 20),
        Edited(text, "\n1   ", "\n1   999999 "),          // a point number never defined
        Edited(text, "2 # nbodies", "99999999 # nbodies"),  // more bodies than written
        Edited(text, "    6 #nfaces", "    -4 #nfaces"),
        Edited(text, "points ", "points 2147483647 "),
    };
    // Each damaged text replaces the file and meets a new model, so no refused read can affect the
    // next case.
    for (const std::string& c : cases) {
        Write(c);
        SdrModel back;
        EXPECT_FALSE(Load(back)) << c.substr(0, 80);
    }
    SdrModel none;
    none.SetWorkingFolder(env.dir.string());
    EXPECT_FALSE(none.LoadModelFile("absent"));
    EXPECT_FALSE(none.ReadModelFile(nullptr));
}

TEST_F(SdrModelFile, AnEmptyModelRoundTrips)
{
    SdrModel model;
    SetUpModel(model);
    ASSERT_TRUE(model.SaveModelFile("m"));
    // This also matches a count such as 10; the body count after loading settles that it is zero.
    EXPECT_NE(Text().find("0 # nbodies"), std::string::npos);
    SdrModel back;
    ASSERT_TRUE(Load(back));
    EXPECT_EQ(back.NumBodies(), 0);
}

} // namespace
