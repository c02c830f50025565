// The container with the fade window and the loading-screen form in place
// of its stand-ins: fades step on the window's 33-ms timer, not per main
// tick, and gate input until a fade to transparent has finished; the
// loading screen's count may go below 0; both go with Shutdown.

#include "Application/Main/Element/Window/ToolkitOverlays.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Main::Element::Window::toolkit_overlays_test {
namespace {

class ToolkitOverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseToolkitOverlays(container_, [this] { return clockMs_; });
    container_.CreateManagers();
  }
  void TearDown() override {
    container_.Shutdown();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }
  // Timer passes a fade period apart until the fade ends; the passes taken.
  int StepsUntilStill(int limit) {
    int steps = 0;
    while (container_.IsFading() && steps < limit) {
      now_ += FadeWindow::kFadePeriodMs;
      Tovi::Threading::Timer::ProcessTimers(now_);
      ++steps;
    }
    return steps;
  }

  TestSupport::RoutedEventsInstalled events_;
  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
  std::uint64_t clockMs_ = 5000;
};

TEST_F(ToolkitOverlaysTest, FadesStepOnTheWindowsTimerAndGateInputUntilTransparent) {
  ASSERT_NE(nullptr, container_.GetFadeWindow());
  EXPECT_EQ(nullptr, container_.GetScreenFade()) << "no stand-in beside the window";
  EXPECT_EQ(1.0f, container_.GetFadeWindow()->GetAlpha()) << "the program starts behind black";
  EXPECT_FALSE(container_.IsInputBlocked());

  container_.FadeIn(false);
  EXPECT_TRUE(container_.IsFading());
  EXPECT_TRUE(container_.IsInputBlocked());
  for (int tick = 0; tick < 5; ++tick) container_.Update();
  EXPECT_EQ(1.0f, container_.GetFadeWindow()->GetAlpha()) << "main ticks alone do not step the window";
  EXPECT_EQ(TalmereElementContainer::kFadeFrames, StepsUntilStill(100));
  EXPECT_EQ(0.0f, container_.GetFadeWindow()->GetAlpha());
  EXPECT_FALSE(container_.IsInputBlocked()) << "a finished fade to transparent frees the input";

  container_.FadeOut(true);
  EXPECT_EQ(TalmereElementContainer::kFadeFrames, StepsUntilStill(100));
  EXPECT_EQ(1.0f, container_.GetFadeWindow()->GetAlpha());
  EXPECT_TRUE(container_.IsInputBlocked()) << "an opaque screen keeps covering";
  container_.ResetFade();
  EXPECT_FALSE(container_.IsFading());
  EXPECT_EQ(0.0f, container_.GetFadeWindow()->GetAlpha());
}

TEST_F(ToolkitOverlaysTest, TheLoadingFormsCountMayGoBelowZeroAndOnlyAPositiveCountHoldsInput) {
  struct Step {
    const char* name;
    int op;  // 0 show, 1 hide, 2 hide only when shown, 3 force hide
    std::int32_t count;
  };
  const Step steps[] = {
      {"a show", 0, 1},
      {"a second show", 0, 2},
      {"a forced hide", 3, 0},
      {"an unbalanced hide", 1, -1},
      {"a hide only when shown at -1 still counts", 2, -2},
      {"a show brings it back toward 0", 0, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::int32_t answer = 0;
    switch (step.op) {
      case 0:
        container_.ShowLoading(false, false);
        break;
      case 1:
        answer = container_.HideLoading(false, false);
        break;
      case 2:
        answer = container_.HideLoading(false, true);
        break;
      default:
        answer = container_.ForceHideLoading(false);
        break;
    }
    auto* overlay = dynamic_cast<NowLoadingOverlay*>(container_.GetLoadingOverlay());
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(step.count, overlay->GetScreen().GetCount());
    if (step.op != 0) EXPECT_EQ(step.count, answer);
    EXPECT_EQ(step.count > 0, container_.IsLoadingOpen());
    EXPECT_EQ(step.count > 0, container_.IsInputBlocked());
  }
}

TEST_F(ToolkitOverlaysTest, ShutdownTakesBothAndTheNextManagersMakeThemAgainOrTheStandIns) {
  container_.Shutdown();
  EXPECT_EQ(nullptr, container_.GetFadeWindow());
  EXPECT_EQ(nullptr, container_.GetLoadingOverlay());
  container_.FadeIn(false);
  EXPECT_FALSE(container_.IsFading()) << "no fade outside the managers' time";
  container_.CreateManagers();
  EXPECT_NE(nullptr, container_.GetFadeWindow());
  container_.Shutdown();
  container_.SetToolkitOverlays({});
  container_.CreateManagers();
  EXPECT_EQ(nullptr, container_.GetFadeWindow());
  EXPECT_NE(nullptr, container_.GetScreenFade());
}

}  // namespace
}  // namespace Application::Main::Element::Window::toolkit_overlays_test
