// The effect instances' draw-environment mix-in: options and draw
// environments reach the effect and its child effects, and the light kind
// picks the weather's variant.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Scene/Environment/TalmereDrawEnvVfx.h"

namespace Application::Scene::Actor::Map::Layout {
namespace {

struct Effect : IDrawEnvEffect {
  void SetOption(std::int32_t v) override { options.push_back(v); }
  void SetDrawEnv(DrawEnv* d) override { drawEnvs.push_back(d); }
  std::int32_t GetLightKind() const override { return lightKind; }
  std::uint32_t GetChildCount() const override { return static_cast<std::uint32_t>(children.size()); }
  IDrawEnvEffect* GetChildEffect(std::uint32_t i) const override { return children[i]; }
  std::vector<std::int32_t> options;
  std::vector<DrawEnv*> drawEnvs;
  std::int32_t lightKind = 0;
  std::vector<IDrawEnvEffect*> children;
};

struct Owner : IDrawEnvEffectOwner {
  IDrawEnvEffect* GetEffect() const override { return effect; }
  std::uint32_t GetLayerKey() const override { return 77; }
  IDrawEnvEffect* effect = nullptr;
};

struct Weather : IDrawEnvWeather, IDrawEnvWeatherSource {
  DrawEnv* FindDrawEnv(const char*, std::int32_t variant, std::uint32_t key) override {
    asked.push_back({variant, static_cast<std::int32_t>(key)});
    return answer;
  }
  IDrawEnvWeather* GetWeatherManager() override { return loaded ? this : nullptr; }
  bool loaded = true;
  DrawEnv* answer = nullptr;
  std::vector<std::pair<std::int32_t, std::int32_t>> asked;
};

class DrawEnvVfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    effect.children = {&child, nullptr, &secondChild};
    owner.effect = &effect;
  }
  Effect effect, child, secondChild;
  Owner owner;
  Weather weather;
  TalmereDrawEnvVfx mixIn{owner, weather};
  std::unique_ptr<DrawEnv> environment{new (DrawEnv::kCategory) DrawEnv(false)};
};

TEST_F(DrawEnvVfxTest, OptionsAndDrawEnvironmentsReachEveryEffectSkippingEmptyChildren) {
  EXPECT_FALSE(mixIn.IsBackground());
  EXPECT_TRUE(mixIn.SetOption(5));
  mixIn.ApplyDrawEnv(environment.get());
  for (Effect* e : {&effect, &child, &secondChild}) {
    EXPECT_EQ(e->options, std::vector<std::int32_t>{5});
    EXPECT_EQ(e->drawEnvs, std::vector<DrawEnv*>{environment.get()});
  }
  EXPECT_EQ(mixIn.GetState(), TalmereDrawEnvInterface::kExternal);
  EXPECT_EQ(mixIn.GetLastDrawEnv(), environment.get());
}

TEST_F(DrawEnvVfxTest, NullClearsTheRememberedEnvironment) {
  mixIn.ApplyDrawEnv(environment.get());
  mixIn.ApplyDrawEnv(nullptr);
  EXPECT_EQ(mixIn.GetState(), TalmereDrawEnvInterface::kNone);
  EXPECT_EQ(mixIn.GetLastDrawEnv(), nullptr);
  EXPECT_EQ(effect.drawEnvs.back(), nullptr);
}

TEST_F(DrawEnvVfxTest, WithoutAnEffectNothingIsPassedOrRecorded) {
  mixIn.ApplyDrawEnv(environment.get());
  owner.effect = nullptr;
  EXPECT_FALSE(mixIn.SetOption(1));
  mixIn.ApplyDrawEnv(nullptr);
  EXPECT_EQ(mixIn.GetState(), TalmereDrawEnvInterface::kExternal);
}

TEST_F(DrawEnvVfxTest, TheOwnLightSetEnvironmentGivesStateOne) {
  std::unique_ptr<DrawEnv> own{new (DrawEnv::kCategory) DrawEnv(false)};
  mixIn.SetOwnDrawEnv(own.get());
  mixIn.ApplyDrawEnv(own.get());
  EXPECT_EQ(mixIn.GetState(), TalmereDrawEnvInterface::kOwnLightSet);
}

struct KindCase {
  const char* name;
  std::int32_t kind;
  bool asks;
};

TEST_F(DrawEnvVfxTest, TheLightKindPicksTheVariantAndKindsOutsideZeroToTwoFindNothing) {
  weather.answer = environment.get();
  const KindCase cases[] = {{"kind 0", 0, true},  {"kind 1", 1, true},    {"kind 2", 2, true},
                            {"kind 3", 3, false}, {"kind -1", -1, false}, {"kind 1000", 1000, false}};
  for (const KindCase& c : cases) {
    weather.asked.clear();
    effect.lightKind = c.kind;
    DrawEnv* found = mixIn.FindDrawEnv("dwenv");
    EXPECT_EQ(found, c.asks ? environment.get() : nullptr) << c.name;
    ASSERT_EQ(weather.asked.size(), c.asks ? 1u : 0u) << c.name;
    if (c.asks) {
      EXPECT_EQ(weather.asked[0].first, c.kind) << c.name;
      EXPECT_EQ(weather.asked[0].second, 77) << c.name;
    }
  }
}

TEST_F(DrawEnvVfxTest, BeforeAMapIsLoadedNothingIsFound) {
  weather.loaded = false;
  weather.answer = environment.get();
  EXPECT_EQ(mixIn.FindDrawEnv("dwenv"), nullptr);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Layout
