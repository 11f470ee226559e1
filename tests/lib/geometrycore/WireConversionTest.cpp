// Wire parts rebuilt as circle, ellipse and polyline parts on the real
// kernel, covered sheets rebuilt from wires, histories generated for
// bodies without one, and the names of parts made from bodies: geometry,
// coordinate systems, messages, undo and redo, and designs saved and loaded.
#include <cmath>
#include <functional>
#include <numbers>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/PlanarPrimitives.h"
#include "geometrycore/PolylineOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
constexpr double pi = std::numbers::pi;

double InMM(const Value& value)
{
    return Units::ConvertFromSI(value.GetValue(), Units::kMillimeter);
}

double WireLength(const IBody* body)
{
    double length = 0;
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (const EdgeHandle& e : edges)
        length += e->GetLength();
    return length;
}

void ExpectSameBox(const IBody* a, const IBody* b)
{
    const CBox3D boxA = BoxOf(a);
    const CBox3D boxB = BoxOf(b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(boxA.Min()[i], boxB.Min()[i], 1e-6);
        EXPECT_NEAR(boxA.Max()[i], boxB.Max()[i], 1e-6);
    }
}
} // namespace

class WireConversionTest : public ModellingOperationTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    INativeKernel* Kernel() const { return mgr->GetMainInstance()->GetNativeKernel(); }
    INativeKernelFactory* Factory() const { return mgr->GetNativeKernelFactory(); }

    // A wire body of the curves joined in order (the curves are given back).
    IBody* WireOf(const std::vector<ICurve*>& curves)
    {
        IBody* wire = Kernel()->MakeWireFromCurve(curves, -1);
        for (ICurve* c : curves)
            Factory()->ReleaseCurve(c);
        return wire;
    }
    // The bodies joined into one (the first) as separate pieces.
    IBody* Combined(std::vector<IBody*> bodies)
    {
        if (bodies.size() > 1 && !Kernel()->CombineBodies(bodies, -1)) {
            for (IBody* body : bodies)
                BodyPtr dropped(body);
            return nullptr;
        }
        for (size_t i = 1; i < bodies.size(); ++i)
            bodies[i]->ReleaseBody();
        return bodies.front();
    }
    // A part holding the body (which the test gives up), named `name`, as an
    // imported body would be.
    CPart* PartOf(IBody* raw, const wchar_t* name)
    {
        BodyPtr body(raw);
        if (!body)
            return nullptr;
        body->SetName(name);
        CPart* part = nullptr;
        Command([&] {
            CNativeBodyParameters p(mgr, L"test");
            part = Ops()->CreatePartFromImportedBody(body.get(), p, false, nullptr);
            return part != nullptr;
        });
        return part;
    }
    // A closed square polyline wire of side `size` with a corner at (x, y, 0).
    IBody* Square(double x, double y, double size)
    {
        const CPos3D p[4] = {{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}};
        std::vector<ICurve*> sides;
        for (int i = 0; i < 4; ++i)
            sides.push_back(Factory()->MakeLineCurve(p[i], p[(i + 1) % 4]));
        return WireOf(sides);
    }
    IBody* Circle(const CPos3D& centre, double radius) { return WireOf({Factory()->MakeCircleCurve(centre, radius)}); }
    CPart* Find(int id) const { return Ops()->FindPart(id, false); }
};

