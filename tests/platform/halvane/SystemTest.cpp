#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "halvane/Files.h"
#include "halvane/System.h"

namespace {

// ---- Shared libraries ------------------------------------------------------------

TEST(SystemTest, PlatformLibraryNames)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"Kernel.dll", L"libKernel.so"}, {L"Kernel", L"libKernel.so"}, {L"KERNEL.DLL", L"libKERNEL.so"},
        {L"libgeom", L"libgeom.so"},      {L"libgeom.so", L"libgeom.so"}, {L"libm.so.6", L"libm.so.6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TarvPlatformLibraryName(c.in), c.out) << AString(c.in).ToUtf8();
}

TEST(SystemTest, MissingLibrariesFailWithAReason)
{
    EXPECT_EQ(TarvLoadDll(L"NoSuchLibraryAnywhere.dll"), nullptr);
    EXPECT_NE(TarvGetLastDllError().find(L"libNoSuchLibraryAnywhere.so"), AString::npos);
    EXPECT_EQ(TarvLoadDll(L"/nonexistent/folder/Plugin.dll"), nullptr);
    EXPECT_NE(TarvGetLastDllError().find(L"Plugin"), AString::npos);
    EXPECT_EQ(TarvLoadDll(L""), nullptr);
    EXPECT_FALSE(TarvGetLastDllError().empty());

    // A file that is not a library.
    AString notALib;
    ASSERT_TRUE(TarvGetTempFileName(notALib, AString(), L".so"));
    ASSERT_TRUE(LFN_WriteTextFile(LongFileName(notALib), std::string("not an ELF file")));
    EXPECT_EQ(TarvLoadDll(notALib), nullptr);
    EXPECT_FALSE(TarvGetLastDllError().empty());

    EXPECT_EQ(TarvGetDllFactory(L"NoSuchKernelLibrary"), nullptr);
    EXPECT_NE(TarvGetLastDllError().find(L"libNoSuchKernelLibrary.so"), AString::npos);
    EXPECT_EQ(TarvGetDllFactory(L"../escape"), nullptr);  // names only, no paths
    EXPECT_EQ(TarvGetProc(nullptr, "GetDllFactory"), nullptr);
    EXPECT_FALSE(TarvCloseDll(nullptr));
}

// A library asked for by bare name and not loaded: the error names the file,
// every folder searched, the loader's reason for a file found that did not
// load, and the variable that adds folders (searched first).
TEST(SystemTest, LibraryNotLoadedNamesEveryFolderTriedAndTheVariable)
{
    AString dir;
    ASSERT_TRUE(TarvMakeTempDirectory(dir, AString(), L"libpath-"));
    const LongFileName folder(dir);
    ASSERT_TRUE(LFN_WriteTextFile(folder.Child(L"libBrokenForLoaderTest.so"), std::string("not an ELF file")));
    const char* old = std::getenv(kTarvLibraryPathVariable);
    const std::string saved = old ? old : "";
    setenv(kTarvLibraryPathVariable, dir.ToUtf8().c_str(), 1);

    const std::vector<AString> folders = TarvGetLibrarySearchFolders();
    ASSERT_FALSE(folders.empty());
    EXPECT_NE(folders.front().find(L"libpath-"), AString::npos) << "the variable's folders come first";

    EXPECT_EQ(TarvLoadDll(L"NoSuchLibraryAnywhere"), nullptr);
    const std::string missing = TarvGetLastDllError().ToUtf8();
    EXPECT_EQ(missing.rfind("Unable to load library libNoSuchLibraryAnywhere.so: not found in ", 0), 0u) << missing;
    for (const AString& f : folders)
        EXPECT_NE(missing.find(f.ToUtf8()), std::string::npos) << missing;
    EXPECT_NE(missing.find("nor by the system loader (set SOLIDRA_LIBRARY_PATH to the folder that holds it)"),
              std::string::npos)
        << missing;

    EXPECT_EQ(TarvGetDllFactory(L"BrokenForLoaderTest"), nullptr);
    const std::string broken = TarvGetLastDllError().ToUtf8();
    const std::string file = folders.front().ToUtf8() + "/libBrokenForLoaderTest.so: ";
    EXPECT_NE(broken.find("Unable to load library libBrokenForLoaderTest.so: " + file), std::string::npos) << broken;
    EXPECT_GT(broken.size(), broken.find(file) + file.size() + 5) << "the loader's reason follows the file";
    EXPECT_NE(broken.find("; not found in "), std::string::npos) << broken;
    EXPECT_NE(broken.find("SOLIDRA_LIBRARY_PATH"), std::string::npos) << broken;

    if (old)
        setenv(kTarvLibraryPathVariable, saved.c_str(), 1);
    else
        unsetenv(kTarvLibraryPathVariable);
    LFN_DeleteDirectoryTree(folder);
}

