// The model maker's small mesh operations and its whole-model passes: facet
// ids, tough insertion locations, facet listings, facet importance, thickness,
// quality refinement of body meshes, loop-point hashes and the reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "../../mesh/ProcessStateReset.h"
#include "MakerTestModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "StitcherTestSupport.h"

namespace {

using meshtest::ScopedEnv;
using stitchtest::LogCapture;
using stitchtest::Scratch;

// Asking again for coordinates already used in a body has to return the vertex that is there, not
// a second one. Tests rely on this when they fetch a corner anew, as the edge hash check does with
// V(one, 0, 1), whose triangle is only found if the vertex is the same.
SdrVertex* V(SdrBody* body, double x, double y, double z = 0.0)
{
    return SdrModelMaker::GetBodyVertex(x, y, z, body);
}

// A body triangle on a facet of a new face of the body.
SdrTriangle* Tri(SdrBody* body, SdrVertex* a, SdrVertex* b, SdrVertex* c, int faceId)
{
    // Each call makes its own face and facet, so two triangles made here never share a facet even
    // when they are coplanar. A test that needs two triangles on one facet builds them by hand.
    // The caller picks faceId and keeps it distinct for each triangle; the facet asks for no
    // particular id.
    SdrFace* face = SdrModelMaker::CreateFace(faceId, body);
    SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
    SdrModelMaker::CreateCofacet(face, facet, 0);
    return SdrModelMaker::IssueBodyTriangle(a, b, c, facet, body);
}

// The twelve outward triangles of an axis-aligned box, each on a face of its own.
void BoxBody(SdrBody* body, double s, int firstFace)
{
    // The bits of a corner's index choose its coordinates: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 (binary 101) is therefore (s, 0, s).
    SdrVertex* c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = V(body, (i & 1) * s, ((i >> 1) & 1) * s, ((i >> 2) & 1) * s);
    // Each row goes round one side so that its normal points out of the box. The first row starts
    // (0,0,0), (0,s,0), (s,s,0), which gives a normal along -z for the side at z = 0. Both
    // triangles of a side start at q[0] and so keep that order; swapping two entries would turn a
    // side inwards.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int face = firstFace;
    for (const auto& q : quads) {
        // The ids run from firstFace to firstFace + 11, so boxes in one model need starting ids at
        // least twelve apart.
        Tri(body, c[q[0]], c[q[1]], c[q[2]], face++);
        Tri(body, c[q[0]], c[q[2]], c[q[3]], face++);
    }
}

TEST(ModelMakerOperations, AFacetIdInUseIsAClashAndGetsANewId)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrFacet* first = SdrModelMaker::IssueGlobalFacet(body, 40);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 40);
    LogCapture log;
    SdrFacet* second = SdrModelMaker::IssueGlobalFacet(body, 40);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->bsm_facet::id, 40);
    EXPECT_TRUE(log.Contains("ID clash? Asked for id= 40, issue bsm facet returned null"));
    // The clash must leave the first facet registered under 40; the newcomer gets another id and
    // does not replace it in the mesh's lookup.
    EXPECT_EQ(body->GetMesh()->GetFacetById(40), first);
}

