// Handles on faces, edges and vertices answer their entity as the body has
// it now: modified geometry after a change, "none" once the entity is gone,
// the old geometry again after undo. A boolean that fails leaves both bodies.
#include <cmath>
#include <memory>
#include <vector>

#include "KernelTestSupport.h"

namespace {

bool BoxOf(const VertexHandle& v, CPos3D& lo, CPos3D& hi)
{
    lo = hi = v->GetPosition();
    return true;
}

template <class Handle>
bool BoxOf(const Handle& h, CPos3D& lo, CPos3D& hi)
{
    return h->GetBoundingBox(lo, hi);
}

// The handle among `all` whose entity's box holds the point.
template <class Handle>
Handle At(const std::vector<Handle>& all, const CPos3D& point)
{
    for (const Handle& h : all) {
        CPos3D lo, hi;
        if (BoxOf(h, lo, hi) && lo.x() - 1e-9 <= point.x() && point.x() <= hi.x() + 1e-9 &&
            lo.y() - 1e-9 <= point.y() && point.y() <= hi.y() + 1e-9 && lo.z() - 1e-9 <= point.z() &&
            point.z() <= hi.z() + 1e-9)
            return h;
    }
    return Handle();
}

// The geometry a face handle answers, as one comparable record.
struct FaceAnswer {
    bool exists;
    double area;
    double lowZ, highZ;
    int edges;
};

FaceAnswer Answer(const FaceHandle& f)
{
    CPos3D lo, hi;
    const bool box = f->GetBoundingBox(lo, hi);
    std::vector<EdgeHandle> edges;
    f->GetEdgeHandles(edges);
    return {f->GetID() != id::invalidID && box, f->GetArea(), box ? lo.z() : 0, box ? hi.z() : 0,
            static_cast<int>(edges.size())};
}

// Cuts the upper half (z > 0) away from the box from -5 to 5 in one kernel
// operation; true when the box changed.
bool CutUpperHalf(INativeKernel& kernel, IBody* box)
{
    kernel.BeginKernelOperation();
    IBody* block = kernel.MakeBlock(12, 12, 6, -1);
    const bool moved = kernel.TransformBody(block, CTransf3D::translate_transf(CVec3D(0, 0, 3)), -1);
    const bool cut = moved && kernel.SubtractBodies(block, box, nullptr, nullptr, -1) == box;
    if (!cut)
        block->DetachBody();
    block->ReleaseBody();
    return kernel.EndKernelOperation(false) == 1 && cut;
}

} // namespace

using BodyChangeTest = KernelTest;

