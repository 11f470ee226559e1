// The mesh model's error kinds, container and body meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrLinkRegistry.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"

namespace {

using modeltest::AddBox;
using modeltest::Env;
using modeltest::SetUpModel;

// One error of each class, in the order of their kind numbers: from index 1 on, the index is the
// number that GetErrorKind must return. The test below also picks records by index and casts them,
// so a class put in the middle would shift the numbers, the levels and those casts.
std::vector<std::unique_ptr<SdrError>> AllKinds()
{
    std::vector<std::unique_ptr<SdrError>> v;
    v.emplace_back(new SdrError(L"plain", 2));
    v.emplace_back(new SdrSelfIntersectingFace);
    v.emplace_back(new SdrSelfIntersectingBody);
    v.emplace_back(new SdrIncompatibleFaceting);
    v.emplace_back(new SdrMisalignedEntity);
    v.emplace_back(new SdrNonManifoldEdge);
    v.emplace_back(new SdrModelMeshIntersection);
    v.emplace_back(new SdrTooManyIntersections);
    v.emplace_back(new SdrMRLTooLarge);
    v.emplace_back(new SdrContactAreaChangeTooLarge);
    v.emplace_back(new SdrVolumeMeshingFailure);
    v.emplace_back(new SdrEmptyTriangulation);
    v.emplace_back(new SdrFaceRecoveryWasIncomplete);
    v.emplace_back(new SdrBodyHasTransparentTriangles);
    v.emplace_back(new SdrNonManifoldVerticesOn2DBody);
    v.emplace_back(new SdrIncompleteBodyRecovery);
    v.emplace_back(new SdrFacetSharedByTooManyBodies);
    return v;
}

TEST(SdrErrorKinds, KindsClassNamesLevelsAndDefaults)
{
    auto all = AllKinds();
    // Runs parallel to the list, entry by entry. The first value is the level handed to the plain
    // error's constructor; the others are what the classes set themselves.
    const int levels[] = {2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 3, 1, 1};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->GetErrorKind(), i == 0 ? -1 : static_cast<int>(i));
        EXPECT_STREQ(all[i]->GetClassName(), "SdrBase");
        // The incompatible faceting at index 3 is the one kind that asks to be kept when errors
        // are cleared.
        EXPECT_EQ(all[i]->IsKeptOnClear(), i == 3);
        EXPECT_EQ(all[i]->GetSeverity(), 1);
        EXPECT_EQ(all[i]->GetLevel(), levels[i]);
    }
    EXPECT_EQ(all[3]->GetMessage(), L"Two faces from different bodies are intersecting one another");
    // An unchecked cast that relies on the position in the list, as do the ones below.
    auto* ibr = static_cast<SdrIncompleteBodyRecovery*>(all[15].get());
    EXPECT_EQ(ibr->mBodyId, -1);
    for (double v : ibr->mValues)
        EXPECT_EQ(v, -1.0);
    auto* shared = static_cast<SdrFacetSharedByTooManyBodies*>(all[16].get());
    EXPECT_EQ(shared->mFacetId, -1);
    EXPECT_EQ(shared->GetBodyIdCount(), 0);
    auto* empty = static_cast<SdrEmptyTriangulation*>(all[11].get());
    EXPECT_EQ(empty->mBodyId, id::invalidID);
    EXPECT_FALSE(empty->mSheetBody);
    auto* nme = static_cast<SdrNonManifoldEdge*>(all[5].get());
    // The first argument is the number of triangles on the edge. Index 1 is the second edge added,
    // hence 5.
    nme->AddEdge(3, CPos3D(0, 0, 0), CPos3D(1, 0, 0));
    nme->AddEdge(5, CPos3D(1, 0, 0), CPos3D(2, 0, 0));
    EXPECT_EQ(nme->GetEdgeCount(), 2);
    EXPECT_EQ(nme->GetTriangleCount(1), 5);
    // A severity of 1 is where the kinds start, as checked in the loop; marking as a warning
    // raises it to 2.
    all[2]->MarkAsWarning();
    EXPECT_EQ(all[2]->GetSeverity(), 2);
}

