#pragma once

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Network {

// No entries: activation does nothing (its back item included), while
// Backspace and the cancel button still close it.
class NetworkMenu : public DebugMenu {
 public:
  NetworkMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void OnItemActivated(DebugControl& control) override;
};

}  // namespace Application::Main::Element::Window::Debug::Network
