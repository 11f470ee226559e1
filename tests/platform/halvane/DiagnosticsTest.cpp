/*
 * Checks how failed assertions reach a handler or a capture, and how debug lines are filtered by
 * tag and level before they reach the sink. The ignore switch, handler, sink and levels outlive a
 * single test, so the tests set them back after use.
 */
#include <gtest/gtest.h>

#include "halvane/Diagnostics.h"

namespace {

// Holds one assertion site shared by several tests, so ignoring it in one call affects later
// calls.
void FailingSite(int v)
{
    TAV_ASSERT(v > 0);
}

TEST(AssertTest, CapturedWithFileLineAndExpression)
{
    AssertCapture capture;
    FailingSite(0);
    ASSERT_EQ(capture.Failures().size(), 1u);
    EXPECT_EQ(capture.Failures()[0].expression, "v > 0");
    // Searched for as a part, since the recorded file name may carry a directory path.
    EXPECT_NE(capture.Failures()[0].file.find("DiagnosticsTest.cpp"), std::string::npos);
    EXPECT_GT(capture.Failures()[0].line, 0);
    FailingSite(1);
    EXPECT_EQ(capture.Failures().size(), 1u);
}

TEST(AssertTest, GlobalSwitchSilences)
{
    AssertCapture capture;
    IgnoreAllAsserts_G = true;
    FailingSite(0);
    IgnoreAllAsserts_G = false;
    EXPECT_TRUE(capture.Failures().empty());
    // The same site reports again, so a failure silenced by the switch does not mark the site as
    // ignored.
    FailingSite(0);
    EXPECT_EQ(capture.Failures().size(), 1u);
}

TEST(AssertTest, SiteFlagIgnoresFurtherReportsUntilReset)
{
    int calls = 0;
    auto previous = SetAssertHandler([&](const AssertFailure&) {
        ++calls;
        return true; // ignore this site from now on
    });
    FailingSite(0);
    FailingSite(0);
    EXPECT_EQ(calls, 1);
    ResetIgnoredAssertSites();
    FailingSite(0);
    EXPECT_EQ(calls, 2);
    SetAssertHandler(previous);
    // The site stays ignored for the rest of the process unless reset; a
    // capture resets it.
    AssertCapture capture;
    FailingSite(0);
    EXPECT_EQ(capture.Failures().size(), 1u);
}

TEST(TavDebugTest, WritesEnabledLevelsToTheSink)
{
    std::vector<std::wstring> lines;
    auto prev = TavSetDebugStream([&](const std::wstring& tag, int, const std::wstring& text) {
        lines.push_back(tag + L":" + text);
    });
    TavSetDebugLevel(L"SdrM", 2);
    TavDebug(L"SdrM", 2, L"%d faces in %ls", 6, L"box");
    // Level 3 is above the limit of 2 and is dropped, while level 2 itself was written.
    TavDebug(L"SdrM", 3, L"too detailed");
    TavDebug(L"other", 1, L"not enabled");
    TavSetDebugLevel(L"SdrM", 0);
    TavSetDebugStream(prev);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], L"SdrM:6 faces in box");
}

// Callers skip work that only feeds a debug line: the answer must match what
// TavDebug writes.
TEST(TavDebugTest, EnabledAnswersWhetherALineWouldBeWritten)
{
    auto prev = TavSetDebugStream(nullptr);
    TavSetDebugLevel(L"EnabledTag", 2);
    EXPECT_FALSE(TavDebugEnabled(L"EnabledTag", 0)) << "no sink: nothing is written";
    TavSetDebugStream([](const std::wstring&, int, const std::wstring&) {});
    struct {
        const wchar_t* tag;
        int level;
        bool enabled;
    } cases[] = {{L"EnabledTag", 2, true}, {L"EnabledTag", 3, false}, {L"OtherTag", 0, true},
                 {L"OtherTag", 1, false}, {nullptr, 0, true}};
    // A tag with no level set behaves as if its limit were 0: level 0 passes and level 1 does not.
    // A null tag passes at level 0 too.
    for (auto c : cases)
        EXPECT_EQ(TavDebugEnabled(c.tag, c.level), c.enabled) << c.level;
    TavSetDebugLevel(L"EnabledTag", 0);
    TavSetDebugStream(prev);
}

} // namespace
