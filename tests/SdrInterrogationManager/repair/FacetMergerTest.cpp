// The facet merger on overlapping coplanar facets of one body mesh.
#include <gtest/gtest.h>

#include <map>

#include "../../mesh/ProcessStateReset.h"
#include "../ModelFixture.h"
#include "SdrInterrogationManager/FacetMerger.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherTestSupport.h"

namespace {

using stitchtest::LogCapture;

struct XY {
    double x, y;
};

struct OverlapBody {
    SdrModel model;
    SdrBody* body = nullptr;
    std::vector<SdrFace*> faces;
    std::vector<SdrFacet*> facets;
    OverlapBody()
    {
        modeltest::SetUpModel(model);
        body = SdrModelMaker::CreateBody(1, true, &model);
    }
    // A facet on a new face with the triangles (counter-clockwise in z = 0).
    SdrFacet* AddFacet(const std::vector<std::array<XY, 3>>& tris)
    {
        SdrFace* face = SdrModelMaker::CreateFace(static_cast<int>(faces.size()) + 1, body);
        SdrFacet* facet = SdrModelMaker::CreateBodyFacet(body, -1);
        SdrModelMaker::CreateCofacet(face, facet, 0);
        faces.push_back(face);
        facets.push_back(facet);
        AddTriangles(facet, tris);
        return facet;
    }
    void AddTriangles(SdrFacet* facet, const std::vector<std::array<XY, 3>>& tris)
    {
        for (const auto& t : tris) {
            SdrVertex* v[3];
            for (int i = 0; i < 3; ++i)
                v[i] = SdrModelMaker::GetBodyVertex(t[i].x, t[i].y, 0, body);
            EXPECT_NE(SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], facet, body), nullptr);
        }
    }
    // Area per set of face ids of the body facets.
    std::map<std::vector<int>, double> AreaByFaces() const
    {
        std::map<std::vector<int>, double> out;
        for (SdrFacet* f = body->FirstFacet(); f; f = body->NextFacet(f)) {
            std::vector<int> ids;
            for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
                ids.push_back(c->mFace->GetId());
            std::sort(ids.begin(), ids.end());
            for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t))
                out[ids] += t->GetArea();
        }
        return out;
    }
    int Intersections() const
    {
        SdrStack<SdrPieRecord> pie;
        SdrStack<SdrEeiRecord> eei;
        SdrStack<SdrTeiRecord> tei;
        return body->GetMesh()->CountIntersections(pie, eei, tei, 1e-16, 1e-16);
    }
};

// Two squares of two faces overlapping in the strip 1..2: the result holds the
// part of each face alone and the common part on a facet of both faces.
TEST(FacetMerger, OverlappingFacetsOfTwoFaces)
{
    OverlapBody m;
    SdrFacet* a = m.AddFacet({{{{0, 0}, {2, 0}, {2, 2}}}, {{{0, 0}, {2, 2}, {0, 2}}}});
    SdrFacet* b = m.AddFacet({{{{1, 0}, {3, 0}, {3, 2}}}, {{{1, 0}, {3, 2}, {1, 2}}}});
    ASSERT_GT(m.Intersections(), 0);
    LogCapture log;
    FacetMerger merger(a, b, m.body);
    EXPECT_TRUE(merger.MergeFacets());
    const auto areas = m.AreaByFaces();
    EXPECT_NEAR(areas.at({1}), 2.0, 1e-9);
    EXPECT_NEAR(areas.at({2}), 2.0, 1e-9);
    EXPECT_NEAR(areas.at({1, 2}), 2.0, 1e-9);
    EXPECT_EQ(m.Intersections(), 0);
    EXPECT_TRUE(log.Contains("newft2"));
}

// One facet whose two triangles overlap: everything lands on one facet of the
// first facet's face; the union's area is kept and nothing crosses.
TEST(FacetMerger, SelfOverlappingFacet)
{
    OverlapBody m;
    SdrFacet* a = m.AddFacet({{{{0, 0}, {2, 0}, {0, 2}}}, {{{1, 0}, {3, 0}, {1, 2}}}});
    LogCapture log;
    FacetMerger merger(a, a, m.body);
    EXPECT_TRUE(merger.MergeFacets());
    const auto areas = m.AreaByFaces();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_NEAR(areas.at({1}), 3.5, 1e-9);
    EXPECT_EQ(m.Intersections(), 0);
    EXPECT_TRUE(log.Contains("FM::CTTBT Newft1"));
    EXPECT_FALSE(log.Contains("newft2"));
}

// Two segments touch when they cross or an end of one lies inside the other.
TEST(FacetMerger, SegmentsTouch)
{
    SdrModel model;
    modeltest::SetUpModel(model);
    bsm_point a(0, 0, 0), b(2, 0, 0), c(1, -1, 0), d(1, 1, 0), e(1, 0, 0), f(3, 0, 0), g(5, 0, 0);
    EXPECT_TRUE(FacetMerger::SegmentsTouch(&a, &b, &c, &d));  // crossing
    EXPECT_TRUE(FacetMerger::SegmentsTouch(&a, &b, &e, &d));  // an end inside the other
    EXPECT_FALSE(FacetMerger::SegmentsTouch(&a, &b, &f, &g)); // apart on one line
}

} // namespace
