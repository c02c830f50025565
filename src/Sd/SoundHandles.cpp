#include "src/Sd/SoundHandles.h"

#include <algorithm>

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Container/RootSound.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Driver/SoundDriver.h"

namespace YORB::Ulka::Engine::Sd {

namespace {

using Guard = Memory::ScopedLock;
using Container::RootSound;
using Container::SoundContainer;
constexpr float kDefaultPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};

SoundContainer* Sounds() {
  auto* driver = dynamic_cast<Driver::SoundDriver*>(GetSoundDriver());
  return driver ? dynamic_cast<SoundContainer*>(driver->GetSoundContainer()) : nullptr;
}

// Runs visit on the live sound the resolved handle names, under the facade
// and container locks; fallback otherwise.
template <class R, class Visit>
R WithSound(std::int32_t handle, R fallback, Visit visit, bool resolve = true) {
  if (handle <= 0) return fallback;
  Guard guard(GetFacadeLock());
  SoundContainer* sounds = Sounds();
  if (!sounds) return fallback;
  std::lock_guard<std::recursive_mutex> lock(sounds->GetLock());
  RootSound* sound = sounds->Find(resolve ? sounds->Resolve(handle) : handle);
  return sound ? visit(sound) : fallback;
}

template <class Visit>
void WithSound(std::int32_t handle, Visit visit) {
  WithSound<int>(handle, 0, [&](RootSound* sound) {
    visit(sound);
    return 0;
  });
}

}  // namespace

std::int32_t PlaySound(std::int32_t bankHandle, std::int32_t index, std::int32_t playFlags) {
  Guard guard(GetFacadeLock());
  Driver::ISoundDriver* driver = GetSoundDriver();
  return driver ? driver->CreateSoundByIndex(bankHandle, index, kDefaultPosition, playFlags, 0, 0) : 0;
}

std::int32_t PlaySoundAt(std::int32_t bankHandle, std::int32_t index, float volume, const float* position) {
  Guard guard(GetFacadeLock());
  Driver::ISoundDriver* driver = GetSoundDriver();
  if (!driver) return 0;
  const std::int32_t handle = driver->CreateSoundDirect(bankHandle, index, kDefaultPosition, 0, 0);
  if (handle == 0) return 0;
  SetSoundVolume(handle, volume, 0);
  if (position) SetSoundPosition(handle, position);
  PlaySoundHandle(handle, 0);
  return GetSoundHandle(handle);
}

void SetSoundPlayLog(bool on) {
  Guard guard(GetFacadeLock());
  if (SoundContainer* sounds = Sounds()) sounds->SetPlayLog(on);
}

std::int32_t GetSoundHandle(std::int32_t handle) {
  return WithSound<std::int32_t>(handle, 0, [](RootSound* sound) {
    return sound->GetActiveHandle() != 0 ? sound->GetActiveHandle() : sound->GetHandle();
  });
}

bool IsSoundPlaying(std::int32_t handle) {
  return WithSound<bool>(handle, false, [](RootSound*) { return true; });
}

std::int32_t PlaySoundHandle(std::int32_t handle, std::int32_t startOffsetMs) {
  return WithSound<std::int32_t>(handle, Container::kPlayNoSound, [&](RootSound* sound) {
    if (sound->IsStarted()) return static_cast<std::int32_t>(Container::kPlayAlreadyStarted);
    if (startOffsetMs != 0 && !sound->Seek(startOffsetMs)) {
      sound->Stop(0);
      return static_cast<std::int32_t>(Container::kPlaySeekFailed);
    }
    return sound->Play();
  });
}

std::int32_t PlaySoundHandleEx(std::int32_t handle, std::int32_t fadeInMs, float volume, float startVolume,
                               std::int32_t startOffsetMs) {
  return WithSound<std::int32_t>(handle, Container::kPlayNoSound, [&](RootSound* sound) {
    if (startOffsetMs != 0 && !sound->Seek(startOffsetMs)) {
      sound->Stop(0);
      return static_cast<std::int32_t>(Container::kPlaySeekFailed);
    }
    if (fadeInMs != 0) {
      sound->AllowVolumeChange(1);
      sound->SetVolume(startVolume, 0);
      sound->AllowVolumeChange(1);
      sound->SetVolume(volume, fadeInMs);
    } else {
      sound->SetVolume(volume, 0);
    }
    if (sound->IsStarted()) return static_cast<std::int32_t>(Container::kPlayAlreadyStarted);
    return sound->Play();
  });
}

void StopSound(std::int32_t handle, std::int32_t fadeMs) {
  WithSound(handle, [&](RootSound* sound) {
    if (fadeMs != 0) sound->AllowVolumeChange(1);
    sound->Stop(fadeMs);
  });
}

