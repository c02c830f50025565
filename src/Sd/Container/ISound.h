#pragma once

#include <cstdint>

#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Driver/XA2/IVoice.h"

namespace YORB::Ulka::Engine::Sd::Driver {
class Bank;
}

namespace YORB::Ulka::Engine::Sd::Container {

class SoundTrack;

// Told when a sound ends: its link word when one is set, else its handle.
class ISoundEndListener {
 public:
  virtual ~ISoundEndListener() = default;
  virtual void OnSoundEnded(std::int32_t handleOrLink) = 0;
};

// Results of starting a sound.
enum PlayResult : std::int32_t {
  kPlayStarted = 0,
  kPlayNoSound = 2,
  kPlayAlreadyStarted = 3,
  kPlayStopping = 4,
  kPlayLoading = 7,
  kPlaySeekFailed = 8,
};

// One playing instance of a sound record, as the container and the
// controllers reach it.
class ISound : public SdMemoryAllocator {
 public:
  virtual ~ISound() = default;
  virtual std::int32_t Play() = 0;
  virtual std::int32_t SetStartDelay(std::int32_t ms) = 0;
  virtual bool Seek(std::int32_t ms) = 0;
  virtual void Stop(std::int32_t fadeMs) = 0;
  virtual void Pause(std::int32_t fadeMs) = 0;
  virtual void Resume(std::int32_t fadeMs) = 0;
  // False once the sound has ended.
  virtual bool Update(std::int32_t ms) = 0;
  virtual void StopNow() = 0;
  virtual void AllowVolumeChange(std::uint8_t allow) = 0;
  virtual void SetVolume(float value, std::int32_t ms) = 0;
  virtual void SetOutputLevels(const float* levels) = 0;
  virtual void SetPosition(const float* position) = 0;
  virtual void SetPitch(float value, std::int32_t ms) = 0;
  virtual void SetFilter(float frequency) = 0;
  virtual void SetPan(float value, std::int32_t ms) = 0;
  virtual void SetBusVolume(float volume) = 0;
  virtual void SetPitchScale(float scale) = 0;
  virtual void SetVolumeFactor(float factor) = 0;
  virtual void SetPitchFactor(float factor) = 0;
  virtual void AddListener(ISoundEndListener* listener) = 0;
  virtual void RemoveListener(ISoundEndListener* listener) = 0;
  virtual void SetLinkWord(std::int32_t word) = 0;
  virtual void SetParameter(float value) = 0;
  virtual void SetTag(std::int32_t handle) = 0;
  virtual void SetPanPosition(float panOffset, float third, const Driver::XA2::PanRecord& record) = 0;
  virtual void SetRamp(float from, float to, std::int32_t ms) = 0;
  virtual void SetOwnerKey(std::uint32_t low, std::uint32_t high) = 0;
  virtual std::int32_t GetBusNumber() const = 0;
  virtual std::int32_t GetPriority() const = 0;
  virtual std::int32_t GetTrackCount() const = 0;
  virtual SoundTrack* GetTrack(std::int32_t index) const = 0;
  virtual std::int32_t GetHandle() const = 0;
  virtual std::int32_t GetSelectedSequence() const = 0;
  virtual std::uint32_t GetStateFlags() const = 0;
  virtual std::int32_t GetPlayTime() const = 0;
  virtual std::int32_t GetSoundId() const = 0;
  virtual float GetParameter() const = 0;
  virtual std::uint8_t GetKind() const = 0;
  virtual std::uint32_t GetChannelCount() const = 0;
  virtual std::int32_t GetBankHandle() const = 0;
  // The play flags the driver handed to the sound's creation.
  virtual std::int32_t GetCreationArgument() const = 0;
  virtual float GetDuration() const = 0;
  virtual float GetVolume() const = 0;
  virtual std::int32_t GetActiveHandle() const = 0;
  // The program counter of the track that runs a sequence (multi sounds),
  // else -1.
  virtual std::int32_t GetProgramPosition(std::int32_t sequence) const = 0;
  virtual bool IsStarted() const = 0;
  virtual bool IsFinished() const = 0;
  virtual bool IsHeldPaused() const = 0;
  virtual bool IsHandle(std::int32_t handle) const = 0;
  virtual bool UsesBank(const Driver::Bank* bank) const = 0;
  virtual bool IsStream() const = 0;
  virtual bool IsLooping() const = 0;
  virtual void ReleaseLoop() = 0;
  virtual bool WantsReverbSend() const = 0;
  virtual bool IsVolumeFixed() const = 0;
  virtual bool IsPositionFixed() const = 0;
  virtual bool IsMusic() const = 0;
  virtual Driver::Bank* GetBank() const = 0;
  // The first of the bank's kind-data words (0 without a bank).
  virtual std::uint32_t GetBankData() const = 0;
  virtual void StartTracks() = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Container
