// The incompatible-faceting fixer on small face pairs made in the test:
// crossing diagonals, a hanging node, crossing facet boundaries, refused
// pairs; and its refinement of a facet against a reference surface.
#include <gtest/gtest.h>

#include <cmath>

#include "../ModelFixture.h"
#include "SdrInterrogationManager/IncompatibleFacetingFixer.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SheetFixture.h"
#include "StitcherTestSupport.h"
#include "threadlib/cmu_text_error.h"

namespace {

using sheettest::AddSheet;
using sheettest::Area;
using sheettest::DiagonalSquare;
using sheettest::ModelTriangles;
using sheettest::P;
using stitchtest::LogCapture;

SdrFacet* FacetOf(SdrFace* f) { return f->FirstCofacet()->mFacet; }

// Whether both bodies have a vertex at the position, on one model vertex.
bool SharedVertexAt(SdrFace* a, SdrFace* b, const bsm_pos& p)
{
    auto find = [&](SdrBody* body) -> SdrVertex* {
        for (SdrVertex* v = body->FirstVertex(); v; v = body->NextVertex(v))
            if (v->SqrDistanceTo(p) < 1e-12)
                return v;
        return nullptr;
    };
    SdrVertex* va = find(a->GetBody());
    SdrVertex* vb = find(b->GetBody());
    return va && vb && SdrModelMaker::GetLinkedGlobalVertex(va) == SdrModelMaker::GetLinkedGlobalVertex(vb);
}

class Fixer : public ::testing::Test {
protected:
    void SetUp() override { modeltest::SetUpModel(m); }
    // The reference lists hold vertices of the model: they go first.
    void TearDown() override { IncompatibleFacetingFixer::ResetWorkLists(true); }
    SdrModel m;
};

// One square, two diagonals: the crossing is swapped away (equal diagonals,
// both locally Delaunay: the body of the larger id gives way) and both
// bodies end with the same triangles.
TEST_F(Fixer, CrossingDiagonalsAreSwappedIntoOne)
{
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 3}, {1, 2, 3}});
    const auto before1 = ModelTriangles(f1->GetBody());
    LogCapture log;
    IncompatibleFacetingFixer fixer(f1, f2, &m);
    EXPECT_TRUE(fixer.FixIncompatibleFaces());
    EXPECT_EQ(ModelTriangles(f1->GetBody()), before1);
    EXPECT_EQ(ModelTriangles(f2->GetBody()), before1);
    EXPECT_DOUBLE_EQ(Area(f2->GetBody()), 4.0);
    EXPECT_TRUE(log.Contains("SFPBD::CI      0: Collected 0 pepe, 0 peunpe, 0 unpepe, 1 unpeunpe Cuts 1"));
    EXPECT_TRUE(log.Contains("Swapped 1 Quads! Failed 0 unpe_unpe"));
    EXPECT_TRUE(log.Contains("SFPBD::ACV      Collected 0 pairs of verts to align"));
    EXPECT_TRUE(f2->GetBody()->BodyMeshIsOK(false, false, 0, false));
}

// Outside the preserved mode a crossing counts only when at least three of
// the four ends are already shared: the diagonals of two offset squares cross
// but share no end, and are neither recorded nor counted as strict.
TEST_F(Fixer, CrossingsNeedThreeSharedEnds)
{
    struct Case {
        double offset;
        int strict;
    } cases[] = {{0.0, 1}, {0.5, 0}};
    for (const Case& c : cases) {
        SdrModel model;
        modeltest::SetUpModel(model);
        const double o = c.offset;
        SdrFace* f1 = DiagonalSquare(model, 1);
        SdrFace* f2 = AddSheet(model, 2, {{o, o, 0}, {2 + o, o, 0}, {2 + o, 2 + o, 0}, {o, 2 + o, 0}},
                               {{0, 1, 3}, {1, 2, 3}});
        IncompatibleFacetingFixer fixer(f1, f2, &model);
        int strict = -1;
        EXPECT_FALSE(fixer.SwapQuads(true, 0, strict));
        EXPECT_EQ(strict, c.strict) << o;
        EXPECT_EQ(IncompatibleFacetingFixer::Crossings(IncompatibleFacetingFixer::kInteriorInterior).size(),
                  static_cast<size_t>(c.strict))
            << o;
    }
}

