// Every primitive kind made as a part on the real kernel: its measure
// against its formula, its IDs, a change of one value that keeps the IDs of
// what still exists, undo, and a design stored and loaded back equal.
#include "GeometryCoreTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "brixel/IBody.h"
#include "geometrycore/BondwireOperation.h"
#include "geometrycore/EquationPrimitives.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/PolylineOperation.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "geometrycore/LocalOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/PlanarPrimitives.h"
#include "geometrycore/SolidPrimitives.h"
#include "halvane/Units.h"

namespace {
constexpr double pi = std::numbers::pi;

// Wraps a bare number for arguments that are no lengths, such as side counts, ratios and parameter
// bounds; lengths go through MM instead.
Value N(double v)
{
    return Value(v, 90);
}

// Adds up the lengths of the body's edges, so a body without edges gives 0.
double WireLength(const IBody* body)
{
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    double length = 0;
    for (auto& e : edges)
        length += e->GetLength();
    return length;
}

// Volume of a solid, area of a sheet, length of a wire.
double Measure(const IBody* body)
{
    // Any kind other than solid or sheet falls through to the edge sum, so the result means
    // something only together with a check of the kind; the table test compares the kind first.
    switch (body->GetKind()) {
    case IBody::kSolid:
        return body->GetVolume();
    case IBody::kSheet:
        return body->GetArea();
    default:
        return WireLength(body);
    }
}

// A snapshot of a body's IDs. Equality goes member by member and the vectors compare in order, so
// the same IDs listed in another order count as a difference.
struct Identities {
    int body;
    std::vector<int> faces, edges, vertices;
    bool operator==(const Identities&) const = default;
};

Identities IdentitiesOf(const IBody* body)
{
    return {body->GetID(), FaceIDsOf(body), EdgeIDsOf(body), VertexIDsOf(body)};
}

// All IDs valid and distinct across the three kinds.
void ExpectValidDistinct(const Identities& ids)
{
    std::set<int> all;
    size_t count = 0;
    for (const auto* list : {&ids.faces, &ids.edges, &ids.vertices})
        for (int id : *list) {
            EXPECT_NE(id, id::invalidID);
            all.insert(id);
            ++count;
        }
    // A set drops duplicates while count does not: faces {7, 8} with edge {8} give a count of 3
    // but a set of 2, which fails here.
    EXPECT_EQ(all.size(), count);
    // The body's ID must not reappear among its faces, edges or vertices either.
    EXPECT_EQ(all.count(ids.body), 0u);
}

// One row of the table: how to make a primitive, how to change it, and the measure expected before
// and after. A row's change must leave the set of faces, edges and vertices as it is, because the
// test compares the full ID lists.
struct PrimitiveCase {
    const char* name;
    // The expected IBody kind, which also decides whether the measures below are a volume, an area
    // or a length.
    int kind;
    // Makes the part in one command.
    std::function<IPart*(CGeometryManager&)> create;
    // In powers of the millimetre: mm³ for a solid, mm² for a sheet, mm for a wire.
    double measure;
    // Changes one defining value (inside a command).
    std::function<bool(CGeometryDependencyObject*)> change;
    double measureAfter;
};

// Gives null for an operation of another type, so create and change of one row must belong to the
// same operation class.
template <class Op>
Op* As(CGeometryDependencyObject* op)
{
    return dynamic_cast<Op*>(op);
}

std::vector<PrimitiveCase> Cases()
{
    // Scales with the square of the radius, so circumradius 2 gives hexagon * 4, about 10.39.
    const double hexagon = 1.5 * std::sqrt(3.0); // area of a regular hexagon of circumradius 1
    return {
        {"cylinder", IBody::kSolid,
         [](CGeometryManager& m) {
             CCylinderParameters p(&m, mm);
             // The order is position, radius, height, axis: pi * 2² * 5, about 62.8. The position
             // off the origin must not affect the volume.
             p.SetValues(MM(1), MM(2), MM(3), MM(2), MM(5), 2);
             // Zero sides stands for a truly round cylinder; a positive count such as 6 in the
             // next case gives a prism.
             p.SetNumSides(N(0));
             return m.GetGeomOperationsManager()->CreateCylinder(p);
         },
         pi * 4 * 5,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, r, h;
             int axis;
             // The setter takes the whole set of values, so the current ones are read first and
             // written back with just the radius replaced.
             As<CCylinderOperation>(op)->GetParameterValues(x, y, z, r, h, axis);
             return As<CCylinderOperation>(op)->SetParameterValues(x, y, z, MM(3), h, axis);
         },
         pi * 9 * 5},
        {"faceted cylinder", IBody::kSolid,
         [](CGeometryManager& m) {
             CCylinderParameters p(&m, mm);
             p.SetValues(MM(0), MM(0), MM(0), MM(2), MM(5), 0);
             // The corners lie on the radius, so the base is a hexagon inscribed in the circle of
             // radius 2: 10.39 * 5, about 52, against 62.8 for the round one.
             p.SetNumSides(N(6));
             return m.GetGeomOperationsManager()->CreateCylinder(p);
         },
         hexagon * 4 * 5,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, r, h;
             int axis;
             As<CCylinderOperation>(op)->GetParameterValues(x, y, z, r, h, axis);
             return As<CCylinderOperation>(op)->SetParameterValues(x, y, z, r, MM(10), axis);
         },
         hexagon * 4 * 10},
        {"cone", IBody::kSolid,
         [](CGeometryManager& m) {
             CConeParameters p(&m, mm);
             // Here the axis comes fourth, before height, bottom radius and top radius. The volume
             // is pi * h / 3 * (R² + R r + r²); with h = 3 the factor h / 3 drops out and 4 + 2 +
             // 1 remains.
             p.SetValues(MM(0), MM(0), MM(0), 1, MM(3), MM(2), MM(1));
             return m.GetGeomOperationsManager()->CreateCone(p);
         },
         pi * (4 + 2 + 1),
         [](CGeometryDependencyObject* op) {
             Value x, y, z, h, rb, rt;
             int axis;
             As<CConeOperation>(op)->GetParameterValues(x, y, z, axis, h, rb, rt);
             return As<CConeOperation>(op)->SetParameterValues(x, y, z, axis, MM(6), rb, rt);
         },
         2 * pi * (4 + 2 + 1)},
        {"pointed cone turned over", IBody::kSolid,
         [](CGeometryManager& m) {
             CConeParameters p(&m, mm);
             // Bottom radius 0 and top radius 2: pi * 2² * 3 / 3 = 4 pi. The change to a top
             // radius of 4 keeps the point, so the IDs can stay the same.
             p.SetValues(MM(0), MM(0), MM(0), 2, MM(3), MM(0), MM(2));
             return m.GetGeomOperationsManager()->CreateCone(p);
         },
         pi * 4,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, h, rb, rt;
             int axis;
             As<CConeOperation>(op)->GetParameterValues(x, y, z, axis, h, rb, rt);
             return As<CConeOperation>(op)->SetParameterValues(x, y, z, axis, h, rb, MM(4));
         },
         pi * 16},
        {"sphere", IBody::kSolid,
         [](CGeometryManager& m) {
             CSphereParameters p(&m, mm);
             p.SetValues(MM(5), MM(5), MM(5), MM(2));
             return m.GetGeomOperationsManager()->CreateSphere(p);
         },
         4.0 / 3 * pi * 8,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, r;
             As<CSphereOperation>(op)->GetParameterValues(x, y, z, r);
             return As<CSphereOperation>(op)->SetParameterValues(x, y, z, MM(3));
         },
         4.0 / 3 * pi * 27},
        {"torus", IBody::kSolid,
         [](CGeometryManager& m) {
             CTorusParameters p(&m, mm);
             // The minor radius is given as -1 and has to count by its size: 2 pi² * R * r² = 2
             // pi² * 5 * 1, about 98.7.
             p.SetValues(MM(0), MM(0), MM(0), MM(5), MM(-1), 0);
             return m.GetGeomOperationsManager()->CreateTorus(p);
         },
         2 * pi * pi * 5,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, R, r;
             int axis;
             As<CTorusOperation>(op)->GetParameterValues(x, y, z, R, r, axis);
             return As<CTorusOperation>(op)->SetParameterValues(x, y, z, R, MM(2), axis);
         },
         2 * pi * pi * 5 * 4},
        {"polyhedron", IBody::kSolid,
         [](CGeometryManager& m) {
             CPolyhedronParameters p(&m, mm);
             // Six sides, circumradius 2 and height 4 give 10.39 * 4, about 41.6.
             p.SetValues(MM(0), MM(0), MM(0), MM(0), MM(2), MM(0), MM(4), N(6), 1);
             return m.GetGeomOperationsManager()->CreateRegularPolyhedron(p);
         },
         hexagon * 4 * 4,
         [](CGeometryDependencyObject* op) {
             // The operation's parameters are not edited in place: a copy is changed and handed to
             // ReplaceParameters. The unique_ptr keeps ownership, so the raw pointer passed on is
             // valid only until the callback returns.
             std::unique_ptr<CPolyhedronParameters> p(As<CPolyhedronOperation>(op)->GetParameters()->CreateCopy());
             p->SetHeight(MM(8));
             return As<CPolyhedronOperation>(op)->ReplaceParameters(p.get());
         },
         hexagon * 4 * 8},
        {"rectangle", IBody::kWire,
         [](CGeometryManager& m) {
             CRectangleParameters p(&m, mm);
             p.SetValues(MM(1), MM(1), MM(1), MM(4), MM(3), 0);
             // Without a cover the result is the outline, a wire measured by its perimeter: 2 * (4
             // + 3) = 14.
             p.SetIsCovered(false);
             return m.GetGeomOperationsManager()->CreateRectangle(p);
         },
         14,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, w, h;
             int axis;
             As<CRectangleOperation>(op)->GetParameterValues(x, y, z, w, h, axis);
             return As<CRectangleOperation>(op)->SetParameterValues(x, y, z, MM(5), h, axis);
         },
         16},
        {"circle", IBody::kWire,
         [](CGeometryManager& m) {
             CCircleParameters p(&m, mm);
             p.SetValues(MM(0), MM(0), MM(0), MM(2), 1);
             // Zero segments stands for a true circle, as zero sides does for the cylinder: 2 pi *
             // 2.
             p.SetNumSegments(N(0));
             p.SetIsCovered(false);
             return m.GetGeomOperationsManager()->CreateCircle(p);
         },
         4 * pi,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, r;
             int axis;
             As<CCircleOperation>(op)->GetParameterValues(x, y, z, r, axis);
             return As<CCircleOperation>(op)->SetParameterValues(x, y, z, MM(3), axis);
         },
         6 * pi},
        {"circle of 8 segments", IBody::kWire,
         [](CGeometryManager& m) {
             CCircleParameters p(&m, mm);
             p.SetValues(MM(0), MM(0), MM(0), MM(2), 2);
             // The corners lie on the circle, so each of the 8 chords is 2 r sin(pi / 8) long:
             // with r = 2 the sum is about 12.25, below the circle's 12.57.
             p.SetNumSegments(N(8));
             p.SetIsCovered(false);
             return m.GetGeomOperationsManager()->CreateCircle(p);
         },
         8 * 4 * std::sin(pi / 8),
         [](CGeometryDependencyObject* op) {
             Value x, y, z, r;
             int axis;
             As<CCircleOperation>(op)->GetParameterValues(x, y, z, r, axis);
             return As<CCircleOperation>(op)->SetParameterValues(x, y, z, MM(4), axis);
         },
         8 * 8 * std::sin(pi / 8)},
        {"covered ellipse", IBody::kSheet,
         [](CGeometryManager& m) {
             CEllipseParameters p(&m, mm);
             // The half axis 3 and the ratio 0.5 give a second half axis of 1.5. The ratio 2 set
             // by the change makes it 6, so the area grows from 4.5 pi to 18 pi.
             p.SetValues(MM(0), MM(0), MM(0), MM(3), N(0.5), 2);
             // SetIsCovered is not called, yet a sheet is expected: this row relies on ellipse
             // parameters being covered by default.
             p.SetNumSegments(N(0));
             return m.GetGeomOperationsManager()->CreateEllipse(p);
         },
         pi * 3 * 1.5,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, a, r;
             int axis;
             As<CEllipseOperation>(op)->GetParameterValues(x, y, z, a, r, axis);
             return As<CEllipseOperation>(op)->SetParameterValues(x, y, z, a, N(2), axis);
         },
         pi * 3 * 6},
        {"arc", IBody::kWire,
         [](CGeometryManager& m) {
             CArcParameters p(&m, mm);
             // The second triple is the start point itself, not an offset from the centre: from
             // (1, 1, 0) to (3, 1, 0) the radius is 2, and a quarter turn is 2 * pi / 2 = pi long.
             // Angles are given in radians.
             p.SetValues(MM(1), MM(1), MM(0), MM(3), MM(1), MM(0), MM(0), Value(pi / 2, Units::kRadian), 2);
             return m.GetGeomOperationsManager()->CreateArc(p);
         },
         pi,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, dx, dy, dz, r, d;
             int axis;
             As<CArcOperation>(op)->GetParameterValues(x, y, z, dx, dy, dz, r, d, axis);
             return As<CArcOperation>(op)->SetParameterValues(x, y, z, dx, dy, dz, r, Value(pi, Units::kRadian),
                                                              axis);
         },
         2 * pi},
        {"regular polygon", IBody::kWire,
         [](CGeometryManager& m) {
             CRegularPolygonParameters p(&m, mm);
             // The second triple is the start corner, so the circumradius is 2. A regular
             // hexagon's side equals its circumradius, hence 6 * 2 = 12, and 18 once the corner
             // moves to x = 3.
             p.SetValues(MM(0), MM(0), MM(0), MM(2), MM(0), MM(0), N(6), 2);
             p.SetIsCovered(false);
             return m.GetGeomOperationsManager()->CreateRegularPolygon(p);
         },
         12,
         [](CGeometryDependencyObject* op) {
             std::unique_ptr<CRegularPolygonParameters> p(
                 As<CRegularPolygonOperation>(op)->GetParameters()->CreateCopy());
             p->SetXStart(MM(3));
             return As<CRegularPolygonOperation>(op)->ReplaceParameters(p.get());
         },
         18},
        {"polyline", IBody::kWire,
         [](CGeometryManager& m) {
             CPolylineParameters p(&m, mm);
             CPolylineParameters::CreateFromPoints(p, mm, {CPos3D(0, 0, 0), CPos3D(4, 0, 0), CPos3D(4, 3, 0)},
                                                   {{0, 0}, {0, 1}});
             return m.GetGeomOperationsManager()->CreatePolyline(p);
         },
         7,
         [](CGeometryDependencyObject* op) {
             std::unique_ptr<CPolylineParameters> p(
                 static_cast<CPolylineParameters*>(As<CPolylineOperation>(op)->GetParameters()->CreateCopy()));
             // Points count from 0, so this is the end of the second segment: it moves from y = 3
             // to y = 5 and the length from 4 + 3 to 4 + 5.
             p->GetPoint(2)->SetXYZ(MM(4), MM(5), MM(0));
             return As<CPolylineOperation>(op)->ReplaceParameters(p.get());
         },
         9},
        {"polyline with a circular section", IBody::kSolid,
         [](CGeometryManager& m) {
             CPolylineParameters p(&m, mm);
             CPolylineParameters::CreateFromPoints(p, mm, {CPos3D(0, 0, 0), CPos3D(10, 0, 0)}, {{0, 0}});
             p.SetXSectionType(2);
             // For the circular section the width is the diameter: width 1 gives the area pi *
             // 0.25 over a length of 10, and width 2 gives pi * 1.
             p.SetXSectionWidth(MM(1));
             p.SetXSectionNumSegments(N(0));
             return m.GetGeomOperationsManager()->CreatePolyline(p);
         },
         pi * 0.25 * 10,
         [](CGeometryDependencyObject* op) {
             std::unique_ptr<CPolylineParameters> p(
                 static_cast<CPolylineParameters*>(As<CPolylineOperation>(op)->GetParameters()->CreateCopy()));
             p->SetXSectionWidth(MM(2));
             return As<CPolylineOperation>(op)->ReplaceParameters(p.get());
         },
         pi * 10},
        // A rectangle of no width is the line of its height: a sheet.
        {"polyline with a rectangular section of no width", IBody::kSheet,
         [](CGeometryManager& m) {
             CPolylineParameters p(&m, mm);
             CPolylineParameters::CreateFromPoints(p, mm, {CPos3D(0, 0, 0), CPos3D(10, 0, 0)}, {{0, 0}});
             p.SetXSectionType(3);
             // With no width the section has no area, so the sweep gives a sheet of height times
             // length, 2 * 10, and not a solid.
             p.SetXSectionWidth(MM(0));
             p.SetXSectionHeight(MM(2));
             return m.GetGeomOperationsManager()->CreatePolyline(p);
         },
         20,
         [](CGeometryDependencyObject* op) {
             std::unique_ptr<CPolylineParameters> p(
                 static_cast<CPolylineParameters*>(As<CPolylineOperation>(op)->GetParameters()->CreateCopy()));
             p->SetXSectionHeight(MM(3));
             return As<CPolylineOperation>(op)->ReplaceParameters(p.get());
         },
         30},
        {"equation curve", IBody::kWire,
         [](CGeometryManager& m) {
             CEquationBasedCurveParameters p(&m, mm);
             // Formulas give SI lengths: metres.
             p.SetXtFunction(Value(L"0.001*_t", mm));
             // Per unit of _t the curve moves 1 mm along x and 2 mm along y, so its length is
             // sqrt(5) for each unit: about 6.71 over 0 to 3.
             p.SetYtFunction(Value(L"0.002*_t", mm));
             p.SetZtFunction(Value(L"0", mm));
             p.SetTStart(N(0));
             p.SetTEnd(N(3));
             // A count with a fraction has to be accepted. The curve is straight, so its length
             // does not depend on how many points are taken.
             p.SetNumOfPointsOnCurve(N(10.9));
             return m.GetGeomOperationsManager()->CreateEquationCurve(p);
         },
         3 * std::sqrt(5.0),
         [](CGeometryDependencyObject* op) {
             std::unique_ptr<CEquationBasedCurveParameters> p(As<CEquationBasedCurveOperation>(op)->GetParameters()->CreateCopy());
             p->SetTEnd(N(6));
             return As<CEquationBasedCurveOperation>(op)->ReplaceParameters(p.get());
         },
         6 * std::sqrt(5.0)},
        {"equation surface", IBody::kSheet,
         [](CGeometryManager& m) {
             CEquationBasedSurfaceParameters p(&m, mm);
             p.SetXuvFunction(Value(L"_u/1000", mm));
             p.SetYuvFunction(Value(L"_v/1000", mm));
             p.SetZuvFunction(Value(L"0", mm));
             // Divided by 1000, _u and _v come out as millimetres: 2 by 3 gives 6 mm², and 2 by 4
             // after the change.
             p.SetURange(N(0), N(2));
             p.SetVRange(N(0), N(3));
             return m.GetGeomOperationsManager()->CreateEquationSurface(p);
         },
         6,
         [](CGeometryDependencyObject* op) {
             std::unique_ptr<CEquationBasedSurfaceParameters> p(
                 As<CEquationBasedSurfaceOperation>(op)->GetParameters()->CreateCopy());
             p->SetVRange(N(0), N(4));
             return As<CEquationBasedSurfaceOperation>(op)->ReplaceParameters(p.get());
         },
         8},
        {"covered rectangle", IBody::kSheet,
         [](CGeometryManager& m) {
             CRectangleParameters p(&m, mm);
             p.SetValues(MM(0), MM(0), MM(2), MM(4), MM(3), 2);
             // Same parameters class as the wire rectangle above; the cover turns the perimeter
             // into the area 4 * 3 = 12.
             p.SetIsCovered(true);
             return m.GetGeomOperationsManager()->CreateRectangle(p);
         },
         12,
         [](CGeometryDependencyObject* op) {
             Value x, y, z, w, h;
             int axis;
             As<CRectangleOperation>(op)->GetParameterValues(x, y, z, w, h, axis);
             return As<CRectangleOperation>(op)->SetParameterValues(x, y, z, w, MM(6), axis);
         },
         24},
    };
}
} // namespace

