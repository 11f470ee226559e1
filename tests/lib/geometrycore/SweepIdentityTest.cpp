// The sweep identity on real kernel sweeps, evaluated again and again through
// the operation framework: the new faces, edges and vertices get their IDs
// from the kernel's annotation of the profile (and path) entities that
// generated them, keep them when the profile changes size, is listed in
// another order or changes some IDs, survive storing, and a sweep stored in
// the older topology-based form is converted with its older IDs.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/OperationKind.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/SweepAnnotationInfo.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/SweepOperationIdentity.h"
#include "geometrycore/SweepOperationIdentityV0.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "halvane/TokenStream.h"

namespace {
using Helper = GeomTopolBasedOperationIdentityHelper;
constexpr double kPi = 3.14159265358979323846;

enum class SweepKind { kVector, kAxis, kPath, kTwist };

// The profile: a width x height rectangle sheet centred on the origin in the
// XY plane, or a regular polygon sheet of `sides` sides and circumradius
// `width`; turned about z by `turn`. Its IDs are its own part's: by the
// kernel's order, or by direction from the centre (`byDirection`, a square
// only), so that a turned profile keeps each side's ID.
struct Profile {
    int sides = 4;
    double width = 2, height = 1, turn = 0;
    bool byDirection = false;
};

// The sector of a direction, in quarters of a turn from +x (0 to 3).
int Quarter(const CPos3D& p, double offset)
{
    const double angle = std::atan2(p.y(), p.x()) + offset;
    return ((static_cast<int>(std::floor(angle / (kPi / 2))) % 4) + 4) % 4;
}

void NumberByDirection(IBody* body, int base)
{
    NumberAsPart(body, base);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges) {
        CPos3D low, high;
        e->GetBoundingBox(low, high);
        e->SetID(base + 101 + Quarter(CPos3D((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, 0), kPi / 4));
    }
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (auto& v : vertices)
        v->SetID(base + 201 + Quarter(v->GetPosition(), 0));
}

class CTestSweepOperation : public CTestOperation<CSweepOperationIdentity> {
public:
    CTestSweepOperation(long id, CGeomOperationsManager* mgr, SweepKind kind)
        : CTestOperation(id, mgr, IGeometryOperationKinds::kSweepAlongVector), kind(kind)
    {
    }
    IBody* MakeBody(COperationEvaluationContext&) override { return nullptr; }
    // As the sweeps do: the identity first, its annotation to the kernel,
    // then the swept body described by the identity.
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override
    {
        auto* sweep = static_cast<CSweepOperationIdentity*>(MakeIdentity(nullptr));
        identity.reset(sweep);
        INativeKernel* kernel = context.GetNativeKernel();
        BodyPtr section(MakeProfile(kernel));
        if (!section)
            return nullptr;
        IBody* body = Sweep(kernel, section.get(), sweep->GetAnnotationInfo());
        if (!body)
            return nullptr;
        // The swept body stays the profile part's body.
        body->SetID(section->GetID());
        identity->ApplyAfterEvaluation(body);
        return body;
    }

    IBody* MakeProfile(INativeKernel* kernel) const
    {
        IBody* sheet = nullptr;
        if (profile.sides == 4) {
            sheet = kernel->MakeBlock(profile.width, profile.height, 0, -1);
        } else {
            sheet = kernel->MakeRegularPolygon(profile.width, profile.sides, -1);
            if (sheet && !kernel->CoverWire(sheet, -1)) {
                BodyDeleter()(sheet);
                return nullptr;
            }
        }
        if (sheet && profile.turn != 0)
            kernel->TransformBody(sheet, CTransf3D::rotate_transf(profile.turn, CVec3D(0, 0, 1)), -1);
        if (sheet && profile.byDirection)
            NumberByDirection(sheet, 1000);
        else if (sheet)
            NumberAsPart(sheet, 1000);
        if (sheet && !renumberedEdges.empty()) {
            std::vector<EdgeHandle> edges;
            sheet->GetEdgeHandles(edges);
            for (const auto& [position, id] : renumberedEdges)
                edges[position]->SetID(id);
        }
        return sheet;
    }

