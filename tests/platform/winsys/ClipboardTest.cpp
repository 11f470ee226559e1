// The shared clipboard: one owner at a time, formats replaced in place,
// bytes kept exactly (also NUL and non-text bytes), and a change count.
#include <gtest/gtest.h>

#include "winsys/Clipboard.h"

namespace {
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { winsys::Clipboard::ResetForTesting(); }
    void TearDown() override { winsys::Clipboard::ResetForTesting(); }
};
} // namespace

TEST_F(ClipboardTest, AWriterOwnsWhatItPutsThereUntilTheNextEmpties)
{
    using winsys::Clipboard;
    EXPECT_FALSE(Clipboard::GetData(L"TopLevelCopyData"));
    Clipboard::Empty(L"Design1");
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(Clipboard::SetData(L"TopLevelCopyData", bytes));
    ASSERT_TRUE(Clipboard::SetData(L"Text", "x"));
    ASSERT_TRUE(Clipboard::SetData(L"TopLevelCopyData", bytes + "c"));
    EXPECT_EQ(Clipboard::GetData(L"TopLevelCopyData"), bytes + "c");
    EXPECT_EQ(Clipboard::GetFormats(), (std::vector<std::wstring>{L"TopLevelCopyData", L"Text"}));
    EXPECT_EQ(Clipboard::GetOwner(), L"Design1");
    EXPECT_EQ(Clipboard::GetSequenceNumber(), 4u);
    EXPECT_FALSE(Clipboard::SetData(L"", "y")) << "a format has a name";

    Clipboard::Empty(L"Design2");
    EXPECT_FALSE(Clipboard::HasFormat(L"TopLevelCopyData"));
    EXPECT_EQ(Clipboard::GetOwner(), L"Design2");
}
