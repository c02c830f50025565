// The physics look-at, ignore and attention clips against a recording
// character: records written here, angles compared with the float values
// of degrees times pi / 180.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Application/Scene/Cut/Clip/Background/PhysicsLookAtClips.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "BackgroundSceneDoubles.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/BackgroundClipRecords.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::BackgroundSceneDoubles;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

constexpr const char* kNames[] = {"TalmerePhysicsLookAtClip", "TalmerePhysicsIgnoreLookAtClip",
                                  "TalmereAttentionLookAtClip"};

class LookAtClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    world_ = std::make_unique<SceneWorld>();
    character_ = std::make_unique<CharaDouble>("looker", &world_->log);
    ClipHarnessTest::SetUp();
    SceneObjectStandIn() = character_.get();
    Register([](Sch::ClipFactory& registry) {
      auto& catalog = AppClip::GetTalmereClipClasses();
      for (const char* name : kNames)
        registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
    });
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    character_.reset();
    world_.reset();
  }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return world_.get(); }
  BgLog& Log() { return world_->log; }

  std::unique_ptr<SceneWorld> world_;
  std::unique_ptr<CharaDouble> character_;
};

TEST_F(LookAtClips, AnglesAreTurnedIntoRadiansAsFloats) {
  Start(OneClipCut("TalmerePhysicsLookAtClip", 0,
                   CutDataFiles::PhysicsLookAtRecord({0, 1, 1, 1, 0.5f, 1, {0, 0, 0, 0, 0}, 90.0f, -45.0f}),
                   10 * kFrameTicks, 0, kBoundActor));
  Frame();
  const auto calls = Log().Of("Chara.SetLookAtAngles");
  ASSERT_EQ(calls.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i].numbers[0], double(i));
    EXPECT_EQ(static_cast<float>(calls[i].numbers[4]), 1.5707964f);
    EXPECT_EQ(static_cast<float>(calls[i].numbers[5]), -0.7853982f);
    EXPECT_FLOAT_EQ(static_cast<float>(calls[i].numbers[3]), 0.5f);
  }
}

TEST_F(LookAtClips, NoChannelNothing_PointAndNodeModes) {
  Start(OneClipCut("TalmerePhysicsLookAtClip", 0,
                   CutDataFiles::PhysicsLookAtRecord({0, 0, 0, 0, 1.0f, 1, {}, 90.0f, 0.0f}),
                   10 * kFrameTicks, 0, kBoundActor));
  Frame();
  EXPECT_TRUE(Log().calls.empty());

  TearDown();
  SetUp();
  CutDataFiles::PhysicsLookAtSpec point{0, 0, 1, 0, 1.0f, 2, {}, 0, 0};
  point.point[0] = 1.0f;
  point.point[1] = 2.0f;
  point.point[2] = 3.0f;
  Start(OneClipCut("TalmerePhysicsLookAtClip", 0, CutDataFiles::PhysicsLookAtRecord(point), 10 * kFrameTicks,
                   0, kBoundActor));
  Frame();
  ASSERT_EQ(Log().Of("Chara.SetLookAtPoint").size(), 1u);
  EXPECT_EQ(Log().Of("Chara.SetLookAtPoint")[0].numbers, (std::vector<double>{1, 0, 0, 1, 1, 2, 3, 1}));

  TearDown();
  SetUp();
  Start(OneClipCut("TalmerePhysicsLookAtClip", 0,
                   CutDataFiles::PhysicsLookAtRecord({0, 1, 0, 0, 1.0f, 0, {}, 0, 0}), 10 * kFrameTicks, 0,
                   kBoundActor));
  Frame();
  ASSERT_EQ(Log().Of("Chara.SetLookAtNode").size(), 1u);
  EXPECT_EQ(Log().Of("Chara.SetLookAtNode")[0].text, "(self)/(null)");
}

TEST_F(LookAtClips, IgnoreRestoresOnlyTheChannelsItSuppressed) {
  Start(OneClipCut("TalmerePhysicsIgnoreLookAtClip", 0,
                   CutDataFiles::PhysicsIgnoreLookAtRecord(3 * kFrameTicks, false, true), 10 * kFrameTicks, 0,
                   kBoundActor));
  Frame();
  ASSERT_EQ(Log().Of("Chara.SetLookAtSuppressed").size(), 1u);
  EXPECT_EQ(Log().Of("Chara.SetLookAtSuppressed")[0].numbers, (std::vector<double>{1, 1}));
  Frame(6);
  ASSERT_EQ(Log().Of("Chara.SetLookAtSuppressed").size(), 2u);
  EXPECT_EQ(Log().Of("Chara.SetLookAtSuppressed")[1].numbers, (std::vector<double>{1, 0}));
}

TEST_F(LookAtClips, AttentionPassesItsFields) {
  Start(OneClipCut("TalmereAttentionLookAtClip", 0,
                   CutDataFiles::AttentionLookAtRecord({4, 1000, 3, 60, 9, -1, {0.5f, 1.5f, -2.0f}}),
                   10 * kFrameTicks, 0, kBoundActor));
  Frame();
  ASSERT_EQ(Log().Of("Chara.DrawAttention").size(), 1u);
  EXPECT_EQ(Log().Of("Chara.DrawAttention")[0].numbers,
            (std::vector<double>{4, 1000, 3, 60, 9, 0.5, 1.5, -2, 0}));
}

// Priorities wrap in 16 bits as the character computes them.
TEST(AttentionPriority, SixteenBitArithmetic) {
  using AppClip::TalmereAttentionLookAtClip;
  EXPECT_EQ(TalmereAttentionLookAtClip::PriorityAt(4, 1000, 3, 2.0f), 1000);
  EXPECT_EQ(TalmereAttentionLookAtClip::PriorityAt(4, 1000, 3, 4.0f), 1000 - 3 * 12);
  EXPECT_EQ(TalmereAttentionLookAtClip::PriorityAt(0, 10, 1, 4.0f), static_cast<std::uint16_t>(10 - 16));
  EXPECT_EQ(TalmereAttentionLookAtClip::PriorityAt(10, 100, 1, 1.0f),
            static_cast<std::uint16_t>(100 - (1u - 10u)));
}

}  // namespace
