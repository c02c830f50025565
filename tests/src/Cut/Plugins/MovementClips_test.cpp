#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "ClipHarness.h"
#include "src/Cut/Plugins/Actor/MovementClips.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;
constexpr double kPiD = 3.14159265358979;

class MovementClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
  }
  // The actor the clip acts on, placed before the clip starts.
  void Place(const Math::Vector& t, const Math::Vector& r = {0, 0, 0, 1},
             const Math::Vector& s = {1, 1, 1, 1}) {
    place_ = {t, r, s};
  }
  void StartWith(Files::CutFileWriter writer) {
    Start(writer);
    Sch::IScheduleActor* actor = GetScheduler()->GetActor(kBoundActor);
    ASSERT_NE(actor, nullptr);
    listeners.State(actor) = ActorState{place_.translation, place_.rotation, place_.scale, true};
  }
  P::ScheduleTransform place_;
};

// ---- SetPosClip

struct SetPosCase {
  const char* name;
  Files::SetPosClipSpec spec;
  Math::Vector rootPosition;
  Math::Vector translation;  // expected
  Math::Vector rotation;
  Math::Vector scale;
  Math::Vector composedRoot;  // the root position handed to ComposeTransform
};

TEST_F(MovementClips, SetPosReplacesTheEnabledComponentsOnce) {
  Files::SetPosClipSpec none;
  Files::SetPosClipSpec some;
  some.translation[0] = 9;
  some.translation[1] = 8;
  some.rotation[1] = 0.5f;
  some.scale[2] = 4;
  some.enableTranslation[0] = 1;
  some.enableRotation[1] = 1;
  some.enableScale[2] = 1;
  const SetPosCase cases[] = {
      {"nothing enabled writes the transform back",
       none,
       {5, 6, 7, 1},
       {1, 2, 3, 1},
       {0.1f, 0.2f, 0.3f, 1},
       {1, 1, 2, 1},
       {0, 0, 0, 1}},
      {"enabled components replaced",
       some,
       {5, 6, 7, 1},
       {9, 2, 3, 1},
       {0.1f, 0.5f, 0.3f, 1},
       {1, 1, 4, 1},
       {5, 0, 0, 1}},
  };
  for (const SetPosCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Place({1, 2, 3, 1}, {0.1f, 0.2f, 0.3f, 1}, {1, 1, 2, 1});
    StartWith(OneClipCut("SetPosClip", 0, Files::SetPosRecord(c.spec), 3 * kFrameTicks, 0, kBoundActor));
    GetScheduler()->SetRootPosition(c.rootPosition);
    Frame(3);
    EXPECT_EQ(listeners.Sequence(), "ComposeTransform SetTranslation SetRotation SetScale ResetPhysics");
    const auto compose = listeners.Of("ComposeTransform");
    ASSERT_EQ(compose.size(), 1u);
    EXPECT_NEAR(compose[0].numbers[4], c.composedRoot.x, 1e-6);
    EXPECT_NEAR(compose[0].numbers[5], c.composedRoot.y, 1e-6);
    EXPECT_NEAR(compose[0].numbers[6], c.composedRoot.z, 1e-6);
    ExpectNumbers(listeners.Of("SetTranslation")[0],
                  {c.translation.x, c.translation.y, c.translation.z, 1, 1});
    ExpectNumbers(listeners.Of("SetRotation")[0], {c.rotation.x, c.rotation.y, c.rotation.z, 1});
    ExpectNumbers(listeners.Of("SetScale")[0], {c.scale.x, c.scale.y, c.scale.z, 1});
  }
}

TEST_F(MovementClips, SetPosOnAnActorWithoutSceneObjectDoesNothing) {
  Files::SetPosClipSpec spec;
  spec.enableTranslation[0] = 1;
  Start(OneClipCut("SetPosClip", 0, Files::SetPosRecord(spec), 3 * kFrameTicks, 0, kCommonActor));
  Frame(3);
  EXPECT_EQ(listeners.Sequence(), "");
}

// ---- MovePosClip

Bytes Ratio(float frames) {
  return Files::CurveTableEntry(
      Files::CurveData({{"MoveRatio", {Files::LinearCurve("tx", {{0, 0}, {frames, 1}})}}}));
}