    IBody* Sweep(INativeKernel* kernel, IBody* section, SweepAnnotationInfo* annotation) const
    {
        switch (kind) {
        case SweepKind::kVector:
            return kernel->SweepAlongVector(section, CVec3D(0, 0, length), draft, 0, annotation, 0, -1);
        case SweepKind::kAxis:
            return kernel->SweepAroundAxis(section, CPos3D(5, 0, 0), CVec3D(0, 1, 0), kPi / 2, 0.0, 0, 0,
                                           annotation, 0, -1);
        case SweepKind::kPath:
        case SweepKind::kTwist: {
            // An L-shaped path numbered as its own part.
            INativeKernelFactory* factory = m_oprnsMgr->GetGeometryManager()->GetNativeKernelFactory();
            const CPos3D points[3] = {CPos3D(0, 0, 0), CPos3D(0, 0, length), CPos3D(5, 0, length)};
            std::vector<ICurve*> curves;
            for (int i = 0; i < (kind == SweepKind::kTwist ? 1 : 2); ++i)
                curves.push_back(factory->MakeLineCurve(points[i], points[i + 1]));
            BodyPtr path(kernel->MakeWireFromCurve(curves, -1));
            for (ICurve* c : curves)
                c->Release();
            if (!path)
                return nullptr;
            NumberAsPart(path.get(), 3000);
            if (kind == SweepKind::kTwist)
                return kernel->SweepAlongPathWithTwist(section, path.get(), kPi / 3, annotation, 0, -1);
            return kernel->SweepAlongPath(section, path.get(), 0.0, 0, annotation, 0, -1);
        }
        }
        return nullptr;
    }

    SweepKind kind;
    Profile profile;
    double length = 4, draft = 0;
    // Profile edges (by position) given other IDs than their part's.
    std::map<size_t, int> renumberedEdges;
};

} // namespace

class SweepIdentityTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        main = mgr->GetMainInstance();
    }
    void TearDown() override
    {
        op.reset();
        GeometryCoreTest::TearDown();
    }
    INativeKernel* Kernel() const { return main->GetNativeKernel(); }
    TarvexRangedIDServerManager* Server() const { return mgr->GetGeomOperationsManager(); }
    IBody* First(SweepKind kind, const Profile& profile = {})
    {
        op = std::make_unique<CTestSweepOperation>(mgr->GetGeomOperationsManager()->FetchNextUniqueID(0),
                                                   mgr->GetGeomOperationsManager(), kind);
        op->profile = profile;
        return op->EvaluateWithParameters(nullptr, nullptr);
    }
    // A regeneration in the main instance, renumbering allowed.
    IBody* Again(const Profile& profile)
    {
        op->profile = profile;
        main->RemoveCachedObject(op->GetID(), true);
        COperationEvaluationContext context(main, true, false, true, true);
        EXPECT_TRUE(op->Evaluate(context));
        return main->LookupBody(op->GetID());
    }
    CSweepOperationIdentity& Identity() const { return dynamic_cast<CSweepOperationIdentity&>(*op->GetIdentity()); }

    CGeometryManagerInstance* main = nullptr;
    std::unique_ptr<CTestSweepOperation> op;
};

// Every sweep kind: the swept body's new entities are numbered from their
// annotations; a larger profile keeps every ID; storing and reading back
// keeps the identity and the next evaluation the IDs.
TEST_F(SweepIdentityTest, EverySweepKeepsItsIDsWhenTheProfileChangesSize)
{
    struct Row {
        std::string name;
        SweepKind kind;
        double volume;       // per unit of profile area
        bool profileIsStart; // the profile face is the sweep's start face
    };
    const Row rows[] = {
        {"along a vector", SweepKind::kVector, 4, true},
        {"around an axis", SweepKind::kAxis, 5 * kPi / 2, true},
        {"along a path", SweepKind::kPath, 9, false},
        {"along a path with a twist", SweepKind::kTwist, 4, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AssertCapture asserts;
        IBody* body = First(row.kind);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 2 * row.volume, 1e-5 * row.volume);
        EXPECT_TRUE(IDsValidAndDistinct(body));
        // The new entities are recorded with what generated them; a profile
        // face that is the start of the sweep keeps its own ID.
        const CSweepOperationIdentity& identity = Identity();
        EXPECT_EQ(static_cast<int>(identity.GetFaceAnnotationMap().size()), identity.GetNumOfUnnamedFaces());
        EXPECT_EQ(static_cast<int>(identity.GetEdgeAnnotationMap().size()), identity.GetNumOfUnnamedEdges());
        EXPECT_GT(identity.GetNumOfUnnamedFaces(), 0);
        EXPECT_FALSE(identity.HasAnnotation()) << "dropped once the body is stamped";
        const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body), vertices = VertexIDsOf(body);
        EXPECT_EQ(std::count(faces.begin(), faces.end(), 1001), row.profileIsStart ? 1 : 0);
        EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));

        Profile larger;
        larger.width = 3;
        body = Again(larger);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 3 * row.volume, 1e-5 * row.volume);
        EXPECT_EQ(FaceIDsOf(body), faces);
        EXPECT_EQ(EdgeIDsOf(body), edges);
        EXPECT_EQ(VertexIDsOf(body), vertices);

        // Stored and read back: the same text, and the IDs stay.
        CSweepOperationIdentity read(Server());
        const std::string stored = ExpectReadBack(Identity(), read);
        EXPECT_TRUE(read.IsEquivalent(Identity()));
        EXPECT_FALSE(read.HoldsLegacyIdentity());
        io::CBlock parsed;
        AString error;
        ASSERT_TRUE(io::BlockFromText(stored, parsed, error));
        ASSERT_EQ(op->GetIdentity()->DoDataExchange(parsed, true), io::kNoError);
        body = Again(Profile{});
        EXPECT_EQ(FaceIDsOf(body), faces);
        EXPECT_EQ(VertexIDsOf(body), vertices);
        EXPECT_EQ(messages.Count(7, 143), 0);
        EXPECT_TRUE(asserts.Failures().empty());
    }
}

