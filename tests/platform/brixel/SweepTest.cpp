// Sweeps: the annotation of the generated entities, draft, twist and the
// faceted sweep around an axis.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "KernelTestSupport.h"
#include "geomkernel/SweepAnnotationInfo.h"

namespace {

// A w x h rectangle sheet centred on the origin in the XY plane.
BodyPtr Rectangle(INativeKernel* kernel, double w, double h)
{
    BodyPtr sheet(kernel->MakeBlock(w, h, 0, -1));
    return sheet;
}

BodyPtr Polyline(INativeKernelFactory* factory, INativeKernel* kernel, const std::vector<CPos3D>& points)
{
    std::vector<CurvePtr> owned;
    std::vector<ICurve*> curves;
    for (size_t i = 1; i < points.size(); ++i) {
        owned.emplace_back(factory->MakeLineCurve(points[i - 1], points[i]));
        curves.push_back(owned.back().get());
    }
    return BodyPtr(kernel->MakeWireFromCurve(curves, -1));
}

// The generator IDs the annotation holds for every entity of the body
// without an ID, per kind (faces, edges, vertices), in the body's order.
struct Annotations {
    std::vector<std::vector<int>> lists[3];
    int missing = 0; // new entities without an entry
};

Annotations Read(IBody* body, SweepAnnotationInfo& info)
{
    Annotations out;
    const BodyHandles all(body);
    const auto& [faces, edges, vertices] = all;
    auto take = [&](int kind, bool found, std::vector<int>& ids) {
        if (found)
            out.lists[kind].push_back(ids);
        else
            ++out.missing;
    };
    for (auto& f : faces)
        if (f->GetID() == id::invalidID) {
            std::vector<int> ids;
            take(0, info.FindFaceGeneratorIDs(f.get(), ids, false), ids);
        }
    for (auto& e : edges)
        if (e->GetID() == id::invalidID) {
            std::vector<int> ids;
            take(1, info.FindEdgeGeneratorIDs(e.get(), ids, false), ids);
        }
    for (auto& v : vertices)
        if (v->GetID() == id::invalidID) {
            std::vector<int> ids;
            take(2, info.FindVertexGeneratorIDs(v.get(), ids, false), ids);
        }
    return out;
}

bool AllDistinct(std::vector<std::vector<int>> lists)
{
    for (auto& l : lists)
        std::sort(l.begin(), l.end());
    std::set<std::vector<int>> unique(lists.begin(), lists.end());
    return unique.size() == lists.size();
}

std::set<int> AllIDs(const IBody* body)
{
    std::set<int> ids;
    for (auto list : {FaceIDs(body), EdgeIDs(body), VertexIDs(body)})
        ids.insert(list.begin(), list.end());
    ids.erase(id::invalidID);
    return ids;
}

// A covered disc of radius r centred on `centre`, square to `normal`.
BodyPtr Disc(INativeKernelFactory* factory, INativeKernel* kernel, const CPos3D& centre, const CVec3D& normal,
             double r)
{
    CurvePtr circle(factory->MakeCircleCurve(CPos3D(0, 0, 0), r));
    BodyPtr disc(kernel->MakeWireFromCurve({circle.get()}, -1));
    if (!disc || !kernel->CoverWire(disc.get(), -1))
        return nullptr;
    const CVec3D z(0, 0, 1), n = normal * (1.0 / normal.Length());
    const CVec3D axis = z.Cross(n);
    CTransf3D place = CTransf3D::translate_transf(CVec3D(centre.x(), centre.y(), centre.z()));
    if (axis.Length() > 1e-12)
        place = place * CTransf3D::rotate_transf(std::acos(std::clamp(z.Dot(n), -1.0, 1.0)), axis);
    else if (n.z() < 0)
        place = place * CTransf3D::rotate_transf(kPi, CVec3D(1, 0, 0));
    return kernel->TransformBody(disc.get(), place, -1) ? std::move(disc) : nullptr;
}

// The length of a curve given by its points at parameters 0..1 (Simpson's rule, fine steps).
double CurveLength(const std::function<CVec3D(double)>& derivative)
{
    constexpr int n = 20000;
    double sum = derivative(0).Length() + derivative(1).Length();
    for (int i = 1; i < n; ++i)
        sum += (i % 2 ? 4 : 2) * derivative(static_cast<double>(i) / n).Length();
    return sum / (3.0 * n);
}

bool Sound(INativeKernel* kernel, IBody* body)
{
    std::vector<BodyCheckProblem> problems;
    return kernel->CheckBody(body, problems) && problems.empty();
}

} // namespace

