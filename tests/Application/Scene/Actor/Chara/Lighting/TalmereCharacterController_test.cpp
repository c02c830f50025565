#include "Application/Scene/Actor/Chara/Lighting/TalmereCharacterController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Fw/SceneObject/Actor.h"

namespace Application::Scene::Actor::Chara::Lighting::chara_controller_test {

using Application::Scene::Actor::Chara::Lighting::CharaLayoutHit;
using Application::Scene::Actor::Chara::Lighting::CharaLightNode;
using Application::Scene::Actor::Chara::Lighting::ICharaDrawEnvArea;
using Application::Scene::Actor::Chara::Lighting::ICharaLightingServices;
using Application::Scene::Actor::Chara::Lighting::ProbeInfo;
using Application::Scene::Actor::Chara::Lighting::TalmereCharacterController;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
using YORB::Ulka::Engine::Dw::Renderer::LightNode;
using YORB::Ulka::Engine::Dw::Renderer::LightSet;
using YORB::Ulka::Engine::Dw::Renderer::LightType;
using YORB::Ulka::Engine::Math::Vector;
namespace Listener = Application::Scene::Actor::Map::Listener;

// One engine frame of 1/30 s: one frame unit.
constexpr std::int64_t kFrameTicks = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;

struct Area final : ICharaDrawEnvArea {
  Area(const char* n, std::int32_t layout) : name(n), layoutId(layout) { env.SetName(n); }
  const char* GetName() const override { return name; }
  const DrawEnv* GetDrawEnv() const override { return &env; }
  std::int32_t GetLayoutId() const override { return layoutId; }
  const char* name;
  std::int32_t layoutId;
  DrawEnv env{false};
};

struct Ray {
  Vector from;
  Vector to;
  std::int32_t mode;
};

// The map around the character: rays answer from a queue of hits (an empty
// optional misses), draw-environment slots from a table.
struct Services final : ICharaLightingServices {
  void AddLayoutWorldListener(Listener::LayoutWorldListener& l) override { listener = &l; }
  void RemoveLayoutWorldListener(Listener::LayoutWorldListener& l) override {
    if (listener == &l) listener = nullptr;
  }
  bool HasLayout() const override { return layout; }
  bool CastRay(const Vector& from, const Vector& to, std::int32_t mode, CharaLayoutHit& hit) override {
    rays.push_back({from, to, mode});
    if (answers.empty()) return fallback != nullptr && (hit = *fallback, true);
    const std::unique_ptr<CharaLayoutHit> next = std::move(answers.front());
    answers.erase(answers.begin());
    if (next == nullptr) return false;
    hit = *next;
    return true;
  }
  ICharaDrawEnvArea* FindDrawEnvArea(std::int32_t layoutId, std::int32_t instanceId,
                                     std::uint32_t slot) override {
    const auto it = slots.find({layoutId, instanceId, slot});
    return it != slots.end() ? it->second : nullptr;
  }
  bool HasWeather() const override { return false; }
  ICharaDrawEnvArea* GetWeatherReplacement(ICharaDrawEnvArea& area) override { return &area; }
  const DrawEnv* GetWeatherDrawEnv(const ICharaDrawEnvArea&, std::int32_t) override { return nullptr; }
  std::int32_t GetWeatherIds(std::int32_t ids[2], float& b) const override {
    ids[0] = weatherIds[0];
    ids[1] = weatherIds[1];
    b = blend;
    return weatherCount;
  }
  void SetCurrentWeatherId(std::int32_t id) override { currentWeather = id; }
  bool WeatherUsesLayout(std::int32_t) const override { return false; }
  bool IsInRegion(const Vector&) override { return false; }
  bool FindRegionBytes(std::int32_t, const Vector&, std::uint8_t&, std::uint8_t&) override { return false; }
  bool HasInstanceLight(std::int32_t, std::int32_t) override { return localLight != nullptr; }
  void AddLocalLights(std::int32_t, std::int32_t, const Vector&, LightSet& set, std::int32_t,
                      std::int32_t) override {
    set.AddLight(localLight, false);
  }
  bool IsMainCharacter() const override { return main; }
  float GetHeading() const override { return heading; }
  void TellGround(std::int32_t layoutId, std::uint8_t a, std::uint8_t b) override { told = {layoutId, a, b}; }
  void SetModelDrawEnv(const DrawEnv* env) override { modelEnv = env; }
  void SetModelLightSet(LightSet* set) override { modelLights = set; }
  void ResetWeaponLighting() override { ++weaponResets; }

  void Queue(const CharaLayoutHit& hit) { answers.push_back(std::make_unique<CharaLayoutHit>(hit)); }
  void QueueMiss() { answers.push_back(nullptr); }