TEST(ModelMakerOperations, ToughInsertionLocations)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    // On an edge: splitting (a, b, o) at v makes (v, o, a) and (v, b, o).
    for (int existing : {0, 1, 2}) {
        // The body ids 10, 11 and 12 come back in the expected log texts, so they must change
        // together with those. The face ids (1 and 2, 101 and 102, 201 and 202) keep the three
        // bodies apart within the one model.
        SdrBody* body = SdrModelMaker::CreateBody(10 + existing, false, model.get());
        SdrVertex *a = V(body, 0, 0), *b = V(body, 2, 0), *o = V(body, 1, 1), *v = V(body, 1, -1);
        Tri(body, a, b, o, 100 * existing + 1);
        if (existing == 1)
            Tri(body, v, a, o, 100 * existing + 2); // (v, o, a) reversed
        // Either order of an existing triangle makes the location tough: case 1 holds one of the
        // two new triangles reversed, case 2 holds the other one exactly as the split would make
        // it. Only the logged reason differs, and case 0 with neither triangle is the control.
        if (existing == 2)
            Tri(body, v, b, o, 100 * existing + 2); // (v, b, o) in the same order
        SdrEdge* edge = body->FindEdge(a, b);
        ASSERT_NE(edge, nullptr);
        LogCapture log;
        EXPECT_EQ(SdrModelMaker::IsToughInsertionOnEdge(body, edge, v), existing != 0) << existing;
        if (existing == 1) {
            EXPECT_TRUE(log.Contains("preexists in opp order in body 11. Treating it as tough"));
        }
        if (existing == 2) {
            EXPECT_TRUE(log.Contains("preexists in same order in body 12. ToughInsLocOnEdge"));
        }
    }
    // In a triangle: only a triangle (p, q, v) in the triangle's own order counts.
    for (bool forward : {true, false}) {
        // Both bodies use the same coordinates in one model, and body 20 already holds (p, q, v)
        // when body 21 is asked. The false for body 21 thus also shows that a matching triangle in
        // another body does not count.
        SdrBody* body = SdrModelMaker::CreateBody(forward ? 20 : 21, false, model.get());
        SdrVertex *p = V(body, 0, 0), *q = V(body, 2, 0), *r = V(body, 1, 2), *v = V(body, 1, -1);
        SdrTriangle* t = Tri(body, p, q, r, forward ? 401 : 501);
        if (forward)
            Tri(body, p, q, v, 402);
        else
            Tri(body, q, p, v, 502);
        LogCapture log;
        EXPECT_EQ(SdrModelMaker::IsToughInsertionOnTriangle(body, t, v), forward);
        EXPECT_EQ(log.Contains("preexists in forward order in body 20. ToughInsLocOnTri"), forward);
    }
}

TEST(ModelMakerOperations, VerticesAndEdgesMapToTheirGlobalCounterparts)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    SdrBody* one = SdrModelMaker::CreateBody(1, false, model.get());
    SdrBody* two = SdrModelMaker::CreateBody(2, false, model.get());
    SdrVertex *a1 = V(one, 0, 0), *b1 = V(one, 1, 0);
    SdrVertex *a2 = V(two, 0, 0), *b2 = V(two, 1, 0);
    Tri(one, a1, b1, V(one, 0, 1), 1);
    // This triangle runs along the shared edge from b to a, against the direction in body one, so
    // the two lie on opposite sides of it like neighbours in one surface. Both body edges then map
    // to a single global edge.
    Tri(two, b2, a2, V(two, 0, -1), 2);

    SdrVertex* g = SdrModelMaker::GetLinkedGlobalVertex(a1);
    ASSERT_NE(g, a1);
    EXPECT_EQ(SdrModelMaker::GetLinkedGlobalVertex(a2), g);
    EXPECT_EQ(SdrModelMaker::GetGlobalVertexId(a1), g->GetId());
    EXPECT_EQ(SdrModelMaker::GetGlobalVertexId(nullptr), id::invalidID);
    // The x of 1e-9 is far below the model's MinD of 1e-6, so the search has to find the existing
    // vertex although the coordinates are not exactly equal.
    EXPECT_EQ(SdrModelMaker::FindGlobalVertexAt(model.get(), 1e-9, 0, 0), g);

    SdrEdge* globalEdge = model->GetMesh()->FindEdge(g, SdrModelMaker::GetLinkedGlobalVertex(b1));
    ASSERT_NE(globalEdge, nullptr);
    EXPECT_EQ(SdrModelMaker::GetBodyEdgeOnBody(globalEdge, one), one->FindEdge(a1, b1));
    EXPECT_EQ(SdrModelMaker::GetBodyEdgeOnBody(globalEdge, two), two->FindEdge(a2, b2));
    // A body without any triangle has no edge to offer, and the answer is null, not an edge of
    // another body.
    SdrBody* three = SdrModelMaker::CreateBody(3, false, model.get());
    EXPECT_EQ(SdrModelMaker::GetBodyEdgeOnBody(globalEdge, three), nullptr);

    // The opposite hash sum of a body edge is the hash value of its triangle's third node.
    SdrEdge* e1 = one->FindEdge(a1, b1);
    // Only one triangle of body one lies on this edge, so the sum has a single term and can be
    // compared directly with one hash value. The triangle of body two does not enter, because e1
    // belongs to body one's mesh.
    EXPECT_EQ(SdrModelMaker::EdgeOppositeHashSum(e1, false), one->FindTriangle(a1, b1, V(one, 0, 1))
                                                                  ->GetOppositePoint(e1)
                                                                  ->hash_value);
}