// A vertex of face2 in the middle of face1's diagonal lies on an interior
// edge: it is recorded as an interior point and inserted into that edge.
TEST_F(Fixer, HangingNodeOnAnInteriorEdgeIsInserted)
{
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}},
                           {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    LogCapture log;
    IncompatibleFacetingFixer fixer(f1, f2, &m);
    EXPECT_TRUE(fixer.FixIncompatibleFaces());
    EXPECT_TRUE(log.Contains("SFPBD::ICV      Collected 0 EV (0 & 0) and 1 IV (0 & 1)"));
    EXPECT_TRUE(log.Contains("SFPBD::ICV      Inserted 1 and failed in 0 Ndups= 0"));
    EXPECT_EQ(f1->GetBody()->NumTriangles(), 4);
    EXPECT_EQ(ModelTriangles(f1->GetBody()), ModelTriangles(f2->GetBody()));
    EXPECT_DOUBLE_EQ(Area(f1->GetBody()), 4.0);
    EXPECT_TRUE(f1->GetBody()->BodyMeshIsOK(false, false, 0, false));
}

// Two overlapping squares in one plane: their boundaries cross at (2, 1) and
// (1, 2); each crossing goes into both facets at one model vertex, and each
// square receives the other's corner that lies inside it. Areas stay.
TEST_F(Fixer, BoundaryCrossingsGoIntoBothFacets)
{
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}, {{0, 1, 3}, {1, 2, 3}});
    LogCapture log;
    IncompatibleFacetingFixer fixer(f1, f2, &m);
    fixer.FixIncompatibleFaces();
    EXPECT_TRUE(log.Contains("SFPBD::CPEI        2 PEEI. Total CEV= 4"));
    for (const bsm_pos& p : {bsm_pos(2, 1, 0), bsm_pos(1, 2, 0), bsm_pos(1, 1, 0), bsm_pos(2, 2, 0)})
        EXPECT_TRUE(SharedVertexAt(f1, f2, p)) << p.x() << " " << p.y();
    EXPECT_NEAR(Area(f1->GetBody()), 4.0, 1e-12);
    EXPECT_NEAR(Area(f2->GetBody()), 4.0, 1e-12);
    EXPECT_TRUE(f1->GetBody()->BodyMeshIsOK(false, false, 0, false));
    EXPECT_TRUE(f2->GetBody()->BodyMeshIsOK(false, false, 0, false));
}

// Faces without exactly one cofacet each, or of one body, are refused and
// nothing changes.
TEST_F(Fixer, PairsItCannotTakeAreRefusedUnchanged)
{
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 3}, {1, 2, 3}});
    SdrFacet* extra = SdrModelMaker::CreateBodyFacet(f2->GetBody(), -1);
    SdrModelMaker::CreateCofacet(f2, extra, 0);
    SdrFace* same = SdrModelMaker::CreateFace(11, f1->GetBody());
    SdrModelMaker::CreateCofacet(same, SdrModelMaker::CreateBodyFacet(f1->GetBody(), -1), 0);
    const int before = m.GetChangeCount();
    for (auto [a, b] : {std::pair{f1, f2}, std::pair{f1, same}}) {
        LogCapture log;
        IncompatibleFacetingFixer fixer(a, b, &m);
        EXPECT_FALSE(fixer.FixIncompatibleFaces());
        EXPECT_TRUE(log.Contains("We need two faces with one cofacet each"));
    }
    EXPECT_EQ(m.GetChangeCount(), before);
}

// Close vertices are aligned: a corner of face2 a hundredth of the
// tolerance from face1's corner (but beyond the stitch distance) is re-linked
// to face1's model vertex and moved onto it.
TEST_F(Fixer, CloseVerticesAreAligned)
{
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = AddSheet(m, 2, {{2.0005, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}}, {{0, 1, 2}, {0, 2, 3}});
    FacetOf(f1)->SetMaxDeviation(0.01);
    ASSERT_FALSE(SharedVertexAt(f1, f2, bsm_pos(2, 2, 0)));
    LogCapture log;
    IncompatibleFacetingFixer fixer(f1, f2, &m);
    EXPECT_TRUE(fixer.FixIncompatibleFaces());
    EXPECT_TRUE(log.Contains("SFPBD::ACV      Collected 1 pairs of verts to align"));
    EXPECT_TRUE(SharedVertexAt(f1, f2, bsm_pos(2, 2, 0)));
}

