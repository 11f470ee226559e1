// The box record end to end: made on a geometry manager, validated, stored,
// read back, converted on a change of model units, cloned and restored for undo.
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/BoxParameters.h"
#include "halvane/Variables.h"
#include "halvane/Diagnostics.h"

namespace {

class BoxParametersTest : public RecordTest {
protected:
    // The position is fixed at 1, 2, 3 mm so that the tests vary the sizes alone. The box refers
    // to the fixture's manager, so it must not outlive the fixture.
    std::unique_ptr<CBoxParameters> MakeBox(const Value& xSize, const Value& ySize, const Value& zSize)
    {
        auto box = std::make_unique<CBoxParameters>(&manager, kMM);
        box->SetValues(MM(1), MM(2), MM(3), xSize, ySize, zSize);
        return box;
    }
};

TEST_F(BoxParametersTest, ValidatesItsBaseButNotItsHeight)
{
    // A height of zero passes, while a zero size in the base, as in the next box, is refused with
    // exactly one message.
    EXPECT_TRUE(MakeBox(MM(10), MM(20), MM(0))->Validate());
    EXPECT_TRUE(messages.Messages().empty());

    EXPECT_FALSE(MakeBox(MM(0), MM(20), MM(30))->Validate());
    // Has to be an assertion that ends the test, as the lines below read the first message.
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
    // A height of zero is allowed, but the height still has to be a number: a text value stops the
    // validation with a single message.
    box->SetZSize(Value::MakeString(L"abc"));
    EXPECT_FALSE(box->Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{5});
}

TEST_F(BoxParametersTest, WritesKernelVersionThenItsSixKeysAndReadsBackEqual)
{
    // The depth is an expression over a variable that this test never defines, so the round trip
    // has to preserve the expression itself and not just a computed number.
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
    // Writing the copy again and comparing the blocks covers all stored items at once, including
    // their order.
    EXPECT_EQ(WriteBlock(readBack), written);
    EXPECT_EQ(readBack.GetYSize(), box->GetYSize());
}

TEST_F(BoxParametersTest, StoredKernelVersionIsRaisedToAtLeastOne)
{
    struct Case {
        int stored;
        int expected;
    };
    // Versions below 1 are raised to 1, so 0 and -5 both give 1, while 7 is kept. None of them
    // makes the read fail.
    for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{7, 7}}) {
        io::CBlock block = WriteBlock(*MakeBox(MM(1), MM(1), MM(1)));
        block.Remove(L"KernelVersion");
        // The block is rebuilt so that the changed version stands first, where a written block has
        // it; adding it to the old block would put it after the sizes.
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

    // Without a version of its own the record takes the one the manager holds for the design, here
    // 4. The second read shows that this fallback is raised to 1 as well when the design holds 0.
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
    // An invalid version is set beforehand because the script block carries none: reading must not
    // leave the -3 in place.
    read.SetKernelVersion(-3);
    EXPECT_EQ(read.ReadFromScriptBlock(script), io::kNoError);
    EXPECT_GE(read.GetKernelVersion(), 1);
}

TEST_F(BoxParametersTest, ChangeFromMillimetresToMetres)
{
    // Factor: old units in one new unit.
    const double factor = Units::ConvertToSI(1, kMeters) / Units::ConvertToSI(1, kMM);
    // One metre is 1000 mm, so the factor is 1 / 0.001 = 1000.
    ASSERT_DOUBLE_EQ(factor, 1000);

    auto rescaled = MakeBox(MM(5), MM(5), MM(5));
    // With rescaling the number stays and its unit changes: 5 mm becomes 5 m. Without it, further
    // down, the length stays and the number changes, so 5 mm becomes 0.005 m. The getter answers
    // in metres in both cases.
    rescaled->ChangeUnits(kMM, kMeters, true, factor);
    EXPECT_DOUBLE_EQ(rescaled->GetXSize().GetValue(), 5.0);
    EXPECT_EQ(rescaled->GetXSize().GetUnits(), kMeters);

    auto kept = MakeBox(MM(5), MM(5), MM(5));
    kept->ChangeUnits(kMM, kMeters, false, factor);
    EXPECT_DOUBLE_EQ(kept->GetXSize().GetValue(), 0.005);
    EXPECT_EQ(kept->GetXSize().GetUnits(), kMeters);
}

TEST_F(BoxParametersTest, ExpressionSizesKeepTheirSizeWithoutRescaling)
{
    // The first variable has no unit in its text and the second has millimetres. The difference
    // decides below which parts of an expression follow the model's unit.
    Variable w(L"w", Value(L"5", 90));
    Variable h(L"h", Value(L"3mm", 90));
    VariableValues values;
    values.CopyVarValuesFrom({&w, &h});
    // Makes the variables known to the sizes evaluated below, so it has to live as long as the
    // expressions are being read.
    VariableValuesContext context(values);
    auto sizes = [](const CBoxParameters& box) {
        return std::vector<double>{box.GetXSize().GetValue(), box.GetYSize().GetValue(), box.GetZSize().GetValue()};
    };
    auto kept = MakeBox(Value(L"w+2mm", kMM), Value(L"h", kMM), Value(L"2*h+1", kMM));
    const std::vector<double> before = sizes(*kept);
    // Plain numbers count as millimetres here: 5 + 2 = 7 mm, h is 3 mm, and 2 * 3 mm + 1 mm = 7
    // mm, all shown in metres.
    EXPECT_EQ(before, (std::vector<double>{0.007, 0.003, 0.007}));
    kept->ChangeUnits(kMM, kMeters, false, 1000);
    EXPECT_EQ(sizes(*kept), before);
    EXPECT_EQ(kept->GetYSize().GetUnits(), kMeters);

    // With rescaling a size in the model's unit scales; the variable h keeps its unit.
    auto rescaled = MakeBox(Value(L"w+2mm", kMM), Value(L"h", kMM), Value(L"2*h+1", kMM));
    // The plain 5 now counts as metres and 2mm is rewritten as 2m, giving 7 m. The variable h is
    // still 3 mm, so the height is 2 * 0.003 + 1 = 1.006 m.
    rescaled->ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_EQ(rescaled->GetXSize().GetValueText(), L"w+2m");
    EXPECT_NEAR(rescaled->GetXSize().GetValue(), 7.0, 1e-12);
    EXPECT_NEAR(rescaled->GetYSize().GetValue(), 0.003, 1e-15);
    EXPECT_NEAR(rescaled->GetZSize().GetValue(), 1.006, 1e-12);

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
    // The snapshot is a complete record of the same type, bound to the same manager, not a reduced
    // copy. The caller owns it.
    auto* asRecord = dynamic_cast<CBoxParameters*>(snapshot.get());
    ASSERT_NE(asRecord, nullptr);
    EXPECT_EQ(asRecord->GetBasicGeometryManager(), &manager);
    EXPECT_EQ(WriteBlock(*asRecord), before);

    // A size and the kernel version are both changed after the snapshot, to show that the restore
    // brings back the version along with the geometry. The snapshot itself is left unchanged by
    // these edits.
    box->SetXSize(MM(99));
    box->SetKernelVersion(12);
    box->AssignForUndoFrom(*snapshot);
    EXPECT_EQ(WriteBlock(*box), before);
    EXPECT_EQ(box->GetKernelVersion(), 7);
}

} // namespace