class SdrModelCore : public ::testing::Test {
protected:
    Env env;
};

// Links of the three kinds, in turn: the registry keeps each one's kind
// beside its address and deletes it as what it is (the sanitizer builds
// catch a link left or deleted twice).
SdrLinkHead* NewLinkOfKind(int i)
{
    // The kind follows from i alone. Adding and deleting must use the same i as here, because the
    // helpers below cast the plain head back to the type chosen by it.
    switch (i % 3) {
    case 0:
        return new SdrLink<SdrVertex>(nullptr);
    case 1:
        return new SdrLink<SdrEdge>(nullptr);
    default:
        return new SdrLink<SdrTriangle>(nullptr);
    }
}

void AddLinkOfKind(SdrLinkRegistry& registry, SdrLinkHead* link, int i)
{
    // Add learns the kind from the static type of its argument, so the head has to be cast back
    // before the call.
    switch (i % 3) {
    case 0:
        registry.Add(static_cast<SdrLink<SdrVertex>*>(link));
        break;
    case 1:
        registry.Add(static_cast<SdrLink<SdrEdge>*>(link));
        break;
    default:
        registry.Add(static_cast<SdrLink<SdrTriangle>*>(link));
        break;
    }
}

void DeleteLinkOfKind(SdrLinkHead* link, int i)
{
    // The link is deleted as the type it was created with; another i could select the wrong type.
    switch (i % 3) {
    case 0:
        delete static_cast<SdrLink<SdrVertex>*>(link);
        break;
    case 1:
        delete static_cast<SdrLink<SdrEdge>*>(link);
        break;
    default:
        delete static_cast<SdrLink<SdrTriangle>*>(link);
        break;
    }
}

TEST(SdrLinkRegistry, FindsItsLinksThroughRemovalsAndCompactionAndDeletesTheRest)
{
    // Holds the raw addresses beyond the registry's life, so that the test can delete the links
    // the registry has given up.
    std::vector<SdrLinkHead*> links;
    for (int i = 0; i < 300; ++i)
        links.push_back(NewLinkOfKind(i));
    {
        SdrLinkRegistry registry;
        for (int i = 0; i < 100; ++i)
            AddLinkOfKind(registry, links[i], i);
        AddLinkOfKind(registry, links[7], 7); // registered already
        registry.Add(static_cast<SdrLink<SdrVertex>*>(nullptr));
        // Neither the repeated link nor the null one is counted.
        EXPECT_EQ(registry.Size(), 100u);
        // A link never registered is not found, even with a mark that names
        // a slot in use.
        links[200]->mMark = 3;
        EXPECT_FALSE(registry.Contains(links[200]));
        // Removing an unknown link or null is refused with false and must not disturb the link
        // that really owns the marked slot.
        EXPECT_FALSE(registry.Remove(links[200]));
        EXPECT_FALSE(registry.Remove(nullptr));
        // Takes out 90 links and leaves those at 0, 10, 20 and so on up to 90. The repeated
        // removal shows that a removed link no longer passes as registered.
        for (int i = 0; i < 100; ++i)
            if (i % 10 != 0) {
                EXPECT_TRUE(registry.Remove(links[i]));
                EXPECT_FALSE(registry.Remove(links[i]));
            }
        EXPECT_EQ(registry.Size(), 10u);
        // Enough new links to make the list compact its slots before growing.
        for (int i = 100; i < 300; ++i)
            AddLinkOfKind(registry, links[i], i);
        // 10 left over plus 200 new ones. Link 200 is among them, so its false mark from above has
        // to be replaced when it is added.
        EXPECT_EQ(registry.Size(), 210u);
        // Compaction moves links to other slots, so their marks must move along, and a removed
        // link must not be taken for the one that now sits in its old slot.
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(registry.Contains(links[i]), i >= 100 || i % 10 == 0) << i;
        EXPECT_TRUE(registry.Remove(links[250]));
    }
    // The registry deleted the 209 links it still held; the rest are ours.
    for (int i = 0; i < 100; ++i)
        if (i % 10 != 0)
            DeleteLinkOfKind(links[i], i);
    // Removed just before the registry ended, so the registry no longer deletes it.
    DeleteLinkOfKind(links[250], 250);
}

