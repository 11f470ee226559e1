// Moving faces and edges, uncovering faces and covering open sheets as local
// operations of a part's history on the real kernel: volumes, IDs, failures
// that leave the part as it was, a rotated coordinate system, suppression,
// undo and redo, and designs saved and loaded.
#include <algorithm>
#include <functional>
#include <set>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceAndEdgeEditOperations.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

// Runs each edit as one undo command and hands back the command's result, so a successful edit is
// one step that a single Undo takes back, and a refused one shows as false.
class FaceAndEdgeEditTest : public LocalEditTest {
protected:
    // alongNormal picks which of the last two arguments counts: the distance along the normal, or
    // the vector. Both are set on the parameters, and the callers pass zero for the one that does
    // not apply.
    bool MoveFaces(CPart* part, const std::vector<int>& faces, bool alongNormal, double distance,
                   const CVec3D& vector)
    {
        return undo->RunCommand(*mgr, [&] {
            CMoveFacesParameters p(mgr, part->GetID(), mm, alongNormal);
            for (int id : faces)
                p.AddFace(id);
            p.SetOffsetDistance(MM(distance));
            p.SetMoveVector(MM(vector.x()), MM(vector.y()), MM(vector.z()));
            return Ops()->MoveFaces(p);
        });
    }
    bool MoveEdges(CPart* part, const std::vector<int>& edges, bool alongNormal, double distance,
                   const CVec3D& vector)
    {
        return undo->RunCommand(*mgr, [&] {
            CMoveEdgesParameters p(mgr, part->GetID(), mm, alongNormal);
            for (int id : edges)
                p.AddEdge(id);
            p.SetOffsetDistance(MM(distance));
            p.SetMoveVector(MM(vector.x()), MM(vector.y()), MM(vector.z()));
            return Ops()->MoveEdges(p);
        });
    }
    bool Uncover(CPart* part, const std::vector<int>& faces)
    {
        return undo->RunCommand(*mgr, [&] {
            CUncoverFacesParameters p(mgr, part->GetID());
            for (int id : faces)
                p.AddFace(id);
            return Ops()->UncoverFaces(p);
        });
    }
    // Takes no face or edge IDs: the parameters name just the part, whose open sheet is to be
    // closed.
    bool Cover(CPart* part)
    {
        return undo->RunCommand(*mgr, [&] {
            CLocalOperationParameters p(mgr, part->GetID());
            return Ops()->CoverSurfaces(p);
        });
    }
};

