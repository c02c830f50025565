#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Sd::Layout {

// The 2D mix a layout sound pushes: pan in [-2, 2), elevation, and the pan
// record the panner reads (closeness, centre factor, flags: bit 1 front pair
// only, bit 3 channel 3 only).
struct LayoutMix {
  float pan = 0.0f;
  float elevation = 0.0f;
  float closeness = 0.0f;
  float centre = 0.0f;
  std::uint32_t flags = 0;
};

// What a layout sound asks of the driver sound it plays, by handle. The
// sound system installs one on its layout manager; a handle that names no
// live sound does nothing and answers the fallback (false, 0).
class ILayoutSoundPort {
 public:
  virtual ~ILayoutSoundPort() = default;
  // A new sound of the bank, created and not started; 0 when none.
  virtual std::int32_t CreateSound(std::int32_t bankHandle, std::int32_t index, const float* position,
                                   std::uint32_t parameterLow, std::uint32_t parameterHigh) = 0;
  virtual bool IsAlive(std::int32_t handle) = 0;
  virtual void Play(std::int32_t handle) = 0;
  virtual void PlayFaded(std::int32_t handle, std::int32_t fadeMs, float volume, float startVolume) = 0;
  virtual void Stop(std::int32_t handle, std::int32_t fadeMs) = 0;
  virtual void Pause(std::int32_t handle, std::int32_t fadeMs) = 0;
  virtual void Resume(std::int32_t handle, std::int32_t fadeMs) = 0;
  virtual void SetVolume(std::int32_t handle, float volume, std::int32_t fadeMs) = 0;
  virtual void SetPitch(std::int32_t handle, float pitch, std::int32_t fadeMs) = 0;
  virtual void SetVolumeFactor(std::int32_t handle, float factor) = 0;
  virtual void SetPitchFactor(std::int32_t handle, float factor) = 0;
  virtual void SetPosition(std::int32_t handle, const float* position) = 0;
  virtual void SetMix(std::int32_t handle, const LayoutMix& mix) = 0;
  // The low-pass amount, 1 = open.
  virtual void SetHicut(std::int32_t handle, float hicut) = 0;
  virtual void SetParameter(std::int32_t handle, float value) = 0;
  // The gain a 2D layout sound pushes as its volume factor (the sound
  // system's volume curve for layout sounds).
  virtual float CurveGain(float gain) { return gain; }
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
