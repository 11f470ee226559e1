#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "halvane/AString.h"

namespace {

// FormatReal stands in for printf in the texts of stored values and
// recorded scripts, so it must give printf's text to the character.
TEST(AStringTest, FormatRealWritesWhatPrintfWrites)
{
    const double values[] = {0.0, -0.0, 1.0, -2.0, 0.1, 1.0 / 3.0, 0.002, 2.0000000000000004, 1e15, 999999999999999.0,
                             1e16, 123456789012345678.0, 1e-5, 1e-4, 6.02214076e23, -1.7976931348623157e308,
                             4.9406564584124654e-324, 2.5e-310, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(7);
    std::vector<double> all(std::begin(values), std::end(values));
    for (int k = 0; k < 2000; ++k) {
        all.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));
        uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        all.push_back(any);
        // Values of few digits (lengths and millimetres as typed), whose
        // shortest text is printf's up to 15 digits, on either side of the
        // point where printf changes to the exponent form.
        const int digits = 1 + int(random() % 16);
        const double mantissa = double(1 + random() % uint64_t(std::pow(10.0, digits) - 1));
        all.push_back((k % 2 ? -1 : 1) * mantissa * std::pow(10.0, int(random() % 40) - 24));
        all.push_back(double(k) * 0.001 * 1000.0);
    }
    for (double value : all)
        for (int significant : {1, 2, 6, 14, 15, 16, 17}) {
            const AString format = L"%." + std::to_wstring(significant) + L"g";
            const AString printed = AString::Format(format.c_str(), value);
            ASSERT_EQ(AString::FormatReal(value, significant), printed) << significant << " digits of " << value;
            // Appended, the text follows what was there, whichever way it is made.
            AString appended = L"x=";
            AString::AppendReal(appended, value, significant);
            ASSERT_EQ(appended, L"x=" + printed) << significant << " digits of " << value;
        }
}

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
