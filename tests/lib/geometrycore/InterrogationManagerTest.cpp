// The interrogation manager on the real kernel: single-body queries, the
// relations of several bodies, the caches and the cache block.
#include <algorithm>
#include <list>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {

// Changes the x size of a box part inside a recorded command, so the edit becomes one undo step.
// The other five parameters are read first and written back as they were. The size comes in
// millimetres and is divided by 1000 for the value, so 20 is passed as 0.02. The first operation
// of the part must be a box operation.
bool SetXSize(CUndoStepRecorder& undo, CGeometryManager& mgr, CPart* part, double sizeMM)
{
    auto* box = dynamic_cast<CBoxOperation*>(part->GetOperationList().front());
    return undo.RunCommand(mgr, [&] {
        Value x, y, z, sx, sy, sz;
        box->GetParameterValues(x, y, z, sx, sy, sz);
        return box->SetParameterValues(x, y, z, Value(sizeMM / 1000, Units::kMillimeter), sy, sz);
    });
}

class InterrogationTest : public GeometryCoreTest {
protected:
    // The manager belongs to the main instance of the moment, so a reference must not be kept
    // across a replacement of that instance.
    CGeomInterrogationManager& Gim() { return *mgr->GetMainInstance()->GetInterrogationManager(); }
};

} // namespace

