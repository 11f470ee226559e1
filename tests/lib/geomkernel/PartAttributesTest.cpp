// Part attributes: the stored block, flag words, colour texts and materials.
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "TestIDMap.h"
#include "geomkernel/NamedColorAttributes.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/ValueUnitKind.h"
#include "halvane/Diagnostics.h"

namespace {

// Part attributes are not given a manager by their constructor, so the fixture adds a helper that
// attaches the test's own.
class PartAttributesTest : public RecordTest {
protected:
    // Use the result to initialise a record, as the tests do, and not to assign to an existing
    // one: assignment leaves the manager behind.
    CPartAttributes Attributes(bool materialOnly = false)
    {
        CPartAttributes a(materialOnly);
        a.SetBasicGeometryManager(&manager);
        return a;
    }
};

// An unset coordinate system is stored as invalidID. The material is stored as a quoted text even
// when it has no name, so the value's text is a pair of quotes while GetMaterialName returns the
// name without them.
TEST_F(PartAttributesTest, FreshRecordWritesItsDefaults)
{
    CPartAttributes a = Attributes();
    const io::CBlock block = WriteBlock(a);
    EXPECT_EQ(block.Name(), L"Attributes");
    EXPECT_EQ(ItemNames(block), (std::vector<AString>{L"Name", L"Flags", L"Color", L"Transparency",
                                                       L"PartCoordinateSystem", L"MaterialValue", L"SolveInside"}));
    AString text;
    block.Query(L"Name", text);
    EXPECT_EQ(text, L"part1");
    block.Query(L"Flags", text);
    EXPECT_EQ(text, L"");
    block.Query(L"Color", text);
    EXPECT_EQ(text, L"(255 0 0)");
    int cs = 0;
    block.Query(L"PartCoordinateSystem", cs);
    EXPECT_EQ(cs, id::invalidID);
    Value material;
    block.Query(L"MaterialValue", material);
    EXPECT_EQ(material.GetValueText(), L"\"\"");
    EXPECT_EQ(a.GetMaterialName(), L"");
}

// Flags are stored as words, each closed by a #, so the text ends with one too. The five low bits
// of 0x1F give five words, and reading them back restores the same number.
TEST_F(PartAttributesTest, FlagWords)
{
    CPartAttributes a = Attributes();
    a.SetFlags(0x1F);
    EXPECT_EQ(a.GetFlagsString(), L"NonModel#Wireframe#ReadOnly#PostprocessingGeometry#Invisible#");
    AString stored;
    WriteBlock(a).Query(L"Flags", stored);
    EXPECT_EQ(stored, L"NonModel#Wireframe#ReadOnly#PostprocessingGeometry#Invisible#");

    CPartAttributes read = Attributes();
    EXPECT_EQ(read.Read(WriteBlock(a)), io::kNoError);
    EXPECT_EQ(read.GetFlags(), 0x1F);

    CPartAttributes words = Attributes();
    words.SetFlagsFromString(L"ReadOnly#Glowing#");
    // ReadOnly alone is 4. The unknown word Glowing adds nothing and does not stop the others from
    // being taken.
    EXPECT_EQ(words.GetFlags(), 4);
    words.SetFlagsFromString(L"");
    EXPECT_EQ(words.GetFlags(), 4) << "no pieces leave the flags";
}

TEST_F(PartAttributesTest, ColourTexts)
{
    CPartAttributes a = Attributes();
    for (const wchar_t* text : {L"(10 20 30)", L"( 10 20 30 )", L"10 20 30"}) {
        // The colour is cleared before each text, so that a text that was not read cannot pass on
        // the numbers left by the one before.
        a.SetColor(0, 0, 0);
        EXPECT_TRUE(a.SetColorFromString(text));
        short r, g, b;
        a.GetColor(r, g, b);
        EXPECT_EQ(r, 10);
        EXPECT_EQ(g, 20);
        EXPECT_EQ(b, 30);
    }
    // Whatever spelling was read, the text given back has parentheses and single spaces.
    EXPECT_EQ(a.GetColorString(), L"(10 20 30)");
}

TEST_F(PartAttributesTest, ColourTextPiecesReadAsIntegers)
{
    // Signs, padding inside a piece, runs of separators, pieces past the
    // third and components out of range clamped.
    struct Case {
        const wchar_t* text;
        int red, green, blue;
    };
    // Components are clamped to 0 to 255: in (-4 300 7) the -4 becomes 0 and the 300 becomes 255.
    // Leading zeros do not switch to octal, so 0012 is 12. The two limits of a 32-bit integer
    // still read as numbers and are clamped like any other.
    for (const Case& c : {Case{L"(-4 300 7)", 0, 255, 7}, Case{L"(+8 9 10)", 8, 9, 10},
                          Case{L"(1\t 2\t 3)", 1, 2, 3}, Case{L"((5  6)) 7", 5, 6, 7},
                          Case{L"(0012 1 2 extra)", 12, 1, 2}, Case{L"(2147483647 -2147483648 1)", 255, 0, 1}}) {
        // -1 cannot come out of the clamping, so a component that was not set would be noticed.
        int r = -1, g = -1, b = -1;
        EXPECT_TRUE(ParseColorText(c.text, r, g, b)) << c.text;
        EXPECT_EQ(r, c.red) << c.text;
        EXPECT_EQ(g, c.green) << c.text;
        EXPECT_EQ(b, c.blue) << c.text;
    }
}

TEST_F(PartAttributesTest, MaterialNames)
{
    CPartAttributes a = Attributes();
    a.SetMaterialName(L"copper");
    EXPECT_EQ(a.GetMaterialName(), L"copper");

    io::CBlock block = WriteBlock(a);
    // The written block already names copper in MaterialValue. With a MaterialName beside it, the
    // latter wins, so the record reads vacuum.
    block.Add(L"MaterialName", L"vacuum");
    CPartAttributes read = Attributes();
    EXPECT_EQ(read.Read(block), io::kNoError);
    EXPECT_EQ(read.GetMaterialName(), L"vacuum");
}

// A material-only record writes just two items. The reader is created in the same mode, as the
// block has no name, flags or colour to offer.
TEST_F(PartAttributesTest, MaterialOnlyRecord)
{
    CPartAttributes a = Attributes(true);
    a.SetMaterialName(L"gold");
    a.SetSolveInside(true);
    EXPECT_EQ(ItemNames(WriteBlock(a)), (std::vector<AString>{L"MaterialValue", L"SolveInside"}));
    CPartAttributes read = Attributes(true);
    EXPECT_EQ(read.Read(WriteBlock(a)), io::kNoError);
    EXPECT_EQ(read.GetMaterialName(), L"gold");
    EXPECT_TRUE(read.GetSolveInside());
}

TEST_F(PartAttributesTest, ScriptBlocksNameTheCoordinateSystem)
{
    // The script form gives the coordinate system by name where the stored block holds its ID, so
    // writing and reading both go through the manager's list. System 8 is written as FaceCS2.
    manager.coordinateSystems = {{5, L"RelativeCS1"}, {8, L"FaceCS2"}};
    CPartAttributes a = Attributes();
    a.SetPartCoordinateSystemID(8);
    const io::CBlock script = WriteScriptBlock(a);
    AString name;
    ASSERT_EQ(script.Query(L"PartCoordinateSystem", name), io::kNoError);
    EXPECT_EQ(name, L"FaceCS2");

    // Reading a name ignores case: relativecs1 finds RelativeCS1 and gives ID 5.
    io::CBlock lower = script;
    lower.Remove(L"PartCoordinateSystem");
    lower.Add(L"PartCoordinateSystem", L"relativecs1");
    CPartAttributes read = Attributes();
    EXPECT_EQ(read.ReadFromScriptBlock(lower), io::kNoError);
    EXPECT_EQ(read.GetPartCoordinateSystemID(), 5);

    io::CBlock unknown = script;
    unknown.Remove(L"PartCoordinateSystem");
    unknown.Add(L"PartCoordinateSystem", L"Nowhere");
    CPartAttributes none = Attributes();
    AssertCapture asserts;
    // The problem text is kept outside the record, so it is cleared first. What is found
    // afterwards then belongs to this read.
    io::ClearValueReadProblem();
    // A script's wrong name is its error, told to it, not a fault of the code.
    EXPECT_TRUE(io::IsFailure(none.ReadFromScriptBlock(unknown)));
    EXPECT_EQ(none.GetPartCoordinateSystemID(), id::invalidID);
    EXPECT_EQ(io::GetValueReadProblem(), L"PartCoordinateSystem: no coordinate system is named \"Nowhere\"");
    EXPECT_FALSE(asserts.Contains("m_partCSID != id::invalidID"));
}

// A script names the part; what else it leaves out keeps the record's value,
// and a new part without a system named sits on the global one.
TEST_F(PartAttributesTest, AScriptMayGiveOnlyTheName)
{
    io::CBlock script(L"Attributes");
    script.Add(L"Name", AString(L"Box1"));
    script.Add(L"MaterialName", AString(L"copper"));
    CPartAttributes read = Attributes();
    AssertCapture asserts;
    EXPECT_EQ(read.ReadFromScriptBlock(script), io::kNoError);
    EXPECT_TRUE(asserts.Failures().empty());
    EXPECT_EQ(read.GetName(), L"Box1");
    EXPECT_EQ(read.GetMaterialName(), L"copper");
    EXPECT_EQ(read.GetFlags(), 0);
    // In this record the global coordinate system has the ID initialID + 1. It is filled in by the
    // read, since a new record starts with invalidID.
    EXPECT_EQ(read.GetPartCoordinateSystemID(), id::initialID + 1);
    // After this read WritesScriptKey is true for Name, which the script gave, and false for
    // Flags, which it left out.
    EXPECT_TRUE(read.WritesScriptKey(L"Name"));
    EXPECT_FALSE(read.WritesScriptKey(L"Flags"));
}

// The ways of copying differ in what they carry over. Assignment takes the attributes but not the
// manager, CopyAttributes takes the coordinate system but leaves the target's name, and Clone
// takes the manager along as well.
TEST_F(PartAttributesTest, CopiesAndAssignment)
{
    CPartAttributes a = Attributes();
    a.SetName(L"Box1");
    a.SetFlags(CPartAttributes::kReadOnly);
    a.SetTransparency(0.5);
    a.SetPartCoordinateSystemID(3);

    CPartAttributes b(false);
    b = a;
    EXPECT_EQ(b.GetName(), L"Box1");
    EXPECT_EQ(b.GetFlags(), CPartAttributes::kReadOnly);
    EXPECT_EQ(b.GetBasicGeometryManager(), nullptr) << "assignment does not copy the manager";

    CPartAttributes c(false);
    c.CopyAttributes(a);
    EXPECT_EQ(c.GetName(), L"part1");
    EXPECT_EQ(c.GetPartCoordinateSystemID(), 3);

    std::unique_ptr<CPartAttributes> clone(a.Clone());
    EXPECT_EQ(clone->GetBasicGeometryManager(), &manager);
    EXPECT_EQ(clone->GetTransparency(), 0.5);

    TestIDMap map;
    // The coordinate system's ID is looked up among the operations, not among parts or faces, so 3
    // becomes 30.
    map.operations = {{3, 30}};
    a.RemapCoordinateSystemID(map);
    EXPECT_EQ(a.GetPartCoordinateSystemID(), 30);
}

// The script form needs the manager to turn the coordinate system's ID into a name, so writing it
// without one raises an assertion.
TEST_F(PartAttributesTest, ExchangeWithoutManagerIsReported)
{
    CPartAttributes a(false);
    AssertCapture asserts;
    WriteScriptBlock(a);
    EXPECT_TRUE(asserts.Contains("m_pBasicGeomManager"));
}

} // namespace
