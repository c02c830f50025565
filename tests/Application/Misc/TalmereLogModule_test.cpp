#include <gtest/gtest.h>

#include "Application/Misc/TalmereLogModule.h"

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

}  // namespace
