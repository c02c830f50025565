#pragma once

#include <atomic>
#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Common/CutSceneObject.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Ticks are the engine's (Common::kTicksPerSecond a second); the process-wide ticks per frame follows the
// cut frame rate (10010 at 29.97003 frames a second, 10000 at 30).
inline constexpr std::int32_t kTicksPerSecond = static_cast<std::int32_t>(Engine::Common::kTicksPerSecond);

// Sets the ticks per frame from a frame rate and returns it; a rate that
// gives no whole tick (0, negative, not a number, above kTicksPerSecond) is refused
// and the value stays.
std::int32_t SetCutFrameRate(float framesPerSecond);
float GetCutFrameRate();

// The process-wide ticks per frame, as the cut frame rate is: every cut runs
// on the same tick length. Every running clip's clock reads it each frame,
// so the read is inline; only SetCutFrameRate writes it.
class TicksPerFrame {
 public:
  static constexpr auto kDefault = static_cast<std::int32_t>(Engine::Common::kTicksPerRecordFrame);
  static std::int32_t Get() { return value_.load(); }

 private:
  friend std::int32_t SetCutFrameRate(float framesPerSecond);
  static inline std::atomic<std::int32_t> value_{kDefault};
};

inline std::int32_t GetTicksPerFrame() {
  return TicksPerFrame::Get();
}

// A scheduler's clock.
class ScheduleTimer : public Common::CutSceneObject {
 public:
  void SetRate(float rate) { rate_.store(rate < 0.0f ? 0.0f : rate); }
  float GetRate() const { return useRate_ ? rate_.load() : 1.0f; }
  void SetUseRate(bool use) { useRate_ = use; }
  bool GetUseRate() const { return useRate_; }
  // The ticks of one frame at the current rate.
  std::int32_t GetStep() const {
    return static_cast<std::int32_t>(static_cast<float>(GetTicksPerFrame()) * GetRate());
  }
  // Advances one frame (plus a pending adjustment); the ticks advanced.
  std::int64_t Step();
  void StepBack() { time_ -= GetStep(); }
  void SetTime(std::int64_t time) { time_ = time; }
  std::int64_t GetTime() const { return time_; }
  float GetFrames() const { return static_cast<float>(time_) / static_cast<float>(GetTicksPerFrame()); }
  void SetAdjustment(std::int32_t ticks) { adjustment_ = ticks; }
  void ClearAdjustment() { adjustment_ = 0; }

 private:
  std::int64_t time_ = 0;
  std::int32_t adjustment_ = 0;
  std::atomic<float> rate_{1.0f};
  bool useRate_ = true;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