TEST_F(BodyChangeTest, HandlesAnswerTheirEntityAsItIsNow)
{
    // A box from -5 to 5; a block cuts away its upper half: the top face
    // goes, the four sides are halved, the bottom stays.
    BodyPtr box(kernel->MakeBlock(10, 10, 10, -1));
    StampIDs(box.get(), 1);
    const BodyHandles handles(box.get());
    const auto& [faces, edges, vertices] = handles;
    const FaceHandle top = At(faces, CPos3D(0, 0, 5)), side = At(faces, CPos3D(5, 0, 0)),
                     bottom = At(faces, CPos3D(0, 0, -5));
    const EdgeHandle upper = At(edges, CPos3D(5, 0, 5)), vertical = At(edges, CPos3D(5, 5, 0));
    const VertexHandle high = At(vertices, CPos3D(5, 5, 5)), low = At(vertices, CPos3D(5, 5, -5));
    ASSERT_TRUE(top && side && bottom && upper && vertical && high && low);
    const id::ID sideID = side->GetID();

    ASSERT_TRUE(CutUpperHalf(*kernel, box.get()));

    struct Expected {
        const char* name;
        const FaceHandle& face;
        FaceAnswer after;
        FaceAnswer before;
    } expected[] = {
        {"top", top, {false, 0, 0, 0, 0}, {true, 100, 5, 5, 4}},
        {"side", side, {true, 50, -5, 0, 4}, {true, 100, -5, 5, 4}},
        {"bottom", bottom, {true, 100, -5, -5, 4}, {true, 100, -5, -5, 4}},
    };
    auto check = [&](bool changed) {
        for (const Expected& e : expected) {
            SCOPED_TRACE(std::string(e.name) + (changed ? " after the cut" : " before the cut"));
            const FaceAnswer want = changed ? e.after : e.before;
            const FaceAnswer got = Answer(e.face);
            EXPECT_EQ(got.exists, want.exists);
            EXPECT_NEAR(got.area, want.area, 1e-9);
            EXPECT_NEAR(got.lowZ, want.lowZ, 1e-9);
            EXPECT_NEAR(got.highZ, want.highZ, 1e-9);
            EXPECT_EQ(got.edges, want.edges);
        }
        EXPECT_EQ(side->GetID(), sideID);
        CPos3D centre;
        EXPECT_EQ(top->GetCenter(centre), !changed);
        EXPECT_NEAR(upper->GetLength(), changed ? 0.0 : 10.0, 1e-9);
        EXPECT_NEAR(vertical->GetLength(), changed ? 5.0 : 10.0, 1e-9);
        EXPECT_EQ(high->IsAtPoint(CPos3D(5, 5, 5)), !changed);
        EXPECT_EQ(high->GetID() != id::invalidID, !changed);
        EXPECT_TRUE(low->IsAtPoint(CPos3D(5, 5, -5)));
        std::vector<IEditableEdge*> around;
        EXPECT_EQ(low->GetEdges(around), 3);
        for (IEditableEdge* e : around)
            e->Release();
    };
    check(true);
    ASSERT_TRUE(kernel->UndoKernelState());
    check(false);
    ASSERT_TRUE(kernel->RedoKernelState());
    check(true);

    // Handles made before and after the cut, and a copy, follow a motion.
    std::vector<FaceHandle> now;
    box->GetFaceHandles(now);
    const FaceHandle fresh = At(now, CPos3D(5, 0, -1));
    const FaceHandle copy(side->Clone());
    ASSERT_TRUE(kernel->TransformBody(box.get(), CTransf3D::translate_transf(CVec3D(0, 0, 20)), -1));
    for (const FaceHandle* f : {&side, &copy, &fresh}) {
        CPos3D lo, hi;
        ASSERT_TRUE((*f)->GetBoundingBox(lo, hi));
        EXPECT_NEAR(lo.z(), 15, 1e-9);
        EXPECT_NEAR(hi.z(), 20, 1e-9);
    }
    EXPECT_TRUE(side->IsSame(copy.get()));
    EXPECT_TRUE(side->IsSame(fresh.get()));
    EXPECT_FALSE(top->IsSame(top.get())) << "a face that is gone is no face";
}

