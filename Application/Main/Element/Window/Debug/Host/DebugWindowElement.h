#pragma once

// The debug window's element (kind 13): owns the program's debug window over
// the element container and ticks it with the container's update. The
// element library cannot name this folder, so the program installs the
// creator in the element factory (DebugWindowElement::Install).

#include <cstdint>
#include <memory>

#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/Window/Debug/Host/ContainerDebugTargets.h"

namespace Application::Main::Element {
class ElementFactory;
}

namespace Application::Main::Element::Window::Debug::Host {

class DebugWindowElement final : public TalmereElement {
 public:
  // The debug files lie below this folder's "debug/client": the program runs
  // from its data folder.
  static constexpr const char* kDebugRoot = ".";

  DebugWindowElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                     TalmereElementContainer* container, ScriptClient* scripts);
  ~DebugWindowElement() override;

  // The factory's creator for the kind.
  static TalmereElement* Create(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                TalmereElementContainer* container, ScriptClient* scripts);
  static void Install(ElementFactory& factory);

  void Update() override;
  // Null without a container (nothing to reach).
  DebugWindow* GetWindow() const { return host_ != nullptr ? &host_->window : nullptr; }

 private:
  std::unique_ptr<DebugWindowHost> host_;
};

}  // namespace Application::Main::Element::Window::Debug::Host
