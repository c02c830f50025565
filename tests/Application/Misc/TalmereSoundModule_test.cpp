#include <gtest/gtest.h>

#include "Application/Misc/TalmereSoundModule.h"
#include "Component/source/Sound/Sound.h"
#include "tests/Component/source/Sound/RecordingSoundDriver.h"

namespace {

using Application::Misc::TalmereSoundModule;

// Without a resource module no file arrives: plays stay queued in their
// caches, which is enough to follow the music slots' decisions.
TEST(TalmereSoundModule, StartGivesEightBusLevels) {
  SoundTest::RecordingSoundDriver driver;
  TalmereSoundModule module(nullptr, &driver);
  module.Start();
  module.FadeBusVolume(7, 0.5f, 0);
  EXPECT_FLOAT_EQ(driver.buses[7], 0.5f);
  EXPECT_TRUE(module.SetCategoryVolume(5, 0.25f, 0));
  EXPECT_FALSE(module.SetCategoryVolume(6, 0.25f, 0));
}

TEST(TalmereSoundModule, MusicRequestsChooseSlotsAndCues) {
  SoundTest::RecordingSoundDriver driver;
  TalmereSoundModule module(nullptr, &driver);
  EXPECT_EQ(module.RequestMusic(5, TalmereSoundModule::kPlayNow), 1);
  EXPECT_EQ(module.GetSlot(), 0);
  EXPECT_EQ(module.GetMusicId(), 0x7FE0005u);
  EXPECT_EQ(module.RequestMusic(6, TalmereSoundModule::kCrossFade), 1);
  EXPECT_EQ(module.GetSlot(), 1);
  EXPECT_EQ(module.GetMusicId(), 0x7FE0006u);
  EXPECT_EQ(module.RequestMusic(7, TalmereSoundModule::kStopAndKeep), 1);
  EXPECT_EQ(module.GetNextMusic(), 0x7FE0007u);
  EXPECT_EQ(module.RequestMusic(8, 9), 0);
}

TEST(TalmereSoundModule, HeldAndEarlyMusicRequestsPlayLater) {
  SoundTest::RecordingSoundDriver driver;
  driver.available = false;
  TalmereSoundModule module(nullptr, &driver);
  EXPECT_EQ(module.RequestMusic(3, TalmereSoundModule::kPlayNow), 0);
  EXPECT_EQ(module.GetMusicId(), 0u);
  driver.available = true;
  module.Tick(16);
  EXPECT_EQ(module.GetMusicId(), 0x7FE0003u);
  module.SetHold(true);
  module.RequestMusic(4, TalmereSoundModule::kPlayNow);
  EXPECT_EQ(module.GetMusicId(), 0x7FE0003u);
  module.SetHold(false);
  EXPECT_EQ(module.GetMusicId(), 0x7FE0004u);
}

TEST(TalmereSoundModule, MasterVolumeChangesAreSpacedByTwoSeconds) {
  SoundTest::RecordingSoundDriver driver;
  TalmereSoundModule module(nullptr, &driver);
  module.FadeMasterVolume(0.5f);
  module.Tick(16);
  EXPECT_FLOAT_EQ(driver.master, 0.5f);
  module.FadeMasterVolume(0.25f);
  module.Tick(1000);
  EXPECT_FLOAT_EQ(driver.master, 0.5f);
  module.Tick(1000);
  EXPECT_FLOAT_EQ(driver.master, 0.25f);
}

}  // namespace
