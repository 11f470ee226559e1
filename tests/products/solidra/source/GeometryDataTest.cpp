// The command-data record's selection: names read from a script argument,
// checked against the model (unknown parts, the region) and recorded again.
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "solidra/GeometryData.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"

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

// A script's array is a block when a key ("<key>:=") or a sub-block follows
// its "NAME:" (or the name stands alone), else a named list; keys are read
// whole, beyond ASCII too, and what is not a key where one belongs is named.
TEST(ScriptArgumentReadingTest, ArraysReadAsBlocksOrListsWithTheirKeysWhole)
{
    const std::wstring wideKey = L"Gr\u00f6\u00dfe\U0001F600";
    struct {
        const char* what;
        VARIANT array;
        bool block;
        std::wstring name;
        std::vector<std::wstring> keysOrTexts; // a block's item names, a list's texts
    } cases[] = {
        {"a key after the name", A({S(L"NAME:Box"), S(L"XSize:="), S(L"1mm")}), true, L"Box", {L"XSize"}},
        {"a sub-block after the name", A({S(L"NAME:Outer"), A({S(L"NAME:Inner"), S(L"K:="), I(1)})}), true,
         L"Outer", {L"Inner"}},
        {"the name alone", A({S(L"NAME:Empty")}), true, L"Empty", {}},
        {"a key beyond ASCII", A({S(L"NAME:B"), S(wideKey + L":="), S(L"v"), S(L":="), I(2)}), true, L"B",
         {wideKey, L""}},
        {"a text after the name", A({S(L"NAME:List"), S(L"a:"), S(L"b:=")}), false, L"List", {L"a:", L"b:="}},
        {"no name", A({S(L"x:="), S(L"y")}), false, L"", {L"x:=", L"y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptArgInfo argument;
        std::wstring problem;
        ASSERT_TRUE(ScriptArgFromVariant(c.array, argument, problem)) << AString(problem).ToUtf8();
        ASSERT_EQ(argument.IsBlock(), c.block);
        std::vector<std::wstring> read;
        if (c.block) {
            EXPECT_EQ(argument.GetBlock().Name(), c.name);
            for (const io::CBlock_item& item : argument.GetBlock())
                read.push_back(item.Name());
        } else {
            EXPECT_EQ(argument.GetName(), c.name);
            for (const auto& element : argument.GetElements())
                read.push_back(std::get<AString>(element));
        }
        EXPECT_EQ(read, c.keysOrTexts);
    }
    struct {
        const char* what;
        VARIANT array;
        const wchar_t* says;
    } bad[] = {
        {"a value where a key belongs", A({S(L"NAME:B"), S(L"K:="), I(1), S(L"L")}), L"item 3 is no key"},
        {"a number where a key belongs", A({S(L"NAME:B"), S(L"K:="), I(1), I(2), I(3)}), L"item 3 is no key"},
        {"a key without its value", A({S(L"NAME:B"), S(L"K:=")}), L"\"K\" has no value"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        ScriptArgInfo argument;
        std::wstring problem;
        EXPECT_FALSE(ScriptArgFromVariant(c.array, argument, problem));
        EXPECT_NE(problem.find(c.says), std::wstring::npos) << AString(problem).ToUtf8();
    }
    for (auto& c : cases)
        VariantClear(&c.array);
    for (auto& c : bad)
        VariantClear(&c.array);
}

// The scripting object reads each call's block into the last call's
// argument: whatever it held before (other keys, kinds, sub-blocks, more or
// fewer items, a list, a failed read), it then equals a block read afresh
// and no item of it counts as found.
TEST(ScriptArgumentReadingTest, ABlockReadAgainEqualsOneReadAfresh)
{
    const std::wstring wideKey = L"Gr\u00f6\u00dfe\U0001F600";
    VARIANT arrays[] = {
        A({S(L"NAME:Box"), S(L"XSize:="), S(L"1mm"), S(L"Flag:="), B(true), S(L"Count:="), I(3)}),
        A({S(L"NAME:Box"), S(L"XSize:="), S(L"12345678mm"), S(L"Flag:="), B(false), S(L"Count:="), I(4)}),
        A({S(L"NAME:Other"), S(L"XSize:="), I(2), S(L"Flag:="), S(L"text"), S(L"Count:="), D(0.5),
           S(L"IDs:="), A({I(1), D(2.0)}), A({S(L"NAME:Inner"), S(L"K:="), S(L"v")})}),
        A({S(L"NAME:Other"), A({S(L"NAME:Inner2"), S(L"K:="), I(1)}), S(L"Sub:="),
           A({S(L"NAME:Named"), S(L"L:="), S(L"w")}), S(wideKey + L":="), S(wideKey), S(L"IDs:="), A({I(5)})}),
        A({S(L"NAME:B")}),
        A({S(L"NAME:List"), S(L"a"), I(1)}),
        A({S(L"NAME:Box"), S(L"XSize:="), S(L"1mm"), S(L"Bad:=")}),
        A({S(L"NAME:Box"), S(wideKey + L":="), S(L"x"), S(L"XSize:="), S(L"3mm")}),
    };
    ScriptArgInfo reused;
    for (const VARIANT& array : arrays) {
        ScriptArgInfo fresh;
        std::wstring freshProblem, reusedProblem;
        const bool freshOk = ScriptArgFromVariant(array, fresh, freshProblem);
        ASSERT_EQ(ScriptArgFromVariant(array, reused, reusedProblem), freshOk);
        EXPECT_EQ(reusedProblem, freshProblem);
        EXPECT_TRUE(reused == (freshOk ? fresh : ScriptArgInfo())) << "read after " << reused.GetName().ToUtf8();
        if (!reused.IsBlock())
            continue;
        const io::CBlock& block = reused.GetBlock();
        EXPECT_TRUE(block.MissingKeys().empty());
        EXPECT_EQ(block.UnfoundKeys().size(), block.size());
        // Marks what the next read must not keep: a found item, a missing key.
        if (!block.empty())
            block.Find(block[0].Name());
        block.Find(L"NoSuchKey");
    }
    for (VARIANT& array : arrays)
        VariantClear(&array);
}

TEST_F(GeometryDataTest, TheScriptingObjectReadsARecordsOwnBlockAndChecksItsSelection)
{
    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    ASSERT_TRUE(MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(1)));
    VARIANT plate = Block(L"Selections", {{L"Selections", S(L"Plate")}});
    VARIANT nothing = Block(L"Selections", {{L"Selections", S(L"Nothing")}});
    SelectionRecord found(&hub);
    EXPECT_TRUE(CSolidraComInterface::ReadOneArgument(found, plate));
    EXPECT_EQ(found.GetSelections(), std::vector<AString>{L"Plate"});
    SelectionRecord unknown(&hub);
    const int before30 = MessageCount(7, 30);
    EXPECT_FALSE(CSolidraComInterface::ReadOneArgument(unknown, nothing));
    EXPECT_EQ(MessageCount(7, 30), before30 + 1);
    VariantClear(&plate);
    VariantClear(&nothing);
}