// A square turned a quarter: the kernel lists the sides in another order,
// but each side is generated by the same profile edge and keeps its ID.
TEST_F(SweepIdentityTest, ASideKeepsItsIDWhateverOrderTheKernelListsItIn)
{
    AssertCapture asserts;
    Profile square;
    square.width = square.height = 2;
    square.byDirection = true;
    IBody* body = First(SweepKind::kVector, square);
    ASSERT_NE(body, nullptr);
    const CPos3D sides[4] = {CPos3D(1, 0, 2), CPos3D(0, 1, 2), CPos3D(-1, 0, 2), CPos3D(0, -1, 2)};
    std::vector<int> before;
    for (const CPos3D& p : sides)
        before.push_back(FaceIDAt(body, p));
    const std::vector<int> faceOrder = FaceIDsOf(body);
    const int topEdge = EdgeIDAt(body, CPos3D(1, 0, 4)), riser = EdgeIDAt(body, CPos3D(1, 1, 1));

    square.turn = kPi / 2;
    body = Again(square);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(FaceIDsOf(body), faceOrder) << "the kernel's order must differ for this test to show anything";
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(FaceIDAt(body, sides[i]), before[i]) << i;
    EXPECT_EQ(EdgeIDAt(body, CPos3D(1, 0, 4)), topEdge);
    EXPECT_EQ(EdgeIDAt(body, CPos3D(1, 1, 1)), riser);
    EXPECT_TRUE(IDsValidAndDistinct(body));
    EXPECT_TRUE(asserts.Failures().empty());
}

// The profile's edges take other IDs: the sides of the untouched edges keep
// theirs exactly; the others find no entry that shares an input and get
// fresh IDs, never an ID of another side; the next evaluation with the same
// inputs matches everything exactly again.
TEST_F(SweepIdentityTest, ProfileEntitiesWithNewIDsGetFreshIDsAndTheOthersKeepTheirs)
{
    IBody* body = First(SweepKind::kVector);
    ASSERT_NE(body, nullptr);
    // The sides by the midpoints of the profile edges that generate them.
    std::vector<CPos3D> sides;
    {
        BodyPtr profile(op->MakeProfile(Kernel()));
        std::vector<EdgeHandle> edges;
        profile->GetEdgeHandles(edges);
        for (auto& e : edges) {
            CPos3D low, high;
            e->GetBoundingBox(low, high);
            sides.emplace_back((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, 2);
        }
    }
    ASSERT_EQ(sides.size(), 4u);
    std::vector<int> before;
    for (const CPos3D& p : sides)
        before.push_back(FaceIDAt(body, p));
    const std::set<int> all = AllIDsOf(body);

    op->renumberedEdges = {{0, 5000}, {1, 5001}};
    {
        AssertCapture asserts;
        body = Again(Profile{});
        EXPECT_TRUE(asserts.Contains("numOfFacesAssigned == numNewFaces"));
    }
    ASSERT_NE(body, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        const int now = FaceIDAt(body, sides[i]);
        if (i < 2)
            EXPECT_FALSE(all.count(now)) << i;
        else
            EXPECT_EQ(now, before[i]) << i;
    }
    EXPECT_TRUE(IDsValidAndDistinct(body));
    EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));

    AssertCapture asserts;
    const std::vector<int> faces = FaceIDsOf(body), edges = EdgeIDsOf(body);
    body = Again(Profile{});
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_TRUE(asserts.Failures().empty());
}

