// Footsteps: ground types and plain sounds by surface kind, the layered
// footstep's arguments for the sound module and the sounds it then asks for
// (ids worked out from their fields), and the foot loop stack playing its
// sets through the character's held sounds.

#include "Application/Scene/Actor/Chara/Core/CharaFootController.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Application/Misc/TalmereSoundModule.h"
#include "Component/source/Sound/Sound.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Component/source/Sound/RecordingSoundDriver.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace SoundTest = Component::Sound::SoundTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaFootController;
using Chara::Core::FootstepContext;

TEST(CharaFootController, GroundTypesAndPlainSoundsBySurfaceKind) {
  const struct {
    std::int32_t surface;
    std::optional<std::int32_t> type;
    std::int32_t plain;
  } cases[] = {{-1, std::nullopt, -1},
               {0, std::nullopt, -1},
               {9, std::nullopt, -1},
               {10, 0, 1},
               {19, 0, 1},
               {20, 1, 3},
               {55, 4, 0},
               {99, 8, 5},
               {109, 9, 11},
               {110, std::nullopt, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surface);
    EXPECT_EQ(CharaFootController::GroundType(c.surface), c.type);
    EXPECT_EQ(CharaFootController::PlainSound(c.type.value_or(-1)), c.plain);
  }
}

FootstepContext Walking() {
  FootstepContext c;
  c.groundType = 1;
  c.bodyClass = 1;
  c.dominantEquipment = 2;
  c.shoeCategory = 1;
  c.drawEnvName = "c_00_area";
  c.weatherId = 8001;
  c.speed = 0.2f;
  c.modelGroup = 3;
  return c;
}

