#include "Application/Scene/Actor/Chara/Lighting/CharaLightingFade.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Application::Scene::Actor::Chara::Lighting::CharaLightingFade;
using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
using Vector = YORB::Ulka::Engine::Math::Vector;

void Write(DrawEnv& env, float base, std::uint8_t flags, const char* name) {
  env.SetFogCount(2);
  for (int i = 0; i < 2; ++i) {
    env.SetFogColour(i, Vector{base, base * 0.5f, 1.0f - base, 1.0f});
    env.SetFogParameters(i, base * 10.0f, base * 100.0f + 50.0f, base);
    env.GetFog(i)->spread = base * 0.25f;
  }
  env.SetVerticalFogRange(Vector{base, -base, -10.0f * base, 1.0f});
  env.SetVerticalFogTopColor(Vector{base, base, base, 1.0f});
  env.SetFlags(flags);
  env.SetName(name);
}

TEST(CharaLightingFade, TheFirstSourceIsAppliedAtOnce) {
  DrawEnv a(false);
  Write(a, 0.2f, 3, "forest");
  CharaLightingFade fade;
  ASSERT_TRUE(fade.Update(&a, 1.0f));
  EXPECT_FLOAT_EQ(fade.GetFadeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(fade.GetDrawEnv().GetFog(1)->farDistance, 70.0f);
  EXPECT_STREQ(fade.GetDrawEnv().GetName(), "forest");
  EXPECT_FALSE(fade.Update(nullptr, 1.0f)) << "no environment: removed";
}

TEST(CharaLightingFade, ASecondSourceFadesOverSixtyFrameUnitsAndEndsExactly) {
  struct Case {
    const char* name;
    float dt;
  };
  const Case cases[] = {{"one unit a frame", 1.0f}, {"half units", 0.5f}, {"uneven 1.7", 1.7f}};
  for (const Case& c : cases) {
    DrawEnv a(false), b(false);
    Write(a, 0.2f, 3, "forest");
    Write(b, 0.9f, 5, "cave");
    CharaLightingFade fade;
    fade.Update(&a, c.dt);
    double elapsed = 0.0;
    float previousFar = fade.GetDrawEnv().GetFog(0)->farDistance;
    bool first = true;
    while (true) {
      fade.Update(&b, c.dt);
      if (first) {
        EXPECT_STREQ(fade.GetDrawEnv().GetName(), "cave") << c.name << ": references switch at once";
        EXPECT_EQ(fade.GetDrawEnv().GetFlags(), 5) << c.name;
        first = false;
      }
      elapsed += c.dt;
      const float far = fade.GetDrawEnv().GetFog(0)->farDistance;
      // Beyond the rounding of the summed increments (float, up to 120 sums).
      constexpr float kRounding = 2e-3f;
      EXPECT_GE(far, previousFar - kRounding) << c.name << ": never falls";
      EXPECT_LE(far, 140.0f + kRounding) << c.name << ": never passes the target";
      previousFar = far;
      if (fade.GetFadeFactor() >= 1.0f) break;
      // While fading, the value follows the straight line from the start.
      const double expected = 70.0 + (140.0 - 70.0) * elapsed / 60.0;
      EXPECT_NEAR(far, expected, 1e-3) << c.name << " at " << elapsed;
      ASSERT_LT(elapsed, 200.0) << c.name;
    }
    EXPECT_NEAR(elapsed, 60.0, c.dt + 1e-3) << c.name;
    fade.Update(&b, c.dt);
    EXPECT_EQ(fade.GetDrawEnv().GetFog(0)->farDistance, 140.0f) << c.name << ": exact at the end";
    EXPECT_EQ(fade.GetDrawEnv().GetVerticalFogRange()->z, -9.0f) << c.name;
  }
}

}  // namespace
