// The debug window's element: the program installs its creator, the container
// then makes kind 13 elements that own a debug window, and the element's
// update ticks that window, which makes its start menu on the first tick.

#include "Application/Main/Element/Window/Debug/Host/DebugWindowElement.h"

#include <gtest/gtest.h>

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Main::Element::Window::Debug::Host::debug_window_element_test {
namespace {

TEST(DebugWindowElement, TheContainerMakesItOnceInstalledAndItsUpdateOpensTheStartMenu) {
  Element::TestSupport::RoutedEventsInstalled events;
  Element::TestSupport::RecordingSender sender;
  Misc::SystemConfig config;
  TalmereElementContainer container{&sender, config, nullptr};
  EXPECT_EQ(container.CreateElement(ElementKind::kDebugWindow), nullptr) << "no creator before the program's";

  DebugWindowElement::Install(container.GetFactory());
  auto* element = dynamic_cast<DebugWindowElement*>(container.CreateElement(ElementKind::kDebugWindow));
  ASSERT_NE(element, nullptr);
  DebugWindow* window = element->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetMenus().empty());
  element->Update();
  ASSERT_FALSE(window->GetMenus().empty());
  const DebugMenu* start = window->GetMenus().front();
  element->Update();
  EXPECT_EQ(window->GetMenus().front(), start) << "one start menu, kept across ticks";
  EXPECT_EQ(window->GetFolders().root, Yorb::Misc::Utf8String(DebugWindowElement::kDebugRoot));
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Host::debug_window_element_test
