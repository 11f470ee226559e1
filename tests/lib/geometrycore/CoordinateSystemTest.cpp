/*
 * Checks how coordinate systems behave inside a geometry manager: creation, refusal, moving, undo
 * and redo, writing and reading back, matching of directions, and progress shown while
 * regenerating. The tests work on the fixture's manager and undo recorder; changes to the model
 * mostly run as commands through that recorder, so a later Undo takes back one command. A new
 * system does not become the working one by itself, so a test calls SetCurrentCoordSystem before
 * it makes the box or nested system that is to be built on it. Results are read back as bounding
 * boxes, transforms, IDs and data blocks rather than from the parameters that went in.
 */
#include "GeometryCoreTestSupport.h"

#include "brixel/IBody.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomCoordSystemManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/LocalCoordinateSystem.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Units.h"
#include "ventari/IProgressMonitor.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// The records cannot be copied: the caller gets an owned one.
std::unique_ptr<CRelativeCSParameters> MakeRelativeCS(CGeometryManager& mgr, double ox, double oy, double oz,
                                                      CVec3D x, CVec3D y)
{
    // Lengths come in as millimetres and are divided by 1000 for Value, while transforms and
    // bounding boxes give millimetres again: an ox of 100 is passed as 0.1 and shows up as 100 in
    // a mapped point.
    const int mm = Units::kMillimeter;
    auto p = std::make_unique<CRelativeCSParameters>(&mgr, mm);
    const Value values[9] = {Value(ox / 1000, mm),   Value(oy / 1000, mm),   Value(oz / 1000, mm),
                             Value(x.x(), 90),       Value(x.y(), 90),       Value(x.z(), 90),
                             Value(y.x(), 90),       Value(y.y(), 90),       Value(y.z(), 90)};
    // SetValues takes the nine values by position: origin, then the X direction, then the Y
    // direction, three components each.
    p->SetValues(values);
    return p;
}

// A relative coordinate system made in the current one by one command; null when refused.
CRelativeCSOperation* NewRelativeCS(CUndoStepRecorder& undo, CGeometryManager& mgr, double ox, double oy, double oz,
                                    CVec3D x, CVec3D y)
{
    CRelativeCSOperation* cs = nullptr;
    undo.RunCommand(mgr, [&] {
        // The parameters are a temporary that dies at the end of this statement, so they are only
        // lent to CreateRelativeCS. A dynamic_cast of null gives null, so a refusal and an object
        // of another type both end as a null result and a false return from the command.
        cs = dynamic_cast<CRelativeCSOperation*>(
            mgr.GetGeomOperationsManager()->CreateRelativeCS(*MakeRelativeCS(mgr, ox, oy, oz, x, y)));
        return cs != nullptr;
    });
    return cs;
}
} // namespace

// The box is built in a shifted system, the system is then moved and turned under it, and the face
// and vertex IDs taken before the move are compared after it and again after the undo.
TEST_F(GeometryCoreTest, BoxInARelativeCoordinateSystemFollowsItAndKeepsItsIDs)
{
    CRelativeCSOperation* cs = NewRelativeCS(*undo, *mgr, 100, 0, 0, CVec3D(1, 0, 0), CVec3D(1, 1, 0));
    ASSERT_NE(cs, nullptr);
    // Y is made orthogonal to X.
    const CTransf3D* t = cs->GetTransform();
    ASSERT_NE(t, nullptr);
    // The given Y (1, 1, 0) leans towards X. Once its X part is removed, local (0, 1, 0) lands on
    // (100, 1, 0); a merely normalised Y would give about (100.707, 0.707, 0).
    const CPos3D mapped = t->Transform(CPos3D(0, 1, 0));
    EXPECT_NEAR(mapped.x(), 100, 1e-9);
    EXPECT_NEAR(mapped.y(), 1, 1e-9);
    // The plane IDs follow directly after the system's own ID.
    EXPECT_EQ(cs->GetFirstPlaneID(), cs->GetID() + 1);

    // This has to come before CreateBox, because the box is built on the system that is current
    // when it is made.
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(cs->GetID()));
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    CPos3D low, high;
    ASSERT_TRUE(BodyOf(part)->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.x(), 100, 1e-6);
    const auto faces = FaceIDsOf(BodyOf(part));
    const auto vertices = VertexIDsOf(BodyOf(part));

    // Moving the coordinate system moves the box; the IDs stay.
    undo->RunCommand(*mgr, [&] {
        // The new X axis is global Y and the new Y axis is global -X, with the origin at (0, 50,
        // 0). The box's local x range 0 to 10 becomes global y 50 to 60, and its local y range 0
        // to 10 becomes global x -10 to 0.
        return cs->ReplaceCSParameters(*MakeRelativeCS(*mgr, 0, 50, 0, CVec3D(0, 1, 0), CVec3D(-1, 0, 0)));
    });
    // The body is asked for again after each change instead of keeping a pointer from before the
    // regeneration.
    ASSERT_NE(BodyOf(part), nullptr);
    ASSERT_TRUE(BodyOf(part)->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.x(), -10, 1e-6);
    EXPECT_NEAR(low.y(), 50, 1e-6);
    EXPECT_NEAR(high.y(), 60, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
    EXPECT_EQ(VertexIDsOf(BodyOf(part)), vertices);
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // Undo puts both back.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(BodyOf(part)->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.x(), 100, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
}

