#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/SharedStringPool.h"

namespace Tovi::shared_string_pool_test {

using Yorb::Misc::Utf8String;

TEST(SharedStringPoolTest, EqualTextsShareOneCopyUntilTheLastRelease) {
  SharedStringPool pool([] { return false; });
  const Utf8String* first = pool.Acquire("Start");
  const Utf8String* second = pool.Acquire("Start");
  ASSERT_EQ(first, second);
  EXPECT_STREQ(first->GetBuffer(), "Start");
  EXPECT_EQ(pool.GetUseCount("Start"), 2);
  pool.Release(first);
  EXPECT_EQ(pool.GetUseCount("Start"), 1);
  pool.Release(second);
  EXPECT_EQ(pool.GetUseCount("Start"), 0);
  EXPECT_EQ(pool.GetCount(), 0u) << "freed at a count of 0";
  pool.Release(second);  // a third release finds no entry
  EXPECT_EQ(pool.GetCount(), 0u);
  const Utf8String* again = pool.Acquire("Start");
  EXPECT_EQ(pool.GetUseCount("Start"), 1) << "a new copy starts at 1";
  pool.Release(again);
}

TEST(SharedStringPoolTest, TextsCompareByteForByte) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
  };
  const Case cases[] = {
      {"letter case", "Button_Ok", "button_ok"},
      {"a trailing space", "Name", "Name "},
      {"a prefix", "Style", "StyleFile"},
      {"an embedded NUL", std::string("a\0b", 3), std::string("a\0c", 3)},
      {"composed and decomposed", "\xC3\xA9", "e\xCC\x81"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SharedStringPool pool([] { return false; });
    const Utf8String* a = pool.Acquire(test.a);
    const Utf8String* b = pool.Acquire(test.b);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.GetCount(), 2u);
    EXPECT_EQ(std::string(a->GetBuffer(), a->GetByteLength()), test.a) << "the copy keeps every byte";
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.GetCount(), 0u);
  }
}

TEST(SharedStringPoolTest, EmptyNullAndForeignStringsAreNeverCounted) {
  SharedStringPool pool([] { return false; });
  const Utf8String* empty = pool.Acquire("");
  EXPECT_EQ(empty, &GetSharedEmptyString());
  EXPECT_EQ(pool.GetCount(), 0u) << "the empty string is not an entry";

  const Utf8String* pooled = pool.Acquire("Title");
  const Utf8String stranger("Title");
  const Utf8String noBytes;
  pool.Release(&stranger);  // equal text, not the pooled copy
  pool.Release(nullptr);
  pool.Release(empty);
  pool.Release(&noBytes);
  EXPECT_EQ(pool.GetUseCount("Title"), 1);
  EXPECT_EQ(GetSharedEmptyString().GetByteLength(), 0u);
  pool.Release(pooled);
}

TEST(SharedStringPoolTest, ReleasesChangeNothingWhileTheToolkitShutsDown) {
  bool shuttingDown = false;
  SharedStringPool pool([&shuttingDown] { return shuttingDown; });
  const Utf8String* first = pool.Acquire("Title");
  const Utf8String* second = pool.Acquire("Title");
  const Utf8String* other = pool.Acquire("Other");
  shuttingDown = true;
  pool.Release(first);
  pool.Release(second);
  pool.Release(other);
  EXPECT_EQ(pool.GetUseCount("Title"), 2);
  EXPECT_EQ(pool.GetUseCount("Other"), 1);
  EXPECT_EQ(pool.GetCount(), 2u);
  EXPECT_STREQ(first->GetBuffer(), "Title") << "the copy outlives the teardown";
  shuttingDown = false;
  pool.Release(first);
  EXPECT_EQ(pool.GetUseCount("Title"), 1);
  pool.Release(second);
  pool.Release(other);
}

TEST(SharedStringPoolTest, ClearingForgetsTextsButHeldCopiesStayReadable) {
  SharedStringPool pool([] { return false; });
  const Utf8String* held = pool.Acquire("Window");
  const Utf8String* twice = pool.Acquire("Window");
  pool.Clear();
  EXPECT_EQ(pool.GetCount(), 0u);
  EXPECT_EQ(pool.GetUseCount("Window"), 0);
  EXPECT_STREQ(held->GetBuffer(), "Window") << "a holder may still read its text";

  const Utf8String* fresh = pool.Acquire("Window");
  EXPECT_NE(fresh, held) << "after clearing, the text gets a new copy";
  EXPECT_EQ(pool.GetUseCount("Window"), 1);
  pool.Release(held);
  pool.Release(twice);  // the old copy's last holder frees it
  EXPECT_EQ(pool.GetUseCount("Window"), 1) << "releases of old copies leave the new one alone";
  pool.Release(held);  // nothing left to count down
  EXPECT_EQ(pool.GetUseCount("Window"), 1);
  pool.Release(fresh);
  EXPECT_EQ(pool.GetCount(), 0u);
}

