// The map's wind blend against a double-precision b + (a - b) t, the
// outputs' own wind power sets (which outlive the layout they were cloned
// from), and the weather's main light position.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Environment/WindBlend.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "tests/Application/Scene/Actor/Map/Environment/WeatherDoubles.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace {

using Environment::Test::FakeHost;
using Environment::Test::FakeLayout;
using Environment::Test::Frames;
using Environment::Test::FrameTicks;

double Mix(double a, double b, double t) {
  return b + (a - b) * t;
}

// Power sets whose clock and first key carry `base`.
struct Sets {
  std::vector<std::unique_ptr<Renderer::WindPowerSet>> owned;
  Renderer::WindParameter wind{false};

  Sets(std::uint32_t count, float base, const Vector& direction) {
    wind.ResizePowerSets(count);
    wind.SetDirection(direction);
    for (std::uint32_t i = 0; i < count; ++i) {
      owned.emplace_back(new (Renderer::DrawEnv::kCategory) Renderer::MultiCurvePowerSet("node", 60.0f));
      owned.back()->SetCurrentTime(base + static_cast<float>(i));
      owned.back()->SetCurveKey(0, Vector{base, base + 1, base + 2, base + 3});
      wind.SetPowerSet(i, owned.back().get(), false);
    }
  }
};

