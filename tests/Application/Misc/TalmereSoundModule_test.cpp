#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Misc/TalmereSoundModule.h"
#include "Component/source/Sound/Sound.h"
#include "tests/Component/source/Sound/RecordingSoundDriver.h"

namespace SoundTest = Component::Sound::SoundTest;

namespace {

using Application::Misc::TalmereSoundModule;

YORB::Ulka::Engine::Common::FrameTicks Milliseconds(std::int64_t ms) {
  return YORB::Ulka::Engine::Common::FrameTicks(ms * YORB::Ulka::Engine::Common::kTicksPerMillisecond);
}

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
  module.Tick(Milliseconds(16));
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
  module.Tick(Milliseconds(16));
  EXPECT_FLOAT_EQ(driver.master, 0.5f);
  module.FadeMasterVolume(0.25f);
  module.Tick(Milliseconds(1000));
  EXPECT_FLOAT_EQ(driver.master, 0.5f);
  module.Tick(Milliseconds(1000));
  EXPECT_FLOAT_EQ(driver.master, 0.25f);
}

// The module's plays as the footstep asks them, answered by the test.
class FootstepModule : public TalmereSoundModule {
 public:
  using TalmereSoundModule::TalmereSoundModule;
  struct Play {
    std::uint32_t id;
    float volume;
    std::int32_t fade;
    float factor;
  };
  bool PlayCached(Component::Sound::Sound*, std::uint32_t id, float volume, std::int32_t fadeMs, const float*,
                  float pitch) override {
    plays.push_back({id, volume, fadeMs, pitch});
    return answers.empty() ? true : answers[plays.size() - 1];
  }
  std::vector<Play> plays;
  std::vector<bool> answers;
};

TEST(TalmereSoundModule, FootstepsPlayTheirTwoLayeredSounds) {
  struct Case {
    const char* name;
    std::int32_t a, b, c, d, e, step, f, g;
    std::vector<bool> answers;
    bool result;
    std::vector<std::uint32_t> ids;
    float factor;
  };
  // Ids: 0x08070002 + 64a + 32b + 16c + 8d + e, then 0x1A460000 + 9f + g.
  const Case cases[] = {
      {"all zero", 0, 0, 0, 0, 0, 1, 0, 0, {}, true, {0x08070002u, 0x1A460000u}, 1.0f},
      {"every field",
       9,
       1,
       1,
       1,
       6,
       6,
       4,
       7,
       {},
       true,
       {0x08070002u + 576 + 32 + 16 + 8 + 6, 0x1A460000u + 43},
       1.45f},
      {"walking step",
       2,
       0,
       1,
       0,
       3,
       3,
       3,
       4,
       {},
       true,
       {0x08070002u + 128 + 16 + 3, 0x1A460000u + 31},
       0.87f},
      {"the first fails: no second", 1, 0, 0, 0, 0, 7, 0, 0, {false}, false, {0x08070042u}, 0.73f},
      {"the second fails", 1, 0, 0, 0, 0, 5, 2, 0, {true, false}, false, {0x08070042u, 0x1A460012u}, 1.38f},
      {"step index past the table", 1, 0, 0, 0, 0, 16, 2, 0, {}, false, {}, 0.0f},
      {"negative step index", 1, 0, 0, 0, 0, -1, 2, 0, {}, false, {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundTest::RecordingSoundDriver driver;
    FootstepModule module(nullptr, &driver);
    module.answers = c.answers;
    const float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
    EXPECT_EQ(module.PlayFootstep(position, c.a, c.b, c.c, c.d, c.e, c.step, c.f, c.g), c.result);
    ASSERT_EQ(module.plays.size(), c.ids.size());
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(module.plays[i].id, c.ids[i]);
      EXPECT_EQ(module.plays[i].volume, 1.0f);
      EXPECT_EQ(module.plays[i].fade, 0);
      EXPECT_FLOAT_EQ(module.plays[i].factor, i == 0 ? c.factor : 1.0f);
    }
  }
}

}  // namespace

