#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/Kernel/Debug.h"
#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"
#include "src/Sd/Driver/XA2/VoiceXA2.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/src/Sd/SoundPlaybackSupport.h"
#include "tests/src/Sd/SoundTransferSupport.h"
#include "tools/AudioCodec/AudioEncoder.h"
#include "tools/AudioCodec/OggVorbisEncoder.h"

namespace SdTransferTest = YORB::Ulka::Engine::Sd::SdTransferTest;
namespace SdPlaybackTest = YORB::Ulka::Engine::Sd::SdPlaybackTest;

namespace YORB::Ulka::Engine::Sd::sound_playback_capture_test {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;

const char* const kCaptureConfig =
    "MAX_SOUND 16\r\n\t BUS SE 8 2D 48000 OFF\r\n\t VOLUME_CURVE OLD\r\n\t END\r\n";
constexpr std::uint32_t kCaptureRate = 48000;
constexpr std::uint32_t kBlockFrames = kCaptureRate / 100;
constexpr std::uint32_t kWaveFrames = 10 * kBlockFrames;
constexpr std::uint32_t kCapturedChannels = 6;
constexpr std::int32_t kCaptureTickMs = 10;
// 512 samples per mono block.
constexpr unsigned kAdpcmBlockAlign = 262;
// Float mixing against the double reference.
constexpr double kMixTolerance = 2e-6;

// A written bank played through the real engine whose mastering output is
// captured in memory, mixed one 10 ms block at a time by the test; the
// timer and frame ticks are given by hand between the blocks.
class PlaybackCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XAudio2::RegisterXAudio2Classes();
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
    Sd::StartSoundSystem(0, kCaptureConfig);
    ASSERT_FALSE(Sd::IsSoundOff());
    Sd::SetVolumeCurve(3);  // linear
    capture_ = XAudio2::AsCapture(Sd::Driver::XA2::GetAudioEngine());
    ASSERT_NE(capture_, nullptr);
    auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    sounds_ = dynamic_cast<Sd::Container::SoundContainer*>(driver->GetSoundContainer());
    ASSERT_NE(sounds_, nullptr);

