/*
 * Checks a tree of named, ordered items that is filled by adding and emptied by reading, and the
 * exchange functions that write or read one variable under a key. A read takes the next item of
 * that name not yet found and marks it, so repeated keys come out in order and a second read of a
 * single key fails until ResetFound. That mark is the state the cases share: it also tells which
 * keys were left over and which were asked for in vain. The exchange functions report a status and
 * leave the variable as it was when a read fails, and the conversion tables fix which kinds read
 * as which.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "halvane/Block.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Expression.h"
#include "halvane/Value.h"

namespace {

using io::CBlock;
using io::CBlock_func;
using io::CBlock_item;
using io::CBlock_vec;
using io::ItemKind;

TEST(BlockTest, ItemsKeepOrderAndRepeatedNames) {
    CBlock b(L"Part");
    b.Add(L"A", 1);
    b.Add(L"B", true);
    b.Add(L"A", 2);
    CBlock& sub = b.AddBlock(L"Sub");
    b.Add(L"C", L"text"); // a literal is a text, not a bool
    sub.Add(L"X", 1.5);   // the reference survives later additions
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].Name(), L"A");
    EXPECT_EQ(b[2].Name(), L"A");
    EXPECT_EQ(b[4].Kind(), ItemKind::kString);
    EXPECT_EQ(b.FindBlock(L"Sub")->size(), 1u);
    EXPECT_EQ(b.FindAll(L"A").size(), 2u);

    // Repeated names are read in order, then nothing is left.
    int v = 0;
    // Nothing resets the block between these reads, so the first two use up both items named A and
    // the third finds none, leaving v at 2.
    EXPECT_EQ(b.Query(L"A", v), io::kNoError);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(b.Query(L"A", v), io::kNoError);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(b.Query(L"A", v), io::kKeyNotFound);
    EXPECT_EQ(v, 2);

    // Remove takes out the first A alone, which moves B to the front; the A behind it is the one
    // that RemoveAll then counts.
    EXPECT_TRUE(b.Remove(L"A"));
    EXPECT_EQ(b[0].Name(), L"B");
    EXPECT_EQ(b.RemoveAll(L"A"), 1u);
    EXPECT_FALSE(b.Has(L"A"));
}

TEST(BlockTest, CopiesAreDeepAndEqualityIsExact) {
    CBlock a(L"Top");
    a.AddBlock(L"Sub").Add(L"X", 0.1);
    a.AddFunction(L"F").AddUnnamed(1);
    CBlock b = a;
    EXPECT_EQ(a, b);
    // The copy's sub-block is changed, not the copy itself, so a copy that shared its nested
    // blocks would show Y in a as well.
    b.FindBlock(L"Sub")->Add(L"Y", 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.FindBlock(L"Sub")->size(), 1u);

    // Doubles compare bit for bit: -0.0 differs from 0.0, a NaN equals itself.
    CBlock z1(L"Z"), z2(L"Z"), n1(L"N"), n2(L"N");
    // With the == of doubles both results would be reversed: 0.0 == -0.0 is true and a NaN is
    // unequal to itself.
    z1.Add(L"d", 0.0);
    z2.Add(L"d", -0.0);
    EXPECT_NE(z1, z2);
    n1.Add(L"d", std::numeric_limits<double>::quiet_NaN());
    n2.Add(L"d", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(n1, n2);
    // The kind counts: int 1 is not long 1.
    CBlock i1(L"I"), i2(L"I");
    i1.Add(L"k", 1);
    i2.Add(L"k", 1L);
    EXPECT_NE(i1, i2);
    // A text item taken whole equals the one copied in.
    CBlock t1(L"T"), t2(L"T");
    t1.Add(L"Name", AString(L"Box1"));
    t2.AddString(L"Name", L"Box1");
    EXPECT_EQ(t1, t2);
    const CBlock_item* taken = t2.FindNext(L"Name");
    ASSERT_NE(taken, nullptr);
    // GetIfString gives a pointer, so it is tested before the text behind it is read.
    ASSERT_NE(taken->GetIfString(), nullptr);
    EXPECT_EQ(*taken->GetIfString(), L"Box1");
}

TEST(BlockTest, FunctionsHoldUnnamedAndNamedArguments) {
    // The order of the arguments matters below: 1, min_x, "two", 3, then the vector p. Reads of
    // unnamed values pass over min_x and p, which have names.
    CBlock_func f(L"box");
    f.AddUnnamed(1);
    f.AddNamed(L"min_x", 0.5);
    f.AddUnnamed(L"two");
    f.AddUnnamed(3);
    CBlock_vec v(L"p");
    v.push_back(1);
    v.push_back(0.25);
    f.AddUnnamed(v);

    EXPECT_EQ(f.UnnamedCount(), 3u); // the vector is named after itself
    double minX = 0;
    EXPECT_TRUE(f.QueryNamedValue(L"min_x", minX));
    EXPECT_EQ(minX, 0.5);
    EXPECT_FALSE(f.QueryNamedValue(L"max_x", minX));

    std::vector<int> ints;
    // One argument that does not convert makes the result false but does not stop the collecting:
    // 3 comes after "two" and is still taken.
    EXPECT_FALSE(f.QueryUnamedValues(ints)); // "two" is not an integer
    EXPECT_EQ(ints, (std::vector<int>{1, 3}));

    int next = 0;
    AString text;
    // The bulk read above has not moved the position of the one-by-one reads, so this starts at 1
    // without a reset.
    EXPECT_TRUE(f.QueryNextUnamedValue(next));
    EXPECT_EQ(next, 1);
    // The reset takes the reading back to the first argument; without it the next read as an int
    // would meet "two".
    f.ResetFound();
    EXPECT_TRUE(f.QueryNextUnamedValue(next));
    EXPECT_TRUE(f.QueryNextUnamedValue(text));
    EXPECT_EQ(text, L"two");
    EXPECT_TRUE(f.QueryNextUnamedValue(next));
    EXPECT_EQ(next, 3);
    // p is still left in the function, but it has a name and so does not count as a next unnamed
    // value.
    EXPECT_FALSE(f.QueryNextUnamedValue(next));
}

TEST(BlockTest, FoundStateTellsWhatWasNotConsumedAndCanBePutBack) {
    CBlock b(L"Options");
    b.Add(L"EntityCheckLevel", L"Strict");
    b.Add(L"Extra", 5);

    AString level;
    EXPECT_EQ(io::DoDataExchange(b, true, L"EntityCheckLevel", level), io::kNoError);
    // The state is noted after a read that succeeded and before one that fails, so putting it back
    // must keep the first and forget the second.
    CBlock::FoundState noted = b.GetFoundState();
    bool flag = true;
    // A failed read leaves a trace in the block: the key asked for is listed as missing, although
    // no item is concerned.
    EXPECT_EQ(io::DoDataExchange(b, true, L"IgnoreUnclassifiedObjects", flag), io::kKeyNotFound);
    EXPECT_FALSE(b.AllFound());
    EXPECT_EQ(b.MissingKeys(), std::vector<AString>{L"IgnoreUnclassifiedObjects"});
    b.ResetFound(noted);
    EXPECT_TRUE(b.MissingKeys().empty());
    // EntityCheckLevel is absent here because the restored state still has it as found; a plain
    // reset, as below, would list both keys.
    EXPECT_EQ(b.UnfoundKeys(), std::vector<AString>{L"Extra"});

    b.ResetFound();
    EXPECT_EQ(b.UnfoundKeys().size(), 2u);
    // Once reset, the same key reads again.
    EXPECT_EQ(io::DoDataExchange(b, true, L"EntityCheckLevel", level), io::kNoError);
}

TEST(BlockTest, SizeOfCountsContent) {
    CBlock b(L"B");
    b.Add(L"ab", 1);
    b.Add(L"s", L"xyz");
    CBlock& sub = b.AddBlock(L"sub");
    sub.Add(L"q", 2.0);
    CBlock_func& f = b.AddFunction(L"f");
    f.AddUnnamed(1);
    f.AddUnnamed(2);
    b.Add(L"v", std::vector<int>{1, 2, 3});

    // The flat count takes in the block's direct items and the elements of its vector, but not
    // what the sub-block or the function holds. The block itself is not counted, so blocks is 1
    // for sub.
    io::CBlockSize flat = b.SizeOf(false);
    EXPECT_EQ(flat.blocks, 1u);
    EXPECT_EQ(flat.functions, 1u);
    EXPECT_EQ(flat.vectors, 1u);
    EXPECT_EQ(flat.values, 5u); // two scalars and three vector elements
    // In order: the names ab and s, the text xyz, then the names sub, f and v, 11 in all. The
    // block's own name B is left out.
    EXPECT_EQ(flat.characters, 2u + 1u + 3u + 3u + 1u + 1u);

    io::CBlockSize deep = b.SizeOf(true);
    EXPECT_EQ(deep.values, 8u); // plus the sub-block's value and two arguments
    // The one character more is the name q; the function's two arguments are unnamed and add none.
    EXPECT_EQ(deep.characters, flat.characters + 1u);
}

// ---- DoDataExchange ----

TEST(DataExchangeTest, WritesThenReadsEveryScalarKind) {
    CBlock b(L"Rec");
    bool bo = true;
    int i = -7;
    short s = 12;
    // This number needs 37 bits, so a long passed through a 32-bit int on the way would come back
    // changed.
    long l = 123456789012L;
    long long ll = -5;
    double d = 0.1;
    AString t = L"a \"b\"";
    std::vector<int> iv{4, 5, 6};
    std::vector<double> dv{0.5, -1.25};
    CBlock sub(L"ignored");
    sub.Add(L"x", 1);
    CBlock_func fn(L"ignored");
    fn.AddUnnamed(9);
    // The first pass writes and the second reads, with the same calls in the same order. The
    // variables are cleared in between, so what is checked afterwards can come from the block
    // alone.
    for (bool reading : {false, true}) {
        if (reading) {
            bo = false, i = 0, s = 0, l = 0, ll = 0, d = 0, t.clear(), iv.clear(), dv.clear();
            sub = CBlock(), fn = CBlock_func();
        }
        EXPECT_EQ(io::DoDataExchange(b, reading, L"bo", bo), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"i", i), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"s", s), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"l", l), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"ll", ll), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"d", d), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"t", t), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"iv", iv), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"dv", dv), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"Sub", sub), io::kNoError);
        EXPECT_EQ(io::DoDataExchange(b, reading, L"Fn", fn), io::kNoError);
    }
    EXPECT_TRUE(bo);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(s, 12);
    EXPECT_EQ(l, 123456789012L);
    EXPECT_EQ(ll, -5);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(t, L"a \"b\"");
    EXPECT_EQ(iv, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(dv, (std::vector<double>{0.5, -1.25}));
    EXPECT_EQ(sub.Name(), L"Sub"); // stored under the key
    EXPECT_EQ(sub.size(), 1u);
    EXPECT_EQ(fn.Name(), L"Fn");
    ASSERT_EQ(fn.size(), 1u);
    // This holds because the second pass has read each key that the first one wrote and asked for
    // no other.
    EXPECT_TRUE(b.AllFound());
}

TEST(DataExchangeTest, ValueRoundTripsThroughItsStorage) {
    ValueStorage number;
    number.isNumber = true;
    // The sum is 0.30000000000000004 in binary doubles, which text of 15 digits would turn into
    // 0.3.
    number.siValue = 0.1 + 0.2;
    number.units = 36;
    ValueStorage expr;
    expr.isNumber = false;
    expr.text = L"w+2mm";
    expr.units = 36;
    // A value is stored either as a number or as the text of an expression. The storages are
    // compared, so an expression that came back as its result would not pass.
    for (const ValueStorage& st : {number, expr}) {
        Value v = Value::FromStorage(st);
        CBlock b(L"V");
        EXPECT_EQ(io::DoDataExchange(b, false, L"Len", v), io::kNoError);
        Value back;
        EXPECT_EQ(io::DoDataExchange(b, true, L"Len", back), io::kNoError);
        EXPECT_TRUE(io::SameStorage(back.GetStorage(), v.GetStorage()));
    }
}

// A text item read into a value that held something else leaves the value
// a text of the same units would be, nothing of what it held.
TEST(DataExchangeTest, TextItemReadsOverWhatTheValueHeld) {
    const wchar_t* texts[] = {L"2mm", L" 2mm ", L"\"\"", L"  \"\"\t", L"\"a\"", L"w+1", L"1+", L"", L"7"};
    // The four held values are an unfinished expression, a text literal, a number and an
    // expression, so each text is read over every one of these states.
    const Value held[] = {Value(L"1+", 36), Value(L"\"old\"", 36), Value(0.25, 36), Value(L"w*2", 36)};
    for (const wchar_t* text : texts) {
        for (const Value& before : held) {
            SCOPED_TRACE(AString(text).ToUtf8() + " over " + before.GetValueText().ToUtf8());
            CBlock b(L"V");
            b.AddString(L"Len", text);
            Value v = before;
            EXPECT_EQ(b.Find(L"Len")->Get(v), io::kNoError);
            // The item holds just the text, so the units must come from the value read into; the
            // fresh value is given the same 36 to match.
            const Value fresh(text, 36);
            EXPECT_EQ(v, fresh);
            EXPECT_TRUE(io::SameStorage(v.GetStorage(), fresh.GetStorage()));
            EXPECT_EQ(v.GetValueText(), fresh.GetValueText());
        }
    }
    // The empty text literal reads as the parser reads it.
    AString error, parsed;
    const auto expression = Expression::Parse(L"\"\"", 36, error);
    // The parse result is tested first, since && keeps IsText from being called on a failed parse;
    // IsText also fills parsed for the comparison below.
    ASSERT_TRUE(expression && expression->IsText(parsed));
    const Value empty(L"\"\"", 36);
    EXPECT_TRUE(empty.IsString());
    EXPECT_EQ(empty.StringValue(), parsed);
    EXPECT_EQ(empty.GetUnits(), 36);
    EXPECT_EQ(empty.GetValueText(), L"\"\"");
    EXPECT_EQ(Value::FromStorage(empty.GetStorage()), empty);
}

TEST(DataExchangeTest, AbsentKeyGivesTwoAndLeavesTheValue) {
    CBlock b(L"Rec");
    b.Add(L"Other", 3);
    int i = 42;
    double d = 2.5;
    AString t = L"keep";
    std::vector<int> iv{1};
    EXPECT_EQ(io::DoDataExchange(b, true, L"Missing", i), io::kKeyNotFound);
    EXPECT_EQ(io::DoDataExchange(b, true, L"Missing", d), io::kKeyNotFound);
    EXPECT_EQ(io::DoDataExchange(b, true, L"Missing", t), io::kKeyNotFound);
    EXPECT_EQ(io::DoDataExchange(b, true, L"Missing", iv), io::kKeyNotFound);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(t, L"keep");
    EXPECT_EQ(iv, std::vector<int>{1});
    // A required key throws the status instead.
    EXPECT_THROW(io::DoDataExchange(b, true, L"Missing", i, io::kRequired), io::ReadError);
    EXPECT_EQ(i, 42);
}

TEST(DataExchangeTest, RepeatedKeysReadInWrittenOrder) {
    CBlock b(L"Rec");
    for (int i : {10, 20, 30}) {
        int v = i;
        io::DoDataExchange(b, false, L"Id", v);
    }
    std::vector<int> read;
    int v = 0;
    // The loop ends because each read uses up its item; the fourth call finds none left and
    // returns kKeyNotFound.
    while (io::DoDataExchange(b, true, L"Id", v) == io::kNoError)
        read.push_back(v);
    EXPECT_EQ(read, (std::vector<int>{10, 20, 30}));
}

TEST(DataExchangeTest, ConversionsAndTypeMismatches) {
    CBlock b(L"Rec");
    b.Add(L"int", 7);
    b.Add(L"big", 5000000000LL);
    b.Add(L"whole", 3.0);
    b.Add(L"half", 2.5);
    b.Add(L"text", L"12");
    b.Add(L"flag", true);
    b.Add(L"vec", std::vector<int>{1, 2});

    struct Case {
        const wchar_t* key;
        io::ReadError asInt, asShort, asDouble, asBool, asText;
    };
    const io::ReadError ok = io::kNoError, bad = io::kBadValue;
    // The table follows the stored kind, not how the value looks. 5000000000 is past the largest
    // int, 2147483647, but reads as a double and as a bool; 3.0 reads as an int but not as a bool.
    const Case cases[] = {
        {L"int", ok, ok, ok, ok, bad},
        {L"big", bad, bad, ok, ok, bad}, // out of int range
        {L"whole", ok, ok, ok, bad, bad}, // a double holding an integer reads as one
        {L"half", bad, bad, ok, bad, bad},
        {L"text", bad, bad, bad, bad, ok}, // a text is never a number
        {L"flag", ok, ok, bad, ok, bad},
        {L"vec", bad, bad, bad, bad, bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AString(c.key).ToUtf8());
        // The starting values differ from what the items hold, so a failed read that wrote
        // something would show.
        int i = -99;
        short s = -99;
        double d = -99;
        bool bo = false;
        AString t = L"untouched";
        // The block is reset before each read of the same key, since the item was used up by the
        // one before and would give kKeyNotFound instead of the conversion's own status.
        b.ResetFound();
        EXPECT_EQ(io::DoDataExchange(b, true, c.key, i), c.asInt);
        b.ResetFound();
        EXPECT_EQ(io::DoDataExchange(b, true, c.key, s), c.asShort);
        b.ResetFound();
        EXPECT_EQ(io::DoDataExchange(b, true, c.key, d), c.asDouble);
        b.ResetFound();
        EXPECT_EQ(io::DoDataExchange(b, true, c.key, bo), c.asBool);
        b.ResetFound();
        EXPECT_EQ(io::DoDataExchange(b, true, c.key, t), c.asText);
        // A failed read leaves the value untouched.
        if (c.asInt != ok) {
            EXPECT_EQ(i, -99);
        }
        if (c.asDouble != ok) {
            EXPECT_EQ(d, -99);
        }
        if (c.asText != ok) {
            EXPECT_EQ(t, L"untouched");
        }
    }
}

// Reals that are no integer of the type, or lie just outside it, never
// convert; the extremes that fit do.
TEST(DataExchangeTest, CheckedIntegerTakesOnlyNumbersTheTypeHolds) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        std::optional<int> asInt;
        std::optional<int64_t> asLong;
    };
    // The limits are tried from both sides. The largest int64_t has no exact double and rounds up
    // to 2 to the power 63, so a check of value <= double(INT64_MAX) would let
    // 9223372036854775808.0 through. The range has to be checked before the cast, which is
    // undefined in C++ for a value that does not fit.
    const Case cases[] = {
        {2.0, 2, 2},
        {-2147483648.0, INT32_MIN, INT32_MIN},
        {2147483647.0, INT32_MAX, INT32_MAX},
        {2147483648.0, std::nullopt, 2147483648LL},
        {-2147483649.0, std::nullopt, -2147483649LL},
        {2.5, std::nullopt, std::nullopt},
        {-1e308, std::nullopt, std::nullopt},
        {1e308, std::nullopt, std::nullopt},
        {-9223372036854775808.0, std::nullopt, INT64_MIN},
        {9223372036854775808.0, std::nullopt, std::nullopt},
        {inf, std::nullopt, std::nullopt},
        {-inf, std::nullopt, std::nullopt},
        {nan, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(io::CheckedInteger<int>(c.value), c.asInt);
        EXPECT_EQ(io::CheckedInteger<int64_t>(c.value), c.asLong);
    }
    // A plain cast would hide both misfits: the low 32 bits of 2 to the power 40 are 0, and -1 as
    // unsigned becomes a large positive number.
    EXPECT_EQ(io::CheckedInteger<int>(int64_t{1} << 40), std::nullopt);
    EXPECT_EQ(io::CheckedInteger<short>(-32768), std::optional<short>(-32768));
    EXPECT_EQ(io::CheckedInteger<unsigned>(-1), std::nullopt);

    // Stored IDs: a long beyond the IDs' range, or a real, is refused.
    CBlock b(L"Rec");
    b.Add(L"ID", static_cast<long long>(int64_t{1} << 40));
    b.Add(L"ID", -1e308);
    b.Add(L"ID", 34LL);
    long id = 7;
    EXPECT_EQ(io::DoDataExchangeID(b, true, L"ID", id), io::kBadValue);
    // The refused item is used up as well, so this read meets the second ID and the next one gets
    // 34. A caller that goes on after kBadValue skips the bad entry.
    EXPECT_EQ(io::DoDataExchangeID(b, true, L"ID", id), io::kBadValue);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(io::DoDataExchangeID(b, true, L"ID", id), io::kNoError);
    EXPECT_EQ(id, 34);
    EXPECT_EQ(io::DoDataExchangeID(b, true, L"ID", id), io::kKeyNotFound);
}

TEST(DataExchangeTest, EnumerationIsStoredAsItsWord) {
    // The position in the table is the enumeration's value, so side 2 is stored as Negative.
    // Reordering the words would change what is written for a value.
    static const wchar_t* const kSides[] = {L"Both", L"Positive", L"Negative"};
    CBlock b(L"Rec");
    int side = 2;
    EXPECT_EQ(io::DoDataExchangeEnum(b, false, L"WhichSide", side, kSides), io::kNoError);
    ASSERT_NE(b.Find(L"WhichSide")->GetIfString(), nullptr);
    EXPECT_EQ(*b.Find(L"WhichSide")->GetIfString(), L"Negative");

    struct Case {
        CBlock_item item;
        io::ReadError expected;
        int value;
    };
    // The third case stores the integer 1, which would be a valid position in the table, yet is
    // refused because the item must hold a word. In the failing cases v keeps its -1.
    const Case cases[] = {
        {CBlock_item(L"WhichSide", L"negative"), io::kNoError, 2}, // letter case is free
        {CBlock_item(L"WhichSide", L"Sideways"), io::kUnknownWord, -1},
        {CBlock_item(L"WhichSide", 1), io::kBadValue, -1},
        {CBlock_item(L"Other", L"Both"), io::kKeyNotFound, -1},
    };
    for (const Case& c : cases) {
        CBlock r(L"Rec");
        r.AddItem(c.item);
        int v = -1;
        EXPECT_EQ(io::DoDataExchangeEnum(r, true, L"WhichSide", v, kSides), c.expected);
        EXPECT_EQ(v, c.value);
    }

    // A value outside the table writes nothing.
    AssertCapture capture;
    CBlock w(L"Rec");
    // The table has three words, so 3 is the first value past its end.
    int outside = 3;
    EXPECT_EQ(io::DoDataExchangeEnum(w, false, L"WhichSide", outside, kSides), io::kBadValue);
    EXPECT_TRUE(w.empty());
}

} // namespace
