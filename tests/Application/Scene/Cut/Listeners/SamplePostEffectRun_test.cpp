// The meadow's glare as the sample cut plays it (a keyed GlareClip held at
// the sample's threshold, brightness and saturation), through the
// application's post-effect listener into a real screen-environment
// controller on the cut's camera: every apply pass while the clip runs
// leaves the cut's glare in force, and once the clip has switched its
// filter off the very next pass puts the map's glare back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Scene/Cut/Listeners/TalmereCutPostEffectListener.h"
#include "Application/Scene/Environment/TalmereScreenEnvController.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "tests/support/AppClipHarness.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"
#include "tools/SampleData/SampleCutShots.h"

namespace Application::Scene::Cut::Listeners::sample_post_effect_run_test {

namespace AppClipHarness = TestSupport::AppClipHarness;
namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Controllers = Application::Scene::Controllers;
using Controllers::PostEffectParameter;

constexpr float kMapThreshold = 1.3f;
constexpr int kClipFrames = 6;
constexpr int kBlockFrames = 12;

// The map's one screen-environment area, with a glare of its own.
struct MapArea : Controllers::IScreenEnvArea {
  MapArea() {
    set.glare.enabled = 1;
    set.glare.threshold = kMapThreshold;
  }
  const char* GetName() const override { return "meadow"; }
  PostEffectParameter set;
};

// What one apply handed the renderer.
struct Applied {
  std::uint32_t groups;
  bool overrideSet;
  std::uint8_t glareEnabled;
  float glareThreshold;
};

struct RendererRecord : Controllers::IScreenEnvControllerServices {
  void FindScreenEnv(const Controllers::Vector&, Controllers::IScreenEnvArea*& area,
                     Controllers::IDrawEnvArea*& drawEnv) override {
    area = &map;
    drawEnv = nullptr;
  }
  void LoadScreenEnvParameters(PostEffectParameter& set, Controllers::IScreenEnvArea& area) override {
    set = static_cast<MapArea&>(area).set;
  }
  void PrepareScreenEnvIncrements(const PostEffectParameter&, const PostEffectParameter&,
                                  PostEffectParameter&, int) override {}
  void AddScreenEnvIncrements(const PostEffectParameter&, float, PostEffectParameter&) override {}
  Controllers::IScreenEnvWeather* GetWeatherManager() override { return nullptr; }
  void ApplyPostEffect(const PostEffectParameter& set, std::uint32_t groups) override {
    applied.push_back({groups, &set == overrideSet, set.glare.enabled, set.glare.threshold});
  }
  MapArea map;
  const PostEffectParameter* overrideSet = nullptr;
  std::vector<Applied> applied;
};

class SamplePostEffectRun : public AppClipHarness::AppClipHarnessTest {
 protected:
  void SetUp() override {
    AppClipHarnessTest::SetUp();
    Register(&YORB::Ulka::Engine::Cut::Plugins::RegisterLibraryClips);
    renderer.overrideSet = &controller.GetOverrideSet();
    World().camera.screenEnv = &controller;
  }
  void TearDown() override {
    World().camera.screenEnv = nullptr;
    YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(true);
    AppClipHarnessTest::TearDown();
  }

  // The sample's glare clip, held by its curves, ending before its block.
  static CutDataFiles::CutFileWriter SampleGlareCut() {
    namespace Records = CutDataFiles::LibraryClips;
    constexpr float lastFrame = static_cast<float>(kClipFrames);
    Records::GlareSpec glare;
    glare.end = kClipFrames * ClipHarness::kFrameTicks;
    glare.enable = 1;
    glare.keyed = 1;
    glare.use[0] = glare.use[1] = glare.use[2] = 1;
    glare.useMode = 1;
    glare.mode = 1;
    glare.curves = 0;
    CutDataFiles::CutFileWriter writer =
        ClipHarness::OneClipCut(SampleData::kGlareClip, SampleData::kPostEffectClipVersion,
                                Records::GlareRecord(glare), kBlockFrames * ClipHarness::kFrameTicks);
    writer.curves = {CutDataFiles::CurveTableEntry(CutDataFiles::CurveData(
        {{"Glare",
          {CutDataFiles::LinearCurve("tx", {{0.0f, SampleData::kMeadowGlareThreshold},
                                            {lastFrame, SampleData::kMeadowGlareThreshold}}),
           CutDataFiles::LinearCurve("ty", {{0.0f, SampleData::kMeadowGlareBrightness},
                                            {lastFrame, SampleData::kMeadowGlareBrightness}}),
           CutDataFiles::LinearCurve("tz", {{0.0f, SampleData::kMeadowGlareSaturation},
                                            {lastFrame, SampleData::kMeadowGlareSaturation}})}}}))};
    return writer;
  }

  RendererRecord renderer;
  Controllers::TalmereScreenEnvController controller{renderer};
};

TEST_F(SamplePostEffectRun, ApplyPassesCarryTheCutsGlareWhileItsClipRunsAndTheMapsAfter) {
  Start(SampleGlareCut());
  int cutFrames = 0;
  int mapFramesAfter = 0;
  bool clipEnded = false;
  for (int frame = 0; frame < kBlockFrames; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    renderer.applied.clear();
    controller.Update(YORB::Ulka::Engine::Common::FrameTicks(ClipHarness::kFrameTicks));
    // The glare that stays in force is the last one of the pass.
    const Applied* inForce = nullptr;
    for (const Applied& a : renderer.applied) {
      if ((a.groups & PostEffectParameter::kGlare) != 0) inForce = &a;
    }
    ASSERT_NE(inForce, nullptr) << "every pass applies the glare";
    const bool cutsGlareOn =
        Instances().GetTalmerePostEffectListener()->GetParameterBlock()->glare.enabled != 0;
    if (cutsGlareOn) {
      ASSERT_FALSE(clipEnded);
      ++cutFrames;
      EXPECT_TRUE(inForce->overrideSet);
      EXPECT_EQ(inForce->glareEnabled, 1);
      EXPECT_FLOAT_EQ(inForce->glareThreshold, SampleData::kMeadowGlareThreshold);
      EXPECT_EQ(controller.GetOverrideMask(), PostEffectParameter::kGlare);
    } else if (cutFrames > 0) {
      clipEnded = true;
      ++mapFramesAfter;
      EXPECT_FALSE(inForce->overrideSet);
      EXPECT_EQ(inForce->glareEnabled, 1);
      EXPECT_FLOAT_EQ(inForce->glareThreshold, kMapThreshold);
      EXPECT_EQ(controller.GetOverrideMask(), 0u);
    }
  }
  EXPECT_GE(cutFrames, kClipFrames - 1);
  EXPECT_GE(mapFramesAfter, 1);
}

}  // namespace Application::Scene::Cut::Listeners::sample_post_effect_run_test