// The interior edge of a sheet's body mesh.
SdrEdge* InteriorEdge(SdrFace* f)
{
    SdrBody* b = f->GetBody();
    for (SdrEdge* e = b->FirstEdge(); e; e = b->NextEdge(e))
        if (!e->IsFacetBoundary())
            return e;
    return nullptr;
}

// The edge-to-swap choice: an edge that is not locally Delaunay gives way;
// of two locally Delaunay edges, the one whose swap makes the longer
// diagonal; one swappable edge is taken as it is, none gives none.
TEST_F(Fixer, EdgeToSwapChoice)
{
    // A quad whose diagonal (0,0)-(2,2) is locally Delaunay (opposite angles
    // of 80 degrees) and the same quad split the other way (not Delaunay).
    const std::vector<P> quad = {{0, 0, 0}, {2.2, -0.2, 0}, {2, 2, 0}, {-0.2, 2.2, 0}};
    SdrFace* f1 = AddSheet(m, 1, quad, {{0, 1, 2}, {0, 2, 3}});
    SdrFace* f2 = AddSheet(m, 2, quad, {{0, 1, 3}, {1, 2, 3}});
    // A flat kite split by its short diagonal (locally Delaunay); its swap
    // would make a diagonal of squared length 4 against 11.52 of f1's.
    SdrFace* kite = AddSheet(m, 3, {{4, 5, 0}, {5, 4.9, 0}, {6, 5, 0}, {5, 5.1, 0}}, {{0, 1, 3}, {1, 2, 3}});
    IncompatibleFacetingFixer fixer(f1, f2, &m);
    SdrEdge* d1 = InteriorEdge(f1);
    SdrEdge* d2 = InteriorEdge(f2);
    SdrEdge* k = InteriorEdge(kite);
    ASSERT_TRUE(d1 && d2 && k);
    EXPECT_TRUE(IncompatibleFacetingFixer::IsLocallyDelaunay(d1));
    EXPECT_FALSE(IncompatibleFacetingFixer::IsLocallyDelaunay(d2));
    EXPECT_TRUE(IncompatibleFacetingFixer::IsLocallyDelaunay(k));
    EXPECT_EQ(fixer.ChooseEdgeToSwap(d1, d2), d2);
    EXPECT_EQ(fixer.ChooseEdgeToSwap(d2, d1), d2);
    EXPECT_EQ(fixer.ChooseEdgeToSwap(d1, k), d1);
    EXPECT_EQ(fixer.ChooseEdgeToSwap(k, d1), d1);
    SdrBody* b1 = f1->GetBody();
    SdrEdge* boundary = b1->FindEdge(b1->FirstTriangle()->GetVertex(0), b1->FirstTriangle()->GetVertex(1));
    ASSERT_TRUE(boundary && boundary->IsFacetBoundary());
    EXPECT_EQ(fixer.ChooseEdgeToSwap(boundary, k), k);
    EXPECT_EQ(fixer.ChooseEdgeToSwap(boundary, boundary), nullptr);
}

// ---- Refinement against a reference surface ----

// A roof over the square 0..2: four triangles meeting at (1, 1, 0.5).
SdrFace* Roof(SdrModel& m, int id)
{
    return AddSheet(m, id, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0.5}},
                    {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
}