struct MovePosCase {
  const char* name;
  Files::MovePosClipSpec spec;
  Math::Vector startRotation;
  // Expected translation and rotation at ratio h from the start (1, 2, 3).
  Math::Vector (*translation)(double h);
  Math::Vector (*rotation)(double h);
  const char* sets;  // which setters run each frame
};

TEST_F(MovementClips, MovePosInterpolatesAlongTheRatioCurve) {
  Files::MovePosClipSpec absolute;
  absolute.end = 4 * kFrameTicks;
  absolute.translation[0] = 10;
  absolute.enable[0] = 1;
  absolute.absolute = 1;
  Files::MovePosClipSpec ownFrame;
  ownFrame.end = 4 * kFrameTicks;
  ownFrame.translation[0] = 1;  // one unit along the actor's own x
  ownFrame.enable[0] = ownFrame.enable[1] = ownFrame.enable[2] = 1;
  ownFrame.ownFrame = 1;
  Files::MovePosClipSpec face;
  face.end = 4 * kFrameTicks;
  face.translation[1] = 5;  // straight up
  face.enable[1] = 1;
  face.enable[3] = face.enable[4] = 1;
  face.face = 1;
  const MovePosCase cases[] = {
      {"absolute target",
       absolute,
       {0, 0, 0, 1},
       [](double h) {
         return Math::Vector{static_cast<float>(1 + 9 * h), 2, 3, 1};
       },
       nullptr,
       "SetTranslation"},
      // Turned a quarter about y, the actor's x is the schedule's -z.
      {"offset in the actor's frame",
       ownFrame,
       {0, static_cast<float>(kPiD / 2), 0, 1},
       [](double h) {
         return Math::Vector{1, 2, static_cast<float>(3 - h), 1};
       },
       nullptr,
       "SetTranslation"},
      // A purely vertical move faces straight up: yaw atan2(0, 0) = 0, pitch -pi/2.
      {"facing a vertical move",
       face,
       {0, 0, 0, 1},
       [](double h) {
         return Math::Vector{1, static_cast<float>(2 + 5 * h), 3, 1};
       },
       [](double) {
         return Math::Vector{static_cast<float>(-kPiD / 2), 0, 0, 1};
       },
       "SetTranslation SetRotation"},
  };
  for (const MovePosCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Place({1, 2, 3, 1}, c.startRotation);
    Files::CutFileWriter writer =
        OneClipCut("MovePosClip", 0, Files::MovePosRecord(c.spec), 8 * kFrameTicks, 0, kBoundActor);
    writer.curves = {Ratio(4)};
    StartWith(writer);
    for (int frame = 1; frame <= 4; ++frame) {
      Frame();
      const std::int32_t local = GetClip(0)->GetLocalTime();
      const double h = std::clamp(local / 40000.0, 0.0, 1.0);
      EXPECT_EQ(listeners.Sequence(frame, frame), std::string("ComposeTransform ") + c.sets) << frame;
      const auto t = listeners.Of("SetTranslation").back();
      const Math::Vector et = c.translation(h);
      ExpectNumbers(t, {et.x, et.y, et.z, 1, 0});
      if (c.rotation != nullptr) {
        const Math::Vector er = c.rotation(h);
        const auto r = listeners.Of("SetRotation").back();
        EXPECT_NEAR(r.numbers[0], er.x, 1e-5);
        EXPECT_NEAR(r.numbers[1], er.y, 1e-5);
      }
    }
  }
}

TEST_F(MovementClips, MovePosStartsFromTheActorInTheSchedulesSpace) {
  Files::MovePosClipSpec spec;
  spec.end = 2 * kFrameTicks;
  spec.translation[2] = 4;  // offset
  spec.enable[2] = 1;
  Place({101, 2, 3, 1});
  Files::CutFileWriter writer =
      OneClipCut("MovePosClip", 0, Files::MovePosRecord(spec), 8 * kFrameTicks, 0, kBoundActor);
  writer.curves = {Ratio(2)};
  StartWith(writer);
  GetScheduler()->SetRootPosition({100, 0, 0, 1});
  Frame(4);
  // The root's offset is taken out: the actor starts at x 1 in the schedule.
  const auto t = listeners.Of("SetTranslation").back();
  ExpectNumbers(t, {1, 2, 7, 1, 0});
  const auto compose = listeners.Of("ComposeTransform").back();
  EXPECT_NEAR(compose.numbers[4], 100, 1e-6);
}

