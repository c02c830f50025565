#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "src/Dramo/Base/Win32Thread.h"
#include "src/Dramo/Solver/GeneralThreadMessage.h"

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

using Base::Threading::IRunnable;
using Base::Threading::Win32Thread;

struct Counter final : IRunnable {
  std::atomic<int> runs{0};
  void Run() override { runs.fetch_add(1); }
};

TEST(Win32Thread, RunsOncePerKickAndStops) {
  Win32Thread never;
  never.Stop();  // never started: nothing happens
  EXPECT_FALSE(never.Running());

  Counter counter;
  Win32Thread thread;
  ASSERT_TRUE(thread.Start(0, 131072, &counter, "Dramo"));
  for (int i = 0; i < 100; ++i) thread.Kick();
  thread.WaitIdle();
  EXPECT_EQ(counter.runs.load(), 100);
  thread.Kick();
  thread.Stop();
  EXPECT_EQ(counter.runs.load(), 101) << "Stop runs what was kicked";
  EXPECT_FALSE(thread.Running());
  // Restart after a stop.
  ASSERT_TRUE(thread.Start(0, 131072, &counter, "Dramo"));
  thread.Kick();
  thread.WaitIdle();
  EXPECT_EQ(counter.runs.load(), 102);
}

// Drains a queue on a worker thread, checking the order.
struct Drain final : IRunnable {
  GeneralThreadMessage* queue = nullptr;
  int expected = 0;
  int next = 0;
  bool inOrder = true;
  void Run() override {
    for (int i = 0; i < expected; ++i) {
      SolveMessage m{};
      queue->Receive(m);
      if (m.a != std::uint32_t(next++) || m.kind != 7) inOrder = false;
    }
  }
};

TEST(GeneralThreadMessage, FullQueueBlocksTheSenderUntilTheWorkerDrains) {
  GeneralThreadMessage parent(-1);
  GeneralThreadMessage worker(0);
  ASSERT_TRUE(parent.Valid() && worker.Valid());
  // 63 messages fit without a reader.
  std::uint32_t sent = 0;
  for (; sent < std::uint32_t(GeneralThreadMessage::kCapacity); ++sent)
    parent.Send({7, 0, sent, 0, 0}, worker);
  // 500 more: the sender waits whenever the queue is full.
  Drain drain;
  drain.queue = &worker;
  drain.expected = 563;
  Win32Thread thread;
  ASSERT_TRUE(thread.Start(0, 131072, &drain, "Dramo"));
  thread.Kick();
  for (; sent < 563; ++sent) parent.Send({7, 0, sent, 0, 0}, worker);
  thread.WaitIdle();
  EXPECT_EQ(drain.next, 563);
  EXPECT_TRUE(drain.inOrder);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Solver
