#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "MeshTestUtil.h"
#include "bsmmesh/bsm_basic.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "threadlib/cmu_error_reporter.h"

// These tests delete objects that are still referenced on purpose, to show
// that the deletion is refused; the compiler cannot know that it is.
#pragma GCC diagnostic ignored "-Wuse-after-free"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

int g_destroyed = 0;
struct CountedPoint : bsm_point {
    using bsm_point::bsm_point;
    ~CountedPoint() override { ++g_destroyed; }
};

TEST(Entity, NewEntityIsUnissuedAndUnreferenced)
{
    bsm_point p(1, 2, 3);
    EXPECT_EQ(p.id, -1);
    EXPECT_EQ(p.mark, 0);
    EXPECT_FALSE(p.InUse());
    EXPECT_EQ(p.hash_value, bsm::NextPointId());
    bsm_point copy(p);
    EXPECT_EQ(copy.id, -1);
    EXPECT_EQ(copy.x(), 1.0);
    EXPECT_EQ(copy.elem_link, nullptr);
}

// Deleting a referenced entity is refused: the holders keep a live object,
// and the last release frees it.
TEST(Entity, DeletingAReferencedEntityKeepsItAliveForItsHolders)
{
    AssertCapture asserts;
    g_destroyed = 0;
    auto* p = new CountedPoint(4, 5, 6);
    bsm::refptr<bsm_point> a(p), b(p);
    delete p;
    EXPECT_TRUE(asserts.Contains("InUse() == 0"));
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(b->y(), 5.0);
    a.reset();
    EXPECT_EQ(g_destroyed, 0);
    b.reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Entity, DeletingAReferencedMeshKeepsItAlive)
{
    AssertCapture asserts;
    bsm::refptr<bsm_mesh> held = bsm_mesh(L"m", -1).NewMesh(L"held");
    ASSERT_EQ(held->RefCount(), 1);
    held->SetBoundingBox(0, 0, 0, 1, 1, 1);
    held->IssuePoint(0.5, 0.5, 0.5, true, false);
    delete held.get();
    EXPECT_TRUE(asserts.Contains("InUse() == 0"));
    EXPECT_EQ(held->name, L"held");
    EXPECT_EQ(held->point_list.size(), 1u);
}

TEST(Entity, TriangleMeasuresAndEdgeOrder)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(0, 0, 0, 10, 10, 0);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(4, 0, 0, true, false);
    auto* c = mesh.IssuePoint(4, 3, 0, true, false);
    auto* right = mesh.IssueTriangle(a, b, c, nullptr); // right angle at b
    ASSERT_NE(right, nullptr);
    right->ComputeAngleMeasures();
    EXPECT_NEAR(right->AngleMeasure(2), 0.0, 1e-15);
    EXPECT_NEAR(right->AngleAtPoint(b), constants::PI / 2, 1e-12);
    EXPECT_NEAR(right->AngleAt(0) + right->AngleAt(1) + right->AngleAt(2), constants::PI, 1e-12);

    auto* d = mesh.IssuePoint(8, 1, 0, true, false);
    auto* obtuse = mesh.IssueTriangle(a, b, d, nullptr);
    obtuse->ComputeAngleMeasures();
    EXPECT_LT(obtuse->AngleMeasure(2), 0.0);

    // Equilateral: the smallest angle is 60 degrees, cos^2 = 0.25.
    auto* e = mesh.IssuePoint(1, std::sqrt(3.0), 0, true, false);
    auto* f = mesh.IssuePoint(2, 0, 0, true, false);
    auto* equi = mesh.IssueTriangle(a, f, e, nullptr);
    EXPECT_NEAR(equi->SmallestAngleMeasure(), 0.25, 1e-12);

    // Orientation of segments against the node order.
    bsm_lineseg bc(b, c), cb(c, b), ad(a, d);
    EXPECT_EQ(right->LineSegSense(&bc), 0);
    EXPECT_EQ(right->LineSegSense(&cb), 1);
    EXPECT_EQ(right->LineSegSense(&ad), 2);
    EXPECT_EQ(right->GetOppositePointOfEdge(c, a), b);
    EXPECT_EQ(right->OppositeLineSeg(0), right->E[1]);
}

