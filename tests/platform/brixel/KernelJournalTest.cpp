// Kernel transactions: undo and redo restore geometry, IDs and names behind
// the same body pointers; brackets nest; released bodies stay revivable.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CadSamples.h"
#include "KernelTestSupport.h"

namespace {

CPos3D LowCorner(const IBody* body)
{
    CPos3D lo, hi;
    EXPECT_TRUE(body->GetBoundingBox(lo, hi, true));
    return lo;
}

bool IsAlive(const IBody* body)
{
    return dynamic_cast<const IEditableBody*>(body)->IsAlive();
}

} // namespace

using KernelJournalTest = KernelTest;

TEST_F(KernelJournalTest, UndoAndRedoRestoreGeometryAndIDsBehindTheSamePointer)
{
    BodyPtr box(kernel->MakeBlock(2, 2, 2, -1));
    StampIDs(box.get(), 10);
    const auto facesBefore = FaceIDs(box.get());

    kernel->BeginKernelOperation();
    ASSERT_TRUE(kernel->TransformBody(box.get(), CTransf3D::translate_transf(CVec3D(5, 0, 0)), -1));
    StampIDs(box.get(), 50);
    box->SetName(L"Moved");
    EXPECT_EQ(kernel->EndKernelOperation(false), 1);
    const auto facesAfter = FaceIDs(box.get());

    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_NEAR(LowCorner(box.get()).x(), -1, 1e-9);
    EXPECT_EQ(FaceIDs(box.get()), facesBefore);
    EXPECT_EQ(box->GetID(), 10);
    EXPECT_EQ(box->GetName(), AString());

    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_NEAR(LowCorner(box.get()).x(), 4, 1e-9);
    EXPECT_EQ(FaceIDs(box.get()), facesAfter);
    EXPECT_EQ(box->GetName(), AString(L"Moved"));

    EXPECT_FALSE(kernel->RedoKernelState()) << "nothing further to redo";
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_FALSE(kernel->UndoKernelState()) << "nothing further to undo";
}

TEST_F(KernelJournalTest, BracketAnswers)
{
    BodyPtr box(kernel->MakeBlock(1, 1, 1, -1));
    kernel->BeginKernelOperation();
    EXPECT_EQ(kernel->EndKernelOperation(false), 0) << "nothing changed";

    kernel->BeginKernelOperation();
    box->SetID(7);
    EXPECT_EQ(kernel->EndKernelOperation(true), 0) << "discarded: the change stays, no step";
    EXPECT_EQ(box->GetID(), 7);
    EXPECT_FALSE(kernel->UndoKernelState());

    kernel->BeginKernelOperation();
    ASSERT_TRUE(kernel->ScaleBody(box.get(), CVec3D(2, 2, 2), -1));
    kernel->BeginKernelOperation(); // nested: one step with the outer bracket
    box->SetID(8);
    EXPECT_EQ(kernel->EndKernelOperation(false), 0);
    EXPECT_EQ(kernel->EndKernelOperation(false), 1);
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_EQ(box->GetID(), 7);
    EXPECT_NEAR(box->GetVolume(), 1.0, 1e-9);
    EXPECT_EQ(kernel->EndKernelOperation(false), 0) << "closing without a bracket does nothing";
}

TEST_F(KernelJournalTest, CreatedAndReleasedBodiesComeAndGoWithTheirStep)
{
    kernel->BeginKernelOperation();
    IBody* made = kernel->MakeSphere(1, -1);
    ASSERT_NE(made, nullptr);
    made->SetID(3);
    EXPECT_EQ(kernel->EndKernelOperation(false), 1);
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_FALSE(IsAlive(made)) << "undone creation";
    EXPECT_EQ(made->GetNumFaces(), 0);
    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_TRUE(IsAlive(made));
    EXPECT_EQ(made->GetID(), 3);

    // Dropping the body in a step: its owner releases it, the journal keeps it.
    kernel->BeginKernelOperation();
    made->DetachBody();
    EXPECT_EQ(kernel->EndKernelOperation(false), 1);
    EXPECT_FALSE(IsAlive(made));
    std::vector<FaceHandle> faces; // a handle keeps the object to look at
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_TRUE(IsAlive(made)) << "revived";
    made->GetFaceHandles(faces);
    made->ReleaseBody();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0]->GetBodyID(), 3);
    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_EQ(faces[0]->GetID(), id::invalidID) << "detached again";
}

