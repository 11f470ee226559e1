// What the rest of the module asks of the geometry manager, its instance and
// its interrogation manager about a model on the real kernel: names, IDs,
// tolerances and sizes through the basic manager interface, overlapping
// faces, and positions on faces through the geometry helper.
#include <algorithm>
#include <cmath>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeomHelper.h"
#include "geomkernel/GeometryPosition.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// The ID of the body's face that holds the point (inside or on its boundary).
int FaceAt(const IBody* body, const CPos3D& point)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        if (f->ClassifyPoint(point) == IFace::kInside)
            return f->GetID();
    return id::invalidID;
}
} // namespace

class ManagerQueriesTest : public GeometryCoreTest {
protected:
    CPart* Named(CPart* part, const wchar_t* name)
    {
        if (part)
            undo->RunCommand(*mgr, [&] {
                part->SetName(name);
                return true;
            });
        return part;
    }
};

TEST_F(ManagerQueriesTest, BasicInterfaceAnswersForTheModel)
{
    CPart* base = Named(CreateBox(0, 0, 0, 10, 20, 30), L"Base");
    ASSERT_NE(base, nullptr);
    IBasicGeometryManager& basic = *mgr;
    const int id = base->GetID();

    EXPECT_EQ(basic.GetPartName(id), L"Base");
    EXPECT_EQ(basic.GetPartName(id + 1000), L"");
    EXPECT_EQ(basic.GetPartIDByName(L"Base"), id);
    EXPECT_EQ(basic.GetPartIDByName(L"base"), id::invalidID) << "names of parts are looked up exactly";
    EXPECT_FALSE(basic.IsPartNameUnused(L"BASE")) << "unused is decided without case";
    EXPECT_TRUE(basic.IsPartNameUnused(L"Other"));
    EXPECT_TRUE(basic.PartExists(id));
    EXPECT_FALSE(basic.PartExists(id::invalidID));
    EXPECT_EQ(basic.GetCoordinateSystemIDByName(L"GLOBAL"), mgr->GetGlobalCoordinateSystemID());
    EXPECT_FALSE(basic.IsCoordinateSystemNameUnused(L"global"));
    EXPECT_EQ(basic.GetFirstModelObjectID(), id::initialID + 2);
    EXPECT_EQ(basic.GetEntityListIDByName(basic.GetAllObjectsName(), ISolidraIDMap::kObject), id::initialID + 2);
    EXPECT_EQ(basic.GetEntityListIDByName(L"AllObjects", ISolidraIDMap::kFace), id::invalidID);
    // The global system's planes are the only planes; no point or other
    // entity list is in the model.
    const int globalXY = id::invalidID - 3;
    EXPECT_TRUE(basic.IsPlaneNameUnused(L"Plane1"));
    EXPECT_TRUE(basic.IsPointNameUnused(L"Point1"));
    EXPECT_EQ(basic.GetPlaneIDByName(L"Plane1"), id::invalidID);
    EXPECT_EQ(basic.GetPointIDByName(L"Point1"), id::invalidID);
    EXPECT_TRUE(basic.PlaneExists(globalXY));
    EXPECT_FALSE(basic.PlaneExists(id));
    EXPECT_FALSE(basic.PointExists(id));
    EXPECT_EQ(basic.GetPlaneIDByName(basic.GetPlaneName(globalXY)), globalXY);
    EXPECT_EQ(basic.GetPlaneName(id), L"");
    EXPECT_EQ(basic.GetPointName(id), L"");
    // A plane is answered once the instance holds it evaluated.
    std::map<int, CPlane3D> evaluated;
    ASSERT_TRUE(mgr->GetMainInstance()->GetPlanes({globalXY}, evaluated));
    CPlane3D plane;
    ASSERT_TRUE(basic.GetPlane3DOfVariation(plane, nullptr, globalXY));
    EXPECT_NEAR(std::fabs(plane.Normal().Vec().z()), 1.0, 1e-12);
    EXPECT_FALSE(basic.GetPlane3DOfVariation(plane, nullptr, id));
    std::map<AString, Variable*> used{{L"x", nullptr}};
    basic.CollectPlaneDependencies(used, globalXY);
    EXPECT_TRUE(used.empty());

    // Bodies and faces.
    std::vector<int> faces{42};
    basic.GetFaceIDsOfBody(faces, id);
    EXPECT_EQ(faces, FaceIDsOf(BodyOf(base)));
    EXPECT_EQ(basic.GetFaceBodyID(faces[0]), id);
    EXPECT_TRUE(basic.EntityPartExists(faces[0]));
    EXPECT_FALSE(basic.EntityPartExists(id::invalidID));
    EXPECT_EQ(basic.GetCurrentBodyValue(id), BodyOf(base)->GetBodyValue());
    EXPECT_EQ(basic.GetCurrentBodyValue(id + 1000), 0);
    EXPECT_FALSE(basic.IsSheetObject(id));
    EXPECT_FALSE(basic.IsSheetObject(faces[0]));
    EXPECT_FALSE(basic.IsSheetObject(id::initialID + 2)) << "the list of all objects holds no sheet";
    {
        AssertCapture asserts;
        EXPECT_FALSE(basic.IsSheetObject(id::invalidID));
        EXPECT_FALSE(basic.IsSheetObject(id + 1000));
        EXPECT_EQ(asserts.Failures().size(), 2u);
    }
    EXPECT_TRUE(basic.IsPrimitivePartInGlobalCS(id, 0));
    EXPECT_FALSE(basic.IsPrimitivePartInGlobalCS(id, 1)) << "a box is no rectangle";
    EXPECT_TRUE(basic.IsPrimitivePartInGlobalCS(id, 7));
    EXPECT_EQ(basic.GetInterfaceQueriable(), static_cast<IInterfaceQueriable*>(mgr));

    // Sizes and tolerances.
    CBox3D box;
    ASSERT_TRUE(basic.GetModelSize(box, false));
    EXPECT_NEAR(box.Max().z() - box.Min().z(), 30, 1e-6);
    const double t = basic.GetModelingTolerance();
    EXPECT_DOUBLE_EQ(basic.GetAreaTolerance(), t * t);
    EXPECT_DOUBLE_EQ(basic.GetVolumeTolerance(), t * t * t);
    EXPECT_TRUE(basic.IsVolumeZero(0.5 * t * t * t * 1e-9));
    EXPECT_FALSE(basic.IsVolumeZero(2 * t * t * t * 1e-9));
}

