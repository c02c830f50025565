#include <gtest/gtest.h>

#include "Application/Misc/TalmereLogModule.h"

#include <deque>

namespace {

using Application::Misc::TalmereLogModule;

std::string Text(const TalmereLogModule& log, std::int32_t index) {
  Yorb::Misc::Utf8String out;
  log.GetEntryText(out, index);
  return std::string(out.GetBuffer(), out.GetByteLength());
}

TEST(TalmereLogModule, LinesCarryCategorySourceAndText) {
  // Without a resource module pages are not kept; pending entries still are.
  TalmereLogModule log(nullptr, 1);
  log.Clear();
  EXPECT_EQ(log.AddLine(0x1A, Yorb::Misc::Utf8String("sys"), Yorb::Misc::Utf8String("hello")), 0);
  EXPECT_EQ(log.AddLine(0x12345, Yorb::Misc::Utf8String(""), Yorb::Misc::Utf8String("100% sure")), 1);
  EXPECT_EQ(Text(log, 0), "001A:sys:hello");
  EXPECT_EQ(Text(log, 1), "2345::100% sure");
}

TEST(TalmereLogModule, OldestIndexFollowsTheReachableRange) {
  TalmereLogModule log(nullptr, 1);
  log.Clear();
  EXPECT_EQ(log.GetOldestIndex(), -1);
  for (int i = 0; i < 10; ++i) log.AddText(Yorb::Misc::Utf8String("x"));
  EXPECT_EQ(log.GetOldestIndex(), 0);
  for (int i = 0; i < 1290; ++i) log.AddText(Yorb::Misc::Utf8String("x"));
  EXPECT_EQ(log.GetOldestIndex(), 1300 - 40 - 1200);
}

// The channel index past the log's 1200 kept entries: a new line on a
// channel drops the numbers the log has let go from that channel only.
TEST(TalmereLogModule, ChannelIndexDropsWhatTheLogDroppedOnTheNextLineOfThatChannel) {
  TalmereLogModule log(nullptr, 1);
  log.Clear();
  const Yorb::Misc::Utf8String sender("system");
  for (int i = 0; i < 1300; ++i)
    log.AddLine(static_cast<std::uint32_t>(i % 2), sender, Yorb::Misc::Utf8String("line"));
  // 1300 entries: 40 pending, 1200 in pages, so 60 and up are kept.
  const std::int32_t oldest = log.GetOldestIndex();
  ASSERT_EQ(60, oldest);
  const std::deque<std::int32_t>& odd = log.GetChannelEntries(1);
  ASSERT_FALSE(odd.empty());
  EXPECT_GE(odd.front(), oldest) << "channel 1 got the last line";
  EXPECT_EQ(1299, odd.back());
  EXPECT_EQ(620U, odd.size()) << "61 to 1299";
  const std::deque<std::int32_t>& even = log.GetChannelEntries(0);
  // Channel 0's last line (1298) came when 1298 entries existed, with 38
  // pending: the oldest kept then was 60 too.
  EXPECT_EQ(60, even.front());
  // A line on channel 7 alone leaves channels 0 and 1 as they were.
  for (int i = 0; i < 120; ++i) log.AddLine(7, sender, Yorb::Misc::Utf8String("other"));
  EXPECT_EQ(60, log.GetChannelEntries(0).front()) << "kept until channel 0's next line";
  log.AddLine(0, sender, Yorb::Misc::Utf8String("again"));
  // 1421 entries, 41 pending: 180 is the oldest kept.
  ASSERT_EQ(180, log.GetOldestIndex());
  EXPECT_EQ(180, log.GetChannelEntries(0).front());
  EXPECT_EQ(1420, log.GetChannelEntries(0).back());
  // Next-entry walk within one channel.
  EXPECT_EQ(1299, log.GetNextChannelEntry(1, 1297));
  EXPECT_EQ(-1, log.GetNextChannelEntry(1, 1299)) << "the channel's last";
  EXPECT_EQ(-1, log.GetNextChannelEntry(1, 1298)) << "not in the channel";
  EXPECT_EQ(-1, log.GetNextChannelEntry(9, 0)) << "a channel never written";
}

TEST(TalmereLogModule, StoredLinesParseBackIntoChannelSenderAndText) {
  TalmereLogModule log(nullptr, 1);
  log.Clear();
  struct Case {
    const char* name;
    std::uint32_t channel;
    const char* sender;
    const char* text;
    std::uint16_t channelBack;
    const char* senderBack;
    const char* textBack;
  };
  const Case cases[] = {
      {"plain", 0, "system", "hello", 0, "system", "hello"},
      {"colons in the text", 0x2A, "bob", "a:b::c", 0x2A, "bob", "a:b::c"},
      {"a sender with a colon is cut there", 3, "x:y", "z", 3, "x", "y:z"},
      {"channels keep their low 16 bits", 0x1ABCD, "", "t", 0xABCD, "", "t"},
      {"an empty text", 0xFFFF, "s", "", 0xFFFF, "s", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t entry =
        log.AddLine(c.channel, Yorb::Misc::Utf8String(c.sender), Yorb::Misc::Utf8String(c.text));
    std::uint16_t channel = 0;
    Yorb::Misc::Utf8String sender;
    Yorb::Misc::Utf8String text;
    ASSERT_TRUE(log.ParseChannelEntry(entry, channel, sender, text));
    EXPECT_EQ(c.channelBack, channel);
    EXPECT_STREQ(c.senderBack, sender.GetBuffer());
    EXPECT_STREQ(c.textBack, text.GetBuffer());
    EXPECT_EQ(entry, log.GetChannelEntries(c.channel).back());
  }
  std::uint16_t channel = 0;
  Yorb::Misc::Utf8String sender;
  Yorb::Misc::Utf8String text;
  log.AddText(Yorb::Misc::Utf8String("00"));
  log.AddText(Yorb::Misc::Utf8String("0001:no second colon"));
  log.AddText(Yorb::Misc::Utf8String("zz01:a:b"));
  EXPECT_FALSE(log.ParseChannelEntry(log.GetLastIndex() - 2, channel, sender, text)) << "too short";
  EXPECT_FALSE(log.ParseChannelEntry(log.GetLastIndex() - 1, channel, sender, text))
      << "no colon after the sender";
  EXPECT_FALSE(log.ParseChannelEntry(log.GetLastIndex(), channel, sender, text)) << "no hexadecimal channel";
  EXPECT_FALSE(log.ParseChannelEntry(log.GetLastIndex() + 1, channel, sender, text)) << "no such entry";
  EXPECT_FALSE(log.ParseChannelEntry(-1, channel, sender, text));
}

}  // namespace
