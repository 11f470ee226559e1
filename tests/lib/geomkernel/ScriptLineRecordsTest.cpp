// Records that write their script block straight into a script line give
// the text of the block they fill for a script, for every kind of value.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/ScriptLine.h"

namespace {

// Checks that a record's direct line writer gives the same text as its block writer. Each test
// walks a table of cases, builds a new record per case on the fixture's manager, fills it and
// passes it to ExpectSameLine, which renders it both ways. The text made from the block is the
// reference, so the tables spell out no expected output.
class ScriptLineRecordsTest : public RecordTest {
protected:
    // The record's block written whole, and written into a line.
    void ExpectSameLine(io::CStreamio_block_object& record, const char* what)
    {
        AString whole;
        io::script::AppendBlock(whole, WriteScriptBlock(record));
        AString line;
        io::CScriptLineWriter writer(line);
        // Both checks are non-fatal and carry the case name, so a mismatch in one case still lets
        // the rest of the table run.
        EXPECT_TRUE(record.WriteScriptLineBlock(writer)) << what;
        EXPECT_EQ(line, whole) << what;
    }
};

TEST_F(ScriptLineRecordsTest, BoxParameters)
{
    struct Case {
        const char* what;
        Value x, y, size;
    };
    // MM(2) holds 0.002 with a millimetre unit. The fractions case has a number without a finite
    // decimal form and one stored as 1e-10; the last case has quotes inside a text value.
    const Case cases[] = {
        {"millimetres", MM(2), MM(0), MM(1)},
        {"fractions and negatives", MM(-0.125), MM(1.0 / 3.0), MM(1e-7)},
        {"expressions", Value(L"w+2mm", kMM), Value(L"2*w", kMM), Value(L"  4mm ", kMM)},
        {"other units", Value(0.0254, Units::kInch), Num(3), Value(2.0, kMeters)},
        {"integer and text", Value::MakeInteger(4), Value::MakeString(L"say \"hi\""), MM(5)},
    };
    for (const Case& c : cases) {
        CBoxParameters box(&manager, kMM);
        box.SetValues(c.x, c.y, MM(0), c.size, c.size, c.size);
        ExpectSameLine(box, c.what);
    }
}

TEST_F(ScriptLineRecordsTest, PartAttributes)
{
    // Only id 5 has a name here. For id 9, used further down, GetCoordinateSystemName returns an
    // empty string.
    manager.coordinateSystems = {{5, L"Relative \"CS\"1"}};
    struct Case {
        const char* what;
        bool materialOnly;
        std::function<void(CPartAttributes&)> set;
    };
    const Case cases[] = {
        {"defaults", false, [](CPartAttributes&) {}},
        {"everything set", false,
         [](CPartAttributes& a) {
             a.SetName(L"Box \"1\"\\\t");
             a.SetFlags(CPartAttributes::kNonModel);
             a.SetColor(1, 2, 255);
             a.SetTransparency(0.35);
             a.SetPartCoordinateSystemID(5);
             a.SetMaterialName(L"copper");
             a.SetSolveInside(true);
         }},
        {"unknown coordinate system", false, [](CPartAttributes& a) { a.SetPartCoordinateSystemID(9); }},
        {"material only", true,
         [](CPartAttributes& a) {
             a.SetMaterialName(L"gold");
             a.SetSolveInside(true);
         }},
    };
    for (const Case& c : cases) {
        CPartAttributes a(c.materialOnly);
        a.SetBasicGeometryManager(&manager);
        c.set(a);
        ExpectSameLine(a, c.what);
    }
}

} // namespace
