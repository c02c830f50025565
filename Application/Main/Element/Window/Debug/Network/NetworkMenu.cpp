#include "Application/Main/Element/Window/Debug/Network/NetworkMenu.h"

namespace Application::Main::Element::Window::Debug::Network {

NetworkMenu::NetworkMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name)
    : DebugMenu(window, name, true) {}

void NetworkMenu::OnItemActivated(DebugControl& control) {
  static_cast<void>(control);
}

}  // namespace Application::Main::Element::Window::Debug::Network