TEST(Entity, SortLineSegsByLengthBreaksTiesByRowOrder)
{
    // Three sides of exactly equal squared length 2.
    bsm_point p(1, 0, 0), q(0, 1, 0), r(0, 0, 1);
    bsm_triangle t(&p, &q, &r);
    bsm_lineseg e0(&p, &q), e1(&q, &r), e2(&r, &p);
    t.SetLineSeg(0, &e0);
    t.SetLineSeg(1, &e1);
    t.SetLineSeg(2, &e2);
    bsm_lineseg *l, *m, *s;
    ASSERT_TRUE(t.SortLineSegsByLength(l, m, s));
    EXPECT_EQ(l, &e0);
    EXPECT_EQ(m, &e1);
    EXPECT_EQ(s, &e2);

    // Half a unit square: legs 1 and 1, diagonal 2 (squared).
    bsm_point a(0, 0, 0), b(1, 0, 0), d(1, 1, 0);
    bsm_triangle u(&a, &b, &d);
    bsm_lineseg ab(&a, &b), bd(&b, &d), da(&d, &a);
    u.SetLineSeg(0, &ab);
    u.SetLineSeg(1, &bd);
    u.SetLineSeg(2, &da);
    ASSERT_TRUE(u.SortLineSegsByLength(l, m, s));
    EXPECT_EQ(l, &da);
    EXPECT_EQ(m, &bd);
    EXPECT_EQ(s, &ab);
}

// A triangle keeps neither its normal nor its angle measures but works them
// out when asked: after flips each read must give, bit for bit, what a kept
// copy taken before the flips would hold (the normal turned with each flip,
// the measures as they were), not a fresh value from the new node order,
// until they are taken anew.
TEST(Entity, FlippedTriangleGivesTheValuesTakenBeforeTheFlip)
{
    struct Nodes {
        bsm_point a, b, c;
    };
    const std::vector<Nodes> cases = {
        {bsm_point(0.1, 0.2, 0.3), bsm_point(1.7, 0.35, -0.2), bsm_point(0.45, 1.9, 0.6)},
        {bsm_point(-3.3, 0.7, 1e-3), bsm_point(2.9, -0.1, 0.77), bsm_point(0.3, 4.1, -2.2)},
        {bsm_point(1e5 + 0.1, 0.3, 7.1), bsm_point(1e5 + 2.3, 1.7, 6.9), bsm_point(1e5 - 0.6, 2.2, 7.4)},
    };
    int orderMatters = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        Nodes nodes = cases[k];
        bsm_triangle t(&nodes.a, &nodes.b, &nodes.c);
        EXPECT_FALSE(t.HasAngleMeasures());
        EXPECT_EQ(t.AngleMeasure(0), -1.0);
        const bsm_vec n = t.GetNormal();
        const double smallest = t.SmallestAngleMeasure(), middle = t.AngleMeasure(1),
                     largest = t.LargestAngleMeasure();

        t.FlipOrientation();
        EXPECT_EQ(t.GetNormal(), -n);
        EXPECT_EQ(t.SmallestAngleMeasure(), smallest);
        EXPECT_EQ(t.AngleMeasure(1), middle);
        EXPECT_EQ(t.LargestAngleMeasure(), largest);
        // A copy reads what the original reads.
        bsm_triangle copy(t);
        EXPECT_EQ(copy.GetNormal(), -n);
        EXPECT_EQ(copy.AngleMeasure(1), middle);
        t.FlipOrientation();
        EXPECT_EQ(t.GetNormal(), n);

        // Taken anew from the flipped order, as a triangle made on it has them.
        t.FlipOrientation();
        t.ComputeNormalAndArea();
        t.ComputeAngleMeasures();
        bsm_triangle fresh(&nodes.b, &nodes.a, &nodes.c);
        fresh.ComputeAngleMeasures();
        EXPECT_EQ(t.GetNormal(), fresh.GetNormal());
        EXPECT_EQ(t.AngleMeasure(1), fresh.AngleMeasure(1));
        orderMatters += fresh.GetNormal() != -n;

        t.ResetCachedValues();
        EXPECT_FALSE(t.HasAngleMeasures());
    }
    // The cases are chosen so that a value from the new order differs.
    EXPECT_GT(orderMatters, 0);
}

