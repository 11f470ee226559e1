// Planes, points and entity lists on the real kernel: evaluation per
// instance in their coordinate systems, undo and redo, storage.
#include "GeometryCoreTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>

#include "brixel/IBody.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geomkernel/UndoManager.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {
// Turns the plane's out-array into a position, so that a root can go straight into ExpectNear.
CPos3D Root(const IPlane3DDefinition& plane)
{
    double r[3];
    plane.GetRoot(r);
    return CPos3D(r[0], r[1], r[2]);
}

// Gives a vector, not a position. The tests add it to CPos3D() to compare it with ExpectNear,
// which they call on positions.
CVec3D Normal(const IPlane3DDefinition& plane)
{
    double n[3];
    plane.GetNormal(n);
    return CVec3D(n[0], n[1], n[2]);
}

} // namespace

// The Create helpers run one operation inside Command and hand back the object through a local
// pointer that the lambda sets. The lambda's result is whether that pointer is non-null, so a
// failed creation reports failure to Command and gives the test a null pointer to assert on.
class ReferenceObjectsTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() { return mgr->GetGeomOperationsManager(); }

    // The first three numbers are the root and the last three the normal, in millimetres and in
    // the current coordinate system. The normal need not have unit length.
    IPlane3DDefinition* CreatePlane(double bx, double by, double bz, double nx, double ny, double nz)
    {
        CPlaneParameters p(mgr, mm);
        p.SetValues(MM(bx), MM(by), MM(bz), MM(nx), MM(ny), MM(nz));
        IPlane3DDefinition* plane = nullptr;
        Command([&] { return (plane = Ops()->CreatePlane(p)) != nullptr; });
        return plane;
    }
    IPoint3DDefinition* CreatePoint(const Value& x, const Value& y, const Value& z)
    {
        CPointParameters p(mgr, mm);
        p.SetValues(x, y, z);
        IPoint3DDefinition* point = nullptr;
        Command([&] { return (point = Ops()->CreatePoint(p)) != nullptr; });
        return point;
    }
    // The tests pass kind 0 with face IDs and kind 3 with part IDs. An empty ids vector is allowed
    // and makes an empty list.
    IGeometryEntityListOperation* CreateList(int kind, const std::vector<int>& ids)
    {
        CGeometryEntityListParameters p(mgr, kind);
        for (int id : ids)
            p.AddEntity(id);
        IGeometryEntityListOperation* list = nullptr;
        Command([&] { return (list = Ops()->CreateEntityList(p)) != nullptr; });
        return list;
    }
};

TEST_F(ReferenceObjectsTest, PlaneFollowsItsCoordinateSystemThroughEditUndoAndRedo)
{
    CRelativeCSOperation* cs = CreateRelativeCS(0, 0, 5, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(cs, nullptr);
    // This has to come before the plane is created, because the plane's root and normal are read
    // in the current system: local (1, 0, 0) with the origin at (0, 0, 5) becomes global (1, 0,
    // 5), and the normal (0, 0, 2) comes back as the unit vector (0, 0, 1).
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(cs->GetID()));
    IPlane3DDefinition* plane = CreatePlane(1, 0, 0, 0, 0, 2);
    ASSERT_NE(plane, nullptr);
    ExpectNear(Root(*plane), CPos3D(1, 0, 5));
    ExpectNear(CPos3D() + Normal(*plane), CPos3D(0, 0, 1));
    EXPECT_TRUE(plane->IsPointOnPlane(CPos3D(7, -3, 5)));
    EXPECT_FALSE(plane->IsPointOnPlane(CPos3D(7, -3, 5.1)));
    EXPECT_EQ(plane->GetName(), L"Plane1");

    // The coordinate system turns: the plane follows, and is listed as changed.
    ASSERT_TRUE(Command([&] {
        CRelativeCSParameters p(mgr, mm);
        // The values are the origin, the X axis and the Y axis. X now points along global Y and Y
        // along global -X, a quarter turn about Z, so the plane's local root (1, 0, 0) moves to
        // (0, 1, 5).
        const Value v[9] = {MM(0), MM(0), MM(5), Value(0.0, 90), Value(1.0, 90), Value(0.0, 90),
                            Value(-1.0, 90), Value(0.0, 90), Value(0.0, 90)};
        p.SetValues(v);
        const bool ok = cs->ReplaceCSParameters(p);
        // The change is checked inside the command that makes it, so the result of the edit is
        // held in ok until the check has run.
        EXPECT_TRUE(mgr->GetStateChangeInfo()->IsPlaneChanged(static_cast<int>(plane->GetID())));
        return ok;
    }));
    ExpectNear(Root(*plane), CPos3D(0, 1, 5));
    ASSERT_TRUE(undo->Undo(*mgr));
    ExpectNear(Root(*plane), CPos3D(1, 0, 5));
    ASSERT_TRUE(undo->Redo(*mgr));
    ExpectNear(Root(*plane), CPos3D(0, 1, 5));

    // Undo of the creation takes the plane out of the model; redo puts the same object back.
    ASSERT_TRUE(undo->Undo(*mgr));
    // The first undo takes back the turn of the coordinate system, this one the creation of the
    // plane. The plane pointer is still read afterwards, so the removed object has to stay alive
    // for as long as redo can bring it back.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->GetPlane(static_cast<int>(plane->GetID())), nullptr);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(Ops()->GetPlane(static_cast<int>(plane->GetID())), plane);
}

