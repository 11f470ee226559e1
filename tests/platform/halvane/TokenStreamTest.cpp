/*
 * Checks that CBlock trees written as text read back equal, and that text which breaks the format
 * is refused with an error naming its line. Data mostly runs in a circle: a block is built in
 * memory, written to text or to a file in the test's own folder, read into a second block and
 * compared with the first. Other tests start from handmade text, or drive the output and input
 * streams token by token, where the order of calls matters because both streams keep a position
 * and a failure state. Helpers build the large, deep and long inputs that several tests share.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "halvane/DataExchange.h"
#include "halvane/Value.h"

namespace io {
// Failed comparisons show the block's text.
static void PrintTo(const CBlock& block, std::ostream* os) { *os << BlockToText(block); }
} // namespace io

namespace {

namespace fs = std::filesystem;
using io::CBlock;
using io::CBlock_func;
using io::CBlock_item;
using io::CBlock_vec;

// A fresh folder per test, removed afterwards.
class TokenStreamTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters inside the buffer it is given, so the path is first copied
    // into a writable string. m_dir is set after the check, so it stays empty when no folder could
    // be made.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "solidra-blocks-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed removal instead of throwing, so
        // leftovers do not turn into a test failure.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
};

// Copying the bytes is the defined way to turn a bit pattern into a double. It builds NaNs with a
// chosen sign and payload, which numeric_limits does not offer.
double FromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The inverse of FromBits, for comparisons that == cannot make: a NaN is unequal to itself, and
// -0.0 equals 0.0 although their bits differ.
uint64_t Bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The number and the text are set independently, so a test can make a plain number, a plain
// expression, or a mixture such as a number that also carries a text.
ValueStorage Storage(bool isNumber, double si, const wchar_t* text, int units) {
    ValueStorage s;
    s.isNumber = isNumber;
    s.siValue = si;
    s.text = text;
    s.units = units;
    return s;
}

// A block holding every item kind, nested blocks and functions, repeated
// names and names that need quoting.
CBlock SampleBlock() {
    CBlock b(L"BoxParameters");
    b.Add(L"KernelVersion", 7);
    b.Add(L"Flag", true);
    b.Add(L"Off", false);
    // The cast selects the short item kind. A plain -3 would be stored as an int and the short
    // form, written with an "s" suffix, would go untested here.
    b.Add(L"Count", short(-3));
    // This value does not fit in 32 bits, so it has to travel as the wide integer kind, written
    // with an "L" suffix.
    b.Add(L"Big", 123456789012LL);
    b.Add(L"X", 0.1);
    // One text gathers what the writer must escape (quotes, a newline, a tab, a backslash) and
    // characters of two, three and four UTF-8 bytes.
    b.Add(L"Name", L"part \"1\"\nline two\tTab \\ back é 中 \U0001F600");
    b.AddItem(CBlock_item(L"XSize", Storage(true, 0.005, L"", 36)));
    b.AddItem(CBlock_item(L"Expr", Storage(false, 0.0, L"w+2mm", 36)));
    // A number with a text beside it, and below it an expression with a nonzero number beside it.
    // Both halves must survive, although isNumber marks just one of them as leading.
    b.AddItem(CBlock_item(L"Both", Storage(true, 1.0 / 3.0, L"odd", 90)));
    b.AddItem(CBlock_item(L"ExprSi", Storage(false, 2.5, L"a*b", 817)));
    b.Add(L"Ids", std::vector<int>{1, -2, 3});
    CBlock_vec& p = b.AddVector(L"p");
    // Integers and reals share this vector. The kind of an element must survive, so 2.0 may not
    // come back as the integer 2, and -0.0 must keep its sign.
    p.push_back(1);
    p.push_back(0.5);
    p.push_back(-0.0);
    p.push_back(2.0);
    b.AddVector(L"empty");

    CBlock_func& faces = b.AddFunction(L"Faces");
    faces.AddUnnamed(1);
    faces.AddUnnamed(2);
    faces.AddUnnamed(3);
    CBlock_func& box = b.AddFunction(L"box");
    // Named and unnamed arguments are mixed in one call, and the text below holds a comma and a
    // closing parenthesis, which must not end the argument or the list.
    box.AddNamed(L"min_x", 0.0);
    box.AddNamed(L"name", L"with, comma)");
    box.AddUnnamed(L"unnamed text");
    box.AddUnnamed(Storage(true, 1e-3, L"", 36));
    // Arguments can themselves be functions, vectors and blocks. These three are built apart and
    // then added, so the reader has to recurse inside an argument list.
    CBlock_func inner(L"inner");
    inner.AddUnnamed(5L);
    inner.AddNamed(L"deep", short(4));
    box.AddUnnamed(inner);
    box.AddUnnamed(CBlock_vec(L"v", std::vector<double>{1.5, 2.5}));
    CBlock argBlock(L"argBlock");
    argBlock.Add(L"inside", 1);
    box.AddUnnamed(argBlock);
    b.AddFunction(L"noArgs");

    // Three blocks share one name, so order and repetition must be kept. Deeper takes the values
    // 0.0, 0.5 and 1.0, two of which are whole numbers that must still read back as reals.
    for (int i = 0; i < 3; ++i) {
        CBlock& op = b.AddBlock(L"Operation");
        op.Add(L"Index", i);
        op.AddBlock(L"Nested").Add(L"Deeper", i * 0.5);
    }
    b.AddBlock(L"EmptyBlock");
    // Names that are not plain words.
    b.Add(L"with space", 1);
    // Written bare, this name would look like the boolean word. The same clash is tried below with
    // "nan" as a function and "inf" as a vector, which also occur as real values.
    b.Add(L"true", 2);
    b.Add(L"$dollar", 3);
    b.Add(L"", 4);
    b.Add(L"1starts with digit", 5);
    b.AddBlock(L"part 1 (copy)").Add(L"ü", L"");
    b.AddFunction(L"nan").AddUnnamed(1);
    b.AddVector(L"inf");
    return b;
}

TEST_F(TokenStreamTest, BlockWithEveryKindRoundTripsThroughAFile) {
    const CBlock block = SampleBlock();
    // The file name holds a space and a non-ASCII letter, so the path handling is tried along with
    // the contents.
    const fs::path path = m_dir / "design é.blk";
    AString error;
    ASSERT_TRUE(io::WriteBlockToFile(path, block, &error)) << error.ToUtf8();
    CBlock back;
    ASSERT_TRUE(io::ReadBlockFromFile(path, back, error)) << error.ToUtf8();
    EXPECT_EQ(back, block);

    // Compact form reads back the same.
    CToken_ostream compact;
    compact.Format(false);
    compact.WriteBlock(block);
    AString err2;
    CBlock back2;
    ASSERT_TRUE(io::BlockFromText(compact.Text(), back2, err2)) << err2.ToUtf8();
    EXPECT_EQ(back2, block);
    // The sample holds texts with a newline in them, so this also shows that newlines inside texts
    // are written as escapes.
    EXPECT_EQ(compact.Text().find('\n'), std::string::npos);

    // The text is for people too: one item per line, indented.
    std::string text = io::BlockToText(block);
    EXPECT_NE(text.find("\tKernelVersion = 7\n"), std::string::npos);
    EXPECT_NE(text.find("\tFaces(1, 2, 3)\n"), std::string::npos);
    EXPECT_NE(text.find("\tXSize = Value(36, 0.005)\n"), std::string::npos);
}

// Pins the exact characters, which a round trip cannot do: a writer and reader that changed
// together would still agree. Note the suffixes that keep 3s and 12L apart from a plain int,
// commas between arguments and spaces between vector elements.
TEST_F(TokenStreamTest, TheWrittenTextOfEachItemKind) {
    CBlock b(L"Top");
    b.Add(L"I", 7);
    b.Add(L"B", true);
    b.Add(L"S", short(3));
    b.Add(L"L", 12LL);
    b.Add(L"D", 0.5);
    b.Add(L"T", L"a b");
    b.AddItem(CBlock_item(L"V", Storage(true, 0.025, L"", 36)));
    b.AddItem(CBlock_item(L"E", Storage(false, 0.0, L"w+2mm", 36)));
    b.AddFunction(L"F").AddUnnamed(1);
    b.AddFunction(L"G").AddNamed(L"x", 1.5);
    b.Add(L"N", std::vector<int>{1, 2});
    b.AddBlock(L"Sub").AddBlock(L"Inner").Add(L"Value", L"2mm");
    EXPECT_EQ(io::BlockToText(b), "Top {\n"
                                  "\tI = 7\n"
                                  "\tB = true\n"
                                  "\tS = 3s\n"
                                  "\tL = 12L\n"
                                  "\tD = 0.5\n"
                                  "\tT = \"a b\"\n"
                                  "\tV = Value(36, 0.025)\n"
                                  "\tE = Value(36, \"w+2mm\")\n"
                                  "\tF(1)\n"
                                  "\tG(x=1.5)\n"
                                  "\tN[1 2]\n"
                                  "\tSub {\n"
                                  "\t\tInner {\n"
                                  "\t\t\tValue = \"2mm\"\n"
                                  "\t\t}\n"
                                  "\t}\n"
                                  "}\n");
    // Without formatting, each line break with its indentation becomes a single space and nothing
    // follows the last brace. The tokens themselves are the same as above.
    CToken_ostream compact;
    compact.Format(false);
    compact.WriteBlock(b);
    EXPECT_EQ(compact.Text(), "Top { I = 7 B = true S = 3s L = 12L D = 0.5 T = \"a b\" V = Value(36, 0.025) "
                              "E = Value(36, \"w+2mm\") F(1) G(x=1.5) N[1 2] Sub { Inner { Value = \"2mm\" } } }");
}

TEST_F(TokenStreamTest, AFunctionCalledValueIsNotATypedValue) {
    // Value(...) as an argument is a typed value; a function of that name
    // is written quoted, so both read back as what they were.
    CBlock b(L"Top");
    CBlock_func& outer = b.AddFunction(L"outer");
    outer.AddUnnamed(Storage(true, 0.001, L"", 36));
    CBlock_func fn(L"Value");
    fn.AddUnnamed(36);
    fn.AddUnnamed(0.001);
    outer.AddUnnamed(fn);
    // The same name is used for a function, a block, an item and a vector directly inside the
    // block, where it must not be taken for a typed value either.
    b.AddFunction(L"Value").AddUnnamed(1);
    b.AddBlock(L"Value").Add(L"Value", 2);
    b.AddVector(L"Value");
    const std::string text = io::BlockToText(b);
    EXPECT_NE(text.find("outer(Value(36, 0.001), \"Value\"(36, 0.001))"), std::string::npos) << text;
    CBlock back;
    AString error;
    ASSERT_TRUE(io::BlockFromText(text, back, error)) << error.ToUtf8();
    EXPECT_EQ(back, b);
    // The argument count is checked first because the next two lines index the arguments. The
    // first must be a typed value and the second a function, although their texts differ by just
    // the quotes.
    ASSERT_EQ(back.FindFunction(L"outer")->size(), 2u);
    EXPECT_NE((*back.FindFunction(L"outer"))[0].GetIfValue(), nullptr);
    EXPECT_NE((*back.FindFunction(L"outer"))[1].GetIfFunction(), nullptr);
}

TEST_F(TokenStreamTest, DoublesRoundTripBitForBit) {
    // The values are chosen for what printing tends to lose: subnormals such as 1e-310, the ends
    // of the range, the sign of zero, whole numbers such as 100.0 that could pass for integers,
    // infinities, and the sign and payload of NaNs.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -0.0,
                             0.0,
                             1e-310,
                             std::numeric_limits<double>::denorm_min(),
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             DBL_EPSILON,
                             1e22,
                             100.0,
                             123456789012.0,
                             -2.5e-300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             FromBits(0x7ff8000000000001ULL), // NaN with a payload
                             FromBits(0xfff8000000000000ULL), // negative NaN
                             FromBits(0x7ff0000000000001ULL)}; // signalling NaN
    CBlock b(L"Reals");
    // vec and fn are filled while b keeps growing in the loop, so this relies on AddVector and
    // AddFunction returning references that later additions leave valid.
    CBlock_vec& vec = b.AddVector(L"vec");
    CBlock_func& fn = b.AddFunction(L"fn");
    // Every value goes to four places, a plain item, a vector element, a function argument and a
    // typed value, since a real can be written and read in each of them.
    for (double v : values) {
        b.Add(L"d", v);
        vec.push_back(v);
        fn.AddUnnamed(v);
        b.AddItem(CBlock_item(L"val", Storage(true, v, L"", 90)));
    }
    const fs::path path = m_dir / "reals.blk";
    AString error;
    ASSERT_TRUE(io::WriteBlockToFile(path, b, &error));
    CBlock back;
    ASSERT_TRUE(io::ReadBlockFromFile(path, back, error)) << error.ToUtf8();

    std::vector<const CBlock_item*> ds = back.FindAll(L"d");
    std::vector<const CBlock_item*> vals = back.FindAll(L"val");
    const CBlock_vec* backVec = back.FindVector(L"vec");
    const CBlock_func* backFn = back.FindFunction(L"fn");
    // The loop below indexes four containers with one counter, so a wrong count must end the test
    // here. FindAll keeps file order, which lets position i stand for values[i].
    ASSERT_EQ(ds.size(), std::size(values));
    ASSERT_EQ(vals.size(), std::size(values));
    ASSERT_EQ(backVec->size(), std::size(values));
    ASSERT_EQ(backFn->size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(ds[i]->GetIfDouble(), nullptr); // never read back as an integer
        EXPECT_EQ(Bits(*ds[i]->GetIfDouble()), Bits(values[i]));
        EXPECT_EQ(Bits(vals[i]->GetIfValue()->siValue), Bits(values[i]));
        // Vector elements hold either an integer or a double. Asking first keeps std::get<double>
        // from throwing on an element that came back as an integer.
        ASSERT_FALSE(backVec->IsInteger(i));
        EXPECT_EQ(Bits(std::get<double>(backVec->Elements()[i])), Bits(values[i]));
        EXPECT_EQ(Bits(*(*backFn)[i].GetIfDouble()), Bits(values[i]));
    }
    // The set contains NaNs, so this passes only if block equality does not rest on the plain
    // floating-point ==.
    EXPECT_EQ(back, b);
}

TEST_F(TokenStreamTest, TextsWithAnyCharacterRoundTrip) {
    std::vector<AString> texts = {
        L"",
        L"\"quoted\" and 'single'",
        L"back\\slash \\n not a newline",
        L"new\nline\r\nand\ttab",
        L"é ü ß 中文 \U0001F600 \u00A0nbsp",
        L"# not a comment } x { y = Value(1, 2) }",
        L"ctl \x01\x1f\x7f\x85 end",
    };
    // Built one character at a time because a wide literal passed as a pointer would end at the
    // embedded zero. The later values are not valid Unicode characters and still have to come back
    // unchanged.
    AString odd;
    odd += L'a';
    odd += wchar_t(0);          // an embedded zero
    odd += wchar_t(0xD800);     // a lone surrogate
    odd += wchar_t(0x110000);   // beyond Unicode
    odd += static_cast<wchar_t>(-1);
    texts.push_back(odd);

    CBlock b(L"Texts");
    for (const AString& t : texts) {
        // None of the texts equals "t", so the search for "t" further down finds exactly these
        // items, one per text and in the same order, and not the ones that use a text as their
        // key.
        b.Add(L"t", t);
        b.Add(t, 1);          // the same text as a key
        b.AddBlock(t);        // and as a block name
    }
    const fs::path path = m_dir / "texts.blk";
    AString error;
    ASSERT_TRUE(io::WriteBlockToFile(path, b, &error));
    CBlock back;
    ASSERT_TRUE(io::ReadBlockFromFile(path, back, error)) << error.ToUtf8();
    EXPECT_EQ(back, b);
    std::vector<const CBlock_item*> ts = back.FindAll(L"t");
    ASSERT_EQ(ts.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(*ts[i]->GetIfString(), texts[i]) << i;

    // Non-ASCII characters are stored as UTF-8, not escaped.
    std::ifstream in(path, std::ios::binary);
    // Reads the raw bytes of the file. Going through the reader would hide whether the characters
    // were stored directly or as escapes.
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(raw.find("中文"), std::string::npos);
}

TEST_F(TokenStreamTest, PrecisionIsForPeopleAndExactIsTheDefault) {
    CBlock b(L"P");
    // This sum is not the double nearest to 0.3, so the exact form needs 17 digits,
    // 0.30000000000000004. Rounded to 15 digits it becomes 0.3, which reads back as a different
    // number.
    b.Add(L"sum", 0.1 + 0.2);
    b.Add(L"one", 1.0);
    b.Add(L"int", 1);
    EXPECT_NE(io::BlockToText(b).find("sum = 0.30000000000000004"), std::string::npos);
    EXPECT_NE(io::BlockToText(b).find("one = 1.0\n"), std::string::npos);

    CToken_ostream fifteen;
    // SetPrecision returns 0 when it accepts the value, and so does Scientific below.
    EXPECT_EQ(fifteen.SetPrecision(15), 0);
    fifteen.WriteBlock(b);
    EXPECT_NE(fifteen.Text().find("sum = 0.3\n"), std::string::npos);
    EXPECT_NE(fifteen.Text().find("one = 1.0\n"), std::string::npos); // still a real
    EXPECT_NE(fifteen.Text().find("int = 1\n"), std::string::npos);

    CToken_ostream sci;
    // The precision counts significant digits: 14 gives one digit before the point and 13 after
    // it, so 1234.5 becomes 1.2345000000000e+03.
    sci.SetPrecision(14);
    EXPECT_EQ(sci.Scientific(CToken_ostream::kScientific), 0);
    sci << 1234.5 << io::eol;
    EXPECT_EQ(sci.Text(), "1.2345000000000e+03\n");
}

TEST_F(TokenStreamTest, BinarySizeIsTheWrittenSize) {
    CBlock b = SampleBlock();
    CToken_ostream out;
    out.WriteBlock(b);
    // The stream passed in supplies the settings for the count. It already holds the written block
    // here, and the sizes still agree, so its contents are not added in.
    EXPECT_EQ(b.BinarySize(out), out.Text().size());
    CBlock_func f(L"f");
    f.AddNamed(L"x", 1.0 / 3.0);
    CToken_ostream fourteen;
    fourteen.SetPrecision(14);
    // One third takes fewer characters at 14 digits than in the exact form, so the size must
    // follow the precision of the stream it is given.
    EXPECT_LT(f.BinarySize(fourteen), f.BinarySize(out));
}

// ---- damaged files ----

struct Corruption {
    // Shown with a failing case, since the loop below runs the whole table in one test.
    const char* what;
    // A std::string and not a character pointer, so that a case can contain a zero byte. The case
    // with binary junk passes its length for that reason.
    std::string text;
    int line; // the line the error must name
};

TEST_F(TokenStreamTest, DamagedTextGivesAnErrorNamingItsLine) {
    const std::string head = "Top {\n\tA = 1\n";
    const std::vector<Corruption> cases = {
        {"empty file", "", 1},
        {"only a comment", "# nothing\n", 2},
        {"only a name", "Top", 1},
        {"name without brace", "Top\n\tA = 1\n}\n", 2},
        {"cut after the brace", "Top {\n\tA = 1\n", 3},
        {"cut inside a text", head + "\tS = \"abc", 3},
        {"cut inside a function", head + "\tF(1, 2", 3},
        {"cut after a comma", head + "\tF(1,\n", 4},
        {"cut inside a vector", head + "\tV[1 2.0", 3},
        {"cut after =", head + "\tB =", 3},
        {"cut inside Value", head + "\tV = Value(36, ", 3},
        {"cut inside a sub-block", head + "\tSub {\n\t\tX = 1\n", 5},
        {"a sub-block closes, the outer does not", head + "\tSub {\n\t}\n", 5},
        {"extra closing brace", head + "}\n}\n", 4},
        {"text after the block", head + "}\nA = 2\n", 4},
        {"a second block after the block", head + "}\nOther {\n}\n", 4},
        {"opening brace without a name", head + "\t{\n\t}\n}\n", 3},
        {"two names before a brace", head + "\tSub Sub {\n\t}\n}\n", 3},
        {"brace as a value", head + "\tX = {\n}\n", 3},
        {"block name true", head + "\ttrue {\n\t}\n}\n", 3},
        {"bad escape", head + "\tS = \"a\\qb\"\n}\n", 3},
        {"empty \\u{}", head + "\tS = \"\\u{}\"\n}\n", 3},
        {"too long \\u", head + "\tS = \"\\u{123456789}\"\n}\n", 3},
        {"\\u without braces", head + "\tS = \"\\u0041\"\n}\n", 3},
        {"raw newline in a text", head + "\tS = \"a\nb\"\n}\n", 3},
        {"unknown value word", head + "\tX = maybe\n}\n", 3},
        {"misspelt Value", head + "\tX = Valu(36, 1.0)\n}\n", 3},
        {"lower-case value", head + "\tX = value(36, 1.0)\n}\n", 3},
        {"Value without unit", head + "\tX = Value(\"a\", 1.0)\n}\n", 3},
        {"Value without parentheses", head + "\tX = Value\n}\n", 3},
        {"Value without a name", head + "\tValue(36, 1.0)\n}\n", 3},
        {"Value with a fourth part", head + "\tX = Value(36, 1.0, \"a\", 2.0)\n}\n", 3},
        {"the old syntax", "$begin Top\n\tA=1\n$end Top\n", 1},
        {"the old value", head + "\tX = $value(36, 1.0)\n}\n", 3},
        {"number with junk", head + "\tX = 5mm\n}\n", 3},
        {"two points", head + "\tX = 1.2.3\n}\n", 3},
        {"int out of range", head + "\tX = 99999999999\n}\n", 3},
        {"short out of range", head + "\tX = 70000s\n}\n", 3},
        {"long out of range", head + "\tX = 99999999999999999999L\n}\n", 3},
        {"double out of range", head + "\tX = 1e999\n}\n", 3},
        {"bad nan", head + "\tX = nan(12)\n}\n", 3},
        {"nan bits that are a number", head + "\tX = nan(0x3ff0000000000000)\n}\n", 3},
        {"item without value", head + "\tLonely\n}\n", 3},
        {"value without name", head + "\t42\n}\n", 3},
        {"text in a vector", head + "\tV[1 \"a\"]\n}\n", 3},
        {"missing comma", head + "\tF(1 2)\n}\n", 3},
        {"bare word argument", head + "\tF(abc)\n}\n", 3},
        {"stray punctuation", head + "\t)\n}\n", 3},
        {"binary junk", head + std::string("\x00\x01\x02\xff", 4) + "\n}\n", 3},
        {"invalid UTF-8 in a text", head + "\tS = \"\xc3\x28\"\n}\n", 3},
        {"overlong UTF-8", head + "\tS = \"\xc0\xaf\"\n}\n", 3},
        {"encoded surrogate", head + "\tS = \"\xed\xa0\x80\"\n}\n", 3},
        {"truncated UTF-8 at the end", head + "\tS = \"\xe4\xb8", 3},
        {"non-ASCII outside a text", head + "\tNäme = 1\n}\n", 3},
    };
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.what);
        // The name serves as a marker: a failed read must leave the caller's block as it was and
        // not hand back a half-filled one.
        CBlock block(L"untouched");
        AString error;
        EXPECT_FALSE(io::BlockFromText(c.text, block, error));
        EXPECT_EQ(block.Name(), L"untouched");
        EXPECT_EQ(error.ToUtf8().rfind("line " + std::to_string(c.line) + ":", 0), 0u) << error.ToUtf8();
    }
}

TEST_F(TokenStreamTest, EveryTruncationOfAFileFailsCleanly) {
    const std::string text = io::BlockToText(SampleBlock());
    // Cutting anywhere before the final '}' must fail with a located error;
    // only the final newline may go.
    const size_t lastName = text.size() - 1;
    for (size_t cut = 0; cut < lastName; ++cut) {
        CBlock block;
        AString error;
        // Stops at the first bad cut, as one fault would probably repeat for many neighbouring
        // lengths. The first cut, 0, is the empty text.
        ASSERT_FALSE(io::BlockFromText(text.substr(0, cut), block, error)) << cut;
        ASSERT_EQ(error.ToUtf8().rfind("line ", 0), 0u) << cut << ": " << error.ToUtf8();
    }
    CBlock block;
    AString error;
    EXPECT_TRUE(io::BlockFromText(text.substr(0, lastName), block, error));
}

TEST_F(TokenStreamTest, FlippedBytesNeverCrash) {
    const std::string text = io::BlockToText(SampleBlock());
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&] {
        // The multiplication wraps modulo 2^32, which is defined for unsigned numbers. The shift
        // drops the low eight bits, which repeat after short periods in this kind of generator.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = text;
        for (int k = 0; k < 3; ++k)
            damaged[next() % damaged.size()] = char(next() & 0xFF);
        CBlock block;
        AString error;
        // Damage may leave a readable text, for example when a digit turns into another digit.
        // Success is therefore accepted, and just the form of the error is checked on failure.
        if (!io::BlockFromText(damaged, block, error)) {
            ASSERT_EQ(error.ToUtf8().rfind("line ", 0), 0u) << error.ToUtf8();
        }
    }
}

// A block nested `depth` deep as the reader counts it: blocks in blocks,
// functions in functions, or blocks as arguments of functions in turn.
enum class Nesting { kBlocks, kFunctions, kMixed };
// Builds from the inside out. The loop adds depth - 1 levels around the leaf and Top is the last
// one, so depth 1 gives Top with the leaf directly inside. For depth 3 with kMixed, level 3 is a
// block, level 2 a function around it, and Top holds that function.
CBlock Nested(int depth, Nesting how) {
    CBlock_item inner(L"leaf", 1);
    for (int level = depth; level > 1; --level) {
        // Top counts as level 1 and is a block, so making the odd levels blocks gives a strict
        // alternation all the way up in the mixed form.
        const bool block = how == Nesting::kBlocks || (how == Nesting::kMixed && level % 2 == 1);
        if (block) {
            CBlock b(L"b");
            // Moving hands the finished inner part on without copying it. The variable is given a
            // new value right after, so its moved-from state is not used.
            b.AddItem(std::move(inner));
            inner = CBlock_item(std::move(b));
        } else {
            CBlock_func f(L"f");
            f.AddItem(std::move(inner));
            inner = CBlock_item(std::move(f));
        }
    }
    CBlock top(L"Top");
    top.AddItem(std::move(inner));
    return top;
}

TEST_F(TokenStreamTest, NestingIsBounded) {
    // None of the levels is closed, so the text is also cut short. The error must still speak of
    // the depth, which shows that the reader stops at its limit and does not descend through
    // 100000 levels first.
    for (bool functions : {false, true}) {
        std::string text = "Top {\n";
        const int depth = 100000;
        for (int i = 0; i < depth; ++i)
            text += functions ? "f(" : "a {\n";
        CBlock block;
        AString error;
        EXPECT_FALSE(io::BlockFromText(text, block, error));
        EXPECT_NE(error.ToUtf8().find("nested deeper"), std::string::npos) << error.ToUtf8();
    }
}

TEST_F(TokenStreamTest, TheWriterRefusesWhatTheReaderRefuses) {
    for (Nesting how : {Nesting::kBlocks, Nesting::kFunctions, Nesting::kMixed}) {
        // The limit itself must work and one level more must not, which catches a count that is
        // off by one in the writer or the reader.
        for (int depth : {io::kMaxBlockDepth, io::kMaxBlockDepth + 1, 300}) {
            SCOPED_TRACE(::testing::Message() << "nesting " << int(how) << ", depth " << depth);
            const CBlock block = Nested(depth, how);
            AString error;
            // An empty text is how BlockToText reports failure, with the reason in the error. A
            // block that can be written yields at least its name and braces.
            const std::string text = io::BlockToText(block, &error);
            CBlock back;
            if (depth <= io::kMaxBlockDepth) {
                ASSERT_FALSE(text.empty()) << error.ToUtf8();
                ASSERT_TRUE(io::BlockFromText(text, back, error)) << error.ToUtf8();
                EXPECT_EQ(back, block);
                // One level more, made by hand, the reader refuses.
                EXPECT_FALSE(io::BlockFromText("Outer {\n" + text + "}\n", back, error));
                EXPECT_NE(error.ToUtf8().find("nested deeper"), std::string::npos) << error.ToUtf8();
                continue;
            }
            EXPECT_TRUE(text.empty());
            EXPECT_NE(error.ToUtf8().find("nested deeper"), std::string::npos) << error.ToUtf8();
            // The size agrees with what is written: a refused block produces no text, so it counts
            // as 0.
            EXPECT_EQ(block.BinarySize(CToken_ostream()), 0u);
            // A file keeps what it held; a stream fails and writes nothing more.
            const fs::path path = m_dir / "deep.blk";
            // Puts a small readable block in the file first, so that the read after the refused
            // write can tell an untouched file from an emptied or partly written one.
            ASSERT_TRUE(io::WriteBlockToFile(path, CBlock(L"Before"), &error));
            EXPECT_FALSE(io::WriteBlockToFile(path, block, &error));
            EXPECT_NE(error.ToUtf8().find("nested deeper"), std::string::npos) << error.ToUtf8();
            ASSERT_TRUE(io::ReadBlockFromFile(path, back, error)) << error.ToUtf8();
            EXPECT_EQ(back, CBlock(L"Before"));
            CToken_ostream out;
            out.BeginBlock(L"Outer");
            out.WriteItem(CBlock_item(block));
            out.EndBlock(L"Outer");
            EXPECT_TRUE(out.fail());
            // The refused item leaves no partial text, and EndBlock after the failure adds no
            // closing brace. The output is then an unfinished block, so a caller has to ask fail()
            // before using it.
            EXPECT_EQ(out.Text(), "Outer {\n");
        }
    }
}

TEST_F(TokenStreamTest, FileErrors) {
    CBlock block;
    AString error;
    EXPECT_FALSE(io::ReadBlockFromFile(m_dir / "missing.blk", block, error));
    EXPECT_NE(error.ToUtf8().find("cannot open"), std::string::npos);

    // The writer does not create missing folders; it fails and fills in the error.
    EXPECT_FALSE(io::WriteBlockToFile(m_dir / "no-such-folder" / "x.blk", SampleBlock(), &error));
    EXPECT_FALSE(error.empty());

    // A failed write keeps the file that was there.
    const fs::path path = m_dir / "keep.blk";
    CBlock original(L"Original");
    ASSERT_TRUE(io::WriteBlockToFile(path, original, &error));
    // Occupies the name the writer uses for its temporary file, the target name with ".tmp" and
    // the process id, with a folder. The new contents then cannot be written, and the file at the
    // real path has to stay as it is. The += joins the id without a path separator.
    fs::create_directory(m_dir / "keep.blk.tmp" += std::to_string(::getpid()));
    EXPECT_FALSE(io::WriteBlockToFile(path, SampleBlock(), &error));
    CBlock back;
    ASSERT_TRUE(io::ReadBlockFromFile(path, back, error));
    EXPECT_EQ(back, original);
}

TEST_F(TokenStreamTest, ReplaceBlockInFileReplacesOrAppends) {
    const fs::path path = m_dir / "body1.msh";
    // The third block differs from the first in letter case, so replacing has to find a block
    // without regard to case.
    CBlock a(L"mesh"), b(L"other"), a2(L"MESH");
    a.Add(L"verbose", 1);
    b.Add(L"x", 2.5);
    a2.Add(L"verbose", 0);
    AString error;
    ASSERT_TRUE(io::ReplaceBlockInFile(path, a, &error)) << error.ToUtf8(); // creates the file
    ASSERT_TRUE(io::ReplaceBlockInFile(path, b, &error));                   // appends
    ASSERT_TRUE(io::ReplaceBlockInFile(path, a2, &error));                  // replaces "mesh"
    CToken_istream in(path);
    CBlock first, second;
    // The blocks are read in file order: the replacement stands where "mesh" stood, before
    // "other". The end-of-file check that follows rules out a leftover copy of the old block.
    ASSERT_TRUE(in.ReadBlock(first) && in.ReadBlock(second));
    EXPECT_TRUE(in.AtEof());
    EXPECT_EQ(first, a2);
    EXPECT_EQ(second, b);

    // A file that is not made of blocks is not overwritten.
    const fs::path other = m_dir / "notes.txt";
    // The temporary stream is closed at the end of this statement, so the text is fully in the
    // file before the next call reads it.
    std::ofstream(other) << "x {\n unfinished";
    EXPECT_FALSE(io::ReplaceBlockInFile(other, a, &error));
    EXPECT_NE(error.ToUtf8().find("line 2"), std::string::npos) << error.ToUtf8();
    EXPECT_EQ(fs::file_size(other), std::string("x {\n unfinished").size());
}

// ---- token streams ----

TEST_F(TokenStreamTest, TokensWriteAndReadBack) {
    const fs::path path = m_dir / "mesh.pnt";
    {
        CToken_ostream out(path, 32);
        ASSERT_TRUE(out.good());
        out.SetPrecision(14);
        out.Scientific(CToken_ostream::kScientific);
        // A Keyword is written as a bare word, while the AString further down is written in quotes
        // with its inner quotes escaped.
        out << io::Keyword(L"points") << 2 << io::eol;
        out << io::Keyword(L"p") << 1 << 0.5 << -1.0 << 1e-20 << io::eol;
        out << io::Keyword(L"p") << 2 << 3.0 << 4.0 << 5.0 << io::eol;
        // This text goes out exactly as given, so it brings its own newline and takes no eol.
        out << io::NoFormat(L"m 1.000000000000000\n");
        out << io::Keyword(L"name") << AString(L"a \"b\"") << io::eol;
        // The state is asked after closing, so that the check also covers whatever closing still
        // has to write.
        out.Close();
        EXPECT_TRUE(out.good());
    }
    CToken_istream in(path, 64);
    ASSERT_TRUE(in.good());
    int count = 0;
    ASSERT_TRUE(in.ReadKeyword(L"points"));
    ASSERT_TRUE(in.ReadInt(count));
    EXPECT_EQ(count, 2);
    io::StreamPos firstPoint = in.Tell();
    for (int i = 0; i < count; ++i) {
        int id;
        double x, y, z;
        ASSERT_TRUE(in.ReadKeyword(L"p"));
        // The && chain stops at the first read that fails, so a later read cannot hide which one
        // went wrong.
        ASSERT_TRUE(in.ReadInt(id) && in.ReadReal(x) && in.ReadReal(y) && in.ReadReal(z));
        EXPECT_EQ(id, i + 1);
        if (i == 0) {
            EXPECT_EQ(x, 0.5);
            EXPECT_EQ(z, 1e-20);
        }
    }
    EXPECT_TRUE(in.IsNextKeyword(L"m"));
    // A keyword that is not next fails with the line, and the error can be reset.
    EXPECT_FALSE(in.ReadKeyword(L"p"));
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(in.ErrorLine(), 4);
    EXPECT_NE(in.ErrorMessage().ToUtf8().find("expected 'p'"), std::string::npos);
    // Clears the failure so that reading can go on. The failed ReadKeyword is followed by a skip
    // over the "m" line to "name".
    in.ResetError();
    // The skip also consumes the keyword it finds, so the next read gets what follows it, here the
    // quoted text.
    ASSERT_TRUE(in.SkipToKeyword(L"name"));
    AString name;
    ASSERT_TRUE(in.ReadString(name));
    EXPECT_EQ(name, L"a \"b\"");
    EXPECT_TRUE(in.AtEof());
    EXPECT_FALSE(in.SkipToKeyword(L"p")); // nothing further; the position stays
    EXPECT_TRUE(in.AtEof());

    in.Seek(firstPoint);
    EXPECT_EQ(in.Line(), 1);
    ASSERT_TRUE(in.SkipToKeyword(L"p"));
    int id = 0;
    ASSERT_TRUE(in.ReadInt(id));
    EXPECT_EQ(id, 1);
}

TEST_F(TokenStreamTest, StreamedBlocksSearchAndItems) {
    // The streamed form: markers and items written one by one, several
    // top-level blocks in one file.
    CToken_ostream out;
    CBlock header(L"ReplayHeader");
    header.Add(L"Version", 0);
    out.WriteBlock(header);
    // Adds an empty line between the two top-level blocks, which the reader has to skip.
    out.Eol();
    out.BeginBlock(L"mesh");
    out.WriteItem(CBlock_item(L"verbose", false));
    out.BeginBlock(L"points");
    CBlock_vec p(L"p");
    p.push_back(1);
    p.push_back(0.5);
    out.WriteVector(p);
    out.WriteVector(p);
    // Blocks are closed from the inside out, in the reverse order of the BeginBlock calls.
    out.EndBlock(L"points");
    out.EndBlock(L"mesh");

    CToken_istream in;
    in.OpenText(out.Text());
    ASSERT_TRUE(in.SearchBlock(L"MESH")); // letter case is free
    AString name;
    // Reports the name without entering the block, so BeginBlock is still needed to step past the
    // brace. The name comes back in the spelling of the text, not in the one searched for.
    ASSERT_TRUE(in.NextBlockName(name));
    EXPECT_EQ(name, L"mesh");
    ASSERT_TRUE(in.BeginBlock(name));
    CBlock_item item;
    ASSERT_TRUE(in.ReadItem(item));
    EXPECT_EQ(item, CBlock_item(L"verbose", false));
    // Remembered so that "points" can be read twice, first item by item and later as one block.
    io::StreamPos afterVerbose = in.Tell();
    ASSERT_TRUE(in.IsNextBlock(L"points"));
    // The variable still holds "mesh" while the next block is "points", so BeginBlock does not
    // demand that the name passed in matches the block it enters.
    ASSERT_TRUE(in.BeginBlock(name));
    int points = 0;
    // The test sees the closing brace without consuming it, so EndBlock has to follow the loop to
    // step out of the block.
    while (!in.AtEndOfBlock()) {
        ASSERT_TRUE(in.ReadItem(item));
        EXPECT_EQ(*item.GetIfVector(), p);
        ++points;
    }
    EXPECT_EQ(points, 2);
    ASSERT_TRUE(in.EndBlock(L"points"));
    ASSERT_TRUE(in.EndBlock(L"mesh"));
    EXPECT_FALSE(in.EndBlock(L"other")); // nothing left to close
    EXPECT_NE(in.ErrorMessage().ToUtf8().find("expected '}' closing the block other"), std::string::npos)
        << in.ErrorMessage().ToUtf8();

    in.ResetError();
    // The failure is cleared before moving. ReadBlock then starts in the middle of "mesh" and
    // takes just the "points" block with its two vectors.
    in.Seek(afterVerbose);
    CBlock pointsBlock;
    ASSERT_TRUE(in.ReadBlock(pointsBlock));
    EXPECT_EQ(pointsBlock.size(), 2u);

    in.Seek({0, 1});
    EXPECT_FALSE(in.SearchBlock(L"absent"));
    CBlock first;
    ASSERT_TRUE(in.ReadBlock(first)); // the position did not move
    EXPECT_EQ(first, header);
}

// A file several reading windows long: a byte-order mark, a comment, lines
// ending in CR LF, filler items, a text longer than a window on one line
// and a sub-block after it.
std::string LongFileText() {
    std::string text = "\xEF\xBB\xBF# a comment\nTop {\r\n";
    for (int i = 0; i < 60000; ++i)
        text += "\tv" + std::to_string(i) + " = Value(36, 0.00" + std::to_string(i % 10 + 1) + ")\n";
    // A single token longer than a reading window cannot lie in one window, so the reader has to
    // join its pieces.
    text += "\tLong = \"" + std::string(1500000, 'x') + "\"\r\n";
    text += "\tSub {\n\t\tA = 1 # after\n\t}\n}\n";
    return text;
}

// Binary mode keeps the bytes as given, CR LF included. The stream closes on return, so the whole
// text is there for the reader that follows.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST_F(TokenStreamTest, AFileReadThroughItsWindowReadsAsItsWholeText) {
    const std::string text = LongFileText();
    const fs::path path = m_dir / "long.blk";
    WriteFile(path, text);
    CBlock whole, streamed;
    AString error;
    ASSERT_TRUE(io::BlockFromText(text, whole, error)) << error.ToUtf8();
    ASSERT_TRUE(io::ReadBlockFromFile(path, streamed, error)) << error.ToUtf8();
    EXPECT_EQ(streamed, whole);
    // The 60000 filler items, the long text and the sub-block.
    EXPECT_EQ(streamed.size(), 60002u);

    // Damage beyond the first windows: the same error, naming the same line.
    const std::string head = text.substr(0, text.rfind("\tSub {"));
    for (const std::string tail : {"\tX = maybe\n}\n", "\tS = \"a\nb\"\n}\n", "\tSub {\n\t\tX = 1\n", "}\n}\n", "\tF(1, 2",
                                   "}\nOther {\n}\n"}) {
        SCOPED_TRACE(tail);
        WriteFile(path, head + tail);
        CBlock a, b;
        AString wholeError, streamedError;
        EXPECT_FALSE(io::BlockFromText(head + tail, a, wholeError));
        EXPECT_FALSE(io::ReadBlockFromFile(path, b, streamedError));
        EXPECT_EQ(streamedError, wholeError);
        EXPECT_EQ(streamedError.ToUtf8().rfind("line 6000", 0), 0u) << streamedError.ToUtf8();
    }

    // A look-ahead that finds nothing leaves the position where it was,
    // however many windows it read.
    WriteFile(path, text);
    CToken_istream in;
    ASSERT_TRUE(in.OpenStreamed(path));
    EXPECT_FALSE(in.SearchBlock(L"absent"));
    CBlock again;
    ASSERT_TRUE(in.ReadBlock(again)) << in.ErrorMessage().ToUtf8();
    EXPECT_EQ(again, whole);
    EXPECT_TRUE(in.AtEof());
}

TEST_F(TokenStreamTest, TheItemsOfOneBlockAreHandedOnAsTheyAreRead) {
    // The name "Vars" appears three times: inside Sub, where it is too deep to count, then twice
    // directly inside Top. At the level of Top the items are A at 0, Sub at 1, and the two "Vars"
    // blocks at 2 and 3.
    const std::string text = "Top {\n\tA = 1\n\tSub {\n\t\tVars {\n\t\t\tn = 1\n\t\t}\n\t}\n"
                             "\tVars {\n\t\ta = 1\n\t\tb = \"t\"\n\t\tInner {\n\t\t\tc = 2\n\t\t}\n\t}\n"
                             "\tVars {\n\t\td = 3\n\t}\n}\n";
    const fs::path path = m_dir / "apart.blk";
    WriteFile(path, text);
    std::vector<CBlock_item> taken;
    // The callback receives each item as an rvalue and may keep it by moving. It holds a reference
    // to the vector, so taken must outlive the reads that use this object.
    CToken_istream::ItemsApart apart{L"Vars", [&](CBlock_item&& item) { taken.push_back(std::move(item)); }};
    CBlock block, whole;
    AString error;
    ASSERT_TRUE(io::ReadBlockFromFile(path, block, error, apart)) << error.ToUtf8();
    ASSERT_TRUE(io::BlockFromText(text, whole, error));
    // Only the first "Vars" directly inside the block, its items in order;
    // the block keeps it empty in its place, the others whole.
    const CBlock* first = whole[2].GetIfBlock();
    ASSERT_TRUE(first);
    ASSERT_EQ(taken.size(), first->size());
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], (*first)[i]);
    ASSERT_EQ(block.size(), whole.size());
    ASSERT_TRUE(block[2].GetIfBlock());
    EXPECT_EQ(block[2].Name(), L"Vars");
    EXPECT_EQ(block[2].GetIfBlock()->size(), 0u);
    for (size_t i : {0u, 1u, 3u})
        EXPECT_EQ(block[i], whole[i]);

    // Damage inside the block: the same error as without, the items before
    // it handed on.
    taken.clear();
    WriteFile(path, "Top {\n\tVars {\n\t\ta = 1\n\t\tb = maybe\n\t}\n}\n");
    EXPECT_FALSE(io::ReadBlockFromFile(path, block, error, apart));
    EXPECT_EQ(error.ToUtf8().rfind("line 4:", 0), 0u) << error.ToUtf8();
    // Items handed on before the error are not taken back, so a callback has to expect that the
    // read may still fail after it has acted on some of them.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].Name(), L"a");
}

} // namespace

// Works on text in memory and needs no folder, so it does without the fixture.
TEST(TokenStreamValueTest, IntegerValueStaysAnInteger) {
    io::CBlock block(L"Ints");
    // Both values are seven, so they can be told apart only by the kind that is stored. Losing the
    // point in 7.0, or adding one to the integer, would show in the types checked at the end.
    Value integer = Value::MakeInteger(7);
    Value real(7.0, 90);
    // The second argument gives the direction: false puts the value into the block, true takes it
    // out again, as in the calls on back below.
    io::DoDataExchange(block, false, L"I", integer);
    io::DoDataExchange(block, false, L"R", real);
    io::CBlock back;
    AString error;
    ASSERT_TRUE(io::BlockFromText(io::BlockToText(block), back, error)) << error.ToUtf8();
    EXPECT_EQ(back, block);
    Value i2, r2;
    // Zero means the item was found and read. A failed read must end the test here, since the
    // checks below would otherwise look at default-made values.
    ASSERT_EQ(io::DoDataExchange(back, true, L"I", i2), 0);
    ASSERT_EQ(io::DoDataExchange(back, true, L"R", r2), 0);
    EXPECT_EQ(i2.GetParameterType(), val::kInteger);
    EXPECT_EQ(r2.GetParameterType(), val::kReal);
    EXPECT_EQ(i2.GetIntValue(), 7);
}