// The parts of all rows stay together in one model, and each row is left in its changed state. One
// save and load at the end then checks them all, so a row that disturbs its neighbours also shows
// up there.
TEST_F(GeometryCoreTest, EveryPrimitiveMeasuresItsFormulaKeepsItsIDsAndIsStored)
{
    // What the loaded model must show for a part: the IDs from its creation and the measure after
    // its change.
    struct Made {
        CPart* part;
        Identities ids;
        double measure;
    };
    std::vector<Made> made;
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        CPart* part = nullptr;
        // The assignment inside the callback hands the part out; a creation that fails or gives
        // another type leaves null, the callback returns false and the test stops.
        ASSERT_TRUE(Command([&] { return (part = dynamic_cast<CPart*>(c.create(*mgr))) != nullptr; }));
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetKind(), c.kind);
        // The tolerance is relative above 1 and absolute below: a sphere of radius 3, about 113.1,
        // may be off by about 1.1e-4.
        EXPECT_NEAR(Measure(body), c.measure, 1e-6 * std::max(1.0, c.measure));
        const Identities before = IdentitiesOf(body);
        // A new part takes its body's ID as its own, which is what lets the loaded body be found
        // by the part's ID below.
        EXPECT_EQ(before.body, part->GetID());
        ExpectValidDistinct(before);

        // A change of one value re-evaluates and keeps every ID.
        CGeometryDependencyObject* first = part->GetOperationList().front();
        // The front of the list is the operation that made the primitive. For a covered shape a
        // cover operation follows it, so taking the last one would reach the wrong operation.
        ASSERT_TRUE(Command([&] { return c.change(first); }));
        // The body is fetched again after the re-evaluation, as the pointer from before the change
        // need not be the current one.
        body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(Measure(body), c.measureAfter, 1e-6 * std::max(1.0, c.measureAfter));
        // Full equality, not a subset: nothing may be added, dropped or renumbered by the change.
        EXPECT_EQ(IdentitiesOf(body), before);
        EXPECT_FALSE(mgr->IsModelCorrupted());

        // Undo restores the measure; redo the change.
        ASSERT_TRUE(undo->Undo(*mgr));
        // Creation and change were separate commands, so one undo takes back the change alone and
        // the part still has a body to measure.
        EXPECT_NEAR(Measure(BodyOf(part)), c.measure, 1e-6 * std::max(1.0, c.measure));
        EXPECT_EQ(IdentitiesOf(BodyOf(part)), before);
        // The redo comes before the row is recorded because measureAfter is what the saved model
        // must hold.
        ASSERT_TRUE(undo->Redo(*mgr));
        made.push_back({part, before, c.measureAfter});
    }

    io::ReadError status = io::kNoError;
    CGeometryManager* read = SaveAndLoad(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    for (const Made& m : made) {
        // The part belongs to the original model and only lends its ID and name; the body is
        // looked up in the loaded model.
        IBody* body = read->GetMainInstance()->GetPartBody(m.part->GetID());
        ASSERT_NE(body, nullptr) << m.part->GetName().ToUtf8();
        EXPECT_NEAR(Measure(body), m.measure, 1e-6 * std::max(1.0, m.measure));
        EXPECT_EQ(IdentitiesOf(body), m.ids);
    }
}

