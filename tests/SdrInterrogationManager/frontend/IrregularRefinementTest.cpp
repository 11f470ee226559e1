// The refinement of the irregular union's triangles before they reach the
// body meshes: designs meshed all at once on the real kernel, refined to the
// aspect-ratio limit of their faces, then stitched; and the pieces of the
// refinement on small meshes built by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "StitcherTestSupport.h"
#include "bsmmesh/bsm_tolerance.h"
#include "threadlib/cmu_text_error.h"

namespace {

using stitchtest::BodyPtr;
using stitchtest::BodyVolumeInModel;
using stitchtest::EveryBodyClosed;
using stitchtest::Intersections;
using stitchtest::LogCapture;
using stitchtest::Raw;

constexpr double kDeg = 180.0 / M_PI;

// The smallest angle of the triangle, in degrees.
double SmallestAngle(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    auto angle = [](const bsm_pos& at, const bsm_pos& p, const bsm_pos& q) {
        const bsm_vec u = p - at, v = q - at;
        return std::acos(std::clamp(u.Dot(v) / std::sqrt(u.Dot(u) * v.Dot(v)), -1.0, 1.0)) * kDeg;
    };
    return std::min({angle(a, b, c), angle(b, c, a), angle(c, a, b)});
}

double SmallestAngle(const bsm_triangle* t) { return SmallestAngle(*t->P[0], *t->P[1], *t->P[2]); }

// The refinement leaves a triangle alone whose two longest edges, or whose
// longest and shortest edges, are fixed (on the boundary of its piece of
// surface): its angle between them cannot improve.
bool Framed(bsm_triangle* t)
{
    bsm_lineseg *l = nullptr, *m = nullptr, *s = nullptr;
    t->SortLineSegsByLength(l, m, s);
    return l->IsPreservedOrFacetBoundary() && (m->IsPreservedOrFacetBoundary() || s->IsPreservedOrFacetBoundary());
}

// The minimum angle the refinement aims at for an aspect-ratio limit.
double LimitAngle(double ar) { return std::min(std::atan(1.0 / (2.0 * ar)) * kDeg, 15.0); }

// Triangles of the bodies below the angle, and those of them not framed.
struct AngleCount {
    int below = 0;
    int free = 0;
    int total = 0;
};
AngleCount CountBelow(SdrModel* model, double limitDeg)
{
    AngleCount n;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t)) {
            ++n.total;
            if (SmallestAngle(t) < limitDeg - 1e-6) {
                ++n.below;
                n.free += !Framed(t);
            }
        }
    return n;
}

// The body's triangles all face away from the centre (for a convex body: no
// triangle is turned inside out).
int TrianglesFacingInward(SdrBody* body, const bsm_pos& centre)
{
    int n = 0;
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t)) {
        const bsm_vec normal = (*t->P[1] - *t->P[0]).Cross(*t->P[2] - *t->P[0]);
        const bsm_pos mid((t->P[0]->x() + t->P[1]->x() + t->P[2]->x()) / 3.0,
                          (t->P[0]->y() + t->P[1]->y() + t->P[2]->y()) / 3.0,
                          (t->P[0]->z() + t->P[1]->z() + t->P[2]->z()) / 3.0);
        n += normal.Dot(mid - centre) <= 0.0;
    }
    return n;
}

// Every body edge has exactly two triangles (each body mesh is watertight).
bool EveryBodyWatertight(SdrModel* model)
{
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrEdge* e = b->GetMesh()->FirstEdge(); e; e = b->GetMesh()->NextEdge(e))
            if (e->NumTriangles() != 2)
                return false;
    return true;
}

// The area of the body triangles that have a twin in another body's mesh on
// the same model vertices: the surface the bodies share.
double SharedArea(SdrModel* model, SdrBody* body)
{
    std::set<std::set<SdrVertex*>> others;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        if (b != body)
            for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
                others.insert(stitchtest::ModelVerticesOf(t));
    double area = 0.0;
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t))
        if (others.count(stitchtest::ModelVerticesOf(t)))
            area += t->GetArea();
    return area;
}

