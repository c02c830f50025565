#include "Component/source/Tovi/Threading/Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tovi::Threading {
namespace {

// Every wait of these tests gives up after this long, so a fault shows as a
// failure instead of a hang.
constexpr auto kPatience = std::chrono::seconds(20);

// The worker's side: records each call and, when asked, holds the call
// until the test lets it go.
class Worker {
 public:
  void Run(int parameter) {
    std::unique_lock lock(mutex_);
    events_.push_back("begin " + std::to_string(parameter));
    changed_.notify_all();
    changed_.wait_for(lock, kPatience, [this] { return !hold_; });
    events_.push_back("end " + std::to_string(parameter));
    changed_.notify_all();
  }

  void Hold() {
    std::lock_guard lock(mutex_);
    hold_ = true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    hold_ = false;
    changed_.notify_all();
  }
  // Waits until `count` events are recorded; false on giving up.
  bool WaitForEvents(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return events_.size() >= count; });
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  bool hold_ = false;
};

using WorkerStart = ParameterizedThreadStart<Worker>;

// Polls the toolkit state the way the owner does, giving up in time.
bool WaitForState(const Thread& thread, int state) {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (thread.GetState() != state) {
    if (std::chrono::steady_clock::now() > giveUp) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(ToviThreadTest, EachStartRunsTheCallOnceWithItsParameter) {
  Worker worker;
  WorkerStart start(&worker, &Worker::Run);
  Thread thread(&start, 0);
  EXPECT_STREQ(thread.GetName(), "ToviThread");
  EXPECT_EQ(thread.GetState(), Thread::kNotStarted);
  ASSERT_TRUE(thread.Start(7));
  ASSERT_TRUE(WaitForState(thread, Thread::kStopped)) << "the call returns and the thread ends";
  ASSERT_TRUE(thread.Start(9)) << "an ended thread starts again";
  ASSERT_TRUE(WaitForState(thread, Thread::kStopped));
  EXPECT_EQ(worker.Events(), (std::vector<std::string>{"begin 7", "end 7", "begin 9", "end 9"}));
}

TEST(ToviThreadTest, StartWhileTheCallRunsWaitsForItToReturn) {
  Worker worker;
  WorkerStart start(&worker, &Worker::Run);
  Thread thread(&start, 0);
  worker.Hold();
  ASSERT_TRUE(thread.Start(1));
  ASSERT_TRUE(worker.WaitForEvents(1));
  EXPECT_EQ(thread.GetState(), Thread::kRunning);
  std::thread releaser([&] { worker.Release(); });
  // Blocks until the held call has returned: the restart stops it first.
  ASSERT_TRUE(thread.Start(2));
  EXPECT_EQ(worker.Events().at(1), "end 1") << "the first call had returned before Start did";
  releaser.join();
  ASSERT_TRUE(worker.WaitForEvents(4));
  EXPECT_EQ(worker.Events(), (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2"}));
}

TEST(ToviThreadTest, TwoStartsInARowNeverRunTwoCallsAtOnce) {
  // The second start may come before the first thread has begun: it is
  // stopped and waited for (its call may or may not run), never left
  // running beside a second thread on the same object.
  Worker worker;
  WorkerStart start(&worker, &Worker::Run);
  {
    Thread thread(&start, 0);
    ASSERT_TRUE(thread.Start(1));
    ASSERT_TRUE(thread.Start(2));
    ASSERT_TRUE(WaitForState(thread, Thread::kStopped));
  }
  const std::vector<std::string> events = worker.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "begin 2");
  EXPECT_EQ(events.back(), "end 2");
  if (events.size() == 4) {
    EXPECT_EQ(events[1], "end 1") << "no overlap";
  }
}

TEST(ToviThreadTest, StopWaitsAndTheDestructorWaitsForTheCall) {
  Worker worker;
  WorkerStart start(&worker, &Worker::Run);
  {
    Thread thread(&start, 0);
    worker.Hold();
    ASSERT_TRUE(thread.Start(3));
    ASSERT_TRUE(worker.WaitForEvents(1));
    std::thread releaser([&] { worker.Release(); });
    thread.Stop();
    EXPECT_EQ(thread.GetState(), Thread::kStopped);
    EXPECT_EQ(worker.Events().size(), 2u) << "a running call is never cut short";
    releaser.join();
    worker.Hold();
    ASSERT_TRUE(thread.Start(4));
    ASSERT_TRUE(worker.WaitForEvents(3));
    worker.Release();
  }
  EXPECT_EQ(worker.Events().back(), "end 4") << "destroyed only after the call returned";
}

// Counts its own destruction.
class CountedStart final : public ParameterizedThreadStartBase {
 public:
  CountedStart(int& calls, int& destroyed) : calls_(calls), destroyed_(destroyed) {}
  ~CountedStart() override { ++destroyed_; }
  void Invoke(int parameter) override { calls_ += parameter; }

 private:
  int& calls_;
  int& destroyed_;
};

TEST(ToviThreadTest, AnOwningThreadDeletesItsStart) {
  int calls = 0;
  int destroyed = 0;
  {
    Thread thread(std::make_unique<CountedStart>(calls, destroyed), 0);
    ASSERT_TRUE(thread.Start(5));
    ASSERT_TRUE(WaitForState(thread, Thread::kStopped));
  }
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(destroyed, 1);
  {
    CountedStart borrowed(calls, destroyed);
    Thread thread(&borrowed, 0);
  }
  EXPECT_EQ(destroyed, 2) << "only the borrowed start's own end";
  Thread empty(static_cast<ParameterizedThreadStartBase*>(nullptr), 0);
  ASSERT_TRUE(empty.Start(1)) << "a thread without a call starts and ends";
  EXPECT_TRUE(WaitForState(empty, Thread::kStopped));
}

}  // namespace
}  // namespace Tovi::Threading
