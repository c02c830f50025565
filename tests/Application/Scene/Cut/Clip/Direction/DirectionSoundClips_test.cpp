// Sound, volume, pause, music and actor-sound clips, and the synchronised
// start shared by sound clips.

#include "Application/Scene/Cut/Clip/Direction/SoundClips.h"

#include <algorithm>

#include "DirectionClipFixture.h"
#include "platform/Kernel/Debug.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using Sound = AppClip::TalmereSoundClip;

class SoundClips : public DirectionClips {
 protected:
  void Restart() {
    TearDown();
    recorder.calls.clear();
    SetUp();
  }
  void TearDown() override {
    DirectionClips::TearDown();
    // No clip outlives its cut: the count is back at 0.
    EXPECT_EQ(AppClip::GetPendingSyncSounds(), 0);
  }
};

TEST_F(SoundClips, VariantByCharacterAndVolumeLimit) {
  const std::vector<std::int32_t> variants = {500, 501, 502, 503, 504, 505, 506, 507, 508};
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t soundType, bodyType;
    float volume;
    std::int32_t expectedSound;
    double expectedVolume;
  };
  const Case cases[] = {
      {"volume 3 plays at 1", 0, 0, 0, 3.0f, 500, 1.0},
      {"body type 12 is variant 0", Sound::kByBodyType, 0, 12, 0.5f, 500, 0.5},
      {"body type 1 is variant 6", Sound::kByBodyType, 0, 1, 0.5f, 506, 0.5},
      {"body type 18 is variant 8", Sound::kByBodyType, 0, 18, 0.5f, 508, 0.5},
      {"body type 19 is variant 0", Sound::kByBodyType, 0, 19, 0.5f, 500, 0.5},
      {"sound type 2", Sound::kBySoundType | Sound::kByBodyType, 2, 1, 0.5f, 502, 0.5},
      {"sound type past the table", Sound::kBySoundType, 9, 0, 0.5f, 500, 0.5},
      {"positional", Sound::kPositional, 0, 0, 0.75f, 500, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Hero().soundType = c.soundType;
    Hero().bodyType = c.bodyType;
    Files::SoundClipSpec spec;
    spec.flags = c.flags;
    spec.volume = c.volume;
    spec.fade = 4;
    spec.variants = variants;
    Start(Cut("TalmereSoundClip", 2, Files::SoundRecord(spec)));
    Frame();
    const auto plays = recorder.Of("PlaySound");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text, "hero");
    ExpectNumbers(plays[0], {0, double(c.expectedSound), c.expectedVolume, 4,
                             (c.flags & Sound::kPositional) ? 1.0 : 0.0, 1.0});
  }
}

TEST_F(SoundClips, EarlyVersionsPlayOnTheCameraWithoutASlot) {
  for (std::uint8_t version : {0, 1}) {
    SCOPED_TRACE(int(version));
    Restart();
    Start(Cut("TalmereSoundClip", version, Files::SoundRecord(321, version)));
    Frame(3);
    const auto plays = recorder.Of("PlaySound");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text, "camera");
    ExpectNumbers(plays[0], {0, 321, 1, 0, 1, 1});
    EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
  }
}

TEST_F(SoundClips, SlotSoundRunsToTheBlockEndAndStopsItsSlot) {
  Files::SoundClipSpec spec;
  spec.slot = 3;
  spec.variants = {77};
  Start(Cut("TalmereSoundClip", 2, Files::SoundRecord(spec), kBoundActor, 0, 6 * kFrameTicks));
  Frame(3);
  EXPECT_EQ(GetClip()->GetHoldMode(), 2);
  EXPECT_TRUE(recorder.Of("StopSoundSlot").empty());
  Frame(6);
  const auto stops = recorder.Of("StopSoundSlot");
  ASSERT_EQ(stops.size(), 1u);
  ExpectNumbers(stops[0], {3, 0});
}

TEST_F(SoundClips, SoundHoldDelaysTheStartUntilItClears) {
  Files::SoundClipSpec spec;
  spec.variants = {88};
  Start(Cut("TalmereSoundClip", 2, Files::SoundRecord(spec)));
  GetScheduler()->SetSoundHold(true);
  Frame(3);
  EXPECT_TRUE(recorder.Of("PlaySound").empty());
  EXPECT_EQ(GetClip()->GetHoldMode(), 2);
  GetScheduler()->SetSoundHold(false);
  Frame();
  ASSERT_EQ(recorder.Of("PlaySound").size(), 1u);
  EXPECT_EQ(recorder.Of("PlaySound")[0].frame, 4);
}

