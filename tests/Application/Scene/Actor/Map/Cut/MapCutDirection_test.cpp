// The cuts' black fade as the benchmark's scene world gives it to the
// direction clips: the framework's plane reaches opaque black over the
// clip's ticks, stays black while the cut that asked for it plays, and is
// clear again once that cut no longer plays (the next scene and the result
// screen must not start black); and the per-scene figures of fade and
// shadow maps.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Cut/MapCutDirection.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"

namespace {

namespace MapCut = Application::Scene::Actor::Map::Cut;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Fw::Framework::Graphics::PlaneFadeManager;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::int64_t kTicksPerSecond = YORB::Ulka::Engine::Common::kTicksPerSecond;

void Step(PlaneFadeManager& plane, std::int64_t ticks) {
  const FrameTicks elapsed(ticks);
  plane.Update(elapsed);
}

TEST(MapCutPlaneFade, ACutsBlackFadeHoldsWhileItsCutPlaysAndClearsAfter) {
  PlaneFadeManager plane;
  plane.Initialize();
  MapCut::MapCutPlaneFade fade;
  Application::Scene::Cut::Clip::IPlaneFader& asClip = fade;

  struct Case {
    const char* name;
    std::string nextCut;  // what plays after the fade is complete
  };
  const Case cases[] = {
      {"the cut ends, nothing plays (the result screen)", ""},
      {"the next scene's cut plays", "man0l000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fade.Update("man0l030");
    // As TalmereBlackFadeClip asks: black, opaque, over one second.
    asClip.StartPlaneFade(Vector{0.0f, 0.0f, 0.0f, 1.0f}, static_cast<std::int32_t>(kTicksPerSecond));
    EXPECT_TRUE(fade.IsHeld());
    // A quarter, a half, all of the second: opacity in proportion
    // (double-precision reference of the linear fade).
    const double fractions[] = {0.25, 0.5, 1.0};
    std::int64_t done = 0;
    for (const double f : fractions) {
      const auto at = static_cast<std::int64_t>(f * static_cast<double>(kTicksPerSecond));
      Step(plane, at - done);
      done = at;
      fade.Update("man0l030");
      EXPECT_NEAR(MapCut::MapCutPlaneFade::GetOpacity(), f, 1e-5) << f;
    }
    // Later frames of the same cut keep it black.
    Step(plane, kTicksPerSecond / 10);
    fade.Update("man0l030");
    EXPECT_FLOAT_EQ(MapCut::MapCutPlaneFade::GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(plane.GetColour().x, 0.0f);
    // Its cut over: clear at once.
    fade.Update(c.nextCut);
    EXPECT_FALSE(fade.IsHeld());
    EXPECT_FLOAT_EQ(MapCut::MapCutPlaneFade::GetOpacity(), 0.0f);
    Step(plane, kTicksPerSecond / 10);
    EXPECT_FLOAT_EQ(MapCut::MapCutPlaneFade::GetOpacity(), 0.0f);
  }
}

// On a slow machine one frame step can carry the cut's clock past the fade's
// end and the block's end together: the cut no longer plays in the very frame
// its fade finished. The finished black must still be what one frame step
// shows before the result screen; a fade cut short by the next scene's cut
// must not darken that scene.
TEST(MapCutPlaneFade, ACutEndingWithItsFadeShowsTheFinishedColourForOneFrameStep) {
  PlaneFadeManager plane;
  plane.Initialize();
  MapCut::MapCutPlaneFade fade;
  Application::Scene::Cut::Clip::IPlaneFader& asClip = fade;

  struct Case {
    const char* name;
    std::int64_t ticksBeforeStop;  // of the one-second fade, when its cut stops
    std::string nextCut;
    // Frame steps after the stop that still show the plane, and its opacity
    // in the first of them.
    int heldSteps;
    float firstOpacity;
  };
  const Case cases[] = {
      {"the stop and the fade's end in one step", kTicksPerSecond, "", 1, 1.0f},
      {"the stop half way: the fade runs out first", kTicksPerSecond / 2, "", 3, 0.5f},
      {"the next scene's cut half way: cleared at once", kTicksPerSecond / 2, "man0l000", 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fade.Update("man0l030");
    asClip.StartPlaneFade(Vector{0.0f, 0.0f, 0.0f, 1.0f}, static_cast<std::int32_t>(kTicksPerSecond));
    Step(plane, c.ticksBeforeStop);
    fade.Update(c.nextCut);
    if (c.heldSteps == 0) {
      EXPECT_FALSE(fade.IsHeld());
      EXPECT_FLOAT_EQ(MapCut::MapCutPlaneFade::GetOpacity(), 0.0f);
      continue;
    }
    EXPECT_NEAR(MapCut::MapCutPlaneFade::GetOpacity(), c.firstOpacity, 1e-5);
    int held = 1;
    float last = 0.0f;
    // Quarter-second steps; the plane ends clear after a frame step at 1.
    for (int i = 0; i < 8 && fade.IsHeld(); ++i) {
      last = MapCut::MapCutPlaneFade::GetOpacity();
      Step(plane, kTicksPerSecond / 4);
      fade.Update(c.nextCut);
      if (fade.IsHeld()) ++held;
    }
    EXPECT_EQ(held, c.heldSteps);
    EXPECT_FLOAT_EQ(last, 1.0f);
    EXPECT_FALSE(fade.IsHeld());
    EXPECT_FLOAT_EQ(MapCut::MapCutPlaneFade::GetOpacity(), 0.0f);
  }
}

TEST(MapCutPlaneFade, ClearingWithoutAFadeLeavesTheFrameworksPlaneAlone) {
  PlaneFadeManager plane;
  plane.Initialize();
  // A fade someone else (the game manager) started.
  plane.FadeTo(Vector{0.0f, 0.0f, 0.0f, 1.0f}, 0);
  MapCut::MapCutPlaneFade fade;
  fade.Update("");
  fade.Update("man0l010");
  fade.Clear();
  EXPECT_FLOAT_EQ(MapCut::MapCutPlaneFade::GetOpacity(), 1.0f);
}

TEST(MapCutDirectionFigures, ReportTheHighestOpacityAndTheBlackFrames) {
  PlaneFadeManager plane;
  plane.Initialize();
  MapCut::DirectionFigures figures;
  MapCut::ShadowSplitMeter meter;
  const float opacities[] = {0.0f, 0.5f, 1.0f, 1.0f};
  for (const float o : opacities) {
    plane.FadeTo(Vector{0.0f, 0.0f, 0.0f, o}, 0);
    MapCut::CountDirection(figures, meter.Take(nullptr));
  }
  EXPECT_FLOAT_EQ(figures.maxScreenFade, 1.0f);
  EXPECT_EQ(figures.blackFrames, 2u);
  EXPECT_EQ(figures.shadowFrames, 0u);
  const std::string lines = MapCut::DirectionReportLines("scene_man0l030_", figures);
  EXPECT_NE(lines.find("scene_man0l030_screen_fade=1.000\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("scene_man0l030_black_frames=2\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("scene_man0l030_shadow_frames=0\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("scene_man0l030_shadow_splits=0\n"), std::string::npos) << lines;
  // Frames with shadow splits drawn, and the most in one pass.
  MapCut::CountDirection(figures, MapCut::ShadowSplitsOfFrame{2, 2});
  MapCut::CountDirection(figures, MapCut::ShadowSplitsOfFrame{0, 2});
  MapCut::CountDirection(figures, MapCut::ShadowSplitsOfFrame{1, 1});
  EXPECT_EQ(figures.shadowFrames, 2u);
  EXPECT_EQ(figures.maxShadowSplits, 2u);
}

}  // namespace

namespace {

// A light's intensity frame by frame: the turns and the range the report
// gives, against a count made here from the same series.
TEST(MapCutDirectionFigures, ALightTurnsWhenItRisesAfterFallingOrFallsAfterRising) {
  struct Case {
    const char* name;
    std::vector<float> series;
    std::uint32_t turns;
    float swing;
  };
  const Case cases[] = {
      {"steady", {3.0f, 3.0f, 3.0f}, 0, 0.0f},
      {"faded out by distance", {2.0f, 1.5f, 1.0f, 0.5f, 0.0f, 0.0f}, 0, 2.0f},
      {"faded in, then out", {0.0f, 1.0f, 2.0f, 2.0f, 1.0f}, 1, 2.0f},
      {"flickering", {3.0f, 2.0f, 3.4f, 2.2f, 3.3f, 1.95f}, 4, 1.45f},
      {"changes below the threshold do not turn", {1.0f, 1.00005f, 0.99996f, 1.00004f}, 0, 0.00009f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapCut::LightTrack track;
    for (std::size_t i = 0; i < c.series.size(); ++i) MapCut::TrackLight(track, c.series[i], i == 0);
    EXPECT_EQ(track.turns, c.turns);
    EXPECT_NEAR(track.highest - track.lowest, c.swing, 1e-6);
  }
  // The report names the most turning light's figures.
  MapCut::DirectionFigures figures;
  MapCut::TrackLight(figures.lights["torch_0"], 1.5f, true);
  MapCut::TrackLight(figures.lights["torch_0"], 0.0f, false);
  for (std::size_t i = 0; i < 6; ++i) MapCut::TrackLight(figures.lights["fire"], i % 2 ? 2.0f : 3.4f, i == 0);
  const std::string lines = MapCut::DirectionReportLines("scene_man0l020_", figures);
  EXPECT_NE(lines.find("scene_man0l020_light_turns=4\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("scene_man0l020_light_swing=1.400\n"), std::string::npos) << lines;
}

}  // namespace
