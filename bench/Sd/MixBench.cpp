// The mixing of one 10 ms block of a scene's sound on the audio engine
// (capture mode, 6 channels at 48 kHz), with the program's bus set-up (11
// buses of 8 channels at 44.1 kHz, one reverb, the surround encoder and the
// volume meter on the mastering voice): stereo music on the music bus and
// looping mono ambience on the background bus with reverb sends, as a hall
// plays them. The whole block's CPU time is the sound system's mixing share
// of a frame at 100 frames a second (goal: under 1 ms). Counted beside it:
// the same block with no sound playing (the graph's fixed cost).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tools/SoundBank/CommandStreamText.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kLoopFlag = 0x1;
constexpr std::uint16_t kReverbSendFlag = 0x2;
constexpr std::uint8_t kMusicBus = 1;
constexpr std::uint8_t kBackgroundBus = 5;

// The program's driver configuration.
const char* const kConfig =
    "MAX_SOUND 128\r\n\t\t MAX_BUS 11\r\n\t\t MAX_REVERB 1\r\n\t\t BUS MUSIC 2 2D 44100 OFF\r\n\t\t "
    "BUS SE 20 3D 44100 ON\r\n\t\t BUS VOICE 5 3D 44100 OFF\r\n\t\t BUS System 8 2D 44100 OFF\r\n\t\t "
    "BUS BG 12 3D 44100 ON\r\n\t\t BUS Foot 15 3D 44100 ON\r\n\t\t BUS PlacedNPC 8 3D 44100 OFF\r\n\t\t "
    "BUS NULL8 1 2D 44100 OFF\r\n\t\t BUS NULL9 1 2D 44100 OFF\r\n\t\t BUS NULL10 1 2D 44100 OFF\r\n\t\t "
    "BUS HQ 4 2D 44100 OFF\r\n\t\t VOLUME_CURVE OLD\r\n\t\t END\r\n\t";

// One bank: sound 0 stereo music, sounds 1.. mono ambience loops.
SoundBankFiles::Bytes HallBank(int ambience) {
  SoundBankFiles::Bank bank;
  bank.version = 3;
  bank.bankNumber = 700;
  bank.sequences.push_back(SoundBankFiles::AssembleCommandStream("KeyOn; End"));
  SoundBankFiles::Wave music;
  music.channels = 2;
  music.sampleRate = kRate;
  music.codec = 1;
  music.data = SoundBankFiles::MakeSinePcm(4 * kRate, 2, 220.0, kRate, 0.3);
  music.loopEnd = 4 * kRate;
  bank.waves.push_back(music);
  SoundBankFiles::Sound musicSound;
  musicSound.bus = kMusicBus;
  musicSound.flags = kLoopFlag;
  musicSound.tracks.push_back({0, 0});
  bank.sounds.push_back(musicSound);
  for (int i = 0; i < ambience; ++i) {
    SoundBankFiles::Wave wave;
    wave.sampleRate = kRate;
    wave.codec = 1;
    wave.data = SoundBankFiles::MakeSinePcm(2 * kRate, 1, 300.0 + 37.0 * i, kRate, 0.2);
    wave.loopEnd = 2 * kRate;
    bank.waves.push_back(wave);
    SoundBankFiles::Sound sound;
    sound.bus = kBackgroundBus;
    sound.flags = kLoopFlag | kReverbSendFlag;
    sound.tracks.push_back({0, static_cast<std::uint16_t>(i + 1)});
    bank.sounds.push_back(sound);
  }
  return SoundBankFiles::WriteBank(bank);
}

void HallMixBlock(benchmark::State& state) {
  const int ambience = static_cast<int>(state.range(0));
  XAudio2::RegisterXAudio2Classes();
  XAudio2::AudioOutputConfiguration capture;
  capture.mode = XAudio2::AudioOutputMode::Capture;
  capture.pacing = XAudio2::CapturePacing::Caller;
  XAudio2::SetAudioOutputConfiguration(capture);
  Sd::StartSoundSystem(0, kConfig);
  XAudio2::IAudioCapture* engine = XAudio2::AsCapture(Sd::Driver::XA2::GetAudioEngine());
  if (!engine) {
    state.SkipWithError("no audio engine");
    return;
  }
  SoundBankFiles::Bytes image = HallBank(ambience);
  const std::int32_t bank = Sd::RegisterSoundBankOfSize(image.data(), image.size(), 0);
  std::vector<std::int32_t> sounds;
  if (state.range(1) != 0) {
    for (int i = 0; i <= ambience; ++i) {
      const std::int32_t handle = Sd::PlaySound(bank, i, 0);
      Sd::PlaySoundHandle(handle, 0);
      sounds.push_back(handle);
    }
  }
  // Started, and the voices' first buffers queued.
  Sd::UpdateSoundSystem(10);
  engine->RenderBlocks(4);
  engine->TakeCaptured();
  for (auto _ : state) {
    engine->RenderBlocks(1);
    benchmark::DoNotOptimize(engine->TakeCaptured());
  }
  for (std::int32_t handle : sounds) Sd::StopSound(handle, 0);
  Sd::ReleaseSoundBank(bank, true);
  Sd::FinalizeSoundSystem(false);
  XAudio2::ResetAudioOutputConfiguration();
  Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
  Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
  Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
}
BENCHMARK(HallMixBlock)->Args({8, 1})->Args({8, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
