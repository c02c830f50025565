#pragma once

// A scene object whose model takes an extra alpha vector (the cut's ex-alpha
// clip writes it while it runs; found from the cut actor's bound scene
// object by a type test).

#include "src/Math/Vector.h"

namespace Application::Scene::Interfaces {

class IExAlphaReceiver {
 public:
  virtual ~IExAlphaReceiver() = default;
  virtual void SetExAlpha(const YORB::Ulka::Engine::Math::Vector& value) = 0;
};

}  // namespace Application::Scene::Interfaces
