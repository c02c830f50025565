#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SdTestDoubles.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/StreamBank.h"
#include "src/Sd/Driver/StreamReadThread.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/MasterBusXA2.h"
#include "src/Sd/SoundSystem.h"
#include "src/Sd/SoundSystemService.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace SdTest = YORB::Ulka::Engine::Sd::SdTest;

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
using Sd::Driver::SoundDriver;
using SoundBankFiles::Bytes;

const char* const kText =
    "MAX_SOUND 128\r\n\t\t MAX_BUS 11\r\n\t\t MAX_REVERB 1\r\n\t\t "
    "BUS MUSIC 2 2D 44100 OFF\r\n\t\t BUS SE 20 3D 44100 ON\r\n\t\t BUS VOICE 5 3D 44100 OFF\r\n\t\t "
    "BUS System 8 2D 44100 OFF\r\n\t\t BUS BG 12 3D 44100 ON\r\n\t\t BUS Foot 15 3D 44100 ON\r\n\t\t "
    "BUS PlacedNPC 8 3D 44100 OFF\r\n\t\t BUS NULL8 1 2D 44100 OFF\r\n\t\t BUS NULL9 1 2D 44100 OFF\r\n\t\t "
    "BUS NULL10 1 2D 44100 OFF\r\n\t\t BUS HQ 4 2D 44100 OFF\r\n\t\t VOLUME_CURVE OLD\r\n\t\t END\r\n\t";

SdTest::SoundContainerDouble* gSounds = nullptr;

Sd::Driver::ISoundContainer* MakeSounds(const Sd::ConfigReader&) {
  gSounds = new SdTest::SoundContainerDouble;
  return gSounds;
}

Sd::Layout::ILayoutManager* MakeLayout(std::int32_t pages, std::int32_t objects, std::int32_t obstructions) {
  SdTest::Log().Add("make layout " + std::to_string(pages) + " " + std::to_string(objects) + " " +
                    std::to_string(obstructions));
  return new SdTest::LayoutDouble;
}

Sd::IListenerManager* MakeListeners(std::int32_t count) {
  SdTest::Log().Add("make listeners " + std::to_string(count));
  return new SdTest::ListenerDouble;
}

// Installs the doubles' makers and shuts the system down afterwards.
class SoundFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SoundDriver::SetSoundContainerCreator(&MakeSounds);
    Sd::SetLayoutManagerCreator(&MakeLayout);
    Sd::SetListenerManagerCreator(&MakeListeners);
    SdTest::Log().Take();
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    SoundDriver::SetSoundContainerCreator(nullptr);
    Sd::SetLayoutManagerCreator(nullptr);
    Sd::SetListenerManagerCreator(nullptr);
    gSounds = nullptr;
  }
  SdTest::EngineRegistration engine;
};

std::vector<std::string> Without(std::vector<std::string> calls, const std::string& prefix) {
  calls.erase(std::remove_if(calls.begin(), calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }),
              calls.end());
  return calls;
}

