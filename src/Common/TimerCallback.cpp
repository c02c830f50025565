#include "src/Common/TimerCallback.h"

#include <chrono>

#include "platform/Kernel/Sync.h"
#include "platform/Kernel/Time.h"

namespace YORB::Ulka::Engine::Common::Timer {

void MultimediaTickSource::Begin(std::uint32_t periodMs, Tick tick, void* context) {
  tick_ = tick;
  context_ = context;
  Platform::TIMECAPS caps{};
  Platform::timeGetDevCaps(&caps, sizeof(caps));
  timerPeriod_ = caps.wPeriodMin;
  Platform::timeBeginPeriod(timerPeriod_);
  const std::uint32_t flags = mode_ == Mode::kOnDemand ? Platform::TIME_ONESHOT : Platform::TIME_PERIODIC;
  timerId_ = Platform::timeSetEvent(periodMs, 0, &MultimediaTickSource::OnTimer,
                                    reinterpret_cast<std::uintptr_t>(this), flags);
}

void MultimediaTickSource::BeginResolution() {
  Platform::TIMECAPS caps{};
  Platform::timeGetDevCaps(&caps, sizeof(caps));
  timerPeriod_ = caps.wPeriodMin;
  Platform::timeBeginPeriod(timerPeriod_);
}

void MultimediaTickSource::EndResolution() {
  Platform::timeEndPeriod(timerPeriod_);
}

void MultimediaTickSource::End() {
  // A one-shot timer that has fired is gone already; killing it again is
  // refused and harmless.
  if (timerId_) Platform::timeKillEvent(timerId_);
  timerId_ = 0;
  Platform::timeEndPeriod(timerPeriod_);
}

bool MultimediaTickSource::ScheduleNextTick(std::uint32_t milliseconds) {
  if (mode_ != Mode::kOnDemand || tick_ == nullptr) return false;
  if (timerId_) Platform::timeKillEvent(timerId_);
  timerId_ = Platform::timeSetEvent(milliseconds > 0 ? milliseconds : 1, 0, &MultimediaTickSource::OnTimer,
                                    reinterpret_cast<std::uintptr_t>(this), Platform::TIME_ONESHOT);
  return timerId_ != 0;
}

void MultimediaTickSource::OnTimer(std::uint32_t, std::uint32_t, std::uintptr_t user, std::uintptr_t,
                                   std::uintptr_t) {
  auto* self = reinterpret_cast<MultimediaTickSource*>(user);
  self->tick_(self->context_);
}

TimerCallback::TimerCallback() = default;

TimerCallback::~TimerCallback() {
  if (thread_.HasThread()) Stop();
  thread_.Join();
}

bool TimerCallback::Start(std::uint32_t periodMs, Callback callback, void* userData,
                          const ThreadParameters& parameters, TickSource* source) {
  period_ = periodMs;
  callback_ = callback;
  userData_ = userData;
  source_ = source ? source : &multimedia_;
  thread_.Bind(BoundCall::Member<&TimerCallback::Loop>(this));
  return thread_.Start(parameters);
}

std::int32_t TimerCallback::Stop() {
  if (!thread_.HasThread()) return 0;
  stop_.store(true);
  {
    const std::lock_guard lock(wakeLock_);
    if (wake_ != nullptr) ReleaseSemaphore(wake_);
  }
  thread_.Join();
  source_ = nullptr;
  period_ = 0;
  callback_ = nullptr;
  userData_ = nullptr;
  stop_.store(false);
  return 0;
}

bool TimerCallback::ScheduleNextTick(std::uint32_t milliseconds) {
  return source_ != nullptr && source_->ScheduleNextTick(milliseconds);
}

void TimerCallback::ReleaseSemaphore(void* semaphore) {
  // A semaphore of maximum 1 refuses a second release: ticks that come while
  // the callback still runs merge into one.
  Platform::ReleaseSemaphore(static_cast<Platform::HANDLE>(semaphore), 1);
}

void TimerCallback::Loop() {
  Platform::HANDLE semaphore = Platform::CreateSemaphore(0, 1);
  {
    const std::lock_guard lock(wakeLock_);
    wake_ = semaphore;
  }
  if (source_ == &multimedia_ && multimedia_.IsPeriodic() && period_ > 0) {
    multimedia_.BeginResolution();
    LoopOnOwnPeriod(semaphore);
    multimedia_.EndResolution();
  } else {
    source_->Begin(period_, &TimerCallback::ReleaseSemaphore, semaphore);
    while (!stop_.load()) {
      Platform::WaitForSingleObject(semaphore, Platform::INFINITE);
      if (callback_) callback_(userData_);
    }
    source_->End();
  }
  {
    const std::lock_guard lock(wakeLock_);
    wake_ = nullptr;
  }
  Platform::CloseHandle(semaphore);
}

void TimerCallback::LoopOnOwnPeriod(void* semaphore) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(period_);
  Clock::time_point due = Clock::now() + period;
  while (!stop_.load()) {
    const Clock::time_point now = Clock::now();
    if (now < due) {
      // Rounded up: the tick comes at its due time or just after, never
      // before. A release (Stop) is a tick of its own, as on the timer.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
      if (Platform::WaitForSingleObject(static_cast<Platform::HANDLE>(semaphore),
                                        static_cast<std::uint32_t>(wait.count())) != Platform::WAIT_OBJECT_0)
        continue;
    } else {
      // Stay on the grid; ticks missed while the callback ran late merge
      // into this one.
      due += ((now - due) / period + 1) * period;
    }
    if (callback_) callback_(userData_);
  }
}

}  // namespace YORB::Ulka::Engine::Common::Timer