  Listener::LayoutWorldListener* listener = nullptr;
  bool layout = true;
  bool main = false;
  float heading = 0.0f;
  std::vector<std::unique_ptr<CharaLayoutHit>> answers;
  const CharaLayoutHit* fallback = nullptr;
  std::vector<Ray> rays;
  std::map<std::tuple<std::int32_t, std::int32_t, std::uint32_t>, ICharaDrawEnvArea*> slots;
  std::int32_t weatherIds[2] = {-1, -1};
  std::int32_t weatherCount = 0;
  float blend = 0.0f;
  std::int32_t currentWeather = -100;
  LightNode* localLight = nullptr;
  std::tuple<std::int32_t, std::uint8_t, std::uint8_t> told{-2, 0, 0};
  const DrawEnv* modelEnv = nullptr;
  LightSet* modelLights = nullptr;
  int weaponResets = 0;
};

// The body stands at a fixed place for the probes.
class Controller final : public TalmereCharacterController {
 public:
  using TalmereCharacterController::TalmereCharacterController;
  Vector origin{10.0f, 5.0f, -3.0f, 1.0f};

 protected:
  Vector GetProbeOrigin() const override { return origin; }
};

CharaLayoutHit HitOn(std::int32_t layoutId, std::int32_t instanceId, std::uint16_t attribute) {
  CharaLayoutHit hit;
  hit.meshName = "floor";
  hit.layoutId = layoutId;
  hit.instanceId = instanceId;
  hit.hasAttribute = true;
  hit.attribute = attribute;
  return hit;
}

std::uint16_t Attribute(std::uint16_t surface, std::uint16_t slot) {
  return static_cast<std::uint16_t>(surface | (slot << 7));
}

struct Fixture {
  explicit Fixture(bool paired = true)
      : actor("chara", 2, nullptr), controller(&actor, nullptr, &scene, services, paired) {
    controller.SetGroundProbeEnabled(true);
  }
  void Step() {
    const FrameTicks ticks(kFrameTicks);
    controller.Update(ticks);
  }
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene* scene = nullptr;
  Services services;
  YORB::Ulka::Engine::Fw::SceneObject::Actor actor;
  Controller controller;
};

TEST(TalmereCharacterController, ReadHitTakesSurfaceSlotRegionAndFlagFromTheHit) {
  struct Row {
    const char* name;
    CharaLayoutHit hit;
    ProbeInfo expected;
    bool flag;
    bool area;
  };
  CharaLayoutHit withRegion = HitOn(3, 9, static_cast<std::uint16_t>(Attribute(5, 2) | 0x1000));
  withRegion.hasRegion = true;
  withRegion.regionA = 7;
  withRegion.regionB = 8;
  CharaLayoutHit noInstance = HitOn(3, -1, Attribute(5, 2));
  noInstance.hasRegion = true;
  noInstance.regionA = 7;
  CharaLayoutHit noAttribute = HitOn(3, 9, 0);
  noAttribute.hasAttribute = false;
  noAttribute.meshName.clear();
  const Row rows[] = {
      {"surface, slot 2, flag and region", withRegion, {"floor", 3, 9, 5, 7, 8}, true, true},
      {"no instance: no region, no area", noInstance, {"floor", 3, -1, 5, 255, 255}, false, false},
      {"no attribute array: no surface, no area", noAttribute, {"null", 3, 9, -1, 255, 255}, false, false},
      {"slot 31 of the face word",
       HitOn(3, 9, Attribute(127, 31)),
       {"floor", 3, 9, 127, 255, 255},
       false,
       false},
  };
  for (const Row& row : rows) {
    Fixture f;
    Area area("dwev", 3);
    f.services.slots[{3, 9, 2}] = &area;
    ProbeInfo probe;
    ICharaDrawEnvArea* found = nullptr;
    EXPECT_EQ(f.controller.ReadHit(row.hit, probe, &found), row.flag) << row.name;
    EXPECT_EQ(probe.name, row.expected.name) << row.name;
    EXPECT_EQ(probe.layoutId, row.expected.layoutId) << row.name;
    EXPECT_EQ(probe.instanceId, row.expected.instanceId) << row.name;
    EXPECT_EQ(probe.surfaceKind, row.expected.surfaceKind) << row.name;
    EXPECT_EQ(probe.regionA, row.expected.regionA) << row.name;
    EXPECT_EQ(probe.regionB, row.expected.regionB) << row.name;
    EXPECT_EQ(found, row.area ? &area : nullptr) << row.name;
  }
}

TEST(TalmereCharacterController, TheFullUpdateRunsEveryFourthStepForPairedCharactersAndEveryStepOtherwise) {
  for (const bool paired : {true, false}) {
    Fixture f(paired);
    CharaLayoutHit ground = HitOn(1, 1, Attribute(2, 0));
    f.services.fallback = &ground;
    std::vector<std::size_t> raysAfterStep;
    for (int i = 0; i < 9; ++i) {
      f.Step();
      raysAfterStep.push_back(f.services.rays.size());
    }
    // The first step always runs it; each full update casts the ground ray
    // and the forward ray.
    const std::vector<std::size_t> expected = paired
                                                  ? std::vector<std::size_t>{2, 2, 2, 2, 4, 4, 4, 4, 6}
                                                  : std::vector<std::size_t>{2, 4, 6, 8, 10, 12, 14, 16, 18};
    EXPECT_EQ(raysAfterStep, expected) << (paired ? "paired" : "unpaired");
  }
}

TEST(TalmereCharacterController, GroundRaysRunFromOneAboveToThirtyBelowTheBodyAndSurfaceOneLooksThrough) {
  Fixture f;
  Area top("top", 1);
  Area below("below", 1);
  f.services.slots[{1, 4, 1}] = &top;
  f.services.slots[{1, 5, 3}] = &below;
  CharaLayoutHit first = HitOn(1, 4, Attribute(1, 1));
  first.position = Vector{10.0f, 4.0f, -3.0f, 1.0f};
  f.services.Queue(first);
  f.services.Queue(HitOn(1, 5, Attribute(6, 3)));
  f.Step();
  ASSERT_GE(f.services.rays.size(), 2u);
  const Ray& ray = f.services.rays[0];
  EXPECT_EQ(ray.mode, 1);
  EXPECT_FLOAT_EQ(ray.from.y, 6.0f);
  EXPECT_FLOAT_EQ(ray.to.y, -25.0f);
  EXPECT_FLOAT_EQ(ray.to.x, 10.0f);
  EXPECT_EQ(f.services.rays[1].mode, 2);
  EXPECT_EQ(f.controller.GetDrawEnvArea(), &below);
  EXPECT_EQ(f.controller.GetProbe(0).instanceId, 5);
  EXPECT_EQ(f.controller.GetProbe(0).surfaceKind, 6);
  EXPECT_FLOAT_EQ(f.controller.GetFirstHitPosition().y, 4.0f);
  EXPECT_EQ(std::get<0>(f.services.told), 1);
}

TEST(TalmereCharacterController, TheFirstSourceIsAppliedAtOnceAndTheNextFadesOverSixtyFrameUnits) {
  Fixture f(false);
  Area a("a", 1);
  Area b("b", 1);
  LightSet aLights;
  LightSet bLights;
  LightNode aLight;
  LightNode bLight;
  aLight.SetColor(Vector{0.2f, 0.2f, 0.2f, 1.0f});
  aLight.SetMinimumDistance(0.5f);
  bLight.SetColor(Vector{0.8f, 0.5f, 0.2f, 1.0f});
  bLight.SetMinimumDistance(0.4f);  // lower than a's: the value must not go down
  bLight.SetType(LightType::SPOT);
  aLights.AddLight(&aLight, false);
  bLights.AddLight(&bLight, false);
  a.env.SetLightSet(&aLights);
  b.env.SetLightSet(&bLights);
  f.services.slots[{1, 1, 1}] = &a;
  f.services.slots[{1, 1, 2}] = &b;
  CharaLayoutHit onA = HitOn(1, 1, Attribute(2, 1));
  CharaLayoutHit onB = HitOn(1, 1, Attribute(2, 2));
  f.services.fallback = &onA;
  f.Step();
  EXPECT_FLOAT_EQ(f.controller.GetFadeFactor(), 1.0f);
  EXPECT_EQ(f.services.modelEnv, &f.controller.GetDrawEnv());
  EXPECT_EQ(f.services.modelLights, &f.controller.GetLightSet());
  EXPECT_FLOAT_EQ(f.controller.GetLight(0).GetColor().x, 0.2f);
  EXPECT_STREQ(f.controller.GetDrawEnv().GetName(), "a");

  f.services.fallback = &onB;
  float lastMinimum = f.controller.GetLight(0).GetMinimumDistance();
  double expectedRed = 0.2;
  int frames = 0;
  // Sixty frame units of increments (float rounding may leave the factor a
  // hair short of 1 after the sixtieth), then the exact copy.
  for (; frames < 62 && (frames == 0 || f.controller.GetFadeFactor() < 1.0f); ++frames) {
    f.Step();
    const CharaLightNode& light = f.controller.GetLight(0);
    if (frames < 59) {
      expectedRed += (0.8 - 0.2) / 60.0;
      EXPECT_NEAR(light.GetColor().x, expectedRed, 1e-5) << frames;
      EXPECT_GE(light.GetMinimumDistance(), lastMinimum) << frames;
      lastMinimum = light.GetMinimumDistance();
    }
  }
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61);
  f.Step();
  // The step after the fade copies the target exactly.
  EXPECT_FLOAT_EQ(f.controller.GetFadeFactor(), 1.0f);
  EXPECT_EQ(f.controller.GetLight(0).GetColor().x, 0.8f);
  EXPECT_EQ(f.controller.GetLight(0).GetMinimumDistance(), 0.4f);
  EXPECT_EQ(f.controller.GetLight(0).GetType(), LightType::SPOT);
  EXPECT_STREQ(f.controller.GetDrawEnv().GetName(), "b");
  EXPECT_TRUE(f.controller.GetLight(0).GetNodeType()->IsA(LightNode::kType));
}

