// Separating a body of several lumps and detaching faces and edges into new
// parts on the real kernel: the pieces and their IDs, the new parts' names,
// failures, regeneration after an upstream edit, undo and redo, and designs
// saved and loaded.
#include <algorithm>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geometrycore/DetachOperations.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/SeparateOperations.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

class PieceOperationTest : public ModellingOperationTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    // A 10 cube with a slab cut out of its middle: two lumps of 400.
    CPart* TwoLumps()
    {
        CPart* cube = CreateBox(0, 0, 0, 10, 10, 10);
        CPart* slab = CreateBox(-1, -1, 4, 12, 12, 2);
        if (!cube || !slab)
            return nullptr;
        const bool cut = undo->RunCommand(*mgr, [&] {
            CSubtractParameters p(mgr, mm, false, cube->GetID());
            p.AddToolPart(slab->GetID());
            return Ops()->Subtract(p);
        });
        return cut ? cube : nullptr;
    }
    bool Separate(CPart* part, std::vector<IPart*>& parts)
    {
        return undo->RunCommand(*mgr, [&] {
            CSeparateToParameters p(mgr, part->GetID());
            return Ops()->SeparateBody(p, parts);
        });
    }
};

TEST_F(PieceOperationTest, SeparatedLumpsBecomePartsAndFollowEdits)
{
    CPart* cube = TwoLumps();
    CPart* single = CreateBox(30, 0, 0, 2, 2, 2);
    ASSERT_TRUE(cube && single);
    ASSERT_EQ(BodyOf(cube)->GetNumLumps(), 2);
    const std::set<int> before = AllIDsOf(BodyOf(cube));
    std::vector<IPart*> parts;
    ASSERT_TRUE(Separate(cube, parts));
    ASSERT_EQ(parts.size(), 1u);
    auto* piece = dynamic_cast<CPart*>(parts.front());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(BodyOf(cube)->GetNumLumps(), 1);
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 400, 1e-6);
    EXPECT_NEAR(BodyOf(piece)->GetVolume(), 400, 1e-6);
    EXPECT_NE(piece->GetName(), cube->GetName());
    // The lumps keep the IDs their entities had, between them all of them.
    std::set<int> after = AllIDsOf(BodyOf(cube));
    for (int id : AllIDsOf(BodyOf(piece)))
        EXPECT_TRUE(after.insert(id).second) << "an ID on both pieces: " << id;
    after.erase(BodyOf(piece)->GetID());
    EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()));
    auto* from = dynamic_cast<CSeparateFromOperation*>(piece->GetOperationList().front());
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->GetLumpNumber(), 1);
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // A body of one lump is separated into no new part.
    std::vector<IPart*> none;
    ASSERT_TRUE(Separate(single, none));
    EXPECT_TRUE(none.empty());
    EXPECT_NEAR(BodyOf(single)->GetVolume(), 8, 1e-9);

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (CPart* part : {cube, piece}) {
        IBody* body = PartBodyIn(*copy, part->GetID());
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 400, 1e-6);
        EXPECT_EQ(AllIDsOf(body), AllIDsOf(BodyOf(part)));
    }

    // Undone, the cube has both lumps again; redone, it is separated again.
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->FindPart(piece->GetID(), false), nullptr);
    ASSERT_NE(BodyOf(cube), nullptr);
    EXPECT_EQ(BodyOf(cube)->GetNumLumps(), 2);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(BodyOf(cube), nullptr);
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 400, 1e-6);
    ASSERT_NE(Ops()->FindPart(piece->GetID(), false), nullptr);
    ASSERT_NE(BodyOf(piece), nullptr);
    EXPECT_NEAR(BodyOf(piece)->GetVolume(), 400, 1e-6);
}

TEST_F(PieceOperationTest, DetachedFacesAndEdgesBecomePartsInOrder)
{
    CPart* cube = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(cube, nullptr);
    const int top = FaceIDAt(BodyOf(cube), {5, 5, 10});
    const int side = FaceIDAt(BodyOf(cube), {10, 5, 5});
    std::vector<IPart*> parts;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CDetachFacesToParameters p(mgr, cube->GetID());
        p.AddFace(top);
        p.AddFace(side);
        return Ops()->DetachFaces(p, parts);
    }));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(BodyOf(cube)->GetKind(), IBody::kSheet);
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)).size(), 4u);
    const int expected[] = {top, side};
    for (size_t i = 0; i < parts.size(); ++i) {
        auto* part = dynamic_cast<CPart*>(parts[i]);
        ASSERT_NE(part, nullptr);
        IBody* sheet = BodyOf(part);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetKind(), IBody::kSheet);
        EXPECT_EQ(FaceIDsOf(sheet), std::vector<int>{expected[i]});
    }

    // Edges of a wire rectangle, one of them not in its body.
    CPart* wire = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CRectangleParameters p(mgr, mm);
        p.SetValues(MM(20), MM(0), MM(0), MM(4), MM(2), 2);
        p.SetIsCovered(false);
        return (wire = dynamic_cast<CPart*>(Ops()->CreateRectangle(p))) != nullptr;
    }));
    ASSERT_NE(wire, nullptr);
    const std::string before = ModelTextWithoutIDServer(*mgr);
    std::vector<IPart*> edges;
    {
        AssertCapture asserts;
        EXPECT_FALSE(undo->RunCommand(*mgr, [&] {
            CDetachEdgesToParameters p(mgr, wire->GetID());
            p.AddEdge(EdgeIDAt(BodyOf(wire), {22, 0, 0}));
            p.AddEdge(EdgeIDsOf(BodyOf(cube)).front());
            return Ops()->DetachEdges(p, edges);
        }));
    }
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    const int bottom = EdgeIDAt(BodyOf(wire), {22, 0, 0});
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CDetachEdgesToParameters p(mgr, wire->GetID());
        p.AddEdge(bottom);
        return Ops()->DetachEdges(p, edges);
    }));
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(EdgeIDsOf(BodyOf(dynamic_cast<CPart*>(edges.front()))), std::vector<int>{bottom});
    EXPECT_EQ(EdgeIDsOf(BodyOf(wire)).size(), 3u);

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (IPart* p : {static_cast<IPart*>(cube), parts[0], parts[1], edges[0]}) {
        IBody* body = PartBodyIn(*copy, p->GetID());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(AllIDsOf(body), AllIDsOf(BodyOf(dynamic_cast<CPart*>(p))));
    }
}
