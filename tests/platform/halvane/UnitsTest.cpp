/*
 * Pins down the unit table: the factors to and from SI, the integer codes, the kind each unit
 * belongs to, and the lookup of units by text. Conversions go from a code to a factor, lookups
 * from a text and an optional kind back to a code, and the round trip over all units ties the two
 * directions together. A code without a definition is no error when converting, as the number
 * passes through unchanged, while the lookups answer with null or an empty text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "halvane/Units.h"

namespace {

TEST(UnitsTest, ConversionsToAndFromSI)
{
    struct Case {
        int unit;
        double number;
        double si;
    } cases[] = {
        {Units::kNanometer, 5, 5e-9}, {Units::kMicron, 5, 5e-6}, {Units::kMillimeter, 5, 0.005},
        {Units::kMeter, 5, 5},        {Units::kCentimeter, 5, 0.05}, {Units::kFoot, 1, 0.3048},
        {Units::kInch, 1, 0.0254},    {Units::kMil, 1, 2.54e-5}, {Units::kMicroInch, 1, 2.54e-8},
        {Units::kKilometer, 2, 2000}, {Units::kDegree, 180, std::numbers::pi}, {Units::kRadian, 1, 1},
        {Units::kGigaHertz, 2, 2e9},  {Units::kNanosecond, 3, 3e-9},
    };
    for (const auto& c : cases) {
        // The tolerance is relative because the expected numbers run from 5e-9 to 2e9; one fixed
        // tolerance would be too loose for nanometres or too tight for gigahertz.
        EXPECT_NEAR(Units::ConvertToSI(c.number, c.unit), c.si, std::fabs(c.si) * 1e-15) << c.unit;
        EXPECT_NEAR(Units::ConvertFromSI(c.si, c.unit), c.number, std::fabs(c.number) * 1e-15) << c.unit;
    }
    // The codes the modeller relies on.
    EXPECT_EQ(Units::kMillimeter, 36);
    // The numbers themselves are checked, not only the names: ValueTest passes 36 and 37 as bare
    // integers, so renumbering a constant would change what such values mean.
    EXPECT_EQ(Units::kMeter, 37);
    EXPECT_EQ(Units::kKilometer, 157);
    EXPECT_EQ(Units::kDegree, 817);
    EXPECT_EQ(Units::kDefaultLength, 827);
    // One new unit over one old unit: millimetres to metres is 1000.
    EXPECT_DOUBLE_EQ(Units::ConvertToSI(1, Units::kMeter) / Units::ConvertToSI(1, Units::kMillimeter), 1000.0);
}

TEST(UnitsTest, NoUnitAndUnknownCodesPassNumbersUnchanged)
{
    // The casts make every entry an int, since a braced list in a loop needs one element type.
    for (int unit : {int(Units::kNoUnits), int(Units::kDefaultLength), 12345, -1}) {
        // Exact comparison is meant here: no factor may be applied, not even one that nearly
        // cancels out.
        EXPECT_EQ(Units::ConvertToSI(7.25, unit), 7.25);
        EXPECT_EQ(Units::ConvertFromSI(7.25, unit), 7.25);
        EXPECT_EQ(Units::GetUnitDef(unit), nullptr);
        EXPECT_EQ(Units::GetUnitString(unit), L"");
    }
}

TEST(UnitsTest, KindsOfUnits)
{
    EXPECT_EQ(Units::GetUnitType(Units::kMillimeter), Units::kLength);
    EXPECT_EQ(Units::GetUnitType(Units::kKilometer), 5);
    EXPECT_EQ(Units::GetUnitType(Units::kDegree), 7);
    EXPECT_EQ(Units::GetUnitType(Units::kRadian), Units::kAngle);
    // The default length has a kind although GetUnitDef returns null for it, so the kind cannot be
    // read from a definition alone.
    EXPECT_EQ(Units::GetUnitType(Units::kDefaultLength), Units::kLength);
    EXPECT_EQ(Units::GetUnitType(Units::kNoUnits), Units::kNoUnitType);
    // An unknown code is kept apart from "no unit": one gives kInvalidUnitType, the other
    // kNoUnitType.
    EXPECT_EQ(Units::GetUnitType(12345), Units::kInvalidUnitType);
    EXPECT_EQ(Units::ConvertToUnitType(Units::kInch), Units::kLength);
    // The default units are those for display, not the SI ones: millimetres rather than metres,
    // degrees rather than radians.
    EXPECT_EQ(Units::GetDefaultUnits(Units::kLength), Units::kMillimeter);
    EXPECT_EQ(Units::GetDefaultUnits(Units::kAngle), Units::kDegree);
    EXPECT_EQ(Units::GetDefaultUnits(Units::kNoUnitType), Units::kNoUnits);
}

TEST(UnitsTest, LookUpByText)
{
    struct Case {
        const wchar_t* text;
        // A kind limits the search: "deg" is found among all units, but asking for a length gives
        // kNoUnits.
        int kind;
        int expected;
    } cases[] = {
        {L"mm", Units::kAllUnitTypes, Units::kMillimeter}, {L"MM", Units::kAllUnitTypes, Units::kMillimeter},
        {L"m", Units::kAllUnitTypes, Units::kMeter},       {L"meters", Units::kLength, Units::kMeter},
        {L"in", Units::kAllUnitTypes, Units::kInch},       {L"inches", Units::kLength, Units::kInch},
        {L"mil", Units::kLength, Units::kMil},             {L"um", Units::kLength, Units::kMicron},
        {L"microns", Units::kLength, Units::kMicron},      {L"uin", Units::kLength, Units::kMicroInch},
        {L"km", Units::kLength, Units::kKilometer},        {L"deg", Units::kAllUnitTypes, Units::kDegree},
        {L"rad", Units::kAngle, Units::kRadian},           {L" ft ", Units::kLength, Units::kFoot},
        {L"ghz", Units::kAllUnitTypes, Units::kGigaHertz},
        // Wrong kind, unknown text, empty text, and a prefix whose case matters.
        {L"deg", Units::kLength, Units::kNoUnits},         {L"parsec", Units::kAllUnitTypes, Units::kNoUnits},
        {L"", Units::kAllUnitTypes, Units::kNoUnits},      {L"MV", Units::kAllUnitTypes, Units::kNoUnits},
        {L"mV", Units::kAllUnitTypes, Units::kMilliVolt},
    };
    // Letter case is ignored for "MM" and the blanks around "ft" are dropped, but "MV" must not be
    // taken for "mV", as the two prefixes differ by a factor of 1e9.
    for (const auto& c : cases)
        EXPECT_EQ(Units::GetFullUnitType(c.text, c.kind), c.expected) << AString(c.text).ToUtf8();

    const UnitDefinition* def = Units::GetUnitDef(L"mm", Units::kAllUnitTypes);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetUnitType(), Units::kLength);
    EXPECT_EQ(def->GetFullUnitType(), 36);
    EXPECT_EQ(def->GetUnitString(), L"mm");
    EXPECT_DOUBLE_EQ(def->ConvertFromSI(1.0), 1000.0);
    EXPECT_EQ(Units::GetUnitDef(L"xyz"), nullptr);
}

TEST(UnitsTest, EveryUnitTextLooksUpItsOwnUnit)
{
    // A unit written by GetUnitString (e.g. into a file) must read back as the same unit.
    for (const UnitDefinition& def : Units::GetAllUnits()) {
        // No kind is passed, so a short text must be unique across all kinds; a new unit that
        // reuses one would fail here.
        EXPECT_EQ(Units::GetFullUnitType(def.GetUnitString()), def.GetFullUnitType()) << def.GetUnitString().ToUtf8();
        // Long names are looked up within their own kind, so they only need to be unique there.
        EXPECT_EQ(Units::GetFullUnitType(def.GetLongName(), def.GetUnitType()), def.GetFullUnitType())
            << def.GetLongName().ToUtf8();
        EXPECT_EQ(Units::GetUnitString(def.GetFullUnitType()), def.GetUnitString());
    }
}

TEST(UnitsTest, ChoicesOfAKind)
{
    std::vector<AString> lengths;
    Units::GetTypeChoices(Units::kLength, lengths);
    // This must stop the test on failure, since front() and lengths[2] need the entries to exist.
    ASSERT_EQ(lengths.size(), 10u);
    EXPECT_EQ(lengths.front(), L"nm");
    EXPECT_EQ(lengths[2], L"mm");
    std::vector<AString> names;
    // The last argument asks for the longer names. The order stays the same, and units such as nm
    // and uin keep their short form.
    Units::GetTypeChoices(Units::kLength, names, true);
    std::vector<AString> expected = {L"nm", L"microns", L"mm", L"meters", L"cm", L"feet", L"inches", L"mils", L"uin", L"km"};
    EXPECT_EQ(names, expected);
}

} // namespace