TEST_F(MovementClips, WrapAngleKeepsAnglesInTheHalfOpenRange) {
  const std::pair<float, float> cases[] = {{0.0f, 0.0f},
                                           {3.0f, 3.0f},
                                           {4.0f, 4.0f - 2 * 3.1415927f},
                                           {-4.0f, -4.0f + 2 * 3.1415927f},
                                           {7.0f, 7.0f - 2 * 3.1415927f}};
  for (const auto& [in, out] : cases) EXPECT_NEAR(P::WrapAngle(in), out, 1e-5) << in;
}

// ---- AutoMoveClip

Bytes Trace(const std::vector<std::array<float, 3>>& points) {
  std::vector<std::pair<float, float>> x, y, z;
  for (std::size_t i = 0; i < points.size(); ++i) {
    x.push_back({static_cast<float>(i), points[i][0]});
    y.push_back({static_cast<float>(i), points[i][1]});
    z.push_back({static_cast<float>(i), points[i][2]});
  }
  return Files::CurveTableEntry(Files::CurveData(
      {{"TracePoint",
        {Files::LinearCurve("tx", x), Files::LinearCurve("ty", y), Files::LinearCurve("tz", z)}}}));
}

TEST_F(MovementClips, AutoMoveWalksToThePointAndHandsOverWithinTwentySteps) {
  Files::AutoMoveClipSpec spec;
  spec.points = 2;
  spec.speed = 1.0f;
  spec.turn = 1.0f;
  Files::CutFileWriter writer =
      OneClipCut("AutoMoveClip", 0, Files::AutoMoveRecord(spec), 40 * kFrameTicks, 0, kBoundActor);
  writer.curves = {Trace({{0, 0, 0}, {0, 0, 3}})};
  StartWith(writer);
  const float v = 1.0f * 0.15f;
  const int steps = static_cast<int>(3.0f / v);  // the countdown set in the first frame
  for (int frame = 1; frame <= steps; ++frame) {
    Frame();
    const auto t = listeners.Of("SetTranslation").back();
    ASSERT_EQ(t.frame, frame);
    ExpectNumbers(t, {0, 0, v * frame, 1, 1}, 1e-3);
    EXPECT_EQ(GetClip(0)->GetHoldMode(), frame < steps ? 2 : 0) << frame;
  }
}

TEST_F(MovementClips, AutoMoveTurnsAtMostItsLimitTowardsAPointBehind) {
  Files::AutoMoveClipSpec spec;
  spec.points = 2;
  spec.speed = 0.0f;
  spec.turn = 1.0f;
  Files::CutFileWriter writer =
      OneClipCut("AutoMoveClip", 0, Files::AutoMoveRecord(spec), 4 * kFrameTicks, 0, kBoundActor);
  writer.curves = {Trace({{0, 0, 0}, {0, 0, -3}})};
  StartWith(writer);
  Frame(3);
  const auto rotations = listeners.Of("SetRotation");
  ASSERT_EQ(rotations.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(std::fabs(rotations[i].numbers[1]), 0.07 * (i + 1), 1e-4) << i;
    EXPECT_NEAR(rotations[i].numbers[0], 0, 1e-4);
    EXPECT_NEAR(rotations[i].numbers[2], 0, 1e-4);
  }
}

TEST_F(MovementClips, AutoMoveWithoutCurvesStaysInPlace) {
  Files::AutoMoveClipSpec spec;
  spec.points = 2;
  spec.curve = 3;  // no such curve table entry
  Start(OneClipCut("AutoMoveClip", 0, Files::AutoMoveRecord(spec), 4 * kFrameTicks, 0, kBoundActor));
  Frame(3);
  // Every point is the origin: arrived at each in turn, until the count.
  EXPECT_EQ(GetClip(0)->GetState(), 4);
}

}  // namespace