TEST_F(InterrogationTest, SingleBodyQueriesAgreeWithTheKernel)
{
    CPart* part = CreateBox(0, 0, 0, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    const int id = part->GetID();
    CGeomInterrogationManager& gim = Gim();

    double volume = 0, area = 0;
    ASSERT_TRUE(gim.BodyProperties(id, volume, area));
    // The volume is 10 * 20 * 30 = 6000, and the area 2 * (200 + 300 + 600) = 2200, in model
    // millimetres.
    EXPECT_NEAR(volume, 6000, 1e-6);
    EXPECT_NEAR(area, 2 * (200 + 300 + 600), 1e-6);

    CPos3D low, high;
    // With the last argument true the box is held to 1e-6 of the real extent. With false it may be
    // looser, so tests that pass false check a bound and not an exact value.
    ASSERT_TRUE(gim.GetBodyBoundingBox(id, low, high, true));
    EXPECT_NEAR(low.x(), 0, 1e-6);
    EXPECT_NEAR(high.y(), 20, 1e-6);
    EXPECT_NEAR(high.z(), 30, 1e-6);

    EXPECT_EQ(gim.WhereInBody(id, CPos3D(5, 5, 5)), INativeKernel::kPointInside);
    EXPECT_EQ(gim.WhereInBody(id, CPos3D(50, 5, 5)), INativeKernel::kPointOutside);
    EXPECT_EQ(gim.WhereInBody(id, CPos3D(10, 5, 5)), INativeKernel::kPointOnBoundary);

    double mass = 0, smallest = 0;
    CPos3D centroid;
    CMatrix3x3 inertia;
    ASSERT_TRUE(gim.BodyMassProperties(id, mass, centroid, inertia, &smallest, nullptr));
    EXPECT_NEAR(centroid.z(), 15, 1e-6);
    // About the long axis: m (a^2 + b^2) / 12 with unit density.
    EXPECT_NEAR(smallest, 6000 * (100 + 400) / 12.0, 1e-3);

    // Faces and edges: out lists are appended to.
    CFaceIdlist faces{-7};
    // The -7 is put in beforehand to show that the list is not cleared: one old entry and six
    // faces make seven.
    ASSERT_TRUE(gim.GetAllFacesOfBody(id, faces));
    ASSERT_EQ(faces.size(), 7u);
    EXPECT_EQ(faces.front(), -7);
    double total = 0;
    // Counting starts at 1 to skip the -7, which is no face. The six areas must add up to the 2200
    // found for the whole body.
    for (size_t i = 1; i < faces.size(); ++i) {
        double a = 0, perimeter = 0;
        bool planar = false;
        CVec3D normal;
        ASSERT_TRUE(gim.FaceProperties(faces[i], a, perimeter, planar, normal));
        EXPECT_TRUE(planar);
        EXPECT_TRUE(gim.IsPlanarFace(faces[i]));
        total += a;
    }
    EXPECT_NEAR(total, area, 1e-6);

    double minArea = 0, maxArea = 0;
    BasicID minFace = 0, maxFace = 0;
    // The smallest faces are 10 x 20 = 200 and the largest 20 x 30 = 600. Each size occurs on two
    // opposite faces, so the returned face IDs are not compared with fixed ones.
    ASSERT_TRUE(gim.FaceAreaPropertiesForBody(id, minArea, maxArea, minFace, maxFace));
    EXPECT_NEAR(minArea, 200, 1e-6);
    EXPECT_NEAR(maxArea, 600, 1e-6);

    CEdgeIdlist edges;
    ASSERT_TRUE(gim.GetAllEdgesOfFace(faces[1], edges));
    ASSERT_EQ(edges.size(), 4u);
    bool straight = false;
    double length = 0;
    ASSERT_TRUE(gim.EdgeProperties(edges[0], straight, length));
    EXPECT_TRUE(straight);
    double t0 = 0, t1 = 0;
    ASSERT_TRUE(gim.GetEdgeIntetvalBound(edges[0], t0, t1));
    // On this straight edge the parameter advances by length, so the width of the interval equals
    // the edge length and its two ends give the end points.
    EXPECT_NEAR(t1 - t0, length, 1e-9);
    CPos3D start, end;
    ASSERT_TRUE(gim.Get3DCoordinateByTOnEdge(edges[0], t0, start));
    ASSERT_TRUE(gim.Get3DCoordinateByTOnEdge(edges[0], t1, end));
    EXPECT_NEAR(start.DistanceTo(end), length, 1e-9);
    // An end point of an edge counts as boundary, and a point between the ends counts as inside.
    EXPECT_EQ(gim.WhereInEdge(edges[0], start), INativeKernel::kPointOnBoundary);
    EXPECT_EQ(gim.WhereInEdge(edges[0], start + (end - start) * 0.5), INativeKernel::kPointInside);
    {
        AssertCapture capture;
        EXPECT_EQ(gim.GetEdgeType(edges[0]), IEdge::kStraight);
        EXPECT_EQ(gim.GetFaceType(faces[1]), 1);
    }

    // A far point projects onto the nearest face.
    const CPos3D closest = gim.ClosestPointOnTrueFace(faces[1], CPos3D(-100, -100, -100));
    // The far point lies below every face of the box in x, y and z, so whichever face comes first,
    // its nearest point is a corner. That is why the answer is boundary and not inside.
    EXPECT_EQ(gim.WhereInFace(faces[1], closest, 1e-6), INativeKernel::kPointOnBoundary);
    // The box spans z from 0 to 30: the plane at 15 cuts it and the one at 45 passes above.
    EXPECT_TRUE(gim.IsPlaneIntersectBody(CPlane3D(CPos3D(0, 0, 15), CVec3D(0, 0, 1)), id));
    EXPECT_FALSE(gim.IsPlaneIntersectBody(CPlane3D(CPos3D(0, 0, 45), CVec3D(0, 0, 1)), id));
    double tolerance = 0, relative = 0, angular = 0;
    gim.GetNativeKernelModelingTolerances(tolerance, relative, angular);
    EXPECT_DOUBLE_EQ(relative, tolerance / gim.GetKernel()->GetMaximumModelExtent());
}

// Missing entities answer the fixed defaults and never reach the kernel
// (the kernel would answer otherwise for some of them).
TEST_F(InterrogationTest, MissingEntitiesAnswerTheirDefaults)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    CGeomInterrogationManager& gim = Gim();
    const int missing = 987654;
    // The queries below raise assertions on purpose. The capture collects them so that their texts
    // can be checked further down.
    AssertCapture capture;
    CPos3D low(1, 1, 1), high(2, 2, 2);
    EXPECT_EQ(gim.WhereInBody(missing, CPos3D()), 1);
    EXPECT_EQ(gim.WhereInFace(missing, CPos3D(), 0.1), 1);
    EXPECT_EQ(gim.WhereInEdge(missing, CPos3D()), 1);
    EXPECT_EQ(gim.ClosestPointOnTrueFace(missing, CPos3D(5, 5, 5)), CPos3D());
    EXPECT_EQ(gim.GetBodyClearance(missing, part->GetID()), -1.0);
    EXPECT_EQ(gim.GetFaceClearance(missing, missing), -1.0);
    EXPECT_FALSE(gim.GetFaceBoundingBox(missing, low, high, true));
    EXPECT_FALSE(gim.GetEdgeBoundingBox(missing, low, high, true));
    EXPECT_EQ(gim.FindBodyContactRelationship(part->GetID(), missing), 0);
    EXPECT_FALSE(gim.DoesFace1ContainsFace2(id::invalidID, 3));
    EXPECT_FALSE(gim.AreBodiesConnectedInAValidManner(part->GetID(), id::invalidID));
    // Equal IDs are answered with true even though no such face exists, whereas two different
    // missing IDs give false.
    EXPECT_TRUE(gim.DoFaceOverlaping(missing, missing, 0.1));
    EXPECT_FALSE(gim.DoFaceOverlaping(missing, missing + 1, 0.1));
    // An empty list counts as coplanar but also raises an assertion, which is looked for below. A
    // list with a missing face gives false.
    EXPECT_TRUE(gim.AllFacesAreCoplanar({}));
    EXPECT_FALSE(gim.AllFacesAreCoplanar({missing}));
    // Both start at 5, so the zero volume read afterwards proves that a failed query resets its
    // output and does not leave the caller's number there.
    double volume = 5, area = 5;
    EXPECT_FALSE(gim.BodyProperties(missing, volume, area));
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(gim.FindBodyCache(missing), nullptr);
    int failed = 0;
    EXPECT_FALSE(gim.CheckBody(missing, 20, &failed));
    // The output is 70 although level 20 was asked for. The same 70 comes back from a check that
    // passes, so the return value is what tells success from failure.
    EXPECT_EQ(failed, 70);
    EXPECT_TRUE(capture.Contains("!\"Body with id not found!\""));
    EXPECT_TRUE(capture.Contains("!\"Face with id not found!\""));
    EXPECT_TRUE(capture.Contains("f1"));
    EXPECT_TRUE(capture.Contains("!\"Empty face list!\""));
    // One missing among three solids: the kernel is asked with the others.
    EXPECT_EQ(gim.FindPointContainmentRelationshipWithGivenSolids({part->GetID(), missing}, CPos3D(5, 5, 5)),
              INativeKernel::kPointInside);
    // Two IDs go in and one body is found, so the count check is reported. The query still goes on
    // with the box, which contains (5, 5, 5).
    EXPECT_TRUE(capture.Contains("givenBodies.size() == vIBodies.size()"));
}