    pcm_ = SoundBankFiles::MakeSinePcm(kWaveFrames, 1, 1000.0, kCaptureRate, 0.5);
    SdPlaybackTest::SoundSetup once;
    once.program = "KeyOn; End";
    SdPlaybackTest::SoundSetup ramp;
    ramp.program = "Volume 0.0 0; KeyOn; Volume 1.0 100; Wait 100000; End";
    SdPlaybackTest::SoundSetup held;
    held.program = "KeyOn; Wait 100000; End";
    SoundBankFiles::Bank bank = SdPlaybackTest::MakeProgramBank(1, {once, ramp, held}, pcm_);
    // The held sound plays a looping copy of the wave.
    SoundBankFiles::Wave looping = bank.waves[0];
    looping.loopStart = 0;
    looping.loopEnd = kWaveFrames;
    bank.waves.push_back(looping);
    bank.sounds[2].tracks[0].wave = 1;
    // An MS-ADPCM wave of 512 samples per block looping from 1000 to 5000.
    const std::uint32_t adpcmFrames = 8192;
    const SoundBankFiles::Bytes tone = SoundBankFiles::MakeSinePcm(adpcmFrames, 1, 330.0, kCaptureRate, 0.5);
    AudioCodec::EncodedWave encoded;
    std::string error;
    ASSERT_TRUE(AudioCodec::EncodeMsAdpcm(reinterpret_cast<const std::int16_t*>(tone.data()), adpcmFrames, 1,
                                          kCaptureRate, kAdpcmBlockAlign, &encoded, &error))
        << error;
    SoundBankFiles::Wave adpcm;
    adpcm.channels = 1;
    adpcm.sampleRate = kCaptureRate;
    adpcm.codec = 12;
    adpcm.loopStart = 1000;
    adpcm.loopEnd = 5000;
    adpcm.codecHeader = encoded.format;
    std::memcpy(&adpcmSamplesPerBlock_, encoded.format.data() + 18, sizeof adpcmSamplesPerBlock_);
    adpcm.data = encoded.data;
    bank.waves.push_back(adpcm);
    bank.sounds.push_back(bank.sounds[2]);
    bank.sounds[3].tracks[0].wave = 2;
    // Ogg Vorbis (sound 4) and the same stream with a damaged setup header
    // (sound 5), each played once.
    const SoundBankFiles::Bytes music = SoundBankFiles::MakeSinePcm(kOggFrames, 1, 440.0, kCaptureRate, 0.5);
    AudioCodec::OggVorbisWave ogg;
    ASSERT_TRUE(AudioCodec::EncodeOggVorbis(reinterpret_cast<const std::int16_t*>(music.data()), kOggFrames,
                                            1, kCaptureRate, 0.4f, 0, 0, &ogg, &error))
        << error;
    oggReference_ = SdTransferTest::ReferenceDecode(ogg.data);
    oggStream_ = ogg.data;
    SoundBankFiles::Bytes damaged = ogg.data;
    damaged[ogg.headerBytes - 40] ^= 0x5A;
    bank.waves.push_back(SoundBankFiles::MakeOggVorbisWave(ogg.data, 1, kCaptureRate, 0, 0, 1));
    bank.waves.push_back(SoundBankFiles::MakeOggVorbisWave(damaged, 1, kCaptureRate, 0, 0, 1));
    for (std::uint32_t wave : {3u, 4u}) {
      bank.sounds.push_back(bank.sounds[0]);
      bank.sounds.back().tracks[0].wave = wave;
    }
    image_ = SoundBankFiles::WriteBank(bank);
    bank_ = Sd::RegisterSoundBankOfSize(image_.data(), image_.size(), 0);
    ASSERT_NE(bank_, 0);
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    XAudio2::ResetAudioOutputConfiguration();
    Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
  }

  void Tick() {
    Sd::UpdateSoundSystem(kCaptureTickMs);
    sounds_->UpdateTracks(kCaptureTickMs);
  }
  // One block mixed after one tick.
  std::vector<float> TickAndRender() {
    Tick();
    EXPECT_EQ(capture_->RenderBlocks(1), 1u);
    return capture_->TakeCaptured();
  }
  double Source(std::uint32_t frame) const {
    std::int16_t sample;
    std::memcpy(&sample, pcm_.data() + 2 * (frame % kWaveFrames), sizeof sample);
    return sample / 32768.0;
  }
  // Every frame of a block carries gain x the source on the front pair and
  // nothing elsewhere.
  void ExpectBlock(const std::vector<float>& block, std::uint32_t firstFrame, double gain, const char* what,
                   std::int32_t index) {
    const double frontPair[kCapturedChannels] = {1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    ExpectChannels(block, firstFrame, gain, frontPair, what, index);
  }
  // The same with a level per captured channel.
  void ExpectChannels(const std::vector<float>& block, std::uint32_t firstFrame, double gain,
                      const double* levels, const char* what, std::int32_t index) {
    ASSERT_EQ(block.size(), kBlockFrames * kCapturedChannels);
    for (std::uint32_t f = 0; f < kBlockFrames; ++f) {
      const double expected = gain * Source(firstFrame + f);
      for (std::uint32_t c = 0; c < kCapturedChannels; ++c) {
        const double want = levels[c] * expected;
        ASSERT_NEAR(block[f * kCapturedChannels + c], want, kMixTolerance)
            << what << " block " << index << " frame " << f << " channel " << c;
      }
    }
  }

  XAudio2::IAudioCapture* capture_ = nullptr;
  Sd::Container::SoundContainer* sounds_ = nullptr;
  SoundBankFiles::Bytes pcm_;
  SoundBankFiles::Bytes image_;
  std::int32_t bank_ = 0;
  std::uint16_t adpcmSamplesPerBlock_ = 0;
  static constexpr std::uint32_t kOggFrames = 12000;
  std::vector<std::int16_t> oggReference_;
  std::vector<std::uint8_t> oggStream_;
};