TEST(ModelMakerOperations, FacetListingsAndDuplicateFaceSets)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    SdrFacet* facet = SdrModelMaker::CreateFacet(model.get(), nullptr, 77);
    ASSERT_NE(facet, nullptr);
    std::vector<SdrFace*> faces;
    // Fifteen faces are three more than the listing prints. The alternating last argument of
    // CreateCofacet shows up behind the face id, as in 500-0 and 501-1.
    for (int i = 0; i < 15; ++i) {
        faces.push_back(SdrModelMaker::CreateFace(500 + i, body));
        SdrModelMaker::CreateCofacet(faces.back(), facet, i % 2);
    }
    {
        LogCapture log;
        SdrModelMaker::PrintFacetFaces("  label", facet);
        // The warning appears once for each face past the twelfth, 15 - 12 = 3 times. The last
        // face listed is 511, index 11, with the odd side 1.
        EXPECT_EQ(log.Count("   Too many faces on the facet. Stopping iwh the first 12"), 3);
        EXPECT_TRUE(log.Contains("  label: Facet 77 is on 15 faces {   500-0,    501-1, "));
        EXPECT_TRUE(log.Contains("   511-1, }"));
        EXPECT_FALSE(log.Contains("512-"));
    }
    {
        LogCapture log;
        SdrModelMaker::ReportDuplicateGlobalFacets(model.get(), faces.data(), 15);
        EXPECT_TRUE(log.Contains("  VMF fft 77 has the same list of faces!"));
    }
    {
        LogCapture log;
        // All fourteen of these faces lie on facet 77, but the facet also has face 500. A part of
        // a facet's faces is not a duplicate; the whole set has to agree.
        SdrModelMaker::ReportDuplicateGlobalFacets(model.get(), faces.data() + 1, 14);
        EXPECT_FALSE(log.Contains("VMF fft"));
    }
    std::string text;
    // A null facet is neither skipped nor an error: it counts towards the returned 3 and is
    // printed as invalidID. Each id is right-aligned to six characters and followed by a space, so
    // 77 becomes four spaces, 77 and one space. The expected text pads invalidID in the same way,
    // which needs its printed form to fit in six characters.
    EXPECT_EQ(SdrModelMaker::FormatFacetIds(text, {facet, nullptr, facet}), 3);
    EXPECT_EQ(text, "    77 " + std::string(6 - std::to_string(id::invalidID).size(), ' ') +
                        std::to_string(id::invalidID) + "     77 ");

    // Body facets by their face sets: the first in list order, none for another set.
    SdrFacet* bodyFacet = SdrModelMaker::GetOrCreateBodyFacet(body, {faces[0], faces[1]});
    // The faces are given in the opposite order to show that the order does not matter, while the
    // next check shows that a subset does not match.
    EXPECT_EQ(SdrModelMaker::FindBodyFacetWithFaces(body, {faces[1], faces[0]}), bodyFacet);
    EXPECT_EQ(SdrModelMaker::FindBodyFacetWithFaces(body, {faces[1]}), nullptr);
}

