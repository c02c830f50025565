#include "src/Sd/LayoutSoundDriverPort.h"

#include "src/Sd/Layout/LayoutSoundPort.h"

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Driver/XA2/IVoice.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"

namespace YORB::Ulka::Engine::Sd {

namespace {
// The curves under which a layout sound's gain is shaped again, and the
// shape it takes.
constexpr std::int32_t kShapedCurveA = 3;
constexpr std::int32_t kShapedCurveB = 5;
constexpr std::int32_t kLayoutCurve = 2;

class LayoutSoundDriverPort final : public Layout::ILayoutSoundPort {
 public:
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

}  // namespace

Layout::ILayoutSoundPort& GetLayoutSoundDriverPort() {
  static LayoutSoundDriverPort port;
  return port;
}

std::int32_t LayoutSoundDriverPort::CreateSound(std::int32_t bankHandle, std::int32_t index,
                                                const float* position, std::uint32_t parameterLow,
                                                std::uint32_t parameterHigh) {
  Memory::ScopedLock guard(GetFacadeLock());
  Driver::ISoundDriver* driver = GetSoundDriver();
  return driver != nullptr
             ? driver->CreateSoundDirect(bankHandle, index, position, parameterLow, parameterHigh)
             : 0;
}

bool LayoutSoundDriverPort::IsAlive(std::int32_t handle) {
  return IsSoundPlaying(handle);
}

void LayoutSoundDriverPort::Play(std::int32_t handle) {
  PlaySoundHandle(handle, 0);
}

void LayoutSoundDriverPort::PlayFaded(std::int32_t handle, std::int32_t fadeMs, float volume,
                                      float startVolume) {
  PlaySoundHandleEx(handle, fadeMs, volume, startVolume, 0);
}

void LayoutSoundDriverPort::Stop(std::int32_t handle, std::int32_t fadeMs) {
  StopSound(handle, fadeMs);
}

void LayoutSoundDriverPort::Pause(std::int32_t handle, std::int32_t fadeMs) {
  PauseSound(handle, fadeMs);
}

void LayoutSoundDriverPort::Resume(std::int32_t handle, std::int32_t fadeMs) {
  ResumeSound(handle, fadeMs);
}

void LayoutSoundDriverPort::SetVolume(std::int32_t handle, float volume, std::int32_t fadeMs) {
  SetSoundVolume(handle, volume, fadeMs);
}

void LayoutSoundDriverPort::SetPitch(std::int32_t handle, float pitch, std::int32_t fadeMs) {
  SetSoundPitch(handle, pitch, fadeMs);
}

void LayoutSoundDriverPort::SetVolumeFactor(std::int32_t handle, float factor) {
  SetSoundVolumeFactor(handle, factor);
}

void LayoutSoundDriverPort::SetPitchFactor(std::int32_t handle, float factor) {
  SetSoundPitchFactor(handle, factor);
}

void LayoutSoundDriverPort::SetPosition(std::int32_t handle, const float* position) {
  SetSoundPosition(handle, position);
}

void LayoutSoundDriverPort::SetMix(std::int32_t handle, const Layout::LayoutMix& mix) {
  Driver::XA2::PanRecord record;
  record.closeness = mix.closeness;
  record.centre = mix.centre;
  record.flags = mix.flags;
  SetSoundMix(handle, mix.pan, mix.elevation, record);
}

void LayoutSoundDriverPort::SetHicut(std::int32_t handle, float hicut) {
  SetSoundFilter(handle, hicut);
}

void LayoutSoundDriverPort::SetParameter(std::int32_t handle, float value) {
  SetSoundParameter(handle, value);
}

float LayoutSoundDriverPort::CurveGain(float gain) {
  const std::int32_t curve = GetVolumeCurve();
  if (curve != kShapedCurveA && curve != kShapedCurveB) return gain;
  return ApplyVolumeCurve(gain, false, kLayoutCurve);
}

}  // namespace YORB::Ulka::Engine::Sd
