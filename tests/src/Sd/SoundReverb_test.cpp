#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Driver/BusContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/ReverbXA2.h"
#include "src/Sd/SoundSystem.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;
using Sd::Driver::XA2::ReverbI3DL2Parameters;
using Sd::Driver::XA2::ReverbXA2;

bool SameBlock(const ReverbI3DL2Parameters& a, const ReverbI3DL2Parameters& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Without an engine the reverb keeps and changes only its stored values.
TEST(ReverbValuesTest, StartsOnPresetThreeAndTakesPresetsOneToFour) {
  ReverbXA2 reverb(0, Sd::ReverbEntry{});
  EXPECT_EQ(reverb.GetVoice(), nullptr);
  EXPECT_FALSE(reverb.IsBypassed());
  EXPECT_TRUE(reverb.IsIndex(0));
  EXPECT_EQ(reverb.GetPreset(), 2);
  EXPECT_EQ(reverb.GetLevel(), 1.0f);
  EXPECT_TRUE(SameBlock(reverb.GetParameters(), ReverbXA2::GetPresetBlock(3)));
  for (const int outside : {0, 5, -1}) {
    reverb.SetPreset(outside);
    EXPECT_EQ(reverb.GetPreset(), 2) << outside;
  }
  reverb.SetPreset(4);
  EXPECT_EQ(reverb.GetPreset(), 3);
  EXPECT_EQ(reverb.GetParameters().HFReference, 15500.0f);
  EXPECT_EQ(reverb.GetParameters().Room, -1580);
  reverb.SetPreset(1);
  EXPECT_EQ(reverb.GetParameters().Room, -5000);
  EXPECT_EQ(reverb.GetParameters().WetDryMix, 50.0f);
}

TEST(ReverbValuesTest, SetParameterClampsEachKind) {
  struct Case {
    const char* name;
    float value;
    int kind;
    float expected;
    float (*read)(const ReverbI3DL2Parameters&);
  };
  const Case cases[] = {
      {"room above 0", 500.0f, ReverbXA2::kRoom, 0.0f, [](const auto& p) { return float(p.Room); }},
      {"room truncated", -123.9f, ReverbXA2::kRoom, -123.0f, [](const auto& p) { return float(p.Room); }},
      {"roomHF below", -20000.0f, ReverbXA2::kRoomHF, -10000.0f,
       [](const auto& p) { return float(p.RoomHF); }},
      {"decay below", 0.0f, ReverbXA2::kDecayTime, 0.1f, [](const auto& p) { return p.DecayTime; }},
      {"decayHF above", 3.0f, ReverbXA2::kDecayHFRatio, 2.0f, [](const auto& p) { return p.DecayHFRatio; }},
      {"reflections above", 5000.0f, ReverbXA2::kReflections, 1000.0f,
       [](const auto& p) { return float(p.Reflections); }},
      {"reflections delay", 1.0f, ReverbXA2::kReflectionsDelay, 0.3f,
       [](const auto& p) { return p.ReflectionsDelay; }},
      {"reverb above", 3000.0f, ReverbXA2::kReverb, 2000.0f, [](const auto& p) { return float(p.Reverb); }},
      {"reverb delay", -1.0f, ReverbXA2::kReverbDelay, 0.0f, [](const auto& p) { return p.ReverbDelay; }},
      {"diffusion", 150.0f, ReverbXA2::kDiffusion, 100.0f, [](const auto& p) { return p.Diffusion; }},
      {"density", 42.5f, ReverbXA2::kDensity, 42.5f, [](const auto& p) { return p.Density; }},
      {"HF reference", 30000.0f, ReverbXA2::kHFReference, 20000.0f,
       [](const auto& p) { return p.HFReference; }},
      {"wet mix", -5.0f, ReverbXA2::kWetDryMix, 0.0f, [](const auto& p) { return p.WetDryMix; }},
      {"rolloff", 11.0f, ReverbXA2::kRoomRolloffFactor, 10.0f,
       [](const auto& p) { return p.RoomRolloffFactor; }},
  };
  for (const Case& c : cases) {
    ReverbXA2 reverb(0, Sd::ReverbEntry{});
    reverb.SetParameter(c.value, c.kind);
    EXPECT_EQ(c.read(reverb.GetParameters()), c.expected) << c.name;
  }
  ReverbXA2 reverb(0, Sd::ReverbEntry{});
  const ReverbI3DL2Parameters before = reverb.GetParameters();
  reverb.SetParameter(1.0f, 14);
  reverb.SetParameter(1.0f, 0);
  EXPECT_TRUE(SameBlock(reverb.GetParameters(), before));
}

TEST(ReverbValuesTest, FadedDefaultKeepsTheUnfadedFiveImmediateTakesAll) {
  ReverbXA2 faded(0, Sd::ReverbEntry{});
  faded.ApplyDefault(100);
  for (int i = 0; i < 10; ++i) faded.Update(16);
  const ReverbI3DL2Parameters& got = faded.GetParameters();
  const ReverbI3DL2Parameters& block = ReverbXA2::GetDefaultBlock();
  EXPECT_EQ(got.RoomHF, -500);
  EXPECT_EQ(got.HFReference, 5000.0f);
  EXPECT_EQ(got.Reverb, 1000);
  EXPECT_EQ(got.Reflections, -2602);
  EXPECT_EQ(got.Room, block.Room);
  EXPECT_NEAR(got.WetDryMix, block.WetDryMix, 1e-4);
  EXPECT_NEAR(got.DecayTime, block.DecayTime, 1e-6);
  EXPECT_NEAR(got.DecayHFRatio, block.DecayHFRatio, 1e-6);
  EXPECT_NEAR(got.ReflectionsDelay, block.ReflectionsDelay, 1e-6);
  EXPECT_NEAR(got.ReverbDelay, block.ReverbDelay, 1e-6);
  EXPECT_NEAR(got.Diffusion, block.Diffusion, 1e-4);
  EXPECT_NEAR(got.Density, block.Density, 1e-4);

  ReverbXA2 immediate(0, Sd::ReverbEntry{});
  immediate.ApplyDefault(0);
  EXPECT_TRUE(SameBlock(immediate.GetParameters(), block));
  immediate.ApplyPreset(0);
  EXPECT_TRUE(SameBlock(immediate.GetParameters(), ReverbXA2::GetPresetBlock(3)));
}

TEST(ReverbValuesTest, LevelChangesHaveTheBusesResend) {
  int refreshes = 0;
  ReverbXA2 reverb(0, Sd::ReverbEntry{});
  reverb.SetRefreshBuses([](void* count) { ++*static_cast<int*>(count); }, &refreshes);
  reverb.SetLevel(0.5f, 0);
  EXPECT_EQ(reverb.GetLevel(), 0.5f);
  EXPECT_EQ(refreshes, 1);
  reverb.SetLevel(1.0f, 32);
  EXPECT_EQ(refreshes, 1);
  reverb.Update(16);
  reverb.Update(16);
  EXPECT_EQ(refreshes, 3);
  EXPECT_NEAR(reverb.GetLevel(), 1.0f, 1e-6);
  reverb.Update(16);  // the fade is over
  EXPECT_EQ(refreshes, 3);
}

// The reverb over the real engine in capture mode.
class ReverbEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XAudio2::RegisterXAudio2Classes();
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
  }
};