// Hidden parts count only when asked for; a hidden part is no sheet either.
TEST_F(ManagerQueriesTest, ModelSizeLeavesHiddenPartsOutUnlessAsked)
{
    ASSERT_NE(CreateBox(0, 0, 0, 10, 10, 10), nullptr);
    CPart* hidden = CreateBox(100, 0, 0, 10, 10, 10);
    ASSERT_NE(hidden, nullptr);
    undo->RunCommand(*mgr, [&] {
        hidden->SetFlags(hidden->GetFlags() | CPartAttributes::kInvisible);
        return true;
    });
    mgr->GetMainInstance()->ResetModelBoundingBox();
    CBox3D visible, all;
    ASSERT_TRUE(mgr->GetModelSize(visible, false));
    ASSERT_TRUE(mgr->GetModelSize(all, true));
    EXPECT_NEAR(visible.Max().x(), 10, 1e-6);
    EXPECT_NEAR(all.Max().x(), 110, 1e-6);
}

// Before the main instance exists the tolerances are those the kernel gives
// an instance.
TEST_F(ManagerQueriesTest, TolerancesWithoutAnInstanceComeFromTheKernel)
{
    const double tolerance = mgr->GetModelingTolerance();
    const double limit = mgr->GetModelSizeLimit();
    auto* bare = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetMainInstance(), nullptr);
    EXPECT_EQ(bare->GetModelingTolerance(), tolerance);
    EXPECT_EQ(bare->GetModelSizeLimit(), limit);
    EXPECT_EQ(bare->GetAreaTolerance(), tolerance * tolerance);
    EXPECT_TRUE(bare->IsDimensionValid(Value(1.0, Units::kMeter)));
    CBox3D box;
    EXPECT_FALSE(bare->GetModelSize(box, true));
    DestroyGeometryManager(bare);
}