namespace {

std::int64_t g_musicNow = 0;
std::int64_t MusicNow() {
  return g_musicNow;
}

TEST(TalmereSoundModule, AStoppedAndKeptMusicStartsOnceAfterTwoSeconds) {
  SoundTest::RecordingSoundDriver driver;
  TalmereSoundModule module(nullptr, &driver);
  module.SetMusicClock(&MusicNow);
  g_musicNow = 10000;
  module.MusicCommand(5, TalmereSoundModule::kPlayNow);
  module.MusicCommand(5, TalmereSoundModule::kPlayNow);
  EXPECT_EQ(module.GetMusicId(), 0x7FE0005u);
  module.MusicCommand(9, TalmereSoundModule::kStopAndKeep);
  EXPECT_EQ(module.GetDelayedMusic(), 9);
  for (const std::int64_t at : {10000, 11000, 12000}) {
    g_musicNow = at;
    module.Tick(Milliseconds(16));
    EXPECT_EQ(module.GetMusicId(), 0x7FE0005u) << at;
  }
  g_musicNow = 12001;
  module.Tick(Milliseconds(16));
  EXPECT_EQ(module.GetMusicId(), 0x7FE0009u);
  EXPECT_EQ(module.GetDelayedMusic(), TalmereSoundModule::kNoDelayedMusic);
  module.MusicCommand(6, TalmereSoundModule::kPlayNow);
  g_musicNow = 20000;
  module.Tick(Milliseconds(16));
  EXPECT_EQ(module.GetMusicId(), 0x7FE0006u) << "started once only";
  // A clock that went back counts as passed.
  module.MusicCommand(7, TalmereSoundModule::kStopAndKeep);
  g_musicNow = 100;
  module.Tick(Milliseconds(16));
  EXPECT_EQ(module.GetMusicId(), 0x7FE0007u);
}

TEST(TalmereSoundModule, CommandsWhileMusicIsDisabledRunOnceWhenEnabled) {
  SoundTest::RecordingSoundDriver driver;
  TalmereSoundModule module(nullptr, &driver);
  module.SetMusicEnabled(false);
  module.MusicCommand(3, TalmereSoundModule::kPlayNow);
  module.MusicCommand(4, TalmereSoundModule::kPlayNow);
  EXPECT_EQ(module.GetMusicId(), 0u);
  module.SetMusicEnabled(true);
  EXPECT_EQ(module.GetMusicId(), 0x7FE0004u) << "the last command held";
  module.StopAllMusic(0);
  module.SetMusicEnabled(true);
  EXPECT_EQ(module.GetMusicId(), 0u) << "enabling again runs nothing";
  EXPECT_TRUE(module.PauseMusic(0, 7)) << "other modes do nothing";
  EXPECT_FALSE(module.PauseMusic(0, 0)) << "nothing paused";
}

TEST(TalmereSoundModule, InterfaceSoundsByCodeAndCodesPastTheTableRefused) {
  struct Case {
    std::uint32_t code;
    bool played;
    std::uint32_t id;
  };
  const Case cases[] = {
      {30007, true, 0x5B2D0007u},  {10012, true, 0x07FE000Cu}, {0, true, 0x035B0000u},
      {219999, true, 0x8A0A270Fu}, {220000, false, 0},         {0xFFFFFFFFu, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SoundTest::RecordingSoundDriver driver;
    FootstepModule module(nullptr, &driver);
    EXPECT_EQ(c.played, module.PlaySound(c.code));
    ASSERT_EQ(c.played ? 1u : 0u, module.plays.size());
    if (c.played) {
      EXPECT_EQ(c.id, module.plays[0].id);
      EXPECT_FLOAT_EQ(1.0f, module.plays[0].volume);
    }
  }
}

}  // namespace

namespace {

// Music that loads as the sound caches load it: a play is queued until
// Arrive, which starts it on the driver and fills the caller's sound (on
// the module's own thread, as a cache does).
class LoadingModule : public TalmereSoundModule {
 public:
  using TalmereSoundModule::TalmereSoundModule;
  bool PlayStream(Component::Sound::Sound* owner, std::uint32_t id, float, std::int32_t, const float*,
                  float) override {
    if (GetDriver() == nullptr || !GetDriver()->IsAvailable()) return false;
    queued.push_back({owner, id});
    return true;
  }
  void Stop(Component::Sound::Sound* handle, std::uint32_t id, std::int32_t fadeMs) override {
    if (handle->IsPlaying()) {
      handle->Stop(fadeMs);
      return;
    }
    std::erase_if(queued, [handle, id](const Queued& q) { return q.owner == handle && q.id == id; });
  }
  void Arrive() {
    for (const Queued& q : queued) {
      *q.owner = Component::Sound::SoundController(GetDriver(), GetDriver()->PlaySound(q.id, 0, 0));
      started.push_back(q.owner->GetHandle());
    }
    queued.clear();
  }
  struct Queued {
    Component::Sound::Sound* owner;
    std::uint32_t id;
  };
  std::vector<Queued> queued;
  std::vector<std::int32_t> started;
};

std::int64_t g_sharedNow = 0;
std::int64_t SharedNow() {
  return g_sharedNow;
}

// The scene world's module plays (it has the driver); the container's has
// none. Both see one set of slots: either stops, pauses or asks what plays,
// commands that reach the module without a driver wait for the one with
// it, and the delayed music starts once.
TEST(TalmereSoundModule, ModulesGivenOneMusicStateShareSlotsHeldCommandsAndTheDelayedStart) {
  SoundTest::RecordingSoundDriver driver;
  auto state = std::make_shared<Application::Misc::TalmereMusicState>();
  LoadingModule scene(nullptr, &driver, state);
  LoadingModule main(nullptr, nullptr, state);
  scene.SetMusicClock(&SharedNow);
  main.SetMusicClock(&SharedNow);
  g_sharedNow = 50000;
  const auto tick = [&] {
    main.Tick(Milliseconds(33));
    scene.Tick(Milliseconds(33));
  };

  scene.MusicCommand(5, TalmereSoundModule::kPlayNow);
  EXPECT_FALSE(main.GetMusicSound(0).IsPlaying()) << "still loading";
  scene.Arrive();
  tick();
  EXPECT_EQ(main.GetMusicId(), 0x7FE0005u);
  ASSERT_TRUE(main.GetMusicSound(0).IsPlaying());
  scene.MusicCommand(5, TalmereSoundModule::kPlayNow);
  EXPECT_TRUE(scene.queued.empty()) << "found playing in the current slot";
  EXPECT_TRUE(main.PauseMusic(0, Component::Sound::Sound::kPause));
  EXPECT_TRUE(scene.GetMusicSound(0).IsPaused());
  main.StopAllMusic(2000);
  EXPECT_EQ(driver.calls.back(), "Stop " + std::to_string(scene.started.back()) + " 2000");
  EXPECT_EQ(scene.GetMusicId(), 0u);

  // A stop while the music loads: the play that lands later is stopped by
  // the module that made it, not handed to the slot.
  scene.MusicCommand(6, TalmereSoundModule::kPlayNow);
  main.StopAllMusic(0);
  scene.Arrive();
  tick();
  EXPECT_FALSE(driver.sounds[scene.started.back()].playing);
  EXPECT_FALSE(scene.GetMusicSound(0).IsPlaying());

  // The container's module cannot play: its command waits for the scene's,
  // and its own plays leave the slot alone.
  main.MusicCommand(7, TalmereSoundModule::kPlayNow);
  EXPECT_FALSE(main.PlayMusic(0x7FE0001u, 1.0f, 0));
  EXPECT_TRUE(scene.queued.empty());
  EXPECT_EQ(scene.GetMusicId(), 0u);
  tick();
  ASSERT_EQ(scene.queued.size(), 1u);
  EXPECT_EQ(scene.queued[0].id, 0x7FE0007u);
  scene.Arrive();
  tick();
  EXPECT_EQ(main.GetMusicId(), 0x7FE0007u);

  // Disabled on one thread, held on the other; enabled again it runs once.
  scene.SetMusicEnabled(false);
  EXPECT_FALSE(main.IsMusicEnabled());
  main.MusicCommand(8, TalmereSoundModule::kCrossFade);
  main.SetMusicEnabled(true);
  tick();
  tick();
  ASSERT_EQ(scene.queued.size(), 1u) << "run once";
  EXPECT_EQ(scene.queued[0].id, 0x7FE0008u);
  EXPECT_EQ(main.GetSlot(), 1);
  scene.Arrive();
  // A music that has just started counts at once for the module that
  // started it, before its next tick hands it over.
  EXPECT_TRUE(scene.PauseMusic(0, Component::Sound::Sound::kPause));
  EXPECT_TRUE(main.GetMusicSound(1).IsPaused());

  // Stopped and kept: after 2000 ms the module that can play starts it.
  scene.MusicCommand(9, TalmereSoundModule::kStopAndKeep);
  g_sharedNow += 2001;
  main.Tick(Milliseconds(33));
  EXPECT_EQ(main.GetDelayedMusic(), 9) << "left for the module with the driver";
  scene.Tick(Milliseconds(33));
  EXPECT_EQ(main.GetDelayedMusic(), TalmereSoundModule::kNoDelayedMusic);
  ASSERT_EQ(scene.queued.size(), 1u);
  EXPECT_EQ(scene.queued[0].id, 0x7FE0009u);
  tick();
  EXPECT_EQ(scene.queued.size(), 1u) << "started once";
}

// The music state outlives the modules; a module that goes stops the music
// it started and leaves no handle behind (its driver may go with it).
TEST(TalmereSoundModule, AModuleThatGoesTakesItsMusicOutOfTheSharedSlots) {
  SoundTest::RecordingSoundDriver driver;
  auto state = std::make_shared<Application::Misc::TalmereMusicState>();
  LoadingModule main(nullptr, nullptr, state);
  std::int32_t handle = 0;
  {
    LoadingModule scene(nullptr, &driver, state);
    scene.MusicCommand(5, TalmereSoundModule::kPlayNow);
    scene.Arrive();
    scene.Tick(Milliseconds(33));
    ASSERT_TRUE(main.GetMusicSound(0).IsPlaying());
    handle = main.GetMusicSound(0).GetHandle();
  }
  EXPECT_FALSE(driver.sounds[handle].playing);
  EXPECT_EQ(0, main.GetMusicSound(0).GetHandle());
  main.StopAllMusic(0);
  EXPECT_EQ(0u, main.GetMusicId());
}

}  // namespace