TEST(SharedStringPoolTest, HoldersCountTheirTextAndCompareItsBytes) {
  SharedStringPool& pool = GetSharedStringPool();
  const char* const kOld = "SharedStringPoolTest.Old";
  const char* const kNew = "SharedStringPoolTest.New";
  {
    SharedString value(Utf8String{kOld});
    value = SharedString(Utf8String{kNew});
    EXPECT_EQ(pool.GetUseCount(kOld), 0) << "the old text went with the temporary";
    EXPECT_EQ(pool.GetUseCount(kNew), 1);
    const SharedString copy(value);
    SharedString other(Utf8String{kOld});
    CopySharedStringHolder(other, copy);
    EXPECT_EQ(pool.GetUseCount(kNew), 3);
    EXPECT_EQ(pool.GetUseCount(kOld), 0);
    EXPECT_TRUE(other == copy);
    EXPECT_TRUE(other == Utf8String(kNew));
    EXPECT_FALSE(other == Utf8String("sharedstringpooltest.new"));
    AssignSharedString(other, kOld);
    EXPECT_EQ(pool.GetUseCount(kNew), 2);
    EXPECT_FALSE(other == copy);
    ReleaseSharedStringHolder(other);
    EXPECT_EQ(pool.GetUseCount(kOld), 0);
    EXPECT_EQ(&other.Get(), &GetSharedEmptyString()) << "a released holder holds the empty string";
    EXPECT_TRUE(SharedString() == SharedString(Utf8String()));
  }
  EXPECT_EQ(pool.GetUseCount(kNew), 0);
}

TEST(SharedStringPoolTest, StringPropertiesHoldPooledCopiesAndReleaseTheOldText) {
  SharedStringPool& pool = GetSharedStringPool();
  const char* const kText = "SharedStringPoolTest.Name";
  const std::int32_t before = pool.GetUseCount(kText);
  {
    FrameworkElement a;
    FrameworkElement b;
    ASSERT_TRUE(a.SetName(Utf8String(kText)));
    ASSERT_TRUE(b.SetValueFromString("name", Utf8String(kText), Local));
    EXPECT_EQ(&a.GetName(), &b.GetName()) << "one copy for both";
    EXPECT_EQ(pool.GetUseCount(kText), before + 2);
    ASSERT_TRUE(a.SetName(Utf8String("other")));
    EXPECT_EQ(pool.GetUseCount(kText), before + 1) << "a changed text releases the old one";
  }
  EXPECT_EQ(pool.GetUseCount(kText), before) << "the owners' destruction releases";
}

// Four threads acquire and release overlapping texts; at the end every
// count is back where it started and held copies kept their text.
TEST(SharedStringPoolThreads, ConcurrentAcquireAndReleaseKeepTheCounts) {
  SharedStringPool pool([] { return false; });
  constexpr int kThreads = 4;
  constexpr int kRounds = 2'000;
  constexpr int kTexts = 16;
  std::vector<std::string> texts;
  for (int i = 0; i < kTexts; ++i) {
    texts.push_back("Element_" + std::to_string(i));
  }
  const Utf8String* kept = pool.Acquire(texts[0]);
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<const Utf8String*> held;
      for (int round = 0; round < kRounds; ++round) {
        const std::string& text = texts[static_cast<std::size_t>((round * 7 + t) % kTexts)];
        const Utf8String* copy = pool.Acquire(text);
        if (std::string(copy->GetBuffer(), copy->GetByteLength()) != text) {
          mismatches.fetch_add(1);
        }
        held.push_back(copy);
        // Hold a few at a time, so counts rise above 1 and fall to 0 again.
        if (held.size() == 3) {
          for (const Utf8String* h : held) {
            pool.Release(h);
          }
          held.clear();
        }
      }
      for (const Utf8String* h : held) {
        pool.Release(h);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(pool.GetCount(), 1u) << "only the text kept from the start is left";
  EXPECT_EQ(pool.GetUseCount(texts[0]), 1);
  EXPECT_EQ(pool.Acquire(texts[0]), kept) << "the kept copy was never freed";
  pool.Release(kept);
  pool.Release(kept);
  EXPECT_EQ(pool.GetCount(), 0u);
}

}  // namespace Tovi::shared_string_pool_test