namespace {
// Contact and intersection do not depend on the order of the two bodies, but containment does: its
// value is given with the first box as first argument.
struct PairCase {
    const char* name;
    double second[6]; // position and size of the second box; the first is (0,0,0) 10 x 10 x 10
    int contact;
    bool intersect;
    int containment;
};
} // namespace

// Overlapping, touching, nested and apart boxes.
TEST_F(InterrogationTest, RelationsOfTwoBodies)
{
    // The overlapping boxes share the cube from 5 to 10, and the touching ones share the plane x =
    // 10. The nested box spans 2 to 6 inside 0 to 10 and counts as overlapping as well as
    // contained. The last one starts 10 beyond the first.
    const PairCase cases[] = {
        {"overlapping", {5, 5, 5, 10, 10, 10}, INativeKernel::kBodiesOverlap, true, INativeKernel::kNoContainment},
        {"touching", {10, 0, 0, 10, 10, 10}, INativeKernel::kBodiesTouch, false, INativeKernel::kNoContainment},
        {"nested", {2, 2, 2, 4, 4, 4}, INativeKernel::kBodiesOverlap, true, INativeKernel::kFirstContainsSecond},
        {"apart", {20, 0, 0, 5, 5, 5}, INativeKernel::kBodiesApart, false, INativeKernel::kNoContainment},
    };
    CPart* first = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(first, nullptr);
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPart* second = CreateBox(c.second[0], c.second[1], c.second[2], c.second[3], c.second[4], c.second[5]);
        ASSERT_NE(second, nullptr);
        CGeomInterrogationManager& gim = Gim();
        const int a = first->GetID(), b = second->GetID();
        EXPECT_EQ(gim.FindBodyContactRelationship(a, b), c.contact);
        EXPECT_EQ(gim.DoBodiesIntersect(a, b), c.intersect);
        EXPECT_EQ(gim.DoBodiesIntersect(b, a), c.intersect);
        EXPECT_EQ(gim.FindBodyContainmentRelationship(a, b), c.containment);
        EXPECT_EQ(gim.DoesBody1ContainsBody2(a, b), c.containment == INativeKernel::kFirstContainsSecond);
        std::list<BasicID> contact;
        // The result tells whether a body was found, so among these pairs it is true for the
        // touching one alone. Overlapping and nested bodies do not count as contact.
        EXPECT_EQ(gim.GetContactBodies(a, contact), c.contact == INativeKernel::kBodiesTouch);
        std::list<BasicID> containing;
        EXPECT_EQ(gim.GetContainingBodies(b, containing), c.containment == INativeKernel::kFirstContainsSecond);
        const double clearance = gim.GetBodyClearance(a, b);
        // Touching, overlapping and nested boxes have no gap, so their clearance stays within
        // 1e-6. The apart pair is 10 away.
        EXPECT_EQ(clearance > 1e-6, c.contact == INativeKernel::kBodiesApart);
        // Points inside both bodies list both IDs in part order, appended.
        std::list<BasicID> holders{-1};
        // The point is one unit inside the second box's low corner. It is (6, 6, 6) for the
        // overlapping pair, which both boxes hold, and (11, 1, 1) for the touching pair, which the
        // second alone holds. The -1 must survive in front.
        gim.BodyContainingPt(CPos3D(c.second[0] + 1, c.second[1] + 1, c.second[2] + 1), holders);
        std::list<BasicID> expected{-1};
        if (c.intersect)
            expected.push_back(a);
        expected.push_back(b);
        EXPECT_EQ(holders, expected);
        // Takes the second box away again. Otherwise later cases would find it in the model-wide
        // queries for contact, containing bodies and points.
        undo->Undo(*mgr);
    }
}

