// The parameter record base: the unit-change rule, axis and plane words,
// kernel versions, copies between records and records without a manager.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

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
#include "halvane/Variables.h"

namespace {

// The base fixture gives each test its manager and message list. Several tests below change the
// manager's kernel version or leave the manager out altogether.
class OperationParameterTest : public RecordTest {};

// The unit change of one value over plain-number, length and angle
// variables and units written inside expressions, from mm to inches: without
// rescaling no size changes in SI; with rescaling plain numbers and sizes in
// the model's unit scale with it, variables keep their own units, and a value
// in another unit is multiplied by the factor.
TEST_F(OperationParameterTest, UnitChangeOfOneValueKeepsOrScalesItsSize)
{
    // The three variables differ in kind on purpose: w is a plain number that takes the unit of
    // the value using it, h carries its own millimetres and a is an angle. That difference decides
    // what may scale in the table below.
    Variable w(L"w", Value(L"5", 90));
    Variable h(L"h", Value(L"3mm", 90));
    Variable a(L"a", Value(L"30deg", 90));
    VariableValues values;
    values.CopyVarValuesFrom({&w, &h, &a});
    // The expressions in the table name w, h and a, so the context must be in place before the
    // first of them is evaluated.
    VariableValuesContext context(values);
    const double inch = 0.0254;
    const double cos30 = std::cos(std::numbers::pi / 6);
    // Take h+1 in mm: it starts as 3 mm + 1 mm = 0.004. With rescaling the plain 1 becomes 1 inch
    // while h keeps its 3 mm, giving 0.003 + 0.0254 = 0.0284. In h+1in the inch is not the model's
    // unit, so that term is multiplied by 25.4 and h again stays.
    struct Case {
        Value value;
        double si;         // before, and after a change without rescaling
        double rescaledSI; // after a change with rescaling
    } cases[] = {
        {MM(5), 0.005, 5 * inch},
        {Value(inch, Units::kInch), inch, 25.4 * inch},
        {Value(L"w", kMM), 0.005, 5 * inch},
        {Value(L"h", kMM), 0.003, 0.003},
        {Value(L"2*h", kMM), 0.006, 0.006},
        {Value(L"h+1", kMM), 0.004, 0.003 + inch},
        {Value(L"h/1mm", kMM), 0.003, 0.003},
        {Value(L"2mm+3mm", kMM), 0.005, 5 * inch},
        {Value(L"w+2mm", kMM), 0.007, 7 * inch},
        {Value(L"(w+1)mm", kMM), 0.006, 6 * inch},
        {Value(L"(w+1)mm", Units::kMeter), 0.006, 0.006 * 25.4},
        {Value(L"h*(1+sin(a))", kMM), 0.0045, 0.0045},
        {Value(L"w*cos(a)", kMM), 0.005 * cos30, 5 * cos30 * inch},
        {Value(L"h+1in", kMM), 0.003 + inch, 0.003 + 25.4 * inch},
        {Value(L"w+1in", Units::kInch), 6 * inch, 6 * inch * 25.4},
        {Value(L"h", Units::kInch), 0.003, 0.003},
        {Value(L"(h)mm", Units::kInch), 0.003, 0.003},
        {Value(L"(h+1)in", kMeters), 0.003 + inch, 0.003 + 25.4 * inch},
        {Value(L"w", 90), 5, 5 * 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.GetValueText().ToUtf8() + " in unit " + std::to_string(c.value.GetUnits()));
        // The size before the change is checked first, and a mismatch ends the test, because the
        // sizes after the change would then mean nothing.
        ASSERT_NEAR(c.value.GetValue(), c.si, 1e-12);

        // Both modes work on their own copy of the case, since the function changes the value it
        // is given.
        Value kept = c.value;
        ScaleValueForUnitChange(kMM, Units::kInch, false, kept, 25.4);
        EXPECT_NEAR(kept.GetValue(), c.si, 1e-12) << kept.GetValueText().ToUtf8();
        // Only a value in the old model unit moves to the new one. A value in metres or without a
        // unit is not covered by this check.
        if (c.value.GetUnits() == kMM) {
            EXPECT_EQ(kept.GetUnits(), Units::kInch);
        }
        // and again, inches to metres
        ScaleValueForUnitChange(Units::kInch, kMeters, false, kept, 1 / 25.4 * 1000);
        // A second change on the already converted value shows whether the rewritten expression
        // can itself be converted again without changing its size. The factor is 1000 / 25.4, the
        // number of inches in a metre.
        EXPECT_NEAR(kept.GetValue(), c.si, 1e-12) << kept.GetValueText().ToUtf8();

        // This starts from the original value again, not from the one converted twice above.
        Value rescaled = c.value;
        ScaleValueForUnitChange(kMM, Units::kInch, true, rescaled, 25.4);
        EXPECT_NEAR(rescaled.GetValue(), c.rescaledSI, 1e-12) << rescaled.GetValueText().ToUtf8();
    }
}

TEST_F(OperationParameterTest, UnitChangeTexts)
{
    // The first cases pin down how a factor is written into an expression. An existing rescaled()
    // wrapper takes up the new factor instead of being nested: 0.5 * 1000 gives 500. With 0.001 *
    // 1000 the factor is 1, so the wrapper goes away and (w)in is left.
    struct Case {
        const char* name;
        Value value;
        // When sizes are kept, w+2mm turns into (w+2mm)mm: the value's unit is now metres, so
        // without the outer mm the plain w would be read as metres. When sizes are rescaled, w+2m
        // is right as it stands, because w is meant to grow with the unit.
        bool rescale;
        const wchar_t* text;
        // The unit expected afterwards is kMeters only where the value started in kMM and needed
        // no wrapper. An inch value, a unitless value and an expression wrapped in rescaled() keep
        // the unit they had.
        int units;
    } cases[] = {
        {"rescale expression without unit", Value(L"w", 90), true, L"(w)*1000", 90},
        {"rescale expression in another unit", Value(L"w+1", Units::kInch), true, L"rescaled(w+1, 1000)", Units::kInch},
        {"rescale expression with lengths in another unit", Value(L"w+1in", kMM), true, L"rescaled(w+1in, 1000)", kMM},
        {"rescale a rescaled expression", Value(L"rescaled(w+1, 0.5)", Units::kInch), true, L"rescaled(w+1, 500)",
         Units::kInch},
        {"rescale back to where it was", Value(L"rescaled( (w)in , 0.001)", kMM), true, L"(w)in", kMM},
        {"rescale expression in the old unit", Value(L"w+2mm", kMM), true, L"w+2m", kMeters},
        {"rescale expression with the old unit for all of it", Value(L"(w+2mm) mm", kMM), true, L"(w+2m)", kMeters},
        {"keep expression in the old unit", Value(L"w+2mm", kMM), false, L"(w+2mm)mm", kMeters},
        {"keep expression with the old unit for all of it", Value(L"(w)mm", kMM), false, L"(w)mm", kMeters},
        {"keep expression in another unit", Value(L"w+1", Units::kInch), false, L"w+1", Units::kInch},
        {"keep expression without unit", Value(L"w", 90), false, L"w", 90},
        {"a text is no size", Value::MakeString(L"abc"), true, L"\"abc\"", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value v = c.value;
        ScaleValueForUnitChange(kMM, kMeters, c.rescale, v, 1000);
        EXPECT_EQ(v.GetValueText(), c.text);
        EXPECT_EQ(v.GetUnits(), c.units);
    }
}

// Axis words are read without regard to case and give 0 to 2 for X to Z. An unknown word returns a
// status, leaves the caller's axis alone and sends a message that names the record and the word.
TEST_F(OperationParameterTest, AxisWords)
{
    CBoxParameters box(&manager, kMM);
    // Starting at 2 makes sure that the 1 found after reading y was really stored by the call.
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
    // An index past the last axis gives an empty text, not an error.
    EXPECT_EQ(COperationParameter::AxisToString(3), L"");
}

// Plane words also ignore case, but the order of the letters counts: zx is plane 2 while XZ is
// unknown and leaves the plane as it was. Unlike the axis message, this one carries no arguments,
// and its context is -1.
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
    // Out of range, the plane gives the word Dummy where the axis function gives an empty text.
    EXPECT_EQ(COperationParameter::PlaneToString(3), L"Dummy");
}

// A record takes the manager's version when it is built and does not follow later changes by
// itself. UpdateKernelVersion brings it up to date and returns true if that changed something, so
// it is false for a record already at 7 and true on the way from 7 to 9.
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
    // Without a manager there is no version to take, and the record holds -1.
    EXPECT_EQ(orphan.GetKernelVersion(), -1);
}

