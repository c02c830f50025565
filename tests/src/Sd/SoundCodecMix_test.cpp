#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/MsAdpcm.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "platform/XAudio2/XwmaDecoder.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/Controllers.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/Bus.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/src/Sd/SoundPlaybackSupport.h"
#include "tests/src/Sd/SoundTransferSupport.h"
#include "tools/AudioCodec/AudioEncoder.h"
#include "tools/AudioCodec/OggVorbisEncoder.h"

namespace SdTransferTest = YORB::Ulka::Engine::Sd::SdTransferTest;
namespace SdPlaybackTest = YORB::Ulka::Engine::Sd::SdPlaybackTest;

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;
using Bytes = SoundBankFiles::Bytes;

// One 3D bus (8 channels at 48000 Hz, no rear leak) and one reverb.
const char* const kMixConfig =
    "MAX_SOUND 16\r\n\t MAX_REVERB 1\r\n\t BUS SE 8 3D 48000 REAR_LEAK_OFF\r\n\t VOLUME_CURVE OLD\r\n\t "
    "END\r\n";
constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kBlockFrames = kRate / 100;
constexpr std::uint32_t kCapturedChannels = 6;
constexpr std::int32_t kTickMs = 10;
constexpr std::uint32_t kToneFrames = 14400;  // 300 ms
// Rendered per run: the tone, the codecs' start-up and a margin.
constexpr std::uint32_t kRunBlocks = 40;
constexpr std::uint32_t kReverbSendFlag = 0x2;
// The reverb's send reaches the front and rear pairs only.
constexpr bool kWetChannel[kCapturedChannels] = {true, true, false, false, true, true};
// Float mixing of one source against the double reference.
constexpr double kMixTolerance = 2e-6;

// A mono wave of one codec, with what its decoder gives for the whole wave
// (from a decoder with its own tests, not the voice's path).
struct CodecWave {
  std::string name;
  SoundBankFiles::Wave wave;
  std::vector<double> decoded;
  double tolerance = kMixTolerance;  // per unit of output level
  bool reverbSend = true;            // the sound's record asks for the send
};

std::vector<double> FromPcm16(const std::int16_t* samples, std::size_t count) {
  std::vector<double> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = samples[i] / 32768.0;
  return out;
}

// 16-bit PCM, codec 0 (no seeking) or 1.
CodecWave MakePcm(std::uint32_t codec) {
  CodecWave c;
  c.name = "PCM codec " + std::to_string(codec);
  const Bytes tone = SoundBankFiles::MakeSinePcm(kToneFrames, 1, 500.0 + 100.0 * codec, kRate, 0.5);
  c.wave.channels = 1;
  c.wave.sampleRate = kRate;
  c.wave.codec = codec;
  c.wave.data = tone;
  c.decoded = FromPcm16(reinterpret_cast<const std::int16_t*>(tone.data()), kToneFrames);
  return c;
}

// MS-ADPCM (codec 12) of 512 samples per block, decoded block by block.
void MakeAdpcm(CodecWave* c) {
  constexpr unsigned kBlockAlign = 262;
  c->name = "MS-ADPCM";
  const Bytes tone = SoundBankFiles::MakeSinePcm(kToneFrames, 1, 330.0, kRate, 0.5);
  AudioCodec::EncodedWave encoded;
  std::string error;
  ASSERT_TRUE(AudioCodec::EncodeMsAdpcm(reinterpret_cast<const std::int16_t*>(tone.data()), kToneFrames, 1,
                                        kRate, kBlockAlign, &encoded, &error))
      << error;
  XAudio2::MsAdpcmLayout layout;
  const char* reason = nullptr;
  ASSERT_TRUE(XAudio2::CheckMsAdpcmFormat(
      *reinterpret_cast<const XAudio2::WAVEFORMATEX*>(encoded.format.data()), &layout, &reason))
      << reason;
  std::vector<std::int16_t> block(layout.samplesPerBlock);
  // The encoder may settle on another block size than the one asked for.
  for (std::size_t at = 0; at + layout.blockAlign <= encoded.data.size(); at += layout.blockAlign) {
    ASSERT_TRUE(XAudio2::DecodeMsAdpcmBlock(layout, encoded.data.data() + at, block.data()));
    const std::vector<double> part = FromPcm16(block.data(), block.size());
    c->decoded.insert(c->decoded.end(), part.begin(), part.end());
  }
  c->wave.channels = 1;
  c->wave.sampleRate = kRate;
  c->wave.codec = 12;
  c->wave.codecHeader = encoded.format;
  c->wave.data = encoded.data;
}