TEST_F(SdrModelCore, CurrentModelFollowsConstructionAndDestruction)
{
    // Held by pointers so that the older model can be destroyed while the newer one is still
    // alive.
    auto a = std::make_unique<SdrModel>();
    EXPECT_EQ(SdrCurrentModel(), a.get());
    auto b = std::make_unique<SdrModel>();
    EXPECT_EQ(SdrCurrentModel(), b.get());
    a.reset(); // not the current one, and still clears the pointer
    EXPECT_EQ(SdrCurrentModel(), nullptr);
}

TEST_F(SdrModelCore, LookupsTablesAndContacts)
{
    SdrModel model;
    SetUpModel(model);
    auto b1 = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
    auto b2 = AddBox(model, 2, CPos3D(2, 0, 0), CPos3D(3, 1, 1), 20, true);
    // Face ids count up from the number given to AddBox: 23 is side 3 of the second box and 12 is
    // side 2 of the first. Id 22 exists in the model but not in the first body, so that body's own
    // lookup finds nothing.
    EXPECT_EQ(model.FindBody(2), b2.body);
    EXPECT_EQ(model.FindFace(23), b2.faces[3]);
    EXPECT_EQ(model.FindFace(99), nullptr);
    EXPECT_EQ(b1.body->FindFace(12), b1.faces[2]);
    EXPECT_EQ(b1.body->FindFace(22), nullptr);

    // A second body with a used id is refused with an error record.
    EXPECT_EQ(SdrModelMaker::CreateBody(1, false, &model), nullptr);
    ASSERT_EQ(model.GetErrorCount(), 1);
    EXPECT_EQ(model.FirstError()->GetMessage(), L"Cannot create body with id 1; Id already in use.\n");

    EXPECT_EQ(model.GetFacetCount(), 12);
    // Put into the table and not into the list. The count compares the two and answers -1 rather
    // than choosing one of them.
    model.GetMesh()->facet_hash.Insert(new SdrFacet(9999)); // the table and the list disagree by one
    EXPECT_EQ(model.GetFacetCount(), -1);
    // Undoes the disturbance. If the first call does not return the facet, the whole table is
    // searched; that loop leaves right after the removal, because the walk could not go on from a
    // removed entry.
    bsm_facet* stray = model.GetMesh()->facet_hash.RemoveFirstIf(
        model.GetMesh()->facet_hash.First(), [](const bsm_facet* f) { return f->id == 9999; });
    if (!stray)
        for (bsm_facet* f = model.GetMesh()->facet_hash.First(); f; f = model.GetMesh()->facet_hash.Next(f))
            if (f->id == 9999) {
                stray = f;
                model.GetMesh()->facet_hash.Remove(f);
                break;
            }
    // Taking the facet out of the table does not free it, so the test does. The count of 12, six
    // per box, is valid again afterwards.
    delete stray;
    EXPECT_EQ(model.GetFacetCount(), 12);

    // Filled beforehand to show that a failed lookup leaves the output untouched and that a
    // successful one replaces the contents instead of appending.
    std::vector<int> ids{7};
    EXPECT_FALSE(model.GetBodyIdMap(5, ids));
    EXPECT_EQ(ids, std::vector<int>{7});
    model.mBodyIdMap[5] = {1, -2};
    EXPECT_TRUE(model.GetBodyIdMap(5, ids));
    EXPECT_EQ(ids, (std::vector<int>{1, -2}));

    model.AddSharedTriangle(b1.body, b2.body, nullptr, true);
    // The contact is stored once per pair, so the order of the two bodies makes no difference.
    EXPECT_EQ(model.FindContact(b2.body, b1.body), model.FindContact(b1.body, b2.body));
    EXPECT_EQ(model.GetContactValue(b1.body, b1.body, true), 0.0);

    SdrFace* faces[1] = {b2.faces[0]};
    EXPECT_EQ(model.FindFacetForFaces(faces, 1), b2.facets[0]);
    // The first of the face's facets used by it alone: its body facet.
    EXPECT_EQ(model.FindFacetOfFaces({b2.faces[0]}), b2.faces[0]->FirstCofacet()->mFacet);
    // The two faces belong to boxes that lie apart and share no facet, so the result is null.
    EXPECT_EQ(model.FindFacetOfFaces({b2.faces[0], b1.faces[0]}), nullptr);
}

