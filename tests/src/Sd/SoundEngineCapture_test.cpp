#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/BusContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/MasterBusXA2.h"
#include "src/Sd/SoundSystem.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;

const char* const kCaptureText =
    "MAX_SOUND 64\r\n\t\t BUS MUSIC 2 2D 44100 OFF\r\n\t\t BUS SE 8 3D 44100 ON\r\n\t\t END\r\n\t";

// The meter the mastering voice gets, with one more reference kept here so
// that the test sees when the voice lets go of it.
Platform::IUnknown* gHeldMeter = nullptr;

Platform::HRESULT MakeHeldMeter(Platform::REFIID iid, void** object) {
  Platform::IUnknown* made = nullptr;
  const Platform::HRESULT created = XAudio2::XAudio2CreateVolumeMeter(&made);
  if (Platform::Failed(created)) return created;
  const Platform::HRESULT result = made->QueryInterface(iid, object);
  gHeldMeter = made;  // the creation's reference
  return result;
}

// The sound system over the real engine with its output captured in memory,
// mixed only when the test asks for blocks.
class SoundEngineCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XAudio2::RegisterXAudio2Classes();
    Platform::RegisterComClass(XAudio2::CLSID_AudioVolumeMeter, &MakeHeldMeter);
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    XAudio2::ResetAudioOutputConfiguration();
    Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
    if (gHeldMeter != nullptr) gHeldMeter->Release();
    gHeldMeter = nullptr;
  }
};

TEST_F(SoundEngineCaptureTest, StartsWithMasteringVoiceAndMeterAndShutdownReleasesThem) {
  Sd::StartSoundSystem(0, kCaptureText);
  ASSERT_FALSE(Sd::IsSoundOff());
  XAudio2::IXAudio2* engine = Sd::Driver::XA2::GetAudioEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(Sd::Driver::XA2::IsAudioEngineCreated());
  EXPECT_EQ(Sd::Driver::XA2::GetDeviceChannelCount(), 6u);
  EXPECT_EQ(Sd::Driver::XA2::GetDeviceSampleRate(), 48000u);
  XAudio2::IAudioCapture* capture = XAudio2::AsCapture(engine);
  ASSERT_NE(capture, nullptr);

  // The master bus's voice: 8 inputs at the device rate, the surround
  // encoder (effect 0, off) turning them into 6, then the meter (effect 1, on).
  auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
  ASSERT_NE(driver, nullptr);
  Sd::Driver::XA2::MasterBusXA2* master = driver->GetBusContainer()->GetMasterBus();
  ASSERT_NE(master, nullptr);
  XAudio2::IXAudio2MasteringVoice* voice = master->GetVoice();
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(Sd::Driver::XA2::GetMainOutputVoice(), voice);
  XAudio2::XAUDIO2_VOICE_DETAILS details;
  voice->GetVoiceDetails(&details);
  EXPECT_EQ(details.InputChannels, 8u);
  EXPECT_EQ(details.InputSampleRate, 48000u);
  Platform::BOOL meterOn = 0;
  voice->GetEffectState(1, &meterOn);
  EXPECT_TRUE(meterOn);
  EXPECT_FALSE(master->IsSurroundEncoderOn());
  master->SetSurroundEncoder(true);
  EXPECT_TRUE(master->IsSurroundEncoderOn());
  master->SetSurroundEncoder(false);
  EXPECT_FALSE(master->IsSurroundEncoderOn());
  float peaks[6] = {};
  float rms[6] = {};
  XAudio2::XAUDIO2FX_VOLUMEMETER_LEVELS levels{peaks, rms, 6};
  EXPECT_EQ(voice->GetEffectParameters(1, &levels, sizeof levels), Platform::S_OK);
  EXPECT_EQ(voice->GetEffectParameters(0, &levels, sizeof levels), Platform::E_FAIL);
  ASSERT_NE(gHeldMeter, nullptr);

  // The engine runs: blocks mix (silence, nothing plays) and the bus reads
  // the meter on its update.
  ASSERT_EQ(capture->RenderBlocks(3), 3u);
  EXPECT_EQ(capture->GetChannels(), 6u);
  const std::vector<float> mixed = capture->TakeCaptured();
  EXPECT_EQ(mixed.size(), 3u * 480u * 6u);
  EXPECT_EQ(std::count(mixed.begin(), mixed.end(), 0.0f), static_cast<std::ptrdiff_t>(mixed.size()));
  Sd::UpdateSoundSystem(16);
  EXPECT_EQ(master->GetPeakLevels()[0], 0.0f);

  // Shutdown: the voice lets go of the meter and the set-up of the engine.
  engine->AddRef();
  Sd::FinalizeSoundSystem(false);
  EXPECT_EQ(Sd::Driver::XA2::GetAudioEngine(), nullptr);
  EXPECT_EQ(Sd::Driver::XA2::GetMainOutputVoice(), nullptr);
  EXPECT_FALSE(Sd::Driver::XA2::IsAudioEngineCreated());
  EXPECT_EQ(Platform::GetComInitializeCount(), 0);
  EXPECT_EQ(gHeldMeter->Release(), 0u);
  gHeldMeter = nullptr;
  EXPECT_EQ(engine->Release(), 0u);
}

}  // namespace

