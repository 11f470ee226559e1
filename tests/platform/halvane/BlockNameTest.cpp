#include "halvane/BlockName.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "halvane/Block.h"

using io::CBlockName;

// Keys are held once for the process; numbered and long names are the
// name's own. Either kind gives its text back through copies and moves,
// and names compare by their texts.
TEST(BlockNameTest, KeysAreSharedOtherNamesOwnAndBothKeepTheirText)
{
    const AString longName(60, L'x');
    struct Case {
        AString text;
        bool shared;
    };
    const Case cases[] = {{L"", true}, {L"Operation", true}, {L"ID", true}, {L"v123456", false},
                          {L"Part7", false}, {longName, false}, {L"Größe", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.ToUtf8());
        CBlockName name(c.text);
        EXPECT_EQ(name.IsShared(), c.shared);
        EXPECT_EQ(name.Get(), c.text);
        CBlockName copy(name);
        EXPECT_EQ(copy.Get(), c.text);
        EXPECT_EQ(copy, name);
        CBlockName moved(std::move(copy));
        EXPECT_EQ(moved.Get(), c.text);
        CBlockName assigned(L"Other");
        assigned = moved;
        EXPECT_EQ(assigned.Get(), c.text);
        assigned = CBlockName(L"v2");
        EXPECT_EQ(assigned.Get(), L"v2");
        EXPECT_NE(assigned, name);
    }
    // One text for every holder of a key.
    EXPECT_EQ(&CBlockName(L"Operation").Get(), &CBlockName(AString(L"Operation")).Get());
}

// Names made on several threads at once are each other's shared texts.
TEST(BlockNameTest, ThreadsShareOneTextOfAKey)
{
    std::vector<const AString*> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < 2000; ++i) {
                CBlockName key(L"ThreadSharedKey");
                CBlockName own(AString::Format(L"n%d", i));
                if (own.Get() != AString::Format(L"n%d", i))
                    return;
                seen[t] = &key.Get();
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const AString* text : seen) {
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text, seen.front());
    }
}

// Items of sub-blocks, functions and vectors are named by what they hold,
// also after a rename of the item.
TEST(BlockNameTest, AnItemOfABlockIsNamedByItsBlock)
{
    io::CBlock design(L"Design");
    design.AddBlock(L"Variables").Add(L"w", Value(L"3mm", Units::kMillimeter));
    design.AddFunction(L"Names");
    design.AddVector(L"Faces");
    for (io::CBlock_item& item : design)
        item.SetName(item.Name() + L"2");
    EXPECT_EQ(design[0].Name(), L"Variables2");
    EXPECT_EQ(design[0].GetIfBlock()->Name(), L"Variables2");
    EXPECT_EQ(design[1].GetIfFunction()->Name(), L"Names2");
    EXPECT_EQ(design[2].GetIfVector()->Name(), L"Faces2");
    EXPECT_NE(design.FindBlock(L"Variables2"), nullptr);
    io::CBlock copy = design;
    EXPECT_EQ(copy, design);
    copy[0].SetName(L"Variables");
    EXPECT_NE(copy, design);
    // An item filled again in place with a scalar keeps the name.
    design[0].Set(3);
    design[1].TextToFill() = L"abc";
    design[2].Set(true);
    EXPECT_EQ(design[0].Name(), L"Variables2");
    EXPECT_EQ(design[1].Name(), L"Names2");
    EXPECT_EQ(design[2].Name(), L"Faces2");
    EXPECT_EQ(design.Find(L"Names2")->GetIfString() ? *design.Find(L"Names2")->GetIfString() : AString(), L"abc");
}
