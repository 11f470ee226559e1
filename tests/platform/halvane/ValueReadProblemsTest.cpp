// The one reason a block read gives for a value it refuses: the reason that
// names the value's key wins over the value parser's problems whenever it is
// found, the parser's first problem stands in for it otherwise, and the
// parser in place before the read still hears every problem.
#include <gtest/gtest.h>

#include <vector>

#include "halvane/DataExchange.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "halvane/ValueReadProblems.h"
#include "halvane/ValueUnitKind.h"

namespace {

class HeardProblems : public IValueParser {
public:
    bool OnUndefinedVariable(const AString&) override { return false; }
    void OnParseError(const AString& message) override { heard.push_back(message); }
    std::vector<AString> heard;
};

TEST(ValueReadProblemsTest, TheKeyedReasonWinsAndTheParserFirstStandsInForIt)
{
    HeardProblems outer;
    IValueParser* before = Value::SetValueParser(&outer);
    io::CBlock block(L"BoxParameters");
    block.Add(L"XSize", AString(L"30deg"));
    {
        // A parser problem alone: the first one is the reason.
        io::SetValueReadProblem(L"left from an earlier read");
        const io::ValueReadProblems problems;
        EXPECT_TRUE(problems.Reason().empty());
        EXPECT_FALSE(problems.ParserReported());
        Value v(Units::kMillimeter);
        EXPECT_FALSE(v.SetValueText(L"1mm +", Units::kMillimeter));
        const AString first = problems.Reason();
        EXPECT_FALSE(first.empty());
        EXPECT_FALSE(v.SetValueText(L"2 *", Units::kMillimeter));
        EXPECT_EQ(problems.Reason(), first);
        EXPECT_TRUE(problems.ParserReported());
        // A keyed reason found later replaces it.
        Value x(Units::kMillimeter);
        EXPECT_EQ(io::DoDataExchange(block, true, L"XSize", x), io::kBadValue);
        EXPECT_EQ(problems.Reason(), L"XSize: \"30deg\" is of the unit kind rad, not m");
        EXPECT_FALSE(v.SetValueText(L"3 /", Units::kMillimeter));
        EXPECT_EQ(problems.Reason(), L"XSize: \"30deg\" is of the unit kind rad, not m");
    }
    EXPECT_EQ(outer.heard.size(), 3u) << "the outer parser hears every problem";
    EXPECT_EQ(Value::SetValueParser(before), &outer) << "the scope puts the outer parser back";
}

} // namespace
