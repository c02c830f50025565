// Small base services: serial numbers, UTC time, splitting at a text, the
// shared empty string.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kernel/SystemTime.h"
#include "yorb/Misc/SerialPool.h"
#include "yorb/Misc/SplitAtSeparator.h"
#include "yorb/Misc/UtcClock.h"
#include "yorb/Misc/Utf8String.h"

namespace {

using namespace Yorb::Misc;

TEST(SerialPoolTest, SerialsAreFreshNonZeroAndNotReusedAtOnce) {
  SerialPool pool;
  const std::uint32_t a = pool.Allocate();
  const std::uint32_t b = pool.Allocate();
  EXPECT_NE(a, SerialPool::kNone);
  EXPECT_NE(b, SerialPool::kNone);
  EXPECT_NE(a, b);
  pool.Release(a);
  EXPECT_FALSE(pool.IsInUse(a));
  const std::uint32_t c = pool.Allocate();
  EXPECT_NE(c, a);  // a released serial does not come straight back
  EXPECT_NE(c, b);
  pool.Release(12345);  // unknown: ignored
  pool.Release(SerialPool::kNone);
  EXPECT_EQ(pool.InUseCount(), 2u);
}

TEST(SerialPoolTest, WrapAroundSkipsZeroAndSerialsInUse) {
  SerialPool pool;
  const std::uint32_t first = pool.Allocate();  // 1
  ASSERT_EQ(first, 1u);
  pool.SetNext(0xFFFFFFFFu);
  EXPECT_EQ(pool.Allocate(), 0xFFFFFFFFu);
  // Next would be 0 (never a serial) and then 1 (still in use).
  EXPECT_EQ(pool.Allocate(), 2u);
}

TEST(SerialPoolTest, ThreadsNeverGetTheSameSerial) {
  SerialPool pool;
  std::vector<std::vector<std::uint32_t>> got(4);
  std::vector<std::thread> threads;
  for (auto& list : got) {
    threads.emplace_back([&pool, &list] {
      for (int i = 0; i < 500; ++i) list.push_back(pool.Allocate());
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(pool.InUseCount(), 2000u);
}

std::int64_t FixedUtc() {
  return 1'700'000'000'123;
}

// The system time moves at the timer tick, so the reading is bracketed by
// the same clock's readings, and never ahead of the precise calendar.
TEST(UtcClockTest, ReadsTheSystemTimeInMilliseconds) {
  using namespace std::chrono;
  const std::int64_t before = Platform::GetSystemTimeMilliseconds();
  const std::int64_t now = GetUtcMilliseconds();
  const std::int64_t after = Platform::GetSystemTimeMilliseconds();
  const auto precise = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  EXPECT_LE(after, precise);

  EXPECT_EQ(SetUtcMillisecondsReader(&FixedUtc), nullptr);
  EXPECT_EQ(GetUtcMilliseconds(), 1'700'000'000'123);
  EXPECT_EQ(SetUtcMillisecondsReader(nullptr), &FixedUtc);
  EXPECT_GE(GetUtcMilliseconds(), after);
}

TEST(SplitAtSeparatorTest, SplitsAtEveryOccurrenceOfTheWholeText) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a::b::c", "::", {"a", "b", "c"}},
      {"a:b::c", "::", {"a:b", "c"}},  // a single ':' is not the separator
      {"::a::", "::", {"", "a", ""}},  // separators at both ends give empty pieces
      {"a::::b", "::", {"a", "", "b"}},
      {":::", "::", {"", ":"}},  // no overlapping matches
      {"abc", "::", {"abc"}},
      {"abc", "", {"abc"}},
      {"", "::", {}},
      {"\xE6\x97\xA5/\xE6\x9C\xAC", "/", {"\xE6\x97\xA5", "\xE6\x9C\xAC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " | " + c.separator);
    std::vector<Utf8String> pieces;
    EXPECT_EQ(SplitAtSeparator(Utf8String(c.text), Utf8String(c.separator), pieces),
              static_cast<int>(c.pieces.size()));
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_STREQ(pieces[i].GetBuffer(), c.pieces[i].c_str());
  }
  // The list form appends to what is there.
  std::vector<Utf8String> list{Utf8String("x")};
  SplitAtSeparator(Utf8String("1,2"), Utf8String(","), list);
  EXPECT_EQ(list.size(), 3u);
}

TEST(Utf8StringEmptyTest, TheSharedEmptyStringHasOnlyItsTerminator) {
  EXPECT_EQ(Utf8String::Empty.GetByteLength(), 0u);
  EXPECT_EQ(Utf8String::Empty.GetLength(), 0);
  EXPECT_STREQ(Utf8String::Empty.GetBuffer(), "");
  EXPECT_TRUE(Utf8String::Empty.IsEmpty());
  EXPECT_TRUE(Utf8String().Equals(Utf8String::Empty));
}

}  // namespace
