// The container with the fade window and the loading-screen form in place
// of its stand-ins: on the toolkit's timer pass fades step on the window's
// 33-ms timer, not per main tick, and gate input until a fade to
// transparent has finished; the loading screen's count may go below 0; both
// go with Shutdown. On main ticks (the program's way) both overlays step
// once per tick of the frame clock, so slow, fast and jumping host clocks
// see the same alphas and opacities tick by tick.

#include "Application/Main/Element/Window/ToolkitOverlays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tools/UiMarkup/DialogFormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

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

// The host clock's gaps between the main module's toolkit passes, one a
// main tick, taken in turn.
struct HostClock {
  const char* name;
  std::vector<Tovi::Threading::ClockTime> gaps;
};
const HostClock kHosts[] = {
    {"a host at the tick's pace", {33, 34, 33}},
    {"a fast host", {1}},
    {"a slow host", {400}},
    {"a host clock that jumps", {0, 2, 900, 5, 33}},
};
constexpr int kTickLimit = 100;
constexpr int kLoadFrameLimit = 5000;

class MainTickOverlaysTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // One main tick as the main module runs it: the container's update, then
  // the toolkit's timer pass on the host clock.
  void MainTick(TalmereElementContainer& container, const HostClock& host) {
    container.Update();
    now_ += host.gaps[gap_++ % host.gaps.size()];
    Tovi::Threading::Timer::ProcessTimers(now_);
  }

  // The loading form from memory (its file is not in the test's data); the
  // container's background loader hands it over on host-clock passes.
  bool LoadForm(NowLoading& screen) {
    std::string error;
    if (!Tools::UiMarkup::WriteMarkupDocument(
            Tools::UiMarkup::MakeDialogForm({"Window_NowLoading", "TextBlock_Loading", {}}), &form_, &error))
      return false;
    if (!screen.LoadFormFromMemory(form_.data(), static_cast<std::uint32_t>(form_.size()))) return false;
    for (int frame = 0; frame < kLoadFrameLimit && !screen.IsLoaded(); ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      Tovi::Markup::XamlReaderAsync::UpdateLoader();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return screen.IsLoaded();
  }

  TestSupport::RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
  std::size_t gap_ = 0;
  std::string form_;
};

TEST_F(MainTickOverlaysTest, EachFadeStepIsOneMainTickWhateverTheHostClockDoes) {
  constexpr float kTolerance = 1.0e-5f;
  std::vector<float> reference;
  for (const HostClock& host : kHosts) {
    SCOPED_TRACE(host.name);
    TalmereElementContainer container{&sender_, config_, nullptr};
    UseToolkitOverlaysOnMainTicks(container);
    container.CreateManagers();
    FadeWindow* window = container.GetFadeWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(1.0f, window->GetAlpha()) << "the run starts behind black";

    // The first screen revealed, then a phase change's fade to black.
    std::vector<float> alphas;
    for (const bool out : {false, true}) {
      SCOPED_TRACE(out ? "fade out" : "fade in");
      if (out) {
        container.FadeOut(false);
      } else {
        container.FadeIn(false);
      }
      int ticks = 0;
      while (container.IsFading() && ticks < kTickLimit) {
        MainTick(container, host);
        ++ticks;
        alphas.push_back(window->GetAlpha());
        const float expected = static_cast<float>(ticks) / TalmereElementContainer::kFadeFrames;
        EXPECT_NEAR(out ? expected : 1.0f - expected, window->GetAlpha(), kTolerance) << "tick " << ticks;
      }
      EXPECT_EQ(TalmereElementContainer::kFadeFrames, ticks) << "a 30-frame fade takes 30 main ticks";
      EXPECT_EQ(out, container.IsInputBlocked());
      // More host time and ticks leave a finished fade where it is.
      MainTick(container, host);
      EXPECT_EQ(out ? 1.0f : 0.0f, window->GetAlpha());
    }
    if (reference.empty()) {
      reference = alphas;
    } else {
      EXPECT_EQ(reference, alphas) << "the same alphas tick by tick as at the tick's pace";
    }
    container.Shutdown();
  }
}

TEST_F(MainTickOverlaysTest, TheLoadingScreenFadesInAndOutAroundALoadInMainTicks) {
  constexpr float kTolerance = 1.0e-4f;
  // The one-second fade on a clock of 1/30 s a tick ends on the 31st tick
  // (the opacity reaches 1 on the 30th; only past 1 does the fade stop).
  constexpr int kLoadingFadeTicks = 31;
  std::vector<float> reference;
  for (const HostClock& host : kHosts) {
    SCOPED_TRACE(host.name);
    TalmereElementContainer container{&sender_, config_, nullptr};
    UseToolkitOverlaysOnMainTicks(container);
    container.CreateManagers();
    auto* overlay = dynamic_cast<NowLoadingOverlay*>(container.GetLoadingOverlay());
    ASSERT_NE(nullptr, overlay);
    NowLoading& screen = overlay->GetScreen();
    ASSERT_TRUE(LoadForm(screen));
    MainTickTimers* ticks = container.GetOverlayTicks();
    ASSERT_NE(nullptr, ticks);
    // The fade window's reveal first, so that only the loading screen holds
    // input below.
    container.FadeIn(false);
    for (int tick = 0; tick < kTickLimit && container.IsFading(); ++tick) MainTick(container, host);
    ASSERT_FALSE(container.IsInputBlocked());

    std::vector<float> opacities;
    for (const bool hide : {false, true}) {
      SCOPED_TRACE(hide ? "the load ends" : "a load begins");
      if (hide) {
        EXPECT_EQ(0, container.HideLoading(true, false));
        EXPECT_FALSE(container.IsLoadingOpen());
        EXPECT_FALSE(container.IsInputBlocked()) << "input is free once the count is 0";
      } else {
        container.ShowLoading(true, false);
        EXPECT_TRUE(container.IsLoadingOpen());
        EXPECT_TRUE(container.IsInputBlocked()) << "the loading screen holds input";
      }
      EXPECT_TRUE(container.IsLoadingAnimated());
      const Tovi::Threading::ClockTime start = ticks->GetNow();
      int steps = 0;
      while (screen.IsFading() && steps < kTickLimit) {
        MainTick(container, host);
        ++steps;
        const float t = static_cast<float>(static_cast<double>(ticks->GetNow() - start) / 1000.0);
        const float expected = hide ? (t > 1.0f ? 0.0f : 1.0f - t) : (t > 1.0f ? 1.0f : t);
        const float opacity = screen.GetForm()->GetRootWindow()->GetVisualOpacity();
        EXPECT_NEAR(expected, opacity, kTolerance) << "tick " << steps;
        opacities.push_back(opacity);
      }
      EXPECT_EQ(kLoadingFadeTicks, steps);
      EXPECT_EQ(!hide, screen.IsShown());
      EXPECT_EQ(!hide, screen.GetForm()->GetRootWindow()->GetVisibility() == Tovi::Visibility::Visible);
    }
    if (reference.empty()) {
      reference = opacities;
    } else {
      EXPECT_EQ(reference, opacities) << "the same opacities tick by tick as at the tick's pace";
    }
    container.Shutdown();
  }
}

}  // namespace
}  // namespace Application::Main::Element::Window::toolkit_overlays_test
