#include "platform/Kernel/Time.h"

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"

namespace Platform {
namespace {

std::int64_t ReadNanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

class SystemClock : public ClockSource {
 public:
  std::int64_t Counter() override {
    static const std::int64_t start = ReadNanoseconds(CLOCK_MONOTONIC);
    return (ReadNanoseconds(CLOCK_MONOTONIC) - start) / 100 + kFrequency;
  }
  std::int64_t Frequency() override { return kFrequency; }
  // Like the Windows tick, counts time spent suspended too.
  std::uint64_t Milliseconds() override {
    return static_cast<std::uint64_t>(ReadNanoseconds(CLOCK_BOOTTIME) / 1'000'000);
  }
  std::int64_t CalendarSeconds() override { return ReadNanoseconds(CLOCK_REALTIME) / 1'000'000'000; }

 private:
  static constexpr std::int64_t kFrequency = 10'000'000;
};

SystemClock g_systemClock;
std::atomic<ClockSource*> g_clockSource{nullptr};

}  // namespace

bool ClockSource::ToLocalTime(std::int64_t calendarSeconds, std::tm& out) {
  time_t seconds = static_cast<time_t>(calendarSeconds);
  return localtime_r(&seconds, &out) != nullptr;
}

bool ManualClock::ToLocalTime(std::int64_t calendarSeconds, std::tm& out) {
  time_t seconds = static_cast<time_t>(calendarSeconds);
  return gmtime_r(&seconds, &out) != nullptr;
}

void ManualClock::Advance(std::uint64_t milliseconds) {
  milliseconds_ += milliseconds;
  counter_ += static_cast<std::int64_t>(milliseconds) * frequency_ / 1000;
  std::uint64_t remainder = calendarRemainderMs_ + milliseconds;
  calendar_ += static_cast<std::int64_t>(remainder / 1000);
  calendarRemainderMs_ = remainder % 1000;
}

ClockSource* SetClockSource(ClockSource* source) {
  return g_clockSource.exchange(source);
}

ClockSource& GetClockSource() {
  ClockSource* source = g_clockSource.load();
  return source != nullptr ? *source : g_systemClock;
}

bool QueryPerformanceCounter(std::int64_t* counter) {
  if (counter == nullptr) return false;
  ClockSource& source = GetClockSource();
  if (source.Frequency() == 0) {
    *counter = 0;
    return false;
  }
  *counter = source.Counter();
  return true;
}

bool QueryPerformanceFrequency(std::int64_t* frequency) {
  if (frequency == nullptr) return false;
  *frequency = GetClockSource().Frequency();
  return *frequency != 0;
}

std::uint32_t timeGetTime() {
  return static_cast<std::uint32_t>(GetClockSource().Milliseconds());
}
std::uint32_t GetTickCount() {
  return static_cast<std::uint32_t>(GetClockSource().Milliseconds());
}
std::uint64_t GetTickCount64() {
  return GetClockSource().Milliseconds();
}
std::int64_t GetCalendarTime() {
  return GetClockSource().CalendarSeconds();
}

bool GetLocalTime(std::tm& out) {
  ClockSource& source = GetClockSource();
  return source.ToLocalTime(source.CalendarSeconds(), out);
}

// ---------------------------------------------------------------------------
// Multimedia timer

namespace {

std::mutex g_periodMutex;
std::multiset<std::uint32_t> g_periods;

class TimerService {
 public:
  using Clock = std::chrono::steady_clock;

  static TimerService& Instance() {
    // Never destroyed: its thread runs until the process ends.
    static TimerService* service = new TimerService;
    return *service;
  }

