#include "Component/source/Tovi/Utility/FileDataCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace Tovi::Utility::file_data_cache_test {

using Yorb::Misc::Utf8String;

std::string Text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A thread context of the test's own, with the toolkit directory of the
// fixture.
class FileDataCacheTest : public ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    ThreadContext::Install();
    FileDataCache::Create();
  }
  void TearDown() override {
    FileDataCache::Destroy();
    ThreadContext::Destroy();
    ToolkitFileTest::TearDown();
  }
};

TEST_F(FileDataCacheTest, SharesOneReadUntilTheLastReleaseThenReadsAgain) {
  WriteToolkit("fx/a.spk", "first");
  const Utf8String name("fx\\a.spk");
  const auto one = FileDataCache::Acquire(name);
  // A changed file is not read again while the path is held.
  WriteToolkit("fx/a.spk", "second");
  const auto two = FileDataCache::Acquire(name);
  EXPECT_EQ(Text(one), "first");
  EXPECT_EQ(one.data(), two.data());
  EXPECT_EQ(FileDataCache::GetUsers(name), 2u);

  FileDataCache::Release(name);
  EXPECT_EQ(FileDataCache::GetUsers(name), 1u);
  FileDataCache::Release(name);
  EXPECT_EQ(FileDataCache::GetUsers(name), 0u);
  EXPECT_EQ(Text(FileDataCache::Acquire(name)), "second");
  FileDataCache::Release(name);
}

TEST_F(FileDataCacheTest, ReleasingAPathNeverAcquiredDoesNothing) {
  WriteToolkit("b.spk", "bytes");
  const Utf8String name("b.spk");
  FileDataCache::Release(name);
  FileDataCache::Acquire(name);
  FileDataCache::Release(Utf8String("other.spk"));
  EXPECT_EQ(FileDataCache::GetUsers(name), 1u);
  FileDataCache::Release(name);
  FileDataCache::Release(name);
  EXPECT_EQ(FileDataCache::GetUsers(name), 0u);
}

TEST_F(FileDataCacheTest, AnUnreadableFileStaysEmptyUntilEveryUserReleasedIt) {
  const Utf8String name("late.spk");
  EXPECT_EQ(FileDataCache::Acquire(name).data(), nullptr);
  WriteToolkit("late.spk", "now here");
  EXPECT_EQ(FileDataCache::Acquire(name).data(), nullptr);
  EXPECT_EQ(FileDataCache::GetUsers(name), 2u);
  FileDataCache::Release(name);
  FileDataCache::Release(name);
  EXPECT_EQ(Text(FileDataCache::Acquire(name)), "now here");
  FileDataCache::Release(name);
}

TEST_F(FileDataCacheTest, NamesLeavingTheToolkitDirectoryAreNotRead) {
  WriteData("secret.txt", "outside");
  const Utf8String name("..\\..\\secret.txt");
  EXPECT_TRUE(FileDataCache::Acquire(name).empty());
  FileDataCache::Release(name);
}

TEST_F(FileDataCacheTest, EachThreadReadsItsOwnCopy) {
  WriteToolkit("c.spk", "shared");
  const Utf8String name("c.spk");
  const auto mine = FileDataCache::Acquire(name);
  const std::uint8_t* theirs = nullptr;
  std::uint32_t theirUsersAfterRelease = 1;
  std::thread worker([&] {
    ThreadContext::Install();
    theirs = FileDataCache::Acquire(name).data();
    FileDataCache::Release(name);
    theirUsersAfterRelease = FileDataCache::GetUsers(name);
    ThreadContext::Destroy();
  });
  worker.join();
  EXPECT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine.data());
  EXPECT_EQ(theirUsersAfterRelease, 0u);
  EXPECT_EQ(FileDataCache::GetUsers(name), 1u);
  FileDataCache::Release(name);
}

TEST_F(FileDataCacheTest, AMergedWorkerContextKeepsItsUses) {
  WriteToolkit("d.spk", "merged");
  const Utf8String name("d.spk");
  const auto mine = FileDataCache::Acquire(name);
  std::unique_ptr<ThreadContext> finished;
  std::thread worker([&] {
    ThreadContext::Install();
    FileDataCache::Acquire(name);
    FileDataCache::Acquire(Utf8String("c-only.spk"));
    finished = ThreadContext::Uninstall();
  });
  worker.join();
  ThreadContext::Get()->MergeFrom(*finished);
  finished.reset();
  EXPECT_EQ(FileDataCache::GetUsers(name), 2u);
  EXPECT_EQ(FileDataCache::GetUsers(Utf8String("c-only.spk")), 1u);
  EXPECT_EQ(Text(mine), "merged");
}

TEST(FileDataCacheWithoutContext, ReadsAndCountsNothing) {
  std::thread worker([] {
    EXPECT_TRUE(FileDataCache::Acquire(Utf8String("x.spk")).empty());
    FileDataCache::Release(Utf8String("x.spk"));
    EXPECT_EQ(FileDataCache::GetUsers(Utf8String("x.spk")), 0u);
  });
  worker.join();
}

}  // namespace Tovi::Utility::file_data_cache_test