class IrregularRefinement : public stitchtest::FrontEndTest {
protected:
    // Meshes the bodies all at once, with the aspect-ratio limit set for each
    // face (a flat face left to the model level would take the loose limit
    // of simple faces), refined or not.
    bool Mesh(SdrInterrogationManager& front, const std::vector<BodyPtr>& bodies, double ar, bool refine)
    {
        front.fcc = &settings;
        front.geom_kernel = kernel.get();
        front.GetModel()->SetWorkingFolder(scratch.Dir());
        front.refineIrregularBodyMesh = refine;
        settings.modelLevel.AR = ar;
        for (const BodyPtr& b : bodies) {
            OwnedKernelFaces faces;
            b->GetFaces(faces.faces);
            for (IEditableFace* f : faces.faces)
                settings.entities[f->GetID()] = FaceterSettings{ar, -1, -1, f->GetID()};
        }
        return front.DefineBodies(Raw(bodies), false);
    }
};

// A thin plate's kernel triangles are needles (its 10 x 0.1 sides are two
// triangles with angles under a degree); refined, every triangle that is not
// framed by its face's edges reaches the limit of the face's aspect ratio,
// capped at 15 degrees, and the plate keeps its exact volume.
TEST_F(IrregularRefinement, AThinPlateReachesTheAspectRatioLimit)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(10, 1, 0.1), 1, 100));
    SdrInterrogationManager plain;
    ASSERT_TRUE(Mesh(plain, bodies, 2.0, false));
    const AngleCount before = CountBelow(plain.GetModel(), 1.0);
    EXPECT_GT(before.free, 0);

    struct Case {
        double ar;
        const char* angleLine;
    };
    for (const Case& c : {Case{1.0, "Min Angle From PlaneAspRatio= 15.000000"},
                          Case{2.0, "Min Angle From PlaneAspRatio= 14.036243"},
                          Case{5.0, "Min Angle From PlaneAspRatio= 5.710593"}}) {
        SCOPED_TRACE(c.ar);
        SdrInterrogationManager refined;
        LogCapture log;
        ASSERT_TRUE(Mesh(refined, bodies, c.ar, true));
        EXPECT_TRUE(log.Contains(c.angleLine));
        EXPECT_TRUE(log.Contains("CTIRBFM:: Aspect ratio based refinement succeeded"));
        EXPECT_FALSE(log.Contains("Refinement of irregular body mesh FAILED"));
        SdrModel* model = refined.GetModel();
        EXPECT_EQ(model->unionBodyCount, 1);
        const AngleCount after = CountBelow(model, LimitAngle(c.ar));
        EXPECT_EQ(after.free, 0);
        EXPECT_GT(after.total, before.total);
        SdrBody* plate = model->FindBody(1);
        EXPECT_TRUE(plate->BodyMeshIsOK(false, true, 0, false));
        EXPECT_TRUE(EveryBodyWatertight(model));
        EXPECT_EQ(TrianglesFacingInward(plate, bsm_pos(5, 0.5, 0.05)), 0);
        plate->mVolume = -1.0;
        EXPECT_NEAR(plate->GetVolume(), 1.0, 1e-9);
        EXPECT_TRUE(model->VerifyModel(true, 0, false, false, false));
    }
}