// A model facet of two triangles, a w x h rectangle at height z, on the faces.
SdrFacet* RectangleFacet(SdrModel* model, double w, double h, double z, std::initializer_list<SdrFace*> faces)
{
    // The rectangle is cut along the diagonal from (0, 0) to (w, h), so each outer edge has just
    // one triangle. Corners come from the model's shared vertices, so rectangles in one model need
    // different heights z, or they would meet at the origin corner and perhaps along edges. An
    // empty list of faces gives a facet that is on no face.
    SdrFacet* facet = SdrModelMaker::CreateFacet(model, nullptr, id::invalidID);
    for (SdrFace* f : faces)
        SdrModelMaker::CreateCofacet(f, facet, 0);
    SdrVertex* p[4];
    const double xy[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i)
        p[i] = SdrModelMaker::GetGlobalVertex(xy[i][0], xy[i][1], z, model);
    SdrMesh* mesh = model->GetMesh();
    SdrModelMaker::IssueGlobalTriangle(p[0], p[1], p[2], facet, mesh, nullptr);
    SdrModelMaker::IssueGlobalTriangle(p[0], p[2], p[3], facet, mesh, nullptr);
    return facet;
}

TEST(ModelMakerOperations, AVertexInsertedOnAModelEdgeSplitsIt)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    RectangleFacet(model.get(), 4, 2, 0, {SdrModelMaker::CreateFace(1, body)});
    SdrMesh* mesh = model->GetMesh();
    SdrVertex* a = SdrModelMaker::FindGlobalVertexAt(model.get(), 0, 0, 0);
    SdrVertex* b = SdrModelMaker::FindGlobalVertexAt(model.get(), 4, 0, 0);
    SdrEdge* edge = mesh->FindEdge(a, b);
    ASSERT_NE(edge, nullptr);
    SdrVertex* v = SdrModelMaker::GetGlobalVertex(2, 0, 0, model.get());
    ASSERT_NE(v, nullptr);
    // The edge from (0, 0) to (4, 0) is on the rim and bounds one triangle. Splitting it replaces
    // that triangle by two, hence one more in the mesh; an inner edge with two triangles would add
    // two. The old edge is gone afterwards, so the pointer to it must not be used again.
    const int triangles = mesh->num_triangles;
    EXPECT_TRUE(SdrModelMaker::InsertVertexOnGlobalEdge(edge, v, model.get()));
    EXPECT_EQ(mesh->FindEdge(a, b), nullptr);
    EXPECT_NE(mesh->FindEdge(a, v), nullptr);
    EXPECT_NE(mesh->FindEdge(v, b), nullptr);
    EXPECT_EQ(mesh->num_triangles, triangles + 1);

    // An end of the edge cannot split it: refused with a line.
    SdrEdge* side = mesh->FindEdge(b, SdrModelMaker::FindGlobalVertexAt(model.get(), 4, 2, 0));
    ASSERT_NE(side, nullptr);
    LogCapture log;
    EXPECT_FALSE(SdrModelMaker::InsertVertexOnGlobalEdge(side, b, model.get()));
    EXPECT_TRUE(log.Contains("Error in inserting point"));
}