// Parallel axes span no plane: taking the X part out of (2, 0, 0) leaves nothing for Y, so
// creation gives null.
TEST_F(GeometryCoreTest, RelativeCoordinateSystemRefusesDegenerateAxes)
{
    ICoordinateSystem* cs = nullptr;
    undo->RunCommand(*mgr, [&] {
        cs = mgr->GetGeomOperationsManager()->CreateRelativeCS(
            *MakeRelativeCS(*mgr, 0, 0, 0, CVec3D(1, 0, 0), CVec3D(2, 0, 0)));
        return cs != nullptr;
    });
    EXPECT_EQ(cs, nullptr);
    // A tiny axis still gives a transform: the zero test is exact.
    undo->RunCommand(*mgr, [&] {
        cs = mgr->GetGeomOperationsManager()->CreateRelativeCS(
            *MakeRelativeCS(*mgr, 0, 0, 0, CVec3D(1e-12, 0, 0), CVec3D(0, 1, 0)));
        return cs != nullptr;
    });
    EXPECT_NE(cs, nullptr);
    // An unknown ID is refused and the working system stays as it was. It is still the global one
    // here, although the command above has just created another system.
    EXPECT_FALSE(mgr->SetCurrentCoordSystem(12345));
    EXPECT_EQ(mgr->GetCurrentCoordSystemID(), mgr->GetGlobalCoordinateSystemID());
}

// Writing a coordinate system leaves its plane IDs alone, and the global
// system keeps its planes below the invalid ID.
TEST_F(GeometryCoreTest, FirstPlaneIDDoesNotMoveOnWriteNorForTheGlobalSystem)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CCoordinateSystem* global = ops->FindCoordinateSystem(mgr->GetGlobalCoordinateSystemID());
    ASSERT_NE(global, nullptr);
    // Three IDs counted from here, invalidID - 3 to invalidID - 1, stay just below the invalid
    // one.
    EXPECT_EQ(global->GetFirstPlaneID(), id::invalidID - 3);
    io::CBlock block(L"Operation");
    // The block is thrown away; only the effect of writing on the system itself matters.
    global->Write(block);
    EXPECT_EQ(global->GetFirstPlaneID(), id::invalidID - 3);

    CRelativeCSOperation* cs = nullptr;
    undo->RunCommand(*mgr, [&] {
        cs = dynamic_cast<CRelativeCSOperation*>(
            ops->CreateRelativeCS(*MakeRelativeCS(*mgr, 0, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0))));
        return cs != nullptr;
    });
    ASSERT_NE(cs, nullptr);
    // A value unrelated to the system's own ID, so a Write that derived the plane IDs afresh would
    // show up as a change.
    cs->SetFirstPlaneID(777);
    io::CBlock written(L"Operation");
    ASSERT_TRUE(cs->Write(written));
    EXPECT_EQ(cs->GetFirstPlaneID(), 777);
}