// A track as a streamed voice sees it: full volume on bus 1, its stream's
// ring and reserve region.
class StreamHost : public Sd::Driver::XA2::IVoiceHost {
 public:
  float GetVoiceVolume() const override { return 1.0f; }
  float GetVoicePitch() const override { return 1.0f; }
  bool IsMusic() const override { return false; }
  std::int32_t GetBusNumber() const override { return 1; }
  bool IsTrackFree() const override { return false; }
  void StopFromVoice() override { ++stops; }
  bool IsOutputSilent() const override { return false; }
  bool IsReverbBypassed() const override { return true; }
  float ApplyVolumeCurve(float volume, bool) const override { return volume; }
  bool ComputeLevels(float, float, float, const Sd::Driver::XA2::PanRecord&, float*) const override {
    return false;
  }
  Sd::Driver::XA2::StreamRing GetStreamRing() const override { return stream; }

  Sd::Driver::XA2::StreamRing stream;
  int stops = 0;
};

TEST_F(PlaybackCaptureTest, CreatedSoundIsSilentUntilStartedThenPlaysItsWaveOnceAtFullLevel) {
  const std::int32_t handle = Sd::PlaySound(bank_, 0, 0);
  ASSERT_GT(handle, 0);
  // Created, not started: nothing sounds.
  for (int i = 0; i < 2; ++i) ExpectBlock(TickAndRender(), 0, 0.0, "created", i);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  // The wave's frames, then silence once its data has run out.
  for (std::uint32_t b = 0; b < kWaveFrames / kBlockFrames; ++b)
    ExpectBlock(TickAndRender(), b * kBlockFrames, 1.0, "playing", static_cast<std::int32_t>(b));
  ExpectBlock(TickAndRender(), 0, 0.0, "after the end", 0);
  Tick();
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

TEST_F(PlaybackCaptureTest, MixStartsAtKeyOnAndFollowsTheProgramsRamp) {
  const std::int32_t handle = Sd::PlaySound(bank_, 1, 0);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  // The first tick keys on and moves the 100 ms ramp by 10 ms.
  for (std::uint32_t b = 0; b < kWaveFrames / kBlockFrames; ++b) {
    const double gain = std::min(1.0, (b + 1) * 10.0 / 100.0);
    ExpectBlock(TickAndRender(), b * kBlockFrames, gain, "ramp", static_cast<std::int32_t>(b));
  }
}

TEST_F(PlaybackCaptureTest, ControllerLevelAndStopFadeScaleTheCapturedSamples) {
  const std::int32_t handle = Sd::PlaySound(bank_, 2, 0);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  std::uint32_t frame = 0;
  for (int b = 0; b < 3; ++b, frame += kBlockFrames) ExpectBlock(TickAndRender(), frame, 1.0, "full", b);
  Sd::SetSoundVolume(handle, 0.5f, 0);
  for (int b = 0; b < 3; ++b, frame += kBlockFrames) ExpectBlock(TickAndRender(), frame, 0.5, "half", b);
  // A 500 ms stop fade from 0.5, one step per 10 ms tick, then silence.
  Sd::StopSound(handle, 500);
  for (int k = 0; k < 50; ++k, frame += kBlockFrames) {
    const double gain = std::max(0.0, 0.5 * (1.0 - (k + 1) * 10.0 / 500.0));
    ExpectBlock(TickAndRender(), frame, gain, "fade", k);
  }
  for (int k = 0; k < 2; ++k) ExpectBlock(TickAndRender(), 0, 0.0, "stopped", k);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

// A start offset: the program is walked to find the voice's position, and a
// looping wave's position past its loop end folds back into the loop.
TEST_F(PlaybackCaptureTest, StartOffsetSeeksTheVoiceIntoTheLoop) {
  const std::int32_t handle = Sd::PlaySound(bank_, 2, 0);
  // 150 ms into a 100 ms loop of 4800 frames: frame 7200 folds to 2400, and
  // the loop goes on from its start after the first pass.
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 150), 0);
  const std::uint32_t start = (150 * kCaptureRate / 1000) % kWaveFrames;
  // The seeked voice is panned by the facade's listener manager: straight
  // ahead in speaker mode 2, cos(pi/4) on the front pair and the LFE send.
  const double ahead[kCapturedChannels] = {
      std::cos(std::numbers::pi / 4), std::cos(std::numbers::pi / 4), 0.0, 0.3, 0.0, 0.0};
  for (std::uint32_t b = 0; b < 12; ++b)
    ExpectChannels(TickAndRender(), start + b * kBlockFrames, 1.0, ahead, "seeked",
                   static_cast<std::int32_t>(b));
}