// A query after an edit, an undo and a redo never answers what was cached
// for the geometry before.
TEST_F(InterrogationTest, CachedAnswersFollowTheModel)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    // The gap runs from x = 10 to x = 15, so widening the first box to 20 makes the two overlap
    // and undoing that parts them again.
    CPart* other = CreateBox(15, 0, 0, 10, 10, 10);
    ASSERT_TRUE(part && other);
    CGeomInterrogationManager& gim = Gim();
    const int id = part->GetID();
    double volume = 0, area = 0;
    // The volume, box and intersection queries before the edit fill the caches. Without them the
    // later answers would be computed afresh and would prove nothing about stale entries.
    ASSERT_TRUE(gim.BodyProperties(id, volume, area));
    EXPECT_NEAR(volume, 1000, 1e-6);
    CPos3D low, high;
    ASSERT_TRUE(gim.GetBodyBoundingBox(id, low, high, true));
    EXPECT_FALSE(gim.DoBodiesIntersect(id, other->GetID()));

    ASSERT_TRUE(SetXSize(*undo, *mgr, part, 20));
    ASSERT_TRUE(gim.BodyProperties(id, volume, area));
    EXPECT_NEAR(volume, 2000, 1e-6);
    ASSERT_TRUE(gim.GetBodyBoundingBox(id, low, high, true));
    EXPECT_NEAR(high.x(), 20, 1e-6);
    EXPECT_TRUE(gim.DoBodiesIntersect(id, other->GetID()));

    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(gim.BodyProperties(id, volume, area));
    EXPECT_NEAR(volume, 1000, 1e-6);
    EXPECT_FALSE(gim.DoBodiesIntersect(id, other->GetID()));
    ASSERT_TRUE(undo->Redo(*mgr));
    // The loose box is asked for here, so x is checked from below. The intersection query that
    // follows swaps the two IDs, since an entry stored for one order must not give an old answer
    // for the other.
    ASSERT_TRUE(gim.GetBodyBoundingBox(id, low, high, false));
    EXPECT_GT(high.x(), 19.9);
    EXPECT_TRUE(gim.DoBodiesIntersect(other->GetID(), id));
}

