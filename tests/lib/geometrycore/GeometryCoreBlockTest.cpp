#include "GeometryCoreTestSupport.h"

#include <filesystem>

#include "brixel/IBody.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationTypeTable.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"

namespace {
struct PartSummary {
    int id;
    AString name;
    double volume;
    std::vector<int> faces;
    bool operator==(const PartSummary&) const = default;
};

std::vector<PartSummary> Summarise(CGeometryManager& mgr)
{
    std::vector<PartSummary> parts;
    for (const auto& [id, part] : mgr.GetGeomOperationsManager()->GetPartMap()) {
        IBody* body = mgr.GetMainInstance()->GetPartBody(id);
        parts.push_back({id, part->GetName(), body ? body->GetVolume() : -1, body ? FaceIDsOf(body) : std::vector<int>{}});
    }
    return parts;
}

std::filesystem::path TestFile(const char* name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / "geometrycore_tests" / info->name();
    std::filesystem::create_directories(dir);
    return dir / name;
}
} // namespace

class GeometryCoreBlockTest : public GeometryCoreTest {
protected:
    // Two boxes, one in a relative coordinate system, named and edited.
    void BuildModel()
    {
        CPart* first = CreateBox(0, 0, 0, 10, 20, 30);
        ASSERT_NE(first, nullptr);
        undo->RunCommand(*mgr, [&] {
            first->SetName(L"Base");
            return true;
        });
        CRelativeCSOperation* cs = nullptr;
        undo->RunCommand(*mgr, [&] {
            const int mm = Units::kMillimeter;
            CRelativeCSParameters p(mgr, mm);
            const Value v[9] = {Value(0.05, mm), Value(0.0, mm), Value(0.0, mm), Value(0.0, 90), Value(1.0, 90),
                                Value(0.0, 90),  Value(-1.0, 90), Value(0.0, 90), Value(0.0, 90)};
            p.SetValues(v);
            cs = dynamic_cast<CRelativeCSOperation*>(mgr->GetGeomOperationsManager()->CreateRelativeCS(p));
            return cs != nullptr;
        });
        ASSERT_NE(cs, nullptr);
        mgr->SetCurrentCoordSystem(cs->GetID());
        CPart* second = CreateBox(0, 0, 0, 5, 5, 5);
        ASSERT_NE(second, nullptr);
        undo->RunCommand(*mgr, [&] {
            second->SetName(L"Turned");
            return true;
        });
        mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID());
    }

    // A fresh manager loaded from the block.
    CGeometryManager* Load(const io::CBlock& design, io::ReadError& status)
    {
        other = std::make_unique<CUndoStepRecorder>();
        CGeometryManager* loaded = NewManager(*other);
        status = loaded->LoadGeometryCoreDefault(design, VariableValues());
        return loaded;
    }

    std::unique_ptr<CUndoStepRecorder> other;
};

TEST_F(GeometryCoreBlockTest, GeometryCoreIsWrittenAndLoadsIntoAFreshManager)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    const io::CBlock* core = design.FindBlock(L"GeometryCore");
    ASSERT_NE(core, nullptr);
    ASSERT_GE(core->size(), 2u);
    EXPECT_EQ((*core)[0].Name(), L"BlockVersionID");
    double version = 0;
    (*core)[0].Get(version);
    EXPECT_EQ(version, 3.0);
    EXPECT_EQ((*core)[1].Name(), L"NativeKernel");
    AString kernel;
    (*core)[1].Get(kernel);
    EXPECT_EQ(kernel, L"ACIS");
    EXPECT_NE(core->FindBlock(L"ValidationOptions"), nullptr);
    EXPECT_NE(core->FindBlock(L"GeometryOperations"), nullptr);
    EXPECT_NE(core->FindBlock(L"GeometryDependencies"), nullptr);

    // Through a file and back.
    const auto file = TestFile("design.txt");
    ASSERT_TRUE(io::WriteBlockToFile(file, design));
    io::CBlock reread;
    AString error;
    ASSERT_TRUE(io::ReadBlockFromFile(file, reread, error)) << error.ToUtf8();

    io::ReadError status = io::kNoError;
    CGeometryManager* loaded = Load(reread, status);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(Summarise(*loaded), Summarise(*mgr));
    EXPECT_EQ(loaded->GetModelUnits(), Units::kMillimeter);
    EXPECT_EQ(loaded->GetStoredNativeKernelVersionID(), mgr->GetNativeKernelVersionID());
    // The relative system came back with its transform and its dependant.
    const int csID = loaded->FindCoordinateSystemIDByName(L"RelativeCS1");
    ASSERT_NE(csID, id::invalidID);
    auto* cs = loaded->GetGeomOperationsManager()->FindCoordinateSystem(csID);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->GetFirstPlaneID(), csID + 1);
    EXPECT_EQ(cs->GetChildren().size(), 1u);
    // IDs handed out after loading continue after the stored ones.
    EXPECT_EQ(loaded->GetGeomOperationsManager()->GetNextUniqueID(0),
              mgr->GetGeomOperationsManager()->GetNextUniqueID(0));
    // Written again, the block is the same.
    io::CBlock again(L"Design");
    ASSERT_TRUE(loaded->Write(again));
    EXPECT_EQ(io::BlockToText(again), io::BlockToText(design));
    other.reset();
    DestroyGeometryManager(loaded);
}

