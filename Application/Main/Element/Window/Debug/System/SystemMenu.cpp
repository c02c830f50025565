#include "Application/Main/Element/Window/Debug/System/SystemMenu.h"

namespace Application::Main::Element::Window::Debug::System {

SystemMenu::SystemMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name)
    : DebugMenu(window, name, true) {}

void SystemMenu::OnItemActivated(DebugControl& control) {
  static_cast<void>(control);
}

}  // namespace Application::Main::Element::Window::Debug::System