TEST(Entity, FlipOrientationKeepsAnUncomputedNormal)
{
    bsm_point a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    bsm_triangle t(&a, &b, &c);
    EXPECT_TRUE(t.FlipOrientation());
    EXPECT_EQ(t.P[0], &b);
    EXPECT_EQ(t.P[1], &a);
    EXPECT_FALSE(t.normal_taken);
    bsm_vec n = t.GetNormal();
    EXPECT_EQ(n, bsm_vec(0, 0, -1));
    t.FlipOrientation();
    EXPECT_EQ(t.GetNormal(), bsm_vec(0, 0, 1));

    bsm_point d(1, 1, 0);
    bsm_rectangle r(&a, &b, &d, &c);
    r.GetNormal();
    r.FlipOrientation();
    EXPECT_EQ(r.P[0], &b);
    EXPECT_EQ(r.P[1], &a);
    EXPECT_EQ(r.P[2], &c);
    EXPECT_EQ(r.P[3], &d);
    EXPECT_EQ(r.normal, bsm_vec(0, 0, -1));
    bsm_rectangle same(&d, &c, &a, &b);
    EXPECT_TRUE(r.IsSameAs(&same));
    bsm_triangle tri(&a, &b, &c);
    EXPECT_FALSE(r.IsSameAs(&tri));
    EXPECT_FALSE(tri.IsSameAs(&r));
}

// The orientation of one element spreads over a large grid whose elements
// alternate in orientation, each element reached once (a spread that queues
// elements again and again never ends on a grid this size).
TEST(Entity, NeighbourOrdersSpreadOverALargeGridOnce)
{
    bsm_mesh mesh(L"m", -1);
    meshtest::MakeGrid(mesh, 200, 200);
    bool flip = false;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        if ((flip = !flip))
            e->FlipOrientation();
        e->visit = 0;
    }
    bsm_element* seed = mesh.FirstElement();
    seed->visit = 1;
    const bsm_vec up = seed->GetNormal();
    ASSERT_TRUE(bsm_basic::SetNeighbourOrders(&mesh));
    int agree = 0;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e))
        agree += e->GetNormal().Dot(up) > 0.5;
    EXPECT_EQ(agree, 2 * 200 * 200);
}

TEST(Entity, SegmentElementList)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
    auto* p = mesh.IssuePoint(0, 0, 0, true, false);
    auto* q = mesh.IssuePoint(1, 0, 0, true, false);
    auto* r1 = mesh.IssuePoint(0, 1, 0, true, false);
    auto* r2 = mesh.IssuePoint(0, -1, 0, true, false);
    auto* r3 = mesh.IssuePoint(0, 0, 1, true, false);
    auto* t1 = mesh.IssueTriangle(p, q, r1, nullptr);
    auto* t2 = mesh.IssueTriangle(q, p, r2, nullptr);
    bsm_lineseg* pq = mesh.FindLineSeg(p, q);
    ASSERT_NE(pq, nullptr);
    EXPECT_EQ(pq->OtherElement(t1), t2);
    EXPECT_EQ(t1->GetNeighbourAcross(pq), t2);
    mesh.IssueTriangle(p, q, r3, nullptr);
    EXPECT_EQ(pq->NumElements(), 3);
    EXPECT_EQ(pq->OtherElement(t1), nullptr); // only defined for two elements
    EXPECT_TRUE(pq->IsFacetBoundary());
    EXPECT_EQ(pq->CommonPoint(mesh.FindLineSeg(q, r1)), q);
    EXPECT_EQ(pq->OtherEnd(q), p);
    EXPECT_EQ(pq->OtherEnd(r1), nullptr);
}