using SweepTest = KernelTest;

TEST_F(SweepTest, VectorSweepAnnotatesEveryNewEntityWithItsProfileEntity)
{
    BodyPtr profile = Rectangle(kernel, 2, 3);
    StampIDs(profile.get(), 100);
    const std::set<int> profileIDs = AllIDs(profile.get());
    const id::ID faceID = FaceIDs(profile.get()).front();

    SweepAnnotationInfo info;
    BodyPtr prism(kernel->SweepAlongVector(profile.get(), CVec3D(0, 0, 5), 0.0, 0, &info, 0, -1));
    ASSERT_TRUE(prism);
    EXPECT_NEAR(prism->GetVolume(), 30.0, 1e-9);
    Annotations a = Read(prism.get(), info);
    EXPECT_EQ(a.missing, 0);
    ASSERT_EQ(a.lists[0].size(), 5u) << "four sides and the end";
    EXPECT_EQ(a.lists[1].size(), 8u) << "four along the sweep, four at the end";
    EXPECT_EQ(a.lists[2].size(), 4u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(AllDistinct(a.lists[k])) << k;
        for (const auto& list : a.lists[k]) {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_TRUE(profileIDs.count(list[0])) << list[0];
        }
    }
    EXPECT_EQ(std::count(a.lists[0].begin(), a.lists[0].end(), std::vector<int>{faceID}), 1) << "the end cap";
    // The caps: the start (the profile's face, which keeps its ID) and the end.
    ASSERT_EQ(info.GetFaceList().GetCount(), 2);
    std::set<int> which;
    for (const auto& [entity, w] : info.GetEntityMap())
        which.insert(w);
    EXPECT_EQ(which, (std::set<int>{0, 1}));
    EXPECT_EQ(info.GetFaceList()[0]->GetID(), faceID);
}

TEST_F(SweepTest, PathSweepAnnotationNamesProfileAndPathEntitiesTheSameWayEveryTime)
{
    BodyPtr path = Polyline(factory, kernel, {CPos3D(0, 0, 0), CPos3D(0, 0, 5), CPos3D(5, 0, 5)});
    ASSERT_TRUE(path);
    StampIDs(path.get(), 500);
    const std::set<int> pathIDs = AllIDs(path.get());
    BodyPtr profile = Rectangle(kernel, 1, 1);
    StampIDs(profile.get(), 100);
    const std::set<int> profileIDs = AllIDs(profile.get());

    std::vector<Annotations> runs;
    for (int run = 0; run < 2; ++run) {
        SweepAnnotationInfo info;
        BodyPtr pipe(kernel->SweepAlongPath(profile.get(), path.get(), 0.0, 0, &info, 0, -1));
        ASSERT_TRUE(pipe);
        EXPECT_EQ(pipe->GetKind(), IBody::kSolid);
        EXPECT_NEAR(pipe->GetVolume(), 10.0, 1e-6);
        runs.push_back(Read(pipe.get(), info));
        EXPECT_EQ(info.GetFaceList().GetCount(), 2) << "start and end caps";
    }
    const Annotations& a = runs[0];
    EXPECT_EQ(a.missing, 0);
    ASSERT_EQ(a.lists[0].size(), 10u) << "eight sides and two caps";
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(AllDistinct(a.lists[k])) << k;
    // Every side names one profile edge and one path edge.
    int sides = 0;
    for (const auto& list : a.lists[0]) {
        if (list.size() != 2 || !profileIDs.count(list[0]) || !pathIDs.count(list[1]))
            continue;
        ++sides;
    }
    EXPECT_EQ(sides, 10) << "sides: profile edge and path edge; caps: profile face and path end";
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(runs[0].lists[k], runs[1].lists[k]) << "the same lists in the same order, kind " << k;
}

