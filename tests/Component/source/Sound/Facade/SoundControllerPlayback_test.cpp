#include <gtest/gtest.h>

#include <vector>

#include "Component/source/Sound/Facade/SoundSystemDriver.h"
#include "Component/source/Sound/Sound.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/src/Sd/SoundPlaybackSupport.h"

namespace SdPlaybackTest = YORB::Ulka::Engine::Sd::SdPlaybackTest;

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
using Component::Sound::SoundController;
using Component::Sound::SoundSystemDriver;

// The module's one sound controller over the sound system: created sounds
// wait for Play, fades are milliseconds, Reset stops and empties.
class SoundControllerPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SdPlaybackTest::TheRecording().Clear();
    Sd::Container::SoundContainer::SetVoiceCreator(&SdPlaybackTest::RecordingVoice::Make);
    Sd::StartSoundSystemSilent(0, "MAX_SOUND 8\r\n\t BUS SE 8 2D 48000 ON\r\n\t END\r\n");
    SdPlaybackTest::SoundSetup setup;
    setup.program = "KeyOn; Wait 100000; End";
    image_ =
        SoundBankFiles::WriteBank(SdPlaybackTest::MakeProgramBank(4, {setup}, SoundBankFiles::Bytes(400, 0)));
    bank_ = driver_.LoadBank(image_.data(), 0);
    ASSERT_NE(bank_, 0);
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    Sd::Container::SoundContainer::SetVoiceCreator(nullptr);
  }
  void Tick() {
    Sd::UpdateSoundSystem(10);
    auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    driver->GetSoundContainer()->UpdateTracks(10);
  }

  SoundSystemDriver driver_;
  SoundBankFiles::Bytes image_;
  std::int32_t bank_ = 0;
};

TEST_F(SoundControllerPlaybackTest, PlayStartsWhatPlaySoundCreatedAndResetStopsAndEmpties) {
  SoundController controller(&driver_, driver_.PlaySound(bank_, 0, 0));
  ASSERT_NE(controller.GetHandle(), 0);
  EXPECT_TRUE(controller.IsPlaying());
  EXPECT_FALSE(controller.IsRunning());
  EXPECT_EQ(controller.Play(), 0);
  EXPECT_TRUE(controller.IsRunning());
  EXPECT_EQ(controller.Play(), 3);
  controller.Pause(0);
  Tick();
  EXPECT_TRUE(controller.IsPaused());
  controller.Resume(0);
  Tick();
  EXPECT_FALSE(controller.IsPaused());
  controller.SetVolume(0.5f, 100);
  Tick();
  EXPECT_NEAR(Sd::GetSoundVolume(controller.GetHandle()), 0.95f, 1e-6);

  const std::int32_t handle = controller.GetHandle();
  controller.Reset();
  EXPECT_EQ(controller.GetHandle(), 0);
  EXPECT_EQ(controller.GetDriver(), nullptr);
  EXPECT_EQ(controller.Play(), 2);
  Tick();
  Tick();
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

TEST_F(SoundControllerPlaybackTest, PlayExRisesFromTheStartVolume) {
  Component::Sound::Sound sound(&driver_, driver_.PlaySound(bank_, 0, 0));
  const float position[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  ASSERT_TRUE(sound.Play(200, 0.8f, position, 0, 1.0f));
  EXPECT_TRUE(sound.IsRunning());
  Tick();
  EXPECT_NEAR(Sd::GetSoundVolume(sound.GetHandle()), 0.04f, 1e-6);
  sound.StopAndClear();
  EXPECT_EQ(sound.GetHandle(), 0);
}

TEST_F(SoundControllerPlaybackTest, PlayExAnswersAsPlayDoes) {
  struct Case {
    const char* name;
    bool created;
    bool startedBefore;
    std::int32_t startOffsetMs;
    std::int32_t result;
  };
  for (const Case& c : {Case{"no sound", false, false, 0, 2}, Case{"created", true, false, 0, 0},
                        Case{"already started", true, true, 0, 3}, Case{"offset inside", true, false, 500, 0},
                        Case{"offset past the end", true, false, 200000, 8}}) {
    SoundController controller(&driver_, c.created ? driver_.PlaySound(bank_, 0, 0) : 0);
    if (c.startedBefore) ASSERT_EQ(controller.Play(), 0) << c.name;
    EXPECT_EQ(controller.PlayEx(100, 0.5f, 0.0f, c.startOffsetMs), c.result) << c.name;
    controller.Reset();
    Tick();
  }
}

TEST_F(SoundControllerPlaybackTest, AttachedListenersHearTheEndAndStopUnresolvedStops) {
  struct Listener : Component::Sound::ISoundEndListener {
    std::vector<std::int32_t> heard;
    void OnSoundEnded(std::int32_t value) override { heard.push_back(value); }
  };
  Listener first;
  Listener second;
  SoundController controller(&driver_, driver_.PlaySound(bank_, 0, 0));
  const std::int32_t handle = controller.GetHandle();
  controller.AttachListener(&first);
  controller.AttachListener(&second);
  ASSERT_EQ(controller.Play(), 0);
  controller.StopUnresolved();
  for (int i = 0; i < 4 && Sd::IsSoundPlaying(handle); ++i) Tick();
  EXPECT_FALSE(controller.IsPlaying());
  EXPECT_EQ(first.heard, std::vector<std::int32_t>{handle});
  EXPECT_EQ(second.heard, std::vector<std::int32_t>{handle});

  // A listener attached to an empty controller is never called.
  Listener idle;
  SoundController empty;
  empty.AttachListener(&idle);
  empty.StopUnresolved();
  EXPECT_TRUE(idle.heard.empty());
}

}  // namespace
