#include "src/Common/TimerCallback.h"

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
  timerId_ = Platform::timeSetEvent(periodMs, 0, &MultimediaTickSource::OnTimer,
                                    reinterpret_cast<std::uintptr_t>(this), Platform::TIME_PERIODIC);
}

void MultimediaTickSource::End() {
  if (timerId_) Platform::timeKillEvent(timerId_);
  timerId_ = 0;
  Platform::timeEndPeriod(timerPeriod_);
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
  thread_.Join();
  period_ = 0;
  callback_ = nullptr;
  userData_ = nullptr;
  stop_.store(false);
  return 0;
}

void TimerCallback::ReleaseSemaphore(void* semaphore) {
  // A semaphore of maximum 1 refuses a second release: ticks that come while
  // the callback still runs merge into one.
  Platform::ReleaseSemaphore(static_cast<Platform::HANDLE>(semaphore), 1);
}

void TimerCallback::Loop() {
  Platform::HANDLE semaphore = Platform::CreateSemaphore(0, 1);
  source_->Begin(period_, &TimerCallback::ReleaseSemaphore, semaphore);
  while (!stop_.load()) {
    Platform::WaitForSingleObject(semaphore, Platform::INFINITE);
    if (callback_) callback_(userData_);
  }
  source_->End();
  Platform::CloseHandle(semaphore);
}

}  // namespace YORB::Ulka::Engine::Common::Timer