TEST_F(SweepTest, DraftAlongAVectorLeansTheSides)
{
    const double angle = 10 * kPi / 180;
    const double a1 = 2 + 2 * 2 * std::tan(angle); // the end square's side
    const double frustum = 2.0 / 3 * (4 + a1 * a1 + 2 * a1);
    BodyPtr profile = Rectangle(kernel, 2, 2);
    StampIDs(profile.get(), 100);

    SweepAnnotationInfo info;
    BodyPtr out(kernel->SweepAlongVector(profile.get(), CVec3D(0, 0, 2), angle, 0, &info, 0, -1));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetKind(), IBody::kSolid);
    EXPECT_LT(RelativeError(out->GetVolume(), frustum), 1e-6);
    EXPECT_EQ(out->GetNumFaces(), 6);
    const Annotations a = Read(out.get(), info);
    EXPECT_EQ(a.lists[0].size(), 5u) << "the four drafted sides and the end are annotated";
    EXPECT_TRUE(AllDistinct(a.lists[0]));

    BodyPtr in(kernel->SweepAlongVector(profile.get(), CVec3D(0, 0, 2), -angle, 0, nullptr, 0, -1));
    ASSERT_TRUE(in);
    const double b1 = 2 - 2 * 2 * std::tan(angle);
    EXPECT_LT(RelativeError(in->GetVolume(), 2.0 / 3 * (4 + b1 * b1 + 2 * b1)), 1e-6);

    BodyPtr round(kernel->SweepAlongVector(profile.get(), CVec3D(0, 0, 2), angle, 1, nullptr, 0, -1));
    ASSERT_TRUE(round);
    EXPECT_EQ(round->GetKind(), IBody::kSolid);
    EXPECT_GT(round->GetNumFaces(), 6) << "rounded corners between the sides";
    EXPECT_GT(round->GetVolume(), 8.0);
    EXPECT_LT(round->GetVolume(), frustum);

    BodyPtr outline(kernel->MakeRectangle(2, 2, -1));
    BodyPtr wall(kernel->SweepAlongVector(outline.get(), CVec3D(0, 0, 2), angle, 0, nullptr, 0, -1));
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->GetKind(), IBody::kSheet);
    EXPECT_EQ(kernel->SweepAlongVector(profile.get(), CVec3D(0, 0, 2), kPi / 2, 0, nullptr, 0, -1), nullptr);
}

TEST_F(SweepTest, DraftAlongAPathOrAroundAnAxisScalesTheProfile)
{
    // A disc of radius 1 along a straight path of 5 with tan(draft) = 0.1:
    // a cone frustum from radius 1 to 1.5.
    CurvePtr circle(factory->MakeCircleCurve(CPos3D(0, 0, 0), 1.0));
    BodyPtr disc(kernel->MakeWireFromCurve({circle.get()}, -1));
    ASSERT_TRUE(kernel->CoverWire(disc.get(), -1));
    BodyPtr path = Polyline(factory, kernel, {CPos3D(0, 0, 0), CPos3D(0, 0, 5)});
    BodyPtr cone(kernel->SweepAlongPath(disc.get(), path.get(), std::atan(0.1), 0, nullptr, 0, -1));
    ASSERT_TRUE(cone);
    EXPECT_LT(RelativeError(cone->GetVolume(), kPi * 5 / 3 * (1 + 2.25 + 1.5)), 1e-4);

    // Around an axis a positive draft makes the ring thicker as it turns.
    BodyPtr square(kernel->MakeRectangle(1, 1, -1));
    ASSERT_TRUE(kernel->CoverWire(square.get(), -1));
    ASSERT_TRUE(kernel->TransformBody(square.get(),
                                      CTransf3D::translate_transf(CVec3D(2, 0, 0)) *
                                          CTransf3D::rotate_transf(kPi / 2, CVec3D(1, 0, 0)),
                                      -1));
    BodyPtr plain(kernel->SweepAroundAxis(square.get(), CPos3D(0, 0, 0), CVec3D(0, 0, 1), kPi / 2, 0.0, 0, 0,
                                          nullptr, 0, -1));
    BodyPtr drafted(kernel->SweepAroundAxis(square.get(), CPos3D(0, 0, 0), CVec3D(0, 0, 1), kPi / 2, 0.1, 0, 0,
                                            nullptr, 0, -1));
    ASSERT_TRUE(plain && drafted);
    EXPECT_EQ(drafted->GetKind(), IBody::kSolid);
    EXPECT_GT(drafted->GetVolume(), plain->GetVolume() * 1.05);
}

