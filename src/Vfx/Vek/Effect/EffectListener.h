#pragma once

namespace YORB::Ulka::Engine::Vfx::Vek {

class BaseUpdatableEffect;

// What an effect tells its owners. A listener may destroy the effect inside
// OnEffectEnded; the effect then tells no further listener.
class IEffectListener {
 public:
  virtual ~IEffectListener() = default;
  virtual void OnEffectReleased(BaseUpdatableEffect* effect) = 0;
  virtual void OnEffectStarted(BaseUpdatableEffect* effect) = 0;
  virtual void OnEffectLoopEnd(BaseUpdatableEffect* effect) = 0;
  virtual void OnEffectEnded(BaseUpdatableEffect* effect) = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