// Designs of bodies in contact, refined, then stitched: the contacts stay
// shared (the same surface area as without refinement), every body stays
// closed and turned outward with its volume, and the stitcher finds nothing
// to cut.
TEST_F(IrregularRefinement, DesignsStayConformingAndStitch)
{
    struct Body {
        enum Kind { kBox, kCylinder, kSphere } kind;
        CPos3D a, b; // box corners; cylinder or sphere centre and (radius, height)
    };
    struct Design {
        const char* name;
        std::vector<Body> bodies;
        double sharedArea; // of the second body with the first; < 0: not known exactly
    };
    const std::vector<Design> designs = {
        {"touching boxes",
         {{Body::kBox, CPos3D(0, 0, 0), CPos3D(1, 1, 1)}, {Body::kBox, CPos3D(1, 0.25, 0.25), CPos3D(3, 0.75, 0.5)}},
         0.125},
        {"a cylinder standing on a plate",
         {{Body::kBox, CPos3D(-2, -2, -0.2), CPos3D(2, 2, 0)}, {Body::kCylinder, CPos3D(0, 0, 1), CPos3D(0.5, 2, 0)}},
         -1},
        {"a box with a cylinder through it",
         {{Body::kBox, CPos3D(-1, -1, -1), CPos3D(1, 1, 1)}, {Body::kCylinder, CPos3D(0.1, 0.05, 0), CPos3D(0.4, 3, 0)}},
         0},
        {"a sphere sunk into a plate",
         {{Body::kBox, CPos3D(-2, -2, -0.2), CPos3D(2, 2, 0)}, {Body::kSphere, CPos3D(0, 0, 0.9), CPos3D(1, 0, 0)}},
         0},
    };
    for (const Design& d : designs) {
        SCOPED_TRACE(d.name);
        std::vector<BodyPtr> bodies;
        std::vector<bsm_pos> centres;
        for (const Body& b : d.bodies) {
            const int id = static_cast<int>(bodies.size()) + 1;
            if (b.kind == Body::kBox) {
                bodies.push_back(kernel.Box(b.a, b.b, id, 100 * id));
                centres.emplace_back(0.5 * (b.a.x() + b.b.x()), 0.5 * (b.a.y() + b.b.y()), 0.5 * (b.a.z() + b.b.z()));
            } else {
                bodies.push_back(b.kind == Body::kCylinder ? kernel.Cylinder(b.a, b.b.x(), b.b.y(), id, 100 * id)
                                                           : kernel.Sphere(b.a, b.b.x(), id, 100 * id));
                centres.emplace_back(b.a.x(), b.a.y(), b.a.z());
            }
        }
        SdrInterrogationManager plain;
        ASSERT_TRUE(Mesh(plain, bodies, 3.0, false));
        SdrInterrogationManager refined;
        LogCapture log;
        ASSERT_TRUE(Mesh(refined, bodies, 3.0, true));
        EXPECT_TRUE(log.Contains("CTIRBFM:: Aspect ratio based refinement succeeded"));
        EXPECT_FALSE(log.Contains("Refinement of irregular body mesh FAILED"));
        SdrModel* before = plain.GetModel();
        SdrModel* model = refined.GetModel();
        EXPECT_EQ(model->unionBodyCount, 2);
        EXPECT_TRUE(refined.bodiesToFacet.empty());
        EXPECT_TRUE(EveryBodyWatertight(model));
        const double limit = LimitAngle(3.0);
        EXPECT_LT(CountBelow(model, limit).free, CountBelow(before, limit).free);

        SdrBody* second = model->FindBody(2);
        const double shared = SharedArea(model, second);
        EXPECT_NEAR(shared, SharedArea(before, before->FindBody(2)), 1e-9);
        if (d.sharedArea >= 0) {
            EXPECT_NEAR(shared, d.sharedArea, 1e-9);
        } else { // the cylinder's polygonal foot
            EXPECT_NEAR(shared, M_PI * 0.25, 0.03 * M_PI * 0.25);
        }
        int index = 0, trianglesBefore = 0, trianglesAfter = 0;
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b), ++index) {
            EXPECT_TRUE(b->BodyMeshIsOK(false, true, 0, false)) << b->GetId();
            EXPECT_EQ(TrianglesFacingInward(b, centres[static_cast<size_t>(b->GetId() - 1)]), 0) << b->GetId();
            SdrBody* unrefined = before->FindBody(b->GetId());
            b->mVolume = -1.0;
            unrefined->mVolume = -1.0;
            // Refinement splits triangles in their planes: the surface is the same.
            EXPECT_NEAR(b->GetVolume(), unrefined->GetVolume(), 1e-9) << b->GetId();
            EXPECT_GE(b->NumTriangles(), unrefined->NumTriangles()) << b->GetId();
            trianglesBefore += unrefined->NumTriangles();
            trianglesAfter += b->NumTriangles();
        }
        EXPECT_EQ(index, 2);
        EXPECT_GT(trianglesAfter, trianglesBefore);

        ASSERT_TRUE(model->MergeBodyMeshesAndCreateTheGlobalMesh());
        EXPECT_EQ(Intersections(model), 0);
        EXPECT_TRUE(model->VerifyModel(true, 0, false, false, false));
        EXPECT_TRUE(EveryBodyClosed(model));
        const Body& first = d.bodies.front();
        const double box = (first.b.x() - first.a.x()) * (first.b.y() - first.a.y()) * (first.b.z() - first.a.z());
        EXPECT_NEAR(BodyVolumeInModel(model, model->FindBody(1)), box, 1e-6);
    }
}