TEST_F(OperationParameterTest, CopyFromAnotherClassCopiesOnlyTheKernelVersion)
{
    CBoxParameters box(&manager, kMM);
    box.SetValues(MM(1), MM(2), MM(3), MM(4), MM(5), MM(6));
    const io::CBlock before = WriteBlock(box);

    // Raising the version before the cone is built gives the cone 11 while the box still holds 7,
    // so a copied version can be told apart.
    manager.kernelVersion = 11;
    CConeParameters cone(&manager, kMM);
    AssertCapture asserts;
    box.CopyFrom(cone);
    EXPECT_TRUE(asserts.Contains("boxParams"));
    EXPECT_EQ(box.GetKernelVersion(), 11);
    // The version is part of the written block, so it is put back to 7 before comparing. Equal
    // blocks then prove that the version was the only thing the copy changed.
    box.SetKernelVersion(7);
    EXPECT_EQ(WriteBlock(box), before);
}

// Records of different managers raise an assertion when copied, but the copy is still carried out:
// the box ends up with the other record's size of 42 mm.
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
    // The box, cylinder, scale and line records get nonzero values, so that a zero size or vector
    // is not what makes them fail. The vector owns the records through their base class.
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
        // A new capture for each record keeps the assertion of one from satisfying the check of
        // the next.
        AssertCapture asserts;
        EXPECT_FALSE(record->Validate());
        EXPECT_TRUE(asserts.Contains("ibgm"));
        // With no manager to compare with, a record counts as not current, and there is nothing to
        // update it from.
        EXPECT_FALSE(record->IsKernelVersionCurrent());
        EXPECT_FALSE(record->UpdateKernelVersion());
    }
}

} // namespace