TEST(ModelMakerPasses, FacetImportanceFromAreaShareAndWidth)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    body->mThickness = 100.0; // taken as computed
    SdrFace* a = SdrModelMaker::CreateFace(1, body);
    SdrFace* b = SdrModelMaker::CreateFace(2, body);
    SdrFace* c = SdrModelMaker::CreateFace(3, body);
    // On faces a and b, 30 % of face a (and a small share of b): 2.
    SdrFacet* shared = RectangleFacet(model.get(), 3, 1, 0, {a, b});
    RectangleFacet(model.get(), 7, 1, 1, {a});
    RectangleFacet(model.get(), 50, 1, 2, {b});
    // A strip 0.01 wide (0.01 % of the thickness), alone on face c: -1.
    SdrFacet* strip = RectangleFacet(model.get(), 10, 0.01, 3, {c});
    // A facet without triangles: -1; a facet on no face keeps -10.
    SdrFacet* empty = SdrModelMaker::CreateFacet(model.get(), nullptr, id::invalidID);
    SdrModelMaker::CreateCofacet(c, empty, 0);
    SdrFacet* loose = RectangleFacet(model.get(), 1, 1, 4, {});

    EXPECT_TRUE(SdrModelMaker::ComputeFacetImportance(model.get()));
    EXPECT_EQ(shared->mImportance, 2);
    EXPECT_EQ(strip->mImportance, -1);
    EXPECT_NEAR(strip->mShape[1], 0.01, 1e-4);
    EXPECT_EQ(empty->mImportance, -1);
    EXPECT_EQ(loose->mImportance, -10);

    // The same shared facet at 20 % of both faces goes by its width: wide, so
    // its area class (1).
    auto model2 = NewMakerModel(100);
    SdrBody* body2 = SdrModelMaker::CreateBody(1, false, model2.get());
    // With a thickness of 1 the shared facet, 1 wide, is as wide as the body is thick. Its share
    // is 2 of 2 + 8 = 10 on either face, which is too little for the 2 reached at 30 % above.
    body2->mThickness = 1.0;
    SdrFace* a2 = SdrModelMaker::CreateFace(1, body2);
    SdrFace* b2 = SdrModelMaker::CreateFace(2, body2);
    SdrFacet* shared2 = RectangleFacet(model2.get(), 2, 1, 0, {a2, b2});
    RectangleFacet(model2.get(), 8, 1, 1, {a2});
    RectangleFacet(model2.get(), 8, 1, 2, {b2});
    EXPECT_TRUE(SdrModelMaker::ComputeFacetImportance(model2.get()));
    EXPECT_EQ(shared2->mImportance, 1);
}

// Many faces, each read through its own area: a unit facet is 0.2 % of an
// even face (class 0) and 10 % of an odd one (its area class, 1).
TEST(ModelMakerPasses, FacetImportanceReadsEachFaceItsOwnArea)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
    body->mThickness = 1.0;
    std::vector<SdrFacet*> unit;
    // The faces alternate between a total area of 1 + 499 = 500 and one of 1 + 9 = 10. If a facet
    // were measured against a neighbouring face's area, its class would change, so a mix-up shows
    // at once. The heights step by 0.75 to keep all rectangles apart and end at 95.25, inside the
    // model's box of 100.
    for (int i = 0; i < 64; ++i) {
        SdrFace* face = SdrModelMaker::CreateFace(i + 1, body);
        unit.push_back(RectangleFacet(model.get(), 1, 1, 1.5 * i, {face}));
        if (i % 2 == 0)
            RectangleFacet(model.get(), 49.9, 10, 1.5 * i + 0.75, {face});
        else
            RectangleFacet(model.get(), 9, 1, 1.5 * i + 0.75, {face});
    }
    EXPECT_TRUE(SdrModelMaker::ComputeFacetImportance(model.get()));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(unit[static_cast<size_t>(i)]->mImportance, i % 2 == 0 ? 0 : 1) << i;
}

