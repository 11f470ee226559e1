#include "GeometryCoreTestSupport.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geometrycore/GeometryManagerForUI.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeKernelDeltaState.h"
#include "geometrycore/Part.h"
#include "halvane/Units.h"

TEST_F(GeometryCoreTest, ManagerIsMadeOnTheKernelLibraryAndSharesItsFactory)
{
    EXPECT_NE(mgr->GetNativeKernelFactory(), nullptr);
    EXPECT_NE(mgr->GetMainKernel(), nullptr);
    EXPECT_EQ(mgr->GetModelUnits(), Units::kMillimeter);
    EXPECT_GT(mgr->GetNativeKernelVersionID(), 0);

    // Kernel type 7 takes the default type's factory; so does a later type 0.
    auto* other = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 7));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetKernelType(), 0);
    EXPECT_EQ(other->GetNativeKernelFactory(), mgr->GetNativeKernelFactory());
    EXPECT_EQ(GetLiveGeometryManagers().size(), 2u);

    // One adapter per process, counted by the managers, bound to the first.
    EXPECT_EQ(other->GetGeometryManagerForUI(), mgr->GetGeometryManagerForUI());
    EXPECT_EQ(CGeometryManagerForUI::GetUseCount(), 2);
    EXPECT_EQ(mgr->GetGeometryManagerForUI()->GetCommandName(25), L"Unite");
    EXPECT_EQ(mgr->GetGeometryManagerForUI()->GetCommandName(0), L"CreateBox");
    DestroyGeometryManager(other);
    EXPECT_EQ(CGeometryManagerForUI::GetUseCount(), 1);
    EXPECT_EQ(GetLiveGeometryManagers().size(), 1u);
    // A manager deleted directly leaves the live list as well.
    delete dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    EXPECT_EQ(GetLiveGeometryManagers(), std::vector<CGeometryManager*>{mgr});

    EXPECT_EQ(mgr->QueryInterface("anything"), nullptr);
    EXPECT_EQ(mgr->GetAllObjectsName(), L"AllObjects");
    EXPECT_EQ(mgr->GetFirstModelObjectID(), id::initialID + 2);
    EXPECT_EQ(mgr->GetGlobalCoordinateSystemID(), id::initialID + 1);
    EXPECT_EQ(mgr->GetCoordinateSystemName(mgr->GetGlobalCoordinateSystemID()), L"Global");
}

TEST_F(GeometryCoreTest, ToleranceQueriesFollowTheModelUnit)
{
    const double t = mgr->GetModelingTolerance();
    EXPECT_GT(t, 0);
    const int mm = Units::kMillimeter;
    EXPECT_TRUE(mgr->IsDimensionZero(Value(0.5 * t / 1000, mm)));
    EXPECT_FALSE(mgr->IsDimensionZero(Value(2 * t / 1000, mm)));
    EXPECT_FALSE(mgr->IsDimensionValid(Value(0.5 * t / 1000, mm)));
    EXPECT_TRUE(mgr->IsDimensionValid(Value(1.001 * t / 1000, mm)));
    EXPECT_TRUE(mgr->IsDimensionValid(Value(0.999 * mgr->GetModelSizeLimit() / 1000, mm)));
    EXPECT_FALSE(mgr->IsDimensionValid(Value(2 * mgr->GetModelSizeLimit() / 1000, mm)));
    // An area in square metres in a model in mm is divided by 1e-6 first.
    EXPECT_TRUE(mgr->IsAreaZero(0.5 * t * t * 1e-6));
    EXPECT_FALSE(mgr->IsAreaZero(2 * t * t * 1e-6));
    EXPECT_EQ(mgr->GetZeroTolerance(), 1e-10);
}

TEST_F(GeometryCoreTest, BracketGivesOneKernelDeltaStateAndTheCommandInfo)
{
    CPart* part = CreateBox(0, 0, 0, 1, 2, 3);
    ASSERT_NE(part, nullptr);
    const CUndoStepRecorder::Step* step = undo->GetLastStep();
    ASSERT_NE(step, nullptr);
    int kernelStates = 0;
    for (const auto& r : step->records)
        if (dynamic_cast<CNativeKernelDeltaState*>(r.delta.get()))
            ++kernelStates;
    EXPECT_EQ(kernelStates, 1);
    ASSERT_EQ(step->infos.count(kGeometryCommandInfoKey), 1u);
    auto* info = dynamic_cast<CGeometryTarvexCommandInfo*>(step->infos.at(kGeometryCommandInfoKey).get());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsNewElement(part->GetID()));

    // A bracket in which nothing happens leaves no step at all.
    undo->RunCommand(*mgr, [] { return true; });
    EXPECT_EQ(undo->GetStepCount(), 1u);
}

// A bracket whose main instance is replaced inside it still ends on the
// kernel it began on, and the kernel's undo record keeps that kernel alive.
TEST_F(GeometryCoreTest, BracketEndsOnItsOwnKernelWhenTheMainInstanceIsReplaced)
{
    CPart* part = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(part, nullptr);
    undo->BeginStep();
    mgr->StartOperation(nullptr, true);
    INativeKernel* first = mgr->GetMainKernel();
    CBoxParameters p = Box(*mgr, 5, 0, 0, 1, 1, 1);
    ASSERT_NE(mgr->GetGeomOperationsManager()->CreateBox(p), nullptr);
    mgr->ResetMainInstance(VariableValues());
    EXPECT_NE(mgr->GetMainKernel(), first);
    mgr->EndOperation();
    undo->EndStep();
    const CUndoStepRecorder::Step* step = undo->GetLastStep();
    ASSERT_NE(step, nullptr);
    CNativeKernelDeltaState* kernelState = nullptr;
    for (const auto& r : step->records)
        if (auto* k = dynamic_cast<CNativeKernelDeltaState*>(r.delta.get()))
            kernelState = k;
    ASSERT_NE(kernelState, nullptr);
    EXPECT_EQ(kernelState->GetKernel(), first);
    // The instance that made the kernel is gone; undoing its step is safe.
    kernelState->UndoIt();
    kernelState->RedoIt();
}

TEST_F(GeometryCoreTest, ValidationOptionsAndUnitsAreUndoable)
{
    undo->RunCommand(*mgr, [&] {
        mgr->SetValidationOptions(ValidationOptions(3, true));
        return mgr->SetModelUnits(Units::kMeter, false);
    });
    ValidationOptions options;
    EXPECT_EQ(mgr->GetValidationOptions(options), ValidationOptions(3, true));
    EXPECT_EQ(mgr->GetModelUnits(), Units::kMeter);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(mgr->GetValidationOptions(options), GetDefaultValidationOptions());
    EXPECT_EQ(mgr->GetModelUnits(), Units::kMillimeter);
}
