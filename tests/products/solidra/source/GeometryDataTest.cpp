// The command-data record's selection: names read from a script argument,
// checked against the model (unknown parts, the region) and recorded again.
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "solidra/GeometryData.h"
#include "solidra/ScriptArgVariant.h"

using GeometryDataTest = ShellTest;
using namespace scripttest;

namespace {
// A record of selected parts only, as the commands on the selection use.
class SelectionRecord : public CGeometryData {
public:
    explicit SelectionRecord(CSolidraManager* hub) : CGeometryData(hub, false, false, false) {}
    std::unique_ptr<CGeometryData> NewInstance() const override { return std::make_unique<SelectionRecord>(m_pManager); }
};

ScriptArgInfo Selections(const std::wstring& names)
{
    VARIANT v = Block(L"Selections", {{L"Selections", S(names)}});
    ScriptArgInfo argument;
    std::wstring problem;
    EXPECT_TRUE(ScriptArgFromVariant(v, argument, problem));
    VariantClear(&v);
    return argument;
}
} // namespace

TEST_F(GeometryDataTest, SelectionsAreCheckedAgainstTheModelAndRecordedJoined)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    ASSERT_TRUE(MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(1)));
    ASSERT_TRUE(MakeBox(design, L"Cube", Mm(20), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2)));

    SelectionRecord record(&hub);
    ASSERT_TRUE(record.SetSelectionsFromScriptArgument(Selections(L"Plate Cube")));
    EXPECT_EQ(record.GetSelections(), (std::vector<AString>{L"Plate", L"Cube"})) << "a blank separates as a comma";
    std::vector<ScriptArgInfo> args;
    record.GetScriptArguments(args);
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].GetBlock().Name(), L"Selections");
    AString joined;
    io::CBlock block = args[0].GetBlock();
    ASSERT_EQ(io::DoDataExchange(block, true, L"Selections", joined), io::kNoError);
    EXPECT_EQ(joined, L"Plate,Cube");
    const std::unique_ptr<CGeometryData> clone = record.Clone();
    EXPECT_EQ(clone->GetSelections(), record.GetSelections());
    EXPECT_TRUE(clone->IsValid());

    // A name no part has: message 30, then 81 for the empty selection; the record stays invalid.
    SelectionRecord unknown(&hub);
    const int before30 = MessageCount(7, 30), before81 = MessageCount(7, 81);
    EXPECT_FALSE(unknown.SetSelectionsFromScriptArgument(Selections(L"Nothing")));
    EXPECT_EQ(MessageCount(7, 30), before30 + 1);
    EXPECT_EQ(MessageCount(7, 81), before81 + 1);
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_FALSE(unknown.ValidatePartAttributes(false, true)) << "an invalid selection fails every later check";
    EXPECT_FALSE(unknown.Clone()->IsValid());
}