// The coordinate-system manager's own block of local coordinate systems:
// not part of a design's data, every use reports an internal error, and a
// system that cannot be read is dropped.
TEST_F(GeometryCoreTest, LocalCoordinateSystemsGoThroughTheirOwnBlock)
{
    // Created before the first exchange, so that the internal error reported there is caught and
    // can be looked up below.
    AssertCapture asserts;
    CGeomCoordSystemManager& csm = *mgr->GetCoordSystemManager();
    io::CBlock empty(L"Top");
    // The second argument picks the direction: false writes into the block, true reads from it.
    // With no local systems the inner block is still written, but empty.
    ASSERT_EQ(csm.DoDataExchange(empty, false), io::kNoError);
    ASSERT_NE(empty.FindBlock(L"CoordinateSystems"), nullptr);
    EXPECT_TRUE(empty.FindBlock(L"CoordinateSystems")->empty());
    EXPECT_TRUE(asserts.Contains("0"));

    CGeometryPosition origin, axis1, axis2;
    origin.SetAbsolute(Value(0.001, Units::kMillimeter), Value(0.0, Units::kMillimeter), Value(0.0, Units::kMillimeter));
    axis1.SetAbsolute(Value(0.002, Units::kMillimeter), Value(0.0, Units::kMillimeter), Value(0.0, Units::kMillimeter));
    axis2.SetAbsolute(Value(0.001, Units::kMillimeter), Value(0.001, Units::kMillimeter), Value(0.0, Units::kMillimeter));
    CLocalCoordinateSystem local(mgr->GetGeomOperationsManager());
    // Define returns false, yet the positions are kept: they are written below and come back with
    // the same values.
    EXPECT_FALSE(local.Define(origin, axis1, CLocalCoordinateSystem::kXAxis, axis2, CLocalCoordinateSystem::kYAxis));
    io::CBlock top(L"Top");
    io::CBlock& systems = top.AddBlock(L"CoordinateSystems");
    ASSERT_TRUE(local.Write(systems.AddBlock(L"LocalCoordinateSystem")));
    io::CBlock& broken = systems.AddBlock(L"LocalCoordinateSystem");
    // The second entry is a copy of the complete one that loses only its Origin, so the missing
    // position is what makes it unreadable.
    broken = *systems.FindBlock(L"LocalCoordinateSystem");
    broken.Remove(L"Origin");

    // One bad entry turns the result into kBadValue, but the reading does not stop the good entry
    // from being stored.
    EXPECT_EQ(csm.DoDataExchange(top, true), io::kBadValue);
    ASSERT_EQ(csm.GetLocalCoordinateSystems().size(), 1u);
    // The manager's map owns the system; this is only a borrowed pointer.
    auto* read = dynamic_cast<CLocalCoordinateSystem*>(csm.GetLocalCoordinateSystems().begin()->second.get());
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(read->GetAxis1().GetX().GetValue(), 0.002, 1e-12);
    EXPECT_NEAR(read->GetAxis2().GetY().GetValue(), 0.001, 1e-12);
    // Axis types are not taken from the block; a local system yields no transform.
    EXPECT_EQ(read->GetAxis1Type(), CLocalCoordinateSystem::kDummyAxis);
    COperationEvaluationContext context(mgr->GetMainInstance(), false, false, true, true);
    EXPECT_EQ(read->ComputeTransform(context), nullptr);

    io::CBlock again(L"Top");
    csm.DoDataExchange(again, false);
    const io::CBlock* written = again.FindBlock(L"CoordinateSystems")->FindBlock(L"LocalCoordinateSystem");
    ASSERT_NE(written, nullptr);
    // Starts with a text that is not empty, so an empty result proves that the exchange found and
    // assigned the entry.
    AString axisType = L"unset";
    // The exchange serves both directions, so it gets a mutable copy instead of the const block.
    io::CBlock copy = *written;
    EXPECT_EQ(io::DoDataExchange(copy, true, L"Axis1Type", axisType), io::kNoError);
    EXPECT_TRUE(axisType.empty());
    std::vector<double> matrix;
    io::CBlock transformation = *written->FindBlock(L"Transformation");
    io::DoDataExchange(transformation, true, L"AffineMatrix", matrix);
    // The nine numbers are a 3x3 identity matrix, written even though the system computes no
    // transform.
    EXPECT_EQ(matrix, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Undoing the creation of the current coordinate system makes the global
// one current: a box made afterwards is built on it, and the design saves
// and loads after the undone system is gone for good.
TEST_F(GeometryCoreTest, UndoOfTheCurrentCoordinateSystemFallsBackToTheGlobalOne)
{
    CRelativeCSOperation* cs = NewRelativeCS(*undo, *mgr, 100, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(cs, nullptr);
    // The ID is copied now because cs dangles once the redo branch is dropped further down; only
    // the number may be used from there on.
    const int csID = cs->GetID();
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(csID));
    // Making the system current was not run as a command, so this single Undo takes back the
    // creation.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(mgr->GetCurrentCoordSystemID(), mgr->GetGlobalCoordinateSystemID());

    // The new box ends the redo branch, which frees the undone system.
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(undo->CanRedo());
    auto* box = dynamic_cast<CGeometryDependencyObject*>(part->GetOperationList().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetReferenceCS()->GetID(), mgr->GetGlobalCoordinateSystemID());
    CPos3D low, high;
    ASSERT_TRUE(BodyOf(part)->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.x(), 0, 1e-6);

    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    // The second manager gets a recorder of its own, which has to outlive it; the manager is
    // therefore destroyed explicitly before the test ends.
    CUndoStepRecorder otherUndo;
    CGeometryManager* loaded = NewManager(otherUndo);
    EXPECT_EQ(loaded->LoadGeometryCoreDefault(design, VariableValues()), io::kNoError);
    EXPECT_EQ(loaded->GetCoordinateSystem(csID), nullptr);
    ASSERT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), 1u);
    DestroyGeometryManager(loaded);

    // Redo brings a system back without making it current.
    CRelativeCSOperation* second = NewRelativeCS(*undo, *mgr, 0, 0, 5, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(second->GetID()));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(mgr->GetCurrentCoordSystemID(), mgr->GetGlobalCoordinateSystemID());
    ASSERT_TRUE(undo->Redo(*mgr));
    // The pointer is still good here, unlike cs above: no new command came between Undo and Redo,
    // so the undone system was kept for the redo.
    EXPECT_NE(mgr->GetCoordinateSystem(second->GetID()), nullptr);
    EXPECT_EQ(mgr->GetCurrentCoordSystemID(), mgr->GetGlobalCoordinateSystemID());
}