TEST(WindBlendTest, DirectionAndPowerSetsBlendAndTheCountIsTheFirsts) {
  struct Case {
    const char* name;
    std::uint32_t firstSets;
    std::uint32_t secondSets;
    std::uint32_t outSets;
    float t;
  };
  const Case cases[] = {{"equal counts, t 0", 2, 2, 2, 0.0f}, {"equal counts, t 0.49", 2, 2, 2, 0.49f},
                        {"equal counts, t 1", 2, 2, 2, 1.0f}, {"out gains a set", 3, 3, 1, 0.25f},
                        {"out loses sets", 1, 2, 3, 0.75f},   {"second has fewer", 3, 1, 3, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector firstDir{0.0f, 0.0f, 1.0f, 0.0f};
    const Vector secondDir{1.0f, 0.0f, 0.0f, 0.0f};
    Sets first(c.firstSets, 10.0f, firstDir);
    Sets second(c.secondSets, 20.0f, secondDir);
    Renderer::WindParameter out(true);
    out.ResizePowerSets(c.outSets);
    for (std::uint32_t i = 0; i < c.outSets; ++i)
      out.SetPowerSet(i, new (Renderer::DrawEnv::kCategory) Renderer::MultiCurvePowerSet("node", 60.0f),
                      false);

    BlendWindParameter(out, first.wind, second.wind, c.t);

    EXPECT_NEAR(out.GetDirection().x, Mix(firstDir.x, secondDir.x, c.t), 1e-6);
    EXPECT_NEAR(out.GetDirection().z, Mix(firstDir.z, secondDir.z, c.t), 1e-6);
    ASSERT_EQ(out.GetPowerSetCount(), c.firstSets);
    for (std::uint32_t i = 0; i < c.firstSets; ++i) {
      const Renderer::WindPowerSet* set = out.GetPowerSet(i);
      ASSERT_NE(set, nullptr) << i;
      if (i >= c.secondSets) {
        // Nothing to blend with: a gained slot holds the first's copy, a
        // kept one its own values.
        if (i >= c.outSets) EXPECT_EQ(set->GetCurrentTime(), 10.0f + static_cast<float>(i)) << i;
        continue;
      }
      EXPECT_NEAR(set->GetCurrentTime(), Mix(10.0 + i, 20.0 + i, c.t), 1e-5) << i;
      EXPECT_NEAR(set->GetCurveKey(0).y, Mix(11.0, 21.0, c.t), 1e-5) << i;
      EXPECT_NE(set, first.wind.GetPowerSet(i));
    }
  }
}

// Against b + (a - b) t in double precision at t = 0, 0.5 and 1, with
// values far apart: the ends are the sources exactly (the single-precision
// sum b + (a - b) would give 0 for a = 0.1, b = 3e7 at t = 1).
TEST(WindBlendTest, TheEndsAreTheSourcesExactlyAndTheMiddleIsTheDoubleBlendRounded) {
  for (const float t : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    const Vector firstDir{0.1f, -2.5f, 1.0e-3f, 0.0f};
    const Vector secondDir{3.0e7f, 7.25f, -4.0e5f, 1.0f};
    Sets first(2, 0.1f, firstDir);
    Sets second(2, 3.0e7f, secondDir);
    Renderer::WindParameter out(true);
    BlendWindParameter(out, first.wind, second.wind, t);
    const auto expect = [t](float a, float b, float got) {
      const float rounded = static_cast<float>(Mix(a, b, t));
      if (t == 0.0f) {
        EXPECT_EQ(b, got);
      } else if (t == 1.0f) {
        EXPECT_EQ(a, got);
      } else {
        // One rounding of the subtraction and one of the product apart.
        EXPECT_NEAR(rounded, got, std::abs(rounded) * 4e-7 + 1e-6);
      }
    };
    expect(firstDir.x, secondDir.x, out.GetDirection().x);
    expect(firstDir.y, secondDir.y, out.GetDirection().y);
    expect(firstDir.z, secondDir.z, out.GetDirection().z);
    ASSERT_EQ(2u, out.GetPowerSetCount());
    for (std::uint32_t i = 0; i < 2; ++i) {
      const Renderer::WindPowerSet* set = out.GetPowerSet(i);
      ASSERT_NE(nullptr, set);
      expect(first.owned[i]->GetCurrentTime(), second.owned[i]->GetCurrentTime(), set->GetCurrentTime());
      const Vector a = first.owned[i]->GetCurveKey(0);
      const Vector b = second.owned[i]->GetCurveKey(0);
      const Vector got = set->GetCurveKey(0);
      expect(a.x, b.x, got.x);
      expect(a.w, b.w, got.w);
    }
  }
}

TEST(WindBlendTest, AnOutputThatOwnsNoSetsNeitherGainsNorWritesTheSources) {
  Sets first(2, 10.0f, Vector{0, 0, 1, 0});
  Sets second(2, 20.0f, Vector{1, 0, 0, 0});
  Renderer::WindParameter out(false);
  out.ResizePowerSets(1);
  out.SetPowerSet(0, first.owned[0].get(), false);  // shares the first's set
  BlendWindParameter(out, first.wind, second.wind, 0.5f);
  ASSERT_EQ(out.GetPowerSetCount(), 2u);
  EXPECT_EQ(out.GetPowerSet(1), nullptr);
  EXPECT_EQ(first.owned[0]->GetCurrentTime(), 10.0f);
}

// The outputs are cloned from a layout whose draw environment shares a wind
// power set; the layout and its set go while the outputs live on and keep
// advancing their wind every frame.
TEST(WindBlendTest, OutputsKeepTheirOwnWindSetsWhenTheirLayoutGoes) {
  WeatherOutputs outputs;
  {
    FakeLayout layout("weather");
    Renderer::DrawEnv& env = layout.AddDrawEnv("dwev_0_a", 1.0f);
    Sets shared(1, 5.0f, Vector{0, 0, 1, 0});
    env.GetWindParameter()->Assign(shared.wind);
    layout.Collect();
    outputs.Build(layout.Records());
    const auto& record = outputs.GetDrawEnvironments().at("dwev_0_a");
    for (const auto& out : record.outputs) {
      ASSERT_NE(out->GetWindParameter()->GetPowerSet(0), nullptr);
      EXPECT_NE(out->GetWindParameter()->GetPowerSet(0), shared.owned[0].get());
      EXPECT_EQ(out->GetWindParameter()->GetPowerSet(0)->GetCurrentTime(), 5.0f);
    }
    env.GetWindParameter()->ResizePowerSets(0);
  }
  for (auto& [name, record] : outputs.GetDrawEnvironments())
    for (auto& out : record.outputs) out->UpdateWind(Frames(1));
  outputs.Clear();
}

TEST(MainLightTest, TheFirstDirectionalOutputLightGivesThePosition) {
  struct Case {
    const char* name;
    bool withWeather;
    Renderer::LightType type;
    Vector expected;
  };
  const Vector position{3.0f, 40.0f, -5.0f, 1.0f};
  const Case cases[] = {{"no outputs yet", false, Renderer::LightType::DIRECTIONAL, {0, 0, 0, 1}},
                        {"a directional sun", true, Renderer::LightType::DIRECTIONAL, position},
                        {"no directional light", true, Renderer::LightType::POINT, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    FakeLayout layout("weather");
    Renderer::DrawEnv& env = layout.AddDrawEnv("dwev_0_a", 1.0f);
    Renderer::LightNode* sun = env.GetLightEnv()->GetLight(1, 0);
    ASSERT_NE(sun, nullptr);
    sun->SetType(c.type);
    sun->SetPosition(position);
    layout.Collect();
    WeatherManager weather(0, host);
    if (c.withWeather) {
      weather.AddLayout(1, &layout, kLayoutKindWeather);
      weather.Update(Frames(1));
    }
    const Vector got = weather.GetMainLightPosition();
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    EXPECT_EQ(got.z, c.expected.z);
    EXPECT_EQ(got.w, c.expected.w);
    weather.RemoveAllWeather();
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
