#pragma once

#include <cstdint>

#include "src/Common/IApplicationConfiguration.h"

namespace YORB::Ulka::Engine::Fw::Framework {

// The framework's frame-timing settings and the rule that turns a measured
// frame delta into the elapsed ticks every update and interval task receives.
class ApplicationConfiguration : public Common::ISceneObject::IApplicationConfiguration {
 public:
  static constexpr float kDefaultFrameRate = 29.97003f;
  static constexpr float kDefaultMinimumFrameRate = 14.985015f;

  ApplicationConfiguration() = default;
  ~ApplicationConfiguration() override = default;

  void SetFrameRate(float framesPerSecond) override {
    frameRate_ = framesPerSecond;
    nominalTicks_ = NominalTicks(framesPerSecond);
  }
  float GetFrameRate() const override { return frameRate_; }
  void SetMinimumFrameRate(float framesPerSecond) override {
    minimumFrameRate_ = framesPerSecond;
    elapsedCap_ = ElapsedCap(framesPerSecond);
  }
  float GetMinimumFrameRate() const override { return minimumFrameRate_; }
  void SetVariableFrameTime(bool variable) override { variableFrameTime_ = variable; }
  bool IsVariableFrameTime() const override { return variableFrameTime_; }
  void SetSpareFlag(bool flag) override { spareFlag_ = flag; }
  bool GetSpareFlag() const override { return spareFlag_; }
  bool IsPaused() const override { return paused_; }
  void SetPaused(bool paused) override { paused_ = paused; }
  bool IsReducedFrame() const override { return reducedFrame_; }
  void SetReducedFrame(bool reduced) override { reducedFrame_ = reduced; }
  std::int32_t& GetStepTicks() override { return stepTicks_; }
  void SetStepTicks(std::int32_t ticks) override { stepTicks_ = ticks; }
  float GetTimeScale() const override { return timeScale_; }
  void SetTimeScale(float scale) override { timeScale_ = scale; }

  // The cap on one frame's elapsed ticks: one frame of the minimum frame
  // rate (20019 with the default), 0 when there is no minimum.
  std::int64_t GetElapsedCap() const { return elapsedCap_; }
  // The elapsed ticks of a frame whose measured delta is deltaTicks: capped,
  // fixed to one nominal frame without variable frame time, zero while paused,
  // plus the pending step, scaled. Consumes the pending step.
  std::int64_t TakeElapsedTicks(std::int64_t deltaTicks);

 private:
  // Both divide, so they are worked out when a rate is set, not every frame.
  static std::int64_t ElapsedCap(float minimumFrameRate);
  static std::int64_t NominalTicks(float frameRate);

  float frameRate_ = kDefaultFrameRate;
  float minimumFrameRate_ = kDefaultMinimumFrameRate;
  bool variableFrameTime_ = true;
  bool spareFlag_ = false;
  bool reducedFrame_ = false;
  bool paused_ = false;
  std::int32_t stepTicks_ = 0;
  float timeScale_ = 1.0f;
  std::int64_t elapsedCap_ = ElapsedCap(kDefaultMinimumFrameRate);
  std::int64_t nominalTicks_ = NominalTicks(kDefaultFrameRate);
};

}  // namespace YORB::Ulka::Engine::Fw::Framework