// Dented edges of a flat square against the roof: the diagonal's midpoint
// lies 0.5 below the roof; the refinement inserts points of the roof until
// the largest dent has shrunk.
TEST_F(Fixer, DentedEdgesAreRefinedTowardsTheReference)
{
    SdrFace* flat = DiagonalSquare(m, 1);
    SdrFace* roof = Roof(m, 2);
    FacetOf(flat)->SetMaxDeviation(0.05);
    IncompatibleFacetingFixer fixer(flat, roof, &m);
    fixer.SetTolerances();
    IncompatibleFacetingFixer::Reference reference;
    IncompatibleFacetingFixer::CopyFacetTriangles(FacetOf(roof), reference);
    ASSERT_EQ(reference.size(), 4u);
    // A point above the roof's apex projects into its faces; a point beyond
    // the roof's edge onto the nearest plane of all.
    EXPECT_NEAR(IncompatibleFacetingFixer::NearestReferencePoint(bsm_pos(1, 0.9, 0.45), reference).z(), 0.45, 1e-9);
    const bsm_pos outside = IncompatibleFacetingFixer::NearestReferencePoint(bsm_pos(1, -1, 0), reference);
    EXPECT_NEAR(outside.y(), -0.8, 1e-9);
    EXPECT_NEAR(outside.z(), -0.4, 1e-9);
    SdrEdge* selected = nullptr;
    double before = -1.0;
    EXPECT_EQ(fixer.CountDentedEdges(FacetOf(flat), reference, selected, before), 1);
    EXPECT_NEAR(before, 0.25 * 4.0 / 5.0, 1e-9); // the midpoint to the roof's planes
    LogCapture log;
    fixer.RefineDentedEdges(FacetOf(flat), reference, 8);
    EXPECT_TRUE(log.Contains("SFPBD::RDOF    ipass= 0; NDentedEdges= 1"));
    double after = -1.0;
    fixer.CountDentedEdges(FacetOf(flat), reference, selected, after);
    EXPECT_LT(after, before);
    EXPECT_GT(flat->GetBody()->NumTriangles(), 2);
    // A facet on its own reference has no dent: the refinement ends at once.
    IncompatibleFacetingFixer::CopyFacetTriangles(FacetOf(flat), IncompatibleFacetingFixer::ReferenceList(1));
    IncompatibleFacetingFixer::CopyFacetTriangles(FacetOf(roof), IncompatibleFacetingFixer::ReferenceList(2));
    const int changes = m.GetChangeCount();
    EXPECT_TRUE(fixer.RefineDentedEdges(FacetOf(flat), IncompatibleFacetingFixer::ReferenceList(1), 5));
    EXPECT_EQ(m.GetChangeCount(), changes);
    EXPECT_FALSE(fixer.FacetsHaveDentedEdges());
}