TEST(CharaFootController, LayeredFootstepArguments) {
  struct Case {
    const char* name;
    void (*change)(FootstepContext&);
    bool plays;
    Chara::Core::LayeredFootstep expected;
  };
  // Fields: sound class, body, equipment, weather, speed, step, shoe, speed 2.
  const Case cases[] = {
      {"walking on ground 1", [](FootstepContext&) {}, true, {1, 0, 1, 1, 3, 3, 3, 4}},
      {"body class 2", [](FootstepContext& c) { c.bodyClass = 2; }, true, {1, 1, 1, 1, 3, 3, 3, 4}},
      {"body class 3 is silent", [](FootstepContext& c) { c.bodyClass = 3; }, false, {}},
      {"no ground type", [](FootstepContext& c) { c.groundType = -1; }, false, {}},
      {"ground 8", [](FootstepContext& c) { c.groundType = 8; }, true, {0, 0, 1, 1, 3, 3, 3, 4}},
      {"equipment 1", [](FootstepContext& c) { c.dominantEquipment = 1; }, true, {1, 0, 0, 1, 3, 3, 3, 4}},
      {"equipment 4", [](FootstepContext& c) { c.dominantEquipment = 4; }, true, {1, 0, 0, 1, 3, 3, 3, 4}},
      {"rain outdoors", [](FootstepContext& c) { c.weatherId = 8007; }, true, {1, 0, 1, 0, 3, 3, 3, 4}},
      {"rain indoors",
       [](FootstepContext& c) {
         c.weatherId = 8007;
         c.drawEnvName = "c_01_hall";
       },
       true,
       {1, 0, 1, 1, 3, 3, 3, 4}},
      {"standing", [](FootstepContext& c) { c.speed = 0.05f; }, true, {1, 0, 1, 1, 6, 3, 3, 7}},
      {"shoe 2", [](FootstepContext& c) { c.shoeCategory = 2; }, true, {1, 0, 1, 1, 3, 3, 0, 4}},
      {"shoe 3", [](FootstepContext& c) { c.shoeCategory = 3; }, true, {1, 0, 1, 1, 3, 3, 1, 4}},
      {"shoe 4", [](FootstepContext& c) { c.shoeCategory = 4; }, true, {1, 0, 1, 1, 3, 3, 4, 4}},
      {"shoe 0", [](FootstepContext& c) { c.shoeCategory = 0; }, true, {1, 0, 1, 1, 3, 3, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FootstepContext context = Walking();
    c.change(context);
    const auto f = CharaFootController::MakeLayeredFootstep(context);
    ASSERT_EQ(f.has_value(), c.plays);
    if (!f) continue;
    EXPECT_EQ(f->soundClass, c.expected.soundClass);
    EXPECT_EQ(f->bodyClass, c.expected.bodyClass);
    EXPECT_EQ(f->equipment, c.expected.equipment);
    EXPECT_EQ(f->weather, c.expected.weather);
    EXPECT_EQ(f->speed, c.expected.speed);
    EXPECT_EQ(f->step, c.expected.step);
    EXPECT_EQ(f->shoe, c.expected.shoe);
    EXPECT_EQ(f->speed2, c.expected.speed2);
  }
}

class RecordingModule : public Application::Misc::TalmereSoundModule {
 public:
  using TalmereSoundModule::TalmereSoundModule;
  bool PlayCached(Component::Sound::Sound*, std::uint32_t id, float, std::int32_t, const float* position,
                  float pitch) override {
    ids.push_back(id);
    factors.push_back(pitch);
    x.push_back(position[0]);
    return true;
  }
  std::vector<std::uint32_t> ids;
  std::vector<float> factors;
  std::vector<float> x;
};

TEST(CharaFootController, TheLayeredFootstepReachesTheSoundModule) {
  SoundTest::RecordingSoundDriver driver;
  RecordingModule module(nullptr, &driver);
  CharaFootController foot(nullptr, &module);
  const float at[4] = {4.0f, 0.0f, -2.0f, 1.0f};
  ASSERT_TRUE(foot.PlayLayeredFootstep(Walking(), at));
  // 0x08070002 + 64 x 1 + 32 x 0 + 16 x 1 + 8 x 1 + 3, then 0x1A460000 + 9 x 3 + 4.
  const std::vector<std::uint32_t> expected{0x08070002u + 64 + 16 + 8 + 3, 0x1A460000u + 27 + 4};
  EXPECT_EQ(module.ids, expected);
  EXPECT_FLOAT_EQ(module.factors[0], 0.87f) << "step index 3";
  EXPECT_EQ(module.x, (std::vector<float>{4.0f, 4.0f}));

  FootstepContext silent = Walking();
  silent.bodyClass = 0;
  EXPECT_FALSE(foot.PlayLayeredFootstep(silent, at));
  CharaFootController withoutModule(nullptr, nullptr);
  EXPECT_FALSE(withoutModule.PlayLayeredFootstep(Walking(), at));
  EXPECT_EQ(module.ids.size(), 2u);
}

TEST(CharaFootController, FootLoopSetsPlayAndReleaseTheCharactersHeldSounds) {
  CharaTest::Harness h;
  ASSERT_NE(h.chara, nullptr);
  Chara::Core::FootLoopEntry entry;
  entry.key = 5;
  entry.items = {{12, 1}};
  h.chara->GetFootLoops().PushSet(entry, false);
  const auto& play = h.chara->GetSound().GetLastPlay();
  EXPECT_EQ(play.kind, 0);
  EXPECT_EQ(play.index, 12);
  EXPECT_EQ(play.channel, Chara::Core::CharaSoundController::kHeldChannel);
  EXPECT_EQ(play.locator, -1) << "a model without the foot's locator plays at the actor";
  const std::size_t releases = h.trace.Count("Sound.ReleaseSound");
  h.chara->GetFootLoops().RemoveSet(5);
  EXPECT_EQ(h.trace.Count("Sound.ReleaseSound"), releases + 1);
}

TEST(CharaFootController, RumbleNearTheCameraByWeight) {
  struct Case {
    const char* name;
    std::uint8_t weight;
    double distance;
  };
  const Case cases[] = {
      {"no weight", 0, 1.0},        {"at the camera", 10, 0.0}, {"half-way, light", 3, 15.0},
      {"half-way, heavy", 9, 15.0}, {"just inside", 20, 29.9},  {"at the reach", 20, 30.0},
      {"far", 20, 100.0},           {"weight 5", 5, 6.0},       {"heaviest", 255, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = CharaFootController::RumbleFor(c.weight, static_cast<float>(c.distance));
    const bool expected = c.weight != 0 && c.distance < 30.0;
    ASSERT_EQ(r.has_value(), expected);
    if (!r) continue;
    const double f = 1.0 - c.distance / 30.0 * 0.7;
    const auto strength = static_cast<std::uint8_t>(static_cast<int>(c.weight / 10.0 * f * 9.0 + 1.0));
    EXPECT_EQ(r->strength, strength);
    const double shake = c.weight > 4 ? (c.weight - 4) * 0.003 * f : 0.0;
    EXPECT_NEAR(r->shake, shake, 1e-6);
  }
}

TEST(CharaFootController, FootstepActionsByFootAndSurface) {
  struct Case {
    const char* name;
    std::int32_t foot, surface;
    bool queued;
    std::uint32_t channel, value;
  };
  const Case cases[] = {
      {"right foot", 0, 42, true, 16, 42},
      {"left foot", 1, 42, true, 15, 542},
      {"left foot wraps to 12 bits", 1, 3700, true, 15, (3700 + 500) & 0xFFF},
      {"no surface", 0, 0, false, 0, 0},
      {"negative surface", 1, -5, false, 0, 0},
      {"second pair", 2, 42, false, 0, 0},
      {"body foot", 8, 42, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto action = CharaFootController::FootstepActionFor(c.foot, c.surface);
    ASSERT_EQ(action.has_value(), c.queued);
    if (!action) continue;
    EXPECT_EQ(action->channel, c.channel);
    EXPECT_EQ(action->actionId, (126u << 24) | c.value);
  }
}

}  // namespace
