// Typed points on designs made through the geometry core: the position
// behind every typed point (cartesian, cylindrical and spherical, global
// and in the working coordinate system, in mm and inch models, with units
// and design variables), the movement constraint and the coordinate bar.
#include <cmath>
#include <numbers>
#include <set>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/IGeometryManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Variables.h"
#include "solidra/MoveMode.h"
#include "solidra/Position3D.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/TypedPointResolver.h"

using PointEntryTest = ShellTest;

namespace {
// Puts the drawing (grid) plane through the GUI manager's commands: 0 XY, 1 YZ, 2 XZ.
void SetGridPlane(CSolidraGUIManager& gui, int plane)
{
    if (plane == 1)
        gui.SetDrawingPlaneYZ();
    else if (plane == 2)
        gui.SetDrawingPlaneXZ();
    else
        gui.SetDrawingPlaneXY();
}
constexpr double kPi = std::numbers::pi;

double Length(CSolidraManager& hub, const Value& v)
{
    return hub.ValueToLength(v);
}

void ExpectPoint(const CPos3D& actual, const CPos3D& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " coordinate " << i;
}
} // namespace

TEST_F(PointEntryTest, TypedPointsOfEveryFormGiveTheirPositions)
{
    struct Case {
        const char* name;
        int units;
        int plane;      // grid plane: 0 XY, 1 YZ, 2 XZ
        bool turnedWCS; // working CS at (10, 0, 0) in model units, turned 90 degrees about Z
        int kind;
        bool relative;  // given in the working coordinate system
        const wchar_t* text[3];
        CPos3D global;  // expected, model units
    };
    const Case cases[] = {
        {"cartesian mm", Units::kMillimeter, 0, false, C3DPosition::kCartesian, false, {L"1", L"2", L"3"}, {1, 2, 3}},
        {"cartesian units and h", Units::kMillimeter, 0, false, C3DPosition::kCartesian, false,
         {L"1in", L"0.5cm", L"h"}, {25.4, 5, 3}},
        {"cylindrical XY", Units::kMillimeter, 0, false, C3DPosition::kCylindrical, false, {L"2", L"90", L"h*2"},
         {0, 2, 6}},
        {"cylindrical YZ", Units::kMillimeter, 1, false, C3DPosition::kCylindrical, false, {L"2", L"0", L"3"},
         {3, 2, 0}},
        {"cylindrical XZ runs from Z to X", Units::kMillimeter, 2, false, C3DPosition::kCylindrical, false,
         {L"1", L"90", L"0"}, {1, 0, 0}},
        {"spherical XY", Units::kMillimeter, 0, false, C3DPosition::kSpherical, false, {L"2", L"90", L"90"},
         {0, 2, 0}},
        {"spherical angle in radians", Units::kMillimeter, 0, false, C3DPosition::kSpherical, false,
         {L"h", L"0", L"pi/2 rad"}, {3, 0, 0}},
        {"relative cartesian", Units::kMillimeter, 0, true, C3DPosition::kCartesian, true, {L"1", L"2", L"3"},
         {8, 1, 3}},
        {"relative cylindrical", Units::kMillimeter, 0, true, C3DPosition::kCylindrical, true, {L"2", L"0", L"0"},
         {10, 2, 0}},
        {"relative spherical with h", Units::kMillimeter, 0, true, C3DPosition::kSpherical, true, {L"h", L"0", L"0"},
         {10, 0, 3}},
        {"absolute in a turned WCS", Units::kMillimeter, 0, true, C3DPosition::kCartesian, false, {L"1", L"2", L"3"},
         {1, 2, 3}},
        {"cartesian inch", Units::kInch, 0, false, C3DPosition::kCartesian, false, {L"1", L"25.4mm", L"h"},
         {1, 1, 3 / 25.4}},
        {"relative cylindrical inch", Units::kInch, 0, true, C3DPosition::kCylindrical, true, {L"1", L"90", L"1"},
         {9, 0, 1}},
        {"relative spherical inch", Units::kInch, 1, true, C3DPosition::kSpherical, true, {L"2", L"180", L"90"},
         {12, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDesign* design = NewDesign(AString::FromUtf8(c.name), c.units);
        ASSERT_TRUE(design);
        ASSERT_TRUE(design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
        CSolidraManager& hub = HubOf(design);
        SetGridPlane(*hub.GetGUIManager(), c.plane);
        if (c.turnedWCS) {
            ICoordinateSystem* cs = MakeRelativeCS(design, CPos3D(10, 0, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
            ASSERT_TRUE(cs);
            ASSERT_TRUE(hub.SetWorkingCS(cs->GetID(), false, false));
        }
        VariableNameSpace space;
        design->FillVariableNameSpace(space, false);
        Value v[3];
        for (int i = 0; i < 3; ++i) {
            const bool angle = (c.kind == C3DPosition::kCylindrical && i == 1) ||
                               (c.kind == C3DPosition::kSpherical && i >= 1);
            v[i] = Value(c.text[i], angle ? Units::kDegree : c.units);
        }
        C3DPosition p;
        p.SetManager(&hub);
        p.Set(C3DPosition::TripleOf(c.kind, c.relative), v[0], v[1], v[2]);
        EXPECT_EQ(p.GetKind(), c.kind);
        EXPECT_EQ(p.IsRelative(), c.relative);
        ExpectPoint(p.GetGlobalPoint(), c.global, "global");
        ExpectPoint(p.GetWorkingPoint(), hub.GlobalToWorkingCS(c.global), "working");
        // The triple set keeps the caller's values, expressions included.
        Value a, b, d;
        p.GetTriple(C3DPosition::TripleOf(c.kind, c.relative), a, b, d);
        EXPECT_EQ(a.GetValueText(), v[0].GetValueText());
        EXPECT_EQ(d.GetValueText(), v[2].GetValueText());
        // Every other form of both frames names the same point.
        for (int kind = 0; kind < 3; ++kind)
            for (bool working : {false, true}) {
                C3DPosition q;
                q.SetManager(&hub);
                Value x, y, z;
                p.GetTriple(C3DPosition::TripleOf(kind, working), x, y, z);
                q.Set(C3DPosition::TripleOf(kind, working), x, y, z);
                ExpectPoint(q.GetGlobalPoint(), c.global, "form " + std::to_string(kind) + (working ? " working" : ""));
            }
    }
}

TEST_F(PointEntryTest, DerivedFormsFollowTheGridPlaneAndTheOrigin)
{
    CDesign* design = NewDesign(L"Forms");
    ASSERT_TRUE(design);
    CSolidraManager& hub = HubOf(design);
    const auto mm = [&](double v) { return hub.LengthToValue(v); };
    const auto angle = [](double radians) { return C3DPosition::Angle(radians); };

    // Before a hub is attached a setter only stores.
    C3DPosition loose;
    loose.SetCartesian(mm(1), mm(1), mm(0));
    Value r, phi, axial;
    loose.GetValues2(r, phi, axial);
    EXPECT_EQ(r.GetUnits(), Units::kNoUnits);
    EXPECT_EQ(r.GetValue(), 0.0);
    EXPECT_FALSE(loose.IsRelative());

    C3DPosition p;
    p.SetManager(&hub);
    p.SetCartesian(mm(1), mm(1), mm(0));
    p.GetValues2(r, phi, axial);
    EXPECT_NEAR(Length(hub, r), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(phi.GetValue(), kPi / 4, 1e-12);
    EXPECT_EQ(phi.GetUnits(), Units::kDegree);
    Value rho, theta, polar;
    p.GetValues4(rho, theta, polar);
    EXPECT_NEAR(theta.GetValue(), kPi / 4, 1e-12);
    EXPECT_NEAR(polar.GetValue(), kPi / 2, 1e-12);
    p.SetCartesian(mm(0), mm(-1), mm(0));
    p.GetValues3(r, phi, axial);
    EXPECT_NEAR(phi.GetValue(), 3 * kPi / 2, 1e-12) << "angles lie in [0, 2 pi)";

    // At the origin the undefined angles are 0.
    p.SetCylindrical(mm(0), angle(1), mm(5));
    p.GetValues2(r, phi, axial);
    EXPECT_EQ(phi.GetValue(), 0.0);
    ExpectPoint(p.GetGlobalPoint(), {0, 0, 5}, "axis point");
    p.SetSpherical(mm(0), angle(1), angle(2));
    p.GetValues4(rho, theta, polar);
    EXPECT_EQ(theta.GetValue(), 0.0);
    EXPECT_EQ(polar.GetValue(), 0.0);

    // A derived coordinate below the model resolution is exactly 0.
    p.SetCylindrical(mm(1), angle(kPi / 2), mm(0));
    Value x, y, z;
    p.GetValues0(x, y, z);
    EXPECT_EQ(x.GetValue(), 0.0);

    // Single coordinates: the axial one of a cylindrical point in its plane.
    SetGridPlane(*hub.GetGUIManager(), 1);
    p.SetCylindrical(mm(2), angle(0), mm(3));
    p.SetX(mm(7));
    EXPECT_EQ(p.GetKind(), C3DPosition::kCylindrical);
    ExpectPoint(p.GetGlobalPoint(), {7, 2, 0}, "YZ axial");
    SetGridPlane(*hub.GetGUIManager(), 0);
    p.SetX(mm(4));
    EXPECT_EQ(p.GetKind(), C3DPosition::kCartesian);
    ExpectPoint(p.GetGlobalPoint(), {4, 2, 0}, "XY cartesian");

    // Equality compares the form last set.
    C3DPosition a, b;
    a.SetManager(&hub);
    b.SetManager(&hub);
    a.SetCartesian(mm(1), mm(0), mm(0));
    b.SetCylindrical(mm(1), angle(0), mm(0));
    EXPECT_FALSE(a == b);
    b.SetCartesian(mm(1), mm(0), mm(0));
    EXPECT_TRUE(a == b);
    const C3DPosition& same = b;
    b = same; // assigning a position to itself keeps it
    EXPECT_TRUE(a == b);
}

TEST(MoveModeTest, CodesFollowTheGridPlane)
{
    struct Case {
        int code;
        int plane;
        int expected;
    };
    const Case cases[] = {
        {4, CMoveMode::kPlaneXY, 6}, {2, CMoveMode::kPlaneXZ, 3}, {7, CMoveMode::kPlaneYZ, 8},
        {7, CMoveMode::kPlaneXY, 7}, {7, CMoveMode::kPlaneXZ, 7}, {9, CMoveMode::kPlaneXY, 7},
        {8, CMoveMode::kPlaneXZ, 9}, {0, CMoveMode::kPlaneYZ, 0}, {8, CMoveMode::kPlaneYZ, 8},
        {9, CMoveMode::kPlaneYZ, 9}, {5, CMoveMode::kPlaneYZ, 4}, {1, CMoveMode::kPlaneYZ, 2},
        {6, 3, 6},                   {1, -1, 1},
    };
    for (const Case& c : cases) {
        CMoveMode mode(c.code);
        mode.SetGridPlane(c.plane);
        EXPECT_EQ(mode.GetCode(), c.expected) << "code " << c.code << " plane " << c.plane;
    }
    CMoveMode mode;
    EXPECT_TRUE(mode.IsOff());
    mode.SetCode(2);
    EXPECT_TRUE(mode.IsMode1To3());
    mode.SetCode(5);
    EXPECT_TRUE(mode.IsMode4To6());
    mode.SetCode(9);
    EXPECT_TRUE(mode.IsMode7To9());
    EXPECT_EQ(CMoveMode::ComboText(0), L"3D");
    EXPECT_EQ(CMoveMode::ComboText(3), L"In Plane");
    EXPECT_EQ(CMoveMode::ComboText(4), L"Out Of Plane");
    EXPECT_EQ(CMoveMode::ComboText(8), L"Along Y Axis");
    EXPECT_EQ(CMoveMode::ComboText(10), L"");
}

namespace {
// The view's probe over the model's bodies: the vertices, edges or faces
// of the parts within the tolerance of the point (part ID, then entity ID).
class ModelProbe : public GfxProbe {
public:
    explicit ModelProbe(CSolidraManager& hub) : m_hub(hub) {}
    bool Interrogate(int mode, const CPos3D& p, double tolerance, std::vector<ProbeInfo>& hits) override
    {
        std::vector<int> parts;
        m_hub.GetAllPartIDs(parts);
        for (int part : parts) {
            IBody* body = m_hub.GetBody(nullptr, part);
            if (!body)
                continue;
            if (mode == CTypedPointResolver::kProbeVertices) {
                std::vector<VertexHandle> vertices;
                body->GetVertexHandles(vertices);
                for (const VertexHandle& v : vertices)
                    if (v->GetPosition().DistanceTo(p) <= tolerance)
                        hits.push_back({{part, v->GetID()}});
            } else if (mode == CTypedPointResolver::kProbeEdges) {
                std::vector<EdgeHandle> edges;
                body->GetEdgeHandles(edges);
                CPos3D closest;
                for (const EdgeHandle& e : edges)
                    if (e->GetClosestPoint(p, closest) && closest.DistanceTo(p) <= tolerance)
                        hits.push_back({{part, e->GetID()}});
            } else {
                std::vector<FaceHandle> faces;
                body->GetFaceHandles(faces);
                CPos3D closest;
                double u = 0, v = 0;
                for (const FaceHandle& f : faces)
                    if (f->GetClosestPoint(p, closest, u, v) && closest.DistanceTo(p) <= tolerance)
                        hits.push_back({{part, f->GetID()}});
            }
        }
        return true;
    }

private:
    CSolidraManager& m_hub;
};

// A view showing every part but the hidden ones, with a rectangular grid of
// unit steps or a polar grid, in working coordinates.
class ViewContext : public ITypedPointContext {
public:
    explicit ViewContext(CSolidraManager& hub) : m_hub(hub), m_probe(hub) {}
    int GetSnapFlags() const override { return flags; }
    GfxProbe* GetProbe() override { return &m_probe; }
    IGeometryManagerInstance* GetMainInstance() const override { return m_hub.GetGeometryManager()->GetMainInstance(); }
    bool IsPartShown(int partID) const override { return !hidden.count(partID); }
    void GetAllPartIDs(std::vector<int>& ids) const override { m_hub.GetAllPartIDs(ids); }
    void GetArcCentres(int partID, std::map<int, CPos3D>& centres) const override
    {
        IBody* body = m_hub.GetBody(nullptr, partID);
        std::vector<EdgeHandle> edges;
        if (body)
            body->GetEdgeHandles(edges);
        CPos3D c;
        for (const EdgeHandle& e : edges)
            if (e->GetArcCenter(c))
                centres[e->GetID()] = c;
    }
    bool SnapToGrid(C3DPosition& position) override
    {
        const CPos3D w = position.GetWorkingPoint();
        if (polar) {
            const double r = std::round(std::hypot(w.x(), w.y()));
            position.SetRelativeCylindrical(m_hub.LengthToValue(r), C3DPosition::Angle(0), m_hub.LengthToValue(0));
        } else {
            position.SetRelativeCartesian(m_hub.LengthToValue(std::round(w.x())), m_hub.LengthToValue(std::round(w.y())),
                                          m_hub.LengthToValue(std::round(w.z())));
        }
        return true;
    }

    int flags = 0;
    bool polar = false;
    std::set<int> hidden;

private:
    CSolidraManager& m_hub;
    ModelProbe m_probe;
};
} // namespace

TEST_F(PointEntryTest, TypedPointsAreClassifiedAgainstTheModelNeverMoved)
{
    CDesign* design = NewDesign(L"Classify");
    ASSERT_TRUE(design);
    IPart* box = MakeBox(design, L"Box", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10));
    ASSERT_TRUE(box);
    CSolidraManager& hub = HubOf(design);
    IPart* cylinder = nullptr;
    ASSERT_TRUE(RunModelCommand(design, L"CreateCylinder", [&](CSolidraManager& h) {
        CGeometryManager* manager = h.GetGeometryManager();
        CCylinderParameters p(manager, manager->GetModelUnits());
        p.SetValues(Mm(30), Mm(0), Mm(0), Mm(5), Mm(10), 2);
        cylinder = manager->GetGeomOperationsManager()->CreateCylinder(p);
        return cylinder != nullptr;
    }));
    ViewContext view(hub);
    CTypedPointResolver resolver(&hub, view);
    resolver.Reset();
    const auto mm = [&](double v) { return hub.LengthToValue(v); };
    using R = CTypedPointResolver;

    struct Case {
        const char* name;
        int flags;
        CPos3D typed;
        int kind;
    };
    const Case cases[] = {
        {"at a vertex", R::kSnapVertex | R::kSnapGrid, {10, 10, 10}, R::kVertex},
        {"at an edge centre", R::kSnapEdgeCenter, {5, 0, 0}, R::kEdgeCenter},
        {"next to an edge centre", R::kSnapEdgeCenter, {5.000001, 0, 0}, R::kEdgeCenter},
        {"next to a quadrant", R::kSnapQuadrant, {2.500001, 0, 0}, R::kNone},
        {"at a face centre", R::kSnapFaceCenter, {5, 5, 10}, R::kFaceCenter},
        {"on a face away from its centre", R::kSnapFaceCenter | R::kSnapVertex, {2, 3, 10}, R::kNone},
        {"at an arc centre", R::kSnapArcCenter, {30, 0, 10}, R::kArcCenter},
        {"on a grid node", R::kSnapGrid | R::kSnapVertex, {3, 4, 20}, R::kGrid},
        {"off the grid", R::kSnapGrid, {3.5, 4, 20}, R::kNone},
        {"nothing enabled", 0, {10, 10, 10}, R::kNone},
    };
    for (const Case& c : cases) {
        view.flags = c.flags;
        EXPECT_EQ(resolver.SnapTypedPoint(mm(c.typed.x()), mm(c.typed.y()), mm(c.typed.z()), false), c.kind)
            << c.name;
        ExpectPoint(resolver.GetStatusPosition().GetGlobalPoint(), c.typed, c.name);
        ExpectPoint(resolver.GetConstraintBase().GetGlobalPoint(), c.typed, c.name);
        EXPECT_EQ(resolver.GetCursorX(), 0);
    }

    // A polar grid answers a cylindrical form: never a grid node.
    view.polar = true;
    view.flags = R::kSnapGrid;
    EXPECT_EQ(resolver.SnapTypedPoint(mm(3), mm(0), mm(0), false), R::kNone);
    view.polar = false;

    // Resolution: a vertex, an edge centre and a face centre attach; a face
    // point and empty space stay absolute.
    EXPECT_EQ(resolver.ToGeometryPosition({10, 10, 10}).GetPositionType(), CGeometryPosition::kOnVertex);
    EXPECT_EQ(resolver.ToGeometryPosition({10, 5, 10}).GetPositionType(), CGeometryPosition::kEdgeCenter);
    EXPECT_EQ(resolver.ToGeometryPosition({10, 2, 10}).GetPositionType(), CGeometryPosition::kOnEdge);
    EXPECT_EQ(resolver.ToGeometryPosition({5, 5, 0}).GetPositionType(), CGeometryPosition::kFaceCenter);
    EXPECT_EQ(resolver.ToGeometryPosition({2, 3, 10}).GetPositionType(), CGeometryPosition::kAbsolutePosition);
    EXPECT_EQ(resolver.ToGeometryPosition({50, 50, 50}).GetPositionType(), CGeometryPosition::kAbsolutePosition);

    // A typed relative point in a turned working CS is classified where it lies.
    ICoordinateSystem* cs = MakeRelativeCS(design, CPos3D(10, 0, 0), CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    ASSERT_TRUE(cs);
    ASSERT_TRUE(hub.SetWorkingCS(cs->GetID(), false, false));
    view.flags = R::kSnapVertex;
    EXPECT_EQ(resolver.SnapTypedPoint(mm(10), mm(0), mm(10), true), R::kVertex) << "global (10, 10, 10)";
    EXPECT_TRUE(resolver.GetStatusPosition().IsRelative());

    // A part hidden at the last reset is no target any more.
    view.hidden.insert(box->GetID());
    resolver.Reset();
    EXPECT_EQ(resolver.GetShownPartIDs(), std::vector<int>{cylinder->GetID()});
    EXPECT_EQ(resolver.SnapTypedPoint(mm(10), mm(0), mm(10), true), R::kNone);
    EXPECT_EQ(resolver.ToGeometryPosition({10, 10, 10}).GetPositionType(), CGeometryPosition::kAbsolutePosition);
}

TEST(MoveModeTest, AxisKeysSelectAnAxisAndRestoreTheGroupOnRelease)
{
    CAxisKeyLatch latch;
    EXPECT_EQ(latch.OnKeyUp('Z', 1), 0) << "a release without a press";
    EXPECT_EQ(latch.OnKeyDown('Z', 1), 9);
    EXPECT_EQ(latch.OnKeyDown('Z', 9), 9) << "key repeat keeps what was remembered";
    EXPECT_EQ(latch.OnKeyUp('Z', 9), CAxisKeyLatch::kInPlaneCommand);
    EXPECT_EQ(latch.OnKeyUp('Z', 1), 0) << "restored once";
    EXPECT_EQ(latch.OnKeyDown('X', 0), 7);
    EXPECT_EQ(latch.OnKeyUp('X', 7), CAxisKeyLatch::k3DCommand);
    EXPECT_EQ(latch.OnKeyDown('Y', 5), 8);
    EXPECT_EQ(latch.OnKeyUp('Y', 8), CAxisKeyLatch::kOutOfPlaneCommand);
    // An axis code is not remembered, hence not restored.
    EXPECT_EQ(latch.OnKeyDown('Y', 7), 8);
    EXPECT_EQ(latch.OnKeyUp('Y', 8), 0);
    EXPECT_EQ(latch.OnKeyDown('A', 0), -1);
    // Nothing to restore when the code is back already.
    latch.OnKeyDown('Z', 2);
    EXPECT_EQ(latch.OnKeyUp('Z', 2), 0);
}