// A copy of a triangle carries its nodes, edges, neighbours, cached measures
// and facet, and takes no place in the mesh's lists or the facet's.
TEST(Entity, TriangleCopyCarriesItsSlotsButNoPlaces)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
    auto* p = mesh.IssuePoint(0, 0, 0, true, false);
    auto* q = mesh.IssuePoint(1, 0, 0, true, false);
    auto* r = mesh.IssuePoint(0, 2, 0, true, false);
    auto* s = mesh.IssuePoint(1, -1, 0, true, false);
    bsm_facet* facet = mesh.IssueFacet(0, L"f", -1, 1);
    ASSERT_NE(facet, nullptr);
    bsm_triangle* t = mesh.IssueTriangle(p, q, r, facet);
    auto* u = mesh.IssueTriangle(q, p, s, facet);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(u, nullptr);
    t->ComputeNormalAndArea();
    t->ComputeAngleMeasures();
    ASSERT_TRUE(t->has_list_pos && t->has_facet_pos);

    const bsm_triangle copy(*t);
    EXPECT_TRUE(copy.IsTriangle());
    EXPECT_EQ(copy.facet, facet);
    EXPECT_EQ(const_cast<bsm_triangle&>(copy).GetNormal(), t->GetNormal());
    EXPECT_EQ(copy.area, t->area);
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.P[i], t->P[i]);
        EXPECT_EQ(copy.E[i], t->E[i]);
        EXPECT_EQ(copy.AngleMeasure(i), t->AngleMeasure(i));
    }
    const bsm_lineseg* pq = mesh.FindLineSeg(p, q);
    EXPECT_GE(copy.FindLineSegIndex(pq), 0);
    EXPECT_EQ(copy.FindLineSegIndex(pq), t->FindLineSegIndex(pq));
    EXPECT_EQ(t->GetNeighbourAcross(pq), u);
    EXPECT_FALSE(copy.has_list_pos || copy.has_facet_pos || copy.has_index_pos);
    EXPECT_EQ(copy.id, -1);

    // Leaving the facet clears the facet's place only.
    EXPECT_TRUE(facet->RemoveElement(t));
    EXPECT_FALSE(t->has_facet_pos);
    EXPECT_TRUE(t->has_list_pos);
    EXPECT_EQ(mesh.FirstElement(), t);
}

// A run of elements moved to another facet at once ends as the same moves
// one by one end: the same list order and, to the bit, the same box, where
// nodes are shared and lie within MinD of each other (the box's padded sides
// then depend on the order the nodes come in), and an element the facet
// already holds is passed over in both.
TEST(Entity, FacetTakesARunAsOneByOne)
{
    struct Built {
        bsm_mesh mesh{L"m", -1};
        bsm_facet* from = nullptr;
        bsm_facet* to = nullptr;
        std::vector<bsm_element*> run;
    };
    auto build = [](Built& b) {
        b.mesh.SetBoundingBox(-2, -2, -2, 2, 2, 2);
        const double d = 0.4 * bsm::MinD;
        std::vector<bsm_point*> fan;
        for (int i = 0; i < 7; ++i)
            fan.push_back(b.mesh.IssuePoint(std::cos(i) * (1 + (i % 3) * d), std::sin(i) * (1 - (i % 2) * d), (i % 3) * d,
                                            true, false));
        bsm_point* centre = b.mesh.IssuePoint(d, -d, 0, true, false);
        b.from = b.mesh.IssueFacet(-1, L"from", -1, -1);
        b.to = b.mesh.IssueFacet(-1, L"to", -1, -1);
        for (int i = 0; i + 1 < 7; ++i)
            b.run.push_back(b.mesh.IssueTriangle(centre, fan[static_cast<size_t>(i)], fan[static_cast<size_t>(i + 1)],
                                                 b.from));
        ASSERT_TRUE(b.to->TakeElement(b.run[2]));
        std::swap(b.run[0], b.run[3]);
    };
    Built one, all;
    build(one);
    build(all);
    bool taken = true;
    for (bsm_element* e : one.run)
        taken = one.to->TakeElement(e) && taken;
    EXPECT_FALSE(taken);
    EXPECT_FALSE(all.to->TakeElements(all.run, all.mesh));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(one.to->box[k], all.to->box[k]) << k;
    // The elements in list order, by their place in the run.
    auto places = [](const Built& b) {
        std::vector<size_t> out;
        for (bsm_element* e = b.to->FirstElement(); e; e = b.to->NextElement(e))
            out.push_back(static_cast<size_t>(std::find(b.run.begin(), b.run.end(), e) - b.run.begin()));
        return out;
    };
    EXPECT_EQ(places(one), places(all));
    EXPECT_EQ(all.to->NumElements(), 6);
    EXPECT_EQ(all.from->NumElements(), 0);
    for (bsm_element* e : all.run)
        EXPECT_EQ(e->facet, all.to);
}