// Synchronised clips hold their schedules (a holding clip stops further
// entries of its own schedule): two cuts entering one each in the same pass
// wait for both sounds, then start them in the same later pass.
TEST_F(SoundClips, SynchronisedSoundsStartTogetherOnceAllAreLoaded) {
  Files::SoundClipSpec spec;
  spec.flags = Sound::kSynchronised;
  spec.variants = {901};
  const auto first = Cut("TalmereSoundClip", 2, Files::SoundRecord(spec));
  spec.variants = {902};
  const auto second = Cut("TalmereSoundClip", 2, Files::SoundRecord(spec));
  Hero().ready = false;
  Start(first);
  Sch::ClipBase* firstClip = GetClip();
  Start(second);
  Frame(3);
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 2);
  EXPECT_TRUE(recorder.Of("PlaySound").empty());
  EXPECT_EQ(firstClip->GetHoldMode(), 1);
  EXPECT_EQ(GetClip()->GetHoldMode(), 1);
  Hero().ready = true;
  Frame(2);
  const auto plays = recorder.Of("PlaySound");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].frame, plays[1].frame);
  EXPECT_GT(plays[0].frame, 3);
  std::vector<double> sounds = {plays[0].numbers[1], plays[1].numbers[1]};
  std::sort(sounds.begin(), sounds.end());
  EXPECT_EQ(sounds, (std::vector<double>{901, 902}));
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 0);
  EXPECT_EQ(recorder.Of("SetTimeBase").size(), 2u);
}

// A synchronised clip whose start fails leaves the count at once, and one
// whose sound never loads gives up after its limit: neither holds the
// other synchronised clips for ever.
TEST_F(SoundClips, FailingSynchronisedClipsDoNotHoldTheOthers) {
  Files::SoundClipSpec spec;
  spec.flags = Sound::kSynchronised;
  spec.variants = {903};
  World().hasCamera = false;  // the unbound clip has no emitter
  Start(Cut("TalmereSoundClip", 2, Files::SoundRecord(spec), kCommonActor));
  Start(Cut("TalmereSoundClip", 2, Files::SoundRecord(spec), kBoundActor));
  Frame(2);
  EXPECT_EQ(recorder.Of("PlaySound").size(), 1u);
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 0);

  Restart();
  Hero().ready = false;
  Start(Cut("TalmereSoundClip", 2, Files::SoundRecord(spec), kBoundActor, 0, 2 * kFrameTicks));
  Frame(Sound::kSyncWaitLimit - 1);
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 1);
  Frame(2);
  EXPECT_EQ(AppClip::GetPendingSyncSounds(), 0);
  EXPECT_TRUE(recorder.Of("PlaySound").empty());
  const auto output = Platform::GetRecordedDebugOutput();
  EXPECT_TRUE(std::any_of(output.begin(), output.end(), [](const std::string& s) {
    return s.find("synchronised start given up") != std::string::npos;
  }));
  Frame(4);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

TEST_F(SoundClips, VolumePauseMusicAndActorSound) {
  struct VolumeCase {
    std::int32_t target;
    const char* op;
    std::vector<double> numbers;
  };
  const VolumeCase volumes[] = {{0, "SetMasterVolume", {0.5, 20}},
                                {1, "SetCategoryVolume", {5, 0.5, 20}},
                                {2, "SetCategoryVolume", {7, 0.5, 20}},
                                {3, nullptr, {}}};
  for (const VolumeCase& c : volumes) {
    SCOPED_TRACE(c.target);
    Restart();
    Start(Cut("TalmereSoundVolumeClip", 0, Files::SoundVolumeRecord(c.target, 0.5f, 20)));
    Frame();
    if (c.op == nullptr) {
      EXPECT_TRUE(recorder.calls.empty());
      continue;
    }
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].op, c.op);
    ExpectNumbers(recorder.calls[0], c.numbers);
  }

  Restart();
  Start(Cut("TalmereSoundPauseClip", 0, Files::SoundPauseRecord(2, 1, 15)));
  Frame();
  ASSERT_EQ(recorder.Of("PauseSoundSlot").size(), 1u);
  EXPECT_EQ(recorder.Of("PauseSoundSlot")[0].text, "hero");
  ExpectNumbers(recorder.Of("PauseSoundSlot")[0], {2, 1, 15});

  Restart();
  Start(Cut("TalmereSoundPauseClip", 0, Files::SoundPauseRecord(9, 0, 0), kCommonActor));
  Frame();
  EXPECT_TRUE(recorder.calls.empty());  // the camera has no slot 9

  Restart();
  Start(Cut("TalmereBgmClip", 0, Files::BgmRecord(30, 1204)));
  Frame();
  ASSERT_EQ(recorder.Of("PlayCutMusic").size(), 1u);
  ExpectNumbers(recorder.Of("PlayCutMusic")[0], {1204, 30});

  Restart();
  Start(Cut("TalmereActorSoundClip", 0, Files::ActorSoundRecord({1, 2, 3, 4, 5, 6, 7, 8})));
  Frame();
  ASSERT_EQ(recorder.Of("PlayActorSound").size(), 1u);
  ExpectNumbers(recorder.Of("PlayActorSound")[0], {1, 2, 3, 4, 5, 6, 7, 8});
}

}  // namespace