// An anchor stands in for handles on every entity of the state it was taken
// in: a handle made from it later answers what a handle taken then answers,
// through a change that cuts away and modifies entities, its undo, its redo
// and a motion.
TEST_F(BodyChangeTest, HandlesFromAnAnchorAnswerAsHandlesTakenThen)
{
    BodyPtr box(kernel->MakeBlock(10, 10, 10, -1));
    StampIDs(box.get(), 1);
    const BodyHandles then(box.get());
    struct AnchorReleaser {
        void operator()(IEntityAnchor* a) const { a->Release(); }
    };
    const std::unique_ptr<IEntityAnchor, AnchorReleaser> anchor(box->AnchorEntities());
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->GetBodyID(), 1);
    EXPECT_FALSE(FaceHandle(anchor->MakeFace(-1)));
    EXPECT_FALSE(FaceHandle(anchor->MakeFace(6)));
    EXPECT_FALSE(EdgeHandle(anchor->MakeEdge(12)));
    EXPECT_FALSE(VertexHandle(anchor->MakeVertex(8)));

    auto compare = [&](const char* when) -> std::vector<int> {
        SCOPED_TRACE(when);
        int faces = 0, edges = 0, vertices = 0;
        for (size_t i = 0; i < then.faces.size(); ++i) {
            const FaceHandle made(anchor->MakeFace(static_cast<int>(i)));
            if (!made)
                return {};
            const FaceAnswer a = Answer(made), b = Answer(then.faces[i]);
            EXPECT_EQ(a.exists, b.exists) << "face " << i;
            EXPECT_EQ(made->GetID(), then.faces[i]->GetID()) << "face " << i;
            EXPECT_NEAR(a.area, b.area, 1e-9) << "face " << i;
            EXPECT_NEAR(a.lowZ, b.lowZ, 1e-9) << "face " << i;
            EXPECT_EQ(a.edges, b.edges) << "face " << i;
            EXPECT_EQ(made->IsSame(then.faces[i].get()), b.exists) << "face " << i;
            faces += b.exists;
        }
        for (size_t i = 0; i < then.edges.size(); ++i) {
            const EdgeHandle made(anchor->MakeEdge(static_cast<int>(i)));
            if (!made)
                return {};
            EXPECT_EQ(made->GetID(), then.edges[i]->GetID()) << "edge " << i;
            EXPECT_NEAR(made->GetLength(), then.edges[i]->GetLength(), 1e-9) << "edge " << i;
            edges += then.edges[i]->GetID() != id::invalidID;
        }
        for (size_t i = 0; i < then.vertices.size(); ++i) {
            const VertexHandle made(anchor->MakeVertex(static_cast<int>(i)));
            if (!made)
                return {};
            EXPECT_EQ(made->GetID(), then.vertices[i]->GetID()) << "vertex " << i;
            if (then.vertices[i]->GetID() != id::invalidID) {
                ++vertices;
                EXPECT_LT(made->GetPosition().DistanceTo(then.vertices[i]->GetPosition()), 1e-9) << "vertex " << i;
            }
        }
        return std::vector<int>{faces, edges, vertices};
    };
    EXPECT_EQ(compare("unchanged"), (std::vector<int>{6, 12, 8}));

    // The upper half cut away: the top face, its four edges and four
    // vertices go; the sides are halved.
    ASSERT_TRUE(CutUpperHalf(*kernel, box.get()));
    EXPECT_EQ(compare("after the cut"), (std::vector<int>{5, 8, 4}));
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_EQ(compare("after undo"), (std::vector<int>{6, 12, 8}));
    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_EQ(compare("after redo"), (std::vector<int>{5, 8, 4}));
    ASSERT_TRUE(kernel->TransformBody(box.get(), CTransf3D::translate_transf(CVec3D(0, 0, 20)), -1));
    EXPECT_EQ(compare("after a motion"), (std::vector<int>{5, 8, 4}));

    // The anchor keeps its body object: once the owner lets the body go, its
    // handles answer "none" but still name the body.
    box->DetachBody();
    box.release()->ReleaseBody();
    const FaceHandle late(anchor->MakeFace(0));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->GetID(), id::invalidID);
    EXPECT_EQ(late->GetBodyID(), 1);
    EXPECT_EQ(anchor->GetBodyID(), 1);
}

TEST_F(BodyChangeTest, FailedBooleansLeaveBlankAndTool)
{
    // Disjoint boxes have no intersection; a blank inside the tool leaves
    // nothing to subtract from.
    struct Case {
        const char* name;
        IBody* (INativeKernel::*op)(IBody*, IBody*, CFaceIDAssignments*, CEdgeIDAssignments*, int);
        CVec3D toolAt;
        double toolSize;
    } cases[] = {
        {"intersect disjoint", &INativeKernel::IntersectBodies, CVec3D(10, 0, 0), 1},
        {"subtract everything", &INativeKernel::SubtractBodies, CVec3D(0, 0, 0), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyPtr blank(kernel->MakeBlock(1, 1, 1, -1)), tool(kernel->MakeBlock(c.toolSize, c.toolSize, c.toolSize, -1));
        ASSERT_TRUE(kernel->TransformBody(tool.get(), CTransf3D::translate_transf(c.toolAt), -1));
        StampIDs(blank.get(), 1);
        CFaceIDAssignments faceIDs;
        kernel->BeginKernelOperation();
        EXPECT_EQ((kernel->*c.op)(tool.get(), blank.get(), &faceIDs, nullptr, -1), nullptr);
        EXPECT_EQ(kernel->EndKernelOperation(false), 0) << "nothing changed";
        EXPECT_TRUE(faceIDs.empty());
        EXPECT_EQ(blank->GetKind(), IBody::kSolid);
        EXPECT_EQ(tool->GetKind(), IBody::kSolid);
        EXPECT_NEAR(blank->GetVolume(), 1.0, 1e-9);
        EXPECT_NEAR(tool->GetVolume(), std::pow(c.toolSize, 3), 1e-9);
        EXPECT_EQ(FaceIDs(blank.get()), (std::vector<id::ID>{2, 3, 4, 5, 6, 7}));
    }
}