TEST_F(WireConversionTest, SingleWiresBecomeCircleEllipseOrPolylineParts)
{
    // A circle lying in the XZ plane of a coordinate system moved to x = 5:
    // a circle part about the system's Y axis, its centre given in it.
    CRelativeCSOperation* moved = CreateRelativeCS(5, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(moved, nullptr);
    IBody* circle = Circle(CPos3D(6, 2, 3), 2);
    ASSERT_TRUE(Kernel()->TransformBody(circle, CTransf3D::rotate_transf(pi / 2, CVec3D(1, 0, 0), CPos3D(6, 2, 3)), -1));
    CPart* circlePart = PartOf(circle, L"Ring");
    // An ellipse in the XY plane with its major axis along Y.
    CPart* ellipsePart = PartOf(WireOf({Factory()->MakeEllipseCurve(CPos3D(1, 1, 0), CVec3D(0, 4, 0), 0.5)}), L"Oval");
    // Half a turn of a circle, and a tilted circle.
    CPart* arcPart = PartOf(
        WireOf({Factory()->MakeArcCurveThroughPoints(CPos3D(-3, 0, 0), CPos3D(0, 3, 0), CPos3D(3, 0, 0))}), L"Arc");
    IBody* tilted = Circle(CPos3D(0, 0, 0), 1);
    ASSERT_TRUE(Kernel()->TransformBody(tilted, CTransf3D::rotate_transf(0.3, CVec3D(1, 1, 0)), -1));
    CPart* tiltedPart = PartOf(tilted, L"Tilted");
    ASSERT_TRUE(circlePart && ellipsePart && arcPart && tiltedPart);
    ASSERT_TRUE(Ops()->SetCurrentCoordinateSystem(static_cast<int>(moved->GetID())));

    struct Case {
        CPart* wire;
        bool conic;
        bool notAligned;
        std::function<void(CGeometryDependencyObject*)> check;
    };
    const std::vector<Case> cases = {
        {circlePart, true, false,
         [](CGeometryDependencyObject* op) {
             auto* made = dynamic_cast<CCircleOperation*>(op);
             ASSERT_NE(made, nullptr);
             const CCircleParameters* p = made->GetParameters();
             EXPECT_EQ(p->GetWhichAxis(), 1);
             EXPECT_NEAR(InMM(p->GetXCenter()), 1, 1e-9);
             EXPECT_NEAR(InMM(p->GetYCenter()), 2, 1e-9);
             EXPECT_NEAR(InMM(p->GetZCenter()), 3, 1e-9);
             EXPECT_NEAR(InMM(p->GetRadius()), 2, 1e-9);
             EXPECT_FALSE(p->GetIsCovered());
         }},
        {ellipsePart, true, false,
         [](CGeometryDependencyObject* op) {
             auto* made = dynamic_cast<CEllipseOperation*>(op);
             ASSERT_NE(made, nullptr);
             const CEllipseParameters* p = made->GetParameters();
             // The radius along X (major x ratio) and the inverse ratio.
             EXPECT_EQ(p->GetWhichAxis(), 2);
             EXPECT_NEAR(InMM(p->GetMajRadius()), 2, 1e-9);
             EXPECT_NEAR(p->GetRatio().GetValue(), 2, 1e-9);
         }},
        {arcPart, false, false,
         [](CGeometryDependencyObject* op) {
             auto* made = dynamic_cast<CPolylineOperation*>(op);
             ASSERT_NE(made, nullptr);
             const CPolylineParameters* p = made->GetParameters();
             ASSERT_EQ(p->GetNumSegments(), 1);
             EXPECT_EQ(p->GetSegment(0)->GetSegmentType(), kPolylineArcSegment);
             EXPECT_FALSE(p->IsClosed());
         }},
        {tiltedPart, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire->GetName().ToUtf8());
        messages.Reset();
        CPart* made = nullptr;
        bool notAligned = false;
        Command([&] {
            made = Ops()->ConvertWireToConic(c.wire, notAligned, 0);
            if (!made && !notAligned)
                made = Ops()->ConvertWireToPolylinePart(c.wire, true, 0);
            return made != nullptr;
        });
        EXPECT_EQ(notAligned, c.notAligned);
        EXPECT_EQ(messages.Count(7, 230), c.notAligned ? 1 : 0);
        if (!c.check) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        c.check(made->GetOperationList().front());
        ASSERT_NE(BodyOf(made), nullptr);
        EXPECT_EQ(BodyOf(made)->GetKind(), IBody::kWire);
        ExpectSameBox(BodyOf(made), BodyOf(c.wire));
        EXPECT_NEAR(WireLength(BodyOf(made)), WireLength(BodyOf(c.wire)), 1e-6);
    }
    // (The tilted body's placement does not keep every digit through a
    // save, so it leaves before the design is saved and loaded.)
    ASSERT_TRUE(Command([&] { return Ops()->DeletePart(tiltedPart->GetID()); }));
    ASSERT_NE(SaveAndLoad(), nullptr);
}

TEST_F(WireConversionTest, WirePartsRebuiltAsCoveredSheetsAndPolylines)
{
    // A 10 square with two holes of radius 1: the largest covered piece
    // keeps the others cut out of it.
    CPart* outline = PartOf(Combined({Circle(CPos3D(3, 3, 0), 1), Square(0, 0, 10), Circle(CPos3D(7, 7, 0), 1)}),
                            L"Outline");
    ASSERT_NE(outline, nullptr);
    CPart* sheet = nullptr;
    ASSERT_TRUE(Command([&] { return (sheet = Ops()->RebuildWireAsCoveredSheet(outline->GetID(), false)) != nullptr; }));
    ASSERT_NE(BodyOf(sheet), nullptr);
    EXPECT_EQ(BodyOf(sheet)->GetKind(), IBody::kSheet);
    EXPECT_NEAR(BodyOf(sheet)->GetArea(), 100 - 2 * pi, 1e-6);
    EXPECT_NE(sheet->GetName(), outline->GetName());

    // A wire of two pieces becomes one polyline part united from them that
    // takes the wire part's name once the wire part is deleted.
    auto* l = WireOf({Factory()->MakeLineCurve(CPos3D(20, 0, 0), CPos3D(24, 0, 0)),
                      Factory()->MakeLineCurve(CPos3D(24, 0, 0), CPos3D(24, 3, 0))});
    CPart* curves = PartOf(Combined({l, Circle(CPos3D(30, 0, 0), 1)}), L"Curves");
    ASSERT_NE(curves, nullptr);
    const int curvesID = curves->GetID();
    const double length = WireLength(BodyOf(curves));
    const std::string before = ModelTextWithoutIDServer(*mgr);
    CPart* rebuilt = nullptr;
    ASSERT_TRUE(Command([&] { return (rebuilt = Ops()->ConvertWireToPolyline(curvesID, true, false)) != nullptr; }));
    EXPECT_EQ(Find(curvesID), nullptr);
    EXPECT_EQ(rebuilt->GetName(), AString(L"Curves"));
    ASSERT_NE(BodyOf(rebuilt), nullptr);
    EXPECT_NEAR(WireLength(BodyOf(rebuilt)), length, 1e-6);
    ASSERT_NE(SaveAndLoad(), nullptr);

    const int rebuiltID = rebuilt->GetID();
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Find(rebuiltID), nullptr);
    ASSERT_NE(Find(curvesID), nullptr);
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(Find(rebuiltID), nullptr);
    EXPECT_EQ(Find(rebuiltID)->GetName(), AString(L"Curves"));
    EXPECT_NEAR(WireLength(BodyOf(Find(rebuiltID))), length, 1e-6);

    // Kept, the wire part keeps its name and the new part has its own.
    CPart* kept = PartOf(Square(40, 0, 2), L"Frame");
    CPart* copy = nullptr;
    ASSERT_TRUE(Command([&] { return (copy = Ops()->ConvertWireToPolyline(kept->GetID(), false, false)) != nullptr; }));
    ASSERT_NE(Find(kept->GetID()), nullptr);
    EXPECT_EQ(kept->GetName(), AString(L"Frame"));
    EXPECT_NE(copy->GetName().CompareNoCase(kept->GetName()), 0);

    // Not a wire part: message 128 and nothing made.
    CPart* box = CreateBox(0, 0, 20, 1, 1, 1);
    messages.Reset();
    EXPECT_FALSE(Command([&] { return Ops()->ConvertWireToPolyline(box->GetID(), true, false) != nullptr; }));
    EXPECT_EQ(messages.Count(7, 128), 1);
    ASSERT_NE(Find(box->GetID()), nullptr);
}

