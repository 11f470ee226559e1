#pragma once
// Runs a test in a fresh current directory of its own (the mesh library
// writes its error and record files into the current directory).
#include <unistd.h>

#include <filesystem>
#include <string>

namespace meshtest {

class ScratchDir {
public:
    ScratchDir()
    {
        m_old = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() / ("bsm_test_" + std::to_string(getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        std::filesystem::current_path(m_dir);
    }
    ~ScratchDir()
    {
        std::filesystem::current_path(m_old);
        std::filesystem::remove_all(m_dir);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return m_dir; }

private:
    std::filesystem::path m_old, m_dir;
};

} // namespace meshtest
