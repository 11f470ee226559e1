// The mesher front end on bodies of the real kernel: the pipeline's stages,
// its flags and failures, model size, faceting and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "../../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherTestSupport.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::BodyPtr;
using stitchtest::Kernel;
using stitchtest::LogCapture;
using stitchtest::Raw;
using stitchtest::Scratch;

// Global vertices whose link holds body vertices of more than one body.
int SharedGlobalVertices(SdrModel* model)
{
    int n = 0;
    // Walks the model's own mesh, not the body meshes: bodies meet only through the links of these
    // global vertices.
    SdrMesh* mesh = model->GetMesh();
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v)) {
        // A set, because one body may have several vertices in the same link and must still count
        // as one owner. A vertex without a link leaves it empty and is not counted.
        std::set<const void*> owners;
        if (v->mLink)
            for (SdrVertex* b : v->mLink->mMembers)
                owners.insert(b->GetOwner());
        n += owners.size() > 1;
    }
    return n;
}

using FrontEnd = stitchtest::FrontEndTest;

TEST_F(FrontEnd, TouchingBoxesAreMeshedTogetherAndLinkedThroughTheModelMesh)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    // Shares the whole side x = 1 with the first box, so the four corners there belong to both.
    bodies.push_back(kernel.Box(CPos3D(1, 0, 0), CPos3D(2, 1, 1), 2, 200));
    LogCapture log;
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
    SdrModel* model = im.GetModel();
    EXPECT_EQ(model->stitchMode, 0);
    EXPECT_TRUE(log.Contains("Irreg union succeeded"));
    EXPECT_TRUE(log.Contains("SdrIM::MIBTRRB             2 bodies irreg unioned. 0 bodies skipped"));
    // Both bodies came through the union, so none is left for the one-by-one faceting counted
    // next.
    EXPECT_EQ(model->unionBodyCount, 2);
    EXPECT_EQ(model->facetedBodyCount, 0);
    ASSERT_EQ(model->NumBodies(), 2);
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        EXPECT_EQ(b->NumFaces(), 6);
        // Six square sides need at least two triangles each; the mesher may make more.
        EXPECT_GE(b->NumTriangles(), 12);
        // Overwrites the stored volume, so that the 1.0 expected next has to be worked out afresh
        // and cannot be an old value.
        b->mVolume = -1.0;
        EXPECT_NEAR(b->GetVolume(), 1.0, 1e-9);
        EXPECT_TRUE(b->BodyMeshIsOK(false, true, 0, false));
    }
    // The four corners of the common face at least are shared.
    EXPECT_GE(SharedGlobalVertices(model), 4);
    // MinD follows the box: 1e-9 of its size.
    EXPECT_NEAR(model->GetMinD(), 2e-9, 1e-15);
    EXPECT_TRUE(model->VerifyModel(true, 0, false, false, false));
}

// Bodies the kernel leaves out of the union (here a wire) are faceted one by
// one afterwards when the model ignores union errors; otherwise the pipeline
// fails; with no kernel at all it fails hard.
TEST_F(FrontEnd, BodiesLeftOutOfTheUnion)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    bodies.push_back(kernel.Box(CPos3D(1, 0, 0), CPos3D(2, 1, 1), 2, 200));
    BodyPtr wire(kernel->MakeRectangle(2, 1, -1));
    stitchtest::StampIds(wire.get(), 7, 700);
    // Plain pointers only: bodies and wire keep ownership and must outlive every front end that is
    // given this list.
    std::vector<IBody*> raw = Raw(bodies);
    raw.push_back(wire.get());
    {
        LogCapture log;
        ASSERT_TRUE(im.DefineBodies(raw, false));
        EXPECT_TRUE(log.Contains("   1 bodies failed in irreg union (or had errors in mesh). Error ignored"));
        EXPECT_EQ(log.Count("Body 7 skipped in irreg union. Facet it"), 1);
        EXPECT_EQ(im.GetModel()->stitchMode, 0);
        // The counts split the input of three: two bodies meshed by the union, one faceted
        // afterwards.
        EXPECT_EQ(im.GetModel()->unionBodyCount, 2);
        EXPECT_EQ(im.GetModel()->facetedBodyCount, 1);
    }
    {
        // Only the wire: the union meshes no body at all.
        SdrInterrogationManager wireOnly;
        // A front end made by hand needs its settings table and kernel set before DefineBodies;
        // the fixture's im is not involved here.
        wireOnly.fcc = &settings;
        wireOnly.geom_kernel = kernel.get();
        ASSERT_TRUE(wireOnly.DefineBodies({wire.get()}, false));
        EXPECT_EQ(wireOnly.GetModel()->unionBodyCount, 0);
        EXPECT_EQ(wireOnly.GetModel()->facetedBodyCount, 1);
        // The list keeps what the union left over, which is the work of the one-by-one stage.
        EXPECT_EQ(wireOnly.bodiesToFacet, std::vector<IBody*>{wire.get()});
    }
    {
        SdrInterrogationManager strict;
        strict.fcc = &settings;
        strict.geom_kernel = kernel.get();
        // Has to be set before DefineBodies, as the flag decides there whether the left-out wire
        // ends the pipeline.
        strict.GetModel()->ignoreIrregUnionErrors = false;
        LogCapture log;
        EXPECT_FALSE(strict.DefineBodies(raw, false));
        EXPECT_TRUE(log.Contains("   1 bodies failed in irreg union (or had errors in mesh). Error NOT ignored"));
        EXPECT_TRUE(log.Contains("  cant ignore irreg union error"));
    }
    {
        // The kernel pointer is deliberately left unset. The two touching boxes would otherwise
        // mesh without trouble, so the failure comes from the missing kernel alone.
        SdrInterrogationManager noKernel;
        noKernel.fcc = &settings;
        LogCapture log;
        // The error does not escape as an exception: the call returns false and the caught text
        // goes to the log.
        EXPECT_FALSE(noKernel.DefineBodies(Raw(bodies), false));
        EXPECT_TRUE(log.Contains("Geom Kernel is NULL?? how come?"));
        EXPECT_TRUE(log.Contains(" The caught string is: geom_kernel Kernel pointer is null???"));
    }
}