// Faces overlap when they share a region of their common plane; crossing or
// merely coplanar faces do not, and one face overlaps itself at once.
TEST_F(ManagerQueriesTest, InterrogationFindsOverlappingFaces)
{
    CPart* a = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* side = CreateBox(10, 5, 0, 10, 10, 10);  // its -x face covers half of a's +x face
    CPart* apart = CreateBox(10, 20, 0, 10, 10, 10); // its -x face lies in the same plane, elsewhere
    ASSERT_TRUE(a && side && apart);
    // A box turned 45 degrees about x whose +y face has its centre on a's +x plane.
    const int mm = Units::kMillimeter;
    CRelativeCSParameters p(mgr, mm);
    const double s = std::sqrt(0.5);
    const Value v[9] = {Value(0.0, mm), Value(0.0, mm), Value(0.0, mm), Value(1.0, 90), Value(0.0, 90),
                        Value(0.0, 90), Value(0.0, 90), Value(s, 90),   Value(s, 90)};
    p.SetValues(v);
    ICoordinateSystem* turned = nullptr;
    undo->RunCommand(*mgr, [&] {
        turned = mgr->GetGeomOperationsManager()->CreateRelativeCS(p);
        return turned != nullptr;
    });
    ASSERT_NE(turned, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(turned->GetID()));
    CPart* tilted = CreateBox(5, -5, -5, 10, 10, 10);
    ASSERT_NE(tilted, nullptr);

    const int right = FaceAt(BodyOf(a), CPos3D(10, 5, 5));
    const int left = FaceAt(BodyOf(side), CPos3D(10, 10, 5));
    const int coplanar = FaceAt(BodyOf(apart), CPos3D(10, 25, 5));
    const int slanted = FaceAt(BodyOf(tilted), CPos3D(10, 5 * s, 5 * s));
    ASSERT_TRUE(right != id::invalidID && left != id::invalidID && coplanar != id::invalidID &&
                slanted != id::invalidID);
    IInterrogationManager* gim = mgr->GetInterrogationManager(nullptr);
    EXPECT_TRUE(gim->DoFaceOverlaping(right, left, 1e-6));
    EXPECT_FALSE(gim->DoFaceOverlaping(right, coplanar, 1e-6));
    EXPECT_FALSE(gim->DoFaceOverlaping(right, slanted, 1e-6));
    EXPECT_FALSE(gim->DoFaceOverlaping(slanted, right, 1e-6));
    EXPECT_TRUE(gim->DoFaceOverlaping(123456789, 123456789, 1e-6)) << "one face: true without a look-up";
    AssertCapture asserts;
    EXPECT_FALSE(gim->DoFaceOverlaping(right, 123456789, 1e-6));
    EXPECT_TRUE(asserts.Contains("f2"));
}

