// Stitch, wrap, helix and spiral, and connect as history operations on the
// real kernel: their bodies, the parts they consume, failures that leave the
// model as it was, suppression, undo and redo, and designs saved and loaded.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/ConnectParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geometrycore/ConnectOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/HelixOperation.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/StitchOperation.h"
#include "geometrycore/WrapSheetOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
Value Number(double n)
{
    return Value(n, Units::kNoUnits);
}
} // namespace

class JoinOperationTest : public ModellingOperationTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    // A w x h rectangle in the plane z = z with a corner at (x, y).
    CPart* Rectangle(double x, double y, double z, double w, double h, bool covered)
    {
        CPart* part = nullptr;
        undo->RunCommand(*mgr, [&] {
            CRectangleParameters p(mgr, mm);
            p.SetValues(MM(x), MM(y), MM(z), MM(w), MM(h), 2);
            p.SetIsCovered(covered);
            return (part = dynamic_cast<CPart*>(Ops()->CreateRectangle(p))) != nullptr;
        });
        return part;
    }
    // A covered circle of radius 0.5 about (5, 0, 0) in the plane y = 0.
    CPart* Disc()
    {
        CPart* part = nullptr;
        undo->RunCommand(*mgr, [&] {
            CCircleParameters p(mgr, mm);
            p.SetValues(MM(5), MM(0), MM(0), MM(0.5), 1);
            p.SetIsCovered(true);
            return (part = dynamic_cast<CPart*>(Ops()->CreateCircle(p))) != nullptr;
        });
        return part;
    }
    bool Helix(CPart* profile, double segments, bool spiral, double increment = 0)
    {
        return undo->RunCommand(*mgr, [&] {
            CHelixParameters p(mgr, mm);
            p.SetValues(profile->GetID(), MM(0), MM(0), MM(0), MM(0), MM(0), MM(1), MM(increment), MM(2),
                        Number(1.5), true, Number(segments), spiral);
            return Ops()->CreateHelix(p);
        });
    }
    bool IsTopLevel(CPart* part) const { return Ops()->FindPart(part->GetID(), false) == part; }
};

TEST_F(JoinOperationTest, StitchAndConnectJoinPartsIntoTheFirst)
{
    // An open box (its top face uncovered) and a lid.
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CUncoverFacesParameters p(mgr, box->GetID());
        p.AddFace(FaceIDAt(BodyOf(box), {5, 5, 10}));
        return Ops()->UncoverFaces(p);
    }));
    CPart* lid = Rectangle(0, 0, 10, 10, 10, true);
    CPart* low = Rectangle(0, 0, 0, 4, 2, false);
    CPart* high = Rectangle(0, 0, 5, 4, 2, false);
    ASSERT_TRUE(lid && low && high);
    const id::ID boxBodyID = BodyOf(box)->GetID();
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CStitchParameters p(mgr);
        p.SetInputParts({box->GetID(), lid->GetID()});
        p.SetMaxTolerance(1e-4);
        return Ops()->Stitch(p);
    }));
    ASSERT_NE(BodyOf(box), nullptr);
    EXPECT_EQ(BodyOf(box)->GetKind(), IBody::kSolid);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(BodyOf(box)->GetID(), boxBodyID);
    EXPECT_TRUE(IDsValidAndDistinct(BodyOf(box)));
    EXPECT_TRUE(IsTopLevel(box));
    EXPECT_FALSE(IsTopLevel(lid));
    // The stitched part's history is purged: one native body, its IDs kept,
    // and the lid is gone with the history that consumed it.
    ASSERT_EQ(box->GetOperationList().size(), 1u);
    EXPECT_NE(dynamic_cast<CNativeBodyOperation*>(box->GetOperationList().front()), nullptr);
    EXPECT_EQ(Ops()->FindPart(lid->GetID(), true), nullptr);
    const std::set<int> stitchedIDs = AllIDsOf(BodyOf(box));

    // Two rectangles 5 apart connected into a block.
    const id::ID lowBodyID = BodyOf(low)->GetID();
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CConnectParameters p(mgr);
        p.AddPart(low->GetID());
        p.AddPart(high->GetID());
        return Ops()->Connect(p);
    }));
    ASSERT_NE(BodyOf(low), nullptr);
    EXPECT_NEAR(BodyOf(low)->GetVolume(), 40, 1e-6);
    EXPECT_EQ(BodyOf(low)->GetID(), lowBodyID);
    EXPECT_FALSE(IsTopLevel(high));
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // Undone, both joins give their parts back; redone, they join again.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_TRUE(IsTopLevel(high));
    EXPECT_EQ(BodyOf(low)->GetKind(), IBody::kWire);
    EXPECT_TRUE(IsTopLevel(lid));
    EXPECT_EQ(BodyOf(box)->GetKind(), IBody::kSheet);
    EXPECT_EQ(box->GetOperationList().size(), 2u) << "undone, the history before the stitch is back";
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(AllIDsOf(BodyOf(box)), stitchedIDs);
    EXPECT_EQ(box->GetOperationList().size(), 1u);
    EXPECT_NEAR(BodyOf(low)->GetVolume(), 40, 1e-6);

    // Suppressed, the connection shows its first input.
    auto* connect = dynamic_cast<CConnectOperation*>(low->GetOperationList().back());
    ASSERT_NE(connect, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return connect->SetSuppressed(true, true); }));
    ASSERT_NE(BodyOf(low), nullptr);
    EXPECT_EQ(BodyOf(low)->GetKind(), IBody::kWire);
    ASSERT_TRUE(undo->Undo(*mgr));

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (CPart* part : {box, low}) {
        IBody* body = PartBodyIn(*copy, part->GetID());
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), BodyOf(part)->GetVolume(), 1e-6);
        EXPECT_EQ(AllIDsOf(body), AllIDsOf(BodyOf(part)));
    }
}

