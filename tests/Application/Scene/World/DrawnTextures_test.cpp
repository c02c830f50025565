// When the windows' drawing says a texture has been shown fully opaque for
// some frames in a row: the rule the start-up pictures wait on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/World/DrawnTextures.h"

namespace Application::Scene::World::drawn_textures_test {

constexpr char kCard[] = "/client/tovi/system/common/ESRB.win32.gtex";
constexpr float kCardArea = 326.0f * 432.0f;
constexpr float kScreenArea = 1280.0f * 720.0f;

// What one frame draws, in order: a texture at an alpha, or a plain fill
// over the screen or over a small part of it.
struct Step {
  enum Kind { kCard, kFillScreen, kFillSmall } kind;
  float alpha;
};

struct Case {
  const char* name;
  std::vector<std::vector<Step>> frames;
  std::uint32_t opaqueFrames;
};

class DrawnTexturesRule : public ::testing::TestWithParam<Case> {};

TEST_P(DrawnTexturesRule, CountsTheFramesInARowWithTheTextureFullyShown) {
  DrawnTextures drawn;
  drawn.SetWatching(true);
  for (const std::vector<Step>& frame : GetParam().frames) {
    for (const Step& step : frame) {
      switch (step.kind) {
        case Step::kCard:
          drawn.Drawn(kCard, step.alpha, kCardArea);
          break;
        case Step::kFillScreen:
          drawn.Covered(step.alpha, kScreenArea);
          break;
        case Step::kFillSmall:
          drawn.Covered(step.alpha, 20.0f * 20.0f);
          break;
      }
    }
    drawn.EndFrame();
  }
  EXPECT_EQ(drawn.OpaqueFrames("ESRB.win32.gtex"), GetParam().opaqueFrames);
  EXPECT_EQ(drawn.OpaqueFrames("esrb.WIN32.gtex"), GetParam().opaqueFrames) << "file names in any case";
  EXPECT_EQ(drawn.OpaqueFrames("\\client\\tovi\\system\\common\\ESRB.win32.gtex"), GetParam().opaqueFrames);
  EXPECT_EQ(drawn.OpaqueFrames("YorbLogoPhaseHd_14.win32.gtex"), 0u) << "a texture never drawn";
  EXPECT_EQ(drawn.GetFrames(), GetParam().frames.size());
}

const Step kOpaque{Step::kCard, 1.0f};
const Step kHalf{Step::kCard, 0.5f};

INSTANTIATE_TEST_SUITE_P(
    Frames, DrawnTexturesRule,
    ::testing::Values(
        Case{"three_opaque_frames", {{kOpaque}, {kOpaque}, {kOpaque}}, 3},
        Case{"fading_in_then_opaque", {{kHalf}, {Step{Step::kCard, 0.9f}}, {kOpaque}, {kOpaque}}, 2},
        Case{"just_under_opaque", {{Step{Step::kCard, 0.98f}}, {Step{Step::kCard, 0.98f}}}, 0},
        Case{"at_the_opaque_threshold", {{Step{Step::kCard, 0.99f}}}, 1},
        Case{"a_missing_frame_starts_again", {{kOpaque}, {kOpaque}, {}, {kOpaque}}, 1},
        Case{"a_half_frame_starts_again", {{kOpaque}, {kOpaque}, {kHalf}}, 0},
        Case{"under_the_fade_window",
             {{kOpaque, Step{Step::kFillScreen, 0.5f}}, {kOpaque, Step{Step::kFillScreen, 0.2f}}},
             0},
        Case{"the_fade_window_transparent", {{kOpaque, Step{Step::kFillScreen, 0.0f}}, {kOpaque}}, 2},
        Case{"a_black_background_below_the_card", {{Step{Step::kFillScreen, 1.0f}, kOpaque}}, 1},
        Case{"a_small_fill_over_part_of_it", {{kOpaque, Step{Step::kFillSmall, 1.0f}}}, 1},
        Case{"drawn_twice_the_best_counts", {{kHalf, kOpaque}}, 1}, Case{"nothing_drawn", {{}, {}}, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The log runs only while a picture waits on it: unwatched frames count for
// nothing, and a pause in the watching starts every run again.
TEST(DrawnTexturesWatch, OnlyWatchedFramesCount) {
  DrawnTextures drawn;
  for (int frame = 0; frame < 3; ++frame) {
    drawn.Drawn(kCard, 1.0f, kCardArea);
    drawn.EndFrame();
  }
  EXPECT_EQ(drawn.OpaqueFrames(kCard), 0u);
  EXPECT_EQ(drawn.GetFrames(), 0u);
  drawn.SetWatching(true);
  for (int frame = 0; frame < 2; ++frame) {
    drawn.Drawn(kCard, 1.0f, kCardArea);
    drawn.EndFrame();
  }
  EXPECT_EQ(drawn.OpaqueFrames(kCard), 2u);
  drawn.SetWatching(false);
  EXPECT_EQ(drawn.OpaqueFrames(kCard), 0u);
  drawn.SetWatching(true);
  drawn.Drawn(kCard, 1.0f, kCardArea);
  drawn.EndFrame();
  EXPECT_EQ(drawn.OpaqueFrames(kCard), 1u);
}

}  // namespace Application::Scene::World::drawn_textures_test
