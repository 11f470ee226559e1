#pragma once
// A fresh window system for each test: the registry in a file of the
// test's own folder, an empty event queue, no answer provider and no debug
// output.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "winsys/DebugOutput.h"
#include "winsys/Events.h"
#include "winsys/Registry.h"
#include "winsys/SystemDialogs.h"

class WinsysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() /
                   ("winsys_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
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
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    std::filesystem::path m_folder;
};