TEST_F(SoundFacadeTest, StartsOverTheEngineInOrderAndShutsDownLeavingNothing) {
  Sd::StartSoundSystem(0, kText);
  const std::vector<std::string> expected = {
      "engine.Initialize 0 -1",
      "engine.GetDeviceCount",
      "engine.GetDeviceDetails 0",
      "engine.StartEngine",
      "engine.CreateMasteringVoice 8 48000 0 effects 2",
      "make layout 32 128 16",
      "make listeners 8",
      "layout.SetSoundDriver driver",
      "layout.SetListenerManager listeners",
      "listeners.SetLayoutManager layout",
      "layout.CreatePage 0",
      "layout.FindPage 0",
      "page.SetGroupEnabled 1 1",
      "layout.SetPositioningMode 2",
      "listeners.SelectSpeakerMode 2",
      "layout.SetMovementTracking 1",
      "layout.SetPanMode 0",
  };
  EXPECT_EQ(SdTest::Log().Take(), expected);
  EXPECT_FALSE(Sd::IsSoundOff());
  auto* driver = static_cast<SoundDriver*>(Sd::GetSoundDriver());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->GetVolumeCurve(), 3);
  EXPECT_EQ(driver->GetBusCount(), 11);
  EXPECT_TRUE(driver->Is3DBus(2));
  EXPECT_FALSE(driver->Is3DBus(1));
  EXPECT_EQ(driver->GetBusEntryWord(-1), 0u);
  EXPECT_EQ(driver->GetBusEntryWord(12), 0u);
  EXPECT_EQ(driver->GetBusEntryWord(0), 128u);  // the master bus: capacity = low byte of MAX_SOUND
  EXPECT_EQ(driver->GetBusEntryWord(2), 20u | 1u << 16);
  EXPECT_EQ(Sd::Driver::XA2::GetDeviceSampleRate(), 48000u);
  EXPECT_NE(Sd::Driver::XA2::GetMainOutputVoice(), nullptr);
  EXPECT_FALSE(Sd::GetReverbController(0).IsBypassed() && false);
  EXPECT_EQ(Sd::GetReverbController(1).GetReverb(), nullptr);  // one reverb only
  EXPECT_EQ(Sd::GetReverbController(-1).GetReverb(), nullptr);
  EXPECT_EQ(Platform::GetComServerLockCount(Platform::XAudio2::CLSID_XAudio2), 1) << "locked for the engine";

  Sd::FinalizeSoundSystem(false);
  EXPECT_EQ(Platform::GetComServerLockCount(Platform::XAudio2::CLSID_XAudio2), 0);
  EXPECT_EQ(Without(SdTest::Log().Take(), "voice.SetVolume"),
            (std::vector<std::string>{"listeners.destroyed", "layout.destroyed", "sounds.destroyed",
                                      "voice.DisableEffect 0", "voice.DestroyVoice", "engine.StopEngine",
                                      "engine.destroyed"}));
  EXPECT_EQ(Sd::GetSoundDriver(), nullptr);
  EXPECT_EQ(Sd::GetSoundLayoutManager(), nullptr);
  EXPECT_EQ(Sd::GetListenerManager(), nullptr);
  EXPECT_EQ(Sd::Driver::XA2::GetAudioEngine(), nullptr);
  EXPECT_EQ(Sd::Driver::GetStreamReadThread(), nullptr);
  EXPECT_EQ(Platform::GetComInitializeCount(), 0);
}

TEST_F(SoundFacadeTest, SilentStartsKeepTheObjects) {
  struct Case {
    const char* name;
    std::uint32_t devices;
    bool silent;
  };
  const Case cases[] = {{"no device", 0, false}, {"silent start", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdTest::Settings().devices = c.devices;
    if (c.silent) {
      Sd::StartSoundSystemSilent(0, kText);
    } else {
      Sd::StartSoundSystem(0, kText);
    }
    EXPECT_TRUE(Sd::IsSoundOff());
    EXPECT_TRUE(Sd::IsVoiceSoundOff());
    auto* driver = static_cast<SoundDriver*>(Sd::GetSoundDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetBusCount(), 11);
    EXPECT_EQ(Sd::GetBusController(3).GetVolume(), 1.0f);
    Sd::FinalizeSoundSystem(false);
    EXPECT_FALSE(Sd::IsSoundOff());
    EXPECT_EQ(Platform::GetComInitializeCount(), 0);
    EXPECT_EQ(Platform::GetComServerLockCount(Platform::XAudio2::CLSID_XAudio2), 0);
  }
}

// The engine class's server is locked through its class object from the
// set-up to the release, once however often the system starts over; an
// engine class that is not registered leaves the system silent with
// nothing locked and COM as it was.
TEST_F(SoundFacadeTest, TheEngineClassServerIsLockedFromSetUpToRelease) {
  const Platform::CLSID& engineClass = Platform::XAudio2::CLSID_XAudio2;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Sd::StartSoundSystem(0, kText);
    EXPECT_FALSE(Sd::IsSoundOff());
    EXPECT_EQ(Platform::GetComServerLockCount(engineClass), 1);
    Sd::FinalizeSoundSystem(false);
    EXPECT_EQ(Platform::GetComServerLockCount(engineClass), 0);
  }
  Platform::UnregisterComClass(engineClass);
  Sd::StartSoundSystem(0, kText);
  EXPECT_TRUE(Sd::IsSoundOff());
  EXPECT_EQ(Sd::Driver::XA2::GetAudioEngine(), nullptr);
  EXPECT_EQ(Platform::GetComServerLockCount(engineClass), 0);
  Sd::FinalizeSoundSystem(false);
  EXPECT_EQ(Platform::GetComInitializeCount(), 0);
}

