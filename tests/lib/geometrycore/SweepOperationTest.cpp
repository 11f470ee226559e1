// Sweeps along a vector, around an axis and along a path as history
// operations of parts made from kernel bodies: volumes, IDs kept through an
// edit, failures that cost no part its body, suppression, undo and redo, and
// designs saved and loaded.
#include <cmath>
#include <functional>
#include <numbers>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/SweepParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/SweepOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
// The number handed to Value is in radians (90 becomes pi / 2) although the unit is kDegree, so
// callers pass plain degrees and must not convert them first.
Value Degrees(double degrees)
{
    return Value(degrees * std::numbers::pi / 180, Units::kDegree);
}
} // namespace

// The helpers build the input parts and run one sweep as one undo command. The tests count on
// this: one Undo takes back exactly one sweep, edit or suppression.
class SweepOperationTest : public ModellingOperationTest {
public:
    INativeKernel* Kernel() const { return mgr->GetMainInstance()->GetNativeKernel(); }

    // A part holding the body (which the test gives up), named `name`.
    CPart* PartOf(IBody* raw, const wchar_t* name)
    {
        // Ownership is taken before anything can fail, so the body is released on both return
        // paths. A null body gives a null part, which the tests assert on.
        BodyPtr body(raw);
        if (!body)
            return nullptr;
        body->SetName(name);
        CPart* part = nullptr;
        // Creating the part is a command of its own, below the sweep on the undo stack. A null
        // part makes the lambda return false, so the command reports failure.
        undo->RunCommand(*mgr, [&] {
            CNativeBodyParameters p(mgr, L"test");
            part = mgr->GetGeomOperationsManager()->CreatePartFromImportedBody(body.get(), p, false, nullptr);
            return part != nullptr;
        });
        return part;
    }
    // A w x h sheet in the XY plane centred on (x, y, z).
    CPart* Sheet(double w, double h, double x, double y, double z, const wchar_t* name = L"Profile")
    {
        // A block of height zero comes back as a sheet body, which is the kind the tests expect
        // again once a sweep is undone or suppressed.
        IBody* sheet = Kernel()->MakeBlock(w, h, 0, -1);
        if (sheet)
            Kernel()->TransformBody(sheet, CTransf3D::translate_transf(CVec3D(x, y, z)), -1);
        return PartOf(sheet, name);
    }
    // A straight wire along z from z = -length/2 to +length/2 through (x, y).
    CPart* Line(double length, double x, double y)
    {
        // The block is centred on the origin, so one of its upright edges runs through (x, y).
        // Both must be positive: Line(10, 0.5, 0.5) makes a 1 x 1 x 10 block whose edge at (0.5,
        // 0.5) goes from z = -5 to 5.
        BodyPtr block(Kernel()->MakeBlock(2 * x, 2 * y, length, -1));
        std::vector<EdgeHandle> edges;
        block->GetEdgeHandles(edges);
        IBody* wire = nullptr;
        for (auto& e : edges) {
            CPos3D low, high;
            e->GetBoundingBox(low, high);
            // The low corner of the box singles out the edge: the other upright edges, and those
            // running along x or y, start at -x or -y. The length test further asks for an edge
            // that runs along z. One edge passes, so the wire is made once; if none did, it would
            // stay null and so would the part.
            if (std::abs(low.x() - x) < 1e-9 && std::abs(low.y() - y) < 1e-9 && high.z() - low.z() > length / 2)
                Kernel()->MakeWireFromEdge(wire, e.get(), -1);
        }
        return PartOf(wire, L"Path");
    }

    // The result is that of the sweep itself, passed through the command, so a refused sweep can
    // be tested with EXPECT_FALSE.
    bool VectorSweep(CPart* profile, double dz)
    {
        return undo->RunCommand(*mgr, [&] {
            CVectorSweepParameters p(mgr, Units::kMillimeter, profile->GetID());
            p.SetSweepVector(Mm(0), Mm(0), Mm(dz));
            return mgr->GetGeomOperationsManager()->SweepAlongVector(p);
        });
    }
    bool AxisSweep(CPart* profile, double degrees)
    {
        return undo->RunCommand(*mgr, [&] {
            CAxisSweepParameters p(mgr, Units::kMillimeter, profile->GetID());
            // Axis 1 is the y axis, so a sheet centred on x = 10 turns at radius 10.
            p.SetSweepAxis(1);
            p.SetSweepAngle(Degrees(degrees));
            return mgr->GetGeomOperationsManager()->SweepAroundAxis(p);
        });
    }
    bool PathSweep(CPart* profile, CPart* path, double twistDegrees)
    {
        return undo->RunCommand(*mgr, [&] {
            CPathSweepParameters p(mgr, Units::kMillimeter, profile->GetID());
            // The path is given by part ID, not by its body. A successful sweep consumes that
            // part, so another sweep needs a new one.
            p.SetPathID(path->GetID());
            p.SetTwistAngle(Degrees(twistDegrees));
            return mgr->GetGeomOperationsManager()->SweepAlongPath(p);
        });
    }
};