// A facet's element list moved whole keeps its order behind the entries
// already there, holds each element once (no reference taken or lost on the
// way), and an element then taken out of its middle leaves the others linked.
TEST(Entity, FacetListMovedWholeThenCutInTheMiddle)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, -1, 6, 6, 1);
    bsm_facet* from = mesh.IssueFacet(-1, L"from", -1, -1);
    bsm_facet* to = mesh.IssueFacet(-1, L"to", -1, -1);
    std::vector<bsm_element*> made;
    for (int i = 0; i < 5; ++i) {
        bsm_point* a = mesh.IssuePoint(i, 0, 0, true, false);
        bsm_point* b = mesh.IssuePoint(i + 0.5, 0, 0, true, false);
        bsm_point* c = mesh.IssuePoint(i, 1, 0, true, false);
        made.push_back(mesh.IssueTriangle(a, b, c, i == 0 ? to : from));
        ASSERT_NE(made.back(), nullptr);
    }
    auto walk = [](const bsm_facet* f) {
        std::vector<bsm_element*> out;
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            out.push_back(e);
        return out;
    };
    std::vector<int> counts;
    for (bsm_element* e : made)
        counts.push_back(e->RefCount());

    to->elements.splice_back(from->elements);
    to->elements.splice_back(from->elements); // an empty list changes nothing
    for (bsm_element* e : made)
        e->facet = to;
    EXPECT_EQ(walk(to), made);
    EXPECT_TRUE(from->elements.empty());
    EXPECT_EQ(from->FirstElement(), nullptr);
    EXPECT_EQ(to->NumElements(), 5);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_TRUE(made[i]->has_facet_pos) << i;
        EXPECT_EQ(made[i]->RefCount(), counts[i]) << i;
    }

    const bsm::refptr<bsm_element> held(made[2]);
    ASSERT_TRUE(to->RemoveElement(made[2]));
    EXPECT_FALSE(made[2]->has_facet_pos);
    EXPECT_EQ(made[2]->facet, nullptr);
    EXPECT_EQ(made[2]->RefCount(), counts[2]);
    EXPECT_EQ(walk(to), (std::vector<bsm_element*>{made[0], made[1], made[3], made[4]}));
    EXPECT_EQ(to->elements.back().get(), made[4]);
    made[2]->facet = from;
    ASSERT_TRUE(from->AddElement(made[2]));
    EXPECT_EQ(walk(from), std::vector<bsm_element*>{made[2]});
}

// Segments and elements are found by the sum of their nodes' hash values
// (the point ids), so many node sets share a bucket here: segments (1,4) and
// (2,3), triangles and rectangles of equal sums. The lookups without a probe
// entity must find what the hashes find with one, for every node order, with
// repeated and missing nodes.
TEST(Entity, LookupsWithoutAProbeMatchTheHashesWhereKeysCollide)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, -1, 5, 5, 1);
    std::vector<bsm_point*> pts;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            pts.push_back(mesh.IssuePoint(i, j, 0, true, false));
    auto at = [&pts](int i, int j) { return pts[static_cast<size_t>(3 * j + i)]; };
    // Lower row of cells as triangles, upper row as rectangles, one triangle
    // on a rectangle's nodes.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(mesh.IssueTriangle(at(i, 0), at(i + 1, 0), at(i + 1, 1), nullptr), nullptr);
        ASSERT_NE(mesh.IssueTriangle(at(i, 0), at(i + 1, 1), at(i, 1), nullptr), nullptr);
        ASSERT_NE(mesh.IssueRectangle(at(i, 1), at(i + 1, 1), at(i + 1, 2), at(i, 2), nullptr), nullptr);
    }
    ASSERT_NE(mesh.IssueTriangle(at(0, 1), at(1, 2), at(0, 2), nullptr), nullptr);
    auto countSegments = [&mesh] {
        int n = 0;
        for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
            ++n;
        return n;
    };
    const int segments = countSegments();

    std::vector<bsm_point*> nodes = pts;
    nodes.push_back(nullptr);
    int segmentsFound = 0;
    int trianglesFound = 0;
    for (bsm_point* p : nodes)
        for (bsm_point* q : nodes) {
            bsm_lineseg segmentProbe(p, q);
            bsm_lineseg* s = mesh.FindLineSeg(p, q);
            EXPECT_EQ(s, mesh.lineseg_hash.Find(&segmentProbe));
            segmentsFound += s != nullptr;
            for (bsm_point* r : nodes) {
                bsm_triangle triangleProbe(p, q, r);
                bsm_element* t = mesh.FindTriangle(p, q, r);
                EXPECT_EQ(t, mesh.element_hash.Find(&triangleProbe));
                trianglesFound += t != nullptr && p != q && q != r && r != p;
            }
        }
    EXPECT_EQ(segmentsFound, 2 * segments); // each segment, both ways round
    EXPECT_EQ(trianglesFound, 6 * 5);       // each triangle, in all six orders
    // What is there already is not issued again.
    EXPECT_EQ(mesh.IssueTriangle(at(1, 1), at(0, 0), at(1, 0), nullptr), nullptr);
    EXPECT_EQ(mesh.IssueLineSeg(at(2, 0), at(1, 0)), nullptr);
    EXPECT_EQ(countSegments(), segments);
}