TEST_F(KernelJournalTest, BooleanStepUndoesBothBodies)
{
    BodyPtr box(kernel->MakeBlock(4, 4, 4, -1));
    BodyPtr cylinder(kernel->MakeCylinder(6, 1, -1));
    StampIDs(box.get(), 100);
    kernel->BeginKernelOperation();
    ASSERT_TRUE(kernel->SubtractBodies(cylinder.get(), box.get(), nullptr, nullptr, -1));
    EXPECT_EQ(kernel->EndKernelOperation(false), 1);
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_NEAR(box->GetVolume(), 64, 1e-9);
    EXPECT_TRUE(IsAlive(cylinder.get()));
    EXPECT_EQ(FaceIDs(box.get()).size(), 6u);
    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_FALSE(IsAlive(cylinder.get()));
    EXPECT_EQ(box->GetNumFaces(), 7);
}

// A plate drilled hole by hole, each hole a step: the steps' states share
// what the holes left alone, and undo and redo to any step give that step's
// body back, byte for byte as it was stored then.
TEST_F(KernelJournalTest, AChainOfHolesUndoesAndRedoesToEveryStepExactly)
{
    BodyPtr plate(kernel->MakeBlock(12, 12, 2, -1));
    StampIDs(plate.get(), 100);
    const std::string path = TempPath("chain.body");
    auto stored = [&] {
        EXPECT_TRUE(kernel->SaveBodiesToFile(AString::FromUtf8(path), {plate.get()}, true, L"mm", 1000.0));
        return ReadBytes(path);
    };
    std::vector<std::string> states{stored()};
    const CVec3D holes[] = {CVec3D(-3, -3, 0), CVec3D(3, -3, 0), CVec3D(-3, 3, 0), CVec3D(3, 3, 0)};
    for (const CVec3D& at : holes) {
        kernel->BeginKernelOperation();
        IBody* pin = kernel->MakeCylinder(4, 1, -1);
        ASSERT_TRUE(kernel->TransformBody(pin, CTransf3D::translate_transf(at), -1));
        ASSERT_EQ(kernel->SubtractBodies(pin, plate.get(), nullptr, nullptr, -1), plate.get());
        pin->ReleaseBody();
        StampIDs(plate.get(), 100 * static_cast<id::ID>(states.size() + 1));
        ASSERT_EQ(kernel->EndKernelOperation(false), 1);
        states.push_back(stored());
    }
    for (size_t step = states.size() - 1; step > 0; --step) {
        SCOPED_TRACE("undone to step " + std::to_string(step - 1));
        ASSERT_TRUE(kernel->UndoKernelState());
        EXPECT_EQ(plate->GetNumFaces(), 6 + static_cast<int>(step - 1));
        EXPECT_EQ(stored(), states[step - 1]);
    }
    for (size_t step = 1; step < states.size(); ++step) {
        SCOPED_TRACE("redone to step " + std::to_string(step));
        ASSERT_TRUE(kernel->RedoKernelState());
        EXPECT_EQ(stored(), states[step]);
    }
}

