// A map layout's sound emitters: the sample camp's sound layout text read
// through the map's loader with the banks it names, played by the sound
// system over the audio engine with its output captured (the play log names
// each started sound with its bus and volume; the captured mix is heard).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapSoundLayout.h"
#include "platform/Kernel/Debug.h"
#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"
#include "tools/SampleData/SampleSoundLayout.h"
#include "tools/SoundBank/CommandStreamText.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace Application::Scene::Actor::Map::Test {

namespace R = Application::Scene::Actor::Map::Resource;
namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;
using R::MapSoundLayout;

// The program's buses up to the background bus (5), which the ambience uses.
const char* const kConfig =
    "MAX_SOUND 32\r\n\t MAX_BUS 5\r\n\t BUS MUSIC 2 2D 44100 OFF\r\n\t BUS SE 20 3D 44100 ON\r\n\t "
    "BUS VOICE 5 3D 44100 OFF\r\n\t BUS System 8 2D 44100 OFF\r\n\t BUS BG 12 3D 44100 ON\r\n\t "
    "VOLUME_CURVE OLD\r\n\t END\r\n";
constexpr std::uint32_t kCampLayoutKey = 0x03C10201u;
constexpr std::uint32_t kWindFile = 0x03CA0001u;
constexpr std::uint32_t kFireFile = 0x03CA0003u;
constexpr std::uint8_t kBackgroundBus = 5;
constexpr std::int32_t kFrameMs = 16;

// A looping ambience bank of one sound (sound id number x 1000).
std::vector<std::uint8_t> LoopBank(std::uint16_t number) {
  SoundBankFiles::Bank bank;
  bank.bankNumber = number;
  SoundBankFiles::Wave wave;
  wave.sampleRate = 32000;
  wave.codec = 1;
  constexpr std::uint32_t kFrames = 3200;
  wave.data = SoundBankFiles::MakeSinePcm(kFrames, 1, 220.0, 32000.0);
  wave.loopStart = 0;
  wave.loopEnd = kFrames;
  bank.waves.push_back(wave);
  bank.sequences.push_back(SoundBankFiles::AssembleCommandStream("KeyOn; Wait 100000; End"));
  SoundBankFiles::Sound sound;
  sound.flags = 1;  // looping
  sound.bus = kBackgroundBus;
  sound.tracks.push_back({0, 0});
  bank.sounds.push_back(sound);
  return SoundBankFiles::WriteBank(bank);
}

std::string Text(std::uint32_t map) {
  return SampleData::MakeSoundLayoutText(map);
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

bool Logged(const std::string& start) {
  const std::vector<std::string> lines = Platform::GetRecordedDebugOutput();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

class MapSoundLayoutTest : public MapFixture {
 protected:
  void SetUp() override {
    Platform::ClearRecordedDebugOutput();
    XAudio2::RegisterXAudio2Classes();
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
    Sd::StartSoundSystem(0, kConfig);
    ASSERT_FALSE(Sd::IsSoundOff());
    capture_ = XAudio2::AsCapture(Sd::Driver::XA2::GetAudioEngine());
    ASSERT_NE(capture_, nullptr);
    Sd::SetSoundPlayLog(true);
  }
  void TearDown() override {
    Sd::SetSoundPlayLog(false);
    Sd::FinalizeSoundSystem(false);
    XAudio2::ResetAudioOutputConfiguration();
    Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
  }
  // Frames of the map and the sound system, the engine mixing two blocks
  // (20 ms) each; the loudest captured sample.
  float Run(MapSoundLayout& sound, int frames) {
    constexpr std::uint32_t kBlocksPerFrame = 2;
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
      files.Pump();
      sound.Poll();
      Sd::UpdateSoundSystem(kFrameMs);
      Sd::ProcessSoundTimer();
      capture_->RenderBlocks(kBlocksPerFrame);
      for (float sample : capture_->TakeCaptured()) peak = std::max(peak, std::abs(sample));
    }
    return peak;
  }
  XAudio2::IAudioCapture* capture_ = nullptr;
  Sd::Layout::LayoutManager* Layout() const {
    return dynamic_cast<Sd::Layout::LayoutManager*>(Sd::GetSoundLayoutManager());
  }
};

TEST_F(MapSoundLayoutTest, TheCampsEmittersStartTheWindAndTheFire) {
  Write(MapSoundLayout::SoundLayoutKeyOf(kCampLayoutKey), Bytes(Text(2)));
  Write(kWindFile, LoopBank(601));
  Write(kFireFile, LoopBank(603));
  {
    MapSoundLayout sound(loader, kCampLayoutKey, &log);
    // Nothing is heard before the map's emitters start.
    EXPECT_EQ(Run(sound, 1), 0.0f);
    // The emitters fade in over 3 seconds.
    const float peak = Run(sound, 250);
    EXPECT_GT(peak, 0.01f) << "the captured mix holds the ambience";
    ASSERT_EQ(sound.GetState(), MapSoundLayout::State::kPlaying)
        << (log.messages.empty() ? "" : log.messages[0]);
    EXPECT_EQ(MapSoundLayout::NamedBanks(Text(2)), (std::vector<std::uint32_t>{kWindFile, kFireFile}));
    ASSERT_EQ(sound.GetPageIds().size(), 1u);
    EXPECT_NE(sound.GetBankHandle(kWindFile), 0);
    EXPECT_NE(sound.GetBankHandle(kFireFile), 0);
    EXPECT_TRUE(Logged("Sound: play id 601000 bus 5 volume")) << "the wind";
    EXPECT_TRUE(Logged("Sound: play id 603000 bus 5 volume")) << "the fire";
    // Both hold a voice of the background bus's table.
    const Sd::Layout::VoiceEntry* table = Layout()->GetVoiceTable(kBackgroundBus);
    ASSERT_NE(table, nullptr);
    int granted = 0;
    for (int i = 0; i < Layout()->GetVoiceLimit(kBackgroundBus); ++i) granted += table[i].object >= 0 ? 1 : 0;
    EXPECT_EQ(granted, 2);
    EXPECT_EQ(loader.RequestCount(), 0u) << "every file given back to the loader";
  }
  // The map's page and banks went with the sound layout.
  EXPECT_EQ(Layout()->FindPage(SampleData::kSoundLayoutPageBase + 2), nullptr);
}

TEST_F(MapSoundLayoutTest, AMissingTextPlacesNothingAndAMissingBankFails) {
  {
    MapSoundLayout sound(loader, kCampLayoutKey, &log);
    Run(sound, 20);
    EXPECT_EQ(sound.GetState(), MapSoundLayout::State::kNone);
    EXPECT_TRUE(log.messages.empty());
  }
  Write(MapSoundLayout::SoundLayoutKeyOf(kCampLayoutKey), Bytes(Text(2)));
  Write(kWindFile, LoopBank(601));
  MapSoundLayout sound(loader, kCampLayoutKey, &log);
  Run(sound, 40);
  EXPECT_EQ(sound.GetState(), MapSoundLayout::State::kFailed);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_NE(log.messages[0].find("0x03CA0003"), std::string::npos) << log.messages[0];
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