  std::uint32_t Add(std::uint32_t delay, TimerCallbackProc callback, std::uintptr_t user,
                    std::uint32_t flags) {
    std::lock_guard lock(mutex_);
    if (!started_) {
      std::thread(&TimerService::Run, this).detach();
      started_ = true;
    }
    std::uint32_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    Timer timer{std::chrono::milliseconds(delay), Clock::now() + std::chrono::milliseconds(delay), callback,
                user, flags};
    // The thread needs waking only when the new timer is due before the one
    // it waits for (or it waits for none): a timer re-armed from its own
    // tick would otherwise wake it once more for nothing.
    bool earliest = true;
    for (const auto& [other, entry] : timers_) {
      if (entry.due <= timer.due) {
        earliest = false;
        break;
      }
    }
    timers_.emplace(id, timer);
    if (earliest) changed_.notify_all();
    return id;
  }

  bool Kill(std::uint32_t id) {
    if (id == 0) return false;
    std::unique_lock lock(mutex_);
    bool known = timers_.erase(id) != 0 || runningId_ == id;
    if (!known) return false;
    changed_.notify_all();
    if (std::this_thread::get_id() != threadId_) {
      changed_.wait(lock, [&] { return runningId_ != id; });
    }
    return true;
  }

 private:
  struct Timer {
    Clock::duration period;
    Clock::time_point due;
    TimerCallbackProc callback;
    std::uintptr_t user;
    std::uint32_t flags;
  };

  void Run() {
    {
      std::lock_guard lock(mutex_);
      threadId_ = std::this_thread::get_id();
    }
    SetThreadName(0xFFFFFFFFu, "Platform MMTimer");
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    std::unique_lock lock(mutex_);
    for (;;) {
      if (timers_.empty()) {
        changed_.wait(lock);
        continue;
      }
      auto next = timers_.begin();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due < next->second.due) next = it;
      }
      Clock::time_point now = Clock::now();
      if (next->second.due > now) {
        // A copy: the timer may be killed (and its entry freed) during the wait.
        const Clock::time_point due = next->second.due;
        changed_.wait_until(lock, due);
        continue;
      }
      std::uint32_t id = next->first;
      Timer timer = next->second;
      if (timer.flags & TIME_PERIODIC) {
        // Stay on the grid of the first due time; ticks missed while a
        // callback ran late are dropped, not queued.
        Clock::time_point due = timer.due + timer.period;
        if (due <= now) due += ((now - due) / timer.period + 1) * timer.period;
        next->second.due = due;
      } else {
        timers_.erase(next);
      }
      runningId_ = id;
      lock.unlock();
      if (timer.flags & TIME_CALLBACK_EVENT_SET) {
        SetEvent(reinterpret_cast<HANDLE>(timer.user));
      } else {
        timer.callback(id, 0, timer.user, 0, 0);
      }
      lock.lock();
      runningId_ = 0;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint32_t, Timer> timers_;
  std::uint32_t nextId_ = 1;
  std::uint32_t runningId_ = 0;
  std::thread::id threadId_;
  bool started_ = false;
};

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, std::uint32_t size) {
  if (caps == nullptr || size < sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1'000'000;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(std::uint32_t period) {
  if (period == 0) return TIMERR_NOCANDO;
  std::lock_guard lock(g_periodMutex);
  g_periods.insert(period);
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(std::uint32_t period) {
  std::lock_guard lock(g_periodMutex);
  auto it = g_periods.find(period);
  if (it == g_periods.end()) return TIMERR_NOCANDO;
  g_periods.erase(it);
  return TIMERR_NOERROR;
}

std::uint32_t GetActiveTimerPeriod() {
  std::lock_guard lock(g_periodMutex);
  return g_periods.empty() ? 0 : *g_periods.begin();
}

std::uint32_t timeSetEvent(std::uint32_t delay, std::uint32_t, TimerCallbackProc callback,
                           std::uintptr_t user, std::uint32_t flags) {
  if (delay == 0) return 0;
  if (callback == nullptr && !(flags & TIME_CALLBACK_EVENT_SET)) return 0;
  return TimerService::Instance().Add(delay, callback, user, flags);
}

MMRESULT timeKillEvent(std::uint32_t timerId) {
  return TimerService::Instance().Kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

}  // namespace Platform