TEST_F(SdrModelCore, BodyBoxesLeaveTheBackgroundBodyOut)
{
    SdrModel model;
    SetUpModel(model);
    // Body id 0 marks the background. It encloses the other box, so counting it would stretch the
    // overall box to -5 and 5.
    auto background = AddBox(model, 0, CPos3D(-5, -5, -5), CPos3D(5, 5, 5), 1, true);
    AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 2, 3), 10, true);
    // The facet boxes are filled in before the body boxes are asked for.
    for (SdrFacet* f = model.GetMesh()->FirstFacet(); f; f = model.GetMesh()->NextFacet(f))
        f->ComputeBoundingBox();
    CBox3D all = model.ComputeBodyBoxes();
    EXPECT_NEAR(all.Max().y(), 2.0, 1e-5);
    EXPECT_NEAR(all.Min().x(), 0.0, 1e-5);
    // Left out of the overall box, the background still gets a box of its own.
    EXPECT_NEAR(background.body->GetBox().Max().x(), 5.0, 1e-5);
}

// One way to build the unit cube and the volume it must report: facing outward 1, facing inward
// -1, as a sheet 0.
struct VolumeCase {
    bool inward;
    bool sheet;
    double volume;
};

TEST_F(SdrModelCore, VolumeAreaThicknessAndShape)
{
    for (const VolumeCase& c : {VolumeCase{false, false, 1.0}, VolumeCase{true, false, -1.0},
                                VolumeCase{false, true, 0.0}}) {
        SdrModel model;
        SetUpModel(model);
        auto b = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false, c.inward, c.sheet);
        // The call also fills in surface area, thickness and shape ratio, so it has to come before
        // they are read.
        EXPECT_NEAR(b.body->GetVolume(), c.volume, 1e-12);
        EXPECT_NEAR(b.body->mSurfaceArea, 6.0, 1e-12);
        if (!c.sheet) {
            // Twice the volume over the area: 2 · 1 / 6. The inward cube gives the same positive
            // value, so the sign of the volume does not enter.
            EXPECT_NEAR(b.body->mThickness, 2.0 / 6.0, 1e-12);
            // Area to the power 1.5 over 3 · sqrt(4π) times the volume, here about 14.70 / 10.63 =
            // 1.38. A sphere would give 1.
            EXPECT_NEAR(b.body->mShapeRatio, std::pow(6.0, 1.5) / (3.0 * std::sqrt(4.0 * M_PI)), 1e-9);
        }
        if (c.inward) {
            // A negative volume is recomputed until the node order is flipped.
            b.body->mSurfaceArea = -5.0;
            // The spoiled area is put right by the call, which shows that the result was worked
            // out again and not taken from the last call.
            b.body->GetVolume();
            EXPECT_NEAR(b.body->mSurfaceArea, 6.0, 1e-12);
            EXPECT_TRUE(b.body->FlipNodeOrder());
            EXPECT_NEAR(b.body->GetVolume(), 1.0, 1e-12);
        }
        if (c.sheet) {
            b.body->mSurfaceArea = 6.0;
            EXPECT_EQ(b.body->GetVolume(), 0.0); // cached: a sheet with an area returns at once
        }
    }
}

