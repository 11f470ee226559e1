// Fillets and chamfers as history operations of a box part on the real
// kernel: volumes, IDs kept through edits, failures that leave the part as it
// was, suppression, undo and redo, and designs saved and loaded.
#include <cmath>
#include <numbers>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/BlendParameters.h"
#include "geometrycore/BlendOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {

// The literal 1000 in the tests below is this side cubed, so the two have to change together.
constexpr double kSide = 10;
// The removed cross-section of a fillet of radius r and of a chamfer of
// distance d on a right-angled edge.
double FilletLoss(double r)
{
    // The r by r square at the corner goes, except for the quarter disc of area pi r^2 / 4. For r
    // = 2 that is 4 * 0.2146 = 0.858, or 8.58 of volume along an edge of 10.
    return r * r * (1 - std::numbers::pi / 4);
}
double ChamferLoss(double d)
{
    // A right triangle with both legs d: d = 2 gives 2, or 20 of volume along an edge of 10.
    return d * d / 2;
}
} // namespace

// Every test starts from a part whose history holds one operation, the box, and from the ID of one
// of its edges. Each change runs as its own undo command, so one Undo takes back exactly one blend
// or one edit.
class BlendOperationTest : public ModellingOperationTest {
protected:
    void SetUp() override
    {
        ModellingOperationTest::SetUp();
        part = CreateBox(0, 0, 0, kSide, kSide, kSide);
        // A fatal failure here keeps GoogleTest from running the test body, so the tests use part
        // and edge without checking them again.
        ASSERT_NE(part, nullptr);
        // The top edge along x at y = 0.
        edge = EdgeIDAt(BodyOf(part), CPos3D(5, 0, kSide));
        ASSERT_NE(edge, id::invalidID);
    }

    // The edge list is passed on as given, with repeated or wrong IDs, because the failure test
    // needs them to reach the operations manager. The result is that of the command.
    bool Blend(bool fillet, double size, std::vector<int> edges)
    {
        return undo->RunCommand(*mgr, [&] {
            CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
            if (fillet) {
                CFilletParameters p(mgr, Units::kMillimeter, part->GetID());
                p.SetEdges(edges);
                p.SetRadius(Mm(size));
                return ops->Fillet(p);
            }
            CChamferParameters p(mgr, Units::kMillimeter, part->GetID());
            p.SetEdges(edges);
            // Only the left range is set; ChamferLoss counts on the other leg of the cut being
            // equal to it.
            p.SetLeftRange(Mm(size));
            return ops->Chamfer(p);
        });
    }
    // Null when the last operation is no fillet. SetRadius uses the result unchecked, so it may be
    // called only while a fillet ends the history.
    CFilletOperation* LastFillet() const
    {
        return dynamic_cast<CFilletOperation*>(part->GetOperationList().back());
    }
    bool SetRadius(double size)
    {
        return undo->RunCommand(*mgr, [&] {
            CFilletParameters p(mgr, Units::kMillimeter, part->GetID());
            // The current values are copied first, so that the edit changes the radius alone and
            // keeps the edge list.
            p.CopyFrom(*LastFillet()->GetParameterValues());
            p.SetRadius(Mm(size));
            return LastFillet()->SetParameterValues(p);
        });
    }

    CPart* part = nullptr;
    int edge = id::invalidID;
};

TEST_F(BlendOperationTest, BlendsOfOneEdgeRemoveTheirCrossSectionAlongIt)
{
    struct Case {
        bool fillet;
        double size;
        double loss;
    };
    // The cases share one part, so each relies on the undo at the end of the one before it, after
    // which the edge ID must name the edge again. A fillet of 2 leaves 991.42 and a chamfer of 2
    // leaves 980; a radius of 0 is accepted too and still adds an operation.
    for (const Case& c : {Case{true, 2, FilletLoss(2)}, Case{false, 2, ChamferLoss(2)}, Case{true, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << (c.fillet ? "fillet " : "chamfer ") << c.size);
        ASSERT_TRUE(Blend(c.fillet, c.size, {edge}));
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), kSide * kSide * kSide - kSide * c.loss, 1e-3);
        EXPECT_EQ(body->GetID(), part->GetID());
        EXPECT_TRUE(IDsValidAndDistinct(body));
        EXPECT_EQ(part->GetOperationList().size(), 2u);
        // Undone, the part is the plain box again.
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(part->GetOperationList().size(), 1u);
        ASSERT_NE(BodyOf(part), nullptr);
        EXPECT_NEAR(BodyOf(part)->GetVolume(), kSide * kSide * kSide, 1e-6);
    }
}

