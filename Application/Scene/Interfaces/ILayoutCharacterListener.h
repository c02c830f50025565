#pragma once

// The layout system's character listener as the scheduler manager holds it:
// the character listener of layout clips (it moves a cut actor through the
// actor's own setters), made and destroyed by the layout system in its own
// memory. The scheduler manager makes one at construction and destroys it
// with itself.

#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"

namespace Application::Scene::Interfaces {

class ILayoutCharacterListenerFactory {
 public:
  virtual ~ILayoutCharacterListenerFactory() = default;
  // Null when the layout system cannot make one.
  virtual YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* CreateCharacterListener() = 0;
  virtual void DestroyCharacterListener(
      YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener* listener) = 0;
};

}  // namespace Application::Scene::Interfaces
