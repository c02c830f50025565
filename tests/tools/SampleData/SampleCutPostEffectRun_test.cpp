// The meadow cut's post-effect clips as the sample data writes them (its
// glare over the scene block, its depth of field over the close-up), played
// through the application's post-effect listener into a real
// screen-environment controller on the cut's camera. Every apply pass while
// a clip runs leaves the cut's values of its group in force; before the clip
// and from the pass after it switched its filter off, the map's.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Scene/Cut/Listeners/TalmereCutPostEffectListener.h"
#include "Application/Scene/Environment/TalmereScreenEnvController.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/support/AppClipHarness.h"
#include "tools/SampleData/SampleCutShots.h"

namespace SampleData::sample_cut_post_effect_run_test {

namespace AppClipHarness = TestSupport::AppClipHarness;
namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Controllers = Application::Scene::Controllers;
using Controllers::PostEffectParameter;

constexpr std::size_t kMeadow = 0;
constexpr int kSceneFrames = 45;
constexpr float kMapThreshold = 1.3f;
constexpr float kMapFocus = 123.0f;

// The map's one screen-environment area, with a glare and a depth of field
// of its own.
struct MapArea : Controllers::IScreenEnvArea {
  MapArea() {
    set.glare.enabled = 1;
    set.glare.threshold = kMapThreshold;
    set.depthOfField.enabled = 1;
    set.depthOfField.focusDistance = kMapFocus;
  }
  const char* GetName() const override { return "meadow"; }
  PostEffectParameter set;
};

// What one apply handed the renderer.
struct Applied {
  std::uint32_t groups;
  bool overrideSet;
  PostEffectParameter::Glare glare;
  PostEffectParameter::DepthOfField depthOfField;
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
    applied.push_back({groups, &set == overrideSet, set.glare, set.depthOfField});
  }
  MapArea map;
  const PostEffectParameter* overrideSet = nullptr;
  std::vector<Applied> applied;
};

class SampleCutPostEffectRun : public AppClipHarness::AppClipHarnessTest {
 protected:
  void SetUp() override {
    AppClipHarnessTest::SetUp();
    Register(&YORB::Ulka::Engine::Cut::Plugins::RegisterLibraryClips);
    Register(&ClipHarness::SpanClip::Register);
    renderer.overrideSet = &controller.GetOverrideSet();
    World().camera.screenEnv = &controller;
  }
  void TearDown() override {
    World().camera.screenEnv = nullptr;
    YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(true);
    AppClipHarnessTest::TearDown();
  }

  // The last apply of the pass that carried the group: the one in force.
  const Applied* InForce(std::uint32_t group) const {
    const Applied* found = nullptr;
    for (const Applied& a : renderer.applied) {
      if ((a.groups & group) != 0) found = &a;
    }
    return found;
  }

  RendererRecord renderer;
  Controllers::TalmereScreenEnvController controller{renderer};
};

TEST_F(SampleCutPostEffectRun, ApplyPassesCarryTheCutsValuesWhileItsClipsRunAndTheMapsOtherwise) {
  const auto sceneTicks = static_cast<std::uint32_t>(kSceneFrames * ClipHarness::kFrameTicks);
  ClipHarness::Bytes span;
  ClipHarness::PutValue<std::int32_t>(span, static_cast<std::int32_t>(sceneTicks));
  CutDataFiles::CutFileWriter writer =
      ClipHarness::OneClipCut(ClipHarness::SpanClip::kName, 0, span, sceneTicks);
  ASSERT_EQ(AddCutPostEffectClips(writer, kMeadow, 0, sceneTicks), 2u);
  Start(writer);

  const PostEffectParameter& cut = *Instances().GetTalmerePostEffectListener()->GetParameterBlock();
  int glareCutPasses = 0, glareMapPassesAfter = 0;
  int focusCutPasses = 0, focusMapPassesBefore = 0, focusMapPassesAfter = 0;
  for (int frame = 0; frame < kSceneFrames; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    renderer.applied.clear();
    controller.Update(YORB::Ulka::Engine::Common::FrameTicks(ClipHarness::kFrameTicks));
    const Applied* glare = InForce(PostEffectParameter::kGlare);
    const Applied* focus = InForce(PostEffectParameter::kDepthOfField);
    ASSERT_NE(glare, nullptr);
    ASSERT_NE(focus, nullptr);

    if (cut.glare.enabled != 0) {
      ++glareCutPasses;
      EXPECT_TRUE(glare->overrideSet);
      EXPECT_FLOAT_EQ(glare->glare.threshold, kMeadowGlareThreshold);
      EXPECT_FLOAT_EQ(glare->glare.brightness, kMeadowGlareBrightness);
    } else {
      ASSERT_GT(glareCutPasses, 0) << "the glare runs from the block's start";
      ++glareMapPassesAfter;
      EXPECT_FALSE(glare->overrideSet);
      EXPECT_FLOAT_EQ(glare->glare.threshold, kMapThreshold);
    }

    if (cut.depthOfField.enabled != 0) {
      ++focusCutPasses;
      EXPECT_TRUE(focus->overrideSet);
      EXPECT_FLOAT_EQ(focus->depthOfField.focusDistance, cut.depthOfField.focusDistance);
      EXPECT_NE(focus->depthOfField.focusDistance, kMapFocus);
    } else {
      if (focusCutPasses == 0) {
        ++focusMapPassesBefore;
      } else {
        ++focusMapPassesAfter;
      }
      EXPECT_FALSE(focus->overrideSet);
      EXPECT_FLOAT_EQ(focus->depthOfField.focusDistance, kMapFocus);
    }
  }
  EXPECT_GE(glareCutPasses, kSceneFrames - 3);
  EXPECT_GE(glareMapPassesAfter, 1);
  EXPECT_GE(focusMapPassesBefore, kSceneFrames / 2);
  EXPECT_GE(focusCutPasses, 5);
  EXPECT_GE(focusMapPassesAfter, 1);
}

}  // namespace SampleData::sample_cut_post_effect_run_test