TEST_F(SweepOperationTest, SweepsGiveTheExpectedVolumesWithValidIDs)
{
    // A 4 x 2 sheet from x = 8 to 12: swept 5 up, a quarter and a whole turn
    // about the y axis (Pappus: area times the path of its centre, radius 10).
    struct Case {
        const char* what;
        std::function<bool(SweepOperationTest&, CPart*)> sweep;
        double volume;
    };
    // The sheet's area is 8, which gives 8 x 5 = 40 for the vector, about 125.7 for the quarter
    // turn and about 502.7 for the whole turn.
    const Case cases[] = {
        {"vector", [](SweepOperationTest& t, CPart* p) { return t.VectorSweep(p, 5); }, 40},
        {"quarter turn", [](SweepOperationTest& t, CPart* p) { return t.AxisSweep(p, 90); }, 8 * 10 * std::numbers::pi / 2},
        {"whole turn", [](SweepOperationTest& t, CPart* p) { return t.AxisSweep(p, 360); }, 8 * 10 * 2 * std::numbers::pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPart* profile = Sheet(4, 2, 10, 0, 0);
        ASSERT_NE(profile, nullptr);
        ASSERT_TRUE(c.sweep(*this, profile));
        IBody* body = BodyOf(profile);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetKind(), IBody::kSolid);
        // The tolerance is relative, a thousandth of the volume, so 0.04 for the vector sweep and
        // about 0.5 for the whole turn.
        EXPECT_NEAR(body->GetVolume(), c.volume, 1e-3 * c.volume);
        EXPECT_EQ(body->GetID(), profile->GetID());
        EXPECT_TRUE(IDsValidAndDistinct(body));
        // The imported body counts as the first operation and the sweep as the second.
        EXPECT_EQ(profile->GetOperationList().size(), 2u);
    }
}

TEST_F(SweepOperationTest, VectorEditKeepsEveryIDAndUndoRedoFollow)
{
    CPart* profile = Sheet(4, 2, 0, 0, 0);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(VectorSweep(profile, 5));
    // Taken before the edit, these lists are what the regenerated bodies are compared with, after
    // the edit as well as after undo and redo.
    const auto faces = FaceIDsOf(BodyOf(profile));
    const auto edges = EdgeIDsOf(BodyOf(profile));
    auto* sweep = dynamic_cast<CVectorSweepOperation*>(profile->GetOperationList().back());
    ASSERT_NE(sweep, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CVectorSweepParameters p(mgr, Units::kMillimeter, profile->GetID());
        // Starting from the operation's present values means that the edit changes the vector and
        // nothing else.
        p.CopyFrom(*sweep->GetParameterValues());
        p.SetSweepVector(Mm(0), Mm(0), Mm(12));
        return sweep->SetParameterValues(p);
    }));
    ASSERT_NE(BodyOf(profile), nullptr);
    // 4 x 2 x 12 = 96, where the first sweep gave 4 x 2 x 5 = 40.
    EXPECT_NEAR(BodyOf(profile)->GetVolume(), 96, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(profile)), faces);
    EXPECT_EQ(EdgeIDsOf(BodyOf(profile)), edges);
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // The first Undo takes back the edit (volume 40 again), the second the sweep itself, which
    // leaves the imported sheet. The body is looked up anew after every step instead of being held
    // across a regeneration.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_NEAR(BodyOf(profile)->GetVolume(), 40, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(profile)), faces);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_EQ(BodyOf(profile)->GetKind(), IBody::kSheet);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_NEAR(BodyOf(profile)->GetVolume(), 96, 1e-6);
    EXPECT_EQ(EdgeIDsOf(BodyOf(profile)), edges);
}

