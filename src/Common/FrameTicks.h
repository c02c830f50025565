#pragma once

#include <cstdint>
#include <type_traits>

namespace YORB::Ulka::Engine::Common {

// Engine time is counted in ticks: 300000 a second, 300 a millisecond.
// Every other unit of time the engine, the application and the data files
// use is named here, once, as frames of so many a second and the ticks of
// one such frame; code converts with these names, never with the numbers.
inline constexpr std::int64_t kTicksPerSecond = 300'000;
inline constexpr std::int64_t kMillisecondsPerSecond = 1000;
inline constexpr std::int64_t kTicksPerMillisecond = kTicksPerSecond / kMillisecondsPerSecond;
// Motions (and the application's frame units) count frames of 1/30 second.
inline constexpr std::int64_t kMotionFramesPerSecond = 30;
inline constexpr std::int64_t kTicksPerMotionFrame = kTicksPerSecond / kMotionFramesPerSecond;
// The frame counts stored in cut records (lengths, blends, loop spans).
inline constexpr std::int64_t kRecordFramesPerSecond = 30;
inline constexpr std::int64_t kTicksPerRecordFrame = kTicksPerSecond / kRecordFramesPerSecond;
// The frames a cut's path and value curves are keyed in.
inline constexpr std::int64_t kCurveFramesPerSecond = 30;
inline constexpr std::int64_t kTicksPerCurveFrame = kTicksPerSecond / kCurveFramesPerSecond;
// The frames of effects: their curves' time, sprite and particle frames.
inline constexpr std::int64_t kEffectFramesPerSecond = 60;
inline constexpr std::int64_t kTicksPerEffectFrame = kTicksPerSecond / kEffectFramesPerSecond;
static_assert(kTicksPerSecond % kMillisecondsPerSecond == 0 &&
                  kTicksPerSecond % kMotionFramesPerSecond == 0 &&
                  kTicksPerSecond % kRecordFramesPerSecond == 0 &&
                  kTicksPerSecond % kCurveFramesPerSecond == 0 &&
                  kTicksPerSecond % kEffectFramesPerSecond == 0,
              "every unit is a whole number of ticks");

// A span of engine time, in ticks; above all the time one frame step covers.
// The frame hands its update and interval tasks its elapsed FrameTicks by
// value (the task manager's run time). The conversions keep the precision
// each consumer has always used: single-precision ones compute in float
// throughout, the others in double.
class FrameTicks {
 public:
  constexpr FrameTicks() = default;
  constexpr explicit FrameTicks(std::int64_t ticks) : ticks_(ticks) {}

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

  friend constexpr bool operator==(FrameTicks, FrameTicks) = default;

 private:
  std::int64_t ticks_ = 0;
};

static_assert(std::is_trivially_copyable_v<FrameTicks> && sizeof(FrameTicks) == sizeof(std::int64_t));

}  // namespace YORB::Ulka::Engine::Common
