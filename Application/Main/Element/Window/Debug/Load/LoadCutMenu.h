#pragma once

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Load {

// Tries cut scenes: the quality mode, ending, cancelling or skipping the
// running cut, playing a cut by a typed name or from a fixed table, and
// the lights the cut tool's light commands apply to.
class LoadCutMenu : public DebugMenu {
 public:
  LoadCutMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void OnItemActivated(DebugControl& control) override;
};

}  // namespace Application::Main::Element::Window::Debug::Load