TEST_F(JoinOperationTest, WrapLaysASheetOnItsTarget)
{
    CPart* target = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* sheet = Rectangle(3, 4, 12, 4, 2, true);
    CPart* solid = CreateBox(20, 0, 0, 2, 2, 2);
    ASSERT_TRUE(target && sheet && solid);
    const id::ID sheetBodyID = BodyOf(sheet)->GetID();
    auto wrap = [&](CPart* what, CPart* onto, bool keepTarget) {
        return undo->RunCommand(*mgr, [&] {
            CWrapSheetParameters p(mgr);
            p.SetSheetPart(what->GetID());
            p.SetTargetPart(onto->GetID());
            p.SetKeepTarget(keepTarget);
            return Ops()->WrapSheet(p);
        });
    };
    const std::string before = ModelTextWithoutIDServer(*mgr);
    {
        AssertCapture asserts;
        messages.ClearMessages();
        EXPECT_FALSE(wrap(solid, target, false)) << "a solid is no sheet";
        EXPECT_FALSE(wrap(solid, target, true)) << "nor is it when the target is kept";
    }
    // The warning names the part that is no sheet and selects it.
    const auto& posted = messages.Messages();
    const auto warning =
        std::find_if(posted.begin(), posted.end(), [](const auto& m) { return m.GetMessageID() == 278; });
    ASSERT_NE(warning, posted.end());
    EXPECT_EQ(warning->GetArg(0), solid->GetName());
    EXPECT_EQ(warning->GetActionParam1(), AString::Format(L"%d", solid->GetID()));
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    EXPECT_NEAR(BodyOf(solid)->GetVolume(), 8, 1e-9);

    // Keeping the target, the sheet is wrapped onto a clone of it, which
    // the wrap consumes; undone, the target's history is as it was.
    const std::string beforeWrap = ModelTextWithoutIDServer(*mgr);
    ASSERT_TRUE(wrap(sheet, target, true));
    EXPECT_TRUE(IsTopLevel(target));
    EXPECT_NEAR(BodyOf(target)->GetVolume(), 1000, 1e-9);
    EXPECT_EQ(target->GetOperationList().size(), 2u) << "the clone's source operation";
    ExpectNear(BoxOf(BodyOf(sheet)).Min(), {3, 4, 10});
    auto* kept = dynamic_cast<CWrapSheetOperation*>(sheet->GetOperationList().back());
    ASSERT_NE(kept, nullptr);
    CWrapSheetParameters* keptParameters = kept->GetParameterValues();
    ASSERT_NE(keptParameters, nullptr);
    const int cloneID = keptParameters->GetTargetPart();
    EXPECT_NE(cloneID, target->GetID());
    EXPECT_EQ(Ops()->FindPart(cloneID, false), nullptr);
    EXPECT_NE(Ops()->FindPart(cloneID, true), nullptr);
    EXPECT_NE(SaveAndLoad(), nullptr);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), beforeWrap);

    ASSERT_TRUE(wrap(sheet, target, false));
    IBody* wrapped = BodyOf(sheet);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->GetKind(), IBody::kSheet);
    EXPECT_EQ(wrapped->GetID(), sheetBodyID);
    ExpectNear(BoxOf(wrapped).Min(), {3, 4, 10});
    ExpectNear(BoxOf(wrapped).Max(), {7, 6, 10});
    EXPECT_TRUE(IDsValidAndDistinct(wrapped));
    EXPECT_FALSE(IsTopLevel(target));

    auto* operation = dynamic_cast<CWrapSheetOperation*>(sheet->GetOperationList().back());
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return operation->SetSuppressed(true, true); }));
    EXPECT_NEAR(BoxOf(BodyOf(sheet)).Min().z(), 12, 1e-9) << "suppressed, the sheet stays where it was";
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(BoxOf(BodyOf(sheet)).Min().z(), 10, 1e-9);

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    IBody* loaded = PartBodyIn(*copy, sheet->GetID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(AllIDsOf(loaded), AllIDsOf(BodyOf(sheet)));
}