TEST_F(ReverbEngineTest, VoiceCarriesTheConvertedParametersAndTheLevelSend) {
  Sd::StartSoundSystem(0, "MAX_SOUND 64\r\n\t\t BUS MUSIC 2 2D 44100 OFF\r\n\t\t END\r\n\t");
  auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
  ASSERT_NE(driver, nullptr);
  auto* reverb = static_cast<ReverbXA2*>(driver->GetBusContainer()->GetReverb(0));
  ASSERT_NE(reverb, nullptr);
  XAudio2::IXAudio2SubmixVoice* voice = reverb->GetVoice();
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(Sd::Driver::XA2::GetReverbVoice(0), voice);
  XAudio2::XAUDIO2_VOICE_DETAILS details;
  voice->GetVoiceDetails(&details);
  EXPECT_EQ(details.InputChannels, 1u);
  EXPECT_FALSE(reverb->IsBypassed());

  reverb->SetLevel(0.5f, 0);
  XAudio2::XAUDIO2FX_REVERB_PARAMETERS expected;
  XAudio2::ReverbConvertI3DL2ToNative(&ReverbXA2::GetPresetBlock(3), &expected);
  expected.WetDryMix *= 0.5f;
  XAudio2::XAUDIO2FX_REVERB_PARAMETERS applied;
  ASSERT_EQ(voice->GetEffectParameters(0, &applied, sizeof applied), Platform::S_OK);
  EXPECT_EQ(std::memcmp(&applied, &expected, sizeof applied), 0);
  std::array<float, 8> matrix{};
  voice->GetOutputMatrix(Sd::Driver::XA2::GetMainOutputVoice(), 1, 8, matrix.data());
  EXPECT_EQ(matrix, (std::array<float, 8>{0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f}));

  reverb->SetBypass(true);
  EXPECT_TRUE(reverb->IsBypassed());
  float volume = -1.0f;
  voice->GetVolume(&volume);
  EXPECT_EQ(volume, 0.0f);
  reverb->SetBypass(false);
  EXPECT_FALSE(reverb->IsBypassed());
  voice->GetVolume(&volume);
  EXPECT_EQ(volume, 1.0f);
}

}  // namespace