// A profile with one more side: the body is recorded anew, but every entity
// generated by the same inputs as before keeps its ID; only what the new
// side made is numbered from the new ranges. Back to four sides, the same.
TEST_F(SweepIdentityTest, EntitiesOfUnchangedInputsKeepTheirIDsWhenTheTopologyChanges)
{
    AssertCapture asserts;
    IBody* body = First(SweepKind::kVector);
    ASSERT_NE(body, nullptr);
    const CSweepOperationIdentity::AnnotationMap rectangle = Identity().GetFaceAnnotationMap();
    const std::set<int> before = AllIDsOf(body);
    Profile pentagon;
    pentagon.sides = 5;
    pentagon.width = 1.5;
    body = Again(pentagon);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumFaces(), 7);
    EXPECT_TRUE(IDsValidAndDistinct(body));
    const CSweepOperationIdentity::AnnotationMap& now = Identity().GetFaceAnnotationMap();
    int kept = 0;
    for (const auto& [id, generating] : now) {
        const std::vector<int>& inputs = generating;
        auto same = std::find_if(rectangle.begin(), rectangle.end(), [&](const auto& e) { return e.second == inputs; });
        if (same != rectangle.end()) {
            EXPECT_EQ(id, same->first);
            ++kept;
        } else {
            EXPECT_FALSE(before.count(static_cast<int>(id))) << id;
        }
    }
    EXPECT_EQ(kept, 5) << "four sides and the top";
    EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));

    body = Again(Profile{});
    EXPECT_EQ(Identity().GetFaceAnnotationMap(), rectangle);
    EXPECT_TRUE(IDsValidAndDistinct(body));
    EXPECT_TRUE(asserts.Failures().empty());
}

// A sweep stored before annotations were kept: its older, topology-based
// identity (which took every entity of the swept body for new) is converted
// on the first evaluation; every entity gets its older ID, the profile's
// entities through the legacy maps, at this and every later evaluation.
TEST_F(SweepIdentityTest, AnOlderSweepIsConvertedAndKeepsItsOlderIDs)
{
    ASSERT_NE(First(SweepKind::kVector), nullptr);
    // The older model's body and identity.
    BodyPtr profile(op->MakeProfile(Kernel()));
    BodyPtr older(op->Sweep(Kernel(), profile.get(), nullptr));
    ASSERT_TRUE(older);
    geomfuncs::ResetEntityIDs(older.get(), false);
    CSweepOperationIdentityV0 legacy(Server());
    legacy.ApplyAfterEvaluation(older.get());
    legacy.AllocateIDs();
    legacy.RecordTopology(older.get());
    legacy.ApplyToBody(older.get(), true);
    const std::vector<int> faces = FaceIDsOf(older.get()), edges = EdgeIDsOf(older.get()),
                           vertices = VertexIDsOf(older.get());
    io::CBlock stored(legacy.GetBlockName());
    ASSERT_EQ(legacy.DoDataExchange(stored, false), io::kNoError);
    ASSERT_EQ(stored.Find(L"BlockVersionID"), nullptr);

    AssertCapture asserts;
    io::CBlock read = stored;
    ASSERT_EQ(op->GetIdentity()->DoDataExchange(read, true), io::kNoError);
    ASSERT_TRUE(Identity().HoldsLegacyIdentity());
    EXPECT_NE(Identity().GetTranslationHelperConst(), nullptr);
    EXPECT_EQ(Text(Identity()), Text(legacy)) << "not converted yet: written as it was read";

    IBody* body = Again(Profile{});
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(Identity().HoldsLegacyIdentity());
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_EQ(VertexIDsOf(body), vertices);
    // The profile's face and its four edges and vertices were new in the older model.
    EXPECT_EQ(Identity().GetLegacyFaceMap().size(), 1u);
    EXPECT_EQ(Identity().GetLegacyEdgeMap().size(), 4u);
    EXPECT_EQ(Identity().GetLegacyVertexMap().size(), 4u);
    EXPECT_TRUE(op->GetIdentity()->IsConsistent(op.get()));

    // Written in the current form, read back, and the IDs stay through a change.
    const std::string converted = Text(Identity());
    io::CBlock parsed;
    AString error;
    ASSERT_TRUE(io::BlockFromText(converted, parsed, error));
    EXPECT_NE(parsed.Find(L"BlockVersionID"), nullptr);
    ASSERT_NE(parsed.FindBlock(L"LegacyProfileIDMaps"), nullptr);
    EXPECT_NE(parsed.FindBlock(L"LegacyProfileIDMaps")->FindFunction(L"LegacyProfileEdgeMap"), nullptr);
    ASSERT_EQ(op->GetIdentity()->DoDataExchange(parsed, true), io::kNoError);
    EXPECT_EQ(Text(Identity()), converted);
    Profile larger;
    larger.height = 1.5;
    body = Again(larger);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), edges);
    EXPECT_EQ(VertexIDsOf(body), vertices);
    EXPECT_TRUE(asserts.Failures().empty());
    // A clone keeps the legacy maps.
    std::unique_ptr<COperationIdentity> clone(Identity().Clone());
    EXPECT_EQ(Text(*clone), Text(Identity()));
}

