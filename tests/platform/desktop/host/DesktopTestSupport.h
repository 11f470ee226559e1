/*
 * Ties a test to a folder of its own and resets what the winsys layer keeps for the whole process:
 * registry file, event queue, answer provider and debug output. SetUp puts these in place before
 * the test body and TearDown takes the folder, queue and provider away again. In between, a test
 * passes Options() to its desktop so that temporary files land in the folder's "temp", and uses
 * PathOf for files beside it. The static helpers need no folder: one reads a file whole, one runs
 * the current test in a second process, one searches the debug output.
 */
#pragma once
// A fresh desktop environment for each test: its own folder with the
// registry file, an empty event queue, no answer provider, no debug output.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/Desktop.h"
#include "halvane/System.h"
#include "winsys/DebugOutput.h"
#include "winsys/Events.h"
#include "winsys/Registry.h"
#include "winsys/SystemDialogs.h"

class DesktopFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() /
                   ("desktop_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // Process ids come round again, so a folder left by a run that ended before its TearDown
        // may have this very name. It goes first, or old files would be seen by the new test.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "temp");
        winsys::Registry::UseFile((m_folder / "registry.reg").string());
        winsys::EventQueue::Clear();
        winsys::SetAnswerProvider(nullptr);
        winsys::ClearDebugOutput();
    }
    void TearDown() override
    {
        winsys::Registry::UseFile(std::string());
        winsys::EventQueue::Clear();
        winsys::SetAnswerProvider(nullptr);
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    DesktopOptions Options() const
    {
        DesktopOptions options;
        options.tempDir = AString::FromUtf8((m_folder / "temp").string());
        return options;
    }
    AString PathOf(const std::string& name) const { return AString::FromUtf8((m_folder / name).string()); }
    static std::string ReadFile(const AString& path)
    {
        // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty
        // string, the same as an empty file, so a caller comparing two files has to check for
        // emptiness as well.
        std::ifstream in(path.ToUtf8(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs the current test once more in a process of its own, with these
    // settings added to its environment; its exit code (-1: it did not end).
    static int RunThisTestInAProcess(const std::vector<AString>& environment)
    {
        // The child is the same executable with a filter for this one test, so it enters the same
        // test body again. The caller must pass a setting the body looks for; without it the child
        // would start a child of its own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const AString self = AString::FromUtf8(std::filesystem::read_symlink("/proc/self/exe").string());
        const AString filter =
            AString::FromUtf8(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name());
        TarvProcessHandle child = nullptr;
        if (TarvCreateProcess(self, {self, filter}, child, AString(), environment) != 0)
            return -1;
        int code = -1;
        // The code stays -1 when the wait runs out, so a hanging child reads as a failure. The
        // handle is closed either way.
        if (TarvWaitForSingleObject(child, 120000) == kTarvWaitObject0)
            TarvGetProcessExitCode(child, code);
        TarvCloseHandle(child);
        return code;
    }
    static bool DebugOutputHas(const std::wstring& line)
    {
        // The whole line has to match; a part of it is not enough.
        for (const std::wstring& l : winsys::GetDebugOutput())
            if (l == line)
                return true;
        return false;
    }

    std::filesystem::path m_folder;
};