void StopUnresolvedSound(std::int32_t handle) {
  WithSound<int>(
      handle, 0,
      [](RootSound* sound) {
        sound->Stop(0);
        return 0;
      },
      false);
}

void StopSoundNow(std::int32_t handle) {
  WithSound(handle, [](RootSound* sound) { sound->StopNow(); });
}

void PauseSound(std::int32_t handle, std::int32_t fadeMs) {
  WithSound(handle, [&](RootSound* sound) {
    if (fadeMs != 0) sound->AllowVolumeChange(1);
    sound->Pause(fadeMs);
  });
}

void ResumeSound(std::int32_t handle, std::int32_t fadeMs) {
  WithSound(handle, [&](RootSound* sound) {
    if (fadeMs != 0) sound->AllowVolumeChange(1);
    sound->Resume(fadeMs);
  });
}

bool IsSoundStarted(std::int32_t handle) {
  return WithSound<bool>(handle, false, [](RootSound* sound) { return sound->IsStarted(); });
}

bool IsSoundPaused(std::int32_t handle) {
  return WithSound<bool>(handle, false, [](RootSound* sound) { return sound->IsHeldPaused(); });
}

void SetSoundVolume(std::int32_t handle, float volume, std::int32_t fadeMs) {
  WithSound(handle, [&](RootSound* sound) { sound->SetVolume(volume, fadeMs); });
}

float GetSoundVolume(std::int32_t handle) {
  return WithSound<float>(handle, 0.0f, [](RootSound* sound) { return sound->GetVolumeLevel(); });
}

void SetSoundPitch(std::int32_t handle, float pitch, std::int32_t fadeMs) {
  WithSound(handle, [&](RootSound* sound) { sound->SetPitch(pitch, fadeMs); });
}

void SetSoundPan(std::int32_t handle, float pan, std::int32_t fadeMs) {
  WithSound(handle, [&](RootSound* sound) { sound->SetPan(pan, fadeMs); });
}

void SetSoundPosition(std::int32_t handle, const float* position) {
  if (!position) return;
  WithSound(handle, [&](RootSound* sound) { sound->SetPosition(position); });
}

void SetSoundFilter(std::int32_t handle, float frequency) {
  WithSound(handle, [&](RootSound* sound) { sound->SetFilter(frequency); });
}

void SetSoundMix(std::int32_t handle, float pan, float elevation, const Driver::XA2::PanRecord& record) {
  WithSound(handle, [&](RootSound* sound) { sound->SetPanPosition(pan, elevation, record); });
}

void SetSoundParameter(std::int32_t handle, float value) {
  WithSound(handle, [&](RootSound* sound) { sound->SetParameter(std::clamp(value, 0.0f, 1.0f)); });
}

void SetSoundVolumeFactor(std::int32_t handle, float factor) {
  WithSound(handle, [&](RootSound* sound) { sound->SetVolumeFactor(factor); });
}

void SetSoundPitchFactor(std::int32_t handle, float factor) {
  WithSound(handle, [&](RootSound* sound) { sound->SetPitchFactor(factor); });
}

void SetSoundLinkWord(std::int32_t handle, std::int32_t word) {
  WithSound(handle, [&](RootSound* sound) { sound->SetLinkWord(word); });
}

void SetSoundTag(std::int32_t handle, std::int32_t tag) {
  WithSound(handle, [&](RootSound* sound) { sound->SetTag(tag); });
}

void ReleaseSoundLoop(std::int32_t handle) {
  WithSound(handle, [](RootSound* sound) { sound->ReleaseLoop(); });
}

void AttachSoundListener(std::int32_t handle, Container::ISoundEndListener* listener) {
  WithSound(handle, [&](RootSound* sound) { sound->AddListener(listener); });
}

void DetachSoundListener(std::int32_t handle, Container::ISoundEndListener* listener) {
  WithSound(handle, [&](RootSound* sound) { sound->RemoveListener(listener); });
}

std::int32_t GetSoundBusNumber(std::int32_t handle) {
  return WithSound<std::int32_t>(handle, 0, [](RootSound* sound) { return sound->GetBusNumber(); });
}

std::uint8_t GetSoundChannelCount(std::int32_t handle) {
  return WithSound<std::uint8_t>(handle, 0, [](RootSound* sound) {
    return static_cast<std::uint8_t>(sound->GetChannelCount() & 0xFFu);
  });
}

void SetSoundRamp(std::int32_t handle, float from, float to, std::int32_t ms) {
  WithSound(handle, [&](RootSound* sound) { sound->SetRamp(from, to, ms); });
}

}  // namespace YORB::Ulka::Engine::Sd
