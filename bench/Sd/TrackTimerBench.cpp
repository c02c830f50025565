// One timer tick of 128 tracks running typical command streams (ramps, an
// oscillator, waits in an endless loop), against a plain loop advancing 128
// linear ramps: the limit, goal within 2x.

#include <benchmark/benchmark.h>

#include <vector>

#include "src/Sd/Container/SoundTrack.h"
#include "tools/SoundBank/CommandStreamText.h"

namespace {

namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
using YORB::Ulka::Engine::Sd::Container::SoundTrack;

constexpr int kTracks = 128;
constexpr int kTickMs = 16;

// A voice that takes every call and does nothing with it.
class IdleVoice : public XA2::IVoice {
 public:
  void SetTrack(XA2::IVoiceHost*) override {}
  bool PrepareWave(const std::uint8_t*, std::size_t, bool) override { return true; }
  bool PrepareStream(std::uint8_t*, std::uint32_t, std::uint32_t, bool) override { return false; }
  bool RestartStream(std::uint8_t*, std::uint32_t) override { return false; }
  void Update(std::int32_t) override {}
  void Play() override {}
  bool Seek(std::int32_t) override { return true; }
  std::uint32_t StreamBytesForTime(std::int32_t) const override { return 0; }
  void SoftStop() override {}
  void StopAtEnd() override {}
  void HardStop() override {}
  void Pause() override {}
  void Resume() override {}
  void SetVolume(float volume) override { benchmark::DoNotOptimize(volume); }
  void SetMonoLevels(const float*) override {}
  void SetFrequencyRatio(float ratio) override { benchmark::DoNotOptimize(ratio); }
  void SetFilter(float) override {}
  void SetReleaseTime(std::uint32_t) override {}
  bool IsFinished() const override { return false; }
  void Release() override {}
  std::uint32_t GetStreamPosition() const override { return 0; }
  void OnStreamDataWritten(std::uint32_t) override {}
  std::uint32_t GetChannelCount() const override { return 1; }
  void SetLevels(std::uint32_t, const float*) override {}
  void SetPan(float, float, float, const XA2::PanRecord&) override {}
  void EndStreamLoop() override {}
  void SetSegmentSize(std::uint32_t) override {}
};

void BM_TrackTimerTick(benchmark::State& state) {
  const std::vector<std::uint8_t> program = SoundBankFiles::AssembleCommandStream(
      "KeyOn; Volume 0.2 2000; Modulation 2 1 0.05 500; LoopStart 0 0; Pitch 1.2 300; Wait 100; "
      "Pitch 0.9 300; Wait 150; Volume 0.8 200; Wait 90; LoopEnd");
  std::vector<IdleVoice> voices(kTracks);
  std::vector<SoundTrack> tracks(kTracks);
  for (int i = 0; i < kTracks; ++i) {
    tracks[i].Bind(&voices[i], nullptr, i);
    tracks[i].SetProgram(program.data(), program.size(), 0);
    tracks[i].Start();
    // Spread the tracks over their programs.
    for (int k = 0; k < i % 23; ++k) tracks[i].Update(kTickMs);
  }
  for (auto _ : state) {
    SoundTrack::UpdateTracks(tracks.data(), kTracks, kTickMs);
  }
  state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_TrackTimerTick);

void BM_PlainRampsTick(benchmark::State& state) {
  struct Ramp {
    float value = 0.0f;
    float target = 1.0f;
    float step = 0.0005f;
    std::int32_t left = 2000;
  };
  std::vector<Ramp> ramps(kTracks);
  for (int i = 0; i < kTracks; ++i) ramps[i].left = 2000 + i;
  // Each ramp reaches its own voice through the interface, as a track does.
  std::vector<IdleVoice> idle(kTracks);
  std::vector<XA2::IVoice*> voices;
  for (IdleVoice& voice : idle) voices.push_back(&voice);
  benchmark::DoNotOptimize(voices.data());
  for (auto _ : state) {
    for (int i = 0; i < kTracks; ++i) {
      Ramp& ramp = ramps[i];
      if (ramp.left <= kTickMs) {
        ramp.value = ramp.target;
        ramp.left = 2000;
      } else {
        ramp.value += ramp.step * kTickMs;
        ramp.left -= kTickMs;
      }
      voices[i]->SetVolume(ramp.value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_PlainRampsTick);

}  // namespace
