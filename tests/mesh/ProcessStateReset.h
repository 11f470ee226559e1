#pragma once
// Gives every test of a binary the process-wide state of a fresh process.
//
// The mesh library keeps tolerances, id counters, environment switches and
// the error reporter's state for the whole process. A test binary registers
// the library's reset once (MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST in one of
// its sources); the reset then runs before every test, so tests pass run
// whole, alone or shuffled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace meshtest {

class ProcessStateReset : public testing::EmptyTestEventListener {
public:
    explicit ProcessStateReset(void (*reset)()) : m_reset(reset) {}
    void OnTestStart(const testing::TestInfo&) override { m_reset(); }

private:
    void (*m_reset)();
};

inline bool RegisterProcessStateReset(void (*reset)())
{
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset(reset));
    return true;
}

// Sets an environment variable for the life of the object and restores the
// previous value (or its absence) afterwards, so a switch set by one test is
// not read by the next one after the reset.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace meshtest

#define MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(reset)                                                       \
    namespace {                                                                                              \
    [[maybe_unused]] const bool g_processStateResetRegistered = meshtest::RegisterProcessStateReset(reset); \
    }
