// Handles on faces, edges and vertices answer their entity as the body has
// it now: modified geometry after a change, "none" once the entity is gone,
// the old geometry again after undo. A boolean that fails leaves both bodies.
#include <cmath>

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

    kernel->BeginKernelOperation();
    IBody* block = kernel->MakeBlock(12, 12, 6, -1);
    ASSERT_TRUE(kernel->TransformBody(block, CTransf3D::translate_transf(CVec3D(0, 0, 3)), -1));
    ASSERT_EQ(kernel->SubtractBodies(block, box.get(), nullptr, nullptr, -1), box.get());
    block->ReleaseBody();
    ASSERT_EQ(kernel->EndKernelOperation(false), 1);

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
