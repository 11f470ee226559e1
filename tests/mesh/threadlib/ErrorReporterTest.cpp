/*
 * Checks the line an error reporter writes to standard error, the file sdrmessage.err, and when
 * the reporter throws itself. It is thrown as a pointer, so whoever catches it must delete it. The
 * line carries a module id shared by the whole process, which SetErrorModuleId and the raising
 * helpers change. Tests expecting the initial 26 therefore need that state reset before they run.
 */
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_fatal_messages.h"
#include "threadlib/cmu_text_error.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh directory, since the reporter writes
// "sdrmessage.err" into the current one.
class ErrorReporterTest : public ::testing::Test {
protected:
    // The process id in the name keeps test programs running at the same time out of each other's
    // directory.
    void SetUp() override
    {
        m_old = fs::current_path();
        m_dir = fs::temp_directory_path() / ("cmu_err_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
    }
    void TearDown() override
    {
        // Leaves the directory before removing it, so the process isn't left in a deleted one.
        fs::current_path(m_old);
        fs::remove_all(m_dir);
    }
    // A missing file reads as empty text.
    static std::string ErrFile()
    {
        std::ifstream in("sdrmessage.err");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::string StopCapture()
    {
        std::fflush(stderr);
        return testing::internal::GetCapturedStderr();
    }
    fs::path m_old, m_dir;
};

TEST_F(ErrorReporterTest, Error1002WritesFileAndStderrLineAndThrowsItself)
{
    // On the heap, because Report(true) throws this very object and the catcher deletes it.
    auto* r = new cmu_error_reporter;
    r->SetErrorNumber(1002);
    SetErrorModuleId(37000);
    r->AddArg("a");
    r->AddArg("b");
    testing::internal::CaptureStderr();
    cmu_error_reporter* caught = nullptr;
    try {
        r->Report(true);
    } catch (cmu_error_reporter* e) {
        // Kept for later, so that the capture ends before anything is compared. Without a throw it
        // stays null and the comparison with r fails.
        caught = e;
    }
    EXPECT_EQ(StopCapture(), "executive: ** 37000 1002 a;b; **\n");
    EXPECT_EQ(caught, r);
    // The first line holds the error number, the argument count and two fixed words; the arguments
    // follow, one per line.
    EXPECT_EQ(ErrFile(), "1002 2 errcode nerrstr\na\nb\n");
    delete caught;
}

TEST_F(ErrorReporterTest, InternalErrorIdiomCarriesMessageUnitAndLine)
{
    testing::internal::CaptureStderr();
    try {
        // Sets module id 37000 itself and passes message, unit and line number as three arguments,
        // the number as text.
        RaiseMeshError1002("this cannot happen", "bsm_mesh", 77);
        FAIL() << "no throw";
    } catch (cmu_error_reporter* e) {
        EXPECT_EQ(e->GetErrorNumber(), 1002);
        delete e;
    }
    EXPECT_EQ(StopCapture(), "executive: ** 37000 1002 this cannot happen;bsm_mesh;77; **\n");
    EXPECT_EQ(ErrFile(), "1002 3 errcode nerrstr\nthis cannot happen\nbsm_mesh\n77\n");
}

TEST_F(ErrorReporterTest, NoArgumentsWithInitialModuleId)
{
    cmu_error_reporter r;
    r.SetErrorNumber(5);
    testing::internal::CaptureStderr();
    r.Report(false);
    // The two spaces surround the empty argument list.
    EXPECT_EQ(StopCapture(), "executive: ** 26 5  **\n");
    EXPECT_TRUE(r.IsReported());
}

TEST_F(ErrorReporterTest, SecondFatalReportThrowsAgainWithoutWritingTwice)
{
    auto* r = new cmu_error_reporter;
    r->SetErrorNumber(1002);
    r->AddArg("x");
    testing::internal::CaptureStderr();
    int throws = 0;
    // The reporter is not deleted in the handler, so it can be reported again. Both rounds throw,
    // but the line is written once.
    for (int i = 0; i < 2; ++i) {
        try {
            r->Report(true);
        } catch (cmu_error_reporter* e) {
            EXPECT_EQ(e, r);
            ++throws;
        }
    }
    EXPECT_EQ(throws, 2);
    EXPECT_EQ(StopCapture(), "executive: ** 26 1002 x; **\n");
    // Asked without a throw, a second report returns quietly.
    r->Report(false);
    delete r;
}

TEST_F(ErrorReporterTest, Error1000OnlyRewritesTheFile)
{
    cmu_error_reporter r;
    r.SetErrorNumber(1000);
    testing::internal::CaptureStderr();
    r.Report(true); // never throws
    { std::ofstream("sdrmessage.err") << "stale"; }
    r.Report(true);
    EXPECT_EQ(StopCapture(), "");
    EXPECT_EQ(ErrFile(), "1000 0 errcode nerrstr\n");
    EXPECT_FALSE(r.IsReported());
}

TEST_F(ErrorReporterTest, DieWithStatusThrowsWithoutReporting)
{
    testing::internal::CaptureStderr();
    try {
        // Throws a reporter that has written nothing, leaving the report to the catcher. The
        // module id is already changed by then.
        DieWithStatus(2015);
        FAIL() << "no throw";
    } catch (cmu_error_reporter* e) {
        EXPECT_EQ(e->GetErrorNumber(), 2015);
        EXPECT_FALSE(e->IsReported());
        delete e;
    }
    EXPECT_EQ(StopCapture(), "");
    EXPECT_EQ(GetErrorModuleId(), 37000);
    EXPECT_FALSE(fs::exists("sdrmessage.err"));
}

TEST_F(ErrorReporterTest, PendingListClearCountAndReportAll)
{
    // Returns the reporter so a test can recognise it when thrown; the pending list keeps the
    // pointer.
    auto add = [](int number, const char* arg) {
        auto* r = new cmu_error_reporter;
        r->SetErrorNumber(number);
        r->AddArg(arg);
        AddPendingErrorReporter(r);
        return r;
    };
    add(107, "SdrMesher error: Possibly malformed body : b1");
    add(108, "m");
    cmu_error_reporter* last = add(107, "SdrMesher error: Possibly malformed bodies : b2 b3");
    EXPECT_EQ(CountUnreportedErrors(), 3);

    // Clearing a number sets its entries to null and keeps their places, so the indices of the
    // others hold. Code walking the list must expect null entries.
    ClearErrorReporters(108);
    ASSERT_EQ(PendingErrorReporters().size(), 3u);
    EXPECT_EQ(PendingErrorReporters()[1], nullptr);
    EXPECT_EQ(CountUnreportedErrors(), 2);

    testing::internal::CaptureStderr();
    try {
        // Both remaining reporters write their line before the throw, and the last one is what the
        // caller catches.
        ReportAllErrors(true);
        FAIL() << "no throw";
    } catch (cmu_error_reporter* e) {
        EXPECT_EQ(e, last);
        // The thrown reporter has left the list: the catcher frees it.
        EXPECT_EQ(PendingErrorReporters()[2], nullptr);
        delete e;
    }
    EXPECT_EQ(StopCapture(), "executive: ** 26 107 SdrMesher error: Possibly malformed body : b1; **\n"
                             "executive: ** 26 107 SdrMesher error: Possibly malformed bodies : b2 b3; **\n");
    EXPECT_EQ(CountUnreportedErrors(), 0);

    // -1 clears whatever the number; the three places remain, now null.
    ClearErrorReporters(-1);
    EXPECT_EQ(PendingErrorReporters().size(), 3u);
    for (auto* r : PendingErrorReporters())
        EXPECT_EQ(r, nullptr);
}

TEST(FatalMessages, TableHoldsThirtySixTexts)
{
    int n = 0;
    // The range is wider than the table so that stray entries near its ends would be counted. 2021
    // is a gap within it, and 2076 follows the last text checked.
    for (int i = 1990; i < 2100; ++i)
        if (const char* t = GetFatalMessage(i)) {
            ++n;
            EXPECT_EQ(std::strncmp(t, "fatal\n", 6), 0) << i;
        }
    EXPECT_EQ(n, 36);
    EXPECT_STREQ(GetFatalMessage(2075),
                 "fatal\nFail to convert the volume mesh from qxmesh format to mesh3d_qx format\n");
    EXPECT_EQ(GetFatalMessage(2021), nullptr);
    EXPECT_EQ(GetFatalMessage(2076), nullptr);
}

TEST(MeshText, ThrownTextIsFormattedAndPrinted)
{
    // Unlike the reporters, this notice goes to standard output and the exception is thrown by
    // value, so there is nothing to delete.
    testing::internal::CaptureStdout();
    try {
        ThrowMeshTextAt("It cant happen", 999, ".\\SdrDelaunay");
        FAIL() << "no throw";
    } catch (const cmu_text_error& e) {
        EXPECT_STREQ(e.what(), "It cant happen line 999 in .\\SdrDelaunay");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Throwing It cant happen line 999 in .\\SdrDelaunay\n");
}

} // namespace