TEST_F(GeometryCoreTest, PlanarPrimitivesLieAcrossTheirAxisAndAreCoveredOnRequest)
{
    // A rectangle across X spans its width along Y and its height along Z.
    CPart* rectangle = nullptr;
    ASSERT_TRUE(Command([&] {
        CRectangleParameters p(mgr, mm);
        // Width 4 and height 5 across axis 0. Different sizes are needed here, since equal ones
        // would not show the two directions swapped.
        p.SetValues(MM(1), MM(2), MM(3), MM(4), MM(5), 0);
        p.SetIsCovered(false);
        return (rectangle = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateRectangle(p))) != nullptr;
    }));
    CPos3D low, high;
    ASSERT_TRUE(BodyOf(rectangle)->GetBoundingBox(low, high, true));
    EXPECT_NEAR(high.x() - low.x(), 0, 1e-9);
    EXPECT_NEAR(high.y() - low.y(), 4, 1e-9);
    EXPECT_NEAR(high.z() - low.z(), 5, 1e-9);
    // An uncovered shape has just its creating operation in the history, with no cover step behind
    // it.
    EXPECT_EQ(rectangle->GetOperationList().size(), 1u);

    // Covered: a cover-lines operation ends the history and the part is a sheet.
    CPart* covered = nullptr;
    ASSERT_TRUE(Command([&] {
        CCircleParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0), MM(1), 2);
        p.SetIsCovered(true);
        return (covered = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCircle(p))) != nullptr;
    }));
    // ASSERT rather than EXPECT, as the next line reads the last operation and means the cover
    // only when there are two.
    ASSERT_EQ(covered->GetOperationList().size(), 2u);
    EXPECT_NE(dynamic_cast<CCoverLineOperation*>(covered->GetOperationList().back()), nullptr);
    EXPECT_NEAR(BodyOf(covered)->GetArea(), pi, 1e-6);

    // An ellipse with a ratio above 1 is turned: its long half axis lies along local y.
    CPart* ellipse = nullptr;
    ASSERT_TRUE(Command([&] {
        CEllipseParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0), MM(1), N(2), 2);
        p.SetIsCovered(false);
        return (ellipse = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateEllipse(p))) != nullptr;
    }));
    ASSERT_TRUE(BodyOf(ellipse)->GetBoundingBox(low, high, true));
    // The ellipse is centred at the origin, so the upper corner of its box gives the half axes
    // directly: 1 along x and 1 * 2 along y.
    EXPECT_NEAR(high.x(), 1, 1e-6);
    EXPECT_NEAR(high.y(), 2, 1e-6);

    // A regular polygon whose start point is off its plane is refused.
    EXPECT_FALSE(Command([&] {
        CRegularPolygonParameters p(mgr, mm);
        // The centre is the origin and the axis is z, so the plane is z = 0, while the start
        // corner (2, 0, 1) lies 1 mm above it. Creation must give null.
        p.SetValues(MM(0), MM(0), MM(0), MM(2), MM(0), MM(1), N(6), 2);
        return mgr->GetGeomOperationsManager()->CreateRegularPolygon(p) != nullptr;
    }));
}