TEST_F(FrontEnd, FailuresAndFilters)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    {
        // No settings table: false, with the caught text in the log.
        LogCapture log(L"SdrIM", 2);
        im.fcc = nullptr;
        EXPECT_FALSE(im.DefineBodies(Raw(bodies), false));
        EXPECT_TRUE(log.Contains("fcc is null?? why?"));
        EXPECT_TRUE(log.Contains(" The caught string is: Stopping because fcc is null"));
        // The check on the settings comes before any body is added, so the model is still empty
        // after the failure.
        EXPECT_EQ(im.GetModel()->NumBodies(), 0);
        // Restores the table, because im is used again at the end of this test.
        im.fcc = &settings;
    }
    // A body without an id cannot be faceted.
    {
        SdrInterrogationManager other;
        other.fcc = &settings;
        // Turns the union off so that the body goes straight to the faceting that needs its id.
        other.use_irreg_union_in_ftm = false;
        BodyPtr noId = kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 300);
        // Clears the id the box was made with; nothing else about the body is changed.
        noId->SetID(id::invalidID);
        LogCapture log;
        EXPECT_FALSE(other.DefineBodies({noId.get()}, false));
        EXPECT_TRUE(log.Contains(" input model has no body IDs."));
    }
    // Non-model bodies are dropped.
    bodies.push_back(kernel.Box(CPos3D(3, 0, 0), CPos3D(4, 1, 1), 2, 200));
    bodies.back()->SetDisplayFlags(8);
    LogCapture log;
    std::vector<IBody*> raw = Raw(bodies);
    // The list is edited in place. Only the pointer to Box2 goes; the body itself is still owned
    // by bodies.
    EXPECT_TRUE(im.RemoveUnknownBodies(raw));
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_TRUE(log.Contains(" IBody 2 Box2 is non model. Removed."));
}

TEST_F(FrontEnd, WireBodiesAndAnEmptyBodyList)
{
    // No body at all: the model-level stages still run.
    EXPECT_TRUE(im.DefineBodies({}, false));
    BodyPtr wire(kernel->MakeRectangle(2, 1, -1));
    stitchtest::StampIds(wire.get(), 7, 700);
    SdrInterrogationManager ignoring;
    ignoring.fcc = &settings;
    ignoring.use_irreg_union_in_ftm = false;
    EXPECT_TRUE(ignoring.DefineBodies({wire.get()}, false));
    // The wire is still entered in the model under its id 7, but with no triangles and no line
    // segments, as wires are ignored by default.
    EXPECT_EQ(ignoring.GetModel()->FindBody(7)->NumTriangles(), 0);
    EXPECT_EQ(ignoring.GetModel()->FindBody(7)->GetMesh()->lineseg_list.size(), 0u);
    // With wire bodies meshed, the edges follow the kernel's edges.
    SdrInterrogationManager meshing;
    meshing.fcc = &settings;
    meshing.geom_kernel = kernel.get();
    // Lets the wire through to the mesher; unlike the case above, this one also has a kernel and
    // leaves the union on.
    meshing.ignoreWireBodies = false;
    EXPECT_TRUE(meshing.DefineBodies({wire.get()}, false));
    SdrBody* body = meshing.GetModel()->FindBody(7);
    // The rectangle has four sides, so at least four segments; a side may be split into more. It
    // encloses no meshed surface, hence no triangles.
    EXPECT_GE(body->GetMesh()->lineseg_list.size(), 4u);
    EXPECT_EQ(body->NumTriangles(), 0);
    // The mark sits on the global vertex, reached from each body vertex through the target of its
    // link.
    for (SdrVertex* v = body->FirstVertex(); v; v = body->NextVertex(v))
        EXPECT_EQ(v->mLink->mTarget->mWireMark, 1);
}

