// The read queries of a model instance on the real kernel: box parts, the
// minimum feature size, model boxes, planes on demand, and the conversions
// between points and positions on faces, edges and vertices.
#include "GeometryCoreTestSupport.h"
#include "ScopedEnv.h"

#include "brixel/IBody.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/SolidPrimitives.h"
#include "halvane/Units.h"

namespace {
// A probe that reports fixed entity IDs.
class FixedProbe : public GfxProbe {
public:
    explicit FixedProbe(std::vector<int> ids) : m_ids(std::move(ids)) {}
    // Every call adds one hit that carries the whole ID list, but only mode 1 reports success. A
    // caller that goes by the return value therefore finds these entities in mode 1 and in no
    // other mode.
    bool Interrogate(int mode, const CPos3D&, double, std::vector<ProbeInfo>& hits) override
    {
        hits.push_back({m_ids});
        return mode == 1;
    }

private:
    std::vector<int> m_ids;
};
} // namespace

class InstanceQueriesTest : public GeometryCoreTest {
protected:
    CGeometryManagerInstance* Main() { return mgr->GetMainInstance(); }
    // The lambda writes to a local captured by reference, so the part is still at hand after the
    // command has ended. A failed creation or cast makes the lambda return false and the method
    // return null, which callers must check.
    CPart* Cylinder(double radius, double height)
    {
        CPart* part = nullptr;
        Command([&] {
            CCylinderParameters p(mgr, mm);
            p.SetValues(MM(0), MM(0), MM(0), MM(radius), MM(height), 2);
            return (part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCylinder(p))) != nullptr;
        });
        return part;
    }
    // The ID of the body's face whose centre is the point, or invalid.
    int FaceAt(CPart* part, const CPos3D& point)
    {
        std::vector<FaceHandle> faces;
        BodyOf(part)->GetFaceHandles(faces);
        // Planarity is tested first, so the curved side of a cylinder is passed over whatever the
        // point. The point must be the centre of the face and not just lie on it: (5, 10, 30)
        // finds the top of a 10 x 20 x 30 box, while (2, 3, 30) gives the invalid ID.
        for (auto& f : faces)
            if (f->IsPlanar() && f->IsCenterPoint(point))
                return f->GetID();
        return id::invalidID;
    }
};

TEST_F(InstanceQueriesTest, MinimumFeatureSizeFollowsTheThinnestVisibleSolid)
{
    struct Case {
        const char* ratio;
        double expected;
    };
    {
        // Without a visible solid the answer is 1e-8 whatever the ratio.
        ScopedEnv env("MM_MinMaxRatio", "0.000001");
        // This has to run before the first box is made. A solid would bring the ratio into play
        // and change the answer.
        EXPECT_EQ(Main()->GetMinimumFeatureSize(), 1e-8);
    }
    ASSERT_NE(CreateBox(0, 0, 0, 2, 3, 4), nullptr);
    ASSERT_NE(CreateBox(10, 0, 0, 5, 5, 5), nullptr);
    // The smallest extent is 2, from the 2 x 3 x 4 box; the cube of 5 does not matter. A ratio of
    // 1e-6 gives 2 * 1e-6 = 2e-6. Text that is no number and an unset variable both fall back to
    // 1e-8, hence 2e-8.
    for (const Case c : {Case{"0.000001", 2e-6}, Case{"text", 2e-8}, Case{nullptr, 2e-8}}) {
        SCOPED_TRACE(c.ratio ? c.ratio : "unset");
        ScopedEnv env("MM_MinMaxRatio", c.ratio);
        // The boxes of the interrogation manager are not tight.
        EXPECT_NEAR(Main()->GetMinimumFeatureSize(), c.expected, c.expected * 1e-6);
    }
}

