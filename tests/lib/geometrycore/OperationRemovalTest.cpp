// Removing operations from the middle of part histories on the real kernel:
// the next operation rests on the one before, consumed parts return to the
// top level, a split's edit takes its split along; undo gives the stored
// model back exactly and redo removes again.
#include <iterator>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/Part.h"

namespace {
class OperationRemovalTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    int OperationAt(CPart* part, size_t index) const
    {
        return static_cast<int>((*std::next(part->GetOperationList().begin(), index))->GetID());
    }
    bool Remove(int partID, const std::vector<int>& operationIDs)
    {
        CDeleteOperationParameters p(mgr);
        for (int id : operationIDs)
            p.AddOperation(partID, id);
        return Command([&] { return Ops()->DeleteOperations(p); });
    }
    // Undo gives `before` back, redo gives `after` back.
    void ExpectUndoAndRedo(const std::string& before, const std::string& after)
    {
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(StoredModelText(*mgr), before);
        ASSERT_TRUE(undo->Redo(*mgr));
        EXPECT_EQ(StoredModelText(*mgr), after);
    }
};
} // namespace

// A box united with a tool and then moved: removing the union brings the tool
// back as a part of its own and leaves the box moved.
TEST_F(OperationRemovalTest, RemovingAUnionReturnsTheToolAndRelinksTheMove)
{
    CPart* blank = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* tool = CreateBox(5, 5, 5, 10, 10, 10);
    ASSERT_TRUE(blank && tool);
    CUniteParameters unite(mgr, mm, false, blank->GetID());
    unite.AddToolPart(tool->GetID());
    ASSERT_TRUE(Command([&] { return Ops()->Unite(unite); }));
    ASSERT_EQ(Ops()->FindPart(tool->GetID(), false), nullptr);
    CTranslateParameters up(mgr, mm, blank->GetID());
    up.SetTranslateVector(MM(0), MM(0), MM(5));
    ASSERT_TRUE(Command([&] { return Ops()->Move(up); }));
    const std::string before = StoredModelText(*mgr);
    const int moveID = OperationAt(blank, 2);

    ASSERT_TRUE(Remove(blank->GetID(), {OperationAt(blank, 1)}));
    ASSERT_EQ(blank->GetOperationList().size(), 2u);
    EXPECT_EQ(OperationAt(blank, 1), moveID);
    EXPECT_NEAR(BodyOf(blank)->GetVolume(), 1000, 1e-9);
    ExpectNear(BoxOf(BodyOf(blank)).Min(), CPos3D(0, 0, 5));
    ASSERT_EQ(Ops()->FindPart(tool->GetID(), false), tool) << "the tool is a top-level part again";
    ExpectNear(BoxOf(BodyOf(tool)).Min(), CPos3D(5, 5, 5));
    const std::string after = StoredModelText(*mgr);
    io::ReadError status = io::kNoError;
    CGeometryManager* reloaded = SaveAndLoad(status);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(StoredModelText(*reloaded), after);
    ExpectUndoAndRedo(before, after);
}

// An operation that builds on its part's body in place takes the body object
// over from the operation before it. Here the body of the first move is made
// again (for the mirrored copy) after the union had consumed it, and then
// taken over by the union when the last move goes: undoing that removal
// gives the part its union back, not the first move's body.
TEST_F(OperationRemovalTest, UndoingARemovalGivesBackTheBodyTheRemovedOperationBuiltOn)
{
    CPart* blank = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* tool = CreateBox(5, 0, 0, 10, 10, 5);
    ASSERT_TRUE(blank && tool);
    auto move = [&](int partID, double dy, double dz) {
        CTranslateParameters p(mgr, mm, partID);
        p.SetTranslateVector(MM(0), MM(dy), MM(dz));
        return Command([&] { return Ops()->Move(p); });
    };
    ASSERT_TRUE(move(blank->GetID(), 0, 1));
    CDuplicateMirrorParameters mirror(mgr, blank->GetID(), mm);
    mirror.SetMirrorBase(MM(-3), MM(0), MM(0));
    mirror.SetMirrorNormal(MM(1), MM(0), MM(0));
    IPart* copy = nullptr;
    ASSERT_TRUE(Command([&] { return (copy = Ops()->DuplicateMirror(mirror)) != nullptr; }));
    CUniteParameters unite(mgr, mm, false, blank->GetID());
    unite.AddToolPart(tool->GetID());
    ASSERT_TRUE(Command([&] { return Ops()->Unite(unite); }));
    ASSERT_TRUE(move(blank->GetID(), 2, 0));
    ASSERT_TRUE(move(copy->GetID(), 0, 3));
    ASSERT_TRUE(Command([&] { return Ops()->DeleteLastOperation({copy->GetID()}); }));
    const std::string before = StoredModelText(*mgr);
    const double volume = BodyOf(blank)->GetVolume();
    ASSERT_NEAR(volume, 1300, 1e-9);
    const CBox3D box = BoxOf(BodyOf(blank));

    ASSERT_TRUE(Command([&] { return Ops()->DeleteLastOperation({blank->GetID()}); }));
    ExpectNear(BoxOf(BodyOf(blank)).Min(), CPos3D(0, 0, 0));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(StoredModelText(*mgr), before);
    ASSERT_NE(BodyOf(blank), nullptr);
    EXPECT_NEAR(BodyOf(blank)->GetVolume(), volume, 1e-9);
    ExpectNear(BoxOf(BodyOf(blank)).Min(), box.Min());
    ExpectNear(BoxOf(BodyOf(blank)).Max(), box.Max());
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_NEAR(BodyOf(blank)->GetVolume(), volume, 1e-9);
    ExpectNear(BoxOf(BodyOf(blank)).Min(), CPos3D(0, 0, 0));
}

// The split's edit goes with the split record before it; the creating
// operation stays whatever the list says, and unknown parts are skipped.
TEST_F(OperationRemovalTest, ASplitGoesWholeAndTheCreatingOperationStays)
{
    CPart* box = CreateBox(-5, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    CSplitToParameters split(mgr, box->GetID());
    split.SetSplitPlane(1);
    split.SetWhichSide(CSplitToParameters::kNegativeOnly);
    std::vector<IPart*> halves;
    ASSERT_TRUE(Command([&] { return Ops()->Split(split, halves); }));
    ASSERT_EQ(box->GetOperationList().size(), 3u);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 500, 1e-9);
    const std::string before = StoredModelText(*mgr);

    ASSERT_TRUE(Remove(box->GetID(), {OperationAt(box, 2)}));
    ASSERT_EQ(box->GetOperationList().size(), 1u);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-9);
    const std::string after = StoredModelText(*mgr);
    ExpectUndoAndRedo(before, after);

    ASSERT_TRUE(Remove(box->GetID(), {OperationAt(box, 0)}));
    ASSERT_TRUE(Remove(987654, {1}));
    EXPECT_EQ(StoredModelText(*mgr), after);
}
