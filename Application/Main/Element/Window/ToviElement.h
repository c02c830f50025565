#pragma once

// The element of one toolkit window: it pairs the window with a scene window
// actor (kind 24), which draws the window from the draw commands the window
// records, and answers the window's input element when asked for its own.
// The element itself takes no part in the desktop's input routing.

#include <cstdint>

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element::Window {

class ToviElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 24;

  ToviElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
              ScriptClient* scripts);

  // The toolkit host interface sets the window's input element.
  void SetWindowInput(Tovi::InputElement* input) { windowInput_ = input; }
  Tovi::InputElement* GetInputElement() override {
    return windowInput_ != nullptr ? windowInput_ : TalmereElement::GetInputElement();
  }

 private:
  Tovi::InputElement* windowInput_ = nullptr;
};

// Files the creators of the window element (kind 12) and the form element
// (kind 21) with the factory.
void RegisterWindowElementCreators(ElementFactory& factory);

}  // namespace Application::Main::Element::Window
