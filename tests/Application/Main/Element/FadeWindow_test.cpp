// The fade window on a manual toolkit clock: opaque black at start, fades by
// 1/frames a tick from where the opacity stands, covering until a fade to
// transparent has finished, and the reset that hides it but keeps it
// covering.

#include "Application/Main/Element/FadeWindow.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Threading/Timer.h"

namespace Application::Main::Element::fade_window_test {
namespace {

constexpr float kTolerance = 1.0e-5f;
constexpr std::int32_t kThirtyFrames = 30;

class FadeWindowTest : public ::testing::Test {
 protected:
  // One timer pass a period later: one tick of a running fade.
  void Tick() {
    now_ += FadeWindow::kFadePeriodMs;
    Tovi::Threading::Timer::ProcessTimers(now_);
  }
  void Ticks(int count) {
    for (int tick = 0; tick < count; ++tick) Tick();
  }
  bool IsVisible() const { return window_.GetVisibility() == Tovi::Visibility::Visible; }

  // The passes of earlier tests in this program set the thread's clock.
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
  FadeWindow window_{1280.0f, 720.0f};
};

TEST_F(FadeWindowTest, StartsShownOpaqueBlackAndIdle) {
  EXPECT_TRUE(IsVisible());
  EXPECT_EQ(1.0f, window_.GetAlpha());
  EXPECT_EQ((Tovi::Media::Color{1.0f, 0.0f, 0.0f, 0.0f}), window_.GetBackground());
  EXPECT_FALSE(window_.IsBusy());
  EXPECT_FALSE(window_.IsCovering());
  EXPECT_FALSE(window_.GetIsHitTestVisible());
  EXPECT_EQ(Tovi::DragMode::NoDrag, window_.GetDragMode());
  EXPECT_EQ(1.0f, window_.GetDrawOrder());
  EXPECT_EQ(1280.0f, window_.GetWidth());
  Ticks(3);
  EXPECT_EQ(1.0f, window_.GetAlpha()) << "no timer runs before a fade";
}

TEST_F(FadeWindowTest, AThirtyFrameFadeInFollowsOneThirtiethPerTickAndEndsOnTheThirtieth) {
  window_.FadeIn(kThirtyFrames, true);
  EXPECT_TRUE(window_.IsBusy());
  EXPECT_TRUE(window_.IsCovering());
  EXPECT_EQ((Tovi::Media::Color{1.0f, 1.0f, 1.0f, 1.0f}), window_.GetBackground()) << "white";
  for (int tick = 1; tick <= kThirtyFrames; ++tick) {
    SCOPED_TRACE(tick);
    Tick();
    const float expected = 1.0f - static_cast<float>(tick) / kThirtyFrames;
    EXPECT_NEAR(expected, window_.GetAlpha(), kTolerance);
    EXPECT_NEAR(expected, window_.GetBackground().a, kTolerance);
    EXPECT_EQ(1.0f, window_.GetBackground().r) << "the shade stays";
    EXPECT_EQ(tick < kThirtyFrames, window_.IsBusy());
    EXPECT_EQ(tick < kThirtyFrames, window_.IsCovering());
  }
  EXPECT_EQ(0.0f, window_.GetAlpha());
  EXPECT_TRUE(IsVisible()) << "shown and transparent after the fade";
  Ticks(2);
  EXPECT_EQ(0.0f, window_.GetAlpha()) << "the timer stopped";
}

TEST_F(FadeWindowTest, FadesEndAsTheFlagsSay) {
  struct Case {
    const char* name;
    std::int32_t outFrames;  // a fade to opaque first, from transparent (0: none)
    std::int32_t outTicks;   // ticks of it before the fade in (-1: to its end)
    std::int32_t inFrames;
    std::int32_t ticksToEnd;  // ticks of the fade in until it is no longer busy
    float alphaAtFadeIn;
  };
  const Case cases[] = {
      {"frames 0 counts as 1", 0, 0, 0, 1, 1.0f},
      {"a negative count too", 0, 0, -4, 1, 1.0f},
      {"ten frames from opaque", 0, 0, 10, 10, 1.0f},
      {"a fade out stopped half way: the fade in ends early", 10, 5, 10, 5, 0.5f},
      {"a full fade out then in", 4, -1, 4, 4, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FadeWindow window(640.0f, 480.0f);
    if (c.outFrames > 0) {
      window.Reset();
      window.FadeOut(c.outFrames, false);
      EXPECT_NEAR(1.0f / static_cast<float>(c.outFrames), window.GetStep(), kTolerance);
      for (int tick = 0; tick < (c.outTicks < 0 ? c.outFrames : c.outTicks); ++tick) {
        now_ += FadeWindow::kFadePeriodMs;
        Tovi::Threading::Timer::ProcessTimers(now_);
      }
      EXPECT_EQ(c.outTicks >= 0, window.IsBusy());
      EXPECT_TRUE(window.IsCovering()) << "a fade to opaque keeps covering";
    }
    EXPECT_NEAR(c.alphaAtFadeIn, window.GetAlpha(), kTolerance);
    window.FadeIn(c.inFrames, false);
    const float frames = static_cast<float>(c.inFrames > 0 ? c.inFrames : 1);
    EXPECT_NEAR(-1.0f / frames, window.GetStep(), kTolerance) << "the full-range step";
    int ticks = 0;
    while (window.IsBusy() && ticks < 100) {
      now_ += FadeWindow::kFadePeriodMs;
      Tovi::Threading::Timer::ProcessTimers(now_);
      ++ticks;
    }
    EXPECT_EQ(c.ticksToEnd, ticks);
    EXPECT_EQ(0.0f, window.GetAlpha());
    EXPECT_FALSE(window.IsCovering());
  }
}

TEST_F(FadeWindowTest, AFadeInWhenTransparentOnlyHidesAndAFadeOutWhenOpaqueDoesNothing) {
  window_.FadeOut(kThirtyFrames, true);
  EXPECT_FALSE(window_.IsBusy());
  EXPECT_FALSE(window_.IsCovering());
  EXPECT_EQ(0.0f, window_.GetBackground().r) << "the colour is not touched";
  window_.FadeIn(1, false);
  Tick();
  ASSERT_EQ(0.0f, window_.GetAlpha());
  window_.FadeIn(kThirtyFrames, false);
  EXPECT_FALSE(IsVisible());
  EXPECT_FALSE(window_.IsBusy());
  EXPECT_FALSE(window_.IsCovering());
}

TEST_F(FadeWindowTest, AResetHidesButCoversUntilAFadeToTransparentFinishes) {
  window_.FadeIn(kThirtyFrames, false);
  Ticks(3);
  window_.Reset();
  EXPECT_FALSE(IsVisible());
  EXPECT_EQ(0.0f, window_.GetAlpha());
  EXPECT_EQ((Tovi::Media::Color{0.0f, 0.0f, 0.0f, 0.0f}), window_.GetBackground());
  EXPECT_TRUE(window_.IsCovering());
  EXPECT_TRUE(window_.IsBusy()) << "the busy flag keeps its value";
  Ticks(2);
  EXPECT_EQ(0.0f, window_.GetAlpha()) << "the timer stopped";
  window_.FadeOut(2, false);
  EXPECT_TRUE(IsVisible());
  Ticks(2);
  EXPECT_EQ(1.0f, window_.GetAlpha());
  EXPECT_TRUE(window_.IsCovering()) << "opaque: still covering";
  window_.FadeIn(2, false);
  Ticks(2);
  EXPECT_FALSE(window_.IsCovering());
}

TEST_F(FadeWindowTest, FadeOutAndInRunsBothWaysOnce) {
  window_.FadeIn(1, false);
  Tick();
  window_.FadeOutAndIn(2, false);
  Ticks(2);
  EXPECT_EQ(1.0f, window_.GetAlpha());
  EXPECT_TRUE(window_.IsBusy()) << "reversed at the top";
  Ticks(2);
  EXPECT_EQ(0.0f, window_.GetAlpha());
  EXPECT_FALSE(window_.IsBusy());
  EXPECT_FALSE(window_.IsCovering());
}

}  // namespace
}  // namespace Application::Main::Element::fade_window_test
