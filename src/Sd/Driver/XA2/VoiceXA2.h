#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/XAudio2/XAudio2.h"
#include "src/Sd/Base/DynamicValue.h"
#include "src/Sd/Driver/XA2/DataTransfer.h"
#include "src/Sd/Driver/XA2/IVoice.h"
#include "src/Sd/Driver/XA2/VoiceFormat.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// A voice on one engine source voice, which exists only while a wave is
// prepared. In-memory waves of 16-bit PCM and MS-ADPCM go to the engine in
// one buffer; in-memory xWMA in one buffer with its packet table; Ogg
// Vorbis, in memory or streamed over the ring its track names, and streamed
// MS-ADPCM and xWMA are fed buffer by buffer from a data transfer (xWMA one
// packet per buffer). Streamed PCM is refused, so its track fails.
class VoiceXA2 : public IVoice, public Platform::XAudio2::IXAudio2VoiceCallback {
 public:
  enum State : std::int32_t {
    VoiceIdle = 0,
    VoicePrepared = 1,
    VoicePlaying = 2,
    VoicePaused = 3,
    VoiceReleasing = 4,
    VoicePlayingOut = 5,
    VoiceStopped = 6,
  };
  static constexpr float kMaxFrequencyRatio = 2.0f;
  static constexpr std::int32_t kMaxEndRetries = 1000;

  VoiceXA2() = default;
  ~VoiceXA2() override;
  VoiceXA2(const VoiceXA2&) = delete;
  VoiceXA2& operator=(const VoiceXA2&) = delete;

  void SetTrack(IVoiceHost* track) override { host_ = track; }
  bool PrepareWave(const std::uint8_t* record, std::size_t recordSize, bool reverbSend) override;
  bool PrepareStream(std::uint8_t* headerBlock, std::uint32_t ringSize, std::uint32_t waveOffset,
                     bool loop) override;
  bool RestartStream(std::uint8_t* ring, std::uint32_t startOffset) override;
  void Update(std::int32_t ms) override;
  void Play() override;
  bool Seek(std::int32_t ms) override;
  std::uint32_t StreamBytesForTime(std::int32_t ms) const override;
  void SoftStop() override;
  void StopAtEnd() override;
  void HardStop() override;
  void Pause() override;
  void Resume() override;
  void SetVolume(float volume) override;
  void SetMonoLevels(const float* levels) override;
  void SetFrequencyRatio(float ratio) override;
  void SetFilter(float frequency) override;
  void SetReleaseTime(std::uint32_t timeWord) override;
  bool IsFinished() const override;
  void Release() override;
  // The ring offset the stream's transfer has read to (0 without one).
  std::uint32_t GetStreamPosition() const override;
  void OnStreamDataWritten(std::uint32_t bytes) override;
  std::uint32_t GetChannelCount() const override { return header_.channels & 0xFFu; }
  void SetLevels(std::uint32_t sourceChannels, const float* levels) override;
  void SetPan(float pan, float frontRear, float third, const PanRecord& record) override;
  void EndStreamLoop() override;
  void SetSegmentSize(std::uint32_t bytes) override;

  // Engine callbacks (on the mixing thread).
  void OnVoiceProcessingPassStart(Platform::XAudio2::UINT32) override {}
  void OnVoiceProcessingPassEnd() override {}
  void OnStreamEnd() override;
  void OnBufferStart(void*) override {}
  void OnBufferEnd(void*) override;
  void OnLoopEnd(void*) override {}
  void OnVoiceError(void*, Platform::HRESULT) override;

  State GetState() const { return state_.load(); }
  const WaveHeader& GetWaveHeader() const { return header_; }
  float GetStoredVolume() const { return volume_; }
  Platform::XAudio2::IXAudio2SourceVoice* GetSourceVoice() const { return source_; }
  const IDataTransfer* GetTransfer() const { return transfer_; }

 private:
  bool CreateSourceVoice(bool reverbSend);
  bool SubmitWhole(std::uint32_t playBegin);
  // Reads an xWMA record's packet table and block align (copying the table,
  // whose entries may be unaligned in the record); false when it does not
  // fit the record's extra bytes or its data.
  bool ReadXwmaTable(const std::uint8_t* record, std::size_t recordSize);
  void FreePacketTable();
  // Fills and submits the buffers the engine has handed back (all four at
  // the start); a ring that has not caught up leaves them owed.
  bool Feed();
  bool SubmitFilled(std::uint32_t index, bool endOfStream);
  // Checks a fresh Ogg Vorbis transfer after its first fills; false (with a
  // message) when its stream cannot be played.
  bool CheckOggVorbis();
  void DestroyTransfer();
  std::uint32_t TotalSamples() const;
  bool CanChangeParameters() const;
  Platform::XAudio2::IXAudio2Voice* OutputVoice() const;
  void ApplyMatrix(std::uint32_t sourceChannels, const float* levels);

  IVoiceHost* host_ = nullptr;
  Platform::XAudio2::IXAudio2SourceVoice* source_ = nullptr;
  const std::uint8_t* data_ = nullptr;
  std::uint32_t blockAlign_ = 0;
  // The in-memory xWMA wave's packet table (a copy) and its entry count.
  std::uint32_t* packetTable_ = nullptr;
  std::uint32_t packetCount_ = 0;
  // The ring a window transfer (MS-ADPCM, xWMA) submits from.
  const std::uint8_t* windowRing_ = nullptr;
  std::uint32_t windowRingSize_ = 0;
  std::uint16_t adpcmBlockAlign_ = 0;
  std::uint16_t adpcmSamplesPerBlock_ = 0;
  DynamicValue release_{1.0f};
  float volume_ = 1.0f;
  WaveHeader header_;
  std::uint32_t bufferEnds_ = 0;
  IDataTransfer* transfer_ = nullptr;
  std::uint32_t owed_ = 0;
  std::mutex lock_;
  std::atomic<State> state_{VoiceIdle};
  bool muted_ = false;
  // The ring ran dry with nothing queued: one underrun until data returns.
  bool starved_ = false;
  std::int32_t endRetries_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