TEST_F(GeometryCoreTest, AxialSolidsStandOnTheirBaseAlongTheirAxis)
{
    // low and high are the expected ends of the cylinder on its own axis, with the base at 0.
    struct Case {
        const char* name;
        double height;
        int axis;
        double low, high; // along the axis
    };
    // The sign of the height picks the side: -2 along z reaches from -2 to 0, with the base
    // staying at 0 as the upper end.
    for (const Case c : {Case{"up", 2, 2, 0, 2}, Case{"down", -2, 2, -2, 0}, Case{"along y", 3, 1, 0, 3}}) {
        SCOPED_TRACE(c.name);
        CPart* part = nullptr;
        ASSERT_TRUE(Command([&] {
            CCylinderParameters p(mgr, mm);
            p.SetValues(MM(0), MM(0), MM(0), MM(1), MM(c.height), c.axis);
            return (part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCylinder(p))) != nullptr;
        }));
        CPos3D low, high;
        ASSERT_TRUE(BodyOf(part)->GetBoundingBox(low, high, true));
        // Indexing with the axis lets one check serve all cases: the case along y reads the y
        // extent.
        EXPECT_NEAR(low[c.axis], c.low, 1e-6);
        EXPECT_NEAR(high[c.axis], c.high, 1e-6);
    }
    // A cone with a zero bottom radius is turned over about the middle of its axis.
    CPart* cone = nullptr;
    ASSERT_TRUE(Command([&] {
        CConeParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0), 2, MM(3), MM(0), MM(2));
        return (cone = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCone(p))) != nullptr;
    }));
    CPos3D low, high;
    ASSERT_TRUE(BodyOf(cone)->GetBoundingBox(low, high, true));
    // Turning about the middle keeps the ends of the axis in place, so the span is still 0 to 3
    // and not -3 to 0.
    EXPECT_NEAR(low.z(), 0, 1e-6);
    EXPECT_NEAR(high.z(), 3, 1e-6);
    EXPECT_NEAR(high.x(), 2, 1e-6);
}

