/*
 * Starts real programs and checks how they are waited for, killed at a time limit and tracked in
 * the registry of children. RunProgramAndWait answers the exit code, 128 plus the signal for a
 * killed child, or kChildStillActive when nothing could be started. The registry is shared by the
 * whole process, so its test clears it at both ends.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ThreadTestUtil.h"
#include "threadlib/cmu_child_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The script stays one argument, and arguments appended after it become $0, $1 and so on inside
// it.
std::vector<AString> Sh(const std::string& script)
{
    return {L"sh", L"-c", AString::FromUtf8(script)};
}

// True once no process has the id (a process tree's member was killed).
bool GoneWithin(int pid, std::chrono::milliseconds time)
{
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        // Signal 0 delivers nothing and just asks whether the id exists. A killed process keeps
        // its id until it is reaped, hence the polling.
        if (::kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(ChildProcess, RunAndWaitAnswersTheExitCodeOrKillsAtTheLimit)
{
    // A limit of -1 means none. mostSeconds lies well under the 30 seconds of the sleeping
    // children, so a missed kill shows up as a late return.
    struct Case {
        const char* name;
        std::vector<AString> arguments;
        int limit;
        int exitCode;
        double mostSeconds;
    };
    const std::vector<Case> cases = {
        {"exit code, no limit", Sh("exit 3"), -1, 3, 10},
        {"ends inside the limit", {L"true"}, 5, 0, 10},
        {"limit 0 kills at once", {L"sleep", L"30"}, 0, 128 + SIGKILL, 5},
        {"killed at the limit", {L"sleep", L"30"}, 1, 128 + SIGKILL, 10},
        {"no such program", {L"/nonexistent/program"}, -1, kChildStillActive, 5},
        {"no arguments", {}, -1, kChildStillActive, 5},
    };
    for (const Case& c : cases) {
        const auto start = Clock::now();
        EXPECT_EQ(RunProgramAndWait(c.arguments, c.limit, AString()), c.exitCode) << c.name;
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), c.mostSeconds) << c.name;
    }
}

TEST(ChildProcess, WatchesInPeriodsAndKillsTheWholeTree)
{
    threadtest::ScratchDir dir;
    threadtest::LogLines log(L"CMU", 1);
    // The child starts a grandchild and waits for it; both go at the limit.
    const auto start = Clock::now();
    // The shell notes the id of its background sleep and waits, so killing the shell alone would
    // leave the grandchild running. The last argument is the check period: looks come every
    // second, the kill after two.
    EXPECT_EQ(RunProgramAndWait(Sh("sleep 60 & echo $! > grandchild; wait"), 2, AString(), 1), 128 + SIGKILL);
    EXPECT_LT(Clock::now() - start, 10s);
    const int grandchild = std::stoi(threadtest::ReadText("grandchild"));
    EXPECT_TRUE(GoneWithin(grandchild, 5s));
    EXPECT_TRUE(log.Has(L"    Watch the child, Check every 1 sec, kill afet 2 sec\n"));
    EXPECT_TRUE(log.Has(L"        Process still active after 2 sec. Killing it 1 attempt\n"));
    EXPECT_TRUE(log.Has(L"::PCL   sh  -c  sleep 60 & echo $! > grandchild; wait\n"));

    // A child that ends is seen at the check that follows its end.
    EXPECT_EQ(RunProgramAndWait(Sh("exit 4"), -1, AString(), 5), 4);
    EXPECT_TRUE(log.Has(L"    Watch the child till it completes. Check every 5 sec\n"));
    EXPECT_TRUE(log.Has(L"    process status code= 0 Child not active anymore after 5 sec\n"));
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchangedInItsFolder)
{
    threadtest::ScratchDir dir;
    std::filesystem::create_directory("work");
    // Quotes, a semicolon and a command substitution: if the arguments were joined into one shell
    // command, the files checked below would appear.
    const std::string hostile = "a b; touch injected $(touch injected2) 'q\"";
    std::vector<AString> args = Sh("printf %s \"$1\" > arg; pwd > where");
    // Fills $0, so the text under test arrives as $1.
    args.push_back(L"name");
    args.push_back(AString::FromUtf8(hostile));
    EXPECT_EQ(RunProgramAndWait(args, 10, AString((dir.Path() / "work").wstring())), 0);
    EXPECT_EQ(threadtest::ReadText("work/arg"), hostile);
    EXPECT_EQ(threadtest::ReadText("work/where"), (dir.Path() / "work").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists("work/injected"));
    EXPECT_FALSE(std::filesystem::exists("work/injected2"));
}

TEST(ChildProcess, RegistryKillsTheChildrenItStillKnows)
{
    ClearChildProcesses();
    threadtest::LogLines log(L"CMU", 1);
    KillAllChildren();
    EXPECT_TRUE(log.Has(L"    KillAllChildren Called. 0 processes to check\n"));

    TarvProcessHandle kept = nullptr, forgotten = nullptr;
    ASSERT_TRUE(CreateChildProcess({L"sleep", L"60"}, kept, AString()));
    ASSERT_TRUE(CreateChildProcess({L"sleep", L"60"}, forgotten, AString()));
    // Read now, because the handle is closed once the registry has killed the child.
    const int keptPid = TarvGetProcessId(kept);
    AddChildProcess(kept);
    AddChildProcess(forgotten);
    // Forgetting empties the record but keeps its place, so KillAllChildren still counts two and
    // logs this one as not defined.
    ForgetChildProcess(forgotten);
    KillAllChildren();
    EXPECT_TRUE(log.Has(L"    KillAllChildren Called. 2 processes to check\n"));
    EXPECT_TRUE(log.Has(L"    cpc::KCP     ChildProcIs not defined\n"));
    EXPECT_TRUE(log.Has(L"    cpc::KCP     ChildProcIs NOT active after 1 kills\n"));
    EXPECT_TRUE(GoneWithin(keptPid, 5s));
    // The forgotten child must survive the registry's kill; the record further down ends it.
    EXPECT_TRUE(TarvIsProcessRunning(forgotten));
    // A second round finds nothing to kill and touches no closed handle.
    KillAllChildren();
    EXPECT_EQ(ChildProcessCount(), 2u);

    ChildProcess record;
    // Clear hands back a handle the record does not hold and changes nothing, both for an empty
    // record and for one set to another child.
    EXPECT_EQ(record.Clear(forgotten), forgotten);
    record.Set(forgotten);
    EXPECT_EQ(record.Clear(nullptr), nullptr);
    EXPECT_TRUE(record.defined) << "another handle leaves the record alone";
    record.Kill();
    EXPECT_FALSE(record.defined);
    ClearChildProcesses();

    // Starts as a non-null value so that the reset to null by the failed call can be seen.
    TarvProcessHandle none = reinterpret_cast<TarvProcessHandle>(1);
    EXPECT_FALSE(CreateChildProcess({L"/nonexistent/program"}, none, AString()));
    EXPECT_EQ(none, nullptr);
}

} // namespace
