/*
 * Compares the progress lines on standard error character by character and checks the numbered
 * timing markers sent to the debug stream. Percent reporting remembers the value it last printed
 * and the markers keep a running count. The expected texts thus depend on the order of calls and
 * on a fresh state at the start of each test.
 */
#include "threadlib/cmu_progress.h"
#include "threadlib/cmu_timing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "halvane/Diagnostics.h"

namespace {

std::string StopCapture()
{
    std::fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

TEST(Progress, PercentPrintsOncePerNewValueInRange)
{
    struct Case {
        int percent, start, end;
        const char* printed;
    };
    // The percent is scaled into start..end: 50 in 20..40 gives 20 + 50 * 20 / 100 = 30. The order
    // of rows matters, since the second prints nothing only because the first has just printed 30.
    const Case cases[] = {
        {50, 20, 40, "Executive :: 030\n"},
        {50, 20, 40, ""},           // same value again
        {150, 0, 100, ""},          // above 100
        {-5, 0, 100, ""},           // negative
        {42, 0, 100, "Executive :: 042\n"},
        {99, 0, 50, "Executive :: 049\n"}, // 49.5 truncates
        {100, 0, 100, "Executive :: 100\n"},
        {7, 0, 100, "Executive :: 007\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        ReportProgressPercent(c.percent, c.start, c.end);
        EXPECT_EQ(StopCapture(), c.printed) << c.percent << " " << c.start << " " << c.end;
    }
}

TEST(Progress, MessageAndUpdateNotices)
{
    testing::internal::CaptureStderr();
    ReportProgressMessage("SdrMesher", "Refaceting bodies 2/7");
    ReportMeshUpdate173(true);
    ReportMeshUpdate173(false);
    ReportMeshUpdate172(true, false);
    ReportMeshUpdate172(false, true);
    // With both flags false notice 172 prints nothing, so five calls and the message before them
    // give five lines.
    ReportMeshUpdate172(false, false);
    EXPECT_EQ(StopCapture(), "SdrMesher:message Refaceting bodies 2/7:\n"
                             "Mesh:custom_update Warning|173|0|major|..:\n"
                             "Mesh:custom_update Info|173|0|minor|..:\n"
                             "Mesh:custom_update Warning|172|0|significant|:\n"
                             "Mesh:custom_update Info|172|0|minor|:\n");
}

TEST(Timing, MarkersAreNumberedAndFiguresArePlausible)
{
    std::vector<std::wstring> lines;
    TavSetDebugLevel(L"GMR", 2);
    auto previous = TavSetDebugStream([&](const std::wstring& tag, int, const std::wstring& text) {
        if (tag == L"GMR")
            lines.push_back(text);
    });
    LogTimingMarker("start");
    // Volatile keeps the compiler from dropping the loop, so some processor time passes between
    // the markers.
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i)
        sink = sink + i * 0.5;
    LogTimingMarker("after loop");
    // Restored before the first ASSERT, which may leave the function: the stream set above refers
    // to the local lines.
    TavSetDebugStream(previous);

    ASSERT_EQ(lines.size(), 2u);
    // Only the start is compared, because the measured times differ from run to run.
    EXPECT_EQ(lines[0].rfind(L"comment= start cc= 1 cputime= ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(L"comment= after loop cc= 2 cputime= ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(L" CpuSinceLastCall= "), std::wstring::npos);

    unsigned long peak = 0, current = 0;
    EXPECT_TRUE(GetMemoryUsage(peak, current));
    EXPECT_GT(peak, 0ul);
    EXPECT_GT(current, 0ul);
    EXPECT_GT(GetCpuSeconds(), 0.0);
    EXPECT_GT(GetThreadCpuSeconds(), 0.0);
}

} // namespace