TEST_F(InterrogationTest, ValidationStatusAndCheckCache)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    CGeomInterrogationManager& gim = Gim();
    gim.SetValidationStatus(ValidationOptions(3, true), true);
    // The notifications are called directly, while the part itself stays in the model. Deleting a
    // body keeps a valid status valid, because those that remain were already checked. Creating
    // one makes it invalid, as the new body was not.
    gim.BodyHasBeenDeleted(part->GetID());
    ValidationOptions options;
    EXPECT_TRUE(gim.GetValidationStatus(options));
    EXPECT_EQ(options.entityCheckLevel, 3);
    gim.BodyHasBeenCreated(part->GetID());
    EXPECT_FALSE(gim.GetValidationStatus(options));

    int failed = 0;
    EXPECT_TRUE(gim.CheckBody(part->GetID(), 50, &failed));
    // A pass at level 50 also covers level 30, so the recorded level stays 50 and is not lowered.
    // The request for 60 goes beyond it and raises the record to 60.
    EXPECT_TRUE(gim.CheckBody(part->GetID(), 30, &failed));
    EXPECT_EQ(failed, 70);
    EXPECT_EQ(gim.FindBodyCache(part->GetID())->m_check.m_checkLevel, 50);
    // The output for the failed level is optional, and null is accepted.
    EXPECT_TRUE(gim.CheckBody(part->GetID(), 60, nullptr));
    EXPECT_EQ(gim.FindBodyCache(part->GetID())->m_check.m_checkLevel, 60);
}

