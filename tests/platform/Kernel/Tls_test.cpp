#include "platform/Kernel/Tls.h"

#include <gtest/gtest.h>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

TEST(TlsTest, ValuesArePerThread) {
  std::uint32_t index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  int mine = 1;
  int theirs = 2;
  ASSERT_TRUE(TlsSetValue(index, &mine));
  void* seenBefore = &mine;
  void* seenAfter = nullptr;
  UniqueHandle thread(CreateThread(0, [&]() -> std::uint32_t {
    seenBefore = TlsGetValue(index);
    TlsSetValue(index, &theirs);
    seenAfter = TlsGetValue(index);
    return 0;
  }));
  WaitForSingleObject(thread.Get(), INFINITE);
  EXPECT_EQ(seenBefore, nullptr);
  EXPECT_EQ(seenAfter, &theirs);
  EXPECT_EQ(TlsGetValue(index), &mine);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(TlsFree(index));
}

TEST(TlsTest, ReallocatedIndexReadsNull) {
  std::uint32_t index = TlsAlloc();
  int value = 0;
  TlsSetValue(index, &value);
  ASSERT_TRUE(TlsFree(index));
  std::uint32_t again = TlsAlloc();
  ASSERT_EQ(again, index);  // the lowest free index is reused
  EXPECT_EQ(TlsGetValue(again), nullptr);
  TlsFree(again);
}

TEST(TlsTest, UnallocatedIndexesFail) {
  std::uint32_t index = TlsAlloc();
  TlsFree(index);
  for (std::uint32_t bad : {index, 5000u, TLS_OUT_OF_INDEXES}) {
    SetLastError(0);
    EXPECT_EQ(TlsGetValue(bad), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(TlsSetValue(bad, &index));
    EXPECT_FALSE(TlsFree(bad));
  }
}

TEST(TlsTest, AtLeastTheMinimumCanBeAllocated) {
  std::vector<std::uint32_t> indexes;
  for (std::uint32_t i = 0; i < TLS_MINIMUM_AVAILABLE; ++i) {
    indexes.push_back(TlsAlloc());
    ASSERT_NE(indexes.back(), TLS_OUT_OF_INDEXES);
  }
  for (std::uint32_t index : indexes) EXPECT_TRUE(TlsFree(index));
}

}  // namespace
}  // namespace Platform
