#pragma once

#include "src/Sd/Layout/LayoutSoundPort.h"

namespace YORB::Ulka::Engine::Sd {

// The layout sounds' way to their driver sounds: the driver creates them in
// place (a sound of a 3D bus stays in the driver), the handle functions
// command them under the facade lock. The facade installs one on the layout
// manager it makes.
class LayoutSoundDriverPort final : public Layout::ILayoutSoundPort {
 public:
  static LayoutSoundDriverPort& Instance();

  std::int32_t CreateSound(std::int32_t bankHandle, std::int32_t index, const float* position,
                           std::uint32_t parameterLow, std::uint32_t parameterHigh) override;
  bool IsAlive(std::int32_t handle) override;
  void Play(std::int32_t handle) override;
  void PlayFaded(std::int32_t handle, std::int32_t fadeMs, float volume, float startVolume) override;
  void Stop(std::int32_t handle, std::int32_t fadeMs) override;
  void Pause(std::int32_t handle, std::int32_t fadeMs) override;
  void Resume(std::int32_t handle, std::int32_t fadeMs) override;
  void SetVolume(std::int32_t handle, float volume, std::int32_t fadeMs) override;
  void SetPitch(std::int32_t handle, float pitch, std::int32_t fadeMs) override;
  void SetVolumeFactor(std::int32_t handle, float factor) override;
  void SetPitchFactor(std::int32_t handle, float factor) override;
  void SetPosition(std::int32_t handle, const float* position) override;
  void SetMix(std::int32_t handle, const Layout::LayoutMix& mix) override;
  void SetHicut(std::int32_t handle, float hicut) override;
  void SetParameter(std::int32_t handle, float value) override;
  float CurveGain(float gain) override;
};

}  // namespace YORB::Ulka::Engine::Sd