TEST_F(WireConversionTest, GenerateHistoryRebuildsOneFaceSheets)
{
    IBody* raw = Kernel()->MakeBlock(4, 3, 0, -1);
    ASSERT_TRUE(Kernel()->TransformBody(raw, CTransf3D::translate_transf(CVec3D(2, 1.5, 0)), -1));
    CPart* plate = PartOf(raw, L"Plate");
    ASSERT_NE(plate, nullptr);
    const int plateID = plate->GetID();
    const int oldFace = FaceIDsOf(BodyOf(plate)).front();
    const std::string before = ModelTextWithoutIDServer(*mgr);

    CSolidraIDMap map;
    CPart* rebuilt = nullptr;
    ASSERT_TRUE(Command([&] { return (rebuilt = Ops()->GenerateHistory(plateID, true, false, &map)) != nullptr; }));
    EXPECT_EQ(Find(plateID), nullptr);
    EXPECT_EQ(rebuilt->GetName(), AString(L"Plate"));
    ASSERT_NE(BodyOf(rebuilt), nullptr);
    EXPECT_EQ(BodyOf(rebuilt)->GetKind(), IBody::kSheet);
    EXPECT_NEAR(BodyOf(rebuilt)->GetArea(), 12, 1e-9);
    // References to the old face find the new one.
    EXPECT_EQ(map.MapFaceID(oldFace), FaceIDsOf(BodyOf(rebuilt)).front());
    ASSERT_NE(SaveAndLoad(), nullptr);
    const int rebuiltID = rebuilt->GetID();
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(Find(rebuiltID), nullptr);
    EXPECT_NEAR(BodyOf(Find(rebuiltID))->GetArea(), 12, 1e-9);

    // Kept, the source keeps its sheet and its name.
    CPart* disc = PartOf(Circle(CPos3D(20, 0, 0), 2), L"Disc");
    ASSERT_TRUE(Command([&] { return Ops()->CoverLines(CLocalOperationParameters(mgr, disc->GetID())); }));
    CPart* second = nullptr;
    ASSERT_TRUE(Command([&] { return (second = Ops()->GenerateHistory(disc->GetID(), false, false, nullptr)) != nullptr; }));
    ASSERT_NE(BodyOf(disc), nullptr);
    EXPECT_EQ(BodyOf(disc)->GetKind(), IBody::kSheet);
    EXPECT_NEAR(BodyOf(disc)->GetArea(), 4 * pi, 1e-6);
    EXPECT_NEAR(BodyOf(second)->GetArea(), 4 * pi, 1e-6);
    EXPECT_EQ(disc->GetName(), AString(L"Disc"));
    EXPECT_NE(second->GetName().CompareNoCase(L"Disc"), 0);
    EXPECT_NE(dynamic_cast<CCircleOperation*>(second->GetOperationList().front()), nullptr);

    // A solid and a sheet of two faces: message 41 and nothing changed.
    CPart* box = CreateBox(0, 0, 10, 1, 1, 1);
    CPart* twoFaces = PartOf(Combined({Kernel()->MakeBlock(1, 1, 0, -1), Kernel()->MakeBlock(1, 1, 0, -1)}),
                             L"Pair");
    ASSERT_TRUE(box && twoFaces);
    for (CPart* part : {box, twoFaces}) {
        messages.Reset();
        const std::string unchanged = ModelTextWithoutIDServer(*mgr);
        EXPECT_FALSE(Command([&] { return Ops()->GenerateHistory(part->GetID(), true, false, nullptr) != nullptr; }));
        EXPECT_EQ(messages.Count(7, 41), 1);
        EXPECT_EQ(ModelTextWithoutIDServer(*mgr), unchanged);
    }
}

TEST_F(WireConversionTest, PartsFromBodiesAreNamedFromTheBodyOrTheSource)
{
    CPart* source = CreateBox(0, 0, 0, 1, 1, 1);
    CPart* taken = CreateBox(5, 0, 0, 1, 1, 1);
    ASSERT_TRUE(source && taken);
    ASSERT_TRUE(Command([&] {
        taken->SetName(L"Lump");
        return true;
    }));
    struct Case {
        const wchar_t* bodyName;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {L"Piece", L"Piece"},                                          // free: kept
        {L"Lump", L"Lump_1"},                                          // in use: made unique
        {L"", std::wstring(source->GetName()) + L"_1"},        // none: the source's
    };
    for (const Case& c : cases) {
        CPart* part = CreateBox(10, 0, 0, 1, 1, 1);
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(Command([&] {
            BodyOf(part)->SetName(c.bodyName);
            Ops()->NamePartFromBody(part, source, BodyOf(part));
            return true;
        }));
        EXPECT_EQ(std::wstring(part->GetName()), c.expected);
    }
}
