#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Component/source/Network/ChannelLock.h"

namespace Component::Network::channel_lock_test {

using IpcChannel::ChannelLock;
using IpcChannel::ChannelLockGuard;

// The holder may take the lock again; another thread gets it only after the
// holder's last unlock.
TEST(ChannelLock, AnotherThreadWaitsForTheLastUnlock) {
  ChannelLock lock;
  std::atomic<bool> acquired{false};
  lock.Lock();
  lock.Lock();
  std::thread other([&] {
    ChannelLockGuard guard(lock);
    acquired.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(acquired.load()) << "taken while held twice";
  lock.Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(acquired.load()) << "taken while still held once";
  lock.Unlock();
  other.join();
  EXPECT_TRUE(acquired.load());
}

// Nested sections from several threads exclude each other: no increment is lost.
TEST(ChannelLock, NestedSectionsFromSeveralThreadsLoseNoUpdate) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20'000;
  ChannelLock lock;
  std::uint64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        ChannelLockGuard outer(lock);
        const std::uint64_t seen = counter;
        ChannelLockGuard inner(lock);
        counter = seen + 1;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, std::uint64_t{kThreads} * kRounds);
}

}  // namespace Component::Network::channel_lock_test