TEST_F(SweepOperationTest, PathSweepConsumesThePathPartUntilUndone)
{
    // The profile lies at z = -5, where the path begins, and is centred on it. Swept along the
    // whole length it gives 2 x 2 x 10 = 40.
    CPart* profile = Sheet(2, 2, 0.5, 0.5, -5);
    CPart* path = Line(10, 0.5, 0.5);
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(path, nullptr);
    const int pathID = path->GetID();
    ASSERT_TRUE(PathSweep(profile, path, 0));
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_NEAR(BodyOf(profile)->GetVolume(), 40, 1e-3);
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    // A consumed part is hidden from the plain lookup but still found when the second argument is
    // true; undo depends on it still being there.
    EXPECT_EQ(ops->FindPart(pathID, false), nullptr);
    EXPECT_NE(ops->FindPart(pathID, true), nullptr);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NE(ops->FindPart(pathID, false), nullptr);
    ASSERT_NE(BodyOf(ops->FindPart(pathID, false)), nullptr);
    EXPECT_EQ(BodyOf(ops->FindPart(pathID, false))->GetKind(), IBody::kWire);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(ops->FindPart(pathID, false), nullptr);
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_NEAR(BodyOf(profile)->GetVolume(), 40, 1e-3);

    // A twisted square sweep keeps the volume of the square prism.
    CPart* twisted = Sheet(2, 2, 0.5, 0.5, -5, L"Twisted");
    // The first path was consumed by the sweep above, which the Redo put back, so this sweep gets
    // its own.
    CPart* path2 = Line(10, 0.5, 0.5);
    ASSERT_TRUE(PathSweep(twisted, path2, 45));
    ASSERT_NE(BodyOf(twisted), nullptr);
    // The twisted body is allowed 5 percent, that is 38 to 42, against 0.001 for the straight one.
    EXPECT_NEAR(BodyOf(twisted)->GetVolume(), 40, 0.05 * 40);
}

// A sweep the kernel cannot make is not appended and costs no part its body.
TEST_F(SweepOperationTest, FailedSweepLeavesThePartsAsTheyWere)
{
    CPart* profile = Sheet(4, 2, 0, 0, 0);
    ASSERT_NE(profile, nullptr);
    const auto faces = FaceIDsOf(BodyOf(profile));
    // Collects assertions raised while the sweeps below fail; this test does not look at them.
    AssertCapture asserts;
    // A vector of length zero has no direction and encloses no volume.
    EXPECT_FALSE(VectorSweep(profile, 0));
    EXPECT_FALSE(AxisSweep(profile, 90)); // the y axis crosses the sheet
    CPart* path = Line(10, 0.5, 0.5);
    ASSERT_NE(path, nullptr);
    // The profile is given as its own path, which must be refused before the part is consumed.
    EXPECT_FALSE(PathSweep(profile, profile, 0));
    // Just the import is left in the list, so none of the three failures was appended.
    EXPECT_EQ(profile->GetOperationList().size(), 1u);
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(profile)), faces);
    EXPECT_NE(mgr->GetGeomOperationsManager()->FindPart(path->GetID(), false), nullptr);
    EXPECT_NE(BodyOf(path), nullptr);
    // The part still takes a sweep.
    EXPECT_TRUE(VectorSweep(profile, 1));
}

TEST_F(SweepOperationTest, SuppressedSweepGivesTheProfileBack)
{
    // Centred on x = 10, the sheet spans 8 to 12 and stays clear of the y axis. Centred on the
    // origin, the same turn is refused.
    CPart* profile = Sheet(4, 2, 10, 0, 0);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(AxisSweep(profile, 90));
    auto* sweep = dynamic_cast<CSweepOperation*>(profile->GetOperationList().back());
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return sweep->SetSuppressed(true, true); }));
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_EQ(BodyOf(profile)->GetKind(), IBody::kSheet);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(profile), nullptr);
    EXPECT_EQ(BodyOf(profile)->GetKind(), IBody::kSolid);
}

TEST_F(SweepOperationTest, SweepsAndImportedPartsSurviveSaveAndLoad)
{
    CPart* vector = Sheet(4, 2, 0, 20, 0, L"ByVector");
    CPart* axis = Sheet(4, 2, 10, 0, 0, L"ByAxis");
    CPart* byPath = Sheet(2, 2, 0.5, 0.5, -5, L"ByPath");
    CPart* path = Line(10, 0.5, 0.5);
    CPart* plain = Sheet(3, 3, 0, -20, 0, L"Plain");
    ASSERT_TRUE(vector && axis && byPath && path && plain);
    ASSERT_TRUE(VectorSweep(vector, 5));
    ASSERT_TRUE(AxisSweep(axis, 90));
    ASSERT_TRUE(PathSweep(byPath, path, 0));
    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    // The path part is left out because its sweep consumed it; it is looked up among the consumed
    // parts at the end. The two models are matched by part ID, since the pointers belong to the
    // first one.
    for (CPart* part : {vector, axis, byPath, plain}) {
        SCOPED_TRACE(part->GetName().ToUtf8());
        IBody* body = PartBodyIn(*copy, part->GetID());
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), BodyOf(part)->GetVolume(), 1e-6);
        EXPECT_EQ(FaceIDsOf(body), FaceIDsOf(BodyOf(part)));
        EXPECT_EQ(EdgeIDsOf(body), EdgeIDsOf(BodyOf(part)));
        CPart* read = copy->GetGeomOperationsManager()->FindPart(part->GetID());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetName(), part->GetName());
    }
    EXPECT_NE(copy->GetGeomOperationsManager()->FindPart(path->GetID(), true), nullptr);
}