// Facets looked up by id without a probe facet find what the hash finds with
// one, for ids that share buckets, negative ids and ids never issued.
TEST(Entity, FacetLookupWithoutAProbeMatchesTheHash)
{
    bsm_mesh mesh(L"m", -1);
    std::vector<int32_t> ids;
    for (int32_t id = 1; id < 40; id += 3)
        ids.push_back(id);
    for (int32_t id = 1000; id < 1000000; id *= 7)
        ids.push_back(id);
    for (int32_t id : ids)
        ASSERT_NE(mesh.IssueFacet(2, L"f", 0, id), nullptr);
    std::vector<int32_t> asked = {-1, 0, -7, 2, 1000001};
    for (int32_t id : ids)
        for (int32_t d : {-1, 0, 1})
            asked.push_back(id + d);
    int found = 0;
    for (int32_t id : asked) {
        bsm_facet probe(id, -1, AString(), 2);
        bsm_facet* f = mesh.GetFacetById(id);
        EXPECT_EQ(f, mesh.facet_hash.Find(&probe)) << id;
        if (f) {
            EXPECT_EQ(f->id, id);
            ++found;
        }
    }
    EXPECT_EQ(found, static_cast<int>(ids.size()));
    ASSERT_TRUE(mesh.UnissueFacet(ids[1]));
    EXPECT_EQ(mesh.GetFacetById(ids[1]), nullptr);
    EXPECT_NE(mesh.GetFacetById(ids[2]), nullptr);
}

