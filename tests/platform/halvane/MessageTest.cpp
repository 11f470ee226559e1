/*
 * Tests messages and the manager that records them. A message is identified by catalog and message
 * ID and carries numbered arguments, which the manager puts into a catalog text when it formats
 * the message. The manager keeps a current queue, which a scope object can put aside and bring
 * back, and a log of everything posted.
 */
#include <gtest/gtest.h>

#include "halvane/Message.h"

namespace {

TEST(MessageTest, ConstructionKeepsEveryField)
{
    // The numbers all differ, so two fields swapped by the constructor would show.
    TarvexMessage m(1, 7, 27, 120001, 6, MessageManagerStrings::kNullStr, MessageManagerStrings::kNullStr, false);
    EXPECT_EQ(m.GetSeverity(), 1);
    EXPECT_EQ(m.GetCatalog(), 7);
    EXPECT_EQ(m.GetMessageID(), 27);
    EXPECT_EQ(m.GetContext(), 120001);
    EXPECT_EQ(m.GetEntityKind(), 6);
    EXPECT_TRUE(m.GetText1().empty());
    EXPECT_FALSE(m.GetFlag());
    EXPECT_FALSE(m.HasAction());
    EXPECT_EQ(m.GetArgCount(), 0);
}

TEST(MessageTest, ArgumentsByIndex)
{
    TarvexMessage m(1, 7, 13);
    m.AddArg(L"text", 1);            // index 0 left empty
    EXPECT_EQ(m.GetArgCount(), 2);
    EXPECT_EQ(m.GetArg(0), L"");
    EXPECT_EQ(m.GetArg(1), L"text");
    m.AddArg(L"BoxParameters", 0);   // fills the gap
    m.AddArg(L"other", 1);           // replaces
    m.AddArg(42, 2);                 // integers as decimal text
    m.AddArg(L"appended");           // no index: appended
    ASSERT_EQ(m.GetArgCount(), 4);
    EXPECT_EQ(m.GetArg(0), L"BoxParameters");
    EXPECT_EQ(m.GetArg(1), L"other");
    EXPECT_EQ(m.GetArg(2), L"42");
    EXPECT_EQ(m.GetArg(3), L"appended");
    EXPECT_EQ(m.GetArg(9), L"");     // out of range reads as empty
    EXPECT_EQ(m.GetArg(-1), L"");
}

TEST(MessageTest, RecorderFindsCountsAndFormats)
{
    CRecordingMessageManager mgr;
    IMessageManager& asInterface = mgr;
    TarvexMessage a(1, 7, 27, 120001);
    a.AddArg(L"BoxParameters", 0);
    a.AddArg(L"0mm", 1);
    asInterface.AddMessage(a);
    asInterface.AddMessage(TarvexMessage(0, 7, 157));
    asInterface.AddMessage(TarvexMessage(1, 7, 27, 120013));

    EXPECT_EQ(mgr.GetMessageCount(), 3u);
    EXPECT_EQ(mgr.Count(7, 27), 2);
    EXPECT_EQ(mgr.Count(0, 27), 0);
    const TarvexMessage* found = mgr.Find(7, 27);
    ASSERT_NE(found, nullptr);
    // Two messages match 7/27; the context shows that the one posted first is returned.
    EXPECT_EQ(found->GetContext(), 120001);
    EXPECT_EQ(found->GetArg(1), L"0mm");
    EXPECT_EQ(mgr.Find(7, 99), nullptr);

    EXPECT_EQ(mgr.FormatMessageText(a), L"7/27: BoxParameters, 0mm");
    mgr.SetCatalogText(7, 27, L"{0}: the value {1} is zero {2}{9} {x}");
    // {2} and {9} have no argument and vanish, which leaves two blanks in a row. {x} is not a
    // number and stays as written.
    EXPECT_EQ(mgr.FormatMessageText(a), L"BoxParameters: the value 0mm is zero  {x} (7/27)");
    // A text without places for them has the arguments after it.
    mgr.SetCatalogText(7, 27, L"A size is zero");
    EXPECT_EQ(mgr.FormatMessageText(a), L"A size is zero: BoxParameters, 0mm (7/27)");
}

TEST(MessageTest, QueueRestorerDropsMessagesOfItsScope)
{
    CRecordingMessageManager mgr;
    mgr.AddMessage(TarvexMessage(1, 7, 1));
    {
        MessageQueueRestorer keep(&mgr);
        mgr.AddMessage(TarvexMessage(1, 7, 2));
        mgr.AddMessage(TarvexMessage(1, 7, 3));
        EXPECT_EQ(mgr.Count(7, 1), 0);  // the earlier queue is put aside meanwhile
        EXPECT_EQ(mgr.GetMessageCount(), 2u);
    }
    // An ASSERT, because the next line reads element 0 and needs it to exist.
    ASSERT_EQ(mgr.GetMessageCount(), 1u);
    EXPECT_EQ(mgr.Messages()[0].GetMessageID(), 1);
    EXPECT_EQ(mgr.AllPosted().size(), 3u);  // the log keeps the dropped ones
    MessageQueueRestorer noManager(nullptr); // allowed, does nothing
}

TEST(MessageTest, DesktopMessageNamesItsObjects)
{
    // Null pointers are accepted here, and GetProject() hands the null back, so a caller has to
    // test for it.
    DesktopMessage m(0, 7, 3, -1, nullptr, nullptr, nullptr, L"", 6);
    EXPECT_EQ(m.GetMessageID(), 3);
    EXPECT_EQ(m.GetProject(), nullptr);
    CRecordingMessageManager mgr;
    mgr.AddMessage(m);  // posted as a plain message
    EXPECT_EQ(mgr.Count(7, 3), 1);
}

} // namespace