// Stored forms and remapping: an item of a map that is not a block is
// passed over; element IDs follow the ID map by kind and input IDs by
// whichever kind the map renumbers; IDs given outside the ranges get new IDs
// on paste.
TEST_F(SweepIdentityTest, StoredMapsAreReadAndRemapped)
{
    IBody* body = First(SweepKind::kVector);
    ASSERT_NE(body, nullptr);
    io::CBlock block(Identity().GetBlockName());
    ASSERT_EQ(Identity().DoDataExchange(block, false), io::kNoError);
    const size_t faces = Identity().GetFaceAnnotationMap().size();
    {
        io::CBlock damaged = block;
        damaged.FindBlock(L"FaceAnnotationMap")->Add(L"NotAnElement", 3);
        AssertCapture asserts;
        CSweepOperationIdentity read(Server());
        read.DoDataExchange(damaged, true);
        EXPECT_TRUE(asserts.Contains("0"));
        EXPECT_EQ(read.GetFaceAnnotationMap().size(), faces);
    }
    {
        io::CBlock missing = block;
        missing.Remove(L"EdgeAnnotationMap");
        CSweepOperationIdentity read(Server());
        EXPECT_EQ(read.DoDataExchange(missing, true), io::kKeyNotFound);
        EXPECT_TRUE(read.GetEdgeAnnotationMap().empty());
    }

    // Renumbered: a side face's element ID, its generating edge's ID and the
    // profile face's ID; the map answers unknown IDs with themselves.
    const auto side = std::find_if(Identity().GetFaceAnnotationMap().begin(),
                                   Identity().GetFaceAnnotationMap().end(),
                                   [](const auto& e) { return e.second == std::vector<int>{1101}; });
    ASSERT_NE(side, Identity().GetFaceAnnotationMap().end());
    const long sideID = side->first;
    CSolidraIDMap map(true);
    map.AddFaceID(static_cast<int>(sideID), 90001);
    map.AddEdgeID(1101, 91101);
    map.AddFaceID(1001, 91001);
    Identity().MapStoredIDs(map);
    const auto& mapped = Identity().GetFaceAnnotationMap();
    ASSERT_TRUE(mapped.count(90001));
    EXPECT_EQ(mapped.at(90001), std::vector<int>{91101});
    EXPECT_FALSE(mapped.count(sideID));
    bool topRenumbered = false;
    for (const auto& [id, inputs] : mapped)
        topRenumbered = topRenumbered || inputs == std::vector<int>{91001};
    EXPECT_TRUE(topRenumbered) << "a face input is renumbered although the map answers edges with themselves";

    // Pasted: every element ID gets a new ID in the map, those outside the
    // ranges included.
    CSolidraIDMap pasted(false);
    Identity().ApplyReassignedIDs(pasted, *Server());
    EXPECT_NE(pasted.MapFaceID(90001), id::invalidID);
    for (const auto& [id, inputs] : Identity().GetEdgeAnnotationMap())
        EXPECT_NE(pasted.MapEdgeID(static_cast<int>(id)), id::invalidID) << id;
}

