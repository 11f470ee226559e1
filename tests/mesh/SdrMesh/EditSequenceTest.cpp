// A seeded random sequence of model-mesh edits (cavity insertion, edge point
// insertion, vertex moves, edge collapses and small-feature removal) on one
// planar facet. After every step the mesh verifies, covers the same area,
// has no intersections and keeps every edge in its edge octree; the same
// seed gives the same mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "SdrMesh/SdrFeatureRemover.h"
#include "SdrMesh/SdrVertexReplacer.h"
#include "SdrTestSupport.h"
#include "bsmmesh/bsm_basic.h"

namespace {

using sdrtest::Area;
using sdrtest::GridMesh;

// The grid has this many unit cells a side, so it spans 0 to 6 in x and y and covers an area of
// 36.
constexpr int kSide = 6;

SdrTriangle* FindTriangleAt(SdrMesh& mesh, const bsm_pos& p)
{
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t))
        if (t->ContainsPoint(p))
            return t;
    return nullptr;
}

// Border vertices fail, for example at x = 0 or x = 6: moving or collapsing one could cut the
// outline and change the area.
bool Interior(const bsm_point* v)
{
    auto inside = [](double c) { return c > 1e-9 && c < kSide - 1e-9; };
    return inside(v->x()) && inside(v->y());
}

// Takes one draw from the generator, or none when count is 0, then follows k links from first.
// With count 3, k is 0, 1 or 2, and 0 gives first itself.
template <class T, class Next>
T* Pick(std::mt19937& rng, T* first, Next next, size_t count)
{
    if (count == 0)
        return nullptr;
    size_t k = std::uniform_int_distribution<size_t>(0, count - 1)(rng);
    T* e = first;
    while (e && k-- > 0)
        e = next(e);
    return e;
}

// Gives up with null after 20 draws, which Step reports as no change. A vertex without edges is
// passed over because the collapse draws an index up to mEdges.size() - 1, which would wrap round
// on an empty list.
SdrVertex* PickInteriorVertex(std::mt19937& rng, SdrMesh& mesh)
{
    for (int tries = 0; tries < 20; ++tries) {
        SdrVertex* v = Pick(rng, mesh.FirstVertex(), [&](SdrVertex* x) { return mesh.NextVertex(x); },
                            mesh.point_list.size());
        if (v && Interior(v) && v->GetEdgeCount() > 0)
            return v;
    }
    return nullptr;
}

// A run of the sequence: what each step did, and the final mesh as text.
struct SequenceRun {
    int applied = 0;
    std::string finalMesh;
};

// Holds the mesh and generator of one run. The deviation callback outlives this object, so the
// constructor swaps in its own and the destructor puts the former one back; a copy would restore
// it a second time.
class EditSequence {
public:
    explicit EditSequence(unsigned seed) : m(kSide, kSide), rng(seed)
    {
        m.g.facet->mDefeatureLength = 0.05;
        m.g.facet->mDefeatureLengthSqr = 0.05 * 0.05;
        previous = SetDeviationCallback(DefaultDeviation);
    }
    ~EditSequence() { SetDeviationCallback(previous); }
    EditSequence(const EditSequence&) = delete;
    EditSequence& operator=(const EditSequence&) = delete;