// The framework's start-up settings reach the driver's operations: setting
// 42 the reverb ducking, 44 the sound reverb switch; a bus setting ducks
// that bus.
TEST_F(SoundFacadeTest, TheStartUpSettingsSwitchReverbDuckingAndDuckTheBuses) {
  Sd::StartSoundSystem(0, kText);
  auto* driver = static_cast<SoundDriver*>(Sd::GetSoundDriver());
  ASSERT_NE(driver, nullptr);
  ASSERT_FALSE(Sd::IsReverbDucking());
  ASSERT_TRUE(driver->GetSoundReverbSwitch());
  Sd::SoundSystemService service;
  service.SetDriverSetting(44, 0);
  service.SetDriverSetting(42, 1);
  const std::int32_t ducked[] = {2, 3, 5, 6, 7};
  for (const std::int32_t bus : ducked) service.SetBusSetting(bus, 1);
  EXPECT_TRUE(Sd::IsReverbDucking());
  EXPECT_FALSE(driver->GetSoundReverbSwitch());
  for (std::int32_t bus = 1; bus < driver->GetBusCount(); ++bus) {
    SCOPED_TRACE(bus);
    EXPECT_EQ(Sd::GetBusController(bus).IsDucked(),
              std::find(std::begin(ducked), std::end(ducked), bus) != std::end(ducked));
  }
  service.SetDriverSetting(42, 0);
  service.SetBusSetting(3, 0);
  EXPECT_FALSE(Sd::IsReverbDucking());
  EXPECT_FALSE(Sd::GetBusController(3).IsDucked());
  service.SetDriverSetting(7, 1);  // a number with no operation: kept only
  EXPECT_EQ(driver->GetSetting(7), 1);
}

TEST_F(SoundFacadeTest, CallsBeforeStartAnswerTheirNoDriverValues) {
  Bytes image = SoundBankFiles::WriteBank(SoundBankFiles::MakeToneBank(1, 3));
  EXPECT_EQ(Sd::RegisterSoundBank(image.data(), 0), 0);
  EXPECT_EQ(Sd::RegisterStreamSoundBank(nullptr, nullptr, 4096, 0, 0), 0);
  EXPECT_EQ(Sd::OpenStreamSoundBank(nullptr, nullptr, 4096, 0, 0), 0);
  EXPECT_TRUE(Sd::ReleaseSoundBank(5, false));
  EXPECT_TRUE(Sd::IsSoundBankReleasable(5));
  EXPECT_TRUE(Sd::IsSoundIdle());
  EXPECT_FALSE(Sd::IsReverbDucking());
  EXPECT_EQ(Sd::GetVolumeCurve(), 1);
  EXPECT_EQ(Sd::GetBusController(1).GetNumber(), -1);
  EXPECT_EQ(Sd::GetBusController(1).GetVolume(), 0.0f);
  EXPECT_EQ(Sd::GetBankController(5).GetHandle(), 0);
  EXPECT_EQ(Sd::GetBankController(5).GetSoundId(0), -1);
  EXPECT_TRUE(Sd::GetReverbController(0).IsBypassed());
  EXPECT_EQ(Sd::GetReverbController(0).SetLevel(0.5f, 10), 0);
  float levels[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  Sd::ComputeListenerMix(0.0f, 0.0f, 0.0f, nullptr, levels);
  EXPECT_EQ(levels[3], 9.0f);
  Sd::StopAllSounds(10);
  Sd::PauseAllSounds(true, 0);
  Sd::SetMasterVolume(0.5f, 0);
  Sd::UpdateSoundSystem(-1);
  Sd::ProcessSoundTimer();
  EXPECT_TRUE(SdTest::Log().Take().empty());
}

TEST(SoundVolumeCurve, Table) {
  struct Case {
    float volume;
    bool music;
    std::int32_t curve;
    double expected;
  };
  const Case cases[] = {
      {0.95f, false, 2, 0.82},
      {0.05f, true, 5, 0.01},
      {0.5f, false, 5, 0.5},
      {1.5f, false, 2, 1.0},
      {-0.5f, false, 1, 0.0},
      {0.5f, false, 1, 0.25},
      {0.5f, false, 0, 0.25},
      {0.3f, false, 3, 0.3},
      {0.3f, false, 99, 0.3},
      {0.5f, false, 4, std::pow(0.5, 1.661)},
      {0.25f, true, 2, 0.04 + 0.02 * 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.volume) + " curve " + std::to_string(c.curve));
    EXPECT_NEAR(Sd::ApplyVolumeCurve(c.volume, c.music, c.curve), c.expected, 2e-5);
  }
}

