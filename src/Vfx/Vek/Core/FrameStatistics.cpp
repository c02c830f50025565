#include "src/Vfx/Vek/Core/FrameStatistics.h"

#include <algorithm>

#include "platform/Kernel/Time.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace {
constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
}  // namespace

std::atomic<bool> FrameStatistics::enabled_{false};

std::uint64_t FrameStatistics::Now() {
  std::int64_t counter = 0;
  std::int64_t frequency = 0;
  if (!Platform::QueryPerformanceCounter(&counter) || !Platform::QueryPerformanceFrequency(&frequency) ||
      counter < 0 || frequency <= 0)
    return 0;
  // Whole seconds first, so that the product stays within 64 bits.
  const auto c = static_cast<std::uint64_t>(counter);
  const auto f = static_cast<std::uint64_t>(frequency);
  return c / f * kMicrosecondsPerSecond + c % f * kMicrosecondsPerSecond / f;
}

void FrameStatistics::ClearFrame() {
  start_.fill(0);
  duration_.fill(0);
  for (auto& time : watchedTime_) time.store(0, std::memory_order_relaxed);
  sum_ = 0;
  current_.store(kNoSlot, std::memory_order_relaxed);
}

void FrameStatistics::Reset() {
  ClearFrame();
  watched_.store(nullptr, std::memory_order_relaxed);
}

void FrameStatistics::BeginFrame() {
  ClearFrame();
  const bool on = IsEnabled();
  // A listener may leave while it is told.
  const std::vector<IListener*> told = listeners_;
  for (IListener* listener : told) listener->OnFrameStatisticsReset(on);
}

void FrameStatistics::Open(std::int32_t slot) {
  if (!InRange(slot) || !IsEnabled()) return;
  start_[static_cast<std::size_t>(slot)] = Now();
  current_.store(slot, std::memory_order_relaxed);
}

void FrameStatistics::Close(std::int32_t slot) {
  if (!InRange(slot) || !IsEnabled()) return;
  const auto s = static_cast<std::size_t>(slot);
  const std::uint64_t now = Now();
  // A switch turned on between opening and closing leaves no start.
  duration_[s] = start_[s] != 0 && now >= start_[s] ? now - start_[s] : 0;
  if (slot != kRootUpdate) sum_ += duration_[s];
  current_.store(kNoSlot, std::memory_order_relaxed);
}

void FrameStatistics::AddWatchedTime(std::uint64_t microseconds) {
  const std::int32_t slot = GetCurrentSlot();
  if (InRange(slot))
    watchedTime_[static_cast<std::size_t>(slot)].fetch_add(microseconds, std::memory_order_relaxed);
}

std::uint64_t FrameStatistics::GetStart(std::int32_t slot) const {
  return InRange(slot) ? start_[static_cast<std::size_t>(slot)] : 0;
}

std::uint64_t FrameStatistics::GetDuration(std::int32_t slot) const {
  return InRange(slot) ? duration_[static_cast<std::size_t>(slot)] : 0;
}

std::uint64_t FrameStatistics::GetWatchedTime(std::int32_t slot) const {
  return InRange(slot) ? watchedTime_[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed) : 0;
}

void FrameStatistics::AddListener(IListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void FrameStatistics::RemoveListener(IListener* listener) {
  std::erase(listeners_, listener);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