TEST_F(ReferenceObjectsTest, CoordinateSystemPlanesAreNamedAfterItAndKeepTheirIDs)
{
    // The global system's planes lie just below the invalid ID.
    const IPlane3DDefinition* xz = Ops()->GetPlane(id::invalidID - 1);
    ASSERT_NE(xz, nullptr);
    EXPECT_EQ(xz->GetName(), L"Global:XZ");
    EXPECT_TRUE(xz->IsCSPlane());
    CRelativeCSOperation* cs = CreateRelativeCS(0, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(cs, nullptr);
    ASSERT_TRUE(Command([&] {
        // The planes carry no name of their own: the system's new name shows up as the prefix in
        // "CS1:XZ".
        cs->SetName(L"CS1");
        return true;
    }));
    IPlane3DDefinition* zx = Ops()->GetPlane(cs->GetFirstPlaneID() + 2);
    ASSERT_NE(zx, nullptr);
    EXPECT_EQ(zx->GetName(), L"CS1:XZ");
    // The normal is +Y, the direction of Z cross X. X cross Z would give -Y.
    ExpectNear(CPos3D() + Normal(*zx), CPos3D(0, 1, 0));
    {
        // The colour of a coordinate system's plane can't be set: SetColor answers false and
        // SetColorValue answers -1. The capture lives in its own block so that it covers just
        // these two calls.
        AssertCapture asserts;
        EXPECT_FALSE(zx->SetColor(1, 2, 3));
        EXPECT_EQ(zx->SetColorValue(5), -1);
    }

    // Stored and read back: the coordinate system's planes come back under
    // the same IDs and names; they are not written on their own.
    io::ReadError status = io::kNoError;
    CGeometryManager* other = SaveAndLoad(status);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(status, io::kNoError);
    const IPlane3DDefinition* zx2 = other->GetGeomOperationsManager()->GetPlane(cs->GetFirstPlaneID() + 2);
    ASSERT_NE(zx2, nullptr);
    EXPECT_EQ(zx2->GetName(), L"CS1:XZ");
}

TEST_F(ReferenceObjectsTest, PlaneAttributesAreUndoneAndStored)
{
    IPlane3DDefinition* plane = CreatePlane(0, 0, 3, 0, 1, 0);
    ASSERT_NE(plane, nullptr);
    // Colour and name change in one command, so the single undo below must bring back both.
    ASSERT_TRUE(Command([&] {
        EXPECT_TRUE(plane->SetColor(0, 1, 2));
        plane->SetName(L"Cut");
        return true;
    }));
    // The three components are packed with eight bits each, the first one highest: 0 * 65536 + 1 *
    // 256 + 2 = 258.
    EXPECT_EQ(plane->GetColorValue(), 258);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(plane->GetName(), L"Plane1");
    EXPECT_EQ(plane->GetColorValue(), 0);
    // The edit is put back before saving, so that the file holds the name "Cut" and the colour 258
    // and not the defaults.
    ASSERT_TRUE(undo->Redo(*mgr));

    io::ReadError status = io::kNoError;
    CGeometryManager* other = SaveAndLoad(status);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(status, io::kNoError);
    IPlane3DDefinition* read = other->GetGeomOperationsManager()->GetPlane(static_cast<int>(plane->GetID()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), L"Cut");
    EXPECT_EQ(read->GetColorValue(), 258);
    ExpectNear(Root(*read), CPos3D(0, 0, 3));
    EXPECT_EQ(other->GetGeomOperationsManager()->GetPlaneIDByName(L"Cut"), plane->GetID());
}

TEST_F(ReferenceObjectsTest, PointsEvaluatePerInstanceInTheirCoordinateSystem)
{
    Variable h(L"h", MM(3));
    VariableNameSpace space;
    space.AddVariable(&h);
    VariableValues main;
    main.SetValue(&h, MM(3));
    // The main instance needs a value for h before the point is made, because the point's z is the
    // expression h and not a number.
    mgr->SetMainInstanceVariableValues(main);

    // Local X is global Y and local Y is global -X. The point (1, 2, h) therefore lands at 1 * (0,
    // 1, 0) + 2 * (-1, 0, 0) + (0, 0, h), which is (-2, 1, 3) for h = 3.
    CRelativeCSOperation* turned = CreateRelativeCS(0, 0, 0, CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    ASSERT_NE(turned, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(turned->GetID()));
    IPoint3DDefinition* point = CreatePoint(MM(1), MM(2), Value(L"h", mm));
    ASSERT_NE(point, nullptr);
    CPos3D p;
    ASSERT_TRUE(point->GetPosition(p));
    ExpectNear(p, CPos3D(-2, 1, 3));

    // A second variation has its own position; the main one is unchanged.
    VariableValues other;
    other.SetValue(&h, MM(7));
    CGeometryManagerInstance* second = mgr->CreateInstance(other);
    ASSERT_NE(second, nullptr);
    std::map<int, CPos3D> points;
    // The result is keyed by point ID, so one requested point gives one entry. With h = 7 just the
    // z coordinate differs from the main instance.
    ASSERT_TRUE(second->GetPoints({static_cast<int>(point->GetID())}, points));
    ASSERT_EQ(points.size(), 1u);
    ExpectNear(points.begin()->second, CPos3D(-2, 1, 7));
    ASSERT_TRUE(point->GetPosition(p));
    ExpectNear(p, CPos3D(-2, 1, 3));

    // Stored and read back with its name.
    ASSERT_TRUE(Command([&] {
        point->SetName(L"Probe");
        return true;
    }));
    io::ReadError status = io::kNoError;
    // The main values are handed to the load as well, since the stored z is still the expression h
    // and needs h = 3 to give the same position.
    CGeometryManager* read = SaveAndLoad(status, main);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    IPoint3DDefinition* again = read->GetGeomOperationsManager()->GetPoint(static_cast<int>(point->GetID()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), L"Probe");
    ASSERT_TRUE(again->GetPosition(p));
    ExpectNear(p, CPos3D(-2, 1, 3));
}

TEST_F(ReferenceObjectsTest, EntityListsHoldObjectsAndFacesWithUndo)
{
    CPart* solid = CreateBox(0, 0, 0, 1, 1, 1);
    // A box with a height of zero becomes a sheet body, which is what HasSheetBody looks for
    // further down.
    CPart* sheet = CreateBox(5, 0, 0, 1, 1, 0);
    ASSERT_NE(solid, nullptr);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(BodyOf(sheet)->IsSheet());

    // The built-in list follows the model's visible parts.
    const CGeometryEntityListOperation* all = Ops()->GetEntityList(CGeomOperationsManager::kAllObjectsListID);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetName(), L"AllObjects");
    EXPECT_EQ(all->GetParameters()->GetEntityIDs(), (std::vector<int>{solid->GetID(), sheet->GetID()}));

    const std::vector<int> faces = FaceIDsOf(BodyOf(solid));
    IGeometryEntityListOperation* faceList = CreateList(0, {faces[0], faces[2]});
    IGeometryEntityListOperation* objectList = CreateList(3, {sheet->GetID()});
    ASSERT_NE(faceList, nullptr);
    ASSERT_NE(objectList, nullptr);
    EXPECT_FALSE(faceList->HasSheetBody());
    EXPECT_TRUE(objectList->HasSheetBody());
    // An empty object list has no sheet body. The list made here stays in the model: it is the
    // second of the two object lists counted below, and it takes up an undo step of its own.
    EXPECT_FALSE(CreateList(3, {})->HasSheetBody());
    std::vector<IGeometryEntityListOperation*> lists;
    Ops()->GetEntityLists(lists, 3);
    EXPECT_EQ(lists.size(), 3u); // "AllObjects" and two object lists
    lists.clear();
    Ops()->GetEntityLists(lists, 0);
    EXPECT_EQ(lists, std::vector<IGeometryEntityListOperation*>{faceList});

    // A changed face list is filed as a changed operation and face list,
    // under its old kind even when it becomes an object list.
    ASSERT_TRUE(Command([&] {
        CGeometryEntityListParameters objects(mgr, 3);
        objects.AddEntity(solid->GetID());
        // The list is turned from faces into objects in place and keeps its ID. New parameters and
        // new name belong to one command, so one undo has to restore the two face IDs and the old
        // name together.
        EXPECT_TRUE(faceList->SetParameters(&objects));
        CGeometryTarvexCommandInfo* info = mgr->GetStateChangeInfo();
        EXPECT_TRUE(info->IsFaceListChanged(faceList->GetID()));
        EXPECT_FALSE(info->IsObjectListChanged(faceList->GetID()));
        faceList->SetName(L"Chosen");
        return true;
    }));
    EXPECT_EQ(faceList->GetParameters()->GetEntityType(), 3);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(faceList->GetParameters()->GetEntityIDs(), (std::vector<int>{faces[0], faces[2]}));
    EXPECT_NE(faceList->GetName(), L"Chosen");
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(faceList->GetName(), L"Chosen");
    // The lookup takes the kind as well as the name, and the list must now be found under its new
    // kind 3.
    EXPECT_EQ(Ops()->GetEntityListIDByName(L"Chosen", 3), faceList->GetID());

    // Stored and read back; "AllObjects" is made anew and not read.
    io::ReadError status = io::kNoError;
    CGeometryManager* read = SaveAndLoad(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    const CGeometryEntityListOperation* copy = read->GetGeomOperationsManager()->GetEntityList(faceList->GetID());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"Chosen");
    EXPECT_EQ(copy->GetParameters()->GetEntityIDs(), std::vector<int>{solid->GetID()});
    // Equal sizes show that the built-in list is there once after loading: neither lost nor
    // doubled by a stored copy.
    EXPECT_EQ(read->GetGeomOperationsManager()->GetEntityListMap().size(), Ops()->GetEntityListMap().size());

    // Undo of the creation takes the list out; renaming "AllObjects" records no step.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->GetEntityList(objectList->GetID()), nullptr);
    const size_t steps = undo->GetStepCount();
    Command([&] {
        Ops()->GetEntityList(CGeomOperationsManager::kAllObjectsListID)->SetName(L"Everything");
        return true;
    });
    EXPECT_EQ(undo->GetStepCount(), steps);
}

// Planes and points leave the model only when nothing is built on them and
// they are not planes of a coordinate system; a refusal names the object and
// changes nothing; a deletion frees the name and is undone exactly.
TEST_F(ReferenceObjectsTest, PlanesAndPointsAreDeletedOnlyWhenNothingIsBuiltOnThem)
{
    IPlane3DDefinition* plane = CreatePlane(0, 0, 3, 0, 0, 1);
    IPoint3DDefinition* point = CreatePoint(MM(1), MM(2), MM(3));
    ASSERT_TRUE(plane && point);
    const int planeID = static_cast<int>(plane->GetID());
    const int pointID = static_cast<int>(point->GetID());
    const AString planeName = plane->GetName();
    // The operations are the nodes of the dependency graph, so they and not the plane and point
    // definitions are needed to link the two. The pointers are also used after deletion and undo.
    CPlaneOperation* planeOp = Ops()->FindPlane(planeID)->GetReferenceOperation();
    CPointOperation* pointOp = Ops()->FindPoint(pointID)->GetReferenceOperation();
    // The point is built on the plane.
    ASSERT_TRUE(Command([&] {
        // The dependency is made by hand. The delta state is applied first and then handed to the
        // undo manager with std::move, after which edge is null and can't be used, so the two
        // calls can't change places.
        auto edge = std::make_unique<CDependencyGraphDeltaState>();
        edge->AddEdge(pointOp, planeOp, true);
        edge->Apply();
        mgr->GetUndoManager()->AddDeltaState(std::move(edge));
        return true;
    }));
    // One refused deletion: the call, the number of the message it must raise in group 7, and the
    // name that message must carry. An empty argument means that the name is not checked, as for
    // unknown IDs, which have no name to report.
    struct Refusal {
        const char* what;
        std::function<bool()> run;
        int message;
        AString argument;
    };
    const Refusal refusals[] = {
        {"unknown plane", [&] { return Ops()->DeletePlane(987654); }, 47, AString()},
        {"unknown point", [&] { return Ops()->DeletePoint(987654); }, 45, AString()},
        {"plane of the global system", [&] { return Ops()->DeletePlane(id::invalidID - 2); }, 97,
         Ops()->GetPlane(id::invalidID - 2)->GetName()},
        {"plane a point is built on", [&] { return Ops()->DeletePlane(planeID); }, 48, planeName},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Without clearing, messages of the previous case could be counted for this one. The count
        // is asserted before Find is dereferenced, so a missing message ends the test instead of
        // crashing it.
        messages.ClearMessages();
        EXPECT_FALSE(Command(r.run));
        ASSERT_EQ(messages.Count(7, r.message), 1);
        EXPECT_EQ(messages.Find(7, r.message)->GetSeverity(), 1);
        if (!r.argument.empty()) {
            EXPECT_EQ(messages.Find(7, r.message)->GetArg(0), r.argument);
        }
    }
    EXPECT_NE(Ops()->GetPlane(planeID), nullptr);
    EXPECT_NE(Ops()->GetPlane(id::invalidID - 2), nullptr);

    // Without the point the plane goes; its name is free at once.
    ASSERT_TRUE(Command([&] { return Ops()->DeletePoint(pointID); }));
    // The deletion and the new plane share one command, so the name must be free before the
    // command ends. If SetName did not accept it, the comparison at the end would make the command
    // fail.
    ASSERT_TRUE(Command([&] {
        if (!Ops()->DeletePlane(planeID))
            return false;
        CPlaneParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(5), MM(0), MM(1), MM(0));
        IPlane3DDefinition* again = Ops()->CreatePlane(p);
        if (!again)
            return false;
        again->SetName(planeName);
        return again->GetName() == planeName;
    }));
    // One undo removes the second plane and restores the first, so the name has a single owner
    // again and is no longer unique for a newcomer.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(Ops()->GetPlane(planeID), nullptr);
    EXPECT_EQ(Ops()->GetPlane(planeID)->GetName(), planeName);
    EXPECT_FALSE(Ops()->IsNameUnique(planeName));
    EXPECT_FALSE(planeOp->GetParents().empty()) << "the edge to its coordinate system is back";
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_TRUE(Ops()->PointExists(pointID));
    // Just the deletion of the point is redone. The plane's deletion is a later step and stays
    // undone.
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_FALSE(Ops()->PointExists(pointID));
}

