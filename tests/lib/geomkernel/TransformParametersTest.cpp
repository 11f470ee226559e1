// Transform records: part check, axis words, scale factors and mirror normals.
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "TestIDMap.h"
#include "geomkernel/TransformationParameters.h"
#include "halvane/Diagnostics.h"

namespace {

// Covers the translate, rotate, scale and mirror records: what Validate reports, how an axis word
// is read, what unit changes and ID maps alter, and which items reach a block. A failed check
// shows both in the false return and in the messages recorded by the fixture. Most records get
// part id 1, so that the part check passes and the message under test stands alone.
class TransformParametersTest : public RecordTest {};

TEST_F(TransformParametersTest, TranslateWithoutPartAndWithATextValue)
{
    CTranslateParameters r(&manager, kMM, id::invalidID);
    // A text value in a length slot gives message 5. It follows the 29 for the part, so a missing
    // part does not stop the check of the vector.
    r.SetTranslateVector(Value::MakeString(L"far"), MM(0), MM(0));
    AssertCapture asserts;
    EXPECT_FALSE(r.Validate());
    EXPECT_EQ(MessageIDs(), (std::vector<int>{29, 5}));
    EXPECT_EQ(Message(0).GetArgs(), (std::vector<AString>{L"Error", L"-1"}));
    EXPECT_EQ(Message(0).GetContext(), 120028);
    // The missing part also raises an assertion whose text holds the condition. The capture has to
    // exist before Validate runs to see it.
    EXPECT_TRUE(asserts.Contains("m_PartID != id::invalidID"));
}

TEST_F(TransformParametersTest, RotateAxisWords)
{
    CRotateParameters unset(&manager, kMM, 1);
    // With part and angle set, the axis is the only thing missing, so 13 is the sole message.
    unset.SetRotateAngle(Value(0.5, Units::kDegree));
    EXPECT_FALSE(unset.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{13});
    EXPECT_EQ(Message(0).GetArgs(), (std::vector<AString>{L"RotateParameters", L""}));

    CRotateParameters r(&manager, kMM, 1);
    io::CBlock block = WriteBlock(r);
    block.Remove(L"RotateAxis");
    // A lower-case x is accepted and read as axis 0.
    block.Add(L"RotateAxis", L"x");
    EXPECT_EQ(r.Read(block), io::kNoError);
    EXPECT_EQ(r.GetRotateAxis(), 0);
    // No angle was set on this record, so the degree unit is its default, kept through writing and
    // reading.
    EXPECT_EQ(r.GetRotateAngle().GetUnits(), Units::kDegree);
}

TEST_F(TransformParametersTest, EveryZeroScaleFactorIsReported)
{
    CScaleParameters r(&manager, kMM, 1);
    r.SetScale(Num(0), Num(0), Num(0));
    EXPECT_FALSE(r.Validate());
    // Each zero factor gets its own message, in the order X, Y, Z. The size must be asserted
    // before the loop indexes the messages.
    ASSERT_EQ(MessageIDs(), (std::vector<int>{147, 147, 147}));
    const wchar_t* const words[] = {L"X Scale", L"Y Scale", L"Z Scale"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Message(i).GetArgs(),
                  (std::vector<AString>{L"ScaleParameters", Num(0).GetValueText(), words[i], L"1E-06"}));
        EXPECT_EQ(Message(i).GetContext(), 120031);
    }

    messages.Reset();
    // Here X and Z are non-zero, so the one message has to name Y; the axis word is the third
    // argument.
    r.SetScale(Num(2), Num(0), Num(3));
    EXPECT_FALSE(r.Validate());
    EXPECT_EQ(MessageIDs(), std::vector<int>{147});
    EXPECT_EQ(Message(0).GetArg(2), L"Y Scale");
}

TEST_F(TransformParametersTest, MirrorNormalMustNotBeZero)
{
    CMirrorParameters r(&manager, kMM, 1);
    r.SetMirrorNormal(MM(0), MM(0), MM(0));
    EXPECT_FALSE(r.Validate());
    ASSERT_EQ(MessageIDs(), std::vector<int>{28});
    EXPECT_EQ(Message(0).GetArgs(), std::vector<AString>{L"MirrorParameters"});

    messages.Reset();
    // A tiny normal must not count as zero: MM(1e-12) is stored as 1e-15 and still passes.
    r.SetMirrorNormal(MM(0), MM(0), MM(1e-12));
    EXPECT_TRUE(r.Validate());
    EXPECT_TRUE(messages.Messages().empty());

    // The vector overload takes bare numbers and gives them the record's unit without scaling, so
    // 0.5 comes back as 0.5.
    r.SetMirrorNormal(CVec3D(0, 0.5, 0));
    EXPECT_EQ(r.GetMirrorNormal(), CVec3D(0, 0.5, 0));
    EXPECT_EQ(r.GetMirrorNormalY().GetUnits(), kMM);
}

TEST_F(TransformParametersTest, UnitChangeTouchesOnlyLengths)
{
    CTranslateParameters translate(&manager, kMM, 1);
    translate.SetTranslateVector(MM(1), MM(2), MM(3));
    translate.ChangeUnits(kMM, kMeters, true, 1000);
    // MM(3) is stored as 0.003, and the factor 1000 makes it 3. The angle and the scale factors
    // below keep their numbers.
    EXPECT_DOUBLE_EQ(translate.GetTranslateVectorZ().GetValue(), 3);

    CRotateParameters rotate(&manager, kMM, 1);
    rotate.SetRotateAngle(Value(0.5, Units::kDegree));
    rotate.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(rotate.GetRotateAngle().GetValue(), 0.5);

    CScaleParameters scale(&manager, kMM, 1);
    scale.SetScale(Num(2), Num(2), Num(2));
    scale.ChangeUnits(kMM, kMeters, true, 1000);
    EXPECT_DOUBLE_EQ(scale.GetScaleX().GetValue(), 2);
    EXPECT_FALSE(scale.HasLengthValues());
}

TEST_F(TransformParametersTest, RemapPassesAnInvalidPartThroughTheMap)
{
    CMirrorParameters r(&manager, kMM, id::invalidID);
    TestIDMap map;
    // The invalid id is itself a key of the map. RemapIDs must look it up rather than skip it, or
    // the part would not become 77.
    map.parts = {{id::invalidID, 77}};
    r.RemapIDs(map);
    EXPECT_EQ(r.GetPartID(), 77);
}

TEST_F(TransformParametersTest, ScriptBlockHasNoPart)
{
    CTranslateParameters r(&manager, kMM, 1);
    EXPECT_EQ(ItemNames(WriteScriptBlock(r)),
              (std::vector<AString>{L"TranslateVectorX", L"TranslateVectorY", L"TranslateVectorZ"}));
    EXPECT_EQ(ItemNames(WriteBlock(r)), (std::vector<AString>{L"KernelVersion", L"PartID", L"TranslateVectorX",
                                                               L"TranslateVectorY", L"TranslateVectorZ"}));
}

} // namespace