TEST_F(FaceAndEdgeEditTest, EditsGiveTheirBodiesAndKeepIDs)
{
    // The sheet flag picks the starting part, low and high are the corners of the expected
    // bounding box, and lostFaces counts the starting faces whose IDs are missing afterwards. The
    // volume is compared for solids alone, so the sheet results carry 0.
    struct Case {
        const char* what;
        bool sheet;
        std::function<bool(FaceAndEdgeEditTest&, CPart*)> edit;
        int kind;
        double volume;
        CPos3D low, high;
        long lostFaces;
    };
    const Case cases[] = {
        {"top face along its normal", false,
         [this](FaceAndEdgeEditTest&, CPart* p) {
             return MoveFaces(p, {FaceIDAt(BodyOf(p), {5, 5, 10})}, true, 2, {0, 0, 0});
         },
         IBody::kSolid, 1200, {0, 0, 0}, {10, 10, 12}, 0},
        {"top face down by a vector", false,
         [this](FaceAndEdgeEditTest&, CPart* p) {
             // The height falls from 10 to 7, which leaves 10 * 10 * 7 = 700.
             return MoveFaces(p, {FaceIDAt(BodyOf(p), {5, 5, 10})}, false, 0, {0, 0, -3});
         },
         IBody::kSolid, 700, {0, 0, 0}, {10, 10, 7}, 0},
        {"top face along itself: its plane stays", false,
         [this](FaceAndEdgeEditTest&, CPart* p) {
             // The vector lies in the face's own plane, so the body stays as it was; the edit
             // still has to succeed.
             return MoveFaces(p, {FaceIDAt(BodyOf(p), {5, 5, 10})}, false, 0, {4, 0, 0});
         },
         IBody::kSolid, 1000, {0, 0, 0}, {10, 10, 10}, 0},
        {"two faces out", false,
         [this](FaceAndEdgeEditTest&, CPart* p) {
             IBody* b = BodyOf(p);
             // Top and +X side move together, the corner between them included: 11 * 10 * 11 =
             // 1210.
             return MoveFaces(p, {FaceIDAt(b, {5, 5, 10}), FaceIDAt(b, {10, 5, 5})}, true, 1, {0, 0, 0});
         },
         IBody::kSolid, 1210, {0, 0, 0}, {11, 10, 11}, 0},
        {"top edge raised", false,
         [this](FaceAndEdgeEditTest&, CPart* p) {
             // Raising one edge tilts the top face: the height is 10 at y = 0 and 12 at y = 10, on
             // average 11, which gives 1100.
             return MoveEdges(p, {EdgeIDAt(BodyOf(p), {5, 10, 10})}, false, 0, {0, 0, 2});
         },
         IBody::kSolid, 1100, {0, 0, 0}, {10, 10, 12}, 0},
        {"sheet edge along its normal", true,
         [this](FaceAndEdgeEditTest&, CPart* p) {
             // The edge at y = 2 moves outwards in the sheet's plane, so the bounding box ends at
             // y = 3.
             return MoveEdges(p, {EdgeIDAt(BodyOf(p), {2, 2, 0})}, true, 1, {0, 0, 0});
         },
         IBody::kSheet, 0, {0, 0, 0}, {4, 3, 0}, 0},
        {"top face uncovered", false,
         [this](FaceAndEdgeEditTest&, CPart* p) { return Uncover(p, {FaceIDAt(BodyOf(p), {5, 5, 10})}); },
         IBody::kSheet, 0, {0, 0, 0}, {10, 10, 10}, 1},
        {"uncovered and covered again", false,
         [this](FaceAndEdgeEditTest&, CPart* p) {
             // The cover closes the box with a face that does not get the old ID back, so the
             // volume returns to 1000 while one face still counts as lost.
             return Uncover(p, {FaceIDAt(BodyOf(p), {5, 5, 10})}) && Cover(p);
         },
         IBody::kSolid, 1000, {0, 0, 0}, {10, 10, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPart* part = c.sheet ? Sheet() : CreateBox(0, 0, 0, 10, 10, 10);
        ASSERT_NE(part, nullptr);
        // The IDs are collected before the edit, and the body is fetched anew after it instead of
        // keeping a pointer to the first one.
        const auto faces = FaceIDsOf(BodyOf(part));
        const auto edges = EdgeIDsOf(BodyOf(part));
        ASSERT_TRUE(c.edit(*this, part));
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetKind(), c.kind);
        if (c.kind == IBody::kSolid) {
            EXPECT_NEAR(body->GetVolume(), c.volume, 1e-6 * c.volume);
        }
        ExpectNear(BoxOf(body).Min(), c.low);
        ExpectNear(BoxOf(body).Max(), c.high);
        EXPECT_TRUE(IDsValidAndDistinct(body));
        // Moved faces and edges keep their IDs; only an uncovered face is gone.
        const std::set<int> now = IDSet(FaceIDsOf(body));
        // Counts starting IDs that have gone, not the change in the number of faces: a box
        // uncovered and covered again is closed as before and still has one lost ID.
        const auto lost = std::count_if(faces.begin(), faces.end(), [&](int id) { return now.count(id) == 0; });
        EXPECT_EQ(lost, c.lostFaces);
        const std::set<int> edgesNow = IDSet(EdgeIDsOf(body));
        // No starting edge may go missing, even when the top is uncovered: its four edges remain
        // as borders of the side faces.
        EXPECT_TRUE(std::all_of(edges.begin(), edges.end(), [&](int id) { return edgesNow.count(id) != 0; }));
        EXPECT_FALSE(mgr->IsModelCorrupted());
    }
}

TEST_F(FaceAndEdgeEditTest, FailedEditsLeaveThePartAsItWas)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* other = CreateBox(20, 0, 0, 5, 5, 5);
    CPart* cylinder = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CCylinderParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0), MM(2), MM(5), 2);
        // The assignment keeps the cylinder for the rest of the test, and its null check doubles
        // as the command's result.
        return (cylinder = dynamic_cast<CPart*>(Ops()->CreateCylinder(p))) != nullptr;
    }));
    ASSERT_TRUE(box && other && cylinder);
    // The comparison leaves the ID server out, so IDs drawn by a refused edit would not count as a
    // change.
    const std::string before = ModelTextWithoutIDServer(*mgr);
    const int otherFace = FaceIDAt(BodyOf(other), {22.5, 2.5, 5});
    const int curved = FaceIDAt(BodyOf(cylinder), {2, 0, 2.5});
    // With an invalid ID the refusals below would prove nothing about curved faces.
    ASSERT_NE(curved, id::invalidID);
    {
        AssertCapture asserts;
        // A face or an edge of another part; a curved face by a vector; an edge of a curved body.
        EXPECT_FALSE(MoveFaces(box, {otherFace}, true, 1, {0, 0, 0}));
        EXPECT_FALSE(MoveEdges(box, {EdgeIDAt(BodyOf(other), {22.5, 5, 5})}, false, 0, {0, 0, 1}));
        EXPECT_FALSE(Uncover(box, {otherFace}));
        EXPECT_FALSE(MoveFaces(cylinder, {curved}, false, 0, {1, 0, 0}));
        EXPECT_FALSE(MoveEdges(cylinder, {EdgeIDsOf(BodyOf(cylinder)).front()}, false, 0, {0, 0, 1}));
        // Pushed through the opposite face.
        EXPECT_FALSE(MoveFaces(box, {FaceIDAt(BodyOf(box), {5, 5, 10})}, true, -12, {0, 0, 0}));
    }
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    for (CPart* part : {box, other, cylinder}) {
        // One operation, the creation, means that no refused edit stayed behind in the history.
        EXPECT_EQ(part->GetOperationList().size(), 1u);
        EXPECT_NE(BodyOf(part), nullptr);
    }
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    // Along its normal a curved face moves: the cylinder's radius grows.
    ASSERT_TRUE(MoveFaces(cylinder, {curved}, true, 1, {0, 0, 0}));
    // Radius 2 + 1 = 3 and height 5 give pi * 9 * 5 = 141.37.
    EXPECT_NEAR(BodyOf(cylinder)->GetVolume(), 3.141592653589793 * 9 * 5, 1e-3);
}

