// The application's cut post-effect listener: each group the cut sets is
// kept in the listener's set, and, when switched on, written into the camera
// actor's screen-environment override set with its bit raised; a group
// switched off gives the override back to the map. The fog also switches
// the draw environments between the cut's fog and their own.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Listeners/TalmereCutPostEffectListener.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Fw/Graphics/PostEffect.h"
#include "tests/support/AppClipHarness.h"

namespace AppClipHarness = TestSupport::AppClipHarness;

namespace Application::Scene::Cut::Listeners::PostEffectListenerTest {

using AppClipHarness::AppClipHarnessTest;
using Application::Scene::Cut::Listeners::TalmereCutPostEffectListener;
using YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
using Set = P::PostEffectParameter;

class PostEffectHarness : public AppClipHarnessTest {
 protected:
  void TearDown() override {
    DrawEnv::SetFogSwitch(true);
    AppClipHarnessTest::TearDown();
  }
  TalmereCutPostEffectListener& Listener() { return *Instances().GetTalmerePostEffectListener(); }
  AppClipHarness::CameraActorDouble& Camera() { return World().camera; }
};

// One group set on and then off: what the listener's set, the override set
// and the override mask hold after each.
struct GroupCase {
  const char* name;
  std::uint32_t bit;
  bool hasSwitch;  // latitude and shadow are always overrides
  std::function<void(TalmereCutPostEffectListener&, P::IClip*, bool on, float value)> set;
  std::function<float(const Set&)> read;
};

std::vector<GroupCase> Groups() {
  return {
      {"latitude", Set::kLatitude, false,
       [](auto& l, auto* c, bool, float v) {
         P::LatitudeRecord r;
         r.minimum = v;
         l.SetLatitude(c, r);
       },
       [](const Set& s) { return s.latitude.minimum; }},
      {"glare", Set::kGlare, true,
       [](auto& l, auto* c, bool on, float v) {
         P::GlareRecord r;
         r.enabled = on ? 1 : 0;
         r.threshold = v;
         l.SetGlare(c, r);
       },
       [](const Set& s) { return s.glare.threshold; }},
      {"depth of field", Set::kDepthOfField, true,
       [](auto& l, auto* c, bool on, float v) {
         P::DepthOfFieldRecord r;
         r.enabled = on ? 1 : 0;
         r.focusDistance = v;
         l.SetDepthOfField(c, r);
       },
       [](const Set& s) { return s.depthOfField.focusDistance; }},
      {"colour correction", Set::kColourCorrection, true,
       [](auto& l, auto* c, bool on, float v) {
         P::ColorCorrectionRecord r;
         r.enabled = on ? 1 : 0;
         r.brightness = v;
         l.SetColorCorrection(c, r);
       },
       [](const Set& s) { return s.colourCorrection.brightness; }},
      {"look-up table", Set::kLookUpTable, true,
       [](auto& l, auto* c, bool on, float v) {
         P::ColorLutRecord r;
         r.enabled = on ? 1 : 0;
         r.value = v;
         l.SetColorLut(c, r);
       },
       [](const Set& s) { return s.lookUpTable.value; }},
      {"blur", Set::kScreenBlur, true,
       [](auto& l, auto* c, bool on, float v) {
         P::BlurRecord r;
         r.enabled = on ? 1 : 0;
         r.scale = v;
         l.SetBlur(c, r);
       },
       [](const Set& s) { return s.screenBlur.scale; }},
      {"shadow", Set::kShadow, false,
       [](auto& l, auto* c, bool, float v) {
         P::ShadowRecord r;
         r.bias = v;
         l.SetShadow(c, r);
       },
       [](const Set& s) { return s.shadow.bias; }},
      {"volumetric light", Set::kVolumetricLight, true,
       [](auto& l, auto* c, bool on, float v) {
         P::VolumetricLightRecord r;
         r.enabled = on ? 1 : 0;
         r.values[0] = v;
         l.SetVolumetricLight(c, r);
       },
       [](const Set& s) { return s.volumetricLight.values[0]; }},
      {"fourth group", Set::kPlane, true,
       [](auto& l, auto* c, bool on, float v) {
         P::Record256 r;
         r.enabled = on ? 1 : 0;
         r.values[0] = v;
         l.SetRecord256(c, r);
       },
       [](const Set& s) { return s.plane.values[0]; }},
  };
}

TEST_F(PostEffectHarness, EachGroupIsAnOverrideWhileOnAndGoesBackToTheMapWhenOff) {
  P::IClip* clip = EnteredClip();
  ASSERT_NE(clip, nullptr);
  for (const GroupCase& g : Groups()) {
    SCOPED_TRACE(g.name);
    Camera().overrideMask = 0;
    Camera().reapplyRequested = false;
    Camera().applyCountdown = 5;
    g.set(Listener(), clip, true, 3.5f);
    EXPECT_FLOAT_EQ(g.read(*Listener().GetParameterBlock()), 3.5f);
    EXPECT_FLOAT_EQ(g.read(Camera().overrideSet), 3.5f);
    EXPECT_EQ(Camera().overrideMask, g.bit);
    EXPECT_FALSE(Camera().reapplyRequested);

    g.set(Listener(), clip, false, 7.25f);
    EXPECT_FLOAT_EQ(g.read(*Listener().GetParameterBlock()), 7.25f);
    if (g.hasSwitch) {
      // Given back: the bit is gone, the map's values are asked for at once
      // and the override set keeps what it had.
      EXPECT_EQ(Camera().overrideMask, 0u);
      EXPECT_TRUE(Camera().reapplyRequested);
      EXPECT_EQ(Camera().applyCountdown, 0);
      EXPECT_FLOAT_EQ(g.read(Camera().overrideSet), 3.5f);
    } else {
      EXPECT_EQ(Camera().overrideMask, g.bit);
      EXPECT_FLOAT_EQ(g.read(Camera().overrideSet), 7.25f);
    }
  }
}

TEST_F(PostEffectHarness, GroupsAreKeptWithoutACameraActor) {
  P::IClip* clip = EnteredClip();
  World().hasCamera = false;
  for (const GroupCase& g : Groups()) {
    SCOPED_TRACE(g.name);
    g.set(Listener(), clip, true, 2.0f);
    EXPECT_FLOAT_EQ(g.read(*Listener().GetParameterBlock()), 2.0f);
  }
  EXPECT_EQ(Camera().overrideMask, 0u);
  EXPECT_TRUE(World().log.calls.empty());
}

// Where no screen environment takes a group back (no camera actor, or a
// camera without a screen-environment controller, as in the benchmark's
// world), a group switched off is sent to the renderer's post effects at
// once, so the filter goes off when the clip that switched it on ends; with
// a controller the map's values come back through it instead.
TEST_F(PostEffectHarness, AGroupSwitchedOffWithoutAScreenEnvironmentSwitchesItsFilterOff) {
  namespace G = YORB::Ulka::Engine::Fw::Framework::Graphics;
  G::PostEffect post;
  post.Initialize(nullptr);
  ASSERT_NE(post.GetValues(), nullptr);
  P::IClip* clip = EnteredClip();
  struct Case {
    const char* name;
    bool camera;
    bool controller;
    bool sentOff;
  };
  const Case cases[] = {{"no camera actor", false, false, true},
                        {"a camera without a controller", true, false, true},
                        {"the camera's controller takes it back", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World().hasCamera = c.camera;
    Camera().hasController = c.controller;
    P::GlareRecord glare;
    glare.enabled = 1;
    glare.threshold = 0.8f;
    Listener().SetGlare(clip, glare);
    P::DepthOfFieldRecord focus;
    focus.enabled = 1;
    focus.focusDistance = 6.0f;
    Listener().SetDepthOfField(clip, focus);
    EXPECT_EQ(post.GetValues()->glare.enabled, 1);
    EXPECT_FLOAT_EQ(post.GetValues()->glare.threshold, 0.8f);
    EXPECT_EQ(post.GetValues()->depthOfField.enabled, 1);
    EXPECT_FLOAT_EQ(post.GetValues()->depthOfField.focusDistance, 6.0f);
    glare.enabled = 0;
    Listener().SetGlare(clip, glare);
    focus.enabled = 0;
    Listener().SetDepthOfField(clip, focus);
    EXPECT_EQ(post.GetValues()->glare.enabled, c.sentOff ? 0 : 1);
    EXPECT_EQ(post.GetValues()->depthOfField.enabled, c.sentOff ? 0 : 1);
  }
  post.Finalize();
}

TEST_F(PostEffectHarness, FogFollowsItsEnableAndItsFirstWord) {
  P::IClip* clip = EnteredClip();
  struct FogCase {
    const char* name;
    std::uint8_t enable;
    std::int32_t firstWord;
    bool overridden;
    bool ownFog;  // the draw environments use their own fog entries
  };
  const FogCase cases[] = {
      {"enabled with entries", 1, 2, true, false},
      {"enabled without entries", 1, 0, false, true},
      {"disabled with entries", 0, 2, false, true},
  };
  for (const FogCase& c : cases) {
    SCOPED_TRACE(c.name);
    Camera().overrideMask = Set::kLightEnvironment;  // an earlier cut's fog
    DrawEnv::SetFogSwitch(!c.ownFog);
    P::EnvironmentRecord record;
    record.lightCount = c.firstWord;
    record.values[0] = 9.0f;
    Listener().SetEnvironment(clip, record, c.enable);
    EXPECT_EQ(Listener().GetParameterBlock()->lightEnvironment.lightCount, c.firstWord);
    EXPECT_EQ((Camera().overrideMask & Set::kLightEnvironment) != 0, c.overridden);
    if (c.overridden) {
      EXPECT_FLOAT_EQ(Camera().overrideSet.lightEnvironment.values[0], 9.0f);
    }
    EXPECT_EQ(DrawEnv::GetFogSwitch(), c.ownFog);
  }
}

}  // namespace Application::Scene::Cut::Listeners::PostEffectListenerTest
