#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ClipHarness.h"
#include "src/Cut/Plugins/Actor/TransformClip.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace P = YORB::Ulka::Engine::Cut::Plugins;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;
constexpr double kPiD = 3.14159265358979;

// Over 10 curve frames: tx 0 -> 10, tz 0 -> 5, ry 0 -> 90 degrees, sx 2;
// MoveRatio the identity ramp.
Bytes Curves(bool withTransform = true, bool withRatio = true) {
  std::vector<Files::CurveTrack> tracks;
  if (withTransform) {
    tracks.push_back(
        {"TransForm",
         {Files::LinearCurve("tx", {{0, 0}, {10, 10}}), Files::LinearCurve("tz", {{0, 0}, {10, 5}}),
          Files::LinearCurve("ry", {{0, 0}, {10, 90}}), Files::ConstantCurve("sx", 2)}});
  }
  if (withRatio) tracks.push_back({"MoveRatio", {Files::LinearCurve("tx", {{0, 0}, {10, 1}})}});
  return Files::CurveData(tracks);
}

class TransformClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
  }
  void Play(Files::TransformClipSpec spec, const Bytes& curves, const Math::Vector& t, const Math::Vector& r,
            int frames) {
    Files::CutFileWriter writer = OneClipCut("TransformClip", 0, {}, 20 * kFrameTicks, 0, kBoundActor);
    writer.dataResources = {curves};
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::TransformRecord(spec);
    Start(writer);
    listeners.State(GetScheduler()->GetActor(kBoundActor)) = ActorState{t, r, {1, 1, 1, 1}, true};
    for (int i = 0; i < frames; ++i) {
      Frame();
      locals.push_back(GetClip(0)->GetLocalTime());
    }
  }
  std::vector<std::int32_t> locals;
};

struct PathCase {
  const char* name;
  std::uint8_t mode;
  std::uint8_t flags;
  Math::Vector startT;
  Math::Vector startR;
  // The expected translation and yaw at path progress x (0..1).
  Math::Vector (*translation)(double x);
  double (*yaw)(double x);
  bool firstFrameFlag;
};

TEST_F(TransformClips, TheActorFollowsThePath) {
  const PathCase cases[] = {
      {"absolute with rotation and scale",
       0,
       8 | 64,
       {1, 2, 3, 1},
       {0, 0.3f, 0, 1},
       [](double x) {
         return Math::Vector{static_cast<float>(10 * x), 0, static_cast<float>(5 * x), 1};
       },
       [](double x) { return 90 * x * kPiD / 180; },
       false},
      {"relative keeps the start",
       1,
       0,
       {1, 2, 3, 1},
       {0, 0.3f, 0, 1},
       [](double x) {
         return Math::Vector{static_cast<float>(1 + 10 * x), 2, static_cast<float>(3 + 5 * x), 1};
       },
       [](double) { return 0.3; },
       true},
      // The offsets turned a quarter about y: x goes to -z, z to x.
      {"relative with turned offsets",
       1,
       16,
       {1, 2, 3, 1},
       {0, static_cast<float>(kPiD / 2), 0, 1},
       [](double x) {
         return Math::Vector{static_cast<float>(1 + 5 * x), 2, static_cast<float>(3 - 10 * x), 1};
       },
       [](double) { return kPiD / 2; },
       true},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    locals.clear();
    Files::TransformClipSpec spec;
    spec.end = 10 * kFrameTicks;
    spec.mode = c.mode;
    spec.flags = c.flags;
    spec.curveLength = 10;
    Play(spec, Curves(), c.startT, c.startR, 6);
    const auto translations = listeners.Of("SetTranslation");
    const auto rotations = listeners.Of("SetRotation");
    ASSERT_EQ(translations.size(), 6u);
    ASSERT_EQ(rotations.size(), 6u);
    for (std::size_t i = 0; i < translations.size(); ++i) {
      SCOPED_TRACE(i);
      const double x = locals[i] / 100000.0;
      const Math::Vector t = c.translation(x);
      ExpectNumbers(translations[i], {t.x, t.y, t.z, 1, (i == 0 && c.firstFrameFlag) ? 1.0 : 0.0}, 1e-4);
      EXPECT_NEAR(rotations[i].numbers[1], c.yaw(x), 1e-4);
    }
    const auto scales = listeners.Of("SetScale");
    if ((c.flags & 64) != 0) {
      ASSERT_EQ(scales.size(), 6u);
      ExpectNumbers(scales[0], {2, 1, 1, 1});
    } else {
      EXPECT_TRUE(scales.empty());
    }
  }
}

