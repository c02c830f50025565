#include <gtest/gtest.h>

#include "LibraryClipFixture.h"
#include "src/Cut/Plugins/Sound/SoundControlClips.h"
#include "src/Cut/Plugins/Sound/SoundEffectClip.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"

namespace {

namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace Records = CutDataFiles::LibraryClips;

using namespace YORB::Ulka::Engine::Cut::Plugins::LibraryClipTest;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;

constexpr std::uint32_t kTypeSound = 0x736562;  // 'seb'

class SoundClips : public LibraryClips {
 protected:
  // A cut whose resource table names "step" as resource 0.
  Files::CutFileWriter SoundCut(const Records::SoundEffectSpec& spec) {
    Files::CutFileWriter writer = OneClipCut("SEClip", spec.version, Records::SoundEffectRecord(spec),
                                             10 * kFrameTicks, 0, kBoundActor);
    writer.writePacks = true;
    writer.resourceTable = {{"step", kTypeSound}};
    return writer;
  }
  SG::Held<SG::Resource::ResourceNode> sound_{
      new SG::Resource::DefaultResourceNode("step", kTypeSound, "x", 1)};
};

TEST_F(SoundClips, SoundEffectStartsWithItsVolumeAndFade) {
  struct Case {
    const char* name;
    std::uint32_t percent;
    std::int32_t fadeInFrames;
    std::uint8_t flags;
    float value;       // the float StartSound gets
    double fadeTicks;  // frames at the cut's integer frame rate
  };
  const Case cases[] = {
      {"plain", 100, 0, 0, 0.0f, 0.0},
      {"quiet with a fade-in of 15 frames", 40, 15, 0, 0.0f, 150000.0},
      {"the float of the record", 70, 3, 2, 2.5f, 30000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    listeners.resources["step"] = sound_.Get();
    Records::SoundEffectSpec spec;
    spec.end = 4 * kFrameTicks;
    spec.number = 12;
    spec.percent = c.percent;
    spec.parameter = 0.75f;
    spec.fadeInFrames = c.fadeInFrames;
    spec.flags = c.flags;
    spec.value = 2.5f;
    StartBound(SoundCut(spec));
    Frame(2);
    ASSERT_EQ(listeners.Of("PlayCutSound").size(), 1u);
    ExpectNumbers(listeners.Of("PlayCutSound")[0], {12.0});
    const auto start = listeners.Of("StartSound");
    ASSERT_EQ(start.size(), 1u);
    ExpectNumbers(start[0], {c.value, c.percent * 0.01, c.fadeTicks, 1.0, 0.0});
    auto* clip = dynamic_cast<P::SEClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->GetVolume(), c.percent * 0.01f);
    EXPECT_TRUE(clip->IsStarted());
  }
}

TEST_F(SoundClips, MissingSoundIsReportedAndEndsTheClip) {
  Records::SoundEffectSpec spec;
  spec.end = 8 * kFrameTicks;
  StartBound(SoundCut(spec));
  Frame(2);
  const auto missing = listeners.Of("NotifySoundNotFound");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].text, "step");
  EXPECT_TRUE(listeners.Of("PlayCutSound").empty());
  EXPECT_EQ(GetClip(0)->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
}