TEST_F(SdrModelCore, NodeOrderCheckRepairsOneBadNeighbour)
{
    SdrModel model;
    SetUpModel(model);
    auto b = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false);
    EXPECT_TRUE(b.body->CheckTriangleNodeOrder());
    EXPECT_TRUE(b.body->BodyMeshIsOK(true, true, 0, false));
    // Flip one triangle: its three edges now run the same way as a neighbour.
    b.body->FirstTriangle()->FlipOrientation();
    // Two triangles that share an edge must run along it in opposite directions. After the flip,
    // three edges break this rule.
    EXPECT_FALSE(b.body->BodyMeshIsOK(false, true, 0, false));
    // The repair starts at the first triangle, the one just flipped, and turns the others to match
    // it. The result is consistent but faces inward, which is why the volume below is -1 until the
    // whole order is flipped.
    EXPECT_TRUE(b.body->CheckTriangleNodeOrder());
    EXPECT_TRUE(b.body->BodyMeshIsOK(false, true, 0, false));
    // The orientation of the first triangle was spread: the body is inside out.
    EXPECT_NEAR(b.body->GetVolume(), -1.0, 1e-12);
    EXPECT_TRUE(b.body->FlipNodeOrder());
    EXPECT_NEAR(b.body->GetVolume(), 1.0, 1e-12);
}

// Adds a second box to the body's own mesh, with facets of its own.
void AddBoxToBody(SdrBody* body, const CPos3D& lo, const CPos3D& hi)
{
    // Body vertices are fetched by position, so a box that touches the existing one shares
    // vertices and edges with it, while a box placed apart stays a separate piece.
    for (int side = 0; side < 6; ++side) {
        const auto& q = modeltest::BoxQuads()[static_cast<size_t>(side)];
        SdrFacet* facet = SdrModelMaker::CreateBodyFacet(body, -1);
        SdrVertex* v[4];
        for (int k = 0; k < 4; ++k) {
            CPos3D p = modeltest::Corner(lo, hi, q[static_cast<size_t>(k)]);
            v[k] = SdrModelMaker::GetBodyVertex(p.x(), p.y(), p.z(), body);
        }
        // The quad is cut along v[0] to v[2]. Both halves keep the quad's turning direction, so
        // they run along the cut in opposite directions, as the node order check requires.
        SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], facet, body);
        SdrModelMaker::IssueBodyTriangle(v[0], v[2], v[3], facet, body);
    }
}

TEST_F(SdrModelCore, NodeOrderCheckOfTwoPiecesNeedsASecondPass)
{
    SdrModel model;
    SetUpModel(model);
    auto a = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false);
    // A second, separate box in the same body mesh, with one flipped triangle in each.
    AddBoxToBody(a.body, CPos3D(3, 0, 0), CPos3D(4, 1, 1));
    a.body->FirstTriangle()->FlipOrientation();
    // The second box was added later, so the last element of the list belongs to it.
    static_cast<SdrTriangle*>(a.body->GetMesh()->element_list.back().get())->FlipOrientation();
    // The check walks from neighbour to neighbour and cannot pass from one box to the other. False
    // here tells that one pass did not cover the mesh, not that the repair failed.
    EXPECT_FALSE(a.body->CheckTriangleNodeOrder());
    // Both pieces are consistent again all the same.
    EXPECT_TRUE(a.body->BodyMeshIsOK(false, true, 0, false));
}

TEST_F(SdrModelCore, EdgeTriangleCountsOnSolidBodies)
{
    SdrModel model;
    SetUpModel(model);
    auto b = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false);
    // A second box touching the first along the edge x = y = 1: four triangles there.
    AddBoxToBody(b.body, CPos3D(1, 1, 0), CPos3D(2, 2, 1));
    SdrMesh* mesh = b.body->GetMesh();
    SdrEdge* e = b.body->FindEdge(mesh->FindPointAt(1, 1, 0), mesh->FindPointAt(1, 1, 1));
    ASSERT_NE(e, nullptr);
    // Two sides of each box meet at this edge, each with one triangle on it. Four is an even
    // count, so the triangles can be paired and a solid body may have it.
    EXPECT_EQ(e->NumTriangles(), 4);
    EXPECT_TRUE(b.body->BodyMeshIsOK(false, true, 0, true));
    // A fin on an edge of the first box: three triangles there (and its own single edges).
    SdrVertex* out = SdrModelMaker::GetBodyVertex(0.5, -1, 0.5, b.body);
    // The edge from (0,0,0) to (1,0,0) already has its two triangles; the fin makes a third, and
    // an odd count cannot be paired.
    SdrEdge* bottom = b.body->FindEdge(mesh->FindPointAt(0, 0, 0), mesh->FindPointAt(1, 0, 0));
    SdrModelMaker::IssueBodyTriangle(bottom->GetFromVertex(), bottom->GetToVertex(), out, b.facets[0], b.body);
    EXPECT_EQ(bottom->NumTriangles(), 3);
    EXPECT_FALSE(b.body->BodyMeshIsOK(false, true, 0, true));
    EXPECT_TRUE(b.body->BodyMeshIsOK(false, false, 0, true)); // cracks not counted
}

