// The menu base: a form loaded in the background, an open asked for before
// the load completes carried out once when it does, and closing; the loaded
// form's root takes the key configuration's menu set and hands the commands
// executed in the form to OnCommand.

#include "Application/Main/Element/Window/XamlMenuBase.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/InputBindingSets.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"
#include "tools/UiMarkup/DialogFormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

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

class TwoBindingSets : public InputBindingSets {
 public:
  Tovi::Input::InputBindingCollection* GetBindings(std::size_t set) override {
    return set < sets.size() ? &sets[set] : nullptr;
  }
  std::array<Tovi::Input::InputBindingCollection, 2> sets;
};

class CommandMenu : public XamlMenuBase {
 public:
  explicit CommandMenu(TalmereElementContainer* container) : XamlMenuBase(container) {}
  std::vector<std::uint32_t> commands;

 protected:
  void OnCommand(std::uint32_t value) override { commands.push_back(value); }
};

class HookedMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { container_.SetKeyConfig(&keys_); }
  void TearDown() override {
    container_.SetKeyConfig(nullptr);
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }
  bool Load(CommandMenu& menu) {
    std::string error;
    if (!Tools::UiMarkup::WriteMarkupDocument(
            Tools::UiMarkup::MakeDialogForm({"Window_Menu", "TextBlock_Message", {{"Button_Go", "Go"}}}),
            &form_, &error))
      return false;
    if (!menu.LoadFormFromMemory(form_.data(), static_cast<std::uint32_t>(form_.size()))) return false;
    for (int frame = 0; frame < kMaxFrames && !menu.IsLoaded(); ++frame) {
      // With a desktop, its loader runs the loads one frame pass at a time.
      Tovi::Markup::XamlReaderAsync::UpdateLoader();
      Tovi::Threading::Timer::ProcessTimers(++now_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return menu.IsLoaded();
  }
  // A command executed on the element; without a parameter when `value`
  // is negative.
  static bool Execute(Tovi::InputElement& element, std::int32_t value) {
    const Yorb::Misc::Utf8String name("MenuTest.Probe");
    Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(name);
    Tovi::Input::CommandParameter parameter;
    if (value >= 0) {
      parameter.kind = Tovi::Input::CommandParameter::kKindOneInteger;
      parameter.value1 = value;
    }
    Tovi::Input::ElementCommandTarget target(element);
    const bool handled = command->Execute(parameter, &target, nullptr);
    Tovi::Input::RoutedCommand::Release(name);
    return handled;
  }

  TestSupport::RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  TwoBindingSets keys_;
  std::string form_;
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
};

TEST_F(HookedMenuTest, TheLoadedRootTakesTheMenuSetAndHandsCommandsExecutedInTheFormToOnCommand) {
  CommandMenu menu(&container_);
  ASSERT_TRUE(Load(menu));
  Tovi::FrameworkElement* root = menu.GetForm()->GetRootWindow();
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(&keys_.sets[1], root->GetClassInputBindings()) << "the menus' set, not the desktop's";
  struct Case {
    const char* name;
    Tovi::InputElement* target;
    std::int32_t value;
    std::vector<std::uint32_t> commands;
  };
  const Case cases[] = {
      {"on the root, with its integer", root, 12, {12}},
      {"on the root, without a parameter", root, -1, {0}},
      {"on the desktop, outside the form", &container_, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu.commands.clear();
    Execute(*c.target, c.value);
    EXPECT_EQ(c.commands, menu.commands);
  }
}

TEST_F(HookedMenuTest, WithoutAKeyConfigurationTheRootTakesNoBindings) {
  container_.SetKeyConfig(nullptr);
  CommandMenu menu(&container_);
  ASSERT_TRUE(Load(menu));
  EXPECT_EQ(nullptr, menu.GetForm()->GetRootWindow()->GetClassInputBindings());
  CommandMenu orphan(nullptr);
  ASSERT_TRUE(Load(orphan)) << "a menu without a container loads too";
  EXPECT_EQ(nullptr, orphan.GetForm()->GetRootWindow()->GetClassInputBindings());
}

}  // namespace
}  // namespace Application::Main::Element::Window::xaml_menu_base_test