// Coordinate systems made again from the transforms of others (in an inch
// model): the same origin and axes, relative to the global system, named from
// "PurgedCS1"; the global system stays the working one.
TEST_F(GeometryCoreTest, CoordinateSystemsMadeFromTransformsRepeatTheOriginals)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    ASSERT_TRUE(Command([&] { return mgr->SetModelUnits(Units::kInch, false); }));
    CRelativeCSOperation* turned = CreateRelativeCS(10, 20, 30, {0, 1, 0}, {-1, 0, 0});
    ASSERT_NE(turned, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(turned->GetID()));
    // Made while turned is current, so its numbers are relative to that system. Its origin (5, 0,
    // 0) lies 5 along global Y, at (10, 25, 30), its X axis is global Z and its Y axis is global
    // Y.
    CRelativeCSOperation* nested = CreateRelativeCS(5, 0, 0, {0, 0, 1}, {1, 0, 0});
    ASSERT_NE(nested, nullptr);
    std::vector<int> made;
    for (CRelativeCSOperation* original : {turned, nested}) {
        CTransf3D transform;
        // This transform leads to the global system, not to the parent, which is why the copy of
        // nested can refer to the global system and still match.
        ASSERT_TRUE(mgr->GetMainInstance()->GetCoordinateSystemTransformCopy(original->GetID(), transform));
        int id = id::invalidID;
        ASSERT_TRUE(Command([&] {
            id = ops->CreateRelativeCSFromTransform(transform);
            return id != id::invalidID;
        }));
        // In the first pass turned was current until the command, so the creation itself switches
        // back to the global system.
        EXPECT_EQ(mgr->GetCurrentCoordSystemID(), mgr->GetGlobalCoordinateSystemID());
        CCoordinateSystem* copy = ops->FindCoordinateSystem(id);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetReferenceCS(), ops->FindCoordinateSystem(CGeomOperationsManager::kGlobalCSID));
        const CTransf3D* again = mgr->GetMainInstance()->FindCSTransform(id);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->IsEqual(transform, 1e-9));
        made.push_back(id);
    }
    EXPECT_EQ(ops->FindCoordinateSystem(made[0])->GetName(), AString(L"PurgedCS1"));
    // The first name is taken by then, so the second copy has to get another.
    EXPECT_NE(ops->FindCoordinateSystem(made[1])->GetName(), AString(L"PurgedCS1"));
    // Takes back only the last command, the creation of the second copy.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ops->FindCoordinateSystem(made[1]), nullptr);
}