TEST(TalmereCharacterController, LocalLightsAreGatheredAfterTheOldOnesAreTakenOut) {
  Fixture f(false);
  Area a("a", 1);
  f.services.slots[{1, 1, 1}] = &a;
  LightNode local;
  local.SetType(LightType::POINT);
  f.services.localLight = &local;
  CharaLayoutHit onA = HitOn(1, 1, Attribute(2, 1));
  f.services.fallback = &onA;
  for (int i = 0; i < 3; ++i) f.Step();
  // Point lights of the last step go before this step's are added.
  ASSERT_EQ(f.controller.GetLightSet().GetLightCount(), 1u);
  EXPECT_EQ(f.controller.GetLightSet().GetLight(0), &local);
}

TEST(TalmereCharacterController, TheMainCharacterKeepsTheWeatherIdAndCastsItsForwardProbes) {
  struct Row {
    const char* name;
    std::int32_t count;
    float blend;
    std::int32_t expected;
  };
  const Row rows[] = {
      {"no weather", 0, 0.0f, -1},
      {"one weather", 1, 0.9f, 11},
      {"two, blend below half", 2, 0.49f, 11},
      {"two, blend at half", 2, 0.5f, 22},
  };
  for (const Row& row : rows) {
    Fixture f;
    f.services.main = true;
    f.services.heading = 0.5f;
    f.services.weatherIds[0] = 11;
    f.services.weatherIds[1] = 22;
    f.services.weatherCount = row.count;
    f.services.blend = row.blend;
    f.services.QueueMiss();  // ground
    f.services.QueueMiss();  // ahead at chest height
    f.services.Queue(HitOn(2, 3, Attribute(9, 0)));
    f.services.QueueMiss();  // forward at the feet
    f.Step();
    EXPECT_EQ(f.services.currentWeather, row.expected) << row.name;
    ASSERT_EQ(f.services.rays.size(), 4u) << row.name;
    // The slope ray: from (0, 2, 2) to (0, -80, 42) turned by the heading.
    const Ray& slope = f.services.rays[2];
    const double s = std::sin(0.5);
    const double c = std::cos(0.5);
    EXPECT_NEAR(slope.from.x, 10.0 + 2.0 * s, 1e-5) << row.name;
    EXPECT_NEAR(slope.from.z, -3.0 + 2.0 * c, 1e-5) << row.name;
    EXPECT_NEAR(slope.to.x, 10.0 + 42.0 * s, 1e-4) << row.name;
    EXPECT_NEAR(slope.to.y, 5.0 - 80.0, 1e-5) << row.name;
    EXPECT_NEAR(slope.to.z, -3.0 + 42.0 * c, 1e-4) << row.name;
    EXPECT_EQ(f.controller.GetProbe(1).surfaceKind, 9) << row.name;
    EXPECT_EQ(f.controller.GetProbe(2).surfaceKind, -1) << row.name;
  }
}

