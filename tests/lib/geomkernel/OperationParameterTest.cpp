// The parameter record base: the unit-change rule, axis and plane words,
// kernel versions, copies between records and records without a manager.
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "halvane/Diagnostics.h"

namespace {

class OperationParameterTest : public RecordTest {};

// One row per line of the unit-change rule, from mm to m (factor 1000).
struct ScaleCase {
    const char* name;
    Value value;
    bool rescale;
    double expectedSI;       // for plain numbers
    const wchar_t* expectedText; // for expressions (text without units); null for numbers
    int expectedUnits;
};

TEST_F(OperationParameterTest, UnitChangeRuleForOneValue)
{
    // An expression's explicit unit is the unit written at the end of its text,
    // else the unit it was entered in; 90 means none.
    const ScaleCase cases[] = {
        {"rescale number in old unit", MM(5), true, 5.0, nullptr, kMeters},
        {"rescale number in other unit", Value(0.0254, Units::kInch), true, 25.4, nullptr, Units::kInch},
        {"rescale expression without explicit unit", Value(L"w", 90), true, 0, L"(w)*1000", 90},
        {"rescale expression in other unit", Value(L"w+1in", kMM), true, 0, L"(w+1)*1000", Units::kInch},
        {"rescale expression in old unit", Value(L"w+2mm", kMM), true, 0, L"w+2", kMeters},
        {"keep number in old unit", MM(5), false, 0.005, nullptr, kMeters},
        {"keep number in other unit", Value(0.0254, Units::kInch), false, 0.0254, nullptr, Units::kInch},
        {"keep expression in old unit", Value(L"w+2mm", kMM), false, 0, L"(w+2)*0.001", kMeters},
        {"keep expression in other unit", Value(L"w+1in", kMM), false, 0, L"w+1", kMM},
        {"keep expression entered in old unit", Value(L"w", kMM), false, 0, L"(w)*0.001", kMeters},
        {"rescale expression entered in old unit", Value(L"w", kMM), true, 0, L"w", kMeters},
        {"keep expression without explicit unit", Value(L"w", 90), false, 0, L"w", 90},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Value v = c.value;
        ScaleValueForUnitChange(kMM, kMeters, c.rescale, v, 1000);
        if (c.expectedText) {
            EXPECT_FALSE(v.IsNumber());
            EXPECT_EQ(v.GetValueTextWithoutUnits(), c.expectedText);
        } else {
            EXPECT_TRUE(v.IsNumber());
            EXPECT_DOUBLE_EQ(v.GetValue(), c.expectedSI);
        }
        EXPECT_EQ(v.GetUnits(), c.expectedUnits);
    }
}

TEST_F(OperationParameterTest, AxisWords)
{
    CBoxParameters box(&manager, kMM);
    int axis = 2;
    EXPECT_EQ(box.AxisFromString(L"y", axis), io::kNoError);
    EXPECT_EQ(axis, 1);
    EXPECT_TRUE(messages.Messages().empty());

    EXPECT_EQ(box.AxisFromString(L"W", axis), io::kUnknownWord);
    EXPECT_EQ(axis, 1);
    ASSERT_EQ(MessageIDs(), std::vector<int>{13});
    EXPECT_EQ(Message(0).GetArg(0), L"BoxParameters");
    EXPECT_EQ(Message(0).GetArg(1), L"W");
    EXPECT_EQ(Message(0).GetContext(), 120001);

    EXPECT_EQ(COperationParameter::AxisToString(0), L"X");
    EXPECT_EQ(COperationParameter::AxisToString(2), L"Z");
    EXPECT_EQ(COperationParameter::AxisToString(3), L"");
}

TEST_F(OperationParameterTest, PlaneWords)
{
    CBoxParameters box(&manager, kMM);
    int plane = 0;
    EXPECT_EQ(box.PlaneFromString(L"zx", plane), io::kNoError);
    EXPECT_EQ(plane, 2);
    EXPECT_EQ(box.PlaneFromString(L"XZ", plane), io::kUnknownWord);
    EXPECT_EQ(plane, 2);
    ASSERT_EQ(MessageIDs(), std::vector<int>{47});
    EXPECT_EQ(Message(0).GetContext(), -1);
    EXPECT_EQ(Message(0).GetArgCount(), 0);
    EXPECT_EQ(COperationParameter::PlaneToString(1), L"YZ");
    EXPECT_EQ(COperationParameter::PlaneToString(3), L"Dummy");
}

TEST_F(OperationParameterTest, KernelVersionFollowsTheManager)
{
    CBoxParameters box(&manager, kMM);
    EXPECT_EQ(box.GetKernelVersion(), 7);
    EXPECT_TRUE(box.IsKernelVersionCurrent());
    EXPECT_FALSE(box.UpdateKernelVersion());

    manager.kernelVersion = 9;
    EXPECT_FALSE(box.IsKernelVersionCurrent());
    EXPECT_TRUE(box.UpdateKernelVersion());
    EXPECT_EQ(box.GetKernelVersion(), 9);

    CBoxParameters orphan(nullptr, kMM);
    EXPECT_EQ(orphan.GetKernelVersion(), -1);
}

TEST_F(OperationParameterTest, CopyFromAnotherClassCopiesOnlyTheKernelVersion)
{
    CBoxParameters box(&manager, kMM);
    box.SetValues(MM(1), MM(2), MM(3), MM(4), MM(5), MM(6));
    const io::CBlock before = WriteBlock(box);

    manager.kernelVersion = 11;
    CConeParameters cone(&manager, kMM);
    AssertCapture asserts;
    box.CopyFrom(cone);
    EXPECT_TRUE(asserts.Contains("boxParams"));
    EXPECT_EQ(box.GetKernelVersion(), 11);
    box.SetKernelVersion(7);
    EXPECT_EQ(WriteBlock(box), before);
}

TEST_F(OperationParameterTest, CopyFromAnotherManagerIsReported)
{
    TestGeometryManager otherManager;
    CBoxParameters box(&manager, kMM);
    CBoxParameters other(&otherManager, kMM);
    other.SetXSize(MM(42));
    AssertCapture asserts;
    box.CopyFrom(other);
    EXPECT_TRUE(asserts.Contains("m_pBasicGeomManager == params->m_pBasicGeomManager"));
    EXPECT_EQ(box.GetXSize(), MM(42));
}

// Records whose checks need the manager fail cleanly without one.
TEST_F(OperationParameterTest, RecordWithoutManagerFailsValidationCleanly)
{
    std::vector<std::unique_ptr<COperationParameter>> records;
    {
        auto box = std::make_unique<CBoxParameters>(nullptr, kMM);
        box->SetValues(MM(1), MM(1), MM(1), MM(1), MM(1), MM(1));
        records.push_back(std::move(box));
        auto cylinder = std::make_unique<CCylinderParameters>(nullptr, kMM);
        cylinder->SetRadius(MM(1));
        records.push_back(std::move(cylinder));
        records.push_back(std::make_unique<CRegularPolygonParameters>(nullptr, kMM));
        auto scale = std::make_unique<CScaleParameters>(nullptr, kMM, 1);
        scale->SetScale(Num(2), Num(2), Num(2));
        records.push_back(std::move(scale));
        records.push_back(std::make_unique<CMirrorParameters>(nullptr, kMM, 1));
        records.push_back(std::make_unique<CPlaneParameters>(nullptr, kMM));
        records.push_back(std::make_unique<CDuplicateMirrorParameters>(nullptr, 1, kMM));
        auto line = std::make_unique<CDuplicateAlongLineParameters>(nullptr, 1, kMM);
        line->SetVector(MM(1), MM(0), MM(0));
        records.push_back(std::move(line));
    }
    for (const auto& record : records) {
        SCOPED_TRACE(record->GetBlockName().ToUtf8());
        AssertCapture asserts;
        EXPECT_FALSE(record->Validate());
        EXPECT_TRUE(asserts.Contains("ibgm"));
        EXPECT_FALSE(record->IsKernelVersionCurrent());
        EXPECT_FALSE(record->UpdateKernelVersion());
    }
}

} // namespace