// Ogg Vorbis (codec 6) against libvorbisfile's decode: two decoders' 16-bit
// rounding, one step apart at most.
void MakeOggVorbis(CodecWave* c) {
  c->name = "Ogg Vorbis";
  const Bytes tone = SoundBankFiles::MakeSinePcm(kToneFrames, 1, 440.0, kRate, 0.5);
  AudioCodec::OggVorbisWave ogg;
  std::string error;
  ASSERT_TRUE(AudioCodec::EncodeOggVorbis(reinterpret_cast<const std::int16_t*>(tone.data()), kToneFrames, 1,
                                          kRate, 0.4f, 0, 0, &ogg, &error))
      << error;
  const std::vector<std::int16_t> reference = SdTransferTest::ReferenceDecode(ogg.data);
  c->decoded = FromPcm16(reference.data(), reference.size());
  c->wave = SoundBankFiles::MakeOggVorbisWave(ogg.data, 1, kRate, 0, 0, 1);
  c->tolerance = 1.5 / 32768.0 + kMixTolerance;
}

// xWMA (codec 15) against the engine's packet decoder run over the whole
// stream.
void MakeXwma(CodecWave* c) {
  c->name = "xWMA";
  const Bytes tone = SoundBankFiles::MakeSinePcm(kToneFrames, 1, 330.0, kRate, 0.5);
  AudioCodec::EncodedWave encoded;
  std::string error;
  ASSERT_TRUE(AudioCodec::EncodeXwma(reinterpret_cast<const std::int16_t*>(tone.data()), kToneFrames, 1,
                                     kRate, 64000, &encoded, &error))
      << error;
  const auto* format = reinterpret_cast<const XAudio2::WAVEFORMATEX*>(encoded.format.data());
  std::string why;
  auto decoder = XAudio2::XwmaDecoder::Create(*format, &why);
  ASSERT_NE(decoder, nullptr) << why;
  std::vector<float> decoded;
  for (std::size_t at = 0; at + format->nBlockAlign <= encoded.data.size(); at += format->nBlockAlign)
    ASSERT_TRUE(decoder->DecodePacket(encoded.data.data() + at, format->nBlockAlign, decoded));
  c->decoded.assign(decoded.begin(), decoded.end());
  c->wave = SoundBankFiles::MakeXwmaWave(encoded.format, encoded.data, encoded.packetTable, 1, kRate,
                                         encoded.frames, false);
  c->tolerance = 1e-5;
}

// The listener's pan law for the default speaker layout (front pair at 225
// and 315 degrees, rear pair at 150 and 30 on buses 4 and 5, LFE send 0.3)
// in double: a pan of 0 is straight ahead, -1 and 1 the sides, each
// direction sine/cosine between the two speakers around it.
void ReferenceLevels(double pan, double* bus) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kDegrees[4] = {225, 315, 150, 30};
  constexpr int kBus[4] = {0, 1, 4, 5};
  double theta = std::fmod(pan * kPi / 2 - kPi / 2 + 4 * kPi, 2 * kPi);
  int low = 0, high = 0;
  double lowGap = 1e9, highGap = 1e9;
  for (int c = 0; c < 4; ++c) {
    const double a = kDegrees[c] * kPi / 180.0;
    const double below = theta - a < 0 ? theta - a + 2 * kPi : theta - a;
    const double above = a - theta <= 0 ? a - theta + 2 * kPi : a - theta;
    if (below < lowGap) lowGap = below, low = c;
    if (above < highGap) highGap = above, high = c;
  }
  std::fill(bus, bus + 8, 0.0);
  const double t = lowGap / (lowGap + highGap) * kPi / 2;
  bus[kBus[low]] = std::cos(t);
  bus[kBus[high]] = std::sin(t);
  bus[3] = 0.3;
}

