// The loading screen on a manual clock: counted shows and hides (the count
// may go below 0), the one-second fades of the form's root, and shows and
// hides that come before the form has loaded.

#include "Application/Main/Element/Window/NowLoading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tools/UiMarkup/DialogFormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Application::Main::Element::Window::now_loading_test {
namespace {

constexpr int kMaxFrames = 5000;
constexpr float kTolerance = 1.0e-4f;

std::string LoadingForm() {
  std::string text;
  std::string error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(
      Tools::UiMarkup::MakeDialogForm({"Window_NowLoading", "TextBlock_Loading", {}}), &text, &error))
      << error;
  return text;
}

class NowLoadingTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // The screen's file is not in the test's data: the written form is loaded
  // in its place.
  bool Load() {
    form_ = LoadingForm();
    if (!screen_.LoadFormFromMemory(form_.data(), static_cast<std::uint32_t>(form_.size()))) return false;
    for (int frame = 0; frame < kMaxFrames && !screen_.IsLoaded(); ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return screen_.IsLoaded();
  }
  // `ms` of wall time and one timer pass.
  void Advance(std::uint64_t ms) {
    now_ += ms;
    Tovi::Threading::Timer::ProcessTimers(now_);
  }
  Tovi::FrameworkElement* Root() const { return screen_.GetForm()->GetRootWindow(); }
  bool RootVisible() const { return Root()->GetVisibility() == Tovi::Visibility::Visible; }
  float Opacity() const { return Root()->GetVisualOpacity(); }

  Tovi::Markup::Elements::ElementRegistration registration_;
  // One clock for the timer passes and the screen's wall time; earlier
  // tests of this program moved the thread's timer clock.
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
  std::string form_;
  NowLoading screen_{nullptr, [this] { return now_; }};
};

TEST_F(NowLoadingTest, ShowsAndHidesAreCountedAndMayGoBelowZero) {
  ASSERT_TRUE(Load());
  enum Op { kShow, kShowOnce, kHide, kHideIfShown, kForceHide };
  struct Step {
    const char* name;
    Op op;
    std::int32_t count;
    bool shown;
  };
  const Step steps[] = {
      {"show", kShow, 1, true},
      {"show again", kShow, 2, true},
      {"a show once while up does not count", kShowOnce, 2, true},
      {"one hide of two: still up", kHide, 1, true},
      {"the second hide takes it down", kHide, 0, false},
      {"a hide only if shown at 0 does nothing", kHideIfShown, 0, false},
      {"an unbalanced hide goes below 0", kHide, -1, false},
      {"a show then brings it to 0 and shows nothing", kShow, 0, false},
      {"a show once at 0 counts", kShowOnce, 1, true},
      {"show", kShow, 2, true},
      {"force hide with any count", kForceHide, 0, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    switch (step.op) {
      case kShow:
        screen_.Show(false, false);
        break;
      case kShowOnce:
        screen_.Show(false, true);
        break;
      case kHide:
        screen_.Hide(false, false);
        break;
      case kHideIfShown:
        screen_.Hide(false, true);
        break;
      case kForceHide:
        screen_.ForceHide(false);
        break;
    }
    EXPECT_EQ(step.count, screen_.GetCount());
    EXPECT_EQ(step.shown, screen_.IsShown());
    EXPECT_EQ(step.shown, RootVisible());
  }
}

TEST_F(NowLoadingTest, FadesTakeOneSecondOfWallTimeAndTheFadeOutHidesTheRoot) {
  ASSERT_TRUE(Load());
  screen_.Show(true, false);
  EXPECT_TRUE(screen_.IsFading());
  EXPECT_TRUE(RootVisible());
  EXPECT_EQ(0.0f, Opacity());
  Advance(0);
  Advance(500);
  EXPECT_NEAR(0.5f, Opacity(), kTolerance);
  Advance(501);
  EXPECT_EQ(1.0f, Opacity());
  EXPECT_FALSE(screen_.IsFading());

  screen_.Hide(true, false);
  EXPECT_TRUE(screen_.IsFading());
  Advance(0);
  Advance(250);
  EXPECT_NEAR(0.75f, Opacity(), kTolerance);
  EXPECT_TRUE(screen_.IsShown());
  Advance(800);
  EXPECT_EQ(0.0f, Opacity());
  EXPECT_FALSE(screen_.IsFading());
  EXPECT_FALSE(screen_.IsShown());
  EXPECT_FALSE(RootVisible());

  // A later show opens it again and restarts the fade from 0.
  screen_.Show(true, false);
  EXPECT_TRUE(RootVisible());
  EXPECT_EQ(0.0f, Opacity());
}

TEST_F(NowLoadingTest, ShowsAndHidesBeforeTheLoadOnlyCountAndTheLoadAppliesTheCount) {
  screen_.Show(false, false);
  screen_.Hide(false, false);
  EXPECT_EQ(0, screen_.GetCount());
  ASSERT_TRUE(Load());
  EXPECT_FALSE(screen_.IsShown());
  EXPECT_FALSE(RootVisible()) << "a show cancelled during the load shows nothing";
  EXPECT_FALSE(Root()->GetIsHitTestVisible());
  EXPECT_EQ(NowLoading::kDrawOrder, Root()->GetDrawOrder());
}

TEST_F(NowLoadingTest, AShowDuringTheLoadBringsTheScreenUpWhenItHasLoaded) {
  screen_.Show(false, false);
  screen_.Show(false, false);
  screen_.Hide(false, false);
  EXPECT_TRUE(screen_.IsShown());
  ASSERT_TRUE(Load());
  EXPECT_EQ(1, screen_.GetCount());
  EXPECT_TRUE(RootVisible());
  EXPECT_EQ(1.0f, Opacity());
}

}  // namespace
}  // namespace Application::Main::Element::Window::now_loading_test