namespace {
// A wire of diameter 0.025 with a six-sided section, from a pad at the origin to a lead 1 mm away
// along x. It rises h1 = 0.2 above the pad, and the lead lies h2 = 0.1 below it, at z = -0.1. The
// angles come in degrees and are stored in radians.
CBondwireParameters BondWire(CGeometryManager& m, int type, double alphaDegrees, double betaDegrees)
{
    CBondwireParameters p(&m, mm);
    p.SetWireType(type);
    p.SetAxis(2);
    p.wireDiameter = MM(0.025);
    p.numSides = N(6);
    p.xPadPos = MM(0), p.yPadPos = MM(0), p.zPadPos = MM(0);
    p.xDir = MM(1), p.yDir = MM(0), p.zDir = MM(0);
    p.distance = MM(1);
    p.h1 = MM(0.2);
    p.h2 = MM(0.1);
    p.alpha = Value(alphaDegrees * pi / 180, Units::kRadian);
    p.beta = Value(betaDegrees * pi / 180, Units::kRadian);
    return p;
}

void ExpectPoint(const CPos3D& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x(), x, 1e-6);
    EXPECT_NEAR(p.y(), y, 1e-6);
    EXPECT_NEAR(p.z(), z, 1e-6);
}
} // namespace

TEST_F(GeometryCoreTest, BondWiresFollowTheirShapeAndEndFlatOnPadAndLead)
{
    // The corner points and end extensions of the two JEDEC shapes.
    COperationEvaluationContext context(mgr->GetMainInstance(), false, false, true, true);
    // This operation belongs to no part; it is there because the scope that BuildPath evaluates in
    // needs an operation and a context. Both are declared before the scope and so outlive it.
    CBondwireOperation probe(id::invalidID, mgr->GetGeomOperationsManager(), nullptr);
    CPrimitiveBodyScope scope(probe, context);
    const auto four = CBondwireOperation::BuildPath(BondWire(*mgr, 0, 80, 5), scope);
    ASSERT_EQ(four.points.size(), 4u);
    // The four-point shape rises straight above the pad whatever alpha is, then runs level for an
    // eighth of the distance, 0.125.
    ExpectPoint(four.points[1], 0, 0, 0.2);
    ExpectPoint(four.points[2], 0.125, 0, 0.2);
    // The lead end (1, 0, -0.1) is extended along the last segment by radius / tan(leadAngle) =
    // 0.0125 / 0.342857, about 0.03646, which adds 0.034488 in x and -0.011824 in z.
    ExpectPoint(four.extended[3], 1.034488, 0, -0.111824);
    // The slope of the last segment: it falls 0.3 from (0.125, 0.2) to (1, -0.1) over 0.875, and
    // atan(0.3 / 0.875) is 0.330297. Beta has no part in it for this shape.
    EXPECT_NEAR(four.leadAngle, 0.330297, 1e-6);
    const auto five = CBondwireOperation::BuildPath(BondWire(*mgr, 1, 80, 5), scope);
    ASSERT_EQ(five.points.size(), 5u);
    // Here alpha counts: the wire leaves the pad at 80 degrees, so at height 0.2 it has moved 0.2
    // / tan(80°) = 0.0352654 along x. The level run of 0.125 follows.
    ExpectPoint(five.points[1], 0.0352654, 0, 0.2);
    ExpectPoint(five.points[2], 0.1602654, 0, 0.2);
    // Halfway to the lead, on the line that meets it at beta = 5 degrees: -0.1 + 0.5 * tan(5°) =
    // -0.0562557.
    ExpectPoint(five.points[3], 0.5, 0, -0.0562557);
    // The end extensions follow radius / tan(angle) again: 0.0125 / tan(80°) = 0.0022041 at the
    // pad, and 0.0125 / tan(5°) = 0.1428757 at the lead, where the flat angle makes it much
    // longer.
    EXPECT_NEAR(five.points[0].DistanceTo(five.extended[0]), 0.0022041, 1e-6);
    EXPECT_NEAR(five.points[4].DistanceTo(five.extended[4]), 0.1428757, 1e-6);

    struct Case {
        int type;
        double highZ;
    };
    std::vector<double> volumes;
    for (const Case c : {Case{0, 0.2}, Case{1, 0.2}, Case{2, 0.2}}) {
        SCOPED_TRACE(c.type);
        CPart* part = nullptr;
        ASSERT_TRUE(Command([&] {
            // Beta is 30 degrees here, not 5, which for type 1 shortens the lead extension from
            // about 0.143 to about 0.022.
            CBondwireParameters p = BondWire(*mgr, c.type, 80, 30);
            return (part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBondWire(p))) != nullptr;
        }));
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetKind(), IBody::kSolid);
        volumes.push_back(body->GetVolume());
        EXPECT_GT(volumes.back(), 0);
        // The lead end is flat at z = -0.1, the pad end at z = 0 or above.
        CPos3D low, high;
        ASSERT_TRUE(body->GetBoundingBox(low, high, true));
        // The extended end has to be cut off level with the lead: uncut, the slanted wire would
        // reach below z = -0.1.
        EXPECT_NEAR(low.z(), -0.1, 2e-4);
        // The centre line peaks at 0.2 and the wire has thickness around it, so the solid must
        // reach strictly higher.
        EXPECT_GT(high.z(), c.highZ);
        ExpectValidDistinct(IdentitiesOf(body));
    }
    // The three shapes differ.
    EXPECT_NE(volumes[0], volumes[1]);
    EXPECT_NE(volumes[1], volumes[2]);
}