TEST(TalmereCharacterController, ALayoutLeavingUnderTheCharacterResetsItsLighting) {
  Fixture f;
  Area a("a", 4);
  f.services.slots[{4, 1, 1}] = &a;
  CharaLayoutHit onA = HitOn(4, 1, Attribute(2, 1));
  f.services.fallback = &onA;
  f.Step();
  ASSERT_NE(f.services.listener, nullptr);
  ASSERT_EQ(f.controller.GetSource(), &a.env);
  f.services.listener->OnLayoutReleased(5);
  EXPECT_EQ(f.controller.GetSource(), &a.env);
  EXPECT_EQ(f.services.weaponResets, 0);
  f.services.listener->OnLayoutReleased(4);
  EXPECT_EQ(f.controller.GetSource(), nullptr);
  EXPECT_EQ(f.services.modelEnv, nullptr);
  EXPECT_EQ(f.services.currentWeather, -1);
  EXPECT_EQ(f.controller.GetProbe(0).layoutId, -1);
  EXPECT_EQ(f.services.weaponResets, 1);
}

TEST(TalmereCharacterController, TheLastMadeIsTheGlobalControllerUntilItGoes) {
  {
    Fixture f;
    EXPECT_EQ(TalmereCharacterController::GetLastMade(), &f.controller);
  }
  EXPECT_EQ(TalmereCharacterController::GetLastMade(), nullptr);
}

}  // namespace Application::Scene::Actor::Chara::Lighting::chara_controller_test
