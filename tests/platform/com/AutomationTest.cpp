// Automation values: strings through BSTRs, variants that own and copy
// deeply, typed and variant arrays.
#include <gtest/gtest.h>

#include "com/Automation.h"

namespace {

TEST(Bstr, KeepsLengthEmbeddedZerosAndRoundTripsText)
{
    const OLECHAR units[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(units, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);

    // Wide and UTF-8 texts outside the basic plane, through surrogate pairs.
    const std::wstring wide = L"h = 3mm \u00b5m \U0001F600";
    BSTR w = BstrFromWide(wide);
    EXPECT_EQ(SysStringLen(w), wide.size() + 1); // the emoji takes two units
    EXPECT_EQ(WideFromBstr(w), wide);
    EXPECT_EQ(Utf8FromBstr(w), "h = 3mm \xc2\xb5m \xf0\x9f\x98\x80");
    SysFreeString(w);
    BSTR u = BstrFromUtf8("x\xff\xc0\x80y"); // a stray byte and an overlong form
    EXPECT_EQ(WideFromBstr(u), L"x\ufffd\ufffd\ufffdy");
    SysFreeString(u);
}

// The plain texts take short cuts (ASCII, no surrogates); each case checks
// the units written and the text read back, including where a short cut
// stops part way through the text.
TEST(Bstr, ConvertsPlainAndMixedTextsUnitByUnit)
{
    struct Case {
        std::wstring wide;
        std::u16string units;
    };
    const Case cases[] = {
        {L"", u""},
        {L"XPosition:=", u"XPosition:="},
        {L"3mm \u00b5m", u"3mm \u00b5m"},
        {L"a\U0001F600b", u"a\U0001F600b"},
        {L"\U0010FFFF", u"\U0010FFFF"},
        {std::wstring(1, wchar_t(0xD800)) + L"x", u"\uFFFDx"}, // a lone surrogate
        {std::wstring(1, wchar_t(0x110000)), u"\uFFFD"},        // beyond Unicode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case of " << c.units.size() << " units");
        BSTR b = BstrFromWide(c.wide);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::u16string(b, SysStringLen(b)), c.units);
        EXPECT_EQ(b[SysStringLen(b)], 0);
        BSTR back = BstrFromUtf8(Utf8FromBstr(b));
        EXPECT_EQ(std::u16string(back, SysStringLen(back)), c.units);
        SysFreeString(back);
        SysFreeString(b);
    }
    // Reading back: plain units, then a pair, then a lone low surrogate.
    const OLECHAR mixed[] = {u'a', u'b', 0xD83D, 0xDE00, u'c', 0xDC00, 0};
    EXPECT_EQ(WideFromBstr(mixed), L"ab\U0001F600c\uFFFD");
    const OLECHAR plain[] = {u'3', u'm', u'm', 0};
    EXPECT_EQ(WideFromBstr(plain), L"3mm");
    EXPECT_EQ(WideFromBstr(nullptr), L"");
    // UTF-8 that turns non-ASCII after an ASCII start.
    BSTR u = BstrFromUtf8("mm\xc2\xb5");
    EXPECT_EQ(std::u16string(u, SysStringLen(u)), u"mm\u00b5");
    SysFreeString(u);
}

TEST(Variant, CopiesArraysDeeplyAndClearsWhatItOwns)
{
    std::vector<VARIANT> items = {MakeVariantString(L"NAME:BoxParameters"), MakeVariantString(L"XSize:="),
                                  MakeVariantString(L"3mm"), MakeVariantInt(7), MakeVariantDouble(2.5),
                                  MakeVariantBool(true)};
    VARIANT nested = MakeVariantArray({MakeVariantInt(1), MakeVariantInt(2)});
    items.push_back(nested);
    VARIANT a = MakeVariantArray(items);
    for (VARIANT& v : items)
        VariantClear(&v);
    ASSERT_EQ(a.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_EQ(a.parray->elements.size(), 7u);

    VARIANT b;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    ASSERT_NE(b.parray, a.parray);
    EXPECT_NE(b.parray->elements[0].bstrVal, a.parray->elements[0].bstrVal);
    EXPECT_EQ(WideFromBstr(b.parray->elements[2].bstrVal), L"3mm");
    EXPECT_EQ(b.parray->elements[5].boolVal, VARIANT_TRUE);
    EXPECT_NE(b.parray->elements[6].parray, a.parray->elements[6].parray);
    VariantClear(&a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(b.parray->elements[6].parray->elements[1].lVal, 2); // the copy outlives the source
    VariantClear(&b);
}

TEST(SafeArray, BoundsAndElementTypes)
{
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 1, 2);
    ASSERT_NE(names, nullptr);
    VARIANT text = MakeVariantString(L"Box1");
    VARIANT number = MakeVariantInt(3);
    EXPECT_EQ(SafeArrayPutElement(names, 1, &text), S_OK);
    EXPECT_EQ(SafeArrayPutElement(names, 0, &text), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(names, 3, &text), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(names, 2, &number), DISP_E_TYPEMISMATCH);
    VARIANT out;
    EXPECT_EQ(SafeArrayGetElement(names, 1, &out), S_OK);
    EXPECT_EQ(WideFromBstr(out.bstrVal), L"Box1");
    EXPECT_EQ(SafeArrayGetElement(names, 2, &out), S_OK); // an element never set: the empty string
    EXPECT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(SysStringLen(out.bstrVal), 0u);
    VariantClear(&out);
    VariantClear(&text);
    SafeArrayDestroy(names);

    SAFEARRAY* doubles = SafeArrayCreateVector(VT_R8, 0, 1);
    EXPECT_EQ(SafeArrayPutElement(doubles, 0, &number), S_OK); // an integer widens
    EXPECT_EQ(doubles->elements[0].vt, VT_R8);
    EXPECT_EQ(doubles->elements[0].dblVal, 3.0);
    SafeArrayDestroy(doubles);
    EXPECT_EQ(SafeArrayCreateVector(VT_DISPATCH, 0, 1), nullptr);
}

} // namespace