// A formula that uses a design variable takes the variable's value in the
// evaluated variation, follows an edit of it and is stored with it.
TEST_F(GeometryCoreTest, EquationSurfaceFollowsTheDesignVariablesItUses)
{
    Variable w{L"w", Value(0.002, mm)};
    VariableNameSpace names;
    // The name space refers to w by pointer; declared after it, it is destroyed first.
    names.AddVariable(&w);
    // Builds a variation that holds w alone. Values are stored in metres, so 2 becomes 0.002.
    auto values = [&](double millimetres) {
        VariableValues v;
        v.SetValue(&w, Value(millimetres / 1000, mm));
        return v;
    };
    ui.m_values = values(2);
    mgr->SetMainInstanceVariableValues(ui.m_values);

    // x = w u, y = v (in metres, as every formula) over u in 0..1 and v in 0..3.
    CPart* part = nullptr;
    ASSERT_TRUE(Command([&] {
        CEquationBasedSurfaceParameters p(mgr, mm);
        // w is a length in metres and _u runs from 0 to 1, so the sheet is w wide: 2 mm by 3 mm
        // gives 6.
        p.SetXuvFunction(Value(L"w*_u", mm));
        p.SetYuvFunction(Value(L"_v/1000", mm));
        p.SetZuvFunction(Value(L"0", mm));
        p.SetURange(N(0), N(1));
        p.SetVRange(N(0), N(3));
        return (part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateEquationSurface(p))) != nullptr;
    }));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetArea(), 2 * 3, 1e-6);
    const Identities before = IdentitiesOf(BodyOf(part));
    ExpectValidDistinct(before);

    // w from 2 mm to 5 mm: one command, the same IDs on the wider sheet.
    ui.m_values = values(5);
    ASSERT_TRUE(Command([&] {
        // Records in the undo step that w was edited, so the step covers the variable along with
        // the geometry.
        auto info = std::make_unique<PropertyCommandInfo>();
        info->AddProperty(L"w", PropertyCommandInfo::kVariableValueEdited);
        undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
        // The new value must be in the instance before the regeneration on the next line, which
        // would otherwise evaluate the formula with 2 mm again.
        mgr->SetMainInstanceVariableValues(ui.m_values);
        mgr->GetGeomOperationsManager()->RegenerateForVariableValues(mgr->GetMainInstance(), {L"w"}, true);
        return true;
    }));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetArea(), 5 * 3, 1e-6);
    EXPECT_EQ(IdentitiesOf(BodyOf(part)), before);
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // Stored and read with that variation, the sheet is the same.
    io::ReadError status = io::kNoError;
    // The loaded model is evaluated with the variation passed here; with w at 2 mm the area would
    // be 6 instead of 15.
    CGeometryManager* read = SaveAndLoad(status, values(5));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    IBody* stored = read->GetMainInstance()->GetPartBody(part->GetID());
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->GetArea(), 5 * 3, 1e-6);
    EXPECT_EQ(IdentitiesOf(stored), before);

    // Undone, w is 2 mm again and so is the sheet; redone, 5 mm.
    ui.m_values = values(2);
    // The test sets the old value in ui.m_values before the undo and does not touch the instance
    // itself; the sheet has to come back to 6 from the undo alone.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(BodyOf(part)->GetArea(), 2 * 3, 1e-6);
    EXPECT_EQ(IdentitiesOf(BodyOf(part)), before);
    // As with the undo, the value goes in first, so that the redo evaluates with 5 mm.
    ui.m_values = values(5);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_NEAR(BodyOf(part)->GetArea(), 5 * 3, 1e-6);
}
