// Script lines: a block written item by item into the line gives the text of
// the same block made first and written whole.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "halvane/Block.h"
#include "halvane/ScriptLine.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {

struct Case {
    const wchar_t* what;
    std::function<void(io::CBlock&)> add;
    std::function<void(io::CScriptLineWriter&)> write;
};

Case Real(const wchar_t* what, double value)
{
    return {what, [=](io::CBlock& b) { b.Add(L"R", value); }, [=](io::CScriptLineWriter& w) { w.Real(L"R", value); }};
}

Case Text(const wchar_t* what, const wchar_t* key, const wchar_t* text)
{
    return {what, [=](io::CBlock& b) { b.Add(AString(key), AString(text)); },
            [=](io::CScriptLineWriter& w) { w.Text(key, text); }};
}

Case Stored(const wchar_t* what, const Value& value)
{
    return {what, [=](io::CBlock& b) { b.Add(L"V", value); },
            [=](io::CScriptLineWriter& w) { w.ValueItem(L"V", value); }};
}

TEST(ScriptLineTest, ItemsWrittenIntoTheLineReadAsTheBlocksText)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Longer than the line takes in one short run.
    static const AString longText(300, L'x');
    static const AString longEscaped = longText + L"\"";
    static const AString negativeUnit = AString(L"a") + wchar_t(-1);
    const Case cases[] = {
        {L"true", [](io::CBlock& b) { b.Add(L"B", true); }, [](io::CScriptLineWriter& w) { w.Bool(L"B", true); }},
        {L"false", [](io::CBlock& b) { b.Add(L"B", false); }, [](io::CScriptLineWriter& w) { w.Bool(L"B", false); }},
        {L"int", [](io::CBlock& b) { b.Add(L"I", -2147483647 - 1); },
         [](io::CScriptLineWriter& w) { w.Integer(L"I", -2147483647 - 1); }},
        Real(L"whole real", 3.0),
        Real(L"negative zero", -0.0),
        Real(L"tenth", 0.1),
        Real(L"large", 1e300),
        Real(L"small", -2.5e-300),
        Real(L"nan", std::nan("")),
        Real(L"inf", inf),
        Real(L"-inf", -inf),
        Text(L"empty", L"Name", L""),
        Text(L"escapes", L"Name", L"say \"hi\" \\ tab\there\nend\x01"),
        Text(L"key escapes", L"a\"b\\c", L"x"),
        Text(L"wide", L"Unit", L"\u00b5m \u4e2d"),
        Text(L"long text", L"Name", longText.c_str()),
        Text(L"long text with an escape", L"Name", longEscaped.c_str()),
        Text(L"long key", longText.c_str(), L"x"),
        Text(L"around the backslash", L"Name", L"[]^_`~\x7f"),
        Text(L"negative unit", L"Name", negativeUnit.c_str()),
        Stored(L"millimetres", Value(2e-3, Units::kMillimeter)),
        Stored(L"tiny in mm", Value(1.234567890123e-9, Units::kMillimeter)),
        Stored(L"no unit", Value(-123.456, Units::kNoUnits)),
        Stored(L"degrees", Value(0.5, Units::kDegree)),
        Stored(L"expression", Value(L"w+2mm", Units::kMillimeter)),
        Stored(L"plain number text", Value(L" 3mm ", Units::kMillimeter)),
        Stored(L"integer", Value::MakeInteger(-7)),
        Stored(L"quoted text", Value::MakeString(L"say \"hi\" \\")),
        Stored(L"empty text", Value::MakeString(L"")),
        Stored(L"text ending in a backslash", Value::MakeString(L"a\\")),
        Stored(L"text of quotes alone", Value::MakeString(L"\"\"")),
        Stored(L"text with control characters", Value::MakeString(L"tab\there\nend\x01")),
        Stored(L"wide text", Value::MakeString(L"\u00b5m \u4e2d")),
        Stored(L"whole millimetres", Value(2.0, Units::kMillimeter)),
        Stored(L"whole negative metres", Value(-1e14, Units::kMeter)),
    };
    for (const Case& c : cases) {
        io::CBlock block(L"Items");
        block.Add(L"First", 1);
        c.add(block);
        AString whole;
        io::script::AppendBlock(whole, block);

        AString line;
        io::CScriptLineWriter writer(line);
        writer.BeginBlock(L"Items");
        writer.Integer(L"First", 1);
        c.write(writer);
        writer.EndBlock();
        EXPECT_EQ(line, whole) << c.what;
    }
}

// Arguments follow one another with ", ", whether written whole or by item;
// the line's call text before them is kept.
TEST(ScriptLineTest, ArgumentsAreSeparatedAndFollowTheCall)
{
    AString line = L"oEditor.Make(";
    io::CScriptLineWriter writer(line);
    io::CBlock first(L"say \"a\"");
    first.Add(L"N", 1);
    writer.Block(first);
    writer.BeginBlock(L"B");
    writer.EndBlock();
    writer.BeginBlock(L"C");
    writer.Text(L"T", L"x");
    writer.EndBlock();
    writer.BeginBlock(L"D\"");
    writer.EndBlock();
    line += L')';
    EXPECT_EQ(line, L"oEditor.Make([\"NAME:say \\\"a\\\"\", \"N:=\", 1], [\"NAME:B\"], [\"NAME:C\", \"T:=\", \"x\"], "
                    L"[\"NAME:D\\\"\"])");
}

} // namespace