namespace {

// The whole chain in capture mode: an 8-channel source with only channel 6
// sounding, straight into the mastering voice; with the encoder on, the rear
// pair of the 6-channel output carries it one block later.
TEST_F(SoundEngineCaptureTest, EncoderFoldsTheSidePairIntoTheCapturedRear) {
  Sd::StartSoundSystem(0, kCaptureText);
  auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
  ASSERT_NE(driver, nullptr);
  Sd::Driver::XA2::MasterBusXA2* master = driver->GetBusContainer()->GetMasterBus();
  ASSERT_NE(master->GetVoice(), nullptr);
  master->SetSurroundEncoder(true);
  XAudio2::IXAudio2* engine = Sd::Driver::XA2::GetAudioEngine();
  XAudio2::IAudioCapture* capture = XAudio2::AsCapture(engine);
  ASSERT_NE(capture, nullptr);

  constexpr std::uint32_t kRate = 48000;
  constexpr std::uint32_t kBlock = kRate / 100;
  constexpr std::uint32_t kChannels = 8;
  XAudio2::WAVEFORMATEX format;
  format.wFormatTag = XAudio2::WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = kChannels;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 32;
  format.nBlockAlign = kChannels * sizeof(float);
  format.nAvgBytesPerSec = kRate * format.nBlockAlign;
  // Two blocks of channel 6 at 0.5.
  std::vector<float> frames(2u * kBlock * kChannels, 0.0f);
  for (std::uint32_t i = 0; i < 2u * kBlock; ++i) frames[i * kChannels + 6] = 0.5f;
  XAudio2::IXAudio2SourceVoice* source = nullptr;
  ASSERT_EQ(engine->CreateSourceVoice(&source, &format), Platform::S_OK);
  XAudio2::XAUDIO2_BUFFER buffer;
  buffer.Flags = XAudio2::XAUDIO2_END_OF_STREAM;
  buffer.AudioBytes = static_cast<std::uint32_t>(frames.size() * sizeof(float));
  buffer.pAudioData = reinterpret_cast<const Platform::BYTE*>(frames.data());
  ASSERT_EQ(source->SubmitSourceBuffer(&buffer), Platform::S_OK);
  capture->TakeCaptured();
  ASSERT_EQ(source->Start(0), Platform::S_OK);
  ASSERT_EQ(capture->RenderBlocks(3), 3u);
  const std::vector<float> mixed = capture->TakeCaptured();
  ASSERT_EQ(capture->GetChannels(), 6u);
  ASSERT_EQ(mixed.size(), 3u * kBlock * 6u);
  // The first block sounding is unfolded; the one after carries it, however
  // the source lines up with the blocks: find the first sounding rear frame.
  std::size_t first = mixed.size();
  for (std::size_t f = 0; f < mixed.size() / 6; ++f) {
    if (mixed[f * 6 + 4] != 0.0f) {
      first = f;
      break;
    }
  }
  ASSERT_LT(first, mixed.size() / 6);
  EXPECT_GE(first, kBlock);
  EXPECT_NEAR(mixed[first * 6 + 4], -0.87 * 0.5, 1e-5);
  EXPECT_NEAR(mixed[first * 6 + 5], 0.49 * 0.5, 1e-5);
  for (std::size_t f = 0; f < mixed.size() / 6; ++f)
    for (std::size_t c = 0; c < 4; ++c) ASSERT_EQ(mixed[f * 6 + c], 0.0f) << f;
  source->DestroyVoice();
}

}  // namespace