TEST_F(BlendOperationTest, RadiusEditKeepsEveryIDAndUndoRedoFollow)
{
    ASSERT_TRUE(Blend(true, 1, {edge}));
    // Taken after the first fillet, so the sets compared below include the fillet's own face,
    // edges and vertices.
    const auto faces = FaceIDsOf(BodyOf(part));
    const auto edges = EdgeIDsOf(BodyOf(part));
    const auto vertices = VertexIDsOf(BodyOf(part));
    // The box's untouched entities kept their IDs, the fillet's got new ones.
    EXPECT_EQ(faces.size(), 7u);

    ASSERT_TRUE(SetRadius(3));
    IBody* body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    // 10 * 9 * 0.2146 = 19.31 goes, leaving 980.69; with radius 1 it was 997.85.
    EXPECT_NEAR(body->GetVolume(), 1000 - kSide * FilletLoss(3), 1e-3);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_EQ(VertexIDsOf(body), vertices);
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // Takes back the radius edit only; the fillet of radius 1 stays in the history.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000 - kSide * FilletLoss(1), 1e-3);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000 - kSide * FilletLoss(3), 1e-3);
    EXPECT_EQ(EdgeIDsOf(BodyOf(part)), edges);
}

// A blend that cannot be made is not appended: the part keeps its history,
// its body and every ID.
TEST_F(BlendOperationTest, FailedBlendLeavesThePartAsItWas)
{
    const auto faces = FaceIDsOf(BodyOf(part));
    IBody* before = BodyOf(part);
    // A valid ID of the same body, but of a vertex, so it names no edge.
    const int missing = VertexIDsOf(before).front();
    struct Case {
        const char* what;
        bool fillet;
        double size;
        std::vector<int> edges;
        int message;
    };
    const Case cases[] = {
        {"radius larger than the box", true, 20, {edge}, 165},
        {"distance larger than the box", false, 20, {edge}, 165},
        {"a vertex ID among the edges", true, 1, {edge, missing}, 243},
        {"an edge twice", false, 1, {edge, edge}, 244},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects its message exactly once and reads the first one, so nothing may be
        // left from the case before.
        messages.ClearMessages();
        EXPECT_FALSE(Blend(c.fillet, c.size, c.edges));
        EXPECT_EQ(part->GetOperationList().size(), 1u);
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 1000, 1e-6);
        EXPECT_EQ(FaceIDsOf(body), faces);
        EXPECT_EQ(messages.Count(7, c.message), 1);
        // The messages about the edge list carry the part's name as their first argument; for 165
        // the arguments are not checked.
        if (c.message != 165) {
            EXPECT_EQ(messages.Messages().front().GetArg(0), part->GetName());
        }
    }
    // The part still takes a blend.
    EXPECT_TRUE(Blend(true, 1, {edge}));
}

// An edit that the kernel cannot make leaves the part without a body until
// it is undone; the box's body is not lost on the way.
TEST_F(BlendOperationTest, ImpossibleRadiusEditIsUndoneToTheLastGoodBody)
{
    ASSERT_TRUE(Blend(true, 1, {edge}));
    const auto faces = FaceIDsOf(BodyOf(part));
    AssertCapture asserts;
    // The result is left open, but the command must record a step. Without one, the undo below
    // would remove the fillet itself and the volume would be 1000 instead of 997.85.
    SetRadius(20);
    EXPECT_EQ(BodyOf(part), nullptr);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000 - kSide * FilletLoss(1), 1e-3);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
}

TEST_F(BlendOperationTest, SuppressedBlendPassesTheBoxThrough)
{
    ASSERT_TRUE(Blend(false, 2, {edge}));
    const auto faces = FaceIDsOf(BodyOf(part));
    // Goes through the base class of the blends, so the same call would suppress a fillet.
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return part->GetOperationList().back() &&
                                                    dynamic_cast<CBlendOperation*>(part->GetOperationList().back())
                                                        ->SetSuppressed(true, true); }));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000, 1e-6);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 1000 - kSide * ChamferLoss(2), 1e-3);
    // The chamfer's own face must come back with its old ID as well, not just the faces of the
    // box.
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
}

TEST_F(BlendOperationTest, BlendsSurviveSaveAndLoad)
{
    ASSERT_TRUE(Blend(true, 1, {edge}));
    // This edge runs along y at x = 10, z = 0 and shares no vertex with the first one. The two
    // cuts do not overlap, so their losses simply add up: 1000 - 10 * (0.2146 + 2) = 977.85.
    const int other = EdgeIDAt(BodyOf(part), CPos3D(kSide, 5, 0));
    ASSERT_NE(other, id::invalidID);
    ASSERT_TRUE(Blend(false, 2, {other}));
    const auto faces = FaceIDsOf(BodyOf(part));
    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    IBody* body = PartBodyIn(*copy, part->GetID());
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 1000 - kSide * (FilletLoss(1) + ChamferLoss(2)), 1e-3);
    EXPECT_EQ(FaceIDsOf(body), faces);
    CPart* read = copy->GetGeomOperationsManager()->FindPart(part->GetID());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetOperationList().size(), 3u);
    auto* chamfer = dynamic_cast<CChamferOperation*>(read->GetOperationList().back());
    ASSERT_NE(chamfer, nullptr);
    // The chamfer must build on the fillet, the second of the three operations, and not on the
    // box.
    EXPECT_EQ(chamfer->GetBaseOperationID(), (*std::next(read->GetOperationList().begin()))->GetID());
}
