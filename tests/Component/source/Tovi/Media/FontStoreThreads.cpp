#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::Media::font_store_threads {

constexpr int kThreadCount = 4;
constexpr int kRounds = 300;

// Threads that lay text out attach and release the shared stores while a
// frame pass purges the unused ones: every family finds a live store, and
// when all have released, one purge leaves nothing behind.
TEST(FontStoreThreadsTest, AttachReleaseAndPurgeFromSeveralThreads) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  const std::size_t before = GetFontStoreCount();
  std::atomic<int> wrong{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreadCount; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < kRounds; ++round) {
        const FontFamily family(static_cast<std::uint8_t>(40 + (round + t) % 3), 16);
        FormattedText2 text(Yorb::Misc::Utf8String("ab cd"), TextFormat(family, 0, 0, 1.0f, 0), 20.0f,
                            100000.0f, nullptr, true);
        if (text.GetLines().size() != 2) {
          ++wrong;
        }
      }
    });
  }
  std::thread purger([&done] {
    for (int pass = 0; pass < 10000 && !done.load(); ++pass) {
      PurgeFontStores(false);
      std::this_thread::yield();
    }
  });
  for (std::thread& thread : threads) {
    thread.join();
  }
  done.store(true);
  purger.join();
  EXPECT_EQ(wrong.load(), 0);
  PurgeFontStores(false);
  EXPECT_EQ(GetFontStoreCount(), before);
  EXPECT_EQ(host.created, host.released);
}

}  // namespace Tovi::Media::font_store_threads
