#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>

#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "halvane/NameServer.h"

namespace {

// The part-name server's configuration.
void ConfigureForParts(TarvexNameServer& s)
{
    s.SetCharsToAllow(false, true, true, true);
    s.SetMaxNameLength(60);
    s.AllowASCIICharsOnly();
    s.SetKeyWordList({L"background", L"bounding_box"});
}

TEST(NameServerTest, ValidityRules)
{
    CTarvexCachedNameServer s;
    ConfigureForParts(s);
    struct Case {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"Box1", true},
        {L"my_part_2", true},
        {L"1stPart", true},  // a leading digit is allowed in this configuration
        {L"", false},
        {L"has space", false},
        {L"dash-ed", false},
        {L"caf\u00e9", false},  // ASCII only
        {L"Background", false}, // reserved, compared without case
        {L"bounding_box", false},
        {L"bounding_box2", true},
    };
    for (const Case& c : cases) {
        AString reason;
        EXPECT_EQ(s.IsNameValid(c.name, reason), c.valid) << AString(c.name).ToUtf8();
        EXPECT_EQ(reason.empty(), c.valid) << AString(c.name).ToUtf8();
    }
    EXPECT_TRUE(s.IsNameValid(AString(60, L'a')));
    EXPECT_FALSE(s.IsNameValid(AString(61, L'a')));

    TarvexNameServer strict;  // defaults: no blanks, no leading digit
    EXPECT_FALSE(strict.IsNameValid(L"1abc"));
    strict.SetCharsToAllow(true, true, true, false, L"-.");
    EXPECT_TRUE(strict.IsNameValid(L"a b-c.d"));
    EXPECT_FALSE(strict.IsNameValid(L" lead"));
    EXPECT_FALSE(strict.IsNameValid(L"trail "));
}

TEST(NameServerTest, UniqueNamesAreNumberedCaseFree)
{
    CTarvexCachedNameServer s;
    ConfigureForParts(s);
    EXPECT_EQ(s.AddUniqueName(L"Box"), L"Box1");
    EXPECT_EQ(s.AddUniqueName(L"Box"), L"Box2");
    s.AddName(L"BOX3");
    EXPECT_FALSE(s.IsNameUnique(L"box3"));
    EXPECT_EQ(s.GetUniqueName(L"Box"), L"Box4");
    EXPECT_EQ(s.GetUniqueName(L"box2"), L"box4");          // trailing digits start the count
    EXPECT_EQ(s.GetUniqueName(L"Box1_"), L"Box1_1");
    EXPECT_EQ(s.GetUniqueName(L"PurgedCS1"), L"PurgedCS1");
    EXPECT_EQ(s.GetUniqueName(L"background"), L"background1"); // never a reserved word
    EXPECT_EQ(s.GetUniqueName(L"Cyl", TarvexNameServer::kKeepBaseIfUnique), L"Cyl");
    EXPECT_EQ(s.GetUniqueName(L"Box1", TarvexNameServer::kKeepBaseIfUnique), L"Box4");
    EXPECT_EQ(s.GetUniqueName(L"bad name!"), L"bad_name_1");  // corrected, then numbered

    // Freed names are handed out again.
    EXPECT_TRUE(s.RemoveName(L"box1"));
    EXPECT_FALSE(s.RemoveName(L"Box1"));
    EXPECT_EQ(s.GetUniqueName(L"Box"), L"Box1");

    // A name registered twice needs two removals.
    s.AddName(L"Twice");
    s.AddName(L"TWICE");
    EXPECT_TRUE(s.RemoveName(L"twice"));
    EXPECT_FALSE(s.IsNameUnique(L"Twice"));
    EXPECT_TRUE(s.RemoveName(L"twice"));
    EXPECT_TRUE(s.IsNameUnique(L"Twice"));
}