// As the core drills: each step gives IDs only to what the hole made, so
// every state carries the IDs of the one before it, moved to the positions
// the boolean gave their entities. Every step's IDs come back on undo and
// redo, and a handle taken on the first plate follows its face through all
// of it.
TEST_F(KernelJournalTest, CarriedIDsOfEveryStepComeBackOnUndoAndRedo)
{
    BodyPtr plate(kernel->MakeBlock(20, 20, 2, -1));
    StampIDs(plate.get(), 1);
    std::vector<FaceHandle> firstFaces;
    plate->GetFaceHandles(firstFaces);
    std::vector<id::ID> firstIDs;
    for (const FaceHandle& f : firstFaces)
        firstIDs.push_back(f->GetID());
    struct Ids {
        std::vector<id::ID> faces, edges, vertices;
        bool operator==(const Ids&) const = default;
    };
    auto ids = [&] { return Ids{FaceIDs(plate.get()), EdgeIDs(plate.get()), VertexIDs(plate.get())}; };
    std::vector<Ids> states{ids()};
    id::ID next = 1000;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("hole " + std::to_string(i));
        kernel->BeginKernelOperation();
        IBody* pin = kernel->MakeCylinder(4, 1, -1);
        ASSERT_TRUE(kernel->TransformBody(pin, CTransf3D::translate_transf(CVec3D(-7.5 + 5 * (i % 4), -7.5 + 5 * (i / 4), 0)), -1));
        ASSERT_EQ(kernel->SubtractBodies(pin, plate.get(), nullptr, nullptr, -1), plate.get());
        pin->ReleaseBody();
        std::vector<IEditableFace*> faces;
        std::vector<IEditableEdge*> edges;
        std::vector<IEditableVertex*> vertices;
        EXPECT_EQ(plate->GetFacesWithoutID(faces), 1);
        EXPECT_EQ(plate->GetEdgesWithoutID(edges), 3);
        EXPECT_EQ(plate->GetVerticesWithoutID(vertices), 2);
        for (IEditableFace* f : faces) {
            f->SetID(next++);
            f->Release();
        }
        for (IEditableEdge* e : edges) {
            e->SetID(next++);
            e->Release();
        }
        for (IEditableVertex* v : vertices) {
            v->SetID(next++);
            v->Release();
        }
        ASSERT_EQ(kernel->EndKernelOperation(false), 1);
        const Ids now = ids();
        // Nothing lost on the way: the IDs before, and those the hole added.
        for (const auto& [was, is] : {std::pair(&states.back().faces, &now.faces),
                                      std::pair(&states.back().edges, &now.edges),
                                      std::pair(&states.back().vertices, &now.vertices)}) {
            std::vector<id::ID> a = *was, b = *is;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_TRUE(std::includes(b.begin(), b.end(), a.begin(), a.end()));
            EXPECT_EQ(std::count(b.begin(), b.end(), id::invalidID), 0);
        }
        states.push_back(now);
    }
    for (size_t f = 0; f < firstFaces.size(); ++f)
        EXPECT_EQ(firstFaces[f]->GetID(), firstIDs[f]);
    for (size_t step = states.size() - 1; step > 0; --step) {
        SCOPED_TRACE("undone to step " + std::to_string(step - 1));
        ASSERT_TRUE(kernel->UndoKernelState());
        EXPECT_TRUE(ids() == states[step - 1]);
    }
    for (size_t f = 0; f < firstFaces.size(); ++f)
        EXPECT_EQ(firstFaces[f]->GetID(), firstIDs[f]);
    for (size_t step = 1; step < states.size(); ++step) {
        SCOPED_TRACE("redone to step " + std::to_string(step));
        ASSERT_TRUE(kernel->RedoKernelState());
        EXPECT_TRUE(ids() == states[step]);
    }
    // A change of one ID after all that changes that one alone.
    std::vector<FaceHandle> faces;
    plate->GetFaceHandles(faces);
    kernel->BeginKernelOperation();
    faces[3]->SetID(7);
    ASSERT_EQ(kernel->EndKernelOperation(false), 1);
    Ids changed = states.back();
    changed.faces[3] = 7;
    EXPECT_TRUE(ids() == changed);
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_TRUE(ids() == states.back());
}

TEST_F(KernelJournalTest, NewStepDropsTheRedoBranch)
{
    BodyPtr box(kernel->MakeBlock(1, 1, 1, -1));
    kernel->BeginKernelOperation();
    box->SetID(1);
    ASSERT_EQ(kernel->EndKernelOperation(false), 1);
    ASSERT_TRUE(kernel->UndoKernelState());
    kernel->BeginKernelOperation();
    box->SetID(2);
    ASSERT_EQ(kernel->EndKernelOperation(false), 1);
    EXPECT_FALSE(kernel->RedoKernelState());
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_EQ(box->GetID(), id::invalidID);
}

