#include <gtest/gtest.h>

#include "Component/source/Log/LogModule.h"
#include "Component/source/Log/LogPage.h"
#include "LogTestSupport.h"

namespace LogTest = Component::Log::LogTest;

namespace {

using Component::Log::LogModule;
using Component::Log::LogPage;
using LogTest::U32;

constexpr std::uint32_t kUser = 0x00C0FFEE;

std::string EntryText(int i) {
  // Lengths vary and every seventh entry is empty.
  return i % 7 == 3 ? std::string()
                    : "entry " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 5), '*');
}

std::string Text(const LogModule& log, std::int32_t index) {
  Yorb::Misc::Utf8String out("stale");
  log.GetEntryText(out, index);
  return std::string(out.GetBuffer(), out.GetByteLength());
}

class LogModuleTest : public ::testing::Test {
 protected:
  LogModuleTest() : log_(&files_.Module(), kUser) { log_.Clear(); }
  void Add(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string text = EntryText(next_);
      ASSERT_EQ(log_.AddEntry(text.data(), static_cast<std::uint32_t>(text.size())), next_);
      ++next_;
    }
  }

  LogTest::UserRoot root_;
  LogTest::Files files_;
  LogModule log_;
  int next_ = 0;
};

TEST_F(LogModuleTest, SixtyEntriesMakeOnePageAndEmptyThePendingBlock) {
  Add(60);
  EXPECT_EQ(log_.GetPagesWritten(), 1);
  EXPECT_EQ(log_.GetPendingCount(), 0);
  ASSERT_NE(log_.GetPage(0), nullptr);
  EXPECT_EQ(Text(log_, 0), EntryText(0));
  EXPECT_EQ(Text(log_, 59), EntryText(59));
}

TEST_F(LogModuleTest, EntriesReadBackAcrossPageBoundaries) {
  Add(130);  // two pages and ten pending entries
  for (int i = 0; i < 130; ++i) EXPECT_EQ(Text(log_, i), EntryText(i)) << i;
  std::int32_t length = -1;
  EXPECT_EQ(log_.GetEntry(3, length), nullptr);  // an empty entry
  EXPECT_EQ(length, 0);
}

TEST_F(LogModuleTest, PageFilesAreWrittenInTheUserFolderAndReadBack) {
  Add(125);
  files_.Pump();
  // The second page holds entries 60 to 119.
  const std::string file = root_.Read(kUser, "log/00000001.log");
  ASSERT_GE(file.size(), 8u + 4u * 60u);
  EXPECT_EQ(file.substr(0, 8), U32(60) + U32(120));
  std::string text;
  for (int i = 60; i < 120; ++i) text += EntryText(i);
  EXPECT_EQ(file.substr(8 + 4 * 60), text);

  // A page loaded from the file answers like the page that wrote it, and for
  // entries on both sides of the boundary between the two pages.
  LogPage first(files_.Module(), kUser, 0);
  LogPage second(files_.Module(), kUser, 1);
  EXPECT_EQ(second.GetLength(60), 0);  // nothing until the file has arrived
  files_.Pump();
  ASSERT_TRUE(first.HasIndex());
  ASSERT_TRUE(second.HasIndex());
  for (int i = 55; i < 65; ++i) {
    const LogPage& page = i < 60 ? first : second;
    const std::string expected = EntryText(i);
    ASSERT_EQ(page.GetLength(i), static_cast<std::int32_t>(expected.size())) << i;
    const char* got = page.GetText(i);
    EXPECT_EQ(got ? std::string(got, expected.size()) : std::string(), expected) << i;
  }
}

TEST_F(LogModuleTest, OnlyThe1200NewestEntriesAreReachable) {
  Add(1300);
  EXPECT_EQ(log_.GetVisibleCount(), 1200);
  EXPECT_EQ(log_.GetDroppedCount(), 100);
  EXPECT_EQ(log_.GetPendingCount(), 40);
  std::int32_t length = 0;
  EXPECT_EQ(log_.GetEntry(0, length), nullptr);
  EXPECT_EQ(log_.GetEntry(59, length), nullptr);  // distance 1240 lies beyond the 20 pages
  EXPECT_EQ(Text(log_, 60), EntryText(60));       // the oldest page still held
  EXPECT_EQ(Text(log_, 1299), EntryText(1299));
  EXPECT_EQ(log_.GetEntry(1300, length), nullptr);
}