// A position on a box face resolves to its point; the helper finds the face
// under it and attaches a point at (u, v) to a vertex, an edge or the face.
TEST_F(ManagerQueriesTest, PositionsOnFacesThroughTheHelper)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    const int mm = Units::kMillimeter;
    const int top = FaceAt(BodyOf(part), CPos3D(5, 5, 10));
    const int bottom = FaceAt(BodyOf(part), CPos3D(5, 5, 0));
    ASSERT_NE(top, id::invalidID);
    CGeomHelper helper(mgr);

    CGeometryPosition absolute;
    absolute.SetAbsolute(Value(0.002, mm), Value(0.003, mm), Value(0.010, mm));
    double u = -1, v = -1;
    int face = id::invalidID;
    ASSERT_TRUE(helper.FindFaceUnderPosition(absolute, {bottom, top}, u, v, face));
    EXPECT_EQ(face, top);
    CPos3D back;
    FaceHandle topFace(mgr->GetMainInstance()->FindFace(top));
    ASSERT_TRUE(topFace->GetPointAtParameters(u, v, back));
    EXPECT_NEAR(back.DistanceTo(CPos3D(2, 3, 10)), 0, 1e-9);
    absolute.SetAbsolute(Value(0.002, mm), Value(0.003, mm), Value(0.011, mm));
    EXPECT_FALSE(helper.FindFaceUnderPosition(absolute, {bottom, top}, u, v, face)) << "1 mm above the top";

    // (u, v) of the face's centre, of a corner and of an edge's middle.
    double cu = 0, cv = 0, ku = 0, kv = 0, eu = 0, ev = 0;
    ASSERT_TRUE(topFace->GetParametersAtPoint(CPos3D(5, 5, 10), cu, cv));
    ASSERT_TRUE(topFace->GetParametersAtPoint(CPos3D(10, 10, 10), ku, kv));
    ASSERT_TRUE(topFace->GetParametersAtPoint(CPos3D(5, 10, 10), eu, ev));
    struct Case {
        double u, v;
        int flags;
        int type;
        CPos3D point;
    };
    const Case cases[] = {
        {cu, cv, 0x08, CGeometryPosition::kFaceCenter, CPos3D(5, 5, 10)},
        {ku, kv, 0x0E, CGeometryPosition::kOnVertex, CPos3D(10, 10, 10)},
        {eu, ev, 0x0C, CGeometryPosition::kEdgeCenter, CPos3D(5, 10, 10)},
        {ku, kv, 0x08, CGeometryPosition::kOnFace, CPos3D(10, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CGeometryPosition position;
        ASSERT_TRUE(helper.MakePositionOnFace(c.u, c.v, top, position, c.flags, 0));
        EXPECT_TRUE(position.IsAttachedToEntity());
        EXPECT_EQ(position.GetPositionType(), c.type);
        EXPECT_TRUE(helper.PositionEntityExists(position));
        CPos3D point;
        ASSERT_TRUE(mgr->GetMainInstance()->ResolvePositionEntity(point, position, false));
        EXPECT_NEAR(point.DistanceTo(c.point), 0, 1e-6);
        ASSERT_TRUE(mgr->GetMainInstance()->ResolvePositionEntity(point, position, true));
        EXPECT_NEAR(point.DistanceTo(CPos3D(c.point.x() / 1000, c.point.y() / 1000, c.point.z() / 1000)), 0, 1e-9);
    }
    // Nothing allowed: an absolute position at the point, in SI.
    CGeometryPosition position;
    EXPECT_FALSE(helper.MakePositionOnFace(cu, cv, top, position, 0, 0));
    EXPECT_FALSE(position.IsAttachedToEntity());
    EXPECT_NEAR(position.GetZ().GetValue(), 0.010, 1e-12);
    EXPECT_FALSE(helper.MakePositionOnFace(cu, cv, 123456789, position, 0x08, 0)) << "no such face";
}

// Positions in the main instance at a box's vertex and along its edges; the
// names of every kind of object in their fixed order.
TEST_F(ManagerQueriesTest, PositionsOnEntitiesAndAllObjectNames)
{
    CPart* box = CreateBox(1, 2, 3, 10, 20, 30);
    ASSERT_NE(box, nullptr);
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    std::vector<EdgeHandle> edges;
    BodyOf(box)->GetEdgeHandles(edges);
    std::vector<VertexHandle> vertices;
    BodyOf(box)->GetVertexHandles(vertices);
    ASSERT_FALSE(edges.empty());
    ASSERT_FALSE(vertices.empty());
    CPos3D at;
    ASSERT_TRUE(ops->GetVertexPosition(at, static_cast<int>(vertices.front()->GetID())));
    ExpectNear(at, vertices.front()->GetPosition());
    for (const EdgeHandle& edge : edges) {
        CPos3D expected, answered;
        ASSERT_TRUE(edge->GetPointAtParameter(0.25, expected));
        ASSERT_TRUE(ops->GetPointOnEdge(answered, static_cast<int>(edge->GetID()), 0.25));
        ExpectNear(answered, expected);
    }
    const CPos3D untouched(7, 7, 7);
    at = untouched;
    EXPECT_FALSE(ops->GetVertexPosition(at, 987654));
    EXPECT_FALSE(ops->GetPointOnEdge(at, 987654, 0.5));
    ExpectNear(at, untouched);

    std::vector<AString> names;
    ops->GetAllObjectNames(names);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), box->GetName());
    EXPECT_EQ(names.back(), AString(L"AllObjects"));
    EXPECT_NE(std::find(names.begin(), names.end(), AString(L"Global")), names.end());
    EXPECT_EQ(ops->GetFirstGeometryOperation(box->GetID()), box->GetOperationList().front());
    EXPECT_EQ(ops->GetFirstGeometryOperation(987654), nullptr);
}
