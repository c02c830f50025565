// Black fade, camera distances, map collision and model scale clips.

#include "Application/Scene/Cut/Clip/Direction/ScreenClips.h"

#include "DirectionClipFixture.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

class ScreenClips : public DirectionClips {
 protected:
  void Restart() {
    TearDown();
    recorder.calls.clear();
    SetUp();
  }
};

TEST_F(ScreenClips, BlackFadeLastsItsFramesOnTheSchedulersClock) {
  struct Case {
    const char* name;
    std::int32_t target, frames;
    double alpha;
    std::int32_t expectedFrames;
  };
  const Case cases[] = {{"to black, -5 is 30 frames", 0, -5, 1.0, 30},
                        {"to clear, 12 frames", 1, 12, 0.0, 12},
                        {"zero frames", 0, 0, 1.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Start(Cut("TalmereBlackFadeClip", 0, Files::BlackFadeRecord(c.target, c.frames), kBoundActor, 0,
              60 * kFrameTicks));
    Frame();
    const auto fades = recorder.Of("StartPlaneFade");
    ASSERT_EQ(fades.size(), 1u);
    // Ticks = frames x 300000 / 30.
    ExpectNumbers(fades[0], {0, 0, 0, c.alpha, c.expectedFrames * 300000.0 / 30.0});
    const auto* clip = dynamic_cast<const AppClip::TalmereBlackFadeClip*>(GetClip());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetFadeEnd() - clip->GetFadeStart(), c.expectedFrames);
    int passes = 1;
    while (GetClip()->GetState() != static_cast<int>(Sch::ClipState::kFinished) && passes < 50) {
      Frame();
      ++passes;
    }
    // Held while the clock covers the fade, then ended in the next pass.
    EXPECT_GE(passes, c.expectedFrames);
    EXPECT_LE(passes, c.expectedFrames + 2);
  }
}

TEST_F(ScreenClips, BlackFadeWithoutAFaderEndsAtOnce) {
  World().hasFader = false;
  Start(Cut("TalmereBlackFadeClip", 0, Files::BlackFadeRecord(0, 30)));
  Frame();
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

TEST_F(ScreenClips, CameraDistancesByPairAndMask) {
  using D = AppClip::ICutDirection;
  struct Case {
    const char* name;
    std::int32_t pair;
    std::uint8_t mask;
    float nearDistance, farDistance;
    std::vector<std::string> ops;
    double expectedPair;
  };
  const Case cases[] = {
      {"pair 0 both", 0, 3, 0.5f, 900.0f, {"SetCubeNear", "SetCubeFar"}, D::kPairOne},
      {"pair 1 near, restore", 1, 1, -1.0f, 5.0f, {"SetCubeNear"}, D::kPairZero},
      {"pair 1 far", 1, 2, 2.0f, 7.0f, {"SetCubeFar"}, D::kPairZero},
      {"pair 2 nothing", 2, 3, 1.0f, 1.0f, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Start(Cut("TalmereCameraNearFarClip", 0,
              Files::CameraNearFarRecord(c.pair, c.mask, c.nearDistance, c.farDistance)));
    Frame();
    ASSERT_EQ(recorder.calls.size(), c.ops.size());
    for (std::size_t i = 0; i < c.ops.size(); ++i) {
      EXPECT_EQ(recorder.calls[i].op, c.ops[i]);
      ExpectNumbers(recorder.calls[i],
                    {c.expectedPair, c.ops[i] == "SetCubeNear" ? c.nearDistance : c.farDistance});
    }
  }
  Restart();
  Start(Cut("TalmereCameraClipOnOffClip", 0, Files::CameraClipOnOffRecord(0.25f, 800.0f)));
  Frame();
  ASSERT_EQ(recorder.calls.size(), 2u);
  ExpectNumbers(recorder.Of("SetCubeNear")[0], {D::kPairOne, 0.25});
  ExpectNumbers(recorder.Of("SetCubeFar")[0], {D::kPairOne, 800.0});
}

TEST_F(ScreenClips, MapCollisionByScope) {
  Start(Cut("TalmereMapCollisionOnOffClip", 0, Files::MapCollisionRecord(1, 0)));
  Frame();
  ASSERT_EQ(recorder.Of("BroadcastOptionA").size(), 1u);
  ExpectNumbers(recorder.Of("BroadcastOptionA")[0], {1});

  // Scope 1 acts only on a proxy's bound object: the bound common actor is none.
  Restart();
  Start(Cut("TalmereMapCollisionOnOffClip", 0, Files::MapCollisionRecord(0, 1), kBoundActor));
  Frame();
  EXPECT_TRUE(recorder.calls.empty());

  Restart();
  Start(Cut("TalmereMapCollisionOnOffClip", 0, Files::MapCollisionRecord(0, 1), kProxyActor));
  dynamic_cast<Sch::ProxyActor*>(GetScheduler()->GetActor(kProxyActor))->SetOverrideSceneObject(&Hero());
  Frame();
  ASSERT_EQ(recorder.Of("SetOptionA").size(), 1u);
  ExpectNumbers(recorder.Of("SetOptionA")[0], {0});

  Restart();
  Start(Cut("TalmereModelScaleClip", 0, Files::ModelScaleRecord()));
  Frame();
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

}  // namespace

namespace {

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

// The box's corners in world space: centre -/+ size/2 placed by the
// schedule's origin (rotation, then translation), computed here in double
// precision with the rotation about the vertical axis written out.
TEST_F(DirectionClips, ShadowBoxCornersFollowTheSchedulesOrigin) {
  struct Case {
    const char* name;
    double yawDegrees;
    double tx, ty, tz;
  };
  const Case cases[] = {
      {"no origin", 0, 0, 0, 0}, {"moved", 0, 10, -2, 5}, {"turned half way", 180, 1, 0, 0}};
  const std::array<float, 3> centre = {2, 1, 3};
  const std::array<float, 3> size = {4, 2, 8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    recorder.calls.clear();
    SetUp();
    Start(Cut("TalmereShadowLocalAABBClip", 0, Files::ShadowLocalAABBRecord(3, centre, size)));
    const double yaw = c.yawDegrees * 3.14159265358979323846 / 180.0;
    GetScheduler()->SetRootRotation({0.0f, static_cast<float>(yaw), 0.0f, 0.0f});
    GetScheduler()->SetRootPosition({float(c.tx), float(c.ty), float(c.tz), 1.0f});
    Frame();
    const auto boxes = recorder.Of("SetLocalShadowBox");
    ASSERT_EQ(boxes.size(), 1u);
    auto place = [&](double x, double y, double z) {
      // Row vector times the rotation about y: x' = x cos + z (-sin)... as the
      // engine's SetRotationY: [c 0 -s; 0 1 0; s 0 c].
      const double cs = std::cos(yaw), sn = std::sin(yaw);
      return std::vector<double>{x * cs + z * sn + c.tx, y + c.ty, -x * sn + z * cs + c.tz, 1.0};
    };
    const auto low = place(0, 0, -1);
    const auto high = place(4, 2, 7);
    std::vector<double> expected{1};
    expected.insert(expected.end(), low.begin(), low.end());
    expected.insert(expected.end(), high.begin(), high.end());
    ExpectNumbers(boxes[0], expected, 1e-4);
    if (c.yawDegrees == 180) {
      // Turned half way: the minimum's x and z exceed the maximum's.
      EXPECT_GT(boxes[0].numbers[1], boxes[0].numbers[5]);
      EXPECT_GT(boxes[0].numbers[3], boxes[0].numbers[7]);
    }
  }
}

}  // namespace
