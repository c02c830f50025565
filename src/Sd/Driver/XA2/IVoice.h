#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// The eight-channel levels a pan asks for: closeness, centre value, a
// reserved word and the flag byte in the low byte of the fourth word.
struct PanRecord {
  float closeness = 0.0f;
  float centre = 0.0f;
  std::uint32_t reserved = 0;
  std::uint32_t flags = 0;
};

class ReserveRegion;

// Where a streamed sound's data lies: the stream bank's ring (the file
// reader keeps it filled), the data start inside it, the sound's data bytes
// in the file, and the reserve region its transfer is carved from.
struct StreamRing {
  std::uint8_t* ring = nullptr;
  std::uint32_t startOffset = 0;
  std::uint32_t total = 0;
  ReserveRegion* reserve = nullptr;
};

// What a voice asks of the track that owns it and of the sound system around
// it. The track answers for the sound; the sound system parts (output voices,
// the volume curve, the listener levels) come through the same object so
// that the voice needs nothing above the engine set-up.
class IVoiceHost {
 public:
  virtual ~IVoiceHost() = default;
  // The track's voice volume and frequency ratio now.
  virtual float GetVoiceVolume() const = 0;
  virtual float GetVoicePitch() const = 0;
  virtual bool IsMusic() const = 0;
  // 0 master, 1.. the numbered buses.
  virtual std::int32_t GetBusNumber() const = 0;
  virtual bool IsTrackFree() const = 0;
  // The voice's loop was ended and its data has run out: the track stops.
  virtual void StopFromVoice() = 0;
  // The sound system's answers.
  virtual bool IsOutputSilent() const = 0;
  virtual bool IsReverbBypassed() const = 0;
  virtual float ApplyVolumeCurve(float volume, bool music) const = 0;
  // False when no listener manager computes levels: the voice keeps its
  // output matrix.
  virtual bool ComputeLevels(float pan, float frontRear, float third, const PanRecord& record,
                             float* levels) const = 0;
  // The ring of the sound's stream; none (a null ring) refuses streaming.
  virtual StreamRing GetStreamRing() const { return {}; }
};

// One mixed voice of the driver.
class IVoice : public SdMemoryAllocator {
 public:
  static constexpr std::int32_t kOutputChannels = 8;

  virtual ~IVoice() = default;
  virtual void SetTrack(IVoiceHost* track) = 0;
  // In-memory playback of a wave record of recordSize bytes.
  virtual bool PrepareWave(const std::uint8_t* record, std::size_t recordSize, bool reverbSend) = 0;
  // Streamed playback over a ring; false where the voice has no transfer for
  // the codec.
  virtual bool PrepareStream(std::uint8_t* headerBlock, std::uint32_t ringSize, std::uint32_t waveOffset,
                             bool loop) = 0;
  virtual bool RestartStream(std::uint8_t* ring, std::uint32_t startOffset) = 0;
  virtual void Update(std::int32_t ms) = 0;
  virtual void Play() = 0;
  virtual bool Seek(std::int32_t ms) = 0;
  virtual std::uint32_t StreamBytesForTime(std::int32_t ms) const = 0;
  virtual void SoftStop() = 0;
  virtual void StopAtEnd() = 0;
  virtual void HardStop() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void SetVolume(float volume) = 0;
  virtual void SetMonoLevels(const float* levels) = 0;
  virtual void SetFrequencyRatio(float ratio) = 0;
  virtual void SetFilter(float frequency) = 0;
  virtual void SetReleaseTime(std::uint32_t timeWord) = 0;
  // Idle or stopped.
  virtual bool IsFinished() const = 0;
  virtual void Release() = 0;
  virtual std::uint32_t GetStreamPosition() const = 0;
  virtual void OnStreamDataWritten(std::uint32_t bytes) = 0;
  virtual std::uint32_t GetChannelCount() const = 0;
  virtual void SetLevels(std::uint32_t sourceChannels, const float* levels) = 0;
  virtual void SetPan(float pan, float frontRear, float third, const PanRecord& record) = 0;
  virtual void EndStreamLoop() = 0;
  virtual void SetSegmentSize(std::uint32_t bytes) = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
