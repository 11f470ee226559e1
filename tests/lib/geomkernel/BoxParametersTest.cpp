// The box record end to end: made on a geometry manager, validated, stored,
// read back, converted on a change of model units, cloned and restored for undo.
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/BoxParameters.h"
#include "halvane/Diagnostics.h"

namespace {

class BoxParametersTest : public RecordTest {
protected:
    std::unique_ptr<CBoxParameters> MakeBox(const Value& xSize, const Value& ySize, const Value& zSize)
    {
        auto box = std::make_unique<CBoxParameters>(&manager, kMM);
        box->SetValues(MM(1), MM(2), MM(3), xSize, ySize, zSize);
        return box;
    }
};

TEST_F(BoxParametersTest, ValidatesItsBaseButNotItsHeight)
{
    EXPECT_TRUE(MakeBox(MM(10), MM(20), MM(0))->Validate());
    EXPECT_TRUE(messages.Messages().empty());

    EXPECT_FALSE(MakeBox(MM(0), MM(20), MM(30))->Validate());
    ASSERT_EQ(messages.GetMessageCount(), 1u);
    const TarvexMessage& m = Message(0);
    EXPECT_EQ(m.GetMessageID(), 6);
    EXPECT_EQ(m.GetCatalog(), 7);
    EXPECT_EQ(m.GetSeverity(), 1);
    EXPECT_EQ(m.GetContext(), 120001);
    EXPECT_EQ(m.GetEntityKind(), 6);
}

TEST_F(BoxParametersTest, ValueThatIsNotANumberStopsValidationWithMessage5)
{
    auto box = MakeBox(MM(10), MM(20), MM(30));
    box->SetZSize(Value::MakeString(L"abc"));
    EXPECT_FALSE(box->Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{5});
}

TEST_F(BoxParametersTest, WritesKernelVersionThenItsSixKeysAndReadsBackEqual)
{
    auto box = MakeBox(MM(10), Value(L"w+2mm", kMM), MM(30));
    const io::CBlock written = WriteBlock(*box);

    EXPECT_EQ(written.Name(), L"BoxParameters");
    const std::vector<AString> expected = {L"KernelVersion", L"XPosition", L"YPosition", L"ZPosition",
                                           L"XSize",         L"YSize",     L"ZSize"};
    EXPECT_EQ(ItemNames(written), expected);
    int version = 0;
    ASSERT_EQ(written.Query(L"KernelVersion", version), io::kNoError);
    EXPECT_EQ(version, 7);

    CBoxParameters readBack(&manager, kMM);
    EXPECT_EQ(readBack.Read(written), io::kNoError);
    EXPECT_EQ(WriteBlock(readBack), written);
    EXPECT_EQ(readBack.GetYSize(), box->GetYSize());
}

TEST_F(BoxParametersTest, StoredKernelVersionIsRaisedToAtLeastOne)
{
    struct Case {
        int stored;
        int expected;
    };
    for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{7, 7}}) {
        io::CBlock block = WriteBlock(*MakeBox(MM(1), MM(1), MM(1)));
        block.Remove(L"KernelVersion");
        io::CBlock withVersion(L"BoxParameters");
        withVersion.Add(L"KernelVersion", c.stored);
        for (const io::CBlock_item& item : block)
            withVersion.AddItem(item);

        CBoxParameters box(&manager, kMM);
        EXPECT_EQ(box.Read(withVersion), io::kNoError);
        EXPECT_EQ(box.GetKernelVersion(), c.expected) << "stored " << c.stored;
    }
}

TEST_F(BoxParametersTest, MissingKernelVersionTakesTheDesignsStoredVersion)
{
    io::CBlock block = WriteBlock(*MakeBox(MM(1), MM(1), MM(1)));
    block.Remove(L"KernelVersion");

    manager.storedKernelVersion = 4;
    CBoxParameters box(&manager, kMM);
    EXPECT_EQ(box.Read(block), io::kNoError);
    EXPECT_EQ(box.GetKernelVersion(), 4);

    manager.storedKernelVersion = 0;
    CBoxParameters old(&manager, kMM);
    EXPECT_EQ(old.Read(block), io::kNoError);
    EXPECT_EQ(old.GetKernelVersion(), 1);
}

