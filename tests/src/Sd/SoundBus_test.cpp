#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Driver/BusContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/Bus.h"
#include "src/Sd/Driver/XA2/BusXA2.h"
#include "src/Sd/Driver/XA2/ReverbXA2.h"
#include "src/Sd/SoundSystem.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;
using Sd::Driver::XA2::Bus;
using Sd::Driver::XA2::BusXA2;
using Sd::Driver::XA2::MasterBus;
using Sd::Driver::XA2::ReverbXA2;

// Sounds by handle: their bus volumes, play state and the calls they got.
class Sounds final : public Sd::Driver::XA2::IBusMemberSounds {
 public:
  void SetBusVolume(std::int32_t handle, float volume) override { volumes[handle] = volume; }
  bool IsPlaying(std::int32_t handle) override { return playing.count(handle) == 0 || playing[handle]; }
  void Stop(std::int32_t handle, std::int32_t fadeMs) override { Log("stop", handle, fadeMs); }
  void Pause(std::int32_t handle, std::int32_t fadeMs) override { Log("pause", handle, fadeMs); }
  void Resume(std::int32_t handle, std::int32_t fadeMs) override { Log("resume", handle, fadeMs); }

  std::map<std::int32_t, float> volumes;
  std::map<std::int32_t, bool> playing;
  std::vector<std::string> calls;

 private:
  void Log(const char* what, std::int32_t handle, std::int32_t fadeMs) {
    calls.push_back(std::string(what) + " " + std::to_string(handle) + " " + std::to_string(fadeMs));
  }
};

Sd::BusEntry Entry(std::uint8_t capacity, bool is3D) {
  Sd::BusEntry entry;
  entry.capacity = capacity;
  entry.flags = is3D ? Sd::BusEntry::kFlag3D : 0;
  entry.sampleRate = 44100;
  return entry;
}

TEST(BusTest, MemberPoolSizeFollowsCapacityAndKind) {
  struct Case {
    const char* name;
    std::uint8_t capacity;
    bool is3D;
    std::size_t blocks;
  };
  for (const Case& c : {Case{"3D 32", 32, true, 64}, Case{"2D 0", 0, false, 2}, Case{"2D 8", 8, false, 9},
                        Case{"3D 0", 0, true, 2}}) {
    Bus bus(1, Entry(c.capacity, c.is3D));
    EXPECT_EQ(bus.GetPoolCount(), c.blocks) << c.name;
  }
}

TEST(BusTest, MembersGetTheVolumeAndLeaveWhenTheirSoundEnds) {
  Sounds sounds;
  Bus bus(1, Entry(1, false));  // two blocks
  bus.SetMemberSounds(&sounds);
  bus.SetVolume(0.5f, 0);
  bus.AddMember(11);
  bus.AddMember(12);
  bus.AddMember(13);  // the pool is empty
  EXPECT_EQ(bus.GetMemberCount(), 2);
  EXPECT_EQ(sounds.volumes[11], 0.5f);
  EXPECT_EQ(sounds.volumes.count(13), 0u);

  bus.SetVolume(0.25f, 0);
  EXPECT_EQ(sounds.volumes[12], 0.25f);
  bus.SetVolume(1.0f, 32);  // members follow in Update
  EXPECT_EQ(sounds.volumes[12], 0.25f);
  sounds.playing[11] = false;
  bus.Update(16);
  EXPECT_EQ(bus.GetMemberCount(), 1);
  EXPECT_GT(sounds.volumes[12], 0.25f);
  bus.Update(16);
  EXPECT_NEAR(sounds.volumes[12], 1.0f, 1e-6);
  bus.AddMember(14);  // the ended member's block came back
  EXPECT_EQ(bus.GetMemberCount(), 2);
}

TEST(BusTest, HeldPauseWinsOverAnUnheldOneAndResumeClearsBoth) {
  Sounds sounds;
  Bus bus(1, Entry(4, false));
  bus.SetMemberSounds(&sounds);
  bus.AddMember(5);
  bus.PauseAll(10, true);
  EXPECT_TRUE(bus.IsHeldPaused());
  bus.PauseAll(20, false);
  EXPECT_TRUE(bus.IsHeldPaused());
  bus.ResumeAll(30);
  EXPECT_FALSE(bus.IsPaused());
  EXPECT_FALSE(bus.IsHeldPaused());
  bus.PauseAll(40, false);
  EXPECT_TRUE(bus.IsPaused());
  EXPECT_FALSE(bus.IsHeldPaused());
  bus.StopAll(50);
  EXPECT_FALSE(bus.IsPaused());
  EXPECT_EQ(sounds.calls, (std::vector<std::string>{"pause 5 10", "resume 5 30", "pause 5 40", "stop 5 50"}));
}

