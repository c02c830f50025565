#pragma once

// Sounds by handle: the facade's creation of single sounds and the commands
// a sound controller gives. Every call takes the facade lock; a handle of 0,
// a negative (layout) handle without a layout manager and a handle whose
// sound has ended do nothing and answer the fallback named. Fades and times
// are milliseconds; callers with ticks convert them (TicksToMilliseconds).

#include <cstdint>

namespace YORB::Ulka::Engine::Sd {

namespace Container {
class ISoundEndListener;
}
namespace Driver::XA2 {
struct PanRecord;
}

// Creates sound index of a bank, not started: the controller starts it.
// 0 without a driver or when no sound could be made.
std::int32_t PlaySound(std::int32_t bankHandle, std::int32_t index, std::int32_t playFlags);
// Creates the sound in the driver, sets its volume (no fade) and position
// and starts it; the handle, 0 when none.
std::int32_t PlaySoundAt(std::int32_t bankHandle, std::int32_t index, float volume, const float* position);
// A debug line per started sound (id, bus, volume).
void SetSoundPlayLog(bool on);

// The handle a command addresses (a multi-part sound's current part); 0.
std::int32_t GetSoundHandle(std::int32_t handle);
// The handle names a live sound (created, playing, paused or fading); false.
bool IsSoundPlaying(std::int32_t handle);
// 0 started; 3 already started; 4 stopping; 8 the start offset could not be
// reached; 2 no such sound.
std::int32_t PlaySoundHandle(std::int32_t handle, std::int32_t startOffsetMs);
std::int32_t PlaySoundHandleEx(std::int32_t handle, std::int32_t fadeInMs, float volume, float startVolume,
                               std::int32_t startOffsetMs);
void StopSound(std::int32_t handle, std::int32_t fadeMs);
void StopSoundNow(std::int32_t handle);
// Stop(0) on the sound the handle itself names, not on the part a
// multi-part sound plays now.
void StopUnresolvedSound(std::int32_t handle);
void PauseSound(std::int32_t handle, std::int32_t fadeMs);
void ResumeSound(std::int32_t handle, std::int32_t fadeMs);
bool IsSoundStarted(std::int32_t handle);
bool IsSoundPaused(std::int32_t handle);
void SetSoundVolume(std::int32_t handle, float volume, std::int32_t fadeMs);
// The sound-level volume value now (before bus and fade); 0.
float GetSoundVolume(std::int32_t handle);
void SetSoundPitch(std::int32_t handle, float pitch, std::int32_t fadeMs);
void SetSoundPan(std::int32_t handle, float pan, std::int32_t fadeMs);
void SetSoundPosition(std::int32_t handle, const float* position);
void SetSoundFilter(std::int32_t handle, float frequency);
// A layout sound's 2D mix: pan, elevation and the panner's record.
void SetSoundMix(std::int32_t handle, float pan, float elevation, const Driver::XA2::PanRecord& record);
// Clamped to [0, 1].
void SetSoundParameter(std::int32_t handle, float value);
void SetSoundVolumeFactor(std::int32_t handle, float factor);
void SetSoundPitchFactor(std::int32_t handle, float factor);
void SetSoundLinkWord(std::int32_t handle, std::int32_t word);
void SetSoundTag(std::int32_t handle, std::int32_t tag);
void ReleaseSoundLoop(std::int32_t handle);
void AttachSoundListener(std::int32_t handle, Container::ISoundEndListener* listener);
void DetachSoundListener(std::int32_t handle, Container::ISoundEndListener* listener);
std::int32_t GetSoundBusNumber(std::int32_t handle);
std::uint8_t GetSoundChannelCount(std::int32_t handle);
void SetSoundRamp(std::int32_t handle, float from, float to, std::int32_t ms);

}  // namespace YORB::Ulka::Engine::Sd