TEST_F(InstanceQueriesTest, BoxPartsAreFoundByTheirFirstOperation)
{
    // The negative x size makes the box grow from x = 1 down to x = -3, so the extent read below
    // must come back ordered, with -3 as minimum and 1 as maximum. In z it runs from 3 to 3 + 6 =
    // 9.
    CPart* plain = CreateBox(1, 2, 3, -4, 5, 6);
    CPart* edited = CreateBox(20, 0, 0, 1, 1, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(edited, nullptr);
    // A later operation (a cover that does nothing to a solid) makes it no plain box.
    Command([&] {
        CLocalOperationParameters p(mgr, edited->GetID());
        return mgr->GetGeomOperationsManager()->CoverLines(p);
    });
    ASSERT_EQ(edited->GetOperationList().size(), 2u);
    EXPECT_TRUE(Main()->IsBoxPart(plain->GetID()));
    EXPECT_FALSE(Main()->IsBoxPart(edited->GetID()));
    std::vector<int> ids;
    // Two rules differ here. The list takes a part whose first operation is a box, so the edited
    // part is in it, while IsBoxPart and GetBoxPartExtent refuse a part that has a further
    // operation.
    EXPECT_TRUE(Main()->GetBoxPartIDs(ids));
    EXPECT_EQ(ids, (std::vector<int>{plain->GetID(), edited->GetID()}));
    CBox3D box;
    ASSERT_TRUE(Main()->GetBoxPartExtent(plain->GetID(), box));
    EXPECT_NEAR(box.Min().x(), -3, 1e-9);
    EXPECT_NEAR(box.Max().x(), 1, 1e-9);
    EXPECT_NEAR(box.Max().z(), 9, 1e-9);
    EXPECT_FALSE(Main()->GetBoxPartExtent(edited->GetID(), box));

    // Bodies by part ID, and the model box with or without hidden parts.
    std::map<int, IBody*> bodies;
    Main()->GetAllBodies(bodies);
    EXPECT_EQ(bodies.size(), 2u);
    Command([&] {
        plain->SetFlags(plain->GetFlags() | CPartAttributes::kInvisible);
        return true;
    });
    CBox3D visible, all;
    Main()->GetModelBoundingBox(visible, false);
    Main()->GetModelBoundingBox(all, true);
    // With the plain box hidden, the edited one starting at x = 20 is what remains. Counting
    // hidden parts brings the minimum back to -3.
    EXPECT_NEAR(visible.Min().x(), 20, 1e-6);
    EXPECT_NEAR(all.Min().x(), -3, 1e-6);
}

TEST_F(InstanceQueriesTest, PositionsResolveToPointsOnTheirEntities)
{
    CPart* box = CreateBox(0, 0, 0, 10, 20, 30);
    CPart* cylinder = Cylinder(2, 4);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(cylinder, nullptr);
    const int top = FaceAt(box, CPos3D(5, 10, 30));
    ASSERT_NE(top, id::invalidID);
    // Which vertex and edge come first does not matter, because the expected points are read from
    // the same entities through their handles.
    const int vertex = VertexIDsOf(BodyOf(box)).front();
    const int edge = EdgeIDsOf(BodyOf(box)).front();
    EdgeHandle edgeHandle(Main()->FindEdge(edge));
    CPos3D mid, quarter;
    ASSERT_TRUE(edgeHandle->GetPointAtParameter(0.5, mid));
    ASSERT_TRUE(edgeHandle->GetPointAtParameter(0.25, quarter));
    // The curved-face case below relies on the side being the first face of the cylinder. A flat
    // cap has a centre and would resolve.
    const int lateral = FaceIDsOf(BodyOf(cylinder)).front();

    struct Case {
        const char* name;
        int entity;
        int type;
        double u;
        std::optional<CPos3D> expected;
    };
    const VertexHandle vertexHandle(Main()->FindVertex(vertex));
    // The position is read only through a filled handle. An empty one would turn the vertex case
    // into one that expects no point.
    const std::optional<CPos3D> vertexAt =
        vertexHandle ? std::optional<CPos3D>(vertexHandle->GetPosition()) : std::nullopt;
    const Case cases[] = {
        {"face centre", top, CGeometryPosition::kFaceCenter, 0, CPos3D(5, 10, 30)},
        {"edge centre", edge, CGeometryPosition::kEdgeCenter, 0, mid},
        {"on edge", edge, CGeometryPosition::kOnEdge, 0.25, quarter},
        {"on vertex", vertex, CGeometryPosition::kOnVertex, 0, vertexAt},
        {"centre of a curved face", lateral, CGeometryPosition::kFaceCenter, 0, std::nullopt},
        {"arc centre of a straight edge", edge, CGeometryPosition::kArcCenter, 0, std::nullopt},
        {"missing entity", 999999, CGeometryPosition::kOnVertex, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeometryPosition position;
        position.SetAttached(c.entity, c.type, c.u, 0);
        CPos3D point(-1, -1, -1);
        // An empty expected point means that resolving must fail: the entity is missing, or it has
        // no such point, as with the arc centre of a straight edge.
        EXPECT_EQ(Main()->ResolvePositionEntity(point, position, false), c.expected.has_value());
        if (c.expected) {
            EXPECT_NEAR(point.DistanceTo(*c.expected), 0, 1e-9);
            CPos3D si;
            // The last argument chooses the unit of the result. For the face centre, x is 5 with
            // false, in model millimetres, and 0.005 with true, in metres.
            ASSERT_TRUE(Main()->ResolvePositionEntity(si, position, true));
            EXPECT_NEAR(si.x(), c.expected->x() / 1000, 1e-12);
        }
    }
    // An absolute position holds SI numbers.
    CGeometryPosition absolute;
    absolute.SetAbsolute(MM(1), MM(2), MM(3));
    CPos3D point;
    ASSERT_TRUE(Main()->ResolvePositionEntity(point, absolute, false));
    // 3 mm is held as 0.003 and must be scaled back to 3, since the point was asked for in model
    // units.
    EXPECT_NEAR(point.z(), 3, 1e-12);
}

TEST_F(InstanceQueriesTest, PointsAttachToTheFirstSuitableEntity)
{
    CPart* box = CreateBox(0, 0, 0, 10, 20, 30);
    CPart* cylinder = Cylinder(2, 4);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(cylinder, nullptr);
    const int top = FaceAt(box, CPos3D(5, 10, 30));
    const int cylinderTop = FaceAt(cylinder, CPos3D(0, 0, 4));
    ASSERT_NE(top, id::invalidID);
    ASSERT_NE(cylinderTop, id::invalidID);

    struct Case {
        const char* name;
        CPos3D point;
        std::vector<int> faces;
        int flags;
        bool attached;
        int type;
    };
    // The corner (10, 20, 30) lies on a vertex, on edges and on the face at once, so the flags
    // decide: 0x0E gives the vertex and 0x04 alone gives an edge. The edge from (0, 20, 30) to
    // (10, 20, 30) has its middle at x = 5, which is preferred to a plain position on the edge.
    const Case cases[] = {
        {"corner with vertex flag", CPos3D(10, 20, 30), {top}, 0x0E, true, CGeometryPosition::kOnVertex},
        {"corner with edge flag only", CPos3D(10, 20, 30), {top}, 0x04, true, CGeometryPosition::kOnEdge},
        {"edge middle", CPos3D(5, 20, 30), {top}, 0x0E, true, CGeometryPosition::kEdgeCenter},
        {"on an edge", CPos3D(2, 20, 30), {top}, 0x0E, true, CGeometryPosition::kOnEdge},
        {"face centre", CPos3D(5, 10, 30), {top}, 0x0E, true, CGeometryPosition::kFaceCenter},
        {"on the face", CPos3D(2, 3, 30), {top}, 0x0E, true, CGeometryPosition::kOnFace},
        {"arc centre", CPos3D(0, 0, 4), {cylinderTop}, 0x80, true, CGeometryPosition::kArcCenter},
        {"no flags", CPos3D(5, 10, 30), {top}, 0, false, CGeometryPosition::kAbsolutePosition},
        {"off the face", CPos3D(5, 10, 31), {top}, 0x0E, false, CGeometryPosition::kAbsolutePosition},
        {"no candidates", CPos3D(5, 10, 30), {}, 0xFF, false, CGeometryPosition::kAbsolutePosition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeometryPosition position;
        EXPECT_EQ(Main()->EvaluatePositionWithProbe(position, c.point, c.faces, nullptr, c.flags, false), c.attached);
        EXPECT_EQ(position.GetPositionType(), c.type);
        EXPECT_EQ(position.IsAttachedToEntity(), c.attached);
        // The position evaluates back to the point.
        CPos3D back;
        // This holds for the unattached cases too. When no entity suits, the position must still
        // be filled as an absolute one at the given point and not be left empty.
        ASSERT_TRUE(Main()->ResolvePositionEntity(back, position, false));
        EXPECT_NEAR(back.DistanceTo(c.point), 0, 1e-6);
    }
    // A fallback position holds the point in SI.
    CGeometryPosition fallback;
    // With the last argument true the point is read as metres, so 0.003 is stored unchanged. The
    // cases above pass false and give millimetres.
    EXPECT_FALSE(Main()->EvaluatePositionWithProbe(fallback, CPos3D(0.001, 0.002, 0.003), {}, nullptr, 0, true));
    EXPECT_NEAR(fallback.GetZ().GetValue(), 0.003, 1e-15);

    // Edges the view's probe names are tried with flag 0x40.
    const int edge = EdgeIDsOf(BodyOf(box)).front();
    EdgeHandle handle(Main()->FindEdge(edge));
    CPos3D onEdge;
    ASSERT_TRUE(handle->GetPointAtParameter(0.3, onEdge));
    // The first ID names no entity and must be skipped without ending the search. The face list is
    // empty, so the edge can be reached through the probe alone.
    FixedProbe probe({123456, edge});
    CGeometryPosition probed;
    ASSERT_TRUE(Main()->EvaluatePositionWithProbe(probed, onEdge, {}, &probe, 0x40, false));
    EXPECT_EQ(probed.GetEntityID(), edge);
    // The stored parameter is the same fraction of the edge that produced the point.
    EXPECT_NEAR(probed.GetU(), 0.3, 1e-9);
}

TEST_F(InstanceQueriesTest, PlanesAreEvaluatedOnDemandAndUnindexedBodiesNameNoFace)
{
    // The global coordinate system's planes are made on demand, then cached.
    const int xy = id::invalidID - 3;
    // Dropping the plane first matters: if it were already cached, the null check would fail and
    // nothing would show that GetPlanes makes it.
    Main()->ForgetObject(xy);
    EXPECT_EQ(Main()->GetPlane(xy), nullptr);
    std::map<int, CPlane3D> planes;
    ASSERT_TRUE(Main()->GetPlanes({xy}, planes));
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_NEAR(planes[xy].Normal().z(), 1, 1e-12);
    EXPECT_NE(Main()->GetPlane(xy), nullptr);
    std::map<int, CTransf3D> transforms;
    Main()->GetAllCoordinateSystems(transforms);
    EXPECT_EQ(transforms.size(), 1u);

    // A body registered without its index answers for no face.
    CPart* part = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(part, nullptr);
    // The copy is taken before the removal below, while the part's own body is still registered,
    // so that there is a body to register again.
    IBody* copy = BodyOf(part)->Copy();
    const int face = FaceIDsOf(copy).front();
    Main()->RemoveCachedObject(part->GetOperationList().front()->GetID(), true);
    EXPECT_EQ(Main()->GetBodyIDOfFace(face), id::invalidID);
    Main()->RegisterBody(part->GetOperationList().front()->GetID(), copy, false);
    // The body was registered under the ID of the operation, yet the lookup answers with the ID of
    // the part that owns the operation.
    EXPECT_EQ(Main()->GetBodyIDOfFace(face), part->GetID());
    AString material;
    Main()->GetPartMaterialName(material, 424242);
    EXPECT_TRUE(material.empty());
}