TEST_F(LogModuleTest, NegativeIndexIsTheNewestEntry) {
  std::int32_t length = 0;
  EXPECT_EQ(log_.GetEntry(-1, length), nullptr);
  EXPECT_EQ(log_.GetDroppedCount(), -1);
  EXPECT_EQ(log_.GetLastIndex(), -1);
  Add(61);
  EXPECT_EQ(Text(log_, -1), EntryText(60));
  EXPECT_EQ(log_.GetDroppedCount(), 0);
}

TEST_F(LogModuleTest, SetUserEmptiesTheLogOnlyForAnotherUser) {
  Add(70);
  log_.SetUser(kUser);
  EXPECT_EQ(log_.GetLastIndex(), 69);
  log_.SetUser(kUser + 1);
  EXPECT_EQ(log_.GetLastIndex(), -1);
  EXPECT_EQ(log_.GetPagesWritten(), 0);
  std::int32_t length = 0;
  EXPECT_EQ(log_.GetEntry(0, length), nullptr);
}

TEST_F(LogModuleTest, AnEmptyTextIsAnEntryOfLengthZero) {
  EXPECT_EQ(log_.AddText(Yorb::Misc::Utf8String("")), 0);
  EXPECT_EQ(log_.GetLastIndex(), 0);
  EXPECT_EQ(Text(log_, 0), "");
}

TEST(LogPage, EndOffsetsAreCumulative) {
  LogTest::UserRoot root;
  LogTest::Files files;
  const std::vector<std::uint32_t> ends = {3, 3, 8};
  const std::string bytes = "abcdefgh";
  const std::vector<char> text(bytes.begin(), bytes.end());
  {
    LogPage page(files.Module(), kUser, 2, 120, 123, ends, text);
    EXPECT_EQ(page.GetLength(120), 3);
    EXPECT_EQ(page.GetLength(121), 0);
    EXPECT_EQ(page.GetText(121), nullptr);
    EXPECT_EQ(std::string(page.GetText(122), 5), "defgh");
    EXPECT_EQ(page.GetText(123), nullptr);  // not this page's entry
    EXPECT_EQ(page.GetLength(119), 0);
    files.Pump();
  }
  EXPECT_EQ(root.Read(kUser, "log/00000002.log"), U32(120) + U32(123) + U32(3) + U32(3) + U32(8) + bytes);
}

TEST(LogPage, FileNameIsTheLowerCaseHexPageNumber) {
  EXPECT_STREQ(LogPage::FileName(26).GetBuffer(), "log/0000001a.log");
}

struct BadPage {
  const char* label;
  std::string bytes;
};

TEST(LogPage, MalformedPageFilesGiveNoIndex) {
  const BadPage cases[] = {
      {"shorter than the header", std::string("\x01\x02", 2)},
      {"end before first", U32(10) + U32(5)},
      {"more offsets than bytes", U32(0) + U32(1000) + U32(1)},
      {"count that wraps", U32(1) + U32(0) + U32(0)},
      {"offset beyond the text", U32(0) + U32(1) + U32(50) + "abc"},
      {"offsets going back", U32(0) + U32(2) + U32(3) + U32(1) + "abc"},
      {"negative numbers", U32(0x80000000u) + U32(0x80000001u) + U32(0)},
  };
  for (const auto& c : cases) {
    LogTest::UserRoot root;
    LogTest::Files files;
    root.Write(kUser, "log/00000005.log", c.bytes);
    LogPage page(files.Module(), kUser, 5);
    files.Pump();
    EXPECT_FALSE(page.HasIndex()) << c.label;
    EXPECT_EQ(page.GetLength(0), 0) << c.label;
    EXPECT_EQ(page.GetText(0), nullptr) << c.label;
  }
}

TEST(LogPage, AMissingFileLeavesThePageWithoutIndex) {
  LogTest::UserRoot root;
  LogTest::Files files;
  LogPage page(files.Module(), kUser, 9);
  files.Pump();
  EXPECT_FALSE(page.HasIndex());
  EXPECT_EQ(page.GetLength(0), 0);
}

}  // namespace
