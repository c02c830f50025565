#include "tests/src/Sd/SoundPlaybackSupport.h"

#include <cstring>
#include <sstream>

namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;

namespace YORB::Ulka::Engine::Sd::SdPlaybackTest {

namespace {

template <class T>
void PutAt(SoundBankFiles::Bytes& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof(T));
}

std::string Number(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

Recording& TheRecording() {
  static Recording recording;
  return recording;
}

std::vector<std::int32_t> Recording::TimesOf(const std::string& text) const {
  std::vector<std::int32_t> times;
  for (const VoiceEvent& event : events)
    if (event.text == text) times.push_back(event.time);
  return times;
}

std::int32_t Recording::Count(const std::string& text) const {
  return static_cast<std::int32_t>(TimesOf(text).size());
}

std::vector<std::string> Recording::TextsStartingWith(const std::string& prefix) const {
  std::vector<std::string> texts;
  for (const VoiceEvent& event : events)
    if (event.text.rfind(prefix, 0) == 0) texts.push_back(event.text);
  return texts;
}

RecordingVoice::RecordingVoice() : id_(TheRecording().nextVoice++) {}

XA2::IVoice* RecordingVoice::Make() {
  return new RecordingVoice();
}

void RecordingVoice::Log(const std::string& text) {
  TheRecording().events.push_back({TheRecording().now, id_, text});
}

bool RecordingVoice::PrepareWave(const std::uint8_t* record, std::size_t, bool) {
  if (!record || TheRecording().failPrepare) return false;
  state_ = 1;
  Log("prepare");
  return true;
}

void RecordingVoice::Play() {
  if (state_ == 1 || state_ == 4) state_ = 2;
  Log("play");
}

bool RecordingVoice::Seek(std::int32_t ms) {
  Log("seek " + std::to_string(ms));
  return !TheRecording().failSeek;
}

void RecordingVoice::SoftStop() {
  state_ = 3;
  Log("softstop");
}

void RecordingVoice::StopAtEnd() {
  Log("stopatend");
}

void RecordingVoice::HardStop() {
  state_ = 3;
}

void RecordingVoice::Pause() {
  if (state_ == 2) state_ = 4;
  Log("pause");
}

void RecordingVoice::Resume() {
  if (state_ == 4) state_ = 2;
  Log("resume");
}

void RecordingVoice::SetVolume(float volume) {
  Log("volume " + Number(volume));
}

void RecordingVoice::SetMonoLevels(const float* levels) {
  std::string text = "levels";
  for (int i = 0; i < kOutputChannels; ++i) text += " " + Number(levels[i]);
  Log(text);
}

void RecordingVoice::SetFrequencyRatio(float ratio) {
  Log("pitch " + Number(ratio));
}

void RecordingVoice::Release() {
  state_ = 0;
}

void RecordingVoice::SetPan(float pan, float, float, const XA2::PanRecord&) {
  Log("pan " + Number(pan));
}

SoundBankFiles::Bank MakeProgramBank(std::uint16_t number, const std::vector<SoundSetup>& sounds,
                                     const SoundBankFiles::Bytes& pcm) {
  SoundBankFiles::Bank bank;
  bank.version = 3;
  bank.bankNumber = number;
  SoundBankFiles::Wave wave;
  wave.channels = 1;
  wave.sampleRate = 48000;
  wave.codec = 1;
  wave.data = pcm;
  bank.waves.push_back(wave);
  for (const SoundSetup& setup : sounds) {
    SoundBankFiles::Sound sound;
    sound.kind = setup.kind;
    sound.flags = setup.flags;
    sound.category = setup.category;
    sound.priority = setup.priority;
    sound.bus = setup.bus;
    const auto sequence = static_cast<std::uint16_t>(bank.sequences.size());
    bank.sequences.push_back(SoundBankFiles::AssembleCommandStream(setup.program));
    if (setup.choices.empty()) {
      for (std::uint32_t t = 0; t < setup.tracks; ++t) sound.tracks.push_back({sequence, 0});
    } else {
      sound.choices = setup.choices;
      for (auto& choice : sound.choices) choice.sequence = sequence;
      sound.firstGap = setup.firstGap;
      sound.gapSpan = setup.gapSpan;
    }
    bank.sounds.push_back(sound);
  }
  return bank;
}

SoundBankFiles::Bytes MakeCategory(std::uint16_t number, std::uint8_t filterFlags, std::uint16_t group,
                                   std::uint8_t defaultLive, std::int32_t defaultLiveValue,
                                   const std::vector<RuleSetup>& rules, std::uint8_t defaultNew) {
  SoundBankFiles::Bytes record(124, 0);
  record[0] = 1;
  PutAt<std::uint16_t>(record, 2, number);
  PutAt<std::uint16_t>(record, 4, group);
  record[6] = filterFlags;
  record[7] = static_cast<std::uint8_t>(rules.size());
  record[16] = defaultNew;
  record[17] = defaultLive;
  PutAt<std::int32_t>(record, 24, defaultLiveValue);
  for (std::size_t j = 0; j < rules.size() && j < 4; ++j) {
    const std::size_t at = 28 + 24 * j;
    const RuleSetup& rule = rules[j];
    record[at] = rule.codes[0];
    record[at + 1] = rule.codes[1];
    record[at + 2] = rule.combine;
    record[at + 3] = rule.count;
    PutAt<std::int32_t>(record, at + 4, rule.values[0]);
    PutAt<std::int32_t>(record, at + 8, rule.values[1]);
    record[at + 12] = rule.actionNew;
    record[at + 13] = rule.actionLive;
    PutAt<std::int32_t>(record, at + 16, rule.valueNew);
    PutAt<std::int32_t>(record, at + 20, rule.valueLive);
  }
  return record;
}

}  // namespace YORB::Ulka::Engine::Sd::SdPlaybackTest