// A triangle issued as known to be new ends as IssueTriangle leaves it: on
// the segments already there, listed, found (it and its segments, which are
// not issued twice) and on its facet; bad nodes are refused as IssueTriangle
// refuses them.
TEST(Entity, TriangleIssuedAsNewMatchesIssueTriangle)
{
    struct Built {
        int segments = 0;
        std::vector<int> elementSegments;
        bool found = true, onFacet = true;
    };
    auto build = [](bool asNew) {
        bsm_mesh mesh(L"m", -1);
        mesh.SetBoundingBox(-1, -1, -1, 5, 5, 1);
        bsm_facet* facet = mesh.IssueFacet(2, L"f", 0, -1);
        std::vector<bsm_point*> pts;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                pts.push_back(mesh.IssuePoint(i, j, 0, true, false));
        auto at = [&pts](int i, int j) { return pts[static_cast<size_t>(3 * j + i)]; };
        auto issue = [&](bsm_point* p, bsm_point* q, bsm_point* r) {
            return asNew ? mesh.IssueNewTriangle(p, q, r, facet) : mesh.IssueTriangle(p, q, r, facet);
        };
        Built out;
        std::vector<bsm_triangle*> made;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                made.push_back(issue(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
                made.push_back(issue(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
            }
        EXPECT_EQ(issue(at(0, 0), at(0, 0), at(1, 0)), nullptr);
        EXPECT_EQ(issue(nullptr, at(0, 0), at(1, 0)), nullptr);
        for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
            ++out.segments;
        for (bsm_triangle* t : made) {
            EXPECT_NE(t, nullptr);
            if (!t)
                continue;
            out.found = out.found && mesh.FindTriangle(t->P[0], t->P[1], t->P[2]) == t &&
                        !mesh.IssueTriangle(t->P[2], t->P[0], t->P[1], facet);
            out.onFacet = out.onFacet && t->facet == facet;
            for (unsigned k = 0; k < 3; ++k) {
                bsm_lineseg* s = t->E[k];
                out.elementSegments.push_back(s ? s->NumElements() : -1);
                // Slot k holds the segment from node k, the neighbour across it beside.
                out.found = out.found && s && s->JoinsPoints(t->P[k], t->P[(k + 1) % 3]) &&
                            t->GetNeighbour(k) == s->OtherElement(t) && mesh.FindLineSeg(s->To, s->From, false) == s &&
                            !mesh.IssueLineSeg(s->From, s->To);
            }
        }
        EXPECT_EQ(facet->NumElements(), static_cast<int>(made.size()));
        EXPECT_EQ(mesh.num_triangles, static_cast<int>(made.size()));
        return out;
    };
    const Built plain = build(false), asNew = build(true);
    EXPECT_EQ(asNew.segments, plain.segments);
    EXPECT_EQ(asNew.segments, 16);
    EXPECT_EQ(asNew.elementSegments, plain.elementSegments);
    EXPECT_TRUE(asNew.found);
    EXPECT_TRUE(asNew.onFacet);
}

// The segments given as a new triangle's sides are its edges (no second
// segment is made between their nodes); a side that does not join its two
// nodes is passed over for the segment the mesh holds or makes.
TEST(Entity, TriangleIssuedOnGivenSides)
{
    bsm_mesh mesh(L"m", -1);
    mesh.SetBoundingBox(-1, -1, -1, 5, 5, 1);
    bsm_point* a = mesh.IssuePoint(0, 0, 0, true, false);
    bsm_point* b = mesh.IssuePoint(1, 0, 0, true, false);
    bsm_point* c = mesh.IssuePoint(0, 1, 0, true, false);
    bsm_point* d = mesh.IssuePoint(1, 1, 0, true, false);
    bsm_triangle* first = mesh.IssueNewTriangle(a, b, c, nullptr);
    ASSERT_NE(first, nullptr);
    bsm_lineseg* ab = first->E[0];
    bsm_lineseg* bc = first->E[1];
    // Side 0 (b-d) is given a segment of other nodes, side 1 (d-c) none.
    bsm_lineseg* sides[3] = {ab, nullptr, bc};
    bsm_triangle* second = mesh.IssueNewTriangle(b, d, c, nullptr, sides);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->E[2], bc);
    EXPECT_EQ(second->GetNeighbour(2), first);
    EXPECT_EQ(first->GetNeighbour(1), second);
    EXPECT_EQ(bc->NumElements(), 2);
    EXPECT_EQ(ab->NumElements(), 1);
    ASSERT_NE(second->E[0], nullptr);
    EXPECT_TRUE(second->E[0]->JoinsPoints(b, d));
    EXPECT_EQ(mesh.FindLineSeg(d, b, false), second->E[0]);
    EXPECT_EQ(mesh.FindLineSeg(c, d, false), second->E[1]);
    int segments = 0;
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        ++segments;
    EXPECT_EQ(segments, 5);
}

TEST(Entity, PointPairOrderAndTieBreak)
{
    meshtest::ScratchDir scratch;
    bsm_point a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(3, 0, 0);
    a.id = 1;
    b.id = 4;
    c.id = 2;
    d.id = 3;
    EXPECT_FALSE(ComparePointPairs({&a, &b}, {&b, &a}));
    EXPECT_TRUE(ComparePointPairs({&a, &c}, {&a, &b}));  // sums 3 < 5
    EXPECT_TRUE(ComparePointPairs({&c, &d}, {&a, &b}));  // sums 5, differences 1 < 3
    EXPECT_FALSE(ComparePointPairs({&a, &b}, {&c, &d}));
    // Different points with the same ids cannot be ordered: error 1002.
    bsm_point e(5, 0, 0), f(6, 0, 0);
    e.id = 1;
    f.id = 4;
    testing::internal::CaptureStderr();
    try {
        ComparePointPairs({&a, &b}, {&e, &f});
        FAIL() << "no throw";
    } catch (cmu_error_reporter* r) {
        EXPECT_EQ(r->GetErrorNumber(), 1002);
        delete r;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "executive: ** 37000 1002 bsm point pair tie breaker problem. Unequal points with equal hash "
              "values;bsm_point;188; **\n");
}

} // namespace
