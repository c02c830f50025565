// The start menu as the debug window makes it, driven by clicks, keys and
// pad buttons through the toolkit: the top menus it opens, the entries
// that do nothing, hiding, and the menus whose back item does not close.

#include "Application/Main/Element/Window/Debug/Start/StartMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/Browse/BrowseMenus.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/Load/LoadTopMenu.h"
#include "Application/Main/Element/Window/Debug/Network/NetworkMenu.h"
#include "Application/Main/Element/Window/Debug/System/SystemMenu.h"
#include "Application/Main/Element/Window/Debug/Tovi/ToviMenu.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"

namespace Application::Main::Element::Window::Debug::Start::start_menu_test {
namespace {

using support::Activate;
using Yorb::Misc::Utf8String;

class StartMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { window_.Tick(); }
  DebugMenu& Start() { return *window_.GetMenus().front(); }
  std::string TopName() { return window_.GetTop()->GetMenuName().GetBuffer(); }

  support::DebugDesk desk_;
  support::RecordingTargets targets_;
  DebugWindow window_{targets_, DebugFolders{}, MakeStartMenu};
};

TEST_F(StartMenuTest, EmptyStackGetsTheStartMenuWithItsEntries) {
  ASSERT_EQ(window_.GetMenus().size(), 1U);
  EXPECT_NE(dynamic_cast<StartMenu*>(&Start()), nullptr);
  EXPECT_EQ(TopName(), "StartMenu");
  EXPECT_EQ(window_.GetShownMenu(), nullptr) << "the content is set on the next tick";
  window_.Tick();
  EXPECT_EQ(window_.GetShownMenu(), &Start());
  EXPECT_EQ(support::Captions(Start()),
            (std::vector<std::string>{"LOAD MENU", "TOVI MENU", "NETWORK MENU", "BROWSE MENU", "PATCH MENU",
                                      "SYSTEM MENU", "SHOW/HIDE(CTRL+S)"}))
      << "no back item";
}

TEST_F(StartMenuTest, EntriesOpenTheirTopMenus) {
  struct Case {
    const char* entry;
    const char* name;
    bool (*is)(DebugMenu*);
  };
  const Case cases[] = {
      {"Load", "LoadTopMenu", [](DebugMenu* m) { return dynamic_cast<Load::LoadTopMenu*>(m) != nullptr; }},
      {"Tovi", "ToviMenu", [](DebugMenu* m) { return dynamic_cast<Tovi::ToviMenu*>(m) != nullptr; }},
      {"Network", "NetworkMenu",
       [](DebugMenu* m) { return dynamic_cast<Network::NetworkMenu*>(m) != nullptr; }},
      {"Browse", "BrowseTopMenu",
       [](DebugMenu* m) { return dynamic_cast<Browse::BrowseTopMenu*>(m) != nullptr; }},
      {"System", "SystemTopMenu",
       [](DebugMenu* m) { return dynamic_cast<System::SystemMenu*>(m) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(Activate(Start(), c.entry));
    EXPECT_EQ(TopName(), c.name);
    EXPECT_TRUE(c.is(window_.GetTop()));
    window_.Tick();
    EXPECT_EQ(window_.GetShownMenu(), window_.GetTop()) << "shown from the next tick";
    window_.Tick();
    ASSERT_TRUE(support::PressKey(window_.GetTop()->GetBackItem()->GetButton(), DebugMenu::kBackspaceKey));
    window_.Tick();
    EXPECT_EQ(window_.GetMenus().size(), 1U);
  }
}

TEST_F(StartMenuTest, PatchChangesNothingAndHideKeepsTheMenu) {
  Activate(Start(), "Patch");
  EXPECT_EQ(window_.GetMenus().size(), 1U);
  EXPECT_FALSE(window_.IsHidden());
  Activate(Start(), "Hide");
  EXPECT_TRUE(window_.IsHidden());
  EXPECT_EQ(window_.GetDisplayState(), DebugWindow::kStateHidden);
  window_.Tick();
  EXPECT_EQ(window_.GetMenus().size(), 1U) << "the start menu stays";
  Activate(Start(), "Load");
  window_.Tick();
  EXPECT_TRUE(window_.IsHidden()) << "a new top menu is shown in the window without showing it";
}

TEST_F(StartMenuTest, StartMenuCannotBeClosed) {
  auto* entry = dynamic_cast<DebugLabelControl*>(Start().GetControlAt(0));
  support::PressKey(entry->GetButton(), DebugMenu::kBackspaceKey);
  support::PressPad(entry->GetButton(), DebugMenu::kCancelPadButton);
  window_.Tick();
  ASSERT_EQ(window_.GetMenus().size(), 1U);
  EXPECT_NE(dynamic_cast<StartMenu*>(window_.GetMenus()[0]), nullptr);
}

TEST_F(StartMenuTest, LoadTwiceStacksTwoMenusThatCloseOneByOne) {
  Activate(Start(), "Load");
  Activate(Start(), "Load");
  window_.Tick();
  ASSERT_EQ(window_.GetMenus().size(), 3U);
  DebugMenu* upper = window_.GetMenus()[2];
  support::Click(upper->GetBackItem()->GetButton());
  window_.Tick();
  ASSERT_EQ(window_.GetMenus().size(), 2U);
  EXPECT_EQ(window_.GetShownMenu(), window_.GetMenus()[1]);
  support::PressPad(window_.GetMenus()[1]->GetBackItem()->GetButton(), 0, DebugMenu::kCancelPadButton);
  window_.Tick();
  EXPECT_EQ(window_.GetMenus().size(), 1U);
}

TEST_F(StartMenuTest, NetworkAndSystemBackItemsDoNotClose) {
  for (const char* entry : {"Network", "System"}) {
    SCOPED_TRACE(entry);
    Activate(Start(), entry);
    window_.Tick();
    DebugMenu* menu = window_.GetTop();
    support::Click(menu->GetBackItem()->GetButton());
    window_.Tick();
    EXPECT_EQ(window_.GetTop(), menu) << "clicking the back item leaves it open";
    support::PressKey(menu->GetBackItem()->GetButton(), DebugMenu::kBackspaceKey);
    window_.Tick();
    EXPECT_EQ(window_.GetMenus().size(), 1U) << "Backspace closes it";
  }
}

TEST_F(StartMenuTest, EmptyingTheStackMakesANewStartMenu) {
  DebugMenu* first = &Start();
  // Only a caller can close the start menu's base: its own Close is inert.
  first->DebugMenu::Close();
  window_.Tick();
  ASSERT_EQ(window_.GetMenus().size(), 1U);
  EXPECT_NE(dynamic_cast<StartMenu*>(window_.GetMenus()[0]), nullptr);
  window_.Tick();
  EXPECT_EQ(window_.GetShownMenu(), window_.GetMenus()[0]);
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Start::start_menu_test
