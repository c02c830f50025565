#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IDrawableObject;
}

namespace YORB::Ulka::Engine::Vfx::Vek {

class IEffectListener;

// The face every kind of effect shows its holders, single or group alike:
// the lifecycle, listeners, visibility and the drawables of its units. A
// single effect runs these on its own state; a group runs them over its
// members (and has no drawables of its own).
class IVekEffect {
 public:
  virtual ~IVekEffect() = default;

  virtual void AddListener(IEffectListener* listener) = 0;
  virtual void RemoveListener(IEffectListener* listener) = 0;
  // 0 unconformable, 1 full effect, 2 group.
  virtual std::int32_t GetEffectType() const = 0;
  virtual void Kill(bool releaseNow) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Replay() = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual bool IsFinished() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void RequestEnd(std::uint32_t mask) = 0;
  virtual void Delay(std::int64_t ticks) = 0;
  // Ticks the context's pre-roll runs the effect forward by (a live effect
  // only), and back to what is left of the effect data's life.
  virtual void AddRemainingFrames(std::int64_t ticks) = 0;
  virtual void ResetRemainingFrames() = 0;
  virtual void SetSpeed(float value) = 0;
  virtual bool IsLive() const = 0;

  virtual bool IsGroup() const = 0;
  virtual void UnregisterDrawables() = 0;
  virtual void RegisterDrawables() = 0;
  // The unit drawables in draw order (or from its end), skipping the first
  // `skip`, at most `capacity`; 0 while they are registered.
  virtual std::uint32_t ListDrawables(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                      std::uint32_t skip) const = 0;
  virtual std::uint32_t ListDrawablesReverse(IVfxObject::IDrawableObject** out, std::uint32_t capacity,
                                             std::uint32_t skip) const = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
