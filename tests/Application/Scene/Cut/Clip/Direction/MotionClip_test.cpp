// The application's motion clip: the play record handed to the character's
// motion controller, the endless-loop wait and the stops.

#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"

#include "DirectionClipFixture.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using Motion = AppClip::TalmereMotionClip;

class MotionClip : public DirectionClips {
 protected:
  void SetUp() override {
    DirectionClips::SetUp();
    Register([](Sch::ClipFactory& registry) { registry.Regist("MotionClip", &Sch::CreateClip<Motion>); });
  }
  void Restart() {
    TearDown();
    recorder.calls.clear();
    SetUp();
  }
  void Play(const Files::MotionClipSpec& spec, std::int32_t start = 0, int frames = 1) {
    auto writer = Cut("MotionClip", 0, Files::MotionRecord(spec), kBoundActor, start, 20 * kFrameTicks);
    writer.resourceTable = {{"walk_loop_long_name", 0}, {"idle", 0}};
    Start(writer);
    Frame(frames);
  }
};

TEST_F(MotionClip, PlayRecordFromTheRecord) {
  struct Case {
    const char* name;
    std::uint8_t flags;
    std::int8_t loop;
    std::int32_t blendIn, blendOut;
    // speed, start offset, blend in, blend out, loop, immediate, flag B, constant
    std::vector<double> expected;
    int waitMode;
  };
  const Case cases[] = {
      {"play once keeps blend-out", 0, 1, 50000, 30000, {1.5, 0, 5, 3, 0, 0, 0, 1}, 0},
      {"endless loop: no blend-out, runs on", 0, -1, 50000, 30000, {1.5, 0, 5, 0, -1, 0, 0, 1}, 2},
      {"three plays: no blend-out", 4, 3, 50000, 30000, {1.5, 0, 5, 0, 2, 0, 1, 1}, 0},
      {"immediate: no blends, once", 0x40, -1, 50000, 30000, {1.5, 0, 0, 0, 0, 1, 0, 1}, 0},
      {"immediate endless", 0xC0, 1, 50000, 30000, {1.5, 0, 0, 0, -1, 1, 0, 1}, 0},
      {"19999 ticks is 1 frame, -19999 is -1", 0, 1, 19999, -19999, {1.5, 0, 1, -1, 0, 0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Files::MotionClipSpec spec;
    spec.flags = c.flags;
    spec.loop = c.loop;
    spec.blendIn = c.blendIn;
    spec.blendOut = c.blendOut;
    spec.speed = 150;
    spec.end = 10 * kFrameTicks;
    Play(spec);
    const auto plays = recorder.Of("PlayMotion");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].text, "walk_loop_long_");  // 15 characters of the 16-byte name
    ExpectNumbers(plays[0], c.expected);
    EXPECT_EQ(GetClip()->GetHoldMode(), c.waitMode);
  }
}

TEST_F(MotionClip, EndlessMotionRunsUntilAFinishRequestStopsItWithForce) {
  Files::MotionClipSpec spec;
  spec.loop = -1;
  spec.end = 2 * kFrameTicks;
  Play(spec, 0, 6);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kRunning));
  EXPECT_TRUE(recorder.Of("StopMotion").empty());
  GetClip()->SetFinishRequest(true);
  Frame(2);
  const auto stops = recorder.Of("StopMotion");
  ASSERT_GE(stops.size(), 1u);
  ExpectNumbers(stops[0], {5, 1});  // forced
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

TEST_F(MotionClip, OnceMotionEndsAtItsEndFrameWithAnUnforcedStop) {
  Files::MotionClipSpec spec;
  spec.end = 3 * kFrameTicks;
  Play(spec, 0, 6);
  const auto stops = recorder.Of("StopMotion");
  ASSERT_EQ(stops.size(), 1u);
  ExpectNumbers(stops[0], {5, 0});
  EXPECT_EQ(stops[0].frame - recorder.Of("PlayMotion")[0].frame, 3);
}

TEST_F(MotionClip, NoMotionOrNoCharacter) {
  Files::MotionClipSpec spec;
  spec.resource = -1;
  spec.end = 5 * kFrameTicks;
  Play(spec);
  // Nothing plays; the exit's stop goes out with handle 0, under which no motion plays.
  EXPECT_TRUE(recorder.Of("PlayMotion").empty());
  for (const Call& stop : recorder.Of("StopMotion")) EXPECT_EQ(stop.numbers[0], 0);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));

  Restart();
  spec.resource = 1;
  auto writer = Cut("MotionClip", 0, Files::MotionRecord(spec), kCommonActor);
  writer.resourceTable = {{"walk", 0}, {"idle", 0}};
  Start(writer);
  Frame(7);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

}  // namespace