// Keep-running holds the clip past its end while the sound plays and lets it
// go in the frame the sound is heard to have ended; without the flag the clip
// ends at its end time whatever the sound does.
TEST_F(SoundClips, KeepRunningLastsAsLongAsTheSoundPlays) {
  struct Case {
    const char* name;
    std::uint8_t flags;
    bool stopsAtItsEnd;
  };
  const Case cases[] = {{"keep running", 1, false}, {"plain", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    listeners.resources["step"] = sound_.Get();
    listeners.soundPlaying = true;
    Records::SoundEffectSpec spec;
    spec.end = 3 * kFrameTicks;
    spec.number = 5;
    spec.flags = c.flags;
    Files::CutFileWriter writer = SoundCut(spec);
    writer.blocks[0].length = 40 * kFrameTicks;
    StartBound(writer);
    Frame(8);  // well past the clip's end
    EXPECT_EQ(listeners.Of("NotifySoundStop").size(), c.stopsAtItsEnd ? 1u : 0u);
    if (c.stopsAtItsEnd) continue;
    EXPECT_EQ(GetClip(0)->GetState(), static_cast<std::int32_t>(Sch::ClipState::kRunning));
    EXPECT_FALSE(listeners.Of("IsSoundPlaying").empty());  // asked every frame
    listeners.soundPlaying = false;                        // the sound ends
    Frame(2);
    ASSERT_EQ(listeners.Of("NotifySoundStop").size(), 1u);
    ExpectNumbers(listeners.Of("NotifySoundStop")[0], {5.0, 0.0, 0.0});
    EXPECT_NE(GetClip(0)->GetState(), static_cast<std::int32_t>(Sch::ClipState::kRunning));
  }
}

TEST_F(SoundClips, KeepRunningEndsWhenTheHandleIsLost) {
  listeners.resources["step"] = sound_.Get();
  listeners.nextSound = P::CutSoundHandle{};  // nothing played: no handle
  Records::SoundEffectSpec spec;
  spec.end = 3 * kFrameTicks;
  spec.flags = 1;
  Files::CutFileWriter writer = SoundCut(spec);
  writer.blocks[0].length = 40 * kFrameTicks;
  StartBound(writer);
  Frame(8);
  EXPECT_EQ(listeners.Of("NotifySoundStop").size(), 1u);
  EXPECT_TRUE(listeners.Of("IsSoundPlaying").empty());  // an invalid handle is not asked about
  listeners.nextSound = P::CutSoundHandle{1, 1};
}

TEST_F(SoundClips, VolumeClipRampsARunningSoundEffect) {
  listeners.resources["step"] = sound_.Get();
  Records::SoundEffectSpec spec;
  spec.end = 20 * kFrameTicks;
  Files::CutFileWriter writer = SoundCut(spec);
  writer.clipClasses.push_back({"SEVolumeClip", 0});
  CutDataFiles::Clip volume;
  volume.clipClass = 1;
  volume.start = 2 * kFrameTicks;
  volume.record = Records::SEVolumeRecord(4 * kFrameTicks, 50, {0});
  writer.blocks[0].clips.push_back(volume);
  StartBound(writer);
  Frame(12);
  auto* sound = dynamic_cast<P::SEClip*>(GetClip(0));
  ASSERT_NE(sound, nullptr);
  // After the ramp's exit (t = 1): captured 1.0 moved to record 1.0 x 50 %.
  EXPECT_NEAR(sound->GetVolume(), 0.5f, 1e-6);
  const auto volumes = listeners.Of("SetSoundVolume");
  ASSERT_GE(volumes.size(), 2u);
  EXPECT_NEAR(volumes.back().numbers[0], 0.5, 1e-6);
}

TEST_F(SoundClips, MotionClipLetGoByItsActorRemovesTheMotionOnce) {
  listeners.resources["step"] = sound_.Get();
  Files::CutFileWriter writer = OneClipCut("MotionClip_", 0, Records::MotionRecord(6 * kFrameTicks, 0),
                                           10 * kFrameTicks, 0, kBoundActor);
  writer.resourceTable = {{"step", kTypeSound}};
  StartBound(writer);
  Frame(2);
  EXPECT_EQ(listeners.Sequence(), "FindResource AddMotion PlayMotionIfBound");
  auto* actor = dynamic_cast<Sch::ActorBase*>(GetScheduler()->GetActor(kBoundActor));
  ASSERT_NE(actor, nullptr);
  ASSERT_EQ(actor->GetListenerCount(), 1u);
  actor->GetListener(0)->OnActorReleased(nullptr);
  auto* clip = dynamic_cast<P::MotionClip_*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->IsStopped());
  Frame(8);
  EXPECT_EQ(listeners.Of("RemoveMotion").size(), 1u);
  EXPECT_EQ(clip->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
}

TEST_F(SoundClips, MotionClipRemovesItsMotionWhenItFinishes) {
  listeners.resources["step"] = sound_.Get();
  Files::CutFileWriter writer = OneClipCut("MotionClip_", 0, Records::MotionRecord(3 * kFrameTicks, 0),
                                           10 * kFrameTicks, 0, kBoundActor);
  writer.resourceTable = {{"step", kTypeSound}};
  StartBound(writer);
  Frame(8);
  EXPECT_EQ(listeners.Of("RemoveMotion").size(), 1u);
  auto* actor = dynamic_cast<Sch::ActorBase*>(GetScheduler()->GetActor(kBoundActor));
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->GetListenerCount(), 0u);  // it let go of the actor
}

}  // namespace
