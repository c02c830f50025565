#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Common::ISceneObject {

// The frame-timing settings as scene objects see them: the framework owns the
// one implementation and hands it to the world, which answers its own query
// for the application configuration with it.
class IApplicationConfiguration {
 public:
  virtual ~IApplicationConfiguration() = default;

  virtual void SetFrameRate(float framesPerSecond) = 0;
  virtual float GetFrameRate() const = 0;
  virtual void SetMinimumFrameRate(float framesPerSecond) = 0;
  virtual float GetMinimumFrameRate() const = 0;
  virtual void SetVariableFrameTime(bool variable) = 0;
  virtual bool IsVariableFrameTime() const = 0;
  virtual void SetSpareFlag(bool flag) = 0;
  virtual bool GetSpareFlag() const = 0;
  virtual bool IsPaused() const = 0;
  virtual void SetPaused(bool paused) = 0;
  virtual bool IsReducedFrame() const = 0;
  virtual void SetReducedFrame(bool reduced) = 0;
  // Writable: callers may add to the pending step directly.
  virtual std::int32_t& GetStepTicks() = 0;
  virtual void SetStepTicks(std::int32_t ticks) = 0;
  virtual float GetTimeScale() const = 0;
  virtual void SetTimeScale(float scale) = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