    // One random edit; true when the mesh changed.
    bool Step(std::string& what)
    {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0: {
            what = "cavity insertion";
            // The draws stand in a declaration, where they run left to right. As constructor
            // arguments their order would be left to the compiler, and one seed could give
            // different points. Each coordinate lies between 0.05 and 5.95.
            const double y = u(rng), x = u(rng);
            bsm_pos p(0.05 + (kSide - 0.1) * x, 0.05 + (kSide - 0.1) * y, 0);
            for (SdrVertex* v = m.mesh.FirstVertex(); v; v = m.mesh.NextVertex(v))
                if (v->SqrDistanceTo(p) < 1e-4)
                    return false;
            return m.mesh.DelaunayInsertInTriangle(p, nullptr, FindTriangleAt(m.mesh, p), false, false);
        }
        case 1: {
            what = "edge point insertion";
            SdrEdge* e = Pick(rng, m.mesh.FirstEdge(), [&](SdrEdge* x) { return m.mesh.NextEdge(x); },
                              m.mesh.lineseg_list.size());
            if (!e || e->LengthSquared() < 0.01)
                return false;
            // The point falls between 0.3 and 0.7 of an edge at least 0.1 long, so both pieces
            // measure at least 0.03.
            const double t = 0.3 + 0.4 * u(rng);
            bsm_pos p = *e->From + (*e->To - *e->From) * t;
            auto* v = SdrAsVertex(m.mesh.IssuePoint(p.x(), p.y(), p.z(), true, false));
            if (SdrMesh::InsertEdgePoint(&m.mesh, v, e, -1, false, false))
                return true;
            // The point was issued before the attempt, so a refusal can leave it behind; it is
            // removed only when no edge uses it.
            if (v->GetEdgeCount() == 0)
                m.mesh.UnissuePoint(v);
            return false;
        }
        case 2: {
            what = "vertex move";
            SdrVertex* v = PickInteriorVertex(rng, m.mesh);
            if (!v)
                return false;
            const double dy = u(rng) - 0.5, dx = u(rng) - 0.5;
            bsm_pos to(v->x() + 0.3 * dx, v->y() + 0.3 * dy, 0);
            return m.mesh.InsertVertexAt(v, to, 1e-12, 1e-10, false, 0);
        }
        case 3: {
            what = "edge collapse";
            SdrVertex* v = PickInteriorVertex(rng, m.mesh);
            if (!v)
                return false;
            SdrEdge* e = v->mEdges[std::uniform_int_distribution<size_t>(0, v->mEdges.size() - 1)(rng)];
            SdrReplaceVertexRequest r;
            r.moveVertex = v;
            // The chosen vertex slides onto the far end of one of its edges. That end may lie on
            // the border, as it stays where it is.
            r.snapVertex = SdrAsVertex(e->From == v ? e->To : e->From);
            r.unissueNow = true;
            r.tolSqr = 1e-12;
            r.stitchTolSqr = 1e-10;
            return m.mesh.ReplaceVertex(r);
        }
        default: {
            what = "small-feature removal";
            const size_t before = m.mesh.point_list.size();
            SdrFeatureRemover remover(&m.mesh);
            remover.mTolSqr = 1e-12;
            // Run also returns true when it finds nothing to remove, so the vertex count decides
            // whether the mesh changed.
            return remover.Run(true) && m.mesh.point_list.size() != before;
        }
        }
    }

    // Verification of the whole mesh; empty when it holds.
    std::string Problems()
    {
        std::string out;
        if (!bsm_basic::VerifyMesh(&m.mesh, true, 1))
            out += " mesh verification fails;";
        if (std::fabs(Area(m.mesh) - kSide * kSide) > 1e-9)
            out += " area changed;";
        SdrStack<SdrPieRecord> pie;
        SdrStack<SdrEeiRecord> eei;
        SdrStack<SdrTeiRecord> tei;
        if (m.mesh.CountIntersections(pie, eei, tei, 1e-12, 1e-6) != 0)
            out += " intersections;";
        if (!m.mesh.CheckEdgeOctree(false))
            out += " edge octree;";
        return out;
    }

    std::string MeshText()
    {
        std::ostringstream s;
        // With 17 significant digits a double survives the trip through text, so equal texts mean
        // equal coordinates. List order counts too: the same triangles in another order give
        // another text.
        s.precision(17);
        for (SdrVertex* v = m.mesh.FirstVertex(); v; v = m.mesh.NextVertex(v))
            s << v->x() << ' ' << v->y() << '\n';
        for (SdrTriangle* t = m.mesh.FirstTriangle(); t; t = m.mesh.NextTriangle(t))
            s << t->GetVertex(0)->x() << ',' << t->GetVertex(0)->y() << ' ' << t->GetVertex(1)->x() << ','
              << t->GetVertex(1)->y() << ' ' << t->GetVertex(2)->x() << ',' << t->GetVertex(2)->y() << '\n';
        return s.str();
    }

    GridMesh m;
    std::mt19937 rng;
    SdrDeviationFn previous = nullptr;
};

SequenceRun RunSequence(unsigned seed, int steps)
{
    SequenceRun run;
    EditSequence seq(seed);
    for (int i = 0; i < steps; ++i) {
        std::string what;
        if (seq.Step(what))
            ++run.applied;
        // Refused edits are checked as well, since a refusal must leave a valid mesh. The first
        // problem ends the run, so the message names the step that caused it.
        const std::string problems = seq.Problems();
        EXPECT_EQ(problems, "") << "seed " << seed << ", step " << i << ": " << what;
        if (!problems.empty())
            break;
    }
    run.finalMesh = seq.MeshText();
    return run;
}

TEST(EditSequence, EveryStepKeepsTheMeshValidAndTheSameSeedGivesTheSameMesh)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const SequenceRun first = RunSequence(seed, 120);
        EXPECT_GT(first.applied, 30) << "seed " << seed << ": most edits should apply";
        // The second run starts from a fresh mesh and generator, so a result that depends on
        // addresses or leftover state can show up as a difference.
        const SequenceRun again = RunSequence(seed, 120);
        EXPECT_EQ(first.applied, again.applied) << "seed " << seed;
        EXPECT_EQ(first.finalMesh, again.finalMesh) << "seed " << seed;
    }
}

} // namespace
