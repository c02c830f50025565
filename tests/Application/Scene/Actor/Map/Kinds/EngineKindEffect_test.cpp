#include "Application/Scene/Actor/Map/Kinds/EngineKindEffect.h"

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/Kinds/TalmereVfxProperty.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "tests/Application/Scene/Actor/Map/Kinds/MapKindsDoubles.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace {

namespace K = Application::Scene::Actor::Map::Kinds;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

// An engine effect that keeps what the effect face stores.
class StoringEffect final : public CorvaneTestDoubles::NeutralEffect {
 public:
  void SetOption(std::uint32_t value) override { option = value; }
  std::uint32_t GetOption() const override { return option; }
  void SetDrawEnvironment(Renderer::DrawEnv* value) override { environment = value; }
  Renderer::DrawEnv* GetDrawEnvironment() const override { return environment; }
  void SetLightSet(Renderer::LightSet* value) override { lights = value; }
  Renderer::LightSet* GetLightSet() const override { return lights; }
  void SetColor(const K::KindVector& value) override { colour = value; }
  K::KindVector GetColor() const override { return colour; }

  std::uint32_t option = 0;
  Renderer::DrawEnv* environment = nullptr;
  Renderer::LightSet* lights = nullptr;
  K::KindVector colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// An effect instance over engine effects: what the instance hands its
// effects (the weather's environment and light set, the option word, the
// weather alpha as the colour) reaches the primary and the additional one.
TEST(EngineKindEffect, AnInstanceReachesItsEngineEffects) {
  StoringEffect primary;
  StoringEffect additional;
  K::EngineKindEffect primaryFace(primary);
  K::EngineKindEffect additionalFace(additional);
  ASSERT_NE(primaryFace.GetDrawObject(), nullptr);
  int layout = 0;
  K::TalmereVfxInstanceObjectProperty instance("lamp_a", &layout, &primaryFace);
  instance.AddEffect(&additionalFace);

  Renderer::DrawEnv weather(false);
  Renderer::LightSet lamps;
  EXPECT_TRUE(instance.SetDrawEnvironment(&weather));
  EXPECT_TRUE(instance.SetLightSet(&lamps));
  instance.ApplyOption(6);
  for (const StoringEffect* e : {&primary, &additional}) {
    EXPECT_EQ(e->environment, &weather);
    EXPECT_EQ(e->lights, &lamps);
    EXPECT_EQ(e->option, 6u);
  }
  // A weather layout's effect starts invisible: alpha 0 in its colour.
  Application::Scene::Actor::Map::Kinds::Test::FakeWeather raining;
  raining.weatherLayouts = {&layout};
  instance.ApplyInitialAlpha(&raining);
  EXPECT_EQ(primary.colour.w, 0.0f);
  EXPECT_EQ(primary.colour.x, 1.0f);
  // Unbinding clears the environment (the default one draws again).
  instance.Unbind();
  EXPECT_EQ(primary.environment, nullptr);
  EXPECT_EQ(additional.environment, nullptr);
}

}  // namespace
