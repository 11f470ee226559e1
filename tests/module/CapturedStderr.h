#pragma once
// What the program writes to stderr while one of these lives, to be read
// once (a walk that must print no "Assertion failed"); given back also when
// a test stops early.
#include <string>

#include <gtest/gtest.h>

class CapturedStderr {
public:
    CapturedStderr() { testing::internal::CaptureStderr(); }
    ~CapturedStderr()
    {
        if (!m_taken)
            testing::internal::GetCapturedStderr();
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    std::string Take()
    {
        m_taken = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool m_taken = false;
};