// Long edges: with the ratio check a facet whose longest edge is short
// against its boundary is left alone; with boundaryOnly the refinement stops
// at an interior longest edge; a boundary longest edge is split and the area
// stays.
TEST_F(Fixer, LongEdgeRefinement)
{
    SdrFace* strip = AddSheet(m, 1, {{0, 0, 0}, {8, 0, 0}, {8, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    SdrFace* other = DiagonalSquare(m, 2);
    IncompatibleFacetingFixer fixer(strip, other, &m);
    IncompatibleFacetingFixer::Reference reference;
    IncompatibleFacetingFixer::CopyFacetTriangles(FacetOf(strip), reference);
    const int before = m.GetChangeCount();
    {
        LogCapture log;
        EXPECT_TRUE(fixer.RefineLongEdges(FacetOf(strip), reference, -1, false));
        EXPECT_TRUE(log.Contains("RatioCheck is on. npass= 20"));
        EXPECT_TRUE(log.Contains("SFPBD::RLE  0: max/rms= 2.0"));
    }
    EXPECT_TRUE(fixer.RefineLongEdges(FacetOf(strip), reference, 3, true));
    EXPECT_EQ(m.GetChangeCount(), before);
    // One long triangle: its longest edge is on the boundary.
    SdrFace* sliver = AddSheet(m, 3, {{0, 0, 5}, {8, 0, 5}, {0, 1, 5}}, {{0, 1, 2}});
    IncompatibleFacetingFixer::CopyFacetTriangles(FacetOf(sliver), reference);
    IncompatibleFacetingFixer fixer2(sliver, other, &m);
    EXPECT_TRUE(fixer2.RefineLongEdges(FacetOf(sliver), reference, 2, false));
    EXPECT_EQ(sliver->GetBody()->NumTriangles(), 3);
    EXPECT_NEAR(Area(sliver->GetBody()), 4.0, 1e-12);
    EXPECT_TRUE(sliver->GetBody()->BodyMeshIsOK(false, false, 0, false));
}

// Angles and the share of interior vertices decide what the facet
// refinement touches.
TEST_F(Fixer, FacetRefinementSelection)
{
    // A needle whose longest edge is interior has bad angles; the same
    // needle alone (longest edge on the boundary) is good.
    SdrFace* pair = AddSheet(m, 1, {{0, 0, 0}, {10, 0, 0}, {5, 0.2, 0}, {5, -0.2, 0}}, {{0, 1, 2}, {1, 0, 3}});
    SdrFace* single = AddSheet(m, 2, {{0, 0, 1}, {10, 0, 1}, {5, 0.2, 1}}, {{0, 1, 2}});
    EXPECT_FALSE(IncompatibleFacetingFixer::HasGoodAngles(pair->GetBody()->FirstTriangle()));
    EXPECT_TRUE(IncompatibleFacetingFixer::HasGoodAngles(single->GetBody()->FirstTriangle()));
    // The square with a centre vertex: one interior vertex of five (20 %)
    // needs no refinement, and RefineFacet leaves it unchanged.
    SdrFace* centred = AddSheet(m, 3, {{0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}, {1, 1, 2}},
                                {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    EXPECT_FALSE(IncompatibleFacetingFixer::FacetNeedsRefinement(FacetOf(centred)));
    IncompatibleFacetingFixer fixer(centred, pair, &m);
    IncompatibleFacetingFixer::Reference reference;
    IncompatibleFacetingFixer::CopyFacetTriangles(FacetOf(centred), reference);
    const int before = m.GetChangeCount();
    EXPECT_TRUE(fixer.RefineFacet(FacetOf(centred), reference));
    EXPECT_EQ(m.GetChangeCount(), before);
    // The needle pair has no interior vertex: its bad triangles are split
    // along their longest edge, and no area is lost.
    EXPECT_TRUE(IncompatibleFacetingFixer::FacetNeedsRefinement(FacetOf(pair)));
    IncompatibleFacetingFixer fixer2(pair, centred, &m);
    IncompatibleFacetingFixer::CopyFacetTriangles(FacetOf(pair), reference);
    EXPECT_TRUE(fixer2.RefineFacet(FacetOf(pair), reference));
    EXPECT_GT(pair->GetBody()->NumTriangles(), 2);
    EXPECT_NEAR(Area(pair->GetBody()), 2.0, 1e-9);
    EXPECT_TRUE(pair->GetBody()->BodyMeshIsOK(false, false, 0, false));
}

// The further tests: a point on a facet (inside, on its boundary, too far),
// an edge above a point, and an edge on the other body of the pair; without
// a second body the last is an impossible state and throws.
TEST_F(Fixer, PointAndEdgeTests)
{
    SdrFace* f1 = DiagonalSquare(m, 1);
    SdrFace* f2 = DiagonalSquare(m, 2);
    FacetOf(f1)->SetMaxDeviation(0.05);
    IncompatibleFacetingFixer fixer(f1, f2, &m);
    fixer.SetTolerances();
    struct Case {
        bsm_pos p;
        bool on, boundary;
    } cases[] = {{{0.5, 1.5, 0.01}, true, false}, {{1, 0, 0.05}, true, true}, {{1, 1.5, 0.5}, false, false}};
    for (const Case& c : cases) {
        bool boundary = !c.boundary;
        bsm_pos at;
        EXPECT_EQ(fixer.PointOnFacet(c.p, FacetOf(f1), boundary, at), c.on) << c.p.y();
        if (c.on) {
            EXPECT_EQ(boundary, c.boundary) << c.p.y();
        }
    }
    SdrTriangle* t = f1->GetBody()->FirstTriangle();
    SdrEdge* above = fixer.EdgeAbovePoint(bsm_pos(1, 0, 0.05), t);
    ASSERT_NE(above, nullptr);
    EXPECT_NEAR(above->From->y() + above->To->y(), 0.0, 1e-12);
    EXPECT_EQ(fixer.EdgeAbovePoint(bsm_pos(1, 0, 0.5), t), nullptr);
    EXPECT_TRUE(fixer.EdgeOnOtherBody(above));
    IncompatibleFacetingFixer alone(f1, nullptr, &m);
    EXPECT_THROW(alone.EdgeOnOtherBody(above), cmu_text_error);
}

} // namespace