// A cylinder's side: its kernel triangles are needles between neighbouring
// rulings, and every plane strip of the side is refined to the limit. Its
// second-order triangles: an edge the kernel made keeps its midpoint on the
// true surface through the refinement, a new edge is straight, and the two
// triangles of an edge inside a face agree on its midpoint.
TEST_F(IrregularRefinement, ACylinderIsRefinedAndKeepsItsCurvedMidpoints)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Cylinder(CPos3D(0, 0, 0), 1.0, 6.0, 1, 100));
    ASSERT_TRUE(Mesh(im, bodies, 1.0, true));
    SdrBody* cylinder = im.GetModel()->FindBody(1);
    {
        SdrInterrogationManager plain;
        ASSERT_TRUE(Mesh(plain, bodies, 1.0, false));
        const AngleCount before = CountBelow(plain.GetModel(), 15.0), after = CountBelow(im.GetModel(), 15.0);
        // The kernel's strips along the cylinder are needles; each plane piece
        // of the side is refined to the limit.
        EXPECT_GT(before.below, before.total / 2);
        EXPECT_EQ(after.below, 0);
        EXPECT_GT(after.total, before.total);
    }
    int curved = 0, straight = 0;
    std::map<std::pair<SdrVertex*, SdrVertex*>, std::pair<CPos3D, SdrFacet*>> seen;
    for (SdrTriangle* t = cylinder->FirstTriangle(); t; t = cylinder->NextTriangle(t)) {
        ASSERT_TRUE(t->HasMid());
        for (int k = 0; k < 3; ++k) {
            SdrVertex* a = t->GetVertex((k + 1) % 3);
            SdrVertex* b = t->GetVertex((k + 2) % 3);
            const CPos3D& m = t->Mid(k);
            const CPos3D chord(0.5 * (a->x() + b->x()), 0.5 * (a->y() + b->y()), 0.5 * (a->z() + b->z()));
            const double radius = std::hypot(m.x(), m.y());
            if ((m - chord).Length() < 1e-12) {
                ++straight;
            } else {
                ++curved;
                EXPECT_NEAR(radius, 1.0, 1e-6);
            }
            auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            auto [it, first] = seen.emplace(key, std::make_pair(m, t->GetFacet()));
            if (!first && it->second.second == t->GetFacet()) {
                EXPECT_LT((it->second.first - m).Length(), 1e-12);
            }
        }
    }
    EXPECT_GT(curved, 0);
    EXPECT_GT(straight, 0);
    cylinder->mVolume = -1.0;
    EXPECT_NEAR(cylinder->GetVolume(), 6.0 * M_PI, 0.05 * 6.0 * M_PI);
}