// MS-ADPCM plays whole blocks: the loop points 1000 and 5000 round down to
// multiples of the samples per block, so after the first pass the output
// repeats with the rounded loop's length, not 4000 frames.
TEST_F(PlaybackCaptureTest, AdpcmLoopPointsRoundDownToWholeBlocks) {
  ASSERT_GT(adpcmSamplesPerBlock_, 0);
  const std::size_t spb = adpcmSamplesPerBlock_;
  const std::size_t loopStart = 1000 / spb * spb;
  const std::size_t loopEnd = 5000 / spb * spb;
  const std::size_t period = loopEnd - loopStart;
  ASSERT_NE(period, 4000u);
  const std::int32_t handle = Sd::PlaySound(bank_, 3, 0);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  std::vector<float> front;
  for (int b = 0; b < 40; ++b) {
    const std::vector<float> block = TickAndRender();
    for (std::uint32_t f = 0; f < kBlockFrames; ++f) front.push_back(block[f * kCapturedChannels]);
  }
  double rounded = 0.0;
  double asWritten = 0.0;
  for (std::size_t f = loopEnd; f + period < front.size(); ++f) {
    rounded = std::max(rounded, static_cast<double>(std::fabs(front[f] - front[f + period])));
    asWritten = std::max(asWritten, static_cast<double>(std::fabs(front[f] - front[f + 4000])));
  }
  EXPECT_LT(rounded, 1e-6);
  EXPECT_GT(asWritten, 0.01);
  EXPECT_GT(*std::max_element(front.begin(), front.end()), 0.3f);
}

// An Ogg Vorbis wave is decoded buffer by buffer as the engine hands the
// buffers back: the captured front pair carries libvorbisfile's decode of
// the same stream (16-bit rounding of two decoders, one step).
TEST_F(PlaybackCaptureTest, OggVorbisWavePlaysItsDecodedStream) {
  ASSERT_EQ(oggReference_.size(), kOggFrames);
  const std::int32_t handle = Sd::PlaySound(bank_, 4, 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  std::vector<float> front;
  for (std::uint32_t b = 0; b < kOggFrames / kBlockFrames + 3; ++b) {
    const std::vector<float> block = TickAndRender();
    ASSERT_EQ(block.size(), kBlockFrames * kCapturedChannels);
    for (std::uint32_t f = 0; f < kBlockFrames; ++f) front.push_back(block[f * kCapturedChannels]);
  }
  double worst = 0.0;
  for (std::uint32_t f = 0; f < kOggFrames; ++f)
    worst = std::max(worst, std::fabs(front[f] - oggReference_[f] / 32768.0));
  EXPECT_LT(worst, 1.5 / 32768.0);
  for (std::size_t f = kOggFrames; f < front.size(); ++f) ASSERT_EQ(front[f], 0.0f) << f;
  // The silent end-of-stream buffer plays out, then the sound ends.
  for (int k = 0; k < 8 && Sd::IsSoundPlaying(handle); ++k) TickAndRender();
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

// Headers that cannot be read refuse the voice: the track fails, with a
// message, and nothing sounds.
TEST_F(PlaybackCaptureTest, OggVorbisWaveWithDamagedHeadersIsRefused) {
  Platform::ClearRecordedDebugOutput();
  const std::int32_t handle = Sd::PlaySound(bank_, 5, 0);
  ASSERT_GT(handle, 0);
  Sd::PlaySoundHandle(handle, 0);
  for (int b = 0; b < 3; ++b) ExpectBlock(TickAndRender(), 0, 0.0, "refused", b);
  // The sound itself stays until it is stopped, like one whose start failed.
  Sd::StopSound(handle, 0);
  for (int k = 0; k < 3 && Sd::IsSoundPlaying(handle); ++k) Tick();
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
  const std::vector<std::string> said = Platform::GetRecordedDebugOutput();
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& text) {
    return text.find("Ogg Vorbis headers of the wave cannot be read") != std::string::npos;
  }));
}