// Numbers carried by names in use are passed over; a number written with a
// leading zero is another name, and a freed number is handed out again.
TEST(NameServerTest, ManyNamesNumberInSequenceAndFillGaps)
{
    CTarvexCachedNameServer s;
    ConfigureForParts(s);
    for (int i = 1; i <= 500; ++i)
        ASSERT_EQ(s.AddUniqueName(L"Box"), AString::Format(L"Box%d", i));
    s.AddName(L"box0501");
    s.AddName(L"BOX502");
    EXPECT_EQ(s.GetUniqueName(L"Box"), L"Box501");
    EXPECT_EQ(s.GetUniqueName(L"Box501"), L"Box501");
    EXPECT_EQ(s.GetUniqueName(L"Box502"), L"Box503");
    EXPECT_TRUE(s.RemoveName(L"box250"));
    EXPECT_EQ(s.GetUniqueName(L"Box"), L"Box250");
}

TEST(NameServerTest, NumberNeverBreaksTheLengthLimit)
{
    CTarvexCachedNameServer s;
    ConfigureForParts(s);
    const AString base(60, L'x');
    const AString first = s.AddUniqueName(base);
    EXPECT_EQ(first, AString(59, L'x') + L"1");
    for (int i = 0; i < 12; ++i) {
        const AString n = s.AddUniqueName(base);
        EXPECT_LE(n.size(), 60u);
        EXPECT_TRUE(s.IsNameValid(n));
    }
    EXPECT_EQ(s.GetUniqueName(base), AString(58, L'x') + L"14");
    EXPECT_EQ(s.GetNameCount(), 13u);
}

// Short limits run out of numbers: names go on, valid and unused, until every
// name of the limit's length is taken, and then the failure is reported.
TEST(NameServerTest, EveryNameHandedOutIsValidAndUnusedOrTheFailureIsReported)
{
    struct Case {
        const char* what;
        int maxLength;
        bool digits;
        bool leadingDigit;
        int names; // names handed out before there are no more
        int calls;
    } cases[] = {
        {"Box in 3 characters", 3, true, false, -1, 2000}, // "Bo1" ... "B99", "Bo0", "Boa", ...
        {"letters only, 1 character", 1, false, false, 26, 40},
        {"letters only, 2 characters", 2, false, false, 26 * 26, 700},
        {"digits may lead, 1 character", 1, true, true, 36, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTarvexCachedNameServer s;
        s.SetCharsToAllow(false, c.digits, false, c.leadingDigit);
        s.AllowASCIICharsOnly();
        s.SetMaxNameLength(c.maxLength);
        AssertCapture asserts;
        int handedOut = 0;
        for (int i = 0; i < c.calls; ++i) {
            const AString name = s.AddUniqueName(L"Box");
            if (name.empty())
                break;
            ASSERT_TRUE(s.IsNameValid(name)) << name.ToUtf8();
            ASSERT_EQ(s.GetNameCount(), static_cast<size_t>(++handedOut)) << name.ToUtf8() << " handed out twice";
        }
        if (c.names < 0) {
            EXPECT_EQ(handedOut, c.calls);
            EXPECT_TRUE(asserts.Failures().empty());
        } else {
            EXPECT_EQ(handedOut, c.names);
            EXPECT_TRUE(asserts.Contains("every name the rules allow is in use"));
            EXPECT_EQ(s.GetNameCount(), static_cast<size_t>(c.names)); // nothing empty registered
        }
    }
}

TEST(NameServerTest, CompareIsCaseFreeAndNumeric)
{
    std::map<AString, int, TarvexNameServerCompare> m;
    m[L"Box10"] = 1;
    m[L"box2"] = 2;
    m[L"Box1"] = 3;
    m[L"BOX2"] = 4;  // same name as box2
    m[L"Ax"] = 5;
    std::vector<int> order;
    for (const auto& kv : m)
        order.push_back(kv.second);
    EXPECT_EQ(order, (std::vector<int>{5, 3, 4, 1}));
    EXPECT_EQ(TarvexNameServerCompare::Compare(L"a01", L"A1"), 1);  // only equal texts are equivalent
    EXPECT_EQ(TarvexNameServerCompare::Compare(L"abc", L"ABC"), 0);
    EXPECT_LT(TarvexNameServerCompare::Compare(L"a", L"ab"), 0);
}

// A server whose names come from its owner, as a view's clip planes do.
class ListedNames : public TarvexNameServer {
public:
    void CollectNames(std::vector<AString>& names) const override { names.insert(names.end(), used.begin(), used.end()); }
    std::vector<AString> used;
};

TEST(NameServerTest, UncachedServerAsksItsOwner)
{
    ListedNames s;
    EXPECT_EQ(s.GetUniqueName(L"ClipPlane", 1), L"ClipPlane1");
    s.used = {L"ClipPlane1", L"clipplane2"};
    EXPECT_EQ(s.GetUniqueName(L"ClipPlane", 1), L"ClipPlane3");
    EXPECT_FALSE(s.IsNameUnique(L"CLIPPLANE1"));
}

TEST(NameServerTest, ExchangeThroughABlock)
{
    CTarvexCachedNameServer s;
    ConfigureForParts(s);
    s.AddName(L"Box1");
    s.AddName(L"Twice");
    s.AddName(L"twice");
    io::CBlock block(L"GeometryOperations");
    EXPECT_EQ(s.DoDataExchange(block, false), io::kNoError);

    CTarvexCachedNameServer r;
    r.AddName(L"stale");
    EXPECT_EQ(r.DoDataExchange(block, true), io::kNoError);
    EXPECT_TRUE(r.IsNameUnique(L"stale"));
    EXPECT_FALSE(r.IsNameUnique(L"BOX1"));
    EXPECT_TRUE(r.RemoveName(L"Twice"));
    EXPECT_FALSE(r.IsNameUnique(L"Twice"));  // both registrations came back

    io::CBlock empty(L"GeometryOperations");
    EXPECT_EQ(r.DoDataExchange(empty, true), io::kKeyNotFound);

    io::CBlock damaged(L"GeometryOperations");
    io::CBlock_func& names = damaged.AddBlock(L"NameServer").AddFunction(L"Names");
    names.AddUnnamed(AString(L"ok"));
    names.AddUnnamed(5);
    EXPECT_LT(r.DoDataExchange(damaged, true), 0);
    EXPECT_FALSE(r.IsNameUnique(L"Box1"));  // unchanged
    EXPECT_TRUE(r.IsNameUnique(L"ok"));
}

} // namespace

