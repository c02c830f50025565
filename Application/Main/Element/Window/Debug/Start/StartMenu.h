#pragma once

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Start {

// The root of the debug menus: opens the top menus and hides the window.
// It cannot be closed and has no back item.
class StartMenu : public DebugMenu {
 public:
  StartMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void Close() override {}
  void OnItemActivated(DebugControl& control) override;
};

// The debug window's start-menu factory: a `StartMenu` named "StartMenu".
void MakeStartMenu(DebugWindow& window);

}  // namespace Application::Main::Element::Window::Debug::Start
