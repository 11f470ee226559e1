#include <gtest/gtest.h>

#include "halvane/DataExchange.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/TokenStream.h"

namespace {

using io::CBlock;

// A small record in the way records are written: one exchange for both
// directions, statuses combined and recorded.
class CSampleParameters : public io::CStreamio_block_object {
public:
    AString GetBlockName() const override { return L"SampleParameters"; }

    io::ReadError DoDataExchange(CBlock& block, bool reading) override {
        io::CReadError err;
        if (!IsInScripting())
            err += io::DoDataExchange(block, reading, L"KernelVersion", m_kernelVersion);
        err += io::DoDataExchange(block, reading, L"Name", m_name);
        err += io::DoDataExchange(block, reading, L"Size", m_size);
        if (m_throwOnRead && reading)
            throw io::ReadError(io::kKeyNotFound);
        RecordError(err);
        return err;
    }

    int m_kernelVersion = 3;
    AString m_name = L"box1";
    double m_size = 2.5;
    bool m_throwOnRead = false;
};

TEST(StreamioBlockObjectTest, WriteAppendsASubBlockAndReadFindsIt) {
    CSampleParameters rec;
    rec.m_name = L"tall box";
    rec.m_size = 0.1;
    CBlock operation(L"Operation");
    operation.Add(L"ID", 5);
    ASSERT_TRUE(rec.Write(operation));
    ASSERT_EQ(operation.size(), 2u);
    const CBlock* own = operation.FindBlock(L"SampleParameters");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->size(), 3u);

    // Through a file and back.
    CBlock stored;
    AString error;
    ASSERT_TRUE(io::BlockFromText(io::BlockToText(operation), stored, error)) << error.ToUtf8();
    CSampleParameters back;
    back.m_name.clear();
    EXPECT_EQ(back.Read(stored), io::kNoError);
    EXPECT_EQ(back.m_name, L"tall box");
    EXPECT_EQ(back.m_size, 0.1);
    EXPECT_EQ(back.GetReadStatus(), io::kNoError);

    // The record's own block is accepted too.
    CSampleParameters again;
    EXPECT_EQ(again.Read(*stored.FindBlock(L"SampleParameters")), io::kNoError);
    EXPECT_EQ(again.m_name, L"tall box");
    // Reading the same block again works: each read starts afresh.
    EXPECT_EQ(again.Read(*stored.FindBlock(L"SampleParameters")), io::kNoError);
}

TEST(StreamioBlockObjectTest, RepeatedSubBlocksAreReadInOrder) {
    CBlock parent(L"Parts");
    for (const wchar_t* name : {L"a", L"b"}) {
        CSampleParameters rec;
        rec.m_name = name;
        rec.Write(parent);
    }
    CSampleParameters first, second, third;
    EXPECT_EQ(first.Read(parent), io::kNoError);
    EXPECT_EQ(second.Read(parent), io::kNoError);
    EXPECT_EQ(first.m_name, L"a");
    EXPECT_EQ(second.m_name, L"b");
    EXPECT_EQ(third.Read(parent), io::kKeyNotFound);
    EXPECT_EQ(third.m_name, L"box1"); // untouched
}

TEST(StreamioBlockObjectTest, ReadStatusCombinesMissingAndBadItems) {
    CBlock own(L"SampleParameters");
    own.Add(L"Name", 7); // wrong kind
    CSampleParameters rec;
    // KernelVersion and Size are absent (2 + 2), Name is unusable (-1).
    EXPECT_EQ(rec.Read(own), io::kBadValue);
    EXPECT_EQ(rec.GetReadStatus(), io::kBadValue);
    EXPECT_EQ(rec.m_name, L"box1");
    rec.ClearReadStatus();
    EXPECT_EQ(rec.GetReadStatus(), io::kNoError);

    CBlock onlyName(L"SampleParameters");
    onlyName.Add(L"Name", L"n");
    EXPECT_EQ(rec.Read(onlyName), 4); // two absent keys stay positive
}

TEST(StreamioBlockObjectTest, AThrownStatusIsCaughtAndRecorded) {
    CSampleParameters rec;
    CBlock parent(L"P");
    ASSERT_TRUE(rec.Write(parent));
    rec.m_throwOnRead = true;
    EXPECT_EQ(rec.Read(parent), io::kKeyNotFound);
    EXPECT_EQ(rec.GetReadStatus(), io::kKeyNotFound);
}

TEST(StreamioBlockObjectTest, ScriptBlocksAreExchangedInScripting) {
    CSampleParameters rec;
    EXPECT_FALSE(rec.IsInScripting());
    CBlock script;
    ASSERT_TRUE(rec.WriteToScriptBlock(script));
    EXPECT_FALSE(rec.IsInScripting());
    EXPECT_EQ(script.Name(), L"SampleParameters");
    EXPECT_FALSE(script.Has(L"KernelVersion")); // left out of script blocks
    EXPECT_TRUE(script.Has(L"Name"));

    CSampleParameters back;
    back.m_kernelVersion = 9;
    EXPECT_EQ(back.ReadFromScriptBlock(script), io::kNoError);
    EXPECT_EQ(back.m_kernelVersion, 9);
    EXPECT_FALSE(back.IsInScripting());

    {
        io::CStreamio_block_object::ScriptingScope scope(back);
        EXPECT_TRUE(back.IsInScripting());
    }
    EXPECT_FALSE(back.IsInScripting());

    // Which keys the script block holds, asked after a read that missed
    // one: the answer is the script block's, and the read's status stays.
    CBlock partial(L"SampleParameters");
    partial.Add(L"Name", L"n");
    EXPECT_EQ(back.ReadFromScriptBlock(partial), io::kKeyNotFound);
    EXPECT_TRUE(back.WritesScriptKey(L"Size"));
    EXPECT_FALSE(back.WritesScriptKey(L"KernelVersion"));
    EXPECT_FALSE(back.WritesScriptKey(L"Sizee"));
    EXPECT_EQ(back.GetReadStatus(), io::kKeyNotFound);
    EXPECT_FALSE(back.IsInScripting());
}

TEST(StreamioBlockObjectTest, ExchangeContextAnswersItsFolders) {
    CDataExchangeContext ctx(CDataExchangeContext::ReadMethod, L"", L"");
    AString dir = L"unchanged";
    EXPECT_EQ(ctx.GetDataExchangeMethod(), 1);
    EXPECT_FALSE(ctx.GetDirectoryForCacheFiles(dir));
    EXPECT_FALSE(ctx.GetDirectoryForReferencedExternalFiles(dir));
    EXPECT_EQ(dir, L"unchanged");
    CDataExchangeContext files(0, L"/d/ext", L"/d/cache");
    EXPECT_TRUE(files.GetDirectoryForCacheFiles(dir));
    EXPECT_EQ(dir, L"/d/cache");
    EXPECT_TRUE(files.GetDirectoryForReferencedExternalFiles(dir));
    EXPECT_EQ(dir, L"/d/ext");
}

} // namespace