TEST_F(FrontEnd, SecondOrderFacetingKeepsCurvedMidpoints)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Sphere(CPos3D(0, 0, 0), 2.0, 1, 100));
    // Second-order faceting is on by default, so no flag is set here; the flat case below has to
    // turn it off.
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
    SdrBody* sphere = im.GetModel()->FindBody(1);
    ASSERT_NE(sphere, nullptr);
    int curved = 0, total = 0;
    for (SdrTriangle* t = sphere->FirstTriangle(); t; t = sphere->NextTriangle(t)) {
        ++total;
        ASSERT_TRUE(t->HasMid());
        // Midpoints count as curved when they leave the straight chords between the three corners
        // passed in.
        if (SdrModelMaker::MidpointsAreCurved(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), t->mMid->data()))
            ++curved;
        // Every stored midpoint lies on the sphere.
        for (const CPos3D& m : *t->mMid)
            EXPECT_NEAR(std::sqrt(m.x() * m.x() + m.y() * m.y() + m.z() * m.z()), 2.0, 1e-6);
    }
    EXPECT_GT(total, 20);
    // No triangle of a sphere is flat, so all of them must pass the curved test, not just some.
    EXPECT_EQ(curved, total);
    sphere->mVolume = -1;
    // The exact volume is 4/3 * pi * 2^3, about 33.5. Triangles only approximate the surface, so 5
    // percent, about 1.7, is allowed.
    EXPECT_NEAR(sphere->GetVolume(), 4.0 / 3.0 * M_PI * 8.0, 0.05 * 4.0 / 3.0 * M_PI * 8.0);
    // Flat faceting gives straight edges.
    SdrInterrogationManager flat;
    flat.fcc = &settings;
    flat.geom_kernel = kernel.get();
    // Must be set before DefineBodies; the same sphere is then meshed again without midpoints.
    flat.secondOrderFaceting = false;
    ASSERT_TRUE(flat.DefineBodies(Raw(bodies), false));
    SdrBody* flatSphere = flat.GetModel()->FindBody(1);
    for (SdrTriangle* t = flatSphere->FirstTriangle(); t; t = flatSphere->NextTriangle(t))
        EXPECT_FALSE(t->HasMid());
}

TEST_F(FrontEnd, ModelSizeFromTheBodies)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(4, 1, 1), 1, 100));
    // This box encloses the first one, so it alone decides the result, even though its id is 0.
    bodies.push_back(kernel.Box(CPos3D(-10, -10, -10), CPos3D(10, 10, 10), 0, 200));
    double b[6];
    LogCapture log;
    EXPECT_TRUE(SdrComputeBodyBoxes(Raw(bodies), b[0], b[1], b[2], b[3], b[4], b[5]));
    // The values returned are the tight ones, -10 and 10: the padding percentage in the log does
    // not widen them.
    EXPECT_NEAR(b[0], -10, 1e-6);
    EXPECT_NEAR(b[3], 10, 1e-6);
    EXPECT_TRUE(log.Contains("Tight Box Dimensions"));
    EXPECT_TRUE(log.Contains("PaddingPercentage= 5.0"));
    // Largest side 4, times 1e-9. The two environment variables below replace this value in
    // different ways.
    EXPECT_NEAR(SdrComputeModelMinD(0, 0, 0, 4, 1, 1), 4e-9, 1e-18);
    {
        ScopedEnv limit("LimitMinDToResAbs", "1");
        // Here the variable acts as a lower limit: 4e-9 from the size is too small and is raised
        // to 1e-6.
        EXPECT_EQ(SdrComputeModelMinD(0, 0, 0, 4, 1, 1), 1e-6);
    }
    {
        ScopedEnv abs("UseAcisResAbsForMinD", "1");
        // The size would give 4000 * 1e-9 = 4e-6, already above 1e-6. Getting exactly 1e-6 shows
        // that this variable replaces the value and is no lower limit.
        EXPECT_EQ(SdrComputeModelMinD(0, 0, 0, 4000, 1, 1), 1e-6);
    }
    // No body: the empty box, a negative MinD and extents that cannot be set.
    std::vector<IBody*> none;
    // The array still holds the box of the two bodies, so the 100 checked next proves that the
    // call wrote its outputs for an empty list too.
    SdrComputeBodyBoxes(none, b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(b[0], 100);
    EXPECT_LT(SdrComputeModelMinD(b[0], b[1], b[2], b[3], b[4], b[5]), 0);
}