namespace {
// A server that lists its names and nothing else: GetUniqueName walks them all.
class ListedNameServer : public TarvexNameServer {
public:
    std::vector<AString> names;
    void CollectNames(std::vector<AString>& out) const override { out.insert(out.end(), names.begin(), names.end()); }
};
} // namespace

// The cached server finds free numbers in its ordered names and keeps the
// run it last found; it must answer as a server that looks at every name,
// through additions, removals, other cases, names between numbers, leading
// zeros and numbers that reach the length limit.
TEST(NameServerTest, TheCachedServerAnswersAsOneThatListsEveryName)
{
    for (const int limit : {60, 6}) {
        CTarvexCachedNameServer cached;
        ListedNameServer listed;
        ConfigureForParts(cached);
        ConfigureForParts(listed);
        cached.SetMaxNameLength(limit);
        listed.SetMaxNameLength(limit);
        const auto add = [&](const AString& name) {
            cached.AddName(name);
            listed.names.push_back(name);
        };
        const auto remove = [&](const AString& name) {
            cached.RemoveName(name);
            listed.names.erase(std::find(listed.names.begin(), listed.names.end(), name));
        };
        unsigned seed = 7;
        const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        const AString bases[] = {L"Box", L"box", L"Box7", L"Box0", L"Cyl", L"Box1a"};
        for (int step = 0; step < 600; ++step) {
            const AString& base = bases[next() % std::size(bases)];
            const AString expected = listed.GetUniqueName(base);
            ASSERT_EQ(cached.GetUniqueName(base), expected) << "step " << step << " base " << base.ToUtf8();
            // Names in use, in another case, with a leading zero or free: the same answer.
            AString upper = base + L"1";
            std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
            const AString probes[] = {base + L"1", upper, base + L"01", base + L"2", expected};
            for (const AString& probe : probes)
                ASSERT_EQ(cached.IsNameUnique(probe), listed.IsNameUnique(probe))
                    << "step " << step << " name " << probe.ToUtf8();
            if (next() % 5 == 0 && !listed.names.empty())
                remove(listed.names[next() % listed.names.size()]);
            else if (!expected.empty())
                add(expected);
        }
        EXPECT_GT(cached.GetNameCount(), 100u);
    }
}