TEST(ModelMakerPasses, MinEffectiveThicknessIsTheThinnestBody)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    double out = 0.0;
    // A model without bodies is no failure: the call still returns 1, and -1 in the output marks
    // that there is no thickness. The return value alone therefore does not tell whether a
    // thickness was found.
    EXPECT_EQ(SdrModelMaker::ComputeMinEffectiveThickness(model.get(), &out), 1);
    EXPECT_EQ(out, -1.0);
    SdrBody* big = SdrModelMaker::CreateBody(1, false, model.get());
    BoxBody(big, 2.0, 100);
    SdrBody* small = SdrModelMaker::CreateBody(2, false, model.get());
    BoxBody(small, 1.0, 200);
    // Triangles that carry an owner count in the first two sums only: no
    // thickness yet.
    EXPECT_EQ(SdrModelMaker::ComputeMinEffectiveThickness(model.get(), &out), 1);
    EXPECT_EQ(out, -1.0);
    EXPECT_NEAR(small->mAreaSums[1], 6.0, 1e-9);
    // Clearing the owners lets the triangles into the last two sums as well, so the same call now
    // finds a thickness.
    for (SdrBody* b : {big, small})
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
            t->SetOwner(nullptr);
    EXPECT_EQ(SdrModelMaker::ComputeMinEffectiveThickness(model.get(), &out), 1);
    ASSERT_GT(out, 0.0);
    // The ratio of these sums grows with the edge of the cube, so the cube of edge 2 has twice the
    // ratio of the cube of edge 1. The result is twice the smaller ratio, that of the thinner
    // body.
    EXPECT_NEAR(big->mAreaSums[2] / big->mAreaSums[3], 2.0 * small->mAreaSums[2] / small->mAreaSums[3], 1e-9);
    EXPECT_NEAR(out, 2.0 * small->mAreaSums[2] / small->mAreaSums[3], 1e-12);
    EXPECT_NEAR(small->mAreaSums[3], 6.0, 1e-9);
}

TEST(ModelMakerPasses, QualityRefinementOfBodyMeshesFollowsTheEnvironment)
{
    struct Case {
        const char* value; // null: unset
        double angle, ratio;
        bool refines;
    };
    const Case cases[] = {
        {nullptr, 0.1, 100.0, false},
        {"not two numbers", 0.1, 100.0, false},
        {"25 3", 25.0, 3.0, true},
    };
    for (const Case& c : cases) {
        // The angle and the ratio are kept in the stitcher state, which outlives a single model.
        // Without the reset a case could see the values of an earlier one and not its own or the
        // defaults.
        SdrResetStitcherState();
        Scratch scratch;
        ScopedEnv env("RefineBodyMeshForQuality", c.value ? c.value : "");
        // ScopedEnv is given a value in every case, so the unset case starts as an empty variable
        // and is removed here, before the pass reads it.
        if (!c.value)
            unsetenv("RefineBodyMeshForQuality");
        auto model = NewMakerModel(100);
        SdrBody* body = SdrModelMaker::CreateBody(1, false, model.get());
        // A long thin strip: two slivers.
        SdrVertex *p = V(body, 0, 0), *q = V(body, 10, 0), *r = V(body, 10, 1), *s = V(body, 0, 1);
        // Both triangles go on one facet and share the diagonal from p to r. Their smallest angle
        // is about 5.7 degrees (1 against 10), above the default limit of 0.1 and below 25, so
        // only the last case has something to refine.
        SdrFace* face = SdrModelMaker::CreateFace(1, body);
        SdrFacet* facet = SdrModelMaker::IssueGlobalFacet(body, id::invalidID);
        SdrModelMaker::CreateCofacet(face, facet, 0);
        SdrModelMaker::IssueBodyTriangle(p, q, r, facet, body);
        SdrModelMaker::IssueBodyTriangle(p, r, s, facet, body);
        const int before = body->NumTriangles();
        LogCapture log;
        EXPECT_TRUE(SdrModelMaker::RefineBodyMeshesForQuality(model.get()));
        EXPECT_EQ(SdrStitcher().refineMinAngle, c.angle) << (c.value ? c.value : "unset");
        EXPECT_EQ(SdrStitcher().refineAltitudeRatio, c.ratio);
        // Text that cannot be read as two numbers is not the same as an unset variable: the
        // defaults stay in force, but the skip line is not logged.
        EXPECT_EQ(log.Contains("PBM SKIP RefineForQuality Body meshes. Env not set"), c.value == nullptr);
        EXPECT_TRUE(log.Contains("        PBM done"));
        EXPECT_EQ(body->NumTriangles() > before, c.refines) << (c.value ? c.value : "unset");
        EXPECT_EQ(log.Contains("PBM::RFQ added"), c.refines);
    }
}

