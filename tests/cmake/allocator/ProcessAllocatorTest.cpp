#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "ProcessAllocator.h"

// The executables' allocator is the one the build chose, it serves malloc
// and operator new (on other threads too), and its page setting is applied.
TEST(ProcessAllocator, TheChosenAllocatorServesTheProcess)
{
    EXPECT_STREQ(solidra::LinkedAllocator(), SOLIDRA_EXPECTED_ALLOCATOR);
    EXPECT_TRUE(solidra::MallocServedByLinkedAllocator());
    bool servedOnThread = false;
    std::thread([&] { servedOnThread = solidra::MallocServedByLinkedAllocator(); }).join();
    EXPECT_TRUE(servedOnThread);
    EXPECT_TRUE(solidra::LargePagesSettingApplied());
}