TEST_F(SweepTest, TwistTurnsTheProfileAlongThePath)
{
    BodyPtr profile = Rectangle(kernel, 2, 2); // corners at (+-1, +-1)
    StampIDs(profile.get(), 100);
    BodyPtr path = Polyline(factory, kernel, {CPos3D(0, 0, 0), CPos3D(0, 0, 5)});
    StampIDs(path.get(), 500);
    SweepAnnotationInfo info;
    BodyPtr twisted(kernel->SweepAlongPathWithTwist(profile.get(), path.get(), kPi / 4, &info, 0, -1));
    ASSERT_TRUE(twisted);
    EXPECT_EQ(twisted->GetKind(), IBody::kSolid);
    EXPECT_LT(RelativeError(twisted->GetVolume(), 20.0), 1e-3) << "a twist keeps the section's area";
    // At the end the corners have turned by 45 degrees onto the axes.
    std::vector<VertexHandle> vertices;
    twisted->GetVertexHandles(vertices);
    int onAxes = 0;
    for (auto& v : vertices) {
        const CPos3D p = v->GetPosition();
        if (std::fabs(p.z() - 5) < 1e-6 &&
            std::fabs(std::max(std::fabs(p.x()), std::fabs(p.y())) - std::sqrt(2.0)) < 1e-3 &&
            std::min(std::fabs(p.x()), std::fabs(p.y())) < 1e-3)
            ++onAxes;
    }
    EXPECT_EQ(onAxes, 4);
    const Annotations a = Read(twisted.get(), info);
    EXPECT_EQ(a.missing, 0);
    EXPECT_TRUE(AllDistinct(a.lists[0]));

    BodyPtr plain(kernel->SweepAlongPathWithTwist(profile.get(), path.get(), 0.0, nullptr, 0, -1));
    ASSERT_TRUE(plain);
    EXPECT_NEAR(plain->GetVolume(), 20.0, 1e-6);
}

TEST_F(SweepTest, SegmentsAroundAnAxisMakeAFacetedSweep)
{
    // A 1 x 1 square from x = 1 to 2 in the XZ plane.
    BodyPtr square(kernel->MakeRectangle(1, 1, -1));
    ASSERT_TRUE(kernel->CoverWire(square.get(), -1));
    ASSERT_TRUE(kernel->TransformBody(square.get(),
                                      CTransf3D::translate_transf(CVec3D(1, 0, 0)) *
                                          CTransf3D::rotate_transf(kPi / 2, CVec3D(1, 0, 0)),
                                      -1));
    StampIDs(square.get(), 100);
    struct Case {
        double angle;
        int segments;
        double volume;
    } cases[] = {
        {2 * kPi, 4, 2 * (4 - 1)},        // between squares of circumradius 1 and 2
        {kPi, 2, 2 * 0.5 * (4 - 1)},      // half of it
        {2 * kPi, 2, kPi * (4 - 1)},      // too few for a full turn: smooth
        {2 * kPi, 0, kPi * (4 - 1)},      // smooth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " in " << c.segments);
        SweepAnnotationInfo info;
        BodyPtr ring(kernel->SweepAroundAxis(square.get(), CPos3D(0, 0, 0), CVec3D(0, 0, 1), c.angle, 0.0, 0,
                                             c.segments, &info, 0, -1));
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->GetKind(), IBody::kSolid);
        EXPECT_LT(RelativeError(ring->GetVolume(), c.volume), 1e-6);
        std::vector<FaceHandle> faces;
        ring->GetFaceHandles(faces);
        int annotated = 0;
        for (auto& f : faces) {
            std::vector<int> ids;
            if (f->GetID() == id::invalidID && info.FindFaceGeneratorIDs(f.get(), ids, false))
                ++annotated;
        }
        EXPECT_GT(annotated, 0);
    }
}