TEST_F(KernelJournalTest, ForgottenStepsGoWithWhatOnlyTheyReach)
{
    BodyPtr box(kernel->MakeBlock(1, 1, 1, -1));
    EXPECT_EQ(kernel->GetLatestKernelStep(), 0) << "nothing kept yet";
    std::vector<long long> steps;
    for (int id = 1; id <= 5; ++id) {
        kernel->BeginKernelOperation();
        box->SetID(id);
        ASSERT_EQ(kernel->EndKernelOperation(false), 1);
        steps.push_back(kernel->GetLatestKernelStep());
    }
    ASSERT_TRUE(kernel->UndoKernelState()); // ID 4; step 5 can be redone
    ASSERT_TRUE(kernel->UndoKernelState()); // ID 3; steps 4 and 5 can be redone

    // An undoable step goes with the older ones: undo stops after step 3.
    kernel->ForgetKernelStep(steps[1]);
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_EQ(box->GetID(), 2);
    EXPECT_FALSE(kernel->UndoKernelState()) << "steps 1 and 2 are gone";
    EXPECT_EQ(box->GetID(), 2);

    // A redoable step goes with the later ones: redo stops before step 5.
    ASSERT_TRUE(kernel->RedoKernelState());
    kernel->ForgetKernelStep(steps[4]);
    ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_EQ(box->GetID(), 4);
    EXPECT_FALSE(kernel->RedoKernelState());

    // Steps gone already, and numbers never given, change nothing.
    kernel->ForgetKernelStep(steps[0]);
    kernel->ForgetKernelStep(steps[4]);
    kernel->ForgetKernelStep(steps[4] + 100);
    ASSERT_TRUE(kernel->UndoKernelState());
    ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_EQ(box->GetID(), 2);
}

TEST_F(KernelJournalTest, BodiesMoveBetweenKernelObjects)
{
    INativeKernel* other = factory->CreateKernel(1);
    ASSERT_NE(other, nullptr);
    BodyPtr box(kernel->MakeBlock(2, 2, 2, -1));
    StampIDs(box.get(), 10);
    const auto faces = FaceIDs(box.get());

    other->BeginKernelOperation();
    ASSERT_TRUE(other->TransformBody(box.get(), CTransf3D::translate_transf(CVec3D(0, 0, 3)), -1));
    BodyPtr copy(other->CloneBody(box.get(), 1, -1));
    EXPECT_EQ(other->EndKernelOperation(false), 1);
    EXPECT_EQ(FaceIDs(copy.get()), faces);
    ASSERT_TRUE(other->UndoKernelState());
    EXPECT_NEAR(LowCorner(box.get()).z(), -1, 1e-9);

    // The kernel object goes; its bodies stay usable.
    other->ReleaseKernel();
    EXPECT_EQ(FaceIDs(box.get()), faces);
    ASSERT_TRUE(kernel->TransformBody(box.get(), CTransf3D::translate_transf(CVec3D(1, 0, 0)), -1));
    box->SetID(11);
    EXPECT_EQ(box->GetID(), 11);
}

TEST_F(KernelJournalTest, ALongHistoryOfMovesStaysExactAndUndoable)
{
    // 5,000 moves, each its own step: every step keeps one placement (a
    // chain of placements would make each step slower and larger than the
    // one before); all undone give the start, all redone the end.
    BodyPtr box(kernel->MakeBlock(2, 2, 2, -1));
    StampIDs(box.get(), 10);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    constexpr int kSteps = 5000;
    for (int i = 0; i < kSteps; ++i) {
        kernel->BeginKernelOperation();
        const CTransf3D step = CTransf3D::translate_transf(CVec3D(0.5, 0, 0)) *
                               CTransf3D::rotate_transf(i % 2 ? 0.25 : -0.25, CVec3D(0, 0, 1));
        ASSERT_TRUE(kernel->TransformBody(box.get(), step, -1));
        ASSERT_EQ(kernel->EndKernelOperation(false), 1);
    }
    CPos3D lo, hi;
    ASSERT_TRUE(faces[0]->GetBoundingBox(lo, hi));
    const CPos3D end = LowCorner(box.get());
    for (int i = 0; i < kSteps; ++i)
        ASSERT_TRUE(kernel->UndoKernelState());
    EXPECT_FALSE(kernel->UndoKernelState());
    EXPECT_NEAR(LowCorner(box.get()).x(), -1, 1e-9);
    for (int i = 0; i < kSteps; ++i)
        ASSERT_TRUE(kernel->RedoKernelState());
    EXPECT_NEAR(LowCorner(box.get()).DistanceTo(end), 0, 1e-12);
    CPos3D lo2, hi2;
    ASSERT_TRUE(faces[0]->GetBoundingBox(lo2, hi2));
    EXPECT_NEAR(lo2.DistanceTo(lo), 0, 1e-12);
    EXPECT_EQ(FaceIDs(box.get()), (std::vector<id::ID>{11, 12, 13, 14, 15, 16}));
}
