// The statistics file of a model: rows per body, totals, and facets shared by
// faces counted once or for each face.
#include <gtest/gtest.h>

#include <sstream>

#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrModel.h"

namespace {

using modeltest::AddBox;
using modeltest::Env;
using modeltest::SetUpModel;

// Splits at newlines; a newline at the end of the text adds no empty entry, so the tests can
// compare line counts exactly.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class SdrStatistics : public ::testing::Test {
protected:
    Env env;
};

TEST_F(SdrStatistics, OneRowPerBodyAndTheTotals)
{
    SdrModel model;
    SetUpModel(model);
    model.SetUnitName(L"mm");
    AddBox(model, 7, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
    AddBox(model, 9, CPos3D(3, 0, 0), CPos3D(5, 1, 1), 20, true);
    ASSERT_TRUE(model.WriteStatistics("s", true, true));
    std::vector<std::string> lines = Lines(env.Read("s.stats"));
    // One header, two body rows and four lines of totals: 1 + 2 + 4 = 7.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[0].find("Surface Area"), std::string::npos);
    // Body 7: a unit cube, twelve triangles whose longest edges are face diagonals.
    int id = 0, n = 0;
    double minEdge = 0, maxEdge = 0;
    ASSERT_EQ(std::sscanf(lines[1].c_str(), "%d | %d | %lf | %lf", &id, &n, &minEdge, &maxEdge), 4);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(n, 12);
    // The minimum is sqrt(2), about 1.41421, and not the side length 1, since it ranges over the
    // longest edge of each triangle. The tolerance allows for digits lost in the text.
    EXPECT_NEAR(minEdge, std::sqrt(2.0), 1e-5);
    // Both boxes have twelve triangles, so 2 * 12 = 24.
    EXPECT_EQ(lines[3], "NumTotalTris 24");
    EXPECT_EQ(lines[4], "NumBkTris 0");
    EXPECT_EQ(lines[5], "User_Units mm");
    EXPECT_EQ(lines[6], "mesh_fileset_version 2");

    ASSERT_TRUE(model.WriteStatistics("short", true, false));
    // With the last argument false, the header must not name the angle column.
    EXPECT_EQ(Lines(env.Read("short.stats"))[0].find("Min angle"), std::string::npos);
    // The folder does not exist, so the file cannot be created and the call has to report it.
    EXPECT_FALSE(model.WriteStatistics("no/such/folder/s", true, false));
}

TEST_F(SdrStatistics, AFacetOfTwoFacesCountsOnceForItsSmallestFace)
{
    SdrModel model;
    SetUpModel(model);
    SdrFace* a = SdrModelMaker::CreateFace(1, SdrModelMaker::CreateBody(1, false, &model));
    SdrFace* b = SdrModelMaker::CreateFace(2, SdrModelMaker::CreateBody(2, false, &model));
    // One facet gets two cofacets, sides 0 and 1, which tie it to faces in two different bodies.
    SdrFacet* shared = SdrModelMaker::CreateFacet(&model, nullptr, -1);
    SdrModelMaker::CreateCofacet(a, shared, 0);
    SdrModelMaker::CreateCofacet(b, shared, 1);
    SdrVertex* v[3] = {SdrModelMaker::GetGlobalVertex(0, 0, 0, &model), SdrModelMaker::GetGlobalVertex(1, 0, 0, &model),
                       SdrModelMaker::GetGlobalVertex(0, 1, 0, &model)};
    // The triangle is stored once, on the shared facet, so a second row can only come from the way
    // facets are counted.
    SdrModelMaker::IssueGlobalTriangleWithLink(v[0], v[1], v[2], shared, &model, nullptr);
    for (bool once : {true, false}) {
        ASSERT_TRUE(model.WriteStatistics("s", once, false));
        std::vector<std::string> lines = Lines(env.Read("s.stats"));
        // Counted once, the facet fills one body row: 1 + 1 + 4 = 6 lines. Counted for both faces
        // it gives each body a row, so 7.
        EXPECT_EQ(lines.size(), once ? 6u : 7u) << "rows: " << (once ? 1 : 2);
    }
}

} // namespace
