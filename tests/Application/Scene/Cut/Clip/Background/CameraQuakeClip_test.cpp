// The camera-quake clip: its fall-off against values computed here in
// double precision, and the clip played against a focus character and a
// camera at chosen distances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "Application/Scene/Cut/Clip/Background/CameraQuakeClip.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "BackgroundSceneDoubles.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/BackgroundClipRecords.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::BackgroundSceneDoubles;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using AppClip::TalmereCameraQuakeClip;

TEST(CameraQuake, StrengthFallsWithDistanceAndStopsAt25) {
  struct Case {
    const char* name;
    std::uint8_t strength;
    float distance;
    bool pad;
    int padStrength;
    bool quake;
    double amplitude;
  };
  const Case cases[] = {
      {"strength 4 at 0: pad 20, no quake", 4, 0.0f, true, 20, false, 0.0},
      {"strength 10 at 12.5: pad 25, amplitude 0.006", 10, 12.5f, true, 25, true, 0.006},
      {"exactly 25: nothing", 10, 25.0f, false, 0, false, 0.0},
      {"just inside 25", 10, 24.999f, true, 0, true, 6 * 0.002 * (1.0 - 24.999 / 25.0)},
      {"strength 0: nothing", 0, 0.0f, false, 0, false, 0.0},
      {"strength 255 at 0: pad truncated to 8 bits", 255, 0.0f, true, (255 * 5) & 0xFF, true, 251 * 0.002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto effect = TalmereCameraQuakeClip::Compute(c.strength, 0x12345, c.distance);
    EXPECT_EQ(effect.pad, c.pad);
    EXPECT_EQ(effect.quake, c.quake);
    if (c.pad) {
      EXPECT_EQ(effect.padStrength, c.padStrength);
      EXPECT_EQ(effect.padDuration, 0x2345);
    }
    if (c.quake) EXPECT_NEAR(effect.amplitude, c.amplitude, 1e-6);
  }
  EXPECT_EQ(TalmereCameraQuakeClip::kAmplitudeStep, 0.0020000000949949026);
}

class CameraQuakeClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    world_ = std::make_unique<SceneWorld>();
    ClipHarnessTest::SetUp();
    Register([](Sch::ClipFactory& registry) {
      auto& catalog = AppClip::GetTalmereClipClasses();
      registry.Regist("TalmereCameraQuakeClip",
                      catalog.ToCutCreator(catalog.FindClipCreator("TalmereCameraQuakeClip")));
    });
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    world_.reset();
  }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return world_.get(); }
  std::unique_ptr<SceneWorld> world_;
};

TEST_F(CameraQuakeClips, QuakesTheCameraAndThePlayersPad) {
  CharaDouble player("player", &world_->log);
  CharaDouble actor("actor");
  player.SetPositionUnchecked({3.0f, 0.0f, 4.0f, 1.0f});  // 12.5 from the camera below
  world_->cameraPosition = {3.0f, 12.5f, 4.0f, 1.0f};
  world_->focus = &player;
  SceneObjectStandIn() = &actor;
  const Bytes record = CutDataFiles::CameraQuakeRecord(10, 0x10020);
  Start(OneClipCut("TalmereCameraQuakeClip", 0, record, 10 * kFrameTicks, 0, kBoundActor));
  Frame();
  ASSERT_EQ(world_->log.Of("Chara.RequestPadVibration").size(), 1u);
  EXPECT_EQ(world_->log.Of("Chara.RequestPadVibration")[0].numbers, (std::vector<double>{25, 0x20}));
  ASSERT_EQ(world_->log.Of("Camera.StartQuake").size(), 1u);
  EXPECT_NEAR(world_->log.Of("Camera.StartQuake")[0].numbers[0], 0.006, 1e-6);
  EXPECT_EQ(world_->log.Of("Camera.StartQuake")[0].numbers[1], 2.0);
  EXPECT_EQ(world_->log.Of("Camera.StartQuake")[0].numbers[2], 0x10020);
}

TEST_F(CameraQuakeClips, AnUnboundActorOrNoFocusDoesNothing) {
  CharaDouble player("player", &world_->log);
  world_->focus = &player;
  const Bytes record = CutDataFiles::CameraQuakeRecord(10, 30);
  Start(OneClipCut("TalmereCameraQuakeClip", 0, record, 10 * kFrameTicks, 0, kCommonActor));
  Frame();
  EXPECT_TRUE(world_->log.calls.empty());
}

}  // namespace
