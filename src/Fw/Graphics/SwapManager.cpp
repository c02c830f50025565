#include "src/Fw/Graphics/SwapManager.h"

#include "platform/Kernel/Interlocked.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"
#include "platform/Kernel/Time.h"
#include "src/Common/EngineThread.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Threading/FrameServices.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {
namespace {

namespace GRC = Dw::RenderInterface::GRC;

SwapManager* g_instance = nullptr;

}  // namespace

SwapManager::SwapManager() {
  swapEvent_ = Platform::CreateEvent(false, true);
  g_instance = this;
}

SwapManager::~SwapManager() {
  if (g_instance == this) g_instance = nullptr;
  timer_.Stop();
  if (swapEvent_) Platform::CloseHandle(swapEvent_);
}

SwapManager* SwapManager::Instance() {
  return g_instance;
}

bool SwapManager::Start(Common::Timer::TickSource* source) {
  swapRate_.store(kSwapRate);
  frameRate_.store(kSwapRate);
  frameFinished_.store(kFrameFinished);
  lastCount_ = 0;
  countdown_ = 0;
  std::int64_t frequency = 0;
  frequency_ = Platform::QueryPerformanceFrequency(&frequency) ? frequency : 0;
  Common::ThreadParameters parameters;
  parameters.name = kThreadName;
  parameters.stackSize = kThreadStackSize;
  parameters.priority = kThreadPriority;
  parameters.idealProcessor = kThreadIdealProcessor;
  return timer_.Start(kPacingPeriodMs, &SwapManager::PacingStep, this, parameters,
                      source != nullptr ? source : &boundaryTicks_);
}

void SwapManager::Stop() {
  timer_.Stop();
}

void SwapManager::BeginDraw() {
  GRC::BeginFrame();
}

void SwapManager::ResetDeviceState() {
  GRC::ResetBindings();
}

void SwapManager::Swap() {
  GRC::NotifyEndOfFrame();
  GRC::Present();
  Dw::RenderInterface::RenderTargetSet::Current().BindDisplayTargets();
  ResetDeviceState();
  frameFinished_.store(kFrameFinished);
}

void SwapManager::PacingStep(void* self) {
  static_cast<SwapManager*>(self)->Step();
}

void SwapManager::Step() {
  const std::int64_t toNextBoundary = StepCounts();
  const std::lock_guard lock(pacingLock_);
  if (pacingHeld_) {
    pacingAsleep_ = true;
    return;
  }
  // An on-demand source sleeps until the next period boundary; the periodic
  // one ignores the request and ticks on.
  timer_.ScheduleNextTick(toNextBoundary > 0 ? MillisecondsFor(toNextBoundary) : kPacingPeriodMs);
}

void SwapManager::SetPacingHeld(bool held) {
  const std::lock_guard lock(pacingLock_);
  pacingHeld_ = held;
  if (!held && pacingAsleep_) {
    pacingAsleep_ = false;
    timer_.ScheduleNextTick(kPacingPeriodMs);
  }
}

bool SwapManager::IsPacingHeld() const {
  const std::lock_guard lock(pacingLock_);
  return pacingHeld_;
}

std::uint32_t SwapManager::MillisecondsFor(std::int64_t counts) const {
  if (frequency_ <= 0) return kPacingPeriodMs;
  // Rounded up: the tick comes at the boundary or just after it, never before.
  const std::int64_t ms = (counts * 1000 + frequency_ - 1) / frequency_;
  return ms < 1 ? 1u : static_cast<std::uint32_t>(ms);
}

// One pacing step; answers the counts to the next period boundary (0 when
// there is no period to count).
std::int64_t SwapManager::StepCounts() {
  std::int64_t counter = 0;
  if (!Platform::QueryPerformanceCounter(&counter)) counter = 0;
  std::int64_t elapsed = counter - lastCount_;
  // A counter that went back (or cannot be read) starts the count again
  // rather than counting a negative time.
  if (elapsed < 0) {
    lastCount_ = counter;
    return 0;
  }
  const float swapRate = swapRate_.load(std::memory_order_relaxed);
  std::int64_t period;
  if (swapRate > 0.0f) {
    period =
        static_cast<std::int64_t>(static_cast<double>(static_cast<std::uint64_t>(frequency_)) / swapRate);
    // Without a frequency there is no period to count.
    if (period <= 0) return 0;
    if (elapsed < period) return period - elapsed;
  } else {
    period = elapsed;
  }
  do {
    lastCount_ += period;
    elapsed -= period;
    countdown_ = countdown_ > 0 ? countdown_ - 1 : 0;
    if (countdown_ == 0 && frameFinished_.load() == kFrameFinished) {
      Stamp(counter);
      const float frameRate = frameRate_.load(std::memory_order_relaxed);
      countdown_ = frameRate > 0.0f
                       ? static_cast<std::int32_t>(static_cast<double>(swapRate) / frameRate + 0.0001)
                       : 1;
      frameFinished_.store(0);
    }
  } while (period > 0 && elapsed >= period);
  return swapRate > 0.0f ? period - elapsed : 0;
}

void SwapManager::LockRing() {
  while (Platform::InterlockedExchange(&ringLock_, 1) != 0) {
  }
}

void SwapManager::UnlockRing() {
  Platform::InterlockedExchange(&ringLock_, 0);
}

void SwapManager::Stamp(std::int64_t counter) {
  const std::uint64_t microseconds = frequency_ > 0 ? static_cast<std::uint64_t>(counter) * 1000000ull /
                                                          static_cast<std::uint64_t>(frequency_)
                                                    : 0;
  LockRing();
  swapTimes_[ringIndex_] = microseconds;
  ringIndex_ = (ringIndex_ + 1) % kSwapTimeCount;
  UnlockRing();
  Platform::InterlockedExchange(&swapSignalled_, 1);
  Platform::SetEvent(swapEvent_);
}

void SwapManager::Signal() {
  std::int64_t counter = 0;
  if (!Platform::QueryPerformanceCounter(&counter)) counter = 0;
  Stamp(counter);
}

void SwapManager::WaitForSwap() {
  if (beforeWait_) beforeWait_();
  Platform::WaitForSingleObject(swapEvent_, Platform::INFINITE);
  Platform::InterlockedExchange(&swapSignalled_, 0);
}

bool SwapManager::IsSwapSignalled() {
  return Platform::InterlockedCompareExchange(&swapSignalled_, 0, 0) != 0;
}

std::uint64_t SwapManager::GetSwapTime(int n, bool locked) {
  if (locked) LockRing();
  const int index = ((ringIndex_ - n - 1) % kSwapTimeCount + kSwapTimeCount) % kSwapTimeCount;
  const std::uint64_t stamp = swapTimes_[index];
  if (locked) UnlockRing();
  return stamp;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