// Directions along the working system's axes: the turned system's X axis is
// the global Y axis.
TEST_F(GeometryCoreTest, DirectionsAreMatchedToTheAxesOfTheWorkingSystem)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    CRelativeCSOperation* turned = CreateRelativeCS(0, 0, 0, {0, 1, 0}, {-1, 0, 0});
    ASSERT_NE(turned, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(turned->GetID()));
    struct Case {
        CVec3D direction;
        bool withSecond;
        CVec3D second;
        bool found;
        // Axes are numbered 0, 1, 2 for X, Y, Z; -1 is the value the variables start with.
        int axis, secondAxis;
    };
    // The turned system has X = (0, 1, 0), Y = (-1, 0, 0) and Z = (0, 0, 1). Length does not
    // matter: (0, 3, 0) is X and (-2, 0, 0) is Y. In the third row the second direction (0, -1, 0)
    // runs against X and still counts as axis 0. The fourth row fails because both directions lie
    // on the same axis, the fifth because a diagonal matches none.
    const Case cases[] = {
        {{0, 3, 0}, false, {}, true, 0, -1},
        {{-2, 0, 0}, false, {}, true, 1, -1},
        {{0, 0, 1}, true, {0, -1, 0}, true, 2, 0},
        {{0, 1, 0}, true, {0, 1, 0}, false, 0, -1},
        {{1, 1, 0}, false, {}, false, -1, -1},
    };
    for (const Case& c : cases) {
        int axis = -1, secondAxis = -1;
        const int id = ops->FindCurrentCSAxis(c.direction, axis, c.withSecond ? &c.second : nullptr, &secondAxis);
        EXPECT_EQ(id, c.found ? turned->GetID() : id::invalidID);
        // Without a match only the returned ID is checked, so the axis numbers in the last two
        // rows are not compared.
        if (c.found) {
            EXPECT_EQ(axis, c.axis);
            EXPECT_EQ(secondAxis, c.secondAxis);
        }
    }
}

namespace {
// A monitor that keeps every text and percentage it is shown, in order.
class CRecordingMonitor : public IProgressMonitor {
public:
    // Texts and percentages go into one list, which keeps their order relative to each other; a
    // reset text appears as an empty string.
    void SetMinorMessage(const AString& text) override { shown.push_back(text.ToUtf8()); }
    void SetProgress(int percent) override { shown.push_back(std::to_string(percent)); }
    std::vector<std::string> shown;
};
} // namespace

// Each regeneration worker shows its text, 0, a step per object, and resets
// text and progress at the end; an empty list steps straight to 100.
TEST_F(GeometryCoreTest, RegenerationWorkersShowTheirProgress)
{
    ASSERT_NE(CreateBox(0, 0, 0, 1, 1, 1), nullptr);
    ASSERT_NE(CreateBox(2, 0, 0, 1, 1, 1), nullptr);
    CRelativeCSOperation* first = CreateRelativeCS(1, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    CRelativeCSOperation* second = CreateRelativeCS(0, 2, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManagerImpl();
    IModelInstance* instance = mgr->GetMainInstance();
    std::vector<int> parts;
    for (const auto& [id, part] : ops->GetPartMap())
        parts.push_back(id);
    ASSERT_EQ(parts.size(), 2u);
    const struct {
        const char* text;
        std::function<bool()> run;
        // What must follow the text. Two objects give 0, 50 and 100, then the empty text and 0 of
        // the reset; for the empty list the entries are 0, the empty text and 0.
        std::vector<std::string> steps;
    } cases[] = {
        {"Updating CoordinateSystems...",
         [&] { return ops->UpdateCoordinateSystems({first->GetID(), second->GetID()}, instance, false); },
         {"0", "50", "100", "", "0"}},
        {"Updating CoordinateSystems...", [&] { return ops->UpdateCoordinateSystems({}, instance, false); },
         {"0", "", "0"}},
        {"Updating Parts...",
         [&] {
             // Built inside the lambda, so the context is made when the command runs and lives
             // just as long as the update.
             COperationEvaluationContext context(instance, false, false, true, true);
             return ops->UpdateParts(parts, context, false);
         },
         {"0", "50", "100", "", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CRecordingMonitor monitor;
        undo->SetProgressMonitor(&monitor);
        const bool done = Command([&] { return c.run(); });
        // The monitor is local to this pass, so it is detached before it goes out of scope and the
        // recorder is not left with a dangling pointer.
        undo->SetProgressMonitor(nullptr);
        EXPECT_TRUE(done);
        // The search looks for an unbroken run, so an extra or missing step between the text and
        // the final reset fails the case, while entries before or after it are allowed.
        std::vector<std::string> expected{c.text};
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        // The worker's own run, wherever the command's bracket shows more.
        auto at = std::search(monitor.shown.begin(), monitor.shown.end(), expected.begin(), expected.end());
        EXPECT_NE(at, monitor.shown.end()) << ::testing::PrintToString(monitor.shown);
    }
}