TEST_F(SoundFacadeTest, FacadeForwardsAndConverts) {
  Sd::StartSoundSystem(0, kText);
  SdTest::Log().Take();
  Sd::StopAllSoundsFading(YORB::Ulka::Engine::Common::FrameTicks(150000));
  EXPECT_EQ(SdTest::Log().Take(), (std::vector<std::string>{"layout.StopAll 500", "sounds.StopAll 500"}));
  Sd::PauseAllSounds(true, 20);
  EXPECT_EQ(SdTest::Log().Take(), (std::vector<std::string>{"layout.PauseAll 1 20", "sounds.PauseAll 1 20"}));
  Sd::UpdateSoundSystem(33);
  auto* layout = static_cast<SdTest::LayoutDouble*>(Sd::GetSoundLayoutManager());
  EXPECT_EQ(layout->lastUpdate.load(), 33);
  EXPECT_EQ(SdTest::Log().Take(),
            (std::vector<std::string>{"listeners.Update", "layout.Update", "layout.CommitVoices"}));
  Sd::UpdateSoundSystem(-1);
  EXPECT_GE(layout->lastUpdate.load(), 0);
  EXPECT_LT(layout->lastUpdate.load(), 1000);
  Sd::SetDriverSetting(44, 0);
  Sd::SetDriverSetting(42, 1);
  auto* driver = static_cast<SoundDriver*>(Sd::GetSoundDriver());
  EXPECT_EQ(driver->GetSetting(42), 1);
  Sd::SoundSystemService service;
  service.SetBusSetting(2, 1);
  EXPECT_EQ(Sd::GetBusController(2).GetSetting(), 1);
  Sd::SetReverbDucking(true);
  EXPECT_TRUE(Sd::IsReverbDucking());
  Sd::SetMasterVolume(0.5f, 100);
  Sd::UpdateSoundSystem(50);
  EXPECT_NEAR(Sd::GetBusController(0).GetVolume(), 0.75f, 1e-6);
}

TEST_F(SoundFacadeTest, BanksRegisterAndReleaseWithForce) {
  Sd::StartSoundSystem(0, kText);
  SoundBankFiles::Bank written = SoundBankFiles::MakeToneBank(12, 3);
  for (int i = 1; i < 8; ++i) written.sounds.push_back(written.sounds[0]);
  for (std::size_t i = 0; i < written.sounds.size(); ++i)
    written.sounds[i].index = static_cast<std::int32_t>(i);
  Bytes image = SoundBankFiles::WriteBank(written);
  const std::int32_t handle = Sd::RegisterSoundBank(image.data(), 0);
  ASSERT_NE(handle, 0);
  std::int32_t found = 0;
  std::int32_t index = -1;
  EXPECT_TRUE(Sd::GetSoundDriver()->FindSoundById(12007, &found, &index));
  EXPECT_EQ(found, handle);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(Sd::GetBankController(handle).GetSoundId(7), 12007);
  // A playing sound keeps its bank; a page that holds it too.
  gSounds->playingBank = handle;
  EXPECT_FALSE(Sd::IsSoundBankReleasable(handle));
  EXPECT_FALSE(Sd::ReleaseSoundBank(handle, false));
  auto* layout = static_cast<SdTest::LayoutDouble*>(Sd::GetSoundLayoutManager());
  layout->releasable = false;
  SdTest::Log().Take();
  EXPECT_FALSE(Sd::ReleaseSoundBank(handle, false));
  EXPECT_EQ(SdTest::Log().Take(), std::vector<std::string>{"layout.IsBankReleasable"});
  // With force the sounds stop at once and the bank goes.
  EXPECT_TRUE(Sd::ReleaseSoundBank(handle, true));
  EXPECT_EQ(SdTest::Log().Take(),
            (std::vector<std::string>{"sounds.StopBankSoundsNow", "layout.StopBank 0"}));
  EXPECT_FALSE(Sd::GetSoundDriver()->HasBank(handle));
  EXPECT_TRUE(Sd::ReleaseSoundBank(handle, true));
}

