#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "yorb/Thread/Queue.h"

namespace {

using Yorb::Thread::Queue;

TEST(Queue, FirstInFirstOutUpToTheCapacity) {
  Queue<int> queue(3, "test");
  EXPECT_TRUE(queue.TryPush(1));
  EXPECT_TRUE(queue.TryPush(2));
  EXPECT_TRUE(queue.TryPush(3));
  EXPECT_FALSE(queue.TryPush(4));
  EXPECT_EQ(queue.GetCount(), 3);
  int item = 0;
  EXPECT_TRUE(queue.TryPop(item));
  EXPECT_EQ(item, 1);
  EXPECT_TRUE(queue.TryPush(4));  // the freed slot is reused
  for (int expected : {2, 3, 4}) {
    EXPECT_TRUE(queue.TryPop(item));
    EXPECT_EQ(item, expected);
  }
  EXPECT_FALSE(queue.TryPop(item));
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST(Queue, APushOnAFullRingWaitsForAPop) {
  Queue<int> queue(2, "test");
  queue.Push(1);
  queue.Push(2);
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    queue.Push(3);
    pushed.store(true);
  });
  int item = 0;
  while (!queue.TryPop(item)) {
  }
  EXPECT_EQ(item, 1);
  producer.join();
  EXPECT_TRUE(pushed.load());
  EXPECT_TRUE(queue.TryPop(item));
  EXPECT_EQ(item, 2);
  EXPECT_TRUE(queue.TryPop(item));
  EXPECT_EQ(item, 3);
}

// Every item of several producers reaches exactly one of several consumers.
TEST(Queue, ManyProducersAndConsumersLoseAndDuplicateNothing) {
  constexpr int kProducers = 3;
  constexpr int kConsumers = 3;
  constexpr int kPerProducer = 20000;
  Queue<int> queue(64, "stress");
  std::vector<std::atomic<int>> seen(kProducers * kPerProducer);
  std::atomic<int> consumed{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p) {
    threads.emplace_back([&queue, p] {
      for (int i = 0; i < kPerProducer; ++i) queue.Push(p * kPerProducer + i);
    });
  }
  for (int c = 0; c < kConsumers; ++c) {
    threads.emplace_back([&] {
      int item = 0;
      while (consumed.load() < kProducers * kPerProducer) {
        if (queue.TryPop(item)) {
          seen[static_cast<std::size_t>(item)].fetch_add(1);
          consumed.fetch_add(1);
        } else {
          std::this_thread::yield();
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << i;
}

}  // namespace