// The cache block: written, read back into a manager of the same model,
// refused for other variable values or another model.
TEST_F(InterrogationTest, CacheBlockRoundTripAndRefusals)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    const int id = part->GetID();
    CGeomInterrogationManager& gim = Gim();
    // The signature has to be set before the block is written, because reading compares it with
    // the signature of the manager that reads.
    gim.SetModelSignature(L"model-a");
    CPos3D low, high;
    // The block holds cached answers and not model data, so something must be queried first. Here
    // that is the box alone.
    ASSERT_TRUE(gim.GetBodyBoundingBox(id, low, high, true));
    gim.SetValidationStatus(ValidationOptions(3, false), true);

    io::CBlock block(L"InterrogationCache");
    // The flag gives the direction: false writes the caches into the block, true reads them from
    // it.
    gim.DoDataExchangeCache(block, false);
    const io::CBlock* bodies = block.FindBlock(L"BodyCaches");
    ASSERT_NE(bodies, nullptr);
    // Each body has a sub-block named by its ID in decimal digits.
    const io::CBlock* body = bodies->FindBlock(AString(std::to_wstring(id).c_str()));
    ASSERT_NE(body, nullptr);
    // Only the box is cached: only its sub-block is written.
    EXPECT_EQ(body->size(), 1u);
    EXPECT_NE(body->FindBlock(L"BoundingBox"), nullptr);

    // Through text, into a fresh manager of the same model.
    io::CBlock reread;
    AString error;
    ASSERT_TRUE(io::BlockFromText(io::BlockToText(block), reread, error)) << error.ToUtf8();
    // The second manager shares the kernel and the instance but starts with empty caches, so what
    // it knows afterwards came from the block.
    CGeomInterrogationManager fresh(gim.GetKernel(), gim.GetInstance());
    fresh.SetModelSignature(L"model-a");
    EXPECT_EQ(fresh.DoDataExchangeCache(reread, true), io::kNoError);
    ValidationOptions options;
    EXPECT_TRUE(fresh.GetValidationStatus(options));
    ASSERT_NE(fresh.FindBodyCache(id), nullptr);
    EXPECT_TRUE(fresh.FindBodyCache(id)->m_box.m_valid);
    io::CBlock again(L"InterrogationCache");
    fresh.DoDataExchangeCache(again, false);
    // Equal texts show that reading neither dropped nor added an entry.
    EXPECT_EQ(io::BlockToText(again), io::BlockToText(block));

    // Another model: nothing taken over.
    CGeomInterrogationManager other(gim.GetKernel(), gim.GetInstance());
    other.SetModelSignature(L"model-b");
    other.DoDataExchangeCache(reread, true);
    // A refusal shows in the state and not in a checked return value: no valid status and no cache
    // for the body.
    EXPECT_FALSE(other.GetValidationStatus(options));
    EXPECT_EQ(other.FindBodyCache(id), nullptr);

    // Other variable values: nothing taken over.
    io::CBlock changed = reread;
    io::CBlock* values = changed.FindBlock(L"VariableValues");
    ASSERT_NE(values, nullptr);
    // The block now names a variable value that the model does not have. The change is made on a
    // copy, so the block read earlier stays as it was.
    values->Add(L"h", Value(0.003, Units::kMillimeter));
    // The signature matches again, so the variable values are the one remaining reason for the
    // refusal.
    other.SetModelSignature(L"model-a");
    other.DoDataExchangeCache(changed, true);
    EXPECT_EQ(other.FindBodyCache(id), nullptr);
}

TEST_F(InterrogationTest, PropertiesAreStoredWithSeventeenDigits)
{
    // A side of 0.1 gives a volume that has no exact binary form, so rounding to fewer digits
    // could show. Seventeen significant digits are enough to read back the same double.
    CPart* part = CreateBox(0, 0, 0, 0.1, 1, 1);
    ASSERT_NE(part, nullptr);
    CGeomInterrogationManager& gim = Gim();
    double volume = 0, area = 0;
    // This query must come before the write, since the properties reach the block only once they
    // are cached.
    ASSERT_TRUE(gim.BodyProperties(part->GetID(), volume, area));
    io::CBlock block(L"InterrogationCache");
    gim.DoDataExchangeCache(block, false);
    const io::CBlock* props =
        block.FindBlock(L"BodyCaches")->FindBlock(AString(std::to_wstring(part->GetID()).c_str()))->FindBlock(L"Properties");
    ASSERT_NE(props, nullptr);
    AString text;
    props->Find(L"Volume")->Get(text);
    char expected[40];
    std::snprintf(expected, sizeof expected, "%.17g", volume);
    EXPECT_EQ(text.ToUtf8(), expected);
}