TEST_F(JoinOperationTest, HelixAndSpiralSweepTheProfile)
{
    // A disc in an axial plane swept one and a half turns rising 2 per turn:
    // a screw motion keeps the volume area x turned length. In straight
    // pieces, each piece is a prism of the disc's shadow across it, cut
    // through the path: that shadow's area times the path's length.
    const double area = std::numbers::pi * 0.25;
    auto segmented = [&](int segments) {
        const int pieces = static_cast<int>(std::ceil(1.5 * segments));
        const double step = 1.5 * 2 * std::numbers::pi / pieces, rise = 3.0 / pieces;
        const double chord = std::hypot(2 * 5 * std::sin(step / 2), rise);
        const double across = 5 * std::sin(step) / chord; // the piece's direction across the disc's plane
        return area * across * chord * pieces;
    };
    struct Case {
        const char* what;
        double segments;
        double volume, tolerance;
    };
    const Case cases[] = {
        {"smooth helix", 0, area * 2 * std::numbers::pi * 5 * 1.5, 1e-6},
        {"three pieces a turn", 3, segmented(3), 2e-6},
        {"four pieces a turn", 4, segmented(4), 2e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPart* disc = Disc();
        ASSERT_NE(disc, nullptr);
        const id::ID bodyID = BodyOf(disc)->GetID();
        {
            AssertCapture asserts; // a helix record with segments reports them
            ASSERT_TRUE(Helix(disc, c.segments, false));
        }
        IBody* body = BodyOf(disc);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetKind(), IBody::kSolid);
        EXPECT_NEAR(body->GetVolume(), c.volume, c.tolerance * c.volume);
        EXPECT_NEAR(BoxOf(body).Max().z(), 3.5, 0.15) << "the disc's top at the end";
        EXPECT_EQ(body->GetID(), bodyID);
        EXPECT_TRUE(IDsValidAndDistinct(body));
        const auto ids = AllIDsOf(body);

        // Stored and read back, and undone and redone: the same body.
        CGeometryManager* copy = SaveAndLoad();
        ASSERT_NE(copy, nullptr);
        IBody* loaded = PartBodyIn(*copy, disc->GetID());
        ASSERT_NE(loaded, nullptr);
        EXPECT_NEAR(loaded->GetVolume(), c.volume, c.tolerance * c.volume);
        EXPECT_EQ(AllIDsOf(loaded), ids);
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(BodyOf(disc)->GetKind(), IBody::kSheet);
        ASSERT_TRUE(undo->Redo(*mgr));
        ASSERT_NE(BodyOf(disc), nullptr);
        EXPECT_NEAR(BodyOf(disc)->GetVolume(), c.volume, c.tolerance * c.volume);
        EXPECT_EQ(AllIDsOf(BodyOf(disc)), ids);
    }

    CPart* disc = Disc();
    ASSERT_NE(disc, nullptr);
    const std::string before = ModelTextWithoutIDServer(*mgr);
    {
        AssertCapture asserts;
        EXPECT_FALSE(Helix(disc, 2, false)) << "two segments a turn";
    }
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    EXPECT_NE(BodyOf(disc), nullptr);

    // A wire spiral in its own plane, its radius growing 2 per turn.
    CPart* wire = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CCircleParameters p(mgr, mm);
        p.SetValues(MM(5), MM(0), MM(0), MM(0.5), 1);
        p.SetIsCovered(false);
        return (wire = dynamic_cast<CPart*>(Ops()->CreateCircle(p))) != nullptr;
    }));
    ASSERT_NE(wire, nullptr);
    ASSERT_TRUE(Helix(wire, 0, true, 2));
    ASSERT_NE(BodyOf(wire), nullptr);
    EXPECT_EQ(BodyOf(wire)->GetKind(), IBody::kSheet);
    EXPECT_NEAR(BoxOf(BodyOf(wire)).Max().z(), 0.5, 1e-3) << "a spiral does not rise";

    auto* spiral = dynamic_cast<CSpiralOperation*>(wire->GetOperationList().back());
    ASSERT_NE(spiral, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return spiral->SetSuppressed(true, true); }));
    ASSERT_NE(BodyOf(wire), nullptr);
    EXPECT_EQ(BodyOf(wire)->GetKind(), IBody::kWire) << "suppressed, the profile stays";
    ASSERT_TRUE(undo->Undo(*mgr));

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    IBody* loaded = PartBodyIn(*copy, wire->GetID());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(AllIDsOf(loaded), AllIDsOf(BodyOf(wire)));
}