TEST_F(BoxParametersTest, ScriptBlockHasNoKernelVersion)
{
    auto box = MakeBox(MM(1), MM(2), MM(3));
    const io::CBlock script = WriteScriptBlock(*box);
    EXPECT_FALSE(script.Has(L"KernelVersion"));
    EXPECT_TRUE(script.Has(L"XSize"));

    CBoxParameters read(&manager, kMM);
    read.SetKernelVersion(-3);
    EXPECT_EQ(read.ReadFromScriptBlock(script), io::kNoError);
    EXPECT_GE(read.GetKernelVersion(), 1);
}

TEST_F(BoxParametersTest, ChangeFromMillimetresToMetres)
{
    // Factor: old units in one new unit.
    const double factor = Units::ConvertToSI(1, kMeters) / Units::ConvertToSI(1, kMM);
    ASSERT_DOUBLE_EQ(factor, 1000);

    auto rescaled = MakeBox(MM(5), MM(5), MM(5));
    rescaled->ChangeUnits(kMM, kMeters, true, factor);
    EXPECT_DOUBLE_EQ(rescaled->GetXSize().GetValue(), 5.0);
    EXPECT_EQ(rescaled->GetXSize().GetUnits(), kMeters);

    auto kept = MakeBox(MM(5), MM(5), MM(5));
    kept->ChangeUnits(kMM, kMeters, false, factor);
    EXPECT_DOUBLE_EQ(kept->GetXSize().GetValue(), 0.005);
    EXPECT_EQ(kept->GetXSize().GetUnits(), kMeters);
}

TEST_F(BoxParametersTest, ExpressionWrittenInMillimetresKeepsItsSizeWithoutRescaling)
{
    // The explicit unit of an expression is the unit written at its end, else
    // the unit it was entered in.
    auto box = MakeBox(Value(L"w+2mm", kMM), MM(5), MM(5));
    ASSERT_EQ(box->GetXSize().GetExplicitUnits(), kMM);
    box->ChangeUnits(kMM, kMeters, false, 1000);
    EXPECT_EQ(box->GetXSize().GetValueTextWithoutUnits(), L"(w+2)*0.001");
    EXPECT_EQ(box->GetXSize().GetUnits(), kMeters);

    auto rescaled = MakeBox(Value(L"w+2mm", kMM), MM(5), MM(5));
    rescaled->ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_EQ(rescaled->GetXSize().GetValueTextWithoutUnits(), L"w+2");
    EXPECT_EQ(rescaled->GetXSize().GetUnits(), kMeters);

    // w entered in millimetres keeps its size: (w)*0.001 in metres; with
    // rescaling it becomes w in metres.
    auto bare = MakeBox(Value(L"w", kMM), MM(5), MM(5));
    bare->ChangeUnits(kMM, kMeters, false, 1000);
    EXPECT_EQ(bare->GetXSize().GetValueTextWithoutUnits(), L"(w)*0.001");
    EXPECT_EQ(bare->GetXSize().GetUnits(), kMeters);
    auto bareRescaled = MakeBox(Value(L"w", kMM), MM(5), MM(5));
    bareRescaled->ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_EQ(bareRescaled->GetXSize().GetValueTextWithoutUnits(), L"w");
    EXPECT_EQ(bareRescaled->GetXSize().GetUnits(), kMeters);

    // Without any unit an expression is left as it is.
    auto unitless = MakeBox(Value(L"w", 90), MM(5), MM(5));
    unitless->ChangeUnits(kMM, kMeters, false, 1000);
    EXPECT_EQ(unitless->GetXSize().GetValueText(), L"w");
}

TEST_F(BoxParametersTest, CloneForUndoAndRestore)
{
    auto box = MakeBox(MM(10), MM(20), MM(30));
    const io::CBlock before = WriteBlock(*box);

    std::unique_ptr<UndoableSnapshot> snapshot(box->MakeSnapshotForUndo());
    auto* asRecord = dynamic_cast<CBoxParameters*>(snapshot.get());
    ASSERT_NE(asRecord, nullptr);
    EXPECT_EQ(asRecord->GetBasicGeometryManager(), &manager);
    EXPECT_EQ(WriteBlock(*asRecord), before);

    box->SetXSize(MM(99));
    box->SetKernelVersion(12);
    box->AssignForUndoFrom(*snapshot);
    EXPECT_EQ(WriteBlock(*box), before);
    EXPECT_EQ(box->GetKernelVersion(), 7);
}

} // namespace