// The kernel's list with a triangle collapsed to a point left out, and with
// a triangle repeated refused with a thrown text.
TEST_F(IrregularRefinement, ADegenerateKernelTriangleIsLeftOutAndARepeatedOneRefused)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(2, 1, 1), 1, 100));
    ASSERT_TRUE(im.DefineAbstractModel(Raw(bodies)));
    TriangleList triangles;
    std::vector<IBody*> skipped;
    ASSERT_TRUE(ConformingKernelTriangles(*kernel.get(), Raw(bodies), kSecondOrderFaceting, FaceterSettings(), 105,
                                          triangles, im.GetModel()->mBodyIdMap, skipped));
    const int key = triangles.front()->GetFaceId();
    const CPos3D corner = triangles.front()->GetCorner(0), mids[3] = {corner, corner, corner};
    triangles.push_back(std::make_unique<CSOTriangle>(key, corner, corner, corner, mids));
    {
        LogCapture log;
        EXPECT_TRUE(im.RefineTempIrregularBodyMesh(triangles));
        EXPECT_EQ(log.Count("  Zero length edges on tri? ["), 1);
        SdrBody* box = im.GetModel()->FindBody(1);
        EXPECT_TRUE(box->BodyMeshIsOK(false, true, 0, false));
        box->mVolume = -1.0;
        EXPECT_NEAR(box->GetVolume(), 2.0, 1e-9);
    }
    SdrInterrogationManager again;
    again.fcc = &settings;
    ASSERT_TRUE(again.DefineAbstractModel(Raw(bodies)));
    again.GetModel()->mBodyIdMap = im.GetModel()->mBodyIdMap;
    triangles.push_back(ReversedTriangle(*triangles.front()));
    try {
        again.RefineTempIrregularBodyMesh(triangles);
        ADD_FAILURE() << "a repeated triangle was accepted";
    } catch (const cmu_text_error& e) {
        EXPECT_NE(std::string(e.what()).find("tri cannot preexist"), std::string::npos);
    }
}

// A refinement pass by hand: a needle strip and a sliver too thin to break,
// each in a temporary mesh of its own (flat triangles).
class RefinementPieces : public stitchtest::FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        im.secondOrderFaceting = false;
        temp = std::make_unique<SdrMesh>(AString(L"temp"));
        temp->SetBoundingBox(-1, -1, -1, 11, 2, 1);
    }
    // A rectangle of the length and width in z = 0 as two triangles of the key.
    SdrFacet* Strip(double length, double width, int key)
    {
        const CPos3D a(0, 0, 0), b(length, 0, 0), c(length, width, 0), d(0, width, 0);
        EXPECT_TRUE(im.IssueTriangleIntoTempMesh(CFlatTriangle(key, a, b, c), key, temp.get()));
        EXPECT_TRUE(im.IssueTriangleIntoTempMesh(CFlatTriangle(key, a, c, d), key, temp.get()));
        return SdrAsFacet(temp->GetFacetById(key));
    }
    std::unique_ptr<SdrMesh> temp;
};

TEST_F(RefinementPieces, ANeedleStripIsRefinedUntilNoTriangleIsBad)
{
    for (double ar : {1.0, 2.0, 10.0}) {
        SCOPED_TRACE(ar);
        SetUp();
        SdrFacet* strip = Strip(10.0, 0.1, 500);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->type, 2);
        EXPECT_EQ(strip->object2did, 500);
        LogCapture log;
        EXPECT_TRUE(im.RefineFacetForAspectRatio(temp.get(), strip, ar, true));
        EXPECT_TRUE(log.Contains("No bad tris"));
        const double c = std::cos(LimitAngle(ar) / kDeg);
        std::vector<std::unique_ptr<bsm_triangle>> bad;
        EXPECT_TRUE(im.CollectBadAspectRatioTriangles(strip, bad, c * c, 10.0, false));
        EXPECT_TRUE(bad.empty());
        double area = 0.0;
        for (bsm_element* e = strip->FirstElement(); e; e = strip->NextElement(e)) {
            auto* t = static_cast<bsm_triangle*>(e);
            area += t->GetArea();
            if (!Framed(t)) {
                EXPECT_GE(SmallestAngle(t), LimitAngle(ar) - 1e-6);
            }
        }
        EXPECT_GT(strip->NumElements(), 2);
        EXPECT_NEAR(area, 1.0, 1e-12);
        EXPECT_TRUE(temp->VerifyMesh(false, 0, false));
    }
}