// A streamed Ogg Vorbis voice decodes from the ring the file reader keeps
// filling (here a piece per tick as the ring has room): the capture carries
// the stream's decode, and the voice ends with the data.
TEST_F(PlaybackCaptureTest, StreamedOggVorbisVoicePlaysTheRingsData) {
  namespace XA2 = Sd::Driver::XA2;
  constexpr std::uint32_t kRing = 8192 + 1001;
  std::vector<std::uint8_t> ring(kRing, 0);
  std::size_t read = std::min<std::size_t>(kRing, oggStream_.size());
  std::memcpy(ring.data(), oggStream_.data(), read);
  std::size_t at = read % kRing;
  std::vector<std::uint8_t> reserve(sizeof(XA2::OggVorbisStreamDataTransfer) + 4 * 2048 + 128);
  XA2::ReserveRegion region(reserve.data(), reserve.size());
  StreamHost host;
  host.stream = {ring.data(), 0, static_cast<std::uint32_t>(oggStream_.size()), &region};
  // The header block: the wave record's header and codec block.
  const std::uint32_t header[8] = {
      static_cast<std::uint32_t>(oggStream_.size()), 1, kCaptureRate, 6, 0, 0, 16, 0};
  std::uint8_t block[32 + 16] = {};
  std::memcpy(block, header, sizeof header);
  block[32 + 8] = 1;  // loop crossfade
  XA2::VoiceXA2 voice;
  voice.SetTrack(&host);
  ASSERT_TRUE(voice.PrepareStream(block, kRing, 0, false));
  ASSERT_NE(voice.GetTransfer(), nullptr);
  EXPECT_TRUE(voice.GetTransfer()->IsPoolAllocated());
  const float levels[8] = {1.0f, 1.0f, 0, 0, 0, 0, 0, 0};
  voice.SetMonoLevels(levels);
  voice.Play();
  const auto* transfer = static_cast<const XA2::OggVorbisStreamDataTransfer*>(voice.GetTransfer());
  std::vector<float> front;
  for (std::uint32_t b = 0; b < kOggFrames / kBlockFrames + 8; ++b) {
    // The reader's completion for whatever fitted since the last tick.
    const std::size_t room = kRing - transfer->GetAvailable();
    std::size_t n = std::min(room, oggStream_.size() - read);
    const auto written = static_cast<std::uint32_t>(n);
    while (n > 0) {
      const std::size_t run = std::min(n, kRing - at);
      std::memcpy(ring.data() + at, oggStream_.data() + read, run);
      read += run;
      at = (at + run) % kRing;
      n -= run;
    }
    if (written > 0) voice.OnStreamDataWritten(written);
    voice.Update(kCaptureTickMs);
    ASSERT_EQ(capture_->RenderBlocks(1), 1u);
    const std::vector<float> mixed = capture_->TakeCaptured();
    for (std::uint32_t f = 0; f < kBlockFrames; ++f) front.push_back(mixed[f * kCapturedChannels]);
  }
  double worst = 0.0;
  for (std::uint32_t f = 0; f < kOggFrames; ++f)
    worst = std::max(worst, std::fabs(front[f] - oggReference_[f] / 32768.0));
  EXPECT_LT(worst, 1.5 / 32768.0);
  EXPECT_TRUE(voice.IsFinished());
  voice.Release();
  EXPECT_EQ(host.stops, 0);
}

}  // namespace YORB::Ulka::Engine::Sd::sound_playback_capture_test