TEST(ModelMakerPasses, EdgeHashLoopsNeedThreePointsAndBalancedEdges)
{
    // The entries are created at their full number because the hash is given their addresses;
    // growing the vector later would leave it with dangling pointers. The points vector holds the
    // references that keep the points alive behind the plain pointers in the entries.
    std::vector<SdrLoopPoint> entries(4);
    std::vector<bsm::refptr<bsm_point>> points;
    for (int i = 0; i < 4; ++i) {
        points.emplace_back(new bsm_point(i, 0, 0));
        points.back()->id = i + 1;
        entries[i].point = points.back().get();
    }
    SdrEdge* edge = reinterpret_cast<SdrEdge*>(&entries); // never read: only counted
    struct Case {
        int count;
        int unbalanced; // index of an entry with an extra outgoing edge, or -1
        bool ok;
        bool tooFew;
    };
    // The last case has both defects, and both messages are expected: finding too few edges must
    // not hide the unbalanced entry.
    for (const Case& c : {Case{2, -1, false, true}, Case{3, -1, true, false}, Case{4, 1, false, false},
                          Case{2, 0, false, true}}) {
        SdrLoopPointHash hash;
        for (int i = 0; i < c.count; ++i) {
            // Assigning, not appending, drops what the previous case left in the reused entries,
            // such as the second outgoing edge of entry 1.
            entries[i].incoming.assign(1, edge);
            entries[i].outgoing.assign(i == c.unbalanced ? 2 : 1, edge);
            hash.Insert(&entries[i]);
        }
        LogCapture log(L"", 1);
        EXPECT_EQ(SdrModelMaker::CheckEdgeHashLoops(hash), c.ok);
        EXPECT_EQ(log.Contains("  Error in hash. too few edges to form loops 2"), c.tooFew);
        EXPECT_EQ(log.Contains("number of incoming and out going edges dont match"), c.unbalanced >= 0);
    }
}

TEST(ModelMakerPasses, ReportsOfExclusiveAreasAndBodyMeshes)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    struct Row {
        int nb, na;
        double ab, aa;
        const char* note; // null: no line
    };
    // The first row has no triangles before or after and gets no line. Rows with nothing on one
    // side are gained or lost, and the others go by the change relative to the area before: 2 to
    // 2.1 is 5 % and small, 2 to 3 is 50 % and big.
    const Row rows[] = {
        {0, 0, 0.0, 0.0, nullptr},
        {0, 4, 0.0, 2.0, "Body gained exclusive surf area"},
        {4, 0, 2.0, 0.0, "Body lost exclusive surf area"},
        {4, 5, 2.0, 2.1, "Small change to body's exclusive surf area"},
        {4, 9, 2.0, 3.0, "Big change to body's exclusive surf area"},
    };
    int id = 1;
    for (const Row& r : rows) {
        SdrBody* b = SdrModelMaker::CreateBody(id++, false, model.get());
        b->mExclusiveTriangles[0] = r.nb;
        b->mExclusiveTriangles[1] = r.na;
        b->mExclusiveArea[0] = r.ab;
        b->mExclusiveArea[1] = r.aa;
    }
    // Three triangles before and none after would give this body a line of its own, so its absence
    // from the count is due to the flag alone.
    SdrBody* excluded = SdrModelMaker::CreateBody(id, false, model.get());
    excluded->mExclusiveTriangles[0] = 3;
    excluded->mExcludeFromAreaReport = true;
    {
        LogCapture log;
        EXPECT_TRUE(SdrModelMaker::ComputeExclusiveAreaChange(model.get()));
        EXPECT_TRUE(log.Contains("  EATP    Bd Id   Ntri Bef   Ntri Aft"));
        // One heading and four rows with a note make five.
        EXPECT_EQ(log.Count("  EATP "), 5);
        for (const Row& r : rows)
            if (r.note) {
                EXPECT_TRUE(log.Contains(r.note)) << r.note;
            }
        EXPECT_TRUE(log.Contains("5.00000000e-02")); // (2.1 - 2) / 2
    }
    SdrBody* meshBody = SdrModelMaker::CreateBody(40, false, model.get());
    meshBody->SetName("plate");
    Tri(meshBody, V(meshBody, 0, 0), V(meshBody, 1, 0), V(meshBody, 0, 1), 900);
    LogCapture log;
    // Printing twice shows the call counter: CC is 2 in the second listing. The seven bodies are
    // the five rows, the excluded one and this plate. Only the plate has a triangle, so the vertex
    // line appears once per call and setcurpos three times per call.
    SdrModelMaker::PrintBodyMeshes(model.get());
    SdrModelMaker::PrintBodyMeshes(model.get());
    EXPECT_TRUE(log.Contains("Print 7 Body Meshes for the model. CC= 2"));
    EXPECT_TRUE(log.Contains("  Body Id 40; Name= plate"));
    EXPECT_TRUE(log.Contains("   NFacets= 1; NTri= 1; Npts= 3"));
    EXPECT_EQ(log.Count("   BodyVertIds ["), 2);
    EXPECT_EQ(log.Count("setcurpos"), 6);
}