TEST_F(FrontEnd, FacetingSettingsAndEdgeProtection)
{
    double ar, nd, sd;
    im.fcc = nullptr;
    // Without a table the built-in defaults come back: 10, 15 and 0.
    im.GetFacetingSettings(5, ar, nd, sd);
    EXPECT_EQ(ar, 10);
    EXPECT_EQ(nd, 15);
    EXPECT_EQ(sd, 0);
    im.fcc = &settings;
    im.GetFacetingSettings(5, ar, nd, sd);
    // With a table that has no entry for face 5 the result is -1, meaning unset, and not the
    // built-in 10.
    EXPECT_EQ(ar, -1);
    // Settings with an invalid id belong to no entity, so they must not create an entry.
    im.SetFacetingSettings(FaceterSettings{1, 2, 3, id::invalidID});
    EXPECT_TRUE(settings.entities.empty());

    // Merge: a curved face takes the model level for its unset values, a
    // planar face with straight edges the simple values.
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Cylinder(CPos3D(0, 0, 0), 1, 2, 1, 100));
    settings.modelLevel = FaceterSettings{10, 20, 0.01, id::invalidID};
    // The cylinder has one curved side and two flat caps. The loop keeps the last cap it meets;
    // either one serves, as both have a circular edge.
    int curvedId = -1, planarId = -1;
    {
        OwnedKernelFaces faces;
        bodies[0]->GetFaces(faces.faces);
        for (IEditableFace* f : faces.faces)
            (f->IsPlanar() ? planarId : curvedId) = f->GetID();
    }
    // Only the first value is set for the curved face. The merge has to keep this 5 and fill the
    // other two from the model level, giving 5, 20 and 0.01.
    settings.entities[curvedId] = FaceterSettings{5, -1, -1, curvedId};
    im.MergeModelLevelSettingsIntoFaceLevelSettings(Raw(bodies), &settings);
    const FaceterSettings c = LookUpSettings(&settings, curvedId);
    EXPECT_EQ(c.AR, 5);
    EXPECT_EQ(c.ND, 20);
    EXPECT_EQ(c.SD, 0.01);
    // The cylinder's caps have a circular edge: not simple, so the model level.
    EXPECT_EQ(LookUpSettings(&settings, planarId).ND, 20);

    // The model-level SD protects every curved face and no flat face.
    ASSERT_TRUE(im.DefineBodies(Raw(bodies), false));
    // Checked as an equality for every face, so a flat face that is protected fails just like a
    // curved face that is not.
    for (SdrBody* b = im.GetModel()->FirstBody(); b; b = im.GetModel()->NextBody(b))
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f))
            EXPECT_EQ(f->mFlag, f->mCurvature == 1) << f->GetId();
    // The body takes the model level's 10 and 20; the 5 given to its curved face does not spread
    // to it. The id returned is the body's own.
    const FaceterSettings body = im.GetBodyFacetingSettings(im.GetModel()->FindBody(1), &settings);
    EXPECT_EQ(body.AR, 10);
    EXPECT_EQ(body.ND, 20);
    EXPECT_EQ(body.id, 1);
}

TEST_F(FrontEnd, AbstractModelHoldsBodiesAndFacesOnly)
{
    std::vector<BodyPtr> bodies;
    bodies.push_back(kernel.Box(CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, 100));
    ASSERT_TRUE(im.DefineAbstractModel(Raw(bodies)));
    bodies.push_back(kernel.Box(CPos3D(2, 0, 0), CPos3D(3, 1, 1), 2, 200));
    // Body 1 is passed a second time along with the new body 2. The model must end up with two
    // bodies, not three.
    ASSERT_TRUE(im.DefineAbstractModel(Raw(bodies)));
    SdrModel* model = im.GetModel();
    EXPECT_EQ(model->NumBodies(), 2);
    EXPECT_EQ(model->FindBody(2)->NumFaces(), 6);
    // Body 2's face ids are numbered from 200, so 205 is found only if its faces were entered.
    EXPECT_NE(model->FindFace(205), nullptr);
    // This path makes no mesh: the body exists with its faces but has no triangles.
    EXPECT_EQ(model->FindBody(1)->NumTriangles(), 0);
    EXPECT_EQ(model->FindBody(2)->GetName(), "Box2");
}

} // namespace