TEST_F(TransformClips, FaceModeTurnsTowardsTheFirstMove) {
  Files::TransformClipSpec spec;
  spec.end = 10 * kFrameTicks;
  spec.flags = 128;
  spec.curveLength = 10;
  Play(spec, Curves(), {0, 0, 0, 1}, {0, 0, 0, 1}, 1);
  // Entry turns forward (0, 0, 1) to the path's direction (10, 0, 5).
  const auto rotations = listeners.Of("SetRotation");
  ASSERT_FALSE(rotations.empty());
  EXPECT_NEAR(rotations[0].numbers[1], std::atan2(10.0, 5.0), 1e-4);
  EXPECT_EQ(rotations[0].frame, 1);
}

TEST_F(TransformClips, FaceModeOnAPathThatNeverMovesWithAHugeCurveLengthStillStarts) {
  // Float frames stop growing by one past 2^24: the start-direction scan
  // must still end, and a path without moves faces forward.
  Files::TransformClipSpec spec;
  spec.end = 10 * kFrameTicks;
  spec.flags = 128;
  spec.curveLength = std::numeric_limits<std::int32_t>::max();
  Play(spec, Curves(false, true), {0, 0, 0, 1}, {0, 0, 0, 1}, 2);
  EXPECT_EQ(locals.size(), 2u);
  for (const Call& r : listeners.Of("SetRotation")) EXPECT_NEAR(r.numbers[1], 0.0, 1e-5);
}

TEST_F(TransformClips, MissingCurvesLeaveTheActorAtThePathOrigin) {
  Files::TransformClipSpec spec;
  spec.end = 10 * kFrameTicks;
  spec.mode = 1;
  spec.flags = 8 | 64;
  spec.curveLength = 10;
  Play(spec, Curves(false, false), {1, 2, 3, 1}, {0, 0, 0, 1}, 3);
  const auto translations = listeners.Of("SetTranslation");
  ASSERT_EQ(translations.size(), 3u);
  for (const Call& t : translations) {
    EXPECT_NEAR(t.numbers[0], 1, 1e-5);
    EXPECT_NEAR(t.numbers[2], 3, 1e-5);
  }
  ExpectNumbers(listeners.Of("SetScale").back(), {1, 1, 1, 1});
}

TEST_F(TransformClips, ARatioOutsideTheRangeIsClamped) {
  // The ratio curve runs from -0.2 to 1.3: before its zero the path is at
  // its start, after its one at its end.
  std::vector<Files::CurveTrack> tracks = {
      {"TransForm", {Files::LinearCurve("tx", {{0, 0}, {10, 10}})}},
      {"MoveRatio", {Files::LinearCurve("tx", {{0, -0.2f}, {10, 1.3f}})}}};
  Files::TransformClipSpec spec;
  spec.end = 10 * kFrameTicks;
  spec.curveLength = 10;
  Play(spec, Files::CurveData(tracks), {0, 0, 0, 1}, {0, 0, 0, 1}, 10);
  const auto translations = listeners.Of("SetTranslation");
  ASSERT_EQ(translations.size(), 10u);
  for (std::size_t i = 0; i < translations.size(); ++i) {
    const double r = locals[i] / 100000.0;
    const double x = std::clamp(-0.2 + 1.5 * r, 0.0, 1.0);
    EXPECT_NEAR(translations[i].numbers[0], 10 * x, 1e-4) << i;
  }
}

TEST_F(TransformClips, AClipWithoutLengthSitsAtThePathsEnd) {
  Files::TransformClipSpec spec;
  spec.end = 0;
  spec.curveLength = 10;
  Play(spec, Curves(), {0, 0, 0, 1}, {0, 0, 0, 1}, 2);
  const auto translations = listeners.Of("SetTranslation");
  ASSERT_FALSE(translations.empty());
  EXPECT_NEAR(translations[0].numbers[0], 10, 1e-4);
}

TEST_F(TransformClips, WithoutACharacterListenerNothingHappens) {
  Holder().character = nullptr;
  Files::TransformClipSpec spec;
  spec.end = 4 * kFrameTicks;
  spec.flags = 128;
  spec.curveLength = 10;
  Play(spec, Curves(), {0, 0, 0, 1}, {0, 0, 0, 1}, 3);
  EXPECT_EQ(listeners.Sequence(), "");
}

}  // namespace
