#pragma once

// What the playback tests share: banks written from command-stream text, a
// voice that records what its track asks of it, and a clock driven by hand.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Sd/Driver/XA2/IVoice.h"
#include "tools/SoundBank/CommandStreamText.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace YORB::Ulka::Engine::Sd::SdPlaybackTest {

// One recorded call: the test clock's time and its text.
struct VoiceEvent {
  std::int32_t time = 0;
  std::int32_t voice = 0;
  std::string text;
};

// The test clock (ms) and every recording voice's calls, in order.
struct Recording {
  std::int32_t now = 0;
  std::vector<VoiceEvent> events;
  bool failPrepare = false;
  bool failSeek = false;
  std::int32_t nextVoice = 0;

  void Clear() {
    events.clear();
    now = 0;
    failPrepare = false;
    failSeek = false;
  }
  // The times of the events with this text (the volume pushes are "volume X").
  std::vector<std::int32_t> TimesOf(const std::string& text) const;
  std::int32_t Count(const std::string& text) const;
  std::vector<std::string> TextsStartingWith(const std::string& prefix) const;
};
Recording& TheRecording();

// A voice that plays at once, records its calls, ends on a hard or soft
// stop and never ends on its own.
class RecordingVoice : public Driver::XA2::IVoice {
 public:
  RecordingVoice();
  void SetTrack(Driver::XA2::IVoiceHost* track) override { host_ = track; }
  bool PrepareWave(const std::uint8_t* record, std::size_t recordSize, bool reverbSend) override;
  bool PrepareStream(std::uint8_t*, std::uint32_t, std::uint32_t, bool) override { return false; }
  bool RestartStream(std::uint8_t*, std::uint32_t) override { return false; }
  void Update(std::int32_t) override {}
  void Play() override;
  bool Seek(std::int32_t ms) override;
  std::uint32_t StreamBytesForTime(std::int32_t) const override { return 0; }
  void SoftStop() override;
  void StopAtEnd() override;
  void HardStop() override;
  void Pause() override;
  void Resume() override;
  void SetVolume(float volume) override;
  void SetMonoLevels(const float* levels) override;
  void SetFrequencyRatio(float ratio) override;
  void SetFilter(float) override {}
  void SetReleaseTime(std::uint32_t) override {}
  bool IsFinished() const override { return state_ == 0 || state_ == 3; }
  void Release() override;
  std::uint32_t GetStreamPosition() const override { return 0; }
  void OnStreamDataWritten(std::uint32_t) override {}
  std::uint32_t GetChannelCount() const override { return 1; }
  void SetLevels(std::uint32_t, const float*) override {}
  void SetPan(float pan, float frontRear, float third, const Driver::XA2::PanRecord& record) override;
  void EndStreamLoop() override {}
  void SetSegmentSize(std::uint32_t) override {}

  static Driver::XA2::IVoice* Make();

 private:
  void Log(const std::string& text);
  Driver::XA2::IVoiceHost* host_ = nullptr;
  std::int32_t id_ = 0;
  // 0 idle, 1 prepared, 2 playing, 3 stopped, 4 paused.
  std::int32_t state_ = 0;
};

// A version-3 bank of mono sounds on bus 1, one wave each (16-bit PCM at
// 48000 Hz), the programs given as text.
struct SoundSetup {
  std::string program;
  std::uint8_t kind = 1;
  std::uint16_t flags = 0;
  std::uint16_t category = 0;
  std::uint8_t priority = 0;
  std::uint8_t bus = 1;
  std::uint32_t tracks = 1;  // track entries, each with its own program and the wave
  std::vector<SoundBankFiles::ChoiceEntry> choices;
  std::uint32_t firstGap = 0;
  std::uint32_t gapSpan = 0;
};
SoundBankFiles::Bank MakeProgramBank(std::uint16_t number, const std::vector<SoundSetup>& sounds,
                                     const SoundBankFiles::Bytes& pcm);

// A 124-byte category record.
struct RuleSetup {
  std::uint8_t codes[3] = {};
  std::uint8_t combine = 0;
  std::uint8_t count = 0;
  std::int32_t values[2] = {};
  std::uint8_t actionNew = 0;
  std::uint8_t actionLive = 0;
  std::int32_t valueNew = 0;
  std::int32_t valueLive = 0;
};
SoundBankFiles::Bytes MakeCategory(std::uint16_t number, std::uint8_t filterFlags, std::uint16_t group,
                                   std::uint8_t defaultLive, std::int32_t defaultLiveValue,
                                   const std::vector<RuleSetup>& rules, std::uint8_t defaultNew = 0);

}  // namespace YORB::Ulka::Engine::Sd::SdPlaybackTest