TEST_F(RefinementPieces, ASliverBelowTheAltitudeThresholdIsLeftAlone)
{
    // Thinner than ten times MinD: no triangle is counted bad, nothing changes.
    SdrFacet* sliver = Strip(1.0, 5.0 * bsm::MinD, 600);
    const int changes = temp->change_count;
    LogCapture log;
    EXPECT_TRUE(im.RefineFacetForAspectRatio(temp.get(), sliver, 2.0, true));
    EXPECT_EQ(temp->change_count, changes);
    EXPECT_TRUE(log.Contains("ipass=0 No bad tris"));
    EXPECT_TRUE(log.Contains("Number of small alt tri's = 2"));
    EXPECT_EQ(sliver->NumElements(), 2);
}

// A facet is refined only when one of its key's faces has an aspect ratio
// above 0; the smallest of them is the target.
TEST_F(RefinementPieces, TargetAspectRatioOfAKey)
{
    SdrModel* model = im.GetModel();
    model->mBodyIdMap[500] = {5, -6};
    model->mBodyIdMap[501] = {INT_MIN};
    struct Case {
        double ar5, ar6; // -2: no entry
        double target;
    };
    for (const Case& c : {Case{3, 2, 2}, Case{3, -1, 3}, Case{-2, 0, 0}, Case{-2, -2, -1}, Case{-1, -1, -1}}) {
        settings.entities.clear();
        if (c.ar5 > -2)
            settings.entities[5] = FaceterSettings{c.ar5, -1, -1, 5};
        if (c.ar6 > -2)
            settings.entities[6] = FaceterSettings{c.ar6, -1, -1, 6};
        EXPECT_EQ(im.TargetAspectRatio(500, &settings, model), c.target) << c.ar5 << " " << c.ar6;
    }
    EXPECT_EQ(im.TargetAspectRatio(502, &settings, model), -1);
    EXPECT_EQ(im.TargetAspectRatio(500, nullptr, model), -1);
    EXPECT_THROW(
        try { im.TargetAspectRatio(501, &settings, model); } catch (const cmu_text_error& e) {
            EXPECT_NE(std::string(e.what()).find("regfid < 0"), std::string::npos);
            throw;
        },
        cmu_text_error);

    // Unset or 0: the strip keeps its two needles.
    Strip(10.0, 0.1, 500);
    settings.entities.clear();
    settings.entities[5] = FaceterSettings{0, -1, -1, 5};
    LogCapture log;
    EXPECT_EQ(im.RefineFacetsForAspectRatio(temp.get(), &settings, model), 1);
    EXPECT_TRUE(log.Contains("DARBFLR:: Facet 500: target aspect ratio =0.000000e+00"));
    EXPECT_EQ(temp->num_triangles, 2);
}

TEST_F(RefinementPieces, DegenerateAndRepeatedTriangles)
{
    const CPos3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    {
        LogCapture log;
        EXPECT_FALSE(im.IssueTriangleIntoTempMesh(CFlatTriangle(7, a, b, b), 7, temp.get()));
        EXPECT_TRUE(log.Contains("  Zero length edges on tri? ["));
        EXPECT_EQ(temp->num_triangles, 0);
    }
    ASSERT_TRUE(im.IssueTriangleIntoTempMesh(CFlatTriangle(7, a, b, c), 7, temp.get()));
    EXPECT_THROW(im.IssueTriangleIntoTempMesh(CFlatTriangle(8, c, b, a), 8, temp.get()), cmu_text_error);
    // A triangle of the other faceting mode is skipped.
    const CPos3D mids[3] = {a, b, c};
    EXPECT_TRUE(im.IssueTriangleIntoTempMesh(CSOTriangle(9, a, c, CPos3D(-1, 0, 0), mids), 9, temp.get()));
    EXPECT_EQ(temp->num_triangles, 1);
}

} // namespace
