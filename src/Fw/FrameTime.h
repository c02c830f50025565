#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Fw::SceneObject {

// The time one frame step covers, in engine ticks (300000 a second). Frame
// tasks are handed the frame's tick counter; work that runs later (on a
// render-interface worker) takes a FrameTime by value, because the counter
// moves on with the next frame.
class FrameTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 300000;
  // Motions count their time in frames of 1/30 second.
  static constexpr float kMotionFramesPerSecond = 30.0f;

  constexpr FrameTime() = default;
  constexpr explicit FrameTime(std::int64_t ticks) : ticks_(ticks) {}
  // A task's argument; no counter is no time.
  static constexpr FrameTime FromTaskArgument(const std::int64_t* ticks) {
    return FrameTime(ticks != nullptr ? *ticks : 0);
  }

  constexpr std::int64_t GetTicks() const { return ticks_; }
  constexpr bool IsPositive() const { return ticks_ > 0; }
  constexpr float GetSeconds() const {
    return static_cast<float>(ticks_) / static_cast<float>(kTicksPerSecond);
  }
  constexpr float GetMotionFrames() const {
    return static_cast<float>(ticks_) * kMotionFramesPerSecond / static_cast<float>(kTicksPerSecond);
  }
  // The form the frame tasks' methods take (a pointer to the counter).
  std::int64_t* GetTaskArgument() { return &ticks_; }

 private:
  std::int64_t ticks_ = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