// A drafted vector sweep of each draft type: its volume, IDs kept through an
// edit of the vector, save and load, undo and redo, with no assertion of the
// sweep's identity on the way.
TEST_F(SweepOperationTest, DraftTypesKeepTheirIDsThroughEditsLoadsAndUndo)
{
    struct Case {
        const char* what;
        int type;
        double w, h;
    };
    const Case cases[] = {
        {"extended", CSweepParameters::kExtendedDraft, 20, 9},
        {"natural", CSweepParameters::kNaturalDraft, 19.05, 9.525},
        {"round", CSweepParameters::kRoundDraft, 20, 9},
        {"mixed", CSweepParameters::kMixedDraft, 19.05, 9.525},
        {"round square", CSweepParameters::kRoundDraft, 2, 2},
        {"mixed square", CSweepParameters::kMixedDraft, 2, 2},
    };
    const double degrees = 5, tangent = std::tan(degrees * std::numbers::pi / 180);
    // Sections grown by d on every side, with square or round corners.
    auto volume = [&](const Case& c, double length) {
        // At height z the outline has grown by t = z x tangent, so its area is w h + 2 (w + h) t +
        // k t^2, with k = 4 for square corners and pi for round ones. Integrating over the length
        // gives the formula below, with corners = k / 3. For the 2 x 2 round case at length 10, d
        // is about 0.875 and the volume about 83.01.
        const double d = length * tangent;
        const double corners = c.type == CSweepParameters::kRoundDraft || c.type == CSweepParameters::kMixedDraft
                                   ? std::numbers::pi / 3
                                   : 4.0 / 3;
        return length * (c.w * c.h + (c.w + c.h) * d + corners * d * d);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so an assertion is reported under the draft type that
        // raised it.
        AssertCapture asserts;
        CPart* profile = Sheet(c.w, c.h, 0, 0, 0);
        ASSERT_NE(profile, nullptr);
        auto sweep = [&](double length) {
            return undo->RunCommand(*mgr, [&] {
                CVectorSweepParameters p(mgr, Units::kMillimeter, profile->GetID());
                p.SetSweepVector(Mm(0), Mm(0), Mm(length));
                p.SetDraftAngle(Degrees(degrees));
                p.SetDraftType(c.type);
                // With just the import in the list, the call appends the sweep; later calls edit
                // the one already there. The same lambda therefore serves for sweep(10) and
                // sweep(12).
                if (profile->GetOperationList().size() == 1)
                    return mgr->GetGeomOperationsManager()->SweepAlongVector(p);
                auto* op = dynamic_cast<CVectorSweepOperation*>(profile->GetOperationList().back());
                return op && op->SetParameterValues(p);
            });
        };
        ASSERT_TRUE(sweep(10));
        ASSERT_NE(BodyOf(profile), nullptr);
        EXPECT_NEAR(BodyOf(profile)->GetVolume(), volume(c, 10), 1e-6 * volume(c, 10));
        EXPECT_TRUE(IDsValidAndDistinct(BodyOf(profile)));
        const auto faces = FaceIDsOf(BodyOf(profile));
        const auto edges = EdgeIDsOf(BodyOf(profile));

        ASSERT_TRUE(sweep(12));
        ASSERT_NE(BodyOf(profile), nullptr);
        EXPECT_NEAR(BodyOf(profile)->GetVolume(), volume(c, 12), 1e-6 * volume(c, 12));
        EXPECT_EQ(FaceIDsOf(BodyOf(profile)), faces);
        EXPECT_EQ(EdgeIDsOf(BodyOf(profile)), edges);

        CGeometryManager* copy = SaveAndLoad();
        ASSERT_NE(copy, nullptr);
        IBody* loaded = PartBodyIn(*copy, profile->GetID());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(FaceIDsOf(loaded), faces);

        // Saving and loading must add no undo step: this single Undo has to lead from length 12
        // back to 10.
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_NEAR(BodyOf(profile)->GetVolume(), volume(c, 10), 1e-6 * volume(c, 10));
        EXPECT_EQ(FaceIDsOf(BodyOf(profile)), faces);
        ASSERT_TRUE(undo->Redo(*mgr));
        EXPECT_EQ(FaceIDsOf(BodyOf(profile)), faces);
        EXPECT_FALSE(mgr->IsModelCorrupted());
        for (const AssertFailure& f : asserts.Failures())
            ADD_FAILURE() << f.file << ":" << f.line << " " << f.expression;
    }
}