TEST(BusTest, DuckingHalvesByReverbLevelOnlyWhenSwitchedOn) {
  struct Case {
    const char* name;
    bool ducked;
    bool on;
    float level;
    float expected;
  };
  for (const Case& c :
       {Case{"ducked on full", true, true, 1.0f, 0.4f}, Case{"switch off", true, false, 1.0f, 0.8f},
        Case{"not ducked", false, true, 1.0f, 0.8f}, Case{"half level", true, true, 0.5f, 0.6f}}) {
    Sounds sounds;
    ReverbXA2 reverb(0, Sd::ReverbEntry{});
    reverb.SetLevel(c.level, 0);
    Bus bus(1, Entry(4, false));
    bus.SetMemberSounds(&sounds);
    bus.SetDuckingReverb(&reverb);
    bus.SetReverbDuckingOn(c.on);
    bus.SetVolume(0.8f, 0);
    bus.AddMember(3);
    bus.SetDucked(c.ducked);
    EXPECT_FLOAT_EQ(sounds.volumes[3], c.expected) << c.name;
  }
}

TEST(BusTest, ParentsNeverFormALoop) {
  Bus a(1, Entry(1, false));
  Bus b(2, Entry(1, false));
  Bus c(3, Entry(1, false));
  b.SetParent(&a);
  c.SetParent(&b);
  a.SetParent(&c);  // would close a -> c -> b -> a
  EXPECT_EQ(a.GetParent(), nullptr);
  a.SetParent(&a);
  EXPECT_EQ(a.GetParent(), nullptr);
  c.SetParent(&a);
  EXPECT_EQ(c.GetParent(), &a);
}

TEST(BusTest, MasterScalesAndCommandsTheNumberedBuses) {
  Sounds sounds;
  Bus one(1, Entry(2, false));
  Bus two(2, Entry(2, false));
  one.SetMemberSounds(&sounds);
  two.SetMemberSounds(&sounds);
  one.AddMember(1);
  two.AddMember(2);
  Bus* buses[] = {&one, &two};
  MasterBus master(Entry(8, false));
  master.SetBuses(buses, 2);
  master.SetVolume(0.5f, 0);
  EXPECT_EQ(one.GetVolume(), 0.5f);
  EXPECT_EQ(two.GetVolume(), 0.5f);
  master.PauseAll(0, true);
  EXPECT_TRUE(master.IsHeldPaused());
  EXPECT_TRUE(two.IsHeldPaused());
  master.ResumeAll(0);
  master.StopAll(7);
  EXPECT_EQ(sounds.calls, (std::vector<std::string>{"pause 1 0", "pause 2 0", "resume 1 0", "resume 2 0",
                                                    "stop 1 7", "stop 2 7"}));
}

TEST(BusEngineTest, NumberedBusesAreEightChannelSubmixesIntoTheMaster) {
  XAudio2::RegisterXAudio2Classes();
  XAudio2::AudioOutputConfiguration capture;
  capture.mode = XAudio2::AudioOutputMode::Capture;
  capture.pacing = XAudio2::CapturePacing::Caller;
  XAudio2::SetAudioOutputConfiguration(capture);
  Sd::StartSoundSystem(0,
                       "MAX_SOUND 64\r\n\t\t BUS MUSIC 2 2D 44100 OFF\r\n\t\t BUS SE 8 2D 0 22050 "
                       "REAR_LEAK_OFF\r\n\t\t END\r\n\t");
  auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
  ASSERT_NE(driver, nullptr);
  for (const std::int32_t number : {1, 2}) {
    auto* bus = static_cast<BusXA2*>(driver->GetBusContainer()->GetBus(number));
    ASSERT_NE(bus, nullptr);
    ASSERT_NE(bus->GetVoice(), nullptr) << number;
    XAudio2::XAUDIO2_VOICE_DETAILS details;
    bus->GetVoice()->GetVoiceDetails(&details);
    EXPECT_EQ(details.InputChannels, 8u);
    EXPECT_EQ(details.InputSampleRate, number == 1 ? 44100u : 22050u);
  }
  EXPECT_EQ(Sd::Driver::XA2::GetSubmixVoiceCount(), 2);
  Sd::FinalizeSoundSystem(false);
  XAudio2::ResetAudioOutputConfiguration();
  Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
  Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
  Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
}

}  // namespace
