// A tick of a whole track array gives every voice what ticking its track
// alone gives it, bit for bit, and the sines worked out together are the
// single sine's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "src/Sd/Container/SoundTrack.h"
#include "src/Sd/Driver/XA2/DynamicModulateValue.h"
#include "tools/SoundBank/CommandStreamText.h"

namespace {

namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
using XA2::DynamicModulateValue;
using YORB::Ulka::Engine::Sd::Container::SoundTrack;

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(SoundTrackBatch, SinesTogetherAreTheSingleSineBitForBit) {
  struct Case {
    const char* name;
    float x;
  };
  const Case cases[] = {
      {"zero", 0.0f},
      {"negative zero", -0.0f},
      {"quarter", 0.25f},
      {"half", 0.5f},
      {"three quarters", 0.75f},
      {"just below one", std::nextafter(1.0f, 0.0f)},
      {"one and a bit (a step's excess)", 1.0625f},
      {"minus a third", -0.33f},
      {"just below minus a half", std::nextafter(-0.5f, -1.0f)},
      {"large", 3.0e6f},
      {"beyond 2^23", 1.0e8f},
      {"far negative", -1.0e30f},
      {"infinity", std::numeric_limits<float>::infinity()},
  };
  std::vector<float> x;
  for (const Case& c : cases) x.push_back(c.x);
  // The phases a track's oscillator runs through.
  for (int i = 0; i < 9000; ++i) x.push_back(static_cast<float>(i) * 0.000123f - 0.1f);
  std::vector<float> out(x.size());
  DynamicModulateValue::SineWaveforms(x.data(), out.data(), x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float single = DynamicModulateValue::Waveform(x[i], DynamicModulateValue::kSine);
    if (std::isnan(single)) {
      EXPECT_TRUE(std::isnan(out[i])) << x[i];
      continue;
    }
    ASSERT_EQ(Bits(out[i]), Bits(single)) << (i < std::size(cases) ? cases[i].name : "phase") << " " << x[i];
  }
}

// Records every value pushed, exactly.
class ExactVoice : public XA2::IVoice {
 public:
  std::vector<std::string> calls;

  void SetTrack(XA2::IVoiceHost*) override {}
  bool PrepareWave(const std::uint8_t*, std::size_t, bool) override { return true; }
  bool PrepareStream(std::uint8_t*, std::uint32_t, std::uint32_t, bool) override { return false; }
  bool RestartStream(std::uint8_t*, std::uint32_t) override { return false; }
  void Update(std::int32_t ms) override { calls.push_back("update " + std::to_string(ms)); }
  void Play() override { calls.push_back("play"); }
  bool Seek(std::int32_t) override { return true; }
  std::uint32_t StreamBytesForTime(std::int32_t) const override { return 0; }
  void SoftStop() override { calls.push_back("softstop"); }
  void StopAtEnd() override {}
  void HardStop() override {}
  void Pause() override {}
  void Resume() override {}
  void SetVolume(float volume) override { calls.push_back("volume " + std::to_string(Bits(volume))); }
  void SetMonoLevels(const float*) override {}
  void SetFrequencyRatio(float ratio) override { calls.push_back("pitch " + std::to_string(Bits(ratio))); }
  void SetFilter(float) override {}
  void SetReleaseTime(std::uint32_t) override {}
  bool IsFinished() const override { return false; }
  void Release() override {}
  std::uint32_t GetStreamPosition() const override { return 0; }
  void OnStreamDataWritten(std::uint32_t) override {}
  std::uint32_t GetChannelCount() const override { return 1; }
  void SetLevels(std::uint32_t, const float*) override {}
  void SetPan(float pan, float, float, const XA2::PanRecord&) override {
    calls.push_back("pan " + std::to_string(Bits(pan)));
  }
  void EndStreamLoop() override {}
  void SetSegmentSize(std::uint32_t) override {}
};

TEST(SoundTrackBatch, ArrayTickGivesEveryVoiceWhatItsOwnTickGives) {
  struct Program {
    const char* name;
    const char* text;
  };
  const Program programs[] = {
      {"sine on the pitch with ramps",
       "KeyOn; Volume 0.2 2000; Modulation 2 1 0.05 500; LoopStart 0 0; Pitch 1.2 300; Wait 100; "
       "Pitch 0.9 300; Wait 150; Volume 0.8 200; Wait 90; LoopEnd"},
      {"triangle on the pitch",
       "KeyOn; Modulation 2 3 0.2 300; LoopStart 0 0; Pitch 1.5 500; Wait 400; LoopEnd"},
      {"sine on the volume and the pan",
       "KeyOn; Modulation 1 1 0.3 250; Modulation 3 1 0.5 700; LoopStart 0 0; Wait 50; LoopEnd"},
      {"sine on the pitch and the pan",
       "KeyOn; Modulation 2 1 0.1 400; Modulation 3 1 0.5 700; LoopStart 0 0; Wait 50; LoopEnd"},
      {"plain ramps", "KeyOn; Volume 0.5 1000; Pitch 2.0 800; Wait 2000; End"},
      {"sine that stops", "KeyOn; Modulation 2 1 0.1 100; Wait 300; End"},
  };
  // More tracks than one batch of the array tick, each program at several
  // starting points.
  constexpr int kTracks = 150;
  constexpr int kTicks = 120;
  std::vector<std::vector<std::uint8_t>> assembled;
  for (const Program& program : programs)
    assembled.push_back(SoundBankFiles::AssembleCommandStream(program.text));
  std::vector<ExactVoice> aloneVoices(kTracks);
  std::vector<ExactVoice> togetherVoices(kTracks);
  std::vector<SoundTrack> alone(kTracks);
  std::vector<SoundTrack> together(kTracks);
  for (int i = 0; i < kTracks; ++i) {
    const std::vector<std::uint8_t>& program = assembled[static_cast<std::size_t>(i) % assembled.size()];
    for (auto [track, voice] :
         {std::pair{&alone[i], &aloneVoices[i]}, std::pair{&together[i], &togetherVoices[i]}}) {
      track->Bind(voice, nullptr, i);
      track->SetProgram(program.data(), program.size(), 0);
      track->Start();
      for (int k = 0; k < i % 17; ++k) track->Update(7);
    }
  }
  for (int tick = 0; tick < kTicks; ++tick) {
    const std::int32_t ms = 10 + tick % 7;
    for (SoundTrack& track : alone) track.Update(ms);
    SoundTrack::UpdateTracks(together.data(), kTracks, ms);
  }
  for (int i = 0; i < kTracks; ++i) {
    SCOPED_TRACE(programs[static_cast<std::size_t>(i) % std::size(programs)].name);
    SCOPED_TRACE(i);
    ASSERT_EQ(togetherVoices[i].calls, aloneVoices[i].calls);
    EXPECT_EQ(together[i].GetState(), alone[i].GetState());
  }
}

}  // namespace
