// The wait of a request: the thread sleeps until an event is queued or the
// status changes (the transfer's completion, a time-out), events queued
// before the wait are pumped at once, and a thread other than the owner
// sleeps until the owner's pump ends the request. A watchdog cancels a wait
// that would not end, so a missed wake fails instead of hanging.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpHarness.h"
#include "yorb/Http/HttpError.h"
#include "yorb/Http/HttpWakeSignal.h"

namespace Yorb::Http::wait_test {

using harness::Recorder;
using harness::ResultCodes;
using harness::ScriptedServer;
using S = HttpRequestStatus;
using std::chrono::milliseconds;

constexpr milliseconds kShortSleep{50};
constexpr milliseconds kLongSleep{10000};

std::string Answer(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

milliseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return milliseconds(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Cancels the request when the scope lasts longer than the limit.
class Watchdog {
 public:
  Watchdog(HttpRequest* request, milliseconds limit)
      : thread_([this, request, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return over_; })) {
            fired_ = true;
            request->Cancel();
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  bool Fired() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  bool fired_ = false;
  std::thread thread_;
};

TEST(HttpWakeSignalTest, OnlyAWakeAfterRegisteringEndsTheSleep) {
  HttpWakeSignal signal;
  {
    HttpWakeSignal::Waiter waiter(signal);
    EXPECT_FALSE(waiter.Sleep(kShortSleep)) << "nothing woke it";
  }
  signal.Wake();  // nobody registered: not kept for a later waiter
  {
    HttpWakeSignal::Waiter waiter(signal);
    EXPECT_FALSE(waiter.Sleep(kShortSleep)) << "an earlier wake woke it";
  }
  {
    HttpWakeSignal::Waiter waiter(signal);
    signal.Wake();  // between the look and the sleep
    EXPECT_TRUE(waiter.Sleep(kLongSleep));
    EXPECT_TRUE(waiter.Sleep(kLongSleep)) << "a wake counts until the waiter goes";
  }
  EXPECT_EQ(signal.GetWaiterCount(), 0);
}

// Many rounds of a thread that registers, looks at a flag and sleeps while
// another sets the flag and wakes: a wake lost between look and sleep shows
// as a sleep that runs to its limit.
TEST(HttpWakeSignalTest, NoWakeIsLostBetweenTheLookAndTheSleep) {
  constexpr int kRounds = 200;
  HttpWakeSignal signal;
  std::atomic<int> posted{0};
  std::atomic<int> lost{0};
  std::thread waiter([&] {
    for (int round = 1; round <= kRounds; ++round) {
      for (;;) {
        HttpWakeSignal::Waiter registration(signal);
        if (posted.load() >= round) break;
        if (!registration.Sleep(kLongSleep)) {
          lost.fetch_add(1);
          break;
        }
      }
    }
  });
  for (int round = 1; round <= kRounds; ++round) {
    posted.store(round);
    signal.Wake();
    if (round % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  waiter.join();
  EXPECT_EQ(lost.load(), 0);
}

// The kernel's scheduling attributes of the calling thread, read straight
// from the system call (its first record version).
struct Scheduling {
  std::uint32_t size = 0;
  std::uint32_t policy = 0;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtime = 0;
  std::uint64_t deadline = 0;
  std::uint64_t period = 0;
};

bool ReadScheduling(Scheduling& out) {
  out = Scheduling{};
  return syscall(SYS_sched_getattr, 0, &out, sizeof(out), 0) == 0;
}

class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpClient::Settings settings;
    settings.receiveTimeoutMs = 700;
    settings.connectTimeoutMs = 2000;
    ASSERT_TRUE(client.Open(settings));
  }

  HttpRequest* Start(const std::string& url, Recorder& recorder) {
    HttpRequest* request = client.CreateRequest();
    EXPECT_NE(request, nullptr);
    recorder.Attach(*request);
    EXPECT_TRUE(request->Open(url.c_str(), "GET"));
    EXPECT_TRUE(request->Send(nullptr, nullptr, 0, 0, true));
    client.Update();  // this thread becomes the owner
    return request;
  }

  HttpClient client;
};

// The server answers late: the owner sleeps through the wait (a yield loop
// would spend the whole wait on the processor) and the completion wakes it.
TEST_F(WaitTest, TheOwnerSleepsUntilTheCompletionWakesIt) {
  constexpr milliseconds kAnswerDelay{500};
  constexpr milliseconds kMostCpu{150};
  const std::string body(40000, 'w');
  ScriptedServer server([&](int fd, const std::string&) {
    std::this_thread::sleep_for(kAnswerDelay);
    return harness::SendAll(fd, Answer(body));
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  Watchdog watchdog(request, kLongSleep);
  const milliseconds before = ThreadCpuTime();
  request->Wait(S::Finished);
  const milliseconds spent = ThreadCpuTime() - before;
  EXPECT_FALSE(watchdog.Fired());
  bool succeeded = false;
  EXPECT_TRUE(ResultCodes(request, &succeeded).empty());
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(recorder.body, body);
  EXPECT_EQ(recorder.completes, 1);
  EXPECT_EQ(recorder.threads, std::set<std::uint32_t>{Platform::GetCurrentThreadId()});
  EXPECT_LT(spent.count(), kMostCpu.count());
}

// Everything the transfer had to say is queued before the wait starts: a
// wait for the status the request has returns without pumping, and a wait
// for the end pumps the queue without sleeping first.
TEST_F(WaitTest, EventsQueuedBeforeTheWaitArePumpedAtOnce) {
  const std::string body(3000, 'q');
  // The server answers only once the owner has taken the send's completion,
  // so the answer's events are the only ones queued when the waits start
  // (on a loaded machine the completion can come after the first pump).
  std::mutex gateLock;
  std::condition_variable gateOpened;
  bool open = false;
  ScriptedServer server([&](int fd, const std::string&) {
    std::unique_lock<std::mutex> lock(gateLock);
    gateOpened.wait_for(lock, kLongSleep, [&] { return open; });
    return harness::SendAll(fd, Answer(body));
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  const auto end = harness::Clock::now() + kLongSleep;
  while (request->GetStatus() == S::Sending && harness::Clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(5));
    client.Update();
  }
  ASSERT_EQ(request->GetStatus(), S::AwaitingResponse);
  {
    const std::lock_guard<std::mutex> lock(gateLock);
    open = true;
  }
  gateOpened.notify_all();
  std::this_thread::sleep_for(milliseconds(250));  // the answer's events reach the queue
  request->Wait(S::AwaitingResponse);
  EXPECT_EQ(request->GetStatus(), S::AwaitingResponse);
  EXPECT_EQ(recorder.statusCode, -1) << "the header listener ran";
  Watchdog watchdog(request, kLongSleep);
  request->Wait(S::Finished);
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_TRUE(ResultCodes(request).empty());
  EXPECT_EQ(recorder.body, body);
}

// The header block comes alone and the body only once the owner has pumped
// it (the status it sets is watched from another thread): the header's own
// event must wake the sleeping owner, while a header with bytes behind it
// wakes it with the first read instead. Without that wake the owner sleeps
// until the body comes, after the gate gave up.
TEST_F(WaitTest, AHeaderBlockWithoutItsBodyWakesTheOwner) {
  constexpr milliseconds kGate{600};  // within the receive time-out
  const std::string body(3000, 'h');
  std::mutex gateLock;
  std::condition_variable gateOpened;
  bool open = false;
  bool gateTimedOut = false;
  ScriptedServer server([&](int fd, const std::string&) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    if (!harness::SendAll(fd, head)) return false;
    {
      std::unique_lock<std::mutex> lock(gateLock);
      gateTimedOut = !gateOpened.wait_for(lock, kGate, [&] { return open; });
    }
    return harness::SendAll(fd, body);
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  std::thread watcher([&] {
    const auto end = harness::Clock::now() + kLongSleep;
    while (request->GetStatus() != S::ReceivingBody && request->GetStatus() != S::Finished &&
           harness::Clock::now() < end) {
      std::this_thread::sleep_for(milliseconds(1));
    }
    {
      const std::lock_guard<std::mutex> lock(gateLock);
      open = true;
    }
    gateOpened.notify_all();
  });
  Watchdog watchdog(request, kLongSleep);
  request->Wait(S::Finished);
  watcher.join();
  EXPECT_FALSE(watchdog.Fired());
  {
    const std::lock_guard<std::mutex> lock(gateLock);
    EXPECT_FALSE(gateTimedOut) << "the owner pumped the header only once the body came";
  }
  EXPECT_TRUE(ResultCodes(request).empty());
  EXPECT_EQ(recorder.statusCode, 200);
  EXPECT_EQ(recorder.body, body);
}

// The wait asks for a short slice only while it lasts: the thread's niceness
// and slice are its own again once the wait returns. Run on a thread of its
// own, made nicer first, so the test's own thread is left as it was.
TEST_F(WaitTest, TheThreadsSchedulingIsItsOwnAgainAfterTheWait) {
  Scheduling probe;
  if (!ReadScheduling(probe) || probe.policy != SCHED_OTHER) GTEST_SKIP() << "no scheduling attributes";
  const std::string body(5000, 'n');
  ScriptedServer server([&](int fd, const std::string&) {
    std::this_thread::sleep_for(milliseconds(100));  // the answer comes during the wait
    return harness::SendAll(fd, Answer(body));
  });
  struct DuringTheWait {
    std::string body;
    std::vector<std::uint64_t> runtimes;
    bool Data(HttpRequest*, const std::uint8_t* data, std::uint32_t count) {
      body.append(reinterpret_cast<const char*>(data), count);
      Scheduling now;
      if (ReadScheduling(now)) runtimes.push_back(now.runtime);
      return true;
    }
  } during;
  Scheduling before;
  Scheduling after;
  bool read = false;
  std::thread owner([&] {
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, thread, getpriority(PRIO_PROCESS, thread) + 1);
    Recorder recorder;
    HttpRequest* request = Start(server.Url(), recorder);
    harness::Released released(client, request);
    request->OnReceiveData().Bind(&during, &DuringTheWait::Data);
    read = ReadScheduling(before);
    Watchdog watchdog(request, kLongSleep);
    request->Wait(S::Finished);
    read = ReadScheduling(after) && read;
    EXPECT_TRUE(ResultCodes(request).empty());
  });
  owner.join();
  ASSERT_TRUE(read);
  EXPECT_EQ(during.body, body);
  EXPECT_EQ(after.policy, before.policy);
  EXPECT_EQ(after.nice, before.nice);
  EXPECT_EQ(after.runtime, before.runtime);
  ASSERT_FALSE(during.runtimes.empty());
  for (const std::uint64_t runtime : during.runtimes) {
    // A kernel without slice requests leaves the slice as it was.
    if (runtime != before.runtime) EXPECT_EQ(runtime, 100000u);
  }
}

// The server never answers: the transport's time-out ends the request and
// with it the wait.
TEST_F(WaitTest, TheTransportTimeOutEndsTheWait) {
  ScriptedServer server([](int, const std::string&) {
    std::this_thread::sleep_for(milliseconds(2500));
    return true;
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  Watchdog watchdog(request, kLongSleep);
  request->Wait(S::Finished);
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_EQ(ResultCodes(request), (std::vector<std::int32_t>{kErrorTimeout, kErrorTransport}));
  EXPECT_EQ(recorder.errors, std::vector<std::int32_t>{kErrorTransport});
}

// A thread other than the owner only sleeps: the owner's pump runs the
// listeners and its status changes wake the other thread.
TEST_F(WaitTest, AnotherThreadSleepsUntilTheOwnersPumpEndsTheRequest) {
  const std::string body(20000, 'o');
  ScriptedServer server([&](int fd, const std::string&) {
    std::this_thread::sleep_for(milliseconds(100));
    return harness::SendAll(fd, Answer(body));
  });
  Recorder recorder;
  HttpRequest* request = Start(server.Url(), recorder);
  harness::Released released(client, request);
  std::atomic<bool> done{false};
  std::atomic<std::int32_t> seen{-1};
  std::thread other([&] {
    request->Wait(S::Finished);
    seen.store(static_cast<std::int32_t>(request->GetStatus()));
    done.store(true);
  });
  ASSERT_TRUE(harness::Drive(client, request));
  const auto end = harness::Clock::now() + kLongSleep;
  while (!done.load() && harness::Clock::now() < end) std::this_thread::sleep_for(milliseconds(1));
  EXPECT_TRUE(done.load()) << "the other thread was not woken";
  other.join();
  EXPECT_EQ(seen.load(), static_cast<std::int32_t>(S::Finished));
  EXPECT_EQ(recorder.body, body);
  EXPECT_EQ(recorder.threads, std::set<std::uint32_t>{Platform::GetCurrentThreadId()});
}

// The owner shares its processor with a thread that never sleeps, so its
// yields come back late and its waits go to sleep at once: every fetch must
// still end by the completion's wake, with its whole body.
TEST_F(WaitTest, WaitsOnAProcessorSharedWithBusyWorkEndEveryFetch) {
  constexpr int kFetches = 40;
  constexpr auto kMostSpin = std::chrono::seconds(60);
  const std::string body(2000, 's');
  ScriptedServer server([&](int fd, const std::string&) { return harness::SendAll(fd, Answer(body)); });
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  const int processor = sched_getcpu();
  ASSERT_GE(processor, 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    sched_setaffinity(0, sizeof(one), &one);
    const auto end = harness::Clock::now() + kMostSpin;
    while (!stop.load(std::memory_order_relaxed) && harness::Clock::now() < end) {
    }
  });
  int finished = 0;
  for (int i = 0; i < kFetches; ++i) {
    Recorder recorder;
    HttpRequest* request = Start(server.Url(), recorder);
    harness::Released released(client, request);
    Watchdog watchdog(request, kLongSleep);
    request->Wait(S::Finished);
    if (watchdog.Fired() || !ResultCodes(request).empty() || recorder.body != body) break;
    ++finished;
  }
  stop.store(true);
  busy.join();
  sched_setaffinity(0, sizeof(before), &before);
  EXPECT_EQ(finished, kFetches);
}

}  // namespace Yorb::Http::wait_test