TEST_F(SweepTest, HelicalAndSpiralPathsAreExact)
{
    // Tubes of radius 0.5 square to the path at its start: the volume is the
    // section's area times the path's length.
    const double r = 0.5;
    struct Case {
        const char* what;
        double radius, increment, turns, pitch;
        bool rightHand;
    } cases[] = {
        {"right-hand helix", 5, 0, 3, 2, true},
        {"left-hand helix", 5, 0, 2.5, 2, false},
        {"falling helix", 5, 0, 1.5, -3, true},
        {"helix on a cone", 5, 2, 2, 3, true},
        {"helix on a narrowing cone", 8, -2, 1.5, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double angle = 2 * kPi * c.turns, hand = c.rightHand ? 1 : -1;
        // The path at t in 0..1 and its derivative.
        auto at = [&](double t) {
            const double a = angle * t, rho = c.radius + c.increment * c.turns * t;
            return CVec3D(rho * std::cos(a), hand * rho * std::sin(a), c.pitch * c.turns * t);
        };
        auto derivative = [&](double t) {
            const double a = angle * t, rho = c.radius + c.increment * c.turns * t, g = c.increment * c.turns;
            return CVec3D(g * std::cos(a) - rho * angle * std::sin(a), hand * (g * std::sin(a) + rho * angle * std::cos(a)),
                          c.pitch * c.turns);
        };
        CPos3D s1, s2, s3, s4;
        BodyPtr path(kernel->MakeHelicalPath(CPos3D(0, 0, 0), CVec3D(0, 0, 1), CPos3D(c.radius, 0, 0), c.increment,
                                             c.turns, c.pitch, c.rightHand, 0, s1, s2, s3, s4, -1));
        ASSERT_TRUE(path);
        std::vector<EdgeHandle> edges;
        path->GetEdgeHandles(edges);
        ASSERT_EQ(edges.size(), 1u);
        const double length = CurveLength(derivative);
        EXPECT_LT(RelativeError(edges[0]->GetLength(), length), 1e-7);
        for (double t : {0.0, 0.37, 0.5, 0.81, 1.0}) {
            const CVec3D p = at(t);
            CPos3D closest;
            ASSERT_TRUE(edges[0]->GetClosestPoint(CPos3D(p.x(), p.y(), p.z()), closest));
            EXPECT_LT((closest - CPos3D(p.x(), p.y(), p.z())).Length(), 1e-6) << t;
        }
        BodyPtr tube = Disc(factory, kernel, CPos3D(c.radius, 0, 0), derivative(0), r);
        ASSERT_TRUE(tube);
        BodyPtr swept(kernel->SweepAlongPath(tube.get(), path.get(), 0.0, 0, nullptr, 0, -1));
        ASSERT_TRUE(swept);
        EXPECT_EQ(swept->GetKind(), IBody::kSolid);
        // Along a helix of constant radius the tube's section stays square to the path.
        if (c.increment == 0) {
            EXPECT_LT(RelativeError(swept->GetVolume(), kPi * r * r * length), 2e-6);
        }
        EXPECT_TRUE(Sound(kernel, swept.get()));
    }

    // A flat spiral two and a half turns out from radius 1, growing 2 a turn.
    BodyPtr spiral(kernel->MakeSpiralPath(CPos3D(0, 0, 3), CVec3D(0, 0, 1), CPos3D(1, 0, 0), 2, 2.5 * 2 * kPi, true, -1));
    ASSERT_TRUE(spiral);
    std::vector<EdgeHandle> edges;
    spiral->GetEdgeHandles(edges);
    ASSERT_EQ(edges.size(), 1u);
    const double angle = 2.5 * 2 * kPi, growth = 2 / (2 * kPi);
    const double length = CurveLength([&](double t) {
        const double a = angle * t, rho = 1 + growth * a;
        return CVec3D(growth * angle * std::cos(a) - rho * angle * std::sin(a),
                      growth * angle * std::sin(a) + rho * angle * std::cos(a), 0);
    });
    EXPECT_LT(RelativeError(edges[0]->GetLength(), length), 1e-7);
    CPos3D low, high;
    ASSERT_TRUE(spiral->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.z(), 0, 1e-6) << "in the plane of the start point";
    EXPECT_NEAR(high.z(), 0, 1e-6);
    EXPECT_NEAR(low.x(), -6, 1e-6) << "it ends at radius 6 on the negative x axis";
}

TEST_F(SweepTest, SegmentedHelixIsAMitredPipe)
{
    // A disc of radius 0.5 in the axial plane y = 0 at radius 5, swept along
    // one and a half turns rising 2 a turn in straight pieces: each piece is a
    // prism of the disc's shadow across it, cut through the path, so the
    // volume is that shadow's area times the path's length. Turns 0.6 apart
    // run into each other: the pieces are then united in full (not only
    // glued where neighbours meet), into one sound solid that holds less.
    const double area = kPi * 0.25;
    struct Coil {
        int segments;
        double pitch;
    };
    for (const Coil c : {Coil{3, 2}, Coil{4, 2}, Coil{8, 2}, Coil{8, 0.6}}) {
        SCOPED_TRACE(testing::Message() << c.segments << " pieces a turn, pitch " << c.pitch);
        CPos3D s1, s2, s3, s4;
        BodyPtr path(kernel->MakeHelicalPath(CPos3D(0, 0, 0), CVec3D(0, 0, 1), CPos3D(5, 0, 0), 0, 1.5, c.pitch,
                                             true, c.segments, s1, s2, s3, s4, -1));
        ASSERT_TRUE(path);
        StampIDs(path.get(), 500);
        std::vector<EdgeHandle> pieces;
        path->GetEdgeHandles(pieces);
        double length = 0;
        for (auto& e : pieces)
            length += e->GetLength();
        const CVec3D first = (s2 - s1) * (1.0 / (s2 - s1).Length());
        const double shadow = area * std::fabs(first.y());

        BodyPtr disc = Disc(factory, kernel, CPos3D(5, 0, 0), CVec3D(0, 1, 0), 0.5);
        ASSERT_TRUE(disc);
        StampIDs(disc.get(), 100);
        ASSERT_TRUE(kernel->HelixProfileCheck(disc.get(), s1, s2, -1));
        SweepAnnotationInfo info;
        BodyPtr coil(kernel->SweepAlongPath(disc.get(), path.get(), 0.0, 0, &info, 0, -1));
        ASSERT_TRUE(coil);
        EXPECT_EQ(coil->GetKind(), IBody::kSolid);
        EXPECT_TRUE(Sound(kernel, coil.get()));
        if (c.pitch < 1) {
            EXPECT_LT(coil->GetVolume(), 0.97 * shadow * length);
            EXPECT_GT(coil->GetVolume(), 0.3 * shadow * length);
            continue;
        }
        EXPECT_LT(RelativeError(coil->GetVolume(), shadow * length), 2e-6);
        // Both ends lie in axial planes: aligning them there cuts nothing off.
        const CVec3D a(0, 0, 1);
        const CPos3D foot(0, 0, 0);
        const CVec3D n1 = (s1 - foot).Cross(a), n2 = a.Cross(s4 - CPos3D(0, 0, s4.z()));
        ASSERT_TRUE(kernel->HelixProfileAlign(coil.get(), foot, n1 * (1 / n1.Length()), s2, s1, -1));
        ASSERT_TRUE(kernel->HelixProfileAlign(coil.get(), CPos3D(0, 0, s4.z()), n2 * (1 / n2.Length()), s3, s4, -1));
        EXPECT_LT(RelativeError(coil->GetVolume(), shadow * length), 2e-6);
        EXPECT_TRUE(Sound(kernel, coil.get()));
        // A side face per piece, each named by the disc's edge and its piece.
        const Annotations named = Read(coil.get(), info);
        EXPECT_TRUE(AllDistinct(named.lists[0]));
    }
}

TEST_F(SweepTest, DraftAlongAVectorIsAFrustum)
{
    // Rectangles w x h drafted along 10: the sections grow by d = 10 tan(angle)
    // on every side, with square corners (extended, natural) or, where they
    // grow, round ones (round, mixed): the volume is the integral of the
    // section's area, L (wh + (w + h) d + c d^2) with c 4/3 or pi/3.
    const double length = 10;
    struct Size {
        double w, h;
    } sizes[] = {{20, 9}, {19.05, 9.525}, {2, 2}};
    for (const Size& size : sizes)
        for (double degrees : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, -1.0, -10.0})
            for (int type : {0, 1, 2, 3}) {
                // Natural is built as extended, mixed as round: a few angles do for them.
                if (type >= 2 && degrees != 5.0 && degrees != -10.0)
                    continue;
                SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << " at " << degrees << " type " << type);
                const double d = length * std::tan(degrees * kPi / 180);
                if (std::min(size.w, size.h) + 2 * d <= 0)
                    continue; // drawn in to nothing
                const bool rounded = (type == 1 || type == 3) && d > 0;
                const double volume =
                    length * (size.w * size.h + (size.w + size.h) * d + (rounded ? kPi / 3 : 4.0 / 3) * d * d);
                BodyPtr profile = Rectangle(kernel, size.w, size.h);
                StampIDs(profile.get(), 100);
                SweepAnnotationInfo info;
                BodyPtr out(kernel->SweepAlongVector(profile.get(), CVec3D(0, 0, length), degrees * kPi / 180, type,
                                                     &info, 0, -1));
                ASSERT_TRUE(out);
                EXPECT_EQ(out->GetKind(), IBody::kSolid);
                EXPECT_EQ(out->GetNumFaces(), rounded ? 10 : 6);
                EXPECT_LT(RelativeError(out->GetVolume(), volume), 1e-6);
                EXPECT_TRUE(Sound(kernel, out.get()));
                const Annotations a = Read(out.get(), info);
                EXPECT_EQ(a.lists[0].size(), rounded ? 9u : 5u) << "the sides, the corners and the end";
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(AllDistinct(a.lists[k])) << k;
                EXPECT_EQ(info.GetFaceList().GetCount(), 2) << "start and end caps";
            }
}