TEST_F(GeometryCoreBlockTest, OperationAndPartBlocksGoThroughTheFactoryByTypeName)
{
    CPart* part = CreateBox(1, 1, 1, 2, 2, 2);
    ASSERT_NE(part, nullptr);
    io::CBlock partBlock(L"GeometryPart");
    CDataExchangeContext context;
    ASSERT_EQ(part->DoDataExchange(partBlock, false, false, {}, context), io::kNoError);
    const io::CBlock* ops = partBlock.FindBlock(L"Operations");
    ASSERT_NE(ops, nullptr);
    const io::CBlock* opBlock = ops->FindBlock(L"Operation");
    ASSERT_NE(opBlock, nullptr);
    AString type;
    opBlock->Query(L"OperationType", type);
    EXPECT_EQ(type, L"Box");
    partBlock.ResetFound();

    CGeomOperationsManager* opsMgr = mgr->GetGeomOperationsManager();
    io::CReadError error;
    std::unique_ptr<CPart> copy(CPart::ReadPartFromBlock(opsMgr, partBlock, error, context));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(error.GetError(), io::kNoError);
    EXPECT_EQ(copy->GetID(), part->GetID());
    EXPECT_EQ(copy->GetName(), part->GetName());
    auto* box = dynamic_cast<CBoxOperation*>(copy->GetOperationList().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetReferenceCS(), opsMgr->FindCoordinateSystem(mgr->GetGlobalCoordinateSystemID()));

    // Unknown and class-less type names fail cleanly with -2.
    for (const wchar_t* name : {L"Subtract", L"Line", L"DummyOperation!", L"NoSuchThing"}) {
        io::CBlock bad = *opBlock;
        bad.Remove(L"OperationType");
        bad.Add(L"OperationType", AString(name));
        io::CReadError badError;
        EXPECT_EQ(ReadOperationBlock(opsMgr, bad, badError), nullptr) << AString(name).ToUtf8();
        EXPECT_EQ(badError.GetError(), io::kUnknownWord);
    }
    // A block without its parameter sub-block still makes the object (status 2).
    io::CBlock noParams = *opBlock;
    noParams.Remove(L"BoxParameters");
    io::CReadError partial;
    std::unique_ptr<CGeometryDependencyObject> half(ReadOperationBlock(opsMgr, noParams, partial));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(partial.GetError(), io::kKeyNotFound);
    EXPECT_EQ(half->GetParentPartID(), id::invalidID);
}

// A block with missing or garbled sub-blocks loads what it can, reports the
// rest and never crashes.
TEST_F(GeometryCoreBlockTest, DamagedBlocksLoadWhatTheyCan)
{
    BuildModel();
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    AssertCapture asserts;

    struct Case {
        const char* what;
        std::function<void(io::CBlock& core)> damage;
        size_t partsLeft;
        bool reported = true;
    };
    auto operations = [](io::CBlock& core) -> io::CBlock& { return *core.FindBlock(L"GeometryOperations"); };
    const std::vector<Case> cases = {
        {"no dependencies", [](io::CBlock& core) { core.Remove(L"GeometryDependencies"); }, 2},
        {"no validation options", [](io::CBlock& core) { core.Remove(L"ValidationOptions"); }, 2, false},
        {"garbled kernel and units",
         [](io::CBlock& core) {
             core.Remove(L"NativeKernel");
             core.Add(L"NativeKernel", AString(L"Unknown"));
             core.Remove(L"Units");
             core.Add(L"Units", 42.0);
         },
         2},
        {"no coordinate systems", [&](io::CBlock& core) { operations(core).Remove(L"CoordinateSystems"); }, 2},
        {"no parts", [&](io::CBlock& core) { operations(core).Remove(L"ToplevelParts"); }, 0},
        {"a part without operations",
         [&](io::CBlock& core) {
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             parts[0].GetIfBlock()->Remove(L"Operations");
         },
         1},
        {"an operation of unknown type",
         [&](io::CBlock& core) {
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             io::CBlock& op = *parts[1].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation");
             op.Remove(L"OperationType");
             op.Add(L"OperationType", AString(L"Bogus"));
         },
         1},
        {"an identity without topology",
         [&](io::CBlock& core) {
             io::CBlock& parts = *operations(core).FindBlock(L"ToplevelParts");
             io::CBlock& op = *parts[0].GetIfBlock()->FindBlock(L"Operations")->FindBlock(L"Operation");
             op.FindBlock(L"OperationIdentity")->Remove(L"Topology");
         },
         1},
        {"no operations manager block", [](io::CBlock& core) { core.Remove(L"GeometryOperations"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io::CBlock damaged = design;
        c.damage(*damaged.FindBlock(L"GeometryCore"));
        io::ReadError status = io::kNoError;
        CGeometryManager* loaded = Load(damaged, status);
        EXPECT_EQ(status != io::kNoError, c.reported);
        EXPECT_EQ(loaded->GetGeomOperationsManager()->GetPartMap().size(), c.partsLeft);
        for (const auto& [id, part] : loaded->GetGeomOperationsManager()->GetPartMap())
            EXPECT_NE(loaded->GetMainInstance()->GetPartBody(id), nullptr);
        other.reset();
        DestroyGeometryManager(loaded);
    }
    // No "GeometryCore" at all: 2, and an empty model.
    io::ReadError status = io::kNoError;
    io::CBlock empty(L"Design");
    CGeometryManager* loaded = Load(empty, status);
    EXPECT_EQ(status, io::kKeyNotFound);
    other.reset();
    DestroyGeometryManager(loaded);
}