namespace {
// A 10 mm box at the origin with bodies around it: a cylinder nested inside,
// one standing on its top face, one apart; sheets on its top face, across
// its middle (its section there) and apart.
class CompositeQueryTest : public InterrogationTest {
protected:
    // The base class goes first, because it makes the manager that the creation helpers use. The
    // nested cylinder spans z from 2 to 6, and the standing one z from 10 to 15 with its disc
    // inside the top face. The cylinder apart begins at x = 28. The test body does not run if one
    // of the seven parts is missing.
    void SetUp() override
    {
        InterrogationTest::SetUp();
        box = CreateBox(0, 0, 0, 10, 10, 10);
        nested = Cylinder(5, 5, 2, 2, 4);
        standing = Cylinder(5, 5, 10, 3, 5);
        apart = Cylinder(30, 5, 0, 2, 5);
        onTop = Sheet(2, 2, 10, 4, 4);
        section = Sheet(0, 0, 5, 10, 10);
        away = Sheet(30, 30, 0, 2, 2);
        ASSERT_TRUE(box && nested && standing && apart && onTop && section && away);
    }
    CPart* Cylinder(double x, double y, double z, double radius, double height)
    {
        CPart* part = nullptr;
        Command([&] {
            CCylinderParameters p(mgr, mm);
            p.SetValues(MM(x), MM(y), MM(z), MM(radius), MM(height), 2);
            part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCylinder(p));
            return part != nullptr;
        });
        return part;
    }
    CPart* Sheet(double x, double y, double z, double width, double height)
    {
        CPart* part = nullptr;
        Command([&] {
            CRectangleParameters p(mgr, mm);
            p.SetValues(MM(x), MM(y), MM(z), MM(width), MM(height), 2);
            // The tests ask for the face of each sheet, so the rectangle has to be covered and not
            // just an outline.
            p.SetIsCovered(true);
            part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateRectangle(p));
            return part != nullptr;
        });
        return part;
    }
    // The point picks the face it lies on and need not be its centre: (32, 5, 2) is on the curved
    // side of the cylinder apart, whose axis is at x = 30 with radius 2. A failed search gives the
    // invalid ID.
    int FaceAt(CPart* part, double x, double y, double z) { return FaceIDAt(BodyOf(part), CPos3D(x, y, z)); }

    CPart* box = nullptr;
    CPart* nested = nullptr;
    CPart* standing = nullptr;
    CPart* apart = nullptr;
    CPart* onTop = nullptr;
    CPart* section = nullptr;
    CPart* away = nullptr;
};
} // namespace