// The index of the first sample that is not silent (the decoders' start-up
// silence differs from the voice's, which plays a codec's priming packets).
std::size_t FirstSound(const std::vector<double>& samples) {
  return static_cast<std::size_t>(
      std::find_if(samples.begin(), samples.end(), [](double x) { return x != 0.0; }) - samples.begin());
}

// A written bank, one sound per codec on the 3D bus with the reverb send
// asked for, panned by its program; the mastering output captured in memory
// and mixed one 10 ms block at a time.
class CodecMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XAudio2::RegisterXAudio2Classes();
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
  }
  void TearDown() override {
    Stop();
    XAudio2::ResetAudioOutputConfiguration();
    Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
  }

  // A sound system of its own per codec, so that no reverb tail of another
  // sound is heard.
  void Start() {
    Sd::StartSoundSystem(0, kMixConfig);
    started_ = true;
    ASSERT_FALSE(Sd::IsSoundOff());
    Sd::SetVolumeCurve(3);  // linear
    Sd::SetSoundReverbSwitch(true);
    capture_ = XAudio2::AsCapture(Sd::Driver::XA2::GetAudioEngine());
    ASSERT_NE(capture_, nullptr);
    reverb_ = Sd::GetReverbController(0).GetReverb();
    ASSERT_NE(reverb_, nullptr);
    Sd::GetReverbController(0).SetLevel(1.0f, 0);
    auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    sounds_ = dynamic_cast<Sd::Container::SoundContainer*>(driver->GetSoundContainer());
    ASSERT_NE(sounds_, nullptr);
  }
  void Stop() {
    if (started_) Sd::FinalizeSoundSystem(false);
    started_ = false;
  }

  void Tick() {
    Sd::UpdateSoundSystem(kTickMs);
    sounds_->UpdateTracks(kTickMs);
  }
  // The captured channels of one played sound, channel by channel.
  std::vector<std::vector<double>> Play(std::int32_t bank, std::int32_t index) {
    std::vector<std::vector<double>> channels(kCapturedChannels);
    const std::int32_t handle = Sd::PlaySound(bank, index, 0);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
    for (std::uint32_t b = 0; b < kRunBlocks; ++b) {
      Tick();
      EXPECT_EQ(capture_->RenderBlocks(1), 1u);
      const std::vector<float> block = capture_->TakeCaptured();
      EXPECT_EQ(block.size(), kBlockFrames * kCapturedChannels);
      for (std::size_t f = 0; f + kCapturedChannels <= block.size(); f += kCapturedChannels)
        for (std::uint32_t c = 0; c < kCapturedChannels; ++c) channels[c].push_back(block[f + c]);
    }
    Sd::StopSound(handle, 0);
    for (int k = 0; k < 3; ++k) Tick();
    return channels;
  }

  XAudio2::IAudioCapture* capture_ = nullptr;
  Sd::Driver::XA2::IReverb* reverb_ = nullptr;
  Sd::Container::SoundContainer* sounds_ = nullptr;
  bool started_ = false;
};

