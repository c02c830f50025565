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

#include "Application/Scene/Actor/MapCut/MapCutDirection.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"

namespace {

namespace MapCut = Application::Scene::Actor::MapCut;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Fw::Framework::Graphics::PlaneFadeManager;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::int64_t kTicksPerSecond = 300000;

void Step(PlaneFadeManager& plane, std::int64_t ticks) {
  const FrameTicks elapsed(ticks);
  plane.Update(&elapsed);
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