TEST_F(SdrModelCore, PlanarFacesHaveNoDeviationAndCurvedMidPointsRaiseIt)
{
    SdrModel model;
    SetUpModel(model);
    auto b = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, true);
    SdrFace* f = b.faces[1]; // the top
    // For flat faces -1 stands for no deviation and no radius, so neither value may be read as a
    // length without checking.
    EXPECT_TRUE(f->SetMaxDevOfFacets(model.GetMinD()));
    EXPECT_EQ(f->GetMaxDeviation(), -1.0);
    EXPECT_EQ(f->mMeanRadius, -1.0);
    // Lift the mid-point of every edge of the top's triangles by 0.01.
    for (SdrTriangle* t = b.facets[1]->FirstTriangle(); t; t = b.facets[1]->NextTriangle(t)) {
        CPos3D lifted[3];
        for (int k = 0; k < 3; ++k) {
            // The mid-point is taken from the straight chord between the corners, not from the
            // current mid-point. The diagonal, shared by both triangles, is therefore lifted by
            // 0.01 in each of them and not by more in the second.
            CSecondOrderTriangle3D so = t->GetSecondOrderTriangle();
            CPos3D chord = so.ChordMidPoint(k);
            lifted[k] = CPos3D(chord.x(), chord.y(), chord.z() + 0.01);
        }
        t->SetMids(lifted[0], lifted[1], lifted[2]);
    }
    // The stored values do not follow the new mid-points by themselves; they are worked out again
    // here. The height above the chord, 0.01, becomes the deviation, and the face now counts as
    // curved.
    f->SetMaxDevOfFacets(model.GetMinD());
    EXPECT_NEAR(f->GetMaxDeviation(), 0.01, 1e-12);
    EXPECT_EQ(f->mCurvature, 1);
    EXPECT_GT(f->mMeanRadius, 0.0);
}

TEST_F(SdrModelCore, StlExportUsesASafeNameInTheWorkingFolder)
{
    SdrModel model;
    SetUpModel(model);
    auto b = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 1, false);
    // The slashes would lead out of the working folder. They and the space become underscores,
    // while the dots stay, which gives the name looked for below.
    b.body->SetName("../../evil body");
    ASSERT_TRUE(b.body->ExportToStl());
    EXPECT_TRUE(std::filesystem::exists(env.Path(".._.._evil_body.stl")));
    std::string text = env.Read(".._.._evil_body.stl");
    // Searching backward from position 0 finds the word only at the very start of the text.
    EXPECT_EQ(text.rfind("solid ", 0), 0u);
    EXPECT_NE(text.find("endsolid"), std::string::npos);
    size_t facets = 0;
    // The closing endfacet lines do not contain this phrase, so each triangle is counted once: six
    // sides of two triangles make 12.
    for (size_t p = text.find("facet normal"); p != std::string::npos; p = text.find("facet normal", p + 1))
        ++facets;
    EXPECT_EQ(facets, 12u);
    // A name of two dots has nothing to replace but still means the parent folder, so the fallback
    // is used.
    EXPECT_EQ(SdrSafeFileName("..", "fallback"), "fallback");
}

} // namespace
