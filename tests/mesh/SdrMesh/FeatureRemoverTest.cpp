// Small-feature removal on real model meshes: short edges collapse within the
// facets' defeature lengths; wire vertices and box faces stay; the
// removability thresholds; the helpers the repair code uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SdrMesh/SdrFeatureRemover.h"
#include "SdrTestSupport.h"
#include "bsmmesh/bsm_basic.h"

namespace {

using sdrtest::Area;
using sdrtest::GridMesh;

void SetDefeatureLength(SdrFacet* f, double l)
{
    f->mDefeatureLength = l;
    f->mDefeatureLengthSqr = l < 0 ? -1 : l * l;
}

double ShortestEdge(SdrMesh& mesh)
{
    double s = 1e30;
    for (SdrEdge* e = mesh.FirstEdge(); e; e = mesh.NextEdge(e))
        s = std::min(s, std::sqrt(e->LengthSquared()));
    return s;
}

// A 4x4 grid whose vertex (2,2) sits 0.03 from (3,2): one short edge. The
// deviation measure is the one the repair code sets for body meshes.
struct ShortEdgeMesh : GridMesh {
    ShortEdgeMesh() : GridMesh(4, 4)
    {
        mesh.MovePoint(g.At(2, 2), 2.97, 2, 0, true);
        SetDefeatureLength(g.facet, 0.05);
        previous = SetDeviationCallback(DefaultDeviation);
    }
    ~ShortEdgeMesh() { SetDeviationCallback(previous); }
    // Runs the remover: the short edge goes and none shorter than 0.05 stays.
    void RemoveTheShortEdge()
    {
        const size_t points = mesh.point_list.size();
        SdrFeatureRemover remover(&mesh);
        remover.mTolSqr = 1e-12;
        ASSERT_TRUE(remover.Run(true));
        EXPECT_LT(mesh.point_list.size(), points);
        EXPECT_GE(ShortestEdge(mesh), 0.05);
    }
    SdrDeviationFn previous = nullptr;
};

TEST(FeatureRemover, TheShortEdgeCollapsesAndTheSurfaceStays)
{
    ShortEdgeMesh m;
    // The short edge goes; flat neighbours may follow where the angles improve.
    m.RemoveTheShortEdge();
    for (double x : {0.0, 4.0})
        for (double y : {0.0, 4.0}) {
            bsm_point* c = m.mesh.FindPointAt(x, y, 0);
            EXPECT_LT(c->SqrDistanceTo(bsm_pos(x, y, 0)), 1e-24) << "a corner is kept";
        }
    EXPECT_NEAR(Area(m.mesh), 16.0, 1e-9);
    EXPECT_TRUE(bsm_basic::VerifyMesh(&m.mesh, true, 1));
}

TEST(FeatureRemover, AWireVertexIsNeverTheMover)
{
    ShortEdgeMesh m;
    SdrVertex* wire = m.g.At(2, 2);
    wire->mWireMark = 1;
    static std::vector<SdrVertex*> s_movers;
    s_movers.clear();
    SdrFeatureRemover remover(&m.mesh);
    remover.mTolSqr = 1e-12;
    remover.mMoved = [](SdrVertex* mover, SdrVertex*) { s_movers.push_back(mover); };
    ASSERT_TRUE(remover.Run(false));
    ASSERT_FALSE(s_movers.empty());
    EXPECT_EQ(std::count(s_movers.begin(), s_movers.end(), wire), 0);
    EXPECT_GT(wire->GetEdgeCount(), 0);
    EXPECT_EQ(m.mesh.FindEdge(wire, m.g.At(3, 2)), nullptr) << "(3,2) moved onto the wire vertex";
    m.mesh.UnissueOrphanVertices(true);
}

TEST(FeatureRemover, NothingShortMeansOnePassAndNoChange)
{
    GridMesh m(3, 3);
    SetDefeatureLength(m.g.facet, -1); // unset: only deviation could make edges short
    const int32_t changes = m.mesh.change_count;
    SdrFeatureRemover remover(&m.mesh);
    ASSERT_TRUE(remover.Run(true));
    EXPECT_EQ(m.mesh.change_count, changes);
}

// Which facets let an edge go: a positive defeature length or deviation, or
// one that is not a number; then the short edge goes by its deviation alone.
TEST(FeatureRemover, AFacetWithALengthOrADeviationAllowsRemoval)
{
    struct {
        double dfl, deviation;
        bool allows;
    } cases[] = {{-1, 0, false}, {0, 0, false}, {0.05, 0, true}, {-1, 0.1, true}, {std::nan(""), 0, true},
                 {-1, std::nan(""), true}};
    for (auto c : cases) {
        GridMesh m(2, 2);
        SetDefeatureLength(m.g.facet, c.dfl);
        m.g.facet->mMaxDeviation = c.deviation;
        EXPECT_EQ(SdrFeatureRemover(&m.mesh).AnyFacetAllowsRemoval(), c.allows) << c.dfl << " " << c.deviation;
    }
    ShortEdgeMesh m;
    SetDefeatureLength(m.g.facet, -1);
    m.g.facet->mMaxDeviation = 0.1; // half of it, 0.05, is the length
    m.RemoveTheShortEdge();
}

TEST(FeatureRemover, RemovabilityThresholds)
{
    GridMesh m(2, 2);
    SdrVertex* a = m.g.At(1, 1);
    SdrVertex* b = m.g.At(2, 1);
    SdrEdge* e = m.mesh.FindEdge(a, b);
    SdrFeatureRemover remover(&m.mesh);
    struct {
        double dfl;
        bool removable;
        int mustImprove;
    } cases[] = {{1.0, true, 0}, {0.1, true, 0}, {0.09, true, 1}};
    for (auto c : cases) {
        SetDefeatureLength(m.g.facet, c.dfl);
        int mustImprove = -1;
        EXPECT_EQ(remover.IsEdgeRemovable(e, a, b, mustImprove, false), c.removable) << c.dfl;
        EXPECT_EQ(mustImprove, c.mustImprove) << c.dfl;
    }
    remover.mUseMaxLength = true;
    remover.mMaxLengthSqr = 0.5;
    int mustImprove = 0;
    EXPECT_FALSE(remover.IsEdgeRemovable(e, a, b, mustImprove, false)) << "longer than the maximum";
}

TEST(FeatureRemover, BoxFacesHoldTheirVertices)
{
    SdrMesh mesh(L"m");
    mesh.SetBoundingBox(0, 0, 0, 4, 4, 0); // flat in z
    SdrVertex onX(1e-9, 2, 0, 1), inside(2, 2, 0, 2), onYTop(2, 4, 0, 3);
    EXPECT_TRUE(SdrFeatureRemover::IsOnBoxFace(&onX, &mesh));
    EXPECT_TRUE(SdrFeatureRemover::IsOnBoxFace(&onYTop, &mesh));
    EXPECT_FALSE(SdrFeatureRemover::IsOnBoxFace(&inside, &mesh)) << "flat: the z faces do not count";
    SdrMesh deep(L"d");
    deep.SetBoundingBox(0, 0, 0, 4, 4, 4);
    SdrVertex onZ(2, 2, 0, 4);
    EXPECT_TRUE(SdrFeatureRemover::IsOnBoxFace(&onZ, &deep));
}

TEST(FeatureRemoverHelpers, BoxTests)
{
    EXPECT_TRUE(PointInBoxHalfOpen(0, 0, 0, 0, 0, 0, 1, 1, 1));
    EXPECT_FALSE(PointInBoxHalfOpen(1, 0.5, 0.5, 0, 0, 0, 1, 1, 1));
    EXPECT_TRUE(BoxesOverlap(0, 0, 0, 1, 1, 1, 0.5, 0.5, 0.5, 2, 2, 2));
    EXPECT_FALSE(BoxesOverlap(0, 0, 0, 1, 1, 1, 1, 0, 0, 2, 1, 1)) << "touching is no overlap";
}

TEST(FeatureRemoverHelpers, QuadricsMeasureSquaredDistancesToTheirPlanes)
{
    SdrVertexQuadric q;
    q.Add(bsm_vec(0, 0, 1), bsm_pos(0, 0, 2), 1.0); // the plane z = 2
    q.Add(bsm_vec(1, 0, 0), bsm_pos(1, 0, 0), 2.0); // the plane x = 1, weight 2
    EXPECT_NEAR(q.Evaluate(bsm_pos(1, 5, 2)), 0.0, 1e-12);
    EXPECT_NEAR(q.Evaluate(bsm_pos(3, 0, 5)), 9 + 2 * 4, 1e-12);
}

TEST(FeatureRemoverHelpers, APlaneFitThroughTheNeighbours)
{
    GridMesh m(2, 2);
    SdrVertex* centre = m.g.At(1, 1);
    // Lift the rim to z = 1: the centre lies 1 below the plane of its neighbours.
    for (SdrEdge* e : centre->mEdges) {
        bsm_point* n = e->OtherEnd(centre);
        m.mesh.MovePoint(n, n->x(), n->y(), 1, true);
    }
    SdrFeatureRemover remover(&m.mesh);
    double a, b, c, d;
    EXPECT_NEAR(remover.AccumulatePlaneFit(centre, a, b, c, d), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(c), 1.0, 1e-9);
}

TEST(FeatureRemoverHelpers, DeviationMeasures)
{
    GridMesh m(2, 2);
    SdrVertex* centre = m.g.At(1, 1);
    double w = 0, s = 0;
    EXPECT_NEAR(SurfaceDeviation(centre, bsm_pos(1.3, 1, 0.5), w, s), 0.25, 1e-12);
    EXPECT_NEAR(w, 3.0, 1e-12) << "the six triangles around the centre";
    EXPECT_NEAR(s, 0.75, 1e-12);
    SdrVertex* corner = m.g.At(0, 0);
    EXPECT_NEAR(DefaultDeviation(corner, bsm_pos(0.5, 0.2, 0), w, s), 0.25, 1e-12) << "boundary: off its edges";
    EXPECT_NEAR(s, 0.04 + 0.25, 1e-12);
}

} // namespace