TEST(SystemTest, SystemLibraryAndSymbols)
{
    TarvDllHandle m = TarvLoadDll(L"libm.so.6");
    ASSERT_NE(m, nullptr) << TarvGetLastDllError().ToUtf8();
    auto cosine = reinterpret_cast<double (*)(double)>(TarvGetProc(m, L"cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(TarvGetProc(m, L"no_such_symbol_here"), nullptr);
    EXPECT_NE(TarvGetLastDllError().find(L"no_such_symbol_here"), AString::npos);
    EXPECT_TRUE(TarvCloseDll(m));
}

TEST(SystemTest, DllFactoryIsLoadedOncePerProcess)
{
    const AString name = L"halvane_test_factory";
    bool present = false;
    for (const AString& folder : TarvGetLibrarySearchFolders())
        present = present || LongFileName(folder + L"/libhalvane_test_factory.so").Exists();
    if (!present)
        GTEST_SKIP() << "the test library libhalvane_test_factory.so is not built";

    void* factory = TarvGetDllFactory(name);
    ASSERT_NE(factory, nullptr) << TarvGetLastDllError().ToUtf8();
    EXPECT_EQ(*static_cast<int*>(factory), 0x5eed);
    EXPECT_EQ(TarvGetDllFactory(name + L".dll"), factory);  // the same library, asked again
    EXPECT_EQ(TarvGetDllFactory(name, "GetNoFactory"), nullptr);
    EXPECT_NE(TarvGetLastDllError().find(L"GetNoFactory"), AString::npos);
    EXPECT_EQ(TarvGetDllFactory(name, "MissingGetter"), nullptr);

    // The getter ran once; the library is the one loaded by name.
    TarvDllHandle h = TarvLoadDll(name);
    ASSERT_NE(h, nullptr);
    auto calls = reinterpret_cast<int (*)()>(TarvGetProc(h, "HalvaneTestFactoryGetterCalls"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 1);
    TarvCloseDll(h);
}

// ---- Processes ----------------------------------------------------------------------

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AString dir;
        ASSERT_TRUE(TarvMakeTempDirectory(dir, AString(), L"proc-"));
        root = LongFileName(dir);
    }
    void TearDown() override { LFN_DeleteDirectoryTree(root); }
    std::string Read(const wchar_t* rel) const
    {
        std::string text;
        LFN_ReadTextFile(root.Child(rel), text);
        return text;
    }
    LongFileName root;
};

TEST_F(ProcessTest, ArgumentsReachTheProgramUnchanged)
{
    const std::vector<AString> tricky = {
        L"two words", L"\"double\" and 'single' quotes", L"$HOME `id` ; | & > <", L"back\\slash", L"*", L"",
        L"gr\u00fc\u00df",
    };
    std::vector<AString> args = {L"printf", L"[%s]\\n"};
    args.insert(args.end(), tricky.begin(), tricky.end());
    TarvProcessOptions options;
    options.stdoutPath = root.Child(L"out.txt").FilePath();
    TarvProcessHandle h = nullptr;
    ASSERT_EQ(TarvCreateProcess(L"/usr/bin/printf", args, h, AString(), {}, &options), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(TarvWaitForSingleObject(h, 10000), kTarvWaitObject0);
    int code = -1;
    EXPECT_TRUE(TarvGetProcessExitCode(h, code));
    EXPECT_EQ(code, 0);
    TarvCloseHandle(h);

    std::string expected;
    for (const AString& a : tricky)
        expected += "[" + a.ToUtf8() + "]\n";
    EXPECT_EQ(Read(L"out.txt"), expected);
}

TEST_F(ProcessTest, WorkingDirectoryEnvironmentAndExitCodes)
{
    // The program comes first in the argument list when no program is given;
    // names without "/" are searched in PATH.
    TarvProcessOptions options;
    options.stdoutPath = root.Child(L"env.txt").FilePath();
    TarvProcessHandle h = nullptr;
    ASSERT_EQ(TarvCreateProcess(AString(), {L"env"}, h, AString(), {L"SOLIDRA_TEST_VALUE=a b=c", L"HOME=/nowhere"},
                                &options),
              0);
    EXPECT_EQ(TarvWaitForSingleObject(h, kTarvInfinite), kTarvWaitObject0);
    TarvCloseHandle(h);
    const std::string env = Read(L"env.txt");
    EXPECT_NE(env.find("\nSOLIDRA_TEST_VALUE=a b=c\n"), std::string::npos);
    int homes = 0;
    for (const AString& line : AString::FromUtf8(env).TokenizeString(L"\n"))
        if (line.StartsWith(L"HOME=")) {
            ++homes;
            EXPECT_EQ(line, L"HOME=/nowhere");
        }
    EXPECT_EQ(homes, 1) << "HOME replaced, not doubled";

    ASSERT_TRUE(LFN_CreateDirectoryAndParents(root.Child(L"work dir")));
    options.stdoutPath = root.Child(L"pwd.txt").FilePath();
    ASSERT_EQ(TarvCreateProcess(L"/bin/pwd", {L"pwd", L"-P"}, h, root.Child(L"work dir").FilePath(), {}, &options), 0);
    EXPECT_EQ(TarvWaitForSingleObject(h, 10000), kTarvWaitObject0);
    TarvCloseHandle(h);
    char real[4096];
    ASSERT_NE(realpath(root.Child(L"work dir").ToUtf8().c_str(), real), nullptr);
    EXPECT_EQ(Read(L"pwd.txt"), std::string(real) + "\n");

    struct Case {
        std::vector<AString> args;
        int code;
    } cases[] = {
        {{L"/bin/false"}, 1},
        {{L"/bin/sh", L"-c", L"exit 7"}, 7},
        {{L"/bin/sh", L"-c", L"kill -TERM $$"}, 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(TarvCreateProcess(AString(), c.args, h), 0);
        EXPECT_EQ(TarvWaitForSingleObject(h, 10000), kTarvWaitObject0);
        int code = -1;
        EXPECT_TRUE(TarvGetProcessExitCode(h, code));
        EXPECT_EQ(code, c.code) << c.args.back().ToUtf8();
        EXPECT_FALSE(TarvIsProcessRunning(h));
        TarvCloseHandle(h);
    }
}

TEST_F(ProcessTest, StartFailuresAreReported)
{
    TarvProcessHandle h = reinterpret_cast<TarvProcessHandle>(1);
    EXPECT_NE(TarvCreateProcess(L"/no/such/program", {L"x"}, h), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_NE(TarvCreateProcess(L"no-such-program-in-path", {}, h), 0);
    EXPECT_NE(TarvCreateProcess(AString(), {}, h), 0);
    EXPECT_NE(TarvCreateProcess(L"/bin/true", {L"true"}, h, root.Child(L"missing dir").FilePath()), 0);
    EXPECT_NE(TarvCreateProcess(L"/bin/true", {L"true"}, h, AString(), {L"NOEQUALSIGN"}), 0);
    EXPECT_EQ(h, nullptr);
    int code = 0;
    EXPECT_FALSE(TarvGetProcessExitCode(nullptr, code));
    EXPECT_EQ(TarvWaitForSingleObject(nullptr, 10), kTarvWaitFailed);
    EXPECT_FALSE(TarvIsProcessRunning(nullptr));
    EXPECT_NE(TarvTerminateProcessTree(nullptr), 0);
}

bool ProcessGone(pid_t pid)
{
    // Dead, or a zombie waiting for its (new) parent to reap it.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST_F(ProcessTest, TerminateKillsTheWholeTree)
{
    // The shell starts a grandchild and waits for it.
    const std::string pidFile = root.Child(L"grandchild.pid").ToUtf8();
    TarvProcessHandle h = nullptr;
    ASSERT_EQ(TarvCreateProcess(L"/bin/sh", {L"sh", L"-c", AString("sleep 300 & echo $! > '" + pidFile + "'; wait")}, h), 0);
    pid_t grandchild = 0;
    for (int i = 0; i < 500 && grandchild == 0; ++i) {
        std::ifstream in(pidFile);
        if (!(in >> grandchild))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(TarvIsProcessRunning(h));
    EXPECT_EQ(TarvWaitForSingleObject(h, 50), kTarvWaitTimeout);
    int code = 0;
    EXPECT_TRUE(TarvGetProcessExitCode(h, code));
    EXPECT_EQ(code, kTarvStillActive);

    EXPECT_EQ(TarvTerminateProcessTree(h), 0);
    EXPECT_FALSE(TarvIsProcessRunning(h));
    EXPECT_TRUE(TarvGetProcessExitCode(h, code));
    EXPECT_EQ(code, 128 + SIGKILL);
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ProcessGone(grandchild);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the grandchild survived";
    EXPECT_EQ(TarvTerminateProcessTree(h), 0);  // again: nothing left to kill
    TarvCloseHandle(h);
}

TEST(SystemTest, ResourceUse)
{
    // Busy work until the process has used 20 ms of CPU; on a loaded machine that can take far
    // longer than 20 ms of wall time, so the wall-clock bound is only a guard against a clock
    // that never moves.
    const double before = TarvGetCpuTime();
    volatile double sink = 0;
    const auto start = std::chrono::steady_clock::now();
    while (TarvGetCpuTime() <= before + 20.0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        for (int i = 0; i < 10000; ++i)
            sink = sink + 1.0;
    EXPECT_GT(TarvGetCpuTime(), before + 20.0);
    const size_t current = TarvGetMemoryUsage(false);
    const size_t peak = TarvGetMemoryUsage(true);
    EXPECT_GT(current, 0u);
    EXPECT_GE(peak, current);  // the peak resident size is never below the current one
}

} // namespace
