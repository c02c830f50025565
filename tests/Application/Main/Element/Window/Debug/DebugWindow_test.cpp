// The debug window's menu stack and display state: the start menu on an
// empty stack, the top menu as content from the next tick, closing menus,
// the four-state display toggle and first-occurrence removal.

#include "Application/Main/Element/Window/Debug/DebugWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "DebugTestSupport.h"

namespace Application::Main::Element::Window::Debug::debug_window_test {
namespace {

using Yorb::Misc::Utf8String;

class DebugWindowTest : public ::testing::Test {
 protected:
  bool Visible() { return window_.GetToolkitWindow().GetVisibility() == ::Tovi::Visibility::Visible; }

  support::DebugDesk desk_;
  support::RecordingTargets targets_;
  int starts_ = 0;
  // A plain menu stands in for the start menu.
  DebugWindow window_{targets_, DebugFolders{}, [this](DebugWindow& w) {
                        ++starts_;
                        new DebugMenu(w, Utf8String("StartMenu"), false);
                      }};
};

TEST_F(DebugWindowTest, TheStartMenuBecomesTheContentOnTheTickAfterItsCreation) {
  window_.Tick();
  ASSERT_EQ(1U, window_.GetMenus().size());
  EXPECT_EQ(1, starts_);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(nullptr, window_.GetShownMenu());
  window_.Tick();
  EXPECT_EQ(window_.GetTop(), window_.GetShownMenu());
  EXPECT_EQ(static_cast<::Tovi::UIElement*>(window_.GetTop()),
            window_.GetToolkitWindow().GetContent().GetElement());
  EXPECT_EQ(16, window_.GetToolkitWindow().GetFontSize());
}

TEST_F(DebugWindowTest, AClosedTopGivesWayToTheMenuBelowAndAnEmptyStackShowsAgain) {
  window_.Tick();
  window_.Tick();
  DebugMenu* start = window_.GetTop();
  auto* sub = new DebugMenu(window_, Utf8String("Sub"), false);
  window_.Tick();
  EXPECT_EQ(sub, window_.GetShownMenu());
  sub->Close();
  window_.Tick();
  EXPECT_EQ(std::vector<DebugMenu*>{start}, window_.GetMenus());
  EXPECT_EQ(start, window_.GetShownMenu());
  // Hidden by request, a new top does not show the window...
  window_.RequestHide();
  window_.GetToolkitWindow().Hide();
  new DebugMenu(window_, Utf8String("Other"), false);
  window_.Tick();
  EXPECT_FALSE(Visible());
  // ...but an empty stack does.
  for (DebugMenu* menu : window_.GetMenus()) menu->Close();
  window_.Tick();
  EXPECT_EQ(2, starts_);
  EXPECT_TRUE(Visible());
  EXPECT_FALSE(window_.IsShown()) << "the display state stays as it was";
}

TEST_F(DebugWindowTest, TheDisplayToggleCountsThroughFourStates) {
  struct Step {
    std::uint32_t state;
    bool shown;
  };
  const Step steps[] = {{1, true}, {2, false}, {3, false}, {0, true}, {1, true}};
  for (const Step& step : steps) {
    window_.ToggleDisplay();
    EXPECT_EQ(step.state, window_.GetDisplayState());
    EXPECT_EQ(step.shown, window_.IsShown()) << step.state;
    EXPECT_EQ(step.shown, Visible()) << step.state;
  }
  window_.RequestHide();
  EXPECT_EQ(2U, window_.GetDisplayState());
  window_.ResetDisplayState();
  EXPECT_EQ(0U, window_.GetDisplayState());
  EXPECT_TRUE(Visible()) << "a reset shows or hides nothing";
}

TEST_F(DebugWindowTest, RemovingAMenuTakesItsFirstOccurrenceOnly) {
  auto* a = new DebugMenu(window_, Utf8String("A"), false);
  auto* b = new DebugMenu(window_, Utf8String("B"), false);
  window_.PushMenu(a);
  window_.PushMenu(nullptr);
  EXPECT_EQ((std::vector<DebugMenu*>{a, b, a}), window_.GetMenus());
  window_.RemoveMenu(a);
  EXPECT_EQ((std::vector<DebugMenu*>{b, a}), window_.GetMenus());
  window_.RemoveMenu(nullptr);
  window_.RemoveMenu(a);
  window_.RemoveMenu(a);
  EXPECT_EQ(std::vector<DebugMenu*>{b}, window_.GetMenus());
  delete a;
}

TEST_F(DebugWindowTest, AMenuPushedTwiceIsDeletedOnceWhenItClosesOrTheWindowGoes) {
  auto* twice = new DebugMenu(window_, Utf8String("Twice"), false);
  window_.PushMenu(twice);
  twice->Close();
  window_.Tick();
  EXPECT_EQ(1, starts_) << "both places left; the stack was empty";
  {
    DebugWindow other{targets_, DebugFolders{}, nullptr};
    auto* kept = new DebugMenu(other, Utf8String("Kept"), false);
    other.PushMenu(kept);
    EXPECT_EQ(2U, other.GetMenus().size());
  }
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::debug_window_test