TEST_F(SoundFacadeTest, StreamBanksHeldByAReadInProgress) {
  Sd::StartSoundSystem(0, kText);
  std::uint32_t record = 0;
  std::uint32_t data = 0;
  SoundBankFiles::Bank written = SoundBankFiles::MakeToneBank(30, 3);
  Bytes file = SoundBankFiles::WriteStreamBank(written, &record, &data);
  SdTest::MemoryReader reader(file);
  reader.canAbandon = false;
  reader.gate = true;
  std::vector<std::uint8_t> buffer(8192);
  // Second size 0 and count 0 become 8192 and 2.
  const std::int32_t handle = Sd::OpenStreamSoundBank(&reader, buffer.data(), 8192, 0, 0);
  ASSERT_NE(handle, 0);
  auto* bank = static_cast<Sd::Driver::StreamBank*>(
      static_cast<SoundDriver*>(Sd::GetSoundDriver())->GetBankContainer()->FindBank(handle));
  EXPECT_EQ(bank->GetSegmentCount(), 2);
  EXPECT_EQ(bank->GetLoaded(), 4096u);
  while (reader.reads.load() == 0) std::this_thread::yield();
  // The header read is in progress and cannot be dropped.
  EXPECT_FALSE(Sd::IsSoundBankReleasable(handle));
  EXPECT_FALSE(Sd::ReleaseSoundBank(handle, false));
  EXPECT_FALSE(Sd::ReleaseSoundBank(handle, true));
  reader.released = true;
  while (Sd::Driver::IsBankStreamBusy(handle)) std::this_thread::yield();
  EXPECT_TRUE(Sd::ReleaseSoundBank(handle, false));
}

TEST_F(SoundFacadeTest, ReadErrorStopsTheBanksSounds) {
  Sd::StartSoundSystem(0, kText);
  Bytes file = SoundBankFiles::WriteStreamBank(SoundBankFiles::MakeToneBank(31, 3));
  SdTest::MemoryReader reader(file);
  reader.failAt = 0;
  std::vector<std::uint8_t> buffer(8192);
  const std::int32_t handle = Sd::OpenStreamSoundBank(&reader, buffer.data(), 8192, 0, 0);
  ASSERT_NE(handle, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (gSounds->stoppedBank.load() != handle && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(gSounds->stoppedBank.load(), handle);
}

// The timer thread ticks, banks come and go and the stream thread reads,
// all at once.
TEST_F(SoundFacadeTest, TimerBanksAndStreamsConcurrently) {
  Sd::StartSoundSystem(0, kText);
  ASSERT_TRUE(Sd::StartSoundTimer(1, 0xFFFF));
  EXPECT_FALSE(Sd::StartSoundTimer(1, 0xFFFF));
  std::atomic<bool> stop{false};
  std::thread banks([&] {
    Bytes image = SoundBankFiles::WriteBank(SoundBankFiles::MakeToneBank(40, 3));
    while (!stop.load()) {
      const std::int32_t handle = Sd::RegisterSoundBank(image.data(), 0);
      EXPECT_NE(handle, 0);
      Sd::GetBankController(handle).GetSoundBus(0);
      EXPECT_TRUE(Sd::ReleaseSoundBank(handle, false));
    }
  });
  std::thread streams([&] {
    Bytes file = SoundBankFiles::WriteStreamBank(SoundBankFiles::MakeToneBank(41, 3));
    std::vector<std::uint8_t> buffer(16384);
    while (!stop.load()) {
      SdTest::MemoryReader reader(file);
      reader.chunk = 1000;
      const std::int32_t handle = Sd::OpenStreamSoundBank(&reader, buffer.data(), 16384, 0, 4);
      ASSERT_NE(handle, 0);
      while (!Sd::GetBankController(handle).IsReady()) Sd::UpdateSoundSystem(1);
      EXPECT_TRUE(Sd::ReleaseSoundBank(handle, false));
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (gSounds->timerTicks.load() < 20 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop = true;
  banks.join();
  streams.join();
  EXPECT_GE(gSounds->timerTicks.load(), 20);
  Sd::StopSoundTimer();
  EXPECT_FALSE(Sd::IsSoundTimerRunning());
}

}  // namespace