TEST(ModelMakerPasses, AVertexMovesOnlyWhenEveryBodyLetsIt)
{
    Scratch scratch;
    auto model = NewMakerModel(100);
    // Body 1: a fan of four triangles around the origin in the square +-1.
    SdrBody* fan = SdrModelMaker::CreateBody(1, true, model.get());
    SdrVertex* c = V(fan, 0, 0);
    SdrVertex* ring[4] = {V(fan, 1, -1), V(fan, 1, 1), V(fan, -1, 1), V(fan, -1, -1)};
    for (int i = 0; i < 4; ++i)
        Tri(fan, c, ring[i], ring[(i + 1) % 4], 10 + i);
    // Body 2: one large triangle at the origin.
    SdrBody* big = SdrModelMaker::CreateBody(2, true, model.get());
    Tri(big, V(big, 0, 0), V(big, 10, 0), V(big, 0, 10), 20);
    SdrVertex* g = SdrModelMaker::GetLinkedGlobalVertex(c);
    ASSERT_NE(g, c);
    // The global vertex stands for the vertex of both bodies at the origin, so a move has to be
    // acceptable in each of their meshes.
    ASSERT_EQ(g->mLink->GetCount(), 2);

    EXPECT_TRUE(SdrModelMaker::GlobalVertexIsMovable(g, bsm_pos(0.1, 0.1, 0), -1, -1, false));
    // Out of the fan's square: the large triangle would allow it, the fan not.
    SdrVertex* inBig = SdrModelMaker::GetBodyVertexOnBody(g, big);
    EXPECT_TRUE(big->GetMesh()->InsertVertexAt(inBig, bsm_pos(2, 2, 0), model->GetMinDSqr(),
                                               model->GetStitchMinDSqr(), false, 0));
    LogCapture log;
    // Moving the centre to (2, 2) would turn the fan triangle with the corners (1, -1) and (1, 1)
    // over, since the centre crosses the line x = 1. The large triangle keeps its orientation, as
    // 2 + 2 is still below 10. One refusing body is enough, and the log names it.
    EXPECT_FALSE(SdrModelMaker::GlobalVertexIsMovable(g, bsm_pos(2, 2, 0), -1, -1, true));
    EXPECT_TRUE(log.Contains("GMM::ibe= 0 body= 1"));
    EXPECT_FALSE(log.Contains("Movable!"));
}

} // namespace