// The level-by-level mapping of a whole body to a record's entries.
TEST_F(SweepIdentityTest, EntitiesAreMappedLevelByLevel)
{
    const double mtol = Kernel()->GetModelingTolerance();
    // A record of a block whose every entity was new: faces from 100, edges
    // from 200, vertices from 300.
    Helper record;
    {
        BodyPtr stamped(Kernel()->MakeBlock(2, 3, 4, -1));
        record.RecordNewEntities(stamped.get(), 6, 100, 12, 200, 8, 300);
        record.StampNewIDs(stamped.get(), 6, 12, 8, true);
    }
    auto block = [&](double shift, bool numbered) {
        BodyPtr b(Kernel()->MakeBlock(2, 3, 4, -1));
        Kernel()->TransformBody(b.get(), CTransf3D::translate_transf(CVec3D(shift, shift, shift)), -1);
        if (numbered)
            NumberAsPart(b.get(), 5000);
        return b;
    };
    auto idsOf = [](const Helper::PositionIDMap& map) {
        std::vector<int> ids;
        for (const auto& [position, id] : map)
            ids.push_back(id);
        return ids;
    };
    struct Case {
        std::string what;
        double shift;
        bool numbered;
        bool complete;
        bool facesAndVertices; // mapped to the record's IDs (else to their own, or none)
        bool edges;
    };
    // Edges match only while their midpoints lie within the tolerance itself.
    const Case cases[] = {
        {"the same block", 0, false, true, true, true},
        {"moved within 2 x tolerance", mtol / 2, false, true, true, true},
        {"moved within 50 x tolerance: the loosest level", 10 * mtol, false, false, true, false},
        {"moved away, no IDs of its own", 1.0, false, false, false, false},
        {"moved away, numbered: its own IDs", 1.0, true, true, false, false},
    };
    BodyPtr reference = block(0, false);
    record.StampNewIDs(reference.get(), 6, 12, 8, false);
    AssertCapture asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyPtr b = block(c.shift, c.numbered);
        Helper::PositionIDMap faces, edges, vertices;
        EXPECT_EQ(record.BuildIDMapsByLevels(faces, edges, vertices, b.get(), Kernel()), c.complete);
        ASSERT_EQ(faces.size(), 6u);
        ASSERT_EQ(edges.size(), 12u);
        ASSERT_EQ(vertices.size(), 8u);
        EXPECT_EQ(idsOf(faces), c.facesAndVertices ? FaceIDsOf(reference.get()) : FaceIDsOf(b.get()));
        EXPECT_EQ(idsOf(vertices), c.facesAndVertices ? VertexIDsOf(reference.get()) : VertexIDsOf(b.get()));
        EXPECT_EQ(idsOf(edges), c.edges ? EdgeIDsOf(reference.get()) : EdgeIDsOf(b.get()));
    }

    // With no face entries no face is mapped, not even to its own ID; the
    // edges still are, described with their faces' own IDs.
    Helper noFaces;
    {
        BodyPtr stamped = block(0, true);
        std::vector<EdgeHandle> edges;
        stamped->GetEdgeHandles(edges);
        for (auto& e : edges)
            e->SetID(id::invalidID);
        noFaces.RecordNewEntities(stamped.get(), 0, id::invalidID, 12, 200, 0, id::invalidID);
        noFaces.StampNewIDs(stamped.get(), 0, 12, 0, true);
    }
    BodyPtr b = block(0, true);
    std::vector<EdgeHandle> edges;
    b->GetEdgeHandles(edges);
    for (auto& e : edges)
        e->SetID(id::invalidID);
    Helper::PositionIDMap faces, edgeMap, vertices;
    EXPECT_TRUE(noFaces.BuildIDMapsByLevels(faces, edgeMap, vertices, b.get(), Kernel()));
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(vertices.empty());
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(200 + i);
    EXPECT_EQ(idsOf(edgeMap), expected);

    // Two faces that match one entry: the first in the kernel's order takes it.
    Helper::FaceMap candidates = record.GetNewFaceIDs();
    std::vector<FaceHandle> handles;
    reference->GetFaceHandles(handles);
    EXPECT_EQ(Helper::FindFaceIDByLevel(*handles[0], Kernel(), Helper::kLevelEqual, candidates), 100);
    EXPECT_EQ(Helper::FindFaceIDByLevel(*handles[0], Kernel(), Helper::kLevelEqual, candidates), id::invalidID);
    EXPECT_EQ(candidates.size(), 5u);
}