TEST_F(FaceAndEdgeEditTest, MovesReadTheirVectorInTheCurrentSystem)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    // The system's z axis is the global -y.
    CRelativeCSOperation* upright = CreateRelativeCS(0, 0, 0, {1, 0, 0}, {0, 0, 1});
    ASSERT_NE(upright, nullptr);
    const int front = FaceIDAt(BodyOf(box), {5, 0, 5});
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        Ops()->SetCurrentCoordinateSystem(upright->GetID());
        CMoveFacesParameters p(mgr, box->GetID(), mm, false);
        p.AddFace(front);
        p.SetOffsetDistance(MM(0));
        // Two along the system's z axis is (0, -2, 0) in global terms: the front face goes from y
        // = 0 to y = -2 and the box becomes 10 * 12 * 10 = 1200.
        p.SetMoveVector(MM(0), MM(0), MM(2));
        const bool ok = Ops()->MoveFaces(p);
        // The global system is restored before returning, whether the move succeeded or not, which
        // is why the result waits in a variable.
        Ops()->SetCurrentCoordinateSystem(CGeomOperationsManager::kGlobalCSID);
        return ok;
    }));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1200, 1e-6);
    ExpectNear(BoxOf(BodyOf(box)).Min(), {0, -2, 0});
    EXPECT_EQ(FaceIDAt(BodyOf(box), {5, -2, 5}), front);
}

TEST_F(FaceAndEdgeEditTest, EditsSurviveSuppressionUndoAndSaving)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* sheet = Sheet();
    ASSERT_TRUE(box && sheet);
    const int top = FaceIDAt(BodyOf(box), {5, 5, 10});
    ASSERT_TRUE(MoveFaces(box, {top}, true, 2, {0, 0, 0}));
    auto* move = dynamic_cast<CMoveFacesOperation*>(box->GetOperationList().back());
    ASSERT_NE(move, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CMoveFacesParameters p(mgr, box->GetID(), mm, true);
        // The operation's own values come first, then the distance replaces the old one. It is
        // measured from the parent's body and not added to the earlier 2, hence a height of 10 + 5
        // = 15.
        p.CopyFrom(*move->GetParameterValues());
        p.SetOffsetDistance(MM(5));
        return move->SetParameterValues(p);
    }));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1500, 1e-6);
    EXPECT_EQ(FaceIDAt(BodyOf(box), {5, 5, 15}), top);
    ASSERT_TRUE(MoveEdges(sheet, {EdgeIDAt(BodyOf(sheet), {4, 1, 0})}, false, 0, {2, 0, 0}));

    // Suppressed, the parent's body passes through.
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return move->SetSuppressed(true, true); }));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    // Since the two parts were made the steps are the move, its edit, the sheet's edge and the
    // suppression. Four undos take them back, newest first, down to the plain box.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1500, 1e-6);
    ASSERT_TRUE(undo->Undo(*mgr)); // the sheet's edge
    ASSERT_TRUE(undo->Undo(*mgr)); // the edit
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1200, 1e-6);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(box->GetOperationList().size(), 1u);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    // Three redos bring back the move, its edit and the sheet's edge. The suppression stays
    // undone, so the box is at 1500 and the sheet reaches x = 4 + 2 = 6.
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1500, 1e-6);
    EXPECT_NEAR(BoxOf(BodyOf(sheet)).Max().x(), 6, 1e-9);

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (CPart* part : {box, sheet}) {
        IBody* body = PartBodyIn(*copy, part->GetID());
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), BodyOf(part)->GetVolume(), 1e-6);
        // An equal shape is not enough: operations refer to faces and edges by ID, so the loaded
        // bodies must carry the same ones.
        EXPECT_EQ(AllIDsOf(body), AllIDsOf(BodyOf(part)));
    }
}
