// The host services on their own: the log's lines, the progress written to
// it, the catalog texts of the message manager and the library folders.
#include <gtest/gtest.h>

#include <string>

#include "ScopedEnv.h"
#include "geometrycore/DefaultUtilityFunctions.h"
#include "geometrycore/HostLog.h"
#include "geometrycore/LogMessageManager.h"
#include "geometrycore/LogProgressMonitor.h"
#include "halvane/Files.h"

namespace {

// Each test starts with a log already open on host.log in a temporary folder of its own. Written
// reads that file back while the log still holds it open, so the expectations also need every line
// to be in the file by the time the writing call returns.
class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TarvMakeTempDirectory(folder, AString(), L"hostlog-"));
        AString error;
        ASSERT_TRUE(log.OpenFile(folder + L"/host.log", error)) << error.ToUtf8();
    }
    // The log member outlives TearDown, so the folder is deleted while its file is still open.
    void TearDown() override { LFN_DeleteDirectoryTree(LongFileName(folder)); }
    std::string Written() const
    {
        std::string text;
        LFN_ReadTextFile(LongFileName(folder).Child(L"host.log"), text);
        return text;
    }

    AString folder;
    CHostLog log;
};

TEST_F(HostServicesTest, MessagesAreOneLineEachWithTheirSeverityAndCatalogText)
{
    CLogMessageManager messages(log);
    // Only 7/29 gets a text: {0} and {1} take the arguments in the order they were added, and the
    // number pair moves to the end. The other two messages fall back to the number pair, followed
    // by the arguments if there are some.
    messages.SetCatalogText(7, 29, L"{0} needs the part {1}.");
    TarvexMessage known(kMessageError, 7, 29);
    known.AddArg(L"Face Coordinate System");
    known.AddArg(12);
    TarvexMessage unknown(kMessageWarning, 7, 156);
    // The line break must come out as a space, or this message would take two lines of the log.
    unknown.AddArg(L"two\nlines");
    messages.AddMessage(known);
    messages.AddMessage(unknown);
    messages.AddMessage(TarvexMessage(kMessageInfo, 3, 4));
    EXPECT_EQ(Written(), "error: Face Coordinate System needs the part 12. (7/29)\n"
                         "warning: 7/156: two lines\n"
                         "info: 3/4\n");
    // The queue is the message manager's: saved, cleared and put back.
    EXPECT_EQ(messages.GetMessageCount(), 3u);
    // Saving also empties the queue, so the count goes from 3 to 0 and back to 3.
    std::vector<TarvexMessage> saved = messages.SaveQueue();
    EXPECT_EQ(messages.GetMessageCount(), 0u);
    messages.RestoreQueue(std::move(saved));
    EXPECT_EQ(messages.GetMessageCount(), 3u);
}

TEST_F(HostServicesTest, ProgressIsWrittenPerStageAndTenthOfTheWay)
{
    CLogProgressMonitor progress(log);
    progress.SetMajorMessage(L"Part validation");
    // 0, 4 and 9 lie in the first tenth and write nothing; 10 enters the next one, 15 stays in it,
    // and 33 skips a tenth but gives one line with its exact value.
    for (int percent : {0, 4, 9, 10, 15, 33, 100})
        progress.SetProgress(percent);
    progress.SetMinorMessage(L"Updating Parts...");
    progress.SetProgress(0);
    progress.SetProgress(50);
    // Falling from 50 to 20 writes nothing but lowers the mark; otherwise 30 would still count as
    // passed and its line would be missing.
    progress.SetProgress(20);  // a new pass: counted again from here
    progress.SetProgress(30);
    EXPECT_FALSE(progress.CheckForAbort());
    EXPECT_EQ(Written(), "progress: Part validation\n"
                         "progress: Part validation: 10%\n"
                         "progress: Part validation: 33%\n"
                         "progress: Part validation: 100%\n"
                         "progress: Part validation: Updating Parts...\n"
                         "progress: Part validation: Updating Parts...: 50%\n"
                         "progress: Part validation: Updating Parts...: 30%\n");
}

TEST_F(HostServicesTest, TheLogAppendsToItsFileOrGoesBackToStandardError)
{
    log.Write(L"info", L"first");
    // Both logs have the same file open, and the second must not truncate what the first wrote.
    CHostLog again;
    AString error;
    ASSERT_TRUE(again.OpenFile(folder + L"/host.log", error));
    again.Write(L"info", L"second");
    EXPECT_EQ(Written(), "info: first\ninfo: second\n");
    EXPECT_FALSE(again.OpenFile(folder + L"/missing/host.log", error));
    EXPECT_NE(error.find(L"missing/host.log: No such file or directory"), AString::npos) << error.ToUtf8();
    EXPECT_EQ(again.GetFileName(), folder + L"/host.log");  // unchanged
    // An empty name is a successful open that drops the file, unlike the failed one above, which
    // keeps it.
    ASSERT_TRUE(again.OpenFile(AString(), error));
    EXPECT_TRUE(again.GetFileName().empty());
}

TEST(DefaultUtilityFunctionsTest, LibraryFoldersComeFromTheUsersDataFolderOrOneGivenFolder)
{
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/home");
        CDefaultUtilityFunctions folders;
        EXPECT_EQ(folders.GetPersonalLibraryDir(), L"/data/home/solidra/PersonalLib");
        EXPECT_EQ(folders.GetUserLibraryDir(), L"/data/home/solidra/UserLib");
        EXPECT_TRUE(folders.GetSystemLibraryDir().ends_with(L"/share/solidra/SysLib"));
        EXPECT_EQ(folders.GetTempDir(), TarvGetPrivateTempDirectory());
    }
    {
        // A relative data folder is no data folder.
        ScopedEnv data("XDG_DATA_HOME", "relative");
        // HOME is fixed as well, because the fallback path is built from it.
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(CDefaultUtilityFunctions().GetPersonalLibraryDir(),
                  L"/home/someone/.local/share/solidra/PersonalLib");
    }
    // A given folder is used as it stands for all three libraries, with no subfolder added.
    CDefaultUtilityFunctions given(L"/libraries");
    EXPECT_EQ(given.GetPersonalLibraryDir(), L"/libraries");
    EXPECT_EQ(given.GetUserLibraryDir(), L"/libraries");
    EXPECT_EQ(given.GetSystemLibraryDir(), L"/libraries");
}

} // namespace
