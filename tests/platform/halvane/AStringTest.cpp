#include <gtest/gtest.h>

#include "halvane/AString.h"

namespace {

TEST(AStringTest, FormatTakesWideStringsForPercentS)
{
    EXPECT_EQ(AString::Format(L"%s=%d", L"XSize", 5), L"XSize=5");
    EXPECT_EQ(AString::Format(L"%07d|%.14g|%-.15g|%G", 42, 0.001, 1.5, 1e-20), L"0000042|0.001|1.5|1E-20");
    EXPECT_EQ(AString::Format(L"%.17g", 0.1), L"0.10000000000000001");
    EXPECT_EQ(AString::Format(L"100%%"), L"100%");
}

TEST(AStringTest, CompareNoCaseAndWildcards)
{
    EXPECT_EQ(AString(L"Box1").CompareNoCase(L"bOX1"), 0);
    EXPECT_LT(AString(L"a").CompareNoCase(L"B"), 0);
    EXPECT_TRUE(AString(L"Cylinder12").MatchNoCase(L"cyl*1?"));
    EXPECT_FALSE(AString(L"Cylinder12").Match(L"cyl*"));
    EXPECT_TRUE(AString(L"").MatchNoCase(L"*"));
}

TEST(AStringTest, TokenizeAndNumbers)
{
    auto parts = AString(L"10, 20 ,30").TokenizeString(L", ");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2], L"30");
    struct Case {
        const wchar_t* text;
        bool number;
    } cases[] = {{L"5", true},     {L" -1.5e-3 ", true}, {L".5", true}, {L"5mm", false},
                 {L"1e", false},   {L"", false},         {L"-", false}, {L"w", false}};
    for (const auto& c : cases)
        EXPECT_EQ(AString(c.text).IsNumber(), c.number) << AString(c.text).ToUtf8();
}

TEST(AStringTest, Utf8RoundTrip)
{
    AString s(L"Grüße \u03a9 \U0001F600");
    EXPECT_EQ(AString::FromUtf8(s.ToUtf8()), s);
    EXPECT_EQ(AString("caf\xc3\xa9"), AString(L"café"));
    // a truncated sequence does not read past the end
    AString cut = AString::FromUtf8(std::string("a\xe2\x82", 3));
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(cut[0], L'a');
    EXPECT_EQ(cut[1], wchar_t(0xFFFD));
}

} // namespace
