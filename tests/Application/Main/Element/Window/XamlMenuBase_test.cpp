// The menu base: a form loaded in the background, an open asked for before
// the load completes carried out once when it does, and closing.

#include "Application/Main/Element/Window/XamlMenuBase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"

namespace Application::Main::Element::Window::xaml_menu_base_test {
namespace {

constexpr const char* kForm = R"(<Window Name="Window_Menu"><Panel Name="Panel_Body"/></Window>)";
constexpr int kMaxFrames = 5000;

class CountingMenu : public XamlMenuBase {
 public:
  CountingMenu() : XamlMenuBase(nullptr) {}
  int loaded = 0;
  int opened = 0;
  int closed = 0;

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer&) override { ++loaded; }
  void OnOpen() override { ++opened; }
  std::int32_t OnClose() override { return ++closed; }
};

class MenuTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }
  // Frames of the main thread until the menu's form has loaded.
  bool RunUntilLoaded(CountingMenu& menu) {
    for (int frame = 0; frame < kMaxFrames && !menu.IsLoaded(); ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return menu.IsLoaded();
  }

  Tovi::Markup::Test::FakeMarkupFactory factory_;
  Tovi::Threading::ClockTime now_ = 1000;
};

TEST_F(MenuTest, AnOpenAskedForWhileLoadingIsCarriedOutOnceLoaded) {
  CountingMenu menu;
  ASSERT_TRUE(menu.LoadFormFromMemory(kForm, static_cast<std::uint32_t>(std::strlen(kForm))));
  EXPECT_FALSE(menu.LoadFormFromMemory(kForm, 3)) << "a load is running";
  EXPECT_FALSE(menu.Open(true));
  EXPECT_EQ(0, menu.Close());
  ASSERT_TRUE(RunUntilLoaded(menu));
  EXPECT_EQ(1, menu.loaded);
  EXPECT_EQ(1, menu.opened);
  EXPECT_FALSE(menu.IsOpenRequested());
  ASSERT_NE(nullptr, menu.GetForm());
  EXPECT_NE(nullptr, menu.GetForm()->GetRootWindow());
  EXPECT_EQ(1, menu.Close());
  EXPECT_TRUE(menu.Open(false));
  EXPECT_EQ(2, menu.opened);
}

TEST_F(MenuTest, WithoutAnOpenRequestTheLoadedMenuStaysClosed) {
  CountingMenu menu;
  ASSERT_TRUE(menu.LoadFormFromMemory(kForm, static_cast<std::uint32_t>(std::strlen(kForm))));
  ASSERT_TRUE(RunUntilLoaded(menu));
  EXPECT_EQ(0, menu.opened);
  EXPECT_FALSE(menu.LoadForm(Yorb::Misc::Utf8String("/no/such/menu.form")));
}

}  // namespace
}  // namespace Application::Main::Element::Window::xaml_menu_base_test
