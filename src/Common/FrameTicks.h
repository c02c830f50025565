#pragma once

#include <cstdint>
#include <type_traits>

namespace YORB::Ulka::Engine::Common {

// Engine time is counted in ticks: 300000 a second, 300 a millisecond.
inline constexpr std::int64_t kTicksPerSecond = 300'000;
inline constexpr std::int64_t kTicksPerMillisecond = kTicksPerSecond / 1000;
// Motions (and the application's frame units) count frames of 1/30 second.
inline constexpr std::int64_t kMotionFramesPerSecond = 30;

// A span of engine time, in ticks; above all the time one frame step covers.
// The frame hands its update and interval tasks a pointer to its elapsed
// FrameTicks (the task manager's run argument); work that runs later (on a
// render-interface worker) takes a copy, because the frame's value moves on
// with the next frame. The conversions keep the precision each consumer has
// always used: single-precision ones compute in float throughout, the others
// in double.
class FrameTicks {
 public:
  constexpr FrameTicks() = default;
  constexpr explicit FrameTicks(std::int64_t ticks) : ticks_(ticks) {}
  // A task's argument; no argument is no time.
  static constexpr FrameTicks FromTaskArgument(const FrameTicks* ticks) {
    return ticks != nullptr ? *ticks : FrameTicks();
  }

  constexpr std::int64_t GetTicks() const { return ticks_; }
  constexpr bool IsZero() const { return ticks_ == 0; }
  constexpr bool IsPositive() const { return ticks_ > 0; }

  // ticks / 300000 in double precision.
  constexpr double GetSeconds() const {
    return static_cast<double>(ticks_) / static_cast<double>(kTicksPerSecond);
  }
  // ticks / 300000 in single precision.
  constexpr float GetSecondsFloat() const {
    return static_cast<float>(ticks_) / static_cast<float>(kTicksPerSecond);
  }
  // ticks x 30 / 300000 in single precision.
  constexpr float GetMotionFrames() const {
    return static_cast<float>(ticks_) * static_cast<float>(kMotionFramesPerSecond) /
           static_cast<float>(kTicksPerSecond);
  }
  // ticks x 30 / 300000 in double precision.
  constexpr double GetMotionFramesDouble() const {
    return static_cast<double>(ticks_) * static_cast<double>(kMotionFramesPerSecond) /
           static_cast<double>(kTicksPerSecond);
  }

  // The task manager's run argument for this value.
  FrameTicks* GetTaskArgument() { return this; }

  friend constexpr bool operator==(FrameTicks, FrameTicks) = default;

 private:
  std::int64_t ticks_ = 0;
};

static_assert(std::is_trivially_copyable_v<FrameTicks> && sizeof(FrameTicks) == sizeof(std::int64_t));

}  // namespace YORB::Ulka::Engine::Common