// Every codec the in-memory voice takes, each panned to its own direction:
// with the reverb bypassed the capture is exactly the listener's output
// matrix applied to the codec's decode; with the reverb on the front and
// rear pairs carry the reverb's return on top and the centre and LFE, which
// the reverb does not reach, stay the dry matrix. A sound whose record does
// not ask for the send stays dry with the reverb on.
TEST_F(CodecMixTest, EveryCodecMixesAtItsOutputMatrixAndFeedsTheReverb) {
  std::vector<CodecWave> codecs;
  codecs.push_back(MakePcm(0));
  codecs.push_back(MakePcm(1));
  codecs.emplace_back();
  ASSERT_NO_FATAL_FAILURE(MakeAdpcm(&codecs.back()));
  codecs.emplace_back();
  ASSERT_NO_FATAL_FAILURE(MakeOggVorbis(&codecs.back()));
  codecs.emplace_back();
  ASSERT_NO_FATAL_FAILURE(MakeXwma(&codecs.back()));
  // A sound that does not ask for the send stays dry with the reverb on.
  codecs.push_back(MakePcm(1));
  codecs.back().name += " without the reverb send";
  codecs.back().reverbSend = false;
  // Pans round the listener: rear left, front left of centre, straight
  // ahead, front right of centre, right between the front and the rear, right.
  const float pans[] = {-0.8f, -0.3f, 0.0f, 0.4f, 1.0f, 0.5f};
  ASSERT_EQ(std::size(pans), codecs.size());

  std::vector<SdPlaybackTest::SoundSetup> setups;
  for (std::size_t i = 0; i < codecs.size(); ++i) {
    SdPlaybackTest::SoundSetup setup;
    setup.program = "Pan " + std::to_string(pans[i]) + " 0; KeyOn; Wait 100000; End";
    setup.flags = codecs[i].reverbSend ? kReverbSendFlag : 0;
    setups.push_back(setup);
  }
  SoundBankFiles::Bank bank = SdPlaybackTest::MakeProgramBank(1, setups, codecs[0].wave.data);
  bank.waves.clear();
  for (std::size_t i = 0; i < codecs.size(); ++i) {
    bank.waves.push_back(codecs[i].wave);
    bank.sounds[i].tracks[0].wave = static_cast<std::uint16_t>(i);
  }
  Bytes image = SoundBankFiles::WriteBank(bank);

  for (std::size_t i = 0; i < codecs.size(); ++i) {
    const CodecWave& codec = codecs[i];
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::int32_t handle = Sd::RegisterSoundBankOfSize(image.data(), image.size(), 0);
    ASSERT_NE(handle, 0);
    for (bool bypass : {true, false}) {
      reverb_->SetBypass(bypass);
      SCOPED_TRACE(codec.name + (bypass ? ", reverb bypassed" : ", reverb on"));
      // The matrix the pan law gives this pan (a mono source, no centre or
      // flags in its pan record).
      double levels[8];
      ReferenceLevels(pans[i], levels);
      const std::vector<std::vector<double>> captured = Play(handle, static_cast<std::int32_t>(i));
      // The loudest channel the reverb does not reach (with the reverb on
      // the others carry its return from the start) marks where the decode
      // starts.
      std::uint32_t loudest = 0;
      for (std::uint32_t c = 0; c < kCapturedChannels; ++c)
        if (!kWetChannel[c] && (kWetChannel[loudest] || levels[c] > levels[loudest])) loudest = c;
      ASSERT_GT(levels[loudest], 0.1);
      const std::size_t at = FirstSound(captured[loudest]);
      const std::size_t from = FirstSound(codec.decoded);
      ASSERT_LT(at, captured[loudest].size()) << "nothing sounds";
      const std::size_t frames = std::min(captured[0].size() - at, codec.decoded.size() - from);
      ASSERT_GT(frames, kToneFrames * 8 / 10);
      // What is left after the dry matrix: nothing with the reverb
      // bypassed; with it on, nothing on the centre and LFE and the same
      // return at the same level on the front and rear pairs.
      std::vector<double> firstReturn;
      for (std::uint32_t c = 0; c < kCapturedChannels; ++c) {
        double worst = 0.0;
        double energy = 0.0;
        double unlike = 0.0;
        const bool wet = !bypass && codec.reverbSend && kWetChannel[c];
        for (std::size_t f = 0; f < frames; ++f) {
          const double rest = captured[c][at + f] - levels[c] * codec.decoded[from + f];
          worst = std::max(worst, std::fabs(rest));
          energy += rest * rest;
          if (wet) {
            if (firstReturn.size() < frames) firstReturn.push_back(rest);
            unlike = std::max(unlike, std::fabs(rest - firstReturn[f]));
          }
        }
        if (!wet) {
          EXPECT_LT(worst, codec.tolerance) << "channel " << c << " level " << levels[c];
        } else {
          // A floor far above the codecs' rounding (the return of a 0.5 sine
          // is of the order of 0.1).
          EXPECT_GT(energy / static_cast<double>(frames), 1e-3) << "channel " << c;
          EXPECT_LT(unlike, 2 * codec.tolerance) << "channel " << c;
        }
      }
    }
    Stop();
  }
}

}  // namespace