// Containment, contact and overlap of the box with cylinders nested in it,
// standing on it and apart from it.
TEST_F(CompositeQueryTest, CylindersNestedTouchingAndApart)
{
    CGeomInterrogationManager& gim = Gim();
    const int a = box->GetID();
    struct Case {
        const char* name;
        CPart* other;
        int contact;
        bool intersect;
        int containment;
    };
    const Case cases[] = {
        {"nested", nested, INativeKernel::kBodiesOverlap, true, INativeKernel::kFirstContainsSecond},
        {"standing on the top", standing, INativeKernel::kBodiesTouch, false, INativeKernel::kNoContainment},
        {"apart", apart, INativeKernel::kBodiesApart, false, INativeKernel::kNoContainment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int b = c.other->GetID();
        EXPECT_EQ(gim.FindBodyContactRelationship(a, b), c.contact);
        EXPECT_EQ(gim.DoBodiesIntersect(b, a), c.intersect);
        EXPECT_EQ(gim.FindBodyContainmentRelationship(a, b), c.containment);
    }
    std::list<BasicID> contained;
    EXPECT_TRUE(gim.GetContainedBodies(a, contained));
    // Membership is checked and not the whole list, because the model also holds sheets and this
    // test says nothing about them.
    EXPECT_NE(std::find(contained.begin(), contained.end(), nested->GetID()), contained.end());
    for (CPart* outside : {standing, apart})
        EXPECT_EQ(std::find(contained.begin(), contained.end(), outside->GetID()), contained.end());
    std::list<BasicID> contact;
    EXPECT_TRUE(gim.GetContactBodies(standing->GetID(), contact));
    // The sheet on the box's top lies in the plane of the cylinder's bottom, yet the list holds
    // the box alone.
    EXPECT_EQ(contact, std::list<BasicID>{a});
    // The standing cylinder's bottom lies on the box's top.
    CFaceIdlist coincident;
    EXPECT_TRUE(gim.GetCoincidentSolidObjectFaces(standing->GetID(), coincident));
    // The face returned belongs to the body that was asked about, not to the box it rests on.
    EXPECT_EQ(coincident, CFaceIdlist{FaceAt(standing, 5, 5, 10)});
}

// Faces and sheets against the boundary of solids: on it and inside none.
TEST_F(CompositeQueryTest, FacesAndSheetsOnTheBoundaryOfSolids)
{
    CGeomInterrogationManager& gim = Gim();
    const std::vector<BasicID> boxOnly = {box->GetID()};
    const int bottom = FaceAt(standing, 5, 5, 10), top = FaceAt(standing, 5, 5, 15);
    const int nestedTop = FaceAt(nested, 5, 5, 6), apartTop = FaceAt(apart, 30, 5, 5);
    ASSERT_TRUE(bottom != id::invalidID && top != id::invalidID && nestedTop != id::invalidID &&
                apartTop != id::invalidID);
    EXPECT_TRUE(gim.IsFaceOnBoundaryOfGivenSolids(boxOnly, bottom));
    EXPECT_FALSE(gim.IsFaceOnBoundaryOfGivenSolids(boxOnly, top));
    // With no solids there is no boundary to lie on, so even the face that passed above is
    // refused.
    EXPECT_FALSE(gim.IsFaceOnBoundaryOfGivenSolids({}, bottom)) << "no solid given";

    // Each flag starts as the opposite of its expected answer, so an entry the call leaves
    // untouched is noticed. The nested top at z = 6 lies inside the box and therefore not on its
    // boundary.
    std::vector<std::pair<BasicID, bool>> flags = {{bottom, false}, {top, true}, {nestedTop, true}};
    gim.AreFacesOnBoundaryOfGivenSolids(boxOnly, flags);
    EXPECT_EQ(flags, (std::vector<std::pair<BasicID, bool>>{{bottom, true}, {top, false}, {nestedTop, false}}));
    // Inside none of the solids: the nested cylinder's top is inside the box.
    flags = {{nestedTop, true}, {apartTop, false}};
    // Here true means that the face is inside none of the solids. The flags start reversed again,
    // and they come before the solids in this call, unlike in the one above.
    gim.ClassifyFacesAgainstGivenSolids(flags, boxOnly);
    EXPECT_EQ(flags, (std::vector<std::pair<BasicID, bool>>{{nestedTop, false}, {apartTop, true}}));

    // No solid is named, so the sheet is compared with the solids of the model. The first one lies
    // on the box's top at z = 10.
    EXPECT_TRUE(gim.IsSheetOnBoundary(onTop->GetID()));
    EXPECT_FALSE(gim.IsSheetOnBoundary(away->GetID()));
    EXPECT_TRUE(gim.IsFaceCoplanarWithBoundary(FaceAt(onTop, 4, 4, 10)));
    EXPECT_FALSE(gim.IsFaceCoplanarWithBoundary(FaceAt(away, 31, 31, 0)));
    EXPECT_FALSE(gim.IsFaceCoplanarWithBoundary(FaceAt(apart, 32, 5, 2))) << "a curved face";

    // The section sheet covers 0 to 10 in x and y at z = 5, which is exactly the cut of the box
    // there. The sheet on top covers 4 x 4 of a face, so it is no cross-section.
    EXPECT_TRUE(gim.IsSheetObjectACrosssection(section->GetID(), box->GetID()));
    EXPECT_FALSE(gim.IsSheetObjectACrosssection(onTop->GetID(), box->GetID()));
    // Both sheets lie at z = 10 and share the square from 4 to 6. The section sheet covers the
    // same x and y range but lies at z = 5, so being above one another is not enough.
    CPart* overlapping = Sheet(4, 4, 10, 4, 4);
    ASSERT_NE(overlapping, nullptr);
    EXPECT_TRUE(gim.DoSheetsOverlap(onTop->GetID(), overlapping->GetID()));
    EXPECT_FALSE(gim.DoSheetsOverlap(onTop->GetID(), section->GetID()));
    EXPECT_FALSE(gim.DoSheetsOverlap(onTop->GetID(), away->GetID()));
}