// The desktop's view of the manager: parts, history objects, planes,
// points and coordinate systems through IGeomOperationsManager, and the
// names it accepts.
TEST_F(ReferenceObjectsTest, TheOperationsManagerInterfaceListsTheModel)
{
    CPart* box = CreateBox(0, 0, 0, 1, 1, 1);
    IPlane3DDefinition* plane = CreatePlane(0, 0, 1, 0, 0, 1);
    IPoint3DDefinition* point = CreatePoint(MM(1), MM(2), MM(3));
    CRelativeCSOperation* cs = CreateRelativeCS(0, 0, 5, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(box && plane && point && cs);
    IGeomOperationsManager& ops = *Ops();
    EXPECT_EQ(ops.QueryInterface("anything"), nullptr);
    CGeometryDependencyObject* first = box->GetOperationList().front();
    // The cast converts to the interface type that GetOperation returns, so both sides are
    // compared as the same kind of pointer.
    EXPECT_EQ(ops.GetOperation(static_cast<int>(first->GetID())), static_cast<IGeometryOperation*>(first));
    EXPECT_EQ(ops.GetOperation(id::invalidID), nullptr);

    std::vector<IPlane3DDefinition*> planes;
    ops.GetPlanes(planes);
    // The plane is searched for rather than compared as a whole list, as planes of coordinate
    // systems may be listed too. The points below can be compared exactly.
    EXPECT_NE(std::find(planes.begin(), planes.end(), plane), planes.end());
    std::vector<IPoint3DDefinition*> points;
    ops.GetPoints(points);
    EXPECT_EQ(points, std::vector<IPoint3DDefinition*>{point});
    std::vector<ICoordinateSystem*> systems;
    ops.GetCoordinateSystems(systems);
    // The two systems are the global one, which comes first, and the relative one made above.
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems.front(), ops.GetCoordinateSystem(IOperationsManager::kGlobalCSID));
    EXPECT_EQ(systems.back(), static_cast<ICoordinateSystem*>(cs));

    AString reason;
    EXPECT_TRUE(ops.IsNameValid(L"Box_1", reason));
    // One name is refused for the word itself, the other for its length of 61 characters. The
    // reason is emptied in each round, so that text left from the previous name can't satisfy the
    // check.
    for (const AString& name : {AString(L"background"), AString(std::wstring(61, L'a'))}) {
        reason = AString();
        EXPECT_FALSE(ops.IsNameValid(name, reason)) << name.ToUtf8();
        EXPECT_FALSE(reason.empty());
    }
}
